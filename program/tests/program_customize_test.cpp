// Tests program/DlgCustomize*.cpp: the key table of the customisation, and
// the dialog opened by the customize id in the started program under the
// offscreen platform: a key assigned and saved to the key file, then the
// program started again, whose new command manager loads the file, and the
// key launches the command.
#include "ProgramTestKit.h"
// Qt and the kit first.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include "QtModal.h"
#include <QListWidget>
#include <map>
#include <QToolBar>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "DlgCustomize.h"
#include "win/codepage.h"
#include "ProgramTexts.h"
#include "ProgramToolBars.h"
#include "command/RoApp.h"
#include "command/RoCommand.h"
#include "command/RoCommandRuntime.h"
#include "settings/RoRegistry.h"
#include "settings/RoSystemEnv.h"
#include "ui/uibars.h"
#include "ui/uidock.h"
#include "ui/uidockqt.h"
#include "ui/uimenu.h"
#include "win/codepage.h"
#include "win/winmodule.h"

namespace program_customize_test {

using program_test::ProgramTest;

int g_probeRuns = 0;
class CmdCustomizeProbe : public CRoCommand {
  DECLARE_DYNCREATE(CmdCustomizeProbe)
 public:
  int OnRun() override {
    ++g_probeRuns;
    return 0;
  }
};
IMPLEMENT_DYNCREATE(CmdCustomizeProbe, CRoCommand)
// Commands of the list's own: one with a single-line menu text, one with none.
class CmdCustomizeMenuText : public CRoCommand {
  DECLARE_DYNCREATE(CmdCustomizeMenuText)
};
IMPLEMENT_DYNCREATE(CmdCustomizeMenuText, CRoCommand)
class CmdCustomizeUnnamed : public CRoCommand {
  DECLARE_DYNCREATE(CmdCustomizeUnnamed)
};
IMPLEMENT_DYNCREATE(CmdCustomizeUnnamed, CRoCommand)

using brask_test::WhenModalShown;

class CustomizeApp : public CRoApp {
  DECLARE_DYNAMIC(CustomizeApp)

 public:
  CustomizeApp() : CRoApp("User\nUser(&U)\nUser application", ROAPP_ACTIVATABLE, 0) {}
};
IMPLEMENT_DYNAMIC(CustomizeApp, CRoApp)

// Selects the command's row of the dialog's command list; false when it is not listed.
bool SelectCommand(QDialog* d, UINT id) {
  auto* list = d->findChild<QTreeWidget*>("commands");
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->data(0, Qt::UserRole).toUInt() == id) list->setCurrentItem(list->topLevelItem(i));
  return list->currentItem() != nullptr && list->currentItem()->data(0, Qt::UserRole).toUInt() == id;
}

