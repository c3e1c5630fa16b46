// The search object of a drawing: the settings of one search (layer,
// distance, mode words, masks, placement, hooks), the shape searched with,
// and the three result lists: the records hit, the candidate elements whose
// snap points are sought, and the snap points found.
#pragma once

#include <vector>

#include "afx/afxgeom.h"
#include "base/roDValue.h"
#include "base/roGeoRecord.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbObject.h"
#include "database/RoDtbRecordObj.h"
#include "elements/RoElemArray.h"
#include "database/RoElemMask.h"
#include "win/wintypes.h"

class CRoDtb;
class CRoElemArray;
class CRoEntityProc;
class CRoFig;
struct DtbRecord;

// One record reached by a search.
struct SchElem {
  CRoDtb* pDtb;     // record store
  DWORD dwElemNo;   // the record's address in that store
  double dDist;     // distance from the shape in search coordinates
};

// One snap point.
struct SchPoint {
  int nKind;        // one SCHPOINT_* bit
  int nLayNo;       // 0xFFFF for a point without layer
  DPoint pt;        // in the coordinates of its layer
  double dDist;     // from the search point, in search coordinates
  SchElem elem1;    // the element that gave the point
  SchElem elem2;    // the other element of a crossing or corner
};

// A circle given by centre and radius (the circle search's shape).
struct DtCircle {
  DPoint center;
  double radius;
};

// The hit record under a name that the search object's members can use.
using SchElemRec = SchElem;

// How the search saw a record inside a placed part: mapped into the
// coordinates of the walked stores by a zoom about the origin (character
// sizes too with charZoom), a turn about the origin and a move, on the layer
// that the placement gives it (0xFFFF: its own).
struct SchPlace {
  DPoint zoom{1, 1};
  double angle = 0;
  DPoint move{0, 0};
  int charZoom = 0;
  int layer = 0xFFFF;
  int frame = -1;  // the clipping frame its points must lie in (-1: none)
  bool Same(const SchPlace& o) const {
    return zoom.x == o.zoom.x && zoom.y == o.zoom.y && angle == o.angle && move.x == o.move.x &&
           move.y == o.move.y && charZoom == o.charZoom && layer == o.layer && frame == o.frame;
  }
  // The mapping of a placement for records whose layer has scale s.
  static SchPlace Of(const ArrangeParam& ap, const DPoint& s, int layer);
  // Maps a record in place.
  void Apply(DtbRecord* pRec) const;
};

// Snap-point kinds (also the snap kinds sought in the mode word).
constexpr int SCHPOINT_FREE = 0x0001;
constexpr int SCHPOINT_GRID = 0x0002;
constexpr int SCHPOINT_NEAR = 0x0004;
constexpr int SCHPOINT_CENTER = 0x0008;
constexpr int SCHPOINT_ELEM = 0x0010;
constexpr int SCHPOINT_POLE = 0x0020;
constexpr int SCHPOINT_MIDDLE = 0x0040;
constexpr int SCHPOINT_TIP = 0x0080;
constexpr int SCHPOINT_CROSS = 0x0100;
constexpr int SCHPOINT_FRAME = 0x0200;
constexpr int SCHPOINT_ORIGIN = 0x0400;
constexpr int SCHPOINT_CORNER = 0x0800;
constexpr int SCHPOINT_OTHER = 0x1000;

// Mode word bits.
constexpr DWORD SCHMODE_KINDS = 0x1FFF;
constexpr DWORD SCHMODE_ENTRY = 0x10;
constexpr DWORD SCHMODE_TOPONLY = 0x10000;
constexpr DWORD SCHMODE_NODEWHOLE = 0x20000;
constexpr DWORD SCHMODE_TREE = 0x40000;
constexpr DWORD SCHMODE_LOWER = 0x80000;
constexpr DWORD SCHMODE_INSIDE = 0x100000;
constexpr DWORD SCHMODE_OUTSIDE = 0x200000;
constexpr DWORD SCHMODE_CROSS = 0x400000;
constexpr DWORD SCHMODE_AREAS = 0x700000;
constexpr DWORD SCHMODE_CENTERHIT = 0x800000;
constexpr DWORD SCHMODE_BREAK = 0x1000000;
constexpr DWORD SCHMODE_ALLDTB = 0x2000000;
constexpr DWORD SCHMODE_KEEPALL = 0x4000000;
constexpr DWORD SCHMODE_SHOWNLAYER = 0x8000000;

