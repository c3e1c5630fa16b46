// Tests roManager/settings/RoSystemEnv.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SettingsTestEnv.h"
#include "base/RoPathString.h"
#include "win/winfile.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"

namespace {

using settings_test::RegistryTest;

void Populate(CRoSystemEnv& e, const std::string& dir) {
  e.SetSystemFolder((dir + "/sys").c_str());
  ASSERT_EQ(e.SetTempFolder((dir + "/tmp").c_str()), 1);
  e.SetUserFolder((dir + "/user").c_str());
  e.SetScriptFolder((dir + "/script").c_str());
  e.SetMacroFolder((dir + "/macro").c_str());
  e.SetBackFolder((dir + "/back").c_str());
  e.SetTemplateFolder((dir + "/tmpl").c_str());
  e.SetTemplateFilename("図面.zpw");
  e.SetTextEditorPath("/usr/bin/editor");
  e.BackFileMake(1);
  e.BackFolderUse(1);
  e.Removable(1);
  e.m_fileExclusive = 1;
  e.m_autoSave = 1;
  e.m_autoSaveTime = 25;
  e.m_recovery = 1;
  e.m_recoveryDay = 3;
  e.m_dataFolder.SetFolder(-1, "データ", (dir + "/data").c_str(), 1);
  e.m_symbolFolder.SetFolder(-1, "S", "/sym", 0);
  e.m_patternFolder.SetFolder(-1, "P", "/pat", 1);
  e.m_paperInfo.resize(2);
  e.SetNoteLabel(4, "備考");
  e.SetUserExt("dxf, \"my file\"");
  e.SetUserExt2("dxf");
  CStringArray names;
  names.Add("CConvDxf");
  e.SetDiableConvName(names);
  names.Add("CConvJww");
  e.SetDispOrderConvName(names);
  e.m_dxfParamSet = 2;
  e.m_hpglStep = 0.0125;
  e.m_grsPen = e.m_sxPen = e.m_mvPen = 3;
  e.m_zpwPenColor = e.m_jwwPenColor = e.m_convAttr = 4;
}

class SystemEnvStore : public RegistryTest {};

TEST_F(SystemEnvStore, WholeSettingsRoundTripThroughRegistryAndFile) {
  CRoSystemEnv e;
  Populate(e, scratch_.path());
  ASSERT_FALSE(e == CRoSystemEnv());

  ASSERT_EQ(e.WriteFile(nullptr), 1);
  CRoRegistry reg;
  ASSERT_TRUE(reg.Open("software\\Hollex\\Dravelin\\ZID-SystemProperty"));
  DWORD version = 0;
  EXPECT_TRUE(reg.Read("Version", version));
  EXPECT_EQ(version, 0x10002u);
  for (const char* key : {"FileExclusive", "AutoSave", "AutoSaveTime", "BackFileOption", "BackFolder", "Recovery",
                          "RecoveryDay", "SystemFolder", "TempFolder", "UserFolder", "TemplateFolder",
                          "TemplateFilename", "TextEditorPath", "ScriptFolder", "MacroFolder", "DataFolder",
                          "PaperInfo", "DxfParamSet", "HpglStep", "GrsPen", "SxPen", "MVPen", "ZpwPenColor",
                          "JwwPenColor", "ConvAttr"})
    EXPECT_TRUE(reg.VerifyValue(key)) << key;
  CRoSystemEnv fromReg;
  ASSERT_EQ(fromReg.ReadFile(nullptr), 1);
  EXPECT_TRUE(fromReg == e);

  const std::string file = Path("sys.SLF");
  ASSERT_EQ(e.WriteFile(file.c_str(), 1, 0), 1);
  CRoSystemEnv fromFile;
  ASSERT_EQ(fromFile.ReadFile(file.c_str()), 1);
  EXPECT_TRUE(fromFile == e);

  // A user settings file is not system settings; a truncated one neither.
  CRoUserProperty user;
  ASSERT_EQ(user.Save(Path("user.UPF").c_str()), 1);
  EXPECT_EQ(fromFile.ReadFile(Path("user.UPF").c_str()), 0);
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::ofstream(Path("cut.SLF"), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() - 3));
  EXPECT_EQ(fromFile.ReadFile(Path("cut.SLF").c_str()), 0);
  EXPECT_TRUE(fromFile == e);
}

TEST_F(SystemEnvStore, AFreshProfileReadsThePenColoursOfDrawings) {
  // Without stored values, native and Jw_cad drawings keep their own pen
  // colours, as the converter settings page starts.
  CRoSystemEnv e;
  e.ReadFile(nullptr);
  EXPECT_EQ(e.m_zpwPenColor, 1u);
  EXPECT_EQ(e.m_jwwPenColor, 1u);
  EXPECT_EQ(e.m_convAttr & 1u, 0u);
}

