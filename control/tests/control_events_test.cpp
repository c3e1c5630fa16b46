// Tests control/BraskViewCtrlEvents.cpp, OcxEventCommand.cpp, OcxEventApp.cpp.
// The control's event command runs on a drawing shown in a headless view
// and is driven by synthetic input; a host sink records the events with
// their arguments and answers through EventResult and EventParam.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Aut/AutRoCommandManager.h"
#include "BraskViewCtrl.h"
#include "OcxEventApp.h"
#include "OcxMainFrame.h"
#include "OcxEventCommand.h"
#include "DispatchClient.h"
#include "ServerTestKit.h"
#include "automation/AutRoGeometry.h"
#include "automation/AutRoSch.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "command/RoNavi.h"
#include "ui/uimenu.h"

namespace {

using Strings = std::vector<std::string>;

std::string ArgText(const VARIANT& v) {
  switch (v.vt) {
    case VT_I4: return std::to_string(v.lVal);
    case VT_R8: return std::to_string(v.dblVal);
    case VT_BOOL: return v.boolVal ? "true" : "false";
    case VT_BSTR: return "\"" + brask::MultiByteFromBstr(v.bstrVal) + "\"";
    case VT_DISPATCH: {
      if (v.pdispVal == nullptr) return "null";
      if (auto* p = brask::aut::Arg<CAutPoint>(v.pdispVal))
        return "px(" + std::to_string(p->GetX()) + "," + std::to_string(p->GetY()) + ")";
      if (auto* d = brask::aut::Arg<CAutRoDtPoint>(v.pdispVal))
        return "pt(" + std::to_string(int(d->GetX())) + "," + std::to_string(int(d->GetY())) + ")";
      if (brask::aut::Arg<CAutRoSchPoint>(v.pdispVal) != nullptr) return "snap";
      if (brask::aut::Arg<CAutRoMenu>(v.pdispVal) != nullptr) return "menu";
      return "object";
    }
    default: return "vt" + std::to_string(v.vt);
  }
}

// The arguments of the host's n-th event as text.
std::string ArgsText(const testing_disp::EventSink& sink, size_t n) {
  std::string out;
  for (const testing_disp::Var& v : sink.args[n]) out += (out.empty() ? "" : " ") + ArgText(v.v);
  return out;
}

class ControlEventTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // The manager of each test is new: the event application joins it.
    M()->AddApp(&COcxEventApp::GetEventApp());
    Line(10, 80, 50, 80);
    Paint();
    IConnectionPoint* point = ctrl_.GetConnectionHook(IID_DOstrelEvents);
    ASSERT_NE(point, nullptr);
    ASSERT_EQ(point->Advise(&sink_, &cookie_), S_OK);
  }
  void TearDown() override {
    M()->TerminateAll();
    M()->RemoveZombis();
    ctrl_.GetConnectionHook(IID_DOstrelEvents)->Unadvise(cookie_);
    M()->RemoveApp(&COcxEventApp::GetEventApp());
    ServerTest::TearDown();
  }
  // Starts the event command for the control as SetUserCommandMode does.
  COcxEventCommand* StartEventCommand() {
    auto* cmd = DYNAMIC_DOWNCAST(COcxEventCommand, M()->CreateCommand(COcxEventCommand::GetRuntime()));
    if (cmd == nullptr) return nullptr;
    cmd->SetControl(&ctrl_);
    M()->Launch(cmd, 0);
    return DYNAMIC_DOWNCAST(COcxEventCommand, M()->GetActiveCommand());
  }
  // The answer the host gives to one event.
  void AnswerTo(DISPID id, LONG answer) {
    sink_.onEvent = [this, id, answer](DISPID seen) {
      if (seen == id) ctrl_.m_nEventResult = answer;
    };
  }
  std::vector<DISPID> TakeIds() {
    std::vector<DISPID> ids = sink_.ids;
    sink_.ids.clear();
    sink_.args.clear();
    return ids;
  }

  CBraskViewCtrl ctrl_;
  testing_disp::EventSink sink_{&IID_DOstrelEvents};
  DWORD cookie_ = 0;
};

using Ids = std::vector<DISPID>;

