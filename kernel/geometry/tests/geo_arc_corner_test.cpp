// Tests kernel/geometry/DtArcCorner.cpp.
// Corner arcs between infinite lines, segments and arcs.
#include <gtest/gtest.h>

#include <cmath>

#include "base/roCalBase.h"
#include "geometry/DtArc.h"
#include "geometry/DtLine.h"
#include "geometry/StLine.h"

namespace geo_arc_corner_test {

DtLine Seg(double x1, double y1, double x2, double y2) { return DtLine{{x1, y1}, {x2, y2}}; }

CDtArc Arc(double cx, double cy, double r, double s, double e, int cw = 0) {
  DPoint c{cx, cy};
  return CDtArc(&c, r, s, e, 0, cw);
}

bool Near(const DPoint& a, const DPoint& b, double eps = 1e-6) {
  return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps;
}

double Dist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Distance of a point from the circle of an arc.
double OffCircle(const CDtArc& a, const DPoint& p) {
  DPoint c = a.center;
  return std::fabs(Dist(c, p) - a.radius);
}

// Direction of travel of an arc at one of its tips.
double TravelAt(const CDtArc& a, bool atEnd) {
  double t = atEnd ? a.end : a.start;
  return a.IsCW() ? t - 90 : t + 90;
}

double SegDir(const DtLine& l) { return atan2d(l.end.y - l.start.y, l.end.x - l.start.x); }

// The corner arc touches a segment at a tip: the tip lies on the segment's
// line and the arc runs along it there.
void ExpectTouchesSegment(const CDtArc& arc, const DtLine& l, bool atEnd) {
  DPoint s{0, 0}, e{0, 0};
  arc.GetTipPoint(&s, &e);
  DPoint tip = atEnd ? e : s;
  double dir = SegDir(l);
  double across = -sind(dir) * (tip.x - l.start.x) + cosd(dir) * (tip.y - l.start.y);
  EXPECT_NEAR(across, 0, 1e-6) << "tip off the line";
  EXPECT_NEAR(roCaAngleSub(TravelAt(arc, atEnd), dir), 0, 1e-4) << "not tangent";
}

void ExpectFlagsClean(const CDtArc& arc) { EXPECT_EQ(arc.flags & (DTARC_FULL | DTARC_AREA), 0); }

struct LineCase {
  const char* name;
  DtLine a, b;
  double radius;
  int reflex;
  int result;
  DPoint center;
  int cw;
  double open;
};

TEST(ArcCornerLines, SegmentTable) {
  const LineCase cases[] = {
      {"left turn", Seg(0, 0, 10, 0), Seg(10, 0, 10, 10), 2, 0, 1, {8, 2}, 0, 90},
      {"right turn", Seg(0, 0, 10, 0), Seg(10, 0, 10, -10), 2, 0, 1, {8, -2}, 1, 90},
      {"outside off the segments", Seg(0, 0, 10, 0), Seg(10, 0, 10, 10), 2, 1, 0, {0, 0}, 0, 0},
      {"outside of crossing segments", Seg(0, 0, 20, 0), Seg(10, -10, 10, 10), 2, 1, 1, {12, -2}, 1, 270},
      {"obtuse left", Seg(0, 0, 10, 0), Seg(10, 0, 20, 10), 1, 0, 1, {10 - std::tan(M_PI / 8), 1}, 0, 45},
      {"radius too large", Seg(0, 0, 10, 0), Seg(10, 0, 10, 10), 11, 0, 0, {0, 0}, 0, 0},
      {"parallel same way", Seg(0, 0, 10, 0), Seg(10, 5, 20, 5), 2, 0, 0, {0, 0}, 0, 0},
      {"collinear", Seg(0, 0, 10, 0), Seg(10, 0, 20, 0), 2, 0, 0, {0, 0}, 0, 0},
      {"degenerate second", Seg(0, 0, 10, 0), Seg(10, 0, 10, 0), 2, 0, 0, {0, 0}, 0, 0},
      // The offset lines of a slot end coincide: no single centre.
      {"opposite ways, slot end", Seg(0, 0, 10, 0), Seg(10, 4, 0, 4), 2, 0, 0, {0, 0}, 0, 0},
      {"opposite ways, wider slot", Seg(0, 0, 10, 0), Seg(10, 6, 0, 6), 2, 0, 0, {0, 0}, 0, 0},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDtArc arc;
    ASSERT_EQ(arc.SetCornerArc(&c.a, &c.b, c.radius, c.reflex), c.result);
    if (!c.result) continue;
    DPoint cen = arc.center;
    EXPECT_TRUE(Near(cen, c.center)) << cen.x << "," << cen.y;
    EXPECT_DOUBLE_EQ(arc.radius, c.radius);
    EXPECT_EQ(arc.IsCW(), c.cw);
    EXPECT_NEAR(arc.GetOpenAngle(), c.open, 1e-6);
    ExpectFlagsClean(arc);
    ExpectTouchesSegment(arc, c.a, false);
    ExpectTouchesSegment(arc, c.b, true);
  }
}

TEST(ArcCornerLines, SquareCornerIsStoredNormalised) {
  CDtArc arc;
  DtLine a = Seg(0, 0, 10, 0), b = Seg(10, 0, 10, 10);
  ASSERT_EQ(arc.SetCornerArc(&a, &b, 2, 0), 1);
  EXPECT_NEAR(arc.start, -90, 1e-9);
  EXPECT_NEAR(arc.end, 0, 1e-9);
  DPoint s{0, 0}, e{0, 0};
  arc.GetTipPoint(&s, &e);
  EXPECT_TRUE(Near(s, DPoint{8, 0}));
  EXPECT_TRUE(Near(e, DPoint{10, 2}));
}

TEST(ArcCornerLines, InfiniteLinesNeedNoOnSegmentTest) {
  struct Case {
    const char* name;
    StLine a, b;
    double radius;
    int reflex;
    int result;
    DPoint center;
    int cw;
  };
  const Case cases[] = {
      {"ordinary", {{0, 0}, 0}, {{10, 0}, 90}, 2, 0, 1, {8, 2}, 0},
      {"reflex", {{0, 0}, 0}, {{10, 0}, 90}, 2, 1, 1, {12, -2}, 1},
      {"right turn", {{0, 0}, 0}, {{10, 0}, -90}, 2, 0, 1, {8, -2}, 1},
      {"large radius", {{0, 0}, 0}, {{10, 0}, 90}, 500, 0, 1, {-490, 500}, 0},
      {"parallel same way", {{0, 0}, 0}, {{0, 5}, 0}, 2, 0, 0, {0, 0}, 0},
      {"parallel same way, no radius", {{0, 0}, 0}, {{0, 5}, 360}, 0, 0, 0, {0, 0}, 0},
      {"opposite ways", {{0, 0}, 0}, {{0, 4}, 180}, 2, 0, 0, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDtArc arc;
    ASSERT_EQ(arc.SetCornerArc(&c.a, &c.b, c.radius, c.reflex), c.result);
    if (!c.result) continue;
    DPoint cen = arc.center;
    EXPECT_TRUE(Near(cen, c.center)) << cen.x << "," << cen.y;
    EXPECT_EQ(arc.IsCW(), c.cw);
    ExpectFlagsClean(arc);
  }
}

TEST(ArcCornerLines, ZeroRadiusStartsAtTheFirstTipAndTouchesTheSecond) {
  // The segments do not meet: the arc leaves A's end along A and touches B.
  DtLine a = Seg(0, 0, 10, 0), b = Seg(14, 2, 14, 20);
  CDtArc arc;
  ASSERT_EQ(arc.SetCornerArc(&a, &b, 0, 0), 1);
  DPoint s{0, 0}, e{0, 0};
  arc.GetTipPoint(&s, &e);
  EXPECT_TRUE(Near(s, a.end)) << s.x << "," << s.y;
  EXPECT_EQ(arc.IsCW(), 0);
  EXPECT_NEAR(arc.radius, 4, 1e-6);
  ExpectTouchesSegment(arc, a, false);
  ExpectTouchesSegment(arc, b, true);

  // The touching point would lie beyond B's end: no arc.
  DtLine shortB = Seg(14, -2, 14, 1);
  EXPECT_EQ(arc.SetCornerArc(&a, &shortB, 0, 0), 0);

  // As infinite lines the arc starts at the first line's base point.
  StLine la{{10, 0}, 0}, lb{{14, 2}, 90};
  ASSERT_EQ(arc.SetCornerArc(&la, &lb, 0, 0), 1);
  arc.GetTipPoint(&s, &e);
  EXPECT_TRUE(Near(s, DPoint{10, 0}));
  EXPECT_TRUE(Near(e, DPoint{14, 4}));
}

TEST(ArcCornerLines, BadInputFailsQuietly) {
  const double nan = std::nan("");
  DtLine a = Seg(0, 0, 10, 0), b = Seg(10, 0, 10, 10), bad = Seg(nan, 0, 10, 10);
  CDtArc arc;
  EXPECT_EQ(arc.SetCornerArc(&a, &bad, 2, 0), 0);
  EXPECT_EQ(arc.SetCornerArc(&a, &b, nan, 0), 0);
  EXPECT_EQ(arc.SetCornerArc(&a, &b, -2, 0), 0);
  StLine s1{{0, 0}, nan}, s2{{0, 0}, 90};
  EXPECT_EQ(arc.SetCornerArc(&s1, &s2, 2, 0), 0);
}

// Checks of an arc corner: tips on both elements' circles or lines, the arc's
// radius, and the open-angle rule.
void ExpectOnCircle(const CDtArc& corner, const CDtArc& element, bool atEnd) {
  DPoint s{0, 0}, e{0, 0};
  corner.GetTipPoint(&s, &e);
  EXPECT_LT(OffCircle(element, atEnd ? e : s), 1e-6);
}

struct ArcLineCase {
  const char* name;
  CDtArc arc;
  DtLine line;
  double radius;
  int reflex;
  int result;
  int cw;
};

TEST(ArcCornerArcs, ArcThenSegmentTable) {
  // A quarter arc from (10,0) to (0,10) around the origin, then a segment.
  const ArcLineCase cases[] = {
      {"left onto a segment", Arc(0, 0, 10, 0, 90), Seg(0, 10, -10, 0), 1, 0, 1, 0},
      {"right onto a segment", Arc(0, 0, 10, 0, 90), Seg(0, 10, -10, 20), 1, 0, 1, 1},
      {"radius too large", Arc(0, 0, 10, 0, 90), Seg(0, 10, -1, 9), 50, 0, 0, 0},
      {"clockwise arc, left", Arc(0, 0, 10, 90, 0, 1), Seg(10, 0, 20, 10), 1, 0, 1, 0},
  };
  for (const ArcLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDtArc arc;
    ASSERT_EQ(arc.SetCornerArc(&c.arc, &c.line, c.radius, c.reflex), c.result);
    if (!c.result) continue;
    EXPECT_DOUBLE_EQ(arc.radius, c.radius);
    EXPECT_EQ(arc.IsCW(), c.cw);
    ExpectFlagsClean(arc);
    EXPECT_LE(arc.GetOpenAngle(), 180 + 1e-9);
    ExpectOnCircle(arc, c.arc, false);
    ExpectTouchesSegment(arc, c.line, true);
  }
}

TEST(ArcCornerArcs, SegmentThenArcTable) {
  // The segment runs along y = 0 towards the circle of radius 10 about the origin.
  const ArcLineCase cases[] = {
      {"right onto an arc", Arc(0, 0, 10, 0, 90), Seg(20, 0, 10, 0), 1, 0, 1, 1},
      {"left onto a clockwise arc", Arc(0, 0, 10, 0, -90, 1), Seg(20, 0, 10, 0), 1, 0, 1, 0},
      // The touching point on the line lies behind the segment's start.
      {"radius too large", Arc(0, 0, 10, 0, 10), Seg(20, 0, 10, 0), 50, 0, 0, 0},
      // The touching point on the circle lies outside the short arc.
      {"outside the arc", Arc(0, 0, 10, 20, 90), Seg(20, 0, 10, 0), 1, 0, 0, 0},
  };
  for (const ArcLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDtArc arc;
    ASSERT_EQ(arc.SetCornerArc(&c.line, &c.arc, c.radius, c.reflex), c.result);
    if (!c.result) continue;
    EXPECT_DOUBLE_EQ(arc.radius, c.radius);
    EXPECT_EQ(arc.IsCW(), c.cw);
    ExpectFlagsClean(arc);
    EXPECT_LE(arc.GetOpenAngle(), 180 + 1e-9);
    ExpectTouchesSegment(arc, c.line, false);
    ExpectOnCircle(arc, c.arc, true);
  }
}

TEST(ArcCornerArcs, ArcThenArcTable) {
  struct Case {
    const char* name;
    CDtArc a, b;
    double radius;
    int result;
    int cw;
  };
  const Case cases[] = {
      // Two arcs meeting at (10,0): the path heads along +x and turns up.
      {"left turn", Arc(10, -10, 10, 120, 90, 1), Arc(20, 0, 10, 180, 150, 1), 1, 1, 0},
      // Mirrored about y = 0: the path turns down.
      {"right turn", Arc(10, 10, 10, 240, 270), Arc(20, 0, 10, 180, 210), 1, 1, 1},
      // The touching points of the large arc lie outside both short arcs.
      {"radius too large", Arc(10, -10, 10, 120, 90, 1), Arc(20, 0, 10, 180, 150, 1), 40, 0, 0},
      // The touching points lie outside the very short arcs.
      {"outside the extents", Arc(10, -10, 10, 91, 90, 1), Arc(20, 0, 10, 180, 179, 1), 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDtArc arc;
    ASSERT_EQ(arc.SetCornerArc(&c.a, &c.b, c.radius, 0), c.result);
    if (!c.result) continue;
    EXPECT_DOUBLE_EQ(arc.radius, c.radius);
    EXPECT_EQ(arc.IsCW(), c.cw);
    ExpectFlagsClean(arc);
    EXPECT_LE(arc.GetOpenAngle(), 180 + 1e-9);
    ExpectOnCircle(arc, c.a, false);
    ExpectOnCircle(arc, c.b, true);
    // The explicit sense agrees with the one read from the turn; the other
    // sense has no corner arc here.
    CDtArc same, other;
    ASSERT_EQ(same.SetCornerArc(&c.a, &c.b, c.radius, c.cw, 0), 1);
    EXPECT_TRUE(same == arc);
    EXPECT_EQ(other.SetCornerArc(&c.a, &c.b, c.radius, 1 - c.cw, 0), 0);
  }
}

TEST(ArcCornerArcs, ZeroRadiusFollowsTheTangents) {
  // An arc ending at (10,0) heading up, then a segment along y = 14 heading
  // left: the arc leaves the arc's end tip and touches the segment's line.
  CDtArc a = Arc(0, 0, 10, -90, 0);
  DtLine b = Seg(20, 14, 0, 14);
  CDtArc arc;
  ASSERT_EQ(arc.SetCornerArc(&a, &b, 0, 0), 1);
  DPoint s{0, 0}, e{0, 0};
  arc.GetTipPoint(&s, &e);
  EXPECT_TRUE(Near(s, DPoint{10, 0}));
  EXPECT_TRUE(Near(e, DPoint{-4, 14}));
  EXPECT_NEAR(arc.radius, 14, 1e-6);
  EXPECT_EQ(arc.IsCW(), 0);
  // A segment then an arc: the arc starts at the segment's start point and
  // touches the arc's tangent line at its start.
  DtLine l = Seg(0, 0, 10, 0);
  CDtArc c = Arc(18, 6, 4, 180, 270);
  ASSERT_EQ(arc.SetCornerArc(&l, &c, 0, 0), 1);
  arc.GetTipPoint(&s, &e);
  EXPECT_TRUE(Near(s, DPoint{0, 0}));
  EXPECT_TRUE(Near(e, DPoint{14, -14}));
  EXPECT_EQ(arc.IsCW(), 1);
  // Two arcs: the tangent lines at A's end and at B's start, which starts at
  // (-4,14) heading left.
  CDtArc b2 = Arc(-4, 24, 10, 270, 180, 1);
  ASSERT_EQ(arc.SetCornerArc(&a, &b2, 0, 0), 1);
  arc.GetTipPoint(&s, &e);
  EXPECT_TRUE(Near(s, DPoint{10, 0}));
  EXPECT_TRUE(Near(e, DPoint{-4, 14}));
  // Parallel tangents running the same way have no such arc.
  CDtArc b3 = Arc(10, 24, 10, 0, 90);
  EXPECT_EQ(arc.SetCornerArc(&a, &b3, 0, 0), 0);
}

}  // namespace geo_arc_corner_test
