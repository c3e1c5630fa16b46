// Tests kernel/base/roCalTangent.cpp, roCalEllipseTangent.cpp.
// Tangents of circles and ellipses, bounding rectangles and rounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "base/roCalEllipseCross.h"
#include "base/roCalEllipseTangent.h"
#include "base/roCalTangent.h"
#include "base/roGeoRecord.h"

namespace calc_tangent_test {

DtEllipse Full(double cx, double cy, double r1, double r2, double rot = 0.0) {
  DtEllipse e;
  e.center = DPoint{cx, cy};
  e.radius1 = r1;
  e.radius2 = r2;
  e.rotation = rot;
  e.start = 0;
  e.end = 360;
  e.flags = DTARC_FULL;
  return e;
}

DtArc Arc(double cx, double cy, double r, double s = 0, double e = 360, uint16_t flags = 0) {
  DtArc a;
  a.center = DPoint{cx, cy};
  a.radius = r;
  a.start = s;
  a.end = e;
  a.flags = flags;
  return a;
}

double OnEllipse(const DtEllipse& e, DPoint p) {
  const double dx = p.x - e.center.x, dy = p.y - e.center.y;
  const double c = cosd(e.rotation), s = sind(e.rotation);
  const double u = dx * c + dy * s, v = -dx * s + dy * c;
  return u * u / (e.radius1 * e.radius1) + v * v / (e.radius2 * e.radius2) - 1.0;
}

// Gradient direction of the implicit ellipse at p (the normal).
DPoint Normal(const DtEllipse& e, DPoint p) {
  const double dx = p.x - e.center.x, dy = p.y - e.center.y;
  const double c = cosd(e.rotation), s = sind(e.rotation);
  const double u = dx * c + dy * s, v = -dx * s + dy * c;
  const double gu = u / (e.radius1 * e.radius1), gv = v / (e.radius2 * e.radius2);
  return DPoint{gu * c - gv * s, gu * s + gv * c};
}

// The segment from a to b touches the ellipse at `at`: at lies on it and the
// segment is perpendicular to the normal there.
void ExpectTouches(const DtEllipse& e, const DPoint& at, const DPoint& a, const DPoint& b) {
  EXPECT_NEAR(OnEllipse(e, at), 0.0, 1e-6);
  const DPoint n = Normal(e, at);
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len = std::hypot(dx, dy) * std::hypot(n.x, n.y);
  ASSERT_GT(len, 0.0);
  EXPECT_NEAR((dx * n.x + dy * n.y) / len, 0.0, 1e-6);
}

// ---- Tangents from a point to an ellipse ------------------------------------

struct PointCase {
  const char* name;
  DPoint p;
  int result;
  DPoint t1, t2;
};

class ElpTangentFromPoint : public ::testing::TestWithParam<PointCase> {};

TEST_P(ElpTangentFromPoint, ContactPoints) {
  const PointCase& pc = GetParam();
  const DPoint c{0, 0};
  DPoint t1{9, 9}, t2{9, 9};
  ASSERT_EQ(roCalElpTangentLine(&pc.p, &c, &t1, &t2, 4, 2, 0), pc.result);
  if (pc.result != 2) return;
  EXPECT_NEAR(t1.x, pc.t1.x, 1e-3);
  EXPECT_NEAR(t1.y, pc.t1.y, 1e-3);
  EXPECT_NEAR(t2.x, pc.t2.x, 1e-3);
  EXPECT_NEAR(t2.y, pc.t2.y, 1e-3);
  const DtEllipse e = Full(0, 0, 2, 1);
  ExpectTouches(e, t1, pc.p, t1);
  ExpectTouches(e, t2, pc.p, t2);
}

INSTANTIATE_TEST_SUITE_P(Points, ElpTangentFromPoint,
                         ::testing::Values(PointCase{"OnMajorAxis", {4, 0}, 2, {1, -0.866}, {1, 0.866}},
                                           PointCase{"OnMinorAxis", {0, 3}, 2, {1.886, 0.333}, {-1.886, 0.333}},
                                           PointCase{"Inside", {0.5, 0.2}, 0, {}, {}},
                                           PointCase{"Centre", {0, 0}, 0, {}, {}}),
                         [](const ::testing::TestParamInfo<PointCase>& i) { return std::string(i.param.name); });

TEST(ElpTangentFromPoint, RotatedAndOnAuxiliaryCircle) {
  const DtEllipse e = Full(2, 1, 3, 1, 35);
  const DPoint p{2 + 5 * cosd(80), 1 + 5 * sind(80)};
  DPoint t1, t2;
  const DPoint ec = e.center;
  ASSERT_EQ(roCalElpTangentLine(&p, &ec, &t1, &t2, 6, 2, 35), 2);
  ExpectTouches(e, t1, p, t1);
  ExpectTouches(e, t2, p, t2);
  // p on the auxiliary circle (radius a) of an unrotated ellipse.
  const DtEllipse u = Full(0, 0, 2, 1);
  const DPoint q{2 * cosd(60), 2 * sind(60)};
  const DPoint o{0, 0};
  ASSERT_EQ(roCalElpTangentLine(&q, &o, &t1, &t2, 4, 2, 0), 2);
  ExpectTouches(u, t1, q, t1);
  ExpectTouches(u, t2, q, t2);
  EXPECT_GT(std::hypot(t1.x - t2.x, t1.y - t2.y), 0.1);
  // Axes in the wrong order are refused.
  EXPECT_EQ(roCalElpTangentLine(&q, &o, &t1, &t2, 2, 4, 0), -1);
}

// ---- Common tangents of two ellipses ----------------------------------------

struct TwoCase {
  const char* name;
  DtEllipse a, b;
  int count;
  std::vector<DtLine> expect;  // tangents that must be among the results
};

class ElpCommonTangents : public ::testing::TestWithParam<TwoCase> {};

TEST_P(ElpCommonTangents, TouchBothEllipses) {
  const TwoCase& tc = GetParam();
  DtLine out[4];
  const int n = roCalTangentLine2E(&tc.a, &tc.b, out);
  ASSERT_EQ(n, tc.count);
  for (int i = 0; i < n; ++i) {
    ExpectTouches(tc.a, out[i].start, out[i].start, out[i].end);
    ExpectTouches(tc.b, out[i].end, out[i].start, out[i].end);
  }
  for (const DtLine& x : tc.expect) {
    bool found = false;
    for (int i = 0; i < n && !found; ++i)
      found = std::hypot(out[i].start.x - x.start.x, out[i].start.y - x.start.y) < 1e-3 &&
              std::hypot(out[i].end.x - x.end.x, out[i].end.y - x.end.y) < 1e-3;
    EXPECT_TRUE(found) << x.start.x << "," << x.start.y << " - " << x.end.x << "," << x.end.y;
  }
}

const double k745 = std::sqrt(1 - (4.0 / 3) * (4.0 / 3) / 4);

INSTANTIATE_TEST_SUITE_P(
    Pairs, ElpCommonTangents,
    ::testing::Values(
        TwoCase{"Apart",
                Full(0, 0, 2, 1),
                Full(6, 0, 2, 1),
                4,
                {{{0, 1}, {6, 1}},
                 {{0, -1}, {6, -1}},
                 {{4.0 / 3, k745}, {14.0 / 3, -k745}},
                 {{4.0 / 3, -k745}, {14.0 / 3, k745}}}},
        TwoCase{"Overlapping", Full(0, 0, 2, 1), Full(1, 0, 2, 1), 2, {{{0, 1}, {1, 1}}, {{0, -1}, {1, -1}}}},
        TwoCase{"Nested", Full(0, 0, 4, 3), Full(0, 0, 2, 1), 0, {}},
        TwoCase{"VerticalTangents", Full(0, 0, 2, 1), Full(0, 5, 2, 1), 4, {{{2, 0}, {2, 5}}, {{-2, 0}, {-2, 5}}}},
        TwoCase{"EqualCircles", Full(0, 0, 1, 1), Full(4, 0, 1, 1), 4, {{{0.5, 0.8660254}, {3.5, -0.8660254}}}},
        TwoCase{"CrossedSameCentre", Full(0, 0, 2, 1), Full(0, 0, 2, 1, 90), 4, {}}),
    [](const ::testing::TestParamInfo<TwoCase>& i) { return std::string(i.param.name); });

TEST(ElpCommonTangents, CrossedSameCentreContacts) {
  DtLine out[4];
  const DtEllipse a = Full(0, 0, 2, 1), b = Full(0, 0, 2, 1, 90);
  ASSERT_EQ(roCalTangentLine2E(&a, &b, out), 4);
  const double big = 4 / std::sqrt(5.0), small = 1 / std::sqrt(5.0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(std::fabs(out[i].start.x), big, 1e-3);
    EXPECT_NEAR(std::fabs(out[i].start.y), small, 1e-3);
    EXPECT_NEAR(std::fabs(out[i].end.x), small, 1e-3);
    EXPECT_NEAR(std::fabs(out[i].end.y), big, 1e-3);
  }
}

TEST(Bairstow, RootsOrderAndBadInput) {
  // (x - 1)(x - 2)(x - 3)(x - 4)
  double c[5] = {1, -10, 35, -50, 24};
  double re[4], im[4];
  ASSERT_EQ(roCalBairstow(c, 4, 1e-8, re, im), 0);
  std::vector<double> got(re, re + 4);
  std::sort(got.begin(), got.end());
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], i + 1, 1e-6);
  for (double v : im) EXPECT_EQ(v, 0.0);
  // Odd degree: the Newton root goes to the last place.
  double c3[4] = {1, -6, 11, -6};
  double r3[3], i3[3];
  ASSERT_EQ(roCalBairstow(c3, 3, 1e-10, r3, i3), 0);
  std::vector<double> g3(r3, r3 + 3);
  std::sort(g3.begin(), g3.end());
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(g3[i], i + 1, 1e-6);
  double z[3] = {0, 1, 1};
  EXPECT_EQ(roCalBairstow(z, 2, 1e-8, re, im), 999);
  double ok[3] = {1, 1, 1};
  EXPECT_EQ(roCalBairstow(ok, 2, 0.0, re, im), 999);
  EXPECT_EQ(roCalBairstow(ok, 1, 1e-8, re, im), 999);
  // Non-finite coefficients end with a failure status, not a hang.
  double bad[5] = {1, std::numeric_limits<double>::quiet_NaN(), 1, 1, 1};
  EXPECT_NE(roCalBairstow(bad, 4, 1e-8, re, im), 0);
}

