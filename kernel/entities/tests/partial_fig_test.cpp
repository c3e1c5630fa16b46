// Tests writing a partial drawing back into its father (CRoFig::DoUpdateFather).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PartDrawing.h"
#include "arrange_fixture.h"
#include "database/RoUndoCtrl.h"
#include "figure/RoExtraData.h"
#include "figure/RoTip.h"

namespace partial_fig_test {

using arrange_fixture::Drawing;

// A partial drawing named by its file title, with lines in its standard
// store and, when asked, its first placement as create information.
struct Child {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int std = set->FindName(DTBCTRL_STANDARD_NAME);

  explicit Child(const char* title, bool createInfo = true) {
    fig.SetPathName((std::string("/drawings/") + title + ".zpw").c_str());
    Line({0, 0}, {20, 0});
    Line({0, 0}, {0, 10});
    if (createInfo) SetCreateInfo({100, 50}, 30, {2, 3});
    fig.SetModifiedCount(4);
  }
  void Line(DPoint a, DPoint b) {
    const DtLine l{a, b};
    const LinAttr ink{1, 0, 0, 0, 0, 0};
    ASSERT_GT(set->Write(std, 0xFFFF, &l, &ink), 0);
  }
  void SetCreateInfo(DPoint base, double angle, DPoint zoom) {
    CRoExtraData* data = fig.GetExtraDataCtrl()->GetDataEx(CRoFig::CREATE_INFO_NAME);
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->SetSize(56));
    auto* p = static_cast<BYTE*>(data->GetBasePtr());
    std::memcpy(p, &base, 16);
    std::memcpy(p + 16, &angle, 8);
    std::memcpy(p + 32, &zoom.x, 8);
    std::memcpy(p + 48, &zoom.y, 8);
  }
};

// Live records of a store.
int Live(CRoDtbCtrl* set, int no) {
  int n = 0;
  for (DWORD a = 1; a <= static_cast<DWORD>(set->GetRecordCount(no)); ++a) {
    CRoDtbRecord r;
    if (set->Read(no, a, &r) >= 0 && !r.IsDelete()) ++n;
  }
  return n;
}

using brask_test::LinesUnder;

struct Father : Drawing {
  CRoUndoCtrl* undo = fig.GetUndoCtrl();
  Father() { fig.SetPathName("/drawings/Top.zpw"); }
  std::string LastLabel() const { return undo->GetLabel(undo->GetBlockCount() - 1); }
};

TEST(PartialWriteBackTest, FirstWriteBackAddsThePartAndPlacesIt) {
  Father top;
  Child gear("Gear");
  gear.fig.SetFigFather(&top.fig, 0, 0, 1);
  const int blocks = top.undo->GetBlockCount();

  ASSERT_EQ(gear.fig.DoUpdateFather(0, 1), CRoFig::UPDATE_DONE);
  const DWORD part = top.arr.Find("BaseModule::Figure::Gear");
  ASSERT_GT(part, 0u);
  EXPECT_EQ(LinesUnder(top.set, top.arrNo, part), 2);
  int no = 0, kind = 0;
  DWORD record = 0;
  EXPECT_EQ(gear.fig.GetFigFather(&no, &record, &kind), &top.fig);
  EXPECT_EQ(no, top.arrNo);
  EXPECT_EQ(record, part);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(gear.fig.GetModifiedCount(), 0u);
  // One placement in the standard store, at the create information's place.
  ASSERT_EQ(top.CountPlaced(top.std), 1);
  const _ArrangeExAttr placed = top.Attr(top.std, 1);
  EXPECT_EQ(placed.Link, part);
  EXPECT_DOUBLE_EQ(placed.Pos.x, 100);
  EXPECT_DOUBLE_EQ(placed.Pos.y, 50);
  EXPECT_DOUBLE_EQ(placed.Angle, 30);
  EXPECT_DOUBLE_EQ(placed.Zoom.x, 2);
  EXPECT_DOUBLE_EQ(placed.Zoom.y, 3);
  // The create information rides on the definition as attribute data.
  BYTE info[56] = {};
  EXPECT_EQ(top.arr.ReadAttrData(part, 0x10000, info), 56);
  double zoomY = 0;
  std::memcpy(&zoomY, info + 48, 8);
  EXPECT_DOUBLE_EQ(zoomY, 3);
  EXPECT_EQ(top.undo->GetBlockCount(), blocks + 1);
  EXPECT_EQ(top.LastLabel(), "部分図の作成");
  EXPECT_EQ(top.undo->IsStarted(), 0);
}

