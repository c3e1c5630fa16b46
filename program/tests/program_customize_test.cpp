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
#include <QPushButton>
#include <QTimer>
#include "QtModal.h"
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>

#include "DlgCustomize.h"
#include "ProgramTexts.h"
#include "command/RoCommand.h"
#include "command/RoCommandRuntime.h"
#include "settings/RoSystemEnv.h"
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

using brask_test::WhenShown;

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
               {FVIRTKEY, 0x3A, "0x3A"}};
  for (const auto& n : names) EXPECT_EQ(std::string(CCustomizeKeys::KeyName(n.flags, n.key)), n.name);
  // Nothing to save, or no place to save to: the reason is given.
  CString error;
  CCustomizeKeys none;
  EXPECT_EQ(none.Save("/tmp/never.kmf", &error), 0);
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_EQ(keys.Save("", &error), 0);
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_EQ(keys.Save("/no/such/folder/Default.kmf", &error), 0);
  EXPECT_FALSE(error.IsEmpty());
}

class CustomizeTest : public ProgramTest {
 protected:
  // Registers the probe with the running manager, as a plug-in would.
  void Register() {
    runtime_ = std::make_unique<CRoCommandRuntime>(RUNTIME_CLASS(CmdCustomizeProbe), nullptr, -1, 1, 0,
                                                   "テスト-確認\n確認", 0, 0x10000, &CRoCommand::OnUpdateUIStatic,
                                                   nullptr);
    roGetCommandManager()->InitCommand(0, brask::ModuleFromAddress(reinterpret_cast<const void*>(&g_probeRuns)),
                                       nullptr, nullptr);
    roGetSystemEnv()->SetSystemFolder(folder_.c_str());
  }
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
  std::string title, shownKeys, status;
  WhenShown([&](QDialog* d) {
    title = d->windowTitle().toStdString();
    auto* list = d->findChild<QTreeWidget*>("commands");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->data(0, Qt::UserRole).toUInt() == probe) list->setCurrentItem(list->topLevelItem(i));
    auto* key = d->findChild<QComboBox*>("key");
    key->setCurrentIndex(key->findText("F11"));
    if (list->currentItem() == nullptr || list->currentItem()->data(0, Qt::UserRole).toUInt() != probe) {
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

TEST_F(CustomizeTest, ASaveThatFailsKeepsTheDialogOpenWithItsReason) {
  Register();
  roGetSystemEnv()->SetSystemFolder((folder_ + "missing/").c_str());
  HACCEL before = app_->GetMainFrame()->m_hAccelTable;
  std::string status;
  bool open = false;
  WhenShown([&](QDialog* d) {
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

}  // namespace program_customize_test
