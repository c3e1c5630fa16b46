// Tests kernel/geometry/DtArcDivide.cpp, DtArcCross.cpp.
// Arc division and binding, crossings with arcs and ellipses, distances.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/roCalBase.h"
#include "geometry/DtArc.h"
#include "geometry/DtPoint.h"
#include "geometry/DtPolyLine.h"

namespace geo_arc_divide_test {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

CDtArc Arc(double cx, double cy, double r, double s, double e, int full = 0, int cw = 0) {
  DPoint c{cx, cy};
  return CDtArc(&c, r, s, e, full, cw);
}

bool Near(const DPoint& a, const DPoint& b, double eps = 1e-9) {
  return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps;
}

// Same direction of the angle, whole turns apart.
::testing::AssertionResult SameAngle(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  if (d > 180) d = 360 - d;
  if (d < 1e-9) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " vs " << b;
}

// The two pieces joined back give the arc: same circle and direction, the
// first starts where the arc starts, the second ends where it ends, they meet,
// and their lengths add up.
void ExpectJoinsBack(const CDtArc& whole, const CDtArc& f, const CDtArc& s) {
  DPoint ws{0, 0}, we{0, 0}, fs{0, 0}, fe{0, 0}, ss{0, 0}, se{0, 0};
  whole.GetTipPoint(&ws, &we);
  f.GetTipPoint(&fs, &fe);
  s.GetTipPoint(&ss, &se);
  EXPECT_TRUE(Near(ws, fs));
  EXPECT_TRUE(Near(fe, ss));
  EXPECT_TRUE(Near(se, we));
  EXPECT_EQ(f.IsCW(), whole.IsCW());
  EXPECT_EQ(s.IsCW(), whole.IsCW());
  EXPECT_NEAR(f.GetLength() + s.GetLength(), whole.GetLength(), 1e-9);
}

TEST(GeoArcDivide, AtPointAndAngle) {
  const double r2 = std::sqrt(0.5);
  struct Case {
    const char* what;
    CDtArc arc;
    bool byPoint;
    DPoint p;
    double angle;
    int result;
    double s1, e1, s2, e2;
  } cases[] = {
      {"end tip", Arc(0, 0, 1, 0, 90), true, {0, 1}, 0, 0, 0, 0, 0, 0},
      {"start tip", Arc(0, 0, 1, 0, 90), true, {1, 0}, 0, 0, 0, 0, 0, 0},
      {"middle", Arc(0, 0, 1, 0, 90), true, {r2, r2}, 0, 1, 0, 45, 45, 90},
      {"clockwise", Arc(0, 0, 1, 90, 0, 0, 1), true, {r2, r2}, 0, 1, 90, 45, 45, 0},
      {"off the circle", Arc(0, 0, 1, 0, 90), true, {2 * r2, 2 * r2}, 0, 0, 0, 0, 0, 0},
      {"outside the range", Arc(0, 0, 1, 0, 90), true, {-r2, -r2}, 0, 0, 0, 0, 0, 0},
      {"full circle", Arc(0, 0, 1, 0, 360, 1), true, {0, 1}, 0, 0, 0, 0, 0, 0},
      {"not a number", Arc(0, 0, 1, 0, 90), true, {kNaN, 0}, 0, 0, 0, 0, 0, 0},
      {"angle a turn on", Arc(0, 0, 1, 0, 90), false, {}, 400, 1, 0, 40, 40, 90},
      {"angle at the start", Arc(0, 0, 1, 0, 90), false, {}, 360, 0, 0, 0, 0, 0},
      {"angle not a number", Arc(0, 0, 1, 0, 90), false, {}, kNaN, 0, 0, 0, 0, 0},
      {"angle infinite", Arc(0, 0, 1, 0, 90), false, {}, kInf, 0, 0, 0, 0, 0},
      {"zero radius", Arc(0, 0, 0, 0, 90), true, {0, 0}, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DtArc a{}, b{};
    const int r = c.byPoint ? c.arc.Divide(&c.p, &a, &b) : c.arc.Divide(c.angle, &a, &b);
    ASSERT_EQ(r, c.result);
    if (!r) continue;
    EXPECT_TRUE(SameAngle(a.start, c.s1));
    EXPECT_TRUE(SameAngle(a.end, c.e1));
    EXPECT_TRUE(SameAngle(b.start, c.s2));
    EXPECT_TRUE(SameAngle(b.end, c.e2));
    ExpectJoinsBack(c.arc, CDtArc(a), CDtArc(b));
  }
}

TEST(GeoArcDivide, Halves) {
  DtArc a{}, b{};
  const CDtArc full = Arc(0, 0, 2, 30, 30, 1);
  ASSERT_EQ(full.Divide(&a, &b), 1);
  EXPECT_DOUBLE_EQ(a.start, 30);
  EXPECT_DOUBLE_EQ(a.end, 210);
  EXPECT_DOUBLE_EQ(b.start, 210);
  EXPECT_DOUBLE_EQ(b.end, 390);
  EXPECT_EQ(a.flags & DTARC_FULL, 0);
  EXPECT_EQ(b.flags & DTARC_FULL, 0);
  EXPECT_NEAR(CDtArc(a).GetLength() + CDtArc(b).GetLength(), full.GetLength(), 1e-9);

  const CDtArc cw = Arc(1, 1, 3, 90, 0, 0, 1);
  ASSERT_EQ(cw.Divide(&a, &b), 1);
  EXPECT_TRUE(SameAngle(a.start, 90));
  EXPECT_TRUE(SameAngle(a.end, 45));
  EXPECT_TRUE(SameAngle(b.end, 0));
  ExpectJoinsBack(cw, CDtArc(a), CDtArc(b));
}

TEST(GeoArcDivide, ByAnotherArc) {
  struct Case {
    const char* what;
    CDtArc arc, cut;
    int result;
    double s1, e1, s2, e2;
  } cases[] = {
      {"inside", Arc(0, 0, 1, 0, 90), Arc(0, 0, 1, 30, 60), 2, 0, 30, 60, 90},
      {"inside, cut clockwise", Arc(0, 0, 1, 0, 90), Arc(0, 0, 1, 60, 30, 0, 1), 2, 0, 30, 60, 90},
      {"over the end", Arc(0, 0, 1, 0, 90), Arc(0, 0, 1, 60, 120), 1, 0, 60, 0, 0},
      {"over the start", Arc(0, 0, 1, 0, 90), Arc(0, 0, 1, -30, 30), 1, 30, 90, 0, 0},
      {"covering", Arc(0, 0, 1, 0, 90), Arc(0, 0, 1, -10, 100), 0, 0, 0, 0, 0},
      {"outside", Arc(0, 0, 1, 0, 90), Arc(0, 0, 1, 100, 200), 0, 0, 0, 0, 0},
      {"full circle", Arc(0, 0, 1, 0, 360, 1), Arc(0, 0, 1, 30, 60), 1, 60, 390, 0, 0},
      {"full cutting circle", Arc(0, 0, 1, 0, 90), Arc(0, 0, 1, 0, 360, 1), 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DtArc a{}, b{};
    ASSERT_EQ(c.arc.Divide(static_cast<const DtArc*>(&c.cut), &a, &b), c.result);
    if (c.result >= 1) {
      EXPECT_TRUE(SameAngle(a.start, c.s1));
      EXPECT_TRUE(SameAngle(a.end, c.e1));
      // What is left lies off the cutting arc except at its tips.
      const DPoint m = CDtArc(a).GetMiddlePoint();
      EXPECT_FALSE(c.cut.IsOnLine(&m));
    }
    if (c.result == 2) {
      EXPECT_TRUE(SameAngle(b.start, c.s2));
      EXPECT_TRUE(SameAngle(b.end, c.e2));
    }
  }
}

TEST(GeoArcDivide, BindFollowingArc) {
  struct Case {
    const char* what;
    CDtArc first, next;
    double tolerance;
    int result;
    double open;  // opening of the joined arc
  } cases[] = {
      {"same circle", Arc(0, 0, 1, 0, 90), Arc(0, 0, 1, 90, 180), 0, 1, 180},
      {"closing the circle", Arc(0, 0, 1, 0, 270), Arc(0, 0, 1, 270, 360), 0, 1, 360},
      {"closing, clockwise", Arc(0, 0, 1, 270, 0, 0, 1), Arc(0, 0, 1, 0, -90, 0, 1), 0, 1, 360},
      {"overlap", Arc(0, 0, 1, 0, 90), Arc(0, 0, 1, 45, 135), 0, 0, 0},
      {"short follower", Arc(0, 0, 1, 0, 170), Arc(0, 0, 1, 170, 180), 0, 1, 180},
      {"opposite directions", Arc(0, 0, 1, 0, 90), Arc(0, 0, 1, 90, 0, 0, 1), 0, 0, 0},
      {"not continuing", Arc(0, 0, 1, 0, 90), Arc(0, 0, 1, 100, 180), 0, 0, 0},
      {"radius off by more than the tolerance", Arc(0, 0, 10, 0, 90), Arc(0, 1e-3, 10.001, 90, 180), 1e-5, 0, 0},
      {"radius off within the tolerance", Arc(0, 0, 10, 0, 90), Arc(0, 1e-7, 10, 90, 180), 1e-5, 1, 180},
      {"full circle", Arc(0, 0, 1, 0, 360, 1), Arc(0, 0, 1, 0, 90), 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDtArc a = c.first;
    ASSERT_EQ(a.Bind2(&c.next, c.tolerance), c.result);
    if (!c.result) {
      EXPECT_TRUE(a == c.first);  // unchanged
      continue;
    }
    EXPECT_EQ(a.IsCW(), c.first.IsCW());
    EXPECT_NEAR(a.GetOpenAngle(), c.open, 1e-6);
    if (c.open < 360) {
      DPoint s{0, 0}, e{0, 0}, s1{0, 0}, e2{0, 0};
      a.GetTipPoint(&s, &e);
      c.first.GetTipPoint(&s1, nullptr);
      c.next.GetTipPoint(nullptr, &e2);
      EXPECT_TRUE(Near(s, s1, 1e-6));
      EXPECT_TRUE(Near(e, e2, 1e-6));
    }
  }
}

// Arcs on circles whose centres lie 1e-5 apart, within the binding tolerance
// 1e-4 but beyond the error distance: the joined arc is built by the ratio of
// the two lengths and runs from the first start to the second end.
TEST(GeoArcDivide, BindFollowingArcOfANeighbouringCircle) {
  const DPoint c1{0, 0}, c2{1e-5, 0};
  // The following arc starts at the first one's end, on the circle about c2.
  const auto following = [&](const CDtArc& first, double end) {
    DPoint joint{0, 0}, unused{0, 0};
    first.GetTipPoint(&unused, &joint);
    const double r = CDtPoint::GetDistance(&joint, &c2);
    return CDtArc(&c2, r, std::atan2(joint.y - c2.y, joint.x - c2.x) * 180 / M_PI, end, 0, 0);
  };
  struct Case {
    const char* what;
    double firstEnd, nextEnd;
    DPoint centre;  // of the joined arc, where a rule keeps one arc's circle
    bool keepsCircle;
  } cases[] = {
      {"short follower, q below 0.01: the first arc reaches the second end", 90, 90.5, c1, true},
      {"q from 0.01 to 0.3: through the first start, its middle and the second end", 90, 100, c1, false},
      {"q from 0.3: through both starts and the second end", 90, 180, c1, false},
      {"long follower, q below 0.01: the second arc starts at the first start", 0.5, 90, c2, true},
      {"long follower, q from 0.01 to 0.3", 10, 100, c2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDtArc a(&c1, 100, 0, c.firstEnd, 0, 0);
    const CDtArc next = following(a, c.nextEnd);
    DPoint s1{0, 0}, e1{0, 0}, s2{0, 0}, e2{0, 0};
    a.GetTipPoint(&s1, &e1);
    next.GetTipPoint(&s2, &e2);
    ASSERT_EQ(a.Bind2(&next, 1e-4), 1);
    DPoint s{0, 0}, e{0, 0};
    ASSERT_EQ(a.GetTipPoint(&s, &e), 1);
    EXPECT_LT(CDtPoint::GetDistance(&s, &s1), 1e-6);
    EXPECT_LT(CDtPoint::GetDistance(&e, &e2), 1e-6);
    EXPECT_FALSE(a.IsCW());
    EXPECT_NEAR(a.GetOpenAngle(), c.nextEnd, 1e-4);
    EXPECT_NEAR(a.radius, 100, 1e-4);
    const DPoint centre = a.center;
    if (c.keepsCircle) EXPECT_LT(CDtPoint::GetDistance(&centre, &c.centre), 1e-12);
    // The joint stays on the joined arc.
    EXPECT_NEAR(CDtPoint::GetDistance(&e1, &centre), a.radius, 1e-4);
  }
  // Beyond the binding tolerance the arcs are not joined.
  CDtArc a(&c1, 100, 0, 90, 0, 0);
  const CDtArc next = following(a, 180);
  EXPECT_EQ(a.Bind2(&next, 1e-6), 0);
}

TEST(GeoArcDivide, BindOnOneCircle) {
  CDtArc a = Arc(0, 0, 1, 0, 90);
  const CDtArc b = Arc(0, 0, 1, 90, 180);
  ASSERT_EQ(a.Bind(&b, 1), 1);
  EXPECT_NEAR(a.GetOpenAngle(), 180, 1e-9);
  CDtArc c = Arc(0, 0, 1, 0, 90);
  const CDtArc far = Arc(5, 0, 1, 90, 180);
  EXPECT_EQ(c.Bind(&far, 0), 0);
  EXPECT_TRUE(c == Arc(0, 0, 1, 0, 90));
}

bool OnCircle(const DPoint& p, const CDtArc& a, double eps = 1e-6) {
  const DPoint c = a.center;
  return std::fabs(CDtPoint::GetDistance(&p, &c) - a.radius) < eps;
}

TEST(GeoArcCross, WithArcs) {
  const CDtArc a = Arc(0, 0, 1, 0, 90), b = Arc(1, 0, 1, 90, 180);
  DPoint pts[2]{};
  ASSERT_EQ(a.GetCrossPoint(static_cast<const DtArc*>(&b), pts), 1);
  EXPECT_TRUE(Near(pts[0], DPoint{0.5, std::sqrt(0.75)}));
  int fl[2] = {-1, -1};
  ASSERT_EQ(a.GetCrossPoint(static_cast<const DtArc*>(&b), pts, fl), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(OnCircle(pts[i], a));
    EXPECT_TRUE(OnCircle(pts[i], b));
    EXPECT_EQ(fl[i], pts[i].y > 0 ? 1 : 0);
  }
  // Touching circles meet once; concentric ones never.
  const CDtArc touch = Arc(2, 0, 1, 0, 360, 1), full = Arc(0, 0, 1, 0, 360, 1);
  EXPECT_EQ(full.GetCrossPoint(static_cast<const DtArc*>(&touch), pts), 1);
  EXPECT_TRUE(Near(pts[0], DPoint{1, 0}, 1e-6));
  const CDtArc inner = Arc(0, 0, 0.5, 0, 360, 1);
  EXPECT_EQ(full.GetCrossPoint(static_cast<const DtArc*>(&inner), pts, fl), 0);
  EXPECT_EQ(full.GetCrossPointEx(static_cast<const DtArc*>(&inner), pts), 0);
  EXPECT_EQ(a.GetCrossPointEx(static_cast<const DtArc*>(&b), pts), 2);
}

TEST(GeoArcCross, WithLinesAndEllipses) {
  const CDtArc circle = Arc(0, 0, 1, 0, 360, 1);
  const DtLine shortSeg{{-5, 0}, {-3, 0}};
  DPoint pts[4]{};
  EXPECT_EQ(circle.GetCrossPoint(&shortSeg, &pts[0], &pts[1]), 0);
  ASSERT_EQ(circle.GetCrossPointEx(&shortSeg, pts), 2);
  EXPECT_TRUE(OnCircle(pts[0], circle));
  EXPECT_TRUE(OnCircle(pts[1], circle));

  const CDtArc c15 = Arc(0, 0, 1.5, 0, 360, 1);
  const DtEllipse e{{0, 0}, 2, 1, 0, 0, 360, DTARC_FULL};
  int fl[4] = {0, 0, 0, 0};
  const int n = c15.GetCrossPoint(&e, pts, fl);
  ASSERT_EQ(n, 4);
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(OnCircle(pts[i], c15));
    EXPECT_NEAR(pts[i].x * pts[i].x / 4 + pts[i].y * pts[i].y, 1, 1e-6);
    EXPECT_NEAR(std::fabs(pts[i].x), 1.2909944, 1e-6);
    EXPECT_EQ(fl[i], 1);
  }
  // The upper half of the circle meets the ellipse twice on its own extent.
  const CDtArc upper = Arc(0, 0, 1.5, 0, 180);
  EXPECT_EQ(upper.GetCrossPoint(&e, pts), 2);
  EXPECT_EQ(upper.GetCrossPointEx(&e, pts), 4);
}

TEST(GeoArcCross, DistanceToPolyline) {
  const CDtArc a = Arc(0, 0, 1, 0, 360, 1);
  const DPoint pts[] = {{5, 5}, {5, 0}, {2, 0}, {2, 10}, {20, 10}};
  const CDtPolyLine poly(pts, 5, 0);
  DtLine nearest{{9, 9}, {9, 9}};
  EXPECT_NEAR(a.GetDistance(poly, &nearest), 1, 1e-9);
  EXPECT_NEAR(std::hypot(nearest.end.x - nearest.start.x, nearest.end.y - nearest.start.y), 1, 1e-9);
  const CDtPolyLine empty;
  DtLine untouched{{7, 7}, {7, 7}};
  EXPECT_EQ(a.GetDistance(empty, &untouched), -1);
  EXPECT_EQ(untouched.start.x, 7);
  const CDtArc b = Arc(5, 0, 1, 0, 360, 1);
  EXPECT_NEAR(a.GetDistance(static_cast<const DtArc*>(&b)), 3, 1e-9);
  const DtEllipse e{{10, 0}, 2, 1, 0, 0, 360, DTARC_FULL};
  EXPECT_NEAR(a.GetDistance(&e), 7, 1e-6);
}

// Degenerate input gives a defined result through every operation.
TEST(GeoArcDivide, DegenerateInput) {
  const CDtArc arcs[] = {
      Arc(0, 0, 0, 0, 90), Arc(0, 0, 1, 0, 0), Arc(kNaN, 0, 1, 0, 90), Arc(0, 0, kInf, 0, 90),
      Arc(0, 0, 1, kNaN, 90), Arc(0, 0, -1, 0, 90), Arc(0, 0, 1, 0, 360, 1), Arc(0, 0, 1e300, 0, 90),
  };
  const CDtPolyLine empty;
  for (const CDtArc& a : arcs) {
    for (const CDtArc& b : arcs) {
      DtArc p{}, q{};
      DPoint pts[4]{};
      int fl[4] = {0, 0, 0, 0};
      const DPoint at{1, 0};
      EXPECT_GE(a.Divide(&at, &p, &q), 0);
      EXPECT_GE(a.Divide(45.0, &p, &q), 0);
      EXPECT_EQ(a.Divide(&p, &q), 1);
      const int k = a.Divide(static_cast<const DtArc*>(&b), &p, &q);
      EXPECT_TRUE(k >= 0 && k <= 2);
      CDtArc m = a;
      EXPECT_GE(m.Bind(&b, 0), 0);
      m = a;
      EXPECT_GE(m.Bind2(&b, 0), 0);
      const int n = a.GetCrossPoint(static_cast<const DtArc*>(&b), pts, fl);
      EXPECT_TRUE(n >= 0 && n <= 2);
      const int x = a.GetCrossPointEx(static_cast<const DtArc*>(&b), pts);
      EXPECT_TRUE(x >= 0 && x <= 2);
      a.GetDistance(static_cast<const DtArc*>(&b));
    }
    EXPECT_EQ(a.GetDistance(empty), -1);
  }
}

}  // namespace geo_arc_divide_test
