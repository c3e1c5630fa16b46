// Tests roManager/file/shell/RoShellBrowser.cpp, RoShellBrowserFilter.cpp and
// RoShellBrowserResult.cpp: the filter list from the converters and the
// choice of an entry by a name, the extension given to a saved name, the
// checks of a typed name, the stored histories and records, the test of a
// save target with scripted message boxes, and the result the caller reads.
#include <gtest/gtest.h>

#include <cstddef>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DxfNameConverter.h"
#include "ScratchDir.h"
#include "SfcVersionConverter.h"
#include "command/RoManagerModule.h"
#include "figure/RoFigManager.h"
#include "file/dialogs/RoFileTypeFilter.h"
#include "file/shell/RoShellBrowser.h"
#include "settings/RoMultiFolder.h"
#include "settings/RoRegistry.h"
#include "settings/RoUserProperty.h"
#include "ui/uiheadless.h"

namespace {

CString Text(UINT id) { return roManagerString(id); }

CString Formatted(UINT id, const char* arg) {
  CString s;
  s.Format(Text(id), arg);
  return s;
}

class ShellBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    ::setenv("BRASK_REGISTRY_DIR", dir_.Path("reg").c_str(), 1);
    std::filesystem::create_directories(dir_.Path("reg"));
    std::filesystem::create_directories(Work());
    previous_ = brask::ui::Install(&headless_);
    registry_ = roGetFigManager()->GetConvItemCtrl();
    registry_->RemoveAll();
    registry_->SetDefault();
    CRoShellBrowser::CommonAttr() = tagBrowserCommonAttr{};
    CRoShellBrowser::WindowAttr() = tagBrowserWindowAttr{};
  }
  void TearDown() override {
    brask::ui::Install(previous_);
    registry_->RemoveAll();
    ::unsetenv("BRASK_REGISTRY_DIR");
  }
  std::string Work(const std::string& name = "") const { return dir_.Path("work/" + name); }
  void Touch(const std::string& name) const { std::ofstream(Work(name)) << "drawing"; }
  static CString SettingsPath(const char* key) {
    return CRoUserProperty::GetRegistryPath(CString("BrowserSettings\\") + key);
  }
  // A browser that shows the work folder with these items chosen.
  void Show(CRoShellBrowser& b, std::vector<CRoShellBrowser::ListItem> items, int archive = 0,
            const std::string& folder = "") {
    CRoShellBrowser::ListState state;
    state.folder = folder.empty() ? Work().c_str() : folder.c_str();
    state.bArchiveMode = archive;
    state.bShellListed = archive;
    state.selected = std::move(items);
    b.SetListState(state);
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : headless_.Boxes()) texts.push_back(box.text);
    return texts;
  }

  CRoDxfNameConv dxf_;
  CRoConvItemCtrl* registry_ = nullptr;
  brask_test::ScratchDir dir_{"shbrowser"};
  brask::ui::HeadlessWindowSystem headless_;
  brask::ui::WindowSystem* previous_ = nullptr;
};

TEST_F(ShellBrowserTest, OpenFiltersOfferAllDrawingsTheConvertersAndAllFiles) {
  CRoShellBrowser b;
  b.SetFileTypeFilter(kDxfNameKind);
  ASSERT_EQ(b.MakeFigFilterString(), 0);
  const auto entries = b.GetFilterEntries();
  ASSERT_GE(entries.size(), 3u);
  EXPECT_NE(entries.front().second.Find("*.dxf"), -1) << "the combined entry holds every pattern";
  EXPECT_EQ(entries.back().second, "*.*");
  const int conv = b.GetFirstConvEntry();
  ASSERT_GT(conv, 0);
  EXPECT_EQ(entries[conv].second, "*.dxf");

  // By a name: the converter's own entry, not the combined one.
  const struct {
    const char* name;
    int entry;
  } cases[] = {{"a.dxf", conv}, {"PLAN.DXF", conv}, {"dir.x/plan", -1}, {"plan", -1}, {"a.nothing", -1}};
  for (const auto& c : cases) EXPECT_EQ(b.FindFilterByName(c.name, 0), c.entry) << c.name;

  b.SetFilterIndex(conv);
  EXPECT_EQ(b.GetCurrentPattern(), "*.dxf");
  EXPECT_EQ(b.GetConverter(), &dxf_);
  ASSERT_NE(b.GetConvItem(), nullptr);
  EXPECT_EQ(b.GetConverter(".DXF"), &dxf_);
  EXPECT_EQ(b.GetConverter(".zpw"), nullptr);
  EXPECT_EQ(b.GetConverter(nullptr), nullptr);
  b.SetFilterIndex(0);
  EXPECT_EQ(b.GetConverter(), nullptr) << "entries before the converters have none";
}

// An application's own entry for the native extension is the native entry,
// whatever case the host gives the extension in.
TEST_F(ShellBrowserTest, TheNativeEntryIsNotRepeatedForAnotherCase) {
  CRoRegistry reg(HKEY_CLASSES_ROOT);
  ASSERT_TRUE(reg.Create("CLSID\\{4D1B00A8-7A4C-4E15-B2D8-3F91C60E7B25}"));
  reg.Write("", "Drawing");
  reg.Write("FileExtention", ".zpw");
  reg.Close();
  const CString name = CRoFileTypeFilter::GetHostProductName(), ext = CRoFileTypeFilter::GetHostNativeExt();
  CRoFileTypeFilter::SetHostProduct("Brask", ".ZPW");
  CRoShellBrowser b;
  b.SetFileTypeFilter(kDxfNameKind);
  b.MakeFigFilterString();
  CRoFileTypeFilter::SetHostProduct(name, ext);
  const auto entries = b.GetFilterEntries();
  int native = 0;
  for (const auto& entry : entries)
    if (entry.second.CompareNoCase("*.zpw") == 0) ++native;
  EXPECT_EQ(native, 1) << b.GetFilterString().GetString();
  EXPECT_EQ(b.GetFirstConvEntry(), 2) << "the combined entry and the application's entry";
}

