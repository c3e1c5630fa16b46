// Tests kernel/geometry/DtArcLine.cpp.
// Arc-line chain data model: element arcs, element codes, closing,
// normalising, operators, vertex editing, the turn index list and element
// crossings.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "afx/afxexcept.h"
#include "base/roCalBase.h"
#include "geometry/DtArcLine.h"
#include "geometry/DtPolyLine.h"
#include "AfxThrows.h"

namespace arcline_model_test {

bool Same(const DPoint& a, double x, double y, double eps = 1e-9) {
  return std::fabs(a.x - x) < eps && std::fabs(a.y - y) < eps;
}

CDtArcLine Chain(std::initializer_list<ArcLine> v, int closed = 0) {
  CDtArcLine c;
  for (const ArcLine& a : v) c.AddDt(&a);
  c.SetClose(closed, v.size() ? v.begin()->param : 0.0);
  return c;
}

class Exposed : public CDtArcLine {
 public:
  using CDtArcLine::SortCrossPoint;
};

using brask_test::ThrowsInvalidArg;

TEST(ArcLineModel, ElementArcFromSignedRadius) {
  struct Case {
    DPoint a, b;
    double h;
    int ok;
    double cx, cy, r;
    uint16_t flags;
  } cases[] = {
      {{0, 0}, {2, 0}, 1, 1, 1, 0, 1, DTARC_CW},
      {{0, 0}, {2, 0}, -1, 1, 1, 0, 1, 0},
      {{0, 0}, {2, 0}, 0.9, 0, 0, 0, 0, 0},
      {{0, 0}, {2, 0}, 1 - 4e-7, 1, 1, 0, 1, DTARC_CW},
      {{0, 0}, {1, 1}, 1, 1, 1, 0, 1, DTARC_CW},
      {{0, 0}, {1, 1}, -1, 1, 0, 1, 1, 0},
      {{0, 0}, {2, 0}, 5e-7, 0, 0, 0, 0, 0},
      {{0, 0}, {0, 0}, 1, 0, 0, 0, 0, 0},
      {{0, 0}, {2, 0}, 1e300, 0, 0, 0, 0, 0},
      {{0, 0}, {NAN, 0}, 1, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    DtArc arc{};
    arc.radius = -77;
    EXPECT_EQ(CDtArcLine::CalArcPPA(&c.a, &c.b, c.h, &arc), c.ok) << c.h;
    if (!c.ok) {
      EXPECT_EQ(arc.radius, -77);  // untouched
      continue;
    }
    const DPoint ctr = arc.center;
    EXPECT_TRUE(Same(ctr, c.cx, c.cy, 1e-9));
    EXPECT_NEAR(arc.radius, c.r, 1e-12);
    EXPECT_EQ(arc.flags, c.flags);
  }
  DtArc upper{};
  DPoint a{0, 0}, b{2, 0};
  CDtArcLine::CalArcPPA(&a, &b, 1, &upper);
  EXPECT_TRUE(Same(CDtArc(upper).GetMiddlePoint(), 1, 1));
  CDtArcLine::CalArcPPA(&a, &b, -1, &upper);
  EXPECT_TRUE(Same(CDtArc(upper).GetMiddlePoint(), 1, -1));
}

TEST(ArcLineModel, ElementCodesOpenAndClosed) {
  CDtArcLine c = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}});
  ArcLine a, b;
  EXPECT_EQ(c.GetDt(0, &a, &b), 17);
  EXPECT_EQ(c.GetDt(1, &a, &b), 33);
  EXPECT_EQ(c.GetDt(2, &a, &b), 0);
  EXPECT_EQ(c.GetDt(-1, &a, &b), 0);
  c.SetClose(1, 3.0);
  EXPECT_EQ(c.GetDt(0, &a, &b), 17);
  EXPECT_EQ(c.GetDt(1, &a, &b), 1);
  EXPECT_EQ(c.GetDt(2, &a, &b), 33);
  EXPECT_TRUE(Same(a.point, 10, 10) && Same(b.point, 0, 0));
  EXPECT_EQ(b.param, 3.0);
  CDtArcLine one = Chain({{{1, 1}, 0}});
  one.SetClose(1, 0);
  EXPECT_EQ(one.IsClose(), 0);  // fewer than two vertices: unchanged
  CDtArcLine two = Chain({{{0, 0}, 0}, {{1, 0}, 0}});
  EXPECT_EQ(two.GetDt(0, &a, &b), 49);
  CDtLineArc e;
  CDtArcLine straight = Chain({{{0, 0}, 0}, {{2, 0}, 0.9}});
  EXPECT_EQ(straight.GetDt(0, &e), 49);
  EXPECT_TRUE(e.IsLine());
}