TEST(SystemEnv, FoldersTakeTheFolderFormAndTheTempFolderRefusesEmpty) {
  CRoSystemEnv e;
  e.SetFilePath("/etc/brask/app.ini");
  EXPECT_STREQ(e.GetRootPath(), "/etc/brask/");
  EXPECT_STREQ(e.CnvFullPath("work"), "/etc/brask/work");
  EXPECT_STREQ(e.CnvIncPath("/etc/brask/work/a"), "work/a");
  EXPECT_STREQ(e.CnvIncPath("/var/a"), "/var/a");
  ASSERT_EQ(e.SetTempFolder("scratch"), 1);
  EXPECT_STREQ(e.GetTempFolder(), "/etc/brask/scratch/");
  EXPECT_EQ(e.SetTempFolder(""), 0);
  EXPECT_EQ(e.SetTempFolder(nullptr), 0);
  EXPECT_STREQ(e.GetTempFolder(), "/etc/brask/scratch/");
  e.SetScriptFolder("/opt/s");
  EXPECT_STREQ(e.GetScriptFolder(), "/opt/s/");
  EXPECT_STREQ(CRoSystemEnv::GetDefaultFilePath().Right(4), ".ini");
}

TEST(SystemEnv, BackupPathFollowsTheOptions) {
  brask_test::ScratchDir dir;
  const std::string file = dir.Path("a.zpw");
  std::ofstream(file) << "x";
  std::ofstream(dir.Path("b.bak")) << "x";
  CRoSystemEnv e;
  EXPECT_STREQ(e.GetBackFilePath(file.c_str()), "") << "backups off";
  e.BackFileMake(1);
  EXPECT_STREQ(e.GetBackFilePath(file.c_str()), (file + ".bak").c_str());
  EXPECT_STREQ(e.GetBackFilePath(dir.Path("b.bak").c_str()), "");
  EXPECT_STREQ(e.GetBackFilePath(dir.Path("missing").c_str()), "");
  e.SetBackFolder("/backups");
  e.BackFolderUse(1);
  EXPECT_STREQ(e.GetBackFilePath(file.c_str()), "/backups/a.zpw.bak");
  EXPECT_EQ(e.GetBackFileOption(), RO_BACK_MAKE | RO_BACK_FOLDER);
}

// A USB stick with a Japanese name mounted under the scratch folder, as the
// mount table and the device attributes describe it; the rest of the folder
// is a fixed disk. Paths are kept in the system's encoding, the table holds
// the file system's names.
class RemovableMedia : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    ASSERT_TRUE(dir_.ok());
    const fs::path root = fs::canonical(dir_.path());
    stick_ = brask::ApiPath(root.string()) + "/メディア";
    fixed_ = brask::ApiPath(root.string()) + "/disk";
    fs::create_directories(brask::OsPath(stick_));
    fs::create_directories(brask::OsPath(fixed_));
    const fs::path sys = root / "sys";
    const fs::path device = sys / "devices" / "usb1" / "1-1" / "block" / "sdz";
    fs::create_directories(device / "sdz1");
    std::ofstream(device / "removable") << "1\n";
    std::ofstream(device / "sdz1" / "partition") << "1\n";
    fs::create_directories(sys / "class" / "block");
    fs::create_directory_symlink(device / "sdz1", sys / "class" / "block" / "sdz1");
    const std::string mounts = (root / "mounts").string();
    std::ofstream(mounts) << "/dev/sda1 / ext4 rw 0 0\n/dev/sdz1 " << brask::OsPath(stick_) << " vfat rw 0 0\n";
    brask::SetRemovableMediaSource(mounts, sys.string());
  }
  void TearDown() override { brask::SetRemovableMediaSource("", ""); }
  static void Touch(const std::string& path) { std::ofstream(brask::OsPath(path)) << "x"; }

  brask_test::ScratchDir dir_{"media"};
  std::string stick_, fixed_;
};

TEST_F(RemovableMedia, TheWorkFolderIsRefusedOnARemovableDrive) {
  CRoSystemEnv e;
  ASSERT_EQ(e.SetTempFolder((fixed_ + "/work").c_str()), 1);
  const CString kept = e.GetTempFolder();
  EXPECT_EQ(e.SetTempFolder((stick_ + "/work").c_str()), 0);
  EXPECT_EQ(e.SetTempFolder(stick_.c_str()), 0);
  EXPECT_STREQ(e.GetTempFolder(), kept);
}

TEST_F(RemovableMedia, BackupsOnARemovableDriveOnlyWhenAllowed) {
  const std::string onStick = stick_ + "/図面.zpw", onDisk = fixed_ + "/a.zpw";
  Touch(onStick);
  Touch(onDisk);
  CRoSystemEnv e;
  e.BackFileMake(1);
  EXPECT_STREQ(e.GetBackFilePath(onStick.c_str()), "");
  EXPECT_STREQ(e.GetBackFilePath(onDisk.c_str()), (onDisk + ".bak").c_str());
  e.Removable(1);
  EXPECT_STREQ(e.GetBackFilePath(onStick.c_str()), (onStick + ".bak").c_str());
  EXPECT_EQ(e.GetBackFileOption(), RO_BACK_MAKE | RO_BACK_REMOVABLE);
}

