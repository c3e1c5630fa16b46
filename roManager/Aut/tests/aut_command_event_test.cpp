// Tests roManager/Aut/ComCommandEvent.cpp, ComCommandScript.cpp, CmdVBSForm.cpp.
// Script commands launched by LaunchScriptCommand on a drawing shown in a
// headless view and driven by synthetic mouse, key and CAD input: the
// script's answers decide whether the command's own handling follows, events
// reach every sink, server results arrive, the object outlives its command
// safely while it is held, and script errors name their file and line.
// Scripts report through Command.MsgBox, which the headless system keeps.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Aut/AutRoCommandManager.h"
#include "Aut/AutRoServer.h"
#include "Aut/CmdVBSForm.h"
#include "Aut/ComCommandEvent.h"
#include "DispatchClient.h"
#include "FuzzCorpus.h"
#include "ScratchDir.h"
#include "ScriptTestKit.h"
#include "ServerTestKit.h"
#include "command/RoCadsvYesNo.h"
#include "command/RoCommandManager.h"
#include "command/RoNavi.h"
#include "settings/RoUserProperty.h"
#include "ui/uiole.h"
#include "NeedsTool.h"

namespace {

using testing_disp::DispClient;
using testing_disp::Var;
using TextList = std::vector<std::string>;

// A server parameter object as the server objects will bring them: a yes/no
// block under the script name "AutRoSvYesNo".
// A sink of the object's events: records their ids, or throws.
class RecordingSink : public IDispatch {
 public:
  explicit RecordingSink(bool throws) : throws_(throws) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDispatch)) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override { return --refs_; }  // lives on the test's stack
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    if (throws_) throw new CException();
    ids.push_back(id);
    return S_OK;
  }
  std::vector<DISPID> ids;

 private:
  bool throws_;
  ULONG refs_ = 1;
};

class ScriptCommandTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    script_test::EnsureQtApp();
    ServerTest::SetUp();
    // A main frame that takes input, so that the manager launches.
    frame_.m_hWnd = ui_.CreateWindow(300, 200);
    winApp_.m_pMainWnd = &frame_;
    roAddScriptCommandRuntime();
    Line(10, 80, 50, 80);
    Paint();
  }
  void TearDown() override {
    M()->TerminateAll();
    M()->RemoveZombis();
    winApp_.m_pMainWnd = nullptr;
    ui_.DestroyWindow(frame_.m_hWnd);
    ServerTest::TearDown();
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir_.Path(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Launches the script as a user's LaunchScriptCommand does; the running command.
  CCmdVBSForm* Start(const std::string& path) {
    CAutRoCommandManager manager(M());
    VARIANT none;
    VariantInit(&none);
    EXPECT_TRUE(manager.mLaunchScriptCommand(path.c_str(), none));
    return DYNAMIC_DOWNCAST(CCmdVBSForm, M()->GetActiveCommand());
  }
  CCmdVBSForm* StartText(const std::string& text) { return Start(Write("main.js", text)); }
  TextList Boxes() {
    TextList out;
    for (const auto& b : ui_.Boxes()) out.push_back(b.text);
    ui_.ClearBoxes();
    return out;
  }
  // The cursor comes to the point (the snap shows it), then the left button goes down.
  void Press(double x, double y) {
    Move(x, y);
    M()->OnLButtonDown(wnd_.get(), MK_LBUTTON, Pix(x, y));
  }

  CWinApp winApp_;
  CFrameWnd frame_;
  brask_test::ScratchDir dir_{"cmdevent"};
};

// The handlers report what reaches them and answer as the global `answer` says.
constexpr const char kReporter[] = R"JS(
var answer = 1;
function Command_OnLButtonDown(view, flags, pt) {
  Command.MsgBox("down " + view + " " + pt.x + "," + pt.y + " was " + Command.EventResult);
  Command.EventResult = answer;
}
function Command_OnKeyDown(view, ch, rep, flags) {
  Command.MsgBox("key " + ch);
  Command.EventResult = answer;
}
function Command_OnCadEventInputCoord(view, pt) { Command.MsgBox("coord " + pt.x + "," + pt.y); }
)JS";

