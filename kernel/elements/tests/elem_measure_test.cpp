// Tests kernel/elements/RoElemArrayMeasure.cpp.
// Element chain measures: length and rectangle caches, direction of travel,
// the one-circle test, the element under a point, shortening, binding and
// reversal.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elements/RoElem.h"
#include "elements/RoElemArray.h"

namespace elem_measure_test {

CRoElemArray Poly(std::vector<DPoint> p, bool closeBySegment = true) {
  CRoElemArray a;
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    const DtLine l{p[i], p[i + 1]};
    a.AddDt(&l, static_cast<LONG>(i));
  }
  if (closeBySegment) {
    const DtLine l{p.back(), p.front()};
    a.AddDt(&l, static_cast<LONG>(p.size()));
  }
  return a;
}

TEST(ElemMeasure, DirectionOfContours) {
  struct Case {
    const char* name;
    CRoElemArray chain;
    int loose, strict;
  };
  const std::vector<DPoint> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const std::vector<DPoint> squareCW{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const std::vector<DPoint> eight{{0, 0}, {2, 2}, {2, 0}, {0, 2}};
  const std::vector<DPoint> ell{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  CRoElemArray half;
  const DtArc h{{0, 0}, 1, 0, 180, 0};
  half.AddDt(&h);
  CRoElemArray halfCW;
  const DtArc hc{{0, 0}, 1, 180, 0, DTARC_CW};
  halfCW.AddDt(&hc);
  // A slot: two segments and two half circles, counter-clockwise.
  CRoElemArray slot;
  const DtLine s1{{0, 0}, {10, 0}}, s2{{10, 2}, {0, 2}};
  const DtArc a1{{10, 1}, 1, -90, 90, 0}, a2{{0, 1}, 1, 90, 270, 0};
  slot.AddDt(&s1);
  slot.AddDt(&a1);
  slot.AddDt(&s2);
  slot.AddDt(&a2);
  // A rectangle element runs round its corners counter-clockwise.
  CRoElemArray rect;
  const DRect r{0, 0, 3, 2};
  rect.AddDt(&r);
  // A half ellipse turned half round: its ends are headed by its true
  // tangents, so the closing segment turns the same way as the curve.
  CRoElemArray turnedHalf;
  const DtEllipse th{{0, 0}, 2, 1, 180, 0, 180, 0};
  turnedHalf.AddDt(&th);
  const Case cases[] = {
      {"square ccw", Poly(square), -1, -1},
      {"square cw", Poly(squareCW), 1, 1},
      {"open square ccw", Poly(square, false), -1, -1},
      {"figure eight", Poly(eight), 0, 0},
      {"L shape ccw", Poly(ell), -1, 0},
      {"open half circle ccw", half, -1, -1},
      {"open half circle cw", halfCW, 1, 1},
      {"slot ccw", slot, -1, -1},
      {"rectangle element", rect, -1, -1},
      {"turned open half ellipse ccw", turnedHalf, -1, -1},
      {"empty", CRoElemArray(), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.chain.CheckDir(0), c.loose);
    EXPECT_EQ(c.chain.CheckDir(1), c.strict);
    EXPECT_EQ(c.chain.GetDir(), c.loose);
  }
}

TEST(ElemMeasure, LengthRectangleAndCaches) {
  CRoElemArray a = Poly({{0, 0}, {3, 0}, {3, 4}});
  EXPECT_DOUBLE_EQ(a.GetLength(), 12);
  DRect r{};
  ASSERT_EQ(a.GetMaxRect(&r), 1);
  EXPECT_EQ(r.maxX, 3);
  EXPECT_EQ(r.maxY, 4);
  // Caches stay until ResetInfo.
  const DtLine extra{{3, 4}, {10, 4}};
  a.AddDt(&extra);
  EXPECT_DOUBLE_EQ(a.GetLength(), 12);
  a.ResetInfo(7);
  EXPECT_DOUBLE_EQ(a.GetLength(), 19);
  a.GetMaxRect(&r);
  EXPECT_EQ(r.maxX, 10);
  CRoElemArray points;
  const DPoint p{1, 1};
  points.AddDt(&p);
  EXPECT_EQ(points.GetMaxRect(&r), 1);
  CRoElemArray none;
  EXPECT_EQ(none.GetMaxRect(&r), 0);
  // An arc counts its opening.
  CRoElemArray arc;
  const DtArc q{{0, 0}, 2, 0, 90, 0};
  arc.AddDt(&q);
  EXPECT_NEAR(arc.GetLength(), M_PI, 1e-12);
}

TEST(ElemMeasure, CirclesAndPointsOnTheChain) {
  CRoElemArray full, halves;
  const DtArc c{{0, 0}, 5, 0, 360, DTARC_FULL};
  full.AddDt(&c);
  EXPECT_EQ(full.IsCircle(), 1);
  const DtArc h1{{0, 0}, 5, 0, 180, 0}, h2{{0, 0}, 5, 180, 360, 0};
  halves.AddDt(&h1);
  halves.AddDt(&h2);
  EXPECT_EQ(halves.IsCircle(), 0);
  CRoElemArray ell;
  const DtEllipse e{{0, 0}, 5, 3, 0, 10, 370, 0};
  ell.AddDt(&e);
  EXPECT_EQ(ell.IsCircle(), 1);
  const DPoint on{-5, 0}, off{-5, 1};
  CRoElem which;
  EXPECT_EQ(halves.GetOnLineElem(&on, &which), 0);  // the first half ends there
  EXPECT_EQ(halves.GetOnLineElem(&on, nullptr, 1), 1);
  EXPECT_EQ(halves.IsOnLine(&off), 0);
}

TEST(ElemMeasure, Shorten) {
  CRoElemArray a = Poly({{0, 0}, {2, 0}, {4, 0}}, false);
  CRoElemArray keep = a;
  ASSERT_EQ(keep.Shorten(3), 1);
  ASSERT_EQ(keep.GetCount(), 2);
  EXPECT_DOUBLE_EQ(keep.GetLength(), 3);
  CRoElem e;
  keep.GetElem(1, &e);
  EXPECT_NEAR(e.m_Line.end.x, 3, 1e-12);
  EXPECT_EQ(keep.GetParam(1), 1);
  CRoElemArray cut = a;
  ASSERT_EQ(cut.Shorten(-3), 1);
  ASSERT_EQ(cut.GetCount(), 1);
  cut.GetElem(0, &e);
  EXPECT_NEAR(e.m_Line.end.x, 1, 1e-12);
  CRoElemArray exact = a;
  ASSERT_EQ(exact.Shorten(2), 1);
  EXPECT_EQ(exact.GetCount(), 1);
  CRoElemArray too = a;
  EXPECT_EQ(too.Shorten(5), 0);
  EXPECT_EQ(too.GetCount(), 2);
  EXPECT_EQ(too.Shorten(0), 1);
  EXPECT_EQ(too.GetCount(), 0);
}

TEST(ElemMeasure, BindJoinsContinuingElements) {
  CRoElemArray a = Poly({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false);
  EXPECT_EQ(a.Bind(0), 2);
  ASSERT_EQ(a.GetCount(), 1);
  CRoElem e;
  a.GetElem(0, &e);
  EXPECT_EQ(e.m_Line.end.x, 3);
  EXPECT_EQ(a.GetParam(0), 0);
  // A middle segment that runs back.
  CRoElemArray b;
  const DtLine l1{{0, 0}, {2, 0}}, l2{{2, 0}, {1, 0}}, l3{{1, 0}, {3, 0}};
  b.AddDt(&l1);
  b.AddDt(&l2);
  b.AddDt(&l3);
  CRoElemArray c = b;
  EXPECT_EQ(b.Bind(0), 0);
  EXPECT_EQ(b.GetCount(), 3);
  EXPECT_GE(c.Bind(1), 1);
  EXPECT_LT(c.GetCount(), 3);
  // Two arcs of one circle, and a closed square's corners stay.
  CRoElemArray arcs;
  const DtArc q1{{0, 0}, 1, 0, 90, 0}, q2{{0, 0}, 1, 90, 180, 0};
  arcs.AddDt(&q1, 5);
  arcs.AddDt(&q2, 6);
  EXPECT_EQ(arcs.Bind(0), 1);
  ASSERT_EQ(arcs.GetCount(), 1);
  arcs.GetElem(0, &e);
  EXPECT_NEAR(e.m_Arc.GetOpenAngle(), 180, 1e-9);
  EXPECT_EQ(arcs.GetParam(0), 5);
  CRoElemArray sq = Poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  sq.SetClose(1);
  EXPECT_EQ(sq.Bind(0), 0);
  EXPECT_EQ(sq.GetCount(), 4);
  // A polyline is bound within itself with the mode: a vertex on the line
  // through its neighbours but off the segment between them (a spike) goes
  // only with mode 1.
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    CRoElemArray withPoly = Poly({{0, 0}, {5, 0}, {10, 0}}, false);
    const DPoint spike[] = {{10, 0}, {20, 0}, {15, 0}, {15, 10}};
    withPoly.AddDt(spike, 4, 0, 0.0f);
    ASSERT_EQ(withPoly.Bind(mode), 1);
    CRoElem poly;
    ASSERT_EQ(withPoly.GetElem(1, &poly), 1);
    ASSERT_TRUE(poly.IsPolyLine());
    EXPECT_EQ(poly.m_PolyLine.GetCount(), mode == 0 ? 4 : 3);
  }
}

TEST(ElemMeasure, TurnReversesOrderAndDirection) {
  CRoElemArray a = Poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  a.ResetInfo(7);
  ASSERT_EQ(a.GetDir(), -1);
  a.Turn();
  EXPECT_EQ(a.GetDir(), 1);
  EXPECT_EQ(a.CheckDir(), 1);
  EXPECT_EQ(a.GetParam(0), 4);
  CRoElem e;
  a.GetElem(0, &e);
  EXPECT_EQ(e.m_Line.start.x, 0);
  EXPECT_EQ(e.m_Line.start.y, 0);
  EXPECT_EQ(e.m_Line.end.y, 1);
}

}  // namespace elem_measure_test
