// The search object: settings, shapes, result lists and their ordering.
#include "search/RoSch.h"

#include "base/RoHostHooks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "afx/afxexcept.h"
#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "base/roCalEllipseForm.h"
#include "base/roCalOffset.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"

IMPLEMENT_DYNCREATE(CRoSch, CRoDtbObject)

namespace RoSch_detail {

constexpr double kSchPi = 3.14159265358979323846;

// Kinds in the order roSchKindIndexGet tests them, with their index.
struct KindIndex {
  int kind;
  int index;
};
constexpr KindIndex kKindIndex[] = {{2048, 10}, {1024, 9}, {512, 8}, {256, 7}, {128, 6}, {64, 5},
                                    {32, 4},    {16, 3},   {8, 2},   {4, 1},   {2, 0}};
// Rank by kind index (lower wins).
constexpr int kRank[12] = {11, 9, 8, 7, 5, 6, 4, 3, 2, 1, 0, 10};

}  // namespace RoSch_detail

using namespace RoSch_detail;

int roSchKindIndexGet(int nKind) {
  for (const KindIndex& k : kKindIndex)
    if (nKind & k.kind) return k.index;
  return (nKind & SCHPOINT_OTHER) ? 11 : 0;
}

int CRoSch::GetRank(int nKind) { return kRank[roSchKindIndexGet(nKind)]; }

CRoSch::Statics& CRoSch::Running() {
  thread_local Statics s;
  return s;
}

// ---------------------------------------------------------------------------
// Construction

CRoSch::CRoSch() : m_record(DWORD{0}) { Construct(); }

CRoSch::CRoSch(CRoFig* pFig, int nDtbNo) : CRoSch() {
  if (pFig != GetFig()) SetDtb(nullptr);
  SetFig(pFig);
  CRoDtbCtrl* ctrl = pFig != nullptr ? pFig->GetDtbCtrl() : nullptr;
  SetDtb(ctrl != nullptr ? ctrl->GetPtr(nDtbNo) : nullptr);
}

CRoSch::~CRoSch() = default;

void CRoSch::Construct() {
  m_nLayNo = -1;
  m_layScale = DPoint{1, 1};
  m_nView = -1;
  m_point = DPoint{0, 0};
  m_pShape = nullptr;
  m_shapeStart = m_shapeEnd = DPoint{SCH_FAR, SCH_FAR};
  m_pDistCheck = nullptr;
  m_nTest = TEST_NONE;
  m_ellipse = DtEllipse{};
  m_line = DtLine{};
  m_arc = DtArc{};
  m_poly = DtPolyLine{0, nullptr, 0};
  m_pElemArray = nullptr;
  m_dwCmdType = 0;
  m_dwMode = 0;
  m_wSegmap = 0;
  m_dist = DPoint{1e-6, 1e-6};
  m_nPointMax = 50;
  m_arPointElem.clear();
  m_arPlace.clear();
  m_arFrame.clear();
  m_nFrame = -1;
  m_nFrameUsed = -1;
  m_arPoint.clear();
  m_dwElemMax = 0xFFFFFFFF;
  m_arElem.clear();
  m_dwSchCond = 0;
  m_nSchElemNum = 0;
  m_ptCursorOld = CPoint(0, 0);
  m_rect = DRect{0, 0, 0, 0};
  std::memset(static_cast<ArrangeParam*>(&m_arrange), 0, sizeof(ArrangeParam));
  m_arrange.Zoom = DPoint{1, 1};
  m_arrange.Unit = 1.0;
  m_arrange.LayNo = 0xFFFF;
  m_arrange.PenNo = -1;
  m_arrange.ColorNo = -1;
  m_arrangeBase = m_arrange;
  m_pWalkDtb = nullptr;
  m_bPlaced = false;
  m_bBoxFirst = false;
  m_boxScale = DPoint{1, 1};
  m_box = DRect{-SCH_FAR, -SCH_FAR, SCH_FAR, SCH_FAR};
  m_pCustamFunc = nullptr;
  m_lCustamParam = 0;
  m_bCustamTop = 1;
  m_pElemEntryCheck = nullptr;
  m_pPointEntryCheck = nullptr;
  m_dwRestart = 0;
  m_bPolygonArea = 0;
  // Both filters start open; callers narrow them.
  m_drawMask.SetBitAllOn(1);
  m_elemMask.SetBitAllOn(1);
}

