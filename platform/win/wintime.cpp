#include "win/wintime.h"

#include <time.h>

#include <cstdint>

namespace wintime_detail {

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerDay = kTicksPerSecond * 86400;
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kDaysTo1970 = 134774;
constexpr uint64_t kMaxFileTime = 0x7FFFFFFFFFFFFFFFull;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

bool IsLeap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(unsigned y, unsigned m) {
  static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

uint64_t ToU64(const FILETIME& ft) { return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

void FromU64(uint64_t v, FILETIME& ft) {
  ft.dwLowDateTime = static_cast<DWORD>(v);
  ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
}

// Current UTC time in 100-ns ticks since 1601.
uint64_t NowTicks() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<uint64_t>((static_cast<int64_t>(ts.tv_sec) + kDaysTo1970 * 86400) * kTicksPerSecond +
                               ts.tv_nsec / 100);
}

// Offset of local time from UTC now, in seconds (east positive).
int64_t CurrentZoneOffset() {
  time_t now = time(nullptr);
  tm local{};
  if (localtime_r(&now, &local) == nullptr) return 0;
  return local.tm_gmtoff;
}

bool ShiftFileTime(const FILETIME* in, LPFILETIME out, int64_t seconds) {
  if (in == nullptr || out == nullptr) return false;
  const uint64_t v = ToU64(*in);
  if (v > kMaxFileTime) return false;
  const int64_t shifted = static_cast<int64_t>(v) + seconds * kTicksPerSecond;
  if (shifted < 0) return false;
  FromU64(static_cast<uint64_t>(shifted), *out);
  return true;
}

}  // namespace wintime_detail

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft) {
  using namespace wintime_detail;
  if (st == nullptr || ft == nullptr) return FALSE;
  if (st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
      st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 ||
      st->wMilliseconds > 999)
    return FALSE;
  const int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) + kDaysTo1970;
  const int64_t secs = st->wHour * 3600 + st->wMinute * 60 + st->wSecond;
  const int64_t ticks = days * kTicksPerDay + secs * kTicksPerSecond + st->wMilliseconds * int64_t{10000};
  FromU64(static_cast<uint64_t>(ticks), *ft);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st) {
  using namespace wintime_detail;
  if (ft == nullptr || st == nullptr) return FALSE;
  const uint64_t v = ToU64(*ft);
  if (v > kMaxFileTime) return FALSE;
  const int64_t days = static_cast<int64_t>(v / kTicksPerDay);
  const int64_t rest = static_cast<int64_t>(v % kTicksPerDay);
  int64_t y;
  unsigned m, d;
  CivilFromDays(days - kDaysTo1970, y, m, d);
  st->wYear = static_cast<WORD>(y);
  st->wMonth = static_cast<WORD>(m);
  st->wDay = static_cast<WORD>(d);
  // 1601-01-01 was a Monday.
  st->wDayOfWeek = static_cast<WORD>((days + 1) % 7);
  const int64_t secs = rest / kTicksPerSecond;
  st->wHour = static_cast<WORD>(secs / 3600);
  st->wMinute = static_cast<WORD>(secs / 60 % 60);
  st->wSecond = static_cast<WORD>(secs % 60);
  st->wMilliseconds = static_cast<WORD>(rest % kTicksPerSecond / 10000);
  return TRUE;
}

void GetSystemTimeAsFileTime(LPFILETIME lpFileTime) {
  if (lpFileTime == nullptr) return;
  wintime_detail::FromU64(wintime_detail::NowTicks(), *lpFileTime);
}

void GetSystemTime(LPSYSTEMTIME lpSystemTime) {
  if (lpSystemTime == nullptr) return;
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  FileTimeToSystemTime(&ft, lpSystemTime);
}

void GetLocalTime(LPSYSTEMTIME lpSystemTime) {
  if (lpSystemTime == nullptr) return;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  time_t secs = ts.tv_sec;
  localtime_r(&secs, &local);
  lpSystemTime->wYear = static_cast<WORD>(local.tm_year + 1900);
  lpSystemTime->wMonth = static_cast<WORD>(local.tm_mon + 1);
  lpSystemTime->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  lpSystemTime->wDay = static_cast<WORD>(local.tm_mday);
  lpSystemTime->wHour = static_cast<WORD>(local.tm_hour);
  lpSystemTime->wMinute = static_cast<WORD>(local.tm_min);
  // A leap second shows as 59, as Windows never reports 60.
  lpSystemTime->wSecond = static_cast<WORD>(local.tm_sec > 59 ? 59 : local.tm_sec);
  lpSystemTime->wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1000000);
}

BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime) {
  return wintime_detail::ShiftFileTime(lpFileTime, lpLocalFileTime, wintime_detail::CurrentZoneOffset()) ? TRUE
                                                                                                         : FALSE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime) {
  return wintime_detail::ShiftFileTime(lpLocalFileTime, lpFileTime, -wintime_detail::CurrentZoneOffset()) ? TRUE
                                                                                                          : FALSE;
}

LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2) {
  const uint64_t a = wintime_detail::ToU64(*lpFileTime1);
  const uint64_t b = wintime_detail::ToU64(*lpFileTime2);
  return a < b ? -1 : (a > b ? 1 : 0);
}

BOOL DosDateTimeToFileTime(WORD date, WORD time, LPFILETIME ft) {
  if (ft == nullptr) return FALSE;
  SYSTEMTIME st{};
  st.wYear = WORD(1980 + (date >> 9));
  st.wMonth = WORD((date >> 5) & 0x0F);
  st.wDay = WORD(date & 0x1F);
  st.wHour = WORD(time >> 11);
  st.wMinute = WORD((time >> 5) & 0x3F);
  st.wSecond = WORD((time & 0x1F) * 2);
  return SystemTimeToFileTime(&st, ft);
}
