// Texts meant for the stroke font while its file cannot be mapped: drawn in
// the fixed-width TrueType face of their code page, their areas holding the
// ink, the drawing around them kept, and the file that was looked for reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "ViewSheet.h"
#include "database/roDtbRecord.h"
#include "view/RoRecVFont.h"
#include "view/RoVFont.h"
#include "vfont_test_util.h"

namespace vfont_fallback_test {

constexpr int kW = 400, kH = 200;
constexpr COLORREF kWhite = 0xFFFFFF;

class StrokeFontMissing : public brask_test::ScratchDir, public ::testing::Test {
 protected:
  StrokeFontMissing() : brask_test::ScratchDir("vfallback") {}
  void SetUp() override {
    missing_ = Path("absent.vfd");
    CRoVFont::SetFontFilePath(missing_.c_str());
  }
  void TearDown() override { CRoVFont::SetFontFilePath(nullptr); }

  static DtbRecChar Record(double x, double y, bool vertical) {
    DtbRecChar rec{};
    rec.point = DPoint{x, y};
    rec.info.Height = 24;
    rec.info.Width = 12;
    rec.info.Space = 2;
    rec.info.LineSpace = 4;
    rec.info.Attr.pen = 1;
    if (vertical) rec.info.Attr.Option |= 0x1;
    return rec;
  }
  std::string missing_;
};

TEST_F(StrokeFontMissing, TextRecordsAreDrawnInTheFaceOfTheirCodePageInsideTheirArea) {
  struct Case {
    const char* what;
    const char* text;
    bool vertical;
  };
  const Case cases[] = {
      {"kanji, kana and letters", "図面の文字 ABC 123", false},
      {"two lines", "第一行\x1B_second", false},
      {"vertical", "縦書き", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    brask_test::ViewSheet sheet(kW, kH);
    const DtbRecChar rec = Record(20, 160, c.vertical);
    // Laid out as the view lays it out: the runs carry TrueType fonts of the stand-in face.
    CRoRecVFont font(sheet.fig.GetFontStyleCtrl());
    ASSERT_EQ(font.MakeData(&rec, c.text, 1, 0, 0), 1);
    ASSERT_NE(font.GetFaceName(), nullptr);
    EXPECT_STREQ(font.GetFaceName(), "ＭＳ ゴシック");
    int printable = 0;
    for (int i = 0; i < font.GetVlCount(); ++i) {
      const VlData& r = font.RefVlData()[i];
      if (r.bytes <= 0 || (r.flags & (VL_SPACE | VL_WIDESPACE))) continue;
      ++printable;
      EXPECT_TRUE(r.font != nullptr) << "run " << i;
      EXPECT_FALSE(r.flags & VL_NOFONT) << "run " << i;
    }
    EXPECT_GT(printable, 0);
    DRect area;
    ASSERT_EQ(font.GetArea(&area), 1);

    sheet.Clear();
    ASSERT_EQ(sheet.vc->DrawBegin(0, sheet.dc, 0), 1);
    ASSERT_EQ(sheet.vc->Draw(&rec, c.text, -1, 1), 1);
    POINT a, b;
    const DPoint lo{area.minX, area.minY}, hi{area.maxX, area.maxY};
    sheet.vc->GetView(0)->Translate(&lo, &a);
    sheet.vc->GetView(0)->Translate(&hi, &b);
    sheet.vc->DrawEnd();
    const long x0 = std::min(a.x, b.x) - 2, x1 = std::max(a.x, b.x) + 2;
    const long y0 = std::min(a.y, b.y) - 2, y1 = std::max(a.y, b.y) + 2;

    const std::vector<COLORREF> px = sheet.Pixels();
    int ink = 0, outside = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        if (px[size_t(y * kW + x)] == kWhite) continue;
        ++ink;
        outside += x < x0 || x > x1 || y < y0 || y > y1;
      }
    EXPECT_GT(ink, 100) << "the text shows";
    EXPECT_LE(outside, 10) << "ink beyond the text's area (" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ")";
  }
  EXPECT_EQ(std::string(CRoVFont::GetMissingFontFilePath().GetString()), missing_);
}

TEST_F(StrokeFontMissing, OutlinesAreTrueTypeGlyphsAndTheFontComesBackWithItsFile) {
  brask_test::ViewSheet sheet(kW, kH);
  CRoRecVFont font(sheet.fig.GetFontStyleCtrl());
  const DtbRecChar rec = Record(10, 50, false);
  ASSERT_EQ(font.MakeData(&rec, "ABC", 1, 0, 1), 1);
  ASSERT_GT(font.GetVfCount(), 0) << "glyph elements from the TrueType outlines";
  DRect area;
  ASSERT_EQ(font.GetArea(&area), 1);
  const double s = font.GetScale(), slack = rec.info.Height / 4;
  for (int i = 0; i < font.GetVfCount(); ++i) {
    const DtElement& e = font.RefVfData()[i];
    if (e.kind != 8) continue;  // outline heads hold their first points
    DtPolyLine_First first;
    std::memcpy(&first, &e.body, sizeof first);
    const DPoint p{first.points[0].x / s, first.points[0].y / s};
    EXPECT_GE(p.x, area.minX - slack);
    EXPECT_LE(p.x, area.maxX + slack);
    EXPECT_GE(p.y, area.minY - slack);
    EXPECT_LE(p.y, area.maxY + slack);
  }
  EXPECT_EQ(std::string(CRoVFont::GetMissingFontFilePath().GetString()), missing_);

  // With its file back the text takes the stroke font again, once a new font
  // object (a drawing pass's) has mapped it.
  vfont_test::WriteFont(missing_, vfont_test::CodesOf("ABC"));
  CRoVFont pass;
  ASSERT_EQ(CRoVFont::IsMapped(), 1);
  ASSERT_EQ(font.MakeData(&rec, "ABC", 1, 0, 1), 1);
  EXPECT_EQ(font.GetFaceName(), nullptr);
  EXPECT_TRUE(CRoVFont::GetMissingFontFilePath().IsEmpty());
  ASSERT_GT(font.GetVfCount(), 0);
  for (int i = 0; i < font.GetVlCount(); ++i) EXPECT_EQ(font.RefVlData()[i].font, nullptr);
}

// Drawn as the program draws a window: into the view's off-screen image on
// its background, or straight onto the device.
TEST_F(StrokeFontMissing, LinesOfTheDrawingStillShowAroundItsTexts) {
  for (const unsigned mode : {0u, unsigned(CRoView::kDrawOffScreen)}) {
    SCOPED_TRACE(mode);
    brask_test::ViewSheet sheet(kW, kH);
    const LinAttr attr{1, 0, 0, 0, 0, 0};
    const DtLine before{{10, 10}, {390, 10}}, after{{10, 190}, {390, 190}};
    sheet.set->Write(sheet.std, 0, &before, &attr);
    const DtbRecChar rec = Record(20, 100, false);
    ASSERT_GE(sheet.set->Write(sheet.std, 0, &rec.point, &rec.info, "図面 ABC"), 0);
    sheet.set->Write(sheet.std, 0, &after, &attr);
    sheet.Clear();
    ASSERT_EQ(sheet.vc->DrawBegin(0, sheet.dc, mode), 1);
    if (mode) sheet.vc->DrawBack(0x10000);
    sheet.vc->Draw(-1, -1, -1);
    sheet.vc->DrawEnd();
    const std::vector<COLORREF> px = sheet.Pixels();
    const COLORREF back = px[size_t((kH / 2) * kW + kW - 5)];
    int low = 0, high = 0, text = 0;
    for (int x = 20; x < 380; ++x) {
      low += px[size_t((kH - 10) * kW + x)] != back;
      high += px[size_t((kH - 190) * kW + x)] != back;
    }
    for (int y = 60; y < 130; ++y)
      for (int x = 0; x < kW; ++x) text += px[size_t(y * kW + x)] != back;
    EXPECT_GE(low, 350) << "the line drawn before the text";
    EXPECT_GE(high, 350) << "the line drawn after the text";
    EXPECT_GT(text, 50) << "the text";
  }
}

}  // namespace vfont_fallback_test
