// Helpers for the gdi_*_test.cpp tests.
// Small helpers of the GDI tests: ASCII pictures of a DC's pixels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "gdi/wingdi.h"

namespace gdi_test {

// Pixels as text rows: '.' white, '#' black, other colours by the legend, '?' unknown.
inline std::vector<std::string> Picture(HDC dc, const std::map<COLORREF, char>& legend = {}) {
  int w = 0, h = 0;
  const COLORREF* px = brask::GetDCPixels(dc, &w, &h);
  std::vector<std::string> rows;
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x) {
      COLORREF c = px[y * w + x];
      auto it = legend.find(c);
      if (it != legend.end())
        row += it->second;
      else if (c == RGB(255, 255, 255))
        row += '.';
      else if (c == RGB(0, 0, 0))
        row += '#';
      else
        row += '?';
    }
    rows.push_back(row);
  }
  return rows;
}

inline std::string Joined(const std::vector<std::string>& rows) {
  std::string s = "\n";
  for (const auto& r : rows) s += r + "\n";
  return s;
}

#define EXPECT_PICTURE(dc, ...) \
  EXPECT_EQ(gdi_test::Joined(gdi_test::Picture(dc)), gdi_test::Joined(std::vector<std::string>{__VA_ARGS__}))

// The box around the pixels that are not white, and their number.
struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, ink = 0;
};
inline Box InkBox(HDC dc) {
  int w = 0, h = 0;
  const COLORREF* px = brask::GetDCPixels(dc, &w, &h);
  Box b;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((px[y * w + x] & 0xFFFFFF) != 0xFFFFFF) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
        ++b.ink;
      }
  return b;
}

// A memory DC that deletes itself.
struct MemDC {
  HDC dc;
  MemDC(int w, int h) : dc(brask::CreateMemoryDC(w, h)) {}
  ~MemDC() { DeleteDC(dc); }
  operator HDC() const { return dc; }
  std::vector<COLORREF> Pixels() const {
    int w = 0, h = 0;
    const COLORREF* p = brask::GetDCPixels(dc, &w, &h);
    return std::vector<COLORREF>(p, p + w * h);
  }
};

}  // namespace gdi_test
