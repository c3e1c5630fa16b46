// The view controller's drawing state: locks, colour and width conversion,
// the process-wide display settings and the path operations on the views
// being drawn.
#include <cmath>
#include <cstring>

#include "base/roCalBase.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "view/RoGdi.h"
#include "view/RoPolygon.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

int CRoViewCtrl::m_iElementMarkerSize = 8;
uint16_t CRoViewCtrl::m_OrgStyle = 7;
int CRoViewCtrl::m_bDisplayPenWidth[3] = {0, 0, 0};
int CRoViewCtrl::m_bDispBkReverse = 1;
COLORREF CRoViewCtrl::m_clrPaper = 0x00FFFFFF;
int CRoViewCtrl::m_bDisplayLinePitch = 0;
int CRoViewCtrl::m_iPrintWidthScale = 1;
DspPenWidth CRoViewCtrl::m_DspPenWidthTbl[16] = {
    {1, 1, 0.2}, {2, 1, 0.4}, {3, 1, 0.8}, {4, 0, 1.0}, {5, 1, 1.0}, {6, 0, 0.0},  {7, 0, 0.0},  {8, 0, 0.0},
    {9, 0, 0.0}, {10, 0, 0.0}, {11, 0, 0.0}, {12, 0, 0.0}, {13, 0, 0.0}, {14, 0, 0.0}, {15, 0, 0.0}, {16, 0, 0.0},
};

int CRoViewCtrl::SetDspPenWidthTbl(const DspPenWidth* table) {
  if (table == nullptr) return 0;
  std::memcpy(m_DspPenWidthTbl, table, sizeof(m_DspPenWidthTbl));
  return 1;
}

// ---------------------------------------------------------------------------
// Drawing targets

int CRoViewCtrl::IsTarget(const CRoView* pView) const {
  return pView != nullptr && (m_nViewNo < 0 || pView->GetNo() == m_nViewNo) ? 1 : 0;
}

void CRoViewCtrl::BeginTarget(CRoView* pView) const { pView->DrawBegin(nullptr, m_uDrawMode); }

void CRoViewCtrl::EndTarget(CRoView* pView) const { pView->DrawEnd(); }

// ---------------------------------------------------------------------------
// Drawing state

int CRoViewCtrl::DrawSetModal(unsigned int mode, int view, int layer, int colour, int style, int width) {
  int set = 0;
  if (!(m_uLock & LOCK_MODE) && mode != 0xFFFFFFFF && mode != m_uDrawMode) {
    m_uDrawMode = mode;
    set = 1;
  }
  if (!(m_uLock & LOCK_VIEW)) {
    if (view != -1 && view != -2 && view != m_nViewNo) {
      m_nViewNo = view;
      m_dwSegmap = 0;
      set = 1;
    }
    if (m_dwSegmap == 0) {
      if (const CRoView* v = GetView(m_nViewNo)) {
        m_dwSegmap = CalSegmentMap(nullptr, v);
      } else {
        DWORD map = 0;
        for (int i = 0; i < GetCount(); ++i) {
          const DWORD m = CalSegmentMap(nullptr, GetAt(i));
          if (m == 0) {
            map = 0;
            break;
          }
          map |= m;
        }
        m_dwSegmap = map;
      }
    }
  }
  if (!(m_uLock & LOCK_LAYER) && layer != -1 && layer != m_nLayer) {
    if (CRoLayerCtrl* pLayers = GetLayerCtrl()) {
      m_nLayer = layer;
      m_layerScale = DPoint{1.0, 1.0};
      if (pLayers->GetLayer(layer) != nullptr) {
        const DPoint s = pLayers->GetScale(layer);
        m_layerScale = DPoint{s.x > 0 ? s.x : 1.0, s.y > 0 ? s.y : 1.0};
      }
      set = 1;
    }
  }
  if (!(m_uLock & LOCK_STYLE) && style != -1) {
    m_nStyle = style & 0xFF;
    set = 1;
  }
  const int hilite = colour >= 0 && (colour & COLOR_HILITE) ? 2 : 0;
  if (!(m_uLock & LOCK_COLOR) && colour != -1) {
    m_nColor = ToFigColor(colour);
    set = 1;
  }
  if (colour != -1 && !(m_uLock & LOCK_HILITE)) m_nHilite = hilite;
  if ((m_uLock & LOCK_WIDTH) || width == -1) return set;
  m_nWidth = m_nHilite + (width > 0 ? width : 1);
  return 1;
}

