// Tests kernel/figure/roFigColor.cpp.
#include <gtest/gtest.h>

#include <cstring>

#include "figure/roFigColor.h"

namespace fig_color_test {

TEST(FigColorTest, DefaultColours) {
  ColorInfo c;
  memset(&c, 0x5A, sizeof(c));
  roGetDefaultColorInfo(&c);
  EXPECT_EQ(+c.palette[0], 0xFF0000u) << "entry 0 is blue";
  EXPECT_EQ(+c.palette[8], 0x0000FFu) << "entry 8 is red";
  EXPECT_EQ(+c.palette[36], 0x000000u);
  EXPECT_EQ(+c.palette[39], 0xC0C0C0u);
  EXPECT_EQ(+c.palette[41], 0xFFFFFFu);
  EXPECT_EQ(+c.palette[255], 0xFFFFFFu);
  const int pens[16] = {16, 20, 40, 4, 0, 32, 34, 26, 30, 39, 16, 20, 40, 4, 0, 39};
  const int system[16] = {36, 10, 8, 12, 38, 4, 40, 28, 4, 40, 38, 4, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(+c.pen[i].color, pens[i]) << i;
    EXPECT_EQ(+c.pen[i].width, 0.0f);
    EXPECT_EQ(+c.systemPen[i].color, system[i]) << i;
    EXPECT_EQ(+c.systemPen[i].width, i == 4 ? 3.0f : 1.0f) << i;
  }
}

TEST(FigColorTest, NearestPaletteEntry) {
  ColorInfo c;
  roGetDefaultColorInfo(&c);
  struct Case {
    COLORREF colour;
    int index;
    int result;
  };
  const Case cases[] = {
      {0x0000FF, 8, 1},   // exact red
      {0x0000FE, 8, 2},   // next to red
      {0x000000, 36, 1},  // black
      {0x080808, 36, 2},  // L* is taken without gamma: (16,16,16) already lies nearer (64,64,64)
      {0x101010, 37, 2},
      {0x7F7F7F, 38, 2},  // grey
      {0xFFFFFF, 40, 1},  // the first white wins over the white tail
      {0x00FF80, 14, 1},  // (128,255,0)
      {0x00C8FF, 11, 2},  // (255,200,0) lies nearest (255,192,0)
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.colour);
    int index = -5;
    EXPECT_EQ(roFindPaletteIndex(c.palette, k.colour, &index, 0), k.result);
    EXPECT_EQ(index, k.index);
  }
  int index = 7;
  EXPECT_EQ(roFindPaletteIndex2(c.palette, 0, 0x123456, &index), 2);
  EXPECT_EQ(index, -1);
  // Equal distances: the lower index wins.
  const COLORREF twins[3] = {0x000010, 0x000020, 0x000020};
  EXPECT_EQ(roFindPaletteIndex2(twins + 1, 2, 0x000021, &index), 2);
  EXPECT_EQ(index, 0);
}

TEST(FigColorTest, PaletteCheckRepairsPensWithoutAColour) {
  ColorInfo c;
  roGetDefaultColorInfo(&c);
  EXPECT_EQ(roCheckPaletteIndex(&c), 0) << "all indexes valid";
  // A foreign palette: magenta moved to entry 100.
  for (COLORREF& p : c.palette) p = 0x808080;
  c.palette[100] = 0xFF00FF;
  c.pen[3].color = 0xFFFF;
  c.systemPen[12].color = 0xFFFF;
  c.systemPen[1].color = 300;
  EXPECT_EQ(roCheckPaletteIndex(&c), 1);
  EXPECT_EQ(+c.pen[3].color, 100) << "nearest to the default (255,0,255)";
  EXPECT_EQ(+c.systemPen[12].color, 0xFFFF) << "the check stops at system pen 12";
  EXPECT_LT(+c.systemPen[1].color, 256);
  EXPECT_EQ(roCheckPaletteIndex(nullptr), 0);
}

}  // namespace fig_color_test
