// Serial angular dimensions of 10, 100 and 1000 spans: building the chain,
// and reading it back whole (the read with the rebuilding after reading)
// against reading as many plain records under one node, as bare records and
// as plain parts of a dimension. Argument: spans.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "dimension/RoDimASerial.h"
#include "dimension/RoDimension.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"

namespace bench_aserial {

// A drawing whose settings the chain takes; rays spread evenly over 300 degrees.
struct Drawing {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int std = set->FindName(DTBCTRL_STANDARD_NAME);
  DimInfo info{};
  Drawing() {
    const DRect area{-20000, -20000, 20000, 20000};
    fig.GetFigInt()->SetArea(&area, 1);
    fig.GetFigInt()->GetDimInfo(&info);
    info.CharInfo.Height = 5;
    info.CharInfo.Width = 4;
  }
  std::unique_ptr<CRoDimASerial> Chain(int spans) {
    auto d = std::make_unique<CRoDimASerial>(&fig);
    d->SetDimInfo(&info);
    d->SetPointCenter(DPoint{0, 0});
    for (int i = 0; i <= spans; ++i) {
      const double a = 300.0 * i / spans * M_PI / 180.0;
      d->AddElem(DPoint{15000 * std::cos(a), 15000 * std::sin(a)});
    }
    return d;
  }
};

void BM_ASerialBuild(benchmark::State& state) {
  Drawing dr;
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto d = dr.Chain(n);
    benchmark::DoNotOptimize(d->MakeDimension(DPoint{10000, 0}, nullptr));
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ASerialBuild)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ASerialRead(benchmark::State& state) {
  Drawing dr;
  const int n = static_cast<int>(state.range(0));
  auto d = dr.Chain(n);
  if (!d->MakeDimension(DPoint{10000, 0}, nullptr)) state.SkipWithError("not built");
  const int no = d->Write(dr.set, dr.std, 0);
  for (auto _ : state) {
    CRoDimASerial back(&dr.fig);
    benchmark::DoNotOptimize(back.Read(dr.set, dr.std, static_cast<unsigned long>(no)));
    if (back.GetDimensionCount() != n) state.SkipWithError("read back wrong");
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ASerialRead)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// As many plain records as the chain stores (a node and four parts per span) under one node, each read.
void BM_PlainRead(benchmark::State& state) {
  Drawing dr;
  const int n = static_cast<int>(state.range(0));
  DWORD node = 0;
  dr.set->WriteNodeBegin(dr.std, "Plain", 0, &node);
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  for (int i = 0; i < 5 * n; ++i) {
    const DtLine l{{double(i), 0}, {double(i), 10}};
    dr.set->Write(dr.std, 0, &l, &ink);
  }
  dr.set->NodeEnd(dr.std, -1);
  CRoDtbRecord rec;
  dr.set->Read(dr.std, node, &rec);
  for (auto _ : state) {
    int count = 0;
    rec.LoopChildLink(
        0x400,
        [](DWORD, CRoDtbRecord* r, LONG_PTR p) {
          ++*reinterpret_cast<int*>(p);
          // Each record taken into a record object of its own, as a reader keeps it.
          CRoDtbRecord copy(*r);
          benchmark::DoNotOptimize(copy.GetEtype());
          return 0;
        },
        reinterpret_cast<LONG_PTR>(&count));
    if (count != 5 * n) state.SkipWithError("read wrong");
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainRead)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same number of plain dimension parts (no kind of their own) under one dimension node, read as a
// dimension: the framework's own cost of reading records into part objects.
void BM_PlainPartsRead(benchmark::State& state) {
  Drawing dr;
  const int n = static_cast<int>(state.range(0));
  CRoDimension d(&dr.fig);
  d.SetDimInfo(&dr.info);
  for (int i = 0; i < 5 * n; ++i) {
    auto* p = new CRoDimEntity(&dr.fig);
    p->SetLine(DPoint{double(i), 0}, DPoint{double(i), 10}, DIMATTR_EXTLINE);
    d.AddEntTail(p, 1);
  }
  const int no = d.Write(dr.set, dr.std, 0);
  for (auto _ : state) {
    CRoDimension back(&dr.fig);
    benchmark::DoNotOptimize(back.Read(dr.set, dr.std, static_cast<unsigned long>(no)));
    if (back.GetEntCount() != 5 * n) state.SkipWithError("read wrong");
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainPartsRead)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace bench_aserial
