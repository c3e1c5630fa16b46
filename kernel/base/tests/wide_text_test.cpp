// Tests kernel/base/roWideText.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/RoLocaleHelper.h"
#include "base/roWideText.h"
#include "win/codepage.h"
#include "win/winlocale.h"

namespace wide_text_test {

std::string SetFig(const std::u16string& text, int codePage, int size = 0, int count = -1, int* result = nullptr) {
  std::vector<char> buf(size > 0 ? size + 1 : text.size() * 7 + 1, '\x7F');
  int r = roSetFigStringW(buf.data(), text.c_str(), size, count, codePage);
  if (result) *result = r;
  return std::string(buf.data());
}

std::u16string GetFig(const std::string& text, int codePage, DWORD flags = 0, int* result = nullptr) {
  std::vector<WCHAR> buf(text.size() + 2, u'\x7F');
  int r = roGetFigStringW(buf.data(), text.c_str(), static_cast<int>(text.size()) + 1, -1, codePage, flags);
  if (result) *result = r;
  return std::u16string(buf.data());
}

TEST(WideTextTest, WritesWhatTheCodePageLacksAsEscapes) {
  struct Case {
    const char* what;
    std::u16string text;
    int codePage;
    std::string bytes;
  } cases[] = {
      {"alpha + cafe under 1252", u"\u03B1caf\u00E9", 1252, std::string("\\U+03B1caf\xE9")},
      {"1258 escapes all above 0x7F", u"A\u00E9\u0103", 1258, "A\\U+00E9\\U+0103"},
      {"none known escapes all above 0x7F", u"x\u00FF", 0, "x\\U+00FF"},
      {"private use under 932", u"A\uE001", 932, "A\\U+E001"},
      {"private use under 1258", u"A\uE000B", 1258, "A\\U+E000B"},
      {"Japanese stays bytes under 932", u"図面", 932, "図面"},
      {"euro and hangul under 932", u"\u20AC\uD55C", 932, "\\U+20AC\\U+D55C"},
      {"each character judged alone", u"\u20ACa\u20AC", 932, "\\U+20ACa\\U+20AC"},
      {"astral character as two escapes", u"\U0001F600", 932, "\\U+D83D\\U+DE00"},
      {"a backslash stays a byte", u"a\\b", 1252, "a\\b"},
  };
  for (const Case& c : cases) {
    int r = 0;
    EXPECT_EQ(SetFig(c.text, c.codePage, 0, -1, &r), c.bytes) << c.what;
    EXPECT_EQ(r, static_cast<int>(c.bytes.size()) + 1) << c.what;
  }
}

TEST(WideTextTest, CharactersOutsideCp932RoundTrip) {
  const std::u16string samples[] = {
      u"図面\u20AC\uD55C\u00E9\u03B1",       // euro, hangul, e acute, alpha
      u"\U0001F600 \U00020BB7",             // outside the basic plane
      u"\uE000\uF8FF tail",                 // private use
      u"表示\u2603ソ",                      // 0x5C trail bytes around a snowman
  };
  for (const std::u16string& s : samples) {
    std::string stored = SetFig(s, 932);
    EXPECT_EQ(GetFig(stored, 932), s);
    CString mbcs = roToMBCSString(s.c_str(), 932);
    EXPECT_EQ(std::string(mbcs.GetString()), stored);
    EXPECT_EQ(roToWideString(mbcs.GetString(), 932), s);
  }
}

TEST(WideTextTest, ReadingUnder1258TakesBytesAsCharacters) {
  EXPECT_EQ(GetFig("\xE9", 1258), u"\u00E9");
  EXPECT_EQ(GetFig("a\x80\\U+0103", 1258), u"a\u0080\u0103");
  EXPECT_EQ(GetFig("\xFF", 0), u"\u00FF");
  std::u16string w = u"caf\u00E9\u03B1";
  EXPECT_EQ(GetFig(SetFig(w, 1252), 1252), w);
}

TEST(WideTextTest, SizeLimitNeverWritesPartOfACharacter) {
  int r = 0;
  EXPECT_EQ(SetFig(u"AB\u20ACD", 932, 8, -1, &r), "AB");
  EXPECT_EQ(r, 3);
  EXPECT_EQ(SetFig(u"A図B", 932, 2, -1, &r), "A");
  EXPECT_EQ(r, 2);
  EXPECT_EQ(SetFig(u"A図B", 932, 3, -1, &r), "A図");
  EXPECT_EQ(SetFig(u"ABCDE", 932, 0, 2, &r), "AB");
  EXPECT_EQ(r, 3);
  EXPECT_EQ(SetFig(u"AB", 932, 0, 99, &r), "AB");
  // A positive size clears the buffer and writes a zero at the cut.
  char buf[9];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(roSetFigStringW(buf, u"AB\u20AC", 8, -1, 932), 3);
  EXPECT_EQ(std::string(buf, 9), std::string("AB\0\0\0\0\0\0x", 9));
}

TEST(WideTextTest, DecodingEscapes) {
  struct Case {
    const char* what;
    std::u16string in;
    DWORD flags;
    std::u16string out;
  } cases[] = {
      {"plain", u"a\\U+0041b", 0, u"aAb"},
      {"two hex digits at the end stay", u"x\\U+41", 0, u"x\\U+41"},
      {"escaped backslash is not read again", u"\\U+005CU+0041", 0, u"\\U+0041"},
      {"lower-case u is no escape", u"\\u+0041", 0, u"\\u+0041"},
      {"bad digit leaves the text", u"\\U+00G1\\U+0042", 0, u"\\U+00G1B"},
      {"private use kept with 0x10", u"\\U+E001!", RO_UPLUS_KEEP_PRIVATE, u"\\U+E001!"},
      {"private use decoded without it", u"\\U+E001!", 0, u"\uE001!"},
      {"surrogate pair", u"\\U+D83D\\U+DE00", 0, u"\U0001F600"},
      {"blanks and 0x within the four", u"\\U+ 0x7", 0, u"\x0007"},
      {"0x prefix within the four", u"\\U+0x41", 0, u"A"},
      {"wide digit stops the number", u"\\U+00\uFF14\uFF11", 0, u"\\U+00\uFF14\uFF11"},
      {"lone backslash", u"\\", 0, u"\\"},
  };
  for (const Case& c : cases) {
    std::u16string buf = c.in;
    int n = roDecodeUPlusString(buf.data(), c.flags);
    EXPECT_EQ(std::u16string(buf.c_str()), c.out) << c.what;
    EXPECT_EQ(n, static_cast<int>(c.out.size())) << c.what;
    EXPECT_EQ(roToWideString(c.in.c_str(), 0, c.flags), c.out) << c.what;
  }
}

TEST(WideTextTest, EmptyInputs) {
  char out[4] = "zz";
  WCHAR wout[4] = u"zz";
  EXPECT_EQ(roSetFigStringW(out, u"", 0, -1, 932), 0);
  EXPECT_EQ(out[0], '\0');
  EXPECT_EQ(roSetFigStringW(out, nullptr, 3, -1, 932), 0);
  EXPECT_EQ(roGetFigStringW(wout, "", 3, -1, 932, 0), 0);
  EXPECT_EQ(wout[0], 0);
  EXPECT_EQ(roGetFigStringW(wout, "abc", 0, -1, 932, 0), 0);
  EXPECT_TRUE(roToWideString(static_cast<const char*>(nullptr), 932).empty());
  EXPECT_TRUE(roToWideString("", 932).empty());
  EXPECT_TRUE(roToWideString(u"", 0, 0).empty());
  EXPECT_TRUE(roToMBCSString(u"", 932).IsEmpty());
  EXPECT_TRUE(roToMBCSString(nullptr, 932).IsEmpty());
}

TEST(WideTextTest, SmallCapacityCutsWithoutSplittingAPair) {
  WCHAR buf[4];
  // A cut never keeps the first half of a surrogate pair.
  EXPECT_EQ(roGetFigStringW(buf, "abcdef", 3, -1, 932, 0), 3);
  EXPECT_EQ(std::u16string(buf), u"abc");
  EXPECT_EQ(roGetFigStringW(buf, "abcdef", 3, 2, 932, 0), 2);
  EXPECT_EQ(std::u16string(buf), u"ab");
  EXPECT_EQ(roGetFigStringW(buf, "a\xF0\x9F\x98\x80", 2, -1, CP_UTF8, 0), 1);
  EXPECT_EQ(std::u16string(buf), u"a");
}

TEST(WideTextTest, CodePageArgumentFollowsThreadOrDefaultLocale) {
  LCID saved = GetThreadLocale();
  UINT savedCp = brask::GetThreadCodePage();
  CRoLocaleHelper::SetCurrentLCID(1041);  // fixes the default if nothing has yet
  {
    CRoLocaleHelper english(static_cast<LCID>(1033));
    // The thread's locale: 1252 holds e acute, 932 would not.
    EXPECT_EQ(std::string(roToMBCSString(u"\u00E9", 0).GetString()), "\xE9");
    EXPECT_EQ(std::string(roToMBCSString(u"\u00E9", -1).GetString()), "\xE9");
    int defaultCp = CRoLocaleHelper::GetDefaultCP();
    std::string viaDefault = roToMBCSString(u"\u00E9", -3).GetString();
    EXPECT_EQ(viaDefault, SetFig(u"\u00E9", defaultCp));
    EXPECT_EQ(roToWideString("\xE9", 0), u"\u00E9");
  }
  SetThreadLocale(saved);
  brask::SetThreadCodePage(savedCp);
}

TEST(WideTextTest, LongTextOfEscapesIsNeverCut) {
  std::u16string many(5000, u'\uE123');
  CString s = roToMBCSString(many.c_str(), 932);
  EXPECT_EQ(s.GetLength(), 5000 * 7);
  EXPECT_EQ(roToWideString(s.GetString(), 932), many);
}

}  // namespace wide_text_test
