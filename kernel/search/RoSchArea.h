// The area search: the closed area around a clicked point. A ray from the
// point towards +x meets the targets (the elements copied into the object's
// own search store); from each crossing the walk keeps left at every
// junction until it returns to its start. The boundary is built in the loop
// store that the owning loop search hands over.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "base/roDValue.h"
#include "base/roGeoRecord.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoFigBase.h"
#include "database/RoElemMask.h"
#include "search/RoSchNearIndex.h"
#include "win/wintypes.h"

class CRoDtbRecord;
class CRoFig;
class CRoSch;
class CRoSchLoopDtb;
class CRoWorkDtb;
class CStLine;
class CDtPolyLine;
struct SchElem;

// How a candidate element leaves the current element of the walk.
struct CornerInfo {
  DPoint junctionPoint;
  double junctionPos;  // length along the current element; 1.7e308: none
  double turnAngle;    // degrees relative to the current direction, [-180, 180]
  double turnRadius;   // 0 straight, +r ccw arc, -r cw arc, first radius of an ellipse
  int turnSide;        // -1 left, +1 right, 0 straight or undecided
};

// The extent of the copied targets and the search-store record of each extreme.
struct MaxRectInfo {
  DRect maxRect;  // empty while greatest x < least x
  int topRecNo;
  int bottomRecNo;
  int rightRecNo;
  int leftRecNo;
};

class CRoSchArea;
class CRoDtbTemp;

// The parameter block of one CopyTarget walk.
struct CopySchDtbParam {
  CRoSchArea* area = nullptr;
  CRoElemMask drawMask;
  CRoElemMask elemMask;
  int* layerTable = nullptr;
  MaxRectInfo* rectInfo = nullptr;
  int tempSource = 0;
  // Records of the drawing copied so far (store number << 32 | address),
  // so that a deep walk never copies one twice.
  void* copied = nullptr;
  // Set instead for a copy that cannot reach a record twice: the records
  // copied are only listed (a std::vector<uint64_t>).
  void* copiedList = nullptr;
  // The search store's near index, built as the records are written; null
  // when the store held records before the copy.
  CRoSchNearIndex* nearIndex = nullptr;
};

class CRoSchArea : public CRoFigObject {
  DECLARE_DYNCREATE(CRoSchArea)

 public:
  static constexpr double kNoJunction = 1.7e308;

  CRoSchArea();
  // The copy shares the original's search store; whichever of the two goes
  // last deletes it.
  CRoSchArea(const CRoSchArea& other);
  CRoSchArea& operator=(const CRoSchArea& other);
  ~CRoSchArea() override;

  void Serialize(CArchive&) override {}
  void SetFig(CRoFig* pFig) override;
  int FigClose(CRoFig* pFig) override;

  static void SetSchDtbAttr(CRoWorkDtb* pStore);
  int SetSch(CRoSch* pSch);
  CRoSch* GetSch() const { return m_pSch; }
  void SetSchLoopDtb(CRoSchLoopDtb* pLoop) { m_pSchLoopDtb = pLoop; }
  CRoSchLoopDtb* GetSchLoopDtb() const { return m_pSchLoopDtb; }
  CRoWorkDtb* GetSchDtb() const { return m_pSchDtb.get(); }
  int Reset();
  int Sleep();
  int Resume();

  // The loop store's tolerance (1e-6 without a loop store).
  void SetErrDist(double d);
  double GetErrDist() const;
  int IsZERO(double v) const;

  // Targets.
  int SetTarget(CRoFig* pFig, int);
  void CopyTarget(CRoFig* pFig, int nDtbNo, int nLayNo, MaxRectInfo* pInfo, CRoElemMask* pMask, int deep);
  // The same, limited to the top-level records whose bounds reach the window
  // (through the stores' spatial index); the records already copied stay and
  // are not copied again, so a growing window adds only what it newly reaches.
  void CopyTarget(CRoFig* pFig, int nDtbNo, int nLayNo, MaxRectInfo* pInfo, CRoElemMask* pMask, int deep,
                  const DRect* pWindow);
  static int CopySchDtbFunc(DWORD cond, CRoDtbRecord* pRec, LONG_PTR param);
  static void CopySchDtbMaxRectInfo(MaxRectInfo* pInfo, const DRect* pRect, int nRecNo);
  static void EmptyMaxRectInfo(MaxRectInfo* pInfo);

