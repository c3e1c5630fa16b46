// Tests kernel/view/RoGdi.cpp, RoGdiDraw.cpp, RoPolygon.cpp.
// The drawing device and its polygon path on memory DCs, read back pixel by
// pixel; its batches against the pixel-by-pixel walk of the platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "gdi/wingdi.h"
#include "view/RoGdi.h"
#include "view/RoPolygon.h"

namespace view_gdi_test {

constexpr COLORREF kWhite = RGB(255, 255, 255);

class ViewGdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dc = brask::CreateMemoryDC(W, H);
    ASSERT_NE(dc, nullptr);
    ASSERT_EQ(gdi.Begin(dc, 0), 1);
  }
  void TearDown() override {
    gdi.End();
    DeleteDC(dc);
  }
  COLORREF Px(int x, int y) {
    int w, h;
    const COLORREF* p = brask::GetDCPixels(dc, &w, &h);
    return p[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF;
  }
  bool Ink(int x, int y) { return Px(x, y) != kWhite; }
  std::vector<COLORREF> Snapshot() {
    int w, h;
    const COLORREF* p = brask::GetDCPixels(dc, &w, &h);
    return std::vector<COLORREF>(p, p + size_t(w) * size_t(h));
  }
  // Ink pixels of row y from x0 to x1 as a string of '#' and '.'.
  std::string Row(int y, int x0, int x1) {
    std::string s;
    for (int x = x0; x <= x1; ++x) s += Ink(x, y) ? '#' : '.';
    return s;
  }
  static constexpr int W = 120, H = 80;
  HDC dc = nullptr;
  CRoGdi gdi;
};

TEST_F(ViewGdiTest, ModeWidthAndStyleAreClamped) {
  int c, s, w;
  gdi.SetModal(3, 0, 0);
  gdi.GetModal(&c, &s, &w);
  EXPECT_EQ(w, 1);
  gdi.SetModal(-1, -1, 600);
  gdi.GetModal(&c, &s, &w);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(w, 512);

  CRoGdi::_DGSTYLE st{};
  st.nBitCount = 40;
  st.dwPattern[4] = 0xF;  // only bits beyond the first 128
  st.nPixelPerBit = 99;
  ASSERT_EQ(gdi.SetStyle(10, &st), 1);
  const CRoGdi::_DGSTYLE* got = gdi.GetStyle(10);
  EXPECT_EQ(got->nBitCount, 32);
  EXPECT_EQ(got->dwPattern[0], 0xFFFFFFFFu);
  EXPECT_EQ(got->bSolid, 1);
  EXPECT_EQ(got->nPixelPerBit, 32);
  for (int bits : {0, 3000}) {
    st = CRoGdi::_DGSTYLE{};
    st.nBitCount = bits;
    st.dwPattern[0] = 0x0F;
    gdi.SetStyle(11, &st);
    EXPECT_EQ(gdi.GetStyle(11)->nBitCount, 2048) << bits;
    EXPECT_EQ(gdi.GetStyle(11)->bSolid, 0);
  }
  EXPECT_EQ(gdi.SetStyle(256, &st), 0);
  EXPECT_EQ(gdi.GetStyle(-1), nullptr);
  EXPECT_EQ(gdi.SetColor(256, 1), 0u);
}

// Every change of the mode draws what the batch holds first, so a batch
// holds the points of one colour, style and width; a call that changes
// nothing keeps it.
TEST_F(ViewGdiTest, EveryModeChangeFlushesTheBatch) {
  struct Change {
    int colour, style, width;
    const char* what;
  };
  const Change changes[] = {
      {-1, 1, -1, "style of a hairline"},  {-1, 0x8002, -1, "built-in style"}, {2, -1, -1, "colour"},
      {-1, -1, 2, "width"},                {0x8000, -1, -1, "exclusive-or"},
  };
  for (const Change& c : changes) {
    gdi.SetModal(0, 0, 1);
    gdi.Line(10, 10, 60, 10, -1, -1, -1);
    ASSERT_GT(gdi.GetBatchCount(), 0) << c.what;
    gdi.SetModal(-1, -1, -1);
    EXPECT_GT(gdi.GetBatchCount(), 0) << c.what << ": nothing changed";
    gdi.SetModal(c.colour, c.style, c.width);
    EXPECT_EQ(gdi.GetBatchCount(), 0) << c.what;
    EXPECT_TRUE(Ink(30, 10)) << c.what << ": the batch was drawn";
    gdi.Flush();
    PatBlt(dc, 0, 0, W, H, WHITENESS);
  }
}

