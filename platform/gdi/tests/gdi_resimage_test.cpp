// Tests platform/gdi/gdiresimage.cpp.
// Bitmaps loaded from .bmp files and module resources; damaged data gives no bitmap.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "gdi/wingdi.h"

namespace gdi_resimage_test {

// A 24-bit bottom-up .bmp of 2 x 2 pixels: red, green on top; blue, white below.
std::string TwoByTwo() {
  const unsigned char pixels[] = {0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0, 0,   // bottom row: blue, white
                                  0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0, 0};  // top row: red, green
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = 2;
  h.biHeight = 2;
  h.biPlanes = 1;
  h.biBitCount = 24;
  std::string out = "BM";
  const uint32_t fileSize = 14 + sizeof h + sizeof pixels, reserved = 0, offset = 14 + sizeof h;
  out.append(reinterpret_cast<const char*>(&fileSize), 4);
  out.append(reinterpret_cast<const char*>(&reserved), 4);
  out.append(reinterpret_cast<const char*>(&offset), 4);
  out.append(reinterpret_cast<const char*>(&h), sizeof h);
  out.append(reinterpret_cast<const char*>(pixels), sizeof pixels);
  return out;
}

COLORREF Pixel(HBITMAP bm, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

TEST(ResourceImages, BitmapFilesLoadAndDamagedOnesAreRefused) {
  brask_test::ScratchDir dir("resimage");
  const std::string good = dir.Path("good.bmp"), cut = dir.Path("cut.bmp"), wrong = dir.Path("wrong.bmp");
  const std::string bytes = TwoByTwo();
  std::ofstream(good, std::ios::binary) << bytes;
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() - 5);  // the last row is missing
  std::string huge = bytes;
  int32_t width = 0x7FFFFFFF;
  std::memcpy(&huge[14 + 4], &width, 4);
  std::ofstream(wrong, std::ios::binary) << huge;

  HBITMAP bm = static_cast<HBITMAP>(LoadImageA(nullptr, good.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(bm, nullptr);
  BITMAP info{};
  ASSERT_NE(GetObjectA(bm, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 2);
  EXPECT_EQ(info.bmHeight, 2);
  EXPECT_EQ(Pixel(bm, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(bm, 1, 0), RGB(0, 255, 0));
  EXPECT_EQ(Pixel(bm, 0, 1), RGB(0, 0, 255));
  DeleteObject(bm);

  EXPECT_EQ(LoadImageA(nullptr, cut.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(LoadImageA(nullptr, wrong.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(LoadImageA(nullptr, dir.Path("none.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(LoadImageA(nullptr, good.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(LoadBitmapA(nullptr, "NoSuchBitmap"), nullptr);
}

}  // namespace gdi_resimage_test
