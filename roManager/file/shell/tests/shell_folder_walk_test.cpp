// Tests roManager/file/shell/RoFolderWalk.cpp: the second walk of a folder in
// one turn of the event loop takes the first one's entries only while the
// folder is unchanged, and never past that turn.
#include <QtCore/qtestsupport_core.h>

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "QtTestApp.h"
#include "ScratchDir.h"
#include "file/shell/RoFolderWalk.h"

namespace fs = std::filesystem;

namespace {

void Write(const std::string& path) { std::ofstream(path, std::ios::binary) << "x"; }

// The entries of one walk of the folder, sorted, with their types.
std::vector<std::string> Walk(const std::string& folder, bool* reused = nullptr) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return {"<cannot open>"};
  std::vector<std::string> names;
  {
    const CRoFolderWalk walk(dir);
    for (const CRoFolderWalk::Entry& e : walk.Entries()) names.push_back(std::string(e.name) + ":" + std::to_string(e.type));
    if (reused != nullptr) *reused = walk.Reused();
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// The same, read by readdir itself.
std::vector<std::string> Readdir(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  while (const dirent* e = dir != nullptr ? ::readdir(dir) : nullptr)
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
      names.push_back(std::string(e->d_name) + ":" + std::to_string(e->d_type));
  if (dir != nullptr) ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

class FolderWalk : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    brask_test::QtTestApp();
    QTest::qWait(1);  // no walk of an earlier test is kept
  }
  // A folder of drawings: names as the system keeps them, UTF-8 and bytes
  // that are no UTF-8, a hidden file and a subfolder. Unless `settled` is
  // false, it is left alone long enough for a later change to carry
  // another time.
  std::string MakeFolder(const std::string& name, bool settled = true) {
    const std::string folder = Path(name);
    fs::create_directory(folder);
    for (const char* file : {"a.zpw", "図面.zpw", "b\x81\x40.dxf", ".hidden"}) Write(folder + "/" + file);
    fs::create_directory(folder + "/sub");
    if (settled) QTest::qWait(60);
    return folder;
  }
};

TEST_F(FolderWalk, SecondWalkInOneTurnIsTheFirstOnesOnlyWhileTheFolderIsUnchanged) {
  const struct {
    const char* name;
    std::function<void(const std::string&)> change;
  } cases[] = {
      {"unchanged", nullptr},
      {"file added", [](const std::string& f) { Write(f + "/new.zpw"); }},
      {"file removed", [](const std::string& f) { fs::remove(f + "/a.zpw"); }},
      {"file renamed", [](const std::string& f) { fs::rename(f + "/a.zpw", f + "/c.zpw"); }},
      {"folder made", [](const std::string& f) { fs::create_directory(f + "/sub2"); }},
      {"folder replaced", [](const std::string& f) {
         fs::rename(f, f + ".old");
         fs::create_directory(f);
         Write(f + "/other.zpw");
       }},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = MakeFolder("case" + std::to_string(n++));
    bool reused = true;
    EXPECT_EQ(Walk(folder, &reused), Readdir(folder));
    EXPECT_FALSE(reused);
    if (c.change) c.change(folder);
    // Long enough for the change to look settled; the turn goes on.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(Walk(folder, &reused), Readdir(folder));
    EXPECT_EQ(reused, c.change == nullptr);
    QTest::qWait(1);
  }
}

TEST_F(FolderWalk, AWalkIsTakenOnceAndNotPastTheTurnNorForAnotherFolder) {
  const std::string one = MakeFolder("one");
  const std::string two = MakeFolder("two");
  bool reused = true;
  Walk(one, &reused);
  EXPECT_EQ(Walk(two, &reused), Readdir(two));
  EXPECT_FALSE(reused) << "another folder";
  EXPECT_EQ(Walk(two, &reused), Readdir(two));
  EXPECT_TRUE(reused);
  EXPECT_EQ(Walk(two, &reused), Readdir(two));
  EXPECT_FALSE(reused) << "taken once";
  QTest::qWait(1);
  EXPECT_EQ(Walk(two, &reused), Readdir(two));
  EXPECT_FALSE(reused) << "past the turn";
}

// A folder changed a moment before its first walk may change again with
// the same time: the walk is not kept.
TEST_F(FolderWalk, AFolderJustChangedIsWalkedAgain) {
  const std::string folder = MakeFolder("fresh", false);
  bool reused = true;
  Walk(folder, &reused);
  EXPECT_EQ(Walk(folder, &reused), Readdir(folder));
  EXPECT_FALSE(reused);
}

// Without an application to end its turn, nothing is kept.
TEST(FolderWalkAlone, WalksOffTheWindowThreadReadEveryTime) {
  brask_test::ScratchDir dir{"folderwalk-thread"};
  ASSERT_TRUE(dir.ok());
  Write(dir.Path("a.zpw"));
  brask_test::QtTestApp();
  bool first = true, second = true;
  std::thread worker([&] {
    Walk(dir.Path(""), &first);
    Walk(dir.Path(""), &second);
  });
  worker.join();
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
}

}  // namespace
