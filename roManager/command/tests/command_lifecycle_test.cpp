// Tests roManager/command/RoCommandLifecycle.cpp.
// Launching, stacking by level, sleeping, resuming, ending and sweeping
// commands; the launch history; the fatal trap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>

#include "CommandTestKit.h"
#include "command/RoOverlapFrame.h"

namespace command_test {

using Strings = std::vector<std::string>;

class LifecycleTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    BindAll();
    M()->ChangeApp(app_->GetID(), 0);
    TakeEvents();
  }
  int Launch(const char* name, long arg = 0) { return M()->Launch(name, arg, 0); }
  Strings Running() {
    Strings out;
    POSITION pos = BEFORE_START_POSITION;
    while (CRoCommand* c = M()->GetRunningCommand(pos)) out.push_back(c->GetRuntimeClass()->m_lpszClassName);
    return out;
  }
  bool Has(const Strings& events, const std::string& e) {
    return std::find(events.begin(), events.end(), e) != events.end();
  }
};

TEST_F(LifecycleTest, LevelsEndEqualOrHigherAndPutLowerToSleep) {
  ASSERT_EQ(Launch("CmdC"), 1);  // level 0
  ASSERT_EQ(Launch("CmdA"), 1);  // level 1 above level 0: CmdC sleeps
  EXPECT_EQ(Running(), (Strings{"CmdC", "CmdA"}));
  EXPECT_EQ(M()->GetActiveCommand()->GetRuntimeClass(), RUNTIME_CLASS(CmdA));
  EXPECT_EQ(M()->GetPreActive(nullptr)->GetSleepLevel(), 3u);
  TakeEvents();
  ASSERT_EQ(Launch("CmdB"), 1);  // level 1 above level 1: CmdA ends
  EXPECT_EQ(Running(), (Strings{"CmdC", "CmdB"}));
  Strings ev = TakeEvents();
  EXPECT_TRUE(Has(ev, "CmdA:Terminate"));
  EXPECT_TRUE(Has(ev, "app46000:Ended CmdA"));
  EXPECT_TRUE(Has(ev, "CmdA:delete"));
  EXPECT_FALSE(Has(ev, "CmdC:Resume 0"));  // the ended command's successor was not resumed mid-switch
  // Ending the active command wakes the sleeping one.
  EXPECT_EQ(M()->Terminate(static_cast<CRoCommand*>(nullptr), 1), 1);
  EXPECT_TRUE(Has(TakeEvents(), "CmdC:Resume 0"));
  EXPECT_EQ(M()->GetActiveCommand()->GetSleepLevel(), 0u);
}

TEST_F(LifecycleTest, KeepAwakeAttributeLeavesTheRunningCommandAwake) {
  ASSERT_EQ(Launch("CmdA"), 1);
  ASSERT_EQ(Launch("CmdAwake"), 1);  // level 2, attribute 0x100
  EXPECT_EQ(Running(), (Strings{"CmdA", "CmdAwake"}));
  EXPECT_EQ(M()->GetPreActive(nullptr)->GetSleepLevel(), 0u);
}

TEST_F(LifecycleTest, RefusalAfterOneEndedResumesTheRemainingCommand) {
  ASSERT_EQ(Launch("CmdC"), 1);  // level 0
  Behaviours()["CmdC"].canExit = 0;
  ASSERT_EQ(Launch("CmdA"), 1);  // CmdC sleeps under CmdA
  TakeEvents();
  CRoCommand* lower = M()->CreateCommand(M()->GetRuntime("CmdB"));
  lower->SetMenuLevel(0);
  EXPECT_EQ(M()->Launch(lower, 0), 0);
  EXPECT_EQ(Running(), (Strings{"CmdC"}));
  Strings ev = TakeEvents();
  EXPECT_TRUE(Has(ev, "CmdA:Terminate"));
  EXPECT_TRUE(Has(ev, "CmdC:Resume 0"));
  EXPECT_TRUE(Has(ev, "CmdB:delete"));
}

