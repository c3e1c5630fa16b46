// Code pages: double-byte character tests, Win32 conversions between
// multibyte text and UTF-16, the C run time's multibyte string helpers
// (code page 932) and UTF-8 helpers for the OS edge.
//
// Narrow text is code page 932 throughout the program. Conversions go through
// iconv with explicit code-page names; the process locale is never switched.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "win/wintypes.h"

// Code-page identifiers.
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_SYMBOL 42
#define CP_UTF7 65000
#define CP_UTF8 65001

// MultiByteToWideChar flags.
#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

// WideCharToMultiByte flags.
#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_COMPOSITECHECK 0x00000200
#define WC_NO_BEST_FIT_CHARS 0x00000400

// The program's ANSI and OEM code page: 932.
UINT GetACP();
UINT GetOEMCP();

// Double-byte lead-byte tests. IsDBCSLeadByte uses the thread's ANSI code
// page; IsDBCSLeadByteEx knows 932, 936, 949 and 950, every other code page
// is single-byte (CP_ACP, CP_OEMCP and CP_THREAD_ACP resolve first).
BOOL IsDBCSLeadByte(BYTE testChar);
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar);

// Windows semantics: srcLen -1 converts up to and including the NUL; dstLen 0
// returns the size needed; failure (bad argument, unknown code page, buffer too
// small, invalid input with MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS) returns 0.
// Invalid multibyte sequences become U+FFFD. Characters the target code page
// lacks become the default character ("?" unless given) and set *usedDefaultChar.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLen, LPWSTR dst, int dstLen);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLen, LPSTR dst, int dstLen,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar);

// ---------------------------------------------------------------------------
// Multibyte string helpers of the C run time, code page 932. Lengths and
// counts are in bytes unless the name says characters (_mbsn*: characters,
// _mbsnb*: bytes). None of them steps over a terminating NUL: a lead byte
// followed by NUL counts as one single-byte character.
#define _MBC_SINGLE 0
#define _MBC_LEAD 1
#define _MBC_TRAIL 2
#define _MBC_ILLEGAL (-1)

int _getmbcp();
int _ismbblead(unsigned int c);
int _ismbbtrail(unsigned int c);
// Nonzero when the byte at current is a lead (or trail) byte, scanning from start.
int _ismbslead(const unsigned char* start, const unsigned char* current);
int _ismbstrail(const unsigned char* start, const unsigned char* current);
// The kind of c given the kind of the byte before it (_MBC_LEAD: c must be a trail byte).
int _mbbtype(unsigned char c, int previousType);
// Bytes of the character at p: 2 for a lead byte followed by a nonzero byte, else 1.
size_t _mbclen(const unsigned char* p);
unsigned char* _mbsinc(const unsigned char* p);
unsigned char* _mbsdec(const unsigned char* start, const unsigned char* current);
size_t _mbslen(const unsigned char* s);  // characters
unsigned char* _mbschr(const unsigned char* s, unsigned int c);
unsigned char* _mbsrchr(const unsigned char* s, unsigned int c);
unsigned char* _mbsstr(const unsigned char* s, const unsigned char* sub);
unsigned char* _mbspbrk(const unsigned char* s, const unsigned char* set);
size_t _mbsspn(const unsigned char* s, const unsigned char* set);
size_t _mbscspn(const unsigned char* s, const unsigned char* set);
int _mbscmp(const unsigned char* a, const unsigned char* b);
int _mbsicmp(const unsigned char* a, const unsigned char* b);  // folds ASCII letters only
int _mbsncmp(const unsigned char* a, const unsigned char* b, size_t chars);
int _mbsnicmp(const unsigned char* a, const unsigned char* b, size_t chars);
int _mbsnbcmp(const unsigned char* a, const unsigned char* b, size_t bytes);
int _mbsnbicmp(const unsigned char* a, const unsigned char* b, size_t bytes);
// strncpy semantics over bytes (pads with NUL up to count).
unsigned char* _mbsnbcpy(unsigned char* dest, const unsigned char* src, size_t count);
unsigned char* _mbslwr(unsigned char* s);
unsigned char* _mbsupr(unsigned char* s);
unsigned char* _mbsrev(unsigned char* s);
// Tokens with per-thread state, like strtok.
unsigned char* _mbstok(unsigned char* s, const unsigned char* delimiters);
// Hiragana <-> katakana of code page 932; other characters are returned unchanged.
unsigned int _mbctokata(unsigned int c);
unsigned int _mbctohira(unsigned int c);

namespace brask {

// Lead bytes of code page 932: 0x81-0x9F, 0xE0-0xFC; trail bytes 0x40-0x7E, 0x80-0xFC.
constexpr bool IsCp932Lead(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
constexpr bool IsCp932Trail(BYTE b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
// Byte length (1 or 2) of the character at p within [p, end); a lead byte at
// the end or before a byte that cannot follow it counts as 1.
inline int MbCharLen(const char* p, const char* end) {
  return (end - p >= 2 && IsCp932Lead(static_cast<BYTE>(p[0])) && IsCp932Trail(static_cast<BYTE>(p[1]))) ? 2 : 1;
}

// The ANSI code page that CP_THREAD_ACP means on this thread (932 unless a
// thread-locale guard changes it). Zero or an unknown page resets to 932.
UINT GetThreadCodePage();
void SetThreadCodePage(UINT codePage);

// OS-edge conversions. Undecodable input never fails: invalid bytes become
// U+FFFD (to UTF-8/16) and unmappable characters the default "?".
std::string Cp932ToUtf8(std::string_view cp932, bool* replaced = nullptr);
std::string Utf8ToCp932(std::string_view utf8, bool* usedDefault = nullptr);
std::u16string MultiByteToUtf16(UINT codePage, std::string_view text, bool* replaced = nullptr);
std::string Utf16ToMultiByte(UINT codePage, std::u16string_view text, bool* usedDefault = nullptr);

// File-system names in code page 932 strings. A character of a name that code
// page 932 lacks (or that would not lead back to itself) travels as the byte
// 0xFD and six upper-case hexadecimal digits of its code point; a byte that is
// not UTF-8 as U+DC80-U+DCFF. 0xFD is no byte of code page 932, so double-byte
// aware code passes the escape unchanged, and every code page 932 conversion
// to Unicode (shown texts) gives the character itself. Drawing strings never
// take escapes.
constexpr unsigned char kPathEscapeByte = 0xFD;
constexpr size_t kPathEscapeLength = 7;
// The code point of the escape at s[at], or -1 when none starts there.
long PathEscapeAt(std::string_view s, size_t at);
// Exact both ways: Cp932PathToUtf8(Utf8ToCp932Path(name)) == name for any bytes.
std::string Utf8ToCp932Path(std::string_view utf8);
std::string Cp932PathToUtf8(std::string_view cp932);
// A name given as UTF-16 (an automation argument).
std::string Utf16ToCp932Path(std::u16string_view text);

}  // namespace brask
