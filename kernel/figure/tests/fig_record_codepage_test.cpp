// Tests kernel/figure/RoDtbRecordCodePage.cpp.
// The code page of a stored record's text from its font style and its
// drawing's locale, and the record's conversions in that code page.
#include <gtest/gtest.h>

#include <string>

#include "ViewSheet.h"
#include "base/RoLocaleHelper.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFontStyle.h"

namespace fig_record_codepage_test {

// A drawing in code page 936 with font styles: 1 the vector font, 2 a
// single-byte face of code page 1252, 3 a face without code page of its own.
struct Drawing : brask_test::ViewSheet {
  Drawing() : ViewSheet(100, 100) {
    fig.GetFigInt()->SetLCID(CRoLocaleHelper::GetLCID(936), 0);
    CRoFontStyleCtrl* fonts = fig.GetFontStyleCtrl();
    fonts->Add(CRoFontStyle(), 1);
    CRoFontStyle western;
    western.SetFaceName("Arial");
    western.SetCodePage(1252);
    fonts->Add(western, 2);
    CRoFontStyle own;
    own.SetFaceName("IPAGothic");
    fonts->Add(own, 3);
  }
  // A text record of the font style as the store hands it out.
  void Text(int fontNo, CRoDtbRecord* out) {
    const DPoint at{10, 10};
    ChrInfo info{};
    info.Height = 4;
    info.Width = 2;
    info.Attr.FontNo = uint8_t(fontNo);
    const int address = set->Write(std, 0, &at, &info, "x");
    ASSERT_GT(address, 0);
    ASSERT_GE(set->Read(std, DWORD(address), out), 0);
  }
};

TEST(RecordCodePage, FromTheFontStyleElseTheDrawingsLocale) {
  Drawing d;
  ASSERT_EQ(d.fig.GetFigInt()->GetCP(), 936);
  struct Case {
    const char* what;
    int fontNo, mode, cp;
  };
  const Case cases[] = {
      {"single-byte face", 2, -1, 1252},
      {"vector font", 1, -1, 932},
      {"face without code page", 3, -1, 936},
      {"no such style", 9, -1, 936},
      {"drawing's locale first", 2, -2, 936},
      {"not a text mode", 2, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoDtbRecord rec(0u);
    d.Text(c.fontNo, &rec);
    EXPECT_EQ(rec.GetTextCodePage(c.mode), c.cp);
  }
  CRoDtbRecord line(0u);
  const DtLine l{{0, 0}, {10, 0}};
  const LinAttr a{1, 0, 0, 0, 0, 0};
  ASSERT_GE(d.set->Read(d.std, DWORD(d.set->Write(d.std, 0, &l, &a)), &line), 0);
  EXPECT_EQ(line.GetTextCodePage(-1), 936) << "a line has no font style";
  CRoDtbRecord alone(0u);
  EXPECT_EQ(alone.GetTextCodePage(-1), CRoLocaleHelper::GetDefaultCP()) << "without a drawing";
}

// A byte of code page 1252 means its own letter, not the half-width kana it
// would be in code page 932, and comes back as the same byte.
TEST(RecordCodePage, TextsConvertInTheirFontStylesCodePage) {
  Drawing d;
  CRoDtbRecord rec(0u);
  d.Text(2, &rec);
  EXPECT_EQ(rec.ToWideString("caf\xE9", -1, 0), std::u16string(u"caf\u00E9"));
  EXPECT_STREQ(rec.ToMBCSString(u"caf\u00E9", -1, 0).GetString(), "caf\xE9");
  // What the code page lacks travels as an escape, both ways.
  EXPECT_STREQ(rec.ToMBCSString(u"\u8868", -1, 0).GetString(), "\\U+8868");
  EXPECT_EQ(rec.ToWideString("\\U+8868", -1, 0), std::u16string(u"\u8868"));
  EXPECT_EQ(rec.ToWideString(nullptr, -1, 0), std::u16string());
}

}  // namespace fig_record_codepage_test
