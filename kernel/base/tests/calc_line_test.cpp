// Tests kernel/base/roCalLine.cpp, roCalEllipseForm.cpp.
// On-segment and angle-on-arc tests, lines and circles, normal form of
// ellipses and segment offsets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "base/roCalBase.h"
#include "base/roCalEllipseForm.h"
#include "base/roCalLine.h"
#include "base/roGeoRecord.h"

namespace calc_line_test {

const double kPi = 3.141592653589793;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

class CalcLine : public ::testing::Test {
 protected:
  void SetUp() override { roCalErrDistSet(1e-6); }
  void TearDown() override { roCalErrDistSet(1e-6); }
};

DtLine Seg(double x1, double y1, double x2, double y2) { return DtLine{{x1, y1}, {x2, y2}}; }
DtArc Circle(double x, double y, double r) { return DtArc{{x, y}, r, 0, 360, DTARC_FULL}; }
DtArc ArcOf(double x, double y, double r, double s, double e, uint16_t flags = 0) {
  return DtArc{{x, y}, r, s, e, flags};
}

// A point lies on a circle when its distance from the centre is the radius.
void ExpectOnCircle(const DPoint& p, const DtArc& c, double tol = 1e-9) {
  EXPECT_NEAR(std::hypot(p.x - c.center.x, p.y - c.center.y), c.radius, tol) << p.x << "," << p.y;
}

TEST_F(CalcLine, OnSegmentTest) {
  struct Case {
    DPoint a, b, p;
    int expected;
  } const cases[] = {
      {{0, 0}, {0, 0}, {0, 0}, 0},                // start test comes before the length test
      {{0, 0}, {0, 0}, {1, 0}, -1},               // degenerate segment
      {{0, 0}, {0.5e-6, 0}, {1, 0}, -1},          // shorter than the error distance
      {{0, 0}, {1, 0}, {0.5, 0.0000009}, 0},      // within the error distance of the line
      {{0, 0}, {1, 0}, {0.5, 0.000001}, 1},       // strict distance test
      {{0, 0}, {1, 0}, {1.0000005, 0}, 0},        // within t of the end
      {{0, 0}, {1, 0}, {1.00001, 0}, 1},          // beyond the end
      {{0, 0}, {1, 0}, {-0.5, 0}, 1},             // on the line, outside the segment
      {{0, 0}, {1, 0}, {kNaN, 0}, 1},
      {{0, 0}, {1, 0}, {0.5, 3}, 1},                      // well off the line
      {{0, 0}, {1, 1}, {0.5 + 2e-6, 0.5 - 2e-6}, 1},       // off a slanted line by 2.8t
      {{0, 0}, {1, 1}, {0.5 + 0.3e-6, 0.5 - 0.3e-6}, 0},   // on it within t
      {{0, 0}, {1, 1}, {2, 2}, 1},                        // on its line beyond the end
      {{5, 5}, {5, 5 + 0.9e-6}, {5.5, 5}, -1},             // shorter than t, point far off
      {{0, 0}, {1e4, 0}, {1e4 + 0.5e-6, 0.5e-6}, 0},       // near the far end of a long segment
  };
  for (const auto& c : cases)
    EXPECT_EQ(roCalOnlinCore(&c.a, &c.b, &c.p), c.expected) << c.p.x << "," << c.p.y;
}

TEST_F(CalcLine, AngleOnArcRange) {
  struct Case {
    double s, e, a, r;
    int core;
  } const cases[] = {
      {0, 90, 45, 1, 0},          {0, 90, 135, 1, 1},          {350, 10, 5, 1, 0},
      {350, 10, 355, 1, 0},       {350, 10, 180, 1, 1},        {0, 90, 90.00005, 1, 0},  // within EPD(1)
      {0, 90, 90.0001, 1, 1},     {0, 90, -270, 1, 0},         {0, 90, 450, 1, 0},
      {10, 10 + 359.99999, 200, 1, 0},  // whole arc
      {0, 90, kNaN, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(roCalChkdegrCore(c.s, c.e, c.a, c.r), c.core) << c.s << " " << c.e << " " << c.a;
    EXPECT_EQ(roCalChkdegr(c.s, c.e, c.a, c.r), 1 - c.core) << c.s << " " << c.e << " " << c.a;
  }
  // Huge angles terminate (the turn count is lost at this size).
  roCalChkdegrCore(0, 90, 1e300, 1);
  roCalChkdegrCore(0, 90, -1e300, 1);
  roCalChkdegrCore(-1e300, 1e300, 5, 1);
  const DtArc cw = ArcOf(0, 0, 1, 90, 0, DTARC_CW);
  EXPECT_EQ(roCalChkAngle(&cw, 45), 1);
  EXPECT_EQ(roCalChkAngle(&cw, 180), 0);
}

TEST_F(CalcLine, VectorAngleInRadians) {
  const DPoint o{0, 0};
  struct Case {
    DPoint to;
    double expected;
  } const cases[] = {
      {{0, 1}, kPi / 2}, {{-1, 0}, kPi}, {{0, -1}, 3 * kPi / 2}, {{0, 0}, 0}, {{1, 0}, 0},
      {{1, -0.5e-7}, 0}, {{1, 1}, kPi / 4}, {{1, -1}, 7 * kPi / 4},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(roCalVecAngleRad(&o, &c.to), c.expected) << c.to.x << "," << c.to.y;
}

TEST_F(CalcLine, SegmentCrossings) {
  struct Case {
    const char* name;
    DtLine a, b;
    int result;
    DPoint out;
  } const cases[] = {
      {"interior", Seg(0, 0, 10, 10), Seg(0, 10, 10, 0), 0, {5, 5}},
      {"beyond one end", Seg(0, 0, 1, 0), Seg(5, -1, 5, 1), 1, {5, 0}},
      {"parallel", Seg(0, 0, 10, 0), Seg(0, 1, 10, 1), 2, {0, 0}},
      {"common end at an angle", Seg(0, 0, 10, 0), Seg(10, 0, 10, 5), 0, {10, 0}},
      {"collinear sharing one end", Seg(0, 0, 10, 0), Seg(10, 0, 20, 0), 2, {0, 0}},
      {"nearly straight continuation", Seg(0, 0, 10, 0), Seg(10, 0, 20, 5e-7), 2, {0, 0}},
  };
  for (const auto& c : cases) {
    DPoint out{-1, -1};
    EXPECT_EQ(roCalIns2l(&c.a, &c.b, &out), c.result) << c.name;
    EXPECT_NEAR(out.x, c.out.x, 1e-12) << c.name;
    EXPECT_NEAR(out.y, c.out.y, 1e-12) << c.name;
  }
  DPoint out;
  const DtLine a = Seg(0, 0, 1, 0), b = Seg(5, -1, 5, 1);
  EXPECT_EQ(roCalIns2lext(&a, &b, &out), 1);
  const DtLine c = Seg(0, 1, 1, 1);
  EXPECT_EQ(roCalParallel(&a, &c), 1);
  EXPECT_EQ(roCalParallel(&a, &b), 0);
  // Overlapping collinear segments sharing an end: the product at that end is positive.
  const DPoint p1{0, 0}, p2{10, 0}, q1{0, 0}, q2{-2000, 0};
  EXPECT_EQ(roCalIns2lCore(&p1, &p2, &q1, &q2, &out), 0);
  const DPoint r1{-1e-7, 0}, r2{-2000, 0};
  EXPECT_EQ(roCalIns2lCore(&p1, &p2, &r1, &r2, &out), 1);  // (p1 - r1).(p1 - r2) = 2e-4 > 1e-6
  EXPECT_DOUBLE_EQ(out.x, 0);
}

TEST_F(CalcLine, LineCircleCrossings) {
  const DtArc c = Circle(0, 0, 5);
  struct Case {
    const char* name;
    DtLine line;
    int count;
  } const cases[] = {
      {"secant", Seg(-10, 0, 10, 0), 2},
      {"tangent", Seg(-10, 5, 10, 5), 1},
      {"outside by less than t", Seg(-10, 5 + 0.5e-6, 10, 5 + 0.5e-6), 1},
      {"outside by 2t", Seg(-10, 5 + 2e-6, 10, 5 + 2e-6), 0},
      {"degenerate line", Seg(1, 1, 1, 1), 0},
  };
  for (const auto& k : cases) {
    DPoint out[2] = {{99, 99}, {99, 99}};
    EXPECT_EQ(roCalCrossLC(&k.line, &c, out), k.count) << k.name;
    for (int i = 0; i < k.count; ++i) ExpectOnCircle(out[i], c, 1e-5);
  }
  // Order: the crossing farther along the direction first.
  const DtLine l = Seg(-10, 3, 10, 3);
  DPoint out[2];
  ASSERT_EQ(roCalCrossLC(&l, &c, out), 2);
  EXPECT_DOUBLE_EQ(out[0].x, 4);
  EXPECT_DOUBLE_EQ(out[1].x, -4);
  // The tangent point outside by less than t is the foot.
  const DtLine near = Seg(-10, 5 + 0.5e-6, 10, 5 + 0.5e-6);
  ASSERT_EQ(roCalCrossLC(&near, &c, out), 1);
  EXPECT_DOUBLE_EQ(out[0].x, 0);
  EXPECT_DOUBLE_EQ(out[0].y, 5 + 0.5e-6);
  // Failure leaves count and points alone.
  const DPoint A{0, 0}, B{1, 0}, C{0, 0};
  DPoint o1{7, 7}, o2{7, 7};
  int n = 42;
  EXPECT_EQ(roCalCrossLCCore(&A, &B, &C, 0.0, &o1, &o2, &n), 1);
  EXPECT_EQ(roCalCrossLCCore(&A, &B, &C, kNaN, &o1, &o2, &n), 1);
  EXPECT_EQ(n, 42);
  EXPECT_EQ(o1.x, 7);
}

TEST_F(CalcLine, SegmentArcCrossings) {
  const DtArc upper = ArcOf(0, 0, 5, 0, 180);
  struct Case {
    const char* name;
    DtLine seg;
    int n;
  } const cases[] = {
      {"both on the upper arc", Seg(-10, 3, 10, 3), 2},
      {"line below: none on the arc", Seg(-10, -3, 10, -3), 0},
      {"segment reaches only one", Seg(0, 3, 10, 3), 1},
      {"ends exactly on the arc's end point", Seg(5, -5, 5, 0), 1},
  };
  for (const auto& c : cases) {
    DPoint out[2];
    int n = -1;
    EXPECT_EQ(roCalInslc(&c.seg, &upper, out, &n), 1) << c.name;
    EXPECT_EQ(n, c.n) << c.name;
    for (int i = 0; i < n; ++i) EXPECT_EQ(roCalOnArc(&upper, &out[i]), 1) << c.name;
  }
  // Core with flags: the angle test decides first, then the segment test.
  const DPoint A{-10, -3}, B{0, -3}, C{0, 0};
  const double range[2] = {0, 180};
  DPoint o1, o2;
  int n = 0;
  int flags[2] = {-9, -9};
  EXPECT_EQ(roCalCrossLACore(&A, &B, &C, range, 5, &o1, &o2, &n, flags), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 1);
  const DPoint A2{-10, 3}, B2{0, 3};
  EXPECT_EQ(roCalCrossLACore(&A2, &B2, &C, range, 5, &o1, &o2, &n, flags), 0);
  EXPECT_EQ(flags[0], 1);  // (4, 3) is off the segment
  EXPECT_EQ(flags[1], 0);
  EXPECT_EQ(roCalInsLACore(&A2, &B2, &C, range, 5, &o1, &o2, &n), 0);
  EXPECT_EQ(n, 1);
  EXPECT_DOUBLE_EQ(o1.x, -4);
  EXPECT_DOUBLE_EQ(o2.x, -4);
  const double lower[2] = {180, 360};
  EXPECT_EQ(roCalInsLACore(&A2, &B2, &C, lower, 5, &o1, &o2, &n), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(o1.x, 0);
  EXPECT_EQ(o2.y, 0);
}

TEST_F(CalcLine, CircleCircleCrossings) {
  struct Case {
    const char* name;
    DtArc a, b;
    int count;
  } const cases[] = {
      {"external tangency", Circle(0, 0, 1), Circle(2, 0, 1), 1},
      {"two points", Circle(0, 0, 1), Circle(1, 0, 1), 2},
      {"concentric", Circle(0, 0, 1), Circle(0, 0, 2), 0},
      {"apart", Circle(0, 0, 1), Circle(3, 0, 1), 0},
      {"inside", Circle(0, 0, 5), Circle(1, 0, 1), 0},
      {"internal tangency", Circle(0, 0, 5), Circle(4, 0, 1), 1},
      {"radius below t", Circle(0, 0, 1e-7), Circle(0, 0, 1e-7), 0},
      {"tangent within t", Circle(0, 0, 1), Circle(2 + 0.5e-6, 0, 1), 1},
  };
  for (const auto& c : cases) {
    DPoint out[2];
    const int n = roCalCross2Circle(&c.a, &c.b, out);
    EXPECT_EQ(n, c.count) << c.name;
    for (int i = 0; i < n; ++i) {
      ExpectOnCircle(out[i], c.a, 1e-6);
      ExpectOnCircle(out[i], c.b, 1e-6);
    }
  }
  DPoint out[2];
  const DtArc a = Circle(0, 0, 1), b = Circle(2, 0, 1);
  ASSERT_EQ(roCalCross2Circle(&a, &b, out), 1);
  EXPECT_DOUBLE_EQ(out[0].x, 1);
  EXPECT_DOUBLE_EQ(out[0].y, 0);
  // The first of two points lies to the right of the direction from the first centre.
  const DtArc c = Circle(1, 0, 1);
  ASSERT_EQ(roCalCross2Circle(&a, &c, out), 2);
  EXPECT_LT(out[0].y, 0);
  EXPECT_GT(out[1].y, 0);
}

TEST_F(CalcLine, ArcArcCrossings) {
  const DtArc a = ArcOf(0, 0, 1, 0, 180);
  struct Case {
    const char* name;
    DtArc b;
    int n;
  } const cases[] = {
      {"upper arcs cross once", ArcOf(1, 0, 1, 0, 180), 1},
      {"full circles", ArcOf(1, 0, 1, 0, 360, DTARC_FULL), 1},
      {"lower arc misses", ArcOf(1, 0, 1, 180, 360), 0},
      {"meet at end points", ArcOf(2, 0, 1, 180, 270), 1},
  };
  for (const auto& c : cases) {
    DPoint out[2];
    int n = -1;
    EXPECT_EQ(roCalIns2c(&a, &c.b, out, &n), 1) << c.name;
    EXPECT_EQ(n, c.n) << c.name;
    for (int i = 0; i < n; ++i) {
      ExpectOnCircle(out[i], a, 1e-6);
      ExpectOnCircle(out[i], c.b, 1e-6);
    }
  }
}

TEST_F(CalcLine, ArcArcCoreForDistances) {
  const DPoint c1{0, 0}, c2{1, 0};
  const double upper[2] = {0, 180}, lower[2] = {180, 360}, whole[2] = {0, 360};
  DPoint o1{9, 9}, o2{9, 9};
  int n = -1;
  EXPECT_EQ(roCalCross2ArcCore(&c1, &c1, upper, upper, &n, 1, 1, &o1, &o2), 1);  // the same arc
  EXPECT_EQ(roCalCross2ArcCore(&c1, &c2, upper, upper, &n, 0, 1, &o1, &o2), 1);  // radius 0
  EXPECT_EQ(roCalCross2ArcCore(&c1, &c2, upper, upper, &n, 1, 1, &o1, &o2), 0);
  EXPECT_EQ(n, 1);
  EXPECT_NEAR(o1.x, 0.5, 1e-12);
  EXPECT_GT(o1.y, 0);
  EXPECT_EQ(o1.x, o2.x);
  EXPECT_EQ(roCalCross2ArcCore(&c1, &c2, whole, whole, &n, 1, 1, &o1, &o2), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(roCalCross2ArcCore(&c1, &c2, upper, lower, &n, 1, 1, &o1, &o2), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(o1.x, 0);
  EXPECT_EQ(o2.y, 0);
  // Concentric arcs of one radius meet where one ends and the other starts.
  const double first[2] = {0, 90}, second[2] = {90, 180};
  EXPECT_EQ(roCalCross2ArcCore(&c1, &c1, second, first, &n, 1, 1, &o1, &o2), 0);
  EXPECT_EQ(n, 1);
  EXPECT_NEAR(o1.x, 0, 1e-12);
  EXPECT_NEAR(o1.y, 1, 1e-12);
  const double ring1[2] = {0, 180}, ring2[2] = {180, 360};
  EXPECT_EQ(roCalCross2ArcCore(&c1, &c1, ring1, ring2, &n, 1, 1, &o1, &o2), 0);
  EXPECT_EQ(n, 2);
  // Concentric with different radii: nothing.
  EXPECT_EQ(roCalCross2ArcCore(&c1, &c1, first, second, &n, 1, 2, &o1, &o2), 0);
  EXPECT_EQ(n, 0);
}

TEST_F(CalcLine, PositionsAndOnTests) {
  const DtLine l = Seg(0, 0, 1, 0);
  struct Case {
    DPoint p;
    int side;
  } const cases[] = {{{0, 1}, -1}, {{0, -1}, 1}, {{5, 0.5e-6}, 0}, {{5, -1e-6}, 1}};
  for (const auto& c : cases) {
    int side = 99;
    EXPECT_EQ(roCalPosln(&l, &c.p, &side), 1);
    EXPECT_EQ(side, c.side) << c.p.x << "," << c.p.y;
  }
  const DtLine zero = Seg(1, 1, 1, 1);
  int side = 99;
  const DPoint p{0, 0};
  EXPECT_EQ(roCalPosln(&zero, &p, &side), 0);
  EXPECT_EQ(side, 99);
  const DPoint onExt{100, 0.5e-6};
  EXPECT_EQ(roCalOnlinExt(&l, &onExt), 1);
  EXPECT_EQ(roCalOnlin(&l, &onExt), 0);
  const DPoint mid{0.5, 0};
  EXPECT_EQ(roCalOnlin(&l, &mid), 1);
  EXPECT_EQ(roCalOnlin2(&l, &mid), 1);

  const DtArc c = Circle(0, 0, 2);
  struct PCase {
    DPoint p;
    int pos;
  } const pcases[] = {{{1, 0}, -1}, {{3, 0}, 1}, {{0, 2}, 0}, {{2 + 0.9e-6, 0}, 0}, {{2 + 1e-6, 0}, 1}};
  for (const auto& k : pcases) {
    int pos = 99;
    EXPECT_EQ(roCalPosar(&c, &k.p, &pos), 1);
    EXPECT_EQ(pos, k.pos) << k.p.x;
    EXPECT_EQ(roCalOnCircle(&c, &k.p), k.pos == 0 ? 1 : 0) << k.p.x;
  }
  const DtArc r0 = Circle(0, 0, 0);
  int pos = 99;
  EXPECT_EQ(roCalPosar(&r0, &p, &pos), 0);

  const DtArc quarter = ArcOf(0, 0, 1, 0, 90);
  const DPoint on{std::sqrt(0.5), std::sqrt(0.5)}, off{-1, 0}, endPt{1, 0}, notOnCircle{0.5, 0.5};
  EXPECT_EQ(roCalOnArc(&quarter, &on), 1);
  EXPECT_EQ(roCalOnArc(&quarter, &off), 0);
  EXPECT_EQ(roCalOnArc(&quarter, &endPt), 1);
  EXPECT_EQ(roCalOnArc(&quarter, &notOnCircle), 0);
}

TEST_F(CalcLine, PerpendicularFoot) {
  const DtLine l = Seg(0, 0, 10, 0);
  struct Case {
    DPoint p;
    int result;
    DPoint foot;
    double dist;
  } const cases[] = {{{5, 3}, 0, {5, 0}, 3}, {{12, 3}, 1, {12, 0}, 3}, {{0, -2}, 0, {0, 0}, 2}};
  for (const auto& c : cases) {
    DPoint foot;
    double dist = -1;
    EXPECT_EQ(roCalPerln(&l, &c.p, &foot, &dist), c.result);
    EXPECT_DOUBLE_EQ(foot.x, c.foot.x);
    EXPECT_DOUBLE_EQ(foot.y, c.foot.y);
    EXPECT_DOUBLE_EQ(dist, c.dist);
  }
  const DtLine tiny = Seg(0, 0, 1e-5, 0);
  DPoint foot{7, 7};
  double dist = 5;
  const DPoint p{5, 3};
  EXPECT_EQ(roCalPerln(&tiny, &p, &foot, &dist), -1);
  EXPECT_EQ(dist, 0);
  EXPECT_EQ(roCalPerln(&tiny, &p, &foot, nullptr), -1);
  EXPECT_EQ(roCalPerln(&l, &p, &foot, nullptr), 0);
}

TEST_F(CalcLine, ParallelsRotationsMirrors) {
  const DtLine l = Seg(0, 0, 10, 0);
  DtLine out;
  EXPECT_EQ(roCalPalds(&l, 2, 1, &out), 1);
  EXPECT_NEAR(out.start.x, 0, 1e-12);
  EXPECT_NEAR(out.start.y, -2, 1e-12);
  EXPECT_NEAR(out.end.x, 10, 1e-12);
  EXPECT_NEAR(out.end.y, -2, 1e-12);
  EXPECT_EQ(roCalPalds(&l, 2, -1, &out), 1);
  EXPECT_NEAR(out.start.y, 2, 1e-12);
  DtLine same = l;
  EXPECT_EQ(roCalPalds(&same, 2, 1, &same), 1);  // in place
  EXPECT_NEAR(same.end.y, -2, 1e-12);
  const DtLine zero = Seg(1, 1, 1, 1);
  EXPECT_EQ(roCalPalds(&zero, 2, 1, &out), 0);

  const DPoint c{1, 1}, p{2, 1};
  DPoint r;
  EXPECT_EQ(roCalRvpnt(&c, &p, &r, 90), 0);
  EXPECT_NEAR(r.x, 1, 1e-12);
  EXPECT_NEAR(r.y, 2, 1e-12);

  const DtArc arc = ArcOf(3, 4, 2, 0, 90, DTARC_AREA);
  DtArc ra{};
  const DPoint own{3, 4};
  EXPECT_EQ(roCalRvarc(&arc, &own, 300, &ra), 1);
  EXPECT_DOUBLE_EQ(ra.start, -60);
  EXPECT_DOUBLE_EQ(ra.end, 30);
  EXPECT_DOUBLE_EQ(ra.radius, 2);
  EXPECT_EQ(ra.flags, 0);  // flags are not written
  const DtArc full = ArcOf(0, 0, 2, 10, 370);
  const DPoint origin{0, 0};
  EXPECT_EQ(roCalRvarc(&full, &origin, 45, &ra), 1);
  EXPECT_DOUBLE_EQ(ra.start, 0);
  EXPECT_DOUBLE_EQ(ra.end, 360);
  const DtArc neg = ArcOf(0, 0, 2, -350, -300);
  EXPECT_EQ(roCalRvarc(&neg, &origin, -20, &ra), 1);
  EXPECT_DOUBLE_EQ(ra.start, -10);
  EXPECT_DOUBLE_EQ(ra.end, 40);

  const DtLine axis = Seg(0, 0, 1, 1);
  const DPoint q{1, 0};
  DPoint m;
  EXPECT_EQ(roCalVmpnt(&axis, &q, &m), 1);
  EXPECT_NEAR(m.x, 0, 1e-12);
  EXPECT_NEAR(m.y, 1, 1e-12);
  EXPECT_EQ(roCalVmpnt(&zero, &q, &m), 0);  // no direction: no mirror
  EXPECT_EQ(m.x, 1);
}

TEST_F(CalcLine, EllipseNormalForm) {
  const DtEllipse tall{{1, 2}, 1, 2, 0, 0, 360, DTARC_AREA};
  DtEllipse out{};
  EXPECT_EQ(roEllipseConvLS(&tall, &out), 1);
  EXPECT_DOUBLE_EQ(out.radius1, 2);
  EXPECT_DOUBLE_EQ(out.radius2, 1);
  EXPECT_DOUBLE_EQ(out.rotation, 90);
  EXPECT_EQ(out.flags, DTARC_AREA);
  // The curve is unchanged: the start point in both forms.
  auto pointAt = [](const DtEllipse& e, double t) {
    const double x = e.radius1 * cosd(t), y = e.radius2 * sind(t);
    return DPoint{e.center.x + x * cosd(e.rotation) - y * sind(e.rotation),
                  e.center.y + x * sind(e.rotation) + y * cosd(e.rotation)};
  };
  const DtEllipse arc{{0, 0}, 1, 2, 30, 10, 80, 0};
  ASSERT_EQ(roEllipseConvLS(&arc, &out), 1);
  for (double t : {10.0, 45.0, 80.0}) {
    const DPoint a = pointAt(arc, t), b = pointAt(out, t - 90);
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
  }
  EXPECT_LT(out.start, out.end);
  const DtEllipse wide{{0, 0}, 3, 2, 400, 5, 6, 1};
  EXPECT_EQ(roEllipseConvLS(&wide, &out), 0);
  EXPECT_EQ(std::memcmp(&wide, &out, sizeof out), 0);
  const DtEllipse round{{0, 0}, 2, 2, 0, 5, 6, 0};
  EXPECT_EQ(roEllipseConvLS(&round, &out), 0);
  // Rotation brought into -360..360.
  const DtEllipse turned{{0, 0}, 1, 2, 300, 0, 90, 0};
  ASSERT_EQ(roEllipseConvLS(&turned, &out), 1);
  EXPECT_DOUBLE_EQ(out.rotation, 30);
}

TEST_F(CalcLine, SegmentOffsetAndReversal) {
  struct Case {
    int side;
    double y;
  } const cases[] = {{0, -1}, {1, -1}, {-1, 1}};
  for (const auto& c : cases) {
    const DtLine l = Seg(0, 0, 10, 0);
    DtLine out;
    EXPECT_EQ(roOffsetLine(&l, 1, c.side, &out), 1);
    EXPECT_DOUBLE_EQ(out.start.y, c.y);
    EXPECT_DOUBLE_EQ(out.end.y, c.y);
    EXPECT_DOUBLE_EQ(out.end.x, 10);
    EXPECT_DOUBLE_EQ(l.start.y, 0);  // input untouched
  }
  DtLine shortSeg = Seg(0, 0, 0.5e-6, 0);
  EXPECT_EQ(roCalOffsetLine(&shortSeg, 1, 0), 0);
  EXPECT_DOUBLE_EQ(shortSeg.start.y, 0);
  DtLine r = Seg(1, 2, 3, 4);
  roInvdLine(&r);
  EXPECT_DOUBLE_EQ(r.start.x, 3);
  EXPECT_DOUBLE_EQ(r.end.y, 2);
}

}  // namespace calc_line_test
