// Helpers for the command_*_test.cpp tests.
// Test commands and applications whose behaviour a test sets by class name,
// and a fixture that gives each test a fresh manager with its registrations.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "command/RoApp.h"
#include "command/RoCommand.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "ScratchDir.h"
#include "ui/uimenu.h"
#include "ui/uiheadless.h"
#include "win/winmodule.h"

namespace command_test {

// What a test command answers; set per class name.
struct Behaviour {
  int init = 1;
  int preRun = 1;
  int run = 1;
  int canExit = 1;
  int terminate = 1;
  bool throwInit = false;
  bool throwRun = false;
  bool keepAlive = false;
  int setCursor = 1;  // what OnSetCursor answers
  bool throwDraw = false;
  bool endAllOnMove = false;  // OnMouseMove ends every command, then goes on
  bool throwDocument = false;  // the document handlers throw
  int preChange = 1;           // what OnPreChangeDocument answers
};

std::map<std::string, Behaviour>& Behaviours();
// Everything the test commands and applications were told, in order.
std::vector<std::string>& Events();
int& LiveCommands();

class TestCommand : public CRoCommand {
  DECLARE_DYNCREATE(TestCommand)
 public:
  TestCommand();
  ~TestCommand() override;
  int Initialize(long lArg) override;
  int OnPreRun() override;
  int OnRun() override;
  int CanDoExit() override;
  int Terminate() override;
  int Sleep(DWORD dwLevel) override;
  int Resume(DWORD dwLevel) override;
  int OnLButtonDown(CWnd*, UINT nFlags, CPoint pt) override;
  int OnLButtonUp(CWnd*, UINT nFlags, CPoint pt) override;
  int OnMouseMove(CWnd*, UINT nFlags, CPoint pt) override;
  void OnDraw(CWnd*, CDC*, DrawOrder order) override;
  void OnBeginDrawing(CWnd*, CDC*) override { Log("BeginDrawing"); }
  void OnEndDrawing(CWnd*, CDC*) override { Log("EndDrawing"); }
  void OnPrint(CWnd*, CDC*, DrawOrder) override { Log("Print"); }
  int OnSetCursor(CWnd*, UINT, UINT) override { return B().setCursor; }
  int OnWM_USER(CWnd*, UINT message, WPARAM, LPARAM) override;
  int OnTimer(CWnd*, UINT_PTR nIDEvent) override;
  int OnRButtonDown(CWnd*, UINT, CPoint pt) override;
  void OnSelectSubMenu(UINT nID) override { Log("SubMenu " + std::to_string(nID)); }
  int OnContextMenu(CWnd*, CWnd*, CPoint) override;
  int OnKeyDown(CWnd*, UINT nChar, UINT, UINT) override {
    Log("KeyDown " + std::to_string(nChar));
    return 1;
  }
  int OnPreChangeDocument(CDocument*) override;
  int OnChangedDocument(CDocument*) override;
  int OnCloseDocument(CDocument*) override;

  std::string Name() const { return GetRuntimeClass()->m_lpszClassName; }
  Behaviour& B() { return Behaviours()[Name()]; }
  void Log(const std::string& what) { Events().push_back(Name() + ":" + what); }
};

#define COMMAND_TEST_CLASS(name)   \
  class name : public TestCommand { \
    DECLARE_DYNCREATE(name)         \
  };
COMMAND_TEST_CLASS(CmdA)
COMMAND_TEST_CLASS(CmdB)
COMMAND_TEST_CLASS(CmdC)
COMMAND_TEST_CLASS(CmdDeep)
COMMAND_TEST_CLASS(CmdHidden)
COMMAND_TEST_CLASS(CmdServer)
COMMAND_TEST_CLASS(CmdAwake)
#undef COMMAND_TEST_CLASS

class TestApp : public CRoApp {
  DECLARE_DYNAMIC(TestApp)
 public:
  TestApp(LPCSTR text, UINT flags, int order) : CRoApp(text, flags, order) {}
  void OnActivate(int nState) override;
  void OnLaunchCmd(CRoCommand* pCommand) override;
  void OnTerminateCmd(CRoCommand* pCommand) override;
  void OnChangedApp(CRoApp* pApp) override;
  void OnNotifyUIControl(int nKind, int nCode, long lValue) override;
  std::string Tag() const;
};

// An application that keeps the information texts the manager hands out.
class InfoLog : public TestApp {
 public:
  using TestApp::TestApp;
  void OnOutputInfoString(LPCSTR lpszText, long) override { lines.emplace_back(lpszText); }
  std::vector<std::string> lines;
};

class CRoMarkerApp : public TestApp {
  DECLARE_DYNAMIC(CRoMarkerApp)
 public:
  using TestApp::TestApp;
};

// The accelerator table of the key tests: every key kind and pseudo-key with
// its own modifier set; and the inputs that reach them.
const std::vector<ACCEL>& AccelTable();
struct AccelInput {
  UINT message;  // what the input is as a message
  WPARAM wParam;
  WORD key;      // its accelerator key
  BYTE virt;     // FVIRTKEY for virtual keys
  int button;    // 1 right, 2 middle for mouse inputs
};
const std::vector<AccelInput>& AccelInputs();
// The modifier flags of combination n (0-7) and the ids the table posts for an input with them.
BYTE AccelModifiers(int n);
std::vector<WPARAM> ExpectedAccelIds(const AccelInput& in, BYTE flags);

// A menu as text, one item a line: "text=id", "---" for a separator, "[text]"
// and its items indented for a popup; " (checked)" and " (grayed)" follow
// the items in those states.
std::string DumpMenu(HMENU hMenu, const std::string& indent = "");

// A fresh manager with one application, one group and the test commands,
// bound to the test program's module.
class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  CRoCommandManager* M() { return roGetCommandManager(); }
  CRoCommandRuntime* Add(CRuntimeClass* cls, LPCSTR group, int id, int level, UINT attrib, LPCSTR text);
  void BindAll();
  int IdOf(LPCSTR className) { return M()->GetRuntime(className)->GetMenuID(); }
  std::vector<std::string> TakeEvents();

  HINSTANCE module_ = nullptr;
  std::vector<std::unique_ptr<CRoCommandRuntime>> runtimes_;
  std::vector<std::unique_ptr<CRoGroup>> groups_;
  std::vector<std::unique_ptr<CRoApp>> apps_;
  TestApp* app_ = nullptr;
  brask::ui::HeadlessWindowSystem ui_;
  brask::ui::WindowSystem* previousUi_ = nullptr;
  // The registry lives in this folder unless a test chose its own.
  brask_test::ScratchDir regDir_{"cmdreg"};
  bool ownRegistry_ = false;
};

// A host's toolbar helper that only gives its background colour. A helper is
// never taken back once installed: keep it for the life of the program.
class ColourHelper : public CRoAppToolBarHelper {
 public:
  explicit ColourHelper(COLORREF colour) : colour_(colour) {}
  void OnCreateFrame(CRoApp*, CFrameWnd*, CWnd*, int) override {}
  void OnDestroyFrame(CRoApp*, CFrameWnd*) override {}
  void OnResetControlBars(CRoApp*, CFrameWnd*, int) override {}
  void OnActivate(CRoApp*, CFrameWnd*, int) override {}
  COLORREF GetBackColor() override { return colour_; }

 private:
  COLORREF colour_;
};

}  // namespace command_test
