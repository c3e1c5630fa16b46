// Working geometry of arc-line chains for the crossing, inside, corner and
// offset members: elements as plain segments or arcs with radian angles and
// signed sweeps, their points, tangents, distances and crossings, and a
// uniform grid over element boxes for the whole-chain searches.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/roCalBase.h"
#include "base/roDValue.h"
#include "geometry/DtArcLine.h"
#include "base/roGeoRecord.h"

namespace arcline_work {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

inline DPoint Sub(const DPoint& a, const DPoint& b) { return DPoint{a.x - b.x, a.y - b.y}; }
inline DPoint Add(const DPoint& a, const DPoint& b) { return DPoint{a.x + b.x, a.y + b.y}; }
inline DPoint Mul(const DPoint& a, double k) { return DPoint{a.x * k, a.y * k}; }
inline double Dot(const DPoint& a, const DPoint& b) { return a.x * b.x + a.y * b.y; }
inline double Cross(const DPoint& a, const DPoint& b) { return a.x * b.y - a.y * b.x; }
inline double Len(const DPoint& a) { return std::hypot(a.x, a.y); }
inline double PtDist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }
inline DPoint Polar(const DPoint& c, double r, double a) { return DPoint{c.x + r * std::cos(a), c.y + r * std::sin(a)}; }
inline bool Finite(const DPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Angle brought into [0, 2 pi).
inline double Norm2Pi(double a) {
  if (!std::isfinite(a)) return 0.0;
  a = std::fmod(a, kTwoPi);
  if (a < 0) a += kTwoPi;
  if (a >= kTwoPi) a -= kTwoPi;
  return a;
}

// One element: kind 1 segment from a to b; kind 2 arc about c of radius r
// from angle sa over the signed sweep sw (positive counter-clockwise), with
// a and b its end points as given (exact joins between elements).
struct Seg {
  int kind = 1;
  DPoint a{0, 0};
  DPoint b{0, 0};
  DPoint c{0, 0};
  double r = 0.0;
  double sa = 0.0;
  double sw = 0.0;
};

inline Seg MakeLine(const DPoint& a, const DPoint& b) {
  Seg s;
  s.kind = 1;
  s.a = a;
  s.b = b;
  return s;
}

// Arc about c from point a to point b turning counter-clockwise (ccw != 0) or
// clockwise; the sweep is the turn from a to b in that sense, in (0, 2 pi].
inline Seg MakeArcPts(const DPoint& c, double r, const DPoint& a, const DPoint& b, int ccw) {
  Seg s;
  s.kind = 2;
  s.c = c;
  s.r = r;
  s.a = a;
  s.b = b;
  s.sa = std::atan2(a.y - c.y, a.x - c.x);
  const double ea = std::atan2(b.y - c.y, b.x - c.x);
  double sweep = ccw ? Norm2Pi(ea - s.sa) : Norm2Pi(s.sa - ea);
  if (sweep <= 0.0) sweep = kTwoPi;
  s.sw = ccw ? sweep : -sweep;
  return s;
}

inline Seg MakeArc(const DPoint& c, double r, double sa, double sw) {
  Seg s;
  s.kind = 2;
  s.c = c;
  s.r = r;
  s.sa = sa;
  s.sw = sw;
  s.a = Polar(c, r, sa);
  s.b = Polar(c, r, sa + sw);
  return s;
}

inline DPoint PointAt(const Seg& s, double t) {
  if (s.kind == 2) return Polar(s.c, s.r, s.sa + s.sw * t);
  return DPoint{s.a.x + (s.b.x - s.a.x) * t, s.a.y + (s.b.y - s.a.y) * t};
}

inline double SegLength(const Seg& s) { return s.kind == 2 ? s.r * std::fabs(s.sw) : PtDist(s.a, s.b); }

// Unit direction of travel at parameter t.
inline DPoint TangentAt(const Seg& s, double t) {
  if (s.kind == 2) {
    const double a = s.sa + s.sw * t;
    return s.sw > 0 ? DPoint{-std::sin(a), std::cos(a)} : DPoint{std::sin(a), -std::cos(a)};
  }
  const DPoint d = Sub(s.b, s.a);
  const double l = Len(d);
  return l > 0 ? Mul(d, 1.0 / l) : DPoint{1, 0};
}

// Parameter of a point on the arc (by its angle); slightly before the start
// gives a small negative value.
inline double ArcParam(const Seg& s, const DPoint& p) {
  const double phi = std::atan2(p.y - s.c.y, p.x - s.c.x);
  double delta = s.sw > 0 ? Norm2Pi(phi - s.sa) : Norm2Pi(s.sa - phi);
  const double full = std::fabs(s.sw);
  if (delta > full && delta > 0.5 * (full + kTwoPi)) delta -= kTwoPi;
  return full > 0 ? delta / full : 0.0;
}

inline double LineParam(const Seg& s, const DPoint& p) {
  const DPoint d = Sub(s.b, s.a);
  const double l2 = Dot(d, d);
  return l2 > 0 ? Dot(Sub(p, s.a), d) / l2 : 0.0;
}

inline double ParamOf(const Seg& s, const DPoint& p) { return s.kind == 2 ? ArcParam(s, p) : LineParam(s, p); }

inline double DistToSeg(const Seg& s, const DPoint& p) {
  if (s.kind == 2) {
    const double t = ArcParam(s, p);
    if (t >= 0.0 && t <= 1.0) return std::fabs(PtDist(p, s.c) - s.r);
    return std::min(PtDist(p, s.a), PtDist(p, s.b));
  }
  const double t = std::clamp(LineParam(s, p), 0.0, 1.0);
  return PtDist(p, PointAt(s, t));
}

inline DRect SegBox(const Seg& s) {
  DRect r{std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y), std::max(s.a.x, s.b.x), std::max(s.a.y, s.b.y)};
  if (s.kind == 2) {
    for (int k = 0; k < 4; ++k) {
      const double ang = k * kPi / 2;
      const double delta = s.sw > 0 ? Norm2Pi(ang - s.sa) : Norm2Pi(s.sa - ang);
      if (delta <= std::fabs(s.sw)) {
        const DPoint q = Polar(s.c, s.r, ang);
        r.minX = std::min(r.minX, q.x);
        r.maxX = std::max(r.maxX, q.x);
        r.minY = std::min(r.minY, q.y);
        r.maxY = std::max(r.maxY, q.y);
      }
    }
  }
  return r;
}

