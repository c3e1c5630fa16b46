#include "view/RoView.h"
#include "view/RoVFont.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/roCalBase.h"
#include "view/RoGdi.h"
#include "view/RoImageStretch.h"
#include "view/RoPolygon.h"

IMPLEMENT_DYNCREATE(CRoView, CObject)

int CRoView::m_iTextDrawLimit = 4;
int CRoView::m_iFiexedTipSize = 16;
int CRoView::m_bSpaceDrawRect = 0;
int CRoView::m_bSyncEnable = 1;
CRoView* CRoView::m_pSyncBreak = nullptr;

namespace RoView_detail {

constexpr DRect kEmptyRect{1.7e308, 1.7e308, -1.7e308, -1.7e308};

// trunc(v) + offset, saturated into the int range; NaN gives the offset.
inline int PixelOf(double v, long offset) {
  long long t = 0;
  if (v >= 4.0e18)
    t = LLONG_MAX / 4;
  else if (v <= -4.0e18)
    t = -(LLONG_MAX / 4);
  else if (v == v)
    t = (long long)v;
  return int(std::clamp<long long>(t + offset, INT_MIN, INT_MAX));
}

DRect Normalized(const DRect& r) {
  return DRect{std::min(r.minX, r.maxX), std::min(r.minY, r.maxY), std::max(r.minX, r.maxX),
               std::max(r.minY, r.maxY)};
}

bool AreaAcceptable(const DRect& r, double minWidth) {
  const double w = r.maxX - r.minX;
  return r.minX >= -1e14 && r.minY >= -1e14 && r.maxX <= 1e14 && r.maxY <= 1e14 && w >= minWidth && w <= 1e12;
}

}  // namespace RoView_detail

CRoView::CRoView() {
  Init();
  m_pGdi = new CRoGdi;
  m_pVFont = new CRoVFont;
  m_pImageStretch = new CRoImageStretch;
}

CRoView::CRoView(const CRoView& other) : CRoView() { *this = other; }

void CRoView::Init() {
  m_nNo = -1;
  m_uDrawFlags = 0;
  m_hDC = nullptr;
  m_hMemDC = nullptr;
  m_bReleaseDC = 0;
  m_nDrawDepth = 0;
  m_rcClient = RECT{0, 0, 0, 0};
  m_drRequest = m_drArea = m_drFull = DRect{0, 0, 0, 0};
  m_dFactor = 0.0;
  m_dScaleX = m_dScaleY = 1.0;
  m_aInitArea.clear();
  m_nInitAreaCount = 0;
  m_nInitAreaCur = -1;
  m_pSyncView = nullptr;
  m_drSpot = RoView_detail::kEmptyRect;
}

CRoView& CRoView::operator=(const CRoView& other) {
  if (this == &other) return *this;
  RemoveSyncView(0);
  *m_pGdi = *other.m_pGdi;
  *m_pVFont = *other.m_pVFont;
  m_hDC = nullptr;
  m_hMemDC = nullptr;
  m_bReleaseDC = 0;
  m_nDrawDepth = 0;
  m_uDrawFlags = 0;
  m_hWnd = other.m_hWnd;
  m_rcClient = other.m_rcClient;
  m_drRequest = other.m_drRequest;
  m_drArea = other.m_drArea;
  m_drFull = other.m_drFull;
  m_dFactor = other.m_dFactor;
  m_dScaleX = other.m_dScaleX;
  m_dScaleY = other.m_dScaleY;
  m_aInitArea = other.m_aInitArea;
  m_nInitAreaCount = other.m_nInitAreaCount;
  m_nInitAreaCur = other.m_nInitAreaCur;
  m_drSpot = other.m_drSpot;
  // Each view owns its own off-screen image: a copy starts without one.
  ResetImage();
  return *this;
}

CRoView::~CRoView() {
  RemoveSyncView(1);
  if (m_nDrawDepth > 0) {
    m_nDrawDepth = 1;
    DrawEnd();
  }
  ResetImage();
  delete m_pImageStretch;
  delete m_pGdi;
  delete m_pVFont;
  m_hWnd = nullptr;
}

// Areas.

