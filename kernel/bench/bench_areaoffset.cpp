// Area offset to exhaustion: a square of the given side offset inwards at
// distance 0.5 until the rings collapse (side 100 is the reference case),
// with the growth in the side.
#include <benchmark/benchmark.h>

#include "elements/RoElemArray.h"
#include "elements/RoElemLoopArray.h"

namespace bench_areaoffset {

CRoElemArray SquareShape(double side) {
  const DPoint p[4] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
  CRoElemArray a;
  for (int i = 0; i < 4; ++i) {
    const DtLine l{p[i], p[(i + 1) % 4]};
    a.AddDt(&l);
  }
  a.SetClose(1);
  return a;
}

void BM_AreaOffsetSquare(benchmark::State& state) {
  const CRoElemArray shape = SquareShape(static_cast<double>(state.range(0)));
  int rings = 0;
  for (auto _ : state) {
    CRoElemLoopArray set;
    rings = set.Offset(shape, 0, 0.5, 0, 0);
    benchmark::DoNotOptimize(rings);
  }
  state.counters["rings"] = rings;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AreaOffsetSquare)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace bench_areaoffset

BENCHMARK_MAIN();
