// Tests platform/gdi/gdiwindow.cpp.
// Window surfaces: window DCs on the back buffer, update rectangles, the XOR overlay.
#include <algorithm>
#include <vector>

#include "gdi/gdiinternal.h"
#include "gdi_test_util.h"

namespace gdi_window_test {

// A window surface that destroys itself.
struct Window {
  HWND hwnd;
  Window(int w, int h) : hwnd(brask::CreateWindowSurface(w, h)) {}
  ~Window() { brask::DestroyWindowSurface(hwnd); }
  operator HWND() const { return hwnd; }
};

std::vector<COLORREF> Composed(HWND hwnd) {
  int w = 0, h = 0;
  const COLORREF* p = brask::ComposeWindow(hwnd, &w, &h);
  return p ? std::vector<COLORREF>(p, p + w * h) : std::vector<COLORREF>{};
}

std::vector<COLORREF> Back(HDC dc) {
  int w = 0, h = 0;
  const COLORREF* p = brask::GetDCPixels(dc, &w, &h);
  return std::vector<COLORREF>(p, p + w * h);
}

TEST(GdiWindow, DrawingThroughWindowDCLandsOnBackBuffer) {
  Window win(6, 4);
  ASSERT_NE(win.hwnd, nullptr);
  HDC dc = GetDC(win);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetObjectType(dc), OBJ_DC);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 6);
  MoveToEx(dc, 0, 1, nullptr);
  LineTo(dc, 4, 1);
  SetROP2(dc, R2_XORPEN);  // left behind on purpose: the next GetDC starts afresh
  EXPECT_EQ(ReleaseDC(win, dc), 1);
  EXPECT_PICTURE(dc, "......", "####..", "......", "......");
  EXPECT_EQ(Composed(win), Back(dc));  // empty overlay

  HDC again = GetDC(win);
  EXPECT_EQ(GetROP2(again), R2_COPYPEN);
  ReleaseDC(win, again);
  RECT rc;
  ASSERT_TRUE(GetClientRect(win, &rc));
  EXPECT_EQ(rc.right, 6);
  EXPECT_EQ(rc.bottom, 4);
}

TEST(GdiWindow, UpdateRectanglesAccumulateAndAreTakenOnce) {
  Window win(100, 80);
  RECT r;
  EXPECT_FALSE(brask::TakeWindowUpdate(win, &r));
  RECT a{10, 10, 20, 20}, b{50, 5, 200, 15};
  ASSERT_TRUE(InvalidateRect(win, &a, FALSE));
  ASSERT_TRUE(InvalidateRect(win, &b, TRUE));
  ASSERT_TRUE(UpdateWindow(win));
  ASSERT_TRUE(GetUpdateRect(win, &r, FALSE));
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.right, 100);  // clipped to the client area
  EXPECT_EQ(r.bottom, 20);

  // Painting validates the invalid part and is clipped to it.
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(win, &ps);
  ASSERT_NE(dc, nullptr);
  EXPECT_TRUE(ps.fErase);
  EXPECT_EQ(ps.rcPaint.left, 10);
  EXPECT_EQ(ps.rcPaint.bottom, 20);
  RECT whole{0, 0, 100, 80};
  FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(EndPaint(win, &ps));
  EXPECT_FALSE(GetUpdateRect(win, &r, FALSE));
  const std::vector<COLORREF> px = Back(dc);
  EXPECT_EQ(px[size_t(5 * 100 + 10)], RGB(0, 0, 0));
  EXPECT_EQ(px[size_t(5 * 100 + 9)], RGB(255, 255, 255));
  EXPECT_EQ(px[size_t(20 * 100 + 10)], RGB(255, 255, 255));

  ASSERT_TRUE(brask::TakeWindowUpdate(win, &r));
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.right, 100);
  EXPECT_EQ(r.bottom, 20);
  EXPECT_FALSE(brask::TakeWindowUpdate(win, &r));
  EXPECT_EQ(r.right, 0);

  ASSERT_TRUE(InvalidateRect(win, nullptr, FALSE));  // the whole client area
  ASSERT_TRUE(brask::TakeWindowUpdate(win, &r));
  EXPECT_EQ(r.right, 100);
  EXPECT_EQ(r.bottom, 80);
}

