#include "figure/RoUserLog.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "base/KernelInit.h"
#include "base/RoLocalResource.h"
#include "win/codepage.h"
#include "win/winsys.h"
#include "win/wintime.h"

IMPLEMENT_SERIAL(CRoUserLog, CObject, 1)

namespace RoUserLog_detail {

const char kTag[] = "@UserLog@";
constexpr DWORD kVersion = 1;
constexpr UINT kMorning = 6021;
constexpr UINT kAfternoon = 6022;

[[noreturn]] void Fail(int cause) { AfxThrowArchiveException(cause, "CRoUserLog"); }

}  // namespace RoUserLog_detail

void roUserLogCutUserName(const char* name, char user[32]) {
  memset(user, 0, 32);
  if (name == nullptr) return;
  size_t n = strnlen(name, 256);
  if (n > 31) {
    n = 31;
    // Drop a lead byte left without its trail byte.
    size_t i = 0;
    while (i < n) i += IsDBCSLeadByteEx(932, static_cast<BYTE>(name[i])) ? 2 : 1;
    if (i > n) n -= 1;
  }
  memcpy(user, name, n);
}

void roUserLogUserName(char user[32]) {
  char name[256] = {};
  DWORD size = sizeof(name);
  memset(user, 0, 32);
  if (!GetUserNameA(name, &size)) return;
  roUserLogCutUserName(name, user);
}

CRoUserLog::CRoUserLog() {
  memset(&m_log, 0, sizeof(m_log));
  SYSTEMTIME now;
  GetLocalTime(&now);
  m_log.time = now;
  roUserLogUserName(m_log.user);
}

CRoUserLog::CRoUserLog(const CRoUserLog& other) : CObject(), m_log(other.m_log), m_strComment(other.m_strComment) {}

CRoUserLog& CRoUserLog::operator=(const CRoUserLog& other) {
  m_log = other.m_log;
  m_strComment = other.m_strComment;
  return *this;
}

CRoUserLog::~CRoUserLog() = default;

int CRoUserLog::GetAccessLog(FileAccessLog* target) const {
  if (target == nullptr) return 0;
  *target = m_log;
  return 1;
}

int CRoUserLog::SetAccessLog(const FileAccessLog* source) {
  if (source == nullptr) return 0;
  m_log = *source;
  return 1;
}

int CRoUserLog::SetComment(const char* text) {
  m_strComment = text != nullptr ? text : "";
  return 1;
}

CString CRoUserLog::GetDateString(BOOL date, BOOL time) const {
  using namespace RoUserLog_detail;
  const SYSTEMTIME st = m_log.time;
  time_t t = 0;
  if (st.wYear >= 1900) {
    if (st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 || st.wDay > 31 || st.wHour > 23 || st.wMinute > 59 ||
        st.wSecond > 59)
      AfxThrowOleException(E_FAIL);
    tm local{};
    local.tm_year = st.wYear - 1900;
    local.tm_mon = st.wMonth - 1;
    local.tm_mday = st.wDay;
    local.tm_hour = st.wHour;
    local.tm_min = st.wMinute;
    local.tm_sec = st.wSecond;
    local.tm_isdst = -1;
    errno = 0;
    t = mktime(&local);
    // Calendar times start at 1970.
    if (t < 0) AfxThrowOleException(E_INVALIDARG);
  }
  tm back{};
  if (localtime_r(&t, &back) == nullptr || back.tm_year == 0) return CString();
  CString text;
  if (date) text.Format("%d/%02d/%02d", back.tm_year + 1900, back.tm_mon + 1, back.tm_mday);
  if (date && time) text += " ";
  if (time) {
    text += CRoLocalResource::ToString(HalcorDLL, back.tm_hour < 12 ? kMorning : kAfternoon);
    CString clock;
    clock.Format("%02d:%02d:%02d", back.tm_hour > 12 ? back.tm_hour - 12 : back.tm_hour, back.tm_min, back.tm_sec);
    text += clock;
  }
  return text;
}

void CRoUserLog::Serialize(CArchive& ar) {
  using namespace RoUserLog_detail;
  const uint8_t zeros[16] = {};
  if (ar.IsStoring()) {
    ar << CString(kTag) << kVersion << m_strComment;
    ar.Write(&m_log, sizeof(m_log));
    ar.Write(zeros, sizeof(zeros));
    return;
  }
  CString tag;
  ar >> tag;
  if (tag != kTag) Fail(CArchiveException::badIndex);
  DWORD version = 0;
  ar >> version;
  if (version != kVersion) Fail(CArchiveException::badSchema);
  CString comment;
  ar >> comment;
  FileAccessLog log;
  uint8_t reserved[16];
  if (ar.Read(&log, sizeof(log)) != sizeof(log) || ar.Read(reserved, sizeof(reserved)) != sizeof(reserved))
    Fail(CArchiveException::endOfFile);
  m_strComment = comment;
  m_log = log;
}
