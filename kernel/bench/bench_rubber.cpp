// One mouse move of a line rubber band on the view of a 1920x1080 window:
// the previous line is erased and the new one shown on the window's overlay
// (CRoRubber::Disp), against plain QPainter drawing the same two segments
// with RasterOp_SourceXorDestination on a QImage. Also a band with caps
// (four segments per image).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <memory>

#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "gdi/wingdi.h"
#include "view/RoRubber.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace bench_rubber {

constexpr int kW = 1920, kH = 1080;

// A drawing whose view 0 shows drawing units 1:1 on a window surface.
struct WindowView {
  WindowView() {
    CRoFig::m_bNotUseLstFig = 1;
    fig = std::make_unique<CRoFig>();
    CRoFig::m_bNotUseLstFig = 0;
    hwnd = brask::CreateWindowSurface(kW, kH);
    const DRect area{0, 0, kW - 1, kH - 1};
    fig->GetFigInt()->SetArea(&area, 1);
    CRoViewCtrl* vc = fig->GetViewCtrl();
    vc->Add(nullptr, 0);
    const RECT rc{0, 0, kW - 1, kH - 1};
    vc->GetView(0)->SetArea(&rc, &area, &area, 0);
    vc->SetWindow(0, hwnd);
  }
  ~WindowView() {
    fig.reset();
    brask::DestroyWindowSurface(hwnd);
  }
  std::unique_ptr<CRoFig> fig;
  HWND hwnd = nullptr;
};

// The cursor of move i: a long line from (100, 100) that swings.
DPoint Cursor(int64_t i) { return DPoint{1500.0 + double(i % 200), 900.0 - double(i % 150)}; }

void RubberMoves(benchmark::State& state, double width, int base) {
  WindowView w;
  CRoRubber r;
  const DPoint start{100, 100};
  r.SetLine(w.fig.get(), &start, 0, 0, 0, width, base);
  int64_t i = 0;
  for (auto _ : state) {
    DPoint p = Cursor(i++);
    benchmark::DoNotOptimize(r.Disp(w.fig.get(), 0, -1, &p));
  }
  r.Erase();
  state.SetItemsProcessed(state.iterations());
}

void BM_RubberLineMove(benchmark::State& state) { RubberMoves(state, 0, 0); }
BENCHMARK(BM_RubberLineMove)->Unit(benchmark::kMicrosecond);

void BM_RubberBandCapsMove(benchmark::State& state) { RubberMoves(state, 20, 0x400); }
BENCHMARK(BM_RubberBandCapsMove)->Unit(benchmark::kMicrosecond);

// The same segments erased and drawn by hand: the old image and the new.
void QPainterMoves(benchmark::State& state, int segments) {
  QImage img(kW, kH, QImage::Format_RGB32);
  img.fill(Qt::black);
  const QPointF start(100, 100);
  auto draw = [&](QPainter& p, const DPoint& c) {
    const QPointF end(c.x, kH - 1 - c.y);
    const QPointF s(start.x(), kH - 1 - start.y());
    p.drawLine(QLineF(s, end));
    if (segments == 1) return;
    // A band with caps: the second edge 20 away and the two caps.
    const QPointF off(0, 20);
    p.drawLine(QLineF(s + off, end + off));
    p.drawLine(QLineF(s, s + off));
    p.drawLine(QLineF(end, end + off));
  };
  int64_t i = 0;
  DPoint last = Cursor(0);
  for (auto _ : state) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(Qt::white, 0));
    draw(p, last);
    last = Cursor(++i);
    draw(p, last);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_QPainterXorLineMove(benchmark::State& state) { QPainterMoves(state, 1); }
BENCHMARK(BM_QPainterXorLineMove)->Unit(benchmark::kMicrosecond);

void BM_QPainterXorBandCapsMove(benchmark::State& state) { QPainterMoves(state, 4); }
BENCHMARK(BM_QPainterXorBandCapsMove)->Unit(benchmark::kMicrosecond);

}  // namespace bench_rubber
