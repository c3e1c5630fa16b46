// Tests kernel/elements/RoElemArrayArcBind.cpp.
// Element chain: binding runs into arcs, resolving polylines and finding
// where a chain crosses itself.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "elem_test_chains.h"

namespace elem_arcbind_test {

using elem_test_chains::Closed;
using elem_test_chains::Lines;

constexpr double kPi = 3.14159265358979323846;

DPoint On(const DPoint& c, double r, double deg) {
  return DPoint{c.x + r * std::cos(deg * kPi / 180), c.y + r * std::sin(deg * kPi / 180)};
}

CRoElem At(const CRoElemArray& a, int i) {
  CRoElem e;
  a.GetElem(i, &e);
  return e;
}

// The number of elements (not slots).
int Elements(const CRoElemArray& a) {
  int n = 0;
  for (int i = 0; i < a.GetCount(); ++i) n += At(a, i).IsEmpty() ? 0 : 1;
  return n;
}

// n points, each at p.
void ExpectAllAt(const CDPointArray& pts, int n, DPoint p) {
  ASSERT_EQ(pts.GetSize(), n);
  for (int k = 0; k < n; ++k) {
    EXPECT_NEAR(pts[k].x, p.x, 1e-9);
    EXPECT_NEAR(pts[k].y, p.y, 1e-9);
  }
}

void ExpectArc(const CRoElem& e, DPoint c, double r, DPoint s, DPoint t) {
  ASSERT_TRUE(e.IsArc());
  EXPECT_NEAR(e.m_Arc.center.x, c.x, 1e-6);
  EXPECT_NEAR(e.m_Arc.center.y, c.y, 1e-6);
  EXPECT_NEAR(e.m_Arc.radius, r, 1e-6);
  DPoint ps{0, 0}, pe{0, 0};
  ASSERT_TRUE(e.m_Arc.GetTipPoint(&ps, &pe));
  EXPECT_NEAR(ps.x, s.x, 1e-6);
  EXPECT_NEAR(ps.y, s.y, 1e-6);
  EXPECT_NEAR(pe.x, t.x, 1e-6);
  EXPECT_NEAR(pe.y, t.y, 1e-6);
}

TEST(ElemArcBind, RunsOfArcsBecomeOneArc) {
  const DPoint c{3, 4};
  for (double tol : {0.01, 0.0}) {
    SCOPED_TRACE(tol);
    CRoElemArray a;
    for (int k = 0; k < 3; ++k) {
      const DtArc arc{c, 5, 30.0 * k, 30.0 * (k + 1), 0};
      a.AddDt(&arc, 10 + k);
    }
    EXPECT_EQ(a.BindArc(tol), tol > 0 ? 1 : 0);
    ASSERT_EQ(a.GetCount(), 1);
    ExpectArc(At(a, 0), c, 5, On(c, 5, 0), On(c, 5, 90));
    EXPECT_EQ(a.GetParam(0), 10);
  }
  // Opposite directions never join.
  CRoElemArray a;
  const DtArc ccw{c, 5, 0, 30, 0}, cw{c, 5, 60, 30, DTARC_CW};
  a.AddDt(&ccw);
  a.AddDt(&cw);
  EXPECT_EQ(a.BindArc(0.01), 0);
  EXPECT_EQ(a.BindArc(0), 0);
  EXPECT_EQ(a.GetCount(), 2);
}

TEST(ElemArcBind, ClosedHalfCirclesBecomeACircle) {
  const DtArc h1{{0, 0}, 2, 0, 180, 0}, h2{{0, 0}, 2, 180, 360, 0};
  CRoElemArray a = Closed({CRoElem(&h1), CRoElem(&h2)});
  EXPECT_EQ(a.BindArc(0), 0);
  ASSERT_EQ(a.GetCount(), 1);
  EXPECT_EQ(a.IsClose(), 1);
  EXPECT_NEAR(At(a, 0).m_Arc.GetOpenAngle(), 360, 1e-9);
  // Twelve arcs of a circle: the tolerance binds all but the closing one,
  // the zero tolerance joins the two into the circle.
  CRoElemArray twelve;
  for (int k = 0; k < 12; ++k) {
    const DtArc arc{{1, 1}, 3, 30.0 * k, 30.0 * (k + 1), 0};
    twelve.AddDt(&arc);
  }
  twelve.SetClose(1);
  EXPECT_EQ(twelve.BindArc(0.001), 1);
  EXPECT_EQ(twelve.GetCount(), 2);
  EXPECT_EQ(twelve.IsClose(), 1);
  twelve.BindArc(0);
  ASSERT_EQ(twelve.GetCount(), 1);
  EXPECT_NEAR(At(twelve, 0).m_Arc.GetOpenAngle(), 360, 1e-9);
}

TEST(ElemArcBind, FlattenedArcIsBoundBackToTheArc) {
  // An arc of 30 degrees followed by 48 chords of 5 degrees on its circle,
  // then a line away from it.
  const DPoint c{10, -5};
  const double r = 10;
  CRoElemArray a;
  const DtArc first{c, r, 0, 30, 0};
  a.AddDt(&first, 1);
  for (int k = 0; k < 48; ++k) {
    const DtLine chord{On(c, r, 30 + 5.0 * k), On(c, r, 35 + 5.0 * k)};
    a.AddDt(&chord, 2);
  }
  const DtLine away{On(c, r, 270), {30, -30}};
  a.AddDt(&away, 3);
  // The chords' middles lie 0.0095 inside the circle.
  CRoElemArray loose(a);
  EXPECT_EQ(loose.BindArc(0.005), 0);
  EXPECT_EQ(loose.GetCount(), 50);
  EXPECT_EQ(a.BindArc(0.01), 1);
  ASSERT_EQ(a.GetCount(), 2);
  ExpectArc(At(a, 0), c, r, On(c, r, 0), On(c, r, 270));
  EXPECT_EQ(a.GetParam(0), 1);
  EXPECT_TRUE(At(a, 1).IsLine());
  EXPECT_EQ(a.GetParam(1), 3);
}

TEST(ElemArcBind, ElementsOfOtherKindsEndARunAndStay) {
  const DPoint c{0, 0};
  CRoElemArray a;
  const DtArc a1{c, 4, 0, 30, 0}, a2{c, 4, 30, 60, 0}, a3{c, 4, 60, 90, 0}, a4{c, 4, 90, 120, 0};
  const DPoint mark = On(c, 4, 60);
  const DtEllipse ell{c, 4, 4, 0, 60, 60, 0};
  a.AddDt(&a1);
  a.AddDt(&a2);
  a.AddDt(&mark);
  a.AddDt(&a3);
  a.AddDt(&ell);
  a.AddDt(&a4);
  EXPECT_EQ(a.BindArc(0.01), 1);
  ASSERT_EQ(Elements(a), 5);
  ExpectArc(At(a, 0), c, 4, On(c, 4, 0), On(c, 4, 60));
  EXPECT_TRUE(At(a, 1).IsPoint());
  EXPECT_TRUE(At(a, 2).IsArc());
  EXPECT_TRUE(At(a, 3).IsEllipse());
  EXPECT_TRUE(At(a, 4).IsArc());
  // A polyline between arcs is kept whole.
  CRoElemArray p;
  const DPoint pts[5] = {On(c, 4, 60), On(c, 4, 65), On(c, 4, 70), On(c, 4, 75), On(c, 4, 80)};
  p.AddDt(&a1);
  p.AddDt(&a2);
  p.AddDt(pts, 5, 0, 0.0f);
  p.AddDt(&a3);
  EXPECT_EQ(p.BindArc(0.01), 1);
  EXPECT_EQ(Elements(p), 3);
  EXPECT_TRUE(At(p, 1).IsPolyLine());
  EXPECT_EQ(At(p, 1).m_PolyLine.GetCount(), 5);
}

TEST(ElemArcBind, ResolveTurnsPolylinesIntoSegments) {
  const DPoint pts[4] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
  CRoElemArray a;
  a.AddDt(pts, 4, DTPOLY_CLOSED, 0.0f, 9);
  a.SetClose(1);
  EXPECT_EQ(a.Resolve(), 1);
  EXPECT_EQ(a.IsClose(), 1);
  ASSERT_EQ(a.GetCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const CRoElem e = At(a, i);
    ASSERT_TRUE(e.IsLine());
    EXPECT_EQ(e.m_Line.start.x, pts[i].x);
    EXPECT_EQ(e.m_Line.end.y, pts[(i + 1) % 4].y);
    EXPECT_EQ(a.GetParam(i), 9);
  }
  CRoElemArray plain = Lines({{0, 0}, {1, 0}, {1, 1}});
  EXPECT_EQ(plain.Resolve(), 0);
  EXPECT_EQ(plain.GetCount(), 3);
}

TEST(ElemArcBind, SelfCrossingsAreFoundOnceFromEachElement) {
  // A figure eight of four lines: the first and third cross at (1, 1).
  const CRoElemArray eight = Lines({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
  CDPointArray pts;
  EXPECT_EQ(eight.CheckSelfCross(&pts), 1);
  ExpectAllAt(pts, 2, DPoint{1, 1});
  EXPECT_EQ(eight.CheckSelfCross(nullptr), 1);
  // Joints are no crossings.
  const CRoElemArray square = Lines({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  EXPECT_EQ(square.CheckSelfCross(&pts), 0);
  EXPECT_EQ(pts.GetSize(), 0);
  EXPECT_EQ(CRoElemArray().CheckSelfCross(&pts), 0);
  // The line leaving the half circle's end crosses the half circle again:
  // the joint does not count, the second meeting does, from both elements.
  const DtArc half{{0, 0}, 2, 0, 180, 0};
  const DtLine back{{-2, 0}, {3, 1}}, home{{3, 1}, {2, 0}};
  const CRoElemArray arcs = Closed({CRoElem(&half), CRoElem(&back), CRoElem(&home)});
  EXPECT_EQ(arcs.CheckSelfCross(&pts), 1);
  ExpectAllAt(pts, 2, DPoint{24.0 / 13, 10.0 / 13});
}

TEST(ElemArcBind, JointsPassedThroughCountTouchedOnesDoNot) {
  // A zigzag whose middle vertex (2, 0) lies on the closing segment along
  // the x axis: passing through it is a crossing, touching it from above is
  // not.
  const CRoElemArray through = Lines({{-1, 0}, {4, 0}, {3, 1}, {2, 0}, {1, -1}});
  const CRoElemArray touch = Lines({{-1, 0}, {4, 0}, {3, 1}, {2, 0}, {1, 1}});
  CDPointArray pts;
  EXPECT_EQ(through.CheckSelfCross(&pts), 1);
  ExpectAllAt(pts, 2, DPoint{2, 0});
  EXPECT_EQ(touch.CheckSelfCross(&pts), 0);
  EXPECT_EQ(touch.CheckSelfCross(nullptr), 0);
  // The end of an open chain resting on one of its elements only touches.
  const CRoElemArray hook = Lines({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 0}}, 0);
  EXPECT_EQ(hook.CheckSelfCross(&pts), 0);
}

TEST(ElemArcBind, PolylinesCrossAsTheirSegmentsDo) {
  // A polyline that two later lines cross once each; resolved into its
  // segments it gives the same points, then in order along the segment
  // (a polyline keeps them in the order of the elements crossing it).
  const DPoint corner[3] = {{0, 0}, {4, 0}, {4, 4}};
  const DtLine a{{4, 4}, {2, -2}}, b{{2, -2}, {1, 2}}, c{{1, 2}, {0, 0}};
  CRoElemArray chain;
  chain.AddDt(corner, 3, 0, 0.0f);
  chain.AddDt(&a);
  chain.AddDt(&b);
  chain.AddDt(&c);
  chain.SetClose(1);
  CRoElemArray resolved(chain);
  ASSERT_EQ(resolved.Resolve(), 1);
  for (const CRoElemArray* x : {&chain, &resolved}) {
    CDPointArray pts;
    EXPECT_EQ(x->CheckSelfCross(&pts), 1);
    ASSERT_EQ(pts.GetSize(), 4);
    EXPECT_NEAR(pts[0].x, x == &chain ? 8.0 / 3 : 1.5, 1e-9);
    EXPECT_NEAR(pts[1].x, x == &chain ? 1.5 : 8.0 / 3, 1e-9);
    EXPECT_NEAR(pts[2].x, 8.0 / 3, 1e-9);
    EXPECT_NEAR(pts[3].x, 1.5, 1e-9);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(pts[k].y, 0, 1e-9);
  }
}

TEST(ElemArcBind, CrossAngleAndSort) {
  const DtLine cross{{0, -1}, {0, 1}}, in{{-1, 0}, {0, 0}}, onOut{{0, 0}, {1, 0}}, backOut{{0, 0}, {-1, 1}};
  const DPoint joint{0, 0};
  EXPECT_EQ(CRoElemArray::CheckCrossAngle(CRoElem(&cross), &joint, CRoElem(&in), CRoElem(&onOut)), 1);
  EXPECT_EQ(CRoElemArray::CheckCrossAngle(CRoElem(&cross), &joint, CRoElem(&in), CRoElem(&backOut)), 0);
  // Running along the crossing element decides nothing.
  const DtLine along{{0, 0}, {0, 2}};
  EXPECT_EQ(CRoElemArray::CheckCrossAngle(CRoElem(&cross), &joint, CRoElem(&in), CRoElem(&along)), 0);

  CDPointArray pts;
  pts.Add(DPoint{3, 3});
  pts.Add(DPoint{1, 1});
  pts.Add(DPoint{2, 2});
  const DtLine diag{{4, 4}, {0, 0}};
  CRoElemArray::Sort(&pts, CRoElem(&diag));
  EXPECT_EQ(pts[0].x, 3);
  EXPECT_EQ(pts[2].x, 1);
  const DtArc cw{{0, 0}, 1, 90, 0, DTARC_CW};
  pts.RemoveAll();
  pts.Add(On({0, 0}, 1, 10));
  pts.Add(On({0, 0}, 1, 80));
  pts.Add(On({0, 0}, 1, 45));
  CRoElemArray::Sort(&pts, CRoElem(&cw));
  EXPECT_NEAR(pts[0].y, On({0, 0}, 1, 80).y, 1e-12);
  EXPECT_NEAR(pts[2].y, On({0, 0}, 1, 10).y, 1e-12);
}

}  // namespace elem_arcbind_test