TEST(PartialWriteBackTest, LaterWriteBackRefreshesEveryPlacement) {
  Father top;
  Child gear("Gear");
  gear.fig.SetFigFather(&top.fig, 0, 0, 1);
  ASSERT_EQ(gear.fig.DoUpdateFather(0, 1), 0);
  const DWORD part = top.arr.Find("BaseModule::Figure::Gear");
  top.Place(top.std, part, "BaseModule::Figure::Gear", {300, 10});  // a second placement
  gear.Line({5, 5}, {15, 5});
  gear.fig.SetModifiedCount(2);

  ASSERT_EQ(gear.fig.DoUpdateFather(0, 0), CRoFig::UPDATE_DONE);
  // The definition keeps its number and holds the edit; both placements show it.
  EXPECT_EQ(top.arr.Find("BaseModule::Figure::Gear"), part);
  EXPECT_EQ(LinesUnder(top.set, top.arrNo, part), 3);
  EXPECT_EQ(top.CountPlaced(top.std), 2);
  EXPECT_EQ(top.Attr(top.std, 1).Link, part);
  EXPECT_EQ(gear.fig.GetModifiedCount(), 2u);  // not cleared when not asked
  DWORD record = 0;
  gear.fig.GetFigFather(nullptr, &record, nullptr);
  EXPECT_EQ(record, part);
  EXPECT_EQ(top.LastLabel(), "部分図の更新");
  EXPECT_EQ(top.undo->IsStarted(), 0);
}

