#include "nurbs/NurbsMath.h"

#include <algorithm>
#include <cmath>

namespace nurbsmath {

namespace {

HPoint Mix(const HPoint& a, const HPoint& b, double alpha) {  // (1 - alpha) a + alpha b
  return {a.x + alpha * (b.x - a.x), a.y + alpha * (b.y - a.y), a.w + alpha * (b.w - a.w)};
}

DPoint Project(const HPoint& h) { return {h.x / h.w, h.y / h.w}; }

double Clamp(const Curve& c, double u) { return std::clamp(u, c.Start(), c.End()); }

int Multiplicity(const Curve& c, double u) {
  return static_cast<int>(std::count(c.knots.begin(), c.knots.end(), u));
}

// The non-zero basis functions N[k-p..k] at u in span k.
std::vector<double> BasisFunctions(const std::vector<double>& U, int k, double u, int p) {
  std::vector<double> N(size_t(p) + 1, 0.0), left(size_t(p) + 1), right(size_t(p) + 1);
  N[0] = 1.0;
  for (int j = 1; j <= p; ++j) {
    left[j] = u - U[size_t(k + 1 - j)];
    right[j] = U[size_t(k + j)] - u;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      const double den = right[r + 1] + left[j - r];
      const double t = den != 0 ? N[r] / den : 0.0;
      N[r] = saved + right[r + 1] * t;
      saved = left[j - r] * t;
    }
    N[j] = saved;
  }
  return N;
}

// Solves A x = b for the columns of b in place (partial pivoting); false when singular.
bool Solve(std::vector<std::vector<double>>& A, std::vector<DPoint>& b) {
  const size_t n = A.size();
  for (size_t col = 0; col < n; ++col) {
    size_t pivot = col;
    for (size_t r = col + 1; r < n; ++r)
      if (std::fabs(A[r][col]) > std::fabs(A[pivot][col])) pivot = r;
    if (std::fabs(A[pivot][col]) < 1e-14) return false;
    std::swap(A[pivot], A[col]);
    std::swap(b[pivot], b[col]);
    for (size_t r = col + 1; r < n; ++r) {
      const double f = A[r][col] / A[col][col];
      if (f == 0) continue;
      for (size_t c = col; c < n; ++c) A[r][c] -= f * A[col][c];
      b[r].x -= f * b[col].x;
      b[r].y -= f * b[col].y;
    }
  }
  for (size_t i = n; i-- > 0;) {
    double x = b[i].x, y = b[i].y;
    for (size_t c = i + 1; c < n; ++c) {
      x -= A[i][c] * b[c].x;
      y -= A[i][c] * b[c].y;
    }
    b[i] = {x / A[i][i], y / A[i][i]};
  }
  return true;
}

double Binomial(int n, int k) {
  double r = 1;
  for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}

}  // namespace

std::vector<double> ClampedUniformKnots(int count, int degree) {
  std::vector<double> U(size_t(count + degree + 1), 0.0);
  const int inner = count - degree - 1;
  for (int j = 1; j <= inner; ++j) U[size_t(degree + j)] = double(j) / (inner + 1);
  std::fill(U.begin() + count, U.end(), 1.0);
  return U;
}

bool MakeCurve(int count, const DPoint* points, const double* weights, int degree, int knotCount,
               const double* knots, Curve* out) {
  if (count < 2 || points == nullptr || degree < 1 || out == nullptr) return false;
  const bool given = knots != nullptr && knotCount == count + degree + 1;
  if (!given) degree = std::min(degree, count - 1);
  Curve c;
  c.degree = degree;
  c.control.resize(size_t(count));
  for (int i = 0; i < count; ++i) {
    const double w = weights != nullptr ? weights[i] : 1.0;
    if (!(w > 0) || !std::isfinite(w) || !std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return false;
    c.control[size_t(i)] = {points[i].x * w, points[i].y * w, w};
  }
  if (given) {
    c.knots.assign(knots, knots + knotCount);
    for (int i = 0; i < knotCount; ++i)
      if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1])) return false;
  } else {
    c.knots = ClampedUniformKnots(count, degree);
  }
  if (!(c.Start() < c.End())) return false;
  *out = std::move(c);
  return true;
}

int FindSpan(const Curve& c, double u) {
  const int n = c.Count(), p = c.degree;
  const auto& U = c.knots;
  if (u >= U[size_t(n)]) {
    int k = n - 1;
    while (k > p && !(U[size_t(k)] < U[size_t(k + 1)])) --k;
    return k;
  }
  // The last k with U[k] <= u, within [p, n-1].
  const auto it = std::upper_bound(U.begin() + p, U.begin() + n, u);
  return std::max(p, static_cast<int>(it - U.begin()) - 1);
}