constexpr double SCH_FAR = 1.7e308;

class CRoSch;
class CRoSchNearIndex;

// The distance test of one record against the running search's shape.
typedef int (*SchDistCheckFunc)(void* pShape, const DtbRecord* pRec, const DPoint* pScale, double* pDist,
                                CRoSch* pSch);
typedef int (*SchElemEntryCheckFunc)(CRoSch* pSch, CRoDtb* pDtb, DWORD dwElemNo, const DtbRecord* pRec);
typedef int (*SchPointEntryCheckFunc)(CRoSch* pSch, SchPoint* pPoint);

// The kind index of a snap-point kind (0-11).
int roSchKindIndexGet(int nKind);

class CRoSch : public CRoDtbObject {
  DECLARE_DYNCREATE(CRoSch)

 public:
  CRoSch();
  CRoSch(CRoFig* pFig, int nDtbNo);
  ~CRoSch() override;
  CRoSch(const CRoSch&) = delete;
  CRoSch& operator=(const CRoSch&) = delete;

  void Construct();

  // ---- Settings
  void SetMode(DWORD dwCmdType, DWORD dwMode);
  void SetMode(DWORD dwMode) { m_dwMode = dwMode; }
  void GetMode(DWORD* pCmdType, DWORD* pMode) const;
  DWORD GetMode() const { return m_dwMode; }
  void SetCmdType(DWORD dw) { m_dwCmdType = dw; }
  DWORD GetCmdType() const { return m_dwCmdType; }
  void SetLayNo(int nLayNo);
  int GetLayNo() const { return m_nLayNo; }
  DPoint GetLayScale() const { return m_layScale; }
  void SetDist(const DPoint* pDist);
  DPoint GetDist() const { return m_dist; }
  void SetView(int n) { m_nView = n; }
  int GetView() const { return m_nView; }

  void SetPoint(const DPoint* p);
  void SetLine(const DtLine* p);
  void SetArc(const DtArc* p);
  void SetEllipse(const DtEllipse* p);
  void SetPolyLine(const DtPolyLine* p);
  void SetRect(const DRect* p);
  void SetElemArray(CRoElemArray* p);
  DPoint GetPoint() const { return m_point; }
  int GetLine(DtLine* pOut) const;
  int GetRect(DRect* pOut) const;
  int GetArc(DtArc* pOut) const;
  int GetEllipse(DtEllipse* pOut) const;
  int GetPolyLine(DtPolyLine* pOut) const;
  CRoElemArray* GetElemArray() const { return m_pElemArray; }

  // Every way of changing a mask (a setter, or a reference handed out for
  // writing) drops the kept display mask: the next search copies it again.
  void SetDrawMask(const CRoElemMask& mask) { Changing(m_drawMask) = mask; }
  void SetDrawMask(const ElemMask* pMask) { Changing(m_drawMask).SetElemMask(pMask); }
  void GetDrawMask(ElemMask* pOut) const { m_drawMask.GetElemMask(pOut); }
  CRoElemMask& GetDrawMask() { return Changing(m_drawMask); }
  void SetElemMask(const CRoElemMask& mask) { Changing(m_elemMask) = mask; }
  void SetElemMask(const ElemMask* pMask) { Changing(m_elemMask).SetElemMask(pMask); }
  void GetElemMask(ElemMask* pOut) const { m_elemMask.GetElemMask(pOut); }
  CRoElemMask& GetElemMask() { return Changing(m_elemMask); }
  // While on, the drawing's display mask taken by one search is kept for the
  // next searches of the same drawing instead of being copied again (a walk
  // of many searches during which no mask changes).
  void KeepDrawMask(int bOn) {
    m_bKeepMask = bOn != 0;
    m_pMaskKept = nullptr;
  }