int CRoView::SetArea(const RECT* rect, const DRect* area, const DRect* full, int addInit) {
  using namespace RoView_detail;
  SyncArea(area);
  const double minWidth = std::max(10.0 * roCalErrDistGet(), 0.0001);
  RECT rc = m_rcClient;
  DRect vis = m_drArea;
  DRect fullArea = m_drFull;
  DRect request = m_drRequest;
  DRect spot = m_drSpot;
  if (rect) {
    rc = RECT{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
              std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
    if (rc.right - rc.left <= 0 || rc.bottom - rc.top <= 0) return 0;
    const RECT& old = m_rcClient;
    if (vis.maxX - vis.minX > minWidth && m_dFactor > 0 && old.right > old.left && old.bottom > old.top) {
      const double kx = m_dScaleX * m_dFactor, ky = m_dScaleY * m_dFactor;
      vis.minX += (rc.left - old.left) / kx;
      vis.maxX += (rc.right - old.right) / kx;
      vis.maxY -= (rc.top - old.top) / ky;
      vis.minY -= (rc.bottom - old.bottom) / ky;
    }
  }
  if (area) {
    const DRect a = Normalized(*area);
    if (!AreaAcceptable(a, minWidth)) return 0;
    request = a;
    vis = a;
  }
  if (full) {
    const DRect f = Normalized(*full);
    if (!AreaAcceptable(f, minWidth)) return 0;
    fullArea = f;
    spot = kEmptyRect;
  }
  if (fullArea.maxX - fullArea.minX <= minWidth) fullArea = vis;
  if (vis.maxX - vis.minX <= 0.0001) vis = fullArea;

  m_rcClient = rc;
  m_drRequest = request;
  m_drFull = fullArea;
  m_drSpot = spot;
  if (full && addInit) {
    AddInitArea(&fullArea);
    m_nInitAreaCur = m_nInitAreaCount - 1;
  }
  // Aspect fit.
  double W = (rc.right - rc.left) / m_dScaleX, H = (rc.bottom - rc.top) / m_dScaleY;
  if (!(W > 0)) W = 1;
  if (!(H > 0)) H = 1;
  if (vis.maxX - vis.minX > 0 && !(vis.maxY - vis.minY > 0)) {
    // A flat area (one horizontal line) is fitted as one unit tall around
    // its line, so that the factor matches the visible height.
    const double cy = (vis.minY + vis.maxY) / 2;
    vis.minY = cy - 0.5;
    vis.maxY = cy + 0.5;
  }
  const double realW = vis.maxX - vis.minX, realH = vis.maxY - vis.minY;
  const double bw = realW > 0 ? realW : 1, bh = realH > 0 ? realH : 1;
  if (bw / W <= bh / H) {
    const double cx = (vis.minX + vis.maxX) / 2, half = realH * W / H / 2;
    vis.minX = cx - half;
    vis.maxX = cx + half;
    m_dFactor = H / bh;
  } else {
    const double cy = (vis.minY + vis.maxY) / 2, half = realW * H / W / 2;
    vis.minY = cy - half;
    vis.maxY = cy + half;
    m_dFactor = W / bw;
  }
  m_drArea = vis;
  ResetImage();
  return 1;
}

int CRoView::GetArea(RECT* rect, DRect* area, DRect* full, int requested) const {
  if (rect) *rect = m_rcClient;
  if (area) *area = requested ? m_drRequest : m_drArea;
  if (full) *full = m_drFull;
  return 1;
}

void CRoView::SetAreaSpot(const DRect* spot) { m_drSpot = spot ? *spot : RoView_detail::kEmptyRect; }

int CRoView::GetAreaSpot(DRect* spot) const {
  if (spot) *spot = m_drSpot;
  const double tol = roCalErrDistGet();
  return m_drSpot.minX <= m_drSpot.maxX + tol && m_drSpot.minY <= m_drSpot.maxY + tol ? 1 : 0;
}

int CRoView::AddInitArea(const DRect* area) {
  if (!area) return 0;
  if (size_t(m_nInitAreaCount) >= m_aInitArea.size()) m_aInitArea.resize(size_t(m_nInitAreaCount) + 1);
  m_aInitArea[size_t(m_nInitAreaCount++)] = *area;
  return 1;
}

int CRoView::SetInitArea(int i, const DRect* area) {
  if (!area || i >= m_nInitAreaCount) return 0;
  if (i < 0) return AddInitArea(area);
  m_aInitArea[size_t(i)] = *area;
  return 1;
}

int CRoView::GetInitArea(int i, DRect* area) const {
  if (i >= m_nInitAreaCount) return 0;
  if (i < 0) i = m_nInitAreaCur;
  if (i < 0 || !area) return 0;
  *area = m_aInitArea[size_t(i)];
  return 1;
}

void CRoView::SetInitAreaCurIndex(int i) {
  if (i < 0 || i >= m_nInitAreaCount) return;
  m_nInitAreaCur = i;
  const DRect a = m_aInitArea[size_t(i)];
  SetArea(nullptr, &a, &a, 0);
}

void CRoView::RemoveInitArea(int i) {
  if (i >= m_nInitAreaCount) return;
  if (i <= 0) {
    m_aInitArea.clear();
    m_nInitAreaCount = 0;
    m_nInitAreaCur = -1;
    return;
  }
  m_aInitArea.erase(m_aInitArea.begin() + i);
  --m_nInitAreaCount;
  if (i < m_nInitAreaCur) --m_nInitAreaCur;
}

int CRoView::Zoom(double factor, double cx, double cy) {
  if (factor == 0 || !std::isfinite(factor) || !std::isfinite(cx) || !std::isfinite(cy)) return 0;
  const double w = (m_drArea.maxX - m_drArea.minX) / factor / 2, h = (m_drArea.maxY - m_drArea.minY) / factor / 2;
  const DRect a{cx - w, cy - h, cx + w, cy + h};
  return SetArea(nullptr, &a, nullptr, 0);
}

int CRoView::Zoom(double factor, const DPoint* centre) {
  if (centre) return Zoom(factor, centre->x, centre->y);
  return Zoom(factor, (m_drArea.minX + m_drArea.maxX) / 2, (m_drArea.minY + m_drArea.maxY) / 2);
}

int CRoView::Scroll(double dx, double dy) {
  if (dx == 0 && dy == 0) return 0;
  if (!std::isfinite(dx) || !std::isfinite(dy)) return 0;
  const DRect a{m_drArea.minX + dx, m_drArea.minY + dy, m_drArea.maxX + dx, m_drArea.maxY + dy};
  return SetArea(nullptr, &a, nullptr, 0);
}

int CRoView::Scroll(int dx, int dy) {
  if (dx == 0 && dy == 0) return 0;
  if (!(m_dFactor > 0)) return 0;
  return Scroll(dx / m_dFactor, dy / m_dFactor);
}

void CRoView::SetScale(double sx, double sy) {
  m_dScaleX = sx < 1e-6 || !std::isfinite(sx) ? 1.0 : sx;
  m_dScaleY = sy < 1e-6 || !std::isfinite(sy) ? 1.0 : sy;
}

void CRoView::GetScale(double* sx, double* sy) const {
  if (sx) *sx = m_dScaleX;
  if (sy) *sy = m_dScaleY;
}

// Transforms.

void CRoView::Translate(double x, double y, int* px, int* py) const {
  using RoView_detail::PixelOf;
  const int ix = PixelOf((m_dScaleX * x - m_drArea.minX) * m_dFactor + 0.5, m_rcClient.left);
  const double ty = (m_dScaleY * y - m_drArea.minY) * m_dFactor + 0.5;
  int iy;
  if (m_uDrawFlags & kDrawYUp) {
    iy = PixelOf(ty, m_rcClient.top);
  } else {
    const int t = PixelOf(ty, 0);
    iy = int(std::clamp<long long>((long long)m_rcClient.bottom - t, INT_MIN, INT_MAX));
  }
  if (px) *px = ix;
  if (py) *py = iy;
}

void CRoView::Translate(const DPoint* p, POINT* out) const {
  if (!p || !out) return;
  int x, y;
  Translate(p->x, p->y, &x, &y);
  *out = POINT{x, y};
}

void CRoView::Translate(int px, int py, double* x, double* y) const {
  const double f = m_dFactor > 0 ? m_dFactor : 1.0;
  if (x) *x = ((px - m_rcClient.left) / f + m_drArea.minX) / m_dScaleX;
  if (y) {
    if (m_uDrawFlags & kDrawYUp)
      *y = ((py - m_rcClient.top) / f + m_drArea.minY) / m_dScaleY;
    else
      *y = (m_drArea.maxY - (py - m_rcClient.top) / f) / m_dScaleY;
  }
}

void CRoView::Translate(const POINT* p, DPoint* out) const {
  if (!p || !out) return;
  Translate(int(p->x), int(p->y), &out->x, &out->y);
}

int CRoView::Translate(double length, int axis) const {
  const double k = axis == 0 ? m_dScaleX : axis == 1 ? m_dScaleY : 1.0;
  return RoView_detail::PixelOf(k * m_dFactor * length + 0.5, 0);
}

double CRoView::Translate(int pixels, int axis) const {
  const double k = axis == 0 ? m_dScaleX : axis == 1 ? m_dScaleY : 1.0;
  return m_dFactor > 0 ? pixels / (k * m_dFactor) : 0.0;
}

DRect CRoView::ClipRect() const {
  return DRect{m_drArea.minX / m_dScaleX, m_drArea.minY / m_dScaleY, m_drArea.maxX / m_dScaleX,
               m_drArea.maxY / m_dScaleY};
}

unsigned int CRoView::PointMap(const DRect* r, double x, double y) const {
  unsigned int code = 0;
  if (x < r->minX)
    code = 1;
  else if (x > r->maxX)
    code = 2;
  if (y < r->minY)
    code |= 4;
  else if (y > r->maxY)
    code |= 8;
  return code;
}

unsigned int CRoView::PointMap(double x, double y) const {
  const DRect r = ClipRect();
  return PointMap(&r, x, y);
}

int CRoView::PtInArea(double x, double y) const {
  return x >= m_drArea.minX && x <= m_drArea.maxX && y >= m_drArea.minY && y <= m_drArea.maxY ? 1 : 0;
}
int CRoView::PtInArea(const DPoint* p) const { return p ? PtInArea(p->x, p->y) : 0; }
int CRoView::PtInArea(int px, int py) const {
  return px >= m_rcClient.left && px <= m_rcClient.right && py >= m_rcClient.top && py <= m_rcClient.bottom ? 1
                                                                                                              : 0;
}
int CRoView::PtInArea(const POINT* p) const { return p ? PtInArea(int(p->x), int(p->y)) : 0; }

namespace RoView_detail {
// Mask of region codes lying wholly beyond one side.
inline bool BeyondOneSide(unsigned int mask) {
  return mask && ((mask & ~0x700u) == 0 || (mask & ~0x70u) == 0 || (mask & ~0x222u) == 0 ||
                  (mask & ~0x444u) == 0);
}
}  // namespace RoView_detail

int CRoView::ClipLine(double* x1, double* y1, double* x2, double* y2) const {
  if (!x1 || !y1 || !x2 || !y2) return 0;
  if (m_pGdi->IsPathMode(1)) return 1;
  const DRect r = ClipRect();
  unsigned int done1 = 0, done2 = 0;
  for (int iter = 0; iter < 4; ++iter) {
    const unsigned int c1 = PointMap(&r, *x1, *y1), c2 = PointMap(&r, *x2, *y2);
    if (iter == 0) {
      if (c1 == 0 && c2 == 0) return 1;
      if (RoView_detail::BeyondOneSide((1u << c1) | (1u << c2))) return 0;
    }
    const unsigned int n1 = c1 & ~done1, n2 = c2 & ~done2;
    if (n1 & n2) return 0;
    if (!n1 && !n2) return 1;
    const bool firstPoint = n1 != 0;
    const unsigned int n = firstPoint ? n1 : n2;
    const unsigned int side = n & (~n + 1);
    double* px = firstPoint ? x1 : x2;
    double* py = firstPoint ? y1 : y2;
    if (side == 1 || side == 2) {
      const double edge = side == 1 ? r.minX : r.maxX;
      const double y = *y1 + (*y2 - *y1) * (edge - *x1) / (*x2 - *x1);
      *px = edge;
      *py = y;
    } else {
      const double edge = side == 4 ? r.minY : r.maxY;
      const double x = *x2 + (*x2 - *x1) * (edge - *y2) / (*y2 - *y1);
      *py = edge;
      *px = x;
    }
    (firstPoint ? done1 : done2) |= side;
  }
  return 1;
}

int CRoView::ClipLine(const DtLine* in, DtLine* out) const {
  if (!in || !out) return 0;
  *out = *in;
  return ClipLine(&out->start.x, &out->start.y, &out->end.x, &out->end.y);
}

// Drawing passes.

int CRoView::DrawBegin(HDC hdc, unsigned int flags) {
  if (m_nDrawDepth > 0) {
    if (hdc && hdc != m_hDC) return 0;
    // The y-direction bit is the pass's own: it is left out on both sides.
    const unsigned int cur = m_uDrawFlags & ~kDrawYUp;
    if ((cur & flags) != cur) return 0;
    ++m_nDrawDepth;
    return 1;
  }
  m_hMemDC = nullptr;
  m_bReleaseDC = 0;
  if (!hdc) {
    // The window's own context: drawing lands on its back buffer, exclusive-or
    // drawing on its overlay.
    if (!m_hWnd) return 0;
    hdc = ::GetDC(m_hWnd);
    if (!hdc) return 0;
    m_bReleaseDC = 1;
  }
  m_hDC = hdc;
  HDC drawDC = hdc;
  if (flags & kDrawOffScreen) {
    m_hMemDC = CreateCompatibleDC(hdc);
    if (m_hMemDC && !m_hImage)
      m_hImage = CreateCompatibleBitmap(hdc, m_rcClient.right + 1, m_rcClient.bottom + 1);
    if (!m_hMemDC || !m_hImage) {
      if (m_hMemDC) DeleteDC(m_hMemDC);
      m_hMemDC = nullptr;
      ReleasePassDC();
      return 0;
    }
    m_hOldMemBitmap = SelectObject(m_hMemDC, m_hImage);
    drawDC = m_hMemDC;
  }
  const int mapMode = GetMapMode(hdc);
  if (mapMode >= MM_HIMETRIC && mapMode <= MM_TWIPS) flags |= kDrawYUp;
  m_uDrawFlags = flags;
  if (!m_pGdi->Begin(drawDC, flags & ~(kDrawOffScreen | kDrawTextBox | kDrawYUp))) {
    if (m_hMemDC) {
      SelectObject(m_hMemDC, m_hOldMemBitmap);
      DeleteDC(m_hMemDC);
    }
    m_hMemDC = nullptr;
    ReleasePassDC();
    m_uDrawFlags = 0;
    return 0;
  }
  m_nDrawDepth = 1;
  return 1;
}

int CRoView::DrawEnd() {
  if (m_nDrawDepth > 1) {
    --m_nDrawDepth;
    return 1;
  }
  if (m_nDrawDepth == 0) return 1;
  m_pGdi->End();
  if (m_hMemDC) {
    SelectObject(m_hMemDC, m_hOldMemBitmap);
    DeleteDC(m_hMemDC);
    m_hMemDC = nullptr;
    m_hOldMemBitmap = nullptr;
    RedrawImage(m_hDC);
  }
  ReleasePassDC();
  m_nDrawDepth = 0;
  return 1;
}

void CRoView::ReleasePassDC() {
  if (m_bReleaseDC && m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
  m_bReleaseDC = 0;
  m_hDC = nullptr;
}

int CRoView::DrawModal(int colour, int style, int width) { return m_pGdi->SetModal(colour, style, width); }
int CRoView::DrawFlush() { return m_pGdi->Flush(); }

int CRoView::RedrawImage(HDC hdc) const {
  if (!m_hImage) return 0;
  HDC own = nullptr;
  if (!hdc) {
    if (!m_hWnd || !(own = ::GetDC(m_hWnd))) return 0;
    hdc = own;
  }
  HDC tmp = CreateCompatibleDC(hdc);
  if (!tmp) {
    if (own) ::ReleaseDC(m_hWnd, own);
    return 0;
  }
  HGDIOBJ old = SelectObject(tmp, m_hImage);
  BitBlt(hdc, m_rcClient.left, m_rcClient.top, m_rcClient.right - m_rcClient.left + 1,
         m_rcClient.bottom - m_rcClient.top + 1, tmp, m_rcClient.left, m_rcClient.top, SRCCOPY);
  SelectObject(tmp, old);
  DeleteDC(tmp);
  if (own) ::ReleaseDC(m_hWnd, own);
  return 1;
}

int CRoView::ResetImage() {
  if (m_hImage) {
    if (m_hMemDC) {
      SelectObject(m_hMemDC, m_hOldMemBitmap);
      m_hOldMemBitmap = nullptr;
    }
    DeleteObject(m_hImage);
  }
  m_hImage = nullptr;
  return 1;
}

int CRoView::SaveImage() {
  ResetImage();
  if (!m_hWnd) return 0;
  HDC window = ::GetDC(m_hWnd);
  if (!window) return 0;
  const int w = m_rcClient.right - m_rcClient.left + 1, h = m_rcClient.bottom - m_rcClient.top + 1;
  m_hImage = CreateCompatibleBitmap(window, m_rcClient.right + 1, m_rcClient.bottom + 1);
  HDC mem = m_hImage ? CreateCompatibleDC(window) : nullptr;
  if (mem) {
    HGDIOBJ old = SelectObject(mem, m_hImage);
    BitBlt(mem, m_rcClient.left, m_rcClient.top, w, h, window, m_rcClient.left, m_rcClient.top, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  ::ReleaseDC(m_hWnd, window);
  return m_hImage ? 1 : 0;
}

int CRoView::Redraw(int update, int erase) const {
  if (!m_hWnd) return 0;
  const RECT rc{m_rcClient.left, m_rcClient.top, m_rcClient.right + 1, m_rcClient.bottom + 1};
  InvalidateRect(m_hWnd, &rc, erase);
  if (update) UpdateWindow(m_hWnd);
  if (!m_bSyncEnable || !m_pSyncView) return 1;
  if (m_pSyncBreak == m_pSyncView) {
    m_pSyncBreak = nullptr;
    return 1;
  }
  if (!m_pSyncBreak) {
    // The other views of a maximised frame are hidden.
    if (IsMaximizedFrame(m_hWnd)) return 1;
    m_pSyncBreak = const_cast<CRoView*>(this);
  }
  m_pSyncView->Redraw(update, erase);
  if (m_pSyncBreak == this) m_pSyncBreak = nullptr;
  return 1;
}

// Paths.
int CRoView::BeginPath(int polygon) { return m_pGdi->BeginPath(polygon); }
int CRoView::EndPath(int polygon) { return m_pGdi->EndPath(polygon); }
int CRoView::SavePath() { return m_pGdi->SavePath(); }
int CRoView::RestorePath() { return m_pGdi->RestorePath(); }
int CRoView::AbortPath(int polygon) { return m_pGdi->AbortPath(polygon); }
int CRoView::IsValidPath(int polygon) const { return m_pGdi->IsValidPath(polygon); }
int CRoView::IsPathMode(int polygon) const { return m_pGdi->IsPathMode(polygon); }
int CRoView::SelectClipPath(int on, int fillMode, int combineMode) {
  return m_pGdi->SelectClipPath(on, fillMode, combineMode);
}
int CRoView::FillPath(int colour, int hatch, int ring, int fillMode, int alpha) {
  return m_pGdi->FillPath(colour, hatch, ring, fillMode, alpha);
}
int CRoView::FillPath(HBRUSH brush, int ring, int fillMode, int alpha) {
  return m_pGdi->FillPath(brush, ring, fillMode, alpha);
}
int CRoView::StrokePath(int colour, int width, int ring) { return m_pGdi->StrokePath(colour, width, ring); }
int CRoView::StrokeAndFillPath(int colour, int width, int fillColour, int hatch, int ring) {
  return m_pGdi->StrokeAndFillPath(colour, width, fillColour, hatch, ring);
}
int CRoView::StrokeAndFillPath(int colour, int width, HBRUSH brush, int ring) {
  return m_pGdi->StrokeAndFillPath(colour, width, brush, ring);
}
int CRoView::InvalidatePath(int erase) {
  if (!m_hWnd || !m_hDC) return 0;
  const int oldMode = SetPolyFillMode(m_hDC, WINDING);
  HRGN rgn = PathToRegion(m_hDC);
  SetPolyFillMode(m_hDC, oldMode);
  if (!rgn) return 0;
  // Window updates are rectangles: the region's box is invalidated.
  RECT box;
  const BOOL done = GetRgnBox(rgn, &box) != NULLREGION && InvalidateRect(m_hWnd, &box, erase);
  DeleteObject(rgn);
  return done ? 1 : 0;
}
int CRoView::SetPolyPattern(int on) { return m_pGdi->SetPolyPattern(on); }
int CRoView::IsPolyPattern() const { return m_pGdi->IsPolyPattern(); }
