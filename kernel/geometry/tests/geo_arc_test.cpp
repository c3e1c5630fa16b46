// Tests kernel/geometry/DtArc.cpp.
// Circle and arc value class: construction, normalisation, measures, tips,
// inside tests, offset, crossings and distances.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/roCalBase.h"
#include "geometry/DtArc.h"
#include "geometry/DtPoint.h"
#include "geometry/DtPolyLine.h"

namespace geo_arc_test {

bool Same(const DPoint& a, double x, double y, double eps = 1e-9) {
  return std::fabs(a.x - x) < eps && std::fabs(a.y - y) < eps;
}
CDtArc Arc(double cx, double cy, double r, double s, double e, int full = 0, int cw = 0) {
  DPoint c{cx, cy};
  return CDtArc(&c, r, s, e, full, cw);
}

TEST(GeoArc, ThroughThreePointsAndFromTangent) {
  struct Case {
    DPoint p1, p2, p3;
    int ok, cw;
    double s, e;
  } cases[] = {
      {{1, 0}, {0, 1}, {-1, 0}, 1, 0, 0, 180},
      {{-1, 0}, {0, 1}, {1, 0}, 1, 1, 180, 0},
      {{0, 0}, {1, 1}, {2, 2}, 0, 0, 0, 0},
      {{0, 0}, {1, 0}, {1, 0}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CDtArc a = Arc(9, 9, 9, 9, 9, 0, 0);
    ASSERT_EQ(a.SetDt(&c.p1, &c.p2, &c.p3, 0), c.ok);
    if (!c.ok) {
      EXPECT_EQ(a.radius, 0);
      EXPECT_EQ(a.flags, 0);
      continue;
    }
    EXPECT_NEAR(a.radius, 1, 1e-12);
    EXPECT_EQ(a.IsCW(), c.cw);
    EXPECT_NEAR(a.start, c.s, 1e-9);
    EXPECT_NEAR(a.end, c.e, 1e-9);
  }

  CDtArc t;
  DPoint o{0, 0}, up{0, 2}, down{0, -2}, ahead{5, 0};
  ASSERT_EQ(t.SetDt(&o, 0.0, &up, 0), 1);
  EXPECT_TRUE(Same(DPoint(t.center), 0, 1));
  EXPECT_EQ(t.IsCW(), 0);
  ASSERT_EQ(t.SetDt(&o, 0.0, &down, 1), 1);
  EXPECT_TRUE(Same(DPoint(t.center), 0, -1));
  EXPECT_EQ(t.IsCW(), 1);
  EXPECT_EQ(t.IsCircle(0), 1);
  EXPECT_EQ(t.SetDt(&o, 0.0, &ahead, 0), 0);
}

TEST(GeoArc, FullCircleMeasuresAndEquality) {
  CDtArc c = Arc(0, 0, 2, 30, 30, 1);
  EXPECT_EQ(c.IsCircle(0), 1);
  EXPECT_EQ(c.GetOpenAngle(), 0);
  EXPECT_NEAR(c.GetLength(), 4 * M_PI, 1e-12);
  DPoint s{}, e{};
  EXPECT_EQ(c.GetTipPoint(&s, &e), 0);

  CDtArc big = Arc(0, 0, 100, 0, 359.9999999);
  EXPECT_EQ(big.IsCircle(1), 1);
  big.end = 359.99999;
  EXPECT_EQ(big.IsCircle(1), 0);

  CDtArc a = Arc(1, 2, 3, 0, 90), b = a;
  EXPECT_TRUE(a == b);
  b.flags = static_cast<uint16_t>(b.flags | DTARC_AREA);
  EXPECT_TRUE(a != b);
  b = a;
  b.end = 90 + 360;
  EXPECT_TRUE(a == b);  // angles compared as turns
  b.start = 10;
  EXPECT_TRUE(a != b);
}

TEST(GeoArc, OpenAngleAndLength) {
  CDtArc a = Arc(0, 0, 1, 0, 45);
  EXPECT_EQ(a.SetOpenAngle(-90, 0), 1);
  EXPECT_EQ(a.IsCW(), 1);
  EXPECT_NEAR(a.start, 0, 1e-12);
  EXPECT_NEAR(a.end, -90, 1e-12);

  CDtArc full = Arc(0, 0, 2, 10, 20);
  EXPECT_EQ(full.SetLength(4 * M_PI, 0), 1);
  EXPECT_EQ(full.flags & DTARC_FULL, 0);
  EXPECT_NEAR(full.GetOpenAngle(), 360, 1e-9);

  CDtArc over = Arc(0, 0, 2, 10, 20);
  EXPECT_EQ(over.SetLength(4 * M_PI * 1.01, 0), 0);
  EXPECT_EQ(over.end, 20);

  CDtArc half = Arc(0, 0, 2, 0, 10);
  EXPECT_EQ(half.SetLength(M_PI, 0), 1);  // a quarter of the circumference
  EXPECT_NEAR(half.GetOpenAngle(), 90, 1e-9);

  // A point-like arc: its whole circumference (0) is a full turn, any other
  // length has no angle and leaves the arc.
  struct PointCase {
    double length;
    int result;
    double open;
  } points[] = {{0, 1, 360}, {1, 0, 10}, {-1, 0, 10}, {1e-7, 1, 360}};
  for (const PointCase& c : points) {
    CDtArc point = Arc(0, 0, 0, 0, 10);
    EXPECT_EQ(point.SetLength(c.length, 0), c.result) << c.length;
    EXPECT_NEAR(point.GetOpenAngle(), c.open, 1e-9) << c.length;
    EXPECT_TRUE(std::isfinite(point.start) && std::isfinite(point.end)) << c.length;
    EXPECT_EQ(point.flags & DTARC_FULL, 0);
  }
}

TEST(GeoArc, TipsAndRefitting) {
  CDtArc a = Arc(0, 0, 1, 0, 90);
  DPoint ns{0, 2}, ne{-3, 0};
  a.SetTipPoint(&ns, &ne);  // off-circle points project along their directions
  EXPECT_NEAR(a.start, 90, 1e-12);
  EXPECT_NEAR(a.end, 180, 1e-12);

  CDtArc c = Arc(0, 0, 1, 0, 0, 1);
  DPoint s{0, 1};
  c.SetTipPoint(&s, nullptr);
  EXPECT_EQ(c.flags & DTARC_FULL, 0);
  EXPECT_NEAR(c.GetOpenAngle(), 360, 1e-9);

  CDtArc q = Arc(0, 0, 1, 0, 90);
  DPoint p1{-5, 0}, p2{5, 0};
  ASSERT_EQ(q.GapTipPoint(&p1, &p2), 1);
  EXPECT_NEAR(q.radius, 5, 1e-12);
  EXPECT_TRUE(Same(DPoint(q.center), 0, 0));

  CDtArc moved = Arc(0, 0, 1, 0, 90);
  DPoint t1{1, 0}, t2{0.5, 1.2};
  ASSERT_EQ(moved.GapTipPoint(&t1, &t2), 1);
  EXPECT_NEAR(moved.radius, 1, 1e-12);
  EXPECT_TRUE(moved.IsOnLine(&t1, 1));
  EXPECT_TRUE(moved.IsOnLine(&t2, 1));

  // A circle is refused whether its angles meet or not: with bit 1 they only
  // mark where it begins.
  for (const CDtArc& circle : {Arc(0, 0, 1, 0, 0, 1), Arc(0, 0, 1, 0, 90, 1), Arc(0, 0, 1, 30, 390)}) {
    CDtArc c = circle;
    EXPECT_EQ(c.GapTipPoint(&t1, &t2), 0);
    EXPECT_EQ(c.GapTipPoint(&t2, nullptr), 0);
    EXPECT_TRUE(c == circle);
  }
}

// Angles read from a file may be any size: a new start on an arc whose end
// lies a thousand million million turns away comes back within one turn.
TEST(GeoArc, ANewTipOnAnArcOfHugeAnglesEnds) {
  for (double end : {7.848662004213179e+261, 3.7739624248215414e+168, 1e30, -1e30, 4e12}) {
    SCOPED_TRACE(end);
    CDtArc a = Arc(0, 0, 1, 0, 90);
    a.end = end;
    DPoint s{0, 1};
    ASSERT_EQ(a.SetTipPoint(&s, nullptr), 1);
    EXPECT_LE(a.GetOpenAngle(), 360 + 1e-6);
    EXPECT_TRUE(std::isfinite(a.start) && std::isfinite(a.end));
    const double wrapped = roCalAngleWrap(0, 360, end);
    EXPECT_GE(wrapped, 0);
    EXPECT_LE(wrapped, 360);
  }
}

// The tip given stays where it was given, whichever tip is set, whichever
// way the arc turns, however far off the other angle is: that one is moved
// by whole turns, not the given one rounded to it.
TEST(GeoArc, ANewTipStaysWhereGivenBesideAFarOffAngle) {
  for (double far : {-1e17, 1e17, -1e30, 1e30, -4e12, 1000.0})
    for (int cw : {0, 1})
      for (bool setStart : {true, false}) {
        SCOPED_TRACE(testing::Message() << far << (cw ? " cw" : " ccw") << (setStart ? " start" : " end"));
        CDtArc a = Arc(0, 0, 1, 10, 80, 0, cw);
        (setStart ? a.end : a.start) = far;
        const DPoint p{0.6, 0.8};
        ASSERT_EQ(setStart ? a.SetTipPoint(&p, nullptr) : a.SetTipPoint(nullptr, &p), 1);
        const DPoint q = a.GetPoint(setStart ? a.start : a.end);
        EXPECT_NEAR(q.x, p.x, 1e-9);
        EXPECT_NEAR(q.y, p.y, 1e-9);
        EXPECT_LE(a.GetOpenAngle(), 360 + 1e-6);
      }
}

// An angle that is not a number (read from a damaged file) leaves the arc
// no extent: the given tip stays where given and the arc becomes a full
// turn from it, with finite angles, whichever tip is set.
TEST(GeoArc, ANewTipBesideAnAngleThatIsNoNumberGivesAFullTurn) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double bad : {inf, -inf, std::numeric_limits<double>::quiet_NaN()})
    for (int cw : {0, 1})
      for (bool setStart : {true, false}) {
        SCOPED_TRACE(testing::Message() << bad << (cw ? " cw" : " ccw") << (setStart ? " start" : " end"));
        CDtArc a = Arc(0, 0, 1, 10, 80, 0, cw);
        (setStart ? a.end : a.start) = bad;
        const DPoint p{0.6, 0.8};
        ASSERT_EQ(setStart ? a.SetTipPoint(&p, nullptr) : a.SetTipPoint(nullptr, &p), 1);
        ASSERT_TRUE(std::isfinite(a.start) && std::isfinite(a.end));
        const DPoint q = a.GetPoint(setStart ? a.start : a.end);
        EXPECT_NEAR(q.x, p.x, 1e-9);
        EXPECT_NEAR(q.y, p.y, 1e-9);
        EXPECT_NEAR(a.GetOpenAngle(), 360, 1e-9);
      }
}

