// GDI primitives on our own pixel buffers: a Bresenham rasteriser with GDI's
// pixel rules for one-pixel lines, a scanline filler for polygons, QPainter
// (aliased) only to cover the pixels of wide pens, and every pixel written
// through the raster operation and the clip region.
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPen>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "gdi/gdidrawstate.h"
#include "gdi/gdiinternal.h"
#include "gdi/gdiline.h"

namespace gdidraw_detail {

using brask::gdi::BrushObject;
using brask::gdi::CosmeticSegment;
using brask::gdi::DCObject;
using brask::gdi::DCState;
using brask::gdi::PenObject;
using brask::gdi::RegionData;
using brask::gdi::Span;

constexpr double kPi = 3.14159265358979323846;
constexpr double kCoordLimit = 1099511627776.0;  // 2^40: device coordinates are clamped here

struct DPt {
  double x, y;
};

// Halves away from zero, as llround, without the call: within the clamp the
// fraction v - trunc(v) is exact.
inline int64_t Round64(double v) {
  if (!(v == v)) return 0;
  v = std::clamp(v, -kCoordLimit, kCoordLimit);
  const int64_t i = int64_t(v);
  const double f = v - double(i);
  return i + (f >= 0.5 ? 1 : 0) - (f <= -0.5 ? 1 : 0);
}

// Pixel kinds of a coverage mask.
enum : uint8_t { kNone = 0, kInk = 1, kGap = 2, kFill = 3 };

// Writes pixels of one DC under its raster operation and clip region.
struct Surface {
  DCObject& dc;
  const DCState& st;
  const RegionData* clip;
  int W, H;
  explicit Surface(DCObject& d) : dc(d), st(d.st), clip(d.st.hasClip ? &d.st.clip : nullptr), W(d.width), H(d.height) {}

