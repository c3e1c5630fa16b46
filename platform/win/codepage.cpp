#include "win/codepage.h"

#include <iconv.h>


#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "win/winerror.h"

namespace codepage_detail {

constexpr DWORD kErrorNoUnicodeTranslation = 1113;  // ERROR_NO_UNICODE_TRANSLATION

// Sets the thread's last error and returns the failure result 0.
int Fail(DWORD error) {
  SetLastError(error);
  return 0;
}


static_assert(std::endian::native == std::endian::little, "UTF-16LE is read in place as char16_t");

constexpr char16_t kReplacement = 0xFFFD;

struct ByteRange {
  int lo, hi;
};

template <size_t N>
constexpr std::array<bool, 256> MakeTable(const ByteRange (&ranges)[N]) {
  std::array<bool, 256> t{};
  for (const ByteRange& r : ranges)
    for (int b = r.lo; b <= r.hi; ++b) t[b] = true;
  return t;
}

constexpr ByteRange kLead932[] = {{0x81, 0x9F}, {0xE0, 0xFC}};
constexpr ByteRange kTrail932[] = {{0x40, 0x7E}, {0x80, 0xFC}};
constexpr ByteRange kLead936[] = {{0x81, 0xFE}};
constexpr ByteRange kTrail936[] = {{0x40, 0x7E}, {0x80, 0xFE}};
constexpr ByteRange kLead949[] = {{0x81, 0xFE}};
constexpr ByteRange kTrail949[] = {{0x41, 0x5A}, {0x61, 0x7A}, {0x81, 0xFE}};
constexpr ByteRange kLead950[] = {{0x81, 0xFE}};
constexpr ByteRange kTrail950[] = {{0x40, 0x7E}, {0xA1, 0xFE}};

struct DbcsTables {
  std::array<bool, 256> lead, trail;
};

constexpr DbcsTables kTables932{MakeTable(kLead932), MakeTable(kTrail932)};
constexpr DbcsTables kTables936{MakeTable(kLead936), MakeTable(kTrail936)};
constexpr DbcsTables kTables949{MakeTable(kLead949), MakeTable(kTrail949)};
constexpr DbcsTables kTables950{MakeTable(kLead950), MakeTable(kTrail950)};

static_assert(kTables932.lead[0x95] && kTables932.trail[0x5C] && !kTables932.trail[0x7F] && !kTables932.lead[0xA0]);
static_assert(brask::IsCp932Lead(0x81) && !brask::IsCp932Lead(0xA1) && brask::IsCp932Trail(0x5C));

thread_local UINT t_threadCodePage = 932;

UINT ResolveCodePage(UINT cp) {
  switch (cp) {
    case CP_ACP:
    case CP_OEMCP:
      return 932;
    case CP_THREAD_ACP:
      return t_threadCodePage;
    default:
      return cp;
  }
}

const DbcsTables* TablesFor(UINT cp) {
  switch (ResolveCodePage(cp)) {
    case 932:
      return &kTables932;
    case 936:
      return &kTables936;
    case 949:
      return &kTables949;
    case 950:
      return &kTables950;
    default:
      return nullptr;
  }
}

// iconv name of a code page, or false when the code page is not one we convert.
bool IconvName(UINT cp, char (&name)[32]) {
  static constexpr const char* kWindowsPages[] = {"CP1250", "CP1251", "CP1252", "CP1253", "CP1254",
                                                  "CP1255", "CP1256", "CP1257", "CP1258"};
  const char* known = nullptr;
  switch (cp) {
    case 932:
      known = "CP932";
      break;
    case 936:
      known = "CP936";
      break;
    case 949:
      known = "CP949";
      break;
    case 950:
      known = "CP950";
      break;
    default:
      if (cp >= 1250 && cp <= 1258) known = kWindowsPages[cp - 1250];
      break;
  }
  if (known) {
    std::memcpy(name, known, std::strlen(known) + 1);
    return true;
  }
  switch (cp) {
    case CP_UTF8:
      std::memcpy(name, "UTF-8", 6);
      return true;
    case CP_UTF7:
      std::snprintf(name, sizeof name, "UTF-7");
      return true;
    case 20127:
      std::snprintf(name, sizeof name, "ASCII");
      return true;
    case 20932:
    case 51932:
      std::snprintf(name, sizeof name, "EUC-JP");
      return true;
    case 50220:
    case 50221:
    case 50222:
      std::snprintf(name, sizeof name, "ISO-2022-JP");
      return true;
    case CP_MACCP:
    case CP_SYMBOL:
    case 1200:
    case 1201:
      return false;
    default:
      break;
  }
  if (cp >= 28591 && cp <= 28605) {
    std::snprintf(name, sizeof name, "ISO-8859-%u", cp - 28590);
    return true;
  }
  if (cp == 0 || cp > 65535) return false;
  std::snprintf(name, sizeof name, "CP%u", cp);
  return true;
}

// Code pages whose bytes 0x00-0x7F are ASCII with no shift state.
bool AsciiCompatible(UINT cp) {
  return cp != CP_UTF7 && !(cp >= 50220 && cp <= 50229);
}

bool IsUnicodePage(UINT cp) { return cp == CP_UTF8 || cp == CP_UTF7; }

// iconv descriptors are not thread-safe: each thread keeps its own, opened on
// first use and closed when the thread ends. Failed opens are remembered too.
class IconvCache {
 public:
  ~IconvCache() {
    for (Entry& e : m_entries)
      if (e.cd != kInvalid) iconv_close(e.cd);
  }
  iconv_t Get(const char* to, const char* from) {
    for (Entry& e : m_entries)
      if (e.to == to && e.from == from) {
        if (e.cd != kInvalid) iconv(e.cd, nullptr, nullptr, nullptr, nullptr);
        return e.cd;
      }
    iconv_t cd = iconv_open(to, from);
    m_entries.push_back(Entry{to, from, cd});
    return cd;
  }
  static inline const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);