TEST(ArcLineModel, MergedArcOfOneCircle) {
  // Three quarter arcs of the unit circle counter-clockwise, then a line.
  CDtArcLine c = Chain({{{1, 0}, 0}, {{0, 1}, -1}, {{-1, 0}, -1}, {{0, -1}, -1}, {{5, -1}, 0}});
  int i = 0;
  DtArc arc{};
  EXPECT_EQ(c.GetDtArc(&i, &arc), 17);
  EXPECT_EQ(i, 2);
  double s = 0, e = 0;
  roCalArcAngleCCW(&arc, &s, &e);
  EXPECT_NEAR(e - s, 270, 1e-9);
  int k = 3;
  EXPECT_EQ(c.GetDtArc(&k, &arc), 0);
  EXPECT_EQ(k, 3);
  // A closed circle of four quarters becomes a full circle.
  CDtArcLine circle = Chain({{{1, 0}, -1}, {{0, 1}, -1}, {{-1, 0}, -1}, {{0, -1}, -1}}, 1);
  int j = 0;
  EXPECT_NE(circle.GetDtArc(&j, &arc), 0);
  EXPECT_EQ(j, 3);
  EXPECT_TRUE(arc.flags & DTARC_FULL);
  // Its end angle is the closing quarter's lower counter-clockwise angle plus a turn.
  DtArc closing{};
  ASSERT_NE(circle.GetDtArc(3, &closing), 0);
  double lo = 0, hi = 0;
  roCalArcAngleCCW(&closing, &lo, &hi);
  EXPECT_NEAR(arc.end, lo + 360, 1e-9);
  // The same for a clockwise circle.
  CDtArcLine cw = Chain({{{1, 0}, 1}, {{0, -1}, 1}, {{-1, 0}, 1}, {{0, 1}, 1}}, 1);
  j = 0;
  EXPECT_NE(cw.GetDtArc(&j, &arc), 0);
  EXPECT_EQ(j, 3);
  EXPECT_TRUE(arc.flags & DTARC_FULL);
  EXPECT_TRUE(arc.flags & DTARC_CW);
  ASSERT_NE(cw.GetDtArc(3, &closing), 0);
  roCalArcAngleCCW(&closing, &lo, &hi);
  EXPECT_NEAR(arc.end, lo + 360, 1e-9);
  CDtLineArc elem;
  int m = 0;
  EXPECT_NE(circle.GetDt(&m, &elem), 0);
  EXPECT_TRUE(elem.IsArc());
}

TEST(ArcLineModel, MergedArcStopsWhereTheChainRunsBackOnItsCircle) {
  // A counter-clockwise quarter of the unit circle, then back clockwise over
  // half of it: merging would hand out an arc ending at (0, 1) for elements
  // that end at 45 degrees, so the merge stops after element 0.
  const double h = std::sqrt(0.5);
  CDtArcLine c = Chain({{{1, 0}, 0}, {{0, 1}, -1}, {{h, h}, 1}});
  int i = 0;
  DtArc arc{};
  EXPECT_EQ(c.GetDtArc(&i, &arc), 17);
  EXPECT_EQ(i, 0);
  DPoint s{0, 0}, e{0, 0};
  ASSERT_EQ(CDtArc(arc).GetTipPoint(&s, &e), 1);
  EXPECT_TRUE(Same(s, 1, 0, 1e-9));
  EXPECT_TRUE(Same(e, 0, 1, 1e-9));
  CDtLineArc elem;
  int m = 0;
  EXPECT_EQ(c.GetDt(&m, &elem), 17);
  EXPECT_EQ(m, 0);
}

