// Tests kernel/elements/RoElemCross.cpp.
// Element crossings and distances: every pair of kinds, carriers, the
// measuring segment, and the room of the caller's buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/RoDPointArray.h"
#include "elements/RoElem.h"
#include "geometry/StLine.h"

namespace elem_cross_test {

CRoElem LineE(double x1, double y1, double x2, double y2) {
  DtLine l{{x1, y1}, {x2, y2}};
  return CRoElem(&l);
}
CRoElem ArcE(double cx, double cy, double r, double s, double e) {
  DtArc a{{cx, cy}, r, s, e, 0};
  return CRoElem(&a);
}
CRoElem EllE(double cx, double cy, double r1, double r2, double s, double e) {
  DtEllipse el{{cx, cy}, r1, r2, 0, s, e, 0};
  return CRoElem(&el);
}
CRoElem RectE(double x1, double y1, double x2, double y2) {
  DRect r{x1, y1, x2, y2};
  return CRoElem(&r);
}
CRoElem PolyE(std::vector<DPoint> p, int closed = 0) {
  CDtPolyLine pl(p.data(), static_cast<int>(p.size()), closed ? DTPOLY_CLOSED : 0);
  return CRoElem(pl);
}
CRoElem PointE(double x, double y) {
  DPoint p{x, y};
  return CRoElem(&p);
}

// A zigzag between y = -1 and y = 11 crossing the bottom and top sides of
// the rectangle (0,0)-(10,10) at every tooth.
CRoElem Zigzag(int teeth) {
  std::vector<DPoint> p;
  for (int i = 0; i <= 2 * teeth; ++i) p.push_back(DPoint{0.5 + i * 9.0 / (2 * teeth), (i % 2) ? 11.0 : -1.0});
  return PolyE(p);
}

TEST(ElemCross, CrossingsLieOnBothElements) {
  struct Case {
    const char* name;
    CRoElem a, b;
    int count;
  };
  const Case cases[] = {
      {"line x line", LineE(0, 0, 10, 10), LineE(0, 10, 10, 0), 1},
      {"line x line outside one", LineE(0, 0, 1, 1), LineE(0, 10, 10, 0), 0},
      {"line x arc", LineE(-20, 0, 20, 0), ArcE(0, 0, 10, 0, 360), 2},
      {"arc x line", ArcE(0, 0, 10, 0, 180), LineE(-20, 5, 20, 5), 2},
      {"line x ellipse", LineE(-20, 0, 20, 0), EllE(0, 0, 10, 5, 0, 180), 2},
      {"ellipse x line", EllE(0, 0, 10, 5, 0, 360), LineE(0, -20, 0, 20), 2},
      {"arc x arc", ArcE(0, 0, 10, 0, 360), ArcE(10, 0, 10, 0, 360), 2},
      {"arc x ellipse", ArcE(0, 0, 7, 0, 360), EllE(0, 0, 10, 5, 0, 360), 4},
      {"ellipse x arc", EllE(0, 0, 10, 5, 0, 360), ArcE(0, 0, 7, 0, 360), 4},
      {"ellipse x ellipse", EllE(0, 0, 10, 5, 0, 360), EllE(0, 0, 5, 10, 0, 360), 4},
      {"rect x line through opposite sides", RectE(0, 0, 4, 4), LineE(-1, 2, 5, 2), 2},
      {"line x rect", LineE(-1, 2, 5, 2), RectE(0, 0, 4, 4), 2},
      {"rect x arc", RectE(-5, -5, 5, 5), ArcE(0, 0, 6, 0, 360), 8},
      {"rect x ellipse", RectE(-5, -3, 5, 3), EllE(0, 0, 7, 4, 0, 360), 8},
      {"rect x rect", RectE(0, 0, 4, 4), RectE(2, 2, 6, 6), 2},
      {"poly x line", PolyE({{0, 0}, {4, 4}, {8, 0}}), LineE(0, 2, 8, 2), 2},
      {"poly x arc", PolyE({{-20, 0}, {20, 0}}), ArcE(0, 0, 10, 0, 360), 2},
      {"poly x ellipse", PolyE({{-20, 0}, {20, 0}}), EllE(0, 0, 10, 5, 0, 360), 2},
      {"arc x poly", ArcE(0, 0, 10, 0, 360), PolyE({{-20, 0}, {20, 0}, {20, 1}}), 2},
      {"point x line", PointE(0, 0), LineE(-1, 0, 1, 0), 0},
      {"line x point", LineE(-1, 0, 1, 0), PointE(0, 0), 0},
      {"empty x line", CRoElem(), LineE(-1, 0, 1, 0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DPoint pts[CRoElem::kCrossElement]{};
    const int n = c.a.GetCrossPoint(c.b, pts);
    ASSERT_EQ(n, c.count);
    CDPointArray arr;
    EXPECT_EQ(c.a.GetCrossPoint(c.b, &arr), c.count);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(c.a.GetDistance(&pts[i]), 0, 1e-6) << i;
      EXPECT_NEAR(c.b.GetDistance(&pts[i]), 0, 1e-6) << i;
      EXPECT_NEAR(c.a.GetDistance(&arr[i]), 0, 1e-6) << i;
    }
  }
}

TEST(ElemCross, RectangleSidesInOrderAndPolylineVertexTwice) {
  DPoint pts[CRoElem::kCrossElement]{};
  DtLine l{{-1, 2}, {5, 2}};
  ASSERT_EQ(RectE(0, 0, 4, 4).GetCrossPoint(&l, pts), 2);
  // Right side (side 1) before left side (side 3).
  EXPECT_NEAR(pts[0].x, 4, 1e-9);
  EXPECT_NEAR(pts[1].x, 0, 1e-9);
  // A segment touching a polyline at its inner vertex meets both segments there.
  DtLine touch{{4, 4}, {4, 8}};
  ASSERT_EQ(PolyE({{0, 0}, {4, 4}, {8, 0}}).GetCrossPoint(&touch, pts), 2);
  EXPECT_NEAR(pts[0].y, 4, 1e-9);
  EXPECT_NEAR(pts[1].y, 4, 1e-9);
}

TEST(ElemCross, CarriersCrossOutsideTheElements) {
  DPoint pts[CRoElem::kCrossElement]{};
  CRoElem a = LineE(0, 0, 1, 1), b = LineE(0, 10, 10, 0);
  EXPECT_EQ(a.GetCrossPoint(b, pts), 0);
  ASSERT_EQ(a.GetCrossPointEx(b, pts), 1);
  EXPECT_NEAR(pts[0].x, 5, 1e-9);
  EXPECT_NEAR(pts[0].y, 5, 1e-9);
  // Arcs as full circles, ellipses as full ellipses.
  CRoElem q1 = ArcE(0, 0, 10, 0, 10), q2 = ArcE(10, 0, 10, 170, 180);
  EXPECT_EQ(q1.GetCrossPoint(q2, pts), 0);
  EXPECT_EQ(q1.GetCrossPointEx(q2, pts), 2);
  CRoElem e = EllE(0, 0, 10, 5, 0, 10);
  DtLine v{{0, -1}, {0, 1}};
  EXPECT_EQ(e.GetCrossPoint(&v, pts), 0);
  EXPECT_EQ(e.GetCrossPointEx(&v, pts), 2);
  // A rectangle's four side lines with a slanted line.
  DtLine slant{{0, 0}, {1, 2}};
  EXPECT_EQ(RectE(1, 1, 3, 3).GetCrossPointEx(&slant, pts), 4);
  CDPointArray arr;
  EXPECT_EQ(RectE(1, 1, 3, 3).GetCrossPointEx(LineE(0, 0, 1, 2), &arr), 4);
}

TEST(ElemCross, InfiniteLines) {
  DPoint pts[CRoElem::kCrossSegment]{};
  StLine h{{0, 2}, 0};
  EXPECT_EQ(LineE(1, 0, 1, 5).GetCrossPoint(&h, pts), 1);
  EXPECT_EQ(LineE(1, 3, 1, 5).GetCrossPoint(&h, pts), 0);
  EXPECT_EQ(LineE(1, 3, 1, 5).GetCrossPointEx(&h, pts), 1);
  EXPECT_EQ(ArcE(0, 0, 5, 0, 360).GetCrossPoint(&h, pts), 2);
  // A polyline reports the first segment crossed.
  ASSERT_EQ(PolyE({{0, 0}, {4, 4}, {8, 0}}).GetCrossPoint(&h, pts), 1);
  EXPECT_NEAR(pts[0].x, 2, 1e-9);
  // A rectangle's border, a corner once.
  EXPECT_EQ(RectE(0, 0, 4, 4).GetCrossPoint(&h, pts), 2);
  StLine diag{{0, 0}, 45};
  EXPECT_EQ(RectE(0, 0, 4, 4).GetCrossPoint(&diag, pts), 2);
  EXPECT_EQ(PointE(0, 2).GetCrossPoint(&h, pts), 0);
}

TEST(ElemCross, ElementFormsNeverWritePastTheCallersRoom) {
  // A polyline whose 16 segments each cross the rectangle's bottom and top.
  CRoElem zig = Zigzag(8), rect = RectE(0, 0, 10, 10);
  CDPointArray all;
  ASSERT_EQ(zig.GetCrossPoint(rect, &all), 32);
  for (int room : {1, 3, 4, 7, 16}) {
    SCOPED_TRACE(room);
    std::vector<DPoint> buf(static_cast<size_t>(room));  // exact room: a write past it is caught
    const int n = zig.GetCrossPoint(rect, buf.data(), nullptr, room);
    EXPECT_LE(n, room);
    EXPECT_EQ(n, std::min(room, 2 * CRoElem::kCrossSegment));  // four on the bottom, four on the top
    for (int i = 0; i < n; ++i) EXPECT_NEAR(rect.GetDistance(&buf[static_cast<size_t>(i)]), 0, 1e-9);
    const int m = zig.GetCrossPointEx(rect, buf.data(), room);
    EXPECT_LE(m, room);
  }
  // The segment and curve forms stop at their documented room.
  std::vector<DPoint> four(CRoElem::kCrossSegment), eight(CRoElem::kCrossCurve);
  DtLine bottom{{0, 0}, {10, 0}};
  EXPECT_EQ(zig.GetCrossPoint(&bottom, four.data()), 4);
  DtArc big{{5, 5}, 5.5, 0, 360, DTARC_FULL};
  EXPECT_LE(zig.GetCrossPoint(&big, eight.data()), 5);
  EXPECT_LE(zig.GetCrossPointEx(&big, eight.data()), 5);
}

TEST(ElemCross, Distances) {
  DtLine seg{};
  DPoint p{3, 4};
  EXPECT_DOUBLE_EQ(PointE(0, 0).GetDistance(&p, &seg), 5);
  EXPECT_EQ(seg.start.x, 0);
  EXPECT_EQ(seg.end.y, 4);
  DPoint q{15, 5};
  EXPECT_NEAR(RectE(0, 0, 10, 10).GetDistance(&q, &seg), 5, 1e-9);
  EXPECT_NEAR(std::fmin(seg.start.x, seg.end.x), 10, 1e-9);  // to the right side
  EXPECT_NEAR(LineE(0, 20, 10, 20).GetDistance(RectE(0, 0, 10, 10), &seg), 10, 1e-9);
  EXPECT_NEAR(std::fabs(seg.start.y - seg.end.y), 10, 1e-9);
  EXPECT_NEAR(std::fmin(seg.start.y, seg.end.y), 10, 1e-9);  // measured to the top side
  // A polyline of one point has nothing to measure: the segment stays as it was.
  const CRoElem single = PolyE({{1, 1}});
  const DtLine before{{7, 7}, {8, 8}};
  const DtLine lineArg{{0, 0}, {1, 0}};
  const DtArc arcArg{{0, 0}, 1, 0, 90, 0};
  const DtEllipse ellArg{{0, 0}, 2, 1, 0, 0, 90, 0};
  const DPoint at{3, 3};
  for (int form = 0; form < 5; ++form) {
    SCOPED_TRACE(form);
    DtLine got = before;
    double d = 0;
    switch (form) {
      case 0: d = single.GetDistance(&at, &got); break;
      case 1: d = single.GetDistance(&lineArg, &got); break;
      case 2: d = single.GetDistance(&arcArg, &got); break;
      case 3: d = single.GetDistance(&ellArg, &got); break;
      default: d = single.GetDistance(CDtPolyLine(), &got); break;
    }
    EXPECT_GE(d, 1e300);
    EXPECT_EQ(got.start.x, 7);
    EXPECT_EQ(got.end.y, 8);
  }

  struct Case {
    const char* name;
    CRoElem a, b;
    double d;
  };
  const Case cases[] = {
      {"point arc", PointE(0, 0), ArcE(0, 0, 5, 0, 360), 5},
      {"line arc", LineE(-10, 8, 10, 8), ArcE(0, 0, 5, 0, 360), 3},
      {"arc arc", ArcE(0, 0, 5, 0, 360), ArcE(20, 0, 5, 0, 360), 10},
      {"ellipse point", EllE(0, 0, 10, 5, 0, 360), PointE(0, 9), 4},
      {"ellipse line", EllE(0, 0, 10, 5, 0, 360), LineE(-3, 7, 3, 7), 2},
      {"poly point", PolyE({{0, 0}, {10, 0}}), PointE(5, 3), 3},
      {"poly poly", PolyE({{0, 0}, {10, 0}}), PolyE({{0, 2}, {10, 2}}), 2},
      {"rect arc", RectE(0, 0, 10, 10), ArcE(20, 5, 5, 0, 360), 5},
      {"rect poly", RectE(0, 0, 10, 10), PolyE({{12, 0}, {12, 10}}), 2},
      {"arc rect", ArcE(20, 5, 5, 0, 360), RectE(0, 0, 10, 10), 5},
      {"crossing", LineE(0, 0, 10, 10), LineE(0, 10, 10, 0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DtLine m{};
    const double d = c.a.GetDistance(c.b, &m);
    EXPECT_NEAR(d, c.d, 1e-6);
    // The measuring segment has that length and its ends lie on both elements.
    EXPECT_NEAR(std::hypot(m.end.x - m.start.x, m.end.y - m.start.y), c.d, 1e-6);
    const double onA = std::fmin(c.a.GetDistance(&m.start), c.a.GetDistance(&m.end));
    const double onB = std::fmin(c.b.GetDistance(&m.start), c.b.GetDistance(&m.end));
    EXPECT_NEAR(onA, 0, 1e-6);
    EXPECT_NEAR(onB, 0, 1e-6);
  }
  DtLine untouched{{7, 7}, {7, 7}};
  EXPECT_EQ(CRoElem().GetDistance(&p, &untouched), -1);
  EXPECT_EQ(PointE(0, 0).GetDistance(CRoElem(), &untouched), -1);
  EXPECT_EQ(untouched.start.x, 7);
}

}  // namespace elem_cross_test
