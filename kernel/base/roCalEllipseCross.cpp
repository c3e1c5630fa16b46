// Crossings of ellipses with lines, circles and other ellipses.
#include "base/roCalEllipseCross.h"

#include <cmath>
#include <initializer_list>

#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "base/roCalEllipseForm.h"
#include "base/roCalLine.h"
#include "base/roCalSolve.h"
#include "base/roGeoRecord.h"

namespace roCalEllipseCross_detail {

constexpr double kRadToDeg = 180.0 / 3.141592653589793;

inline double Dist(const DPoint a, const DPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// p turned by ang degrees about the origin.
inline DPoint Turn(const DPoint p, double ang) {
  const double cs = cosd(ang), sn = sind(ang);
  return DPoint{p.x * cs - p.y * sn, p.x * sn + p.y * cs};
}

// Reduces an angle as the start of a pair: into (-360, 360), then not negative.
double ReduceStart(double v) {
  if (!std::isfinite(v)) return v;
  if (std::fabs(v) > 1e6) v = std::fmod(v, 360.0);
  while (v > 359.99999999) v -= 360.0;
  while (v < -359.99999999) v += 360.0;
  if (v < 0.0) v += 360.0;
  return v;
}

// Difference of two angles in degrees, a difference above 180 taken less 360.
inline double AngleGap(double a, double b) {
  double d = std::fabs(a - b);
  if (d > 180.0) d = std::fabs(d - 360.0);
  return d;
}

inline double PolarDeg(double x, double y) {
  const DPoint o{0.0, 0.0}, q{x, y};
  return roCalVecAngleRad(&o, &q) * kRadToDeg;
}

void NormalAxes(const DtEllipse* e, RoElpAxesArc* out) {
  DtEllipse n;
  roEllipseConvLS(e, &n);
  out->center = n.center;
  out->A = 2.0 * n.radius1;
  out->B = 2.0 * n.radius2;
  out->rotation = n.rotation;
  roCalElpArcAngleCCW(&n, &out->pair[0], &out->pair[1]);
}

}  // namespace roCalEllipseCross_detail

extern "C" {

void roCalAnglePairNormalize(double* start, double* end) {
  using namespace roCalEllipseCross_detail;
  double s = ReduceStart(*start);
  double e = ReduceStart(*end);
  if (std::fabs(e - s) < 1e-8)
    e = s + 360.0;
  else if (e < s)
    e += 360.0;
  if (e > 360.0) {
    s -= 360.0;
    e -= 360.0;
  }
  *start = s;
  *end = e;
}

int roCalAngleInPair(double s, double e, double a) {
  a = roCalEllipseCross_detail::ReduceStart(a);
  roCalAnglePairNormalize(&s, &e);
  if (std::fabs(e - s) < 1e-8) return 0;
  if (a > e + 1e-8) a -= 360.0;
  if (a < s - 1e-8) a += 360.0;
  return (a <= e + 1e-8) ? 0 : 1;
}

int roCalElpPolarInRange(const DPoint* center, double rho, const double pair[2], const DPoint* p) {
  double s = pair[0], e = pair[1];
  roCalAnglePairNormalize(&s, &e);
  const double a = roCalVecAngleRad(center, p) * roCalEllipseCross_detail::kRadToDeg - rho;
  return roCalAngleInPair(s, e, a);
}

int roCalInsleCore(const DPoint* p1, const DPoint* p2, const DPoint* center, double A, double B, double rho,
                   DPoint* first, DPoint* second, short* count) {
  using namespace roCalEllipseCross_detail;
  *first = *second = DPoint{0.0, 0.0};
  *count = 0;
  // A degenerate axis would divide by zero below.
  if (!(A > 0.0) || !(B > 0.0) || !std::isfinite(A) || !std::isfinite(B)) return -1;
  const double t = roCalErrDistGet();
  const double a = A / 2.0, b = B / 2.0;
  const double X1 = p1->x - center->x, Y1 = p1->y - center->y;
  const double X2 = p2->x - center->x, Y2 = p2->y - center->y;
  if (!std::isfinite(X1) || !std::isfinite(Y1) || !std::isfinite(X2) || !std::isfinite(Y2)) return 0;

  if (std::fabs(X1 - X2) < 1e-8) {
    const double c = cosd(rho), s = sind(rho);
    const double D = a * a * c * c + b * b * s * s;
    const double E = 2.0 * c * s * (b * b - a * a) * X1;
    const double G = (a * a * s * s + b * b * c * c) * X1 * X1 - a * a * b * b;
    const double delta = E * E - 4.0 * D * G;
    if (delta > 0.0) {
      const double w = std::sqrt(delta);
      *first = DPoint{X1 + center->x, (-E + w) / (2.0 * D) + center->y};
      *second = DPoint{X1 + center->x, (-E - w) / (2.0 * D) + center->y};
      *count = 2;
      if (Dist(*first, *second) <= t) {
        *second = DPoint{0.0, 0.0};
        *count = 1;
      }
    } else if (std::fabs(delta) <= 1e-6) {
      const DPoint o{0.0, 0.0}, q1{X1, Y1}, q2{X2, Y2};
      DPoint foot;
      double dist = 0.0;
      roCalPerlnCore(&q1, &q2, &o, &foot, &dist);
      if (dist - 5.0 * t <= std::fmax(a, b)) {
        *first = DPoint{X1 + center->x, -E / (2.0 * D) + center->y};
        *count = 1;
      }
    }
    return 0;
  }

  // Lay the line along the x axis, running from p1 towards p2.
  const double phi = atan2d(Y1 - Y2, X1 - X2);
  const double psi = 180.0 - phi;
  const DPoint r1 = Turn(DPoint{X1, Y1}, psi), r2 = Turn(DPoint{X2, Y2}, psi);
  const double m = (r1.y - r2.y) / (r1.x - r2.x);
  const double k = r1.y - m * r1.x;
  const double c = cosd(rho + psi), s = sind(rho + psi);
  const double Q2 = (c + m * s) * (c + m * s) / (a * a) + (m * c - s) * (m * c - s) / (b * b);
  const double Q1 = 2.0 * k * (s * (c + m * s) / (a * a) + c * (m * c - s) / (b * b));
  const double Q0 = k * k * s * s / (a * a) + k * k * c * c / (b * b) - 1.0;
  if (Q2 == 0.0) return -1;
  const double delta = Q1 * Q1 - 4.0 * Q2 * Q0;
  auto back = [&](double x) {
    const DPoint w = Turn(DPoint{x, m * x + k}, -psi);
    return DPoint{w.x + center->x, w.y + center->y};
  };
  if (delta > 0.0) {
    const double w = std::sqrt(delta);
    *first = back((-Q1 + w) / (2.0 * Q2));
    *second = back((-Q1 - w) / (2.0 * Q2));
    *count = 2;
    if (Dist(*first, *second) <= t) {
      *second = DPoint{0.0, 0.0};
      *count = 1;
    }
  } else if (std::fabs(delta) <= 1e-6) {
    const DPoint q = back(-Q1 / (2.0 * Q2));
    const double full[2] = {0.0, 360.0};
    if (roCalOnelpCore(full, center, &q, A, B, rho) == 0) {
      *first = q;
      *count = 1;
    }
  }
  return 0;
}

int roCalInsleExt(const DtLine* line, const DtEllipse* e, DPoint pts[2], int* count) {
  DtEllipse n;
  roEllipseConvLS(e, &n);
  short c = 0;
  const DPoint c0 = n.center;
  const int r =
      roCalInsleCore(&line->start, &line->end, &c0, 2.0 * n.radius1, 2.0 * n.radius2, n.rotation, &pts[0], &pts[1], &c);
  *count = c;
  return r == 0 ? 1 : 0;
}

int roCalInsle(const DtLine* seg, const DtEllipse* e, DPoint pts[2], int* count) {
  DtEllipse n;
  roEllipseConvLS(e, &n);
  short c = 0;
  const DPoint c0 = n.center;
  const int r =
      roCalInsleCore(&seg->start, &seg->end, &c0, 2.0 * n.radius1, 2.0 * n.radius2, n.rotation, &pts[0], &pts[1], &c);
  int cnt = c;
  // The segment test, then the same on the arc.
  for (int pass = 0; pass < 2; ++pass) {
    auto off = [&](const DPoint p) {
      return pass == 0 ? roCalOnlinCore(&seg->start, &seg->end, &p) != 0 : roCalOnelp(e, &p) == 0;
    };
    if (cnt == 2 && off(pts[1])) cnt = 1;
    if (cnt >= 1 && off(pts[0])) {
      --cnt;
      pts[0] = pts[1];
    }
  }
  *count = cnt;
  return r == 0 ? 1 : 0;
}

int roCalInsleArc(const double pair[2], const DPoint* p1, const DPoint* p2, const DPoint* center, DPoint* first,
                  DPoint* second, short* count, double A, double B, double rho) {
  using namespace roCalEllipseCross_detail;
  const double a = A / 2.0, b = B / 2.0;
  const double polar[2] = {PolarDeg(a * cosd(pair[0]), b * sind(pair[0])),
                           PolarDeg(a * cosd(pair[1]), b * sind(pair[1]))};
  if (roCalInsleCore(p1, p2, center, A, B, rho, first, second, count) != 0) return -1;
  if (*count == 1) {
    if (roCalElpPolarInRange(center, rho, polar, first) != 0) {
      *first = *second = DPoint{0.0, 0.0};
      *count = 0;
    }
  } else if (*count == 2) {
    DPoint kept[2];
    short n = 0;
    for (const DPoint* q : {first, second})
      if (roCalElpPolarInRange(center, rho, polar, q) == 0) kept[n++] = *q;
    *first = n > 0 ? kept[0] : DPoint{0.0, 0.0};
    *second = n > 1 ? kept[1] : DPoint{0.0, 0.0};
    *count = n;
  }
  return 0;
}

int roCalElpTouchPoint(const DPoint* p1, const DPoint* p2, double A, double B, DPoint* contact) {
  const double a = A / 2.0, b = B / 2.0;
  const DPoint o{0.0, 0.0};
  DPoint F{0.0, 0.0};
  double d = 0.0;
  roCalPerlnCore(p1, p2, &o, &F, &d);
  const bool horizontal = std::fabs(p2->y - p1->y) < 1e-8;
  const bool vertical = std::fabs(p2->x - p1->x) < 1e-8;
  if (std::fabs(d - b) <= 1e-6 && horizontal) {
    *contact = DPoint{0.0, F.y < 0.0 ? -b : b};
    return 0;
  }
  if (std::fabs(d - a) <= 1e-6 && vertical) {
    *contact = DPoint{F.x < 0.0 ? -a : a, 0.0};
    return 0;
  }
  if (horizontal || vertical) return -1;
  if (!(A > 0.0)) return -1;
  const double X0 = p1->x - p1->y * (p2->x - p1->x) / (p2->y - p1->y);
  const DPoint T0{X0, 0.0};
  DPoint f1, f2;
  if (roCalElpFocus(a, b, 0.0, &o, &f1, &f2) != 0) return -1;
  DPoint tmp;
  double d1 = 0.0, d2 = 0.0;
  roCalPerlnCore(p1, p2, &f1, &tmp, &d1);
  roCalPerlnCore(p1, p2, &f2, &tmp, &d2);
  const double s1 = std::sqrt(std::fmax(0.0, (X0 - f1.x) * (X0 - f1.x) - d1 * d1));
  const double s2 = std::sqrt(std::fmax(0.0, (X0 - f2.x) * (X0 - f2.x) - d2 * d2));
  if (!(std::fabs(X0 * X0 - a * a - s1 * s2) <= 1e-6)) return -1;
  DPoint t1, t2;
  short n = 0;
  roCalCircleTangentPoints(&o, a, &T0, &t1, &t2, &n);
  if (n != 2) return -1;
  for (DPoint* q : {&t1, &t2}) {
    q->y *= B / A;
    DPoint foot;
    double dq = 0.0;
    roCalPerlnCore(p1, p2, q, &foot, &dq);
    if (dq <= 1e-6) {
      *contact = *q;
      return 0;
    }
  }
  return -1;
}

int roCalInsleLocal(const DPoint* p1, const DPoint* p2, double A, double B, DPoint* first, DPoint* second,
                    short* count) {
  *first = *second = DPoint{0.0, 0.0};
  *count = 0;
  const double a = A / 2.0, b = B / 2.0;
  // A flat or non-finite ellipse has no usable equation.
  if (!(a > 0.0) || !(b > 0.0) || !std::isfinite(a) || !std::isfinite(b)) return -1;
  const double t = roCalErrDistGet();
  DPoint c;
  if (roCalElpTouchPoint(p1, p2, A, B, &c) == 0) {
    *first = c;
    *count = 1;
    return 0;
  }
  const double x1 = p1->x, y1 = p1->y, x2 = p2->x, y2 = p2->y;
  if (std::fabs(x1 - x2) >= 1e-8) {
    const double m = (y1 - y2) / (x1 - x2);
    const double k = y1 - m * x1;
    const double P = 1.0 / (a * a) + m * m / (b * b);
    const double H = k * m / (b * b);
    const double C = k * k / (b * b) - 1.0;
    const double dl = 1.0 / (a * a) + m * m / (b * b) - k * k / (a * a * b * b);
    if (P == 0.0) return -1;
    if (dl > 0.0) {
      const double xa = (std::sqrt(dl) - H) / P;
      if (xa == 0.0) return -1;
      const double xb = (C / P) / xa;
      *first = DPoint{xa, m * xa + k};
      *second = DPoint{xb, m * xb + k};
      *count = 2;
      if (std::hypot(first->x - second->x, first->y - second->y) <= t) {
        *second = DPoint{0.0, 0.0};
        *count = 1;
      }
    } else if (dl == 0.0) {
      const double x = -H / P;
      *first = DPoint{x, m * x + k};
      *count = 1;
    }
    return 0;
  }
  const double dv = 4.0 * a * a * b * b * (a * a - x1 * x1);
  if (dv > 0.0) {
    const double y = std::sqrt(dv) / (2.0 * a * a);
    *first = DPoint{x1, y};
    *second = DPoint{x1, -y};
    *count = 2;
    if (2.0 * y <= t) {
      *second = DPoint{0.0, 0.0};
      *count = 1;
    }
  } else if (std::fabs(dv) <= 1e-6) {
    *first = DPoint{x1, 0.0};
    *count = 1;
  }
  return 0;
}

int roCalInsceLocal(double cx, double cy, double a, double b, double r, DPoint out[4]) {
  using namespace roCalEllipseCross_detail;
  if (!(a >= 1e-6) || !(r >= 1e-6) || !(b <= a)) return -1001;
  for (int i = 0; i < 4; ++i) out[i] = DPoint{0.0, 0.0};
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(a) || !std::isfinite(r)) return 0;
  const double t = roCalErrDistGet();

  if (b < 1e-6) {
    // A flat ellipse: the segment from (cx - a, cy) to (cx + a, cy).
    if (std::fabs(r - std::fabs(cy)) < 1e-6) {
      if (cx - a < 1e-6 && cx + a > -1e-6) {
        out[0] = DPoint{0.0, cy};
        return 1;
      }
      return 0;
    }
    if (r - std::fabs(cy) > 0.0) {
      const double w = std::sqrt(r * r - cy * cy);
      int n = 0;
      for (double x : {w, -w})
        if (cx - a - x < 1e-6 && cx + a - x > -1e-6) out[n++] = DPoint{x, cy};
      return n;
    }
    return 0;
  }
  if (std::fabs(a - b) < t || a == b) {
    const DPoint o{0.0, 0.0}, c{cx, cy};
    return roCalCircleCrossPoints(&o, r, &c, a, out);
  }
  const double a2 = a * a, b2 = b * b;
  if (std::fabs(cx) >= 1e-6) {
    const double den = 2.0 * cx * b2;
    const double k2 = (a2 - b2) / den;
    const double k1 = -2.0 * a2 * cy / den;
    const double k0 = (b2 * cx * cx + a2 * cy * cy - a2 * b2 + b2 * r * r) / den;
    const double c[5] = {k2 * k2, 2.0 * k2 * k1, k1 * k1 + 2.0 * k2 * k0 + 1.0, 2.0 * k1 * k0, k0 * k0 - r * r};
    double roots[4][2];
    const int res = roCalQuartic(c, roots);
    if (res < 0) return res;
    DPoint cand[4];
    double ang[4];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
      if (!(std::fabs(roots[i][1]) <= 1e-6)) continue;
      const double y = roots[i][0];
      const double x = k2 * y * y + k1 * y + k0;
      const double an = atan2d(y * a / b, x);
      bool dup = false;
      for (int j = 0; j < n && !dup; ++j) dup = std::fabs(cand[j].y - y) < 1e-8 && AngleGap(ang[j], an) < 1e-8;
      if (dup) continue;
      cand[n] = DPoint{x, y};
      ang[n] = an;
      ++n;
    }
    int kept = 0;
    for (int i = 0; i < n; ++i) {
      const double x = cand[i].x, y = cand[i].y;
      if (std::fabs((x * x + y * y) / (r * r) - 1.0) > 1e-6) continue;
      if (std::fabs((x - cx) * (x - cx) / a2 + (y - cy) * (y - cy) / b2 - 1.0) > 1e-6) continue;
      out[kept++] = cand[i];
    }
    return kept;
  }
  const double K = b2 * cx * cx + a2 * cy * cy - a2 * b2 + b2 * r * r;
  const double dd = a2 - b2;
  const double d3 = (a2 * cy) * (a2 * cy) - K * dd;
  if (std::fabs(d3) < 1e-6) {
    if (std::fabs(cy) < 1e-6) {
      out[0] = DPoint{a, 0.0};
      out[1] = DPoint{-a, 0.0};
      return 2;
    }
    const double y = a2 * cy / dd;
    const double v = r * r - y * y;
    // The double root lies beyond the circle: no crossing (instead of a NaN point).
    if (v < 0.0) return 0;
    const double w = std::sqrt(v);
    out[0] = DPoint{w, y};
    out[1] = DPoint{-w, y};
    return 2;
  }
  if (d3 > 0.0) {
    const double sq = std::sqrt(d3);
    int n = 0;
    for (double y : {(a2 * cy + sq) / dd, (a2 * cy - sq) / dd}) {
      const double v = r * r - y * y;
      if (std::fabs(v) < 1e-10) {
        out[n++] = DPoint{0.0, y};
      } else if (v > 0.0) {
        out[n++] = DPoint{std::sqrt(v), y};
        out[n++] = DPoint{-std::sqrt(v), y};
      }
    }
    return n;
  }
  return 0;
}

