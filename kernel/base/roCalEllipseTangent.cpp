// Common tangents of two ellipses and tangents from a point to an ellipse.
#include "base/roCalEllipseTangent.h"

#include <cmath>
#include <initializer_list>

#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "base/roCalEllipseCross.h"
#include "base/roCalLine.h"
#include "base/roCalSolve.h"
#include "base/roGeoRecord.h"

namespace roCalEllipseTangent_detail {

constexpr int kMaxIter = 100;

// Imaginary parts up to this (relative) size are tried as a double real slope.
constexpr double kNearDouble = 1e-3;

// Newton steps on the monic quartic c; keeps the better of the two values.
double PolishRoot(const double c[5], double x) {
  auto eval = [&](double v, double* dv) {
    double f = c[0], df = 0.0;
    for (int i = 1; i < 5; ++i) {
      df = df * v + f;
      f = f * v + c[i];
    }
    *dv = df;
    return f;
  };
  double d0 = 0.0;
  const double f0 = std::fabs(eval(x, &d0));
  double v = x;
  for (int it = 0; it < kMaxIter; ++it) {
    double df = 0.0;
    const double f = eval(v, &df);
    if (f == 0.0 || df == 0.0 || !std::isfinite(f) || !std::isfinite(df)) break;
    const double step = f / df;
    v -= step;
    if (std::fabs(step) <= 1e-15 * std::fmax(1.0, std::fabs(v))) break;
  }
  double d1 = 0.0;
  const double f1 = std::fabs(eval(v, &d1));
  return (std::isfinite(f1) && f1 <= f0) ? v : x;
}

// The line y = m·x + k satisfies the tangential equation t, relative to the size of its terms.
bool Touches(const double t[6], double m, double k) {
  const double terms[6] = {t[0] * k * k, t[1] * m * m, t[2] * m * k, t[3] * k, t[4] * m, t[5]};
  double sum = 0.0, scale = 0.0;
  for (double v : terms) {
    sum += v;
    scale += std::fabs(v);
  }
  return std::isfinite(sum) && std::fabs(sum) <= 1e-6 * scale;
}

inline DPoint Turn(const DPoint p, double ang) {
  const double cs = cosd(ang), sn = sind(ang);
  return DPoint{p.x * cs - p.y * sn, p.x * sn + p.y * cs};
}

// Tangential equation (A..F) of a conic (f0..f5).
void Tangential(const double f[6], double t[6]) {
  t[0] = f[2] * f[2] - 4.0 * f[0] * f[1];
  t[1] = f[4] * f[4] - 4.0 * f[1] * f[5];
  t[2] = 4.0 * f[1] * f[3] - 2.0 * f[2] * f[4];
  t[3] = 2.0 * f[2] * f[3] - 4.0 * f[0] * f[4];
  t[4] = 2.0 * f[3] * f[4] - 4.0 * f[2] * f[5];
  t[5] = f[3] * f[3] - 4.0 * f[0] * f[5];
}

// Synthetic division of a[0..n] by x² + p·x + q: b[k] = a[k] - p·b[k-1] - q·b[k-2].
void DivideQuad(const double* a, int n, double p, double q, double* b) {
  for (int k = 0; k <= n; ++k) {
    double v = a[k];
    if (k >= 1) v -= p * b[k - 1];
    if (k >= 2) v -= q * b[k - 2];
    b[k] = v;
  }
}

void SolveMonicQuad(double p, double q, double* re, double* im) {
  const double d = p * p - 4.0 * q;
  if (d >= 0.0) {
    const double w = std::sqrt(d);
    re[0] = (-p + w) / 2.0;
    re[1] = (-p - w) / 2.0;
    im[0] = im[1] = 0.0;
  } else {
    const double w = std::sqrt(-d);
    re[0] = re[1] = -p / 2.0;
    im[0] = w / 2.0;
    im[1] = -w / 2.0;
  }
}

// An ellipse record moved by -o, then turned by ang about the origin.
void FrameConic(const DtEllipse* e, const DPoint o, double ang, double f[6]) {
  DPoint c{e->center.x - o.x, e->center.y - o.y};
  if (ang != 0.0) c = Turn(c, ang);
  roCalElpConic(&c, e->radius1, e->radius2, e->rotation + ang, f);
  const double div = (std::fabs(f[0]) >= std::fabs(f[1])) ? f[0] : f[1];
  if (div != 0.0)
    for (int i = 0; i < 6; ++i) f[i] /= div;
}

}  // namespace roCalEllipseTangent_detail