// Lines whose colour, style and width change from one to the next, some in
// exclusive-or, and rectangles of them.
void DrawModeChanges(HDC target, int W, int H) {
  CRoGdi g;
  g.SetColor(1, RGB(200, 0, 0));
  g.SetColor(2, RGB(0, 0, 180));
  g.SetColor(3, RGB(0, 150, 40));
  EXPECT_EQ(g.Begin(target, 0), 1);
  std::mt19937 rng(17);
  std::uniform_int_distribution<int> x(2, W - 4), y(2, H - 4), d(-30, 30);
  const int styles[] = {0, 1, 2, 0x8002, 3};
  for (int i = 0; i < 600; ++i) {
    const int colour = 1 + i % 3 + (i % 7 == 0 ? 0x8000 : 0);
    const int style = styles[(i / 2) % 5];
    const int width = i % 11 == 0 ? 2 : 1;
    const int x1 = x(rng), y1 = y(rng);
    const int x2 = std::clamp(x1 + d(rng), 2, W - 4), y2 = std::clamp(y1 + d(rng), 2, H - 4);
    if (i % 5 == 0) {
      const POINT pts[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
      g.Polyline(pts, 4, colour, style, width, 1);
    } else {
      g.Line(x1, y1, x2, y2, colour, style, width);
    }
  }
  g.End();
}

// Lines whose colour, style and width change from one to the next, some in
// exclusive-or, each batch drawn at the change: the pixels of the walk
// pixel by pixel (a clip region of two rectangles takes it), and the
// context keeps its own pen, brush, background mode and raster operation.
TEST_F(ViewGdiTest, BatchesOfEveryModeChangeDrawThePixelsOfThePixelWalk) {
  auto draw = [](HDC target) { DrawModeChanges(target, W, H); };
  HDC walked = brask::CreateMemoryDC(W, H);
  ASSERT_NE(walked, nullptr);
  // All but the last pixel, which no line reaches.
  HRGN rgn = CreateRectRgn(0, 0, W, H - 1);
  HRGN last = CreateRectRgn(0, H - 1, W - 1, H);
  CombineRgn(rgn, rgn, last, RGN_OR);
  ASSERT_EQ(SelectClipRgn(walked, rgn), COMPLEXREGION);
  DeleteObject(rgn);
  DeleteObject(last);
  HDC plain = brask::CreateMemoryDC(W, H);
  SetBkMode(plain, OPAQUE);
  SetROP2(plain, R2_MERGEPEN);
  const HGDIOBJ pen0 = GetCurrentObject(plain, OBJ_PEN), brush0 = GetCurrentObject(plain, OBJ_BRUSH);
  draw(plain);
  draw(walked);
  EXPECT_EQ(GetCurrentObject(plain, OBJ_PEN), pen0);
  EXPECT_EQ(GetCurrentObject(plain, OBJ_BRUSH), brush0);
  EXPECT_EQ(GetBkMode(plain), OPAQUE);
  EXPECT_EQ(GetROP2(plain), R2_MERGEPEN);
  int w, h;
  const COLORREF* a = brask::GetDCPixels(plain, &w, &h);
  const COLORREF* b = brask::GetDCPixels(walked, &w, &h);
  const std::vector<COLORREF> pa(a, a + size_t(w) * size_t(h)), pb(b, b + size_t(w) * size_t(h));
  EXPECT_GT(std::count_if(pa.begin(), pa.end(), [](COLORREF c) { return (c & 0xFFFFFF) != kWhite; }), W * H / 10);
  EXPECT_EQ(pa, pb);
  // Exclusive-or batches between batches of other modes: drawn twice, they
  // leave the pixels as they were.
  const std::vector<COLORREF> before = pa;
  CRoGdi g;
  ASSERT_EQ(g.Begin(plain, 0), 1);
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 40; ++i) {
      g.Line(3 + i, 5, 90, 6 + i, 0x8001, i % 2, 1);
      g.Line(5, 3 + i, 6 + i, 70, 0x8002 + (i % 2), 0, 1);
    }
  g.End();
  a = brask::GetDCPixels(plain, &w, &h);
  EXPECT_EQ(std::vector<COLORREF>(a, a + size_t(w) * size_t(h)), before);
  DeleteDC(plain);
  DeleteDC(walked);
}

// A memory DC holding a DIB section (its bits brought in at each call) and
// one whose pixels are its own get the same batches.
TEST_F(ViewGdiTest, BatchesOnADibSectionDrawThePixelsOfAPlainContext) {
  HDC plain = brask::CreateMemoryDC(W, H);
  DrawModeChanges(plain, W, H);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = W;
  bi.bmiHeader.biHeight = -H;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bm, nullptr);
  std::fill_n(static_cast<uint32_t*>(bits), size_t(W) * size_t(H), 0xFFFFFFu);
  HDC section = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(section, bm);
  DrawModeChanges(section, W, H);
  int inked = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const COLORREF a = GetPixel(plain, x, y);
      ASSERT_EQ(GetPixel(section, x, y), a) << x << ", " << y;
      inked += a != kWhite;
    }
  EXPECT_GT(inked, W * H / 10);
  SelectObject(section, old);
  DeleteDC(section);
  DeleteObject(bm);
  DeleteDC(plain);
}

