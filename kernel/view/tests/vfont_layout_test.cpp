// Tests kernel/view/RoVFont.cpp.
// Text runs and their placement: escapes, line breaks, reduced sub-texts,
// symbols and frames, alignment, base points, areas and the point test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "view/RoVFont.h"

namespace vfont_layout_test {

VfParam Param(const char* text, double w = 2, double h = 4) {
  VfParam p{};
  p.width = w;
  p.height = h;
  p.space = 0.5;
  p.lineSpace = 1;
  p.text = text;
  p.codePage = 932;
  p.mask = VF_LAYOUTONLY;
  return p;
}

// A UTF-16 text with its byte-order mark, kept alive by the caller.
std::u16string U16(std::u16string s) { return u"\uFEFF" + s; }
const char* Bytes(const std::u16string& s) { return reinterpret_cast<const char*>(s.c_str()); }

TEST(VFontLayout, LineBreaks) {
  struct Case {
    const char* text;
    int lines;
  };
  const Case cases[] = {{"AB", 1}, {"A\x1B_B", 2}, {"A\x1B_", 1}, {"A\x1B_\x1B_B", 3}, {"A\x1B~B", 2}};
  for (const Case& c : cases) {
    VfParam p = Param(c.text);
    CRoVFont f;
    ASSERT_EQ(f.MakeData(&p, 1, 0), 1) << c.text;
    EXPECT_EQ(f.GetLineCount(), c.lines) << c.text;
  }
  VfParam p = Param("A\x1B_B");
  CRoVFont f;
  ASSERT_EQ(f.MakeData(&p, 1, 0), 1);
  VlData a, b;
  ASSERT_TRUE(f.GetVlData(0, &a) && f.GetVlData(f.GetVlCount() - 1, &b));
  EXPECT_DOUBLE_EQ(a.pos.y - b.pos.y, 4 + 1) << "one cell and one line gap below";
  EXPECT_DOUBLE_EQ(a.pos.x, b.pos.x);
  VlData up;
  VfParam q = Param("A\x1B~B");
  ASSERT_EQ(f.MakeData(&q, 1, 0), 1);
  ASSERT_TRUE(f.GetVlData(0, &a) && f.GetVlData(f.GetVlCount() - 1, &up));
  EXPECT_DOUBLE_EQ(up.pos.y - a.pos.y, 4 + 1) << "'~' goes up";
}

TEST(VFontLayout, RunKindsAndWidths) {
  // Double-byte characters take two cells and twice the gap unless the mask says otherwise.
  struct Case {
    const char* what;
    const char* text;
    uint32_t mask;
    uint32_t kind;
    double width;  // of the only run
  };
  const Case cases[] = {
      {"single-byte", "A", 0, VL_SINGLE, 2},
      {"double-byte", "図", 0, VL_DOUBLE, 4},
      {"double-byte, single width", "図", VF_SINGLEWIDTH, VL_DOUBLE, 2},
      {"diameter escape: two cells", "\x1B@", 0, VL_DOUBLE, 4},
  };
  for (const Case& c : cases) {
    VfParam p = Param(c.text);
    p.mask |= c.mask;
    CRoVFont f;
    ASSERT_EQ(f.MakeData(&p, 1, 0), 1) << c.what;
    ASSERT_EQ(f.GetVlCount(), 1) << c.what;
    VlData r;
    f.GetVlData(0, &r);
    EXPECT_EQ(r.flags & VL_KINDMASK, c.kind) << c.what;
    EXPECT_DOUBLE_EQ(r.width, c.width) << c.what;
    EXPECT_TRUE(r.flags & VL_LINEEND) << c.what;
  }
  // The vector font lays one run per character; the gap follows every character but the last.
  VfParam p = Param("AB図");
  CRoVFont f;
  ASSERT_EQ(f.MakeData(&p, 1, 0), 1);
  ASSERT_EQ(f.GetVlCount(), 3);
  VlData r[3];
  for (int i = 0; i < 3; ++i) f.GetVlData(i, &r[i]);
  EXPECT_DOUBLE_EQ(r[1].pos.x - r[0].pos.x, 2.5);
  EXPECT_DOUBLE_EQ(r[2].pos.x - r[1].pos.x, 2.5);
  EXPECT_DOUBLE_EQ(r[2].width, 4);
  VfParam e = Param("\x1B@");
  ASSERT_EQ(f.MakeData(&e, 1, 0), 1);
  VlData phi;
  f.GetVlData(0, &phi);
  EXPECT_EQ(phi.flags & 0xFF, 0x12u);
  EXPECT_EQ(std::string(phi.text, 2), "φ");
}

TEST(VFontLayout, Utf16Classes) {
  struct Case {
    char16_t c;
    uint32_t kind;
  };
  const Case cases[] = {{u'A', VL_SINGLE}, {u'\uFF91', VL_SINGLE}, {u'\uFF92', VL_DOUBLE}, {u'\u56F3', VL_DOUBLE},
                        {u'\u2100', VL_DOUBLE}};
  for (const Case& c : cases) {
    const std::u16string s = U16(std::u16string(1, c.c));
    VfParam p = Param(Bytes(s));
    CRoVFont f;
    ASSERT_EQ(f.MakeData(&p, 1, 0), 1);
    VlData r;
    f.GetVlData(0, &r);
    EXPECT_EQ(r.flags & VL_KINDMASK, c.kind) << std::hex << unsigned(c.c);
    EXPECT_TRUE(r.flags & VL_UTF16);
  }
}

TEST(VFontLayout, SymbolsSetFittingAndWidenCells) {
  const std::u16string e = U16(u"\uE045"), a = U16(u"\uE041");
  VfParam p = Param(Bytes(e));
  CRoVFont f;
  ASSERT_EQ(f.MakeData(&p, 1, 0), 1);
  EXPECT_TRUE(p.mask & VF_FIT);
  VfParam q = Param(Bytes(a));
  ASSERT_EQ(f.MakeData(&q, 1, 0), 1);
  EXPECT_FALSE(q.mask & VF_FIT);

  // The symbol t: 1.6 x 2 times the double-byte height; its gap 0.5 (line start) or 0.25 of it.
  const std::u16string t = U16(u"\uE054A\uE054");
  VfParam r = Param(Bytes(t));
  ASSERT_EQ(f.MakeData(&r, 1, 0), 1);
  ASSERT_EQ(f.GetVlCount(), 3);
  VlData s0, s2;
  f.GetVlData(0, &s0);
  f.GetVlData(2, &s2);
  EXPECT_DOUBLE_EQ(s0.charWidth, 1.6 * 2 * 4);
  EXPECT_TRUE(s0.flags & VL_SYMBOL);
  EXPECT_TRUE(s0.flags & VL_LINEEND) << "a symbol that starts its line";
  EXPECT_DOUBLE_EQ(s0.space, 4 * 0.5 + 1);
  EXPECT_DOUBLE_EQ(s2.charWidth, 1.6 * 2 * 4);
  EXPECT_DOUBLE_EQ(s2.width, s2.charWidth) << "the last run loses its gap";
  VlData s1;
  f.GetVlData(1, &s1);
  EXPECT_DOUBLE_EQ(s1.pos.x - s0.pos.x, s0.charWidth + 4 * 0.5 + 1);
}

TEST(VFontLayout, FrameMarkers) {
  // First in the text: ignored. After a run on another line: dropped. Else anchored to the line's first run.
  struct Case {
    std::u16string text;
    int runs;
    int frames;
  };
  const Case cases[] = {{u"\uE0FFAB", 2, 0}, {u"AB\uE0FF", 3, 1}, {u"A\x1B_\uE0FF", 1, 0}, {u"AB\uE0FFC\uE0FF", 5, 2}};
  for (const Case& c : cases) {
    const std::u16string s = U16(c.text);
    VfParam p = Param(Bytes(s));
    CRoVFont f;
    ASSERT_EQ(f.MakeData(&p, 1, 0), 1);
    int frames = 0, runs = 0;
    for (int i = 0; i < f.GetVlCount(); ++i) {
      VlData r;
      f.GetVlData(i, &r);
      if (r.bytes <= 0) continue;
      ++runs;
      if ((r.flags & VL_FRAME) == VL_FRAME && (r.flags & VL_SYMBOL)) {
        ++frames;
        EXPECT_EQ(r.anchor, frames == 1 ? 0 : 2);
      }
    }
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(frames, c.frames);
  }
  // A marker advances the text by its two bytes, each a quarter cell and a gap.
  const std::u16string s = U16(u"AB\uE0FFC");
  VfParam p = Param(Bytes(s));
  p.space = 0.5;
  CRoVFont f;
  ASSERT_EQ(f.MakeData(&p, 1, 0), 1);
  VlData marker{}, after{};
  for (int i = 0; i < f.GetVlCount(); ++i) {
    VlData r;
    f.GetVlData(i, &r);
    if ((r.flags & VL_SYMBOL) && (r.flags & VL_FRAME) == VL_FRAME) marker = r;
    else if (marker.chars > 0 && r.bytes > 0 && after.chars == 0) after = r;
  }
  ASSERT_EQ(marker.chars, 1);
  ASSERT_EQ(after.chars, 1);
  EXPECT_DOUBLE_EQ(marker.width, 2 * (p.width / 4 + p.space));
  EXPECT_DOUBLE_EQ(after.pos.x - marker.pos.x, marker.width);
}

// An escaped character stays its own run: the letters after it, which would
// join a run of like characters, begin a new one.
TEST(VFontLayout, AnEscapedCharacterIsItsOwnRun) {
  VfParam p = Param("\x1Bxab");
  p.faceName = "ＭＳ ゴシック";
  CRoVFont f;
  ASSERT_EQ(f.MakeData(&p, 1, 0), 1);
  ASSERT_EQ(f.GetVlCount(), 2);
  VlData r[2];
  f.GetVlData(0, &r[0]);
  f.GetVlData(1, &r[1]);
  EXPECT_EQ(r[0].flags & (VL_ESCAPED | VL_KINDMASK), uint32_t(VL_ESCAPED | VL_SINGLE));
  EXPECT_EQ(r[0].chars, 1);
  EXPECT_FALSE(r[1].flags & VL_ESCAPED);
  EXPECT_EQ(r[1].chars, 2) << "a and b together";
}

// The frames of a tolerance text share their edges: a frame ends where the
// next one begins, at the marker, its box keeping the marker's gap.
TEST(VFontLayout, FramesOfOneLineShareTheirEdges) {
  const std::u16string s = U16(u"AB\uE0FFC\uE0FF");
  VfParam p = Param(Bytes(s));
  p.space = 0.5;
  CRoVFont f;
  ASSERT_EQ(f.MakeData(&p, 1, 0), 1);
  std::vector<VlData> frames;
  for (int i = 0; i < f.GetVlCount(); ++i) {
    VlData r;
    f.GetVlData(i, &r);
    if ((r.flags & VL_FRAME) == VL_FRAME && (r.flags & VL_SYMBOL)) frames.push_back(r);
  }
  ASSERT_EQ(frames.size(), 2u);
  ASSERT_FALSE(frames[0].flags & VL_LINEEND) << "the first frame is inside the line";
  EXPECT_DOUBLE_EQ(frames[0].box[1].x, frames[0].pos.x) << "ends at its marker";
  EXPECT_DOUBLE_EQ(frames[1].box[0].x, frames[0].box[1].x) << "the next frame begins there";
  EXPECT_DOUBLE_EQ(frames[1].box[1].x, frames[1].pos.x);
}

// A frame marker takes no font: the symbol font has no glyph for the marker,
// so measuring it there would size the frame by a missing glyph. The marker
// keeps its quarter-cell advance and gap.
TEST(VFontLayout, FrameMarkersTakeNoFont) {
  const std::u16string s = U16(u"AB\uE0FFC\uE0FF");
  VfParam p = Param(Bytes(s), 20, 40);
  p.mask = 0;
  CRoVFont f;
  ASSERT_EQ(f.MakeData(&p, 1, 0), 1);
  ASSERT_EQ(f.GetVlCount(), 5);
  for (int i : {2, 4}) {
    SCOPED_TRACE(i);
    VlData r;
    f.GetVlData(i, &r);
    ASSERT_EQ(r.flags & VL_FRAME, VL_FRAME);
    EXPECT_EQ(r.font, nullptr);
    EXPECT_FALSE(r.flags & VL_NOFONT);
    const bool last = r.flags & VL_LINEEND;
    EXPECT_DOUBLE_EQ(r.width, (p.width / 4 + p.space) * 2 - (last ? p.space : 0));
  }
}

TEST(VFontLayout, ReducedSubTexts) {
  VfParam p = Param("A\x1B[BC\x1B]D");
  p.mask |= VF_HALFSUB;
  CRoVFont f;
  ASSERT_EQ(f.MakeData(&p, 1, 0), 1);
  ASSERT_EQ(f.GetVlCount(), 4);
  VlData r[4];
  for (int i = 0; i < 4; ++i) f.GetVlData(i, &r[i]);
  EXPECT_EQ(r[1].level, 1);
  EXPECT_TRUE(r[1].flags & VL_SUBTEXT);
  EXPECT_DOUBLE_EQ(r[1].charHeight, 2);
  EXPECT_DOUBLE_EQ(r[1].charWidth, 1);
  EXPECT_EQ(r[3].level, 0);
  EXPECT_DOUBLE_EQ(r[3].pos.x, r[2].pos.x + r[2].width) << "continues at the line's right edge";
  EXPECT_EQ(f.GetLineCount(), 1);
}

// Sub-texts nested deeper than any text needs (a damaged or hostile text of
// thousands of openings) are laid out at the deepest level instead of one
// level more each: the layout ends without exhausting the stack, and the text
// after the matching closings is back at the top level.
TEST(VFontLayout, DeeplyNestedSubTextsStopGoingDeeper) {
  std::string s = "A";
  for (int i = 0; i < 100000; ++i) s += "\x1B[";
  s += "B";
  for (int i = 0; i < 100000; ++i) s += "\x1B]";
  s += "C";
  VfParam p = Param(s.c_str());
  CRoVFont f;
  ASSERT_EQ(f.MakeData(&p, 1, 0), 1);
  const int n = f.GetVlCount();
  ASSERT_GE(n, 3);
  VlData first, last;
  f.GetVlData(0, &first);
  f.GetVlData(n - 1, &last);
  EXPECT_EQ(first.level, 0);
  EXPECT_EQ(last.level, 0);
  EXPECT_EQ(last.text[0], 'C');
  int deepest = 0;
  for (int i = 0; i < n; ++i) {
    VlData r;
    f.GetVlData(i, &r);
    deepest = std::max(deepest, r.level);
    if (r.bytes > 0 && r.text[0] == 'B') EXPECT_GT(r.level, 8) << "B lies deep in the sub-texts";
  }
  EXPECT_LE(deepest, 64);
}

TEST(VFontLayout, ScaleFromTheSizes) {
  VfParam p = Param("A", 4, 2);
  CRoVFont f;
  ASSERT_EQ(f.MakeData(&p, 0, 0), 1);
  EXPECT_DOUBLE_EQ(f.GetScale(), 16);
}

TEST(VFontPlacement, BasePoints) {
  struct Case {
    int hbase, vbase;
    double minX, minY, maxX, maxY;  // area relative to pt (gap included)
  };
  // "AB": width 2 + 0.5 + 2 = 4.5, height 4, line gap 1 on the side of the base.
  const Case cases[] = {
      {0, 0, 0, 0, 4.5, 5},       // text 1 above the base point, gap below
      {1, 1, -2.25, -2, 2.25, 2},  // centred, no gap
      {2, 2, -4.5, -5, 0, 0},
  };
  for (const Case& c : cases) {
    VfParam p = Param("AB");
    p.pt = DPoint{10, 20};
    p.hbase = c.hbase;
    p.vbase = c.vbase;
    CRoVFont f;
    ASSERT_EQ(f.MakeData(&p, 1, 0), 1);
    DRect a;
    ASSERT_EQ(f.GetArea(&a), 1);
    SCOPED_TRACE(c.hbase);
    EXPECT_DOUBLE_EQ(a.minX - 10, c.minX);
    EXPECT_DOUBLE_EQ(a.minY - 20, c.minY);
    EXPECT_DOUBLE_EQ(a.maxX - 10, c.maxX);
    EXPECT_DOUBLE_EQ(a.maxY - 20, c.maxY);
    // The quick estimate agrees with the layout for a plain line.
    DPoint q[4];
    ASSERT_EQ(CRoVFont::GetArea(&p, &q[0], &q[1], &q[2], &q[3]), 1);
    EXPECT_NEAR(q[2].x - q[0].x, 4.5, 1e-9);
  }
}

TEST(VFontPlacement, LineAlignment) {
  for (int hline : {0, 1, 2}) {
    VfParam p = Param("AAAA\x1B_A");
    p.hline = int16_t(hline);
    CRoVFont f;
    ASSERT_EQ(f.MakeData(&p, 1, 0), 1);
    DRect l0, l1;
    ASSERT_EQ(f.GetLineArea(0, &l0, 0), 1);
    ASSERT_EQ(f.GetLineArea(1, &l1, 0), 1);
    SCOPED_TRACE(hline);
    if (hline == 0) EXPECT_DOUBLE_EQ(l1.minX, l0.minX);
    if (hline == 1) EXPECT_DOUBLE_EQ(l1.minX + l1.maxX, l0.minX + l0.maxX);
    if (hline == 2) EXPECT_DOUBLE_EQ(l1.maxX, l0.maxX);
  }
}

TEST(VFontPlacement, PointTest) {
  CRoVFont none;
  double d = 0;
  const DPoint origin{0, 0};
  EXPECT_EQ(none.PtInRect(&origin, &d), 0);
  EXPECT_EQ(d, 1e14);
  VfParam p = Param("AB");
  CRoVFont f;
  ASSERT_EQ(f.MakeData(&p, 1, 0), 1);
  DRect a;
  f.GetLineArea(-1, &a, 0);
  const DPoint in{a.minX + 1, a.minY + 1}, right{a.maxX + 3, a.minY + 1};
  EXPECT_EQ(f.PtInRect(&in, &d), 1);
  EXPECT_EQ(f.PtInRect(&right, &d), 0);
  EXPECT_DOUBLE_EQ(d, 3);
}

TEST(VFontPlacement, RotatedText) {
  VfParam p = Param("AB");
  p.pt = DPoint{5, 5};
  p.slope = 90;
  CRoVFont f;
  ASSERT_EQ(f.MakeData(&p, 1, 0), 1);
  DRect a;
  double slope = 0;
  ASSERT_EQ(f.GetArea(&a, &slope), 1);
  EXPECT_EQ(slope, 90);
  DPoint q[4];
  ASSERT_EQ(f.GetArea(&q[0], &q[1], &q[2], &q[3]), 1);
  // Corner (min x, min y) turned by 90 degrees about pt.
  EXPECT_NEAR(q[0].x, 5 - (a.minY - 5), 1e-9);
  EXPECT_NEAR(q[0].y, 5 + (a.minX - 5), 1e-9);
  EXPECT_NEAR(q[2].x, 5 - (a.maxY - 5), 1e-9);
  VlData r;
  f.GetVlData(0, &r);
  EXPECT_NEAR(r.refPoint.x, 5 - (r.pos.y - 5), 1e-9);
}

TEST(VFontPlacement, VerticalWritingTurnsRuns) {
  VfParam p = Param("AB");
  p.mask |= VF_VERTICAL;
  CRoVFont f;
  ASSERT_EQ(f.MakeData(&p, 1, 0), 1);
  VlData a, b;
  f.GetVlData(0, &a);
  f.GetVlData(1, &b);
  EXPECT_DOUBLE_EQ(a.pos.x, b.pos.x) << "one column";
  EXPECT_LT(b.pos.y, a.pos.y) << "downwards";
  EXPECT_DOUBLE_EQ(a.pos.y - b.pos.y, 4 + 0.5);
  EXPECT_DOUBLE_EQ(a.charWidth, 2);
  EXPECT_DOUBLE_EQ(a.charHeight, 4);
}

// The queries after a layout read the font's own record of the parameter:
// the caller's may be gone, and a copy outlives the font it came from.
TEST(VFontPlacement, QueriesOutliveTheCallersParameter) {
  CRoVFont f;
  DPoint want[4];
  {
    std::string face = "Face";
    VfParam p = Param("AB");
    p.pt = DPoint{5, 5};
    p.slope = 30;
    p.faceName = face.c_str();
    ASSERT_EQ(f.MakeData(&p, 1, 0), 1);
    ASSERT_EQ(f.GetArea(&want[0], &want[1], &want[2], &want[3]), 1);
    p.pt = DPoint{900, 900};  // overwritten before it goes
    p.slope = 0;
    face.assign(40, 'x');
  }
  auto* copy = new CRoVFont;
  {
    CRoVFont source(f);
    *copy = source;
  }
  for (const CRoVFont* font : {static_cast<const CRoVFont*>(&f), static_cast<const CRoVFont*>(copy)}) {
    DPoint q[4];
    ASSERT_EQ(font->GetArea(&q[0], &q[1], &q[2], &q[3]), 1);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(q[i].x, want[i].x, 1e-9);
      EXPECT_NEAR(q[i].y, want[i].y, 1e-9);
    }
    double slope = 0;
    DRect a;
    ASSERT_EQ(font->GetArea(&a, &slope), 1);
    EXPECT_EQ(slope, 30);
    ASSERT_NE(font->GetFaceName(), nullptr);
    EXPECT_STREQ(font->GetFaceName(), "Face");
  }
  delete copy;
}

