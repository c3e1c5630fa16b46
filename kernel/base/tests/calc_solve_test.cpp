// Tests kernel/base/roCalSolve.cpp.
// Polynomial solvers and circle constructions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/roCalSolve.h"

namespace calc_solve_test {

struct Root {
  double re, im;
};

struct PolyCase {
  const char* name;
  std::vector<double> coef;  // highest power first
  int result;
  std::vector<Root> roots;  // expected, in order (empty: not checked)
};

int Solve(const std::vector<double>& c, double roots[][2]) {
  switch (c.size()) {
    case 3: return roCalQuadratic(c.data(), roots);
    case 4: return roCalCubic(c.data(), roots);
    default: return roCalQuartic(c.data(), roots);
  }
}

// Evaluates the polynomial at a complex point; |p(z)| relative to the coefficients.
double Residual(const std::vector<double>& c, double re, double im) {
  double pr = 0.0, pi = 0.0, scale = 0.0;
  for (double k : c) {
    const double nr = pr * re - pi * im + k;
    const double ni = pr * im + pi * re;
    pr = nr;
    pi = ni;
    scale += std::fabs(k);
  }
  return std::hypot(pr, pi) / scale;
}

class PolySolve : public ::testing::TestWithParam<PolyCase> {};

TEST_P(PolySolve, RootsInFixedOrder) {
  const PolyCase& pc = GetParam();
  double roots[4][2];
  const int n = Solve(pc.coef, roots);
  EXPECT_EQ(n, pc.result);
  if (n < 0) return;
  const size_t degree = pc.coef.size() - 1;
  for (size_t i = 0; i < pc.roots.size(); ++i) {
    EXPECT_NEAR(roots[i][0], pc.roots[i].re, 1e-9) << "root " << i;
    EXPECT_NEAR(roots[i][1], pc.roots[i].im, 1e-9) << "root " << i;
  }
  // Every delivered root satisfies the equation.
  for (size_t i = 0; i < degree; ++i) EXPECT_LT(Residual(pc.coef, roots[i][0], roots[i][1]), 1e-9) << "root " << i;
}

const double s3 = std::sqrt(3.0) / 2.0;

INSTANTIATE_TEST_SUITE_P(
    Solvers, PolySolve,
    ::testing::Values(PolyCase{"QuadTwoReal", {1, -3, 2}, 2, {{2, 0}, {1, 0}}},
                      PolyCase{"QuadDouble", {1, -2, 1}, 2, {{1, 0}, {1, 0}}},
                      PolyCase{"QuadComplex", {1, 0, 4}, 0, {{0, 2}, {0, -2}}},
                      PolyCase{"QuadZeroLead", {0, 1, 1}, -1, {}},
                      PolyCase{"CubicThreeReal", {1, -6, 11, -6}, 3, {{3, 0}, {1, 0}, {2, 0}}},
                      PolyCase{"CubicOneReal", {1, 0, 0, -1}, 1, {{1, 0}, {-0.5, s3}, {-0.5, -s3}}},
                      // (x - 1)²(x + 2): the single root first, then the double root twice.
                      PolyCase{"CubicDoubleRoot", {1, 0, -3, 2}, 3, {{-2, 0}, {1, 0}, {1, 0}}},
                      PolyCase{"CubicZeroLead", {0, 1, 1, 1}, -1, {}},
                      PolyCase{"QuarticFourReal", {1, -10, 35, -50, 24}, 4, {{4, 0}, {1, 0}, {3, 0}, {2, 0}}},
                      // (x + 1)(x - 2)(x - 3)(x + 4) = x⁴ - 15x² + 10x + 24
                      PolyCase{"QuarticMixedSigns", {1, 0, -15, 10, 24}, 4, {{-1, 0}, {-4, 0}, {3, 0}, {2, 0}}},
                      PolyCase{"QuarticBiquadratic", {1, 0, 0, 0, -1}, 2, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}},
                      // (x² + 1)(x² + 4): no real root, complex z of the biquadratic form.
                      PolyCase{"QuarticNoReal", {1, 0, 5, 0, 4}, 0, {}},
                      // (x² + 1)(x - 1)(x - 2): only the second factor is real -> it comes first.
                      PolyCase{"QuarticTwoReal", {1, -3, 3, -3, 2}, 2, {}},
                      PolyCase{"QuarticScaled", {2, -20, 70, -100, 48}, 4, {{4, 0}, {1, 0}, {3, 0}, {2, 0}}},
                      PolyCase{"QuarticZeroLead", {0, 1, 1, 1, 1}, -1, {}}),
    [](const ::testing::TestParamInfo<PolyCase>& i) { return std::string(i.param.name); });

TEST(PolySolveEdge, QuarticRealRootsComeFirstWhenOnlyOneFactorIsReal) {
  const double c[5] = {1, -3, 3, -3, 2};
  double r[4][2];
  ASSERT_EQ(roCalQuartic(c, r), 2);
  EXPECT_EQ(r[0][1], 0.0);
  EXPECT_EQ(r[1][1], 0.0);
  EXPECT_NE(r[2][1], 0.0);
  EXPECT_NE(r[3][1], 0.0);
}