  void SetCustamFunc(RoDtbLoopProc pFunc, LONG_PTR lParam, int bTop);
  void GetCustamFunc(RoDtbLoopProc* pFunc, LONG_PTR* pParam, int* pTop) const;
  RoDtbLoopProc GetCustamFuncPtr() const { return m_pCustamFunc; }
  LONG_PTR GetCustamFuncParam() const { return m_lCustamParam; }
  int GetCustamFuncTop() const { return m_bCustamTop; }
  void SetSchElemEntryCheckFunc(SchElemEntryCheckFunc p) { m_pElemEntryCheck = p; }
  SchElemEntryCheckFunc GetSchElemEntryCheckFunc() const { return m_pElemEntryCheck; }
  void SetSchPointEntryCheckFunc(SchPointEntryCheckFunc p) { m_pPointEntryCheck = p; }
  SchPointEntryCheckFunc GetSchPointEntryCheckFunc() const { return m_pPointEntryCheck; }

  // The records near a box of one store. While it is set, SchElem2's line,
  // arc, ellipse and point searches of that store walk only the records it
  // finds near the shape (those farther never pass the record test).
  void SetNearIndex(const CRoSchNearIndex* pIndex) { m_pNear = pIndex; }

  void SetSchCond(DWORD dw) { m_dwSchCond = dw; }
  DWORD GetSchCond() const { return m_dwSchCond; }
  void SetSchElemNum(int n) { m_nSchElemNum = n; }
  int GetSchElemNum() const { return m_nSchElemNum; }
  void IncSchElemNum(int n);
  // The placement; a search entered into a placed part sets it on the way in
  // and back on the way out, so whether it moves records follows it.
  void SetArrangeParam(const ArrangeParam* p) {
    m_arrange = *p;
    m_bPlaced = m_arrange.IsTranslate() != 0 || m_arrange.Angle != 0 || m_arrange.Zoom.x != 1 ||
                m_arrange.Zoom.y != 1;
  }
  void GetArrangeParam(ArrangeParam* pOut) const { *pOut = m_arrange; }
  int IsPolygonAreaCheck() const { return m_bPolygonArea; }
  void SetPolygonAreaCheck(int bOn) { m_bPolygonArea = bOn; }
  CPoint& RefCursorOld() { return m_ptCursorOld; }
  SchDistCheckFunc GetDistCheckFunc() const { return m_pDistCheck; }
  // The point limit (candidates and snap points) and the hit limit.
  void SetPointMax(int n) { m_nPointMax = n; }
  int GetPointMax() const { return m_nPointMax; }
  void SetElemMax(DWORD n) { m_dwElemMax = n; }
  DWORD GetElemMax() const { return m_dwElemMax; }

  // ---- Result lists
  int GetSchElemCount() const { return static_cast<int>(m_arElem.size()); }
  int GetSchElem(int i, SchElemRec* pOut) const;
  SchElemRec* GetDataSchElem() { return m_arElem.empty() ? nullptr : m_arElem.data(); }
  int DeleteSchElem(int nIndex, int nCount);
  void ResetSchElem();
  void ResetSchPointElem();
  void ResetSchPoint();
  int GetSchPointElemCount() const { return static_cast<int>(m_arPointElem.size()); }
  int GetSchPointElem(int i, SchElemRec* pOut) const;
  // Reads candidate i's record as the search saw it: a record found inside
  // a placed part is mapped through the placement it was found under; with
  // bStorePlace (and mode bit 0x2000000) any other record through its
  // store's placement. -1 when it cannot be read, 1 when mapped inside a
  // placed part, 2 when mapped through its store's placement (its points are
  // not to be moved by its store's placement again), else 0.
  int ReadSchPointElem(int i, SchElemRec* pElem, DtbRecord* pRec, int bStorePlace, int* pFrame = nullptr) const;
  // The clipping frame (in search coordinates, closed) of a placed part whose
  // content is being searched: candidates found until EndClipFrame keep it,
  // and their snap points outside it (or an enclosing one) are not offered.
  // Begin returns what End takes back.
  int BeginClipFrame(const CRoElemArray& frame);
  void EndClipFrame(int nPrevious);
  // 1 when the point lies inside frame f and the frames enclosing it (f -1: none).
  int IsInClipFrame(int f, const DPoint& p) const;
  int GetSchPointCount() const { return static_cast<int>(m_arPoint.size()); }
  int GetSchElemEntryCount() const { return GetSchPointCount(); }
  int GetSchPoint(int i, SchPoint* pOut) const;
  void DelSchPoint(int i);
  int AddSchPoint(int nKind, int nLayNo, const DPoint* p, SchElemRec* pElem1, SchElemRec* pElem2);
  int AddSchPoint(SchPoint* p);
  int SchElemEntry(SchElemRec* p);
  void SortSchElemDist();
  int SortSchPoint();
  int GetSchPointDtbNo(SchPoint* p) const;
  int SchElemLoopRead(DWORD dwFlags, RoDtbRecordLoopProc pFunc, LONG_PTR lParam);
  int SchElemLoopPtr(RoDtbLoopProc pFunc, LONG_PTR lParam);

