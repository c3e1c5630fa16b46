// Tests kernel/elements/RoElemArrayConnect.cpp.
// Joining segments onto the end of an element chain: meeting, extending,
// cancelling overlaps and connectors with their marks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "elements/RoElem.h"
#include "elements/RoElemArray.h"

namespace elem_connect_test {

constexpr LONG kConn = static_cast<LONG>(0x80000000u);
constexpr LONG kBoth = static_cast<LONG>(0xC0000000u);

DtLine L(double x1, double y1, double x2, double y2) { return DtLine{{x1, y1}, {x2, y2}}; }

bool Near(const DPoint& a, const DPoint& b, double eps = 1e-9) {
  return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps;
}

std::vector<int> Kinds(const CRoElemArray& a) {
  std::vector<int> k;
  for (int i = 0; i < a.GetCount(); ++i) {
    DtElem dt;
    k.push_back(a.GetElem(i, &dt));
  }
  return k;
}

// Every element after the first starts where the one before ends.
void ExpectContinuous(const CRoElemArray& a) {
  DPoint prevEnd{0, 0};
  bool have = false;
  for (int i = 0; i < a.GetCount(); ++i) {
    CRoElem e;
    if (!a.GetElem(i, &e) || e.IsPoint()) continue;
    DPoint s{0, 0}, t{0, 0};
    ASSERT_TRUE(e.GetTipPoint(&s, &t));
    if (have) EXPECT_TRUE(Near(prevEnd, s, 1e-6)) << "gap before element " << i;
    prevEnd = t;
    have = true;
  }
}

DtLine LineAt(const CRoElemArray& a, int i) {
  DtElem dt;
  a.GetElem(i, &dt);
  return dt.line;
}

TEST(ElemConnect, SegmentAfterSegment) {
  struct Case {
    const char* name;
    DtLine last, next;
    unsigned long flags;
    int result;
    int count;
    LONG connectorParam;  // parameter of slot 1 when a connector was added, else 0
  };
  const Case cases[] = {
      {"meeting end to start", L(0, 0, 10, 0), L(10, 0, 10, 10), 1, 1, 2, 0},
      {"exact reverse cancels both", L(0, 0, 10, 0), L(10, 0, 0, 0), 1, 0, 0, 0},
      {"exact reverse kept without the flag", L(0, 0, 10, 0), L(10, 0, 0, 0), 0, 1, 2, 0},
      {"partial reverse shortens the last", L(0, 0, 10, 0), L(10, 0, 4, 0), 1, 0, 1, 0},
      {"crossing beyond the last end: extended", L(0, 0, 10, 0), L(12, 2, 12, 10), 1, 1, 2, 0},
      {"crossing inside both: both trimmed", L(0, 0, 10, 0), L(8, -2, 8, 10), 1, 1, 2, 0},
      {"parallel offset: connector", L(0, 0, 10, 0), L(10, 2, 20, 2), 1, 2, 3, 7 | kConn},
      {"crossing behind the last start: turned-back connector", L(0, 0, 10, 0), L(-5, 3, -4, 6), 1, 2, 3,
       7 | kBoth},
      {"crossing ahead of the new end: turned-back connector", L(0, 0, 10, 0), L(20, 10, 20, 5), 1, 2, 3,
       7 | kBoth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoElemArray a;
    a.AddDt(&c.last, 3);
    EXPECT_EQ(a.ConnectDt(&c.next, 7, c.flags), c.result);
    ASSERT_EQ(a.GetCount(), c.count);
    if (c.count == 3) EXPECT_EQ(a.GetParam(1), c.connectorParam);
    if (c.count >= 2) {
      EXPECT_EQ(a.GetParam(c.count - 1), 7);
      // Turned-back connectors lie in gaps too: the chain runs on without gaps.
      ExpectContinuous(a);
    }
  }
}

TEST(ElemConnect, MeetingPointsOfExtensionAndTrim) {
  CRoElemArray a;
  const DtLine l = L(0, 0, 10, 0), n = L(12, 2, 12, 10);
  a.AddDt(&l, 1);
  ASSERT_EQ(a.ConnectDt(&n, 2, 1), 1);
  EXPECT_TRUE(Near(LineAt(a, 0).end, DPoint{12, 0}));
  EXPECT_TRUE(Near(LineAt(a, 1).start, DPoint{12, 0}));
  CRoElemArray b;
  const DtLine m = L(8, -2, 8, 10);
  b.AddDt(&l, 1);
  ASSERT_EQ(b.ConnectDt(&m, 2, 1), 1);
  EXPECT_TRUE(Near(LineAt(b, 0).end, DPoint{8, 0}));
  EXPECT_TRUE(Near(LineAt(b, 1).start, DPoint{8, 0}));
  EXPECT_EQ(b.GetParam(0), 1);
}

TEST(ElemConnect, NoLastElement) {
  const DtLine n = L(0, 0, 1, 1);
  CRoElemArray empty;
  EXPECT_EQ(empty.ConnectDt(&n, 5, 1), 0);
  EXPECT_EQ(empty.GetCount(), 1);
  CRoElemArray points;
  const DPoint p{3, 3};
  points.AddDt(&p);
  points.AddDt(&p);
  EXPECT_EQ(points.ConnectDt(&n, 5, 1), 2);
  CRoElemArray poly;
  const DPoint pts[] = {{0, 0}, {5, 5}, {9, 0}, {9, 9}, {20, 20}};
  poly.AddDt(pts, 5, 0, 0.0f);
  EXPECT_EQ(poly.ConnectDt(&n, 5, 1), 2);
  EXPECT_EQ(Kinds(poly), (std::vector<int>{5, 7, 1}));
}

TEST(ElemConnect, PointsBehindTheLastElementStayAndTheSegmentGoesToTheEnd) {
  CRoElemArray a;
  const DtLine l = L(0, 0, 10, 0), n = L(12, 2, 12, 10);
  const DPoint p{50, 50};
  a.AddDt(&l, 1);
  a.AddDt(&p, 9);
  EXPECT_EQ(a.ConnectDt(&n, 2, 1), 2);
  EXPECT_EQ(Kinds(a), (std::vector<int>{1, 0, 1}));
  EXPECT_TRUE(Near(LineAt(a, 0).end, DPoint{12, 0}));
}

TEST(ElemConnect, ContinuationSlotsLeftByAReplacedPolylineAreNoPolyline) {
  // A segment set over a polyline head leaves the old continuation slots;
  // the segment is still the last element that joining works on.
  CRoElemArray a;
  const DPoint pts[] = {{0, 0}, {5, 5}, {9, 0}, {9, 9}, {20, 20}, {30, 30}};
  a.AddDt(pts, 6, 0, 0.0f);
  const DtLine l = L(0, 0, 10, 0), n = L(12, 2, 12, 10);
  DtElem slot{};
  slot.line = l;
  a.SetElem(0, ROELEM_LINE, &slot, 1);
  ASSERT_EQ(Kinds(a), (std::vector<int>{1, 7}));
  EXPECT_EQ(a.ConnectDt(&n, 2, 1), 2);
  EXPECT_EQ(Kinds(a), (std::vector<int>{1, 7, 1}));
  EXPECT_TRUE(Near(LineAt(a, 0).end, DPoint{12, 0}));
}

TEST(ElemConnect, SegmentAfterArc) {
  // A quarter arc from (10,0) to (0,10) about the origin.
  const DtArc q{{0, 0}, 10, 0, 90, 0};
  {
    SCOPED_TRACE("meeting");
    CRoElemArray a;
    a.AddDt(&q, 1);
    const DtLine n = L(0, 10, -10, 10);
    EXPECT_EQ(a.ConnectDt(&n, 2, 1), 1);
    ExpectContinuous(a);
  }
  {
    SCOPED_TRACE("crossing the arc: the arc is cut back");
    CRoElemArray a;
    a.AddDt(&q, 1);
    const DtLine n = L(0, 5, 20, 5);
    EXPECT_EQ(a.ConnectDt(&n, 2, 1), 1);
    ExpectContinuous(a);
    CRoElem e;
    a.GetElem(0, &e);
    DPoint s{0, 0}, t{0, 0};
    e.GetTipPoint(&s, &t);
    EXPECT_NEAR(t.y, 5, 1e-9);
  }
  {
    SCOPED_TRACE("on the tangent ahead: the segment starts at the arc's end");
    CRoElemArray a;
    a.AddDt(&q, 1);
    const DtLine n = L(-5, 10, -15, 10);
    EXPECT_EQ(a.ConnectDt(&n, 2, 1), 1);
    EXPECT_TRUE(Near(LineAt(a, 1).start, DPoint{0, 10}));
  }
  {
    SCOPED_TRACE("beside the tangent: connector along it");
    CRoElemArray a;
    a.AddDt(&q, 1);
    const DtLine n = L(-5, 12, -15, 12);
    EXPECT_EQ(a.ConnectDt(&n, 2, 1), 2);
    EXPECT_EQ(a.GetParam(1), 2 | kConn);
    ExpectContinuous(a);
  }
  {
    SCOPED_TRACE("arc extended to the carrier");
    CRoElemArray a;
    const DtArc shortArc{{0, 0}, 10, 0, 45, 0};
    a.AddDt(&shortArc, 1);
    const DtLine n = L(0, 10, -10, 10);
    EXPECT_EQ(a.ConnectDt(&n, 2, 1 | 4), 1);
    ExpectContinuous(a);
    CRoElem e;
    a.GetElem(0, &e);
    EXPECT_NEAR(e.m_Arc.GetOpenAngle(), 90, 1e-6);
  }
}

TEST(ElemConnect, SegmentEndingOnTheLastEllipseCutsItBack) {
  CRoElemArray a;
  const DtEllipse e{{0, 0}, 10, 5, 0, 0, 180, 0};
  a.AddDt(&e, 1);
  // Ends on the ellipse at x = 0, y = 5.
  const DtLine n = L(0, 20, 0, 5);
  EXPECT_EQ(a.ConnectDt(&n, 2, 1), -1);
  ASSERT_EQ(a.GetCount(), 1);
  CRoElem back;
  a.GetElem(0, &back);
  DPoint s{0, 0}, t{0, 0};
  back.GetTipPoint(&s, &t);
  EXPECT_NEAR(t.x, 0, 1e-6);
  EXPECT_NEAR(t.y, 5, 1e-6);
}

TEST(ElemConnect, AFullCircleAtTheEndIsNotReadForTips) {
  CRoElemArray a;
  const DtArc full{{0, 0}, 10, 0, 360, DTARC_FULL};
  a.AddDt(&full, 1);
  const DtLine n = L(20, 0, 30, 0);
  EXPECT_EQ(a.ConnectDt(&n, 2, 1), 1);
  EXPECT_EQ(a.GetCount(), 2);
  CRoElem back;
  a.GetElem(0, &back);
  EXPECT_TRUE(back.m_Arc.IsCircle(1));
  CRoElemArray b;
  const DtEllipse fe{{0, 0}, 10, 5, 0, 0, 360, DTARC_FULL};
  b.AddDt(&fe, 1);
  EXPECT_EQ(b.ConnectDt(&n, 2, 1), 1);
  EXPECT_EQ(b.GetCount(), 2);
}

TEST(ElemConnect, ElementForms) {
  CRoElemArray a;
  const DtLine l = L(0, 0, 10, 0);
  a.AddDt(&l, 1);
  const DtLine r = L(10, 0, 0, 0);
  EXPECT_EQ(a.ConnectElem(CRoElem(&r), 2), 0);  // cancels
  EXPECT_EQ(a.GetCount(), 0);
  a.AddDt(&l, 1);
  EXPECT_EQ(a.ConnectElemEx(CRoElem(&r), 2, 0), 1);
  const DPoint p{1, 1};
  EXPECT_EQ(a.ConnectElem(CRoElem(&p), 2), -1);
  EXPECT_EQ(a.GetCount(), 2);
}

TEST(ElemConnect, GapsWithinTheToleranceCloseAndWiderOnesDoNot) {
  // The sides of a square joined in order, each started a little off the
  // previous end: they meet at the crossings of their carriers.
  for (double gap : {0.0, 4e-7, 1e-3}) {
    SCOPED_TRACE(gap);
    const DtLine sides[] = {L(0, 0, 10, 0), L(10 + gap, gap, 10 + gap, 10), L(10, 10 + gap, gap, 10 + gap),
                            L(0, 10, 0, gap)};
    CRoElemArray a;
    for (const DtLine& s : sides) a.ConnectDt(&s, 1, 1);
    EXPECT_EQ(a.GetCount(), 4);
    for (int i = 0; i < a.GetCount(); ++i) EXPECT_EQ(a.GetParam(i), 1);
    ExpectContinuous(a);
  }
  // Pieces of one line: a gap within the tolerance is no gap; a wider one
  // stays open when overlaps are cancelled and gets a connector otherwise.
  struct Case {
    double gap;
    unsigned long flags;
    int count;
    bool continuous;
  };
  const Case cases[] = {{4e-7, 1, 2, true}, {1e-3, 1, 2, false}, {1e-3, 0, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.gap << " flags " << c.flags);
    CRoElemArray a;
    const DtLine first = L(0, 0, 10, 0), second = L(10 + c.gap, 0, 20, 0);
    a.AddDt(&first, 1);
    a.ConnectDt(&second, 1, c.flags);
    ASSERT_EQ(a.GetCount(), c.count);
    if (c.continuous) ExpectContinuous(a);
    if (!c.continuous) EXPECT_FALSE(Near(LineAt(a, 0).end, LineAt(a, 1).start, 1e-6));
    if (c.count == 3) EXPECT_EQ(a.GetParam(1), 1 | kConn);
  }
}

}  // namespace elem_connect_test

namespace elem_connect_curve_test {

using elem_connect_test::ExpectContinuous;
using elem_connect_test::Kinds;
using elem_connect_test::L;
constexpr LONG kConn = static_cast<LONG>(0x80000000u);
constexpr LONG kBoth = static_cast<LONG>(0xC0000000u);

DtArc Arc(double cx, double cy, double r, double s, double e, int cw = 0) {
  return DtArc{{cx, cy}, r, s, e, static_cast<uint16_t>(cw ? DTARC_CW : 0)};
}

CRoElem At(const CRoElemArray& a, int i) {
  CRoElem e;
  a.GetElem(i, &e);
  return e;
}

TEST(ElemConnectCurve, ReversingArcsCancel) {
  CRoElemArray a;
  const DtArc l = Arc(0, 0, 10, 0, 90), back = Arc(0, 0, 10, 90, 0, 1), part = Arc(0, 0, 10, 90, 30, 1);
  a.AddDt(&l, 4);
  EXPECT_EQ(a.ConnectDt(&back, 5, 1), -1);
  EXPECT_EQ(a.GetCount(), 0);
  a.AddDt(&l, 4);
  EXPECT_EQ(a.ConnectDt(&part, 5, 1), -1);
  ASSERT_EQ(a.GetCount(), 1);
  EXPECT_EQ(a.GetParam(0), 4);
  EXPECT_NEAR(At(a, 0).m_Arc.GetOpenAngle(), 30, 1e-9);
  // Without the flag both stay.
  CRoElemArray b;
  b.AddDt(&l, 4);
  EXPECT_EQ(b.ConnectDt(&back, 5, 0), 1);
  // The same with two elliptic arcs of one ellipse.
  CRoElemArray c;
  const DtEllipse el{{0, 0}, 10, 5, 0, 0, 90, 0}, eb{{0, 0}, 10, 5, 0, 90, 0, DTARC_CW};
  c.AddDt(&el, 1);
  EXPECT_EQ(c.ConnectDt(&eb, 2, 1), -1);
  EXPECT_EQ(c.GetCount(), 0);
}

TEST(ElemConnectCurve, FullCurvesOpenAtTheFirstCrossing) {
  CRoElemArray a;
  const DtLine l = L(-20, 0, 20, 0);
  a.AddDt(&l, 1);
  const DtArc circle{{0, 0}, 10, 0, 360, DTARC_FULL};
  EXPECT_EQ(a.ConnectDt(&circle, 2, 1), 1);
  CRoElem seg = At(a, 0), c = At(a, 1);
  EXPECT_NEAR(seg.m_Line.end.x, -10, 1e-9);
  EXPECT_NEAR(c.m_Arc.GetOpenAngle(), 360, 1e-9);
  DPoint s{0, 0}, e{0, 0};
  c.GetTipPoint(&s, &e);
  EXPECT_NEAR(s.x, -10, 1e-9);
  // Missing: -1 and nothing changes.
  CRoElemArray b;
  const DtLine far = L(-20, 50, 20, 50);
  b.AddDt(&far, 1);
  EXPECT_EQ(b.ConnectDt(&circle, 2, 1), -1);
  EXPECT_EQ(b.GetCount(), 1);
  const DtEllipse fe{{0, 0}, 10, 5, 0, 0, 360, DTARC_FULL};
  EXPECT_EQ(b.ConnectDt(&fe, 2, 1), -1);
  EXPECT_EQ(b.GetCount(), 1);
}

TEST(ElemConnectCurve, ArcsOnOneCircleAndCrossingArcs) {
  // The new arc ends on the last one: the last one is cut there, result 0.
  CRoElemArray a;
  const DtArc l = Arc(0, 0, 10, 0, 90);
  a.AddDt(&l, 1);
  // Starts off the last arc (at 120 deg) and ends inside it (45 deg) on the same circle.
  const DtArc nOn{{0, 0}, 10, 120, 405, 0};
  EXPECT_EQ(a.ConnectDt(&nOn, 2, 1), 0);
  EXPECT_NEAR(At(a, 0).m_Arc.GetOpenAngle(), 45, 1e-6);
  // Two arcs crossing twice: the last one ends at its second crossing.
  CRoElemArray b;
  const DtArc big = Arc(0, 0, 10, -90, 90), other = Arc(5, 0, 10, 90, 270);
  b.AddDt(&big, 1);
  EXPECT_EQ(b.ConnectDt(&other, 2, 1), 1);
  ExpectContinuous(b);
  DPoint s{0, 0}, e{0, 0};
  At(b, 0).GetTipPoint(&s, &e);
  EXPECT_GT(e.y, 0);  // the upper crossing comes second going counter-clockwise from -90
}

TEST(ElemConnectCurve, ArcAfterSegment) {
  // Crossing behind the segment's start: a connector with both marks, the arc unchanged.
  CRoElemArray a;
  const DtLine l = L(0, 0, 10, 0);
  a.AddDt(&l, 1);
  const DtArc behind = Arc(-5, 3, 5, 180, 270);  // runs down through (-5,-2)... crossing y=0 at x<0
  EXPECT_EQ(a.ConnectDt(&behind, 2, 1), 2);
  EXPECT_EQ(a.GetParam(1), 2 | kBoth);
  // An arc starting on the segment cuts it there.
  CRoElemArray b;
  b.AddDt(&l, 1);
  const DtArc on = Arc(6, 4, 4, 270, 360);
  EXPECT_EQ(b.ConnectDt(&on, 2, 1), 1);
  EXPECT_NEAR(At(b, 0).m_Line.end.x, 6, 1e-9);
  ExpectContinuous(b);
}

TEST(ElemConnectCurve, ParallelTangentsAtAGap) {
  // The last arc ends at (10,0) heading up; the new one starts at (14,0)
  // heading up (same way) or down (turning back).
  const DtArc l = Arc(0, 0, 10, -30, 0);
  const DtArc same = Arc(24, 0, 10, 180, 150, 1);   // starts at (14,0) heading up
  const DtArc back = Arc(24, 0, 10, 180, 210);      // starts at (14,0) heading down
  CRoElemArray a;
  a.AddDt(&l, 1);
  EXPECT_EQ(a.ConnectDt(&same, 2, 0), 2);
  EXPECT_EQ(a.GetParam(1), 2 | kConn);
  CRoElemArray b;
  b.AddDt(&l, 1);
  EXPECT_EQ(b.ConnectDt(&back, 2, 0), 2);
  EXPECT_EQ(b.GetParam(1), 2 | kBoth);
}

TEST(ElemConnectCurve, CurvesAfterAFullCurveAreAppendedAsTheyAre) {
  for (int kind : {ROELEM_ARC, ROELEM_ELLIPSE}) {
    SCOPED_TRACE(kind);
    CRoElemArray a;
    const DtArc full{{0, 0}, 10, 0, 360, DTARC_FULL};
    const DtEllipse fullE{{0, 0}, 10, 5, 0, 0, 360, DTARC_FULL};
    if (kind == ROELEM_ARC)
      a.AddDt(&full, 1);
    else
      a.AddDt(&fullE, 1);
    const DtArc n = Arc(30, 0, 5, 0, 90);
    const DtEllipse ne{{30, 0}, 5, 2, 0, 0, 90, 0};
    EXPECT_EQ(a.ConnectDt(&n, 2, 1), 1);
    EXPECT_EQ(a.ConnectDt(&ne, 3, 1) >= 1, true);
    CRoElem first = At(a, 0);
    EXPECT_TRUE(kind == ROELEM_ARC ? first.m_Arc.IsCircle(1) != 0 : first.m_Ellipse.IsFull(1) != 0);
  }
}

TEST(ElemConnectCurve, ACurveTurningAWholeTurnWithoutTheFullBitHasTips) {
  // Such a curve starts and ends at one point: it is joined by that point like
  // any arc, neither dropped nor left unjoined.
  const DtArc turn = Arc(0, 0, 10, 0, 360);
  const DtEllipse turnE{{0, 0}, 10, 5, 0, 0, 360, 0};
  ASSERT_TRUE(CDtArc(turn).IsCircle(1));
  ASSERT_FALSE(CDtArc(turn).IsCircle());
  for (int kind : {ROELEM_ARC, ROELEM_ELLIPSE}) {
    SCOPED_TRACE(kind);
    const DtLine seg = elem_connect_test::L(10, -5, 10, -20);
    const DtArc arc = Arc(25, 0, 10, 180, 270);
    for (int next : {ROELEM_LINE, ROELEM_ARC}) {
      SCOPED_TRACE(next);
      CRoElemArray a;
      if (kind == ROELEM_ARC)
        a.AddDt(&turn, 1);
      else
        a.AddDt(&turnE, 1);
      const int r = next == ROELEM_LINE ? a.ConnectDt(&seg, 2, 1) : a.ConnectDt(&arc, 2, 1);
      EXPECT_GE(r, 1);
      EXPECT_GE(a.GetCount(), 2);
      elem_connect_test::ExpectContinuous(a);
    }
  }
  // A whole-turn arc after a segment it does not meet is joined, not dropped.
  CRoElemArray b;
  const DtLine first = elem_connect_test::L(0, 0, 10, 0);
  b.AddDt(&first, 1);
  const DtArc gapTurn = Arc(20, 10, 10, 270, 630);
  EXPECT_GE(b.ConnectDt(&gapTurn, 2, 1), 1);
  EXPECT_GE(b.GetCount(), 2);
  elem_connect_test::ExpectContinuous(b);
}

TEST(ElemConnectCurve, ElementFormDispatchesCurves) {
  CRoElemArray a;
  const DtLine l = L(0, 0, 10, 0);
  a.AddDt(&l, 1);
  const DtArc q = Arc(10, 5, 5, 270, 360);
  EXPECT_EQ(a.ConnectElem(CRoElem(&q), 2), 1);
  const DtEllipse e{{20, 5}, 5, 3, 0, 180, 90, DTARC_CW};
  EXPECT_GE(a.ConnectElem(CRoElem(&e), 3), 2);
  ExpectContinuous(a);
  const DRect r{0, 0, 1, 1};
  EXPECT_EQ(a.ConnectElem(CRoElem(&r), 4), -1);
}


// Every way of joining a curve after a segment, an arc or an elliptic arc,
// pinned: the chain before (one element, parameter 1), the curve joined with
// parameter 2 and the flags, the result and the chain after.
struct Shape {
  char kind;  // 'L' x1 y1 x2 y2, 'A' cx cy r start end cw, 'E' cx cy r1 r2 rotation start end cw
  double v[8];
};

CRoElem Make(const Shape& s) {
  if (s.kind == 'L') {
    const DtLine l = L(s.v[0], s.v[1], s.v[2], s.v[3]);
    return CRoElem(&l);
  }
  if (s.kind == 'A') {
    const DtArc a = Arc(s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], static_cast<int>(s.v[5]));
    return CRoElem(&a);
  }
  const DtEllipse e{{s.v[0], s.v[1]}, s.v[2], s.v[3], s.v[4], s.v[5], s.v[6], static_cast<uint16_t>(s.v[7] ? DTARC_CW : 0)};
  return CRoElem(&e);
}

// Kinds, marks and tips at six digits: "L1 (0,0)-(10,0)" with c for a
// connector mark and b for both marks after the parameter.
std::string Describe(const CRoElemArray& a) {
  std::string out;
  char buf[160];
  auto fix = [](double v) { return std::fabs(v) < 5e-7 ? 0.0 : v; };
  for (int i = 0; i < a.GetCount(); ++i) {
    CRoElem e;
    LONG param = 0;
    if (!a.GetElem(i, &e, &param)) continue;
    DPoint s{0, 0}, t{0, 0};
    e.GetTipPoint(&s, &t);
    const char kind = e.IsLine() ? 'L' : e.IsArc() ? 'A' : e.IsEllipse() ? 'E' : '?';
    const LONG marks = param & kBoth;
    std::snprintf(buf, sizeof buf, "%s%c%ld%s (%.6g,%.6g)-(%.6g,%.6g)", out.empty() ? "" : " ", kind,
                  static_cast<long>(param & ~kBoth), marks == kBoth ? "b" : marks == kConn ? "c" : "", fix(s.x),
                  fix(s.y), fix(t.x), fix(t.y));
    out += buf;
  }
  return out;
}

struct JoinCase {
  const char* name;
  Shape last, curve;
  unsigned long flags;
  int rc;
  const char* after;
};

const JoinCase kJoins[] = {
    // An arc after a segment.
    {"ArcFromTheSegmentStartReplacesIt", {'L', {0, 0, -5, 5}}, {'A', {5, 0, 5, 180, -90, 1}}, 1, 0,
     "A2 (0,0)-(5,-5)"},
    {"ArcEndingWhereItCrossesTheSegmentStartDropsBoth", {'L', {20, -10, 5, 15}}, {'A', {20, -15, 5, 405, 90}}, 4, 0,
     ""},
    {"ArcCrossingAtTheSegmentStartReplacesIt", {'L', {5, 20, -5, -5}}, {'A', {5, 5, 15, 495, 360, 1}}, 4, 0,
     "A2 (5,20)-(20,5)"},
    {"ArcStartingAheadOnTheCarrier", {'L', {0, 0, 10, 0}}, {'A', {20, 0, 5, 180, 90, 1}}, 1, 1,
     "L1 (0,0)-(15,0) A2 (15,0)-(20,5)"},
    {"ExtensionMeetsTwiceOnTheArc", {'L', {-10, -5, 5, -15}}, {'A', {20, -20, 5, 0, -45}}, 4, 1,
     "L1 (-10,-5)-(15.3846,-21.9231) A2 (15.3846,-21.9231)-(23.5355,-23.5355)"},
    {"ExtensionMeetsTwiceTheNearerWins", {'L', {-20, 20, 5, 15}}, {'A', {20, 0, 20, 360, 45, 1}}, 5, 1,
     "L1 (-20,20)-(6.44959,14.7101) A2 (6.44959,14.7101)-(34.1421,14.1421)"},
    {"ExtensionMeetsOnce", {'L', {5, 10, 10, 0}}, {'A', {10, 5, 15, 45, 0}}, 5, 1,
     "L1 (5,10)-(14.6332,-9.2665) A2 (14.6332,-9.2665)-(25,5)"},
    {"ParallelBackwardTangentMeetsTheArc", {'L', {0, 5, 0, 0}}, {'A', {15, 0, 20, -180, 90}}, 0, 1,
     "L1 (0,5)-(0,-13.2288) A2 (0,-13.2288)-(15,20)"},
    {"ParallelBackwardTangentMeetsNothing", {'L', {0, 0, 0, 5}}, {'A', {15, -15, 5, 0, 405, 1}}, 5, 2,
     "L1 (0,0)-(0,5) L2b (0,5)-(20,-15) A2 (20,-15)-(18.5355,-11.4645)"},
    {"TangentsMeetAhead", {'L', {5, -10, 5, 0}}, {'A', {0, 20, 5, 450, 0}}, 1, 2,
     "L1 (5,-10)-(5,25) L2c (5,25)-(0,25) A2 (0,25)-(5,20)"},
    {"TangentsMeetBehindWithoutCancel", {'L', {10, 5, 20, 0}}, {'A', {0, 5, 10, 90, 540}}, 0, 2,
     "L1 (10,5)-(20,0) L2b (20,0)-(0,15) A2 (0,15)-(-10,5)"},
    {"TangentsMeetBehindArcStartOnCarrier", {'L', {5, -5, 0, -15}}, {'A', {10, -15, 20, 450, 135, 1}}, 1, 0,
     "A2 (10,5)-(-4.14214,-0.857864)"},
    {"TangentsMeetBehindPlainConnector", {'L', {5, 20, -5, 0}}, {'A', {-15, -5, 10, 540, -90}}, 1, 2,
     "L1 (5,20)-(-5,0) L2c (-5,0)-(-25,-5) A2 (-25,-5)-(-15,-15)"},
    // An arc after an arc.
    {"ReversedArcRunsPastTheStart", {'A', {5, 5, 5, 270, 0, 1}}, {'A', {5, 5, 5, 0, 300}}, 5, 0,
     "A2 (5,0)-(7.5,0.669873)"},
    {"ArcStartingOnTheLastArc", {'A', {10, 20, 20, 450, 0}}, {'A', {0, 0, 10, 360, 225, 1}}, 1, 1,
     "A1 (10,40)-(10,0) A2 (10,0)-(-7.07107,-7.07107)"},
    {"CrossingsAtBothEndsOfTheLastArc", {'A', {0, 0, 10, 0, 90}}, {'A', {10, 10, 10, 170, 280}}, 1, 1,
     "A1 (10,0)-(0,10) A2 (0,10)-(11.7365,0.151922)"},
    {"TwoCrossings", {'A', {-10, 10, 10, 90, 0}}, {'A', {-15, 5, 15, -45, 495}}, 4, 1,
     "A1 (-10,20)-(-0.255211,7.75521) A2 (-0.255211,7.75521)-(-25.6066,15.6066)"},
    {"OneCrossingAtTheLastStart", {'A', {0, 15, 15, 270, 0}}, {'A', {0, -15, 15, 540, -135, 1}}, 5, 0,
     "A2 (-15,-15)-(-10.6066,-25.6066)"},
    {"OneCrossing", {'A', {5, 15, 20, 45, 0}}, {'A', {10, 5, 20, 495, 225}}, 1, 1,
     "A1 (19.1421,29.1421)-(-9.67556,1.41222) A2 (-9.67556,1.41222)-(-4.14214,-9.14214)"},
    {"ExtensionCheapestOnTheSecondCrossing", {'A', {-20, 5, 15, 270, 90, 1}}, {'A', {5, 5, 15, 45, 450, 1}}, 4, 1,
     "A1 (-20,-10)-(-7.5,13.2916) A2 (-7.5,13.2916)-(5,20)"},
    {"ExtensionLeastChange", {'A', {5, -5, 10, 270, 90}}, {'A', {0, 0, 15, 270, 45, 1}}, 4, 1,
     "A1 (5,-15)-(2.75521,-14.7448) A2 (2.75521,-14.7448)-(10.6066,10.6066)"},
    {"ArcsClosedByConnectors", {'A', {0, 10, 5, 360, 90, 1}}, {'A', {15, -5, 5, 315, 495, 1}}, 5, 3,
     "A1 (5,10)-(0,15) L2c (0,15)-(42.0711,15) L2c (42.0711,15)-(18.5355,-8.53553) "
     "A2 (18.5355,-8.53553)-(11.4645,-1.46447)"},
    // An arc after an elliptic arc.
    {"EllipseCrossedTwice", {'E', {5, 20, 20, 5, 0, 225, 405, 1}}, {'A', {5, 5, 20, 180, -90, 1}}, 0, 1,
     "E1 (-9.14214,16.4645)-(5,25) A2 (5,25)-(5,-15)"},
    {"EllipseCrossedOnce", {'E', {-5, 20, 5, 5, 0, 135, 135, 1}}, {'A', {-20, 20, 10, 225, 0, 1}}, 5, 0,
     "E1 (-8.53553,23.5355)-(-10,20)"},
    {"EllipseExtension", {'E', {-15, 0, 15, 15, 0, 360, 90}}, {'A', {-5, -5, 5, 0, 495}}, 5, 1,
     "E1 (0,0)-(-3.65831,-9.81662) A2 (-3.65831,-9.81662)-(-8.53553,-1.46447)"},
    {"EllipseClosedByConnectors", {'E', {-5, 0, 15, 10, 0, 90, 225, 1}}, {'A', {10, 0, 20, 0, 495}}, 0, 2,
     "E1 (-5,10)-(-15.6066,-7.07107) L2c (-15.6066,-7.07107)-(30,0) A2 (30,0)-(-4.14214,14.1421)"},
    // An elliptic arc after a segment or a curve.
    {"EllipseFromTheSegmentStartReplacesIt", {'L', {0, 10, 5, 15}}, {'E', {-20, 10, 20, 20, 0, 0, 315}}, 4, 0,
     "E2 (0,10)-(-5.85786,-4.14214)"},
    {"ReversedEllipseRunsPastTheStart", {'E', {0, 5, 20, 10, 0, 45, 0, 1}}, {'E', {0, 5, 20, 10, 0, 0, 75}}, 5, 0,
     "E2 (14.1421,12.0711)-(5.17638,14.6593)"},
    {"ReversedEllipseEndsOnTheLast", {'E', {20, -5, 5, 5, 0, 0, 540}}, {'E', {20, -5, 5, 5, 0, 540, 30, 1}}, 5, -1,
     "E1 (25,-5)-(24.3301,-2.5)"},
    {"ReversedEllipseKeptWithoutCancel", {'E', {5, -15, 5, 5, 0, 540, 0, 1}}, {'E', {5, -15, 5, 5, 0, 0, 540}}, 4, 1,
     "E1 (0,-15)-(10,-15) E2 (10,-15)-(0,-15)"},
    {"EllipseCrossingAtTheSegmentStart", {'L', {5, 0, 0, 10}}, {'E', {5, 5, 5, 5, 45, 90, 90}}, 4, 0,
     "E2 (5,0)-(1.46447,8.53553)"},
    {"EllipseCrossingTheSegment", {'L', {-10, 0, 10, 0}}, {'E', {0, 0, 5, 3, 0, 90, 300}}, 4, 1,
     "L1 (-10,0)-(-5,0) E2 (-5,0)-(2.5,-2.59808)"},
    {"EllipseTangentParallel", {'L', {0, 10, 5, 10}}, {'E', {5, 5, 20, 10, 0, 90, 135}}, 1, 2,
     "L1 (0,10)-(5,10) L2c (5,10)-(5,15) E2 (5,15)-(-9.14214,12.0711)"},
    {"EllipseTangentsMeetAhead", {'L', {5, 5, -20, -5}}, {'E', {15, 0, 5, 5, 0, 450, 45, 1}}, 5, 2,
     "L1 (5,5)-(5,5) L2c (5,5)-(15,5) E2 (15,5)-(18.5355,3.53553)"},
    {"EllipseTangentsMeetBehind", {'L', {20, 0, 5, 5}}, {'E', {0, 0, 5, 5, -90, 540, -90, 1}}, 0, 2,
     "L1 (20,0)-(5,5) L2b (5,5)-(0,5) E2 (0,5)-(-5,0)"},
    {"EllipseCrossingAnArcTwice", {'A', {15, -5, 10, -135, 0, 1}}, {'E', {5, 5, 10, 5, -90, 495, 315, 1}}, 4, 1,
     "A1 (7.92893,-12.0711)-(9.95306,3.63298) E2 (9.95306,3.63298)-(1.46447,-2.07107)"},
    {"EllipseCrossingAnArcOnce", {'A', {0, 10, 10, 90, -135, 1}}, {'E', {-5, 20, 10, 10, 0, 495, 495}}, 0, 1,
     "A1 (0,20)-(4.9162,18.7081) E2 (4.9162,18.7081)-(-12.0711,27.0711)"},
    {"EllipseCrossingAnEllipse", {'E', {0, 0, 10, 5, 0, 0, 90}}, {'E', {5, 0, 5, 5, 0, 90, 270}}, 1, 1,
     "E1 (10,0)-(3.33333,4.71405) E2 (3.33333,4.71405)-(5,-5)"},
    {"EllipseAfterAnArcClosedByConnectors", {'A', {5, 5, 15, 180, 90, 1}}, {'E', {0, 20, 5, 5, 0, 90, 180}}, 4, 2,
     "A1 (-10,5)-(5,20) L2b (5,20)-(0,25) E2 (0,25)-(-5,20)"},
};

TEST(ElemConnectCurve, EveryJoiningPathKeepsItsResult) {
  for (const JoinCase& k : kJoins) {
    SCOPED_TRACE(k.name);
    CRoElemArray a;
    a.AddElem(Make(k.last), 1);
    const CRoElem curve = Make(k.curve);
    int rc = 0;
    if (curve.IsArc()) {
      const DtArc rec = curve.m_Arc.GetDt();
      rc = a.ConnectDt(&rec, 2, k.flags);
    } else {
      const DtEllipse rec = curve.m_Ellipse.GetDt();
      rc = a.ConnectDt(&rec, 2, k.flags);
    }
    EXPECT_EQ(rc, k.rc);
    EXPECT_EQ(Describe(a), k.after);
  }
}

}  // namespace elem_connect_curve_test
