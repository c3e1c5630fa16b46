#include "printer/RoPrinterConfig.h"

#include <algorithm>
#include <cmath>

#include "base/roCalBase.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "database/ElemMask.h"
#include "figure/RoLineStyle.h"
#include "printer/RoPrinterInfo.h"
#include "ui/uiframe.h"
#include "ui/uimetrics.h"
#include "view/RoGdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace {

HDC AttribDC(CDC* dc) { return dc ? dc->GetSafeHdc() : nullptr; }

}  // namespace

CRoPrinterConfig::CRoPrinterConfig(CRoFig* fig, int viewNo, CDC* dc, const CRoPrinterInfo* info, const DRect* area) {
  if (!fig || viewNo < 0 || !fig->GetViewCtrl() || !fig->GetViewCtrl()->GetView(viewNo)) return;
  m_fig = fig;
  m_view = viewNo;
  m_dc = dc;
  if (HDC h = AttribDC(dc)) m_level = SaveDC(h);
  CRoFigInt* fi = fig->GetFigInt();
  CRoViewCtrl* vc = fig->GetViewCtrl();
  fi->GetColorInfo(&m_colors);
  fi->GetDrawInfo(&m_drawInfo);
  vc->GetArea(viewNo, &m_rect, &m_area, nullptr, 0);
  m_textLimit = CRoView::GetTextDrawLimit();
  m_spaceRect = CRoView::IsSpaceDrawRect();
  m_displayFactor = fi->GetDisplayFactor();
  m_markerSize = CRoViewCtrl::GetElementMarkerSize();
  m_bkReverse = CRoViewCtrl::IsDispBkReverse();
  m_paperColor = CRoViewCtrl::GetPaperColor();
  m_syncView = CRoView::IsEnableSyncView(0);
  CRoView::EnableSyncView(0, 0);
  if (dc && info) SetUp(*info, area);
}

void roHideAuxLineStyles(const CRoFig* pFig, ElemMask* pWords) {
  const CRoLineStyleCtrl* styles = pFig != nullptr ? pFig->GetLineStyleCtrl() : nullptr;
  if (styles == nullptr || pWords == nullptr) return;
  for (int i = 0; i < styles->GetCount(); ++i) {
    const CRoLineStyle* s = styles->GetAt(i);
    if (s != nullptr && s->GetBaseNo() == 6 && s->GetStyleNo() < 256)
      pWords->lineStyle[s->GetStyleNo() / 32] &= ~(1u << (s->GetStyleNo() % 32));
  }
}

