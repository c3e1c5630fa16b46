// View actions on a drawing of 10^6 line and arc records in the program's
// window (1600 x 1000, offscreen Qt platform), each made as its command makes
// it (the view control's area changes, then the window is redrawn): the time
// from the action to the first frame the window shows (the benchmark's time)
// and to the settled image (counter settled_ms). Argument 1 draws on drawing threads as
// the program does; argument 0, the baseline in the same run, draws each
// paint itself.
// Qt headers first: the Windows macros must never precede them.
#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "LineArcGrid.h"
#include "MainFrm.h"
#include "QtTestApp.h"
#include "ScratchFolder.h"
#include "ViewerEXEView.h"
#include "ViewerOcxBase.h"
#include "command/RoCommandManager.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigExtent.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "view/RoViewCtrl.h"

namespace bench_view_actions {

using Clock = std::chrono::steady_clock;

QApplication& QtApp() {
  static const bool configured = brask_test::UseScratchConfigHome();
  (void)configured;
  return brask_test::QtTestApp();
}

// The drawing is made in a scratch folder; BRASK_BENCH_DRAWING names a file
// to take it from, written there first when it does not exist.
std::string MillionRecordDrawing() {
  static brask_test::ScratchDir dir("dravelin_bench_actions");
  static const std::string path = [] {
    const char* kept = std::getenv("BRASK_BENCH_DRAWING");
    if (kept != nullptr && *kept != '\0' && ::access(kept, R_OK) == 0) return std::string(kept);
    CRoFig fig;
    const DRect area{0, 0, 2505, 2505};
    fig.GetFigInt()->SetArea(&area, 1);
    CRoLayerCtrl* layers = fig.GetLayerCtrl();
    for (int l = 0; l < 10; ++l)
      if (layers->GetLayer(l) == nullptr) layers->Add(CRoLayer(), l);
    brask_testing::FillLineArcGrid(fig, 1000000);
    const std::string file = kept != nullptr && *kept != '\0' ? std::string(kept) : dir.Path("million.zpw");
    fig.Save(file.c_str(), 1, nullptr);
    return file;
  }();
  return path;
}

// Runs the event loop, waiting as the program does, until a paint of the
// window finds done() true (or 60 s pass).
void WaitForPaint(const std::function<bool()>& done) {
  if (done()) return;
  QEventLoop loop;
  CViewerEXEView::SetPaintObserver([&](CViewerEXEView*) {
    if (done()) loop.quit();
  });
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
  CViewerEXEView::SetPaintObserver(nullptr);
}

// The program with the drawing open in a maximised 1600 x 1000 window.
struct Program {
  std::unique_ptr<CPellisBase> app;
  CViewerEXEView* view = nullptr;

