// An area change of the main view on a drawing of 10^6 lines: the main
// view's redraw alone against the same with the overview brought up to date
// (its frame moved and repainted over its kept drawing image). Argument:
// 0 main view only, 1 with the overview, 2 the overview's part alone (the
// area set without the main view's redraw).
#include <benchmark/benchmark.h>

#include <QImage>
#include <random>

#include "QtTestApp.h"

// Platform and kernel headers after Qt's.
#include "RoOverview.h"
#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "gdi/wingdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace bench_overview {

constexpr int kW = 1920, kH = 1080;
constexpr double kDrawW = 19200, kDrawH = 10800;
constexpr int kRecords = 1000000;

struct Drawing {
  CRoFig fig;
  CRoViewCtrl* vc = fig.GetViewCtrl();
  HDC dc = brask::CreateMemoryDC(kW, kH);
  Drawing() {
    const DRect area{0, 0, kDrawW, kDrawH};
    fig.GetFigInt()->SetArea(&area, 1);
    CRoDtbCtrl* set = fig.GetDtbCtrl();
    const int no = set->FindName(DTBCTRL_STANDARD_NAME);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(0, kDrawW), y(0, kDrawH), d(-60, 60);
    for (int i = 0; i < kRecords; ++i) {
      LinAttr la{uint8_t(1 + i % 8), 1, 0, 0, 0, 0};
      const DPoint a{x(rng), y(rng)};
      const DtLine l{a, DPoint{a.x + d(rng), a.y + d(rng)}};
      set->Write(no, 0, &l, &la);
    }
    vc->Add(nullptr, 0);
    vc->SetActive(0);
  }
  ~Drawing() { DeleteDC(dc); }
  // Shows the step's area (a tenth of the drawing, moving along) and redraws the main view.
  void ChangeArea(int step, bool redraw = true) {
    const RECT rc{0, 0, kW, kH};
    const double w = kDrawW / 10, h = kDrawH / 10;
    const double cx = kDrawW / 2 + (step % 20) * w / 4, cy = kDrawH / 2;
    const DRect a{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
    const DRect full{0, 0, kDrawW, kDrawH};
    vc->GetView(0)->SetArea(&rc, &a, &full, 0);
    if (!redraw) return;
    vc->DrawBegin(0, dc, 0);
    vc->Draw(-1, -1, -1);
    vc->DrawEnd();
  }
};

Drawing& Shared() {
  static Drawing* drawing = new Drawing;
  return *drawing;
}

void BM_AreaChange(benchmark::State& state) {
  brask_test::QtTestApp();
  Drawing& drawing = Shared();
  const bool withOverview = state.range(0) != 0;
  const bool mainRedraw = state.range(0) != 2;
  CRoOverviewBox box(nullptr);
  box.resize(244, 200);
  COverviewView* view = box.GetView();
  if (withOverview) {
    view->SetFig(&drawing.fig);
    view->Grab();  // the overview's drawing image, made once
  }
  int step = 0;
  for (auto _ : state) {
    drawing.ChangeArea(step++, mainRedraw);
    if (withOverview) {
      box.OnNotify(8, 0);
      QImage shown = view->Grab();
      benchmark::DoNotOptimize(shown);
    }
  }
  state.counters["overview_renders"] = withOverview ? view->GetRenderCount() : 0;
  view->SetFig(nullptr);
}
BENCHMARK(BM_AreaChange)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace bench_overview
