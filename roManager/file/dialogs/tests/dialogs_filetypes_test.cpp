// Tests roManager/file/dialogs/RoFileTypeFilter.cpp.
// The file types of the file dialogs over converter fakes: the lists built
// for open and save in both styles, converter selection and write-version
// preselection, known extensions with user extensions and option 4, the
// selected type's extension given to a name, and the write test.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "SfcVersionConverter.h"
#include "figure/RoConverter.h"
#include "figure/RoFigManager.h"
#include "file/dialogs/RoFileTypeFilter.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"
#include "ui/uiheadless.h"
#include "win/winerror.h"

namespace {

// Only the fakes carry this file-kind bit, so a mask of it limits the lists to them.
constexpr DWORD kFakeKind = kSfcConvKind;

// A converter that reads and writes one format.
class CRoFakeDxfConv : public CRoConverter {
  DECLARE_DYNAMIC(CRoFakeDxfConv)

 public:
  CRoFakeDxfConv() { SetFileKind(kFakeKind); }
  const char* GetComment() override { return "DXF"; }
  const char* GetExtType() override { return ".dxf"; }
  int IsLoadEnable(const char*, int) const override { return 1; }
  int IsSaveEnable(const char* path, int) const override {
    return path == nullptr || std::string(path).ends_with(".dxf");
  }
  int IsHelpEnable() const override { return 1; }
};
IMPLEMENT_DYNAMIC(CRoFakeDxfConv, CRoConverter)

class FileTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    env_.Set("BRASK_REGISTRY_DIR", dir_.Path("settings"));
    std::filesystem::create_directories(dir_.Path("settings"));
    previous_ = brask::ui::Install(&headless_);
    // The registry is rebuilt from the converters alive now, the fakes among them.
    registry_ = roGetFigManager()->GetConvItemCtrl();
    registry_->RemoveAll();
    registry_->SetDefault();
    userExt_ = roGetSystemEnv()->GetUserExt();
    userExt2_ = roGetSystemEnv()->GetUserExt2();
    options_ = roGetUserProperty()->GetOptions(RO_OPT_KNOWN_EXT);
    roGetSystemEnv()->SetUserExt("");
    roGetSystemEnv()->SetUserExt2("");
  }
  void TearDown() override {
    brask::ui::Install(previous_);
    registry_->RemoveAll();
    roGetSystemEnv()->SetUserExt(userExt_);
    roGetSystemEnv()->SetUserExt2(userExt2_);
    roGetUserProperty()->SetOptions(RO_OPT_KNOWN_EXT, options_ != 0);
  }

  // An explorer-style list over the fakes with two document types.
  void BuildExplorer(CRoFileTypeFilter& f, int save, CString& name) {
    f.SetFileTypeFilter(kFakeKind);
    f.SetDocTypes({{"Drawing", ".ZPW"}, {"Template", ".ZPT"}, {"", ".none"}});
    f.BuildFilter(save, name);
  }

  CRoSfcConv sfc_;
  CRoFakeDxfConv dxf_;
  CRoConvItemCtrl* registry_ = nullptr;
  brask_test::ScratchDir dir_{"filetypes"};
  // Restored before the folder goes.
  brask_test::ScopedEnv env_;
  brask::ui::HeadlessWindowSystem headless_;
  brask::ui::WindowSystem* previous_ = nullptr;
  CString userExt_, userExt2_;
  DWORD options_ = 0;
};

TEST_F(FileTypesTest, ExplorerOpenListPutsAllDrawingsFirstAndMapsEntriesToConverters) {
  CRoFileTypeFilter f(CRoFileTypeFilter::STYLE_EXPLORER);
  EXPECT_EQ(f.GetFileTypeFilter(), 0);
  CString name;
  BuildExplorer(f, 0, name);
  EXPECT_EQ(f.GetFilterString(),
            "全ての図面ファイル(*.zpw;*.zpt;*.sfc;*.dxf)|*.zpw;*.zpt;*.sfc;*.dxf|Drawing|*.zpw|Template|*.zpt|"
            "SXF SFC (*.sfc)|*.sfc|DXF (*.dxf)|*.dxf|All files (*.*)|*.*||");
  EXPECT_EQ(f.GetConvOffsetCount(), 3);
  EXPECT_EQ(f.GetDocTypeExts(), (std::vector<CString>{".zpw", ".zpt"}));
  const struct {
    int filterIndex;
    CRoConverter* conv;
  } cases[] = {{1, nullptr}, {3, nullptr}, {4, &sfc_}, {5, &dxf_}, {6, nullptr}, {40, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filterIndex);
    f.SetFilterIndex(c.filterIndex);
    EXPECT_EQ(f.GetConverter(static_cast<int*>(nullptr)), c.conv);
    EXPECT_EQ(f.GetConvItem() != nullptr, c.conv != nullptr);
  }
  f.SetFilterIndex(5);
  EXPECT_EQ(f.GetConverter(".SFC"), &sfc_);
  f.SetConvByType(&dxf_);
  EXPECT_EQ(f.GetConverter(".DXF"), &dxf_);
  EXPECT_EQ(f.GetConverter(".jww"), nullptr);
  EXPECT_EQ(f.GetConverter(static_cast<const char*>(nullptr)), nullptr);

  f.Activate();
  EXPECT_EQ(f.GetFilterString().find('|'), std::string::npos);
  EXPECT_EQ(f.GetEntries().size(), 6u);
}