// A crossing: parameters on both elements and the point.
struct Hit {
  double ta;
  double tb;
  DPoint p;
};

// Crossings of two elements within tol (a length); end points included.
// Collinear or concentric overlaps give the ends of the overlap.
inline void Intersect(const Seg& A, const Seg& B, double tol, std::vector<Hit>& out) {
  auto inRange = [&](const Seg& s, double t) {
    const double l = SegLength(s);
    const double e = l > 0 ? tol / l : 0.0;
    return t >= -e && t <= 1.0 + e;
  };
  auto push = [&](const DPoint& p) {
    const double ta = ParamOf(A, p);
    const double tb = ParamOf(B, p);
    if (!inRange(A, ta) || !inRange(B, tb)) return;
    for (const Hit& h : out)
      if (PtDist(h.p, p) < tol) return;
    out.push_back(Hit{std::clamp(ta, 0.0, 1.0), std::clamp(tb, 0.0, 1.0), p});
  };
  if (A.kind == 1 && B.kind == 1) {
    const DPoint d1 = Sub(A.b, A.a), d2 = Sub(B.b, B.a);
    const double l1 = Len(d1), l2 = Len(d2);
    if (l1 <= 0 || l2 <= 0) {
      if (l1 <= 0 && DistToSeg(B, A.a) < tol) push(A.a);
      if (l2 <= 0 && DistToSeg(A, B.a) < tol) push(B.a);
      return;
    }
    const double den = Cross(d1, d2);
    if (std::fabs(den) <= 1e-12 * l1 * l2) {
      if (std::fabs(Cross(d1, Sub(B.a, A.a))) / l1 >= tol) return;
      if (DistToSeg(B, A.a) < tol) push(A.a);
      if (DistToSeg(B, A.b) < tol) push(A.b);
      if (DistToSeg(A, B.a) < tol) push(B.a);
      if (DistToSeg(A, B.b) < tol) push(B.b);
      return;
    }
    const DPoint w = Sub(B.a, A.a);
    const double ta = Cross(w, d2) / den;
    push(Add(A.a, Mul(d1, ta)));
    return;
  }
  if (A.kind == 2 && B.kind == 2) {
    const double dcc = PtDist(A.c, B.c);
    if (dcc < tol && std::fabs(A.r - B.r) < tol) {
      if (DistToSeg(B, A.a) < tol) push(A.a);
      if (DistToSeg(B, A.b) < tol) push(A.b);
      if (DistToSeg(A, B.a) < tol) push(B.a);
      if (DistToSeg(A, B.b) < tol) push(B.b);
      return;
    }
    if (dcc <= 0 || dcc > A.r + B.r + tol || dcc < std::fabs(A.r - B.r) - tol) return;
    const double m = (A.r * A.r - B.r * B.r + dcc * dcc) / (2 * dcc);
    const double h = std::sqrt(std::max(0.0, A.r * A.r - m * m));
    const DPoint u = Mul(Sub(B.c, A.c), 1.0 / dcc);
    const DPoint base = Add(A.c, Mul(u, m));
    const DPoint n{-u.y, u.x};
    push(Add(base, Mul(n, h)));
    if (h >= tol) push(Sub(base, Mul(n, h)));
    return;
  }
  const Seg& L = A.kind == 1 ? A : B;
  const Seg& C = A.kind == 1 ? B : A;
  const DPoint d = Sub(L.b, L.a);
  const double l = Len(d);
  if (l <= 0) {
    if (DistToSeg(C, L.a) < tol) push(L.a);
    return;
  }
  const DPoint u = Mul(d, 1.0 / l);
  const double s0 = Dot(Sub(C.c, L.a), u);
  const double hd = Cross(u, Sub(C.c, L.a));
  if (std::fabs(hd) > C.r + tol) return;
  const double half = std::sqrt(std::max(0.0, C.r * C.r - hd * hd));
  push(Add(L.a, Mul(u, s0 - half)));
  if (half >= tol) push(Add(L.a, Mul(u, s0 + half)));
}

