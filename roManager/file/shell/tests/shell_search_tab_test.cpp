// Tests roManager/file/shell/RoShellSearch.cpp without windows.
// Pattern texts and histories; saved conditions made, listed, edited,
// renamed and deleted in the user's data folder, names that would leave it
// refused with a message; the input tests of a run and what it hands the
// browser; the days and histories kept between openings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ScratchDir.h"
#include "ShellSearchTestPage.h"
#include "afx/afxarchive.h"
#include "afx/afxtime.h"
#include "command/RoCommandRuntime.h"
#include "file/shell/RoShellDialogs.h"
#include "file/shell/RoShellExtension.h"
#include "file/shell/RoShellSearch.h"
#include "ui/uiheadless.h"
#include "win/codepage.h"

IMPLEMENT_DYNCREATE(CRoNumberSearchPage, CRoShellFileSearchPageBase)

namespace {

namespace fs = std::filesystem;

constexpr DWORD kMask = 0x12;         // finds the number page (0x10)
constexpr DWORD kNoPagesMask = 0x40;  // finds none

void RegisterTabPage() { static CRoPluginRuntime record(RUNTIME_CLASS(CRoNumberSearchPage), 0x10, 0, 0); }

std::string Utf8(const char* cp932) { return brask::Cp932ToUtf8(cp932); }

class SearchTabTest : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    RegisterTabPage();
    ::setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
    previous_ = brask::ui::Install(&headless_);
    notify_ = headless_.CreateWindow();
  }
  void TearDown() override {
    brask::ui::Install(previous_);
    ::unsetenv("XDG_DATA_HOME");
  }
  std::string SavedDir() const { return Path("data") + "/Brask/SavedSearch/"; }
  bool Saved(const char* cp932File) const { return fs::exists(SavedDir() + Utf8(cp932File)); }
  CRoNumberSearchPage* Page(CRoShellSearchTab& tab) { return static_cast<CRoNumberSearchPage*>(tab.m_arrPages.at(0)); }
  void Init(CRoShellSearchTab& tab, DWORD mask = kMask) {
    tab.m_dwPluginMask = mask;
    tab.m_hNotifyWnd = notify_;
    tab.InitControls();
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& b : headless_.Boxes()) texts.push_back(b.text);
    headless_.ClearBoxes();
    return texts;
  }

  brask::ui::HeadlessWindowSystem headless_;
  brask::ui::WindowSystem* previous_ = nullptr;
  HWND notify_ = nullptr;
};

TEST(ShellSearchText, PatternsAreNormalised) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"  *.dxf ;; *.txt  ", "*.dxf;*.txt"}, {"*.*", "*.*"}, {" ; ;", ""}, {"図面*.zpw; a b.c", "図面*.zpw;a b.c"}};
  for (const auto& c : cases) EXPECT_STREQ(roShellNormalizeFileSpec(c.in), c.out) << c.in;
}

TEST(ShellSearchText, HistoryKeepsOneEntryAsNewlyTypedOnTop) {
  CStringArray names;
  names.Add("*.txt");
  names.Add("*.DXF;*.txt");
  names.Add("*.zpw");
  roShellAddHistory(names, " *.dxf ; *.TXT", true);
  ASSERT_EQ(names.GetSize(), 3);
  EXPECT_STREQ(names[0], " *.dxf ; *.TXT");
  EXPECT_STREQ(names[1], "*.txt");
  EXPECT_STREQ(names[2], "*.zpw");

  CStringArray places;
  places.Add("/Work/");
  places.Add("/work");
  roShellAddHistory(places, "/work/", false);
  ASSERT_EQ(places.GetSize(), 2);
  EXPECT_STREQ(places[0], "/work/");
  EXPECT_STREQ(places[1], "/work");
}

TEST(ShellSearchText, ConditionNamesThatWouldLeaveTheFolderAreRefused) {
  const struct {
    const char* name;
    bool ok;
  } cases[] = {{"図面", true}, {"表", true},  // the second byte of 表 is 0x5C
               {"a-b", true},  {"", false},  {"a/b", false}, {"a\\b", false}, {"..", false}, {"x..y", false}};
  for (const auto& c : cases) EXPECT_EQ(roShellIsConditionName(c.name), c.ok) << c.name;
  EXPECT_FALSE(roShellIsConditionName(nullptr));
}

