// Helpers for the raster_*_test.cpp tests.
// Raster test helpers: images filled with a known pattern, pixel comparison and
// BMP files in the header forms other writers use.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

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

inline void PutLe32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char(v >> (8 * i));
}

inline std::string Le32String(uint32_t v) {
  std::string s(4, '\0');
  PutLe32(s, 0, v);
  return s;
}

// A BMP file as other writers make it: any header size (12 for the OS/2 core
// header), the masks inside headers of 52 bytes and more, `entries` 4-byte
// entries after the header (the three masks first for bit fields behind a
// 40-byte header) and the pixels right after them.
struct BmpForm {
  uint32_t headerSize = 40;
  int depth = 8;
  uint32_t compression = BI_RGB;
  uint32_t entries = 0;
  uint32_t clrUsed = 0;
  int width = 1, height = 1;
};

inline uint32_t MaskOf(int depth, int c) {
  static const uint32_t m16[3] = {0xF800, 0x07E0, 0x001F}, m32[3] = {0xFF0000, 0xFF00, 0xFF};
  return depth == 16 ? m16[c] : m32[c];
}

inline RGBQUAD EntryOf(uint32_t i) { return RGBQUAD{BYTE(i), BYTE(i ^ 0x55), BYTE(255 - i), 0}; }

inline std::string Bmp(const BmpForm& s) {
  const uint32_t stride = ((uint32_t(s.width) * uint32_t(s.depth) + 31) / 32) * 4;
  const uint32_t image = stride * uint32_t(std::abs(s.height));
  std::string info(s.headerSize, '\0');
  if (s.headerSize >= 40) {
    BITMAPINFOHEADER h{};
    h.biSize = s.headerSize;
    h.biWidth = s.width;
    h.biHeight = s.height;
    h.biPlanes = 1;
    h.biBitCount = WORD(s.depth);
    h.biCompression = s.compression;
    h.biSizeImage = image;
    h.biClrUsed = s.clrUsed;
    std::memcpy(info.data(), &h, 40);
    if (s.headerSize >= 52)
      for (int c = 0; c < 3; ++c) PutLe32(info, 40 + 4 * size_t(c), MaskOf(s.depth, c));
  } else if (s.headerSize >= 12) {
    PutLe32(info, 0, s.headerSize);
    info[4] = char(s.width), info[6] = char(s.height), info[8] = 1, info[10] = char(s.depth);
  }
  std::string colours;
  const bool masksFirst = s.compression == BI_BITFIELDS && s.headerSize < 52;
  for (uint32_t i = 0; i < s.entries; ++i) {
    if (masksFirst && i < 3) {
      colours += Le32String(MaskOf(s.depth, int(i)));
      continue;
    }
    const RGBQUAD q = EntryOf(i - (masksFirst ? 3 : 0));
    colours.append(reinterpret_cast<const char*>(&q), 4);
  }
  const std::string pixels(image, '\x01');
  std::string fh = "BM" + Le32String(uint32_t(14 + info.size() + colours.size() + pixels.size())) +
                   std::string(4, '\0') + Le32String(uint32_t(14 + info.size() + colours.size()));
  return fh + info + colours + pixels;
}

}  // namespace raster_test
