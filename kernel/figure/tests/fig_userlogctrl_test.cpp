// Tests kernel/figure/RoUserLogCtrl.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "ArchiveBytes.h"
#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "figure/RoUserLogCtrl.h"
#include "AfxThrows.h"

namespace fig_userlogctrl_test {

using brask_test::ThrowsInvalidArg;


using brask_test::Bytes;

std::string Save(CRoUserLogCtrl& obj) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    obj.Serialize(ar);
    ar.Close();
  }
  std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

int Load(CRoUserLogCtrl& obj, const std::string& b, std::string* name = nullptr) {
  std::string copy = b;
  CMemFile f(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
  CArchive ar(&f, CArchive::load);
  try {
    obj.Serialize(ar);
  } catch (CArchiveException* x) {
    const int cause = x->m_cause;
    if (name) *name = x->m_strFileName.GetString();
    x->Delete();
    return cause;
  }
  return -1;
}

CRoUserLog Entry(WORD year, const char* user, const char* comment) {
  FileAccessLog log;
  memset(&log, 0, sizeof(log));
  log.time.wYear = year;
  log.time.wMonth = 5;
  log.time.wDay = 12;
  log.time.wHour = 13;
  log.time.wMinute = 5;
  log.time.wSecond = 9;
  strncpy(log.user, user, sizeof(log.user) - 1);
  CRoUserLog e;
  e.SetAccessLog(&log);
  e.SetComment(comment);
  return e;
}

// Stored image of an entry made by Entry().
Bytes& EntryBytes(Bytes& b, WORD year, const char* user, const char* comment) {
  b.str("@UserLog@").u32(1).str(comment);
  b.u16(year).u16(5).u16(0).u16(12).u16(13).u16(5).u16(9).u16(0);
  char name[32] = {};
  strncpy(name, user, sizeof(name) - 1);
  b.raw(name, sizeof(name));
  return b.zeros(16);
}

std::string Golden(const char* tag = "@UserLogCtrl@", uint32_t version = 1, uint32_t count = 2) {
  Bytes b;
  b.str(tag).u32(version).u32(count);
  EntryBytes(b, 2017, "tanaka", "初版");
  EntryBytes(b, 2018, "suzuki", "");
  return b.s;
}

void Fill(CRoUserLogCtrl& table) {
  table.Add(Entry(2017, "tanaka", "初版"));
  table.Add(Entry(2018, "suzuki", ""));
}



TEST(FigUserLogCtrl, KeepsEntriesInTheOrderAdded) {
  CRoUserLogCtrl table;
  EXPECT_EQ(table.Add(Entry(2017, "a", "one")), 0);
  EXPECT_EQ(table.Add(Entry(2018, "b", "two")), 1);
  EXPECT_EQ(table.Add(Entry(2019, "c", "three")), 2);
  EXPECT_STREQ(table.GetAt(1)->GetComment().GetString(), "two");
  EXPECT_EQ(table.GetAt(3), nullptr);
  EXPECT_EQ(table.GetAt(-1), nullptr);
  EXPECT_TRUE(ThrowsInvalidArg([&] { (void)table[3]; }));

  CRoUserLogCtrl copy(table);
  ASSERT_EQ(copy.GetCount(), 3);
  EXPECT_NE(copy.GetAt(0), table.GetAt(0));
  EXPECT_STREQ(copy[2]->GetComment().GetString(), "three");

  EXPECT_EQ(table.Remove(3), 0);
  EXPECT_EQ(table.Remove(0), 1);
  EXPECT_STREQ(table.GetAt(0)->GetComment().GetString(), "two");
  EXPECT_EQ(table.Remove(-1), 1);
  EXPECT_EQ(table.GetCount(), 0);
  EXPECT_EQ(copy.GetCount(), 3);

  // Without a figure nothing is recorded for undo.
  EXPECT_EQ(copy.PutUndoRecAdd(0), 0);
  EXPECT_EQ(copy.PutUndoRecRemove(-1), 0);
  EXPECT_EQ(copy.PutUndoRecRemove(7), 0);
}

TEST(FigUserLogCtrl, WritesTheGoldenBytesAndReadsThemBack) {
  CRoUserLogCtrl table;
  Fill(table);
  const std::string bytes = Save(table);
  EXPECT_EQ(bytes, Golden());

  CRoUserLogCtrl back;
  back.Add(Entry(2000, "old", "replaced"));
  ASSERT_EQ(Load(back, bytes), -1);
  ASSERT_EQ(back.GetCount(), 2);
  FileAccessLog log;
  ASSERT_EQ(back.GetAt(1)->GetAccessLog(&log), 1);
  EXPECT_EQ(log.time.wYear, 2018);
  EXPECT_STREQ(log.user, "suzuki");
  EXPECT_STREQ(back.GetAt(0)->GetComment().GetString(), "初版");
  EXPECT_EQ(Save(back), bytes);

  CRoUserLogCtrl empty;
  EXPECT_EQ(Save(empty), Bytes().str("@UserLogCtrl@").u32(1).u32(0).s);
}

struct UserLogDamage {
  const char* what;
  std::string bytes;
  int cause;  // -1: read on with an empty history
};

class FigUserLogCtrlDamaged : public ::testing::TestWithParam<UserLogDamage> {};

TEST_P(FigUserLogCtrlDamaged, HeadFailsTheLoadEntriesEmptyTheHistory) {
  const UserLogDamage& c = GetParam();
  CRoUserLogCtrl table;
  Fill(table);
  std::string name;
  EXPECT_EQ(Load(table, c.bytes, &name), c.cause) << c.what;
  if (c.cause >= 0) {
    EXPECT_EQ(name, "CRoUserLogCtrl") << c.what;
  }
  // The tag and the version are checked before the history is emptied.
  const bool emptied = c.cause == -1 || c.cause == CArchiveException::endOfFile;
  EXPECT_EQ(table.GetCount(), emptied ? 0 : 2) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FigUserLogCtrlDamaged,
    ::testing::Values(UserLogDamage{"tag", Golden("@UserLogCtl@"), CArchiveException::badIndex},
                      UserLogDamage{"version", Golden("@UserLogCtrl@", 2), CArchiveException::badSchema},
                      UserLogDamage{"no count", Golden().substr(0, 18), CArchiveException::endOfFile},
                      UserLogDamage{"second entry cut", Golden().substr(0, Golden().size() - 10), -1},
                      UserLogDamage{"count beyond the data", Golden("@UserLogCtrl@", 1, 3), -1},
                      UserLogDamage{"huge count", Golden("@UserLogCtrl@", 1, 0xFFFFFFFFu), -1}));

}  // namespace fig_userlogctrl_test