TEST_F(ControlEventTest, TheHostsAnswerToAClickDecidesWhetherTheCommandTakesIt) {
  struct Case {
    const char* what;
    LONG enable;
    LONG answer;
    Ids expected;
  };
  const Ids clickAndInput = {CBraskViewCtrl::eventidOnLButtonDown, CBraskViewCtrl::eventidOnCadEventInputCoord};
  const std::vector<Case> cases = {
      {"events off: nothing fires, the command takes the click", 0, 0, {CBraskViewCtrl::eventidOnCadEventInputCoord}},
      {"the host lets the command follow", 2, 1, clickAndInput},
      {"the host handles the click itself", 2, 0, {CBraskViewCtrl::eventidOnLButtonDown}},
      {"key events only: the click is the command's", 1, 0, {CBraskViewCtrl::eventidOnCadEventInputCoord}},
  };
  for (const Case& c : cases) {
    COcxEventCommand* cmd = StartEventCommand();
    ASSERT_NE(cmd, nullptr) << c.what;
    // The host asks for points, as its Operation property does.
    cmd->SetOperation(CCadCommand::opPoint, 0, 0);
    ctrl_.m_nEnableEvents = c.enable;
    AnswerTo(CBraskViewCtrl::eventidOnLButtonDown, c.answer);
    Move(30, 80);
    TakeIds();
    Click(30, 80);
    Ids ids = TakeIds();
    std::erase_if(ids, [](DISPID id) {
      return id != CBraskViewCtrl::eventidOnLButtonDown && id != CBraskViewCtrl::eventidOnCadEventInputCoord;
    });
    EXPECT_EQ(ids, c.expected) << c.what;
    M()->TerminateAll();
  }
}

TEST_F(ControlEventTest, AHostThatEndsTheCommandInAnEventStopsItsOwnHandlingSafely) {
  // As LoadDocument does, which ends every running command.
  struct Case {
    const char* what;
    DISPID during;
    std::function<void()> input;
  };
  const std::vector<Case> cases = {
      {"a click", CBraskViewCtrl::eventidOnLButtonDown, [this] { Click(30, 80); }},
      {"a key", CBraskViewCtrl::eventidOnKeyDown, [this] { M()->OnKeyDown(wnd_.get(), 'A', 1, 0); }},
      {"a snap shown", CBraskViewCtrl::eventidOnCadEventNaviDisp, [this] { Move(10.5, 80.5); }},
      {"a server's end", CBraskViewCtrl::eventidOnCadEventFixed,
       [this] {
         auto* cmd = DYNAMIC_DOWNCAST(CCadCommand, M()->GetActiveCommand());
         if (cmd != nullptr) cmd->OnServerEvent(eventOperationFixed, 0);
       }},
  };
  for (const Case& c : cases) {
    COcxEventCommand* cmd = StartEventCommand();
    ASSERT_NE(cmd, nullptr) << c.what;
    cmd->SetOperation(CCadCommand::opPoint, 0, 0);
    ctrl_.m_nEnableEvents = 3;
    bool ended = false;
    sink_.onEvent = [&](DISPID id) {
      if (id != c.during || ended) return;
      ended = true;
      M()->TerminateAll();
    };
    TakeIds();
    c.input();
    EXPECT_TRUE(ended) << c.what;
    EXPECT_EQ(M()->GetActiveCommand(), nullptr) << c.what;
    Ids ids = TakeIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), CBraskViewCtrl::eventidOnCadEventInputCoord), 0) << c.what;
    sink_.onEvent = nullptr;
  }
}

TEST_F(ControlEventTest, WithEventsOffNoKeyOrMouseEventFiresAndTheViewerHandlesAll) {
  COcxEventCommand* cmd = StartEventCommand();
  ASSERT_NE(cmd, nullptr);
  ctrl_.m_nEnableEvents = 0;
  AnswerTo(CBraskViewCtrl::eventidOnKeyDown, 0);
  TakeIds();
  const CPoint at = Pix(30, 80);
  EXPECT_EQ(M()->OnKeyDown(wnd_.get(), 'A', 1, 0), 1);
  M()->OnMouseMove(wnd_.get(), 0, at);
  M()->OnRButtonUp(wnd_.get(), 0, at);
  for (DISPID id : TakeIds()) {
    EXPECT_FALSE(id >= CBraskViewCtrl::eventidOnKeyDown && id <= CBraskViewCtrl::eventidOnCadEventMouseMove) << id;
    EXPECT_NE(id, CBraskViewCtrl::eventidOnCadEventRubberDisp);
  }
  // Switched on, the key reaches the host, whose 0 ends it there.
  ctrl_.m_nEnableEvents = 1;
  EXPECT_EQ(M()->OnKeyDown(wnd_.get(), 'A', 1, 0), 0);
  ASSERT_FALSE(sink_.ids.empty());
  EXPECT_EQ(sink_.ids.front(), CBraskViewCtrl::eventidOnKeyDown);
  EXPECT_EQ(ArgsText(sink_, 0), "0 65 1 0");
}

