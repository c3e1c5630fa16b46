// Tests kernel/view/RoRasVec.cpp.
// Centre-line and double-edge tracing of small one-bit images.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "view/RoDIB.h"
#include "view/RoRasVec.h"

namespace rasvec_test {

// A one-bit DIB section drawn from rows of text ('#' foreground).
void Draw(CRoDIB& d, const std::vector<std::string>& rows) {
  const int W = static_cast<int>(rows[0].size()), H = static_cast<int>(rows.size());
  ASSERT_EQ(d.CreateNewDIB(1, W, H, 0), 0);
  for (int r = 0; r < H; ++r)
    for (int x = 0; x < W; ++x) d.SetPixel1(x, r, rows[static_cast<size_t>(r)][static_cast<size_t>(x)] == '#' ? 0 : 1);
}

// The traced polylines, split at the first-point marks.
std::vector<std::vector<POINT>> Polylines(CRoRasVec& v) {
  std::vector<std::vector<POINT>> out;
  for (POINT p : v.rGetPolyPoints()) {
    if (uint32_t(p.x) & 0x80000000u) {
      out.emplace_back();
      p.x = LONG(uint32_t(p.x) & 0x7FFFFFFFu);
    }
    if (!out.empty()) out.back().push_back(p);
  }
  return out;
}

int Foreground(const CRoDIB& d) {
  int n = 0;
  for (int r = 0; r < std::abs(d.GetHeight()); ++r)
    for (int x = 0; x < d.GetWidth(); ++x) n += d.GetPixel1(x, r) == 0;
  return n;
}

TEST(RasVec, HorizontalStrokeGivesOneSegment) {
  for (DWORD flags : {DWORD(0), CRoRasVec::kKeepImage}) {
    SCOPED_TRACE(flags);
    CRoDIB d;
    Draw(d, {std::string(22, '.'), "." + std::string(20, '#') + ".", std::string(22, '.')});
    CRoRasVec v(d.GetBitmapHandle());
    EXPECT_EQ(v.MakePolyPoints(flags), 2);
    const auto polys = Polylines(v);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0][0].x, 1);
    EXPECT_EQ(polys[0][1].x, 20);
    EXPECT_EQ(Foreground(d), flags ? 20 : 0);
  }
}

TEST(RasVec, SinglePixelAndShortLines) {
  CRoDIB d;
  Draw(d, {"...", ".#.", "..."});
  CRoRasVec v(d.GetBitmapHandle());
  EXPECT_EQ(v.MakePolyPoints(0), 0);
  CRoDIB two;
  Draw(two, {"....", ".##.", "...."});
  CRoRasVec w(two.GetBitmapHandle());
  w.SetMinPolyLength(2.0);
  EXPECT_EQ(w.MakePolyPoints(CRoRasVec::kKeepImage), 0);  // length 1 is below 2
  w.SetMinPolyLength(0);
  EXPECT_EQ(w.MakePolyPoints(0), 2);
}

// Flag 16 thins a thick stroke to one centre line first; with flag 32 the
// image is saved before the thinning and comes back whole.
TEST(RasVec, ThinFlagTracesAThickStrokeAsOneLine) {
  CRoDIB d;
  const std::string bar = "." + std::string(14, '#') + ".";
  Draw(d, {std::string(16, '.'), bar, bar, bar, std::string(16, '.')});
  CRoRasVec v(d.GetBitmapHandle());
  v.SetMinPolyLength(3.0);
  ASSERT_GT(v.MakePolyPoints(CRoRasVec::kThin | CRoRasVec::kKeepImage), 0);
  const auto polys = Polylines(v);
  ASSERT_EQ(polys.size(), 1u);
  for (const POINT& p : polys[0]) EXPECT_EQ(p.y, 2);  // the middle row
  EXPECT_EQ(Foreground(d), 42);
}

TEST(RasVec, PlusGivesFourArmsFromItsNode) {
  CRoDIB d;
  Draw(d, {".......", "...#...", "...#...", ".#####.", "...#...", "...#...", "......."});
  CRoRasVec v(d.GetBitmapHandle());
  v.MakePolyPoints(0);
  const auto polys = Polylines(v);
  ASSERT_EQ(polys.size(), 4u);
  for (const auto& p : polys) {
    EXPECT_EQ(p.front().x, 3);
    EXPECT_EQ(p.front().y, 3);
    EXPECT_EQ(p.size(), 2u);
  }
}

