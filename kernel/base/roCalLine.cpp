// Plane geometry of points, segments, lines, circles and arcs.
#include "base/roCalLine.h"

#include <cmath>

#include "base/roCalBase.h"
#include "base/roGeoRecord.h"

namespace roCalLine_detail {

constexpr double kPi = 3.141592653589793;

// Both coordinates within the error distance.
inline bool At(const DPoint& a, const DPoint& b, double t) {
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

inline DPoint PointAtAngle(const DPoint& c, double r, double angle) {
  return DPoint{c.x + r * cosd(angle), c.y + r * sind(angle)};
}

// Crossing of two circles whose centres differ: tangency first (one point),
// then separation, then the two points, the first to the right of c1->c2.
// Returns the number of points written.
int CircleCross(const DPoint& c1, double r1, const DPoint& c2, double r2, DPoint out[2]) {
  const double t = roCalErrDistGet();
  const double D = (c2.x - c1.x) * (c2.x - c1.x) + (c2.y - c1.y) * (c2.y - c1.y);
  const double d = std::sqrt(D);
  if (!(d > 0.0)) return 0;  // coincident (or non-finite) centres: no division
  if (std::fabs(std::fabs(r1 - r2) - d) < t || std::fabs(r1 + r2 - d) < t) {
    if (r2 > r1)
      out[0] = DPoint{c2.x + (c1.x - c2.x) * r2 / d, c2.y + (c1.y - c2.y) * r2 / d};
    else
      out[0] = DPoint{c1.x + (c2.x - c1.x) * r1 / d, c1.y + (c2.y - c1.y) * r1 / d};
    return 1;
  }
  if (ZERO(d) || r1 + r2 - d < 0.0 || std::fabs(r1 - r2) > d) return 0;
  const double a = (r1 * r1 - r2 * r2 + D) / 2.0;
  const double h2 = r1 * r1 * D - a * a;
  const double h = h2 > 0.0 ? std::sqrt(h2) : 0.0;
  const double ux = c2.x - c1.x;
  const double uy = c2.y - c1.y;
  const double px = uy;
  const double py = -ux;
  out[0] = DPoint{c1.x + (a * ux + h * px) / D, c1.y + (a * uy + h * py) / D};
  out[1] = DPoint{c1.x + (a * ux - h * px) / D, c1.y + (a * uy - h * py) / D};
  return 2;
}

// Angle range test of the arc-to-arc crossing: ranges widened by 1e-4 degrees.
bool InWidenedRange(const DPoint& p, const DPoint& c, double s, double e) {
  if (s == 360.0) s = 0.0;
  if (e == 360.0) e = 0.0;
  const double span = e - s;
  if (std::fabs(span) <= 0.0001 || std::fabs(std::fabs(span) - 360.0) <= 0.0001) return true;
  const double ws = s - 0.0001;
  double we = e + 0.0001;
  if (we < ws) we += 360.0;
  double ang = atan2d(p.y - c.y, p.x - c.x);
  if (ang == 360.0) ang = 0.0;
  if (!(ang > ws)) ang += 360.0;
  return !(ang > we);
}

}  // namespace roCalLine_detail

extern "C" {

int roCalOnlinCore(const DPoint* a, const DPoint* b, const DPoint* p) {
  const double t = roCalErrDistGet();
  const double px = p->x - a->x;
  const double py = p->y - a->y;
  const double qx = p->x - b->x;
  const double qy = p->y - b->y;
  const double bx = b->x - a->x;
  const double by = b->y - a->y;
  const double cross = bx * py - by * px;
  // hypot(x, y) is never below |x| or |y|: a coordinate difference of t or
  // more decides a distance test without it. A point that far from both
  // ends and from the line (its cross product over |bx| + |by|, which the
  // length never exceeds, at least 2t) is off the segment.
  const bool farFromA = std::fabs(px) >= t || std::fabs(py) >= t;
  const bool farFromB = std::fabs(qx) >= t || std::fabs(qy) >= t;
  const bool longEnough = std::fabs(bx) >= t || std::fabs(by) >= t;
  if (farFromA && farFromB && longEnough && std::fabs(cross) > 2.0 * t * (std::fabs(bx) + std::fabs(by))) return 1;
  if (!farFromA && std::hypot(px, py) < t) return 0;
  if (!farFromB && std::hypot(qx, qy) < t) return 0;
  const double len = std::hypot(bx, by);
  if (len < t || len == 0.0) return -1;
  if (!(std::fabs(cross) / len < t)) return 1;
  const double d1 = px * bx + py * by;
  const double d2 = (p->x - b->x) * (a->x - b->x) + (p->y - b->y) * (a->y - b->y);
  return (d1 >= 0.0 && d2 >= 0.0) ? 0 : 1;
}

int roCalChkdegrCore(double start, double end, double angle, double r) {
  const double w = EPD(r);
  if (std::fabs(end - start) > 360.0 - w) return 0;
  roCalArcAngle360(&start, &end);
  const double lo = start - w;
  const double hi = end + w;
  if (std::isfinite(angle) && std::isfinite(lo) && std::isfinite(hi)) {
    if (angle < lo) {
      angle += std::floor((lo - angle) / 360.0) * 360.0;
      for (int i = 0; angle < lo && i < 4; ++i) angle += 360.0;
      if (angle > hi) return 1;
    }
    if (angle > hi) {
      angle -= std::floor((angle - hi) / 360.0) * 360.0;
      for (int i = 0; angle > hi && i < 4; ++i) angle -= 360.0;
      if (angle < lo) return 1;
    }
  }
  return (lo <= angle && angle <= hi) ? 0 : 1;
}

int roCalChkdegr(double start, double end, double angle, double r) {
  return roCalChkdegrCore(start, end, angle, r) == 0 ? 1 : 0;
}

int roCalChkAngle(const DtArc* arc, double angle) {
  double s = 0.0;
  double e = 0.0;
  roCalArcAngleCCW(arc, &s, &e);
  return roCalChkdegrCore(s, e, angle, arc->radius) == 0 ? 1 : 0;
}

double roCalVecAngleRad(const DPoint* from, const DPoint* to) {
  const double lim = 1e-7;
  const double dx = to->x - from->x;
  const double dy = to->y - from->y;
  const bool smallX = std::fabs(dx) < lim;
  const bool smallY = std::fabs(dy) < lim;
  if (smallX && smallY) return 0.0;
  if (dx > 0.0 && smallY) return 0.0;
  if (smallX && dy > 0.0) return roCalLine_detail::kPi / 2.0;
  if (dx < 0.0 && smallY) return roCalLine_detail::kPi;
  if (smallX && dy < 0.0) return 3.0 * roCalLine_detail::kPi / 2.0;
  double a = std::atan2(dy, dx);
  if (a < 0.0) a += 2.0 * roCalLine_detail::kPi;
  return a;
}

int roCalIns2lCore(const DPoint* p1, const DPoint* p2, const DPoint* q1, const DPoint* q2, DPoint* out) {
  using roCalLine_detail::At;
  const DPoint P1 = *p1, P2 = *p2, Q1 = *q1, Q2 = *q2;
  const double t = roCalErrDistGet();
  const double dy1 = P2.y - P1.y;
  const double dx1 = P1.x - P2.x;
  const double dy2 = Q2.y - Q1.y;
  const double dx2 = Q1.x - Q2.x;
  const double c1 = P1.x * dy1 + P1.y * dx1;
  const double c2 = Q1.x * dy2 + Q1.y * dx2;
  const double D = dx2 * dy1 - dy2 * dx1;
  *out = DPoint{0.0, 0.0};
  if (std::fabs(D) > 1e-6) {
    const DPoint* shared = nullptr;
    const DPoint* f1 = nullptr;
    const DPoint* f2 = nullptr;
    if (At(P1, Q1, t)) {
      shared = &P1, f1 = &P2, f2 = &Q2;
    } else if (At(P1, Q2, t)) {
      shared = &P1, f1 = &P2, f2 = &Q1;
    } else if (At(P2, Q1, t)) {
      shared = &P2, f1 = &P1, f2 = &Q2;
    } else if (At(P2, Q2, t)) {
      shared = &P2, f1 = &P1, f2 = &Q1;
    }
    // Segments that continue each other straight through the shared end do not cross.
    if (shared && roCalOnlinCore(f1, f2, shared) == 0) return 0;
    *out = DPoint{(dx2 * c1 - c2 * dx1) / D, (c2 * dy1 - dy2 * c1) / D};
    return 1;
  }
  auto dot = [](const DPoint& p, const DPoint& a, const DPoint& b) {
    return (p.x - a.x) * (p.x - b.x) + (p.y - a.y) * (p.y - b.y);
  };
  if (At(P1, Q1, t) || At(P1, Q2, t)) {
    if (dot(P1, Q1, Q2) > 1e-6) {
      *out = P1;
      return 1;
    }
    return 0;
  }
  if (At(P2, Q1, t) || At(P2, Q2, t)) {
    if (dot(P2, Q1, Q2) > 1e-6) {
      *out = P2;
      return 1;
    }
    return 0;
  }
  return 0;
}

int roCalIns2lext(const DtLine* a, const DtLine* b, DPoint* out) {
  return roCalIns2lCore(&a->start, &a->end, &b->start, &b->end, out);
}

int roCalIns2l(const DtLine* a, const DtLine* b, DPoint* out) {
  if (roCalIns2lCore(&a->start, &a->end, &b->start, &b->end, out) == 0) return 2;
  if (roCalOnlinCore(&a->start, &a->end, out) != 0) return 1;
  if (roCalOnlinCore(&b->start, &b->end, out) != 0) return 1;
  return 0;
}

int roCalParallel(const DtLine* a, const DtLine* b) {
  const double ax = a->end.x - a->start.x;
  const double ay = a->end.y - a->start.y;
  const double bx = b->end.x - b->start.x;
  const double by = b->end.y - b->start.y;
  return std::fabs(bx * ay - by * ax) < roCalErrDistGet() ? 1 : 0;
}

int roCalCrossLCCore(const DPoint* a, const DPoint* b, const DPoint* c, double r, DPoint* out1, DPoint* out2,
                     int* n) {
  const double t = roCalErrDistGet();
  const DPoint A = *a, B = *b, C = *c;
  if (!(r > 0.0) || roCalLine_detail::At(A, B, t)) return 1;
  const double dx = B.x - A.x;
  const double dy = B.y - A.y;
  const double L = dx * dx + dy * dy;
  if (!(L > 0.0)) return 1;
  const double ex = A.x - C.x;
  const double ey = A.y - C.y;
  const double k = (ey * dx - ex * dy) / L;
  const DPoint F{C.x + k * -dy, C.y + k * dx};
  const double delta = std::fabs(k) * std::sqrt(L) - r;
  if (!(delta < t)) return 1;
  if (delta == 0.0) {
    *out1 = F;
    *out2 = F;
    *n = 1;
    return 0;
  }
  const double w = r * r * L - (k * L) * (k * L);
  const double s = w >= 0.0 ? std::sqrt(w) : 0.0;
  const DPoint P1{F.x + (s / L) * dx, F.y + (s / L) * dy};
  const DPoint P2{F.x - (s / L) * dx, F.y - (s / L) * dy};
  if (std::hypot(P1.x - P2.x, P1.y - P2.y) < t) {
    *out1 = F;
    *out2 = F;
    *n = 1;
  } else {
    *out1 = P1;
    *out2 = P2;
    *n = 2;
  }
  return 0;
}

int roCalCrossLC(const DtLine* line, const DtArc* circle, DPoint out[2]) {
  const DPoint c = circle->center;
  int n = 0;
  if (roCalCrossLCCore(&line->start, &line->end, &c, circle->radius, &out[0], &out[1], &n) != 0) return 0;
  return n;
}

int roCalInslc(const DtLine* segment, const DtArc* arc, DPoint* out, int* n) {
  const DPoint c = arc->center;
  DPoint pts[2];
  int cnt = 0;
  *n = 0;
  if (roCalCrossLCCore(&segment->start, &segment->end, &c, arc->radius, &pts[0], &pts[1], &cnt) != 0) cnt = 0;
  int found = 0;
  for (int i = 0; i < cnt; ++i) {
    if (roCalOnlinCore(&segment->start, &segment->end, &pts[i]) == 0 && roCalOnArc(arc, &pts[i]) == 1)
      out[found++] = pts[i];
  }
  *n = found;
  return 1;
}

int roCalCrossLACore(const DPoint* a, const DPoint* b, const DPoint* c, const double range[2], double r,
                     DPoint* out1, DPoint* out2, int* n, int flags[2]) {
  const DPoint A = *a, B = *b, C = *c;
  int cnt = 0;
  if (roCalCrossLCCore(&A, &B, &C, r, out1, out2, &cnt) != 0) cnt = 0;
  *n = cnt;
  const DPoint* pts[2] = {out1, out2};
  for (int i = 0; i < 2; ++i) {
    if (i >= cnt) {
      flags[i] = 1;  // no such point
      continue;
    }
    const DPoint& p = *pts[i];
    const double ang = atan2d(p.y - C.y, p.x - C.x);
    const int inArc = roCalChkdegrCore(range[0], range[1], ang, r);
    if (inArc != 0) {
      flags[i] = inArc;
      continue;
    }
    flags[i] = roCalOnlinCore(&A, &B, &p);
  }
  return 0;
}

int roCalInsLACore(const DPoint* a, const DPoint* b, const DPoint* c, const double range[2], double r,
                   DPoint* out1, DPoint* out2, int* n) {
  DPoint pts[2] = {{0.0, 0.0}, {0.0, 0.0}};
  int flags[2] = {1, 1};
  int cnt = 0;
  roCalCrossLACore(a, b, c, range, r, &pts[0], &pts[1], &cnt, flags);
  DPoint kept[2];
  int k = 0;
  for (int i = 0; i < cnt; ++i)
    if (flags[i] == 0) kept[k++] = pts[i];
  if (k == 0) {
    *out1 = DPoint{0.0, 0.0};
    *out2 = DPoint{0.0, 0.0};
  } else if (k == 1) {
    *out1 = kept[0];
    *out2 = kept[0];
  } else {
    *out1 = kept[0];
    *out2 = kept[1];
  }
  *n = k;
  return 0;
}

int roCalCross2Circle(const DtArc* c1, const DtArc* c2, DPoint out[2]) {
  const double t = roCalErrDistGet();
  const DPoint p1 = c1->center, p2 = c2->center;
  const double r1 = c1->radius, r2 = c2->radius;
  if (!(r1 > t) || !(r2 > t) || roCalLine_detail::At(p1, p2, t)) return 0;
  return roCalLine_detail::CircleCross(p1, r1, p2, r2, out);
}

int roCalIns2c(const DtArc* a1, const DtArc* a2, DPoint* out, int* n) {
  using roCalLine_detail::At;
  using roCalLine_detail::PointAtAngle;
  const double t = roCalErrDistGet();
  DPoint pts[2];
  *n = 0;
  const int cnt = roCalCross2Circle(a1, a2, pts);
  const DPoint c1 = a1->center, c2 = a2->center;
  const double r1 = a1->radius, r2 = a2->radius;
  const DPoint e1[2] = {PointAtAngle(c1, r1, a1->start), PointAtAngle(c1, r1, a1->end)};
  const DPoint e2[2] = {PointAtAngle(c2, r2, a2->start), PointAtAngle(c2, r2, a2->end)};
  double s1 = 0.0, f1 = 0.0, s2 = 0.0, f2 = 0.0;
  roCalArcAngleCCW(a1, &s1, &f1);
  roCalArcAngleCCW(a2, &s2, &f2);
  int found = 0;
  for (int i = 0; i < cnt; ++i) {
    const DPoint& p = pts[i];
    bool ok = false;
    if ((At(p, e1[0], t) || At(p, e1[1], t)) && roCalOnArc(a2, &p) == 1) {
      ok = true;
    } else if ((At(p, e2[0], t) || At(p, e2[1], t)) && roCalOnArc(a1, &p) == 1) {
      ok = true;
    } else {
      const double g1 = (p.x == c1.x && p.y == c1.y) ? 0.0 : atan2d(p.y - c1.y, p.x - c1.x);
      const double g2 = (p.x == c2.x && p.y == c2.y) ? 0.0 : atan2d(p.y - c2.y, p.x - c2.x);
      ok = roCalChkdegrCore(s1, f1, g1, r1) == 0 && roCalChkdegrCore(s2, f2, g2, r2) == 0;
    }
    if (ok) out[found++] = p;
  }
  *n = found;
  return 1;
}

int roCalCross2ArcCore(const DPoint* c1, const DPoint* c2, const double range1[2], const double range2[2],
                       int* n, double r1, double r2, DPoint* out1, DPoint* out2) {
  using roCalLine_detail::InWidenedRange;
  const double t = roCalErrDistGet();
  const DPoint C1 = *c1, C2 = *c2;
  double s1 = range1[0], e1 = range1[1], s2 = range2[0], e2 = range2[1];
  if (s1 < 0.0) s1 += 360.0;
  if (e1 < 0.0) e1 += 360.0;
  if (s2 < 0.0) s2 += 360.0;
  if (e2 < 0.0) e2 += 360.0;
  *n = 0;
  if (std::fabs(r1 - r2) < t && std::fabs(s1 - s2) < t && std::fabs(e1 - e2) < t &&
      std::fabs(C1.x - C2.x) < t && ZERO(C1.y - C2.y))
    return 1;
  if (!(r1 > 0.0) || !(r2 > 0.0)) return 1;
  if (roCalLine_detail::At(C1, C2, t)) {
    if (!ZERO(r1 - r2)) return 0;
    double a = s1 - e2;
    double b = e1 - s2;
    if (ZERO(a) || ZERO(std::fabs(a) - 360.0)) a = 0.0;
    if (ZERO(b) || ZERO(std::fabs(b) - 360.0)) b = 0.0;
    const double twoPi = 2.0 * roCalLine_detail::kPi;
    if (ZERO(r1 * twoPi * a / 360.0)) {
      const DPoint p = roCalLine_detail::PointAtAngle(C1, r1, s1);
      *out1 = p;
      *out2 = p;
      *n = 1;
    }
    if (ZERO(r1 * twoPi * b / 360.0)) {
      const DPoint p = roCalLine_detail::PointAtAngle(C1, r1, e1);
      if (*n == 0) {
        *out1 = p;
        *out2 = p;
        *n = 1;
      } else {
        *out2 = p;
        *n = 2;
      }
    }
    return 0;
  }
  DPoint pts[2];
  const int cnt = roCalLine_detail::CircleCross(C1, r1, C2, r2, pts);
  if (cnt == 0) return 0;
  auto inBoth = [&](const DPoint& p) {
    return InWidenedRange(p, C1, s1, e1) && InWidenedRange(p, C2, s2, e2);
  };
  const DPoint zero{0.0, 0.0};
  if (cnt == 1) {
    if (inBoth(pts[0])) {
      *out1 = pts[0];
      *out2 = pts[0];
      *n = 1;
    } else {
      *out1 = zero;
      *out2 = zero;
      *n = 0;
    }
    return 0;
  }
  const bool ok0 = inBoth(pts[0]);
  const bool ok1 = inBoth(pts[1]);
  if (ok0 && ok1) {
    *out1 = pts[0];
    *out2 = pts[1];
    *n = 2;
  } else if (ok0 || ok1) {
    const DPoint& p = ok0 ? pts[0] : pts[1];
    *out1 = p;
    *out2 = p;
    *n = 1;
  } else {
    *out1 = zero;
    *out2 = zero;
    *n = 0;
  }
  return 0;
}

int roCalOnlin(const DtLine* segment, const DPoint* p) {
  return roCalOnlinCore(&segment->start, &segment->end, p) == 0 ? 1 : 0;
}

int roCalOnlin2(const DtLine* segment, const DPoint* p) {
  return roCalOnlinCore(&segment->start, &segment->end, p) == 0 ? 1 : 0;
}

int roCalPoslnCore(const DPoint* p1, const DPoint* p2, const DPoint* p, int* side) {
  const double t = roCalErrDistGet();
  if (roCalLine_detail::At(*p1, *p2, t)) return 1;
  const double L = std::hypot(p2->x - p1->x, p2->y - p1->y);
  if (L < t || !(L > 0.0)) return 1;
  const double c = (p->y - p1->y) * (p2->x - p1->x) - (p->x - p1->x) * (p2->y - p1->y);
  if (std::fabs(c / L) < t)
    *side = 0;
  else if (c > 0.0)
    *side = -1;
  else
    *side = 1;
  return 0;
}

int roCalPosln(const DtLine* line, const DPoint* p, int* side) {
  return roCalPoslnCore(&line->start, &line->end, p, side) == 0 ? 1 : 0;
}

int roCalOnlinExt(const DtLine* line, const DPoint* p) {
  int side = 1;
  return (roCalPoslnCore(&line->start, &line->end, p, &side) == 0 && side == 0) ? 1 : 0;
}

int roCalPosarCore(const DPoint* c, double r, const DPoint* p, int* pos) {
  if (!(r > 0.0)) return 1;
  const double dist = std::hypot(p->x - c->x, p->y - c->y);
  if (std::fabs(r - dist) < roCalErrDistGet())
    *pos = 0;
  else if (dist < r)
    *pos = -1;
  else
    *pos = 1;
  return 0;
}

int roCalPosar(const DtArc* circle, const DPoint* p, int* pos) {
  const DPoint c = circle->center;
  return roCalPosarCore(&c, circle->radius, p, pos) == 0 ? 1 : 0;
}

int roCalOnCircle(const DtArc* circle, const DPoint* p) {
  const DPoint c = circle->center;
  return std::fabs(circle->radius - std::hypot(p->x - c.x, p->y - c.y)) < roCalErrDistGet() ? 1 : 0;
}

int roCalOnArc(const DtArc* arc, const DPoint* p) {
  const double t = roCalErrDistGet();
  const DPoint c = arc->center;
  const double r = arc->radius;
  if (!(std::fabs(r - std::hypot(p->x - c.x, p->y - c.y)) < t)) return 0;
  if (roCalLine_detail::At(*p, roCalLine_detail::PointAtAngle(c, r, arc->start), t)) return 1;
  if (roCalLine_detail::At(*p, roCalLine_detail::PointAtAngle(c, r, arc->end), t)) return 1;
  return roCalChkAngle(arc, atan2d(p->y - c.y, p->x - c.x));
}

int roCalPerlnCore(const DPoint* p1, const DPoint* p2, const DPoint* p, DPoint* foot, double* dist) {
  const DPoint A = *p1, B = *p2, P = *p;
  const double dx = B.x - A.x;
  const double dy = B.y - A.y;
  const double L = dx * dx + dy * dy;
  if (L <= 1e-8) {
    if (dist) *dist = 0.0;
    return -1;
  }
  const double k = ((P.x - A.x) * dy - (P.y - A.y) * dx) / L;
  const DPoint F{P.x - k * dy, P.y + k * dx};
  *foot = F;
  if (dist) *dist = std::sqrt(L) * std::fabs(k);
  return roCalOnlinCore(&A, &B, &F) == 0 ? 0 : 1;
}

int roCalPerln(const DtLine* line, const DPoint* p, DPoint* foot, double* dist) {
  return roCalPerlnCore(&line->start, &line->end, p, foot, dist);
}

int roCalPaldsCore(int side, DPoint* outFirst, double d, const DPoint* p1, const DPoint* p2, DPoint* outSecond) {
  const DPoint A = *p1, B = *p2;
  if (roCalLine_detail::At(A, B, roCalErrDistGet())) return 1;
  const double theta = atan2d(B.y - A.y, B.x - A.x);
  const double ox = d * side * sind(theta);
  const double oy = -d * side * cosd(theta);
  *outFirst = DPoint{A.x + ox, A.y + oy};
  *outSecond = DPoint{B.x + ox, B.y + oy};
  return 0;
}

int roCalPalds(const DtLine* line, double d, int side, DtLine* out) {
  return roCalPaldsCore(side, &out->start, d, &line->start, &line->end, &out->end) == 0 ? 1 : 0;
}

int roCalRvpntCore(const DPoint* center, const DPoint* p, DPoint* out, double angle) {
  const DPoint C = *center, P = *p;
  const double c = cosd(angle);
  const double s = sind(angle);
  const double x = P.x - C.x;
  const double y = P.y - C.y;
  *out = DPoint{C.x + x * c - y * s, C.y + x * s + y * c};
  return 0;
}

int roCalRvpnt(const DPoint* center, const DPoint* p, DPoint* out, double angle) {
  return roCalRvpntCore(center, p, out, angle);
}

int roCalRvarc(const DtArc* arc, const DPoint* center, double angle, DtArc* out) {
  const DtArc in = *arc;
  out->radius = in.radius;
  if (std::fabs(angle) <= 1e-7) {
    out->center = in.center;
    out->start = in.start;
    out->end = in.end;
    return 1;
  }
  const DPoint c = in.center;
  DPoint rc;
  roCalRvpntCore(center, &c, &rc, angle);
  out->center = rc;
  const double span = in.end - in.start;
  if (std::fabs(span) <= 1e-7 || std::fabs(span - 360.0) <= 1e-7) {
    out->start = 0.0;
    out->end = 360.0;
    return 1;
  }
  double s = in.start + angle;
  double e = in.end + angle;
  if (s > 360.0 || e > 360.0) {
    s -= 360.0;
    e -= 360.0;
  }
  if (s < -360.0 || e < -360.0) {
    s += 360.0;
    e += 360.0;
  }
  out->start = s;
  out->end = e;
  return 1;
}

int roCalVmpnt(const DtLine* line, const DPoint* p, DPoint* out) {
  const DPoint A = line->start, B = line->end, P = *p;
  const double dx = B.x - A.x;
  const double dy = B.y - A.y;
  const double L = dx * dx + dy * dy;
  if (!(L > 0.0)) {
    // A mirror line without direction: the point stays where it is.
    *out = P;
    return 0;
  }
  const double k = ((P.x - A.x) * dx + (P.y - A.y) * dy) / L;
  const double fx = A.x + k * dx;
  const double fy = A.y + k * dy;
  *out = DPoint{2.0 * fx - P.x, 2.0 * fy - P.y};
  return 1;
}

}  // extern "C"