 private:
  struct Entry {
    std::string to, from;
    iconv_t cd;
  };
  std::vector<Entry> m_entries;
};

IconvCache& Cache() {
  thread_local IconvCache cache;
  return cache;
}

enum class Status { ok, badCodePage, invalidInput };

// Multibyte -> UTF-16. Invalid sequences become U+FFFD (or fail when strict):
// a lead byte with a valid trail is skipped as one character.
Status DecodeRun(UINT cp, const char* src, size_t n, std::u16string& out, bool strict, bool* replaced) {
  out.clear();
  char name[32];
  if (!IconvName(cp, name)) return Status::badCodePage;
  if (AsciiCompatible(cp)) {
    size_t i = 0;
    while (i < n && static_cast<unsigned char>(src[i]) < 0x80) ++i;
    if (i == n) {
      out.assign(src, src + n);
      return Status::ok;
    }
  }
  iconv_t cd = Cache().Get("UTF-16LE", name);
  if (cd == IconvCache::kInvalid) return Status::badCodePage;
  const DbcsTables* tables = TablesFor(cp);

  std::vector<char16_t> buf(n + 16);
  size_t produced = 0;
  char* in = const_cast<char*>(src);
  size_t inLeft = n;
  bool flushing = false;
  for (;;) {
    char* outPtr = reinterpret_cast<char*>(buf.data() + produced);
    size_t outLeft = (buf.size() - produced) * sizeof(char16_t);
    size_t r = flushing ? iconv(cd, nullptr, nullptr, &outPtr, &outLeft) : iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    produced = static_cast<size_t>(reinterpret_cast<char16_t*>(outPtr) - buf.data());
    if (r != static_cast<size_t>(-1)) {
      if (flushing) break;
      flushing = true;
      continue;
    }
    if (errno == E2BIG) {
      buf.resize(buf.size() * 2 + 16);
      continue;
    }
    if (errno != EILSEQ && errno != EINVAL) return Status::invalidInput;
    // Invalid or truncated input at `in`.
    if (strict) return Status::invalidInput;
    if (replaced) *replaced = true;
    size_t skip = 1;
    if (tables && inLeft >= 2 && tables->lead[static_cast<unsigned char>(in[0])] &&
        tables->trail[static_cast<unsigned char>(in[1])])
      skip = 2;
    if (errno == EINVAL) skip = inLeft;  // incomplete sequence at the end
    if (produced == buf.size()) buf.resize(buf.size() * 2 + 16);
    buf[produced++] = kReplacement;
    in += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.assign(buf.data(), buf.data() + produced);
  return Status::ok;
}

int HexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace codepage_detail

namespace brask {

long PathEscapeAt(std::string_view s, size_t at) {
  if (at + kPathEscapeLength > s.size() || static_cast<unsigned char>(s[at]) != kPathEscapeByte) return -1;
  long cp = 0;
  for (size_t i = 1; i < kPathEscapeLength; ++i) {
    const int d = codepage_detail::HexDigit(static_cast<unsigned char>(s[at + i]));
    if (d < 0) return -1;
    cp = cp * 16 + d;
  }
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF && !(cp >= 0xDC80 && cp <= 0xDCFF))) return -1;
  return cp;
}

}  // namespace brask

