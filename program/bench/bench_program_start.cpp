// Time from the program's start to the first complete paint of a drawing's
// window: start-up of the modules and managers, the main frame, the load and
// the first paint of the view, for the sample drawing and for a drawing of
// 10^6 line and arc records. Baseline in the same run: loading the same file
// alone. Runs on the offscreen Qt platform.
// Qt headers first: the Windows macros must never precede them.
#include <QApplication>
#include <QMainWindow>

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "ScratchFolder.h"
#include "MainFrm.h"
#include "ViewerEXEView.h"
#include "ViewerOcxBase.h"
#include "command/RoCommandManager.h"
#include "LineArcGrid.h"
#include "QtTestApp.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "gdi/wingdi.h"

namespace bench_program_start {

QApplication& QtApp() {
  // The registry stand-in and the settings of the run in a folder of their own.
  static const bool configured = brask_test::UseScratchConfigHome();
  (void)configured;
  return brask_test::QtTestApp();
}

// The line and arc grid of 10^6 records, saved to a file that goes when the
// program ends.
std::string MillionRecordDrawing() {
  static brask_test::ScratchDir dir("dravelin_bench_fig");
  static const std::string path = [] {
    CRoFig fig;
    const DRect area{0, 0, 2505, 2505};
    fig.GetFigInt()->SetArea(&area, 1);
    CRoLayerCtrl* layers = fig.GetLayerCtrl();
    for (int l = 0; l < 10; ++l)
      if (layers->GetLayer(l) == nullptr) layers->Add(CRoLayer(), l);
    brask_testing::FillLineArcGrid(fig, 1000000);
    const std::string file = dir.Path("million.zpw");
    fig.Save(file.c_str(), 1, nullptr);
    return file;
  }();
  return path;
}

std::string SampleDrawing() { return DRAVELIN_SAMPLE; }

// Start, open, show and wait for the view's first paint; then exit.
void StartToFirstPaint(benchmark::State& state, const std::string& path) {
  QtApp();
  for (auto _ : state) {
    roDeleteCommandManager();
    auto app = std::make_unique<CPellisBase>();
    if (!app->InitInstance()) {
      state.SkipWithError("start-up failed");
      break;
    }
    CStringArray names;
    names.Add(CString(path.c_str()));
    app->GetMainFrame()->GetWindow()->show();
    if (app->OpenFiles(names, nullptr) != 1) {
      state.SkipWithError("the drawing did not open");
      break;
    }
    CViewerEXEView* view = app->GetMainFrame()->GetChild(0)->GetView();
    for (int i = 0; i < 1000 && view->GetPaintCount() == 0; ++i) QApplication::processEvents();
    if (view->GetPaintCount() == 0) {
      state.SkipWithError("no paint");
      break;
    }
    state.PauseTiming();
    // How much of the window the drawing covers: pixels unlike the first one.
    HDC dc = ::GetDC(view->m_hWnd);
    int w = 0, h = 0;
    const COLORREF* px = brask::GetDCPixels(dc, &w, &h);
    int64_t drawn = 0;
    for (int64_t i = 0; px != nullptr && i < int64_t(w) * h; ++i) drawn += px[i] != px[0];
    ::ReleaseDC(view->m_hWnd, dc);
    state.counters["drawn_pixels"] = double(drawn);
    app->ExitInstance();
    app.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

void LoadOnly(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    CRoFig fig;
    benchmark::DoNotOptimize(fig.Load(path.c_str(), 0, 1));
  }
}

void BM_StartToFirstPaint_Sample(benchmark::State& state) { StartToFirstPaint(state, SampleDrawing()); }
void BM_StartToFirstPaint_Million(benchmark::State& state) { StartToFirstPaint(state, MillionRecordDrawing()); }
void BM_LoadOnly_Sample(benchmark::State& state) { LoadOnly(state, SampleDrawing()); }
void BM_LoadOnly_Million(benchmark::State& state) { LoadOnly(state, MillionRecordDrawing()); }

// The load unpacks on several threads and the program starts a loading
// thread: the CPU column counts the whole process.
BENCHMARK(BM_LoadOnly_Sample)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_StartToFirstPaint_Sample)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_LoadOnly_Million)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_StartToFirstPaint_Million)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace bench_program_start
