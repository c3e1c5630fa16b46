// A drag-pan step and a wheel step of the view commands on drawings of 10^5
// and 10^6 records, each with the repaint of the view that follows it,
// beside the draw loop's repaint of the same area alone (goal: at most 1.1
// times). Arguments: record count, and for the pan the place shown: 0 a part
// inside the drawing, 1 the whole drawing (fit), 2 a part reaching past the
// drawing's lower left corner. Each iteration is one step and one repaint.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "LineArcGridView.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "gdi/wingdi.h"
#include "view/CadViewCommands.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace bench_view_commands {

constexpr int kW = 800, kH = 600;

// One drawing per size, its view showing 200 x 150 units of the grid.
struct Sheet {
  std::unique_ptr<CRoFig> fig;
  HDC dc = nullptr;
  CRoViewCtrl* views() const { return fig->GetViewCtrl(); }
  void Show(int place = 0) {
    DRect all{};
    fig->GetFigInt()->GetArea(&all);
    const double w = all.maxX - all.minX, h = all.maxY - all.minY;
    const DRect areas[3] = {{0, 0, 200, 150},
                            {all.minX - w * 0.02, all.minY - h * 0.02, all.maxX + w * 0.02, all.maxY + h * 0.02},
                            {-150, -100, 50, 50}};
    views()->GetView(0)->SetArea(nullptr, &areas[place], nullptr, 0);
  }
  void Repaint() {
    if (views()->DrawBegin(0, dc, 0) == 1) {
      views()->Draw(-1, -1, -1);
      views()->DrawEnd();
    }
  }
};

Sheet* Drawing(int n) {
  static std::map<int, Sheet> cache;
  Sheet& s = cache[n];
  if (s.fig) return &s;
  s.fig = std::make_unique<CRoFig>();
  if (!brask_testing::MakeLineArcGridFig(*s.fig, n)) return nullptr;
  brask_testing::AddLineArcGridView(*s.fig, kW, kH);
  s.dc = brask::CreateMemoryDC(kW, kH);
  return &s;
}

// The move drag's step, on the view without a window, from (400, 300).
struct Pan : CCadMouseDragMove {
  explicit Pan(CRoViewCtrl* views) {
    m_pViewCtrl = views;
    m_nViewNo = 0;
    m_ptLast = POINT{400, 300};
  }
  void To(int x, int y) { Step(CPoint(x, y)); }
};

void BM_RepaintAlone(benchmark::State& state) {
  Sheet* s = Drawing(int(state.range(0)));
  if (s == nullptr) return state.SkipWithError("the drawing could not be built");
  s->Show(int(state.range(1)));
  s->Repaint();
  for (auto _ : state) s->Repaint();
}

void BM_DragPanStep(benchmark::State& state) {
  Sheet* s = Drawing(int(state.range(0)));
  if (s == nullptr) return state.SkipWithError("the drawing could not be built");
  s->Show(int(state.range(1)));
  s->Repaint();
  Pan pan(s->views());
  // 10 units and back: to the right inside the drawing and at fit, to the
  // left (further out) past the edge.
  const int away = state.range(1) == 2 ? 440 : 360;
  int x = 400;
  for (auto _ : state) {
    x = x == 400 ? away : 400;
    pan.To(x, 300);
    s->Repaint();
  }
}

void BM_WheelStep(benchmark::State& state) {
  Sheet* s = Drawing(int(state.range(0)));
  if (s == nullptr) return state.SkipWithError("the drawing could not be built");
  s->Show();
  s->Repaint();
  CCadMouseDrawZoomIn in;
  CCadMouseDrawZoomOut out;
  POINT at{400, 300};
  bool zoomIn = true;
  for (auto _ : state) {
    if (zoomIn)
      in.DrawView(s->views(), 0, &at);
    else
      out.DrawView(s->views(), 0, &at);
    zoomIn = !zoomIn;
    s->Repaint();
  }
}

BENCHMARK(BM_RepaintAlone)
    ->ArgsProduct({{100000, 1000000}, {0, 1, 2}})
    ->ArgNames({"n", "place"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragPanStep)
    ->ArgsProduct({{100000, 1000000}, {0, 1, 2}})
    ->ArgNames({"n", "place"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelStep)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace bench_view_commands