// Element from vertex p1 to vertex p2 with the arc parameter h of p2 (the
// signed radius: positive clockwise); straight when no arc fits.
inline Seg ElemFromVertices(const DPoint& p1, const DPoint& p2, double h) {
  const double t = roCalErrDistGet();
  // Radii beyond the huge radius are taken as straight.
  if (std::fabs(h) < t || !std::isfinite(h) || IsHugeArc(std::fabs(h))) return MakeLine(p1, p2);
  const double L = PtDist(p1, p2);
  if (L < t || !std::isfinite(L)) return MakeLine(p1, p2);
  if (std::fabs(L - 2 * std::fabs(h)) < t) {
    h = h >= 0 ? L / 2 : -L / 2;
  } else if (2 * std::fabs(h) < L) {
    return MakeLine(p1, p2);
  }
  const double dd = std::sqrt(std::fabs(h * h - (L / 2) * (L / 2)));
  if (!std::isfinite(dd)) return MakeLine(p1, p2);
  const double th = std::atan2(p2.y - p1.y, p2.x - p1.x);
  const double phi = h >= 0 ? th - kPi / 2 : th + kPi / 2;
  const DPoint c{dd * std::cos(phi) + (p1.x + p2.x) * 0.5, dd * std::sin(phi) + (p1.y + p2.y) * 0.5};
  return MakeArcPts(c, std::fabs(h), p1, p2, h >= 0 ? 0 : 1);
}

