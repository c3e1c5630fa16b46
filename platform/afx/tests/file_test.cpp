// Tests platform/afx/afxfile.cpp.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "PipeWait.h"
#include "ScratchDir.h"
#include "afx/afxarchive.h"
#include "afx/afxfile.h"

namespace file_test {

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scratch_.ok()); }
  // Path of a name (code page 932) inside the test folder.
  std::string P(const char* name) const { return dir_ + "/" + name; }
  void MakeFile(const char* name, const std::string& content) const {
    std::ofstream(P(name), std::ios::binary) << content;
  }
  std::string Content(const char* name) const {
    std::ifstream in(P(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  brask_test::ScratchDir scratch_{"file_test"};
  const std::string dir_ = scratch_.path();
};

// Cause of the CFileException* that f throws, -1 when none.
int FileCause(const std::function<void()>& f) {
  try {
    f();
  } catch (CFileException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

TEST_F(FileTest, OpenFailuresReportTheirCause) {
  CFile f;
  CFileException e;
  EXPECT_FALSE(f.Open(P("missing.bin").c_str(), CFile::modeRead, &e));
  EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  EXPECT_TRUE(e.m_strFileName == P("missing.bin").c_str());
  EXPECT_FALSE(f.Open(P("nodir/x.bin").c_str(), CFile::modeRead, &e));
  EXPECT_EQ(e.m_cause, CFileException::badPath);
  EXPECT_FALSE(f.Open(dir_.c_str(), CFile::modeRead, &e));
  EXPECT_EQ(e.m_cause, CFileException::accessDenied);
  EXPECT_EQ(f.m_hFile, CFile::hFileNull);
  EXPECT_EQ(FileCause([&] { CFile g(P("missing.bin").c_str(), CFile::modeRead); }), CFileException::fileNotFound);
}

TEST_F(FileTest, PipeOpensWithoutWaitingForAWriter) {
  ASSERT_EQ(::mkfifo(P("pipe.bin").c_str(), 0600), 0);
  EXPECT_TRUE(brask_test::ReturnsWithoutWaiting(P("pipe.bin"), [&] {
    CFile f;
    ASSERT_TRUE(f.Open(P("pipe.bin").c_str(), CFile::modeRead | CFile::shareDenyWrite));
    char buf[16];
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
  }));
}

TEST_F(FileTest, ReadWriteSeekAndLength) {
  CFile f(P("data.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
  f.Write("hello world", 11);
  EXPECT_EQ(f.GetLength(), 11u);
  EXPECT_EQ(f.GetPosition(), 11u);
  EXPECT_EQ(f.Seek(-5, CFile::end), 6u);
  char buf[16] = {};
  EXPECT_EQ(f.Read(buf, sizeof(buf)), 5u);
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(f.Read(buf, sizeof(buf)), 0u);
  f.SeekToBegin();
  EXPECT_EQ(f.Read(buf, 5), 5u);
  EXPECT_EQ(f.Seek(1, CFile::current), 6u);
  EXPECT_EQ(FileCause([&] { f.Seek(-100, CFile::begin); }), CFileException::badSeek);
  f.SetLength(5);
  EXPECT_EQ(f.SeekToEnd(), 5u);
  f.Flush();
  f.Close();
  EXPECT_EQ(Content("data.bin"), "hello");
  EXPECT_TRUE(f.GetFilePath().IsEmpty());

  // modeCreate empties an existing file unless modeNoTruncate is given.
  {
    CFile g(P("data.bin").c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
    g.SeekToEnd();
    g.Write("!", 1);
  }
  EXPECT_EQ(Content("data.bin"), "hello!");
  { CFile g(P("data.bin").c_str(), CFile::modeCreate | CFile::modeWrite); }
  EXPECT_EQ(Content("data.bin"), "");
}

TEST_F(FileTest, NamesAreCodePage932AndUtf8OnDisk) {
  const std::string name = P("図面.zpw");
  {
    CFile f(name.c_str(), CFile::modeCreate | CFile::modeWrite);
    EXPECT_TRUE(f.GetFileName() == "図面.zpw");
    EXPECT_TRUE(f.GetFileTitle() == "図面");
    EXPECT_TRUE(f.GetFilePath() == name.c_str());
  }
  struct stat st;
  const std::string utf8 = dir_ + "/" + reinterpret_cast<const char*>(u8"図面.zpw");
  EXPECT_EQ(::stat(utf8.c_str(), &st), 0);
  CFileStatus status;
  ASSERT_TRUE(CFile::GetStatus(name.c_str(), status));
  EXPECT_STREQ(status.m_szFullName, name.c_str());
}

struct ShareCase {
  UINT first;
  UINT second;
  bool secondOpens;
};

class FileShareTest : public FileTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(FileShareTest, SharingModesBetweenOpens) {
  const ShareCase& c = GetParam();
  MakeFile("shared.bin", "keep");
  CFile first;
  ASSERT_TRUE(first.Open(P("shared.bin").c_str(), c.first));
  CFile second;
  CFileException e;
  EXPECT_EQ(second.Open(P("shared.bin").c_str(), c.second, &e), c.secondOpens ? TRUE : FALSE);
  if (!c.secondOpens) {
    EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
    EXPECT_EQ(Content("shared.bin"), "keep");  // a refused modeCreate truncates nothing
    first.Close();
    EXPECT_TRUE(second.Open(P("shared.bin").c_str(), c.second, &e));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FileShareTest,
    ::testing::Values(
        ShareCase{CFile::modeRead | CFile::shareDenyWrite, CFile::modeRead | CFile::shareDenyWrite, true},
        ShareCase{CFile::modeRead | CFile::shareDenyWrite, CFile::modeWrite | CFile::shareDenyNone, false},
        ShareCase{CFile::modeRead | CFile::shareDenyWrite, CFile::modeCreate | CFile::modeWrite, false},
        ShareCase{CFile::modeWrite | CFile::shareExclusive, CFile::modeRead | CFile::shareDenyNone, false},
        ShareCase{CFile::modeRead | CFile::shareDenyNone, CFile::modeReadWrite | CFile::shareDenyNone, true},
        ShareCase{CFile::modeReadWrite | CFile::shareDenyNone, CFile::modeRead | CFile::shareDenyWrite, false},
        ShareCase{CFile::modeRead | CFile::shareDenyRead, CFile::modeRead | CFile::shareDenyNone, false},
        ShareCase{CFile::modeRead | CFile::shareDenyRead, CFile::modeWrite | CFile::shareDenyNone, true},
        ShareCase{CFile::modeRead | CFile::shareCompat, CFile::modeRead | CFile::shareDenyNone, false}));

TEST_F(FileTest, RangeLocksExcludeOtherOpens) {
  MakeFile("locked.bin", std::string(100, 'x'));
  CFile a(P("locked.bin").c_str(), CFile::modeReadWrite | CFile::shareDenyNone);
  CFile b(P("locked.bin").c_str(), CFile::modeReadWrite | CFile::shareDenyNone);
  a.LockRange(0, 10);
  EXPECT_EQ(FileCause([&] { b.LockRange(5, 10); }), CFileException::lockViolation);
  b.LockRange(10, 10);
  a.UnlockRange(0, 10);
  b.LockRange(5, 5);
  std::unique_ptr<CFile> dup(a.Duplicate());
  EXPECT_EQ(dup->GetLength(), 100u);
  EXPECT_TRUE(dup->GetFilePath() == a.GetFilePath());
}

TEST_F(FileTest, RenameRemoveAndStatus) {
  MakeFile("a.txt", "abc");
  MakeFile("b.txt", "xyz");
  EXPECT_EQ(FileCause([&] { CFile::Rename(P("a.txt").c_str(), P("b.txt").c_str()); }),
            CFileException::accessDenied);
  EXPECT_EQ(Content("b.txt"), "xyz");
  CFile::Rename(P("a.txt").c_str(), P("c.txt").c_str());
  EXPECT_EQ(Content("c.txt"), "abc");
  EXPECT_EQ(FileCause([&] { CFile::Remove(P("a.txt").c_str()); }), CFileException::fileNotFound);
  CFile::Remove(P("c.txt").c_str());
  CFileStatus status;
  EXPECT_FALSE(CFile::GetStatus(P("c.txt").c_str(), status));

  ASSERT_TRUE(CFile::GetStatus(P("b.txt").c_str(), status));
  EXPECT_EQ(status.m_size, 3u);
  EXPECT_EQ(status.m_attribute & CFile::directory, 0);
  status.m_mtime = CTime(static_cast<time_t>(1000000000));
  status.m_attribute |= CFile::readOnly;
  CFile::SetStatus(P("b.txt").c_str(), status);
  CFileStatus after;
  ASSERT_TRUE(CFile::GetStatus(P("b.txt").c_str(), after));
  EXPECT_EQ(after.m_mtime.GetTime(), 1000000000);
  EXPECT_NE(after.m_attribute & CFile::readOnly, 0);
  ASSERT_TRUE(CFile::GetStatus(dir_.c_str(), after));
  EXPECT_NE(after.m_attribute & CFile::directory, 0);

  CFile f(P("b.txt").c_str(), CFile::modeRead | CFile::shareDenyNone);
  ASSERT_TRUE(f.GetStatus(after));
  EXPECT_EQ(after.m_size, 3u);
}

// Exposes the buffer bookkeeping and supplies storage of its own.
class CountingMemFile : public CMemFile {
 public:
  explicit CountingMemFile(UINT grow) : CMemFile(grow) {}
  ~CountingMemFile() override { Close(); }
  SIZE_T BufferSize() const { return m_nBufferSize; }
  int reallocs = 0;

 protected:
  BYTE* Alloc(SIZE_T n) override {
    store.resize(n);
    return store.data();
  }
  BYTE* Realloc(BYTE*, SIZE_T n) override {
    ++reallocs;
    store.resize(n);
    return store.data();
  }
  void Free(BYTE*) override { store.clear(); }

 public:
  std::vector<BYTE> store;
};

TEST(MemFileTest, GrowsByItsStepThroughOverridableStorage) {
  CountingMemFile f(100);
  f.Write("abc", 3);
  EXPECT_EQ(f.BufferSize(), 100u);
  std::vector<BYTE> big(250, 7);
  f.Write(big.data(), static_cast<UINT>(big.size()));
  EXPECT_EQ(f.BufferSize(), 300u);
  EXPECT_EQ(f.reallocs, 1);
  EXPECT_EQ(f.GetLength(), 253u);
  EXPECT_EQ(f.store[0], 'a');
  EXPECT_EQ(f.store[252], 7);

  // An archive writes and reads through the subclass's storage.
  f.SetLength(0);
  f.SeekToBegin();
  {
    CArchive ar(&f, CArchive::store);
    ar << CString("memory") << 2.5;
  }
  f.SeekToBegin();
  CArchive ar(&f, CArchive::load);
  CString s;
  double d;
  ar >> s >> d;
  EXPECT_TRUE(s == "memory");
  EXPECT_EQ(d, 2.5);
}

TEST(MemFileTest, ReadsShortAndFillsGapsWithZero) {
  CMemFile f;
  f.Write("abcd", 4);
  f.SeekToBegin();
  char buf[8] = {};
  EXPECT_EQ(f.Read(buf, 8), 4u);
  EXPECT_EQ(f.Read(buf, 8), 0u);
  // A write beyond the end leaves zeros in between, also after a shrink.
  f.SetLength(2);
  f.Seek(6, CFile::begin);
  f.Write("z", 1);
  EXPECT_EQ(f.GetLength(), 7u);
  f.SeekToBegin();
  EXPECT_EQ(f.Read(buf, 8), 7u);
  EXPECT_EQ(std::string(buf, 7), std::string("ab\0\0\0\0z", 7));
  f.SetLength(9);
  f.Seek(7, CFile::begin);
  EXPECT_EQ(f.Read(buf, 8), 2u);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(buf[1], 0);
  EXPECT_EQ(FileCause([&] { f.Seek(-1, CFile::begin); }), CFileException::badSeek);
}

TEST(MemFileTest, AttachedBufferIsFixedAndDetachGivesItBack) {
  BYTE buffer[4] = {1, 2, 3, 4};
  CMemFile f(buffer, sizeof(buffer));
  EXPECT_EQ(f.GetLength(), 4u);
  f.Seek(2, CFile::begin);
  f.Write("\x09\x09", 2);
  EXPECT_EQ(buffer[3], 9);
  bool memoryThrown = false;
  try {
    f.Write("x", 1);
  } catch (CMemoryException* e) {
    memoryThrown = true;
    e->Delete();
  }
  EXPECT_TRUE(memoryThrown);
  EXPECT_EQ(f.Detach(), buffer);
  EXPECT_EQ(f.GetLength(), 0u);

  bool notSupported = false;
  try {
    f.LockRange(0, 1);
  } catch (CNotSupportedException* e) {
    notSupported = true;
    e->Delete();
  }
  EXPECT_TRUE(notSupported);
}

TEST_F(FileTest, StdioTextModeUsesWindowsLineEnds) {
  {
    CStdioFile f(P("text.txt").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    f.WriteString("一行目\n");
    f.WriteString("second\n");
    f.WriteString("last");
  }
  EXPECT_EQ(Content("text.txt"), std::string("一行目\r\nsecond\r\nlast"));
  {
    CStdioFile f(P("text.txt").c_str(), CFile::modeRead | CFile::typeText);
    CString line;
    std::vector<std::string> lines;
    while (f.ReadString(line)) lines.emplace_back(line.GetString());
    EXPECT_EQ(lines, (std::vector<std::string>{"一行目", "second", "last"}));
    f.SeekToBegin();
    char buf[32];
    EXPECT_STREQ(f.ReadString(buf, sizeof(buf)), "一行目\n");
  }
  {
    CStdioFile f(P("text.txt").c_str(), CFile::modeRead | CFile::typeBinary);
    CString line;
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_TRUE(line == "一行目\r");
    EXPECT_EQ(f.GetLength(), 20u);
  }
  // Write without create appends, as the class library's stream modes do.
  {
    CStdioFile f(P("text.txt").c_str(), CFile::modeWrite | CFile::typeBinary);
    f.WriteString("+");
  }
  EXPECT_EQ(Content("text.txt"), std::string("一行目\r\nsecond\r\nlast+"));
}

TEST_F(FileTest, FindFileListsMatchingEntries) {
  MakeFile("a.zpw", "1");
  MakeFile("B.ZPW", "22");
  MakeFile("c.txt", "333");
  std::filesystem::create_directory(P("sub"));

  CFileFind find;
  std::set<std::string> names;
  BOOL more = find.FindFile(P("*.zpw").c_str());
  ASSERT_TRUE(more);
  while (more) {
    more = find.FindNextFile();
    names.insert(find.GetFileName().GetString());
    EXPECT_TRUE(find.GetFilePath() == P(find.GetFileName()).c_str());
    EXPECT_TRUE(find.GetRoot() == dir_.c_str());
    EXPECT_FALSE(find.IsDirectory());
    EXPECT_EQ(find.GetLength(), find.GetFileName() == "a.zpw" ? 1u : 2u);
    CTime written;
    ASSERT_TRUE(find.GetLastWriteTime(written));
    struct stat st;
    ASSERT_EQ(::stat(P(find.GetFileName()).c_str(), &st), 0);
    EXPECT_EQ(written.GetTime(), st.st_mtim.tv_sec);
  }
  EXPECT_EQ(names, (std::set<std::string>{"a.zpw", "B.ZPW"}));
  EXPECT_TRUE(find.GetFileTitle() == "a" || find.GetFileTitle() == "B");

  int dots = 0, dirs = 0, files = 0;
  more = find.FindFile(P("*").c_str());
  while (more) {
    more = find.FindNextFile();
    if (find.IsDots())
      ++dots;
    else if (find.IsDirectory())
      ++dirs;
    else
      ++files;
  }
  EXPECT_EQ(dots, 2);
  EXPECT_EQ(dirs, 1);
  EXPECT_EQ(files, 3);

  EXPECT_FALSE(find.FindFile(P("nothing/*.*").c_str()));
  EXPECT_FALSE(find.FindFile(P("*.none").c_str()));
  EXPECT_FALSE(find.FindNextFile());
}

}  // namespace file_test
