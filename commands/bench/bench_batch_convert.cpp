// A batch output of 1,000 small drawings in one process: each iteration runs
// the batch list over all of them, reading each file, writing its image (PNG,
// 256 x 192) or, when the PDF converter is loaded, its PDF, and releasing it.
// The counter "drawings/s" is per process (one core); processes over disjoint
// lists do not share anything, so N of them give N times the figure.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "LineArcGrid.h"
#include "QtTestApp.h"
#include "ScratchFolder.h"
#include "base/RoTempFile.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "output/DlgOutputFigItems.h"

namespace bench_batch_convert {

constexpr int kDrawings = 1000;

struct Batch {
  brask_test::ScratchDir dir{"brask-batch-bench"};
  std::vector<CString> paths;
  Batch() {
    std::filesystem::create_directories(dir.Path("settings"));
    std::filesystem::create_directories(dir.Path("tmp"));
    ::setenv("BRASK_REGISTRY_DIR", dir.Path("settings").c_str(), 1);
    roSetTempPath((dir.Path("tmp") + "/").c_str());
    for (int i = 0; i < kDrawings; ++i) {
      CRoFig fig;
      brask_testing::MakeLineArcGridFig(fig, 50 + i % 50);
      const std::string path = dir.Path("d" + std::to_string(i) + ".zpw");
      fig.Save(path.c_str(), 0, nullptr);
      paths.emplace_back(path.c_str());
    }
  }
};

void BM_BatchOutput(benchmark::State& state) {
  brask_test::QtTestApp();
  static Batch batch;
  CRoConverter* pdf = roGetFigManager()->GetConverter("CRoPDFConv");
  if (pdf == nullptr) std::fprintf(stderr, "CRoPDFConv not loaded: the batch writes PNG images\n");
  state.SetLabel(pdf != nullptr ? "PDF" : "PNG");
  for (auto _ : state) {
    COutputFigList list(pdf != nullptr ? COutputFigList::MODE_CONVERT : COutputFigList::MODE_IMAGE);
    list.m_image.format = 1;
    list.m_image.width = 256;
    list.m_image.height = 192;
    list.m_conv.overwrite = 2;
    if (pdf != nullptr) {
      list.BuildFilterList();
      for (int i = 0; i < list.GetConvList().GetSize(); ++i)
        if (list.GetConvList()[i] == pdf) list.m_conv.format = list.GetLeadingCount() + i;
    }
    list.AddPaths(batch.paths);
    list.RunAll();
    benchmark::DoNotOptimize(list.m_strLog.GetLength());
  }
  state.counters["drawings/s"] =
      benchmark::Counter(double(kDrawings) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BatchOutput)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

}  // namespace bench_batch_convert

