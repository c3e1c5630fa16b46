// Tests kernel/base/roCalEllipse.cpp, roCalEllipseCross.cpp.
// Ellipse calculations and ellipse crossings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "base/roCalEllipseCross.h"
#include "base/roCalLine.h"
#include "base/roGeoRecord.h"

namespace calc_ellipse_test {

DtEllipse Elp(double cx, double cy, double r1, double r2, double rot = 0.0, double s = 0.0, double e = 360.0,
              uint16_t flags = 0) {
  DtEllipse el;
  el.center = DPoint{cx, cy};
  el.radius1 = r1;
  el.radius2 = r2;
  el.rotation = rot;
  el.start = s;
  el.end = e;
  el.flags = flags;
  return el;
}

DtEllipse Full(double cx, double cy, double r1, double r2, double rot = 0.0) {
  return Elp(cx, cy, r1, r2, rot, 0.0, 360.0, DTARC_FULL);
}

DtArc Arc(double cx, double cy, double r, double s = 0.0, double e = 360.0, uint16_t flags = 0) {
  DtArc a;
  a.center = DPoint{cx, cy};
  a.radius = r;
  a.start = s;
  a.end = e;
  a.flags = flags;
  return a;
}

// Implicit value of the whole ellipse at p: 0 on the curve.
double OnEllipse(const DtEllipse& e, DPoint p) {
  const double dx = p.x - e.center.x, dy = p.y - e.center.y;
  const double c = cosd(e.rotation), s = sind(e.rotation);
  const double u = dx * c + dy * s, v = -dx * s + dy * c;
  return u * u / (e.radius1 * e.radius1) + v * v / (e.radius2 * e.radius2) - 1.0;
}

// ---- Single ellipse --------------------------------------------------------

TEST(EllipsePoints, NormalFormGivesSameEndsAndAngles) {
  const DtEllipse e = Elp(1, 2, 1, 2, 0, 30, 200);
  DtEllipse n = Elp(1, 2, 2, 1, 90, -60, 110);
  DPoint a[2], b[2];
  EXPECT_EQ(roCalElpCd(&e, a), 1);
  EXPECT_EQ(roCalElpCd(&n, b), 1);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(a[i].x, b[i].x, 1e-12);
    EXPECT_NEAR(a[i].y, b[i].y, 1e-12);
  }
  // The point at t = 30 on the record itself.
  DPoint p;
  EXPECT_EQ(roCalElpCdEx(&e, 30, &p), 1);
  EXPECT_NEAR(p.x, a[0].x, 1e-12);
  EXPECT_NEAR(p.y, a[0].y, 1e-12);
  double t1 = 0, t2 = 0;
  ASSERT_EQ(roCalElpDeg(&e, &p, &t1), 1);
  ASSERT_EQ(roCalElpDeg(&n, &p, &t2), 1);
  EXPECT_NEAR(std::fmod(t1 + 720, 360), 30, 1e-9);
  EXPECT_NEAR(std::fmod(t2 + 720, 360), std::fmod(-60 + 720, 360), 1e-9);
}

TEST(EllipsePoints, DegCoreOfPointsOnAndOffTheAxis) {
  const DPoint c{0, 0};
  struct Case {
    DPoint p;
    double t;
  } cases[] = {{{2 * cosd(30), sind(30)}, 30}, {{2, 0}, 0}, {{-2, 0}, 180}, {{0, -1}, 270}};
  for (const Case& k : cases) {
    double t = -1;
    ASSERT_EQ(roCalElpDegCore(&t, 4, 2, 0, &c, &k.p), 0);
    EXPECT_NEAR(t, k.t, 1e-9);
  }
  double t;
  EXPECT_EQ(roCalElpDegCore(&t, 4, 1e-9, 0, &c, &c), -1);
  const DtEllipse flat = Elp(0, 0, 2, 1e-9);
  EXPECT_EQ(roCalElpDeg(&flat, &c, &t), 0);
}