  // ---- Work arrays and the break test
  DPoint* GetWorkPointArray(int n);
  int* GetWorkPolyIndexArray(int n, int nWhich);
  // 1 when the pointer moved since the search began (read through the host
  // hooks; without a reader the position never moves).
  int IsSchBreak();

  // ---- Hit search by shape: 1 when the walk ran to its end (or the hit
  // list filled), 0 otherwise.
  int SchElem(int nLayNo, const DPoint* p, double dDist, DWORD dwMax);
  int SchElem(int nLayNo, const DRect* p, double dDist, DWORD dwMax);
  int SchElem(int nLayNo, const DtLine* p, double dDist, DWORD dwMax);
  int SchElem(int nLayNo, const StLine* p, double dDist, DWORD dwMax);
  int SchElem(int nLayNo, const DtArc* p, double dDist, DWORD dwMax);
  int SchElem(int nLayNo, const DtCircle* p, double dDist, DWORD dwMax);
  int SchElem(int nLayNo, const DtEllipse* p, double dDist, DWORD dwMax);
  int SchElem(int nLayNo, const DtPolyLine* p, double dDist, DWORD dwMax);
  int SchElem(int nLayNo, CRoElemArray* p, double dDist, DWORD dwMax);
  int SchElem(int nLayNo, const DtbRecord* p, double dDist, DWORD dwMax);
  int SchElem(int nLayNo);
  int SchElem2(int nLayNo, const DtbRecord* p, double dDist, DWORD dwMax);

  static int ElemCheckCallBack(DWORD dwFlags, CRoDtb* pDtb, DWORD dwElemNo, const DtbRecord* pRec, LONG_PTR lCtx);
  static int EasyElemCheckCallBack(DWORD dwFlags, CRoDtb* pDtb, DWORD dwElemNo, const DtbRecord* pRec,
                                   LONG_PTR lCtx);
  static int NodeChildCheck(DWORD dwFlags, CRoDtb* pDtb, DWORD dwElemNo, const DtbRecord* pNode, CRoSch* pSch,
                            double* pDist, int* pFlags);
  static int ElemCheck(SchElemRec* pElem, const DtbRecord* pRec, CRoEntityProc* pProc, DPoint* pScale,
                       LONG_PTR lSch);
  static int ElemCheck2(SchElemRec* pElem, const DtbRecord* pRec, LONG_PTR lSch);
  int DistCheckProcCall(CRoDtbRecord& rec, CRoEntityProc* pProc, const DPoint* pScale, double* pDist, int* pFlags);

