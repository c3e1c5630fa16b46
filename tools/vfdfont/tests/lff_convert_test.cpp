// Tests tools/vfdfont/LffFont.cpp.
// The LFF conversion: glyphs land at their code page 932 cells, half-width
// glyphs stand in only where no full-width glyph exists, bulges become arcs.
#include <gtest/gtest.h>

#include "LffFont.h"
#include "elements/RoElemArray.h"
#include "view/RoVFont.h"

namespace lff_convert_test {

const char kLff[] =
    "# Name:              Tiny\n"
    "# License:           GPL v2 or later, Tiny\n"
    "\n"
    "[0041] A\n"
    "0,0;4,9;8,0\n"
    "\n"
    "[0042] B\n"
    "0,0;0,9\n"
    "\n"
    "[FF22] B\n"
    "0,0;0,9;6,9\n"
    "2,2;4,4\n"
    "\n"
    "[56F3] x\n"
    "0,0;2,0,A0.5;2,2\n"
    "\n"
    "[1F600] x\n"
    "0,0;1,1\n";

TEST(LffConvert, GlyphsArcsAndNotice) {
  CRoVFontFile f;
  lff::Result r;
  ASSERT_TRUE(lff::Convert(kLff, &f, &r));
  EXPECT_EQ(r.glyphs, 3);
  EXPECT_EQ(r.skipped, 1) << "a code point outside code page 932";
  EXPECT_NE(r.notice.find("GPL v2 or later, Tiny"), std::string::npos);
  struct Case {
    unsigned code;
    int elements;
    int arcs;
  };
  const Case cases[] = {
      {'A', 1, 0},     // the half-width glyph stands in for the full-width cell
      {'B', 2, 0},     // the full-width glyph wins over the half-width one
      {0x7D90, 2, 1},  // kanji: a line, then an arc from the bulge
  };
  for (const Case& c : cases) {
    CRoElemArray chain;
    ASSERT_EQ(f.GetData(c.code, &chain), 1) << c.code;
    int elements = 0, arcs = 0;
    for (int i = 0; i < chain.GetCount(); ++i) {
      DtElem e;
      const int k = chain.GetElem(i, &e);
      if (k == ROELEM_POLYLINE_NEXT) continue;
      ++elements;
      if (k == ROELEM_ARC) {
        ++arcs;
        EXPECT_NEAR(e.arc.radius, 35 * 1.25, 1.0) << "bulge 0.5 over a chord of 2 units";
      }
    }
    EXPECT_EQ(elements, c.elements) << c.code;
    EXPECT_EQ(arcs, c.arcs) << c.code;
  }
  CRoElemArray none;
  EXPECT_EQ(f.GetData('C', &none), 0);
}

TEST(LffConvert, EmptyInputFails) {
  CRoVFontFile f;
  lff::Result r;
  EXPECT_FALSE(lff::Convert("", &f, &r));
  EXPECT_FALSE(lff::Convert("# only a comment\n", &f, &r));
}

}  // namespace lff_convert_test