TEST(EllipseOnArc, FocalSumToleranceIsFixed) {
  // a = 2, b = 1: the focal sum of a point on the ellipse is 4.
  const DtEllipse e = Full(0, 0, 2, 1);
  const double c = std::sqrt(3.0);
  auto pointWithSum = [&](double sum) {
    // A point on the minor axis whose focal sum is `sum`: y = sqrt((sum/2)² - c²).
    return DPoint{0.0, std::sqrt(sum * sum / 4 - c * c)};
  };
  for (double dist : {1e-6, 1e-3}) {
    CRoErrorDist guard(dist);
    DPoint p = pointWithSum(4 + 5e-7);
    EXPECT_EQ(roCalOnelp(&e, &p), 1);
    p = pointWithSum(4 + 2e-6);
    EXPECT_EQ(roCalOnelp(&e, &p), 0);
  }
}

TEST(EllipseOnArc, ArcRangeAndEnds) {
  const DtEllipse upper = Elp(0, 0, 2, 1, 0, 0, 180);
  struct Case {
    DPoint p;
    int on;
  } cases[] = {{{0, 1}, 1}, {{0, -1}, 0}, {{2, 0}, 1}, {{-2, 0}, 1}, {{2 * cosd(300), sind(300)}, 0},
               {{0, 0}, 0}, {{0, 1.5}, 0}};
  for (const Case& k : cases) EXPECT_EQ(roCalOnelp(&upper, &k.p), k.on) << k.p.x << "," << k.p.y;
  // Clockwise arc from 0 to 180 runs through the lower half.
  const DtEllipse lowerCw = Elp(0, 0, 2, 1, 0, 0, 180, DTARC_CW);
  const DPoint down{0, -1}, up{0, 1};
  EXPECT_EQ(roCalOnelp(&lowerCw, &down), 1);
  EXPECT_EQ(roCalOnelp(&lowerCw, &up), 0);
  // A rotated arc in radius order r1 < r2.
  const DtEllipse rot = Elp(5, 5, 1, 3, 30, 10, 80);
  DPoint q;
  roCalElpCdEx(&rot, 45, &q);
  EXPECT_EQ(roCalOnelp(&rot, &q), 1);
  roCalElpCdEx(&rot, 200, &q);
  EXPECT_EQ(roCalOnelp(&rot, &q), 0);
}

struct BoxCase {
  const char* name;
  DtEllipse e;
  DPoint min, max;
};

class EllipseBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(EllipseBox, BothMethodsAgree) {
  const BoxCase& bc = GetParam();
  DPoint mn, mx, cand[4];
  ASSERT_EQ(roCalElpMinMax(&bc.e, &mn, &mx), 1);
  EXPECT_NEAR(mn.x, bc.min.x, 1e-9);
  EXPECT_NEAR(mn.y, bc.min.y, 1e-9);
  EXPECT_NEAR(mx.x, bc.max.x, 1e-9);
  EXPECT_NEAR(mx.y, bc.max.y, 1e-9);
  ASSERT_EQ(roCalElpMinMaxEx(&bc.e, &mn, &mx, cand), 1);
  EXPECT_NEAR(mn.x, bc.min.x, 1e-9);
  EXPECT_NEAR(mn.y, bc.min.y, 1e-9);
  EXPECT_NEAR(mx.x, bc.max.x, 1e-9);
  EXPECT_NEAR(mx.y, bc.max.y, 1e-9);
}

const double kR45 = std::sqrt(2.5);  // half extent of a = 2, b = 1 turned by 45 degrees

INSTANTIATE_TEST_SUITE_P(
    Boxes, EllipseBox,
    ::testing::Values(BoxCase{"UpperHalf", Elp(0, 0, 2, 1, 0, 0, 180), {-2, 0}, {2, 1}},
                      BoxCase{"Whole", Full(1, 1, 2, 1), {-1, 0}, {3, 2}},
                      BoxCase{"QuarterArc", Elp(0, 0, 2, 1, 0, 0, 90), {0, 0}, {2, 1}},
                      BoxCase{
                          "SmallArc", Elp(0, 0, 2, 1, 0, 10, 20), {2 * cosd(20), sind(10)}, {2 * cosd(10), sind(20)}},
                      BoxCase{"Rotated", Full(0, 0, 2, 1, 45), {-kR45, -kR45}, {kR45, kR45}},
                      BoxCase{"SwappedRadii", Full(0, 0, 1, 2), {-1, -2}, {1, 2}}),
    [](const ::testing::TestParamInfo<BoxCase>& i) { return std::string(i.param.name); });

