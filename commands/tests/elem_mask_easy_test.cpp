// Tests commands/dialogs/CadElemMaskEasy.cpp and the display-mask reset of
// commands/dialogs/CadDrawMask.cpp: masks changed by picking on the server
// tests' drawing, driven by pointer moves, clicks and the operation events.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ServerTestKit.h"
#include "command/RoNavi.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "dialogs/CadDrawMask.h"
#include "dialogs/CadElemMaskEasy.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "property/RoProperties.h"
#include "ui/uiframe.h"
#include "ui/uimenu.h"

namespace elem_mask_easy_test {

using server_test::CmdLauncher;
using Strings = std::vector<std::string>;

using InfoApp = command_test::InfoLog;

class MaskEasyTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Register(RUNTIME_CLASS(CCadElemMaskEasy), 3, "オペレーション-マスク参照\nマスク参照", &CCadElemMaskEasy::OnUpdateUIStatic);
    Register(RUNTIME_CLASS(CCadDrawMaskEasy), 3, "表示-表示マスク参照OFF\n表示マスク参照OFF",
             &CCadDrawMaskEasy::OnUpdateUIStatic);
    Register(RUNTIME_CLASS(CCadDrawMaskAllON), 5, "オペレーション-表示マスクALL ON\n表示マスクALL ON",
             &CCadDrawMaskAllON::OnUpdateUIStatic);
    Register(RUNTIME_CLASS(CCadElemMask), 3, "オペレーション-マスク設定\nマスク設定", &CCadElemMask::OnUpdateUIStatic);
    M()->InitCommand(0, module_, app_, nullptr);
    apps_.push_back(std::make_unique<InfoApp>("情報\n情報\n情報", 0u, 1));
    info_ = static_cast<InfoApp*>(apps_.back().get());
    roGetUserProperty()->CmdPropExitSave(0);
    SetPointMode(Mode(SCHPOINT_TIP | SCHPOINT_ELEM));
    // Palette entry 6 (colour number 7) gets a colour no user names.
    ColorInfo colors{};
    fig_->GetFigInt()->GetColorInfo(&colors);
    colors.palette[6] = RGB(1, 2, 3);
    fig_->GetFigInt()->SetColorInfo(&colors);
    DWORD node = 0;
    set_->WriteNodeBegin(std_, 0, "BaseModule::Group::g", 0, &node);
    grouped_ = Line(10, 80, 50, 80);
    set_->NodeEnd(std_, -1);
    penned_ = LineWith(100, 20, 160, 20, LinAttr{1, 0, 0, 0, 0, 0});
    coloured_ = LineWith(100, 50, 160, 50, LinAttr{0, 7, 0, 0, 0, 0});
    dashed_ = LineWith(10, 50, 50, 50, LinAttr{0, 0, 1, 0, 0, 0});
    Paint();
  }
  void Register(CRuntimeClass* cls, int level, const char* text, RO_UPDATEUI_CALLBACK update) {
    runtimes_.push_back(
        std::make_unique<CRoCommandRuntime>(cls, nullptr, -1, level, 0x7, text, 0, 0x10000, update, nullptr));
  }
  DWORD LineWith(double x1, double y1, double x2, double y2, const LinAttr& a) {
    const DtLine l{{x1, y1}, {x2, y2}};
    return static_cast<DWORD>(set_->Write(std_, 0, &l, &a));
  }
  CCadElemMaskEasy* Start(const char* name) {
    EXPECT_EQ(M()->Launch(name, 0, 0), 1);
    return DYNAMIC_DOWNCAST(CCadElemMaskEasy, M()->GetActiveCommand());
  }
  // Picking continues after each pick.
  void Continuous(CCadElemMaskEasy* cmd) {
    cmd->GetProperties()->SetValue(CCadElemMaskEasy::rowContinuous, 1);
    cmd->InitOperation(-1);
  }
  void Pick(double x, double y) {
    Move(x, y);
    Click(x, y);
    M()->RemoveZombis();
  }
  CRoElemMask DrawMask() {
    CRoElemMask mask;
    roGetDrawMask(fig_, &mask);
    return mask;
  }
  // What the display mask hides, in short.
  std::string Hidden() {
    const CRoElemMask m = DrawMask();
    std::string s;
    if (!m.TestNodeGrp(0)) s += "groups ";
    if (!m.TestPen(1, 0)) s += "pen1 ";
    if (!m.TestColorNo(7, 0)) s += "colour7 ";
    if (!m.TestLineStyle(1, 0)) s += "dashed ";
    return s;
  }
  bool Enabled(const char* cls) {
    CCmdUI ui;
    ui.m_nID = static_cast<UINT>(IdOf(cls));
    M()->OnUpdateUI(&ui);
    return ui.m_bEnabled != 0;
  }
  int Notifies() {
    int n = 0;
    for (const std::string& e : TakeEvents()) n += e.find("Notify 9,0,0") != std::string::npos ? 1 : 0;
    return n;
  }
  Strings TakeInfo() {
    Strings out;
    out.swap(info_->lines);
    return out;
  }

  InfoApp* info_ = nullptr;
  DWORD grouped_ = 0, penned_ = 0, coloured_ = 0, dashed_ = 0;
};

