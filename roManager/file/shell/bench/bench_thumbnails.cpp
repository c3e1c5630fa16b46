// Thumbnails of one drawing of 10^5 records (two image sizes): made cold
// (empty catalog: the drawing is loaded and drawn, then catalogued), made
// warm (taken from the catalog), and, for comparison, the drawing loaded and
// drawn into the same two images with CRoFig::Preview alone.
#include "QtTestApp.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "LineArcGrid.h"
#include "base/RoTempFile.h"
#include "figure/RoFig.h"
#include "figure/RoFileInfoCache.h"
#include "file/shell/RoPreviewBmpEx.h"

namespace bench_thumbnails {

constexpr int kRecords = 100000;
constexpr SIZE kSlots[2] = {{173, 127}, {96, 72}};

// A scratch folder (settings and catalogs inside) holding the drawing.
struct Folder {
  Folder() {
    std::string tmpl = "/tmp/brask-bench-thumbs-XXXXXX";
    dir = ::mkdtemp(tmpl.data()) != nullptr ? tmpl : "/tmp";
    std::filesystem::create_directories(dir + "/settings");
    std::filesystem::create_directories(dir + "/tmp");
    ::setenv("BRASK_REGISTRY_DIR", (dir + "/settings").c_str(), 1);
    roSetTempPath((dir + "/tmp/").c_str());
    CRoFig fig;
    brask_testing::MakeLineArcGridFig(fig, kRecords);
    path = dir + "/big.zpw";
    fig.Save(path.c_str(), 0, nullptr);
  }
  std::string dir;
  std::string path;
};

Folder& TheFolder() {
  static Folder* f = new Folder;
  return *f;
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
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP sections[2] = {roPreviewSection(kSlots[0].cx, kSlots[0].cy, 16),
                         roPreviewSection(kSlots[1].cx, kSlots[1].cy, 16)};
  for (auto _ : state) {
    CRoFig fig;
    fig.Load(path.c_str(), 0, 0);
    for (int slot = 0; slot < 2; ++slot) {
      const RECT rc{0, 0, kSlots[slot].cx, kSlots[slot].cy};
      HGDIOBJ old = SelectObject(dc, sections[slot]);
      PatBlt(dc, 0, 0, rc.right, rc.bottom, WHITENESS);
      benchmark::DoNotOptimize(fig.Preview(dc, &rc, 1, nullptr));
      SelectObject(dc, old);
    }
  }
  for (HBITMAP b : sections) DeleteObject(b);
  DeleteDC(dc);
}
BENCHMARK(BM_PreviewAlone)->Unit(benchmark::kMillisecond);

}  // namespace bench_thumbnails