  void Put(int x, int y, COLORREF c, int rop) {
    const size_t i = size_t(y) * size_t(W) + size_t(x);
    COLORREF& px = dc.overlay ? brask::gdi::TargetPixel(dc, i, brask::gdi::IsXorRop2(rop)) : dc.Pixels()[i];
    // The copy pen does not depend on the old pixel: no read (a cache miss on a large surface).
    px = rop == R2_COPYPEN ? (c & 0xFFFFFF) : brask::gdi::ApplyRop2(rop, px, c);
  }
  bool BrushAt(const BrushObject* b, int x, int y, bool opaque, COLORREF* c) const {
    return brask::gdi::BrushPixel(st, b, x, y, opaque, c);
  }
  // Device rectangle visible through the clip region.
  void Bounds(int* x0, int* y0, int* x1, int* y1) const {
    *x0 = 0;
    *y0 = 0;
    *x1 = W;
    *y1 = H;
    if (clip) {
      RECT b = clip->Box();
      if (clip->Empty()) b = RECT{0, 0, 0, 0};
      *x0 = std::max(*x0, int(b.left));
      *y0 = std::max(*y0, int(b.top));
      *x1 = std::min(*x1, int(b.right));
      *y1 = std::min(*y1, int(b.bottom));
    }
    *x1 = std::max(*x0, *x1);
    *y1 = std::max(*y0, *y1);
  }
};

// Coverage of one figure over a device-clipped box.
struct Mask {
  int x0 = 0, y0 = 0, w = 0, h = 0;
  std::vector<uint8_t> v;
  void Init(int ax0, int ay0, int ax1, int ay1) {
    x0 = ax0;
    y0 = ay0;
    w = std::max(0, ax1 - ax0);
    h = std::max(0, ay1 - ay0);
    v.assign(size_t(w) * size_t(h), kNone);
  }
  bool Empty() const { return w == 0 || h == 0; }
  void Set(int64_t x, int64_t y, uint8_t k) {
    if (x < x0 || y < y0 || x >= x0 + w || y >= y0 + h) return;
    v[size_t(y - y0) * size_t(w) + size_t(x - x0)] = k;
  }
};

// Pattern of a pen as alternating ink and gap runs in device pixels (empty: solid).
std::vector<double> PenPattern(const PenObject& pen, double devWidth, double scale) {
  int kind = pen.kind();
  if (kind == PS_USERSTYLE) {
    std::vector<double> r;
    for (DWORD e : pen.user) r.push_back(pen.geometric() ? e * scale : double(e));
    return r;
  }
  if (!pen.geometric()) {
    switch (kind) {
      case PS_DASH: return {18, 6};
      case PS_DOT: return {3, 3};
      case PS_DASHDOT: return {9, 6, 3, 6};
      case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
      case PS_ALTERNATE: return {1, 1};
      default: return {};
    }
  }
  double w = std::max(1.0, devWidth);
  switch (kind) {
    case PS_DASH: return {3 * w, w};
    case PS_DOT: return {w, w};
    case PS_DASHDOT: return {3 * w, w, w, w};
    case PS_DASHDOTDOT: return {3 * w, w, w, w, w, w};
    default: return {};
  }
}

struct PenInfo {
  const PenObject* pen = nullptr;
  double width = 1;  // device pixels
  bool wide = false;
  std::vector<double> pattern;
};

double DeviceScale(const DCObject& dc) {
  double m[6];
  dc.Matrix(m);
  double det = std::fabs(m[0] * m[3] - m[1] * m[2]);
  return std::isfinite(det) && det > 0 ? std::sqrt(det) : 1.0;
}

double DeviceScale(const double m[6]) {
  double det = std::fabs(m[0] * m[3] - m[1] * m[2]);
  return std::isfinite(det) && det > 0 ? std::sqrt(det) : 1.0;
}

// The pen as the DC's matrix m draws it.
PenInfo MakePenInfo(const DCObject& dc, const double m[6]) {
  PenInfo pi;
  const PenObject* p = dc.st.pen.get();
  if (!p || p->kind() == PS_NULL) return pi;
  pi.pen = p;
  // Only geometric pens scale with the matrix.
  double scale = p->geometric() ? DeviceScale(m) : 1.0;
  pi.width = p->geometric() ? std::max(1.0, std::round(p->width * scale)) : 1.0;
  pi.wide = p->geometric() && pi.width > 1;
  pi.pattern = PenPattern(*p, pi.width, scale);
  return pi;
}

PenInfo MakePenInfo(const DCObject& dc) {
  PenInfo pi;
  const PenObject* p = dc.st.pen.get();
  if (!p || p->kind() == PS_NULL) return pi;
  pi.pen = p;
  double scale = DeviceScale(dc);
  pi.width = p->geometric() ? std::max(1.0, std::round(p->width * scale)) : 1.0;
  pi.wide = p->geometric() && pi.width > 1;
  pi.pattern = PenPattern(*p, pi.width, scale);
  return pi;
}

void IntRuns(const std::vector<double>& pattern, std::vector<int64_t>* runs, int64_t* total) {
  runs->clear();
  *total = 0;
  for (double d : pattern) {
    int64_t v = std::max<int64_t>(0, Round64(d));
    runs->push_back(v);
    *total += v;
  }
  if (*total <= 0) runs->clear();
}

// A pen far wider than any device (beyond what QPainter accepts): per row, the
// x intervals of each segment's band (and round caps), merged; dashes ignored.
void HugeStroke(const PenInfo& pi, const std::vector<std::vector<DPt>>& rings, const std::vector<bool>& closed,
                Mask* mask) {
  const double half = pi.width / 2;
  DWORD cap = pi.pen->style & PS_ENDCAP_MASK;
  const bool round = cap == PS_ENDCAP_ROUND;
  const double ext = cap == PS_ENDCAP_SQUARE ? half : 0;
  struct Seg {
    DPt a;
    double ux, uy, len;
  };
  std::vector<Seg> segs;
  for (size_t r = 0; r < rings.size(); ++r) {
    const auto& pts = rings[r];
    size_t n = pts.size() + (closed[r] && pts.size() > 1 ? 1 : 0);
    for (size_t i = 1; i < n; ++i) {
      DPt a = pts[i - 1], b = pts[i % pts.size()];
      double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
      if (!(len > 0) || !std::isfinite(len)) continue;
      segs.push_back(Seg{a, dx / len, dy / len, len});
    }
  }
  // Values of x where lo <= c + k*x <= hi, intersected into [x0, x1].
  auto limit = [](double c, double k, double lo, double hi, double* x0, double* x1) {
    if (k == 0) {
      if (c < lo || c > hi) *x0 = HUGE_VAL, *x1 = -HUGE_VAL;
      return;
    }
    double p = (lo - c) / k, q = (hi - c) / k;
    if (p > q) std::swap(p, q);
    *x0 = std::max(*x0, p);
    *x1 = std::min(*x1, q);
  };
  std::vector<std::pair<double, double>> spans;
  for (int yy = 0; yy < mask->h; ++yy) {
    double py = mask->y0 + yy;
    spans.clear();
    const double rowL = mask->x0, rowR = mask->x0 + mask->w - 1;
    bool full = false;
    for (const Seg& g : segs) {
      if (!spans.empty() && spans.back().first <= rowL && spans.back().second >= rowR) {
        full = true;  // one band covers the whole row: no need to look further
        break;
      }
      // along = (x - a.x)*ux + (py - a.y)*uy, across = -(x - a.x)*uy + (py - a.y)*ux.
      double x0 = -HUGE_VAL, x1 = HUGE_VAL;
      double ry = py - g.a.y;
      limit(-g.a.x * g.ux + ry * g.uy, g.ux, -ext, g.len + ext, &x0, &x1);
      limit(g.a.x * g.uy + ry * g.ux, -g.uy, -half, half, &x0, &x1);
      if (x0 <= x1) spans.emplace_back(x0, x1);
      if (round) {
        for (DPt c : {g.a, DPt{g.a.x + g.ux * g.len, g.a.y + g.uy * g.len}}) {
          double dy = py - c.y;
          if (std::fabs(dy) > half) continue;
          double w = std::sqrt(half * half - dy * dy);
          spans.emplace_back(c.x - w, c.x + w);
        }
      }
    }
    uint8_t* row = mask->v.data() + size_t(yy) * size_t(mask->w);
    if (full || (!spans.empty() && spans.back().first <= rowL && spans.back().second >= rowR)) {
      std::memset(row, kInk, size_t(mask->w));
      continue;
    }
    std::sort(spans.begin(), spans.end());
    double done = -HUGE_VAL;  // pixels left of this are marked
    for (const auto& sp : spans) {
      double a = std::max({sp.first, done, double(mask->x0)});
      double b = std::min(sp.second, double(mask->x0 + mask->w - 1));
      if (b < a) continue;
      for (int64_t x = int64_t(std::ceil(a)); x <= int64_t(std::floor(b)); ++x) row[x - mask->x0] = kInk;
      done = std::max(done, b);
    }
  }
}

// Covers the pixels of a wide pen along the rings (QPainter, aliased).
void WideStroke(const PenInfo& pi, const std::vector<std::vector<DPt>>& rings, const std::vector<bool>& closed,
                Mask* mask) {
  if (mask->Empty()) return;
  if (pi.width > 16384) {  // QPainter refuses pens of 32768 pixels and more
    HugeStroke(pi, rings, closed, mask);
    return;
  }
  QImage img(mask->w, mask->h, QImage::Format_Grayscale8);
  img.fill(0);
  const double margin = pi.width * 12 + 4;  // covers miter joins within the miter limit
  const double bx0 = mask->x0 - margin, by0 = mask->y0 - margin;
  const double bx1 = mask->x0 + mask->w + margin, by1 = mask->y0 + mask->h + margin;
  QPainterPath path;
  for (size_t r = 0; r < rings.size(); ++r) {
    const auto& pts = rings[r];
    if (pts.empty()) continue;
    bool far = false;
    for (const auto& p : pts)
      if (std::fabs(p.x) > 4194304.0 || std::fabs(p.y) > 4194304.0) far = true;
    if (!far) {
      path.moveTo(pts[0].x, pts[0].y);
      for (size_t i = 1; i < pts.size(); ++i) path.lineTo(pts[i].x, pts[i].y);
      if (closed[r]) path.closeSubpath();
      continue;
    }
    // Far coordinates: clip each segment to the box first (Liang-Barsky).
    size_t n = pts.size() + (closed[r] ? 1 : 0);
    for (size_t i = 1; i < n; ++i) {
      DPt a = pts[i - 1], b = pts[i % pts.size()];
      double t0 = 0, t1 = 1, ddx = b.x - a.x, ddy = b.y - a.y;
      const double pp[4] = {-ddx, ddx, -ddy, ddy};
      const double qq[4] = {a.x - bx0, bx1 - a.x, a.y - by0, by1 - a.y};
      bool vis = true;
      for (int k = 0; k < 4 && vis; ++k) {
        if (pp[k] == 0) {
          if (qq[k] < 0) vis = false;
        } else {
          double t = qq[k] / pp[k];
          if (pp[k] < 0)
            t0 = std::max(t0, t);
          else
            t1 = std::min(t1, t);
          if (t0 > t1) vis = false;
        }
      }
      if (!vis) continue;
      path.moveTo(a.x + t0 * ddx, a.y + t0 * ddy);
      path.lineTo(a.x + t1 * ddx, a.y + t1 * ddy);
    }
  }
  QPainter qp(&img);
  qp.setRenderHint(QPainter::Antialiasing, false);
  // Our pixel centres are integral, Qt's sit at +0.5; the small bias settles
  // boundary ties towards the start, as the one-pixel lines do.
  qp.translate(-mask->x0 + 0.5 - 1.0 / 64, -mask->y0 + 0.5 - 1.0 / 64);
  QPen qpen(QColor(255, 255, 255));
  qpen.setWidthF(pi.width);
  DWORD cap = pi.pen->style & PS_ENDCAP_MASK, join = pi.pen->style & PS_JOIN_MASK;
  qpen.setCapStyle(cap == PS_ENDCAP_FLAT ? Qt::FlatCap : cap == PS_ENDCAP_SQUARE ? Qt::SquareCap : Qt::RoundCap);
  qpen.setJoinStyle(join == PS_JOIN_BEVEL ? Qt::BevelJoin : join == PS_JOIN_MITER ? Qt::MiterJoin : Qt::RoundJoin);
  qpen.setMiterLimit(10);
  if (!pi.pattern.empty()) {
    QList<qreal> dashes;
    bool any = false;
    for (double d : pi.pattern) {
      dashes.push_back(std::max(d, 0.0) / pi.width);
      any = any || d > 0;
    }
    if (dashes.size() % 2) dashes.push_back(dashes.back());
    if (any) qpen.setDashPattern(dashes);
  }
  qp.setPen(qpen);
  qp.setBrush(Qt::NoBrush);
  qp.drawPath(path);
  qp.end();
  for (int y = 0; y < mask->h; ++y) {
    const uchar* line = img.constScanLine(y);
    for (int x = 0; x < mask->w; ++x)
      if (line[x]) mask->v[size_t(y) * size_t(mask->w) + size_t(x)] = kInk;
  }
}

// Scanline fill of rings (vertices at pixel centres): pixel (x, y) is inside when
// the point (x, y) is, with left and top edges in and right and bottom edges out.
template <class Emit>
void ScanRings(const std::vector<std::vector<DPt>>& rings, int fillMode, int64_t yLo, int64_t yHi, Emit&& out) {
  struct Edge {
    double y0, y1, x0, slope;
    int dir;
  };
  std::vector<Edge> edges;
  for (const auto& ring : rings) {
    size_t n = ring.size();
    if (n < 2) continue;
    for (size_t i = 0; i < n; ++i) {
      DPt a = ring[i], b = ring[(i + 1) % n];
      if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y))) continue;
      if (a.y == b.y) continue;
      int dir = 1;
      if (a.y > b.y) {
        std::swap(a, b);
        dir = -1;
      }
      edges.push_back(Edge{a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y), dir});
    }
  }
  if (edges.empty()) return;
  double minY = edges[0].y0, maxY = edges[0].y1;
  for (const auto& e : edges) {
    minY = std::min(minY, e.y0);
    maxY = std::max(maxY, e.y1);
  }
  int64_t r0 = std::max(yLo, Round64(std::ceil(minY)));
  int64_t r1 = std::min(yHi, Round64(std::ceil(maxY)));  // exclusive
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  std::vector<const Edge*> active;
  std::vector<std::pair<double, int>> xs;
  size_t next = 0;
  for (int64_t y = r0; y < r1; ++y) {
    double fy = double(y);
    while (next < edges.size() && edges[next].y0 <= fy) active.push_back(&edges[next++]);
    active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge* e) { return e->y1 <= fy; }),
                 active.end());
    xs.clear();
    for (const Edge* e : active)
      if (e->y0 <= fy && fy < e->y1) xs.emplace_back(e->x0 + (fy - e->y0) * e->slope, e->dir);
    if (xs.size() < 2) continue;
    std::sort(xs.begin(), xs.end());
    int wind = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      wind += fillMode == WINDING ? xs[i].second : 1;
      bool in = fillMode == WINDING ? wind != 0 : (wind & 1) != 0;
      if (!in) continue;
      int64_t xa = Round64(std::ceil(xs[i].first)), xb = Round64(std::ceil(xs[i + 1].first));
      if (xa < xb) out(y, xa, xb);
    }
  }
}

// Applies a coverage mask: pen ink, pen gaps in the background colour, brush fill.
// The end of the run of value k that starts at from (8 bytes at a time).
int RunEnd(const uint8_t* v, int from, int w, uint8_t k) {
  const uint64_t all = 0x0101010101010101ull * k;
  int end = from + 1;
  while (end + 8 <= w) {
    uint64_t word;
    std::memcpy(&word, v + end, 8);
    if (word != all) break;
    end += 8;
  }
  while (end < w && v[end] == k) ++end;
  return end;
}

// Runs of one colour written at once: the copy pen over plain pixels with a
// solid brush (or none), the common case of filled areas.
bool ApplyMaskRuns(Surface& s, const Mask& m, const PenInfo& pi, const BrushObject* brush) {
  const auto& st = s.st;
  if (s.dc.overlay || st.rop2 != R2_COPYPEN) return false;
  const bool solid = brush != nullptr && brush->style != BS_NULL && brush->style != BS_HATCHED &&
                     brush->style != BS_PATTERN && brush->style != BS_DIBPATTERNPT;
  if (brush != nullptr && brush->style != BS_NULL && !solid) return false;
  const COLORREF colours[4] = {0, pi.pen != nullptr ? pi.pen->color & 0xFFFFFF : 0, st.bkColor & 0xFFFFFF,
                               solid ? brush->color & 0xFFFFFF : 0};
  for (int yy = 0; yy < m.h; ++yy) {
    const int y = m.y0 + yy;
    const std::vector<Span>* row = nullptr;
    if (s.clip) {
      row = s.clip->Row(y);
      if (!row) continue;
    }
    const uint8_t* v = &m.v[size_t(yy) * size_t(m.w)];
    COLORREF* line = &s.dc.Pixels()[size_t(y) * size_t(s.W)];
    size_t si = 0;
    for (int xx = 0; xx < m.w;) {
      const uint8_t k = v[xx];
      const int end = RunEnd(v, xx, m.w, k);
      if (k != kNone && (k != kFill || solid)) {
        const int a = m.x0 + xx, b = m.x0 + end;
        if (!row) {
          std::fill(line + a, line + b, colours[k]);
        } else {
          while (si < row->size() && (*row)[si].x1 <= a) ++si;
          for (size_t sj = si; sj < row->size() && (*row)[sj].x0 < b; ++sj) {
            const int c0 = std::max(a, int((*row)[sj].x0)), c1 = std::min(b, int((*row)[sj].x1));
            if (c0 < c1) std::fill(line + c0, line + c1, colours[k]);
          }
        }
      }
      xx = end;
    }
  }
  return true;
}

