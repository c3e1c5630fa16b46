// Tests kernel/base/RoPathString.cpp.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "afx/afxcoll.h"
#include "afx/afxfile.h"
#include "base/RoPathString.h"
#include "win/winfile.h"
#include "win/winversion.h"

namespace path_test {

struct SplitCase {
  const char* path;
  const char* drive;
  const char* dir;
  const char* fname;
  const char* fnameExt;
  const char* ext;
};

TEST(PathStringTest, SplitsStoredWindowsAndPosixPaths) {
  const SplitCase cases[] = {
      {"C:\\a\\b.txt", "C:", "\\a\\", "b", "b.txt", ".txt"},
      {"C:/a/b.txt", "C:", "/a/", "b", "b.txt", ".txt"},
      {"C:b.txt", "C:", "", "b", "b.txt", ".txt"},
      {"\\\\srv\\share\\x.dwg", "", "\\\\srv\\share\\", "x", "x.dwg", ".dwg"},
      {"/home/u/plan.v2.dwg", "", "/home/u/", "plan.v2", "plan.v2.dwg", ".dwg"},
      {"rel\\a", "", "rel\\", "a", "a", ""},
      {"C:\\a\\arc.lzh|plan.dwg", "C:", "\\a\\", "plan", "plan.dwg", ".dwg"},
      // 0x5C as the trail byte of a double-byte character is no separator.
      {"d\\表.txt", "", "d\\", "表", "表.txt", ".txt"},
      {"表", "", "", "表", "表", ""},
      {"a.b\\c", "", "a.b\\", "c", "c", ""},
      {".bashrc", "", "", "", ".bashrc", ".bashrc"},
      {"", "", "", "", "", ""},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.path);
    CRoPathString p(c.path);
    EXPECT_STREQ(p.GetDrive(), c.drive);
    EXPECT_STREQ(p.GetDir(0), c.dir);
    EXPECT_STREQ(p.GetDir(1), (std::string(c.drive) + c.dir).c_str());
    EXPECT_STREQ(p.GetFname(0), c.fname);
    EXPECT_STREQ(p.GetFname(1), c.fnameExt);
    EXPECT_STREQ(p.GetExt(), c.ext);
    EXPECT_EQ(p.IsDriveEmpty(), *c.drive == 0);
    EXPECT_EQ(p.IsDirEmpty(), *c.dir == 0);
    EXPECT_EQ(p.IsFnameEmpty(), *c.fname == 0);
    EXPECT_EQ(p.IsExtEmpty(), *c.ext == 0);
  }
}

TEST(PathStringTest, SettersRecomposeWithTheTextsSeparator) {
  CRoPathString p("C:\\a\\b.txt");
  p.SetFname("x.dwg", 1);
  EXPECT_STREQ(p, "C:\\a\\x.dwg");
  p.SetExt("bak");
  EXPECT_STREQ(p, "C:\\a\\x.bak");
  p.SetExt(".tmp");
  EXPECT_STREQ(p, "C:\\a\\x.tmp");
  p.SetFname("y", 0);
  EXPECT_STREQ(p, "C:\\a\\y.tmp");
  p.SetDir("\\w\\d", 0);
  EXPECT_STREQ(p, "C:\\w\\d\\y.tmp");
  p.SetDir("D:\\e\\", 1);
  EXPECT_STREQ(p, "D:\\e\\y.tmp");
  p.SetDrive("E");
  EXPECT_STREQ(p, "E:\\e\\y.tmp");
  p.SetDrive(nullptr);
  EXPECT_STREQ(p, "\\e\\y.tmp");

  CRoPathString posix("/home/u/a.txt");
  posix.SetDir("/srv/data", 0);
  EXPECT_STREQ(posix, "/srv/data/a.txt");
  EXPECT_EQ(posix.MakePath(nullptr, "/x", "f", "dwg"), 1);
  EXPECT_STREQ(posix, "/x/f.dwg");
}

// Names of the file system differ by case: equality is byte for byte.
TEST(PathStringTest, ComparisonIsExact) {
  CRoPathString p("/work/A.DWG");
  EXPECT_EQ(p == "/work/A.DWG", 1);
  EXPECT_EQ(p == "/work/a.dwg", 0);
  EXPECT_EQ(p == CString("/work/B.DWG"), 0);
  EXPECT_EQ(p == static_cast<const char*>(nullptr), 0);
  EXPECT_TRUE(CString("/work/A.DWG") == p);  // the reversed form compares the same way
  EXPECT_FALSE("/WORK/A.DWG" == p);
}

