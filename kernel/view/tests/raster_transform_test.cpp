// Tests kernel/view/RoDIBTransform.cpp.
// Geometric transforms: rotations, quarter turns, strip resizing, canvas
// changes and triangle mesh warping, checked pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "raster_test_util.h"
#include "view/RoDIB.h"
#include "view/RoImageFile.h"

using raster_test::FillPattern;
using raster_test::SamePixels;

namespace {

// Pixel at a stored position.
RGBQUAD Stored(const CRoDIB& d, int x, int row) { return d.GetPixel(x, std::abs(d.GetHeight()) - 1 - row); }

bool SameColour(RGBQUAD a, RGBQUAD b) {
  return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

class Vertex : public CRoDIB {
 public:
  using CRoDIB::_CalcVertex;
};

TEST(RasterTransform, RotateByQuarterAndFullTurns) {
  for (int depth : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(depth);
    CRoDIB src;
    ASSERT_EQ(src.CreateNewDIB(depth, 3, 2, 1), 0);
    FillPattern(src);
    CRoDIB turned;
    ASSERT_EQ(turned.AttachBitmap(src.GetBitmapHandle(), 1), 1);
    POINT off{99, 99};
    ASSERT_EQ(turned.DoRotate(90, &off), 0);
    ASSERT_EQ(turned.GetWidth(), 2);
    ASSERT_EQ(turned.GetHeight(), 3);
    // New (i, j) comes from source (j, 1 - i) in stored coordinates.
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 2; ++i) EXPECT_TRUE(SameColour(Stored(turned, i, j), Stored(src, j, 1 - i)));
    EXPECT_EQ(off.x, 0);  // corners (0, 0), (3, 0), (0, -2), (3, -2) turned to (-y, x)
    EXPECT_EQ(off.y, 3);
    for (double a : {360.0, -360.0, 359.99995, 0.0}) {
      SCOPED_TRACE(a);
      CRoDIB same;
      ASSERT_EQ(same.AttachBitmap(src.GetBitmapHandle(), 1), 1);
      ASSERT_EQ(same.DoRotate(a, nullptr), 0);
      EXPECT_TRUE(SamePixels(same, src));
    }
  }
  CRoDIB one;
  ASSERT_EQ(one.CreateNewDIB(24, 1, 1, 0), 0);
  ASSERT_EQ(one.DoRotate(45, nullptr), 0);
  EXPECT_EQ(one.GetWidth(), 1);
  EXPECT_EQ(one.GetHeight(), 1);
}

TEST(RasterTransform, RotateAnyAngleFillsBackground) {
  CRoDIB::SetPropBackColor(RGB(10, 200, 30));
  CRoDIB dib;
  ASSERT_EQ(dib.CreateNewDIB(24, 20, 10, 0), 0);
  FillPattern(dib);
  ASSERT_EQ(dib.DoRotate(30, nullptr), 0);
  EXPECT_GT(dib.GetWidth(), 20);
  EXPECT_GT(std::abs(dib.GetHeight()), 10);
  RGBQUAD corner = dib.GetPixel(0, 0);
  EXPECT_EQ(corner.rgbRed, 10);
  EXPECT_EQ(corner.rgbGreen, 200);
  CRoDIB::SetPropBackColor(RGB(255, 255, 255));
  // A cancelled rotation leaves the image as it was.
  CRoDIB keep;
  ASSERT_EQ(keep.CreateNewDIB(8, 5, 5, 0), 0);
  CRoDIB::SetProgressFunc([](int, long) { return 9999; }, 0);
  EXPECT_EQ(keep.DoRotate(30, nullptr), -9999);
  CRoDIB::SetProgressFunc(nullptr, 0);
  EXPECT_EQ(keep.GetWidth(), 5);
}

TEST(RasterTransform, RotatedPackedDibsAndBitmaps) {
  CRoDIB src;
  ASSERT_EQ(src.CreateNewDIB(24, 4, 3, 0), 0);
  FillPattern(src);
  POINT off{};
  HBITMAP bm = roGetRotatedBitmap(src.GetBitmapHandle(), 180, RGB(0, 0, 0), &off);
  ASSERT_NE(bm, nullptr);
  CRoDIB half;
  ASSERT_EQ(half.AttachBitmap(bm, 0), 1);
  ASSERT_EQ(half.GetWidth(), 4);
  for (int r = 0; r < 3; ++r)
    for (int x = 0; x < 4; ++x) EXPECT_TRUE(SameColour(Stored(half, x, r), Stored(src, 3 - x, 2 - r)));
  EXPECT_EQ(off.x, -4);
  EXPECT_EQ(off.y, 0);
  half.DestroyDIB();
  DeleteObject(bm);
  // Top-down DIBs are refused.
  BITMAPINFOHEADER topDown = *src.GetBitmapInfoHeader();
  topDown.biHeight = -3;
  EXPECT_EQ(roGetRotatedDIB(&topDown, 90, 0, nullptr), nullptr);
}

// The background of a turned 16-bit packed DIB is written in the DIB's own
// layout: 5-6-5 only where its bit fields say so, 5-5-5 for a DIB without masks.
TEST(RasterTransform, RotatedSixteenBitBackgroundKeepsThePixelLayout) {
  struct Packed {
    BITMAPINFOHEADER h;
    DWORD masks[3];
    BYTE pixels[8];
  };
  const struct {
    DWORD compression;
    WORD green;
  } cases[] = {{BI_RGB, 0x03E0}, {BI_BITFIELDS, 0x07E0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.compression);
    Packed p{};
    p.h.biSize = 40;
    p.h.biWidth = 2;
    p.h.biHeight = 2;
    p.h.biPlanes = 1;
    p.h.biBitCount = 16;
    p.h.biCompression = c.compression;
    p.h.biSizeImage = 8;
    const DWORD m565[3] = {0xF800, 0x07E0, 0x001F};
    // Without bit fields the pixels follow the header at once: the first one is
    // not a mask, whatever its value.
    BYTE* bits = c.compression == BI_BITFIELDS ? p.pixels : reinterpret_cast<BYTE*>(p.masks);
    if (c.compression == BI_BITFIELDS) std::memcpy(p.masks, m565, sizeof m565);
    std::memset(bits, 0, 8);
    HGLOBAL turned = roGetRotatedDIB(&p.h, 45, RGB(0, 255, 0), nullptr);
    ASSERT_NE(turned, nullptr);
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(turned));
    const BYTE* out = reinterpret_cast<const BYTE*>(h) + 40 + (c.compression == BI_BITFIELDS ? 12 : 0);
    const unsigned stride = CRoDIB::Stride(h->biWidth, 16);
    int background = 0;
    for (int r = 0; r < h->biHeight; ++r)
      for (int x = 0; x < h->biWidth; ++x) {
        const WORD v = WORD(out[r * stride + 2 * x] | out[r * stride + 2 * x + 1] << 8);
        if (v == 0) continue;  // a source pixel
        EXPECT_EQ(v, c.green) << x << "," << r;
        ++background;
      }
    EXPECT_GT(background, 0);
    GlobalUnlock(turned);
    GlobalFree(turned);
  }
}