void ApplyMask(Surface& s, const Mask& m, const PenInfo& pi, const BrushObject* brush) {
  if (ApplyMaskRuns(s, m, pi, brush)) return;
  const auto& st = s.st;
  bool opaque = st.bkMode == OPAQUE;
  for (int yy = 0; yy < m.h; ++yy) {
    int y = m.y0 + yy;
    const std::vector<Span>* row = nullptr;
    if (s.clip) {
      row = s.clip->Row(y);
      if (!row) continue;
    }
    size_t si = 0;
    for (int xx = 0; xx < m.w; ++xx) {
      uint8_t k = m.v[size_t(yy) * size_t(m.w) + size_t(xx)];
      if (k == kNone) continue;
      int x = m.x0 + xx;
      if (row) {
        while (si < row->size() && (*row)[si].x1 <= x) ++si;
        if (si >= row->size() || x < (*row)[si].x0) continue;
      }
      COLORREF c;
      if (k == kInk) {
        c = pi.pen->color;
      } else if (k == kGap) {
        c = st.bkColor;
      } else if (!s.BrushAt(brush, x, y, opaque, &c)) {
        continue;
      }
      s.Put(x, y, c, st.rop2);
    }
  }
}

// Box of points inflated by a margin, clipped to the visible device area.
bool FigureBox(const Surface& s, const std::vector<std::vector<DPt>>& rings, double margin, int* x0, int* y0,
               int* x1, int* y1) {
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
  for (const auto& r : rings)
    for (const auto& p : r) {
      if (!(std::isfinite(p.x) && std::isfinite(p.y))) continue;
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
      maxX = std::max(maxX, p.x);
      maxY = std::max(maxY, p.y);
    }
  if (minX > maxX) return false;
  int bx0, by0, bx1, by1;
  s.Bounds(&bx0, &by0, &bx1, &by1);
  double fx0 = std::floor(minX - margin), fy0 = std::floor(minY - margin);
  double fx1 = std::ceil(maxX + margin) + 1, fy1 = std::ceil(maxY + margin) + 1;
  if (fx0 >= bx1 || fy0 >= by1 || fx1 <= bx0 || fy1 <= by0) return false;
  *x0 = int(std::max<double>(bx0, fx0));
  *y0 = int(std::max<double>(by0, fy0));
  *x1 = int(std::min<double>(bx1, fx1));
  *y1 = int(std::min<double>(by1, fy1));
  return *x0 < *x1 && *y0 < *y1;
}

// The segments of rings, each of the rings' points to the next.
template <class Seg>
void EachSegment(const std::vector<std::vector<DPt>>& rings, const std::vector<bool>& closed, Seg&& seg) {
  for (size_t r = 0; r < rings.size(); ++r) {
    const auto& pts = rings[r];
    size_t n = pts.size() + (closed[r] && pts.size() > 1 ? 1 : 0);
    for (size_t i = 1; i < n; ++i) {
      DPt a = pts[i - 1], b = pts[i % pts.size()];
      seg(Round64(a.x), Round64(a.y), Round64(b.x), Round64(b.y));
    }
  }
}

// Cosmetic pixels of the rings into a mask (ink and, when opaque, gaps).
void CosmeticIntoMask(const DCState& st, const PenInfo& pi, const std::vector<std::vector<DPt>>& rings,
                      const std::vector<bool>& closed, int64_t* stylePos, Mask* m) {
  std::vector<int64_t> runs;
  int64_t total;
  IntRuns(pi.pattern, &runs, &total);
  bool opaque = st.bkMode == OPAQUE;
  EachSegment(rings, closed, [&](int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    CosmeticSegment(ax, ay, bx, by, m->x0, m->y0, m->x0 + m->w, m->y0 + m->h, runs, total, stylePos,
                    [&](int x, int y, bool ink) {
                      if (ink)
                        m->Set(x, y, kInk);
                      else if (opaque)
                        m->Set(x, y, kGap);
                    });
  });
}

// Adds figures to an open path; an open figure that starts where the last open
// one ends continues it (successive LineTo calls make one figure).
void RecordPath(DCObject& dc, const std::vector<std::vector<DPt>>& rings, const std::vector<bool>& closed) {
  for (size_t r = 0; r < rings.size(); ++r) {
    const auto& pts = rings[r];
    if (pts.empty()) continue;
    auto& path = dc.path;
    size_t from = 0;
    if (!path.empty() && !path.back().closed && path.back().xy.size() >= 2) {
      const auto& xy = path.back().xy;
      if (xy[xy.size() - 2] == pts[0].x && xy.back() == pts[0].y) from = 1;
    }
    if (from == 0) path.push_back({});
    for (size_t i = from; i < pts.size(); ++i) {
      path.back().xy.push_back(pts[i].x);
      path.back().xy.push_back(pts[i].y);
    }
    if (closed[r]) path.back().closed = true;
  }
}

// Runs walk with the pixel operation of the raster operation rop for colour c.
template <class Walk>
void WithRop2(int rop, COLORREF c, Walk&& walk) {
  switch (rop) {
    case R2_COPYPEN: {  // the old pixel is never read
      const COLORREF v = c & 0xFFFFFF;
      walk([v](COLORREF& px) { px = v; });
      break;
    }
    case R2_XORPEN:
      walk([c](COLORREF& px) { px = (px ^ c) & 0xFFFFFF; });
      break;
    default:
      walk([c, rop](COLORREF& px) { px = brask::gdi::ApplyRop2(rop, px, c); });
      break;
  }
}

// Solid one-pixel lines straight into the rows of the pixels they change,
// with the raster operation chosen once; false where the walk pixel by pixel
// is needed (a pattern, a clip region of more than one rectangle, an
// operation on a window that folds its overlay first).
bool SolidLines(Surface& s, const std::vector<std::vector<DPt>>& rings, const std::vector<bool>& closed,
                const PenInfo& pi, int64_t* stylePos) {
  const int rop = s.st.rop2;
  if (!pi.pattern.empty() || (s.clip && s.clip->Complexity() == COMPLEXREGION)) return false;
  if (s.dc.overlay && !brask::gdi::IsXorRop2(rop)) return false;
  std::vector<COLORREF>& target = s.dc.overlay ? s.dc.overlay->Pixels() : s.dc.Pixels();
  int bx0, by0, bx1, by1;
  s.Bounds(&bx0, &by0, &bx1, &by1);
  const COLORREF c = pi.pen->color;
  auto walk = [&](auto op) {
    EachSegment(rings, closed, [&](int64_t ax, int64_t ay, int64_t bx, int64_t by) {
      brask::gdi::SolidSegment(ax, ay, bx, by, bx0, by0, bx1, by1, target.data(), size_t(s.W), stylePos, op);
    });
  };
  WithRop2(rop, c, walk);
  return true;
}

// PolyDraw's moves and lines in solid one-pixel lines, straight from the
// points (from the current position on, through the DC's matrix m): the
// pixels SolidLines gives figure by figure. False where SolidLines does not
// apply.
// The same in the colour c with the raster operation rop, for any pen that
// draws solid one-pixel lines.
bool SolidPolyDrawIn(DCObject& dc, COLORREF c, int rop, const double m[6], const POINT* apt, const BYTE* aj,
                     int cpt) {
  Surface s(dc);
  if (s.clip && s.clip->Complexity() == COMPLEXREGION) return false;
  if (s.dc.overlay && !brask::gdi::IsXorRop2(rop)) return false;
  COLORREF* target = s.dc.overlay ? s.dc.overlay->Pixels().data() : s.dc.Pixels().data();
  int bx0, by0, bx1, by1;
  s.Bounds(&bx0, &by0, &bx1, &by1);
  auto walk = [&](auto op) {
    const POINT cp = dc.st.pos;
    const double cx = cp.x, cy = cp.y;
    int64_t px = Round64(cx * m[0] + cy * m[2] + m[4]), py = Round64(cx * m[1] + cy * m[3] + m[5]), pos = 0;
    for (int i = 0; i < cpt; ++i) {
      const double ax = apt[i].x, ay = apt[i].y;
      const int64_t x = Round64(ax * m[0] + ay * m[2] + m[4]), y = Round64(ax * m[1] + ay * m[3] + m[5]);
      if (aj[i] == PT_LINETO) brask::gdi::SolidSegment(px, py, x, y, bx0, by0, bx1, by1, target, size_t(s.W), &pos, op);
      px = x;
      py = y;
    }
  };
  WithRop2(rop, c, walk);
  return true;
}

