// Tests roManager/command/RoCadCommandServer.cpp.
// A plain server launched by name on a drawing command in a headless view:
// the launcher's sleep level and attribute style around the run, the
// operation events and context-menu items that reach the launcher, stepping
// back over refusing operations, and the end of a server without a launcher.
#include <gtest/gtest.h>

#include "ServerTestKit.h"
#include "command/RoCadCommandServer.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "figure/RoFig.h"
#include "figure/RoLayerCtrl.h"
#include "ui/uimenu.h"
#include "win/winhandle.h"

namespace server_base_test {

using server_test::CmdLauncher;
using server_test::Log;
using server_test::Strings;

// Indexes at or above this refuse to be stepped back to (they answer with the index left at).
int& RefuseFrom() {
  static int n = 1000;
  return n;
}

class SvPlain : public CCadCommandServer {
  DECLARE_DYNCREATE(SvPlain)
 public:
  int InitOperation(int nIndex) override {
    Log().push_back("init " + std::to_string(nIndex));
    if (nIndex >= RefuseFrom() || nIndex < 0) return GetOpIndex();
    return CCadCommandServer::InitOperation(nIndex);
  }
  int CanDoExit() override { return canExit; }
  int DoExit() override {
    Log().push_back("exit");
    return CCadCommandServer::DoExit();
  }
  int canExit = 1;
};
IMPLEMENT_DYNCREATE(SvPlain, CCadCommandServer)

class ServerBaseTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Add(RUNTIME_CLASS(SvPlain), nullptr, ROCMD_SERVER_ID, 0, 0, "");
    M()->InitCommand(0, module_, nullptr, nullptr);
    RefuseFrom() = 1000;
  }
  SvPlain* Start(CmdLauncher* l) {
    if (!l->LaunchServer(3, "SvPlain", 0)) return nullptr;
    Log().clear();
    return DYNAMIC_DOWNCAST(SvPlain, l->GetCommandServer());
  }
};

TEST_F(ServerBaseTest, AnUnknownNameGivesNoServerAndServerIdMinusOne) {
  CmdLauncher* l = Launch();
  EXPECT_EQ(l->LaunchServer(7, "CCadsvRefTextStyle", 0), 0);
  EXPECT_EQ(l->GetCommandServer(), nullptr);
  EXPECT_EQ(l->GetServerID(), -1);
  EXPECT_NE(l->LaunchServer(7, "svplain", 0), 0) << "names compare regardless of case";
  EXPECT_EQ(l->GetServerID(), 7);
}

TEST_F(ServerBaseTest, TheLauncherSleepsAtTwoWhileTheServerRunsAndWakesAtItsEnd) {
  struct Case {
    DWORD before;
    DWORD during;
    DWORD after;
  } cases[] = {{0, 2, 0}, {1, 1, 0}, {2, 2, 2}, {3, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    CmdLauncher* l = Launch();
    if (c.before) l->Sleep(c.before);
    SvPlain* s = Start(l);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(l->GetSleepLevel(), c.during);
    EXPECT_EQ(s->GetSleepLevel(), c.before) << "the server remembers the launcher's level";
    s->DoExit();
    EXPECT_EQ(l->GetCommandServer(), nullptr);
    EXPECT_EQ(l->GetSleepLevel(), c.after);
    M()->TerminateAll();
  }
}

TEST_F(ServerBaseTest, TheServerTakesTheLaunchersStyleAndTheLauncherSetsItsOwnAgain) {
  CmdLauncher* l = Launch();
  l->SetAttrStyle(0x7);
  SvPlain* s = Start(l);
  EXPECT_EQ(s->GetOwnAttrStyle(), 0x7u);
  s->SetAttrStyle(0x1000);
  EXPECT_EQ(l->GetAttrStyle(), 0x1000u) << "a running server's style answers for the launcher";
  TakeEvents();
  s->DoExit();
  EXPECT_EQ(l->GetAttrStyle(), 0x7u);
  bool told = false;
  for (const std::string& e : TakeEvents()) told |= e.find("Notify 4,0,7") != std::string::npos;
  EXPECT_TRUE(told) << "the applications learn the launcher's style again";
}

TEST_F(ServerBaseTest, OperationEventsReachTheLauncherAndTheServerStays) {
  struct Case {
    int event;
    const char* expect;
  } cases[] = {{eventOperationBack, "server 4008"},
               {eventOperationFixed, "server 4009"},
               {eventOperationRestart, "server 4010"},
               {eventOperationCancel, "server 4011"}};
  CmdLauncher* l = Launch();
  SvPlain* s = Start(l);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    Log().clear();
    EXPECT_EQ(l->OnCommunicateEvent(c.event, 0), 1);
    EXPECT_EQ(Log(), Strings{c.expect});
    EXPECT_EQ(l->GetCommandServer(), s);
  }
  // A launcher that removes the server on cancel ends it.
  CmdLauncher::RemoveOnAnswer() = true;
  l->OnCommunicateEvent(eventOperationCancel, 0);
  EXPECT_EQ(l->GetCommandServer(), nullptr);
  EXPECT_EQ(l->GetSleepLevel(), 0u);
}