namespace codepage_detail {

// Code page 932 with the escapes of file-system names: each escape shows as
// its character (a byte that was not UTF-8 as U+FFFD); the runs between them
// decode as code page 932.
Status Decode(UINT cp, const char* src, size_t n, std::u16string& out, bool strict, bool* replaced) {
  cp = ResolveCodePage(cp);
  if (cp != 932 || std::memchr(src, brask::kPathEscapeByte, n) == nullptr)
    return DecodeRun(cp, src, n, out, strict, replaced);
  const std::string_view text(src, n);
  out.clear();
  std::u16string run;
  size_t start = 0;
  auto flush = [&](size_t end) {
    if (end == start) return Status::ok;
    const Status st = DecodeRun(cp, src + start, end - start, run, strict, replaced);
    if (st == Status::ok) out += run;
    return st;
  };
  for (size_t i = 0; i < n;) {
    const long c = brask::PathEscapeAt(text, i);
    if (c < 0) {
      ++i;
      continue;
    }
    if (const Status st = flush(i); st != Status::ok) return st;
    if (c >= 0xDC80 && c <= 0xDCFF) {
      if (strict) return Status::invalidInput;
      if (replaced) *replaced = true;
      out.push_back(kReplacement);
    } else if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
    i += brask::kPathEscapeLength;
    start = i;
  }
  return flush(n);
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// UTF-16 -> multibyte. Characters the code page lacks (and unpaired
// surrogates) become the default character; for UTF-8/UTF-7 targets an
// unpaired surrogate becomes U+FFFD. strict fails on unpaired surrogates.
Status Encode(UINT cp, const char16_t* src, size_t n, std::string& out, const char* defaultChar, bool strict,
              bool* usedDefault) {
  out.clear();
  cp = ResolveCodePage(cp);
  char name[32];
  if (!IconvName(cp, name)) return Status::badCodePage;
  if (AsciiCompatible(cp)) {
    size_t i = 0;
    while (i < n && src[i] < 0x80) ++i;
    if (i == n) {
      out.assign(src, src + n);
      return Status::ok;
    }
  }
  iconv_t cd = Cache().Get(name, "UTF-16LE");
  if (cd == IconvCache::kInvalid) return Status::badCodePage;

  std::string replacement;
  if (IsUnicodePage(cp)) {
    replacement = cp == CP_UTF8 ? "\xEF\xBF\xBD" : "+//0-";
  } else {
    replacement = (defaultChar && *defaultChar) ? std::string(defaultChar, std::min<size_t>(std::strlen(defaultChar), 2))
                                               : std::string("?");
  }

  std::vector<char> buf(n * 2 + 16);
  size_t produced = 0;
  char* in = reinterpret_cast<char*>(const_cast<char16_t*>(src));
  size_t inLeft = n * sizeof(char16_t);
  bool flushing = false;
  for (;;) {
    char* outPtr = buf.data() + produced;
    size_t outLeft = buf.size() - produced;
    size_t r = flushing ? iconv(cd, nullptr, nullptr, &outPtr, &outLeft) : iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    produced = static_cast<size_t>(outPtr - buf.data());
    if (r != static_cast<size_t>(-1)) {
      if (flushing) break;
      flushing = true;
      continue;
    }
    if (errno == E2BIG) {
      buf.resize(buf.size() * 2 + 16);
      continue;
    }
    if (errno != EILSEQ && errno != EINVAL) return Status::invalidInput;
    const char16_t* at = reinterpret_cast<const char16_t*>(in);
    size_t unitsLeft = inLeft / sizeof(char16_t);
    if (unitsLeft == 0) break;
    size_t skip = 1;
    bool pair = unitsLeft >= 2 && IsHighSurrogate(at[0]) && IsLowSurrogate(at[1]);
    if (pair) skip = 2;
    bool unpaired = !pair && (IsHighSurrogate(at[0]) || IsLowSurrogate(at[0]));
    if (strict && unpaired) return Status::invalidInput;
    if (usedDefault) *usedDefault = true;
    // Close any shift state before the replacement bytes, then go on.
    char* flushPtr = outPtr;
    size_t flushLeft = outLeft;
    if (iconv(cd, nullptr, nullptr, &flushPtr, &flushLeft) == static_cast<size_t>(-1) && errno == E2BIG) {
      buf.resize(buf.size() * 2 + 16);
      continue;
    }
    produced = static_cast<size_t>(flushPtr - buf.data());
    if (buf.size() - produced < replacement.size()) buf.resize(buf.size() * 2 + replacement.size() + 16);
    std::memcpy(buf.data() + produced, replacement.data(), replacement.size());
    produced += replacement.size();
    in += skip * sizeof(char16_t);
    inLeft -= skip * sizeof(char16_t);
  }
  out.assign(buf.data(), produced);
  return Status::ok;
}

size_t Utf16Length(const char16_t* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// ---- multibyte string helpers (code page 932) ----

using uchar = unsigned char;

inline bool Lead(uchar c) { return kTables932.lead[c]; }
inline bool Trail(uchar c) { return kTables932.trail[c]; }
// Length of the character at p in a NUL-terminated string (p[0] != 0).
inline size_t CharLen(const uchar* p) { return (Lead(p[0]) && Trail(p[1])) ? 2 : 1; }
inline uchar FoldLower(uchar c) { return (c >= 'A' && c <= 'Z') ? static_cast<uchar>(c + ('a' - 'A')) : c; }

// Compares character by character up to maxChars characters or maxBytes bytes.
// While the strings agree their character boundaries agree, so a's boundaries
// decide which bytes are single-byte characters (the only ones folded).
int CompareMb(const uchar* a, const uchar* b, size_t maxChars, size_t maxBytes, bool fold) {
  size_t i = 0;
  for (size_t chars = 0; chars < maxChars && i < maxBytes; ++chars) {
    size_t len = a[i] ? CharLen(a + i) : 1;
    for (size_t k = 0; k < len; ++k) {
      if (i + k >= maxBytes) return 0;
      uchar x = a[i + k], y = b[i + k];
      if (fold && len == 1) {
        x = FoldLower(x);
        y = FoldLower(y);
      }
      if (x != y) return x < y ? -1 : 1;
      if (x == 0) return 0;
    }
    i += len;
  }
  return 0;
}

// Whether the character at p (length len) is in the set.
bool InSet(const uchar* p, size_t len, const uchar* set) {
  for (const uchar* s = set; *s;) {
    size_t sl = CharLen(s);
    if (sl == len && std::memcmp(s, p, len) == 0) return true;
    s += sl;
  }
  return false;
}

thread_local uchar* t_tokNext = nullptr;

}  // namespace codepage_detail

UINT GetACP() { return 932; }
UINT GetOEMCP() { return 932; }

BOOL IsDBCSLeadByte(BYTE testChar) { return IsDBCSLeadByteEx(CP_THREAD_ACP, testChar); }

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar) {
  const codepage_detail::DbcsTables* t = codepage_detail::TablesFor(codePage);
  return t && t->lead[testChar] ? TRUE : FALSE;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLen, LPWSTR dst, int dstLen) {
  if (!src || srcLen == 0 || srcLen < -1 || dstLen < 0 || (dstLen > 0 && !dst))
    return codepage_detail::Fail(ERROR_INVALID_PARAMETER);
  size_t n = srcLen == -1 ? std::strlen(src) + 1 : static_cast<size_t>(srcLen);
  std::u16string out;
  bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
  codepage_detail::Status st = codepage_detail::Decode(codePage, src, n, out, strict, nullptr);
  if (st == codepage_detail::Status::badCodePage) return codepage_detail::Fail(ERROR_INVALID_PARAMETER);
  if (st != codepage_detail::Status::ok) return codepage_detail::Fail(codepage_detail::kErrorNoUnicodeTranslation);
  if (out.size() > static_cast<size_t>(INT32_MAX)) return codepage_detail::Fail(ERROR_INSUFFICIENT_BUFFER);
  int needed = static_cast<int>(out.size());
  if (dstLen == 0) return needed;
  if (needed > dstLen) return codepage_detail::Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(dst, out.data(), out.size() * sizeof(char16_t));
  return needed;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLen, LPSTR dst, int dstLen,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  if (usedDefaultChar) *usedDefaultChar = FALSE;
  if (!src || srcLen == 0 || srcLen < -1 || dstLen < 0 || (dstLen > 0 && !dst))
    return codepage_detail::Fail(ERROR_INVALID_PARAMETER);
  size_t n = srcLen == -1 ? codepage_detail::Utf16Length(src) + 1 : static_cast<size_t>(srcLen);
  std::string out;
  bool used = false;
  bool strict = (flags & WC_ERR_INVALID_CHARS) != 0;
  codepage_detail::Status st = codepage_detail::Encode(codePage, src, n, out, defaultChar, strict, &used);
  if (st == codepage_detail::Status::badCodePage) return codepage_detail::Fail(ERROR_INVALID_PARAMETER);
  if (st != codepage_detail::Status::ok) return codepage_detail::Fail(codepage_detail::kErrorNoUnicodeTranslation);
  if (usedDefaultChar) *usedDefaultChar = used ? TRUE : FALSE;
  if (out.size() > static_cast<size_t>(INT32_MAX)) return codepage_detail::Fail(ERROR_INSUFFICIENT_BUFFER);
  int needed = static_cast<int>(out.size());
  if (dstLen == 0) return needed;
  if (needed > dstLen) return codepage_detail::Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(dst, out.data(), out.size());
  return needed;
}

// ---- C run-time multibyte helpers ----

int _getmbcp() { return 932; }
int _ismbblead(unsigned int c) { return c <= 0xFF && codepage_detail::Lead(static_cast<unsigned char>(c)) ? 1 : 0; }
int _ismbbtrail(unsigned int c) { return c <= 0xFF && codepage_detail::Trail(static_cast<unsigned char>(c)) ? 1 : 0; }

int _ismbslead(const unsigned char* start, const unsigned char* current) {
  if (!start || !current || current < start) return 0;
  const unsigned char* p = start;
  while (p < current && *p) p += codepage_detail::CharLen(p);
  return (p == current && *p && codepage_detail::CharLen(p) == 2) ? -1 : 0;
}

int _ismbstrail(const unsigned char* start, const unsigned char* current) {
  if (!start || !current || current <= start) return 0;
  const unsigned char* p = start;
  while (*p) {
    size_t len = codepage_detail::CharLen(p);
    if (p + len > current) return (len == 2 && p + 1 == current) ? -1 : 0;
    p += len;
  }
  return 0;
}

int _mbbtype(unsigned char c, int previousType) {
  if (previousType == _MBC_LEAD) return codepage_detail::Trail(c) ? _MBC_TRAIL : _MBC_ILLEGAL;
  if (codepage_detail::Lead(c)) return _MBC_LEAD;
  if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF)) return _MBC_SINGLE;
  return _MBC_ILLEGAL;
}

