// Tests platform/gdi/gdiline.h and the one-pixel lines of gdidraw.cpp.
// Solid lines written row by row give the pixels of the walk pixel by pixel.
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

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
