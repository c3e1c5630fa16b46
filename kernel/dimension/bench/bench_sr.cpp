// A cumulative dimension built point by point: the origin, then one value after another on its positive
// side, each placed against its neighbour. Argument: the number of points (10, 100, 1000); the time per
// point shows how the growth scales.
#include <benchmark/benchmark.h>

#include "dimension/RoDimSR.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/roFigCtrl.h"

namespace bench_sr {

void BM_BuildPointByPoint(benchmark::State& state) {
  CRoFig fig;
  DimInfo di{};
  fig.GetFigInt()->GetDimInfo(&di);
  di.ELOffset = 1.0;
  di.ELExtension = 2.0;
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CRoDimSR d(&fig);
    d.SetDimInfo(&di);
    d.MakeDimension(DPoint{0, 0}, DPoint{0, 40}, nullptr);
    // Every third value crowds its neighbour and is laid out with a bent leader.
    for (int i = 1; i < n; ++i) d.AddDimension(DPoint{i * 10.0 + (i % 3 == 0 ? -8.0 : 0.0), 0});
    benchmark::DoNotOptimize(d.GetPointCount());
  }
  state.counters["per_point_us"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildPointByPoint)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace bench_sr