// UpdateWindow paints at once through the window layer's painter, which
// paints the invalid part (BeginPaint) and shows it: nothing stays pending.
namespace paint_now {
int g_calls = 0;
RECT g_rect{};
BOOL Painter(HWND hWnd, const RECT* rect) {
  ++g_calls;
  g_rect = *rect;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hWnd, &ps);
  if (dc == nullptr) return FALSE;
  FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EndPaint(hWnd, &ps);
  return TRUE;
}
}  // namespace paint_now

TEST(GdiWindow, UpdateWindowPaintsAtOnceThroughTheWindowLayer) {
  Window win(60, 40);
  const brask::WindowPaintHandler before = brask::SetWindowPaintHandler(&paint_now::Painter);
  paint_now::g_calls = 0;
  ASSERT_TRUE(UpdateWindow(win));
  EXPECT_EQ(paint_now::g_calls, 0) << "nothing pending, nothing painted";
  const RECT a{5, 6, 15, 16};
  ASSERT_TRUE(InvalidateRect(win, &a, FALSE));
  ASSERT_TRUE(UpdateWindow(win));
  ASSERT_EQ(paint_now::g_calls, 1);
  EXPECT_EQ(paint_now::g_rect.left, 5);
  EXPECT_EQ(paint_now::g_rect.bottom, 16);
  RECT r;
  EXPECT_FALSE(GetUpdateRect(win, &r, FALSE)) << "validated by the painting";
  EXPECT_FALSE(brask::TakeWindowUpdate(win, &r)) << "and shown";
  HDC dc = GetDC(win);
  EXPECT_EQ(Back(dc)[size_t(6 * 60 + 5)], RGB(0, 0, 0));
  ReleaseDC(win, dc);
  EXPECT_EQ(brask::SetWindowPaintHandler(before), &paint_now::Painter);
  ASSERT_TRUE(InvalidateRect(win, &a, FALSE));
  paint_now::g_calls = 0;
  ASSERT_TRUE(UpdateWindow(win));
  EXPECT_EQ(paint_now::g_calls, 0);
  EXPECT_TRUE(GetUpdateRect(win, &r, FALSE)) << "without a painter the update waits";
  EXPECT_FALSE(UpdateWindow(nullptr));
}

TEST(GdiWindow, DrawingOutsidePaintingIsShownAtTheNextUpdate) {
  Window win(30, 20);
  RECT r;
  EXPECT_FALSE(brask::TakeWindowUpdate(win, &r));
  HDC dc = GetDC(win);
  ASSERT_NE(dc, nullptr);
  SetPixel(dc, 3, 3, RGB(1, 2, 3));
  ASSERT_EQ(ReleaseDC(win, dc), 1);
  EXPECT_FALSE(GetUpdateRect(win, &r, FALSE)) << "nothing to draw again";
  ASSERT_TRUE(brask::TakeWindowUpdate(win, &r)) << "but the screen must show it";
  EXPECT_EQ(r.right, 30);
  EXPECT_EQ(r.bottom, 20);
  EXPECT_EQ(ReleaseDC(win, dc), 0) << "released once";
  EXPECT_FALSE(brask::TakeWindowUpdate(win, &r));
}

