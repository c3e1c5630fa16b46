// The drawing pass of the view controller and its record draw loop.
#include <algorithm>
#include <bit>
#include <cmath>

#include "base/roCalBase.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "base/RoLocaleHelper.h"
#include "win/winsys.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbIndex.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoDtbTemp.h"
#include "database/RoEntityProc.h"
#include "database/RoOcfArrange.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "figure/RoTip.h"
#include "view/RoGdi.h"
#include "view/RoVFont.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

DWORD CRoViewCtrl::CalSegmentMap(HDC hDC, const CRoView* pView) const {
  CRoFigInt* pInt = GetFigInt();
  if (pInt == nullptr || pView == nullptr) return 0;
  DRect area{};
  pView->GetArea(nullptr, &area, nullptr, 0);
  const double tol = roCalErrDistGet();
  if (area.maxX - area.minX < tol || area.maxY - area.minY < tol) return 0;
  if (hDC != nullptr) {
    RECT box{};
    const int kind = GetClipBox(hDC, &box);
    if (kind == SIMPLEREGION || kind == COMPLEXREGION) {
      DPoint a{}, b{};
      const POINT pa{box.left, box.bottom}, pb{box.right, box.top};
      pView->Translate(&pa, &a);
      pView->Translate(&pb, &b);
      area = DRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
  }
  const DPoint corners[4] = {{area.minX, area.minY}, {area.maxX, area.minY}, {area.maxX, area.maxY},
                             {area.minX, area.maxY}};
  for (const DPoint& c : corners)
    if (pInt->GetSegmap(&c, -1) == 0) return 0;
  return pInt->GetSegmap(&area, -1) & 0xFFFF;
}

bool CRoViewCtrl::DrawWalkBox(DRect* pBox, std::vector<DtbLayerScale>* pScales) const {
  // Only a view zoomed in on a few of the drawing's segments, drawing records
  // where they are stored (no placement, paper units or slanted placement).
  const CRoView* v = m_pCurView;
  if (v == nullptr || (m_dwSegmap != 0 && std::popcount(m_dwSegmap & 0xFFFFu) > 4)) return false;
  if (m_arrange.IsTranslate() || m_arrange.Angle != 0 || m_arrange.Zoom.x != 1 || m_arrange.Zoom.y != 1 ||
      (m_arrange.Cond & (SMBCOND_ACTIVELAYER | SMBCOND_PAPERSIZE)) || IsOcfArrange())
    return false;
  const double f = v->GetFactor();
  CRoFigInt* pInt = GetFigInt();
  CRoLayerCtrl* pLayers = GetLayerCtrl();
  if (!(f > 0) || !std::isfinite(f) || pInt == nullptr) return false;
  // Tip shapes of the tip table may reach any distance from their record.
  CRoTipInfoCtrl* tips = GetTipInfoCtrl();
  DSize arrow{0, 0};
  double circle = 0;
  if (tips != nullptr) {
    for (int i = 0; i < tips->GetCount(); ++i)
      if (tips->GetAt(i) != nullptr && tips->GetAt(i)->GetNo() >= 16) return false;
    tips->GetTipSize(&arrow);
    circle = tips->GetTipSize();
  }

  // The area the pass can paint: the view's area and its device's clip box.
  DRect area{};
  v->GetArea(nullptr, &area, nullptr, 0);
  if (HDC dc = v->GetDC()) {
    RECT clip{};
    const int kind = GetClipBox(dc, &clip);
    if (kind == SIMPLEREGION || kind == COMPLEXREGION) {
      const POINT corners[4] = {{clip.left, clip.top}, {clip.right, clip.top}, {clip.right, clip.bottom},
                                {clip.left, clip.bottom}};
      for (const POINT& c : corners) {
        DPoint w{};
        v->Translate(&c, &w);
        area.minX = std::min(area.minX, w.x), area.maxX = std::max(area.maxX, w.x);
        area.minY = std::min(area.minY, w.y), area.maxY = std::max(area.maxY, w.y);
      }
    }
  }
  // A view reaching past the drawing's edge has no segment map: the
  // segments it shows are those of its part inside the drawing, none when
  // it lies wholly outside.
  if (m_dwSegmap == 0) {
    DRect all{};
    pInt->GetArea(&all);
    const DRect inside{std::max(area.minX, all.minX), std::max(area.minY, all.minY), std::min(area.maxX, all.maxX),
                       std::min(area.maxY, all.maxY)};
    if (inside.minX <= inside.maxX && inside.minY <= inside.maxY) {
      const unsigned cells = pInt->GetSegmap(&inside, -1);
      if (cells == 0 || std::popcount(cells) > 4) return false;
    }
  }

  // The widest pen of the pass in pixels, by every way a width is chosen.
  int px = std::max(m_nWidth, 1);
  for (const DspPenWidth& e : m_DspPenWidthTbl) px = std::max(px, int(e.dot));
  double widest = 0;
  for (const auto& pen : static_cast<const CRoFigInt*>(pInt)->GetFigCtrlBlock().colors.pen)
    widest = std::max(widest, std::fabs(double(pen.width)));
  const double figScale = std::fabs(pInt->GetFigScale());
  const double detail = (figScale > 0 ? widest / figScale : widest) * f;
  const double display = widest * std::fabs(pInt->GetDisplayFactor()) * std::max(GetPrintWidthScale(), 1);
  if (!std::isfinite(detail) || !std::isfinite(display) || detail > 1e6 || display > 1e6) return false;
  px = std::max({px, int(detail) + 2, int(display) + 2}) + 2;  // + highlight
  // Pens, point markers and fixed-size tips in pixels; tips in drawing units.
  const double pixels = 2.0 * (px + std::abs(m_iElementMarkerSize) + std::abs(CRoView::GetFiexedTipSize())) + 8;
  const double margin = pixels / f + 2.0 * (std::fabs(arrow.cx) + std::fabs(arrow.cy) + std::fabs(circle));
  *pBox = DRect{area.minX - margin, area.minY - margin, area.maxX + margin, area.maxY + margin};
  if (!std::isfinite(pBox->minX) || !std::isfinite(pBox->minY) || !std::isfinite(pBox->maxX) ||
      !std::isfinite(pBox->maxY))
    return false;

  // The layer scales records are drawn with (a scale of 0 or less draws at 1).
  pScales->clear();
  if (pLayers != nullptr) {
    for (int i = 0; i < pLayers->GetCount(); ++i) {
      const CRoLayer* l = pLayers->GetAt(i);
      if (l == nullptr) continue;
      const DPoint s = pLayers->GetScale(l->GetNo());
      const DPoint d{s.x > 0 ? s.x : 1.0, s.y > 0 ? s.y : 1.0};
      if (d.x == 1.0 && d.y == 1.0) continue;
      // Records without a layer take the store's layer and its scale.
      if (l->GetNo() == int(m_arrange.LayNo)) return false;
      pScales->push_back(DtbLayerScale{l->GetNo(), d});
    }
    std::sort(pScales->begin(), pScales->end(),
              [](const DtbLayerScale& a, const DtbLayerScale& b) { return a.layer < b.layer; });
  }
  return true;
}

bool CRoViewCtrl::DrawWalkFilter(DtbWalkFilter* pFilter) const {
  if (m_uDrawMode & MODE_IGNORE_MASK) return false;
  CRoLayerCtrl* pLayers = GetLayerCtrl();
  bool some = false;
  // Records take their own layers (the gate's test) unless the placement
  // gives them all one.
  const int lock = m_nPassLayer >= 0 ? m_nPassLayer : pLayers != nullptr ? pLayers->GetVisibleLockLayer() : -1;
  if (pLayers == nullptr || (m_arrange.Cond & SMBCOND_ACTIVELAYER)) {
    pFilter->layers.AddAll();
  } else if (lock >= 0) {
    pFilter->layers.Add(lock);
    some = true;
  } else {
    // Layers missing from the table are never shown.
    for (int i = 0; i < pLayers->GetCount(); ++i) {
      const CRoLayer* l = pLayers->GetAt(i);
      if (l == nullptr) continue;
      if (IsLayerShown(l->GetNo()))
        pFilter->layers.Add(l->GetNo());
      else
        some = true;
    }
  }
  // The display mask's pens: its test refuses every point, line, arc,
  // ellipse, polyline and text naming no procedure whose pen they leave out.
  CRoFigInt* pInt = GetFigInt();
  if (pInt != nullptr) {
    const ElemMask* mask = *pInt->GetElemMask();
    for (int i = 0; i < 8; ++i) {
      pFilter->pens[i] = mask->pen[i];
      if (mask->pen[i] != ~uint32_t{0}) pFilter->bPens = true;
    }
    some = some || pFilter->bPens;
  }
  return some;
}

// ---------------------------------------------------------------------------
// Placement

void CRoViewCtrl::ResetArrange(CRoDtb* pDtb) {
  m_arrange.Init(m_pFig, pDtb, nullptr);
  if (m_pOcfArrange != nullptr) m_pOcfArrange->Init(m_pFig, pDtb, 0);
}

// ---------------------------------------------------------------------------
// Drawing pass

int CRoViewCtrl::DrawBegin(int number, HDC hDC, unsigned int mode) {
  _fpreset();
  if (hDC != nullptr && GetView(number) == nullptr) return 0;
  if (m_nDepth > 0) {
    if (number != m_nViewNo || mode != m_uDrawMode) return 0;
    ++m_nDepth;
    return 1;
  }
  m_uLock = LOCK_PASS | LOCK_MODE | LOCK_VIEW;
  m_nViewNo = number;
  m_uDrawMode = mode;
  m_pCurView = GetView(number);
  ResetArrange(nullptr);
  CRoFigInt* pInt = GetFigInt();
  CRoLineStyleCtrl* pLines = GetLineStyleCtrl();
  const double figScale = pInt != nullptr ? pInt->GetFigScale() : 1.0;
  auto begin = [&](CRoView* v, HDC dc) {
    if (IsDisplayLinePitch() && !(mode & MODE_PRINT) && pLines != nullptr && figScale != 0.0)
      pLines->UpdateGdi(v->GetGdi(), v->GetFactor() / figScale);
    v->DrawBegin(dc, mode);
  };
  if (m_pCurView != nullptr) {
    m_dwSegmap = CalSegmentMap(hDC, m_pCurView);
    begin(m_pCurView, hDC);
  } else {
    DWORD map = 0;
    int zero = GetCount() == 0 ? 1 : 0;
    for (int i = 0; i < GetCount(); ++i) {
      CRoView* v = GetAt(i);
      const DWORD m = CalSegmentMap(nullptr, v);
      if (m == 0) zero = 1;
      map |= m;
      begin(v, nullptr);
    }
    m_dwSegmap = zero ? 0 : map;
  }
  if (pInt != nullptr) {
    const int cp = CRoLocaleHelper::GetCP(pInt->GetLCID());
    m_nSaveCP = cp > 0 ? CRoLocaleHelper::SetCurrentCP(cp) : 0;
  }
  // Texts drawn in the pass share one mapping of the vector font file.
  if (m_pPassFont == nullptr) m_pPassFont = new CRoVFont;
  m_nDepth = 1;
  return 1;
}

int CRoViewCtrl::DrawEnd() {
  if (!(m_uLock & LOCK_PASS)) return 0;
  if (m_nDepth > 1) {
    --m_nDepth;
    return 1;
  }
  if (m_pCurView != nullptr) {
    m_pCurView->DrawEnd();
  } else {
    for (int i = 0; i < GetCount(); ++i) GetAt(i)->DrawEnd();
  }
  m_layerScale = DPoint{1.0, 1.0};
  m_pCurView = nullptr;
  m_nViewNo = -1;
  m_nLayer = -1;
  m_uDrawMode = 0;
  m_uLock = 0;
  m_dwSegmap = 0;
  m_nDepth = 0;
  ResetArrange(nullptr);
  if (m_nSaveCP > 0) CRoLocaleHelper::SetCurrentCP(m_nSaveCP);
  m_nSaveCP = 0;
  delete m_pPassFont;
  m_pPassFont = nullptr;
  return 1;
}

// ---------------------------------------------------------------------------
// Abort and type drawing

void CRoViewCtrl::SetDrawAbortFunc(RoDrawAbortFunc pFunc, long lParam) {
  m_pAbortFunc = pFunc;
  m_lAbortParam = lParam;
  m_nAbort = 0;
}

RoDrawAbortFunc CRoViewCtrl::GetDrawAbortFunc(long* pParam) const {
  if (pParam != nullptr) *pParam = m_lAbortParam;
  return m_pAbortFunc;
}

int CRoViewCtrl::IsDrawAbort() {
  if (m_nAbort != 0) return m_nAbort;
  if (m_pAbortFunc != nullptr) m_nAbort = m_pAbortFunc(this, m_lAbortParam);
  return m_nAbort;
}

void CRoViewCtrl::TypeDrawBegin(int mode, const int* colours) {
  m_nTypeDraw = mode;
  if (colours != nullptr)
    for (int i = 0; i < 16; ++i) m_aTypeDrawColor[i] = colours[i];
}

void CRoViewCtrl::TypeDrawEnd() {
  m_nTypeDraw = 0;
  for (int& c : m_aTypeDrawColor) c = 0;
}

int CRoViewCtrl::GetTypeDrawColor(int index) const {
  return index >= 0 && index < 16 ? m_aTypeDrawColor[index] : 0;
}

// ---------------------------------------------------------------------------
// Record tests

int CRoViewCtrl::RecordLayer(const DtbRecord* pRec) const {
  if (m_arrange.Cond & SMBCOND_ACTIVELAYER) return m_arrange.LayNo;
  return pRec->layer > 65534 ? m_arrange.LayNo : pRec->layer;
}

int CRoViewCtrl::IsLayerShown(int layer) const {
  if (layer >= 65535 || (m_uDrawMode & MODE_IGNORE_MASK)) return 1;
  if (m_nPassLayer >= 0) return layer == m_nPassLayer ? 1 : 0;
  CRoLayerCtrl* pLayers = GetLayerCtrl();
  return pLayers == nullptr || pLayers->IsVisible(layer) ? 1 : 0;
}

int CRoViewCtrl::IsLayerShown(int layer, const CRoLayer* entry) const {
  if (layer >= 65535 || (m_uDrawMode & MODE_IGNORE_MASK)) return 1;
  if (m_nPassLayer >= 0) return layer == m_nPassLayer ? 1 : 0;
  CRoLayerCtrl* pLayers = GetLayerCtrl();
  return pLayers == nullptr || pLayers->IsVisible(layer, entry) ? 1 : 0;
}

int CRoViewCtrl::TestDrawMask(const DtbRecord* pRec) const {
  if (m_uDrawMode & MODE_IGNORE_MASK) return 1;
  CRoFigInt* pInt = GetFigInt();
  return pInt == nullptr || pInt->GetElemMask()->Test(pRec) ? 1 : 0;
}

int CRoViewCtrl::InactiveLayerColor(const DtbRecord* pRec, int colour) const {
  CRoFigInt* pInt = GetFigInt();
  CRoLayerCtrl* pLayers = GetLayerCtrl();
  if (pInt == nullptr || pLayers == nullptr) return colour;
  const CRoFigInt& header = *pInt;
  const uint32_t opt = header.GetFigCtrlBlock().drawInfo.flags & (DRAWINFO_INACTIVE1 | DRAWINFO_INACTIVE2);
  if (opt == 0) return colour;
  const int layer = RecordLayer(pRec);
  if (!(colour == -1 || m_nTypeDraw == 1 || (m_nTypeDraw == 2 && layer < 65535))) return colour;
  if (pLayers->IsActive(layer)) return colour;
  const CRoLayer* p = pLayers->GetLayer(layer);
  if (p == nullptr) return colour;
  const int limit = (opt & DRAWINFO_INACTIVE2) ? 2 : 1;
  return p->GetCondition() <= limit ? (COLOR_SYSPEN | 10) : colour;
}

// ---------------------------------------------------------------------------
// The record gate

int CRoViewCtrl::Draw(const DtbRecord* pRec, int colour, double* tipSizes) {
  if (pRec == nullptr || (pRec->cellFlags & 0xC001) || (pRec->condition & DTB_COND_NODISP)) return 0;
  int layer = RecordLayer(pRec);
  // The record's layer entry, looked up once for its visibility and scale.
  CRoLayerCtrl* pLayers = GetLayerCtrl();
  const CRoLayer* entry = pLayers != nullptr && layer < 65535 ? pLayers->GetLayer(layer) : nullptr;
  if (!(m_uDrawMode & MODE_IGNORE_MASK)) {
    // Both must pass; the layer's visibility is the cheaper test.
    if (layer != 65535 && !IsLayerShown(layer, entry)) return 0;
    if (!TestDrawMask(pRec)) return 0;
  }
  if (m_dwSegmap != 0 && pRec->segment != 0 && (m_dwSegmap & pRec->segment) == 0 && !IsPathMode(1)) return 0;
  if ((m_arrange.Cond & SMBCOND_PAPERSIZE) || (pRec->condition & DTB_COND_NOLAYSCALE)) layer = -2;
  colour = InactiveLayerColor(pRec, colour);
  auto render = [&]() -> int {
    DrawSetModal(0xFFFFFFFF, -1, layer, -1, -1, -1);
    switch (pRec->etype) {
      case DTB_ETYPE_POINT: return Draw(&pRec->kind.point, colour, -1);
      case DTB_ETYPE_LINE: return Draw(&pRec->kind.line, colour, -1, -1, tipSizes);
      case DTB_ETYPE_ARC: return Draw(&pRec->kind.arc, colour, -1, -1, tipSizes);
      case DTB_ETYPE_CHAR: return Draw(&pRec->kind.chr, reinterpret_cast<const char*>(pRec->string.data), colour, -1);
      case DTB_ETYPE_ELLIPSE: return Draw(&pRec->kind.ellipse, colour, -1, -1, tipSizes);
      case DTB_ETYPE_POLYLINE: return Draw(&pRec->kind.poly, colour, -1, -1, tipSizes);
      default: return 0;
    }
  };
  // Layer -2 has no layer table entry: setting it gives the scale (1, 1).
  if (layer == -2) return render();
  const DPoint s = entry != nullptr ? entry->GetScale() : DPoint{1.0, 1.0};
  const double tol = roCalErrDistGet();
  if ((std::fabs(s.x - 1.0) <= tol && std::fabs(s.y - 1.0) <= tol) || s.x == 0.0 || s.y == 0.0) return render();
  const uint32_t cond = m_arrange.Cond;
  const DPoint pos = m_arrange.Pos, base = m_arrange.Base;
  m_arrange.Pos.x /= s.x;
  m_arrange.Pos.y /= s.y;
  m_arrange.Base.x /= s.x;
  m_arrange.Base.y /= s.y;
  const int r = render();
  m_arrange.Cond = cond;
  m_arrange.Pos = pos;
  m_arrange.Base = base;
  return r;
}

// ---------------------------------------------------------------------------
// Record visitors

namespace RoViewCtrlDraw_detail {

// Index of an element type among the type-draw colours.
int TypeIndex(int etype) {
  switch (etype) {
    case DTB_ETYPE_POINT: return 0;
    case DTB_ETYPE_LINE: return 1;
    case DTB_ETYPE_ARC: return 2;
    case DTB_ETYPE_ELLIPSE: return 3;
    case DTB_ETYPE_CHAR: return 4;
    case DTB_ETYPE_POLYLINE: return 5;
    default: return 15;
  }
}

// Index of a node kind among the type-draw colours.
int NodeIndex(const char* name) {
  if (name == nullptr) return 15;
  if (CRoDtbRecord::IsNodeTypeGrp(name)) return 1;
  if (CRoDtbRecord::IsNodeTypeDim(name)) return 2;
  if (CRoDtbRecord::IsNodeTypeSym(name)) return 3;
  if (CRoDtbRecord::IsNodeTypeHat(name)) return 4;
  if (CRoDtbRecord::IsNodeTypePic(name)) return 5;
  if (CRoDtbRecord::IsNodeTypeFig(name)) return 6;
  if (CRoDtbRecord::IsNodeTypeUni(name)) return 7;
  return 15;
}

// The layer that decides whether the visitors draw a record: the
// placement's when it forces it or has one, else the record's.
int VisitLayer(const ArrangeParam& placement, const DtbRecord* pRec) {
  if ((placement.Cond & SMBCOND_ACTIVELAYER) || placement.LayNo < 65535) return placement.LayNo;
  return pRec->layer;
}

// Reads the full record into the context's record object; null on failure.
CRoDtbRecord* ReadFull(CRoViewCtrl::DrawContext* ctx, CRoDtb* pDtb, DWORD dwAddress, const DtbRecord* pRec) {
  CRoDtbRecord* full = ctx->record;
  if (full == nullptr || pDtb == nullptr) return nullptr;
  if (pDtb->GetRecord(dwAddress, full->GetDtbRecordPtr()) < 0) return nullptr;
  (void)pRec;
  full->SetFig(ctx->ctrl->GetFig());
  full->SetDtb(pDtb);
  full->SetElemNo(dwAddress);
  return full;
}

// The abort test after a visited record.
int AbortTest(CRoViewCtrl::DrawContext* ctx) {
  return ctx->count >= 1 && ctx->count % 100 == 0 && ctx->ctrl->IsDrawAbort() ? -1 : 0;
}

}  // namespace RoViewCtrlDraw_detail

// Mask test of a record, through its procedure when it has one.
int CRoViewCtrl_MaskPass(const CRoViewCtrl* ctrl, const CRoElemMask* mask, const DtbRecord* pRec, CRoDtbRecord* full,
                         CRoEntityProc* proc) {
  if ((ctrl->DrawGetMode() & CRoViewCtrl::MODE_IGNORE_MASK) || mask == nullptr) return 1;
  if (proc != nullptr && full != nullptr) {
    int pass = 0;
    if (proc->MaskTest(full, *mask, &pass)) return pass;
  }
  return mask->Test(pRec);
}

int CRoViewCtrl::DrawChildElemFunc(DWORD, CRoDtb* pDtb, DWORD dwAddress, const DtbRecord* pRec, LONG_PTR lData) {
  using namespace RoViewCtrlDraw_detail;
  auto* ctx = reinterpret_cast<DrawContext*>(lData);
  CRoViewCtrl* self = ctx->ctrl;
  if ((pRec->cellFlags & DTB_CELL_DELETED) || (pRec->condition & DTB_COND_NODISP)) return 0;
  // Segment skip before anything is read (the gate repeats it for nodes' children).
  if (pRec->etype != DTB_ETYPE_NODE && self->m_dwSegmap != 0 && pRec->segment != 0 &&
      (self->m_dwSegmap & pRec->segment) == 0 && !self->IsPathMode(1))
    return 0;
  if (pRec->condition & DTB_COND_PROCEDURE) {
    const int layer = VisitLayer(self->m_arrange, pRec);
    if (layer < 65535 && !self->IsLayerShown(layer)) return 0;
    CRoDtbRecord* full = ReadFull(ctx, pDtb, dwAddress, pRec);
    if (full == nullptr) return 0;
    CRoEntityProc* proc = full->GetSiEntityProc(0);
    if (!CRoViewCtrl_MaskPass(self, ctx->mask, full->GetDtbRecordPtr(), full, proc)) return 0;
    if (proc != nullptr) {
      const int colour = self->InactiveLayerColor(pRec, ctx->colour);
      if (proc->DrawElem(full, self, colour)) return AbortTest(ctx);
    }
    pRec = full->GetDtbRecordPtr();
  }
  if (pRec->etype == DTB_ETYPE_NODE) {
    if (!CRoViewCtrl_MaskPass(self, ctx->mask, pRec, nullptr, nullptr)) return 0;
    const CRoArrangeParam saved = self->m_arrange;
    if (pRec->condition & 0x4000) {
      self->m_arrange.Cond |= SMBCOND_ACTIVELAYER;
      self->m_arrange.LayNo = pRec->layer;
    }
    const DtbRecord node = *pRec;
    const int r = pDtb->LoopPtrChildLink(0, 0xFFFF, &node, &CRoViewCtrl::DrawChildElemFunc, lData);
    self->m_arrange = saved;
    if (r < 0) return r;
    return 0;
  }
  if (self->Draw(pRec, ctx->colour, nullptr)) ++ctx->count;
  return AbortTest(ctx);
}

int CRoViewCtrl::DrawChildElemFunc2(DWORD, CRoDtb* pDtb, DWORD dwAddress, const DtbRecord* pRec, LONG_PTR lData) {
  using namespace RoViewCtrlDraw_detail;
  auto* ctx = reinterpret_cast<DrawContext*>(lData);
  CRoViewCtrl* self = ctx->ctrl;
  if ((pRec->cellFlags & DTB_CELL_DELETED) || (pRec->condition & DTB_COND_NODISP)) return 0;
  if (pRec->level == 0) self->ResetArrange(pDtb);
  const int layer = VisitLayer(self->m_arrange, pRec);
  if (layer < 65535 && !self->IsLayerShown(layer)) return 0;
  CRoDtbRecord* full = ReadFull(ctx, pDtb, dwAddress, pRec);
  if (full == nullptr) return 0;
  const DtbRecord* rec = full->GetDtbRecordPtr();
  CRoEntityProc* proc = (rec->condition & DTB_COND_PROCEDURE) ? full->GetSiEntityProc(0) : nullptr;
  if (!CRoViewCtrl_MaskPass(self, ctx->mask, rec, full, proc)) return 0;
  const int colour = self->GetTypeDrawColor(TypeIndex(rec->etype));
  if (rec->etype != DTB_ETYPE_NODE && colour < 0) return AbortTest(ctx);
  if (proc != nullptr && proc->DrawElem(full, self, colour)) return AbortTest(ctx);
  if (rec->etype == DTB_ETYPE_NODE) {
    const CRoArrangeParam saved = self->m_arrange;
    if (rec->condition & 0x4000) {
      self->m_arrange.Cond |= SMBCOND_ACTIVELAYER;
      self->m_arrange.LayNo = rec->layer;
    }
    const DWORD child = rec->kind.node.child;
    const int r = pDtb->LoopPtrNextLink(DTB_LOOP_FULL, 0xFFFF, child, &CRoViewCtrl::DrawChildElemFunc2, lData);
    self->m_arrange = saved;
    return r < 0 ? r : 0;
  }
  if (self->Draw(rec, colour, nullptr)) ++ctx->count;
  return AbortTest(ctx);
}

int CRoViewCtrl::DrawFunc(DWORD, CRoDtb* pDtb, DWORD dwAddress, const DtbRecord* pRec, LONG_PTR lData) {
  using namespace RoViewCtrlDraw_detail;
  auto* ctx = reinterpret_cast<DrawContext*>(lData);
  CRoViewCtrl* self = ctx->ctrl;
  if ((pRec->cellFlags & DTB_CELL_DELETED) || (pRec->condition & DTB_COND_NODISP)) return 0;
  if (pRec->level == 0) self->ResetArrange(pDtb);
  const int layer = VisitLayer(self->m_arrange, pRec);
  if (layer < 65535 && !self->IsLayerShown(layer)) return 0;
  CRoDtbRecord* full = ReadFull(ctx, pDtb, dwAddress, pRec);
  if (full == nullptr) return 0;
  const DtbRecord* rec = full->GetDtbRecordPtr();
  CRoEntityProc* proc = (rec->condition & DTB_COND_PROCEDURE) ? full->GetSiEntityProc(0) : nullptr;
  if (!CRoViewCtrl_MaskPass(self, ctx->mask, rec, full, proc)) return 0;
  if (rec->etype == DTB_ETYPE_NODE) {
    const int colour = self->GetTypeDrawColor(NodeIndex(rec->kind.node.name));
    if (colour < 0) return AbortTest(ctx);
    if (proc != nullptr && proc->DrawElem(full, self, colour)) return AbortTest(ctx);
    const DtbRecord node = *rec;
    self->DrawNodeRec(pDtb, &node, colour);
    return AbortTest(ctx);
  }
  const int colour = self->GetTypeDrawColor(0);
  if (colour < 0) return AbortTest(ctx);
  if (proc != nullptr && proc->DrawElem(full, self, colour)) return AbortTest(ctx);
  if (self->Draw(rec, colour, nullptr)) ++ctx->count;
  return AbortTest(ctx);
}

// ---------------------------------------------------------------------------
// Draw loops

int CRoViewCtrl::DrawStore(int dtbNo, int colour) {
  CRoDtbCtrl* pDtbCtrl = GetDtbCtrl();
  CRoDtb* pDtb = pDtbCtrl != nullptr ? pDtbCtrl->GetPtr(dtbNo) : nullptr;
  if (pDtb == nullptr) return 0;
  ResetArrange(pDtb);
  if (auto* pTemp = dynamic_cast<CRoDtbTemp*>(pDtb)) {
    pTemp->Draw();
    return 1;
  }
  if (colour < 0) {
    colour = ToFigColor(pDtb->GetColorNo());
    if (colour == -2) return 0;
  }
  CRoFigInt* pInt = GetFigInt();
  CRoDtbRecord record;
  DrawContext ctx{this, pInt != nullptr ? pInt->GetElemMask() : nullptr,
                  pDtbCtrl, colour, &record, pDtb, 0};
  const int order = pInt != nullptr ? pInt->GetDrawOrder() : 0;
  // Records off the views' segments are passed over unread (the gate makes
  // the same test for what it is handed).
  const DWORD segmap = IsPathMode(1) ? 0 : m_dwSegmap;
  // Zoomed in, only the records that can reach the view are visited (in
  // the same order).
  DRect box{};
  DtbLayerScales scales;
  const bool nearOnly = !IsPathMode(1) && DrawWalkBox(&box, &scales);
  // Records of hidden layers and masked pens are passed over unread.
  auto walk = [&]() {
    DtbWalkFilter filter;
    if (DrawWalkFilter(&filter))
      return pDtb->LoopPtrFiltered(DTB_LOOP_TOP, 0xFFFF, nearOnly ? &box : nullptr, scales, filter, segmap, nullptr,
                                   &CRoViewCtrl::DrawChildElemFunc, LONG_PTR(&ctx), 1);
    if (nearOnly)
      return pDtb->LoopPtrInBox(DTB_LOOP_TOP, 0xFFFF, box, scales, segmap, nullptr, &CRoViewCtrl::DrawChildElemFunc,
                                LONG_PTR(&ctx), 1);
    return pDtb->LoopPtrInSegments(DTB_LOOP_TOP, 0xFFFF, segmap, &CRoViewCtrl::DrawChildElemFunc, LONG_PTR(&ctx), 1);
  };
  CRoLayerCtrl* pLayers = GetLayerCtrl();
  if ((order == 1 || order == 2) && pLayers != nullptr) {
    pLayers->Modify(-1);
    const int savedLock = pLayers->GetVisibleLockLayer();
    const int n = pLayers->GetFilteringCount();
    for (int k = 0; k < n; ++k) {
      const CRoLayer* layer = pLayers->GetFilteringLayer(order == 1 ? k : n - 1 - k);
      if (layer == nullptr || !layer->IsUsed()) continue;
      pLayers->SetVisibleLockLayer(-1);
      const int visible = pLayers->IsVisible(layer->GetNo());
      pLayers->SetVisibleLockLayer(savedLock);
      if (!visible) continue;
      // One layer at a time is the pass's own: the layer table keeps its lock
      // while the walk runs (the walk may hand the drawing's data to others
      // at its abort tests).
      m_nPassLayer = layer->GetNo();
      const int r = walk();
      m_nPassLayer = -1;
      if (r < 0) break;
    }
  } else {
    walk();
  }
  return 1;
}

int CRoViewCtrl::Draw(int dtbNo, int address, int colour) {
  CRoDtbCtrl* pDtbCtrl = GetDtbCtrl();
  if (pDtbCtrl == nullptr) return 0;
  if (address < 0 && m_pOcfArrange != nullptr) m_pOcfArrange->Init(nullptr, nullptr, 1);
  if (dtbNo < 0) {
    CRoFigInt* pInt = GetFigInt();
    CRoDtbRecord record;
    DrawContext ctx{this, pInt != nullptr ? pInt->GetElemMask() : nullptr,
                    pDtbCtrl, -1, &record, nullptr, 0};
    for (int no = pDtbCtrl->GetNextDispOrderDtbNo(-1); no >= 0; no = pDtbCtrl->GetNextDispOrderDtbNo(no)) {
      CRoDtb* pDtb = pDtbCtrl->GetPtr(no);
      if (pDtb == nullptr) continue;
      if (m_nTypeDraw == 1 || m_nTypeDraw == 2) {
        if (ToFigColor(pDtb->GetColorNo()) == -2 || dynamic_cast<CRoDtbTemp*>(pDtb) != nullptr) continue;
        ctx.dtb = pDtb;
        const int r = pDtb->LoopPtr(DTB_LOOP_TOP | DTB_LOOP_FULL, 0xFFFF,
                                    m_nTypeDraw == 1 ? &CRoViewCtrl::DrawChildElemFunc2 : &CRoViewCtrl::DrawFunc,
                                    LONG_PTR(&ctx), 1);
        if (r < 0) break;
        continue;
      }
      // A store that ignores the display mask lifts it for itself only; a
      // pass that ignores it keeps doing so.
      const int ignore = (pDtb->GetCondition() & 0x20000) && !(m_uDrawMode & MODE_IGNORE_MASK) ? 1 : 0;
      if (ignore) m_uDrawMode |= MODE_IGNORE_MASK;
      Draw(no, -1, colour);
      if (ignore) m_uDrawMode &= ~MODE_IGNORE_MASK;
      if (IsDrawAbort()) break;
    }
    return 1;
  }
  if (address > 0) {
    CRoDtbRecord record;
    if (pDtbCtrl->Read(dtbNo, DWORD(address), &record) < 0) return 0;
    colour = InactiveLayerColor(record.GetDtbRecordPtr(), colour);
    Draw(&record, colour);
    return 1;
  }
  return DrawStore(dtbNo, colour);
}

int CRoViewCtrl::Draw(CRoDtbRecord* pRecord, int colour) {
  if (pRecord == nullptr || pRecord->GetDtbRecordPtr() == nullptr) return 0;
  CRoDtb* pDtb = pRecord->GetDtb();
  if (pDtb != nullptr) {
    if (!pDtb->IsDisplay()) return 0;
    if (colour < 0) {
      colour = ToFigColor(pDtb->GetColorNo());
      if (colour == -2) return 0;
    }
    if (pDtb->IsHilite() && colour >= 0) colour |= COLOR_HILITE;
  }
  const DtbRecord* rec = pRecord->GetDtbRecordPtr();
  if ((rec->cellFlags & DTB_CELL_DELETED) || (rec->condition & DTB_COND_NODISP)) return 0;
  CRoIgnoreDrawMask guard(pDtb != nullptr && (pDtb->GetCondition() & 0x20000) ? this : nullptr, 1);
  // With the placed-part transforms switched off, the caller's stack of
  // placed parts stays as it is and only the placement is reset.
  if (m_arrange.Cond & 0x80000000u) {
    m_arrange.Init(m_pFig, pDtb, nullptr);
    m_arrange.Cond |= 0x80000000u;
  } else {
    ResetArrange(pDtb);
  }
  if (rec->condition & DTB_COND_PROCEDURE) {
    const int layer = RecordLayer(rec);
    if (layer < 65535 && !IsLayerShown(layer)) return 0;
    CRoEntityProc* proc = pRecord->GetSiEntityProc(0);
    CRoFigInt* pInt = GetFigInt();
    const CRoElemMask* mask = pInt != nullptr ? pInt->GetElemMask() : nullptr;
    if (!CRoViewCtrl_MaskPass(this, mask, rec, pRecord, proc)) return 0;
    const int c = InactiveLayerColor(rec, colour);
    if (proc != nullptr && proc->DrawElem(pRecord, this, c)) return 1;
  }
  if (rec->etype != DTB_ETYPE_NODE) return Draw(rec, colour, nullptr);
  if (pDtb == nullptr) return 0;
  return DrawChildElem(pRecord, colour);
}

int CRoViewCtrl::Draw(int dtbNo, const int* addresses, int count, int colour) {
  CRoDtbCtrl* pDtbCtrl = GetDtbCtrl();
  if (pDtbCtrl == nullptr || addresses == nullptr) return 0;
  CRoDtb* pDtb = pDtbCtrl->GetPtr(dtbNo);
  if (pDtb == nullptr) return 0;
  if (colour < 0) {
    colour = ToFigColor(pDtb->GetColorNo());
    if (colour == -2) return 0;
  }
  for (int i = 0; count < 0 || i < count; ++i) {
    if (count < 0 && addresses[i] <= 0) break;
    CRoDtbRecord record;
    record.SetFig(m_pFig);
    record.SetDtb(pDtb);
    if (addresses[i] <= 0 || pDtb->GetRecord(DWORD(addresses[i]), record.GetDtbRecordPtr()) < 0) break;
    record.SetElemNo(DWORD(addresses[i]));
    Draw(&record, colour);
  }
  return 1;
}

int CRoViewCtrl::DrawChildElem(CRoDtbRecord* pRecord, int colour) {
  if (pRecord == nullptr || pRecord->GetDtbRecordPtr() == nullptr) return 0;
  const DtbRecord* rec = pRecord->GetDtbRecordPtr();
  CRoDtb* pDtb = pRecord->GetDtb();
  if (rec->etype != DTB_ETYPE_NODE || pDtb == nullptr) return 0;
  CRoFigInt* pInt = GetFigInt();
  CRoDtbRecord work;
  DrawContext ctx{this, pInt != nullptr ? pInt->GetElemMask() : nullptr,
                  GetDtbCtrl(), colour, &work, pDtb, 0};
  const int r = pDtb->LoopPtrNextLink(
      DTB_LOOP_FULL, 0xFFFF, rec->kind.node.child,
      m_nTypeDraw == 1 ? &CRoViewCtrl::DrawChildElemFunc2 : &CRoViewCtrl::DrawChildElemFunc, LONG_PTR(&ctx));
  return r == 0 ? 1 : 0;
}

int CRoViewCtrl::DrawNodeRec(CRoDtb* pDtb, const DtbRecord* pRec, int colour) {
  if (m_pFig == nullptr || pDtb == nullptr || pRec == nullptr) return 0;
  if ((pRec->cellFlags & 0xC001) || (pRec->condition & DTB_COND_NODISP)) return 0;
  CRoFigInt* pInt = GetFigInt();
  const CRoElemMask* mask = pInt != nullptr ? pInt->GetElemMask() : nullptr;
  if (!CRoViewCtrl_MaskPass(this, mask, pRec, nullptr, nullptr)) return 0;
  const CRoArrangeParam saved = m_arrange;
  if (pRec->condition & 0x4000) {
    m_arrange.Cond |= SMBCOND_ACTIVELAYER;
    m_arrange.LayNo = pRec->layer;
  }
  CRoDtbRecord work;
  DrawContext ctx{this, mask, GetDtbCtrl(), colour, &work, pDtb, 0};
  const int r = pDtb->LoopPtrNextLink(DTB_LOOP_FULL | DTB_LOOP_NODE, 0xFFFF, pRec->kind.node.child,
                                      &CRoViewCtrl::DrawChildElemFunc, LONG_PTR(&ctx));
  m_arrange = saved;
  return r == 0 ? 1 : 0;
}