size_t _mbclen(const unsigned char* p) { return (p && *p) ? codepage_detail::CharLen(p) : 1; }

unsigned char* _mbsinc(const unsigned char* p) { return const_cast<unsigned char*>(p + _mbclen(p)); }

unsigned char* _mbsdec(const unsigned char* start, const unsigned char* current) {
  if (!start || !current || current <= start) return nullptr;
  const unsigned char* p = start;
  const unsigned char* prev = start;
  while (p < current && *p) {
    prev = p;
    p += codepage_detail::CharLen(p);
  }
  if (p < current) return const_cast<unsigned char*>(current - 1);  // current lies past the NUL
  return const_cast<unsigned char*>(prev);
}

size_t _mbslen(const unsigned char* s) {
  size_t n = 0;
  for (; *s; s += codepage_detail::CharLen(s)) ++n;
  return n;
}

unsigned char* _mbschr(const unsigned char* s, unsigned int c) {
  for (;;) {
    size_t len = *s ? codepage_detail::CharLen(s) : 1;
    if (len == 1 ? *s == c : (c > 0xFF && s[0] == (c >> 8) && s[1] == (c & 0xFF)))
      return const_cast<unsigned char*>(s);
    if (!*s) return nullptr;
    s += len;
  }
}

unsigned char* _mbsrchr(const unsigned char* s, unsigned int c) {
  const unsigned char* found = nullptr;
  for (;;) {
    size_t len = *s ? codepage_detail::CharLen(s) : 1;
    if (len == 1 ? *s == c : (c > 0xFF && s[0] == (c >> 8) && s[1] == (c & 0xFF))) found = s;
    if (!*s) return const_cast<unsigned char*>(found);
    s += len;
  }
}

