// Tests kernel/geometry/DtArcLineCross.cpp, DtArcLineInside.cpp.
// Crossings of arc-line chains, inside tests and the sense of a chain.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/RoDPointArray.h"
#include "geometry/DtArcLine.h"

namespace arcline_cross_test {

struct V {
  double x, y, h;
};

CDtArcLine Chain(const std::vector<V>& vs, int closed) {
  CDtArcLine c;
  for (const V& v : vs) {
    const DPoint p{v.x, v.y};
    c.AddPoint(&p, v.h);
  }
  if (closed) c.SetClose(1, vs.empty() ? 0.0 : vs[0].h);
  return c;
}

// Exposes the protected searches.
class Probe : public CDtArcLine {
 public:
  explicit Probe(const CDtArcLine& c) : CDtArcLine(c) {}
  using CDtArcLine::FindFirstCrossElem;
  using CDtArcLine::FindLastCrossElem;
  using CDtArcLine::GetNextIndex;
  using CDtArcLine::GetPrevIndex;
  using CDtArcLine::pFindCrossElem;
};

const std::vector<V> kSquare{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};

struct LineCase {
  const char* name;
  std::vector<V> chain;
  int closed;
  DPoint p;
  double angle;
  int expected;
};

class ArcLineCrossLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ArcLineCrossLine, CountsCrossingsOnce) {
  const LineCase& k = GetParam();
  CDPointArray pts;
  EXPECT_EQ(Chain(k.chain, k.closed).GetCrossPoint(&k.p, k.angle, &pts), k.expected);
  EXPECT_EQ(pts.GetSize(), k.expected);
}

const LineCase kLineCases[] = {
    {"SquareThroughCentre", kSquare, 1, {5, 5}, 0, 2},
    {"SquareThroughTwoCorners", kSquare, 1, {0, 0}, 45, 2},
    {"SquareMissed", kSquare, 1, {5, 20}, 0, 0},
    // Spike tip at (5, 5) touches the line y = 5: no point there.
    {"SpikeTipIsTouch", {{0, 0, 0}, {5, 5, 0}, {10, 0, 0}}, 1, {-5, 5}, 0, 0},
    // Zigzag passing up through the line at vertex (5, 5): one point.
    {"PassThroughVertex", {{0, 0, 0}, {5, 5, 0}, {10, 10, 0}, {20, 10, 0}, {20, 0, 0}}, 1, {-5, 5}, 0, 2},
    // Along an edge: the edge's ends decide.
    {"AlongEdge", kSquare, 1, {-5, 0}, 0, 0},
    // Circle of two half circles, line through the centre.
    {"CircleThroughCentre", {{10, 0, -10}, {-10, 0, -10}}, 1, {0, 0}, 3, 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArcLineCrossLine, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& i) { return std::string(i.param.name); });

TEST(ArcLineCrossSearch, TangentLineMeetsArcOnlyAtItsEnd) {
  // Quarter arc from (10, 0) to (0, 10) about the origin, counter-clockwise.
  const Probe arc(Chain({{10, 0, 0}, {0, 10, -10}}, 0));
  DPoint pts[2];
  int n = 0;
  const DPoint atEnd{-5, 10};
  EXPECT_EQ(arc.pFindCrossElem(&atEnd, 0, 0, pts, &n), 0);  // tangent at the end point
  EXPECT_EQ(n, 1);
  const DPoint atStart{10, -5};
  EXPECT_EQ(arc.pFindCrossElem(&atStart, 90, 0, pts, &n), -1);  // tangent at the start point
}

TEST(ArcLineCrossSearch, FirstAndLastWithSkip) {
  const Probe sq(Chain(kSquare, 1));
  const DtLine cut{{5, -1}, {5, 1}};  // crosses element 0 only
  EXPECT_EQ(sq.FindFirstCrossElem(&cut, nullptr, nullptr, -1, -1, -1), 0);
  EXPECT_EQ(sq.FindFirstCrossElem(&cut, nullptr, nullptr, -1, -1, 0), -1);
  const DtLine across{{5, -1}, {5, 11}};  // crosses elements 0 and 2
  DPoint pts[2];
  int n = 0;
  EXPECT_EQ(sq.FindLastCrossElem(&across, pts, &n, -1, -1, -1), 2);
  EXPECT_EQ(n, 1);
  EXPECT_NEAR(pts[0].y, 10, 1e-12);
  EXPECT_EQ(sq.FindLastCrossElem(&across, nullptr, nullptr, 1, -1, -1), 0);
  EXPECT_EQ(sq.GetPrevIndex(0), 3);
  EXPECT_EQ(Probe(Chain(kSquare, 0)).GetPrevIndex(0), -1);
  EXPECT_EQ(sq.GetNextIndex(3), 0);
}

