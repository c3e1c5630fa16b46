// Tests kernel/geometry/DtPoint.cpp.
// Point value class: tolerance box equality, transforms, sides, feet, angles.
#include <gtest/gtest.h>

#include <cmath>

#include "base/roCalBase.h"
#include "geometry/DtPoint.h"

namespace geo_point_test {

bool Eq(const DPoint& a, double x, double y) { return CDtPoint(a) == DPoint{x, y}; }

TEST(GeoPoint, EqualityIsASquareBoxOfTheTolerance) {
  struct Case {
    double dx, dy;
    int equal;
  } cases[] = {{0.9e-6, 0.9e-6, 1}, {1e-6, 0, 0}, {0.85e-6, 0.85e-6, 1}, {0, -1.1e-6, 0}};
  for (const Case& c : cases) {
    CDtPoint a(3, 4), b(3 + c.dx, 4 + c.dy);
    EXPECT_EQ(a == b, c.equal) << c.dx << "," << c.dy;
    EXPECT_EQ(a != b, !c.equal);
    EXPECT_EQ(CDtPoint::Compare(&a, &b), c.equal);
  }
  // A scoped tolerance widens the box.
  CRoErrorDist wide(1e-3);
  EXPECT_TRUE(Eq(DPoint{0, 0}, 5e-4, 5e-4));
}

TEST(GeoPoint, ArithmeticAndTransforms) {
  CDtPoint p(2, 3);
  EXPECT_TRUE(Eq(p + DPoint{1, 1}, 3, 4));
  EXPECT_TRUE(Eq(p - DPoint{1, 1}, 1, 2));
  EXPECT_TRUE(Eq(p * 2.0, 4, 6));
  EXPECT_TRUE(Eq(p * DPoint{2, 10}, 4, 30));
  EXPECT_TRUE(Eq(p / DPoint{2, 3}, 1, 1));

  CDtPoint m(1, 0);
  m.Move(90, 2);
  EXPECT_NEAR(m.x, 1, 1e-15);
  EXPECT_DOUBLE_EQ(m.y, 2);

  CDtPoint r(2, 0);
  DPoint c{1, 0};
  r.Rote(&c, 90);
  EXPECT_TRUE(Eq(r, 1, 1));

  CDtPoint z(3, 4);
  DPoint s{2, 1};
  z.Zoom(&s);  // null centre: about the origin
  EXPECT_TRUE(Eq(z, 6, 4));
  DPoint zc{1, 1};
  z.Zoom(&s, &zc);
  EXPECT_TRUE(Eq(z, 11, 4));

  CDtPoint mi(3, 4);
  StLine axis{{0, 0}, 90};
  mi.Mirr(&axis);
  EXPECT_TRUE(Eq(mi, -3, 4));

  // A zero-length axis defines no line: the point stays where it is.
  CDtPoint keep(3, 4);
  DtLine none{{1, 1}, {1, 1}};
  keep.Mirr(&none);
  EXPECT_TRUE(Eq(keep, 3, 4));
  EXPECT_TRUE(std::isfinite(keep.x));
}

TEST(GeoPoint, PositionAgainstSegmentsAndCircles) {
  DtLine l{{0, 0}, {10, 0}};
  struct Case {
    DPoint p;
    int side;
  } cases[] = {{{5, 1}, -1}, {{5, -1}, 1}, {{5, 1e-7}, 0}, {{20, 0}, 0}};
  for (const Case& c : cases) EXPECT_EQ(CDtPoint(c.p).Position(&l), c.side) << c.p.x << "," << c.p.y;
  DtLine degenerate{{1, 1}, {1, 1}};
  EXPECT_EQ(CDtPoint(5, 5).Position(&degenerate), 0);

  DtArc ccw{{0, 0}, 1, 0, 360, DTARC_FULL};
  DtArc cw{{0, 0}, 1, 0, 360, DTARC_FULL | DTARC_CW};
  EXPECT_EQ(CDtPoint(0, 0).Position(&ccw), -1);
  EXPECT_EQ(CDtPoint(0, 0).Position(&cw), 1);
  EXPECT_EQ(CDtPoint(1 + 1e-7, 0).Position(&ccw), 0);
  EXPECT_EQ(CDtPoint(2, 0).Position(&ccw), 1);
  DtArc point{{0, 0}, 0, 0, 0, 0};
  EXPECT_EQ(CDtPoint(1, 0).Position(&point), 0);
}

TEST(GeoPoint, PerpendicularFootAndDistances) {
  DtLine l{{0, 0}, {10, 0}};
  DPoint f{-1, -1};
  double d = -1;
  EXPECT_EQ(CDtPoint(5, 3).Perln(&l, &f, &d), 0);
  EXPECT_TRUE(Eq(CDtPoint(f), 5, 0));
  EXPECT_DOUBLE_EQ(d, 3);
  EXPECT_EQ(CDtPoint(15, 3).Perln(&l, &f, &d), 1);
  EXPECT_TRUE(Eq(CDtPoint(f), 15, 0));
  DtLine tiny{{0, 0}, {1e-5, 0}};
  f = DPoint{7, 7};
  EXPECT_EQ(CDtPoint(5, 3).Perln(&tiny, &f, &d), -1);
  EXPECT_EQ(d, 0);
  EXPECT_TRUE(Eq(CDtPoint(f), 7, 7));

  DtLine near{};
  EXPECT_DOUBLE_EQ(CDtPoint(15, 4).GetDistance(&l, &near), std::hypot(5, 4));
  EXPECT_TRUE(Eq(CDtPoint(near.end), 10, 0));
  EXPECT_TRUE(Eq(CDtPoint(near.start), 15, 4));

  DtArc quarter{{0, 0}, 1, 0, 90, 0};
  EXPECT_NEAR(CDtPoint(2, 2).GetDistance(&quarter, &near), std::hypot(2, 2) - 1, 1e-12);
  EXPECT_NEAR(CDtPoint(-2, 0).GetDistance(&quarter, &near), std::hypot(2, 1), 1e-12);
  EXPECT_TRUE(Eq(CDtPoint(near.end), 0, 1));
  EXPECT_DOUBLE_EQ(CDtPoint(0, 0).GetDistance(&quarter, &near), 1);
  EXPECT_TRUE(Eq(CDtPoint(near.end), 1, 0));

  // Against an ellipse the nearest segment runs from the ellipse to the point.
  DtEllipse e{{0, 0}, 4, 2, 0, 0, 360, DTARC_FULL};
  EXPECT_NEAR(CDtPoint(7, 0).GetDistance(&e, &near), 3, 1e-6);
  EXPECT_NEAR(near.start.x, 4, 1e-6);
  EXPECT_TRUE(Eq(CDtPoint(near.end), 7, 0));
  EXPECT_NEAR(CDtPoint(0, -5).GetDistance(&e), 3, 1e-6);
}

TEST(GeoPoint, AnglesBoxesAndWindows) {
  CDtPoint o(0, 0);
  EXPECT_EQ(o.GetAngle(&o), 0);
  EXPECT_DOUBLE_EQ(CDtPoint(0, -1).GetAngle(&o), 270);

  DRect r{1.7e308, 1.7e308, -1.7e308, -1.7e308};
  CDtPoint(2, 3).GetMaxRect(&r);
  EXPECT_EQ(r.minX, 2);
  EXPECT_EQ(r.maxY, 3);
  CDtPoint(-1, 5).GetMaxRect(&r);
  EXPECT_EQ(r.minX, -1);
  EXPECT_EQ(r.maxY, 5);

  struct Case {
    double lo, hi, a, want;
  } cases[] = {{0, 360, -30, 330}, {0, 360, 725, 5}, {90, 180, 0, 0}, {0, 360, 1e12, std::fmod(1e12, 360)}};
  for (const Case& c : cases) EXPECT_NEAR(roCalAngleWrap(c.lo, c.hi, c.a), c.want, 1e-3) << c.a;
}

}  // namespace geo_point_test
