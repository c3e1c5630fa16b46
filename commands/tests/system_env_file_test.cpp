// Tests commands/dialogs/CadSystemEnv.cpp: settings files written over an
// existing one keep its backup, a failed write puts the former file back,
// damaged, foreign and oversized files are refused without a change, and the
// command's cycle of dialog, file dialogs, reading and writing ends when a
// file fails. The dialog and the file dialogs are played
// by a scripted command; message boxes go to the headless window system.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SettingsFileKit.h"
#include "dialogs/CadSystemEnv.h"
#include "dialogs/DlgSystemEnv.h"
#include "settings/RoSystemEnv.h"
#include "ui/uiframe.h"
#include "ui/uiheadless.h"

namespace system_env_file_test {

using settings_file_kit::Bytes;
using settings_file_kit::Put;

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Settings that differ from the defaults in every kind of value.
CRoSystemEnv Edited() {
  CRoSystemEnv e;
  e.m_grsPen = 1;
  e.m_hpglStep = 0.5;
  e.BackFileMake(1);
  e.SetBackFolder("/backups");
  e.SetNoteLabel(2, "工事名");
  e.m_dataFolder.SetFolder(-1, "図面", "/data/", 0);
  tagPaperInfo a4{};
  strcpy(a4.Name, "A4");
  a4.Width = 297;
  a4.Height = 210;
  e.m_paperInfo.assign(1, a4);
  return e;
}

class SystemEnvFileTest : public settings_file_kit::SettingsFileTest<CRoSystemEnv, &roGetSystemEnv> {};

TEST_F(SystemEnvFileTest, SettingsComeBackFromTheFileAndTheRegistryAsWritten) {
  const CRoSystemEnv edited = Edited();
  const std::string a = Path("a.SLF"), b = Path("b.SLF");
  ASSERT_EQ(CCadSystemEnv::SaveSettingsFile(edited, a.c_str()), 1);
  CRoSystemEnv read;
  ASSERT_EQ(CCadSystemEnv::LoadSettingsFile(read, a.c_str()), 1);
  EXPECT_TRUE(read == edited);
  ASSERT_EQ(CCadSystemEnv::SaveSettingsFile(read, b.c_str()), 1);
  EXPECT_EQ(Bytes(a), Bytes(b));  // the blocks byte for byte
  EXPECT_FALSE(Exists(Path("a.Bak"))) << "a new file has no former content";

  CRoSystemEnv registry(edited);
  ASSERT_EQ(registry.WriteFile(nullptr, 1, 0), 1);
  CRoSystemEnv back;
  ASSERT_EQ(back.ReadFile(nullptr), 1);
  EXPECT_TRUE(back == edited);
}

TEST_F(SystemEnvFileTest, TheBackupTakesTheExtensionBak) {
  const struct {
    const char* name;
    const char* backup;
  } cases[] = {{"x.SLF", "x.Bak"}, {"x.UPF", "x.Bak"}, {"x.bak", "x.Bak"}, {"noext", "noext.Bak"}, {"a.b.SLF", "a.b.Bak"}};
  for (const auto& c : cases) EXPECT_STREQ(CCadSystemEnv::BackupPath(Path(c.name).c_str()), Path(c.backup).c_str());
  EXPECT_STREQ(CCadSystemEnv::BackupPath(Path("x.Bak").c_str()), "") << "a file named so has no backup of its own";
  const std::string slf = Path("x.SLF");
  ASSERT_EQ(CCadSystemEnv::SaveSettingsFile(Edited(), slf.c_str()), 1);
  const std::string former = Bytes(slf);
  CRoSystemEnv next = Edited();
  next.m_grsPen = 0;
  ASSERT_EQ(CCadSystemEnv::SaveSettingsFile(next, slf.c_str()), 1);
  EXPECT_EQ(Bytes(Path("x.Bak")), former);
  EXPECT_NE(Bytes(slf), former);
  // Saved over itself, a file named ".Bak" is simply written.
  ASSERT_EQ(CCadSystemEnv::SaveSettingsFile(next, Path("x.Bak").c_str()), 1);
  CRoSystemEnv back;
  ASSERT_EQ(CCadSystemEnv::LoadSettingsFile(back, Path("x.Bak").c_str()), 1);
  EXPECT_TRUE(back == next);
}

TEST_F(SystemEnvFileTest, AFailedWritePutsTheFormerFileBack) {
  const std::string slf = Path("keep.SLF");
  ASSERT_EQ(CCadSystemEnv::SaveSettingsFile(Edited(), slf.c_str()), 1);
  const std::string former = Bytes(slf);
  BlockWrites(slf);
  CRoSystemEnv other;
  EXPECT_EQ(CCadSystemEnv::SaveSettingsFile(other, slf.c_str()), 0);
  EXPECT_EQ(Bytes(slf), former);
  EXPECT_FALSE(Exists(Path("keep.Bak"))) << "the backup goes once it is put back";
  // A new file that cannot be written leaves nothing behind.
  const std::string fresh = Path("fresh.SLF");
  BlockWrites(fresh);
  EXPECT_EQ(CCadSystemEnv::SaveSettingsFile(other, fresh.c_str()), 0);
  EXPECT_FALSE(Exists(fresh));
  EXPECT_FALSE(Exists(Path("fresh.Bak")));
}

TEST_F(SystemEnvFileTest, DamagedForeignAndOversizedFilesAreRefusedWithoutAChange) {
  const std::string good = Path("good.SLF");
  ASSERT_EQ(CCadSystemEnv::SaveSettingsFile(Edited(), good.c_str()), 1);
  const std::string bytes = Bytes(good);
  settings_file_kit::PutDamagedCopies(Path(""), ".SLF", bytes, CCadSystemEnv::kMaxFileSize);
  for (const char* name : {"truncated.SLF", "foreign.SLF", "big.SLF", "missing.SLF"}) {
    CRoSystemEnv env;
    env.m_sxPen = 1;
    const CRoSystemEnv before(env);
    EXPECT_EQ(CCadSystemEnv::LoadSettingsFile(env, Path(name).c_str()), 0) << name;
    EXPECT_TRUE(env == before) << name;
  }
}

// The command with its dialog and file dialogs played by a script.
class ScriptedSystemEnv : public CCadSystemEnv {
 public:
  struct Show {
    int result;
    std::function<void(CRoSystemEnv*)> edit;
  };
  std::deque<Show> dialogs;
  std::deque<std::string> files;  // empty: cancelled
  std::vector<DWORD> seenGrsPen;  // the Gorst pen setting each dialog found