TEST_F(ControlEventTest, AWindowOutsideTheCommandsDrawingFiresNothingAndAnswersOne) {
  COcxEventCommand* cmd = StartEventCommand();
  ASSERT_NE(cmd, nullptr);
  ctrl_.m_nEnableEvents = 3;
  AnswerTo(CBraskViewCtrl::eventidOnLButtonDown, 0);
  CWnd stranger(ui_.CreateWindow(50, 50));
  TakeIds();
  EXPECT_EQ(ctrl_.FireOnLButtonDown(fig_, &stranger, 0, CPoint(1, 1)), 1);
  EXPECT_EQ(ctrl_.FireOnKeyDown(fig_, &stranger, 'A', 1, 0), 1);
  EXPECT_EQ(ctrl_.FireOnKeyDown(nullptr, wnd_.get(), 'A', 1, 0), 1);
  EXPECT_TRUE(TakeIds().empty());
  ui_.DestroyWindow(stranger.m_hWnd);
}

TEST_F(ControlEventTest, CoordinateAndCornerInputBothFireInputCoordWithTheirPoints) {
  COcxEventCommand* cmd = StartEventCommand();
  ASSERT_NE(cmd, nullptr);
  const size_t live = CAutRoCollection::GetLiveCount();
  Click(30, 80);
  TakeIds();
  cmd->OnCadEvent(eventInputCoord, 0);
  cmd->OnCadEvent(eventInputCorner, 0);
  cmd->OnCadEvent(eventInputElement, 0);
  EXPECT_EQ(sink_.ids, (Ids{CBraskViewCtrl::eventidOnCadEventInputCoord, CBraskViewCtrl::eventidOnCadEventInputCoord,
                             CBraskViewCtrl::eventidOnCadEventInputElement}));
  ASSERT_EQ(sink_.args.size(), 3u);
  EXPECT_EQ(ArgsText(sink_, 1), "0 pt(30,80)");
  TakeIds();
  // The point objects went back when their events returned.
  EXPECT_EQ(CAutRoCollection::GetLiveCount(), live);
}

TEST_F(ControlEventTest, ServerResultsFireTheirEventsAndTheCommandGoesOnAsTheResultSays) {
  struct Case {
    const char* what;
    ServerEvent event;
    Ids expected;
    bool running;
  };
  const std::vector<Case> cases = {
      {"fixed", eventOperationFixed, {CBraskViewCtrl::eventidOnCadEventFixed}, true},
      {"yes", eventOperationYes, {CBraskViewCtrl::eventidOnCadEventExitYes}, true},
      {"no", eventOperationNo, {CBraskViewCtrl::eventidOnCadEventExitNo}, true},
      {"restart",
       eventOperationRestart,
       {CBraskViewCtrl::eventidOnCadEventOperationRestart, CBraskViewCtrl::eventidOnInitOperation},
       true},
      {"back", eventOperationBack, {CBraskViewCtrl::eventidOnCadEventOperationBack, CBraskViewCtrl::eventidOnTerminate},
       false},
      {"cancel",
       eventOperationCancel,
       {CBraskViewCtrl::eventidOnCadEventOperationCancel, CBraskViewCtrl::eventidOnTerminate},
       false},
  };
  for (const Case& c : cases) {
    COcxEventCommand* cmd = StartEventCommand();
    ASSERT_NE(cmd, nullptr) << c.what;
    TakeIds();
    EXPECT_EQ(cmd->OnServerEvent(c.event, 0), 1) << c.what;
    Ids ids = TakeIds();
    std::erase_if(ids, [](DISPID id) { return id >= CBraskViewCtrl::eventidOnAppLaunchCommand; });
    EXPECT_EQ(ids, c.expected) << c.what;
    EXPECT_EQ(M()->GetActiveCommand() == cmd, c.running) << c.what;
    M()->TerminateAll();
    M()->RemoveZombis();
  }
}

