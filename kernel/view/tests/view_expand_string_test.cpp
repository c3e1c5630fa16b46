// Tests kernel/view/RoConverterText.cpp: text records broken into plain text
// records and glyph outlines (CRoConverter::ExpandString).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/roCalBase.h"
#include "base/roLinAttr.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "figure/RoFontStyle.h"
#include "view/RoVFont.h"
#include "view/RoRecVFont.h"

namespace view_expand_string_test {

using Records = CArray<CRoDtbRecord*, CRoDtbRecord*>;

struct Out {
  Records r;
  ~Out() {
    for (INT_PTR i = 0; i < r.GetSize(); ++i) delete r[i];
  }
  int Size() const { return static_cast<int>(r.GetSize()); }
  CRoDtbRecord& operator[](int i) { return *r[i]; }
};

struct Text {
  CRoFig fig;
  CRoFontStyleCtrl* fonts = fig.GetFontStyleCtrl();
  CRoDtbRecord rec;
  ChrInfo info{};
  DPoint pos{10, 20};
  explicit Text(const char* text, double lineSpace = 0, int option = 0, bool twice = false) {
    CRoFontStyle vector;
    vector.SetTwice(twice ? 1 : 0);
    fonts->Add(vector, 1);
    info.Height = 4;
    info.Width = 3;
    info.Space = 1;
    info.LineSpace = lineSpace;
    info.Attr.pen = 2;
    info.Attr.ColorNo = 5;
    info.Attr.FontNo = 1;
    info.Attr.Option = static_cast<uint8_t>(option);
    rec.SetDtChar(&pos, &info, 0);
    rec.SetDtCharString(text);
    rec.SetLayNo(3);
    rec.SetFig(&fig);
  }
};

CString TextOf(CRoDtbRecord& r) {
  CString s;
  if (r.GetEtype() == DTB_ETYPE_CHAR) r.GetDtCharString(&s);
  return s;
}

TEST(ExpandString, RefusesWhatIsNoText) {
  Text t("ABC");
  EXPECT_EQ(CRoConverter::ExpandString(t.rec, nullptr, t.fonts, 0), -1);
  Out out;
  CRoDtbRecord line;
  const DtLine l{{0, 0}, {1, 1}};
  line.SetDtLine(&l);
  EXPECT_EQ(CRoConverter::ExpandString(line, &out.r, t.fonts, 0), -1);
  Text empty("");
  EXPECT_EQ(CRoConverter::ExpandString(empty.rec, &out.r, empty.fonts, 0), -1);
  EXPECT_EQ(out.Size(), 0);
}

TEST(ExpandString, OneLineKeepsTheWholeCellWithoutLineSpacing) {
  Text t("ABC", 3);
  Out out;
  ASSERT_EQ(CRoConverter::ExpandString(t.rec, &out.r, t.fonts, 0x700), 1);
  EXPECT_EQ(TextOf(out[0]), CString("ABC"));
  DPoint pos{};
  ChrInfo info{};
  int style = -1;
  out[0].GetDtChar(&pos, &info, &style);
  EXPECT_DOUBLE_EQ(info.LineSpace, 0);
  EXPECT_DOUBLE_EQ(info.Height, 4);
  EXPECT_DOUBLE_EQ(info.Width, 3);
  // Bottom base (0): moved by one line spacing across the line.
  EXPECT_NEAR(pos.x, 10, 1e-9);
  EXPECT_NEAR(pos.y, 23, 1e-9);
  EXPECT_EQ(out[0].GetLayNo(), 3);
}

// In a double-width style double-byte characters are laid out twice as wide;
// the expanded record keeps the style's cell, so that it draws as wide again.
TEST(ExpandString, DoubleByteRunsOfADoubleWidthStyleKeepTheCell) {
  const struct {
    const char* text;
    bool twice;
    double width;
  } cases[] = {
      {"あいう\\U+E0FF", true, 3},
      {"ABC\\U+E0FF", true, 3},
      {"あいう\\U+E0FF", false, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.twice ? " double width" : ""));
    // The box run ends the group of the characters before it, which then
    // takes its cell from its own run.
    Text t(c.text, 0, 0, c.twice);
    Out out;
    ASSERT_EQ(CRoConverter::ExpandString(t.rec, &out.r, t.fonts, 0x400), 2);
    DPoint pos{};
    ChrInfo info{};
    int style = -1;
    out[0].GetDtChar(&pos, &info, &style);
    EXPECT_DOUBLE_EQ(info.Width, c.width);
    EXPECT_DOUBLE_EQ(info.Height, 4);
  }
}