// Thick-line mode: wide lines become quadrilaterals unless the device draws
// its own pen styles, or round solid ends are asked for.
TEST(ViewGdiMode, ThickLineModeFollowsStyleWidthAndDevice) {
  struct Case {
    unsigned beginFlags;
    int solidEndRound, style, width, thick;
  } const cases[] = {
      {0, 0, 0, 3, 0}, {0, 0, 0, 4, 1}, {0, 0, 1, 1, 0}, {0, 0, 1, 2, 1}, {0, 0, 0x8002, 2, 1},
      {1, 0, 0, 4, 0}, {1, 0, 1, 2, 0}, {0, 1, 0, 4, 0}, {0, 1, 1, 2, 1}, {0, 1, 0, 3, 0},
  };
  HDC dc = brask::CreateMemoryDC(8, 8);
  for (const Case& c : cases) {
    const int old = CRoGdi::SetSolidEndRound(c.solidEndRound);
    CRoGdi g;
    ASSERT_EQ(g.Begin(dc, c.beginFlags), 1);
    EXPECT_EQ(g.GetDeviceFlags() & 4, (c.beginFlags & 1) ? 4 : 0);
    g.SetModal(1, c.style, c.width);
    EXPECT_EQ(g.IsThickMode(), c.thick) << "flags " << c.beginFlags << " round " << c.solidEndRound << " style "
                                        << c.style << " width " << c.width;
    g.End();
    CRoGdi::SetSolidEndRound(old);
  }
  DeleteDC(dc);
}

// A new device's palette and style slots; a copy takes tables and mode but
// is not begun.
TEST(ViewGdiMode, DefaultsAndCopies) {
  CRoGdi g;
  const COLORREF first16[16] = {0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
                                0x202020, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080};
  for (int i = 0; i < 256; ++i) EXPECT_EQ(g.GetColor(i), i < 16 ? first16[i] : 0u) << i;
  const DWORD words[7] = {0xFFFFFFFF, 0x00FF00FF, 0x0F0F0F0F, 0xFF33FFFF, 0xF333FFFF, 0x3333FFFF, 0x01010101};
  const int pens[7] = {0, 1, 2, 3, 4, 4, 2};
  for (int i = 0; i < 256; ++i) {
    const CRoGdi::_DGSTYLE* s = g.GetStyle(i);
    EXPECT_EQ(s->nBitCount, 32);
    EXPECT_EQ(s->nPixelPerBit, 1);
    EXPECT_EQ(s->dwPattern[0], i < 7 ? words[i] : 0xFFFFFFFFu) << i;
    EXPECT_EQ(s->nPenStyle, i < 7 ? pens[i] : 0) << i;
    EXPECT_EQ(s->bSolid, i == 0 ? 1 : 0) << i;
  }
  EXPECT_EQ(g.SetColor(20, 0x123456), 0u);
  EXPECT_EQ(g.SetColor(20, 0x654321), 0x123456u);
  DWORD rgb = 0;
  EXPECT_EQ(g.GetColor(20, &rgb), 1);
  EXPECT_EQ(rgb, 0x654321u);
  EXPECT_EQ(g.GetColor(20, nullptr), 0);
  EXPECT_EQ(g.GetColor(256), 0u);
  EXPECT_EQ(g.SetBkColor(256), 0);
  EXPECT_EQ(g.SetBkColor(20), 1);
  EXPECT_EQ(g.GetBkColor(), 0x654321u);
  g.SetModal(20, 3, 5);
  EXPECT_EQ(g.GetColor(-1), 0x654321u);

  HDC dc = brask::CreateMemoryDC(8, 8);
  ASSERT_EQ(g.Begin(dc, 0), 1);
  CRoGdi copy(g);
  CRoGdi assigned;
  ASSERT_EQ(assigned.Begin(dc, 0), 1);
  assigned = g;
  for (CRoGdi* c : {&copy, &assigned}) {
    EXPECT_EQ(c->GetDC(), nullptr);
    EXPECT_EQ(c->Flush(), 0);
    EXPECT_EQ(c->GetColor(20), 0x654321u);
    EXPECT_EQ(c->GetBkColor(), 0x654321u);
    int col, st, w;
    c->GetModal(&col, &st, &w);
    EXPECT_EQ(col, 20);
    EXPECT_EQ(st, 3);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(c->Begin(dc, 0), 1) << "a copy begins on any context";
    c->End();
  }
  g.End();
  DeleteDC(dc);
}