TEST(PathStringTest, FolderAndFileStrings) {
  struct Case {
    const char* in;
    int isFolder;
    const char* folder;
    const char* file;
  } cases[] = {
      {"C:\\a", 0, "C:\\a\\", "C:\\a"},
      {"C:\\a\\", 1, "C:\\a\\", "C:\\a"},
      {"C:", 0, "C:", "C:"},
      {"abc", 0, "abc", "abc"},
      {"/srv/x", 0, "/srv/x/", "/srv/x"},
      {"/srv/x/", 1, "/srv/x/", "/srv/x"},
      {"d\\表", 0, "d\\表\\", "d\\表"},  // the trail 0x5C does not end a folder string
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    CRoPathString p(c.in);
    EXPECT_EQ(p.IsFolderString(), c.isFolder);
    p.FolderString();
    EXPECT_STREQ(p, c.folder);
    CRoPathString f(c.in);
    f.FileString();
    EXPECT_STREQ(f, c.file);
  }
}

TEST(PathStringTest, RelativePathsAndRoots) {
  struct Inc {
    const char* path;
    int relative;
  } inc[] = {{"a\\b.txt", 1}, {"b.txt", 1}, {"\\a\\b.txt", 0}, {"C:b.txt", 0},
             {"\\\\srv\\x", 0}, {"/home/a", 0}, {"a/b", 1}};
  for (const Inc& c : inc) EXPECT_EQ(CRoPathString::IncPath(c.path), c.relative) << c.path;

  struct Root {
    const char* path;
    int root;
  } roots[] = {{"C:\\", 1},          {"C:\\a\\", 0}, {"C:\\a", 1}, {"\\\\srv\\share\\", 1},
               {"\\\\srv\\share", 0}, {"/", 1},      {"/srv/", 0}, {"::{20D04FE0}\\x", 0},
               {"", 0},               {"abc", 0}};
  for (const Root& c : roots) EXPECT_EQ(CRoPathString(c.path).IsRootFolder(), c.root) << c.path;
}