extern "C" {

int roCalElpConic(const DPoint* center, double a, double b, double rho, double f[6]) {
  const double c = cosd(rho), s = sind(rho), s2 = sind(2.0 * rho);
  const double a2 = a * a, b2 = b * b;
  const double x0 = center->x, y0 = center->y;
  f[0] = b2 * c * c + a2 * s * s;
  f[1] = b2 * s * s + a2 * c * c;
  f[2] = (b2 - a2) * s2;
  f[3] = y0 * s2 * (a2 - b2) - 2.0 * x0 * f[0];
  f[4] = x0 * s2 * (a2 - b2) - 2.0 * y0 * f[1];
  const double u = x0 * s - y0 * c, v = y0 * s + x0 * c;
  f[5] = u * u * a2 + v * v * b2 - a2 * b2;
  return 0;
}

int roCalNewtonRoot(const double* c, short n, double tol, double* root) {
  if (c[0] == 0.0 || n < 2 || !(tol > 0.0)) return 999;
  double sum = 0.0, cmax = 0.0;
  for (int i = 0; i <= n; ++i) {
    sum += c[i];
    cmax = std::fmax(cmax, std::fabs(c[i]));
  }
  double x = -sum / (n + 1);
  for (int it = 0; it < roCalEllipseTangent_detail::kMaxIter; ++it) {
    double f = c[0], df = 0.0;
    for (int i = 1; i <= n; ++i) {
      df = df * x + f;
      f = f * x + c[i];
    }
    if (!std::isfinite(f) || !std::isfinite(df)) break;
    // A flat spot: step away from it instead of dividing by zero.
    const double step = (df != 0.0) ? f / df : 1.0;
    x -= step;
    if (std::fabs(step) / cmax <= tol) {
      *root = x;
      return 0;
    }
  }
  *root = x;
  return 1;
}

int roCalBairstow(double* c, short n, double tol, double* re, double* im) {
  using namespace roCalEllipseTangent_detail;
  if (c[0] == 0.0 || n < 2 || !(tol > 0.0)) return 999;
  for (int i = 0; i < n; ++i) re[i] = im[i] = 0.0;
  int deg = n;
  if (deg % 2 == 1) {
    double x = 0.0;
    const int st = roCalNewtonRoot(c, static_cast<short>(deg), tol, &x);
    if (st != 0) return st;
    re[n - 1] = x;
    im[n - 1] = 0.0;
    for (int i = 1; i <= deg; ++i) c[i] += c[i - 1] * x;  // deflate by (x - root)
    --deg;
  }
  double M = 0.0;
  for (int i = 0; i <= deg; ++i) M = std::fmax(M, std::fabs(c[i]));
  if (!(M > 0.0) || !std::isfinite(M)) return 2;

  double p = 1.0, q = 1.0;
  double factors[8][2];
  int nf = 0;
  double b[64], cc[64];
  if (deg >= 64) return 999;
  while (deg > 2) {
    bool converged = false;
    for (int it = 0; it < kMaxIter; ++it) {
      DivideQuad(c, deg, p, q, b);
      DivideQuad(b, deg - 1, p, q, cc);
      const double det = cc[deg - 2] * cc[deg - 2] - cc[deg - 1] * cc[deg - 3];
      if (det == 0.0) {
        p += 1.0;
        q += 1.0;
      } else {
        p += (b[deg - 1] * cc[deg - 2] - b[deg] * cc[deg - 3]) / det;
        q += (b[deg] * cc[deg - 2] - b[deg - 1] * cc[deg - 1]) / det;
      }
      if (!std::isfinite(p) || !std::isfinite(q)) return 2;
      DivideQuad(c, deg, p, q, b);
      const double b1 = b[deg - 1], b0 = b[deg];
      if ((std::fabs(b1) + std::fabs(b1 * p + b0)) / M <= tol) {
        converged = true;
        break;
      }
    }
    if (!converged) return 2;
    // The quotient becomes the polynomial; the factor is kept.
    for (int i = 0; i <= deg - 2; ++i) c[i] = b[i];
    c[deg - 1] = p;
    c[deg] = q;
    if (nf < 8) {
      factors[nf][0] = p;
      factors[nf][1] = q;
      ++nf;
    }
    deg -= 2;
  }
  int k = 0;
  if (deg == 2) {
    SolveMonicQuad(c[1] / c[0], c[2] / c[0], &re[k], &im[k]);
    k += 2;
  }
  for (int i = 0; i < nf && k + 1 < n + 1; ++i) {
    SolveMonicQuad(factors[i][0], factors[i][1], &re[k], &im[k]);
    k += 2;
  }
  return 0;
}

int roCalTangentQuartic(const double t1[6], const double t2[6], double slopes[4], double intercepts[4], short* count) {
  using namespace roCalEllipseTangent_detail;
  const double A1 = t1[0], B1 = t1[1], C1 = t1[2], D1 = t1[3], E1 = t1[4], F1 = t1[5];
  const double A2 = t2[0], B2 = t2[1], C2 = t2[2], D2 = t2[3], E2 = t2[4], F2 = t2[5];
  *count = 0;
  // k·d(m) + n(m) = 0, coefficients in ascending powers of m.
  const double d[2] = {A2 * D1 - A1 * D2, A2 * C1 - A1 * C2};
  const double nn[3] = {A2 * F1 - A1 * F2, A2 * E1 - A1 * E2, A2 * B1 - A1 * B2};
  const double L[2] = {D1, C1};
  const double Q[3] = {F1, E1, B1};
  double poly[5] = {0, 0, 0, 0, 0};  // ascending
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) poly[i + j] += A1 * nn[i] * nn[j];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 2; ++k) poly[i + j + k] -= L[i] * nn[j] * d[k];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) poly[i + j + k] += Q[i] * d[j] * d[k];
  if (!(std::fabs(poly[4]) >= 1e-8)) return -1;
  double c[5];
  for (int i = 0; i < 5; ++i) c[i] = poly[4 - i] / poly[4];
  const double mono[5] = {c[0], c[1], c[2], c[3], c[4]};
  double re[4], im[4];
  const int st = roCalBairstow(c, 4, 1e-8, re, im);
  *count = 0;
  if (st != 0) return st;
  for (int i = 0; i < 4; ++i) {
    // A double slope (two parallel tangents) may come out as a pair with
    // a small imaginary part; the tangent test below decides.
    if (!(std::fabs(im[i]) < 1e-6) && !(std::fabs(im[i]) <= kNearDouble * std::fmax(1.0, std::fabs(re[i])))) continue;
    const double m = PolishRoot(mono, re[i]);
    double ks[2];
    int nk = 0;
    const double dm = d[0] + d[1] * m;
    if (std::fabs(dm) >= 1e-6) {
      const double k = -(nn[0] + nn[1] * m + nn[2] * m * m) / dm;
      if (Touches(t1, m, k) && Touches(t2, m, k)) ks[nk++] = k;
    }
    if (nk == 0) {
      // The elimination is singular at the slope of two parallel
      // tangents: take the intercepts from the first equation.
      double kr[2];
      const double q[3] = {A1, C1 * m + D1, B1 * m * m + E1 * m + F1};
      if (q[0] != 0.0) {
        const double disc = q[1] * q[1] - 4.0 * q[0] * q[2];
        const double w = std::sqrt(std::fmax(0.0, disc));
        kr[0] = (-q[1] + w) / (2.0 * q[0]);
        kr[1] = (-q[1] - w) / (2.0 * q[0]);
        for (double k : kr)
          if (Touches(t1, m, k) && Touches(t2, m, k)) ks[nk++] = k;
      }
    }
    for (int j = 0; j < nk; ++j) {
      bool dup = false;
      for (int h = 0; h < *count && !dup; ++h)
        dup = std::fabs(slopes[h] - m) <= 1e-7 * std::fmax(1.0, std::fabs(m)) &&
              std::fabs(intercepts[h] - ks[j]) <= 1e-7 * std::fmax(1.0, std::fabs(ks[j]));
      if (dup || *count >= 4) continue;
      slopes[*count] = m;
      intercepts[*count] = ks[j];
      ++*count;
    }
  }
  return st;
}

