// Tests commands/view/CadFigBase.cpp: the relative origin moved by a click and
// by typing in the property pane, on the server tests' drawing (200 x 100
// shown 1:1 in one headless view). A click and typed shown coordinates give the
// same origin, the navigation's tips follow it, undo gives the old one back,
// and the Apply button follows the rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ServerTestKit.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoUndoCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItem.h"
#include "view/CadFigBase.h"

namespace fig_base_test {

class FigBaseTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Add(RUNTIME_CLASS(CCadFigBase), nullptr, -1, 0, ROCMD_MENU1, "ツール-原点変更\n原点変更");
    M()->InitCommand(0, module_, app_, nullptr);
    SetPointMode(Mode(SCHPOINT_FREE));
    SetOrigin(100, 50);
  }
  void SetOrigin(double x, double y) {
    const DPoint p{x, y};
    fig_->GetFigInt()->SetOrgPoint(&p, -1);
  }
  DPoint Origin() {
    DPoint p{0, 0};
    fig_->GetFigInt()->GetOrgPoint(&p, -1);
    return p;
  }
  CCadFigBase* Start() {
    EXPECT_EQ(M()->Launch("CCadFigBase", 0, 0), 1);
    cmd_ = DYNAMIC_DOWNCAST(CCadFigBase, M()->GetActiveCommand());
    return cmd_;
  }
  bool Running() { return M()->GetActiveCommand() == cmd_ && cmd_ != nullptr; }
  // The pane reports a new value of a row.
  void Type(int row, const char* text) {
    CRoProperties* props = cmd_->GetProperties();
    props->SetValue(row, text, 0);
    props->NotifyItem(PE_UPDATEVALUE, props->GetData(row), row);
  }
  void PressApply() {
    CRoProperties* props = cmd_->GetProperties();
    props->NotifyItem(PE_CLICKBUTTON, props->GetData(cmd_->GetApplyRow()), cmd_->GetApplyRow());
  }
  bool ApplyEnabled() { return cmd_->GetProperties()->GetItemDisable(cmd_->GetApplyRow()) == 0; }
  // The navigation's tip of a point at (x, y), with its coordinates.
  std::string Tip(double x, double y) {
    roGetUserProperty()->NavigationTooltip(1);
    roGetUserProperty()->NavigationTooltipDetail(1);
    SchPoint p{};
    p.nKind = SCHPOINT_TIP;
    p.nLayNo = 0xFFFF;
    p.pt = DPoint{x, y};
    CString text;
    cmd_->OnNaviGetTipText(&p, &text);
    return text.GetString();
  }

  CCadFigBase* cmd_ = nullptr;
};

TEST_F(FigBaseTest, RowsAndPromptWhenItStarts) {
  ASSERT_NE(Start(), nullptr);
  CRoProperties* props = cmd_->GetProperties();
  ASSERT_EQ(props->GetCount(), 3);
  const struct {
    int row;
    const char* title;
    int type;
  } rows[] = {{cmd_->GetApplyRow(), "適用", 50}, {cmd_->GetXRow(), "X 座標", 2}, {cmd_->GetYRow(), "Y 座標", 2}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.title);
    EXPECT_EQ(std::string(props->GetData(r.row)->GetTitle()), r.title);
    EXPECT_EQ(props->GetDataEx(r.row)->GetItemType(), r.type);
    EXPECT_TRUE(props->IsEmptyValue(r.row) || r.type == 50);
  }
  EXPECT_EQ(props->GetItemVisibleColumn(cmd_->GetXRow()), 16);
  EXPECT_EQ(props->GetItemVisibleColumn(cmd_->GetYRow()), 16);
  EXPECT_FALSE(ApplyEnabled());
  EXPECT_EQ(std::string(cmd_->GetStatusString()), "原点位置を指定して下さい。");
  EXPECT_EQ(cmd_->GetOpIndex(), 0);
}

