#include "afx/afxtime.h"

#include <cerrno>
#include <ctime>
#include <string>

#include "afx/afxexcept.h"
#include "win/wintime.h"

namespace afxtime_detail {

// Rewrites the Windows-only parts of a format for the C library: "%#x" (no
// leading zeros) becomes "%-x", "%#c"/"%#x" the long forms, "%c" the Windows
// short form. '%' is never a trail byte of a double-byte character, so a
// byte scan is safe.
std::string TranslateFormat(const char* fmt) {
  std::string out;
  for (const char* p = fmt; *p != '\0'; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    const char* conv = p + 1;
    bool alt = false;
    if (*conv == '#') {
      alt = true;
      ++conv;
    }
    switch (*conv) {
      case '\0':
        out += '%';
        p = conv - 1;
        break;
      case 'c':
        out += alt ? "%A, %B %-d, %Y, %H:%M:%S" : "%m/%d/%y %H:%M:%S";
        p = conv;
        break;
      case 'x':
        out += alt ? "%A, %B %-d, %Y" : "%m/%d/%y";
        p = conv;
        break;
      case 'd':
      case 'H':
      case 'I':
      case 'j':
      case 'm':
      case 'M':
      case 'S':
      case 'U':
      case 'w':
      case 'W':
      case 'y':
      case 'Y':
        out += alt ? "%-" : "%";
        out += *conv;
        p = conv;
        break;
      default:
        out += '%';
        out += *conv;
        p = conv;
        break;
    }
  }
  return out;
}

CString FormatTm(const char* pFormat, const tm& t) {
  if (pFormat == nullptr || *pFormat == '\0') return CString();
  const std::string fmt = TranslateFormat(pFormat);
  // The class library formats into 128 bytes; longer results get more room here
  // rather than coming back empty.
  for (size_t size = 128; size <= 65536; size *= 4) {
    std::string buf(size, '\0');
    const size_t n = strftime(buf.data(), size, fmt.c_str(), &t);
    if (n > 0) return CString(buf.data(), static_cast<int>(n));
  }
  return CString();
}

}  // namespace afxtime_detail

CString CTimeSpan::Format(LPCTSTR pFormat) const {
  CString result;
  if (pFormat == nullptr) return result;
  for (const char* p = pFormat; *p != '\0'; ++p) {
    if (*p != '%') {
      result += *p;
      continue;
    }
    const char ch = p[1];
    if (ch == '\0') {
      result += '%';
      break;
    }
    ++p;
    switch (ch) {
      case '%':
        result += '%';
        break;
      case 'D':
        result.AppendFormat("%lld", static_cast<long long>(GetDays()));
        break;
      case 'H':
        result.AppendFormat("%02d", static_cast<int>(GetHours()));
        break;
      case 'M':
        result.AppendFormat("%02d", static_cast<int>(GetMinutes()));
        break;
      case 'S':
        result.AppendFormat("%02d", static_cast<int>(GetSeconds()));
        break;
      default:
        result += '%';
        result += ch;
        break;
    }
  }
  return result;
}

CTime CTime::GetCurrentTime() { return CTime(::time(nullptr)); }

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
  if (nYear < 1900 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31 || nHour < 0 || nHour > 23 || nMin < 0 ||
      nMin > 59 || nSec < 0 || nSec > 59)
    AfxThrowInvalidArgException();
  tm atm{};
  atm.tm_sec = nSec;
  atm.tm_min = nMin;
  atm.tm_hour = nHour;
  atm.tm_mday = nDay;
  atm.tm_mon = nMonth - 1;
  atm.tm_year = nYear - 1900;
  atm.tm_isdst = nDST;
  errno = 0;
  m_time = mktime(&atm);
  if (m_time == -1 && errno != 0) AfxThrowInvalidArgException();
}

CTime::CTime(const SYSTEMTIME& sysTime, int nDST) : m_time(0) {
  if (sysTime.wYear < 1900) return;
  *this = CTime(sysTime.wYear, sysTime.wMonth, sysTime.wDay, sysTime.wHour, sysTime.wMinute, sysTime.wSecond, nDST);
}

CTime::CTime(const FILETIME& fileTime, int nDST) : m_time(0) {
  FILETIME local;
  SYSTEMTIME st;
  if (!FileTimeToLocalFileTime(&fileTime, &local) || !FileTimeToSystemTime(&local, &st))
    AfxThrowInvalidArgException();
  *this = CTime(st, nDST);
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const {
  if (ptm == nullptr) return nullptr;
  tm t{};
  if (gmtime_r(&m_time, &t) == nullptr) return nullptr;
  *ptm = t;
  return ptm;
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const {
  if (ptm == nullptr) return nullptr;
  tm t{};
  if (localtime_r(&m_time, &t) == nullptr) return nullptr;
  *ptm = t;
  return ptm;
}

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const {
  tm t{};
  if (GetLocalTm(&t) == nullptr) return false;
  if (t.tm_year + 1900 < 0 || t.tm_year + 1900 > 0xFFFF) return false;
  st.wYear = static_cast<WORD>(t.tm_year + 1900);
  st.wMonth = static_cast<WORD>(t.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(t.tm_wday);
  st.wDay = static_cast<WORD>(t.tm_mday);
  st.wHour = static_cast<WORD>(t.tm_hour);
  st.wMinute = static_cast<WORD>(t.tm_min);
  st.wSecond = static_cast<WORD>(t.tm_sec);
  st.wMilliseconds = 0;
  return true;
}

int CTime::GetYear() const {
  tm t{};
  return GetLocalTm(&t) ? t.tm_year + 1900 : 0;
}

int CTime::GetMonth() const {
  tm t{};
  return GetLocalTm(&t) ? t.tm_mon + 1 : 0;
}

int CTime::GetDay() const {
  tm t{};
  return GetLocalTm(&t) ? t.tm_mday : 0;
}

int CTime::GetHour() const {
  tm t{};
  return GetLocalTm(&t) ? t.tm_hour : -1;
}

int CTime::GetMinute() const {
  tm t{};
  return GetLocalTm(&t) ? t.tm_min : -1;
}

int CTime::GetSecond() const {
  tm t{};
  return GetLocalTm(&t) ? t.tm_sec : -1;
}

int CTime::GetDayOfWeek() const {
  tm t{};
  return GetLocalTm(&t) ? t.tm_wday + 1 : 0;
}

CString CTime::Format(LPCTSTR pFormat) const {
  tm t{};
  if (GetLocalTm(&t) == nullptr) AfxThrowInvalidArgException();
  return afxtime_detail::FormatTm(pFormat, t);
}

CString CTime::FormatGmt(LPCTSTR pFormat) const {
  tm t{};
  if (GetGmtTm(&t) == nullptr) AfxThrowInvalidArgException();
  return afxtime_detail::FormatTm(pFormat, t);
}
