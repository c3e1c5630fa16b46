// Tests kernel/geometry/DtPolyLineArea.cpp.
// Polyline area, triangulation, inside test, crossings, self-crossings and distances.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "base/roCalBase.h"
#include "geometry/DtArc.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"
#include "geometry/DtPolyLine.h"

namespace geo_polyline_area_test {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using Pts = std::vector<DPoint>;

CDtPolyLine Poly(const Pts& p, int closed = 0) {
  return CDtPolyLine(p.data(), static_cast<int>(p.size()), closed);
}

double TriArea(const DPoint& a, const DPoint& b, const DPoint& c) {
  return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

TEST(GeoPolyLineArea, SignedArea) {
  const Pts sq = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const Pts cw = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  EXPECT_DOUBLE_EQ(Poly(sq).GetArea(), 100);
  EXPECT_DOUBLE_EQ(Poly(sq, 1).GetArea(), 100);
  EXPECT_DOUBLE_EQ(Poly(cw, 1).GetArea(), -100);
  EXPECT_DOUBLE_EQ(Poly({{1, 1}, {5, 5}}).GetArea(), 0);
  EXPECT_DOUBLE_EQ(CDtPolyLine().GetArea(), 0);
}

TEST(GeoPolyLineArea, Triangles) {
  struct Case {
    const char* what;
    Pts pts;
    int triangles;
  } cases[] = {
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2},
      {"clockwise square", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 2},
      {"L shape", {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, 4},
      {"star", {{0, 10}, {3, 3}, {10, 2}, {4, -2}, {6, -10}, {0, -5}, {-6, -10}, {-4, -2}, {-10, 2}, {-3, 3}}, 8},
      {"collinear", {{0, 0}, {5, 0}, {10, 0}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CDtPolyLine pl = Poly(c.pts, 1);
    int count = -1;
    int* tri = nullptr;
    ASSERT_EQ(pl.ToTriangle(&count, &tri), c.triangles);
    ASSERT_EQ(count, c.triangles);
    ASSERT_NE(tri, nullptr);
    // The triangles run counter-clockwise and cover the polygon's area.
    double sum = 0;
    for (int i = 0; i < count; ++i) {
      const DPoint& a = c.pts[static_cast<size_t>(tri[3 * i])];
      const DPoint& b = c.pts[static_cast<size_t>(tri[3 * i + 1])];
      const DPoint& d = c.pts[static_cast<size_t>(tri[3 * i + 2])];
      EXPECT_GT(TriArea(a, b, d), 0);
      sum += TriArea(a, b, d);
    }
    EXPECT_NEAR(sum, std::fabs(pl.GetArea()), 1e-9);
    std::free(tri);
  }
  int count = 0;
  int* tri = nullptr;
  EXPECT_EQ(Poly({{0, 0}, {1, 1}}).ToTriangle(&count, &tri), -1);
  EXPECT_EQ(tri, nullptr);
  const Pts sq = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  ASSERT_EQ(Poly(sq).ToTriangle(&count, &tri), 2);
  EXPECT_EQ(std::vector<int>(tri, tri + 6), (std::vector<int>{0, 1, 2, 0, 2, 3}));
  std::free(tri);
}

TEST(GeoPolyLineArea, InsideTest) {
  const Pts sq = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  CDtPolyLine area = Poly(sq);
  area.SetArea(1);
  struct Case {
    const char* what;
    CDtPolyLine pl;
    DPoint p;
    int inside;
  } cases[] = {
      {"closed, centre", Poly(sq, 1), {5, 5}, 1},
      {"closed, outside", Poly(sq, 1), {15, 5}, 0},
      {"area bit only", area, {5, 5}, 1},
      {"open", Poly(sq), {5, 5}, 0},
      // The scan line at 3 degrees through (5, 5 - 5 tan 3) meets the vertex (10, 0)... and a
      // diamond's vertex lies exactly on the line: the passage counts once.
      {"line through a vertex", Poly({{0, 0}, {10, -10 * std::tan(3 * M_PI / 180)}, {20, 0}, {10, 10}}, 1),
       {0.0 + 1e-3, 0}, 1},
      {"line touching a vertex", Poly({{0, 0}, {10, 0}, {10, 10}, {5, 5 + 5 * std::tan(3 * M_PI / 180) - 3}}, 1),
       {2, 2}, 0},
      {"not a number", Poly(sq, 1), {kNaN, 5}, 0},
      {"empty", CDtPolyLine(), {5, 5}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.pl.IsInSide(&c.p), c.inside);
  }
}

TEST(GeoPolyLineArea, InsideAtVertexCountsOnce) {
  // A point whose 3-degree scan line runs exactly through a vertex of a
  // convex polygon: both neighbouring segments end at that vertex.
  const double t = std::tan(3 * M_PI / 180);
  const DPoint p{2, 1};
  const DPoint v{8, 1 + 6 * t};  // on the scan line ahead of p
  const CDtPolyLine tri = Poly({{0, -5}, v, {0, 5}}, 1);
  EXPECT_EQ(tri.IsInSide(&p), 1);
  CDPointArray raw;
  EXPECT_EQ(tri.GetCrossPoint(&p, 3.0, &raw), 3);  // the raw scan keeps the vertex twice
}

TEST(GeoPolyLineArea, Crossings) {
  const CDtPolyLine sq = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1);
  const DtLine cut{{-5, 5}, {15, 5}};
  CDPointArray pts;
  ASSERT_EQ(sq.GetCrossPoint(&cut, &pts), 2);
  EXPECT_EQ(pts[0].x, 10);
  EXPECT_EQ(pts[1].x, 0);
  const DPoint c{5, 5};
  const CDtArc circle(&c, 6, 0, 360, 1, 0);
  ASSERT_EQ(sq.GetCrossPoint(static_cast<const DtArc*>(&circle), &pts), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(std::hypot(pts[i].x - 5, pts[i].y - 5), 6, 1e-9);
    EXPECT_TRUE(sq.IsOnLine(&pts[i]));
  }
  DPoint buf[3]{};
  EXPECT_EQ(sq.GetCrossPoint(static_cast<const DtArc*>(&circle), buf, 3), 3);
  const DtEllipse e{{5, 5}, 7, 3, 0, 0, 360, DTARC_FULL};
  EXPECT_EQ(sq.GetCrossPoint(&e, &pts), 4);

  // Two combs of n teeth cross in far more points than twice their vertex
  // counts: every crossing is kept.
  Pts a, b;
  const int n = 10;
  for (int i = 0; i < n; ++i) {
    a.push_back(DPoint{2.0 * i, 0});
    a.push_back(DPoint{2.0 * i + 1, 100});
    b.push_back(DPoint{0, 2.0 * i + 0.5});
    b.push_back(DPoint{100, 2.0 * i + 1.5});
  }
  const CDtPolyLine pa = Poly(a), pb = Poly(b);
  const int k = pa.GetCrossPoint(pb, &pts);
  EXPECT_GT(k, 2 * 2 * n);
  for (int i = 0; i < k; ++i) {
    EXPECT_TRUE(pa.IsOnLine(&pts[i]));
    EXPECT_TRUE(pb.IsOnLine(&pts[i]));
  }
  std::vector<DPoint> small(4);
  EXPECT_EQ(pa.GetCrossPoint(pb, small.data(), 4), 4);
  DtPolyLine view{static_cast<int32_t>(b.size()), b.data(), 0};
  EXPECT_EQ(pa.GetCrossPoint(&view, &pts), k);
  const StLine scan{{0, 50}, 0};
  EXPECT_EQ(pa.GetCrossPoint(&scan, &pts), 2 * n - 1);
}

TEST(GeoPolyLineArea, SelfCrossings) {
  struct Case {
    const char* what;
    Pts pts;
    int closed, count;
  } cases[] = {
      {"figure eight", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 1, 1},
      {"open zigzag", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 0, 1},
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1, 0},
      {"star", {{0, 0}, {10, 0}, {2, 6}, {5, -3}, {8, 6}}, 1, 5},
      {"three vertices", {{0, 0}, {10, 0}, {5, 5}}, 1, 0},
      // The last segment ends 1.05e-6 beside the end of the first: their
      // lines cross 0.9e-6 from the first's end and 0.18e-6 from the last's,
      // on both within the tolerance, though their boxes lie 1.05e-6 apart.
      {"crossing within the tolerance of two ends",
       {{-10, 0}, {0, 0}, {15 + 1.05e-6, 10 + 0.1e-6}, {1.05e-6, 0.1e-6}}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDPointArray out;
    const CDtPolyLine pl = Poly(c.pts, c.closed);
    ASSERT_EQ(pl.GetSelfCrossPoint(&out), c.count);
    for (int i = 0; i < c.count; ++i) EXPECT_TRUE(pl.IsOnLine(&out[i]));
  }
  CDPointArray out;
  ASSERT_EQ(Poly({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 1).GetSelfCrossPoint(&out), 1);
  EXPECT_NEAR(out[0].x, 5, 1e-12);
  EXPECT_NEAR(out[0].y, 5, 1e-12);
}

TEST(GeoPolyLineArea, Distances) {
  const CDtPolyLine pl = Poly({{0, 0}, {10, 0}, {10, 10}});
  const DPoint p{15, 5};
  DtLine nearest{};
  EXPECT_NEAR(pl.GetDistance(&p, &nearest), 5, 1e-12);
  EXPECT_NEAR(nearest.end.x, 10, 1e-12);
  const DtLine l{{20, -5}, {20, 5}};
  EXPECT_NEAR(pl.GetDistance(&l), 10, 1e-12);
  const DPoint c{5, -4};
  const CDtArc a(&c, 1, 0, 360, 1, 0);
  EXPECT_NEAR(pl.GetDistance(static_cast<const DtArc*>(&a)), 3, 1e-9);
  const DtEllipse e{{5, -5}, 2, 1, 0, 0, 360, DTARC_FULL};
  EXPECT_NEAR(pl.GetDistance(&e), 4, 1e-6);
  EXPECT_NEAR(pl.GetDistance(Poly({{0, 3}, {5, 3}})), 3, 1e-12);
  DtLine untouched{{7, 7}, {7, 7}};
  EXPECT_EQ(CDtPolyLine().GetDistance(&p, &untouched), 1.7e308);
  EXPECT_EQ(untouched.start.x, 7);
}

TEST(GeoPolyLineArea, DegenerateInput) {
  const Pts sets[] = {{}, {{1, 1}}, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, {{0, 0}, {kNaN, 1}, {2, 2}, {0, 3}},
                      {{0, 0}, {kInf, 0}, {1, 1}, {0, 1}}, {{0, 0}, {1e300, 0}, {1e300, 1e300}, {0, 1e300}}};
  const DPoint c{0, 0};
  const CDtArc arc(&c, 1, 0, 360, 1, 0);
  const DtEllipse ell{{0, 0}, 2, 1, 0, 0, 360, DTARC_FULL};
  const DtLine seg{{-1, -1}, {2, 2}};
  for (const Pts& s : sets) {
    for (int closed = 0; closed < 2; ++closed) {
      const CDtPolyLine p = Poly(s, closed);
      p.GetArea();
      int count = 0;
      int* tri = nullptr;
      const int r = p.ToTriangle(&count, &tri);
      EXPECT_GE(r, -1);
      std::free(tri);
      const DPoint q{0.5, 0.5};
      const int in = p.IsInSide(&q);
      EXPECT_TRUE(in == 0 || in == 1);
      CDPointArray out;
      p.GetCrossPoint(&seg, &out);
      p.GetCrossPoint(static_cast<const DtArc*>(&arc), &out);
      p.GetCrossPoint(&ell, &out);
      p.GetCrossPoint(p, &out);
      p.GetCrossPoint(&q, 45.0, &out);
      p.GetSelfCrossPoint(&out);
      DPoint buf[2]{};
      EXPECT_LE(p.GetCrossPoint(p, buf, 2), 2);
      p.GetDistance(&q);
      p.GetDistance(p);
    }
  }
}

}  // namespace geo_polyline_area_test