void CRoPrinterConfig::SetUp(const CRoPrinterInfo& info, const DRect* area) {
  HDC hdc = AttribDC(m_dc);
  CRoFigInt* fi = m_fig->GetFigInt();
  CRoViewCtrl* vc = m_fig->GetViewCtrl();
  const uint32_t opt = info.uDrawOption;
  // 1. Every text prints however small.
  CRoView::SetTextDrawLimit(0);
  CRoView::SetSpaceDrawRect(0);
  // 2. Markers keep their size relative to the page.
  const int screen = std::max(GetSystemMetrics(0 /*SM_CXSCREEN*/), GetSystemMetrics(1 /*SM_CYSCREEN*/));
  const int printer = std::max(GetDeviceCaps(hdc, HORZRES), GetDeviceCaps(hdc, VERTRES));
  if (screen > 0) CRoViewCtrl::SetElementMarkerSize(int(m_markerSize * double(printer) / screen + 0.5));
  // 3. Paper colour.
  COLORREF paper = m_paperColor;
  if (opt & CRoPrinterInfo::kFigPaperColor) {
    const uint16_t index = m_colors.systemPen[0].color;
    if (index < 256) paper = m_colors.palette[index];
    CRoViewCtrl::SetPaperColor(paper);
  }
  // 4. Monochrome: every colour but the paper colour prints black.
  if (!(opt & CRoPrinterInfo::kColor)) {
    ColorInfo mono = m_colors;
    for (COLORREF& c : mono.palette)
      if ((c & 0xFFFFFF) != (paper & 0xFFFFFF)) c = 0;
    fi->SetColorInfo(&mono);
  }
  // 5.
  CRoViewCtrl::SetDispBkReverse((opt & CRoPrinterInfo::kBkReverse) ? 1 : 0);
  // 6. Frame, origin mark, grid and points as the options say.
  DrawInfo draw = m_drawInfo;
  draw.flags &= ~uint32_t(DRAWINFO_FRAME | DRAWINFO_ORIGIN | DRAWINFO_GRID | DRAWINFO_BACK);
  if (opt & CRoPrinterInfo::kFrame) draw.flags |= DRAWINFO_FRAME;
  if (opt & CRoPrinterInfo::kOrigin) draw.flags |= DRAWINFO_ORIGIN;
  if (opt & CRoPrinterInfo::kGrid) draw.flags |= DRAWINFO_GRID;
  if (!(opt & CRoPrinterInfo::kPoints)) draw.mask[0] &= uint8_t(~1u);
  if (!(opt & CRoPrinterInfo::kAuxLines)) roHideAuxLineStyles(m_fig, reinterpret_cast<ElemMask*>(draw.mask));
  fi->SetDrawInfo(&draw);
  // 7.
  if ((opt & CRoPrinterInfo::kPrintLayers) && m_fig->GetLayerCtrl()) m_fig->GetLayerCtrl()->SetPrinting(1);
  // 8. The printable rectangle in printer pixels.
  const int horz = GetDeviceCaps(hdc, HORZRES), vert = GetDeviceCaps(hdc, VERTRES);
  const int dpiX = std::max(1, GetDeviceCaps(hdc, LOGPIXELSX)), dpiY = std::max(1, GetDeviceCaps(hdc, LOGPIXELSY));
  const int offX = GetDeviceCaps(hdc, PHYSICALOFFSETX), offY = GetDeviceCaps(hdc, PHYSICALOFFSETY);
  const int physW = GetDeviceCaps(hdc, PHYSICALWIDTH), physH = GetDeviceCaps(hdc, PHYSICALHEIGHT);
  RECT rc{0, 0, horz, vert};
  auto inset = [](double mm, int dpi, int unprintable) { return int(mm * dpi / 25.4) - unprintable; };
  if (int d = inset(info.dMargin[0], dpiX, offX); d > 0) rc.left += d;
  if (int d = inset(info.dMargin[1], dpiY, offY); d > 0) rc.top += d;
  if (int d = inset(info.dMargin[2], dpiX, physW - offX - horz); d > 0) rc.right -= d;
  if (int d = inset(info.dMargin[3], dpiY, physH - offY - vert); d > 0) rc.bottom -= d;
  // 9. Its size in whole millimetres.
  const double W = std::max(1.0, std::floor(double(rc.right - rc.left) / dpiX * 25.4 + 0.5));
  const double H = std::max(1.0, std::floor(double(rc.bottom - rc.top) / dpiY * 25.4 + 0.5));
  // 10. The area to print R and the clip area C.
  DRect R = m_area, C{};
  bool hasC = false;
  DRect extent;
  fi->GetArea(&extent);
  switch (info.iScaleMode) {
    case CRoPrinterInfo::ScaleVisibleArea:
      C = R;
      hasC = true;
      break;
    case CRoPrinterInfo::ScaleFitPaper:
      R = area ? *area : extent;
      if (!(opt & CRoPrinterInfo::kNoMargin)) {
        const double d = std::max(roCalErrDistGet(), 0.001 * std::max(R.maxX - R.minX, R.maxY - R.minY));
        R = {R.minX - d, R.minY - d, R.maxX + d, R.maxY + d};
      }
      if (area) {
        C = R;
        hasC = true;
      }
      break;
    case CRoPrinterInfo::ScaleGiven:
    case CRoPrinterInfo::ScaleFigPaper:
      R = area ? *area : extent;
      if (area) {
        C = *area;
        hasC = true;
      }
      break;
    default:
      if (area) {
        C = *area;
        hasC = true;
      }
      break;
  }
  // 11. Scale modes 1 to 3: the printable paper at the print scale about R's centre.
  if (info.iScaleMode >= 1 && info.iScaleMode <= 3) {
    double L = 1.0;
    if (info.iScaleMode == CRoPrinterInfo::ScaleFitPaper)
      L = info.GetCalcScale(m_fig, hasC ? &C : nullptr, 1);
    else if (info.iScaleMode == CRoPrinterInfo::ScaleGiven)
      L = info.dScale[0] > 0.00001 && info.dScale[0] < 100000 ? info.dScale[0] : 1.0;
    const double s = fi->GetFigScale() * fi->GetUnit() * L;
    if (s > 0 && std::isfinite(s)) {
      if (info.iScaleMode != CRoPrinterInfo::ScaleGiven && !area && (info.dOffset[0] != 0 || info.dOffset[1] != 0)) {
        R.minX += info.dOffset[0] / s;
        R.maxX += info.dOffset[0] / s;
        R.minY += info.dOffset[1] / s;
        R.maxY += info.dOffset[1] / s;
      }
      const double cx = (R.minX + R.maxX) / 2, cy = (R.minY + R.maxY) / 2;
      const double hw = W / s / 2, hh = H / s / 2;
      R = {cx - hw, cy - hh, cx + hw, cy + hh};
    }
  }
  // 12.
  vc->SetArea(m_view, &rc, &R, nullptr, 0);
  // 13. Pixels per millimetre.
  const double k = std::max(double(rc.right - rc.left) / W, double(rc.bottom - rc.top) / H);
  // 14.
  const double M = info.GetCalcScale(m_fig, hasC ? &C : nullptr, info.iScaleMode);
  // 15. Line pitches, then pen widths, follow the print scale when asked.
  CRoView* view = vc->GetView(m_view);
  fi->SetDisplayFactor((opt & CRoPrinterInfo::kScaleLinePitch) ? k * M : k);
  if (view && view->GetGdi()) fi->UpdateGdi(view->GetGdi(), nullptr, 0xFFFFFFFF);
  fi->SetDisplayFactor((opt & CRoPrinterInfo::kScalePenWidth) ? k * M : k);
  // 16.
  CRoViewCtrl::SetPrintWidthScale((opt & CRoPrinterInfo::kWidthFactor) ? info.nPrintWidthScale : 1);
  // 17. Clip to the printed area.
  if (hasC && !(opt & CRoPrinterInfo::kNoClip)) {
    int x0, y0, x1, y1;
    vc->Translate(m_view, C.minX, C.minY, &x0, &y1);
    vc->Translate(m_view, C.maxX, C.maxY, &x1, &y0);
    rc.left = std::max<int32_t>(rc.left, x0);
    rc.right = std::min<int32_t>(rc.right, x1);
    rc.top = std::max<int32_t>(rc.top, y0);
    rc.bottom = std::min<int32_t>(rc.bottom, y1);
  }
  m_print = rc;
  // 18.
  POINT pts[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
  DPtoLP(hdc, pts, 2);
  IntersectClipRect(hdc, pts[0].x - 1, pts[0].y - 1, pts[1].x + 2, pts[1].y + 2);
}

CRoPrinterConfig::~CRoPrinterConfig() {
  if (!m_fig) return;
  if (HDC h = AttribDC(m_dc)) RestoreDC(h, m_level);
  CRoFigInt* fi = m_fig->GetFigInt();
  CRoViewCtrl* vc = m_fig->GetViewCtrl();
  fi->SetColorInfo(&m_colors);
  fi->SetDrawInfo(&m_drawInfo);
  vc->SetArea(m_view, &m_rect, &m_area, nullptr, 0);
  CRoView::SetTextDrawLimit(m_textLimit);
  CRoView::SetSpaceDrawRect(m_spaceRect);
  fi->SetDisplayFactor(m_displayFactor);
  CRoViewCtrl::SetElementMarkerSize(m_markerSize);
  CRoViewCtrl::SetDispBkReverse(m_bkReverse);
  CRoViewCtrl::SetPaperColor(m_paperColor);
  CRoViewCtrl::SetPrintWidthScale(1);
  if (CRoView* view = vc->GetView(m_view))
    if (view->GetGdi()) fi->UpdateGdi(view->GetGdi(), nullptr, 0xFFFFFFFF);
  if (m_fig->GetLayerCtrl()) m_fig->GetLayerCtrl()->SetPrinting(0);
  CRoView::EnableSyncView(m_syncView, 0);
}
