// Tests kernel/view/RoRecVFont.cpp.
// Character records made into layout parameters through a drawing's font
// styles: options, faces and code pages, UTF-16 preparation, MakeData flags.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/RoLocaleHelper.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFontStyle.h"
#include "view/RoRecVFont.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace view_recfont_test {

ChrInfo Info(int fontNo, int option = 0) {
  ChrInfo c{};
  c.Height = 4;
  c.Width = 2;
  c.Space = 0.5;
  c.Slope = 30;
  c.Slant = 10;
  c.LineSpace = 1;
  c.Attr.Vbase = 2;
  c.Attr.Hbase = 1;
  c.Attr.Hline = 3;
  c.Attr.FontNo = uint8_t(fontNo);
  c.Attr.Option = uint8_t(option);
  return c;
}

CRoFontStyle Style(const char* face, DWORD flags = 0, WORD codePage = 0) {
  CRoFontStyle s;
  s.SetFaceName(face);
  s.SetFlags(flags);
  s.SetCodePage(codePage);
  return s;
}

bool IsUtf16(const VfParam& p) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(p.text);
  return b[0] == 0xFF && b[1] == 0xFE;
}
std::u16string Units(const VfParam& p) { return std::u16string(reinterpret_cast<const char16_t*>(p.text)); }

// A drawing with font styles: 1 the vector font, 2 a single-byte face of code
// page 1252, 3 a face that is not installed, 4 a multibyte face (code page 932).
class RecVFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CRoFig::m_bNotUseLstFig = 1;
    fig = std::make_unique<CRoFig>();
    CRoFig::m_bNotUseLstFig = 0;
    fonts = fig->GetFontStyleCtrl();
    ASSERT_NE(fonts, nullptr);
    fonts->Add(Style("", CRoFontStyle::FLAG_TWICE | CRoFontStyle::FLAG_DETAILED), 1);
    fonts->Add(Style("Arial", CRoFontStyle::FLAG_BOLD | CRoFontStyle::FLAG_STRIKEOUT, 1252), 2);
    fonts->Add(Style("NoSuchFace", CRoFontStyle::FLAG_TWICESPACE, 932), 3);
    fonts->Add(Style("ＭＳ ゴシック", 0, 932), 4);
    SetDrawingCodePage(932);
  }
  void SetDrawingCodePage(int cp) { fig->GetFigInt()->SetLCID(CRoLocaleHelper::GetLCID(cp), 0); }

  std::unique_ptr<CRoFig> fig;
  CRoFontStyleCtrl* fonts = nullptr;
  const DPoint at{10, 20};
};