TEST(RasterTransform, QuarterTurnsOfBitmaps) {
  CRoDIB src;
  ASSERT_EQ(src.CreateNewDIB(24, 3, 2, 0), 0);
  FillPattern(src);
  EXPECT_EQ(roImageRotate90(src.GetBitmapHandle(), 2), nullptr);
  for (int q : {1, 3}) {
    SCOPED_TRACE(q);
    HBITMAP bm = roImageRotate90(src.GetBitmapHandle(), q);
    ASSERT_NE(bm, nullptr);
    CRoDIB t;
    ASSERT_EQ(t.AttachBitmap(bm, 0), 1);
    ASSERT_EQ(t.GetWidth(), 2);
    ASSERT_EQ(t.GetHeight(), 3);
    for (int r = 0; r < 2; ++r)
      for (int x = 0; x < 3; ++x) {
        const int row = q == 1 ? x : 2 - x, col = q == 1 ? 1 - r : r;
        EXPECT_TRUE(SameColour(Stored(t, col, row), Stored(src, x, r)));
      }
    t.DestroyDIB();
    DeleteObject(bm);
  }
  CRoDIB mono;
  ASSERT_EQ(mono.CreateNewDIB(1, 8, 8, 0), 0);
  EXPECT_EQ(roImageRotate90(mono.GetBitmapHandle(), 1), nullptr);
}

