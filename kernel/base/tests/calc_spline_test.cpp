// Tests kernel/base/roCalSpline.cpp.
// Cubic splines from control points or points to pass through, as Bezier chains.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/roCalSpline.h"

namespace calc_spline_test {

DPoint Bez(const DPoint* p, double t) {
  const double s = 1 - t;
  return DPoint{s * s * s * p[0].x + 3 * s * s * t * p[1].x + 3 * s * t * t * p[2].x + t * t * t * p[3].x,
                s * s * s * p[0].y + 3 * s * s * t * p[1].y + 3 * s * t * t * p[2].y + t * t * t * p[3].y};
}

// Rational B-spline by de Boor's algorithm in homogeneous coordinates.
DPoint DeBoor(const std::vector<DPoint>& P, const std::vector<double>& w, const std::vector<double>& U, double u) {
  const int p = 3;
  const int n = static_cast<int>(P.size());
  int k = p;
  while (k < n - 1 && u >= U[k + 1]) ++k;
  double dx[4], dy[4], dw[4];
  for (int j = 0; j <= p; ++j) {
    const int i = k - p + j;
    dx[j] = P[i].x * w[i];
    dy[j] = P[i].y * w[i];
    dw[j] = w[i];
  }
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      const int i = k - p + j;
      const double den = U[i + p - r + 1] - U[i];
      const double a = den == 0 ? 0 : (u - U[i]) / den;
      dx[j] = (1 - a) * dx[j - 1] + a * dx[j];
      dy[j] = (1 - a) * dy[j - 1] + a * dy[j];
      dw[j] = (1 - a) * dw[j - 1] + a * dw[j];
    }
  return DPoint{dx[p] / dw[p], dy[p] / dw[p]};
}

TEST(CalcSpline, TooFewControlPoints) {
  const DPoint three[3] = {{0, 0}, {1, 1}, {2, 0}};
  CCalcSpline a;
  a.SetControlPoints(3, three);
  EXPECT_EQ(a.CalcBezier(), -1);
  CCalcSpline b;
  b.SetControlPoints(3, three);
  const double knots[7] = {0, 0, 0, 0, 1, 1, 1};
  b.SetKnotVectors(7, knots);
  EXPECT_EQ(b.CalcBezier(), -4);
  CCalcSpline empty;
  EXPECT_EQ(empty.CalcBezier(), -1);
}

TEST(CalcSpline, Setters) {
  CCalcSpline s;
  const DPoint pts[4] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}};
  EXPECT_EQ(s.SetControlPoints(4, pts), 0);
  const double w3[3] = {1, 2, 1};
  EXPECT_EQ(s.SetWeight(3, w3), -1);
  EXPECT_EQ(s.m_pWeight, nullptr);
  const double w4[4] = {1, 2, 2, 1};
  EXPECT_EQ(s.SetWeight(4, w4), 0);
  EXPECT_EQ(s.SetControlPoints(0, pts), 0);
  EXPECT_EQ(s.m_nCtrl, 0);
  EXPECT_EQ(s.m_pCtrl, nullptr);
  const DPoint t{1, 0};
  EXPECT_EQ(s.SetTangentVector(&t, nullptr), 0);
  EXPECT_EQ(s.m_ptStartTangent.x, 1.0);
  EXPECT_EQ(s.m_ptEndTangent.x, 0.0);
  s.Clear();
  EXPECT_EQ(s.m_nDegree, 3);
  EXPECT_EQ(s.m_dWeight, 1.0);
  EXPECT_EQ(s.m_ptStartTangent.x, 0.0);
}

TEST(CalcSpline, TwoFitPointsGiveOneStraightPiece) {
  CCalcSpline s;
  const DPoint f[2] = {{1, 1}, {4, 5}};
  s.SetFitPoints(2, f);
  ASSERT_EQ(s.CalcBezier(), 0);
  ASSERT_EQ(s.m_nKnot, 8);
  const double expect[8] = {0, 0, 0, 0, 5, 5, 5, 5};
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(s.m_pKnot[i], expect[i]);
  EXPECT_EQ(s.m_nCtrl, 4);
  ASSERT_EQ(s.m_nBezier, 4);
  for (int i = 0; i < 4; ++i) {
    // On the line through both points.
    const DPoint p = s.m_pBezier[i];
    EXPECT_NEAR((p.x - 1) * 4 - (p.y - 1) * 3, 0.0, 1e-9);
  }
  EXPECT_NEAR(s.m_pBezier[0].x, 1, 1e-12);
  EXPECT_NEAR(s.m_pBezier[3].y, 5, 1e-12);
}

