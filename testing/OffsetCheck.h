// Independent checks of an offset contour: the result and its source as
// plain pieces (segments and circular arcs from centre, radius, start angle
// and signed sweep), sampled into polygons and measured with their own
// geometry, not with the library's. Self-crossings are found through a
// uniform grid so that large and many random contours stay quick.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace offset_check {

constexpr double kPi = 3.14159265358979323846;

struct Pt {
  double x, y;
};

// A segment a-b, or an arc around c of radius r from angle sa (radians)
// turning by sw (counter-clockwise positive).
struct Piece {
  bool arc = false;
  Pt a{0, 0}, b{0, 0}, c{0, 0};
  double r = 0, sa = 0, sw = 0;
};

inline Piece Segment(Pt a, Pt b) {
  Piece p;
  p.a = a;
  p.b = b;
  return p;
}

inline Piece Arc(Pt c, double r, double sa, double sw) {
  Piece p;
  p.arc = true;
  p.c = c;
  p.r = r;
  p.sa = sa;
  p.sw = sw;
  p.a = Pt{c.x + r * std::cos(sa), c.y + r * std::sin(sa)};
  p.b = Pt{c.x + r * std::cos(sa + sw), c.y + r * std::sin(sa + sw)};
  return p;
}

inline Pt At(const Piece& e, double t) {
  if (!e.arc) return Pt{e.a.x + (e.b.x - e.a.x) * t, e.a.y + (e.b.y - e.a.y) * t};
  const double a = e.sa + e.sw * t;
  return Pt{e.c.x + e.r * std::cos(a), e.c.y + e.r * std::sin(a)};
}

inline double DistTo(const Piece& e, const Pt& p) {
  if (e.arc) {
    const double phi = std::atan2(p.y - e.c.y, p.x - e.c.x);
    double d = e.sw > 0 ? phi - e.sa : e.sa - phi;
    d = std::fmod(d, 2 * kPi);
    if (d < 0) d += 2 * kPi;
    if (d <= std::fabs(e.sw) + 1e-12) return std::fabs(std::hypot(p.x - e.c.x, p.y - e.c.y) - e.r);
    return std::min(std::hypot(p.x - e.a.x, p.y - e.a.y), std::hypot(p.x - e.b.x, p.y - e.b.y));
  }
  const double dx = e.b.x - e.a.x, dy = e.b.y - e.a.y, l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((p.x - e.a.x) * dx + (p.y - e.a.y) * dy) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (e.a.x + dx * t), p.y - (e.a.y + dy * t));
}

inline double DistToChain(const std::vector<Piece>& es, const Pt& p) {
  double best = 1e300;
  for (const Piece& e : es) best = std::min(best, DistTo(e, p));
  return best;
}

// Polygon through samples of every piece (arcs in perArc steps, at most 10
// degrees each).
inline std::vector<Pt> Samples(const std::vector<Piece>& es, int perArc) {
  std::vector<Pt> pts;
  for (const Piece& e : es) {
    int k = 1;
    if (e.arc) k = std::max(perArc, static_cast<int>(std::ceil(std::fabs(e.sw) / (kPi / 18))));
    for (int i = 0; i < k; ++i) pts.push_back(At(e, static_cast<double>(i) / k));
  }
  if (!es.empty()) pts.push_back(At(es.back(), 1.0));
  return pts;
}

inline int Orient(const Pt& p, const Pt& q, const Pt& r, double eps) {
  const double v = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  return v > eps ? 1 : (v < -eps ? -1 : 0);
}

// Proper crossing of two segments (touching does not count).
inline bool SegsCross(const Pt& a, const Pt& b, const Pt& c, const Pt& d) {
  const double scale = std::max({std::fabs(b.x - a.x), std::fabs(b.y - a.y), std::fabs(d.x - c.x),
                                 std::fabs(d.y - c.y), 1e-9});
  const double eps = 1e-9 * scale * scale;
  return Orient(a, b, c, eps) * Orient(a, b, d, eps) < 0 && Orient(c, d, a, eps) * Orient(c, d, b, eps) < 0;
}

