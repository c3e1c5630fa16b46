// The plug-in's cursors, drawn as 32 by 32 pixel images: black strokes with a
// white rim, hot spot in the middle.
#include <cmath>
#include <cstdlib>

#include "TandleTable.h"
#include "gdi/winicon.h"

namespace {

constexpr int kSize = 32;
constexpr int kMid = 15;

struct Canvas {
  bool ink[kSize][kSize] = {};
  void Dot(int x, int y) {
    if (x >= 0 && x < kSize && y >= 0 && y < kSize) ink[y][x] = true;
  }
  // A stroke from the middle toward (dx, dy) of length n, with a head at its end.
  void Arrow(int dx, int dy, int from, int n) {
    for (int i = from; i <= n; ++i) Dot(kMid + dx * i, kMid + dy * i);
    const int tx = kMid + dx * n, ty = kMid + dy * n;
    for (int k = 1; k <= 4; ++k) {
      // The head's two sides run back from the tip at 45 degrees to the stroke.
      Dot(tx - dx * k - dy * k, ty - dy * k + dx * k);
      Dot(tx - dx * k + dy * k, ty - dy * k - dx * k);
    }
  }
};

// Directions of the scroll cursors: the resource id and its unit step.
struct Direction {
  int id, dx, dy;
};
constexpr Direction kDirections[] = {
    {104, 0, -1}, {113, 0, 1}, {102, -1, 0}, {110, 1, 0}, {105, -1, -1}, {103, 1, -1}, {109, -1, 1}, {107, 1, 1},
};

bool Draw(int nID, Canvas& c) {
  if (nID == 106) {
    for (const Direction& d : kDirections)
      if (d.dx == 0 || d.dy == 0) c.Arrow(d.dx, d.dy, 0, 12);
    return true;
  }
  if (nID == 7011) {
    for (int a = 0; a < 360; a += 4) {
      const double r = a * 3.14159265358979 / 180;
      c.Dot(12 + static_cast<int>(std::lround(7 * std::cos(r))), 12 + static_cast<int>(std::lround(7 * std::sin(r))));
    }
    for (int i = 0; i < 8; ++i) c.Dot(18 + i, 18 + i), c.Dot(19 + i, 18 + i);
    for (int i = 9; i <= 15; ++i) c.Dot(i, 12), c.Dot(12, i);
    return true;
  }
  for (const Direction& d : kDirections) {
    if (d.id != nID) continue;
    for (int y = kMid - 1; y <= kMid + 1; ++y)
      for (int x = kMid - 1; x <= kMid + 1; ++x) c.Dot(x, y);
    c.Arrow(d.dx, d.dy, 3, d.dx && d.dy ? 9 : 12);
    return true;
  }
  return false;
}

}  // namespace

HCURSOR roTandleLoadCursor(int nID) {
  Canvas c;
  if (!Draw(nID, c)) return nullptr;
  brask::IconImage image;
  image.width = image.height = kSize;
  image.isIcon = FALSE;
  image.hotspot = POINT{kMid, kMid};
  image.colors.assign(kSize * kSize, RGB(255, 255, 255));
  image.mask.assign(kSize * kSize, 1);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (c.ink[y][x]) {
        image.mask[y * kSize + x] = 0;
        image.colors[y * kSize + x] = RGB(0, 0, 0);
        continue;
      }
      // The rim: white next to a stroke.
      for (int n = 0; n < 4; ++n) {
        const int nx = x + (n == 0) - (n == 1), ny = y + (n == 2) - (n == 3);
        if (nx >= 0 && nx < kSize && ny >= 0 && ny < kSize && c.ink[ny][nx]) image.mask[y * kSize + x] = 0;
      }
    }
  return brask::CreateIconFromImage(image);
}