struct CtrlCase {
  const char* name;
  std::vector<DPoint> ctrl;
  std::vector<double> knots;  // empty: built by the conversion
};

class SplineFromControl : public ::testing::TestWithParam<CtrlCase> {};

// A non-rational spline is reproduced exactly, one Bezier piece per knot span.
TEST_P(SplineFromControl, ReproducesEverySpan) {
  const CtrlCase& c = GetParam();
  CCalcSpline s;
  s.SetControlPoints(static_cast<int>(c.ctrl.size()), c.ctrl.data());
  if (!c.knots.empty()) s.SetKnotVectors(static_cast<int>(c.knots.size()), c.knots.data());
  ASSERT_EQ(s.CalcBezier(), 0);
  const int n = static_cast<int>(c.ctrl.size());
  ASSERT_EQ(s.m_nBezier, (n - 3) * 3 + 1);
  const std::vector<double> U(s.m_pKnot, s.m_pKnot + s.m_nKnot);
  ASSERT_EQ(static_cast<int>(U.size()), n + 4);
  for (int i = 4; i < static_cast<int>(U.size()); ++i) EXPECT_GE(U[i], U[i - 1]) << "knots decrease at " << i;
  const std::vector<double> w(n, 1.0);
  for (int piece = 0; piece < n - 3; ++piece) {
    const double u0 = U[3 + piece], u1 = U[4 + piece];
    if (u1 <= u0) continue;
    for (double t : {0.0, 0.1, 0.37, 0.5, 0.81, 1.0}) {
      const DPoint a = Bez(s.m_pBezier + 3 * piece, t);
      const DPoint b = DeBoor(c.ctrl, w, U, t < 1.0 ? u0 + (u1 - u0) * t : u1 - 1e-12 * (u1 - u0));
      EXPECT_NEAR(a.x, b.x, 1e-7) << c.name << " piece " << piece << " t " << t;
      EXPECT_NEAR(a.y, b.y, 1e-7) << c.name << " piece " << piece << " t " << t;
    }
  }
  EXPECT_DOUBLE_EQ(s.m_pBezier[s.m_nBezier - 1].x, c.ctrl.back().x);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplineFromControl,
    ::testing::Values(CtrlCase{"four_points", {{0, 0}, {1, 3}, {4, 3}, {5, 0}}, {}},
                      CtrlCase{"seven_points", {{0, 0}, {1, 3}, {4, 3}, {5, 0}, {7, -2}, {9, 1}, {12, 0}}, {}},
                      CtrlCase{"given_knots",
                               {{0, 0}, {1, 3}, {4, 3}, {5, 0}, {7, -2}, {9, 1}},
                               {0, 0, 0, 0, 1, 3, 4, 4, 4, 4}}),
    [](const ::testing::TestParamInfo<CtrlCase>& i) { return std::string(i.param.name); });

TEST(CalcSpline, ControlPointsWinOverFitPoints) {
  const DPoint ctrl[4] = {{0, 0}, {1, 3}, {4, 3}, {5, 0}};
  const DPoint fit[4] = {{10, 10}, {11, 12}, {13, 11}, {15, 10}};
  CCalcSpline s;
  s.SetControlPoints(4, ctrl);
  s.SetFitPoints(4, fit);
  ASSERT_EQ(s.CalcBezier(), 0);
  ASSERT_EQ(s.m_nBezier, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(s.m_pBezier[i].x, ctrl[i].x, 1e-9);
    EXPECT_NEAR(s.m_pBezier[i].y, ctrl[i].y, 1e-9);
  }
  EXPECT_EQ(s.m_nKnot, 8);
}

TEST(CalcSpline, PassesThroughFitPointsWithTangents) {
  const std::vector<DPoint> fit = {{0, 0}, {3, 4}, {7, 5}, {10, 2}, {14, 3}};
  for (int given = 0; given < 2; ++given) {
    CCalcSpline s;
    s.SetFitPoints(static_cast<int>(fit.size()), fit.data());
    const DPoint t0{0, 2}, t1{3, 0};
    if (given) s.SetTangentVector(&t0, &t1);
    ASSERT_EQ(s.CalcBezier(), 0);
    ASSERT_EQ(s.m_nCtrl, 7);
    ASSERT_EQ(s.m_nBezier, (7 - 3) * 3 + 1);
    for (size_t i = 0; i < fit.size(); ++i) {
      EXPECT_NEAR(s.m_pBezier[3 * i].x, fit[i].x, 1e-9) << i;
      EXPECT_NEAR(s.m_pBezier[3 * i].y, fit[i].y, 1e-9) << i;
    }
    if (given) {
      // The first handle leaves along the given start direction, the last arrives along the end one.
      EXPECT_NEAR(s.m_pBezier[1].x, 0.0, 1e-9);
      EXPECT_GT(s.m_pBezier[1].y, 0.0);
      EXPECT_NEAR(s.m_pBezier[s.m_nBezier - 2].y, 3.0, 1e-9);
      EXPECT_LT(s.m_pBezier[s.m_nBezier - 2].x, 14.0);
    }
    // A second conversion reuses the knots and control points built.
    ASSERT_EQ(s.CalcBezier(), 0);
    EXPECT_NEAR(s.m_pBezier[6].x, fit[2].x, 1e-9);
  }
}

