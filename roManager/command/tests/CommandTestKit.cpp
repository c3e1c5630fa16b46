#include "CommandTestKit.h"

#include <stdlib.h>

#include "figure/RoFigManager.h"

#include "afx/afxexcept.h"

namespace command_test {

IMPLEMENT_DYNCREATE(TestCommand, CRoCommand)
IMPLEMENT_DYNCREATE(CmdA, TestCommand)
IMPLEMENT_DYNCREATE(CmdB, TestCommand)
IMPLEMENT_DYNCREATE(CmdC, TestCommand)
IMPLEMENT_DYNCREATE(CmdDeep, TestCommand)

int TestCommand::OnPreChangeDocument(CDocument*) {
  Log("PreChangeDocument");
  if (B().throwDocument) throw new CInvalidArgException();
  return B().preChange;
}

int TestCommand::OnChangedDocument(CDocument*) {
  Log("ChangedDocument");
  if (B().throwDocument) throw new CInvalidArgException();
  return 1;
}

int TestCommand::OnCloseDocument(CDocument*) {
  Log("CloseDocument");
  if (B().throwDocument) throw new CInvalidArgException();
  return 1;
}
IMPLEMENT_DYNCREATE(CmdHidden, TestCommand)
IMPLEMENT_DYNCREATE(CmdServer, TestCommand)
IMPLEMENT_DYNCREATE(CmdAwake, TestCommand)
IMPLEMENT_DYNAMIC(TestApp, CRoApp)
IMPLEMENT_DYNAMIC(CRoMarkerApp, TestApp)

std::map<std::string, Behaviour>& Behaviours() {
  static std::map<std::string, Behaviour> b;
  return b;
}

std::vector<std::string>& Events() {
  static std::vector<std::string> e;
  return e;
}

int& LiveCommands() {
  static int n = 0;
  return n;
}

TestCommand::TestCommand() { ++LiveCommands(); }

TestCommand::~TestCommand() {
  --LiveCommands();
  // The dynamic type is gone here: the registration names the class.
  CRoCommandRuntime* r = GetCommandRuntime();
  Events().push_back(std::string(r ? r->GetClassNameA() : "?") + ":delete");
}

int TestCommand::Initialize(long lArg) {
  Log("Initialize " + std::to_string(lArg));
  if (B().throwInit) throw new CInvalidArgException();
  if (B().keepAlive) SetKeepAlive(1);
  return B().init;
}

int TestCommand::OnPreRun() { return B().preRun; }

int TestCommand::OnRun() {
  Log("OnRun");
  if (B().throwRun) throw new CInvalidArgException();
  return B().run;
}

int TestCommand::CanDoExit() { return B().canExit; }

int TestCommand::Terminate() {
  Log("Terminate");
  CRoCommand::Terminate();
  return B().terminate;
}

int TestCommand::Sleep(DWORD dwLevel) {
  Log("Sleep " + std::to_string(dwLevel));
  return CRoCommand::Sleep(dwLevel);
}

int TestCommand::Resume(DWORD dwLevel) {
  Log("Resume " + std::to_string(dwLevel));
  return CRoCommand::Resume(dwLevel);
}

int TestCommand::OnLButtonDown(CWnd*, UINT nFlags, CPoint pt) {
  Log("LDown " + std::to_string(nFlags) + " " + std::to_string(pt.x) + "," + std::to_string(pt.y));
  return 1;
}

int TestCommand::OnLButtonUp(CWnd*, UINT nFlags, CPoint pt) {
  Log("LUp " + std::to_string(nFlags) + " " + std::to_string(pt.x) + "," + std::to_string(pt.y));
  return 1;
}

int TestCommand::OnMouseMove(CWnd*, UINT nFlags, CPoint pt) {
  Log("Move " + std::to_string(nFlags) + " " + std::to_string(pt.x) + "," + std::to_string(pt.y));
  if (B().endAllOnMove) {
    roGetCommandManager()->TerminateAll();
    Log("Moved on");  // the command still exists until the manager's call returns
  }
  return 1;
}

void TestCommand::OnDraw(CWnd*, CDC*, DrawOrder order) {
  Log("Draw " + std::to_string(order));
  if (B().throwDraw) throw new CInvalidArgException();
}

int TestCommand::OnWM_USER(CWnd*, UINT message, WPARAM, LPARAM) {
  Log("User " + std::to_string(message));
  return 0;
}

int TestCommand::OnTimer(CWnd*, UINT_PTR nIDEvent) {
  Log("Timer " + std::to_string(nIDEvent));
  return 1;
}

int TestCommand::OnRButtonDown(CWnd*, UINT, CPoint pt) {
  Log("RDown " + std::to_string(pt.x) + "," + std::to_string(pt.y));
  return 0;
}

int TestCommand::OnContextMenu(CWnd*, CWnd*, CPoint) {
  Log("ContextMenu");
  return 0;
}

std::string TestApp::Tag() const { return "app" + std::to_string(GetID()); }

void TestApp::OnActivate(int nState) {
  Events().push_back(Tag() + ":Activate " + std::to_string(nState));
  CRoApp::OnActivate(nState);
}

void TestApp::OnLaunchCmd(CRoCommand* pCommand) {
  Events().push_back(Tag() + ":Launched " + pCommand->GetRuntimeClass()->m_lpszClassName);
}

void TestApp::OnTerminateCmd(CRoCommand* pCommand) {
  Events().push_back(Tag() + ":Ended " + pCommand->GetRuntimeClass()->m_lpszClassName);
}

void TestApp::OnChangedApp(CRoApp* pApp) {
  Events().push_back(Tag() + ":ChangedApp " + (pApp ? std::to_string(pApp->GetID()) : std::string("null")));
}

void TestApp::OnNotifyUIControl(int nKind, int nCode, long lValue) {
  Events().push_back(Tag() + ":Notify " + std::to_string(nKind) + "," + std::to_string(nCode) + "," +
                     std::to_string(lValue));
}

const std::vector<ACCEL>& AccelTable() {
  static const std::vector<ACCEL> table = {
      {FVIRTKEY | FCONTROL, 'A', 40100},
      {FVIRTKEY, VK_F1, 40101},
      {FVIRTKEY | FSHIFT | FALT, VK_DELETE, 40102},
      {0, 'q', 40103},                       // a character
      {FCONTROL, 2, 40104},                  // right button with Control
      {0, 4, 40105},                         // middle button
      {FSHIFT, 58, 40106},                   // wheel up with Shift
      {FALT, 59, 40107},                     // wheel down with Alt
      {0, 60, 40108},                        // middle double click
      {FSHIFT | FCONTROL | FALT, 61, 40109},  // right double click with all three
  };
  return table;
}

const std::vector<AccelInput>& AccelInputs() {
  static const std::vector<AccelInput> inputs = {
      {WM_KEYDOWN, 'A', 'A', FVIRTKEY, 0},
      {WM_KEYDOWN, VK_F1, VK_F1, FVIRTKEY, 0},
      {WM_KEYDOWN, VK_DELETE, VK_DELETE, FVIRTKEY, 0},
      {WM_CHAR, 'q', 'q', 0, 0},
      {WM_RBUTTONDOWN, MK_RBUTTON, 2, 0, 1},
      {WM_MBUTTONDOWN, MK_MBUTTON, 4, 0, 2},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 58, 0, 0},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 59, 0, 0},
      {WM_MBUTTONDBLCLK, MK_MBUTTON, 60, 0, 2},
      {WM_RBUTTONDBLCLK, MK_RBUTTON, 61, 0, 1},
  };
  return inputs;
}

