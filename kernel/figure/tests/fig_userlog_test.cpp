// Tests kernel/figure/RoUserLog.cpp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "figure/RoUserLog.h"

namespace fig_userlog_test {

// Pins the time zone for the scope of a test.
class ScopedTz {
 public:
  explicit ScopedTz(const char* tz) {
    const char* old = getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTz() {
    if (had_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

CRoUserLog At(int y, int mo, int d, int h, int mi, int s) {
  FileAccessLog log;
  memset(&log, 0, sizeof(log));
  log.time.wYear = static_cast<WORD>(y);
  log.time.wMonth = static_cast<WORD>(mo);
  log.time.wDay = static_cast<WORD>(d);
  log.time.wHour = static_cast<WORD>(h);
  log.time.wMinute = static_cast<WORD>(mi);
  log.time.wSecond = static_cast<WORD>(s);
  CRoUserLog e;
  e.SetAccessLog(&log);
  return e;
}

long OleError(const CRoUserLog& e) {
  try {
    e.GetDateString(TRUE, TRUE);
  } catch (COleException* x) {
    const long sc = x->m_sc;
    x->Delete();
    return sc;
  }
  return 0;
}

TEST(UserLogTest, DateStrings) {
  ScopedTz tz("JST-9");
  const CRoUserLog pm = At(2017, 5, 12, 13, 5, 9);
  EXPECT_STREQ(pm.GetDateString(TRUE, TRUE), "2017/05/12 午後 01:05:09");
  EXPECT_STREQ(pm.GetDateString(TRUE, FALSE), "2017/05/12");
  EXPECT_STREQ(pm.GetDateString(FALSE, TRUE), "午後 01:05:09");
  EXPECT_STREQ(At(2020, 1, 2, 0, 30, 0).GetDateString(FALSE, TRUE), "午前 00:30:00");
  EXPECT_STREQ(At(2020, 1, 2, 12, 0, 0).GetDateString(FALSE, TRUE), "午後 12:00:00");
  // All zeros: the local time of calendar time 0.
  EXPECT_STREQ(At(0, 0, 0, 0, 0, 0).GetDateString(TRUE, TRUE), "1970/01/01 午前 09:00:00");
}

TEST(UserLogTest, BadDatesThrowTheirOleErrors) {
  ScopedTz tz("UTC0");
  EXPECT_EQ(OleError(At(1950, 1, 1, 0, 0, 0)), static_cast<long>(E_INVALIDARG));
  EXPECT_EQ(OleError(At(2017, 13, 1, 0, 0, 0)), static_cast<long>(E_FAIL));
  EXPECT_EQ(OleError(At(2017, 1, 1, 24, 0, 0)), static_cast<long>(E_FAIL));
  EXPECT_EQ(OleError(At(2017, 1, 1, 23, 59, 59)), 0);
}

TEST(UserLogTest, NewEntryTakesTheCurrentTimeAndUser) {
  CRoUserLog e;
  FileAccessLog log;
  ASSERT_EQ(e.GetAccessLog(&log), 1);
  EXPECT_GE(log.time.wYear, 2024);
  EXPECT_LT(strnlen(log.user, 32), 32u);
  EXPECT_EQ(e.GetAccessLog(nullptr), 0);
  EXPECT_EQ(e.SetAccessLog(nullptr), 0);
  e.SetComment(nullptr);
  EXPECT_STREQ(e.GetComment(), "");
}

// A user name keeps at most 31 bytes and never half a double-byte character.
TEST(UserLogTest, UserNameIsCutWithoutAHalfCharacter) {
  const std::string a29(29, 'a'), a30(30, 'a'), a31(31, 'a');
  const struct {
    std::string name;
    std::string kept;
  } cases[] = {
      {a31, a31},
      {a31 + "bcd", a31},
      {a30 + "日本", a30},  // the 31st byte starts a character
      {a29 + "日本", a29 + "日"},
      {"日本語", "日本語"},
      {"", ""},
  };
  for (const auto& c : cases) {
    char user[32];
    memset(user, 'x', sizeof user);
    roUserLogCutUserName(c.name.c_str(), user);
    EXPECT_EQ(std::string(user), c.kept) << c.name.size();
    EXPECT_EQ(user[31], '\0');
  }
}

TEST(UserLogTest, StoredEntryReadsBackAndDamageFails) {
  CRoUserLog e = At(2017, 5, 12, 13, 5, 9);
  e.SetComment("変更");
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    e.Serialize(ar);
    ar.Close();
  }
  std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  EXPECT_EQ(bytes.size(), 10u + 4u + 5u + 48u + 16u);

  auto load = [](CRoUserLog& r, const std::string& b) {
    CMemFile f(reinterpret_cast<BYTE*>(const_cast<char*>(b.data())), static_cast<UINT>(b.size()));
    CArchive ar(&f, CArchive::load);
    try {
      r.Serialize(ar);
    } catch (CArchiveException* x) {
      const int cause = x->m_cause;
      x->Delete();
      return cause;
    }
    return -1;
  };
  CRoUserLog r;
  ASSERT_EQ(load(r, bytes), -1);
  EXPECT_STREQ(r.GetComment(), "変更");
  FileAccessLog a, b;
  e.GetAccessLog(&a);
  r.GetAccessLog(&b);
  EXPECT_EQ(memcmp(&a, &b, sizeof(a)), 0);

  std::string badTag = bytes;
  badTag[1] = '#';
  std::string badVersion = bytes;
  badVersion[10] = 2;
  EXPECT_EQ(load(r, badTag), 5);
  EXPECT_EQ(load(r, badVersion), 7);
  EXPECT_EQ(load(r, bytes.substr(0, bytes.size() - 8)), 3);
  EXPECT_STREQ(r.GetComment(), "変更") << "a failed read leaves the entry as it was";
}

}  // namespace fig_userlog_test
