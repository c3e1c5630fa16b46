// Tests kernel/view/RoDIB.cpp.
// The device-independent bitmap: creation, pixels, palettes, pens and the
// conversions from bitmap handles.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "raster_test_util.h"
#include "view/RoDIB.h"

using raster_test::FillPattern;
using raster_test::SamePixels;

namespace {

TEST(RasterDib, CreateNewDibHeadersPerDepth) {
  struct Case {
    int asked, depth;
    DWORD compression;
    int colours, mono;
  } cases[] = {
      {1, 1, BI_RGB, 2, 1},  {4, 4, BI_RGB, 16, 1},       {8, 8, BI_RGB, 256, 1}, {15, 16, BI_RGB, 0, 0},
      {16, 16, BI_BITFIELDS, 0, 0}, {24, 24, BI_RGB, 0, 0}, {32, 32, BI_RGB, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    CRoDIB dib;
    ASSERT_EQ(dib.CreateNewDIB(c.asked, 13, 5, 0), 0);
    const BITMAPINFOHEADER* h = dib.GetBitmapInfoHeader();
    EXPECT_EQ(h->biBitCount, c.depth);
    EXPECT_EQ(h->biCompression, c.compression);
    EXPECT_EQ(int(h->biClrUsed), c.colours);
    EXPECT_EQ(dib.IsMonoTone(), c.mono);
    EXPECT_EQ(dib.GetLineBytes(), CRoDIB::Stride(13, c.depth));
    EXPECT_EQ(h->biSizeImage, dib.GetLineBytes() * 5);
    // Every pixel starts white.
    RGBQUAD p = dib.GetPixel(12, 4);
    EXPECT_EQ(p.rgbRed, 255);
    EXPECT_EQ(p.rgbBlue, 255);
  }
  CRoDIB dib;
  EXPECT_EQ(dib.CreateNewDIB(12, 4, 4, 0), -1);
  EXPECT_EQ(dib.CreateNewDIB(8, 0, 4, 0), -1);
  // A section too large to be made is told apart from one made, and the
  // image held before stays.
  ASSERT_EQ(dib.CreateNewDIB(24, 4, 3, 0), 0);
  const BYTE* before = dib.GetPixelBits();
  EXPECT_EQ(dib.CreateNewDIB(32, 20000, 20000, 0), -1002);
  EXPECT_EQ(dib.GetPixelBits(), before);
  EXPECT_EQ(dib.GetWidth(), 4);
  EXPECT_EQ(dib.GetBitCount(), 24);
}

// CopyImage takes the bitmap's own format: 16-bit images keep 5-6-5 bit
// fields and take any other 16-bit format as 5-5-5, palettes are copied,
// every pixel is kept.
TEST(RasterDib, CopyImageKeepsTheFormatAndThePixels) {
  struct Case {
    const char* name;
    int depth;
    DWORD masks[3];  // a 16-bit section's bit fields, or none
    bool ddb;
    DWORD compression;
  } cases[] = {
      {"16-bit device bitmap", 16, {0, 0, 0}, true, BI_RGB},
      {"32-bit device bitmap", 32, {0, 0, 0}, true, BI_RGB},
      {"5-6-5 section", 16, {0xF800, 0x07E0, 0x001F}, false, BI_BITFIELDS},
      {"5-5-5 bit-field section", 16, {0x7C00, 0x03E0, 0x001F}, false, BI_RGB},
      {"5-5-5 section", 16, {0, 0, 0}, false, BI_RGB},
      {"8-bit section", 8, {0, 0, 0}, false, BI_RGB},
      {"24-bit section", 24, {0, 0, 0}, false, BI_RGB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HBITMAP bm = nullptr;
    if (c.ddb) {
      bm = CreateBitmap(7, 3, 1, UINT(c.depth), nullptr);
    } else {
      struct {
        BITMAPINFOHEADER h;
        DWORD colours[256];
      } info{};
      info.h.biSize = 40;
      info.h.biWidth = 7;
      info.h.biHeight = 3;
      info.h.biPlanes = 1;
      info.h.biBitCount = WORD(c.depth);
      info.h.biCompression = c.masks[0] != 0 ? BI_BITFIELDS : BI_RGB;
      if (c.masks[0] != 0) std::memcpy(info.colours, c.masks, sizeof c.masks);
      for (int i = 0; c.depth == 8 && i < 256; ++i) info.colours[i] = DWORD(i * 0x010101);
      void* bits = nullptr;
      bm = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    }
    ASSERT_NE(bm, nullptr);
    // A pattern through a DC, in the colours the format can hold.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 7; ++x) SetPixel(dc, x, y, RGB(37 * x, 80 * y, 255 - 30 * x));
    SelectObject(dc, old);
    DeleteDC(dc);
    HBITMAP copy = CRoDIB::CopyImage(bm);
    ASSERT_NE(copy, nullptr);
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectA(copy, sizeof ds, &ds), int(sizeof ds));
    EXPECT_EQ(ds.dsBmih.biBitCount, c.depth);
    EXPECT_EQ(ds.dsBmih.biCompression, c.compression);
    if (c.compression == BI_BITFIELDS) EXPECT_EQ(ds.dsBitfields[0], 0xF800u);
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HGDIOBJ oa = SelectObject(a, bm), ob = SelectObject(b, copy);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 7; ++x) EXPECT_EQ(GetPixel(b, x, y), GetPixel(a, x, y)) << x << "," << y;
    SelectObject(a, oa);
    SelectObject(b, ob);
    DeleteDC(a);
    DeleteDC(b);
    DeleteObject(copy);
    DeleteObject(bm);
  }
}

TEST(RasterDib, StandardPalettes) {
  RGBQUAD pal[256];
  ASSERT_EQ(CRoDIB::SetStdPallete(4, 0, pal), 16);
  EXPECT_EQ(pal[0].rgbRed, 0);
  EXPECT_EQ(pal[1].rgbRed, 31);
  EXPECT_EQ(pal[2].rgbRed, 47);
  EXPECT_EQ(pal[15].rgbRed, 255);
  ASSERT_EQ(CRoDIB::SetStdPallete(4, 1, pal), 16);
  EXPECT_EQ(pal[8].rgbRed, 192);
  EXPECT_EQ(pal[1].rgbRed, 128);  // bit 0: red at 128
  EXPECT_EQ(pal[12].rgbBlue, 255);
  ASSERT_EQ(CRoDIB::SetStdPallete(8, 1, pal), 256);
  EXPECT_EQ(pal[8].rgbGreen, 220);
  EXPECT_EQ(pal[10].rgbBlue, 64);  // 10 mod 8 = 2
  EXPECT_EQ(pal[200].rgbRed, 195);  // trunc(200 / 64) * 65
  EXPECT_EQ(pal[255].rgbRed, 255);
  EXPECT_EQ(CRoDIB::SetStdPallete(24, 0, pal), -1);
  CRoDIB std4;
  ASSERT_EQ(std4.CreateNewDIB(4, 2, 2, 1), 0);
  EXPECT_EQ(std4.IsMonoTone(), 0);
}

TEST(RasterDib, PixelsRoundTripEveryDepth) {
  for (int depth : {1, 4, 8, 15, 16, 24, 32}) {
    SCOPED_TRACE(depth);
    CRoDIB dib;
    ASSERT_EQ(dib.CreateNewDIB(depth, 11, 7, 1), 0);
    FillPattern(dib);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 11; ++x) {
        RGBQUAD want = raster_test::PatternColour(dib, x, y), got = dib.GetPixel(x, y);
        if (dib.GetBitCount() <= 8) {
          ASSERT_EQ(got.rgbReserved, want.rgbReserved);
        } else if (dib.GetBitCount() == 16) {
          ASSERT_EQ(got.rgbRed >> 3, want.rgbRed >> 3);
          ASSERT_EQ(got.rgbBlue >> 3, want.rgbBlue >> 3);
        } else {
          ASSERT_EQ(got.rgbRed, want.rgbRed);
          ASSERT_EQ(got.rgbGreen, want.rgbGreen);
          ASSERT_EQ(got.rgbBlue, want.rgbBlue);
        }
      }
  }
}