  // The search.
  int AreaSch(int nLayNo, const DPoint* pt, int mode);
  // SetTarget, CopyTarget and AreaSch in a window around pt that grows
  // until the ray and the walk stay inside it (the same boundary as with
  // every target copied); the window holding the drawing's area copies all.
  int AreaSchAround(CRoFig* pFig, int nDtbNo, int nLayNo, CRoElemMask* pMask, int deep, const DPoint* pt, int mode);
  int AutoGoRoundLeft(int flag);
  int LoopElemFind2(int side, CRoDtbRecord* pCur, CRoDtbRecord* pOut, int flag);
  int LoopSchElem2(const CRoDtbRecord& rec);
  // Whether the walk's searches of the search store go through its near
  // index (on by default; the results are the same); the previous setting.
  static int SetWalkIndex(int bOn);
  int AddCurRecord(CRoDtbRecord& rec, int linkValue);
  int ElemBack();
  int ElemDeleteSchDtb(const CRoDtbRecord& piece, int* pDtbNo, int* pRecNo, int* pLink, int draw);
  int AreaSchFixedCheck();
  void AreaSchFixedLink();
  static int CornerCmpLeftFunc(const CornerInfo* best, const CornerInfo* cand);
  static int CornerCmpRightFunc(const CornerInfo* best, const CornerInfo* cand);
  static double GetCrossAngle(const CRoDtbRecord& rec, const DPoint* p, double* pRadius);

  // Corner analysis of one candidate at the current element.
  static int LoopElemCornerInfo(int side, CRoDtbRecord* pCur, CRoDtbRecord* pCand, CornerInfo* pInfo);
  static int LoopElemCornerInfoLine(int side, const CStLine& st, DtLine* pPiece, CornerInfo* pInfo);
  static int LoopElemCornerInfoArc(int side, const CStLine& st, DtArc* pPiece, CornerInfo* pInfo);
  static int LoopElemCornerInfoEllipse(int side, const CStLine& st, DtEllipse* pPiece, CornerInfo* pInfo);
  static int LoopElemCornerInfoPolyLine(int side, const CStLine& st, CDtPolyLine* pPiece, CornerInfo* pInfo);

 private:
  // The store number of the search store in the drawing, -1 when closed.
  int SchDtbNo() const;
  void ResetLoopDtb();
  // Widens the extent of what the search has read by the record's bounds.
  void NoteWalk(const CRoDtbRecord& rec);

  CRoSch* m_pSch = nullptr;
  std::shared_ptr<CRoWorkDtb> m_pSchDtb;
  CRoSchLoopDtb* m_pSchLoopDtb = nullptr;
  // The drawing records copied since SetTarget (store number << 32 | address):
  // the set, and those listed by a copy that had no need to look them up,
  // taken into the set by the next copy.
  std::unordered_set<uint64_t> m_copied;
  std::vector<uint64_t> m_copiedList;
  // The search store's records near a box, built again after it changed.
  CRoSchNearIndex m_near;
  // The extent of the targets the last search read.
  DRect m_walkBox{1, 1, -1, -1};
  // The box the search must stay inside to stand (empty: none), and whether
  // it left it: the search then stops, as its result would be dropped.
  DRect m_walkLimit{1, 1, -1, -1};
  bool m_walkOut = false;
  // Records and hits of each step of the walk, kept with their buffers
  // between steps.
  CRoDtbRecord m_stepCur, m_stepCand;
  std::vector<SchElem> m_stepHits;
};