int roCalInsceDedup(DPoint* pts, int n, const DPoint* center, double A, double B, double rho) {
  using namespace roCalEllipseCross_detail;
  const double t = roCalErrDistGet();
  double ang[4] = {0.0, 0.0, 0.0, 0.0};
  bool alive[4] = {true, true, true, true};
  if (n > 4) n = 4;
  for (int i = 0; i < n; ++i) roCalElpDegCore(&ang[i], A, B, rho, center, &pts[i]);
  for (int i = 0; i < n; ++i) {
    if (!alive[i]) continue;
    for (int j = i + 1; j < n; ++j) {
      if (!alive[j]) continue;
      const double dx = pts[i].x - pts[j].x, dy = pts[i].y - pts[j].y;
      if (dx * dx + dy * dy < t && AngleGap(ang[i], ang[j]) < 1e-8) alive[j] = false;
    }
  }
  int m = 0;
  for (int i = 0; i < n; ++i)
    if (alive[i]) pts[m++] = pts[i];
  return m;
}

int roCalInsceCore(const DPoint* circleCenter, double r, const double circlePair[2], const DPoint* elpCenter, double A,
                   double B, double rho, const double elpPair[2], DPoint out[4], short* count) {
  using namespace roCalEllipseCross_detail;
  *count = 0;
  const double a = A / 2.0, b = B / 2.0;
  const DPoint rel = Turn(DPoint{elpCenter->x - circleCenter->x, elpCenter->y - circleCenter->y}, -rho);
  DPoint loc[4];
  const int n = roCalInsceLocal(rel.x, rel.y, a, b, r, loc);
  if (n < 0 || n > 4) return -1;
  DPoint kept[4];
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const DPoint w = Turn(loc[i], rho);
    const DPoint p{w.x + circleCenter->x, w.y + circleCenter->y};
    const double dir = atan2d(p.y - circleCenter->y, p.x - circleCenter->x);
    if (roCalAngleInPair(circlePair[0], circlePair[1], dir) != 0) continue;
    if (b >= 1e-6) {
      double tp = 0.0;
      const int rc = roCalElpDegCore(&tp, A, B, rho, elpCenter, &p);
      if (rc != 0) return rc;
      if (roCalAngleInPair(elpPair[0], elpPair[1], tp) != 0) continue;
    }
    kept[m++] = p;
  }
  if (m >= 2 && b >= 1e-6) m = roCalInsceDedup(kept, m, elpCenter, A, B, rho);
  for (int i = 0; i < m; ++i) out[i] = kept[i];
  *count = static_cast<short>(m);
  return 0;
}

