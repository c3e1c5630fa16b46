#include "win/winsys.h"

#include <pwd.h>
#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "win/codepage.h"

extern char** environ;

namespace winsys_detail {

std::mutex& EnvMutex() {
  static std::mutex m;
  return m;
}

uint64_t MonotonicNs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint64_t)ts.tv_sec * 1000000000ULL + (uint64_t)ts.tv_nsec;
}

bool SameNameNoCase(const char* a, size_t alen, const char* b, size_t blen) {
  if (alen != blen) return false;
  for (size_t i = 0; i < alen; ++i) {
    unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

// The OS name of a variable: the exact one when set, else a set one differing in case.
// Caller holds EnvMutex.
std::string FindEnvName(const std::string& name, bool* found) {
  *found = false;
  if (::getenv(name.c_str())) {
    *found = true;
    return name;
  }
  for (char** e = environ; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (!eq) continue;
    if (SameNameNoCase(*e, (size_t)(eq - *e), name.c_str(), name.size())) {
      *found = true;
      return std::string(*e, (size_t)(eq - *e));
    }
  }
  return name;
}

bool GetEnvApi(const std::string& apiName, std::string* value) {
  std::string osName = brask::Cp932ToUtf8(apiName);
  std::lock_guard<std::mutex> lock(EnvMutex());
  bool found;
  std::string n = FindEnvName(osName, &found);
  if (!found) return false;
  *value = brask::Utf8ToCp932(::getenv(n.c_str()));
  return true;
}

}  // namespace winsys_detail

DWORD GetTickCount() { return (DWORD)(winsys_detail::MonotonicNs() / 1000000ULL); }
ULONGLONG GetTickCount64() { return winsys_detail::MonotonicNs() / 1000000ULL; }

BOOL QueryPerformanceCounter(LARGE_INTEGER* c) {
  if (!c) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  c->QuadPart = (LONGLONG)winsys_detail::MonotonicNs();
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* f) {
  if (!f) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  f->QuadPart = 1000000000LL;
  return TRUE;
}

namespace winsys_detail {
std::atomic<brask::DebugOutputSink> gDebugSink{nullptr};
}  // namespace winsys_detail

void OutputDebugStringA(LPCSTR text) {
  if (text == nullptr) return;
  if (brask::DebugOutputSink sink = winsys_detail::gDebugSink.load()) {
    sink(text);
    return;
  }
  const char* on = std::getenv("BRASK_DEBUG_OUTPUT");
  if (on != nullptr && *on != 0) std::fputs(text, stderr);
}

brask::DebugOutputSink brask::SetDebugOutputSink(DebugOutputSink sink) {
  return winsys_detail::gDebugSink.exchange(sink);
}

void Sleep(DWORD ms) {
  if (ms == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buf, DWORD size) {
  if (name == nullptr || *name == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string v;
  if (!winsys_detail::GetEnvApi(name, &v)) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  if (buf == nullptr || v.size() + 1 > size) return (DWORD)v.size() + 1;
  std::memcpy(buf, v.c_str(), v.size() + 1);
  SetLastError(ERROR_SUCCESS);
  return (DWORD)v.size();
}

BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
  if (name == nullptr || *name == '\0' || std::strchr(name, '=')) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string osName = brask::Cp932ToUtf8(name);
  std::lock_guard<std::mutex> lock(winsys_detail::EnvMutex());
  bool found;
  std::string n = winsys_detail::FindEnvName(osName, &found);
  int r = value ? ::setenv(n.c_str(), brask::Cp932ToUtf8(value).c_str(), 1) : (found ? ::unsetenv(n.c_str()) : 0);
  if (r != 0) {
    brask::SetLastErrorFromErrno();
    return FALSE;
  }
  if (!value && !found) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}

DWORD ExpandEnvironmentStringsA(LPCSTR src, LPSTR dst, DWORD size) {
  if (src == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string out;
  const char* p = src;
  const char* end = src + std::strlen(src);
  while (p < end) {
    if (*p == '%') {
      const char* q = p + 1;
      while (q < end && *q != '%') q += brask::MbCharLen(q, end);
      if (q < end && q > p + 1) {
        std::string v;
        if (winsys_detail::GetEnvApi(std::string(p + 1, q), &v)) {
          out += v;
          p = q + 1;
          continue;
        }
        // Unknown: keep "%NAME" and look again from the closing "%".
        out.append(p, q);
        p = q;
        continue;
      }
      out += *p++;
      continue;
    }
    int n = brask::MbCharLen(p, end);
    out.append(p, n);
    p += n;
  }
  DWORD need = (DWORD)out.size() + 1;
  if (dst && size >= need) std::memcpy(dst, out.c_str(), need);
  return need;
}

DWORD GetCurrentProcessId() { return (DWORD)::getpid(); }
DWORD GetCurrentThreadId() { return (DWORD)::syscall(SYS_gettid); }

BOOL GetUserNameA(LPSTR buf, LPDWORD size) {
  if (size == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string name;
  struct passwd pw, *res = nullptr;
  char tmp[4096];
  if (::getpwuid_r(::geteuid(), &pw, tmp, sizeof tmp, &res) == 0 && res && res->pw_name) name = res->pw_name;
  if (name.empty()) {
    const char* u = ::getenv("USER");
    name = u ? u : "";
  }
  name = brask::Utf8ToCp932(name);
  DWORD need = (DWORD)name.size() + 1;
  if (buf == nullptr || *size < need) {
    *size = need;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buf, name.c_str(), need);
  *size = need;
  return TRUE;
}

BOOL GetComputerNameA(LPSTR buf, LPDWORD size) {
  if (size == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) {
    brask::SetLastErrorFromErrno();
    return FALSE;
  }
  std::string name = brask::Utf8ToCp932(host);
  if (buf == nullptr || *size < name.size() + 1) {
    *size = (DWORD)name.size() + 1;
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  std::memcpy(buf, name.c_str(), name.size() + 1);
  *size = (DWORD)name.size();
  return TRUE;
}

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  if (info == nullptr || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  info->dwMajorVersion = 6;
  info->dwMinorVersion = 2;
  info->dwBuildNumber = 9200;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  info->szCSDVersion[0] = '\0';
  return TRUE;
}

void GetSystemInfo(LPSYSTEM_INFO si) {
  if (si == nullptr) return;
  std::memset(si, 0, sizeof *si);
  si->wProcessorArchitecture = 9;  // x64
  si->dwPageSize = (DWORD)::sysconf(_SC_PAGESIZE);
  si->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(0x10000);
  si->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(0x7FFFFFFEFFFFULL);
  long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  si->dwNumberOfProcessors = n > 0 ? (DWORD)n : 1;
  si->dwActiveProcessorMask = si->dwNumberOfProcessors >= 64 ? ~(DWORD_PTR)0 : (((DWORD_PTR)1 << si->dwNumberOfProcessors) - 1);
  si->dwProcessorType = 8664;
  si->dwAllocationGranularity = 65536;
}

void _fpreset() { std::fesetenv(FE_DFL_ENV); }

unsigned brask::UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? n : 1;
}