TEST(CustomizeKeys, AKeyLaunchesOneCommandAndNamesRead) {
  ACCEL start[] = {{FVIRTKEY | FCONTROL, 'P', 40001}, {FVIRTKEY, 0x78, 40002}};
  HACCEL table = CreateAcceleratorTableA(start, 2);
  CCustomizeKeys keys(table);
  DestroyAcceleratorTable(table);
  EXPECT_EQ(keys.CommandOf(FVIRTKEY | FCONTROL, 'P'), 40001u);
  EXPECT_EQ(keys.CommandOf(FCONTROL, 'P'), 40001u) << "every key is a virtual key";
  // Given to another command, the key leaves the first one.
  ASSERT_EQ(keys.Assign(40002, FCONTROL, 'P'), 1);
  EXPECT_EQ(keys.CommandOf(FVIRTKEY | FCONTROL, 'P'), 40002u);
  EXPECT_TRUE(keys.KeysOf(40001).empty());
  EXPECT_EQ(keys.KeysOf(40002).size(), 2u);
  EXPECT_EQ(keys.Remove(40002, FVIRTKEY, 0x78), 1);
  EXPECT_EQ(keys.Remove(40002, FVIRTKEY, 0x78), 0);
  EXPECT_EQ(keys.Assign(0, FVIRTKEY, 'A'), 0);
  EXPECT_EQ(keys.Assign(40003, FVIRTKEY, 0), 0);
  const struct {
    BYTE flags;
    WORD key;
    const char* name;
  } names[] = {{FVIRTKEY | FCONTROL | FSHIFT, 0x74, "Ctrl+Shift+F5"}, {FVIRTKEY, 'K', "K"},
               {FVIRTKEY | FALT, VK_SPACE, "Alt+Space"},              {FVIRTKEY, 0x21, "PageUp"},
               {FVIRTKEY, 0x3A, "0x3A"},
               // The mouse's pseudo keys are named, never shown as numbers.
               {0, 0x3C, "中ボタン ダブルクリック"},                  {FCONTROL, 0x3C, "Ctrl+中ボタン ダブルクリック"},
               {FSHIFT, 0x02, "Shift+右ボタン"},                     {0, 0x04, "中ボタン"},
               {FCONTROL, 0x3A, "Ctrl+ホイール前"},                   {0, 0x3B, "ホイール後"},
               {0, 0x3D, "右ボタン ダブルクリック"},                  {0, 'a', "a"}};
  for (const auto& n : names)
    EXPECT_EQ(brask::Cp932ToUtf8(CCustomizeKeys::KeyName(n.flags, n.key).GetString()), n.name);
  // Nothing to save, or no place to save to: the reason is given.
  CString error;
  CCustomizeKeys none;
  brask_test::ScratchDir dir("customize");
  ASSERT_TRUE(dir.ok());
  EXPECT_EQ(none.Save(dir.Path("never.kmf").c_str(), &error), 0);
  EXPECT_TRUE(dir.IsEmpty()) << "nothing to save writes no file";
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_EQ(keys.Save("", &error), 0);
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_EQ(keys.Save("/no/such/folder/Default.kmf", &error), 0);
  EXPECT_FALSE(error.IsEmpty());
}

class CustomizeTest : public ProgramTest {
 protected:
  // Registers the probe with the running manager, as a plug-in would, for the application given.
  void Register(CRoApp* app = nullptr) {
    // This file's literals are UTF-8; registrations carry code page 932.
    const std::string text = brask::Utf8ToCp932("テスト-確認\n確認");
    runtime_ = std::make_unique<CRoCommandRuntime>(RUNTIME_CLASS(CmdCustomizeProbe), nullptr, -1, 1, 0, text.c_str(), 0,
                                                   0x10000, &CRoCommand::OnUpdateUIStatic, nullptr);
    roGetCommandManager()->InitCommand(0, Module(), app, nullptr);
    roGetSystemEnv()->SetSystemFolder(folder_.c_str());
  }
  static HINSTANCE Module() { return brask::ModuleFromAddress(reinterpret_cast<const void*>(&g_probeRuns)); }
  void Unregister() {
    roGetCommandManager()->RemoveCommand(runtime_.get());
    runtime_.reset();
  }
  void SetUp() override {
    ProgramTest::SetUp();
    savedFolder_ = roGetSystemEnv()->GetSystemFolder();
  }
  void TearDown() override {
    if (runtime_) Unregister();
    roGetSystemEnv()->SetSystemFolder(savedFolder_);
    ProgramTest::TearDown();
  }
  // The key as the frame's accelerators route it.
  void PressKey(WORD key) {
    MSG msg{app_->GetMainFrame()->m_hWnd, WM_KEYDOWN, key, 0, 0, {0, 0}};
    EXPECT_EQ(roGetCommandManager()->PreTranslateMessage(&msg, 1), 0) << "the key is an accelerator";
    Pump();
  }
  std::unique_ptr<CRoCommandRuntime> runtime_;
  CString savedFolder_;
};

