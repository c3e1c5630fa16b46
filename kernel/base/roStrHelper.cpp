#include "base/roStrHelper.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "base/roCharWidth.h"
#include "win/codepage.h"
#include "win/winglobal.h"

namespace roStrHelper_detail {

constexpr SpecalCharTable<11> kEscTable = {
    {1, 0, '\\', 11},
    {{"a", 0, 0},
     {"b", 0, 0},
     {"f", 0, 0},
     {"n", 0, 0},
     {"r", 0, 0},
     {"t", 0, 0},
     {"v", 0, 0},
     {"0", 0, 0},
     {"\\", 0, 0},
     {"o", SPECALCHAR_OCT, 3},
     {"x", SPECALCHAR_HEX, 2}}};

constexpr SpecalCharTable<11> kNormTable = {
    {1, 0, 0, 11},
    {{"\a", 0, 0},
     {"\b", 0, 0},
     {"\f", 0, 0},
     {"\n", 0, 0},
     {"\r", 0, 0},
     {"\t", 0, 0},
     {"\v", 0, 0},
     {"", 0, 0},
     {"\\", 0, 0},
     {"", SPECALCHAR_OCT, 3},
     {"", SPECALCHAR_HEX, 2}}};

// Entry i of a table (the entries follow the head directly).
const SpecalCharEntry& EntryAt(const SpecalChar* t, int i) {
  return reinterpret_cast<const SpecalCharEntry*>(reinterpret_cast<const BYTE*>(t) + sizeof(SpecalChar))[i];
}

// The entry's string, bounded to its 16 bytes.
std::string EntryText(const SpecalCharEntry& e) { return std::string(e.szChar, strnlen(e.szChar, sizeof e.szChar)); }

inline bool IsLead(char c) { return brask::IsCp932Lead(static_cast<BYTE>(c)); }
inline int CharLen(const char* p) { return (IsLead(p[0]) && p[1] != 0) ? 2 : 1; }

int DigitValue(char c, unsigned base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return (v >= 0 && static_cast<unsigned>(v) < base) ? v : -1;
}

unsigned BaseOf(DWORD flags, bool escapeOrder) {
  if (escapeOrder) {
    if (flags & SPECALCHAR_HEX) return 16;
    if (flags & SPECALCHAR_OCT) return 8;
    if (flags & SPECALCHAR_DEC) return 10;
  } else {
    if (flags & SPECALCHAR_HEX) return 16;
    if (flags & SPECALCHAR_DEC) return 10;
    if (flags & SPECALCHAR_OCT) return 8;
  }
  return 0;
}

// Reads up to width digits of base at p; advances p.
unsigned ReadNumber(const char*& p, unsigned base, int width) {
  unsigned v = 0;
  for (int i = 0; i < width && *p; ++i, ++p) {
    int d = DigitValue(*p, base);
    if (d < 0) break;
    v = v * base + static_cast<unsigned>(d);
  }
  return v;
}

void AppendBytes(std::string& out, unsigned v) {
  if (v & 0xFF) out += static_cast<char>(v & 0xFF);
  if ((v >> 8) & 0xFF) out += static_cast<char>((v >> 8) & 0xFF);
}

// Entry i of the to table: its escape character and string, then the number.
void AppendToEntry(std::string& out, const SpecalChar* to, int i, unsigned number) {
  if (i >= to->nCount) return;
  const SpecalCharEntry& e = EntryAt(to, i);
  std::string s = EntryText(e);
  if (s.empty()) {
    AppendBytes(out, number);
    return;
  }
  if (to->cEscape) out += static_cast<char>(to->cEscape);
  out += s;
  const char* conv = nullptr;
  if (e.dwFlags & SPECALCHAR_HEX) conv = "%%0%dX";
  else if (e.dwFlags & SPECALCHAR_DEC) conv = "%%0%du";
  else if (e.dwFlags & SPECALCHAR_OCT) conv = "%%0%do";
  if (conv) {
    char fmt[16], num[48];
    std::snprintf(fmt, sizeof fmt, conv, static_cast<int>(e.nWidth));
    std::snprintf(num, sizeof num, fmt, number);
    out += num;
  }
}

template <typename C>
size_t Length(const C* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

template <typename C>
const C* Find(const C* s, C c) {
  for (; *s; ++s)
    if (*s == c) return s;
  return nullptr;
}

template <typename C>
const C* TokenT(const C* delimiters, const C* text, int* length, int quotes) {
  if (length) *length = 0;
  if (text == nullptr) return nullptr;
  const C* p = text;
  bool inQuotes = false;
  for (; *p; ++p) {
    if (quotes && *p == C('"')) {
      inQuotes = !inQuotes;
      continue;
    }
    if (!inQuotes && delimiters && Find(delimiters, *p)) break;
  }
  if (length) *length = static_cast<int>(p - text);
  return p;
}

// Wildcard matching; C is char (multibyte) or WCHAR.
template <typename C>
int CharUnits(const C* p) {
  if constexpr (sizeof(C) == 1)
    return CharLen(p);
  else
    return 1;
}

template <typename C>
const C* FindRun(const C* text, const C* run, size_t runLen) {
  for (const C* t = text; *t; t += CharUnits(t)) {
    size_t i = 0;
    while (i < runLen && t[i] && t[i] == run[i]) ++i;
    if (i == runLen) return t;
  }
  return nullptr;
}

template <typename C>
int WildcardT(const C* p, const C* t) {
  for (;;) {
    if (*p == C('?')) {
      if (*t == 0) return 1;
      t += CharUnits(t);
      ++p;
    } else if (*p == C('*')) {
      while (*p == C('*') || *p == C('?')) ++p;
      if (*p == 0) return 0;
      size_t runLen = 0;
      while (p[runLen] && p[runLen] != C('*') && p[runLen] != C('?')) ++runLen;
      const C* at = FindRun(t, p, runLen);
      if (at == nullptr) return 1;
      t = at + runLen;
      p += runLen;
    } else if (*p == 0) {
      return *t == 0 ? 0 : -static_cast<int>(static_cast<std::make_unsigned_t<C>>(*t));
    } else {
      if (*p != *t)
        return static_cast<int>(static_cast<std::make_unsigned_t<C>>(*p)) -
               static_cast<int>(static_cast<std::make_unsigned_t<C>>(*t));
      ++p;
      ++t;
    }
  }
}

// The numeric prefix of a wide text as ASCII (what strto* can read).
template <typename C>
std::string NarrowPrefix(const C* s) {
  std::string r;
  for (; *s && static_cast<unsigned>(*s) < 0x80 && r.size() < 400; ++s) r += static_cast<char>(*s);
  return r;
}

template <typename C>
int ScanT(const C* input, const C* format, va_list args) {
  if (input == nullptr || format == nullptr || *format == 0) return -1;
  int converted = 0;
  const C* in = input;
  const C* f = format;
  auto isBlank = [](C c) { return c == C(' ') || c == C('\t'); };
  while (*f) {
    if (isBlank(*f)) {
      while (isBlank(*in)) ++in;
      while (isBlank(*f)) ++f;
      if (*in == 0) break;
      continue;
    }
    if (*f != C('%')) {
      if (*in != *f) break;
      ++in, ++f;
      continue;
    }
    ++f;
    if (*f == C('%')) {
      if (*in != C('%')) break;
      ++in, ++f;
      continue;
    }
    int width = 0;
    while (*f >= C('0') && *f <= C('9') && width < 100000) width = width * 10 + static_cast<int>(*f++ - C('0'));
    C size = 0;
    if (*f == C('h') || *f == C('l')) size = *f++;
    C conv = *f;
    if (conv == 0) break;
    ++f;
    std::string num = NarrowPrefix(in);
    char* end = nullptr;
    if (conv == C('d')) {
      long v = std::strtol(num.c_str(), &end, 10);
      if (end == num.c_str()) break;
      // A number beyond the field's range gives the nearest value it holds.
      if (size == C('h')) *va_arg(args, short*) = static_cast<short>(std::clamp<long>(v, SHRT_MIN, SHRT_MAX));
      else *va_arg(args, int*) = static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
    } else if (conv == C('x')) {
      unsigned long v = std::strtoul(num.c_str(), &end, 16);
      if (end == num.c_str()) break;
      if (size == C('h')) *va_arg(args, unsigned short*) = static_cast<unsigned short>(std::min<unsigned long>(v, USHRT_MAX));
      else *va_arg(args, unsigned int*) = static_cast<unsigned int>(std::min<unsigned long>(v, UINT_MAX));
    } else if (conv == C('f')) {
      double v = std::strtod(num.c_str(), &end);
      if (end == num.c_str()) break;
      if (size == C('h')) *va_arg(args, float*) = static_cast<float>(v);
      else if (size == C('l')) *va_arg(args, double*) = v;
      else *va_arg(args, double*) = static_cast<double>(static_cast<float>(v));
    } else if (conv == C('s')) {
      C term[3] = {*f, 0, 0};
      if (isBlank(*f)) term[0] = C(' '), term[1] = C('\t');
      int len = 0;
      const C* stop = TokenT(term, in, &len, 0);
      if (*stop != 0 && *stop != term[0] && *stop != term[1]) break;
      C* dest = va_arg(args, C*);
      size_t n = static_cast<size_t>(len);
      if (width > 0 && n > static_cast<size_t>(width)) {
        n = static_cast<size_t>(width);
        if constexpr (sizeof(C) == 1) {
          // Never keep half of a double-byte character.
          size_t i = 0;
          while (i < n) i += (IsLead(in[i]) && i + 1 < static_cast<size_t>(len)) ? 2 : 1;
          if (i > n) --n;
        }
      }
      for (size_t i = 0; i < n; ++i) dest[i] = in[i];
      dest[n] = 0;
      in = stop;
      ++converted;
      continue;
    } else {
      ++converted;  // an unknown conversion reads nothing
      continue;
    }
    in += (end - num.c_str());
    ++converted;
  }
  return converted ? converted : -1;
}

// The kind of every byte up to n (0 single, 1 lead, 2 trail).
int ByteKind(const char* s, size_t n) {
  int kind = 0;
  for (size_t i = 0; i <= n; ++i) {
    if (kind == 1) kind = 2;
    else kind = IsLead(s[i]) ? 1 : 0;
  }
  return kind;
}

int NarrowCompare(const char* a, const char* b, size_t n, int caseSensitive) {
  if (caseSensitive)
    return _mbsnbcmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b), n);
  return roStrnicmp(a, b, static_cast<unsigned>(n));
}

