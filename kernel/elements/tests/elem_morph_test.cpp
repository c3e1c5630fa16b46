// Tests kernel/elements/RoElemLoopArrayMorph.cpp.
// Relations between chains and morphing of one contour into another.
#include <gtest/gtest.h>

#include <cmath>

#include "base/roCalBase.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "elements/RoElemLoopArray.h"
#include "elem_test_chains.h"
#include "geometry/DtArc.h"

namespace {

using elem_test_chains::Lines;

CRoElemArray MorphSquare(double x0, double y0, double side) {
  return Lines({{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}});
}

const DPoint kOrigin{0, 0};

CRoElemArray MorphCircle(DPoint c, double r) {
  CRoElemArray a;
  const CDtArc arc(&c, r, 0, 360, 1, 0);
  a.AddDt(static_cast<const DtArc*>(&arc));
  a.SetClose(1);
  return a;
}

// Every element's tips as one list, start of each element then its end.
std::vector<DPoint> MorphTips(const CRoElemArray& a) {
  std::vector<DPoint> v;
  for (int i = 0; i < a.GetCount(); i++) {
    CRoElem e;
    if (!a.GetElem(i, &e)) continue;
    DPoint s{0, 0}, t{0, 0};
    if (e.IsPoint()) {
      s = t = e.m_Point;
    } else {
      e.GetTipPoint(&s, &t);
    }
    v.push_back(s);
    v.push_back(t);
  }
  return v;
}

void ExpectSameTips(const CRoElemArray& a, const CRoElemArray& b) {
  const auto ta = MorphTips(a), tb = MorphTips(b);
  ASSERT_EQ(ta.size(), tb.size());
  for (size_t i = 0; i < ta.size(); i++) {
    EXPECT_NEAR(ta[i].x, tb[i].x, 1e-6) << i;
    EXPECT_NEAR(ta[i].y, tb[i].y, 1e-6) << i;
  }
}

}  // namespace