// ---------------------------------------------------------------------------
// Settings

void CRoSch::SetMode(DWORD dwCmdType, DWORD dwMode) {
  m_dwCmdType = dwCmdType;
  if ((dwMode & SCHMODE_AREAS) == 0) dwMode |= SCHMODE_INSIDE;
  m_dwMode = dwMode;
}

void CRoSch::GetMode(DWORD* pCmdType, DWORD* pMode) const {
  if (pCmdType != nullptr) *pCmdType = m_dwCmdType;
  if (pMode != nullptr) *pMode = m_dwMode;
}

void CRoSch::SetLayNo(int nLayNo) {
  if (nLayNo == -2) {
    m_nLayNo = -2;
    m_layScale = DPoint{1, 1};
    return;
  }
  CRoLayerCtrl* layers = GetFig() != nullptr ? GetFig()->GetLayerCtrl() : nullptr;
  if (layers == nullptr) return;
  if (nLayNo == -1) nLayNo = layers->GetActive();
  m_nLayNo = nLayNo;
  m_layScale = nLayNo < 0 ? DPoint{1, 1} : layers->GetScale(nLayNo);
}

void CRoSch::SetDist(const DPoint* pDist) {
  if (pDist == nullptr) {
    m_dist = DPoint{1e-6, 1e-6};
    return;
  }
  // A distance that is not a number would let every comparison pass.
  m_dist.x = pDist->x >= 1e-6 ? pDist->x : 1e-6;
  m_dist.y = pDist->y >= 1e-6 ? pDist->y : 1e-6;
}

void CRoSch::SetPoint(const DPoint* p) { m_pShape = const_cast<DPoint*>(p); }

void CRoSch::SetLine(const DtLine* p) {
  m_pShape = const_cast<DtLine*>(p);
  if (p != nullptr) {
    m_shapeStart = p->start;
    m_shapeEnd = p->end;
  }
}

void CRoSch::SetArc(const DtArc* p) {
  m_pShape = const_cast<DtArc*>(p);
  if (p == nullptr) return;
  const DtArc a = *p;
  m_shapeStart = DPoint{a.center.x + a.radius * cosd(a.start), a.center.y + a.radius * sind(a.start)};
  m_shapeEnd = DPoint{a.center.x + a.radius * cosd(a.end), a.center.y + a.radius * sind(a.end)};
}

void CRoSch::SetEllipse(const DtEllipse* p) {
  if (p == nullptr) {
    m_pShape = nullptr;
    return;
  }
  roEllipseConvLS(p, &m_ellipse);
  m_pShape = &m_ellipse;
  roCalElpCdEx(&m_ellipse, m_ellipse.start, &m_shapeStart);
  roCalElpCdEx(&m_ellipse, m_ellipse.end, &m_shapeEnd);
}

void CRoSch::SetPolyLine(const DtPolyLine* p) {
  m_pShape = const_cast<DtPolyLine*>(p);
  if (p == nullptr || p->count < 1 || p->points == nullptr) return;
  m_shapeStart = p->points[0];
  m_shapeEnd = (p->flags & DTPOLY_CLOSED) ? p->points[0] : p->points[p->count - 1];
}

void CRoSch::SetRect(const DRect* p) {
  if (p == nullptr) {
    m_pShape = nullptr;
    return;
  }
  m_rect = DRect{std::min(p->minX, p->maxX), std::min(p->minY, p->maxY), std::max(p->minX, p->maxX),
                 std::max(p->minY, p->maxY)};
  m_pShape = &m_rect;
}

void CRoSch::SetElemArray(CRoElemArray* p) {
  m_pElemArray = p;
  m_pShape = p;
}

int CRoSch::GetLine(DtLine* pOut) const {
  if (m_pShape == nullptr || pOut == nullptr) return 0;
  *pOut = *static_cast<const DtLine*>(m_pShape);
  return 1;
}

int CRoSch::GetRect(DRect* pOut) const {
  if (m_pShape == nullptr || pOut == nullptr) return 0;
  *pOut = *static_cast<const DRect*>(m_pShape);
  return 1;
}

int CRoSch::GetArc(DtArc* pOut) const {
  if (m_pShape == nullptr || pOut == nullptr) return 0;
  *pOut = *static_cast<const DtArc*>(m_pShape);
  return 1;
}

