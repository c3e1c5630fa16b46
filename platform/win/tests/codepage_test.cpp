#include "win/codepage.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "win/winerror.h"

namespace {

std::string Bytes(const char* s) { return std::string(s); }

// ---- lead and trail bytes ----

struct LeadCase {
  UINT cp;
  BYTE b;
  bool lead;
};

class DbcsLeadTest : public ::testing::TestWithParam<LeadCase> {};

TEST_P(DbcsLeadTest, IsDBCSLeadByteEx) {
  const LeadCase& c = GetParam();
  EXPECT_EQ(IsDBCSLeadByteEx(c.cp, c.b) != 0, c.lead) << "cp " << c.cp << " byte 0x" << std::hex << int(c.b);
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, DbcsLeadTest,
    ::testing::Values(LeadCase{932, 0x80, false}, LeadCase{932, 0x81, true}, LeadCase{932, 0x9F, true},
                      LeadCase{932, 0xA0, false}, LeadCase{932, 0xA1, false},  // half-width kana are single
                      LeadCase{932, 0xDF, false}, LeadCase{932, 0xE0, true}, LeadCase{932, 0xFC, true},
                      LeadCase{932, 0xFD, false}, LeadCase{932, 0x5C, false}, LeadCase{CP_ACP, 0x95, true},
                      LeadCase{936, 0x81, true}, LeadCase{936, 0xFE, true}, LeadCase{936, 0xFF, false},
                      LeadCase{949, 0xB0, true}, LeadCase{950, 0xA4, true}, LeadCase{950, 0x80, false},
                      LeadCase{1252, 0x95, false}, LeadCase{65001, 0xE3, false}));

TEST(Cp932Bytes, TrailRangesAndCrtHelpers) {
  for (int b = 0; b < 256; ++b) {
    bool trail = (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
    EXPECT_EQ(_ismbbtrail(b) != 0, trail) << b;
    EXPECT_EQ(brask::IsCp932Trail(static_cast<BYTE>(b)), trail) << b;
    EXPECT_EQ(_ismbblead(b) != 0, IsDBCSLeadByte(static_cast<BYTE>(b)) != 0) << b;
  }
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_EQ(GetOEMCP(), 932u);
  // "表" is 0x95 0x5C: the second byte is a backslash value.
  const char* hyo = "表";
  ASSERT_EQ(Bytes(hyo), "\x95\x5C");
  auto u = reinterpret_cast<const unsigned char*>(hyo);
  EXPECT_EQ(_mbclen(u), 2u);
  EXPECT_EQ(_mbbtype(0x95, _MBC_SINGLE), _MBC_LEAD);
  EXPECT_EQ(_mbbtype(0x5C, _MBC_LEAD), _MBC_TRAIL);
  EXPECT_EQ(_mbbtype(0x20, _MBC_LEAD), _MBC_ILLEGAL);
  EXPECT_EQ(_mbbtype(0xB1, _MBC_SINGLE), _MBC_SINGLE);
  EXPECT_NE(_ismbstrail(u, u + 1), 0);
  EXPECT_NE(_ismbslead(u, u), 0);
  // A lead byte before the terminator is a character of its own.
  const unsigned char dangling[] = {'a', 0x95, 0};
  EXPECT_EQ(_mbclen(dangling + 1), 1u);
  EXPECT_EQ(_mbslen(dangling), 2u);
}

TEST(ThreadCodePage, CpThreadAcpFollowsTheThread) {
  EXPECT_EQ(brask::GetThreadCodePage(), 932u);
  brask::SetThreadCodePage(1252);
  EXPECT_FALSE(IsDBCSLeadByte(0x95));
  WCHAR w[2] = {};
  EXPECT_EQ(MultiByteToWideChar(CP_THREAD_ACP, 0, "\x80", 1, w, 2), 1);
  EXPECT_EQ(w[0], u'\u20AC');
  std::thread([] { EXPECT_EQ(brask::GetThreadCodePage(), 932u); }).join();
  brask::SetThreadCodePage(0);
  EXPECT_EQ(brask::GetThreadCodePage(), 932u);
  EXPECT_TRUE(IsDBCSLeadByte(0x95));
}

// ---- conversions ----

TEST(CodePageConversion, JapaneseRoundTripsThroughUtf16AndUtf8) {
  // Kanji, hiragana, katakana, half-width kana, full-width letters, symbols
  // whose trail byte is 0x5C or 0x7C, and ASCII.
  const char* text = "表示ソ能 かなカナ ｶﾀｶﾅﾞ ＡＢＣ１２ ～－ C:\\dir\\表\\a表.zpw";
  const std::u16string wide = u"表示ソ能 かなカナ ｶﾀｶﾅﾞ ＡＢＣ１２ ～－ C:\\dir\\表\\a表.zpw";

  int n = MultiByteToWideChar(932, 0, text, -1, nullptr, 0);
  ASSERT_EQ(n, static_cast<int>(wide.size()) + 1);  // the NUL is counted
  std::u16string w(static_cast<size_t>(n), u'\0');
  ASSERT_EQ(MultiByteToWideChar(932, 0, text, -1, w.data(), n), n);
  EXPECT_EQ(w.substr(0, wide.size()), wide);
  EXPECT_EQ(w.back(), u'\0');

  BOOL used = TRUE;
  int m = WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, &used);
  ASSERT_EQ(m, static_cast<int>(std::strlen(text)));
  std::string back(static_cast<size_t>(m), '\0');
  ASSERT_EQ(WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()), back.data(), m, nullptr, &used), m);
  EXPECT_FALSE(used);
  EXPECT_EQ(back, text);

  const char8_t* u8 = u8"表示ソ能 かなカナ ｶﾀｶﾅﾞ ＡＢＣ１２ ～－ C:\\dir\\表\\a表.zpw";
  const std::string utf8(reinterpret_cast<const char*>(u8));
  bool replaced = false;
  EXPECT_EQ(brask::Cp932ToUtf8(text, &replaced), utf8);
  EXPECT_FALSE(replaced);
  bool usedDefault = false;
  EXPECT_EQ(brask::Utf8ToCp932(utf8, &usedDefault), text);
  EXPECT_FALSE(usedDefault);
  EXPECT_EQ(brask::MultiByteToUtf16(CP_UTF8, utf8), wide);
  EXPECT_EQ(brask::Utf16ToMultiByte(CP_ACP, wide), text);
}