bool SolidPolyDraw(DCObject& dc, const PenInfo& pi, const double m[6], const POINT* apt, const BYTE* aj, int cpt) {
  if (!pi.pen || pi.wide || !pi.pattern.empty()) return false;
  return SolidPolyDrawIn(dc, pi.pen->color, dc.st.rop2, m, apt, aj, cpt);
}

// One-pixel lines (patterned ones with their gaps in the background colour
// when it is opaque), pixel by pixel through the surface.
void CosmeticLines(Surface& s, const std::vector<std::vector<DPt>>& rings, const std::vector<bool>& closed,
                   const PenInfo& pi, int64_t* stylePos) {
  if (SolidLines(s, rings, closed, pi, stylePos)) return;
  std::vector<int64_t> runs;
  int64_t total;
  IntRuns(pi.pattern, &runs, &total);
  int bx0, by0, bx1, by1;
  s.Bounds(&bx0, &by0, &bx1, &by1);
  const bool opaque = s.st.bkMode == OPAQUE;
  const COLORREF ink = pi.pen->color, gap = s.st.bkColor;
  const int rop = s.st.rop2;
  EachSegment(rings, closed, [&](int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    CosmeticSegment(ax, ay, bx, by, bx0, by0, bx1, by1, runs, total, stylePos, [&](int x, int y, bool isInk) {
      if (!isInk && !opaque) return;
      if (s.clip && !s.clip->Contains(x, y)) return;
      s.Put(x, y, isInk ? ink : gap, rop);
    });
  });
}

// Draws open or closed rings with the DC's pen and, for closed figures, fills them with its brush.
void DrawFigure(DCObject& dc, const std::vector<std::vector<DPt>>& rings, const std::vector<bool>& closed, bool fill,
                int64_t* stylePos, const PenInfo& pi);

void DrawFigure(DCObject& dc, const std::vector<std::vector<DPt>>& rings, const std::vector<bool>& closed, bool fill,
                int64_t* stylePos) {
  DrawFigure(dc, rings, closed, fill, stylePos, dc.pathState == 1 || dc.vector ? PenInfo{} : MakePenInfo(dc));
}

// The same with the DC's pen as already worked out (a caller drawing many
// figures under one pen).
void DrawFigure(DCObject& dc, const std::vector<std::vector<DPt>>& rings, const std::vector<bool>& closed, bool fill,
                int64_t* stylePos, const PenInfo& pi) {
  if (dc.pathState == 1) {
    RecordPath(dc, rings, closed);
    return;
  }
  if (dc.vector) {
    std::vector<DCObject::PathFigure> figures(rings.size());
    for (size_t r = 0; r < rings.size(); ++r) {
      for (const DPt& p : rings[r]) {
        figures[r].xy.push_back(p.x);
        figures[r].xy.push_back(p.y);
      }
      figures[r].closed = closed[r];
    }
    dc.vector->Figures(dc, figures, fill);
    return;
  }
  Surface s(dc);
  const BrushObject* brush = fill ? dc.st.brush.get() : nullptr;
  if (brush && brush->style == BS_NULL) brush = nullptr;
  if (!pi.pen && !brush) return;
  int64_t dummy = 0;
  if (!stylePos) stylePos = &dummy;
  // Fast path: open one-pixel lines go straight to the surface.
  if (!brush && !pi.wide) {
    CosmeticLines(s, rings, closed, pi, stylePos);
    return;
  }
  double margin = pi.wide ? pi.width * 12 + 2 : 2;
  int x0, y0, x1, y1;
  if (!FigureBox(s, rings, margin, &x0, &y0, &x1, &y1)) {
    // Nothing visible, but the pattern still runs on.
    return;
  }
  Mask m;
  m.Init(x0, y0, x1, y1);
  if (brush) {
    // Only closed rings are filled; when all are (the usual case) they are used as they stand.
    std::vector<std::vector<DPt>> closedRings;
    const bool allClosed = std::find(closed.begin(), closed.end(), false) == closed.end();
    if (!allClosed)
      for (size_t r = 0; r < rings.size(); ++r)
        if (closed[r]) closedRings.push_back(rings[r]);
    ScanRings(allClosed ? rings : closedRings, dc.st.fillMode, y0, y1, [&](int64_t y, int64_t xa, int64_t xb) {
      int64_t a = std::max<int64_t>(xa, x0), b = std::min<int64_t>(xb, x1);
      uint8_t* row = m.v.data() + size_t(y - y0) * size_t(m.w);
      for (int64_t x = a; x < b; ++x) row[x - x0] = kFill;
    });
  }
  if (pi.pen) {
    if (pi.wide)
      WideStroke(pi, rings, closed, &m);
    else
      CosmeticIntoMask(dc.st, pi, rings, closed, stylePos, &m);
  }
  ApplyMask(s, m, pi, brush);
}

std::vector<DPt> ToDevicePts(const DCObject& dc, const POINT* pts, size_t n) {
  double m[6];
  dc.Matrix(m);
  std::vector<DPt> out(n);
  for (size_t i = 0; i < n; ++i) {
    double x = pts[i].x, y = pts[i].y;
    out[i] = DPt{x * m[0] + y * m[2] + m[4], x * m[1] + y * m[3] + m[5]};
  }
  return out;
}

// The ellipse inscribed in a logical box, in device space: E(t) = c + u cos t + v sin t,
// with t growing counterclockwise on a y-down device when `ccw` is +1.
struct DevEllipse {
  DPt c{0, 0}, u{0, 0}, v{0, 0};
  double inset = 0;
  bool Degenerate() const { return std::fabs(u.x * v.y - u.y * v.x) < 1e-12; }
  DPt At(double t) const { return DPt{c.x + u.x * std::cos(t) + v.x * std::sin(t), c.y + u.y * std::cos(t) + v.y * std::sin(t)}; }
  int Orientation() const {
    // Screen counterclockwise is mathematical counterclockwise with y flipped.
    double cr = u.x * (-v.y) - (-u.y) * v.x;
    return cr >= 0 ? 1 : -1;
  }
  double ParamOf(DPt p) const {
    // p - c = a u + b v.
    double det = u.x * v.y - u.y * v.x;
    double px = p.x - c.x, py = p.y - c.y;
    double a = (px * v.y - py * v.x) / det;
    double b = (u.x * py - u.y * px) / det;
    return std::atan2(b, a);
  }
};

DevEllipse MakeEllipse(const DCObject& dc, int l, int t, int r, int b, double inset) {
  double m[6];
  dc.Matrix(m);
  DevEllipse e;
  if (m[1] == 0 && m[2] == 0) {
    double dl = std::round(l * m[0] + m[4]), dr = std::round(r * m[0] + m[4]);
    double dt = std::round(t * m[3] + m[5]), db = std::round(b * m[3] + m[5]);
    if (dl > dr) std::swap(dl, dr);
    if (dt > db) std::swap(dt, db);
    // The box excludes its right and bottom edges.
    dr -= 1;
    db -= 1;
    dl += inset;
    dt += inset;
    dr -= inset;
    db -= inset;
    e.c = DPt{(dl + dr) / 2, (dt + db) / 2};
    e.u = DPt{std::max(0.0, (dr - dl) / 2), 0};
    e.v = DPt{0, -std::max(0.0, (db - dt) / 2)};
    return e;
  }
  double cx = (double(l) + r) / 2, cy = (double(t) + b) / 2;
  double rx = std::fabs(double(r) - l) / 2, ry = std::fabs(double(b) - t) / 2;
  e.c = DPt{cx * m[0] + cy * m[2] + m[4], cx * m[1] + cy * m[3] + m[5]};
  e.u = DPt{rx * m[0], rx * m[1]};
  e.v = DPt{-ry * m[2], -ry * m[3]};
  return e;
}

// Points of the arc from parameter ts sweeping `sweep` (signed) radians, at most `tol`
// device pixels off the curve (finer on vector targets, which are scaled when viewed).
std::vector<DPt> ArcPoints(const DevEllipse& e, double ts, double sweep, double tol = 0.3) {
  double rmax = std::max(std::hypot(e.u.x, e.u.y), std::hypot(e.v.x, e.v.y));
  double delta = rmax > tol ? 2 * std::acos(std::max(-1.0, 1 - tol / rmax)) : gdidraw_detail::kPi / 2;
  int n = int(std::clamp(std::ceil(std::fabs(sweep) / delta), 4.0, 20000.0));
  std::vector<DPt> pts;
  pts.reserve(size_t(n) + 1);
  for (int i = 0; i <= n; ++i) pts.push_back(e.At(ts + sweep * i / n));
  return pts;
}

double InsetFor(const DCObject& dc) {
  const PenObject* p = dc.st.pen.get();
  if (!p || p->kind() != PS_INSIDEFRAME || !p->geometric()) return 0;
  PenInfo pi = MakePenInfo(dc);
  // The centre line of a w-pixel frame lies (w-1)/2 inside the outermost pixels.
  return pi.wide ? (pi.width - 1) / 2 : 0;
}