TEST(RasterTransform, ResizeStripKeepsIconsApart) {
  for (int mode : {2, 3, 4, 0, -1}) {
    for (int depth : {8, 24}) {
      SCOPED_TRACE(std::to_string(mode) + " " + std::to_string(depth));
      CRoDIB strip;
      ASSERT_EQ(strip.CreateNewDIB(depth, 64, 16, 1), 0);
      const RGBQUAD colours[4] = {{0, 0, 255, 12}, {0, 255, 0, 13}, {255, 0, 0, 14}, {0, 0, 0, 0}};
      for (int k = 0; k < 4; ++k)
        for (int y = 0; y < 16; ++y)
          for (int x = 0; x < 16; ++x) strip.sSetPixel(16 * k + x, y, colours[k]);
      ASSERT_EQ(strip.DoResize(32, 32, mode, 4), 0);
      ASSERT_EQ(strip.GetWidth(), 128);
      ASSERT_EQ(strip.GetHeight(), 32);
      for (int k = 0; k < 4; ++k)
        for (int y = 0; y < 32; ++y)
          for (int x = 0; x < 32; ++x) {
            RGBQUAD want = depth == 8 ? strip.GetColors()[colours[k].rgbReserved] : colours[k];
            ASSERT_TRUE(SameColour(strip.GetPixel(32 * k + x, y), want)) << k << " " << x << " " << y;
          }
    }
  }
}

// An image attached as a packed DIB has no section of its own: the stretch
// modes take its pixels all the same.
TEST(RasterTransform, ResizeStretchesAPackedDib) {
  for (int mode : {0, 1}) {
    for (int depth : {8, 24}) {
      SCOPED_TRACE(std::to_string(mode) + " " + std::to_string(depth));
      CRoDIB strip;
      ASSERT_EQ(strip.CreateNewDIB(depth, 32, 16, 1), 0);
      const RGBQUAD colours[2] = {{0, 0, 255, 12}, {255, 0, 0, 14}};
      for (int k = 0; k < 2; ++k)
        for (int y = 0; y < 16; ++y)
          for (int x = 0; x < 16; ++x) strip.sSetPixel(16 * k + x, y, colours[k]);
      HGLOBAL packed = roImageDDBToDIB(strip.GetBitmapHandle(), 0, nullptr, 0xFFFFFFFF, 0);
      ASSERT_NE(packed, nullptr);
      CRoDIB dib;
      ASSERT_EQ(dib.AttachDIB(packed, 1), 1);
      GlobalFree(packed);
      ASSERT_EQ(dib.GetBitmapHandle(), nullptr);
      ASSERT_EQ(dib.DoResize(32, 32, mode, 2), 0);
      ASSERT_EQ(dib.GetWidth(), 64);
      ASSERT_EQ(dib.GetHeight(), 32);
      for (int k = 0; k < 2; ++k)
        for (int y = 0; y < 32; ++y)
          for (int x = 0; x < 32; ++x) {
            RGBQUAD want = depth == 8 ? strip.GetColors()[colours[k].rgbReserved] : colours[k];
            ASSERT_TRUE(SameColour(dib.GetPixel(32 * k + x, y), want)) << k << " " << x << " " << y;
          }
    }
  }
}

TEST(RasterTransform, ResizeInterpolatesMono) {
  CRoDIB mono;
  ASSERT_EQ(mono.CreateNewDIB(1, 8, 8, 0), 0);
  for (int y = 0; y < 8; ++y) mono.sSetPixel(3, y, RGBQUAD{0, 0, 0, 0});  // a black line
  ASSERT_EQ(mono.DoResize(32, 32, 3, 1), 0);
  int black = 0;
  for (int x = 0; x < 32; ++x) black += mono.GetPixel(x, 10).rgbReserved == 0;
  EXPECT_GE(black, 4);  // the line survives the enlargement
}

