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

#include "MainFrm.h"
#include "ViewerEXEView.h"
#include "ViewerOcxBase.h"
#include "command/RoCommandManager.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"

namespace bench_program_start {

QApplication& QtApp() {
  static int argc = 1;
  static char name[] = "bench_program_start";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char pattern[] = "/tmp/dravelin_bench_XXXXXX";
    if (const char* dir = ::mkdtemp(pattern)) ::setenv("XDG_CONFIG_HOME", dir, 1);
    return new QApplication(argc, argv);
  }();
  return *app;
}

// Two lines to every arc, laid out on a grid, saved to a file.
std::string MillionRecordDrawing() {
  static const std::string path = [] {
    CRoFig fig;
    CRoDtb* dtb = fig.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
    DtbRecord rec;
    roDtbRecordInit(DTB_INIT_NOSTRING | DTB_INIT_NOEXATTR, &rec);
    for (int i = 1; dtb != nullptr && i <= 1000000; ++i) {
      const double x = (i % 1000) * 2.5;
      const double y = (i / 1000) * 2.5;
      roDtbRecordClear(&rec);
      rec.layer = 1;
      if (i % 3 == 0) {
        rec.etype = DTB_ETYPE_ARC;
        rec.kind.arc.attr = LinAttr{1, 3, 0, 0, 0, 0};
        DtArc arc{};
        arc.center = DPoint{x, y};
        arc.radius = 1.0 + (i % 7) * 0.25;
        arc.start = 0.25;
        arc.end = 2.5;
        rec.kind.arc.arc = arc;
      } else {
        rec.etype = DTB_ETYPE_LINE;
        rec.kind.line.attr = LinAttr{1, 7, 0, 0, 0, 0};
        rec.kind.line.line = DtLine{{x, y}, {x + 2.0, y + 1.0}};
      }
      dtb->SetRecord(static_cast<DWORD>(i), &rec);
    }
    roDtbRecordTerm(&rec);
    char pattern[] = "/tmp/dravelin_bench_fig_XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    const std::string file = std::string(dir ? dir : "/tmp") + "/million.zpw";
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

BENCHMARK(BM_LoadOnly_Sample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstPaint_Sample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadOnly_Million)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartToFirstPaint_Million)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace bench_program_start