TEST(GdiWindow, XorFeedbackTwiceLeavesCompositionEqualToBackBuffer) {
  Window win(40, 30);
  HDC dc = GetDC(win);
  HBRUSH red = CreateSolidBrush(RGB(200, 30, 30));
  RECT box{5, 5, 25, 20};
  FillRect(dc, &box, red);
  const std::vector<COLORREF> back = Back(dc);

  HDC ov = brask::GetOverlayDC(win);
  ASSERT_NE(ov, nullptr);
  auto rubberBand = [&] {
    SetROP2(ov, R2_XORPEN);
    HPEN pen = CreatePen(PS_DOT, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(ov, pen);
    SelectObject(ov, GetStockObject(NULL_BRUSH));
    Rectangle(ov, 8, 8, 30, 25);
    MoveToEx(ov, 0, 0, nullptr);
    LineTo(ov, 39, 29);
    SelectObject(ov, old);
    DeleteObject(pen);
  };
  rubberBand();
  std::vector<COLORREF> shown = Composed(win);
  EXPECT_NE(shown, back);
  // The feedback inverts what lies under it.
  EXPECT_EQ(shown[0], RGB(0, 0, 0));
  EXPECT_EQ(shown[size_t(8 * 40 + 8)], (RGB(200, 30, 30) ^ RGB(255, 255, 255)));
  EXPECT_EQ(shown[size_t(12 * 40 + 12)], RGB(200, 30, 30));
  EXPECT_EQ(Back(dc), back);  // the back buffer itself is untouched
  rubberBand();
  EXPECT_EQ(Composed(win), back);
  ReleaseDC(win, dc);
  DeleteObject(red);
}

// Exclusive-or drawing through the window's own DC shows exactly as XOR on a
// screen would, but on the overlay; other drawing overwrites what is shown.
TEST(GdiWindow, XorThroughWindowDCGoesToOverlayAndIsOverwrittenByCopies) {
  Window win(40, 30);
  HDC dc = GetDC(win);
  HBRUSH red = CreateSolidBrush(RGB(200, 30, 30));
  RECT box{5, 5, 25, 20};
  FillRect(dc, &box, red);
  const std::vector<COLORREF> back = Back(dc);
  HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ oldPen = SelectObject(dc, white);
  auto xorLine = [&](int y) {
    SetROP2(dc, R2_XORPEN);
    MoveToEx(dc, 0, y, nullptr);
    LineTo(dc, 39, y);
    SetROP2(dc, R2_COPYPEN);
  };
  struct BlitCase {
    const char* name;
    DWORD rop;
  };
  xorLine(10);
  EXPECT_EQ(Back(dc), back);
  std::vector<COLORREF> shown = Composed(win);
  EXPECT_EQ(shown[size_t(10 * 40 + 10)], RGB(200, 30, 30) ^ RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 10, 10), RGB(200, 30, 30) ^ RGB(255, 255, 255));  // reads what is shown
  xorLine(10);
  EXPECT_EQ(Composed(win), back);

  // Pattern and source inversions go the same way and undo themselves.
  HDC mem = brask::CreateMemoryDC(40, 30);
  PatBlt(mem, 0, 0, 40, 30, WHITENESS);
  for (const BlitCase& c : {BlitCase{"PATINVERT", PATINVERT}, BlitCase{"SRCINVERT", SRCINVERT},
                            BlitCase{"DSTINVERT", DSTINVERT}}) {
    SCOPED_TRACE(c.name);
    SelectObject(dc, red);
    ASSERT_TRUE(BitBlt(dc, 2, 2, 10, 10, mem, 0, 0, c.rop));
    EXPECT_EQ(Back(dc), back);
    EXPECT_NE(Composed(win), back);
    ASSERT_TRUE(BitBlt(dc, 2, 2, 10, 10, mem, 0, 0, c.rop));
    EXPECT_EQ(Composed(win), back);
  }

  // A copy over shown feedback replaces it; where it did not draw, the feedback stays.
  xorLine(12);
  MoveToEx(dc, 0, 12, nullptr);
  LineTo(dc, 20, 12);
  shown = Composed(win);
  EXPECT_EQ(shown[size_t(12 * 40 + 10)], RGB(255, 255, 255));
  EXPECT_EQ(shown[size_t(12 * 40 + 22)], RGB(200, 30, 30) ^ RGB(255, 255, 255));
  // A blit from the window copies what is shown.
  ASSERT_TRUE(BitBlt(mem, 0, 0, 40, 30, dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(mem, 22, 12), RGB(200, 30, 30) ^ RGB(255, 255, 255));

  SelectObject(dc, oldPen);
  DeleteObject(white);
  DeleteDC(mem);
  ReleaseDC(win, dc);
  DeleteObject(red);
}

// Painting a rectangle removes the feedback in it, as a repaint does on a screen,
// so that the feedback drawn again after painting shows once.
TEST(GdiWindow, PaintingClearsTheOverlayOfThePaintedRectangle) {
  Window win(20, 10);
  HDC ov = brask::GetOverlayDC(win);
  PatBlt(ov, 0, 0, 20, 10, WHITENESS);
  RECT part{4, 2, 10, 6};
  InvalidateRect(win, &part, FALSE);
  PAINTSTRUCT ps;
  ASSERT_NE(BeginPaint(win, &ps), nullptr);
  EndPaint(win, &ps);
  const std::vector<COLORREF> shown = Composed(win);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool painted = x >= 4 && x < 10 && y >= 2 && y < 6;
      EXPECT_EQ(shown[size_t(y * 20 + x)], painted ? RGB(255, 255, 255) : RGB(0, 0, 0)) << x << "," << y;
    }
}

