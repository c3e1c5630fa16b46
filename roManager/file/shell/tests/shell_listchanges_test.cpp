// Tests roManager/file/shell/RoShellListCtrl.cpp.
// The archive listing and the list following changes of the shown folder:
// each create, delete, rename and folder change shown once, and a burst of
// changes while the detail worker runs.
#include <QWidget>

#include "ShellListWindow.h"
#include "QtTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ArchiveWriters.h"
#include "ScratchDir.h"
#include "file/shell/RoShellListCtrl.h"
#include "ui/uilistview.h"

namespace fs = std::filesystem;

namespace {

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::vector<std::string> Names(const CRoShellListCtrl& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetItemCount(); ++i) names.emplace_back(list.GetItemName(i).GetString());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ShellListArchive, MembersListedWithTheirFoldersAsLocations) {
  brask_test::ScratchDir dir("shell-arc");
  // "\x8c\x9a\x95\xa8" is CP932 for a two-kanji name.
  const std::string zip = dir.Path("pack.zip");
  Write(zip, brask_test::WriteStoredZip({{"top.dxf", "12345"},
                                         {"a/b/plan.dxf", "xy"},
                                         {"a/\x8c\x9a\x95\xa8.dxf", "z"},
                                         {"a/readme.txt", "text"},
                                         {"noext", "n"}}));
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  list.m_bArchiveFolders = TRUE;
  list.RebuildList("*.dxf", zip.c_str());
  EXPECT_TRUE(list.m_bArchiveMode);
  EXPECT_TRUE(list.m_bShellListed);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"noext", "plan.dxf", "top.dxf", "\x8c\x9a\x95\xa8.dxf"}));
  EXPECT_EQ(list.m_nFileCount, 4);
  for (int i = 0; i < list.GetItemCount(); ++i) {
    if (list.GetItemName(i) != "plan.dxf") continue;
    EXPECT_STREQ(list.GetItemLocation(i).GetString(), "a/b");
    EXPECT_STREQ(list.GetItemPath(i).GetString(), (zip + "/a/b/plan.dxf").c_str());
    EXPECT_EQ(list.GetRecord(i)->nSize, 2u);
  }
  // Every member with "*.*"; a damaged archive lists nothing.
  list.RebuildList("*.*", zip.c_str());
  EXPECT_EQ(list.GetItemCount(), 5);
  const std::string bad = dir.Path("bad.zip");
  Write(bad, "PK\x03\x04 not really");
  list.RebuildList("*.*", bad.c_str());
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_TRUE(list.m_bArchiveMode);
}

// The archive shown stays open while its members are listed and closes with the window.
// A member's extension is told from a pattern's by its exact double-byte
// letters: ".\x83\x41" (.ア) is not ".\x83\x61" (.ヂ), though the trail bytes
// differ only as "A" and "a".
TEST(ShellListArchive, ExtensionsThatDifferInATrailByteAreTwoExtensions) {
  brask_test::ScratchDir dir("shell-arc");
  const std::string zip = dir.Path("pack.zip");
  Write(zip, brask_test::WriteStoredZip({{"one.\x83\x41", "1"}, {"two.\x83\x61", "2"}}));
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  list.m_bArchiveFolders = TRUE;
  list.RebuildList("*.\x83\x41", zip.c_str());
  EXPECT_EQ(Names(list), (std::vector<std::string>{"one.\x83\x41"}));
}

TEST(ShellListArchive, TheArchiveClosesWithTheWindow) {
  brask_test::QtTestApp();
  brask_test::ScratchDir dir("shell-arc-close");
  const std::string zip = dir.Path("pack.zip");
  Write(zip, brask_test::WriteStoredZip({{"top.dxf", "12345"}}));
  CRoShellListCtrl list;
  list.m_bArchiveFolders = TRUE;
  QWidget* window = list.Create(nullptr, LVS_REPORT, 10011);
  ASSERT_NE(window, nullptr);
  list.RebuildList("*.*", zip.c_str());
  ASSERT_EQ(list.GetItemCount(), 1);
  EXPECT_NE(list.GetArchive().IsOpened(), 0);
  delete window;
  EXPECT_EQ(list.GetArchive().IsOpened(), 0);
}

class ShellListChanges : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    ASSERT_TRUE(dir_.ok());
    fs::create_directory(dir_.Path("other"));
    Write(dir_.Path("keep.dxf"), "k");
    shell_test::Windowed(list_);
    list_.RebuildList("*.*", dir_.path().c_str());
    ASSERT_EQ(list_.GetItemCount(), 2);
  }
  int Count(const std::string& name) const {
    const std::vector<std::string> names = Names(list_);
    return int(std::count(names.begin(), names.end(), name));
  }

  brask_test::ScratchDir dir_{"shell-chg"};
  CRoShellListCtrl list_;
};

