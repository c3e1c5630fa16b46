// Tests kernel/elements/RoElemArrayInside.cpp, RoElemArrayDivide.cpp.
// Element chain: inside test, closing test, tips, nearest elements, dividing,
// cutting and rotating loops.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elements/RoElem.h"
#include "elements/RoElemArray.h"

namespace elem_inside_test {

CRoElemArray Outline(std::vector<DPoint> p, bool close = true) {
  CRoElemArray a;
  const size_t n = close ? p.size() : p.size() - 1;
  for (size_t i = 0; i < n; ++i) {
    const DtLine l{p[i], p[(i + 1) % p.size()]};
    a.AddDt(&l, static_cast<LONG>(i + 1));
  }
  a.SetClose(close ? 1 : 0);
  return a;
}

DtLine LineAt(const CRoElemArray& a, int i) {
  DtElem dt;
  a.GetElem(i, &dt);
  return dt.line;
}

const std::vector<DPoint> kSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

TEST(ElemInside, PointsInsideAndOutside) {
  CRoElemArray sq = Outline(kSquare);
  struct Case {
    DPoint p;
    int inside, onLine1, onLine0;
  };
  const Case cases[] = {
      // On the right edge the plain test counts the crossings before the point.
      {{0.5, 0.5}, 1, 1, 1}, {{2, 0.5}, 0, 0, 0}, {{1, 0.5}, 1, 1, 0}, {{-0.5, 0.5}, 0, 0, 0},
      {{0.5, 0.001}, 1, 1, 1}, {{0.5, 1.5}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.p.x << "," << c.p.y);
    EXPECT_EQ(sq.IsInSide(&c.p), c.inside);
    EXPECT_EQ(sq.IsInSide(&c.p, 1), c.onLine1);
    EXPECT_EQ(sq.IsInSide(&c.p, 0), c.onLine0);
  }
  CRoElemArray open = Outline(kSquare);
  open.SetClose(0);
  const DPoint mid{0.5, 0.5};
  EXPECT_EQ(open.IsInSide(&mid), 0);
  // A concave outline and a ring of arcs.
  CRoElemArray ell = Outline({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  const DPoint inLeg{0.5, 1.5}, inNotch{1.5, 1.5};
  EXPECT_EQ(ell.IsInSide(&inLeg), 1);
  EXPECT_EQ(ell.IsInSide(&inNotch), 0);
  CRoElemArray circle;
  const DtArc h1{{0, 0}, 2, 0, 180, 0}, h2{{0, 0}, 2, 180, 360, 0};
  circle.AddDt(&h1);
  circle.AddDt(&h2);
  circle.SetClose(1);
  const DPoint c0{0, 0}, c1{0, 1.9}, c2{0, 2.1};
  EXPECT_EQ(circle.IsInSide(&c0), 1);
  EXPECT_EQ(circle.IsInSide(&c1), 1);
  EXPECT_EQ(circle.IsInSide(&c2), 0);
  // The cached rectangle rejects at once.
  sq.ResetInfo(1);
  const DPoint far{50, 0.5};
  EXPECT_EQ(sq.IsInSide(&far), 0);
  EXPECT_EQ(sq.IsInSide(&mid), 1);
}

TEST(ElemInside, CheckClose) {
  CRoElemArray a = Outline(kSquare);
  a.SetClose(0);
  EXPECT_EQ(a.CheckClose(0), 1);
  EXPECT_EQ(a.IsClose(), 1);
  // One inner gap: the ends meet but mode 1 finds the gap.
  CRoElemArray gap;
  const DtLine l1{{0, 0}, {1, 0}}, l2{{1, 0.5}, {1, 1}}, l3{{1, 1}, {0, 0}};
  gap.AddDt(&l1);
  gap.AddDt(&l2);
  gap.AddDt(&l3);
  EXPECT_EQ(gap.CheckClose(1), 0);
  EXPECT_EQ(gap.CheckClose(0), 1);
  CRoElemArray circle, quarter;
  const DtArc full{{0, 0}, 1, 0, 360, DTARC_FULL}, q{{0, 0}, 1, 0, 90, 0};
  circle.AddDt(&full);
  quarter.AddDt(&q);
  EXPECT_EQ(circle.CheckClose(0), 1);
  EXPECT_EQ(quarter.CheckClose(0), 0);
  CRoElemArray poly;
  const DPoint pts[] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}};
  poly.AddDt(pts, 4, 0, 0.0f);
  EXPECT_EQ(poly.CheckClose(0), 1);
}

TEST(ElemInside, TipsAndNearest) {
  CRoElemArray a = Outline({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, false);
  DPoint s{9, 9}, e{9, 9};
  EXPECT_EQ(a.GetTipPoint(&s, &e), 1);
  EXPECT_EQ(e.x, 0);
  EXPECT_EQ(e.y, 4);
  StLine ts{}, te{};
  EXPECT_EQ(a.GetTipTangentLine(&ts, &te), 1);
  EXPECT_NEAR(te.angle, 180, 1e-9);
  // Nearest: (2, 2) is 2 away from all three sides; the first visited wins.
  const DPoint c{2, 2};
  double d = 0;
  DtLine link{};
  EXPECT_EQ(a.FindNearElem(&c, 0, &d, &link), 0);
  EXPECT_NEAR(d, 2, 1e-9);
  EXPECT_EQ(a.FindNearElem(&c, -1, &d, &link, 1), 2);
  const DPoint q{5, 1};
  DPoint foot{0, 0};
  EXPECT_EQ(a.Perln(&q, &foot, &d), 1);
  EXPECT_NEAR(foot.x, 4, 1e-9);
  EXPECT_NEAR(foot.y, 1, 1e-9);
  EXPECT_NEAR(d, 1, 1e-9);
  CRoElemArray empty;
  EXPECT_EQ(empty.GetDistance(&q), -1.0);
  const DtLine probe{{6, 0}, {6, 4}};
  EXPECT_NEAR(a.GetDistance(CRoElem(&probe)), 2, 1e-9);
}

// A polyline of one point has nothing to measure to: it is no nearest
// element, alone or before a segment.
TEST(ElemInside, NothingToMeasureIsNoNearestElement) {
  const DPoint lone{1, 1};
  const DPoint q{5, 1};
  CRoElemArray a;
  a.AddDt(&lone, 1, 0, 0.0f, 7);
  double d = 3;
  DtLine link{{8, 8}, {9, 9}};
  EXPECT_EQ(a.FindNearElem(&q, 0, &d, &link), -1);
  EXPECT_EQ(d, 3);
  EXPECT_EQ(link.start.x, 8);
  EXPECT_EQ(a.GetDistance(&q), -1.0);
  EXPECT_EQ(a.Perln(&q, nullptr, nullptr), -1);
  const DtLine seg{{0, 4}, {10, 4}};
  a.AddDt(&seg, 8);
  EXPECT_EQ(a.FindNearElem(&q, 0, &d, &link), 1);
  EXPECT_NEAR(d, 3, 1e-9);
  EXPECT_EQ(a.FindNearElem(&q, -1, &d, &link, 1), 1);
}

TEST(ElemInside, SetTipPointTrimsOpenChains) {
  CRoElemArray a = Outline({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 8}}, false);
  const DPoint start{2, 4};  // on the third element
  EXPECT_EQ(a.SetTipPoint(&start, nullptr), 1);
  ASSERT_EQ(a.GetCount(), 2);
  EXPECT_EQ(LineAt(a, 0).start.x, 2);
  EXPECT_EQ(a.GetParam(0), 3);
  const DPoint end{0, 6};
  EXPECT_EQ(a.SetTipPoint(nullptr, &end), 1);
  EXPECT_EQ(LineAt(a, 1).end.y, 6);
  const DPoint off{9, 9};
  EXPECT_EQ(a.SetTipPoint(&off, nullptr), 0);
}

TEST(ElemInside, SetTipPointAtTheStartOfALoopShapedPolylineKeepsIt) {
  // An open polyline that ends where it starts: cut at that point it stays
  // whole; cut at its second vertex it loses only the first stretch.
  const DPoint pts[] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}};
  struct Case {
    DPoint at;
    int points;
  };
  const Case cases[] = {{{0, 0}, 4}, {{1, 0}, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.x);
    CRoElemArray a;
    a.AddDt(pts, 4, 0, 0.0f, 7);
    EXPECT_EQ(a.SetTipPoint(&c.at, nullptr), 1);
    ASSERT_GT(a.GetCount(), 0);
    CRoElem e;
    ASSERT_TRUE(a.GetElem(0, &e));
    ASSERT_TRUE(e.IsPolyLine());
    EXPECT_EQ(e.m_PolyLine.GetCount(), c.points);
    DPoint s{9, 9}, t{9, 9};
    ASSERT_TRUE(e.GetTipPoint(&s, &t));
    EXPECT_EQ(s.x, c.at.x);
    EXPECT_EQ(s.y, c.at.y);
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0);
  }
  // A zero-length first segment at the point stays too.
  CRoElemArray b = Outline({{0, 0}, {0, 0}, {1, 0}}, false);
  const DPoint origin{0, 0};
  EXPECT_EQ(b.SetTipPoint(&origin, nullptr), 1);
  EXPECT_EQ(b.GetCount(), 2);
}

