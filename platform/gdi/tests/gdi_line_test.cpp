// Tests platform/gdi/gdiline.h and the one-pixel lines of gdidraw.cpp.
// Solid lines written row by row give the pixels of the walk pixel by pixel;
// PolyDraw's moves and lines give the pixels of their figures as polylines.
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "gdi/gdidrawstate.h"
#include "gdi/gdiinternal.h"
#include "gdi/gdiline.h"
#include "gdi_test_util.h"

namespace gdi_line_test {

constexpr int kW = 61, kH = 47;

struct Box {
  const char* name;
  int x0, y0, x1, y1;
};
// The whole surface, an inner box the lines cross, a box of one row and one of none.
constexpr Box kBoxes[] = {{"whole", 0, 0, kW, kH},
                          {"inner", 9, 6, 50, 38},
                          {"one row", 0, 20, kW, 21},
                          {"none", 30, 30, 30, 40}};

constexpr int kRops[] = {R2_BLACK,   R2_NOTMERGEPEN, R2_MASKNOTPEN, R2_NOTCOPYPEN, R2_MASKPENNOT, R2_NOT,
                         R2_XORPEN,  R2_NOTMASKPEN,  R2_MASKPEN,    R2_NOTXORPEN,  R2_NOP,        R2_MERGENOTPEN,
                         R2_COPYPEN, R2_MERGEPEN,    R2_MERGEPENNOT, R2_WHITE};

// Segments from a few starts to ends all round them at many slopes, the axes,
// the diagonals and ends far outside the surface among them.
std::vector<std::array<int64_t, 4>> Segments() {
  std::vector<std::array<int64_t, 4>> v;
  const int64_t starts[][2] = {{30, 23}, {0, 0}, {60, 46}, {-7, 12}, {70, -5}};
  for (const auto& s : starts)
    for (int r : {1, 2, 7, 25, 90})
      for (int a = 0; a < 360; a += 5) {
        const double t = a * 3.14159265358979323846 / 180;
        v.push_back({s[0], s[1], s[0] + std::llround(r * std::cos(t)), s[1] + std::llround(r * std::sin(t))});
      }
  for (int64_t d : {-1000000, -3, 3, 1000000}) {
    v.push_back({30, 23, 30 + d, 23});
    v.push_back({30, 23, 30, 23 + d});
    v.push_back({30, 23, 30 + d, 23 + d});
    v.push_back({30, 23, 30 + d, 23 - 2 * d});
  }
  v.push_back({-5000000000LL, 3, 5000000000LL, 40});  // beyond 32-bit coordinates
  return v;
}

std::vector<COLORREF> Noise() {
  std::mt19937 rng(11);
  std::vector<COLORREF> px(size_t(kW) * kH);
  for (COLORREF& c : px) c = rng() & 0xFFFFFF;
  return px;
}

TEST(GdiSolidLine, RowWalkMatchesThePixelWalkForEveryOperationBoxAndSlope) {
  const std::vector<COLORREF> noise = Noise();
  const COLORREF pen = RGB(0x35, 0xA7, 0x5C);
  const std::vector<int64_t> solid;
  for (const Box& box : kBoxes)
    for (int rop : kRops)
      for (const auto& s : Segments()) {
        std::vector<COLORREF> general = noise, fast = noise;
        int64_t posGeneral = 5, posFast = 5;
        brask::gdi::CosmeticSegment(s[0], s[1], s[2], s[3], box.x0, box.y0, box.x1, box.y1, solid, 0, &posGeneral,
                                    [&](int x, int y, bool ink) {
                                      ASSERT_TRUE(ink);
                                      COLORREF& px = general[size_t(y) * kW + size_t(x)];
                                      px = brask::gdi::ApplyRop2(rop, px, pen);
                                    });
        brask::gdi::SolidSegment(s[0], s[1], s[2], s[3], box.x0, box.y0, box.x1, box.y1, fast.data(), kW, &posFast,
                                 [&](COLORREF& px) { px = brask::gdi::ApplyRop2(rop, px, pen); });
        ASSERT_EQ(fast, general) << box.name << ", operation " << rop << ", (" << s[0] << "," << s[1] << ")-(" << s[2]
                                 << "," << s[3] << ")";
        ASSERT_EQ(posFast, posGeneral);
      }
}

// A cosmetic or geometric pen whose pattern is all ink draws through the walk
// pixel by pixel; the same pen solid draws row by row.
struct PenCase {
  const char* name;
  DWORD type;
  DWORD width;
  int scale;  // logical units per device pixel
};
constexpr PenCase kPens[] = {{"cosmetic", PS_COSMETIC, 1, 1},
                             {"geometric 1", PS_GEOMETRIC, 1, 1},
                             {"geometric 2 at half scale", PS_GEOMETRIC, 2, 2},
                             {"geometric 3 at third scale", PS_GEOMETRIC, 3, 3}};

enum class Clip { kNone, kRect, kTwoRects };
enum class Target { kMemory, kWindow };

std::vector<COLORREF> Draw(const PenCase& pc, bool patterned, int rop, Clip clip, Target target) {
  HWND win = target == Target::kWindow ? brask::CreateWindowSurface(kW, kH) : nullptr;
  HDC dc = win ? GetDC(win) : brask::CreateMemoryDC(kW, kH);
  const std::vector<COLORREF> noise = Noise();
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) SetPixel(dc, x, y, noise[size_t(y) * kW + size_t(x)]);
  if (target == Target::kWindow) {  // something on the overlay already
    SetROP2(dc, R2_XORPEN);
    RECT r{3, 3, 40, 30};
    HBRUSH b = CreateSolidBrush(RGB(0x10, 0x80, 0xF0));
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, pc.scale, pc.scale, nullptr);
  SetViewportExtEx(dc, 1, 1, nullptr);
  HRGN rgn = nullptr;
  if (clip == Clip::kRect) rgn = CreateRectRgn(7, 5, 44, 33);
  if (clip == Clip::kTwoRects) {
    rgn = CreateRectRgn(7, 5, 44, 20);
    HRGN second = CreateRectRgn(20, 15, 58, 40);
    CombineRgn(rgn, rgn, second, RGN_OR);
    DeleteObject(second);
  }
  if (rgn) SelectClipRgn(dc, rgn);
  LOGBRUSH lb{BS_SOLID, RGB(0xC3, 0x51, 0x9E), 0};
  const DWORD allInk[] = {60000};
  HPEN pen = ExtCreatePen(pc.type | (patterned ? PS_USERSTYLE : PS_SOLID) | PS_ENDCAP_FLAT, pc.width, &lb,
                          patterned ? 1 : 0, patterned ? allInk : nullptr);
  EXPECT_NE(pen, nullptr) << pc.name;
  HGDIOBJ old = SelectObject(dc, pen);
  SetROP2(dc, rop);
  SetBkMode(dc, OPAQUE);
  std::vector<POINT> ring;
  for (int a = 0; a < 360; a += 7) {
    const double t = a * 3.14159265358979323846 / 180;
    ring.push_back(POINT{LONG(std::lround((30 + 40 * std::cos(t)) * pc.scale)),
                         LONG(std::lround((23 + 27 * std::sin(t) * std::cos(3 * t)) * pc.scale))});
  }
  Polyline(dc, ring.data(), int(ring.size()));
  for (int k = 0; k < 12; ++k) {  // a fan of single lines, the axes among them
    MoveToEx(dc, 30 * pc.scale, 23 * pc.scale, nullptr);
    LineTo(dc, (30 + (k % 4 - 1) * 17 + k) * pc.scale, (23 + (k / 4 - 1) * 19) * pc.scale);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
  if (rgn) DeleteObject(rgn);
  std::vector<COLORREF> shown;
  int w = 0, h = 0;
  if (win) {
    const COLORREF* p = brask::ComposeWindow(win, &w, &h);
    shown.assign(p, p + size_t(w) * size_t(h));
    ReleaseDC(win, dc);
    brask::DestroyWindowSurface(win);
  } else {
    const COLORREF* p = brask::GetDCPixels(dc, &w, &h);
    shown.assign(p, p + size_t(w) * size_t(h));
    DeleteDC(dc);
  }
  return shown;
}

TEST(GdiSolidLine, SolidPensDrawWhatAllInkPatternsDraw) {
  const std::vector<COLORREF> noise = Noise();
  for (const PenCase& pc : kPens)
    for (int rop : kRops)
      for (Clip clip : {Clip::kNone, Clip::kRect, Clip::kTwoRects})
        for (Target target : {Target::kMemory, Target::kWindow}) {
          const std::vector<COLORREF> solid = Draw(pc, false, rop, clip, target);
          const std::vector<COLORREF> patterned = Draw(pc, true, rop, clip, target);
          const std::string what = std::string(pc.name) + ", operation " + std::to_string(rop) + ", clip " +
                                   std::to_string(int(clip)) + ", window " + std::to_string(int(target));
          ASSERT_EQ(solid, patterned) << what;
          if (rop != R2_NOP) {
            EXPECT_NE(solid, noise) << what;
          }
        }
}

}  // namespace gdi_line_test