int CRoSch::GetEllipse(DtEllipse* pOut) const {
  if (m_pShape == nullptr || pOut == nullptr) return 0;
  *pOut = *static_cast<const DtEllipse*>(m_pShape);
  return 1;
}

int CRoSch::GetPolyLine(DtPolyLine* pOut) const {
  if (m_pShape == nullptr || pOut == nullptr) return 0;
  *pOut = *static_cast<const DtPolyLine*>(m_pShape);
  return 1;
}

void CRoSch::SetCustamFunc(RoDtbLoopProc pFunc, LONG_PTR lParam, int bTop) {
  m_pCustamFunc = pFunc;
  m_lCustamParam = lParam;
  m_bCustamTop = bTop;
}

void CRoSch::GetCustamFunc(RoDtbLoopProc* pFunc, LONG_PTR* pParam, int* pTop) const {
  if (pFunc != nullptr) *pFunc = m_pCustamFunc;
  if (pParam != nullptr) *pParam = m_lCustamParam;
  if (pTop != nullptr) *pTop = m_bCustamTop;
}

void CRoSch::IncSchElemNum(int n) {
  if (n <= 100 - (m_nSchElemNum % 100))
    m_nSchElemNum += n;
  else
    m_nSchElemNum = 100;
}

// ---------------------------------------------------------------------------
// Result lists

int CRoSch::GetSchElem(int i, SchElemRec* pOut) const {
  if (m_arElem.empty() || i < 0 || i >= GetSchElemCount() || pOut == nullptr) return 0;
  *pOut = m_arElem[i];
  return 1;
}

int CRoSch::DeleteSchElem(int nIndex, int nCount) {
  if (m_arElem.empty() || nIndex >= GetSchElemCount()) return 0;
  // Compared without adding: a count near INT_MAX must not wrap past the check.
  if (nIndex < 0 || nCount < 0 || nCount > GetSchElemCount() - nIndex) AfxThrowInvalidArgException();
  m_arElem.erase(m_arElem.begin() + nIndex, m_arElem.begin() + nIndex + nCount);
  return 1;
}

void CRoSch::ResetSchElem() {
  // The hits' room is kept for the next search unless it grew large.
  constexpr size_t kKeptHits = 4096;
  if (m_arElem.capacity() > kKeptHits)
    std::vector<SchElemRec>().swap(m_arElem);
  else
    m_arElem.clear();
}
void CRoSch::ResetSchPointElem() {
  std::vector<PointElem>().swap(m_arPointElem);
  std::vector<SchPlace>().swap(m_arPlace);
  m_nFrameUsed = -1;
  // Frames still in force are kept for the candidates still to come.
  if (m_nFrame < 0) std::vector<ClipFrame>().swap(m_arFrame);
}

void CRoSch::EndClipFrame(int nPrevious) {
  // A frame that no candidate keeps goes with its part.
  const int ended = m_nFrame;
  if (ended >= 0 && ended == static_cast<int>(m_arFrame.size()) - 1 && ended > m_nFrameUsed) m_arFrame.pop_back();
  m_nFrame = nPrevious;
}

int CRoSch::BeginClipFrame(const CRoElemArray& frame) {
  const int previous = m_nFrame;
  m_arFrame.push_back(ClipFrame{frame, previous});
  m_arFrame.back().area.SetClose(1);
  m_nFrame = static_cast<int>(m_arFrame.size()) - 1;
  return previous;
}

int CRoSch::IsInClipFrame(int f, const DPoint& p) const {
  // Each frame was begun inside the one it names as enclosing: the chain
  // runs down to -1.
  while (f >= 0 && f < static_cast<int>(m_arFrame.size())) {
    const ClipFrame& c = m_arFrame[static_cast<size_t>(f)];
    if (!c.area.IsInSide(&p)) return 0;
    f = c.outer < f ? c.outer : -1;
  }
  return 1;
}
void CRoSch::ResetSchPoint() { std::vector<SchPoint>().swap(m_arPoint); }

int CRoSch::GetSchPointElem(int i, SchElemRec* pOut) const {
  if (m_arPointElem.empty() || i < 0 || i >= GetSchPointElemCount() || pOut == nullptr) return 0;
  *pOut = m_arPointElem[i].e;
  return 1;
}