TEST(PathStringTest, IncPathAgainstABase) {
  struct Case {
    const char* path;
    const char* base;
    int result;
    const char* out;
  } cases[] = {
      {"C:\\Work\\a\\b.dwg", "c:\\work", 1, "a\\b.dwg"},
      {"C:\\Work\\a\\b.dwg", "c:\\work\\", 1, "a\\b.dwg"},
      {"C:\\Work\\a\\b.dwg", "D:\\x", 0, "C:\\Work\\a\\b.dwg"},
      {"C:/Work/a/b.dwg", "C:\\Work", 1, "a/b.dwg"},  // both separators
      {"/home/u/dwg/p.dwg", "/home/u", 1, "dwg/p.dwg"},
      {"C:\\Workshop\\a", "C:\\Work", 0, "C:\\Workshop\\a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CString out("unchanged");
    EXPECT_EQ(CRoPathString::GetIncPath(c.path, c.base, &out), c.result);
    EXPECT_STREQ(out, c.out);
  }
  CString out("kept");
  EXPECT_EQ(CRoPathString::GetIncPath("C:\\a", "", &out), 0);
  EXPECT_STREQ(out, "kept");
  EXPECT_STREQ(CRoPathString("C:\\Work\\x.dwg").GetIncPath("C:\\Work"), "x.dwg");
}

TEST(PathStringTest, FullPathFromRelative) {
  struct Case {
    const char* relative;
    const char* base;
    int result;
    const char* out;
  } cases[] = {
      {"..\\x.dwg", "C:\\a\\b", 1, "C:\\a\\x.dwg"},
      {".\\..\\x.dwg", "C:\\a\\b\\", 1, "C:\\a\\x.dwg"},
      {"sub\\x.dwg", "C:\\a", 1, "C:\\a\\sub\\x.dwg"},
      {"..\\x", "C:\\", 0, "kept"},
      {"../x.dwg", "/home/u/d", 1, "/home/u/x.dwg"},
      {"../x", "/home/", 1, "/x"},  // the POSIX root keeps its "/"
      {"../../x", "/home/", 0, "kept"},
      {"x", "", 0, "kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
    CString out("kept");
    EXPECT_EQ(CRoPathString::GetFullPath(c.relative, c.base, &out), c.result);
    EXPECT_STREQ(out, c.out);
  }
  CRoPathString rel("..\\p.dwg");
  EXPECT_EQ(rel.CnvFullPath("C:\\w\\d"), 1);
  EXPECT_STREQ(rel, "C:\\w\\p.dwg");
  CRoPathString abs("C:\\q.dwg");
  EXPECT_EQ(abs.CnvFullPath("D:\\x"), 1);
  EXPECT_STREQ(abs, "C:\\q.dwg");
  CRoPathString climb("..\\..\\q.dwg");
  EXPECT_EQ(climb.CnvFullPath("C:\\x"), 0);
  EXPECT_STREQ(climb, "..\\..\\q.dwg");
}

TEST(PathStringTest, CharactersNotAllowedInNames) {
  EXPECT_STREQ(CRoPathString::GetDisableChar(), "\\\"*?/:<>|");
  const char* t = "a?b";
  EXPECT_EQ(CRoPathString::FindDisableChar(t), t + 1);
  EXPECT_EQ(CRoPathString::FindDisableChar("表示"), nullptr);  // trail 0x5C of "表"
  EXPECT_EQ(CRoPathString::FindDisableChar(nullptr), nullptr);
  const char* p1 = "C:\\dir:x\\f.txt";
  EXPECT_EQ(CRoPathString::FindDisableCharPath(p1), p1 + 6);
  const char* p2 = "C:\\a\\b*.txt";
  EXPECT_EQ(CRoPathString::FindDisableCharPath(p2), p2 + 6);
  EXPECT_EQ(CRoPathString::FindDisableCharPath("C:\\表\\表.txt"), nullptr);
  EXPECT_EQ(CRoPathString::FindDisableCharPath("/home/u/a.txt"), nullptr);
}

// Hostile texts fail clearly and never read or write out of bounds.
TEST(PathStringTest, HostilePathsFailWithoutHarm) {
  std::string longName(600, 'n');
  CRoPathString tooLong(("C:\\d\\" + longName + ".txt").c_str());
  CString before = tooLong;
  EXPECT_STREQ(tooLong.GetFname(1), "");
  tooLong.SetExt("bak");
  EXPECT_STREQ(tooLong, before);
  CRoPathString p("C:\\a\\b.txt");
  EXPECT_EQ(p.MakePath("C:", "\\a\\", longName.c_str(), ".txt"), 0);
  EXPECT_STREQ(p, "C:\\a\\b.txt");
  std::string deep;
  for (int i = 0; i < 60; ++i) deep += "folder" + std::to_string(i) + "\\";
  EXPECT_EQ(p.MakePath("C:", deep.c_str(), "b", ".txt"), 0);  // parts fit, the whole does not

  std::string walk;
  for (int i = 0; i < 1000; ++i) walk += "..\\";
  CString out("kept");
  EXPECT_EQ(CRoPathString::GetFullPath((walk + "x").c_str(), "C:\\a\\b\\c", &out), 0);
  EXPECT_STREQ(out, "kept");
  EXPECT_EQ(CRoPathString::GetFullPath("x", (std::string("C:\\") + std::string(2000, 'b')).c_str(), &out), 0);

  const char withNul[] = "/usr\0/etc/passwd";
  CRoPathString embedded(withNul, sizeof withNul - 1);
  EXPECT_EQ(embedded.IsExist(), 0);
  EXPECT_STREQ(embedded.GetFname(1), "");
  embedded.SetExt("x");
  EXPECT_EQ(embedded.GetLength(), static_cast<int>(sizeof withNul - 1));

  const char loneLead[] = {'C', ':', '\\', 'a', '\\', '\x95', 0};
  CRoPathString lone(loneLead);
  EXPECT_STREQ(lone.GetDir(1), "");
  EXPECT_EQ(lone.IsFolderString(), 0);
  lone.FolderString();
  EXPECT_STREQ(lone, loneLead);
  EXPECT_EQ(CRoPathString::IncPath(loneLead), 0);
  EXPECT_EQ(CRoPathString::FindDisableChar(loneLead + 3), loneLead + 4);  // "\" then the lone byte
}

TEST(PathStringTest, NaturalOrderComparisons) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"a2", "a10", -1},   {"x9y", "x10a", -1}, {"ab1", "abc1", -1}, {"File1", "file1", 0},
      {"x", "x1", -1},     {"a02", "a2", -1},   {"a02b", "a2a", 1},  {"", "a", -1},
      {"", "", 0},         {"10", "9", 1},      {"表2", "表10", -1}, {"表あ", "表い", -1},
      {"z99999999999999999999", "z100000000000000000000", -1},  // beyond 32 bits
  };
  for (const Case& c : cases) {
    int r = CRoPathString::SortFileCompare(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    int back = CRoPathString::SortFileCompare(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " / " << c.a;
  }
  EXPECT_LT(CRoPathString::SortFileCompare(nullptr, "a"), 0);
  EXPECT_EQ(CRoPathString::SortFileCompare(nullptr, nullptr), 0);
  EXPECT_GT(CRoPathString::SortFileCompare("a", nullptr), 0);
}

TEST(PathStringTest, NaturalOrderOfManyEqualRunsStaysFast) {
  // Runs that agree at every level must not multiply the work.
  std::string a, b;
  for (int i = 0; i < 250; ++i) a += "1a";
  b = a + "1";
  a += "0";
  EXPECT_GT(CRoPathString::SortFileCompare(b.c_str(), a.c_str()), 0);
}

TEST(PathStringTest, SortFileNameIsStableOnArraysAndLists) {
  CStringArray arr;
  for (const char* s : {"a10", "File1", "a2", "file1", "a1"}) arr.Add(s);
  CRoPathString::SortFileName(&arr);
  std::vector<std::string> got;
  for (int i = 0; i < arr.GetSize(); ++i) got.push_back(arr[i].GetString());
  EXPECT_EQ(got, (std::vector<std::string>{"a1", "a2", "a10", "File1", "file1"}));

  CStringList list;
  for (const char* s : {"b", "x10", "x9"}) list.AddTail(s);
  CRoPathString::SortFileName(&list);
  std::vector<std::string> listed;
  for (POSITION pos = list.GetHeadPosition(); pos;) listed.push_back(list.GetNext(pos).GetString());
  EXPECT_EQ(listed, (std::vector<std::string>{"b", "x9", "x10"}));
}

TEST(PathStringTest, AbbreviateNameForMenus) {
  struct Case {
    const char* path;
    int max;
    int atLeastName;
    const char* out;
  } cases[] = {
      {"C:\\work\\drawings\\2019\\plan.dwg", 20, 1, "C:\\work\\...\\plan.dwg"},
      {"xyz://srv/dir/sub/file.dwg", 20, 1, "xyz://.../file.dwg"},
      {"C:\\a\\b.dwg", 20, 1, "C:\\a\\b.dwg"},
      {"C:\\work\\drawings\\plan.dwg", 5, 0, ""},
      {"C:\\work\\drawings\\plan.dwg", 5, 1, "plan.dwg"},
      {"C:\\work\\drawings\\plan.dwg", 12, 1, "plan.dwg"},
      {"/home/user/drawings/2019/plan.dwg", 22, 1, "/home/.../plan.dwg"},
  };
  for (const Case& c : cases) {
    char buf[128];
    std::strcpy(buf, c.path);
    CRoPathString::AbbreviateName(buf, c.max, c.atLeastName);
    EXPECT_STREQ(buf, c.out) << c.path << " max " << c.max;
  }
  // Every limit on awkward texts stays inside the buffer.
  const char* awkward[] = {"\\\\", "//", "a://", "C:", "\\\\srv", "表\\表\\表\\表.dwg", "x:\\\\\\\\"};
  for (const char* s : awkward)
    for (int max = -1; max < 20; ++max) {
      std::vector<char> buf(s, s + std::strlen(s) + 1);
      CRoPathString::AbbreviateName(buf.data(), max, 1);
      EXPECT_LE(std::strlen(buf.data()), std::strlen(s));
    }
}

class PathFsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scratch_.ok()); }
  void Touch(const std::string& rel, const char* text = "x") {
    std::ofstream(root_ + "/" + rel) << text;
  }
  void Mkdir(const std::string& rel) { ::mkdir((root_ + "/" + rel).c_str(), 0755); }
  std::string P(const std::string& rel) const { return root_ + "/" + rel; }
  brask_test::ScratchDir scratch_{"h10path"};
  const std::string root_ = scratch_.path();
};