// Crossings between non-neighbouring edges of the polygon, found through a
// grid of cells about as large as an average edge.
inline int SelfCrossings(const std::vector<Pt>& pts, bool closed) {
  const int n = static_cast<int>(pts.size()) - 1;
  if (n < 3) return 0;
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300, len = 0;
  for (int i = 0; i <= n; ++i) {
    minX = std::min(minX, pts[i].x);
    minY = std::min(minY, pts[i].y);
    maxX = std::max(maxX, pts[i].x);
    maxY = std::max(maxY, pts[i].y);
    if (i < n) len += std::hypot(pts[i + 1].x - pts[i].x, pts[i + 1].y - pts[i].y);
  }
  if (!std::isfinite(minX + minY + maxX + maxY + len)) return -1;
  const double cell = std::max({len / n * 2, (maxX - minX) / 4096, (maxY - minY) / 4096, 1e-9});
  std::unordered_map<int64_t, std::vector<int>> grid;
  auto key = [](int64_t gx, int64_t gy) { return gx * 1000003 + gy; };
  int count = 0;
  std::vector<int> seenStamp(n, -1);
  for (int i = 0; i < n; ++i) {
    const Pt& a = pts[i];
    const Pt& b = pts[i + 1];
    const int64_t x0 = static_cast<int64_t>(std::floor((std::min(a.x, b.x) - minX) / cell));
    const int64_t x1 = static_cast<int64_t>(std::floor((std::max(a.x, b.x) - minX) / cell));
    const int64_t y0 = static_cast<int64_t>(std::floor((std::min(a.y, b.y) - minY) / cell));
    const int64_t y1 = static_cast<int64_t>(std::floor((std::max(a.y, b.y) - minY) / cell));
    for (int64_t gx = x0; gx <= x1; ++gx)
      for (int64_t gy = y0; gy <= y1; ++gy) {
        std::vector<int>& bucket = grid[key(gx, gy)];
        for (int j : bucket) {
          if (seenStamp[j] == i) continue;
          seenStamp[j] = i;
          if (j == i - 1) continue;
          if (closed && j == 0 && i == n - 1) continue;
          if (SegsCross(pts[j], pts[j + 1], a, b)) ++count;
        }
        bucket.push_back(i);
      }
  }
  return count;
}

inline double Area(const std::vector<Pt>& pts) {
  double a = 0;
  for (size_t i = 0; i + 1 < pts.size(); ++i) a += pts[i].x * pts[i + 1].y - pts[i + 1].x * pts[i].y;
  return a / 2;
}

inline bool InsidePoly(const std::vector<Pt>& pts, const Pt& p) {
  bool in = false;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const Pt& a = pts[i];
    const Pt& b = pts[i + 1];
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
  }
  return in;
}

// Side of p against the source near it: +1 right of the direction of travel,
// -1 left, 0 when the nearest place is a tip of an open source.
inline int SideOf(const std::vector<Piece>& src, const Pt& p) {
  double best = 1e300;
  int side = 0;
  for (const Piece& e : src) {
    const double d = DistTo(e, p);
    if (d >= best) continue;
    best = d;
    if (e.arc) {
      const double rr = std::hypot(p.x - e.c.x, p.y - e.c.y);
      // Counter-clockwise arcs have their centre on the left.
      side = (rr < e.r) == (e.sw > 0) ? -1 : 1;
    } else {
      const double v = (e.b.x - e.a.x) * (p.y - e.a.y) - (e.b.y - e.a.y) * (p.x - e.a.x);
      side = v > 0 ? -1 : 1;
    }
  }
  return side;
}

