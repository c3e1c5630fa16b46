#include "search/RoDrag.h"

#include <cmath>
#include <cstring>

#include "base/RoHostHooks.h"
#include "base/roCalBase.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoDtbTemp.h"
#include "database/RoWorkDtb.h"
#include "database/roCalRecord.h"
#include "database/roDtbRecord.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoProcCtrl.h"
#include "search/RoSch.h"
#include "view/RoGdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CRoDrag, CRoRubber)

// What one display hands its record callbacks.
struct CRoDrag::Walk {
  CRoDrag* drag;
  CRoViewCtrl* vc;
  CRoFig* fig;               // the drawing whose records are walked (layer scales)
  int colour;                // the colour handed to the record drawing (-1: own colours)
  DPoint cursor{0, 0};       // the fixed cursor in drawing units
  double angle = 0;          // the turn of a rotation
  CRoDtb* placed = nullptr;  // the store whose placement the view control holds
  CRoDtbRecord rec{DWORD(0)};
  int scaleLayer = -2;       // the layer whose scale was looked up last, and that scale
  DPoint scale{1, 1};
};

namespace RoDrag_detail {

double Tol() { return roCalErrDistGet(); }

DPoint ScaleOf(CRoFig* fig, int layer) {
  CRoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
  if (layers == nullptr || layer < 0 || layer >= 0xFFFF || layers->GetLayer(layer) == nullptr) return DPoint{1, 1};
  const DPoint s = layers->GetScale(layer);
  return DPoint{s.x > 0 ? s.x : 1.0, s.y > 0 ? s.y : 1.0};
}

DPoint Along(const DPoint& from, double angle, double length) {
  return DPoint{from.x + length * cosd(angle), from.y + length * sind(angle)};
}

double Dist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Undoes the colour and layer locks, the ignore-mask bit and the pass of one display.
struct PassGuard {
  CRoViewCtrl* vc;
  unsigned int lock;
  int ignore;
  bool setIgnore;
  ~PassGuard() {
    if (setIgnore) vc->SetIgnoreDrawMask(ignore);
    vc->DrawSetLock(lock);
    vc->DrawEnd();
  }
};

}  // namespace RoDrag_detail

CRoDrag::CRoDrag() : m_pWorkRec(std::make_unique<CRoDtbRecord>(DWORD(0))) { Reset(0); }

CRoDrag::~CRoDrag() {
  if (IsShown()) Erase();
  CloseWork();
}

void CRoDrag::ClearDrag() {
  m_nDragType = DRAG_NONE;
  m_ptBase = DPoint{0, 0};
  m_dStartAngle = 0;
  m_rect = DRect{};
  m_nZoomOption = 0;
  m_zoomFact = DPoint{1, 1};
  ClearSource();
}

void CRoDrag::ClearSource() {
  m_pSrcFig = nullptr;
  m_pSrcDtb = nullptr;
  m_pNumbers = nullptr;
  m_nNumbers = 0;
  m_keptNumbers.clear();
  m_pWork = nullptr;
  m_bReadLinks = 0;
  m_pSch = nullptr;
  m_pChain = nullptr;
  m_bUseElemAttr = 0;
}

void CRoDrag::Reset(int bErase) {
  if (bErase && IsShown()) Erase();
  ClearDrag();
  m_layScale = DPoint{1, 1};
  m_ptCursor = m_ptFixed = DPoint{0, 0};
  m_ptCursorOld = CPoint(-1, -1);
  m_pFigTarget = nullptr;
  m_dwMode = 0;
  m_nDrawCount = m_nShownCount = 0;
  m_pDispFig = nullptr;
  // The rubber band keeps its kind and line attribute; what it showed is gone.
  m_aOps.clear();
  m_aGraduate.clear();
  m_uFixInfo = 0;
  m_dSchDist = 0;
  SetFig(nullptr);
  m_nDragLayNo = m_nArgLayNo = -1;
  m_nViewNo = -1;
  m_nLayNo = -1;
  CloseWork();
}

int CRoDrag::FigClose(CRoFig* pFig) {
  if (GetFig() != nullptr && GetFig() != pFig) return 0;
  Reset(0);
  SetFig(nullptr);
  return 1;
}

