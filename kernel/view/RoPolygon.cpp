#include "view/RoPolygon.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "view/RoView.h"

IMPLEMENT_DYNCREATE(CRoPolygon, CObject)

namespace RoPolygon_detail {

constexpr int kPointGrow = 1024;
constexpr int kRingGrow = 256;

// Device bounds of what may become visible of a DC: its clip box for a
// memory DC, the client rectangle of a window's DC.
bool VisibleArea(HDC hdc, RECT* out) {
  const int type = GetObjectType(hdc);
  if (type == OBJ_DC) {
    HWND wnd = WindowFromDC(hdc);
    return wnd && GetClientRect(wnd, out) && out->right > out->left && out->bottom > out->top;
  }
  if (type != OBJ_MEMDC) return false;
  RECT box{};
  int kind = GetClipBox(hdc, &box);
  if (kind != SIMPLEREGION && kind != COMPLEXREGION) return false;
  POINT pts[2] = {{box.left, box.top}, {box.right, box.bottom}};
  LPtoDP(hdc, pts, 2);
  out->left = std::min(pts[0].x, pts[1].x);
  out->right = std::max(pts[0].x, pts[1].x);
  out->top = std::min(pts[0].y, pts[1].y);
  out->bottom = std::max(pts[0].y, pts[1].y);
  return out->right > out->left && out->bottom > out->top;
}

bool BrushIsSolid(HDC hdc) {
  HGDIOBJ brush = GetCurrentObject(hdc, OBJ_BRUSH);
  LOGBRUSH lb{};
  if (!brush || GetObjectA(brush, sizeof(lb), &lb) == 0) return false;
  return lb.lbStyle == BS_SOLID;
}

// A memory DC drawing on a bitmap of one bit per pixel: nothing blends
// there, so a translucent fill is drawn plain, as a printer draws it. (The
// one-pixel default bitmap stands for none: such a DC draws on a surface of
// its own.)
bool IsMonochrome(HDC hdc) {
  if (GetObjectType(hdc) != OBJ_MEMDC) return false;
  HGDIOBJ bitmap = GetCurrentObject(hdc, OBJ_BITMAP);
  BITMAP bm{};
  return bitmap != nullptr && GetObjectA(bitmap, sizeof bm, &bm) != 0 && bm.bmBitsPixel == 1 &&
         (bm.bmWidth > 1 || bm.bmHeight > 1);
}

}  // namespace RoPolygon_detail

CRoPolygon::CRoPolygon() {
  m_aPoint.reserve(RoPolygon_detail::kPointGrow);
  m_aRingSize.reserve(RoPolygon_detail::kRingGrow);
  m_aRingSize.push_back(0);
  m_bNT = 1;  // no 16-bit coordinate limit on this platform
}

CRoPolygon::CRoPolygon(const CRoPolygon& other) : CObject() { *this = other; }

CRoPolygon& CRoPolygon::operator=(const CRoPolygon& other) {
  if (this == &other) return *this;
  m_bError = other.m_bError;
  m_nCount = other.m_nCount;
  m_aPoint = other.m_aPoint;
  m_nRing = other.m_nRing;
  m_aRingSize = other.m_aRingSize;
  m_bNT = other.m_bNT;
  m_nSavedClip = 0;
  return *this;
}

CRoPolygon::~CRoPolygon() = default;

int CRoPolygon::Add(const POINT* points, int count) {
  if (m_bError) return -1;
  int& cur = m_aRingSize[size_t(m_nRing)];
  if (!points) {
    if (cur >= 3) {
      const int closed = m_nRing;
      ++m_nRing;
      m_aRingSize.push_back(0);
      return closed;
    }
    // A ring of fewer than three points is dropped with its points, so that the
    // point array and the ring sizes keep agreeing.
    m_nCount -= cur;
    m_aPoint.resize(size_t(m_nCount));
    cur = 0;
    return -1;
  }
  if (count <= 0) return cur;
  if (size_t(m_nCount) + size_t(count) >= m_aPoint.capacity())
    m_aPoint.reserve(size_t(m_nCount) + size_t(count) + RoPolygon_detail::kPointGrow);
  for (int i = 0; i < count; ++i) {
    const POINT p = points[i];
    if (!m_bNT && (p.x < -32768 || p.x > 32767 || p.y < -32768 || p.y > 32767)) {
      m_bError = 1;
      return -1;
    }
    if (cur > 0) {
      const POINT& last = m_aPoint[size_t(m_nCount - 1)];
      if (last.x == p.x && last.y == p.y) continue;
    }
    m_aPoint.push_back(p);
    ++m_nCount;
    ++cur;
  }
  return cur;
}

int CRoPolygon::Remove() {
  m_aPoint.clear();
  m_aRingSize.assign(1, 0);
  m_bError = 0;
  m_nCount = 0;
  m_nRing = 0;
  return 1;
}

int CRoPolygon::IsValid() const { return !m_bError && m_nCount > 0 && m_nRing > 0 ? 1 : 0; }

