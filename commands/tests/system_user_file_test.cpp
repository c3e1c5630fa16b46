// Tests commands/dialogs/CadSystemUser.cpp: user settings files and the
// registry give back what was written, a file written over keeps its former
// content beside it, a failed write puts it back, damaged, foreign and
// oversized files are refused without a change, and the command's cycle of
// dialog, file dialogs, import and export undoes what was not accepted. The
// dialog and the file dialogs are played by a scripted command; message
// boxes go to the headless window system.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "SettingsFileKit.h"
#include "dialogs/CadSystemUser.h"
#include "dialogs/DlgSystemUser.h"
#include "settings/RoUserProperty.h"
#include "ui/uiframe.h"
#include "ui/uiheadless.h"

namespace system_user_file_test {

namespace fs = std::filesystem;

const auto Contents = settings_file_kit::Bytes;
const auto Write = settings_file_kit::Put;

// User settings that differ from the defaults in several kinds of value.
CRoUserProperty Changed(int tipDot) {
  CRoUserProperty u;
  u.SetTipDot(tipDot, 0);
  u.SetZoomAve(1.25);
  u.GroupXor(1);
  u.SetNavigationMarker(4, 9);
  ColorInfo colors{};
  u.GetColorInfo(&colors);
  colors.palette[7] = 0x00123456;
  u.SetColorInfo(&colors);
  return u;
}

class SystemUserFileTest : public settings_file_kit::SettingsFileTest<CRoUserProperty, &roGetUserProperty> {};

TEST_F(SystemUserFileTest, FileAndRegistryGiveBackTheSettingsByteForByte) {
  const CRoUserProperty changed = Changed(12);
  const std::string a = Path("a.UPF"), b = Path("b.UPF");
  ASSERT_EQ(CCadSystemUser::SaveSettingsFile(changed, a.c_str()), 1);
  EXPECT_FALSE(fs::exists(Path("a.Bak"))) << "a new file has no former content";
  CRoUserProperty read;
  ASSERT_EQ(CCadSystemUser::LoadSettingsFile(read, a.c_str()), 1);
  EXPECT_TRUE(read == changed);
  ASSERT_EQ(CCadSystemUser::SaveSettingsFile(read, b.c_str()), 1);
  EXPECT_EQ(Contents(a), Contents(b));

  CRoUserProperty registry(changed);
  ASSERT_EQ(registry.Save(nullptr, 1, 0), 1);
  CRoUserProperty back;
  ASSERT_EQ(back.Load(nullptr), 1);
  EXPECT_TRUE(back == changed);
  const std::string c = Path("c.UPF");
  ASSERT_EQ(CCadSystemUser::SaveSettingsFile(back, c.c_str()), 1);
  EXPECT_EQ(Contents(c), Contents(a));
}

TEST_F(SystemUserFileTest, WritingOverAFileKeepsItsFormerContentAsBak) {
  const std::string upf = Path("x.UPF");
  ASSERT_EQ(CCadSystemUser::SaveSettingsFile(Changed(3), upf.c_str()), 1);
  const std::string former = Contents(upf);
  ASSERT_EQ(CCadSystemUser::SaveSettingsFile(Changed(4), upf.c_str()), 1);
  EXPECT_EQ(Contents(Path("x.Bak")), former);
  EXPECT_NE(Contents(upf), former);
}

TEST_F(SystemUserFileTest, AFailedWritePutsTheFormerFileBackAndDropsTheBackup) {
  const std::string upf = Path("keep.UPF");
  ASSERT_EQ(CCadSystemUser::SaveSettingsFile(Changed(5), upf.c_str()), 1);
  const std::string former = Contents(upf);
  BlockWrites(upf);
  EXPECT_EQ(CCadSystemUser::SaveSettingsFile(Changed(6), upf.c_str()), 0);
  EXPECT_EQ(Contents(upf), former);
  EXPECT_FALSE(fs::exists(Path("keep.Bak")));
  const std::string fresh = Path("fresh.UPF");
  BlockWrites(fresh);
  EXPECT_EQ(CCadSystemUser::SaveSettingsFile(Changed(6), fresh.c_str()), 0);
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_FALSE(fs::exists(Path("fresh.Bak")));
}

TEST_F(SystemUserFileTest, TruncatedForeignAndOversizedFilesAreRefusedWithoutAChange) {
  const std::string good = Path("good.UPF");
  ASSERT_EQ(CCadSystemUser::SaveSettingsFile(Changed(7), good.c_str()), 1);
  const std::string bytes = Contents(good);
  settings_file_kit::PutDamagedCopies(Path(""), ".UPF", bytes, CCadSystemUser::kMaxFileSize);
  Write(Path("empty.UPF"), "");
  fs::create_directory(Path("folder.UPF"));
  // A system settings file is a settings container of another owner.
  for (const char* name : {"truncated.UPF", "empty.UPF", "foreign.UPF", "big.UPF", "missing.UPF", "folder.UPF"}) {
    CRoUserProperty user = Changed(20);
    const CRoUserProperty before(user);
    EXPECT_EQ(CCadSystemUser::LoadSettingsFile(user, Path(name).c_str()), 0) << name;
    EXPECT_TRUE(user == before) << name;
  }
}

// The command with its dialog and file dialogs played by a script.
class ScriptedSystemUser : public CCadSystemUser {
 public:
  struct Show {
    int result;
    std::function<void()> edit;  // what the user does to the running settings
    int applies = 0;
  };
  std::deque<Show> dialogs;
  std::deque<std::string> files;  // empty: cancelled
  std::vector<int> seenTipDot;    // the setting each dialog found
  std::vector<int> seenReopened;

