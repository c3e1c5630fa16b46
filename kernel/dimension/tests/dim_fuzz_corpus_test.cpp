// Tests kernel/fuzz/fuzz_dimrecords.cpp over kernel/dimension.
// Every stored block layout, older version and damaged form goes through the
// dimension fuzz entry, whole, cut short and with bytes flipped; so does
// every file of its corpus. With BRASK_DIM_SEED_DIR set the seeds are
// written there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DimArcBlocks.h"
#include "DimArcLenBlocks.h"
#include "DimBlocks.h"
#include "DimFinishBlocks.h"
#include "DimKindBlocks.h"
#include "DimSRBlocks.h"
#include "DimSRNodeBlocks.h"
#include "DimWeldBlocks.h"
#include "NeedsTool.h"

int FuzzDimRecords(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

void Feed(const Bytes& b) { FuzzDimRecords(b.empty() ? nullptr : b.data(), b.size()); }

void Replay(const Bytes& seed) {
  Feed(seed);
  for (size_t cut : {size_t(1), size_t(2), size_t(9), size_t(14), size_t(30), seed.size() - 1})
    if (cut < seed.size()) Feed(Bytes(seed.begin(), seed.begin() + long(cut)));
  for (size_t i = 0; i < seed.size(); i += 3) {
    Bytes b = seed;
    b[i] ^= 0xFF;
    Feed(b);
  }
}

// The replays are split into shards, each its own suite, so that ctest runs them side by side.
constexpr size_t kSeedShards = 2;
constexpr size_t kFileShards = 4;

void ReplaySeeds(size_t shard) {
  const char* out = std::getenv("BRASK_DIM_SEED_DIR");
  auto seeds = brask_test::DimSeeds();
  for (auto& seed : brask_test::DimArcSeeds()) seeds.push_back(seed);
  for (auto& seed : brask_test::DimArcLenSeeds()) seeds.push_back(seed);
  for (auto& seed : brask_test::DimKindSeeds()) seeds.push_back(seed);
  for (auto& seed : brask_test::DimSRSeeds()) seeds.push_back(seed);
  for (auto& seed : brask_test::DimSRNodeSeeds()) seeds.push_back(seed);
  for (auto& seed : brask_test::DimFinishSeeds()) seeds.push_back(seed);
  for (auto& seed : brask_test::DimWeldSeeds()) seeds.push_back(seed);
  for (size_t i = shard; i < seeds.size(); i += kSeedShards) {
    const auto& [name, bytes] = seeds[i];
    SCOPED_TRACE(name);
    if (out != nullptr) {
      std::ofstream f(fs::path(out) / name, std::ios::binary);
      f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    Replay(bytes);
  }
}

void ReplayFiles(size_t shard) {
  const char* src = std::getenv("BRASK_SOURCE_DIR");
  BRASK_NEEDS(src != nullptr, "BRASK_SOURCE_DIR is not set (ctest sets it)");
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(src) / "kernel" / "fuzz" / "corpus-dim"))
    files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  EXPECT_GE(files.size(), 10u);
  for (size_t i = shard; i < files.size(); i += kFileShards) {
    SCOPED_TRACE(files[i].string());
    std::ifstream f(files[i], std::ios::binary);
    Replay(Bytes(std::istreambuf_iterator<char>(f), {}));
  }
}

TEST(DimFuzzSeedsA, Replay) { ReplaySeeds(0); }
TEST(DimFuzzSeedsB, Replay) { ReplaySeeds(1); }
TEST(DimFuzzCorpusA, FilesReplay) { ReplayFiles(0); }
TEST(DimFuzzCorpusB, FilesReplay) { ReplayFiles(1); }
TEST(DimFuzzCorpusC, FilesReplay) { ReplayFiles(2); }
TEST(DimFuzzCorpusD, FilesReplay) { ReplayFiles(3); }

}  // namespace