TEST_F(ControlEventTest, TheContextMenuPositionTheHostLeavesStaysInsideTheMenu) {
  struct Case {
    const char* what;
    int added;
    LONG position;
    int expected;
  };
  const std::vector<Case> cases = {
      {"two items and a position past the end: the last item", 2, 100, 3},
      {"nothing added, a negative position: the first", 0, -5, 0},
      {"a position inside the menu stays", 1, 1, 1},
  };
  for (const Case& c : cases) {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 100, "一");
    menu.AppendMenu(MF_STRING, 101, "二");
    sink_.onEvent = [&](DISPID id) {
      if (id != CBraskViewCtrl::eventidOnAppAppendContextMenu) return;
      const std::vector<testing_disp::Var>& args = sink_.args.back();
      auto* wrapper = brask::aut::Arg<CAutRoMenu>(args[0].Dispatch());
      ASSERT_NE(wrapper, nullptr);
      EXPECT_EQ(ctrl_.m_nEventResult, args[1].Long()) << "the position comes in EventResult";
      for (int i = 0; i < c.added; ++i) wrapper->mInsertMenu(0, 200 + i, "追加");
      ctrl_.m_nEventResult = c.position;
    };
    int pos = 1;
    EXPECT_EQ(ctrl_.FireOnAppAppendContextMenu(&menu, pos), c.added) << c.what;
    EXPECT_EQ(pos, c.expected) << c.what;
    menu.DestroyMenu();
  }
}

TEST_F(ControlEventTest, TipTextsPassThroughEventParam) {
  COcxEventCommand* cmd = StartEventCommand();
  ASSERT_NE(cmd, nullptr);
  struct Case {
    const char* what;
    LONG answer;
    bool text;  // the host leaves a text, else a number
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"the host replaces the text", 0, true, "ホスト"},
      {"the host lets the viewer write the tip", 1, true, ""},
      {"a number in EventParam leaves the viewer's tip", 0, false, ""},
  };
  for (const Case& c : cases) {
    std::string offered;
    sink_.onEvent = [&](DISPID id) {
      if (id != CBraskViewCtrl::eventidOnCadEventNaviSchText && id != CBraskViewCtrl::eventidOnCadEventNaviAngleText)
        return;
      offered = ctrl_.m_varEventParam.vt == VT_BSTR ? brask::MultiByteFromBstr(ctrl_.m_varEventParam.bstrVal) : "?";
      VariantClear(&ctrl_.m_varEventParam);
      if (c.text) {
        ctrl_.m_varEventParam.vt = VT_BSTR;
        ctrl_.m_varEventParam.bstrVal = brask::BstrFromMultiByte("ホスト");
      } else {
        ctrl_.m_varEventParam.vt = VT_I4;
        ctrl_.m_varEventParam.lVal = 7;
      }
      ctrl_.m_nEventResult = c.answer;
    };
    SchPoint snap{};
    CString text = "元";
    const int handled = cmd->OnNaviGetTipText(&snap, &text);
    EXPECT_EQ(offered, "元") << c.what;
    if (!c.expected.empty()) {
      EXPECT_EQ(handled, 1) << c.what;
      EXPECT_STREQ(text, c.expected.c_str()) << c.what;
    }
    // The value tip the navigation asks for reaches the host with its angle.
    TakeIds();
    text = "元";
    cmd->OnNaviGetTipText(45.0, 10.0, &text);
    ASSERT_FALSE(sink_.ids.empty()) << c.what;
    EXPECT_EQ(sink_.ids.back(), CBraskViewCtrl::eventidOnCadEventNaviAngleText) << c.what;
    EXPECT_EQ(ArgsText(sink_, sink_.args.size() - 1), std::to_string(45.0)) << c.what;
    if (!c.expected.empty()) EXPECT_STREQ(text, c.expected.c_str()) << c.what;
    if (c.expected.empty()) EXPECT_STRNE(text, "ホスト") << c.what;
  }
}

