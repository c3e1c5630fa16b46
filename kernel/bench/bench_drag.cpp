// One mouse move of a drag preview on a 1920x1080 view: the records shown at
// the previous cursor are erased and shown at the new one, both with
// exclusive-or, for 10^4 and 10^5 line records; against plain QPainter
// drawing the same segments twice with RasterOp_SourceXorDestination.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <random>
#include <vector>

#include "database/RoDtbCtrl.h"
#include "database/RoUndoCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "gdi/wingdi.h"
#include "search/RoDrag.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace bench_drag {

constexpr int kW = 1920, kH = 1080;

std::vector<DtLine> ShortLines(size_t n) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> x(0, kW - 20), y(0, kH), d(-15, 15);
  std::vector<DtLine> v(n);
  for (DtLine& l : v) {
    const DPoint a{x(rng), y(rng)};
    l = DtLine{a, {a.x + d(rng), a.y + d(rng)}};
  }
  return v;
}

// A drawing of n line records whose view shows drawing units as the pixels
// of a memory image, with a pass open on it.
struct DragScene {
  explicit DragScene(size_t n) : lines(ShortLines(n)), dc(brask::CreateMemoryDC(kW, kH)) {
    const DRect area{0, 0, kW - 1, kH - 1};
    fig.GetFigInt()->SetArea(&area, 1);
    CRoViewCtrl* vc = fig.GetViewCtrl();
    vc->Add(nullptr, 0);
    const RECT rc{0, 0, kW - 1, kH - 1};
    vc->GetView(0)->SetArea(&rc, &area, &area, 0);
    CRoDtbCtrl* set = fig.GetDtbCtrl();
    const int std = set->FindName(DTBCTRL_STANDARD_NAME);
    fig.GetUndoCtrl()->Enable(0);
    const LinAttr pen{1, 0, 0, 0, 0, 0};
    for (const DtLine& l : lines) set->Write(std, 0, &l, &pen);
    const DPoint base{0, 0};
    drag.SetPrll(nullptr, &base, 0, 0, 0);
    drag.SetElem(&fig, set->GetPtr(std), nullptr, 0);
    vc->DrawBegin(0, dc, 0);
  }
  ~DragScene() {
    fig.GetViewCtrl()->DrawEnd();
    DeleteDC(dc);
  }
  std::vector<DtLine> lines;
  CRoFig fig;
  HDC dc;
  CRoDrag drag;
};

void BM_DragMove(benchmark::State& state) {
  DragScene s(size_t(state.range(0)));
  DPoint cursor{0, 0};
  s.drag.Disp(&s.fig, 0, -1, &cursor, 0);
  double dx = 0;
  for (auto _ : state) {
    s.drag.Erase();
    dx = dx > 5 ? 0 : dx + 1;
    cursor = DPoint{dx, 0};
    s.drag.Disp(&s.fig, 0, -1, &cursor, 0);
    s.fig.GetViewCtrl()->DrawFlush();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 2 * state.range(0));
}
BENCHMARK(BM_DragMove)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_QPainterXorMove(benchmark::State& state) {
  const std::vector<DtLine> lines = ShortLines(size_t(state.range(0)));
  QImage img(kW, kH, QImage::Format_RGB32);
  img.fill(Qt::white);
  std::vector<QLineF> q(lines.size());
  auto place = [&](double dx) {
    for (size_t i = 0; i < lines.size(); ++i)
      q[i] = QLineF(lines[i].start.x + dx, kH - 1 - lines[i].start.y, lines[i].end.x + dx, kH - 1 - lines[i].end.y);
  };
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0));
  double dx = 0;
  place(dx);
  p.drawLines(q.data(), int(q.size()));
  for (auto _ : state) {
    place(dx);
    p.drawLines(q.data(), int(q.size()));
    dx = dx > 5 ? 0 : dx + 1;
    place(dx);
    p.drawLines(q.data(), int(q.size()));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 2 * state.range(0));
}
BENCHMARK(BM_QPainterXorMove)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace bench_drag