// The first method refuses a counter-clockwise range shorter than the error
// distance and measures every longer one.
TEST(EllipseBox, EmptyRangeFails) {
  const double t = roCalErrDistGet();
  const struct {
    double start, end;
    int result;
  } cases[] = {{10, 10 + 1e-3 * t, 0}, {10, 10 + 0.5 * t, 0}, {350 + 0.5 * t, 350, 0}, {10, 10 + 2 * t, 1}, {10, 100, 1}, {0, 360, 1}};
  for (const auto& c : cases) {
    uint16_t flags = c.start > c.end ? DTARC_CW : 0;
    const DtEllipse e = Elp(0, 0, 2, 1, 0, c.start, c.end, flags);
    DPoint mn{0, 0}, mx{0, 0};
    EXPECT_EQ(roCalElpMinMax(&e, &mn, &mx), c.result) << c.start << " " << c.end;
  }
}

struct PerCase {
  const char* name;
  DPoint p;
  int result;
  std::vector<DPoint> feet;
  double dist;
};

class EllipsePerpendicular : public ::testing::TestWithParam<PerCase> {};

TEST_P(EllipsePerpendicular, FeetAndDistance) {
  const PerCase& pc = GetParam();
  const DtEllipse e = Full(0, 0, 2, 1);
  DPoint feet[2];
  double dist = -1;
  ASSERT_EQ(roEllpsPer(&pc.p, &e, feet, &dist), pc.result);
  EXPECT_NEAR(dist, pc.dist, 1e-9);
  for (size_t i = 0; i < pc.feet.size(); ++i) {
    EXPECT_NEAR(feet[i].x, pc.feet[i].x, 1e-9) << i;
    EXPECT_NEAR(feet[i].y, pc.feet[i].y, 1e-9) << i;
    EXPECT_NEAR(OnEllipse(e, feet[i]), 0.0, 1e-9);
  }
}

const double kS5 = std::sqrt(5.0) / 3.0;

INSTANTIATE_TEST_SUITE_P(
    Feet, EllipsePerpendicular,
    ::testing::Values(PerCase{"Centre", {0, 0}, 2, {{0, 1}, {0, -1}}, 1},
                      PerCase{"InsideOnMajorAxis", {1, 0}, 2, {{4.0 / 3, kS5}, {4.0 / 3, -kS5}}, std::sqrt(6.0) / 3},
                      PerCase{"OutsideOnMajorAxis", {5, 0}, 1, {{2, 0}}, 3},
                      PerCase{"OnMinorAxis", {0, -3}, 1, {{0, -1}}, 2}),
    [](const ::testing::TestParamInfo<PerCase>& i) { return std::string(i.param.name); });

TEST(EllipsePerpendicularGeneral, FootIsNormalAndNearest) {
  const DtEllipse e = Full(3, -1, 2, 1, 30);
  const DPoint pts[] = {{6, 2}, {1, -3}, {3.5, -0.8}, {-1, 4}};
  for (const DPoint& p : pts) {
    DPoint feet[2];
    double dist = 0;
    ASSERT_EQ(roEllpsPer(&p, &e, feet, &dist), 1);
    EXPECT_NEAR(OnEllipse(e, feet[0]), 0.0, 1e-9);
    EXPECT_NEAR(std::hypot(p.x - feet[0].x, p.y - feet[0].y), dist, 1e-9);
    // No sampled point of the ellipse is nearer than the foot.
    for (int t = 0; t < 360; ++t) {
      DPoint q;
      roCalElpCdEx(&e, t, &q);
      EXPECT_GE(std::hypot(p.x - q.x, p.y - q.y), dist - 1e-9);
    }
  }
}