// The browser's known extensions are its patterns' whole extensions.
TEST_F(ShellBrowserTest, KnownExtensionsAreThePatternsWholeExtensions) {
  CRoShellBrowser b;
  b.SetFilterString("Odd (*.a)b)|*.a)b|Plans (*.zpw)|*.zpw||", 0);
  const struct {
    const char* name;
    int pos;
  } cases[] = {{"x.a)b", 1}, {"plan.ZPW", 4}, {"x.a", -1}, {"plan.b", -1}};
  for (const auto& c : cases) EXPECT_EQ(b.FindKnownExtPos(c.name), c.pos) << c.name;
}

TEST_F(ShellBrowserTest, SaveFiltersEndTheListAndChooseTheFirstMatchWhileStarting) {
  CRoShellBrowser b;
  b.SetBrowsCondition(RO_SHBROWS_SAVE);
  b.SetFileTypeFilter(kDxfNameKind);
  b.MakeFigFilterString();
  EXPECT_EQ(b.GetFilterString().Right(2), "||");
  const int conv = b.GetFirstConvEntry();
  EXPECT_EQ(b.GetFilterEntries()[conv].second, "*.dxf");
  EXPECT_EQ(b.FindFilterByName("a.dxf", 1), conv);
  EXPECT_EQ(b.GetFilterEntries().back().second, "*.dxf") << "no all-files entry when saving";
}

// Beside the DXF converter, one that writes three fixed versions and keeps the one it last wrote.
class ShellBrowserSaveVersionTest : public ShellBrowserTest {
 protected:
  CRoSfcConv sfc_;
};

TEST_F(ShellBrowserSaveVersionTest, SavingWhileStartingChoosesTheEntryOfTheLastWrittenVersion) {
  const struct {
    const char* name;
    int saveVerNo;
    int initialising;
    CRoConverter* conv;  // of the chosen entry
    int version;         // of the chosen entry's item
  } cases[] = {
      {"plan.sfc", 0, 1, &sfc_, 3}, {"plan.sfc", 3, 1, &sfc_, 3}, {"plan.sfc", 2, 1, &sfc_, 2},
      {"plan.sfc", 1, 1, &sfc_, 1}, {"plan.sfc", 9, 1, &sfc_, 3}, {"plan.sfc", -1, 1, &sfc_, 3},
      {"PLAN.SFC", 1, 1, &sfc_, 1}, {"plan.dxf", 2, 1, &dxf_, 0},
      // Outside the start the second matching entry is taken, whatever version was written last.
      {"plan.sfc", 1, 0, &sfc_, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.saveVerNo) + " " + std::to_string(c.initialising));
    sfc_.m_nSaveVerNo = c.saveVerNo;
    CRoShellBrowser b;
    b.SetBrowsCondition(RO_SHBROWS_SAVE);
    b.SetFileTypeFilter(kSfcConvKind);
    b.MakeFigFilterString();
    const int entry = b.FindFilterByName(c.name, c.initialising);
    ASSERT_GE(entry, b.GetFirstConvEntry());
    b.SetFilterIndex(entry);
    EXPECT_EQ(b.GetConverter(), c.conv);
    ASSERT_NE(b.GetConvItem(), nullptr);
    EXPECT_EQ(b.GetConvItem()->GetVerNo(), c.version);
  }
}

TEST_F(ShellBrowserSaveVersionTest, TheStartingNameChoosesTheFilterOfTheLastWrittenVersion) {
  sfc_.m_nSaveVerNo = 2;
  CRoShellBrowser b;
  b.SetBrowsCondition(RO_SHBROWS_SAVE);
  b.SetFileTypeFilter(kSfcConvKind);
  b.SetFileName(Work("plan.sfc").c_str());
  b.PrepareFilters();
  ASSERT_NE(b.GetConvItem(), nullptr);
  EXPECT_EQ(b.GetConvItem()->GetVerNo(), 2);
  EXPECT_EQ(b.GetCurrentPattern(), "*.sfc");
  // Opening offers no versions: the converter's own entry is chosen.
  CRoShellBrowser open;
  open.SetFileTypeFilter(kSfcConvKind);
  open.SetFileName(Work("plan.sfc").c_str());
  open.PrepareFilters();
  EXPECT_EQ(open.GetConverter(), &sfc_);
}