struct UnmappableCase {
  std::u16string wide;
  const char* defaultChar;
  std::string expected;
};

class UnmappableTest : public ::testing::TestWithParam<UnmappableCase> {};

TEST_P(UnmappableTest, ReportsTheDefaultCharacter) {
  const UnmappableCase& c = GetParam();
  BOOL used = FALSE;
  char buf[64] = {};
  int n = WideCharToMultiByte(932, 0, c.wide.data(), static_cast<int>(c.wide.size()), buf, sizeof buf,
                              c.defaultChar, &used);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), c.expected);
  EXPECT_TRUE(used);
  bool reported = false;
  brask::Utf16ToMultiByte(932, c.wide, &reported);
  EXPECT_TRUE(reported);
}

INSTANTIATE_TEST_SUITE_P(
    Into932, UnmappableTest,
    ::testing::Values(UnmappableCase{u"A\U0001F600B", nullptr, "A?B"},  // a pair counts as one character
                      UnmappableCase{u"\uD55C\uAE00", nullptr, "??"},    // Hangul syllables
                      UnmappableCase{u"表\uD55C", "*", "\x95\x5C*"},
                      UnmappableCase{u"x\xD800y", nullptr, "x?y"},       // unpaired surrogate
                      UnmappableCase{u"\U0001F600", "■", "■"}));          // double-byte default

TEST(CodePageConversion, DefaultNotUsedIsReportedAsSuch) {
  BOOL used = TRUE;
  char buf[8];
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"abc", 3, buf, 8, nullptr, &used), 3);
  EXPECT_FALSE(used);
}

struct InvalidCase {
  UINT cp;
  std::string bytes;
  std::u16string expected;
};

class InvalidInputTest : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidInputTest, BecomesReplacementCharacters) {
  const InvalidCase& c = GetParam();
  WCHAR buf[32] = {};
  int n = MultiByteToWideChar(c.cp, 0, c.bytes.data(), static_cast<int>(c.bytes.size()), buf, 32);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::u16string(buf, static_cast<size_t>(n)), c.expected);
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(c.cp, MB_ERR_INVALID_CHARS, c.bytes.data(), static_cast<int>(c.bytes.size()), buf, 32),
            0);
  EXPECT_EQ(GetLastError(), 1113u);
  bool replaced = false;
  EXPECT_EQ(brask::MultiByteToUtf16(c.cp, c.bytes, &replaced), c.expected);
  EXPECT_TRUE(replaced);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidInputTest,
    ::testing::Values(InvalidCase{932, "a\x85\x40z", u"a\uFFFDz"},         // unassigned row: one character
                      InvalidCase{932, "a\x81", u"a\uFFFD"},                // lead byte at the end
                      InvalidCase{932, "\x81 b", u"\uFFFD b"},              // lead without a trail
                      InvalidCase{932, "\xA0\xFD", u"\uFFFD\uFFFD"},        // undefined single bytes
                      InvalidCase{65001, "a\xC3", u"a\uFFFD"},              // truncated sequence
                      InvalidCase{65001, "\xED\xA0\x80!", u"\uFFFD\uFFFD\uFFFD!"},  // encoded surrogate
                      InvalidCase{65001, "\xFF\xFEx", u"\uFFFD\uFFFDx"}));

