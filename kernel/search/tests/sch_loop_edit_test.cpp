// Tests kernel/search/RoSchLoopEdit.cpp: deleting and exchanging the elements inside a
// fixed loop in modes 0, 1 and 2 (lines, points, circles crossed twice and four times),
// every other record unchanged, and undo restoring the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUndoCtrl.h"
#include "dtb_test_util.h"
#include "elements/RoElemArray.h"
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

}  // namespace sch_loop_edit_test