// Length of the root that ".." never removes: "X:/", "/", or "\\server/share/".
size_t RootLength(const std::string& s) {
  if (s.size() >= 3 && s[1] == ':' && s[2] == '/') return 3;
  if (s.size() >= 2 && s[0] == '\\' && s[1] == '\\') {
    size_t p = s.find('/', 2);
    if (p == std::string::npos) return s.size();
    size_t q = s.find('/', p + 1);
    return q == std::string::npos ? s.size() : q + 1;
  }
  if (!s.empty() && s[0] == '/') return 1;
  return 0;
}

}  // namespace roStrHelper_detail

const SpecalChar* roStrGetEscTable() { return roStrHelper_detail::kEscTable; }
const SpecalChar* roStrGetNormTable() { return roStrHelper_detail::kNormTable; }

int roStrConvSpecalChar(const SpecalChar* from, const char* source, const SpecalChar* to, CString* out) {
  using namespace roStrHelper_detail;
  std::string r;
  const char* p = source ? source : "";
  if (from == nullptr || to == nullptr) {
    if (out) *out = p;
    return 1;
  }
  if (from->cEscape == 0) {
    while (*p) {
      if ((from->bFlags & 1) && CharLen(p) == 2) {
        r.append(p, 2);
        p += 2;
        continue;
      }
      int taken = -1;
      for (int i = 0; i < from->nCount && taken < 0; ++i) {
        std::string s = EntryText(EntryAt(from, i));
        if (!s.empty() && std::strncmp(p, s.c_str(), s.size()) == 0) taken = i;
      }
      if (taken < 0) {
        r += *p++;
        continue;
      }
      const SpecalCharEntry& e = EntryAt(from, taken);
      p += EntryText(e).size();
      unsigned number = 0;
      if (unsigned base = BaseOf(e.dwFlags, false)) number = ReadNumber(p, base, e.nWidth);
      AppendToEntry(r, to, taken, number);
    }
  } else {
    const char esc = static_cast<char>(from->cEscape);
    while (*p) {
      const char* at = reinterpret_cast<const char*>(
          _mbschr(reinterpret_cast<const unsigned char*>(p), static_cast<unsigned char>(esc)));
      if (at == nullptr) {
        r += p;
        break;
      }
      r.append(p, at - p);
      p = at + 1;
      if (*p == 0) break;  // an escape character at the very end is dropped
      int taken = -1;
      for (int i = 0; i < from->nCount && taken < 0; ++i) {
        std::string s = EntryText(EntryAt(from, i));
        if (std::strncmp(p, s.c_str(), s.size()) == 0) taken = i;
      }
      if (taken < 0) continue;  // the escape character is dropped
      const SpecalCharEntry& e = EntryAt(from, taken);
      p += EntryText(e).size();
      if (unsigned base = BaseOf(e.dwFlags, true)) {
        AppendBytes(r, ReadNumber(p, base, e.nWidth));
        continue;
      }
      AppendToEntry(r, to, taken, 0);
    }
  }
  if (out) out->SetString(r.c_str(), static_cast<int>(r.size()));
  return 1;
}