TEST(ElemMorph, SquaresBlendAtTheEndsAndHalfway) {
  const CRoElemArray a = MorphSquare(0, 0, 2), b = MorphSquare(-1, -1, 4);
  CRoElemArray out;
  double big = 0, small = 0;
  ASSERT_EQ(CRoElemArray::Morphing(a, b, 0, &out, &big, &small), 1);
  ExpectSameTips(out, a);
  EXPECT_NEAR(big, std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(small, std::sqrt(2.0), 1e-9);
  ASSERT_EQ(CRoElemArray::Morphing(a, b, 1, &out), 1);
  ExpectSameTips(out, b);
  ASSERT_EQ(CRoElemArray::Morphing(a, b, 0.5, &out), 1);
  ExpectSameTips(out, MorphSquare(-0.5, -0.5, 3));
  EXPECT_EQ(out.GetParam(2), 3);  // parameters come from the first chain
  EXPECT_EQ(CRoElemArray::Morphing(a, b, 0.5, nullptr), 0);
}

TEST(ElemMorph, LoopSetGetsTheStepsBetween) {
  const CRoElemArray a = MorphSquare(0, 0, 2), b = MorphSquare(-2, -2, 6);
  CRoElemLoopArray set;
  ASSERT_EQ(set.Morphing(a, b, 0, 4), 1);
  ASSERT_EQ(set.GetCount(), 3);
  for (int k = 1; k <= 3; k++) {
    const double t = k / 4.0;
    ExpectSameTips(*set.GetDt(k - 1), MorphSquare(-2 * t, -2 * t, 2 + 4 * t));
  }
  // Appended, not replaced.
  ASSERT_EQ(set.Morphing(a, b, 0, 2), 1);
  EXPECT_EQ(set.GetCount(), 4);
}

TEST(ElemMorph, PitchGivesTheStepCount) {
  // Corner displacement 2.5 at pitch 1: two whole steps and one for the rest.
  const double d = 2.5 / std::sqrt(2.0);
  const CRoElemArray a = MorphSquare(0, 0, 2), b = MorphSquare(-d, -d, 2 + 2 * d);
  CRoElemLoopArray set;
  ASSERT_EQ(set.Morphing(a, b, 0, 1.0), 1);
  EXPECT_EQ(set.GetCount(), 2);
  // A pitch at the tolerance or far below the displacement is refused.
  CRoElemLoopArray none;
  EXPECT_EQ(none.Morphing(a, b, 0, 0.0), 0);
  EXPECT_EQ(none.Morphing(a, b, 0, std::nan("")), 0);
  EXPECT_EQ(none.Morphing(a, b, 0, 1e-5), 0);
  EXPECT_EQ(none.GetCount(), 0);
}

TEST(ElemMorph, RelationLengthCutsProportionally) {
  CRoElemArray a = Lines({{0, 0}, {3, 0}}, 0);
  CRoElemArray b = Lines({{0, 1}, {1, 1}, {3, 1}}, 0);
  ASSERT_EQ(CRoElemArray::RelationLength(a, b), 1);
  ASSERT_EQ(a.GetCount(), 2);
  ASSERT_EQ(b.GetCount(), 2);
  CRoElem e;
  a.GetElem(0, &e);
  EXPECT_NEAR(e.GetLength(), 1.0, 1e-9);
  a.GetElem(1, &e);
  EXPECT_NEAR(e.GetLength(), 2.0, 1e-9);
}

TEST(ElemMorph, RelationTurnsAChainOfOppositeDirection) {
  CRoElemArray a = MorphSquare(0, 0, 2);
  const CRoElemArray ccw = MorphSquare(0, 0, 4);
  CRoElemArray b;
  CRoElemArray::Turn(ccw, &b);
  b.SetClose(1);
  ASSERT_NE(a.CheckDir(0), b.CheckDir(0));
  ASSERT_EQ(CRoElemArray::RelationLength(a, b), 1);
  EXPECT_EQ(b.CheckDir(0), a.CheckDir(0));
}

TEST(ElemMorph, PointChainIntoTriangle) {
  CRoElemArray a;
  const DPoint p{1, 1};
  a.AddDt(&p, 7);
  CRoElemArray b = Lines({{0, 0}, {4, 0}, {0, 3}});
  ASSERT_EQ(CRoElemArray::RelationLength(a, b), 1);
  ASSERT_EQ(a.GetCount(), 3);
  EXPECT_EQ(a.GetParam(2), 7);
  CRoElemArray out;
  ASSERT_EQ(CRoElemArray::Morphing(a, b, 1, &out), 1);
  ExpectSameTips(out, b);
  ASSERT_EQ(CRoElemArray::Morphing(a, b, 0.5, &out), 1);
  CRoElem e;
  out.GetElem(0, &e);
  ASSERT_TRUE(e.IsLine());
  const DtLine l = e.m_Line;
  EXPECT_NEAR(l.start.x, 0.5, 1e-9);
  EXPECT_NEAR(l.end.x, 2.5, 1e-9);
}

TEST(ElemMorph, RelationPointRefusesLongElementsAndEmptyChains) {
  CRoElemArray a = Lines({{0, 0}, {3, 0}}, 0), b = MorphSquare(0, 0, 1);
  EXPECT_EQ(CRoElemArray::RelationPoint(a, b), 0);
  CRoElemArray empty;
  EXPECT_EQ(CRoElemArray::RelationPoint(empty, b), 0);
  EXPECT_EQ(empty.GetCount(), 0);
}

TEST(ElemMorph, CircleIntoSquareOpensAtTheSquaresStart) {
  CRoElemArray circle = MorphCircle({0, 0}, 1);
  CRoElemArray square = Lines({{2, 0}, {0, 2}, {-2, 0}, {0, -2}});
  ASSERT_EQ(CRoElemArray::RelationLength(circle, square), 1);
  ASSERT_EQ(circle.GetCount(), square.GetCount());
  const auto tips = MorphTips(circle);
  const DPoint want[] = {{1, 0}, {0, 1}, {0, 1}, {-1, 0}, {-1, 0}, {0, -1}, {0, -1}, {1, 0}};
  ASSERT_EQ(tips.size(), 8u);
  for (int i = 0; i < 8; i++) {
    EXPECT_NEAR(tips[i].x, want[i].x, 1e-9) << i;
    EXPECT_NEAR(tips[i].y, want[i].y, 1e-9) << i;
  }
  // Halfway, every corner of the blend lies between circle and square.
  CRoElemArray out;
  ASSERT_EQ(CRoElemArray::Morphing(circle, square, 0.5, &out), 1);
  for (const DPoint& q : MorphTips(out)) EXPECT_NEAR(std::hypot(q.x, q.y), 1.5, 1e-9);
  CRoElemArray at0;
  CRoElemArray::Morphing(circle, square, 0, &at0);
  ExpectSameTips(at0, circle);
}

TEST(ElemMorph, LoopSetMorphsACircleIntoASquare) {
  const CRoElemArray circle = MorphCircle({0, 0}, 1);
  const CRoElemArray square = Lines({{2, 0}, {0, 2}, {-2, 0}, {0, -2}});
  CRoElemLoopArray set;
  ASSERT_EQ(set.Morphing(circle, square, 0, 2), 1);
  ASSERT_EQ(set.GetCount(), 1);
  const CRoElemArray& half = *set.GetDt(0);
  ASSERT_EQ(half.GetCount(), 4);
  // The blend lies between the two: its length between theirs.
  EXPECT_GT(half.GetLength(), 2 * M_PI);
  EXPECT_LT(half.GetLength(), 4 * 2 * std::sqrt(8.0));
}

TEST(ElemMorph, TwoCirclesBlendIntoACircle) {
  const CRoElemArray a = MorphCircle({0, 0}, 1), b = MorphCircle({0.5, 0}, 3);
  CRoElemArray out;
  ASSERT_EQ(CRoElemArray::Morphing(a, b, 0.5, &out), 1);
  ASSERT_EQ(out.GetCount(), 1);
  CRoElem e;
  out.GetElem(0, &e);
  ASSERT_TRUE(e.IsArc());
  const CDtArc arc = e.m_Arc;
  EXPECT_NEAR(arc.radius, 2.0, 1e-6);
  // Apart: one circle with the blended centre and radius.
  const CRoElemArray far = MorphCircle({10, 0}, 3);
  ASSERT_EQ(CRoElemArray::Morphing(a, far, 0.5, &out), 1);
  out.GetElem(0, &e);
  const CDtArc mid = e.m_Arc;
  EXPECT_NEAR(mid.center.x, 5.0, 1e-9);
  EXPECT_NEAR(mid.radius, 2.0, 1e-9);
}

TEST(ElemMorph, RelationPerlnCutsAtTheFeet) {
  CRoElemArray a = Lines({{0, 0}, {3, 0}}, 0);
  CRoElemArray b = Lines({{0, 1}, {1, 2}, {2, 2}, {3, 1}}, 0);
  ASSERT_EQ(CRoElemArray::RelationPerln(a, b), 1);
  ASSERT_EQ(a.GetCount(), 3);
  const auto t = MorphTips(a);
  EXPECT_NEAR(t[1].x, 1, 1e-9);
  EXPECT_NEAR(t[3].x, 2, 1e-9);
  EXPECT_NEAR(t[5].x, 3, 1e-9);
  CRoElemArray two = Lines({{0, 0}, {1, 0}, {2, 0}}, 0);
  EXPECT_EQ(CRoElemArray::RelationPerln(two, b), 0);
}

// Pairs of full circles: nested and crossing pairs open at matching points
// and blend as arcs (one turn); disjoint ones blend centre and radius.
TEST(ElemMorph, CirclePairsNestedCrossingAndDisjoint) {
  struct Case {
    const char* name;
    DPoint ca;
    double ra;
    DPoint cb;
    double rb;
    DPoint centre;  // of the blend at t = 0.5
    double radius;
  };
  const Case cases[] = {
      {"concentric", {0, 0}, 1, {0, 0}, 3, {0, 0}, 2},
      {"nested", {0, 0}, 4, {1, 0}, 2, {0.5, 0}, 3},
      {"crossing", {0, 0}, 2, {1.5, 0}, 1, {0.75, 0}, 1.5},
      {"crossing, centres outside", {0, 0}, 1, {1.5, 0}, 1, {0.75, 0}, 1},
      {"disjoint", {0, 0}, 1, {10, 0}, 3, {5, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CRoElemArray a = MorphCircle(c.ca, c.ra), b = MorphCircle(c.cb, c.rb);
    CRoElemArray out;
    ASSERT_EQ(CRoElemArray::Morphing(a, b, 0.5, &out), 1);
    ASSERT_EQ(out.GetCount(), 1);
    CRoElem e;
    out.GetElem(0, &e);
    ASSERT_TRUE(e.IsArc());
    const CDtArc arc = e.m_Arc;
    EXPECT_NEAR(arc.center.x, c.centre.x, 1e-6);
    EXPECT_NEAR(arc.center.y, c.centre.y, 1e-6);
    EXPECT_NEAR(arc.radius, c.radius, 1e-6);
    EXPECT_NEAR(arc.GetLength(), 2 * M_PI * c.radius, 1e-6);
    // The ends give the sources back.
    ASSERT_EQ(CRoElemArray::Morphing(a, b, 0, &out), 1);
    out.GetElem(0, &e);
    const CDtArc first = e.m_Arc;
    EXPECT_NEAR(first.radius, c.ra, 1e-6);
    EXPECT_NEAR(first.center.x, c.ca.x, 1e-6);
  }
}

TEST(ElemMorph, RelationPerlnRepeatedFootGivesAZeroPiece) {
  CRoElemArray a = Lines({{0, 0}, {3, 0}}, 0);
  CRoElemArray b = Lines({{0, 1}, {1, 2}, {1, 3}, {3, 1}}, 0);
  ASSERT_EQ(CRoElemArray::RelationPerln(a, b), 1);
  ASSERT_EQ(a.GetCount(), 3);
  CRoElem e;
  a.GetElem(1, &e);
  EXPECT_NEAR(e.GetLength(), 0, 1e-12);
  EXPECT_NEAR(a.GetLength(), 3, 1e-9);
}

TEST(ElemMorph, ArcOfAWholeTurnOpensAtTheOtherChainsStart) {
  // One turn of arc without the full-circle flag is a circle too: it is
  // opened where the square starts and cut at the square's corners.
  CRoElemArray circle;
  const CDtArc turn(&kOrigin, 1, 0, 360, 0, 0);
  circle.AddDt(static_cast<const DtArc*>(&turn));
  circle.SetClose(1);
  ASSERT_EQ(circle.IsCircle(), 1);
  CRoElemArray square = Lines({{0, 2}, {-2, 0}, {0, -2}, {2, 0}});
  ASSERT_EQ(CRoElemArray::RelationCircle(circle, square), 1);
  const DPoint want[] = {{0, 1}, {-1, 0}, {-1, 0}, {0, -1}, {0, -1}, {1, 0}, {1, 0}, {0, 1}};
  const auto tips = MorphTips(circle);
  ASSERT_EQ(tips.size(), 8u);
  for (int i = 0; i < 8; i++) {
    EXPECT_NEAR(tips[i].x, want[i].x, 1e-9) << i;
    EXPECT_NEAR(tips[i].y, want[i].y, 1e-9) << i;
  }
  EXPECT_NEAR(circle.GetLength(), 2 * M_PI, 1e-9);
}

TEST(ElemMorph, NestedTurnsOfArcAreBroughtToOneStart) {
  // Two whole turns of arc round one centre, starting a quarter turn apart:
  // related, the outer one starts in the direction of the inner one's start
  // (and the other way round), so halfway lies the circle between them.
  for (const bool innerFirst : {false, true}) {
    SCOPED_TRACE(innerFirst);
    const CDtArc outer(&kOrigin, 2, 0, 360, 0, 0), inner(&kOrigin, 1, 90, 450, 0, 0);
    CRoElemArray a, b;
    a.AddDt(static_cast<const DtArc*>(innerFirst ? &inner : &outer));
    b.AddDt(static_cast<const DtArc*>(innerFirst ? &outer : &inner));
    a.SetClose(1);
    b.SetClose(1);
    ASSERT_EQ(CRoElemArray::RelationLength(a, b), 1);
    DPoint as{0, 0}, bs{0, 0};
    ASSERT_TRUE(a.GetTipPoint(&as, nullptr) && b.GetTipPoint(&bs, nullptr));
    EXPECT_NEAR(std::atan2(as.y, as.x), std::atan2(bs.y, bs.x), 1e-9);
    CRoElemArray out;
    ASSERT_EQ(CRoElemArray::Morphing(a, b, 0.5, &out), 1);
    ASSERT_EQ(out.GetCount(), 1);
    CRoElem e;
    out.GetElem(0, &e);
    ASSERT_TRUE(e.IsArc());
    EXPECT_NEAR(DtArc(e.m_Arc).radius, 1.5, 1e-9);
    EXPECT_NEAR(DtArc(e.m_Arc).center.x, 0, 1e-9);
    EXPECT_NEAR(DtArc(e.m_Arc).center.y, 0, 1e-9);
  }
}

TEST(ElemMorph, CircleCutsMustFollowTheArcsDirection) {
  // A clockwise square: its corners run against the counter-clockwise circle.
  CRoElemArray circle = MorphCircle({0, 0}, 1);
  CRoElemArray square = Lines({{2, 0}, {0, -2}, {-2, 0}, {0, 2}});
  CRoElemArray copy(circle);
  EXPECT_EQ(CRoElemArray::RelationCircle(copy, square), 0);
  // The general relation turns the square first.
  ASSERT_EQ(CRoElemArray::RelationLength(circle, square), 1);
  EXPECT_EQ(circle.GetCount(), 4);
  EXPECT_NEAR(circle.GetLength(), 2 * M_PI, 1e-9);
  CRoElemArray centre = MorphCircle({0, 0}, 1);
  CRoElemArray through = Lines({{1, 0}, {0, 0}, {0, 1}});
  EXPECT_EQ(CRoElemArray::RelationCircle(centre, through), 0);
  CRoElemArray open = Lines({{0, 0}, {1, 0}}, 0);
  EXPECT_EQ(CRoElemArray::RelationCircle(open, through), 0);
}

TEST(ElemMorph, RelationPerlnCutsAnArc) {
  CRoElemArray a;
  const DPoint c{0, 0};
  const CDtArc half(&c, 1, 0, 180, 0, 0);
  a.AddDt(static_cast<const DtArc*>(&half), 4);
  CRoElemArray b = Lines({{2, 0}, {0, 2}, {0, 3}, {-2, 0}}, 0);
  ASSERT_EQ(CRoElemArray::RelationPerln(a, b), 1);
  ASSERT_EQ(a.GetCount(), 3);
  EXPECT_EQ(a.GetParam(2), 4);
  CRoElem e;
  a.GetElem(1, &e);
  EXPECT_NEAR(e.GetLength(), 0, 1e-9);
  EXPECT_NEAR(a.GetLength(), M_PI, 1e-9);
}

// A point element of the other chain has no end point to cut at: the cut by
// feet and the cut of a circle refuse it, and the general relation goes on to
// the proportional cutting.
TEST(ElemMorph, APointElementGivesNoJoint) {
  const auto withPoint = [] {
    CRoElemArray b = Lines({{2, 0}, {0, 2}}, 0);
    const DPoint p{0, 2};
    b.AddDt(&p);
    CRoElemArray rest = Lines({{0, 2}, {-2, 0}}, 0);
    for (int i = 0; i < rest.GetCount(); i++) {
      CRoElem e;
      rest.GetElem(i, &e);
      b.AddElem(e, 0);
    }
    return b;
  };
  CRoElemArray line = Lines({{2, 0}, {-2, 0}}, 0);
  CRoElemArray b = withPoint();
  EXPECT_EQ(CRoElemArray::RelationPerln(line, b), 0);
  CRoElemArray circle = MorphCircle({0, 0}, 2);
  EXPECT_EQ(CRoElemArray::RelationCircle(circle, b), 0);
  circle = MorphCircle({0, 0}, 2);
  b = withPoint();
  ASSERT_EQ(CRoElemArray::RelationLength(circle, b), 1);
  EXPECT_EQ(circle.GetCount(), b.GetCount());
}
