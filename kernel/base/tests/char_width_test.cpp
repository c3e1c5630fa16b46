// Tests kernel/base/roCharWidth.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "afx/afxstr.h"
#include "base/roCharWidth.h"

namespace char_width_test {

// The full-width forms as the compiler encodes them (code page 932), in byte order.
const char kAsciiFull[] =
    "！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［￥］＾＿"
    "　ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝～";
const char kKanaFull[] =
    "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";

int Code(const char* p) { return static_cast<unsigned char>(p[0]) << 8 | static_cast<unsigned char>(p[1]); }

TEST(CharWidthTest, FullWidthTableCoversEveryByte) {
  for (int c = 0x21; c <= 0x7E; ++c) {
    char hi = 0, lo = 0;
    int code = roHanToZen(c, &hi, &lo);
    EXPECT_EQ(code, Code(kAsciiFull + 2 * (c - 0x21))) << std::hex << c;
    EXPECT_EQ(code, (static_cast<unsigned char>(hi) << 8) | static_cast<unsigned char>(lo));
  }
  for (int c = 0xA1; c <= 0xDF; ++c)
    EXPECT_EQ(roHanToZen(c, nullptr, nullptr), Code(kKanaFull + 2 * (c - 0xA1))) << c;
  for (int c : {0x00, 0x20, 0x7F, 0x80, 0xA0, 0xE0, 0xFF, -1, 257, 100000})
    EXPECT_EQ(roHanToZen(c, nullptr, nullptr), 0x8140);
  EXPECT_EQ(roHanToZen(256, nullptr, nullptr), 0);
}

// Every half-width katakana, voiced and semi-voiced forms included, goes to
// full width and back unchanged.
TEST(CharWidthTest, KatakanaRoundTripWithVoicedMarks) {
  std::string half;
  for (int c = 0xA1; c <= 0xDF; ++c) half += static_cast<char>(c);
  CString text(half.c_str());
  EXPECT_EQ(roStrHanToZen(text, 1, ROCHAR_KANA), 0x3F);
  EXPECT_STREQ(text, kKanaFull);
  EXPECT_EQ(roStrHanToZen(text, 0, ROCHAR_ALL), 0x3F);
  EXPECT_STREQ(text, half.c_str());

  const char* voicedHalf =
      "ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞｳﾞﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ";
  const char* voicedFull = "ガギグゲゴザジズゼゾダヂヅデドバビブベボヴパピプペポ";
  CString v(voicedHalf);
  EXPECT_EQ(roStrHanToZen(v, 1, ROCHAR_KANA), 26);
  EXPECT_STREQ(v, voicedFull);
  EXPECT_EQ(roStrHanToZen(v, 0, ROCHAR_KANA), 26);
  EXPECT_STREQ(v, voicedHalf);
  // A mark after a kana that takes none stays a mark of its own.
  CString lone("ｱﾞﾏﾟ");
  EXPECT_EQ(roStrHanToZen(lone, 1, ROCHAR_KANA), 4);
  EXPECT_STREQ(lone, "ア゛マ゜");
}

TEST(CharWidthTest, ConversionByClass) {
  struct Case {
    const char* in;
    int toFull;
    unsigned long classes;
    const char* out;
    int count;
  } cases[] = {
      {"A1!", 1, ROCHAR_ALL, "Ａ１！", 3},
      {"ｶﾞ", 1, ROCHAR_ALL, "ガ", 1},
      {"ガＡ１！", 0, ROCHAR_ALL, "ｶﾞA1!", 4},
      {"A1!", 1, 0, "A1!", 0},
      {"A 1", 1, ROCHAR_KANA, "A　1", 1},
      {"aZ9#", 1, ROCHAR_ALPHA, "ａＺ9#", 2},
      {"aZ9#", 1, ROCHAR_DIGIT | ROCHAR_SYMBOL, "aZ９＃", 2},
      {"ひらがな漢字", 0, ROCHAR_ALL, "ひらがな漢字", 0},
      {"ＡＢ　表", 0, ROCHAR_SYMBOL, "ＡＢ 表", 1},
      {"\\\"'`~", 1, ROCHAR_SYMBOL, "￥”’｀～", 5},
      {"￥”’", 0, ROCHAR_SYMBOL, "\\\"'", 3},
      {"a\tb", 1, ROCHAR_ALL, "ａ\tｂ", 2},  // control characters stay
      {"", 1, ROCHAR_ALL, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    CString t(c.in);
    EXPECT_EQ(roStrHanToZen(t, c.toFull, c.classes), c.count);
    EXPECT_STREQ(t, c.out);
  }
  // A lead byte without its trail byte is dropped, in either direction.
  const char broken[] = {'A', '\x82', 0};
  CString b1(broken), b2(broken);
  roStrHanToZen(b1, 1, ROCHAR_ALL);
  EXPECT_STREQ(b1, "Ａ");
  roStrHanToZen(b2, 0, ROCHAR_ALL);
  EXPECT_STREQ(b2, "A");
}

TEST(CharWidthTest, SingleCharacterHelpers) {
  char out[3] = {'x', 'x', 'x'};
  EXPECT_EQ(roStrHanCharGet("あ", ROCHAR_ALL, out), 0);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(roStrHanCharGet("パ", ROCHAR_KANA, out), 1);
  EXPECT_STREQ(out, "ﾊﾟ");
  EXPECT_EQ(roStrHanCharGet("パ", ROCHAR_ALPHA, out), 0);
  EXPECT_EQ(roStrZenCharGet("ﾎﾟx", ROCHAR_KANA, out), 2);
  EXPECT_STREQ(out, "ポ");
  EXPECT_EQ(roStrZenCharGet("\x80", ROCHAR_ALL, out), 0);  // no full-width form
  EXPECT_EQ(roStrZenCharGet("\n", ROCHAR_ALL, out), 0);
}

TEST(CharWidthTest, HiraganaAndKatakana) {
  CString t("ひらがなカナ");
  EXPECT_EQ(roStrHiraToKata(t, 1), 4);
  EXPECT_STREQ(t, "ヒラガナカナ");
  CString u("ひらがなカナ");
  EXPECT_EQ(roStrHiraToKata(u, 0), 2);
  EXPECT_STREQ(u, "ひらがなかな");
  CString k("漢字abc");
  EXPECT_EQ(roStrHiraToKata(k, 1), 0);
  EXPECT_STREQ(k, "漢字abc");
}

TEST(CharWidthTest, UnitTable) {
  double f = -1;
  const char* name = nullptr;
  const char* display = nullptr;
  EXPECT_EQ(roGetUnit(3, &f, &name, &display), 1);
  EXPECT_DOUBLE_EQ(f, 25.39998628);
  EXPECT_STREQ(name, "in");
  EXPECT_STREQ(display, "インチ");
  EXPECT_EQ(roGetUnit(5, &f, &name, &display), 0);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(roGetUnit(99, &f, nullptr, nullptr), 0);  // out of range reads as the end row

  EXPECT_EQ(roGetUnitName(25.4, &name, &display), 1);
  EXPECT_STREQ(name, "in");
  EXPECT_EQ(roGetUnitName(304.79983536, &name, nullptr), 1);
  EXPECT_STREQ(name, "ft");
  EXPECT_EQ(roGetUnitName(0.0, &name, &display), 0);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(display, nullptr);

  EXPECT_EQ(roFindUnit("MM", &f, &display), 1);
  EXPECT_EQ(f, 1.0);
  EXPECT_STREQ(display, "ミリメートル");
  EXPECT_EQ(roFindUnit("km", &f, &display), -1);
  EXPECT_EQ(f, 0.0);
  EXPECT_EQ(display, nullptr);
  EXPECT_EQ(roFindUnit(nullptr, &f, nullptr), -1);
}

TEST(CharWidthTest, FractionsInSternBrocotOrder) {
  struct Case {
    double value;
    int num, den;
  } cases[] = {{0.02, 1, 50}, {2.5, 5, 2}, {1.0 / 3.0, 1, 3}, {0.333333333333, 1, 3}, {1.0, 1, 1}, {0.125, 1, 8}};
  for (const Case& c : cases) {
    int n = 0, d = 0;
    EXPECT_EQ(FindFraction(c.value, &n, &d), 1) << c.value;
    EXPECT_EQ(n, c.num);
    EXPECT_EQ(d, c.den);
  }
  for (double bad : {0.0, -0.5, std::nan(""), static_cast<double>(INFINITY)}) {
    int n = 7, d = 9;
    EXPECT_EQ(FindFraction(bad, &n, &d), 0) << bad;
    EXPECT_EQ(n, 7);
    EXPECT_EQ(d, 9);
  }
}

}  // namespace char_width_test