TEST(EllipsePerpendicularGeneral, DegenerateRefused) {
  const DPoint p{1, 1};
  DPoint feet[2];
  double d;
  const DtEllipse circle = Full(0, 0, 2, 2), flat = Full(0, 0, 2, 0);
  EXPECT_EQ(roEllpsPer(&p, &circle, feet, &d), -2);
  EXPECT_EQ(roEllpsPer(&p, &flat, feet, &d), -1);
  const DPoint nanP{std::numeric_limits<double>::quiet_NaN(), 0};
  const DtEllipse e = Full(0, 0, 2, 1);
  EXPECT_EQ(roEllpsPer(&nanP, &e, feet, &d), 0);
}

TEST(EllipseFocus, FociAndRefusal) {
  const DPoint c{1, 1};
  DPoint f1, f2;
  ASSERT_EQ(roCalElpFocus(2, 1, 90, &c, &f1, &f2), 0);
  EXPECT_NEAR(f1.x, 1, 1e-12);
  EXPECT_NEAR(f1.y, 1 - std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(f2.y, 1 + std::sqrt(3.0), 1e-12);
  // Radii in the wrong order have no real foci: refused, not NaN.
  EXPECT_EQ(roCalElpFocus(1, 2, 0, &c, &f1, &f2), -1);
}

// ---- Crossings -------------------------------------------------------------

TEST(AnglePairs, NormalizeAndInPair) {
  struct Case {
    double s, e, os, oe;
  } cases[] = {{350, 10, -10, 10}, {10, 10, -350, 10}, {-30, 30, -30, 30},
               {720, 730, 0, 10},  {10, 20, 10, 20},   {0, 360, 0, 360}};
  for (const Case& k : cases) {
    double s = k.s, e = k.e;
    roCalAnglePairNormalize(&s, &e);
    EXPECT_NEAR(s, k.os, 1e-9) << k.s << "," << k.e;
    EXPECT_NEAR(e, k.oe, 1e-9) << k.s << "," << k.e;
  }
  EXPECT_EQ(roCalAngleInPair(350, 10, 0), 0);
  EXPECT_EQ(roCalAngleInPair(350, 10, 355), 0);
  EXPECT_EQ(roCalAngleInPair(350, 10, 180), 1);
  EXPECT_EQ(roCalAngleInPair(20, 20, 180), 0);  // a pair closing on itself is a full turn
  // Huge and non-finite angles terminate.
  EXPECT_EQ(roCalAngleInPair(0, 90, 1e300), roCalAngleInPair(0, 90, std::fmod(1e300, 360.0)));
  roCalAngleInPair(0, 90, std::numeric_limits<double>::infinity());
}

struct LineCase {
  const char* name;
  DtLine line;
  DtEllipse e;
  bool segment;  // roCalInsle instead of roCalInsleExt
  int count;
  std::vector<DPoint> pts;
};

class EllipseLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(EllipseLine, CrossingsInOrder) {
  const LineCase& lc = GetParam();
  DPoint pts[2];
  int n = -1;
  const int r = lc.segment ? roCalInsle(&lc.line, &lc.e, pts, &n) : roCalInsleExt(&lc.line, &lc.e, pts, &n);
  EXPECT_EQ(r, 1);
  ASSERT_EQ(n, lc.count);
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(OnEllipse(lc.e, pts[i]), 0.0, 1e-6) << i;
    DtLine l = lc.line;
    EXPECT_EQ(roCalOnlinExt(&l, &pts[i]), 1) << i;
    if (i < (int)lc.pts.size()) {
      EXPECT_NEAR(pts[i].x, lc.pts[i].x, 1e-9) << i;
      EXPECT_NEAR(pts[i].y, lc.pts[i].y, 1e-9) << i;
    }
  }
}

const double kR3 = std::sqrt(3.0);
const double kV = std::sqrt(1 - 0.25 / 4);  // y of x = 0.5 on a = 2, b = 1
const double kD = 2 / std::sqrt(5.0);       // the diagonal y = x meets a = 2, b = 1 at (kD, kD)

