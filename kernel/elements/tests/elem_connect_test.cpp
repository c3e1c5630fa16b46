// Tests kernel/elements/RoElemArrayConnect.cpp.
// Joining segments onto the end of an element chain: meeting, extending,
// cancelling overlaps and connectors with their marks.
#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace elem_connect_curve_test
