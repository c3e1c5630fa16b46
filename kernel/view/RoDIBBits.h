// Pixel helpers over stored rows of device-independent bitmaps.
#pragma once

#include <cstdint>
#include <cstring>

inline bool roDepthOk(int d) { return d == 1 || d == 4 || d == 8 || d == 16 || d == 24 || d == 32; }

// Palette index of pixel x in a row of 1, 4 or 8 bits per pixel.
inline int roGetIndex(const uint8_t* row, int x, int depth) {
  switch (depth) {
    case 1:
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default:
      return row[x];
  }
}

inline void roSetIndex(uint8_t* row, int x, int depth, int v) {
  switch (depth) {
    case 1: {
      const uint8_t bit = uint8_t(0x80 >> (x & 7));
      row[x >> 3] = v ? uint8_t(row[x >> 3] | bit) : uint8_t(row[x >> 3] & ~bit);
      break;
    }
    case 4:
      row[x >> 1] = (x & 1) ? uint8_t((row[x >> 1] & 0xF0) | (v & 0x0F)) : uint8_t((row[x >> 1] & 0x0F) | (v << 4));
      break;
    default:
      row[x] = uint8_t(v);
  }
}

// Copies n pixels of a row from column sx to column dx; whole bytes when both
// columns start on a byte, else pixel by pixel.
inline void roCopyPixels(uint8_t* dst, int dx, const uint8_t* src, int sx, int n, int depth) {
  if (n <= 0) return;
  if (depth >= 8) {
    const int b = depth / 8;
    std::memmove(dst + size_t(dx) * b, src + size_t(sx) * b, size_t(n) * b);
    return;
  }
  if ((int64_t(dx) * depth) % 8 == 0 && (int64_t(sx) * depth) % 8 == 0 && (int64_t(n) * depth) % 8 == 0) {
    std::memmove(dst + int64_t(dx) * depth / 8, src + int64_t(sx) * depth / 8, size_t(int64_t(n) * depth / 8));
    return;
  }
  for (int i = 0; i < n; ++i) roSetIndex(dst, dx + i, depth, roGetIndex(src, sx + i, depth));
}