TEST(CalcSpline, Weights) {
  const DPoint ctrl[5] = {{0, 0}, {1, 3}, {4, 3}, {5, 0}, {8, 1}};
  CCalcSpline plain;
  plain.SetControlPoints(5, ctrl);
  ASSERT_EQ(plain.CalcBezier(), 0);
  // An entry of 0 falls back to the common weight (1 at the ends).
  CCalcSpline zero;
  zero.SetControlPoints(5, ctrl);
  const double w0[5] = {0, 0, 0, 0, 0};
  ASSERT_EQ(zero.SetWeight(5, w0), 0);
  ASSERT_EQ(zero.CalcBezier(), 0);
  ASSERT_EQ(zero.m_nBezier, plain.m_nBezier);
  for (int i = 0; i < plain.m_nBezier; ++i) EXPECT_DOUBLE_EQ(zero.m_pBezier[i].x, plain.m_pBezier[i].x);

  // A heavier inner point pulls the curve towards it; the ends stay.
  CCalcSpline heavy;
  heavy.SetControlPoints(5, ctrl);
  heavy.SetWeight(4.0);
  ASSERT_EQ(heavy.CalcBezier(), 0);
  std::vector<DPoint> P(ctrl, ctrl + 5);
  std::vector<double> w = {1, 4, 4, 4, 1};
  std::vector<double> U(heavy.m_pKnot, heavy.m_pKnot + heavy.m_nKnot);
  // Piece ends and the samples at 1/3 and 2/3 lie on the rational curve.
  for (int piece = 0; piece < 2; ++piece) {
    const double u0 = U[3 + piece], u1 = U[4 + piece];
    for (double t : {0.0, 1.0 / 3.0, 2.0 / 3.0}) {
      const DPoint a = Bez(heavy.m_pBezier + 3 * piece, t);
      const DPoint b = DeBoor(P, w, U, u0 + (u1 - u0) * t);
      EXPECT_NEAR(a.x, b.x, 1e-9);
      EXPECT_NEAR(a.y, b.y, 1e-9);
    }
  }
  EXPECT_DOUBLE_EQ(heavy.m_pBezier[heavy.m_nBezier - 1].x, 8.0);
}

TEST(CalcSpline, DegenerateInput) {
  // Coincident fit points: no system to solve, a defined failure.
  const DPoint same[4] = {{2, 2}, {2, 2}, {2, 2}, {2, 2}};
  CCalcSpline a;
  a.SetFitPoints(4, same);
  EXPECT_EQ(a.CalcBezier(), -5);
  // A single fit point.
  CCalcSpline one;
  one.SetFitPoints(1, same);
  EXPECT_EQ(one.CalcBezier(), -5);
  // Coincident control points: every point of the result is that point.
  CCalcSpline b;
  b.SetControlPoints(4, same);
  ASSERT_EQ(b.CalcBezier(), 0);
  for (int i = 0; i < b.m_nBezier; ++i) {
    EXPECT_NEAR(b.m_pBezier[i].x, 2.0, 1e-12);
    EXPECT_NEAR(b.m_pBezier[i].y, 2.0, 1e-12);
  }
  // Too few knots for the control points: refused, nothing read past them.
  CCalcSpline c;
  const DPoint ctrl[5] = {{0, 0}, {1, 3}, {4, 3}, {5, 0}, {8, 1}};
  c.SetControlPoints(5, ctrl);
  const double knots[6] = {0, 0, 0, 0, 1, 1};
  c.SetKnotVectors(6, knots);
  EXPECT_EQ(c.CalcBezier(), -12);
  // Points that are not numbers end with a result, not a hang.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const DPoint bad[4] = {{0, 0}, {nan, 1}, {3, 3}, {4, 0}};
  CCalcSpline d;
  d.SetFitPoints(4, bad);
  d.CalcBezier();
  CCalcSpline e;
  e.SetControlPoints(4, bad);
  EXPECT_EQ(e.CalcBezier(), 0);
}

}  // namespace calc_spline_test