unsigned char* _mbsstr(const unsigned char* s, const unsigned char* sub) {
  size_t n = std::strlen(reinterpret_cast<const char*>(sub));
  if (n == 0) return const_cast<unsigned char*>(s);
  for (; *s; s += codepage_detail::CharLen(s))
    if (std::strncmp(reinterpret_cast<const char*>(s), reinterpret_cast<const char*>(sub), n) == 0)
      return const_cast<unsigned char*>(s);
  return nullptr;
}

unsigned char* _mbspbrk(const unsigned char* s, const unsigned char* set) {
  for (; *s; s += codepage_detail::CharLen(s))
    if (codepage_detail::InSet(s, codepage_detail::CharLen(s), set)) return const_cast<unsigned char*>(s);
  return nullptr;
}

size_t _mbsspn(const unsigned char* s, const unsigned char* set) {
  const unsigned char* p = s;
  while (*p && codepage_detail::InSet(p, codepage_detail::CharLen(p), set)) p += codepage_detail::CharLen(p);
  return static_cast<size_t>(p - s);
}

size_t _mbscspn(const unsigned char* s, const unsigned char* set) {
  const unsigned char* p = s;
  while (*p && !codepage_detail::InSet(p, codepage_detail::CharLen(p), set)) p += codepage_detail::CharLen(p);
  return static_cast<size_t>(p - s);
}

