// Tests roManager/file/shell/RoShellSearchRun.cpp.
// The folder walk over a scratch tree: patterns split at ";" and ",", a file
// found twice listed once, hidden files, archive exclusion, the date range,
// condition pages, links that lead back up and the deepest folders; stopping
// between places; 10^5 files on the progress dialog's worker with a stop;
// the browser's run filling the list and its closing message.
#include <QApplication>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ShellListWindow.h"
#include "ScratchDir.h"
#include "base/RoSyncUI.h"
#include "command/RoCommandRuntime.h"
#include "file/dialogs/RoDlgProgress.h"
#include "file/shell/RoShellExtension.h"
#include "file/shell/RoShellListCtrl.h"
#include "file/shell/RoShellSearch.h"
#include "file/shell/RoShellSearchRun.h"
#include "settings/RoMultiFolder.h"
#include "ui/uiheadless.h"
#include "ui/uiprogress.h"
#include "win/codepage.h"

namespace {

namespace fs = std::filesystem;

// Answers "stop" once the search has found that many files (never when negative).
class CountingSync : public CRoSyncUI {
 public:
  explicit CountingSync(const tagShellSearchInfo* info = nullptr, int stopAt = -1) : m_pInfo(info), m_nStopAt(stopAt) {}
  int IsAbort() override { return m_pInfo != nullptr && int(m_pInfo->arrFound.size()) >= m_nStopAt ? 1 : 0; }
  const tagShellSearchInfo* m_pInfo;
  int m_nStopAt;
};

// Refuses files whose path holds its text.
class CRoRunTestPage : public CRoShellFileSearchPageBase {
  DECLARE_DYNCREATE(CRoRunTestPage)
 public:
  int DoCheckCondition(const char* path) const override {
    ++m_nChecked;
    if (m_pStop != nullptr && m_nChecked == m_nStopAfter) m_pStop->GetWindow()->Press(1);
    return m_strRefused.IsEmpty() || CString(path).Find(m_strRefused) < 0 ? 1 : 0;
  }
  CString m_strRefused;
  CRoDlgProgress* m_pStop = nullptr;  // pressed after that many files
  int m_nStopAfter = 0;
  mutable std::atomic<int> m_nChecked{0};
};
IMPLEMENT_DYNCREATE(CRoRunTestPage, CRoShellFileSearchPageBase)

time_t LocalTime(int daysFromToday, int hour, int minute, int second) {
  time_t now = ::time(nullptr);
  struct tm t;
  ::localtime_r(&now, &t);
  t.tm_mday += daysFromToday;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return ::mktime(&t);
}

class SearchRunTest : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    //  a/plan.dxf a/Plan.txt a/note.TXT a/.hidden.dxf a/.hid/in.dxf a/set.zip a/set.zipx
    //  a/sub/deep.dxf a/sub/x-refused.dxf a/sub/up -> .. ; a/self -> . ; b/two.dxf
    for (const char* f : {"a/plan.dxf", "a/Plan.txt", "a/note.TXT", "a/.hidden.dxf", "a/.hid/in.dxf", "a/set.zip",
                          "a/set.zipx", "a/sub/deep.dxf", "a/sub/x-refused.dxf", "b/two.dxf"})
      Touch(f);
    fs::create_directory_symlink("..", Path("a/sub/up"));
    fs::create_directory_symlink(".", Path("a/self"));
  }
  void Touch(const std::string& rel, time_t when = 0) {
    fs::create_directories(fs::path(Path(rel)).parent_path());
    std::ofstream(Path(rel)) << rel;
    if (when != 0) {
      const struct utimbuf times = {when, when};
      ::utime(Path(rel).c_str(), &times);
    }
  }
  std::vector<std::string> Found(const tagShellSearchInfo& info) {
    std::vector<std::string> names;
    const size_t root = scratch_.path().size() + 1;
    for (const CString& p : info.arrFound) names.push_back(std::string(p.GetString()).substr(root));
    std::sort(names.begin(), names.end());
    return names;
  }
  void AddPlace(CRoMultiFolder& places, const char* rel) {
    places.SetFolder(-1, rel, Path(rel).c_str(), 0);  // without the final "/": the walk adds it
  }
};