TEST(RasVec, OutlinesOfPixelBlockAndRing) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    size_t outlines;
    size_t corners;  // points of the first outline, the start repeated
  };
  const std::vector<Case> cases = {
      {"single pixel", {"...", ".#.", "..."}, 1, 5},
      {"2x2 block", {"....", ".##.", ".##.", "...."}, 1, 5},
      {"ring", {".....", ".###.", ".#.#.", ".###.", "....."}, 2, 5},
      // Closed also along the image's top edge, as every outline is.
      {"first row", {".#.", "...", "..."}, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoDIB d;
    Draw(d, c.rows);
    CRoRasVec v(d.GetBitmapHandle());
    v.MakePolyPoints(CRoRasVec::kDoubleEdge);
    const auto polys = Polylines(v);
    ASSERT_EQ(polys.size(), c.outlines);
    for (const auto& p : polys) {
      EXPECT_EQ(p.size(), c.corners);
      EXPECT_EQ(p.front().x, p.back().x);  // closed
      EXPECT_EQ(p.front().y, p.back().y);
    }
  }
}

TEST(RasVec, SinglePixelOutlineCorners) {
  CRoDIB d;
  Draw(d, {"....", "..#.", "...."});  // pixel (2, 1)
  CRoRasVec v(d.GetBitmapHandle());
  v.MakePolyPoints(CRoRasVec::kDoubleEdge);
  const auto polys = Polylines(v);
  ASSERT_EQ(polys.size(), 1u);
  for (const POINT& p : polys[0]) {
    EXPECT_TRUE(p.x == 3 || p.x == 4) << p.x;
    EXPECT_TRUE(p.y == 1 || p.y == 2) << p.y;
  }
}

// An outline whose last segment runs left or up gets that segment at its
// start: the hole of this shape starts at its lower right corner.
TEST(RasVec, OutlineClosedLeftOrUpStartsWithTheClosingSegment) {
  CRoDIB d;
  Draw(d, {".#.", "#.#", "###", ".#."});  // hole at pixel (1, 1)
  CRoRasVec v(d.GetBitmapHandle());
  v.MakePolyPoints(CRoRasVec::kDoubleEdge);
  const auto polys = Polylines(v);
  ASSERT_EQ(polys.size(), 2u);
  const std::vector<std::pair<LONG, LONG>> hole = {{3, 2}, {2, 2}, {2, 1}, {3, 1}, {3, 2}};
  ASSERT_EQ(polys[0].size(), hole.size());
  for (size_t k = 0; k < hole.size(); ++k) {
    EXPECT_EQ(polys[0][k].x, hole[k].first) << k;
    EXPECT_EQ(polys[0][k].y, hole[k].second) << k;
  }
}

// Closed outlines are stored every 32 rows once they end above the row
// reached; the rest follow at the end, newest first.
TEST(RasVec, OutlinesAreStoredInBandsOf32Rows) {
  std::vector<std::string> rows(45, "...");
  for (int y : {5, 31, 40}) rows[size_t(y)] = ".#.";
  CRoDIB d;
  Draw(d, rows);
  CRoRasVec v(d.GetBitmapHandle());
  v.MakePolyPoints(CRoRasVec::kDoubleEdge);
  const auto polys = Polylines(v);
  ASSERT_EQ(polys.size(), 3u);
  // Row 5 at the band of row 31; the outline of row 31 ends below it (y 32)
  // and waits for the end, after the newer one of row 40.
  EXPECT_EQ(polys[0][0].y, 6);
  EXPECT_EQ(polys[1][0].y, 41);
  EXPECT_EQ(polys[2][0].y, 32);
}

// Every boundary edge between foreground and background (the image's border
// included) lies on exactly one outline, and every outline is closed, also
// where outlines touch at a corner.
TEST(RasVec, OutlinesAreClosedAndCoverEveryEdge) {
  uint32_t state = 4242;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return state >> 16;
  };
  for (int round = 0; round < 600; ++round) {
    const int W = 2 + int(next() % 12), H = 2 + int(next() % (round % 10 == 0 ? 70 : 12));
    const unsigned density = 1 + next() % 9;
    std::vector<std::string> rows(size_t(H), std::string(size_t(W), '.'));
    for (auto& r : rows)
      for (char& ch : r)
        if (next() % 10 < density) ch = '#';
    SCOPED_TRACE(round);
    CRoDIB d;
    Draw(d, rows);
    CRoRasVec v(d.GetBitmapHandle());
    v.SetPntTollerance(0);  // keep every corner
    v.SetMinPolyLength(0);
    v.MakePolyPoints(CRoRasVec::kDoubleEdge);
    auto fg = [&](int x, int y) { return x >= 0 && y >= 0 && x < W && y < H && rows[size_t(y)][size_t(x)] == '#'; };
    std::map<std::pair<LONG, LONG>, int> edges;  // unit edge (x2, y2), times drawn
    int boundary = 0;
    for (int y = -1; y <= H; ++y)
      for (int x = -1; x <= W; ++x) boundary += (fg(x, y) != fg(x + 1, y)) + (fg(x, y) != fg(x, y + 1));
    for (const auto& p : Polylines(v)) {
      ASSERT_GE(p.size(), 4u);
      EXPECT_EQ(p.front().x, p.back().x);
      EXPECT_EQ(p.front().y, p.back().y);
      for (size_t k = 1; k < p.size(); ++k) {
        const LONG dx = p[k].x > p[k - 1].x ? 1 : p[k].x < p[k - 1].x ? -1 : 0;
        const LONG dy = p[k].y > p[k - 1].y ? 1 : p[k].y < p[k - 1].y ? -1 : 0;
        ASSERT_TRUE((dx == 0) != (dy == 0));  // along the pixel grid
        for (POINT q = p[k - 1]; q.x != p[k].x || q.y != p[k].y; q.x += dx, q.y += dy)
          ++edges[{2 * q.x + dx, 2 * q.y + dy}];
      }
    }
    int drawn = 0;
    for (const auto& [mid, times] : edges) {
      EXPECT_EQ(times, 1) << mid.first << "," << mid.second;
      drawn += times;
    }
    EXPECT_EQ(drawn, boundary);
  }
}

