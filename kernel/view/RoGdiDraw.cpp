// Points, markers, lines, curves and the batch of the drawing device.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "base/roCalBase.h"
#include "view/RoGdi.h"
#include "gdi/gdidrawstate.h"
#include "view/RoPolygon.h"

namespace RoGdiDraw_detail {

constexpr double kPi = 3.14159265358979323846;
// Points a batch collects before it is drawn.
constexpr int kBatchLimit = 8192;

// A double cut towards zero into the int range (NaN gives 0).
inline int SatInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT_MAX;
  if (v <= -2147483648.0) return INT_MIN;
  return int(v);
}
inline int SatInt64(long long v) { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); }
inline bool Same(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

// The pixel one step beyond b along the segment a-b.
inline POINT StepBeyond(const POINT& a, const POINT& b) {
  const long long dx = (long long)b.x - a.x, dy = (long long)b.y - a.y;
  const long long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
  long long x = b.x, y = b.y;
  if (dy == 0) {
    x += sx;
  } else if (dx == 0) {
    y += sy;
  } else if (adx == ady) {
    x += sx;
    y += sy;
  } else if (adx > ady) {
    x += sx;
    if (adx < adx / 2 + ady) y += sy;
  } else {
    y += sy;
    if (ady / 2 + adx > ady) x += sx;
  }
  return POINT{SatInt64(x), SatInt64(y)};
}

// Segments longer than this are walked only where they can touch the surface.
constexpr long long kGuardWalk = 1 << 20;

}  // namespace RoGdiDraw_detail

void CRoGdi::ResizeBatch(size_t need) {
  if (need > m_aBatchPt.size()) {
    m_aBatchPt.resize(need + 2048);
    m_aBatchType.resize(need + 2048);
  }
}

int CRoGdi::Pset(int x, int y, int colour) {
  if (!m_hDC || m_nPathDepth > 0) return 0;
  SetModal(colour, -1, -1);
  const COLORREF rgb = ModalRgb() & 0xFFFFFF;
  if (m_nColor & 0x8000) {
    // An exclusive-or dot: on a window it belongs on the overlay with the
    // other exclusive-or feedback, not on the drawing.
    if (GetPixel(m_hDC, x, y) == CLR_INVALID) return 0;
    const int old = SetROP2(m_hDC, R2_XORPEN);
    SetPixelV(m_hDC, x, y, rgb);
    SetROP2(m_hDC, old);
    return 1;
  }
  SetPixelV(m_hDC, x, y, rgb);
  return 1;
}

int CRoGdi::Line(int x1, int y1, int x2, int y2, int colour, int style, int width) {
  if (x1 == x2 && y1 == y2 && m_nPathDepth == 0) {
    SetModal(colour, style, width);
    return m_bMinimizePsetDraw ? Pset(x1, y1, -1) : 0;
  }
  POINT pts[2] = {{x1, y1}, {x2, y2}};
  return Polyline(pts, 2, colour, style, width, 1);
}

int CRoGdi::Rect(int x1, int y1, int x2, int y2, int colour, int style, int width) {
  POINT pts[5] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
  return Polyline(pts, 5, colour, style, width, 1);
}