INSTANTIATE_TEST_SUITE_P(
    Lines, EllipseLine,
    ::testing::Values(
        LineCase{"LeftToRight", {{-3, 0.5}, {3, 0.5}}, Full(0, 0, 2, 1), false, 2, {{kR3, 0.5}, {-kR3, 0.5}}},
        LineCase{"RightToLeft", {{3, 0.5}, {-3, 0.5}}, Full(0, 0, 2, 1), false, 2, {{-kR3, 0.5}, {kR3, 0.5}}},
        LineCase{"VerticalUp", {{0.5, -3}, {0.5, 3}}, Full(0, 0, 2, 1), false, 2, {{0.5, kV}, {0.5, -kV}}},
        LineCase{"VerticalDown", {{0.5, 3}, {0.5, -3}}, Full(0, 0, 2, 1), false, 2, {{0.5, kV}, {0.5, -kV}}},
        LineCase{"Touching", {{-3, 1}, {3, 1}}, Full(0, 0, 2, 1), false, 1, {{0, 1}}},
        LineCase{"Missing", {{-3, 2}, {3, 2}}, Full(0, 0, 2, 1), false, 0, {}},
        LineCase{"Rotated", {{-5, 0}, {5, 0}}, Full(0, 0, 2, 1, 90), false, 2, {{1, 0}, {-1, 0}}},
        LineCase{"SegmentOnUpperHalf", {{3, 3}, {-3, -3}}, Elp(0, 0, 2, 1, 0, 0, 180), true, 1, {{kD, kD}}},
        LineCase{"SegmentTooShort", {{3, 3}, {1, 1}}, Full(0, 0, 2, 1), true, 0, {}},
        LineCase{"SegmentEndsInside", {{0, 0}, {3, 3}}, Full(0, 0, 2, 1), true, 1, {{kD, kD}}}),
    [](const ::testing::TestParamInfo<LineCase>& i) { return std::string(i.param.name); });

TEST(EllipseLineCore, DegenerateAxesRefused) {
  const DPoint p1{-3, 0}, p2{3, 0.1}, c{0, 0};
  DPoint a, b;
  short n = 5;
  EXPECT_EQ(roCalInsleCore(&p1, &p2, &c, 4, 0, 0, &a, &b, &n), -1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(roCalInsleLocal(&p1, &p2, 0, 2, &a, &b, &n), -1);
}

TEST(EllipseLineArc, PolarRangeFilter) {
  const DPoint c{0, 0}, p1{-3, 0.5}, p2{3, 0.5};
  const double pair[2] = {0, 90};
  DPoint a, b;
  short n = 0;
  ASSERT_EQ(roCalInsleArc(pair, &p1, &p2, &c, &a, &b, &n, 4, 2, 0), 0);
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(a.x, kR3, 1e-9);
  EXPECT_EQ(b.x, 0.0);
}

TEST(EllipseTouch, LocalLineTouchesOrNot) {
  // Tangent of a = 2, b = 1 at (2 cos 60, sin 60): x cos60 / 2 + y sin60 = 1.
  const DPoint t{1, sind(60)};
  const DPoint dir{-sind(60) * 2, cosd(60)};  // tangent direction
  const DPoint p1{t.x - dir.x, t.y - dir.y}, p2{t.x + dir.x, t.y + dir.y};
  DPoint c;
  ASSERT_EQ(roCalElpTouchPoint(&p1, &p2, 4, 2, &c), 0);
  EXPECT_NEAR(c.x, t.x, 1e-6);
  EXPECT_NEAR(c.y, t.y, 1e-6);
  DPoint a, b;
  short n = 0;
  ASSERT_EQ(roCalInsleLocal(&p1, &p2, 4, 2, &a, &b, &n), 0);
  EXPECT_EQ(n, 1);
  const DPoint h1{-3, 1}, h2{3, 1}, v1{2, -3}, v2{2, 3}, m1{-3, 0.5}, m2{3, 0.5};
  ASSERT_EQ(roCalElpTouchPoint(&h1, &h2, 4, 2, &c), 0);
  EXPECT_DOUBLE_EQ(c.y, 1);
  ASSERT_EQ(roCalElpTouchPoint(&v1, &v2, 4, 2, &c), 0);
  EXPECT_DOUBLE_EQ(c.x, 2);
  EXPECT_EQ(roCalElpTouchPoint(&m1, &m2, 4, 2, &c), -1);
}

struct CircleCase {
  const char* name;
  DtArc arc;
  DtEllipse e;
  int count;
  std::vector<DPoint> pts;
};

class EllipseCircle : public ::testing::TestWithParam<CircleCase> {};

TEST_P(EllipseCircle, CrossingsOnBoth) {
  const CircleCase& cc = GetParam();
  DPoint pts[4];
  int n = -1;
  ASSERT_EQ(roCalInsce(&cc.arc, &cc.e, pts, &n), 1);
  ASSERT_EQ(n, cc.count);
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(std::hypot(pts[i].x - +cc.arc.center.x, pts[i].y - +cc.arc.center.y), +cc.arc.radius, 1e-6);
    if (cc.e.radius2 > 0) {
      EXPECT_NEAR(OnEllipse(cc.e, pts[i]), 0.0, 1e-6);
    }
    if (i < (int)cc.pts.size()) {
      EXPECT_NEAR(pts[i].x, cc.pts[i].x, 1e-6) << i;
      EXPECT_NEAR(pts[i].y, cc.pts[i].y, 1e-6) << i;
    }
  }
}

