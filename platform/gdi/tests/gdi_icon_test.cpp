// Tests platform/gdi/gdiicon.cpp.
#include <gtest/gtest.h>

#include <vector>

#include "gdi/winicon.h"

namespace {

// A 4x2 colour image and its mask: the last column shows the screen.
HICON MakeIcon() {
  const uint8_t color[] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 1, 2, 3, 0,   // red green blue (1,2,3)
                           0, 0, 0,   0, 255, 255, 255, 0, 0, 0, 255, 0, 9, 9, 9, 0};
  const uint8_t mask[] = {0x10, 0, 0x10, 0};  // bit 3 of each row: x = 3
  HBITMAP c = CreateBitmap(4, 2, 1, 32, color);
  HBITMAP m = CreateBitmap(4, 2, 1, 1, mask);
  ICONINFO info{FALSE, 1, 2, m, c};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(c);
  DeleteObject(m);
  return icon;
}

TEST(GdiIcon, MadeFromBitmapsAndGivenBack) {
  HICON icon = MakeIcon();
  ASSERT_NE(icon, nullptr);
  brask::IconImage img;
  ASSERT_TRUE(brask::GetIconImage(icon, &img));
  EXPECT_EQ(img.width, 4);
  EXPECT_EQ(img.height, 2);
  EXPECT_EQ(img.hotspot.x, 1);
  EXPECT_EQ(img.hotspot.y, 2);
  EXPECT_EQ(img.colors[0], RGB(255, 0, 0));
  EXPECT_EQ(img.colors[3], RGB(3, 2, 1));
  EXPECT_EQ(img.colors[5], RGB(255, 255, 255));
  EXPECT_EQ(img.mask, (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 1}));

  ICONINFO back{};
  ASSERT_TRUE(GetIconInfo(icon, &back));
  EXPECT_FALSE(back.fIcon);
  ICONINFO again = back;
  HICON copy = CreateIconIndirect(&again);
  brask::IconImage img2;
  ASSERT_TRUE(brask::GetIconImage(copy, &img2));
  EXPECT_EQ(img2.colors, img.colors);
  EXPECT_EQ(img2.mask, img.mask);
  DeleteObject(back.hbmColor);
  DeleteObject(back.hbmMask);

  EXPECT_TRUE(DestroyIcon(copy));
  EXPECT_FALSE(DestroyIcon(copy)) << "destroyed once only";
  HICON dup = CopyIcon(icon);
  EXPECT_TRUE(DestroyCursor(icon));
  EXPECT_TRUE(brask::GetIconImage(dup, &img2)) << "a copy outlives its source";
  EXPECT_TRUE(DestroyIcon(dup));
}

TEST(GdiIcon, DrawnWithItsMaskOverTheScreen) {
  HICON icon = MakeIcon();
  HDC dc = brask::CreateMemoryDC(6, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) SetPixel(dc, x, y, RGB(16, 32, 64));
  ASSERT_TRUE(DrawIcon(dc, 1, 1, icon));
  const struct {
    int x, y;
    COLORREF c;
  } rows[] = {
      {1, 1, RGB(255, 0, 0)},        // opaque pixels replace the screen
      {3, 1, RGB(0, 0, 255)},
      {2, 2, RGB(255, 255, 255)},
      {4, 1, RGB(16 ^ 3, 32 ^ 2, 64 ^ 1)},  // a masked pixel with colour inverts it
      {4, 2, RGB(16 ^ 9, 32 ^ 9, 64 ^ 9)},
      {0, 0, RGB(16, 32, 64)},       // outside the icon
      {5, 1, RGB(16, 32, 64)},
  };
  for (const auto& r : rows) EXPECT_EQ(GetPixel(dc, r.x, r.y) & 0xFFFFFF, r.c) << r.x << "," << r.y;
  EXPECT_FALSE(DrawIcon(dc, 0, 0, nullptr));
  EXPECT_FALSE(DrawIcon(nullptr, 0, 0, icon));
  DeleteDC(dc);
  DestroyIcon(icon);
}

TEST(GdiIcon, MonochromeMaskAndBadInput) {
  const uint8_t mask[] = {0xF0, 0, 0x00, 0, 0x00, 0, 0xF0, 0};  // AND rows, then XOR rows
  HBITMAP m = CreateBitmap(4, 4, 1, 1, mask);
  ICONINFO info{TRUE, 0, 0, m, nullptr};
  HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  brask::IconImage img;
  ASSERT_TRUE(brask::GetIconImage(icon, &img));
  EXPECT_EQ(img.height, 2);
  EXPECT_EQ(img.mask[0], 1);
  EXPECT_EQ(img.mask[4], 0);
  EXPECT_EQ(img.colors[4], RGB(255, 255, 255));
  DestroyIcon(icon);
  DeleteObject(m);

  ICONINFO none{TRUE, 0, 0, nullptr, nullptr};
  EXPECT_EQ(CreateIconIndirect(&none), nullptr);
  EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);
  EXPECT_FALSE(GetIconInfo(reinterpret_cast<HICON>(0x7777), &none));
  brask::IconImage bad;
  bad.width = 2;
  bad.height = 2;
  EXPECT_EQ(brask::CreateIconFromImage(bad), nullptr);
}

}  // namespace