int CRoSch::ReadSchPointElem(int i, SchElemRec* pElem, DtbRecord* pRec, int bStorePlace, int* pFrame) const {
  if (pFrame != nullptr) *pFrame = -1;
  if (i < 0 || i >= GetSchPointElemCount() || pElem == nullptr || pRec == nullptr) return -1;
  const PointElem& c = m_arPointElem[static_cast<size_t>(i)];
  *pElem = c.e;
  if (c.e.pDtb == nullptr || c.e.pDtb->GetRecord(c.e.dwElemNo, pRec) < 0) return -1;
  if (c.place >= 0) {
    const SchPlace& place = m_arPlace[static_cast<size_t>(c.place)];
    place.Apply(pRec);
    if (pFrame != nullptr) *pFrame = place.frame;
    return 1;
  }
  const bool ownStore = m_pDtb != nullptr && GetDtbNo() > 0;
  if (!bStorePlace || ownStore || !(m_dwMode & SCHMODE_ALLDTB)) return 0;
  const CRoArrangeParam ap(*c.e.pDtb->GetArrangeParam());
  if (!ap.IsTranslate()) return 0;
  const bool unscaled = (pRec->condition & DTB_COND_NOLAYSCALE) || (ap.Cond & SMBCOND_PAPERSIZE);
  SchPlace::Of(ap, unscaled ? DPoint{1, 1} : LayerScaleOf(pRec->layer), 0xFFFF).Apply(pRec);
  return 2;
}

DPoint CRoSch::StorePointOf(const SchElemRec& e, const DtbRecord& r, const DPoint& p) const {
  if (e.pDtb == nullptr || e.pDtb->GetArrangeParam() == nullptr) return p;
  const CRoArrangeParam ap(*e.pDtb->GetArrangeParam());
  const bool unscaled = (r.condition & DTB_COND_NOLAYSCALE) || (ap.Cond & SMBCOND_PAPERSIZE);
  const DPoint s = unscaled ? DPoint{1, 1} : LayerScaleOf(r.layer);
  // The mapping zooms, turns and moves by the offset over the scale.
  const SchPlace place = SchPlace::Of(ap, s, 0xFFFF);
  DPoint q{p.x - place.move.x, p.y - place.move.y};
  const DPoint origin{0, 0};
  if (place.angle != 0) roRoteDtPoint(&origin, -place.angle, &q);
  q = DPoint{place.zoom.x != 0 ? q.x / place.zoom.x : q.x, place.zoom.y != 0 ? q.y / place.zoom.y : q.y};
  return q;
}

int CRoSch::GetSchPoint(int i, SchPoint* pOut) const {
  if (m_arPoint.empty() || i < 0 || i >= GetSchPointCount() || pOut == nullptr) return 0;
  *pOut = m_arPoint[i];
  return 1;
}

void CRoSch::DelSchPoint(int i) {
  if (i < 0 || i >= GetSchPointCount()) AfxThrowInvalidArgException();
  m_arPoint.erase(m_arPoint.begin() + i);
}

DPoint CRoSch::LayerScaleOf(int nLayNo) const {
  CRoLayerCtrl* layers = GetFig() != nullptr ? GetFig()->GetLayerCtrl() : nullptr;
  if (layers == nullptr || nLayNo < 0 || nLayNo == 0xFFFF) return DPoint{1, 1};
  return layers->GetScale(nLayNo);
}

CRoDtb* CRoSch::PlacementDtb() const {
  if (m_pDtb != nullptr && GetDtbNo() > 0) return m_pDtb;
  if (m_dwMode & SCHMODE_ALLDTB) return nullptr;
  CRoDtbCtrl* ctrl = GetFig() != nullptr ? GetFig()->GetDtbCtrl() : nullptr;
  return ctrl != nullptr ? ctrl->GetPtr(ctrl->GetActiveDtbNo()) : nullptr;
}

int CRoSch::AddSchPoint(int nKind, int nLayNo, const DPoint* p, SchElemRec* pElem1, SchElemRec* pElem2) {
  return AddSchPointAt(nKind, nLayNo, p, pElem1, pElem2, 0);
}