// A top-down DIB section (negative height) is traced in its stored rows, as
// the raster snap of embedded pictures hands such windows over.
TEST(RasVec, TopDownBitmapsAreTraced) {
  struct {
    BITMAPINFOHEADER hdr;
    RGBQUAD colours[2];
  } bi{};
  bi.hdr.biSize = sizeof(BITMAPINFOHEADER);
  bi.hdr.biWidth = 4;
  bi.hdr.biHeight = -3;
  bi.hdr.biPlanes = 1;
  bi.hdr.biBitCount = 1;
  bi.colours[1] = RGBQUAD{255, 255, 255, 0};
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bm, nullptr);
  ASSERT_NE(bits, nullptr);
  auto* row = static_cast<BYTE*>(bits);
  for (int y = 0; y < 3; ++y) row[y * 4] = 0xFF;
  row[4] = 0xBF;  // pixel (1, 1) foreground
  {
    CRoRasVec v(bm);
    EXPECT_EQ(v.MakePolyPoints(CRoRasVec::kDoubleEdge), 5);
    const auto polys = Polylines(v);
    ASSERT_EQ(polys.size(), 1u);
    for (const POINT& p : polys[0]) {
      EXPECT_TRUE(p.x == 2 || p.x == 3) << p.x;
      EXPECT_TRUE(p.y == 1 || p.y == 2) << p.y;
    }
  }
  DeleteObject(bm);
}

TEST(RasVec, RefusesWhatItCannotTrace) {
  CRoRasVec none;
  EXPECT_EQ(none.MakePolyPoints(0), -1);
  CRoDIB colour;
  ASSERT_EQ(colour.CreateNewDIB(24, 4, 4, 0), 0);
  EXPECT_EQ(none.Attach(colour.GetBitmapHandle(), 0), -2);
  EXPECT_EQ(none.Attach(colour.GetBitmapHandle(), 1), -2);
  EXPECT_EQ(none.Attach(nullptr, 1), -1);
}

// Cancelling returns what was stored; a tracer's end clears the shared
// callback, so the next tracer runs without it.
TEST(RasVec, CancelAndSharedCallback) {
  static int calls = 0;
  CRoRasVec::SetProgressFunc([](int, long) { return ++calls > 1 ? 9999 : 0; }, 0);
  {
    CRoDIB d;
    Draw(d, {"#.#.#.#.", "........", "#.#.#.#.", "........"});
    CRoRasVec v(d.GetBitmapHandle());
    EXPECT_GE(v.MakePolyPoints(CRoRasVec::kDoubleEdge), 0);
    EXPECT_GT(calls, 0);
  }
  calls = 0;
  CRoDIB d;
  Draw(d, {"........", "..####..", "........"});
  CRoRasVec v(d.GetBitmapHandle());
  v.MakePolyPoints(0);
  EXPECT_EQ(calls, 0);
  CRoRasVec::SetProgressFunc(nullptr, 0);
}

}  // namespace rasvec_test

int FuzzRasterTrace(const uint8_t* data, size_t size);

namespace rasvec_test {

// The tracing fuzz entry over a spread of generated images: every depth,
// size and filter choice ends without a crash.
TEST(RasVec, FuzzEntryTakesArbitraryImages) {
  uint32_t state = 12345;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return uint8_t(state >> 16);
  };
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> bytes(4 + round % 97);
    for (uint8_t& b : bytes) b = next();
    EXPECT_EQ(FuzzRasterTrace(bytes.data(), bytes.size()), 0);
  }
  EXPECT_EQ(FuzzRasterTrace(nullptr, 0), 0);
}

}  // namespace rasvec_test