TEST_F(MaskEasyTest, EachPickSwitchesOffTheMostTellingAttribute) {
  struct Case {
    const char* what;
    double x, y;
    const char* hidden;
    const char* line;
  } cases[] = {
      {"a line in a group hides groups, not its pen", 30, 80, "groups ", "  区分: 集合\n"},
      {"a solid line of colour 0 hides its pen, counted from 1", 130, 20, "pen1 ", "  ペン: 2\n"},
      {"an unnamed colour is told by its red, green and blue", 130, 50, "colour7 ", "  カラー: R:001 G:002 B:003\n"},
      {"a dashed line hides its line style", 30, 50, "dashed ", "  線種: 破線\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCadElemMaskEasy* cmd = Start("CCadDrawMaskEasy");
    ASSERT_NE(cmd, nullptr);
    TakeInfo();
    TakeEvents();
    Pick(c.x, c.y);
    EXPECT_EQ(Hidden(), c.hidden);
    EXPECT_EQ(Notifies(), 1);
    const Strings info = TakeInfo();
    ASSERT_GE(info.size(), 1u);
    EXPECT_EQ(info.front(), c.line);
    EXPECT_EQ(M()->GetActiveCommand(), nullptr) << "a single pick ends the command";
    EXPECT_TRUE(Enabled("CCadDrawMaskAllON"));
    M()->Launch("CCadDrawMaskAllON", 0, 0);
    M()->RemoveZombis();
    EXPECT_EQ(Hidden(), "");
    EXPECT_EQ(Notifies(), 1);
    EXPECT_FALSE(Enabled("CCadDrawMaskAllON")) << "nothing is hidden";
  }
}

TEST_F(MaskEasyTest, ContinuousPicksStepBackOneAndRestartToTheStart) {
  struct Step {
    const char* what;
    int event;  // 0: pick at x, y
    double x, y;
    const char* hidden;
    bool running;
  } steps[] = {
      {"first pick", 0, 30, 80, "groups ", true},
      {"second pick", 0, 130, 20, "groups pen1 ", true},
      {"back undoes the second pick", eventOperationBack, 0, 0, "groups ", true},
      {"a second back changes nothing", eventOperationBack, 0, 0, "groups ", true},
      {"third pick", 0, 130, 50, "groups colour7 ", true},
      {"restart returns to the mask at start", eventOperationRestart, 0, 0, "", true},
      {"pick after restart", 0, 30, 50, "dashed ", true},
      {"cancel after picks restores the start and runs on", eventOperationCancel, 0, 0, "", true},
      {"cancel without picks ends", eventOperationCancel, 0, 0, "", false},
  };
  CCadElemMaskEasy* cmd = Start("CCadDrawMaskEasy");
  ASSERT_NE(cmd, nullptr);
  Continuous(cmd);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.event == 0)
      Pick(s.x, s.y);
    else
      cmd->OnCommunicateEvent(s.event, 0);
    M()->RemoveZombis();
    EXPECT_EQ(Hidden(), s.hidden);
    const bool running = M()->GetActiveCommand() == cmd;
    EXPECT_EQ(running, s.running);
    if (!running) break;
    int flags = 0;
    cmd->GetOperation(&flags, nullptr, nullptr);
    EXPECT_EQ((flags & CCadCommand::opBack) != 0, cmd->IsPicked() != 0);
    EXPECT_EQ((flags & CCadCommand::opRestart) != 0, cmd->GetPicks() > 0);
    EXPECT_NE(flags & CCadCommand::opFixed, 0);
  }
}