namespace {

HPoint EvaluateH(const Curve& c, double u) {
  const int p = c.degree;
  const int k = FindSpan(c, u);
  std::vector<HPoint> d(c.control.begin() + (k - p), c.control.begin() + (k + 1));
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      const int i = j + k - p;
      const double den = c.knots[size_t(i + p - r + 1)] - c.knots[size_t(i)];
      const double alpha = den != 0 ? (u - c.knots[size_t(i)]) / den : 0.0;
      d[size_t(j)] = Mix(d[size_t(j - 1)], d[size_t(j)], alpha);
    }
  return d[size_t(p)];
}

}  // namespace

DPoint Evaluate(const Curve& c, double u) { return Project(EvaluateH(c, Clamp(c, u))); }

DPoint Derivative(const Curve& c, double u) {
  // C' = (A' - w' C) / w, with the homogeneous derivative from the
  // derivative curve's control points (degree p - 1).
  u = Clamp(c, u);
  const int p = c.degree, n = c.Count();
  const HPoint h = EvaluateH(c, u);
  Curve d;
  d.degree = p - 1;
  for (int i = 0; i + 1 < n; ++i) {
    const double den = c.knots[size_t(i + p + 1)] - c.knots[size_t(i + 1)];
    const double f = den != 0 ? p / den : 0.0;
    const HPoint& a = c.control[size_t(i)];
    const HPoint& b = c.control[size_t(i + 1)];
    d.control.push_back({f * (b.x - a.x), f * (b.y - a.y), f * (b.w - a.w)});
  }
  d.knots.assign(c.knots.begin() + 1, c.knots.end() - 1);
  HPoint dh{0, 0, 0};
  if (p == 1) {
    dh = d.control[size_t(FindSpan(c, u) - p)];
  } else {
    dh = EvaluateH(d, u);
  }
  const DPoint pt = Project(h);
  return {(dh.x - dh.w * pt.x) / h.w, (dh.y - dh.w * pt.y) / h.w};
}

bool InsertKnot(Curve& c, double u) {
  const int p = c.degree, n = c.Count();
  if (u < c.Start() || u > c.End()) return false;
  const int s = Multiplicity(c, u);
  if (s > p) return false;
  // k: the last index with U[k] <= u, so that u < U[k+1] (the end of the
  // domain is followed by its own repeats).
  const int k = static_cast<int>(std::upper_bound(c.knots.begin(), c.knots.end(), u) - c.knots.begin()) - 1;
  if (k < p || k - s > n - 1 || size_t(k + 1) >= c.knots.size()) return false;
  std::vector<HPoint> q(size_t(n) + 1);
  for (int i = 0; i <= k - p; ++i) q[size_t(i)] = c.control[size_t(i)];
  for (int i = k - p + 1; i <= k - s; ++i) {
    const double alpha = (u - c.knots[size_t(i)]) / (c.knots[size_t(i + p)] - c.knots[size_t(i)]);
    q[size_t(i)] = Mix(c.control[size_t(i - 1)], c.control[size_t(i)], alpha);
  }
  for (int i = k - s + 1; i <= n; ++i) q[size_t(i)] = c.control[size_t(i - 1)];
  c.control = std::move(q);
  c.knots.insert(c.knots.begin() + k + 1, u);
  return true;
}

std::vector<HPoint> BezierPieces(const Curve& curve, std::vector<double>* breaks) {
  Curve c = curve;
  const int p = c.degree;
  // Every knot value of the domain, its ends included, to multiplicity p.
  std::vector<double> values(c.knots.begin() + p, c.knots.begin() + c.Count() + 1);
  values.erase(std::unique(values.begin(), values.end()), values.end());
  for (double v : values)
    for (int s = Multiplicity(c, v); s < p; ++s)
      if (!InsertKnot(c, v)) break;
  std::vector<HPoint> out;
  if (breaks) breaks->clear();
  for (int k = p; k < c.Count(); ++k) {
    const double a = c.knots[size_t(k)], b = c.knots[size_t(k + 1)];
    if (!(a < b)) continue;
    for (int i = out.empty() ? k - p : k - p + 1; i <= k; ++i) out.push_back(c.control[size_t(i)]);
    if (breaks) {
      if (breaks->empty()) breaks->push_back(a);
      breaks->push_back(b);
    }
  }
  return out;
}

std::vector<HPoint> ElevateBezier(const HPoint* piece, int p, int t) {
  std::vector<HPoint> q(size_t(p + t) + 1, HPoint{0, 0, 0});
  for (int i = 0; i <= p + t; ++i) {
    const double den = Binomial(p + t, i);
    for (int j = std::max(0, i - t); j <= std::min(p, i); ++j) {
      const double f = Binomial(p, j) * Binomial(t, i - j) / den;
      q[size_t(i)].x += f * piece[j].x;
      q[size_t(i)].y += f * piece[j].y;
      q[size_t(i)].w += f * piece[j].w;
    }
  }
  return q;
}