  int DoDialog(CRoSystemEnv* env) override {
    seenGrsPen.push_back(env->m_grsPen);
    if (dialogs.empty()) return IDCANCEL;
    Show show = dialogs.front();
    dialogs.pop_front();
    if (show.edit) show.edit(env);
    return show.result;
  }
  int AskSettingsFile(int) override { return settings_file_kit::PlayFileDialog(files, LastSettingsPath()); }
};

auto SetPen(DWORD pen) {
  return [pen](CRoSystemEnv* e) { e->m_grsPen = pen; };
}

TEST_F(SystemEnvFileTest, OkStoresTheCopyAfterAFileWasWrittenAndLoaded) {
  roGetSystemEnv()->m_grsPen = 0;
  const std::string slf = Path("cycle.SLF");
  ScriptedSystemEnv cmd;
  cmd.dialogs = {{CDlgSystemEnv::idSave, SetPen(1)},
                 {CDlgSystemEnv::idOpen, SetPen(0)},
                 {CDlgSystemEnv::idOpen, nullptr},
                 {IDOK, nullptr}};
  cmd.files = {slf, "", slf};  // save, cancelled open, open
  EXPECT_EQ(cmd.OnRun(), 0);
  EXPECT_EQ(cmd.seenGrsPen, (std::vector<DWORD>{0, 1, 0, 1}));
  EXPECT_EQ(roGetSystemEnv()->m_grsPen, 1u);
  CRoSystemEnv stored;
  ASSERT_EQ(stored.ReadFile(nullptr), 1);
  EXPECT_EQ(stored.m_grsPen, 1u);
  EXPECT_TRUE(windows_.Boxes().empty());
}

// A file that cannot be read or written is reported and ends the command:
// the dialog does not come back and nothing is applied.
TEST_F(SystemEnvFileTest, AFailedReadOrWriteIsReportedAndEndsTheCommand) {
  roGetSystemEnv()->m_grsPen = 0;
  const std::string foreign = Path("foreign.SLF"), blocked = Path("blocked.SLF");
  Put(foreign, "not settings");
  Put(blocked, "former");
  BlockWrites(blocked);
  const struct {
    int button;
    std::string file;
    const char* format;
  } cases[] = {{CDlgSystemEnv::idOpen, foreign, "システム設定ファイルの読み込みができません。\n  ファイル[%s]"},
               {CDlgSystemEnv::idSave, blocked, "システム設定ファイルの書き込みができません。\n  ファイル[%s]"}};
  for (const auto& c : cases) {
    windows_.ClearBoxes();
    ScriptedSystemEnv cmd;
    cmd.dialogs = {{c.button, SetPen(1)}, {IDOK, nullptr}};
    cmd.files = {c.file};
    EXPECT_EQ(cmd.OnRun(), 0);
    EXPECT_EQ(cmd.seenGrsPen, (std::vector<DWORD>{0})) << "the dialog does not come back";
    ASSERT_EQ(windows_.Boxes().size(), 1u);
    CString text;
    text.Format(c.format, c.file.c_str());
    EXPECT_EQ(windows_.Boxes()[0].text, text.GetString());
    EXPECT_EQ(roGetSystemEnv()->m_grsPen, 0u) << "nothing is applied";
  }
  EXPECT_EQ(Bytes(blocked), "former");
}

TEST_F(SystemEnvFileTest, MenuItemIsCheckedOnlyWhileRunningAndAlwaysEnabled) {
  CCmdUI ui;
  ui.m_bEnabled = FALSE;
  ui.m_nCheck = 1;
  CCadSystemEnv::OnUpdateUIStatic(nullptr, &ui);
  EXPECT_TRUE(ui.m_bEnabled);
  EXPECT_EQ(ui.m_nCheck, 0);
  CCadSystemEnv::OnUpdateUIStatic(nullptr, nullptr);
}

}  // namespace system_env_file_test
