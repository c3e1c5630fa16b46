// Reading a record's element type through the automation objects, as a
// script does it (ReadRecord(n).Head.Etype, each call by DISPID through
// Invoke), beside reading the same field from the store directly. Over a
// drawing of 10^5 lines; no wrapper may be left alive afterwards.
#include <benchmark/benchmark.h>

#include <memory>

#include "DispatchCalls.h"
#include "automation/AutRoDtbCtrl.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUndoCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"

namespace bench_aut_store {

using testing_disp::DispClient;
using testing_disp::Var;

constexpr int kRecords = 100000;

struct Lines {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  Lines() {
    const DRect area{0, 0, 1000, 1000};
    fig.GetFigInt()->SetArea(&area, 0);
    CRoUndoDisable off(&fig);
    for (int i = 0; i < kRecords; ++i) {
      const DtLine l{{double(i % 1000), 0}, {double(i % 1000), 10}};
      set->Write(no, 0, &l, nullptr);
    }
  }
};

// Made once; its record memory's temporary file goes with it at exit.
Lines& Drawing() {
  static Lines lines;
  return lines;
}

// DISPIDs: ReadRecord of the store set, Head of the record, Etype of the head.
constexpr DISPID kReadRecord = 18;
constexpr DISPID kHead = 2;
constexpr DISPID kEtype = 4;

void BM_ScriptReadRecordHeadEtype(benchmark::State& state) {
  Lines& d = Drawing();
  const size_t live = CAutRoCollection::GetLiveCount();
  IDispatch* set = brask::aut::HandOut(new CAutRoDtbCtrl(d.set));
  DispClient c(set);
  LONG sum = 0;
  for (auto _ : state) {
    for (LONG n = 1; n <= kRecords; ++n) {
      Var rec = c.Invoke(kReadRecord, DISPATCH_METHOD, {Var(LONG(d.no)), Var(n)});
      DispClient r(rec.Dispatch());
      Var head = r.Invoke(kHead, DISPATCH_PROPERTYGET);
      DispClient h(head.Dispatch());
      sum += h.Invoke(kEtype, DISPATCH_PROPERTYGET).Long();
    }
  }
  benchmark::DoNotOptimize(sum);
  set->Release();
  if (CAutRoCollection::GetLiveCount() != live) state.SkipWithError("wrappers left alive");
  if (sum != LONG(state.iterations()) * kRecords * 2) state.SkipWithError("wrong element types");
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ScriptReadRecordHeadEtype)->Unit(benchmark::kMillisecond);

void BM_StoreReadEtype(benchmark::State& state) {
  Lines& d = Drawing();
  LONG sum = 0;
  for (auto _ : state) {
    CRoDtbRecord rec;
    for (DWORD n = 1; n <= DWORD(kRecords); ++n) {
      if (d.set->Read(d.no, n, &rec) >= 0) sum += rec.GetEtype();
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_StoreReadEtype)->Unit(benchmark::kMillisecond);

}  // namespace bench_aut_store
