// Tests kernel/view/RoDIBRegion.cpp.
// Row spans of a key colour, region ownership, translation and pasting at
// negative positions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "view/RoDIB.h"

namespace dib_region_test {

// Spans of row y of a region, as [left, right) pairs.
std::vector<std::pair<int, int>> Spans(HRGN rgn, int y, int width) {
  std::vector<std::pair<int, int>> out;
  for (int x = 0; x < width;) {
    if (!PtInRegion(rgn, x, y)) {
      ++x;
      continue;
    }
    int r = x;
    while (r < width && PtInRegion(rgn, r, y)) ++r;
    out.emplace_back(x, r);
    x = r;
  }
  return out;
}

TEST(DibRegion, SpansOfOneRowByMode) {
  // 0 0 1 1 0 1 0 with 1 the key colour.
  const std::vector<bool> key = {false, false, true, true, false, true, false};
  HRGN plain = roMakeSpanRegion(key, 7, 1, 0);
  HRGN joined = roMakeSpanRegion(key, 7, 1, 1);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(joined, nullptr);
  using S = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Spans(plain, 0, 7), (S{{0, 2}, {4, 5}, {6, 7}}));
  EXPECT_EQ(Spans(joined, 0, 7), (S{{0, 2}, {4, 7}}));
  DeleteObject(plain);
  DeleteObject(joined);
  EXPECT_EQ(roMakeSpanRegion(std::vector<bool>(6, true), 3, 2, 0), nullptr);
}

TEST(DibRegion, TransparentRegionOfAKeyColour) {
  CRoDIB d;
  ASSERT_EQ(d.CreateNewDIB(24, 4, 2, 0), 0);  // white
  const RGBQUAD white{255, 255, 255, 0}, red{0, 0, 255, 0};
  ASSERT_EQ(d.MakeTransparentRGN(white, 0), 0);
  EXPECT_EQ(d.GetTransparentRGN(), nullptr);  // all key: empty
  ASSERT_EQ(d.MakeTransparentRGN(red, 0), 0);
  ASSERT_NE(d.GetTransparentRGN(), nullptr);
  using S = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Spans(d.GetTransparentRGN(), 0, 4), (S{{0, 4}}));
  EXPECT_EQ(Spans(d.GetTransparentRGN(), 1, 4), (S{{0, 4}}));
  // An AND region limits it.
  d.SetAndRGN(CreateRectRgn(1, 0, 3, 2));
  ASSERT_EQ(d.MakeTransparentRGN(red, 0), 0);
  EXPECT_EQ(Spans(d.GetTransparentRGN(), 0, 4), (S{{1, 3}}));
  CRoDIB none;
  EXPECT_EQ(none.MakeTransparentRGN(red, 0), -1);
}

// The caller keeps its region: combining into an image without a region
// takes a copy, so deleting the caller's region leaves the image's intact.
// Spans of one row of opaque flags by mode, pixel by pixel.
std::vector<std::pair<int, int>> ExpectedSpans(const std::vector<bool>& opaque, int mode) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < int(opaque.size()); ++x) {
    if (!opaque[x]) continue;
    if (!runs.empty() && runs.back().second == x)
      runs.back().second = x + 1;
    else
      runs.emplace_back(x, x + 1);
  }
  if (mode == 0 || runs.size() < 2) return runs;
  std::vector<std::pair<int, int>> out;
  size_t i = 0;
  if (runs[0].first == 0) out.push_back(runs[i++]);
  if (i < runs.size()) out.emplace_back(runs[i].first, runs.back().second);
  return out;
}

