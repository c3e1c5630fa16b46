// Thumbnails of one drawing of 10^5 records (two image sizes): made cold
// (empty catalog: the drawing is loaded and drawn, then catalogued), made
// warm (taken from the catalog), and, for comparison, the drawing loaded and
// drawn into the same two images with CRoFig::Preview alone.
#include "QtTestApp.h"

#include <benchmark/benchmark.h>

#include <string>

#include "BenchDrawings.h"
#include "file/testing/PreviewAlone.h"
#include "figure/RoFig.h"
#include "figure/RoFileInfoCache.h"
#include "file/shell/RoPreviewBmpEx.h"

namespace bench_thumbnails {

constexpr int kRecords = 100000;
constexpr SIZE kSlots[2] = {{173, 127}, {96, 72}};

// The drawing in a scratch folder (settings and catalogs inside).
struct Folder {
  brask_testing::BenchFolder scratch{"brask-bench-thumbs"};
  std::string path = scratch.Drawing("big.zpw", kRecords);
};

// Made once; removed when the program ends.
Folder& TheFolder() {
  static Folder f;
  return f;
}

void MakeOnce(const std::string& path) {
  CRoPreviewBmpEx maker;
  maker.SetImageSize(0, kSlots[0]);
  maker.SetImageSize(1, kSlots[1]);
  maker.SetCacheMode(1);
  maker.AddPath(0, path.c_str(), 0);
  maker.Create(nullptr, nullptr);
  benchmark::DoNotOptimize(maker.ReadBitmap(0, 0));
}

void BM_ThumbnailsCold(benchmark::State& state) {
  brask_test::QtTestApp();
  const std::string path = TheFolder().path;
  for (auto _ : state) {
    state.PauseTiming();
    CRoFileInfoCache::DeleteCatalogFile();
    state.ResumeTiming();
    MakeOnce(path);
  }
}
BENCHMARK(BM_ThumbnailsCold)->Unit(benchmark::kMillisecond);

void BM_ThumbnailsWarm(benchmark::State& state) {
  brask_test::QtTestApp();
  const std::string path = TheFolder().path;
  MakeOnce(path);
  for (auto _ : state) MakeOnce(path);
}
BENCHMARK(BM_ThumbnailsWarm)->Unit(benchmark::kMillisecond);

void BM_PreviewAlone(benchmark::State& state) {
  brask_test::QtTestApp();
  const std::string path = TheFolder().path;
  brask_testing::PreviewAlone alone(kSlots, 2);
  for (auto _ : state) benchmark::DoNotOptimize(alone.Run(path));
}
BENCHMARK(BM_PreviewAlone)->Unit(benchmark::kMillisecond);

}  // namespace bench_thumbnails