// Copies and solid fills onto a window through a clip of two rectangles:
// inside it the back buffer takes the nearest source pixel (or the brush's
// colour, plain or mirrored) and the overlay under it is gone; outside it
// back buffer and overlay stay as they were.
TEST(GdiWindow, CopiesAndSolidFillsThroughAClipReplaceBackBufferAndOverlay) {
  constexpr int W = 40, H = 30, SW = 13, SH = 9;
  HDC src = brask::CreateMemoryDC(SW, SH);
  for (int y = 0; y < SH; ++y)
    for (int x = 0; x < SW; ++x) SetPixelV(src, x, y, RGB(x * 17, y * 23, (x * y) & 0xFF));
  struct Case {
    const char* what;
    int dx, dy, dw, dh;  // destination; a negative width mirrors
    bool fill;
    int sx = 0;  // the source's left column
  };
  const Case cases[] = {
      {"enlarged", 3, 2, 31, 25, false},
      {"reduced", 5, 4, 7, 5, false},
      {"mirrored", 36, 1, -30, 20, false},
      {"filled", 2, 3, 35, 24, true},
      {"same size", 3, 2, SW, SH, false},
      {"same size past the window's right", 31, 20, SW, SH, false},
      {"same size from left of the source", 10, 5, SW, SH, false, -4},
      {"same size from right of the source", 10, 12, SW, SH, false, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window win(W, H);
    HDC dc = GetDC(win);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) SetPixelV(dc, x, y, RGB(1, 2, 3 + (x + y) % 7));
    HDC ov = brask::GetOverlayDC(win);
    for (int y = 0; y < H; y += 2)
      for (int x = 0; x < W; x += 3) SetPixelV(ov, x, y, RGB(9, 9, 9));
    const std::vector<COLORREF> back0 = Back(dc), over0 = Back(ov);
    const RECT parts[2] = {{0, 0, 20, 14}, {12, 10, 38, 27}};
    auto inClip = [&](int x, int y) {
      for (const RECT& r : parts)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
      return false;
    };
    HRGN a = CreateRectRgnIndirect(&parts[0]), b = CreateRectRgnIndirect(&parts[1]);
    CombineRgn(a, a, b, RGN_OR);
    SelectClipRgn(dc, a);
    const COLORREF brushColour = RGB(200, 100, 50);
    HBRUSH brush = CreateSolidBrush(brushColour);
    if (c.fill) {
      const RECT r{c.dx, c.dy, c.dx + c.dw, c.dy + c.dh};
      FillRect(dc, &r, brush);
    } else {
      SetStretchBltMode(dc, COLORONCOLOR);
      StretchBlt(dc, c.dx, c.dy, c.dw, c.dh, src, c.sx, 0, SW, SH, SRCCOPY);
    }
    const std::vector<COLORREF> back = Back(dc), over = Back(ov);
    const int x0 = std::min(c.dx, c.dx + c.dw), x1 = std::max(c.dx, c.dx + c.dw);
    const int aw = x1 - x0, ah = c.dh;
    int wrong = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const size_t i = size_t(y) * W + x;
        const int k = c.dw < 0 ? aw - 1 - (x - x0) : x - x0;
        const int column = c.sx + k * SW / aw;
        const bool inSource = c.fill || (column >= 0 && column < SW);
        const bool hit = inClip(x, y) && x >= x0 && x < x1 && y >= c.dy && y < c.dy + ah && inSource;
        COLORREF want = back0[i], wantOver = over0[i];
        if (hit) {
          want = c.fill ? brushColour : GetPixel(src, column, (y - c.dy) * SH / ah);
          wantOver = 0;
        }
        wrong += (back[i] & 0xFFFFFF) != (want & 0xFFFFFF) || over[i] != wantOver;
      }
    EXPECT_EQ(wrong, 0);
    SelectClipRgn(dc, nullptr);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(brush);
    ReleaseDC(win, dc);
  }
  DeleteDC(src);
}