// Drawing into an enhanced metafile scales patterns and pens by the metafile
// factors; factors below 1 count as 1.
TEST(ViewGdiMode, MetafileFactorsApplyOnlyToEnhancedMetafiles) {
  const int oldPitch = CRoGdi::SetEnhMetaFilePitchFactor(3);
  const int oldWidth = CRoGdi::SetEnhMetaFileWidthFactor(2);
  EXPECT_EQ(CRoGdi::SetEnhMetaFilePitchFactor(3), 3);
  HDC emf = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(emf, nullptr);
  HDC mem = brask::CreateMemoryDC(8, 8);
  CRoGdi g;
  ASSERT_EQ(g.Begin(emf, 0), 1);
  EXPECT_EQ(g.GetPitchFactor(), 3);
  EXPECT_EQ(g.GetScaledDivLength(), 3 * CRoGdi::GetDivLength());
  g.End();
  EXPECT_EQ(g.GetPitchFactor(), 1);
  ASSERT_EQ(g.Begin(mem, 0), 1);
  EXPECT_EQ(g.GetPitchFactor(), 1);
  g.End();
  CRoGdi::SetEnhMetaFilePitchFactor(0);
  ASSERT_EQ(g.Begin(emf, 0), 1);
  EXPECT_EQ(g.GetPitchFactor(), 1);
  g.End();
  DeleteEnhMetaFile(CloseEnhMetaFile(emf));
  DeleteDC(mem);
  CRoGdi::SetEnhMetaFilePitchFactor(oldPitch);
  CRoGdi::SetEnhMetaFileWidthFactor(oldWidth);
}

TEST_F(ViewGdiTest, BeginNestsOnlyOnTheSameContext) {
  HDC other = brask::CreateMemoryDC(4, 4);
  EXPECT_EQ(gdi.Begin(other, 0), 0);
  EXPECT_EQ(gdi.Begin(dc, 0), 1);
  EXPECT_EQ(gdi.End(), 1);
  EXPECT_EQ(gdi.GetDC(), dc);  // depth 2 -> 1 only
  DeleteDC(other);
  CRoGdi fresh;
  EXPECT_EQ(fresh.Begin(nullptr, 0), 0);
  EXPECT_EQ(fresh.Flush(), 0);
  EXPECT_EQ(fresh.Line(0, 0, 5, 5, 0, 0, 1), 0);
}

TEST_F(ViewGdiTest, SeventeenthPenEvictsTheLeastUsed) {
  std::vector<HPEN> pens;
  for (int i = 0; i < 16; ++i) pens.push_back(gdi.CreateStockPen(PS_SOLID, 1, RGB(i, 0, 0)));
  for (int i = 0; i < 16; ++i)
    if (i != 5) {
      EXPECT_EQ(gdi.CreateStockPen(PS_SOLID, 1, RGB(i, 0, 0)), pens[size_t(i)]);
    }
  HPEN extra = gdi.CreateStockPen(PS_SOLID, 1, RGB(0, 0, 200));
  // Entry 5, used once, went; every other pen is still cached.
  for (int i = 0; i < 16; ++i)
    if (i != 5) {
      EXPECT_EQ(gdi.CreateStockPen(PS_SOLID, 1, RGB(i, 0, 0)), pens[size_t(i)]);
    }
  EXPECT_TRUE(GetObjectType(pens[5]) == 0 || pens[5] == extra);
  EXPECT_EQ(gdi.CreateStockPen(PS_SOLID, 1, RGB(0, 0, 200)), extra);
}

TEST_F(ViewGdiTest, SolidLineEndsOnePixelBeyondUnlessExclusiveOr) {
  ASSERT_EQ(CRoGdi::GetNoEndDot(), 0);
  gdi.Line(2, 5, 10, 5, 0, 0, 1);
  gdi.Flush();
  EXPECT_EQ(Row(5, 0, 12), "..#########..");  // 2..10, the last point included
  gdi.Line(2, 20, 10, 20, 7 | 0x8000, 0, 1);  // white XOR white = black
  gdi.Flush();
  EXPECT_EQ(Row(20, 0, 12), "..########...");
  gdi.Line(2, 30, 6, 34, 0, 0, 1);  // diagonal: one step past (6, 34)
  gdi.Flush();
  EXPECT_TRUE(Ink(6, 34));
  EXPECT_FALSE(Ink(7, 35));
}

