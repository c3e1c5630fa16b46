// Tests platform/gdi/gdidraw.cpp.
// Paths recorded from the primitives: fill, stroke, read back and to region.
#include <vector>

#include "gdi_test_util.h"

using gdi_test::MemDC;

namespace gdi_path_test {

const POINT kTriangle[3] = {{1, 1}, {11, 2}, {4, 9}};

void TrianglePath(HDC dc) {
  BeginPath(dc);
  MoveToEx(dc, kTriangle[0].x, kTriangle[0].y, nullptr);
  LineTo(dc, kTriangle[1].x, kTriangle[1].y);
  LineTo(dc, kTriangle[2].x, kTriangle[2].y);
  CloseFigure(dc);
  EndPath(dc);
}

TEST(GdiPath, RecordingDrawsNothingAndFillMatchesThePolygon) {
  MemDC viaPath(13, 11), direct(13, 11);
  const auto blank = viaPath.Pixels();
  HBRUSH black = CreateSolidBrush(0);
  SelectObject(viaPath, black);
  SelectObject(direct, black);
  SelectObject(direct, GetStockObject(NULL_PEN));
  TrianglePath(viaPath);
  EXPECT_EQ(viaPath.Pixels(), blank);
  EXPECT_TRUE(FillPath(viaPath));
  Polygon(direct, kTriangle, 3);
  EXPECT_EQ(viaPath.Pixels(), direct.Pixels());
  EXPECT_NE(viaPath.Pixels(), blank);
  EXPECT_FALSE(FillPath(viaPath)) << "the path is used up";
  SelectObject(viaPath, GetStockObject(WHITE_BRUSH));
  SelectObject(direct, GetStockObject(WHITE_BRUSH));
  DeleteObject(black);
}

TEST(GdiPath, StrokeMatchesTheOutlineDrawnDirectly) {
  MemDC viaPath(13, 11), direct(13, 11);
  TrianglePath(viaPath);
  EXPECT_TRUE(StrokePath(viaPath));
  SelectObject(direct, GetStockObject(NULL_BRUSH));
  Polygon(direct, kTriangle, 3);
  EXPECT_EQ(viaPath.Pixels(), direct.Pixels());
}

TEST(GdiPath, ReadsBackInLogicalUnitsAndBecomesARegion) {
  MemDC dc(40, 40);
  SetViewportOrgEx(dc, 10, 20, nullptr);
  TrianglePath(dc);
  EXPECT_TRUE(FlattenPath(dc));
  ASSERT_EQ(GetPath(dc, nullptr, nullptr, 0), 3);
  POINT pts[3];
  BYTE types[3];
  EXPECT_EQ(GetPath(dc, pts, types, 2), -1);
  ASSERT_EQ(GetPath(dc, pts, types, 3), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pts[i].x, kTriangle[i].x);
    EXPECT_EQ(pts[i].y, kTriangle[i].y);
  }
  EXPECT_EQ(types[0], PT_MOVETO);
  EXPECT_EQ(types[1], PT_LINETO);
  EXPECT_EQ(types[2], PT_LINETO | PT_CLOSEFIGURE);
  HRGN rgn = PathToRegion(dc);
  ASSERT_NE(rgn, nullptr);
  EXPECT_TRUE(PtInRegion(rgn, 10 + 4, 20 + 4));  // device coordinates
  EXPECT_FALSE(PtInRegion(rgn, 4, 4));
  EXPECT_EQ(GetPath(dc, nullptr, nullptr, 0), -1);
  DeleteObject(rgn);
}

TEST(GdiPath, OutOfOrderCallsFail) {
  MemDC dc(8, 8);
  EXPECT_FALSE(EndPath(dc));
  EXPECT_FALSE(StrokePath(dc));
  EXPECT_EQ(PathToRegion(dc), nullptr);
  BeginPath(dc);
  EXPECT_FALSE(CloseFigure(dc)) << "no figure yet";
  Rectangle(dc, 1, 1, 5, 5);
  EXPECT_FALSE(FillPath(dc)) << "still recording";
  EXPECT_TRUE(AbortPath(dc));
  EXPECT_FALSE(EndPath(dc));
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  EXPECT_FALSE(BeginPath(reinterpret_cast<HDC>(pen)));
  DeleteObject(pen);
}

}  // namespace gdi_path_test