TEST(CodePageConversion, Cp932ToUtf8NeverFailsOnGarbage) {
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 7919 + 13) & 0xFF));
  bool replaced = false;
  std::string utf8 = brask::Cp932ToUtf8(garbage, &replaced);
  EXPECT_TRUE(replaced);
  EXPECT_FALSE(utf8.empty());
  // What comes out is valid UTF-8 that converts back without loss of the valid parts.
  bool invalid = false;
  brask::MultiByteToUtf16(CP_UTF8, utf8, &invalid);
  EXPECT_FALSE(invalid);
}

// ---- file-system names outside code page 932 ----

struct PathNameCase {
  const char* what;
  std::string utf8;   // the name as the file system has it
  std::u16string shown;  // what a code page 932 conversion shows of its API form
};

class PathNameTest : public ::testing::TestWithParam<PathNameCase> {};

TEST_P(PathNameTest, ApiFormLeadsBackToTheSameBytesAndShowsTheName) {
  const PathNameCase& c = GetParam();
  const std::string api = brask::Utf8ToCp932Path(c.utf8);
  EXPECT_EQ(brask::Cp932PathToUtf8(api), c.utf8);
  EXPECT_EQ(api.find('?'), std::string::npos) << api;
  // Shown texts (tab titles, messages, automation answers) give the characters.
  EXPECT_EQ(brask::MultiByteToUtf16(932, api), c.shown);
  WCHAR buf[64] = {};
  const int n = MultiByteToWideChar(932, 0, api.data(), static_cast<int>(api.size()), buf, 64);
  EXPECT_EQ(std::u16string(buf, static_cast<size_t>(n)), c.shown);
  // Double-byte aware code finds the same separators: no escape byte joins one.
  size_t separators = 0, expected = 0;
  for (size_t i = 0; i < api.size(); i += brask::MbCharLen(api.data() + i, api.data() + api.size()))
    separators += api[i] == '/' || api[i] == '\\' || api[i] == '|';
  for (char ch : c.utf8) expected += ch == '/' || ch == '\\' || ch == '|';
  EXPECT_EQ(separators, expected);
  // An automation client's UTF-16 name gives the same API form.
  if (c.shown.find(u'\uFFFD') == std::u16string::npos) {
    EXPECT_EQ(brask::Utf16ToCp932Path(c.shown), api);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, PathNameTest,
    ::testing::Values(
        PathNameCase{"Japanese", "/d/\xE5\x9B\xB3\xE9\x9D\xA2.zpw", u"/d/\u56F3\u9762.zpw"},
        PathNameCase{"Korean", "/d/\xED\x95\x9C\xEA\xB5\xAD.zpw", u"/d/\uD55C\uAD6D.zpw"},
        PathNameCase{"Chinese", "/d/\xE5\x9B\xBE\xE7\xBA\xB8.zpw", u"/d/\u56FE\u7EB8.zpw"},
        PathNameCase{"Japanese and Korean", "/\xE5\x9B\xB3|\xED\x95\x9C\\x", u"/\u56F3|\uD55C\\x"},
        PathNameCase{"beyond the basic plane", "/\xF0\xA0\x80\x8B.zpw", u"/\U0002000B.zpw"},
        // Wave dash: code page 932 gives back the full-width tilde, another name.
        PathNameCase{"not leading back", "/\xE3\x80\x9C.zpw", u"/\u301C.zpw"},
        PathNameCase{"bytes that are not UTF-8", "/a\xFF\xC3.zpw", u"/a\uFFFD\uFFFD.zpw"}),
    [](const ::testing::TestParamInfo<PathNameCase>& info) {
      std::string n;
      for (const char* p = info.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) n.push_back(*p);
      return n;
    });

TEST(PathNames, NamesCodePage932HoldsKeepTheirBytesAndStrayEscapesStayInvalid) {
  // A name code page 932 holds is converted as before: no escape.
  EXPECT_EQ(brask::Utf8ToCp932Path("/d/\xE8\xA1\xA8\xE7\xA4\xBA.zpw"), Bytes("/d/表示.zpw"));
  // 0xFD without six hexadecimal digits, or beyond Unicode, is an undefined byte as before.
  for (const std::string& bad : {std::string("\xFD" "00D5"), std::string("\xFD" "11FFFF"), std::string("\xFD" "00D800")}) {
    EXPECT_LT(brask::PathEscapeAt(bad, 0), 0);
    EXPECT_EQ(brask::MultiByteToUtf16(932, bad).front(), u'\uFFFD');
  }
  // Strict conversions still refuse a byte that was not UTF-8.
  const std::string raw = brask::Utf8ToCp932Path("\xFF");
  WCHAR buf[8];
  EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, raw.data(), static_cast<int>(raw.size()), buf, 8), 0);
}