int CRoGdi::Polyline(const POINT* pts, int n, int colour, int style, int width, int fresh) {
  using namespace RoGdiDraw_detail;
  SetModal(colour, style, width);
  if (m_nPathDepth > 0) {
    if (!pts || n < 1) return 0;
    return m_pPath->Add(pts, n) >= 0 ? 1 : 0;
  }
  if (!m_hDC || !pts || n < 2) return 0;
  const bool xorMode = (m_nColor & 0x8000) != 0;
  // A batch is drawn once it holds a few thousand points: a batch of a
  // whole drawing costs more in memory traffic than its calls save.
  // (Exclusive-or batches are kept whole so that joined polylines do not
  // reverse their shared points twice, and wide ones so that the next
  // polyline still joins the last quadrilateral.)
  // The pattern runs on across such a flush: only a change of mode ends it.
  if (m_nBatch >= RoGdiDraw_detail::kBatchLimit && !xorMode && !m_bThick) {
    const long long pos = m_nPatPos;
    Flush();
    m_nPatPos = pos;
  }
  if (fresh && !m_bPolyPattern) m_nPatPos = 0;
  const _DGSTYLE* st = GetModalStyle();
  const bool noEndDot = m_bThick || (m_nWidth >= 2 && st->bSolid) || (m_nDevFlags & 2);
  // Vector graphics (a PDF page) draw a solid line to its very end point.
  const bool solidEnds = noEndDot || m_bCurves;
  const int before = m_nBatch;

  if (st->bSolid && !m_bThick) {
    GrowBatch(n + 2048);
    bool moved = false;
    if (m_nBatch == 0 || !Same(m_aBatchPt[size_t(m_nBatch - 1)], pts[0])) {
      PushBatch(pts[0], PT_MOVETO);
      moved = true;
    }
    int lineTos = 0;
    POINT prev = pts[0], prevPrev = pts[0];
    for (int i = 1; i < n; ++i) {
      if (Same(pts[i], prev)) continue;
      PushBatch(pts[i], PT_LINETO);
      ++lineTos;
      prevPrev = prev;
      prev = pts[i];
    }
    if (lineTos > 0) {
      if (!xorMode && !solidEnds) m_aBatchPt[size_t(m_nBatch - 1)] = StepBeyond(prevPrev, prev);
    } else {
      if (moved) --m_nBatch;
      if (m_bMinimizePsetDraw) Pset(pts[0].x, pts[0].y, -1);
    }
    return 1;
  }

  bool first = true;
  int last = n - 1;
  while (last > 0 && Same(pts[last], pts[last - 1])) --last;
  for (int i = 1; i <= last; ++i) {
    POINT a = pts[i - 1], b = pts[i];
    if (Same(a, b)) continue;
    // The direction only shapes the quadrilaterals of thick lines.
    double s = 0, c = 0;
    if (m_bThick) {
      const double ang = std::atan2(double(b.y) - a.y, double(b.x) - a.x);
      s = std::sin(ang), c = std::cos(ang);
    }
    if (m_nDevFlags & 4) {
      AddPolyline(a, b, s, c);
    } else if (st->bSolid) {
      if (i == last && !xorMode && !solidEnds) b = StepBeyond(a, b);
      AddPolyline(a, b, s, c);
    } else {
      DashSegment(a, b, first, noEndDot, st);
    }
    first = false;
  }
  if (fresh && m_bMinimizePsetDraw && m_nBatch == before) Pset(pts[0].x, pts[0].y, -1);
  return 1;
}