TEST_F(ScriptCommandTest, AnswerZeroSkipsTheCommandsOwnHandlingAndTheNextEventStartsAtOne) {
  struct Case {
    const char* what;
    int enable;
    int answer;
    TextList expected;
  };
  const CPoint at = Pix(30, 80);
  const std::string down = "down 0 " + std::to_string(at.x) + "," + std::to_string(at.y) + " was 1";
  const std::vector<Case> cases = {
      {"events off: the command alone answers", 0, 0, {"coord 30,80"}},
      {"the script lets the command follow", 3, 1, {down, "coord 30,80"}},
      {"the script handles the press itself", 3, 0, {down}},
      {"key events only: the press is the command's", 1, 0, {"coord 30,80"}},
  };
  for (const Case& c : cases) {
    CCmdVBSForm* cmd = StartText(std::string(kReporter) + "Command.EnableEvents = " + std::to_string(c.enable) +
                                 "; answer = " + std::to_string(c.answer) + ";\n");
    ASSERT_NE(cmd, nullptr) << c.what;
    Press(30, 80);
    Press(30, 80);  // a second firing starts from 1 again
    TextList expected = c.expected;
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(Boxes(), expected) << c.what;
    EXPECT_EQ(M()->OnKeyDown(wnd_.get(), 'A', 1, 0), (c.enable & 1) && c.answer == 0 ? 0 : 1) << c.what;
    Boxes();
    M()->TerminateAll();
  }
}

TEST_F(ScriptCommandTest, ScriptsKnowTheElementAndNavigationKinds) {
  CCmdVBSForm* cmd = StartText(
      "Command.EnableEvents = ro_ETYPE_POINT + ro_ETYPE_LINE + ro_ETYPE_ARC + ro_ETYPE_CHAR + "
      "16 * (ro_NAVI_POINT + ro_NAVI_ELEM);\n");
  ASSERT_NE(cmd, nullptr);
  ASSERT_NE(cmd->GetCommandEvent(), nullptr);
  EXPECT_EQ(cmd->GetCommandEvent()->GetEnableEvents(), 15 + 16 * 3);
  EXPECT_TRUE(Boxes().empty());
  M()->TerminateAll();
}

TEST_F(ScriptCommandTest, TheScriptCommandRunsUnderItsFixedIdAndEndsCleanly) {
  CCmdVBSForm* cmd = StartText(
      "function Command_OnRun() { Command.MsgBox('run ' + Command.ObjTypeName + ' ' + Command.GetArgumentString()); }\n"
      "function Command_OnTerminate() { Command.MsgBox('end'); }\n");
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(cmd->GetMenuID(), CAutRoCommandManager::kScriptCommandID);
  EXPECT_EQ(CComCommandEvent::m_pActiveCommandEvent, cmd->GetCommandEvent());
  EXPECT_STREQ(cmd->GetCommandEvent()->GetVBSFilePath(), dir_.Path("main.js").c_str());
  EXPECT_EQ(Boxes(), TextList{"run ComCommandEvent "});
  M()->TerminateAll();
  EXPECT_EQ(Boxes(), TextList{"end"});
  EXPECT_EQ(CComCommandEvent::m_pActiveCommandEvent, nullptr);
  // Without a script path the command refuses to start.
  EXPECT_EQ(M()->Launch("CCmdVBSForm", 0, 0), 1);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
}