  // ---- Distance tests (the running search's shape against one record)
  static int PointDistCheck(void* pShape, const DtbRecord* pRec, const DPoint* pScale, double* pDist, CRoSch* pSch);
  static int LineDistCheck(void* pShape, const DtbRecord* pRec, const DPoint* pScale, double* pDist, CRoSch* pSch);
  static int StLineDistCheck(void* pShape, const DtbRecord* pRec, const DPoint* pScale, double* pDist,
                             CRoSch* pSch);
  static int ArcDistCheck(void* pShape, const DtbRecord* pRec, const DPoint* pScale, double* pDist, CRoSch* pSch);
  static int CirDistCheck(void* pShape, const DtbRecord* pRec, const DPoint* pScale, double* pDist, CRoSch* pSch);
  static int EllipseDistCheck(void* pShape, const DtbRecord* pRec, const DPoint* pScale, double* pDist,
                              CRoSch* pSch);
  static int PolyLineDistCheck(void* pShape, const DtbRecord* pRec, const DPoint* pScale, double* pDist,
                               CRoSch* pSch);
  static int RectDistCheck(void* pShape, const DtbRecord* pRec, const DPoint* pScale, double* pDist, CRoSch* pSch);
  static int ElemArrayDistCheck(void* pShape, const DtbRecord* pRec, const DPoint* pScale, double* pDist,
                                CRoSch* pSch);
  int TipPointCrossCheck(const DtLine* p, DPoint* pOut) const;
  int TipPointCrossCheck(const DtArc* p, DPoint* pOut) const;
  int TipPointCrossCheck(const DtEllipse* p, DPoint* pOut) const;

  // ---- Snap points
  int FindPoint(int bSort);
  int PointCheckTip();
  int PointCheckCross();
  int PointCheckCenter();
  int PointCheckMiddle(int bElemDist);
  int PointCheckPole();
  int PointCheckOnLine();
  int RecogCheckCorner();
  static int GridCallBack(void* pItem, unsigned long dwSch);
  int SchPointRankCheck();
  int SchPointRankCheckPointRect();
  static int GetTipPoint(const DtbRecord* pRec, DPoint* pStart, DPoint* pEnd);
  // Crossings of polylines, over the segments that meet the search box only:
  // PolyLine_CrossInit collects those segments in work index array nWhich and
  // returns their number; the other two return the number of crossings
  // appended to pOut, or -1 when the search was broken off.
  int PolyLine_CrossInit(const DtPolyLine* p, const DPoint* pScale, int nWhich);
  int PolyLine_GetSelfCrossPoint(const DtPolyLine* p, const DPoint* pScale, std::vector<DPoint>* pOut);
  int PolyLine_GetCrossPoint(const DtPolyLine* p1, const DPoint* pScale1, const DtPolyLine* p2, const DPoint* pScale2,
                             std::vector<DPoint>* pOut);
  static int GetCornerVector(const DPoint& p, const DtbRecord* pRec, DtLine* pOut);
  static int IsParallel(const DtLine* a, const DtLine* b);
  static int GetRank(int nKind);

  // The settings of the running search that the distance tests read.
  struct Statics {
    DPoint scale{1, 1};
    DPoint dist{1e-6, 1e-6};
    DWORD mode = 0;
    CRoFig* fig = nullptr;
    DRect box{-SCH_FAR, -SCH_FAR, SCH_FAR, SCH_FAR};
  };
  static Statics& Running();

 protected:
  // The ordering of two snap points (negative puts a first).
  int ComparePoint(const SchPoint& a, const SchPoint& b) const;
  int CompareHit(const SchElemRec& a, const SchElemRec& b) const;
  // The final order of the point list: by rank, then by ComparePoint.
  void SortSchPointRank();

 private:
  friend struct CRoSchWalk;
  enum Test { TEST_NONE, TEST_POINT, TEST_RECT, TEST_LINE, TEST_STLINE, TEST_ARC, TEST_CIR, TEST_ELLIPSE,
              TEST_POLYLINE, TEST_ELEMARRAY };
  int SchDtb(int nLayNo, const DPoint* pDist, int bTop, RoDtbLoopProc pFunc, LONG_PTR lParam);
  int LoopPtrElem(int bTop, RoDtbLoopProc pFunc, LONG_PTR lParam);
  void TreeCheckSchElem();
  int FindElemNoSchElem(CRoDtb* pDtb, DWORD dwElemNo, int nFrom, int nStep) const;
  // Distance pair of a distance, the search layer and its scale; 0 without
  // a layer table (unless the layer is -2).
  DPoint DistPair(double d) const;
  int PrepareLayer(int nLayNo, int bAllowNone);
  void SetBox(const DRect& box, int bWiden);
  CRoDtb* PlacementDtb() const;
  int BoxTest(const DtbRecord* pRec, const DPoint& s) const;
  void AddCandidate(const SchElemRec& e, const DtbRecord* pRec, int nLayNo, const SchPlace* pPlace);
  // The tested addition; a point of a mapped candidate is not moved by its
  // element's store placement.
  int AddSchPointAt(int nKind, int nLayNo, const DPoint* p, SchElemRec* pElem1, SchElemRec* pElem2, int bMapped,
                    int nFrame1 = -1, int nFrame2 = -1, const DPoint* pKept = nullptr);
  // A point of a record that ReadSchPointElem mapped through its store's
  // placement (result 2), back in the coordinates of that store's layer.
  DPoint StorePointOf(const SchElemRec& e, const DtbRecord& r, const DPoint& p) const;
  DPoint LayerScaleOf(int nLayNo) const;
  int ReadRecord(CRoDtb* pDtb, DWORD dwElemNo, CRoDtbRecord* pOut) const;

