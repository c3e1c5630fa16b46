// Tests kernel/geometry/DtEllipse.cpp.
// Ellipse value class: Simpson integration, length, tips, inside tests,
// circle form, focal points, crossings and transforms.
#include <gtest/gtest.h>

#include <cmath>

#include "base/roCalBase.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtPoint.h"

namespace geo_ellipse_test {

CDtEllipse Elp(double r1, double r2, double rot, double s, double e, int full = 0, int cw = 0) {
  DPoint c{0, 0};
  return CDtEllipse(&c, r1, r2, rot, s, e, full, cw);
}
int Zero(double, double, double, double* v) {
  *v = 0;
  return 1;
}
int Fails(double, double, double t, double* v) {
  *v = 1;
  return t < 100 ? 1 : 0;
}

TEST(GeoEllipse, SimpsonIntegration) {
  double r = -1;
  ASSERT_EQ(CDtEllipse::Simpson(CDtEllipse::SimpsonLength, 1, 1, 0, 360, &r), 1);
  EXPECT_NEAR(r, 2 * M_PI, 1e-6);
  ASSERT_EQ(CDtEllipse::Simpson(CDtEllipse::SimpsonLength, 2, 1, 0, 360, &r), 1);
  EXPECT_NEAR(r, 9.6884482205, 1e-6);
  ASSERT_EQ(CDtEllipse::Simpson(CDtEllipse::SimpsonArea, 2, 1, 0, 360, &r), 1);
  EXPECT_NEAR(r, 2 * M_PI, 1e-5);

  EXPECT_EQ(CDtEllipse::Simpson(CDtEllipse::SimpsonLength, 1, 1, 10, 0, &r), 0);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(CDtEllipse::Simpson(CDtEllipse::SimpsonLength, 1, 1, 5, 5, &r), 1);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(CDtEllipse::Simpson(Zero, 1, 1, 0, 90, &r), 1);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(CDtEllipse::Simpson(Fails, 1, 1, 0, 360, &r), 0);
  // Spans that cannot converge are refused at once instead of running for ever.
  EXPECT_EQ(CDtEllipse::Simpson(CDtEllipse::SimpsonLength, 1, 1, 0, 1e300, &r), 0);
  EXPECT_EQ(CDtEllipse::Simpson(CDtEllipse::SimpsonLength, 1, 1, 0, NAN, &r), 0);
}

TEST(GeoEllipse, LengthAndSetLength) {
  EXPECT_NEAR(Elp(1, 1, 0, 0, 0, 1).GetLength(), 2 * M_PI, 1e-6);

  CDtEllipse q = Elp(2, 1, 0, 0, 90);
  double quarter = q.GetLength();
  ASSERT_EQ(q.SetLength(quarter / 2, 0), 1);
  EXPECT_NEAR(q.GetLength(), quarter / 2, 1e-6);
  EXPECT_GT(std::fabs(q.GetOpenAngle() - 45), 1e-3);  // not half the parametric angle

  // About either tip, and beyond the arc's own length (through a full turn).
  const double perimeter = Elp(2, 1, 0, 0, 0, 1).GetLength();
  struct Tip {
    const char* what;
    double length;
    int fromEnd;
    double fixedAngle;
  } tips[] = {
      {"from the end", quarter / 2, 1, 90},
      {"longer, from the start", perimeter * 0.75, 0, 0},
      {"longer, from the end", perimeter * 0.75, 1, 90},
  };
  for (const Tip& t : tips) {
    SCOPED_TRACE(t.what);
    CDtEllipse e = Elp(2, 1, 0, 0, 90);
    ASSERT_EQ(e.SetLength(t.length, t.fromEnd), 1);
    EXPECT_NEAR(e.GetLength(), t.length, 1e-6);
    DPoint fixed{}, now{};
    Elp(2, 1, 0, 0, 90).GetPoint(t.fixedAngle, &fixed);
    DPoint s{}, en{};
    ASSERT_EQ(e.GetTipPoint(&s, &en), 1);
    now = t.fromEnd ? en : s;
    EXPECT_NEAR(now.x, fixed.x, 1e-9);
    EXPECT_NEAR(now.y, fixed.y, 1e-9);
  }

  CDtEllipse longer = Elp(2, 1, 0, 0, 90);
  EXPECT_EQ(longer.SetLength(100, 0), 0);
  EXPECT_NEAR(longer.GetOpenAngle(), 360, 1e-9);
  EXPECT_NEAR(longer.start, 0, 1e-9);

  // Angles that are not numbers give no opening to bisect: the search ends
  // at once instead of halving a span that never shrinks.
  for (double len : {-1.0, 0.5, 100.0}) {
    CDtEllipse damaged = Elp(2, 1, 0, NAN, 90);
    EXPECT_EQ(damaged.SetLength(len, 0), 0) << len;
    damaged = Elp(2, 1, 0, 0, NAN);
    EXPECT_EQ(damaged.SetLength(len, 1), 0) << len;
  }
  // A huge axis makes the angle tolerance smaller than the spacing of the
  // doubles near the opening: the search ends when the halving stops.
  CDtEllipse huge = Elp(1e17, 9, 0, 0, 90);
  EXPECT_EQ(huge.SetLength(4.8, 0), 0);
}

// Damaged ellipses. A negative error distance (read as degrees) lets the
// counter-clockwise span of an ellipse's angles run to many turns: those
// measure as whole perimeters plus the rest, so the integration covers one
// turn at most even where it cannot converge (huge axes). Axes that are not
// numbers or whose squares leave the double range measure 0.
TEST(GeoEllipse, DamagedEllipsesMeasureWithinOneTurnOfIntegration) {
  struct Axes {
    double r1, r2;
  };
  for (const Axes& ax : {Axes{2, 1}, Axes{1e100, 1e5}}) {
    const double perimeter = Elp(ax.r1, ax.r2, 0, 0, 0, 1).GetLength();
    ASSERT_GT(perimeter, 0) << ax.r1;
    const double kept = roCalErrDistGet();
    roCalErrDistSet(-1e6);
    CDtEllipse e = Elp(ax.r1, ax.r2, 0, 0, 5e5);
    double a = 0, b = 0;
    roCalElpArcAngleCCW(&e, &a, &b);
    const double len = e.GetLength();
    roCalErrDistSet(kept);
    const double turns = std::floor((b - a) / 360);
    ASSERT_GE(turns, 1000) << ax.r1;
    EXPECT_GE(len, turns * perimeter * (1 - 1e-9)) << ax.r1;
    EXPECT_LE(len, (turns + 1) * perimeter * (1 + 1e-9)) << ax.r1;
  }
  const double absurd[] = {NAN, INFINITY, -INFINITY, 1e200, -1e178};
  for (double r : absurd) {
    EXPECT_EQ(Elp(r, 1, 0, 0, 90).GetLength(), 0) << r;
    EXPECT_EQ(Elp(80, r, 0, 1e-312, 0).GetLength(), 0) << r;
  }
  // Valid spans keep their lengths: a full turn, and an arc just short of it.
  EXPECT_NEAR(Elp(2, 1, 0, 350, 710, 1).GetLength(), 9.6884482205, 1e-6);
  double part = 0;
  ASSERT_EQ(CDtEllipse::Simpson(CDtEllipse::SimpsonLength, 2, 1, 10, 369, &part), 1);
  EXPECT_EQ(Elp(2, 1, 0, 10, 369).GetLength(), part);
}

TEST(GeoEllipse, PointsTipsAndAngles) {
  CDtEllipse e = Elp(2, 1, 90, 0, 90);
  DPoint p{}, s{}, t{};
  e.GetPoint(0, &p);
  EXPECT_NEAR(p.x, 0, 1e-12);
  EXPECT_NEAR(p.y, 2, 1e-12);
  ASSERT_EQ(e.GetTipPoint(&s, &t), 1);
  EXPECT_NEAR(t.x, -1, 1e-12);
  EXPECT_EQ(Elp(2, 1, 0, 0, 0, 1).GetTipPoint(&s, &t), 0);

  CDtEllipse f = Elp(2, 1, 0, 0, 360);
  DPoint below{std::sqrt(2.0), -std::sqrt(0.5)};
  EXPECT_NEAR(f.GetAngle(&below), 315, 1e-6);
  EXPECT_EQ(Elp(0, 0, 0, 0, 90).GetAngle(&below), -360);

  CDtEllipse tip = Elp(2, 1, 0, 0, 90);
  DPoint ns{0, 1};
  ASSERT_EQ(tip.SetTipPoint(nullptr, &ns), 1);
  EXPECT_NEAR(tip.end, 90, 1e-9);
  DPoint mid = Elp(2, 1, 0, 0, 180).GetMiddlePoint();
  EXPECT_NEAR(mid.y, 1, 1e-12);
  EXPECT_EQ(Elp(2, 1, 30, 0, 90).IsBetweenAngle(45), 1);
  EXPECT_EQ(Elp(2, 1, 30, 0, 90).IsBetweenAngle(100), 0);

  // The record out field by field, the flags as 0/1.
  DPoint c{};
  double r1 = 0, r2 = 0, rot = 0, a = 0, b = 0;
  int full = -1, cw = -1;
  CDtEllipse(Elp(2, 1, 30, 10, 80, 1)).GetDt(&c, &r1, &r2, &rot, &a, &b, &full, &cw);
  EXPECT_EQ(r1, 2);
  EXPECT_EQ(r2, 1);
  EXPECT_EQ(rot, 30);
  EXPECT_EQ(a, 10);
  EXPECT_EQ(b, 80);
  EXPECT_EQ(full, 1);
  EXPECT_EQ(cw, 0);
}

TEST(GeoEllipse, InsideTests) {
  CDtEllipse full = Elp(2, 1, 0, 0, 360, 1);
  DPoint in{1, 0.5}, out{1.9, 0.9}, on{2, 0};
  EXPECT_EQ(full.IsInSide(&in), 1);
  EXPECT_EQ(full.IsInSide(&out), 0);
  EXPECT_EQ(full.IsInSide(&on), 1);

  CDtEllipse upper = Elp(2, 1, 0, 0, 180);
  DPoint lowIn{1, -0.3}, hiIn{1, 0.3}, centre{0, 0};
  EXPECT_EQ(upper.IsInSideArea(&hiIn, 0), 1);
  EXPECT_EQ(upper.IsInSideArea(&lowIn, 0), 0);
  EXPECT_EQ(upper.IsInSideArea(&centre, 1), 1);
  EXPECT_EQ(upper.IsInSideArea(&lowIn, 1), 0);
  EXPECT_EQ(full.IsInSideArea(&lowIn, 0), 1);

  // The slice of an elliptic arc runs between the rays to its tips. On a
  // 4 x 1 ellipse the tip at the parametric angle 45 lies in the direction
  // atan(1/4) = 14.04 degrees, so a point at 30 degrees is outside the slice.
  struct SliceCase {
    const char* what;
    CDtEllipse e;
    double direction, distance;
    int inside;
  } slices[] = {
      {"inside the slice", Elp(4, 1, 0, 0, 45), 10, 0.5, 1},
      {"beyond the tip's ray", Elp(4, 1, 0, 0, 45), 30, 0.5, 0},
      {"turned by 30", Elp(4, 1, 30, 0, 45), 40, 0.5, 1},
      {"turned by 30, beyond the tip's ray", Elp(4, 1, 30, 0, 45), 60, 0.5, 0},
      {"radii swapped", Elp(1, 4, 0, 90, 135), 100, 0.5, 1},
      {"radii swapped, beyond the tip's ray", Elp(1, 4, 0, 90, 135), 120, 0.5, 0},
      {"across 0", Elp(4, 1, 0, -45, 45), -10, 0.5, 1},
      {"across 0, beyond the tip's ray", Elp(4, 1, 0, -45, 45), -30, 0.5, 0},
      {"clockwise", Elp(4, 1, 0, 45, 0, 0, 1), 10, 0.5, 1},
      {"clockwise, beyond the tip's ray", Elp(4, 1, 0, 45, 0, 0, 1), 30, 0.5, 0},
      {"wide arc", Elp(4, 1, 0, 0, 300), 200, 0.5, 1},
      {"wide arc, the open part", Elp(4, 1, 0, 0, 300), -10, 0.5, 0},
  };
  for (const SliceCase& c : slices) {
    SCOPED_TRACE(c.what);
    const DPoint q{c.distance * cosd(c.direction), c.distance * sind(c.direction)};
    EXPECT_EQ(c.e.IsInSideArea(&q, 1), c.inside);
  }
}

TEST(GeoEllipse, CircleFormFociAndBox) {
  DtArc a{};
  ASSERT_EQ(Elp(5, 5, 30, 0, 90).NormalizeArc(&a), 1);
  EXPECT_DOUBLE_EQ(a.radius, 5);
  EXPECT_NEAR(a.start, 30, 1e-12);
  EXPECT_NEAR(a.end, 120, 1e-12);
  EXPECT_EQ(Elp(5, 4, 0, 0, 90).NormalizeArc(&a), 0);

  DPoint f1{}, f2{};
  ASSERT_EQ(Elp(1, 2, 0, 0, 360).GetFocusPoint(&f1, &f2), 1);
  EXPECT_NEAR(f1.x, 0, 1e-12);
  EXPECT_NEAR(f1.y, -std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(f2.y, std::sqrt(3.0), 1e-12);
  EXPECT_EQ(Elp(3, 3, 0, 0, 360).GetFocusPoint(&f1, &f2), 0);

  DRect r{1.7e308, 1.7e308, -1.7e308, -1.7e308};
  ASSERT_EQ(Elp(2, 1, 0, 0, 360, 1).GetMaxRect(&r), 1);
  EXPECT_NEAR(r.minX, -2, 1e-9);
  EXPECT_NEAR(r.maxY, 1, 1e-9);
}

TEST(GeoEllipse, CrossingsAndTransforms) {
  CDtEllipse e = Elp(2, 1, 0, 0, 360, 1);
  DtLine l{{-5, 0}, {5, 0}};
  DPoint a{}, b{}, pts[4]{};
  EXPECT_EQ(e.GetCrossPoint(&l, &a, &b), 2);
  DtArc c{{0, 0}, 1.5, 0, 360, DTARC_FULL};
  EXPECT_EQ(e.GetCrossPoint(&c, pts), 4);
  DtEllipse turned{{0, 0}, 2, 1, 90, 0, 360, DTARC_FULL};
  EXPECT_EQ(e.GetCrossPoint(&turned, pts), 4);

  CDtEllipse m = Elp(2, 1, 30, 0, 90);
  DPoint tip{};
  m.GetTipPoint(nullptr, &tip);
  DtLine yAxis{{0, 0}, {0, 1}};
  m.Mirr(&yAxis);
  EXPECT_EQ(m.IsCW(), 1);
  DPoint mtip{};
  m.GetTipPoint(nullptr, &mtip);
  EXPECT_NEAR(mtip.x, -tip.x, 1e-9);
  EXPECT_NEAR(mtip.y, tip.y, 1e-9);

  CDtEllipse r = Elp(2, 1, 0, 0, 90);
  DPoint o{0, 0};
  r.Rote(&o, 90);
  r.GetTipPoint(&tip, nullptr);
  EXPECT_NEAR(tip.x, 0, 1e-9);
  EXPECT_NEAR(tip.y, 2, 1e-9);

  CDtEllipse x = Elp(2, 1, 0, 0, 90), y = x;
  EXPECT_TRUE(x == y);
  y.rotation = 360;
  EXPECT_TRUE(x == y);
  y.flags = DTARC_AREA;
  EXPECT_TRUE(x != y);
}

TEST(GeoEllipse, ScalingAndDistances) {
  // Turned by 90, a horizontal stretch lengthens the second radius.
  CDtEllipse e = Elp(3, 1, 90, 0, 360, 1);
  e *= DPoint{2, 1};
  EXPECT_DOUBLE_EQ(+e.radius1, 3);
  EXPECT_DOUBLE_EQ(+e.radius2, 2);
  CDtEllipse z = Elp(2, 1, 0, 0, 90);
  const DPoint scale{2, 2}, base{1, 0};
  z.Zoom(&scale, &base);
  DPoint tip{};
  z.GetTipPoint(&tip, nullptr);
  EXPECT_NEAR(tip.x, 3, 1e-9);  // (2, 0) about (1, 0)
  DtEllipse s = Elp(2, 1, 0, 0, 360, 1);
  EXPECT_EQ(CDtEllipse::Scale(&s, DPoint{1, 3}), 1);
  EXPECT_DOUBLE_EQ(+s.radius2, 3);
  DtEllipse c = Elp(2, 1, 0, 0, 360, 1);
  EXPECT_EQ(CDtEllipse::Scale(&c, DPoint{0.5, 1}), 0);  // became a circle

  const CDtEllipse w = Elp(3, 1, 0, 0, 360, 1);
  const DPoint p{0, 4};
  DtLine m{};
  EXPECT_NEAR(w.GetDistance(&p, &m), 3, 1e-9);
  EXPECT_NEAR(m.start.y, 1, 1e-9);  // from the ellipse to the point
  const DtLine l{{5, -2}, {5, 2}};
  EXPECT_NEAR(w.GetDistance(&l, &m), 2, 1e-9);
  const DtArc a{{0, 6}, 1, 0, 360, DTARC_FULL};
  EXPECT_NEAR(w.GetDistance(&a, &m), 4, 1e-6);
  const DtEllipse o{{10, 0}, 2, 1, 0, 0, 360, DTARC_FULL};
  EXPECT_NEAR(w.GetDistance(&o, &m), 5, 1e-6);
  EXPECT_NEAR(m.start.x, 8, 1e-4);  // the other ellipse first
}

#pragma pack(push, 1)
struct OddPlaced {
  char pad;
  CDtEllipse ellipse;
  CDtArc arc;
};
#pragma pack(pop)

// Records held at addresses that are not 8-aligned (inside packed records or
// buffers) move without binding references to their packed fields.
TEST(GeoEllipseTest, MoveAtAnUnalignedAddress) {
  OddPlaced o{'x', CDtEllipse(DtEllipse{{1, 2}, 3, 1, 0, 0, 360, DTARC_FULL}),
              CDtArc(DtArc{{1, 2}, 3, 0, 90, 0})};
  o.ellipse.Move(90, 2);
  o.arc.Move(0, 5);
  EXPECT_NEAR(+o.ellipse.center.x, 1, 1e-12);
  EXPECT_NEAR(+o.ellipse.center.y, 4, 1e-12);
  EXPECT_NEAR(+o.arc.center.x, 6, 1e-12);
  EXPECT_NEAR(+o.arc.center.y, 2, 1e-12);
}

}  // namespace geo_ellipse_test