// ---------------------------------------------------------------------------
// Set-up

void CRoDrag::SetPrll(CRoFig* pTarget, const DPoint* pBase, int nMode, double dAngle, double dLength) {
  Erase();
  SetFig(nullptr);
  const DPoint base = pBase != nullptr ? *pBase : DPoint{0, 0};
  SetLineEx(nullptr, &base, nMode, 0.0, dAngle, dLength, 0.0, 0.0, 1);
  m_pFigTarget = pTarget;
  m_nDragType = DRAG_PRLL;
  m_ptBase = base;
  m_dwColor &= ~DWORD(CRoViewCtrl::COLOR_HILITE);
}

void CRoDrag::SetRote(CRoFig* pTarget, const DPoint* pCenter, double dStartAngle, double dStep) {
  Erase();
  SetFig(nullptr);
  const DPoint centre = pCenter != nullptr ? *pCenter : DPoint{0, 0};
  // Free for a step within the angle tolerance, angle steps, or semi-automatic
  // angle steps for a negative step.
  const int mode = ZEROANGLE(dStep, 0.0) ? 0 : (dStep > 0 ? 3 : 6);
  SetLineEx(nullptr, &centre, mode, dStartAngle, std::fabs(dStep), 0.0, 0.0, 0.0, 1);
  m_pFigTarget = pTarget;
  m_nDragType = DRAG_ROTE;
  m_ptBase = centre;
  m_dStartAngle = dStartAngle;
  m_dwMode |= MODE_TRANSFORM_LAYER;
  m_dwColor &= ~DWORD(CRoViewCtrl::COLOR_HILITE);
}

void CRoDrag::SetZoom(CRoFig* pTarget, const DRect* pRect, double dFactX, double dFactY, int nRectType,
                      int nZoomOption) {
  // The rectangle's set-up resets the drag: the source is given afterwards.
  const DRect rect = pRect != nullptr ? *pRect : DRect{};
  const DPoint corner{rect.minX, rect.minY};
  SetRect(nullptr, &corner, 0.0, dFactX, dFactY, nRectType);
  m_pFigTarget = pTarget;
  m_nDragType = DRAG_ZOOM;
  m_rect = rect;
  m_nZoomOption = nZoomOption;
  m_dwMode |= MODE_TRANSFORM_LAYER;
  m_dwColor &= ~DWORD(CRoViewCtrl::COLOR_HILITE);
}

void CRoDrag::SetElem(CRoFig* pFig, CRoDtb* pDtb, int* pNumbers, int nCount) {
  ClearSource();
  m_pSrcFig = pFig;
  m_pSrcDtb = pDtb;
  m_pNumbers = nCount > 0 ? pNumbers : nullptr;
  m_nNumbers = nCount > 0 && pNumbers != nullptr ? nCount : 0;
}

void CRoDrag::SetElem(CRoFig* pFig, CRoDtb* pDtb, std::vector<int> numbers) {
  SetElem(pFig, pDtb, nullptr, 0);
  m_keptNumbers = std::move(numbers);
  m_pNumbers = m_keptNumbers.empty() ? nullptr : m_keptNumbers.data();
  m_nNumbers = int(m_keptNumbers.size());
}

void CRoDrag::SetElem(CRoWorkDtb& work, int bReadLinks) {
  ClearSource();
  m_pSrcFig = work.GetFig();
  m_pWork = &work;
  m_bReadLinks = bReadLinks;
}

void CRoDrag::SetElem(CRoSch* pSch) {
  ClearSource();
  m_pSch = pSch;
}

void CRoDrag::SetElem(CRoElemArray* pChain, int bUseElemAttr) {
  ClearSource();
  m_pChain = pChain;
  m_bUseElemAttr = bUseElemAttr;
}

CRoFig* CRoDrag::GetFigSrc() const { return m_pSch != nullptr ? m_pSch->GetFig() : m_pSrcFig; }