// A box holding the element from p1 to p2 with parameter h however it is
// read: its chord and, for a possible arc, the square of half-side 2|h| about
// the chord's middle (the arc's circle lies within it). Cheap enough to
// reject elements before they are built.
inline DRect ElemHull(const DPoint& p1, const DPoint& p2, double h) {
  DRect r{std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x), std::max(p1.y, p2.y)};
  if (h != 0.0) {
    const double R = std::isfinite(h) ? 2.0 * std::fabs(h) : 0.0;
    const double mx = (p1.x + p2.x) * 0.5, my = (p1.y + p2.y) * 0.5;
    r.minX = std::min(r.minX, mx - R);
    r.minY = std::min(r.minY, my - R);
    r.maxX = std::max(r.maxX, mx + R);
    r.maxY = std::max(r.maxY, my + R);
  }
  return r;
}

// Margin around element boxes that keeps every meeting the tolerant
// intersection routines report.
inline double HullMargin() { return 16.0 * roCalErrDistGet(); }

inline void WidenBox(DRect* r, const DRect& add) {
  r->minX = std::min(r->minX, add.minX);
  r->minY = std::min(r->minY, add.minY);
  r->maxX = std::max(r->maxX, add.maxX);
  r->maxY = std::max(r->maxY, add.maxY);
}

inline bool BoxesMeet(const DRect& a, const DRect& b, double margin) {
  return !(a.maxX + margin < b.minX || b.maxX + margin < a.minX || a.maxY + margin < b.minY ||
           b.maxY + margin < a.minY);
}

// The elements of a chain, in order (the closing element last).
inline void ChainSegs(const ArcLine* v, int n, int closed, std::vector<Seg>& out) {
  out.clear();
  if (n < 2 && !(closed && n == 1)) return;
  const int elems = closed ? n : n - 1;
  out.reserve(elems);
  for (int i = 0; i < elems; ++i) {
    const ArcLine& p = v[i];
    const ArcLine& q = v[(i + 1) % n];
    out.push_back(ElemFromVertices(p.point, q.point, q.param));
  }
}

// Number of elements of a chain.
inline int ElemCount(const CDtArcLine& c) {
  const int n = c.GetCount();
  if (n == 0) return 0;
  return c.IsClose() ? n : n - 1;
}

// Element i of a chain; false when it does not exist.
inline bool ElemSeg(const CDtArcLine& c, int i, Seg* out) {
  const int n = c.GetCount();
  if (i < 0 || i >= ElemCount(c)) return false;
  const ArcLine* v = c.GetData();
  *out = ElemFromVertices(v[i].point, v[(i + 1) % n].point, v[(i + 1) % n].param);
  return true;
}

// Direction in degrees [0, 360) of a unit vector.
inline double DirDeg(const DPoint& u) {
  double a = std::atan2(u.y, u.x) * 180.0 / kPi;
  if (a < 0) a += 360.0;
  if (a >= 360.0) a -= 360.0;
  return a;
}

inline DPoint DirVec(double deg) { return DPoint{std::cos(deg * kPi / 180.0), std::sin(deg * kPi / 180.0)}; }

// Record forms for the geometry classes (angles in degrees).
inline DtArc SegArcRecord(const Seg& s) {
  DtArc a{};
  a.center = s.c;
  a.radius = s.r;
  const double s0 = s.sa * 180.0 / kPi;
  const double s1 = (s.sa + s.sw) * 180.0 / kPi;
  a.start = s0;
  a.end = s1;
  a.flags = s.sw < 0 ? DTARC_CW : 0;
  if (s.sw < 0) {
    double st = s0, en = s1;
    roCalArcAngle360(&en, &st);
    a.start = st;
    a.end = en;
  } else {
    double st = s0, en = s1;
    roCalArcAngle360(&st, &en);
    a.start = st;
    a.end = en;
  }
  return a;
}

// Element of a DtArc record: the arc from its start to its end angle.
inline Seg SegFromArc(const DtArc& arc) {
  const DPoint c = arc.center;
  const double r = arc.radius;
  const double s = arc.start * kPi / 180.0;
  const double e = arc.end * kPi / 180.0;
  const bool cw = (arc.flags & DTARC_CW) != 0;
  double sweep = cw ? Norm2Pi(s - e) : Norm2Pi(e - s);
  if ((arc.flags & DTARC_FULL) || sweep <= 0.0) sweep = kTwoPi;
  return MakeArc(c, r, s, cw ? -sweep : sweep);
}