namespace gdi_line_test {

// Figures of moves and lines (repeated points, a figure of one point, the
// first starting at the current position), drawn by PolyDraw with the pen
// selected, by PolyDrawWith with the pen given, by SolidPolyDrawIn with the
// pen's colour alone, and figure by figure with Polyline.
enum class How { kPolylines, kPolyDraw, kPolyDrawWith, kColour };

struct Drawn {
  std::vector<COLORREF> pixels;
  BOOL drawn = FALSE;
  POINT pos;
  HGDIOBJ pen, brush;
  int bkMode, rop;
};

Drawn DrawFigures(const PenCase& pc, bool patterned, int rop, Clip clip, Target target, How how) {
  HWND win = target == Target::kWindow ? brask::CreateWindowSurface(kW, kH) : nullptr;
  HDC dc = win ? GetDC(win) : brask::CreateMemoryDC(kW, kH);
  const std::vector<COLORREF> noise = Noise();
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) SetPixel(dc, x, y, noise[size_t(y) * kW + size_t(x)]);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, pc.scale, pc.scale, nullptr);
  SetViewportExtEx(dc, 1, 1, nullptr);
  HRGN rgn = nullptr;
  if (clip == Clip::kRect) rgn = CreateRectRgn(7, 5, 44, 33);
  if (clip == Clip::kTwoRects) {
    rgn = CreateRectRgn(7, 5, 44, 20);
    HRGN second = CreateRectRgn(20, 15, 58, 40);
    CombineRgn(rgn, rgn, second, RGN_OR);
    DeleteObject(second);
  }
  if (rgn) SelectClipRgn(dc, rgn);
  LOGBRUSH lb{BS_SOLID, RGB(0xC3, 0x51, 0x9E), 0};
  const DWORD allInk[] = {60000};
  HPEN pen = ExtCreatePen(pc.type | (patterned ? PS_USERSTYLE : PS_SOLID) | PS_ENDCAP_FLAT, pc.width, &lb,
                          patterned ? 1 : 0, patterned ? allInk : nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(0x20, 0x40, 0x60));
  const int s = pc.scale;
  std::vector<POINT> pts;
  std::vector<BYTE> types;
  auto add = [&](int x, int y, BYTE t) {
    pts.push_back(POINT{x * s, y * s});
    types.push_back(t);
  };
  add(50, 8, PT_LINETO);  // from the current position
  add(50, 8, PT_LINETO);
  add(12, 40, PT_LINETO);
  add(3, 3, PT_MOVETO);  // a figure of one point
  add(-20, 30, PT_MOVETO);
  add(70, 20, PT_LINETO);
  add(30, 44, PT_LINETO);
  add(30, 2, PT_LINETO);
  for (int a = 0; a < 360; a += 11) {
    const double t = a * 3.14159265358979323846 / 180;
    add(int(std::lround(30 + 25 * std::cos(t))), int(std::lround(23 + 18 * std::sin(t))),
        a == 0 ? PT_MOVETO : PT_LINETO);
  }
  MoveToEx(dc, 9 * s, 30 * s, nullptr);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldPen = nullptr, oldBrush = nullptr;
  Drawn d;
  if (how != How::kPolyDrawWith && how != How::kColour) {
    oldPen = SelectObject(dc, pen);
    oldBrush = SelectObject(dc, brush);
    SetROP2(dc, rop);
  }
  switch (how) {
    case How::kPolyDraw: EXPECT_TRUE(PolyDraw(dc, pts.data(), types.data(), int(pts.size()))); break;
    case How::kPolyDrawWith:
      EXPECT_TRUE(brask::PolyDrawWith(dc, pen, brush, rop, pts.data(), types.data(), int(pts.size())));
      break;
    case How::kColour:
      d.drawn = brask::SolidPolyDrawIn(dc, lb.lbColor, rop, pts.data(), types.data(), int(pts.size()));
      break;
    case How::kPolylines: {
      std::vector<POINT> fig{POINT{9 * s, 30 * s}};
      auto flush = [&] {
        if (fig.size() >= 2) Polyline(dc, fig.data(), int(fig.size()));
      };
      for (size_t i = 0; i < pts.size(); ++i) {
        if (types[i] == PT_MOVETO) {
          flush();
          fig.assign(1, pts[i]);
        } else {
          fig.push_back(pts[i]);
        }
      }
      flush();
      MoveToEx(dc, pts.back().x, pts.back().y, nullptr);
      break;
    }
  }
  GetCurrentPositionEx(dc, &d.pos);
  d.pen = GetCurrentObject(dc, OBJ_PEN);
  d.brush = GetCurrentObject(dc, OBJ_BRUSH);
  d.bkMode = GetBkMode(dc);
  d.rop = GetROP2(dc);
  if (how != How::kPolyDrawWith && how != How::kColour) {
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
  }
  DeleteObject(pen);
  DeleteObject(brush);
  if (rgn) DeleteObject(rgn);
  int w = 0, h = 0;
  if (win) {
    const COLORREF* p = brask::ComposeWindow(win, &w, &h);
    d.pixels.assign(p, p + size_t(w) * size_t(h));
    ReleaseDC(win, dc);
    brask::DestroyWindowSurface(win);
  } else {
    const COLORREF* p = brask::GetDCPixels(dc, &w, &h);
    d.pixels.assign(p, p + size_t(w) * size_t(h));
    DeleteDC(dc);
  }
  return d;
}

