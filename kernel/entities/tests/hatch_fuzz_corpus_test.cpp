// Tests kernel/fuzz/fuzz_hatchinfo.cpp over its corpus kernel/fuzz/corpus-hatch.
// The seeds are this folder's hand-built hatching blocks and curve
// attributes, whole and damaged; they are rewritten by
//   BRASK_HATCH_SEED_DIR=$PWD/kernel/fuzz/corpus-hatch <build>/tests/kernel_entities_tests \
//     --gtest_filter=HatchFuzzCorpus.*
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "entities/RoCurveRec.h"
#include "entities/tests/hatch_fixture.h"
#include "NeedsTool.h"

int FuzzHatchInfo(const uint8_t* data, size_t size);

namespace hatch_fuzz_corpus_test {

namespace fs = std::filesystem;
using namespace hatch_fixture;

void Write(const fs::path& dir, const char* name, uint8_t kind, const std::vector<uint8_t>& body) {
  std::ofstream out(dir / name, std::ios::binary);
  out.put(static_cast<char>(kind));
  out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
}

std::vector<uint8_t> CurveAttr(uint32_t type, int n, int knots, bool weights) {
  Bytes x(24 + 16 * n);
  x.Put<uint32_t>(0, 100);
  x.Put<uint32_t>(4, static_cast<uint32_t>(n));
  x.Put<uint32_t>(8, type);
  x.Put<double>(16, 0.5);
  for (int i = 0; i < n; ++i) x.Put(24 + 16 * i, DPoint{double(i * 10), double((i % 2) * 10)});
  if (type == 2) {
    const size_t at = x.b.size();
    const uint32_t size = 56 + 8 * knots + (weights ? 8 * n : 0);
    x.Put<uint32_t>(at, size);
    x.b.resize(at + size, 0);
    std::memcpy(&x.b[at + 4], "NRBS", 4);
    x.Put<uint32_t>(at + 8, weights ? 0x40 : 0x10);
    x.Put<uint32_t>(at + 16, 4);
    x.Put<uint32_t>(at + 20, static_cast<uint32_t>(knots));
    for (int k = 0; k < knots; ++k) x.Put<double>(at + 56 + 8 * k, double(k));
  }
  return x.b;
}

void WriteSeeds(const fs::path& dir) {
  fs::create_directories(dir);
  const auto square = Square(0, 0, 10, 10), hole = Square(3, 3, 6, 6);
  const std::vector<uint8_t> good = LineBlock({square, hole});
  Write(dir, "line-with-hole.bin", 0, good);
  Write(dir, "older-layout.bin", 2, OldLineBlock({square, hole}));
  Write(dir, "cut-short.bin", 0, std::vector<uint8_t>(good.begin(), good.end() - 1));
  Bytes bad(0);
  bad.b = good;
  bad.Put<int32_t>(343 + 4, 0x7fffffff);
  bad.Put<int32_t>(343 + 47 + 4, 0x7fffffff);
  Write(dir, "count-overflow.bin", 0, bad.b);
  bad.b = good;
  bad.Put<int32_t>(390, 6);
  bad.Put<uint32_t>(394, 3);
  bad.Put<uint32_t>(398, 9);
  Write(dir, "polyline-head-beyond-loop.bin", 0, bad.b);
  Write(dir, "spline.bin", 1, CurveAttr(0, 5, 0, false));
  Write(dir, "bezier.bin", 1, CurveAttr(1, 4, 0, false));
  Write(dir, "nurbs.bin", 1, CurveAttr(2, 5, 9, true));
  std::vector<uint8_t> cut = CurveAttr(2, 5, 9, true);
  cut.resize(cut.size() - 12);
  Write(dir, "nurbs-weights-cut.bin", 1, cut);
  std::vector<uint8_t> many = CurveAttr(0, 3, 0, false);
  many[4] = 0xFF;
  many[7] = 0x0F;
  Write(dir, "point-count-beyond.bin", 1, many);
}

// A curve whose attribute claims a NURBS block it does not carry is taken
// as its polyline, never read beyond its attribute.
TEST(HatchFuzzCorpus, ACurveClaimingAMissingNurbsBlockIsTakenAsItsPolyline) {
  std::vector<uint8_t> attr = CurveAttr(1, 4, 0, false);
  attr[8] = 2;
  DPoint pts[4] = {{0, 0}, {10, 10}, {20, 0}, {30, 10}};
  const DtPolyLine pl{4, pts, 0};
  CRoCurveRec rec;
  rec.SetDtPolyLine(&pl);
  ASSERT_TRUE(rec.SetEntityProc("CRoCurveProc", attr.data(), static_cast<DWORD>(attr.size())));
  ASSERT_EQ(rec.GetCurveType(), 2);
  ASSERT_EQ(rec.GetNurbsAttr(), nullptr);
  CRoHatching h;
  EXPECT_EQ(h.AddLoop(&rec), 1);
}

TEST(HatchFuzzCorpus, CorpusFilesGoThroughWithoutFault) {
  if (const char* seeds = std::getenv("BRASK_HATCH_SEED_DIR")) WriteSeeds(seeds);
  const char* src = std::getenv("BRASK_SOURCE_DIR");
  BRASK_NEEDS(src != nullptr, "BRASK_SOURCE_DIR is not set (ctest sets it)");
  const fs::path dir = fs::path(src) / "kernel" / "fuzz" / "corpus-hatch";
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 10u);
  for (const fs::path& p : files) {
    SCOPED_TRACE(p.filename().string());
    std::ifstream in(p, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(FuzzHatchInfo(bytes.data(), bytes.size()), 0);
  }
}

}  // namespace hatch_fuzz_corpus_test