TEST_F(FileTypesTest, SaveListPreselectsTheConverterAndItsStoredVersion) {
  const struct {
    const char* name;
    int saveVerNo;
    int version;  // of the preselected item; -1: a leading entry
    const char* nameAfter;
  } cases[] = {
      {"plan.dxf", 0, 0, "plan.dxf"}, {"plan.sfc", 0, 3, "plan.sfc"},
      {"plan.sfc", 1, 1, "plan.sfc"}, {"plan.sfc", 3, 3, "plan.sfc"},
      {"plan.sfc", 9, 3, "plan.sfc"}, {"plan.txt", 0, -1, "plan.txt"},
      {"*.zpw", 0, -1, ""},           {"*.sfc", 0, 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + std::string(" ") + std::to_string(c.saveVerNo));
    sfc_.m_nSaveVerNo = c.saveVerNo;
    CRoFileTypeFilter f(CRoFileTypeFilter::STYLE_EXPLORER);
    CString name(c.name);
    BuildExplorer(f, 1, name);
    EXPECT_STREQ(name, c.nameAfter);
    // A save list has neither the all-drawings nor the all-files entry.
    EXPECT_EQ(f.GetConvOffsetCount(), 2);
    EXPECT_EQ(f.GetFilterString().find("All files"), std::string::npos);
    CRoConvItem* item = f.GetConvItem();
    if (c.version < 0) {
      EXPECT_EQ(item, nullptr);
      continue;
    }
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetVerNo(), c.version);
    int pos = -1;
    ASSERT_NE(f.GetConverter(&pos), nullptr);
    if (item->GetConverter() == &sfc_) {
      EXPECT_EQ(pos, 3 - c.version);
    }
  }
}

TEST_F(FileTypesTest, WriteVersionPositionCountsItemsOfTheSameConverterBefore) {
  CRoFileTypeFilter f(CRoFileTypeFilter::STYLE_EXPLORER);
  CString name;
  BuildExplorer(f, 1, name);
  std::vector<int> positions;
  for (int i = 0; i < f.GetConvItems().GetSize(); ++i) {
    int pos = -1;
    f.GetConvAt(i, &pos);
    positions.push_back(pos);
  }
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 0}));
  EXPECT_EQ(f.GetConvAt(4, nullptr), nullptr);
  EXPECT_EQ(f.GetConvAt(-1, nullptr), nullptr);
}

TEST_F(FileTypesTest, CustomListAddsTheNativeEntryAndUserExtensions) {
  roGetSystemEnv()->SetUserExt("abc;.xyz");
  CRoFileTypeFilter f(CRoFileTypeFilter::STYLE_CUSTOM);
  EXPECT_EQ(f.GetFileTypeFilter(), 19);
  f.SetFileTypeFilter(kFakeKind);
  CString name;
  f.BuildFilter(0, name);
  EXPECT_EQ(f.GetConvOffsetCount(), 2);
  const auto entries = f.GetEntries();
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_STREQ(entries[1].first, "Dravelin (*.ZPW)");
  EXPECT_STREQ(entries[4].first, "ユーザー指定 (*.abc;*.xyz)");
  EXPECT_STREQ(entries[0].second, "*.ZPW;*.sfc;*.dxf;*.abc;*.xyz");
  EXPECT_STREQ(entries[5].second, "*.*");

  f.SetFilterIndex(6);
  const struct {
    int index;
    const char* ext;
  } typeExts[] = {{1, "ZPW"}, {2, "sfc"}, {4, "abc*.xyz"}, {-1, ""}, {7, ""}};
  for (const auto& c : typeExts) EXPECT_STREQ(f.GetTypeExt(c.index), c.ext) << c.index;
  f.SetFilterIndex(2);
  EXPECT_STREQ(f.GetTypeExt(3), "");  // beyond the selected entry
  const struct {
    const char* ext;
    int index;
  } typeIndexes[] = {{".zpw", 1}, {".SFC", 2}, {".dxf", 3}, {".abc", -1}, {"", -1}, {".jww", -1}};
  for (const auto& c : typeIndexes) EXPECT_EQ(f.GetTypeIndex(c.ext), c.index) << c.ext;
}

