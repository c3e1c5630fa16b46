// Tests platform/gdi/gdiobject.cpp.
// Device contexts: capabilities, coordinate spaces, saved states.
#include <limits>

#include "gdi_test_util.h"

using gdi_test::MemDC;

namespace gdi_dc_test {

TEST(GdiDC, CapabilitiesOfEachTechnology) {
  struct Case {
    int technology, objectType;
    bool raster;
    int physicalWidth;
  } cases[] = {{DT_RASDISPLAY, OBJ_DC, true, 0},
               {DT_RASPRINTER, OBJ_DC, true, 4960},
               {DT_PLOTTER, OBJ_DC, false, 4960},
               {DT_METAFILE, OBJ_ENHMETADC, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.technology);
    brask::GdiDeviceInfo info;
    info.technology = c.technology;
    info.width = 4960;
    info.height = 7016;
    info.dpiX = info.dpiY = 600;
    info.bitsPixel = 24;
    HDC dc = brask::CreateDeviceDC(info);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), c.objectType);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), c.technology);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4960);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 7016);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 210);  // A4 in millimetres
    EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), 297);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 24);
    EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), -1);
    EXPECT_EQ((GetDeviceCaps(dc, RASTERCAPS) & RC_BITBLT) != 0, c.raster);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.physicalWidth);
    EXPECT_EQ(GetDeviceCaps(dc, 9999), 0);
    DeleteDC(dc);
  }
  MemDC mem(3, 2);
  EXPECT_EQ(GetObjectType(mem), OBJ_MEMDC);
  EXPECT_EQ(GetDeviceCaps(mem, TECHNOLOGY), DT_RASDISPLAY);
  HDC compat = CreateCompatibleDC(mem);
  EXPECT_EQ(GetObjectType(compat), OBJ_MEMDC);
  EXPECT_EQ(GetDeviceCaps(compat, HORZRES), 3);  // the reference device's capabilities
  DeleteDC(compat);
  HDC screenCompat = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screenCompat, TECHNOLOGY), DT_RASDISPLAY);
  DeleteDC(screenCompat);
  EXPECT_EQ(brask::CreateMemoryDC(0, 5), nullptr);
  EXPECT_EQ(brask::CreateMemoryDC(-3, 5), nullptr);
  EXPECT_EQ(brask::CreateMemoryDC(1 << 20, 1 << 20), nullptr);
}

TEST(GdiDC, FixedMapModes) {
  struct Case {
    int mode, dpi;
    POINT logical, device;
  } cases[] = {
      {MM_TEXT, 96, {10, 20}, {10, 20}},
      {MM_LOMETRIC, 254, {100, 50}, {100, -50}},  // 0.1 mm at 254 dpi: one pixel each
      {MM_HIMETRIC, 254, {1000, 500}, {100, -50}},
      {MM_LOENGLISH, 100, {30, 40}, {30, -40}},
      {MM_HIENGLISH, 100, {300, 400}, {30, -40}},
      {MM_TWIPS, 720, {1440, -720}, {720, 360}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    brask::GdiDeviceInfo info;
    info.width = info.height = 100;
    info.dpiX = info.dpiY = c.dpi;
    HDC dc = brask::CreateDeviceDC(info);
    SetMapMode(dc, c.mode);
    EXPECT_EQ(GetMapMode(dc), c.mode);
    POINT p = c.logical;
    ASSERT_TRUE(LPtoDP(dc, &p, 1));
    EXPECT_EQ(p.x, c.device.x);
    EXPECT_EQ(p.y, c.device.y);
    ASSERT_TRUE(DPtoLP(dc, &p, 1));
    EXPECT_EQ(p.x, c.logical.x);
    EXPECT_EQ(p.y, c.logical.y);
    // Extents cannot be changed in the fixed modes.
    EXPECT_TRUE(SetWindowExtEx(dc, 7, 7, nullptr));
    POINT q = c.logical;
    LPtoDP(dc, &q, 1);
    EXPECT_EQ(q.x, c.device.x);
    DeleteDC(dc);
  }
  MemDC dc(4, 4);
  EXPECT_EQ(SetMapMode(dc, 0), 0);
  EXPECT_EQ(SetMapMode(dc, 9), 0);
}

TEST(GdiDC, IsotropicKeepsUnitsSquareAnisotropicDoesNot) {
  MemDC dc(200, 200);
  SetMapMode(dc, MM_ISOTROPIC);
  SetWindowExtEx(dc, 1000, 1000, nullptr);
  SetViewportExtEx(dc, 500, -200, nullptr);
  SIZE vp;
  GetViewportExtEx(dc, &vp);
  EXPECT_EQ(vp.cx, 200);
  EXPECT_EQ(vp.cy, -200);
  SetViewportOrgEx(dc, 100, 100, nullptr);
  POINT p{500, 500};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 200);
  EXPECT_EQ(p.y, 0);

  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1000, 1000, nullptr);
  SetViewportExtEx(dc, 500, -200, nullptr);
  SetWindowOrgEx(dc, 100, 0, nullptr);
  GetViewportExtEx(dc, &vp);
  EXPECT_EQ(vp.cx, 500);
  POINT q{300, 500};
  LPtoDP(dc, &q, 1);
  EXPECT_EQ(q.x, 200);
  EXPECT_EQ(q.y, 0);
  EXPECT_FALSE(SetWindowExtEx(dc, 0, 10, nullptr));
  EXPECT_FALSE(SetViewportExtEx(dc, 10, 0, nullptr));

  // Drawing follows the mapping: a line in logical units lands on device pixels.
  MemDC draw(10, 10);
  SetMapMode(draw, MM_ANISOTROPIC);
  SetWindowExtEx(draw, 100, 100, nullptr);
  SetViewportExtEx(draw, 10, 10, nullptr);
  MoveToEx(draw, 0, 50, nullptr);
  LineTo(draw, 100, 50);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(GetPixel(draw, x * 10, 50), RGB(0, 0, 0)) << x;
}

