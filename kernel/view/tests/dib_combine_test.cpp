// Tests kernel/view/RoDIBCombine.cpp.
// An image's part with another laid over it: keyed and clipped, the part's
// limits, a key-filled polygon, scaling and the cases without a picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/RoDIB.h"

namespace dib_combine_test {

const RGBQUAD kRed{0, 0, 255, 0}, kBlue{255, 0, 0, 0}, kWhite{255, 255, 255, 0};

char Letter(const RGBQUAD& q) {
  if (q.rgbRed == 255 && q.rgbGreen == 0 && q.rgbBlue == 0) return 'R';
  if (q.rgbRed == 0 && q.rgbGreen == 0 && q.rgbBlue == 255) return 'B';
  if (q.rgbRed == 255 && q.rgbGreen == 255 && q.rgbBlue == 255) return 'W';
  if (q.rgbRed == 0 && q.rgbGreen == 0 && q.rgbBlue == 0) return 'K';
  return '?';
}

// The rows of a bitmap as letters (R red, B blue, W white).
std::vector<std::string> Rows(HBITMAP bitmap) {
  CRoDIB d;
  if (d.AttachBitmap(bitmap, 1) != 1) return {};
  std::vector<std::string> rows;
  for (int y = 0; y < std::abs(d.GetHeight()); ++y) {
    std::string row;
    for (int x = 0; x < d.GetWidth(); ++x) row += Letter(d.GetPixel(x, y));
    rows.push_back(row);
  }
  return rows;
}

// A red 6 x 4 image and a blue 3 x 2 one whose middle column is white.
struct Images {
  CRoDIB base, over;
  Images() {
    EXPECT_EQ(base.CreateNewDIB(24, 6, 4, 0), 0);
    EXPECT_EQ(over.CreateNewDIB(24, 3, 2, 0), 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) base.sSetPixel(x, y, kRed);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) over.sSetPixel(x, y, x == 1 ? kWhite : kBlue);
  }
};

using Rows_ = std::vector<std::string>;