TEST(RasterDib, PixelEdges) {
  CRoDIB dib;
  ASSERT_EQ(dib.CreateNewDIB(16, 4, 4, 0), 0);
  RGBQUAD out = dib.GetPixel(-1, 0);
  EXPECT_EQ(out.rgbReserved, 0xFF);
  EXPECT_EQ(out.rgbRed, 0xFF);
  EXPECT_EQ(dib.sSetPixel(4, 0, RGBQUAD{}), -2);
  // 0xFFFF on 5-6-5 expands to white.
  RGBQUAD w = dib.GetPixel(0, 0);
  EXPECT_EQ(w.rgbRed, 255);
  EXPECT_EQ(w.rgbGreen, 255);
  EXPECT_EQ(w.rgbBlue, 255);
  CRoDIB empty;
  EXPECT_EQ(empty.sSetPixel(0, 0, RGBQUAD{}), -1);
  // Rows count from the top: a bottom-up image stores row 0 last.
  CRoDIB mono;
  ASSERT_EQ(mono.CreateNewDIB(1, 8, 3, 0), 0);
  mono.sSetPixel(0, 0, RGBQUAD{0, 0, 0, 0});
  EXPECT_EQ(mono.GetPixel1(0, 2), 0);
  EXPECT_EQ(mono.GetPixel1(0, 0), 1);
}