const double kCx = std::sqrt(2.25 - 1.75 / 3);  // x of the crossings of r = 1.5 with a = 2, b = 1
const double kCy = std::sqrt(1.75 / 3);

INSTANTIATE_TEST_SUITE_P(
    Circles, EllipseCircle,
    ::testing::Values(CircleCase{"Concentric",
                                 Arc(5, 5, 1.5),
                                 Full(5, 5, 2, 1),
                                 4,
                                 {{5 + kCx, 5 + kCy}, {5 - kCx, 5 + kCy}, {5 + kCx, 5 - kCy}, {5 - kCx, 5 - kCy}}},
                      CircleCase{"ConcentricUpperArc",
                                 Arc(5, 5, 1.5, 0, 180),
                                 Full(5, 5, 2, 1),
                                 2,
                                 {{5 + kCx, 5 + kCy}, {5 - kCx, 5 + kCy}}},
                      CircleCase{"SameAsCircle", Arc(0, 0, 1), Full(0, 0, 1, 1), 0, {}},
                      CircleCase{"Offset", Arc(2, 0.5, 1), Full(0, 0, 2, 1, 0), 2, {}},
                      CircleCase{"OffsetRotated", Arc(1, 2, 1.5), Full(0, 1, 3, 1, 30), 4, {}},
                      CircleCase{"TouchingVertex", Arc(3, 0, 1), Full(0, 0, 2, 1), 1, {{2, 0}}},
                      CircleCase{"Apart", Arc(10, 0, 1), Full(0, 0, 2, 1), 0, {}},
                      CircleCase{"EllipseArcOnly", Arc(5, 5, 1.5), Elp(5, 5, 2, 1, 0, 0, 90), 1, {{5 + kCx, 5 + kCy}}}),
    [](const ::testing::TestParamInfo<CircleCase>& i) { return std::string(i.param.name); });

TEST(EllipseCircleLocal, FlatEllipseAndRefusals) {
  DPoint out[4];
  EXPECT_EQ(roCalInsceLocal(3, 1, 1, 0, 1, out), 0);
  ASSERT_EQ(roCalInsceLocal(0, 1, 1, 0, 1, out), 1);
  EXPECT_DOUBLE_EQ(out[0].x, 0);
  EXPECT_DOUBLE_EQ(out[0].y, 1);
  EXPECT_EQ(roCalInsceLocal(0, 0, 1e-7, 0, 1, out), -1001);
  EXPECT_EQ(roCalInsceLocal(0, 0, 1, 2, 1, out), -1001);
  EXPECT_EQ(roCalInsceLocal(0, 0, 1, 0.5, 1e-7, out), -1001);
  EXPECT_EQ(roCalInsceLocal(std::numeric_limits<double>::quiet_NaN(), 0, 2, 1, 1, out), 0);
}