TEST(GdiWindow, ResizeKeepsContentTopLeft) {
  Window win(4, 3);
  HDC dc = GetDC(win);
  SetPixel(dc, 3, 2, RGB(0, 0, 0));
  SetPixel(dc, 0, 0, RGB(0, 0, 0));
  HDC ov = brask::GetOverlayDC(win);
  SetPixel(ov, 1, 1, RGB(255, 255, 255));
  ASSERT_TRUE(brask::ResizeWindowSurface(win, 6, 4));
  EXPECT_PICTURE(dc, "#.....", "......", "...#..", "......");
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 6);
  std::vector<COLORREF> shown = Composed(win);
  ASSERT_EQ(shown.size(), 24u);
  EXPECT_EQ(shown[size_t(1 * 6 + 1)], RGB(0, 0, 0));  // overlay kept too
  EXPECT_EQ(shown[size_t(3 * 6 + 5)], RGB(255, 255, 255));  // new part: white, empty overlay
  ASSERT_TRUE(brask::ResizeWindowSurface(win, 2, 2));
  EXPECT_PICTURE(dc, "#.", "..");
  ReleaseDC(win, dc);
}

// Every pixel of the back buffer and the overlay given a value of its own.
void Number(HWND win, COLORREF base) {
  for (HDC h : {GetDC(win), brask::GetOverlayDC(win)}) {
    std::vector<COLORREF>& px = brask::gdi::LookupDC(h)->Pixels();
    for (size_t i = 0; i < px.size(); ++i) px[i] = (base + COLORREF(i) * 0x010203u) & 0xFFFFFF;
    base ^= 0x00FF00FFu;
  }
  ReleaseDC(win, GetDC(win));
}

// What a resize must leave: the old top-left part, the rest in the fill colour.
std::vector<COLORREF> Kept(const std::vector<COLORREF>& old, int ow, int oh, int w, int h, COLORREF fill) {
  std::vector<COLORREF> px(size_t(w) * size_t(h), fill);
  for (int y = 0; y < std::min(h, oh); ++y)
    for (int x = 0; x < std::min(w, ow); ++x) px[size_t(y) * size_t(w) + size_t(x)] = old[size_t(y) * size_t(ow) + size_t(x)];
  return px;
}

