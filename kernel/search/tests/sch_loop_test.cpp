// Tests kernel/search/RoSchLoop.cpp, RoSchLoopFind.cpp and RoSchLoopFixed.cpp: the
// automatic trace and find-forward through a drawing, fixing loops (twice, open,
// polyline pieces rejoined), the fixed-loop queries, connecting chains, deleting inside
// the traced loop and Escape during a walk.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoDtbTemp.h"
#include "elements/RoElemArray.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "geometry/DtPolyLine.h"
#include "search/RoSch.h"
#include "search/RoSchLoop.h"
#include "search/RoSchLoopDtbUtil.h"
#include "ui/uiheadless.h"
#include "ui/uiwnd.h"

namespace sch_loop_test {

struct LoopSearch : ::testing::Test {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  LinAttr ink{1, 0, 0, 0, 0, 0};
  CRoSch sch{&fig, -1};
  CRoSchLoop loop;

  LoopSearch() {
    const DRect area{-100, -100, 200, 200};
    fig.GetFigInt()->SetArea(&area, 1);
    loop.Init(&sch, 1, 0);
  }
  ~LoopSearch() override { loop.Reset(); }

  CRoDtbRecord Read(DWORD address) {
    CRoDtbRecord r;
    set->Read(no, address, &r);
    return r;
  }
  CRoDtbRecord Line(double x1, double y1, double x2, double y2) {
    const DtLine l{{x1, y1}, {x2, y2}};
    return Read(DWORD(set->Write(no, 0, &l, &ink)));
  }
  // The four sides of a square as separate lines; the first side.
  CRoDtbRecord Square(double x, double y, double s) {
    CRoDtbRecord first = Line(x, y, x + s, y);
    Line(x + s, y, x + s, y + s);
    Line(x + s, y + s, x, y + s);
    Line(x, y + s, x, y);
    return first;
  }
  // Every cell of the drawing's store.
  std::vector<uint8_t> Drawing() {
    std::vector<uint8_t> out;
    CRoDtb* p = set->GetPtr(no);
    for (int a = 1; a <= p->GetRecordCount(); ++a) {
      const CellRecord* c = p->GetPtr(DWORD(a));
      out.insert(out.end(), c->raw, c->raw + DTB_CELL_SIZE);
    }
    return out;
  }
  SchLoopNodeInfo Node(int index) {
    CRoDtbRecord node;
    SchLoopNodeInfo info{};
    EXPECT_EQ(loop.GetNodeFixedLoop(index, &node), 1);
    unsigned long flags = 0;
    EXPECT_EQ(CRoSchLoop::GetNodeInfoEx(&node, &info.dir, &flags, &info.rect, &info.length, &info.area), 1);
    info.flags = uint32_t(flags);
    return info;
  }
  // The children of fixed loop index.
  std::vector<CRoDtbRecord> Children(int index) {
    CRoDtbRecord node;
    std::vector<CRoDtbRecord> out;
    if (!loop.GetNodeFixedLoop(index, &node)) return out;
    node.LoopChildLink(
        0,
        [](DWORD, CRoDtbRecord* r, LONG_PTR l) {
          reinterpret_cast<std::vector<CRoDtbRecord>*>(l)->push_back(*r);
          return 0;
        },
        reinterpret_cast<LONG_PTR>(&out));
    return out;
  }
};

TEST_F(LoopSearch, AutomaticTraceClosesASquareAndFixesIt) {
  CRoDtbRecord first = Square(0, 0, 10);
  const DPoint click{1, 0};
  EXPECT_EQ(loop.ElemAdd(&click, &first, 1, 1), 2);
  EXPECT_EQ(loop.IsClosed(-1), 1);
  EXPECT_EQ(loop.OperationFixed2(1, 0, 0, nullptr), 0);
  ASSERT_EQ(loop.GetCountFixedLoop(), 1);
  const SchLoopNodeInfo info = Node(0);
  EXPECT_EQ(info.flags & CRoSchLoop::kNodeClosed, CRoSchLoop::kNodeClosed);
  EXPECT_EQ(info.dir, -1);
  EXPECT_NEAR(info.length, 40, 1e-9);
  EXPECT_NEAR(info.area, 100, 1e-6);
  EXPECT_EQ(info.rect.maxX, 10);
  const std::vector<CRoDtbRecord> pieces = Children(0);
  ASSERT_EQ(pieces.size(), 4u);
  for (const CRoDtbRecord& p : pieces) {
    int ts = -1, te = -1;
    p.GetTip(&ts, &te);
    EXPECT_EQ(te, 0);
  }
  EXPECT_EQ(loop.IsClosed(0), 1);
  // The trace is empty again.
  EXPECT_EQ(loop.GetSchLoopDtb()->GetCount(), 0);
}

TEST_F(LoopSearch, SecondFixOfTheSameLoopByKind) {
  struct {
    int kind;
    int second;
    int count;
  } cases[] = {{1, 5, 0}, {0, 6, 1}, {2, 0, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    LoopSearch* self = this;
    self->loop.Reset();
    self->loop.Init(&sch, 1, 0);
    CRoDtbRecord first = Square(20 * c.kind, 50, 10);
    const DPoint click{20.0 * c.kind + 1, 50};
    for (int round = 0; round < 2; ++round) {
      CRoDtbRecord rec = first;
      ASSERT_EQ(loop.ElemAdd(&click, &rec, 1, 1), 2);
      EXPECT_EQ(loop.OperationFixed2(1, 0, c.kind, nullptr), round == 0 ? 0 : c.second);
    }
    EXPECT_EQ(loop.GetCountFixedLoop(), c.count);
  }
}

TEST_F(LoopSearch, LoneOpenLineIsNotFixedWithClose) {
  CRoDtbRecord line = Line(0, 0, 10, 0);
  const DPoint click{1, 0};
  ASSERT_EQ(loop.ElemAdd(&click, &line, 1, 0), 0);
  EXPECT_EQ(loop.IsClosed(-1), 0);
  EXPECT_EQ(loop.OperationFixed2(1, 1, 0, nullptr), -3);
  EXPECT_EQ(loop.GetCountFixedLoop(), 0);
}

// The traced loop is closed when its end lies strictly within the error
// distance of its start in both coordinates, or when it has no tips at all
// (one circle). Init with a distance of 0 or less keeps the one in force.
TEST_F(LoopSearch, ClosedTestAtTheErrorDistance) {
  loop.Init(&sch, 1, 0.01);
  EXPECT_EQ(loop.GetErrDist(), 0.01);
  loop.Init(&sch, 1, 0);
  loop.Init(&sch, 1, -1);
  EXPECT_EQ(loop.GetErrDist(), 0.01);
  // The last line ends beside the first one, never on it (that would close
  // the loop inside the first element).
  const struct {
    double x, ex, ey;
    int closed;
  } cases[] = {{0, -0.01, 0, 0}, {30, 0, 0.01, 0}, {60, 0.009, 0.009, 1}, {90, -0.009, 0.0099, 1}};
  for (const auto& c : cases) {
    const double x = c.x;
    SCOPED_TRACE(::testing::Message() << c.ex << "," << c.ey);
    loop.GetSchLoopDtb()->Reset();
    CRoDtbRecord a = Line(x, 0, x + 10, 0);
    CRoDtbRecord b = Line(x + 10, 0, x + 10, 10);
    CRoDtbRecord d = Line(x + 10, 10, x + c.ex, c.ey);
    const DPoint ca{x + 1, 0}, cb{x + 10, 5}, cd{x + 5, 5};
    ASSERT_EQ(loop.ElemAdd(&ca, &a, 1, 0), 0);
    ASSERT_EQ(loop.ElemAdd(&cb, &b, 1, 0), 0);
    ASSERT_GE(loop.ElemAdd(&cd, &d, 1, 0), 0);
    EXPECT_EQ(loop.IsClosed(-1), c.closed);
  }
  loop.GetSchLoopDtb()->Reset();
  const DtArc circle{{150, 50}, 5, 0, 360, DTARC_FULL};
  CRoDtbRecord ring = Read(DWORD(set->Write(no, 0, &circle, &ink)));
  const DPoint cr{155, 50};
  ASSERT_GE(loop.ElemAdd(&cr, &ring, 1, 0), 0);
  ASSERT_EQ(loop.GetSchLoopDtb()->GetCount(), 1);
  EXPECT_EQ(loop.IsClosed(-1), 1);
}

TEST_F(LoopSearch, OpenLClosedByALineIsFixedClosed) {
  CRoDtbRecord a = Line(0, 0, 10, 0);
  CRoDtbRecord b = Line(10, 0, 10, 10);
  const DPoint ca{1, 0}, cb{10, 5};
  ASSERT_EQ(loop.ElemAdd(&ca, &a, 1, 0), 0);
  ASSERT_EQ(loop.ElemAdd(&cb, &b, 1, 0), 0);
  EXPECT_EQ(loop.OperationFixed2(1, 1, 0, nullptr), 0);
  ASSERT_EQ(loop.GetCountFixedLoop(), 1);
  const SchLoopNodeInfo info = Node(0);
  EXPECT_NE(info.flags & CRoSchLoop::kNodeClosed, 0u);
  EXPECT_NEAR(info.length, 20 + std::sqrt(200.0), 1e-9);
  EXPECT_NEAR(info.area, 50, 1e-6);
  EXPECT_EQ(Children(0).size(), 3u);
}

TEST_F(LoopSearch, BranchStopsTheAutomaticTraceAndFindForwardTakesTheSmallerTurn) {
  CRoDtbRecord first = Square(0, 0, 10);
  Line(10, 0, 20, 0);  // goes on straight from the first corner
  const DPoint click{1, 0};
  EXPECT_EQ(loop.ElemAdd(&click, &first, 1, 1), 0);
  EXPECT_EQ(loop.GetSchLoopDtb()->GetCount(), 1);
  EXPECT_EQ(loop.OperationFindForward(0), 1);  // the straight line merges into the first side
  DtLine l{};
  loop.GetSchLoopDtb()->RefCurRecord()->GetDtLine(&l);
  EXPECT_EQ(l.end.x, 20);
}

// A line through the end (10, 0) of the current element: find-forward cuts it
// there. A part under 10 % of the line is never taken; parts whose turns
// differ by more than 5 degrees go by the smaller turn; else the longer part
// is taken only when the other is under 45 % of the line.
TEST_F(LoopSearch, FindForwardCutsALineThroughTheEndByTheJunctionRules) {
  struct Case {
    const char* what;
    double angle;  // direction of the line through the end
    double la, lb;  // lengths before and after the end
    int found;
    double ex, ey;  // the far end of the part taken
  };
  const double r = M_PI / 180;
  const Case cases[] = {
      {"part before under 10 %", 90, 0.5, 9.5, 1, 10, 9.5},
      {"part after under 10 %", 90, 9.5, 0.5, 1, 10, -9.5},
      {"equal turns, part before under 45 %", 90, 3, 7, 1, 10, 7},
      {"equal turns, part after under 45 %", 90, 7, 3, 1, 10, -7},
      {"equal turns, both parts half the line", 90, 5, 5, 0, 0, 0},
      {"4 degrees apart: the length decides", 88, 7, 3, 1, 10 - 7 * std::cos(88 * r), -7 * std::sin(88 * r)},
      {"20 degrees apart: the smaller turn", 80, 7, 3, 1, 10 + 3 * std::cos(80 * r), 3 * std::sin(80 * r)},
      {"smaller turn though shorter", 60, 6, 4, 1, 10 + 4 * std::cos(60 * r), 4 * std::sin(60 * r)},
      {"the part before turns less", 120, 4, 6, 1, 10 + 4 * std::cos(300 * r), 4 * std::sin(300 * r)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set->DeleteAll(no);
    loop.Reset();
    loop.Init(&sch, 1, 0);
    CRoDtbRecord current = Line(0, 0, 10, 0);
    const DPoint click{1, 0};
    ASSERT_EQ(loop.ElemAdd(&click, &current, 1, 0), 0);
    const double ux = std::cos(c.angle * r), uy = std::sin(c.angle * r);
    Line(10 - c.la * ux, -c.la * uy, 10 + c.lb * ux, c.lb * uy);
    CRoDtbRecord out;
    sch.SetMode(0x20010);  // hits entered, as the loop's own searches leave it
    ASSERT_EQ(loop.LoopElemFindForward(&out), c.found);
    if (!c.found) continue;
    DPoint s{}, e{};
    out.GetTipPoint(&s, &e);
    // The part runs from the junction or ends there.
    const DPoint far = std::hypot(s.x - 10, s.y) < 1e-6 ? e : s;
    EXPECT_NEAR(std::hypot(s.x - 10, s.y) * std::hypot(e.x - 10, e.y), 0, 1e-6) << "one tip at the junction";
    EXPECT_NEAR(far.x, c.ex, 1e-6);
    EXPECT_NEAR(far.y, c.ey, 1e-6);
  }
}

// A collinear line overlapping the current element and ending at its end is
// no joint when its start lies on the current element.
TEST_F(LoopSearch, CollinearOverlapEndingAtTheEndIsNoJoint) {
  struct Case {
    const char* what;
    double x1, x2;
    int result;
  } cases[] = {
      {"start on the element, end at its end", 5, 10, 0},
      {"start at the end, going back over it", 10, 5, 1},
      {"start beyond the end, ending there", 15, 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set->DeleteAll(no);
    CRoDtbRecord current = Line(0, 0, 10, 0);
    Line(c.x1, 0, c.x2, 0);
    CRoDtbRecord out;
    EXPECT_EQ(loop.LoopElemFindEx(current, &out), c.result);
  }
}

// The joint at the end of (0,0)-(10,0): one joined element, a branch, or an
// element crossing it in the middle (a blocked trace that the cross check
// reports too).
TEST_F(LoopSearch, JointsAndCrossingsAtTheCurrentElement) {
  struct Case {
    const char* what;
    std::vector<DtLine> others;
    int find, crossed;
  } cases[] = {
      {"one joined line", {{{10, 0}, {10, 10}}}, 1, 0},
      {"two lines from the end", {{{10, 0}, {10, 10}}, {{10, 0}, {20, 5}}}, -1, 0},
      {"crossed in the middle", {{{5, -5}, {5, 5}}}, -2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set->DeleteAll(no);
    loop.Reset();
    loop.Init(&sch, 1, 0);
    CRoDtbRecord current = Line(0, 0, 10, 0);
    const DPoint click{1, 0};
    ASSERT_EQ(loop.ElemAdd(&click, &current, 1, 0), 0);
    for (const DtLine& l : c.others) Line(l.start.x, l.start.y, l.end.x, l.end.y);
    CRoDtbRecord out;
    EXPECT_EQ(loop.LoopElemFindEx(current, &out), c.find);
    const CRoDtbRecord cur = *loop.GetSchLoopDtb()->RefCurRecord();
    ASSERT_EQ(loop.LoopSchElem(cur), 1);
    EXPECT_EQ(loop.LoopSchElemCheckCrossRec(cur), c.crossed);
  }
}

TEST_F(LoopSearch, AChainLeadingBackToThePickedElementStopsTheSearch) {
  CRoDtbRecord current = Line(0, 0, 10, 0);
  const DPoint click{1, 0};
  ASSERT_EQ(loop.ElemAdd(&click, &current, 1, 0), 0);
  // A square apart from the loop's end; its bottom side is picked.
  const CRoDtbRecord bottom = Square(20, 0, 10);
  const DWORD right = bottom.GetElemNo() + 1, top = right + 1, left = top + 1;
  CDWordArray chain;
  EXPECT_EQ(loop.LoopElemFindReverseConnect(bottom, &chain), 0);
  // The walk from the end facing the loop went round once and stopped at the picked element.
  ASSERT_EQ(chain.GetSize(), 4);
  EXPECT_EQ(chain[0], left);
  EXPECT_EQ(chain[1], top);
  EXPECT_EQ(chain[2], right);
  EXPECT_EQ(chain[3], bottom.GetElemNo());
  // A chain reaching the loop's end is found.
  Line(20, 10, 10, 0);
  EXPECT_EQ(loop.LoopElemFindReverseConnect(bottom, &chain), 0);  // the top-left corner now branches
  CRoDtbRecord lone = Line(40, 0, 50, 0);
  Line(40, 0, 10, 0);
  EXPECT_EQ(loop.LoopElemFindReverseConnect(lone, &chain), 1);
}

// A chain whose piece another element crosses is a blocked trace: the
// reverse connection stops there.
TEST_F(LoopSearch, AChainCrossedByAnotherElementDoesNotConnect) {
  CRoDtbRecord current = Line(0, 0, 10, 0);
  const DPoint click{1, 0};
  ASSERT_EQ(loop.ElemAdd(&click, &current, 1, 0), 0);
  // The loop's end (10, 0), then (20, 10), (30, 10) and the picked (30, 10)-(40, 10).
  Line(10, 0, 20, 10);
  Line(20, 10, 30, 10);
  const CRoDtbRecord picked = Line(30, 10, 40, 10);
  CDWordArray chain;
  ASSERT_EQ(loop.LoopElemFindReverseConnect(picked, &chain), 1) << "the open way connects";
  EXPECT_EQ(chain.GetSize(), 2);
  Line(25, 5, 25, 15);  // crosses the middle piece
  EXPECT_EQ(loop.LoopElemFindReverseConnect(picked, &chain), 0);
}

TEST_F(LoopSearch, DeleteCurLoopInsideMapsItsRectangleByTheLoopStorePlacement) {
  CRoDtbRecord first = Square(0, 0, 10);
  const DWORD inner = Line(2, 2, 4, 4).GetElemNo();
  const DPoint click{1, 0};
  ASSERT_EQ(loop.ElemAdd(&click, &first, 1, 1), 2);
  ArrangeParam* placed = loop.GetSchLoopDtb()->GetDtbTemp()->GetArrangeParam();
  ASSERT_NE(placed, nullptr);
  const ArrangeParam identity = *placed;
  placed->Pos = DPoint{100, 0};  // the rectangle moves to (-100, 0)-(-90, 10)
  CRoDtbRecord r;
  EXPECT_EQ(loop.DeleteCurLoopInside(0, no, nullptr), 0);
  EXPECT_EQ(set->Read(no, inner, &r) & 1, 0);
  *placed = identity;
  EXPECT_EQ(loop.DeleteCurLoopInside(0, no, nullptr), 0);
  EXPECT_EQ(set->Read(no, inner, &r) & 1, 1);
}

TEST_F(LoopSearch, PolylinePiecesComeBackAsOnePolyline) {
  const std::vector<DPoint> pts{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const DtPolyLine pl{4, const_cast<DPoint*>(pts.data()), 0};
  const DWORD poly = DWORD(set->Write(no, 0, &pl, &ink));
  CRoDtbRecord closing = Line(0, 10, 0, 0);
  CRoSchLoopDtb* trace = loop.GetSchLoopDtb();
  for (int i = 0; i < 3; ++i) {
    CRoDtbRecord piece = Read(poly);
    const DtLine seg{pts[size_t(i)], pts[size_t(i) + 1]};
    piece.SetDtLine(&seg);
    ASSERT_EQ(trace->SetCurRecord(&piece, 1), 0);
  }
  CRoDtbRecord last = closing;
  ASSERT_EQ(trace->SetCurRecord(&last, 1), 0);
  EXPECT_EQ(loop.OperationFixed2(1, 0, 0, nullptr), 0);
  const std::vector<CRoDtbRecord> pieces = Children(0);
  ASSERT_EQ(pieces.size(), 2u);
  ASSERT_TRUE(pieces[0].IsPolyLineType());
  CDtPolyLine joined;
  pieces[0].GetDtPolyLine(&joined);
  EXPECT_EQ(joined.GetCount(), 4);
  EXPECT_TRUE(pieces[1].IsLineType());
}

TEST_F(LoopSearch, FixedLoopQueries) {
  CRoElemArray chain;
  const DtLine sides[] = {{{0, 0}, {4, 0}}, {{4, 0}, {4, 3}}, {{4, 3}, {0, 0}}};
  for (const DtLine& s : sides) chain.AddDt(&s);
  chain.SetClose(1);
  ASSERT_GT(loop.WriteDtbFix(0, chain, &ink, 77), 0u);
  ASSERT_EQ(loop.GetCountFixedLoop(), 1);
  EXPECT_EQ(Node(0).area, 77);
  // A node of the name without the attribute is counted but never found by measures.
  CRoDtbCtrl* ctrl = fig.GetDtbCtrl();
  DWORD bare = 0;
  ctrl->WriteNodeBegin(loop.GetDtbNoFixedLoop(), 0, CRoSchLoop::kNodeName, 0, &bare);
  ctrl->NodeEnd(loop.GetDtbNoFixedLoop(), -1);
  EXPECT_EQ(loop.GetCountFixedLoop(), 2);
  CRoDtbRecord node;
  ASSERT_EQ(loop.GetNodeFixedLoop(1, &node), 1);
  EXPECT_EQ(CRoSchLoop::GetNodeInfo(&node, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(loop.GetNodeFixedLoop(2, &node), 0);
  const DRect rect{0, 0, 4, 3};
  EXPECT_EQ(loop.FindFixedLoop(&rect, 12, -1, nullptr), 0);
  EXPECT_EQ(loop.FindFixedLoop(&rect, 12, 77, nullptr), 0);
  EXPECT_EQ(loop.FindFixedLoop(&rect, 12, 6, nullptr), -1);
  EXPECT_EQ(loop.FindFixedLoop(&rect, 13, -1, nullptr), -1);
  // Iterating with -1 from record number 0 gives the first node.
  CRoDtbRecord it;
  ASSERT_EQ(loop.GetNodeFixedLoop(-1, &it), 1);
  CRoDtbRecord next = it;
  ASSERT_EQ(loop.GetNodeFixedLoop(-1, &next), 1);
  EXPECT_GT(next.GetElemNo(), it.GetElemNo());
  EXPECT_EQ(loop.GetNodeFixedLoop(-1, &next), 0);
}

TEST_F(LoopSearch, EscapeStopsTheWalkAndLeavesTheStoresAsBefore) {
  brask::ui::HeadlessWindowSystem ui;
  brask::ui::WindowSystem* previous = brask::ui::Install(&ui);
  CRoDtbCtrl::SetKeyDownFunc([](int key) { return (::GetAsyncKeyState(key) & 0x8000) != 0 ? 1 : 0; });
  CRoDtbRecord first = Square(0, 0, 10);
  const DPoint click{1, 0};
  ASSERT_EQ(loop.ElemAdd(&click, &first, 1, 0), 0);
  CRoSchLoopDtb* trace = loop.GetSchLoopDtb();
  DtLine before{};
  trace->RefCurRecord()->GetDtLine(&before);
  const int countBefore = trace->GetCount();
  const std::vector<uint8_t> drawing = Drawing();

  ui.SetKeyDown(0x1B, true);
  EXPECT_EQ(loop.OperationGo(), -27);
  EXPECT_EQ(trace->GetCount(), countBefore);
  DtLine after{};
  trace->RefCurRecord()->GetDtLine(&after);
  EXPECT_EQ(after.start.x, before.start.x);
  EXPECT_EQ(after.end.x, before.end.x);
  CRoDtbRecord stored;
  trace->Read(1, &stored, nullptr, nullptr, nullptr, nullptr);
  DtLine storedLine{};
  stored.GetDtLine(&storedLine);
  EXPECT_EQ(storedLine.end.x, before.end.x);
  EXPECT_EQ(Drawing(), drawing);

  ui.SetKeyDown(0x1B, false);
  EXPECT_EQ(loop.OperationGo(), 2);
  CRoDtbCtrl::SetKeyDownFunc(nullptr);
  brask::ui::Install(previous);
}

// A fixed square loop from (0, 0) to (10, 10), closed or open.
CRoDtbRecord FixedSquare(CRoSchLoop& loop, const LinAttr& ink, bool closed) {
  CRoElemArray chain;
  const DtLine sides[] = {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}}, {{0, 10}, {0, 0}}};
  for (const DtLine& s : sides) chain.AddDt(&s);
  chain.SetClose(closed ? 1 : 0);
  loop.WriteDtbFix(0, chain, &ink, 100);
  CRoDtbRecord node;
  loop.GetNodeFixedLoop(loop.GetCountFixedLoop() - 1, &node);
  return node;
}

TEST_F(LoopSearch, PointsAndElementsAgainstAFixedLoop) {
  const CRoDtbRecord node = FixedSquare(loop, ink, true);
  const struct {
    DPoint p;
    int inside;
  } points[] = {{{5, 5}, 1}, {{15, 5}, 0}, {{5, 0}, 1}, {{-1, 5}, 0}, {{5, 10.5}, 0}};
  for (const auto& c : points) {
    SCOPED_TRACE(::testing::Message() << c.p.x << "," << c.p.y);
    EXPECT_EQ(CRoSchLoop::CheckLoopInSide(node, &c.p), c.inside);
  }
  EXPECT_EQ(CRoSchLoop::CheckLoopInSide(node, Line(0, 5, 5, 5)), 1);    // touches at its start
  EXPECT_EQ(CRoSchLoop::CheckLoopInSide(node, Line(5, 5, 15, 5)), 2);   // crosses once
  EXPECT_EQ(CRoSchLoop::CheckLoopInSide(node, Line(20, 5, 25, 5)), 0);  // outside
  const DtArc circle{{5, 5}, 2, 0, 360, DTARC_FULL};
  EXPECT_EQ(CRoSchLoop::CheckLoopInSide(node, Read(DWORD(set->Write(no, 0, &circle, &ink)))), 1);
  // A point record, which has neither tips nor a middle, is judged by its position.
  const PntAttr dot{1, 0, 0};
  for (const auto& c : points) {
    SCOPED_TRACE(::testing::Message() << "point record " << c.p.x << "," << c.p.y);
    EXPECT_EQ(CRoSchLoop::CheckLoopInSide(node, Read(DWORD(set->Write(no, 0, &c.p, &dot)))), c.inside);
  }

  const CRoDtbRecord open = FixedSquare(loop, ink, false);
  const DPoint mid{5, 5};
  EXPECT_EQ(CRoSchLoop::CheckLoopInSide(open, &mid), 0);
  EXPECT_EQ(CRoSchLoop::CheckLoopInSide(open, Line(2, 2, 3, 3)), 0);
}

TEST_F(LoopSearch, CrossPointsThroughAVertexCountOnce) {
  const CRoDtbRecord node = FixedSquare(loop, ink, true);
  CDPointArray pts;
  EXPECT_EQ(CRoSchLoop::GetCrossPoint(node, Line(-5, -5, 5, 5), &pts), 1);
  EXPECT_EQ(CRoSchLoop::GetCrossPoint(node, Line(-5, 5, 5, -5), &pts), 0);
  EXPECT_EQ(CRoSchLoop::GetCrossPoint(node, Line(-5, 5, 15, 5), &pts), 2);
  const CRoDtbRecord back = Line(15, 5, -5, 5);
  ASSERT_EQ(CRoSchLoop::GetCrossPoint(node, back, &pts), 2);
  ASSERT_EQ(CRoSchLoop::SortCrossPointArray(back, &pts), 1);
  EXPECT_EQ(pts[0].x, 10);
  EXPECT_EQ(pts[1].x, 0);
}

TEST_F(LoopSearch, SortAlongAPolylineThatDoublesBack) {
  const std::vector<DPoint> v{{0, 0}, {10, 0}, {10, 1}, {0, 1}};
  const DtPolyLine pl{4, const_cast<DPoint*>(v.data()), 0};
  const CRoDtbRecord poly = Read(DWORD(set->Write(no, 0, &pl, &ink)));
  CDPointArray pts;
  pts.Add(DPoint{2, 1});
  pts.Add(DPoint{8, 1});
  pts.Add(DPoint{5, 0});
  ASSERT_EQ(CRoSchLoop::SortCrossPointArray(poly, &pts), 1);
  EXPECT_EQ(pts[0].x, 5);
  EXPECT_EQ(pts[1].x, 8);
  EXPECT_EQ(pts[2].x, 2);
}

TEST_F(LoopSearch, LoopInsideSchTakesInsideAndByModeCrossingElements) {
  const CRoDtbRecord node = FixedSquare(loop, ink, true);
  Line(2, 2, 8, 8);      // inside
  Line(5, 5, 15, 5);     // crossing
  Line(20, 20, 30, 30);  // outside
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    CRoWorkDtb out;
    ASSERT_GE(out.Open(&fig), 0);
    EXPECT_EQ(CRoSchLoop::LoopInsideSch(&out, node, mode, no, nullptr), 1);
    EXPECT_EQ(out.GetCount(), mode == 0 ? 1 : 2);
    out.Close();
  }
}

int g_looks = 0;

TEST_F(LoopSearch, EscapeAfterSomeStepsTakesThemBack) {
  CRoDtbRecord first = Square(0, 0, 10);
  const DPoint click{1, 0};
  ASSERT_EQ(loop.ElemAdd(&click, &first, 1, 0), 0);
  CRoSchLoopDtb* trace = loop.GetSchLoopDtb();
  DtLine before{};
  trace->RefCurRecord()->GetDtLine(&before);
  const int countBefore = trace->GetCount();
  // Escape is down from the third look on: two sides are added first.
  g_looks = 0;
  CRoDtbCtrl::SetKeyDownFunc([](int key) { return key == 0x1B && ++g_looks >= 3 ? 1 : 0; });
  EXPECT_EQ(loop.OperationGo(), -27);
  CRoDtbCtrl::SetKeyDownFunc(nullptr);
  EXPECT_EQ(g_looks, 3);
  EXPECT_EQ(trace->GetCount(), countBefore);
  DtLine after{};
  trace->RefCurRecord()->GetDtLine(&after);
  EXPECT_EQ(after.start.x, before.start.x);
  EXPECT_EQ(after.end.x, before.end.x);
  CRoDtbRecord stored;
  trace->Read(1, &stored, nullptr, nullptr, nullptr, nullptr);
  DtLine storedLine{};
  stored.GetDtLine(&storedLine);
  EXPECT_EQ(storedLine.end.x, before.end.x);
  EXPECT_EQ(loop.OperationGo(), 2);
}

// The overlap test of two crossing points looks at the middle of the shorter
// side of the circle between them, whichever way the arc runs.
// A reset lets go of the drawing but keeps a loop store open on it: closing
// the drawing still closes that store, so nothing reads it once it is gone.
TEST_F(LoopSearch, ClosingTheDrawingAfterAResetClosesTheLoopStore) {
  Square(0, 0, 10);
  loop.Reset();
  ASSERT_EQ(loop.GetFig(), nullptr);
  ASSERT_EQ(loop.GetSchLoopDtb()->GetFig(), &fig);
  EXPECT_EQ(loop.FigClose(&fig), 0);
  EXPECT_EQ(loop.GetSchLoopDtb()->GetFig(), nullptr);
  EXPECT_EQ(loop.GetSchLoopDtb()->GetDtbTemp(), nullptr);
  EXPECT_EQ(loop.GetFixedDtb()->GetFig(), nullptr);
}

TEST(LoopArcSide, MiddleOfTheSideBetweenTwoPoints) {
  const double h = 10 / std::sqrt(2.0);
  struct Case {
    const char* what;
    uint16_t flags;
    DPoint from, to, middle;
  } cases[] = {
      {"counter-clockwise quarter", 0, {10, 0}, {0, 10}, {h, h}},
      {"clockwise three quarters", DTARC_CW, {10, 0}, {0, 10}, {h, h}},
      {"counter-clockwise three quarters", 0, {0, 10}, {10, 0}, {h, h}},
      {"clockwise quarter", DTARC_CW, {0, 10}, {10, 0}, {h, h}},
      {"counter-clockwise half", 0, {10, 0}, {-10, 0}, {0, 10}},
      {"clockwise half", DTARC_CW, {10, 0}, {-10, 0}, {0, -10}},
      {"whole circle", DTARC_FULL, {10, 0}, {0, -10}, {h, -h}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DtArc a{{0, 0}, 10, 0, 360, c.flags};
    const DPoint m = schloop_util::SlArcSideMiddle(a, c.from, c.to);
    EXPECT_NEAR(m.x, c.middle.x, 1e-9);
    EXPECT_NEAR(m.y, c.middle.y, 1e-9);
  }
}

}  // namespace sch_loop_test