TEST(GdiSolidLine, PolyDrawDrawsWhatItsFiguresDrawAsPolylines) {
  const std::vector<COLORREF> noise = Noise();
  for (const PenCase& pc : kPens)
    for (bool patterned : {false, true})
      for (int rop : {R2_COPYPEN, R2_XORPEN, R2_NOTMERGEPEN, R2_NOP})
        for (Clip clip : {Clip::kNone, Clip::kRect, Clip::kTwoRects})
          for (Target target : {Target::kMemory, Target::kWindow}) {
            const std::string what = std::string(pc.name) + (patterned ? ", patterned" : "") + ", operation " +
                                     std::to_string(rop) + ", clip " + std::to_string(int(clip)) + ", window " +
                                     std::to_string(int(target));
            const Drawn ref = DrawFigures(pc, patterned, rop, clip, target, How::kPolylines);
            if (rop != R2_NOP) {
              EXPECT_NE(ref.pixels, noise) << what;
            }
            for (How how : {How::kPolyDraw, How::kPolyDrawWith}) {
              const Drawn d = DrawFigures(pc, patterned, rop, clip, target, how);
              const std::string with = what + (how == How::kPolyDraw ? ", selected" : ", given");
              ASSERT_EQ(d.pixels, ref.pixels) << with;
              EXPECT_EQ(d.pos.x, ref.pos.x) << with;
              EXPECT_EQ(d.pos.y, ref.pos.y) << with;
            }
          }
}