TEST(RasterDib, PenShapes) {
  struct Case {
    int pen, count, result;
  } cases[] = {
      {(1 << 16) | 5, 13, 0},  // round: half widths 0, 1, 2, 1, 0
      {(0 << 16) | 3, 9, 0},   // square 3 by 3
      {(0 << 16) | 2, 4, 0},   // even size: one more pixel on the low side
      {(4 << 16) | 5, 5, -1},  // horizontal line
      {(2 << 16) | 3, 3, -1},  // diagonal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pen);
    CRoDIB dib;
    ASSERT_EQ(dib.CreateNewDIB(8, 20, 20, 0), 0);
    EXPECT_EQ(dib.SetPixel(10, 10, RGBQUAD{0, 0, 0, 0}, c.pen), c.result);
    int n = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) n += dib.GetPixel(x, y).rgbReserved == 0;
    EXPECT_EQ(n, c.count);
    EXPECT_EQ(dib.GetModifyedFlag(), 1);
  }
}

TEST(RasterDib, CounterAndColourHelpers) {
  CRoDIB dib;
  dib.SetModifyedFlag(0);
  dib.SetModifyedFlag(0);
  dib.SetModifyedFlag(5);
  EXPECT_EQ(dib.GetModifyedFlag(), 2);
  dib.SetModifyedFlag(-1);
  EXPECT_EQ(dib.GetModifyedFlag(), 0);
  RGBQUAD q = CRoDIB::COLORREFtoRGBQUAD(RGB(1, 2, 3));
  EXPECT_EQ(q.rgbRed, 1);
  EXPECT_EQ(q.rgbBlue, 3);
  EXPECT_EQ(CRoDIB::RGBQUADtoCOLORREF(q), RGB(1, 2, 3));
  RGBQUAD pal[3] = {{0, 0, 0, 0}, {200, 200, 200, 0}, {200, 200, 200, 0}};
  EXPECT_EQ(CRoDIB::GetPalleteIndex(RGBQUAD{190, 190, 190, 0}, 3, pal), 1);
  EXPECT_EQ(CRoDIB::GetPalleteIndex(RGBQUAD{}, 0, pal), -1);
}

