// Tests kernel/view/RoDIBRegion.cpp.
// Row spans of a key colour, region ownership, translation and pasting at
// negative positions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "view/RoDIB.h"

namespace dib_region_test {

// Spans of row y of a region, as [left, right) pairs.
std::vector<std::pair<int, int>> Spans(HRGN rgn, int y, int width) {
  std::vector<std::pair<int, int>> out;
  for (int x = 0; x < width;) {
    if (!PtInRegion(rgn, x, y)) {
      ++x;
      continue;
    }
    int r = x;
    while (r < width && PtInRegion(rgn, r, y)) ++r;
    out.emplace_back(x, r);
    x = r;
  }
  return out;
}

TEST(DibRegion, SpansOfOneRowByMode) {
  // 0 0 1 1 0 1 0 with 1 the key colour.
  const std::vector<bool> key = {false, false, true, true, false, true, false};
  HRGN plain = roMakeSpanRegion(key, 7, 1, 0);
  HRGN joined = roMakeSpanRegion(key, 7, 1, 1);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(joined, nullptr);
  using S = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Spans(plain, 0, 7), (S{{0, 2}, {4, 5}, {6, 7}}));
  EXPECT_EQ(Spans(joined, 0, 7), (S{{0, 2}, {4, 7}}));
  DeleteObject(plain);
  DeleteObject(joined);
  EXPECT_EQ(roMakeSpanRegion(std::vector<bool>(6, true), 3, 2, 0), nullptr);
}

TEST(DibRegion, TransparentRegionOfAKeyColour) {
  CRoDIB d;
  ASSERT_EQ(d.CreateNewDIB(24, 4, 2, 0), 0);  // white
  const RGBQUAD white{255, 255, 255, 0}, red{0, 0, 255, 0};
  ASSERT_EQ(d.MakeTransparentRGN(white, 0), 0);
  EXPECT_EQ(d.GetTransparentRGN(), nullptr);  // all key: empty
  ASSERT_EQ(d.MakeTransparentRGN(red, 0), 0);
  ASSERT_NE(d.GetTransparentRGN(), nullptr);
  using S = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Spans(d.GetTransparentRGN(), 0, 4), (S{{0, 4}}));
  EXPECT_EQ(Spans(d.GetTransparentRGN(), 1, 4), (S{{0, 4}}));
  // An AND region limits it.
  d.SetAndRGN(CreateRectRgn(1, 0, 3, 2));
  ASSERT_EQ(d.MakeTransparentRGN(red, 0), 0);
  EXPECT_EQ(Spans(d.GetTransparentRGN(), 0, 4), (S{{1, 3}}));
  CRoDIB none;
  EXPECT_EQ(none.MakeTransparentRGN(red, 0), -1);
}

// The caller keeps its region: combining into an image without a region
// takes a copy, so deleting the caller's region leaves the image's intact.
TEST(DibRegion, CombineNeverTakesTheCallersRegion) {
  CRoDIB d;
  ASSERT_EQ(d.CreateNewDIB(24, 8, 8, 0), 0);
  HRGN mine = CreateRectRgn(0, 0, 4, 4);
  ASSERT_EQ(d.CombineTransparentRGN(mine, RGN_OR), 0);
  EXPECT_NE(d.GetTransparentRGN(), mine);
  DeleteObject(mine);
  EXPECT_TRUE(PtInRegion(d.GetTransparentRGN(), 1, 1));
  HRGN more = CreateRectRgn(4, 0, 8, 4);
  EXPECT_EQ(d.CombineTransparentRGN(more, RGN_OR), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(d.GetTransparentRGN(), 6, 1));
  EXPECT_TRUE(PtInRegion(more, 6, 1));  // still the caller's and alive
  DeleteObject(more);
}

TEST(DibRegion, TranslateMovesByPositionLessOrigin) {
  CRoDIB d;
  ASSERT_EQ(d.CreateNewDIB(24, 8, 8, 0), 0);
  EXPECT_EQ(d.TranslateRGN(POINT{0, 0}, 0, 1, POINT{0, 0}), nullptr);
  d.SetTransparentRGN(CreateRectRgn(1, 1, 3, 2));
  HRGN moved = d.TranslateRGN(POINT{1, 0}, 0, 1, POINT{10, 20});
  ASSERT_NE(moved, nullptr);
  EXPECT_TRUE(PtInRegion(moved, 10, 21));
  EXPECT_TRUE(PtInRegion(moved, 11, 21));
  EXPECT_FALSE(PtInRegion(moved, 12, 21));
  DeleteObject(moved);
  HRGN turned = d.TranslateRGN(POINT{0, 0}, 90, 1, POINT{0, 0});
  ASSERT_NE(turned, nullptr);
  RECT box{};
  EXPECT_NE(GetRgnBox(turned, &box), NULLREGION);
  DeleteObject(turned);
}

TEST(DibRegion, PasteAtNegativePositions) {
  CRoDIB src, dst;
  ASSERT_EQ(src.CreateNewDIB(24, 6, 4, 0), 0);
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 4; ++y) src.sSetPixel(x, y, RGBQUAD{BYTE(x * 40), BYTE(y * 60), 0, 0});
  ASSERT_EQ(dst.CreateNewDIB(24, 8, 8, 0), 0);
  ASSERT_EQ(dst.PasteDIB(src, POINT{-3, -1}), 0);
  // Column 3, row 1 of the source lands at (0, 0).
  EXPECT_EQ(dst.GetPixel(0, 0).rgbBlue, 120);
  EXPECT_EQ(dst.GetPixel(0, 0).rgbGreen, 60);
  EXPECT_EQ(dst.GetPixel(2, 2).rgbBlue, 200);
  EXPECT_EQ(dst.GetPixel(2, 2).rgbGreen, 180);
  EXPECT_EQ(dst.GetPixel(3, 0).rgbBlue, 255);  // beyond the source: untouched white
  EXPECT_EQ(dst.PasteDIB(src, POINT{-6, 0}), -1);
  EXPECT_EQ(dst.PasteDIB(src, POINT{8, 0}), -1);
}

TEST(DibRegion, BitmapMaskFromAPixelsColour) {
  CRoDIB d;
  ASSERT_EQ(d.CreateNewDIB(24, 4, 1, 0), 0);
  d.sSetPixel(2, 0, RGBQUAD{0, 0, 0, 0});
  HRGN mask = roMakeBitmapMask(16, 0, d.GetBitmapHandle(), 0, 0, 0, 0);  // key: the white at (0, 0)
  ASSERT_NE(mask, nullptr);
  using S = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Spans(mask, 0, 4), (S{{2, 3}}));
  DeleteObject(mask);
  EXPECT_EQ(roMakeBitmapMask(0, 0, nullptr, 0, 0, 0, 0), nullptr);
}

}  // namespace dib_region_test