TEST(ArcLineCrossChains, TouchAndCrossAtVertex) {
  const CDtArcLine a = Chain({{0, 0, 0}, {5, 5, 0}, {10, 0, 0}}, 0);
  // b touches a's apex from above (its own apex there).
  const CDtArcLine touch = Chain({{0, 10, 0}, {5, 5, 0}, {10, 10, 0}}, 0);
  CDPointArray pts, pos;
  EXPECT_EQ(a.GetCrossPoint(touch, &pts, &pos), 0);
  // c passes straight down through the apex.
  const CDtArcLine cross = Chain({{5, 10, 0}, {5, 5, 0}, {5, 0, 0}}, 0);
  ASSERT_EQ(a.GetCrossPoint(cross, &pts, &pos), 1);
  EXPECT_NEAR(pts[0].x, 5, 1e-9);
  EXPECT_NEAR(pts[0].y, 5, 1e-9);
  EXPECT_NEAR(pos[0].x, std::sqrt(50.0), 1e-9);
  // Interior crossings in this chain's order, with lengths along it.
  const CDtArcLine flat = Chain({{0, 3, 0}, {10, 3, 0}}, 0);
  ASSERT_EQ(flat.GetCrossPoint(a, &pts, &pos), 2);
  EXPECT_NEAR(pts[0].x, 3, 1e-9);
  EXPECT_NEAR(pts[1].x, 7, 1e-9);
  EXPECT_NEAR(pos[1].x, 7, 1e-9);
  EXPECT_EQ(flat.GetCrossPoint(a, nullptr), 1);
}