TEST(RasterTransform, CanvasSizes) {
  CRoDIB src;
  ASSERT_EQ(src.CreateNewDIB(4, 9, 5, 1), 0);
  FillPattern(src);
  CRoDIB same;
  ASSERT_EQ(same.AttachBitmap(src.GetBitmapHandle(), 1), 1);
  ASSERT_EQ(same.ChangeCanpusSize(0, 0, 0, 0), 0);
  EXPECT_TRUE(SamePixels(same, src));
  CRoDIB cut;
  ASSERT_EQ(cut.AttachBitmap(src.GetBitmapHandle(), 1), 1);
  ASSERT_EQ(cut.ChangeCanpusSize(-2, 0, 0, 0), 0);
  EXPECT_EQ(cut.GetWidth(), 7);
  EXPECT_EQ(cut.GetPartOffset().x, 2);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) ASSERT_EQ(cut.GetPixel(x, y).rgbReserved, src.GetPixel(x + 2, y).rgbReserved);
  // Margins on every side take the background (white: index 15 of the standard palette).
  CRoDIB grown;
  ASSERT_EQ(grown.AttachBitmap(src.GetBitmapHandle(), 1), 1);
  ASSERT_EQ(grown.ChangeCanpusSize(1, 2, 3, 1), 0);
  EXPECT_EQ(grown.GetWidth(), 13);
  EXPECT_EQ(grown.GetHeight(), 8);
  // Top margin 2 rows (picture rows 0, 1), left margin 1 column.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) ASSERT_EQ(grown.GetPixel(x + 1, y + 2).rgbReserved, src.GetPixel(x, y).rgbReserved);
  EXPECT_EQ(grown.GetPixel(0, 0).rgbReserved, 15);
  EXPECT_EQ(grown.GetPixel(12, 7).rgbReserved, 15);
  EXPECT_EQ(grown.ChangeCanpusSize(-20, 0, 0, 0), -1);
}

TEST(RasterTransform, MeshWarpingIdentityAndMirror) {
  CRoDIB src;
  ASSERT_EQ(src.CreateNewDIB(24, 12, 8, 0), 0);
  FillPattern(src);
  const POINT grid[4] = {{0, 0}, {11, 0}, {0, 7}, {11, 7}};
  const POINT mirror[4] = {{11, 0}, {0, 0}, {11, 7}, {0, 7}};
  struct Case {
    const POINT* dest;
    bool mirrored;
  } cases[] = {{grid, false}, {mirror, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mirrored);
    CRoDIB warp;
    ASSERT_EQ(warp.AttachBitmap(src.GetBitmapHandle(), 1), 1);
    warp.SetMappingMethod(0);
    HBITMAP target = src.CreateCompatibleDIB(0, 0);
    ASSERT_EQ(warp.VertexMapping(0, 1, 1, grid, c.dest, target), 0);
    EXPECT_EQ(warp.GetBitmapHandle(), target);
    EXPECT_EQ(warp.IsCopyed(), 0);
    for (int r = 0; r < 8; ++r)
      for (int x = 0; x < 12; ++x)
        ASSERT_TRUE(SameColour(Stored(warp, x, r), Stored(src, c.mirrored ? 11 - x : x, r))) << x << "," << r;
    warp.DestroyDIB();
    DeleteObject(target);
  }
  // A triangle whose source corners coincide maps nothing.
  CRoDIB none;
  ASSERT_EQ(none.AttachBitmap(src.GetBitmapHandle(), 1), 1);
  const POINT s[3] = {{1, 1}, {1, 1}, {5, 5}}, d[3] = {{0, 0}, {11, 0}, {0, 7}};
  ASSERT_EQ(none.VertexMapping3(0, 1, s, d, nullptr), 0);
  EXPECT_EQ(none.IsCopyed(), 1);  // made here, owned here
  for (int y = 0; y < 8; ++y) ASSERT_EQ(none.GetPixel(0, y).rgbRed, 255);
}

