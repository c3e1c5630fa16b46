// Element chains of 10^3 and 10^4 elements (segments, arcs and 9-point
// polylines in turn): walking the slots as plain records and as element
// objects, and the stored form written and read back.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxfile.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"

namespace bench_elements {

void Fill(CRoElemArray& a, int n) {
  std::vector<DPoint> pts(9);
  for (int i = 0; i < n; ++i) {
    const double x = i;
    switch (i % 3) {
      case 0: {
        const DtLine l{{x, 0}, {x + 1, 0}};
        a.AddDt(&l, i);
        break;
      }
      case 1: {
        const DtArc arc{{x + 0.5, 0}, 0.5, 180, 0, DTARC_CW};
        a.AddDt(&arc, i);
        break;
      }
      default:
        for (int k = 0; k < 9; ++k) pts[k] = DPoint{x + k / 8.0, std::sin(k)};
        a.AddDt(pts.data(), 9, 0, 0.0f, i);
        break;
    }
  }
}

void BM_WalkSlots(benchmark::State& state) {
  CRoElemArray a;
  Fill(a, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    double sum = 0;
    DtElem dt;
    for (int i = 0; i < a.GetCount(); ++i) {
      const int kind = a.GetElem(i, &dt);
      if (kind == ROELEM_LINE) sum += dt.line.end.x;
      else if (kind == ROELEM_POLYLINE) sum += dt.polyline.count;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * a.GetCount());
}
BENCHMARK(BM_WalkSlots)->Arg(1000)->Arg(10000);

void BM_WalkElements(benchmark::State& state) {
  CRoElemArray a;
  Fill(a, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    double length = 0;
    CRoElem e;
    for (int i = 0; i < a.GetCount(); ++i)
      if (a.GetElem(i, &e)) length += e.GetLength();
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WalkElements)->Arg(1000)->Arg(10000);

void BM_StoreAndRead(benchmark::State& state) {
  CRoElemArray a;
  Fill(a, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      a.Serialize(ar);
      ar.Close();
    }
    file.SeekToBegin();
    CRoElemArray b;
    {
      CArchive ar(&file, CArchive::load);
      b.Serialize(ar);
    }
    benchmark::DoNotOptimize(b.GetCount());
  }
  state.SetBytesProcessed(state.iterations() * a.GetCount() * 66);
}
BENCHMARK(BM_StoreAndRead)->Arg(1000)->Arg(10000);

}  // namespace bench_elements