// The colour alone draws what every pen of solid one-pixel lines draws, or
// refuses and draws nothing where the general path is needed (two clip
// rectangles, an operation on a window that does not go to its overlay).
TEST(GdiSolidLine, TheColourAloneDrawsWhatASolidOnePixelPenDraws) {
  const std::vector<COLORREF> noise = Noise();
  for (const PenCase& pc : kPens)
    for (int rop : {R2_COPYPEN, R2_XORPEN, R2_NOTMERGEPEN, R2_NOP, 0})
      for (Clip clip : {Clip::kNone, Clip::kRect, Clip::kTwoRects})
        for (Target target : {Target::kMemory, Target::kWindow}) {
          const std::string what = std::string(pc.name) + ", operation " + std::to_string(rop) + ", clip " +
                                   std::to_string(int(clip)) + ", window " + std::to_string(int(target));
          // Operation 0 is no operation: the context's own (copy) stays.
          const Drawn ref = DrawFigures(pc, false, rop == 0 ? R2_COPYPEN : rop, clip, target, How::kPolyDraw);
          const Drawn d = DrawFigures(pc, false, rop, clip, target, How::kColour);
          const bool onOverlay = rop == R2_XORPEN || rop == R2_NOP;
          const bool general = clip == Clip::kTwoRects || (target == Target::kWindow && !onOverlay);
          EXPECT_EQ(d.drawn, general ? FALSE : TRUE) << what;
          if (d.drawn) {
            ASSERT_EQ(d.pixels, ref.pixels) << what;
            EXPECT_EQ(d.pos.x, ref.pos.x) << what;
            EXPECT_EQ(d.pos.y, ref.pos.y) << what;
          } else {
            ASSERT_EQ(d.pixels, noise) << what << ": refused, nothing drawn";
            EXPECT_EQ(d.pos.x, 9 * pc.scale) << what;
            EXPECT_EQ(d.pos.y, 30 * pc.scale) << what;
          }
          EXPECT_EQ(d.pen, GetStockObject(BLACK_PEN)) << what << ": the context's pen stays";
          EXPECT_EQ(d.rop, R2_COPYPEN) << what;
        }
  HDC dc = brask::CreateMemoryDC(kW, kH);
  const POINT pts[3] = {{2, 2}, {40, 2}, {50, 30}};
  const BYTE bezier[3] = {PT_MOVETO, PT_BEZIERTO, PT_LINETO};
  EXPECT_FALSE(brask::SolidPolyDrawIn(dc, RGB(255, 0, 0), R2_COPYPEN, pts, bezier, 3));
  EXPECT_EQ(GetPixel(dc, 20, 2), RGB(255, 255, 255));
  BeginPath(dc);
  const BYTE lines[3] = {PT_MOVETO, PT_LINETO, PT_LINETO};
  EXPECT_FALSE(brask::SolidPolyDrawIn(dc, RGB(255, 0, 0), R2_COPYPEN, pts, lines, 3)) << "a path under way";
  AbortPath(dc);
  EXPECT_EQ(GetPixel(dc, 20, 2), RGB(255, 255, 255));
  EXPECT_FALSE(brask::SolidPolyDrawIn(nullptr, RGB(255, 0, 0), R2_COPYPEN, pts, lines, 3));
  DeleteDC(dc);
}