BYTE AccelModifiers(int n) {
  return static_cast<BYTE>((n & 1 ? FSHIFT : 0) | (n & 2 ? FCONTROL : 0) | (n & 4 ? FALT : 0));
}

std::vector<WPARAM> ExpectedAccelIds(const AccelInput& in, BYTE flags) {
  std::vector<WPARAM> ids;
  for (const ACCEL& a : AccelTable())
    if (a.key == in.key && a.fVirt == (in.virt | flags)) ids.push_back(a.cmd);
  // Only the first match posts.
  if (ids.size() > 1) ids.resize(1);
  return ids;
}

std::string DumpMenu(HMENU hMenu, const std::string& indent) {
  std::string out;
  for (int i = 0; i < GetMenuItemCount(hMenu); ++i) {
    const UINT state = GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
    CString text;
    CMenu::FromHandle(hMenu)->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    if (state & MF_POPUP) {
      out += indent + "[" + text.GetString() + "]\n" + DumpMenu(GetSubMenu(hMenu, i), indent + "  ");
    } else if (state & MF_SEPARATOR) {
      out += indent + "---\n";
    } else {
      out += indent + text.GetString() + "=" + std::to_string(GetMenuItemID(hMenu, i));
      if (state & MF_CHECKED) out += " (checked)";
      if (state & MF_GRAYED) out += " (grayed)";
      out += "\n";
    }
  }
  return out;
}