TEST_F(RecVFontTest, PlainConversionTakesSettingsAndStyle) {
  VfParam p;
  const ChrInfo none = Info(9, 1);
  ASSERT_EQ(CRoRecVFont::ToVfParam(fonts, &at, &none, "AB", &p), 1);
  EXPECT_EQ(p.mask, 15u | VF_VERTICAL) << "no style: the plain parameter, vertical from option bit 0";
  EXPECT_EQ(p.style, 0u);
  EXPECT_DOUBLE_EQ(p.pt.x, 10);
  EXPECT_DOUBLE_EQ(p.height, 4);
  EXPECT_DOUBLE_EQ(p.width, 2);
  EXPECT_DOUBLE_EQ(p.slope, 30);
  EXPECT_DOUBLE_EQ(p.slant, 10);
  EXPECT_DOUBLE_EQ(p.space, 0.5);
  EXPECT_DOUBLE_EQ(p.lineSpace, 1);
  EXPECT_EQ(p.vbase, 2);
  EXPECT_EQ(p.hbase, 1);
  EXPECT_EQ(p.hline, 3);
  EXPECT_EQ(p.faceName, nullptr);
  EXPECT_EQ(p.codePage, 0u);
  EXPECT_STREQ(p.text, "AB");

  const ChrInfo vec = Info(1);
  ASSERT_EQ(CRoRecVFont::ToVfParam(fonts, &at, &vec, "AB", &p), 1);
  EXPECT_EQ(p.mask, VF_FIXEDPITCH | VF_HALFSUB | VF_SINGLEGAP | VF_FIT) << "twice-wide clears 1, detailed sets 0x10";
  EXPECT_EQ(p.codePage, 932u);
  EXPECT_EQ(p.faceName, nullptr);

  const ChrInfo arial = Info(2);
  ASSERT_EQ(CRoRecVFont::ToVfParam(fonts, &at, &arial, "AB", &p), 1);
  EXPECT_EQ(p.mask, 15u);
  EXPECT_EQ(p.codePage, 1252u);
  EXPECT_EQ(p.style & (VFS_BOLD | VFS_ITALIC | VFS_UNDERLINE | VFS_STRIKEOUT), VFS_BOLD | VFS_STRIKEOUT);
  ASSERT_NE(p.faceName, nullptr);

  const ChrInfo missing = Info(3);
  ASSERT_EQ(CRoRecVFont::ToVfParam(fonts, &at, &missing, "AB", &p), 1);
  EXPECT_EQ(p.mask, unsigned(VF_SINGLEWIDTH | VF_FIXEDPITCH | VF_HALFSUB)) << "double gap clears 8";
  ASSERT_NE(p.faceName, nullptr);
  EXPECT_STREQ(p.faceName, CRoLocaleHelper::GetFixedWidthFont(932, "NoSuchFace").GetString())
      << "a face not installed takes the code page's fixed-width face";

  EXPECT_EQ(CRoRecVFont::ToVfParam(fonts, nullptr, &arial, "AB", &p), 0);
  EXPECT_EQ(CRoRecVFont::ToVfParam(fonts, &at, nullptr, "AB", &p), 0);
  EXPECT_EQ(CRoRecVFont::ToVfParam(fonts, &at, &arial, nullptr, &p), 0);
  EXPECT_EQ(CRoRecVFont::ToVfParam(fonts, &at, &arial, "AB", nullptr), 0);
}

TEST_F(RecVFontTest, TextsAreMadeUtf16WhereNeeded) {
  CRoRecVFont f(fonts);
  const ChrInfo vec = Info(1), arial = Info(2), simsun = Info(4), none = Info(9);
  struct Case {
    const char* what;
    int drawingCP;
    const ChrInfo* info;
    const char* text;
    std::u16string expect;  // empty: not converted
  };
  const Case cases[] = {
      {"escape in 932", 932, &vec, "A\\U+2300", u"\uFEFFA\u2300"},
      {"plain letters in 932", 932, &vec, "ABC", u""},
      {"high bytes in 932 need no conversion", 932, &arial, "\xE9t\xE9", u""},
      {"ASCII under another code page", 1252, &arial, "plain", u""},
      {"high bytes with a single-byte face", 1252, &arial, "\xE9t\xE9", u"\uFEFF\u00E9t\u00E9"},
      {"high bytes with a multibyte face", 1252, &simsun, "\xE9t\xE9", u""},
      {"high bytes without style", 1252, &none, "\xE9t\xE9", u""},
      {"escape without style under the drawing's page", 1252, &none, "\xE9\\U+2300", u"\uFEFF\u00E9\u2300"},
  };
  for (const Case& c : cases) {
    SetDrawingCodePage(c.drawingCP);
    ASSERT_EQ(f.ToVfParam(&at, c.info, c.text), 1) << c.what;
    const VfParam& p = *f.RefVfParam();
    if (c.expect.empty()) {
      EXPECT_EQ(p.text, c.text) << c.what;
    } else {
      ASSERT_TRUE(IsUtf16(p)) << c.what;
      EXPECT_EQ(Units(p), c.expect) << c.what;
    }
  }

  // Without a table nothing is converted.
  CRoRecVFont bare;
  ASSERT_EQ(bare.ToVfParam(&at, &vec, "A\\U+2300"), 1);
  EXPECT_STREQ(bare.RefVfParam()->text, "A\\U+2300");

  // A record's point and settings; a missing target or record gives 0.
  SetDrawingCodePage(932);
  DtbRecChar rec{at, vec};
  VfParam out;
  EXPECT_EQ(f.ToVfParam(&rec, "A\\U+2300", &out), 1);
  EXPECT_TRUE(IsUtf16(out));
  EXPECT_DOUBLE_EQ(out.pt.y, 20);
  EXPECT_EQ(f.ToVfParam(&rec, "A", nullptr), 0);
  EXPECT_EQ(f.ToVfParam(static_cast<const DtbRecChar*>(nullptr), "A", &out), 0);
}