// A held DC draws what its handle draws, a DC deleted meanwhile unseen; the
// holder of a DIB section, whose bits are brought in at each call, and an
// empty one refuse and leave the handle's form to draw.
TEST(GdiSolidLine, AHeldContextDrawsWhatItsHandleDraws) {
  const POINT pts[4] = {{2, 2}, {40, 2}, {50, 30}, {3, 29}};
  const BYTE types[4] = {PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO};
  HDC byHandle = brask::CreateMemoryDC(kW, kH), held = brask::CreateMemoryDC(kW, kH);
  brask::HeldDC holder(held);
  ASSERT_TRUE(holder);
  for (int rop : {R2_COPYPEN, R2_XORPEN}) {
    EXPECT_TRUE(brask::SolidPolyDrawIn(byHandle, RGB(10, 200, 30), rop, pts, types, 4));
    EXPECT_TRUE(brask::SolidPolyDrawIn(holder, RGB(10, 200, 30), rop, pts, types, 4));
  }
  int w = 0, h = 0;
  const COLORREF* a = brask::GetDCPixels(byHandle, &w, &h);
  const std::vector<COLORREF> expected(a, a + size_t(w) * size_t(h));
  const COLORREF* b = brask::GetDCPixels(held, &w, &h);
  EXPECT_EQ(std::vector<COLORREF>(b, b + size_t(w) * size_t(h)), expected);
  POINT pos{};
  GetCurrentPositionEx(held, &pos);
  EXPECT_EQ(pos.x, 3);
  EXPECT_EQ(pos.y, 29);
  DeleteDC(held);
  EXPECT_TRUE(brask::SolidPolyDrawIn(holder, RGB(10, 200, 30), R2_COPYPEN, pts, types, 4));
  holder.Reset();
  EXPECT_FALSE(holder);
  EXPECT_FALSE(brask::SolidPolyDrawIn(holder, RGB(10, 200, 30), R2_COPYPEN, pts, types, 4));
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  EXPECT_FALSE(brask::HeldDC(reinterpret_cast<HDC>(brush)));
  DeleteObject(brush);

  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = kW;
  bi.bmiHeader.biHeight = -kH;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bm, nullptr);
  HDC section = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(section, bm);
  brask::HeldDC sectionHolder(section);
  ASSERT_TRUE(sectionHolder);
  EXPECT_FALSE(brask::SolidPolyDrawIn(sectionHolder, RGB(10, 200, 30), R2_COPYPEN, pts, types, 4));
  EXPECT_EQ(static_cast<const uint32_t*>(bits)[2 * kW + 20], 0u) << "nothing drawn";
  EXPECT_TRUE(brask::SolidPolyDrawIn(section, RGB(10, 200, 30), R2_COPYPEN, pts, types, 4));
  EXPECT_EQ(GetPixel(section, 20, 2), RGB(10, 200, 30));
  SelectObject(section, old);
  DeleteDC(section);
  DeleteObject(bm);
  DeleteDC(byHandle);
}

