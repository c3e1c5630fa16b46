// Tests kernel/view/RoDIBFilter.cpp.
// Pixel filters on small one-bit and grey bitmaps: thinning, edge detection,
// expansion, inversion, depth changes and the 3 by 3 and point filters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "test_alloc.h"
#include "view/RoDIB.h"

namespace dib_filter_test {

// A one-bit image drawn from rows of text: '#' foreground, anything else background.
void Draw(CRoDIB& d, const std::vector<std::string>& rows) {
  const int W = static_cast<int>(rows[0].size()), H = static_cast<int>(rows.size());
  ASSERT_EQ(d.CreateNewDIB(1, W, H, 0), 0);
  for (int r = 0; r < H; ++r)
    for (int x = 0; x < W; ++x) d.SetPixel1(x, r, rows[static_cast<size_t>(r)][static_cast<size_t>(x)] == '#' ? 0 : 1);
}

std::vector<std::string> Read(const CRoDIB& d) {
  std::vector<std::string> rows;
  for (int r = 0; r < std::abs(d.GetHeight()); ++r) {
    std::string s;
    for (int x = 0; x < d.GetWidth(); ++x) s += d.GetPixel1(x, r) ? '.' : '#';
    rows.push_back(s);
  }
  return rows;
}

TEST(DibFilter, ThinningOfSquaresAndPlus) {
  struct Case {
    const char* name;
    int type;
    std::vector<std::string> in, out;
  };
  const std::vector<Case> cases = {
      {"3x3 square, two passes",
       0,
       {".....", ".###.", ".###.", ".###.", "....."},
       {".....", ".....", "..#..", ".....", "....."}},
      {"single pixel stays", 0, {"...", ".#.", "..."}, {"...", ".#.", "..."}},
      {"plus shrinks to its centre",
       0,
       {".....", "..#..", ".###.", "..#..", "....."},
       {".....", ".....", "..#..", ".....", "....."}},
      {"single pixel stays (Hilditch)", 1, {"...", ".#.", "..."}, {"...", ".#.", "..."}},
      // Outside the image is background for the two sub-iterations and
      // foreground for Hilditch: an image filled to its edges has no border
      // pixel there and stays whole.
      {"whole image", 0, {"###", "###", "###"}, {"...", ".#.", "..."}},
      {"whole image (Hilditch)", 1, {"###", "###", "###"}, {"###", "###", "###"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoDIB d;
    Draw(d, c.in);
    const int before = d.GetModifyedFlag();
    ASSERT_EQ(d.DoThinning(c.type), 0);
    EXPECT_EQ(Read(d), c.out);
    EXPECT_EQ(d.GetModifyedFlag(), before + 1);
  }
}

TEST(DibFilter, HilditchThinsAStrokeToOnePixel) {
  CRoDIB d;
  Draw(d, {".........", ".#######.", ".#######.", ".#######.", "........."});
  ASSERT_EQ(d.DoThinning(1), 0);
  const std::vector<std::string> out = Read(d);
  for (int x = 2; x <= 6; ++x) {
    int n = 0;
    for (const std::string& row : out) n += row[static_cast<size_t>(x)] == '#';
    EXPECT_EQ(n, 1) << x;
  }
}

TEST(DibFilter, EdgeDetection) {
  {
    CRoDIB d;
    Draw(d, {"......", "......", "......"});
    ASSERT_EQ(d.DoEdgeDetect(), 0);
    EXPECT_EQ(Read(d), (std::vector<std::string>{"......", "......", "......"}));
  }
  {
    CRoDIB d;
    Draw(d, {".....", ".....", "..#..", ".....", "....."});
    ASSERT_EQ(d.DoEdgeDetect(), 0);
    EXPECT_EQ(Read(d), (std::vector<std::string>{".....", ".....", "..#..", ".....", "....."}));
  }
  {
    // A 4 by 4 square becomes a ring two pixels wide without its outer corners.
    CRoDIB d;
    Draw(d, {"........", "........", "..####..", "..####..", "..####..", "..####..", "........", "........"});
    ASSERT_EQ(d.DoEdgeDetect(), 0);
    EXPECT_EQ(Read(d), (std::vector<std::string>{"........", "..####..", ".######.", ".##..##.", ".##..##.", ".######.",
                                                 "..####..", "........"}));
  }
}

TEST(DibFilter, ExpansionAndInversion) {
  CRoDIB d;
  Draw(d, {".....", ".###.", ".....", ".###.", "....."});
  ASSERT_EQ(d.DoExpansion(), 0);
  EXPECT_EQ(Read(d), (std::vector<std::string>{".....", ".###.", "..#..", ".###.", "....."}));
  ASSERT_EQ(d.DoReverseData(), 0);
  EXPECT_EQ(Read(d)[2], "##.##");
}

TEST(DibFilter, OneBitOperationsRefuseOtherImages) {
  CRoDIB empty;
  EXPECT_EQ(empty.DoThinning(0), -1);
  EXPECT_EQ(empty.DoEdgeDetect(), -1);
  EXPECT_EQ(empty.DoExpansion(), -1);
  EXPECT_EQ(empty.DoDifference(0, 0), -1);
  CRoDIB grey;
  ASSERT_EQ(grey.CreateNewDIB(8, 4, 4, 0), 0);
  EXPECT_EQ(grey.DoThinning(1), -1);
  EXPECT_EQ(grey.DoChangeColorDepths(7, 0), -1);
}

TEST(DibFilter, MedianRemovesIsolatedPixelsAndFlipRestores) {
  CRoDIB d;
  Draw(d, {".....", ".#...", ".....", "...##", "...##"});
  const std::vector<std::string> before = Read(d);
  ASSERT_EQ(d.DoDifference(20, 0), 0);
  EXPECT_EQ(Read(d)[0], "...##");
  ASSERT_EQ(d.DoDifference(20, 0), 0);
  EXPECT_EQ(Read(d), before);
  ASSERT_EQ(d.DoDifference(0, 0), 0);
  EXPECT_EQ(Read(d)[1], ".....");
  EXPECT_EQ(d.DoDifference(4, 50), -2);  // point filters refuse one-bit images
}

// A four- or eight-bit image needs a grey palette for every filter but the
// flip, the mirror and the noise; with the system colours the others refuse.
TEST(DibFilter, PaletteImagesWithoutGreysRefuseTheFilters) {
  const struct {
    int depth, mode, want;
  } cases[] = {{8, 0, -2}, {8, 1, -2}, {8, 2, -2}, {8, 3, -2}, {8, 4, -2}, {8, 5, -2}, {8, 6, -2},
               {8, 20, 0}, {8, 21, 0}, {8, 50, 0}, {4, 0, -2},  {4, 4, -2},  {4, 20, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << " bits, mode " << c.mode);
    CRoDIB d;
    ASSERT_EQ(d.CreateNewDIB(24, 4, 4, 0), 0);
    ASSERT_EQ(d.DoChangeColorDepths(c.depth, 1), 0);
    const RGBQUAD first = d.GetColors()[9];
    EXPECT_EQ(d.DoDifference(c.mode, 50), c.want);
    EXPECT_EQ(d.GetColors()[9].rgbRed, first.rgbRed);  // the palette is left alone
  }
}

// Any thinning type but 1 is the two-sub-iteration method. Hilditch counts
// what lies outside the image as foreground for its border test, so a stroke
// along the border is not eaten from that side, and is not eaten away either.
TEST(DibFilter, ThinningTypesAndStrokesAlongTheBorder) {
  CRoDIB a, b;
  Draw(a, {".......", ".#####.", ".#####.", ".#####.", "......."});
  Draw(b, {".......", ".#####.", ".#####.", ".#####.", "......."});
  ASSERT_EQ(a.DoThinning(0), 0);
  ASSERT_EQ(b.DoThinning(7), 0);
  EXPECT_EQ(Read(a), Read(b));
  // Strokes along each edge of the image keep their outer row or column,
  // one pixel wide, and are not thinned away.
  const struct {
    const char* name;
    std::vector<std::string> in, out;
  } edges[] = {
      {"top", {"#######", "#######", "......."}, {"#######", ".......", "......."}},
      {"bottom", {".......", "#######", "#######"}, {".......", ".......", "#######"}},
      {"left", {"##.", "##.", "##.", "##.", "##."}, {"#..", "#..", "#..", "#..", "#.."}},
      {"right", {".###", ".###", ".###", ".###", ".###"}, {"...#", "...#", "...#", "...#", "...#"}},
  };
  for (const auto& c : edges) {
    SCOPED_TRACE(c.name);
    CRoDIB d;
    Draw(d, c.in);
    ASSERT_EQ(d.DoThinning(1), 0);
    EXPECT_EQ(Read(d), c.out);
  }
}

TEST(DibFilter, PointFiltersChangeTheGreyPalette) {
  // Value 0 gives black, above 100 white; a negative value has the factor 0:
  // brightness and gamma give black, contrast the middle level.
  const struct {
    int mode, value;
    BYTE want;
  } cases[] = {{4, 0, 0}, {4, 101, 255}, {5, 0, 0}, {4, -10, 0}, {5, -10, 128}, {6, -10, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.value);
    CRoDIB d;
    ASSERT_EQ(d.CreateNewDIB(8, 4, 4, 0), 0);
    ASSERT_EQ(d.DoDifference(c.mode, c.value), 0);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(d.GetColors()[i].rgbRed, c.want) << i;
  }
}

// At value 100 the factor is as large as a double holds short of infinity:
// brightness and contrast saturate every level above the middle (above 0 for
// brightness) to white and the rest to black, in the palette of a grey image
// and in the pixels of a colour one.
TEST(DibFilter, PointFiltersAtFullValueSaturate) {
  const struct {
    int mode;
    int level;
    BYTE want;
  } cases[] = {{4, 0, 0}, {4, 1, 255}, {4, 200, 255}, {5, 100, 0}, {5, 127, 0}, {5, 129, 255}, {5, 255, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level);
    CRoDIB grey;
    ASSERT_EQ(grey.CreateNewDIB(8, 4, 4, 0), 0);
    ASSERT_EQ(grey.DoDifference(c.mode, 100), 0);
    EXPECT_EQ(grey.GetColors()[c.level].rgbRed, c.want);
    CRoDIB colour;
    ASSERT_EQ(colour.CreateNewDIB(24, 3, 3, 0), 0);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) colour.sSetPixel(x, y, RGBQUAD{BYTE(c.level), BYTE(c.level), BYTE(c.level), 0});
    ASSERT_EQ(colour.DoDifference(c.mode, 100), 0);
    EXPECT_EQ(colour.GetPixel(1, 1).rgbGreen, c.want);
  }
}

// A depth change takes the palette a new image of that depth has: four-bit
// greys 0, 31, 47, ... 255, a grey level falling into the entry of level / 16.
TEST(DibFilter, DepthChangeTakesTheStandardPalettes) {
  CRoDIB grey4;
  ASSERT_EQ(grey4.CreateNewDIB(24, 3, 1, 0), 0);
  grey4.sSetPixel(0, 0, RGBQUAD{40, 40, 40, 0});
  grey4.sSetPixel(1, 0, RGBQUAD{200, 200, 200, 0});
  grey4.sSetPixel(2, 0, RGBQUAD{255, 255, 255, 0});
  ASSERT_EQ(grey4.DoChangeColorDepths(4, 0), 0);
  RGBQUAD want[16];
  ASSERT_EQ(CRoDIB::SetStdPallete(4, 0, want), 16);
  for (int i = 0; i < 16; ++i) ASSERT_EQ(grey4.GetColors()[i].rgbRed, want[i].rgbRed) << i;
  EXPECT_EQ(grey4.GetColors()[1].rgbRed, 31);
  EXPECT_EQ(grey4.IsMonoTone(), 1);
  const struct {
    int x, index, level;
  } cases[] = {{0, 2, 47}, {1, 12, 207}, {2, 15, 255}};
  for (const auto& c : cases) {
    const RGBQUAD q = grey4.GetPixel(c.x, 0);
    EXPECT_EQ(q.rgbReserved, c.index) << c.x;
    EXPECT_EQ(q.rgbRed, c.level) << c.x;
  }
  // With the standard flag: the sixteen system colours, not monotone.
  CRoDIB sys4;
  ASSERT_EQ(sys4.CreateNewDIB(24, 1, 1, 0), 0);
  ASSERT_EQ(sys4.DoChangeColorDepths(4, 1), 0);
  ASSERT_EQ(CRoDIB::SetStdPallete(4, 1, want), 16);
  for (int i = 0; i < 16; ++i) ASSERT_EQ(sys4.GetColors()[i].rgbBlue, want[i].rgbBlue) << i;
  EXPECT_EQ(sys4.IsMonoTone(), 0);
}

// The noise filter keeps to its own generator: the process's rand() sequence is untouched.
TEST(DibFilter, NoiseLeavesTheProcessGeneratorAlone) {
  std::srand(1234);
  const int first = std::rand();
  std::srand(1234);
  CRoDIB d;
  ASSERT_EQ(d.CreateNewDIB(8, 16, 16, 0), 0);
  ASSERT_EQ(d.DoDifference(50, 50), 0);
  EXPECT_EQ(std::rand(), first);
}

TEST(DibFilter, MonochromeUsesTheLevelForTheCallOnly) {
  CRoDIB d;
  ASSERT_EQ(d.CreateNewDIB(24, 3, 1, 0), 0);
  d.sSetPixel(0, 0, RGBQUAD{180, 180, 180, 0});
  d.sSetPixel(1, 0, RGBQUAD{255, 255, 255, 0});
  d.sSetPixel(2, 0, RGBQUAD{0, 0, 0, 0});
  const int level = CRoDIB::GetWhiteLevel();
  ASSERT_EQ(d.ToMonoChrome(200), 0);
  EXPECT_EQ(CRoDIB::GetWhiteLevel(), level);
  EXPECT_EQ(d.GetBitCount(), 1);
  EXPECT_EQ(d.IsMonoTone(), 1);
  const int row = d.IsBottomup() ? 0 : 0;
  EXPECT_EQ(d.GetPixel1(0, row), 0);  // grey 180 below 200: black
  EXPECT_EQ(d.GetPixel1(1, row), 1);  // white
  EXPECT_EQ(d.GetPixel1(2, row), 0);
  // Level 0: the current white level decides, and stays.
  CRoDIB z;
  ASSERT_EQ(z.CreateNewDIB(24, 2, 1, 0), 0);
  z.sSetPixel(0, 0, RGBQUAD{BYTE(level - 10), BYTE(level - 10), BYTE(level - 10), 0});
  z.sSetPixel(1, 0, RGBQUAD{BYTE(level + 10), BYTE(level + 10), BYTE(level + 10), 0});
  ASSERT_EQ(z.ToMonoChrome(0), 0);
  EXPECT_EQ(z.GetPixel1(0, 0), 0);
  EXPECT_EQ(z.GetPixel1(1, 0), 1);
  EXPECT_EQ(CRoDIB::GetWhiteLevel(), level);
  CRoDIB g;
  ASSERT_EQ(g.CreateNewDIB(24, 2, 1, 0), 0);
  g.sSetPixel(0, 0, RGBQUAD{255, 255, 255, 0});
  ASSERT_EQ(g.ToGrayScale(), 0);
  EXPECT_EQ(g.GetBitCount(), 8);
  EXPECT_EQ(g.GetPixel(0, 0).rgbRed, 255);
}

TEST(DibFilter, PaintFillFillsTheTouchingArea) {
  CRoDIB d;
  ASSERT_EQ(d.CreateNewDIB(24, 8, 8, 0), 0);
  for (int y = 0; y < 8; ++y) d.sSetPixel(4, y, RGBQUAD{0, 0, 0, 0});
  ASSERT_EQ(d.DoPaintFill(1, 1, RGBQUAD{0, 0, 255, 0}), 0);
  EXPECT_EQ(d.GetPixel(0, 5).rgbRed, 255);
  EXPECT_EQ(d.GetPixel(0, 5).rgbBlue, 0);
  EXPECT_EQ(d.GetPixel(6, 5).rgbRed, 255);  // beyond the black column: untouched white
  EXPECT_EQ(d.GetPixel(6, 5).rgbBlue, 255);
}

}  // namespace dib_filter_test

namespace dib_filter_test {

// A filter that cannot get memory for its work gives its memory result and
// leaves the image as it was.
TEST(DibFilter, MemoryFailuresAreResultsAndLeaveTheImage) {
  struct Armed {
    Armed() { view_test_alloc::g_failFrom = 64 * 64; }
    ~Armed() { view_test_alloc::g_failFrom = 0; }
  };
  const struct {
    const char* name;
    int depth;
    int (*run)(CRoDIB&);
    int result;
  } cases[] = {
      {"thinning", 1, [](CRoDIB& d) { return d.DoThinning(0); }, -9},
      {"Hilditch thinning", 1, [](CRoDIB& d) { return d.DoThinning(1); }, -1001},
      {"edge detection", 1, [](CRoDIB& d) { return d.DoEdgeDetect(); }, -1001},
      {"expansion", 1, [](CRoDIB& d) { return d.DoExpansion(); }, -1001},
      {"median", 24, [](CRoDIB& d) { return d.DoDifference(0, 0); }, -1009},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRoDIB d;
    ASSERT_EQ(d.CreateNewDIB(c.depth, 64, 64, 0), 0);
    if (c.depth == 1)
      for (int x = 10; x < 50; ++x) d.SetPixel1(x, 30, 0);
    const std::vector<std::string> before = c.depth == 1 ? Read(d) : std::vector<std::string>();
    int result = 0;
    {
      Armed armed;
      result = c.run(d);
    }
    EXPECT_EQ(result, c.result);
    if (c.depth == 1) EXPECT_EQ(Read(d), before);
  }
}

}  // namespace dib_filter_test

namespace dib_filter_test {

// A conversion whose new bitmap cannot be made says so and keeps the image.
TEST(DibFilter, DepthChangeWithoutMemoryKeepsTheImage) {
  CRoDIB d;
  ASSERT_EQ(d.CreateNewDIB(1, 20000, 20000, 0), 0);
  d.SetPixel1(5, 5, 0);
  for (int depth : {32, 24}) {
    SCOPED_TRACE(depth);
    EXPECT_EQ(d.DoChangeColorDepths(depth, 0), -1001);
    EXPECT_EQ(d.GetBitCount(), 1);
    EXPECT_EQ(d.GetPixel1(5, 5), 0);
  }
}

// A cancelled inversion gives -9999 and leaves every row as it was.
TEST(DibFilter, CancelledInversionLeavesTheImage) {
  struct Cancel {
    static int At(int percent, long) { return percent >= 50 ? 9999 : 0; }
  };
  CRoDIB d;
  Draw(d, {"#...", ".#..", "..#.", "...#"});
  const std::vector<std::string> before = Read(d);
  CRoDIB::SetProgressFunc(&Cancel::At, 0);
  EXPECT_EQ(d.DoReverseData(), -9999);
  CRoDIB::SetProgressFunc(nullptr, 0);
  EXPECT_EQ(Read(d), before);
  ASSERT_EQ(d.DoReverseData(), 0);
  EXPECT_EQ(Read(d), (std::vector<std::string>{".###", "#.##", "##.#", "###."}));
}

}  // namespace dib_filter_test
