// The group selection of a command: records of one drawing gathered by area,
// one at a time or as picked points into a work store that highlights them,
// the transform selection of a stretch and the cut selection that divides
// what crosses the boundary. The hit search itself is the caller's CRoSch.
#pragma once

#include <utility>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roDValue.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoFigBase.h"
#include "database/RoWorkDtb.h"
#include "search/RoSch.h"
#include "win/wintypes.h"

class CRoFig;

// The extended attribute of a point record of a selection: the picked point.
constexpr const char* GROUPSCH_POINT_NAME = "CRoGroupSch::SCHPOINT";

class CRoGroupSch : public CRoFigObject {
  DECLARE_DYNCREATE(CRoGroupSch)

 public:
  typedef int (*RectEntryCheckFunc)(CRoSch* pSch, long lParam);

  CRoGroupSch();
  CRoGroupSch(const CRoGroupSch& other);
  CRoGroupSch& operator=(const CRoGroupSch& other);
  ~CRoGroupSch() override;

  void SetFig(CRoFig* pFig) override;
  int FigClose(CRoFig* pClosing) override;
  virtual int Sleep();
  virtual int Resume();

  void Attach(CRoWorkDtb* pDtb);
  CRoWorkDtb* Detach();
  void AttachPointElemDtb(CRoWorkDtb* pDtb);
  CRoWorkDtb* DetachPointElemDtb();
  CRoWorkDtb* GetSelDtb() const { return m_pSel; }
  CRoWorkDtb* GetPointElemDtb() const { return m_pPointElem; }
  int GetCount() const;

  int GetDispPointStyle(int nIndex) const;
  void SetDispPointStyle(int nIndex, WORD wStyle);
  RectEntryCheckFunc GetSchRectEntryCheckFunc(long* pParam) const;
  void SetSchRectEntryCheckFunc(RectEntryCheckFunc pFunc, long lParam);

  // ---- Selection (0: nothing was done)
  int SchRect(CRoSch* pSch, CRoFig* pFig, int nDtbNo, const DRect* pRect, int bToggle);
  int SchPolygon(CRoSch* pSch, CRoFig* pFig, int nDtbNo, const DtPolyLine* pPoly, int bToggle);
  int SchCircle(CRoSch* pSch, CRoFig* pFig, int nDtbNo, const DtCircle* pCircle, int bToggle);
  int AddElement(CRoFig* pFig, int nDtbNo, DWORD dwElemNo, int bToggle);
  // As AddElement for each (store, element) in turn, with one rebuild of the selection.
  int AddElements(CRoFig* pFig, const std::vector<std::pair<int, DWORD>>& elems, int bToggle);
  int SchPointRect(CRoSch* pSch, CRoFig* pFig, int nDtbNo, const DRect* pRect, DWORD dwKinds, int nPointMode, int, int);
  int SchPointPolygon(CRoSch* pSch, CRoFig* pFig, int nDtbNo, const DtPolyLine* pPoly, DWORD dwKinds, int nPointMode,
                      int, int);
  int AddPoint(CRoFig* pFig, const SchPoint* pPoint, int, int bToggle);
  int GetPoint(int nPos, SchPoint* pOut) const;
  int FindPoint(const SchPoint* pPoint, int, int nFirst) const;
  int DeletePoint(int nPos, const SchPoint* pPoint);
  int SchRectTransform(CRoSch* pSch, CRoFig* pFig, int nDtbNo, const DRect* pRect, int);
  int AddElemTransform(CRoFig* pFig, int nDtbNo, DWORD dwElemNo, int bToggle);
  int AddPointTransform(CRoFig* pFig, const SchPoint* pPoint, int bToggle);