TEST_F(SearchRunTest, FilesAreTestedByEveryRule) {
  CRoRunTestPage refusing;
  refusing.m_strRefused = "x-refused";
  std::vector<CRoShellFileSearchPageBase*> pages{&refusing};
  const std::string zipList = ".lzh;.zip;.cab";
  using V = std::vector<std::string>;
  const struct {
    const char* label;
    const char* patterns;
    int hidden;
    bool exclude;
    bool pages;
    V found;
  } cases[] = {
      {"two patterns by ',' and ';', one file twice", "*.dxf , plan.* ; *.txt", 0, false, false,
       V{"a/Plan.txt", "a/note.TXT", "a/plan.dxf", "a/sub/deep.dxf", "a/sub/x-refused.dxf", "b/two.dxf"}},
      {"hidden included", "*.dxf", 1, false, false,
       V{"a/.hid/in.dxf", "a/.hidden.dxf", "a/plan.dxf", "a/sub/deep.dxf", "a/sub/x-refused.dxf", "b/two.dxf"}},
      {"archives excluded", "set.*", 0, true, false, V{"a/set.zipx"}},
      {"archives listed", "set.*", 0, false, false, V{"a/set.zip", "a/set.zipx"}},
      {"a page refuses", "*.dxf", 0, false, true, V{"a/plan.dxf", "a/sub/deep.dxf", "b/two.dxf"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CRoMultiFolder places;
    AddPlace(places, "a");
    AddPlace(places, "b");
    tagShellSearchInfo info;
    info.strPatterns = c.patterns;
    info.pPlaces = &places;
    info.bHidden = c.hidden;
    info.pszExcluded = c.exclude ? zipList.c_str() : nullptr;
    info.pPages = c.pages ? &pages : nullptr;
    CountingSync sync;
    EXPECT_EQ(SearchRunProc(&sync, reinterpret_cast<long>(&info)), 1);
    EXPECT_EQ(info.nResult, 0);
    EXPECT_EQ(Found(info), c.found);
    // a, a/sub, b (and a/.hid with hidden ones): the links back up are not followed.
    EXPECT_EQ(info.nFolders, c.hidden ? 4 : 3);
    EXPECT_TRUE(info.arrChain.empty());
  }
}

// A file found by two patterns is listed once; two files whose names differ
// only in case are two files and are both listed.
TEST_F(SearchRunTest, FilesWhoseNamesDifferOnlyInCaseAreBothListed) {
  Touch("c/Twin.dxf");
  Touch("c/twin.dxf");
  CRoMultiFolder places;
  AddPlace(places, "c");
  tagShellSearchInfo info;
  info.strPatterns = "*.dxf;twin.*";
  info.pPlaces = &places;
  CountingSync sync;
  EXPECT_EQ(SearchRunProc(&sync, reinterpret_cast<long>(&info)), 1);
  EXPECT_EQ(Found(info), (std::vector<std::string>{"c/Twin.dxf", "c/twin.dxf"}));
}

TEST_F(SearchRunTest, TheDateRangeTakesWholeLocalDays) {
  Touch("d/today-late.dxf", LocalTime(0, 23, 59, 30));
  Touch("d/yesterday-late.dxf", LocalTime(-1, 23, 59, 59));
  Touch("d/today-early.dxf", LocalTime(0, 0, 0, 0));
  CRoMultiFolder places;
  AddPlace(places, "d");
  tagShellSearchInfo info;
  info.strPatterns = "*.dxf";
  info.pPlaces = &places;
  info.bDateRange = 1;
  info.tFirst = LocalTime(0, 0, 0, 0);
  info.tLast = LocalTime(0, 23, 59, 59);
  CountingSync sync;
  SearchRunProc(&sync, reinterpret_cast<long>(&info));
  EXPECT_EQ(Found(info), (std::vector<std::string>{"d/today-early.dxf", "d/today-late.dxf"}));
}

// Folders are walked to the bottom, however deep.
TEST_F(SearchRunTest, DeepFoldersAreWalkedToTheirBottom) {
  std::string rel = "deep";
  std::string folder = Path(rel);
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const int levels = 200;
  for (int i = 0; i < levels; ++i) {
    folder += "/d";
    rel += "/d";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0) << i << ": " << std::strerror(errno);
  }
  std::ofstream(folder + "/bottom.dxf") << "x";
  Touch("deep/d/top.dxf");
  CRoMultiFolder places;
  AddPlace(places, "deep");
  tagShellSearchInfo info;
  info.strPatterns = "*.dxf";
  info.pPlaces = &places;
  CountingSync sync;
  EXPECT_EQ(SearchRunProc(&sync, reinterpret_cast<long>(&info)), 1);
  EXPECT_EQ(Found(info), (std::vector<std::string>{rel + "/bottom.dxf", "deep/d/top.dxf"}));
  EXPECT_EQ(info.nFolders, levels + 1);
}

TEST_F(SearchRunTest, StoppingInTheSecondPlaceKeepsWhatWasFound) {
  Touch("c/one.dxf");
  Touch("c/two.dxf");
  Touch("c/three.dxf");
  CRoMultiFolder places;
  AddPlace(places, "b");
  AddPlace(places, "c");
  AddPlace(places, "a");
  tagShellSearchInfo info;
  info.strPatterns = "*.dxf";
  info.pPlaces = &places;
  // b gives one file, c two of its three, then the stop.
  CountingSync sync(&info, 3);
  EXPECT_EQ(SearchRunProc(&sync, reinterpret_cast<long>(&info)), 0);
  EXPECT_EQ(info.nResult, kShellSearchStopped);
  const std::vector<std::string> found = Found(info);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0], "b/two.dxf");
  EXPECT_EQ(found[1].substr(0, 2), "c/");
  EXPECT_EQ(found[2].substr(0, 2), "c/");
  EXPECT_EQ(info.nFolders, 2);
}

