// Redraw of a whole synthetic drawing through the view controller's draw loop
// into a 1920x1080 memory image, at fit and at 10x zoom, with everything shown
// and with 90 % hidden (layers and the display mask), beside plain QPainter
// drawing the same primitives (lines, dashed and wide lines, arcs, polylines,
// texts). Arguments: record count, zoom (1 fit, 10), hidden (0, 1).
#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QString>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "database/ElemMask.h"
#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "gdi/wingdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace bench_drawloop {

constexpr int kW = 1920, kH = 1080;
constexpr double kDrawW = 19200, kDrawH = 10800;

enum Kind { LINE, DASHED, WIDE, ARC, POLY, TEXT };

struct Prim {
  Kind kind;
  int layer;
  DPoint a, b;  // line ends; arc centre and (radius, -); text position
  double s, e;  // arc angles
  std::vector<DPoint> pts;
};

std::vector<Prim> MakePrims(size_t n) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> x(0, kDrawW), y(0, kDrawH), d(-60, 60), r(5, 150), ang(0, 360);
  std::vector<Prim> v(n);
  for (size_t i = 0; i < n; ++i) {
    Prim& p = v[i];
    const int k = int(i % 20);
    p.kind = k < 8 ? LINE : k < 11 ? DASHED : k < 13 ? WIDE : k < 16 ? ARC : k < 18 ? POLY : TEXT;
    p.layer = int(i % 10);
    p.a = DPoint{x(rng), y(rng)};
    p.b = DPoint{p.a.x + d(rng), p.a.y + d(rng)};
    p.s = ang(rng);
    p.e = ang(rng);
    if (p.kind == ARC) p.b = DPoint{r(rng), 0};
    if (p.kind == POLY)
      for (int j = 0; j < 5; ++j) p.pts.push_back(DPoint{p.a.x + d(rng), p.a.y + d(rng)});
  }
  return v;
}