TEST_F(PathFsTest, WhatThePathNames) {
  Touch("f.txt");
  Mkdir("d");
  EXPECT_EQ(CRoPathString(P("f.txt").c_str()).IsFileExist(), 1);
  EXPECT_EQ(CRoPathString(P("f.txt").c_str()).IsFolderExist(), 0);
  EXPECT_EQ(CRoPathString(P("d").c_str()).IsFolderExist(), 1);
  EXPECT_EQ(CRoPathString(P("none").c_str()).IsExist(), 0);
  EXPECT_EQ(CRoPathString("").IsExist(), 0);
  EXPECT_EQ(CRoPathString(P("f.txt").c_str()).IsReadOnly(), 0);
  EXPECT_EQ(CRoPathString(P("none").c_str()).IsReadOnly(), 0);
  EXPECT_EQ(CRoPathString(P("d").c_str()).IsReadOnly(), 1);  // a folder cannot be opened for writing
  EXPECT_EQ(CRoPathString(P("f.txt").c_str()).IsRemovable(), 0);

  SYSTEMTIME st;
  EXPECT_EQ(CRoPathString(P("f.txt").c_str()).GetSystemTime(1, &st, 0), 1);
  EXPECT_GE(st.wYear, 2020);
  EXPECT_EQ(CRoPathString(P("f.txt").c_str()).GetSystemTime(3, &st, 0), 0);
  EXPECT_EQ(st.wYear, 0);
  EXPECT_EQ(CRoPathString(P("none").c_str()).GetSystemTime(1, &st, 1), 0);

  CFileStatus status;
  EXPECT_EQ(CRoPathString(P("f.txt").c_str()).GetStatus(status), 1);
  EXPECT_EQ(status.m_size, 1u);
  EXPECT_EQ(CRoPathString(P("none").c_str()).GetStatus(status), 0);

  VS_FIXEDFILEINFO info;
  EXPECT_EQ(CRoPathString(P("f.txt").c_str()).GetVersionInfo(&info), 0);  // no version block
  EXPECT_EQ(CRoPathString(P("f.txt").c_str()).GetVersionInfo(nullptr), 0);
}

