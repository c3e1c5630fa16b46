// Tests kernel/view/RoView.cpp, RoViewClip.cpp.
// View state: areas, zoom and scroll, transforms, line and arc clipping, passes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "gdi/wingdi.h"
#include "view/RoGdi.h"
#include "view/RoView.h"

namespace view_state_test {

void ExpectRect(const DRect& r, double x0, double y0, double x1, double y1) {
  EXPECT_NEAR(r.minX, x0, 1e-9);
  EXPECT_NEAR(r.minY, y0, 1e-9);
  EXPECT_NEAR(r.maxX, x1, 1e-9);
  EXPECT_NEAR(r.maxY, y1, 1e-9);
}

TEST(ViewState, SetAreaFitsTheAspectAndRefusesBadAreas) {
  CRoView v;
  const RECT rc{0, 0, 200, 100};
  const DRect a{0, 0, 100, 100};
  ASSERT_EQ(v.SetArea(&rc, &a, nullptr, 0), 1);
  DRect vis, req, full;
  v.GetArea(nullptr, &vis, &full, 0);
  v.GetArea(nullptr, &req, nullptr, 1);
  ExpectRect(vis, -50, 0, 150, 100);  // a tall area widened around its centre
  ExpectRect(req, 0, 0, 100, 100);
  ExpectRect(full, 0, 0, 100, 100);
  EXPECT_DOUBLE_EQ(v.GetFactor(), 1.0);

  const DRect wide{0, 0, 1e13, 10}, far{0, 0, 10, 1e15}, thin{5, 5, 5, 10};
  for (const DRect& bad : {wide, far, thin}) EXPECT_EQ(v.SetArea(nullptr, &bad, nullptr, 0), 0);
  const RECT empty{10, 10, 10, 50};
  EXPECT_EQ(v.SetArea(&empty, nullptr, nullptr, 0), 0);
  v.GetArea(nullptr, &vis, nullptr, 0);
  ExpectRect(vis, -50, 0, 150, 100);

  // Resizing keeps the factor and shows more at the bottom and right.
  const RECT bigger{0, 0, 300, 150};
  ASSERT_EQ(v.SetArea(&bigger, nullptr, nullptr, 0), 1);
  v.GetArea(nullptr, &vis, nullptr, 0);
  EXPECT_DOUBLE_EQ(v.GetFactor(), 1.0);
  ExpectRect(vis, -50, -50, 250, 100);
}

TEST(ViewState, AFlatAreaIsFittedAsOneUnitTall) {
  CRoView v;
  const RECT rc{0, 0, 1000, 500};
  const DRect line{0, 0, 1, 0};
  ASSERT_EQ(v.SetArea(&rc, &line, nullptr, 0), 1);
  DRect vis;
  v.GetArea(nullptr, &vis, nullptr, 0);
  ExpectRect(vis, -0.5, -0.5, 1.5, 0.5);
  EXPECT_DOUBLE_EQ(v.GetFactor(), 500.0);
  // The line lies in the middle of the window.
  int x0, y0, x1, y1;
  v.Translate(0.0, 0.0, &x0, &y0);
  v.Translate(1.0, 0.0, &x1, &y1);
  EXPECT_EQ(x0, 250);
  EXPECT_EQ(x1, 750);
  EXPECT_EQ(y0, 250);
  EXPECT_EQ(y1, 250);
}

TEST(ViewState, FreshViewAndInitialAreas) {
  CRoView v;
  const RECT rc{0, 0, 100, 100};
  ASSERT_EQ(v.SetArea(&rc, nullptr, nullptr, 0), 1);
  DRect vis;
  v.GetArea(nullptr, &vis, nullptr, 0);
  EXPECT_EQ(vis.maxX - vis.minX, 0.0);
  const DRect a{0, 0, 10, 10}, b{0, 0, 20, 20};
  ASSERT_EQ(v.SetArea(nullptr, &a, &a, 1), 1);
  EXPECT_EQ(v.GetInitAreaCount(), 1);
  EXPECT_EQ(v.GetInitAreaCurIndex(), 0);
  v.AddInitArea(&b);
  v.SetInitAreaCurIndex(1);
  v.GetArea(nullptr, &vis, nullptr, 0);
  ExpectRect(vis, 0, 0, 20, 20);
  DRect got;
  EXPECT_EQ(v.GetInitArea(5, &got), 0);
  EXPECT_EQ(v.GetInitArea(-1, &got), 1);
  ExpectRect(got, 0, 0, 20, 20);
  v.RemoveInitArea(0);
  EXPECT_EQ(v.GetInitAreaCount(), 0);
  EXPECT_EQ(v.GetInitAreaCurIndex(), -1);
  EXPECT_EQ(v.GetAreaSpot(nullptr), 0);
  v.SetAreaSpot(&a);
  EXPECT_EQ(v.GetAreaSpot(&got), 1);
}

// A window sized before its drawing's first area keeps the view fresh: the
// area stays zero-wide, so that the first area given becomes the full area.
// (Fitting the zero area to the window's aspect would make the next resize
// take that made-up area as the full area that a fit shows.)
TEST(ViewState, AWindowSizedBeforeItsFirstAreaStaysFresh) {
  CRoView v;
  const RECT wide{0, 0, 200, 100}, wider{0, 0, 300, 150};
  ASSERT_EQ(v.SetArea(&wide, nullptr, nullptr, 0), 1);
  ASSERT_EQ(v.SetArea(&wider, nullptr, nullptr, 0), 1);
  DRect vis, full;
  v.GetArea(nullptr, &vis, &full, 0);
  EXPECT_EQ(vis.maxX - vis.minX, 0.0);
  const DRect a{10, 10, 40, 40};
  ASSERT_EQ(v.SetArea(nullptr, &a, nullptr, 0), 1);
  v.GetArea(nullptr, &vis, &full, 0);
  ExpectRect(full, 10, 10, 40, 40);
  ExpectRect(vis, -5, 10, 55, 40);
  EXPECT_DOUBLE_EQ(v.GetFactor(), 5.0);
}

TEST(ViewState, ZoomScrollAndTransforms) {
  CRoView v;
  const RECT rc{0, 0, 100, 100};
  const DRect a{0, 0, 100, 100};
  v.SetArea(&rc, &a, nullptr, 0);
  int px, py;
  v.Translate(0.0, 0.0, &px, &py);
  EXPECT_EQ(px, 0);
  EXPECT_EQ(py, 100);  // y = area.ymin maps to rect.bottom
  v.Translate(25.4, 74.6, &px, &py);
  EXPECT_EQ(px, 25);
  EXPECT_EQ(py, 25);
  double x, y;
  v.Translate(25, 25, &x, &y);
  EXPECT_DOUBLE_EQ(x, 25.0);
  EXPECT_DOUBLE_EQ(y, 75.0);
  EXPECT_EQ(v.Translate(10.0, 0), 10);

  ASSERT_EQ(v.Zoom(2.0, 40.0, 60.0), 1);
  DRect vis;
  v.GetArea(nullptr, &vis, nullptr, 0);
  ExpectRect(vis, 15, 35, 65, 85);
  EXPECT_DOUBLE_EQ(v.GetFactor(), 2.0);
  EXPECT_EQ(v.Zoom(0.0, nullptr), 0);
  EXPECT_EQ(v.Scroll(0.0, 0.0), 0);
  EXPECT_EQ(v.Scroll(0, 0), 0);
  ASSERT_EQ(v.Scroll(20, -10), 1);  // pixels
  v.GetArea(nullptr, &vis, nullptr, 0);
  ExpectRect(vis, 25, 30, 75, 80);

  // Anisotropic factors: drawing x is doubled before the area.
  CRoView s;
  s.SetScale(2.0, 1.0);
  const DRect sa{0, 0, 200, 100};
  s.SetArea(&rc, &sa, nullptr, 0);
  s.Translate(50.0, 50.0, &px, &py);
  EXPECT_EQ(px, 25);  // the area is in scaled units: 200 of them across 100 / 2 pixels
  EXPECT_EQ(s.PointMap(99.0, 50.0), 0u);
  EXPECT_EQ(s.PointMap(101.0, 50.0), 2u);
  s.SetScale(0.0, -1.0);
  double sx, sy;
  s.GetScale(&sx, &sy);
  EXPECT_EQ(sx, 1.0);
  EXPECT_EQ(sy, 1.0);
}

TEST(ViewState, RegionCodesAndLineClipping) {
  CRoView v;
  const RECT rc{0, 0, 100, 100};
  const DRect a{0, 0, 100, 100};
  v.SetArea(&rc, &a, nullptr, 0);
  EXPECT_EQ(v.PointMap(100.0, 0.0), 0u);  // the boundary is inside
  EXPECT_EQ(v.PointMap(-1e-9, 50.0), 1u);
  EXPECT_EQ(v.PointMap(150.0, 150.0), 10u);
  EXPECT_EQ(v.PtInArea(100, 100), 1);
  EXPECT_EQ(v.PtInArea(101, 0), 0);

  struct Case {
    DtLine in;
    int ok;
    DtLine out;
  };
  const Case cases[] = {
      {{{10, 10}, {90, 90}}, 1, {{10, 10}, {90, 90}}},
      {{{50, 50}, {1e9, 50}}, 1, {{50, 50}, {100, 50}}},
      {{{-50, 50}, {50, -50}}, 1, {{0, 0}, {0, 0}}},     // touches the corner only
      {{{-50, 60}, {60, -50}}, 1, {{0, 10}, {10, 0}}},   // cuts the corner
      {{{-50, 160}, {160, -50}}, 1, {{10, 100}, {100, 10}}},
      {{{-10, 120}, {120, 110}}, 0, {{0, 0}, {0, 0}}},   // above
      {{{0, 20}, {0, 80}}, 1, {{0, 20}, {0, 80}}},       // along an edge
      {{{-1e300, 50}, {1e300, 50}}, 1, {{0, 50}, {100, 50}}},
  };
  for (const Case& c : cases) {
    DtLine out{};
    EXPECT_EQ(v.ClipLine(&c.in, &out), c.ok) << c.in.start.x << "," << c.in.start.y;
    if (c.ok) {
      EXPECT_NEAR(out.start.x, c.out.start.x, 1e-6);
      EXPECT_NEAR(out.start.y, c.out.start.y, 1e-6);
      EXPECT_NEAR(out.end.x, c.out.end.x, 1e-6);
      EXPECT_NEAR(out.end.y, c.out.end.y, 1e-6);
    }
  }
  EXPECT_EQ(v.ClipLine(nullptr, nullptr), 0);
}

class ViewClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const RECT rc{0, 0, 100, 100};
    const DRect a{0, 0, 100, 100};
    v.SetArea(&rc, &a, nullptr, 0);
  }
  CRoView v;
  double r[6][2];
  int n = 0;
};