// A radius that is not a number takes the angle tolerance of a tiny one: the
// angle kept is still moved by whole turns, not lost to a full turn.
TEST(GeoArc, ANewTipOnAnArcWithoutARadiusKeepsTheOtherAngle) {
  CDtArc a = Arc(0, 0, std::numeric_limits<double>::quiet_NaN(), 10, 80 + 720);
  EXPECT_EQ(CDtArc::AngleTol(a.radius), 1e-6);
  const DPoint up{0, 1};
  ASSERT_EQ(a.SetTipPoint(&up, nullptr), 1);
  EXPECT_NEAR(roCalAngleWrap(0, 360, a.start), 90, 1e-9);
  EXPECT_NEAR(roCalAngleWrap(0, 360, a.end), 80, 1e-9);
  EXPECT_NEAR(a.GetOpenAngle(), 350, 1e-9);
}

// An arc stored as going more than once round keeps a full turn when a tip
// moves onto the far angle's direction, clockwise as counter-clockwise: the
// clockwise one does not collapse to nothing however many turns it held.
TEST(GeoArc, ATipMovedOntoAnArcOfSeveralTurnsKeepsAFullTurnBothWays) {
  for (int turns : {1, 2, 3})
    for (int cw : {0, 1}) {
      SCOPED_TRACE(testing::Message() << turns << (cw ? " cw" : " ccw"));
      CDtArc a = Arc(0, 0, 1, 10, 90 + (cw ? -360.0 : 360.0) * turns, 0, cw);
      const DPoint up{0, 1};
      ASSERT_EQ(a.SetTipPoint(&up, nullptr), 1);
      EXPECT_NEAR(a.GetOpenAngle(), 360, 1e-9);
      EXPECT_NEAR(roCalAngleWrap(0, 360, a.start), 90, 1e-9);
    }
}