TEST_F(CustomizeTest, AKeyAssignedIsSavedLoadedAfterARestartAndLaunchesTheCommand) {
  Register();
  const UINT probe = static_cast<UINT>(runtime_->GetMenuID());
  std::string title, shownKeys, status, literalMnemonics;
  WhenModalShown([&](QDialog* d) {
    title = d->windowTitle().toStdString();
    // A label's "(&C)" is a mnemonic, shown underlined, only with a field to reach.
    for (QLabel* label : d->findChildren<QLabel*>())
      if (label->text().contains("(&") && label->buddy() == nullptr) literalMnemonics += label->text().toStdString() + " ";
    auto* list = d->findChild<QTreeWidget*>("commands");
    auto* key = d->findChild<QComboBox*>("key");
    key->setCurrentIndex(key->findText("F11"));
    if (!SelectCommand(d, probe)) {
      d->reject();
      return;
    }
    d->findChild<QPushButton*>("assign")->click();
    shownKeys = list->currentItem()->text(1).toStdString();
    d->findChild<QPushButton*>("ok")->click();
    status = d->findChild<QLabel*>("status")->text().toStdString();
  });
  ASSERT_TRUE(::PostMessageA(app_->GetMainFrame()->m_hWnd, WM_COMMAND, ID_CMD_CUSTOMIZE, 0));
  Pump();
  EXPECT_EQ(title, "カスタマイズ");
  EXPECT_EQ(literalMnemonics, "");
  EXPECT_EQ(shownKeys, "F11");
  EXPECT_EQ(status, "");
  const std::string file = program_test::ReadBytes(folder_ + "Default.kmf");
  EXPECT_NE(file.find("CmdCustomizeProbe"), std::string::npos) << file;
  // The running frame takes the keys at once.
  g_probeRuns = 0;
  PressKey(0x7A);
  EXPECT_EQ(g_probeRuns, 1);

  // Started again: the new manager gives the probe another id; the file names it by class.
  Unregister();
  app_->ExitInstance();
  app_.reset();
  Pump();
  roDeleteCommandManager();
  app_ = std::make_unique<program_test::RecordingApp>();
  ASSERT_TRUE(app_->InitInstance());
  Register();
  HACCEL loaded = app_->BuildAcceleratorTable();
  ASSERT_NE(loaded, nullptr);
  CCustomizeKeys keys(loaded);
  EXPECT_EQ(keys.CommandOf(FVIRTKEY, 0x7A), static_cast<UINT>(runtime_->GetMenuID()));
  if (app_->GetMainFrame()->m_hAccelTable) DestroyAcceleratorTable(app_->GetMainFrame()->m_hAccelTable);
  app_->GetMainFrame()->m_hAccelTable = loaded;
  g_probeRuns = 0;
  PressKey(0x7A);
  EXPECT_EQ(g_probeRuns, 1);
}

// The command list names commands as a user reads them: no mnemonic or
// closing dots of a single-line menu text, and no class names.
TEST_F(CustomizeTest, TheCommandListShowsNamesNeverClassNamesOrMnemonics) {
  Register();
  const std::string single = brask::Utf8ToCp932("カスタマイズ(&C)...");
  CRoCommandRuntime menuText(RUNTIME_CLASS(CmdCustomizeMenuText), nullptr, -1, 1, 0, single.c_str(), 0, 0x10000,
                             &CRoCommand::OnUpdateUIStatic, nullptr);
  CRoCommandRuntime unnamed(RUNTIME_CLASS(CmdCustomizeUnnamed), nullptr, -1, 1, 0, "", 0, 0x10000,
                            &CRoCommand::OnUpdateUIStatic, nullptr);
  roGetCommandManager()->InitCommand(0, Module(), nullptr, nullptr);
  std::map<UINT, std::string> listed;
  for (const CCustomizeKeys::Command& c : CCustomizeKeys::Commands()) listed[c.id] = brask::Cp932ToUtf8(c.name.GetString());
  const UINT menuTextId = UINT(menuText.GetMenuID()), unnamedId = UINT(unnamed.GetMenuID());
  roGetCommandManager()->RemoveCommand(&menuText);
  roGetCommandManager()->RemoveCommand(&unnamed);
  ASSERT_GT(int(menuTextId), 0);
  ASSERT_GT(int(unnamedId), 0);
  EXPECT_EQ(listed[UINT(runtime_->GetMenuID())], "テスト-確認");
  EXPECT_EQ(listed[menuTextId], "カスタマイズ");
  EXPECT_EQ(listed.count(unnamedId), 0u) << listed[unnamedId];
  for (const auto& [id, name] : listed) {
    EXPECT_EQ(name.find("(&"), std::string::npos) << name;
    EXPECT_NE(name.rfind("CCmd", 0), 0u) << name;
  }
}