int roCalTangent2ECore(const DtEllipse* e1, const DtEllipse* e2, DtLine out[4], short* count) {
  using namespace roCalEllipseTangent_detail;
  *count = 0;
  const DPoint o = e1->center;
  const double frames[3] = {0.0, 45.0, 60.0};
  int status = 0;
  for (double ang : frames) {
    double f1[6], f2[6], t1[6], t2[6];
    FrameConic(e1, o, ang, f1);
    FrameConic(e2, o, ang, f2);
    Tangential(f1, t1);
    Tangential(f2, t2);
    double ms[4], ks[4];
    short n = 0;
    status = roCalTangentQuartic(t1, t2, ms, ks, &n);
    if (status != 0 || n == 0) continue;
    status = 0;
    for (int i = 0; i < n; ++i) {
      const double m = ms[i], k = ks[i];
      DPoint pt[2];
      bool ok = true;
      for (int j = 0; j < 2 && ok; ++j) {
        const double* f = (j == 0) ? f1 : f2;
        const double den = 2.0 * (f[0] + f[2] * m + f[1] * m * m);
        if (!(std::fabs(den) >= 1e-8)) {
          status = -2;
          ok = false;
          break;
        }
        const double x = -(f[4] * m + f[2] * k + 2.0 * f[1] * m * k + f[3]) / den;
        pt[j] = DPoint{x, m * x + k};
        if (ang != 0.0) pt[j] = Turn(pt[j], -ang);
        pt[j].x += o.x;
        pt[j].y += o.y;
      }
      if (!ok) continue;
      if (std::hypot(pt[0].x - pt[1].x, pt[0].y - pt[1].y) > 0.001 && *count < 4) {
        out[*count].start = pt[0];
        out[*count].end = pt[1];
        ++*count;
      }
    }
    return status;
  }
  *count = 0;
  return status;
}