// An axis-aligned ellipse in the inclusive device box [l,r] x [t,b], from a test of
// each pixel centre, so that it is symmetric in both axes: the outline is the set of
// inside pixels with a 4-neighbour outside, the fill is the rest. Only for one-pixel
// solid pens; false when the figure is unsuited (the caller draws it as a polygon).
bool SymmetricEllipse(DCObject& dc, double l, double t, double r, double b, bool fill, bool outline) {
  if (dc.vector) return false;
  PenInfo pi = MakePenInfo(dc);
  if (pi.pen && (pi.wide || !pi.pattern.empty())) return false;
  if (r - l > 32768 || b - t > 32768 || l != std::floor(l) || t != std::floor(t) || r != std::floor(r) ||
      b != std::floor(b))
    return false;
  const BrushObject* brush = fill ? dc.st.brush.get() : nullptr;
  if (brush && brush->style == BS_NULL) brush = nullptr;
  if (!outline) pi.pen = nullptr;
  if (!pi.pen && !brush) return true;
  Surface s(dc);
  int bx0, by0, bx1, by1;
  s.Bounds(&bx0, &by0, &bx1, &by1);
  if (l >= bx1 || t >= by1 || r < bx0 || b < by0) return true;
  Mask m;
  m.Init(int(std::max<double>(l, bx0)), int(std::max<double>(t, by0)), int(std::min<double>(r + 1, bx1)),
         int(std::min<double>(b + 1, by1)));
  const double cx2 = l + r, cy2 = t + b, rx2 = r - l + 1, ry2 = b - t + 1;
  auto inside = [&](double x, double y) {
    double u = (2 * x - cx2) / rx2, v = (2 * y - cy2) / ry2;
    return u * u + v * v <= 1.0;
  };
  for (int y = m.y0; y < m.y0 + m.h; ++y)
    for (int x = m.x0; x < m.x0 + m.w; ++x) {
      if (!inside(x, y)) continue;
      bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      if (edge && pi.pen)
        m.Set(x, y, kInk);
      else if (brush)
        m.Set(x, y, kFill);
    }
  ApplyMask(s, m, pi, brush);
  return true;
}

bool AxisAligned(const DCObject& dc) {
  double m[6];
  dc.Matrix(m);
  return m[1] == 0 && m[2] == 0;
}

// Arc-family figure: 0 arc, 1 chord, 2 pie, 3 arc-to (line from the current position).
BOOL ArcFigure(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye, int kind) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc) return FALSE;
  DevEllipse e = MakeEllipse(*dc, l, t, r, b, kind == 1 || kind == 2 ? InsetFor(*dc) : 0);
  if (e.Degenerate()) return TRUE;
  double m[6];
  dc->Matrix(m);
  DPt ps{xs * m[0] + ys * m[2] + m[4], xs * m[1] + ys * m[3] + m[5]};
  DPt pe{xe * m[0] + ye * m[2] + m[4], xe * m[1] + ye * m[3] + m[5]};
  int o = e.Orientation();
  double ts = e.ParamOf(ps), te = e.ParamOf(pe);
  double sweep = o > 0 ? te - ts : ts - te;
  while (sweep <= 1e-12) sweep += 2 * gdidraw_detail::kPi;
  while (sweep > 2 * gdidraw_detail::kPi + 1e-12) sweep -= 2 * gdidraw_detail::kPi;
  if (kind == 0 && dc->pathState != 1 && std::fabs(sweep - 2 * kPi) < 1e-9 && AxisAligned(*dc) &&
      SymmetricEllipse(*dc, e.c.x - e.u.x, e.c.y + e.v.y, e.c.x + e.u.x, e.c.y - e.v.y, false, true))
    return TRUE;
  std::vector<DPt> pts = ArcPoints(e, ts, o * sweep, dc->vector ? 0.01 : 0.3);
  std::vector<std::vector<DPt>> rings;
  std::vector<bool> closed;
  if (kind == 2) pts.insert(pts.begin(), e.c);
  if (kind == 3) {
    POINT cp = dc->st.pos;
    std::vector<DPt> cur = ToDevicePts(*dc, &cp, 1);
    pts.insert(pts.begin(), cur[0]);
  }
  rings.push_back(pts);
  closed.push_back(kind == 1 || kind == 2);
  int64_t pos = 0;
  DrawFigure(*dc, rings, closed, kind == 1 || kind == 2, kind == 3 ? &dc->st.stylePos : &pos);
  if (kind == 3) {
    // The current position moves to the arc's end, back in logical units.
    DPt end = pts.back();
    double det = m[0] * m[3] - m[1] * m[2];
    if (det != 0) {
      double x = end.x - m[4], y = end.y - m[5];
      dc->st.pos = POINT{LONG(Round64(std::clamp((x * m[3] - y * m[2]) / det, -2147483648.0, 2147483647.0))),
                         LONG(Round64(std::clamp((y * m[0] - x * m[1]) / det, -2147483648.0, 2147483647.0)))};
    }
  }
  return TRUE;
}

void FlattenBezier(DPt p0, DPt p1, DPt p2, DPt p3, std::vector<DPt>* out) {
  double len = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
               std::hypot(p3.x - p2.x, p3.y - p2.y);
  int n = int(std::clamp(std::ceil(std::sqrt(std::isfinite(len) ? len : 0.0) * 2), 1.0, 1024.0));
  for (int i = 1; i <= n; ++i) {
    double t = double(i) / n, u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    out->push_back(DPt{a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
  }
}

// Device rectangle [l,r) x [t,b) of a logical rectangle, normalised.
void DeviceBox(const DCObject& dc, double l, double t, double r, double b, int64_t* x0, int64_t* y0, int64_t* x1,
               int64_t* y1) {
  double ax, ay, bx, by;
  dc.ToDevice(l, t, &ax, &ay);
  dc.ToDevice(r, b, &bx, &by);
  *x0 = Round64(std::min(ax, bx));
  *x1 = Round64(std::max(ax, bx));
  *y0 = Round64(std::min(ay, by));
  *y1 = Round64(std::max(ay, by));
}

// Pattern blit of a device rectangle with a brush (hatch background always opaque).
BOOL BlitRect(DCObject& dc, int64_t l, int64_t t, int64_t r, int64_t b, DWORD rop, const BrushObject* brush) {
  if (brask::gdi::RopUsesSource(rop)) return FALSE;
  const bool usesPattern = brask::gdi::RopUsesPattern(rop);
  if (usesPattern && (!brush || brush->style == BS_NULL)) return TRUE;
  if (dc.vector) {
    dc.vector->BrushRect(dc, l, t, r, b, rop, brush);
    return TRUE;
  }
  Surface s(dc);
  int bx0, by0, bx1, by1;
  s.Bounds(&bx0, &by0, &bx1, &by1);
  int x0 = int(std::clamp<int64_t>(l, bx0, bx1)), x1 = int(std::clamp<int64_t>(r, bx0, bx1));
  int y0 = int(std::clamp<int64_t>(t, by0, by1)), y1 = int(std::clamp<int64_t>(b, by0, by1));
  if (x0 >= x1 || y0 >= y1) return TRUE;
  if (rop == PATCOPY && brush->style == BS_SOLID) {
    // One colour over the rectangle: each row's visible spans at once (on a
    // window the overlay under them is gone, as pixel by pixel).
    COLORREF p = 0;
    s.BrushAt(brush, x0, y0, true, &p);
    const COLORREF c = brask::gdi::ApplyRop3(rop, p, 0, 0);
    COLORREF* back = dc.Pixels().data();
    COLORREF* over = dc.overlay ? dc.overlay->Pixels().data() : nullptr;
    for (int y = y0; y < y1; ++y) {
      auto fill = [&](int a, int b) {
        a = std::max(a, x0), b = std::min(b, x1);
        if (a >= b) return;
        const size_t i = size_t(y) * size_t(s.W) + size_t(a);
        std::fill_n(back + i, b - a, c);
        if (over != nullptr) std::fill_n(over + i, b - a, COLORREF(0));
      };
      if (s.clip == nullptr) {
        fill(x0, x1);
      } else if (const std::vector<brask::gdi::Span>* spans = s.clip->Row(y)) {
        for (const brask::gdi::Span& sp : *spans) fill(sp.x0, sp.x1);
      }
    }
    return TRUE;
  }
  const bool xorOp = brask::gdi::IsXorRop3(rop);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (s.clip && !s.clip->Contains(x, y)) continue;
      COLORREF p = 0;
      if (usesPattern) s.BrushAt(brush, x, y, true, &p);
      COLORREF& px = brask::gdi::TargetPixel(dc, size_t(y) * size_t(s.W) + size_t(x), xorOp);
      px = brask::gdi::ApplyRop3(rop, p, 0, px);
    }
  }
  return TRUE;
}

const BrushObject* BrushOf(HBRUSH hbr, std::shared_ptr<brask::gdi::GdiObject>* keep) {
  *keep = brask::gdi::LookupObject(hbr);
  if (!*keep || (*keep)->type != OBJ_BRUSH) return nullptr;
  return static_cast<const BrushObject*>(keep->get());
}

}  // namespace gdidraw_detail

using gdidraw_detail::DPt;

BOOL LineTo(HDC hdc, int x, int y) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc) return FALSE;
  POINT pts[2] = {dc->st.pos, POINT{x, y}};
  std::vector<std::vector<DPt>> rings{gdidraw_detail::ToDevicePts(*dc, pts, 2)};
  gdidraw_detail::DrawFigure(*dc, rings, {false}, false, &dc->st.stylePos);
  dc->st.pos = pts[1];
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* apt, int cpt) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc || !apt || cpt < 2) return FALSE;
  std::vector<std::vector<DPt>> rings{gdidraw_detail::ToDevicePts(*dc, apt, size_t(cpt))};
  int64_t pos = 0;
  gdidraw_detail::DrawFigure(*dc, rings, {false}, false, &pos);
  return TRUE;
}