TEST_F(ShellListChanges, EachChangeOfTheFolderIsShownOnce) {
  Write(dir_.Path("new.dxf"), "abc");
  fs::create_directory(dir_.Path("made"));
  EXPECT_GT(list_.PollChanges(), 0);
  EXPECT_EQ(Count("new.dxf"), 1);
  EXPECT_EQ(Count("made"), 1);
  EXPECT_EQ(list_.m_nFileCount, 2);

  fs::rename(dir_.Path("new.dxf"), dir_.Path("New.dxf"));
  list_.PollChanges();
  EXPECT_EQ(Count("new.dxf"), 0);
  EXPECT_EQ(Count("New.dxf"), 1);
  EXPECT_EQ(list_.m_nFileCount, 2);

  // Across folders: out of the folder removes, into it adds.
  fs::rename(dir_.Path("New.dxf"), dir_.Path("other/moved.dxf"));
  fs::rename(dir_.Path("other"), dir_.Path("../" + fs::path(dir_.path()).filename().string() + "-out"));
  list_.PollChanges();
  EXPECT_EQ(Count("New.dxf"), 0);
  EXPECT_EQ(Count("other"), 0);
  fs::rename(dir_.path() + "-out", dir_.Path("back"));
  list_.PollChanges();
  EXPECT_EQ(Count("back"), 1);

  fs::remove(dir_.Path("keep.dxf"));
  fs::remove(dir_.Path("made"));
  list_.PollChanges();
  EXPECT_EQ(Names(list_), (std::vector<std::string>{"back"}));
  EXPECT_EQ(list_.m_nFileCount, 0);
  // Deleted and moved-out files leave the total size with them.
  EXPECT_EQ(list_.m_nTotalSize, 0u);
  EXPECT_EQ(list_.GetModel()->rowCount(), 1);
}

// A save through a temporary file renamed over the drawing leaves one row
// of the drawing's name, with the new size, counted once.
TEST_F(ShellListChanges, ARenameOverAListedNameLeavesOneRow) {
  Write(dir_.Path("keep.dxf.tmp"), "longer text");
  list_.PollChanges();
  ASSERT_EQ(Count("keep.dxf.tmp"), 1);
  ASSERT_EQ(list_.m_nFileCount, 2);
  fs::rename(dir_.Path("keep.dxf.tmp"), dir_.Path("keep.dxf"));
  list_.PollChanges();
  EXPECT_EQ(Names(list_), (std::vector<std::string>{"keep.dxf", "other"}));
  EXPECT_EQ(list_.m_nFileCount, 1);
  EXPECT_EQ(list_.m_nTotalSize, 11u);
  EXPECT_EQ(list_.GetModel()->rowCount(), 2);
  for (int i = 0; i < list_.GetItemCount(); ++i)
    if (list_.GetItemName(i) == "keep.dxf") EXPECT_EQ(list_.GetRecord(i)->nSize, 11u);
}

TEST_F(ShellListChanges, ChangeRecordsFollowTheNotificationRules) {
  const std::string keep = dir_.Path("keep.dxf");
  const std::string elsewhere = "/elsewhere/keep.dxf";
  // A name not listed, other than a create, changes nothing.
  const std::string none = dir_.Path("none.dxf");
  CRoShellListCtrl::ChangeRecord gone{0xABCD, none.c_str(), nullptr};
  list_.OnShellChange(reinterpret_cast<WPARAM>(&gone), CRoShellListCtrl::SHCNE_DELETE);
  EXPECT_EQ(list_.GetItemCount(), 2);
  // A record without the mark is not read.
  CRoShellListCtrl::ChangeRecord unmarked{0x1234, keep.c_str(), nullptr};
  list_.OnShellChange(reinterpret_cast<WPARAM>(&unmarked), CRoShellListCtrl::SHCNE_DELETE);
  EXPECT_EQ(Count("keep.dxf"), 1);
  // A name differing in case is another file.
  list_.OnChangeNotify(CRoShellListCtrl::SHCNE_DELETE, dir_.Path("KEEP.dxf").c_str(), nullptr);
  EXPECT_EQ(Count("keep.dxf"), 1);
  // A rename whose new name is elsewhere removes the item.
  CRoShellListCtrl::ChangeRecord away{0xABCD, keep.c_str(), elsewhere.c_str()};
  list_.OnShellChange(reinterpret_cast<WPARAM>(&away), LPARAM(CRoShellListCtrl::SHCNE_RENAMEITEM));
  EXPECT_EQ(Count("keep.dxf"), 0);
  // A create of a name not found carries only its name.
  list_.OnChangeNotify(CRoShellListCtrl::SHCNE_CREATE | CRoShellListCtrl::SHCNE_INTERRUPT,
                       dir_.Path("ghost.dxf").c_str(), nullptr);
  ASSERT_EQ(Count("ghost.dxf"), 1);
  list_.OnChangeNotify(CRoShellListCtrl::SHCNE_CREATE, dir_.Path("ghost.dxf").c_str(), nullptr);
  EXPECT_EQ(Count("ghost.dxf"), 1);
}

TEST(ShellListChangeBurst, ThousandChangesWhileTheWorkerRuns) {
  brask_test::QtTestApp();
  brask_test::ScratchDir dir("shell-burst");
  for (int i = 0; i < 3000; ++i) Write(dir.Path("f" + std::to_string(i) + ".dxf"), "x");
  CRoShellListCtrl list;
  shell_test::Windowed(list);
  list.RebuildList("*.*", dir.path().c_str());
  ASSERT_EQ(list.GetItemCount(), 3000);
  for (int i = 0; i < 1000; ++i) {
    const std::string name = dir.Path("f" + std::to_string(i) + ".dxf");
    switch (i % 4) {
      case 0: fs::remove(name); break;
      case 1: fs::rename(name, dir.Path("g" + std::to_string(i) + ".dxf")); break;
      case 2: Write(dir.Path("h" + std::to_string(i) + ".dxf"), "new"); break;
      default: fs::create_directory(dir.Path("d" + std::to_string(i))); break;
    }
    if (i % 50 == 0) list.PollChanges();
  }
  list.PollChanges();
  EXPECT_EQ(list.GetItemCount(), 3000 - 250 + 250 + 250);
  EXPECT_EQ(list.m_nFileCount, 3000 - 250 + 250);
  EXPECT_EQ(list.FillAllDetails(), 0);
  list.RebuildList("*.*", dir.path().c_str());
  EXPECT_EQ(list.GetItemCount(), 3000 - 250 + 250 + 250);
}

}  // namespace
