// Tests kernel/base/RoMemFile.cpp, RoVariableDtb.cpp.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxstr.h"
#include "base/RoMemFile.h"
#include "base/RoTempFile.h"
#include "base/RoVariableDtb.h"
#include "base/RoVirtualMem.h"

namespace mem_file_test {


// The store's temporary files go to a scratch folder that must be empty at the end.
class StoreTest : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    roSetTempPath(dir_.c_str());
  }
  void TearDown() override {
    EXPECT_TRUE(scratch_.IsEmpty()) << "temporary files left behind";
    roSetTempPath("");
  }
  const std::string dir_ = scratch_.path();
};

using MemFileTest = StoreTest;

TEST_F(MemFileTest, LengthFollowsTheStoreAndCloseFixesItsSize) {
  CRoVirtualMem mem;
  mem.SetSize(100);
  std::memset(mem.GetBasePtr(), 'a', 100);
  CRoMemFile file(&mem);
  EXPECT_EQ(file.GetLength(), 100u);
  EXPECT_EQ(file.GetPosition(), 0u);
  std::vector<char> bytes(200, 'b');
  file.Write(bytes.data(), 200);
  file.Close();
  EXPECT_EQ(file.GetVirtualMem(), nullptr);
  EXPECT_EQ(mem.GetSize(), 200u);
  EXPECT_EQ(static_cast<const char*>(mem.GetBasePtr())[199], 'b');
}

TEST_F(MemFileTest, ArchiveRoundTripThroughAStoreThatMovesIntoAFile) {
  CRoVirtualMem mem;
  {
    CRoMemFile file(&mem);
    CArchive ar(&file, CArchive::store);
    for (int i = 0; i < 20000; ++i) ar << i;
    ar << CString("end");
    ar.Close();
    EXPECT_EQ(file.Detach(), &mem);
    EXPECT_EQ(file.Detach(), nullptr);
  }
  EXPECT_EQ(mem.GetSize(), 20000u * 4 + 4);
  EXPECT_STRNE(mem.GetPathName(), "");  // 80004 bytes: in a temporary file
  CRoMemFile file(&mem);
  CArchive ar(&file, CArchive::load);
  for (int i = 0; i < 20000; ++i) {
    int v = -1;
    ar >> v;
    ASSERT_EQ(v, i);
  }
  CString end;
  ar >> end;
  EXPECT_STREQ(end.GetString(), "end");
}

TEST_F(MemFileTest, WithoutAStoreItIsAPlainMemoryFile) {
  CRoMemFile file;
  file.Write("abcdef", 6);
  file.SeekToBegin();
  char buf[6];
  EXPECT_EQ(file.Read(buf, 6), 6u);
  EXPECT_EQ(std::memcmp(buf, "abcdef", 6), 0);
  EXPECT_EQ(file.Detach(), nullptr);
  file.Close();
  try {
    file.SetFilePath(nullptr);
    ADD_FAILURE() << "no exception";
  } catch (CInvalidArgException* e) {
    e->Delete();
  }
}