int roCalElpTangentLine(const DPoint* p, const DPoint* center, DPoint* t1, DPoint* t2, double A, double B, double rho) {
  using namespace roCalEllipseTangent_detail;
  const double a = A / 2.0, b = B / 2.0;
  const double c2 = a * a - b * b;
  if (!(c2 >= 0.0) || !std::isfinite(c2)) return -1;
  const double c = std::sqrt(c2);
  if (c - a > 1e-6) return -1;
  const DPoint q = Turn(DPoint{p->x - center->x, p->y - center->y}, -rho);
  if (!std::isfinite(q.x) || !std::isfinite(q.y)) return -1;
  const DPoint foci[2] = {{-c, 0.0}, {c, 0.0}};
  const DPoint o{0.0, 0.0};
  const double d0 = std::hypot(q.x - foci[0].x, q.y - foci[0].y);
  const double d1 = std::hypot(q.x - foci[1].x, q.y - foci[1].y);
  const int near = (d1 < d0) ? 1 : 0;

  // Feet of the perpendiculars from a focus onto the tangents through q.
  auto feet = [&](const DPoint F, DPoint out[2]) {
    const DPoint mid{(q.x + F.x) / 2.0, (q.y + F.y) / 2.0};
    const double r = std::hypot(q.x - F.x, q.y - F.y) / 2.0;
    return roCalCircleCrossPoints(&o, a, &mid, r, out);
  };
  DPoint f[2];
  if (feet(foci[near], f) < 2) return 0;
  int pos = 0;
  if (roCalPosarCore(&o, a, &q, &pos) != 0) return -1;
  DPoint line2[2];
  if (pos != 0) {
    line2[0] = f[0];
    line2[1] = f[1];
  } else {
    auto notP = [&](const DPoint g[2]) { return std::hypot(g[0].x - q.x, g[0].y - q.y) <= 1e-6 ? g[1] : g[0]; };
    line2[0] = notP(f);
    DPoint g[2];
    if (feet(foci[1 - near], g) < 2) return 0;
    line2[1] = notP(g);
  }
  DPoint contact[2];
  for (int i = 0; i < 2; ++i) {
    DPoint s1, s2;
    short n = 0;
    if (roCalInsleLocal(&q, &line2[i], A, B, &s1, &s2, &n) != 0) return -1;
    if (n != 1) return 0;
    contact[i] = s1;
  }
  const DPoint w1 = Turn(contact[0], rho), w2 = Turn(contact[1], rho);
  *t1 = DPoint{w1.x + center->x, w1.y + center->y};
  *t2 = DPoint{w2.x + center->x, w2.y + center->y};
  return 2;
}

}  // extern "C"