// The screen probe answers as a window surface draws: a solid line drawn
// through the device on a window ends on its last point, whether the
// window's own line code paints that point or not.
TEST(ViewGdiScreen, LinesOnAWindowEndOnTheirLastPoint) {
  CRoGdi gdi;
  HWND wnd = brask::CreateWindowSurface(16, 8);
  ASSERT_NE(wnd, nullptr);
  HDC dc = GetDC(wnd);
  ASSERT_NE(dc, nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, 0, 6, nullptr);
  LineTo(dc, 3, 6);
  EXPECT_EQ(GetPixel(dc, 3, 6) == 0, CRoGdi::GetNoEndDot() != 0);
  SelectObject(dc, old);
  DeleteObject(pen);

  ASSERT_EQ(gdi.Begin(dc, 0), 1);
  gdi.Line(2, 2, 9, 2, 0, 0, 1);
  gdi.Flush();
  gdi.End();
  std::string row;
  for (int x = 0; x < 12; ++x) row += (GetPixel(dc, x, 2) & 0xFFFFFF) != 0xFFFFFF ? '#' : '.';
  EXPECT_EQ(row, "..########..");
  ReleaseDC(wnd, dc);
  brask::DestroyWindowSurface(wnd);
}

TEST_F(ViewGdiTest, DashedLinesFollowTheBitPattern) {
  gdi.Line(0, 2, 40, 2, 0, 0x8001, 1);  // built-in 8 ink, 8 gap
  gdi.Flush();
  EXPECT_EQ(Row(2, 0, 40), "########........########........########.");

  // A fresh polyline restarts the pattern; with the poly-pattern flag it runs on.
  gdi.Line(0, 10, 12, 10, 0, 0x8001, 1);
  gdi.Line(12, 10, 30, 10, 0, 0x8001, 1);
  gdi.Flush();
  EXPECT_EQ(Row(10, 0, 30), "########....########........###");
  gdi.SetPolyPattern(1);
  gdi.Line(0, 20, 12, 20, 0, 0x8001, 1);
  gdi.Line(12, 20, 30, 20, 0, 0x8001, 1);
  gdi.Flush();
  gdi.SetPolyPattern(0);
  EXPECT_EQ(Row(20, 0, 30), "########........########.......");
}

// A polyline that does not restart its pattern runs on from the one before,
// however many points the batch already holds.
TEST_F(ViewGdiTest, PatternRunsOnAcrossAFullBatch) {
  // 80000 pixels of 8-ink-8-gap dashes put 10000 points into the batch.
  for (int lead : {100, 80000}) {
    SCOPED_TRACE(lead);
    const POINT first[2] = {{0, 5}, {lead, 5}};
    gdi.Polyline(first, 2, 0, 0x8001, 1, 1);
    const int after = gdi.GetPatternPos();
    EXPECT_GE(after, lead - 1);
    const POINT next[2] = {{0, 30}, {8, 30}};
    gdi.Polyline(next, 2, -1, -1, -1, 0);
    EXPECT_GE(gdi.GetPatternPos(), after + 7);
    gdi.Flush();
  }
}

TEST_F(ViewGdiTest, DiagonalDashesAreNeverSteppedOver) {
  // One pixel along a 45-degree line advances the pattern by 1.41 bits; a
  // one-bit dash (slot style 1 ink, 3 gap) would be skipped without the search.
  gdi.SetStyle(20, 0x11111111u, 1, 0);
  gdi.Line(0, 0, 60, 60, 0, 20, 1);
  gdi.Flush();
  int runs = 0;
  bool prev = false;
  for (int k = 0; k <= 60; ++k) {
    const bool ink = Ink(k, k);
    if (ink && !prev) ++runs;
    prev = ink;
  }
  // 60 * 1.414 = 84.8 bits of a 4-bit period: 21 dashes, none lost.
  EXPECT_EQ(runs, 22);
}

TEST_F(ViewGdiTest, WideSolidLinesAreQuadrilaterals) {
  gdi.Line(10, 20, 40, 20, 0, 0, 5);
  gdi.Flush();
  for (int y = 18; y <= 22; ++y) EXPECT_TRUE(Ink(25, y)) << y;
  EXPECT_FALSE(Ink(25, 17));
  EXPECT_FALSE(Ink(25, 23));
  // A corner joins without a notch.
  const POINT corner[3] = {{60, 10}, {90, 10}, {90, 40}};
  gdi.Polyline(corner, 3, 0, 0, 5, 1);
  gdi.Flush();
  EXPECT_TRUE(Ink(91, 9));
  EXPECT_TRUE(Ink(88, 12));
}

