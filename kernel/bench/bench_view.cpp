// Drawing through a view into a 1920x1080 memory image against the same shapes
// drawn with plain QPainter on a QImage (the ratio is the view layer's
// overhead), and the exclusive-or rubber band: per mouse move the previous
// 10^4 segments are erased and the moved ones drawn.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QRectF>
#include <random>
#include <vector>

#include "gdi/wingdi.h"
#include "view/RoGdi.h"
#include "view/RoGrid.h"
#include "view/RoView.h"

namespace bench_view {

constexpr int kW = 1920, kH = 1080;

std::vector<DtLine> ShortLines(size_t n) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> x(0, kW), y(0, kH), d(-15, 15);
  std::vector<DtLine> v(n);
  for (DtLine& l : v) {
    const DPoint a{x(rng), y(rng)};
    l = DtLine{a, {a.x + d(rng), a.y + d(rng)}};
  }
  return v;
}

std::vector<DtArc> Arcs(size_t n) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> x(0, kW), y(0, kH), r(2, 120), a(0, 360);
  std::vector<DtArc> v(n);
  for (DtArc& c : v) c = DtArc{{x(rng), y(rng)}, r(rng), a(rng), a(rng), 0};
  return v;
}

// A view showing drawing units 1:1 on the whole image.
struct ViewOnImage {
  ViewOnImage() {
    dc = brask::CreateMemoryDC(kW, kH);
    const RECT rc{0, 0, kW - 1, kH - 1};
    const DRect area{0, 0, kW - 1, kH - 1};
    view.SetArea(&rc, &area, nullptr, 0);
  }
  ~ViewOnImage() { DeleteDC(dc); }
  HDC dc;
  CRoView view;
};

void BM_ViewShortLines(benchmark::State& state) {
  const std::vector<DtLine> lines = ShortLines(1000000);
  ViewOnImage t;
  for (auto _ : state) {
    t.view.DrawBegin(t.dc, 0);
    for (const DtLine& l : lines) t.view.DrawLine(l.start.x, l.start.y, l.end.x, l.end.y, 0, 0, 1);
    t.view.DrawEnd();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lines.size()));
}
BENCHMARK(BM_ViewShortLines)->Unit(benchmark::kMillisecond);

void BM_QPainterShortLines(benchmark::State& state) {
  const std::vector<DtLine> lines = ShortLines(1000000);
  std::vector<QLineF> q;
  q.reserve(lines.size());
  for (const DtLine& l : lines) q.emplace_back(l.start.x, kH - 1 - l.start.y, l.end.x, kH - 1 - l.end.y);
  QImage img(kW, kH, QImage::Format_RGB32);
  img.fill(Qt::white);
  for (auto _ : state) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 0));
    p.drawLines(q.data(), int(q.size()));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lines.size()));
}
BENCHMARK(BM_QPainterShortLines)->Unit(benchmark::kMillisecond);

void BM_ViewArcs(benchmark::State& state) {
  const std::vector<DtArc> arcs = Arcs(100000);
  ViewOnImage t;
  for (auto _ : state) {
    t.view.DrawBegin(t.dc, 0);
    for (const DtArc& a : arcs) t.view.Draw(&a, 0, 0, 1);
    t.view.DrawEnd();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(arcs.size()));
}
BENCHMARK(BM_ViewArcs)->Unit(benchmark::kMillisecond);

void BM_QPainterArcs(benchmark::State& state) {
  const std::vector<DtArc> arcs = Arcs(100000);
  QImage img(kW, kH, QImage::Format_RGB32);
  img.fill(Qt::white);
  for (auto _ : state) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 0));
    for (const DtArc& a : arcs) {
      const DtArc c = a;
      double s = c.start, e = c.end;
      while (e <= s) e += 360;
      const QRectF box(c.center.x - c.radius, kH - 1 - c.center.y - c.radius, 2 * c.radius, 2 * c.radius);
      p.drawArc(box, int(s * 16), int((e - s) * 16));
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(arcs.size()));
}
BENCHMARK(BM_QPainterArcs)->Unit(benchmark::kMillisecond);

// One mouse move of a rubber band of 10^4 segments: erase the old, draw the new.
void BM_RubberBandMove(benchmark::State& state) {
  const std::vector<DtLine> lines = ShortLines(10000);
  ViewOnImage t;
  t.view.DrawBegin(t.dc, 0);
  double dx = 0;
  const int xorBlack = 0x8000 | 7;
  for (const DtLine& l : lines) t.view.DrawLine(l.start.x, l.start.y, l.end.x, l.end.y, xorBlack, 0, 1);
  for (auto _ : state) {
    for (const DtLine& l : lines)
      t.view.DrawLine(l.start.x + dx, l.start.y, l.end.x + dx, l.end.y, xorBlack, 0, 1);
    dx = dx > 5 ? 0 : dx + 1;
    for (const DtLine& l : lines)
      t.view.DrawLine(l.start.x + dx, l.start.y, l.end.x + dx, l.end.y, xorBlack, 0, 1);
    t.view.DrawFlush();
  }
  t.view.DrawEnd();
  state.SetItemsProcessed(int64_t(state.iterations()) * 2 * int64_t(lines.size()));
}
BENCHMARK(BM_RubberBandMove)->Unit(benchmark::kMicrosecond);

// The points of an oblique lattice turned close to its vertical axis, walked
// over a view's area: most index pairs lie far outside the area.
void BM_ObliqueGridPoints(benchmark::State& state) {
  const CRoGrid grid(1, 0, DPoint{0, 0}, DPoint{10, 10}, 89.9, 0, 5, 5);
  const DRect area{0, 0, 1000, 700};
  for (auto _ : state) {
    long n = 0;
    grid.Translate(&area, [](CRoGrid::GridTranslate*, unsigned long user) {
      ++*reinterpret_cast<long*>(user);
      return 1;
    }, reinterpret_cast<unsigned long>(&n));
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_ObliqueGridPoints)->Unit(benchmark::kMillisecond);

}  // namespace bench_view