// Global code that does not give control back is stopped, by the user who
// is asked or at once without one: the script did not run, and
// LaunchScriptCommand answers FALSE; a script that runs through answers TRUE.
TEST_F(ScriptCommandTest, AScriptStoppedAsNotRespondingAnswersFalse) {
  CRoUserProperty* prop = roGetUserProperty();
  ASSERT_NE(prop, nullptr);
  ASSERT_EQ(prop->SetScriptTimeLimit(1), 1);
  const std::string spin = Write("spin.js", "while (true) {}\n");
  VARIANT none;
  VariantInit(&none);
  const struct {
    const char* what;
    bool user;
    size_t questions;
  } cases[] = {{"the user stops it", true, 1}, {"nobody is there", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.SetVisible(frame_.m_hWnd, c.user);
    ui_.SetBoxAnswer(IDYES);
    ui_.ClearBoxes();
    CAutRoCommandManager manager(M());
    EXPECT_FALSE(manager.mLaunchScriptCommand(spin.c_str(), none));
    EXPECT_EQ(ui_.Boxes().size(), c.questions);
    EXPECT_EQ(M()->GetActiveCommand(), nullptr) << "the stopped script's command ended";
    M()->RemoveZombis();
  }
  ui_.SetVisible(frame_.m_hWnd, true);
  ui_.SetBoxAnswer(IDOK);
  ui_.ClearBoxes();
  CAutRoCommandManager manager(M());
  EXPECT_TRUE(manager.mLaunchScriptCommand(Write("quick.js", "var done = 1;\n").c_str(), none));
  prop->SetScriptTimeLimit(CRoUserProperty::kDefaultScriptTimeLimit);
}

TEST_F(ScriptCommandTest, AnEventReachesEverySinkWhenOneThrows) {
  CCmdVBSForm* cmd = StartText(
      "Command.EnableEvents = 2;\n"
      "function Command_OnMouseMove(view, flags, pt) { throw new Error('boom'); }\n");
  ASSERT_NE(cmd, nullptr);
  CComCommandEvent* event = cmd->GetCommandEvent();
  IConnectionPoint* point = event->GetConnectionHook(IID_IComCommandEventEvents);
  ASSERT_NE(point, nullptr);
  RecordingSink thrower(true), recorder(false);
  DWORD c1 = 0, c2 = 0;
  ASSERT_EQ(point->Advise(&thrower, &c1), S_OK);
  ASSERT_EQ(point->Advise(&recorder, &c2), S_OK);
  M()->OnMouseMove(wnd_.get(), 0, Pix(30, 80));
  point->Unadvise(c1);
  point->Unadvise(c2);
  // The move itself, then what the command's own handling of it fires.
  ASSERT_FALSE(recorder.ids.empty());
  EXPECT_EQ(recorder.ids.front(), CComCommandEvent::evMouseMove);
  const TextList boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("の 2 行目にエラーがあります。"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find("boom"), std::string::npos) << boxes[0];
}

TEST_F(ScriptCommandTest, AScriptErrorNamesTheFileAndLineItCameFrom) {
  const std::string lib = Write("lib.js",
                                "// helpers\n"
                                "function helper() {\n"
                                "  return missing.value;\n"
                                "}\n");
  const std::string main = Write("main.js",
                                 "Command.EnableEvents = 2;\n"
                                 "!include \"lib.js\"\n"
                                 "function Command_OnLButtonDown(view, flags, pt) {\n"
                                 "  if (view == 0 && flags == 1) helper();\n"
                                 "  else undefinedCall();\n"
                                 "}\n");
  struct Case {
    UINT flags;
    std::string file;
    int line;
  };
  const std::vector<Case> cases = {{MK_LBUTTON, lib, 3}, {0, main, 5}};
  CCmdVBSForm* cmd = Start(main);
  ASSERT_NE(cmd, nullptr);
  for (const Case& c : cases) {
    M()->OnLButtonDown(wnd_.get(), c.flags, Pix(30, 80));
    const TextList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u) << c.file;
    const std::string where = c.file + " の " + std::to_string(c.line) + " 行目にエラーがあります。";
    EXPECT_EQ(boxes[0].rfind(where, 0), 0u) << boxes[0];
  }
}