void CRoGdi::DashSegment(POINT a, POINT b, bool first, bool noEndDot, const _DGSTYLE* st) {
  using namespace RoGdiDraw_detail;
  const long long dx = (long long)b.x - a.x, dy = (long long)b.y - a.y;
  const long long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
  const bool xMajor = adx >= ady;
  const long long major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  if (major == 0) return;
  double s = 0, c = 0;
  if (m_bThick) {
    const double ang = std::atan2(double(dy), double(dx));
    s = std::sin(ang), c = std::cos(ang);
  }
  const long long unit = std::max<long long>(1, (long long)m_nPitchFactor * st->nPixelPerBit);
  const long long period = (long long)st->nBitCount * unit;
  // Patterns of a power of two pixels with one pixel a bit (the usual ones)
  // are looked up without a division.
  const bool plain = unit == 1 && (period & (period - 1)) == 0;
  auto bitAt = [&](long long pos) {
    if (plain) return IsBit(st->dwPattern, int(pos & (period - 1))) != 0;
    long long m = pos % period;
    if (m < 0) m += period;
    return IsBit(st->dwPattern, int(m / unit)) != 0;
  };
  const long long npix = major + 1 - ((m_nDevFlags & 2) ? 1 : 0);
  if (npix <= 0) return;
  const double step = std::hypot(double(adx), double(ady)) / double(major);
  double acc = double(m_nPatPos);
  long long pos = m_nPatPos;

  // Pixel k of the walk: the minor coordinate has stepped c_k times.
  auto minorSteps = [&](long long k) -> long long {
    const __int128 e = (__int128)(major / 2) + (__int128)k * minor;
    return e > major ? (long long)((e - 1) / major) : 0;
  };
  long long kFirst = 0, kLast = npix - 1;
  if (major > kGuardWalk) {
    // Only the part of a huge segment near the surface is walked; the pattern
    // position still advances over the rest.
    RECT box{};
    GetClipBox(m_hDC, &box);
    const long long margin = (long long)m_nWidth * m_nWidthFactor + 2;
    const long long lo[2] = {(long long)box.left - margin, (long long)box.top - margin};
    const long long hi[2] = {(long long)box.right + margin, (long long)box.bottom + margin};
    const long long mStart = xMajor ? a.x : a.y, nStart = xMajor ? a.y : a.x;
    const int mSign = xMajor ? sx : sy, nSign = xMajor ? sy : sx;
    const int mAxis = xMajor ? 0 : 1, nAxis = 1 - mAxis;
    auto range = [&](long long start, int sign, long long l, long long h, double rate, long long* k0,
                     long long* k1) {
      // k with l <= start + sign * rate * k <= h, rate > 0; widened by one step.
      if (rate <= 0) {
        if (start < l || start > h) *k0 = 1, *k1 = 0;
        return;
      }
      double t0 = (double(l) - double(start)) / (sign * rate), t1 = (double(h) - double(start)) / (sign * rate);
      if (t0 > t1) std::swap(t0, t1);
      *k0 = std::max(*k0, (long long)std::floor(std::max(t0 - 2, -1.0)));
      *k1 = std::min(*k1, (long long)std::ceil(std::min(t1 + 2, double(npix))));
    };
    range(mStart, mSign, lo[mAxis], hi[mAxis], 1.0, &kFirst, &kLast);
    range(nStart, nSign, lo[nAxis], hi[nAxis], double(minor) / double(major), &kFirst, &kLast);
    kFirst = std::max<long long>(kFirst, 0);
    kLast = std::min<long long>(kLast, npix - 1);
    if (kFirst > kLast) {
      acc += step * double(npix - 1);
      m_nPatPos = (long long)acc;
      return;
    }
    if (kFirst > 0) {
      acc += step * double(kFirst);
      pos = (long long)acc;
    }
  }

  long long mCoord = (xMajor ? a.x : a.y) + (long long)(xMajor ? sx : sy) * kFirst;
  long long nCoord = (xMajor ? a.y : a.x) + (long long)(xMajor ? sy : sx) * minorSteps(kFirst);
  long long err = major / 2 + (long long)((__int128)kFirst * minor - (__int128)minorSteps(kFirst) * major);
  auto pixel = [&]() {
    return xMajor ? POINT{SatInt64(mCoord), SatInt64(nCoord)} : POINT{SatInt64(nCoord), SatInt64(mCoord)};
  };
  auto advance = [&]() {
    mCoord += xMajor ? sx : sy;
    err += minor;
    if (err > major) {
      nCoord += xMajor ? sy : sx;
      err -= major;
    }
  };
  bool open = false;
  POINT dashStart{}, prevPix = pixel();
  for (long long k = kFirst; k <= kLast; ++k) {
    const POINT cur = pixel();
    const bool test = !(k == 0 && !first && !m_bThick);
    if (test) {
      const bool ink = bitAt(pos);
      if (ink && !open) {
        open = true;
        dashStart = cur;
      } else if (!ink && open) {
        AddPolyline(dashStart, noEndDot ? prevPix : cur, s, c);
        open = false;
      }
    }
    prevPix = cur;
    if (k < npix - 1) {
      advance();
      acc += step;
      long long np = (long long)acc;
      if (np - pos > 1 && !bitAt(np)) {
        for (long long q = np - 1; q > pos; --q)
          if (bitAt(q)) {
            np = q;
            break;
          }
      }
      pos = np;
    }
  }
  if (open) {
    POINT end = prevPix;
    if (!noEndDot) end = pixel();  // the pixel after the last one walked
    if (!noEndDot && kLast == npix - 1) {
      advance();
      end = pixel();
    }
    AddPolyline(dashStart, end, s, c);
  }
  if (kLast < npix - 1) acc += step * double(npix - 2 - kLast);
  m_nPatPos = kLast < npix - 1 ? (long long)acc : pos;
}

