// Tests kernel/geometry/DtLineArc.cpp.
// Line-or-arc element: kinds, assignment, tips, sides, crossings, length,
// turning and division.
#include <gtest/gtest.h>

#include <cmath>

#include "base/roCalBase.h"
#include "geometry/DtArc.h"
#include "geometry/DtLineArc.h"

namespace arcline_segment_test {

bool Same(const DPoint& a, double x, double y, double eps = 1e-9) {
  return std::fabs(a.x - x) < eps && std::fabs(a.y - y) < eps;
}
DtArc Arc(double cx, double cy, double r, double s, double e, uint16_t flags = 0) {
  DtArc a;
  a.center = DPoint{cx, cy};
  a.radius = r;
  a.start = s;
  a.end = e;
  a.flags = flags;
  return a;
}
DtLine Line(double x1, double y1, double x2, double y2) { return DtLine{{x1, y1}, {x2, y2}}; }

TEST(ArcLineSegment, EmptyElementAnswersNothing) {
  CDtLineArc e;
  EXPECT_EQ(e.GetEtype(), 0);
  EXPECT_EQ(static_cast<const DtLine*>(e), nullptr);
  EXPECT_EQ(static_cast<const DtArc*>(e), nullptr);
  EXPECT_EQ(e.GetTangentAngle(nullptr), -360.0);
  DPoint p{1, 1}, foot{7, 7}, s{5, 5};
  EXPECT_EQ(e.Perln(&p, &foot), -1);
  EXPECT_TRUE(Same(foot, 7, 7));
  EXPECT_EQ(e.GetTipPoint(&s, nullptr), 0);
  EXPECT_TRUE(Same(s, 5, 5));
  EXPECT_EQ(e.GetLength(), 0.0);
  EXPECT_EQ(e.GetDistance(&p), 0.0);
  EXPECT_EQ(e.GetMiddlePoint(&s), 0);
  EXPECT_EQ(e.Offset(1, 1), 0);
  CDtLineArc a, b;
  EXPECT_EQ(e.Divide(&p, &a, &b), 0);
}

TEST(ArcLineSegment, AssignmentCopiesOnlyTheActiveRecord) {
  CDtLineArc e(Line(0, 0, 10, 0));
  e = Arc(0, 0, 5, 0, 90);
  EXPECT_TRUE(e.IsArc());
  EXPECT_EQ(static_cast<const DtLine*>(e), nullptr);
  EXPECT_TRUE(Same(e.m_Line.end, 10, 0));  // the old line record stays
  CDtLineArc target(Line(1, 2, 3, 4));
  target = e;
  EXPECT_TRUE(target.IsArc());
  EXPECT_EQ(target.m_Arc.radius, 5.0);
  EXPECT_TRUE(Same(target.m_Line.start, 1, 2));  // not overwritten
  CDtLineArc copy(e);
  EXPECT_TRUE(Same(copy.m_Line.end, 0, 0));  // copy construction zeroes first
}

TEST(ArcLineSegment, TipsTangentsAndMiddle) {
  CDtLineArc l(Line(0, 0, 0, 10));
  StLine s{}, t{};
  EXPECT_EQ(l.GetTipTangentLine(&s, &t), 1);
  EXPECT_DOUBLE_EQ(s.angle, 90);
  EXPECT_TRUE(Same(t.point, 0, 10));
  CDtLineArc cw(Arc(0, 0, 1, 90, 0, DTARC_CW));
  cw.GetTipTangentLine(&s, &t);
  EXPECT_DOUBLE_EQ(s.angle, 0);
  EXPECT_DOUBLE_EQ(t.angle, -90);
  DPoint p{0, -5};
  EXPECT_DOUBLE_EQ(cw.GetTangentAngle(&p), 270 - 90);
  CDtLineArc full(Arc(0, 0, 1, 0, 360, DTARC_FULL));
  DPoint a{9, 9}, b{9, 9};
  EXPECT_EQ(full.GetTipPoint(&a, &b), 0);
  EXPECT_TRUE(Same(a, 9, 9));
  DPoint m{};
  CDtLineArc half(Arc(0, 0, 2, 0, 180));
  half.GetMiddlePoint(&m);
  EXPECT_TRUE(Same(m, 0, 2));
}

TEST(ArcLineSegment, PositionFollowsTheDirectionOfTravel) {
  struct Case {
    CDtLineArc e;
    DPoint p;
    int side;
  } cases[] = {
      {CDtLineArc(Line(0, 0, 10, 0)), {5, 1}, -1},
      {CDtLineArc(Line(0, 0, 10, 0)), {5, -1}, 1},
      {CDtLineArc(Line(0, 0, 10, 0)), {20, 0}, 0},
      {CDtLineArc(Arc(0, 0, 5, 0, 90)), {1, 1}, -1},
      {CDtLineArc(Arc(0, 0, 5, 90, 0, DTARC_CW)), {1, 1}, 1},
      {CDtLineArc(Arc(0, 0, 5, 0, 90)), {10, 0}, 1},
      {CDtLineArc(Arc(0, 0, 5, 0, 90)), {0, -5}, 0},
      {CDtLineArc(Line(1, 1, 1, 1)), {5, 5}, 0},
      {CDtLineArc(Arc(0, 0, 0, 0, 90)), {5, 5}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.e.Position(&c.p), c.side) << c.p.x << "," << c.p.y;
}

TEST(ArcLineSegment, CrossingsOnBothOrOnCarriers) {
  CDtLineArc l(Line(0, 0, 10, 0));
  DPoint pts[2]{};
  DtLine crossing = Line(5, -5, 5, 5);
  EXPECT_EQ(l.GetCrossPoint(&crossing, pts), 1);
  EXPECT_TRUE(Same(pts[0], 5, 0));
  DtLine apart = Line(20, -5, 20, 5);
  EXPECT_EQ(l.GetCrossPoint(&apart, pts), 0);
  int flag = -1;
  EXPECT_EQ(l.GetCrossPoint(&apart, pts, &flag), 1);
  EXPECT_EQ(flag, 0);
  CDtLineArc a(Arc(0, 0, 5, 0, 180));
  DtArc other = Arc(5, 0, 5, 0, 360, DTARC_FULL);
  EXPECT_EQ(a.GetCrossPoint(&other, pts), 1);  // only the upper crossing lies on the half circle
  int on[2] = {-1, -1};
  EXPECT_EQ(a.GetCrossPoint(&other, pts, on), 2);
  EXPECT_EQ(on[0] + on[1], 1);
  EXPECT_EQ(l.GetCrossPoint(CDtLineArc(), pts), 0);
  // arc against line forwards to the line routine.
  DtLine vertical = Line(0, -10, 0, 10);
  EXPECT_EQ(a.GetCrossPoint(&vertical, pts), 1);
  EXPECT_TRUE(Same(pts[0], 0, 5, 1e-9));
}

TEST(ArcLineSegment, LengthOffsetTurnDivide) {
  EXPECT_DOUBLE_EQ(CDtLineArc(Line(1, 1, 1, 1)).GetLength(), 0.0);
  EXPECT_NEAR(CDtLineArc(Arc(0, 0, 1, 0, 180)).GetLength(), M_PI, 1e-12);
  EXPECT_NEAR(CDtLineArc(Arc(0, 0, 1, 0, 360, DTARC_FULL)).GetLength(), 2 * M_PI, 1e-12);

  CDtLineArc arc(Arc(0, 0, 5, 0, 90, 0));
  CDtLineArc twice(arc);
  twice.Turn();
  EXPECT_EQ(twice.m_Arc.flags, DTARC_CW);
  EXPECT_EQ(twice.m_Arc.start, 90.0);
  twice.Turn();
  EXPECT_EQ(twice.m_Arc.flags, 0);
  EXPECT_EQ(twice.m_Arc.start, 0.0);

  CDtLineArc off(arc);
  EXPECT_EQ(off.Offset(2, 1), 1);  // counter-clockwise, right side: grows
  EXPECT_DOUBLE_EQ(off.m_Arc.radius, 7);
  CDtLineArc shrink(arc);
  EXPECT_EQ(shrink.Offset(5, -1), 0);  // reaches zero

  CDtLineArc first, second;
  DPoint end{5, 0};
  EXPECT_EQ(arc.Divide(&end, &first, &second), 0);
  DPoint mid{5 * std::cos(M_PI / 4), 5 * std::sin(M_PI / 4)};
  ASSERT_EQ(arc.Divide(&mid, &first, &second), 1);
  EXPECT_NEAR(first.m_Arc.end, 45, 1e-9);
  EXPECT_NEAR(second.m_Arc.start, 45, 1e-9);
  CDtLineArc line(Line(0, 0, 10, 0));
  DPoint p{4, 0};
  ASSERT_EQ(line.Divide(&p, &first, &second), 1);
  EXPECT_TRUE(first.IsLine() && Same(first.m_Line.end, 4, 0) && Same(second.m_Line.start, 4, 0));
  DPoint nearEnd{10 + 1e-7, 0};
  EXPECT_EQ(line.Divide(&nearEnd, &first, &second), 0);
}

TEST(ArcLineSegment, DistancesLinkFromThisElement) {
  CDtLineArc l(Line(0, 0, 10, 0));
  DPoint p{5, 3};
  DtLine link{};
  EXPECT_NEAR(l.GetDistance(&p, &link), 3, 1e-12);
  EXPECT_TRUE(Same(link.end, 5, 0));
  CDtLineArc a(Arc(0, 10, 2, 180, 360));
  EXPECT_NEAR(l.GetDistance(a, &link), 8, 1e-9);
  EXPECT_NEAR(a.GetDistance(l), 8, 1e-9);
  EXPECT_NEAR(a.GetDistance(&a.m_Arc), 0, 1e-9);
}

}  // namespace arcline_segment_test
