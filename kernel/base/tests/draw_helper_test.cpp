// Tests kernel/base/roDrawHelper.cpp.
// Drawing helpers: the shaded fill, the screen copy and the label, on the
// overlay of a window surface standing for the screen.
#include <gtest/gtest.h>

#include <vector>

#include "base/roDrawHelper.h"

namespace draw_helper_test {

COLORREF At(HDC dc, int x, int y) { return GetPixel(dc, x, y) & 0xFFFFFF; }

TEST(DrawHelperTest, ShadingFadesFromBlackToTheColour) {
  HDC dc = brask::CreateMemoryDC(60, 30);
  ASSERT_NE(dc, nullptr);
  RECT r{0, 0, 60, 30};
  const COLORREF c = RGB(200, 100, 50);
  EXPECT_EQ(roDrawShading(dc, &r, 0, c), 1);
  for (int x = 50; x < 60; ++x) EXPECT_EQ(At(dc, x, 5), c) << x;
  // Band at 49 has d = 1 of s = 50; at 1, d = 49; the last pixel is black.
  EXPECT_EQ(At(dc, 49, 5), RGB(200 - 200 * 1 / 2500, 100 - 100 * 1 / 2500, 50 - 50 * 1 / 2500));
  EXPECT_EQ(At(dc, 25, 5), RGB(200 - 200 * 625 / 2500, 100 - 100 * 625 / 2500, 50 - 50 * 625 / 2500));
  EXPECT_EQ(At(dc, 1, 5), RGB(200 - 200 * 2401 / 2500, 100 - 100 * 2401 / 2500, 50 - 50 * 2401 / 2500));
  EXPECT_EQ(At(dc, 0, 5), RGB(0, 0, 0));
  // Vertically: the bottom sixth solid.
  EXPECT_EQ(roDrawShading(dc, &r, 1, RGB(0, 0, 255)), 1);
  EXPECT_EQ(At(dc, 10, 29), RGB(0, 0, 255));
  EXPECT_EQ(At(dc, 10, 25), RGB(0, 0, 255));
  EXPECT_EQ(At(dc, 10, 0), RGB(0, 0, 0));
  EXPECT_EQ(roDrawShading(nullptr, &r, 0, c), 1);
  DeleteDC(dc);
}

class DrawHelperScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = brask::CreateWindowSurface(200, 100);
    ASSERT_NE(window, nullptr);
    previous = brask::SetScreenWindow(window);
    overlay = brask::GetOverlayDC(window);
  }
  void TearDown() override {
    brask::SetScreenWindow(previous);
    brask::DestroyWindowSurface(window);
  }
  std::vector<COLORREF> Pixels(const RECT& r) {
    std::vector<COLORREF> v;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) v.push_back(At(overlay, x, y));
    return v;
  }
  HWND window = nullptr, previous = nullptr;
  HDC overlay = nullptr;
};

TEST_F(DrawHelperScreenTest, SavedAreaComesBackUnderALabel) {
  RECT mark{20, 20, 40, 30};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(overlay, &mark, red);
  DeleteObject(red);
  RECT area{0, 0, 120, 80};
  const std::vector<COLORREF> before = Pixels(area);
  HBITMAP saved = roSaveBMP(&area);
  ASSERT_NE(saved, nullptr);
  RECT frame{};
  EXPECT_EQ(roNaviDrawTips(nullptr, 10, 10, "Move\n移動", &frame), 1);
  EXPECT_EQ(Pixels(area), before);  // measuring draws nothing
  EXPECT_EQ(frame.left, 10);
  EXPECT_EQ(frame.top, 30);
  EXPECT_GT(frame.bottom - frame.top, 4);
  EXPECT_EQ(roNaviDrawTips(nullptr, 10, 10, "Move\n移動", nullptr), 1);
  EXPECT_NE(Pixels(area), before);
  EXPECT_EQ(At(overlay, (frame.left + frame.right) / 2, frame.bottom - 1), GetSysColor(COLOR_INFOTEXT));
  EXPECT_EQ(roRestoreBMP(saved, &area), 1);
  EXPECT_EQ(Pixels(area), before);
  EXPECT_EQ(roRestoreBMP(nullptr, &area), 0);
  EXPECT_EQ(roNaviDrawTips(nullptr, 0, 0, nullptr, &frame), 0);
}

TEST_F(DrawHelperScreenTest, LabelAtTheCornerStandsAboveAndLeft) {
  RECT frame{};
  ASSERT_EQ(roNaviDrawTips(nullptr, 195, 95, "label", &frame), 1);
  EXPECT_EQ(frame.right, 200);
  EXPECT_EQ(frame.bottom, 93);
  EXPECT_LT(frame.left, 195);
  brask::SetScreenWindow(nullptr);
  RECT area{0, 0, 10, 10};
  EXPECT_EQ(roSaveBMP(&area), nullptr);
  HBITMAP bm = CreateBitmap(2, 2, 1, 32, nullptr);
  EXPECT_EQ(roRestoreBMP(bm, &area), 0);  // deleted all the same
}

}  // namespace draw_helper_test
