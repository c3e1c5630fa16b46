#include "base/RoLocaleHelper.h"

#include <strings.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "gdi/winfont.h"
#include "gdi/wingdi.h"
#include "win/codepage.h"
#include "win/winlocale.h"

namespace RoLocaleHelper_detail {

constexpr LCID kMongolian = 1104;

std::atomic<LCID> g_defaultLcid{0};
std::atomic<int> g_activeGuards{0};
std::atomic<CRoLocaleHelper::FaceExistsProc> g_faceExists{nullptr};

std::mutex g_charSetMutex;
std::vector<tagRO_CHARSET> g_charSets;

struct CpLcid {
  int codePage;
  LCID lcid;
};
constexpr CpLcid kCodePageLocales[] = {
    {874, 1054},  {932, 1041},  {936, 2052},  {949, 1042},  {950, 1028},   {1250, 1045}, {1251, 1104},
    {1252, 1033}, {1253, 1032}, {1254, 1055}, {1255, 1037}, {1256, 14337}, {1257, 1061}, {1258, 1066},
};

// The system's supported locale ids, listed once.
std::vector<LCID>* g_enumTarget = nullptr;
BOOL CollectLocale(LPSTR text) {
  g_enumTarget->push_back(static_cast<LCID>(std::strtoul(text, nullptr, 16)));
  return TRUE;
}
const std::vector<LCID>& SupportedLocales() {
  static std::vector<LCID> list;
  static std::once_flag once;
  std::call_once(once, [] {
    g_enumTarget = &list;
    EnumSystemLocalesA(CollectLocale, LCID_SUPPORTED);
    g_enumTarget = nullptr;
  });
  return list;
}

// Seam: Linux has no multi-language component to answer code-page information; the built-in fallbacks answer.
const tagRO_MIMECPINFO_A* FindCodePageInfo(int /*codePage*/) { return nullptr; }

bool AbbrevName(LCID lcid, char* buf, int size) {
  return lcid != 0 && GetLocaleInfoA(lcid, LOCALE_SABBREVLANGNAME, buf, size) > 1;
}

// Makes the thread's multibyte code page follow a locale. Numbers keep "."
// because formatting never reads a locale.
void FollowLocale(LCID lcid) {
  char abbrev[16];
  if (!AbbrevName(lcid, abbrev, sizeof abbrev)) return;
  int cp = CRoLocaleHelper::GetCP(lcid);
  if (cp > 0) brask::SetThreadCodePage(static_cast<UINT>(cp));
}

bool IsVertical(const char* faceName) { return faceName != nullptr && faceName[0] == '@'; }

CString UiFont(int codePage, const char* faceName, bool fixed) {
  if (codePage < 1) codePage = CRoLocaleHelper::GetCurrentCP();
  bool vertical = IsVertical(faceName);
  if (const tagRO_MIMECPINFO_A* info = FindCodePageInfo(codePage)) {
    const char* stored = fixed ? info->szFixedWidthFont : info->szProportionalFont;
    return CString(vertical ? stored : stored + 1);
  }
  const char* name;
  switch (codePage) {
    case 932: name = fixed ? "@ＭＳ ゴシック" : "@ＭＳ Ｐゴシック"; break;
    case 936: name = "@SimSun"; break;
    case 950: name = fixed ? "@MingLiu" : "@New MingLiu"; break;
    case 1258: name = fixed ? "@Courier New" : "@Arial"; break;
    default: name = "@MS Gothic"; break;
  }
  return CString(vertical ? name : name + 1);
}

}  // namespace RoLocaleHelper_detail

CRoLocaleHelper::CRoLocaleHelper(LCID lcid) {
  if (lcid != 0 && lcid != GetCurrentLCID()) m_savedLcid = SetCurrentLCID(lcid);
  ++RoLocaleHelper_detail::g_activeGuards;
}

CRoLocaleHelper::CRoLocaleHelper(const char* languageAbbrev) : CRoLocaleHelper(GetLCID(languageAbbrev)) {}

