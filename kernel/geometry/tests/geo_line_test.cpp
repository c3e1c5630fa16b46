// Tests kernel/geometry/DtLine.cpp.
// Segment value class: measures, incidence, division, binding, offset,
// crossings with segments, arcs and ellipses, distances to every kind.
#include <gtest/gtest.h>

#include <cmath>

#include "base/roCalBase.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"
#include "geometry/DtPolyLine.h"

namespace geo_line_test {

bool Same(const DPoint& a, double x, double y) { return std::fabs(a.x - x) < 1e-9 && std::fabs(a.y - y) < 1e-9; }
bool Same(const DtLine& l, double x1, double y1, double x2, double y2) {
  return Same(l.start, x1, y1) && Same(l.end, x2, y2);
}

TEST(GeoLine, LengthAngleAndSetLength) {
  CDtLine l(0, 0, 0, 10);
  EXPECT_DOUBLE_EQ(l.GetLength(), 10);
  EXPECT_DOUBLE_EQ(l.GetAngle(), 90);
  CDtLine a = l, b = l;
  a.SetLength(5, 0);
  b.SetLength(5, 1);
  EXPECT_TRUE(Same(a, 0, 0, 0, 5));
  EXPECT_TRUE(Same(b, 0, 5, 0, 10));
  CDtLine neg = l;
  neg.SetLength(-2, 0);
  EXPECT_TRUE(Same(neg, 0, 0, 0, -2));

  StLine v{};
  CDtLine(0, 0, 10 * cosd(300), 10 * sind(300)).GetVerticalLine(&v);
  EXPECT_NEAR(v.angle, 390, 1e-9);
  StLine base{{1, 1}, 0};
  EXPECT_TRUE(Same(CDtLine(&base, 4), 1, 1, 5, 1));
  EXPECT_EQ(CDtLine(0, 0, 1e-7, 0).IsZero(), 1);
}

TEST(GeoLine, IncidenceAndParallel) {
  CDtLine l(0, 0, 10, 0);
  DPoint far{20, 0}, justPast{10 + 0.5e-6, 0};
  EXPECT_EQ(l.IsOnLine(&far, 0), 0);
  EXPECT_EQ(l.IsOnLine(&far, 1), 1);
  EXPECT_EQ(l.IsOnLine(&justPast, 0), 1);
  DPoint any{5, 5};
  EXPECT_EQ(CDtLine(1, 1, 1, 1).IsOnLine(&any, 1), 0);

  DtLine nearly{{0, 0}, {1000, 0.001}}, tinyTilt{{0, 0}, {1, 1e-7}};
  EXPECT_EQ(CDtLine(0, 0, 1000, 0).IsParallel(&nearly), 0);
  EXPECT_EQ(CDtLine(0, 0, 1, 0).IsParallel(&tinyTilt), 1);
  StLine s{{5, 5}, 180};
  EXPECT_EQ(l.IsParallel(&s), 1);
}

TEST(GeoLine, PositionOfSegmentsAndCircles) {
  CDtLine l(0, 0, 10, 0);
  DtLine above{{0, 1}, {10, 1}}, across{{0, 1}, {10, -1}};
  EXPECT_EQ(l.Position(&above), -1);
  EXPECT_EQ(l.Position(&across), 0);
  DtArc high{{0, 5}, 1, 0, 360, DTARC_FULL}, meets{{0, 0.5}, 1, 0, 360, DTARC_FULL};
  EXPECT_EQ(l.Position(&high), -1);
  EXPECT_EQ(l.Position(&meets), 0);
  EXPECT_EQ(CDtLine(1, 1, 1, 1).Position(&above), 0);
}

TEST(GeoLine, DivideAtPointAndBySegment) {
  CDtLine l(0, 0, 10, 0);
  DtLine a{}, b{};
  DPoint mid{5, 0}, atEnd{10 - 1e-7, 0}, off{5, 1};
  EXPECT_EQ(l.Divide(&atEnd, &a, &b), 0);
  EXPECT_EQ(l.Divide(&off, &a, &b), 0);
  ASSERT_EQ(l.Divide(&mid, &a, &b), 1);
  EXPECT_TRUE(Same(a, 0, 0, 5, 0));
  EXPECT_TRUE(Same(b, 5, 0, 10, 0));

  struct Case {
    DtLine cut;
    int n;
    DtLine first, second;
  } cases[] = {
      {{{3, 0}, {5, 0}}, 2, {{0, 0}, {3, 0}}, {{5, 0}, {10, 0}}},
      {{{-1, 0}, {4, 0}}, 1, {{4, 0}, {10, 0}}, {}},
      {{{8, 0}, {12, 0}}, 1, {{0, 0}, {8, 0}}, {}},
      {{{-1, 0}, {11, 0}}, 0, {}, {}},
      // A cutter that does not lie on the segment removes nothing: the whole
      // segment remains (across it, beside it, beyond an end, askew).
      {{{5, -1}, {5, 1}}, 1, {{0, 0}, {10, 0}}, {}},
      {{{3, 1}, {5, 1}}, 1, {{0, 0}, {10, 0}}, {}},
      {{{12, 0}, {15, 0}}, 1, {{0, 0}, {10, 0}}, {}},
      {{{-3, 0}, {-1, 0}}, 1, {{0, 0}, {10, 0}}, {}},
      {{{-1, -1}, {1, 1}}, 1, {{0, 0}, {10, 0}}, {}},
      {{{9, 1}, {11, -1}}, 1, {{0, 0}, {10, 0}}, {}},
  };
  for (const Case& c : cases) {
    const DtLine untouched{{-7, -7}, {-7, -7}};
    DtLine f = untouched, s = untouched;
    ASSERT_EQ(l.Divide(&c.cut, &f, &s), c.n) << c.cut.start.x << "," << c.cut.start.y;
    if (c.n == 0) {
      EXPECT_TRUE(Same(f, -7, -7, -7, -7));
      EXPECT_TRUE(Same(s, -7, -7, -7, -7));
    }
    if (c.n >= 1) {
      EXPECT_TRUE(Same(f, c.first.start.x, c.first.start.y, c.first.end.x, c.first.end.y));
    }
    if (c.n == 2) {
      EXPECT_TRUE(Same(s, c.second.start.x, c.second.start.y, c.second.end.x, c.second.end.y));
    }
  }
}

TEST(GeoLine, BindAndOffset) {
  CDtLine l(0, 0, 10, 0);
  DtLine overlap{{8, 0}, {15, 0}}, apart{{11, 0}, {15, 0}}, reversed{{15, 0}, {8, 0}};
  CDtLine b = l;
  ASSERT_EQ(b.Bind(&overlap, 0), 1);
  EXPECT_TRUE(Same(b, 0, 0, 15, 0));
  b = l;
  EXPECT_EQ(b.Bind(&apart, 0), 0);
  EXPECT_TRUE(Same(b, 0, 0, 10, 0));
  b = l;
  EXPECT_EQ(b.Bind(&reversed, 1), 0);

  CDtLine o = l;
  ASSERT_EQ(o.Offset(2, -1), 1);
  EXPECT_TRUE(Same(o, 0, 2, 10, 2));
  o = l;
  o.Offset(2, 0);
  EXPECT_TRUE(Same(o, 0, -2, 10, -2));
  CDtLine z(1, 1, 1, 1);
  EXPECT_EQ(z.Offset(2, 1), 0);
  EXPECT_TRUE(Same(z, 1, 1, 1, 1));
}

TEST(GeoLine, CrossingsWithSegments) {
  CDtLine l(0, 0, 10, 0);
  DtLine stub{{5, 1}, {5, 2}}, through{{5, -1}, {5, 1}}, parallel{{0, 1}, {10, 1}};
  DPoint p{};
  int flag = -1;
  EXPECT_EQ(l.GetCrossPoint(&stub, &p, &flag), 1);
  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(Same(p, 5, 0));
  p = DPoint{};
  EXPECT_EQ(l.GetCrossPoint(&stub, &p), 0);
  EXPECT_TRUE(Same(p, 5, 0));
  EXPECT_EQ(l.GetCrossPoint(&through, &p), 1);
  EXPECT_EQ(l.GetCrossPoint(&parallel, &p), 0);
  EXPECT_EQ(l.GetCrossPointEx(&stub, &p), 1);
  EXPECT_EQ(l.GetCrossPointEx(&parallel, &p), 0);
}

TEST(GeoLine, CrossingsWithArcsAndEllipses) {
  CDtLine l(-5, 0, 5, 0);
  DtArc upper{{0, 0}, 1, 0, 180, 0};   // meets the line only at its tips
  DtArc right{{0, 0}, 1, -90, 90, 0};  // meets it at (1, 0) only
  DPoint a{}, b{};
  int fl[2] = {-1, -1};
  ASSERT_EQ(l.GetCrossPoint(&right, &a, &b, fl), 2);
  EXPECT_EQ(fl[0] + fl[1], 1);
  EXPECT_TRUE(Same(fl[0] ? a : b, 1, 0));
  ASSERT_EQ(l.GetCrossPoint(&right, &a, &b), 1);
  EXPECT_TRUE(Same(a, 1, 0));
  EXPECT_EQ(l.GetCrossPoint(&upper, &a, &b), 2);
  EXPECT_EQ(l.GetCrossPointEx(&right, &a, &b), 2);
  DtArc none{{0, 0}, 0, 0, 360, DTARC_FULL};
  EXPECT_EQ(l.GetCrossPointEx(&none, &a, &b), 0);

  DtEllipse upperHalf{{0, 0}, 2, 1, 0, 0, 180, 0};
  DtLine vertical{{1, -5}, {1, 5}};
  CDtLine v(vertical);
  ASSERT_EQ(v.GetCrossPoint(&upperHalf, &a, &b), 1);
  EXPECT_NEAR(a.y, std::sqrt(0.75), 1e-9);
  ASSERT_EQ(v.GetCrossPoint(&upperHalf, &a, &b, fl), 2);
  EXPECT_EQ(fl[0] + fl[1], 1);
  EXPECT_EQ(v.GetCrossPointEx(&upperHalf, &a, &b), 2);
}

TEST(GeoLine, DistancesToEveryKind) {
  CDtLine l(0, 0, 10, 0);
  DtLine n{};
  DPoint p{5, 3};
  EXPECT_DOUBLE_EQ(l.GetDistance(&p, &n), 3);
  EXPECT_TRUE(Same(n, 5, 3, 5, 0));

  DtLine other{{12, 1}, {20, 1}};
  EXPECT_DOUBLE_EQ(l.GetDistance(&other, &n), std::hypot(2, 1));
  EXPECT_TRUE(Same(n, 10, 0, 12, 1));
  DtLine crossing{{5, -1}, {5, 1}};
  EXPECT_EQ(l.GetDistance(&crossing, &n), 0);
  EXPECT_TRUE(Same(n, 5, 0, 5, 0));

  DtArc c{{5, 5}, 2, 0, 360, DTARC_FULL};
  EXPECT_NEAR(l.GetDistance(&c, &n), 3, 1e-12);
  EXPECT_TRUE(Same(n, 5, 0, 5, 3));

  DtEllipse e{{5, 6}, 4, 2, 0, 0, 360, DTARC_FULL};
  EXPECT_NEAR(l.GetDistance(&e, &n), 4, 1e-6);
  EXPECT_NEAR(n.start.y + n.end.y, 4, 1e-6);  // joins (5, 4) and (5, 0)

  CDtPolyLine empty;
  EXPECT_EQ(l.GetDistance(empty, &n), -1);
  DPoint pts[3] = {{0, 4}, {10, 4}, {10, 2}};
  CDtPolyLine poly(pts, 3, 0);
  EXPECT_DOUBLE_EQ(l.GetDistance(poly, &n), 2);
  EXPECT_TRUE(Same(n, 10, 0, 10, 2));
}

TEST(GeoLine, TransformsKeepDirection) {
  CDtLine l(1, 0, 2, 0);
  DPoint o{0, 0};
  l.Rote(&o, 90);
  EXPECT_TRUE(Same(l, 0, 1, 0, 2));
  DPoint s{2, 3};
  l.Zoom(&s);
  EXPECT_TRUE(Same(l, 0, 3, 0, 6));
  DtLine axis{{0, 0}, {1, 0}};
  l.Mirr(&axis);
  EXPECT_TRUE(Same(l, 0, -3, 0, -6));
  l.Turn();
  EXPECT_TRUE(Same(l, 0, -6, 0, -3));
  EXPECT_DOUBLE_EQ(CDtLine::ScaleAngle(45, DPoint{2, 1}, 0), atan2d(1, 2));
  EXPECT_DOUBLE_EQ(CDtLine::ScaleLength(1, 0, DPoint{2, 1}, 1), 0.5);
}

}  // namespace geo_line_test