TEST(EllipseCircleLocal, DoubleRootBeyondTheCircleGivesNoNaN) {
  // Centre on the minor axis far away: the double root of the reduced
  // equation lies outside the circle.
  DPoint out[4];
  const double a = 2, b = 1, r = 0.5;
  // Choose cy so that the discriminant vanishes: (a²cy)² = K(a² - b²).
  // K = a²cy² - a²b² + b²r²  =>  a⁴cy² = (a²cy² - a²b² + b²r²)(a² - b²)
  const double a2 = a * a, b2 = b * b, dd = a2 - b2;
  const double cy = std::sqrt((-a2 * b2 + b2 * r * r) * dd / (a2 * a2 - a2 * dd));
  const int n = roCalInsceLocal(0, cy, a, b, r, out);
  ASSERT_GE(n, 0);
  for (int i = 0; i < n; ++i) {
    EXPECT_FALSE(std::isnan(out[i].x));
    EXPECT_FALSE(std::isnan(out[i].y));
  }
}

struct TwoCase {
  const char* name;
  DtEllipse e1, e2;
  int result;
  int count;
  std::vector<DPoint> pts;
};

class EllipseEllipse : public ::testing::TestWithParam<TwoCase> {};

TEST_P(EllipseEllipse, CrossingsOnBoth) {
  const TwoCase& tc = GetParam();
  DPoint pts[4];
  int n = -1;
  ASSERT_EQ(roCalIns2e(&tc.e1, &tc.e2, pts, &n), tc.result);
  ASSERT_EQ(n, tc.count);
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(OnEllipse(tc.e1, pts[i]), 0.0, 1e-6) << i;
    EXPECT_NEAR(OnEllipse(tc.e2, pts[i]), 0.0, 1e-6) << i;
    EXPECT_EQ(roCalOnelp(&tc.e1, &pts[i]), 1) << i;
    EXPECT_EQ(roCalOnelp(&tc.e2, &pts[i]), 1) << i;
    if (i < (int)tc.pts.size()) {
      EXPECT_NEAR(pts[i].x, tc.pts[i].x, 1e-6) << i;
      EXPECT_NEAR(pts[i].y, tc.pts[i].y, 1e-6) << i;
    }
  }
}

const double kYs = std::sqrt(1 - 0.25 / 4);

INSTANTIATE_TEST_SUITE_P(
    Ellipses, EllipseEllipse,
    ::testing::Values(TwoCase{"SameCurve", Full(0, 0, 2, 1), Elp(0, 0, 2, 1, 0, 10, 50), 0, 0, {}},
                      TwoCase{"ShiftedAlongMajor", Full(0, 0, 2, 1), Full(1, 0, 2, 1), 1, 2, {}},
                      TwoCase{"TouchingEnds", Full(0, 0, 2, 1), Full(4, 0, 2, 1), 1, 1, {{2, 0}}},
                      TwoCase{"Crossed", Full(0, 0, 2, 1), Full(0, 0, 2, 1, 90), 1, 4, {}},
                      TwoCase{"CrossedUpperArc", Elp(0, 0, 2, 1, 0, 0, 180), Full(0, 0, 2, 1, 90), 1, 2, {}},
                      TwoCase{"RotatedOffset", Full(1, 2, 3, 1, 20), Full(2, 1, 2.5, 1.2, 100), 1, 4, {}},
                      TwoCase{"SwappedRadiiForm", Full(0, 0, 1, 2), Full(0, 0, 2, 1), 1, 4, {}},
                      TwoCase{"Apart", Full(0, 0, 2, 1), Full(10, 0, 2, 1), 1, 0, {}},
                      TwoCase{"Nested", Full(0, 0, 4, 3), Full(0.5, 0, 2, 1), 1, 0, {}}),
    [](const ::testing::TestParamInfo<TwoCase>& i) { return std::string(i.param.name); });

