#include "afx/afxstr.h"

#include <locale.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <vector>

#include "afx/afxexcept.h"
#include "win/codepage.h"

namespace afxstr_detail {

inline bool IsLead(unsigned char c) { return brask::IsCp932Lead(c); }
inline bool IsTrail(unsigned char c) { return brask::IsCp932Trail(c); }

// Length of the character starting at byte i of s (1 or 2). std::string keeps
// a NUL after the last byte, and NUL is never a trail byte.
inline size_t CharLen(const std::string& s, size_t i) {
  return (IsLead(static_cast<unsigned char>(s[i])) && IsTrail(static_cast<unsigned char>(s[i + 1]))) ? 2 : 1;
}

inline size_t CharLenZ(const unsigned char* p) { return (IsLead(p[0]) && IsTrail(p[1])) ? 2 : 1; }

inline bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Whether the character s[i, i+len) is one of the characters of the set.
bool InSet(const std::string& s, size_t i, size_t len, const char* set) {
  if (!set) return false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(set); *p;) {
    size_t pl = CharLenZ(p);
    if (pl == len && std::memcmp(p, s.data() + i, len) == 0) return true;
    p += pl;
  }
  return false;
}

// First character boundary at or after byte `start`.
size_t BoundaryAtOrAfter(const std::string& s, size_t start) {
  size_t i = 0;
  while (i < start && i < s.size()) i += CharLen(s, i);
  return i;
}

// s[i, i+n) equals sub and ends on a character boundary (i is a boundary).
bool MatchAt(const std::string& s, size_t i, const char* sub, size_t n) {
  if (i + n > s.size() || std::memcmp(s.data() + i, sub, n) != 0) return false;
  size_t j = i;
  while (j < i + n) j += CharLen(s, j);
  return j == i + n;
}

locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// Numbers always use "." whatever locale the thread has chosen.
class CNumericScope {
 public:
  CNumericScope() : m_old(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(nullptr)) {}
  ~CNumericScope() {
    if (m_old) uselocale(m_old);
  }
  CNumericScope(const CNumericScope&) = delete;
  CNumericScope& operator=(const CNumericScope&) = delete;

 private:
  locale_t m_old;
};

void FormatTo(std::string& out, const char* format, va_list args) {
  if (!format) AfxThrowInvalidArgException();
  CNumericScope scope;
  char small[256];
  va_list a1;
  va_copy(a1, args);
  int n = std::vsnprintf(small, sizeof small, format, a1);
  va_end(a1);
  if (n < 0) AfxThrowInvalidArgException();
  if (static_cast<size_t>(n) < sizeof small) {
    out.assign(small, static_cast<size_t>(n));
    return;
  }
  std::string big(static_cast<size_t>(n), '\0');
  va_list a2;
  va_copy(a2, args);
  std::vsnprintf(big.data(), big.size() + 1, format, a2);
  va_end(a2);
  out.swap(big);
}

std::atomic<AfxStringLoader> g_stringLoader{nullptr};

char ConversionOf(const std::string& conv) { return conv.empty() ? 's' : conv.back(); }

bool IsWideInteger(const std::string& conv) {
  return conv.find("ll") != std::string::npos || conv.find("I64") != std::string::npos ||
         conv.find('j') != std::string::npos || conv.find('z') != std::string::npos;
}

}  // namespace afxstr_detail

// ---- construction and assignment ----

CString::CString(LPCSTR psz) {
  if (psz) m_str = psz;
}

CString::CString(LPCSTR pch, int length) {
  if (length < 0 || (!pch && length > 0)) AfxThrowInvalidArgException();
  if (length > 0) m_str.assign(pch, static_cast<size_t>(length));
}

CString::CString(const unsigned char* psz) : CString(reinterpret_cast<LPCSTR>(psz)) {}

CString::CString(char ch, int repeat) {
  if (repeat > 0) m_str.assign(static_cast<size_t>(repeat), ch);
}

CString::CString(LPCWSTR pwsz) {
  if (pwsz) m_str = brask::Utf16ToMultiByte(CP_ACP, std::u16string_view(pwsz));
}

CString::CString(LPCWSTR pwch, int length) {
  if (length < 0 || (!pwch && length > 0)) AfxThrowInvalidArgException();
  if (length > 0) m_str = brask::Utf16ToMultiByte(CP_ACP, std::u16string_view(pwch, static_cast<size_t>(length)));
}

CString& CString::operator=(LPCSTR psz) {
  SetString(psz);
  return *this;
}