// Consecutive wide polylines join with a wedge however full the batch is.
TEST_F(ViewGdiTest, WideLinesJoinAcrossAFullBatch) {
  for (int lead : {0, 2047}) {
    SCOPED_TRACE(lead);
    PatBlt(dc, 0, 0, W, H, WHITENESS);
    // Each separate wide line is one quadrilateral of 4 points.
    for (int i = 0; i < lead; ++i) gdi.Line(2 + i % 3, 75, 4 + i % 3, 75, 0, 0, 5);
    const POINT first[2] = {{60, 10}, {90, 10}}, second[2] = {{90, 10}, {90, 40}};
    gdi.Polyline(first, 2, 0, 0, 5, 1);
    gdi.Polyline(second, 2, 0, 0, 5, 1);
    gdi.Flush();
    EXPECT_TRUE(Ink(91, 9)) << "the wedge at the corner";
  }
}

// A polyline longer than one call to the device takes is cut into calls of
// at most 8192 points, each continuing from the last point of the one before:
// the segment across the cut is drawn. Solid lines of widths 2 and 3 (not
// quadrilaterals, and not one PolyDraw) go through Polyline calls.
TEST(ViewGdiLongPolyline, EveryCutContinuesFromItsLastPoint) {
  constexpr int W = 120, H = 30;
  for (int width : {2, 3}) {
    SCOPED_TRACE(width);
    HDC dc = brask::CreateMemoryDC(W, H);
    ASSERT_NE(dc, nullptr);
    CRoGdi gdi;
    ASSERT_EQ(gdi.Begin(dc, 0), 1);
    // 10000 points: two pixels back and forth at x 10 until the 8192nd, then
    // a jump to x 100 and back and forth there. Only the segment from the
    // 8192nd to the 8193rd point crosses the middle.
    std::vector<POINT> pts(10000);
    for (int i = 0; i < 10000; ++i) pts[size_t(i)] = POINT{(i < 8192 ? 10 : 100) + i % 2, 15};
    ASSERT_EQ(gdi.Polyline(pts.data(), int(pts.size()), 0, 0, width, 1), 1);
    ASSERT_EQ(gdi.Flush(), 1);
    int w = 0, h = 0;
    const COLORREF* px = brask::GetDCPixels(dc, &w, &h);
    int inked = 0;
    for (int x = 12; x < 100; ++x) {
      bool ink = false;
      for (int y = 13; y <= 17; ++y) ink = ink || (px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF) != kWhite;
      inked += ink ? 1 : 0;
    }
    EXPECT_EQ(inked, 88) << "the segment across the cut";
    gdi.End();
    DeleteDC(dc);
  }
}

TEST_F(ViewGdiTest, MarkersAndMinimizedPoints) {
  gdi.Mark(20, 20, 3, 0, 2);  // plus with one-pixel arms
  EXPECT_EQ(Row(20, 17, 23), "..###..");
  EXPECT_TRUE(Ink(20, 19));
  EXPECT_TRUE(Ink(20, 21));
  EXPECT_FALSE(Ink(20, 18));
  gdi.Mark(50, 20, 1, 0, 2);
  EXPECT_FALSE(Ink(50, 20));
  gdi.Arc(50, 50, 1, 0, 360, 0, 0, 1);
  gdi.Flush();
  EXPECT_FALSE(Ink(51, 50));
  const int old = CRoGdi::SetMinimizePsetDraw(1);
  gdi.Mark(50, 20, 1, 0, 2);
  EXPECT_TRUE(Ink(50, 20));
  CRoGdi::SetMinimizePsetDraw(old);
  gdi.Mark(80, 40, 9, 0, 11);  // filled square, a = 4
  EXPECT_TRUE(Ink(76, 36));
  EXPECT_TRUE(Ink(84, 44));
  EXPECT_FALSE(Ink(85, 40));
}

