// One hatching bounded by 10^2 to 10^5 elements (a star of segments with a
// hole), solid and 45-degree lines, drawn through the view controller into
// a 1920x1080 memory image, beside plain QPainter filling the same odd-even
// polygon with a solid or a Qt::BDiagPattern brush. Arguments: element
// count, lines (0 solid, 1 lines). Goal: within 1.5x, linear in elements.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <cstring>
#include <vector>

#include "database/RoDtbCtrl.h"
#include "entities/RoHatching.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "gdi/wingdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace bench_hatch {

constexpr int kW = 1920, kH = 1080;

// A star of n points around the middle of the sheet, and a square hole.
std::vector<std::vector<DPoint>> Rings(int n) {
  std::vector<DPoint> star;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n, r = (i % 2) ? 500 : 520;
    star.push_back({kW / 2 + r * std::cos(a), kH / 2 + r * std::sin(a)});
  }
  return {star, {{860, 440}, {1060, 440}, {1060, 640}, {860, 640}}};
}

struct Sheet {
  CRoFig fig;
  CRoViewCtrl* vc = fig.GetViewCtrl();
  HDC dc = brask::CreateMemoryDC(kW, kH);
  Sheet(int n, bool lines) {
    const DRect area{0, 0, double(kW), double(kH)};
    fig.GetFigInt()->SetArea(&area, 1);
    vc->Add(nullptr, 0);
    const RECT rc{0, 0, kW, kH};
    vc->GetView(0)->SetArea(&rc, &area, &area, 0);
    _HatchParam p;
    std::memset(&p, 0, sizeof p);
    p.Flags = 1;
    p.Kind = lines ? 1 : 0;
    if (lines) {
      p.Line.PitchCount = 1;
      p.Line.Pitch[0] = 8;
      p.Line.AngleCount = 1;
      p.Line.Angle[0] = 45;
    }
    CRoHatching h;
    h.SetParam(&p);
    for (const auto& ring : Rings(n)) {
      for (size_t i = 0; i < ring.size(); ++i) {
        const DtLine l{ring[i], ring[(i + 1) % ring.size()]};
        h.AddLoop(&l);
      }
      h.AddLoop(static_cast<const DtElement*>(nullptr), 0);
    }
    CRoDtbCtrl* set = fig.GetDtbCtrl();
    h.Build(set, set->FindName(DTBCTRL_STANDARD_NAME), 0, 0);
  }
  ~Sheet() { DeleteDC(dc); }
};

void BM_HatchDraw(benchmark::State& state) {
  Sheet s(int(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    s.vc->DrawBegin(0, s.dc, 0);
    s.vc->Draw(-1, -1, -1);
    s.vc->DrawEnd();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_QPainterSame(benchmark::State& state) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  for (const auto& ring : Rings(int(state.range(0)))) {
    QPolygonF poly;
    for (const DPoint& p : ring) poly << QPointF(p.x, kH - p.y);
    path.addPolygon(poly);
    path.closeSubpath();
  }
  QImage img(kW, kH, QImage::Format_RGB32);
  const QBrush brush(Qt::black, state.range(1) ? Qt::BDiagPattern : Qt::SolidPattern);
  for (auto _ : state) {
    img.fill(Qt::white);
    QPainter qp(&img);
    qp.fillPath(path, brush);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void Args(benchmark::internal::Benchmark* b) {
  for (int lines : {0, 1})
    for (int n : {100, 1000, 10000, 100000}) b->Args({n, lines});
}

BENCHMARK(BM_HatchDraw)->Apply(Args)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterSame)->Apply(Args)->Unit(benchmark::kMillisecond);

}  // namespace bench_hatch

BENCHMARK_MAIN();