TEST_F(MaskEasyTest, FixingKeepsTheMaskAndShowAllIsOfferedOnlyWhileSomethingIsHidden) {
  auto* cmd = static_cast<CCadDrawMaskEasy*>(Start("CCadDrawMaskEasy"));
  ASSERT_NE(cmd, nullptr);
  Continuous(cmd);
  const auto offered = [&] {
    CCmdUI ui;
    ui.m_nID = CCadDrawMaskEasy::idShowAll;
    cmd->OnUpdateUISubMenu(&ui);
    return ui.m_bEnabled != 0;
  };
  // The context menu ends with a separator and the item, greyed while nothing is hidden.
  const auto menuItem = [&] {
    CMenu menu;
    menu.CreatePopupMenu();
    int pos = 0;
    EXPECT_EQ(cmd->OnAppendContextMenu(&menu, pos), 2);
    EXPECT_EQ(pos, 2);
    EXPECT_NE(menu.GetMenuState(0, MF_BYPOSITION) & MF_SEPARATOR, 0u);
    EXPECT_EQ(menu.GetMenuItemID(1), UINT(CCadDrawMaskEasy::idShowAll));
    CString text;
    menu.GetMenuString(CCadDrawMaskEasy::idShowAll, text, MF_BYCOMMAND);
    EXPECT_EQ(std::string(text.GetString()), "全タイプ表示");
    return (menu.GetMenuState(CCadDrawMaskEasy::idShowAll, MF_BYCOMMAND) & MF_GRAYED) == 0;
  };
  EXPECT_FALSE(offered());
  EXPECT_FALSE(menuItem());
  Pick(130, 20);
  EXPECT_TRUE(offered());
  EXPECT_TRUE(menuItem());
  TakeInfo();
  cmd->OnSelectSubMenu(CCadDrawMaskEasy::idShowAll);
  EXPECT_EQ(Hidden(), "");
  EXPECT_EQ(TakeInfo(), Strings{"  全タイプ表示\n"});
  EXPECT_FALSE(offered());
  Pick(130, 20);
  cmd->OnCommunicateEvent(eventOperationFixed, 0);
  M()->RemoveZombis();
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  EXPECT_EQ(Hidden(), "pen1 ");
}

TEST_F(MaskEasyTest, APickOnNothingChangesNothing) {
  CCadElemMaskEasy* cmd = Start("CCadDrawMaskEasy");
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(cmd->OnPickElement(0, DPoint{0, 0}, std_, 0), 0);
  EXPECT_EQ(cmd->OnPickElement(0, DPoint{0, 0}, std_, 0x7FFFFFF0), 0);
  EXPECT_EQ(Hidden(), "");
  EXPECT_EQ(M()->GetActiveCommand(), cmd);
}

TEST_F(MaskEasyTest, ADimensionIsPickedWholeAndHidesDimensions) {
  DWORD node = 0;
  set_->WriteNodeBegin(std_, 0, "BaseModule::Dimension::d", 0, &node);
  Line(60, 35, 90, 35);
  set_->NodeEnd(std_, -1);
  Paint();
  ASSERT_NE(Start("CCadDrawMaskEasy"), nullptr);
  TakeInfo();
  Pick(75, 35);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  EXPECT_FALSE(DrawMask().TestNodeDim(0));
  EXPECT_EQ(Hidden(), "") << "neither groups nor the line's own attributes";
  const Strings info = TakeInfo();
  ASSERT_FALSE(info.empty());
  CString line;
  line.Format("  区分: %s\n", CRoDtbRecord::GetName(DTB_ETYPE_NODE, DTBREC_NODE_DIMENSION));
  EXPECT_EQ(info.front(), std::string(line.GetString()));
}