TEST_F(ShellBrowserTest, SavedNamesTakeThePatternsExtension) {
  const struct {
    DWORD cond;
    const char* filter;
    const char* name;
    int changed;
    const char* result;
  } cases[] = {
      {RO_SHBROWS_SAVE, "ZPW|*.zpw||", "plan", 1, "plan.zpw"},
      {RO_SHBROWS_SAVE, "ZPW|*.zpw||", "plan.dxf", 1, "plan.zpw"},
      {RO_SHBROWS_SAVE, "ZPW|*.zpw||", "plan.ZPW", 0, "plan.ZPW"},
      {RO_SHBROWS_SAVE, "ZPW|*.zpw||", "*.dxf", 0, "*.dxf"},
      {RO_SHBROWS_SAVE, "ZPW|*.zpw||", "", 0, ""},
      {RO_SHBROWS_SAVE, "Two|*.zpw;*.dxf||", "plan", 0, "plan"},
      {RO_SHBROWS_SAVE, "All|*.*||", "plan", 0, "plan"},
      {0, "ZPW|*.zpw||", "plan", 0, "plan"},
  };
  for (const auto& c : cases) {
    CRoShellBrowser b;
    b.SetBrowsCondition(c.cond);
    b.SetFilterString(c.filter, 0);
    CString name(c.name);
    EXPECT_EQ(b.SetFileExtension(&name), c.changed) << c.filter << " " << c.name;
    EXPECT_EQ(name, c.result) << c.filter << " " << c.name;
  }
  // Without a name given, the file name itself changes.
  CRoShellBrowser b;
  b.SetBrowsCondition(RO_SHBROWS_SAVE);
  b.SetFilterString("ZPW|*.zpw||", 0);
  b.SetFileName("/plans/plan");
  EXPECT_EQ(b.SetFileExtension(nullptr), 1);
  EXPECT_EQ(b.GetFileNameText(), "plan.zpw");
}

TEST_F(ShellBrowserTest, TypedNamesThatAreTooLongOrHoldForbiddenCharactersAreRefused) {
  CString chars;
  for (const char* p = "\\\"/:<>|"; *p; ++p) {
    if (!chars.IsEmpty()) chars += " ";
    chars += *p;
  }
  CString badChars;
  badChars.Format("%s\n  %s", Text(18189).GetString(), chars.GetString());
  CString tooLong, folderTooLong;
  tooLong.Format(Text(18208), 11);
  folderTooLong.Format(Text(18207), 3);
  const struct {
    int folderLength;
    std::string text;
    CString warning;
  } cases[] = {
      {20, std::string(250, 'a'), tooLong},
      {20, std::string(239, 'a'), ""},
      {256, "short", folderTooLong},
      {254, "short", ""},
      {254, "*.dxf", ""},
      {20, "a<b.zpw", badChars},
      {20, "a|b", badChars},
      {20, "*.dxf", ""},
      {20, "plan.zpw", ""},
  };
  for (const auto& c : cases) {
    CRoShellBrowser b;
    b.SetFolder(std::string(c.folderLength, 'f').c_str());
    EXPECT_EQ(b.CheckTypedName(c.text.c_str()), c.warning) << c.folderLength << " " << c.text;
  }
}

TEST_F(ShellBrowserTest, HistoriesAreStoredUpToTheirMaximumAndReadUpToAGap) {
  CRoRegistry reg;
  ASSERT_TRUE(reg.Create(SettingsPath("H")));
  CStringArray many;
  for (int i = 0; i < 120; ++i) {
    CString s;
    s.Format("/d/f%03d.zpw", i);
    many.Add(s);
  }
  CRoShellBrowser::SaveHistory(reg, 100, "FileHistory-", many);
  DWORD count = 0;
  ASSERT_TRUE(reg.Read("FileHistory-Count", count));
  EXPECT_EQ(count, 100u);
  CString value;
  ASSERT_TRUE(reg.Read("FileHistory-100", value));
  EXPECT_EQ(value, "/d/f099.zpw");
  EXPECT_FALSE(reg.VerifyValue("FileHistory-101"));
  CStringArray back;
  CRoShellBrowser::ReadHistory(reg, "FileHistory-", back);
  EXPECT_EQ(back.GetSize(), 100);

  // A shorter history deletes the values beyond it; reading skips empty ones.
  CStringArray few;
  few.Add("/a");
  few.Add("");
  few.Add("/c");
  CRoShellBrowser::SaveHistory(reg, 100, "FileHistory-", few);
  ASSERT_TRUE(reg.Read("FileHistory-Count", count));
  EXPECT_EQ(count, 3u);
  EXPECT_FALSE(reg.VerifyValue("FileHistory-04"));
  back.RemoveAll();
  CRoShellBrowser::ReadHistory(reg, "FileHistory-", back);
  ASSERT_EQ(back.GetSize(), 2);
  EXPECT_EQ(back[1], "/c");
  // A gap ends the reading.
  reg.DeleteValue("FileHistory-01");
  back.RemoveAll();
  CRoShellBrowser::ReadHistory(reg, "FileHistory-", back);
  EXPECT_EQ(back.GetSize(), 0);
}