// Sizes a window goes through, each from the one before: narrower, wider,
// taller and lower within the buffer it holds and beyond it, one axis
// growing while the other shrinks, the same size again.
TEST(GdiWindow, ResizeKeepsTheTopLeftOfBackAndOverlayThroughAnySizes) {
  const std::vector<std::pair<int, int>> sizes = {{9, 6},  {7, 6},  {7, 4},  {9, 6},   {12, 3}, {5, 9},
                                                  {5, 9},  {16, 11}, {3, 2}, {16, 11}, {15, 12}, {1, 1}, {8, 5}};
  Window win(11, 7);
  Number(win, 0x123456);
  int w = 11, h = 7;
  for (const auto& [nw, nh] : sizes) {
    HDC dc = GetDC(win);
    HDC ov = brask::GetOverlayDC(win);
    const std::vector<COLORREF> back = brask::gdi::LookupDC(dc)->Pixels();
    const std::vector<COLORREF> over = brask::gdi::LookupDC(ov)->Pixels();
    ReleaseDC(win, dc);
    ASSERT_TRUE(brask::ResizeWindowSurface(win, nw, nh));
    EXPECT_EQ(brask::gdi::LookupDC(dc)->Pixels(), Kept(back, w, h, nw, nh, RGB(255, 255, 255)))
        << w << "x" << h << " to " << nw << "x" << nh;
    EXPECT_EQ(brask::gdi::LookupDC(ov)->Pixels(), Kept(over, w, h, nw, nh, 0)) << w << "x" << h << " to " << nw << "x" << nh;
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), nw);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), nh);
    w = nw, h = nh;
    Number(win, COLORREF(0x010101u * unsigned(w + h)));
  }
}