TEST_F(LifecycleTest, RunResultsDecideWhatHappensToTheCommand) {
  struct Case {
    int init, preRun, run;
    bool running, terminated, told, history;
  } cases[] = {
      {1, 1, 1, true, false, true, true},
      {1, 1, 2, false, true, true, true},   // ends at once, still counted and recorded
      {1, 1, 0, false, true, true, true},
      {1, 1, -1, false, false, true, true},  // deleted without ending
      {0, 1, 1, false, false, false, false},
      {1, 0, 1, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.init) + "," + std::to_string(c.preRun) + "," + std::to_string(c.run));
    M()->TerminateAll();
    M()->AddLaunchHistory(-1);
    Behaviours()["CmdA"] = Behaviour{c.init, c.preRun, c.run};
    UINT count = M()->GetRuntime("CmdA")->GetLaunchCount();
    TakeEvents();
    EXPECT_EQ(Launch("CmdA", 7), 1);
    Strings ev = TakeEvents();
    EXPECT_TRUE(Has(ev, "CmdA:Initialize 7"));
    EXPECT_EQ(M()->IsRunningCommand("CmdA"), c.running ? 1 : 0);
    EXPECT_EQ(Has(ev, "CmdA:Terminate"), c.terminated);
    EXPECT_EQ(Has(ev, "app46000:Launched CmdA"), c.told);
    EXPECT_EQ(Has(ev, "app46000:Ended CmdA"), c.terminated);
    EXPECT_EQ(M()->GetRuntime("CmdA")->GetLaunchCount(), count + (c.told ? 1 : 0));
    EXPECT_EQ(M()->GetMenuID_History(0), c.history ? IdOf("CmdA") : 0);
  }
}

TEST_F(LifecycleTest, ALaunchStartsFromTheDefaultFloatingPointState) {
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
  ASSERT_EQ(Launch("CmdA"), 1);
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  std::fesetround(FE_TONEAREST);
}

TEST_F(LifecycleTest, HistoryKeepsFiftyNewestFirstAndSkipsDeepServerAndHidden) {
  for (const char* name : {"CmdDeep", "CmdHidden"}) {
    Behaviours()[name].run = 0;
    Launch(name);
  }
  CRoCommand* server = M()->CreateCommand("CmdServer");
  server->SetMenuLevel(1);
  Behaviours()["CmdServer"].run = 0;
  M()->Launch(server, 0);
  EXPECT_EQ(M()->GetMenuID_History(-1), 0);
  M()->AddLaunchHistory(IdOf("CmdHidden"));
  EXPECT_EQ(M()->GetMenuID_History(-1), 0);

  for (int id = 41000; id < 41051; ++id) M()->AddLaunchHistory(id);
  EXPECT_EQ(M()->GetMenuID_History(-1), 50);
  EXPECT_EQ(M()->GetMenuID_History(0), 41050);
  EXPECT_EQ(M()->GetMenuID_History(49), 41001);  // 41000 fell out
  EXPECT_EQ(M()->GetMenuID_History(50), -1);
  M()->AddLaunchHistory(41010);
  EXPECT_EQ(M()->GetMenuID_History(0), 41010);
  EXPECT_EQ(M()->GetLaunchCount_History(0), 2);
  EXPECT_EQ(M()->GetMenuID_History(1), 41050);
  EXPECT_EQ(M()->GetMenuID_History(49), 41001);
  EXPECT_EQ(M()->GetLaunchCount_History(50), -1);
  M()->AddLaunchHistory(0);
  EXPECT_EQ(M()->GetMenuID_History(0), 41010);
  M()->AddLaunchHistory(-1);
  EXPECT_EQ(M()->GetMenuID_History(-1), 0);
  EXPECT_EQ(M()->GetMenuID_FinalLaunch(), -1);
}

TEST_F(LifecycleTest, FinalLaunchSkipsRunningCommands) {
  Behaviours()["CmdB"].run = 0;
  Launch("CmdB");
  Launch("CmdA");  // keeps running
  EXPECT_EQ(M()->GetMenuID_History(0), IdOf("CmdA"));
  EXPECT_EQ(M()->GetMenuID_FinalLaunch(), IdOf("CmdB"));
  Strings ev = TakeEvents();
  EXPECT_TRUE(Has(ev, "app46000:Notify 10,8,0"));
  // An inactive application is not told.
  app_->OnActivate(0);
  TakeEvents();
  M()->AddLaunchHistory(IdOf("CmdC"));
  EXPECT_FALSE(Has(TakeEvents(), "app46000:Notify 10,8,0"));
}

TEST_F(LifecycleTest, KeptCommandSurvivesUntilTheSweepAfterTheNextLaunch) {
  Behaviours()["CmdA"].keepAlive = true;
  ASSERT_EQ(Launch("CmdA"), 1);
  EXPECT_EQ(M()->Terminate(IdOf("CmdA") | ROCMD_KEEPALIVE_BIT, 0), 1);
  EXPECT_EQ(M()->GetEndedCount(), 1);
  M()->RemoveZombis();
  EXPECT_EQ(M()->GetEndedCount(), 1);  // still kept
  Behaviours()["CmdC"].run = 1;
  Launch("CmdC");  // clears the flag
  EXPECT_EQ(M()->GetEndedCount(), 1);
  M()->RemoveZombis();
  EXPECT_EQ(M()->GetEndedCount(), 0);
}