void ManagerTest::SetUp() {
  previousUi_ = brask::ui::Install(&ui_);
  roDeleteCommandManager();
  Behaviours().clear();
  Events().clear();
  roGetFigManager()->Remove(-1);
  ownRegistry_ = ::getenv("BRASK_REGISTRY_DIR") == nullptr;
  if (ownRegistry_) ::setenv("BRASK_REGISTRY_DIR", regDir_.Path("reg").c_str(), 1);
  module_ = brask::ModuleFromAddress(reinterpret_cast<const void*>(&Behaviours));
  ASSERT_NE(module_, nullptr);
  // Registration order: the application, its group, its commands.
  apps_.push_back(std::make_unique<TestApp>("ベース\nベース(&B)\nベースアプリケーション", ROAPP_ACTIVATABLE, 0));
  app_ = static_cast<TestApp*>(apps_.back().get());
  groups_.push_back(std::make_unique<CRoGroup>("@BaseGroup::001", "ファイル\nファイル(&F)", ROCMD_MENU1, nullptr));
  Add(RUNTIME_CLASS(CmdA), "@BaseGroup::001", -1, 1, ROCMD_MENU1, "ファイル-開く\n開く");
  Add(RUNTIME_CLASS(CmdB), "@BaseGroup::001", -1, 1, ROCMD_MENU1, "ファイル-保存\n保存");
  Add(RUNTIME_CLASS(CmdC), nullptr, -1, 0, ROCMD_MENU1, "表示-拡大\n拡大");
  Add(RUNTIME_CLASS(CmdDeep), nullptr, -1, 4, 0, "深い\n深い");
  Add(RUNTIME_CLASS(CmdHidden), nullptr, -1, 1, ROCMD_HIDDEN, "隠し\n隠し");
  Add(RUNTIME_CLASS(CmdServer), nullptr, ROCMD_SERVER_ID, 5, 0, "サーバー\nサーバー");
  Add(RUNTIME_CLASS(CmdAwake), nullptr, -1, 2, ROCMD_KEEPAWAKE, "起きたまま\n起きたまま");
}

CRoCommandRuntime* ManagerTest::Add(CRuntimeClass* cls, LPCSTR group, int id, int level, UINT attrib, LPCSTR text) {
  runtimes_.push_back(std::make_unique<CRoCommandRuntime>(cls, group, id, level, attrib, text, 0, 0x10000,
                                                          &CRoCommand::OnUpdateUIStatic, nullptr));
  return runtimes_.back().get();
}

void ManagerTest::BindAll() {
  M()->BindApp(app_, module_, nullptr);
  M()->InitCommandGroup(0, module_, app_, nullptr);
  M()->InitCommand(0, module_, app_, nullptr);
}

std::vector<std::string> ManagerTest::TakeEvents() {
  std::vector<std::string> out;
  out.swap(Events());
  return out;
}

void ManagerTest::TearDown() {
  M()->TerminateAll();
  M()->RemoveZombis();
  runtimes_.clear();
  groups_.clear();
  apps_.clear();
  roDeleteCommandManager();
  roGetFigManager()->Remove(-1);
  EXPECT_EQ(LiveCommands(), 0);
  brask::ui::Install(previousUi_);
  if (ownRegistry_) ::unsetenv("BRASK_REGISTRY_DIR");
}

}  // namespace command_test