TEST(PolySolveEdge, NonFiniteCoefficientsGiveNoRoots) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double r[4][2];
  const double q[3] = {1, nan, 1};
  EXPECT_EQ(roCalQuadratic(q, r), 0);
  const double c[4] = {1, inf, 1, 1};
  EXPECT_EQ(roCalCubic(c, r), 0);
  const double c4[5] = {1, 1, nan, 1, 1};
  EXPECT_EQ(roCalQuartic(c4, r), 0);
  // A tiny leading coefficient overflows the normalised form: no roots, no NaN.
  const double h[5] = {1e-300, 1e10, 1e10, 1e10, 1e10};
  EXPECT_EQ(roCalQuartic(h, r), 0);
  for (auto& x : r) {
    EXPECT_FALSE(std::isnan(x[0]));
    EXPECT_FALSE(std::isnan(x[1]));
  }
}

TEST(ComplexSqrt, PrincipalRoot) {
  struct C {
    double re, im, ore, oim;
  } cases[] = {{4, 0, 2, 0}, {-4, 0, 0, 2}, {0, 2, 1, 1}, {0, -2, 1, -1}, {0, 0, 0, 0}, {3, 4, 2, 1}};
  for (const C& c : cases) {
    double o[2];
    roCalComplexSqrt(c.re, c.im, o);
    EXPECT_NEAR(o[0], c.ore, 1e-12) << c.re << "," << c.im;
    EXPECT_NEAR(o[1], c.oim, 1e-12) << c.re << "," << c.im;
  }
}

TEST(CircleTangentPoints, ContactPointsAndSides) {
  const DPoint c{1, 1};
  const DPoint p{3, 1};
  DPoint t1, t2;
  short n = -1;
  EXPECT_EQ(roCalCircleTangentPoints(&c, 1.0, &p, &t1, &t2, &n), 0);
  ASSERT_EQ(n, 2);
  // Contact points lie on the circle and the radius is perpendicular to the tangent.
  for (const DPoint* t : {&t1, &t2}) {
    EXPECT_NEAR(std::hypot(t->x - c.x, t->y - c.y), 1.0, 1e-12);
    EXPECT_NEAR((t->x - c.x) * (p.x - t->x) + (t->y - c.y) * (p.y - t->y), 0.0, 1e-12);
  }
  EXPECT_LT(t1.y, 1.0);  // right of the direction c -> p
  EXPECT_GT(t2.y, 1.0);

  const DPoint on{2, 1}, in{1.2, 1};
  for (const DPoint* q : {&on, &in}) {
    EXPECT_EQ(roCalCircleTangentPoints(&c, 1.0, q, &t1, &t2, &n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(t1.x, 0.0);
    EXPECT_EQ(t2.y, 0.0);
  }
}

struct CrossCase {
  const char* name;
  DPoint c1;
  double r1;
  DPoint c2;
  double r2;
  int count;
  std::vector<DPoint> pts;
};

class CircleCross : public ::testing::TestWithParam<CrossCase> {};

TEST_P(CircleCross, CountAndPoints) {
  const CrossCase& cc = GetParam();
  DPoint out[2] = {{0, 0}, {0, 0}};
  ASSERT_EQ(roCalCircleCrossPoints(&cc.c1, cc.r1, &cc.c2, cc.r2, out), cc.count);
  for (int i = 0; i < cc.count; ++i) {
    // Substituted back: the point lies on both circles.
    EXPECT_NEAR(std::hypot(out[i].x - cc.c1.x, out[i].y - cc.c1.y), cc.r1, 1e-5);
    EXPECT_NEAR(std::hypot(out[i].x - cc.c2.x, out[i].y - cc.c2.y), cc.r2, 1e-5);
    if (i < (int)cc.pts.size()) {
      EXPECT_NEAR(out[i].x, cc.pts[i].x, 1e-9);
      EXPECT_NEAR(out[i].y, cc.pts[i].y, 1e-9);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Circles, CircleCross,
    ::testing::Values(CrossCase{"TwoPointsRightFirst", {0, 0}, 1, {1, 0}, 1, 2, {{0.5, -s3}, {0.5, s3}}},
                      CrossCase{"TouchOutside", {0, 0}, 1, {3, 0}, 2, 1, {{1, 0}}},
                      CrossCase{"TouchOutsideEqual", {0, 0}, 1, {2, 0}, 1, 1, {{1, 0}}},
                      CrossCase{"TouchInside", {0, 0}, 3, {1, 0}, 2, 1, {{3, 0}}},
                      CrossCase{"TouchInsideSecondLarger", {0, 0}, 2, {1, 0}, 3, 1, {{-2, 0}}},
                      CrossCase{"Apart", {0, 0}, 1, {5, 0}, 1, 0, {}}, CrossCase{"Nested", {0, 0}, 5, {1, 0}, 1, 0, {}},
                      CrossCase{"SameCentre", {2, 2}, 1, {2, 2}, 1, 0, {}},
                      CrossCase{"NaNCentre", {std::numeric_limits<double>::quiet_NaN(), 0}, 1, {1, 0}, 1, 0, {}}),
    [](const ::testing::TestParamInfo<CrossCase>& i) { return std::string(i.param.name); });

}  // namespace calc_solve_test
