// Tests kernel/search/RoSchLoopDtb.cpp, RoSchLoopDtbCheck.cpp, RoSchLoopDtbExtend.cpp and
// RoSchLoopDtbAnalyze.cpp: the loop trace's work store (storing, joining at T, X and L
// junctions, merging collinear pieces, refusals, start and pass points, taking back),
// extending points to elements, the loop's analysis and the inside tests.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "geometry/DtPolyLine.h"
#include "search/RoSchLoopDtb.h"

namespace sch_loop_dtb_test {

constexpr double kTol = 1e-9;

// A drawing with the trace open on it.
struct Trace : ::testing::Test {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  LinAttr ink{1, 0, 0, 0, 0, 0};
  CRoSchLoopDtb loop;

  Trace() {
    const DRect area{-100, -100, 200, 200};
    fig.GetFigInt()->SetArea(&area, 1);
    loop.SetFig(&fig);
    loop.Reset();
  }
  ~Trace() override { loop.Close(); }

  CRoDtbRecord Read(DWORD address) {
    CRoDtbRecord r;
    set->Read(no, address, &r);
    return r;
  }
  CRoDtbRecord Line(double x1, double y1, double x2, double y2) {
    const DtLine l{{x1, y1}, {x2, y2}};
    return Read(DWORD(set->Write(no, 0, &l, &ink)));
  }
  CRoDtbRecord Arc(DPoint c, double r, double s, double e, uint16_t flags = 0) {
    const DtArc a{c, r, s, e, flags};
    return Read(DWORD(set->Write(no, 0, &a, &ink)));
  }
  CRoDtbRecord Poly(std::vector<DPoint> pts, uint16_t flags = 0) {
    const DtPolyLine pl{int(pts.size()), pts.data(), flags};
    return Read(DWORD(set->Write(no, 0, &pl, &ink)));
  }
  int Add(CRoDtbRecord rec, DPoint click) { return loop.ElemAdd(&click, &rec, 1); }
  // The records of the trace in loop order (a polyline takes more than one cell).
  std::vector<CRoDtbRecord> Pieces() {
    std::vector<CRoDtbRecord> out;
    for (int i = 1; i <= loop.GetCount(); ++i) {
      CRoDtbRecord r;
      const int got = loop.Read(i, &r, nullptr, nullptr, nullptr, nullptr);
      if (got >= 0 && (got & 1) == 0) out.push_back(r);
    }
    return out;
  }
  CRoDtbRecord Piece(int i) {
    CRoDtbRecord r;
    loop.Read(i, &r, nullptr, nullptr, nullptr, nullptr);
    return r;
  }
  DtLine LineAt(int i) {
    DtLine l{};
    Piece(i).GetDtLine(&l);
    return l;
  }
  // A closed counter-clockwise square traced from its four sides.
  void Square(double x, double y, double s) {
    ASSERT_EQ(Add(Line(x, y, x + s, y), {x + 1, y}), 0);
    ASSERT_EQ(Add(Line(x + s, y, x + s, y + s), {x + s, y + 1}), 0);
    ASSERT_EQ(Add(Line(x + s, y + s, x, y + s), {x + s - 1, y + s}), 0);
    ASSERT_EQ(Add(Line(x, y + s, x, y), {x, y + s - 1}), 0);
  }
};

void ExpectLine(const DtLine& l, DPoint s, DPoint e) {
  EXPECT_NEAR(l.start.x, s.x, kTol);
  EXPECT_NEAR(l.start.y, s.y, kTol);
  EXPECT_NEAR(l.end.x, e.x, kTol);
  EXPECT_NEAR(l.end.y, e.y, kTol);
}

// ---------------------------------------------------------------------------
// Storing and joining

TEST_F(Trace, FirstLineIsTurnedTowardsTheClickAndStoredWithArrowOnActiveLayer) {
  EXPECT_EQ(Add(Line(0, 0, 10, 0), {9, 0}), 0);
  EXPECT_EQ(loop.GetCount(), 1);
  ExpectLine(LineAt(1), {10, 0}, {0, 0});
  int ts = -1, te = -1;
  Piece(1).GetTip(&ts, &te);
  EXPECT_EQ(ts, 0);
  EXPECT_EQ(te, 0x88);
  EXPECT_EQ(loop.GetFirstPoint().x, 10);
  int dtb = 0, elem = 0;
  loop.GetFirstSrc(&dtb, &elem);
  EXPECT_EQ(dtb, no);
  EXPECT_GT(elem, 0);
  // The base link names the drawing element.
  int linkDtb = 0, linkAddr = 0;
  loop.GetBaseLink(1, nullptr, &linkDtb, &linkAddr, nullptr);
  EXPECT_EQ(linkDtb, no);
  EXPECT_EQ(linkAddr, elem);
}

struct JunctionCase {
  const char* name;
  DtLine candidate;
  DPoint click;
  int result;
  DtLine cur;    // the current line afterwards
  DtLine piece;  // the stored candidate piece (when result is 0)
};

TEST_F(Trace, JunctionsOfLineAfterLine) {
  const JunctionCase cases[] = {
      {"T", {{5, -5}, {5, 5}}, {5, 4}, 0, {{0, 0}, {5, 0}}, {{5, 0}, {5, 5}}},
      {"X", {{7, -3}, {7, 3}}, {7, -2}, 0, {{0, 0}, {7, 0}}, {{7, 0}, {7, -3}}},
      {"L", {{10, 0}, {10, 8}}, {10, 7}, 0, {{0, 0}, {10, 0}}, {{10, 0}, {10, 8}}},
      {"L reversed", {{10, 8}, {10, 0}}, {10, 7}, 0, {{0, 0}, {10, 0}}, {{10, 0}, {10, 8}}},
      {"at the current start", {{0, -5}, {0, 5}}, {0, 4}, -2, {{0, 0}, {10, 0}}, {}},
      {"not reaching", {{12, -5}, {12, 5}}, {12, 4}, -2, {{0, 0}, {10, 0}}, {}},
      {"parallel apart", {{10, 1}, {20, 1}}, {15, 1}, -2, {{0, 0}, {10, 0}}, {}},
      {"runs back over", {{10, 0}, {4, 0}}, {5, 0}, -3, {{0, 0}, {10, 0}}, {}},
  };
  for (const JunctionCase& c : cases) {
    SCOPED_TRACE(c.name);
    loop.Reset();
    ASSERT_EQ(Add(Line(0, 0, 10, 0), {1, 0}), 0);
    EXPECT_EQ(Add(Line(c.candidate.start.x, c.candidate.start.y, c.candidate.end.x, c.candidate.end.y), c.click),
              c.result);
    if (c.result == 0) {
      ASSERT_EQ(loop.GetCount(), 2);
      ExpectLine(LineAt(1), c.cur.start, c.cur.end);
      ExpectLine(LineAt(2), c.piece.start, c.piece.end);
    } else {
      EXPECT_EQ(loop.GetCount(), 1);
      ExpectLine(LineAt(1), c.cur.start, c.cur.end);
    }
  }
}

TEST_F(Trace, ExtensionBitJoinsAtTheCrossingOfTheExtendedLines) {
  loop.SetCondition(SCHLOOP_EXTEND);
  ASSERT_EQ(Add(Line(0, 0, 10, 0), {1, 0}), 0);
  EXPECT_EQ(Add(Line(12, 2, 12, 5), {12, 4}), 0);
  ExpectLine(LineAt(1), {0, 0}, {12, 0});
  ExpectLine(LineAt(2), {12, 0}, {12, 5});
}

TEST_F(Trace, CollinearContinuationIsMergedUnlessNoMergeBit) {
  ASSERT_EQ(Add(Line(0, 0, 10, 0), {1, 0}), 0);
  const CRoDtbRecord next = Line(10, 0, 20, 0);
  EXPECT_EQ(Add(next, {15, 0}), 1);
  EXPECT_EQ(loop.GetCount(), 1);
  ExpectLine(LineAt(1), {0, 0}, {20, 0});
  EXPECT_EQ(loop.GetBindElemCount(), 1);
  EXPECT_EQ(loop.FindBindElem(SchElem{next.GetDtb(), next.GetElemNo(), 0}), 0);

  loop.Reset();
  loop.SetCondition(SCHLOOP_NO_MERGE);
  ASSERT_EQ(Add(Line(0, 0, 10, 0), {1, 0}), 0);
  EXPECT_EQ(Add(Line(10, 0, 20, 0), {15, 0}), 0);
  EXPECT_EQ(loop.GetCount(), 2);
  EXPECT_EQ(loop.GetBindElemCount(), 0);
}

TEST_F(Trace, OverlapIsANewElementWithOverlapBit) {
  loop.SetCondition(SCHLOOP_OVERLAP_NEW);
  ASSERT_EQ(Add(Line(0, 0, 10, 0), {1, 0}), 0);
  EXPECT_EQ(Add(Line(10, 0, 4, 0), {5, 0}), 0);
  EXPECT_EQ(loop.GetCount(), 2);
}

TEST_F(Trace, DegenerateCandidatesAreRefused) {
  CRoDtbRecord zero = Line(3, 3, 3, 3);
  const DPoint click{3, 3};
  EXPECT_EQ(loop.ElemAdd(&click, &zero, 1), -1);
  CRoDtbRecord arc = Arc({0, 0}, 5, 30, 30);
  EXPECT_EQ(loop.ElemAdd(&click, &arc, 1), -1);
  EXPECT_EQ(loop.GetCount(), 0);
}

TEST_F(Trace, SquareClosesAtItsStartAndNextElementAddsNothing) {
  Square(0, 0, 10);
  ASSERT_EQ(loop.GetCount(), 4);
  DPoint first{}, last{};
  ASSERT_EQ(loop.GetLoopCurTipPoint(&first, &last), 1);
  EXPECT_EQ(loop.IsLoopFirstPoint(&last), 1);
  // A candidate starting at the loop's start stores nothing; the arrow stays.
  CRoDtbRecord again = Line(0, 0, 10, 0);
  const DPoint click{1, 0};
  EXPECT_EQ(loop.SetCurRecord(&again, 1), 0);
  EXPECT_EQ(loop.GetCount(), 4);
}

TEST_F(Trace, CandidateReachingTheFirstElementInsideClosesThere) {
  // A U open at the top, closed by a line that crosses both arms.
  ASSERT_EQ(Add(Line(0, 10, 0, 0), {0, 9}), 0);
  ASSERT_EQ(Add(Line(0, 0, 10, 0), {5, 0}), 0);
  ASSERT_EQ(Add(Line(10, 0, 10, 10), {10, 5}), 0);
  EXPECT_EQ(Add(Line(12, 6, -2, 6), {5, 6}), 0);
  ASSERT_EQ(loop.GetCount(), 4);
  ExpectLine(LineAt(1), {0, 6}, {0, 0});
  ExpectLine(LineAt(3), {10, 0}, {10, 6});
  ExpectLine(LineAt(4), {10, 6}, {0, 6});
  EXPECT_NEAR(loop.GetFirstPoint().y, 6, kTol);
}

TEST_F(Trace, FullCircleFirstIsTheWholeLoop) {
  EXPECT_EQ(Add(Arc({0, 0}, 5, 0, 360, DTARC_FULL | DTARC_AREA), {5, 0}), 2);
  ASSERT_EQ(loop.GetCount(), 1);
  DtArc a{};
  Piece(1).GetDtArc(&a);
  EXPECT_EQ(a.flags & DTARC_AREA, 0);
}

TEST_F(Trace, ClosedPolylineIsStoredWithoutItsAreaFlag) {
  EXPECT_EQ(Add(Poly({{0, 0}, {10, 0}, {10, 10}}, DTPOLY_AREA), {5, 0}), 0);
  ASSERT_EQ(Pieces().size(), 1u);
  CDtPolyLine pl;
  Pieces()[0].GetDtPolyLine(&pl);
  EXPECT_EQ(pl.IsArea(), 0);
}

// With the extension bit a line meets a polyline where it crosses the
// polyline or the extension of its last segment, never through the line's
// own extension behind its start.
TEST_F(Trace, ExtensionBitJoinsALineToThePolylinesLastSegment) {
  loop.SetCondition(SCHLOOP_EXTEND);
  ASSERT_EQ(Add(Poly({{0, 0}, {10, 0}, {10, 10}}), {1, 0}), 0);
  EXPECT_EQ(Add(Line(5, 20, 5, 15), {5, 16}), -2) << "only the line's extension reaches the polyline";
  ASSERT_EQ(Pieces().size(), 1u);
  EXPECT_EQ(Add(Line(2, 14, 8, 14), {7, 14}), 0) << "it reaches the last segment's extension";
  const std::vector<CRoDtbRecord> pieces = Pieces();
  ASSERT_EQ(pieces.size(), 2u);
  CDtPolyLine a;
  pieces[0].GetDtPolyLine(&a);
  DPoint ae{};
  a.GetTipPoint(nullptr, &ae);
  EXPECT_NEAR(ae.x, 10, kTol);
  EXPECT_NEAR(ae.y, 14, kTol);
  DPoint ls{};
  pieces[1].GetTipPoint(&ls, nullptr);
  EXPECT_NEAR(ls.x, 10, kTol);
  EXPECT_NEAR(ls.y, 14, kTol);
}

TEST_F(Trace, PolylinesTouchingAtAVertexJoinThere) {
  ASSERT_EQ(Add(Poly({{0, 0}, {5, 0}, {10, 0}}), {1, 0}), 0);
  EXPECT_EQ(Add(Poly({{10, 0}, {10, 5}, {10, 10}}), {10, 9}), 0);
  const std::vector<CRoDtbRecord> pieces = Pieces();
  ASSERT_EQ(pieces.size(), 2u);
  CDtPolyLine a, b;
  pieces[0].GetDtPolyLine(&a);
  pieces[1].GetDtPolyLine(&b);
  DPoint ae{}, bs{}, be{};
  a.GetTipPoint(nullptr, &ae);
  b.GetTipPoint(&bs, &be);
  EXPECT_NEAR(ae.x, 10, kTol);
  EXPECT_NEAR(bs.x, 10, kTol);
  EXPECT_NEAR(bs.y, 0, kTol);
  EXPECT_NEAR(be.y, 10, kTol);
}

TEST_F(Trace, HalfCircleOnALineClosesTheLoopInsideTheFirstElement) {
  ASSERT_EQ(Add(Line(-10, 0, 10, 0), {-9, 0}), 0);
  // The upper half circle of radius 5 about the origin meets the line at
  // x = 5 (nearer the click) and again at x = -5, inside the first element.
  EXPECT_EQ(Add(Arc({0, 0}, 5, 0, 180), {4, 3}), 0);
  ASSERT_EQ(loop.GetCount(), 2);
  ExpectLine(LineAt(1), {-5, 0}, {5, 0});
  EXPECT_NEAR(loop.GetFirstPoint().x, -5, 1e-9);
  DtArc a{};
  Piece(2).GetDtArc(&a);
  DPoint s{}, e{};
  CDtArc(a).GetTipPoint(&s, &e);
  EXPECT_NEAR(s.x, 5, 1e-6);
  EXPECT_NEAR(s.y, 0, 1e-6);
  EXPECT_NEAR(e.x, -5, 1e-6);
  EXPECT_EQ(loop.IsLoopFirstPoint(&e), 1);
  int dir = 0;
  unsigned long flags = 0;
  DRect rect{};
  double length = 0, area = 0;
  loop.Analyze(&dir, &flags, &rect, &length, &area);
  EXPECT_EQ(flags, 0x40000u);
  EXPECT_EQ(dir, -1);
  EXPECT_NEAR(length, 10 + M_PI * 5, 1e-6);
  EXPECT_NEAR(std::fabs(area), M_PI * 25 / 2, 1e-2);
}

// ---------------------------------------------------------------------------
// Start, pass and end points; taking back

TEST_F(Trace, StartAndPassPoints) {
  const DPoint p{0, 0};
  EXPECT_EQ(loop.StartPointAdd(0, &p), 0);
  EXPECT_EQ(loop.GetCount(), 1);
  EXPECT_EQ(loop.StartPointAdd(0, &p), -1);
  const DPoint near{0, 1e-9};
  EXPECT_EQ(loop.PassPointAdd(0, &near), 1);
  const DPoint q{10, 0};
  EXPECT_EQ(loop.PassPointAdd(0, &q), 0);
  ASSERT_EQ(loop.GetCount(), 1);
  const CRoDtbRecord line = Piece(1);
  EXPECT_TRUE(line.IsLineType());
  EXPECT_EQ(line.GetLineStyle(), 1);
  ExpectLine(LineAt(1), {0, 0}, {10, 0});
}

TEST_F(Trace, PassPointOnEmptyLoopActsAsStartPoint) {
  const DPoint p{3, 4};
  EXPECT_EQ(loop.PassPointAdd(0, &p), 0);
  EXPECT_EQ(loop.GetStartPointFlag(), 1);
  EXPECT_TRUE(Piece(1).IsPointType());
}

TEST_F(Trace, ElementAfterStartPointReplacesItWithAConnectingLine) {
  const DPoint p{5, -5};
  ASSERT_EQ(loop.StartPointAdd(0, &p), 0);
  EXPECT_EQ(Add(Line(0, 0, 10, 0), {9, 0}), 0);
  ASSERT_EQ(loop.GetCount(), 2);
  EXPECT_TRUE(Piece(1).IsLineType());
  ExpectLine(LineAt(1), {5, -5}, {5, 0});
  ExpectLine(LineAt(2), {5, 0}, {10, 0});
}

TEST_F(Trace, EndPointEndsAtTheFootAndAddsAClosingLine) {
  ASSERT_EQ(Add(Line(0, 0, 10, 0), {1, 0}), 0);
  const DPoint p{6, 3};
  EXPECT_EQ(loop.EndPointAdd(0, &p), 0);
  ASSERT_EQ(loop.GetCount(), 2);
  ExpectLine(LineAt(1), {0, 0}, {6, 0});
  ExpectLine(LineAt(2), {6, 0}, {6, 3});
}

TEST_F(Trace, BackRestoresTheCutElementOnlyWithRestore) {
  for (int restore : {1, 0}) {
    SCOPED_TRACE(restore);
    loop.Reset();
    ASSERT_EQ(Add(Line(0, 0, 10, 0), {1, 0}), 0);
    ASSERT_EQ(Add(Line(5, -5, 5, 5), {5, 4}), 0);
    ExpectLine(LineAt(1), {0, 0}, {5, 0});
    EXPECT_EQ(loop.ElemBack(1, restore), 0);
    ASSERT_EQ(loop.GetCount(), 1);
    ExpectLine(LineAt(1), {0, 0}, {restore ? 10.0 : 5.0, 0});
  }
}

TEST_F(Trace, TakingBackEveryRecordAfterAStartPointResets) {
  const DPoint p{0, 0};
  ASSERT_EQ(loop.StartPointAdd(0, &p), 0);
  EXPECT_EQ(loop.ElemBack(1, 1), 0);
  EXPECT_EQ(loop.GetCount(), 0);
  EXPECT_EQ(loop.RefCurRecord(), nullptr);
  EXPECT_EQ(loop.GetStartPointFlag(), 0);
}

TEST_F(Trace, ResetKeepsConditionAndTolerance) {
  loop.SetCondition(0x8800);
  loop.SetErrDist(0.5);
  loop.Reset();
  EXPECT_EQ(loop.GetCondition(), 0x8800u);
  EXPECT_EQ(loop.GetErrDist(), 0.5);
  EXPECT_EQ(loop.IsZERO(0.49), 1);
  EXPECT_EQ(loop.IsZERO(0.5), 0);
}

TEST_F(Trace, FirstPointTestIsStrictAtTheTolerance) {
  loop.SetErrDist(0.1);
  ASSERT_EQ(Add(Line(0, 0, 10, 0), {1, 0}), 0);
  const DPoint inside{0.09, -0.09}, onX{0.1, 0}, onY{0, 0.1};
  EXPECT_EQ(loop.IsLoopFirstPoint(&inside), 1);
  EXPECT_EQ(loop.IsLoopFirstPoint(&onX), 0);
  EXPECT_EQ(loop.IsLoopFirstPoint(&onY), 0);
}

TEST_F(Trace, GapBridgeJoinsAnElementThatDoesNotMeet) {
  loop.SetCondition(SCHLOOP_GAP_BRIDGE);
  ASSERT_EQ(Add(Line(0, 0, 10, 0), {1, 0}), 0);
  EXPECT_EQ(Add(Line(12, 1, 12, 8), {12, 2}), 0);
  ASSERT_EQ(loop.GetCount(), 3);
  ExpectLine(LineAt(2), {10, 0}, {12, 1});
  EXPECT_EQ(Piece(2).GetLineStyle(), 1);
  ExpectLine(LineAt(3), {12, 1}, {12, 8});
}

// ---------------------------------------------------------------------------
// Extension of points to elements and polyline pieces

TEST_F(Trace, ExtendPointToLine) {
  CRoDtbRecord rec = Line(0, 0, 10, 0);
  const DPoint beyond{12, 3};
  EXPECT_EQ(loop.ExtendPointToElem(&beyond, nullptr, &rec), -2);
  loop.SetCondition(SCHLOOP_EXTEND);
  EXPECT_EQ(loop.ExtendPointToElem(&beyond, nullptr, &rec), 0);
  DtLine l{};
  rec.GetDtLine(&l);
  ExpectLine(l, {0, 0}, {12, 0});
  const DPoint atStart{0, 4};
  EXPECT_EQ(loop.ExtendPointToElem(&atStart, nullptr, &rec), -2);
  const DPoint mid{4, 1}, dir{0, 0};
  EXPECT_EQ(loop.ExtendPointToElem(&mid, &dir, &rec), 0);
  rec.GetDtLine(&l);
  ExpectLine(l, {4, 0}, {0, 0});
}

// Arcs and ellipses: the foot is taken radially (on the ellipse by its
// perpendicular); the end moves to it, a full curve is opened there, a foot
// off the curve or at its start is refused unless the trace extends.
TEST_F(Trace, ExtendPointToArcsAndEllipses) {
  const double kHalf = std::sqrt(0.5);
  struct Case {
    const char* what;
    bool ellipse;
    double start, end;
    uint16_t flags;
    DPoint pt;
    bool extend;
    int result;
    double wantStart, wantEnd;  // angles after the call
  };
  const Case cases[] = {
      {"arc: the end moves to the foot", false, 0, 90, 0, {20, 20}, false, 0, 0, 45},
      {"arc: foot off the arc", false, 0, 90, 0, {-20, 5}, false, -2, 0, 90},
      {"arc: off the arc, extending", false, 0, 90, 0, {-20, 0}, true, 0, 0, 180},
      {"arc: foot at the start", false, 0, 90, 0, {20, 0}, false, -2, 0, 90},
      {"arc: a full circle opens at the foot", false, 0, 360, DTARC_FULL, {0, 20}, false, 0, 90, 450},
      {"ellipse: the end moves to the foot", true, 0, 90, 0, {10 * kHalf + 1, 5 * kHalf + 2}, false, 0, 0, 45},
      {"ellipse: foot off the arc", true, 0, 90, 0, {-20, 0}, false, -2, 0, 90},
      {"ellipse: off the arc, extending", true, 0, 90, 0, {-20, 0}, true, 0, 0, 180},
      {"ellipse: a full ellipse opens at the foot", true, 0, 360, DTARC_FULL, {0, 20}, false, 0, 90, 450},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loop.SetCondition(c.extend ? SCHLOOP_EXTEND : 0);
    // Stored records: the loop's first element (none yet) is left as it is.
    CRoDtbRecord rec;
    if (c.ellipse) {
      DtEllipse e{};
      e.radius1 = 10;
      e.radius2 = 5;
      e.start = c.start;
      e.end = c.end;
      e.flags = c.flags;
      rec = Read(DWORD(set->Write(no, 0, &e, &ink)));
    } else {
      rec = Arc({0, 0}, 10, c.start, c.end, c.flags);
    }
    EXPECT_EQ(loop.ExtendPointToElem(&c.pt, nullptr, &rec), c.result);
    double s = 0, e = 0;
    uint16_t flags = 0;
    if (c.ellipse) {
      DtEllipse got{};
      ASSERT_TRUE(rec.GetDtEllipse(&got));
      s = got.start, e = got.end, flags = got.flags;
    } else {
      DtArc got{};
      ASSERT_TRUE(rec.GetDtArc(&got));
      s = got.start, e = got.end, flags = got.flags;
    }
    EXPECT_NEAR(s, c.wantStart, 1e-6);
    EXPECT_NEAR(e, c.wantEnd, 1e-6);
    if (c.flags & DTARC_FULL) EXPECT_EQ(flags & DTARC_FULL, 0) << "opened";
  }
  loop.SetCondition(0);
  // With a direction point the arc becomes the piece from the foot towards it.
  CRoDtbRecord rec = Arc({0, 0}, 10, 0, 90);
  const DPoint pt{20, 20}, dir{10, 0};
  ASSERT_EQ(loop.ExtendPointToElem(&pt, &dir, &rec), 0);
  DPoint ts{}, te{};
  rec.GetTipPoint(&ts, &te);
  EXPECT_NEAR(ts.x, 10 * kHalf, 1e-6);
  EXPECT_NEAR(ts.y, 10 * kHalf, 1e-6);
  EXPECT_NEAR(te.x, 10, 1e-6);
  EXPECT_NEAR(te.y, 0, 1e-6);
  // Another kind is refused and left as it was.
  CRoDtbRecord point;
  const DPoint at{1, 1};
  point.SetDtPoint(&at);
  EXPECT_EQ(loop.ExtendPointToElem(&pt, nullptr, &point), -5);
  DPoint still{};
  point.GetDtPoint(&still);
  EXPECT_EQ(still.x, 1);
}

TEST_F(Trace, ExtendPointToPolyLineTakesThePieceNearerToTheDirection) {
  // From the foot (5, 0) the forward piece runs round to (1, 10); the
  // direction point (1, 9) lies beside that piece, far from its first
  // segment, and nearer to the backward piece's first segment.
  const DPoint pick{5, 1}, dir{1, 9};
  CRoDtbRecord rec = Poly({{0, 0}, {10, 0}, {10, 10}, {1, 10}});
  ASSERT_EQ(loop.ExtendPointToElem(&pick, &dir, &rec), 0);
  CDtPolyLine out;
  rec.GetDtPolyLine(&out);
  ASSERT_EQ(out.GetCount(), 4);
  DPoint s{}, e{};
  out.GetTipPoint(&s, &e);
  EXPECT_NEAR(s.x, 5, 1e-9);
  EXPECT_NEAR(s.y, 0, 1e-9);
  EXPECT_NEAR(e.x, 1, 1e-9);
  EXPECT_NEAR(e.y, 10, 1e-9);
  // Beside the backward piece the backward piece is taken.
  const DPoint back{1, 1};
  rec = Poly({{0, 0}, {10, 0}, {10, 10}, {1, 10}});
  ASSERT_EQ(loop.ExtendPointToElem(&pick, &back, &rec), 0);
  rec.GetDtPolyLine(&out);
  out.GetTipPoint(&s, &e);
  EXPECT_NEAR(e.x, 0, 1e-9);
  EXPECT_NEAR(e.y, 0, 1e-9);
}

TEST(SchLoopDtbPoly, DfdrPolyLineTakesThePieceTowardsThePoint) {
  CRoSchLoopDtb loop;
  const std::vector<DPoint> pts{{0, 0}, {10, 0}, {10, 10}};
  const CDtPolyLine src(pts.data(), 3, 0);
  CDtPolyLine out;
  const DPoint end{10, 10}, toward{0, 0};
  ASSERT_EQ(loop.DfdrPolyLine(src, &out, &end, &toward), 1);
  ASSERT_EQ(out.GetCount(), 3);
  DPoint s{}, e{};
  out.GetTipPoint(&s, &e);
  EXPECT_EQ(s.y, 10);
  EXPECT_EQ(e.x, 0);
  const DPoint mid{10, 5}, up{10, 9};
  ASSERT_EQ(loop.DfdrPolyLine(src, &out, &mid, &up), 1);
  out.GetTipPoint(&s, &e);
  EXPECT_NEAR(s.y, 5, kTol);
  EXPECT_NEAR(e.y, 10, kTol);
}

// A closed source restarts at the point and runs the shorter way to the end
// point of the segment nearest to the direction point.
TEST(SchLoopDtbPoly, DfdrPolyLineOnAClosedSource) {
  CRoSchLoopDtb loop;
  const std::vector<DPoint> pts{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const CDtPolyLine src(pts.data(), 4, DTPOLY_CLOSED);
  const DPoint a{5, 0};
  struct Case {
    DPoint toward;
    DPoint second;  // the piece's second point
  } cases[] = {{{10, 1}, {10, 0}}, {{0, 1}, {0, 0}}};
  for (const Case& c : cases) {
    CDtPolyLine out;
    ASSERT_EQ(loop.DfdrPolyLine(src, &out, &a, &c.toward), 1);
    ASSERT_GE(out.GetCount(), 2);
    DPoint p0{}, p1{};
    out.GetPoint(0, &p0);
    out.GetPoint(1, &p1);
    EXPECT_NEAR(p0.x, 5, kTol);
    EXPECT_NEAR(p0.y, 0, kTol);
    EXPECT_NEAR(p1.x, c.second.x, kTol);
    EXPECT_NEAR(p1.y, c.second.y, kTol);
    EXPECT_EQ(out.GetCount(), 6) << "round once, no vertex twice";
    for (int i = 1; i < out.GetCount(); ++i) {
      DPoint q{}, prev{};
      out.GetPoint(i - 1, &prev);
      out.GetPoint(i, &q);
      EXPECT_FALSE(q.x == prev.x && q.y == prev.y) << i;
    }
  }
}

// Where the extension of a polyline's last segment, or the polyline itself
// ahead of the line's start, meets a line; the polyline's end moves there.
TEST(SchLoopDtbPoly, ExtendEnableFindsWhereAPolylineMeetsALine) {
  const struct {
    const char* name;
    std::vector<DPoint> poly;
    DtLine line;
    DPoint pt;
    int found;
    DPoint junction;
  } cases[] = {
      {"on the extension", {{0, 0}, {10, 0}}, {{15, 5}, {15, -5}}, {15, 5}, 1, {15, 0}},
      {"crossing the polyline ahead", {{0, 0}, {10, 0}, {10, 10}}, {{5, -5}, {5, 20}}, {5, -5}, 1, {5, 0}},
      {"the nearer of the two", {{0, 0}, {10, 0}}, {{2, -5}, {20, 4}}, {2, -5}, 1, {12, 0}},
      {"parallel and apart", {{0, 0}, {10, 0}}, {{0, 5}, {5, 5}}, {0, 5}, 0, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDtPolyLine poly(c.poly.data(), int(c.poly.size()), 0);
    CDtLine line(c.line);
    CDPointArray pts;
    ASSERT_EQ(CRoSchLoopDtb::LoopElemCheckExtendEnable(&c.pt, &poly, &line, &pts), c.found);
    if (c.found == 0) continue;
    EXPECT_NEAR(pts[0].x, c.junction.x, kTol);
    EXPECT_NEAR(pts[0].y, c.junction.y, kTol);
    DPoint end{};
    poly.GetTipPoint(nullptr, &end);
    EXPECT_NEAR(end.x, c.junction.x, kTol);
    EXPECT_NEAR(end.y, c.junction.y, kTol);
  }
}

TEST(SchLoopDtbPoly, SortByPolyLineOrdersPointsAlongIt) {
  const std::vector<DPoint> pts{{0, 0}, {10, 0}, {10, 10}};
  const CDtPolyLine poly(pts.data(), 3, 0);
  CDPointArray sorted;
  sorted.Add(DPoint{10, 5});
  sorted.Add(DPoint{10, 0});  // a shared vertex: the distance of that vertex
  sorted.Add(DPoint{3, 0});
  _tagSortInfo info[3]{};
  ASSERT_EQ(CRoSchLoopDtb::SortByPolyLine(poly, &sorted, info), 1);
  EXPECT_EQ(sorted[0].x, 3);
  EXPECT_EQ(sorted[1].x, 10);
  EXPECT_EQ(sorted[1].y, 0);
  EXPECT_EQ(info[1].distance, 10);
  EXPECT_EQ(sorted[2].y, 5);
  CDPointArray off;
  off.Add(DPoint{5, 5});
  EXPECT_EQ(CRoSchLoopDtb::SortByPolyLine(poly, &off, info), 0);
  EXPECT_EQ(off[0].x, 5);
}

// ---------------------------------------------------------------------------
// Analysis

TEST_F(Trace, SquareAnalysis) {
  Square(0, 0, 10);
  int dir = 0;
  unsigned long flags = 0;
  DRect rect{};
  double length = 0, area = 0;
  loop.Analyze(&dir, &flags, &rect, &length, &area);
  EXPECT_EQ(dir, -1);
  EXPECT_EQ(flags, 0x40000u);
  EXPECT_NEAR(length, 40, kTol);
  EXPECT_NEAR(std::fabs(area), 100, 1e-6);
  EXPECT_EQ(rect.minX, 0);
  EXPECT_EQ(rect.minY, 0);
  EXPECT_EQ(rect.maxX, 10);
  EXPECT_EQ(rect.maxY, 10);
}

TEST_F(Trace, ClockwiseTraceTurnsTheOtherWay) {
  ASSERT_EQ(Add(Line(0, 0, 0, 10), {0, 1}), 0);
  ASSERT_EQ(Add(Line(0, 10, 10, 10), {1, 10}), 0);
  ASSERT_EQ(Add(Line(10, 10, 10, 0), {10, 9}), 0);
  int dir = 0;
  unsigned long flags = 1;
  DRect rect{};
  double length = 0;
  loop.Analyze(&dir, &flags, &rect, &length, nullptr);
  EXPECT_EQ(dir, 1);
  EXPECT_EQ(flags, 0u);  // open
  EXPECT_NEAR(length, 30, kTol);
}

TEST_F(Trace, CircleAnalysis) {
  ASSERT_EQ(Add(Arc({1, 2}, 5, 0, 360, DTARC_FULL), {6, 2}), 2);
  int dir = 0;
  unsigned long flags = 0;
  DRect rect{};
  double length = 0, area = 0;
  loop.Analyze(&dir, &flags, &rect, &length, &area);
  EXPECT_EQ(dir, -1);
  EXPECT_EQ(flags, 0x40000u);
  EXPECT_NEAR(length, 2 * M_PI * 5, 1e-6);
  EXPECT_NEAR(std::fabs(area), M_PI * 25, 1e-2);
  EXPECT_NEAR(rect.minX, -4, 1e-9);
  EXPECT_NEAR(rect.maxY, 7, 1e-9);
}

// ---------------------------------------------------------------------------
// Inside tests

TEST_F(Trace, PointInsideTests) {
  Square(0, 0, 10);
  struct {
    DPoint p;
    int inside;
  } cases[] = {
      {{5, 5}, 1},
      {{15, 5}, 0},
      {{-1, 5}, 0},
      {{5, -1}, 0},
      {{9.9, 0.1}, 1},
      {{5, 11}, 0},
      // The 3-degree ray through this point passes exactly through the loop's start (0, 0).
      {{5, 5 * std::tan(3 * M_PI / 180)}, 1},
      {{8, 8 * std::tan(3 * M_PI / 180)}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.p.x << "," << c.p.y);
    EXPECT_EQ(loop.IsInSide(&c.p), c.inside);
  }
}

TEST_F(Trace, RayTouchingAPeakIsNotCounted) {
  // A triangle whose apex (10, 10) only touches the ray through it.
  ASSERT_EQ(Add(Line(0, 0, 20, 0), {1, 0}), 0);
  ASSERT_EQ(Add(Line(20, 0, 10, 10), {19, 1}), 0);
  ASSERT_EQ(Add(Line(10, 10, 0, 0), {9, 9}), 0);
  const double t = std::tan(3 * M_PI / 180);
  // Through the apex at 3 degrees: this point lies right of the apex, outside.
  const DPoint right{12, 10 + 2 * t};
  EXPECT_EQ(loop.IsInSide(&right), 0);
  const DPoint in{10, 5};
  EXPECT_EQ(loop.IsInSide(&in), 1);
}

TEST_F(Trace, RecordInsideTests) {
  Square(0, 0, 10);
  EXPECT_EQ(loop.IsInSide(Line(2, 2, 8, 8), 0), 1);
  EXPECT_EQ(loop.IsInSide(Line(12, 2, 18, 8), 0), 0);
  const CRoDtbRecord across = Line(5, 5, 15, 5);
  EXPECT_EQ(loop.IsInSide(across, 0), 0);
  EXPECT_EQ(loop.IsInSide(across, 1), 1);
  // A full circle inside touching a side in its middle is tested by its middle point.
  EXPECT_EQ(loop.IsInSide(Arc({5, 3}, 3, 0, 360, DTARC_FULL), 0), 1);
}

// A full circle touching the loop at one point: inside an element it is
// judged by its middle point; at a tip of an element it counts as crossing.
TEST_F(Trace, ACircleTouchingAtAPieceTipCrosses) {
  loop.SetCondition(loop.GetCondition() | SCHLOOP_NO_MERGE);
  ASSERT_EQ(Add(Line(0, 0, 5, 0), {1, 0}), 0);
  ASSERT_EQ(Add(Line(5, 0, 10, 0), {6, 0}), 0);
  ASSERT_EQ(Add(Line(10, 0, 10, 10), {10, 1}), 0);
  ASSERT_EQ(Add(Line(10, 10, 0, 10), {9, 10}), 0);
  ASSERT_EQ(Add(Line(0, 10, 0, 0), {0, 9}), 0);
  ASSERT_EQ(loop.GetCount(), 5);
  const CRoDtbRecord atTip = Arc({5, 3}, 3, 0, 360, DTARC_FULL);
  EXPECT_EQ(loop.IsInSide(atTip, 0), 0);
  EXPECT_EQ(loop.IsInSide(atTip, 1), 1);
  const CRoDtbRecord inSide = Arc({5, 7}, 3, 0, 360, DTARC_FULL);
  EXPECT_EQ(loop.IsInSide(inSide, 0), 1);
}

TEST_F(Trace, CrossCheckFindsAPieceCrossingTheLoop) {
  Square(0, 0, 10);
  CRoDtbRecord touch = Piece(2);
  EXPECT_EQ(loop.LoopElemCrossCheck(&touch, 0), 0);
  CRoDtbRecord across = Line(5, -5, 5, 5);
  across.SetElemNo(99);
  EXPECT_EQ(loop.LoopElemCrossCheck(&across, 0), 1);
  loop.SetCondition(SCHLOOP_OPEN);
  EXPECT_EQ(loop.LoopElemCrossCheck(&across, 0), 0);
}

TEST_F(Trace, FindsElementsOfTheLoopBySource) {
  const CRoDtbRecord a = Line(0, 0, 10, 0);
  ASSERT_EQ(Add(a, {1, 0}), 0);
  EXPECT_EQ(loop.LoopFindElemNoCheck(no, int(a.GetElemNo())), 1);
  EXPECT_EQ(loop.LoopFindElemNoCheck(no, int(a.GetElemNo()) + 50), 0);
  CRoDtbRecord same = a;
  EXPECT_EQ(loop.LoopFindElem(same), 1);
  CRoDtbRecord turned = a;
  const DtLine back{{10, 0}, {0, 0}};
  turned.SetDtLine(&back);
  EXPECT_EQ(loop.LoopFindElem(turned), 0);
}

}  // namespace sch_loop_dtb_test