TEST_F(ControlEventTest, TheCommandTellsTheHostOfItsLife) {
  COcxEventCommand* cmd = StartEventCommand();
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(cmd->GetMenuID() & ~ROCMD_KEEPALIVE_BIT, COcxEventCommand::GetRuntime()->GetMenuID() & ~ROCMD_KEEPALIVE_BIT);
  cmd->SetCommandName("ホストの作図");
  EXPECT_STREQ(cmd->GetCommandName(), "ホストの作図");
  cmd->Sleep(3);
  cmd->Resume(3);
  M()->TerminateAll();
  Ids ids = TakeIds();
  std::erase_if(ids, [](DISPID id) { return id >= CBraskViewCtrl::eventidOnAppLaunchCommand; });
  EXPECT_EQ(ids.front(), CBraskViewCtrl::eventidOnRun);
  EXPECT_EQ(ids.back(), CBraskViewCtrl::eventidOnTerminate);
  EXPECT_NE(std::find(ids.begin(), ids.end(), CBraskViewCtrl::eventidOnSleep), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), CBraskViewCtrl::eventidOnResume), ids.end());
  // Without a control the command does not run.
  auto* lone = DYNAMIC_DOWNCAST(COcxEventCommand, M()->CreateCommand(COcxEventCommand::GetRuntime()));
  ASSERT_NE(lone, nullptr);
  M()->Launch(lone, 0);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
}

TEST_F(ControlEventTest, ApplicationNotificationsReachTheControlWhoseFrameIsActive) {
  COcxMainFrame frame;
  frame.m_hWnd = ui_.CreateWindow(100, 100);
  frame.m_pCtrl = &ctrl_;
  M()->AddFrame(&frame);
  ctrl_.m_nEnableEvents = 0;  // the application's key events do not ask for it
  AnswerTo(CBraskViewCtrl::eventidOnAppKeyDown, 0);
  COcxEventApp& app = COcxEventApp::GetEventApp();
  COcxEventCommand* cmd = StartEventCommand();
  ASSERT_NE(cmd, nullptr);
  app.OnOutputStatusString("状態", 2);
  EXPECT_EQ(app.OnKeyDown(wnd_.get(), 'Q', 1, 0), 0);
  CWnd stranger(ui_.CreateWindow(10, 10));
  EXPECT_EQ(app.OnKeyDown(&stranger, 'Q', 1, 0), 1) << "a window of no drawing fires nothing";
  M()->TerminateAll();
  Ids ids;
  std::vector<std::string> args;
  for (size_t i = 0; i < sink_.ids.size(); ++i) {
    // The interface updates the launch asks for are left out.
    if (sink_.ids[i] < CBraskViewCtrl::eventidOnAppLaunchCommand || sink_.ids[i] > CBraskViewCtrl::eventidOnAppKeyUp ||
        sink_.ids[i] == CBraskViewCtrl::eventidOnAppNotifyUIControl)
      continue;
    ids.push_back(sink_.ids[i]);
    args.push_back(ArgsText(sink_, i));
  }
  const std::string id = std::to_string(cmd == nullptr ? -1 : COcxEventCommand::GetRuntime()->GetMenuID());
  EXPECT_EQ(ids, (Ids{CBraskViewCtrl::eventidOnAppLaunchCommand, CBraskViewCtrl::eventidOnAppOutputStatusString,
                      CBraskViewCtrl::eventidOnAppKeyDown, CBraskViewCtrl::eventidOnAppTerminateCommand}));
  EXPECT_EQ(args, (std::vector<std::string>{id, "\"状態\" 2", "0 81 1 0", id}));
  // Without a control's frame the notifications go nowhere.
  M()->RemoveFrame(&frame);
  TakeIds();
  app.OnOutputStatusString("状態", 2);
  EXPECT_TRUE(TakeIds().empty());
  ui_.DestroyWindow(stranger.m_hWnd);
  ui_.DestroyWindow(frame.m_hWnd);
  frame.m_hWnd = nullptr;
}

TEST(ControlEventHelp, TheHelpFileDropsTheControlSuffixWhenItsOwnFileIsMissing) {
  EXPECT_STREQ(COcxEventApp::HelpFilePath("/opt/v/Ostrel.so", FALSE), "/opt/v/Ostrel.chm");
  EXPECT_STREQ(COcxEventApp::HelpFilePath("/opt/v/ViewerOCX.so", TRUE), "/opt/v/Viewer.chm");
  EXPECT_STREQ(COcxEventApp::HelpFilePath("/opt/v/OCX.so", TRUE), "/opt/v/OCX.chm");
}

}  // namespace