int CRoSch::AddSchPointAt(int nKind, int nLayNo, const DPoint* p, SchElemRec* pElem1, SchElemRec* pElem2,
                          int bMapped, int nFrame1, int nFrame2, const DPoint* pKept) {
  if (p == nullptr) return 0;
  // A point that a part's clipping frame cuts away is not drawn.
  if (nFrame1 >= 0 || nFrame2 >= 0) {
    const DPoint s = LayerScaleOf(nLayNo);
    const DPoint q{p->x * s.x, p->y * s.y};
    if (!IsInClipFrame(nFrame1, q) || !IsInClipFrame(nFrame2, q)) return 0;
  }
  if ((nKind & SCHPOINT_ELEM) == 0 && m_arPoint.size() >= static_cast<unsigned>(m_nPointMax)) return 0;
  SchPoint sp{};
  sp.nKind = nKind == 80 ? SCHPOINT_MIDDLE : nKind;
  sp.nLayNo = nLayNo;
  sp.pt = *p;
  const DPoint ls = LayerScaleOf(nLayNo);
  DPoint test{p->x * ls.x, p->y * ls.y};
  const bool ownStore = m_pDtb != nullptr && GetDtbNo() > 0;
  if (bMapped) {
    // Already in the coordinates of the search.
  } else if (!ownStore && (m_dwMode & SCHMODE_ALLDTB) && pElem1 != nullptr && pElem1->pDtb != nullptr) {
    // Over every store the search works in the drawing's coordinates: the
    // placement with the layer's scale takes the point there.
    CRoArrangeParam ap(*pElem1->pDtb->GetArrangeParam());
    if (ap.IsTranslate()) {
      test = *p;
      ap.Translate(&test, &ls, 0);
    }
  } else if ((pElem1 == nullptr || pElem1->pDtb == nullptr) && (pElem2 == nullptr || pElem2->pDtb == nullptr)) {
    // A point of the drawing (origin, frame, grid; given in the drawing's
    // coordinates over the layer's scale) is kept in the coordinates of the
    // store's layer, as the store's own points are, and measured in the
    // search's (the store's times the layer's scale).
    if (CRoDtb* dtb = PlacementDtb()) {
      CRoArrangeParam ap(*dtb->GetArrangeParam());
      if (ap.IsTranslate()) {
        sp.pt = DPoint{p->x * ls.x, p->y * ls.y};
        ap.Translate(&sp.pt, &ls, 1);
        test = DPoint{sp.pt.x * ls.x, sp.pt.y * ls.y};
      }
    }
  }
  if (m_nTest == TEST_RECT) {
    const DRect r{m_rect.minX / ls.x, m_rect.minY / ls.y, m_rect.maxX / ls.x, m_rect.maxY / ls.y};
    const bool inside = sp.pt.x >= r.minX && sp.pt.x <= r.maxX && sp.pt.y >= r.minY && sp.pt.y <= r.maxY;
    if (!(inside ? (m_dwMode & SCHMODE_INSIDE) : (m_dwMode & SCHMODE_OUTSIDE))) return 0;
    sp.dDist = 0;
  } else if (m_pDistCheck == nullptr) {
    sp.dDist = 0;
  } else if ((nKind & (SCHPOINT_CENTER | SCHPOINT_ELEM)) == 0) {
    const double dx = std::fabs(test.x - m_point.x), dy = std::fabs(test.y - m_point.y);
    if (dx > m_dist.x || dy > m_dist.y) return 0;
    sp.dDist = std::hypot(dx, dy);
  } else {
    sp.dDist = pElem1 != nullptr ? pElem1->dDist : 0;
    if ((nKind & SCHPOINT_MIDDLE) && (sp.dDist > m_dist.x || sp.dDist > m_dist.y)) return 0;
  }
  if (pKept != nullptr) sp.pt = *pKept;
  if (pElem1 != nullptr) sp.elem1 = *pElem1;
  if (pElem2 != nullptr) sp.elem2 = *pElem2;
  if (m_pPointEntryCheck != nullptr && m_pPointEntryCheck(this, &sp) == 0) return 0;
  m_arPoint.push_back(sp);
  return 1;
}

int CRoSch::AddSchPoint(SchPoint* p) {
  if (p == nullptr) return 0;
  m_arPoint.push_back(*p);
  return 1;
}

int CRoSch::SchElemEntry(SchElemRec* p) {
  if (p == nullptr || m_arElem.size() >= m_dwElemMax) return 0;
  m_arElem.push_back(*p);
  return 1;
}

int CRoSch::CompareHit(const SchElemRec& a, const SchElemRec& b) const {
  if (a.dDist < b.dDist) return -1;
  if (a.dDist > b.dDist) return 1;
  if (a.dwElemNo == b.dwElemNo) return 0;
  const bool asc = (m_dwMode & SCHMODE_TOPONLY) != 0;
  return (a.dwElemNo < b.dwElemNo) == asc ? -1 : 1;
}

