// The work store in which a loop is traced element by element: records 1 to n
// in loop order, each cut from junction to junction and linked back to the
// drawing element it was made from. Besides the store it keeps the current
// element, the first element and the loop's start, the trace's option bits
// and tolerance, and the elements merged into the current one.
// The element check lives in RoSchLoopDtbCheck.cpp, the extension of a point
// to an element in RoSchLoopDtbExtend.cpp, the analysis and the inside tests
// in RoSchLoopDtbAnalyze.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "base/roDValue.h"
#include "base/roGeoRecord.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoWorkDtb.h"
#include "search/RoSch.h"
#include "search/RoSchLoopTraceIndex.h"
#include "win/wintypes.h"

class CDPointArray;
class CDtArc;
class CDtLine;
class CDtPolyLine;
class CRoFig;

// One point ordered along a polyline: the point and its distance along the
// polyline from the polyline's start.
struct _tagSortInfo {
  DPoint point;
  double distance;
};

// Option bits of the trace.
constexpr unsigned long SCHLOOP_NO_START_LINE = 0x0002;  // no line from the start point
constexpr unsigned long SCHLOOP_NO_CLOSE_LINE = 0x0020;  // EndPointAdd adds no closing line
constexpr unsigned long SCHLOOP_OPEN = 0x0100;           // no crossing, closing or first checks
constexpr unsigned long SCHLOOP_OVERLAP_NEW = 0x0200;    // overlaps are new elements
constexpr unsigned long SCHLOOP_EXTEND = 0x0800;         // junctions on the extensions
constexpr unsigned long SCHLOOP_NO_MERGE = 0x4000;       // continuations are stored, not merged
constexpr unsigned long SCHLOOP_GAP_BRIDGE = 0x8000;     // ElemAdd bridges a gap with a line

// Results of the trace steps.
constexpr int SCHLOOP_DONE = 0;
constexpr int SCHLOOP_MERGED = 1;
constexpr int SCHLOOP_CLOSED = 2;
constexpr int SCHLOOP_CLOSED_INSIDE = 4;
constexpr int SCHLOOP_ERR_DEGENERATE = -1;
constexpr int SCHLOOP_ERR_NOT_MEET = -2;
constexpr int SCHLOOP_ERR_OVERLAP = -3;
constexpr int SCHLOOP_ERR_CROSS = -4;
constexpr int SCHLOOP_ERR_KIND = -5;

class CRoSchLoopDtb : public CRoWorkDtb {
  DECLARE_DYNCREATE(CRoSchLoopDtb)

 public:
  CRoSchLoopDtb();
  ~CRoSchLoopDtb() override;
  CRoSchLoopDtb(const CRoSchLoopDtb&) = delete;
  CRoSchLoopDtb& operator=(const CRoSchLoopDtb&) = delete;

  // Closes the work store, opens a new one on the drawing and empties the
  // trace; the option bits, the tolerance and the start point stay. 1.
  int Reset();

  // The trace's option bits (the work store's own condition stays 1).
  void SetCondition(unsigned long condition) { m_condition = condition; }
  unsigned long GetCondition() const { return m_condition; }
  void SetErrDist(double dist) { m_errDist = dist; }
  double GetErrDist() const { return m_errDist; }
  int IsZERO(double v) const;

  int FigClose(CRoFig* pFig) override;
  int Sleep() override;
  int Resume() override;

  // Storing keeps the index of the stored pieces up to date.
  using CRoWorkDtb::Open;
  using CRoWorkDtb::Write;
  int Open(CRoFig* pFig, int nOrder, int nColorNo, DWORD dwCondition) override;
  int Write(CRoDtbRecord& rec, int nDtb, int nAddress, int nMark) override;
  int Update(CRoDtbRecord& rec, int* pDtb, int* pAddress, int* pMark) override;
  int Delete(int nSlot) override;
  // Whether the crossing check reads only the stored pieces whose bounds
  // reach the element, through the index (on by default), or every piece;
  // the previous setting.
  static int SetTraceIndex(int bOn);
  // How often the index was built from the whole store.
  int GetTraceIndexBuilds() const { return m_nPieceBuilds; }

  // The current element.
  CRoDtbRecord* RefCurRecord();
  int GetLastElem(CRoDtbRecord* pOut) const;
  // Stores rec as the next element; a null rec rewrites the current element.
  // 0, -1 (degenerate) or -4 (the current element would cross the loop).
  int SetCurRecord(CRoDtbRecord* rec, int linkValue);
  int GetLoopCurTipPoint(DPoint* pFirst, DPoint* pLast) const;
  int IsLoopFirstPoint(const DPoint* p) const;

  // The state of the trace.
  const DPoint& GetFirstPoint() const { return m_firstPoint; }
  const CRoDtbRecord& GetFirstRecord() const { return m_firstRecord; }
  int GetLastNo() const { return m_lastNo; }
  int GetStartPointFlag() const { return m_startPointFlag; }
  void GetFirstSrc(int* pDtbNo, int* pElemNo) const;
  void GetLastSrc(int* pDtbNo, int* pElemNo) const;