bool ElevateDegree(Curve& c, int degree) {
  const int p = c.degree, t = degree - p;
  if (t < 0) return false;
  if (t == 0) return true;
  std::vector<double> breaks;
  const std::vector<HPoint> pieces = BezierPieces(c, &breaks);
  if (breaks.size() < 2) return false;
  const size_t count = breaks.size() - 1;
  Curve e;
  e.degree = degree;
  e.knots.assign(size_t(degree) + 1, breaks[0]);
  for (size_t s = 0; s < count; ++s) {
    const std::vector<HPoint> q = ElevateBezier(&pieces[s * size_t(p)], p, t);
    e.control.insert(e.control.end(), q.begin() + (s == 0 ? 0 : 1), q.end());
    e.knots.insert(e.knots.end(), size_t(s + 1 == count ? degree + 1 : degree), breaks[s + 1]);
  }
  c = std::move(e);
  return true;
}

std::vector<DPoint> Sample(const Curve& c, int divisions) {
  divisions = std::max(divisions, 1);
  std::vector<DPoint> out(size_t(divisions) + 1);
  const double a = c.Start(), b = c.End();
  for (int i = 0; i <= divisions; ++i)
    out[size_t(i)] = Evaluate(c, i == divisions ? b : a + (b - a) * i / divisions);
  return out;
}

bool Interpolate(int count, const DPoint* points, int degree, const DPoint* startTangent,
                 const DPoint* endTangent, Curve* out) {
  if (count < 2 || points == nullptr || degree < 1 || out == nullptr) return false;
  auto given = [](const DPoint* t) { return t != nullptr && std::hypot(t->x, t->y) > 0; };
  bool hasStart = given(startTangent), hasEnd = given(endTangent);
  // Chord-length parameters.
  std::vector<double> ub(size_t(count), 0.0);
  double total = 0;
  for (int i = 1; i < count; ++i) {
    const double d = std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    if (!(d > 0) || !std::isfinite(d)) return false;
    total += d;
    ub[size_t(i)] = total;
  }
  for (double& v : ub) v /= total;
  ub.back() = 1.0;
  if (std::min(degree, count - 1 + int(hasStart) + int(hasEnd)) < 2) hasStart = hasEnd = false;
  const int extra = int(hasStart) + int(hasEnd);
  const int m = count + extra;
  const int p = std::min(degree, m - 1);
  // Inner knots by averaging the parameters.
  std::vector<double> U(size_t(p) + 1, 0.0);
  const int inner = m - p - 1;
  const int window = extra == 1 ? p + 1 : p;
  const int first = extra == 0 ? 1 : 0;
  for (int j = 0; j < inner; ++j) {
    double s = 0;
    for (int i = j + first; i < j + first + window; ++i) s += ub[size_t(i)];
    U.push_back(s / window);
  }
  U.insert(U.end(), size_t(p) + 1, 1.0);
  Curve c;
  c.degree = p;
  c.knots = U;
  c.control.assign(size_t(m), HPoint{0, 0, 1});
  std::vector<std::vector<double>> A;
  std::vector<DPoint> b;
  auto addPoint = [&](int k) {
    std::vector<double> row(size_t(m), 0.0);
    const int span = FindSpan(c, ub[size_t(k)]);
    const std::vector<double> N = BasisFunctions(U, span, ub[size_t(k)], p);
    for (int j = 0; j <= p; ++j) row[size_t(span - p + j)] = N[size_t(j)];
    A.push_back(std::move(row));
    b.push_back(points[k]);
  };
  auto addTangent = [&](const DPoint* t, bool atStart) {
    const double len = std::hypot(t->x, t->y);
    std::vector<double> row(size_t(m), 0.0);
    const double f = atStart ? p / U[size_t(p) + 1] : p / (1.0 - U[size_t(m) - 1]);
    row[size_t(atStart ? 0 : m - 2)] = -f;
    row[size_t(atStart ? 1 : m - 1)] = f;
    A.push_back(std::move(row));
    b.push_back({t->x / len * total, t->y / len * total});
  };
  addPoint(0);
  if (hasStart) addTangent(startTangent, true);
  for (int k = 1; k + 1 < count; ++k) addPoint(k);
  if (hasEnd) addTangent(endTangent, false);
  addPoint(count - 1);
  if (!Solve(A, b)) return false;
  for (int i = 0; i < m; ++i) c.control[size_t(i)] = {b[size_t(i)].x, b[size_t(i)].y, 1.0};
  *out = std::move(c);
  return true;
}

}  // namespace nurbsmath