// Where the runs of a layout draw, turned by the text's slope about its point.
std::vector<std::vector<DPoint>> DrawnColumns(CRoFontStyleCtrl* fonts, const DPoint& pos, const ChrInfo& info,
                                              const CString& text) {
  std::vector<std::vector<DPoint>> columns;
  CRoRecVFont font(fonts);
  VfParam vp{};
  if (!font.ToVfParam(&pos, &info, text, &vp)) return columns;
  vp.mask |= VF_LAYOUTONLY;
  if (!font.MakeData(&vp, 0, 0)) return columns;
  const double c = cosd(info.Slope), s = sind(info.Slope);
  int line = -1;
  for (int i = 0; i < font.GetVlCount(); ++i) {
    VlData run{};
    if (!font.GetVlData(i, &run)) continue;
    if (run.line != line || columns.empty()) columns.emplace_back();
    line = run.line;
    const double dx = run.pos.x - vp.pt.x, dy = run.pos.y - vp.pt.y;
    columns.back().push_back(DPoint{vp.pt.x + c * dx - s * dy, vp.pt.y + s * dx + c * dy});
  }
  return columns;
}

// Vertical writing kept, several columns: every record, laid out again in the
// same style, draws its cells where its column's cells drew, also in a
// double-width style (whose double-byte cells are twice the text's width and
// whose one-column texts centre single-byte cells in a double-width column).
TEST(ExpandString, VerticalColumnsDrawWhereTheTextDrew) {
  const struct {
    const char* text;
    bool twice;
    double space;
    double slope;
  } cases[] = {
      {"あ\x1B_い", true, 1, 0},
      {"あ\x1B_い", false, 1, 0},
      {"あい\x1B_う", true, 0, 0},
      {"AB\x1B_CD", true, 0, 0},
      {"AB\x1B_CD", false, 0, 0},
      {"AB\x1B_CD", true, 1, 0},
      {"AB\x1B_CD", true, 0, 30},
      {"Aあ\x1B_CD\x1B_い", true, 0, 0},
      {"Aあ\x1B_CD\x1B_い", true, 1, -45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.twice ? " double width" : "") + " space " + std::to_string(c.space) +
                 " slope " + std::to_string(c.slope));
    Text t(c.text, 0, 1, c.twice);
    t.info.Space = c.space;
    t.info.Slope = c.slope;
    t.rec.SetDtChar(&t.pos, &t.info, 0);
    const auto columns = DrawnColumns(t.fonts, t.pos, t.info, c.text);
    Out out;
    ASSERT_EQ(CRoConverter::ExpandString(t.rec, &out.r, t.fonts, 0x1), static_cast<int>(columns.size()));
    for (int i = 0; i < out.Size(); ++i) {
      SCOPED_TRACE("column " + std::to_string(i));
      DPoint pos{};
      ChrInfo info{};
      int style = 0;
      out[i].GetDtChar(&pos, &info, &style);
      const auto again = DrawnColumns(t.fonts, pos, info, TextOf(out[i]));
      ASSERT_EQ(again.size(), 1u);
      const auto& want = columns[static_cast<size_t>(i)];
      ASSERT_EQ(again[0].size(), want.size());
      for (size_t k = 0; k < want.size(); ++k) {
        EXPECT_NEAR(again[0][k].x, want[k].x, 1e-9) << "cell " << k;
        EXPECT_NEAR(again[0][k].y, want[k].y, 1e-9) << "cell " << k;
      }
    }
  }
}