int roStrConvEscToNorm(const char* source, CString* out) {
  return roStrConvSpecalChar(roStrGetEscTable(), source, roStrGetNormTable(), out);
}

int roStrConvNormToEsc(const char* source, CString* out) {
  return roStrConvSpecalChar(roStrGetNormTable(), source, roStrGetEscTable(), out);
}

const char* roStrSpSkipp(const char* text) {
  if (text == nullptr) return nullptr;
  while (*text == ' ' || *text == '\t') ++text;
  return *text ? text : nullptr;
}

const char* roStrToken(const char* delimiters, const char* text, int* length, int quotes) {
  return roStrHelper_detail::TokenT(delimiters, text, length, quotes);
}

const WCHAR* roStrToken(const WCHAR* delimiters, const WCHAR* text, int* length, int quotes) {
  return roStrHelper_detail::TokenT(delimiters, text, length, quotes);
}

int roStrCompWildcard(const char* pattern, const char* text) {
  return roStrHelper_detail::WildcardT(pattern ? pattern : "", text ? text : "");
}

int roStrCompWildcard(const WCHAR* pattern, const WCHAR* text) {
  return roStrHelper_detail::WildcardT(pattern ? pattern : u"", text ? text : u"");
}

int roSscanf(const char* input, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int r = roStrHelper_detail::ScanT(input, format, args);
  va_end(args);
  return r;
}

