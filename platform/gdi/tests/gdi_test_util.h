// Helpers for the gdi_*_test.cpp tests.
// Small helpers of the GDI tests: ASCII pictures of a DC's pixels.
#pragma once

#include <gtest/gtest.h>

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
