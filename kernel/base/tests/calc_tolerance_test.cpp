// Tests kernel/base/roCalBase.*.
// Tolerance, predicates, degree trigonometry and angle normalisation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "base/roCalBase.h"
#include "base/roGeoRecord.h"

namespace calc_tolerance_test {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Every test starts and ends at the initial tolerance.
class Tolerance : public ::testing::Test {
 protected:
  void SetUp() override {
    roCalErrDistSet(1e-6);
    roCalHugeRadiusSet(1e8);
  }
  void TearDown() override {
    roCalErrDistSet(1e-6);
    roCalHugeRadiusSet(1e8);
  }
};

struct PredCase {
  const char* name;
  int (*fn)(double);
  double x;
  int expected;
};

TEST_F(Tolerance, ZeroPredicatesAreStrictAtTheEdge) {
  const PredCase cases[] = {
      {"ZERO(1e-6)", ZERO, 1e-6, 0},           {"ZERO(0.99e-6)", ZERO, 0.99e-6, 1},
      {"ZERO(-0.99e-6)", ZERO, -0.99e-6, 1},   {"ZERO(NaN)", ZERO, kNaN, 0},
      {"ZEROGR(1e-6)", ZEROGR, 1e-6, 0},       {"ZEROGR(1.01e-6)", ZEROGR, 1.01e-6, 1},
      {"ZEROSM(-1e-6)", ZEROSM, -1e-6, 0},     {"ZEROSM(-1.01e-6)", ZEROSM, -1.01e-6, 1},
      {"ZEROOVER(-1e-6)", ZEROOVER, -1e-6, 0}, {"ZEROOVER(-0.99e-6)", ZEROOVER, -0.99e-6, 1},
      {"ZEROUNDER(1e-6)", ZEROUNDER, 1e-6, 0}, {"ZEROUNDER(0.99e-6)", ZEROUNDER, 0.99e-6, 1},
      {"ZEROGR(NaN)", ZEROGR, kNaN, 0},        {"ZEROSM(NaN)", ZEROSM, kNaN, 0},
      {"ZEROOVER(NaN)", ZEROOVER, kNaN, 0},    {"ZEROUNDER(NaN)", ZEROUNDER, kNaN, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.fn(c.x), c.expected) << c.name;
}

TEST_F(Tolerance, NegativeErrorDistanceMakesZeroFalse) {
  roCalErrDistSet(-1.0);
  EXPECT_EQ(ZERO(0.0), 0);
  EXPECT_EQ(ZERO(-0.5), 0);
  // The angle tolerance stays a number: below -r it is the error distance itself.
  EXPECT_DOUBLE_EQ(EPD(0.5), -1.0);
  EXPECT_NEAR(EPD(2.0), -30.0, 1e-9);
}

TEST_F(Tolerance, EqScaleIgnoresTheErrorDistance) {
  struct Case {
    double a, b;
    int expected;
  } const cases[] = {
      {0, 0, 1}, {0, 1e-300, 0}, {1e-300, 0, 0}, {1, 1.0000009, 1}, {1, 1.000002, 0},
      {-5, -5.000001, 1}, {1, -1, 0}, {kNaN, 1, 0}, {1e300, 1e-300, 0},
  };
  for (double tol : {1e-6, 0.5, 1e-12}) {
    CRoErrorDist guard(tol);
    for (const auto& c : cases) EXPECT_EQ(EQSCALE(c.a, c.b), c.expected) << c.a << " " << c.b << " tol " << tol;
  }
}

TEST_F(Tolerance, RangeInAndRangeOutBands) {
  struct Case {
    double a, x, b;
    int withEnds, in, out;
  } const cases[] = {
      // x at an end
      {5, 0, 0, 1, 1, 1},
      {5, 0, 0, 0, 0, 0},
      {0, 0, 5, 1, 1, 1},
      {0, 0, 5, 0, 0, 0},
      // inside, away from the ends
      {0, 2.5, 5, 1, 1, 0},
      {0, 2.5, 5, 0, 1, 0},
      // just beyond an end by less than / exactly the tolerance
      {0, -0.99e-6, 5, 1, 1, 1},
      {0, -1e-6, 5, 1, 0, 1},
      {0, 5.00000099, 5, 0, 0, 0},
      {0, 1.01e-6, 5, 0, 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RANGEIN(c.a, c.x, c.b, c.withEnds), c.in) << c.a << " " << c.x << " " << c.b << " " << c.withEnds;
    EXPECT_EQ(RANGEOUT(c.a, c.x, c.b, c.withEnds), c.out) << c.a << " " << c.x << " " << c.b << " " << c.withEnds;
  }
  for (int ends : {0, 1}) {
    EXPECT_EQ(RANGEIN(kNaN, 1, 5, ends), 0);
    EXPECT_EQ(RANGEIN(0, 1, kNaN, ends), 0);
    EXPECT_EQ(RANGEIN(0, kNaN, 5, ends), 0);
    EXPECT_EQ(RANGEOUT(0, kNaN, 5, ends), 1);
    EXPECT_EQ(RANGEOUT(0, 1, kNaN, ends), 1);
  }
}

TEST_F(Tolerance, AngleToleranceOfARadius) {
  EXPECT_DOUBLE_EQ(EPD(0.001), 1e-6);  // the radius must exceed 0.001
  EXPECT_NEAR(EPD(1.0), 5.729577951e-5, 1e-13);
  EXPECT_DOUBLE_EQ(EPD(0.0), 1e-6);
  EXPECT_DOUBLE_EQ(EPD(-3.0), 1e-6);
  EXPECT_DOUBLE_EQ(EPD(kNaN), 1e-6);
  {
    CRoErrorDist guard(0.01);
    EXPECT_DOUBLE_EQ(EPD(0.005), 0.01);  // error distance above the radius
    EXPECT_NEAR(EPD(0.02), 30.0, 1e-9);
  }
}

TEST_F(Tolerance, AngleSubtractionRange) {
  struct Case {
    double a, b, expected;
  } const cases[] = {
      {10, 350, -20}, {0, 180, 180}, {0, -180, -180}, {350, 10, 20}, {0, 540, 180},
      {0, -540, -180}, {0, 721, 1}, {90, 90, 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(roCaAngleSub(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST_F(Tolerance, AngleSubtractionTerminatesOnHugeAndNonFinite) {
  const double big = roCaAngleSub(0, 1e300);
  EXPECT_NEAR(big, roCaAngleSub(0, std::fmod(1e300, 360.0)), 1e-9);  // the remainder of the turns
  const double large = roCaAngleSub(0, 3600000.0 + 30.0);
  EXPECT_NEAR(large, 30.0, 1e-6);
  EXPECT_TRUE(std::isnan(roCaAngleSub(0, kInf)));
  EXPECT_TRUE(std::isnan(roCaAngleSub(kNaN, 0)));
  EXPECT_EQ(SAMEANGLE(0, kInf, 1), 0);
}

TEST_F(Tolerance, TurningIntoARangeKeepsEachBoundAndEndsOnFarOffAngles) {
  const double far = 7.8e261;
  struct Case {
    double a, lo, hi;
    bool hiOpen;
    double expected;
  } const cases[] = {
      {-30, 0, 360, false, 330},
      {360, 0, 360, false, 360},  // the upper bound belongs to a closed range
      {360, 0, 360, true, 0},     // and not to an open one
      {0, 0, 360, true, 0},
      {725, 0, 360, true, 5},
      {-3600.5, 0, 360, false, 359.5},
      {4e12 + 30, 0, 360, false, 70},  // 4e12 is 40 past a whole turn
      {-(4e12 + 30), 0, 360, false, 290},
      {far, 0, 360, false, std::fmod(far, 360.0)},
      {-far, 0, 360, true, 360 - std::fmod(far, 360.0)},
      {far, -HUGE_VAL, 100, false, std::fmod(far, 360.0) - (std::fmod(far, 360.0) > 100 ? 360 : 0)},  // no lower bound
      {-far, 10, HUGE_VAL, false, 360 - std::fmod(far, 360.0) + (360 - std::fmod(far, 360.0) < 10 ? 360 : 0)},  // no upper bound
      {500, 100, 200, false, 140},  // ranges narrower than a turn: up, then down
      {7.8e261, 1000, 1360, false, 1000 + std::fmod(std::fmod(7.8e261, 360.0) - 1000 + 1440, 360.0)},
  };
  for (const auto& c : cases) {
    const double v = roCalTurnInto(c.a, c.lo, c.hi, c.hiOpen);
    EXPECT_NEAR(v, c.expected, 1e-6) << c.a << " into " << c.lo << ".." << c.hi;
  }
  EXPECT_TRUE(std::isnan(roCalTurnInto(kInf, 0, 360)));
  EXPECT_TRUE(std::isnan(roCalTurnInto(-kInf, 0, 360)));
  EXPECT_TRUE(std::isnan(roCalTurnInto(kNaN, 0, 360)));
  // Bounds so large that a turn is below their precision: the answer comes back.
  const double v = roCalTurnInto(0, 1e20, 1e20 + 1e6);
  EXPECT_TRUE(std::isfinite(v));
  EXPECT_TRUE(std::isfinite(roCalTurnInto(1e20 + 3000, 1e20 + 5000, 1e20 + 9000)));
}

TEST_F(Tolerance, AnglePredicates) {
  EXPECT_DOUBLE_EQ(INTERIORANGLE(30, 30), 180);
  EXPECT_DOUBLE_EQ(INTERIORANGLE(0, 180), 0);
  EXPECT_DOUBLE_EQ(INTERIORANGLE(0, 90), 90);
  EXPECT_DOUBLE_EQ(INTERIORANGLE(0, -135), 45);
  EXPECT_EQ(SAMEANGLE(359.9999999, 0, 1), 1);
  EXPECT_EQ(SAMEANGLE(359.99, 0, 1), 0);
  EXPECT_EQ(PARALLELANGLE(10, 190, 1), 1);
  EXPECT_EQ(PARALLELANGLE(10, -170, 1), 1);
  EXPECT_EQ(PARALLELANGLE(10, 100, 1), 0);
  EXPECT_EQ(roCalArcAngleIsSame(0, 360, 1), 0);  // not reduced modulo 360
  EXPECT_EQ(ZEROANGLE(0.99e-6, 0), 1);
  EXPECT_EQ(ZEROANGLE(1e-6, 0), 0);
}

TEST_F(Tolerance, DegreeTrigonometry) {
  EXPECT_NE(sind(180), 0.0);  // not snapped
  EXPECT_EQ(ZERO(sind(180)), 1);
  EXPECT_NE(cosd(90), 0.0);
  EXPECT_DOUBLE_EQ(sind(30), 0.49999999999999994);
  EXPECT_DOUBLE_EQ(atan2d(0, -1), 180);
  EXPECT_DOUBLE_EQ(atan2d(-1, 0), 270);
  EXPECT_DOUBLE_EQ(atan2d(0, 0), 0);
  EXPECT_DOUBLE_EQ(atan2d(1, 1), 45);
  EXPECT_DOUBLE_EQ(atan2d(-1e-300, 1), 360);  // a tiny negative angle comes out as 360
  EXPECT_DOUBLE_EQ(asind(1), 90);
  EXPECT_DOUBLE_EQ(asind(1.0000001), 0);
  EXPECT_DOUBLE_EQ(acosd(-1), 180);
  EXPECT_DOUBLE_EQ(acosd(-2), 0);
  EXPECT_DOUBLE_EQ(acosd(kNaN), 0);
  EXPECT_DOUBLE_EQ(atand(1), 45);
}

TEST_F(Tolerance, CanonicalAnglePair) {
  struct Case {
    double s, e, rs, re;
    int changed;
  } const cases[] = {
      {20, 10, -340, 10, 1},  {350, 10, -10, 10, 1}, {720, 730, 0, 10, 1}, {-400, -390, 320, 330, 1},
      {0, 720, 0, 0, 1},      {10, 20, 10, 20, 0},   {0, 360, 0, 360, 0},  {-90, 0, -90, 0, 0},
      {370, 10, -350, 10, 1},
  };
  for (const auto& c : cases) {
    double s = c.s, e = c.e;
    EXPECT_EQ(roCalArcAngle360(&s, &e), c.changed) << c.s << " " << c.e;
    EXPECT_DOUBLE_EQ(s, c.rs) << c.s << " " << c.e;
    EXPECT_DOUBLE_EQ(e, c.re) << c.s << " " << c.e;
  }
  double s = kInf, e = 10;
  EXPECT_EQ(roCalArcAngle360(&s, &e), 0);
  EXPECT_EQ(e, 10);
  s = 1e300;
  e = 0;
  roCalArcAngle360(&s, &e);  // terminates with some finite pair
  EXPECT_TRUE(std::isfinite(s) && std::isfinite(e));
}

DtArc Arc(double r, double s, double e, uint16_t flags) { return DtArc{{0, 0}, r, s, e, flags}; }

TEST_F(Tolerance, ArcRangeCounterClockwise) {
  struct Case {
    DtArc arc;
    int result;
    double s, e;
  } const cases[] = {
      {Arc(1, 350, 10, 0), 1, -10, 10},
      {Arc(1, 350, 10, DTARC_CW), -1, 10, 350},
      {Arc(1, 30, 30, DTARC_FULL), 0, -330, 30},
      {Arc(1, 0, 360, 0), 0, 0, 360},
      {Arc(1, 0, 359.99999, 0), 0, 0, 360},
      {Arc(1e-4, 0, 359.99999, 0), 1, 0, 359.99999},
      {Arc(1, 90, -270, DTARC_CW), 0, -270, 90},
  };
  for (const auto& c : cases) {
    double s = 0, e = 0;
    EXPECT_EQ(roCalArcAngleCCW(&c.arc, &s, &e), c.result) << c.arc.start << " " << c.arc.end;
    EXPECT_DOUBLE_EQ(s, c.s) << c.arc.start << " " << c.arc.end;
    EXPECT_DOUBLE_EQ(e, c.e) << c.arc.start << " " << c.arc.end;
  }
}

TEST_F(Tolerance, ArcNormalisationWritesBackInOwnDirection) {
  DtArc cw = Arc(2, 350, 10, DTARC_CW | DTARC_AREA);
  EXPECT_EQ(roCalArcAngle(1, &cw), -1);
  EXPECT_DOUBLE_EQ(cw.start, 350);
  EXPECT_DOUBLE_EQ(cw.end, 10);
  EXPECT_EQ(cw.flags, DTARC_CW | DTARC_AREA);

  DtArc full = Arc(2, 45, 45, DTARC_FULL);
  EXPECT_EQ(roCalArcAngle(1, &full), 0);
  EXPECT_DOUBLE_EQ(full.start, 0);
  EXPECT_DOUBLE_EQ(full.end, 360);
  DtArc full2 = Arc(2, 45, 45, DTARC_FULL);
  EXPECT_EQ(roCalArcAngle(0, &full2), 0);
  EXPECT_DOUBLE_EQ(full2.start, -315);
  EXPECT_DOUBLE_EQ(full2.end, 45);

  EXPECT_EQ(roCalArcIsCircle(&full2), 1);
  const DtArc nearly = Arc(1, 0, 359.99999, 0);
  EXPECT_EQ(roCalArcIsCircle(&nearly), 1);
  const DtArc small = Arc(1e-4, 0, 359.99999, 0);
  EXPECT_EQ(roCalArcIsCircle(&small), 0);
}

TEST_F(Tolerance, EllipseAnglesUseTheSecondRadius) {
  DtEllipse ell{{0, 0}, 5, 1e-4, 30, 0, 359.99999, 0};
  EXPECT_EQ(roCalElpIsFull(&ell), 0);  // the second radius 1e-4 decides
  ell.radius2 = 1;
  EXPECT_EQ(roCalElpIsFull(&ell), 1);
  DtEllipse e2{{0, 0}, 1e-4, 2, 30, 350, 10, DTARC_CW};
  double s = 0, e = 0;
  EXPECT_EQ(roCalElpArcAngleCCW(&e2, &s, &e), -1);
  EXPECT_DOUBLE_EQ(s, 10);
  EXPECT_DOUBLE_EQ(e, 350);
  DtEllipse e3{{0, 0}, 1, 2, 30, 20, 10, 0};
  EXPECT_EQ(roCalElpArcAngle(0, &e3), 1);
  EXPECT_DOUBLE_EQ(e3.start, -340);
  EXPECT_DOUBLE_EQ(e3.end, 10);
  EXPECT_DOUBLE_EQ(e3.rotation, 30);
}

TEST_F(Tolerance, AngleCorrectIntoRange) {
  struct Case {
    double lo, hi, r, a;
    int result;
    double out;
  } const cases[] = {
      {0, 90, 0, 450, 1, 90},        {0, 90, 0, 200, 0, 200},     {0, 90, 0, 45, 1, 45},
      {0, 90, 0, -360.0000005, 1, 0}, {0, 90, 0, 90.0000009, 1, 90}, {0, 90, 0, 90.000002, 0, 90.000002},
      {-90, 90, 0, 300, 1, -60},
  };
  for (const auto& c : cases) {
    double a = c.a;
    EXPECT_EQ(roCalAngleCorrect(c.lo, c.hi, c.r, &a), c.result) << c.a;
    EXPECT_DOUBLE_EQ(a, c.out) << c.a;
  }
  double a = 1e300;
  roCalAngleCorrect(0, 90, 0, &a);  // terminates; the turn count is lost at this size
  a = kInf;
  EXPECT_EQ(roCalAngleCorrect(0, 90, 0, &a), 0);
  a = -kInf;
  EXPECT_EQ(roCalAngleCorrect(0, 90, 0, &a), 0);
}

TEST_F(Tolerance, AngleInArcRange) {
  struct Case {
    double s, x, e, r;
    int swap, withEnds, expected;
  } const cases[] = {
      {350, 5, 10, 1, 0, 1, 1},         {350, 180, 10, 1, 0, 1, 0},  {350, 180, 10, 1, 1, 1, 1},
      {0, 90, 90, 0, 0, 1, 1},          {0, 90, 90, 0, 0, 0, 0},     {0, 90.0000009, 90, 0, 0, 1, 1},
      {0, -270, 90, 0, 0, 1, 1},        {0, 720 + 45, 90, 0, 0, 1, 1}, {0, -360, 90, 0, 0, 1, 1},
      {0, kNaN, 90, 0, 0, 1, 0},   {0, kInf, 90, 0, 0, 1, 0},   {0, -kInf, 90, 0, 0, 1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RANGEANGLE(c.s, c.x, c.e, c.r, c.swap, c.withEnds), c.expected)
        << c.s << " " << c.x << " " << c.e << " swap " << c.swap << " ends " << c.withEnds;
  // Angles so large that the turn count is lost still give an answer.
  RANGEANGLE(0, 1e300, 90, 0, 0, 1);
  RANGEANGLE(-1e300, 5, 1e300, 0, 0, 1);
}

TEST_F(Tolerance, EllipsePairWithFixedTolerance) {
  struct Case {
    double r, s, e;
    int result;
    double rs, re;
  } const cases[] = {
      {1, 30, 60, 0, 30, 60},      {1, 60, 30, 0, -300, 30},  {1, 0, 360, -1, 0, 360},
      {1, -360, 0, -1, 0, 360},    {1, 10, 10, -1, 0, 360},   {1, 370, 380, 0, 10, 20},
      {1, 0, 0.01, 0, 0, 0.01},    {1, 0, 0.001, -1, 0, 360},  {1, 0, 0.000001, -1, 0, 360},
  };
  for (const auto& c : cases) {
    double s = c.s, e = c.e;
    EXPECT_EQ(roCalElpAngle360(c.r, &s, &e), c.result) << c.s << " " << c.e;
    EXPECT_NEAR(s, c.rs, 1e-9) << c.s << " " << c.e;
    EXPECT_NEAR(e, c.re, 1e-9) << c.s << " " << c.e;
  }
  // The error distance does not take part.
  CRoErrorDist guard(10);
  double s = 0, e = 0.01;
  EXPECT_EQ(roCalElpAngle360(1, &s, &e), 0);
}

TEST_F(Tolerance, HugeRadius) {
  EXPECT_EQ(IsHugeArc(1e8), 0);
  EXPECT_EQ(IsHugeArc(1e8 + 1), 1);
  EXPECT_EQ(IsHugeArc(1e8 + 0.5e-6), 0);
  EXPECT_EQ(IsHugeArc(1e7), 0);
  roCalHugeRadiusSet(1e-7);  // below the error distance: the test is off
  EXPECT_EQ(IsHugeArc(5.0), 0);
  EXPECT_DOUBLE_EQ(roCalHugeRadiusGet(), 1e-7);
}

TEST_F(Tolerance, ScopedErrorDistanceNestsAndRestores) {
  roCalErrDistSet(0.001);  // the drawing's own value
  {
    CRoErrorDist outer(0.1);
    EXPECT_DOUBLE_EQ(roCalErrDistGet(), 0.1);
    {
      CRoErrorDist inner(0.01);
      EXPECT_DOUBLE_EQ(roCalErrDistGet(), 0.01);
      EXPECT_EQ(ZERO(0.05), 0);
    }
    EXPECT_DOUBLE_EQ(roCalErrDistGet(), 0.1);
    EXPECT_EQ(ZERO(0.05), 1);
    roCalErrDistSet(5.0);  // overwritten when the guard ends
  }
  EXPECT_DOUBLE_EQ(roCalErrDistGet(), 0.001);
}

TEST_F(Tolerance, ScopedErrorDistanceRestoresOnException) {
  try {
    CRoErrorDist guard(0.5);
    throw 1;
  } catch (int) {
  }
  EXPECT_DOUBLE_EQ(roCalErrDistGet(), 1e-6);
}

TEST_F(Tolerance, ToleranceIsPerThread) {
  CRoErrorDist guard(0.25);
  double seen = 0;
  double seenHuge = 0;
  std::thread worker([&] {
    seen = roCalErrDistGet();
    seenHuge = roCalHugeRadiusGet();
    roCalErrDistSet(7.0);
  });
  worker.join();
  EXPECT_DOUBLE_EQ(seen, 1e-6);
  EXPECT_DOUBLE_EQ(seenHuge, 1e8);
  EXPECT_DOUBLE_EQ(roCalErrDistGet(), 0.25);
}

TEST(CalcInteger, GcdLcm) {
  EXPECT_EQ(gcd(12, 18), 6u);
  EXPECT_EQ(gcd(7, 0), 7u);
  EXPECT_EQ(gcd(0, 9), 9u);
  EXPECT_EQ(lcm(4, 6), 12u);
  EXPECT_EQ(lcm(5, 0), 0u);
  EXPECT_EQ(lcm(0, 0), 0u);                    // no division by zero
  EXPECT_EQ(lcm(65536, 65536 * 3), 0u);         // the product is formed in 32 bits
  const unsigned v[] = {12, 18, 30};
  EXPECT_EQ(ngcd(3, v), 6u);
  EXPECT_EQ(ngcd(1, v), 12u);
  EXPECT_EQ(ngcd(0, v), 0u);
  EXPECT_EQ(ngcd(2, nullptr), 0u);
}

}  // namespace calc_tolerance_test
