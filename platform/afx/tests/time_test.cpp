// Tests platform/afx/afxtime.cpp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "afx/afxexcept.h"
#include "afx/afxtime.h"
#include "win/wintime.h"

namespace time_test {

uint64_t ToU64(const FILETIME& ft) { return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

FILETIME FromU64(uint64_t v) { return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)}; }

// Runs a test in a fixed time zone (Japan, UTC+9, no daylight saving) and
// restores the process's zone afterwards.
class FixedZone : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TZ");
    m_hadTz = old != nullptr;
    if (m_hadTz) m_oldTz = old;
    setenv("TZ", "JST-9", 1);
    tzset();
  }
  void TearDown() override {
    if (m_hadTz)
      setenv("TZ", m_oldTz.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool m_hadTz = false;
  std::string m_oldTz;
};

struct SystemTimeCase {
  SYSTEMTIME st;  // wDayOfWeek holds the expected day of the week
  uint64_t fileTime;
};

class SystemFileTimeTest : public ::testing::TestWithParam<SystemTimeCase> {};

TEST_P(SystemFileTimeTest, RoundTrip) {
  const SystemTimeCase& c = GetParam();
  SYSTEMTIME in = c.st;
  in.wDayOfWeek = 6;  // ignored on the way in
  FILETIME ft{};
  ASSERT_TRUE(SystemTimeToFileTime(&in, &ft));
  EXPECT_EQ(ToU64(ft), c.fileTime);
  SYSTEMTIME back{};
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
  EXPECT_EQ(0, std::memcmp(&back, &c.st, sizeof(SYSTEMTIME)))
      << back.wYear << "-" << back.wMonth << "-" << back.wDay << " dow " << back.wDayOfWeek << " " << back.wHour
      << ":" << back.wMinute << ":" << back.wSecond << "." << back.wMilliseconds;
}

INSTANTIATE_TEST_SUITE_P(Table, SystemFileTimeTest,
                         ::testing::Values(SystemTimeCase{{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
                                           SystemTimeCase{{1601, 1, 1, 1, 0, 0, 0, 1}, 10000},
                                           SystemTimeCase{{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000},
                                           SystemTimeCase{{2000, 2, 2, 29, 12, 34, 56, 789}, 125963012967890000},
                                           SystemTimeCase{{2024, 3, 5, 15, 1, 20, 30, 0}, 133549392300000000},
                                           SystemTimeCase{{9999, 12, 5, 31, 23, 59, 59, 999}, 2650467743999990000}));

TEST(SystemFileTimeTest, RejectsFieldsOutOfRange) {
  const SYSTEMTIME bad[] = {
      {1600, 12, 0, 31, 0, 0, 0, 0},  // before 1601
      {2001, 2, 0, 29, 0, 0, 0, 0},   // not a leap year
      {1900, 2, 0, 29, 0, 0, 0, 0},   // century, not a leap year
      {2024, 13, 0, 1, 0, 0, 0, 0},   {2024, 0, 0, 1, 0, 0, 0, 0},   {2024, 4, 0, 31, 0, 0, 0, 0},
      {2024, 4, 0, 0, 0, 0, 0, 0},    {2024, 4, 0, 1, 24, 0, 0, 0},  {2024, 4, 0, 1, 0, 60, 0, 0},
      {2024, 4, 0, 1, 0, 0, 60, 0},   {2024, 4, 0, 1, 0, 0, 0, 1000}};
  for (const SYSTEMTIME& st : bad) {
    FILETIME ft{};
    EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
  }
  const SYSTEMTIME leap{2000, 2, 0, 29, 0, 0, 0, 0};
  FILETIME ft{};
  EXPECT_TRUE(SystemTimeToFileTime(&leap, &ft));

  const FILETIME tooLarge = FromU64(0x8000000000000000ull);
  SYSTEMTIME st{};
  EXPECT_FALSE(FileTimeToSystemTime(&tooLarge, &st));
}

TEST(SystemFileTimeTest, DosDateAndTimeBecomeFileTimeWithoutZone) {
  // 2024-02-29 13:45:58: year 44, month 2, day 29; 13 h, 45 min, 29 two-second steps.
  const WORD date = WORD((44 << 9) | (2 << 5) | 29), time = WORD((13 << 11) | (45 << 5) | 29);
  FILETIME ft{};
  ASSERT_TRUE(DosDateTimeToFileTime(date, time, &ft));
  SYSTEMTIME st{};
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
  EXPECT_EQ(st.wYear, 2024);
  EXPECT_EQ(st.wMonth, 2);
  EXPECT_EQ(st.wDay, 29);
  EXPECT_EQ(st.wHour, 13);
  EXPECT_EQ(st.wMinute, 45);
  EXPECT_EQ(st.wSecond, 58);
  // Month 0 and day 0 do not exist.
  EXPECT_FALSE(DosDateTimeToFileTime(WORD(44 << 9), 0, &ft));
  EXPECT_FALSE(DosDateTimeToFileTime(date, time, nullptr));
}

TEST(SystemFileTimeTest, CompareFileTime) {
  const FILETIME a = FromU64(5), b = FromU64(0x100000000ull);
  EXPECT_EQ(CompareFileTime(&a, &b), -1);
  EXPECT_EQ(CompareFileTime(&b, &a), 1);
  EXPECT_EQ(CompareFileTime(&a, &a), 0);
}

using TimeZoneTest = FixedZone;

TEST_F(TimeZoneTest, LocalFileTimeUsesZoneOffset) {
  const FILETIME utc = FromU64(133549392300000000);  // 2024-03-15 01:20:30 UTC
  FILETIME local{}, back{};
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  EXPECT_EQ(ToU64(local) - ToU64(utc), 9ull * 3600 * 10000000);
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
  EXPECT_EQ(ToU64(back), ToU64(utc));
  // Nothing before 1601 exists.
  const FILETIME zero = FromU64(0);
  EXPECT_FALSE(LocalFileTimeToFileTime(&zero, &back));
}

TEST_F(TimeZoneTest, CurrentLocalAndSystemTimeDifferByTheOffset) {
  SYSTEMTIME sys{}, local{};
  GetSystemTime(&sys);
  GetLocalTime(&local);
  FILETIME fs{}, fl{};
  ASSERT_TRUE(SystemTimeToFileTime(&sys, &fs));
  ASSERT_TRUE(SystemTimeToFileTime(&local, &fl));
  const int64_t diff = static_cast<int64_t>(ToU64(fl) - ToU64(fs)) - int64_t{9} * 3600 * 10000000;
  EXPECT_LT(std::llabs(diff), int64_t{5} * 10000000);

  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const time_t unixNow = time(nullptr);
  const int64_t fromUnix = (static_cast<int64_t>(unixNow) + 11644473600LL) * 10000000;
  EXPECT_LT(std::llabs(static_cast<int64_t>(ToU64(now)) - fromUnix), int64_t{5} * 10000000);
}

TEST_F(TimeZoneTest, CTimeSystemTimeFileTimeRoundTrip) {
  const CTime t(2024, 3, 15, 10, 20, 30);
  EXPECT_EQ(t.GetTime(), 1710465630);  // 01:20:30 UTC
  EXPECT_EQ(t.GetYear(), 2024);
  EXPECT_EQ(t.GetMonth(), 3);
  EXPECT_EQ(t.GetDay(), 15);
  EXPECT_EQ(t.GetHour(), 10);
  EXPECT_EQ(t.GetMinute(), 20);
  EXPECT_EQ(t.GetSecond(), 30);
  EXPECT_EQ(t.GetDayOfWeek(), 6);  // Friday; 1 is Sunday
  EXPECT_EQ(CTime(2024, 3, 17, 0, 0, 0).GetDayOfWeek(), 1);

  SYSTEMTIME st{};
  ASSERT_TRUE(t.GetAsSystemTime(st));
  const SYSTEMTIME expected{2024, 3, 5, 15, 10, 20, 30, 0};
  EXPECT_EQ(0, std::memcmp(&st, &expected, sizeof st));
  EXPECT_EQ(CTime(st), t);

  // A FILETIME is UTC; CTime takes it to local time.
  const FILETIME ft = FromU64(133549392300000000);
  EXPECT_EQ(CTime(ft), t);

  // And back: local SYSTEMTIME -> local FILETIME -> UTC FILETIME.
  FILETIME localFt{}, utcFt{};
  ASSERT_TRUE(SystemTimeToFileTime(&st, &localFt));
  ASSERT_TRUE(LocalFileTimeToFileTime(&localFt, &utcFt));
  EXPECT_EQ(ToU64(utcFt), ToU64(ft));

  struct tm gmt {};
  ASSERT_NE(t.GetGmtTm(&gmt), nullptr);
  EXPECT_EQ(gmt.tm_hour, 1);
  EXPECT_EQ(t.GetGmtTm(nullptr), nullptr);
}

TEST_F(TimeZoneTest, CTimeFormat) {
  const CTime t(2024, 3, 5, 8, 7, 6);
  EXPECT_STREQ(t.Format("%Y/%m/%d %H:%M:%S"), "2024/03/05 08:07:06");
  EXPECT_STREQ(t.FormatGmt("%Y/%m/%d %H:%M:%S"), "2024/03/04 23:07:06");
  // Windows flags and forms.
  EXPECT_STREQ(t.Format("%#m/%#d %#H"), "3/5 8");
  EXPECT_STREQ(t.Format("%c"), "03/05/24 08:07:06");
  EXPECT_STREQ(t.Format("%x"), "03/05/24");
  EXPECT_STREQ(t.Format("%#x"), "Tuesday, March 5, 2024");
  EXPECT_STREQ(t.Format("%%|%a|%B|%j"), "%|Tue|March|065");
  // Double-byte text passes through as its bytes.
  EXPECT_STREQ(t.Format("%Y年%m月%d日"), "2024年03月05日");
  EXPECT_STREQ(t.Format(""), "");
  EXPECT_STREQ(t.Format(nullptr), "");
  // A result longer than the class library's 128-byte buffer is not lost.
  const std::string longFormat(100, 'x');
  EXPECT_EQ(std::string(t.Format((longFormat + "%Y%Y%Y%Y%Y%Y%Y%Y").c_str())),
            longFormat + "20242024202420242024202420242024");
}

TEST_F(TimeZoneTest, CTimeArithmeticAndEdgeCases) {
  const CTime a(2024, 2, 28, 23, 0, 0);
  const CTime b(2024, 3, 1, 1, 30, 15);
  const CTimeSpan span = b - a;
  EXPECT_EQ(span.GetDays(), 1);
  EXPECT_EQ(span.GetHours(), 2);
  EXPECT_EQ(span.GetMinutes(), 30);
  EXPECT_EQ(span.GetSeconds(), 15);
  EXPECT_EQ(span.GetTotalHours(), 26);
  EXPECT_EQ(a + span, b);
  EXPECT_EQ(b - span, a);
  EXPECT_LT(a, b);
  CTime c = a;
  c += CTimeSpan(0, 0, 0, 1);
  EXPECT_EQ(c.GetSecond(), 1);

  // Days beyond the month's end roll over; fields out of range are refused.
  EXPECT_EQ(CTime(2023, 2, 31, 0, 0, 0), CTime(2023, 3, 3, 0, 0, 0));
  const int bad[][6] = {{1899, 12, 31, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {2024, 1, 0, 0, 0, 0},
                        {2024, 1, 32, 0, 0, 0},  {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0},
                        {2024, 1, 1, 0, 0, -1}};
  for (const auto& f : bad) {
    bool thrown = false;
    try {
      CTime t(f[0], f[1], f[2], f[3], f[4], f[5]);
    } catch (CInvalidArgException* e) {
      thrown = true;
      e->Delete();
    }
    EXPECT_TRUE(thrown) << f[0] << "-" << f[1] << "-" << f[2] << " " << f[3] << ":" << f[4] << ":" << f[5];
  }

  // A SYSTEMTIME before 1900 gives time 0.
  const SYSTEMTIME early{1899, 1, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(CTime(early).GetTime(), 0);
}

TEST(TimeSpanTest, FieldsAndFormat) {
  const CTimeSpan s(3, 4, 5, 6);
  EXPECT_EQ(s.GetTotalSeconds(), ((3 * 24 + 4) * 60 + 5) * 60 + 6);
  EXPECT_EQ(s.GetTotalMinutes(), (3 * 24 + 4) * 60 + 5);
  EXPECT_STREQ(s.Format("%D days, %H:%M:%S %%"), "3 days, 04:05:06 %");
  EXPECT_STREQ(CTimeSpan(400, 0, 0, 0).Format("%D"), "400");
  // An unknown or trailing '%' is kept.
  EXPECT_STREQ(s.Format("%Q 100%"), "%Q 100%");
  EXPECT_STREQ(s.Format("経過%H時間"), "経過04時間");
  const CTimeSpan negative = CTimeSpan(0) - CTimeSpan(0, 1, 30, 0);
  EXPECT_EQ(negative.GetTotalMinutes(), -90);
  EXPECT_EQ(negative.GetHours(), -1);
  EXPECT_EQ(negative.GetMinutes(), -30);
}

}  // namespace time_test