TEST_F(LifecycleTest, DoExitPutsTheCommandAmongTheEndedAndWakesTheOneBelow) {
  Launch("CmdC");
  Launch("CmdA");
  TakeEvents();
  M()->GetActiveCommand()->DoExit();
  Strings ev = TakeEvents();
  EXPECT_TRUE(Has(ev, "CmdA:Terminate"));
  EXPECT_TRUE(Has(ev, "CmdC:Resume 0"));
  EXPECT_FALSE(Has(ev, "CmdA:delete"));
  EXPECT_EQ(M()->GetEndedCount(), 1);
  M()->RemoveZombis();
  EXPECT_TRUE(Has(TakeEvents(), "CmdA:delete"));
}

TEST_F(LifecycleTest, ManagerSleepAndResumeOnlyChangeWhatTheLevelsAsk) {
  Launch("CmdA");
  CRoCommand* a = M()->GetActiveCommand();
  EXPECT_EQ(M()->Resume(0), 1);  // awake: nothing to do
  EXPECT_EQ(M()->Sleep(3), 1);
  EXPECT_EQ(a->GetSleepLevel(), 3u);
  EXPECT_EQ(M()->Sleep(2), 1);
  EXPECT_EQ(a->GetSleepLevel(), 3u);
  EXPECT_EQ(M()->Resume(0), 0);
  EXPECT_EQ(a->GetSleepLevel(), 0u);
}

TEST_F(LifecycleTest, TerminateAllStopsAtARefusal) {
  Launch("CmdC");
  Launch("CmdA");
  Behaviours()["CmdC"].terminate = 0;
  EXPECT_EQ(M()->TerminateAll(), 0);
  EXPECT_TRUE(Running().empty());
  Behaviours()["CmdC"].terminate = 1;
  EXPECT_EQ(M()->TerminateAll(), 1);
}

TEST_F(LifecycleTest, ACommandEndedFromInsideItsOwnHandlerGoesOnceTheCallReturns) {
  Launch("CmdC");
  Launch("CmdA");
  const int live = LiveCommands();
  Behaviours()["CmdA"].endAllOnMove = true;
  TakeEvents();
  CWnd wnd(ui_.CreateWindow());
  M()->OnMouseMove(&wnd, 0, CPoint(3, 4));
  Behaviours()["CmdA"].endAllOnMove = false;
  EXPECT_TRUE(Has(TakeEvents(), "CmdA:Moved on"));
  EXPECT_TRUE(Running().empty());
  EXPECT_EQ(LiveCommands(), live - 2) << "both deleted once the handler returned";
}

TEST_F(LifecycleTest, ApplicationIdsEndAllCommandsAndSwitch) {
  Launch("CmdA");
  EXPECT_EQ(M()->Launch(app_->GetID(), 0), 1);
  EXPECT_TRUE(Running().empty());
  EXPECT_EQ(M()->Launch(44998, 0), 0);  // no registration
}

TEST_F(LifecycleTest, ThrowingInitializeOrRunShowsTheWarningBox) {
  CFrameWnd main(ui_.CreateWindow());
  CWinApp theApp;
  theApp.m_pMainWnd = &main;
  ui_.EnableWindow(main.m_hWnd, false);

  Behaviours()["CmdA"].throwInit = true;
  EXPECT_EQ(Launch("CmdA"), 1);
  EXPECT_FALSE(M()->IsRunningCommand("CmdA"));
  ASSERT_EQ(ui_.Boxes().size(), 1u);
  EXPECT_EQ(ui_.Boxes()[0].text,
            "関数 [CmdA::Initialize] 実行中に 続行不可能なエラーが発生しました。\n"
            "早めに図面を保存し、再スタートしてください。");
  EXPECT_EQ(ui_.Boxes()[0].type & MB_ICONWARNING, MB_ICONWARNING);
  EXPECT_TRUE(ui_.IsWindowEnabled(main.m_hWnd));  // re-enabled first

  Behaviours()["CmdA"] = Behaviour{};
  Behaviours()["CmdA"].throwRun = true;
  TakeEvents();
  EXPECT_EQ(Launch("CmdA"), 1);
  ASSERT_EQ(ui_.Boxes().size(), 2u);
  EXPECT_NE(ui_.Boxes()[1].text.find("CmdA::OnRun"), std::string::npos);
  EXPECT_TRUE(Has(TakeEvents(), "CmdA:Terminate"));
  EXPECT_FALSE(M()->IsRunningCommand("CmdA"));

  M()->OnTrapFatal(nullptr, "x");
  EXPECT_EQ(ui_.Boxes()[2].text, "続行不可能なエラーが発生しました。\n早めに図面を保存し、再スタートしてください。");
}