// PolyDrawWith leaves the context's own pen, brush, background mode and
// raster operation in place; a handle that is no context is refused.
TEST(GdiSolidLine, PolyDrawWithKeepsTheContextsSelection) {
  HDC dc = brask::CreateMemoryDC(kW, kH);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(0, 255, 0));
  SetROP2(dc, R2_MERGEPEN);
  const HGDIOBJ pen0 = GetCurrentObject(dc, OBJ_PEN), brush0 = GetCurrentObject(dc, OBJ_BRUSH);
  HPEN pen = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  const POINT pts[3] = {{2, 2}, {40, 2}, {50, 30}};
  const BYTE types[3] = {PT_MOVETO, PT_LINETO, PT_LINETO};
  EXPECT_TRUE(brask::PolyDrawWith(dc, pen, brush, R2_COPYPEN, pts, types, 3));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen0);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush0);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetROP2(dc), R2_MERGEPEN);
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 6, 2), RGB(255, 255, 255)) << "the dots' gaps stay transparent";
  const BYTE bad[3] = {PT_MOVETO, 0x10, PT_LINETO};
  EXPECT_FALSE(brask::PolyDrawWith(dc, pen, brush, R2_COPYPEN, pts, bad, 3));
  EXPECT_FALSE(brask::PolyDrawWith(reinterpret_cast<HDC>(brush), pen, brush, R2_COPYPEN, pts, types, 3));
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteDC(dc);
}

}  // namespace gdi_line_test