int _mbscmp(const unsigned char* a, const unsigned char* b) {
  return codepage_detail::CompareMb(a, b, SIZE_MAX, SIZE_MAX, false);
}
int _mbsicmp(const unsigned char* a, const unsigned char* b) {
  return codepage_detail::CompareMb(a, b, SIZE_MAX, SIZE_MAX, true);
}
int _mbsncmp(const unsigned char* a, const unsigned char* b, size_t chars) {
  return codepage_detail::CompareMb(a, b, chars, SIZE_MAX, false);
}
int _mbsnicmp(const unsigned char* a, const unsigned char* b, size_t chars) {
  return codepage_detail::CompareMb(a, b, chars, SIZE_MAX, true);
}
int _mbsnbcmp(const unsigned char* a, const unsigned char* b, size_t bytes) {
  return codepage_detail::CompareMb(a, b, SIZE_MAX, bytes, false);
}
int _mbsnbicmp(const unsigned char* a, const unsigned char* b, size_t bytes) {
  return codepage_detail::CompareMb(a, b, SIZE_MAX, bytes, true);
}

unsigned char* _mbsnbcpy(unsigned char* dest, const unsigned char* src, size_t count) {
  size_t i = 0;
  for (; i < count && src[i]; ++i) dest[i] = src[i];
  for (; i < count; ++i) dest[i] = 0;
  return dest;
}