TEST_F(ServerBaseTest, AMoveHandsTheLauncherTheServersCoordinateInput) {
  CmdLauncher* l = Launch();
  SvPlain* s = Start(l);
  const DPoint p{12, 34};
  s->GetInputCoord()->SetPoint(CRoInputCoord::POINT_INPUT, &p, -1, -1);
  s->GetInputCoord()->SetViewNo(0);
  s->OnCadEvent(eventMouseMove, 0);
  EXPECT_EQ(Log(), Strings{"server 5000 view 0 12,34"});
}

TEST_F(ServerBaseTest, ContextMenuItemsFollowASeparatorFrom47000AndReachTheLauncher) {
  CmdLauncher* l = Launch();
  SvPlain* s = Start(l);
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 100, "前");
  int pos = 1;
  EXPECT_EQ(s->OnAppendContextMenu(&menu, pos), 3);
  EXPECT_EQ(pos, 4);
  ASSERT_EQ(menu.GetMenuItemCount(), 4u);
  EXPECT_EQ(menu.GetMenuItemID(1), 0u) << "separator";
  EXPECT_EQ(menu.GetMenuItemID(2), 47000u);
  EXPECT_EQ(menu.GetMenuItemID(3), 47001u);
  // Choosing and updating an item go to the launcher.
  s->OnSelectSubMenu(47001);
  CCmdUI ui;
  ui.m_nID = 47000;
  s->OnUpdateUISubMenu(&ui);
  EXPECT_EQ(Log(), (Strings{"server 6000", "server 4007 47001", "server 6001"}));
  // Through the manager, as a chosen menu command.
  Log().clear();
  M()->OnSelectSubMenu(47000);
  EXPECT_EQ(Log(), (Strings{"server 4007 47000"}));
  menu.DestroyMenu();
}

TEST_F(ServerBaseTest, BackStepsOverRefusingIndexesAndStopsAtZero) {
  CmdLauncher* l = Launch();
  SvPlain* s = Start(l);
  CmdLauncher::Answer() = 0;  // the launcher leaves back to the server
  s->SetOpIndex(4);
  RefuseFrom() = 2;  // indexes 3 and 2 refuse
  Log().clear();
  s->OnCadEvent(eventOperationBack, 0);
  EXPECT_EQ(Log(), (Strings{"server 4008", "init 3", "init 2", "init 1"}));
  EXPECT_EQ(s->GetOpIndex(), 1);
  // At index 0 nothing further happens.
  s->SetOpIndex(0);
  Log().clear();
  s->OnCadEvent(eventOperationBack, 0);
  EXPECT_EQ(Log(), Strings{"server 4008"});
  // Restart left to the server starts it again at 0.
  s->SetOpIndex(2);
  RefuseFrom() = 1000;
  Log().clear();
  s->OnCadEvent(eventOperationRestart, 0);
  EXPECT_EQ(Log(), (Strings{"server 4010", "init 0"}));
}

