// CString: the class library's multibyte string (code page 932 bytes).
// Byte semantics: lengths and indexes count bytes. Searches, case folding,
// reversing and trimming never treat a trail byte as a character of its own,
// so 0x5C inside "表" (0x95 0x5C) is never a backslash.
#pragma once

#include <cstdarg>
#include <iosfwd>
#include <string>
#include <string_view>

#include "win/wintypes.h"

class CString {
 public:
  CString() = default;
  CString(const CString& other) = default;
  CString(CString&& other) noexcept = default;
  // A null pointer gives an empty string (resource ids in place of text are not supported).
  CString(LPCSTR psz);
  CString(LPCSTR pch, int length);
  CString(const unsigned char* psz);
  CString(char ch, int repeat = 1);
  // Wide text converts to code page 932; unmappable characters become "?".
  CString(LPCWSTR pwsz);
  CString(LPCWSTR pwch, int length);
  ~CString() = default;

  CString& operator=(const CString& other) = default;
  CString& operator=(CString&& other) noexcept = default;
  CString& operator=(LPCSTR psz);
  CString& operator=(const unsigned char* psz);
  CString& operator=(char ch);
  CString& operator=(LPCWSTR pwsz);

  int GetLength() const { return static_cast<int>(m_str.size()); }
  BOOL IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }

  // Index 0..GetLength() (the terminating NUL may be read); out of range
  // throws CInvalidArgException*.
  char GetAt(int index) const;
  char operator[](int index) const { return GetAt(index); }
  // Index 0..GetLength()-1; out of range throws CInvalidArgException*.
  void SetAt(int index, char ch);

  operator LPCTSTR() const { return m_str.c_str(); }
  LPCTSTR GetString() const { return m_str.c_str(); }

  void SetString(LPCSTR psz);
  void SetString(LPCSTR pch, int length);

  CString& operator+=(const CString& s);
  CString& operator+=(LPCSTR psz);
  CString& operator+=(char ch);
  CString& operator+=(LPCWSTR pwsz);
  void Append(const CString& s);
  void Append(LPCSTR psz);
  void Append(LPCSTR pch, int length);
  void AppendChar(char ch);

  // Byte order like strcmp (unsigned bytes); <0, 0, >0.
  int Compare(LPCSTR psz) const;
  // Only single-byte ASCII letters fold; double-byte characters compare as bytes.
  int CompareNoCase(LPCSTR psz) const;
  int Collate(LPCSTR psz) const;
  int CollateNoCase(LPCSTR psz) const;

  // Byte counts, clamped to the string.
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  // Leading characters that are (not) in the set; a double-byte character
  // matches only the same pair in the set.
  CString SpanIncluding(LPCSTR charSet) const;
  CString SpanExcluding(LPCSTR charSet) const;

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();

  // Returns the number of replacements; the char form never touches a trail byte.
  int Replace(char chOld, char chNew);
  int Replace(LPCSTR pszOld, LPCSTR pszNew);
  int Remove(char ch);
  // Index clamped to [0, length]; returns the new length.
  int Insert(int index, char ch);
  int Insert(int index, LPCSTR psz);
  int Delete(int index, int count = 1);

  // Whitespace, one character or a set of characters.
  CString& Trim();
  CString& Trim(char target);
  CString& Trim(LPCSTR targets);
  CString& TrimLeft();
  CString& TrimLeft(char target);
  CString& TrimLeft(LPCSTR targets);
  CString& TrimRight();
  CString& TrimRight(char target);
  CString& TrimRight(LPCSTR targets);

  // Byte index of the match, or -1. Matches start only at character boundaries.
  int Find(char ch, int start = 0) const;
  int Find(LPCSTR sub, int start = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(LPCSTR charSet) const;
  // Next token after skipping delimiters; start becomes -1 when none is left.
  CString Tokenize(LPCSTR tokens, int& start) const;

  // printf formatting ("." is always the decimal separator). Pass strings as
  // (LPCTSTR)s or s.GetString(): a CString cannot travel through "...".
  void Format(LPCSTR format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(LPCSTR format, va_list args);
  void AppendFormat(LPCSTR format, ...) __attribute__((format(printf, 2, 3)));
  void AppendFormatV(LPCSTR format, va_list args);
  // Message inserts %1 .. %99, each optionally with a printf conversion between
  // exclamation marks (%2!d!; default !s!); %n is a line break, %0 ends the
  // text, %% %. %! give the character. Arguments come in index order.
  void FormatMessage(LPCSTR format, ...);
  void FormatMessage(UINT formatId, ...);
  void FormatMessageV(LPCSTR format, va_list* args);

  // Loads string-table text through the installed string loader; FALSE and an
  // empty string when none is installed or the id is unknown.
  BOOL LoadString(UINT id);

  // Buffer access: writable memory of at least minLength bytes plus a NUL.
  LPSTR GetBuffer();
  LPSTR GetBuffer(int minLength);
  LPSTR GetBufferSetLength(int length);
  // newLength -1 takes the length up to the first NUL.
  void ReleaseBuffer(int newLength = -1);
  void ReleaseBufferSetLength(int newLength);
  LPSTR LockBuffer();
  void UnlockBuffer();
  void FreeExtra();
  void Preallocate(int length);
  int GetAllocLength() const { return static_cast<int>(m_str.capacity()); }

  // The bytes as a view (not part of the class library's interface; for platform code).
  std::string_view View() const { return m_str; }

 private:
  std::string m_str;
};

typedef CString CStringA;

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCSTR b);
CString operator+(LPCSTR a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCSTR b);
bool operator==(LPCSTR a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, LPCSTR b);
bool operator!=(LPCSTR a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, LPCSTR b);
bool operator<(LPCSTR a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator>(const CString& a, LPCSTR b);
bool operator>(LPCSTR a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator<=(const CString& a, LPCSTR b);
bool operator<=(LPCSTR a, const CString& b);
bool operator>=(const CString& a, const CString& b);
bool operator>=(const CString& a, LPCSTR b);
bool operator>=(LPCSTR a, const CString& b);

// Writes the bytes unchanged (test output and diagnostics).
std::ostream& operator<<(std::ostream& os, const CString& s);

// The string-table lookup: the resource chain installs its loader at load
// time. The loader fills out and returns nonzero when the id exists; null
// removes it.
typedef int (*AfxStringLoader)(UINT id, CString& out);
void AfxSetStringLoader(AfxStringLoader loader);
AfxStringLoader AfxGetStringLoader();
