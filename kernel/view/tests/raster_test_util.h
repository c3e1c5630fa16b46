// Helpers for the raster_*_test.cpp tests.
// Raster test helpers: images filled with a known pattern and pixel comparison.
#pragma once

#include <gtest/gtest.h>

#include "view/RoDIB.h"

namespace raster_test {

// The pattern colour of pixel (x, y) for an image of the given depth: palette
// images cycle through their entries, deeper images mix x and y into channels.
inline RGBQUAD PatternColour(const CRoDIB& dib, int x, int y) {
  const int depth = dib.GetBitCount();
  if (depth <= 8) {
    const int n = 1 << depth;
    const int i = (x * 7 + y * 3) % n;
    RGBQUAD q = dib.GetColors()[i];
    q.rgbReserved = BYTE(i);
    return q;
  }
  RGBQUAD q{BYTE((x * 37 + y * 11) & 0xFF), BYTE((x * 5 + y * 53) & 0xFF), BYTE((x * 97 + y * 7) & 0xFF), 0};
  return q;
}

inline void FillPattern(CRoDIB& dib) {
  const int w = dib.GetWidth(), h = std::abs(dib.GetHeight());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) dib.sSetPixel(x, y, PatternColour(dib, x, y));
}

// Pixels compared by colour (red, green, blue).
inline ::testing::AssertionResult SamePixels(const CRoDIB& a, const CRoDIB& b) {
  if (a.GetWidth() != b.GetWidth() || std::abs(a.GetHeight()) != std::abs(b.GetHeight()))
    return ::testing::AssertionFailure() << "size " << a.GetWidth() << "x" << a.GetHeight() << " vs "
                                         << b.GetWidth() << "x" << b.GetHeight();
  for (int y = 0; y < std::abs(a.GetHeight()); ++y)
    for (int x = 0; x < a.GetWidth(); ++x) {
      RGBQUAD p = a.GetPixel(x, y), q = b.GetPixel(x, y);
      if (p.rgbRed != q.rgbRed || p.rgbGreen != q.rgbGreen || p.rgbBlue != q.rgbBlue)
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << "): " << int(p.rgbRed) << "," << int(p.rgbGreen) << ","
               << int(p.rgbBlue) << " vs " << int(q.rgbRed) << "," << int(q.rgbGreen) << "," << int(q.rgbBlue);
    }
  return ::testing::AssertionSuccess();
}

}  // namespace raster_test