void CRoGdi::AddPolyline(const POINT& p1, const POINT& p2, double sine, double cosine) {
  using namespace RoGdiDraw_detail;
  if (m_aBatchPt.size() - size_t(m_nBatch) <= 12) GrowBatch(2048);
  if (!m_bThick) {
    if (m_nBatch == 0 || !Same(m_aBatchPt[size_t(m_nBatch - 1)], p1)) PushBatch(p1, PT_MOVETO);
    PushBatch(p2, PT_LINETO);
    return;
  }
  const int w = m_nWidth * m_nWidthFactor;
  const int half = w / 2, rest = w - half - 1;
  const long long a = std::lround(half * sine), b = std::lround(half * cosine);
  const long long e = std::lround(-rest * sine), f = std::lround(-rest * cosine);
  const POINT A{SatInt64(p1.x + a), SatInt64(p1.y - b)};
  const POINT B{SatInt64(p2.x + a), SatInt64(p2.y - b)};
  const POINT C{SatInt64(p2.x + e), SatInt64(p2.y - f)};
  const POINT D{SatInt64(p1.x + e), SatInt64(p1.y - f)};
  bool joined = false;
  if (m_nBatch >= 4 && Same(p1, m_ptLastEnd)) {
    PushBatch(m_ptLastB, 4);
    PushBatch(A, 0);
    PushBatch(D, 0);
    PushBatch(m_ptLastC, 0);
    joined = true;
  } else {
    m_ptChainA = A;
    m_ptChainStart = p1;
    m_ptChainD = D;
  }
  PushBatch(A, 4);
  PushBatch(B, 0);
  PushBatch(C, 0);
  PushBatch(D, 0);
  m_ptLastB = B;
  m_ptLastEnd = p2;
  m_ptLastC = C;
  if (joined && m_nBatch >= 8 && Same(p2, m_ptChainStart)) {
    PushBatch(m_ptChainA, 4);
    PushBatch(B, 0);
    PushBatch(C, 0);
    PushBatch(m_ptChainD, 0);
  }
}

int CRoGdi::Flush() {
  if (!m_hDC) return 0;
  const int need = m_bThick ? 4 : 2;
  if (m_nBatch < need) {
    const int n = m_nBatch;
    m_nBatch = 0;
    if (m_bMinimizePsetDraw)
      for (int i = 0; i < n; ++i) Pset(m_aBatchPt[size_t(i)].x, m_aBatchPt[size_t(i)].y, -1);
    if (!m_bPolyPattern) m_nPatPos = 0;
    return 1;
  }
  const POINT* pts = m_aBatchPt.data();
  const BYTE* types = m_aBatchType.data();
  if (!m_bSelected && !m_bThick && m_nWidth == 1 && (m_nDevFlags & 1)) {
    // Selected, drawn and put back in one call to the device: a batch is
    // drawn at every change of the mode. Where the modal pen is a plain
    // one-pixel pen, pixels take its colour alone.
    if (!(m_nDevFlags & 4) && m_nWidthFactor == 1 &&
        (brask::SolidPolyDrawIn(m_held, ModalRgb(), ModalRop(), pts, types, m_nBatch) ||
         brask::SolidPolyDrawIn(m_hDC, ModalRgb(), ModalRop(), pts, types, m_nBatch))) {
      m_nBatch = 0;
      if (!m_bPolyPattern) m_nPatPos = 0;
      return 1;
    }
    HPEN pen = ModalPen();
    HBRUSH brush = CreateStockBrush(ModalRgb(), -1);
    brask::PolyDrawWith(m_hDC, pen, brush, ModalRop(), pts, types, m_nBatch);
    m_nBatch = 0;
    if (!m_bPolyPattern) m_nPatPos = 0;
    return 1;
  }
  Select(1, 0);
  if (m_bThick) {
    for (int i = 0; i + 3 < m_nBatch; i += 4) ::Polygon(m_hDC, pts + i, 4);
  } else if (m_nWidth == 1 && (m_nDevFlags & 1)) {
    PolyDraw(m_hDC, pts, types, m_nBatch);
  } else {
    int i = 0;
    while (i < m_nBatch) {
      int j = i + 1;
      while (j < m_nBatch && types[j] == PT_LINETO) ++j;
      int k = i;
      while (j - k >= 2) {
        const int cnt = std::min(8192, j - k);
        ::Polyline(m_hDC, pts + k, cnt);
        if (k + cnt >= j) break;
        k += cnt - 1;
      }
      i = j;
    }
  }
  Select(0, 0);
  // No pixel is read back to finish queued drawing: the platform draws at once.
  m_nBatch = 0;
  if (!m_bPolyPattern) m_nPatPos = 0;
  return 1;
}