TEST_F(PathFsTest, WalksCountFindAndDelete) {
  Mkdir("a");
  Mkdir("a/b");
  Touch("1.dwg");
  Touch("2.dwg");
  Touch("x.txt");
  Touch("a/3.dwg");
  Touch("a/b/4.dwg");
  CRoPathString pattern(P("*.dwg").c_str());
  EXPECT_EQ(pattern.FileExistCount(0), 2);
  EXPECT_EQ(pattern.FileExistCount(1), 4);
  EXPECT_EQ(CRoPathString::EnumFiles(pattern, 1, nullptr, 0), 4);
  EXPECT_EQ(CRoPathString::EnumFiles(P("*.none").c_str(), 0, nullptr, 0), 0);
  EXPECT_EQ(CRoPathString(root_.c_str()).SubFolderExistCount(), 1);

  // A callback's non-zero result ends the walk and is returned.
  auto stop = [](const char*, _WIN32_FIND_DATAA*, long) { return 7; };
  EXPECT_EQ(CRoPathString::EnumFiles(pattern, 1, stop, 0), 7);

  CStringArray names;
  EXPECT_EQ(CRoPathString(P("x.txt").c_str()).FindFile("*.dwg", 0, &names), 2);
  CRoPathString::SortFileName(&names);
  EXPECT_STREQ(names[0], "1.dwg");
  EXPECT_EQ(CRoPathString(P("x.txt").c_str()).FindFile("*", 1, &names), 1);
  EXPECT_STREQ(names[0], "a");

  EXPECT_EQ(pattern.FileDelete(1), 4);
  EXPECT_EQ(pattern.FileExistCount(1), 0);
  EXPECT_EQ(CRoPathString(P("x.txt").c_str()).IsFileExist(), 1);
}

TEST_F(PathFsTest, FolderDeleteRemovesDeepestFoldersFirst) {
  Mkdir("w");
  Mkdir("w/w");
  Touch("w/f1");
  Touch("w/w/f2");
  Mkdir("keep");
  Mkdir("keep/inner");
  CRoPathString pattern(P("w").c_str());
  EXPECT_EQ(pattern.FolderDelete(1), 2);
  EXPECT_EQ(CRoPathString(P("w").c_str()).IsExist(), 0);
  // Without recursion a folder holding a sub-folder stays.
  EXPECT_EQ(CRoPathString(P("keep").c_str()).FolderDelete(0), 0);
  EXPECT_EQ(CRoPathString(P("keep").c_str()).IsFolderExist(), 1);
}

TEST_F(PathFsTest, CreateFolderChains) {
  CRoPathString chain(P("t/a/b/c/").c_str());
  EXPECT_EQ(chain.CreateDirectoryExA(nullptr, 1), 1);
  EXPECT_STREQ(chain, P("t/a/b/c/").c_str());
  EXPECT_EQ(CRoPathString(P("t/a/b/c").c_str()).IsFolderExist(), 1);
  EXPECT_EQ(chain.CreateDirectoryExA(nullptr, 1), 0);  // exists already
  CRoPathString noParents(P("u/v").c_str());
  EXPECT_EQ(noParents.CreateDirectoryExA(nullptr, 0), 0);
  EXPECT_EQ(CRoPathString("C:\\").CreateDirectoryExA(nullptr, 1), 0);
  EXPECT_EQ(CRoPathString(P("single/").c_str()).CreateDirectoryA(nullptr), 1);
  EXPECT_EQ(CRoPathString(P("single").c_str()).IsFolderExist(), 1);
  EXPECT_EQ(CRoPathString("").CreateDirectoryA(nullptr), 0);
}

TEST_F(PathFsTest, StoredPathsAreFoundBesideTheDrawing) {
  Touch("plan.dwg");
  Touch("part.dwg");
  std::string drawing = P("plan.dwg");
  CString out;
  EXPECT_EQ(brask::LocateStoredPath("C:\\old\\place\\part.dwg", drawing.c_str(), &out), 1);
  EXPECT_STREQ(out, P("part.dwg").c_str());
  EXPECT_EQ(brask::LocateStoredPath("D:/x/part.dwg", drawing.c_str(), &out), 1);
  EXPECT_EQ(brask::LocateStoredPath(P("part.dwg").c_str(), "", &out), 1);
  EXPECT_EQ(brask::LocateStoredPath("C:\\old\\missing.dwg", drawing.c_str(), &out), 0);
  // The stored folder exists: the file is not looked for elsewhere.
  Mkdir("sub");
  EXPECT_EQ(brask::LocateStoredPath(P("sub/part.dwg").c_str(), drawing.c_str(), &out), 0);
}