// Every depth compared in place or through GetPixel, widths around the blocks
// of four and sixteen pixels (all key, all opaque or mixed), both modes, with
// and without an AND region of two parts.
TEST(DibRegion, TransparentRegionMatchesEveryPixel) {
  const RGBQUAD white{255, 255, 255, 0};
  const RGBQUAD colours[] = {{0, 0, 0, 0}, white, {255, 255, 254, 0}, {0, 0, 255, 0}};
  for (int depth : {16, 24, 32}) {
    for (int width : {1, 3, 4, 5, 8, 9, 13, 16, 17, 40, 53}) {
      for (int mode : {0, 1}) {
        for (bool limited : {false, true}) {
          SCOPED_TRACE(std::to_string(depth) + " bits, width " + std::to_string(width) + ", mode " +
                       std::to_string(mode) + (limited ? ", AND region" : ""));
          const int height = 6;
          CRoDIB d;
          ASSERT_EQ(d.CreateNewDIB(depth, width, height, 0), 0);
          for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
              const int block = (x / 16 + y) % 3;  // all key, all black, or mixed
              d.sSetPixel(x, y, colours[block == 0 ? 1 : block == 1 ? 0 : (x * x + 3 * y + x * y) % 5 % 4]);
            }
          HRGN area = nullptr;
          if (limited) {
            area = CreateRectRgn(1, 0, width, 3);
            HRGN second = CreateRectRgn(0, 4, 2, 6);
            CombineRgn(area, area, second, RGN_OR);
            DeleteObject(second);
            d.SetAndRGN(area);
          }
          ASSERT_EQ(d.MakeTransparentRGN(white, mode), 0);
          HRGN got = d.GetTransparentRGN();
          bool any = false;
          for (int y = 0; y < height; ++y) {
            std::vector<bool> opaque(static_cast<size_t>(width), false);
            for (int x = 0; x < width; ++x) {
              const RGBQUAD q = d.GetPixel(x, y);
              const bool key = q.rgbRed == white.rgbRed && q.rgbGreen == white.rgbGreen && q.rgbBlue == white.rgbBlue;
              opaque[x] = !key && (!area || PtInRegion(area, x, y));
              any = any || opaque[x];
            }
            const auto spans = got ? Spans(got, y, width) : std::vector<std::pair<int, int>>{};
            EXPECT_EQ(spans, ExpectedSpans(opaque, mode)) << "row " << y;
          }
          EXPECT_EQ(got != nullptr, any);
        }
      }
    }
  }
}

// The transformed region pixel row by pixel row: one polygon per run, united one at a time.
HRGN TurnedRowByRow(HRGN src, POINT o, double angle, double scale, POINT p) {
  const double a = angle * 3.141592653589 / 180.0;
  const float m11 = float(std::cos(a) * scale), m12 = float(-std::sin(a) * scale);
  const float m21 = float(std::sin(a) * scale), m22 = float(std::cos(a) * scale);
  const float dx = float(p.x - o.x * scale - 0.5 * scale), dy = float(p.y - o.y * scale - 0.5 * scale);
  auto map = [&](double x, double y) {
    return POINT{LONG(std::lround(x * m11 + y * m21 + dx)), LONG(std::lround(x * m12 + y * m22 + dy))};
  };
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  RECT box{};
  GetRgnBox(src, &box);
  for (int y = box.top; y < box.bottom; ++y) {
    for (const auto& [x, r] : Spans(src, y, box.right)) {
      const POINT c[4] = {map(x + 0.5, y + 0.5), map(r + 0.5, y + 0.5), map(r + 0.5, y + 1.5), map(x + 0.5, y + 1.5)};
      HRGN piece = CreatePolygonRgn(c, 4, WINDING);
      CombineRgn(out, out, piece, RGN_OR);
      DeleteObject(piece);
    }
  }
  return out;
}

TEST(DibRegion, TurnedAndScaledRegionMatchesRowByRowPolygons) {
  // A ring with a notch and a lone pixel: holes, several spans a row, single-pixel rows.
  const int W = 12, H = 10;
  std::vector<bool> key(size_t(W * H));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int dx = 2 * x - 11, dy = 2 * y - 9, rr = dx * dx + dy * dy;
      key[size_t(y * W + x)] = !((rr < 100 && rr > 20 && !(x > 8 && y == 4)) || (x == 0 && y == 0));
    }
  CRoDIB d;
  ASSERT_EQ(d.CreateNewDIB(24, W, H, 0), 0);
  d.SetTransparentRGN(roMakeSpanRegion(key, W, H, 0));
  ASSERT_NE(d.GetTransparentRGN(), nullptr);
  struct Case {
    double angle, scale;
  } cases[] = {{30, 1}, {90, 0.5}, {45, 2.5}, {0, 2}, {200, 0.3}, {-15, 1.7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.angle) + " degrees, scale " + std::to_string(c.scale));
    HRGN got = d.TranslateRGN(POINT{3, 2}, c.angle, c.scale, POINT{40, 30});
    HRGN want = TurnedRowByRow(d.GetTransparentRGN(), POINT{3, 2}, c.angle, c.scale, POINT{40, 30});
    ASSERT_NE(got, nullptr);
    HRGN diff = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(diff, got, want, RGN_XOR), NULLREGION);
    RECT box{};
    EXPECT_NE(GetRgnBox(got, &box), NULLREGION);
    for (HRGN r : {got, want, diff}) DeleteObject(r);
  }
}