TEST(ExpandString, GlyphRunsAsTheFlagsAsk) {
  struct Case {
    const char* what;
    const char* text;
    unsigned flags;
    std::vector<std::string> texts;  // "" for an outline record
    DWORD mark;                      // of the outline record
  };
  const Case cases[] = {
      {"a box run becomes a closed four-point polyline",
       "AB\\U+E0FFCD",
       0x400,
       {"AB", "", "CD"},
       CRoConverter::kGlyphBoxMark},
      {"a private character becomes its outline", "X\\U+E041Y", 0x200, {"X", "", "Y"}, CRoConverter::kGlyphEndMark},
      {"without the flag a private character stays in the text", "X\\U+E041Y", 0x500, {"X\\U+E041Y"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Text t(c.text);
    Out out;
    ASSERT_EQ(CRoConverter::ExpandString(t.rec, &out.r, t.fonts, c.flags), static_cast<int>(c.texts.size()));
    for (int i = 0; i < out.Size(); ++i) {
      if (!c.texts[i].empty()) {
        EXPECT_EQ(std::string(TextOf(out[i]).GetString()), c.texts[i]);
        continue;
      }
      ASSERT_EQ(out[i].GetEtype(), DTB_ETYPE_POLYLINE);
      EXPECT_EQ(out[i].GetElemNo(), c.mark);
      EXPECT_NE(out[i].RefDtPolyLine()->flags & DTPOLY_CLOSED, 0);
      EXPECT_EQ(out[i].GetLayNo(), 3);
      LinAttr la{};
      out[i].GetLineAttr(&la);
      EXPECT_EQ(int{la.pen}, 2);
      EXPECT_EQ(int{la.color}, 5);
    }
  }
}

// Glyph outlines drawn with lines and arcs become records too, not only
// polylines: an escaped character drawn by the stroke font.
TEST(ExpandString, EscapedCharacterOutlinesKeepTheirLines) {
  Text t("\\U+00E9");
  Out out;
  const int n = CRoConverter::ExpandString(t.rec, &out.r, t.fonts, 0x100);
  ASSERT_GT(n, 3);
  int lines = 0;
  for (int i = 0; i < n; ++i) {
    lines += out[i].GetEtype() == DTB_ETYPE_LINE;
    EXPECT_NE(out[i].GetEtype(), DTB_ETYPE_CHAR);
    EXPECT_EQ(out[i].GetElemNo(), i + 1 == n ? CRoConverter::kGlyphEndMark : 0u);
  }
  EXPECT_GT(lines, 3);
}

TEST(ExpandString, FittingSpreadsTheCellsOverTheBytes) {
  // Three double-byte characters ahead of a box run: their record is fitted.
  Text plain("あいう\\U+E0FF");
  Text fitted("あいう\\U+E0FF");
  Out a, b;
  ASSERT_EQ(CRoConverter::ExpandString(plain.rec, &a.r, plain.fonts, 0x400), 2);
  ASSERT_EQ(CRoConverter::ExpandString(fitted.rec, &b.r, fitted.fonts, 0x402), 2);
  DPoint p{};
  ChrInfo ia{}, ib{};
  int style = 0;
  a[0].GetDtChar(&p, &ia, &style);
  b[0].GetDtChar(&p, &ib, &style);
  const double r = (6 * ia.Width + 2 * ia.Space) / (3 * ia.Width + 2 * ia.Space);
  EXPECT_NEAR(ib.Width, ia.Width * r, 1e-9);
  EXPECT_NEAR(ib.Space, ia.Space * r, 1e-9);
}

// A vertical text broken into horizontal records: a fitted record spreads
// along its own line, its width, and keeps its height.
TEST(ExpandString, FittingASplitVerticalTextFitsTheWidth) {
  Text plain("あい", 0, 1);
  Text fitted("あい", 0, 1);
  Out a, b;
  ASSERT_EQ(CRoConverter::ExpandString(plain.rec, &a.r, plain.fonts, 0), 2);
  ASSERT_EQ(CRoConverter::ExpandString(fitted.rec, &b.r, fitted.fonts, 0x2), 2);
  DPoint p{};
  ChrInfo ia{}, ib{};
  int style = 0;
  a[0].GetDtChar(&p, &ia, &style);
  b[0].GetDtChar(&p, &ib, &style);
  EXPECT_EQ(ib.Attr.Option & 1, 0) << "split into horizontal records";
  EXPECT_NEAR(ib.Width, 2 * ia.Width, 1e-9) << "one character over two bytes";
  EXPECT_DOUBLE_EQ(ib.Height, ia.Height);
}
}  // namespace view_expand_string_test