  int m_nLayNo;
  DPoint m_layScale;
  int m_nView;
  DPoint m_point;
  void* m_pShape;
  DPoint m_shapeStart;
  DPoint m_shapeEnd;
  SchDistCheckFunc m_pDistCheck;
  Test m_nTest;
  DtEllipse m_ellipse;
  DtLine m_line;
  DtArc m_arc;
  DtPolyLine m_poly;
  std::vector<DPoint> m_polyPoints;
  CRoElemArray* m_pElemArray;
  DWORD m_dwCmdType;
  DWORD m_dwMode;
  WORD m_wSegmap;
  DPoint m_dist;
  CRoElemMask m_drawMask;
  CRoElemMask m_elemMask;
  int m_nPointMax;
  // A candidate and the index of the placement it was seen under in
  // m_arPlace (-1: its store's own coordinates). Candidates of one placed
  // part share one entry; without placed parts m_arPlace stays empty.
  struct PointElem {
    SchElemRec e;
    int place;
  };
  std::vector<PointElem> m_arPointElem;
  std::vector<SchPlace> m_arPlace;
  // Clipping frames of the placed parts searched, each with the index of
  // the frame enclosing it; m_nFrame is the one in force (-1: none).
  struct ClipFrame {
    CRoElemArray area;
    int outer;
  };
  std::vector<ClipFrame> m_arFrame;
  int m_nFrame;
  int m_nFrameUsed;  // the highest frame that a candidate keeps (-1: none)
  std::vector<SchPoint> m_arPoint;
  std::vector<DPoint> m_arWorkPoint;
  std::vector<int> m_arWorkIndex[2];
  DWORD m_dwElemMax;
  std::vector<SchElemRec> m_arElem;
  DWORD m_dwSchCond;
  int m_nSchElemNum;
  CPoint m_ptCursorOld;
  DRect m_rect;
  CRoArrangeParam m_arrange;
  // The placement of the store being walked; a record seen under another
  // one lies inside a placed part.
  CRoArrangeParam m_arrangeBase;
  // The store being walked (null between walks): the records of placed
  // parts are shown when it is.
  CRoDtb* m_pWalkDtb;
  bool m_bPlaced;  // the placement moves records
  // Top-level plain records are put to the box test before anything else
  // (the outcome is the same: a record off the box is never entered); the
  // scale that the record test would give them.
  bool m_bBoxFirst;
  DPoint m_boxScale;
  DRect m_box;
  RoDtbLoopProc m_pCustamFunc;
  LONG_PTR m_lCustamParam;
  int m_bCustamTop;
  SchElemEntryCheckFunc m_pElemEntryCheck;
  SchPointEntryCheckFunc m_pPointEntryCheck;
  DWORD m_dwRestart;
  CRoDtbRecord m_record;
  int m_bPolygonArea;
  const CRoSchNearIndex* m_pNear = nullptr;
  std::vector<int> m_nearList;
  CRoElemMask& Changing(CRoElemMask& mask) {
    m_pMaskKept = nullptr;
    return mask;
  }
  bool m_bKeepMask = false;
  const CRoElemMask* m_pMaskKept = nullptr;  // the display mask m_drawMask holds while kept
};