TEST(GeoArc, InsideSidesAndFeet) {
  CDtArc c = Arc(0, 0, 1, 0, 360, 1);
  DPoint justOut{1 + 1e-12, 0}, centre{0, 0};
  EXPECT_EQ(c.IsInSide(&justOut), 0);
  EXPECT_EQ(c.Position(&centre), -1);
  c.flags = static_cast<uint16_t>(c.flags | DTARC_CW);
  EXPECT_EQ(c.Position(&centre), 1);

  EXPECT_EQ(Arc(0, 0, 1, 0, 180).IsInSideArea(&centre, 0), 1);
  EXPECT_EQ(Arc(0, 0, 1, 0, 90).IsInSideArea(&centre, 0), 0);
  EXPECT_EQ(Arc(0, 0, 1, 0, 90).IsInSideArea(&centre, 1), 1);
  DPoint inQ{0.3, 0.3}, outQ{-0.3, 0.3};
  EXPECT_EQ(Arc(0, 0, 1, 0, 90).IsInSideArea(&inQ, 1), 1);
  EXPECT_EQ(Arc(0, 0, 1, 0, 90).IsInSideArea(&outQ, 1), 0);

  CDtArc big = Arc(0, 0, 5, 0, 360, 1);
  CDtArc chordArc = Arc(0, 5, 5 * std::sqrt(2.0), 225, 315);  // tips on the circle, middle inside
  EXPECT_EQ(big.IsInSide(&chordArc), 1);
  CDtArc crossing = Arc(4, 0, 2, -90, 90);
  EXPECT_EQ(big.IsInSide(&crossing), 0);

  CDtArc q = Arc(0, 0, 2, 0, 90);
  DPoint f{}, p{4, 4}, back{-4, -4};
  double d = 0;
  EXPECT_EQ(q.Perln(&p, &f, &d), 0);
  EXPECT_NEAR(d, std::hypot(4, 4) - 2, 1e-12);
  EXPECT_EQ(q.Perln(&back, &f, &d), 1);
  EXPECT_EQ(q.Perln(&centre, &f, &d), 0);
  EXPECT_TRUE(Same(f, 2, 0));
}