TEST_F(ViewClipTest, CirclesAgainstTheArea) {
  ASSERT_EQ(v.ClipArc2(50, 50, 10, 30, 100, r, &n), 1);  // wholly inside: unchanged
  EXPECT_EQ(n, 1);
  EXPECT_EQ(r[0][0], 30);
  EXPECT_EQ(r[0][1], 100);

  ASSERT_EQ(v.ClipArc2(100, 50, 20, 0, 360, r, &n), 1);  // centre on the right edge
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(r[0][0], 90, 1e-6);
  EXPECT_NEAR(r[0][1], 270, 1e-6);

  ASSERT_EQ(v.ClipArc2(0, 50, 20, 0, 360, r, &n), 1);  // left edge: one range through 0
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(r[0][1] - r[0][0], 180, 1e-6);
  EXPECT_NEAR(std::fmod(r[0][0] + 720, 360), 270, 1e-6);

  ASSERT_EQ(v.ClipArc2(50, 50, 60, 0, 360, r, &n), 1);  // crosses all four edges
  EXPECT_EQ(n, 4);

  EXPECT_EQ(v.ClipArc2(50, 200, 20, 0, 360, r, &n), 0);  // above
  EXPECT_EQ(v.ClipArc2(50, 50, 500, 0, 360, r, &n), 0);  // the area lies inside the circle
  EXPECT_EQ(v.ClipArc2(100, 50, 20, 45, 45, r, &n), 0);  // degenerate, its point outside
  ASSERT_EQ(v.ClipArc2(100, 50, 20, 180, 180, r, &n), 1);
  EXPECT_EQ(v.ClipArc2(NAN, 50, 20, 0, 90, r, &n), 0);
}