int CRoViewCtrl::DrawSetColor(int colour, int reverse) {
  if (reverse) colour = ToReverseColor(ToFigColor(colour));
  return DrawSetModal(0xFFFFFFFF, -1, -1, colour, -1, -1);
}

int CRoViewCtrl::DrawSetWidth(int width, int withHighlight) {
  if ((m_uLock & LOCK_WIDTH) || width == -1) return 0;
  m_nWidth = (width > 0 ? width : 1) + (withHighlight ? m_nHilite : 0);
  return 1;
}

int CRoViewCtrl::DrawSetWidth(double width, int byPenTable, int display, int withHighlight) {
  const int printing = (m_uDrawMode & MODE_PRINT) ? 1 : 0;
  if (display && (printing || !IsDisplayPenWidth() || !IsDetailPenWidth())) {
    int w = -1;
    if (byPenTable && !printing && IsDisplayPenWidth() && IsPenWidthInDots()) w = GetDspPenWidth(width, nullptr);
    if (w <= 0) w = TranslateDisplay(width);
    if ((m_uLock & LOCK_WIDTH) || w == -1) return 0;
    m_nWidth = (w > 0 ? w : 1) + (withHighlight ? m_nHilite : 0);
    return 1;
  }
  if ((m_uLock & LOCK_WIDTH) || width < 0) return 0;
  if (byPenTable) {
    CRoFigInt* pInt = GetFigInt();
    const double scale = pInt != nullptr ? pInt->GetFigScale() : 1.0;
    if (scale != 0.0) width /= scale;
  }
  m_nWidth = -1;
  const int extra = withHighlight ? m_nHilite : 0;
  return ForTargets(0, [&](CRoView* v) {
    CRoGdi* gdi = v->GetGdi();
    if (gdi == nullptr) return 0;
    const int px = std::max(int(width * v->GetFactor() + 0.5), 1) + extra;
    return gdi->SetModal(m_nColor, m_nStyle, px);
  });
}

int CRoViewCtrl::DrawGetModal(unsigned int* mode, int* view, int* layer, int* colour, int* style, int* width) const {
  if (mode != nullptr) *mode = m_uDrawMode;
  if (view != nullptr) *view = DrawGetView();
  if (layer != nullptr) *layer = m_nLayer;
  if (colour != nullptr) *colour = m_nColor;
  if (style != nullptr) *style = m_nStyle;
  if (width != nullptr) *width = m_nWidth;
  return 1;
}

int CRoViewCtrl::DrawGetView() const { return m_pCurView != nullptr ? m_pCurView->GetNo() : m_nViewNo; }

unsigned int CRoViewCtrl::DrawSetLock(int on, unsigned int bits) {
  const unsigned int prev = m_uLock;
  if (on)
    m_uLock |= bits;
  else
    m_uLock &= ~bits;
  return prev;
}

unsigned int CRoViewCtrl::DrawSetLock(unsigned int word) {
  const unsigned int prev = m_uLock;
  m_uLock = word;
  return prev;
}

// ---------------------------------------------------------------------------
// Colours and widths

int CRoViewCtrl::ToFigColor(int colour) const {
  if (colour < 0) return colour;
  int value = colour;
  if (colour & COLOR_SYSPEN) {
    CRoFigInt* pInt = GetFigInt();
    if (pInt == nullptr) return -1;
    value = pInt->GetSystemColor(COLOR_SYSPEN | (colour & 0xFFFF));
    if (value < 0) return value;
  }
  value &= 0xFFFF;
  if (colour & COLOR_XOR) value |= 0x8000;
  return value;
}

namespace {
// The background against which reverse colours are chosen.
COLORREF RoViewCtrlState_Background(const CRoFigInt* pInt, unsigned int mode) {
  if (mode & CRoViewCtrl::MODE_PRINT) return CRoViewCtrl::GetPaperColor();
  const int n = pInt->GetSystemColor(CRoViewCtrl::COLOR_SYSPEN | 0);
  return pInt->GetColorPalette(n >= 0 ? n : 0) & 0x00FFFFFF;
}
}  // namespace

