// Tests platform/gdi/gdibitmap.cpp.
// Large one-bit DIB sections (scanned drawings): made by their bytes, readable
// through GetDIBits, but refused by a DC, whose pixel buffer would not fit.
#include <cstdint>
#include <vector>

#include "gdi_test_util.h"

namespace gdi_large_section_test {

struct MonoInfo {
  BITMAPINFOHEADER h{};
  RGBQUAD colors[2]{{0, 0, 0, 0}, {255, 255, 255, 0}};
};

TEST(GdiLargeSection, OneBitScanBeyondTheDcPixelLimit) {
  MonoInfo info;
  info.h.biSize = sizeof(BITMAPINFOHEADER);
  info.h.biWidth = 20000;
  info.h.biHeight = 14000;  // 280 million pixels, 35 MB of bits
  info.h.biPlanes = 1;
  info.h.biBitCount = 1;
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bm, nullptr);
  ASSERT_NE(bits, nullptr);
  static_cast<uint8_t*>(bits)[0] = 0x80;  // first stored row (the bottom one), first pixel white
  // Rows come out through GetDIBits without a DC.
  MonoInfo out = info;
  std::vector<uint8_t> row(2500 + 4);
  ASSERT_EQ(GetDIBits(nullptr, bm, 0, 1, row.data(), reinterpret_cast<BITMAPINFO*>(&out), DIB_RGB_COLORS), 1);
  EXPECT_EQ(row[0], 0x80);
  // A DC cannot hold it.
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(dc, bm), nullptr);
  DeleteDC(dc);
  DeleteObject(bm);
  // Beyond 1 GiB of bits is still refused.
  info.h.biWidth = 100000;
  info.h.biHeight = 100000;
  EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0),
            nullptr);
}

}  // namespace gdi_large_section_test
