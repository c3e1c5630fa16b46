// Writing records through the store set with undo recording on and off
// (records per second, undo-file bytes per record), undo and redo of a
// block of 10^5 records, packing a store with half its records deleted,
// recomputing the segment maps of 10^6 records and refreshing the layer
// table of a drawing of 10^6 records.
#include <benchmark/benchmark.h>

#include <memory>

#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoUndoCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"

namespace bench_undo {

constexpr int kRecords = 100000;

struct Drawing {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  Drawing() {
    const DRect area{0, 0, 1000, 1000};
    fig.GetFigInt()->SetArea(&area, 0);
  }
  void Lines(int n) {
    for (int i = 0; i < n; ++i) {
      const double x = (i % 1000) * 1.0;
      const DtLine l{{x, 10}, {x + 5, 900}};
      set->Write(no, 0, &l, nullptr);
    }
  }
};

void WriteRecords(benchmark::State& state, bool undo) {
  uint64_t fileBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* d = new Drawing;
    auto* off = undo ? nullptr : new CRoUndoDisable(&d->fig);
    d->set->StartUndoBlock("write");
    state.ResumeTiming();
    d->Lines(kRecords);
    d->set->EndUndoBlock(nullptr);
    state.PauseTiming();
    fileBytes = d->fig.GetUndoCtrl()->GetFileSize();
    delete off;
    delete d;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.counters["undo_bytes_per_record"] = static_cast<double>(fileBytes) / kRecords;
}

void BM_WriteUndoOff(benchmark::State& state) { WriteRecords(state, false); }
void BM_WriteUndoOn(benchmark::State& state) { WriteRecords(state, true); }

void BM_UndoRedoBlock(benchmark::State& state) {
  Drawing d;
  d.set->StartUndoBlock("write");
  d.Lines(kRecords);
  d.set->EndUndoBlock(nullptr);
  CRoUndoCtrl* u = d.fig.GetUndoCtrl();
  for (auto _ : state) {
    benchmark::DoNotOptimize(u->DoUndo());
    benchmark::DoNotOptimize(u->DoRedo());
  }
  state.SetItemsProcessed(state.iterations() * kRecords * 2);
}

void BM_PackHalfDeleted(benchmark::State& state) {
  std::unique_ptr<Drawing> d;
  for (auto _ : state) {
    state.PauseTiming();
    d = std::make_unique<Drawing>();
    {
      CRoUndoDisable off(&d->fig);
      d->Lines(kRecords);
      for (int a = 1; a <= kRecords; a += 2) d->set->Delete(d->no, static_cast<DWORD>(a));
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(d->set->Pack(d->no));
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_ResetSegmap(benchmark::State& state) {
  Drawing d;
  {
    CRoUndoDisable off(&d.fig);
    d.Lines(10 * kRecords);
  }
  for (auto _ : state) benchmark::DoNotOptimize(d.set->ResetSegmap());
  state.SetItemsProcessed(state.iterations() * 10 * kRecords);
}

void BM_LayerModifyAll(benchmark::State& state) {
  Drawing d;
  {
    CRoUndoDisable off(&d.fig);
    d.Lines(10 * kRecords);
  }
  CRoLayerCtrl* layers = d.fig.GetLayerCtrl();
  for (auto _ : state) layers->Modify(-1);
  state.SetItemsProcessed(state.iterations() * 10 * kRecords);
}

BENCHMARK(BM_WriteUndoOff)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteUndoOn)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UndoRedoBlock)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PackHalfDeleted)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ResetSegmap)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LayerModifyAll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace bench_undo
