// The command manager, menu-item update, menu and window automation objects
// over a fresh command manager and the headless window system.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Aut/AutRoCommandManager.h"
#include "Aut/AutRoManagerClasses.h"
#include "DispatchClient.h"
#include "ScratchDir.h"
#include "command/RoApp.h"
#include "command/RoCommand.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "ui/uiheadless.h"
#include "win/winmodule.h"

using testing_disp::DispClient;
using testing_disp::Var;

namespace {

// Commands that stay running once launched; each counts its launches.
class CAutCmdOne : public CRoCommand {
  DECLARE_DYNCREATE(CAutCmdOne)
 public:
  int OnRun() override { return 1; }
  int SetParam(LPCSTR lpszName, VARIANT value) override {
    lastParam = std::string(lpszName) + "=" + (value.vt == VT_I4 ? std::to_string(value.lVal) : "?");
    return std::string(lpszName) == "Known" ? 0 : -1;
  }
  static inline std::string lastParam;
};
IMPLEMENT_DYNCREATE(CAutCmdOne, CRoCommand)
class CAutCmdTwo : public CAutCmdOne {
  DECLARE_DYNCREATE(CAutCmdTwo)
};
IMPLEMENT_DYNCREATE(CAutCmdTwo, CAutCmdOne)
// Stands for the host's script command classes; records its argument string.
class CCmdMacro : public CAutCmdOne {
  DECLARE_DYNCREATE(CCmdMacro)
 public:
  int OnRun() override {
    seen = GetArgumentString();
    return 1;
  }
  static inline CString seen;
};
IMPLEMENT_DYNCREATE(CCmdMacro, CAutCmdOne)
class CCmdVBSForm : public CCmdMacro {
  DECLARE_DYNCREATE(CCmdVBSForm)
};
IMPLEMENT_DYNCREATE(CCmdVBSForm, CCmdMacro)

// The host's update handler of the test commands: enabled unless disabled.
void EnableCommand(CRoCommandRuntime*, CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

class AutCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousUi_ = brask::ui::Install(&ui_);
    // A main frame that takes input, so that the manager is not busy.
    frame_.m_hWnd = ui_.CreateWindow(200, 100);
    winApp_.m_pMainWnd = &frame_;
    roDeleteCommandManager();
    module_ = brask::ModuleFromAddress(reinterpret_cast<const void*>(&CAutCmdOne::lastParam));
    app_ = std::make_unique<CRoApp>("ベース\nベース(&B)\nベースアプリケーション", ROAPP_ACTIVATABLE, 0);
    group_ = std::make_unique<CRoGroup>("@AutGroup::001", "ファイル\nファイル(&F)", ROCMD_MENU1, nullptr);
    Add(RUNTIME_CLASS(CAutCmdOne), "@AutGroup::001", "ファイル-一\n一");
    Add(RUNTIME_CLASS(CAutCmdTwo), "@AutGroup::001", "ファイル-二\n二");
    Add(RUNTIME_CLASS(CCmdVBSForm), nullptr, "スクリプト\nスクリプト");
    M()->BindApp(app_.get(), module_, nullptr);
    M()->InitCommandGroup(0, module_, app_.get(), nullptr);
    M()->InitCommand(0, module_, app_.get(), nullptr);
    wrapper_ = new CAutRoCommandManager(M());
    disp_ = brask::aut::HandOut(wrapper_);
  }
  void TearDown() override {
    if (disp_ != nullptr) disp_->Release();
    M()->TerminateAll();
    M()->RemoveZombis();
    roDeleteCommandManager();
    runtimes_.clear();
    group_.reset();
    app_.reset();
    winApp_.m_pMainWnd = nullptr;
    ui_.DestroyWindow(frame_.m_hWnd);
    brask::ui::Install(previousUi_);
  }
  CRoCommandManager* M() { return roGetCommandManager(); }
  void Add(CRuntimeClass* cls, LPCSTR group, LPCSTR text) {
    runtimes_.push_back(std::make_unique<CRoCommandRuntime>(cls, group, -1, 1, ROCMD_MENU1, text, 0, 0x10000,
                                                            &EnableCommand, nullptr));
  }
  LONG IdOf(LPCSTR cls) { return M()->GetRuntime(cls)->GetMenuID(); }