  // Building the loop.
  int StartPointAdd(int layNo, const DPoint* p);
  int PassPointAdd(int layNo, const DPoint* p);
  int EndPointAdd(int layNo, const DPoint* p);
  int ElemAdd(const DPoint* p, CRoDtbRecord* rec, int linkValue);
  int ElemBack(int n, int restore);

  // Elements merged into the current element since the last one was stored.
  int AddBindElem(const SchElem& elem);
  int FindBindElem(const SchElem& elem) const;
  void DelBindElem(int i);
  int GetBindElemCount() const { return static_cast<int>(m_bindElems.size()); }

  // How a candidate joins the loop.
  int LoopElemCheck(const DPoint* p, CRoDtbRecord* rec, int& linkValue);
  int LoopElemFirstCheck(CRoDtbRecord* rec);
  int CrossLoopFirstElem(CRoDtbRecord* rec, DPoint* x) const;
  int LoopElemCrossCheck(CRoDtbRecord* rec, int nMode) const;
  static int LoopElemCrossCheckFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData);
  int LoopFindElem(const CRoDtbRecord& rec) const;
  int LoopFindElemNoCheck(int dtbNo, int elemNo) const;
  static int ArcToTangent(const CDtArc& arc, StLine* lines);

  // Moving an end of an element to a point; cutting source polylines.
  int ExtendPointToElem(const DPoint* pt, const DPoint* dir, CRoDtbRecord* rec);
  int DfdrPolyLine(const CDtPolyLine& src, CDtPolyLine* out, const DPoint* a, const DPoint* b) const;
  static int SortByPolyLine(const CDtPolyLine& poly, CDPointArray* pts, _tagSortInfo* info);
  static int LoopElemCheckExtendEnable(const DPoint* pt, CDtPolyLine* poly, CDtLine* line, CDPointArray* pts);

  // Closed or not, direction, extent, length and (area not null) area.
  int Analyze(int* direction, unsigned long* flags, DRect* rect, double* length, double* area) const;

  // Inside tests (even-odd along a ray at 3 degrees).
  int IsInSide(const DPoint* p) const;
  int IsInSide(const CRoDtbRecord& rec, int crossValue) const;
  static int GetCrossIsInSideFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData);
  static int GetCrossRecIsInSideFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData);
  // The even-odd test of p against the pieces that walk hands, in loop order,
  // to the visitor it is given.
  using PieceWalk = std::function<void(int (*)(DWORD, CRoDtbRecord*, LONG_PTR), LONG_PTR)>;
  static int IsInSidePieces(const DPoint* p, const PieceWalk& walk);

 private:
  // The area search finishes a found boundary on the trace's records.
  friend class CRoSchArea;
  // Parts of the element check.
  int CheckFirstElem(const DPoint* p, CRoDtbRecord* rec);
  int CheckAfterStartPoint(const DPoint* p, CRoDtbRecord* rec, int& linkValue);
  int CheckLineLine(const DPoint* p, CRoDtbRecord* rec);
  int CheckContinuation(const DPoint* p, CRoDtbRecord* rec, int* handled);
  int CheckJunction(const DPoint* p, CRoDtbRecord* rec);
  int CutCandidateFrom(const DPoint& x, const DPoint* p, CRoDtbRecord* rec) const;
  int GapBridge(const DPoint* p, CRoDtbRecord* rec, int& linkValue, int* r);
  int DtbCtrlNo(class CRoDtbCtrl** ppCtrl) const;
  // The index of the stored pieces, built again when the store changed
  // other than through this object's own storing; null when the store is
  // not open.
  const CRoSchLoopTraceIndex* Pieces() const;
  void PieceRefresh(DWORD dwAddress) const;
  // A change of the store by this object: whether the index was up to date
  // before it and the store's count then; afterwards the listed addresses
  // and the cells added are read again.
  struct PieceChange {
    bool current;
    int count;
  };
  PieceChange BeforePieceChange() const;
  void AfterPieceChange(const PieceChange& change, std::initializer_list<DWORD> addresses);

  unsigned long m_condition = 1;
  double m_errDist;
  DPoint m_firstPoint{0, 0};
  CRoDtbRecord m_firstRecord;
  int m_lastNo = 0;
  int m_firstSrcDtbNo = -1;
  int m_firstSrcElemNo = 0;
  int m_lastSrcDtbNo = -1;
  int m_lastSrcElemNo = 0;
  int m_startPointFlag = 0;
  CRoDtbRecord m_curRecord;
  std::vector<SchElem> m_bindElems;
  mutable CRoSchLoopTraceIndex m_pieces;
  mutable const CRoDtbTemp* m_pPiecesOf = nullptr;
  mutable uint64_t m_nPiecesChange = 0;
  mutable int m_nPieceBuilds = 0;
  mutable CRoDtbRecord m_pieceRead{DTB_INIT_NOEXATTR};
  // The pieces near the one the crossing check looks at.
  mutable std::vector<DWORD> m_crossNear;
};