TEST_F(RecVFontTest, CopyKeepsItsOwnText) {
  auto src = std::make_unique<CRoRecVFont>(fonts);
  const ChrInfo vec = Info(1);
  ASSERT_EQ(src->ToVfParam(&at, &vec, "A\\U+2300"), 1);
  CRoRecVFont copy(*src);
  CRoRecVFont assigned;
  assigned = *src;
  src.reset();
  for (CRoRecVFont* f : {&copy, &assigned}) {
    EXPECT_EQ(f->GetFontStyleCtrl(), fonts);
    ASSERT_TRUE(IsUtf16(*f->RefVfParam()));
    EXPECT_EQ(Units(*f->RefVfParam()), u"\uFEFFA\u2300");
  }
}

// Records the parameters and outline flag that reach the layout.
class SpyFont : public CRoRecVFont {
 public:
  using CRoRecVFont::CRoRecVFont;
  using CRoRecVFont::MakeData;
  int MakeData(VfParam* p, double scale, int outline) override {
    seenMask = p->mask;
    seenScale = scale;
    seenOutline = outline;
    return CRoRecVFont::MakeData(p, scale, outline);
  }
  uint32_t seenMask = 0;
  double seenScale = -1;
  int seenOutline = -1;
};

TEST_F(RecVFontTest, MakeDataOptions) {
  SpyFont f(fonts);
  const ChrInfo arial = Info(2), vec = Info(1);
  const int outlines = int(0xA5A50000u | 0x80u | 0x10u | 0x1u);

  ASSERT_EQ(f.MakeData(&at, &arial, "AB", 2.0, 1, outlines), 1);
  EXPECT_EQ(f.seenOutline, 1);
  EXPECT_TRUE(f.seenMask & VF_OUTLINE);
  EXPECT_TRUE(f.seenMask & VF_FIT);
  EXPECT_TRUE(f.seenMask & VF_LAYOUTONLY);
  EXPECT_DOUBLE_EQ(f.seenScale, 2.0);

  ASSERT_EQ(f.MakeData(&at, &vec, "AB", 2.0, 1, outlines), 1);
  EXPECT_EQ(f.seenOutline, outlines) << "without face name the flags pass whole";
  EXPECT_FALSE(f.seenMask & VF_OUTLINE);

  ASSERT_EQ(f.MakeData(&at, &arial, "AB", 2.0, 0, 0x81), 1);
  EXPECT_EQ(f.seenOutline, 0x81) << "no 0xA5A5 key: whole";
  EXPECT_FALSE(f.seenMask & (VF_OUTLINE | VF_LAYOUTONLY));

  f.seenOutline = -1;
  EXPECT_EQ(f.MakeData(&at, &arial, nullptr, 1.0, 1, 0), 0);
  EXPECT_EQ(f.seenOutline, -1) << "nothing laid out";
}

TEST_F(RecVFontTest, ScaleZeroTakesTheActiveViewsFactor) {
  SpyFont f(fonts);
  const ChrInfo vec = Info(1);
  ASSERT_EQ(f.MakeData(&at, &vec, "AB", 0.0, 1, 0), 1);
  EXPECT_EQ(f.seenScale, 0.0) << "no view: the factor of view -1";

  CRoViewCtrl* ctrl = fig->GetViewCtrl();
  ASSERT_NE(ctrl, nullptr);
  CRoView* view = new CRoView;
  const RECT rc{0, 0, 400, 400};
  const DRect area{0, 0, 100, 100};
  view->SetArea(&rc, &area, nullptr, 0);
  ASSERT_GE(ctrl->Add(view, 3), 0);
  ASSERT_EQ(ctrl->SetActive(3), 1);
  ASSERT_GT(ctrl->GetFactor(3), 0.0);
  ASSERT_EQ(f.MakeData(&at, &vec, "AB", 0.0, 1, 0), 1);
  EXPECT_DOUBLE_EQ(f.seenScale, ctrl->GetFactor(3));
  ASSERT_EQ(f.MakeData(&at, &vec, "AB", 2.5, 1, 0), 1);
  EXPECT_DOUBLE_EQ(f.seenScale, 2.5);
}