TEST_F(MaskEasyTest, AReferenceNarrowsThePickingCommandsMaskToThePickedElement) {
  CmdLauncher* below = Launch(CCadCommand::opElement);
  ASSERT_NE(below, nullptr);
  CRoElemMask open = below->GetNavi()->GetElemMask();
  open.SetBitAllOn(1);
  below->GetNavi()->SetElemMask(open);
  EXPECT_TRUE(Enabled("CCadElemMaskEasy"));
  CCadElemMaskEasy* cmd = Start("CCadElemMaskEasy");
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(cmd->GetParent(), below);
  cmd->GetProperties()->SetValue(CCadElemMaskEasy::rowType, 1);
  Pick(130, 50);
  EXPECT_EQ(M()->GetActiveCommand(), below);
  const CRoElemMask& m = below->GetNavi()->rGetElemMask();
  EXPECT_EQ(m.GetEtype(0) & 0x3F, DWORD{DTB_ETYPE_LINE});
  EXPECT_TRUE(m.TestColorNo(7, 0));
  EXPECT_FALSE(m.TestColorNo(0, 0));
  EXPECT_TRUE(m.TestPen(0, 0));
  EXPECT_FALSE(m.TestPen(1, 0));
  EXPECT_TRUE(m.TestLineStyle(0, 0));
  EXPECT_FALSE(m.TestLineStyle(1, 0));
  EXPECT_TRUE(m.TestCommon(0)) << "the kind row was left at なし";
  EXPECT_TRUE(below->GetNavi()->IsElemMaskEnable());
  EXPECT_EQ(Hidden(), "") << "the display mask is not touched";
}

TEST_F(MaskEasyTest, WithoutAPickingCommandBelowAReferenceChangesNothing) {
  EXPECT_FALSE(Enabled("CCadElemMaskEasy"));
  CCadElemMaskEasy* cmd = Start("CCadElemMaskEasy");
  ASSERT_NE(cmd, nullptr);
  Pick(130, 50);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  EXPECT_EQ(Hidden(), "");
}

}  // namespace elem_mask_easy_test

namespace elem_mask_easy_test {

// The picks narrow the drawing's own mask: its node kinds stay switched off
// when the header words change elsewhere, and a copy of the drawing has them.
TEST_F(MaskEasyTest, PicksChangeTheDrawingsOwnMask) {
  ASSERT_NE(Start("CCadDrawMaskEasy"), nullptr);
  Pick(30, 80);
  ASSERT_EQ(Hidden(), "groups ");
  CRoFigInt* fi = fig_->GetFigInt();
  EXPECT_FALSE(fi->GetElemMask()->TestNodeGrp(0));
  EXPECT_TRUE(fi->GetElemMask()->TestNodeGrp(1)) << "the initial set stays open";

  ElemMask words{};
  fi->GetElemMask()->GetElemMask(&words);
  words.pen[0] &= ~0x2u;  // pen 1 off, as a plotter or script might
  fi->SetDrawMask(reinterpret_cast<const BYTE*>(&words));
  EXPECT_EQ(Hidden(), "groups pen1 ");

  std::unique_ptr<CRoFig> copy(fig_->Duplicate(CRoFig::COPY_ALL));
  EXPECT_FALSE(copy->GetFigInt()->GetElemMask()->TestNodeGrp(0));

  M()->Launch("CCadDrawMaskAllON", 0, 0);
  M()->RemoveZombis();
  EXPECT_EQ(Hidden(), "");
  EXPECT_TRUE(fi->GetElemMask()->CompInit());
}

}  // namespace elem_mask_easy_test
