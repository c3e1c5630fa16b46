// Tests platform/win/winsys.cpp.
#include <gtest/gtest.h>

#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "win/codepage.h"
#include "win/winlocale.h"
#include "win/winsys.h"

namespace win_sys_test {

TEST(WinEnvTest, VariablesConvertAndIgnoreCase) {
  ASSERT_TRUE(SetEnvironmentVariableA("BRASK_TEST_表", "値;C:\\x"));
  const char* os = std::getenv("BRASK_TEST_\xE8\xA1\xA8");  // UTF-8 on the OS
  ASSERT_NE(os, nullptr);
  EXPECT_STREQ(os, "\xE5\x80\xA4;C:\\x");
  char buf[64];
  DWORD n = GetEnvironmentVariableA("brask_test_表", buf, sizeof buf);
  EXPECT_STREQ(buf, "値;C:\\x");
  EXPECT_EQ(n, std::strlen("値;C:\\x"));
  EXPECT_EQ(GetEnvironmentVariableA("BRASK_TEST_表", buf, 3), n + 1);  // size needed with NUL
  // Setting under another case replaces the existing variable.
  ASSERT_TRUE(SetEnvironmentVariableA("Brask_Test_表", "new"));
  EXPECT_STREQ(std::getenv("BRASK_TEST_\xE8\xA1\xA8"), "new");
  ASSERT_TRUE(SetEnvironmentVariableA("BRASK_TEST_表", nullptr));
  EXPECT_EQ(GetEnvironmentVariableA("BRASK_TEST_表", buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ENVVAR_NOT_FOUND);
}

TEST(WinEnvTest, ExpandReplacesKnownNamesOnly) {
  ASSERT_TRUE(SetEnvironmentVariableA("BRASK_X", "/opt/x"));
  std::string src = "%brask_x%\\a %BRASK_UNSET_Y% 100%";
  char buf[128];
  DWORD need = ExpandEnvironmentStringsA(src.c_str(), buf, sizeof buf);
  EXPECT_STREQ(buf, "/opt/x\\a %BRASK_UNSET_Y% 100%");
  EXPECT_EQ(need, std::strlen(buf) + 1);
  EXPECT_EQ(ExpandEnvironmentStringsA(src.c_str(), buf, 4), need);
  SetEnvironmentVariableA("BRASK_X", nullptr);
}

// The count follows the processors the caller may run on, not the machine's.
TEST(WinSysTest, UsableProcessorsFollowTheAffinity) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(brask::UsableProcessors(), static_cast<unsigned>(CPU_COUNT(&all)));
  std::vector<int> cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &all)) cpus.push_back(c);
  for (size_t want : {size_t{1}, size_t{2}}) {
    if (cpus.size() < want) continue;
    unsigned got = 0;
    std::thread t([&] {  // the affinity of this thread only
      cpu_set_t some;
      CPU_ZERO(&some);
      for (size_t i = 0; i < want; ++i) CPU_SET(cpus[i], &some);
      if (sched_setaffinity(0, sizeof some, &some) == 0) got = brask::UsableProcessors();
    });
    t.join();
    EXPECT_EQ(got, want);
  }
}

TEST(WinSysTest, CountersAndNames) {
  LARGE_INTEGER f, a, b;
  ASSERT_TRUE(QueryPerformanceFrequency(&f));
  EXPECT_EQ(f.QuadPart, 1000000000LL);
  ASSERT_TRUE(QueryPerformanceCounter(&a));
  ASSERT_TRUE(QueryPerformanceCounter(&b));
  EXPECT_LE(a.QuadPart, b.QuadPart);
  EXPECT_LE(GetTickCount64() / 1000, (ULONGLONG)b.QuadPart / 1000000000 + 1);

  char buf[256];
  DWORD size = 1;
  EXPECT_FALSE(GetUserNameA(buf, &size));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  DWORD need = size;
  size = sizeof buf;
  ASSERT_TRUE(GetUserNameA(buf, &size));
  EXPECT_EQ(size, need);
  EXPECT_EQ(size, std::strlen(buf) + 1);
  size = 1;
  EXPECT_FALSE(GetComputerNameA(buf, &size));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_BUFFER_OVERFLOW);
  size = sizeof buf;
  ASSERT_TRUE(GetComputerNameA(buf, &size));
  EXPECT_EQ(size, std::strlen(buf));
  EXPECT_NE(GetCurrentThreadId(), 0u);
}

struct LocaleCase {
  LCID lcid;
  const char* abbrev;
  const char* english;
  UINT ansiCp;
};

class WinLocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(WinLocaleTest, TableAnswers) {
  const auto& c = GetParam();
  char buf[64];
  ASSERT_GT(GetLocaleInfoA(c.lcid, LOCALE_SABBREVLANGNAME, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, c.abbrev);
  ASSERT_GT(GetLocaleInfoA(c.lcid, LOCALE_SENGLANGUAGE, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, c.english);
  ASSERT_GT(GetLocaleInfoA(c.lcid, LOCALE_IDEFAULTANSICODEPAGE, buf, sizeof buf), 0);
  EXPECT_EQ((UINT)std::atoi(buf), c.ansiCp);
  DWORD cp = 0;
  EXPECT_EQ(GetLocaleInfoA(c.lcid, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER, reinterpret_cast<LPSTR>(&cp),
                           sizeof cp),
            (int)sizeof cp);
  EXPECT_EQ(cp, c.ansiCp);
  EXPECT_EQ(brask::LocaleAnsiCodePage(c.lcid), c.ansiCp);
}

INSTANTIATE_TEST_SUITE_P(Languages, WinLocaleTest,
                         ::testing::Values(LocaleCase{1041, "JPN", "Japanese", 932},
                                           LocaleCase{1033, "ENU", "English", 1252},
                                           LocaleCase{2052, "CHS", "Chinese", 936},
                                           LocaleCase{1028, "CHT", "Chinese", 950},
                                           LocaleCase{1042, "KOR", "Korean", 949},
                                           LocaleCase{1054, "THA", "Thai", 874},
                                           LocaleCase{1045, "PLK", "Polish", 1250},
                                           LocaleCase{1104, "MON", "Mongolian", 1251},
                                           LocaleCase{1032, "ELL", "Greek", 1253},
                                           LocaleCase{1055, "TRK", "Turkish", 1254},
                                           LocaleCase{1037, "HEB", "Hebrew", 1255},
                                           LocaleCase{14337, "ARU", "Arabic", 1256},
                                           LocaleCase{1061, "ETI", "Estonian", 1257},
                                           LocaleCase{1066, "VIT", "Vietnamese", 1258}));

TEST(WinLocaleInfoTest, ErrorsAndSizes) {
  EXPECT_EQ(GetUserDefaultLCID(), 0x0411u);
  EXPECT_EQ(GetLocaleInfoA(1041, LOCALE_SABBREVLANGNAME, nullptr, 0), 4);
  char small[2];
  EXPECT_EQ(GetLocaleInfoA(1041, LOCALE_SABBREVLANGNAME, small, sizeof small), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  char buf[64];
  EXPECT_EQ(GetLocaleInfoA(1041, 0x7777, buf, sizeof buf), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_FLAGS);
  EXPECT_EQ(GetLocaleInfoA(0x0999, LOCALE_SABBREVLANGNAME, buf, sizeof buf), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  ASSERT_GT(GetLocaleInfoA(1041, LOCALE_SLANGUAGE, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "日本語");
  int count = 0;
  static int* counter;
  counter = &count;
  EXPECT_TRUE(EnumSystemLocalesA(
      [](LPSTR id) -> BOOL {
        ++*counter;
        return std::strlen(id) == 8;
      },
      LCID_SUPPORTED));
  EXPECT_GE(count, 14);
}

TEST(WinLocaleGuardTest, SwitchesThisThreadOnlyAndKeepsThePeriod) {
  ASSERT_EQ(GetThreadLocale(), 0x0411u);
  UINT cpBefore = brask::GetThreadCodePage();
  {
    brask::ScopedThreadLocale guard(1049);  // Russian
    EXPECT_EQ(GetThreadLocale(), 1049u);
    EXPECT_EQ(brask::GetThreadCodePage(), 1251u);
    char num[16];
    std::snprintf(num, sizeof num, "%.1f", 1.5);
    EXPECT_STREQ(num, "1.5");
    LCID other = 0;
    std::thread([&] { other = GetThreadLocale(); }).join();
    EXPECT_EQ(other, 0x0411u);
    {
      brask::ScopedThreadLocale inner(0);  // no switch
      EXPECT_EQ(GetThreadLocale(), 1049u);
    }
    EXPECT_EQ(GetThreadLocale(), 1049u);
  }
  EXPECT_EQ(GetThreadLocale(), 0x0411u);
  EXPECT_EQ(brask::GetThreadCodePage(), cpBefore);
  EXPECT_FALSE(SetThreadLocale(0x0999));
}

}  // namespace win_sys_test
