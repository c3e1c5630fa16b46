// Tests platform/win/winfile.cpp.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "PipeWait.h"
#include "ScratchDir.h"
#include "win/winfile.h"
#include "win/winmap.h"

namespace win_file_test {

class WinFileTest : public brask_test::ScratchDirTest {
 protected:
  static bool Exists(const std::string& osPath) {
    struct stat st;
    return ::stat(osPath.c_str(), &st) == 0;
  }
  HANDLE Open(const std::string& p, DWORD access, DWORD share, DWORD disp = OPEN_ALWAYS, DWORD flags = 0) {
    return CreateFileA(p.c_str(), access, share, nullptr, disp, flags | FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  const std::string dir_ = scratch_.path();
};

TEST_F(WinFileTest, TempFileNamesAreUniqueCreatedAndPrivate) {
  std::set<std::string> names;
  for (int i = 0; i < 40; ++i) {
    char buf[MAX_PATH];
    UINT n = GetTempFileNameA(dir_.c_str(), "VMEM", 0, buf);
    ASSERT_NE(n, 0u);
    std::string name = buf;
    EXPECT_TRUE(names.insert(name).second) << name;
    // Folder, "/", the first three characters of the prefix, hex number, ".tmp".
    char expect[64];
    std::snprintf(expect, sizeof expect, "/VME%X.tmp", n);
    EXPECT_EQ(name, dir_ + expect);
    struct stat st;
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
  }
  // A given number only makes the name.
  char buf[MAX_PATH];
  EXPECT_EQ(GetTempFileNameA(dir_.c_str(), "UNDO", 0x1a2b, buf), 0x1a2bu);
  EXPECT_EQ(std::string(buf), dir_ + "/UND1A2B.tmp");
  EXPECT_FALSE(Exists(buf));
  // A missing folder gives no name.
  EXPECT_EQ(GetTempFileNameA(Path("missing").c_str(), "VMEM", 0, buf), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_DIRECTORY);
}

TEST_F(WinFileTest, TempPathFollowsTmpdirWithFinalSlash) {
  const char* old = std::getenv("TMPDIR");
  std::string saved = old ? old : "";
  ::setenv("TMPDIR", dir_.c_str(), 1);
  char buf[MAX_PATH];
  DWORD n = GetTempPathA(sizeof buf, buf);
  EXPECT_EQ(std::string(buf), dir_ + "/");
  EXPECT_EQ(n, dir_.size() + 1);
  EXPECT_EQ(GetTempPathA(3, buf), dir_.size() + 2);  // too small: size needed with NUL
  ::unsetenv("TMPDIR");
  GetTempPathA(sizeof buf, buf);
  EXPECT_STREQ(buf, "/tmp/");
  if (old) ::setenv("TMPDIR", saved.c_str(), 1);
}

struct ShareCase {
  DWORD access1, share1, access2, share2;
  bool secondOpens;
};

class WinShareTest : public WinFileTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(WinShareTest, SecondOpenHonoursSharing) {
  const ShareCase& c = GetParam();
  std::string p = Path("shared.bin");
  HANDLE a = Open(p, c.access1, c.share1);
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  HANDLE b = Open(p, c.access2, c.share2);
  if (c.secondOpens) {
    EXPECT_NE(b, INVALID_HANDLE_VALUE);
    CloseHandle(b);
  } else {
    EXPECT_EQ(b, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
  }
  CloseHandle(a);
  // With the first handle closed nothing stands in the way.
  HANDLE again = Open(p, c.access2, c.share2);
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseHandle(again);
}

constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, RW = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SRW = FILE_SHARE_READ | FILE_SHARE_WRITE;
INSTANTIATE_TEST_SUITE_P(Modes, WinShareTest,
                         ::testing::Values(ShareCase{R, SR, R, SR, true},      // readers together
                                           ShareCase{R, SR, W, SRW, false},    // first refuses writers
                                           ShareCase{RW, 0, R, SRW, false},    // exclusive
                                           ShareCase{R, SRW, W, SR, true},     // denies writing, nobody writes
                                           ShareCase{W, SRW, R, SR, false},    // denies writing, first writes
                                           ShareCase{RW, SRW, RW, SRW, true},  // full sharing
                                           ShareCase{R, SW, R, SRW, false}));  // first refuses readers

TEST_F(WinFileTest, SharingHoldsAcrossProcesses) {
  std::string p = Path("locked.bin");
  HANDLE a = Open(p, GENERIC_READ | GENERIC_WRITE, 0);
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  pid_t pid = ::fork();
  if (pid == 0) {
    HANDLE b = Open(p, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ::_exit(b == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  CloseHandle(a);
}

// Two processes race to create the same new files with exclusive sharing: the
// one refused must never remove the file the other created and holds.
TEST_F(WinFileTest, RefusedRacingCreateNeverRemovesTheWinnersFile) {
  constexpr int kFiles = 400;
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  auto race = [&](std::vector<HANDLE>* won) {
    for (int i = 0; i < kFiles; ++i) {
      HANDLE h = Open(Path("race" + std::to_string(i)), GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS);
      if (h != INVALID_HANDLE_VALUE) won->push_back(h);
    }
  };
  auto lost = [](const std::vector<HANDLE>& won) {
    int n = 0;
    for (HANDLE h : won) {
      struct stat st;
      if (::fstat(brask::FileHandleFd(h), &st) != 0 || st.st_nlink == 0) ++n;
      CloseHandle(h);
    }
    return n;
  };
  pid_t pid = ::fork();
  if (pid == 0) {
    char c = 0;
    std::vector<HANDLE> won;
    if (::read(ready[0], &c, 1) != 1) ::_exit(2);
    race(&won);
    if (::write(done[1], &c, 1) != 1) ::_exit(2);
    if (::read(ready[0], &c, 1) != 1) ::_exit(2);
    ::_exit(lost(won) == 0 ? 0 : 1);
  }
  std::vector<HANDLE> won;
  char c = 1;
  ASSERT_EQ(::write(ready[1], &c, 1), 1);
  race(&won);
  ASSERT_EQ(::read(done[0], &c, 1), 1);  // both have finished racing
  EXPECT_EQ(lost(won), 0);
  ASSERT_EQ(::write(ready[1], &c, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

TEST_F(WinFileTest, RefusedCreateAlwaysDoesNotTruncateAHeldFile) {
  std::string p = Path("held.bin");
  HANDLE a = Open(p, GENERIC_WRITE, 0, CREATE_ALWAYS);
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  DWORD put = 0;
  ASSERT_TRUE(WriteFile(a, "data", 4, &put, nullptr));
  HANDLE b = Open(p, GENERIC_WRITE, SRW, CREATE_ALWAYS);
  EXPECT_EQ(b, INVALID_HANDLE_VALUE);
  struct stat st;
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 4);
  CloseHandle(a);
}

TEST_F(WinFileTest, DispositionsAndErrors) {
  std::string p = Path("f.bin");
  EXPECT_EQ(Open(p, R, SR, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Open(Path("no/f.bin"), R, SR, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
  HANDLE h = Open(p, RW, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  CloseHandle(h);
  EXPECT_EQ(Open(p, RW, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);
  h = Open(p, RW, 0, OPEN_ALWAYS);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  CloseHandle(h);
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  // A folder opens only with backup semantics.
  EXPECT_EQ(Open(dir_, R, SRW, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  HANDLE d1 = Open(dir_, R, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  HANDLE d2 = Open(dir_, R, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  EXPECT_NE(d1, INVALID_HANDLE_VALUE);
  EXPECT_NE(d2, INVALID_HANDLE_VALUE);
  CloseHandle(d1);
  CloseHandle(d2);
}

TEST_F(WinFileTest, ReadWriteSeekAndTruncate) {
  HANDLE h = Open(Path("rw.bin"), RW, 0, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
  EXPECT_EQ(n, 10u);
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(h, &high), 10u);
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_END), 6u);
  char buf[16] = {};
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(n, 4u);
  EXPECT_STREQ(buf, "6789");
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));  // end of file: success, nothing read
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(SetFilePointer(h, 3, nullptr, FILE_BEGIN), 3u);
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 3u);
  CloseHandle(h);
  h = Open(Path("rw.bin"), R, SR, OPEN_EXISTING);
  EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  CloseHandle(h);
}

TEST_F(WinFileTest, NamesAreCodePage932InTheApiAndUtf8OnDisk) {
  std::string api = dir_ + "\\表示.txt";  // "\" is a separator; 表 ends in byte 0x5C
  HANDLE h = Open(api, RW, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_TRUE(Exists(dir_ + "/\xE8\xA1\xA8\xE7\xA4\xBA.txt"));
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA((dir_ + "/*.TXT").c_str(), &fd);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(fd.cFileName, "表示.txt");
  EXPECT_FALSE(FindNextFileA(f, &fd));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(f));
  EXPECT_NE(GetFileAttributesA(api.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(DeleteFileA(api.c_str()));
  EXPECT_EQ(GetFileAttributesA(api.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

// Names outside code page 932 are the file system's bytes: listed, opened,
// written and renamed under their own names, never as "?".
TEST_F(WinFileTest, NamesOutsideCodePage932AreListedOpenedAndWritten) {
  const std::vector<std::string> names = {"\xED\x95\x9C\xEA\xB5\xAD.zpw", "\xE5\x9B\xBE\xE7\xBA\xB8.zpw",
                                          "\xE5\x9B\xB3 \xED\x95\x9C.zpw", "raw\xFF.zpw"};
  for (const std::string& n : names) {
    FILE* f = std::fopen((dir_ + "/" + n).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(n.c_str(), f);
    std::fclose(f);
  }
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((dir_ + "/*.zpw").c_str(), &fd);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  std::set<std::string> listed;
  do listed.insert(fd.cFileName);
  while (FindNextFileA(find, &fd));
  FindClose(find);
  ASSERT_EQ(listed.size(), names.size());
  for (const std::string& api : listed) {
    SCOPED_TRACE(brask::OsPath(api));
    EXPECT_EQ(api.find('?'), std::string::npos);
    const std::string os = brask::OsPath(api);
    EXPECT_EQ(std::count(names.begin(), names.end(), os), 1);
    // Opened by the listed name, the file holds its own name.
    HANDLE h = Open(dir_ + "/" + api, R, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buf[64] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf - 1, &got, nullptr));
    CloseHandle(h);
    EXPECT_EQ(std::string(buf, got), os);
  }
  // Written under a name given in the API form, and moved to another.
  const std::string made = dir_ + "/" + brask::ApiPath("\xEC\x83\x88.zpw");
  HANDLE h = Open(made, W, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_TRUE(Exists(dir_ + "/\xEC\x83\x88.zpw"));
  EXPECT_TRUE(MoveFileExA(made.c_str(), (dir_ + "/" + brask::ApiPath("\xEB\xB0\x94.zpw")).c_str(), 0));
  EXPECT_TRUE(Exists(dir_ + "/\xEB\xB0\x94.zpw"));
  EXPECT_FALSE(Exists(dir_ + "/\xEC\x83\x88.zpw"));
  // The full path keeps the name.
  char full[MAX_PATH];
  const std::string rel = brask::ApiPath("\xEB\xB0\x94.zpw");
  ASSERT_GT(GetFullPathNameA((dir_ + "/./x/../" + rel).c_str(), sizeof full, full, nullptr), 0u);
  EXPECT_EQ(std::string(full), dir_ + "/" + rel);
}

// A pipe reads as a device, and opening it does not wait for a writer: its
// read finds the end at once.
TEST_F(WinFileTest, PipesAreDevicesThatOpenWithoutWaiting) {
  const std::string fifo = Path("pipe.zpw");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  CloseHandle(Open(Path("plain.zpw"), W, 0, CREATE_NEW));
  EXPECT_NE(GetFileAttributesA(fifo.c_str()) & FILE_ATTRIBUTE_DEVICE, 0u);
  EXPECT_EQ(GetFileAttributesA(Path("plain.zpw").c_str()) & FILE_ATTRIBUTE_DEVICE, 0u);
  EXPECT_EQ(GetFileAttributesA(dir_.c_str()) & FILE_ATTRIBUTE_DEVICE, 0u);
  EXPECT_TRUE(brask_test::ReturnsWithoutWaiting(fifo, [&] {
    HANDLE h = Open(fifo, R, SR, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buf[16];
    DWORD got = 99;
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &got, nullptr));
    EXPECT_EQ(got, 0u);
    CloseHandle(h);
  }));
}

TEST_F(WinFileTest, FindListsMatchesAndFolders) {
  for (const char* n : {"a.zpw", "b.ZPW", "c.dxf", "noext"}) CloseHandle(Open(Path(n), W, 0, CREATE_NEW));
  ASSERT_TRUE(CreateDirectoryA(Path("sub").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryA(Path("sub").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  auto list = [&](const std::string& pattern) {
    std::set<std::string> got;
    WIN32_FIND_DATAA fd;
    HANDLE f = FindFirstFileA(Path(pattern).c_str(), &fd);
    if (f == INVALID_HANDLE_VALUE) return got;
    do got.insert(std::string(fd.cFileName) + ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "/" : ""));
    while (FindNextFileA(f, &fd));
    FindClose(f);
    return got;
  };
  EXPECT_EQ(list("*.zpw"), (std::set<std::string>{"a.zpw", "b.ZPW"}));
  EXPECT_EQ(list("*.*"), (std::set<std::string>{"./", "../", "a.zpw", "b.ZPW", "c.dxf", "noext", "sub/"}));
  EXPECT_EQ(list("?.dxf"), (std::set<std::string>{"c.dxf"}));
  WIN32_FIND_DATAA fd;
  EXPECT_EQ(FindFirstFileA(Path("*.none").c_str(), &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFileA(Path("gone/*.*").c_str(), &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(RemoveDirectoryA(dir_.c_str()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_DIR_NOT_EMPTY);
}

TEST_F(WinFileTest, MoveAndCopyRespectExistingTargets) {
  std::string a = Path("a"), b = Path("b");
  HANDLE h = Open(a, W, 0, CREATE_NEW);
  WriteFile(h, "A", 1, nullptr, nullptr);
  CloseHandle(h);
  CloseHandle(Open(b, W, 0, CREATE_NEW));
  EXPECT_FALSE(MoveFileExA(a.c_str(), b.c_str(), 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CopyFileA(a.c_str(), b.c_str(), TRUE));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);
  EXPECT_TRUE(CopyFileA(a.c_str(), Path("c").c_str(), TRUE));
  EXPECT_TRUE(MoveFileExA(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(Exists(a));
  WIN32_FILE_ATTRIBUTE_DATA d;
  ASSERT_TRUE(GetFileAttributesExA(b.c_str(), GetFileExInfoStandard, &d));
  EXPECT_EQ(d.nFileSizeLow, 1u);
  ASSERT_TRUE(GetFileAttributesExA(Path("c").c_str(), GetFileExInfoStandard, &d));
  EXPECT_EQ(d.nFileSizeLow, 1u);
}

TEST_F(WinFileTest, FullPathResolvesDotsLexically) {
  char buf[MAX_PATH];
  LPSTR part = nullptr;
  DWORD n = GetFullPathNameA("/a/b/./../c\\d.zpw", sizeof buf, buf, &part);
  EXPECT_STREQ(buf, "/a/c/d.zpw");
  EXPECT_EQ(n, 10u);
  ASSERT_NE(part, nullptr);
  EXPECT_STREQ(part, "d.zpw");
  EXPECT_EQ(GetFullPathNameA("/a/b", 2, buf, nullptr), 5u);  // size needed with NUL
}

TEST_F(WinFileTest, DeleteOnCloseWaitsForTheLastMapping) {
  std::string p = Path("vmem.tmp");
  HANDLE h = Open(p, RW, FILE_SHARE_READ, OPEN_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  HANDLE m = CreateFileMappingA(h, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
  ASSERT_NE(m, nullptr);
  void* v = MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, 0);
  ASSERT_NE(v, nullptr);
  std::memcpy(v, "kept", 4);
  CloseHandle(h);  // the mapping still holds the file
  EXPECT_TRUE(Exists(p));
  EXPECT_TRUE(UnmapViewOfFile(v));
  EXPECT_TRUE(Exists(p));
  CloseHandle(m);
  EXPECT_FALSE(Exists(p));

  // Without a mapping the file goes with its handle.
  h = Open(p, RW, 0, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Exists(p));
  CloseHandle(h);
  EXPECT_FALSE(Exists(p));
}

}  // namespace win_file_test