int CRoGdi::CalDivCount(double radius, double sweep) const {
  const double v = radius * std::fabs(sweep) * RoGdiDraw_detail::kPi / 180.0 /
                   double(std::max(1, m_nPitchFactor * m_iDivLen));
  int n = v >= 216.0 ? 216 : (v >= 16.0 ? int(v) : 16);
  if (std::fabs(sweep) < 15.0) n /= 2;
  return n;
}

int CRoGdi::CalDivCount(double length) const {
  const double v = length / double(std::max(1, m_nPitchFactor * m_iDivLen));
  return v >= 216.0 ? 216 : (v >= 16.0 ? int(v) : 16);
}

bool CRoGdi::CurvesToDevice() const {
  return m_bCurves && m_hDC && m_nPathDepth == 0 && !(m_nColor & 0x8000) && GetModalStyle()->bSolid;
}

int CRoGdi::Curve(const POINT* points, int count, int colour, int style, int width) {
  SetModal(colour, style, width);
  if (!points || count < 4 || (count - 1) % 3 != 0 || !CurvesToDevice()) return 0;
  std::vector<BYTE> types(size_t(count), BYTE(PT_BEZIERTO));
  types[0] = PT_MOVETO;
  Flush();
  Select(1, 0);
  HPEN pen = CreateStockPen(m_nWidth > 1 ? DWORD(PS_GEOMETRIC) : DWORD(PS_SOLID), m_nWidth, ModalRgb());
  HGDIOBJ old = SelectObject(m_hDC, pen);
  const BOOL drawn = PolyDraw(m_hDC, points, types.data(), count);
  SelectObject(m_hDC, old);
  return drawn ? 1 : 0;
}

int CRoGdi::Arc(int cx, int cy, int r, double start, double end, int colour, int style, int width) {
  using namespace RoGdiDraw_detail;
  if (!m_hDC && m_nPathDepth == 0) return 0;
  SetModal(colour, style, width);
  if (!std::isfinite(start) || !std::isfinite(end)) return 0;
  if (r < 2) {
    if (!m_bMinimizePsetDraw) return 0;
    const double rad = start * kPi / 180.0;
    return Pset(SatInt(cx + r * std::cos(rad) + 0.5), SatInt(cy - (r * std::sin(rad) + 0.5)), -1);
  }
  double s = start, e = end;
  roCalArcAngle360(&s, &e);
  const double sweep = e - s;
  if (CurvesToDevice()) {
    const std::vector<POINT> curve = roArcCurvePoints(
        [&](double x, double y) { return POINT{SatInt(cx + std::round(x)), SatInt(cy - std::round(y))}; }, r, r, 0.0,
        s, sweep);
    if (Curve(curve.data(), int(curve.size()), -1, -1, -1)) return 1;
  }
  const int n = CalDivCount(double(r), sweep);
  POINT pts[217];
  const double rs = s * kPi / 180.0, d = sweep / n * kPi / 180.0;
  double vx = r * std::cos(rs), vy = r * std::sin(rs);
  const double cd = std::cos(d), sd = std::sin(d);
  pts[0] = POINT{SatInt(cx + vx), SatInt(cy - vy)};
  for (int i = 1; i < n; ++i) {
    const double nx = vx * cd - vy * sd, ny = vx * sd + vy * cd;
    vx = nx;
    vy = ny;
    pts[i] = POINT{SatInt(cx + vx), SatInt(cy - vy)};
  }
  const double re = e * kPi / 180.0;
  pts[n] = POINT{SatInt(cx + r * std::cos(re)), SatInt(cy - r * std::sin(re))};
  return Polyline(pts, n + 1, -1, -1, -1, 1);
}