TEST_F(ScriptCommandTest, ServerResultsArriveWithTheServerIdAndTheBlockIsHeldWhileItRuns) {
  CCmdVBSForm* cmd = StartText(
      "function Command_OnRun() {\n"
      "  var sv = Command.CreateSvCommand('autrosvyesno');\n"
      "  Command.MsgBox('made ' + sv.ObjTypeName + ' ' + (Command.CreateSvCommand('AutRoSvNothing') === null));\n"
      "  Command.MsgBox('launched ' + Command.LaunchServer(7, sv) + ' ' + Command.LaunchServer(8, Command.roFig));\n"
      "}\n"
      "function Command_OnCadEventExitYes(id) { Command.MsgBox('yes ' + id); }\n"
      "function Command_OnCadEventExitNo(id) { Command.MsgBox('no ' + id); }\n");
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(Boxes(), (TextList{"made AutRoSvYesNo true", "launched true false"}));
  ASSERT_TRUE(cmd->IsCmdServerRanning());
  EXPECT_EQ(brask::aut::HeldSvCommandCount(), 1u) << "the parameter object is held while its server runs";
  M()->OnChar(wnd_.get(), 'y', 1, 0);
  EXPECT_EQ(Boxes(), TextList{"yes 7"});
  M()->TerminateAll();
  M()->RemoveZombis();
  EXPECT_EQ(brask::aut::HeldSvCommandCount(), 0u) << "the held object goes with the command";
}

// A server that cannot be made is reported, rather than answered TRUE as a
// server that ended at once is.
TEST_F(ScriptCommandTest, LaunchingAServerThatCannotBeMadeAnswersFalse) {
  ASSERT_TRUE(M()->RemoveCommand("CCadsvYesNo"));
  CCmdVBSForm* cmd = StartText(
      "function Command_OnRun() {\n"
      "  Command.MsgBox('launched ' + Command.LaunchServer(7, Command.CreateSvCommand('AutRoSvYesNo')));\n"
      "}\n");
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(Boxes(), TextList{"launched false"});
  EXPECT_FALSE(cmd->IsCmdServerRanning());
  EXPECT_EQ(brask::aut::HeldSvCommandCount(), 0u);
}

TEST_F(ScriptCommandTest, TheCommandHandsOutItsNavigationBandsPanelAndServerObjects) {
  CCmdVBSForm* cmd = StartText(
      "function Name(o) { return o === null ? 'null' : o.ObjTypeName; }\n"
      "function Command_OnRun() {\n"
      "  Command.MsgBox([Name(Command.roNavi), Name(Command.roRubber), Name(Command.roDrag),\n"
      "                  Name(Command.roProperty)].join(' '));\n"
      "  var loop = Command.CreateSvCommand('AutRoSvSchLoop');\n"
      "  Command.MsgBox(Name(loop) + ' ' + (loop.ErrDist == Command.roFig.roFigInt.ErrorDist) + ' ' +\n"
      "                 Name(Command.CreateSvCommand('autrosvgroup')));\n"
      "}\n");
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(Boxes(), (TextList{"AutRoNavi AutRoRubber AutRoDrag AutRoProperty", "AutRoSvSchLoop true AutRoSvGroup"}));
}

TEST_F(ScriptCommandTest, TheObjectOutlivesItsCommandUnboundWhileItIsHeld) {
  CCmdVBSForm* cmd = StartText(
      "Command.EnableEvents = 2;\n"
      "function Command_OnLButtonDown(view, flags, pt) {\n"
      "  Command.DoExit();\n"
      "  Command.MsgBox('after ' + Command.GetOperationIndex() + ' ' + (Command.roFig === null) + ' ' +\n"
      "                 Command.DoExit() + ' ' + Command.ObjTypeName);\n"
      "}\n");
  ASSERT_NE(cmd, nullptr);
  // A client holds the object across the command's end.
  IDispatch* held = cmd->GetCommandEvent()->GetIDispatch(TRUE);
  DispClient c(held);
  EXPECT_NE(c.Get("roFig").Dispatch(), nullptr);
  // So are its rubber band and drag objects, whose band and drag go with it.
  Var band = c.Get("roRubber"), drag = c.Get("roDrag");
  ASSERT_NE(band.Dispatch(), nullptr);
  ASSERT_NE(drag.Dispatch(), nullptr);
  DispClient b(band.Dispatch()), d(drag.Dispatch());
  Press(30, 80);  // the script ends the command inside its own handler
  EXPECT_EQ(Boxes(), TextList{"after 0 true false ComCommandEvent"});
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  M()->RemoveZombis();
  EXPECT_EQ(c.Get("ObjTypeName").Text(), "ComCommandEvent");
  EXPECT_EQ(c.Get("roFig").Dispatch(), nullptr);
  EXPECT_EQ(c.Get("Operation").Long(), 0);
  EXPECT_EQ(c.Call("GetArgumentString").Text(), "");
  EXPECT_EQ(c.Call("SetOperationIndex", {Var(LONG(2))}).Long(), 0);
  EXPECT_EQ(c.Call("TemplateCheck", {Var(LONG(1)), Var(LONG(1)), Var(LONG(1)), Var(LONG(1)), Var::Bool(false)}).Long(),
            0);
  EXPECT_NE(c.Get("roCommandManager").Dispatch(), nullptr) << "works without a command";
  EXPECT_EQ(b.Get("ViewNo").Long(), -1);
  EXPECT_EQ(b.Call("GetDispDataCount").Long(), 0);
  b.Call("Erase");
  EXPECT_EQ(d.Get("Mode").Long(), 0);
  d.Call("Erase");
  held->Release();
}