  bool Start() {
    QtApp();
    roDeleteCommandManager();
    app = std::make_unique<CPellisBase>();
    if (!app->InitInstance()) return false;
    QMainWindow* window = app->GetMainFrame()->GetWindow();
    window->resize(1600, 1000);
    window->show();
    CStringArray names;
    names.Add(CString(MillionRecordDrawing().c_str()));
    if (app->OpenFiles(names, nullptr) != 1) return false;
    view = app->GetMainFrame()->GetChild(0)->GetView();
    WaitForPaint([&] { return view->GetPaintCount() > 0; });
    Settle();
    return view->GetPaintCount() > 0;
  }
  // The image being drawn shown, the fit extent measured after it, and what
  // else was pending done.
  void Settle() {
    if (view->IsDrawing()) {
      const int settled = view->GetSettledCount();
      WaitForPaint([&] { return view->GetSettledCount() > settled && !view->IsDrawing(); });
    }
    if (view->IsMeasuringExtent()) {
      // Waiting as the program does: the drawing thread has the kernel meanwhile.
      QEventLoop loop;
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!view->IsMeasuringExtent()) loop.quit();
      });
      poll.start(2);
      QTimer::singleShot(60000, &loop, &QEventLoop::quit);
      loop.exec();
    }
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  ~Program() {
    if (app) app->ExitInstance();
    app.reset();
    QApplication::processEvents();
  }
  QWidget* Widget() const { return view->GetWidget(); }
  CRoViewCtrl* Views() const { return view->GetFig()->GetViewCtrl(); }
  int No() const { return view->GetViewNo(); }
  // The view commands' own steps: the view control's area changes and the
  // window is drawn at once (the command's redraw).
  void Show(const DRect& area) const {
    Views()->SetArea(No(), nullptr, &area, nullptr, 0);
    Views()->Redraw(No(), 1, 0);
  }
  DRect Area() const {
    DRect a{};
    Views()->GetArea(No(), nullptr, &a, nullptr, 0);
    return a;
  }
  // The wheel: zoomed by the zoom step about a point right of the centre.
  void Wheel(bool in) const {
    const DRect a = Area();
    const DPoint at{a.minX + (a.maxX - a.minX) * 0.6, (a.minY + a.maxY) / 2};
    Views()->Zoom(No(), in ? 1.3 : 1 / 1.3, &at);
    Views()->Redraw(No(), 1, 0);
  }
  // One step of a drag: the view moved by some pixels.
  void Pan(int dx, int dy) const {
    Views()->Scroll(No(), dx, dy);
    Views()->Redraw(No(), 1, 0);
  }
  // Fit: the extent of the active store's records with 2 % margins.
  void Fit() const {
    CRoFig* fig = view->GetFig();
    DRect r{1, 1, -1, -1};
    roFitExtent(fig, fig->GetDtbCtrl()->GetActiveDtbNo(), &r);
    const double mx = (r.maxX - r.minX) * 0.02, my = (r.maxY - r.minY) * 0.02;
    Show(DRect{r.minX - mx, r.minY - my, r.maxX + mx, r.maxY + my});
  }
  // Home: the view's full area.
  void Home() const {
    DRect full{};
    Views()->GetArea(No(), nullptr, nullptr, &full, 0);
    Show(full);
  }
  // PageUp (PageDown): the view moved by half its height.
  void Page(bool up) const {
    const DRect a = Area();
    const double dy = (up ? 0.5 : -0.5) * (a.maxY - a.minY);
    Show(DRect{a.minX, a.minY + dy, a.maxX, a.maxY + dy});
  }
  void Layer(bool on) const {
    CRoFig* fig = view->GetFig();
    for (int l = 0; l < 10; ++l)
      if (CRoLayer* layer = fig->GetLayerCtrl()->GetLayer(l)) layer->SetCondition(on ? 1 : 0);
    fig->GetLayerCtrl()->GetLayer(0)->SetCondition(1);
    fig->GetViewCtrl()->Redraw(view->GetViewNo(), 1, 0);
  }
  void Resize(bool smaller) const {
    app->GetMainFrame()->GetWindow()->resize(smaller ? 1500 : 1600, smaller ? 940 : 1000);
  }
};

// Each iteration runs the action (the odd ones its inverse): the time to the
// first frame after it, and to the settled image.
void Measure(benchmark::State& state, const std::function<void(Program&, bool)>& action) {
  CViewerEXEView::SetDrawInBackground(state.range(0) != 0);
  Program p;
  if (!p.Start()) {
    state.SkipWithError("the program did not start with the drawing");
    return;
  }
  double settledMs = 0;
  bool odd = false;
  for (auto _ : state) {
    p.Settle();
    const int painted = p.view->GetPaintCount(), settled = p.view->GetSettledCount();
    const auto t0 = Clock::now();
    action(p, odd);
    WaitForPaint([&] { return p.view->GetPaintCount() > painted; });
    const auto t1 = Clock::now();
    if (state.range(0) != 0)
      WaitForPaint([&] { return p.view->GetSettledCount() > settled && !p.view->IsDrawing(); });
    const auto t2 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    settledMs += std::chrono::duration<double, std::milli>(t2 - t0).count();
    odd = !odd;
  }
  state.counters["settled_ms"] = benchmark::Counter(settledMs, benchmark::Counter::kAvgIterations);
  CViewerEXEView::SetDrawInBackground(false);
}

void BM_WheelZoom(benchmark::State& s) {
  Measure(s, [](Program& p, bool odd) { p.Wheel(!odd); });
}
void BM_PanStep(benchmark::State& s) {
  Measure(s, [](Program& p, bool odd) { p.Pan(odd ? -40 : 40, odd ? 25 : -25); });
}
void BM_Fit(benchmark::State& s) {
  Measure(s, [](Program& p, bool) { p.Fit(); });
}
void BM_Home(benchmark::State& s) {
  Measure(s, [](Program& p, bool) { p.Home(); });
}
void BM_PageUp(benchmark::State& s) {
  Measure(s, [](Program& p, bool odd) { p.Page(!odd); });
}
void BM_LayerOffOn(benchmark::State& s) {
  Measure(s, [](Program& p, bool odd) { p.Layer(odd); });
}
void BM_Resize(benchmark::State& s) {
  Measure(s, [](Program& p, bool odd) { p.Resize(!odd); });
}

#define VIEW_ACTION(fn) \
  BENCHMARK(fn)->Arg(0)->Arg(1)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond)
VIEW_ACTION(BM_WheelZoom);
VIEW_ACTION(BM_PanStep);
VIEW_ACTION(BM_Fit);
VIEW_ACTION(BM_Home);
VIEW_ACTION(BM_PageUp);
VIEW_ACTION(BM_LayerOffOn);
VIEW_ACTION(BM_Resize);

}  // namespace bench_view_actions