TEST(DibCombine, KeyedAndPlainPartsAndTheirLimits) {
  Images im;
  const RECT none{0, 0, 0, 0};
  struct Case {
    const char* what;
    int keyed;
    RECT area;
    POINT at;
    Rows_ rows;
  } cases[] = {
      {"keyed: white lets the base through", 1, none, {2, 1}, {"BRB", "BRB"}},
      {"plain: the other as it is", 0, none, {2, 1}, {"BWB", "BWB"}},
      {"hanging over the left edge", 1, none, {-1, 0}, {"RB", "RB"}},
      {"hanging over the bottom", 1, none, {4, 3}, {"BR"}},
      {"the area cuts the part", 1, RECT{3, 1, 6, 2}, {2, 1}, {"RB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HBITMAP b = im.base.MakeCombinedBitmap(c.keyed, c.area, c.at, im.over, kWhite, 1.0, 0, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Rows(b), c.rows);
    DeleteObject(b);
  }
}

// Two one-bit images keyed make a monochrome picture; others, and any plain
// combination, a colour one.
TEST(DibCombine, OneBitImagesGiveAMonochromePicture) {
  CRoDIB base, over;
  ASSERT_EQ(base.CreateNewDIB(1, 4, 2, 0), 0);  // all white
  ASSERT_EQ(over.CreateNewDIB(1, 2, 1, 0), 0);
  over.sSetPixel(0, 0, RGBQUAD{0, 0, 0, 0});     // black, index 0
  over.sSetPixel(1, 0, RGBQUAD{0, 0, 0, 1});     // white, index 1: the key
  HBITMAP b = base.MakeCombinedBitmap(1, RECT{0, 0, 0, 0}, POINT{1, 0}, over, kWhite, 1.0, 0, nullptr);
  ASSERT_NE(b, nullptr);
  BITMAP bm{};
  ASSERT_NE(GetObjectA(b, sizeof bm, &bm), 0);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(bm.bmWidth, 2);
  EXPECT_EQ(bm.bmHeight, 1);
  CRoDIB back;
  ASSERT_EQ(back.AttachBitmap(b, 1), 1);
  EXPECT_EQ(back.GetPixel(0, 0).rgbReserved, 0);  // the other's black
  EXPECT_EQ(back.GetPixel(1, 0).rgbReserved, 1);  // the key lets the white base through
  back.DestroyDIB();
  DeleteObject(b);
  HBITMAP plain = base.MakeCombinedBitmap(0, RECT{0, 0, 0, 0}, POINT{1, 0}, over, kWhite, 1.0, 0, nullptr);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(GetObjectA(plain, sizeof bm, &bm), 0);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  DeleteObject(plain);
  // A one-bit base under a colour image stays a colour picture.
  Images im;
  HBITMAP c = base.MakeCombinedBitmap(1, RECT{0, 0, 0, 0}, POINT{0, 0}, im.over, kWhite, 1.0, 0, nullptr);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(GetObjectA(c, sizeof bm, &bm), 0);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  DeleteObject(c);
}

TEST(DibCombine, PolygonAndAndRegionAndScale) {
  Images im;
  const RECT none{0, 0, 0, 0};
  // A polygon over the part's left column fills it with the key colour,
  // which stays where the other shows its key colour too.
  POINT tri[4] = {{2, 1}, {3, 1}, {3, 3}, {2, 3}};
  HBITMAP b = im.base.MakeCombinedBitmap(1, none, POINT{1, 1}, im.over, kWhite, 1.0, 4, tri);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Rows(b), (Rows_{"BWB", "BWB"}));
  DeleteObject(b);
  // The other's AND region clips it: only its left column is laid over.
  im.over.SetAndRGN(CreateRectRgn(0, 0, 1, 2));
  b = im.base.MakeCombinedBitmap(0, none, POINT{2, 1}, im.over, kWhite, 1.0, 0, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Rows(b), (Rows_{"BRR", "BRR"}));
  DeleteObject(b);
  im.over.SetAndRGN(nullptr);
  // At scale 2 the 2 x 2 part of the base under the left of the other is one pixel.
  b = im.base.MakeCombinedBitmap(1, RECT{0, 0, 2, 2}, POINT{0, 0}, im.over, kWhite, 2.0, 0, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Rows(b), (Rows_{"B"}));
  DeleteObject(b);
}

// Shrunk, a picture pixel is its block of pixels stretched black on white:
// a line one pixel wide stays, whichever image draws it; a key-filled
// polygon covers in the picture what it covers in the image.
TEST(DibCombine, AShrunkPictureKeepsThinLinesAndThePolygonsPlace) {
  const RGBQUAD kBlack{0, 0, 0, 0};
  const RECT none{0, 0, 0, 0};
  struct Case {
    const char* what;
    int keyed;
    int baseLine, overLine;  // column of a black line, or -1
    bool polygon;            // key-fill the right half of the base
    Rows_ rows;
  } cases[] = {
      {"plain: the other's line", 0, -1, 3, false, {"WKWW", "WKWW"}},
      {"keyed: the other's line", 1, -1, 5, false, {"RRKR", "RRKR"}},
      {"keyed: the base's line under the key", 1, 3, -1, false, {"RKRR", "RKRR"}},
      {"keyed: the polygon's half", 1, -1, -1, true, {"RRWW", "RRWW"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoDIB base, over;
    ASSERT_EQ(base.CreateNewDIB(24, 8, 4, 0), 0);
    ASSERT_EQ(over.CreateNewDIB(24, 8, 4, 0), 0);  // white: the key
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x) {
        base.sSetPixel(x, y, c.keyed ? (x == c.baseLine ? kBlack : kRed) : kWhite);
        if (x == c.overLine) over.sSetPixel(x, y, kBlack);
      }
    POINT half[4] = {{4, 0}, {8, 0}, {8, 4}, {4, 4}};
    HBITMAP b = base.MakeCombinedBitmap(c.keyed, none, POINT{0, 0}, over, kWhite, 2.0, c.polygon ? 4 : 0,
                                        c.polygon ? half : nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Rows(b), c.rows);
    DeleteObject(b);
  }
}

TEST(DibCombine, NoPictureWithoutImagesOrPart) {
  Images im;
  CRoDIB empty;
  const RECT none{0, 0, 0, 0};
  EXPECT_EQ(im.base.MakeCombinedBitmap(1, none, POINT{0, 0}, empty, kWhite, 1.0, 0, nullptr), nullptr);
  EXPECT_EQ(empty.MakeCombinedBitmap(1, none, POINT{0, 0}, im.over, kWhite, 1.0, 0, nullptr), nullptr);
  EXPECT_EQ(im.base.MakeCombinedBitmap(1, none, POINT{6, 0}, im.over, kWhite, 1.0, 0, nullptr), nullptr)
      << "placed beside the image";
  EXPECT_EQ(im.base.MakeCombinedBitmap(1, RECT{0, 3, 1, 4}, POINT{2, 0}, im.over, kWhite, 1.0, 0, nullptr), nullptr)
      << "an area outside the other";
  EXPECT_EQ(im.base.MakeCombinedBitmap(1, none, POINT{0, 0}, im.over, kWhite, 0.0, 0, nullptr), nullptr) << "no scale";
}

}  // namespace dib_combine_test
