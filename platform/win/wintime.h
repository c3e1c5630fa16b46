// Win32 time services: SYSTEMTIME / FILETIME conversions and the current time.
// FILETIME counts 100-nanosecond intervals since 1601-01-01 00:00 UTC.
#pragma once

#include "win/wintypes.h"

void GetSystemTime(LPSYSTEMTIME lpSystemTime);
void GetLocalTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTimeAsFileTime(LPFILETIME lpFileTime);

// Fails (FALSE) for a field out of range: year 1601-30827, month 1-12, a day
// that does not exist in that month, hour, minute, second or milliseconds too large.
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
// Fails for values of 0x8000000000000000 and above; fills in the day of the week.
BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);

// Both use the zone offset in effect now (not the one at the converted date),
// as the Win32 functions do.
BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);

// An MS-DOS date and time (2-second steps, years from 1980) as a FILETIME,
// without a zone conversion. Fails for a field out of range.
BOOL DosDateTimeToFileTime(WORD wFatDate, WORD wFatTime, LPFILETIME lpFileTime);

// -1, 0 or 1 as the first time is earlier, equal or later.
LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2);