// A drawing holding the primitives as records, layer = index % 10, pen =
// layer + 1, with a 1920x1080 view.
struct Drawing {
  CRoFig fig;
  CRoViewCtrl* vc = fig.GetViewCtrl();
  HDC dc = brask::CreateMemoryDC(kW, kH);
  explicit Drawing(const std::vector<Prim>& prims) {
    CRoFigInt* fi = fig.GetFigInt();
    const DRect area{0, 0, kDrawW, kDrawH};
    fi->SetArea(&area, 1);
    CRoLayerCtrl* layers = fig.GetLayerCtrl();
    for (int l = 0; l < 10; ++l)
      if (layers->GetLayer(l) == nullptr) {
        CRoLayer layer;
        layer.SetName(("Bench" + std::to_string(l)).c_str());
        layers->Add(layer, l);
      }
    ColorInfo colours{};
    fi->GetColorInfo(&colours);
    colours.pen[3].width = 1.0f;  // wide lines
    fi->SetColorInfo(&colours);
    CRoDtbCtrl* set = fig.GetDtbCtrl();
    const int no = set->FindName(DTBCTRL_STANDARD_NAME);
    for (const Prim& p : prims) {
      const uint8_t pen = uint8_t(p.layer + 1);
      LinAttr la{pen, 1, 0, 0, 0, 0};
      switch (p.kind) {
        case LINE: case DASHED: case WIDE: {
          if (p.kind == DASHED) la.style = 2;
          if (p.kind == WIDE) la.pen = 3;
          const DtLine l{p.a, p.b};
          set->Write(no, p.layer, &l, &la);
          break;
        }
        case ARC: {
          const DtArc a{p.a, p.b.x, p.s, p.e, 0};
          set->Write(no, p.layer, &a, &la);
          break;
        }
        case POLY: {
          DtPolyLine pl{};
          pl.count = int(p.pts.size());
          pl.points = const_cast<DPoint*>(p.pts.data());
          set->Write(no, p.layer, &pl, &la);
          break;
        }
        case TEXT: {
          ChrInfo info{};
          info.Height = 20;
          info.Width = 20;
          info.LineSpace = 20;
          info.Attr.pen = pen;
          set->Write(no, p.layer, &p.a, &info, "ABC12");
          break;
        }
      }
    }
    vc->Add(nullptr, 0);
  }
  ~Drawing() { DeleteDC(dc); }
  void Show(double zoom) {
    const RECT rc{0, 0, kW, kH};
    const double w = kDrawW / zoom, h = kDrawH / zoom;
    const double cx = kDrawW / 2, cy = kDrawH / 2;
    const DRect a{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
    vc->GetView(0)->SetArea(&rc, &a, &a, 0);
  }
  void Hide90(bool on) {
    CRoLayerCtrl* layers = fig.GetLayerCtrl();
    for (int l = 1; l <= 4; ++l) layers->GetLayer(l)->SetCondition(on ? 0 : 2);
    ElemMask m;
    std::memset(&m, 0xFF, sizeof m);
    if (on)
      for (int pen = 6; pen <= 10; ++pen) m.pen[pen / 32] &= ~(1u << (pen % 32));
    fig.GetFigInt()->SetDrawMask(reinterpret_cast<const BYTE*>(&m));
  }
};

std::map<size_t, std::unique_ptr<Drawing>>& Drawings() {
  static std::map<size_t, std::unique_ptr<Drawing>> d;
  return d;
}

std::map<size_t, std::vector<Prim>>& PrimSets() {
  static std::map<size_t, std::vector<Prim>> p;
  return p;
}

const std::vector<Prim>& Prims(size_t n) {
  auto& m = PrimSets();
  if (m.find(n) == m.end()) m[n] = MakePrims(n);
  return m[n];
}

Drawing& DrawingOf(size_t n) {
  auto& m = Drawings();
  if (m.find(n) == m.end()) m[n] = std::make_unique<Drawing>(Prims(n));
  return *m[n];
}

void BM_DrawLoop(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  const double zoom = double(state.range(1));
  const bool hidden = state.range(2) != 0;
  Drawing& d = DrawingOf(n);
  d.Show(zoom);
  d.Hide90(hidden);
  CRoViewCtrl::SetDisplayPenWidth(1);
  // One untimed redraw first: the timed ones are redraws of an unchanged
  // drawing (the stores' indexes built).
  d.vc->DrawBegin(0, d.dc, 0);
  d.vc->Draw(-1, -1, -1);
  d.vc->DrawEnd();
  for (auto _ : state) {
    d.vc->DrawBegin(0, d.dc, 0);
    d.vc->Draw(-1, -1, -1);
    d.vc->DrawEnd();
  }
  d.Hide90(false);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
}

// Text drawing with QPainter needs the font database of a GUI application.
// The application is never destroyed: a static owner would destroy it at exit
// after the Qt globals it made in its constructor, which are gone by then.
void EnsureGuiApp() {
  if (QGuiApplication::instance() != nullptr) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "bench_drawloop";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

void BM_QPainterSame(benchmark::State& state) {
  EnsureGuiApp();
  const size_t n = size_t(state.range(0));
  const double zoom = double(state.range(1));
  const bool hidden = state.range(2) != 0;
  const std::vector<Prim>& prims = Prims(n);
  QImage img(kW, kH, QImage::Format_RGB32);
  const double f = zoom * kW / kDrawW;
  const double x0 = kDrawW / 2 - kDrawW / zoom / 2, y0 = kDrawH / 2 - kDrawH / zoom / 2;
  auto X = [&](double x) { return (x - x0) * f; };
  auto Y = [&](double y) { return kH - (y - y0) * f; };
  QPen solid(Qt::black, 0), dashed(Qt::black, 0, Qt::DashLine), wide(Qt::black, 3);
  QFont font;
  font.setPixelSize(std::max(1, int(20 * f)));
  const QString text = QStringLiteral("ABC12");
  for (auto _ : state) {
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(font);
    for (const Prim& q : prims) {
      if (hidden && q.layer != 0) continue;
      switch (q.kind) {
        case LINE: p.setPen(solid); p.drawLine(QLineF(X(q.a.x), Y(q.a.y), X(q.b.x), Y(q.b.y))); break;
        case DASHED: p.setPen(dashed); p.drawLine(QLineF(X(q.a.x), Y(q.a.y), X(q.b.x), Y(q.b.y))); break;
        case WIDE: p.setPen(wide); p.drawLine(QLineF(X(q.a.x), Y(q.a.y), X(q.b.x), Y(q.b.y))); break;
        case ARC: {
          p.setPen(solid);
          double s = q.s, e = q.e;
          while (e <= s) e += 360;
          const double r = q.b.x * f;
          p.drawArc(QRectF(X(q.a.x) - r, Y(q.a.y) - r, 2 * r, 2 * r), int(s * 16), int((e - s) * 16));
          break;
        }
        case POLY: {
          p.setPen(solid);
          QPolygonF poly;
          for (const DPoint& pt : q.pts) poly << QPointF(X(pt.x), Y(pt.y));
          p.drawPolyline(poly);
          break;
        }
        case TEXT: p.setPen(solid); p.drawText(QPointF(X(q.a.x), Y(q.a.y)), text); break;
      }
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
}

void Args(benchmark::internal::Benchmark* b) {
  for (int64_t n : {100000, 1000000})
    for (int64_t zoom : {1, 10})
      for (int64_t hidden : {0, 1}) b->Args({n, zoom, hidden});
}

BENCHMARK(BM_DrawLoop)->Apply(Args)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterSame)->Apply(Args)->Unit(benchmark::kMillisecond);

}  // namespace bench_drawloop