TEST_F(ViewClipTest, MicroDegreesAgreeWithDegrees) {
  const double cases[][5] = {{100, 50, 20, 0, 360}, {0, 50, 20, 10, 350}, {50, 50, 60, 0, 360},
                             {50, 50, 60, 200, 20}, {90, 90, 30, -30, 135.5}, {5, 5, 12, 100, 460}};
  for (const auto& c : cases) {
    double m[6][2];
    int nm = 0;
    const int rf = v.ClipArc2(c[0], c[1], c[2], c[3], c[4], r, &n);
    const int rm = v.ClipArc(c[0], c[1], c[2], c[3], c[4], m, &nm);
    ASSERT_EQ(rf, rm);
    ASSERT_EQ(n, nm);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(r[i][0], m[i][0], 1.5e-6);
      EXPECT_NEAR(r[i][1], m[i][1], 1.5e-6);
    }
  }
  DtArc arc{{100, 50}, 20, 270, 90, DTARC_CW};  // clockwise from 270 to 90: the left half
  DtArc out[6];
  ASSERT_EQ(v.ClipArc(&arc, out, &n), 1);
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(out[0].start, 90, 1e-6);
  EXPECT_NEAR(out[0].end, 270, 1e-6);
  EXPECT_EQ(out[0].flags & 3, 0);
}

