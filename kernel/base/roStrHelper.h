// Text helpers for code page 932 strings: escape sequences driven by tables,
// tokens and quoted fields, wildcard matching, a small scanner for version and
// key strings, copies and comparisons that never cut a double-byte character,
// a width-insensitive search, relative paths, trailing numbers of names and
// the comparison of two SYSTEMTIME values.
#pragma once

#include "afx/afxstr.h"
#include "win/wintypes.h"

#pragma pack(push, 1)
// One conversion entry: a string of at most 15 characters, flags telling
// whether a number follows and its digits.
struct SpecalCharEntry {
  char szChar[16];
  DWORD dwFlags;
  BYTE nWidth;
};
// The head of a conversion table; count entries follow it directly.
struct SpecalChar {
  BYTE bFlags;     // bit 0: without an escape character, double-byte characters are copied
  BYTE bReserved;
  BYTE cEscape;    // 0: none
  BYTE nCount;
};
// A table with room for N entries.
template <int N>
struct SpecalCharTable {
  SpecalChar head;
  SpecalCharEntry entries[N];
  operator const SpecalChar*() const { return &head; }
};
#pragma pack(pop)
static_assert(sizeof(SpecalCharEntry) == 21);
static_assert(sizeof(SpecalChar) == 4);
static_assert(sizeof(SpecalCharTable<11>) == 4 + 11 * 21);

#define SPECALCHAR_HEX 0x10u
#define SPECALCHAR_DEC 0x20u
#define SPECALCHAR_OCT 0x40u

// The built-in escape table ("\n" ...) and plain table (control characters).
const SpecalChar* roStrGetEscTable();
const SpecalChar* roStrGetNormTable();

int roStrConvSpecalChar(const SpecalChar* from, const char* source, const SpecalChar* to, CString* out);
int roStrConvEscToNorm(const char* source, CString* out);
int roStrConvNormToEsc(const char* source, CString* out);

const char* roStrSpSkipp(const char* text);
const char* roStrToken(const char* delimiters, const char* text, int* length, int quotes);
const WCHAR* roStrToken(const WCHAR* delimiters, const WCHAR* text, int* length, int quotes);
int roStrCompWildcard(const char* pattern, const char* text);
int roStrCompWildcard(const WCHAR* pattern, const WCHAR* text);
// Conversions: %d %ld (int), %hd (short), %x %lx (unsigned int), %hx
// (unsigned short), %lf (double), %hf (float), %f (double rounded to single
// precision), %s (up to the character behind "s"; "%Ns" copies at most N
// bytes and a zero), %%. Returns the fields converted, -1 when none.
int roSscanf(const char* input, const char* format, ...);
int roSscanf(const WCHAR* input, const WCHAR* format, ...);

int roNthctype(const char* text, int n);
char* roStrncpy(char* dest, const char* src, int n);
void roStrncpy(CString& dest, const char* src, int n);
int roStrnicmp(const char* a, const char* b, unsigned n);
int roStricmp(const char* a, const char* b);
int roStrTailNo(CString* text, int* number);
int roFindString(const char* text, const char* pattern, int caseSensitive, int exactWidth, int* matchLength);
// out has room for 260 bytes; returns the pointer behind the result. A result
// that does not fit leaves out empty.
char* roRelPathToAbs(char* out, const char* relative, const char* base);

int roCompSystemTime(SYSTEMTIME* a, SYSTEMTIME* b);
// Unlocks a global block as often as it is locked, then frees it; nothing for null.
void roGlobalFree(HGLOBAL h);
// A movable, zero-initialised copy of a global block; null for null or when
// no block can be allocated.
HGLOBAL roDuplicateGlobalHandle(HGLOBAL h);