// Writing Operation keeps the snap target the command chose, sets exactly
// the bits of 0x37070, and leaves element recognition on (as 1) when it was on.
TEST_F(ScriptCommandTest, WritingOperationKeepsTheTargetAndElementRecognition) {
  CCmdVBSForm* cmd = StartText("function Command_OnRun() {}\n");
  ASSERT_NE(cmd, nullptr);
  ASSERT_NE(cmd->GetCommandEvent(), nullptr);
  DispClient c(cmd->GetCommandEvent()->GetIDispatch(FALSE));
  CRoNavi* navi = cmd->GetNavi();
  for (int flag : {0, 1, 5}) {
    SCOPED_TRACE(flag);
    navi->SetTarget(0x1, 0, 0);
    navi->ElemMaskEnable(flag);
    unsigned long kinds = 0, level = 0;
    const unsigned short target = navi->GetTarget(&kinds, &level);
    EXPECT_EQ(c.Put("Operation", Var(LONG(-1))), S_OK);
    EXPECT_EQ(c.Get("Operation").Long(), 0x37070);
    unsigned long kindsAfter = 0, levelAfter = 0;
    EXPECT_EQ(navi->GetTarget(&kindsAfter, &levelAfter) & 0x7, target & 0x7) << "the snap target stays";
    EXPECT_EQ(kindsAfter, kinds);
    EXPECT_EQ(navi->IsElemMaskEnable(), flag != 0 ? 1 : 0);
  }
}

TEST_F(ScriptCommandTest, TipTextsAreReplacedOnlyByATextWithAnswerZero) {
  struct Case {
    const char* handler;
    int expected;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"Command.EventParam = 'new';", 1, "old"},
      {"Command.EventParam = 5; Command.EventResult = 0;", 1, "old"},
      {"Command.EventParam = 'new ' + a; Command.EventResult = 0;", 0, "new 45"},
  };
  for (const Case& k : cases) {
    CCmdVBSForm* cmd = StartText(std::string("function Command_OnCadEventNaviAngleText(a) { ") + k.handler + " }\n");
    ASSERT_NE(cmd, nullptr);
    CString text("old");
    EXPECT_EQ(cmd->GetCommandEvent()->FireOnCadEventNaviAngleText(45.0, &text), k.expected) << k.handler;
    EXPECT_STREQ(text, k.text) << k.handler;
    M()->TerminateAll();
  }
}