int roSscanf(const WCHAR* input, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int r = roStrHelper_detail::ScanT(input, format, args);
  va_end(args);
  return r;
}

int roNthctype(const char* text, int n) {
  if (text == nullptr || n < 0 || static_cast<size_t>(n) >= std::strlen(text)) return -1;
  return roStrHelper_detail::ByteKind(text, static_cast<size_t>(n));
}

char* roStrncpy(char* dest, const char* src, int n) {
  if (dest == nullptr || src == nullptr || n <= 0) return dest;
  _mbsnbcpy(reinterpret_cast<unsigned char*>(dest), reinterpret_cast<const unsigned char*>(src),
            static_cast<size_t>(n));
  if (dest[n - 1] != 0 && roStrHelper_detail::ByteKind(dest, static_cast<size_t>(n - 1)) == 1) dest[n - 1] = 0;
  return dest;
}

void roStrncpy(CString& dest, const char* src, int n) {
  if (src == nullptr) {
    dest.Empty();
    return;
  }
  size_t len = std::strlen(src);
  if (n < 0 || static_cast<size_t>(n) > len) n = static_cast<int>(len);
  if (n > 0 && roStrHelper_detail::ByteKind(src, static_cast<size_t>(n - 1)) == 1) --n;
  dest.SetString(src, n);
}

