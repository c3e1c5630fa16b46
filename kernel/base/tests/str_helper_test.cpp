// Tests kernel/base/roStrHelper.cpp.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "afx/afxstr.h"
#include "base/roStrHelper.h"
#include "win/winglobal.h"

namespace str_helper_test {

TEST(StrHelperTest, EscapesToControlCharactersAndBack) {
  CString out;
  EXPECT_EQ(roStrConvEscToNorm("a\\tb\\x41\\o102\\q\\", &out), 1);
  EXPECT_STREQ(out, "a\tbABq");
  struct Case {
    const char* esc;
    const char* norm;
  } cases[] = {
      {"\\a\\b\\f\\n\\r\\t\\v", "\a\b\f\n\r\t\v"},
      {"x\\\\y", "x\\y"},
      {"\\0end", "end"},         // "\0" is dropped
      {"\\x00\\o000z", "z"},     // a zero value writes nothing
      {"\\x4", "\x04"},          // fewer digits at the end
      {"表\\n示", "表\n示"},     // 0x5C inside "表" is not an escape
      {"\\表", "表"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(roStrConvEscToNorm(c.esc, &out), 1);
    EXPECT_STREQ(out, c.norm) << c.esc;
  }
  EXPECT_EQ(roStrConvNormToEsc("a\r\n", &out), 1);
  EXPECT_STREQ(out, "a\\r\\n");
  roStrConvNormToEsc("表\\\t", &out);
  EXPECT_STREQ(out, "表\\\\\\t");
  roStrConvEscToNorm(out, &out);
  EXPECT_STREQ(out, "表\\\t");
  roStrConvEscToNorm(nullptr, &out);
  EXPECT_STREQ(out, "");
}

TEST(StrHelperTest, UserTablesWithNumbers) {
  // A plain percent sign followed by two hexadecimal digits becomes "&#" and
  // the value as three decimal digits.
  SpecalCharTable<1> from = {{0, 0, 0, 1}, {{"%", SPECALCHAR_HEX, 2}}};
  SpecalCharTable<1> to = {{0, 0, '&', 1}, {{"#", SPECALCHAR_DEC, 3}}};
  CString out;
  roStrConvSpecalChar(from, "a%41b%7", &to.head, &out);
  EXPECT_STREQ(out, "a&#065b&#007");
}

TEST(StrHelperTest, TokensAndSpaces) {
  int len = -1;
  const char* t = "ab,cd";
  EXPECT_EQ(roStrToken(",", t, &len, 0), t + 2);
  EXPECT_EQ(len, 2);
  const char* q = "\"a,b\",c";
  EXPECT_EQ(roStrToken(",", q, &len, 1), q + 5);
  EXPECT_EQ(len, 5);
  const char* open = "\"a,b";
  EXPECT_EQ(roStrToken(",", open, &len, 1), open + 4);
  const char* empty = "";
  EXPECT_EQ(roStrToken(",", empty, &len, 0), empty);
  EXPECT_EQ(len, 0);
  const char16_t* w = u"ab;c";
  EXPECT_EQ(roStrToken(u";", w, &len, 0), w + 2);
  EXPECT_EQ(len, 2);

  const char* s = " \t x";
  EXPECT_EQ(roStrSpSkipp(s), s + 3);
  EXPECT_EQ(roStrSpSkipp("  \t"), nullptr);
  EXPECT_EQ(roStrSpSkipp(nullptr), nullptr);
}

TEST(StrHelperTest, WildcardsWithoutBacktracking) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {
      {"*.dwg", "plan.dwg", true}, {"a?c", "abc", true},   {"a?c", "ac", false},  {"*", "", true},
      {"*a", "aba", false},         {"*a*", "bab", true},   {"*?", "x", true},     {"abc", "abc", true},
      {"abc", "abd", false},        {"ab", "abc", false},   {"?", "表", true},     {"表?", "表示", true},
      {"*示", "表示", true},        {"*\\*", "表*", false}, {"", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(roStrCompWildcard(c.pattern, c.text) == 0, c.match) << c.pattern << " / " << c.text;
  }
  EXPECT_EQ(roStrCompWildcard(u"*.dwg", u"plan.dwg"), 0);
  EXPECT_NE(roStrCompWildcard(u"*a", u"aba"), 0);
}

TEST(StrHelperTest, ScannerSaturatesNumbersBeyondTheFieldsRange) {
  struct Case {
    const char* text;
    long long d;
    short hd;
  };
  const Case cases[] = {
      {"4294967297", INT_MAX, SHRT_MAX},
      {"-4294967297", INT_MIN, SHRT_MIN},
      {"99999999999999999999999", INT_MAX, SHRT_MAX},
      {"70000", 70000, SHRT_MAX},
      {"-123", -123, -123},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int d = 0;
    short hd = 0;
    EXPECT_EQ(roSscanf(c.text, "%d", &d), 1);
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(roSscanf(c.text, "%hd", &hd), 1);
    EXPECT_EQ(hd, c.hd);
  }
  unsigned x = 0;
  unsigned short hx = 0;
  EXPECT_EQ(roSscanf("1FFFFFFFF", "%x", &x), 1);
  EXPECT_EQ(x, UINT_MAX);
  EXPECT_EQ(roSscanf("12345", "%hx", &hx), 1);
  EXPECT_EQ(hx, USHRT_MAX);
  EXPECT_EQ(roSscanf("FFFF", "%hx", &hx), 1);
  EXPECT_EQ(hx, 0xFFFFu);
  int wd = 0;
  EXPECT_EQ(roSscanf(u"4294967297", u"%d", &wd), 1);
  EXPECT_EQ(wd, INT_MAX);
}

TEST(StrHelperTest, ScannerForVersionAndKeyStrings) {
  int a = 0, b = 0, c = 0, d = 0;
  EXPECT_EQ(roSscanf("3 , 0 , 0 , 1", "%d , %d , %d , %d", &a, &b, &c, &d), 4);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(roSscanf("x", "%d", &a), -1);
  EXPECT_EQ(roSscanf("1", "", &a), -1);

  unsigned x = 0, y = 0;
  char name[32];
  EXPECT_EQ(roSscanf("7, 1f, FF, rest here", "%d, %x, %x, %s", &a, &x, &y, name), 4);
  EXPECT_EQ(x, 0x1Fu);
  EXPECT_EQ(y, 0xFFu);
  EXPECT_STREQ(name, "rest here");

  char key[32], val[32];
  EXPECT_EQ(roSscanf("\"表示\", 12, tail", "\"%s\", %d, %s", key, &a, val), 3);
  EXPECT_STREQ(key, "表示");
  EXPECT_EQ(a, 12);
  EXPECT_STREQ(val, "tail");
  EXPECT_EQ(roSscanf("[#Layer]_Main", "[#%s]_%s", key, val), 2);
  EXPECT_STREQ(key, "Layer");
  EXPECT_STREQ(val, "Main");

  // A stop leaves the later arguments untouched.
  b = 99;
  EXPECT_EQ(roSscanf("5;6", "%d,%d", &a, &b), 1);
  EXPECT_EQ(b, 99);

  short h = 0;
  unsigned short hx = 0;
  double lf = 0, f = 0;
  float hf = 0;
  EXPECT_EQ(roSscanf("-3 a 0.1 0.1 0.1 50%", "%hd %hx %lf %hf %f %d%%", &h, &hx, &lf, &hf, &f, &a), 6);
  EXPECT_EQ(h, -3);
  EXPECT_EQ(hx, 0xA);
  EXPECT_EQ(lf, 0.1);
  EXPECT_EQ(hf, 0.1f);
  EXPECT_EQ(f, static_cast<double>(0.1f));
  EXPECT_EQ(a, 50);

  // A width bounds the copy, never leaving half a character.
  char small[4];
  EXPECT_EQ(roSscanf("ab表示", "%3s", small), 1);
  EXPECT_STREQ(small, "ab");

  // A lead byte whose trail byte is missing ends the input: the field keeps
  // it and nothing past the terminating zero is read.
  const struct {
    const char* input;
    const char* format;
    int converted;
    const char* field;
  } cut[] = {
      {"ab\x82", "%s", 1, "ab\x82"},     {"ab\x82", "%2s", 1, "ab"},
      {"ab\x82", "%3s", 1, "ab\x82"},    {"\x82", "%1s", 1, "\x82"},
      {"[#a\x82", "[#%s]_%s", 1, "a\x82"}, {"\"\x82", "\"%s\"", 1, "\x82"},
      {"\x82", "%d", -1, ""},
  };
  for (const auto& c : cut) {
    std::vector<char> input(c.input, c.input + std::strlen(c.input) + 1);  // exactly as long as the text
    char field[8] = {};
    char rest[8] = {};
    EXPECT_EQ(roSscanf(input.data(), c.format, field, rest), c.converted) << c.format;
    EXPECT_STREQ(field, c.field) << c.format;
  }

  char16_t wide[16];
  int n = 0;
  EXPECT_EQ(roSscanf(u"12, abc", u"%d, %s", &n, wide), 2);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(std::u16string(wide), u"abc");
}

TEST(StrHelperTest, CopiesNeverSplitACharacter) {
  char buf[8];
  std::memset(buf, 'z', sizeof buf);
  roStrncpy(buf, "abcあ", 4);
  EXPECT_EQ(std::string(buf, 4), std::string("abc\0", 4));
  roStrncpy(buf, "ab", 4);
  EXPECT_STREQ(buf, "ab");

  CString s("keep");
  roStrncpy(s, "abcあ", 4);
  EXPECT_STREQ(s, "abc");
  roStrncpy(s, "abcあ", -1);
  EXPECT_STREQ(s, "abcあ");
  roStrncpy(s, "xy", 10);
  EXPECT_STREQ(s, "xy");
  roStrncpy(s, nullptr, 3);
  EXPECT_STREQ(s, "");

  const char* t = "a表b";
  EXPECT_EQ(roNthctype(t, 0), 0);
  EXPECT_EQ(roNthctype(t, 1), 1);
  EXPECT_EQ(roNthctype(t, 2), 2);  // 0x5C as a trail byte
  EXPECT_EQ(roNthctype(t, 3), 0);
  EXPECT_EQ(roNthctype(t, 4), -1);
}

TEST(StrHelperTest, CaseFoldingLeavesDoubleByteCharactersAlone) {
  EXPECT_EQ(roStricmp("Layer", "LAYER"), 0);
  EXPECT_LT(roStricmp("abc", "abd"), 0);
  EXPECT_GT(roStricmp("abc", "ab"), 0);
  EXPECT_EQ(roStrnicmp("abcX", "ABCY", 3), 0);
  // "ａ" is 0x82 0x81 and "Ａ" 0x82 0x60: trail bytes do not fold.
  EXPECT_NE(roStricmp("ａ", "Ａ"), 0);
  // The trail byte 0x61 of "ヂ" (0x83 0x61) is not the letter "a".
  EXPECT_NE(roStricmp("\x83\x61", "\x83\x41"), 0);
}

TEST(StrHelperTest, TrailingNumbers) {
  struct Case {
    const char* in;
    int result;
    int number;
    const char* rest;
  } cases[] = {
      {"Layer12", 1, 12, "Layer"}, {"Layer", 0, -1, "Layer"},    {"123", 1, 123, ""},
      {"表7", 1, 7, "表"},         {"a99999999999", 1, 2147483647, "a"},
  };
  for (const Case& c : cases) {
    CString t(c.in);
    int n = -1;
    EXPECT_EQ(roStrTailNo(&t, &n), c.result) << c.in;
    EXPECT_EQ(n, c.number);
    EXPECT_STREQ(t, c.rest);
  }
}

TEST(StrHelperTest, FindIgnoringWidthAndCase) {
  int len = 0;
  EXPECT_EQ(roFindString("ＡＢＣ123", "bc1", 0, 0, &len), 2);
  EXPECT_EQ(len, 5);
  EXPECT_EQ(roFindString("ＡＢＣ123", "bc1", 0, 1, &len), -1);
  EXPECT_EQ(roFindString("xxABc", "abc", 0, 1, &len), 2);
  EXPECT_EQ(len, 3);
  EXPECT_EQ(roFindString("xxABc", "abc", 1, 1, &len), -1);
  EXPECT_EQ(roFindString("表示ガイド", "ｶﾞｲ", 1, 0, &len), 4);
  EXPECT_EQ(len, 4);
  EXPECT_EQ(roFindString("表示", "\x5C", 1, 1, &len), -1);  // never inside a character
  EXPECT_EQ(roFindString("", "a", 0, 0, &len), -1);
  EXPECT_EQ(roFindString("ab", "abc", 0, 1, &len), -1);
}

TEST(StrHelperTest, RelativePathsAgainstABase) {
  struct Case {
    const char* relative;
    const char* base;
    const char* out;
  } cases[] = {
      {"..\\b\\x.txt", "C:\\w\\a\\f.zpw", "C:\\w\\b\\x.txt"},
      {".\\a\\..\\b.txt", "C:\\x\\y.dat", "C:\\x\\b.txt"},
      {"..\\..\\..\\z", "C:\\x\\", "C:\\z"},
      {"D:\\abs.txt", "C:\\x\\", "D:\\abs.txt"},
      {"\\root.txt", "C:\\x\\", "\\root.txt"},
      {"..\\..\\q", "\\\\srv\\share\\d\\f", "\\\\srv\\share\\q"},
      {"../b/x.txt", "/home/u/d/f.zpw", "/home/u/b/x.txt"},
      {"表\\x", "C:\\表\\f", "C:\\表\\表\\x"},
  };
  for (const Case& c : cases) {
    char out[260];
    char* end = roRelPathToAbs(out, c.relative, c.base);
    EXPECT_STREQ(out, c.out) << c.relative;
    EXPECT_EQ(end, out + std::strlen(out));
  }
  char out[260];
  std::string longRel(300, 'a');
  EXPECT_EQ(roRelPathToAbs(out, longRel.c_str(), "C:\\x\\"), out);
  EXPECT_STREQ(out, "");
  std::string nearly(200, 'b');
  EXPECT_EQ(roRelPathToAbs(out, nearly.c_str(), ("C:\\" + std::string(100, 'c') + "\\f").c_str()), out);
  EXPECT_STREQ(out, "");
}

TEST(StrHelperTest, SystemTimeComparison) {
  SYSTEMTIME a = {2024, 5, 3, 10, 12, 30, 15, 500};
  SYSTEMTIME b = a;
  b.wDayOfWeek = 1;
  b.wMilliseconds = 0;
  EXPECT_EQ(roCompSystemTime(&a, &b), 0);
  struct Case {
    WORD SYSTEMTIME::*field;
    int code;
  } cases[] = {{&SYSTEMTIME::wYear, 1},   {&SYSTEMTIME::wMonth, 2},  {&SYSTEMTIME::wDay, 4},
               {&SYSTEMTIME::wHour, 5},   {&SYSTEMTIME::wMinute, 6}, {&SYSTEMTIME::wSecond, 7}};
  for (const Case& c : cases) {
    SYSTEMTIME later = a;
    later.*c.field += 1;
    EXPECT_EQ(roCompSystemTime(&later, &a), c.code);
    EXPECT_EQ(roCompSystemTime(&a, &later), -c.code);
  }
}

}  // namespace str_helper_test

namespace str_helper_global_test {

TEST(RoGlobal, DuplicateCopiesAndFreeReleasesALockedBlock) {
  EXPECT_EQ(roDuplicateGlobalHandle(nullptr), nullptr);
  roGlobalFree(nullptr);  // nothing happens

  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 5);
  ASSERT_NE(h, nullptr);
  std::memcpy(GlobalLock(h), "表示", 5);
  GlobalLock(h);  // locked twice
  HGLOBAL copy = roDuplicateGlobalHandle(h);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, h);
  EXPECT_EQ(GlobalSize(copy), 5u);
  EXPECT_EQ(GlobalFlags(copy) & GMEM_LOCKCOUNT, 0u);
  EXPECT_EQ(std::memcmp(GlobalLock(copy), "表示", 5), 0);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);  // the source keeps its locks

  roGlobalFree(h);  // unlocks twice, then frees
  EXPECT_EQ(GlobalFlags(h), static_cast<UINT>(GMEM_INVALID_HANDLE));
  roGlobalFree(copy);
  EXPECT_EQ(GlobalFlags(copy), static_cast<UINT>(GMEM_INVALID_HANDLE));
}

}  // namespace str_helper_global_test