int CRoViewCtrl::ToRecColor(uint8_t pen, uint16_t colourNo) const {
  CRoFigInt* pInt = GetFigInt();
  int n = int(colourNo) - 1;
  if (colourNo == 0) n = pInt != nullptr ? pInt->GetPenColor(pen) : -1;
  if (n < 0) return n;
  // Only palette numbers are compared; fill colours (up to 4094) and
  // numbers with flags pass unchanged.
  if (IsDispBkReverse() && pInt != nullptr && n <= 255 &&
      (pInt->GetColorPalette(n) & 0x00FFFFFF) == RoViewCtrlState_Background(pInt, m_uDrawMode))
    n |= 0x4000;
  return n;
}

int CRoViewCtrl::ToReverseColor(int colour) const {
  if (colour < 0 || !IsDispBkReverse()) return colour;
  CRoFigInt* pInt = GetFigInt();
  if (pInt == nullptr || colour > 255) return colour;
  if ((pInt->GetColorPalette(colour) & 0x00FFFFFF) == RoViewCtrlState_Background(pInt, m_uDrawMode))
    return colour | 0x4000;
  return colour;
}

int CRoViewCtrl::TranslateDisplay(double width) const {
  const int printing = (m_uDrawMode & MODE_PRINT) ? 1 : 0;
  if (!printing && !IsDisplayPenWidth()) return 1;
  CRoFigInt* pInt = GetFigInt();
  const double factor = pInt != nullptr ? pInt->GetDisplayFactor() : 1.0;
  const int w = int(factor * width + 0.5);
  if (printing && GetPrintWidthScale() > 1) return std::max(w, 1) * GetPrintWidthScale();
  return w;
}

int CRoViewCtrl::GetDspPenWidth(double width, const DspPenWidth* table) {
  if (table == nullptr) table = m_DspPenWidthTbl;
  const double tol = roCalErrDistGet();
  int last = -1;
  for (int i = 0; i < 16; ++i) {
    const DspPenWidth& e = table[i];
    if (!e.inUse || e.dot == 0) continue;
    if (std::fabs(e.width) <= tol || std::fabs(e.width - width) <= tol || e.width > width) return e.dot;
    last = e.dot;
  }
  return last;
}

int CRoViewCtrl::IsValidDspPenWidthTbl(const DspPenWidth* table, unsigned long* error) {
  auto fail = [&](unsigned long e) {
    if (error != nullptr) *error = e;
    return 0;
  };
  if (table == nullptr) return fail(1);
  int lo = -1, hi = -1;
  for (int i = 0; i < 16; ++i)
    if (table[i].inUse) {
      if (lo < 0) lo = i;
      hi = i;
    }
  if (lo < 0 || lo == hi) return fail(2);
  const double tol = roCalErrDistGet();
  double prev = 0.0;
  for (int i = lo; i <= hi; ++i) {
    if (!table[i].inUse) continue;
    if (table[i].width - prev < tol) return fail(3);
    prev = table[i].width;
  }
  if (error != nullptr) *error = 0;
  return 1;
}

// ---------------------------------------------------------------------------
// Path operations

int CRoViewCtrl::BeginPath(int kind) {
  return ForTargets(0, [&](CRoView* v) { return v->GetGdi() != nullptr ? v->GetGdi()->BeginPath(kind) : 0; });
}

int CRoViewCtrl::EndPath(int kind) {
  return ForTargets(0, [&](CRoView* v) { return v->EndPath(kind); });
}

int CRoViewCtrl::SavePath() {
  int any = 0;
  ForTargets(0, [&](CRoView* v) {
    any = 1;
    return v->SavePath();
  });
  return any;
}

int CRoViewCtrl::RestorePath() {
  int any = m_pCurView != nullptr ? 1 : 0;
  ForTargets(0, [&](CRoView* v) {
    if (v->RestorePath()) any = 1;
    return 0;
  });
  return any;
}

int CRoViewCtrl::AbortPath(int kind) {
  int any = 0;
  ForTargets(0, [&](CRoView* v) {
    any = 1;
    return v->AbortPath(kind);
  });
  return any;
}

int CRoViewCtrl::IsValidPath(int kind) const {
  return ForTargets(0, [&](CRoView* v) { return v->IsValidPath(kind); });
}

int CRoViewCtrl::IsPathMode(int kind) const {
  return ForTargets(0, [&](CRoView* v) { return v->IsPathMode(kind); });
}

