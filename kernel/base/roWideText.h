// Wide text in drawing strings. A drawing string is multibyte text in a code
// page; a character the code page cannot hold, and every private-use
// character, is written as the seven-character escape "\U+XXXX" (one per
// UTF-16 code unit), so that text of any language survives a round trip.
#pragma once

#include <string>

#include "afx/afxstr.h"
#include "win/wintypes.h"

// Wide text of the class library (UTF-16).
typedef std::u16string RoWideString;

// Keeps the escapes of private-use characters undecoded.
#define RO_UPLUS_KEEP_PRIVATE 0x10u

// Writes wide text into buf as a drawing string in codePage (0: none known,
// only ASCII as bytes). size > 0 limits the output to size bytes (buf holds
// size + 1); size <= 0 means no limit. count < 0 or beyond the text: all of
// it. Returns the bytes written with the terminating zero, 0 for no input.
int roSetFigStringW(char* buf, const WCHAR* text, int size, int count, int codePage);

// Reads a drawing string into buf (capacity characters plus a terminating
// zero) and decodes its escapes. count < 0: the whole string. Returns the
// characters the code-page conversion produced, 0 for no input.
int roGetFigStringW(WCHAR* buf, const char* text, int capacity, int count, int codePage, DWORD flags);

// Decodes the escapes of text in place; returns its new length.
int roDecodeUPlusString(WCHAR* text, DWORD flags);

// Code page -3: that of the default locale; other values below 1: that of the
// thread's locale.
RoWideString roToWideString(const char* text, int codePage, DWORD flags = 0);
RoWideString roToWideString(const WCHAR* text, int unused, DWORD flags);
CString roToMBCSString(const WCHAR* text, int codePage, DWORD unused = 0);
