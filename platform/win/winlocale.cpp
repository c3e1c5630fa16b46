#include "win/winlocale.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "win/codepage.h"

namespace winlocale_detail {

struct LocaleRow {
  LCID lcid;
  UINT ansiCp;
  UINT oemCp;
  const char* abbrev;   // three-letter abbreviated language name
  const char* iso639;   // two-letter language code
  const char* english;  // English language name
  const char* local;    // name in the interface language (Japanese)
};

// The languages of the code-page table plus the common Western ones.
const LocaleRow kLocales[] = {
    {0x0411, 932, 932, "JPN", "ja", "Japanese", "日本語"},
    {0x0409, 1252, 437, "ENU", "en", "English", "英語 (米国)"},
    {0x0809, 1252, 850, "ENG", "en", "English", "英語 (英国)"},
    {0x0804, 936, 936, "CHS", "zh", "Chinese", "中国語 (簡体字)"},
    {0x0404, 950, 950, "CHT", "zh", "Chinese", "中国語 (繁体字)"},
    {0x0412, 949, 949, "KOR", "ko", "Korean", "韓国語"},
    {0x041E, 874, 874, "THA", "th", "Thai", "タイ語"},
    {0x0415, 1250, 852, "PLK", "pl", "Polish", "ポーランド語"},
    {0x0405, 1250, 852, "CSY", "cs", "Czech", "チェコ語"},
    {0x040E, 1250, 852, "HUN", "hu", "Hungarian", "ハンガリー語"},
    {0x0450, 1251, 866, "MON", "mn", "Mongolian", "モンゴル語"},
    {0x0419, 1251, 866, "RUS", "ru", "Russian", "ロシア語"},
    {0x0408, 1253, 737, "ELL", "el", "Greek", "ギリシャ語"},
    {0x041F, 1254, 857, "TRK", "tr", "Turkish", "トルコ語"},
    {0x040D, 1255, 862, "HEB", "he", "Hebrew", "ヘブライ語"},
    {0x3801, 1256, 720, "ARU", "ar", "Arabic", "アラビア語 (アラブ首長国連邦)"},
    {0x0401, 1256, 720, "ARA", "ar", "Arabic", "アラビア語 (サウジアラビア)"},
    {0x0425, 1257, 775, "ETI", "et", "Estonian", "エストニア語"},
    {0x0426, 1257, 775, "LVI", "lv", "Latvian", "ラトビア語"},
    {0x0427, 1257, 775, "LTH", "lt", "Lithuanian", "リトアニア語"},
    {0x042A, 1258, 1258, "VIT", "vi", "Vietnamese", "ベトナム語"},
    {0x0407, 1252, 850, "DEU", "de", "German", "ドイツ語 (ドイツ)"},
    {0x040C, 1252, 850, "FRA", "fr", "French", "フランス語 (フランス)"},
    {0x0410, 1252, 850, "ITA", "it", "Italian", "イタリア語 (イタリア)"},
    {0x0C0A, 1252, 850, "ESN", "es", "Spanish", "スペイン語 (スペイン)"},
};

const LocaleRow* Find(LCID lcid) {
  if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT || lcid == 0) lcid = 0x0411;
  for (const auto& r : kLocales)
    if (r.lcid == (lcid & 0xFFFF)) return &r;
  return nullptr;
}

thread_local LCID tThreadLocale = 0x0411;
thread_local LANGID tUiLanguage = 0x0411;

}  // namespace winlocale_detail

LCID GetUserDefaultLCID() { return 0x0411; }
LCID GetSystemDefaultLCID() { return 0x0411; }
LANGID GetUserDefaultLangID() { return 0x0411; }
LANGID GetSystemDefaultLangID() { return 0x0411; }
LANGID GetUserDefaultUILanguage() { return 0x0411; }
LANGID GetSystemDefaultUILanguage() { return 0x0411; }

LCID GetThreadLocale() { return winlocale_detail::tThreadLocale; }