TEST_F(ViewClipTest, Ellipses) {
  ASSERT_EQ(v.ClipEllipse(50, 50, 20, 10, 30, 0, 360, r, &n), 1);
  EXPECT_EQ(n, 1);
  ASSERT_EQ(v.ClipEllipse(100, 50, 20, 10, 0, 0, 360, r, &n), 1);
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(r[0][0], 90, 1e-6);
  EXPECT_NEAR(r[0][1], 270, 1e-6);
  EXPECT_EQ(v.ClipEllipse(50, 300, 20, 10, 0, 0, 360, r, &n), 0);
  ASSERT_EQ(v.ClipEllipse(50, 50, 500, 400, 10, 0, 360, r, &n), 1);  // area inside the ellipse
  EXPECT_EQ(n, 0);
  ASSERT_EQ(v.ClipEllipse(100, 50, 20, 10, 0, 180, 180, r, &n), 1);
  EXPECT_EQ(r[0][0], r[0][1]);
  DtEllipse e{{100, 50}, 20, 10, 0, 0, 0, DTARC_FULL};
  DtEllipse out[6];
  ASSERT_EQ(v.ClipEllipse(&e, out, &n), 1);
  EXPECT_EQ(out[0].flags & 3, 0);
}

// While the device collects its own polygon path nothing is clipped, so the
// path stays closed.
TEST_F(ViewClipTest, NothingIsClippedWhileAPathIsCollected) {
  ASSERT_EQ(v.GetGdi()->BeginPath(1), 1);
  ASSERT_EQ(v.ClipArc2(50, 200, 20, 10, 80, r, &n), 1);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(r[0][0], 10);
  EXPECT_EQ(r[0][1], 80);
  ASSERT_EQ(v.ClipArc(50, 200, 20, 10, 80, r, &n), 1);
  EXPECT_EQ(n, 1);
  ASSERT_EQ(v.ClipEllipse(50, 300, 20, 10, 0, 30, 60, r, &n), 1);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(r[0][0], 30);
  EXPECT_EQ(r[0][1], 60);
  v.GetGdi()->EndPath(1);
  EXPECT_EQ(v.ClipArc2(50, 200, 20, 10, 80, r, &n), 0);
}