CString& CString::operator=(const unsigned char* psz) {
  SetString(reinterpret_cast<LPCSTR>(psz));
  return *this;
}

CString& CString::operator=(char ch) {
  m_str.assign(1, ch);
  return *this;
}

CString& CString::operator=(LPCWSTR pwsz) {
  m_str = pwsz ? brask::Utf16ToMultiByte(CP_ACP, std::u16string_view(pwsz)) : std::string();
  return *this;
}

void CString::SetString(LPCSTR psz) {
  if (psz)
    m_str.assign(psz);  // safe when psz points into this string
  else
    m_str.clear();
}

void CString::SetString(LPCSTR pch, int length) {
  if (length < 0 || (!pch && length > 0)) AfxThrowInvalidArgException();
  if (length > 0)
    m_str.assign(pch, static_cast<size_t>(length));
  else
    m_str.clear();
}

// ---- element access ----

char CString::GetAt(int index) const {
  if (index < 0 || index > GetLength()) AfxThrowInvalidArgException();
  return m_str.c_str()[index];
}

void CString::SetAt(int index, char ch) {
  if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
  m_str[static_cast<size_t>(index)] = ch;
}

// ---- concatenation ----

CString& CString::operator+=(const CString& s) {
  m_str.append(s.m_str);
  return *this;
}

CString& CString::operator+=(LPCSTR psz) {
  Append(psz);
  return *this;
}

CString& CString::operator+=(char ch) {
  m_str.push_back(ch);
  return *this;
}

CString& CString::operator+=(LPCWSTR pwsz) {
  if (pwsz) m_str += brask::Utf16ToMultiByte(CP_ACP, std::u16string_view(pwsz));
  return *this;
}

void CString::Append(const CString& s) { m_str.append(s.m_str); }

void CString::Append(LPCSTR psz) {
  if (psz) m_str.append(psz);
}

void CString::Append(LPCSTR pch, int length) {
  if (length < 0 || (!pch && length > 0)) AfxThrowInvalidArgException();
  if (length > 0) m_str.append(pch, static_cast<size_t>(length));
}

void CString::AppendChar(char ch) { m_str.push_back(ch); }

