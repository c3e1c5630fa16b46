// Small helpers of the placed-part code: point arithmetic, layer scales, the
// definition store's number, the clipping frame's stored bytes and the open
// nodes of a store put aside while a definition is copied.
#pragma once

#include <cstdint>
#include <vector>

#include "base/roDValue.h"
#include "database/RoArrangeExAttr.h"
#include "database/RoDtbCtrl.h"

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
DPoint ArrLayerScale(CRoFig* pFig, int nLayer);
// The number of the drawing's definition store, -1 for none.
int ArrDtbNo(CRoFig* pFig);
// 1 for a node named "BaseModule::Symbol::...".
int ArrIsSymbolNode(const CRoDtbRecord& rec);
// The record's extended placement record with its style, checked against the
// stored size; null without one.
const _ArrangeExAttr2* ArrStyleOf(CRoDtbRecord* pRec);

// The frame's stored bytes and back; false when they do not hold a frame.
bool ArrStoreFrame(const CRoAreaElemArray& area, std::vector<uint8_t>* pOut);
bool ArrLoadFrame(const uint8_t* pData, uint32_t dwSize, CRoAreaElemArray* pArea);

// The open nodes of a store, ended for the scope and opened again after it.
class ArrOpenNodes {
 public:
  explicit ArrOpenNodes(CRoDtb* pDtb);
  ~ArrOpenNodes();
  ArrOpenNodes(const ArrOpenNodes&) = delete;
  ArrOpenNodes& operator=(const ArrOpenNodes&) = delete;

 private:
  CRoDtb* m_pDtb;
  std::vector<uint32_t> m_nodes;
};

// Walks the records of store no (visitor(CRoDtbRecord*) answers like a store
// walk's visitor), its top-level records, or every record at any level of
// every store.
template <class Visit>
int ArrForStore(CRoDtbCtrl* set, int no, DWORD flags, Visit visit) {
  if (set == nullptr || set->GetPtr(no) == nullptr) return 0;
  auto thunk = [](DWORD, CRoDtbRecord* pRec, LONG_PTR l) -> int { return (*reinterpret_cast<Visit*>(l))(pRec); };
  return set->LoopRead(no, flags, thunk, reinterpret_cast<LONG_PTR>(&visit), 1);
}

template <class Visit>
int ArrForTopLevel(CRoDtbCtrl* set, int no, Visit visit) {
  return ArrForStore(set, no, DTBCTRL_LOOP_TOP | DTBCTRL_LOOP_FULL, visit);
}

template <class Visit>
int ArrForEveryRecord(CRoDtbCtrl* set, Visit visit) {
  if (set == nullptr) return 0;
  auto thunk = [](DWORD, CRoDtbRecord* pRec, LONG_PTR l) -> int { return (*reinterpret_cast<Visit*>(l))(pRec); };
  return set->DtbLoopRead(0x301, DTBCTRL_LOOP_FULL, thunk, reinterpret_cast<LONG_PTR>(&visit));
}

// The clipping frame of placed part P brought from the coordinates of the
// store where P lies through the placement t of that store.
void ArrFrameToStore(CRoAreaElemArray* frame, const ArrangeParam& t, CRoDtbRecord* P, const _ArrangeExAttr& e);

// Maps a plain record under a placement transform in place: zoom, rotation
// about the origin, then the offset Pos - Base; the record takes the
// placement's layer where the drawing would draw it on that layer.
void ArrMapRecord(CRoDtbRecord& rec, const ArrangeParam& t);

// The four corners of a character record's text frame (1), or its position
// in all four when the text cannot be laid out (0). With pKeywords the frame
// is that of the text shown: its title keywords expanded with that drawing's
// values.
int ArrCharFrame(const CRoDtbRecord& rec, DPoint corners[4], CRoFig* pKeywords = nullptr);

// Widens r by e (an empty r becomes e; an empty e changes nothing).
void ArrWidenRect(DRect* r, const DRect& e);
// The extent of a plain record in its own coordinates; false for a record
// without extent.
bool ArrRecordExtent(const CRoDtbRecord& rec, DRect* out);

// Debugger output.
void ArrTrace(const char* fmt, ...);

}  // namespace roArrangeUtil