int CRoPolygon::GetRingSize(int ring) const {
  return ring >= 0 && ring <= m_nRing ? m_aRingSize[size_t(ring)] : 0;
}

int CRoPolygon::RingOffset(int ring) const {
  int off = 0;
  for (int i = 0; i < ring; ++i) off += m_aRingSize[size_t(i)];
  return off;
}

HRGN CRoPolygon::MakeRegion(const POINT* points, const int* sizes, int rings, int fillMode) {
  if (rings == 1) return CreatePolygonRgn(points, sizes[0], fillMode);
  // Several rings: a path on a scratch DC (identity mapping) turns into one region
  // under the fill mode.
  HDC scratch = brask::CreateMemoryDC(1, 1);
  if (!scratch) return nullptr;
  HRGN rgn = nullptr;
  if (BeginPath(scratch)) {
    PolyPolygon(scratch, points, sizes, rings);
    EndPath(scratch);
    SetPolyFillMode(scratch, fillMode);
    rgn = PathToRegion(scratch);
  }
  DeleteDC(scratch);
  return rgn;
}

int CRoPolygon::DrawFill(HDC hdc, int ring, int fillMode, int translucency) const {
  if (!hdc || !IsValid()) return 0;
  if (ring >= m_nRing) return 1;
  const int oldMode = SetPolyFillMode(hdc, fillMode);
  const int tech = GetDeviceCaps(hdc, TECHNOLOGY);
  const int type = GetObjectType(hdc);
  bool blend = translucency > 0;
  if (tech == DT_RASPRINTER || tech == DT_PLOTTER || tech == DT_METAFILE || type == OBJ_METADC ||
      GetROP2(hdc) == R2_XORPEN || !RoPolygon_detail::BrushIsSolid(hdc) || RoPolygon_detail::IsMonochrome(hdc))
    blend = false;

  const POINT* pts = m_aPoint.data();
  const int first = ring < 0 ? 0 : RingOffset(ring);
  const int npts = ring < 0 ? m_nCount : m_aRingSize[size_t(ring)];
  const int nrings = ring < 0 ? m_nRing : 1;
  const int* sizes = ring < 0 ? m_aRingSize.data() : &m_aRingSize[size_t(ring)];

  auto plainFill = [&]() {
    if (ring < 0)
      PolyPolygon(hdc, pts, sizes, nrings);
    else
      Polygon(hdc, pts + first, npts);
  };
  if (!blend) {
    plainFill();
    SetPolyFillMode(hdc, oldMode);
    return 1;
  }

  std::vector<POINT> dev(pts + first, pts + first + npts);
  LPtoDP(hdc, dev.data(), npts);
  HRGN rgn = MakeRegion(dev.data(), sizes, nrings, fillMode);
  if (!rgn) {
    plainFill();
    SetPolyFillMode(hdc, oldMode);
    return 1;
  }
  const bool enh = type == OBJ_ENHMETADC;
  bool clipped = false;
  RECT box{};
  if (!enh) {
    RECT vis{};
    if (RoPolygon_detail::VisibleArea(hdc, &vis)) {
      HRGN visRgn = CreateRectRgnIndirect(&vis);
      if (visRgn && CombineRgn(rgn, rgn, visRgn, RGN_AND) != ERROR) clipped = true;
      if (visRgn) DeleteObject(visRgn);
    }
    if (GetRgnBox(rgn, &box) == NULLREGION || box.right <= box.left || box.bottom <= box.top) {
      DeleteObject(rgn);
      SetPolyFillMode(hdc, oldMode);
      return 1;
    }
  } else {
    // Clamped at 0 and at the device rectangle of the view drawing into the metafile.
    box = RECT{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const POINT& p : dev) {
      box.left = std::min(box.left, p.x);
      box.top = std::min(box.top, p.y);
      box.right = std::max(box.right, p.x);
      box.bottom = std::max(box.bottom, p.y);
    }
    box.left = std::max<LONG>(box.left, 0);
    box.top = std::max<LONG>(box.top, 0);
    if (const CRoView* view = CRoView::GetView(hdc)) {
      RECT rc{};
      view->GetArea(&rc, nullptr, nullptr, 0);
      if (rc.right > rc.left && rc.bottom > rc.top) {
        box.right = std::min<LONG>(box.right, rc.right);
        box.bottom = std::min<LONG>(box.bottom, rc.bottom);
      }
    }
  }

  const int saved = SaveDC(hdc);
  ExtSelectClipRgn(hdc, rgn, RGN_AND);

  const int64_t bw = int64_t(box.right) - box.left, bh = int64_t(box.bottom) - box.top;
  const int tileMax = enh ? 32 : 512;
  const int tw = int(std::max<int64_t>(1, std::min<int64_t>(tileMax, bw)));
  const int th = int(std::max<int64_t>(1, std::min<int64_t>(tileMax, bh)));
  HDC tileDC = CreateCompatibleDC(hdc);
  HBITMAP tile = tileDC ? CreateCompatibleBitmap(hdc, tw, th) : nullptr;
  if (tileDC && tile) {
    HGDIOBJ oldBmp = SelectObject(tileDC, tile);
    PatBlt(tileDC, 0, 0, tw, th, BLACKNESS);
    HGDIOBJ oldBrush = SelectObject(tileDC, GetCurrentObject(hdc, OBJ_BRUSH));
    PatBlt(tileDC, 0, 0, tw, th, PATCOPY);
    SelectObject(tileDC, oldBrush);

    bool mapped = false;
    POINT wOrg{}, vOrg{};
    SIZE wExt{}, vExt{};
    RECT lbox = box;
    if (!enh) {
      GetViewportExtEx(hdc, &vExt);
      POINT test[2] = {{0, 0}, {1000, 1000}};
      DPtoLP(hdc, test, 2);
      const bool identity = test[0].x == 0 && test[0].y == 0 && test[1].x == 1000 && test[1].y == 1000;
      if (clipped && vExt.cx > 1 && vExt.cy > 1 && !identity) {
        GetWindowOrgEx(hdc, &wOrg);
        GetWindowExtEx(hdc, &wExt);
        GetViewportOrgEx(hdc, &vOrg);
        SetWindowOrgEx(hdc, vOrg.x, vOrg.y, nullptr);
        SetWindowExtEx(hdc, vExt.cx, vExt.cy, nullptr);
        mapped = true;
      } else {
        POINT c[2] = {{box.left, box.top}, {box.right, box.bottom}};
        DPtoLP(hdc, c, 2);
        lbox = RECT{c[0].x, c[0].y, c[1].x, c[1].y};
      }
    }
    BLENDFUNCTION bf{AC_SRC_OVER, 0, BYTE(255 - (translucency & 0xFF)), 0};
    const int lw = lbox.right - lbox.left, lh = lbox.bottom - lbox.top;
    if (lw != 0 && lh != 0) {
      AlphaBlend(hdc, lbox.left, lbox.top, lw, lh, tileDC, 0, 0, tw, th, bf);
    } else {
      const int cols = lw / tw + 1, rows = lh / th + 1;
      for (int r = 0; cols > 0 && r < rows; ++r)
        for (int c = 0; c < cols; ++c)
          AlphaBlend(hdc, lbox.left + c * tw, lbox.top + r * th, tw, th, tileDC, 0, 0, tw, th, bf);
    }
    if (mapped) {
      SetWindowExtEx(hdc, wExt.cx, wExt.cy, nullptr);
      SetWindowOrgEx(hdc, wOrg.x, wOrg.y, nullptr);
    }
    SelectObject(tileDC, oldBmp);
  }
  if (tile) DeleteObject(tile);
  if (tileDC) DeleteDC(tileDC);
  if (saved) RestoreDC(hdc, saved);
  DeleteObject(rgn);
  SetPolyFillMode(hdc, oldMode);
  return 1;
}

