// Polynomial solvers and circle constructions.
#include "base/roCalSolve.h"

#include <cmath>

namespace roCalSolve_detail {

inline void ClearRoots(double roots[][2], int n) {
  for (int i = 0; i < n; ++i) roots[i][0] = roots[i][1] = 0.0;
}

inline bool AllFinite(const double* c, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(c[i])) return false;
  return true;
}

inline void SetRoot(double root[2], double re, double im) {
  root[0] = re;
  root[1] = im;
}

}  // namespace roCalSolve_detail

extern "C" {

int roCalQuadratic(const double c[3], double roots[][2]) {
  using namespace roCalSolve_detail;
  if (c[0] == 0.0) return -1;
  ClearRoots(roots, 2);
  if (!AllFinite(c, 3)) return 0;
  const double h = c[1] / (2.0 * c[0]);
  const double delta = h * h - c[2] / c[0];
  if (std::isnan(delta)) return 0;
  if (delta > 0.0) {
    const double w = std::sqrt(delta);
    SetRoot(roots[0], w - h, 0.0);
    SetRoot(roots[1], -h - w, 0.0);
    return 2;
  }
  if (delta < 0.0) {
    const double w = std::sqrt(-delta);
    SetRoot(roots[0], -h, w);
    SetRoot(roots[1], -h, -w);
    return 0;
  }
  SetRoot(roots[0], -h, 0.0);
  SetRoot(roots[1], -h, 0.0);
  return 2;
}

int roCalCubic(const double c[4], double roots[][2]) {
  using namespace roCalSolve_detail;
  if (c[0] == 0.0) return -1;
  ClearRoots(roots, 3);
  if (!AllFinite(c, 4)) return 0;
  const double b = c[1] / c[0];
  const double cc = c[2] / c[0];
  const double d = c[3] / c[0];
  const double s = b / 3.0;
  const double Q = s * s - cc / 3.0;
  const double R = ((cc - 2.0 * s * s) * s - d) / 2.0;
  const double delta = R * R - Q * Q * Q;
  if (std::isnan(delta)) return 0;

  if (delta == 0.0) {
    // One single root and one double root.
    const double u = std::cbrt(R);
    SetRoot(roots[0], 2.0 * u - s, 0.0);
    SetRoot(roots[1], -u - s, 0.0);
    SetRoot(roots[2], -u - s, 0.0);
    return 3;
  }
  if (delta < 0.0) {
    const double sq = std::sqrt(Q);
    double ratio = R / (sq * sq * sq);
    if (ratio > 1.0) ratio = 1.0;
    if (ratio < -1.0) ratio = -1.0;
    const double theta = std::acos(ratio);
    const double pi = 3.141592653589793;
    SetRoot(roots[0], 2.0 * sq * std::cos(theta / 3.0) - s, 0.0);
    SetRoot(roots[1], 2.0 * sq * std::cos((theta + 2.0 * pi) / 3.0) - s, 0.0);
    SetRoot(roots[2], 2.0 * sq * std::cos((theta + 4.0 * pi) / 3.0) - s, 0.0);
    return 3;
  }
  const double w = std::sqrt(delta);
  const double U = (R > 0.0) ? std::cbrt(R + w) : std::cbrt(R - w);
  const double V = (U != 0.0) ? Q / U : 0.0;
  const double half = std::sqrt(3.0) / 2.0 * (U - V);
  SetRoot(roots[0], U + V - s, 0.0);
  SetRoot(roots[1], -(U + V) / 2.0 - s, half);
  SetRoot(roots[2], -(U + V) / 2.0 - s, -half);
  return 1;
}

void roCalComplexSqrt(double re, double im, double out[2]) {
  const double r = std::hypot(re, im);
  if (r == 0.0 || std::isnan(r)) {
    out[0] = out[1] = 0.0;
    return;
  }
  const double x = std::sqrt((r + re) / 2.0);
  const double y = std::sqrt((r - re) / 2.0);
  out[0] = x;
  out[1] = (im < 0.0) ? -y : y;
}

int roCalQuartic(const double c[5], double roots[][2]) {
  using namespace roCalSolve_detail;
  if (c[0] == 0.0) return -1;
  ClearRoots(roots, 4);
  if (!AllFinite(c, 5)) return 0;
  const double b = c[1] / c[0];
  const double cc = c[2] / c[0];
  const double d = c[3] / c[0];
  const double e = c[4] / c[0];
  const double b2 = b * b;
  const double p = cc - 3.0 * b2 / 8.0;
  const double q = d - b * cc / 2.0 + b2 * b / 8.0;
  const double r = e - b * d / 4.0 + b2 * cc / 16.0 - 3.0 * b2 * b2 / 256.0;
  if (!std::isfinite(p) || !std::isfinite(q) || !std::isfinite(r)) return 0;

  int nReal = 0;
  bool split = false;
  if (q != 0.0 && (std::fabs(q) >= 1e-5 || p == 0.0 || std::fabs(q / p) >= 1e-12)) {
    const double cub[4] = {1.0, -p, -4.0 * r, 4.0 * p * r - q * q};
    double zr[3][2];
    roCalCubic(cub, zr);
    bool found = false;
    double z = 0.0;
    for (int i = 0; i < 3; ++i) {
      if (zr[i][1] != 0.0) break;
      if (zr[i][0] - p >= 0.0) {
        found = true;
        z = zr[i][0];
        break;
      }
    }
    if (!found) return -2;
    const double m = std::sqrt(z - p);
    if (m != 0.0) {
      split = true;
      const double f1[3] = {1.0, m, z / 2.0 - q / (2.0 * m)};
      const double f2[3] = {1.0, -m, z / 2.0 + q / (2.0 * m)};
      double r1[2][2], r2[2][2];
      const int n1 = roCalQuadratic(f1, r1);
      const int n2 = roCalQuadratic(f2, r2);
      if (n1 <= 0 && n2 > 0) {
        SetRoot(roots[0], r2[0][0], r2[0][1]);
        SetRoot(roots[1], r2[1][0], r2[1][1]);
        SetRoot(roots[2], r1[0][0], r1[0][1]);
        SetRoot(roots[3], r1[1][0], r1[1][1]);
      } else {
        SetRoot(roots[0], r1[0][0], r1[0][1]);
        SetRoot(roots[1], r1[1][0], r1[1][1]);
        SetRoot(roots[2], r2[0][0], r2[0][1]);
        SetRoot(roots[3], r2[1][0], r2[1][1]);
      }
      nReal = (n1 > 0 ? n1 : 0) + (n2 > 0 ? n2 : 0);
    }
  }
  if (!split) {
    const double bq[3] = {1.0, p, r};
    double zr[2][2];
    const int nz = roCalQuadratic(bq, zr);
    if (nz == 2) {
      int k = 0;
      for (int i = 0; i < 2; ++i) {
        if (zr[i][0] >= 0.0) {
          const double w = std::sqrt(zr[i][0]);
          SetRoot(roots[k++], w, 0.0);
          SetRoot(roots[k++], -w, 0.0);
          nReal += 2;
        }
      }
      for (int i = 0; i < 2; ++i) {
        if (zr[i][0] < 0.0) {
          const double w = std::sqrt(-zr[i][0]);
          SetRoot(roots[k++], 0.0, w);
          SetRoot(roots[k++], 0.0, -w);
        }
      }
    } else {
      double w[2];
      roCalComplexSqrt(zr[0][0], zr[0][1], w);
      SetRoot(roots[0], w[0], w[1]);
      SetRoot(roots[1], -w[0], -w[1]);
      roCalComplexSqrt(zr[1][0], zr[1][1], w);
      SetRoot(roots[2], w[0], w[1]);
      SetRoot(roots[3], -w[0], -w[1]);
      nReal = 0;
    }
  }
  const double shift = b / 4.0;
  for (int i = 0; i < 4; ++i) roots[i][0] -= shift;
  return nReal;
}

int roCalCircleTangentPoints(const DPoint* c, double r, const DPoint* p, DPoint* t1, DPoint* t2, short* count) {
  t1->x = t1->y = 0.0;
  t2->x = t2->y = 0.0;
  *count = 0;
  const double dx = p->x - c->x;
  const double dy = p->y - c->y;
  const double d2 = dx * dx + dy * dy;
  if (!(d2 - r * r > 0.0) || !std::isfinite(d2)) return 0;
  const double w = std::sqrt(d2 - r * r);
  const double k = r / d2;
  t1->x = c->x + k * (r * dx + w * dy);
  t1->y = c->y + k * (r * dy - w * dx);
  t2->x = c->x + k * (r * dx - w * dy);
  t2->y = c->y + k * (r * dy + w * dx);
  *count = 2;
  return 0;
}

int roCalCircleCrossPoints(const DPoint* c1, double r1, const DPoint* c2, double r2, DPoint out[2]) {
  const double ux = c2->x - c1->x;
  const double uy = c2->y - c1->y;
  const double d2 = ux * ux + uy * uy;
  if (!(d2 >= 1e-12)) return 0;  // coincident centres (or NaN)
  const double d = std::sqrt(d2);
  const double sum = r1 + r2;
  const double dif = std::fabs(r1 - r2);
  if (d - sum < -1e-6 && d - dif > 1e-6) {
    const double a = (r1 * r1 - r2 * r2 + d2) / (2.0 * d);
    double h2 = r1 * r1 - a * a;
    if (h2 < 0.0) h2 = 0.0;
    const double h = std::sqrt(h2);
    const double bx = c1->x + a * ux / d;
    const double by = c1->y + a * uy / d;
    // (uy, -ux) points to the right of c1 -> c2.
    out[0].x = bx + h * uy / d;
    out[0].y = by - h * ux / d;
    out[1].x = bx - h * uy / d;
    out[1].y = by + h * ux / d;
    return 2;
  }
  if (d - sum > 1e-6) return 0;
  if (d - dif >= -1e-6) {
    if (dif < 1e-12 || sum == 0.0) {
      out[0].x = (c1->x + c2->x) / 2.0;
      out[0].y = (c1->y + c2->y) / 2.0;
    } else if (std::fabs(sum - d) >= 1e-6) {
      const double k = r2 / (r1 - r2);
      out[0].x = c2->x - (c1->x - c2->x) * k;
      out[0].y = c2->y - (c1->y - c2->y) * k;
    } else {
      const double k = r2 / sum;
      out[0].x = c2->x + (c1->x - c2->x) * k;
      out[0].y = c2->y + (c1->y - c2->y) * k;
    }
    return 1;
  }
  return 0;
}

}  // extern "C"
