// Tests platform/gdi/gdiobject.cpp, platform/gdi/gdidraw.cpp (ExtCreateRegion).
// Regions computed as bands of spans, built from rectangle lists, and clipping by them.
#include <cstring>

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

// A RGNDATA buffer of the rectangles (the header takes two rectangles' room).
std::vector<RECT> RegionBuffer(const std::vector<RECT>& rects) {
  std::vector<RECT> buf(2);
  buf.insert(buf.end(), rects.begin(), rects.end());
  const RGNDATAHEADER h{sizeof(RGNDATAHEADER), RDH_RECTANGLES, DWORD(rects.size()), 0, RECT{}};
  std::memcpy(buf.data(), &h, sizeof h);
  return buf;
}

HRGN FromRects(const std::vector<RECT>& rects, const XFORM* xf = nullptr) {
  std::vector<RECT> buf = RegionBuffer(rects);
  return ExtCreateRegion(xf, DWORD(buf.size() * sizeof(RECT)), reinterpret_cast<const RGNDATA*>(buf.data()));
}

bool SameRegion(HRGN a, HRGN b) {
  HRGN x = CreateRectRgn(0, 0, 0, 0);
  const int r = CombineRgn(x, a, b, RGN_XOR);
  DeleteObject(x);
  return r == NULLREGION;
}

TEST(GdiRegions, ExtCreateRegionUnitesRectangles) {
  struct Case {
    const char* name;
    std::vector<RECT> rects;
  } cases[] = {
      {"banded rows", {{0, 0, 2, 1}, {4, 0, 6, 1}, {1, 1, 5, 2}, {1, 2, 5, 3}}},
      {"unsorted and overlapping", {{3, 4, 6, 6}, {0, 0, 4, 3}, {2, 1, 5, 5}, {1, 2, 2, 6}}},
      {"touching spans join", {{0, 0, 2, 3}, {2, 0, 4, 3}, {4, 1, 6, 2}}},
      {"nested and repeated", {{0, 0, 6, 6}, {1, 1, 3, 3}, {0, 0, 6, 6}}},
      {"empty ones add nothing", {{2, 2, 2, 5}, {1, 4, 5, 4}, {5, 5, 1, 1}, {1, 1, 3, 2}}},
      {"a gap between rows", {{0, 0, 3, 1}, {2, 4, 6, 6}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HRGN made = FromRects(c.rects);
    ASSERT_NE(made, nullptr);
    HRGN united = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& r : c.rects) {
      if (r.left >= r.right || r.top >= r.bottom) continue;  // CreateRectRgn would turn these round
      HRGN one = CreateRectRgnIndirect(&r);
      CombineRgn(united, united, one, RGN_OR);
      DeleteObject(one);
    }
    EXPECT_EQ(RegionPicture(made, 7, 7), RegionPicture(united, 7, 7));
    EXPECT_TRUE(SameRegion(made, united));
    RECT a, b;
    EXPECT_EQ(GetRgnBox(made, &a), GetRgnBox(united, &b));
    EXPECT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom);
    // Read back and built again: the same region.
    const DWORD bytes = GetRegionData(made, 0, nullptr);
    ASSERT_GE(bytes, sizeof(RGNDATAHEADER));
    std::vector<RECT> buf(bytes / sizeof(RECT));
    EXPECT_EQ(GetRegionData(made, bytes - 1, reinterpret_cast<RGNDATA*>(buf.data())), 0u);  // too small
    ASSERT_EQ(GetRegionData(made, bytes, reinterpret_cast<RGNDATA*>(buf.data())), bytes);
    HRGN again = ExtCreateRegion(nullptr, bytes, reinterpret_cast<const RGNDATA*>(buf.data()));
    EXPECT_TRUE(SameRegion(made, again));
    for (HRGN r : {made, united, again}) DeleteObject(r);
  }
}

TEST(GdiRegions, ExtCreateRegionRefusesBadData) {
  std::vector<RECT> good = RegionBuffer({{0, 0, 2, 2}, {3, 0, 5, 2}});
  const DWORD size = DWORD(good.size() * sizeof(RECT));
  auto attempt = [&](std::vector<RECT> buf, DWORD bytes) {
    return ExtCreateRegion(nullptr, bytes, reinterpret_cast<const RGNDATA*>(buf.data()));
  };
  EXPECT_EQ(ExtCreateRegion(nullptr, size, nullptr), nullptr);
  EXPECT_EQ(attempt(good, 0), nullptr);                          // no header
  EXPECT_EQ(attempt(good, sizeof(RGNDATAHEADER) - 1), nullptr);  // short header
  EXPECT_EQ(attempt(good, size - 1), nullptr);                   // fewer bytes than rectangles
  auto altered = [&](auto change) {
    std::vector<RECT> buf = good;
    RGNDATAHEADER h;
    std::memcpy(&h, buf.data(), sizeof h);
    change(h);
    std::memcpy(buf.data(), &h, sizeof h);
    return buf;
  };
  EXPECT_EQ(attempt(altered([](RGNDATAHEADER& h) { h.dwSize = 16; }), size), nullptr);
  EXPECT_EQ(attempt(altered([](RGNDATAHEADER& h) { h.iType = 2; }), size), nullptr);
  EXPECT_EQ(attempt(altered([](RGNDATAHEADER& h) { h.nCount = 3; }), size), nullptr);
  EXPECT_EQ(attempt(altered([](RGNDATAHEADER& h) { h.nCount = 0x80000000u; }), size), nullptr);
  // No rectangles: an empty region, as GetRegionData gives for one.
  HRGN empty = attempt(altered([](RGNDATAHEADER& h) { h.nCount = 0; }), size);
  ASSERT_NE(empty, nullptr);
  RECT box;
  EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
  EXPECT_EQ(GetRegionData(empty, 0, nullptr), sizeof(RGNDATAHEADER));
  DeleteObject(empty);
  HBRUSH brush = CreateSolidBrush(0);
  EXPECT_EQ(GetRegionData(reinterpret_cast<HRGN>(brush), 0, nullptr), 0u);
  DeleteObject(brush);
}

TEST(GdiRegions, ExtCreateRegionMapsThroughATransform) {
  const XFORM identity{1, 0, 0, 1, 0, 0};
  const XFORM scaleMove{2, 0, 0, 2, 1, 1};
  HRGN plain = FromRects({{0, 0, 2, 1}}, &identity);
  HRGN mapped = FromRects({{0, 0, 2, 1}}, &scaleMove);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(mapped, nullptr);
  EXPECT_EQ(RegionPicture(plain, 6, 4), "\n##....\n......\n......\n......\n");
  EXPECT_EQ(RegionPicture(mapped, 6, 4), "\n......\n.####.\n.####.\n......\n");
  DeleteObject(plain);
  DeleteObject(mapped);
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