TEST_F(LifecycleTest, RunningCommandQueries) {
  Launch("CmdC");
  Launch("CmdA");
  CObArray found;
  EXPECT_EQ(M()->GetRunningCommand(found, nullptr), 2);
  EXPECT_EQ(M()->GetRunningCommand(found, "cmdc"), 1);
  EXPECT_EQ(M()->IsRunningCommand(IdOf("CmdC")), 1);
  EXPECT_EQ(M()->IsRunningCommand("CmdB"), 0);
  CRoCommand* a = M()->GetActiveCommand();
  EXPECT_EQ(a->GetParent(), M()->GetPreActive(a));
  EXPECT_EQ(M()->GetPreActive(M()->GetPreActive(a)), nullptr);
  EXPECT_NE(M()->GetActiveCommandProj(), nullptr);
  EXPECT_EQ(M()->GetActiveCommandProj()->GetCommand(), a);
  EXPECT_EQ(roGetActiveCommand(1), nullptr);  // not a drawing command
  EXPECT_EQ(roGetActiveCommand(0), a);
}

// A preview that moves and maximises the main window while it runs.
class MovingOverlap : public CRoOverlapFrame {
 public:
  int OnCreateOverlap(CFrameWnd* pFrame) override {
    ::ShowWindow(pFrame->m_hWnd, SW_MAXIMIZE);
    return 1;
  }
  void OnCloseOverlap(CFrameWnd*) override {}
};

TEST_F(LifecycleTest, AnOverlapPutsTheMainWindowBackWhereItWas) {
  CFrameWnd main(ui_.CreateWindow());
  CWinApp theApp;
  theApp.m_pMainWnd = &main;
  ::SetWindowPos(main.m_hWnd, nullptr, 100, 80, 800, 600, SWP_NOZORDER);

  for (int restore : {1, 0}) {
    SCOPED_TRACE(restore);
    MovingOverlap overlap;
    overlap.m_bDeleteOnClose = 0;
    overlap.m_bRestorePlacement = restore;
    ASSERT_EQ(overlap.DoCreate(), 1);
    EXPECT_EQ(Launch("CmdA"), 0);  // no command while the overlap runs
    EXPECT_TRUE(::IsZoomed(main.m_hWnd));
    EXPECT_EQ(overlap.DoExit(), 0);
    EXPECT_EQ(CRoOverlapFrame::GetCurrentOverlap(), nullptr);
    RECT rc{};
    ::GetWindowRect(main.m_hWnd, &rc);
    if (restore) {
      EXPECT_FALSE(::IsZoomed(main.m_hWnd));
      EXPECT_EQ(rc.left, 100);
      EXPECT_EQ(rc.top, 80);
      EXPECT_EQ(rc.right, 900);
      EXPECT_EQ(rc.bottom, 680);
    } else {
      EXPECT_TRUE(::IsZoomed(main.m_hWnd));  // left as the preview made it
    }
  }

  // A window maximised before keeps its normal rectangle and comes back maximised.
  ::ShowWindow(main.m_hWnd, SW_RESTORE);
  ::SetWindowPos(main.m_hWnd, nullptr, 10, 20, 640, 480, SWP_NOZORDER);
  ::ShowWindow(main.m_hWnd, SW_MAXIMIZE);
  class MovingAway : public CRoOverlapFrame {
   public:
    int OnCreateOverlap(CFrameWnd* pFrame) override {
      ::ShowWindow(pFrame->m_hWnd, SW_RESTORE);
      ::SetWindowPos(pFrame->m_hWnd, nullptr, 300, 300, 200, 100, SWP_NOZORDER);
      return 1;
    }
    void OnCloseOverlap(CFrameWnd*) override {}
  };
  MovingAway away;
  away.m_bDeleteOnClose = 0;
  ASSERT_EQ(away.DoCreate(), 1);
  away.DoExit();
  EXPECT_TRUE(::IsZoomed(main.m_hWnd));
  ::ShowWindow(main.m_hWnd, SW_RESTORE);
  RECT rc{};
  ::GetWindowRect(main.m_hWnd, &rc);
  EXPECT_EQ(rc.left, 10);
  EXPECT_EQ(rc.top, 20);
  EXPECT_EQ(rc.right, 650);
  EXPECT_EQ(rc.bottom, 500);
}

}  // namespace command_test