int CRoDrag::HasSource() const {
  return m_pSrcFig != nullptr || m_pWork != nullptr || m_pSch != nullptr || m_pChain != nullptr ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Display

int CRoDrag::Disp(CRoFig* pFig, int nViewNo, int nLayNo, DPoint* pCursor, int bErase) {
  if (pFig == nullptr || pCursor == nullptr || (m_pFigTarget != nullptr && pFig != m_pFigTarget) || !HasSource() ||
      nViewNo < 0)
    return 0;
  CRoFig* src = GetFigSrc();
  int result = 0;
  if (src != nullptr && src != pFig && m_pChain == nullptr) {
    // Drawn by the source's view control through a copy of the target view.
    if (pFig != m_pDispFig && pFig != src) OpenWork(pFig);
    CRoFig* drawFig = m_pWorkFig != nullptr ? m_pWorkFig : src;
    CRoViewCtrl* target = pFig->GetViewCtrl();
    CRoViewCtrl* svc = drawFig->GetViewCtrl();
    CRoView* view = target != nullptr ? target->GetView(nViewNo) : nullptr;
    if (view == nullptr || svc == nullptr) return 0;
    int no = 0;
    while (svc->GetView(no) != nullptr) ++no;
    const int pos = svc->Add(*view, no);
    if (pos < 0) return 0;
    if (CRoFigInt* fi = drawFig->GetFigInt()) fi->UpdateGdi(svc->GetAt(pos)->GetGdi(), nullptr, FIGINT_GDI_LINESTYLE);
    result = Disp2(drawFig, svc, no, nLayNo, pCursor, bErase, target->GetDC(nViewNo), pFig, nViewNo);
    svc->Remove(svc->GetAt(pos));
  } else {
    result = Disp2(src != nullptr ? src : pFig, pFig->GetViewCtrl(), nViewNo, nLayNo, pCursor, bErase, nullptr, pFig,
                   nViewNo);
  }
  if (result == 0) return 0;
  m_pDispFig = pFig;
  m_nArgLayNo = nLayNo;
  if (bErase) {
    SetFig(nullptr);
    m_nViewNo = -1;
  } else {
    SetFig(pFig);
    m_nViewNo = nViewNo;
  }
  return result;
}

int CRoDrag::Disp(int bErase) {
  if (m_pDispFig == nullptr || m_nViewNo < 0) return 0;
  DPoint cursor = m_ptCursor;
  return Disp(m_pDispFig, m_nViewNo, m_nArgLayNo, &cursor, bErase);
}

int CRoDrag::Draw() {
  if (!IsShown()) return 1;
  const DWORD saved = m_dwMode;
  m_dwMode |= MODE_REPAINT;
  // The repaint took the image away.
  m_nShownCount = 0;
  m_aOps.clear();
  m_aGraduate.clear();
  const int r = Disp(0);
  m_dwMode = saved;
  return r;
}

int CRoDrag::IsBreak() {
  if (m_nDrawCount % kBreakStep != 0) return 0;
  if (m_bErasing) return m_nDrawCount >= m_nShownCount ? 1 : 0;
  if (m_dwMode & MODE_REPAINT) return 0;
  const auto read = RoGetHostHooks().pfnGetCursorPos;
  POINT pt{};
  if (read == nullptr || !read(&pt)) return 0;
  if (m_ptCursorOld.x == -1 && m_ptCursorOld.y == -1) {
    m_ptCursorOld = CPoint(pt.x, pt.y);
    return 0;
  }
  return pt.x != m_ptCursorOld.x || pt.y != m_ptCursorOld.y ? 1 : 0;
}

// Fixes the cursor (drawing units) by the rubber band in the view the drag
// is shown in, where a semi-automatic rounding draws its graduated scales.
int CRoDrag::FixCursor(CRoFig* pShowFig, int nShowView, DPoint* p) {
  m_aOps.clear();
  m_aGraduate.clear();
  ClearDisp();
  SetFig(pShowFig);
  m_nViewNo = nShowView;
  m_nLayNo = -1;
  m_uColor = (m_attr.color != 0 ? uint32_t(m_attr.color - 1) : 0x30001u) | 0x20000u;
  return Fix(p);
}

// Takes the rubber band's scales of the last display off the view.
void CRoDrag::EraseRubber() {
  for (const DrawOp& op : m_aOps) Replay(op);
  m_aOps.clear();
  m_aGraduate.clear();
}

int CRoDrag::Disp2(CRoFig* pFig, CRoViewCtrl* pVc, int nViewNo, int nLayNo, DPoint* pCursor, int bErase, HDC hDC,
                   CRoFig* pShowFig, int nShowView) {
  if (pVc == nullptr) return 0;
  if (bErase ? !IsShown() : IsShown()) return 0;
  m_nDrawCount = 0;
  if (m_nDragType == DRAG_NONE) return 0;
  m_layScale = DPoint{1, 1};
  m_ptCursorOld = CPoint(-1, -1);
  m_nDragLayNo = nLayNo;
  if (!bErase) m_ptCursor = *pCursor;
  // The cursor in the units of the layer it is fixed in.
  const DPoint argScale = RoDrag_detail::ScaleOf(pFig, nLayNo);
  DPoint fixed = *pCursor;
  DPoint back{1, 1};
  if (m_dwMode & MODE_TRANSFORM_LAYER) {
    fixed = DPoint{fixed.x * argScale.x, fixed.y * argScale.y};
    back = argScale;
    m_nDragLayNo = -1;
  } else if (nLayNo >= 0) {
    m_layScale = argScale;
    fixed = DPoint{fixed.x * argScale.x, fixed.y * argScale.y};
    back = argScale;
  }
  if (bErase) {
    // The erasure draws exactly what the display drew: its fixed cursor and scales.
    fixed = m_ptFixed;
    EraseRubber();
  } else {
    FixCursor(pShowFig, nShowView, &fixed);
    m_ptFixed = fixed;
    const bool snapped = IsSemiAutoAngle() && m_dSchDist != 0 && (m_uFixInfo & (FIX_ANGLE | FIX_LENGTH)) != 0;
    if ((m_nDragType == DRAG_PRLL || m_nDragType == DRAG_ROTE) && snapped)
      m_dwColor |= CRoViewCtrl::COLOR_HILITE;
    else
      m_dwColor &= ~DWORD(CRoViewCtrl::COLOR_HILITE);
  }
  *pCursor = DPoint{fixed.x / back.x, fixed.y / back.y};

  // The pass: nested in an open one of the same view, else on the view's window.
  const unsigned int mode = pVc->GetDrawDepth() > 0 ? pVc->DrawGetMode() : 0;
  if (!pVc->DrawBegin(nViewNo, hDC, mode)) {
    if (!bErase) EraseRubber();
    return 0;
  }
  RoDrag_detail::PassGuard guard{pVc, pVc->DrawGetLock(), 0, false};
  if (m_dwColor & CRoViewCtrl::COLOR_HILITE) pVc->DrawSetLock(1, CRoViewCtrl::LOCK_HILITE);
  Walk w{this, pVc, pFig, -1};
  if (m_dwColor & CRoViewCtrl::COLOR_SYSPEN) {
    pVc->DrawSetLock(0, CRoViewCtrl::LOCK_COLOR | CRoViewCtrl::LOCK_HILITE);
    pVc->DrawSetModal(0xFFFFFFFF, -1, -1, int(m_dwColor), -1, 1);
    unsigned int lock = CRoViewCtrl::LOCK_COLOR;
    if (m_dwColor & CRoViewCtrl::COLOR_HILITE) lock |= CRoViewCtrl::LOCK_HILITE;
    pVc->DrawSetLock(1, lock);
    w.colour = int(m_dwColor);
  }
  if (m_nDragLayNo >= 0) {
    pVc->DrawSetLayer(m_nDragLayNo);
    pVc->DrawSetLock(1, CRoViewCtrl::LOCK_LAYER);
  }
  if (m_dwMode & MODE_IGNORE_MASK) {
    guard.ignore = pVc->SetIgnoreDrawMask(1);
    guard.setIgnore = true;
  }
  // The transform of the fixed cursor.
  w.cursor = DPoint{fixed.x / m_layScale.x, fixed.y / m_layScale.y};
  if (m_nDragType == DRAG_ROTE) {
    DPoint c = fixed;
    if (RoDrag_detail::Dist(c, m_ptBase) < RoDrag_detail::Tol())
      c = RoDrag_detail::Along(m_ptBase, m_dStartAngle, 10 * RoDrag_detail::Tol());
    w.angle = atan2d(c.y - m_ptBase.y, c.x - m_ptBase.x) - m_dStartAngle;
    m_dRoteAngle = w.angle;
  } else if (m_nDragType == DRAG_ZOOM) {
    const DPoint c1{m_rect.minX, m_rect.minY}, c2{m_rect.maxX, m_rect.maxY};
    if (m_param.rect.FactX == 0 && m_param.rect.FactY == 0) {
      const double diag = RoDrag_detail::Dist(c1, c2);
      const double f = RoDrag_detail::Dist(fixed, c1) / (diag < RoDrag_detail::Tol() ? 1.0 : diag);
      m_zoomFact = DPoint{f, f};
    } else {
      const double dx = std::fabs(c2.x - c1.x), dy = std::fabs(c2.y - c1.y);
      m_zoomFact = DPoint{dx < RoDrag_detail::Tol() ? 1.0 : std::fabs(fixed.x - c1.x) / dx,
                          dy < RoDrag_detail::Tol() ? 1.0 : std::fabs(fixed.y - c1.y) / dy};
    }
  }
  m_bErasing = bErase;
  WalkSource(w);
  m_bErasing = 0;
  if (bErase) {
    m_nShownCount = 0;
  } else {
    m_nShownCount = m_nDrawCount;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// The walk of the source

int CRoDrag::WalkSource(Walk& w) {
  m_pWalk = &w;
  const int r = WalkSource2(w);
  m_pWalk = nullptr;
  return r;
}

int CRoDrag::WalkSource2(Walk& w) {
  const DWORD flags = DTB_LOOP_TOP | DTB_LOOP_FULL;
  const LONG_PTR data = reinterpret_cast<LONG_PTR>(&w);
  if (m_pWorkFig != nullptr && w.fig == m_pWorkFig) {
    CRoDtbCtrl* set = m_pWorkFig->GetDtbCtrl();
    CRoDtb* dtb = set != nullptr ? set->GetPtr(set->FindName(DTBCTRL_STANDARD_NAME)) : nullptr;
    return dtb != nullptr ? dtb->LoopPtr(flags, 0xFFFF, StoreFunc, data) : 0;
  }
  if (m_pSch != nullptr) return m_pSch->SchElemLoopRead(DTB_LOOP_FULL, RecordFunc, data);
  if (m_pChain != nullptr) {
    int (*elemFunc)(int, CRoDrag*) =
        m_nDragType == DRAG_PRLL ? PrllElemFunc : (m_nDragType == DRAG_ROTE ? RoteElemFunc : ZoomElemFunc);
    for (int i = 0; i < m_pChain->GetCount(); ++i)
      if (elemFunc(i, this) < 0) return -1;
    return 0;
  }
  if (m_pWork != nullptr) {
    CRoDtbTemp* temp = m_pWork->GetDtbTemp();
    if (temp == nullptr) return 0;
    if (!m_bReadLinks) return temp->LoopPtr(flags, 0xFFFF, StoreFunc, data);
    CRoDtbCtrl* set = w.fig != nullptr ? w.fig->GetDtbCtrl() : nullptr;
    if (set == nullptr) return 0;
    for (int slot = 1; slot < temp->GetSlotLimit(); ++slot) {
      DWORD local = 0;
      int no = -1, address = 0, mark = 0;
      if (temp->GetBaseLink(slot, &local, &no, &address, &mark) < 0 || no < 0 || address <= 0) continue;
      if (set->Read(no, DWORD(address), &w.rec) < 0) continue;
      if (RecordFunc(0, &w.rec, data) < 0) return -1;
    }
    return 0;
  }
  if (m_pSrcDtb != nullptr) {
    if (m_pNumbers != nullptr) return m_pSrcDtb->LoopPtr(flags, m_pNumbers, m_nNumbers, StoreFunc, data);
    return m_pSrcDtb->LoopPtr(flags, 0xFFFF, StoreFunc, data);
  }
  // A drawing: all its stores.
  CRoDtbCtrl* set = m_pSrcFig != nullptr ? m_pSrcFig->GetDtbCtrl() : nullptr;
  if (set == nullptr) return 0;
  for (int no = set->GetNextDtbNo(-1); no >= 0; no = set->GetNextDtbNo(no))
    if (CRoDtb* dtb = set->GetPtr(no))
      if (dtb->LoopPtr(flags, 0xFFFF, StoreFunc, data) < 0) return -1;
  return 0;
}

int CRoDrag::StoreFunc(DWORD dwFlags, CRoDtb* pDtb, DWORD dwAddress, const DtbRecord* pRec, LONG_PTR lData) {
  auto* w = reinterpret_cast<Walk*>(lData);
  switch (w->drag->m_nDragType) {
    case DRAG_PRLL: return PrllFunc(dwFlags, pDtb, dwAddress, pRec, lData);
    case DRAG_ROTE: return RoteFunc(dwFlags, pDtb, dwAddress, pRec, lData);
    default: return ZoomFunc(dwFlags, pDtb, dwAddress, pRec, lData);
  }
}

int CRoDrag::RecordFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* w = reinterpret_cast<Walk*>(lData);
  switch (w->drag->m_nDragType) {
    case DRAG_PRLL: return PrllFunc2(dwFlags, pRec, lData);
    case DRAG_ROTE: return RoteFunc2(dwFlags, pRec, lData);
    default: return ZoomFunc2(dwFlags, pRec, lData);
  }
}

int CRoDrag::PrllFunc(DWORD, CRoDtb* pDtb, DWORD dwAddress, const DtbRecord* pRec, LONG_PTR lData) {
  auto* w = reinterpret_cast<Walk*>(lData);
  // A plain element of the store whose placement the last record set up is
  // drawn from the walk's own image of it.
  if (pRec != nullptr && pDtb != nullptr && pDtb == w->placed && (pRec->etype & DTB_ETYPE_NODE) == 0 &&
      (pRec->condition & DTB_COND_PROCEDURE) == 0)
    return w->drag->DrawPlain(*w, pDtb, pRec);
  CRoDtbCtrl* set = w->fig != nullptr ? w->fig->GetDtbCtrl() : nullptr;
  if (set == nullptr || pDtb == nullptr || set->Read(pDtb->GetDtbNo(), dwAddress, &w->rec) < 0) return 0;
  return w->drag->DrawRecord(*w, &w->rec);
}
int CRoDrag::RoteFunc(DWORD f, CRoDtb* pDtb, DWORD a, const DtbRecord* r, LONG_PTR l) {
  return PrllFunc(f, pDtb, a, r, l);
}
int CRoDrag::ZoomFunc(DWORD f, CRoDtb* pDtb, DWORD a, const DtbRecord* r, LONG_PTR l) {
  return PrllFunc(f, pDtb, a, r, l);
}
int CRoDrag::PrllFunc2(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* w = reinterpret_cast<Walk*>(lData);
  return w->drag->DrawRecord(*w, pRec);
}
int CRoDrag::RoteFunc2(DWORD f, CRoDtbRecord* pRec, LONG_PTR l) { return PrllFunc2(f, pRec, l); }
int CRoDrag::ZoomFunc2(DWORD f, CRoDtbRecord* pRec, LONG_PTR l) { return PrllFunc2(f, pRec, l); }
int CRoDrag::PrllElemFunc(int nIndex, CRoDrag* pDrag) {
  return pDrag->m_pWalk != nullptr ? pDrag->DrawElem(*pDrag->m_pWalk, nIndex) : 0;
}
int CRoDrag::RoteElemFunc(int nIndex, CRoDrag* pDrag) { return PrllElemFunc(nIndex, pDrag); }
int CRoDrag::ZoomElemFunc(int nIndex, CRoDrag* pDrag) { return PrllElemFunc(nIndex, pDrag); }

// Transforms the record's geometry, or through its procedure when pProcRec
// holds it; 1 when transformed.
int CRoDrag::Transform(Walk& w, DtbRecord* pRec, CRoDtbRecord* pProcRec) {
  // Records of one layer follow each other: its scale is looked up once.
  if (w.scaleLayer != int(pRec->layer)) {
    w.scaleLayer = int(pRec->layer);
    w.scale = RoDrag_detail::ScaleOf(w.fig, w.scaleLayer);
  }
  const DPoint s = w.scale;
  switch (m_nDragType) {
    case DRAG_PRLL: {
      const DPoint d{(w.cursor.x - m_ptBase.x) / s.x, (w.cursor.y - m_ptBase.y) / s.y};
      return pProcRec != nullptr ? pProcRec->MovePrll(&d) : roPrllDtbRecord(&d, pRec);
    }
    case DRAG_ROTE: {
      const DPoint c{m_ptBase.x / s.x, m_ptBase.y / s.y};
      double angle = w.angle;
      if (std::fabs(s.x - s.y) > 1e-6) {
        // On a layer scaled unevenly the turn is taken between the scaled directions.
        const double a0 = atan2d(sind(m_dStartAngle) / s.y, cosd(m_dStartAngle) / s.x);
        const double a1 = atan2d(sind(m_dStartAngle + w.angle) / s.y, cosd(m_dStartAngle + w.angle) / s.x);
        angle = a1 - a0;
      }
      return pProcRec != nullptr ? pProcRec->MoveRote(&c, angle) : roRoteDtbRecord(&c, angle, pRec);
    }
    default: {
      const DPoint c{m_rect.minX / s.x, m_rect.minY / s.y};
      return pProcRec != nullptr ? pProcRec->MoveZoom(&c, &m_zoomFact, m_nZoomOption)
                                 : roZoomDtbRecord(&c, &m_zoomFact, m_nZoomOption, pRec);
    }
  }
}

int CRoDrag::DrawRecord(Walk& w, CRoDtbRecord* pRec) {
  if (IsBreak()) return -1;
  ++m_nDrawCount;
  const DtbRecord* r = pRec->GetDtbRecordPtr();
  if (r == nullptr) return 0;
  const bool node = (r->etype & DTB_ETYPE_NODE) != 0;
  if (node && (r->condition & DTB_COND_PROCEDURE) != 0) {
    *m_pWorkRec = *pRec;
    if (m_nDragLayNo >= 0) m_pWorkRec->GetDtbRecordPtr()->layer = uint16_t(m_nDragLayNo);
    Transform(w, m_pWorkRec->GetDtbRecordPtr(), m_pWorkRec.get());
    w.placed = nullptr;
    if (w.vc->Draw(m_pWorkRec.get(), w.colour)) return 0;
  }
  if (node) {
    w.placed = nullptr;
    return pRec->LoopChildLink(0, RecordFunc, reinterpret_cast<LONG_PTR>(&w)) < 0 ? -1 : 0;
  }
  *m_pWorkRec = *pRec;
  Transform(w, m_pWorkRec->GetDtbRecordPtr(), nullptr);
  w.vc->Draw(m_pWorkRec.get(), w.colour);
  // The view control set the placement of the record's store up when it drew
  // it (a shown store, a record neither deleted nor hidden, no procedure).
  CRoDtb* dtb = pRec->GetDtb();
  w.placed = dtb != nullptr && dtb->IsDisplay() && (r->cellFlags & DTB_CELL_DELETED) == 0 &&
                     (r->condition & (DTB_COND_NODISP | DTB_COND_PROCEDURE)) == 0
                 ? dtb
                 : nullptr;
  return 0;
}

int CRoDrag::DrawPlain(Walk& w, CRoDtb* pDtb, const DtbRecord* pRec) {
  if (IsBreak()) return -1;
  ++m_nDrawCount;
  if (!pDtb->IsDisplay() || (pRec->cellFlags & DTB_CELL_DELETED) || (pRec->condition & DTB_COND_NODISP)) return 0;
  int colour = w.colour;
  if (colour < 0) {
    colour = w.vc->ToFigColor(pDtb->GetColorNo());
    if (colour == -2) return 0;
  }
  if (pDtb->IsHilite() && colour >= 0) colour |= CRoViewCtrl::COLOR_HILITE;
  DtbRecord* r = m_pWorkRec->GetDtbRecordPtr();
  m_pWorkRec->SetDtbRecord(pRec);
  Transform(w, r, nullptr);
  CRoIgnoreDrawMask guard((pDtb->GetCondition() & 0x20000) != 0 ? w.vc : nullptr, 1);
  w.vc->Draw(r, colour, nullptr);
  return 0;
}

int CRoDrag::DrawElem(Walk& w, int nIndex) {
  CRoElem e;
  if (!m_pChain->GetElem(nIndex, &e)) return 0;
  if (IsBreak()) return -1;
  ++m_nDrawCount;
  if (e.IsRect()) {
    // A rectangle is drawn as the closed polyline of its corners.
    const DRect* rc = e;
    DPoint pts[4] = {{rc->minX, rc->minY}, {rc->maxX, rc->minY}, {rc->maxX, rc->maxY}, {rc->minX, rc->maxY}};
    DtPolyLine pl{};
    pl.count = 4;
    pl.points = pts;
    pl.flags = 1;
    e.SetDt(&pl);
  }
  switch (m_nDragType) {
    case DRAG_PRLL: {
      const DPoint d{w.cursor.x - m_ptBase.x, w.cursor.y - m_ptBase.y};
      e.Prll(&d);
      break;
    }
    case DRAG_ROTE: e.Rote(&m_ptBase, w.angle); break;
    default: {
      const DPoint c{m_rect.minX, m_rect.minY};
      e.Zoom(&m_zoomFact, &c);
      break;
    }
  }
  if (!m_bUseElemAttr) {
    w.vc->Draw(e, w.colour, -1, 1);
    return 0;
  }
  // A temporary record of the element's kind with the attribute the chain
  // gives it, drawn as a record is.
  const LONG param = m_pChain->GetParam(nIndex);
  ElemAttr attr{};
  std::memcpy(&attr, &param, sizeof attr);
  m_pWorkRec->Clear();
  if (!m_pWorkRec->SetElem(e, &attr)) return 0;
  DtbRecord* r = m_pWorkRec->GetDtbRecordPtr();
  if (r->etype == DTB_ETYPE_POINT) std::memcpy(&r->kind.point.attr, &attr, sizeof attr);
  r->layer = 0xFFFF;
  w.vc->Draw(r, w.colour, nullptr);
  return 0;
}

// ---------------------------------------------------------------------------
// The work drawing of a display over another drawing

CRoFig* CRoDrag::OpenWork(CRoFig* pDispFig) {
  CloseWork();
  CRoFig* src = GetFigSrc();
  if (pDispFig == nullptr || src == nullptr) return nullptr;
  CObject* obj = pDispFig->GetRuntimeClass()->CreateObject();
  auto* work = dynamic_cast<CRoFig*>(obj);
  if (work == nullptr) {
    delete obj;
    return nullptr;
  }
  work->Copy(*pDispFig, 0x10790);
  CRoDtbCtrl* set = work->GetDtbCtrl();
  CRoDtb* dtb = set != nullptr ? set->GetPtr(set->FindName(DTBCTRL_STANDARD_NAME)) : nullptr;
  if (dtb == nullptr) {
    delete work;
    return nullptr;
  }
  const double srcScale = src->GetFigInt() != nullptr ? src->GetFigInt()->GetFigScale() : 1.0;
  const double dispScale = pDispFig->GetFigInt() != nullptr ? pDispFig->GetFigInt()->GetFigScale() : 1.0;
  const double ratio = dispScale != 0 ? srcScale / dispScale : 1.0;
  CRoProcCtrl proc;
  if (m_pSch != nullptr)
    proc.SetData(m_pSch);
  else if (m_pWork != nullptr)
    proc.SetData(*m_pWork, m_bReadLinks);
  else
    proc.SetData(m_pSrcFig, m_pSrcDtb, m_pNumbers, m_nNumbers);
  if (!EQSCALE(ratio, 1.0)) {
    const DPoint about = m_nDragType == DRAG_ZOOM ? DPoint{0, 0} : m_ptBase;
    const DPoint f{ratio, ratio};
    proc.SetZoom(&about, &f, 0);
  }
  proc.Copy(work, dtb, 1);
  m_pWorkFig = work;
  return work;
}

void CRoDrag::CloseWork() {
  delete m_pWorkFig;
  m_pWorkFig = nullptr;
}
