// Tests platform/gdi/gdidraw.cpp.
// Golden pictures of the primitives: '#' black, '.' white.
#include <cstdint>

#include "gdi_test_util.h"

using gdi_test::MemDC;

namespace gdi_draw_test {

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

TEST(GdiLines, EightOctantsOmitTheLastPixel) {
  MemDC dc(17, 17);
  const POINT ends[8] = {{16, 12}, {12, 16}, {4, 16}, {0, 12}, {0, 4}, {4, 0}, {12, 0}, {16, 4}};
  for (const POINT& e : ends) Line(dc, 8, 8, e.x, e.y);
  EXPECT_PICTURE(dc,
                 ".................",
                 ".....#.....#.....",
                 ".....#.....#.....",
                 "......#...#......",
                 "......#...#......",
                 ".##....#.#....##.",
                 "...##..#.#..##...",
                 ".....##.#.##.....",
                 ".......###.......",
                 ".....##.#.##.....",
                 "...##..#.#..##...",
                 ".##....#.#....##.",
                 "......#...#......",
                 "......#...#......",
                 ".....#.....#.....",
                 ".....#.....#.....",
                 ".................");
}

TEST(GdiLines, ClippingKeepsThePixelsAndThePattern) {
  // Lines crossing the edge of a small DC hit the pixels they hit on a large one.
  MemDC small(32, 32), big(160, 160);
  SetViewportOrgEx(big, 64, 64, nullptr);
  HPEN pens[2] = {CreatePen(PS_DASHDOT, 1, 0), CreatePen(PS_DASHDOT, 1, 0)};
  SelectObject(small, pens[0]);
  SelectObject(big, pens[1]);
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % 113) - 40;  // -40 .. 72
  };
  for (int i = 0; i < 300; ++i) {
    int x0 = next(), y0 = next(), x1 = next(), y1 = next();
    PatBlt(small, 0, 0, 32, 32, WHITENESS);
    PatBlt(big, -64, -64, 160, 160, WHITENESS);
    Line(small, x0, y0, x1, y1);
    Line(big, x0, y0, x1, y1);
    int mismatches = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (GetPixel(small, x, y) != GetPixel(big, x, y)) ++mismatches;
    ASSERT_EQ(mismatches, 0) << x0 << "," << y0 << " -> " << x1 << "," << y1;
  }
  SelectObject(small, GetStockObject(BLACK_PEN));
  SelectObject(big, GetStockObject(BLACK_PEN));
  DeleteObject(pens[0]);
  DeleteObject(pens[1]);
}

TEST(GdiLines, PolylineJoinsDrawEachCornerOnce) {
  MemDC dc(6, 4);
  SetROP2(dc, R2_XORPEN);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  // XOR with white inverts: a corner drawn twice would stay white.
  const POINT pts[4] = {{0, 1}, {4, 1}, {4, 3}, {1, 3}};
  Polyline(dc, pts, 4);
  EXPECT_PICTURE(dc,
                 "......",
                 "#####.",
                 "....#.",
                 "..###.");
}

TEST(GdiLines, DashStylesOfCosmeticPens) {
  MemDC dc(40, 6);
  for (int s = PS_DASH; s <= PS_DASHDOTDOT; ++s) {
    DeleteObject(SelectObject(dc, CreatePen(s, 1, 0)));
    Line(dc, 0, s, 40, s);
  }
  LOGBRUSH lb{BS_SOLID, 0, 0};
  const DWORD user[4] = {4, 2, 1, 2};
  DeleteObject(SelectObject(dc, ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 4, user)));
  Line(dc, 0, 5, 40, 5);
  DeleteObject(SelectObject(dc, GetStockObject(BLACK_PEN)));
  EXPECT_PICTURE(dc,
                 "........................................",
                 "##################......################",
                 "###...###...###...###...###...###...###.",
                 "#########......###......#########......#",
                 "#########...###...###...#########...###.",
                 "####..#..####..#..####..#..####..#..####");
}

