// Arc-length dimensions: redraw at fit into a 1920x1080 memory image of 10^4
// arc-length dimensions (radial extension lines, a dimension arc, an arc
// text with its symbol computed at each redraw) against the same arcs, lines
// and texts, the symbol arcs included, written as plain records; and serial
// arc-length dimensions of 10, 100 and 1000 spans built and read back whole.
// Arguments: dimension count and 1 for dimensions, 0 for plain records;
// spans for the serial ones.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>

#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "dimension/RoDimALSerial.h"
#include "dimension/RoDimArcLen.h"
#include "dimension/RoDimTextKinds.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "gdi/wingdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace bench_arclen {

constexpr int kW = 1920, kH = 1080;
constexpr double kDrawW = 19200, kDrawH = 10800;

struct Drawing {
  CRoFig fig;
  CRoViewCtrl* vc = fig.GetViewCtrl();
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int std = set->FindName(DTBCTRL_STANDARD_NAME);
  HDC dc = brask::CreateMemoryDC(kW, kH);
  DimInfo info{};
  Drawing() {
    const DRect area{0, 0, kDrawW, kDrawH};
    fig.GetFigInt()->SetArea(&area, 1);
    vc->Add(nullptr, 0);
    const RECT rc{0, 0, kW, kH};
    vc->GetView(0)->SetArea(&rc, &area, &area, 0);
    fig.GetFigInt()->GetDimInfo(&info);
    info.CharInfo.Height = 5;
    info.CharInfo.Width = 4;
    info.ELOffset = 1;
    info.ELExtension = 2;
  }
  ~Drawing() { DeleteDC(dc); }

  // n dimensions on random quarter arcs; as dimensions or as their parts' plain records.
  void Fill(int n, bool procs) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(200, kDrawW - 200), y(200, kDrawH - 200), r(20, 120), a(0, 360);
    for (int i = 0; i < n; ++i) {
      const DPoint c{x(rng), y(rng)};
      const double radius = r(rng), s = a(rng);
      CRoDimArcLen d(&fig);
      d.SetDimInfo(&info);
      const double m = (s + 45) * M_PI / 180;
      d.MakeDimension(2, DtArc{c, radius, s, s + 90, 0},
                      DPoint{c.x + 1.3 * radius * std::cos(m), c.y + 1.3 * radius * std::sin(m)}, nullptr);
      if (procs) {
        d.Write(set, std, 0);
        continue;
      }
      DWORD node = 0;
      set->WriteNodeBegin(std, "BaseModule::Dimension::", 0, &node);
      POSITION pos = d.GetEntHeadPosition();
      while (pos != nullptr) {
        CRoDimEntity* p = d.GetEntNext(pos);
        CRoDtbRecord rec = *p->RefDtbRecord();
        if (p->IsKindOf(RUNTIME_CLASS(CRoDimArcText))) {
          CRoDtbRecord symbol;
          if (CRoDimArcTextProc::GetArcText(rec, &symbol, nullptr)) {
            symbol.ClearExAttr();
            symbol.SetElemNo(0);
            set->Write(std, symbol);
          }
        }
        rec.ClearExAttr();
        rec.ConditionOFF(0xFFFF0000u);
        rec.SetElemNo(0);
        set->Write(std, rec);
      }
      set->NodeEnd(std, -1);
    }
  }
};

Drawing& Shared(int n, bool procs) {
  static std::map<std::pair<int, bool>, std::unique_ptr<Drawing>> cache;
  auto& p = cache[{n, procs}];
  if (!p) {
    p = std::make_unique<Drawing>();
    p->Fill(n, procs);
  }
  return *p;
}

void BM_ArcLenRedrawAtFit(benchmark::State& state) {
  Drawing& d = Shared(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    d.vc->DrawBegin(0, d.dc, 0);
    d.vc->Draw(-1, -1, -1);
    d.vc->DrawEnd();
  }
  state.counters["records"] = static_cast<double>(d.set->GetPtr(d.std)->GetRecordCount());
  state.SetLabel(state.range(1) ? "arc-length dimensions" : "plain records");
}
BENCHMARK(BM_ArcLenRedrawAtFit)->Args({10000, 1})->Args({10000, 0})->Unit(benchmark::kMillisecond);

std::unique_ptr<CRoDimALSerial> Chain(Drawing& dr, int spans) {
  auto d = std::make_unique<CRoDimALSerial>(&dr.fig);
  d->SetDimInfo(&dr.info);
  d->SetOrgArc(DtArc{{0, 0}, 15000, 0, 300, 0});
  for (int i = 1; i < spans; ++i) {
    const double a = 300.0 * i / spans * M_PI / 180.0;
    d->AddElem(DPoint{15000 * std::cos(a), 15000 * std::sin(a)});
  }
  return d;
}

void BM_ALSerialBuild(benchmark::State& state) {
  Drawing dr;
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto d = Chain(dr, n);
    benchmark::DoNotOptimize(d->MakeDimension(2, DPoint{0, 16000}, nullptr));
    if (d->GetDimensionCount() != n) state.SkipWithError("not built");
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ALSerialBuild)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ALSerialRead(benchmark::State& state) {
  Drawing dr;
  const int n = static_cast<int>(state.range(0));
  auto d = Chain(dr, n);
  if (!d->MakeDimension(2, DPoint{0, 16000}, nullptr)) state.SkipWithError("not built");
  const int no = d->Write(dr.set, dr.std, 0);
  for (auto _ : state) {
    CRoDimALSerial back(&dr.fig);
    benchmark::DoNotOptimize(back.Read(dr.set, dr.std, static_cast<unsigned long>(no)));
    if (back.GetDimensionCount() != n) state.SkipWithError("read back wrong");
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ALSerialRead)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace bench_arclen