  // ---- Cut selection (RoGroupSchCut.cpp)
  int SchRectCut(CRoSch* pSch, CRoFig* pFig, int nLayNo, const DRect* pRect, int);
  int SchPolygonCut(CRoSch* pSch, CRoFig* pFig, int nLayNo, const DtPolyLine* pPoly, int);
  int SchCircleCut(CRoSch* pSch, CRoFig* pFig, int nLayNo, const DtCircle* pCircle, int);
  int AddElemCut(CRoFig* pFig, int nDtbNo, DWORD dwElemNo, int bToggle);
  int AddElemCutNodeWrite(int nDtbNo, DWORD dwElemNo);
  int CutElemWrite(const DRect* pRect, const CRoDtbRecord& rec, CRoWorkDtb* pTarget, int bOutside);
  int CutElemWrite(const DtPolyLine* pPoly, const CRoDtbRecord& rec, CRoWorkDtb* pTarget, int bOutside);
  int CutElemWrite(const DtCircle* pCircle, const CRoDtbRecord& rec, CRoWorkDtb* pTarget, int bOutside);
  static int GetCrossPointRect(const DRect* pRect, const DtbRecord* pRec, CDPointArray* pOut);
  static int GetCrossPointPolygon(const DtPolyLine* pPoly, const DtbRecord* pRec, CDPointArray* pOut);
  static int GetCrossPointCircle(const DtCircle* pCircle, const DtbRecord* pRec, CDPointArray* pOut);
  static int AddElemCutFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtx);
  static int AddElemCutFunc2(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtx);
  static int AddElemCutFunc3(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtx);
  static int CheckInsedeAreaProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtx);
  static int CheckInsideAreaCirProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtx);

  // The context of the cut node visitors.
  struct CutCtx {
    CRoGroupSch* self;
    CRoSch* sch;
    int layer;          // the layer of the call (0xFFFF: none)
    int kind;           // 0 rectangle, 1 polygon, 2 circle
    const void* cut;    // the cut shape, in the units of the layer of the call
    const void* check;  // the check shape in search coordinates, or null
    int whole;
    int strip;
    CRoWorkDtb* target;
    int outside;  // keep what lies outside
    int ok;       // cleared when a write failed
  };

 protected:
  static int SchRectElem(CRoSch* pSch, CRoFig* pFig, int nDtbNo, const DRect* pRect, DWORD dwKinds, int nPointMode);
  int SchPolygonElem(CRoSch* pSch, CRoFig* pFig, int nDtbNo, const DtPolyLine* pPoly, DWORD dwKinds, int nPointMode);
  int SchCircleElem(CRoSch* pSch, CRoFig* pFig, int nDtbNo, const DtCircle* pCircle, DWORD dwKinds, int nPointMode);
  int EntSchElemResult(CRoSch* pSch, CRoFig* pFig, int bToggle);
  int Add(const SchPoint* pPoint, int nPen, int nColorNo, int nPointStyle);
  int Add(const SchPoint* pPoint) { return Add(pPoint, 0, -1, -1); }
  int AddPointTransform(CRoFig* pFig, int nLayNo, const DPoint* pPoint, const SchElem& elem, int);
  int AddCheckTransform(CRoDtbRecord& rec, int bToggle);
  static int AddCheckRecord(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtx);
  int GetFatherTransform(CRoDtbRecord* pRec);

 private:
  // The common start of a selection: 0 without a selection store.
  int Prepare(CRoFig* pFig, int bPoint, int bCut);
  void RedrawSel();
  void DrawStore(CRoWorkDtb* pDtb);
  // The selection rebuilt through the scratch store with the link inserted
  // in key order.
  int InsertSorted(int nDtbNo, DWORD dwElemNo);
  int WriteEntry(CRoWorkDtb& to, int nSlot);
  int DefaultPen() const;
  int DefaultColor() const;
  // The stores a figure close, sleep or resume reaches: an attached selection, the point store, the own
  // selection and the scratch store, in that order.
  std::vector<CRoWorkDtb*> WorkStores();
  int TransformHit(CRoSch* pSch, CRoFig* pFig, const SchElem& hit, const DRect& rect);
  int VertexInRect(CRoSch* pSch, const DRect& rect, DPoint p) const;
  int CutHits(CRoSch* pSch, int kind, const void* cut, const void* check, int nLayNo);
  int CutElemWriteAny(int kind, const void* shape, const CRoDtbRecord& rec, CRoWorkDtb* pTarget, int bOutside);
  static int CutVisit(DWORD dwFlags, CRoDtbRecord* pRec, CutCtx* ctx);
  int DeleteLinksTo(int nDtbNo, DWORD dwElemNo);

  CRoWorkDtb* m_pSel;
  CRoWorkDtb m_sel;
  CRoWorkDtb m_scratch;
  CRoWorkDtb* m_pPointElem = nullptr;
  WORD m_dispPointStyle[12];
  CRoDtbRecord m_work1;
  CRoDtbRecord m_work2;
  RectEntryCheckFunc m_pEntryCheck = nullptr;
  long m_lEntryParam = 0;
};