TEST(MemFileReadStringTest, ReadsLinesAndStepsOverDoubleByteCharacters) {
  const char text[] = "ab\r\ncd";
  const char* pos = text;
  const char* end = text + 5;
  CString line;
  ASSERT_EQ(CRoMemFile::ReadString(line, &pos, end), 1);
  EXPECT_STREQ(line.GetString(), "ab");
  EXPECT_EQ(pos, text + 4);
  ASSERT_EQ(CRoMemFile::ReadString(line, &pos, end), 1);
  EXPECT_STREQ(line.GetString(), "cd");
  EXPECT_EQ(pos, nullptr);
  EXPECT_EQ(CRoMemFile::ReadString(line, &pos, end), 0);

  struct Case {
    const char* text;
    const char* line;
    int next;  // offset of the next position, -1 for null
  } cases[] = {
      {"x\ny", "x", 2},
      {"x\ry", "x", 2},
      {"\n", "", 1},
      {"\x83\x0d" "z\nq", "\x83\x0d" "z", 4},  // lead byte 0x83 with a CR-valued second byte
      {"abc", "abc", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const char* p = c.text;
    ASSERT_EQ(CRoMemFile::ReadString(line, &p, c.text + std::strlen(c.text) - 1), 1);
    EXPECT_STREQ(line.GetString(), c.line);
    if (c.next < 0)
      EXPECT_EQ(p, nullptr);
    else
      EXPECT_EQ(p, c.text + c.next);
  }
  const char* beyond = text + 6;
  EXPECT_EQ(CRoMemFile::ReadString(line, &beyond, end), 0);
  EXPECT_EQ(CRoMemFile::ReadString(line, nullptr, end), 0);
}

// Gives the tests the table's fields, to check offsets and to damage rows.
class OpenTable : public CRoVariableDtb {
 public:
  using CRoVariableDtb::CRoVariableDtb;
  DWORD DataLength() const { return m_dwDataLength; }
  VariableRecInfo Row(int i) { return *GetVRecInfo(i); }
  VariableRecInfo* RowPtr(int i) { return GetVRecInfo(i); }
  void SetRawCount(DWORD n) { m_dwCount = n; }
};

std::string Bytes(size_t n, char c) { return std::string(n, c); }

using VariableDtbTest = StoreTest;

TEST_F(VariableDtbTest, AddKeepsKindSizeAndBytes) {
  OpenTable t;
  EXPECT_EQ(t.Add(7, "", 0), 1);
  int kind = -1;
  DWORD size = 99;
  EXPECT_NE(t.GetDt(0, &kind, &size), nullptr);
  EXPECT_EQ(kind, 7);
  EXPECT_EQ(size, 0u);
  const std::string big(65536, 'x');
  EXPECT_EQ(t.Add(1, big.data(), 65536), 0);
  EXPECT_EQ(t.GetCount(), 1u);
  EXPECT_EQ(t.Add(0x1FF, big.data(), 65535), 1);
  EXPECT_NE(t.GetDt(1, &kind, &size), nullptr);
  EXPECT_EQ(kind, 0xFF);
  EXPECT_EQ(size, 65535u);
  EXPECT_EQ(t.GetDt(2, nullptr, nullptr), nullptr);
}

TEST_F(VariableDtbTest, ManyRecordsSurviveGrowthAndPacking) {
  OpenTable t(4096, 64);
  const int n = 3000;
  for (int i = 0; i < n; ++i) {
    const std::string rec = Bytes(i % 50, static_cast<char>('a' + i % 26));
    ASSERT_EQ(t.Add(i & 0xFF, rec.data(), static_cast<DWORD>(rec.size())), 1);
  }
  for (int i = 0; i < n; i += 2) EXPECT_EQ(t.Remove(i), 1);
  EXPECT_EQ(t.GetDt(0, nullptr, nullptr), nullptr);
  EXPECT_EQ(t.GetCount(), static_cast<DWORD>(n));
  EXPECT_EQ(t.Pack(), 1);
  ASSERT_EQ(t.GetCount(), static_cast<DWORD>(n / 2));
  DWORD offset = 0;
  for (int j = 0; j < n / 2; ++j) {
    const int i = 2 * j + 1;
    int kind;
    DWORD size;
    const char* p = static_cast<const char*>(t.GetDt(j, &kind, &size));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(kind, i & 0xFF);
    ASSERT_EQ(size, static_cast<DWORD>(i % 50));
    EXPECT_EQ(std::string(p, size), Bytes(i % 50, static_cast<char>('a' + i % 26)));
    EXPECT_EQ(t.Row(j).offset, offset);
    offset += size;
  }
  EXPECT_EQ(t.DataLength(), offset);
}

TEST_F(VariableDtbTest, RemoveAtCloseTheGapAndSetCountCuts) {
  OpenTable t;
  t.Add(1, Bytes(10, 'a').data(), 10);
  t.Add(2, Bytes(20, 'b').data(), 20);
  t.Add(3, Bytes(30, 'c').data(), 30);
  EXPECT_EQ(t.RemoveAt(3), 0);
  EXPECT_EQ(t.RemoveAt(-1), 0);
  EXPECT_EQ(t.RemoveAt(0), 1);
  ASSERT_EQ(t.GetCount(), 2u);
  EXPECT_EQ(t.Row(0).offset, 0u);
  EXPECT_EQ(t.Row(1).offset, 20u);
  EXPECT_EQ(t.Row(1).kind, 3);
  EXPECT_EQ(t.DataLength(), 50u);
  DWORD size = 0;
  const char* last = static_cast<const char*>(t.GetDt(1, nullptr, &size));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(std::string(last, size), Bytes(30, 'c'));

  EXPECT_EQ(t.SetCount(2), 0);
  EXPECT_EQ(t.SetCount(1), 1);
  EXPECT_EQ(t.DataLength(), 20u);
  EXPECT_EQ(t.SetCount(0), 1);
  EXPECT_EQ(t.GetCount(), 0u);
  EXPECT_EQ(t.RemoveAll(), 0);
  EXPECT_EQ(OpenTable().Pack(), 1);  // a new, empty table packs
  EXPECT_EQ(t.Pack(), 1);
  t.Add(1, "x", 1);
  EXPECT_EQ(t.RemoveAll(), 1);
  EXPECT_EQ(t.DataLength(), 0u);
  EXPECT_EQ(t.Remove(0), 0);
}

TEST_F(VariableDtbTest, RowsPointingOutsideTheDataAreRefused) {
  OpenTable t;
  t.Add(1, "abcd", 4);
  t.Add(2, "efgh", 4);
  t.RowPtr(1)->offset = 6;  // ends at 10, beyond the 8 data bytes
  EXPECT_EQ(t.GetDt(1, nullptr, nullptr), nullptr);
  EXPECT_EQ(t.RemoveAt(1), 0);
  t.RowPtr(1)->offset = 0xFFFFFFF0u;
  EXPECT_EQ(t.GetDt(1, nullptr, nullptr), nullptr);
  EXPECT_EQ(t.SetCount(1), 0);
  t.RowPtr(1)->offset = 4;
  EXPECT_EQ(t.SetCount(1), 1);
  EXPECT_NE(t.GetDt(0, nullptr, nullptr), nullptr);
  // A count beyond the index rows that exist.
  t.SetRawCount(1u << 20);
  EXPECT_EQ(t.GetDt((1u << 20) - 1, nullptr, nullptr), nullptr);
  EXPECT_EQ(t.RemoveAt(5), 0);
  t.SetRawCount(1);
}

}  // namespace mem_file_test