// Sparse uniform grid over boxes (cells about twice the mean element size,
// at least minCell); queries return candidate indices once each. Boxes
// spanning very many cells, and queries that would, fall back to a list.
class BoxGrid {
 public:
  void Build(const std::vector<DRect>& boxes, double minCell) {
    m_n = static_cast<int>(boxes.size());
    m_stamp.assign(m_n, 0);
    m_cur = 0;
    m_cells.clear();
    m_big.clear();
    double sumSize = 0;
    int counted = 0;
    for (const DRect& b : boxes) {
      const double size = std::max(b.maxX - b.minX, b.maxY - b.minY);
      if (std::isfinite(size)) {
        sumSize += size;
        ++counted;
      }
    }
    double cell = counted > 0 ? 2.0 * sumSize / counted : 1.0;
    cell = std::max({cell, minCell, 1e-9});
    if (!std::isfinite(cell)) cell = 1.0;
    m_cell = cell;
    m_cells.reserve(static_cast<size_t>(m_n) * 2 + 16);
    for (int i = 0; i < m_n; ++i) {
      long long x0, y0, x1, y1;
      if (!Range(boxes[i], 0, &x0, &y0, &x1, &y1) || TooManyCells(x0, y0, x1, y1)) {
        m_big.push_back(i);
        continue;
      }
      for (long long y = y0; y <= y1; ++y)
        for (long long x = x0; x <= x1; ++x) m_cells[Key(x, y)].push_back(i);
    }
  }

  // Candidates whose cells meet the box widened by margin.
  void Query(const DRect& box, double margin, std::vector<int>& out) {
    out.clear();
    if (m_n == 0) return;
    if (++m_cur == 0) {
      std::fill(m_stamp.begin(), m_stamp.end(), 0);
      m_cur = 1;
    }
    auto take = [&](int i) {
      if (m_stamp[i] != m_cur) {
        m_stamp[i] = m_cur;
        out.push_back(i);
      }
    };
    for (int i : m_big) take(i);
    long long x0, y0, x1, y1;
    if (!Range(box, margin, &x0, &y0, &x1, &y1) || TooManyCells(x0, y0, x1, y1)) {
      for (int i = 0; i < m_n; ++i) take(i);
      return;
    }
    for (long long y = y0; y <= y1; ++y)
      for (long long x = x0; x <= x1; ++x) {
        const auto it = m_cells.find(Key(x, y));
        if (it == m_cells.end()) continue;
        for (int i : it->second) take(i);
      }
  }

 private:
  static constexpr long long kMaxSpan = 4096;

  // Each side is tested first: the product of two long sides (cells of a grid
  // built over zero-size boxes are tiny) does not fit in 64 bits.
  static bool TooManyCells(long long x0, long long y0, long long x1, long long y1) {
    const long long w = x1 - x0 + 1, h = y1 - y0 + 1;
    return w > kMaxSpan || h > kMaxSpan || w * h > kMaxSpan;
  }

  static unsigned long long Key(long long x, long long y) {
    return (static_cast<unsigned long long>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
  }

  bool Range(const DRect& b, double margin, long long* x0, long long* y0, long long* x1, long long* y1) const {
    const double lim = 1e15;
    const double v[4] = {(b.minX - margin) / m_cell, (b.minY - margin) / m_cell, (b.maxX + margin) / m_cell,
                         (b.maxY + margin) / m_cell};
    for (double q : v)
      if (!std::isfinite(q) || std::fabs(q) > lim) return false;
    *x0 = static_cast<long long>(std::floor(v[0]));
    *y0 = static_cast<long long>(std::floor(v[1]));
    *x1 = static_cast<long long>(std::floor(v[2]));
    *y1 = static_cast<long long>(std::floor(v[3]));
    return *x1 >= *x0 && *y1 >= *y0;
  }

  int m_n = 0;
  double m_cell = 1;
  std::unordered_map<unsigned long long, std::vector<int>> m_cells;
  std::vector<int> m_big;
  std::vector<unsigned> m_stamp;
  unsigned m_cur = 0;
};

}  // namespace arcline_work