int roStrnicmp(const char* a, const char* b, unsigned n) {
  int ka = 0, kb = 0;  // kinds of the previous bytes
  for (unsigned i = 0; i < n; ++i) {
    char ca = a[i], cb = b[i];
    ka = (ka == 1) ? 2 : (roStrHelper_detail::IsLead(ca) ? 1 : 0);
    kb = (kb == 1) ? 2 : (roStrHelper_detail::IsLead(cb) ? 1 : 0);
    if (ka == 0 && ca >= 'a' && ca <= 'z') ca = static_cast<char>(ca - 32);
    if (kb == 0 && cb >= 'a' && cb <= 'z') cb = static_cast<char>(cb - 32);
    if (ca != cb) return static_cast<signed char>(ca) - static_cast<signed char>(cb);
    if (ca == 0) return 0;
  }
  return 0;
}

int roStricmp(const char* a, const char* b) { return roStrnicmp(a, b, 2147483647u); }

int roStrTailNo(CString* text, int* number) {
  if (text == nullptr) return 0;
  std::string_view v = text->View();
  size_t start = v.size();
  while (start > 0 && v[start - 1] >= '0' && v[start - 1] <= '9') --start;
  if (start == v.size()) return 0;
  // Digits cannot be trail bytes, but the byte before them may be a lead byte
  // whose pair ends inside the run.
  if (start > 0 && roStrHelper_detail::ByteKind(v.data(), start - 1) == 1) ++start;
  if (start == v.size()) return 0;
  long long value = 0;
  for (size_t i = start; i < v.size(); ++i) {
    value = value * 10 + (v[i] - '0');
    if (value > 2147483647LL) value = 2147483647LL;  // saturates instead of overflowing
  }
  if (number) *number = static_cast<int>(value);
  text->Delete(static_cast<int>(start), static_cast<int>(v.size() - start));
  return 1;
}

int roFindString(const char* text, const char* pattern, int caseSensitive, int exactWidth, int* matchLength) {
  using roStrHelper_detail::CharLen;
  if (text == nullptr || pattern == nullptr || *text == 0) return -1;
  size_t tlen = std::strlen(text);
  if (exactWidth) {
    size_t plen = std::strlen(pattern);
    if (plen > tlen) return -1;
    for (size_t i = 0; i + plen <= tlen; i += CharLen(text + i)) {
      if (roStrHelper_detail::NarrowCompare(text + i, pattern, plen, caseSensitive) == 0) {
        if (matchLength) *matchLength = static_cast<int>(plen);
        return static_cast<int>(i);
      }
    }
    return -1;
  }
  CString half(pattern);
  roStrHanToZen(half, 0, ROCHAR_ALL);
  const char* pat = half.GetString();
  size_t plen = static_cast<size_t>(half.GetLength());
  for (size_t i = 0; i < tlen; i += CharLen(text + i)) {
    size_t j = 0, k = i;
    bool ok = true;
    while (j < plen) {
      if (k >= tlen) {
        ok = false;
        break;
      }
      char form[3];
      const char* piece = text + k;
      size_t pieceLen = static_cast<size_t>(CharLen(text + k));
      if (pieceLen == 2 && roStrHanCharGet(text + k, ROCHAR_ALL, form)) {
        piece = form;
        pieceLen = std::strlen(form);
      }
      if (j + pieceLen > plen || roStrHelper_detail::NarrowCompare(piece, pat + j, pieceLen, caseSensitive) != 0) {
        ok = false;
        break;
      }
      j += pieceLen;
      k += static_cast<size_t>(CharLen(text + k));
    }
    if (ok) {
      if (matchLength) *matchLength = static_cast<int>(k - i);
      return static_cast<int>(i);
    }
  }
  return -1;
}