void CRoSch::SortSchElemDist() {
  if (m_arElem.size() < 2) return;
  std::stable_sort(m_arElem.begin(), m_arElem.end(),
                   [this](const SchElemRec& a, const SchElemRec& b) { return CompareHit(a, b) < 0; });
}

namespace RoSch_detail {

int DistOrder(double a, double b, int unit) {
  if (std::fabs(a - b) < roCalErrDistGet()) return 0;
  return a < b ? -unit : unit;
}

bool SameRecord(const SchElem& a, const SchElem& b) {
  return a.pDtb == b.pDtb && a.dwElemNo == b.dwElemNo && a.dwElemNo != 0;
}

// A point of kind 16 against a corner that one of its elements shares.
bool ElemOnCorner(const SchPoint& elem, const SchPoint& corner) {
  return elem.nKind == SCHPOINT_ELEM && corner.nKind == SCHPOINT_CORNER &&
         (SameRecord(elem.elem1, corner.elem1) || SameRecord(elem.elem1, corner.elem2));
}

// Insertion sort: the orders below are not strict weak orders.
template <class Less>
void InsertionSort(std::vector<SchPoint>& v, Less less) {
  for (size_t i = 1; i < v.size(); ++i) {
    SchPoint x = v[i];
    size_t j = i;
    while (j > 0 && less(x, v[j - 1])) {
      v[j] = v[j - 1];
      --j;
    }
    v[j] = x;
  }
}

}  // namespace RoSch_detail

int CRoSch::ComparePoint(const SchPoint& a, const SchPoint& b) const {
  constexpr int byElem = SCHPOINT_CENTER | SCHPOINT_ELEM;
  if (a.nKind & byElem) {
    if (a.nKind == SCHPOINT_ELEM && b.nKind == SCHPOINT_ELEM) return CompareHit(a.elem1, b.elem1);
    if (ElemOnCorner(a, b)) return 0;
    return DistOrder(a.elem1.dDist, b.elem1.dDist, 1);
  }
  if (b.nKind & byElem) {
    if (ElemOnCorner(b, a)) return 0;
    return DistOrder(a.elem1.dDist, b.elem1.dDist, 1);
  }
  const int d = DistOrder(a.dDist, b.dDist, 2);
  if (d != 0) return d;
  if (a.nKind == SCHPOINT_TIP && b.nKind == SCHPOINT_TIP) return DistOrder(a.elem1.dDist, b.elem1.dDist, 1);
  if ((a.nKind == SCHPOINT_CROSS && b.nKind == SCHPOINT_CROSS) ||
      (a.nKind == SCHPOINT_CORNER && b.nKind == SCHPOINT_CORNER)) {
    const int unit = a.nKind == SCHPOINT_CORNER ? 2 : 1;
    const int e1 = DistOrder(a.elem1.dDist, b.elem1.dDist, unit);
    return e1 != 0 ? e1 : DistOrder(a.elem2.dDist, b.elem2.dDist, unit);
  }
  return 0;
}

int CRoSch::SortSchPoint() {
  if (m_arPoint.size() < 2) return 1;
  if (m_nTest == TEST_RECT) {
    InsertionSort(m_arPoint, [](const SchPoint& a, const SchPoint& b) {
      const double tol = roCalErrDistGet();
      if (std::fabs(a.pt.x - b.pt.x) >= tol) return a.pt.x < b.pt.x;
      if (std::fabs(a.pt.y - b.pt.y) >= tol) return a.pt.y < b.pt.y;
      return false;
    });
  } else {
    InsertionSort(m_arPoint, [this](const SchPoint& a, const SchPoint& b) { return ComparePoint(a, b) < 0; });
  }
  return 1;
}

void CRoSch::SortSchPointRank() {
  InsertionSort(m_arPoint, [this](const SchPoint& a, const SchPoint& b) {
    const int ra = GetRank(a.nKind), rb = GetRank(b.nKind);
    if (ra != rb) return ra < rb;
    return ComparePoint(a, b) < 0;
  });
}

int CRoSch::GetSchPointDtbNo(SchPoint* p) const {
  if (p != nullptr && p->elem1.pDtb != nullptr) return p->elem1.pDtb->GetDtbNo();
  if (m_pDtb != nullptr && GetDtbNo() > 0) return GetDtbNo();
  if (m_dwMode & SCHMODE_ALLDTB) return -1;
  CRoDtbCtrl* ctrl = GetFig() != nullptr ? GetFig()->GetDtbCtrl() : nullptr;
  return ctrl != nullptr ? ctrl->GetActiveDtbNo() : -1;
}

