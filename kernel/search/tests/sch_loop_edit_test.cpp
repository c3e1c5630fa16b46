// Tests kernel/search/RoSchLoopEdit.cpp: deleting and exchanging the elements inside a
// fixed loop in modes 0, 1 and 2 (lines, points, circles crossed twice and four times,
// group members, members marked 0x100000, placed parts), every other record unchanged,
// and undo restoring the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "database/RoArrangeExAttr.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUndoCtrl.h"
#include "dtb_test_util.h"
#include "elements/RoElemArray.h"
#include "entities/RoArrangeCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "search/RoSch.h"
#include "search/RoSchLoop.h"

namespace sch_loop_edit_test {

struct Edit : ::testing::Test {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  LinAttr ink{1, 0, 0, 0, 0, 0};
  CRoSch sch{&fig, -1};
  CRoSchLoop loop;

  Edit() {
    const DRect area{-100, -100, 200, 200};
    fig.GetFigInt()->SetArea(&area, 1);
    loop.Init(&sch, 1, 0);
  }
  ~Edit() override { loop.Reset(); }

  // A fixed closed polygon loop; its node.
  CRoDtbRecord Fixed(const std::vector<DPoint>& pts) {
    CRoElemArray chain;
    for (size_t i = 0; i < pts.size(); ++i) {
      const DtLine side{pts[i], pts[(i + 1) % pts.size()]};
      chain.AddDt(&side);
    }
    chain.SetClose(1);
    loop.WriteDtbFix(0, chain, &ink, 0);
    CRoDtbRecord node;
    loop.GetNodeFixedLoop(loop.GetCountFixedLoop() - 1, &node);
    return node;
  }
  DWORD Line(double x1, double y1, double x2, double y2) {
    const DtLine l{{x1, y1}, {x2, y2}};
    return DWORD(set->Write(no, 0, &l, &ink));
  }
  DWORD Point(double x, double y) {
    const DPoint p{x, y};
    const PntAttr a{};
    return DWORD(set->Write(no, 0, &p, &a));
  }
  DWORD Circle(DPoint c, double r) {
    const DtArc a{c, r, 0, 360, DTARC_FULL};
    return DWORD(set->Write(no, 0, &a, &ink));
  }
  CRoDtbRecord Get(DWORD a) {
    CRoDtbRecord r;
    set->Read(no, a, &r);
    return r;
  }
  bool Live(DWORD a) {
    CRoDtbRecord r;
    const int got = set->Read(no, a, &r);
    return got >= 0 && (got & 1) == 0;
  }
  std::vector<uint8_t> Snapshot() { return dtb_test::StoreCells(set, no); }
  // A group of the given lines; their addresses.
  std::vector<DWORD> Group(const std::vector<DtLine>& lines, DWORD* node) {
    set->WriteNodeBegin(no, 0, "BaseModule::Group::g", 0, node);
    std::vector<DWORD> out;
    for (const DtLine& l : lines) out.push_back(DWORD(set->Write(no, 0, &l, &ink)));
    set->NodeEnd(no, -1);
    return out;
  }
  // Sets condition bits on a stored record.
  void AddCondition(DWORD a, DWORD bits) {
    CRoDtbRecord r = Get(a);
    r.SetCondition(r.GetCondition() | bits);
    set->Update(no, a, r);
  }
  // A placed part at pos of a one-line definition (0, 0)-(2, 0); its address.
  DWORD Part(DPoint pos) {
    CRoArrangeCtrl arr(&fig);
    const int arrNo = arr.GetArrangeDtbNo();
    _ArrangeExAttr e;
    std::memset(&e, 0, sizeof e);
    e.Zoom = DPoint{1, 1};
    const DWORD def = arr.WriteBegin(arrNo, -1, "BaseModule::Figure::part", 0, &e, nullptr);
    const DtLine l{{0, 0}, {2, 0}};
    set->Write(arrNo, 0xFFFF, &l, &ink);
    arr.WriteEnd(arrNo);
    e.Pos = pos;
    e.Link = def;
    const DWORD placed = arr.WriteBegin(no, 0, "BaseModule::Figure::part", 0, &e, nullptr);
    arr.WriteEnd(no);
    return placed;
  }
  std::vector<uint8_t> Cells(DWORD a) {
    const CellRecord* c = set->GetPtr(no)->GetPtr(a);
    return std::vector<uint8_t>(c->raw, c->raw + DTB_CELL_SIZE);
  }
  // The live records made from the circle's or line's cuts after the given address.
  std::vector<CRoDtbRecord> LiveFrom(DWORD first) {
    std::vector<CRoDtbRecord> out;
    for (int a = int(first); a <= set->GetRecordCount(no); ++a)
      if (Live(DWORD(a)) && Get(DWORD(a)).GetEtype() != 0 && !Get(DWORD(a)).IsAttrType()) out.push_back(Get(DWORD(a)));
    return out;
  }
};

TEST_F(Edit, DeleteByModeLeavesEveryOtherRecordAndUndoRestores) {
  struct {
    int mode;
    bool crossingLive;
    double crossingStartX;  // of the crossing line afterwards
  } cases[] = {{0, true, 2}, {1, false, 0}, {2, true, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const CRoDtbRecord node = Fixed({{0, 0}, {10, 0}, {0, 10}});  // x + y <= 10
    const DWORD inside = Line(1, 1, 3, 1);
    const DWORD crossing = Line(2, 2, 12, 2);  // meets x + y = 10 at (8, 2)
    const DWORD outside = Line(20, 20, 25, 20);
    const DWORD pointOut = Point(8, 8);  // inside the loop's rectangle, outside the loop
    const DWORD pointIn = Point(1, 2);
    const std::vector<uint8_t> outsideCells = Cells(outside), pointOutCells = Cells(pointOut);
    const std::vector<uint8_t> before = Snapshot();

    CRoDtbRecord n = node;
    set->StartUndoBlock("delete");
    EXPECT_EQ(CRoSchLoop::DeleteLoopInside(&n, c.mode, no, nullptr), 1);
    set->EndUndoBlock("delete");

    EXPECT_FALSE(Live(inside));
    EXPECT_FALSE(Live(pointIn));
    EXPECT_EQ(Live(crossing), c.crossingLive);
    if (c.crossingLive) {
      DtLine l{};
      Get(crossing).GetDtLine(&l);
      EXPECT_NEAR(l.start.x, c.crossingStartX, 1e-9);
      EXPECT_NEAR(l.end.x, 12, 1e-9);
      int ts = -1, te = -1;
      Get(crossing).GetTip(&ts, &te);
      EXPECT_EQ(ts, 0);
    }
    EXPECT_EQ(Cells(outside), outsideCells);
    EXPECT_EQ(Cells(pointOut), pointOutCells);

    CRoUndoCtrl* undo = fig.GetUndoCtrl();
    ASSERT_TRUE(undo->CanUndo());
    ASSERT_GT(undo->DoUndo(), 0);
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(Edit, ExchangeCutsALineCrossingTwiceIntoThreePieces) {
  CRoDtbRecord node = Fixed({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const DWORD line = Line(-5, 5, 15, 5);
  const DWORD other = Line(-5, 20, 15, 20);
  const std::vector<uint8_t> otherCells = Cells(other);
  EXPECT_EQ(CRoSchLoop::EchgLoopInside(&node, 2, no, nullptr, 3, -1, -1), 1);
  DtLine first{};
  Get(line).GetDtLine(&first);
  EXPECT_EQ(first.start.x, -5);
  EXPECT_NEAR(first.end.x, 0, 1e-9);
  EXPECT_EQ(Get(line).GetPen(), 1);
  EXPECT_EQ(Cells(other), otherCells);
  const std::vector<CRoDtbRecord> added = LiveFrom(other + 1);
  ASSERT_EQ(added.size(), 2u);
  DtLine middle{}, last{};
  added[0].GetDtLine(&middle);
  added[1].GetDtLine(&last);
  EXPECT_NEAR(middle.start.x, 0, 1e-9);
  EXPECT_NEAR(middle.end.x, 10, 1e-9);
  EXPECT_EQ(added[0].GetPen(), 3);
  EXPECT_NEAR(last.start.x, 10, 1e-9);
  EXPECT_EQ(added[1].GetPen(), 1);
  // Out-of-range properties leave the element as it was.
  const DWORD inside = Line(2, 2, 4, 4);
  EXPECT_EQ(CRoSchLoop::EchgLoopInside(&node, 0, no, nullptr, 16, 257, 999), 1);
  EXPECT_EQ(Get(inside).GetPen(), 1);
}

// A line crossed once keeps its outside part in its own record; the inside
// part, with the new properties, is the new record.
TEST_F(Edit, ExchangeOfALineCrossedOnceKeepsItsOutsidePart) {
  const struct {
    const char* name;
    DtLine line;
    double keptFrom, keptTo, newFrom, newTo;
  } cases[] = {
      {"starting inside", {{2, 5}, {15, 5}}, 10, 15, 2, 10},
      {"starting outside", {{-5, 5}, {5, 5}}, -5, 0, 0, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRoDtbRecord node = Fixed({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const DWORD line = Line(c.line.start.x, c.line.start.y, c.line.end.x, c.line.end.y);
    EXPECT_EQ(CRoSchLoop::EchgLoopInside(&node, 2, no, nullptr, 3, -1, -1), 1);
    DtLine kept{};
    Get(line).GetDtLine(&kept);
    EXPECT_NEAR(kept.start.x, c.keptFrom, 1e-9);
    EXPECT_NEAR(kept.end.x, c.keptTo, 1e-9);
    EXPECT_EQ(Get(line).GetPen(), 1);
    const std::vector<CRoDtbRecord> added = LiveFrom(line + 1);
    ASSERT_EQ(added.size(), 1u);
    DtLine made{};
    added[0].GetDtLine(&made);
    EXPECT_NEAR(made.start.x, c.newFrom, 1e-9);
    EXPECT_NEAR(made.end.x, c.newTo, 1e-9);
    EXPECT_EQ(added[0].GetPen(), 3);
    set->Delete(no, added[0].GetElemNo());
    set->Delete(no, line);
  }
}

// A record on a layer the drawing's target table does not reach is not taken.
TEST_F(Edit, ARecordBeyondTheLayerTableIsLeftAlone) {
  CRoDtbRecord node = Fixed({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const DtLine l{{2, 2}, {4, 4}};
  const DWORD far = DWORD(set->Write(no, 5000, &l, &ink));
  const DWORD near = Line(3, 3, 5, 5);
  EXPECT_EQ(CRoSchLoop::DeleteLoopInside(&node, 1, no, nullptr), 1);
  EXPECT_TRUE(Live(far));
  EXPECT_FALSE(Live(near));
}

TEST_F(Edit, CirclesCrossedTwiceAndFourTimesKeepTheirOutsideArcs) {
  CRoDtbRecord node = Fixed({{0, 0}, {20, 0}, {20, 4}, {0, 4}});
  const DWORD twice = Circle({20, 2}, 1);  // crosses the right side twice
  const DWORD four = Circle({10, 2}, 3);   // crosses the top and bottom twice each
  EXPECT_EQ(CRoSchLoop::DeleteLoopInside(&node, 2, no, nullptr), 1);
  ASSERT_TRUE(Live(twice));
  DtArc a{};
  Get(twice).GetDtArc(&a);
  EXPECT_EQ(a.flags & DTARC_FULL, 0);
  EXPECT_NEAR(CDtArc(a).GetMiddlePoint().x, 21, 1e-6);  // the outside half
  ASSERT_TRUE(Live(four));
  std::vector<double> mids;
  for (const CRoDtbRecord& r : LiveFrom(four)) {
    DtArc arc{};
    if (r.GetDtArc(&arc)) mids.push_back(CDtArc(arc).GetMiddlePoint().y);
  }
  ASSERT_EQ(mids.size(), 2u);
  std::sort(mids.begin(), mids.end());
  EXPECT_NEAR(mids[0], -1, 1e-6);
  EXPECT_NEAR(mids[1], 5, 1e-6);
}

TEST_F(Edit, GroupMembersAreEditedOneByOneUnlessMarkedAndUndoRestores) {
  struct {
    bool exchange;
    int mode;
  } cases[] = {{false, 0}, {false, 1}, {false, 2}, {true, 0}, {true, 1}, {true, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "exchange " << c.exchange << " mode " << c.mode);
    const CRoDtbRecord node = Fixed({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    DWORD group = 0, kept = 0;
    const std::vector<DWORD> members = Group({{{1, 1}, {3, 1}}, {{20, 20}, {25, 20}}}, &group);
    const std::vector<DWORD> marked = Group({{{2, 5}, {4, 5}}}, &kept);
    AddCondition(marked[0], 0x100000);
    const DWORD part = Part({50, 50});
    const std::vector<uint8_t> groupCells = Cells(group), outsideCells = Cells(members[1]);
    const std::vector<uint8_t> markedCells = Cells(marked[0]), partCells = Cells(part);
    const std::vector<uint8_t> before = Snapshot();

    CRoDtbRecord n = node;
    set->StartUndoBlock("edit");
    if (c.exchange)
      EXPECT_EQ(CRoSchLoop::EchgLoopInside(&n, c.mode, no, nullptr, 5, -1, -1), 1);
    else
      EXPECT_EQ(CRoSchLoop::DeleteLoopInside(&n, c.mode, no, nullptr), 1);
    set->EndUndoBlock("edit");

    if (c.exchange) {
      ASSERT_TRUE(Live(members[0]));
      EXPECT_EQ(Get(members[0]).GetPen(), 5);
    } else {
      EXPECT_FALSE(Live(members[0]));
    }
    EXPECT_EQ(Cells(members[1]), outsideCells);
    EXPECT_EQ(Cells(marked[0]), markedCells);
    EXPECT_EQ(Cells(part), partCells);
    EXPECT_EQ(Cells(group)[0] & 1, groupCells[0] & 1);

    ASSERT_GT(fig.GetUndoCtrl()->DoUndo(), 0);
    EXPECT_EQ(Snapshot(), before);
  }
}

// A placed part is a node: its placement is never edited, inside or outside,
// while the drawing's own elements inside are.
TEST_F(Edit, PlacedPartsStayAsTheyWereAndUndoRestores) {
  CRoDtbRecord node = Fixed({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const DWORD outside = Part({50, 50});
  const DWORD inside = Part({4, 4});
  const DWORD line = Line(1, 1, 3, 1);
  const std::vector<uint8_t> outsideCells = Cells(outside), insideCells = Cells(inside);
  const std::vector<uint8_t> before = Snapshot();
  set->StartUndoBlock("edit");
  EXPECT_EQ(CRoSchLoop::DeleteLoopInside(&node, 1, no, nullptr), 1);
  set->EndUndoBlock("edit");
  EXPECT_FALSE(Live(line));
  EXPECT_EQ(Cells(outside), outsideCells);
  EXPECT_EQ(Cells(inside), insideCells);
  ASSERT_GT(fig.GetUndoCtrl()->DoUndo(), 0);
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace sch_loop_edit_test