TEST_F(ScriptCommandTest, MessageBoxesTakeTheirStyleAndTitleOrTheApplicationsName) {
  winApp_.m_pszAppName = "図面ビューア";
  CCmdVBSForm* cmd = StartText(
      "function Command_OnRun() {\n"
      "  Command.MsgBox('prompt only');\n"
      "  Command.MsgBox('no number', 'yes');\n"
      "  Command.MsgBox('both', 4, 'タイトル');\n"
      "  Command.MsgBox('style', 1);\n"
      "}\n");
  winApp_.m_pszAppName = nullptr;
  ASSERT_NE(cmd, nullptr);
  struct Shown {
    std::string text, caption;
    UINT type;
  };
  std::vector<Shown> shown;
  for (const auto& b : ui_.Boxes()) shown.push_back({b.text, b.caption, b.type});
  ui_.ClearBoxes();
  const std::vector<Shown> expected = {{"prompt only", "図面ビューア", MB_OK},
                                       {"no number", "図面ビューア", MB_OK},
                                       {"both", "タイトル", 4},
                                       {"style", "図面ビューア", 1}};
  ASSERT_EQ(shown.size(), expected.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].text, expected[i].text);
    EXPECT_EQ(shown[i].caption, expected[i].caption) << shown[i].text;
    EXPECT_EQ(shown[i].type, expected[i].type) << shown[i].text;
  }
  M()->TerminateAll();
}

TEST_F(ScriptCommandTest, TheFirstObjectIsTheActiveOneAndNewObjectsStartNeutral) {
  ASSERT_EQ(CComCommandEvent::GetActiveObject(FALSE), nullptr);
  CComCommandEvent* first = CComCommandEvent::GetActiveObject(TRUE);
  auto* second = new CComCommandEvent;
  EXPECT_EQ(CComCommandEvent::m_pActiveCommandEvent, first);
  DispClient c(second->GetIDispatch(FALSE));
  EXPECT_EQ(c.Get("EnableEvents").Long(), 0);
  EXPECT_EQ(c.Get("EventResult").Long(), 1);
  EXPECT_EQ(c.Call("CreateSvCommand", {Var("AutRoSvGroup")}).Dispatch(), nullptr);
  EXPECT_EQ(second->FireOnKeyDown(wnd_.get(), 'A', 1, 0), 1);
  c.Put("Operation", Var(LONG(-1)));
  EXPECT_EQ(c.Get("Operation").Long(), 0);
  second->KillMe();
  first->KillMe();
  EXPECT_EQ(CComCommandEvent::GetActiveObject(FALSE), nullptr);
}

TEST_F(ScriptCommandTest, TheSampleScriptRunsAndEndsWithTheRightButton) {
  const std::filesystem::path sample = brask_test::CorpusFolder("testing/fixtures/scripts/sample.js");
  BRASK_NEEDS(!sample.empty(), "BRASK_SOURCE_DIR is not set");
  apps_.push_back(std::make_unique<command_test::InfoLog>("Info\nInfo\nInfo", 0u, 1));
  TextList& info = static_cast<command_test::InfoLog*>(apps_.back().get())->lines;
  CCmdVBSForm* cmd = Start(sample.string());
  ASSERT_NE(cmd, nullptr);
  EXPECT_STREQ(cmd->GetStatusString(), "Click points in the drawing; right button or Escape ends.");
  Press(30, 80);
  EXPECT_EQ(M()->GetActiveCommand(), cmd);
  EXPECT_EQ(info, TextList{"Point 1: 30.000, 80.000\n"}) << "the clicked point, snapped to the line";
  Press(10, 80);
  M()->OnRButtonDown(wnd_.get(), MK_RBUTTON, Pix(100, 50));
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  EXPECT_EQ(info, (TextList{"Point 1: 30.000, 80.000\n", "Point 2: 10.000, 80.000\n", "2 points.\n"}));
  EXPECT_EQ(Boxes(), TextList{});
}

}  // namespace

namespace {

// The application object of a control module, as the control builds it.
class ControlModuleApp : public CWinApp, public COleControlModule {};

TEST(CommandEventModuleTest, TheViewerRunsEmbeddedOnlyUnderAControlModulesApplication) {
  CComCommandEvent* event = new CComCommandEvent;
  {
    CWinApp program;
    EXPECT_FALSE(event->mIsOcxRunning());
  }
  EXPECT_FALSE(event->mIsOcxRunning()) << "no application object";
  {
    ControlModuleApp module;
    EXPECT_TRUE(event->mIsOcxRunning());
  }
  event->ExternalRelease();
}

}  // namespace
