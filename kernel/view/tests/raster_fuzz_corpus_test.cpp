// Tests kernel/view/RoDIBFile.cpp.
// The raster readers against damaged input: every file of the raster fuzz
// corpus goes through the fuzz entry, whole, cut short and with bytes flipped.
// With BRASK_RASTER_SEED_DIR set the seeds of our own making are written there.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "raster_test_util.h"
#include "view/RoDIB.h"
#include "view/RoImageFile.h"
#include "NeedsTool.h"

int FuzzRasterLoad(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

void Feed(const Bytes& b) { FuzzRasterLoad(b.empty() ? nullptr : b.data(), b.size()); }

// Each seed whole, cut at a spread of lengths, and with single bytes flipped
// across its headers and first blocks.
void Replay(const Bytes& seed) {
  Feed(seed);
  for (size_t cut : {size_t(0), size_t(1), size_t(13), size_t(31), size_t(45), seed.size() / 2, seed.size() - 1})
    if (cut < seed.size()) Feed(Bytes(seed.begin(), seed.begin() + long(cut)));
  const size_t span = std::min<size_t>(seed.size(), 120);
  for (size_t i = 0; i < span; i += 5) {
    Bytes b = seed;
    b[i] ^= 0xFF;
    Feed(b);
    b[i] ^= 0x7F;  // a small change of the same byte
    Feed(b);
  }
}

TEST(RasterFuzzCorpus, SeedsOfOurOwnMakingReadBack) {
  brask_test::ScratchDir dir("rseed");
  ASSERT_TRUE(dir.ok());
  const char* out = std::getenv("BRASK_RASTER_SEED_DIR");
  for (int depth : {1, 4, 8, 15, 16, 24, 32}) {
    for (const char* type : {"BMP", "DIP"}) {
      CRoDIB dib;
      ASSERT_EQ(dib.CreateNewDIB(depth, 7, 5, 1), 0);
      raster_test::FillPattern(dib);
      const std::string name = std::string("pattern-") + std::to_string(depth) + "." + (type[0] == 'B' ? "bmp" : "dip");
      const std::string path = out ? std::string(out) + "/" + name : dir.Path(name);
      ASSERT_EQ(dib.SaveToFile(type, path.c_str(), nullptr), 0);
      CRoDIB back;
      ASSERT_EQ(back.LoadFromFile(path.c_str(), nullptr), 0);
      EXPECT_TRUE(raster_test::SamePixels(back, dib));
      Feed(ReadBytes(path));
    }
  }
}

// BMP header forms of other writers, at and beyond what the colour area holds.
TEST(RasterFuzzCorpus, HeaderFormSeeds) {
  using raster_test::BmpForm;
  const struct Seed {
    const char* name;
    BmpForm form;
  } seeds[] = {
      {"bitfields-8-header-40.bmp", {40, 8, BI_BITFIELDS, 259}},
      {"bitfields-8-header-124.bmp", {124, 8, BI_BITFIELDS, 256}},
      {"bitfields-4-header-40.bmp", {40, 4, BI_BITFIELDS, 19, 0, 5, 3}},
      {"bitfields-16-header-108.bmp", {108, 16, BI_BITFIELDS, 0, 0, 5, 3}},
      {"bitfields-32-header-124.bmp", {124, 32, BI_BITFIELDS, 0, 0, 5, 3}},
      {"rle8.bmp", {40, 8, BI_RLE8, 256, 0, 5, 3}},
      {"rle4.bmp", {40, 4, BI_RLE4, 16, 0, 5, 3}},
      {"os2-core-header.bmp", {12, 8, BI_RGB, 256, 0, 5, 3}},
      {"os2-header-64.bmp", {64, 8, BI_RGB, 256, 0, 5, 3}},
      {"colours-used-1000.bmp", {40, 8, BI_RGB, 256, 1000, 5, 3}},
      {"header-1024.bmp", {1024, 4, BI_RGB, 16, 0, 5, 3}},
  };
  const char* out = std::getenv("BRASK_RASTER_SEED_DIR");
  for (const Seed& s : seeds) {
    SCOPED_TRACE(s.name);
    const std::string bytes = raster_test::Bmp(s.form);
    Feed(Bytes(bytes.begin(), bytes.end()));
    if (out == nullptr) continue;
    std::ofstream f(fs::path(out) / s.name, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    ASSERT_TRUE(f.good());
  }
}

TEST(RasterFuzzCorpus, CorpusFilesReplay) {
  const char* src = std::getenv("BRASK_SOURCE_DIR");
  BRASK_NEEDS(src != nullptr, "BRASK_SOURCE_DIR is not set (ctest sets it)");
  const fs::path dir = fs::path(src) / "kernel" / "fuzz" / "corpus-raster";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().string());
    Replay(ReadBytes(entry.path()));
    ++files;
  }
  EXPECT_GE(files, 44);
}

}  // namespace