TEST(PartialWriteBackTest, RefusalsLeaveTheFatherUnchanged) {
  struct Case {
    const char* name;
    int kind;
    bool createInfo;
    bool partTaken;
    bool noStandard;
    int expected;
  };
  const Case cases[] = {
      {"no create information", 1, false, false, false, CRoFig::UPDATE_NO_CREATE_INFO},
      {"part name taken", 3, true, true, false, CRoFig::UPDATE_NAME_TAKEN},
      {"no standard store to add", 1, true, false, true, CRoFig::UPDATE_ADD_FAILED},
      {"no tip shape of that name", 2, true, false, false, CRoFig::UPDATE_NO_TIP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Father top;
    if (c.partTaken) {
      top.Define("BaseModule::Figure::Gear");
      top.Line(top.arrNo, {0, 0}, {1, 1});
      top.End(top.arrNo);
    }
    Child gear("Gear", c.createInfo);
    if (c.noStandard) ASSERT_TRUE(gear.set->Destroy(gear.std));
    gear.fig.SetFigFather(&top.fig, 0, 0, c.kind);
    top.undo->Reset();
    ASSERT_EQ(top.undo->IsStarted(), 0);
    const int arrange = top.set->GetRecordCount(top.arrNo), standard = top.set->GetRecordCount(top.std);
    const int blocks = top.undo->GetBlockCount(), childBlocks = gear.fig.GetUndoCtrl()->GetBlockCount();

    EXPECT_EQ(gear.fig.DoUpdateFather(1, 1), c.expected);
    EXPECT_EQ(top.set->GetRecordCount(top.arrNo), arrange);
    EXPECT_EQ(top.set->GetRecordCount(top.std), standard);
    EXPECT_EQ(top.undo->GetBlockCount(), blocks);
    EXPECT_EQ(gear.fig.GetUndoCtrl()->GetBlockCount(), childBlocks);
    EXPECT_EQ(top.undo->IsStarted(), 0);
    EXPECT_EQ(gear.fig.GetModifiedCount(), 4u);
    DWORD record = 1;
    gear.fig.GetFigFather(nullptr, &record, nullptr);
    EXPECT_EQ(record, 0u);
  }
}

TEST(PartialWriteBackTest, TipShapeIsScaledToTheTipTableSize) {
  // Tip sizes a = 3, b = 1; the child's drawing area 30 by 10: factor 0.1.
  struct Case {
    const char* name;
    bool circle;
    DPoint end;
  };
  const Case cases[] = {
      {"arrow kind: (a / W, b / H)", false, {3, 1}},
      {"circle kind: (2c / W, 2c / H) with c = 1.5", true, {3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoFig father;
    CRoTipInfoCtrl* tips = father.GetTipInfoCtrl();
    const DSize size{3, 1};
    ASSERT_EQ(tips->SetTipSize(&size, 0), 1);
    ASSERT_EQ(tips->SetTipSize(1.5, 0), 1);
    CRoTipInfo tip;
    tip.SetName("Mark");
    tip.SetKind(c.circle);
    const DtLine old{{0, 0}, {1, 0}};
    tip.AddDt(&old);
    const int index = tips->Add(tip, 0);
    ASSERT_GE(index, 0);
    const int number = tips->GetAt(index)->GetNo();

    Child mark("Mark", false);
    ASSERT_TRUE(mark.set->Delete(mark.std, 2));
    ASSERT_TRUE(mark.set->Delete(mark.std, 1));
    mark.Line({0, 0}, {30, 10});
    const DRect area{0, 0, 30, 10};
    mark.fig.GetFigInt()->SetArea(&area, 1);
    mark.fig.SetFigFather(&father, 0, 0, 2);
    const int blocks = mark.fig.GetUndoCtrl()->GetBlockCount();

    ASSERT_EQ(mark.fig.DoUpdateFather(0, 1), CRoFig::UPDATE_DONE);
    CRoTipInfo* now = tips->GetTipInfo(number);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->GetName(), "Mark");
    CRoElemArray shape;
    ASSERT_GT(now->GetTipDt(shape, 0), 0);
    ASSERT_EQ(shape.GetCount(), 1);
    DtElem e;
    shape.GetElem(0, &e);
    EXPECT_NEAR(e.line.start.x, 0, 1e-9);
    EXPECT_NEAR(e.line.end.x, c.end.x, 1e-9);
    EXPECT_NEAR(e.line.end.y, c.end.y, 1e-9);
    EXPECT_EQ(mark.fig.GetUndoCtrl()->GetBlockCount(), blocks + 1);
    EXPECT_EQ(mark.fig.GetModifiedCount(), 0u);
  }
}

// top <- mid <- grand: mid holds grand as a part, top holds mid.
struct Chain {
  Father top;
  Child mid{"Mid"};
  Child grand{"Grand"};
  Chain() {
    grand.fig.SetFigFather(&mid.fig, 0, 0, 1);
    EXPECT_EQ(grand.fig.DoUpdateFather(0, 1), 0);
    mid.fig.SetFigFather(&top.fig, 0, 0, 1);
    EXPECT_EQ(mid.fig.DoUpdateFather(0, 1), 0);
    grand.Line({2, 2}, {8, 8});
  }
};

TEST(PartialWriteBackTest, GrandchildGoesUpOnlyWithRecursion) {
  for (int recurse : {0, 1}) {
    SCOPED_TRACE(recurse);
    Chain c;
    CRoArrangeCtrl midArrange(&c.mid.fig);
    const DWORD inMid = midArrange.Find("BaseModule::Figure::Grand");
    ASSERT_GT(inMid, 0u);
    const int topBlocks = c.top.undo->GetBlockCount(), midBlocks = c.mid.fig.GetUndoCtrl()->GetBlockCount();
    const int topArrange = c.top.set->GetRecordCount(c.top.arrNo);

    ASSERT_EQ(c.grand.fig.DoUpdateFather(recurse, 1), 0);
    EXPECT_EQ(LinesUnder(c.mid.set, midArrange.GetArrangeDtbNo(), inMid), 3);
    EXPECT_EQ(c.mid.fig.GetUndoCtrl()->GetBlockCount(), midBlocks + 1);
    EXPECT_EQ(c.top.undo->GetBlockCount(), topBlocks + recurse);
    if (recurse)
      EXPECT_GT(c.top.set->GetRecordCount(c.top.arrNo), topArrange);
    else
      EXPECT_EQ(c.top.set->GetRecordCount(c.top.arrNo), topArrange);
  }
}

TEST(PartialWriteBackTest, FatherLinksThatLoopStopTheRecursion) {
  Chain c;
  ASSERT_EQ(c.grand.fig.DoUpdateFather(0, 1), 0);
  // top becomes a partial drawing of grand: top -> grand -> mid -> top.
  c.top.fig.SetFigFather(&c.grand.fig, 0, 0, 5);
  EXPECT_EQ(c.grand.fig.DoUpdateFather(1, 1), 0);
  EXPECT_EQ(c.top.undo->IsStarted(), 0);
  c.top.fig.SetFigFather(nullptr, -1, 0, 0);
}

TEST(PartialWriteBackTest, NoFatherOrNoKindDoesNothing) {
  Child alone("Alone");
  EXPECT_EQ(alone.fig.DoUpdateFather(1, 1), 0);
  EXPECT_EQ(alone.fig.GetModifiedCount(), 4u);
  Father top;
  alone.fig.SetFigFather(&top.fig, 0, 0, 0);
  const int arrange = top.set->GetRecordCount(top.arrNo);
  EXPECT_EQ(alone.fig.DoUpdateFather(1, 1), 0);
  EXPECT_EQ(top.set->GetRecordCount(top.arrNo), arrange);
  alone.fig.SetFigFather(nullptr, -1, 0, 0);
}

}  // namespace partial_fig_test
