// Tests commands/dialogs/CadSysColor.cpp: the display colours edited in the
// property rows and applied to the drawing's system pens, and the switch of
// the area-control display, on the server tests' drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScratchDir.h"
#include "ServerTestKit.h"
#include "dialogs/CadSysColor.h"
#include "entities/RoHatching.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemOwnerDraw.h"

namespace sys_color_test {

class SysColorTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Add(RUNTIME_CLASS(CCadSysColor), nullptr, -1, 0, 0x1, "設定-図面表示色\n図面表示色");
    Add(RUNTIME_CLASS(CCadSxfAreaCtrlDisp), nullptr, -1, 0, 0x7, "キーボード用-ｴﾘｱｺﾝﾄﾛｰﾙ表示/非表示\nｴﾘｱｺﾝﾄﾛｰﾙ表示/非表示");
    M()->InitCommand(0, module_, app_, nullptr);
    // Palette entries 2 and 5 are the same colour; system pen 3 uses entry 5.
    ColorInfo colors{};
    fig_->GetFigInt()->GetColorInfo(&colors);
    colors.palette[2] = RGB(10, 20, 30);
    colors.palette[5] = RGB(10, 20, 30);
    for (int i = 0; i < 16; ++i) colors.systemPen[i].color = static_cast<uint16_t>(20 + i);
    colors.systemPen[3].color = 5;
    fig_->GetFigInt()->SetColorInfo(&colors);
    CRoHatching::SetACFrameForceColor(-1);
    CRoHatching::SetACFillForceColor(-1);
    TakeEvents();
  }
  void TearDown() override {
    CRoHatching::SetACFrameForceColor(-1);
    CRoHatching::SetACFillForceColor(-1);
    ServerTest::TearDown();
  }
  CCadSysColor* Start() {
    EXPECT_EQ(M()->Launch("CCadSysColor", 0, 0), 1);
    cmd_ = DYNAMIC_DOWNCAST(CCadSysColor, M()->GetActiveCommand());
    return cmd_;
  }
  CRoProperties* Rows() { return cmd_->GetProperties(); }
  int Value(int row) {
    int v = -2;
    Rows()->GetValue(row, &v);
    return v;
  }
  // The user picks a value in a colour row.
  void Choose(int n, int value) {
    Rows()->SetValue(cmd_->GetColorRow(n), value, 0);
    RoPropertyEvent e{cmd_->GetColorRow(n), Rows()->GetData(cmd_->GetColorRow(n)), nullptr, 0, 0};
    cmd_->OnPropertyEvent(PE_UPDATEVALUE, &e);
  }
  void PressApply() {
    RoPropertyEvent e{cmd_->GetApplyRow(), Rows()->GetData(cmd_->GetApplyRow()), nullptr, 0, 0};
    cmd_->OnPropertyEvent(PE_CLICKBUTTON, &e);
  }
  bool ApplyEnabled() { return Rows()->GetItemDisable(cmd_->GetApplyRow()) == 0; }
  int SystemPen(int n) {
    ColorInfo colors{};
    fig_->GetFigInt()->GetColorInfo(&colors);
    return colors.systemPen[n].color;
  }
  int Notified(const char* what) {
    int n = 0;
    for (const std::string& e : TakeEvents()) n += e.find(what) != std::string::npos;
    return n;
  }

  CCadSysColor* cmd_ = nullptr;
};

TEST_F(SysColorTest, RowsShowTheSystemPensAndApplyWritesThemBack) {
  ASSERT_NE(Start(), nullptr);
  for (int n = 0; n < CCadSysColor::kColorRows; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Value(cmd_->GetColorRow(n)), SystemPen(CCadSysColor::kSystemPens[n]));
  }
  EXPECT_FALSE(ApplyEnabled());
  // "仮表示" is system pen 3: its colour number 5 shares its colour with 2.
  EXPECT_EQ(Value(cmd_->GetColorRow(9)), 5) << "the pen's own number, not the lowest of its colour";
  Choose(0, 7);
  Choose(9, 2);
  EXPECT_TRUE(ApplyEnabled());
  EXPECT_EQ(SystemPen(0), 20) << "nothing is written before apply";
  EXPECT_FALSE(fig_->IsModified());
  PressApply();
  EXPECT_TRUE(fig_->IsModified()) << "closing the drawing asks to save its colours";
  EXPECT_EQ(SystemPen(0), 7);
  EXPECT_EQ(SystemPen(3), 2);
  EXPECT_EQ(SystemPen(4), 24);
  EXPECT_FALSE(ApplyEnabled());
  EXPECT_EQ(Notified("Notify 2,8,0"), 1);
  // The rows keep what was chosen, also among equal colours.
  Choose(9, 5);
  PressApply();
  EXPECT_EQ(SystemPen(3), 5);
}