BOOL PolyPolyline(HDC hdc, const POINT* apt, const DWORD* asz, DWORD csz) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc || !apt || !asz || csz == 0) return FALSE;
  size_t off = 0;
  for (DWORD i = 0; i < csz; ++i)
    if (asz[i] < 2) return FALSE;
  for (DWORD i = 0; i < csz; ++i) {
    std::vector<std::vector<DPt>> rings{gdidraw_detail::ToDevicePts(*dc, apt + off, asz[i])};
    int64_t pos = 0;
    gdidraw_detail::DrawFigure(*dc, rings, {false}, false, &pos);
    off += asz[i];
  }
  return TRUE;
}

namespace gdidraw_detail {

BOOL PolyDrawOn(DCObject* dc, const POINT* apt, const BYTE* aj, int cpt) {
  if (!apt || !aj || cpt < 0) return FALSE;
  // Validate the whole sequence first: nothing is drawn for a bad one.
  bool movesAndLines = true;
  for (int i = 0; i < cpt; ++i) {
    movesAndLines = movesAndLines && (aj[i] == PT_MOVETO || aj[i] == PT_LINETO);
    int t = aj[i] & ~PT_CLOSEFIGURE;
    if (t == PT_BEZIERTO) {
      if (i + 2 >= cpt || (aj[i + 1] & ~PT_CLOSEFIGURE) != PT_BEZIERTO || (aj[i + 2] & ~PT_CLOSEFIGURE) != PT_BEZIERTO)
        return FALSE;
      i += 2;
    } else if (t != PT_MOVETO && t != PT_LINETO) {
      return FALSE;
    }
  }
  double m[6];
  dc->Matrix(m);
  if (movesAndLines && dc->pathState != 1 && !dc->vector && cpt > 0 &&
      SolidPolyDraw(*dc, MakePenInfo(*dc, m), m, apt, aj, cpt)) {
    dc->st.pos = apt[cpt - 1];
    return TRUE;
  }
  // The points in device space, in buffers kept by the thread (a batch of
  // one segment is drawn as often as the mode changes); a drawing nested in
  // this one has buffers of its own.
  struct Buffers {
    std::vector<DPt> dev;
    std::vector<std::vector<DPt>> one{1};
    std::vector<bool> oneClosed = std::vector<bool>(1);
    bool busy = false;
  };
  thread_local Buffers t_kept;
  std::optional<Buffers> nested;
  Buffers& buf = t_kept.busy ? nested.emplace() : t_kept;
  struct Hold {
    bool& busy;
    bool was;
    ~Hold() { busy = was; }
  } hold{buf.busy, buf.busy};
  buf.busy = true;
  std::vector<DPt>& dev = buf.dev;
  dev.resize(size_t(cpt));
  for (int i = 0; i < cpt; ++i) {
    const double x = apt[i].x, y = apt[i].y;
    dev[size_t(i)] = DPt{x * m[0] + y * m[2] + m[4], x * m[1] + y * m[3] + m[5]};
  }
  POINT cp = dc->st.pos;
  const DPt cur{cp.x * m[0] + cp.y * m[2] + m[4], cp.x * m[1] + cp.y * m[3] + m[5]};
  if (dc->vector && dc->vector->Curves() && dc->pathState != 1) {
    // A target that paints curves gets them whole.
    std::vector<brask::gdi::DCObject::PathFigure> figures(1);
    figures[0].xy = {cur.x, cur.y};
    // A figure of lines alone keeps no point kinds.
    auto add = [&](const DPt& p, uint8_t kind) {
      auto& f = figures.back();
      if (kind != 0 || !f.curve.empty()) {
        f.curve.resize(f.xy.size() / 2 - 1, 0);  // the lines before the first curve
        f.curve.push_back(kind);
      }
      f.xy.push_back(p.x);
      f.xy.push_back(p.y);
    };
    POINT last = cp;
    for (int i = 0; i < cpt; ++i) {
      const int t = aj[i] & ~PT_CLOSEFIGURE;
      if (t == PT_MOVETO) {
        figures.emplace_back();
        figures.back().xy = {dev[size_t(i)].x, dev[size_t(i)].y};
      } else if (t == PT_LINETO) {
        add(dev[size_t(i)], 0);
      } else {
        add(dev[size_t(i)], 1);
        add(dev[size_t(i) + 1], 2);
        add(dev[size_t(i) + 2], 2);
        i += 2;
      }
      last = apt[i];
      if (aj[i] & PT_CLOSEFIGURE) {
        figures.back().closed = true;
        const std::vector<double> start(figures.back().xy.begin(), figures.back().xy.begin() + 2);
        figures.emplace_back();
        figures.back().xy = start;
      }
    }
    figures.erase(std::remove_if(figures.begin(), figures.end(), [](const auto& f) { return f.xy.size() < 4; }),
                  figures.end());
    if (!figures.empty()) dc->vector->Figures(*dc, figures, false);
    dc->st.pos = last;
    return TRUE;
  }
  // Each figure is drawn as soon as it ends, from one reused buffer (nothing
  // between figures changes the DC, so the order and the pixels are the same).
  const PenInfo pen = dc->pathState == 1 || dc->vector ? PenInfo{} : MakePenInfo(*dc, m);
  std::vector<std::vector<DPt>>& one = buf.one;
  std::vector<bool>& oneClosed = buf.oneClosed;
  std::vector<DPt>& fig = one[0];
  fig.assign(1, cur);
  auto flush = [&](bool close) {
    if (fig.size() >= 2) {
      oneClosed[0] = close;
      int64_t pos = 0;
      DrawFigure(*dc, one, oneClosed, false, &pos, pen);
    }
  };
  POINT last = cp;
  for (int i = 0; i < cpt; ++i) {
    int t = aj[i] & ~PT_CLOSEFIGURE;
    if (t == PT_MOVETO) {
      flush(false);
      fig.assign(1, dev[size_t(i)]);
      last = apt[i];
    } else if (t == PT_LINETO) {
      fig.push_back(dev[size_t(i)]);
      last = apt[i];
    } else {
      gdidraw_detail::FlattenBezier(fig.back(), dev[size_t(i)], dev[size_t(i) + 1], dev[size_t(i) + 2], &fig);
      i += 2;
      last = apt[i];
    }
    if (aj[i] & PT_CLOSEFIGURE) {
      DPt start = fig.front();
      flush(true);
      fig.assign(1, start);
      // The figure closes: the current position returns to its start.
    }
  }
  flush(false);
  dc->st.pos = last;
  return TRUE;
}

}  // namespace gdidraw_detail

BOOL PolyDraw(HDC hdc, const POINT* apt, const BYTE* aj, int cpt) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc) return FALSE;
  return gdidraw_detail::PolyDrawOn(dc.get(), apt, aj, cpt);
}

namespace brask {

BOOL PolyDrawWith(HDC hdc, HGDIOBJ pen, HGDIOBJ brush, int rop2, const POINT* apt, const BYTE* aj, int cpt) {
  auto dc = gdi::LookupDC(hdc);
  if (!dc) return FALSE;
  gdi::DCState& st = dc->st;
  std::shared_ptr<gdi::PenObject> penObj;
  std::shared_ptr<gdi::BrushObject> brushObj;
  if (pen != nullptr) {
    auto o = gdi::LookupObject(pen);
    if (o && (o->type == OBJ_PEN || o->type == OBJ_EXTPEN)) penObj = std::static_pointer_cast<gdi::PenObject>(std::move(o));
  }
  // Lines on pixels are drawn with the pen alone.
  if (brush != nullptr && (dc->vector || dc->pathState == 1)) {
    auto o = gdi::LookupObject(brush);
    if (o && o->type == OBJ_BRUSH) brushObj = std::static_pointer_cast<gdi::BrushObject>(std::move(o));
  }
  // The DC's own state goes back in place however the drawing ends.
  struct Swap {
    gdi::DCState& st;
    std::shared_ptr<gdi::PenObject> pen;
    HGDIOBJ hpen;
    std::shared_ptr<gdi::BrushObject> brush;
    HGDIOBJ hbrush;
    int bkMode, rop2;
    ~Swap() {
      st.pen.swap(pen);
      st.hpen = hpen;
      st.brush.swap(brush);
      st.hbrush = hbrush;
      st.bkMode = bkMode;
      st.rop2 = rop2;
    }
  } saved{st, nullptr, st.hpen, nullptr, st.hbrush, st.bkMode, st.rop2};
  if (penObj) {
    saved.pen = std::move(penObj);
    st.pen.swap(saved.pen);
    st.hpen = pen;
  }
  if (brushObj) {
    saved.brush = std::move(brushObj);
    st.brush.swap(saved.brush);
    st.hbrush = brush;
  }
  st.bkMode = TRANSPARENT;
  if (rop2 >= R2_BLACK && rop2 <= R2_WHITE) st.rop2 = rop2;
  return gdidraw_detail::PolyDrawOn(dc.get(), apt, aj, cpt);
}

namespace {

BOOL SolidPolyDrawOn(gdi::DCObject* dc, COLORREF colour, int rop2, const POINT* apt, const BYTE* aj, int cpt) {
  if (!dc || !apt || !aj || cpt < 1) return FALSE;
  for (int i = 0; i < cpt; ++i)
    if (aj[i] != PT_MOVETO && aj[i] != PT_LINETO) return FALSE;
  if (dc->pathState == 1 || dc->vector) return FALSE;
  const int rop = rop2 >= R2_BLACK && rop2 <= R2_WHITE ? rop2 : dc->st.rop2;
  double m[6];
  dc->Matrix(m);
  if (!gdidraw_detail::SolidPolyDrawIn(*dc, colour & 0xFFFFFF, rop, m, apt, aj, cpt)) return FALSE;
  dc->st.pos = apt[cpt - 1];
  return TRUE;
}

}  // namespace

BOOL SolidPolyDrawIn(HDC hdc, COLORREF colour, int rop2, const POINT* apt, const BYTE* aj, int cpt) {
  if (!apt || !aj || cpt < 1) return FALSE;
  auto dc = gdi::LookupDC(hdc);
  return SolidPolyDrawOn(dc.get(), colour, rop2, apt, aj, cpt);
}

HeldDC::HeldDC(HDC hdc) {
  auto o = gdi::LookupObject(hdc);
  if (!o) return;
  switch (o->type) {
    case OBJ_DC:
    case OBJ_MEMDC:
    case OBJ_ENHMETADC:
    case OBJ_METADC: m_dc = std::static_pointer_cast<gdi::DCObject>(std::move(o)); break;
    default: break;
  }
}

BOOL SolidPolyDrawIn(const HeldDC& held, COLORREF colour, int rop2, const POINT* apt, const BYTE* aj, int cpt) {
  auto* dc = static_cast<gdi::DCObject*>(held.m_dc.get());
  if (!dc || (dc->bitmap && dc->bitmap->NeedsSync())) return FALSE;
  return SolidPolyDrawOn(dc, colour, rop2, apt, aj, cpt);
}

}  // namespace brask