TEST(GdiLines, DashPatternRunsOnAcrossLineToAndGapsTakeTheBackground) {
  MemDC dc(12, 3);
  HPEN pen = CreatePen(PS_DOT, 1, 0);
  SelectObject(dc, pen);
  SetBkColor(dc, RGB(255, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 4, 0);
  LineTo(dc, 12, 0);  // continues the pattern where the first stopped
  SetBkMode(dc, OPAQUE);
  Line(dc, 0, 2, 12, 2);
  auto pic = gdi_test::Picture(dc, {{RGB(255, 0, 0), 'r'}});
  EXPECT_EQ(pic[0], "###...###...");
  EXPECT_EQ(pic[2], "###rrr###rrr");
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(GdiLines, WideLineHasRoundEnds) {
  MemDC dc(12, 11);
  HPEN pen = CreatePen(PS_SOLID, 5, 0);
  SelectObject(dc, pen);
  Line(dc, 2, 5, 9, 5);
  EXPECT_PICTURE(dc,
                 "............",
                 "............",
                 "............",
                 ".##########.",
                 "############",
                 "############",
                 "############",
                 ".##########.",
                 "............",
                 "............",
                 "............");
  SelectObject(dc, GetStockObject(BLACK_PEN));
  EXPECT_TRUE(DeleteObject(pen));
}

TEST(GdiLines, FlatCapsStopAtTheEnds) {
  MemDC dc(12, 7);
  LOGBRUSH lb{BS_SOLID, 0, 0};
  HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 3, &lb, 0, nullptr);
  ASSERT_NE(pen, nullptr);
  SelectObject(dc, pen);
  Line(dc, 2, 3, 9, 3);
  EXPECT_PICTURE(dc,
                 "............",
                 "............",
                 "..#######...",
                 "..#######...",
                 "..#######...",
                 "............",
                 "............");
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(GdiFills, SixHatchBrushesWithAnEightPixelPeriod) {
  const char* expected[6][10] = {
      {"..........", "..........", "..........", "..........", "..........", "..........", "..........",
       "##########", "..........", ".........."},
      {"....#.....", "....#.....", "....#.....", "....#.....", "....#.....", "....#.....", "....#.....",
       "....#.....", "....#.....", "....#....."},
      {"#.......#.", ".#.......#", "..#.......", "...#......", "....#.....", ".....#....", "......#...",
       ".......#..", "#.......#.", ".#.......#"},
      {".......#..", "......#...", ".....#....", "....#.....", "...#......", "..#.......", ".#.......#",
       "#.......#.", ".......#..", "......#..."},
      {"....#.....", "....#.....", "....#.....", "....#.....", "....#.....", "....#.....", "....#.....",
       "##########", "....#.....", "....#....."},
      {"#......##.", ".#....#..#", "..#..#....", "...##.....", "...##.....", "..#..#....", ".#....#..#",
       "#......##.", "#......##.", ".#....#..#"},
  };
  for (int h = HS_HORIZONTAL; h <= HS_DIAGCROSS; ++h) {
    SCOPED_TRACE(h);
    MemDC dc(10, 10);
    HBRUSH b = CreateHatchBrush(h, 0);
    SelectObject(dc, b);
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, 11, 11);  // a null pen fills one pixel less: 0..9
    EXPECT_EQ(gdi_test::Joined(gdi_test::Picture(dc)),
              gdi_test::Joined(std::vector<std::string>(expected[h], expected[h] + 10)));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(b);
  }
}

TEST(GdiFills, HatchFollowsTheBrushOriginAndBackgroundMode) {
  MemDC dc(10, 2);
  HBRUSH b = CreateHatchBrush(HS_VERTICAL, 0);
  SelectObject(dc, b);
  SelectObject(dc, GetStockObject(NULL_PEN));
  SetBrushOrgEx(dc, 2, 0, nullptr);
  SetBkColor(dc, RGB(0, 0, 255));
  Rectangle(dc, 0, 0, 11, 2);  // opaque: the background colour between the hatch lines
  auto pic = gdi_test::Picture(dc, {{RGB(0, 0, 255), 'b'}});
  EXPECT_EQ(pic[0], "bbbbbb#bbb");
  SetBkMode(dc, TRANSPARENT);
  PatBlt(dc, 0, 1, 10, 1, WHITENESS);
  Rectangle(dc, 0, 1, 11, 3);
  EXPECT_EQ(gdi_test::Picture(dc)[1], "......#...");
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(b);
}

TEST(GdiFills, RectangleExcludesRightAndBottomEdges) {
  MemDC dc(9, 7);
  SelectObject(dc, GetStockObject(GRAY_BRUSH));
  Rectangle(dc, 1, 1, 7, 6);
  auto pic = gdi_test::Picture(dc, {{RGB(128, 128, 128), 'g'}});
  EXPECT_EQ(gdi_test::Joined(pic), gdi_test::Joined({".........", ".######..", ".#gggg#..", ".#gggg#..",
                                                     ".#gggg#..", ".######..", "........."}));
  // Reversed corners draw the same; an empty box draws nothing.
  MemDC dc2(9, 7);
  SelectObject(dc2, GetStockObject(GRAY_BRUSH));
  Rectangle(dc2, 7, 6, 1, 1);
  Rectangle(dc2, 3, 0, 3, 7);
  EXPECT_EQ(dc.Pixels(), dc2.Pixels());
}

TEST(GdiFills, PolygonFillModes) {
  // A five-pointed star: alternate leaves the centre empty, winding fills it.
  const POINT star[5] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  MemDC alt(21, 20), wind(21, 20);
  for (HDC dc : {alt.dc, wind.dc}) {
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
  }
  SetPolyFillMode(wind, WINDING);
  Polygon(alt, star, 5);
  Polygon(wind, star, 5);
  EXPECT_EQ(GetPixel(alt, 10, 11), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(wind, 10, 11), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(alt, 10, 3), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(alt, 19, 19), RGB(255, 255, 255));
}

TEST(GdiFills, PolyPolygonHolesAndPolyPolylinePieces) {
  const POINT rings[8] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {2, 2}, {6, 2}, {6, 6}, {2, 6}};
  const INT counts[2] = {4, 4};
  MemDC dc(9, 9);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SelectObject(dc, GetStockObject(NULL_PEN));
  ASSERT_TRUE(PolyPolygon(dc, rings, counts, 2));
  EXPECT_PICTURE(dc,
                 "########.",
                 "########.",
                 "##....##.",
                 "##....##.",
                 "##....##.",
                 "##....##.",
                 "########.",
                 "########.",
                 ".........");
  SetPolyFillMode(dc, WINDING);  // both rings run the same way: the hole fills
  ASSERT_TRUE(PolyPolygon(dc, rings, counts, 2));
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(0, 0, 0));
  const INT badCounts[2] = {4, 1};
  EXPECT_FALSE(PolyPolygon(dc, rings, badCounts, 2));

  MemDC lines(9, 4);
  const POINT pts[4] = {{0, 1}, {4, 1}, {5, 3}, {9, 3}};
  const DWORD sizes[2] = {2, 2};
  ASSERT_TRUE(PolyPolyline(lines, pts, sizes, 2));
  EXPECT_PICTURE(lines,
                 ".........",
                 "####.....",
                 ".........",
                 ".....####");
}

