#include "view/RoGdi.h"
#include "gdi/winpdf.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi/gdidrawstate.h"
#include "view/RoPolygon.h"

IMPLEMENT_DYNCREATE(CRoGdi, CObject)

int CRoGdi::m_iDivLen = 0;
int CRoGdi::m_bWinNT = 0;
int CRoGdi::m_bNoEndDot = 0;
int CRoGdi::m_bMinimizePsetDraw = 0;
int CRoGdi::m_bSolidEndRound = 0;
int CRoGdi::m_nEnhPitchFactor = 1;
int CRoGdi::m_nEnhWidthFactor = 1;

namespace RoGdi_detail {

struct BuiltIn {
  DWORD word;
  int penStyle;
};
constexpr BuiltIn kBuiltIn[7] = {
    {0xFFFFFFFFu, PS_SOLID}, {0x00FF00FFu, PS_DASH},       {0x0F0F0F0Fu, PS_DOT},
    {0xFF33FFFFu, PS_DASHDOT}, {0xF333FFFFu, PS_DASHDOTDOT}, {0x3333FFFFu, PS_DASHDOTDOT},
    {0x01010101u, PS_DOT},
};

CRoGdi::_DGSTYLE MakeStyle(DWORD word, int pixelPerBit, int penStyle) {
  CRoGdi::_DGSTYLE s;
  std::memset(&s, 0, sizeof(s));
  s.nBitCount = 32;
  s.dwPattern[0] = word;
  s.nPixelPerBit = pixelPerBit;
  s.nPenStyle = penStyle;
  s.bSolid = word == 0xFFFFFFFFu ? 1 : 0;
  return s;
}

const CRoGdi::_DGSTYLE& BuiltInStyle(int index) {
  static const CRoGdi::_DGSTYLE styles[7] = {
      MakeStyle(kBuiltIn[0].word, 1, kBuiltIn[0].penStyle), MakeStyle(kBuiltIn[1].word, 1, kBuiltIn[1].penStyle),
      MakeStyle(kBuiltIn[2].word, 1, kBuiltIn[2].penStyle), MakeStyle(kBuiltIn[3].word, 1, kBuiltIn[3].penStyle),
      MakeStyle(kBuiltIn[4].word, 1, kBuiltIn[4].penStyle), MakeStyle(kBuiltIn[5].word, 1, kBuiltIn[5].penStyle),
      MakeStyle(kBuiltIn[6].word, 1, kBuiltIn[6].penStyle),
  };
  return styles[index >= 0 && index < 7 ? index : 0];
}

constexpr COLORREF kDefaultPalette[16] = {
    0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    0x202020, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
};

}  // namespace RoGdi_detail