// The first region combined into an image without one is taken over; a
// later one is combined and stays the caller's.
TEST(DibRegion, CombineTakesTheFirstRegionOverAndKeepsNoLaterOne) {
  CRoDIB d;
  ASSERT_EQ(d.CreateNewDIB(24, 8, 8, 0), 0);
  HRGN mine = CreateRectRgn(0, 0, 4, 4);
  ASSERT_EQ(d.CombineTransparentRGN(mine, RGN_OR), 0);
  EXPECT_EQ(d.GetTransparentRGN(), mine);
  EXPECT_TRUE(PtInRegion(d.GetTransparentRGN(), 1, 1));
  HRGN more = CreateRectRgn(4, 0, 8, 4);
  EXPECT_EQ(d.CombineTransparentRGN(more, RGN_OR), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(d.GetTransparentRGN(), 6, 1));
  EXPECT_TRUE(PtInRegion(more, 6, 1));  // still the caller's and alive
  DeleteObject(more);
}

TEST(DibRegion, TranslateMovesByPositionLessOrigin) {
  CRoDIB d;
  ASSERT_EQ(d.CreateNewDIB(24, 8, 8, 0), 0);
  EXPECT_EQ(d.TranslateRGN(POINT{0, 0}, 0, 1, POINT{0, 0}), nullptr);
  d.SetTransparentRGN(CreateRectRgn(1, 1, 3, 2));
  HRGN moved = d.TranslateRGN(POINT{1, 0}, 0, 1, POINT{10, 20});
  ASSERT_NE(moved, nullptr);
  EXPECT_TRUE(PtInRegion(moved, 10, 21));
  EXPECT_TRUE(PtInRegion(moved, 11, 21));
  EXPECT_FALSE(PtInRegion(moved, 12, 21));
  DeleteObject(moved);
  HRGN turned = d.TranslateRGN(POINT{0, 0}, 90, 1, POINT{0, 0});
  ASSERT_NE(turned, nullptr);
  RECT box{};
  EXPECT_NE(GetRgnBox(turned, &box), NULLREGION);
  DeleteObject(turned);
}

TEST(DibRegion, PasteAtNegativePositions) {
  CRoDIB src, dst;
  ASSERT_EQ(src.CreateNewDIB(24, 6, 4, 0), 0);
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 4; ++y) src.sSetPixel(x, y, RGBQUAD{BYTE(x * 40), BYTE(y * 60), 0, 0});
  ASSERT_EQ(dst.CreateNewDIB(24, 8, 8, 0), 0);
  ASSERT_EQ(dst.PasteDIB(src, POINT{-3, -1}), 0);
  // Column 3, row 1 of the source lands at (0, 0).
  EXPECT_EQ(dst.GetPixel(0, 0).rgbBlue, 120);
  EXPECT_EQ(dst.GetPixel(0, 0).rgbGreen, 60);
  EXPECT_EQ(dst.GetPixel(2, 2).rgbBlue, 200);
  EXPECT_EQ(dst.GetPixel(2, 2).rgbGreen, 180);
  EXPECT_EQ(dst.GetPixel(3, 0).rgbBlue, 255);  // beyond the source: untouched white
  // Nothing of the source left after the skipped columns or rows: -1.
  EXPECT_EQ(dst.PasteDIB(src, POINT{-6, 0}), -1);
  EXPECT_EQ(dst.PasteDIB(src, POINT{0, -4}), -1);
  // The whole source beside the image: done, with nothing copied.
  const int modified = dst.GetModifyedFlag();
  for (const POINT at : {POINT{8, 0}, POINT{0, 8}, POINT{20, 20}}) {
    EXPECT_EQ(dst.PasteDIB(src, at), 0) << at.x << "," << at.y;
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.GetPixel(x, 7).rgbBlue, 255) << x;
  }
  EXPECT_EQ(dst.GetModifyedFlag(), modified);
}

TEST(DibRegion, BitmapMaskFromAPixelsColour) {
  CRoDIB d;
  ASSERT_EQ(d.CreateNewDIB(24, 4, 1, 0), 0);
  d.sSetPixel(2, 0, RGBQUAD{0, 0, 0, 0});
  HRGN mask = roMakeBitmapMask(16, 0, d.GetBitmapHandle(), 0, 0, 0, 0);  // key: the white at (0, 0)
  ASSERT_NE(mask, nullptr);
  using S = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Spans(mask, 0, 4), (S{{2, 3}}));
  DeleteObject(mask);
  EXPECT_EQ(roMakeBitmapMask(0, 0, nullptr, 0, 0, 0, 0), nullptr);
}

}  // namespace dib_region_test
