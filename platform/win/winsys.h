// Win32 process services: tick counts and the performance counter, sleeping,
// environment variables (code page 932 in the API, UTF-8 on the OS; names
// without regard to case, as on Windows), process and thread ids, user and
// computer names, the system version and the floating-point reset.
#pragma once

#include "win/winerror.h"
#include "win/wintypes.h"

DWORD GetTickCount();
ULONGLONG GetTickCount64();
// Nanoseconds of the monotonic clock; the frequency is 1e9.
BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);
void Sleep(DWORD dwMilliseconds);

// Debugger output: handed to the installed sink; without one, written to
// standard error when the environment variable BRASK_DEBUG_OUTPUT is set.
void OutputDebugStringA(LPCSTR lpOutputString);
namespace brask {
typedef void (*DebugOutputSink)(const char* text);
// Installs a sink (null: the default); returns the previous one.
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);
// The processors this process may run on (its affinity), at least 1.
unsigned UsableProcessors();
}  // namespace brask

// Length without NUL, or the size needed with NUL when the buffer is too small;
// 0 and ERROR_ENVVAR_NOT_FOUND when the variable does not exist.
DWORD GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize);
// A null value removes the variable.
BOOL SetEnvironmentVariableA(LPCSTR lpName, LPCSTR lpValue);
// %NAME% becomes the variable's value; unknown names stay as written. Returns
// the size needed with NUL (larger than nSize when the text did not fit).
DWORD ExpandEnvironmentStringsA(LPCSTR lpSrc, LPSTR lpDst, DWORD nSize);

DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();
// *pcbBuffer: size of the buffer in; length with NUL out. Too small: ERROR_INSUFFICIENT_BUFFER.
BOOL GetUserNameA(LPSTR lpBuffer, LPDWORD pcbBuffer);
// *nSize: size of the buffer in; length without NUL out. Too small: ERROR_BUFFER_OVERFLOW.
BOOL GetComputerNameA(LPSTR lpBuffer, LPDWORD nSize);

typedef struct _OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
} OSVERSIONINFOA, *LPOSVERSIONINFOA;
typedef OSVERSIONINFOA OSVERSIONINFO;
#define VER_PLATFORM_WIN32_NT 2
// Reports an NT-family system of version 6.2.
BOOL GetVersionExA(LPOSVERSIONINFOA lpVersionInformation);

typedef struct _SYSTEM_INFO {
  WORD wProcessorArchitecture;
  WORD wReserved;
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
} SYSTEM_INFO, *LPSYSTEM_INFO;
void GetSystemInfo(LPSYSTEM_INFO lpSystemInfo);

// Restores the default floating-point environment (rounding, exception flags).
void _fpreset();