// A turn that rounds to 360.00 degrees is still a turn: its box comes from
// the turned corners, so a long line that drops one row gets two rows.
TEST(RasterTransform, RotateJustBelowAFullTurnKeepsTheTurnedBox) {
  CRoDIB line;
  ASSERT_EQ(line.CreateNewDIB(1, 20000, 1, 0), 0);
  ASSERT_EQ(line.DoRotate(359.996, nullptr), 0);
  EXPECT_EQ(line.GetWidth(), 20000);
  EXPECT_EQ(std::abs(line.GetHeight()), 2);
  CRoDIB whole;
  ASSERT_EQ(whole.CreateNewDIB(1, 20000, 1, 0), 0);
  ASSERT_EQ(whole.DoRotate(359.99995, nullptr), 0);  // counts as 0
  EXPECT_EQ(std::abs(whole.GetHeight()), 1);
}

// Rotation reports progress per new row against the source's rows; a turned
// image with more rows than its source still reports at most 100.
TEST(RasterTransform, RotationProgressStaysWithinAHundred) {
  static int highest = -1;
  highest = -1;
  CRoDIB::m_pShowProgress = [](int percent, long) {
    highest = std::max(highest, percent);
    return 0;
  };
  CRoDIB wide;
  ASSERT_EQ(wide.CreateNewDIB(8, 10, 1, 0), 0);
  ASSERT_EQ(wide.DoRotate(90, nullptr), 0);
  CRoDIB::m_pShowProgress = nullptr;
  EXPECT_EQ(std::abs(wide.GetHeight()), 10);
  EXPECT_EQ(highest, 100);
}

// The pixels of a turned packed DIB start at 0: row padding holds no stray bytes.
TEST(RasterTransform, RotatedPackedDibPaddingIsZero) {
  CRoDIB src;
  ASSERT_EQ(src.CreateNewDIB(24, 1, 3, 0), 0);
  HGLOBAL turned = roGetRotatedDIB(src.GetBitmapInfoHeader(), 0, RGB(0, 0, 0), nullptr);
  ASSERT_NE(turned, nullptr);
  const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(turned));
  ASSERT_EQ(h->biWidth, 1);
  const BYTE* px = reinterpret_cast<const BYTE*>(h) + 40 + 4 * h->biClrUsed;
  for (int r = 0; r < 3; ++r) EXPECT_EQ(px[4 * r + 3], 0) << r;
  GlobalUnlock(turned);
  GlobalFree(turned);
}

// A destination pixel whose source position lies less than a pixel left of
// the image truncates to column 0 and is mapped from it.
TEST(RasterTransform, TriangleMappingTakesPositionsThatTruncateIntoTheImage) {
  CRoDIB src;
  ASSERT_EQ(src.CreateNewDIB(24, 8, 8, 0), 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) src.sSetPixel(x, y, RGBQUAD{0, 0, 0, 0});
  HBITMAP target = src.CreateCompatibleDIB(0, 0);  // white
  CRoDIB warp;
  ASSERT_EQ(warp.AttachBitmap(src.GetBitmapHandle(), 1), 1);
  warp.SetMappingMethod(0);
  // Source x = X / 2 - 1: column 1 of the target reads x = -0.5.
  const POINT s[3] = {{-1, 0}, {3, 0}, {-1, 4}}, d[3] = {{0, 0}, {8, 0}, {0, 8}};
  ASSERT_EQ(warp.VertexMapping3(0, 1, s, d, target), 0);
  EXPECT_EQ(Stored(warp, 0, 0).rgbRed, 255);  // x = -1: outside
  EXPECT_EQ(Stored(warp, 1, 0).rgbRed, 0);
  EXPECT_EQ(Stored(warp, 2, 0).rgbRed, 0);
  warp.DestroyDIB();
  DeleteObject(target);
}

TEST(RasterTransform, VertexOfTwoLines) {
  POINT p{};
  EXPECT_EQ(Vertex::_CalcVertex({0, 0}, {0, 10}, {10, 10}, {10, 0}, &p), 0);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 5);
  EXPECT_EQ(Vertex::_CalcVertex({0, 0}, {0, 1}, {10, 0}, {10, 1}, &p), -1);
  EXPECT_EQ(p.x, 0);
}

}  // namespace