TEST(GeoArc, Offset) {
  struct Case {
    int cw;
    double dist;
    int side, result;
    double radius, start;
  } cases[] = {
      {0, 12, 1, 1, 22, 0}, {0, 8, -1, 1, 2, 0}, {0, 12, -1, 0, 2, 180}, {0, 15, -1, 0, 5, 180}, {1, 3, 0, 1, 13, 0},
      // A distance that is no number leaves the arc as it was.
      {0, std::numeric_limits<double>::quiet_NaN(), 1, 0, 10, 0},
      {1, std::numeric_limits<double>::infinity(), -1, 0, 10, 0},
      {0, -std::numeric_limits<double>::infinity(), 1, 0, 10, 0},
  };
  for (const Case& c : cases) {
    CDtArc a = Arc(0, 0, 10, 0, c.cw ? -90 : 90, 0, c.cw);
    EXPECT_EQ(a.Offset(c.dist, c.side), c.result);
    EXPECT_NEAR(a.radius, c.radius, 1e-12);
    EXPECT_NEAR(a.start, c.start, 1e-9);
  }
}

TEST(GeoArc, TransformsAndTangents) {
  CDtArc a = Arc(1, 0, 1, 0, 90);
  DPoint o{0, 0};
  a.Rote(&o, 90);
  EXPECT_TRUE(Same(DPoint(a.center), 0, 1));
  EXPECT_NEAR(a.start, 90, 1e-12);
  EXPECT_NEAR(a.end, 180, 1e-12);

  CDtArc m = Arc(0, 0, 1, 0, 90);
  DtLine yAxis{{0, 0}, {0, 1}};
  m.Mirr(&yAxis);
  EXPECT_EQ(m.IsCW(), 1);
  DPoint s{}, e{};
  m.GetTipPoint(&s, &e);
  EXPECT_TRUE(Same(s, -1, 0));
  EXPECT_TRUE(Same(e, 0, 1));

  CDtArc z = Arc(1, 1, 2, 0, 90);
  DPoint sc{3, 2};
  z.Zoom(&sc);
  EXPECT_TRUE(Same(DPoint(z.center), 3, 2));
  EXPECT_DOUBLE_EQ(z.radius, 4);

  StLine t{};
  Arc(0, 0, 1, 0, 90).GetTangentLine(0, &t);
  EXPECT_DOUBLE_EQ(t.angle, 90);
  Arc(0, 0, 1, 0, -90, 0, 1).GetTangentLine(0, &t);
  EXPECT_DOUBLE_EQ(t.angle, -90);
  DPoint tp[2]{}, far{2, 0};
  EXPECT_EQ(Arc(0, 0, 1, 0, 360, 1).GetTangentPoint(&far, tp), 2);
  EXPECT_EQ(Arc(0, 0, 1, 0, 360, 1).GetTangentPoint(&o, tp), 0);

  DRect r{1.7e308, 1.7e308, -1.7e308, -1.7e308};
  Arc(0, 0, 1, 0, 90).GetMaxRect(&r);
  EXPECT_NEAR(r.minX, 0, 1e-12);
  EXPECT_NEAR(r.maxY, 1, 1e-12);
}