TEST_F(CustomizeTest, ASaveThatFailsKeepsTheDialogOpenWithItsReason) {
  Register();
  roGetSystemEnv()->SetSystemFolder((folder_ + "missing/").c_str());
  HACCEL before = app_->GetMainFrame()->m_hAccelTable;
  std::string status;
  bool open = false;
  WhenModalShown([&](QDialog* d) {
    d->findChild<QPushButton*>("assign")->click();
    d->findChild<QPushButton*>("ok")->click();
    status = d->findChild<QLabel*>("status")->text().toStdString();
    open = d->isVisible();
    d->findChild<QPushButton*>("cancel")->click();
  });
  ASSERT_TRUE(::PostMessageA(app_->GetMainFrame()->m_hWnd, WM_COMMAND, ID_CMD_CUSTOMIZE, 0));
  Pump();
  EXPECT_TRUE(open);
  EXPECT_FALSE(status.empty());
  EXPECT_EQ(app_->GetMainFrame()->m_hAccelTable, before) << "cancelled: the frame keeps its keys";
}

// "大きいアイコン" of the customisation is the toolkit's large-icon setting:
// shown as it is, kept with the layout after OK and read at the next start;
// the tool bars take the large images at their next update.
TEST_F(CustomizeTest, LargeIconsAreSetHereKeptAndTakenByTheToolBars) {
  struct Small {
    ~Small() { RoSetLargeIcons(0); }
  } small;
  RoSetLargeIcons(0);
  CustomizeApp app;
  roGetCommandManager()->BindApp(&app, Module(), nullptr);
  Register(&app);
  CCustomizeToolBar user;
  user.Buttons() = {static_cast<UINT>(runtime_->GetMenuID())};
  CString error;
  ASSERT_EQ(user.Save(roCustomizeFile(".tmf"), &error), 1) << error.GetString();
  CMainFrame* frame = app_->GetMainFrame();
  dravelin::ToolBars().OnCreateFrame(&app, frame, frame, 0);
  const std::vector<CRoControlBar*> bars = dravelin::ToolBars().GetBars(&app, frame);
  ASSERT_FALSE(bars.empty());
  auto* body = qobject_cast<QToolBar*>(roControlBarBody(bars[0]));
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->iconSize(), QSize(16, 15));
  int shown = -1;
  WhenModalShown([&](QDialog* d) {
    auto* large = d->findChild<QCheckBox*>("largeIcons");
    shown = large != nullptr ? large->isChecked() : -1;
    if (large != nullptr) large->setChecked(true);
    d->findChild<QPushButton*>("ok")->click();
  });
  ASSERT_TRUE(::PostMessageA(frame->m_hWnd, WM_COMMAND, ID_CMD_CUSTOMIZE, 0));
  Pump();
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(RoGetLargeIcons(), 1);
  int stored = 0;
  CRoRegistry reg;
  ASSERT_TRUE(reg.Open(roGetRegistryRoot() + "Workspace"));
  EXPECT_TRUE(reg.Read("LargeIcons", stored));
  EXPECT_EQ(stored, 1);
  dravelin::ToolBars().UpdateButtons();
  EXPECT_EQ(body->iconSize(), QSize(24, 23));
  // A cancelled dialog leaves the setting; the next start reads it back.
  WhenModalShown([&](QDialog* d) {
    shown = d->findChild<QCheckBox*>("largeIcons")->isChecked();
    d->findChild<QCheckBox*>("largeIcons")->setChecked(false);
    d->findChild<QPushButton*>("cancel")->click();
  });
  ASSERT_TRUE(::PostMessageA(frame->m_hWnd, WM_COMMAND, ID_CMD_CUSTOMIZE, 0));
  Pump();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(RoGetLargeIcons(), 1);
  dravelin::ToolBars().OnDestroyFrame(&app, frame);
  Unregister();
  app_->ExitInstance();
  app_.reset();
  Pump();
  roDeleteCommandManager();
  RoSetLargeIcons(0);
  app_ = std::make_unique<program_test::RecordingApp>();
  ASSERT_TRUE(app_->InitInstance());
  EXPECT_EQ(RoGetLargeIcons(), 1);
}