TEST(SystemEnv, NormalizeUserExt) {
  const struct {
    const char* in;
    int strict;
    const char* want;
  } cases[] = {
      {"dxf", 0, "*.dxf"},
      {".jww, dwg;sfc  p21", 0, "*.jww;*.dwg;*.sfc;*.p21"},
      {"\"a b\" c", 0, "*.a b;*.c"},
      {"x.y", 0, "x.y"},
      {"\"open", 0, "*.open"},
      {"\"open", 1, ""},
      {"a/b", 0, ""},
      {"a\\b", 0, ""},
      {"c:x", 0, ""},
      {"<x>", 0, ""},
      {"a|b", 0, ""},
      {"", 0, ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(CRoSystemEnv::NormalizeUserExt(c.in, c.strict), c.want) << c.in;
}

TEST(SystemEnv, PaperUnitsAndNotes) {
  CRoSystemEnv e;
  // Every paper is offered lying and standing.
  const struct {
    DPoint size;
    const char* name;
  } papers[] = {{{297, 210}, "A4"}, {{210, 297}, "A4縦"}, {{1189, 841}, "A0"}, {{841, 1189}, "A0縦"},
                {{364, 257}, "B4"}, {{257, 364}, "B4縦"}};
  for (const auto& p : papers) {
    ASSERT_NE(e.GetPaperInfo(&p.size), nullptr) << p.name;
    EXPECT_STREQ(e.GetPaperInfo(&p.size)->Name, p.name);
  }
  const DPoint nearA3{297 + 1e-9, 420};
  EXPECT_EQ(e.GetPaperInfo(&nearA3), nullptr) << "exact match only";
  EXPECT_STREQ(e.GetPaperName(&nearA3), "A3縦");
  const DPoint odd{100, 100};
  EXPECT_EQ(e.GetPaperName(&odd), nullptr);
  ASSERT_NE(CRoSystemEnv::GetUnitInfo(25.4 * (1 + 5e-6)), nullptr);
  EXPECT_STREQ(CRoSystemEnv::GetUnitInfo(25.4)->Name, "inch");
  EXPECT_EQ(CRoSystemEnv::GetUnitInfo(25.4 * (1 + 5e-5)), nullptr);
  EXPECT_STREQ(CRoSystemEnv::GetUnitName(0), "mm");
  EXPECT_EQ(CRoSystemEnv::GetUnitName(99), nullptr);
  EXPECT_STREQ(e.GetNoteLabel(0), "");
  e.SetNoteLabel(2, "工事名");
  EXPECT_STREQ(e.GetNoteLabel(2), "工事名");
  EXPECT_STREQ(e.GetNoteLabel(5), "");
  EXPECT_STREQ(e.GetNoteLabel(-1), "");
}

}  // namespace

namespace {

class SystemEnvFilters : public settings_test::RegistryTest {};

TEST_F(SystemEnvFilters, ApplicationDocumentTypesFromTheClassesRoot) {
  const struct {
    int n;
    const char* name;
    const char* ext;
  } types[] = {{0x00, "図面", ".ZPW"}, {0x1F, "製品名 ビューア", ".Vw"}, {0xFF, "最後", ".end"}};
  for (const auto& t : types) {
    CString key;
    key.Format("CLSID\\{4D1B%02XA8-7A4C-4E15-B2D8-3F91C60E7B25}", t.n);
    CRoRegistry reg(HKEY_CLASSES_ROOT);
    ASSERT_TRUE(reg.Create(key));
    reg.Write("", t.name);
    reg.Write("FileExtention", t.ext);
  }
  CRoRegistry other(HKEY_CLASSES_ROOT);
  ASSERT_TRUE(other.Create("CLSID\\{4D1B02A8-0000-0000-0000-000000000000}"));
  other.Write("FileExtention", ".no");
  EXPECT_STREQ(CRoSystemEnv::GetAppFilterString(), "図面(*.zpw)|*.zpw|(*.vw)|*.vw|最後(*.end)|*.end|");
}

TEST(SystemEnvFilterText, UserExtensionsAsFilterEntries) {
  CRoSystemEnv e;
  CString f = "x";
  e.GetUsetFilterString(&f, 0);
  EXPECT_STREQ(f, "") << "no user extensions";
  e.SetUserExt("DXF, jww, .sfc");
  e.GetUsetFilterString(&f, 0);
  EXPECT_STREQ(f, "ユーザー指定 (*.DXF;*.jww;*.sfc)|*.DXF;*.jww;*.sfc|");
  e.SetUserExt2("dxf sfc");
  e.GetUsetFilterString(&f, 1);
  EXPECT_STREQ(f, "ユーザー指定 (*.dxf)|*.dxf|ユーザー指定 (*.sfc)|*.sfc|");
}

}  // namespace
