// Tests kernel/base/RoTempFile.cpp.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "afx/afxstr.h"
#include "base/RoTempFile.h"
#include "base/RoVirtualMem.h"
#include "win/winfile.h"
#include "win/winmodule.h"
#include "win/winsys.h"

namespace temp_file_test {

std::string EnvPath() {
  char buf[8192];
  const DWORD n = GetEnvironmentVariableA("Path", buf, sizeof buf);
  return n == 0 || n >= sizeof buf ? std::string() : std::string(buf, n);
}
bool PathExists() {
  char c;
  SetLastError(ERROR_SUCCESS);
  return GetEnvironmentVariableA("Path", &c, 1) != 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
}

class TempFolderTest : public brask_test::ScratchDirTest {
 protected:
  void TearDown() override { roSetTempPath(""); }
  const std::string dir_ = scratch_.path();
};

TEST_F(TempFolderTest, ConfiguredFolderWinsWhenItExists) {
  roSetTempPath(dir_.c_str());
  char buf[260];
  EXPECT_EQ(roGetTempPath(sizeof buf, buf), dir_.size() + 1);
  EXPECT_EQ(std::string(buf), dir_ + "/");
  EXPECT_EQ(std::string(roGetTempPath().GetString()), dir_ + "/");
  roSetTempPath((dir_ + "/").c_str());  // no second separator
  EXPECT_EQ(std::string(roGetTempPath().GetString()), dir_ + "/");
}

// At start the record stores' and undo histories' files that a program left
// behind go; files that an open holds, new files and other files stay.
TEST_F(TempFolderTest, StaleStoreAndUndoFilesAreRemovedAndHeldOnesKept) {
  roSetTempPath(dir_.c_str());
  auto age = [](const std::string& path, int seconds) {
    const timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
  };
  auto make = [&](const char* name, int seconds) {
    const std::string path = dir_ + "/" + name;
    CloseHandle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    age(path, seconds);
    return path;
  };
  // A record store in use, with its file written long ago.
  CRoVirtualMem store(108, 100);
  ASSERT_NE(store.GetPtr(static_cast<int>(CRoVirtualMem::HEAP_BLOCK_SIZE / 108) + 1), nullptr);
  const std::string live = store.GetPathName();
  ASSERT_EQ(live.rfind(dir_ + "/VME", 0), 0u) << live;
  age(live, 600);
  // An undo history held open by another open of the file.
  const std::string held = make("UND7F.tmp", 600);
  HANDLE h = CreateFileA(held.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  const std::vector<std::string> gone = {make("VMEB65D.tmp", 600), make("UND12.tmp", 120)};
  const std::vector<std::string> kept = {make("VMEF4F7.tmp", 5),  make("Tem1A.tmp", 600), make("VMEXYZ.tmp", 600),
                                         make("VME12.txt", 600), make("VME.tmp", 600),   held,
                                         live};
  EXPECT_EQ(roRemoveStaleTempFiles(), 2);
  for (const std::string& path : gone) EXPECT_NE(::access(path.c_str(), F_OK), 0) << path;
  for (const std::string& path : kept) EXPECT_EQ(::access(path.c_str(), F_OK), 0) << path;
  CloseHandle(h);
  EXPECT_EQ(roRemoveStaleTempFiles(), 1) << "the history's file goes once nothing holds it";
  DeleteFileA(held.c_str());
  for (const std::string& path : kept)
    if (path != live && path != held) DeleteFileA(path.c_str());
}

TEST_F(TempFolderTest, MissingOrEmptyFolderFallsBackToTheSystemTemporaryPath) {
  char sys[MAX_PATH];
  GetTempPathA(sizeof sys, sys);
  for (const std::string& configured : {std::string(), dir_ + "/missing"}) {
    roSetTempPath(configured.c_str());
    EXPECT_STREQ(roGetTempPath().GetString(), sys) << configured;
  }
}

// Without a configured or a system temporary folder the kernel library's own
// folder serves (the thumbnail catalogs are kept there then).
TEST_F(TempFolderTest, WithoutAnyTemporaryFolderTheKernelLibrarysFolderServes) {
  char module[1024] = {};
  const DWORD n = GetModuleFileNameA(brask::ModuleFromAddress(reinterpret_cast<const void*>(&roSetTempPath)), module,
                                     sizeof module);
  ASSERT_GT(n, 0u);
  std::string folder(module, n);
  folder.erase(folder.rfind('/') + 1);
  brask_test::ScopedEnv tmp("TMPDIR", (dir_ + "/missing").c_str());
  roSetTempPath("");
  EXPECT_EQ(std::string(roGetTempPath().GetString()), folder);
}

TEST_F(TempFolderTest, TempFileNameUsesThreePrefixCharactersAndCreatesTheFile) {
  roSetTempPath(dir_.c_str());
  for (const char* prefix : {"VMEM", "UNDO", static_cast<const char*>(nullptr)}) {
    const std::string name = roGetTempFileName(prefix).GetString();
    const std::string want = dir_ + "/" + std::string(prefix ? prefix : "Temp", 3);
    EXPECT_EQ(name.rfind(want, 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    struct stat st;
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ::unlink(name.c_str());
  }
}

class EnvPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    existed_ = PathExists();
    saved_ = EnvPath();
  }
  void TearDown() override { SetEnvironmentVariableA("Path", existed_ ? saved_.c_str() : nullptr); }
  bool existed_ = false;
  std::string saved_;
};

TEST_F(EnvPathTest, AttachAndDetachPutTheFolderInFrontAndTakeItAway) {
  SetEnvironmentVariableA("Path", "C:\\Windows");
  EXPECT_STREQ(roAttachEnvPath("C:\\lib\\").GetString(), "C:\\Windows");
  EXPECT_EQ(EnvPath(), "C:\\lib\\;C:\\Windows");
  EXPECT_STREQ(roDetachEnvPath("C:\\lib\\").GetString(), "C:\\lib\\;C:\\Windows");
  EXPECT_EQ(EnvPath(), "C:\\Windows");
  // Only "folder;" is removed, case counts; an empty folder changes nothing.
  roDetachEnvPath("C:\\Windows");
  roAttachEnvPath("");
  EXPECT_EQ(EnvPath(), "C:\\Windows");
  roAttachEnvPath("/A");
  roDetachEnvPath("/a");
  EXPECT_EQ(EnvPath(), "/A;C:\\Windows");

  SetEnvironmentVariableA("Path", nullptr);
  EXPECT_STREQ(roAttachEnvPath("/lib").GetString(), "");
  EXPECT_EQ(EnvPath(), "/lib");
}

TEST_F(EnvPathTest, LoadLibraryRestoresAnExistingPath) {
  SetEnvironmentVariableA("Path", "/usr/bin");
  char self[1024];
  const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
  std::string lib(self, n);
  lib = lib.substr(0, lib.find_last_of('/')) + "/resmod/libResTestMod.so";
  HMODULE h = roLoadLibrary(lib.c_str());
  EXPECT_NE(h, nullptr);
  EXPECT_EQ(EnvPath(), "/usr/bin");
  if (h != nullptr) FreeLibrary(h);
  EXPECT_EQ(roLoadLibrary("/nonexistent/libNone.so"), nullptr);
  EXPECT_EQ(EnvPath(), "/usr/bin");
}

// libResTestPathUser.so has no run path and needs libResTestPathDep.so beside
// it: plain loading cannot find the dependency, roLoadLibrary's folder in
// "Path" does, also while "Path" is restored afterwards.
TEST_F(EnvPathTest, LoadLibraryFindsTheLibrariesBesideIt) {
  char self[1024];
  const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
  std::string dir(self, n);
  dir = dir.substr(0, dir.find_last_of('/')) + "/resmod/pathlib/";
  const std::string lib = dir + "libResTestPathUser.so";
  ASSERT_EQ(access(lib.c_str(), R_OK), 0) << lib;
  SetEnvironmentVariableA("Path", "/usr/bin");
  EXPECT_EQ(LoadLibraryA(lib.c_str()), nullptr);

  HMODULE h = roLoadLibrary(lib.c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(EnvPath(), "/usr/bin");
  auto answer = reinterpret_cast<int (*)()>(GetProcAddress(h, "ResTestPathUserAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  // Loaded again by its path, the library is the same module.
  HMODULE again = LoadLibraryA(lib.c_str());
  EXPECT_EQ(again, h);
  FreeLibrary(again);
  FreeLibrary(h);

  // Without "Path" the folder stays in it, and a second load still works.
  SetEnvironmentVariableA("Path", nullptr);
  h = roLoadLibrary(lib.c_str());
  EXPECT_NE(h, nullptr);
  EXPECT_EQ(EnvPath(), dir);
  if (h != nullptr) FreeLibrary(h);
}

int CompareInt(const void* key, const void* element) {
  const int a = *static_cast<const int*>(key), b = *static_cast<const int*>(element);
  return a < b ? -1 : a > b ? 1 : 0;
}

TEST(BSearchInsertTest, InsertsBehindEqualsInShortRangesAndBisectsLongOnes) {
  const int four[] = {1, 3, 5, 7};
  struct Case {
    int key;
    unsigned index;
  } cases[] = {{5, 3}, {0, 0}, {9, 4}, {4, 2}, {1, 1}};
  for (const Case& c : cases) EXPECT_EQ(roBSearchInsert(&c.key, four, 4, sizeof(int), CompareInt), c.index) << c.key;
  const int key = 3;
  EXPECT_EQ(roBSearchInsert(&key, four, 0, sizeof(int), CompareInt), 0u);

  std::vector<int> evens;
  for (int i = 0; i < 40; ++i) evens.push_back(2 * i);
  // Between the equal elements' first and last positions; exact for keys not in the array.
  for (int k = -1; k <= 81; ++k) {
    const unsigned lo = static_cast<unsigned>(std::lower_bound(evens.begin(), evens.end(), k) - evens.begin());
    const unsigned hi = static_cast<unsigned>(std::upper_bound(evens.begin(), evens.end(), k) - evens.begin());
    const unsigned got = roBSearchInsert(&k, evens.data(), 40, sizeof(int), CompareInt);
    EXPECT_TRUE(got >= lo && got <= hi) << k << " " << got;
  }
}

}  // namespace temp_file_test