// ---- Circles -------------------------------------------------------------------

TEST(CircleTangents, FromPoint) {
  const DtArc c = Arc(1, 1, 1);
  DPoint out[2];
  const DPoint p{3, 1};
  ASSERT_EQ(roCalTangentLinePA(&p, &c, out), 2);
  for (const DPoint& t : out) {
    EXPECT_NEAR(std::hypot(t.x - 1, t.y - 1), 1, 1e-12);
    EXPECT_NEAR((t.x - 1) * (p.x - t.x) + (t.y - 1) * (p.y - t.y), 0, 1e-12);
  }
  const DPoint on{2, 1}, in{1.5, 1};
  EXPECT_EQ(roCalTangentLinePA(&on, &c, out), 0);
  EXPECT_EQ(roCalTangentLinePA(&in, &c, out), 0);
}

struct Circle2Case {
  const char* name;
  DtArc a, b;
  int count;
};

class CircleCommonTangents : public ::testing::TestWithParam<Circle2Case> {};

TEST_P(CircleCommonTangents, TouchBoth) {
  const Circle2Case& cc = GetParam();
  DtLine out[4];
  const int n = roCalTangentLine2A(&cc.a, &cc.b, out);
  ASSERT_EQ(n, cc.count);
  for (int i = 0; i < n; ++i) {
    const DPoint s = out[i].start, e = out[i].end;
    EXPECT_NEAR(std::hypot(s.x - +cc.a.center.x, s.y - +cc.a.center.y), +cc.a.radius, 1e-9);
    EXPECT_NEAR(std::hypot(e.x - +cc.b.center.x, e.y - +cc.b.center.y), +cc.b.radius, 1e-9);
    const double dx = e.x - s.x, dy = e.y - s.y;
    if (std::hypot(dx, dy) < 1e-9) continue;
    EXPECT_NEAR((s.x - +cc.a.center.x) * dx + (s.y - +cc.a.center.y) * dy, 0, 1e-9);
    EXPECT_NEAR((e.x - +cc.b.center.x) * dx + (e.y - +cc.b.center.y) * dy, 0, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, CircleCommonTangents,
                         ::testing::Values(Circle2Case{"Apart", Arc(0, 0, 1), Arc(5, 1, 2), 4},
                                           Circle2Case{"Overlapping", Arc(0, 0, 2), Arc(2, 0, 1), 2},
                                           Circle2Case{"TouchOutside", Arc(0, 0, 1), Arc(2, 0, 1), 2},
                                           Circle2Case{"TouchInside", Arc(0, 0, 3), Arc(1, 0, 2), 0},
                                           Circle2Case{"Nested", Arc(0, 0, 5), Arc(1, 0, 1), 0},
                                           Circle2Case{"SameCentre", Arc(0, 0, 2), Arc(0, 0, 1), 0},
                                           Circle2Case{"ZeroRadius", Arc(0, 0, 0), Arc(3, 0, 1), 0}),
                         [](const ::testing::TestParamInfo<Circle2Case>& i) { return std::string(i.param.name); });

TEST(ElpTangentDirection, PointsForDirection) {
  const DPoint c{1, 1};
  DPoint a, b;
  // Direction = rotation + 90: the ends of the first axis.
  EXPECT_EQ(roCalElpTangent(4, 2, 30, 120, &c, &a, &b), 1);
  EXPECT_NEAR(a.x, 1 + 2 * cosd(30), 1e-9);
  EXPECT_NEAR(a.y, 1 + 2 * sind(30), 1e-9);
  EXPECT_NEAR(b.x, 1 - 2 * cosd(30), 1e-9);
  // Three quarters past the rotation the slope formula holds: the points come
  // in the opposite order.
  EXPECT_EQ(roCalElpTangent(4, 2, 30, 300, &c, &a, &b), 1);
  EXPECT_NEAR(a.x, 1 - 2 * cosd(30), 1e-9);
  EXPECT_NEAR(a.y, 1 - 2 * sind(30), 1e-9);
  EXPECT_NEAR(b.x, 1 + 2 * cosd(30), 1e-9);
  EXPECT_NEAR(b.y, 1 + 2 * sind(30), 1e-9);
  // Any direction: both points on the ellipse, tangent along the direction.
  const DtEllipse e = Full(1, 1, 2, 1, 30);
  for (double dir : {0.0, 17.0, 75.0, 210.0, 300.0, 390.0}) {
    roCalElpTangent(4, 2, 30, dir, &c, &a, &b);
    for (const DPoint* p : {&a, &b}) {
      const DPoint q{p->x + cosd(dir), p->y + sind(dir)};
      ExpectTouches(e, *p, *p, q);
    }
  }
}

// ---- Rectangles ------------------------------------------------------------------

const DRect kEmpty{1.7e308, 1.7e308, -1.7e308, -1.7e308};

TEST(Extents, PointsSegmentsArcs) {
  DRect r = kEmpty;
  const DPoint p{2, 3};
  roComPmnx(&r, &p);
  EXPECT_EQ(r.minX, 2);
  EXPECT_EQ(r.maxY, 3);
  const DtLine l{{-1, 5}, {4, -2}};
  roComLmnx(&r, &l);
  EXPECT_EQ(r.minX, -1);
  EXPECT_EQ(r.minY, -2);
  EXPECT_EQ(r.maxX, 4);
  EXPECT_EQ(r.maxY, 5);

  struct ArcCase {
    DtArc arc;
    DRect box;
  } cases[] = {
      {Arc(0, 0, 1, 10, 100), {cosd(100), sind(10), cosd(10), 1}},
      {Arc(0, 0, 1, 100, 10, DTARC_CW), {cosd(100), sind(10), cosd(10), 1}},
      {Arc(0, 0, 1, 350, 10), {cosd(10), sind(350), 1, sind(10)}},
      {Arc(0, 0, 2, 0, 360, DTARC_FULL), {-2, -2, 2, 2}},
      {Arc(0, 0, 1, -100, 10), {cosd(-100), -1, 1, sind(10)}},
  };
  for (const ArcCase& k : cases) {
    DRect b = kEmpty;
    roComAmnx(&b, &k.arc);
    EXPECT_NEAR(b.minX, k.box.minX, 1e-12);
    EXPECT_NEAR(b.minY, k.box.minY, 1e-12);
    EXPECT_NEAR(b.maxX, k.box.maxX, 1e-12);
    EXPECT_NEAR(b.maxY, k.box.maxY, 1e-12);
  }
}

TEST(Extents, RotatedFrame) {
  DRect r = kEmpty;
  const DPoint pts[] = {{0, 0}, {1, 1}, {1, -1}};
  for (const DPoint& p : pts) roComPmnx2(&r, &p, 45);
  // In the frame turned by 45 degrees the points are (0,0), (√2,0), (0,-√2).
  const double s = std::sqrt(2.0);
  const DPoint lo{r.minX * cosd(45) + r.minY * sind(45), -r.minX * sind(45) + r.minY * cosd(45)};
  const DPoint hi{r.maxX * cosd(45) + r.maxY * sind(45), -r.maxX * sind(45) + r.maxY * cosd(45)};
  EXPECT_NEAR(lo.x, 0, 1e-12);
  EXPECT_NEAR(lo.y, -s, 1e-12);
  EXPECT_NEAR(hi.x, s, 1e-12);
  EXPECT_NEAR(hi.y, 0, 1e-12);
  EXPECT_TRUE(std::isfinite(r.minX) && std::isfinite(r.maxY));
}

// ---- Powers and rounding -----------------------------------------------------------

TEST(PowInt, WholePowers) {
  EXPECT_EQ(roCalPowInt(0, 5.0), 1.0);
  EXPECT_EQ(roCalPowInt(10, 2.0), 1024.0);
  EXPECT_EQ(roCalPowInt(-2, 10.0), 0.01);
  EXPECT_EQ(roCalPowInt(3, -2.0), -8.0);
  EXPECT_EQ(roCalPowInt(std::numeric_limits<int>::min(), 2.0), 0.0);
}

struct RoundCase {
  double in;
  int exponent;
  double out;
};

class RoundDecimal : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundDecimal, Value) {
  double v = GetParam().in;
  EXPECT_EQ(roCalRoundDecimal(&v, GetParam().exponent), 1);
  EXPECT_DOUBLE_EQ(v, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundDecimal,
                         ::testing::Values(RoundCase{2.345, -2, 2.35}, RoundCase{0.0004, -2, 0.0},
                                           RoundCase{-2.345, -2, -2.34}, RoundCase{9.996, -2, 10.0},
                                           RoundCase{0.0096, -3, 0.01}, RoundCase{0.0061, -3, 0.006},
                                           RoundCase{1234.5, 1, 1230.0}, RoundCase{1250, 2, 1300.0},
                                           RoundCase{0.6, 0, 1.0}, RoundCase{0.0, -2, 0.0},
                                           // 15 significant digits at most
                                           RoundCase{1234567890.123456789, -8, 1234567890.12346}));

TEST(RoundDecimal, NonFiniteFails) {
  double v = std::numeric_limits<double>::infinity();
  EXPECT_EQ(roCalRoundDecimal(&v, -2), 0);
  v = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(roCalRoundDecimal(&v, -2), 0);
}

}  // namespace calc_tangent_test

namespace calc_tangent_test {

class TangentBadInput : public ::testing::TestWithParam<double> {};

TEST_P(TangentBadInput, DefinedResults) {
  const double v = GetParam();
  auto finite = [](DPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  const DtEllipse good = Full(0, 0, 2, 1);
  const DtEllipse bad[] = {Full(v, 0, 2, 1), Full(0, 0, v, 1), Full(0, 0, 2, v), Full(0, 0, 2, 1, v)};
  for (const DtEllipse& e : bad) {
    DtLine out[4];
    int n = roCalTangentLine2E(&good, &e, out);
    EXPECT_TRUE(n >= 0 && n <= 4);
    for (int i = 0; i < n; ++i) EXPECT_TRUE(finite(out[i].start) && finite(out[i].end));
    n = roCalTangentLine2E(&e, &good, out);
    EXPECT_TRUE(n >= 0 && n <= 4);
  }
  const DPoint p{v, 3}, c{0, 0};
  DPoint t1, t2;
  const int r = roCalElpTangentLine(&p, &c, &t1, &t2, 4, 2, 0);
  EXPECT_TRUE(r <= 0 || (finite(t1) && finite(t2)));
  DtLine l4[4];
  const DtArc a = Arc(0, 0, 1), b = Arc(v, 0, 1);
  const int n2 = roCalTangentLine2A(&a, &b, l4);
  EXPECT_TRUE(n2 == 0 || n2 == 2 || n2 == 4);
  DRect rc{1.7e308, 1.7e308, -1.7e308, -1.7e308};
  const DtArc huge = Arc(0, 0, 1, v, 10);
  roComAmnx(&rc, &huge);
  roCalElpTangent(4, 2, 0, v, &c, &t1, &t2);
  double x = v;
  roCalRoundDecimal(&x, -2);
}

INSTANTIATE_TEST_SUITE_P(Values, TangentBadInput,
                         ::testing::Values(std::numeric_limits<double>::quiet_NaN(),
                                           std::numeric_limits<double>::infinity(), -1e300, 1e300, 0.0));

}  // namespace calc_tangent_test

namespace calc_tangent_test {

// Seeded random pairs: crossings lie on both ellipses, tangents touch both, and
// the counts agree (two crossings leave two common tangents; no crossing
// leaves none or four; four crossings leave four).
TEST(EllipsePairsConsistency, CrossingsAndTangentsAgree) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> pos(-3, 3), rad(0.3, 3), ang(0, 360);
  int mismatches = 0;
  for (int i = 0; i < 2000; ++i) {
    const DtEllipse a = Full(pos(gen), pos(gen), rad(gen), rad(gen), ang(gen));
    const DtEllipse b = Full(pos(gen), pos(gen), rad(gen), rad(gen), ang(gen));
    DPoint p[4];
    int n = 0;
    ASSERT_EQ(roCalIns2e(&a, &b, p, &n), 1);
    for (int k = 0; k < n; ++k) {
      EXPECT_NEAR(OnEllipse(a, p[k]), 0.0, 1e-5);
      EXPECT_NEAR(OnEllipse(b, p[k]), 0.0, 1e-5);
    }
    DtLine t[4];
    const int m = roCalTangentLine2E(&a, &b, t);
    for (int k = 0; k < m; ++k) {
      EXPECT_NEAR(OnEllipse(a, t[k].start), 0.0, 1e-5);
      EXPECT_NEAR(OnEllipse(b, t[k].end), 0.0, 1e-5);
    }
    const bool agree = (n == 2 && m == 2) || (n == 0 && (m == 0 || m == 4)) || (n == 4 && m == 4);
    if (!agree) ++mismatches;
  }
  EXPECT_LE(mismatches, 2);
}

}  // namespace calc_tangent_test