TEST_F(ShellBrowserTest, OnlyAWholeWindowRecordOfVersionSevenIsTaken) {
  const struct {
    int version;
    size_t size;
    bool taken;
  } cases[] = {{7, 100, true}, {6, 100, false}, {7, 96, false}, {7, 104, false}};
  for (const auto& c : cases) {
    tagBrowserWindowAttr stored{};
    stored.nVersion = c.version;
    stored.nViewStyle = 2;
    stored.nColumn0 = 180;
    stored.bPreview = 0;
    std::string bytes(reinterpret_cast<const char*>(&stored), sizeof stored);
    bytes.resize(c.size);
    {
      CRoRegistry reg;
      ASSERT_TRUE(reg.Create(SettingsPath("W")));
      reg.Write("Window", bytes.data(), DWORD(bytes.size()));
    }
    CRoShellBrowser::WindowAttr() = tagBrowserWindowAttr{};
    CRoShellBrowser::WindowAttr().nViewStyle = 4;
    CRoShellBrowser b;
    b.SetRegistryKey("W", 0);
    EXPECT_EQ(b.ReadWindowAttr(), c.taken ? 1 : 0) << c.version << " " << c.size;
    const tagBrowserWindowAttr& w = CRoShellBrowser::WindowAttr();
    EXPECT_EQ(w.nViewStyle, c.taken ? 2 : 4);
    EXPECT_EQ(w.nColumn0, c.taken ? 180 : 0);
    EXPECT_EQ(w.bPreview, c.taken ? 0 : 1) << "the preview is shown unless the record says otherwise";
    EXPECT_EQ(w.nFilterIndex, c.taken ? 0 : -1);
  }
}

// A common record of version 7 and at most 48 bytes is taken, a short one
// with zeros for what it lacks.
TEST_F(ShellBrowserTest, ACommonRecordOfVersionSevenUpToFortyEightBytesIsTaken) {
  const struct {
    int version;
    size_t size;
    bool taken;
  } cases[] = {{7, 48, true}, {6, 48, false}, {7, 44, true}, {7, 8, true}, {7, 52, false}};
  for (const auto& c : cases) {
    tagBrowserCommonAttr stored{};
    stored.nVersion = c.version;
    stored.nPreviewCx = 300;
    stored.nTooltipMode = 2;
    stored.nMaxSearchPlace = 12;
    std::string bytes(reinterpret_cast<const char*>(&stored), sizeof stored);
    bytes.resize(c.size);
    {
      CRoRegistry reg;
      ASSERT_TRUE(reg.Create(CRoUserProperty::GetRegistryPath("BrowserGeneral")));
      reg.Write("Settings", bytes.data(), DWORD(bytes.size()));
    }
    tagBrowserCommonAttr before{};
    before.nVersion = 7;
    before.nPreviewCx = 230;
    before.nTooltipMode = 1;
    before.nMaxSearchPlace = 30;
    CRoShellBrowser::CommonAttr() = before;
    CRoShellBrowser::ReadCommonAttr();
    const tagBrowserCommonAttr& a = CRoShellBrowser::CommonAttr();
    auto held = [&](size_t offset, int value) { return offset + sizeof(int) <= c.size ? value : 0; };
    EXPECT_EQ(a.nPreviewCx, c.taken ? held(offsetof(tagBrowserCommonAttr, nPreviewCx), 300) : 230)
        << c.version << " " << c.size;
    EXPECT_EQ(a.nTooltipMode, c.taken ? held(offsetof(tagBrowserCommonAttr, nTooltipMode), 2) : 1)
        << c.version << " " << c.size;
    EXPECT_EQ(a.nMaxSearchPlace, c.taken ? held(offsetof(tagBrowserCommonAttr, nMaxSearchPlace), 12) : 30)
        << c.version << " " << c.size;
  }
}

TEST_F(ShellBrowserTest, ANewBrowserStartsWithSimpleTooltips) {
  CRoShellBrowser b;
  EXPECT_EQ(b.GetTooltipMode(), 1);
}

TEST_F(ShellBrowserTest, WithoutStoredSettingsTheDefaultsApplyAndHiddenFilesAreKept) {
  CRoShellBrowser b;
  b.SetBrowsCondition(RO_SHBROWS_HIDDEN);
  ASSERT_EQ(b.LoadSettings(), 1);
  EXPECT_EQ(b.GetPreviewImageSize().cx, 230);
  EXPECT_EQ(b.GetPreviewImageSize().cy, 188);
  EXPECT_EQ(b.GetListImageSize().cx, 115);
  EXPECT_EQ(b.GetListImageSize().cy, 94);
  EXPECT_EQ(CRoShellBrowser::WindowAttr().nViewStyle, 4) << "details view";
  EXPECT_EQ(CRoShellBrowser::WindowAttr().bPreview, 1);
  const tagBrowserCommonAttr& a = CRoShellBrowser::CommonAttr();
  EXPECT_EQ(a.nTooltipMode, 1);
  EXPECT_EQ(a.bShellThumbnail, 1);
  EXPECT_EQ(a.nMaxFileHistory, 100);
  EXPECT_EQ(a.nMaxSearchName, 30);
  EXPECT_EQ(a.nMaxSearchPlace, 30);

  b.OnCancel();
  CRoShellBrowser::CommonAttr() = tagBrowserCommonAttr{};
  CRoShellBrowser::ReadCommonAttr();
  EXPECT_EQ(CRoShellBrowser::CommonAttr().bHiddenFiles, 1);
  EXPECT_EQ(CRoShellBrowser::CommonAttr().nVersion, 7);
  CRoRegistry reg(nullptr, KEY_READ);
  ASSERT_TRUE(reg.Open(SettingsPath("General")));
  tagBrowserWindowAttr w{};
  DWORD read = 0;
  ASSERT_TRUE(reg.Read("Window", &w, sizeof w, &read));
  EXPECT_EQ(read, 100u);
  EXPECT_EQ(w.nVersion, 7);
  EXPECT_EQ(w.dwFlags, 0x1 | 0x10 | 0x20);
}