BOOL SetThreadLocale(LCID lcid) {
  if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT) lcid = 0x0411;
  if (!winlocale_detail::Find(lcid) || lcid == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  winlocale_detail::tThreadLocale = lcid;
  return TRUE;
}

LANGID SetThreadUILanguage(LANGID lang) {
  if (lang == 0) lang = GetUserDefaultUILanguage();
  if (!winlocale_detail::Find(lang)) return 0;
  winlocale_detail::tUiLanguage = lang;
  return lang;
}

LANGID GetThreadUILanguage() { return winlocale_detail::tUiLanguage; }

BOOL IsValidLocale(LCID lcid, DWORD) { return winlocale_detail::Find(lcid) != nullptr && lcid != 0; }

int GetLocaleInfoA(LCID lcid, LCTYPE type, LPSTR data, int cch) {
  const auto* row = winlocale_detail::Find(lcid);
  if (!row || cch < 0 || (cch > 0 && data == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  bool asNumber = (type & LOCALE_RETURN_NUMBER) != 0;
  LCTYPE field = type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER);
  std::string text;
  DWORD number = 0;
  bool numeric = false;
  switch (field) {
    case LOCALE_ILANGUAGE: {
      char b[8];
      std::snprintf(b, sizeof b, "%04x", (unsigned)(row->lcid & 0xFFFF));
      text = b;
      number = row->lcid & 0xFFFF;
      numeric = true;
      break;
    }
    case LOCALE_SLANGUAGE: text = row->local; break;
    case LOCALE_SABBREVLANGNAME: text = row->abbrev; break;
    case LOCALE_SNATIVELANGNAME: text = row->lcid == 0x0411 ? row->local : row->english; break;
    case LOCALE_SENGLANGUAGE: text = row->english; break;
    case LOCALE_SISO639LANGNAME: text = row->iso639; break;
    case LOCALE_SDECIMAL: text = "."; break;
    case LOCALE_STHOUSAND: text = ","; break;
    case LOCALE_IDEFAULTANSICODEPAGE:
      number = row->ansiCp;
      text = std::to_string(number);
      numeric = true;
      break;
    case LOCALE_IDEFAULTCODEPAGE:
      number = row->oemCp;
      text = std::to_string(number);
      numeric = true;
      break;
    default: SetLastError(ERROR_INVALID_FLAGS); return 0;
  }
  if (asNumber) {
    if (!numeric) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    // The number is returned in the buffer as a DWORD; the sizes count TCHARs.
    if (cch == 0) return (int)sizeof(DWORD);
    if (cch < (int)sizeof(DWORD)) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    std::memcpy(data, &number, sizeof number);
    return (int)sizeof(DWORD);
  }
  int need = (int)text.size() + 1;
  if (cch == 0) return need;
  if (cch < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(data, text.c_str(), need);
  return need;
}

BOOL EnumSystemLocalesA(LOCALE_ENUMPROCA proc, DWORD) {
  if (proc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (const auto& r : winlocale_detail::kLocales) {
    char b[16];
    std::snprintf(b, sizeof b, "%08X", (unsigned)r.lcid);
    if (!proc(b)) break;
  }
  return TRUE;
}

namespace brask {

UINT LocaleAnsiCodePage(LCID lcid) {
  const auto* r = winlocale_detail::Find(lcid);
  return r && lcid != 0 ? r->ansiCp : 0;
}

ScopedThreadLocale::ScopedThreadLocale(LCID lcid) {
  if (lcid == 0 || LocaleAnsiCodePage(lcid) == 0) return;
  savedLcid_ = GetThreadLocale();
  savedCodePage_ = GetThreadCodePage();
  SetThreadLocale(lcid);
  SetThreadCodePage(LocaleAnsiCodePage(lcid));
  switched_ = true;
}

ScopedThreadLocale::~ScopedThreadLocale() {
  if (!switched_) return;
  SetThreadLocale(savedLcid_);
  SetThreadCodePage(savedCodePage_);
}

}  // namespace brask