  brask::ui::HeadlessWindowSystem ui_;
  brask::ui::WindowSystem* previousUi_ = nullptr;
  CWinApp winApp_;
  CFrameWnd frame_;
  HINSTANCE module_ = nullptr;
  std::unique_ptr<CRoApp> app_;
  std::unique_ptr<CRoGroup> group_;
  std::vector<std::unique_ptr<CRoCommandRuntime>> runtimes_;
  CAutRoCommandManager* wrapper_ = nullptr;
  IDispatch* disp_ = nullptr;
};

TEST_F(AutCommandTest, MembersAnswerByNameAndByTheirPositionInTheTable) {
  const std::vector<const char*> names = {
      "ObjTypeName",         "roFigManager",     "GetActiveCommandID", "GetCommandIDFromName", "GetCommandNameFromID",
      "LaunchCommand",       "RedrawUI",         "SetStatusString",    "OutputInfoString",     "GetSubApp",
      "LaunchScriptCommand", "LaunchCommandEx",  "IsEnableCommand",    "SetEnableCommand",     "TerminateCommand",
      "IsBusy",              "ChangeSubApp",     "RemoveCommand",      "GetCommandIDFromMenuString",
      "GetMenuStringFromID", "SendCommandParam"};
  DispClient c(disp_);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(c.Id(names[i]), DISPID(i + 1)) << names[i];
  EXPECT_EQ(c.Invoke(0, DISPATCH_PROPERTYGET).Text(), "AutRoCommandManager");

  CAutRoMenu menu;
  DispClient m(menu.GetIDispatch(FALSE));
  EXPECT_EQ(m.Id("GetSubMenu"), 11);
  EXPECT_EQ(m.Invoke(0, DISPATCH_PROPERTYGET).Text(), "AutRoMenu");
  CAutRoWnd wnd;
  DispClient w(wnd.GetIDispatch(FALSE));
  EXPECT_EQ(w.Id("Caption"), 2);
  EXPECT_EQ(w.Id("GetMenu"), 7);
  EXPECT_EQ(w.Invoke(0, DISPATCH_PROPERTYGET).Text(), "AutRoWnd");
  CAutRoCmdUI ui;
  DispClient u(ui.GetIDispatch(FALSE));
  EXPECT_EQ(u.Id("Enable"), 4);
  EXPECT_EQ(u.Invoke(0, DISPATCH_PROPERTYGET).Text(), "AutRoCmdUI");
}

// An application with an automation object of its own.
class AppWithObject : public CRoApp {
 public:
  AppWithObject() : CRoApp("自動化\n自動化(&A)\n自動化アプリケーション", 0, 1) { object_.EnableAutomation(); }
  IDispatch* GetAutomationDispatch(BOOL bAddRef) override { return object_.GetIDispatch(bAddRef); }
  CCmdTarget object_;
};

TEST_F(AutCommandTest, GetSubAppAnswersTheApplicationsOwnAutomationObject) {
  AppWithObject app;  // registers itself with the manager
  ASSERT_NE(app.GetAutomationDispatch(FALSE), nullptr);
  DispClient c(disp_);
  {
    Var found = c.Call("GetSubApp", {Var("自動化")});
    EXPECT_EQ(found.Dispatch(), app.GetAutomationDispatch(FALSE));
  }
  EXPECT_EQ(c.Call("GetSubApp", {Var("ベース")}).Dispatch(), nullptr) << "an application without one";
  EXPECT_EQ(c.Call("GetSubApp", {Var("なし")}).Dispatch(), nullptr) << "no such application";
}

