// Memory that closed drawings give back: the program (main frame shown on
// the offscreen Qt platform) opens the sample drawing, waits for its window's
// first paint and closes it, 50 times. Counters: "rss_first_close_MiB" the
// resident memory after the first close, "rss_last_close_MiB" after the last,
// "growth_pct" the second over the first less one, in per cent (the goal is
// below 10), and "rss_open_MiB" the resident memory with the first drawing
// open. The time column is the 50 cycles.
// Qt headers first: the Windows macros must never precede them.
#include <QApplication>
#include <QMainWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "MainFrm.h"
#include "QtTestApp.h"
#include "ScratchFolder.h"
#include "ViewerEXEView.h"
#include "ViewerOcxBase.h"
#include "command/RoCommandManager.h"

namespace bench_program_reopen {

constexpr int kCycles = 50;

QApplication& QtApp() {
  // The registry stand-in and the settings of the run in a folder of their own.
  static const bool configured = brask_test::UseScratchConfigHome();
  (void)configured;
  return brask_test::QtTestApp();
}

double RssMiB() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  double kb = -1;
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atof(line + 6);
  std::fclose(f);
  return kb / 1024.0;
}

// Opens the drawing, waits for its first paint and closes its window; false
// when it did not open or paint.
bool Cycle(CPellisBase& app, const std::string& path, double* pOpenRss) {
  CStringArray names;
  names.Add(CString(path.c_str()));
  CMainFrame* frame = app.GetMainFrame();
  if (app.OpenFiles(names, nullptr) != 1 || frame->GetChildCount() != 1) return false;
  CViewerEXEView* view = frame->GetChild(0)->GetView();
  for (int i = 0; i < 1000 && view->GetPaintCount() == 0; ++i) QApplication::processEvents();
  if (view->GetPaintCount() == 0) return false;
  if (pOpenRss != nullptr) *pOpenRss = RssMiB();
  frame->CloseChild(frame->GetChild(0));
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  // The closed window is deleted when the event loop comes back to it, and
  // what its deletion queued runs after.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  return frame->GetChildCount() == 0;
}

void BM_OpenAndCloseTheSample(benchmark::State& state) {
  QtApp();
  for (auto _ : state) {
    roDeleteCommandManager();
    auto app = std::make_unique<CPellisBase>();
    if (!app->InitInstance()) {
      state.SkipWithError("start-up failed");
      break;
    }
    app->GetMainFrame()->GetWindow()->resize(1600, 1000);
    app->GetMainFrame()->GetWindow()->show();
    // A new user's first run opens the sample: closed first, so every cycle starts from none.
    while (app->GetMainFrame()->GetChildCount() > 0) app->GetMainFrame()->CloseChild(app->GetMainFrame()->GetChild(0));
    QApplication::processEvents();
    double open = 0, first = 0;
    bool ok = true;
    for (int i = 0; i < kCycles && ok; ++i) {
      ok = Cycle(*app, DRAVELIN_SAMPLE, i == 0 ? &open : nullptr);
      if (i == 0) first = RssMiB();
    }
    const double last = RssMiB();
    if (!ok) {
      state.SkipWithError("a cycle failed");
      break;
    }
    state.counters["rss_open_MiB"] = open;
    state.counters["rss_first_close_MiB"] = first;
    state.counters["rss_last_close_MiB"] = last;
    state.counters["growth_pct"] = (last / first - 1.0) * 100.0;
    state.PauseTiming();
    app->ExitInstance();
    app.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_OpenAndCloseTheSample)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace bench_program_reopen
