// Installed font faces: the scalable fonts fontconfig lists, read once per
// process into a table keyed by face name, and the faces of Japanese drawings
// that stand for the IPA fonts.
#include <fontconfig/fontconfig.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "gdi/winfont.h"
#include "win/codepage.h"

namespace gdifont_detail {

// The language that stands for each character set, in the order in which an
// enumeration for any character set reports a font's first one.
struct CharSetLang {
  BYTE charSet;
  const char* lang;
};
constexpr CharSetLang kCharSetLangs[] = {
    {SHIFTJIS_CHARSET, "ja"},   {HANGUL_CHARSET, "ko"},     {GB2312_CHARSET, "zh-cn"}, {CHINESEBIG5_CHARSET, "zh-tw"},
    {ANSI_CHARSET, "en"},       {EASTEUROPE_CHARSET, "pl"}, {RUSSIAN_CHARSET, "ru"},   {GREEK_CHARSET, "el"},
    {TURKISH_CHARSET, "tr"},    {HEBREW_CHARSET, "he"},     {ARABIC_CHARSET, "ar"},    {BALTIC_CHARSET, "lt"},
    {VIETNAMESE_CHARSET, "vi"}, {THAI_CHARSET, "th"},
};
constexpr int kCharSetCount = static_cast<int>(sizeof kCharSetLangs / sizeof kCharSetLangs[0]);

// Faces that Japanese drawings name, with the IPA font standing for each.
struct Substitute {
  const char* face;
  const char* installed;
  BYTE pitchAndFamily;
};
constexpr BYTE kGothic = FIXED_PITCH | FF_MODERN;
constexpr BYTE kMincho = FIXED_PITCH | FF_MODERN;
constexpr BYTE kPGothic = VARIABLE_PITCH | FF_SWISS;
constexpr BYTE kPMincho = VARIABLE_PITCH | FF_ROMAN;
const Substitute kSubstitutes[] = {
    {"ＭＳ ゴシック", "IPAGothic", kGothic},      {"MS Gothic", "IPAGothic", kGothic},
    {"ＭＳ 明朝", "IPAMincho", kMincho},          {"MS Mincho", "IPAMincho", kMincho},
    {"ＭＳ Ｐゴシック", "IPAPGothic", kPGothic},  {"MS PGothic", "IPAPGothic", kPGothic},
    {"ＭＳ ＵＩ Gothic", "IPAPGothic", kPGothic}, {"MS UI Gothic", "IPAPGothic", kPGothic},
    {"メイリオ", "IPAPGothic", kPGothic},         {"Meiryo", "IPAPGothic", kPGothic},
    {"游ゴシック", "IPAPGothic", kPGothic},       {"Yu Gothic", "IPAPGothic", kPGothic},
    {"ＭＳ Ｐ明朝", "IPAPMincho", kPMincho},      {"MS PMincho", "IPAPMincho", kPMincho},
    {"游明朝", "IPAPMincho", kPMincho},           {"Yu Mincho", "IPAPMincho", kPMincho},
};

// One installed family: its name as installed, the file of its most regular
// style and the character sets any of its files covers.
struct Family {
  std::string face;  // CP932, at most 31 bytes
  std::string file;
  BYTE pitch = VARIABLE_PITCH;
  int rank = INT_MAX;     // distance of `file` from a regular upright face
  unsigned charSets = 0;  // bits in the order of kCharSetLangs
};
using FamilyTable = std::unordered_map<std::string, Family>;

bool IsLead(char c) { return IsDBCSLeadByteEx(932, static_cast<BYTE>(c)) != FALSE; }

// Bytes of the longest run of whole characters that fits in `max` bytes; a
// lead byte whose trail byte was cut off ends the run.
size_t FitLength(std::string_view cp932, size_t max) {
  size_t i = 0;
  while (i < cp932.size()) {
    const size_t n = IsLead(cp932[i]) ? 2 : 1;
    if (i + n > max || i + n > cp932.size()) break;
    i += n;
  }
  return i;
}

// Face names compare without ASCII case; trail bytes stay as they are.
std::string FoldKey(std::string_view cp932) {
  std::string key(cp932);
  for (size_t i = 0; i < key.size(); ++i) {
    if (IsLead(key[i]) && i + 1 < key.size()) {
      ++i;
      continue;
    }
    if (key[i] >= 'A' && key[i] <= 'Z') key[i] = static_cast<char>(key[i] - 'A' + 'a');
  }
  return key;
}

int NumberOf(FcPattern* pattern, const char* object, int fallback) {
  int i = 0;
  if (FcPatternGetInteger(pattern, object, 0, &i) == FcResultMatch) return i;
  double d = 0;
  if (FcPatternGetDouble(pattern, object, 0, &d) == FcResultMatch) return static_cast<int>(d);
  return fallback;
}

void AddFont(FamilyTable& table, FcPattern* pattern) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) return;
  const int spacing = NumberOf(pattern, FC_SPACING, FC_PROPORTIONAL);
  const int rank = std::abs(NumberOf(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR) - FC_WEIGHT_REGULAR) +
                   std::abs(NumberOf(pattern, FC_WIDTH, FC_WIDTH_NORMAL) - FC_WIDTH_NORMAL) +
                   (NumberOf(pattern, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN ? 1000 : 0);
  unsigned charSets = 0;
  FcLangSet* langs = nullptr;
  if (FcPatternGetLangSet(pattern, FC_LANG, 0, &langs) == FcResultMatch && langs != nullptr)
    for (int i = 0; i < kCharSetCount; ++i)
      if (FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(kCharSetLangs[i].lang)) == FcLangEqual)
        charSets |= 1u << i;
  const std::string path(reinterpret_cast<const char*>(file));
  FcChar8* name = nullptr;
  for (int n = 0; FcPatternGetString(pattern, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
    if (name == nullptr) continue;
    bool lossy = false;
    std::string face = brask::Utf8ToCp932(reinterpret_cast<const char*>(name), &lossy);
    // A name code page 932 cannot spell can never be asked for.
    if (lossy || face.empty()) continue;
    face.resize(FitLength(face, LF_FACESIZE - 1));
    Family& family = table[FoldKey(face)];
    if (family.face.empty()) family.face = face;
    family.charSets |= charSets;
    if (rank < family.rank || (rank == family.rank && path < family.file)) {
      family.rank = rank;
      family.file = path;
      family.pitch = spacing >= FC_DUAL ? FIXED_PITCH : VARIABLE_PITCH;
    }
  }
}