CRoLocaleHelper::CRoLocaleHelper(int codePage) {
  if (codePage >= 1 && codePage != GetCurrentCP()) m_savedCodePage = SetCurrentCP(codePage);
  ++RoLocaleHelper_detail::g_activeGuards;
}

CRoLocaleHelper::CRoLocaleHelper(const CRoLocaleHelper& other)
    : m_savedLcid(other.m_savedLcid), m_savedCodePage(other.m_savedCodePage) {
  ++RoLocaleHelper_detail::g_activeGuards;
}

CRoLocaleHelper::~CRoLocaleHelper() {
  if (m_savedLcid != 0)
    SetCurrentLCID(m_savedLcid);
  else if (m_savedCodePage != 0)
    SetCurrentCP(m_savedCodePage);
  --RoLocaleHelper_detail::g_activeGuards;
}

LCID CRoLocaleHelper::GetCurrentLCID() { return GetThreadLocale(); }

LCID CRoLocaleHelper::GetDefaultLCID() {
  LCID d = RoLocaleHelper_detail::g_defaultLcid.load();
  return d != 0 ? d : GetCurrentLCID();
}

int CRoLocaleHelper::GetDefaultCP() { return GetCP(GetDefaultLCID()); }

LCID CRoLocaleHelper::SetCurrentLCID(LCID lcid) {
  LCID previous = GetCurrentLCID();
  if (lcid == 0) return previous;
  LCID expected = 0;
  if (!RoLocaleHelper_detail::g_defaultLcid.compare_exchange_strong(expected, lcid) && lcid == previous)
    return previous;
  SetThreadLocale(lcid);
  SetThreadUILanguage(LANGIDFROMLCID(lcid));
  RoLocaleHelper_detail::FollowLocale(lcid);
  return previous;
}

int CRoLocaleHelper::GetCurrentCP() { return static_cast<int>(brask::GetThreadCodePage()); }

int CRoLocaleHelper::SetCurrentCP(int codePage) {
  int previous = GetCurrentCP();
  if (codePage < 1 || codePage == previous) return previous;
  // A code page the converter cannot use leaves the thread as it was.
  if (MultiByteToWideChar(static_cast<UINT>(codePage), 0, "\xA0", 1, nullptr, 0) <= 0) return previous;
  brask::SetThreadCodePage(static_cast<UINT>(codePage));
  return previous;
}

int CRoLocaleHelper::InitThreadLocale(LCID lcid) {
  RoLocaleHelper_detail::FollowLocale(lcid == 0 ? GetDefaultLCID() : lcid);
  return 0;
}

LCID CRoLocaleHelper::GetLCID(const char* languageAbbrev) {
  if (languageAbbrev == nullptr) return 0;
  if (strcasecmp(languageAbbrev, "MNN") == 0) return RoLocaleHelper_detail::kMongolian;
  for (LCID lcid : RoLocaleHelper_detail::SupportedLocales()) {
    char abbrev[16];
    if (RoLocaleHelper_detail::AbbrevName(lcid, abbrev, sizeof abbrev) && strcasecmp(abbrev, languageAbbrev) == 0)
      return lcid;
  }
  return 0;
}

LCID CRoLocaleHelper::GetLCID(int codePage) {
  for (const auto& row : RoLocaleHelper_detail::kCodePageLocales)
    if (row.codePage == codePage) return row.lcid;
  return 0;
}

int CRoLocaleHelper::GetCP(LCID lcid) {
  if (lcid == 0) return 0;
  if (lcid == 1041) return 932;
  if (lcid == 1066) return 1258;
  DWORD cp = 0;
  if (GetLocaleInfoA(lcid, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER, reinterpret_cast<LPSTR>(&cp),
                     sizeof cp) != sizeof cp)
    return 0;
  return static_cast<int>(cp);
}

int CRoLocaleHelper::GetCP(const char* languageAbbrev) { return GetCP(GetLCID(languageAbbrev)); }