TEST_F(FigBaseTest, ClickAndTypedShownCoordinatesGiveTheSameOriginAndUndoRestoresIt) {
  CRoUndoCtrl* undo = fig_->GetUndoCtrl();
  ASSERT_NE(undo, nullptr);
  ASSERT_TRUE(undo->IsEnable());
  const int blocks = undo->GetBlockCount();

  ASSERT_NE(Start(), nullptr);
  Move(130, 70);
  Click(130, 70);
  EXPECT_FALSE(Running());
  const DPoint clicked = Origin();
  EXPECT_DOUBLE_EQ(clicked.x, 130);
  EXPECT_DOUBLE_EQ(clicked.y, 70);
  // Shown coordinates are taken from the new origin.
  ASSERT_NE(Start(), nullptr);
  EXPECT_NE(Tip(140, 90).find("(10, 20)"), std::string::npos) << Tip(140, 90);
  M()->TerminateAll();
  M()->RemoveZombis();

  // The change is one undo step; undoing it gives the old origin back.
  EXPECT_EQ(undo->GetBlockCount(), blocks + 1);
  ASSERT_NE(undo->DoUndo(), 0);
  EXPECT_DOUBLE_EQ(Origin().x, 100);
  EXPECT_DOUBLE_EQ(Origin().y, 50);
  ASSERT_NE(undo->DoRedo(), 0);
  EXPECT_DOUBLE_EQ(Origin().x, 130);
  ASSERT_NE(undo->DoUndo(), 0);

  // Typed in the coordinates shown from (100, 50), the same point is (30, 20).
  ASSERT_NE(Start(), nullptr);
  Type(cmd_->GetXRow(), "30");
  Type(cmd_->GetYRow(), "4*5");
  PressApply();
  EXPECT_FALSE(Running());
  EXPECT_DOUBLE_EQ(Origin().x, clicked.x);
  EXPECT_DOUBLE_EQ(Origin().y, clicked.y);
  // Entered afterwards, coordinates are again read from the new origin.
  ASSERT_NE(Start(), nullptr);
  Type(cmd_->GetXRow(), "-130");
  Type(cmd_->GetYRow(), "0");
  PressApply();
  EXPECT_DOUBLE_EQ(Origin().x, 0);
  EXPECT_DOUBLE_EQ(Origin().y, 70);
  ASSERT_NE(undo->DoUndo(), 0);
  EXPECT_DOUBLE_EQ(Origin().x, 130);
  EXPECT_DOUBLE_EQ(Origin().y, 70);
}

TEST_F(FigBaseTest, ApplyFollowsTheRowsAndNeedsBoth) {
  struct Step {
    int row;  // 0 X, 1 Y, -1 press Apply
    const char* text;
    bool enabled;
    bool running;
  };
  const Step steps[] = {
      {0, "10", false, true},  // only X: still disabled
      {-1, "", false, true},   // pressing a disabled button changes nothing
      {1, "20", true, true},   // both: enabled
      {0, "", true, true},     // X emptied: stays enabled
      {-1, "", true, true},    // but pressing does nothing
      {0, "10", true, true},
      {-1, "", true, false},   // both again: applied, the command ends
  };
  ASSERT_NE(Start(), nullptr);
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(i++);
    if (s.row < 0)
      PressApply();
    else
      Type(s.row == 0 ? cmd_->GetXRow() : cmd_->GetYRow(), s.text);
    EXPECT_EQ(Running(), s.running);
    if (!Running()) break;
    EXPECT_EQ(ApplyEnabled(), s.enabled);
    EXPECT_DOUBLE_EQ(Origin().x, 100);
  }
  EXPECT_DOUBLE_EQ(Origin().x, 110);
  EXPECT_DOUBLE_EQ(Origin().y, 70);
}

TEST_F(FigBaseTest, RecordsKeepTheirCoordinatesAndCancelKeepsTheOrigin) {
  const DWORD line = Line(10, 10, 60, 10);
  ASSERT_NE(Start(), nullptr);
  Click(20, 30);
  DtbRecord rec{};
  ASSERT_GE(set_->GetPtr(std_)->GetRecord(line, &rec), 0);
  DtLine l{};
  std::memcpy(&l, &rec.kind.line.line, sizeof l);
  EXPECT_DOUBLE_EQ(l.start.x, 10);
  EXPECT_DOUBLE_EQ(l.end.x, 60);
  EXPECT_DOUBLE_EQ(Origin().x, 20);
  ASSERT_NE(Start(), nullptr);
  cmd_->OnCadEvent(eventOperationCancel, 0);
  EXPECT_FALSE(Running());
  EXPECT_DOUBLE_EQ(Origin().x, 20);
  EXPECT_DOUBLE_EQ(Origin().y, 30);
}

// A moved origin is saved with the drawing, so the drawing counts as changed;
// picking the origin where it already is changes nothing.
TEST_F(FigBaseTest, AMovedOriginMarksTheDrawingChanged) {
  const struct {
    const char* what;
    DPoint at;
    int modified;
  } cases[] = {{"where it is", {100, 50}, 0}, {"elsewhere", {20, 30}, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fig_->SetModifiedFlag(0);
    ASSERT_NE(Start(), nullptr);
    Click(c.at.x, c.at.y);
    EXPECT_FALSE(Running());
    EXPECT_DOUBLE_EQ(Origin().x, c.at.x);
    EXPECT_EQ(fig_->IsModified(), c.modified);
  }
}

}  // namespace fig_base_test