int CRoPolygon::DrawFrame(HDC hdc, int ring) const {
  if (!hdc || !IsValid()) return 0;
  if (ring >= m_nRing) return 1;
  if (ring >= 0) {
    Polyline(hdc, m_aPoint.data() + RingOffset(ring), m_aRingSize[size_t(ring)]);
    return 1;
  }
  std::vector<DWORD> sizes(m_aRingSize.begin(), m_aRingSize.begin() + m_nRing);
  PolyPolyline(hdc, m_aPoint.data(), sizes.data(), DWORD(m_nRing));
  return 1;
}

HRGN CRoPolygon::CreateRgn(int fillMode) const {
  if (!IsValid()) return nullptr;
  return MakeRegion(m_aPoint.data(), m_aRingSize.data(), m_nRing, fillMode);
}

int CRoPolygon::SelectClip(HDC hdc, int on, int fillMode, int combineMode) {
  if (!hdc || !IsValid()) return 0;
  if (!on) {
    if (m_nSavedClip) RestoreDC(hdc, m_nSavedClip);
    m_nSavedClip = 0;
    return 1;
  }
  if (m_nSavedClip) {
    RestoreDC(hdc, m_nSavedClip);
    m_nSavedClip = 0;
  }
  for (int i = 0; i < m_nCount; ++i) {
    const POINT& p = m_aPoint[size_t(i)];
    if (p.x > 130000 || p.x < -130000 || p.y > 130000 || p.y < -130000) return 0;
  }
  const int total = RingOffset(m_nRing);
  LPtoDP(hdc, m_aPoint.data(), total);
  HRGN rgn = MakeRegion(m_aPoint.data(), m_aRingSize.data(), m_nRing, fillMode);
  DPtoLP(hdc, m_aPoint.data(), total);
  if (!rgn) return 0;
  const int saved = SaveDC(hdc);
  if (!saved) {
    DeleteObject(rgn);
    return 0;
  }
  const int r = ExtSelectClipRgn(hdc, rgn, combineMode);
  DeleteObject(rgn);
  if (r == ERROR) {
    RestoreDC(hdc, saved);
    return 0;
  }
  m_nSavedClip = saved;
  return 1;
}