// Arcs whose centres lie the error distance or more apart are not of one
// circle: the merge stops before the second, however closely they follow.
TEST(ArcLineModel, MergedArcTakesOnlyArcsOfOneCircle) {
  const double t = roCalErrDistGet();
  const double rad = M_PI / 180;
  const DPoint c2{3 * t, 0};
  const double r2 = std::hypot(c2.x, 100);
  for (const double apart : {0.0, 3 * t}) {
    const DPoint far{apart + r2 * std::cos(100 * rad), r2 * std::sin(100 * rad)};
    CDtArcLine c = Chain({{{100 * std::cos(80 * rad), 100 * std::sin(80 * rad)}, 0}, {{0, 100}, -100}, {far, -r2}});
    int i = 0;
    DtArc arc{};
    if (apart == 0) {
      EXPECT_EQ(c.GetDtArc(&i, &arc), 49);
      EXPECT_EQ(i, 1);
    } else {
      EXPECT_EQ(c.GetDtArc(&i, &arc), 17);
      EXPECT_EQ(i, 0);
    }
  }
}

TEST(ArcLineModel, ClosingOpeningNormalising) {
  CDtArcLine c = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{0, 0}, 2.5}});
  c.SetClose(1, 9.0);
  EXPECT_EQ(c.GetCount(), 2);
  ArcLine v0;
  c.GetDt(0, &v0);
  EXPECT_EQ(v0.param, 2.5);
  CDtArcLine tri = Chain({{{0, 0}, 0}, {{1, 0}, 4}, {{1, 1}, 5}}, 1);
  tri.GetDt(0, &v0);
  const ArcLine seven{{0, 0}, 7};
  tri.SetDt(0, &seven);
  tri.SetClose(0, 0);
  ASSERT_EQ(tri.GetCount(), 4);
  ArcLine last;
  tri.GetDt(3, &last);
  EXPECT_TRUE(Same(last.point, 0, 0));
  EXPECT_EQ(last.param, 7);
  tri.GetDt(0, &v0);
  EXPECT_EQ(v0.param, 0);

  CDtArcLine two = Chain({{{0, 0}, 0}, {{0, 0}, 0}});
  EXPECT_EQ(two.CheckClose(), 0);
  CDtArcLine loop = Chain({{{0, 0}, 0}, {{1, 0}, 0}, {{0, 1e-7}, 3}});
  EXPECT_EQ(loop.CheckClose(), 1);
  EXPECT_EQ(loop.GetCount(), 2);
  loop.GetDt(0, &v0);
  EXPECT_EQ(v0.param, 3);

  CDtArcLine rep = Chain({{{0, 0}, 0}, {{0, 0}, 5}, {{0, 0}, 6}, {{1, 0}, 7}});
  rep.Normalize();
  ASSERT_EQ(rep.GetCount(), 2);
  rep.GetDt(1, &last);
  EXPECT_EQ(last.param, 7);
}

TEST(ArcLineModel, OperatorsAndEquality) {
  CDtArcLine a = Chain({{{0, 0}, 0}, {{2, 0}, 1}});
  CDtArcLine b(a);
  EXPECT_TRUE(a == b);
  b.SetClose(1, 0);
  CDtArcLine c(a);
  c.SetClose(2, 0);
  EXPECT_TRUE(b != c);  // flags 1 and 2 differ
  CDtArcLine d(a);
  d *= 2.0;
  ArcLine v;
  d.GetDt(1, &v);
  EXPECT_TRUE(Same(v.point, 4, 0));
  EXPECT_EQ(v.param, 2);
  d /= 2.0;
  EXPECT_TRUE(d == a);
  d += DPoint{1, 1};
  d -= DPoint{1, 1};
  EXPECT_TRUE(d == a);
  a = a;  // self-assignment keeps the chain
  EXPECT_EQ(a.GetCount(), 2);
}