// Every figure drawn twice with an self-inverse raster operation leaves the image as it was.
class GdiXorTwice : public ::testing::TestWithParam<int> {};

void DrawEverything(HDC dc) {
  const POINT pts[5] = {{3, 3}, {40, 9}, {12, 30}, {33, 37}, {2, 20}};
  Polyline(dc, pts, 5);
  Polygon(dc, pts, 5);
  Rectangle(dc, 5, 5, 30, 25);
  Ellipse(dc, 10, 2, 38, 35);
  Arc(dc, 0, 0, 30, 30, 30, 15, 15, 0);
  Chord(dc, 4, 4, 36, 36, 0, 0, 40, 40);
  Pie(dc, 4, 4, 36, 36, 40, 0, 0, 40);
  SetPixel(dc, 7, 7, RGB(10, 200, 30));
  PatBlt(dc, 3, 3, 20, 11, PATINVERT);
  PatBlt(dc, 13, 13, 20, 11, DSTINVERT);
  RECT r{1, 2, 17, 22};
  InvertRect(dc, &r);
  MoveToEx(dc, -100, -50, nullptr);
  LineTo(dc, 80, 60);
}

TEST_P(GdiXorTwice, RestoresEveryPixel) {
  MemDC dc(40, 40);
  // A busy background.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) SetPixelV(dc, x, y, RGB(x * 6, y * 6, (x * y) & 0xFF));
  std::vector<COLORREF> before = dc.Pixels();
  SetROP2(dc, GetParam());
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(200, 50, 90));
  SelectObject(dc, hatch);
  for (int pass = 0; pass < 3; ++pass) {
    HPEN pen = pass == 0   ? CreatePen(PS_SOLID, 1, RGB(255, 128, 0))
               : pass == 1 ? CreatePen(PS_DASHDOT, 1, RGB(0, 128, 255))
                           : CreatePen(PS_SOLID, 5, RGB(90, 90, 90));
    SelectObject(dc, pen);
    DrawEverything(dc);
    EXPECT_NE(dc.Pixels(), before) << "pass " << pass;
    DrawEverything(dc);
    EXPECT_EQ(dc.Pixels(), before) << "pass " << pass;
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
  }
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(hatch);
}

