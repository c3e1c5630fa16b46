// Tests platform/gdi/gdibitmap.cpp.
// Bitmaps and DIB sections: formats, row order, coherence between the bits and
// GDI drawing, the DIB transfer functions and bad input.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gdi_test_util.h"

namespace gdi_bitmap_test {

const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255), kBlack = 0;

// BITMAPINFO with room for a full colour table.
struct Info {
  BITMAPINFOHEADER h{};
  RGBQUAD colors[256]{};
  BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

Info MakeInfo(int w, int h, int bpp) {
  Info i;
  i.h.biSize = sizeof(BITMAPINFOHEADER);
  i.h.biWidth = w;
  i.h.biHeight = h;
  i.h.biPlanes = 1;
  i.h.biBitCount = WORD(bpp);
  i.h.biCompression = BI_RGB;
  const COLORREF table[4] = {kBlack, kWhite, kRed, kBlue};
  if (bpp <= 8) {
    int n = 1 << bpp;
    for (int k = 0; k < n; ++k) {
      COLORREF c = k < 4 ? table[k] : RGB(k, 255 - k, k / 2);
      i.colors[k] = RGBQUAD{BYTE((c >> 16) & 0xFF), BYTE((c >> 8) & 0xFF), BYTE(c & 0xFF), 0};
    }
  }
  return i;
}

int Stride(int w, int bpp) { return ((w * bpp + 31) / 32) * 4; }

struct DibCase {
  int bpp;
  bool topDown;
};

class DibSectionDepth : public ::testing::TestWithParam<DibCase> {};

// A picture every depth can hold: black and white, plus red and blue above one bit.
COLORREF Expected(int bpp, int x, int y) {
  int k = (x * 3 + y * 5) % (bpp == 1 ? 2 : 4);
  const COLORREF cs[4] = {kBlack, kWhite, kRed, kBlue};
  return cs[k];
}

TEST_P(DibSectionDepth, PixelsRoundTripThroughDrawingAndDIBits) {
  const auto [bpp, topDown] = GetParam();
  const int W = 13, H = 5;
  Info info = MakeInfo(W, topDown ? -H : H, bpp);
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bm, nullptr);
  ASSERT_NE(bits, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  ASSERT_NE(old, nullptr);

  // Drawing reaches the bits.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) SetPixelV(dc, x, y, Expected(bpp, x, y));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) ASSERT_EQ(GetPixel(dc, x, y), Expected(bpp, x, y)) << x << "," << y;

  // GetDIBits in the section's own format gives back its bits exactly.
  const int stride = Stride(W, bpp);
  std::vector<uint8_t> copy(size_t(stride) * H, 0xAB);
  Info q = MakeInfo(W, topDown ? -H : H, bpp);
  EXPECT_EQ(GetDIBits(dc, bm, 0, H, copy.data(), q.get(), DIB_RGB_COLORS), H);
  EXPECT_EQ(std::memcmp(copy.data(), bits, copy.size()), 0);

  // Rows: the top row of the picture is the first row of a top-down DIB, the last of a bottom-up one.
  Info q32 = MakeInfo(W, -H, 32);
  std::vector<uint32_t> argb(size_t(W) * H);
  ASSERT_EQ(GetDIBits(dc, bm, 0, H, argb.data(), q32.get(), DIB_RGB_COLORS), H);
  for (int x = 0; x < W; ++x) {
    COLORREF c = Expected(bpp, x, 0);
    uint32_t want = (uint32_t(c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    EXPECT_EQ(argb[size_t(x)] & 0xFFFFFF, want);
  }

  // Writing through the bits pointer shows in the DC at once.
  std::vector<uint8_t> mirrored(copy.size());
  for (int r = 0; r < H; ++r) std::memcpy(&mirrored[size_t(r) * stride], &copy[size_t(H - 1 - r) * stride], stride);
  std::memcpy(bits, mirrored.data(), mirrored.size());
  for (int x = 0; x < W; ++x) EXPECT_EQ(GetPixel(dc, x, 0), Expected(bpp, x, H - 1));

  // SetDIBits brings the picture back.
  EXPECT_EQ(SetDIBits(dc, bm, 0, H, copy.data(), q.get(), DIB_RGB_COLORS), H);
  EXPECT_EQ(std::memcmp(copy.data(), bits, copy.size()), 0);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) ASSERT_EQ(GetPixel(dc, x, y), Expected(bpp, x, y));

  // A line drawn by GDI lands in the bits, in the section's format.
  HPEN pen = CreatePen(PS_SOLID, 1, bpp == 1 ? kWhite : kRed);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  PatBlt(dc, 0, 0, W, H, BLACKNESS);
  MoveToEx(dc, 0, 2, nullptr);
  LineTo(dc, W, 2);
  const uint8_t* row2 = static_cast<const uint8_t*>(bits) + size_t(topDown ? 2 : H - 3) * stride;
  const uint8_t* row0 = static_cast<const uint8_t*>(bits) + size_t(topDown ? 0 : H - 1) * stride;
  EXPECT_TRUE(std::any_of(row2, row2 + stride, [](uint8_t v) { return v != 0; }));
  EXPECT_TRUE(std::all_of(row0, row0 + stride, [](uint8_t v) { return v == 0; }));
  SelectObject(dc, oldPen);
  DeleteObject(pen);

  EXPECT_FALSE(DeleteObject(bm)) << "a selected bitmap stays alive";
  EXPECT_EQ(SelectObject(dc, old), bm);
  EXPECT_TRUE(DeleteObject(bm));
  DeleteDC(dc);
}

INSTANTIATE_TEST_SUITE_P(Depths, DibSectionDepth,
                         ::testing::Values(DibCase{1, false}, DibCase{4, false}, DibCase{8, false},
                                           DibCase{16, false}, DibCase{24, false}, DibCase{32, false},
                                           DibCase{1, true}, DibCase{8, true}, DibCase{24, true},
                                           DibCase{32, true}),
                         [](const auto& i) {
                           return std::to_string(i.param.bpp) + (i.param.topDown ? "TopDown" : "BottomUp");
                         });

TEST(GdiBitmap, BottomUpRowsArePaddedToFourBytes) {
  Info info = MakeInfo(3, 2, 24);  // 9 bytes of pixels, rows of 12
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bm, nullptr);
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectA(bm, sizeof ds, &ds), int(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 12);
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 24);
  EXPECT_EQ(ds.dsBmih.biSizeImage, 24u);
  auto* b = static_cast<uint8_t*>(bits);
  b[12 + 0] = 0x00;  // top row, first pixel: blue 0, green 0, red 255
  b[12 + 1] = 0x00;
  b[12 + 2] = 0xFF;
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bm);
  EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
  EXPECT_EQ(GetPixel(dc, 0, 1), kBlack);
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(bm));
}

