// Construction of circles and arcs.
#include "base/roCalArc.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalEllipseForm.h"
#include "base/roCalLine.h"
#include "base/roGeoRecord.h"

namespace roCalArc_detail {

inline double Dist(const DPoint a, const DPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

inline bool Coincide(const DPoint a, const DPoint b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

inline DtArc Circle(const DPoint c, double r) {
  DtArc a;
  a.center = c;
  a.radius = r;
  a.start = 0.0;
  a.end = 0.0;
  a.flags = 0;
  return a;
}

inline void Zero(DtArc* a) { *a = Circle(DPoint{0.0, 0.0}, 0.0); }

inline DPoint Along(const DPoint p, double angle, double len) {
  return DPoint{p.x + len * cosd(angle), p.y + len * sind(angle)};
}

inline double Direction(const DtLine& l) { return atan2d(l.end.y - l.start.y, l.end.x - l.start.x); }

inline bool LineDegenerate(const DtLine& l) { return Coincide(l.start, l.end); }

// Side of p against the directed line: -1 left, 0 on it, +1 right; 2 for a degenerate line.
inline int Side(const DtLine& l, const DPoint p) {
  int s = 0;
  if (roCalPoslnCore(&l.start, &l.end, &p, &s) != 0) return 2;
  return s;
}

inline bool OnLine(const DtLine& l, const DPoint p) { return Side(l, p) == 0; }

inline bool OnCircle(const DtArc& a, const DPoint p) {
  return std::fabs(Dist(p, a.center) - a.radius) < roCalErrDistGet();
}

inline double LineDist(const DtLine& l, const DPoint p) {
  DPoint foot;
  double d = 0.0;
  roCalPerlnCore(&l.start, &l.end, &p, &foot, &d);
  return d;
}

inline DPoint Foot(const DtLine& l, const DPoint p) {
  DPoint foot{0.0, 0.0};
  double d = 0.0;
  roCalPerlnCore(&l.start, &l.end, &p, &foot, &d);
  return foot;
}

// Crossing of the two infinite lines; false when there is none.
inline bool Cross(const DtLine& a, const DtLine& b, DPoint* out) {
  return roCalIns2lCore(&a.start, &a.end, &b.start, &b.end, out) == 1;
}

inline DtLine Normal(const DPoint p, double lineAngle) { return DtLine{p, Along(p, lineAngle + 90.0, 100.0)}; }

// Collects validated candidate circles, dropping those whose centre coincides
// with an earlier one.
struct Candidates {
  std::vector<DtArc> arcs;
  size_t limit;
  explicit Candidates(size_t max) : limit(max) {}
  void Add(const DtArc& a) {
    if (arcs.size() >= limit) return;
    for (const DtArc& b : arcs)
      if (Coincide(a.center, b.center)) return;
    arcs.push_back(a);
  }
  int Write(DtArc* out) const {
    for (size_t i = 0; i < arcs.size(); ++i) out[i] = arcs[i];
    return static_cast<int>(arcs.size());
  }
};

// Given elements of a tangent construction.
struct Given {
  std::vector<DPoint> points;
  std::vector<DtLine> lines;
  std::vector<DtArc> circles;
};

// The candidate passes through the points, touches the lines (distance equal
// to the radius) and crosses each circle in exactly one point.
bool Touches(const Given& g, const DtArc& c) {
  const double t = roCalErrDistGet();
  if (!(c.radius >= t) || !std::isfinite(c.radius) || !std::isfinite(c.center.x) || !std::isfinite(c.center.y))
    return false;
  for (const DPoint p : g.points)
    if (!(std::fabs(Dist(p, c.center) - c.radius) < t)) return false;
  for (const DtLine& l : g.lines)
    if (!(std::fabs(LineDist(l, c.center) - c.radius) < t)) return false;
  for (const DtArc& a : g.circles) {
    DPoint x[2];
    if (roCalCross2Circle(&c, &a, x) != 1) return false;
  }
  return true;
}

// Every circle meeting the conditions: each element gives an equation in the
// centre (x, y) and the radius R, quadratic (x² + y² - R² + a·x + b·y + c·R + d)
// for points and circles, linear (a·x + b·y + c·R + d) for lines, one per
// choice of side. Differences of the quadratic ones are linear; two linear
// equations leave one unknown, which the remaining quadratic fixes.
void Apollonius(const Given& g, Candidates* out) {
  struct Eq {
    double a, b, c, d;
    bool quad;
  };
  const int nl = (int)g.lines.size(), nc = (int)g.circles.size();
  const int combos = 1 << (nl + nc);
  for (int mask = 0; mask < combos; ++mask) {
    std::vector<Eq> eqs;
    for (const DPoint p : g.points) eqs.push_back(Eq{-2.0 * p.x, -2.0 * p.y, 0.0, p.x * p.x + p.y * p.y, true});
    int bit = 0;
    for (const DtLine& l : g.lines) {
      const double s = (mask >> bit++) & 1 ? -1.0 : 1.0;
      const double dx = l.end.x - l.start.x, dy = l.end.y - l.start.y;
      const double len = std::hypot(dx, dy);
      const double nx = -dy / len, ny = dx / len;
      eqs.push_back(Eq{nx, ny, -s, -(nx * l.start.x + ny * l.start.y), false});
    }
    for (const DtArc& a : g.circles) {
      const double s = (mask >> bit++) & 1 ? -1.0 : 1.0;
      const DPoint c = a.center;
      eqs.push_back(Eq{-2.0 * c.x, -2.0 * c.y, -2.0 * s * a.radius, c.x * c.x + c.y * c.y - a.radius * a.radius, true});
    }
    int qi = -1;
    for (int i = 0; i < (int)eqs.size(); ++i)
      if (eqs[i].quad) {
        qi = i;
        break;
      }
    if (qi < 0) return;
    const Eq q = eqs[qi];
    std::vector<Eq> lin;
    for (int i = 0; i < (int)eqs.size(); ++i) {
      if (i == qi) continue;
      Eq e = eqs[i];
      if (e.quad) e = Eq{e.a - q.a, e.b - q.b, e.c - q.c, e.d - q.d, false};
      lin.push_back(e);
    }
    if (lin.size() != 2) continue;
    // Unknowns u[0..2] = x, y, R; solve two of them in terms of the third (w).
    const double m[2][4] = {{lin[0].a, lin[0].b, lin[0].c, lin[0].d}, {lin[1].a, lin[1].b, lin[1].c, lin[1].d}};
    int bi = -1, bj = -1, bw = -1;
    double best = 0.0;
    const int pairs[3][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}};
    for (const auto& pr : pairs) {
      const double det = m[0][pr[0]] * m[1][pr[1]] - m[0][pr[1]] * m[1][pr[0]];
      const double sc = std::hypot(m[0][pr[0]], m[0][pr[1]]) * std::hypot(m[1][pr[0]], m[1][pr[1]]);
      if (sc > 0.0 && std::fabs(det) > 1e-12 * sc && std::fabs(det) / sc > best) {
        best = std::fabs(det) / sc;
        bi = pr[0];
        bj = pr[1];
        bw = pr[2];
      }
    }
    if (bi < 0) continue;
    const double det = m[0][bi] * m[1][bj] - m[0][bj] * m[1][bi];
    // u_i = i0 + i1·w, u_j = j0 + j1·w (Cramer's rule on a·ui + b·uj = -(c·w + d)).
    const double i0 = (-m[0][3] * m[1][bj] + m[1][3] * m[0][bj]) / det;
    const double i1 = (-m[0][bw] * m[1][bj] + m[1][bw] * m[0][bj]) / det;
    const double j0 = (-m[1][3] * m[0][bi] + m[0][3] * m[1][bi]) / det;
    const double j1 = (-m[1][bw] * m[0][bi] + m[0][bw] * m[1][bi]) / det;
    // Each unknown as (constant, slope) in w.
    double u0[3], u1[3];
    u0[bi] = i0;
    u1[bi] = i1;
    u0[bj] = j0;
    u1[bj] = j1;
    u0[bw] = 0.0;
    u1[bw] = 1.0;
    const double qc[3] = {q.a, q.b, q.c};
    const double sg[3] = {1.0, 1.0, -1.0};
    double A = 0.0, B = 0.0, C = q.d;
    for (int k = 0; k < 3; ++k) {
      A += sg[k] * u1[k] * u1[k];
      B += 2.0 * sg[k] * u0[k] * u1[k] + qc[k] * u1[k];
      C += sg[k] * u0[k] * u0[k] + qc[k] * u0[k];
    }
    double ws[2];
    int nw = 0;
    const double scale = std::fabs(A) + std::fabs(B) + std::fabs(C);
    if (!(scale > 0.0) || !std::isfinite(scale)) continue;
    if (std::fabs(A) <= 1e-12 * scale) {
      if (B != 0.0) ws[nw++] = -C / B;
    } else {
      double disc = B * B - 4.0 * A * C;
      if (disc < 0.0 && disc >= -1e-10 * (B * B + std::fabs(4.0 * A * C))) disc = 0.0;
      if (disc >= 0.0) {
        const double w = std::sqrt(disc);
        ws[nw++] = (-B + w) / (2.0 * A);
        if (w > 0.0) ws[nw++] = (-B - w) / (2.0 * A);
      }
    }
    for (int k = 0; k < nw; ++k) {
      const double x = u0[0] + u1[0] * ws[k], y = u0[1] + u1[1] * ws[k], R = u0[2] + u1[2] * ws[k];
      const DtArc c = Circle(DPoint{x, y}, R);
      if (Touches(g, c)) out->Add(c);
    }
  }
}

bool BadCircle(const DtArc& a) { return !(std::fabs(a.radius) >= roCalErrDistGet()); }

bool BadRadius(double r) { return !(std::fabs(r) >= roCalErrDistGet()) || r < 0.0; }

// Candidates of radius r: written with the radius set exactly to r.
void KeepRadius(const std::vector<DtArc>& in, double r, Candidates* out) {
  for (DtArc a : in)
    if (std::fabs(a.radius - r) < roCalErrDistGet()) {
      a.radius = r;
      out->Add(a);
    }
}

}  // namespace roCalArc_detail

extern "C" {

// ---- Single arcs -------------------------------------------------------------

int roCalArc3pCore(const DPoint* p1, const DPoint* p2, const DPoint* p3, DPoint* center, double* radius,
                   double angles[2]) {
  const double ax = p2->x - p1->x, ay = p2->y - p1->y;
  const double bx = p3->x - p1->x, by = p3->y - p1->y;
  const double cr = ax * by - ay * bx;
  if (!(std::fabs(cr) >= 1e-6)) return 1;
  const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
  const double ux = (by * a2 - ay * b2) / (2.0 * cr);
  const double uy = (ax * b2 - bx * a2) / (2.0 * cr);
  *center = DPoint{p1->x + ux, p1->y + uy};
  *radius = std::hypot(ux, uy);
  const double ang1 = atan2d(p1->y - center->y, p1->x - center->x);
  const double ang3 = atan2d(p3->y - center->y, p3->x - center->x);
  const double turn = (p2->x - p1->x) * (p3->y - p2->y) - (p2->y - p1->y) * (p3->x - p2->x);
  if (turn > 0.0) {
    angles[0] = ang1;
    angles[1] = ang3;
  } else {
    angles[0] = ang3;
    angles[1] = ang1;
  }
  return 0;
}

int roCalArc3p(const DPoint* p1, const DPoint* p2, const DPoint* p3, DtArc* out) {
  roCalArc_detail::Zero(out);
  DPoint c;
  double r = 0.0, ang[2];
  if (roCalArc3pCore(p1, p2, p3, &c, &r, ang) != 0) return 0;
  out->center = c;
  out->radius = r;
  out->start = ang[0];
  out->end = ang[1];
  const DPoint pe{c.x + r * cosd(ang[1]), c.y + r * sind(ang[1])};
  if (roCalArc_detail::Dist(pe, *p1) < roCalErrDistGet()) {
    out->start = ang[1];
    out->end = ang[0];
    out->flags = DTARC_CW;
  }
  return 1;
}

int roCalArcPPP(const DPoint* p1, const DPoint* p2, const DPoint* p3, DtArc* out) {
  if (!roCalArc3p(p1, p2, p3, out)) return 0;
  out->start = 0.0;
  out->end = 360.0;
  out->flags = DTARC_FULL;
  return 1;
}

int roCalArcVecCore(double* radius, double* start, double* end, int* clockwise, double x1, double y1, double alpha,
                    double x2, double y2, double* centerX, double* centerY) {
  const double L = std::hypot(x2 - x1, y2 - y1);
  if (!(L > 0.001)) return 2;
  double delta = atan2d(y2 - y1, x2 - x1) - alpha;
  const double sd = std::fabs(sind(delta));
  if (!(sd > 0.001)) return 1;
  const double R = (L / 2.0) / sd;
  if (std::isfinite(delta)) {
    double n = std::trunc(delta / 360.0);
    if (delta < 0.0) n -= 1.0;
    delta -= 360.0 * n;
  }
  double cx, cy;
  if (delta < 180.0) {
    cx = x1 - R * sind(alpha);
    cy = y1 + R * cosd(alpha);
    *clockwise = 0;
  } else {
    cx = x1 + R * sind(alpha);
    cy = y1 - R * cosd(alpha);
    *clockwise = 1;
  }
  *centerX = cx;
  *centerY = cy;
  *radius = R;
  *start = atan2d(y1 - cy, x1 - cx);
  *end = atan2d(y2 - cy, x2 - cx);
  return 0;
}

int roCalArcVec(const DPoint* p1, double alpha, const DPoint* p2, DtArc* out) {
  roCalArc_detail::Zero(out);
  double r, s, e, cx, cy;
  int cw = 0;
  if (roCalArcVecCore(&r, &s, &e, &cw, p1->x, p1->y, alpha, p2->x, p2->y, &cx, &cy) != 0) return 0;
  out->center = DPoint{cx, cy};
  out->radius = r;
  out->start = s;
  out->end = e;
  out->flags = cw ? DTARC_CW : 0;
  return 1;
}

int roCalArc2Vec(const DPoint* p1, double alpha1, const DPoint* p2, double alpha2, DtArc* out) {
  using namespace roCalArc_detail;
  Zero(out);
  const DtLine n1 = Normal(*p1, alpha1), n2 = Normal(*p2, alpha2);
  DPoint c;
  if (!Cross(n1, n2, &c)) return 0;
  out->center = c;
  out->radius = Dist(*p1, c);
  out->start = atan2d(p1->y - c.y, p1->x - c.x);
  out->end = atan2d(p2->y - c.y, p2->x - c.x);
  const DtLine tangent{*p1, Along(*p1, alpha1, 100.0)};
  out->flags = (Side(tangent, c) == 1) ? DTARC_CW : 0;
  return 1;
}

int roCalArcSP(const StLine* start, const DPoint* p, DtArc* out) {
  const DtLine l{start->point, roCalArc_detail::Along(start->point, start->angle, 100.0)};
  return roCalArcTanLineAt(&l, &start->point, p, out);
}

// ---- Circles from a centre or two points ------------------------------------

int roCalArcPP(const DPoint* p1, const DPoint* p2, DtArc* out) {
  *out = roCalArc_detail::Circle(DPoint{(p1->x + p2->x) / 2.0, (p1->y + p2->y) / 2.0},
                                 roCalArc_detail::Dist(*p1, *p2) / 2.0);
  return 1;
}

int roCalArcCP(const DPoint* center, const DPoint* p, DtArc* out) {
  roCalArc_detail::Zero(out);
  const double r = roCalArc_detail::Dist(*center, *p);
  if (!(r >= roCalErrDistGet())) return 0;
  *out = roCalArc_detail::Circle(*center, r);
  return 1;
}

int roCalArcCL(const DPoint* center, const DtLine* line, DtArc* out) {
  roCalArc_detail::Zero(out);
  const double r = roCalArc_detail::LineDist(*line, *center);
  if (!(r >= roCalErrDistGet())) return 0;
  *out = roCalArc_detail::Circle(*center, r);
  return 1;
}

int roCalArcCA(const DPoint* center, const DtArc* circle, DtArc out[2]) {
  using namespace roCalArc_detail;
  Zero(&out[0]);
  const double r = circle->radius;
  const double d = Dist(*center, circle->center);
  if (OnCircle(*circle, *center)) {
    out[0] = Circle(*center, 2.0 * r);
    return 1;
  }
  if (d < roCalErrDistGet()) {
    out[0] = Circle(*center, r);
    return 1;
  }
  if (r - d > 0.0) {
    out[0] = Circle(*center, r - d);
    out[1] = Circle(*center, r + d);
    return 2;
  }
  const double range[2] = {0.0, 360.0};
  DPoint x1, x2;
  int n = 0, flags[2] = {0, 0};
  const DPoint cc = circle->center;
  roCalCrossLACore(center, &cc, &cc, range, r, &x1, &x2, &n, flags);
  int count = 0;
  const DPoint xs[2] = {x1, x2};
  for (int i = 0; i < n && i < 2; ++i)
    if (roCalArcCP(center, &xs[i], &out[count])) ++count;
  return count;
}

// ---- Shared constructions -------------------------------------------------------

int roCalBisector(const DPoint* a, const DPoint* b, double len, DtLine* out) {
  using namespace roCalArc_detail;
  if (Coincide(*a, *b)) return 0;
  const double dx = b->x - a->x, dy = b->y - a->y;
  const double l = std::hypot(dx, dy);
  const DPoint m{(a->x + b->x) / 2.0, (a->y + b->y) / 2.0};
  const double rx = dy / l * len / 2.0, ry = -dx / l * len / 2.0;  // right of a -> b
  out->start = DPoint{m.x + rx, m.y + ry};
  out->end = DPoint{m.x - rx, m.y - ry};
  return 1;
}

int roCalBisectLL(const DtLine* l1, const DtLine* l2, double len, DtLine* out) {
  using namespace roCalArc_detail;
  DPoint x;
  if (!Cross(*l1, *l2, &x)) return 0;
  const double f1 = Direction(*l1), f2 = Direction(*l2);
  out->start = x;
  out->end = Along(x, f1 + roCaAngleSub(f1, f2) / 2.0, len);
  return 1;
}

int roCalSimilitude(const DtArc* a1, const DtArc* a2, DPoint out[2]) {
  using namespace roCalArc_detail;
  const double t = roCalErrDistGet();
  const double r1 = a1->radius, r2 = a2->radius;
  if (!(std::fabs(r1) >= t) || !(std::fabs(r2) >= t) || Coincide(a1->center, a2->center)) return 0;
  const DPoint c1 = a1->center, c2 = a2->center;
  int n = 0;
  if (std::fabs(r1 + r2) >= t)
    out[n++] = DPoint{(r2 * c1.x + r1 * c2.x) / (r1 + r2), (r2 * c1.y + r1 * c2.y) / (r1 + r2)};
  if (std::fabs(r1 - r2) >= t)
    out[n++] = DPoint{(r1 * c2.x - r2 * c1.x) / (r1 - r2), (r1 * c2.y - r2 * c1.y) / (r1 - r2)};
  return n;
}

int roCalPntBetween(const DPoint* p, const DPoint* a, const DPoint* b) {
  return ((p->x - a->x) * (p->x - b->x) + (p->y - a->y) * (p->y - b->y) > 1e-6) ? 0 : 1;
}

int roCalCircleSame(const DtArc* a1, const DtArc* a2) {
  return roCalArc_detail::Coincide(a1->center, a2->center) && std::fabs(a1->radius - a2->radius) < roCalErrDistGet()
             ? 1
             : 0;
}

int roCalArcTanLineAt(const DtLine* l, const DPoint* t, const DPoint* q, DtArc* out) {
  using namespace roCalArc_detail;
  Zero(out);
  if (!OnLine(*l, *t) || (Side(*l, *q) != 1 && Side(*l, *q) != -1)) return 0;
  DtLine bis;
  if (!roCalBisector(t, q, 100.0, &bis)) return 0;
  const double phi = Direction(*l);
  if (std::fabs(90.0 - std::fabs(roCaAngleSub(phi, atan2d(t->y - q->y, t->x - q->x)))) < roCalErrDistGet())
    return roCalArcPP(t, q, out);
  DPoint c;
  if (!Cross(Normal(*t, phi), bis, &c)) return 0;
  return roCalArcCP(&c, t, out);
}

int roCalArcTanCircleAt(const DtArc* a, const DPoint* t, const DPoint* q, DtArc* out) {
  using namespace roCalArc_detail;
  Zero(out);
  if (!OnCircle(*a, *t) || OnCircle(*a, *q)) return 0;
  const DtLine tan{*t, Along(*t, atan2d(t->y - a->center.y, t->x - a->center.x) - 90.0, 100.0)};
  return roCalArcTanLineAt(&tan, t, q, out);
}

int roCalArcOnLineTanL(const DtLine* m, const DtLine* l, const DPoint* p, DtArc out[2]) {
  using namespace roCalArc_detail;
  if (!OnLine(*m, *p) || (Side(*l, *p) != 1 && Side(*l, *p) != -1)) return 0;
  const double phi = Direction(*m);
  if (roCalParallel(m, l)) {
    const double D = LineDist(*l, *p);
    out[0] = Circle(Along(*p, phi, D), D);
    out[1] = Circle(Along(*p, phi, -D), D);
    return 2;
  }
  const DtLine n = Normal(*p, phi);
  DPoint X;
  if (!Cross(*m, *l, &X)) return 0;
  if (roCalParallel(&n, l)) {
    out[0] = Circle(DPoint{(p->x + X.x) / 2.0, (p->y + X.y) / 2.0}, Dist(*p, X) / 2.0);
    return 1;
  }
  DPoint Y;
  if (!Cross(n, *l, &Y)) return 0;
  const DtLine toP{Y, *p}, toX{Y, X};
  DtLine bis;
  if (Coincide(Y, X) || !roCalBisectLL(&toP, &toX, 100.0, &bis)) return 0;
  const DtLine bisN = Normal(Y, Direction(bis));
  int count = 0;
  const DtLine* bisectors[2] = {&bis, &bisN};
  for (const DtLine* b : bisectors) {
    DPoint c;
    if (!Cross(*b, *m, &c)) continue;
    const double r = Dist(c, *p);
    if (r < roCalErrDistGet()) continue;
    out[count++] = Circle(c, r);
  }
  return count;
}

// ---- Tangent family ----------------------------------------------------------------

int roCalArcPPL(const DPoint* p1, const DPoint* p2, const DtLine* l, DtArc out[2]) {
  using namespace roCalArc_detail;
  if (LineDegenerate(*l) || Coincide(*p1, *p2)) return 0;
  const int s1 = Side(*l, *p1), s2 = Side(*l, *p2);
  if (s1 == 0 && s2 == 0) return 0;
  if (s1 == 0) return roCalArcTanLineAt(l, p1, p2, &out[0]);
  if (s2 == 0) return roCalArcTanLineAt(l, p2, p1, &out[0]);
  if (s1 != s2) return 0;
  const DtLine chord{*p1, *p2};
  DPoint X;
  if (roCalIns2l(&chord, l, &X) == 2) {
    const DPoint mid{(p1->x + p2->x) / 2.0, (p1->y + p2->y) / 2.0};
    const DPoint T = Foot(*l, mid);
    roCalArcPPP(p1, p2, &T, &out[0]);
    return 1;
  }
  const double t = std::sqrt(Dist(X, *p1) * Dist(X, *p2));
  const double phi = Direction(*l);
  const DPoint T1 = Along(X, phi, t), T2 = Along(X, phi, -t);
  roCalArcPPP(p1, p2, &T1, &out[0]);
  roCalArcPPP(p1, p2, &T2, &out[1]);
  return 2;
}

int roCalArcPPA(const DPoint* p1, const DPoint* p2, const DtArc* a, DtArc out[2]) {
  using namespace roCalArc_detail;
  if (Coincide(*p1, *p2) || BadCircle(*a)) return 0;
  const bool on1 = OnCircle(*a, *p1), on2 = OnCircle(*a, *p2);
  if (on1 && on2) return 0;
  if (on1) return roCalArcTanCircleAt(a, p1, p2, &out[0]);
  if (on2) return roCalArcTanCircleAt(a, p2, p1, &out[0]);
  const bool in1 = Dist(*p1, a->center) < a->radius, in2 = Dist(*p2, a->center) < a->radius;
  if (in1 != in2) return 0;
  Given g;
  g.points = {*p1, *p2};
  g.circles = {*a};
  Candidates c(2);
  Apollonius(g, &c);
  return c.Write(out);
}

int roCalArcPLL(const DPoint* p, const DtLine* l1, const DtLine* l2, DtArc out[2]) {
  using namespace roCalArc_detail;
  if (LineDegenerate(*l1) || LineDegenerate(*l2)) return 0;
  const bool on1 = OnLine(*l1, *p), on2 = OnLine(*l2, *p);
  if (on1 && on2) return 0;
  const bool parallel = roCalParallel(l1, l2) != 0;
  if (on1 || on2) {
    const DtLine& own = on1 ? *l1 : *l2;
    const DtLine& other = on1 ? *l2 : *l1;
    if (parallel) {
      const DPoint f = Foot(other, *p);
      roCalArcPP(p, &f, &out[0]);
      return 1;
    }
    const DtLine n = Normal(*p, Direction(own));
    return roCalArcOnLineTanL(&n, &other, p, out);
  }
  if (parallel) {
    const DPoint f = Foot(*l2, l1->start);
    const double gap = Dist(f, l1->start);
    if (!ZERO(LineDist(*l1, *p) + LineDist(*l2, *p) - gap)) return 0;
    const double h = gap / 2.0;
    const DPoint m1{(l1->start.x + f.x) / 2.0, (l1->start.y + f.y) / 2.0};
    const DPoint m2{m1.x + (l1->end.x - l1->start.x), m1.y + (l1->end.y - l1->start.y)};
    DPoint x1, x2;
    int n = 0;
    if (roCalCrossLCCore(&m1, &m2, p, h, &x1, &x2, &n) != 0) return 0;
    out[0] = Circle(x1, h);
    if (n > 1) out[1] = Circle(x2, h);
    return n;
  }
  DPoint X;
  if (!Cross(*l1, *l2, &X)) return 0;
  DPoint f1 = Foot(*l1, *p), f2 = Foot(*l2, *p);
  // A foot at the crossing gives no direction: that line's direction is
  // taken, the way that puts P between it and the other foot.
  const auto along = [&](const DtLine& l, const DPoint& other) {
    const double dx = l.end.x - l.start.x, dy = l.end.y - l.start.y;
    const double vx = p->x - X.x, vy = p->y - X.y, wx = other.x - X.x, wy = other.y - X.y;
    const double sign = (dx * vy - dy * vx) * (vx * wy - vy * wx) >= 0 ? 1.0 : -1.0;
    return DPoint{X.x + sign * dx, X.y + sign * dy};
  };
  if (ZERO(f1.x - X.x) && ZERO(f1.y - X.y)) f1 = along(*l1, f2);
  if (ZERO(f2.x - X.x) && ZERO(f2.y - X.y)) f2 = along(*l2, f1);
  const DtLine d1{X, f1}, d2{X, f2};
  DtLine bis;
  if (!roCalBisectLL(&d1, &d2, 100.0, &bis)) return 0;
  if (OnLine(bis, *p)) return roCalArcOnLineTanL(&bis, l1, p, out);
  DPoint mirror;
  roCalVmpnt(&bis, p, &mirror);
  return roCalArcPPL(p, &mirror, l2, out);
}

int roCalArcPLA(const DPoint* p, const DtLine* l, const DtArc* a, DtArc out[4]) {
  using namespace roCalArc_detail;
  if (LineDegenerate(*l) || BadCircle(*a)) return 0;
  Given g;
  g.points = {*p};
  g.lines = {*l};
  g.circles = {*a};
  Candidates c(4);
  Apollonius(g, &c);
  return c.Write(out);
}

int roCalArcPAA(const DPoint* p, const DtArc* a1, const DtArc* a2, DtArc out[4]) {
  using namespace roCalArc_detail;
  if (BadCircle(*a1) || BadCircle(*a2)) return 0;
  if (roCalCircleSame(a1, a2) || (OnCircle(*a1, *p) && OnCircle(*a2, *p))) return 0;
  Given g;
  g.points = {*p};
  g.circles = {*a1, *a2};
  Candidates c(4);
  Apollonius(g, &c);
  return c.Write(out);
}

int roCalArcLLL(const DtLine* l1, const DtLine* l2, const DtLine* l3, DtArc out[4]) {
  using namespace roCalArc_detail;
  if (LineDegenerate(*l1) || LineDegenerate(*l2) || LineDegenerate(*l3)) return 0;
  const bool p12 = roCalParallel(l1, l2) != 0, p23 = roCalParallel(l2, l3) != 0, p13 = roCalParallel(l1, l3) != 0;
  const int parallels = (int)p12 + (int)p23 + (int)p13;
  if (parallels >= 2) return 0;
  if (parallels == 1) {
    const DtLine& a = p12 ? *l1 : (p23 ? *l2 : *l1);
    const DtLine& b = p12 ? *l2 : (p23 ? *l3 : *l3);
    const DtLine& third = p12 ? *l3 : (p23 ? *l1 : *l2);
    const DPoint f = Foot(b, a.start);
    const double R = Dist(f, a.start) / 2.0;
    if (ZERO(R)) return 0;
    const DPoint m1{(a.start.x + f.x) / 2.0, (a.start.y + f.y) / 2.0};
    const DtLine mid{m1, DPoint{m1.x + a.end.x - a.start.x, m1.y + a.end.y - a.start.y}};
    int count = 0;
    for (int side : {1, -1}) {
      DtLine moved = third;
      if (!roCalOffsetLine(&moved, R, side)) continue;
      DPoint c;
      if (Cross(mid, moved, &c)) out[count++] = Circle(c, R);
    }
    return count;
  }
  DPoint v12, v23;
  if (!Cross(*l1, *l2, &v12) || !Cross(*l2, *l3, &v23)) return 0;
  if (Coincide(v12, v23)) return 0;
  DtLine b12, b23;
  if (!roCalBisectLL(l1, l2, 100.0, &b12) || !roCalBisectLL(l2, l3, 100.0, &b23)) return 0;
  const DtLine n12 = Normal(v12, Direction(b12)), n23 = Normal(v23, Direction(b23));
  const DtLine* combos[4][2] = {{&b12, &b23}, {&b12, &n23}, {&n12, &b23}, {&n12, &n23}};
  int count = 0;
  for (const auto& cb : combos) {
    DPoint c;
    if (!Cross(*cb[0], *cb[1], &c)) continue;
    const double R = LineDist(*l1, c);
    if (ZERO(R)) continue;
    out[count++] = Circle(c, R);
  }
  return count;
}

int roCalArcLLA(const DtLine* l1, const DtLine* l2, const DtArc* a, DtArc out[8]) {
  using namespace roCalArc_detail;
  if (LineDegenerate(*l1) || LineDegenerate(*l2) || BadCircle(*a)) return 0;
  Given g;
  g.lines = {*l1, *l2};
  g.circles = {*a};
  Candidates c(8);
  Apollonius(g, &c);
  return c.Write(out);
}

int roCalArcLAA(const DtLine* l, const DtArc* a1, const DtArc* a2, DtArc out[8]) {
  using namespace roCalArc_detail;
  if (LineDegenerate(*l) || BadCircle(*a1) || BadCircle(*a2)) return 0;
  Given g;
  g.lines = {*l};
  g.circles = {*a1, *a2};
  Candidates c(8);
  Apollonius(g, &c);
  return c.Write(out);
}

int roCalArcAAA(const DtArc* a1, const DtArc* a2, const DtArc* a3, DtArc out[8]) {
  using namespace roCalArc_detail;
  if (BadCircle(*a1) || BadCircle(*a2) || BadCircle(*a3)) return 0;
  if (roCalCircleSame(a1, a2) || roCalCircleSame(a2, a3) || roCalCircleSame(a1, a3)) return 0;
  Given g;
  g.circles = {*a1, *a2, *a3};
  Candidates c(8);
  Apollonius(g, &c);
  return c.Write(out);
}

// ---- Radius family -----------------------------------------------------------------

int roCalArcRPP(double r, const DPoint* p1, const DPoint* p2, DtArc out[2]) {
  using namespace roCalArc_detail;
  if (BadRadius(r)) return 0;
  const DtArc a = Circle(*p1, 2.0 * r);
  return roCalArcPPA(p1, p2, &a, out);
}

int roCalArcRPL(double r, const DPoint* p, const DtLine* l, DtArc out[4]) {
  using namespace roCalArc_detail;
  if (BadRadius(r) || LineDegenerate(*l)) return 0;
  const int s = Side(*l, *p);
  int count = 0;
  for (int side : {1, -1}) {
    if (s != 0 && side != s) continue;
    DtLine moved = *l;
    if (!roCalOffsetLine(&moved, 2.0 * r, side)) continue;
    count += roCalArcPLL(p, l, &moved, &out[count]);
  }
  return count;
}

int roCalArcRPA(double r, const DPoint* p, const DtArc* a, DtArc out[4]) {
  using namespace roCalArc_detail;
  if (BadRadius(r) || BadCircle(*a)) return 0;
  // Centres at the distance r from p and rA ± r from the circle's centre.
  Given g;
  g.points = {*p};
  g.circles = {*a};
  std::vector<DtArc> cand;
  const DtArc around = Circle(*p, r);
  for (double rr : {a->radius + r, std::fabs(a->radius - r)}) {
    if (rr < roCalErrDistGet()) continue;
    const DtArc ring = Circle(a->center, rr);
    DPoint x[2];
    const int n = roCalCross2Circle(&around, &ring, x);
    for (int i = 0; i < n; ++i) {
      const DtArc c = Circle(x[i], r);
      if (Touches(g, c)) cand.push_back(c);
    }
  }
  Candidates c(4);
  KeepRadius(cand, r, &c);
  return c.Write(out);
}

int roCalArcRLL(double r, const DtLine* l1, const DtLine* l2, DtArc out[4]) {
  using namespace roCalArc_detail;
  if (BadRadius(r) || LineDegenerate(*l1) || LineDegenerate(*l2)) return 0;
  const int order[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  int count = 0;
  for (const auto& o : order) {
    DtLine m1 = *l1, m2 = *l2;
    roCalOffsetLine(&m1, r, o[0]);
    roCalOffsetLine(&m2, r, o[1]);
    DPoint c;
    if (Cross(m1, m2, &c)) out[count++] = Circle(c, r);
  }
  return count;
}

int roCalArcRLA(double r, const DtLine* l, const DtArc* a, DtArc out[8]) {
  using namespace roCalArc_detail;
  if (BadRadius(r) || LineDegenerate(*l) || BadCircle(*a)) return 0;
  // Centres on the parallels at r and on the circles rA ± r about the centre.
  Given g;
  g.lines = {*l};
  g.circles = {*a};
  std::vector<DtArc> cand;
  for (int side : {1, -1}) {
    DtLine moved = *l;
    roCalOffsetLine(&moved, r, side);
    for (double rr : {a->radius + r, std::fabs(a->radius - r)}) {
      if (rr < roCalErrDistGet()) continue;
      DPoint x1, x2;
      int n = 0;
      const DPoint ac = a->center;
      if (roCalCrossLCCore(&moved.start, &moved.end, &ac, rr, &x1, &x2, &n) != 0) continue;
      for (int i = 0; i < n; ++i) {
        const DtArc c = Circle(i == 0 ? x1 : x2, r);
        if (Touches(g, c)) cand.push_back(c);
      }
    }
  }
  Candidates c(8);
  KeepRadius(cand, r, &c);
  return c.Write(out);
}

int roCalArcRAA(double r, const DtArc* a1, const DtArc* a2, DtArc out[8]) {
  using namespace roCalArc_detail;
  if (BadRadius(r) || BadCircle(*a1) || BadCircle(*a2)) return 0;
  // Centres on the circles concentric to the given ones, grown and shrunk by r.
  Given g;
  g.circles = {*a1, *a2};
  std::vector<DtArc> cand;
  for (double r1 : {a1->radius + r, std::fabs(a1->radius - r)}) {
    for (double r2 : {a2->radius + r, std::fabs(a2->radius - r)}) {
      if (r1 < roCalErrDistGet() || r2 < roCalErrDistGet()) continue;
      const DtArc c1 = Circle(a1->center, r1), c2 = Circle(a2->center, r2);
      DPoint x[2];
      const int n = roCalCross2Circle(&c1, &c2, x);
      for (int i = 0; i < n; ++i) {
        const DtArc c = Circle(x[i], r);
        if (Touches(g, c)) cand.push_back(c);
      }
    }
  }
  Candidates c(8);
  KeepRadius(cand, r, &c);
  return c.Write(out);
}

// ---- Crossings ---------------------------------------------------------------------

int roSbInslc(const DtLine* line, const DtArc* arc, DPoint* out, int* n) {
  DPoint x[2];
  int m = 0;
  *n = 0;
  const DPoint ac = arc->center;
  if (roCalCrossLCCore(&line->start, &line->end, &ac, arc->radius, &x[0], &x[1], &m) != 0) return 1;
  for (int i = 0; i < m; ++i)
    if (roCalOnArc(arc, &x[i]) == 1) out[(*n)++] = x[i];
  return 1;
}

int roCalCrossLineArcCore(const DPoint* a, const DPoint* b, const DPoint* c, const double range[2], double r,
                          DPoint* out1, DPoint* out2, int* n) {
  *out1 = *out2 = DPoint{0.0, 0.0};
  *n = 0;
  if (!(r > 0.0)) return 1;
  DPoint x[2];
  int m = 0;
  if (roCalCrossLCCore(a, b, c, r, &x[0], &x[1], &m) != 0) return 0;
  DPoint kept[2];
  int k = 0;
  for (int i = 0; i < m && i < 2; ++i) {
    const double ang = atan2d(x[i].y - c->y, x[i].x - c->x);
    if (roCalChkdegrCore(range[0], range[1], ang, r) == 0) kept[k++] = x[i];
  }
  if (k >= 1) *out1 = *out2 = kept[0];
  if (k == 2) *out2 = kept[1];
  *n = k;
  return 0;
}

}  // extern "C"