TEST(VFontLayout, MissingTextGivesNothing) {
  VfParam p = Param(nullptr);
  CRoVFont f;
  EXPECT_EQ(f.MakeData(&p, 1, 0), 0);
  EXPECT_EQ(f.MakeData(nullptr, 1, 0), 0);
  EXPECT_EQ(f.GetLineCount(), -1);
  DRect r{};
  EXPECT_EQ(f.GetArea(&r), 0);
}

}  // namespace vfont_layout_test
namespace vfont_layout_test {

// A break upwards at the top level goes above the line's highest run, also in
// vertical writing: the sub-text's second line here lies 1.2 above the line.
TEST(VFontLayout, BreaksUpwardsRiseAboveTheWholeLine) {
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    VfParam p = Param("A\x1B[B\x1B~C\x1B]D\x1B~E");
    if (vertical) p.mask |= VF_VERTICAL;
    CRoVFont f;
    ASSERT_EQ(f.MakeData(&p, 1, 0), 1);
    ASSERT_EQ(f.GetVlCount(), 5);
    VlData a, e;
    ASSERT_TRUE(f.GetVlData(0, &a) && f.GetVlData(4, &e));
    ASSERT_EQ(e.line, 1);
    // Horizontal: the sub-text's second line at 7, then the line gap and a
    // cell. Vertical (cells 4 by 2, the sub-text's 1.6 by 0.8): the rise 1.2,
    // the gap and a cell turned into x, and A moved back 0.6 to centre on
    // its line, which the sub-text widens to 3.2.
    if (vertical)
      EXPECT_NEAR(e.pos.x - a.pos.x, (1.2 + 1 + 2) + 0.6, 1e-9);
    else
      EXPECT_NEAR(e.pos.y - a.pos.y, (7 - 5) + 1 + 4, 1e-9);
  }
}