TEST(GdiBitmap, DeviceBitmapsKeepTheirPixelsAcrossSelections) {
  HDC screen = brask::CreateMemoryDC(4, 4);
  HBITMAP bm = CreateCompatibleBitmap(screen, 6, 3);
  BITMAP info{};
  ASSERT_EQ(GetObjectA(bm, sizeof info, &info), int(sizeof info));
  EXPECT_EQ(info.bmWidth, 6);
  EXPECT_EQ(info.bmHeight, 3);
  EXPECT_EQ(info.bmBitsPixel, 32);
  EXPECT_EQ(info.bmBits, nullptr);
  HDC a = CreateCompatibleDC(screen), b = CreateCompatibleDC(screen);
  HGDIOBJ oldA = SelectObject(a, bm);
  EXPECT_EQ(SelectObject(b, bm), nullptr) << "one bitmap, one DC";
  SetPixelV(a, 2, 1, kBlue);
  EXPECT_EQ(GetCurrentObject(a, OBJ_BITMAP), bm);
  SelectObject(a, oldA);
  EXPECT_NE(SelectObject(b, bm), nullptr);
  EXPECT_EQ(GetPixel(b, 2, 1), kBlue);
  std::vector<uint32_t> raw(6 * 3);
  EXPECT_EQ(GetBitmapBits(bm, LONG(raw.size() * 4), raw.data()), LONG(raw.size() * 4));
  EXPECT_EQ(raw[1 * 6 + 2] & 0xFFFFFF, 0x0000FFu);  // stored blue-green-red
  raw[0] = 0x00FF0000;                              // red
  EXPECT_EQ(SetBitmapBits(bm, DWORD(raw.size() * 4), raw.data()), LONG(raw.size() * 4));
  EXPECT_EQ(GetPixel(b, 0, 0), kRed);
  DeleteDC(a);
  DeleteDC(b);
  DeleteDC(screen);
  EXPECT_TRUE(DeleteObject(bm));
}