char* roRelPathToAbs(char* out, const char* relative, const char* base) {
  using roStrHelper_detail::CharLen;
  constexpr size_t kMax = 260;
  if (out == nullptr) return nullptr;
  out[0] = 0;
  const char* rel = relative ? relative : "";
  const char* b = base ? base : "";
  if (std::strlen(rel) >= kMax || std::strlen(b) >= kMax) return out;
  if ((rel[0] && rel[1] == ':') || rel[0] == '\\' || rel[0] == '/') {
    std::memcpy(out, rel, std::strlen(rel) + 1);
    return out + std::strlen(out);
  }
  // Backslashes become "/" (never a trail byte); a UNC base keeps its "\\".
  bool windowsForm = false;
  auto slashes = [&](const char* s, size_t keep) {
    std::string r(s);
    for (size_t i = 0; i < r.size(); i += CharLen(r.c_str() + i))
      if (r[i] == '\\' && i >= keep) r[i] = '/', windowsForm = true;
    return r;
  };
  bool unc = b[0] == '\\' && b[1] == '\\';
  std::string result = slashes(b, unc ? 2 : 0);
  if (unc) windowsForm = true;
  std::string r = slashes(rel, 0);
  size_t lastSep = std::string::npos;
  for (size_t i = 0; i < result.size(); i += CharLen(result.c_str() + i))
    if (result[i] == '/') lastSep = i;
  result.erase(lastSep == std::string::npos ? 0 : lastSep + 1);
  size_t root = roStrHelper_detail::RootLength(result);
  size_t pos = 0;
  for (;;) {
    size_t slash = r.find('/', pos);
    if (slash == std::string::npos) break;
    std::string comp = r.substr(pos, slash - pos);
    pos = slash + 1;
    if (comp == "..") {
      if (result.size() > root) {
        result.pop_back();
        size_t prev = result.rfind('/');
        result.erase(prev == std::string::npos || prev + 1 < root ? root : prev + 1);
      }
    } else if (comp != "." && !comp.empty()) {
      result += comp + "/";
    }
  }
  result += r.substr(pos);
  if (windowsForm)
    for (size_t i = 0; i < result.size(); i += CharLen(result.c_str() + i))
      if (result[i] == '/') result[i] = '\\';
  if (result.size() >= kMax) return out;
  std::memcpy(out, result.c_str(), result.size() + 1);
  return out + result.size();
}

int roCompSystemTime(SYSTEMTIME* a, SYSTEMTIME* b) {
  const WORD SYSTEMTIME::*fields[] = {&SYSTEMTIME::wYear, &SYSTEMTIME::wMonth, &SYSTEMTIME::wDay,
                                      &SYSTEMTIME::wHour, &SYSTEMTIME::wMinute, &SYSTEMTIME::wSecond};
  const int codes[] = {1, 2, 4, 5, 6, 7};
  for (int i = 0; i < 6; ++i) {
    WORD x = a->*fields[i], y = b->*fields[i];
    if (x != y) return x > y ? codes[i] : -codes[i];
  }
  return 0;
}

void roGlobalFree(HGLOBAL h) {
  if (h == nullptr) return;
  for (UINT n = GlobalFlags(h) & GMEM_LOCKCOUNT; n > 0; --n) GlobalUnlock(h);
  GlobalFree(h);
}

HGLOBAL roDuplicateGlobalHandle(HGLOBAL h) {
  if (h == nullptr) return nullptr;
  const SIZE_T size = GlobalSize(h);
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (copy == nullptr) return nullptr;
  const void* from = GlobalLock(h);
  void* to = GlobalLock(copy);
  if (from && to && size) std::memcpy(to, from, size);
  GlobalUnlock(copy);
  if (from) GlobalUnlock(h);
  return copy;
}