INSTANTIATE_TEST_SUITE_P(InvolutiveRops, GdiXorTwice, ::testing::Values(R2_XORPEN, R2_NOT, R2_NOTXORPEN));

TEST(GdiRop, PixelsUnderEachRasterOperation) {
  const COLORREF d = 0x00F0A05A, p = 0x003C66CC;
  struct Case {
    int rop;
    COLORREF want;
  } cases[] = {
      {R2_BLACK, 0},
      {R2_NOTMERGEPEN, ~(d | p) & 0xFFFFFF},
      {R2_MASKNOTPEN, d & ~p & 0xFFFFFF},
      {R2_NOTCOPYPEN, ~p & 0xFFFFFF},
      {R2_MASKPENNOT, p & ~d & 0xFFFFFF},
      {R2_NOT, ~d & 0xFFFFFF},
      {R2_XORPEN, d ^ p},
      {R2_NOTMASKPEN, ~(d & p) & 0xFFFFFF},
      {R2_MASKPEN, d & p},
      {R2_NOTXORPEN, ~(d ^ p) & 0xFFFFFF},
      {R2_NOP, d},
      {R2_MERGENOTPEN, (d | ~p) & 0xFFFFFF},
      {R2_COPYPEN, p},
      {R2_MERGEPENNOT, (p | ~d) & 0xFFFFFF},
      {R2_MERGEPEN, d | p},
      {R2_WHITE, 0xFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rop);
    MemDC dc(4, 1);
    SetPixelV(dc, 0, 0, d);
    SetPixelV(dc, 1, 0, d);
    SetROP2(dc, c.rop);
    SetPixelV(dc, 0, 0, p);
    HPEN pen = CreatePen(PS_SOLID, 1, p);
    SelectObject(dc, pen);
    MoveToEx(dc, 1, 0, nullptr);
    LineTo(dc, 2, 0);
    EXPECT_EQ(GetPixel(dc, 0, 0), c.want);
    EXPECT_EQ(GetPixel(dc, 1, 0), c.want);
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(255, 255, 255));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
  }
}

TEST(GdiBlits, PatternBlitsAndRectangles) {
  MemDC dc(8, 6);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(PatBlt(dc, 6, 4, -4, -3, PATCOPY));  // negative sizes are normalised
  RECT fr{0, 0, 3, 3};
  EXPECT_TRUE(FrameRect(dc, &fr, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_PICTURE(dc,
                 "###.....",
                 "#.####..",
                 "######..",
                 "..####..",
                 "........",
                 "........");
  RECT all{0, 0, 8, 6};
  EXPECT_TRUE(InvertRect(dc, &all));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 7, 5), RGB(0, 0, 0));
  EXPECT_FALSE(PatBlt(dc, 0, 0, 2, 2, 0x00CC0020));  // a source blit is no pattern blit
  EXPECT_EQ(FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_PEN))), 0);
}

