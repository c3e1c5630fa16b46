// Tests kernel/search/RoSchArea.cpp, RoSchAreaCorner.cpp and RoSchAreaWalk.cpp.
// The area around a click on small drawings with known boundaries (T, X and L
// junctions, nested rectangles, circles and ellipses, dead ends), the corner
// analysis and its comparisons, the target copy, and the search in a window.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "base/roCalBase.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoWorkDtb.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "geometry/StLine.h"
#include "search/RoSch.h"
#include "search/RoSchArea.h"
#include "search/RoSchLoopDtb.h"

namespace area_search_test {

// A drawing over (-100, -100)-(100, 100) with an area search attached.
struct Drawing {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  CRoSch sch;
  CRoSchLoopDtb loop;
  CRoSchArea area;
  Drawing() {
    const DRect a{-100, -100, 100, 100};
    fig.GetFigInt()->SetArea(&a, 1);
    sch.SetFig(&fig);
    loop.SetFig(&fig);
    area.SetSchLoopDtb(&loop);
    area.SetSch(&sch);
  }
  DWORD Line(double x1, double y1, double x2, double y2) {
    const DtLine l{{x1, y1}, {x2, y2}};
    const LinAttr at{1, 0, 0, 0, 0, 0};
    return static_cast<DWORD>(set->Write(no, 0, &l, &at));
  }
  DWORD Arc(double cx, double cy, double r, double s, double e, uint16_t flags = 0) {
    const DtArc c{{cx, cy}, r, s, e, flags};
    const LinAttr at{1, 0, 0, 0, 0, 0};
    return static_cast<DWORD>(set->Write(no, 0, &c, &at));
  }
  DWORD Circle(double cx, double cy, double r) { return Arc(cx, cy, r, 0, 360, DTARC_FULL); }
  DWORD Ellipse(double cx, double cy, double r1, double r2, double rot) {
    const DtEllipse e{{cx, cy}, r1, r2, rot, 0, 360, DTARC_FULL};
    const LinAttr at{1, 0, 0, 0, 0, 0};
    return static_cast<DWORD>(set->Write(no, 0, &e, &at));
  }
  DWORD Poly(const std::vector<DPoint>& pts, bool closed) {
    const DtPolyLine p{static_cast<int32_t>(pts.size()), const_cast<DPoint*>(pts.data()),
                       static_cast<uint16_t>(closed ? DTPOLY_CLOSED : 0)};
    const LinAttr at{1, 0, 0, 0, 0, 0};
    return static_cast<DWORD>(set->Write(no, 0, &p, &at));
  }
  void Rect(double x1, double y1, double x2, double y2) {
    Line(x1, y1, x2, y1);
    Line(x2, y1, x2, y2);
    Line(x2, y2, x1, y2);
    Line(x1, y2, x1, y1);
  }
  // The area search from p on every target of the drawing.
  int Search(double x, double y, int mode = 0) {
    area.SetTarget(&fig, 0);
    area.CopyTarget(&fig, -1, -1, nullptr, nullptr, 1);
    const DPoint p{x, y};
    return area.AreaSch(-1, &p, mode);
  }
  struct Shape {
    int dir = 0;
    double length = 0, area = 0;
    DRect rect{};
    unsigned long flags = 0;
  };
  Shape Found() {
    Shape s;
    loop.Analyze(&s.dir, &s.flags, &s.rect, &s.length, &s.area);
    return s;
  }
};

// One drawing, one click and the boundary it must give.
struct AreaCase {
  const char* name;
  void (*build)(Drawing&);
  DPoint click;
  double length, area;
  DRect rect;
};

const double kPi = M_PI;
// Two circles of radius 5, centres 6 apart: the lens between them.
const double kLensHalf = std::acos(0.6);
const double kLensArea = 2 * 25 * kLensHalf - 3 * 8;
// Ramanujan's perimeter of the 8 by 4 ellipse.
const double kEllipseLength = kPi * (3 * 12 - std::sqrt(28.0 * 20.0));

const AreaCase kCases[] = {
    {"square", [](Drawing& d) { d.Rect(0, 0, 10, 10); }, {5, 5}, 40, 100, {0, 0, 10, 10}},
    {"T junction, left room",
     [](Drawing& d) {
       d.Rect(0, 0, 10, 10);
       d.Line(5, 0, 5, 10);
     },
     {2, 5}, 30, 50, {0, 0, 5, 10}},
    {"T junction, right room",
     [](Drawing& d) {
       d.Rect(0, 0, 10, 10);
       d.Line(5, 0, 5, 10);
     },
     {7, 5}, 30, 50, {5, 0, 10, 10}},
    {"X junction",
     [](Drawing& d) {
       d.Rect(0, 0, 10, 10);
       d.Line(5, 0, 5, 10);
       d.Line(0, 5, 10, 5);
     },
     {2, 2}, 20, 25, {0, 0, 5, 5}},
    {"L junctions with overhangs",
     [](Drawing& d) {
       d.Line(-2, 0, 12, 0);
       d.Line(10, -2, 10, 12);
       d.Line(12, 10, -2, 10);
       d.Line(0, 12, 0, -2);
     },
     {5, 5}, 40, 100, {0, 0, 10, 10}},
    {"dead end inside",
     [](Drawing& d) {
       d.Rect(0, 0, 10, 10);
       d.Line(5, 0, 5, 6);
     },
     {2, 8}, 40, 100, {0, 0, 10, 10}},
    {"between nested rectangles",
     [](Drawing& d) {
       d.Rect(0, 0, 20, 20);
       d.Rect(5, 5, 15, 15);
     },
     {2, 10}, 80, 400, {0, 0, 20, 20}},
    {"inside the island",
     [](Drawing& d) {
       d.Rect(0, 0, 20, 20);
       d.Rect(5, 5, 15, 15);
     },
     {10, 10}, 40, 100, {5, 5, 15, 15}},
    {"circle", [](Drawing& d) { d.Circle(0, 0, 5); }, {0, 1}, 10 * kPi, 25 * kPi, {-5, -5, 5, 5}},
    {"lens of two crossing circles",
     [](Drawing& d) {
       d.Circle(0, 0, 5);
       d.Circle(6, 0, 5);
     },
     {3, 0.5}, 20 * kLensHalf, kLensArea, {1, -4, 5, 4}},
    {"touching circles",
     [](Drawing& d) {
       d.Circle(0, 0, 5);
       d.Circle(10, 0, 5);
     },
     {0, 1}, 10 * kPi, 25 * kPi, {-5, -5, 5, 5}},
    {"half disc under a line",
     [](Drawing& d) {
       d.Circle(0, 0, 5);
       d.Line(-10, 0, 10, 0);
     },
     {0, 2}, 5 * kPi + 10, 12.5 * kPi, {-5, 0, 5, 5}},
    {"arc closed by a line",
     [](Drawing& d) {
       d.Arc(0, 0, 5, -90, 90);
       d.Line(0, 5, 0, -5);
     },
     {2, 0.5}, 5 * kPi + 10, 12.5 * kPi, {0, -5, 5, 5}},
    {"ellipse", [](Drawing& d) { d.Ellipse(0, 0, 8, 4, 0); }, {0, 1}, kEllipseLength, 32 * kPi, {-8, -4, 8, 4}},
    {"closed polyline",
     [](Drawing& d) { d.Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true); },
     {5, 5}, 40, 100, {0, 0, 10, 10}},
    {"open polylines touching at vertices",
     [](Drawing& d) {
       d.Poly({{0, 0}, {10, 0}, {10, 10}}, false);
       d.Poly({{10, 10}, {0, 10}, {0, 0}}, false);
     },
     {5, 5}, 40, 100, {0, 0, 10, 10}},
};

class AreaCases : public ::testing::TestWithParam<AreaCase> {};

TEST_P(AreaCases, BoundaryAroundTheClick) {
  const AreaCase& c = GetParam();
  Drawing d;
  c.build(d);
  ASSERT_EQ(d.Search(c.click.x, c.click.y), 2) << c.name;
  const auto s = d.Found();
  EXPECT_EQ(s.dir, -1) << c.name;  // counter-clockwise
  EXPECT_NEAR(s.length, c.length, 1e-3 * c.length) << c.name;
  EXPECT_NEAR(std::fabs(s.area), c.area, 1e-3 * c.area) << c.name;
  EXPECT_NEAR(s.rect.minX, c.rect.minX, 1e-6) << c.name;
  EXPECT_NEAR(s.rect.minY, c.rect.minY, 1e-6) << c.name;
  EXPECT_NEAR(s.rect.maxX, c.rect.maxX, 1e-6) << c.name;
  EXPECT_NEAR(s.rect.maxY, c.rect.maxY, 1e-6) << c.name;
  const DPoint p = c.click;
  EXPECT_EQ(d.loop.IsInSide(&p), 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, AreaCases, ::testing::ValuesIn(kCases));

}  // namespace area_search_test