TEST_F(ShellBrowserTest, AnEmptyKeyStoresNothingBelowTheBrowserSettings) {
  CRoShellBrowser b;
  b.SetRegistryKey("", 1);
  b.LoadSettings();
  b.SetFileName("typed.zpw");
  Show(b, {{"a.zpw", ""}});
  ASSERT_EQ(b.OnOK(), 1);
  CRoRegistry reg(nullptr, KEY_READ);
  EXPECT_FALSE(reg.Open(CRoUserProperty::GetRegistryPath("BrowserSettings")));
  EXPECT_TRUE(reg.Open(CRoUserProperty::GetRegistryPath("BrowserGeneral")));
}

TEST_F(ShellBrowserTest, SaveTargetsAreTestedAndDeclinedQuestionsAreFollowedByTheWarning) {
  Touch("old.zpw");
  Touch("locked.zpw");
  ::chmod(Work("locked.zpw").c_str(), 0444);
  std::filesystem::create_directories(Work("sub"));
  const std::string missing = Work("missing");
  const CString workFolder = Work().c_str();
  const struct {
    const char* label;
    std::string folder;
    const char* name;
    int answer;
    int ends;
    std::vector<CString> boxes;
  } cases[] = {
      {"new file", "", "new.zpw", IDOK, 1, {}},
      {"replace, yes", "", "old.zpw", IDOK, 1, {Formatted(18160, workFolder + "old.zpw")}},
      {"replace, no",
       "",
       "old.zpw",
       IDCANCEL,
       0,
       {Formatted(18160, workFolder + "old.zpw"), Formatted(18214, workFolder + "old.zpw")}},
      {"write-protected, no",
       "",
       "locked.zpw",
       IDCANCEL,
       0,
       {Formatted(18159, workFolder + "locked.zpw"), Formatted(18214, workFolder + "locked.zpw")}},
      {"write-protected, yes", "", "locked.zpw", IDOK, 1, {Formatted(18159, workFolder + "locked.zpw")}},
      {"read-only folder", "/sys", "new.zpw", IDOK, 0, {Formatted(18149, "new.zpw")}},
      {"missing folder", missing, "new.zpw", IDOK, 0, {Formatted(18214, (missing + "/new.zpw").c_str())}},
      {"virtual folder", "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", "new.zpw", IDOK, 0, {Text(18213)}},
      {"a pattern", "", "*.zpw", IDOK, 0, {}},
      {"no name", "", "", IDOK, 0, {}},
  };
  for (const auto& c : cases) {
    headless_.ClearBoxes();
    headless_.SetBoxAnswer(c.answer);
    CRoShellBrowser b;
    b.SetBrowsCondition(RO_SHBROWS_SAVE | RO_SHBROWS_OVERWRITE);
    b.SetFileName(c.name);
    Show(b, {}, 0, c.folder);
    EXPECT_EQ(b.OnOK(), c.ends) << c.label;
    std::vector<std::string> want;
    for (const CString& s : c.boxes) want.emplace_back(s.GetString());
    EXPECT_EQ(BoxTexts(), want) << c.label;
    if (c.ends) {
      EXPECT_EQ(std::string(b.GetFilePath(0)), (c.folder.empty() ? Work() : c.folder + "/") + c.name);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(Work("new.zpw"))) << "the creation test leaves no file";
  // Without the condition nothing is asked.
  headless_.ClearBoxes();
  CRoShellBrowser b;
  b.SetBrowsCondition(RO_SHBROWS_SAVE);
  b.SetFileName("old.zpw");
  Show(b, {});
  EXPECT_EQ(b.OnOK(), 1);
  EXPECT_TRUE(headless_.Boxes().empty());
}

TEST_F(ShellBrowserTest, ResultNamesCarryTheirFoldersAndArchiveMembersTheirArchive) {
  {
    CRoShellBrowser b;
    CRoShellBrowser::ListState search;
    search.selected = {{"a.zpw", "/x/one"}, {"b.zpw", "/x/two"}, {"c.zpw", "/x/one"}};
    b.SetListState(search);
    ASSERT_EQ(b.OnOK(), 1);
    ASSERT_EQ(b.GetFileCount(), 3);
    EXPECT_STREQ(b.GetFilePath(1), "/x/two/b.zpw");
    EXPECT_STREQ(b.GetFileName(2), "/x/one/c.zpw");
    EXPECT_EQ(b.GetFileName(3), nullptr);
    EXPECT_EQ(b.GetFilePath(-2), nullptr);
  }
  {
    CRoShellBrowser b;
    Show(b, {{"part.dxf", ""}}, 1, "/x/a.zip/");
    b.SetForReadOnly(1);
    ASSERT_EQ(b.OnOK(), 1);
    EXPECT_EQ(b.GetResultFolder(), "/x/a.zip/");
    EXPECT_STREQ(b.GetFilePath(0), "/x/a.zip/part.dxf");
    EXPECT_EQ(b.IsArchiveFolder(), 1);
    EXPECT_EQ(b.IsForReadOnly(), 1);
  }
  {
    // A typed absolute name gives its folder.
    CRoShellBrowser b;
    b.SetBrowsCondition(RO_SHBROWS_SAVE);
    Show(b, {});
    b.SetFileName("plan.zpw");
    CString typed = (Work("plan.zpw")).c_str();
    b.SetFileName(typed);
    ASSERT_EQ(b.OnOK(), 1);
    EXPECT_STREQ(b.GetFileName(0), "plan.zpw");
    EXPECT_STREQ(b.GetFilePath(), Work("plan.zpw").c_str());
  }
  {
    // A typed address is the result as it stands.
    CRoShellBrowser b;
    Show(b, {});
    const std::string folder = b.GetCurrentFolder().GetString();
    ASSERT_EQ(b.OnFileNameEditFixed("https://example.com/d/plan.zpw"), 0);
    ASSERT_EQ(b.OnOK(), 1);
    ASSERT_EQ(b.GetFileCount(), 1);
    EXPECT_STREQ(b.GetFilePath(0), "https://example.com/d/plan.zpw");
    EXPECT_EQ(std::string(b.GetCurrentFolder().GetString()), folder);
  }
}

TEST_F(ShellBrowserTest, OpeningATypedFolderOrNothingKeepsTheDialogOpen) {
  std::filesystem::create_directories(Work("sub"));
  for (const char* name : {"sub", ""}) {
    CRoShellBrowser b;
    Show(b, {});
    b.SetFileName(name);
    EXPECT_EQ(b.OnOK(), 0) << name;
  }
}

TEST_F(ShellBrowserTest, HistoriesFollowWhatWasChosen) {
  auto stored = [](const char* key) {
    CStringArray h;
    CRoRegistry reg(nullptr, KEY_READ);
    if (reg.Open(SettingsPath(key))) CRoShellBrowser::ReadHistory(reg, "FileHistory-", h);
    std::vector<std::string> out;
    for (int i = 0; i < h.GetSize(); ++i) out.emplace_back(h[i].GetString());
    return out;
  };
  const std::string w = Work();
  {
    // Three opened: the first selected at the front; one already there keeps its place.
    CRoShellBrowser b;
    b.SetRegistryKey("K", 1);
    CStringArray old;
    old.Add("/elsewhere/z.zpw");
    old.Add((w + "b.zpw").c_str());
    b.SetFileHistory(old);
    Show(b, {{"a.zpw", ""}, {"b.zpw", ""}, {"c.zpw", ""}});
    ASSERT_EQ(b.OnOK(), 1);
    EXPECT_EQ(stored("K"),
              (std::vector<std::string>{w + "a.zpw", w + "c.zpw", "/elsewhere/z.zpw", w + "b.zpw"}));
  }
  {
    // A typed name without a list selection is not entered when opening.
    Touch("typed.zpw");
    CRoShellBrowser b;
    b.SetRegistryKey("T", 1);
    b.SetFileName("typed.zpw");
    Show(b, {});
    ASSERT_EQ(b.OnOK(), 1);
    EXPECT_TRUE(stored("T").empty());
  }
  {
    // Saving under a typed name enters it; cancelling enters nothing.
    CRoShellBrowser b;
    b.SetRegistryKey("S", 1);
    b.SetBrowsCondition(RO_SHBROWS_SAVE);
    b.SetFileName("saved.zpw");
    Show(b, {});
    ASSERT_EQ(b.OnOK(), 1);
    EXPECT_EQ(stored("S"), std::vector<std::string>{w + "saved.zpw"});
    CRoShellBrowser c;
    c.SetRegistryKey("C", 1);
    c.SetFileName("x.zpw");
    Show(c, {{"x.zpw", ""}});
    c.OnCancel();
    EXPECT_TRUE(stored("C").empty());
    EXPECT_EQ(c.GetFileCount(), 1) << "cancel collects the result too";
  }
  {
    // A browser whose caller never names a key keeps its history under "General".
    CRoShellBrowser b;
    Show(b, {{"g.zpw", ""}});
    ASSERT_EQ(b.OnOK(), 1);
    EXPECT_EQ(stored("General"), std::vector<std::string>{w + "g.zpw"});
  }
}

TEST_F(ShellBrowserTest, TheDrawingKeyStoresTheChosenFiltersText) {
  for (DWORD cond : {DWORD(0), DWORD(RO_SHBROWS_SAVE)}) {
    CRoShellBrowser b;
    b.SetRegistryKey("FigOpenSave", 0);
    b.SetBrowsCondition(cond);
    b.SetFileTypeFilter(kDxfNameKind);
    b.MakeFigFilterString();
    b.SetFilterIndex(b.GetFirstConvEntry());
    b.SetFileName("a.dxf");
    Show(b, {{"a.dxf", ""}});
    ASSERT_EQ(b.OnOK(), 1);
    CRoRegistry reg(nullptr, KEY_READ);
    ASSERT_TRUE(reg.Open(SettingsPath("FigOpenSave")));
    CString text;
    ASSERT_TRUE(reg.Read(cond ? "FiltertExtWrite" : "FiltertExtRead", text));
    EXPECT_EQ(text, b.GetFilterEntries()[b.GetFirstConvEntry()].first);
  }
}

TEST_F(ShellBrowserTest, TheDrawingKeyRestoresTheLastFilterWhenTheNameGivesNoType) {
  CRoUserProperty* prop = roGetUserProperty();
  const DWORD option = prop->GetOptions(RO_OPT_KNOWN_EXT);
  CString convEntry;
  {
    CRoShellBrowser b;
    b.SetFileTypeFilter(kDxfNameKind);
    b.MakeFigFilterString();
    convEntry = b.GetFilterEntries()[b.GetFirstConvEntry()].first;
  }
  const struct {
    const char* key;
    const char* stored;  // null: nothing stored
    const char* name;
    const char* defExt;
    int knownOption;
    bool wantConv;  // the converter's entry, else entry 0
  } cases[] = {
      {"FigOpenSave", "conv", "", "*", 0, true},
      {"FigOpenSave", "CONV", "", "*", 0, true},
      {"FigOpenSave", "no such entry", "", "*", 0, false},
      {"FigOpenSave", "", "", "*", 0, false},
      {"FigOpenSave", nullptr, "", "*", 0, false},
      {"FigOpenSave", "conv", "", "", 0, false},
      {"FigOpenSave", "conv", "a.xyz", "", 1, true},
      {"FigOpenSave", "conv", "a.xyz", "", 0, false},
      {"FigOpenSave", nullptr, "a.dxf", "", 1, true},
      {"Other", "conv", "", "*", 0, false},
  };
  for (const auto& c : cases) {
    {
      CRoRegistry reg;
      ASSERT_TRUE(reg.Create(SettingsPath(c.key)));
      reg.DeleteValue("FiltertExtRead");
      if (c.stored != nullptr) {
        CString text = c.stored;
        if (text.CompareNoCase("conv") == 0) text = text == "CONV" ? CString(convEntry).MakeUpper() : convEntry;
        reg.Write("FiltertExtRead", text);
      }
    }
    prop->SetOptions(RO_OPT_KNOWN_EXT, c.knownOption);
    CRoShellBrowser b;
    b.SetRegistryKey(c.key, 0);
    b.SetFileTypeFilter(kDxfNameKind);
    b.SetDefExt(c.defExt);
    b.SetFileName(c.name);
    b.PrepareFilters();
    EXPECT_EQ(b.GetFilterIndex(), c.wantConv ? b.GetFirstConvEntry() : 0)
        << c.key << " " << (c.stored ? c.stored : "-") << " " << c.name << " " << c.defExt << " " << c.knownOption;
  }
  prop->SetOptions(RO_OPT_KNOWN_EXT, option != 0);
}

// Saving a drawing: the extension of the chosen entry's single pattern is the
// default extension before the stored filter is considered, so a name without
// an extension keeps the first entry when that extension is a known one; a
// name of an unknown type still restores the stored filter.
TEST_F(ShellBrowserTest, TheChosenEntrysExtensionCountsBeforeTheStoredFilter) {
  CRoUserProperty* prop = roGetUserProperty();
  const DWORD option = prop->GetOptions(RO_OPT_KNOWN_EXT);
  prop->SetOptions(RO_OPT_KNOWN_EXT, 1);
  CString convEntry, firstPattern;
  {
    CRoShellBrowser b;
    b.SetBrowsCondition(RO_SHBROWS_SAVE);
    b.SetFileTypeFilter(kDxfNameKind);
    b.MakeFigFilterString();
    convEntry = b.GetFilterEntries()[b.GetFirstConvEntry()].first;
    firstPattern = b.GetFilterEntries()[0].second;
  }
  ASSERT_EQ(firstPattern.Find(';'), -1);
  {
    CRoRegistry reg;
    ASSERT_TRUE(reg.Create(SettingsPath("FigOpenSave")));
    reg.Write("FiltertExtWrite", convEntry);
  }
  const struct {
    const char* name;
    bool wantConv;
  } cases[] = {{"", false}, {"plan", false}, {"plan.xyz", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRoShellBrowser b;
    b.SetRegistryKey("FigOpenSave", 0);
    b.SetBrowsCondition(RO_SHBROWS_SAVE);
    b.SetFileTypeFilter(kDxfNameKind);
    b.SetFileName(c.name);
    b.PrepareFilters();
    EXPECT_EQ(b.GetFilterIndex(), c.wantConv ? b.GetFirstConvEntry() : 0);
    EXPECT_EQ(b.GetDefExt(), firstPattern.Mid(1));
  }
  prop->SetOptions(RO_OPT_KNOWN_EXT, option != 0);
}

TEST_F(ShellBrowserTest, TheFolderComboListsTheFoldersAndACurrentFolderOfItsOwn) {
  CRoMultiFolder list;
  list.SetFolder(-1, "Plans", "/d/plans", 0);
  list.SetFolder(-1, "Parts", "/d/parts", 0);
  const struct {
    const char* current;
    int index;
    std::vector<std::string> texts;
    int wantIndex;
    const char* wantCurrent;
  } cases[] = {
      {"", -1, {"Plans  -  /d/plans/", "Parts  -  /d/parts/"}, -1, "/d/plans/"},
      {"", 7, {"Plans  -  /d/plans/", "Parts  -  /d/parts/"}, 1, "/d/plans/"},
      {"/d/parts", 1, {"Plans  -  /d/plans/", "Parts  -  /d/parts/"}, -1, "/d/parts"},
      // A folder in other case is another folder.
      {"/D/PARTS", 1, {"Plans  -  /d/plans/", "Parts  -  /d/parts/", "/D/PARTS"}, -1, "/D/PARTS"},
      {"/elsewhere", 0, {"Plans  -  /d/plans/", "Parts  -  /d/parts/", "/elsewhere"}, -1, "/elsewhere"},
      {"/d/a.zip|dir", 0, {"Plans  -  /d/plans/", "Parts  -  /d/parts/"}, -1, "/d/a.zip|dir"},
  };
  for (const auto& c : cases) {
    CRoShellBrowser b;
    b.SetFolderList(&list, c.index);
    b.SetFolder(c.current);
    std::vector<std::string> texts;
    for (const CString& t : b.PrepareFolders()) texts.emplace_back(t.GetString());
    EXPECT_EQ(texts, c.texts) << c.current;
    EXPECT_EQ(b.GetFolderIndex(), c.wantIndex) << c.current;
    EXPECT_STREQ(b.GetCurrentFolder(), c.wantCurrent);
    EXPECT_EQ(b.GetFolderList().GetCount(), int(c.texts.size())) << "an added folder joins the list";
  }
}

TEST_F(ShellBrowserTest, TypedTextsEnterFoldersChoosePatternsOrNameTheFile) {
  Touch("a.zpw");
  std::filesystem::create_directories(Work("sub"));
  std::ofstream(Work("sub/b.zpw")) << "drawing";
  const std::string w = Work();
  const struct {
    DWORD cond;
    std::string folder;
    const char* text;
    int result;
    std::string wantFolder;
    const char* wantName;  // null: the file name is not checked
    const char* wantPattern;
    std::vector<CString> boxes;
  } cases[] = {
      {0, w, "a.zpw", 0, w, "a.zpw", "ZPW", {}},
      {0, w, "  \"a.zpw\" more", 0, w, "a.zpw", "ZPW", {}},
      {0, w, "sub/b.zpw", 0, w + "sub/", "b.zpw", "ZPW", {}},
      {0, w, "sub", 1, w + "sub/", nullptr, "ZPW", {}},
      {0, w + "sub/", "..", 1, w, nullptr, "ZPW", {}},
      {0, w, ".", 1, w, "", "ZPW", {}},
      {0, w, "*.dxf", 1, w, nullptr, "*.dxf", {}},
      {0, w, "nofile.zpw", 1, w, nullptr, "ZPW", {}},
      {0, w, "missing/x.zpw", 1, w, nullptr, "ZPW", {}},  // message 18161 only while the dialog shows
      {RO_SHBROWS_SAVE, w, "nofile.zpw", 0, w, "nofile.zpw", "ZPW", {}},
      {RO_SHBROWS_SAVE, w, "plan", 0, w, "plan.zpw", "ZPW", {}},
      {RO_SHBROWS_SAVE, w, "plan.dxf", 0, w, "plan.zpw", "ZPW", {}},
      {0, w, "a<b.zpw", 1, w, nullptr, "ZPW", {}},
      // Addresses name the file to open; a save cannot go to one.
      {0, w, "http://example.com/d/plan.zpw", 0, w, "http://example.com/d/plan.zpw", "ZPW", {}},
      {0, w, " https://example.com:8443/a.dxf?v=1 ", 0, w, "https://example.com:8443/a.dxf?v=1", "ZPW", {}},
      {RO_SHBROWS_SAVE, w, "http://example.com/plan.zpw", 1, w, nullptr, "ZPW", {}},
  };
  for (const auto& c : cases) {
    headless_.ClearBoxes();
    CRoShellBrowser b;
    b.SetBrowsCondition(c.cond);
    b.SetFilterString("ZPW|*.zpw|DXF|*.dxf||", 0);
    b.SetFolder(c.folder.c_str());
    EXPECT_EQ(b.OnFileNameEditFixed(c.text), c.result) << c.text;
    EXPECT_STREQ(b.GetCurrentFolder(), c.wantFolder.c_str()) << c.text;
    if (c.wantName != nullptr) EXPECT_STREQ(b.GetFileNameText(), c.wantName) << c.text;
    EXPECT_STREQ(b.GetCurrentPattern(), std::string(c.wantPattern) == "ZPW" ? "*.zpw" : c.wantPattern) << c.text;
    if (std::string(c.text) == "a<b.zpw" || (c.cond == RO_SHBROWS_SAVE && std::string(c.text).find("://") != std::string::npos)) {
      EXPECT_EQ(headless_.Boxes().size(), 1u) << "the forbidden characters are named";
      continue;
    }
    std::vector<std::string> want;
    for (const CString& s : c.boxes) want.emplace_back(s.GetString());
    EXPECT_EQ(BoxTexts(), want) << c.text;
  }
}

TEST_F(ShellBrowserTest, SettersKeepTheCallersSettings) {
  CRoShellBrowser b;
  EXPECT_EQ(b.GetHelpID(), 58144u);
  EXPECT_EQ(b.GetRegistryKey(), "General");
  EXPECT_EQ(b.SetBrowsCondition(RO_SHBROWS_SAVE), 0u);
  EXPECT_EQ(b.SetBrowsCondition(DWORD(-1)), DWORD(RO_SHBROWS_SAVE)) << "a negative value only reads";
  EXPECT_EQ(b.GetBrowsCondition(), DWORD(RO_SHBROWS_SAVE));
  EXPECT_EQ(b.GetTitle(), Text(19195));
  b.SetCaption("Mine");
  EXPECT_EQ(b.GetTitle(), "Mine");
  b.SetFileName("/x/a.zip|dir/m.dxf");
  EXPECT_EQ(b.GetCurrentFolder(), "/x/a.zip");
  EXPECT_EQ(b.GetFileNameText(), "dir/m.dxf");
  EXPECT_EQ(CRoShellBrowser::SetAdditionalCheckBox(0, 1, "Extra", 1), 1);
  EXPECT_EQ(CRoShellBrowser::GetAdditionalCheckBoxValue(5), 1);
  CRoShellBrowser::SetAdditionalCheckBox(-1, 0, nullptr, 0);
  EXPECT_EQ(CRoShellBrowser::GetAdditionalCheckBoxValue(0), 0);
}

}  // namespace