// Applied colours are the drawing's own: a refresh from the user settings
// (which installs the drawing's own colours) keeps them, and a save and a
// load as the program loads bring them back.
TEST_F(SysColorTest, AppliedColoursAreTheDrawingsOwnAndComeBackAfterSaveAndLoad) {
  brask_test::ScratchDir dir("sys-color");
  ASSERT_TRUE(dir.ok());
  ASSERT_NE(Start(), nullptr);
  Choose(0, 24);  // 背景: R:000 G:000 B:128
  PressApply();
  ColorInfo own{};
  fig_->GetFigInt()->GetSaveColorInfo(&own);
  EXPECT_EQ(own.systemPen[0].color, 24) << "the drawing's own colours";
  const std::string path = dir.Path("部品図１.zpw");
  ASSERT_EQ(fig_->Save(path.c_str(), 0, nullptr), 1);
  CRoFig back;
  ASSERT_EQ(roGetFigManager()->DoLoad(path.c_str(), &back, nullptr, nullptr), 1);
  ColorInfo shown{}, saved{};
  back.GetFigInt()->GetColorInfo(&shown);
  back.GetFigInt()->GetSaveColorInfo(&saved);
  EXPECT_EQ(shown.systemPen[0].color, 24);
  EXPECT_EQ(saved.systemPen[0].color, 24);
}

// The rows list the palette without the repetitions of its last colour at
// its end (the sample's palette ends in 238 black entries); a row whose pen
// stands on one of them lists the whole palette, so its colour still shows.
TEST_F(SysColorTest, TheRowsListThePaletteWithoutItsTrailingRepetitions) {
  ColorInfo colors{};
  fig_->GetFigInt()->GetColorInfo(&colors);
  for (int i = 0; i < 256; ++i) colors.palette[i] = i < 18 ? RGB(i + 1, 0, 0) : RGB(0, 0, 0);
  for (int i = 0; i < 16; ++i) colors.systemPen[i].color = static_cast<uint16_t>(i);
  colors.systemPen[4].color = 200;  // "図枠" on one of the trailing blacks
  fig_->GetFigInt()->SetColorInfo(&colors);
  ASSERT_NE(Start(), nullptr);
  auto listed = [this](int n) {
    return static_cast<CRoPropertyItemColorList*>(Rows()->GetData(cmd_->GetColorRow(n)))->GetColorCount();
  };
  EXPECT_EQ(listed(0), 19) << "18 colours and one black";
  EXPECT_EQ(listed(1), 256) << "the frame's pen 200 is listed";
  EXPECT_EQ(Value(cmd_->GetColorRow(1)), 200);
}

TEST_F(SysColorTest, AnotherDrawingShowsItsColoursAndUnappliedChangesAreLost) {
  ASSERT_NE(Start(), nullptr);
  Choose(0, 7);
  // The drawing the command works on now has other colours, as a newly active one would.
  ColorInfo colors{};
  fig_->GetFigInt()->GetColorInfo(&colors);
  colors.systemPen[0].color = 33;
  colors.systemPen[4].color = 44;
  fig_->GetFigInt()->SetColorInfo(&colors);
  cmd_->OnCadEvent(eventChangedFigure, 0);
  EXPECT_EQ(Value(cmd_->GetColorRow(0)), 33);
  EXPECT_EQ(Value(cmd_->GetColorRow(1)), 44);
  EXPECT_TRUE(ApplyEnabled()) << "the apply row stays as it was";
}

TEST_F(SysColorTest, ValuesOutsideThePaletteLeaveTheirPenAlone) {
  ASSERT_NE(Start(), nullptr);
  for (int bad : {-1, 256, 300}) {
    SCOPED_TRACE(bad);
    Choose(1, bad);
    PressApply();
    EXPECT_EQ(SystemPen(4), 24);
    EXPECT_FALSE(fig_->IsModified()) << "nothing changed";
  }
}

TEST_F(SysColorTest, TheAreaControlDisplaySwitchesAndFollowsAppliedColours) {
  M()->Launch("CCadSxfAreaCtrlDisp", 0, 0);
  M()->RemoveZombis();
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  EXPECT_EQ(CRoHatching::GetACFrameForceColor(), 5) << "system pen 3's colour";
  EXPECT_EQ(CRoHatching::GetACFillForceColor(), 5);
  ASSERT_NE(Start(), nullptr);
  Choose(9, 11);
  PressApply();
  EXPECT_EQ(CRoHatching::GetACFrameForceColor(), 11);
  EXPECT_EQ(CRoHatching::GetACFillForceColor(), 11);
  M()->TerminateAll();
  M()->RemoveZombis();
  M()->Launch("CCadSxfAreaCtrlDisp", 0, 0);
  M()->RemoveZombis();
  EXPECT_EQ(CRoHatching::GetACFrameForceColor(), -1);
  EXPECT_EQ(CRoHatching::GetACFillForceColor(), -1);
  // Applying while the display is off leaves it off.
  ASSERT_NE(Start(), nullptr);
  Choose(9, 12);
  PressApply();
  EXPECT_EQ(CRoHatching::GetACFillForceColor(), -1);
}

TEST_F(SysColorTest, CancelEndsTheCommand) {
  ASSERT_NE(Start(), nullptr);
  cmd_->OnCommunicateEvent(eventOperationCancel, 0);
  M()->RemoveZombis();
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
}

}  // namespace sys_color_test