TEST(ViewPass, OffScreenPassesNestAndRepaint) {
  HDC window = brask::CreateMemoryDC(64, 64);
  HDC other = brask::CreateMemoryDC(64, 64);
  CRoView v;
  const RECT rc{0, 0, 63, 63};
  const DRect a{0, 0, 63, 63};
  v.SetArea(&rc, &a, nullptr, 0);
  auto px = [](HDC dc, int x, int y) { return brask::GetDCPixels(dc, nullptr, nullptr)[y * 64 + x] & 0xFFFFFF; };
  ASSERT_EQ(v.DrawBegin(window, CRoView::kDrawOffScreen), 1);
  EXPECT_NE(v.GetDC(), window);
  EXPECT_EQ(v.DrawBegin(other, CRoView::kDrawOffScreen), 0);
  EXPECT_EQ(v.DrawBegin(window, 0), 0);  // fewer flags than the pass
  ASSERT_EQ(v.DrawBegin(window, CRoView::kDrawOffScreen | 0x20000), 1);
  v.DrawBack(7);
  v.DrawLine(10, 53, 40, 53, 0, 0, 1);
  EXPECT_EQ(v.DrawEnd(), 1);  // only the nesting
  v.DrawFlush();
  EXPECT_EQ(px(window, 20, 10), 0xFFFFFFu);
  EXPECT_EQ(v.DrawEnd(), 1);
  EXPECT_EQ(px(window, 20, 10), 0u);  // reached the window at the end
  EXPECT_EQ(v.GetDC(), nullptr);
  EXPECT_EQ(v.DrawLine(10, 10, 20, 20, 0, 0, 1), 0);  // no pass open
  ASSERT_EQ(v.RedrawImage(other), 1);
  EXPECT_EQ(px(other, 20, 10), 0u);
  v.SetArea(&rc, &a, nullptr, 0);
  EXPECT_EQ(v.GetImage(), nullptr);
  EXPECT_EQ(v.RedrawImage(other), 0);
  EXPECT_EQ(v.DrawBegin(nullptr, 0), 0);  // no window to draw on

  ASSERT_EQ(v.DrawBegin(window, 0), 1);
  v.BeginPath(1);
  v.BeginPath(1);
  v.DrawPoly(std::array<DPoint, 3>{{{10, 10}, {50, 10}, {30, 40}}}.data(), 3, 1, 0, 0, 1);
  EXPECT_EQ(v.EndPath(1), -1);
  EXPECT_EQ(v.EndPath(1), 0);
  EXPECT_EQ(v.IsValidPath(1), 1);
  EXPECT_EQ(v.FillPath(4, -1, -1, WINDING, 0), 1);
  v.DrawEnd();
  EXPECT_EQ(px(window, 30, 43), 0x0000FFu);  // palette 4 is 0x0000FF
  DeleteDC(window);
  DeleteDC(other);
}

// A pass without a context draws on the view's window: off-screen passes reach it
// at their end, exclusive-or colours land on its overlay, and the context is given back.
TEST(ViewPass, PassWithoutContextTakesTheWindows) {
  HWND hwnd = brask::CreateWindowSurface(64, 64);
  ASSERT_NE(hwnd, nullptr);
  CRoView v;
  const RECT rc{0, 0, 63, 63};
  const DRect a{0, 0, 63, 63};
  v.SetArea(&rc, &a, nullptr, 0);
  v.SetWindow(hwnd);
  auto shown = [&](int x, int y) { return brask::ComposeWindow(hwnd, nullptr, nullptr)[y * 64 + x] & 0xFFFFFF; };
  HDC back = GetDC(hwnd);
  auto backAt = [&](int x, int y) { return brask::GetDCPixels(back, nullptr, nullptr)[y * 64 + x] & 0xFFFFFF; };

  ASSERT_EQ(v.DrawBegin(nullptr, CRoView::kDrawOffScreen), 1);
  v.DrawBack(7);
  v.DrawLine(10, 53, 40, 53, 0, 0, 1);
  v.DrawFlush();
  EXPECT_EQ(shown(20, 10), 0xFFFFFFu);  // still off-screen
  EXPECT_EQ(v.DrawEnd(), 1);
  EXPECT_EQ(shown(20, 10), 0u);
  EXPECT_EQ(v.GetDC(), nullptr);
  EXPECT_EQ(ReleaseDC(hwnd, back), 1);
  EXPECT_EQ(ReleaseDC(hwnd, back), 0);  // the pass gave its own back
  back = GetDC(hwnd);

  // The window repainted from the image without drawing again.
  PatBlt(back, 0, 0, 64, 64, WHITENESS);
  ASSERT_EQ(v.RedrawImage(nullptr), 1);
  EXPECT_EQ(shown(20, 10), 0u);

  // Exclusive-or drawing in a pass on the window shows over the back buffer and leaves it alone.
  ASSERT_EQ(v.DrawBegin(nullptr, 0), 1);
  v.DrawLine(5, 32, 58, 32, 0x8000 | 7, 0, 1);
  v.DrawFlush();
  EXPECT_EQ(v.DrawEnd(), 1);
  EXPECT_EQ(backAt(30, 31), 0xFFFFFFu);  // white under the line, untouched
  EXPECT_EQ(shown(30, 31), 0u);
  ASSERT_EQ(v.DrawBegin(nullptr, 0), 1);
  v.DrawLine(5, 32, 58, 32, 0x8000 | 7, 0, 1);
  v.DrawFlush();
  v.DrawEnd();
  EXPECT_EQ(shown(30, 31), 0xFFFFFFu);

  ReleaseDC(hwnd, back);
  brask::DestroyWindowSurface(hwnd);
}