TEST_F(AutCommandTest, MenuIsCreatableByItsScriptNameAlone) {
  roAddManagerAutRuntimes();  // as the manager library does when it starts
  CCmdTarget* t = CAutRoCollection::CreateAutObject("AutRoMenu");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->IsKindOf(RUNTIME_CLASS(CAutRoMenu)));
  t->ExternalRelease();
  for (const char* other : {"AutRoCommandManager", "AutRoWnd", "AutRoCmdUI"})
    EXPECT_EQ(CAutRoCollection::CreateAutObject(other), nullptr) << other;
}

TEST_F(AutCommandTest, ActiveCommandAndLaunching) {
  DispClient c(disp_);
  const LONG one = IdOf("CAutCmdOne"), two = IdOf("CAutCmdTwo");
  EXPECT_EQ(c.Call("GetActiveCommandID").Long(), -1);
  EXPECT_EQ(c.Call("LaunchCommand", {Var(one)}).Long(), 1);
  EXPECT_EQ(c.Call("LaunchCommand", {Var(two)}).Long(), 1);
  EXPECT_EQ(c.Call("GetActiveCommandID").Long(), two);
  EXPECT_EQ(c.Call("GetCommandNameFromID", {Var(two)}).Text(), "CAutCmdTwo");

  // A disabled command does not launch; an id without a runtime takes the flag.
  EXPECT_EQ(c.Call("SetEnableCommand", {Var(one), Var::Bool(false)}).Long(), 1);
  EXPECT_EQ(c.Call("IsEnableCommand", {Var(one)}).Long(), 0);
  EXPECT_EQ(c.Call("SetEnableCommand", {Var(LONG(31999)), Var::Bool(true)}).Long(), 1);
  EXPECT_EQ(c.Call("IsEnableCommand", {Var(LONG(31999))}).Long(), 1);

  EXPECT_EQ(c.Call("SendCommandParam", {Var("Known"), Var(LONG(7))}).Long(), 1);
  EXPECT_EQ(CAutCmdOne::lastParam, "Known=7");
  EXPECT_EQ(c.Call("SendCommandParam", {Var("Other"), Var(LONG(7))}).Long(), 0);

  EXPECT_EQ(c.Call("TerminateCommand", {Var(LONG(-1))}).Long(), 1);
  M()->RemoveZombis();
  EXPECT_EQ(c.Call("GetActiveCommandID").Long(), -1);
  EXPECT_EQ(c.Call("SendCommandParam", {Var("Known"), Var(LONG(7))}).Long(), 0);
}

TEST_F(AutCommandTest, MenuStringNamesTheCommandAgain) {
  DispClient c(disp_);
  for (const char* cls : {"CAutCmdOne", "CAutCmdTwo"}) {
    const LONG id = IdOf(cls);
    const std::string text = c.Call("GetMenuStringFromID", {Var(id)}).Text();
    EXPECT_NE(text.find("::"), std::string::npos) << text;
    EXPECT_EQ(c.Call("GetCommandIDFromName", {Var(text.c_str())}).Long(), id) << text;
    EXPECT_EQ(c.Call("GetCommandIDFromMenuString", {Var(text.c_str())}).Long(), id) << text;
  }
  EXPECT_EQ(c.Call("GetCommandIDFromName", {Var("cautcmdone")}).Long(), IdOf("CAutCmdOne"));
  EXPECT_EQ(c.Call("GetCommandIDFromName", {Var("NoSuchCommand")}).Long(), -1);
  EXPECT_EQ(c.Call("GetMenuStringFromID", {Var(LONG(31998))}).Text(), "");
}

