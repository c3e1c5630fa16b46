// Tests platform/gdi/gditext.cpp (DrawTextA, the default font).
// Text placed in rectangles, and the first text of a process drawn through a
// context without a font of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gdi/winownerdraw.h"
#include "gdi_test_util.h"

namespace gdi_drawtext_test {

// Its own suite, so that it runs first in its process: making the default
// font while the text lock was held used to hang the first text drawn.
TEST(GdiDefaultFontFirstText, DrawsOnAFreshContext) {
  gdi_test::MemDC dc(80, 30);
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32A(dc, "Ab", 2, &size));
  EXPECT_GT(size.cx, 0);
  ASSERT_TRUE(TextOutA(dc, 2, 2, "Ab", 2));
  EXPECT_GT(gdi_test::InkBox(dc).ink, 0);
}

TEST(GdiDrawText, PlacesOneLineInItsRectangle) {
  struct Case {
    UINT format;
    bool right;    // ink in the right half
    bool bottom;   // ink in the lower half
  } cases[] = {
      {DT_SINGLELINE | DT_LEFT | DT_TOP, false, false},
      {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, true, true},
  };
  for (const Case& c : cases) {
    gdi_test::MemDC dc(200, 100);
    RECT rc{0, 0, 200, 100};
    EXPECT_GT(DrawTextA(dc, "ab", -1, &rc, c.format), 0);
    const gdi_test::Box ink = gdi_test::InkBox(dc);
    ASSERT_GT(ink.ink, 0) << c.format;
    EXPECT_EQ(ink.x0 >= 100, c.right) << c.format;
    EXPECT_EQ(ink.y0 >= 50, c.bottom) << c.format;
  }
  // Centred vertically: as much room above as below (within a line's rounding).
  gdi_test::MemDC dc(200, 100);
  RECT rc{0, 0, 200, 100};
  const int height = DrawTextA(dc, "ab", -1, &rc, DT_SINGLELINE | DT_VCENTER);
  const gdi_test::Box ink = gdi_test::InkBox(dc);
  EXPECT_LE(ink.y0, 50);
  EXPECT_GE(ink.y1, 50 - height / 2);
  EXPECT_LE(std::abs((ink.y0 - 0) - (99 - ink.y1)), height);
}

TEST(GdiDrawText, ClipsToTheRectangleAndMeasures) {
  gdi_test::MemDC dc(200, 40);
  RECT rc{0, 0, 6, 40};
  DrawTextA(dc, "WWWWWW", -1, &rc, DT_SINGLELINE);
  EXPECT_LT(gdi_test::InkBox(dc).x1, 6);
  RECT calc{10, 5, 10, 5};
  SIZE size{};
  GetTextExtentPoint32A(dc, "WWWWWW", 6, &size);
  EXPECT_GT(DrawTextA(dc, "WWWWWW", -1, &calc, DT_CALCRECT | DT_SINGLELINE), 0);
  EXPECT_EQ(calc.right - calc.left, size.cx);
  EXPECT_EQ(calc.left, 10);
}

