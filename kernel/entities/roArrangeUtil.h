// Small helpers of the placed-part code: point arithmetic, layer scales, the
// definition store's number, the clipping frame's stored bytes and the open
// nodes of a store put aside while a definition is copied.
#pragma once

#include <cstdint>
#include <vector>

#include "base/roDValue.h"
#include "database/RoArrangeExAttr.h"

class CRoAreaElemArray;
class CRoDtb;
class CRoDtbRecord;
class CRoFig;

namespace roArrangeUtil {

inline DPoint ArrAdd(DPoint a, DPoint b) { return DPoint{a.x + b.x, a.y + b.y}; }
inline DPoint ArrSub(DPoint a, DPoint b) { return DPoint{a.x - b.x, a.y - b.y}; }
inline DPoint ArrMul(DPoint a, DPoint b) { return DPoint{a.x * b.x, a.y * b.y}; }
// A zero factor divides by 1.
inline DPoint ArrDiv(DPoint a, DPoint b) { return DPoint{b.x != 0 ? a.x / b.x : a.x, b.y != 0 ? a.y / b.y : a.y}; }
DPoint ArrRotate(DPoint p, double degrees);

// The scale of a layer of the drawing; (1, 1) for none, layer 0xFFFF or a
// zero factor.
DPoint LayerScale(CRoFig* pFig, int nLayer);
// The number of the drawing's definition store, -1 for none.
int ArrangeDtbNo(CRoFig* pFig);
// 1 for a node named "BaseModule::Symbol::...".
int IsSymbolNode(const CRoDtbRecord& rec);
// The record's extended placement record with its style, checked against the
// stored size; null without one.
const _ArrangeExAttr2* StyleOf(CRoDtbRecord* pRec);

// The frame's stored bytes and back; false when they do not hold a frame.
bool StoreFrame(const CRoAreaElemArray& area, std::vector<uint8_t>* pOut);
bool LoadFrame(const uint8_t* pData, uint32_t dwSize, CRoAreaElemArray* pArea);

// The open nodes of a store, ended for the scope and opened again after it.
class OpenNodes {
 public:
  explicit OpenNodes(CRoDtb* pDtb);
  ~OpenNodes();
  OpenNodes(const OpenNodes&) = delete;
  OpenNodes& operator=(const OpenNodes&) = delete;

 private:
  CRoDtb* m_pDtb;
  std::vector<uint32_t> m_nodes;
};

// Debugger output (dropped: the platform has no debugger output yet).
void ArrTrace(const char* fmt, ...);

}  // namespace roArrangeUtil