unsigned char* _mbslwr(unsigned char* s) {
  for (unsigned char* p = s; *p;) {
    size_t len = codepage_detail::CharLen(p);
    if (len == 1) *p = codepage_detail::FoldLower(*p);
    p += len;
  }
  return s;
}

unsigned char* _mbsupr(unsigned char* s) {
  for (unsigned char* p = s; *p;) {
    size_t len = codepage_detail::CharLen(p);
    if (len == 1 && *p >= 'a' && *p <= 'z') *p = static_cast<unsigned char>(*p - ('a' - 'A'));
    p += len;
  }
  return s;
}

unsigned char* _mbsrev(unsigned char* s) {
  size_t n = std::strlen(reinterpret_cast<char*>(s));
  std::string tmp(n, '\0');
  size_t out = n;
  for (const unsigned char* p = s; *p;) {
    size_t len = codepage_detail::CharLen(p);
    out -= len;
    std::memcpy(&tmp[out], p, len);
    p += len;
  }
  std::memcpy(s, tmp.data(), n);
  return s;
}

unsigned char* _mbstok(unsigned char* s, const unsigned char* delimiters) {
  unsigned char* p = s ? s : codepage_detail::t_tokNext;
  if (!p) return nullptr;
  p += _mbsspn(p, delimiters);
  if (!*p) {
    codepage_detail::t_tokNext = nullptr;
    return nullptr;
  }
  unsigned char* end = p + _mbscspn(p, delimiters);
  if (*end) {
    size_t len = codepage_detail::CharLen(end);
    std::memset(end, 0, len);
    codepage_detail::t_tokNext = end + len;
  } else {
    codepage_detail::t_tokNext = nullptr;
  }
  return p;
}

// Hiragana 0x829F-0x82F1 pair with katakana 0x8340-0x8393, which skip 0x837F.
unsigned int _mbctokata(unsigned int c) {
  if (c >= 0x829F && c <= 0x82F1) {
    unsigned int k = 0x8340 + (c - 0x829F);
    return k >= 0x837F ? k + 1 : k;
  }
  return c;
}

unsigned int _mbctohira(unsigned int c) {
  if (c >= 0x8340 && c <= 0x8393 && c != 0x837F) {
    unsigned int offset = c - 0x8340 - (c > 0x837F ? 1 : 0);
    return 0x829F + offset;
  }
  return c;
}

// ---- brask helpers ----

