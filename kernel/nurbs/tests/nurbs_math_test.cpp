// Tests kernel/nurbs/NurbsMath.cpp.
// Curves are checked against an evaluation of their own here: the rational
// sum of Cox-de Boor basis functions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nurbs/NurbsMath.h"

namespace nurbs_math_test {

using nurbsmath::Curve;

// N(i, p) at u by the Cox-de Boor recursion; the last non-empty span is
// closed on the right so that the end of the domain has a value.
double Basis(const std::vector<double>& U, int i, int p, double u, double end) {
  if (p == 0) {
    if (U[i] <= u && u < U[i + 1]) return 1;
    return (u == end && U[i] < U[i + 1] && U[i + 1] == end) ? 1 : 0;
  }
  double a = 0, b = 0;
  if (U[i + p] != U[i]) a = (u - U[i]) / (U[i + p] - U[i]) * Basis(U, i, p - 1, u, end);
  if (U[i + p + 1] != U[i + 1]) b = (U[i + p + 1] - u) / (U[i + p + 1] - U[i + 1]) * Basis(U, i + 1, p - 1, u, end);
  return a + b;
}

DPoint Reference(const std::vector<DPoint>& P, const std::vector<double>& w, const std::vector<double>& U, int p,
                 double u) {
  const double end = U[P.size()];
  double x = 0, y = 0, s = 0;
  for (size_t i = 0; i < P.size(); ++i) {
    const double f = Basis(U, int(i), p, u, end) * w[i];
    x += f * P[i].x;
    y += f * P[i].y;
    s += f;
  }
  return {x / s, y / s};
}

struct CurveCase {
  const char* name;
  int degree;
  std::vector<DPoint> points;
  std::vector<double> weights;
  std::vector<double> knots;  // empty: clamped uniform
};

std::vector<CurveCase> Cases() {
  const double r = std::sqrt(0.5);
  return {
      {"CubicClamped", 3, {{0, 0}, {10, 20}, {25, 25}, {40, 0}, {55, -10}, {70, 15}}, {1, 1, 1, 1, 1, 1}, {}},
      {"QuarterCircle", 2, {{1, 0}, {1, 1}, {0, 1}}, {1, r, 1}, {0, 0, 0, 1, 1, 1}},
      {"RationalNonUniform",
       3,
       {{0, 0}, {5, 12}, {14, 14}, {20, 2}, {31, 8}, {40, -6}, {46, 3}},
       {1, 2, 0.5, 1.5, 1, 3, 1},
       {0, 0, 0, 0, 0.1, 0.15, 0.6, 1, 1, 1, 1}},
      {"QuadraticUnclamped", 2, {{0, 0}, {4, 8}, {10, 9}, {14, 1}, {20, 5}}, {1, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"DoubleInnerKnot", 3, {{0, 0}, {3, 6}, {9, 7}, {12, 0}, {16, -4}, {22, 2}}, {1, 1, 1, 1, 1, 1},
       {0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1}},
  };
}

Curve Make(const CurveCase& c) {
  Curve out;
  EXPECT_TRUE(nurbsmath::MakeCurve(int(c.points.size()), c.points.data(), c.weights.data(), c.degree,
                                   int(c.knots.size()), c.knots.empty() ? nullptr : c.knots.data(), &out));
  return out;
}

double Distance(DPoint a, DPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

class NurbsCurves : public testing::TestWithParam<CurveCase> {};

TEST_P(NurbsCurves, SamplesMatchTheBasisFunctionSum) {
  const CurveCase& k = GetParam();
  const Curve c = Make(k);
  const std::vector<double> U = k.knots.empty() ? nurbsmath::ClampedUniformKnots(int(k.points.size()), k.degree)
                                                : k.knots;
  const int divisions = 40;
  const std::vector<DPoint> s = nurbsmath::Sample(c, divisions);
  ASSERT_EQ(s.size(), size_t(divisions + 1));
  for (int i = 0; i <= divisions; ++i) {
    const double u = c.Start() + (c.End() - c.Start()) * i / divisions;
    const DPoint ref = Reference(k.points, k.weights, U, k.degree, u);
    EXPECT_LT(Distance(s[size_t(i)], ref), 1e-9) << "sample " << i;
  }
  if (std::string(k.name) == "QuarterCircle") {
    for (const DPoint& p : s) EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-12);
  }
}

TEST_P(NurbsCurves, KnotInsertionKeepsTheCurve) {
  const Curve c = Make(GetParam());
  Curve inserted = c;
  const double a = c.Start(), b = c.End();
  // A new knot, the same knot again, an existing knot and the domain's start.
  for (double u : {a + (b - a) * 0.37, a + (b - a) * 0.37, c.knots[size_t(c.degree) + 1], a}) {
    const int before = inserted.Count();
    if (nurbsmath::InsertKnot(inserted, u)) {
      EXPECT_EQ(inserted.Count(), before + 1);
    }
  }
  EXPECT_GT(inserted.Count(), c.Count() + 1);
  for (int i = 0; i <= 200; ++i) {
    const double u = a + (b - a) * i / 200;
    EXPECT_LT(Distance(nurbsmath::Evaluate(inserted, u), nurbsmath::Evaluate(c, u)), 1e-9) << "u " << u;
  }
}

TEST_P(NurbsCurves, BezierPiecesAndRaisedOrderKeepTheCurve) {
  const Curve c = Make(GetParam());
  std::vector<double> breaks;
  const std::vector<nurbsmath::HPoint> pieces = nurbsmath::BezierPieces(c, &breaks);
  ASSERT_GE(breaks.size(), 2u);
  const int p = c.degree;
  ASSERT_EQ(pieces.size(), size_t(p) * (breaks.size() - 1) + 1);
  for (size_t s = 0; s + 1 < breaks.size(); ++s)
    for (double t : {0.0, 0.3, 0.8, 1.0}) {
      // de Casteljau on the piece.
      std::vector<nurbsmath::HPoint> d(pieces.begin() + long(s) * p, pieces.begin() + long(s) * p + p + 1);
      for (int r = 1; r <= p; ++r)
        for (int j = 0; j + r <= p; ++j)
          d[size_t(j)] = {d[j].x + t * (d[j + 1].x - d[j].x), d[j].y + t * (d[j + 1].y - d[j].y),
                          d[j].w + t * (d[j + 1].w - d[j].w)};
      const DPoint got{d[0].x / d[0].w, d[0].y / d[0].w};
      const double u = breaks[s] + t * (breaks[s + 1] - breaks[s]);
      EXPECT_LT(Distance(got, nurbsmath::Evaluate(c, u)), 1e-9);
    }
  Curve raised = c;
  ASSERT_TRUE(nurbsmath::ElevateDegree(raised, p + 2));
  EXPECT_EQ(raised.degree, p + 2);
  for (int i = 0; i <= 100; ++i) {
    const double u = c.Start() + (c.End() - c.Start()) * i / 100;
    EXPECT_LT(Distance(nurbsmath::Evaluate(raised, u), nurbsmath::Evaluate(c, u)), 1e-9);
  }
  EXPECT_FALSE(nurbsmath::ElevateDegree(raised, p));
}

INSTANTIATE_TEST_SUITE_P(Nurbs, NurbsCurves, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<CurveCase>& info) { return std::string(info.param.name); });

TEST(NurbsCurve, DerivativeMatchesDifferences) {
  const Curve c = Make(Cases()[2]);
  for (double u : {0.0, 0.05, 0.4, 0.9, 1.0}) {
    const double h = 1e-6;
    const double lo = std::max(c.Start(), u - h), hi = std::min(c.End(), u + h);
    const DPoint a = nurbsmath::Evaluate(c, lo), b = nurbsmath::Evaluate(c, hi);
    const DPoint d = nurbsmath::Derivative(c, u);
    const DPoint fd{(b.x - a.x) / (hi - lo), (b.y - a.y) / (hi - lo)};
    EXPECT_LT(Distance(d, fd), 1e-3 * std::max(1.0, std::hypot(d.x, d.y))) << "u " << u;
  }
}

TEST(NurbsCurve, BadDataMakesNoCurve) {
  const DPoint pts[4] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
  const double zeroWeight[4] = {1, 0, 1, 1};
  const double falling[8] = {0, 0, 0, 0, 1, 0.5, 1, 1};
  const double empty[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  const DPoint nan[4] = {{0, 0}, {NAN, 1}, {2, 0}, {3, 1}};
  Curve c;
  EXPECT_FALSE(nurbsmath::MakeCurve(1, pts, nullptr, 3, 0, nullptr, &c));
  EXPECT_FALSE(nurbsmath::MakeCurve(4, pts, nullptr, 0, 0, nullptr, &c));
  EXPECT_FALSE(nurbsmath::MakeCurve(4, pts, zeroWeight, 3, 0, nullptr, &c));
  EXPECT_FALSE(nurbsmath::MakeCurve(4, pts, nullptr, 3, 8, falling, &c));
  EXPECT_FALSE(nurbsmath::MakeCurve(4, pts, nullptr, 3, 8, empty, &c));
  EXPECT_FALSE(nurbsmath::MakeCurve(4, nan, nullptr, 3, 0, nullptr, &c));
  // Too few points lower the degree; knots of another count are replaced.
  ASSERT_TRUE(nurbsmath::MakeCurve(3, pts, nullptr, 5, 4, falling, &c));
  EXPECT_EQ(c.degree, 2);
  EXPECT_EQ(c.knots, nurbsmath::ClampedUniformKnots(3, 2));
}

struct PassCase {
  const char* name;
  int degree;
  std::vector<DPoint> points;
  bool start, end;
};

class NurbsInterpolation : public testing::TestWithParam<PassCase> {};

TEST_P(NurbsInterpolation, PassesThroughThePassPoints) {
  const PassCase& k = GetParam();
  const DPoint ts{0, 1}, te{1, -1};
  Curve c;
  ASSERT_TRUE(nurbsmath::Interpolate(int(k.points.size()), k.points.data(), k.degree, k.start ? &ts : nullptr,
                                     k.end ? &te : nullptr, &c));
  const int n = int(k.points.size());
  EXPECT_EQ(c.Count(), n + int(k.start) + int(k.end));
  EXPECT_EQ(c.degree, std::min(k.degree, c.Count() - 1));
  // Chord-length parameters of the pass points.
  std::vector<double> u(size_t(n), 0.0);
  for (int i = 1; i < n; ++i) u[size_t(i)] = u[size_t(i - 1)] + Distance(k.points[size_t(i)], k.points[size_t(i - 1)]);
  for (int i = 0; i < n; ++i) {
    const DPoint at = nurbsmath::Evaluate(c, u[size_t(i)] / u.back());
    EXPECT_LT(Distance(at, k.points[size_t(i)]), 1e-9) << "pass point " << i;
  }
  const auto along = [](DPoint d, DPoint t) {
    return std::fabs(d.x * t.y - d.y * t.x) < 1e-9 * std::hypot(d.x, d.y) && d.x * t.x + d.y * t.y > 0;
  };
  if (k.start) {
    EXPECT_TRUE(along(nurbsmath::Derivative(c, 0), ts));
  }
  if (k.end) {
    EXPECT_TRUE(along(nurbsmath::Derivative(c, 1), te));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Nurbs, NurbsInterpolation,
    testing::Values(PassCase{"Cubic", 3, {{0, 0}, {10, 10}, {20, 5}, {30, 15}, {45, 0}}, false, false},
                    PassCase{"CubicBothTangents", 3, {{0, 0}, {10, 10}, {20, 5}, {30, 15}, {45, 0}}, true, true},
                    PassCase{"CubicStartTangent", 3, {{0, 0}, {10, 10}, {20, 5}, {30, 15}}, true, false},
                    PassCase{"CubicEndTangent", 3, {{0, 0}, {10, 10}, {20, 5}, {30, 15}}, false, true},
                    PassCase{"Quadratic", 2, {{0, 0}, {3, 4}, {9, 4}, {12, 0}, {15, -3}, {20, 1}}, false, false},
                    PassCase{"TwoPointsWithTangents", 3, {{0, 0}, {10, 0}}, true, true},
                    PassCase{"OrderAboveTheCount", 5, {{0, 0}, {5, 5}, {10, 0}}, false, false}),
    [](const testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

TEST(NurbsCurve, CoincidentPassPointsCannotBeInterpolated) {
  const DPoint pts[4] = {{0, 0}, {5, 5}, {5, 5}, {10, 0}};
  Curve c;
  EXPECT_FALSE(nurbsmath::Interpolate(4, pts, 3, nullptr, nullptr, &c));
  EXPECT_FALSE(nurbsmath::Interpolate(1, pts, 3, nullptr, nullptr, &c));
}

}  // namespace nurbs_math_test