// A line too wide ends with "..." after the whole characters that fit with
// it; a line that fits is drawn as it stands.
TEST(GdiDrawText, EndEllipsisShortensALineTooWide) {
  const struct {
    const char* text;
    int width;
    std::vector<std::string> chars;  // the text's characters, to find the expected cut
  } cases[] = {
      {"WWWWWWWWWWWW", 60, std::vector<std::string>(12, "W")},
      {"ab", 60, {"a", "b"}},
      // Code page 932 "図面図面図面図面": double-byte characters are never split.
      {"\x90\x7D\x96\xCA\x90\x7D\x96\xCA\x90\x7D\x96\xCA\x90\x7D\x96\xCA", 45,
       {"\x90\x7D", "\x96\xCA", "\x90\x7D", "\x96\xCA", "\x90\x7D", "\x96\xCA", "\x90\x7D", "\x96\xCA"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const UINT format = DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX;
    gdi_test::MemDC shortened(200, 40), expected(200, 40);
    SIZE whole{};
    GetTextExtentPoint32A(expected, c.text, int(std::strlen(c.text)), &whole);
    std::string shown = c.text;
    if (whole.cx > c.width) {
      shown = "...";
      std::string prefix;
      for (const std::string& ch : c.chars) {
        SIZE s{};
        const std::string next = prefix + ch + "...";
        GetTextExtentPoint32A(expected, next.data(), int(next.size()), &s);
        if (s.cx > c.width) break;
        prefix += ch;
        shown = next;
      }
    }
    RECT rc{0, 0, c.width, 40};
    DrawTextA(shortened, c.text, -1, &rc, format | DT_END_ELLIPSIS);
    RECT rc2{0, 0, c.width, 40};
    DrawTextA(expected, shown.c_str(), -1, &rc2, format);
    EXPECT_GT(gdi_test::InkBox(shortened).ink, 0);
    EXPECT_EQ(shortened.Pixels(), expected.Pixels()) << shown;
  }
}

TEST(GdiDrawText, PrefixesAndBadArguments) {
  gdi_test::MemDC dc(10, 10);
  SIZE plain{}, amp{};
  GetTextExtentPoint32A(dc, "ab", 2, &plain);
  GetTextExtentPoint32A(dc, "a&b", 3, &amp);
  RECT rc{0, 0, 0, 0};
  DrawTextA(dc, "&a&b", -1, &rc, DT_CALCRECT);
  EXPECT_EQ(rc.right, plain.cx);
  rc = RECT{0, 0, 0, 0};
  DrawTextA(dc, "a&&b", -1, &rc, DT_CALCRECT);
  EXPECT_EQ(rc.right, amp.cx);
  rc = RECT{0, 0, 0, 0};
  DrawTextA(dc, "a&b", -1, &rc, DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(rc.right, amp.cx);
  EXPECT_EQ(DrawTextA(nullptr, "a", -1, &rc, 0), 0);
  EXPECT_EQ(DrawTextA(dc, nullptr, -1, &rc, 0), 0);
  EXPECT_EQ(DrawTextA(dc, "a", -1, nullptr, 0), 0);
}

// With DT_WORDBREAK a text wider than its rectangle takes as many lines as it
// needs, broken after spaces, between double-byte characters and at line
// feeds; every line fits, centred lines are centred, and DT_CALCRECT gives
// the lines' height and the widest line.
TEST(GdiDrawText, WordBreakWrapsLinesThatFitTheWidth) {
  const struct {
    const char* name;
    const char* text;
    int lines;
  } cases[] = {
      {"words", "alpha beta gamma delta epsilon", 0},
      {"double-byte", "\x95\xBD\x96\xCA\x90\x7D\x95\xBD\x96\xCA\x90\x7D\x95\xBD\x96\xCA\x90\x7D", 0},  // 平面図 x3
      {"one long word", "WWWWWWWWWWWWWWWWWWWWWWWW", 0},
      {"line feeds", "a\nb\r\nc", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gdi_test::MemDC dc(300, 200);
    SIZE whole{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, c.text, int(std::strlen(c.text)), &whole));
    const int width = 60;
    RECT calc{20, 10, 20 + width, 10};
    const int height = DrawTextA(dc, c.text, -1, &calc, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    ASSERT_GT(tm.tmHeight, 0);
    const int lines = height / tm.tmHeight;
    EXPECT_EQ(height % tm.tmHeight, 0);
    if (c.lines > 0)
      EXPECT_EQ(lines, c.lines);
    else
      EXPECT_GE(lines, (whole.cx + width - 1) / width) << "as many lines as the width needs";
    EXPECT_EQ(calc.bottom - calc.top, height);
    EXPECT_LE(calc.right - calc.left, width) << "every line fits";
    RECT rc{20, 10, 20 + width, 10 + height};
    EXPECT_EQ(DrawTextA(dc, c.text, -1, &rc, DT_WORDBREAK | DT_CENTER | DT_NOCLIP), height);
    const gdi_test::Box ink = gdi_test::InkBox(dc);
    ASSERT_GT(ink.ink, 0);
    EXPECT_GE(ink.x0, 20);
    EXPECT_LT(ink.x1, 20 + width) << "nothing runs off the sides";
    EXPECT_GE(ink.y1, 10 + (lines - 1) * tm.tmHeight) << "the last line is drawn";
  }
  // Without DT_WORDBREAK the text stays on one line.
  gdi_test::MemDC dc(300, 60);
  RECT calc{0, 0, 60, 0};
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  EXPECT_EQ(DrawTextA(dc, "alpha beta gamma delta", -1, &calc, DT_CALCRECT | DT_CENTER), tm.tmHeight);
}

TEST(GdiDrawText, TheMessageFontComesWithTheWindowMetrics) {
  NONCLIENTMETRICSA m{};
  m.cbSize = sizeof m;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0));
  EXPECT_NE(m.lfMessageFont.lfFaceName[0], 0);
  EXPECT_LT(m.lfMessageFont.lfHeight, 0);
  m.cbSize = 500;
  EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0)) << "a structure of another size";
}

}  // namespace gdi_drawtext_test