TEST_F(FileTypesTest, SaveWithAUserExtensionPreselectsTheUserEntry) {
  roGetSystemEnv()->SetUserExt("abc;xyz");
  roGetSystemEnv()->SetUserExt2("xyz;abc");
  CRoFileTypeFilter f(CRoFileTypeFilter::STYLE_EXPLORER);
  CString name("plan.ABC");
  BuildExplorer(f, 1, name);
  EXPECT_EQ(f.GetFilterIndex(), 2 + 4 + 1);
  EXPECT_EQ(f.GetConvItem(), nullptr);
}

TEST_F(FileTypesTest, CallerFilterIsKeptAndGivesTheDefaultExtension) {
  CRoFileTypeFilter f(CRoFileTypeFilter::STYLE_EXPLORER);
  f.SetCallerFilter("Text (*.txt)|*.txt|", ".txt");
  CString name;
  EXPECT_EQ(f.BuildFilter(1, name), 0);
  EXPECT_EQ(f.GetFilterString(), "Text (*.txt)|*.txt|");
  EXPECT_EQ(f.GetConvOffsetCount(), 0);
  EXPECT_EQ(f.GetDocTypeExts(), (std::vector<CString>{".txt"}));
  EXPECT_STREQ(f.GetFileName2(0, "notes.md"), "notes.txt");
}