BOOL Polygon(HDC hdc, const POINT* apt, int cpt) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc || !apt || cpt < 2) return FALSE;
  std::vector<std::vector<DPt>> rings{gdidraw_detail::ToDevicePts(*dc, apt, size_t(cpt))};
  int64_t pos = 0;
  gdidraw_detail::DrawFigure(*dc, rings, {true}, true, &pos);
  return TRUE;
}

BOOL PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc || !apt || !asz || csz <= 0) return FALSE;
  std::vector<std::vector<DPt>> rings;
  size_t off = 0;
  for (int i = 0; i < csz; ++i) {
    if (asz[i] < 2) return FALSE;
    rings.push_back(gdidraw_detail::ToDevicePts(*dc, apt + off, size_t(asz[i])));
    off += size_t(asz[i]);
  }
  std::vector<bool> closed(rings.size(), true);
  int64_t pos = 0;
  gdidraw_detail::DrawFigure(*dc, rings, closed, true, &pos);
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc) return FALSE;
  double m[6];
  dc->Matrix(m);
  std::vector<DPt> ring;
  if (m[1] == 0 && m[2] == 0) {
    int64_t x0, y0, x1, y1;
    gdidraw_detail::DeviceBox(*dc, left, top, right, bottom, &x0, &y0, &x1, &y1);
    if (x0 == x1 || y0 == y1) return TRUE;
    // The box excludes its right and bottom edges.
    double l = double(x0), t = double(y0), r = double(x1 - 1), b = double(y1 - 1);
    double in = gdidraw_detail::InsetFor(*dc);
    l += in;
    t += in;
    r -= in;
    b -= in;
    ring = {{l, t}, {r, t}, {r, b}, {l, b}};
  } else {
    POINT c[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    ring = gdidraw_detail::ToDevicePts(*dc, c, 4);
  }
  int64_t pos = 0;
  gdidraw_detail::DrawFigure(*dc, {ring}, {true}, true, &pos);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc) return FALSE;
  auto e = gdidraw_detail::MakeEllipse(*dc, left, top, right, bottom, gdidraw_detail::InsetFor(*dc));
  if (e.Degenerate()) return TRUE;
  if (dc->pathState != 1 && gdidraw_detail::AxisAligned(*dc) &&
      gdidraw_detail::SymmetricEllipse(*dc, e.c.x - e.u.x, e.c.y + e.v.y, e.c.x + e.u.x, e.c.y - e.v.y, true, true))
    return TRUE;
  std::vector<DPt> ring = gdidraw_detail::ArcPoints(e, 0, 2 * gdidraw_detail::kPi, dc->vector ? 0.01 : 0.3);
  ring.pop_back();
  int64_t pos = 0;
  gdidraw_detail::DrawFigure(*dc, {ring}, {true}, true, &pos);
  return TRUE;
}

BOOL Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return gdidraw_detail::ArcFigure(hdc, x1, y1, x2, y2, x3, y3, x4, y4, 0);
}

BOOL Chord(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return gdidraw_detail::ArcFigure(hdc, x1, y1, x2, y2, x3, y3, x4, y4, 1);
}

BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2) {
  return gdidraw_detail::ArcFigure(hdc, left, top, right, bottom, xr1, yr1, xr2, yr2, 2);
}

BOOL ArcTo(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2) {
  return gdidraw_detail::ArcFigure(hdc, left, top, right, bottom, xr1, yr1, xr2, yr2, 3);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc) return CLR_INVALID;
  double dx, dy;
  dc->ToDevice(x, y, &dx, &dy);
  int64_t px = gdidraw_detail::Round64(dx), py = gdidraw_detail::Round64(dy);
  if (px < 0 || py < 0 || px >= dc->width || py >= dc->height) return CLR_INVALID;
  if (dc->st.hasClip && !dc->st.clip.Contains(int32_t(px), int32_t(py))) return CLR_INVALID;
  if (dc->vector) {
    // A vector target takes the pixel as a one-pixel square; other raster operations than copy are not recorded.
    brask::gdi::BrushObject ink;
    ink.color = color & 0xFFFFFF;
    if (dc->st.rop2 == R2_COPYPEN) dc->vector->BrushRect(*dc, px, py, px + 1, py + 1, PATCOPY, &ink);
    return color & 0xFFFFFF;
  }
  gdidraw_detail::Surface s(*dc);
  s.Put(int(px), int(py), color & 0xFFFFFF, dc->st.rop2);
  return color & 0xFFFFFF;
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC hdc, int x, int y) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc) return CLR_INVALID;
  double dx, dy;
  dc->ToDevice(x, y, &dx, &dy);
  int64_t px = gdidraw_detail::Round64(dx), py = gdidraw_detail::Round64(dy);
  if (px < 0 || py < 0 || px >= dc->width || py >= dc->height) return CLR_INVALID;
  if (dc->st.hasClip && !dc->st.clip.Contains(int32_t(px), int32_t(py))) return CLR_INVALID;
  return brask::gdi::ShownPixel(*dc, size_t(py) * size_t(dc->width) + size_t(px));
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc) return FALSE;
  int64_t x0, y0, x1, y1;
  gdidraw_detail::DeviceBox(*dc, x, y, double(x) + w, double(y) + h, &x0, &y0, &x1, &y1);
  return gdidraw_detail::BlitRect(*dc, x0, y0, x1, y1, rop, dc->st.brush.get());
}

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  auto dc = brask::gdi::LookupDC(hDC);
  std::shared_ptr<brask::gdi::GdiObject> keep;
  const auto* brush = gdidraw_detail::BrushOf(hbr, &keep);
  if (!dc || !lprc || !brush) return 0;
  if (lprc->right <= lprc->left || lprc->bottom <= lprc->top) return 1;
  int64_t x0, y0, x1, y1;
  gdidraw_detail::DeviceBox(*dc, lprc->left, lprc->top, lprc->right, lprc->bottom, &x0, &y0, &x1, &y1);
  return gdidraw_detail::BlitRect(*dc, x0, y0, x1, y1, PATCOPY, brush);
}

int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  auto dc = brask::gdi::LookupDC(hDC);
  std::shared_ptr<brask::gdi::GdiObject> keep;
  const auto* brush = gdidraw_detail::BrushOf(hbr, &keep);
  if (!dc || !lprc || !brush) return 0;
  if (lprc->right <= lprc->left || lprc->bottom <= lprc->top) return 1;
  int64_t x0, y0, x1, y1;
  gdidraw_detail::DeviceBox(*dc, lprc->left, lprc->top, lprc->right, lprc->bottom, &x0, &y0, &x1, &y1);
  gdidraw_detail::BlitRect(*dc, x0, y0, x1, y0 + 1, PATCOPY, brush);
  if (y1 - 1 > y0) gdidraw_detail::BlitRect(*dc, x0, y1 - 1, x1, y1, PATCOPY, brush);
  gdidraw_detail::BlitRect(*dc, x0, y0 + 1, x0 + 1, y1 - 1, PATCOPY, brush);
  if (x1 - 1 > x0) gdidraw_detail::BlitRect(*dc, x1 - 1, y0 + 1, x1, y1 - 1, PATCOPY, brush);
  return 1;
}

BOOL InvertRect(HDC hDC, const RECT* lprc) {
  auto dc = brask::gdi::LookupDC(hDC);
  if (!dc || !lprc) return FALSE;
  int64_t x0, y0, x1, y1;
  gdidraw_detail::DeviceBox(*dc, lprc->left, lprc->top, lprc->right, lprc->bottom, &x0, &y0, &x1, &y1);
  return gdidraw_detail::BlitRect(*dc, x0, y0, x1, y1, DSTINVERT, nullptr);
}