// A symbol stands alone in its run: the characters after it start a run of
// their own with their own cells, whatever the symbol.
TEST(VFontLayout, SymbolsStandAlone) {
  const struct {
    const char* what;
    std::u16string text;
  } cases[] = {
      {"symbol then kanji", u"\uE080\u4E00\u4E01"},
      {"symbol then half-width", u"\uE07Fab"},
      {"letter symbol then kanji", u"\uE041\u4E00\u4E01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::u16string s = U16(c.text);
    VfParam p = Param(Bytes(s));
    p.faceName = "IPAGothic";
    CRoVFont f;
    ASSERT_EQ(f.MakeData(&p, 1, 0), 1);
    ASSERT_EQ(f.GetVlCount(), 2);
    VlData sym, rest;
    ASSERT_TRUE(f.GetVlData(0, &sym) && f.GetVlData(1, &rest));
    EXPECT_EQ(sym.chars, 1);
    EXPECT_EQ(sym.bytes, 2);
    EXPECT_EQ(rest.chars, 2);
    EXPECT_NEAR(rest.pos.x, sym.pos.x + sym.width, 1e-9);
    EXPECT_LT(rest.charWidth, sym.charWidth);  // the characters' own cells, not 1.6 times the height
  }
}

}  // namespace vfont_layout_test
