#include "figure/roFigColor.h"

#include <cmath>
#include <cstring>

namespace roFigColor_detail {

constexpr COLORREF Rgb(int r, int g, int b) { return static_cast<COLORREF>(r | (g << 8) | (b << 16)); }

constexpr COLORREF kDefaultPalette[41] = {
    Rgb(0, 0, 255),     Rgb(64, 0, 255),    Rgb(128, 0, 255),  Rgb(192, 0, 255),  Rgb(255, 0, 255),
    Rgb(255, 0, 192),   Rgb(255, 0, 128),   Rgb(255, 0, 64),   Rgb(255, 0, 0),    Rgb(255, 64, 0),
    Rgb(255, 128, 0),   Rgb(255, 192, 0),   Rgb(255, 255, 0),  Rgb(192, 255, 0),  Rgb(128, 255, 0),
    Rgb(64, 255, 0),    Rgb(0, 255, 0),     Rgb(0, 255, 64),   Rgb(0, 255, 128),  Rgb(0, 255, 192),
    Rgb(0, 255, 255),   Rgb(0, 192, 255),   Rgb(0, 128, 255),  Rgb(0, 64, 255),   Rgb(0, 0, 128),
    Rgb(64, 0, 128),    Rgb(128, 0, 128),   Rgb(128, 0, 64),   Rgb(128, 0, 0),    Rgb(128, 64, 0),
    Rgb(128, 128, 0),   Rgb(64, 128, 0),    Rgb(0, 128, 0),    Rgb(0, 128, 64),   Rgb(0, 128, 128),
    Rgb(0, 64, 128),    Rgb(0, 0, 0),       Rgb(64, 64, 64),   Rgb(128, 128, 128), Rgb(192, 192, 192),
    Rgb(255, 255, 255),
};
constexpr uint16_t kPens[16] = {16, 20, 40, 4, 0, 32, 34, 26, 30, 39, 16, 20, 40, 4, 0, 39};
constexpr uint16_t kSystemPens[16] = {36, 10, 8, 12, 38, 4, 40, 28, 4, 40, 38, 4, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};

struct Lab {
  double l, a, b;
};

double F(double t) { return t > 0.008856 ? std::cbrt(t) : (903.3 * t + 16.0) / 116.0; }

Lab ToLab(COLORREF c) {
  const double r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  const double x = (0.412453 * r + 0.357580 * g + 0.180423 * b) / 255.0;
  const double y = (0.212671 * r + 0.715160 * g + 0.072169 * b) / 255.0;
  const double z = (0.019334 * r + 0.119193 * g + 0.950227 * b) / 255.0;
  const double fx = F(x), fy = F(y), fz = F(z);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// Pens whose colour index is 256 or more take the entry nearest to their
// default colour; stops at the first pen without a default index.
bool CheckPens(ColorPen* pens, const uint16_t* defaults, const COLORREF* palette) {
  bool changed = false;
  for (int i = 0; i < 16; ++i) {
    if (defaults[i] > 256) break;
    if (pens[i].color < 256) continue;
    const COLORREF wanted = defaults[i] < 41 ? kDefaultPalette[defaults[i]] : Rgb(255, 255, 255);
    int index = -1;
    roFindPaletteIndex2(palette, 256, wanted, &index);
    pens[i].color = static_cast<uint16_t>(index);
    changed = true;
  }
  return changed;
}

}  // namespace roFigColor_detail

void roGetDefaultColorInfo(ColorInfo* info) {
  using namespace roFigColor_detail;
  if (info == nullptr) return;
  memset(info, 0, sizeof(*info));
  for (COLORREF& c : info->palette) c = 0xFFFFFF;
  memcpy(info->palette, kDefaultPalette, sizeof(kDefaultPalette));
  for (int i = 0; i < 16; ++i) {
    info->pen[i].color = kPens[i];
    info->pen[i].width = 0.0f;
    info->systemPen[i].color = kSystemPens[i];
    info->systemPen[i].width = i == 4 ? 3.0f : 1.0f;
  }
}

int roFindPaletteIndex2(const COLORREF* palette, int count, COLORREF colour, int* index) {
  using namespace roFigColor_detail;
  int best = -1;
  if (palette != nullptr && count > 0) {
    for (int i = 0; i < count; ++i) {
      if (palette[i] == colour) {
        if (index != nullptr) *index = i;
        return 1;
      }
    }
    const Lab want = ToLab(colour);
    double bestDist = 0;
    for (int i = 0; i < count; ++i) {
      const Lab c = ToLab(palette[i]);
      const double d = (c.l - want.l) * (c.l - want.l) + (c.a - want.a) * (c.a - want.a) + (c.b - want.b) * (c.b - want.b);
      if (best < 0 || d < bestDist) {
        best = i;
        bestDist = d;
      }
    }
  }
  if (index != nullptr) *index = best;
  return 2;
}

int roFindPaletteIndex(const COLORREF* palette, COLORREF colour, int* index, int) {
  return roFindPaletteIndex2(palette, 256, colour, index);
}

int roCheckPaletteIndex(ColorInfo* info) {
  using namespace roFigColor_detail;
  if (info == nullptr) return 0;
  const bool pens = CheckPens(info->pen, kPens, info->palette);
  const bool system = CheckPens(info->systemPen, kSystemPens, info->palette);
  return pens || system ? 1 : 0;
}
