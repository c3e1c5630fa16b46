// Texts meant for the stroke font while its file cannot be mapped: drawn in
// the fixed-width TrueType face of their code page, their areas holding the
// ink, and the file that was looked for reported.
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
    sheet.Clear();
    ASSERT_EQ(sheet.vc->DrawBegin(0, sheet.dc, 0), 1);
    ASSERT_EQ(sheet.vc->Draw(&rec, c.text, -1, 1), 1);
    CRoView* view = sheet.vc->GetView(0);
    const CRoVFont* font = view->GetVFont();
    // The runs carry TrueType fonts of the stand-in face.
    ASSERT_NE(font->GetFaceName(), nullptr);
    EXPECT_STREQ(font->GetFaceName(), "ＭＳ ゴシック");
    int printable = 0;
    for (int i = 0; i < font->GetVlCount(); ++i) {
      const VlData& r = font->RefVlData()[i];
      if (r.bytes <= 0 || (r.flags & (VL_SPACE | VL_WIDESPACE))) continue;
      ++printable;
      EXPECT_TRUE(r.font != nullptr) << "run " << i;
      EXPECT_FALSE(r.flags & VL_NOFONT) << "run " << i;
    }
    EXPECT_GT(printable, 0);
    DPoint q[4];
    ASSERT_EQ(font->GetArea(&q[0], &q[1], &q[2], &q[3]), 1);
    POINT a, b;
    view->Translate(&q[0], &a);
    view->Translate(&q[2], &b);
    const long x0 = std::min(a.x, b.x) - 2, x1 = std::max(a.x, b.x) + 2;
    const long y0 = std::min(a.y, b.y) - 2, y1 = std::max(a.y, b.y) + 2;
    sheet.vc->DrawEnd();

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

  // With its file back the text takes the stroke font again.
  vfont_test::WriteFont(missing_, vfont_test::CodesOf("ABC"));
  CRoVFont::SetFontFilePath(missing_.c_str());
  ASSERT_EQ(font.MakeData(&rec, "ABC", 1, 0, 1), 1);
  EXPECT_EQ(font.GetFaceName(), nullptr);
  EXPECT_TRUE(CRoVFont::GetMissingFontFilePath().IsEmpty());
  ASSERT_GT(font.GetVfCount(), 0);
  for (int i = 0; i < font.GetVlCount(); ++i) EXPECT_EQ(font.RefVlData()[i].font, nullptr);
}

}  // namespace vfont_fallback_test