TEST_F(SearchTabTest, ConditionsAreSavedListedEditedRenamedAndDeleted) {
  {
    CRoShellSearchTab tab;
    Init(tab);
    ASSERT_EQ(tab.m_arrPages.size(), 1u);
    EXPECT_STREQ(tab.m_arrPages[0]->m_psp.pszTitle, "Number");
    EXPECT_EQ(tab.m_arrConditions.GetSize(), 0);
    EXPECT_EQ(tab.m_nChosen, -1);
    Page(tab)->m_nValue = 7;
    EXPECT_EQ(tab.AccessCondition("図面", "W", 0), 1);
    EXPECT_EQ(tab.AccessCondition("b", "W", 1), 1);
    ASSERT_EQ(tab.m_arrConditions.GetSize(), 2);
    EXPECT_STREQ(tab.m_arrConditions[0], "図面");
  }
  EXPECT_TRUE(Saved("0012-図面.sch"));
  std::ofstream(SavedDir() + "0012-a-b.sch") << "";
  std::ofstream(SavedDir() + "0034-other.sch") << "";

  CRoShellSearchTab tab;
  tab.m_nChosen = 2;
  Init(tab);
  ASSERT_EQ(tab.m_arrConditions.GetSize(), 3);
  EXPECT_STREQ(tab.m_arrConditions[0], "a-b");
  EXPECT_STREQ(tab.m_arrConditions[1], "b");
  EXPECT_STREQ(tab.m_arrConditions[2], "図面");
  EXPECT_EQ(tab.m_nChosen, 2);
  EXPECT_EQ(tab.m_nSelected, 2);

  // Read back, changed and written again.
  EXPECT_EQ(tab.AccessCondition("図面", "r", 2), 1);
  EXPECT_EQ(Page(tab)->m_nValue, 7);
  Page(tab)->m_nValue = 9;
  EXPECT_EQ(tab.AccessCondition("図面", "w", 2), 1);
  EXPECT_EQ(tab.m_arrConditions.GetSize(), 3);
  Page(tab)->m_nValue = 0;
  EXPECT_EQ(tab.AccessCondition("図面", "R", 2), 1);
  EXPECT_EQ(Page(tab)->m_nValue, 9);

  // Renamed: the file and the row follow.
  EXPECT_EQ(tab.AccessCondition("図面=平面図", "N", 2), 1);
  EXPECT_STREQ(tab.m_arrConditions[2], "平面図");
  EXPECT_FALSE(Saved("0012-図面.sch"));
  EXPECT_TRUE(Saved("0012-平面図.sch"));

  // Deleted silently.
  EXPECT_EQ(tab.AccessCondition("平面図", "d", 2), 1);
  EXPECT_EQ(tab.m_arrConditions.GetSize(), 2);
  EXPECT_FALSE(Saved("0012-平面図.sch"));
  EXPECT_EQ(tab.AccessCondition("平面図", "d", 2), 0);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_TRUE(Saved("0034-other.sch"));
}

TEST_F(SearchTabTest, FailuresAreReportedByKindAndTheOldConditionSurvives) {
  CRoShellSearchTab tab;
  Init(tab);
  Page(tab)->m_nValue = 3;
  ASSERT_EQ(tab.AccessCondition("a", "W", 0), 1);
  ASSERT_EQ(tab.AccessCondition("b", "W", 1), 1);
  BoxTexts();
  // Cancel on every message: no second attempt through the rename dialog here.
  headless_.SetBoxAnswer(IDCANCEL);

  const std::string again = "\n別の名前を試してください";
  const struct {
    const char* text;
    const char* op;
    int result;
    std::string box;
  } cases[] = {
      // Renaming over another condition would lose it.
      {"a=b", "N", 0, "[b]のファイルは既に存在しています" + again},
      {"gone=c", "N", 0, "[gone]のファイルは存在しません" + again},
      {"a=../x", "N", 0, "[../x]は使用出来ない文字を含んでいます" + again},
      {"a=sub/x", "N", 0, "[sub/x]は使用出来ない文字を含んでいます" + again},
      {"../../escape", "W", 0, "[../../escape]は使用出来ない文字を含んでいます" + again},
      {"", "W", 0, "[]は使用出来ない文字を含んでいます" + again},
      {"gone", "R", 0, "[gone]のファイルは存在しません"},
      {"a=b", "n", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.op) + c.text);
    EXPECT_EQ(tab.AccessCondition(c.text, c.op, 0), c.result);
    const std::vector<std::string> boxes = BoxTexts();
    if (c.box.empty()) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], c.box);
    }
  }
  EXPECT_STREQ(tab.m_arrConditions[0], "a");
  EXPECT_FALSE(fs::exists(Path("data") + "/Brask/escape.sch"));
  EXPECT_FALSE(fs::exists(Path("escape.sch")));

  // A condition that cannot be written keeps its old content (a folder blocks the file written first).
  fs::create_directory(SavedDir() + "0012-a.sch.tmp");
  Page(tab)->m_nValue = 99;
  EXPECT_EQ(tab.AccessCondition("a", "W", 0), 0);
  ASSERT_EQ(headless_.Boxes().size(), 1u);
  EXPECT_EQ(headless_.Boxes()[0].text, "[a]のファイルのアクセスに失敗しました" + again);
  EXPECT_EQ(tab.AccessCondition("a", "r", 0), 1);
  EXPECT_EQ(Page(tab)->m_nValue, 3);
}