TEST_F(SearchRunTest, AHundredThousandFilesOnTheWorkerStopWhenAsked) {
  constexpr int kFolders = 100, kPerFolder = 1000;
  for (int f = 0; f < kFolders; ++f) {
    const std::string folder = Path("many/f" + std::to_string(f));
    fs::create_directories(folder);
    for (int i = 0; i < kPerFolder; ++i) {
      const int fd = ::creat((folder + "/n" + std::to_string(i) + ".dxf").c_str(), 0644);
      ASSERT_GE(fd, 0);
      ::close(fd);
    }
  }
  CRoMultiFolder places;
  AddPlace(places, "many");
  CRoDlgProgress dlg;
  CRoRunTestPage counter;  // presses the stop button halfway
  counter.m_pStop = &dlg;
  counter.m_nStopAfter = kFolders * kPerFolder / 2;
  std::vector<CRoShellFileSearchPageBase*> pages{&counter};
  tagShellSearchInfo info;
  info.strPatterns = "*.dxf";
  info.pPlaces = &places;
  info.pPages = &pages;
  EXPECT_EQ(dlg.DoModal("search", SearchRunProc, reinterpret_cast<long>(&info), 1), 0);
  EXPECT_EQ(info.nResult, kShellSearchStopped);
  EXPECT_GE(int(info.arrFound.size()), counter.m_nStopAfter);
  EXPECT_LT(int(info.arrFound.size()), kFolders * kPerFolder);
  EXPECT_GT(info.nFolders, kFolders / 3);
  EXPECT_LE(info.nFolders, kFolders + 1);
}

TEST_F(SearchRunTest, TheBrowserRunFillsTheListAndReportsTheCount) {
  brask::ui::HeadlessWindowSystem headless;
  brask::ui::WindowSystem* previous = brask::ui::Install(&headless);
  CRoShellSearchTab tab;
  tab.m_bCondition = 0;
  tab.m_strPatterns = "*.dxf";
  tab.m_strPlace = (Path("b") + "/").c_str();
  tab.m_runPlaces.SetFolder(-1, "カレント", tab.m_strPlace, 0);  // the same place once
  tab.m_runPlaces.SetFolder(-1, "A", Path("a").c_str(), 0);
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  const struct {
    const char* patterns;
    DWORD condition;
    int found;
    const char* message;
  } cases[] = {
      {"*.dxf", 0, 4, "4 個のファイルが見つかりました"},
      {"*.dxf", 0x02000000, 6, "6 個のファイルが見つかりました"},
      {"*.none", 0, 0, "指定の検索条件のファイルは見つかりませんでした"},
      {"set.*", 0x04000000, 1, "1 個のファイルが見つかりました"},  // set.zip is an archive
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.patterns);
    headless.ClearBoxes();
    tab.m_strPatterns = c.patterns;
    EXPECT_EQ(roShellSearchRun(&tab, &list, c.condition, nullptr), c.found);
    EXPECT_EQ(list.GetItemCount(), c.found);
    ASSERT_EQ(headless.Boxes().size(), 1u);
    EXPECT_EQ(brask::Cp932ToUtf8(headless.Boxes()[0].text), c.message);
  }
  tab.m_bPlace = 0;
  tab.m_runPlaces.RemoveAll();
  headless.ClearBoxes();
  EXPECT_EQ(roShellSearchRun(&tab, &list, 0, nullptr), -1);
  ASSERT_EQ(headless.Boxes().size(), 1u);
  EXPECT_EQ(brask::Cp932ToUtf8(headless.Boxes()[0].text), "検索場所が指定されていません");
  brask::ui::Install(previous);
}

}  // namespace
