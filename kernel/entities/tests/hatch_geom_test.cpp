// Tests kernel/entities/RoHatchingGeom.cpp, RoHatchingResolve.cpp, RoHatchingProc.cpp.
// Transforms, inside tests and crossings, resolving (bounded), the
// procedure's hit tests, mask test, names and registration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "base/RoDPointArray.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbCtrlParts.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityRegistry.h"
#include "entities/RoCurveRec.h"
#include "entities/RoHatching.h"
#include "figure/RoLineStyle.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLayer.h"
#include "entities/RoHatchingProc.h"
#include "entities/tests/hatch_fixture.h"
#include "figure/RoFig.h"
#include "figure/RoFigAttrConv.h"
#include "figure/RoFigInt.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtPolyLine.h"
#include "database/RoElemMask.h"
#include "search/RoSch.h"

namespace hatch_geom_test {

using hatch_fixture::V;

_HatchParam LineParam(double pitch, double angle, DPoint base = {0, 0}) {
  _HatchParam p;
  std::memset(&p, 0, sizeof p);
  p.Kind = 1;
  p.Flags = 1;
  p.Line.Base = base;
  p.Line.PitchCount = 1;
  p.Line.Pitch[0] = pitch;
  p.Line.AngleCount = 1;
  p.Line.Angle[0] = angle;
  return p;
}

// A square 0..10 with the hole 3..6 (the hole's orientation as asked).
void SquareWithHole(CRoHatching* h, bool holeReversed = false) {
  const DRect outer{0, 0, 10, 10};
  h->AddLoop(&outer);
  const DPoint p[4] = {{3, 3}, {6, 3}, {6, 6}, {3, 6}};
  for (int i = 0; i < 4; ++i) {
    const int a = holeReversed ? 3 - i : i, b = holeReversed ? (6 - i) % 4 : (i + 1) % 4;
    const DtLine l{p[a], p[b]};
    h->AddLoop(&l);
  }
  h->AddLoop(static_cast<const DtElement*>(nullptr), 0);
}

TEST(HatchGeom, InsideTestUsesTheEvenOddRule) {
  for (bool reversed : {false, true}) {
    CRoHatching h;
    SquareWithHole(&h, reversed);
    const struct {
      DPoint p;
      int flag, want;
    } cases[] = {
        {{1, 1}, 0, 1}, {{4.5, 4.5}, 0, 0}, {{11, 5}, 0, 0}, {{0, 5}, 0, 0}, {{0, 5}, 1, 1}, {{8, 5}, 0, 1},
        // On an edge along the scan line: still the boundary, not decided by
        // the crossings of that line.
        {{5, 0}, 1, 1}, {{5, 0}, 0, 0}, {{4.5, 3}, 1, 1}, {{4.5, 6}, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(h.PtInArea(&c.p, c.flag), c.want) << c.p.x << "," << c.p.y;
  }
}

// One closed loop of segments through the points.
void Polygon(CRoHatching* h, std::initializer_list<DPoint> pts) {
  const std::vector<DPoint> v(pts);
  for (size_t i = 0; i < v.size(); ++i) {
    const DtLine l{v[i], v[(i + 1) % v.size()]};
    h->AddLoop(&l);
  }
  h->AddLoop(static_cast<const DtElement*>(nullptr), 0);
}

TEST(HatchGeom, CrossingsAtVerticesPassingOnOrTurningBack) {
  // A vertex on the scan line is one crossing where the boundary passes on
  // and none where it turns back; a piece along the line is decided by the
  // pieces before and after it. Both sides of the line alike.
  CRoHatching triangle, square, notch, hexagon, step, halfDisc;
  Polygon(&triangle, {{0, 0}, {10, 0}, {5, 5}});
  Polygon(&square, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  Polygon(&notch, {{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}});
  Polygon(&hexagon, {{0, 0}, {10, 0}, {12, 5}, {10, 10}, {0, 10}, {-2, 5}});
  Polygon(&step, {{0, 0}, {10, 0}, {10, 5}, {15, 5}, {15, 10}, {0, 10}});
  // The lower half of a disc: its diameter lies along y = 0 with the arc below.
  const DtArc lower{{0, 0}, 10, 180, 360, 0};
  halfDisc.AddLoop(&lower);
  const DtLine diameter{{10, 0}, {-10, 0}};
  halfDisc.AddLoop(&diameter);
  halfDisc.AddLoop(static_cast<const DtElement*>(nullptr), 0);
  const struct {
    const char* what;
    const CRoHatching* h;
    double y;
    std::vector<double> xs;
  } cases[] = {
      {"apex from below", &triangle, 5, {}},
      {"base from above", &triangle, 0, {}},
      {"top edge", &square, 10, {}},
      {"bottom edge", &square, 0, {}},
      {"through the sides", &square, 5, {0, 10}},
      {"notch vertex from above", &notch, 5, {0, 10}},
      {"two tops from below", &notch, 10, {}},
      {"vertices passing on", &hexagon, 5, {-2, 12}},
      {"edge between opposite sides", &step, 5, {0, 15}},
      {"diameter over the arc", &halfDisc, 0, {}},
  };
  CDPointArray pts;
  for (const auto& c : cases) {
    const DPoint at{-20, c.y};
    EXPECT_EQ(c.h->GetCrossPoint(&at, 0, &pts), static_cast<int>(c.xs.size())) << c.what;
    ASSERT_EQ(pts.GetSize(), static_cast<INT_PTR>(c.xs.size())) << c.what;
    for (size_t i = 0; i < c.xs.size(); ++i) EXPECT_NEAR(pts[i].x, c.xs[i], 1e-9) << c.what;
  }
  // Along slanted lines: the diagonal passes on at both corners; the line
  // across it touches one corner only.
  const DPoint corner{0, 0};
  EXPECT_EQ(square.GetCrossPoint(&corner, 45, &pts), 2);
  EXPECT_EQ(square.GetCrossPoint(&corner, 135, &pts), 0);
  // A segment inside, one in the hole, one crossing twice.
  CRoHatching s;
  SquareWithHole(&s);
  int inside = -1;
  const DtLine in{{1, 1}, {2, 2}}, hole{{4, 4}, {5, 5}}, across{{-1, 8}, {11, 8}};
  EXPECT_EQ(s.GetCrossPoint(&in, &pts, &inside), 1) << "no crossing: the answer is that it lies inside";
  EXPECT_EQ(inside, 1);
  EXPECT_EQ(pts.GetSize(), 0);
  EXPECT_EQ(s.GetCrossPoint(&hole, &pts, &inside), 0);
  EXPECT_EQ(inside, 0);
  EXPECT_EQ(pts.GetSize(), 0);
  EXPECT_EQ(s.GetCrossPoint(&across, &pts, &inside), 2);
  ASSERT_EQ(pts.GetSize(), 4);
  EXPECT_NEAR(pts[1].x, 0, 1e-9);
}

// Crossings with arcs and ellipses of the boundary are exact, and elements of
// every kind are cut where they meet the boundary.
TEST(HatchGeom, CrossingsWithCurvedBoundariesAreExact) {
  CRoHatching circle;
  const DtArc round{{0, 0}, 10, 0, 360, DTARC_FULL};
  circle.AddLoop(&round);
  circle.AddLoop(static_cast<const DtElement*>(nullptr), 0);
  CRoHatching oval;
  const DtEllipse flat{{0, 0}, 20, 5, 30, 0, 360, DTARC_FULL};
  oval.AddLoop(&flat);
  oval.AddLoop(static_cast<const DtElement*>(nullptr), 0);
  auto onCircle = [](const DPoint& q) { return std::fabs(std::hypot(q.x, q.y) - 10); };
  auto onOval = [](const DPoint& q) {
    const double c = std::cos(-30 * M_PI / 180), s = std::sin(-30 * M_PI / 180);
    const double x = q.x * c - q.y * s, y = q.x * s + q.y * c;
    return std::fabs(x * x / 400 + y * y / 25 - 1);
  };
  for (double y : {0.0, 3.0, 9.99}) {
    CDPointArray pts;
    const DPoint from{-30, y};
    ASSERT_EQ(circle.GetCrossPoint(&from, 0, &pts), 2) << y;
    for (int i = 0; i < 2; ++i) EXPECT_LT(onCircle(pts[i]), 1e-9) << y;
    EXPECT_LT(pts[0].x, pts[1].x);
    ASSERT_EQ(oval.GetCrossPoint(&from, 0, &pts), 2) << y;
    for (int i = 0; i < 2; ++i) EXPECT_LT(onOval(pts[i]), 1e-9) << y;
  }
  CDPointArray pts;
  const DPoint above{-30, 10};
  EXPECT_EQ(circle.GetCrossPoint(&above, 0, &pts), 0) << "a tangent line does not cross";
  const DPoint mid{0, 9.9999};
  EXPECT_EQ(circle.PtInArea(&mid, 0), 1);
  const DPoint on{6, 8};
  EXPECT_EQ(circle.PtInArea(&on, 1), 1) << "on the circle itself";
  EXPECT_EQ(circle.PtInArea(&on, 0), 0);

  // Elements of each kind across the circle: cut at points on the circle,
  // ordered from their starts.
  int inside = -1;
  const DtLine line{{-20, 6}, {20, 6}};
  ASSERT_EQ(circle.GetCrossPoint(&line, &pts, &inside), 2);
  ASSERT_EQ(pts.GetSize(), 4);
  EXPECT_NEAR(pts[1].x, -8, 1e-9);
  EXPECT_NEAR(pts[2].x, 8, 1e-9);
  const DtArc arc{{10, 0}, 10, 90, 270, 0};
  ASSERT_EQ(circle.GetCrossPoint(&arc, &pts, &inside), 2);
  for (int i = 1; i < 3; ++i) EXPECT_LT(onCircle(pts[i]), 1e-9);
  EXPECT_GT(pts[1].y, pts[2].y) << "from the start at the top";
  const DtEllipse ell{{0, 0}, 15, 5, 0, 0, 360, DTARC_FULL};
  EXPECT_EQ(circle.GetCrossPoint(&ell, &pts, &inside), 4);
  for (int i = 1; i < 5; ++i) EXPECT_LT(onCircle(pts[i]), 1e-9);
  DPoint zig[3] = {{-20, 0}, {0, 0}, {0, 20}};
  const DtPolyLine poly{3, zig, 0};
  ASSERT_EQ(circle.GetCrossPoint(&poly, &pts, &inside), 2);
  EXPECT_NEAR(pts[1].x, -10, 1e-9);
  EXPECT_NEAR(pts[2].y, 10, 1e-9);
  const DtArc small{{0, 0}, 3, 0, 90, 0};
  EXPECT_EQ(circle.GetCrossPoint(&small, &pts, &inside), 1) << "an element without crossings inside";
  EXPECT_EQ(inside, 1);
  EXPECT_EQ(pts.GetSize(), 0);
}

// An arc whose two end points lie below the area but which bulges into it
// is cut where it crosses the sides, not taken as lying wholly inside (its
// middle point is inside): only its extent apart from the area's means no
// crossing.
TEST(HatchGeom, AnArcReachingBackIntoTheAreaIsCutAtTheSides) {
  CRoHatching h;
  const DRect sq{0, 0, 10, 10};
  h.AddLoop(&sq);
  const DtArc bulge{{5, -3}, 6, 20, 160, 0};
  CDPointArray pts;
  int inside = -1;
  ASSERT_EQ(h.GetCrossPoint(&bulge, &pts, &inside), 2);
  const double y = -3 + std::sqrt(36.0 - 25.0);
  ASSERT_EQ(pts.GetSize(), 4);
  EXPECT_NEAR(pts[1].x, 10, 1e-9);
  EXPECT_NEAR(pts[1].y, y, 1e-9);
  EXPECT_NEAR(pts[2].x, 0, 1e-9);
  EXPECT_NEAR(pts[2].y, y, 1e-9);
}

TEST(HatchGeom, TransformsMoveTheBoundaryAndTheBasePoint) {
  CRoHatching h;
  _HatchParam p = LineParam(2, 30, {1, 0});
  h.SetParam(&p);
  SquareWithHole(&h);
  const DPoint c{0, 0};
  ASSERT_EQ(h.Rotate(&c, 90), 1);
  DPoint base;
  ASSERT_TRUE(h.GetBasePoint(&base));
  EXPECT_NEAR(base.x, 0, 1e-9);
  EXPECT_NEAR(base.y, 1, 1e-9);
  EXPECT_EQ(V(h.GetInfo()->Param().Line.Angle[0]), 30);  // the line angle stays
  DRect r;
  ASSERT_TRUE(h.GetLoopArea(-1, &r));
  EXPECT_NEAR(r.minX, -10, 1e-9);
  const DPoint v{5, 5};
  h.Move(&v);
  ASSERT_TRUE(h.GetLoopArea(-1, &r));
  EXPECT_NEAR(r.maxX, 5, 1e-9);
  EXPECT_EQ(h.Move(nullptr), 0);
  EXPECT_EQ(h.Rotate(nullptr, 3), 0);
  EXPECT_EQ(h.Zoom(nullptr, nullptr), 0);
  EXPECT_EQ(h.Mirror(nullptr), 0);
  EXPECT_EQ(h.Arrange(nullptr), 0);
  EXPECT_EQ(h.MoveEx(nullptr, nullptr, 0), 0);
  ASSERT_TRUE(h.GetLoopArea(-1, &r));
  EXPECT_NEAR(r.maxX, 5, 1e-9) << "refused transforms change nothing";
}

// The extent of all loops is the one kept with them, which removing a loop
// does not shrink; one loop's extent is measured from its own cells.
TEST(HatchGeom, LoopAreaOfAllLoopsIsTheKeptExtent) {
  CRoHatching h;
  _HatchParam p = LineParam(2, 30);
  h.SetParam(&p);
  SquareWithHole(&h);
  DRect r{};
  const struct {
    int loop;
    int result;
    DRect rect;
  } before[] = {{-1, 1, {0, 0, 10, 10}}, {0, 1, {0, 0, 10, 10}}, {1, 1, {3, 3, 6, 6}}, {2, 0, {}}};
  for (const auto& c : before) {
    SCOPED_TRACE(c.loop);
    ASSERT_EQ(h.GetLoopArea(c.loop, &r), c.result);
    if (c.result == 0) continue;
    EXPECT_NEAR(r.minX, c.rect.minX, 1e-9);
    EXPECT_NEAR(r.minY, c.rect.minY, 1e-9);
    EXPECT_NEAR(r.maxX, c.rect.maxX, 1e-9);
    EXPECT_NEAR(r.maxY, c.rect.maxY, 1e-9);
  }
  EXPECT_EQ(h.GetLoopArea(-1, nullptr), 0);
  h.RemoveLoop(0);
  ASSERT_EQ(h.GetLoopCount(-1), 1);
  ASSERT_EQ(h.GetLoopArea(-1, &r), 1);
  EXPECT_NEAR(r.minX, 0, 1e-9) << "the kept extent";
  EXPECT_NEAR(r.maxX, 10, 1e-9);
  ASSERT_EQ(h.GetLoopArea(0, &r), 1);
  EXPECT_NEAR(r.minX, 3, 1e-9) << "the remaining loop itself";
  EXPECT_NEAR(r.maxX, 6, 1e-9);
  EXPECT_EQ(h.GetLoopArea(1, &r), 0);
  h.RemoveLoop(-1);
  EXPECT_EQ(h.GetLoopArea(-1, &r), 0) << "no loops";
}

TEST(HatchGeom, CircleZoomedUnequallyBecomesAnEllipseAndBack) {
  CRoHatching h;
  const DtArc circle{{0, 0}, 5, 0, 360, DTARC_FULL};
  h.AddLoop(&circle);
  h.AddLoop(static_cast<const DtElement*>(nullptr), 0);
  const DPoint f{2, 1};
  h.Zoom(nullptr, &f);
  DtElement c;
  ASSERT_TRUE(h.GetLoopElem(0, 0, &c));
  EXPECT_EQ(c.kind, ROELEM_ELLIPSE);
  const DPoint back{0.5, 1};
  h.Zoom(nullptr, &back);
  ASSERT_TRUE(h.GetLoopElem(0, 0, &c));
  EXPECT_EQ(c.kind, ROELEM_ARC);
  EXPECT_NEAR(V(c.body.arc.radius), 5, 1e-9);
}

// Equal factors below 0 turn a boundary arc through the centre: it stays
// an arc of the radius times the factor's size, and the area goes with it.
TEST(HatchGeom, ArcsZoomedByEqualNegativeFactorsTurnThroughTheCentre) {
  const struct {
    DPoint f;
    DPoint centre;
    double radius;
  } cases[] = {{{-1, -1}, {-5, -5}, 2}, {{-2, -2}, {-10, -10}, 4}, {{-0.5, -0.5}, {-2.5, -2.5}, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.f.x);
    CRoHatching h;
    _HatchParam p = LineParam(1, 0, {5, 5});
    h.SetParam(&p);
    const DtArc circle{{5, 5}, 2, 0, 360, DTARC_FULL};
    h.AddLoop(&circle);
    h.AddLoop(static_cast<const DtElement*>(nullptr), 0);
    ASSERT_EQ(h.Zoom(nullptr, &c.f), 1);
    DtElement e;
    ASSERT_TRUE(h.GetLoopElem(0, 0, &e));
    ASSERT_EQ(e.kind, ROELEM_ARC);
    EXPECT_NEAR(V(e.body.arc.center.x), c.centre.x, 1e-9);
    EXPECT_NEAR(V(e.body.arc.center.y), c.centre.y, 1e-9);
    EXPECT_NEAR(V(e.body.arc.radius), c.radius, 1e-9);
    EXPECT_EQ(h.PtInArea(&c.centre, 0), 1);
    const DPoint near{c.centre.x + 0.9 * c.radius, c.centre.y};
    EXPECT_EQ(h.PtInArea(&near, 0), 1);
    const DPoint beyond{c.centre.x + 1.1 * c.radius, c.centre.y};
    EXPECT_EQ(h.PtInArea(&beyond, 0), 0);
    DRect r{};
    ASSERT_EQ(h.GetLoopArea(-1, &r), 1);
    EXPECT_NEAR(r.minX, c.centre.x - c.radius, 1e-9);
    EXPECT_NEAR(r.maxY, c.centre.y + c.radius, 1e-9);
    DPoint base;
    ASSERT_TRUE(h.GetBasePoint(&base));
    EXPECT_NEAR(base.x, c.centre.x, 1e-9);
  }
  // A quarter arc ends where its ends are turned to.
  CRoHatching h;
  const DtArc quarter{{5, 5}, 2, 0, 90, 0};
  h.AddLoop(&quarter);
  h.AddLoop(static_cast<const DtElement*>(nullptr), 0);
  const DPoint f{-1, -1};
  ASSERT_EQ(h.Zoom(nullptr, &f), 1);
  DtElement e;
  ASSERT_TRUE(h.GetLoopElem(0, 0, &e));
  ASSERT_EQ(e.kind, ROELEM_ARC);
  const DtArc a = e.body.arc;
  std::vector<std::pair<double, double>> ends;
  for (double deg : {V(a.start), V(a.end)})
    ends.emplace_back(std::round((V(a.center.x) + V(a.radius) * std::cos(deg * M_PI / 180)) * 1e6) / 1e6,
                      std::round((V(a.center.y) + V(a.radius) * std::sin(deg * M_PI / 180)) * 1e6) / 1e6);
  std::sort(ends.begin(), ends.end());
  EXPECT_EQ(ends, (std::vector<std::pair<double, double>>{{-7, -5}, {-5, -7}}));
  const DPoint inside{-6.2, -6.2};  // between the arc and its chord
  EXPECT_EQ(h.PtInArea(&inside, 0), 1);
}

TEST(HatchGeom, StretchMovesTheCornerInside) {
  CRoHatching h;
  const DRect sq{0, 0, 10, 10};
  h.AddLoop(&sq);
  const DPoint v{2, 3};
  const DRect corner{8, 8, 12, 12};
  ASSERT_EQ(h.MoveEx(&v, &corner, 0), 1);
  DRect r;
  h.GetLoopArea(-1, &r);
  EXPECT_NEAR(r.maxX, 12, 1e-9);
  EXPECT_NEAR(r.maxY, 13, 1e-9);
  EXPECT_NEAR(r.minX, 0, 1e-9);
  // A displacement within the tolerance changes nothing: an ellipse that the
  // rectangle cuts stays an ellipse.
  CRoHatching e;
  const DtEllipse el{{0, 0}, 6, 3, 0, 0, 360, DTARC_FULL};
  e.AddLoop(&el);
  e.AddLoop(static_cast<const DtElement*>(nullptr), 0);
  const DPoint still{1e-8, 0};
  const DRect half{0, -5, 10, 5};
  ASSERT_EQ(e.MoveEx(&still, &half, 0), 1);
  DtElement c;
  ASSERT_TRUE(e.GetLoopElem(0, 0, &c));
  EXPECT_EQ(c.kind, ROELEM_ELLIPSE);
  EXPECT_NEAR(V(c.body.ellipse.radius2), 3, 1e-12);
}

// An ellipse that the rectangle cuts becomes the arc through its start,
// middle and end, stretched at the end inside: the arc keeps the side the
// ellipse bulged to, whichever way the ellipse runs.
TEST(HatchGeom, StretchedEllipseBecomesAnArcOnItsOwnSide) {
  const struct {
    const char* name;
    DtEllipse upper;  // the upper half of a 6 x 3 ellipse
  } cases[] = {
      {"counter-clockwise", {{0, 0}, 6, 3, 0, 0, 180, 0}},
      {"clockwise", {{0, 0}, 6, 3, 0, 180, 0, DTARC_CW}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRoHatching h;
    h.AddLoop(&c.upper);
    const DtLine base{{-6, 0}, {6, 0}};
    h.AddLoop(&base);
    h.AddLoop(static_cast<const DtElement*>(nullptr), 0);
    const DPoint v{1, 0};
    const DRect right{4, -1, 8, 1};  // holds the end at (6, 0) only
    ASSERT_EQ(h.MoveEx(&v, &right, 0), 1);
    DtElement cell;
    ASSERT_TRUE(h.GetLoopElem(0, 0, &cell));
    ASSERT_EQ(cell.kind, ROELEM_ARC);
    DtArc a;
    std::memcpy(&a, &cell.body.arc, sizeof a);
    const DPoint s{a.center.x + a.radius * std::cos(a.start * M_PI / 180),
                   a.center.y + a.radius * std::sin(a.start * M_PI / 180)};
    const DPoint e{a.center.x + a.radius * std::cos(a.end * M_PI / 180),
                   a.center.y + a.radius * std::sin(a.end * M_PI / 180)};
    // Its tips: the fixed one and the stretched one.
    const double lo = std::min(s.x, e.x), hi = std::max(s.x, e.x);
    EXPECT_NEAR(lo, -6, 1e-6);
    EXPECT_NEAR(hi, 7, 1e-6);
    EXPECT_NEAR(s.y, 0, 1e-6);
    EXPECT_NEAR(e.y, 0, 1e-6);
    // Its middle lies above the base line, as the ellipse did.
    double from = a.start, to = a.end;
    if (a.flags & DTARC_CW) std::swap(from, to);
    while (to <= from) to += 360;
    const double mid = (from + to) / 2 * M_PI / 180;
    EXPECT_GT(a.center.y + a.radius * std::sin(mid), 1.0);
  }
}

// An elliptic arc whose two ends both lie in the rectangle moves whole and
// stays an ellipse, even where its middle lies outside.
TEST(HatchGeom, StretchMovesAnEllipseWithBothEndsInsideWhole) {
  CRoHatching h;
  const DtEllipse upper{{0, 0}, 6, 3, 0, 0, 180, 0};
  h.AddLoop(&upper);
  const DtLine base{{-6, 0}, {6, 0}};
  h.AddLoop(&base);
  h.AddLoop(static_cast<const DtElement*>(nullptr), 0);
  const DPoint v{0, 0.5};
  const DRect band{-7, -1, 7, 1};  // both ends, not the top
  ASSERT_EQ(h.MoveEx(&v, &band, 0), 1);
  DtElement cell;
  ASSERT_TRUE(h.GetLoopElem(0, 0, &cell));
  ASSERT_EQ(cell.kind, ROELEM_ELLIPSE);
  EXPECT_NEAR(V(cell.body.ellipse.center.y), 0.5, 1e-12);
  EXPECT_NEAR(V(cell.body.ellipse.radius1), 6, 1e-12);
  EXPECT_NEAR(V(cell.body.ellipse.radius2), 3, 1e-12);
}

TEST(HatchGeom, NearestBoundaryVertex) {
  CRoHatching h;
  SquareWithHole(&h);
  const DPoint p{6.5, 6.2};
  DPoint n;
  double d = 0;
  const DPoint within{0, 5};
  ASSERT_EQ(h.PtDistLoop(&p, &within, &n, &d), 1);
  EXPECT_EQ(n.x, 6);
  EXPECT_EQ(n.y, 6);
  const DPoint tight{0.1, 0.1};
  EXPECT_EQ(h.PtDistLoop(&p, &tight, &n, &d), 0);
}

struct Sheet {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int std = set->FindName(DTBCTRL_STANDARD_NAME);

  int Build(const _HatchParam& p, bool hole = true) {
    CRoHatching h;
    h.SetParam(&p);
    if (hole) {
      SquareWithHole(&h);
    } else {
      const DRect sq{0, 0, 10, 10};
      h.AddLoop(&sq);
    }
    return h.Build(set, std, 0, 1);
  }
  CRoDtbRecord Rec(DWORD a) {
    CRoDtbRecord r;
    EXPECT_GE(set->Read(std, a, &r), 0);
    return r;
  }
  // The segments under a group node.
  std::vector<DtLine> Children(DWORD node) {
    std::vector<DtLine> out;
    CRoDtbRecord n = Rec(node);
    for (DWORD a = n.GetLinkChild(); a != 0;) {
      CRoDtbRecord c = Rec(a);
      DtLine l;
      if (c.GetDtLine(&l)) out.push_back(l);
      a = c.GetLinkNext();
    }
    return out;
  }
};

TEST(HatchResolve, LineHatchStopsAtTheHole) {
  Sheet s;
  const int addr = s.Build(LineParam(1, 0, {0, 0.5}));
  ASSERT_GT(addr, 0);
  CRoDtbRecord rec = s.Rec(addr);
  CRoHatching h(&rec);
  const int node = h.Resolve(s.set, s.std, nullptr, 0);
  ASSERT_GT(node, 0);
  EXPECT_STREQ(s.Rec(node).GetDtNode(), "BaseModule::Group::Hatching::Line");
  const std::vector<DtLine> lines = s.Children(node);
  EXPECT_EQ(lines.size(), 10u + 3u);  // rows 0.5..9.5, three of them cut by the hole
  for (const DtLine& l : lines) {
    const DPoint mid{(l.start.x + l.end.x) / 2, (l.start.y + l.end.y) / 2};
    EXPECT_EQ(h.PtInArea(&mid, 0), 1);
  }
}

// A view that notes the records it is asked to draw.
class NotingView : public CRoDtbCtrlParts {
 public:
  int HasViewCtrl() const override { return 1; }
  int Draw(int, int address, int) override {
    drawn.push_back(address);
    return 1;
  }
  std::vector<int> drawn;
};

// The node is drawn when it is written and, asked to, once more at the end;
// its segments are written while the store's display is stopped (bit
// 0x2000), so none is drawn one by one, and the bit is left as it was.
TEST(HatchResolve, TheNodeIsDrawnWholeWhileItsSegmentsAreWritten) {
  NotingView view;
  Sheet s;
  const int addr = s.Build(LineParam(1, 0, {0, 0.5}));
  ASSERT_GT(addr, 0);
  CRoDtbRecord rec = s.Rec(addr);
  CRoHatching h(&rec);
  CRoDtbCtrlParts* parts = s.set->GetParts();
  s.set->SetParts(&view);
  CRoDtb* dtb = s.set->GetPtr(s.std);
  const DWORD cond = dtb->GetCondition();
  struct Case {
    const char* what;
    int draw;
    bool stopped;
    size_t draws;  // of the node; nothing else is drawn
  } cases[] = {
      {"draw flag set", 1, false, 2}, {"draw flag clear", 0, false, 1}, {"display already stopped", 1, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dtb->SetCondition(c.stopped ? cond | 0x2000 : cond & ~0x2000u);
    view.drawn.clear();
    const int node = h.Resolve(s.set, s.std, nullptr, c.draw);
    ASSERT_GT(node, 0);
    EXPECT_EQ(s.Children(static_cast<DWORD>(node)).size(), 13u);
    EXPECT_EQ(view.drawn, std::vector<int>(c.draws, node));
    EXPECT_EQ(dtb->GetCondition() & 0x2000, c.stopped ? 0x2000u : 0u);
  }
  dtb->SetCondition(cond);
  s.set->SetParts(parts);
}

TEST(HatchResolve, DegenerateAndHugeWorkIsRefused) {
  Sheet s;
  const struct {
    const char* what;
    double pitch;
  } cases[] = {{"zero pitch", 0}, {"pitch just above the tolerance", 1.000001e-6}};
  for (const auto& c : cases) {
    _HatchParam p = LineParam(c.pitch, 45);
    CRoHatching h;
    h.SetParam(&p);
    const DRect big{0, 0, 1e4, 1e4};
    h.AddLoop(&big);
    const int before = s.set->GetRecordCount(s.std);
    EXPECT_EQ(h.Resolve(s.set, s.std, nullptr, 0), -1) << c.what;
    EXPECT_LT(s.set->GetRecordCount(s.std), before + 10) << c.what;
  }
}

// A kind that resolves to nothing leaves nothing behind: no lines and no
// empty group node, whether the hatching is detached or exploded in place.
TEST(HatchResolve, AFailedResolveLeavesNoRecord) {
  Sheet s;
  auto live = [&s](int from) {
    int n = 0;
    for (int a = from + 1; a <= s.set->GetRecordCount(s.std); ++a) {
      CRoDtbRecord r;
      if (s.set->Read(s.std, static_cast<DWORD>(a), &r) >= 0 && !r.IsDelete()) ++n;
    }
    return n;
  };
  _HatchParam p = LineParam(0, 45);
  CRoHatching h;
  h.SetParam(&p);
  const DRect sq{0, 0, 10, 10};
  h.AddLoop(&sq);
  int before = s.set->GetRecordCount(s.std);
  EXPECT_EQ(h.Resolve(s.set, s.std, nullptr, 0), -1);
  EXPECT_EQ(live(before), 0) << "detached";

  const int addr = s.Build(p, false);
  ASSERT_GT(addr, 0);
  before = s.set->GetRecordCount(s.std);
  CRoDtbRecord rec = s.Rec(static_cast<DWORD>(addr));
  CRoArrangeParam t;
  t.Init(&s.fig, s.set->GetPtr(s.std), nullptr);
  rec.GetSiEntityProc(0)->Resolve(&rec, &t, s.set, s.std);
  EXPECT_EQ(live(before), 0) << "in place";
  EXPECT_FALSE(s.Rec(static_cast<DWORD>(addr)).IsDelete()) << "the hatching stays";
}

TEST(HatchResolve, SolidFillScanLinesAreBounded) {
  Sheet s;
  _HatchParam p;
  std::memset(&p, 0, sizeof p);
  p.Kind = 0;
  p.Flags = 1;
  p.Fill.Attr = _HatchAttr{1, 0, 0, {}};
  const int old = CRoHatching::SetMaxResolveLineCnt(5);
  CRoHatching h;
  h.SetParam(&p);
  const DRect sq{0, 0, 10, 10};
  h.AddLoop(&sq);
  const int node = h.Resolve(s.set, s.std, nullptr, 0);
  CRoHatching::SetMaxResolveLineCnt(old);
  ASSERT_GT(node, 0);
  const std::vector<DtLine> lines = s.Children(node);
  // Rows at 0, 2, 4, 6, 8: the row along the bottom edge has no inside.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NEAR(lines[1].start.y - lines[0].start.y, 2.0, 1e-9);
  // A fill that is not drawn and has no outline leaves no node.
  p.Fill.Option = 1;
  h.SetParam(&p);
  EXPECT_LT(h.Resolve(s.set, s.std, nullptr, 0), 1);
}

// A solid fill lower than its pen width gets scan lines half its height
// apart; a fill that is not drawn resolves into its outlines only.
TEST(HatchResolve, LowFillsAndFillsNotDrawn) {
  Sheet s;
  _HatchParam p;
  std::memset(&p, 0, sizeof p);
  p.Kind = 0;
  p.Flags = 1;
  p.Fill.Attr = _HatchAttr{1, 0, 0, {}};
  const int old = CRoHatching::SetMaxResolveLineCnt(0);
  // The pen's spacing, from a fill high enough for it.
  CRoHatching tall;
  tall.SetParam(&p);
  const DRect high{0, 0, 10, 10};
  tall.AddLoop(&high);
  const std::vector<DtLine> rows = s.Children(static_cast<DWORD>(tall.Resolve(s.set, s.std, nullptr, 0)));
  ASSERT_GE(rows.size(), 2u);
  const double spacing = rows[1].start.y - rows[0].start.y;
  ASSERT_GT(spacing, 0);
  CRoHatching h;
  h.SetParam(&p);
  const DRect low{0, 0, 10, spacing / 2};
  h.AddLoop(&low);
  const int node = h.Resolve(s.set, s.std, nullptr, 0);
  ASSERT_GT(node, 0);
  const std::vector<DtLine> lines = s.Children(static_cast<DWORD>(node));
  ASSERT_EQ(lines.size(), 1u) << "rows at 0 and half the height; the bottom edge has no inside";
  EXPECT_NEAR(lines[0].start.y, spacing / 4, 1e-9);

  p.Fill.Option = 1;
  CRoHatching outlined;
  outlined.SetParam(&p);
  const DRect sq{0, 0, 10, 10};
  outlined.AddLoop(&sq);
  const _HatchAttr frame{2, 0, 0, {}};
  outlined.SetLoopAttr(-1, &frame, 1);
  const int kept = outlined.Resolve(s.set, s.std, nullptr, 0);
  CRoHatching::SetMaxResolveLineCnt(old);
  ASSERT_GT(kept, 0);
  const std::vector<DtLine> outline = s.Children(kept);
  EXPECT_EQ(outline.size(), 4u) << "the square's four sides, no scan line";
}

// Paper pitches of a hatching resolved into another drawing are converted
// once, by the scale of the drawing the hatching is drawn in.
TEST(HatchResolve, PaperPitchesIntoAnotherDrawingAreConvertedOnce) {
  Sheet own, other;
  ASSERT_TRUE(own.fig.GetFigInt()->SetFigScale(1, 2, 0, nullptr));
  ASSERT_TRUE(other.fig.GetFigInt()->SetFigScale(1, 4, 0, nullptr));
  _HatchParam p = LineParam(1, 0, {0, 0.5});
  p.Flags = 0;
  CRoDtbRecord rec = own.Rec(own.Build(p, false));
  CRoHatching h(&rec);
  const int node = h.Resolve(other.set, other.std, nullptr, 0);
  ASSERT_GT(node, 0);
  const std::vector<DtLine> lines = other.Children(node);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NEAR(lines[1].start.y - lines[0].start.y, 2.0, 1e-9);
}

// The scan lines of a solid fill lie one pen width apart, taken as a
// vertical length in the target store's own scale.
TEST(HatchResolve, SolidFillSpacingFollowsTheStoresScale) {
  std::vector<double> gaps;
  for (double zy : {1.0, 2.0}) {
    Sheet s;
    CRoDtb* dtb = s.set->GetPtr(s.std);
    ASSERT_NE(dtb, nullptr);
    CRoArrangeParam own;
    ASSERT_TRUE(dtb->GetArrangeParam(&own));
    own.Zoom = DPoint{1.0, zy};
    ASSERT_TRUE(dtb->SetArrangeParam(&own));
    _HatchParam p;
    std::memset(&p, 0, sizeof p);
    p.Kind = 0;
    p.Flags = 1;
    p.Fill.Attr = _HatchAttr{1, 0, 0, {}};
    CRoHatching h;
    h.SetParam(&p);
    const DRect sq{0, 0, 10, 10};
    h.AddLoop(&sq);
    const int node = h.Resolve(s.set, s.std, nullptr, 0);
    ASSERT_GT(node, 0);
    const std::vector<DtLine> lines = s.Children(node);
    ASSERT_GE(lines.size(), 2u);
    gaps.push_back(lines[1].start.y - lines[0].start.y);
  }
  EXPECT_NEAR(gaps[1], 2 * gaps[0], 1e-9);
}

// A kind that fails writes no outlines either: the failed resolve leaves
// no visible records beside the hatching it did not replace.
TEST(HatchResolve, AFailedKindWritesNoOutlines) {
  Sheet s;
  _HatchParam p = LineParam(0, 45);
  CRoHatching h;
  h.SetParam(&p);
  const DRect sq{0, 0, 10, 10};
  h.AddLoop(&sq);
  const _HatchAttr frame{1, 0, 0, {}};
  h.SetLoopAttr(-1, &frame, 1);
  const int before = s.set->GetRecordCount(s.std);
  EXPECT_EQ(h.Resolve(s.set, s.std, nullptr, 0), -1);
  int lines = 0;
  for (int a = before + 1; a <= s.set->GetRecordCount(s.std); ++a) {
    CRoDtbRecord r;
    if (s.set->Read(s.std, static_cast<DWORD>(a), &r) >= 0 && !r.IsDelete() && r.IsLineType()) ++lines;
  }
  EXPECT_EQ(lines, 0);
}

TEST(HatchProc, RegisteredAndNamed) {
  CRoEntityProc* proc = CRoEntityProcRegistry::Get().GetEntityProc("CRoHatchingProc");
  ASSERT_NE(proc, nullptr);
  Sheet s;
  const int addr = s.Build(LineParam(1, 0));
  CRoDtbRecord rec = s.Rec(addr);
  EXPECT_EQ(rec.GetSiEntityProc(0), proc);
  EXPECT_STREQ(proc->GetName(&rec), "ハッチング");
  EXPECT_EQ(proc->IsValid(&rec), 1);
  // A damaged block: no hatching.
  rec.GetDtbRecordPtr()->exAttr.length = 100;
  EXPECT_EQ(proc->IsValid(&rec), 0);
  EXPECT_STREQ(proc->GetName(&rec), CRoEntityProc().GetName(&rec)) << "the base name";
  EXPECT_EQ(proc->DtbUpdate(&rec), 0);
}

TEST(HatchProc, PointHitsInsideTheAreaOnly) {
  Sheet s;
  const int addr = s.Build(LineParam(1, 0));
  CRoDtbRecord rec = s.Rec(addr);
  CRoHatchingProc proc;
  CRoSch sch(&s.fig, s.std);
  const DPoint dist{0.5, 2.0};
  sch.SetDist(&dist);
  for (DWORD cond : {0u, 1u}) {
    sch.SetSchCond(cond);
    double d = 0;
    int hit = 0;
    const DPoint in{1, 1}, hole{4.5, 4.5};
    proc.DistCheckPoint(&in, &rec, nullptr, &sch, &d, &hit);
    EXPECT_EQ(d, 2.0);
    EXPECT_EQ(hit, cond ? 0 : 0x1000);
    proc.DistCheckPoint(&hole, &rec, nullptr, &sch, &d, &hit);
    EXPECT_EQ(hit, 16);
  }
  // A segment crossing the boundary: the distance to the nearer crossing.
  double d = 0;
  int hit = -1;
  const DtLine seg{{-2, 1}, {12, 1}};
  proc.DistCheckLine(&seg, &rec, nullptr, &sch, &d, &hit);
  EXPECT_EQ(hit, 0);
  EXPECT_NEAR(d, 2.0, 1e-9);
}

TEST(HatchProc, InvisibleFillIsNeverHitAndMaskNeedsTheNodeName) {
  Sheet s;
  _HatchParam p;
  std::memset(&p, 0, sizeof p);
  p.Kind = 0;
  p.Fill.Option = 1;
  const int addr = s.Build(p, false);
  CRoDtbRecord rec = s.Rec(addr);
  CRoHatchingProc proc;
  CRoSch sch(&s.fig, s.std);
  double d = 0;
  int hit = 0;
  const DPoint in{1, 1};
  proc.DistCheckPoint(&in, &rec, nullptr, &sch, &d, &hit);
  EXPECT_EQ(hit, 16);

  CRoDtbRecord line = s.Rec(s.Build(LineParam(1, 0)));
  CRoElemMask mask;
  mask.SetBitAllOn(1);
  mask.SetBitAllOn(0);
  int pass = -1;
  EXPECT_EQ(proc.MaskTest(&line, mask, &pass), 1);
  EXPECT_EQ(pass, 1);
  mask.DeleteNodeStr("BaseModule::Hatching::*", 0);
  proc.MaskTest(&line, mask, &pass);
  EXPECT_EQ(pass, 0);
}

// An area control whose fill is not drawn is hit while its frame colour is
// forced, and not while it is free.
TEST(HatchProc, HiddenAreaControlIsHitWhileItsFrameColourIsForced) {
  Sheet s;
  _HatchParam p;
  std::memset(&p, 0, sizeof p);
  p.Kind = 5;
  p.Fill.Option = 1;
  CRoDtbRecord rec = s.Rec(s.Build(p, false));
  CRoHatchingProc proc;
  CRoSch sch(&s.fig, s.std);
  const DPoint in{1, 1};
  const int was = CRoHatching::SetACFrameForceColor(-1);
  for (int forced : {-1, 0, 3}) {
    CRoHatching::SetACFrameForceColor(forced);
    double d = 0;
    int hit = -1;
    proc.DistCheckPoint(&in, &rec, nullptr, &sch, &d, &hit);
    EXPECT_EQ(hit == 16, forced < 0) << forced;
  }
  CRoHatching::SetACFrameForceColor(was);
}

// Bounds asked at a level above the state of the hatching's layer are
// refused unless the layer is the active one.
TEST(HatchProc, BoundsFollowTheLayerStateUnlessTheLayerIsActive) {
  Sheet s;
  CRoLayer shown;
  shown.SetName("shown");
  ASSERT_GE(s.fig.GetLayerCtrl()->Add(shown, 3), 0);
  CRoLayer* layer = s.fig.GetLayerCtrl()->GetLayer(3);
  ASSERT_NE(layer, nullptr);
  layer->SetCondition(1);
  _HatchParam p = LineParam(1, 0);
  p.LayNo = 3;
  CRoDtbRecord rec = s.Rec(s.Build(p, false));
  ASSERT_EQ(rec.GetLayNo(), 3);
  ASSERT_NE(s.fig.GetLayerCtrl()->GetActive(), 3);
  CRoHatchingProc proc;
  DRect box{1, 1, -1, -1};
  EXPECT_EQ(proc.GetMaxRect(&rec, nullptr, 2, nullptr, &box), 0);
  EXPECT_EQ(proc.GetMaxRect(&rec, nullptr, 1, nullptr, &box), 1);
  EXPECT_NEAR(box.maxX, 10, 1e-9);
  // On the active layer any level is answered, whatever the layer's state.
  ASSERT_EQ(s.fig.GetLayerCtrl()->SetActive(3), 1);
  layer->SetCondition(0);
  DRect active{1, 1, -1, -1};
  EXPECT_EQ(proc.GetMaxRect(&rec, nullptr, 2, nullptr, &active), 1);
  EXPECT_NEAR(active.maxX, 10, 1e-9);
  // A hatching the mask refuses empties the rectangle and is answered.
  CRoElemMask mask;
  mask.SetBitAllOn(1);
  mask.SetBitAllOn(0);
  mask.DeleteNodeStr("BaseModule::Hatching::*", 0);
  DRect refused{0, 0, 5, 5};
  EXPECT_EQ(proc.GetMaxRect(&rec, nullptr, 0, &mask, &refused), 1);
  EXPECT_GT(refused.minX, refused.maxX);
}

// Hit tests and bounds arrange a copy: the caller's record keeps its
// boundary and layer whatever placement the search is seen under.
TEST(HatchProc, SearchesAndBoundsLeaveTheCallersRecordAlone) {
  Sheet s;
  _HatchParam p = LineParam(1, 0);
  p.LayNo = 0xFFFF;
  CRoDtbRecord rec = s.Rec(s.Build(p));
  DWORD size = 0;
  const void* data = rec.GetExAttr("CRoHatchingProc", &size);
  ASSERT_NE(data, nullptr);
  const std::vector<uint8_t> before(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  CRoArrangeParam t;
  t.Init(&s.fig, nullptr, nullptr);
  t.Pos = DPoint{100, 50};
  t.Angle = 30;
  t.LayNo = 0xFFFF;
  CRoSch sch(&s.fig, s.std);
  sch.SetArrangeParam(&t);
  const DPoint dist{0.5, 0.5};
  sch.SetDist(&dist);
  CRoHatchingProc proc;
  double d = 0;
  int hit = 0;
  const DPoint pt{1, 1};
  const DRect r{-5, -5, 15, 15};
  const DtLine seg{{-2, 1}, {12, 1}};
  const DtArc circle{{5, 5}, 20, 0, 360, 2};
  DPoint around[4] = {{-5, -5}, {15, -5}, {15, 15}, {-5, 15}};
  const DtPolyLine polygon{4, around, DTPOLY_CLOSED};
  sch.SetPolygonAreaCheck(1);
  proc.DistCheckPoint(&pt, &rec, nullptr, &sch, &d, &hit);
  proc.DistCheckRect(&r, &rec, nullptr, &sch, &d, &hit);
  proc.DistCheckLine(&seg, &rec, nullptr, &sch, &d, &hit);
  proc.DistCheckCir(&circle, &rec, nullptr, &sch, &d, &hit);
  proc.DistCheckPolyLine(&polygon, &rec, nullptr, &sch, &d, &hit);
  DRect box{1, 1, -1, -1};
  proc.GetMaxRect(&rec, &t, 0, nullptr, &box);
  EXPECT_NEAR(box.minX, 100 - 10 * std::sin(M_PI / 6), 1e-9) << "the extent is the placed one";
  const void* after = rec.GetExAttr("CRoHatchingProc", &size);
  ASSERT_NE(after, nullptr);
  ASSERT_EQ(size, before.size());
  EXPECT_EQ(std::memcmp(after, before.data(), size), 0);
}

TEST(HatchProc, TransformsChangeTheRecord) {
  Sheet s;
  CRoDtbRecord rec = s.Rec(s.Build(LineParam(1, 0, {1, 1})));
  const DPoint v{10, 0};
  ASSERT_EQ(rec.MovePrll(&v), 1);
  CRoHatching h(&rec);
  DRect r;
  ASSERT_TRUE(h.GetLoopArea(-1, &r));
  EXPECT_NEAR(r.minX, 10, 1e-9);
  DPoint base;
  h.GetBasePoint(&base);
  EXPECT_NEAR(base.x, 11, 1e-9);
  // Resolving a child of a part being resolved scales drawing lengths.
  CRoArrangeParam t;
  t.Init(&s.fig, nullptr, nullptr);
  t.Cond |= SMBCOND_RESOLVECHILD;
  t.Zoom = DPoint{2, 2};
  t.Angle = 30;
  CRoHatchingProc proc;
  EXPECT_EQ(proc.Resolve(&rec, &t, s.set, s.std), 0);
  CRoHatching after(&rec);
  EXPECT_EQ(V(after.GetInfo()->Param().Line.Pitch[0]), 2);
  EXPECT_EQ(V(after.GetInfo()->Param().Line.Angle[0]), 30);
}

// Inside a part being resolved, drawing lengths follow the part's zoom and
// angle in the caller's record; paper lengths stay as they are.
TEST(HatchProc, ResolvingAsAChildScalesDrawingLengthsOnly) {
  for (const uint32_t flags : {1u, 0u}) {
    SCOPED_TRACE(flags);
    Sheet s;
    _HatchParam p = LineParam(2, 0);
    p.Flags = flags;
    p.Line.PitchCount = 2;
    p.Line.Pitch[1] = 3;
    p.Line.AngleCount = 2;
    p.Line.Angle[1] = 90;
    CRoDtbRecord rec = s.Rec(s.Build(p));
    const int records = s.set->GetRecordCount(s.std);
    CRoArrangeParam t;
    t.Init(&s.fig, nullptr, nullptr);
    t.Cond |= SMBCOND_RESOLVECHILD;
    t.Zoom = DPoint{2, 2};
    t.Angle = 30;
    CRoHatchingProc proc;
    EXPECT_EQ(proc.Resolve(&rec, &t, s.set, s.std), 0);
    EXPECT_EQ(s.set->GetRecordCount(s.std), records) << "nothing is written";
    const _HatchParam& q = CRoHatching(&rec).GetInfo()->Param();
    const double z = flags ? 2 : 1, a = flags ? 30 : 0;
    EXPECT_EQ(V(q.Line.Pitch[0]), 2 * z);
    EXPECT_EQ(V(q.Line.Pitch[1]), 3 * z);
    EXPECT_EQ(V(q.Line.Angle[0]), 0 + a);
    EXPECT_EQ(V(q.Line.Angle[1]), 90 + a);
  }
}

// Copied into another drawing, the hatching's colours and line styles (its
// own and its loops' outlines) follow the destination; pens stay.
TEST(HatchProc, CopyIntoAnotherDrawingMapsColoursAndLineStyles) {
  Sheet src, dst;
  ColorInfo sc{}, dc{};
  src.fig.GetFigInt()->GetSaveColorInfo(&sc);
  dst.fig.GetFigInt()->GetSaveColorInfo(&dc);
  for (int i = 0; i < 256; ++i) sc.palette[i] = dc.palette[i] = RGB(i, 255 - i, (i * 7) & 0xFF);
  sc.palette[19] = RGB(40, 215, 24);  // colour 20 is colour 41 there
  dc.palette[40] = RGB(40, 215, 24);
  ASSERT_TRUE(src.fig.GetFigInt()->SetSaveColorInfo(&sc));
  ASSERT_TRUE(dst.fig.GetFigInt()->SetSaveColorInfo(&dc));
  CRoLineStyle style;
  style.SetName("点線X");
  ASSERT_GE(src.fig.GetLineStyleCtrl()->Add(style, 20), 0);
  CRoLineStyle other;
  other.SetName("other");
  ASSERT_GE(dst.fig.GetLineStyleCtrl()->Add(other, 20), 0);
  _HatchParam p = LineParam(1, 0);
  p.Line.Attr = _HatchAttr{3, 20, 20, {}};
  CRoHatching h;
  h.SetParam(&p);
  const DRect sq{0, 0, 10, 10};
  h.AddLoop(&sq);
  const _HatchAttr outline{4, 20, 20, {}};
  h.SetLoopAttr(-1, &outline, 1);
  CRoDtbRecord rec = src.Rec(h.Build(src.set, src.std, 0, 1));
  CRoFigAttrConv conv(&src.fig, &dst.fig, ATTRCONV_USE_ALL);
  const int line = conv.GetLineStyleDir(20);
  ASSERT_NE(line, 20);
  CRoHatchingProc proc;
  EXPECT_EQ(proc.CopyFigRecord(&rec, &conv), 0);
  _HatchInfo info;
  ASSERT_TRUE(CRoHatching::GetInfo(&rec, 0, &info)) << "the block itself";
  const _HatchAttr a = info.Param().Line.Attr;
  EXPECT_EQ(V(a.Pen), 3);
  EXPECT_EQ(V(a.ColorNo), 41);
  EXPECT_EQ(V(a.LineStyle), line);
  ASSERT_EQ(info.LoopCount(), 1);
  _HatchLoopNum loop;
  std::memcpy(&loop, &info.Loops[0], sizeof loop);
  const _HatchAttr o = loop.Attr;
  EXPECT_EQ(V(o.Pen), 4);
  EXPECT_EQ(V(o.ColorNo), 41);
  EXPECT_EQ(V(o.LineStyle), line);
  CRoDtbRecord plain;
  EXPECT_EQ(proc.CopyFigRecord(&plain, &conv), 0) << "no hatching: 0 as well";
}

// Circle and polygon searches classify the boundary cells against the area.
TEST(HatchProc, CircleAndPolygonSearchesByRelation) {
  Sheet s;
  CRoDtbRecord rec = s.Rec(s.Build(LineParam(1, 0)));
  CRoHatchingProc proc;
  CRoSch sch(&s.fig, s.std);
  const DPoint dist{0.5, 2.0};
  sch.SetDist(&dist);
  struct Case {
    const char* what;
    DtArc circle;
    DWORD mode;
    int flags;
  };
  const Case cases[] = {
      {"around it, inside asked", {{5, 5}, 20, 0, 360, 2}, 0x100000, 0x1000},
      {"around it, nothing asked", {{5, 5}, 20, 0, 360, 2}, 0, 0x100},
      {"across its edge", {{0, 5}, 2, 0, 360, 2}, 0x100000, 0x400},
      {"across its edge, crossing asked", {{0, 5}, 2, 0, 360, 2}, 0x500000, 0x1000},
      {"far away, outside asked", {{50, 50}, 1, 0, 360, 2}, 0x200000, 0x1000},
      {"far away, inside asked", {{50, 50}, 1, 0, 360, 2}, 0x100000, 0x200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sch.SetMode(c.mode);
    double d = 0;
    int hit = -1;
    EXPECT_EQ(proc.DistCheckCir(&c.circle, &rec, nullptr, &sch, &d, &hit), 1);
    EXPECT_EQ(hit, c.flags);
    if (hit == 0x1000) EXPECT_EQ(d, 2.0);
  }
  DPoint around[4] = {{-5, -5}, {15, -5}, {15, 15}, {-5, 15}};
  const DtPolyLine polygon{4, around, DTPOLY_CLOSED};
  sch.SetMode(0x100000);
  double d = 0;
  int hit = -1;
  sch.SetPolygonAreaCheck(0);
  proc.DistCheckPolyLine(&polygon, &rec, nullptr, &sch, &d, &hit);
  EXPECT_EQ(hit, 16) << "without the polygon area flag";
  sch.SetPolygonAreaCheck(1);
  proc.DistCheckPolyLine(&polygon, &rec, nullptr, &sch, &d, &hit);
  EXPECT_EQ(hit, 0x1000);
}

// Rectangle searches by relation: a rectangle wholly inside the area meets no
// boundary and is outside, unless crossing is asked, when its sides lying in
// the area count as crossing it; one inside the hole meets nothing.
TEST(HatchProc, RectangleSearchesByRelation) {
  Sheet s;
  CRoDtbRecord rec = s.Rec(s.Build(LineParam(1, 0)));
  CRoHatchingProc proc;
  CRoSch sch(&s.fig, s.std);
  const DPoint dist{0.5, 2.0};
  sch.SetDist(&dist);
  struct Case {
    const char* what;
    DRect r;
    DWORD mode;
    DWORD cond;
    int flags;
    double dist;
  };
  const Case cases[] = {
      {"around it, inside asked", {-5, -5, 15, 15}, 0x100000, 0, 0, 2.0},
      {"around it, nothing asked", {-5, -5, 15, 15}, 0, 0, 0x100, -1},
      {"across its edge", {-2, 1, 2, 2}, 0, 0, 0x400, -1},
      {"across its edge, crossing asked", {-2, 1, 2, 2}, 0x400000, 0, 0x1000, 3.0},
      {"across its edge, crossing asked, condition bit set", {-2, 1, 2, 2}, 0x400000, 1, 0, 2.0},
      {"in the area, nothing asked", {1, 1, 2, 2}, 0, 0, 0x200, -1},
      {"in the area, outside asked", {1, 1, 2, 2}, 0x200000, 0, 0, 2.0},
      {"in the area, crossing asked", {1, 1, 2, 2}, 0x400000, 0, 0x1000, 3.0},
      {"in the hole, crossing asked", {4, 4, 5, 5}, 0x400000, 0, 0x200, -1},
      {"far away, crossing asked", {40, 40, 50, 50}, 0x400000, 0, 0x200, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sch.SetMode(c.mode);
    sch.SetSchCond(c.cond);
    double d = -1;
    int hit = -1;
    EXPECT_EQ(proc.DistCheckRect(&c.r, &rec, nullptr, &sch, &d, &hit), 1);
    EXPECT_EQ(hit, c.flags);
    if (c.dist >= 0) EXPECT_EQ(d, c.dist);
  }
}

// A curve boundary is searched by its stored points, not by the curve it
// generates: a circle holding the curve but not the stored corners crosses
// the boundary.
TEST(HatchProc, CircleSearchesTakeACurveBoundaryByItsStoredPoints) {
  Sheet s;
  const DPoint stored[5] = {{0, 0}, {10, 0}, {40, 5}, {10, 10}, {0, 10}};
  CRoCurveRec curve;
  ASSERT_GT(curve.SetCurveAttr(5, stored, 1, 0x3, 0.5, nullptr), 0);
  ASSERT_GT(curve.MakePolyline(), 1);
  CDtPolyLine generated;
  ASSERT_TRUE(curve.GetDtPolyLine(&generated));
  // A circle just around the generated curve; the spike's stored point lies beyond it.
  const DtArc circle{{15, 4.65}, 14.5, 0, 360, 2};
  for (int i = 0; i < generated.GetCount(); ++i) {
    DPoint q{};
    generated.GetPoint(i, &q);
    ASSERT_LT(std::hypot(q.x - circle.center.x, q.y - circle.center.y), circle.radius) << "the curve is inside";
  }
  CRoHatching h;
  const _HatchParam param = LineParam(1, 0);
  h.SetParam(&param);
  ASSERT_EQ(h.AddLoopCurve(curve.GetCurveAttr()), 1);
  h.AddLoop(static_cast<const DtElement*>(nullptr), 0);
  CRoDtbRecord rec = s.Rec(h.Build(s.set, s.std, 0, 1));
  CRoHatchingProc proc;
  CRoSch sch(&s.fig, s.std);
  const DPoint dist{0.5, 0.5};
  sch.SetDist(&dist);
  sch.SetMode(0x100000);
  double d = 0;
  int hit = -1;
  EXPECT_EQ(proc.DistCheckCir(&circle, &rec, nullptr, &sch, &d, &hit), 1);
  EXPECT_EQ(hit, 0x400) << "the stored points cross the circle";
}

TEST(HatchProc, PointSearchSnapsToTheNearestBoundaryVertex) {
  Sheet s;
  const int addr = s.Build(LineParam(1, 0));
  CRoDtbRecord rec = s.Rec(addr);
  rec.SetDtbNo(s.set, s.std);
  rec.SetElemNo(static_cast<DWORD>(addr));
  CRoHatchingProc proc;
  CRoSch sch(&s.fig, s.std);
  const DPoint dist{1, 1};
  sch.SetDist(&dist);
  sch.SetMode(128);
  const DPoint near{6.3, 5.8};
  double d = 0;
  int hit = -1;
  proc.DistCheckPoint(&near, &rec, nullptr, &sch, &d, &hit);
  ASSERT_EQ(sch.GetSchPointCount(), 1);
  SchPoint sp{};
  ASSERT_EQ(sch.GetSchPoint(0, &sp), 1);
  EXPECT_EQ(sp.nKind, 128);
  EXPECT_NEAR(sp.pt.x, 6, 1e-9);
  EXPECT_NEAR(sp.pt.y, 6, 1e-9);
  EXPECT_EQ(sp.elem1.dwElemNo, static_cast<DWORD>(addr));
}

TEST(HatchProc, TemplateCheckComparesWithTheLayerRules) {
  Sheet s;
  _HatchParam p = LineParam(1, 0);
  p.Line.Attr = _HatchAttr{2, 7, 3, {}};
  p.LayNo = 5;
  CRoDtbRecord rec = s.Rec(s.Build(p));
  CRoHatchingProc proc;
  unsigned long result = 99;
  EXPECT_EQ(proc.TemplateCheck(&rec, &result, nullptr), 0) << "no layer object";
  EXPECT_EQ(result, 0u);
  CRoLayer ruled;
  ruled.SetName("ruled");
  ruled.SetRuleAttr(LAYER_RULE_PEN | LAYER_RULE_COLOR | LAYER_RULE_LINESTYLE);
  ruled.SetRulePen(2);
  ruled.SetRuleColorNo(8);
  ruled.SetRuleLineStyleNo(3);
  ruled.SetRuleElemType(0x2);
  ASSERT_GE(s.fig.GetLayerCtrl()->Add(ruled, 5), 0);
  ASSERT_EQ(proc.TemplateCheck(&rec, &result, nullptr), 1);
  // Hatchings not allowed; the own colour differs, and the loops' outline
  // attribute (pen 0, colour 0, style 0) differs in all three.
  EXPECT_EQ(result, 1u | 16u | 32u | 64u);
  CRoLayer only;
  only.SetName("colour only");
  only.SetRuleAttr(LAYER_RULE_COLOR);
  only.SetRuleColorNo(7);
  ASSERT_GE(s.fig.GetLayerCtrl()->Add(only, 6), 0);
  ArrangeParam on;
  std::memset(&on, 0, sizeof on);
  on.LayNo = 6;
  ASSERT_EQ(proc.TemplateCheck(&rec, &result, &on), 1);
  EXPECT_EQ(result, 32u) << "the placement's layer; only the outlines' colour 0 differs";
}

TEST(HatchProc, SetUseStyleMarksTheStylesDrawn) {
  struct Case {
    const char* what;
    uint32_t kind;
    uint32_t option;
    bool own;
  };
  const Case cases[] = {
      {"line hatching: its style", 1, 0, true},
      {"pattern without option bit 0: only the outlines", 2, 0, false},
      {"pattern with option bit 0", 2, 1, true},
      {"fill: only the outlines", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sheet s;
    CRoLineStyleCtrl* styles = s.fig.GetLineStyleCtrl();
    ASSERT_NE(styles, nullptr);
    for (int n : {20, 21}) {
      CRoLineStyle st;
      st.SetName(n == 20 ? "own" : "outline");
      ASSERT_GE(styles->Add(st, n), 0);
    }
    _HatchParam p;
    std::memset(&p, 0, sizeof p);
    p.Kind = c.kind;
    const _HatchAttr own{1, 1, 20, {}};
    p.Fill.Attr = own;
    p.Line.Attr = own;
    p.Pattern.Attr = own;
    p.Pattern.Option = c.option;
    p.Pattern.PatternId = 0;
    CRoHatching h;
    h.SetParam(&p);
    const DRect sq{0, 0, 10, 10};
    h.AddLoop(&sq);
    const _HatchAttr outline{1, 1, 21, {}};
    h.SetLoopAttr(-1, &outline, 1);
    std::vector<uint8_t> block = h.CreateInfo();
    CRoDtbRecord rec = hatch_fixture::NodeWith(block);
    rec.SetFig(&s.fig);
    CRoHatchingProc proc;
    ASSERT_EQ(proc.SetUseStyle(&rec, styles), 1);
    EXPECT_EQ(styles->GetStyle(20)->GetUsedCount(), c.own ? 1u : 0u);
    EXPECT_EQ(styles->GetStyle(21)->GetUsedCount(), 1u);
  }
}

}  // namespace hatch_geom_test

namespace hatch_geom_test {

// The extent of the records under a resolved node.
DRect ChildExtent(Sheet& s, DWORD node) {
  DRect box{1e300, 1e300, -1e300, -1e300};
  for (const DtLine& l : s.Children(node))
    for (const DPoint& p : {l.start, l.end}) {
      box.minX = std::min(box.minX, p.x);
      box.minY = std::min(box.minY, p.y);
      box.maxX = std::max(box.maxX, p.x);
      box.maxY = std::max(box.maxY, p.y);
    }
  return box;
}

// A hatching resolved under a placement takes the placement's layer when the
// placement says so, the active layer of the drawing when it has none, and
// with paper sizes is zoomed about the placement's position by the inverse
// of its layer's scale.
TEST(HatchProc, ResolveSettlesTheLayerAndThePaperSize) {
  struct Case {
    const char* what;
    uint32_t layer;
    DWORD cond;
    uint16_t placeLayer;
    int wantLayer;
    DRect want;
  };
  const Case cases[] = {
      {"own layer", 5, 0, 0xFFFF, 5, {10, 10, 20, 20}},
      {"active layer of the placement", 5, SMBCOND_ACTIVELAYER, 3, 3, {10, 10, 20, 20}},
      {"no layer: the drawing's active one", 0xFFFF, 0, 0xFFFF, 2, {10, 10, 20, 20}},
      {"paper size on a layer scaled 2", 5, SMBCOND_PAPERSIZE, 0xFFFF, 5, {10, 10, 15, 15}},
  };
  for (const Case& c : cases) {
    Sheet s;
    CRoLayerCtrl* layers = s.fig.GetLayerCtrl();
    for (const int n : {2, 3, 5}) {
      CRoLayer l;
      l.SetName(n == 2 ? "two" : n == 3 ? "three" : "five");
      if (n == 5) l.SetScale(2, 1, 2, 1);
      ASSERT_GE(layers->Add(l, n), 0);
    }
    ASSERT_EQ(layers->SetActive(2), 1);
    _HatchParam p = LineParam(1, 0, {0, 0.5});
    p.LayNo = c.layer;
    CRoDtbRecord rec = s.Rec(s.Build(p, false));
    const int before = s.set->GetRecordCount(s.std);
    CRoArrangeParam t;
    t.Cond = c.cond;
    t.LayNo = c.placeLayer;
    t.Pos = DPoint{10, 10};
    CRoHatchingProc proc;
    ASSERT_EQ(proc.Resolve(&rec, &t, s.set, s.std), 1) << c.what;
    const DWORD node = static_cast<DWORD>(before + 1);
    ASSERT_STREQ(s.Rec(node).GetDtNode(), "BaseModule::Group::Hatching::Line") << c.what;
    EXPECT_EQ(s.Rec(node).GetLayNo(), c.wantLayer) << c.what;
    const DRect box = ChildExtent(s, node);
    EXPECT_NEAR(box.minX, c.want.minX, 1e-9) << c.what;
    EXPECT_NEAR(box.maxX, c.want.maxX, 1e-9) << c.what;
    EXPECT_NEAR(box.maxY, c.want.maxY, 0.5 + 1e-9) << c.what;
  }
}

// Resolved in place inside a node still being written, the hatching's node
// takes its place and later records still go into that node.
TEST(HatchProc, ResolveInPlaceKeepsTheOpenNodeOpen) {
  Sheet s;
  DWORD group = 0;
  const int depth = s.set->WriteNodeBegin(s.std, 0, "BaseModule::Group::", 0, &group);
  ASSERT_GE(depth, 1);
  const int addr = s.Build(LineParam(1, 0, {0, 0.5}), false);
  ASSERT_GT(addr, 0);
  CRoDtbRecord rec = s.Rec(static_cast<DWORD>(addr));
  ASSERT_EQ(rec.GetLinkFather(), group);
  CRoArrangeParam t;
  CRoHatchingProc proc;
  ASSERT_EQ(proc.Resolve(&rec, &t, s.set, s.std), 1);
  EXPECT_TRUE(s.Rec(static_cast<DWORD>(addr)).IsDelete());
  const DtLine after{{0, 0}, {1, 1}};
  const LinAttr a{};
  const int later = s.set->Write(s.std, 0, &after, &a);
  ASSERT_GT(later, 0);
  s.set->NodeEnd(s.std, depth);
  EXPECT_EQ(s.Rec(static_cast<DWORD>(later)).GetLinkFather(), group);
  // The group's live children: the resolved node, then the later line.
  std::vector<DWORD> children;
  for (DWORD c = s.Rec(group).GetLinkChild(); c != 0; c = s.Rec(c).GetLinkNext())
    if (!s.Rec(c).IsDelete()) children.push_back(c);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_STREQ(s.Rec(children[0]).GetDtNode(), "BaseModule::Group::Hatching::Line");
  EXPECT_EQ(children[1], static_cast<DWORD>(later));
}

}  // namespace hatch_geom_test