TEST(GdiBitmap, MonochromeBitmapsHoldBlackAndWhiteOnly) {
  const uint8_t rows[4] = {0xA0, 0x00, 0x40, 0x00};  // WORD-aligned rows: 1010 / 0100
  HBITMAP bm = CreateBitmap(4, 2, 1, 1, rows);
  ASSERT_NE(bm, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bm);
  EXPECT_PICTURE(dc, ".#.#", "#.##");  // 1 bits are white
  // Colours drawn on it become black or white.
  SetPixelV(dc, 1, 0, RGB(250, 250, 240));
  SetPixelV(dc, 0, 1, RGB(20, 0, 10));
  EXPECT_EQ(GetPixel(dc, 1, 0), kWhite);
  EXPECT_EQ(GetPixel(dc, 0, 1), kBlack);
  // A compatible DC of a monochrome DC makes monochrome bitmaps.
  HBITMAP mono = CreateCompatibleBitmap(dc, 8, 8);
  BITMAP info{};
  GetObjectA(mono, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_EQ(info.bmWidthBytes, 2);
  DeleteDC(dc);
  DeleteObject(bm);
  DeleteObject(mono);
}

TEST(GdiBitmap, ColourTablesReadAndChange) {
  Info info = MakeInfo(2, 1, 8);
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
  static_cast<uint8_t*>(bits)[0] = 2;  // red
  static_cast<uint8_t*>(bits)[1] = 3;  // blue
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bm);
  RGBQUAD t[4];
  EXPECT_EQ(GetDIBColorTable(dc, 0, 4, t), 4u);
  EXPECT_EQ(t[2].rgbRed, 255);
  const RGBQUAD green{0, 255, 0, 0};
  EXPECT_EQ(SetDIBColorTable(dc, 2, 1, &green), 1u);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), kBlue);
  EXPECT_EQ(GetDIBColorTable(dc, 300, 1, t), 0u);
  DeleteDC(dc);
  DeleteObject(bm);
}