namespace gdidraw_detail {
// A region of the pixels inside rings (rows beyond +-2^16 are not rasterised).
HRGN RegionFromRings(const std::vector<std::vector<DPt>>& rings, int mode) {
  auto r = std::make_shared<brask::gdi::RegionObject>();
  auto& bands = r->data.bands;
  ScanRings(rings, mode, -65536, 65536, [&](int64_t y, int64_t xa, int64_t xb) {
    int32_t a = int32_t(std::clamp<int64_t>(xa, INT32_MIN, INT32_MAX));
    int32_t b = int32_t(std::clamp<int64_t>(xb, INT32_MIN, INT32_MAX));
    if (a >= b) return;
    if (bands.empty() || bands.back().y0 != int32_t(y)) {
      bands.push_back(brask::gdi::Band{int32_t(y), int32_t(y) + 1, {}});
    }
    auto& spans = bands.back().spans;
    if (!spans.empty() && spans.back().x1 >= a)
      spans.back().x1 = std::max(spans.back().x1, b);
    else
      spans.push_back(brask::gdi::Span{a, b});
  });
  // Spans of one row arrive sorted by x only per ring pair: normalise each row.
  for (auto& b : bands) {
    std::sort(b.spans.begin(), b.spans.end(), [](const brask::gdi::Span& p, const brask::gdi::Span& q) {
      return p.x0 < q.x0;
    });
    std::vector<brask::gdi::Span> m;
    for (const auto& sp : b.spans) {
      if (!m.empty() && m.back().x1 >= sp.x0)
        m.back().x1 = std::max(m.back().x1, sp.x1);
      else
        m.push_back(sp);
    }
    b.spans = std::move(m);
  }
  // Coalesce equal neighbouring rows.
  std::vector<brask::gdi::Band> merged;
  for (auto& b : bands) {
    if (!merged.empty() && merged.back().y1 == b.y0 && merged.back().spans == b.spans)
      merged.back().y1 = b.y1;
    else
      merged.push_back(std::move(b));
  }
  bands = std::move(merged);
  return reinterpret_cast<HRGN>(brask::gdi::RegisterObject(r));
}

std::vector<std::vector<DPt>> PathRings(const DCObject& dc, std::vector<bool>* closed) {
  std::vector<std::vector<DPt>> rings;
  closed->clear();
  for (const auto& f : dc.path) {
    std::vector<DPt> ring;
    for (size_t i = 0; i + 1 < f.xy.size(); i += 2) ring.push_back(DPt{f.xy[i], f.xy[i + 1]});
    rings.push_back(std::move(ring));
    closed->push_back(f.closed);
  }
  return rings;
}

// Fills (every figure closed) and/or strokes an ended path, then discards it.
BOOL RenderPath(HDC hdc, bool fill, bool stroke) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc || dc->pathState != 2) return FALSE;
  std::vector<bool> closed;
  auto rings = PathRings(*dc, &closed);
  dc->pathState = 0;
  dc->path.clear();
  int64_t pos = 0;
  if (fill) {
    auto pen = dc->st.pen;
    dc->st.pen = nullptr;
    DrawFigure(*dc, rings, std::vector<bool>(rings.size(), true), true, &pos);
    dc->st.pen = pen;
  }
  if (stroke)
    for (size_t r = 0; r < rings.size(); ++r) {
      pos = 0;
      DrawFigure(*dc, {rings[r]}, {closed[r]}, false, &pos);
    }
  return TRUE;
}
}  // namespace gdidraw_detail

void brask::gdi::FillFigures(DCObject& dc, const std::vector<DCObject::PathFigure>& figures, COLORREF color) {
  using gdidraw_detail::DPt;
  std::vector<std::vector<DPt>> rings;
  for (const auto& f : figures) {
    std::vector<DPt> ring;
    for (size_t i = 0; i + 1 < f.xy.size(); i += 2) ring.push_back(DPt{f.xy[i], f.xy[i + 1]});
    if (ring.size() >= 2) rings.push_back(std::move(ring));
  }
  if (rings.empty()) return;
  auto brush = std::make_shared<BrushObject>();
  brush->color = color & 0xFFFFFF;
  auto oldPen = dc.st.pen;
  auto oldBrush = dc.st.brush;
  const int oldFill = dc.st.fillMode;
  dc.st.pen = nullptr;
  dc.st.brush = brush;
  dc.st.fillMode = WINDING;
  int64_t pos = 0;
  gdidraw_detail::DrawFigure(dc, rings, std::vector<bool>(rings.size(), true), true, &pos);
  dc.st.pen = oldPen;
  dc.st.brush = oldBrush;
  dc.st.fillMode = oldFill;
}

HRGN CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode) {
  if (!pptl || cPoint < 0 || (iMode != ALTERNATE && iMode != WINDING)) return nullptr;
  std::vector<DPt> ring(static_cast<size_t>(cPoint));
  for (int i = 0; i < cPoint; ++i) ring[size_t(i)] = DPt{double(pptl[i].x), double(pptl[i].y)};
  return gdidraw_detail::RegionFromRings({ring}, iMode);
}

BOOL BeginPath(HDC hdc) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc) return FALSE;
  dc->path.clear();
  dc->pathState = 1;
  return TRUE;
}

BOOL EndPath(HDC hdc) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc || dc->pathState != 1) return FALSE;
  dc->pathState = 2;
  return TRUE;
}

BOOL AbortPath(HDC hdc) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc) return FALSE;
  dc->path.clear();
  dc->pathState = 0;
  return TRUE;
}

BOOL CloseFigure(HDC hdc) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc || dc->pathState != 1 || dc->path.empty() || dc->path.back().closed) return FALSE;
  dc->path.back().closed = true;
  return TRUE;
}

BOOL FillPath(HDC hdc) { return gdidraw_detail::RenderPath(hdc, true, false); }
BOOL StrokePath(HDC hdc) { return gdidraw_detail::RenderPath(hdc, false, true); }
BOOL StrokeAndFillPath(HDC hdc) { return gdidraw_detail::RenderPath(hdc, true, true); }

BOOL FlattenPath(HDC hdc) {
  // Curves are recorded as line segments already.
  auto dc = brask::gdi::LookupDC(hdc);
  return dc && dc->pathState == 2 ? TRUE : FALSE;
}

int GetPath(HDC hdc, LPPOINT apt, LPBYTE aj, int cpt) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc || dc->pathState != 2 || cpt < 0) return -1;
  int total = 0;
  for (const auto& f : dc->path) total += int(f.xy.size() / 2);
  if (cpt == 0) return total;
  if (cpt < total || !apt || !aj) return -1;
  double m[6];
  dc->Matrix(m);
  double det = m[0] * m[3] - m[1] * m[2];
  if (det == 0 || !std::isfinite(det)) return -1;
  int k = 0;
  for (const auto& f : dc->path) {
    size_t n = f.xy.size() / 2;
    for (size_t i = 0; i < n; ++i, ++k) {
      double x = f.xy[2 * i] - m[4], y = f.xy[2 * i + 1] - m[5];
      apt[k].x = LONG(gdidraw_detail::Round64(std::clamp((x * m[3] - y * m[2]) / det, -2147483648.0, 2147483647.0)));
      apt[k].y = LONG(gdidraw_detail::Round64(std::clamp((y * m[0] - x * m[1]) / det, -2147483648.0, 2147483647.0)));
      aj[k] = i == 0 ? PT_MOVETO : PT_LINETO;
      if (f.closed && i + 1 == n) aj[k] |= PT_CLOSEFIGURE;
    }
  }
  return total;
}

HRGN ExtCreateRegion(const XFORM* lpx, DWORD nCount, const RGNDATA* lpData) {
  if (!lpData || nCount < sizeof(RGNDATAHEADER)) return nullptr;
  const RGNDATAHEADER& h = lpData->rdh;
  if (h.dwSize != sizeof(RGNDATAHEADER) || h.iType != RDH_RECTANGLES) return nullptr;
  if (uint64_t(h.nCount) * sizeof(RECT) > nCount - sizeof(RGNDATAHEADER)) return nullptr;
  const RECT* rects = reinterpret_cast<const RECT*>(lpData->Buffer);
  const bool plain =
      !lpx || (lpx->eM11 == 1 && lpx->eM12 == 0 && lpx->eM21 == 0 && lpx->eM22 == 1 && lpx->eDx == 0 && lpx->eDy == 0);
  if (plain) {
    auto r = std::make_shared<brask::gdi::RegionObject>();
    r->data = brask::gdi::RegionData::FromRects(rects, h.nCount);
    return reinterpret_cast<HRGN>(brask::gdi::RegisterObject(r));
  }
  // Mapped rectangles are parallelograms of one orientation: their winding union.
  std::vector<std::vector<DPt>> rings;
  rings.reserve(h.nCount);
  auto map = [lpx](double x, double y) {
    return DPt{x * lpx->eM11 + y * lpx->eM21 + lpx->eDx, x * lpx->eM12 + y * lpx->eM22 + lpx->eDy};
  };
  for (DWORD i = 0; i < h.nCount; ++i) {
    const RECT& r = rects[i];
    if (r.left >= r.right || r.top >= r.bottom) continue;
    rings.push_back({map(r.left, r.top), map(r.right, r.top), map(r.right, r.bottom), map(r.left, r.bottom)});
  }
  return gdidraw_detail::RegionFromRings(rings, WINDING);
}

HRGN PathToRegion(HDC hdc) {
  auto dc = brask::gdi::LookupDC(hdc);
  if (!dc || dc->pathState != 2) return nullptr;
  std::vector<bool> closed;
  auto rings = gdidraw_detail::PathRings(*dc, &closed);
  dc->pathState = 0;
  dc->path.clear();
  return gdidraw_detail::RegionFromRings(rings, dc->st.fillMode);
}