namespace brask {

UINT GetThreadCodePage() { return codepage_detail::t_threadCodePage; }

void SetThreadCodePage(UINT codePage) {
  char name[32];
  bool known = codePage > CP_THREAD_ACP && codepage_detail::IconvName(codePage, name);
  codepage_detail::t_threadCodePage = known ? codePage : 932;
}

std::u16string MultiByteToUtf16(UINT codePage, std::string_view text, bool* replaced) {
  std::u16string out;
  if (codepage_detail::Decode(codePage, text.data(), text.size(), out, false, replaced) !=
      codepage_detail::Status::ok) {
    // Unknown code page: keep ASCII, mark everything else.
    out.clear();
    for (char c : text) {
      bool ascii = static_cast<unsigned char>(c) < 0x80;
      out.push_back(ascii ? static_cast<char16_t>(c) : codepage_detail::kReplacement);
      if (!ascii && replaced) *replaced = true;
    }
  }
  return out;
}

std::string Utf16ToMultiByte(UINT codePage, std::u16string_view text, bool* usedDefault) {
  std::string out;
  if (codepage_detail::Encode(codePage, text.data(), text.size(), out, nullptr, false, usedDefault) !=
      codepage_detail::Status::ok) {
    out.clear();
    for (char16_t c : text) {
      bool ascii = c < 0x80;
      out.push_back(ascii ? static_cast<char>(c) : '?');
      if (!ascii && usedDefault) *usedDefault = true;
    }
  }
  return out;
}

std::string Cp932ToUtf8(std::string_view cp932, bool* replaced) {
  return Utf16ToMultiByte(CP_UTF8, MultiByteToUtf16(932, cp932, replaced));
}

std::string Utf8ToCp932(std::string_view utf8, bool* usedDefault) {
  bool invalid = false;
  std::string out = Utf16ToMultiByte(932, MultiByteToUtf16(CP_UTF8, utf8, &invalid), usedDefault);
  if (invalid && usedDefault) *usedDefault = true;
  return out;
}

namespace {

void AppendEscape(std::string& out, long cp) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%06lX", cp);
  out.push_back(static_cast<char>(kPathEscapeByte));
  out.append(digits, kPathEscapeLength - 1);
}

void AppendUtf8(std::string& out, long cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The code point of the well-formed UTF-8 sequence at s[at] and its length,
// or -1 (length 1) for a byte that starts none.
long Utf8At(std::string_view s, size_t at, size_t* length) {
  *length = 1;
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[at + i]); };
  const unsigned char c = b(0);
  if (c < 0x80) return c;
  size_t n = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
  } else {
    return -1;
  }
  static constexpr long kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  long cp = c & (0xFF >> (n + 1));
  if (at + n > s.size()) return -1;
  for (size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  *length = n;
  return cp;
}

// The code page 932 form of one character when it leads back to the same
// character, else empty.
std::string Cp932Char(std::string_view utf8Char) {
  bool used = false;
  const std::u16string wide = MultiByteToUtf16(CP_UTF8, utf8Char);
  std::string mb = Utf16ToMultiByte(932, wide, &used);
  if (used || MultiByteToUtf16(932, mb) != wide) mb.clear();
  return mb;
}

}  // namespace

std::string Utf8ToCp932Path(std::string_view utf8) {
  // Most names hold only characters of code page 932: one conversion each way.
  bool invalid = false, used = false;
  const std::u16string wide = MultiByteToUtf16(CP_UTF8, utf8, &invalid);
  if (!invalid) {
    std::string whole = Utf16ToMultiByte(932, wide, &used);
    if (!used && MultiByteToUtf16(932, whole) == wide) return whole;
  }
  std::string out;
  out.reserve(utf8.size() * 2);
  for (size_t i = 0; i < utf8.size();) {
    size_t n = 1;
    const long cp = Utf8At(utf8, i, &n);
    if (cp < 0) {
      AppendEscape(out, 0xDC00 + static_cast<unsigned char>(utf8[i]));
    } else if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (std::string mb = Cp932Char(utf8.substr(i, n)); !mb.empty()) {
      out += mb;
    } else {
      AppendEscape(out, cp);
    }
    i += n;
  }
  return out;
}

std::string Cp932PathToUtf8(std::string_view cp932) {
  if (cp932.find(static_cast<char>(kPathEscapeByte)) == std::string_view::npos) return Cp932ToUtf8(cp932);
  std::string out;
  size_t start = 0;
  for (size_t i = 0; i < cp932.size();) {
    const long cp = PathEscapeAt(cp932, i);
    if (cp < 0) {
      ++i;
      continue;
    }
    out += Cp932ToUtf8(cp932.substr(start, i - start));
    if (cp >= 0xDC80 && cp <= 0xDCFF)
      out.push_back(static_cast<char>(cp - 0xDC00));
    else
      AppendUtf8(out, cp);
    i += kPathEscapeLength;
    start = i;
  }
  out += Cp932ToUtf8(cp932.substr(start));
  return out;
}

std::string Utf16ToCp932Path(std::u16string_view text) { return Utf8ToCp932Path(Utf16ToMultiByte(CP_UTF8, text)); }

}  // namespace brask
