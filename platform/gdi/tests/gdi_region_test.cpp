// Tests platform/gdi/gdiobject.cpp.
// Regions computed as bands of spans, and clipping by them.
#include "gdi_test_util.h"

using gdi_test::MemDC;

namespace gdi_region_test {

std::string RegionPicture(HRGN r, int w, int h) {
  std::string s = "\n";
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) s += PtInRegion(r, x, y) ? '#' : '.';
    s += '\n';
  }
  return s;
}

TEST(GdiRegions, CombineModes) {
  struct Case {
    int mode;
    int complexity;
    const char* picture;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, "\n......\n......\n..##..\n..##..\n......\n......\n"},
      {RGN_OR, COMPLEXREGION, "\n####..\n####..\n######\n######\n..####\n..####\n"},
      {RGN_XOR, COMPLEXREGION, "\n####..\n####..\n##..##\n##..##\n..####\n..####\n"},
      {RGN_DIFF, COMPLEXREGION, "\n####..\n####..\n##....\n##....\n......\n......\n"},
      {RGN_COPY, SIMPLEREGION, "\n####..\n####..\n####..\n####..\n......\n......\n"},
  };
  HRGN a = CreateRectRgn(0, 0, 4, 4);
  HRGN b = CreateRectRgn(2, 2, 6, 6);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    HRGN d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.complexity);
    EXPECT_EQ(RegionPicture(d, 6, 6), c.picture);
    DeleteObject(d);
  }
  HRGN d = CreateRectRgn(0, 0, 0, 0);
  RECT box;
  EXPECT_EQ(GetRgnBox(d, &box), NULLREGION);
  EXPECT_EQ(CombineRgn(d, a, a, RGN_DIFF), NULLREGION);
  EXPECT_EQ(CombineRgn(d, a, b, 0), ERROR);
  EXPECT_EQ(CombineRgn(d, a, nullptr, RGN_OR), ERROR);
  // Destination may be a source.
  EXPECT_EQ(CombineRgn(a, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(GetRgnBox(a, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.bottom, 6);
  for (HRGN r : {a, b, d}) DeleteObject(r);
}

TEST(GdiRegions, PolygonRegion) {
  const POINT tri[3] = {{0, 0}, {6, 0}, {0, 6}};
  HRGN r = CreatePolygonRgn(tri, 3, ALTERNATE);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(RegionPicture(r, 6, 6), "\n######\n#####.\n####..\n###...\n##....\n#.....\n");
  DeleteObject(r);
  EXPECT_EQ(CreatePolygonRgn(tri, 3, 7), nullptr);
  HRGN empty = CreatePolygonRgn(tri, 2, WINDING);
  RECT box;
  EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
  DeleteObject(empty);
}

TEST(GdiRegions, DiffClipCutsAHole) {
  MemDC dc(12, 10);
  HRGN outer = CreateRectRgn(1, 1, 11, 9);
  HRGN hole = CreateRectRgn(4, 3, 8, 7);
  EXPECT_EQ(SelectClipRgn(dc, outer), SIMPLEREGION);
  EXPECT_EQ(ExtSelectClipRgn(dc, hole, RGN_DIFF), COMPLEXREGION);
  RECT all{0, 0, 12, 10};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_PICTURE(dc,
                 "............",
                 ".##########.",
                 ".##########.",
                 ".###....###.",
                 ".###....###.",
                 ".###....###.",
                 ".###....###.",
                 ".##########.",
                 ".##########.",
                 "............");
  // Lines, fills and pixels honour the clip as well.
  SetROP2(dc, R2_NOT);
  MoveToEx(dc, 0, 5, nullptr);
  LineTo(dc, 12, 5);
  EXPECT_EQ(gdi_test::Picture(dc)[5], "............");  // only the visible pixels inverted
  SetROP2(dc, R2_COPYPEN);
  EXPECT_EQ(SetPixel(dc, 5, 5, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc, 5, 5), CLR_INVALID);
  DeleteObject(outer);
  DeleteObject(hole);
}

TEST(GdiRegions, ExtSelectClipRgnModes) {
  struct Case {
    int mode;
    const char* row;  // row 2 of an 8x4 DC filled black through the clip
  } cases[] = {
      {RGN_AND, "..##...."},
      {RGN_OR, "######.."},
      {RGN_XOR, "##..##.."},
      {RGN_DIFF, "##......"},
      {RGN_COPY, "..####.."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    MemDC dc(8, 4);
    HRGN first = CreateRectRgn(0, 0, 4, 4);
    HRGN second = CreateRectRgn(2, 0, 6, 4);
    SelectClipRgn(dc, first);
    EXPECT_NE(ExtSelectClipRgn(dc, second, c.mode), ERROR);
    DeleteObject(first);  // the DC keeps its own copy
    DeleteObject(second);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    PatBlt(dc, 0, 0, 8, 4, PATCOPY);
    EXPECT_EQ(gdi_test::Picture(dc)[2], c.row);
  }
  MemDC dc(8, 4);
  EXPECT_EQ(ExtSelectClipRgn(dc, nullptr, RGN_AND), ERROR);
  EXPECT_EQ(ExtSelectClipRgn(dc, nullptr, RGN_COPY), SIMPLEREGION);  // removes the clip
  EXPECT_EQ(ExcludeClipRect(dc, 2, 0, 4, 4), COMPLEXREGION);
  EXPECT_EQ(IntersectClipRect(dc, 0, 0, 3, 4), SIMPLEREGION);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 2);
  HBRUSH brush = CreateSolidBrush(0);
  EXPECT_EQ(ExtSelectClipRgn(dc, reinterpret_cast<HRGN>(brush), RGN_COPY), ERROR);
  DeleteObject(brush);
}

}  // namespace gdi_region_test