int CRoGdi::Ellipse(int cx, int cy, int rx, int ry, double rotation, double start, double end, int colour,
                    int style, int width) {
  using namespace RoGdiDraw_detail;
  if (!m_hDC && m_nPathDepth == 0) return 0;
  SetModal(colour, style, width);
  if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(rotation)) return 0;
  if (rx < 2 && ry < 2) {
    if (!m_bMinimizePsetDraw) return 0;
    const double rad = start * kPi / 180.0;
    return Pset(SatInt(cx + rx * std::cos(rad) + 0.5), SatInt(cy - (rx * std::sin(rad) + 0.5)), -1);
  }
  double s = start, e = end;
  roCalArcAngle360(&s, &e);
  const double sweep = e - s;
  if (CurvesToDevice()) {
    const std::vector<POINT> curve = roArcCurvePoints(
        [&](double x, double y) { return POINT{SatInt(cx + std::round(x)), SatInt(cy - std::round(y))}; }, rx, ry,
        rotation, s, sweep);
    if (Curve(curve.data(), int(curve.size()), -1, -1, -1)) return 1;
  }
  const int n = CalDivCount((double(rx) + double(ry)) / 2.0, sweep);
  POINT pts[217];
  const double rho = rotation * kPi / 180.0, cr = std::cos(rho), sr = std::sin(rho);
  for (int i = 0; i <= n; ++i) {
    const double t = (s + i * sweep / n) * kPi / 180.0;
    const double ex = rx * std::cos(t), ey = ry * std::sin(t);
    pts[i] = POINT{SatInt(cx + std::trunc(ex * cr - ey * sr)), SatInt(cy - std::trunc(ey * cr + ex * sr))};
  }
  return Polyline(pts, n + 1, -1, -1, -1, 1);
}

int CRoGdi::Mark(int x, int y, int size, int colour, int kind) {
  if (!m_hDC || m_nPathDepth > 0) return 0;
  SetModal(colour, kind, -1);
  Flush();
  const int r = size / 2 + size % 2;
  if (r < 2) return m_bMinimizePsetDraw ? Pset(x, y, -1) : 0;
  const int k = m_nStyle;
  if (k <= 0 || k >= 16) return Pset(x, y, -1);
  Select(1, 1);
  HDC dc = m_hDC;
  const int a = std::max(r - 1, 1);
  auto line = [dc](int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
  };
  auto plus = [&](int arm) {
    line(x - arm, y, x + arm + 1, y);
    line(x, y - arm, x, y + arm + 1);
  };
  auto cross = [&](int b) {
    line(x - b, y - b, x + b + 1, y + b + 1);
    line(x - b, y + b, x + b + 1, y - b - 1);
  };
  auto circle = [&]() { ::Arc(dc, x - r, y - r, x + r + 1, y + r + 1, x + r, y, x + r, y); };
  auto disc = [&](int rr) { ::Ellipse(dc, x - rr, y - rr, x + rr + 1, y + rr + 1); };
  auto hollow = [&](auto draw) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_BRUSH));
    draw();
    SelectObject(dc, old);
  };
  const POINT diamond[4] = {{x - r, y}, {x, y - r}, {x + r, y}, {x, y + r}};
  switch (k) {
    case 1: {
      const int h = r / 2 - 1;
      if (h > 1)
        ::Ellipse(dc, x - h, y - h, x + r / 2, y + h + 1);
      else
        ::Rectangle(dc, x - 1, y - 1, x + 2, y + 2);
      break;
    }
    case 2: plus(a); break;
    case 3: circle(); break;
    case 4:
      circle();
      disc(r / 2 < 2 ? 1 : r / 2);
      break;
    case 5: cross(std::max(r - 2, 1)); break;
    case 6: {
      const POINT tri[4] = {{x, y - a - 1}, {x - a, y + a}, {x + a, y + a}, {x, y - a - 1}};
      ::Polyline(dc, tri, 4);
      break;
    }
    case 7:
      circle();
      ::Pie(dc, x - r, y - r, x + r + 1, y + r + 1, x + r, y, x, y - r);
      ::Pie(dc, x - r, y - r, x + r + 1, y + r + 1, x - r, y, x, y + r);
      break;
    case 8: disc(r); break;
    case 9:
      cross(a);
      disc(a < 4 ? 1 : a / 2);
      break;
    case 10: hollow([&] { ::Rectangle(dc, x - a, y - a, x + a + 1, y + a + 1); }); break;
    case 11: ::Rectangle(dc, x - a, y - a, x + a + 1, y + a + 1); break;
    case 12:
      hollow([&] { ::Rectangle(dc, x - a, y - a, x + a + 1, y + a + 1); });
      cross(std::max(a - 1, 1));
      break;
    case 13: hollow([&] { ::Polygon(dc, diamond, 4); }); break;
    case 14: ::Polygon(dc, diamond, 4); break;
    case 15:
      hollow([&] { ::Polygon(dc, diamond, 4); });
      line(x - r, y, x + r + 1, y);
      line(x, y - r, x, y + r + 1);
      break;
    default: break;
  }
  Select(0, 0);
  return 1;
}