struct OtherPageCase {
  UINT cp;
  std::string bytes;
  std::u16string wide;
};

class OtherPagesTest : public ::testing::TestWithParam<OtherPageCase> {};

TEST_P(OtherPagesTest, RoundTrip) {
  const OtherPageCase& c = GetParam();
  EXPECT_EQ(brask::MultiByteToUtf16(c.cp, c.bytes), c.wide);
  bool used = false;
  EXPECT_EQ(brask::Utf16ToMultiByte(c.cp, c.wide, &used), c.bytes);
  EXPECT_FALSE(used);
}

INSTANTIATE_TEST_SUITE_P(Pages, OtherPagesTest,
                         ::testing::Values(OtherPageCase{1252, "\x80\xE9", u"\u20AC\u00E9"},
                                           OtherPageCase{1251, "\xC0\xFF", u"\u0410\u044F"},
                                           OtherPageCase{936, "\xD6\xD0\xCE\xC4", u"\u4E2D\u6587"},
                                           OtherPageCase{949, "\xC7\xD1", u"\uD55C"},
                                           OtherPageCase{950, "\xA4\xA4", u"\u4E2D"},
                                           OtherPageCase{65001, "\xF0\x9F\x98\x80", u"\U0001F600"}));

TEST(CodePageConversion, WindowsArgumentRules) {
  WCHAR w[4];
  char a[4];
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(932, 0, nullptr, -1, w, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(MultiByteToWideChar(932, 0, "abc", 0, w, 4), 0);
  EXPECT_EQ(MultiByteToWideChar(932, 0, "abc", -2, w, 4), 0);
  EXPECT_EQ(MultiByteToWideChar(932, 0, "abc", 3, nullptr, 4), 0);
  EXPECT_EQ(MultiByteToWideChar(12345678, 0, "abc", 3, w, 4), 0);  // unknown code page
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(932, 0, "表示x", -1, w, 3), 0);  // needs 4 with the NUL
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(MultiByteToWideChar(932, 0, "表示x", -1, w, 4), 4);
  EXPECT_EQ(std::u16string(w, 4), std::u16string(u"表示x", 4));
  // Without -1 no NUL is added.
  EXPECT_EQ(MultiByteToWideChar(932, 0, "ab", 2, nullptr, 0), 2);

  EXPECT_EQ(WideCharToMultiByte(932, 0, u"表示", -1, nullptr, 0, nullptr, nullptr), 5);
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"表示", -1, a, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(WideCharToMultiByte(932, 0, nullptr, 2, a, 4, nullptr, nullptr), 0);
  // An unpaired surrogate to UTF-8 is U+FFFD unless invalid characters are refused.
  char u8[8];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\xDC00", 1, u8, 8, nullptr, nullptr), 3);
  EXPECT_EQ(std::string(u8, 3), "\xEF\xBF\xBD");
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"\xDC00", 1, u8, 8, nullptr, nullptr), 0);
}

TEST(CodePageConversion, ThreadsConvertIndependently) {
  const char* text = "図面\\表示 ｶﾅ";
  const std::u16string wide = u"図面\\表示 ｶﾅ";
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 300; ++i) {
        UINT cp = (i % 3 == 0) ? 1252 : 932;
        std::u16string w = brask::MultiByteToUtf16(932, text);
        std::string back = brask::Utf16ToMultiByte(932, w);
        brask::Utf16ToMultiByte(cp, u"\u00E9");
        if (w != wide || back != text) ++failures[static_cast<size_t>(t)];
      }
    });
  for (std::thread& th : threads) th.join();
  for (int f : failures) EXPECT_EQ(f, 0);
}