TEST_F(ViewGdiTest, ExclusiveOrTwiceRestoresEveryPrimitive) {
  gdi.Line(0, 40, 119, 40, 2, 0, 1);  // something under the feedback
  gdi.Flush();
  const std::vector<COLORREF> before = Snapshot();
  const POINT poly[4] = {{10, 10}, {70, 15}, {40, 70}, {10, 10}};
  for (int pass = 0; pass < 2; ++pass) {
    const int x = 0x8000 | 4;
    gdi.Line(5, 5, 100, 60, x, 0, 1);
    gdi.Line(5, 60, 100, 5, x, 0x8001, 1);
    gdi.Line(5, 30, 100, 35, x, 0, 6);
    gdi.Polyline(poly, 4, x, 0x8003, 1, 1);
    gdi.Arc(60, 40, 25, 30, 300, x, 0, 1);
    gdi.Ellipse(60, 40, 30, 12, 20, 0, 360, x, 0x8002, 1);
    gdi.Polygon(poly, 3, x);
    gdi.Mark(30, 50, 9, x, 5);
    gdi.FillRect(90, 50, 110, 70, x);
    gdi.Flush();
    if (pass == 0) {
      EXPECT_NE(Snapshot(), before);
    }
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ViewGdiTest, CoordinatesFarOutsideTheDeviceEndQuickly) {
  gdi.Line(-2000000000, 5, 2000000000, 5, 0, 0, 1);
  gdi.Line(-2147483647, 10, 2147483647, 10, 0, 0x8001, 1);
  gdi.Line(-2147483647, 20, 2147483647, 22, 0, 0, 9);
  gdi.Line(-40000, -40000, 40000, 40000, 0, 0x8002, 1);
  gdi.Arc(0, 0, 2000000000, 0, 360, 0, 0, 1);
  gdi.Ellipse(0, 0, 2000000000, 5, 0, 0, 360, 0, 0, 1);
  gdi.Flush();
  EXPECT_TRUE(Ink(60, 5));
  int dashes = 0;
  for (int x = 0; x < W; ++x) dashes += Ink(x, 10) ? 1 : 0;
  EXPECT_GT(dashes, 40);
  EXPECT_LT(dashes, 80);
  EXPECT_TRUE(Ink(60, 21));
}

TEST_F(ViewGdiTest, ChordCountsFollowLengthAndSweep) {
  // In path mode the chord points go into the path polygon, one per vertex.
  struct Case {
    int r;
    double start, end;
    int points;
  } const cases[] = {{1000, 0, 360, 217}, {1000, 0, 10, 11}, {700, 0, 10, 9}, {40, 0, 90, 17}};
  for (const Case& c : cases) {
    gdi.BeginPath(1);
    gdi.Arc(0, 0, c.r, c.start, c.end, 0, 0, 1);
    EXPECT_EQ(gdi.GetPathPolygon()->GetRingSize(gdi.GetPathPolygon()->GetRingCount()), c.points) << c.r;
    gdi.EndPath(1);
    gdi.AbortPath(1);
  }
}

TEST_F(ViewGdiTest, EveryMarkerKindStaysAroundItsPoint) {
  for (int kind = 0; kind <= 17; ++kind) {
    const int x = 10 + (kind % 9) * 12, y = 15 + (kind / 9) * 30;
    EXPECT_EQ(gdi.Mark(x, y, 9, 0, kind), 1) << kind;
  }
  gdi.Flush();
  // Nothing reaches beyond the radius of 5 around any marker.
  for (int py = 0; py < H; ++py)
    for (int px = 0; px < W; ++px) {
      if (!Ink(px, py)) continue;
      bool near = false;
      for (int kind = 0; kind <= 17 && !near; ++kind) {
        const int x = 10 + (kind % 9) * 12, y = 15 + (kind / 9) * 30;
        near = std::abs(px - x) <= 5 && std::abs(py - y) <= 5;
      }
      EXPECT_TRUE(near) << px << "," << py;
    }
  EXPECT_TRUE(Ink(10, 15));               // kind 0: one pixel
  EXPECT_TRUE(Ink(10 + 8 * 12 + 5, 15));  // kind 8: filled disc of radius 5
}

TEST(ViewPolygon, RingsPathsAndRegions) {
  CRoPolygon poly;
  const POINT two[2] = {{0, 0}, {10, 0}};
  EXPECT_EQ(poly.Add(two, 2), 2);
  EXPECT_EQ(poly.Add(nullptr, 0), -1);
  EXPECT_EQ(poly.GetRingCount(), 0);
  EXPECT_EQ(poly.GetPointCount(), 0);
  EXPECT_EQ(poly.IsValid(), 0);
  const POINT tri[4] = {{10, 10}, {10, 10}, {70000, 0}, {40, 50}};
  EXPECT_EQ(poly.Add(tri, 4), 3);  // the repeated point is skipped
  EXPECT_EQ(poly.Add(nullptr, 0), 0);
  EXPECT_EQ(poly.IsValid(), 1);

  HDC dc = brask::CreateMemoryDC(20, 20);
  EXPECT_EQ(poly.SelectClip(dc, 1, ALTERNATE, RGN_AND), 1);  // 70000 is below 130000
  EXPECT_EQ(poly.SelectClip(dc, 0, 0, 0), 1);
  const POINT far[3] = {{0, 0}, {200000, 0}, {0, 10}};
  poly.Add(far, 3);
  poly.Add(nullptr, 0);
  EXPECT_EQ(poly.SelectClip(dc, 1, ALTERNATE, RGN_AND), 0);
  EXPECT_EQ(poly.DrawFrame(dc, poly.GetRingCount()), 1);
  EXPECT_EQ(poly.DrawFrame(nullptr, 0), 0);
  HRGN rgn = poly.CreateRgn(WINDING);
  ASSERT_NE(rgn, nullptr);
  EXPECT_TRUE(PtInRegion(rgn, 15, 15));
  DeleteObject(rgn);
  DeleteDC(dc);

  CRoPolygon copy(poly);
  EXPECT_EQ(copy.GetRingCount(), 2);
  poly.Remove();
  EXPECT_EQ(poly.IsValid(), 0);
  EXPECT_EQ(copy.IsValid(), 1);
}

TEST(ViewPolygon, TranslucentFillBlendsOpaqueOtherwise) {
  HDC dc = brask::CreateMemoryDC(40, 40);
  CRoPolygon poly;
  const POINT sq[4] = {{5, 5}, {30, 5}, {30, 30}, {5, 30}};
  poly.Add(sq, 4);
  poly.Add(nullptr, 0);
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  HGDIOBJ oldBrush = SelectObject(dc, black);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  ASSERT_EQ(poly.DrawFill(dc, -1, WINDING, 128), 1);
  const COLORREF* px = brask::GetDCPixels(dc, nullptr, nullptr);
  const COLORREF mid = px[15 * 40 + 15] & 0xFF;
  EXPECT_GT(mid, 100u);
  EXPECT_LT(mid, 155u);
  EXPECT_EQ(px[2 * 40 + 2] & 0xFFFFFF, 0xFFFFFFu);
  // Exclusive-or never blends.
  SetROP2(dc, R2_XORPEN);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  SelectObject(dc, white);
  poly.DrawFill(dc, 0, WINDING, 128);
  EXPECT_EQ(px[15 * 40 + 15] & 0xFF, 255u - mid);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(white);
  DeleteDC(dc);
  // On a bitmap of one bit per pixel nothing blends: the fill is plain, as on a printer.
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP one = CreateBitmap(40, 40, 1, 1, nullptr);
  HGDIOBJ oldBitmap = SelectObject(mem, one);
  PatBlt(mem, 0, 0, 40, 40, WHITENESS);
  oldBrush = SelectObject(mem, black);
  oldPen = SelectObject(mem, GetStockObject(NULL_PEN));
  ASSERT_EQ(poly.DrawFill(mem, -1, WINDING, 128), 1);
  EXPECT_EQ(GetPixel(mem, 15, 15) & 0xFFFFFF, 0u);
  EXPECT_EQ(GetPixel(mem, 2, 2) & 0xFFFFFF, 0xFFFFFFu);
  SelectObject(mem, oldBrush);
  SelectObject(mem, oldPen);
  SelectObject(mem, oldBitmap);
  DeleteObject(one);
  DeleteObject(black);
  DeleteDC(mem);
}

// One ring's fill takes its points after those of the rings before it, also
// when a short ring between them was dropped; a hatched brush fills plain.
TEST(ViewPolygon, RingFillsTakeTheirOwnPoints) {
  CRoPolygon poly;
  const POINT a[4] = {{2, 2}, {10, 2}, {10, 10}, {2, 10}};
  const POINT shortRing[2] = {{30, 30}, {35, 30}};
  const POINT b[4] = {{20, 20}, {36, 20}, {36, 36}, {20, 36}};
  poly.Add(a, 4);
  EXPECT_EQ(poly.Add(nullptr, 0), 0);
  poly.Add(shortRing, 2);
  EXPECT_EQ(poly.Add(nullptr, 0), -1);
  poly.Add(b, 4);
  EXPECT_EQ(poly.Add(nullptr, 0), 1);
  EXPECT_EQ(poly.GetPointCount(), 8);

  struct Case {
    int hatch, translucency;
    const char* what;
  } const cases[] = {{-1, 0, "solid, opaque"}, {HS_CROSS, 128, "hatched, translucent asked"}};
  for (const Case& c : cases) {
    HDC dc = brask::CreateMemoryDC(40, 40);
    HBRUSH brush = c.hatch < 0 ? CreateSolidBrush(RGB(0, 0, 0)) : CreateHatchBrush(c.hatch, RGB(0, 0, 0));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    ASSERT_EQ(poly.DrawFill(dc, 1, WINDING, c.translucency), 1) << c.what;
    const COLORREF* px = brask::GetDCPixels(dc, nullptr, nullptr);
    int ink = 0, inkA = 0, grey = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        const COLORREF v = px[y * 40 + x] & 0xFFFFFF;
        if (v != 0xFFFFFF) (x < 15 && y < 15 ? inkA : ink)++;
        if (v != 0xFFFFFF && v != 0) ++grey;
      }
    EXPECT_GT(ink, 0) << c.what;
    EXPECT_EQ(inkA, 0) << c.what << ": ring 0 is not drawn";
    EXPECT_EQ(grey, 0) << c.what << ": nothing blends";
    EXPECT_EQ(poly.DrawFill(dc, 2, WINDING, 0), 1) << "a ring beyond the complete ones draws nothing";
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteDC(dc);
  }
}

}  // namespace view_gdi_test