int roCalInsce(const DtArc* arc, const DtEllipse* e, DPoint pts[4], int* count) {
  using namespace roCalEllipseCross_detail;
  DtArc c = *arc;
  RoElpAxesArc el;
  NormalAxes(e, &el);
  double cp[2];
  roCalArcAngleCCW(&c, &cp[0], &cp[1]);
  short n = 0;
  const DPoint cc = c.center;
  const int r = roCalInsceCore(&cc, c.radius, cp, &el.center, el.A, el.B, el.rotation, el.pair, pts, &n);
  if (r != 0) {
    *count = 0;
    return 0;
  }
  int cnt = n;
  for (int i = 0; i < cnt;) {
    if (std::fabs(pts[i].x) >= 1e50 || std::fabs(pts[i].y) >= 1e50) {
      for (int j = i; j + 1 < cnt; ++j) pts[j] = pts[j + 1];
      pts[cnt - 1] = DPoint{0.0, 0.0};
      --cnt;
    } else {
      ++i;
    }
  }
  *count = cnt;
  return 1;
}

int roCalElpRytz(const DPoint* M, const DPoint* P, const DPoint* Q, double* A, double* B, double* rotation) {
  *A = *B = *rotation = 0.0;
  const double ux = P->x - M->x, uy = P->y - M->y;
  const double vx = Q->x - M->x, vy = Q->y - M->y;
  if (!(std::fabs(vy * ux - vx * uy) >= 1e-6)) return -1;
  if (std::fabs(ux * vx + uy * vy) < 1e-6) {
    *A = 2.0 * std::hypot(ux, uy);
    *B = 2.0 * std::hypot(vx, vy);
    *rotation = atan2d(uy, ux);
  } else {
    // P turned clockwise by 90 degrees about M.
    const DPoint Ps{M->x + uy, M->y - ux};
    const DPoint D{(Ps.x + Q->x) / 2.0, (Ps.y + Q->y) / 2.0};
    const double dm = std::hypot(D.x - M->x, D.y - M->y);
    const double dq = std::hypot(D.x - Q->x, D.y - Q->y);
    *A = 2.0 * (dm + dq);
    *B = 2.0 * std::fabs(dq - dm);
    if (dq > 0.0) {
      const DPoint X{D.x + (Q->x - D.x) / dq * dm, D.y + (Q->y - D.y) / dq * dm};
      double rot = atan2d(X.y - M->y, X.x - M->x);
      if (rot >= 360.0) rot -= 360.0;
      *rotation = rot;
    }
  }
  if (*A < *B) {
    const double tmp = *A;
    *A = *B;
    *B = tmp;
    *rotation += 90.0;
  }
  return 0;
}