CString operator+(const CString& a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, LPCSTR b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(LPCSTR a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, char b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(char a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

// ---- comparison ----

int CString::Compare(LPCSTR psz) const {
  std::string_view other = psz ? std::string_view(psz) : std::string_view();
  int r = std::string_view(m_str).compare(other);  // char_traits<char> compares as unsigned char
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(LPCSTR psz) const {
  static const unsigned char kEmpty[1] = {0};
  const unsigned char* other = psz ? reinterpret_cast<const unsigned char*>(psz) : kEmpty;
  return _mbsicmp(reinterpret_cast<const unsigned char*>(m_str.c_str()), other);
}

int CString::Collate(LPCSTR psz) const { return Compare(psz); }
int CString::CollateNoCase(LPCSTR psz) const { return CompareNoCase(psz); }

namespace afxstr_detail {
inline int Cmp(const CString& a, const CString& b) { return a.View().compare(b.View()); }
inline int Cmp(const CString& a, LPCSTR b) { return a.View().compare(b ? std::string_view(b) : std::string_view()); }
}  // namespace afxstr_detail

bool operator==(const CString& a, const CString& b) { return a.View() == b.View(); }
bool operator==(const CString& a, LPCSTR b) { return afxstr_detail::Cmp(a, b) == 0; }
bool operator==(LPCSTR a, const CString& b) { return afxstr_detail::Cmp(b, a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, LPCSTR b) { return !(a == b); }
bool operator!=(LPCSTR a, const CString& b) { return !(a == b); }
bool operator<(const CString& a, const CString& b) { return afxstr_detail::Cmp(a, b) < 0; }
bool operator<(const CString& a, LPCSTR b) { return afxstr_detail::Cmp(a, b) < 0; }
bool operator<(LPCSTR a, const CString& b) { return afxstr_detail::Cmp(b, a) > 0; }
bool operator>(const CString& a, const CString& b) { return afxstr_detail::Cmp(a, b) > 0; }
bool operator>(const CString& a, LPCSTR b) { return afxstr_detail::Cmp(a, b) > 0; }
bool operator>(LPCSTR a, const CString& b) { return afxstr_detail::Cmp(b, a) < 0; }
bool operator<=(const CString& a, const CString& b) { return afxstr_detail::Cmp(a, b) <= 0; }
bool operator<=(const CString& a, LPCSTR b) { return afxstr_detail::Cmp(a, b) <= 0; }
bool operator<=(LPCSTR a, const CString& b) { return afxstr_detail::Cmp(b, a) >= 0; }
bool operator>=(const CString& a, const CString& b) { return afxstr_detail::Cmp(a, b) >= 0; }
bool operator>=(const CString& a, LPCSTR b) { return afxstr_detail::Cmp(a, b) >= 0; }
bool operator>=(LPCSTR a, const CString& b) { return afxstr_detail::Cmp(b, a) <= 0; }

std::ostream& operator<<(std::ostream& os, const CString& s) { return os << s.View(); }

// ---- extraction ----

CString CString::Mid(int first) const { return Mid(first, INT32_MAX); }

CString CString::Mid(int first, int count) const {
  int64_t len = GetLength();
  int64_t f = std::max(first, 0);
  int64_t c = std::max(count, 0);
  if (f + c > len) c = len - f;
  if (f > len) c = 0;
  if (f == 0 && c == len) return *this;
  CString r;
  if (c > 0) r.m_str.assign(m_str, static_cast<size_t>(f), static_cast<size_t>(c));
  return r;
}

CString CString::Left(int count) const {
  if (count >= GetLength()) return *this;
  CString r;
  if (count > 0) r.m_str.assign(m_str, 0, static_cast<size_t>(count));
  return r;
}

CString CString::Right(int count) const {
  if (count >= GetLength()) return *this;
  CString r;
  if (count > 0) r.m_str.assign(m_str, m_str.size() - static_cast<size_t>(count), static_cast<size_t>(count));
  return r;
}

CString CString::SpanIncluding(LPCSTR charSet) const {
  size_t i = 0;
  while (i < m_str.size()) {
    size_t len = afxstr_detail::CharLen(m_str, i);
    if (!afxstr_detail::InSet(m_str, i, len, charSet)) break;
    i += len;
  }
  return Left(static_cast<int>(i));
}

CString CString::SpanExcluding(LPCSTR charSet) const {
  size_t i = 0;
  while (i < m_str.size()) {
    size_t len = afxstr_detail::CharLen(m_str, i);
    if (afxstr_detail::InSet(m_str, i, len, charSet)) break;
    i += len;
  }
  return Left(static_cast<int>(i));
}

// ---- case and order ----

CString& CString::MakeUpper() {
  for (size_t i = 0; i < m_str.size();) {
    size_t len = afxstr_detail::CharLen(m_str, i);
    if (len == 1 && m_str[i] >= 'a' && m_str[i] <= 'z') m_str[i] = static_cast<char>(m_str[i] - ('a' - 'A'));
    i += len;
  }
  return *this;
}

CString& CString::MakeLower() {
  for (size_t i = 0; i < m_str.size();) {
    size_t len = afxstr_detail::CharLen(m_str, i);
    if (len == 1 && m_str[i] >= 'A' && m_str[i] <= 'Z') m_str[i] = static_cast<char>(m_str[i] + ('a' - 'A'));
    i += len;
  }
  return *this;
}

CString& CString::MakeReverse() {
  std::string r(m_str.size(), '\0');
  size_t out = m_str.size();
  for (size_t i = 0; i < m_str.size();) {
    size_t len = afxstr_detail::CharLen(m_str, i);
    out -= len;
    std::memcpy(&r[out], m_str.data() + i, len);
    i += len;
  }
  m_str.swap(r);
  return *this;
}

// ---- editing ----

int CString::Replace(char chOld, char chNew) {
  if (chOld == chNew) return 0;
  int count = 0;
  for (size_t i = 0; i < m_str.size();) {
    size_t len = afxstr_detail::CharLen(m_str, i);
    if (len == 1 && m_str[i] == chOld) {
      m_str[i] = chNew;
      ++count;
    }
    i += len;
  }
  return count;
}

int CString::Replace(LPCSTR pszOld, LPCSTR pszNew) {
  if (!pszOld || !*pszOld) return 0;
  size_t oldLen = std::strlen(pszOld);
  std::string_view with = pszNew ? std::string_view(pszNew) : std::string_view();
  std::string out;
  int count = 0;
  size_t i = 0;
  while (i < m_str.size()) {
    if (afxstr_detail::MatchAt(m_str, i, pszOld, oldLen)) {
      out.append(with);
      i += oldLen;
      ++count;
    } else {
      size_t len = afxstr_detail::CharLen(m_str, i);
      out.append(m_str, i, len);
      i += len;
    }
  }
  if (count) m_str.swap(out);
  return count;
}

int CString::Remove(char ch) {
  std::string out;
  out.reserve(m_str.size());
  int count = 0;
  for (size_t i = 0; i < m_str.size();) {
    size_t len = afxstr_detail::CharLen(m_str, i);
    if (len == 1 && m_str[i] == ch)
      ++count;
    else
      out.append(m_str, i, len);
    i += len;
  }
  if (count) m_str.swap(out);
  return count;
}

int CString::Insert(int index, char ch) {
  size_t at = static_cast<size_t>(std::clamp(index, 0, GetLength()));
  m_str.insert(at, 1, ch);
  return GetLength();
}

int CString::Insert(int index, LPCSTR psz) {
  if (psz && *psz) {
    size_t at = static_cast<size_t>(std::clamp(index, 0, GetLength()));
    std::string text(psz);  // psz may point into this string
    m_str.insert(at, text);
  }
  return GetLength();
}

int CString::Delete(int index, int count) {
  int64_t len = GetLength();
  int64_t at = std::max(index, 0);
  int64_t n = std::max(count, 0);
  if (at + n > len) n = len - at;
  if (n > 0) m_str.erase(static_cast<size_t>(at), static_cast<size_t>(n));
  return GetLength();
}

// ---- trimming ----

namespace afxstr_detail {

template <typename Pred>
void TrimLeftIf(std::string& s, Pred match) {
  size_t i = 0;
  while (i < s.size()) {
    size_t len = CharLen(s, i);
    if (!match(s, i, len)) break;
    i += len;
  }
  s.erase(0, i);
}

template <typename Pred>
void TrimRightIf(std::string& s, Pred match) {
  // Walk forward so that a trail byte is never taken for a character.
  size_t cut = s.size();
  bool inRun = false;
  for (size_t i = 0; i < s.size();) {
    size_t len = CharLen(s, i);
    if (match(s, i, len)) {
      if (!inRun) cut = i;
      inRun = true;
    } else {
      inRun = false;
      cut = s.size();
    }
    i += len;
  }
  s.erase(cut);
}

inline bool MatchSpace(const std::string& s, size_t i, size_t len) { return len == 1 && IsSpace(s[i]); }

}  // namespace afxstr_detail

CString& CString::TrimLeft() {
  afxstr_detail::TrimLeftIf(m_str, afxstr_detail::MatchSpace);
  return *this;
}

CString& CString::TrimLeft(char target) {
  afxstr_detail::TrimLeftIf(m_str, [target](const std::string& s, size_t i, size_t len) {
    return len == 1 && s[i] == target;
  });
  return *this;
}

CString& CString::TrimLeft(LPCSTR targets) {
  if (targets && *targets)
    afxstr_detail::TrimLeftIf(m_str, [targets](const std::string& s, size_t i, size_t len) {
      return afxstr_detail::InSet(s, i, len, targets);
    });
  return *this;
}

CString& CString::TrimRight() {
  afxstr_detail::TrimRightIf(m_str, afxstr_detail::MatchSpace);
  return *this;
}

CString& CString::TrimRight(char target) {
  afxstr_detail::TrimRightIf(m_str, [target](const std::string& s, size_t i, size_t len) {
    return len == 1 && s[i] == target;
  });
  return *this;
}

CString& CString::TrimRight(LPCSTR targets) {
  if (targets && *targets)
    afxstr_detail::TrimRightIf(m_str, [targets](const std::string& s, size_t i, size_t len) {
      return afxstr_detail::InSet(s, i, len, targets);
    });
  return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char target) { return TrimRight(target).TrimLeft(target); }
CString& CString::Trim(LPCSTR targets) { return TrimRight(targets).TrimLeft(targets); }

// ---- searching ----

int CString::Find(char ch, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  for (size_t i = afxstr_detail::BoundaryAtOrAfter(m_str, static_cast<size_t>(start)); i < m_str.size();) {
    size_t len = afxstr_detail::CharLen(m_str, i);
    if (len == 1 && m_str[i] == ch) return static_cast<int>(i);
    i += len;
  }
  return -1;
}

int CString::Find(LPCSTR sub, int start) const {
  if (!sub || start < 0 || start > GetLength()) return -1;
  size_t n = std::strlen(sub);
  size_t i = afxstr_detail::BoundaryAtOrAfter(m_str, static_cast<size_t>(start));
  if (n == 0) return static_cast<int>(i);
  for (; i < m_str.size(); i += afxstr_detail::CharLen(m_str, i))
    if (afxstr_detail::MatchAt(m_str, i, sub, n)) return static_cast<int>(i);
  return -1;
}

int CString::ReverseFind(char ch) const {
  int found = -1;
  for (size_t i = 0; i < m_str.size();) {
    size_t len = afxstr_detail::CharLen(m_str, i);
    if (len == 1 && m_str[i] == ch) found = static_cast<int>(i);
    i += len;
  }
  return found;
}

int CString::FindOneOf(LPCSTR charSet) const {
  for (size_t i = 0; i < m_str.size();) {
    size_t len = afxstr_detail::CharLen(m_str, i);
    if (afxstr_detail::InSet(m_str, i, len, charSet)) return static_cast<int>(i);
    i += len;
  }
  return -1;
}

CString CString::Tokenize(LPCSTR tokens, int& start) const {
  if (start < 0 || start >= GetLength()) {
    start = -1;
    return CString();
  }
  if (!tokens || !*tokens) {
    // No delimiters: the rest is one token, and the next call ends.
    CString rest = Mid(start);
    start = GetLength();
    return rest;
  }
  size_t i = afxstr_detail::BoundaryAtOrAfter(m_str, static_cast<size_t>(start));
  while (i < m_str.size()) {
    size_t len = afxstr_detail::CharLen(m_str, i);
    if (!afxstr_detail::InSet(m_str, i, len, tokens)) break;
    i += len;
  }
  if (i >= m_str.size()) {
    start = -1;
    return CString();
  }
  size_t from = i;
  while (i < m_str.size()) {
    size_t len = afxstr_detail::CharLen(m_str, i);
    if (afxstr_detail::InSet(m_str, i, len, tokens)) break;
    i += len;
  }
  // Step over the delimiter that ended the token (one character).
  start = static_cast<int>(i < m_str.size() ? i + afxstr_detail::CharLen(m_str, i) : i + 1);
  return Mid(static_cast<int>(from), static_cast<int>(i - from));
}

// ---- formatting ----

void CString::Format(LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  std::string out;
  try {
    afxstr_detail::FormatTo(out, format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  m_str.swap(out);
}

void CString::FormatV(LPCSTR format, va_list args) {
  std::string out;
  afxstr_detail::FormatTo(out, format, args);
  m_str.swap(out);
}

void CString::AppendFormat(LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  std::string out;
  try {
    afxstr_detail::FormatTo(out, format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  m_str += out;
}

void CString::AppendFormatV(LPCSTR format, va_list args) {
  std::string out;
  afxstr_detail::FormatTo(out, format, args);
  m_str += out;
}

void CString::FormatMessage(LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  try {
    FormatMessageV(format, &args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

void CString::FormatMessage(UINT formatId, ...) {
  CString format;
  if (!format.LoadString(formatId)) {
    Empty();
    return;
  }
  va_list args;
  va_start(args, formatId);
  try {
    FormatMessageV(format.GetString(), &args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

void CString::FormatMessageV(LPCSTR format, va_list* args) {
  if (!format || !args) AfxThrowInvalidArgException();
  // First pass: the conversion of each insert, so that the arguments, which
  // come in index order, can be fetched with the right types.
  struct Segment {
    std::string text;
    int insert = 0;  // 0 = literal text
  };
  std::vector<Segment> segments;
  std::vector<std::string> specs;  // index 1..99 -> conversion
  std::string literal;
  const char* p = format;
  auto flush = [&] {
    if (!literal.empty()) segments.push_back(Segment{literal, 0});
    literal.clear();
  };
  while (*p) {
    if (*p != '%') {
      size_t len = afxstr_detail::CharLenZ(reinterpret_cast<const unsigned char*>(p));
      literal.append(p, len);
      p += len;
      continue;
    }
    char c = p[1];
    if (c == '0') break;
    if (c >= '1' && c <= '9') {
      int index = c - '0';
      p += 2;
      if (*p >= '0' && *p <= '9') index = index * 10 + (*p++ - '0');
      std::string conv = "s";
      if (*p == '!') {
        const char* end = std::strchr(p + 1, '!');
        if (end) {
          conv.assign(p + 1, end);
          p = end + 1;
        }
      }
      if (conv.empty())
        conv = "s";
      else if (conv.find('*') != std::string::npos)
        conv.clear();  // widths taken from arguments are not supported: the insert stays empty
      if (specs.size() <= static_cast<size_t>(index)) specs.resize(static_cast<size_t>(index) + 1);
      if (specs[static_cast<size_t>(index)].empty()) specs[static_cast<size_t>(index)] = conv;
      flush();
      segments.push_back(Segment{conv, index});
      continue;
    }
    if (c == 'n') {
      literal += "\r\n";
    } else if (c == 0) {
      literal += '%';
      break;
    } else {
      literal += c;  // "%%", "%.", "%!", "% " and any other escaped character
    }
    p += 2;
  }
  flush();

  // Second pass: fetch the arguments in index order and format them.
  std::vector<std::string> values(specs.size());
  {
    afxstr_detail::CNumericScope scope;
    for (size_t i = 1; i < specs.size(); ++i) {
      const std::string& insertFmt = specs[i];
      std::string fmt = "%" + insertFmt;
      char conv = afxstr_detail::ConversionOf(insertFmt);
      char buf[512];
      int n = 0;
      if (insertFmt.empty()) {
        (void)va_arg(*args, void*);  // unused index: skip one argument slot
        continue;
      }
      if (conv == 's') {
        const char* s = va_arg(*args, const char*);
        std::string text = s ? s : "";
        if (insertFmt == "s") {
          values[i] = text;
          continue;
        }
        n = std::snprintf(buf, sizeof buf, fmt.c_str(), text.c_str());
      } else if (conv == 'c') {
        n = std::snprintf(buf, sizeof buf, fmt.c_str(), va_arg(*args, int));
      } else if (conv == 'p') {
        n = std::snprintf(buf, sizeof buf, fmt.c_str(), va_arg(*args, void*));
      } else if (std::strchr("diuxXo", conv)) {
        // Flags, width and precision, then our own length modifier.
        std::string base = insertFmt.substr(0, insertFmt.size() - 1);
        base = base.substr(0, base.find_first_of("lhIjz"));
        if (afxstr_detail::IsWideInteger(insertFmt)) {
          std::string f = "%" + base + "ll";
          f += conv;
          n = std::snprintf(buf, sizeof buf, f.c_str(), va_arg(*args, long long));
        } else {
          std::string f = "%" + base;
          f += conv;
          n = std::snprintf(buf, sizeof buf, f.c_str(), va_arg(*args, int));
        }
      } else {
        // Floating point and other conversions are not message inserts.
        (void)va_arg(*args, void*);
        continue;
      }
      if (n > 0) values[i].assign(buf, std::min(static_cast<size_t>(n), sizeof buf - 1));
    }
  }
  std::string out;
  for (const Segment& seg : segments)
    out += seg.insert ? values[static_cast<size_t>(seg.insert)] : seg.text;
  m_str.swap(out);
}

// ---- resources ----

void AfxSetStringLoader(AfxStringLoader loader) { afxstr_detail::g_stringLoader.store(loader); }
AfxStringLoader AfxGetStringLoader() { return afxstr_detail::g_stringLoader.load(); }

BOOL CString::LoadString(UINT id) {
  // String tables are looked up through the resource chain's loader.
  AfxStringLoader loader = afxstr_detail::g_stringLoader.load();
  CString text;
  if (!loader || !loader(id, text)) {
    Empty();
    return FALSE;
  }
  m_str.swap(text.m_str);
  return TRUE;
}

// ---- buffer access ----

LPSTR CString::GetBuffer() { return m_str.data(); }

LPSTR CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) m_str.resize(static_cast<size_t>(minLength));
  return m_str.data();
}

LPSTR CString::GetBufferSetLength(int length) {
  if (length < 0) AfxThrowInvalidArgException();
  m_str.resize(static_cast<size_t>(length));
  return m_str.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < -1) AfxThrowInvalidArgException();
  size_t n = newLength == -1 ? std::strlen(m_str.c_str())
                             : std::min(static_cast<size_t>(newLength), m_str.size());
  m_str.resize(n);
}

void CString::ReleaseBufferSetLength(int newLength) {
  if (newLength < 0) AfxThrowInvalidArgException();
  ReleaseBuffer(newLength);
}

LPSTR CString::LockBuffer() { return m_str.data(); }
void CString::UnlockBuffer() {}
void CString::FreeExtra() { m_str.shrink_to_fit(); }

void CString::Preallocate(int length) {
  if (length > 0) m_str.reserve(static_cast<size_t>(length));
}