// A command that reaches the main frame while a docking pane holds the
// keyboard focus goes to that pane's window first; what the pane does not
// take goes on as before.
TEST_F(ProgramTest, APaneWithTheFocusTakesItsCommandsFirst) {
  CMainFrame* frame = app_->GetMainFrame();
  CRoDockManager* dock = roGetDockManager(frame);
  ASSERT_NE(dock, nullptr);
  auto* body = new QWidget;
  auto* field = new QLineEdit(body);
  CRoControlBar* bar = roCreateDockingBar(dock, "Probe", "Probe", 59640, body, CBRS_ALIGN_ANY, CSize(100, 100),
                                          CSize(20, 20));
  ASSERT_NE(bar, nullptr);
  dock->DockControlBar(bar, AFX_IDW_DOCKBAR_LEFT);
  bar->ShowControlBar(TRUE);
  brask::ui::QtWindowSystem* system = frame->GetWindowSystem();
  const HWND pane = system->Attach(body);
  static std::vector<UINT> taken;
  taken.clear();
  system->SetSendHandler(
      pane,
      [](void*, HWND, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
        if (msg != WM_COMMAND || LOWORD(wParam) != 32814) return 0;
        taken.push_back(LOWORD(wParam));
        return 1;
      },
      nullptr);
  frame->GetWindow()->show();
  field->setFocus();
  Pump();
  ASSERT_EQ(QApplication::focusWidget(), field);
  EXPECT_TRUE(frame->OnCommand(32814));
  EXPECT_EQ(taken, std::vector<UINT>{32814});
  EXPECT_FALSE(frame->OnCommand(32815)) << "not the pane's, nobody else's either";
  // Without the focus in the pane the frame does not ask it.
  field->clearFocus();
  Pump();
  frame->OnCommand(32814);
  EXPECT_EQ(taken, std::vector<UINT>{32814});
  system->SetSendHandler(pane, nullptr, nullptr);
}

TEST_F(CustomizeTest, TheUserToolBarFileRoundTripsAndADamagedOneGivesNoButtons) {
  Register();
  const UINT probe = static_cast<UINT>(runtime_->GetMenuID());
  const std::string path = folder_ + "Default.tmf";
  CCustomizeToolBar bar;
  bar.Buttons() = {probe, 0, probe};
  CString error;
  ASSERT_EQ(bar.Save(path.c_str(), &error), 1) << error.GetString();
  CCustomizeToolBar back;
  ASSERT_EQ(back.Load(path.c_str(), &error), 1);
  EXPECT_EQ(back.Buttons(), (std::vector<UINT>{probe, 0, probe}));
  EXPECT_EQ(bar.Save("", &error), 0);
  EXPECT_FALSE(error.IsEmpty());

  const struct {
    const char* what;
    std::string bytes;
  } damaged[] = {{"another section", "[Other]\nBEGIN\nEND\n"},
                 {"no block", "[User ToolBar]\nMENUITEM \"x\", 40001, CmdCustomizeProbe\n"},
                 {"binary", std::string("\0\xff\xfe[User ToolBar", 15)}};
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.what);
    program_test::WriteBytes(path, d.bytes);
    CCustomizeToolBar loaded;
    loaded.Buttons() = {1, 2};
    EXPECT_EQ(loaded.Load(path.c_str(), &error), 0);
    EXPECT_TRUE(loaded.Buttons().empty());
  }
  CCustomizeToolBar missing;
  EXPECT_EQ(missing.Load((folder_ + "none.tmf").c_str()), 0);
}