TEST(ElemInside, DivideAndCut) {
  CRoElemArray a = Outline({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, false);
  CRoElemArray f, s;
  const DPoint startPt{0, 0}, joint{3, 0}, inside{3.5, 0}, off{0, 9};
  f.AddDt(&startPt);
  EXPECT_EQ(a.Divide(&startPt, &f, &s), 0);
  EXPECT_EQ(f.GetCount(), 1);  // outputs untouched
  EXPECT_EQ(a.Divide(&joint, &f, &s), 1);
  EXPECT_EQ(f.GetCount(), 3);
  EXPECT_EQ(s.GetCount(), 2);
  EXPECT_EQ(a.Divide(&inside, &f, &s), 1);
  EXPECT_EQ(f.GetCount(), 4);
  EXPECT_EQ(s.GetCount(), 2);
  EXPECT_EQ(s.GetParam(0), 4);
  EXPECT_EQ(a.Divide(&off, &f, &s), 1);
  EXPECT_EQ(f.GetCount(), 5);
  EXPECT_EQ(s.GetCount(), 0);
  // From p1 to p2, and the parts outside them.
  const DPoint p1{1.5, 0}, p2{3.5, 0};
  EXPECT_EQ(a.Divide(&p1, &p2, &f, nullptr), 1);
  EXPECT_NEAR(f.GetLength(), 2, 1e-9);
  EXPECT_EQ(a.Divide(&p1, &p2, &f, &s), 1);
  EXPECT_NEAR(f.GetLength(), 1.5, 1e-9);
  EXPECT_NEAR(s.GetLength(), 1.5, 1e-9);
  // Cut 2 units back from (4,0).
  CRoElemArray piece;
  const DPoint at{4, 0};
  EXPECT_EQ(a.CutOff(&at, -2, &piece), 1);
  DPoint ps{0, 0}, pe{0, 0};
  piece.GetTipPoint(&ps, &pe);
  EXPECT_NEAR(ps.x, 4, 1e-9);
  EXPECT_NEAR(pe.x, 2, 1e-9);
  EXPECT_EQ(a.CutOff(&at, 50, &piece), 0);
  EXPECT_EQ(piece.GetCount(), 0);
}

// The part from p1 to p2 ends at p2 also where p1 is the start of the
// element that holds p2, and where p1 and p2 lie on one element.
TEST(ElemInside, DivideBetweenTwoPointsEndsAtTheSecond) {
  const CRoElemArray a = Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false);
  struct Case {
    const char* name;
    DPoint p1, p2;
    double length;
    DPoint end;
  } const cases[] = {
      {"p1 at an element's start, p2 inside it", {0, 0}, {5, 0}, 5, {5, 0}},
      {"p1 at a joint, p2 inside the next element", {10, 0}, {10, 4}, 4, {10, 4}},
      {"p1 and p2 inside one element", {2, 0}, {7, 0}, 5, {7, 0}},
      {"p1 at a joint, p2 two elements on", {10, 0}, {5, 10}, 15, {5, 10}},
      {"p1 at a joint, p2 at the next joint", {10, 0}, {10, 10}, 10, {10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoElemArray f;
    ASSERT_EQ(a.Divide(&c.p1, &c.p2, &f, nullptr), 1);
    EXPECT_NEAR(f.GetLength(), c.length, 1e-9);
    DPoint s{0, 0}, e{0, 0};
    ASSERT_TRUE(f.GetTipPoint(&s, &e));
    EXPECT_NEAR(s.x, c.p1.x, 1e-9);
    EXPECT_NEAR(s.y, c.p1.y, 1e-9);
    EXPECT_NEAR(e.x, c.end.x, 1e-9);
    EXPECT_NEAR(e.y, c.end.y, 1e-9);
  }
}

TEST(ElemInside, LoopStartAndEnd) {
  CRoElemArray sq = Outline({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  const DPoint mid{2, 1};
  EXPECT_EQ(sq.SetLoopStart(&mid), 1);
  ASSERT_EQ(sq.GetCount(), 5);
  EXPECT_EQ(LineAt(sq, 0).start.y, 1);
  EXPECT_EQ(LineAt(sq, 4).end.y, 1);
  EXPECT_EQ(sq.GetParam(0), 2);
  EXPECT_EQ(sq.GetParam(3), 1);
  EXPECT_EQ(sq.IsClose(), 1);
  CRoElemArray same = Outline({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  const DPoint origin{0, 0};
  EXPECT_EQ(same.SetLoopStart(&origin), 1);
  EXPECT_EQ(same.GetCount(), 4);
  EXPECT_EQ(LineAt(same, 0).start.x, 0);
  CRoElemArray circle;
  const DtArc full{{0, 0}, 1, 0, 360, DTARC_FULL};
  circle.AddDt(&full);
  const DPoint top{0, 1};
  EXPECT_EQ(circle.SetLoopStart(&top), 1);
  ASSERT_EQ(circle.GetCount(), 1);
  CRoElem c;
  circle.GetElem(0, &c);
  DPoint s{0, 0}, e{0, 0};
  c.GetTipPoint(&s, &e);
  EXPECT_NEAR(s.x, 0, 1e-9);
  EXPECT_NEAR(s.y, 1, 1e-9);
  EXPECT_NEAR(c.m_Arc.GetOpenAngle(), 360, 1e-9);
  CRoElemArray open = Outline({{0, 0}, {1, 0}, {2, 0}}, false);
  EXPECT_EQ(open.SetLoopEnd(&origin), 1);
  EXPECT_EQ(open.GetCount(), 0);
}

// Closed single elements open at the point in place; a rectangle and a point
// on no element are refused and leave the chain as it was.
TEST(ElemInside, LoopStartOnSingleElements) {
  {
    SCOPED_TRACE("full ellipse");
    CRoElemArray a;
    const DtEllipse el{{0, 0}, 2, 1, 0, 0, 360, DTARC_FULL};
    a.AddDt(&el, 7);
    a.SetClose(1);
    const DPoint top{0, 1};
    ASSERT_EQ(a.SetLoopStart(&top), 1);
    ASSERT_EQ(a.GetCount(), 1);
    EXPECT_EQ(a.GetParam(0), 7);
    EXPECT_EQ(a.IsClose(), 1);
    CRoElem e;
    a.GetElem(0, &e);
    ASSERT_TRUE(e.IsEllipse());
    EXPECT_EQ(e.m_Ellipse.flags & DTARC_FULL, 0);
    DPoint s{0, 0}, t{0, 0};
    e.GetTipPoint(&s, &t);
    EXPECT_NEAR(s.x, 0, 1e-9);
    EXPECT_NEAR(s.y, 1, 1e-9);
    EXPECT_NEAR(e.m_Ellipse.GetOpenAngle(), 360, 1e-6);
  }
  {
    SCOPED_TRACE("closed polyline");
    CRoElemArray a;
    const DPoint pts[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    a.AddDt(pts, 5, 0, 0, 3);
    const DPoint at{1, 0.5};
    ASSERT_EQ(a.SetLoopStart(&at), 1);
    CRoElem e;
    ASSERT_TRUE(a.GetElem(0, &e));
    ASSERT_TRUE(e.IsPolyLine());
    EXPECT_EQ(a.GetParam(0), 3);
    DPoint s{0, 0}, t{0, 0};
    e.GetTipPoint(&s, &t);
    EXPECT_NEAR(s.x, 1, 1e-9);
    EXPECT_NEAR(s.y, 0.5, 1e-9);
    EXPECT_NEAR(a.GetLength(), 4, 1e-9);
  }
  {
    SCOPED_TRACE("rectangle");
    CRoElemArray a;
    const DRect r{0, 0, 2, 1};
    a.AddDt(&r, 1);
    const DPoint on{2, 0.5};
    EXPECT_EQ(a.SetLoopStart(&on), 0);
    EXPECT_EQ(a.GetCount(), 1);
  }
  {
    SCOPED_TRACE("point on no element");
    CRoElemArray a = Outline(kSquare);
    const DPoint off{5, 5};
    EXPECT_EQ(a.SetLoopStart(&off), 0);
    EXPECT_EQ(a.GetCount(), 4);
    EXPECT_EQ(LineAt(a, 0).start.x, 0);
  }
}

// A clockwise whole ellipse opened at a point still runs all the way round,
// clockwise, from that point.
TEST(ElemInside, LoopStartOnAClockwiseEllipseKeepsTheWholeSweep) {
  CRoElemArray a;
  const DtEllipse el{{0, 0}, 2, 1, 0, 0, 360, static_cast<uint16_t>(DTARC_FULL | DTARC_CW)};
  a.AddDt(&el);
  a.SetClose(1);
  const DPoint top{0, 1};
  ASSERT_EQ(a.SetLoopStart(&top), 1);
  ASSERT_EQ(a.GetCount(), 1);
  CRoElem e;
  a.GetElem(0, &e);
  ASSERT_TRUE(e.IsEllipse());
  EXPECT_TRUE(e.m_Ellipse.IsCW());
  EXPECT_EQ(e.m_Ellipse.flags & DTARC_FULL, 0);
  DPoint s{0, 0}, t{0, 0};
  e.GetTipPoint(&s, &t);
  EXPECT_NEAR(s.x, 0, 1e-9);
  EXPECT_NEAR(s.y, 1, 1e-9);
  EXPECT_NEAR(e.m_Ellipse.GetOpenAngle(), 360, 1e-6);
  CRoElemArray whole;
  whole.AddDt(&el);
  EXPECT_NEAR(a.GetLength(), whole.GetLength(), 1e-6);
}

// An open chain ends at the point: inside an element that element is cut
// and keeps its parameter, at a joint the later slots go, off the chain
// nothing changes.
TEST(ElemInside, LoopEndOnOpenChains) {
  const std::vector<DPoint> pts{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  CRoElemArray a = Outline(pts, false);
  const DPoint inside{1.5, 0};
  ASSERT_EQ(a.SetLoopEnd(&inside), 1);
  ASSERT_EQ(a.GetCount(), 2);
  EXPECT_NEAR(LineAt(a, 1).end.x, 1.5, 1e-9);
  EXPECT_EQ(a.GetParam(1), 2);
  CRoElemArray b = Outline(pts, false);
  const DPoint joint{2, 0};
  ASSERT_EQ(b.SetLoopEnd(&joint), 1);
  EXPECT_EQ(b.GetCount(), 2);
  EXPECT_NEAR(b.GetLength(), 2, 1e-9);
  CRoElemArray c = Outline(pts, false);
  const DPoint off{1, 4};
  EXPECT_EQ(c.SetLoopEnd(&off), 0);
  EXPECT_EQ(c.GetCount(), 3);
  // Cutting 5 units against the direction from a point.
  CRoElemArray longer = Outline({{0, 0}, {4, 0}, {8, 0}, {12, 0}}, false);
  CRoElemArray piece;
  const DPoint from{9, 0};
  ASSERT_EQ(longer.CutOff(&from, -5, &piece), 1);
  DPoint s{0, 0}, e{0, 0};
  ASSERT_TRUE(piece.GetTipPoint(&s, &e));
  EXPECT_NEAR(s.x, 9, 1e-9);
  EXPECT_NEAR(e.x, 4, 1e-9);
  EXPECT_NEAR(piece.GetLength(), 5, 1e-9);
}

}  // namespace elem_inside_test