int CRoViewCtrl::SelectClipPath(int on, int fillMode, int combine) {
  if (m_pCurView != nullptr) return m_pCurView->SelectClipPath(on, fillMode, combine);
  int result = 0;
  for (int i = 0; i < GetCount(); ++i) {
    CRoView* v = GetAt(i);
    if (!IsTarget(v)) continue;
    if (on) {
      BeginTarget(v);
      const int r = v->SelectClipPath(on, fillMode, combine);
      if (!r) EndTarget(v);
      result |= r;
    } else {
      result |= v->SelectClipPath(on, fillMode, combine);
      EndTarget(v);
    }
  }
  return result;
}

int CRoViewCtrl::FillPath(int colour, int hatch, int fillMode, int alpha) {
  DrawSetModal(0xFFFFFFFF, -1, -1, colour, -1, -1);
  return ForTargets(1, [&](CRoView* v) {
    CRoGdi* gdi = v->GetGdi();
    if (gdi == nullptr) return 0;
    gdi->SetModal(m_nColor, -1, -1);
    return gdi->FillPath(m_nColor, hatch, -1, fillMode, alpha);
  });
}

int CRoViewCtrl::FillPath(HBRUSH brush, int fillMode, int alpha) {
  return ForTargets(1, [&](CRoView* v) {
    CRoGdi* gdi = v->GetGdi();
    if (gdi == nullptr) return 0;
    gdi->SetModal(m_nColor, -1, -1);
    return gdi->FillPath(brush, -1, fillMode, alpha);
  });
}

int CRoViewCtrl::StrokePath(int colour, int width) {
  DrawSetModal(0xFFFFFFFF, -1, -1, colour, -1, width);
  return ForTargets(1, [&](CRoView* v) {
    return v->GetGdi() != nullptr ? v->GetGdi()->StrokePath(m_nColor, m_nWidth, -1) : 0;
  });
}

int CRoViewCtrl::StrokeAndFillPath(int colour, int width, int fillColour, int hatch) {
  DrawSetModal(0xFFFFFFFF, -1, -1, colour, -1, width);
  return ForTargets(1, [&](CRoView* v) {
    return v->GetGdi() != nullptr ? v->GetGdi()->StrokeAndFillPath(m_nColor, m_nWidth, fillColour, hatch, -1) : 0;
  });
}

int CRoViewCtrl::StrokeAndFillPath(int colour, int width, HBRUSH brush) {
  DrawSetModal(0xFFFFFFFF, -1, -1, colour, -1, width);
  return ForTargets(1, [&](CRoView* v) {
    return v->GetGdi() != nullptr ? v->GetGdi()->StrokeAndFillPath(m_nColor, m_nWidth, brush, -1) : 0;
  });
}

int CRoViewCtrl::InvalidatePath(int kind) {
  return ForTargets(0, [&](CRoView* v) { return v->InvalidatePath(kind); });
}

int CRoViewCtrl::SetPolyPattern(int on) {
  int any = 0;
  ForTargets(0, [&](CRoView* v) {
    any = 1;
    return v->SetPolyPattern(on);
  });
  return any;
}

int CRoViewCtrl::IsPolyPattern() const {
  return ForTargets(0, [&](CRoView* v) { return v->IsPolyPattern(); });
}

int CRoViewCtrl::DrawFlush() {
  return ForTargets(0, [&](CRoView* v) { return v->GetGdi() != nullptr ? v->GetGdi()->Flush() : 0; });
}

// ---------------------------------------------------------------------------
// Ignoring the display mask

int CRoViewCtrl::SetIgnoreDrawMask(int on) {
  const int prev = (m_uDrawMode & MODE_IGNORE_MASK) ? 1 : 0;
  if (on)
    m_uDrawMode |= MODE_IGNORE_MASK;
  else
    m_uDrawMode &= ~MODE_IGNORE_MASK;
  return prev;
}

CRoIgnoreDrawMask::CRoIgnoreDrawMask(CRoViewCtrl* pCtrl, int on) : m_pCtrl(pCtrl) {
  if (m_pCtrl != nullptr) m_nPrev = m_pCtrl->SetIgnoreDrawMask(on);
}

CRoIgnoreDrawMask::~CRoIgnoreDrawMask() {
  if (m_pCtrl != nullptr) m_pCtrl->SetIgnoreDrawMask(m_nPrev);
}