void ListFonts(FamilyTable& table) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects =
      FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_SPACING, FC_LANG, FC_WEIGHT, FC_WIDTH, FC_SLANT, nullptr);
  if (pattern != nullptr && objects != nullptr) {
    // Text and glyph outlines need outline fonts; bitmap fonts stay out.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (FcFontSet* set = FcFontList(config, pattern, objects)) {
      for (int i = 0; i < set->nfont; ++i) AddFont(table, set->fonts[i]);
      FcFontSetDestroy(set);
    }
  }
  if (objects != nullptr) FcObjectSetDestroy(objects);
  if (pattern != nullptr) FcPatternDestroy(pattern);
  FcConfigDestroy(config);
}

const FamilyTable& Installed() {
  static FamilyTable table;
  static std::once_flag once;
  std::call_once(once, [] { ListFonts(table); });
  return table;
}

// Faces of files registered by the process; they come before installed ones.
struct PrivateFonts {
  std::mutex mutex;
  FamilyTable table;
};
PrivateFonts& Private() {
  static PrivateFonts p;
  return p;
}

const Family* FindFamily(std::string_view face) {
  {
    PrivateFonts& p = Private();
    std::lock_guard<std::mutex> lock(p.mutex);
    auto it = p.table.find(FoldKey(face));
    if (it != p.table.end() && !it->second.file.empty()) return &it->second;  // entries are never erased
  }
  const FamilyTable& table = Installed();
  auto it = table.find(FoldKey(face));
  return it == table.end() ? nullptr : &it->second;
}