TEST_F(CustomizeTest, TheUserToolBarIsSavedAndBuiltWithTheNextFrame) {
  CustomizeApp app;
  roGetCommandManager()->BindApp(&app, Module(), nullptr);
  Register(&app);
  roGetCommandManager()->ChangeApp(app.GetID(), 0);
  const UINT probe = static_cast<UINT>(runtime_->GetMenuID());
  std::vector<std::string> listed;
  WhenModalShown([&](QDialog* d) {
    if (!SelectCommand(d, probe)) {
      d->reject();
      return;
    }
    auto* buttons = d->findChild<QListWidget*>("buttons");
    d->findChild<QPushButton*>("addButton")->click();
    d->findChild<QPushButton*>("addSeparator")->click();
    d->findChild<QPushButton*>("addButton")->click();
    d->findChild<QPushButton*>("addSeparator")->click();
    buttons->setCurrentRow(3);
    d->findChild<QPushButton*>("removeButton")->click();
    for (int i = 0; i < buttons->count(); ++i) listed.push_back(buttons->item(i)->text().toStdString());
    d->findChild<QPushButton*>("ok")->click();
  });
  ASSERT_TRUE(::PostMessageA(app_->GetMainFrame()->m_hWnd, WM_COMMAND, ID_CMD_CUSTOMIZE, 0));
  Pump();
  EXPECT_EQ(listed, (std::vector<std::string>{"確認", "----", "確認"}));
  const std::string file = program_test::ReadBytes(folder_ + "Default.tmf");
  EXPECT_NE(file.find("[User ToolBar]"), std::string::npos) << file;
  EXPECT_NE(file.find("CmdCustomizeProbe"), std::string::npos) << file;

  // The next frame of the application has the bar; its button launches the command.
  CMainFrame* frame = app_->GetMainFrame();
  dravelin::ToolBars().OnCreateFrame(&app, frame, frame, 0);
  const std::vector<CRoControlBar*> bars = dravelin::ToolBars().GetBars(&app, frame);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_STREQ(bars[0]->GetName(), "Dravelin::User ToolBar");
  auto* body = qobject_cast<QToolBar*>(roControlBarBody(bars[0]));
  ASSERT_NE(body, nullptr);
  std::vector<std::string> items;
  for (QAction* a : body->actions()) items.push_back(a->isSeparator() ? "|" : a->toolTip().toStdString());
  EXPECT_EQ(items, (std::vector<std::string>{"確認", "|", "確認"}));
  // With a drawing open the button is enabled and launches the command.
  ASSERT_EQ(Open({program_test::CopySample(folder_, "a.zpw")}), 1);
  dravelin::ToolBars().UpdateButtons();
  ASSERT_TRUE(body->actions().front()->isEnabled());
  EXPECT_EQ(body->actions().front()->data().toUInt(), probe);
  g_probeRuns = 0;
  body->actions().front()->trigger();
  Pump();
  EXPECT_EQ(g_probeRuns, 1);
  dravelin::ToolBars().OnDestroyFrame(&app, frame);
  Unregister();
}

// The program with an application of its own, bound as a plug-in's is.
class OneAppProgram : public program_test::RecordingApp {
 public:
  int LoadPlugins() override {
    const int loaded = RecordingApp::LoadPlugins();
    roGetCommandManager()->BindApp(&app_, brask::ModuleFromAddress(reinterpret_cast<const void*>(&g_probeRuns)),
                                   nullptr);
    return loaded;
  }
  CustomizeApp app_;
};

using ProgramAppTest = program_test::ProgramTest;

TEST_F(ProgramAppTest, AnApplicationIsActiveWhenTheFirstIdBelongsToOneNoLongerLoaded) {
  app_->ExitInstance();
  app_.reset();
  Pump();
  roDeleteCommandManager();
  // The ids of an earlier run, kept in a registry of the test's own.
  std::filesystem::create_directories(folder_ + "registry");
  brask_test::ScopedEnv env("BRASK_REGISTRY_DIR", (folder_ + "registry").c_str());
  // An application removed since then (its plug-in gone) kept the first id.
  ASSERT_EQ(roGetCommandManager()->SetAppID("CRemovedApp", ROID_APP_FIRST), 1);
  roGetCommandManager()->ExitInstance();
  roDeleteCommandManager();

  auto program = std::make_unique<OneAppProgram>();
  ASSERT_TRUE(program->InitInstance());
  EXPECT_NE(program->app_.GetID(), ROID_APP_FIRST);
  EXPECT_EQ(roGetCommandManager()->GetActiveApp(), &program->app_);
  EXPECT_TRUE(program->app_.IsActive()) << "its commands are enabled";
  program->ExitInstance();
  program.reset();
  Pump();
  roDeleteCommandManager();
}

}  // namespace program_customize_test