TEST(ArcLineModel, VertexEditingAndGuards) {
  CDtArcLine c = Chain({{{0, 0}, 0}, {{1, 0}, 0}});
  const ArcLine v{{5, 5}, 0};
  c.InsertDt(c.GetCount(), &v);
  c.InsertDt(-1, &v);
  EXPECT_EQ(c.GetCount(), 4);
  const ArcLine nine{{9, 9}, 0};
  c.InsertDt(0, &nine);
  DPoint p;
  c.GetPoint(0, &p);
  EXPECT_TRUE(Same(p, 9, 9));
  c.SetDt(7, &v);
  EXPECT_EQ(c.GetCount(), 8);
  ArcLine z;
  c.GetDt(6, &z);
  EXPECT_TRUE(Same(z.point, 0, 0));
  EXPECT_TRUE(ThrowsInvalidArg([&] { c.GetDt(8, &z); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { c.DelDt(-1); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { c.Remove(6, 3); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { c.SetCount(-1); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { c.AddDt(c); }));
  EXPECT_EQ(c.GetCount(), 8);
  c.Remove(1, 2);
  EXPECT_EQ(c.GetCount(), 6);
  c.Remove(-1, 0);
  EXPECT_EQ(c.GetCount(), 0);

  DPoint pts[3] = {{0, 0}, {1, 0}, {1, 1}};
  CDtPolyLine poly(pts, 3, 1);
  CDtArcLine fromPoly;
  fromPoly.AddDt(poly);
  EXPECT_EQ(fromPoly.GetCount(), 4);
  EXPECT_EQ(fromPoly.IsClose(), 0);

  CObject* made = RUNTIME_CLASS(CDtArcLine)->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CDtArcLine)));
  delete made;
}

TEST(ArcLineModel, TurnIndexListAndElementCrossings) {
  CDtArcLine::GetTurnArcArray().RemoveAll();
  CDtArcLine c;
  DPoint p{3, 4};
  EXPECT_EQ(c.TurnArcPointAdd(&p), 1);
  ASSERT_EQ(CDtArcLine::GetTurnArcArray().GetSize(), 1);
  EXPECT_EQ(CDtArcLine::GetTurnArcArray()[0], 0);
  CDtArcLine::GetTurnArcArray().RemoveAll();

  CDtArcLine line = Chain({{{0, 0}, 0}, {{10, 0}, 0}});
  DPoint pts[2]{};
  DtLine touch{{10, 0}, {10, 5}};
  ASSERT_EQ(line.GetCrossPointElem(0, &touch, pts), 1);
  EXPECT_TRUE(Same(pts[0], 10, 0));
  DtLine parallel{{0, 1}, {10, 1}};
  EXPECT_EQ(line.GetCrossPointElem(0, &parallel, pts), 0);
  // An arc element touching a given arc only at its end point.
  CDtArcLine arcChain = Chain({{{0, 0}, 0}, {{2, 0}, -1}});  // lower half circle about (1,0)
  DtArc given{};
  given.center = DPoint{3, 0};
  given.radius = 1;
  given.start = 90;
  given.end = 180;
  given.flags = 0;
  EXPECT_EQ(arcChain.GetCrossPointElem(0, &given, pts), 1);
  EXPECT_TRUE(Same(pts[0], 2, 0, 1e-9));
  EXPECT_EQ(arcChain.GetCrossPointElem(5, &given, pts), 0);

  DPoint order[3] = {{8, 0}, {2, 0}, {5, 0}};
  Exposed::SortCrossPoint(line, 0, order, 3);
  EXPECT_TRUE(Same(order[0], 2, 0) && Same(order[2], 8, 0));
  DPoint single[1] = {{7, 7}};
  Exposed::SortCrossPoint(line, 0, single, 1);
  EXPECT_TRUE(Same(single[0], 7, 7));
}

}  // namespace arcline_model_test