// ---- run-time multibyte string helpers ----

TEST(MbString, SearchesNeverMatchTrailBytes) {
  const auto* path = reinterpret_cast<const unsigned char*>("表\\a表");
  EXPECT_EQ(_mbschr(path, '\\'), path + 2);
  EXPECT_EQ(_mbsrchr(path, '\\'), path + 2);
  EXPECT_EQ(_mbschr(path, 0x95 << 8 | 0x5C), path);  // a double-byte character value
  const auto* noSep = reinterpret_cast<const unsigned char*>("a表");
  EXPECT_EQ(_mbschr(noSep, '\\'), nullptr);
  EXPECT_EQ(_mbsstr(noSep, reinterpret_cast<const unsigned char*>("\\")), nullptr);
  EXPECT_EQ(_mbspbrk(noSep, reinterpret_cast<const unsigned char*>("\\/")), nullptr);
  EXPECT_EQ(_mbscspn(noSep, reinterpret_cast<const unsigned char*>("\\")), 3u);
}

TEST(MbString, SearchStopsAtTheEndOfAShortText) {
  // A pattern longer than what is left of the text must not be read past its end.
  const std::string shortText("ab");
  auto u = [](const char* s) { return reinterpret_cast<const unsigned char*>(s); };
  EXPECT_EQ(_mbsstr(u(shortText.c_str()), u("abc")), nullptr);
  EXPECT_EQ(_mbsstr(u(shortText.c_str()), u("b")), u(shortText.c_str()) + 1);
  const unsigned char* mixed = u("x表y");
  EXPECT_EQ(_mbsstr(mixed, u("表y")), mixed + 1);
}

TEST(MbString, CaseFoldsAsciiOnly) {
  auto u = [](const char* s) { return reinterpret_cast<const unsigned char*>(s); };
  EXPECT_EQ(_mbsicmp(u("Abc表"), u("aBC表")), 0);
  EXPECT_NE(_mbsicmp(u("ア"), u("ャ")), 0);  // 0x83 0x41 vs 0x83 0x61: trail bytes never fold
  EXPECT_NE(_mbsicmp(u("Ａ"), u("ａ")), 0);  // full-width letters are not folded
  EXPECT_LT(_mbscmp(u("a"), u("b")), 0);
  EXPECT_GT(_mbscmp(u("表"), u("z")), 0);  // unsigned bytes
  EXPECT_EQ(_mbsnicmp(u("ABCx"), u("abcy"), 3), 0);
  EXPECT_EQ(_mbsncmp(u("表示a"), u("表示b"), 2), 0);
  EXPECT_NE(_mbsncmp(u("表示a"), u("表示b"), 3), 0);
  EXPECT_EQ(_mbsnbcmp(u("表示a"), u("表示b"), 4), 0);
  unsigned char text[] = "AbアャＺ";
  _mbslwr(text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text)), "abアャＺ");
  _mbsupr(text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text)), "ABアャＺ");
}

TEST(MbString, TokensCopiesAndKana) {
  unsigned char text[] = "一、二||三";
  std::vector<std::string> tokens;
  for (unsigned char* t = _mbstok(text, reinterpret_cast<const unsigned char*>("、|")); t;
       t = _mbstok(nullptr, reinterpret_cast<const unsigned char*>("、|")))
    tokens.emplace_back(reinterpret_cast<char*>(t));
  EXPECT_EQ(tokens, (std::vector<std::string>{"一", "二", "三"}));

  unsigned char dest[6];
  std::memset(dest, 'x', sizeof dest);
  _mbsnbcpy(dest, reinterpret_cast<const unsigned char*>("ab"), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dest), 6), std::string("ab\0\0xx", 6));

  EXPECT_EQ(_mbctokata(0x82A0), 0x8341u);  // あ -> ア
  EXPECT_EQ(_mbctokata(0x82DD), 0x837Eu);  // み -> ミ
  EXPECT_EQ(_mbctokata(0x82DE), 0x8380u);  // む -> ム (katakana skip 0x837F)
  EXPECT_EQ(_mbctohira(0x8380), 0x82DEu);
  EXPECT_EQ(_mbctohira(0x8394), 0x8394u);  // ヴ has no hiragana
  EXPECT_EQ(_mbctokata('a'), static_cast<unsigned>('a'));

  unsigned char rev[] = "a表b";
  _mbsrev(rev);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(rev)), "b表a");
}

}  // namespace