void CRoGdi::ProbeScreen() {
  m_bWinNT = 1;
  m_iDivLen = 8;
  // The screen is the windows' surfaces: one of two pixels tells whether a
  // one-pixel line paints its end point there.
  HWND wnd = brask::CreateWindowSurface(2, 1);
  if (!wnd) return;
  HDC dc = ::GetDC(wnd);
  HPEN pen = dc ? CreatePen(PS_SOLID, 1, RGB(0, 0, 0)) : nullptr;
  if (pen) {
    SetPixel(dc, 0, 0, RGB(255, 255, 255));
    SetPixel(dc, 1, 0, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 1, 0);
    m_bNoEndDot = GetPixel(dc, 1, 0) == 0 ? 1 : 0;
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  if (dc) ::ReleaseDC(wnd, dc);
  brask::DestroyWindowSurface(wnd);
}

CRoGdi::CRoGdi() {
  if (m_iDivLen < 1) ProbeScreen();
  m_pPath = new CRoPolygon;
  m_aBatchPt.resize(1024);
  m_aBatchType.resize(1024);
  m_nBkColor = 0;
  m_nPitchFactor = 1;
  m_nWidthFactor = 1;
  Init();
}

COLORREF CRoGdi::GetDefaultColor(int number) {
  return number >= 0 && number < 16 ? RoGdi_detail::kDefaultPalette[number] : 0;
}

void CRoGdi::Init() {
  for (int i = 0; i < 256; ++i) m_aPalette[i] = GetDefaultColor(i);
  for (int i = 0; i < 256; ++i) {
    if (i < 7) {
      m_aStyle[i] = RoGdi_detail::BuiltInStyle(i);
    } else {
      m_aStyle[i] = RoGdi_detail::MakeStyle(0xFFFFFFFFu, 1, 0);
      m_aStyle[i].bSolid = 0;
    }
  }
}

void CRoGdi::CopyFrom(const CRoGdi& o) {
  std::memcpy(m_aPalette, o.m_aPalette, sizeof(m_aPalette));
  std::memcpy(m_aStyle, o.m_aStyle, sizeof(m_aStyle));
  m_bThick = o.m_bThick;
  m_nStyle = o.m_nStyle;
  m_nColor = o.m_nColor;
  m_nWidth = o.m_nWidth;
  m_nPatPos = o.m_nPatPos;
  m_ptLastEnd = o.m_ptLastEnd;
  m_ptLastB = o.m_ptLastB;
  m_ptLastC = o.m_ptLastC;
  m_ptChainA = o.m_ptChainA;
  m_ptChainStart = o.m_ptChainStart;
  m_ptChainD = o.m_ptChainD;
  m_bPolyPattern = o.m_bPolyPattern;
  m_nBatch = o.m_nBatch;
  m_aBatchPt = o.m_aBatchPt;
  m_aBatchType = o.m_aBatchType;
  *m_pPath = *o.m_pPath;
  m_nBkColor = o.m_nBkColor;
  // The copy is not begun.
  m_hDC = nullptr;
  m_held.Reset();
  m_nDepth = 0;
  m_nDevFlags = 0;
  m_bCurves = 0;
  m_nTechnology = 0;
  m_nObjType = 0;
  m_bSelected = 0;
  m_nPitchFactor = 1;
  m_nWidthFactor = 1;
}

CRoGdi::CRoGdi(const CRoGdi& other) : CObject() {
  if (m_iDivLen < 1) ProbeScreen();
  m_pPath = new CRoPolygon;
  CopyFrom(other);
}

CRoGdi& CRoGdi::operator=(const CRoGdi& other) {
  if (this == &other) return *this;
  ClearStockPen();
  ClearStockBrush();
  CopyFrom(other);
  return *this;
}

CRoGdi::~CRoGdi() {
  ClearStockPen();
  ClearStockBrush();
  for (CRoPolygon* p : m_aSavedPath) delete p;
  delete m_pPath;
}

int CRoGdi::Begin(HDC hdc, unsigned int flags) {
  if (m_nDepth > 0) {
    if (hdc && hdc != m_hDC) return 0;
    ++m_nDepth;
    return 1;
  }
  if (!hdc) return 0;
  m_hDC = hdc;
  m_held = brask::HeldDC(hdc);
  m_nBatch = 0;
  m_nDevFlags = (flags & 1) ? 4 : 0;
  m_nTechnology = GetDeviceCaps(hdc, TECHNOLOGY);
  m_bCurves = brask::DrawsCurves(hdc) ? 1 : 0;
  m_nObjType = GetObjectType(hdc);
  if (m_nTechnology == DT_RASDISPLAY &&
      (m_nObjType == OBJ_DC || m_nObjType == OBJ_MEMDC || m_nObjType == OBJ_ENHMETADC)) {
    m_nDevFlags |= 8;
    if (m_bNoEndDot) m_nDevFlags |= 2;
    if (m_bWinNT) m_nDevFlags |= 1;
  } else {
    m_nDevFlags |= 2;
  }
  if (m_nObjType == OBJ_ENHMETADC) {
    m_nPitchFactor = std::max(1, m_nEnhPitchFactor);
    m_nWidthFactor = std::max(1, m_nEnhWidthFactor);
  } else {
    m_nPitchFactor = 1;
    m_nWidthFactor = 1;
  }
  m_nDepth = 1;
  return 1;
}

int CRoGdi::End() {
  if (m_nDepth > 1) {
    --m_nDepth;
    return 1;
  }
  Flush();
  if (m_bSelected) Select(0, 0);
  ClearStockPen();
  ClearStockBrush();
  m_hDC = nullptr;
  m_held.Reset();
  m_nDevFlags = 0;
  m_bCurves = 0;
  m_nDepth = 0;
  m_nPitchFactor = 1;
  m_nWidthFactor = 1;
  return 1;
}

DWORD CRoGdi::SetColor(int number, DWORD rgb) {
  if (number < 0 || number > 255) return 0;
  DWORD old = m_aPalette[number];
  m_aPalette[number] = rgb;
  return old;
}

int CRoGdi::GetColor(int number, DWORD* rgb) const {
  if (number < 0 || number > 255 || !rgb) return 0;
  *rgb = m_aPalette[number];
  return 1;
}

DWORD CRoGdi::GetColor(int number) const {
  if (number < 0) number = m_nColor & 0xFF;
  if (number > 255) return 0;
  return m_aPalette[number];
}

int CRoGdi::SetBkColor(int number) {
  if (number < 0 || number > 255) return 0;
  m_nBkColor = number;
  return 1;
}

int CRoGdi::GetBkColor(DWORD* rgb) const {
  if (!rgb || m_nBkColor < 0 || m_nBkColor > 255) return 0;
  *rgb = m_aPalette[m_nBkColor];
  return 1;
}

DWORD CRoGdi::GetBkColor() const { return m_nBkColor >= 0 && m_nBkColor <= 255 ? m_aPalette[m_nBkColor] : 0; }

int CRoGdi::SetStyle(int slot, const _DGSTYLE* style) {
  if (!style || slot < 0 || slot > 255) return 0;
  _DGSTYLE& s = m_aStyle[slot];
  s = *style;
  s.nPixelPerBit = std::clamp(s.nPixelPerBit, 1, 32);
  if (s.nPenStyle < 0) s.nPenStyle = 0;
  if (s.nBitCount < 1 || s.nBitCount > 2048) s.nBitCount = 2048;
  if (!s.dwPattern[0] && !s.dwPattern[1] && !s.dwPattern[2] && !s.dwPattern[3]) {
    s.nBitCount = 32;
    s.dwPattern[0] = 0xFFFFFFFFu;
  }
  int solid = 1;
  for (int i = 0; i < s.nBitCount && solid; ++i) solid = IsBit(s.dwPattern, i);
  s.bSolid = solid;
  return 1;
}

int CRoGdi::SetStyle(int slot, unsigned int pattern, int pixelPerBit, int penStyle) {
  _DGSTYLE s = RoGdi_detail::MakeStyle(pattern, pixelPerBit, penStyle);
  return SetStyle(slot, &s);
}

int CRoGdi::GetStyle(int slot, _DGSTYLE* style) const {
  if (!style || slot < 0 || slot > 255) return 0;
  *style = m_aStyle[slot];
  return 1;
}

CRoGdi::_DGSTYLE* CRoGdi::GetStyle(int slot) { return slot >= 0 && slot <= 255 ? &m_aStyle[slot] : nullptr; }

DWORD CRoGdi::ReverseColor(DWORD rgb) { return ~rgb & 0xFFFFFFu; }

const CRoGdi::_DGSTYLE* CRoGdi::BuiltInStyle(int index) { return &RoGdi_detail::BuiltInStyle(index); }

int CRoGdi::SetModal(int colour, int style, int width) {
  const int c = colour < 0 ? m_nColor : colour;
  const int s = style < 0 ? m_nStyle : style;
  const int w = width == 0 ? 1 : width < 0 ? m_nWidth : std::min(width, 512);
  if (c == m_nColor && s == m_nStyle && w == m_nWidth) return 1;
  // A batch holds the points of one mode only.
  Flush();
  m_nColor = c;
  m_nStyle = s;
  m_nWidth = w;
  const int solid = GetModalStyle()->bSolid;
  if (m_bSolidEndRound && m_nObjType != OBJ_METADC && solid && w > 3)
    m_bThick = 0;
  else
    m_bThick = !(m_nDevFlags & 4) && ((solid && w > 3) || (!solid && w > 1)) ? 1 : 0;
  return 1;
}

void CRoGdi::GetModal(int* colour, int* style, int* width) const {
  if (colour) *colour = m_nColor;
  if (style) *style = m_nStyle;
  if (width) *width = m_nWidth;
}

int CRoGdi::Select(int on, int plain) {
  if (!m_hDC) return 0;
  if (!on) {
    if (!m_bSelected) return 1;
    brask::SelectDrawState(m_hDC, m_hOldPen, m_hOldBrush, m_nOldBkMode, m_nOldRop, nullptr, nullptr, nullptr,
                           nullptr);
    m_bSelected = 0;
    return 1;
  }
  const COLORREF rgb = ModalRgb();
  HPEN pen = plain ? CreateStockPen(PS_SOLID, 1, rgb) : ModalPen();
  HBRUSH brush = CreateStockBrush(rgb, -1);
  HGDIOBJ oldPen = nullptr, oldBrush = nullptr;
  int oldBk = 0, oldRop = 0;
  brask::SelectDrawState(m_hDC, pen, brush, TRANSPARENT, ModalRop(), &oldPen, &oldBrush, &oldBk, &oldRop);
  if (!m_bSelected) {
    m_hOldPen = oldPen;
    m_hOldBrush = oldBrush;
    m_nOldBkMode = oldBk;
    m_nOldRop = oldRop;
  }
  m_bSelected = 1;
  return 1;
}

HPEN CRoGdi::ModalPen() {
  const COLORREF rgb = ModalRgb();
  const _DGSTYLE* style = GetModalStyle();
  if (m_bSolidEndRound && m_nObjType != OBJ_METADC && style->bSolid && m_nWidth > 3)
    return CreateStockPen(PS_GEOMETRIC, m_nWidth, rgb);
  if (m_nDevFlags & 4) return CreateStockPen(DWORD(style->nPenStyle), m_nWidth, rgb);
  return CreateStockPen(PS_SOLID, m_bThick ? 1 : m_nWidth, rgb);
}

HPEN CRoGdi::CreateStockPen(DWORD penStyle, int width, DWORD rgb) {
  for (PenEntry& e : m_aPen) {
    if (e.busy && e.style == penStyle && e.width == width && e.rgb == rgb) {
      ++e.use;
      return e.hPen;
    }
  }
  PenEntry* slot = nullptr;
  for (PenEntry& e : m_aPen)
    if (!e.busy) {
      slot = &e;
      break;
    }
  if (!slot) {
    slot = &m_aPen[0];
    for (PenEntry& e : m_aPen)
      if (e.use < slot->use) slot = &e;
    if (slot->hPen) DeleteObject(slot->hPen);
  }
  const int w = (width == 1 && m_bThick) ? 1 : width * m_nWidthFactor;
  HPEN pen;
  if (penStyle & PS_GEOMETRIC) {
    LOGBRUSH lb{BS_SOLID, rgb, 0};
    pen = ExtCreatePen(penStyle, DWORD(std::max(w, 1)), &lb, 0, nullptr);
  } else {
    pen = CreatePen(int(penStyle), w, rgb);
  }
  *slot = PenEntry{pen, penStyle, width, rgb, 1, true};
  return pen;
}

HBRUSH CRoGdi::CreateStockBrush(DWORD rgb, int hatch) {
  for (BrushEntry& e : m_aBrush) {
    if (e.busy && e.rgb == rgb && e.hatch == hatch) {
      ++e.use;
      return e.hBrush;
    }
  }
  BrushEntry* slot = nullptr;
  for (BrushEntry& e : m_aBrush)
    if (!e.busy) {
      slot = &e;
      break;
    }
  if (!slot) {
    slot = &m_aBrush[0];
    for (BrushEntry& e : m_aBrush)
      if (e.use < slot->use) slot = &e;
    if (slot->hBrush) DeleteObject(slot->hBrush);
  }
  HBRUSH brush = hatch >= 0 && hatch <= 5 ? CreateHatchBrush(hatch, rgb) : CreateSolidBrush(rgb);
  *slot = BrushEntry{brush, rgb, hatch, 1, true};
  return brush;
}

void CRoGdi::ClearStockPen() {
  // A cached object still selected is put back out first.
  if (m_bSelected && m_hDC) Select(0, 0);
  for (PenEntry& e : m_aPen) {
    if (e.hPen) DeleteObject(e.hPen);
    e = PenEntry{};
  }
}

void CRoGdi::ClearStockBrush() {
  if (m_bSelected && m_hDC) Select(0, 0);
  for (BrushEntry& e : m_aBrush) {
    if (e.hBrush) DeleteObject(e.hBrush);
    e = BrushEntry{};
  }
}

int CRoGdi::SetPolyPattern(int on) {
  m_bPolyPattern = on ? 1 : 0;
  m_nPatPos = 0;
  return 1;
}

// Fills.
int CRoGdi::Polygon(const POINT* points, int count, int colour) {
  SetModal(colour, -1, -1);
  if (m_nPathDepth > 0) return points && m_pPath->Add(points, count) >= 0 ? 1 : 0;
  if (!m_hDC || !points || count < 2) return 0;
  Flush();
  HBRUSH brush = CreateStockBrush(ModalRgb(), -1);
  HGDIOBJ oldPen = SelectObject(m_hDC, GetStockObject(NULL_PEN));
  HGDIOBJ oldBrush = SelectObject(m_hDC, brush);
  int oldBk = SetBkMode(m_hDC, TRANSPARENT);
  int oldRop = SetROP2(m_hDC, ModalRop());
  int oldFill = SetPolyFillMode(m_hDC, WINDING);
  ::Polygon(m_hDC, points, count);
  SetPolyFillMode(m_hDC, oldFill);
  SetROP2(m_hDC, oldRop);
  SetBkMode(m_hDC, oldBk);
  SelectObject(m_hDC, oldBrush);
  SelectObject(m_hDC, oldPen);
  return 1;
}

int CRoGdi::FillRect(int x1, int y1, int x2, int y2, int colour) {
  if (!m_hDC) return 0;
  SetModal(colour, -1, -1);
  Flush();
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  HBRUSH brush = CreateStockBrush(ModalRgb(), -1);
  HGDIOBJ oldBrush = SelectObject(m_hDC, brush);
  // Both corners are inside: device rectangles of views are inclusive.
  const long long w = (long long)x2 - x1 + 1, h = (long long)y2 - y1 + 1;
  PatBlt(m_hDC, x1, y1, int(std::min<long long>(w, 0x7FFFFFFF)), int(std::min<long long>(h, 0x7FFFFFFF)),
         (m_nColor & 0x8000) ? PATINVERT : PATCOPY);
  SelectObject(m_hDC, oldBrush);
  return 1;
}

// Paths.
int CRoGdi::BeginPath(int kind) {
  Flush();
  if (kind) {
    ++m_nPathDepth;
    m_pPath->Add(nullptr, 0);
    return 1;
  }
  if (m_nGdiPathDepth == 0) {
    if (!m_hDC) return 0;
    BOOL ok = ::BeginPath(m_hDC);
    if (!ok) return ok;
  }
  ++m_nGdiPathDepth;
  return 1;
}

int CRoGdi::EndPath(int kind) {
  int& depth = kind ? m_nPathDepth : m_nGdiPathDepth;
  if (depth > 0) --depth;
  if (depth > 0) return -1;
  Flush();
  if (kind) return m_pPath->Add(nullptr, 0);
  return m_hDC ? ::EndPath(m_hDC) : 0;
}

int CRoGdi::AbortPath(int kind) {
  if (kind)
    m_pPath->Remove();
  else if (m_hDC)
    ::AbortPath(m_hDC);
  return 1;
}

int CRoGdi::SavePath() {
  m_aSavedPath.push_back(m_pPath);
  m_pPath = new CRoPolygon;
  return 1;
}

int CRoGdi::RestorePath() {
  if (!m_aSavedPath.empty()) {
    delete m_pPath;
    m_pPath = m_aSavedPath.back();
    m_aSavedPath.pop_back();
  }
  return 1;
}

int CRoGdi::IsValidPath(int kind) const {
  if (kind) return m_pPath->IsValid();
  if (!m_hDC) return 0;
  HRGN rgn = PathToRegion(m_hDC);
  if (!rgn) return 0;
  DeleteObject(rgn);
  return 1;
}

int CRoGdi::IsPathMode(int kind) const { return (kind ? m_nPathDepth : m_nGdiPathDepth) > 0 ? 1 : 0; }

int CRoGdi::SelectClipPath(int on, int fillMode, int combineMode) {
  return m_pPath->SelectClip(m_hDC, on, fillMode, combineMode);
}

int CRoGdi::FillPath(int colour, int hatch, int ring, int fillMode, int alpha) {
  if (!m_pPath->IsValid()) return 0;
  SetModal(colour, -1, -1);
  return FillPath(CreateStockBrush(ModalRgb(), hatch), ring, fillMode, alpha);
}

int CRoGdi::FillPath(HBRUSH brush, int ring, int fillMode, int alpha) {
  if (!m_pPath->IsValid() || !m_hDC) return 0;
  Flush();
  HGDIOBJ oldPen = SelectObject(m_hDC, GetStockObject(NULL_PEN));
  HGDIOBJ oldBrush = SelectObject(m_hDC, brush);
  int oldBk = SetBkMode(m_hDC, TRANSPARENT);
  int oldRop = SetROP2(m_hDC, ModalRop());
  int r = m_pPath->DrawFill(m_hDC, ring, fillMode, alpha);
  SetROP2(m_hDC, oldRop);
  SetBkMode(m_hDC, oldBk);
  SelectObject(m_hDC, oldBrush);
  SelectObject(m_hDC, oldPen);
  return r;
}

int CRoGdi::StrokePath(int colour, int width, int ring) {
  if (!m_pPath->IsValid() || !m_hDC) return 0;
  SetModal(colour, -1, width);
  Flush();
  const DWORD style = (m_bSolidEndRound && m_nObjType != OBJ_METADC) ? 0x10000u : 0x11200u;
  HPEN pen = CreateStockPen(style, m_nWidth, ModalRgb());
  HGDIOBJ oldPen = SelectObject(m_hDC, pen);
  int oldRop = SetROP2(m_hDC, ModalRop());
  int r = m_pPath->DrawFrame(m_hDC, ring);
  SetROP2(m_hDC, oldRop);
  SelectObject(m_hDC, oldPen);
  return r;
}

int CRoGdi::StrokeAndFillPath(int colour, int width, int fillColour, int hatch, int ring) {
  if (!m_pPath->IsValid()) return 0;
  SetModal(colour, -1, width);
  const int fc = fillColour < 0 ? m_nColor : fillColour;
  COLORREF rgb = m_aPalette[fc & 0xFF];
  if (fc & 0x4000) rgb = ReverseColor(rgb);
  return StrokeAndFillPath(-1, -1, CreateStockBrush(rgb, hatch), ring);
}

int CRoGdi::StrokeAndFillPath(int colour, int width, HBRUSH brush, int ring) {
  if (!m_pPath->IsValid() || !m_hDC) return 0;
  SetModal(colour, -1, width);
  Flush();
  const DWORD style = (m_bSolidEndRound && m_nObjType != OBJ_METADC) ? 0x10000u : 0x11200u;
  HPEN pen = CreateStockPen(style, m_nWidth, ModalRgb());
  int oldBk = SetBkMode(m_hDC, TRANSPARENT);
  int oldRop = SetROP2(m_hDC, ModalRop());
  HGDIOBJ oldPen, oldBrush;
  int r;
  if (m_nColor & 0x8000) {
    oldPen = SelectObject(m_hDC, pen);
    oldBrush = SelectObject(m_hDC, brush);
    r = m_pPath->DrawFill(m_hDC, ring, ALTERNATE, 0);
  } else {
    oldPen = SelectObject(m_hDC, GetStockObject(NULL_PEN));
    oldBrush = SelectObject(m_hDC, brush);
    r = m_pPath->DrawFill(m_hDC, ring, ALTERNATE, 0);
    SelectObject(m_hDC, pen);
    if (r) r = m_pPath->DrawFrame(m_hDC, ring);
  }
  SelectObject(m_hDC, oldBrush);
  SelectObject(m_hDC, oldPen);
  SetROP2(m_hDC, oldRop);
  SetBkMode(m_hDC, oldBk);
  return r;
}

int CRoGdi::SetMinimizePsetDraw(int on) {
  int old = m_bMinimizePsetDraw;
  m_bMinimizePsetDraw = on;
  return old;
}
int CRoGdi::SetSolidEndRound(int on) {
  int old = m_bSolidEndRound;
  m_bSolidEndRound = on;
  return old;
}
int CRoGdi::SetEnhMetaFilePitchFactor(int factor) {
  int old = m_nEnhPitchFactor;
  m_nEnhPitchFactor = factor;
  return old;
}
int CRoGdi::SetEnhMetaFileWidthFactor(int factor) {
  int old = m_nEnhWidthFactor;
  m_nEnhWidthFactor = factor;
  return old;
}