TEST(GdiBitmap, StretchDIBitsAndSetDIBitsToDeviceReadBottomUpSources) {
  // A 2x2 bottom-up 24-bit DIB: bottom row red, blue; top row white, black.
  Info info = MakeInfo(2, 2, 24);
  const uint8_t bits[16] = {0, 0, 255, 255, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0};
  gdi_test::MemDC dc(4, 4);
  EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 2, 0, 0, 0, 2, bits, info.get(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(GetPixel(dc, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(dc, 1, 0), kBlack);
  EXPECT_EQ(GetPixel(dc, 0, 1), kRed);
  EXPECT_EQ(GetPixel(dc, 1, 1), kBlue);
  PatBlt(dc, 0, 0, 4, 4, WHITENESS);
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 2, 2, bits, info.get(), DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(GetPixel(dc, 3, 3), kBlue);
  EXPECT_EQ(GetPixel(dc, 1, 2), kRed);
  EXPECT_EQ(GetPixel(dc, 2, 1), kBlack);
}

TEST(GdiBitmap, BadInputGivesNullHandlesAndFailures) {
  void* bits = reinterpret_cast<void*>(1);
  struct Bad {
    int w, h, bpp, planes;
    DWORD compression;
  };
  const Bad bad[] = {
      {0, 4, 24, 1, BI_RGB},       {-3, 4, 24, 1, BI_RGB},      {4, 0, 24, 1, BI_RGB},
      {4, 4, 7, 1, BI_RGB},        {4, 4, 24, 2, BI_RGB},       {4, 4, 24, 1, BI_RLE8},
      {100000, 100000, 32, 1, BI_RGB}, {INT32_MAX, 1, 32, 1, BI_RGB}, {1, INT32_MIN, 1, 1, BI_RGB},
      {4, 4, 24, 1, BI_BITFIELDS},
  };
  for (const Bad& b : bad) {
    Info info = MakeInfo(b.w, b.h, b.bpp);
    info.h.biPlanes = WORD(b.planes);
    info.h.biCompression = b.compression;
    EXPECT_EQ(CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << b.w << "x" << b.h;
    EXPECT_EQ(bits, nullptr);
  }
  Info ok = MakeInfo(2, 2, 8);
  EXPECT_EQ(CreateDIBSection(nullptr, ok.get(), DIB_PAL_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);

  EXPECT_EQ(CreateBitmap(-1, 4, 1, 1, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(70000, 70000, 1, 32, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(4, 4, 1, 5, nullptr), nullptr);
  HBITMAP empty = CreateBitmap(0, 0, 1, 32, nullptr);  // a 1x1 monochrome bitmap
  BITMAP info{};
  ASSERT_EQ(GetObjectA(empty, sizeof info, &info), int(sizeof info));
  EXPECT_EQ(info.bmWidth, 1);
  EXPECT_EQ(info.bmBitsPixel, 1);
  DeleteObject(empty);

  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(dc, -5, 5), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(dc, 1 << 20, 1 << 20), nullptr);
  HPEN notDC = CreatePen(PS_SOLID, 1, 0);
  EXPECT_EQ(CreateCompatibleBitmap(reinterpret_cast<HDC>(notDC), 4, 4), nullptr);
  DeleteObject(notDC);

  // Deleted and foreign handles.
  HBITMAP gone = CreateBitmap(2, 2, 1, 32, nullptr);
  DeleteObject(gone);
  EXPECT_EQ(SelectObject(dc, gone), nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  Info q = MakeInfo(2, 2, 32);
  uint32_t buf[4];
  EXPECT_EQ(GetDIBits(dc, reinterpret_cast<HBITMAP>(pen), 0, 2, buf, q.get(), DIB_RGB_COLORS), 0);
  EXPECT_EQ(GetDIBits(dc, gone, 0, 2, buf, q.get(), DIB_RGB_COLORS), 0);
  EXPECT_EQ(SetBitmapBits(gone, 16, buf), 0);
  EXPECT_EQ(CreatePatternBrush(reinterpret_cast<HBITMAP>(pen)), nullptr);
  EXPECT_EQ(SetDIBitsToDevice(reinterpret_cast<HDC>(pen), 0, 0, 2, 2, 0, 0, 0, 2, buf, q.get(), DIB_RGB_COLORS), 0);
  DeleteObject(pen);
  // A bitmap is selected only into memory DCs.
  brask::GdiDeviceInfo printer;
  printer.technology = DT_RASPRINTER;
  printer.width = printer.height = 8;
  HDC pdc = brask::CreateDeviceDC(printer);
  HBITMAP bm = CreateBitmap(2, 2, 1, 32, nullptr);
  EXPECT_EQ(SelectObject(pdc, bm), nullptr);
  DeleteObject(bm);
  DeleteDC(pdc);
  DeleteDC(dc);
}

}  // namespace gdi_bitmap_test