int CRoSch::ReadRecord(CRoDtb* pDtb, DWORD dwElemNo, CRoDtbRecord* pOut) const {
  if (pDtb == nullptr) return -1;
  const int r = pDtb->GetRecord(dwElemNo, pOut->GetDtbRecordPtr());
  if (r < 0) return r;
  pOut->SetFig(GetFig());
  pOut->SetDtb(pDtb);
  pOut->SetElemNo(dwElemNo);
  return r;
}

int CRoSch::SchElemLoopRead(DWORD dwFlags, RoDtbRecordLoopProc pFunc, LONG_PTR lParam) {
  if (pFunc == nullptr) return 0;
  CRoDtbRecord rec((dwFlags & 0x400) ? 0 : 2);
  CRoDtbCtrl* ctrl = GetFig() != nullptr ? GetFig()->GetDtbCtrl() : nullptr;
  int last = 0;
  for (const SchElemRec& e : std::vector<SchElemRec>(m_arElem)) {
    CRoDtb* dtb = (ctrl != nullptr && e.pDtb != nullptr) ? ctrl->GetPtr(e.pDtb->GetDtbNo()) : nullptr;
    if (dtb == nullptr) return -1;
    const int r = ReadRecord(dtb, e.dwElemNo, &rec);
    if (r == -3) continue;
    if (r < 0) return -1;
    const int f = pFunc(dwFlags, &rec, lParam);
    if (f != 0) last = f;
    if (f < 0) return f;
  }
  return last;
}

int CRoSch::SchElemLoopPtr(RoDtbLoopProc pFunc, LONG_PTR lParam) {
  if (m_arElem.empty() || pFunc == nullptr) return 0;
  DtbRecord rec;
  roDtbRecordInit(0, &rec);
  int last = 0;
  for (const SchElemRec& e : std::vector<SchElemRec>(m_arElem)) {
    const CellRecord* cell = e.pDtb != nullptr ? e.pDtb->GetCPtr(e.dwElemNo) : nullptr;
    if (cell == nullptr) {
      last = -1;
      break;
    }
    if (cell->head.flags & 0x8000) continue;
    const DtbRecord* p = reinterpret_cast<const DtbRecord*>(cell);
    if (cell->head.etype & (DTB_ETYPE_CHAR | DTB_ETYPE_POLYLINE | DTB_ETYPE_ATTR)) {
      const int r = e.pDtb->GetRecord(e.dwElemNo, &rec);
      if (r < 0) {
        last = r;
        break;
      }
      p = &rec;
    }
    const int f = pFunc(0, e.pDtb, e.dwElemNo, p, lParam);
    if (f != 0) last = f;
    if (f < 0) break;
  }
  roDtbRecordTerm(&rec);
  return last;
}

// ---------------------------------------------------------------------------
// Work arrays and the break test

DPoint* CRoSch::GetWorkPointArray(int n) {
  if (n < 0) n = 0;
  if (m_arWorkPoint.size() <= static_cast<size_t>(n)) m_arWorkPoint.resize(static_cast<size_t>(n) + 256);
  return m_arWorkPoint.data();
}

int* CRoSch::GetWorkPolyIndexArray(int n, int nWhich) {
  std::vector<int>& v = m_arWorkIndex[nWhich == 1 ? 1 : 0];
  if (n > 0 && v.size() < static_cast<size_t>(n)) v.resize(static_cast<size_t>(n));
  if (v.empty()) v.resize(1);
  return v.data();
}

int CRoSch::IsSchBreak() {
  if ((m_dwMode & SCHMODE_BREAK) == 0 || m_nSchElemNum % 100 != 0) return 0;
  POINT pt{0, 0};
  const auto read = RoGetHostHooks().pfnGetCursorPos;
  if (read == nullptr || !read(&pt)) pt = POINT{0, 0};
  if (m_ptCursorOld.x == -1 && m_ptCursorOld.y == -1) {
    m_ptCursorOld = CPoint(pt.x, pt.y);
    return 0;
  }
  return (pt.x != m_ptCursorOld.x || pt.y != m_ptCursorOld.y) ? 1 : 0;
}