TEST_F(FileTypesTest, KnownExtensionsDecideWhereTheExtensionBegins) {
  CRoFileTypeFilter f(CRoFileTypeFilter::STYLE_EXPLORER);
  CString name;
  BuildExplorer(f, 0, name);
  f.Activate();
  f.SetUserFileExts("*.dwg;*.dw;noext;*.Jww");
  f.SetRegistryKey("FigOpenSave", 0);
  roGetSystemEnv()->SetUserExt("abc");
  const struct {
    const char* name;
    int pos;
  } cases[] = {
      {"plan.2024", -1}, {"plan.", 4}, {"plan", -1},  {"A.DXF", 1},         {"a.b.sfc", 3},  {"x.dw", 1},
      {"x.jww", 1},      {"x.abc", 1}, {"x.zpt", -1}, {"dir.dxf/plan", -1}, {"図面.dxf", 4}, {"x.dxfdxfdxfdxfdxf", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(f.FindKnownExtPos(c.name), c.pos) << c.name;
  EXPECT_GE(f.GetKnownExts().Find(".dwg."), 0);
  EXPECT_GE(f.GetKnownExts().Find(".dw."), 0);
  // Of the filter only the all-drawings name counts, and of it the last pattern.
  EXPECT_EQ(f.GetKnownExts().Find(".dxf."), 0);

  // The list is built once: later user extensions do not reach it.
  f.SetUserFileExts("*.late");
  EXPECT_EQ(f.FindKnownExtPos("x.late"), -1);

  // Without a filter nothing is built.
  CRoFileTypeFilter empty(CRoFileTypeFilter::STYLE_CUSTOM);
  EXPECT_EQ(empty.FindKnownExtPos("x.dxf"), -1);
  EXPECT_EQ(empty.FindKnownExtPos("x."), 1);
}

TEST_F(FileTypesTest, SelectedTypeExtensionFollowsOptionFour) {
  const struct {
    int option;
    int filterIndex;
    const char* name;
    const char* result;
  } cases[] = {
      {0, 3, "plan.dxf", "plan.sfc"},
      {0, 3, "plan.2024", "plan.sfc"},
      {1, 3, "plan.2024", "plan.2024.sfc"},
      {1, 3, "plan.dxf", "plan.sfc"},
      {1, 1, "plan", "plan.zpw"},
      {1, 2, "a/b.c/plan", "a/b.c/plan.zpt"},
      {0, 3, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    roGetUserProperty()->SetOptions(RO_OPT_KNOWN_EXT, c.option);
    CRoFileTypeFilter f(CRoFileTypeFilter::STYLE_EXPLORER);
    CString name;
    BuildExplorer(f, 1, name);
    f.Activate();
    f.SetRegistryKey("FigOpenSave", 0);
    f.SetFilterIndex(c.filterIndex);
    EXPECT_STREQ(f.GetFileName2(0, c.name), c.result);
  }
  // An open dialog leaves the name alone.
  CRoFileTypeFilter open(CRoFileTypeFilter::STYLE_EXPLORER);
  CString name;
  BuildExplorer(open, 0, name);
  open.SetFilterIndex(4);
  EXPECT_STREQ(open.GetFileName2(0, "plan.sfc"), "plan.sfc");
}

TEST_F(FileTypesTest, ConverterButtonsFollowTheCurrentConverter) {
  CRoFileTypeFilter f(CRoFileTypeFilter::STYLE_EXPLORER);
  f.OnSelectConverter();
  EXPECT_STREQ(f.GetConverterButtons().properties, "プロパティ...");
  EXPECT_STREQ(f.GetConverterButtons().help, "ヘルプ...");
  EXPECT_EQ(f.GetConverterButtons().propertiesEnabled, 0);
  f.SetConvByType(&dxf_);
  f.SetConvByExt(&sfc_);
  f.OnSelectConverter();
  EXPECT_STREQ(f.GetConverterButtons().properties, ".sfc のプロパティ...");
  EXPECT_EQ(f.GetConverterButtons().propertiesEnabled, 1);
  EXPECT_EQ(f.GetConverterButtons().helpEnabled, 0);
  f.SetConvByExt(nullptr);
  f.OnSelectConverter();
  EXPECT_STREQ(f.GetConverterButtons().help, ".dxf のヘルプ...");
  EXPECT_EQ(f.GetConverterButtons().helpEnabled, 1);
}

TEST_F(FileTypesTest, WriteTestAsksBeforeReplacingAndProbesNewFiles) {
  const std::string existing = dir_.Path("old.zpw"), readOnly = dir_.Path("ro.zpw");
  std::ofstream(existing) << "x";
  std::ofstream(readOnly) << "x";
  ::chmod(readOnly.c_str(), 0444);
  const struct {
    CRoFileTypeFilter::Style style;
    std::string path;
    int answer;
    int result;
    const char* asked;  // the message's start; null: no box
  } cases[] = {
      {CRoFileTypeFilter::STYLE_CUSTOM, existing, IDOK, 1, " は既に存在します。"},
      {CRoFileTypeFilter::STYLE_CUSTOM, existing, IDCANCEL, 0, " は既に存在します。"},
      {CRoFileTypeFilter::STYLE_EXPLORER, existing, IDOK, 1, " は既に存在します。"},
      {CRoFileTypeFilter::STYLE_EXPLORER, readOnly, IDOK, 1, " は書き込み禁止です。"},
      {CRoFileTypeFilter::STYLE_EXPLORER, readOnly, IDCANCEL, 0, " は書き込み禁止です。"},
      {CRoFileTypeFilter::STYLE_EXPLORER, dir_.Path("new.zpw"), IDCANCEL, 1, nullptr},
      {CRoFileTypeFilter::STYLE_CUSTOM, dir_.Path("no/such/new.zpw"), IDOK, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.answer));
    headless_.ClearBoxes();
    headless_.SetBoxAnswer(c.answer);
    CRoFileTypeFilter f(c.style);
    EXPECT_EQ(f.CreateTest(nullptr, c.path.c_str(), "保存"), c.result);
    if (c.asked == nullptr) {
      EXPECT_TRUE(headless_.Boxes().empty());
      continue;
    }
    ASSERT_EQ(headless_.Boxes().size(), 1u);
    const auto& box = headless_.Boxes()[0];
    EXPECT_EQ(box.text.rfind(c.path + c.asked + "\n", 0), 0u) << box.text;
    EXPECT_EQ(box.type & 0x300u, MB_DEFBUTTON2);
    EXPECT_EQ(box.caption, c.style == CRoFileTypeFilter::STYLE_CUSTOM ? "保存" : "");
  }
  // The probe leaves nothing behind, and a failed one keeps the system's error.
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("new.zpw")));
  EXPECT_EQ(CRoFileTypeFilter::CreationTest(dir_.Path("no/such/new.zpw").c_str()), 0);
  EXPECT_NE(GetLastError(), 0u);
  if (::geteuid() != 0) {
    std::filesystem::create_directories(dir_.Path("locked"));
    ::chmod(dir_.Path("locked").c_str(), 0555);
    EXPECT_EQ(CRoFileTypeFilter::CreationTest(dir_.Path("locked/x.zpw").c_str()), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  }
}

}  // namespace