TEST(GdiBadInput, FarCoordinatesClipWithoutWalkingThePlane) {
  MemDC dc(16, 16);
  Line(dc, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);  // the main diagonal
  for (int i = 0; i < 16; ++i) EXPECT_EQ(GetPixel(dc, i, i), RGB(0, 0, 0)) << i;
  Line(dc, -1000000000, 5, 1000000000, 5);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(GetPixel(dc, x, 5), RGB(0, 0, 0)) << x;
  // A 16-bit wrap would put this line back on the device; it must stay off.
  MemDC off(16, 16);
  Line(off, 65536 + 2, 3, 65536 + 12, 3);
  Line(off, 3, -65536 + 2, 3, -65536 + 12);
  EXPECT_EQ(off.Pixels(), std::vector<COLORREF>(256, RGB(255, 255, 255)));

  MemDC fill(16, 16);
  SelectObject(fill, GetStockObject(BLACK_BRUSH));
  const POINT huge[4] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX}};
  EXPECT_TRUE(Polygon(fill, huge, 4));
  EXPECT_EQ(fill.Pixels(), std::vector<COLORREF>(256, RGB(0, 0, 0)));

  MemDC wide(16, 16);
  HPEN pen = CreatePen(PS_SOLID, 3, 0);
  SelectObject(wide, pen);
  Line(wide, INT32_MIN, 8, INT32_MAX, 8);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(GetPixel(wide, x, 8), RGB(0, 0, 0)) << x;
  EXPECT_TRUE(Ellipse(wide, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
  EXPECT_TRUE(Arc(wide, -2000000000, -2000000000, 2000000000, 2000000000, 0, 0, 0, 0));
  SelectObject(wide, GetStockObject(BLACK_PEN));
  DeleteObject(pen);

  // Pens wider than any device cover it (round caps) or the band across the line (flat caps).
  for (int width : {20000, INT32_MAX}) {
    MemDC dc2(16, 16);
    HPEN fat = CreatePen(PS_SOLID, width, 0);
    SelectObject(dc2, fat);
    Line(dc2, 4, 4, 6, 6);
    EXPECT_EQ(dc2.Pixels(), std::vector<COLORREF>(256, RGB(0, 0, 0))) << width;
    SelectObject(dc2, GetStockObject(BLACK_PEN));
    DeleteObject(fat);
  }
  {
    // A long polyline with such a pen costs rows times segments, not pixels times segments.
    MemDC dc2(64, 64);
    HPEN fat = CreatePen(PS_SOLID, INT32_MAX, 0);
    SelectObject(dc2, fat);
    std::vector<POINT> zigzag;
    for (int i = 0; i < 20000; ++i) zigzag.push_back(POINT{(i % 2) * 1000000, i});
    EXPECT_TRUE(Polyline(dc2, zigzag.data(), int(zigzag.size())));
    EXPECT_EQ(dc2.Pixels(), std::vector<COLORREF>(64 * 64, RGB(0, 0, 0)));
    SelectObject(dc2, GetStockObject(BLACK_PEN));
    DeleteObject(fat);
  }
  LOGBRUSH lb{BS_SOLID, 0, 0};
  HPEN flat = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 100000, &lb, 0, nullptr);
  MemDC band(16, 16);
  SelectObject(band, flat);
  Line(band, 100, 0, 200, 0);  // the band lies right of x = 100: off the device
  EXPECT_EQ(band.Pixels(), std::vector<COLORREF>(256, RGB(255, 255, 255)));
  Line(band, 8, 0, 200, 0);
  EXPECT_EQ(GetPixel(band, 8, 15), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(band, 7, 15), RGB(255, 255, 255));
  SelectObject(band, GetStockObject(BLACK_PEN));
  DeleteObject(flat);
}

TEST(GdiBadInput, ExtremeTransformsAndDegenerateFigures) {
  MemDC dc(16, 16);
  SetGraphicsMode(dc, GM_ADVANCED);
  XFORM big{1e30f, 0, 0, 1e30f, 0, 0};
  ASSERT_TRUE(SetWorldTransform(dc, &big));
  Line(dc, 0, 0, 1, 1);
  Line(dc, -1, 3, 1, 3);
  Rectangle(dc, -1, -1, 1, 1);
  Ellipse(dc, -1, -1, 1, 1);
  Pie(dc, -1, -1, 1, 1, 0, 0, 0, 0);
  const POINT pts[3] = {{0, 0}, {1, 0}, {0, 1}};
  Polygon(dc, pts, 3);
  const BYTE types[3] = {PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO};
  PolyDraw(dc, pts, types, 3);
  ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  // Degenerate figures draw nothing and still succeed.
  MemDC blank(16, 16);
  EXPECT_TRUE(Ellipse(blank, 5, 5, 5, 9));
  EXPECT_TRUE(Arc(blank, 5, 5, 5, 5, 0, 0, 1, 1));
  EXPECT_TRUE(Rectangle(blank, 5, 5, 5, 9));
  EXPECT_EQ(blank.Pixels(), std::vector<COLORREF>(256, RGB(255, 255, 255)));
  EXPECT_FALSE(Polyline(blank, pts, 1));
  EXPECT_FALSE(Polygon(blank, nullptr, 3));
  const BYTE bad[2] = {PT_LINETO, 0x10};
  EXPECT_FALSE(PolyDraw(blank, pts, bad, 2));
  const BYTE shortBezier[2] = {PT_BEZIERTO, PT_BEZIERTO};
  EXPECT_FALSE(PolyDraw(blank, pts, shortBezier, 2));
  EXPECT_EQ(blank.Pixels(), std::vector<COLORREF>(256, RGB(255, 255, 255)));
}