// The screen's words of a composed pixel: 0xFFRRGGBB.
uint32_t Screen(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// The window composed for the screen shows what ComposeWindow shows, for the
// whole window and for parts of it (the rest kept as it was), with and
// without an overlay, across resizes; parts outside the window are clipped.
TEST(GdiWindow, ComposedForTheScreenShowsWhatComposeWindowShows) {
  Window win(37, 9);  // rows that are no whole number of four-pixel steps
  HDC dc = GetDC(win);
  std::vector<COLORREF>& back = brask::gdi::LookupDC(dc)->Pixels();
  for (size_t i = 0; i < back.size(); ++i) back[i] = COLORREF(i * 2654435761u) | 0xFF000000u;  // a stray top byte
  ReleaseDC(win, dc);
  const auto check = [&](const char* what) {
    int w = 0, h = 0, w32 = 0, h32 = 0;
    const std::vector<COLORREF> shown = Composed(win);
    ASSERT_NE(brask::ComposeWindow(win, &w, &h), nullptr);
    const struct { RECT part; bool whole; } parts[] = {
        {{3, 2, 30, 7}, false}, {{-5, -5, 2, 100}, false}, {{0, 0, 0, 0}, false}, {{0, 0, w, h}, true}};
    std::vector<uint32_t> expect(shown.size(), 0);
    const uint32_t* px = nullptr;
    for (const auto& p : parts) {
      px = brask::ComposeWindowRgb32(win, &p.part, &w32, &h32);
      ASSERT_NE(px, nullptr);
      ASSERT_EQ(w32, w);
      ASSERT_EQ(h32, h);
      for (LONG y = std::max<LONG>(p.part.top, 0); y < std::min<LONG>(p.part.bottom, h); ++y)
        for (LONG x = std::max<LONG>(p.part.left, 0); x < std::min<LONG>(p.part.right, w); ++x)
          expect[size_t(y) * size_t(w) + size_t(x)] = Screen(shown[size_t(y) * size_t(w) + size_t(x)]);
      if (p.part.right == 2) {
        // Only what the parts so far covered: the rest holds what was left there.
        for (LONG y = 0; y < h; ++y)
          for (LONG x = 0; x < 2; ++x) EXPECT_EQ(px[y * w + x], expect[size_t(y * w + x)]) << what;
      }
    }
    EXPECT_EQ(std::vector<uint32_t>(px, px + size_t(w) * size_t(h)), expect) << what;
    std::vector<uint32_t> whole(size_t(w) * size_t(h));
    for (size_t i = 0; i < whole.size(); ++i) whole[i] = Screen(shown[i]);
    px = brask::ComposeWindowRgb32(win, nullptr, &w32, &h32);
    EXPECT_EQ(std::vector<uint32_t>(px, px + whole.size()), whole) << what << ", all of it";
  };
  check("without an overlay");
  HDC ov = brask::GetOverlayDC(win);
  std::vector<COLORREF>& over = brask::gdi::LookupDC(ov)->Pixels();
  for (size_t i = 0; i < over.size(); ++i) over[i] = (i % 3 == 0) ? RGB(255, 255, 255) : COLORREF(i * 40503u) & 0xFFFFFF;
  check("with an overlay");
  ASSERT_TRUE(brask::ResizeWindowSurface(win, 23, 12));
  check("resized");
  ASSERT_TRUE(brask::ResizeWindowSurface(win, 41, 5));
  check("resized again");
  EXPECT_EQ(brask::ComposeWindowRgb32(nullptr, nullptr, nullptr, nullptr), nullptr);
}

// A surface holds pixel memory only for what was drawn: a new or resized
// window none, plain drawing its back buffer, exclusive-or drawing its overlay
// too; what it shows is the same either way.
TEST(GdiWindow, SurfacesTakePixelMemoryOnlyForWhatIsDrawn) {
  Window win(8, 4);
  HDC dc = GetDC(win);
  HDC ov = brask::GetOverlayDC(win);
  const auto holds = [](HDC h) { return brask::gdi::LookupDC(h)->HoldsPixels(); };
  ASSERT_TRUE(brask::ResizeWindowSurface(win, 300, 200));
  EXPECT_FALSE(holds(dc));
  EXPECT_FALSE(holds(ov));
  ASSERT_TRUE(brask::ResizeWindowSurface(win, 6, 4));

  SetPixel(dc, 1, 1, RGB(0, 0, 0));
  RECT all{0, 0, 6, 4};
  InvalidateRect(win, &all, FALSE);
  PAINTSTRUCT ps;
  ASSERT_NE(BeginPaint(win, &ps), nullptr);
  EndPaint(win, &ps);
  EXPECT_TRUE(holds(dc));
  EXPECT_FALSE(holds(ov)) << "plain drawing and painting leave the overlay empty";
  std::vector<COLORREF> shown = Composed(win);
  ASSERT_EQ(shown.size(), 24u);
  EXPECT_EQ(shown[size_t(1 * 6 + 1)], RGB(0, 0, 0));
  EXPECT_EQ(shown[0], RGB(255, 255, 255));
  EXPECT_FALSE(holds(ov));

  SetROP2(dc, R2_XORPEN);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, 0, 2, nullptr);
  LineTo(dc, 6, 2);
  SelectObject(dc, old);
  DeleteObject(pen);
  EXPECT_TRUE(holds(ov));
  shown = Composed(win);
  EXPECT_EQ(shown[size_t(2 * 6 + 3)], RGB(0, 0, 0));      // white XOR white
  EXPECT_EQ(shown[size_t(3 * 6 + 3)], RGB(255, 255, 255));
  EXPECT_PICTURE(dc, "......", ".#....", "......", "......");  // the back buffer is untouched
  ReleaseDC(win, dc);
}

// The screen's DC answers a display's capabilities (a figure takes its pixels
// per millimetre from them) and is the same DC each time.
TEST(GdiWindow, ScreenDCIsADisplayAt96DotsPerInch) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetWindowDC(nullptr), screen);
  EXPECT_EQ(GetObjectType(screen), DWORD(OBJ_DC));
  EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  const int mm = GetDeviceCaps(screen, HORZSIZE);
  ASSERT_GT(mm, 0);
  EXPECT_NEAR(double(GetDeviceCaps(screen, HORZRES)) / mm, 96 / 25.4, 0.01);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  HDC mem = brask::CreateMemoryDC(4, 4);
  EXPECT_EQ(ReleaseDC(nullptr, mem), 0);
  DeleteDC(mem);
}