int roCalElpScaleY(const RoElpAxesArc* arc, double k, RoElpAxesArc* out) {
  const double t = roCalErrDistGet();
  if (!(arc->A > t) || !(arc->B > t)) return -1;
  const double axes[2] = {0.0, 90.0};
  DPoint conj[2];
  roCalElpArcEnds(&arc->center, axes, conj, arc->A, arc->B, arc->rotation);
  const DPoint M{arc->center.x, arc->center.y * k};
  conj[0].y *= k;
  conj[1].y *= k;
  if (roCalElpRytz(&M, &conj[0], &conj[1], &out->A, &out->B, &out->rotation) != 0) return -1;
  out->center = M;
  DPoint ends[2];
  roCalElpArcEnds(&arc->center, arc->pair, ends, arc->A, arc->B, arc->rotation);
  ends[0].y *= k;
  ends[1].y *= k;
  double s = 0.0, e = 0.0;
  roCalElpDegCore(&s, out->A, out->B, out->rotation, &out->center, &ends[0]);
  const int rc = roCalElpDegCore(&e, out->A, out->B, out->rotation, &out->center, &ends[1]);
  // A whole ellipse stays whole: both ends are the same point.
  if (arc->pair[1] - arc->pair[0] >= 360.0 - 1e-8) e = s + 360.0;
  out->pair[0] = s;
  out->pair[1] = e;
  return rc;
}