TEST_F(SearchTabTest, AnUnreadableSavedSearchLeavesThePagesReset) {
  CRoShellSearchTab tab;
  Init(tab);
  Page(tab)->m_nValue = 5;
  ASSERT_EQ(tab.AccessCondition("v2", "W", 0), 1);
  ASSERT_EQ(tab.AccessCondition("short", "W", 1), 1);
  {
    // Another version: the first 32-bit value is 2.
    std::fstream f(SavedDir() + "0012-v2.sch", std::ios::in | std::ios::out | std::ios::binary);
    f.put(2);
  }
  fs::resize_file(SavedDir() + "0012-short.sch", 6);
  tab.m_nSelected = 1;
  for (int row : {0, 1}) {
    Page(tab)->m_nValue = 5;
    tab.m_nSelected = row;
    tab.m_strName = "*.*";
    tab.m_strPlace = Path("").c_str();
    tab.AccessCondition(tab.m_arrConditions[row], "r", row);
    EXPECT_EQ(Page(tab)->m_nValue, 0) << row;
  }
  // The run still goes on with reset pages; only the damaged file is no loaded condition.
  tab.m_nSelected = 0;
  EXPECT_EQ(tab.OnRun(), 1);
  EXPECT_EQ(tab.m_nLoaded, 0);
  tab.m_nSelected = 1;
  EXPECT_EQ(tab.OnRun(), 1);
  EXPECT_EQ(tab.m_nLoaded, -1);
  EXPECT_EQ(tab.m_nChosen, 1);
  EXPECT_EQ(Page(tab)->m_nValue, 0);
}

TEST_F(SearchTabTest, RunTestsItsInputAndHandsThePlacesToTheBrowser) {
  fs::create_directories(Path("here"));
  fs::create_directories(Path("extra"));
  const std::string here = Path("here") + "/";
  const std::string missing = Path("missing");
  const struct {
    const char* label;
    bool condition;
    int selected;
    const char* name;
    std::string place;
    bool checkExtra;
    const char* box;  // null: the run goes to the browser
  } cases[] = {
      {"no condition chosen", true, -1, "*.dxf", here, false, "条件を選択してください"},
      {"empty name", false, -1, " ; ", here, false, "ファイル名を入力してください"},
      {"colon", false, -1, "a:b", here, false, "ファイル名として許されない文字が含まれています"},
      {"bar", false, -1, "*.dxf|*.txt", here, false, "ファイル名として許されない文字が含まれています"},
      {"quote", false, -1, "\"x\"", here, false, "ファイル名として許されない文字が含まれています"},
      {"missing place", false, -1, "*.dxf", missing, true, nullptr},
      {"no place", false, -1, "*.dxf", "", false, "検索場所を選択してください"},
      {"place only", false, -1, " *.dxf ;; *.txt", here, false, nullptr},
      {"extra only", false, -1, "*.dxf", "", true, nullptr},
      {"both with a condition", true, 0, "*.dxf", here, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CRoShellSearchTab tab;
    tab.m_places.SetFolder(-1, "Extra", (Path("extra") + "/").c_str(), 0);
    Init(tab);
    ASSERT_EQ(tab.AccessCondition("c", "W", 0), 1);
    tab.m_bCondition = c.condition;
    tab.m_nSelected = c.selected;
    tab.m_strName = c.name;
    tab.m_strPlace = c.place.c_str();
    tab.m_arrPlaceChecked[0] = c.checkExtra ? 1 : 0;
    const bool missingPlace = c.place == missing;
    const int ran = tab.OnRun();
    const std::vector<std::string> boxes = BoxTexts();
    const auto posted = headless_.Drain();
    if (missingPlace) {
      EXPECT_EQ(ran, 0);
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], "[" + missing + "]\nは存在しないフォルダです");
      EXPECT_TRUE(posted.empty());
    } else if (c.box != nullptr) {
      EXPECT_EQ(ran, 0);
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], c.box);
      EXPECT_TRUE(posted.empty());
    } else {
      EXPECT_EQ(ran, 1);
      EXPECT_TRUE(boxes.empty());
      ASSERT_EQ(posted.size(), 1u);
      EXPECT_EQ(posted[0].hwnd, notify_);
      EXPECT_EQ(posted[0].message, UINT(WM_COMMAND));
      EXPECT_EQ(posted[0].wParam, WPARAM(11028));
      EXPECT_STREQ(tab.m_strPatterns, roShellNormalizeFileSpec(c.name));
      EXPECT_STREQ(tab.m_arrNameCombo[0], c.name);
      EXPECT_EQ(tab.m_nNameSel, 0);
      int expected = (c.place.empty() ? 0 : 1) + (c.checkExtra ? 1 : 0);
      ASSERT_EQ(tab.m_runPlaces.GetCount(), expected);
      CString name, path;
      if (!c.place.empty()) {
        tab.m_runPlaces.GetFolder(0, &name, &path);
        EXPECT_STREQ(name, "カレント");
        EXPECT_STREQ(path, here.c_str());
        EXPECT_STREQ(tab.m_arrPlaceCombo[0], here.c_str());
      }
      if (c.checkExtra) {
        tab.m_runPlaces.GetFolder(expected - 1, &name, &path);
        EXPECT_STREQ(name, "Extra");
      }
      EXPECT_EQ(tab.m_nLoaded, c.condition ? 0 : -1);
    }
  }
}