TEST(GdiDC, WorldTransform) {
  MemDC dc(20, 20);
  XFORM rot{0, 1, -1, 0, 0, 0};  // 90 degrees: (x, y) -> (-y, x)
  EXPECT_FALSE(SetWorldTransform(dc, &rot));  // compatible mode has no world transform
  ASSERT_EQ(SetGraphicsMode(dc, GM_ADVANCED), GM_COMPATIBLE);
  ASSERT_TRUE(SetWorldTransform(dc, &rot));
  POINT p{10, 3};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, -3);
  EXPECT_EQ(p.y, 10);
  EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), 0);  // refused while the transform is not identity

  // Left multiply applies the new transform first, right multiply last.
  XFORM shift{1, 0, 0, 1, 5, 0};
  XFORM twice{2, 0, 0, 2, 0, 0};
  ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  ModifyWorldTransform(dc, &twice, MWT_LEFTMULTIPLY);
  ModifyWorldTransform(dc, &shift, MWT_LEFTMULTIPLY);
  POINT a{1, 1};
  LPtoDP(dc, &a, 1);
  EXPECT_EQ(a.x, 12);  // (1 + 5) * 2
  ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  ModifyWorldTransform(dc, &twice, MWT_LEFTMULTIPLY);
  ModifyWorldTransform(dc, &shift, MWT_RIGHTMULTIPLY);
  POINT b{1, 1};
  LPtoDP(dc, &b, 1);
  EXPECT_EQ(b.x, 7);  // 1 * 2 + 5
  XFORM got;
  GetWorldTransform(dc, &got);
  EXPECT_FLOAT_EQ(got.eDx, 5);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  XFORM bad{nan, 0, 0, 1, 0, 0};
  XFORM singular{1, 2, 2, 4, 0, 0};
  EXPECT_FALSE(SetWorldTransform(dc, &bad));
  EXPECT_FALSE(SetWorldTransform(dc, &singular));
  EXPECT_FALSE(ModifyWorldTransform(dc, &bad, MWT_LEFTMULTIPLY));
  EXPECT_FALSE(ModifyWorldTransform(dc, &shift, 7));
  GetWorldTransform(dc, &got);
  EXPECT_FLOAT_EQ(got.eM11, 2);  // unchanged by the refusals

  // A rotated rectangle is drawn as its rotated outline.
  ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  XFORM quarter{0, 1, -1, 0, 15, 0};
  SetWorldTransform(dc, &quarter);
  Rectangle(dc, 2, 2, 10, 6);
  ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  EXPECT_EQ(GetPixel(dc, 13, 2), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 9, 6), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 5, 2), RGB(255, 255, 255));
}

TEST(GdiDC, SaveAndRestoreByLevel) {
  MemDC dc(8, 8);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  EXPECT_EQ(SaveDC(dc), 1);
  SelectObject(dc, red);
  SetROP2(dc, R2_XORPEN);
  SetMapMode(dc, MM_LOMETRIC);
  EXPECT_EQ(SaveDC(dc), 2);
  SetBkMode(dc, TRANSPARENT);
  IntersectClipRect(dc, 0, 0, 2, -2);
  EXPECT_EQ(SaveDC(dc), 3);
  SetPolyFillMode(dc, WINDING);

  EXPECT_TRUE(RestoreDC(dc, -1));  // back to level 3's state
  EXPECT_EQ(GetPolyFillMode(dc), ALTERNATE);
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_TRUE(RestoreDC(dc, 1));  // drops level 2 as well
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 8);
  EXPECT_FALSE(RestoreDC(dc, 1));  // nothing saved any more
  EXPECT_FALSE(RestoreDC(dc, -1));
  EXPECT_FALSE(RestoreDC(dc, 0));
  EXPECT_TRUE(DeleteObject(red));
}

TEST(GdiDC, AttributesRefuseUnknownValues) {
  MemDC dc(2, 2);
  EXPECT_EQ(SetROP2(dc, 0), 0);
  EXPECT_EQ(SetROP2(dc, 17), 0);
  EXPECT_EQ(SetBkMode(dc, 3), 0);
  EXPECT_EQ(SetPolyFillMode(dc, 0), 0);
  EXPECT_EQ(SetGraphicsMode(dc, 3), 0);
  EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), RGB(255, 255, 255));
  EXPECT_EQ(GetBkColor(dc), RGB(1, 2, 3));
  POINT old;
  SetBrushOrgEx(dc, 3, 4, &old);
  EXPECT_EQ(old.x, 0);
  POINT org;
  GetBrushOrgEx(dc, &org);
  EXPECT_EQ(org.y, 4);
  EXPECT_EQ(SetPixel(dc, 2, 0, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(dc, -1, 0, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc, 0, 2), CLR_INVALID);
  EXPECT_EQ(SetPixel(dc, 1, 1, RGB(9, 9, 9)), RGB(9, 9, 9));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(9, 9, 9));
}

}  // namespace gdi_dc_test