// What the offset of src at distance d (> 0) to the side (+1 right, -1 left)
// must satisfy, as measured on the sampled result.
struct Report {
  int crossings = 0;
  double minDist = 1e300, maxDist = 0;
  int wrongSide = 0;  // samples inside/outside the closed source against the side
  double srcArea = 0, resArea = 0;
};

inline Report Check(const std::vector<Piece>& src, bool srcClosed, const std::vector<Piece>& res, bool resClosed,
                    int samplesPerPiece = 8) {
  Report r;
  const std::vector<Pt> resPoly = Samples(res, 16);
  const std::vector<Pt> srcPoly = Samples(src, 32);
  r.crossings = SelfCrossings(resPoly, resClosed);
  r.srcArea = srcClosed ? Area(srcPoly) : 0;
  r.resArea = resClosed ? Area(resPoly) : 0;
  for (const Piece& e : res)
    for (int i = 0; i <= samplesPerPiece; ++i) {
      const Pt p = At(e, static_cast<double>(i) / samplesPerPiece);
      const double dd = DistToChain(src, p);
      r.minDist = std::min(r.minDist, dd);
      r.maxDist = std::max(r.maxDist, dd);
    }
  (void)srcClosed;
  return r;
}

// Samples on the wrong side: for a closed source, inside when the offset goes
// outward (or the reverse); the expected insideness is given.
inline int WrongSide(const std::vector<Piece>& src, const std::vector<Piece>& res, bool inward,
                     int samplesPerPiece = 8) {
  const std::vector<Pt> srcPoly = Samples(src, 32);
  int wrong = 0;
  for (const Piece& e : res)
    for (int i = 0; i <= samplesPerPiece; ++i)
      if (InsidePoly(srcPoly, At(e, static_cast<double>(i) / samplesPerPiece)) != inward) ++wrong;
  return wrong;
}

// ---- outlines shared by the offset tests: vertices with the signed radius
// of the element that ends at the vertex (positive clockwise, 0 a segment).

struct Vtx {
  double x, y, h;
};

inline std::vector<Vtx> RoundedRect() {  // 100 x 60, corner radius 10, counter-clockwise
  return {{10, 0, -10}, {90, 0, 0}, {100, 10, -10}, {100, 50, 0}, {90, 60, -10}, {10, 60, 0}, {0, 50, -10}, {0, 10, 0}};
}

inline std::vector<Vtx> Slot() {  // half circles of radius 10, 50 apart, counter-clockwise
  return {{0, 0, -10}, {50, 0, 0}, {50, 20, -10}, {0, 20, 0}};
}

inline std::vector<Vtx> Star() {  // five points, radii 50 and 20, counter-clockwise
  std::vector<Vtx> v;
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 ? 20 : 50;
    const double a = kPi / 2 + i * kPi / 5;
    v.push_back({r * std::cos(a), r * std::sin(a), 0});
  }
  return v;
}

// A band 6 wide winding twice round along a spiral; its arms lie 9 apart.
inline std::vector<Vtx> SpiralBand() {
  std::vector<Vtx> outer, inner;
  const int steps = 160;
  for (int i = 0; i <= steps; ++i) {
    const double th = 4 * kPi * i / steps;
    const double r = 20 + 15 * th / (2 * kPi);
    outer.push_back({r * std::cos(th), r * std::sin(th), 0});
    inner.push_back({(r - 6) * std::cos(th), (r - 6) * std::sin(th), 0});
  }
  std::vector<Vtx> v = outer;
  for (int i = steps; i >= 0; --i) v.push_back(inner[i]);
  return v;
}

// A rectangle with a slit 2 wide and 40 deep cut in from its top edge.
inline std::vector<Vtx> SlitRect() {
  return {{0, 0, 0}, {100, 0, 0}, {100, 60, 0}, {51, 60, 0}, {51, 20, 0}, {49, 20, 0}, {49, 60, 0}, {0, 60, 0}};
}

}  // namespace offset_check
