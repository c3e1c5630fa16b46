// Calculations on one ellipse or elliptic arc.
#include "base/roCalEllipse.h"

#include <cmath>
#include <initializer_list>

#include "base/roCalBase.h"
#include "base/roCalEllipseForm.h"
#include "base/roCalLine.h"
#include "base/roCalSolve.h"
#include "base/roGeoRecord.h"

namespace roCalEllipse_detail {

// Turns the frame vector v by rho degrees and moves it to the centre.
inline DPoint ToWorld(const DPoint c, double rho, double x, double y) {
  const double cs = cosd(rho), sn = sind(rho);
  return DPoint{c.x + x * cs - y * sn, c.y + x * sn + y * cs};
}

// The inverse: p relative to the centre, turned by -rho.
inline DPoint ToFrame(const DPoint c, double rho, const DPoint p) {
  const double cs = cosd(rho), sn = sind(rho);
  const double dx = p.x - c.x, dy = p.y - c.y;
  return DPoint{dx * cs + dy * sn, -dx * sn + dy * cs};
}

// Counter-clockwise parametric pair of a record in normal form.
inline void CcwPair(const DtEllipse& n, double pair[2]) { roCalElpArcAngleCCW(&n, &pair[0], &pair[1]); }

inline double Dist(const DPoint a, const DPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Polar angle, in degrees, of the frame point (x, y).
inline double PolarDeg(double x, double y) {
  const DPoint o{0.0, 0.0}, q{x, y};
  return roCalVecAngleRad(&o, &q) * 180.0 / 3.141592653589793;
}

}  // namespace roCalEllipse_detail

extern "C" {

int roCalElpPoint(const DPoint* center, DPoint* out, double A, double B, double rho, double t) {
  *out = roCalEllipse_detail::ToWorld(*center, rho, A / 2.0 * cosd(t), B / 2.0 * sind(t));
  return 0;
}

int roCalElpArcEnds(const DPoint* center, const double angles[2], DPoint out[2], double A, double B, double rho) {
  roCalElpPoint(center, &out[0], A, B, rho, angles[0]);
  roCalElpPoint(center, &out[1], A, B, rho, angles[1]);
  return 0;
}

int roCalElpCd(const DtEllipse* e, DPoint out[2]) {
  DtEllipse n;
  roEllipseConvLS(e, &n);
  const double angles[2] = {n.start, n.end};
  const DPoint c = n.center;
  roCalElpArcEnds(&c, angles, out, 2.0 * n.radius1, 2.0 * n.radius2, n.rotation);
  return 1;
}

int roCalElpCdEx(const DtEllipse* e, double t, DPoint* out) {
  *out = roCalEllipse_detail::ToWorld(e->center, e->rotation, e->radius1 * cosd(t), e->radius2 * sind(t));
  return 1;
}

int roCalElpDegCore(double* t, double A, double B, double rho, const DPoint* center, const DPoint* p) {
  const double tol = roCalErrDistGet();
  if (!(std::fabs(A) >= tol) || !(std::fabs(B) >= tol)) return -1;
  const double dx = p->x - center->x, dy = p->y - center->y;
  if (std::fabs(A - B) < tol) {
    *t = atan2d(dy, dx) - rho;
    return 0;
  }
  const DPoint axisEnd{center->x + A / 2.0 * cosd(rho), center->y + A / 2.0 * sind(rho)};
  DPoint foot{0.0, 0.0};
  double dist = 0.0;
  roCalPerlnCore(center, &axisEnd, p, &foot, &dist);
  if (dist < tol) {
    *t = atan2d(dy, dx) - rho;
    return 0;
  }
  // Stretch away from the major axis: the ellipse goes onto its auxiliary circle.
  const double k = A / B;
  const double sx = foot.x + (p->x - foot.x) * k;
  const double sy = foot.y + (p->y - foot.y) * k;
  *t = atan2d(sy - center->y, sx - center->x) - rho;
  return 0;
}

int roCalElpDeg(const DtEllipse* e, const DPoint* p, double* t) {
  DtEllipse n;
  const int swapped = roEllipseConvLS(e, &n);
  const double tol = roCalErrDistGet();
  if (n.radius1 < tol || n.radius2 < tol) return 0;
  double a = 0.0;
  const DPoint c = n.center;
  if (roCalElpDegCore(&a, 2.0 * n.radius1, 2.0 * n.radius2, n.rotation, &c, p) != 0) return 0;
  *t = swapped ? a + 90.0 : a;
  return 1;
}

int roCalElpChkAngle(const double pair[2], const DPoint* center, const DPoint* p, double rho) {
  double a = atan2d(p->y - center->y, p->x - center->x) - rho;
  const double lo = pair[0], hi = pair[1];
  if (std::fabs(hi - lo) < roCalErrDistGet()) return 0;
  return roCalAngleCorrect(lo, hi, 0.0, &a) ? 0 : 1;
}

int roCalOnelpCore(const double pair[2], const DPoint* center, const DPoint* p, double A, double B, double rho) {
  using namespace roCalEllipse_detail;
  const double a = A / 2.0, b = B / 2.0;
  double polar[2] = {PolarDeg(a * cosd(pair[0]), b * sind(pair[0])), PolarDeg(a * cosd(pair[1]), b * sind(pair[1]))};
  if (!(A > 1e-8) || !(B > 1e-8)) return -1;
  const double c = std::sqrt(std::fabs(a * a - b * b));
  DPoint f1, f2;
  double L;
  if (a >= b) {
    f1 = DPoint{center->x - c, center->y};
    f2 = DPoint{center->x + c, center->y};
    L = A;
  } else {
    f1 = DPoint{center->x, center->y - c};
    f2 = DPoint{center->x, center->y + c};
    L = B;
  }
  if (std::fabs(rho) >= roCalErrDistGet()) {
    roCalRvpntCore(center, &f1, &f1, rho);
    roCalRvpntCore(center, &f2, &f2, rho);
  }
  if (!(std::fabs(L - (Dist(*p, f1) + Dist(*p, f2))) < 1e-6)) return 1;
  roCalElpAngle360(A, &polar[0], &polar[1]);
  return roCalElpChkAngle(polar, center, p, rho);
}

int roCalOnelp(const DtEllipse* e, const DPoint* p) {
  using namespace roCalEllipse_detail;
  DtEllipse n;
  roEllipseConvLS(e, &n);
  const double tol = roCalErrDistGet();
  DPoint ends[2];
  const double angles[2] = {n.start, n.end};
  const DPoint c = n.center;
  roCalElpArcEnds(&c, angles, ends, 2.0 * n.radius1, 2.0 * n.radius2, n.rotation);
  for (const DPoint q : ends)
    if (std::fabs(q.x - p->x) < tol && std::fabs(q.y - p->y) < tol) return 1;
  double pair[2];
  CcwPair(n, pair);
  return roCalOnelpCore(pair, &c, p, 2.0 * n.radius1, 2.0 * n.radius2, n.rotation) == 0 ? 1 : 0;
}

int roCalElpExtremePoints(const double pair[2], const DPoint* center, DPoint* first, DPoint* second, double A, double B,
                          double rho, double direction) {
  using namespace roCalEllipse_detail;
  const double a = A / 2.0, b = B / 2.0;
  if (direction > 360.00000001) direction -= 360.0;
  if (direction < -1e-8) direction += 360.0;
  if (rho >= 360.0) rho -= 360.0;
  if (rho <= -360.0) rho += 360.0;
  // alpha is reduced into one turn, so that a direction such as 450 is
  // recognised as vertical instead of going through tan of a huge slope.
  double alpha = std::fmod(direction - rho, 360.0);
  if (alpha < 0.0) alpha += 360.0;
  if (!std::isfinite(alpha)) alpha = 0.0;

  const DPoint o{0.0, 0.0};
  double polar[2] = {PolarDeg(a * cosd(pair[0]), b * sind(pair[0])), PolarDeg(a * cosd(pair[1]), b * sind(pair[1]))};
  roCalElpAngle360(A, &polar[0], &polar[1]);

  DPoint p1, p2;
  if (std::fabs(alpha - 90.0) <= 1e-8 || std::fabs(alpha - 270.0) <= 1e-8) {
    p1 = DPoint{a, 0.0};
    p2 = DPoint{-a, 0.0};
  } else if (alpha <= 1e-8 || std::fabs(alpha - 180.0) <= 1e-8 || std::fabs(alpha - 360.0) <= 1e-8) {
    p1 = DPoint{0.0, b};
    p2 = DPoint{0.0, -b};
  } else {
    const double m = tand(alpha);
    const double den = a * a * m * m + b * b;
    const double k = std::sqrt(den);
    const double x1 = (den > 0.0) ? -a * a * m * k / den : 0.0;
    p1 = DPoint{x1, m * x1 + k};
    p2 = DPoint{-x1, -m * x1 - k};
  }

  const DPoint endS{a * cosd(pair[0]), b * sind(pair[0])};
  const DPoint endE{a * cosd(pair[1]), b * sind(pair[1])};
  const double ux = cosd(alpha), uy = sind(alpha);
  for (DPoint* q : {&p1, &p2}) {
    if (roCalElpChkAngle(polar, &o, q, 0.0) == 0) continue;
    const double offS = std::fabs((endS.x - q->x) * uy - (endS.y - q->y) * ux);
    const double offE = std::fabs((endE.x - q->x) * uy - (endE.y - q->y) * ux);
    *q = (offS < offE) ? endS : endE;
  }
  *first = ToWorld(*center, rho, p1.x, p1.y);
  *second = ToWorld(*center, rho, p2.x, p2.y);
  return 0;
}

int roCalElpMinMax(const DtEllipse* e, DPoint* min, DPoint* max) {
  using namespace roCalEllipse_detail;
  DtEllipse n;
  roEllipseConvLS(e, &n);
  double pair[2];
  CcwPair(n, pair);
  if (!(pair[1] - pair[0] >= roCalErrDistGet())) return 0;
  const double A = 2.0 * n.radius1, B = 2.0 * n.radius2;
  DPoint c[4];
  const DPoint ctr = n.center;
  roCalElpExtremePoints(pair, &ctr, &c[0], &c[1], A, B, n.rotation, 90.0);
  roCalElpExtremePoints(pair, &ctr, &c[2], &c[3], A, B, n.rotation, 0.0);
  *min = c[0];
  *max = c[0];
  for (int i = 1; i < 4; ++i) {
    min->x = std::fmin(min->x, c[i].x);
    min->y = std::fmin(min->y, c[i].y);
    max->x = std::fmax(max->x, c[i].x);
    max->y = std::fmax(max->y, c[i].y);
  }
  return 1;
}

int roCalElpMinMaxEx(const DtEllipse* e, DPoint* min, DPoint* max, DPoint* candidates) {
  using namespace roCalEllipse_detail;
  DtEllipse n;
  roEllipseConvLS(e, &n);
  double pair[2];
  CcwPair(n, pair);
  const double A = 2.0 * n.radius1, B = 2.0 * n.radius2;
  DPoint c[4];
  const DPoint ctr = n.center;
  const int r1 = roCalElpExtremePoints(pair, &ctr, &c[0], &c[1], A, B, n.rotation, 90.0);
  const int r2 = roCalElpExtremePoints(pair, &ctr, &c[2], &c[3], A, B, n.rotation, 0.0);
  if (r1 != 0 || r2 != 0) return 0;
  if (candidates)
    for (int i = 0; i < 4; ++i) candidates[i] = c[i];

  DPoint ends[2];
  roCalElpArcEnds(&ctr, pair, ends, A, B, n.rotation);
  *min = DPoint{std::fmin(ends[0].x, ends[1].x), std::fmin(ends[0].y, ends[1].y)};
  *max = DPoint{std::fmax(ends[0].x, ends[1].x), std::fmax(ends[0].y, ends[1].y)};
  for (const DPoint q : c) {
    const DPoint f = ToFrame(n.center, n.rotation, q);
    const double y = f.y * A, x = f.x * B;
    double ang = (x == 0.0 && y == 0.0) ? 0.0 : std::atan2(y, x) * 180.0 / 3.141592653589793;
    if (ang < 0.0) ang += 360.0;
    if (pair[0] < 0.0) ang -= 360.0;
    if (ang < pair[0]) ang += 360.0;
    if (ang <= pair[1]) {
      min->x = std::fmin(min->x, q.x);
      min->y = std::fmin(min->y, q.y);
      max->x = std::fmax(max->x, q.x);
      max->y = std::fmax(max->y, q.y);
    }
  }
  return 1;
}

int roCalElpFocus(double a, double b, double rho, const DPoint* center, DPoint* f1, DPoint* f2) {
  const double d2 = a * a - b * b;
  // A second semi-axis longer than the first has no real foci on this axis.
  if (!(d2 >= 0.0) || !std::isfinite(d2)) return -1;
  const double c = std::sqrt(d2);
  if (c - a > 1e-6) return -1;
  const double cs = cosd(rho), sn = sind(rho);
  *f1 = DPoint{center->x - c * cs, center->y - c * sn};
  *f2 = DPoint{center->x + c * cs, center->y + c * sn};
  return 0;
}

int roEllpsPer(const DPoint* p, const DtEllipse* e, DPoint feet[2], double* dist) {
  using namespace roCalEllipse_detail;
  feet[0] = feet[1] = DPoint{0.0, 0.0};
  DtEllipse n;
  roEllipseConvLS(e, &n);
  const double tol = roCalErrDistGet();
  const double a = n.radius1, b = n.radius2;
  if (!(a > tol) || !(b > tol)) return -1;
  if (!(a - b > tol)) return -2;
  const DPoint q = ToFrame(n.center, n.rotation, *p);
  if (!std::isfinite(q.x) || !std::isfinite(q.y)) return 0;
  int count = 0;
  double d = 0.0;
  DPoint f[2] = {{0.0, 0.0}, {0.0, 0.0}};

  if (std::hypot(q.x, q.y) < tol) {
    f[0] = DPoint{0.0, b};
    f[1] = DPoint{0.0, -b};
    d = b;
    count = 2;
  } else if (std::fabs(q.x) < tol) {
    f[0] = DPoint{0.0, q.y >= 0.0 ? b : -b};
    d = std::fabs(b - std::fabs(q.y));
    count = 1;
  } else if (std::fabs(a / b - 1.0) <= 0.001) {
    const double tau = atan2d(a * q.y / b, q.x);
    f[0] = DPoint{a * cosd(tau), b * sind(tau)};
    d = Dist(f[0], q);
    count = 1;
  } else if (std::fabs(q.y) < tol) {
    const double x0 = q.x * a * a / (a * a - b * b);
    if (std::fabs(x0) < a) {
      const double y0 = b / a * std::sqrt(a * a - x0 * x0);
      f[0] = DPoint{x0, y0};
      f[1] = DPoint{x0, -y0};
      d = Dist(f[0], q);
      count = 2;
    } else {
      f[0] = DPoint{q.x >= 0.0 ? a : -a, 0.0};
      d = std::fabs(a - std::fabs(q.x));
      count = 1;
    }
  } else {
    const double u = std::fabs(q.x), v = std::fabs(q.y);
    const double dd = a * a - b * b;
    const double c[5] = {-(dd * dd) / (a * a), 2.0 * u * dd, -(a * a * u * u - dd * dd + b * b * v * v),
                         -2.0 * a * a * u * dd, a * a * a * a * u * u};
    double roots[4][2];
    if (roCalQuartic(c, roots) < 0) return 0;
    const double g = 1.0 - b * b / (a * a);
    bool found = false;
    for (int i = 0; i < 4 && !found; ++i) {
      const double x = roots[i][0];
      if (!(std::fabs(roots[i][1]) < 1e-15) || !(x > 0.0 && x < a)) continue;
      const double den = u - x * g;
      if (den == 0.0) continue;
      const double y = v * (x - x * g) / den;
      if (!(y > 0.0)) continue;
      f[0] = DPoint{x, y};
      found = true;
    }
    if (!found) return 0;
    d = Dist(f[0], DPoint{u, v});
    if (q.x < 0.0) f[0].x = -f[0].x;
    if (q.y < 0.0) f[0].y = -f[0].y;
    count = 1;
  }
  for (int i = 0; i < count; ++i) feet[i] = ToWorld(n.center, n.rotation, f[i].x, f[i].y);
  if (dist) *dist = d;
  return count;
}

}  // extern "C"