// Meetings where one chain runs along the other's tangent: the curves decide
// on which side each branch lies.
TEST(ArcLineCrossChains, TangentMeetingsAreDecidedByTheCurves) {
  // Half circles of radius 5 about (0, 5) and about (0, -5), both touching y = 0 at the origin.
  const std::vector<V> upper{{5, 5, -5}, {-5, 5, -5}}, lower{{5, -5, -5}, {-5, -5, -5}};
  struct Case {
    const char* name;
    std::vector<V> a;
    int aClosed;
    std::vector<V> b;
    int bClosed;
    int crossings;
    int bElem;  // the element of b through the origin
  } const cases[] = {
      {"arc arriving along the line, leaving below it", {{-5, 5, 0}, {0, 0, -5}, {3, -10, 0}}, 0,
       {{-10, 0, 0}, {10, 0, 0}}, 0, 1, 0},
      {"arc arriving along the line, leaving above it", {{-5, 5, 0}, {0, 0, -5}, {3, 10, 0}}, 0,
       {{-10, 0, 0}, {10, 0, 0}}, 0, 0, 0},
      {"line arriving along the circle's tangent, leaving into it", {{-10, 0, 0}, {0, 0, 0}, {1, 3, 0}}, 0, upper, 1,
       1, 1},
      {"line arriving along the circle's tangent, leaving away from it", {{-10, 0, 0}, {0, 0, 0}, {3, -10, 0}}, 0,
       upper, 1, 0, 1},
      {"circles touching from outside", lower, 1, upper, 1, 0, 1},
      {"circles touching from inside", {{3, 3, -3}, {-3, 3, -3}}, 1, upper, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CDtArcLine a = Chain(c.a, c.aClosed), b = Chain(c.b, c.bClosed);
    CDPointArray pts;
    EXPECT_EQ(a.GetCrossPoint(b, &pts), c.crossings);
    EXPECT_EQ(b.GetCrossPoint(a, &pts), c.crossings);
    if (!c.aClosed) EXPECT_EQ(CDtArcLine::CrossCheckEndPoint(a, 0, b, c.bElem), c.crossings);
  }
  // A chain that does the same to itself: the arc comes down onto its own
  // first segment along it and leaves below.
  const CDtArcLine self = Chain({{-10, 0, 0}, {10, 0, 0}, {10, 8, 0}, {-5, 8, 0}, {-5, 5, 0}, {0, 0, -5},
                                 {3, -10, 0}, {-10, -10, 0}},
                                1);
  CDPointArray pts;
  ASSERT_EQ(self.CheckSelfCross(&pts), 1);
  EXPECT_NEAR(pts[0].x, 0, 1e-9);
  EXPECT_NEAR(pts[0].y, 0, 1e-9);
}

TEST(ArcLineCrossSearch, AnArcMeetingAnEllipseFourTimesHandsOnTwoPoints) {
  // The upper half circle of radius 5 and a flat ellipse across it.
  const CDtArcLine arc = Chain({{5, 0, 0}, {-5, 0, -5}}, 0);
  const DtEllipse flat{{0, 3}, 8, 1.5, 0, 0, 360, DTARC_FULL};
  DPoint pts[3];
  const DPoint untouched{1234, 5678};
  pts[2] = untouched;
  int n = -1;
  EXPECT_EQ(arc.FindCrossElem(&flat, 0, pts, &n), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(pts[2].x, untouched.x);
  EXPECT_EQ(pts[2].y, untouched.y);
}

TEST(ArcLineCrossSelf, FigureEightCircleAndVertexCrossing) {
  CDPointArray pts;
  const CDtArcLine eight = Chain({{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}}, 1);
  ASSERT_EQ(eight.CheckSelfCross(&pts), 1);
  EXPECT_NEAR(pts[0].x, 5, 1e-9);
  EXPECT_NEAR(pts[0].y, 5, 1e-9);
  EXPECT_EQ(eight.CheckSelfCross(nullptr), 1);
  EXPECT_EQ(Chain({{10, 0, -10}, {-10, 0, -10}}, 1).CheckSelfCross(&pts), 0);
  EXPECT_EQ(Chain(kSquare, 1).CheckSelfCross(&pts), 0);
  // Two passes through (5, 5) that cross there.
  const CDtArcLine bow = Chain({{0, 0, 0}, {5, 5, 0}, {0, 10, 0}, {-5, 5, 0}, {5, 5, 0}, {10, 0, 0}}, 1);
  EXPECT_EQ(bow.CheckSelfCross(&pts), 1);
  // The same point passed twice but turning back: a touch.
  const CDtArcLine kiss = Chain({{0, 0, 0}, {5, 5, 0}, {10, 0, 0}, {10, 10, 0}, {5, 5, 0}, {0, 10, 0}}, 1);
  EXPECT_EQ(kiss.CheckSelfCross(&pts), 0);
  // Arcs: a half circle crossing a line twice.
  const CDtArcLine arcs = Chain({{-10, 0, 0}, {10, 0, 10}, {10, 5, 0}, {-10, 5, 0}, {-10, -5, 0}}, 0);
  EXPECT_EQ(arcs.CheckSelfCross(&pts), 2);
  // The crossings of one element come in order along it, whatever elements
  // make them: the first segment is crossed at x = 7 and then, later along
  // the chain, at x = 3.
  const CDtArcLine comb = Chain({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {7, 5, 0}, {7, -5, 0}, {3, -5, 0}, {3, 5, 0}}, 0);
  ASSERT_EQ(comb.CheckSelfCross(&pts), 2);
  EXPECT_NEAR(pts[0].x, 3, 1e-9);
  EXPECT_NEAR(pts[1].x, 7, 1e-9);
}

TEST(ArcLineInside, PointsAndSense) {
  const CDtArcLine sq = Chain(kSquare, 1);
  const DPoint in{5, 5}, out{15, 5};
  EXPECT_EQ(sq.IsInSide(&in), 1);
  EXPECT_EQ(sq.IsInSide(&out), 0);
  EXPECT_EQ(CDtArcLine().IsInSide(&in), 0);
  // Slot with round ends: inside near an end, outside beyond the arc.
  const CDtArcLine slot = Chain({{0, 0, -10}, {50, 0, 0}, {50, 20, -10}, {0, 20, 0}}, 1);
  const DPoint nearEnd{57, 10}, beyond{61, 10}, corner{-8, 1};
  EXPECT_EQ(slot.IsInSide(&nearEnd), 1);
  EXPECT_EQ(slot.IsInSide(&beyond), 0);
  EXPECT_EQ(slot.IsInSide(&corner), 0);

  EXPECT_EQ(sq.CheckDir(), -1);
  EXPECT_EQ(Chain({{0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}}, 1).CheckDir(), 1);
  EXPECT_EQ(Chain({{10, 0, -10}, {-10, 0, -10}}, 1).CheckDir(), -1);
  EXPECT_EQ(Chain({{10, 0, 10}, {-10, 0, 10}}, 1).CheckDir(), 1);
  EXPECT_EQ(slot.CheckDir(), -1);
  const CDtArcLine open = Chain(kSquare, 0);
  EXPECT_EQ(open.CheckDir(), -1);
  EXPECT_EQ(open.IsClose(), 0);
  const CDtArcLine outBack = Chain({{0, 0, 0}, {10, 0, 0}}, 0);
  EXPECT_EQ(outBack.CheckDir(), 0);
  EXPECT_EQ(outBack.CheckDir2(), 0);
  EXPECT_EQ(CDtArcLine().CheckDir(), 0);
}

TEST(ArcLineInside, Elements) {
  const CDtArcLine sq = Chain(kSquare, 1);
  const DtLine inside{{2, 2}, {8, 8}}, crossing{{5, 5}, {15, 5}}, outside{{12, 0}, {12, 10}}, toEdge{{5, 5}, {10, 5}};
  EXPECT_EQ(sq.CheckInseideArea(&inside), 1);
  EXPECT_EQ(sq.CheckInseideArea(&crossing), 0);
  EXPECT_EQ(sq.CheckInseideArea(&outside), -1);
  EXPECT_EQ(sq.CheckInseideArea(&toEdge), 1);
  DtArc small{{5, 5}, 2, 0, 180, 0};
  DtArc big{{5, 5}, 6, 0, 90, 0};
  DtArc away{{30, 30}, 2, 0, 90, 0};
  EXPECT_EQ(sq.CheckInseideArea(&small), 1);
  EXPECT_EQ(sq.CheckInseideArea(&big), 0);
  EXPECT_EQ(sq.CheckInseideArea(&away), -1);
}

TEST(ArcLineInside, OffsetAngleInc) {
  CDtArcLine::_OffsetAngleInc st{0, 0};
  const StLine back{{0, 0}, 180}, up{{0, 0}, 90};
  CDtArcLine::OffsetAngleInc(&st, &back);
  EXPECT_EQ(st.total, 0);
  EXPECT_EQ(st.angle, 180);
  st = {0, 0};
  CDtArcLine::OffsetAngleInc(&st, &up);
  EXPECT_NEAR(st.total, 90, 1e-12);
}

TEST(ArcLineCrossSearch, DegenerateChainsNeverHang) {
  CDPointArray pts;
  const DPoint p{0, 0};
  const double nan = std::nan("");
  const std::vector<CDtArcLine> chains{CDtArcLine(), Chain({{1, 1, 0}}, 0), Chain({{1, 1, 0}}, 1),
                                       Chain({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, 1),
                                       Chain({{0, 0, 0}, {nan, 1, 0}, {2, 2, 1e300}}, 1)};
  for (const CDtArcLine& c : chains) {
    c.GetCrossPoint(&p, 3, &pts);
    c.CheckSelfCross(&pts);
    c.IsInSide(&p);
    c.CheckDir();
    c.GetCrossPoint(Chain(kSquare, 1), &pts);
    Chain(kSquare, 1).GetCrossPoint(c, &pts);
    // A slanting element against a chain of zero size: the grid over the
    // zero-size boxes has tiny cells, and its query spans billions each way.
    Chain({{0, 0, 0}, {5, 3, 0}}, 0).GetCrossPoint(c, &pts);
  }
  SUCCEED();
}

}  // namespace arcline_cross_test