TEST(GdiWindow, BadInputFailsCleanly) {
  Window win(10, 10);
  HDC mem = brask::CreateMemoryDC(4, 4);
  const HWND unknown = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
  const HWND foreign = reinterpret_cast<HWND>(mem);  // a DC handle is no window
  for (HWND bad : {HWND(nullptr), unknown, foreign}) {
    SCOPED_TRACE(reinterpret_cast<uintptr_t>(bad));
    RECT r{1, 2, 3, 4};
    PAINTSTRUCT ps{};
    if (bad != nullptr) {  // no window is the screen
      EXPECT_EQ(GetDC(bad), nullptr);
      EXPECT_EQ(GetWindowDC(bad), nullptr);
    }
    EXPECT_EQ(ReleaseDC(bad, mem), 0);
    EXPECT_EQ(BeginPaint(bad, &ps), nullptr);
    EXPECT_FALSE(EndPaint(bad, &ps));
    EXPECT_FALSE(InvalidateRect(bad, nullptr, TRUE));
    EXPECT_FALSE(UpdateWindow(bad));
    EXPECT_FALSE(GetUpdateRect(bad, &r, FALSE));
    EXPECT_FALSE(GetClientRect(bad, &r));
    EXPECT_FALSE(brask::TakeWindowUpdate(bad, &r));
    EXPECT_EQ(r.right, 0);
    EXPECT_FALSE(brask::ResizeWindowSurface(bad, 5, 5));
    EXPECT_FALSE(brask::DestroyWindowSurface(bad));
    EXPECT_EQ(brask::GetOverlayDC(bad), nullptr);
    EXPECT_EQ(brask::ComposeWindow(bad, nullptr, nullptr), nullptr);
  }
  // A DC of another window or a memory DC is not this window's DC.
  EXPECT_EQ(ReleaseDC(win, mem), 0);
  for (auto size : {std::pair{0, 5}, std::pair{5, -1}, std::pair{100000, 10}}) {
    EXPECT_EQ(brask::CreateWindowSurface(size.first, size.second), nullptr);
    EXPECT_FALSE(brask::ResizeWindowSurface(win, size.first, size.second));
  }
  RECT rc;
  ASSERT_TRUE(GetClientRect(win, &rc));
  EXPECT_EQ(rc.right, 10);

  // Once destroyed, the handle and its DCs are gone.
  HWND gone = brask::CreateWindowSurface(3, 3);
  HDC dc = GetDC(gone);
  ASSERT_TRUE(brask::DestroyWindowSurface(gone));
  EXPECT_EQ(GetObjectType(dc), 0);
  EXPECT_EQ(GetDC(gone), nullptr);
  DeleteDC(mem);
}

// Every library answers the colours of the default scheme from one table:
// faces and highlights are not black, the text colours are.
TEST(GdiWindow, SystemColoursAreTheDefaultScheme) {
  const struct {
    int index;
    COLORREF colour;
  } cases[] = {
      {COLOR_WINDOW, RGB(255, 255, 255)},   {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
      {COLOR_BTNFACE, RGB(240, 240, 240)},  {COLOR_BTNSHADOW, RGB(160, 160, 160)},
      {COLOR_HIGHLIGHT, RGB(0, 120, 215)},  {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
      {COLOR_GRAYTEXT, RGB(109, 109, 109)}, {COLOR_ACTIVECAPTION, RGB(153, 180, 209)},
      {COLOR_CAPTIONTEXT, RGB(0, 0, 0)},    {COLOR_INFOBK, RGB(255, 255, 225)},
      {COLOR_INFOTEXT, RGB(0, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(GetSysColor(c.index), c.colour);
  }
}

}  // namespace gdi_window_test
