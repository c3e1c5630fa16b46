// Tests platform/gdi/gdibitmap.cpp.
// Blits: ternary raster operations, stretching modes, monochrome and colour
// conversions, alpha and transparent blits, flood fills and pattern brushes.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gdi_test_util.h"

using gdi_test::MemDC;

namespace gdi_blit_test {

const COLORREF kWhite = RGB(255, 255, 255), kBlack = 0;

// A memory DC on a fresh bitmap of the given depth (32: colour, 1: monochrome).
struct BitmapDC {
  HDC dc;
  HBITMAP bm;
  HGDIOBJ old;
  BitmapDC(int w, int h, int bpp) {
    dc = CreateCompatibleDC(nullptr);
    bm = CreateBitmap(w, h, 1, UINT(bpp), nullptr);
    old = SelectObject(dc, bm);
    PatBlt(dc, 0, 0, w, h, WHITENESS);
  }
  ~BitmapDC() {
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
  operator HDC() const { return dc; }
};

void Scribble(HDC dc, int w, int h, uint32_t seed) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      SetPixelV(dc, x, y, seed >> 8);
    }
}

TEST(GdiBlit, XorBlitsTwiceLeaveTheImageByteIdentical) {
  MemDC dst(23, 17), src(23, 17);
  Scribble(dst, 23, 17, 1);
  Scribble(src, 23, 17, 2);
  const auto before = dst.Pixels();
  EXPECT_TRUE(BitBlt(dst, 3, 2, 15, 11, src, 5, 1, SRCINVERT));
  EXPECT_NE(dst.Pixels(), before);
  EXPECT_TRUE(BitBlt(dst, 3, 2, 15, 11, src, 5, 1, SRCINVERT));
  EXPECT_EQ(dst.Pixels(), before);
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(12, 200, 77));
  HGDIOBJ old = SelectObject(dst, hatch);
  SetBrushOrgEx(dst, 3, 5, nullptr);
  EXPECT_TRUE(PatBlt(dst, -4, 1, 40, 9, PATINVERT));
  EXPECT_NE(dst.Pixels(), before);
  EXPECT_TRUE(PatBlt(dst, -4, 1, 40, 9, PATINVERT));
  EXPECT_EQ(dst.Pixels(), before);
  SelectObject(dst, old);
  DeleteObject(hatch);
}

TEST(GdiBlit, XorBlitOntoADibSectionTwiceRestoresItsBits) {
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 9, 7, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bm, nullptr);
  for (int i = 0; i < 12 * 7; ++i) static_cast<uint8_t*>(bits)[i] = uint8_t(i * 37);
  std::vector<uint8_t> before(static_cast<uint8_t*>(bits), static_cast<uint8_t*>(bits) + 12 * 7);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  MemDC src(9, 7);
  Scribble(src, 9, 7, 5);
  BitBlt(dc, 0, 0, 9, 7, src, 0, 0, SRCINVERT);
  BitBlt(dc, 0, 0, 9, 7, src, 0, 0, SRCINVERT);
  // Padding bytes and pixels alike are as before.
  EXPECT_EQ(std::memcmp(bits, before.data(), before.size()), 0);
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
}

// Each named operation against its formula over pattern, source and destination.
struct RopCase {
  const char* name;
  DWORD rop;
  std::function<uint32_t(uint32_t, uint32_t, uint32_t)> f;
};

class GdiRops : public ::testing::TestWithParam<RopCase> {};

TEST_P(GdiRops, MatchTheirFormula) {
  const RopCase& rc = GetParam();
  const COLORREF P = RGB(0xF0, 0x0F, 0x3C), S = RGB(0xCC, 0xAA, 0x55), D = RGB(0xAA, 0x33, 0x96);
  MemDC dst(2, 1), src(2, 1);
  SetPixelV(src, 1, 0, S);
  SetPixelV(dst, 0, 0, D);
  HBRUSH br = CreateSolidBrush(P);
  HGDIOBJ old = SelectObject(dst, br);
  EXPECT_TRUE(BitBlt(dst, 0, 0, 1, 1, src, 1, 0, rc.rop));
  EXPECT_EQ(GetPixel(dst, 0, 0), rc.f(P, S, D) & 0xFFFFFF) << rc.name;
  SelectObject(dst, old);
  DeleteObject(br);
}

