// Tests kernel/figure/RoFigFile.cpp, kernel/database/RoDtbFile.cpp.
// Drawings written with their stores packed on several threads: the bytes
// are those of one thread, for the sample drawing, the fuzz corpus and a
// drawing of a million records, and such files read back whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxfile.h"
#include "base/roZLib.h"
#include "database/RoDtb.h"
#include "figure/RoFig.h"
#include "LineArcGrid.h"
#include "NeedsTool.h"

namespace fig_file_threads_test {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

struct FileThreads {
  explicit FileThreads(int n) : before(CRoDtb::SetFileThreads(n)) {}
  ~FileThreads() { CRoDtb::SetFileThreads(before); }
  int before;
};

Bytes SaveWith(CRoFig& fig, int threads) {
  FileThreads use(threads);
  CMemFile file(1 << 20);
  EXPECT_EQ(fig.SerializeFile(file, CArchive::store), 1);
  Bytes out(static_cast<size_t>(file.GetLength()));
  file.SeekToBegin();
  if (!out.empty()) file.Read(out.data(), static_cast<UINT>(out.size()));
  return out;
}

bool LoadWith(CRoFig& fig, const Bytes& bytes, int threads) {
  FileThreads use(threads);
  Bytes copy = bytes;
  CMemFile file(copy.empty() ? nullptr : copy.data(), static_cast<UINT>(copy.size()));
  return fig.SerializeFile(file, CArchive::load) != 0;
}

Bytes ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every thread count writes the serial bytes, and they read back to them.
void ExpectSameBytesOnEveryThreadCount(CRoFig& fig) {
  const Bytes serial = SaveWith(fig, 1);
  ASSERT_FALSE(serial.empty());
  for (int threads : {2, 8}) {
    EXPECT_TRUE(SaveWith(fig, threads) == serial) << "threads " << threads;
    CRoFig back;
    ASSERT_TRUE(LoadWith(back, serial, threads)) << "threads " << threads;
    EXPECT_TRUE(SaveWith(back, 1) == serial) << "threads " << threads;
  }
}

TEST(FigFileThreads, SampleAndCorpusDrawingsWriteTheSerialBytes) {
  ASSERT_EQ(zLib_canuse(), 1);
  const char* src = std::getenv("BRASK_SOURCE_DIR");
  BRASK_NEEDS(src != nullptr, "BRASK_SOURCE_DIR is not set (ctest sets it)");
  std::vector<fs::path> files = {fs::path(src) / "program" / "res" / "sample.zpw"};
  for (const auto& entry : fs::directory_iterator(fs::path(src) / "kernel" / "fuzz" / "corpus"))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin() + 1, files.end());
  int loaded = 0;
  for (const fs::path& p : files) {
    SCOPED_TRACE(p.filename().string());
    CRoFig fig;
    if (!LoadWith(fig, ReadFile(p), 1)) continue;  // damaged seeds
    ++loaded;
    ExpectSameBytesOnEveryThreadCount(fig);
  }
  EXPECT_GE(loaded, 2);
}

TEST(FigFileThreads, MillionRecordDrawingWritesTheSerialBytes) {
  ASSERT_EQ(zLib_canuse(), 1);
  CRoFig fig;
  ASSERT_TRUE(brask_testing::FillLineArcGrid(fig, 1000000));
  ExpectSameBytesOnEveryThreadCount(fig);
}

}  // namespace fig_file_threads_test
