#include "base/roCalSpline.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/roCalLine.h"

namespace rocalspline_detail {

// Copies n items into a new calloc block; null for n below 1 or no memory.
template <typename T>
T* CopyBlock(int n, const T* src, bool* failed) {
  *failed = false;
  if (n < 1 || src == nullptr) return nullptr;
  T* p = static_cast<T*>(std::calloc(static_cast<size_t>(n), sizeof(T)));
  if (p == nullptr) {
    *failed = true;
    return nullptr;
  }
  std::memcpy(p, src, sizeof(T) * static_cast<size_t>(n));
  return p;
}

double Len(double x, double y) { return std::hypot(x, y); }

// The p + 1 non-zero basis functions of degree p at u in span k (Cox-de Boor,
// a term over a zero knot difference counting as 0).
void BasisFuns(int k, double u, int p, const double* U, double* N) {
  double left[8] = {0};
  double right[8] = {0};
  N[0] = 1.0;
  for (int j = 1; j <= p; ++j) {
    left[j] = u - U[k + 1 - j];
    right[j] = U[k + j] - u;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      const double denom = right[r + 1] + left[j - r];
      const double temp = (denom == 0.0) ? 0.0 : N[r] / denom;
      N[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    N[j] = saved;
  }
}

// Direction at f0 estimated from the next two points; (0, 0) when undefined.
DPoint EstimateTangent(const DPoint& f0, const DPoint& f1, const DPoint& f2) {
  const double dx = f2.x - f0.x, dy = f2.y - f0.y;
  const double L = Len(dx, dy);
  if (!(L > 0.0)) return DPoint{0.0, 0.0};
  DPoint foot{0.0, 0.0};
  double dist = 0.0;
  roCalPerlnCore(&f0, &f2, &f1, &foot, &dist);
  const double s = Len(foot.x - f0.x, foot.y - f0.y);
  const double vx = f1.x - f0.x - (s / 2.0) * dx / L;
  const double vy = f1.y - f0.y - (s / 2.0) * dy / L;
  const double vl = Len(vx, vy);
  if (vl > 1e-6) return DPoint{vx / vl, vy / vl};
  return DPoint{0.0, 0.0};
}

DPoint Unit(const DPoint& v) {
  const double l = Len(v.x, v.y);
  if (!(l > 0.0) || !std::isfinite(l)) return DPoint{0.0, 0.0};
  return DPoint{v.x / l, v.y / l};
}

}  // namespace rocalspline_detail

CCalcSpline::CCalcSpline()
    : m_nKnot(0),
      m_nCtrl(0),
      m_nFit(0),
      m_pKnot(nullptr),
      m_pCtrl(nullptr),
      m_pWeight(nullptr),
      m_pFit(nullptr),
      m_nDegree(3),
      m_dWeight(1.0),
      m_ptStartTangent{0.0, 0.0},
      m_ptEndTangent{0.0, 0.0},
      m_nBezier(0),
      m_pBezier(nullptr),
      m_nWeightCount(0) {}

CCalcSpline::~CCalcSpline() { Clear(); }

void CCalcSpline::Clear() {
  std::free(m_pKnot);
  std::free(m_pCtrl);
  std::free(m_pWeight);
  std::free(m_pFit);
  std::free(m_pBezier);
  m_pKnot = nullptr;
  m_pCtrl = nullptr;
  m_pWeight = nullptr;
  m_pFit = nullptr;
  m_pBezier = nullptr;
  m_nKnot = m_nCtrl = m_nFit = m_nBezier = m_nWeightCount = 0;
  m_nDegree = 3;
  m_dWeight = 1.0;
  m_ptStartTangent = DPoint{0.0, 0.0};
  m_ptEndTangent = DPoint{0.0, 0.0};
}

int CCalcSpline::SetControlPoints(int n, const DPoint* points) {
  bool failed = false;
  std::free(m_pCtrl);
  m_pCtrl = rocalspline_detail::CopyBlock(n, points, &failed);
  m_nCtrl = m_pCtrl ? n : 0;
  return failed ? -9 : 0;
}

int CCalcSpline::SetFitPoints(int n, const DPoint* points) {
  bool failed = false;
  std::free(m_pFit);
  m_pFit = rocalspline_detail::CopyBlock(n, points, &failed);
  m_nFit = m_pFit ? n : 0;
  return failed ? -9 : 0;
}

int CCalcSpline::SetWeight(int n, const double* weights) {
  std::free(m_pWeight);
  m_pWeight = nullptr;
  m_nWeightCount = 0;
  if (n != m_nCtrl) return -1;
  bool failed = false;
  m_pWeight = rocalspline_detail::CopyBlock(n, weights, &failed);
  m_nWeightCount = m_pWeight ? n : 0;
  return failed ? -9 : 0;
}

int CCalcSpline::SetWeight(double w) {
  m_dWeight = w;
  return 0;
}

int CCalcSpline::SetKnotVectors(int n, const double* knots) {
  bool failed = false;
  std::free(m_pKnot);
  m_pKnot = rocalspline_detail::CopyBlock(n, knots, &failed);
  m_nKnot = m_pKnot ? n : 0;
  return failed ? -9 : 0;
}

int CCalcSpline::SetTangentVector(const DPoint* start, const DPoint* end) {
  if (start) m_ptStartTangent = *start;
  if (end) m_ptEndTangent = *end;
  return 0;
}

double CCalcSpline::WeightAt(int i) const {
  // A weight array kept for another control count is not read.
  if (m_pWeight && m_nWeightCount == m_nCtrl && i < m_nWeightCount && m_pWeight[i] != 0.0) return m_pWeight[i];
  if (i == 0 || i == m_nCtrl - 1) return 1.0;
  return m_dWeight;
}

void CCalcSpline::GetBezierCtrlB(double t, double* b0, double* b1, double* b2, double* b3) {
  const double s = 1.0 - t;
  *b0 = s * s * s;
  *b1 = 3.0 * t * s * s;
  *b2 = 3.0 * t * t * s;
  *b3 = t * t * t;
}

int CCalcSpline::GetNurbsFitPoint(int count, double* xs, double* ys, int perSpan) {
  const int p = m_nDegree;
  const int n = m_nCtrl;
  if (n < p + 1 || perSpan < 1 || p > 6) return -1;
  // The knots must cover every control point's span.
  if (m_pKnot == nullptr || m_nKnot < n + p + 1) return -1;
  const int samples = (n - p) * perSpan + 1;
  if (count < samples) return -1;
  const double* U = m_pKnot;

  double* wx = static_cast<double*>(std::calloc(static_cast<size_t>(n), sizeof(double)));
  double* wy = static_cast<double*>(std::calloc(static_cast<size_t>(n), sizeof(double)));
  double* w = static_cast<double*>(std::calloc(static_cast<size_t>(n), sizeof(double)));
  if (!wx || !wy || !w) {
    std::free(wx);
    std::free(wy);
    std::free(w);
    return -1;
  }
  for (int i = 0; i < n; ++i) {
    w[i] = WeightAt(i);
    wx[i] = m_pCtrl[i].x * w[i];
    wy[i] = m_pCtrl[i].y * w[i];
  }

  int k = p;
  double N[8];
  for (int j = 0; j < samples; ++j) {
    const int s = p + j / perSpan;
    const double u = U[s] + (U[s + 1] - U[s]) * (j % perSpan) / perSpan;
    while (k < n - 1 && u >= U[k + 1]) ++k;
    rocalspline_detail::BasisFuns(k, u, p, U, N);
    double nx = 0.0, ny = 0.0, d = 0.0;
    for (int r = 0; r <= p; ++r) {
      const int i = k - p + r;
      nx += N[r] * wx[i];
      ny += N[r] * wy[i];
      d += N[r] * w[i];
    }
    if (d > 0.0) {
      xs[j] = nx / d;
      ys[j] = ny / d;
    } else {
      xs[j] = nx;
      ys[j] = ny;
    }
  }
  xs[samples - 1] = m_pCtrl[n - 1].x;
  ys[samples - 1] = m_pCtrl[n - 1].y;
  std::free(wx);
  std::free(wy);
  std::free(w);
  return 0;
}

int CCalcSpline::MakeKnotVector(int from) {
  const int p = m_nDegree;
  if (from == 0) {
    const int n = m_nFit;
    if (n < 1 || m_pFit == nullptr) return -1;
    const int total = n + 2 * p;
    double* U = static_cast<double*>(std::calloc(static_cast<size_t>(total), sizeof(double)));
    if (!U) return -1;
    double sum = 0.0;
    for (int i = 1; i < n; ++i) {
      sum += rocalspline_detail::Len(m_pFit[i].x - m_pFit[i - 1].x, m_pFit[i].y - m_pFit[i - 1].y);
      U[p + i] = sum;
    }
    for (int i = n + p; i < total; ++i) U[i] = sum;
    std::free(m_pKnot);
    m_pKnot = U;
    m_nKnot = total;
    return 0;
  }
  const int n = m_nCtrl;
  if (n < p + 1 || m_pCtrl == nullptr) return -1;
  const int total = n + p + 1;
  double* U = static_cast<double*>(std::calloc(static_cast<size_t>(total), sizeof(double)));
  double* cum = static_cast<double*>(std::calloc(static_cast<size_t>(n), sizeof(double)));
  if (!U || !cum) {
    std::free(U);
    std::free(cum);
    return -1;
  }
  for (int i = 1; i < n; ++i)
    cum[i] = cum[i - 1] + rocalspline_detail::Len(m_pCtrl[i].x - m_pCtrl[i - 1].x, m_pCtrl[i].y - m_pCtrl[i - 1].y);
  const double length = cum[n - 1];
  // Clamped: p + 1 zeros, p + 1 times the polygon length, inner knots the
  // averages of p consecutive running lengths (uniform over 1 when the
  // polygon has no length).
  for (int j = 1; j <= n - p - 1; ++j) {
    double a = 0.0;
    if (length > 0.0) {
      for (int i = j; i < j + p; ++i) a += cum[i];
      a /= p;
    } else {
      a = static_cast<double>(j) / (n - p);
    }
    U[p + j] = a;
  }
  const double end = (length > 0.0) ? length : 1.0;
  for (int i = n; i < total; ++i) U[i] = end;
  std::free(cum);
  std::free(m_pKnot);
  m_pKnot = U;
  m_nKnot = total;
  return 0;
}

int CCalcSpline::MakeCtrlPoint() {
  using rocalspline_detail::Unit;
  const int n = m_nFit;
  const int p = 3;
  if (n < 2 || m_pFit == nullptr || m_pKnot == nullptr || m_nKnot < n + 2 * p) return -1;
  const DPoint* F = m_pFit;
  const double* U = m_pKnot;

  double* a = static_cast<double*>(std::calloc(static_cast<size_t>(n + 1), sizeof(double)));
  double* b = static_cast<double*>(std::calloc(static_cast<size_t>(n + 1), sizeof(double)));
  double* c = static_cast<double*>(std::calloc(static_cast<size_t>(n + 1), sizeof(double)));
  if (!a || !b || !c) {
    std::free(a);
    std::free(b);
    std::free(c);
    return -1;
  }
  DPoint* D = static_cast<DPoint*>(std::calloc(static_cast<size_t>(n + 2), sizeof(DPoint)));
  if (!D) {
    std::free(a);
    std::free(b);
    std::free(c);
    return -2;
  }

  DPoint t0 = m_ptStartTangent, t1 = m_ptEndTangent;
  if (t0.x == 0.0 && t0.y == 0.0 && n >= 3) t0 = rocalspline_detail::EstimateTangent(F[0], F[1], F[2]);
  if (t1.x == 0.0 && t1.y == 0.0 && n >= 3) {
    const DPoint e = rocalspline_detail::EstimateTangent(F[n - 1], F[n - 2], F[n - 3]);
    t1 = DPoint{-e.x, -e.y};
  }
  if (t0.x == 0.0 && t0.y == 0.0) t0 = DPoint{F[1].x - F[0].x, F[1].y - F[0].y};
  if (t1.x == 0.0 && t1.y == 0.0) t1 = DPoint{F[n - 1].x - F[n - 2].x, F[n - 1].y - F[n - 2].y};
  // Coincident end points leave no direction: the handle then sits on the end point.
  t0 = Unit(t0);
  t1 = Unit(t1);

  D[0] = F[0];
  D[n + 1] = F[n - 1];
  const double h0 = (U[4] - U[0]) / 3.0;
  const double h1 = (U[n + 5] - U[n + 1]) / 3.0;
  D[1] = DPoint{F[0].x + t0.x * h0, F[0].y + t0.y * h0};
  D[n] = DPoint{F[n - 1].x - t1.x * h1, F[n - 1].y - t1.y * h1};

  // Inner fit point i lies at knot U[i + 3]: N_i D_i + N_(i+1) D_(i+1) + N_(i+2) D_(i+2) = F_i.
  // Unknowns D_2 .. D_(n-1); forward elimination, then back substitution.
  int rc = 0;
  const int m = n - 2;
  if (m > 0) {
    DPoint* r = static_cast<DPoint*>(std::calloc(static_cast<size_t>(m), sizeof(DPoint)));
    if (!r) {
      rc = -1;
    } else {
      double N[8];
      for (int row = 0; row < m; ++row) {
        const int i = row + 1;
        rocalspline_detail::BasisFuns(i + 3, U[i + 3], p, U, N);
        a[row] = N[0];
        b[row] = N[1];
        c[row] = N[2];
        r[row] = F[i];
      }
      r[0].x -= a[0] * D[1].x;
      r[0].y -= a[0] * D[1].y;
      r[m - 1].x -= c[m - 1] * D[n].x;
      r[m - 1].y -= c[m - 1] * D[n].y;
      for (int row = 1; row < m && rc == 0; ++row) {
        if (b[row - 1] == 0.0 || !std::isfinite(b[row - 1])) {
          rc = -1;
          break;
        }
        const double f = a[row] / b[row - 1];
        b[row] -= f * c[row - 1];
        r[row].x -= f * r[row - 1].x;
        r[row].y -= f * r[row - 1].y;
      }
      if (rc == 0 && (b[m - 1] == 0.0 || !std::isfinite(b[m - 1]))) rc = -1;
      if (rc == 0) {
        D[m + 1] = DPoint{r[m - 1].x / b[m - 1], r[m - 1].y / b[m - 1]};
        for (int row = m - 2; row >= 0; --row) {
          D[row + 2] = DPoint{(r[row].x - c[row] * D[row + 3].x) / b[row],
                              (r[row].y - c[row] * D[row + 3].y) / b[row]};
        }
      }
      std::free(r);
    }
  }
  std::free(a);
  std::free(b);
  std::free(c);
  if (rc != 0) {
    std::free(D);
    return rc;
  }
  std::free(m_pCtrl);
  m_pCtrl = D;
  m_nCtrl = n + 2;
  return 0;
}

void CCalcSpline::Dump() {}

int CCalcSpline::CalcBezier() {
  if (m_nCtrl >= 1 && m_nCtrl <= 3) {
    std::free(m_pCtrl);
    m_pCtrl = nullptr;
    m_nCtrl = 0;
  }
  if (m_nKnot == 0) {
    if (m_nCtrl == 0) {
      if (m_nFit == 0) return -1;
      m_nDegree = 3;
      if (MakeKnotVector(0) != 0) return -2;
    } else if (MakeKnotVector(1) != 0) {
      return -3;
    }
  }
  m_nDegree = 3;
  if (m_nCtrl == 0) {
    if (m_nFit == 0) return -4;
    if (MakeCtrlPoint() != 0) return -5;
  }

  const int p = 3;
  const int perSpan = 3;
  const int count = (m_nCtrl - p) * perSpan + 1;
  if (count < 3) return -10;

  double* xs = static_cast<double*>(std::calloc(static_cast<size_t>(count), sizeof(double)));
  double* ys = static_cast<double*>(std::calloc(static_cast<size_t>(count), sizeof(double)));
  if (!xs || !ys) {
    std::free(xs);
    std::free(ys);
    return -11;
  }
  if (GetNurbsFitPoint(count, xs, ys, perSpan) != 0) {
    std::free(xs);
    std::free(ys);
    return -12;
  }
  std::free(m_pBezier);
  m_nBezier = 0;
  m_pBezier = static_cast<DPoint*>(std::calloc(static_cast<size_t>(count), sizeof(DPoint)));
  if (!m_pBezier) {
    std::free(xs);
    std::free(ys);
    return -13;
  }

  double a0, a1, a2, a3, b0, b1, b2, b3;
  GetBezierCtrlB(1.0 / 3.0, &a0, &a1, &a2, &a3);
  GetBezierCtrlB(2.0 / 3.0, &b0, &b1, &b2, &b3);
  const double det = a1 * b2 - a2 * b1;
  for (int i = 0; 3 * i + 3 < count; ++i) {
    const int j = 3 * i;
    const double r1x = xs[j + 1] - a0 * xs[j] - a3 * xs[j + 3];
    const double r1y = ys[j + 1] - a0 * ys[j] - a3 * ys[j + 3];
    const double r2x = xs[j + 2] - b0 * xs[j] - b3 * xs[j + 3];
    const double r2y = ys[j + 2] - b0 * ys[j] - b3 * ys[j + 3];
    m_pBezier[j] = DPoint{xs[j], ys[j]};
    m_pBezier[j + 1] = DPoint{(r1x * b2 - a2 * r2x) / det, (r1y * b2 - a2 * r2y) / det};
    m_pBezier[j + 2] = DPoint{(a1 * r2x - b1 * r1x) / det, (a1 * r2y - b1 * r1y) / det};
  }
  m_pBezier[count - 1] = DPoint{xs[count - 1], ys[count - 1]};
  m_nBezier = count;
  std::free(xs);
  std::free(ys);
  return 0;
}