int CRoLocaleHelper::GetName(LCID lcid, int kind, CString& name) {
  name.Empty();
  if (lcid == 0) return 0;
  LCTYPE type;
  switch (kind) {
    case 0:
      if (lcid == RoLocaleHelper_detail::kMongolian) {
        name = "MNN";
        return 1;
      }
      type = LOCALE_SABBREVLANGNAME;
      break;
    case 1: type = LOCALE_SENGLANGUAGE; break;
    case 2: type = LOCALE_SLANGUAGE; break;
    default: return 0;
  }
  int need = GetLocaleInfoA(lcid, type, nullptr, 0);
  if (need <= 1) return 0;
  LPSTR buf = name.GetBuffer(need);
  int got = GetLocaleInfoA(lcid, type, buf, need);
  name.ReleaseBuffer(got > 0 ? got - 1 : 0);
  return name.IsEmpty() ? 0 : 1;
}

BYTE CRoLocaleHelper::GetCharSet(int codePage, const char* faceName) {
  using namespace RoLocaleHelper_detail;
  if (codePage < 1) codePage = GetCurrentCP();
  bool withFace = faceName != nullptr && faceName[0] != '\0';
  if (withFace) {
    std::lock_guard<std::mutex> lock(g_charSetMutex);
    for (const tagRO_CHARSET& c : g_charSets)
      if (c.nCodePage == codePage && strcasecmp(c.szFaceName, faceName) == 0) return c.nCharSet;
  }
  BYTE charSet;
  if (const tagRO_MIMECPINFO_A* info = FindCodePageInfo(codePage)) {
    charSet = info->bGDICharset;
  } else {
    switch (codePage) {
      case 932: charSet = 128; break;
      case 936: charSet = 134; break;
      case 950: charSet = 136; break;
      case 1258: charSet = 163; break;
      default: charSet = 1; break;
    }
  }
  if (!withFace || charSet == 1) return charSet;
  FaceExistsProc exists = g_faceExists.load();
  if (exists != nullptr && !exists(faceName, charSet)) charSet = 1;
  tagRO_CHARSET entry{};
  entry.nCodePage = codePage;
  entry.nCharSet = charSet;
  std::strncpy(entry.szFaceName, faceName, sizeof entry.szFaceName - 1);
  std::lock_guard<std::mutex> lock(g_charSetMutex);
  g_charSets.push_back(entry);
  return charSet;
}

CString CRoLocaleHelper::GetFixedWidthFont(int codePage, const char* faceName) {
  return RoLocaleHelper_detail::UiFont(codePage, faceName, true);
}

CString CRoLocaleHelper::GetProportionalFont(int codePage, const char* faceName) {
  return RoLocaleHelper_detail::UiFont(codePage, faceName, false);
}

HFONT CRoLocaleHelper::CreateSubFont(int codePage, HFONT font) {
  LOGFONTA lf{};
  if (codePage < 1 || font == nullptr || GetObjectA(font, sizeof lf, &lf) != static_cast<int>(sizeof lf)) return nullptr;
  lf.lfCharSet = GetCharSet(codePage);
  if (HFONT made = CreateFontIndirectA(&lf)) return made;
  // The face does not serve that character set: the code page's interface font.
  const CString face = (lf.lfPitchAndFamily & 0x03) == VARIABLE_PITCH ? GetProportionalFont(codePage, lf.lfFaceName)
                                                                     : GetFixedWidthFont(codePage, lf.lfFaceName);
  std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
  std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
  return CreateFontIndirectA(&lf);
}

int CRoLocaleHelper::IsJapan() { return GetCurrentCP() == 932 ? 1 : 0; }

int CRoLocaleHelper::GetReleaseCount() { return RoLocaleHelper_detail::g_activeGuards.load(); }

void CRoLocaleHelper::SetFaceExistsProc(FaceExistsProc proc) {
  RoLocaleHelper_detail::g_faceExists.store(proc);
  std::lock_guard<std::mutex> lock(RoLocaleHelper_detail::g_charSetMutex);
  RoLocaleHelper_detail::g_charSets.clear();
}
