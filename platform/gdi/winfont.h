// Fonts: character sets, pitch and family bits, and the lookup of installed
// font faces that enumerating the font families on the screen's device
// context answers. Names are code page 932 as everywhere in the system.
#pragma once

#include <string>

#include "win/wintypes.h"

// Character sets.
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define MAC_CHARSET 77
#define SHIFTJIS_CHARSET 128
#define HANGEUL_CHARSET 129
#define HANGUL_CHARSET 129
#define JOHAB_CHARSET 130
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define GREEK_CHARSET 161
#define TURKISH_CHARSET 162
#define VIETNAMESE_CHARSET 163
#define HEBREW_CHARSET 177
#define ARABIC_CHARSET 178
#define BALTIC_CHARSET 186
#define RUSSIAN_CHARSET 204
#define THAI_CHARSET 222
#define EASTEUROPE_CHARSET 238
#define OEM_CHARSET 255

// Pitch (low two bits) and family (high nibble) of a logical font.
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE (0 << 4)
#define FF_ROMAN (1 << 4)
#define FF_SWISS (2 << 4)
#define FF_MODERN (3 << 4)
#define FF_SCRIPT (4 << 4)
#define FF_DECORATIVE (5 << 4)

// A face-name field: at most 31 bytes and the terminator.
#define LF_FACESIZE 32

namespace brask {

// An installed font as the enumeration reports it.
struct FontFace {
  char faceName[LF_FACESIZE] = {};  // CP932; "@" first for the vertical form
  BYTE charSet = 0;
  BYTE pitchAndFamily = 0;
  std::string filePath;  // the font file (UTF-8 path)
};

// Whether a face is installed with the given character set (DEFAULT_CHARSET:
// any). Matching ignores ASCII case. A leading "@" asks for the vertical form:
// the face is looked up without it and reported with it. The faces that
// Japanese drawings name ("ＭＳ ゴシック", "ＭＳ Ｐ明朝", "メイリオ", ...)
// stand for the installed IPA fonts when no font of that name is installed.
// A null, empty or unknown name answers false. `out` may be null.
bool FindFontFace(const char* cp932Face, BYTE charSet, FontFace* out);

// Adds the faces of a font file (UTF-8 path) to this process's lookup, ahead of
// the installed ones; the number of faces added (0: not a readable font). A font
// that covers none of the languages of the character sets answers for
// SYMBOL_CHARSET as well.
int AddPrivateFontFile(const char* utf8Path);
// Takes the faces of a file added before out of the lookup.
bool RemovePrivateFontFile(const char* utf8Path);

}  // namespace brask