TEST(GdiCurves, PolyDrawFiguresAndArcToMoveTheCurrentPosition) {
  MemDC dc(10, 6);
  const POINT pts[4] = {{1, 1}, {8, 1}, {8, 4}, {1, 4}};
  const BYTE types[4] = {PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE};
  ASSERT_TRUE(PolyDraw(dc, pts, types, 4));
  EXPECT_PICTURE(dc,
                 "..........",
                 ".########.",
                 ".#......#.",
                 ".#......#.",
                 ".########.",
                 "..........");
  POINT cp;
  GetCurrentPositionEx(dc, &cp);
  EXPECT_EQ(cp.x, 1);
  EXPECT_EQ(cp.y, 4);

  MemDC arc(20, 20);
  MoveToEx(arc, 0, 0, nullptr);
  // From east counterclockwise to north of the circle in (2,2)-(19,19).
  ASSERT_TRUE(ArcTo(arc, 2, 2, 19, 19, 19, 10, 10, 0));
  GetCurrentPositionEx(arc, &cp);
  EXPECT_NEAR(cp.x, 10, 1);
  EXPECT_NEAR(cp.y, 2, 1);
  EXPECT_EQ(GetPixel(arc, 18, 10), RGB(0, 0, 0));     // arc start (east)
  EXPECT_EQ(GetPixel(arc, 4, 10), RGB(255, 255, 255));  // west half not drawn
  EXPECT_EQ(GetPixel(arc, 10, 17), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(arc, 0, 0), RGB(0, 0, 0));  // the line from the current position
}

TEST(GdiCurves, CirclesAreSymmetric) {
  MemDC dc(11, 11);
  SelectObject(dc, GetStockObject(GRAY_BRUSH));
  Ellipse(dc, 1, 1, 10, 10);
  auto pic = gdi_test::Picture(dc, {{RGB(128, 128, 128), 'g'}});
  EXPECT_EQ(gdi_test::Joined(pic), gdi_test::Joined({"...........",
                                                     "...#####...",
                                                     "..#ggggg#..",
                                                     ".#ggggggg#.",
                                                     ".#ggggggg#.",
                                                     ".#ggggggg#.",
                                                     ".#ggggggg#.",
                                                     ".#ggggggg#.",
                                                     "..#ggggg#..",
                                                     "...#####...",
                                                     "..........."}));
  // A full arc is the same outline without the fill.
  MemDC arc(11, 11);
  Arc(arc, 1, 1, 10, 10, 0, 0, 0, 0);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 11; ++x)
      EXPECT_EQ(GetPixel(arc, x, y) == RGB(0, 0, 0), GetPixel(dc, x, y) == RGB(0, 0, 0)) << x << "," << y;
}

TEST(GdiCurves, InsideFramePensStayInTheBox) {
  MemDC dc(12, 12);
  HPEN frame = CreatePen(PS_INSIDEFRAME, 3, 0);
  SelectObject(dc, frame);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 2, 2, 10, 10);
  EXPECT_PICTURE(dc,
                 "............",
                 "............",
                 "..########..",
                 "..########..",
                 "..########..",
                 "..###..###..",
                 "..###..###..",
                 "..########..",
                 "..########..",
                 "..########..",
                 "............",
                 "............");
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(frame);
}

TEST(GdiCurves, GeometricDashesScaleWithTheWidth) {
  MemDC dc(40, 7);
  LOGBRUSH lb{BS_SOLID, 0, 0};
  HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 3, &lb, 0, nullptr);
  SelectObject(dc, pen);
  Line(dc, 0, 3, 40, 3);
  // Dashes of three widths (9 pixels) and gaps of one width (3 pixels).
  EXPECT_EQ(gdi_test::Picture(dc)[3], "#########...#########...#########...####");
  EXPECT_EQ(gdi_test::Picture(dc)[2], gdi_test::Picture(dc)[3]);
  EXPECT_EQ(gdi_test::Picture(dc)[0], std::string(40, '.'));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(GdiCurves, EllipseStaysInsideItsBox) {
  MemDC dc(14, 10);
  SelectObject(dc, GetStockObject(GRAY_BRUSH));
  Ellipse(dc, 2, 1, 12, 9);
  int minX = 99, maxX = -1, minY = 99, maxY = -1;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 14; ++x)
      if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  EXPECT_EQ(minX, 2);
  EXPECT_EQ(maxX, 11);
  EXPECT_EQ(minY, 1);
  EXPECT_EQ(maxY, 8);
  EXPECT_EQ(GetPixel(dc, 7, 5), RGB(128, 128, 128));
}

}  // namespace gdi_draw_test