// A minimal 32-bit image whose import table names one library.
std::vector<unsigned char> MakeImage(const char* importName, uint16_t machine = 0x14C, uint16_t magic = 0x10B) {
  std::vector<unsigned char> b(0x400, 0);
  auto w16 = [&](size_t at, uint16_t v) { b[at] = v & 0xFF, b[at + 1] = v >> 8; };
  auto w32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
  };
  b[0] = 'M', b[1] = 'Z';
  w32(0x3C, 0x80);
  std::memcpy(&b[0x80], "PE\0\0", 4);
  w16(0x84, machine);
  w16(0x86, 1);      // one section
  w16(0x94, 0xE0);   // optional header size
  size_t opt = 0x98;
  w16(opt, magic);
  w32(opt + 92, 16);
  w32(opt + 104, 0x1000);  // import directory
  size_t sec = opt + 0xE0;
  w32(sec + 8, 0x200);
  w32(sec + 12, 0x1000);
  w32(sec + 16, 0x200);
  w32(sec + 20, 0x200);
  // Descriptor at file 0x200, name at 0x300.
  w32(0x200 + 12, 0x1100);
  w32(0x200 + 16, 0x1180);
  std::strcpy(reinterpret_cast<char*>(&b[0x300]), importName);
  return b;
}

TEST_F(PathFsTest, CheckLibraryRuntime) {
  auto check = [&](const std::vector<unsigned char>& bytes) {
    std::string f = P("lib.dll");
    std::ofstream(f, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return CRoPathString::CheckMFCEnviron(f.c_str());
  };
  EXPECT_EQ(check(MakeImage("MFC100.DLL")), 0u);
  EXPECT_EQ(check(MakeImage("MFC100U.DLL")), 4u);
  EXPECT_EQ(check(MakeImage("mfc100ud.dll")), 12u);
  EXPECT_EQ(check(MakeImage("MFC90.DLL")), 16u);
  EXPECT_EQ(check(MakeImage("KERNEL32.DLL")), 28u);
  EXPECT_EQ(check(MakeImage("MFC100.DLL", 0x8664, 0x20B)), 30u);
  Touch("text.txt", "just text");
  EXPECT_EQ(CRoPathString::CheckMFCEnviron(P("text.txt").c_str()), 1u);
  EXPECT_EQ(CRoPathString::CheckMFCEnviron(P("none").c_str()), 1u);

  // Damaged headers: offsets past the end, an import table in no section.
  std::vector<unsigned char> bad = MakeImage("MFC100.DLL");
  bad[0x3C] = 0xF0, bad[0x3D] = 0xFF;
  EXPECT_EQ(check(bad), 1u);
  bad = MakeImage("MFC100.DLL");
  bad[0x98 + 106] = 0x7F;  // import address far outside the section
  EXPECT_EQ(check(bad), 28u);
  bad = MakeImage("MFC100.DLL");
  bad.resize(0x210);  // descriptor cut short, name beyond the end
  EXPECT_EQ(check(bad), 28u);
}

namespace {
int TwoConnections(int index, CString& local, CString& remote) {
  if (index == 0) {
    local = "Z:";
    remote = "\\\\srv\\data";
    return 1;
  }
  if (index == 1) {
    local = "";  // not counted
    remote = "\\\\srv\\other";
    return 1;
  }
  return 0;
}
}  // namespace

TEST(PathStringTest, UncMappingThroughTheConnectionSource) {
  CRoPathString p("unchanged");
  EXPECT_EQ(p.SetUncPath("Z:\\a\\b.dwg"), 0);  // no connections: not available
  EXPECT_STREQ(p, "unchanged");
  EXPECT_EQ(p.SetUncPath("\\\\host\\s\\x"), 1);
  EXPECT_EQ(p.IsUncPath(), 1);

  RoSetUncConnectionSource(TwoConnections);
  {
    CRoUNC table;
    EXPECT_EQ(table.m_nCount, 1u);
  }
  EXPECT_EQ(p.SetUncPath("z:\\a\\b.dwg"), 1);
  EXPECT_STREQ(p, "\\\\srv\\data\\a\\b.dwg");
  EXPECT_EQ(p.SetLocalPath("\\\\SRV\\data\\c.dwg"), 1);
  EXPECT_STREQ(p, "Z:\\c.dwg");
  EXPECT_EQ(p.SetLocalPath("\\\\elsewhere\\c.dwg"), 0);
  EXPECT_STREQ(p, "Z:\\c.dwg");
  EXPECT_EQ(CRoPathString::CompareUNC("Z:\\a.dwg", "\\\\srv\\data\\a.dwg"), 1);
  EXPECT_EQ(CRoPathString::CompareUNC("Z:\\a.dwg", "\\\\srv\\data\\A.dwg"), 0);
  EXPECT_EQ(CRoPathString::CompareUNC("Y:\\a.dwg", "\\\\srv\\data\\a.dwg"), 0);
  RoSetUncConnectionSource(nullptr);
}

TEST(PathStringTest, NetworkSharesOfTheMountTable) {
  const std::string table =
      "sysfs /sys sysfs rw,nosuid 0 0\n"
      "/dev/sda1 / ext4 rw,relatime 0 0\n"
      "//srv/data /mnt/data cifs rw,vers=3.0 0 0\n"
      "//srv/docs/plans /mnt/my\\040plans smb3 rw 0 0\n"
      "nas:/export/cad /home/u/cad nfs4 rw 0 0\n"
      "nas:/ /mnt/root nfs rw 0 0\n"           // no share named
      "//srv /mnt/bad cifs rw 0 0\n"           // no share named
      "srv:/x relative nfs rw 0 0\n"           // not a mount point
      "broken-line\n";
  const std::vector<brask::NetworkMount> rows = brask::NetworkMounts(table);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].localName, "/mnt/data");
  EXPECT_EQ(rows[0].remoteName, "\\\\srv\\data");
  EXPECT_EQ(rows[1].localName, "/mnt/my plans");
  EXPECT_EQ(rows[1].remoteName, "\\\\srv\\docs\\plans");
  EXPECT_EQ(rows[2].localName, "/home/u/cad");
  EXPECT_EQ(rows[2].remoteName, "\\\\nas\\export\\cad");
  EXPECT_TRUE(brask::NetworkMounts("").empty());
}