TEST_F(ServerBaseTest, CancelWithoutALauncherExitsWhenAllowed) {
  for (int allow : {0, 1}) {
    SCOPED_TRACE(allow);
    ASSERT_EQ(M()->Launch("SvPlain", 0, 0), 1);
    auto* s = DYNAMIC_DOWNCAST(SvPlain, M()->GetActiveCommand());
    ASSERT_NE(s, nullptr);
    s->canExit = allow;
    Log().clear();
    EXPECT_EQ(s->OnCadEventOperationCancel(), 0) << "no launcher took it";
    s->OnCadEvent(eventOperationCancel, 0);
    EXPECT_EQ(Log(), allow ? Strings{"exit"} : Strings{});
    EXPECT_EQ(M()->GetActiveCommand() == s, !allow);
    M()->TerminateAll();
  }
}

TEST_F(ServerBaseTest, LayerAndFigureEventsReachTheLauncher) {
  CmdLauncher* l = Launch();
  SvPlain* s = Start(l);
  s->OnCadEvent(eventChangedLayer, 0);
  s->OnCadEvent(eventChangedFigure, 0);
  {
    brask::ScopedToken token(fig_, kTokenKindFig);
    s->OnCadEvent(eventPreChangeFigure, token.get());
    EXPECT_EQ(s->OnCadEvent(eventCloseFigure, token.get()), 1);
  }
  EXPECT_EQ(Log(), (Strings{"4000 0", "changed document", "4004 0", "pre-change document"}));
}

TEST_F(ServerBaseTest, TheCurrentLayerStyleMovesToTheNewFigure) {
  roGetUserProperty()->CurLayer(1);
  roGetFigManager()->Add(nullptr, -1);
  CRoFig* other = roGetFigManager()->GetAt(1);
  CmdLauncher* l = Launch();
  SvPlain* s = Start(l);
  fig_->GetLayerCtrl()->SetActiveStyle(3);
  const int saved = CRoLayerCtrl::m_gActiveStyle;
  {
    brask::ScopedToken token(other, kTokenKindFig);
    s->OnCadEvent(eventPreChangeFigure, token.get());
  }
  EXPECT_EQ(other->GetLayerCtrl()->GetActiveStyle(), 3);
  EXPECT_EQ(fig_->GetLayerCtrl()->GetActiveStyle(), 0);
  EXPECT_EQ(CRoLayerCtrl::m_gActiveStyle, 3);
  CRoLayerCtrl::m_gActiveStyle = saved;
}

TEST_F(ServerBaseTest, QueriesAndFeedbackAnswerForTheRunningServer) {
  CmdLauncher* l = Launch();
  CRoNavi* ownNavi = l->GetNavi();
  CRoInputCoord* ownInput = l->GetInputCoord();
  l->InitOperation(2);
  // A negative index only reads the index.
  EXPECT_EQ(l->InitOperation(-1), 2);
  EXPECT_EQ(l->GetOpIndex(), 2);
  // Navigation-next: any of 0x4003.
  for (const auto& [flags, naviNext] : std::vector<std::pair<int, bool>>{
           {0x1, true}, {0x2, true}, {0x4000, true}, {0x4, false}, {0x10, false}}) {
    SCOPED_TRACE(flags);
    l->SetOperation(flags, 0, 0);
    EXPECT_EQ(l->IsOperationNaviNext() != 0, naviNext);
  }

  l->SetOperation(CCadCommand::opBack, 0, 0);
  SvPlain* s = Start(l);
  ASSERT_NE(s, nullptr);
  s->SetOperation(CCadCommand::opFixed, 0, 0);
  s->CCadCommandServer::InitOperation(5);
  EXPECT_EQ(l->GetActiveOpIndex(), 5);
  EXPECT_EQ(l->GetOpIndex(), 2);
  EXPECT_TRUE(l->IsOperationFixed());
  EXPECT_FALSE(l->IsOperationBack());
  EXPECT_EQ(l->GetNavi(), s->GetNavi());
  EXPECT_NE(l->GetNavi(), ownNavi);
  EXPECT_EQ(l->GetInputCoord(), s->GetInputCoord());
  EXPECT_NE(l->GetInputCoord(), ownInput);
  l->RemoveServer();
  EXPECT_EQ(l->GetNavi(), ownNavi);
  EXPECT_EQ(l->GetActiveOpIndex(), 2);
}

}  // namespace server_base_test