TEST(RasterDib, CreateFromBitmapParts) {
  CRoDIB src;
  ASSERT_EQ(src.CreateNewDIB(4, 30, 10, 1), 0);
  FillPattern(src);
  struct Case {
    int x, y, w, h;
    int outW, outH, offX, offY;
  } cases[] = {
      {0, 0, 0, 0, 30, 10, 0, 0},
      {-5, 0, 20, 0, 15, 10, 0, 0},
      {3, 2, 9, 5, 9, 5, 3, 2},  // odd column: four-bit pixels re-packed
      {25, 8, 10, 10, 5, 2, 25, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    CRoDIB part;
    ASSERT_EQ(part.CreateFromBitmap(src.GetBitmapHandle(), c.x, c.y, c.w, c.h), 0);
    EXPECT_EQ(part.GetWidth(), c.outW);
    EXPECT_EQ(part.GetHeight(), c.outH);
    EXPECT_EQ(part.GetPartOffset().x, c.offX);
    EXPECT_EQ(part.GetPartOffset().y, c.offY);
    EXPECT_EQ(part.GetBitCount(), 4);
    for (int y = 0; y < c.outH; ++y)
      for (int x = 0; x < c.outW; ++x)
        ASSERT_EQ(part.GetPixel(x, y).rgbReserved, src.GetPixel(x + c.offX, y + c.offY).rgbReserved);
  }
  CRoDIB none;
  EXPECT_EQ(none.CreateFromBitmap(nullptr, 0, 0, 0, 0), -1);
  EXPECT_EQ(none.CreateFromBitmap(src.GetBitmapHandle(), 40, 0, 5, 5), -2);
}

TEST(RasterDib, AttachAndCopies) {
  for (int depth : {1, 8, 16, 24, 32}) {
    SCOPED_TRACE(depth);
    CRoDIB src;
    ASSERT_EQ(src.CreateNewDIB(depth, 9, 6, 1), 0);
    FillPattern(src);
    // Attached without copying the section is shared.
    CRoDIB shared;
    ASSERT_EQ(shared.AttachBitmap(src.GetBitmapHandle(), 0), 1);
    EXPECT_EQ(shared.GetPixelBits(), src.GetPixelBits());
    EXPECT_EQ(shared.IsCopyed(), 0);
    EXPECT_TRUE(SamePixels(shared, src));
    shared.DestroyDIB();
    EXPECT_NE(GetObjectType(src.GetBitmapHandle()), 0);  // not deleted by the borrower
    // A copy of the section and of a device bitmap.
    CRoDIB copied;
    ASSERT_EQ(copied.AttachBitmap(src.GetBitmapHandle(), 1), 1);
    EXPECT_NE(copied.GetPixelBits(), src.GetPixelBits());
    EXPECT_TRUE(SamePixels(copied, src));
    HBITMAP again = src.GetCopyBitmap();
    CRoDIB viaCopy;
    ASSERT_EQ(viaCopy.AttachBitmap(again, 1), 1);
    EXPECT_TRUE(SamePixels(viaCopy, src));
    DeleteObject(again);
  }
  HBITMAP ddb = CreateBitmap(5, 5, 1, 32, nullptr);
  CRoDIB dib;
  EXPECT_EQ(dib.AttachBitmap(ddb, 0), 0);  // a device bitmap needs a copy
  EXPECT_EQ(dib.AttachBitmap(ddb, 1), 1);
  EXPECT_EQ(dib.GetWidth(), 5);
  DeleteObject(ddb);
}

TEST(RasterDib, AttachPackedDibChecksTheBlock) {
  CRoDIB src;
  ASSERT_EQ(src.CreateNewDIB(8, 6, 4, 0), 0);
  FillPattern(src);
  const size_t colours = 256 * 4, image = src.GetLineBytes() * 4;
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, 40 + colours + image);
  auto* p = static_cast<BYTE*>(GlobalLock(g));
  BITMAPINFOHEADER h = *src.GetBitmapInfoHeader();
  h.biXPelsPerMeter = 11811;  // 300 dpi
  std::memcpy(p, &h, 40);
  std::memcpy(p + 40, src.GetColors(), colours);
  std::memcpy(p + 40 + colours, src.GetPixelBits(), image);
  GlobalUnlock(g);
  CRoDIB dib;
  ASSERT_EQ(dib.AttachDIB(g, 1), 1);
  EXPECT_EQ(dib.GetDpi(), 300);
  EXPECT_TRUE(SamePixels(dib, src));
  // A block shorter than its rows is refused.
  HGLOBAL shortBlock = GlobalAlloc(GMEM_MOVEABLE, 40 + colours + image - 1);
  p = static_cast<BYTE*>(GlobalLock(shortBlock));
  std::memcpy(p, &h, 40);
  GlobalUnlock(shortBlock);
  CRoDIB bad;
  EXPECT_EQ(bad.AttachDIB(shortBlock, 0), 0);
  EXPECT_EQ(bad.GetPixelBits(), nullptr);
  GlobalFree(shortBlock);
  GlobalFree(g);
}

TEST(RasterDib, CompatibleDibKeepsHeader) {
  CRoDIB src;
  ASSERT_EQ(src.CreateNewDIB(4, 8, 8, 1), 0);
  HBITMAP bm = src.CreateCompatibleDIB(3, 0);
  ASSERT_NE(bm, nullptr);
  CRoDIB dib;
  ASSERT_EQ(dib.AttachBitmap(bm, 0), 1);
  EXPECT_EQ(dib.GetWidth(), 3);
  EXPECT_EQ(dib.GetHeight(), 8);
  EXPECT_EQ(dib.GetBitCount(), 4);
  EXPECT_EQ(dib.GetPixel(0, 0).rgbReserved, 15);
  dib.DestroyDIB();
  DeleteObject(bm);
}

}  // namespace