const Substitute* FindSubstitute(std::string_view face) {
  const std::string key = FoldKey(face);
  for (const Substitute& s : kSubstitutes)
    if (FoldKey(s.face) == key) return &s;
  return nullptr;
}

// The character set an enumeration for any character set reports first; a
// font covering none of the listed languages counts as ANSI.
BYTE FirstCharSet(const Family& family) {
  for (int i = 0; i < kCharSetCount; ++i)
    if (family.charSets & (1u << i)) return kCharSetLangs[i].charSet;
  return ANSI_CHARSET;
}

bool Covers(const Family& family, BYTE charSet) {
  if (charSet == FirstCharSet(family)) return true;
  if (charSet == SYMBOL_CHARSET && family.charSets == 0) return true;
  for (int i = 0; i < kCharSetCount; ++i)
    if (kCharSetLangs[i].charSet == charSet && (family.charSets & (1u << i))) return true;
  return false;
}

}  // namespace gdifont_detail

bool brask::FindFontFace(const char* cp932Face, BYTE charSet, FontFace* out) {
  using namespace gdifont_detail;
  if (cp932Face == nullptr) return false;
  std::string_view name(cp932Face);
  const bool vertical = !name.empty() && name[0] == '@';
  if (vertical) name.remove_prefix(1);
  name = name.substr(0, FitLength(name, LF_FACESIZE - 1));
  if (name.empty()) return false;

  const Family* family = FindFamily(name);
  BYTE pitchAndFamily = 0;
  BYTE firstCharSet = ANSI_CHARSET;
  if (family != nullptr) {
    pitchAndFamily = family->pitch == FIXED_PITCH ? static_cast<BYTE>(FIXED_PITCH | FF_MODERN) : family->pitch;
    firstCharSet = FirstCharSet(*family);
  } else if (const Substitute* sub = FindSubstitute(name)) {
    family = FindFamily(sub->installed);
    if (family == nullptr) return false;
    pitchAndFamily = sub->pitchAndFamily;
    firstCharSet = SHIFTJIS_CHARSET;
  } else {
    return false;
  }
  if (charSet != DEFAULT_CHARSET && charSet != firstCharSet && !Covers(*family, charSet)) return false;
  if (out == nullptr) return true;

  std::string face;
  if (vertical) face = "@";
  face.append(family->face, 0, FitLength(family->face, LF_FACESIZE - 1 - face.size()));
  std::memset(out->faceName, 0, sizeof out->faceName);
  std::memcpy(out->faceName, face.data(), face.size());
  out->charSet = charSet == DEFAULT_CHARSET ? firstCharSet : charSet;
  out->pitchAndFamily = pitchAndFamily;
  out->filePath = family->file;
  return true;
}

int brask::AddPrivateFontFile(const char* utf8Path) {
  using namespace gdifont_detail;
  if (utf8Path == nullptr || *utf8Path == 0) return 0;
  int count = 0;
  int added = 0;
  PrivateFonts& p = Private();
  for (int id = 0; id < 64; ++id) {
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(utf8Path), id, nullptr, &count);
    if (pattern == nullptr) break;
    {
      std::lock_guard<std::mutex> lock(p.mutex);
      AddFont(p.table, pattern);
    }
    FcPatternDestroy(pattern);
    ++added;
    if (id + 1 >= count) break;
  }
  return added;
}

bool brask::RemovePrivateFontFile(const char* utf8Path) {
  using namespace gdifont_detail;
  if (utf8Path == nullptr) return false;
  PrivateFonts& p = Private();
  std::lock_guard<std::mutex> lock(p.mutex);
  bool removed = false;
  for (auto& [key, family] : p.table)
    if (family.file == utf8Path) {
      // Keep the entry (a found family may still be referenced); make it unmatchable.
      family.charSets = 0;
      family.file.clear();
      removed = true;
    }
  return removed;
}
