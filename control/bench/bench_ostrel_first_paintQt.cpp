// Time from making the viewer control to the first complete paint of the
// sample drawing in it, beside the same for the main program's frame (start,
// open, first paint of the view). The control keeps its module started for
// the process, the program starts and ends each time: run each kind in a
// process of its own (--benchmark_filter=Control or =Program). Offscreen.
// Qt headers first: the Windows macros must never precede them.
#include <QApplication>
#include <QMainWindow>

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "ScratchFolder.h"
#include "BraskViewCtrl.h"
#include "MainFrm.h"
#include "OcxMainFrame.h"
#include "OstrelCApi.h"
#include "QtTestApp.h"
#include "ViewerEXEView.h"
#include "ViewerOcxBase.h"
#include "command/RoCommandManager.h"

namespace bench_ostrel_first_paint {

QApplication& BenchApp() {
  // The registry stand-in and the settings of the run in a folder of their own.
  static const bool configured = brask_test::UseScratchConfigHome();
  (void)configured;
  return brask_test::QtTestApp();
}

// Serves events until the view has painted; false when it did not.
bool WaitForPaint(CViewerEXEView* const* view) {
  for (int i = 0; i < 2000; ++i) {
    if (*view != nullptr && (*view)->GetPaintCount() > 0) return true;
    QApplication::processEvents();
  }
  return false;
}

void BM_Control_FirstPaint_Sample(benchmark::State& state) {
  BenchApp();
  for (auto _ : state) {
    ostrel_control* c = ostrel_create(0, 0);
    if (c == nullptr) {
      state.SkipWithError("no control");
      break;
    }
    ostrel_set_bounds(c, 0, 0, 1024, 768, 1);
    ostrel_value name{OSTREL_STRING, 0, 0, OSTREL_SAMPLE, 0};
    ostrel_value opened{};
    ostrel_invoke(c, 0, "LoadDocument", &name, 1, &opened);
    auto* ctrl = dynamic_cast<CBraskViewCtrl*>(brask::ostrel::ControlOf(c));
    CViewerEXEView* view = nullptr;
    for (int i = 0; i < 2000 && view == nullptr; ++i) {
      if (ctrl != nullptr && ctrl->m_pMainFrame != nullptr && ctrl->m_pMainFrame->GetChild(0) != nullptr)
        view = ctrl->m_pMainFrame->GetChild(0)->GetView();
      if (view == nullptr) QApplication::processEvents();
    }
    const bool painted = WaitForPaint(&view);
    state.PauseTiming();
    ostrel_destroy(c);
    QApplication::processEvents();
    state.ResumeTiming();
    if (!painted) {
      state.SkipWithError("no paint");
      break;
    }
  }
}

void BM_Program_FirstPaint_Sample(benchmark::State& state) {
  BenchApp();
  for (auto _ : state) {
    roDeleteCommandManager();
    auto app = std::make_unique<CPellisBase>();
    if (!app->InitInstance()) {
      state.SkipWithError("start-up failed");
      break;
    }
    app->GetMainFrame()->GetWindow()->resize(1024, 768);
    app->GetMainFrame()->GetWindow()->show();
    CStringArray names;
    names.Add(CString(OSTREL_SAMPLE));
    if (app->OpenFiles(names, nullptr) != 1) {
      state.SkipWithError("the drawing did not open");
      break;
    }
    CViewerEXEView* view = app->GetMainFrame()->GetChild(0)->GetView();
    const bool painted = WaitForPaint(&view);
    state.PauseTiming();
    app->ExitInstance();
    app.reset();
    QApplication::processEvents();
    state.ResumeTiming();
    if (!painted) {
      state.SkipWithError("no paint");
      break;
    }
  }
}

BENCHMARK(BM_Control_FirstPaint_Sample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Program_FirstPaint_Sample)->Unit(benchmark::kMillisecond);

}  // namespace bench_ostrel_first_paint
