// Opening an older drawing: a figure whose standard store holds the argument's
// number of line records, read from memory once with the store in the older
// head-cell layout and attributes of a writer below version 2 (upgraded while
// it is read), once as the same drawing in the current layout. The goal is an
// older drawing within twice the time of the current one, growing linearly.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "DtbRecordBuilders.h"
#include "FigBytes.h"
#include "OldDtbCells.h"
#include "afx/afxarchive.h"
#include "afx/afxfile.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"

namespace bench_vermod {

using Bytes = std::vector<uint8_t>;

Bytes Drawing(int records, bool older) {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  CRoDtb* dtb = set->GetPtr(DTBCTRL_STANDARD_NAME);
  dtb_test::Rec line;
  brask_test::OldDtbCells cells(*dtb, true);
  for (int i = 0; i < records; ++i) {
    dtb_test::MakeLine(line.get(), i % 1000, i / 1000, i % 1000 + 0.5, i / 1000 + 0.5);
    line->kind.line.attr = LinAttr{1, static_cast<uint16_t>(i % 256), 0, 0, 0, 0};
    if (older)
      cells.WriteTree({line.get()});
    else
      brask_test::WriteCurrentTree(*set, dtb, {line.get()});
  }
  Bytes bytes = brask_test::SaveFigBytes(fig);
  if (older) brask_test::MakeOlderDrawing(bytes, 1);
  return bytes;
}

void Load(benchmark::State& state, bool older) {
  const int records = static_cast<int>(state.range(0));
  Bytes bytes = Drawing(records, older);
  for (auto _ : state) {
    CRoFig fig;
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    benchmark::DoNotOptimize(fig.SerializeFile(file, CArchive::load));
  }
  state.SetItemsProcessed(state.iterations() * records);
}

void BM_LoadOlderLayout(benchmark::State& state) { Load(state, true); }
void BM_LoadCurrentLayout(benchmark::State& state) { Load(state, false); }

// The current layout unpacks its cells on several threads: the CPU column
// counts the whole process.
BENCHMARK(BM_LoadOlderLayout)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_LoadCurrentLayout)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace bench_vermod