  int DoDialog(int& applyCount, int& reopened) override {
    seenTipDot.push_back(roGetUserProperty()->GetTipDot());
    seenReopened.push_back(reopened);
    if (dialogs.empty()) return IDCANCEL;
    Show show = dialogs.front();
    dialogs.pop_front();
    if (show.edit) show.edit();
    applyCount += show.applies;
    return show.result;
  }
  int AskSettingsFile(int) override { return settings_file_kit::PlayFileDialog(files, LastSettingsPath()); }
};

std::function<void()> SetTip(int v) {
  return [v] { roGetUserProperty()->SetTipDot(v, 0); };
}

TEST_F(SystemUserFileTest, ImportThenOkKeepsTheImportAndCancelUndoesIt) {
  const std::string upf = Path("in.UPF");
  ASSERT_EQ(CCadSystemUser::SaveSettingsFile(Changed(33), upf.c_str()), 1);
  for (int result : {IDOK, IDCANCEL}) {
    roGetUserProperty()->SetTipDot(2, 0);
    ScriptedSystemUser cmd;
    cmd.dialogs = {{CDlgSystemUser::idOpen, nullptr}, {CDlgSystemUser::idOpen, nullptr}, {result, nullptr}};
    cmd.files = {"", upf};  // a cancelled open, then the file
    EXPECT_EQ(cmd.OnRun(), 0);
    EXPECT_EQ(cmd.seenTipDot, (std::vector<int>{2, 2, 33}));
    EXPECT_EQ(cmd.seenReopened, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(roGetUserProperty()->GetTipDot(), result == IDOK ? 33 : 2) << result;
  }
  EXPECT_TRUE(windows_.Boxes().empty());
}

TEST_F(SystemUserFileTest, ExportWritesThePageValuesWhichCancelUndoesUnlessApplied) {
  const std::string upf = Path("out.UPF");
  for (int applies : {0, 1}) {
    roGetUserProperty()->SetTipDot(2, 0);
    ScriptedSystemUser cmd;
    cmd.dialogs = {{CDlgSystemUser::idSave, SetTip(40), applies}, {IDCANCEL, nullptr}};
    cmd.files = {upf};
    cmd.OnRun();
    CRoUserProperty file;
    ASSERT_EQ(CCadSystemUser::LoadSettingsFile(file, upf.c_str()), 1);
    EXPECT_EQ(file.GetTipDot(), 40);
    EXPECT_EQ(roGetUserProperty()->GetTipDot(), applies ? 40 : 2) << applies;
  }
}

TEST_F(SystemUserFileTest, AFailedImportOrExportIsReportedEndsTheRunAndRestores) {
  const std::string foreign = Path("foreign.UPF"), blocked = Path("blocked.UPF");
  Write(foreign, "not settings");
  Write(blocked, "former");
  BlockWrites(blocked);
  roGetUserProperty()->SetTipDot(2, 0);
  ScriptedSystemUser importer;
  importer.dialogs = {{CDlgSystemUser::idOpen, SetTip(50)}, {IDOK, nullptr}};
  importer.files = {foreign};
  importer.OnRun();
  EXPECT_EQ(importer.seenTipDot.size(), 1u) << "the run ends";
  ScriptedSystemUser exporter;
  exporter.dialogs = {{CDlgSystemUser::idSave, SetTip(60)}, {IDOK, nullptr}};
  exporter.files = {blocked};
  exporter.OnRun();
  EXPECT_EQ(exporter.seenTipDot.size(), 1u);
  EXPECT_EQ(roGetUserProperty()->GetTipDot(), 2);
  EXPECT_EQ(Contents(blocked), "former");
  ASSERT_EQ(windows_.Boxes().size(), 2u);
  CString read, wrote;
  read.Format("ユーザー設定ファイルの読み込みができません。\n  ファイル[%s]", foreign.c_str());
  wrote.Format("ユーザー設定ファイルの書き込みができません。\n  ファイル[%s]", blocked.c_str());
  EXPECT_EQ(windows_.Boxes()[0].text, read.GetString());
  EXPECT_EQ(windows_.Boxes()[1].text, wrote.GetString());
}

}  // namespace system_user_file_test