int roCalIns2eCore(const RoElpAxesArc* e1, const RoElpAxesArc* e2, DPoint out[4], short* count) {
  using namespace roCalEllipseCross_detail;
  *count = 0;
  const double t = roCalErrDistGet();
  const double dx = e2->center.x - e1->center.x, dy = e2->center.y - e1->center.y;
  if (std::fabs(e1->A - e2->A) < t && std::fabs(e1->B - e2->B) < t && std::fabs(e1->rotation - e2->rotation) < t &&
      dx * dx + dy * dy <= t)
    return 1;
  // The first ellipse must have a usable second axis to become a circle.
  if (!(e1->B > t) || !(e1->A > t)) return -1;
  const double k = e1->A / e1->B;
  RoElpAxesArc local = *e2;
  local.center = Turn(DPoint{dx, dy}, -e1->rotation);
  local.rotation = e2->rotation - e1->rotation;
  RoElpAxesArc stretched;
  if (roCalElpScaleY(&local, k, &stretched) != 0) return -1;
  const DPoint o{0.0, 0.0};
  DPoint pts[4] = {{0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}};
  short n = 0;
  if (roCalInsceCore(&o, e1->A / 2.0, e1->pair, &stretched.center, stretched.A, stretched.B, stretched.rotation,
                     stretched.pair, pts, &n) != 0)
    return -1;
  for (int i = 0; i < 4; ++i) {
    const DPoint w = Turn(DPoint{pts[i].x, pts[i].y / k}, e1->rotation);
    out[i] = DPoint{w.x + e1->center.x, w.y + e1->center.y};
  }
  *count = n;
  return 0;
}

int roCalIns2e(const DtEllipse* e1, const DtEllipse* e2, DPoint pts[4], int* count) {
  RoElpAxesArc a, b;
  roCalEllipseCross_detail::NormalAxes(e1, &a);
  roCalEllipseCross_detail::NormalAxes(e2, &b);
  short n = 0;
  const int r = roCalIns2eCore(&a, &b, pts, &n);
  *count = (r == 0) ? n : 0;
  return r == 0 ? 1 : 0;
}

}  // extern "C"