TEST(EllipseEllipse, ShiftedCrossingsAtHalfUnit) {
  const DtEllipse a = Full(0, 0, 2, 1), b = Full(1, 0, 2, 1);
  DPoint pts[4];
  int n = 0;
  ASSERT_EQ(roCalIns2e(&a, &b, pts, &n), 1);
  ASSERT_EQ(n, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(pts[i].x, 0.5, 1e-6);
    EXPECT_NEAR(std::fabs(pts[i].y), kYs, 1e-6);
  }
  EXPECT_GT(std::fabs(pts[0].y - pts[1].y), 1.0);
}

TEST(EllipseRytz, ConjugateDiametersGiveAxes) {
  const DPoint M{0, 0};
  const DPoint P{2 * cosd(30), sind(30)}, Q{2 * cosd(120), sind(120)};
  double A, B, rot;
  ASSERT_EQ(roCalElpRytz(&M, &P, &Q, &A, &B, &rot), 0);
  EXPECT_NEAR(A, 4, 1e-9);
  EXPECT_NEAR(B, 2, 1e-9);
  EXPECT_NEAR(std::fmod(rot, 180.0), 0.0, 1e-9);
  const DPoint R{4, 2};
  const DPoint S{2, 1};
  EXPECT_EQ(roCalElpRytz(&M, &R, &S, &A, &B, &rot), -1);
  EXPECT_EQ(A, 0.0);
}

}  // namespace calc_ellipse_test

namespace calc_ellipse_test {

// Non-finite and huge input: every function returns, counts stay in range
// and the points reported are finite.
class EllipseBadInput : public ::testing::TestWithParam<double> {};

TEST_P(EllipseBadInput, DefinedResults) {
  const double v = GetParam();
  const DtEllipse good = Full(0, 0, 2, 1);
  const DtEllipse bad[] = {Full(v, 0, 2, 1), Full(0, 0, v, 1), Full(0, 0, 2, v), Full(0, 0, 2, 1, v),
                           Elp(0, 0, 2, 1, 0, v, 90)};
  auto finite = [](const DPoint* p, int n) {
    for (int i = 0; i < n; ++i)
      if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return false;
    return true;
  };
  for (const DtEllipse& e : bad) {
    DPoint pts[4];
    int n = 0;
    const DtLine l{{-3, 0.5}, {3, 0.5}};
    roCalInsleExt(&l, &e, pts, &n);
    EXPECT_TRUE(n >= 0 && n <= 2 && finite(pts, n));
    roCalInsle(&l, &e, pts, &n);
    EXPECT_TRUE(n >= 0 && n <= 2 && finite(pts, n));
    const DtArc a = Arc(1, 0, 1.5);
    roCalInsce(&a, &e, pts, &n);
    EXPECT_TRUE(n >= 0 && n <= 4 && finite(pts, n));
    roCalIns2e(&good, &e, pts, &n);
    EXPECT_TRUE(n >= 0 && n <= 4 && finite(pts, n));
    roCalIns2e(&e, &good, pts, &n);
    EXPECT_TRUE(n >= 0 && n <= 4 && finite(pts, n));
    const DPoint p{3, 1};
    double d = 0;
    n = roEllpsPer(&p, &e, pts, &d);
    EXPECT_TRUE(n <= 2 && finite(pts, n > 0 ? n : 0));
    roCalOnelp(&e, &p);
    DPoint mn, mx;
    roCalElpMinMax(&e, &mn, &mx);
    roCalElpMinMaxEx(&e, &mn, &mx, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Values, EllipseBadInput,
                         ::testing::Values(std::numeric_limits<double>::quiet_NaN(),
                                           std::numeric_limits<double>::infinity(), -1e300, 1e300, 0.0, -2.0));

}  // namespace calc_ellipse_test