TEST_F(SearchTabTest, WithoutSearchPagesTheConditionsAreOff) {
  CRoShellSearchTab tab;
  Init(tab, kNoPagesMask);
  EXPECT_TRUE(tab.m_arrPages.empty());
  EXPECT_EQ(tab.m_bCondition, 0);
  tab.OnConditionNew();
  tab.OnConditionRename(0);
  const std::vector<std::string> boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "条件はありません");
  EXPECT_EQ(boxes[1], "条件はありません");
  EXPECT_EQ(CRoShellSearchTab().m_dwPluginMask, 0u);
}

TEST_F(SearchTabTest, SetUpFillsTheCombosAndDaysAndSaveResultKeepsThem) {
  CRoShellSearchTab tab;
  tab.m_arrPlaceHistory.Add("/a/");
  tab.m_arrPlaceHistory.Add("/B/");
  tab.m_stFirst = SYSTEMTIME{2020, 2, 0, 3, 0, 0, 0, 0};
  Init(tab);
  EXPECT_STREQ(tab.m_strName, "*.*");
  EXPECT_EQ(tab.m_arrNameHistory.GetSize(), 1);
  EXPECT_STREQ(tab.m_strPlace, "/a/");
  const CTime first(time_t(tab.m_tFirst)), last(time_t(tab.m_tLast)), now = CTime::GetCurrentTime();
  EXPECT_EQ(first.GetYear(), 2020);
  EXPECT_EQ(first.GetDay(), 3);
  EXPECT_EQ(last.GetDay(), now.GetDay());
  EXPECT_EQ(last.GetHour(), 23);
  EXPECT_EQ(last.GetSecond(), 59);

  tab.SetSearchPlace("/b");
  EXPECT_EQ(tab.m_nPlaceSel, 1);
  EXPECT_STREQ(tab.m_strPlace, "/B/");
  tab.SetSearchPlace("/c");
  EXPECT_EQ(tab.m_nPlaceSel, -1);
  EXPECT_STREQ(tab.m_strPlace, "/c/");

  tab.AddPlace("/extra");
  ASSERT_EQ(tab.m_places.GetCount(), 1);
  CString name, path;
  tab.m_places.GetFolder(0, &name, &path);
  EXPECT_STREQ(name, "追加フォルダ-1");
  EXPECT_STREQ(path, "/extra/");
  EXPECT_EQ(tab.m_arrPlaceChecked.at(0), 1);

  tab.m_arrNameCombo.Add("*.dxf");
  tab.SaveResult();
  EXPECT_EQ(tab.m_stFirst.wYear, 2020);
  EXPECT_EQ(tab.m_stLast.wYear, 0);  // today is kept as zero
  ASSERT_EQ(tab.m_arrNameHistory.GetSize(), 2);
  EXPECT_STREQ(tab.m_arrNameHistory[1], "*.dxf");
  EXPECT_EQ(tab.m_arrPlaceHistory.GetSize(), 2);
}

}  // namespace
