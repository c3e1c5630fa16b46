// Tests kernel/geometry/StLine.cpp.
// Infinite line value class: equality, sides, offsets, crossings with every
// kind (with the direction filter), scan-line crossings of polylines,
// distances and clipping to rectangles.
#include <gtest/gtest.h>

#include <cmath>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "geometry/DtPolyLine.h"
#include "geometry/StLine.h"

namespace geo_stline_test {

CStLine Line(double x, double y, double a) {
  DPoint p{x, y};
  return CStLine(&p, a);
}
bool Same(const DPoint& a, double x, double y) { return std::fabs(a.x - x) < 1e-9 && std::fabs(a.y - y) < 1e-9; }
bool Same(const DtLine& l, double x1, double y1, double x2, double y2) {
  return Same(l.start, x1, y1) && Same(l.end, x2, y2);
}

TEST(GeoStLine, EqualitySidesAndOffset) {
  CStLine a = Line(0, 0, 0), b = Line(0, 0, 360), c = Line(0, 0, 180);
  EXPECT_TRUE(a == &b);
  EXPECT_TRUE(a != &c);
  EXPECT_EQ(a.IsParallel(&c, 1), 1);
  EXPECT_EQ(a.IsParallel(45, 1), 0);

  DPoint left{0, 1}, behind{-5, 3}, across{1e-7, 3};
  EXPECT_EQ(a.Position(&left), -1);
  EXPECT_EQ(a.PosFB(&behind), -1);
  EXPECT_EQ(a.PosFB(&across), 0);

  struct Case {
    int side;
    double y;
  } cases[] = {{-1, 2}, {0, -2}, {1, -2}};
  for (const Case& k : cases) {
    CStLine o = Line(0, 0, 0);
    EXPECT_EQ(o.Offset(2, k.side), 1);
    EXPECT_TRUE(Same(o.point, 0, k.y));
  }

  CStLine r = Line(0, 0, 300);
  DPoint origin{0, 0};
  r.Rote(&origin, 90);
  EXPECT_EQ(r.angle, 390);
  CStLine z = Line(0, 0, 45);
  DPoint s2{2, 2}, s21{2, 1};
  z.Zoom(&s2);
  EXPECT_EQ(z.angle, 45);
  z.Zoom(&s21);
  EXPECT_NEAR(z.angle, 26.565051177, 1e-6);
}

TEST(GeoStLine, CrossingsWithEveryKind) {
  CStLine x = Line(1, 0, 0);
  DPoint p{}, q{};
  CStLine v = Line(5, 5, 90);
  ASSERT_EQ(x.GetCrossPoint(&v, &p), 1);
  EXPECT_TRUE(Same(p, 5, 0));
  EXPECT_EQ(x.GetCrossPoint(&v, &p, -1), 0);  // ahead of the base point only
  CStLine par = Line(0, 1, 180);
  EXPECT_EQ(x.GetCrossPoint(&par, &p), 0);

  DtLine seg{{3, 1}, {3, 2}};
  EXPECT_EQ(x.GetCrossPoint(&seg, &p), 0);
  EXPECT_TRUE(Same(p, 3, 0));
  EXPECT_EQ(x.GetCrossPointEx(&seg, &p), 1);

  DtArc upper{{0, 0}, 2, 0, 180, 0}, lower{{0, 0}, 2, 200, 340, 0};
  EXPECT_EQ(x.GetCrossPoint(&upper, &p, &q), 2);
  EXPECT_EQ(x.GetCrossPoint(&upper, &p, &q, 1), 1);
  EXPECT_TRUE(Same(p, 2, 0));
  EXPECT_EQ(x.GetCrossPoint(&lower, &p, &q), 0);
  EXPECT_EQ(x.GetCrossPointEx(&lower, &p, &q), 2);

  DtEllipse e{{0, 0}, 3, 1, 0, 90, 270, 0};  // the left half
  ASSERT_EQ(x.GetCrossPoint(&e, &p, &q), 1);
  EXPECT_TRUE(Same(p, -3, 0));
  EXPECT_EQ(x.GetCrossPointEx(&e, &p, &q), 2);
  EXPECT_EQ(x.GetCrossPointEx(&e, &p, &q, -1), 1);
}

TEST(GeoStLine, ScanLineCountsEachVertexOnce) {
  CStLine x = Line(0, 0, 0);
  struct Case {
    std::vector<DPoint> pts;
    int closed, direction;
    std::vector<DPoint> hits;
  } cases[] = {
      {{{0, -1}, {2, -1}, {2, 1}, {0, 1}}, 1, 0, {{2, 0}, {0, 0}}},
      {{{0, -1}, {1, 0}, {2, -1}}, 1, 0, {}},
      {{{0, -1}, {1, 0}}, 0, 0, {}},
      {{{0, -1}, {2, -1}, {2, 1}, {0, 1}}, 1, 1, {{2, 0}, {0, 0}}},
      {{{0, -1}, {1, 0}, {3, 0}, {4, 1}}, 0, 0, {{1, 0}}},  // runs along the line, then leaves on the other side
      {{{0, 0}, {1, 0}, {2, 0}}, 1, 0, {}},           // every vertex on the line: no endless search
  };
  for (const Case& c : cases) {
    DtPolyLine view{static_cast<int32_t>(c.pts.size()), const_cast<DPoint*>(c.pts.data()),
                    static_cast<uint16_t>(c.closed ? DTPOLY_CLOSED : 0)};
    CDPointArray out;
    int n = x.GetCrossPoint2(&view, &out, c.direction);
    ASSERT_EQ(n, static_cast<int>(c.hits.size())) << c.pts.size();
    for (int i = 0; i < n; ++i) EXPECT_TRUE(Same(out[i], c.hits[i].x, c.hits[i].y));
  }
  // The closing segment meets the line at vertex 0 within the tolerance box
  // while vertex 0 itself lies just off it, on the other side from the
  // closing segment's start: its side decides, so the loop crosses twice.
  CStLine diagonal = Line(0, 0, 45);
  DPoint dip[3] = {{0.9e-6, -0.9e-6}, {-5, 1}, {-3, 3}};
  DtPolyLine dipView{3, dip, DTPOLY_CLOSED};
  CDPointArray dipOut;
  ASSERT_EQ(diagonal.GetCrossPoint2(&dipView, &dipOut), 2);
  EXPECT_NEAR(dipOut[1].x, 0, 1e-9);
  EXPECT_NEAR(dipOut[1].y, 0, 1e-9);

  CStLine from1 = Line(1, 0, 0);
  DPoint sq[4] = {{0, -1}, {2, -1}, {2, 1}, {0, 1}};
  DtPolyLine view{4, sq, DTPOLY_CLOSED};
  CDPointArray out;
  ASSERT_EQ(from1.GetCrossPoint2(&view, &out, 1), 1);
  EXPECT_TRUE(Same(out[0], 2, 0));
  DtPolyLine damaged{-3, sq, 0}, noPoints{4, nullptr, 0};
  EXPECT_EQ(from1.GetCrossPoint2(&damaged, &out), 0);
  EXPECT_EQ(from1.GetCrossPoint2(&noPoints, &out), 0);
}

TEST(GeoStLine, Distances) {
  CStLine x = Line(0, 0, 0);
  DtLine n{};
  DtLine seg{{0, 2}, {5, 3}};
  EXPECT_DOUBLE_EQ(x.GetDistance(&seg, &n), 2);
  EXPECT_TRUE(Same(n, 0, 0, 0, 2));
  DtArc c{{0, 5}, 2, 0, 360, DTARC_FULL};
  EXPECT_NEAR(x.GetDistance(&c, &n), 3, 1e-12);
  EXPECT_TRUE(Same(n, 0, 0, 0, 3));
  DtArc top{{0, 5}, 2, 45, 135, 0};
  EXPECT_NEAR(x.GetDistance(&top, &n), 5 + 2 * std::sqrt(0.5), 1e-12);
  DPoint pts[3] = {{0, 4}, {4, 4}, {4, 1}};
  CDtPolyLine poly(pts, 3, 0);
  EXPECT_DOUBLE_EQ(x.GetDistance(poly, &n), 1);
  EXPECT_EQ(x.GetDistance(CDtPolyLine(), &n), 1.7e308);

  // Ellipses: the tangent points parallel to the line, then the arc's tips;
  // without a nearest segment the turned box gives the same figure.
  DtEllipse full{{0, 5}, 4, 2, 0, 0, 360, DTARC_FULL};
  EXPECT_NEAR(x.GetDistance(&full, &n), 3, 1e-9);
  EXPECT_TRUE(Same(n, 0, 3, 0, 0));
  EXPECT_NEAR(x.GetDistance(&full), 3, 1e-9);
  DtEllipse upper{{0, 5}, 4, 2, 0, 0, 180, 0};
  EXPECT_NEAR(x.GetDistance(&upper, &n), 5, 1e-9);
  EXPECT_NEAR(n.end.y, 0, 1e-9);
  EXPECT_NEAR(std::fabs(n.start.x), 4, 1e-9);
  EXPECT_NEAR(x.GetDistance(&upper), 5, 1e-9);
  DtEllipse meets{{0, 1}, 4, 2, 30, 0, 360, DTARC_FULL};
  EXPECT_EQ(x.GetDistance(&meets, &n), 0);
  CStLine upright = Line(-10, 0, 90);
  EXPECT_NEAR(upright.GetDistance(&full), 6, 1e-9);
  EXPECT_NEAR(upright.GetDistance(&full, &n), 6, 1e-9);
  EXPECT_TRUE(Same(n, -4, 5, -10, 5));
}

// A full circle of radius 0 is measured to its centre, and the nearest
// segment says so.
TEST(GeoStLine, DistanceToAPointLikeCircleWritesItsNearestSegment) {
  const CStLine x = Line(0, 0, 0);
  const DtArc dot{{3, 5}, 0, 0, 360, DTARC_FULL};
  DtLine n{{7, 7}, {7, 7}};
  EXPECT_DOUBLE_EQ(x.GetDistance(&dot, &n), 5);
  EXPECT_TRUE(Same(n, 3, 0, 3, 5));
}

// A flat full ellipse (one radius 0) is measured the same with and without
// a nearest segment; the segment runs from a point of the ellipse to the line.
TEST(GeoStLine, DistanceToAFlatEllipseWithItsNearestSegment) {
  struct Case {
    const char* what;
    DtEllipse e;
    double distance;
  } cases[] = {
      {"flat along x", {{0, 50}, 4, 0, 0, 0, 360, DTARC_FULL}, 50},
      {"flat, turned by 30", {{0, 50}, 4, 0, 30, 0, 360, DTARC_FULL}, 48},
      {"first radius 0", {{0, 50}, 0, 4, 0, 0, 360, DTARC_FULL}, 46},
  };
  const CStLine x = Line(0, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(x.GetDistance(&c.e), c.distance, 1e-9);
    DtLine n{{7, 7}, {7, 7}};
    EXPECT_NEAR(x.GetDistance(&c.e, &n), c.distance, 1e-9);
    EXPECT_NEAR(std::hypot(n.end.x - n.start.x, n.end.y - n.start.y), c.distance, 1e-9);
    EXPECT_NEAR(n.end.y, 0, 1e-9);
  }
}

TEST(GeoStLine, ClippingToRectangles) {
  DRect r{0, 0, 10, 10};
  struct Case {
    double y, angle;
    int result;
    DtLine chord;
  } cases[] = {
      {5, 0, 1, {{0, 5}, {10, 5}}},   {5, 180, 1, {{10, 5}, {0, 5}}}, {11, 0, 0, {}},
      {10, 0, 1, {{0, 10}, {10, 10}}}, {5, -360, 1, {{0, 5}, {10, 5}}},
  };
  for (const Case& c : cases) {
    DtLine out{};
    ASSERT_EQ(Line(3, c.y, c.angle).Clipping(&r, &out), c.result) << c.y << " " << c.angle;
    if (c.result) {
      EXPECT_TRUE(Same(out, c.chord.start.x, c.chord.start.y, c.chord.end.x, c.chord.end.y));
    }
  }
  DtLine out{};
  ASSERT_EQ(Line(5, 5, 225).Clipping(&r, &out), 1);
  EXPECT_TRUE(Same(out, 10, 10, 0, 0));
  ASSERT_EQ(Line(5, 0, 90).Clipping(&r, &out), 1);
  EXPECT_TRUE(Same(out, 5, 0, 5, 10));
  EXPECT_EQ(Line(20, 0, 45).Clipping(&r, &out), 0);
}

TEST(GeoStLine, MirrorsFeetAndSegments) {
  // The carrier segment is reflected, so the direction is mirrored too.
  struct Case {
    const char* what;
    DtLine axis;
    double x, y, angle;
  } mirrors[] = {
      {"across the y axis", {{0, 0}, {0, 10}}, -1, 1, 150},
      {"across the x axis", {{0, 0}, {10, 0}}, 1, -1, 330},
      {"across the diagonal", {{0, 0}, {5, 5}}, 1, 1, 60},
  };
  for (const Case& c : mirrors) {
    SCOPED_TRACE(c.what);
    CStLine l = Line(1, 1, 30);
    l.Mirr(&c.axis);
    EXPECT_TRUE(Same(l.point, c.x, c.y));
    EXPECT_NEAR(l.angle, c.angle, 1e-9);
    // An infinite-line axis gives the same as its own carrier segment.
    CStLine m = Line(1, 1, 30);
    const CStLine axis(&c.axis);
    m.Mirr(static_cast<const StLine*>(&axis));
    EXPECT_TRUE(Same(m.point, c.x, c.y));
    EXPECT_NEAR(m.angle, c.angle, 1e-9);
  }

  const CStLine x = Line(0, 0, 0);
  DPoint foot{}, q{3, 4};
  double d = 0;
  EXPECT_EQ(x.Perln(&q, &foot, &d), 0);
  EXPECT_TRUE(Same(foot, 3, 0));
  EXPECT_DOUBLE_EQ(d, 4);
  EXPECT_EQ(x.IsOnLine(&q), 0);
  DPoint on{-7, 1e-7};
  EXPECT_EQ(x.IsOnLine(&on), 1);

  DtLine seg{};
  Line(1, 1, 90).GetDt(5, &seg);
  EXPECT_TRUE(Same(seg, 1, 1, 1, 6));
  DPoint v{};
  Line(0, 0, 120).GetVector(&v);
  EXPECT_TRUE(Same(v, -0.5, std::sqrt(3.0) / 2));

  // A diagonal that touches the rectangle only at a corner cuts a chord of one point.
  DRect r{0, 0, 10, 10};
  DtLine chord{};
  ASSERT_EQ(Line(0, 10, 45).Clipping(&r, &chord), 1);
  EXPECT_TRUE(Same(chord, 0, 10, 0, 10));
}

}  // namespace geo_stline_test
