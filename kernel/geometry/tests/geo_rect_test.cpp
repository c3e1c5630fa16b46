// Tests kernel/geometry/DtRect.cpp.
// Rectangle value class: construction, union and intersection, overlap,
// outcodes, segment classification and clipping, distance to the border.
#include <gtest/gtest.h>

#include <cmath>

#include "base/roCalBase.h"
#include "geometry/DtRect.h"

namespace geo_rect_test {

bool Is(const DRect& r, double a, double b, double c, double d) {
  return r.minX == a && r.minY == b && r.maxX == c && r.maxY == d;
}
bool Same(const DtLine& l, double x1, double y1, double x2, double y2) {
  return std::fabs(l.start.x - x1) < 1e-9 && std::fabs(l.start.y - y1) < 1e-9 && std::fabs(l.end.x - x2) < 1e-9 &&
         std::fabs(l.end.y - y2) < 1e-9;
}

TEST(GeoRect, ConstructionEmptinessAndCorners) {
  CDtRect r(DPoint{0, 10}, DPoint{10, 0});
  EXPECT_TRUE(Is(r, 0, 0, 10, 10));
  EXPECT_EQ(r.IsEmpty(), 0);
  CDtRect e;
  EXPECT_EQ(e.IsEmpty(), 1);
  EXPECT_EQ(e.IsZero(), 1);
  DtLine side{};
  EXPECT_EQ(r.GetDtLine(2, &side), 1);
  EXPECT_TRUE(Same(side, 10, 10, 0, 10));
  EXPECT_EQ(r.GetDtLine(4, &side), 0);
  CDtRect inv;
  inv.minX = 5, inv.maxX = 1, inv.minY = 0, inv.maxY = 1;
  inv.Normalize();
  EXPECT_TRUE(Is(inv, 1, 0, 5, 1));
}

TEST(GeoRect, UnionIntersectionOverlap) {
  CDtRect r(0, 0, 10, 10);
  EXPECT_EQ(r.OR(DPoint{5, -3}), 1);
  EXPECT_TRUE(Is(r, 0, -3, 10, 10));
  EXPECT_EQ(r.OR(DPoint{5, 5}), 0);
  CDtRect e;
  EXPECT_EQ(e.OR(DPoint{2, 3}), 1);
  EXPECT_TRUE(Is(e, 2, 3, 2, 3));

  CDtRect u = CDtRect(0, 0, 1, 1) | CDtRect();  // an empty rectangle adds nothing
  EXPECT_TRUE(Is(u, 0, 0, 1, 1));
  u |= CDtRect(2, 2, 3, 3);
  EXPECT_TRUE(Is(u, 0, 0, 3, 3));

  CDtRect a(0, 0, 10, 10);
  EXPECT_EQ(a.AND(CDtRect(10.0000005, 0, 20, 10)), 1);
  CDtRect b(0, 0, 10, 10);
  EXPECT_EQ(b.AND(CDtRect(11, 0, 20, 10)), 0);
  EXPECT_TRUE(Is(b, 0, 0, 10, 10));
  EXPECT_EQ((b & CDtRect(11, 0, 20, 10)).IsEmpty(), 1);

  struct Case {
    int mode, expect;
  } cases[] = {{0, 1}, {1, 1}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(CDtRect(0, 0, 10, 10).IsOverlap(CDtRect(10, 0, 20, 10), c.mode), c.expect);

  CDtRect d(0, 0, 10, 10);
  d.Deflate(1, 1);
  EXPECT_TRUE(Is(d, -1, -1, 11, 11));
  CDtRect z(1, 1, 2, 2);
  z.Zoom(DPoint{-1, 1});
  EXPECT_TRUE(Is(z, -1, 1, -2, 2));  // not normalised
}

TEST(GeoRect, OutcodesAndCheck) {
  CDtRect r(0, 0, 10, 10);
  EXPECT_EQ(CDtRect::PointMap(&r, -1, 20), 9);
  DPoint corner{10, 10};
  EXPECT_EQ(r.PointMap(&corner), 0);
  struct Case {
    DtLine l;
    int code;
  } cases[] = {{{{5, 5}, {20, 5}}, 2},
               {{{20, 5}, {5, 5}}, 3},
               {{{-5, 5}, {20, 5}}, 4},
               {{{-5, 20}, {20, 20}}, 0},
               {{{1, 1}, {9, 9}}, 1},
               {{{-5, 10}, {20, 10}}, 4}};
  for (const Case& c : cases) EXPECT_EQ(r.Check(&c.l), c.code) << c.l.start.x << "," << c.l.start.y;
  DPoint onTop{5, 10}, inside{5, 5};
  EXPECT_EQ(r.IsOnLine(&onTop), 1);
  EXPECT_EQ(r.IsOnLine(&inside), 0);
}

TEST(GeoRect, CheckCurvesListsAndRectangles) {
  const CDtRect r(0, 0, 10, 10);
  struct ArcCase {
    DtArc a;
    int code;
  } arcs[] = {
      {{{5, 5}, 2, 0, 360, DTARC_FULL}, 1},
      {{{50, 5}, 2, 0, 360, DTARC_FULL}, 0},
      {{{5, 8}, 4, 0, 180, 0}, 5},         // both ends inside, over the top outside
      {{{9, 5}, 2, 90, 0, DTARC_CW}, 2},   // starts inside at (9, 7), ends outside at (11, 5)
      {{{9, 5}, 2, 0, 90, 0}, 3},          // starts outside
      {{{10, 5}, 2, 0, 360, DTARC_FULL}, 4},
  };
  for (const ArcCase& c : arcs) EXPECT_EQ(r.Check(&c.a), c.code) << c.a.center.x << "," << c.a.start;
  struct EllCase {
    DtEllipse e;
    int code;
  } ells[] = {
      {{{5, 5}, 3, 1, 30, 0, 360, DTARC_FULL}, 1},
      {{{5, 5}, 8, 1, 0, 0, 360, DTARC_FULL}, 4},
      {{{5, 5}, 6, 2, 0, 0, 90, 0}, 3},    // starts outside at (11, 5)
      {{{5, 5}, 6, 2, 0, 90, 0, DTARC_CW}, 2},
      {{{40, 5}, 6, 2, 0, 90, 0, 0}, 0},
  };
  for (const EllCase& c : ells) EXPECT_EQ(r.Check(&c.e), c.code) << c.e.center.x << "," << c.e.start;
  const DPoint in[] = {{1, 1}, {9, 1}, {9, 9}};
  const DPoint across[] = {{5, 5}, {15, 5}, {15, 6}};
  EXPECT_EQ(r.Check(in, 3, 0), 1);
  EXPECT_EQ(r.Check(across, 3, 0), 2);
  EXPECT_EQ(r.Check(across, 3, 1), 4);
  EXPECT_EQ(r.Check(in, 0, 0), 0);
  const DRect inner{2, 2, 4, 4}, enclosing{-5, -5, 20, 20}, overlapping{5, 5, 20, 20}, apart{20, 20, 30, 30};
  EXPECT_EQ(r.Check(&inner), 1);
  EXPECT_EQ(r.Check(&enclosing), 0);  // encloses this rectangle: counted outside
  EXPECT_EQ(r.Check(&overlapping), 4);
  EXPECT_EQ(r.Check(&apart), 0);
}

TEST(GeoRect, ClipSegments) {
  CDtRect r(0, 0, 10, 10);
  struct Case {
    DtLine in;
    int result;
    DtLine out;
  } cases[] = {
      {{{-5, 5}, {20, 5}}, 1, {{0, 5}, {10, 5}}},
      {{{20, 5}, {-5, 5}}, 1, {{10, 5}, {0, 5}}},
      {{{-5, 20}, {20, 20}}, 0, {}},
      {{{2, 2}, {3, 3}}, 1, {{2, 2}, {3, 3}}},
      {{{-5, -5}, {15, 15}}, 1, {{0, 0}, {10, 10}}},
      {{{5, -5}, {5, 15}}, 1, {{5, 0}, {5, 10}}},
      {{{-1, 9}, {1, 12}}, 0, {}},  // cuts the corner outside
      {{{-5, 5}, {-5, 5}}, 0, {}},
  };
  for (const Case& c : cases) {
    DtLine out{};
    ASSERT_EQ(r.Clip(&c.in, &out), c.result) << c.in.start.x << "," << c.in.start.y;
    if (c.result) {
      EXPECT_TRUE(Same(out, c.out.start.x, c.out.start.y, c.out.end.x, c.out.end.y));
    }
  }
}

TEST(GeoRect, ClipInfiniteLines) {
  CDtRect r(0, 0, 10, 10);
  struct Case {
    StLine line;
    int result;
    DtLine out;
  } cases[] = {
      {{{3, 5}, 180}, 1, {{10, 5}, {0, 5}}},
      {{{5, 5}, 45}, 1, {{0, 0}, {10, 10}}},
      {{{0, 10}, 45}, 0, {}},  // touches a corner only: one point
      {{{0, 10}, -45}, 1, {{0, 10}, {10, 0}}},
      {{{20, 0}, 90}, 0, {}},
  };
  for (const Case& c : cases) {
    DtLine out{};
    ASSERT_EQ(r.Clip(&c.line, &out), c.result) << c.line.angle;
    if (c.result) {
      EXPECT_TRUE(Same(out, c.out.start.x, c.out.start.y, c.out.end.x, c.out.end.y));
    }
  }
  DtLine out{};
  StLine any{{0, 0}, 0};
  EXPECT_EQ(CDtRect().Clip(&any, &out), 0);
}

TEST(GeoRect, DistanceToTheBorder) {
  CDtRect r(0, 0, 10, 10);
  DPoint centre{5, 5}, outside{15, 5};
  DtLine n{};
  EXPECT_DOUBLE_EQ(r.GetDistance(&centre, &n), 5);
  EXPECT_TRUE(Same(n, 5, 5, 5, 0));  // the bottom side wins the tie
  EXPECT_DOUBLE_EQ(r.GetDistance(&outside, &n), 5);
  EXPECT_TRUE(Same(n, 15, 5, 10, 5));
}

}  // namespace geo_rect_test
