// The replay side of the fuzz targets: a test program runs every file of a
// target's corpus folder (under the source tree) through the target's entry,
// and writes the seeds of our own making into that folder when
// BRASK_WRITE_SEEDS is set (BRASK_WRITE_SEEDS=1 ctest -R Corpus rewrites them).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "NeedsTool.h"

namespace brask_test {

using FuzzEntry = int (*)(const uint8_t*, size_t);
using FuzzBytes = std::vector<uint8_t>;

inline FuzzBytes ReadFileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return FuzzBytes(std::istreambuf_iterator<char>(in), {});
}

// The corpus folder below the source tree ("kernel/fuzz/corpus-x"); empty
// without BRASK_SOURCE_DIR (ctest sets it).
inline std::filesystem::path CorpusFolder(const char* relative) {
  const char* src = std::getenv("BRASK_SOURCE_DIR");
  if (src == nullptr) return {};
  return std::filesystem::path(src) / relative;
}

// Runs one input through the entry, which must answer 0.
inline void FeedFuzzEntry(FuzzEntry entry, const FuzzBytes& bytes) {
  EXPECT_EQ(entry(bytes.empty() ? nullptr : bytes.data(), bytes.size()), 0);
}

// Runs a seed through the entry and, when BRASK_WRITE_SEEDS is set, writes
// it into the corpus folder under that name.
inline void FeedSeed(FuzzEntry entry, const char* corpus, const std::string& name, const FuzzBytes& bytes) {
  SCOPED_TRACE(name);
  FeedFuzzEntry(entry, bytes);
  if (std::getenv("BRASK_WRITE_SEEDS") == nullptr) return;
  const std::filesystem::path dir = CorpusFolder(corpus);
  ASSERT_FALSE(dir.empty()) << "BRASK_SOURCE_DIR is not set";
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << (dir / name);
}

inline FuzzBytes BytesOf(const std::string& s) { return FuzzBytes(s.begin(), s.end()); }

// Every file of the corpus folder through the entry, in name order; at
// least minFiles of them. Skipped without BRASK_SOURCE_DIR.
inline void ReplayCorpus(FuzzEntry entry, const char* corpus, size_t minFiles) {
  const std::filesystem::path dir = CorpusFolder(corpus);
  BRASK_NEEDS(!dir.empty(), "BRASK_SOURCE_DIR is not set (ctest sets it)");
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  EXPECT_GE(files.size(), minFiles) << dir;
  for (const auto& p : files) {
    SCOPED_TRACE(p.filename().string());
    FeedFuzzEntry(entry, ReadFileBytes(p));
  }
}

}  // namespace brask_test
