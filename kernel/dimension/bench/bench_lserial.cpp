// Serial linear dimensions of 10, 100 and 1000 spans: building one in memory,
// and reading one back from its records (the spans read as parts, then
// rebuilt after reading) against reading as many plain records under one
// node. Argument: the span count.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "dimension/RoDimLSerial.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/roFigCtrl.h"

namespace bench_lserial {

DimInfo Settings(CRoFig& fig) {
  DimInfo di{};
  fig.GetFigInt()->GetDimInfo(&di);
  di.ELOffset = 1.0;
  di.ELExtension = 2.0;
  di.LineAttr.startTip = di.LineAttr.endTip = 1;
  return di;
}

void Fill(CRoDimLSerial* d, int spans) {
  for (int i = 0; i <= spans; ++i) d->AddElem(DPoint{i * 20.0, 0});
}

// A drawing holding one written serial dimension and, under one node, as many plain line records.
struct Stored {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int std = set->FindName(DTBCTRL_STANDARD_NAME);
  DimInfo di = Settings(fig);
  int serial = 0;
  DWORD plain = 0;
  int records = 0;
  explicit Stored(int spans) {
    CRoDimLSerial d(&fig);
    d.SetDimInfo(&di);
    Fill(&d, spans);
    d.MakeDimension(DPoint{0, 30}, 0.0, 0.0, 2, nullptr);
    serial = d.Write(set, std, 0);
    records = set->GetPtr(std)->GetRecordCount();
    set->WriteNodeBegin(std, "BaseModule::Group::", 0, &plain, nullptr, nullptr, 0);
    const LinAttr ink{1, 0, 0, 0, 0, 0};
    for (int i = 0; i + 1 < records; ++i) {
      const DtLine l{{i * 1.0, 0}, {i * 1.0, 10}};
      set->Write(std, 0, &l, &ink);
    }
    set->NodeEnd(std, -1);
  }
};

Stored& Shared(int spans) {
  static std::map<int, std::unique_ptr<Stored>> cache;
  auto& p = cache[spans];
  if (!p) p = std::make_unique<Stored>(spans);
  return *p;
}

void BM_BuildSerial(benchmark::State& state) {
  CRoFig fig;
  const DimInfo di = Settings(fig);
  for (auto _ : state) {
    CRoDimLSerial d(&fig);
    d.SetDimInfo(&di);
    Fill(&d, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(d.MakeDimension(DPoint{0, 30}, 0.0, 0.0, 2, nullptr));
  }
}
BENCHMARK(BM_BuildSerial)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ReadSerial(benchmark::State& state) {
  Stored& s = Shared(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CRoDimLSerial d(&s.fig);
    benchmark::DoNotOptimize(d.Read(s.set, s.std, static_cast<unsigned long>(s.serial)));
  }
  state.counters["records"] = s.records;
}
BENCHMARK(BM_ReadSerial)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

int Take(DWORD, CRoDtbRecord* pRec, LONG_PTR lParam) {
  auto* out = reinterpret_cast<std::vector<CRoDtbRecord>*>(lParam);
  out->push_back(*pRec);
  return 0;
}

void BM_ReadPlain(benchmark::State& state) {
  Stored& s = Shared(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CRoDtbRecord node;
    s.set->Read(s.std, s.plain, &node);
    std::vector<CRoDtbRecord> out;
    node.LoopChildLink(0, Take, reinterpret_cast<LONG_PTR>(&out));
    benchmark::DoNotOptimize(out.size());
  }
  state.counters["records"] = s.records;
}
BENCHMARK(BM_ReadPlain)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace bench_lserial