// A block device folder of a made-up /sys: attributes and the link under class/block.
void FakeBlock(const std::string& sys, const std::string& devicePath, const std::string& name,
               const std::vector<std::pair<std::string, std::string>>& files) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(sys) / devicePath;
  fs::create_directories(dir);
  for (const auto& [file, text] : files) {
    fs::create_directories((dir / file).parent_path());
    std::ofstream(dir / file) << text << "\n";
  }
  fs::create_directories(fs::path(sys) / "class" / "block");
  fs::create_directory_symlink(dir, fs::path(sys) / "class" / "block" / name);
}

TEST(PathStringTest, RemovableMediaByTheirMountAndBlockDevice) {
  brask_test::ScratchDir dir("removable");
  ASSERT_TRUE(dir.ok());
  const std::string sys = dir.Path("sys");
  // A USB stick that calls itself fixed, a device marked removable, a fixed
  // disk, an SD card and an eMMC chip.
  FakeBlock(sys, "devices/pci0/usb1/1-1/host6/block/sdz", "sdz", {{"removable", "0"}});
  FakeBlock(sys, "devices/pci0/usb1/1-1/host6/block/sdz/sdz1", "sdz1", {{"partition", "1"}});
  FakeBlock(sys, "devices/pci0/ata1/block/sdy", "sdy", {{"removable", "1"}});
  FakeBlock(sys, "devices/pci0/ata2/block/sdx", "sdx", {{"removable", "0"}});
  FakeBlock(sys, "devices/pci0/ata2/block/sdx/sdx1", "sdx1", {{"partition", "1"}});
  FakeBlock(sys, "devices/mmc0/block/mmcblk0", "mmcblk0", {{"removable", "0"}, {"device/type", "SD"}});
  FakeBlock(sys, "devices/mmc0/block/mmcblk0/mmcblk0p1", "mmcblk0p1", {{"partition", "1"}});
  FakeBlock(sys, "devices/mmc1/block/mmcblk1", "mmcblk1", {{"removable", "0"}, {"device/type", "MMC"}});
  FakeBlock(sys, "devices/mmc1/block/mmcblk1/mmcblk1p2", "mmcblk1p2", {{"partition", "1"}});
  const std::string table =
      "/dev/sdx1 / ext4 rw 0 0\n"
      "/dev/sdz1 /media/u/USB\\040STICK vfat rw 0 0\n"
      "/dev/sdy /mnt/disk ext4 rw 0 0\n"
      "/dev/mmcblk0p1 /media/sd vfat rw 0 0\n"
      "/dev/mmcblk1p2 /home ext4 rw 0 0\n"
      "tmpfs /media/sd/cache tmpfs rw 0 0\n"
      "/dev/sdw1 /mnt/gone ext4 rw 0 0\n";  // no such device under /sys
  struct Case {
    const char* path;
    bool removable;
  } const cases[] = {
      {"/media/u/USB STICK/plan.zpw", true},  {"/media/u/USB STICK", true},
      {"/media/u/USB STICKER/plan.zpw", false}, {"/mnt/disk/a/b", true},
      {"/media/sd/dcim", true},               {"/media/sd/cache/x", false},
      {"/home/u/plan.zpw", false},            {"/srv/plan.zpw", false},
      {"/mnt/gone/x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(brask::IsRemovableMount(c.path, table, sys), c.removable) << c.path;
  EXPECT_FALSE(brask::IsRemovableMount("/media/u/USB STICK/x", "", sys));
}

namespace {
int TwoMountsOfOneShare(int index, CString& local, CString& remote) {
  static const char* const kLocal[] = {"/mnt/data", "/media/share"};
  if (index > 1) return 0;
  local = kLocal[index];
  remote = "\\\\srv\\data";
  return 1;
}
}  // namespace

TEST(PathStringTest, MountPointsMatchWholeComponentsOnly) {
  RoSetUncConnectionSource(TwoMountsOfOneShare);
  CRoPathString p("unchanged");
  EXPECT_EQ(p.SetUncPath("/mnt/data/a/b.dwg"), 1);
  EXPECT_STREQ(p, "\\\\srv\\data/a/b.dwg");
  EXPECT_EQ(p.SetUncPath("/mnt/data"), 1);
  EXPECT_STREQ(p, "\\\\srv\\data");
  // A longer folder name that begins like the mount point is another folder.
  p = "unchanged";
  EXPECT_EQ(p.SetUncPath("/mnt/database/b.dwg"), 0);
  EXPECT_STREQ(p, "unchanged");
  EXPECT_EQ(p.SetLocalPath("\\\\srv\\database\\b.dwg"), 0);
  EXPECT_STREQ(p, "unchanged");
  EXPECT_EQ(p.SetLocalPath("\\\\srv\\data\\b.dwg"), 1);
  EXPECT_STREQ(p, "/mnt/data\\b.dwg");
  // One share mounted twice: both paths name the same file.
  EXPECT_EQ(CRoPathString::CompareUNC("/mnt/data/x.dwg", "/media/share/x.dwg"), 1);
  EXPECT_EQ(CRoPathString::CompareUNC("/mnt/data/x.dwg", "/media/share/X.dwg"), 0);
  EXPECT_EQ(CRoPathString::CompareUNC("/mnt/data/x.dwg", "/media/other/x.dwg"), 0);
  RoSetUncConnectionSource(nullptr);
}

// Linux names: case counts, "." and ".." and relative forms do not.
TEST(PathStringTest, CompareUNCIsExactAfterMakingBothAbsolute) {
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  const std::string here = brask::ApiPath(cwd);
  struct Case {
    std::string a, b;
    int same;
  };
  const Case cases[] = {
      {"/d/Plan.zpw", "/d/plan.zpw", 0},
      {"/d/Plan.zpw", "/d/PLAN.ZPW", 0},
      {"/d/Plan.zpw", "/d/Plan.zpw", 1},
      {"/d/Plan.zpw", "/d/./x/../Plan.zpw", 1},
      {"/d/Plan.zpw", "/d//Plan.zpw", 1},
      {"/d/", "/d", 1},
      {"Plan.zpw", here + "/Plan.zpw", 1},
      {"./sub/../Plan.zpw", here + "/Plan.zpw", 1},
      {"plan.zpw", here + "/Plan.zpw", 0},
      {"/d/a.zip|m/x.zpw", "/d/./a.zip|m/x.zpw", 1},
      {"/d/a.zip|m/x.zpw", "/d/a.zip|M/x.zpw", 0},
      {"/d/" + brask::ApiPath("\xED\x95\x9C.zpw"), "/d/" + brask::ApiPath("\xEA\xB5\xAD.zpw"), 0},
      {"/d/" + brask::ApiPath("\xED\x95\x9C.zpw"), "/d/x/../" + brask::ApiPath("\xED\x95\x9C.zpw"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(CRoPathString::CompareUNC(c.a.c_str(), c.b.c_str()), c.same);
    EXPECT_EQ(CRoPathString::CompareUNC(c.b.c_str(), c.a.c_str()), c.same);
  }
  // A member named after its archive with "/" is the member named with "|".
  brask_test::ScratchDir dir("unc");
  const std::string zip = dir.Path("parts.zip");
  std::ofstream(zip) << "PK";
  ASSERT_EQ(::mkdir(dir.Path("d").c_str(), 0700), 0);
  EXPECT_EQ(CRoPathString::CompareUNC((zip + "|d/x.zpw").c_str(), (zip + "/d/x.zpw").c_str()), 1);
  EXPECT_EQ(CRoPathString::CompareUNC((zip + "/d/x.zpw").c_str(), (zip + "/./d/x.zpw").c_str()), 1);
  EXPECT_EQ(CRoPathString::CompareUNC((zip + "|d/x.zpw").c_str(), (zip + "/d/X.zpw").c_str()), 0);
  // A folder before the slash is part of a plain path.
  EXPECT_EQ(CRoPathString::CompareUNC(dir.Path("d|x.zpw").c_str(), dir.Path("d/x.zpw").c_str()), 0);
  EXPECT_FALSE(CRoPathString("/d/Plan.zpw") == "/d/plan.zpw");
  EXPECT_TRUE(CRoPathString("/d/Plan.zpw") == "/d/Plan.zpw");
}

}  // namespace path_test