TEST_F(AutCommandTest, LaunchCommandExTable) {
  DispClient c(disp_);
  const LONG one = IdOf("CAutCmdOne");
  struct Case {
    const char* what;
    Var command;
    LONG expected;
    LONG activeAfter;
  };
  const std::vector<Case> cases = {
      {"number 0", Var(LONG(0)), -9, -1},
      {"unknown name", Var("NoSuchCommand"), -9, -1},
      {"unregistered id", Var(LONG(31997)), -9, -1},
      {"id as a double", Var(double(one)), 0, one},
      {"a double converted as a long, to the nearest", Var(double(one) - 0.3), 0, one},
      {"a double no long holds", Var(1e20), -9, -1},
      {"name", Var("CAutCmdOne"), 0, one},
      {"negative short", Var::I2(SHORT(-5)), -9, -1},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(c.Call("LaunchCommandEx", {k.command, Var("引数")}).Long(), k.expected) << k.what;
    EXPECT_EQ(c.Call("GetActiveCommandID").Long(), k.activeAfter) << k.what;
    M()->TerminateAll();
    M()->RemoveZombis();
  }
}

TEST_F(AutCommandTest, ScriptFilesLaunchTheirCommandClassByExtension) {
  brask_test::ScratchDir dir;
  const std::string macro = dir.Path("run.CMD");
  std::FILE* f = std::fopen(macro.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  DispClient c(disp_);
  EXPECT_EQ(c.Call("LaunchScriptCommand", {Var(dir.Path("missing.cmd").c_str())}).Long(), 0);
  EXPECT_EQ(c.Call("GetActiveCommandID").Long(), -1);
  EXPECT_EQ(c.Call("LaunchScriptCommand", {Var(macro.c_str())}).Long(), 1);
  ASSERT_NE(M()->GetActiveCommand(), nullptr);
  EXPECT_STREQ(M()->GetActiveCommand()->GetRuntimeClass()->m_lpszClassName, "CCmdMacro");
  EXPECT_EQ(M()->GetActiveCommand()->GetMenuID(), CAutRoCommandManager::kScriptCommandID);
  EXPECT_EQ(std::string(CCmdMacro::seen), macro);
}

TEST_F(AutCommandTest, UnboundManagerAnswersNeutralValues) {
  CAutRoCommandManager unbound;
  DispClient c(unbound.GetIDispatch(FALSE));
  EXPECT_EQ(c.Call("GetActiveCommandID").Long(), -9);
  EXPECT_EQ(c.Call("GetCommandIDFromName", {Var("CAutCmdOne")}).Long(), -9);
  EXPECT_EQ(c.Call("GetCommandNameFromID", {Var(IdOf("CAutCmdOne"))}).Text(), "");
  EXPECT_EQ(c.Call("LaunchCommand", {Var(IdOf("CAutCmdOne"))}).Long(), 0);
  EXPECT_EQ(c.Call("LaunchCommandEx", {Var(IdOf("CAutCmdOne"))}).Long(), -9);
  EXPECT_EQ(c.Call("SetEnableCommand", {Var(LONG(1)), Var::Bool(true)}).Long(), 0);
  EXPECT_EQ(c.Call("TerminateCommand", {Var(LONG(-1))}).Long(), 0);
  EXPECT_EQ(c.Call("IsBusy").Long(), 1);
  EXPECT_EQ(c.Get("roFigManager").Dispatch(), nullptr);
  EXPECT_EQ(c.Call("GetActiveCommandID").Long(), -9);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
}

TEST_F(AutCommandTest, UpdateRequestIsRefusedAfterItsUpdateEnded) {
  IDispatch* kept = nullptr;
  {
    CCmdUI request;
    request.m_nID = 47001;
    CAutRoCmdUIScope scope(&request);
    kept = scope.HandOut();
    ASSERT_NE(kept, nullptr);
    DispClient u(kept);
    EXPECT_EQ(u.Call("GetMenuID").Long(), 47001);
    u.Call("SetCheck", {Var(LONG(1))});
    u.Call("Enable", {Var::Bool(false)});
    EXPECT_EQ(request.m_nCheck, 1);
    // The state goes to the request as given; the request decides what it shows.
    u.Call("SetCheck", {Var(LONG(3))});
    EXPECT_EQ(request.m_nCheck, 3);
    EXPECT_FALSE(request.m_bEnabled);
  }
  // The request is gone: the kept wrapper answers as one without a request.
  DispClient u(kept);
  EXPECT_EQ(u.Call("GetMenuID").Long(), -9);
  u.Call("SetCheck", {Var(LONG(1))});
  u.Call("Enable", {Var::Bool(true)});
  EXPECT_EQ(u.hr, S_OK);
  kept->Release();
}

TEST_F(AutCommandTest, MenusAreBuiltAndOwnedOnce) {
  IDispatch* barDisp = brask::aut::HandOut(new CAutRoMenu);
  IDispatch* popDisp = brask::aut::HandOut(new CAutRoMenu);
  DispClient bar(barDisp), pop(popDisp);
  EXPECT_EQ(bar.Call("GetMenuItemCount").Long(), -1);
  EXPECT_EQ(bar.Call("CreateMenu").Long(), 1);
  EXPECT_EQ(pop.Call("CreatePopupMenu").Long(), 1);
  EXPECT_EQ(pop.Call("InsertMenu", {Var(LONG(0)), Var(LONG(101)), Var("開く")}).Long(), 1);
  EXPECT_EQ(pop.Call("InsertMenu", {Var(LONG(1)), Var(LONG(0)), Var("")}).Long(), 1);
  EXPECT_EQ(pop.Call("GetMenuItemString", {Var(LONG(0))}).Text(), "開く");
  EXPECT_EQ(pop.Call("GetMenuItemID", {Var(LONG(0))}).Long(), 101);

  EXPECT_EQ(bar.Call("InsertPopupMenu", {Var(LONG(0)), Var::Disp(barDisp), Var("自分")}).Long(), 0);
  EXPECT_EQ(bar.Call("InsertPopupMenu", {Var(LONG(0)), Var::Disp(popDisp), Var("ファイル")}).Long(), 1);
  EXPECT_EQ(pop.Call("GetHandle").Long(), 0);
  EXPECT_EQ(bar.Call("GetMenuItemCount").Long(), 1);
  EXPECT_EQ(bar.Call("GetMenuItemID", {Var(LONG(0))}).Long(), -1);

  Var sub = bar.Call("GetSubMenu", {Var(LONG(0))});
  ASSERT_NE(sub.Dispatch(), nullptr);
  DispClient s(sub.Dispatch());
  EXPECT_EQ(s.Call("GetMenuItemCount").Long(), 2);
  EXPECT_EQ(s.Call("CreatePopupMenu").Long(), 0);  // not its own menu
  EXPECT_EQ(s.Call("GetMenuItemCount").Long(), 2);
  // Not a menu wrapper, or not owned: refused.
  EXPECT_EQ(bar.Call("InsertPopupMenu", {Var(LONG(0)), Var::Disp(disp_), Var("x")}).Long(), 0);
  EXPECT_EQ(bar.Call("InsertPopupMenu", {Var(LONG(0)), sub, Var("x")}).Long(), 0);

  // Positions outside the menu change nothing.
  for (LONG p : {-5, -1, 7, 0x7FFFFFFF}) {
    EXPECT_EQ(s.Call("GetMenuItemString", {Var(p)}).Text(), "") << p;
    EXPECT_EQ(s.Call("GetSubMenu", {Var(p)}).Dispatch(), nullptr) << p;
    EXPECT_EQ(s.Call("RemoveMenu", {Var(p)}).Long(), 0) << p;
    EXPECT_EQ(s.Call("GetMenuItemID", {Var(p)}).Long(), -1) << p;
  }
  // A position past the last item appends, as the menu function does.
  EXPECT_EQ(s.Call("InsertMenu", {Var(LONG(-7)), Var(LONG(5)), Var("x")}).Long(), 1);
  EXPECT_EQ(s.Call("GetMenuItemCount").Long(), 3);
  EXPECT_EQ(s.Call("GetMenuItemID", {Var(LONG(2))}).Long(), 5);
  EXPECT_EQ(s.Call("RemoveMenu", {Var(LONG(2))}).Long(), 1);
  EXPECT_EQ(s.Call("RemoveMenu", {Var(LONG(1))}).Long(), 1);
  EXPECT_EQ(s.Call("GetMenuItemCount").Long(), 1);

  const HMENU owned = HMENU(UINT_PTR(bar.Call("GetHandle").Long()));
  sub = Var();
  popDisp->Release();
  barDisp->Release();
  EXPECT_FALSE(::IsMenu(owned));  // destroyed with its owner
}

TEST_F(AutCommandTest, WindowMovesShowsAndRefusesUnsafeMessages) {
  HWND h = ui_.CreateWindow(64, 48);
  IDispatch* d = brask::aut::HandOut(new CAutRoWnd(h));
  DispClient w(d);
  RECT rc{};
  ::GetWindowRect(h, &rc);
  EXPECT_EQ(w.Call("MoveWindow", {Var(LONG(-10000)), Var(LONG(0)), Var(LONG(100)), Var(LONG(100))}).Long(), 1);
  RECT after{};
  ::GetWindowRect(h, &after);
  EXPECT_EQ(after.left, rc.left);
  EXPECT_EQ(after.right - after.left, 100);
  EXPECT_EQ(after.bottom - after.top, 100);
  EXPECT_EQ(w.Call("MoveWindow", {Var(LONG(10)), Var(LONG(10)), Var(LONG(0)), Var(LONG(50))}).Long(), 1);
  ::GetWindowRect(h, &rc);
  EXPECT_EQ(rc.left, 10);
  EXPECT_EQ(rc.top, 10);
  EXPECT_EQ(rc.right - rc.left, 100);

  struct Show {
    const char* name;
    bool visibleAfter;
  };
  ui_.SetVisible(h, true);
  for (const Show& s : std::vector<Show>{{"hide", false}, {"ShowNormal", true}, {"NoSuchState", true},
                                          {"HIDE", false}, {"NoSuchState", false}, {"show", true}}) {
    EXPECT_EQ(w.Call("ShowWindow", {Var(s.name)}).Long(), 1) << s.name;
    EXPECT_EQ(::IsWindowVisible(h) != 0, s.visibleAfter) << s.name;
  }

  // Messages whose parameters are plain numbers reach the window; one that
  // may carry an address is refused with an error.
  struct Msg {
    LONG message, wParam, lParam;
    bool allowed;
  };
  const std::vector<Msg> messages = {
      {0x0000, 0, 0, true},             // WM_NULL
      {WM_COMMAND, 101, 0, true},       // a menu command
      {WM_COMMAND, 101, 77, true},      // a control's notification names its window by handle
      {0x0010, 0, 0, true},             // WM_CLOSE
      {WM_SYSCOMMAND, 0xF030, 0, true}, // SC_MAXIMIZE
      {0x0100, 'A', 1, true},           // WM_KEYDOWN
      {0x0201, MK_LBUTTON, 0x00100010, true},  // WM_LBUTTONDOWN
      {0x0002, 0, 0, false},            // WM_DESTROY
      {0x0113, 1, 4096, false},         // WM_TIMER: a procedure's address
      {0x0400, 1, 12345, false},        // WM_USER: parameters may be addresses
      {0x000C, 0, 4096, false},         // WM_SETTEXT with a pointer
  };
  ui_.Drain();
  for (const Msg& m : messages) {
    w.Call("PostMessage", {Var(m.message), Var(m.wParam), Var(m.lParam)});
    EXPECT_EQ(w.hr, m.allowed ? S_OK : DISP_E_EXCEPTION) << m.message;
    auto posted = ui_.Drain();
    EXPECT_EQ(posted.size(), m.allowed ? 1u : 0u) << m.message;
    EXPECT_EQ(brask::aut::IsPlainWindowMessage(UINT(m.message)), m.allowed) << m.message;
    w.Call("SendMessage", {Var(m.message), Var(m.wParam), Var(m.lParam)});
    EXPECT_EQ(w.hr, m.allowed ? S_OK : DISP_E_EXCEPTION) << m.message;
  }
  EXPECT_TRUE(::IsWindow(h));
  EXPECT_EQ(w.Call("GetMenu").Dispatch(), nullptr);
  d->Release();

  // The main frame's own menu.
  frame_.m_hMenu = ::CreateMenu();
  ::AppendMenuA(frame_.m_hMenu, MF_STRING, 101, "開く");
  CAutRoWnd main(frame_.m_hWnd);
  Var menu = DispClient(main.GetIDispatch(FALSE)).Call("GetMenu");
  ASSERT_NE(menu.Dispatch(), nullptr);
  EXPECT_EQ(DispClient(menu.Dispatch()).Call("GetMenuItemString", {Var(LONG(0))}).Text(), "開く");
  menu = Var();
  EXPECT_TRUE(::IsMenu(frame_.m_hMenu));  // not owned by the wrapper
  ::DestroyMenu(frame_.m_hMenu);
  frame_.m_hMenu = nullptr;

  CAutRoWnd none;
  DispClient n(none.GetIDispatch(FALSE));
  EXPECT_EQ(n.Call("MoveWindow", {Var(LONG(0)), Var(LONG(0)), Var(LONG(10)), Var(LONG(10))}).Long(), 0);
  EXPECT_EQ(n.Call("ShowWindow", {Var("Show")}).Long(), 0);
  ui_.DestroyWindow(h);
}

TEST_F(AutCommandTest, CaptionReadsAndWritesTheWindowText) {
  HWND h = ui_.CreateWindow(64, 48);
  IDispatch* d = brask::aut::HandOut(new CAutRoWnd(h));
  DispClient w(d);
  EXPECT_EQ(w.Get("Caption").Text(), "");
  EXPECT_EQ(w.Put("Caption", Var("図面 - 平面図.dwg")), S_OK);
  char text[64] = {};
  EXPECT_EQ(::GetWindowTextA(h, text, sizeof text), int(std::strlen("図面 - 平面図.dwg")));
  EXPECT_STREQ(text, "図面 - 平面図.dwg");
  ::SetWindowTextA(h, "新しい題名");
  EXPECT_EQ(w.Get("Caption").Text(), "新しい題名");

  // A long text reads as its first 511 bytes, never half a character.
  const struct {
    std::string text;
    size_t read;
  } rows[] = {
      {std::string(511, 'a'), 511},
      {std::string(600, 'a'), 511},
      {std::string(510, 'a') + "図", 510},  // the character would end at byte 512
      {std::string(509, 'a') + "図面", 511},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(w.Put("Caption", Var(r.text.c_str())), S_OK);
    EXPECT_EQ(w.Get("Caption").Text(), r.text.substr(0, r.read)) << r.text.size();
    EXPECT_EQ(::GetWindowTextLengthA(h), int(r.text.size()));  // the whole text stays
  }
  d->Release();

  // Without a window, or once it is gone, nothing is read or written.
  CAutRoWnd none;
  DispClient n(none.GetIDispatch(FALSE));
  EXPECT_EQ(n.Put("Caption", Var("x")), S_OK);
  EXPECT_EQ(n.Get("Caption").Text(), "");
  CAutRoWnd gone(h);
  ui_.DestroyWindow(h);
  DispClient g(gone.GetIDispatch(FALSE));
  EXPECT_EQ(g.Put("Caption", Var("x")), S_OK);
  EXPECT_EQ(g.Get("Caption").Text(), "");
}

}  // namespace