TEST_F(RecVFontTest, VerticalRecordLaysOutInAColumn) {
  CRoRecVFont f(fonts);
  const ChrInfo vert = Info(9, 1);
  DtbRecChar rec{DPoint{0, 0}, vert};
  rec.info.Slope = 0;
  rec.info.Slant = 0;
  ASSERT_EQ(f.MakeData(&rec, "AB", 1.0, 1, 0), 1);
  ASSERT_GE(f.GetVlCount(), 2);
  VlData a, b;
  f.GetVlData(0, &a);
  f.GetVlData(1, &b);
  EXPECT_DOUBLE_EQ(a.pos.x, b.pos.x);
  EXPECT_LT(b.pos.y, a.pos.y);
}

// A damaged record drawn in a face: a size that is no number or beyond any
// font's range gives no font, a slope many turns round draws as its remainder.
TEST_F(RecVFontTest, DamagedSizesGiveNoFont) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    double height, width, space, slope;
    bool font;
  };
  const Case cases[] = {
      {"sound", 4, 2, 0.5, 30, true},
      {"height no number", nan, 2, 0.5, 30, false},
      {"width no number", 4, nan, 0.5, 30, false},
      {"height beyond range", 1e300, 2, 0.5, 30, false},
      {"width infinite", 4, -inf, 0.5, 30, false},
      {"space no number", 4, 2, nan, 30, true},
      {"slope many turns round", 4, 2, 0.5, 30 + 360 * 1e12, true},
  };
  for (const Case& c : cases) {
    CRoRecVFont f(fonts);
    ChrInfo info = Info(2);
    info.Height = c.height;
    info.Width = c.width;
    info.Space = c.space;
    info.Slope = c.slope;
    ASSERT_EQ(f.MakeData(&at, &info, "AB", 2.0, 0, 0), 1) << c.what;
    int shown = 0;
    for (int i = 0; i < f.GetVlCount(); ++i) {
      VlData run;
      ASSERT_EQ(f.GetVlData(i, &run), 1) << c.what;
      if (run.bytes <= 0) continue;
      ++shown;
      EXPECT_EQ((run.flags & VL_NOFONT) == 0, c.font) << c.what;
      EXPECT_EQ(run.font != nullptr, c.font) << c.what;
    }
    EXPECT_GT(shown, 0) << c.what;
  }
}

// A record's byte text that opens with the UTF-16 mark and ends in the middle
// of a unit is laid out without reading past its terminating zero; a reduced
// sub-text that opens with the mark stays in bytes.
TEST_F(RecVFontTest, MarkedByteTextStaysInsideItsBytes) {
  struct Case {
    const char* what;
    std::vector<char> bytes;
  };
  const Case cases[] = {
      {"marked text", {'\xFF', '\xFE', 'A', '\0'}},
      {"marked sub-text", {'B', '\x1B', '[', '\xFF', '\xFE', 'A', '\0'}},
  };
  for (const Case& c : cases) {
    for (const int font : {1, 2}) {
      std::unique_ptr<char[]> text(new char[c.bytes.size()]);
      std::memcpy(text.get(), c.bytes.data(), c.bytes.size());
      CRoRecVFont f(fonts);
      const ChrInfo info = Info(font);
      ASSERT_EQ(f.MakeData(&at, &info, text.get(), 2.0, 0, 0), 1) << c.what << ", font " << font;
      EXPECT_GE(f.GetVlCount(), 1) << c.what << ", font " << font;
    }
  }
}

}  // namespace view_recfont_test