TEST(GeoArc, CrossingsAndDistances) {
  CDtArc a = Arc(0, 0, 1, 0, 180);
  DtArc b = Arc(1, 0, 1, 0, 360, 1);
  DPoint pts[4]{};
  ASSERT_EQ(a.GetCrossPoint(&b, pts), 1);  // only the upper crossing lies on the half circle
  EXPECT_TRUE(Same(pts[0], 0.5, std::sqrt(0.75)));
  DtArc apart = Arc(5, 0, 1, 0, 360, 1);
  EXPECT_EQ(a.GetCrossPoint(&apart, pts), 0);

  DtLine l{{-2, 0.5}, {2, 0.5}};
  DPoint p1{}, p2{};
  EXPECT_EQ(a.GetCrossPoint(&l, &p1, &p2), 2);
  DtEllipse e{{0, 0}, 2, 0.5, 0, 0, 360, DTARC_FULL};
  EXPECT_EQ(a.GetCrossPoint(&e, pts), 2);

  DtLine n{};
  DPoint q{0, 3};
  EXPECT_DOUBLE_EQ(a.GetDistance(&q, &n), 2);
  DtLine below{{-2, -3}, {2, -3}};
  EXPECT_NEAR(a.GetDistance(&below, &n), 3, 1e-12);
  // As the line-arc service measures it: from the segment to the arc.
  EXPECT_NEAR(n.start.y, -3, 1e-12);
  EXPECT_TRUE(Same(n.end, 1, 0) || Same(n.end, -1, 0));
}

// With a flag array the crossings of the whole circles come back, each
// flagged by whether it lies on both arcs; the infinite-line form ignores
// the segment's ends; the distance to a polyline is that of its nearest
// segment, -1 for a polyline without segments.
TEST(GeoArc, FlaggedCrossingsWholeLineCrossingsAndPolylineDistance) {
  const CDtArc a = Arc(0, 0, 1, 0, 90);
  const DtArc b = Arc(1, 0, 1, 90, 180);
  DPoint pts[4]{};
  ASSERT_EQ(a.GetCrossPoint(&b, pts), 1);
  EXPECT_TRUE(Same(pts[0], 0.5, std::sqrt(0.75)));
  int flags[2] = {-1, -1};
  ASSERT_EQ(a.GetCrossPoint(&b, pts, flags), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(flags[i], pts[i].y > 0 ? 1 : 0) << pts[i].y;

  const DtLine shortLine{{-5, 0.5}, {-3, 0.5}};
  DPoint p1{}, p2{};
  EXPECT_EQ(a.GetCrossPoint(&shortLine, &p1, &p2), 0);
  ASSERT_EQ(a.GetCrossPointEx(&shortLine, pts), 2);
  EXPECT_NEAR(std::fabs(pts[0].x), std::sqrt(0.75), 1e-9);
  EXPECT_NEAR(pts[0].y, 0.5, 1e-9);

  // The top segment lies 4 from the arc, the second comes to 1 at (2, 0).
  const DPoint zig[4] = {{-3, 5}, {3, 5}, {2, 0}, {2, -1}};
  const CDtPolyLine poly(zig, 4, 0);
  DtLine nearest{{9, 9}, {9, 9}};
  EXPECT_NEAR(a.GetDistance(poly, &nearest), 1, 1e-9);
  EXPECT_TRUE(Same(nearest.start, 2, 0, 1e-6) || Same(nearest.end, 2, 0, 1e-6));
  const CDtPolyLine empty;
  DtLine untouched{{7, 7}, {7, 7}};
  EXPECT_EQ(a.GetDistance(empty, &untouched), -1);
  EXPECT_TRUE(Same(untouched.start, 7, 7));
}

}  // namespace geo_arc_test