INSTANTIATE_TEST_SUITE_P(
    Named, GdiRops,
    ::testing::Values(RopCase{"SRCCOPY", SRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return s; }},
                      RopCase{"SRCPAINT", SRCPAINT, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
                      RopCase{"SRCAND", SRCAND, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
                      RopCase{"SRCINVERT", SRCINVERT, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
                      RopCase{"SRCERASE", SRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return s & ~d; }},
                      RopCase{"NOTSRCCOPY", NOTSRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
                      RopCase{"NOTSRCERASE", NOTSRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d); }},
                      RopCase{"MERGECOPY", MERGECOPY, [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
                      RopCase{"MERGEPAINT", MERGEPAINT, [](uint32_t, uint32_t s, uint32_t d) { return ~s | d; }},
                      RopCase{"PATCOPY", PATCOPY, [](uint32_t p, uint32_t, uint32_t) { return p; }},
                      RopCase{"PATPAINT", PATPAINT, [](uint32_t p, uint32_t s, uint32_t d) { return p | ~s | d; }},
                      RopCase{"PATINVERT", PATINVERT, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
                      RopCase{"DSTINVERT", DSTINVERT, [](uint32_t, uint32_t, uint32_t d) { return ~d; }},
                      RopCase{"BLACKNESS", BLACKNESS, [](uint32_t, uint32_t, uint32_t) { return 0u; }},
                      RopCase{"WHITENESS", WHITENESS, [](uint32_t, uint32_t, uint32_t) { return 0xFFFFFFu; }},
                      // An unnamed one: DPSoa, (S | P) & D.
                      RopCase{"DPSoa", 0x00A803A9, [](uint32_t p, uint32_t s, uint32_t d) { return (s | p) & d; }}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(GdiStretch, BlackOnWhiteKeepsAThinLineThroughAFourToOneReduction) {
  MemDC src(16, 16);
  for (int y = 0; y < 16; ++y) SetPixelV(src, 6, y, kBlack);   // a vertical line
  for (int x = 0; x < 16; ++x) SetPixelV(src, x, 13, kBlack);  // and a horizontal one
  MemDC dst(4, 4);
  EXPECT_EQ(SetStretchBltMode(dst, BLACKONWHITE), BLACKONWHITE);  // the default
  EXPECT_TRUE(StretchBlt(dst, 0, 0, 4, 4, src, 0, 0, 16, 16, SRCCOPY));
  EXPECT_PICTURE(dst, ".#..", ".#..", ".#..", "####");
  // Dropping scans loses both lines.
  PatBlt(dst, 0, 0, 4, 4, WHITENESS);
  EXPECT_EQ(SetStretchBltMode(dst, COLORONCOLOR), BLACKONWHITE);
  StretchBlt(dst, 0, 0, 4, 4, src, 0, 0, 16, 16, SRCCOPY);
  EXPECT_PICTURE(dst, "....", "....", "....", "....");
  // Or-ing keeps white: the line vanishes the other way round.
  SetStretchBltMode(dst, WHITEONBLACK);
  StretchBlt(dst, 0, 0, 4, 4, src, 0, 0, 16, 16, SRCCOPY);
  EXPECT_PICTURE(dst, "....", "....", "....", "....");
}

TEST(GdiStretch, HalftoneAveragesAndEnlargingReplicatesAndNegativeWidthMirrors) {
  MemDC src(4, 1);
  SetPixelV(src, 0, 0, kBlack);
  SetPixelV(src, 2, 0, kBlack);
  MemDC dst(2, 1);
  SetStretchBltMode(dst, HALFTONE);
  StretchBlt(dst, 0, 0, 2, 1, src, 0, 0, 4, 1, SRCCOPY);
  EXPECT_EQ(GetPixel(dst, 0, 0), RGB(128, 128, 128));
  MemDC big(8, 2);
  StretchBlt(big, 0, 0, 8, 2, src, 0, 0, 4, 1, SRCCOPY);
  EXPECT_PICTURE(big, "##..##..", "##..##..");
  StretchBlt(big, 8, 0, -8, 1, src, 0, 0, 4, 1, SRCCOPY);  // covers [0, 8) mirrored
  EXPECT_PICTURE(big, "..##..##", "##..##..");
}

TEST(GdiBlit, ColourToMonochromeTakesTheSourceBackgroundAsWhite) {
  MemDC colour(4, 1);
  SetPixelV(colour, 0, 0, RGB(0, 128, 0));
  SetPixelV(colour, 1, 0, RGB(255, 0, 0));
  SetPixelV(colour, 2, 0, RGB(0, 128, 0));
  SetBkColor(colour, RGB(0, 128, 0));
  BitmapDC mono(4, 1, 1);
  EXPECT_TRUE(BitBlt(mono, 0, 0, 4, 1, colour, 0, 0, SRCCOPY));
  // Pixels of the background colour become white, all others (white too) black.
  EXPECT_PICTURE(mono, ".#.#");
}

TEST(GdiBlit, MonochromeToColourTakesTheDestinationsBackgroundAndTextColours) {
  BitmapDC mono(4, 1, 1);
  SetPixelV(mono, 1, 0, kBlack);
  SetPixelV(mono, 3, 0, kBlack);
  MemDC colour(4, 1);
  SetBkColor(colour, RGB(10, 20, 30));
  SetTextColor(colour, RGB(200, 100, 50));
  EXPECT_TRUE(BitBlt(colour, 0, 0, 4, 1, mono, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(colour, 0, 0), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(colour, 1, 0), RGB(200, 100, 50));
  EXPECT_EQ(GetPixel(colour, 2, 0), RGB(10, 20, 30));
  // The classic transparent mask: AND with the mask (white 1 -> white), then paint.
  MemDC img(4, 1);
  Scribble(img, 4, 1, 9);
  const auto before = img.Pixels();
  SetBkColor(img, kWhite);
  SetTextColor(img, kBlack);
  BitBlt(img, 0, 0, 4, 1, mono, 0, 0, SRCAND);
  EXPECT_EQ(GetPixel(img, 0, 0), before[0]);
  EXPECT_EQ(GetPixel(img, 1, 0), kBlack);
}

TEST(GdiBlit, AlphaBlendWithConstantAndPerPixelAlpha) {
  MemDC dst(2, 1), src(2, 1);
  PatBlt(dst, 0, 0, 2, 1, BLACKNESS);
  BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
  EXPECT_TRUE(AlphaBlend(dst, 0, 0, 2, 1, src, 0, 0, 2, 1, half));
  EXPECT_EQ(GetPixel(dst, 0, 0), RGB(128, 128, 128));
  // A premultiplied 32-bit DIB: pixel 0 opaque red, pixel 1 transparent.
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  uint32_t px[2] = {0xFFFF0000u, 0x00000000u};
  std::memcpy(bits, px, sizeof px);
  HDC sdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(sdc, bm);
  PatBlt(dst, 0, 0, 2, 1, WHITENESS);
  BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_TRUE(AlphaBlend(dst, 0, 0, 2, 1, sdc, 0, 0, 2, 1, perPixel));
  EXPECT_EQ(GetPixel(dst, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dst, 1, 0), kWhite);
  // The source's alpha survives the blit that read it.
  EXPECT_EQ(static_cast<uint32_t*>(bits)[0], 0xFFFF0000u);
  // A source rectangle beyond the source, or a wrong operation, fails.
  EXPECT_FALSE(AlphaBlend(dst, 0, 0, 2, 1, sdc, 1, 0, 2, 1, perPixel));
  EXPECT_FALSE(AlphaBlend(dst, 0, 0, 2, 1, sdc, 0, 0, 2, 1, BLENDFUNCTION{1, 0, 255, 0}));
  SelectObject(sdc, old);
  DeleteObject(bm);
  DeleteDC(sdc);
}

TEST(GdiBlit, TransparentBltSkipsTheKeyColour) {
  MemDC src(3, 1), dst(3, 1);
  SetPixelV(src, 0, 0, RGB(255, 0, 255));
  SetPixelV(src, 1, 0, kBlack);
  SetPixelV(src, 2, 0, RGB(255, 0, 255));
  PatBlt(dst, 0, 0, 3, 1, WHITENESS);
  SetPixelV(dst, 0, 0, RGB(1, 2, 3));
  EXPECT_TRUE(TransparentBlt(dst, 0, 0, 3, 1, src, 0, 0, 3, 1, RGB(255, 0, 255)));
  EXPECT_EQ(GetPixel(dst, 0, 0), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dst, 1, 0), kBlack);
  EXPECT_EQ(GetPixel(dst, 2, 0), kWhite);
}

TEST(GdiBlit, FloodFillStopsAtTheBorderOrFillsTheSurface) {
  MemDC dc(7, 5);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 1, 0, 6, 5);
  HBRUSH black = CreateSolidBrush(kBlack);
  SelectObject(dc, black);
  EXPECT_TRUE(FloodFill(dc, 3, 2, kBlack));
  EXPECT_PICTURE(dc, ".#####.", ".#####.", ".#####.", ".#####.", ".#####.");
  // A surface fill of white from the left column reaches only that column.
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  SelectObject(dc, grey);
  EXPECT_TRUE(ExtFloodFill(dc, 0, 0, kWhite, FLOODFILLSURFACE));
  EXPECT_EQ(GetPixel(dc, 0, 4), RGB(128, 128, 128));
  EXPECT_EQ(GetPixel(dc, 6, 4), kWhite);
  // Starting on the border colour, outside the DC or with a bad type fails.
  EXPECT_FALSE(FloodFill(dc, 3, 2, kBlack));
  EXPECT_FALSE(FloodFill(dc, 30, 2, kBlack));
  EXPECT_FALSE(ExtFloodFill(dc, 0, 0, kWhite, 7));
  SelectObject(dc, oldBrush);
  DeleteObject(black);
  DeleteObject(grey);
}

TEST(GdiBlit, PatternBrushesFollowTheBrushOrigin) {
  // A 2x2 monochrome checker: black takes the text colour, white the background.
  const uint8_t rows[4] = {0x40, 0, 0x80, 0};  // .# / #.
  HBITMAP pat = CreateBitmap(2, 2, 1, 1, rows);
  HBRUSH br = CreatePatternBrush(pat);
  ASSERT_NE(br, nullptr);
  LOGBRUSH lb{};
  ASSERT_EQ(GetObjectA(br, sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbStyle, UINT(BS_PATTERN));
  MemDC dc(4, 2);
  HGDIOBJ old = SelectObject(dc, br);
  PatBlt(dc, 0, 0, 4, 2, PATCOPY);
  EXPECT_PICTURE(dc, "#.#.", ".#.#");
  SetBrushOrgEx(dc, 1, 0, nullptr);
  PatBlt(dc, 0, 0, 4, 2, PATCOPY);
  EXPECT_PICTURE(dc, ".#.#", "#.#.");
  SelectObject(dc, old);
  DeleteObject(br);
  DeleteObject(pat);

  // A packed DIB pattern keeps its own colours.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
    uint32_t rows[2];
  } packed{};
  packed.h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 2, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
  packed.colors[0] = RGBQUAD{0, 0, 255, 0};  // red
  packed.colors[1] = RGBQUAD{255, 0, 0, 0};  // blue
  packed.rows[0] = 0x80;                     // bottom row: 1 0
  packed.rows[1] = 0x40;                     // top row: 0 1
  HBRUSH dib = CreateDIBPatternBrushPt(&packed, DIB_RGB_COLORS);
  ASSERT_NE(dib, nullptr);
  SetBrushOrgEx(dc, 0, 0, nullptr);
  old = SelectObject(dc, dib);
  PatBlt(dc, 0, 0, 2, 2, PATCOPY);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 255));
  SelectObject(dc, old);
  DeleteObject(dib);
}

TEST(GdiBlit, MaskBltTakesForegroundWhereTheMaskIsSet) {
  const uint8_t rows[2] = {0x80, 0};  // 1 0
  HBITMAP mask = CreateBitmap(2, 1, 1, 1, rows);
  MemDC src(2, 1), dst(2, 1);
  PatBlt(src, 0, 0, 2, 1, BLACKNESS);
  // Foreground SRCCOPY, background leaves the destination.
  EXPECT_TRUE(MaskBlt(dst, 0, 0, 2, 1, src, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029)));
  EXPECT_PICTURE(dst, "#.");
  DeleteObject(mask);
}

TEST(GdiBlit, BadInputIsRefusedWithoutHarm) {
  MemDC dst(4, 4), src(4, 4);
  const auto before = dst.Pixels();
  HDC gone = brask::CreateMemoryDC(2, 2);
  DeleteDC(gone);
  EXPECT_FALSE(BitBlt(dst, 0, 0, 4, 4, gone, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(gone, 0, 0, 4, 4, src, 0, 0, SRCCOPY));
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  EXPECT_FALSE(StretchBlt(dst, 0, 0, 4, 4, reinterpret_cast<HDC>(pen), 0, 0, 2, 2, SRCCOPY));
  DeleteObject(pen);
  // Zero sizes draw nothing; huge and far rectangles are clipped, never walked.
  EXPECT_TRUE(BitBlt(dst, 0, 0, 0, 4, src, 0, 0, BLACKNESS));
  EXPECT_TRUE(StretchBlt(dst, -2000000000, -2000000000, 2100000000, 2100000000, src, 0, 0, 1, 1, SRCCOPY));
  EXPECT_TRUE(StretchBlt(dst, 0, 0, 4, 4, src, 0, 0, 2000000000, 2000000000, SRCCOPY));
  EXPECT_TRUE(BitBlt(dst, 2000000000, 5, 10, 10, src, 0, 0, BLACKNESS));
  EXPECT_EQ(dst.Pixels(), before);
  EXPECT_EQ(SetStretchBltMode(dst, 9), 0);
  EXPECT_FALSE(TransparentBlt(dst, 0, 0, -1, 1, src, 0, 0, 1, 1, 0));
  // A source rectangle beyond the source leaves those pixels alone.
  PatBlt(src, 0, 0, 4, 4, BLACKNESS);
  EXPECT_TRUE(BitBlt(dst, 0, 0, 4, 4, src, 2, 0, SRCCOPY));
  EXPECT_PICTURE(dst, "##..", "##..", "##..", "##..");
}

}  // namespace gdi_blit_test
