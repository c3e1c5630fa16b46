// Win32 locales: a table of locale ids with their code pages and names, the
// thread locale (per thread, never the process's C locale), the user default
// (Japanese, 0x0411) and locale information. Numbers keep "." as decimal
// separator whatever the thread locale: nothing here calls setlocale.
#pragma once

#include "win/winerror.h"
#include "win/wintypes.h"

typedef DWORD LCTYPE;

#define LOCALE_NOUSEROVERRIDE 0x80000000u
#define LOCALE_RETURN_NUMBER 0x20000000u

#define LOCALE_ILANGUAGE 0x00000001u
#define LOCALE_SLANGUAGE 0x00000002u
#define LOCALE_SABBREVLANGNAME 0x00000003u
#define LOCALE_SNATIVELANGNAME 0x00000004u
#define LOCALE_IDEFAULTCODEPAGE 0x0000000Bu
#define LOCALE_SDECIMAL 0x0000000Eu
#define LOCALE_STHOUSAND 0x0000000Fu
#define LOCALE_SENGLANGUAGE 0x00001001u
#define LOCALE_IDEFAULTANSICODEPAGE 0x00001004u
#define LOCALE_SISO639LANGNAME 0x00000059u

#define LOCALE_SYSTEM_DEFAULT 0x0800u
#define LOCALE_USER_DEFAULT 0x0400u
#define LCID_INSTALLED 0x00000001u
#define LCID_SUPPORTED 0x00000002u

#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#define PRIMARYLANGID(lgid) ((WORD)(lgid) & 0x3ff)
#define SUBLANGID(lgid) ((WORD)(lgid) >> 10)
#define MAKELCID(lgid, srtid) ((DWORD)((((DWORD)((WORD)(srtid))) << 16) | ((DWORD)((WORD)(lgid)))))
#define LANGIDFROMLCID(lcid) ((WORD)(lcid))

LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();
LANGID GetUserDefaultLangID();
LANGID GetSystemDefaultLangID();
LANGID GetUserDefaultUILanguage();
LANGID GetSystemDefaultUILanguage();

// The calling thread's locale: the user default until SetThreadLocale changes it.
LCID GetThreadLocale();
// FALSE (ERROR_INVALID_PARAMETER) for a locale the table does not know.
BOOL SetThreadLocale(LCID Locale);
// The thread's interface language; returns the language set (0 when unknown).
LANGID SetThreadUILanguage(LANGID LangId);
LANGID GetThreadUILanguage();

BOOL IsValidLocale(LCID Locale, DWORD dwFlags);
// Answers the fields listed above. Length with NUL; with cchData 0 the size
// needed; a small buffer gives 0 and ERROR_INSUFFICIENT_BUFFER; an unknown
// field ERROR_INVALID_FLAGS; an unknown locale ERROR_INVALID_PARAMETER.
int GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData);

// Called with each locale id as eight hexadecimal digits; FALSE stops.
typedef BOOL (*LOCALE_ENUMPROCA)(LPSTR);
BOOL EnumSystemLocalesA(LOCALE_ENUMPROCA lpLocaleEnumProc, DWORD dwFlags);

namespace brask {

// The ANSI code page of a locale in the table; 0 when unknown.
UINT LocaleAnsiCodePage(LCID lcid);

// Switches the thread locale and the thread's ANSI code page (CP_THREAD_ACP)
// for a scope, restoring both at its end. A locale of 0 or one the table does
// not know changes nothing.
class ScopedThreadLocale {
 public:
  explicit ScopedThreadLocale(LCID lcid);
  ~ScopedThreadLocale();
  ScopedThreadLocale(const ScopedThreadLocale&) = delete;
  ScopedThreadLocale& operator=(const ScopedThreadLocale&) = delete;

 private:
  LCID savedLcid_ = 0;
  UINT savedCodePage_ = 0;
  bool switched_ = false;
};

}  // namespace brask