// Redrawing a window view invalidates its device rectangle; saving the image
// copies what the window shows, so the window can be repainted from it.
TEST(ViewPass, WindowViewsRedrawInvalidateAndSaveTheWindowsImage) {
  HWND hwnd = brask::CreateWindowSurface(64, 48);
  ASSERT_NE(hwnd, nullptr);
  CRoView v;
  const RECT rc{0, 0, 39, 29};
  const DRect a{0, 0, 39, 29};
  v.SetArea(&rc, &a, nullptr, 0);
  EXPECT_EQ(v.Redraw(1, 0), 0);  // no window
  EXPECT_EQ(v.SaveImage(), 0);
  v.SetWindow(hwnd);
  RECT pending;
  brask::TakeWindowUpdate(hwnd, &pending);
  EXPECT_EQ(v.Redraw(0, 1), 1);
  RECT invalid;
  ASSERT_TRUE(GetUpdateRect(hwnd, &invalid, FALSE));
  EXPECT_EQ(invalid.right, 40);
  EXPECT_EQ(invalid.bottom, 30);

  HDC dc = GetDC(hwnd);
  PatBlt(dc, 0, 0, 64, 48, BLACKNESS);
  ASSERT_EQ(v.SaveImage(), 1);
  ASSERT_NE(v.GetImage(), nullptr);
  PatBlt(dc, 0, 0, 64, 48, WHITENESS);
  ASSERT_EQ(v.RedrawImage(nullptr), 1);
  const COLORREF* px = brask::GetDCPixels(dc, nullptr, nullptr);
  EXPECT_EQ(px[10 * 64 + 10] & 0xFFFFFF, 0u);         // inside the device rectangle: restored
  EXPECT_EQ(px[40 * 64 + 50] & 0xFFFFFF, 0xFFFFFFu);  // outside it: untouched

  // A path drawn in a pass invalidates the box of its region.
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);  // validates what was invalid
  EndPaint(hwnd, &ps);
  EXPECT_FALSE(GetUpdateRect(hwnd, &invalid, FALSE));
  ASSERT_EQ(v.DrawBegin(nullptr, 0), 1);
  v.BeginPath(0);
  v.DrawPoly(std::array<DPoint, 3>{{{5, 5}, {20, 5}, {12, 15}}}.data(), 3, 1, 0, 0, 1);
  v.EndPath(0);
  EXPECT_EQ(v.InvalidatePath(0), 1);
  v.DrawEnd();
  ASSERT_TRUE(GetUpdateRect(hwnd, &invalid, FALSE));
  EXPECT_GT(invalid.right, invalid.left);
  EXPECT_LE(invalid.right, 40);
  ReleaseDC(hwnd, dc);
  brask::DestroyWindowSurface(hwnd);
}

}  // namespace view_state_test
