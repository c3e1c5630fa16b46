// Arc-line chains: offset and self-crossing search on closed contours of
// 10^3 and 10^4 elements (straight segments and arcs alternating), so the
// growth from one size to the other can be read off.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/RoDPointArray.h"
#include "geometry/DtArcLine.h"

namespace bench_arcline {

constexpr double kPi = 3.14159265358979323846;

// A closed wavy ring of n elements: vertices on a circle with a ripple,
// every second element an arc. The fixed outline (radius 1000, 37 ripples)
// gets finer with n; the grown one keeps the element length (radius and
// ripple count grow with n).
CDtArcLine WavyRing(int n, bool grown = false) {
  CDtArcLine c;
  const double R = grown ? n : 1000.0;
  const double waves = grown ? 37.0 * n / 1000 : 37.0;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / n;
    const double r = R + 20 * std::sin(waves * a);
    const DPoint p{r * std::cos(a), r * std::sin(a)};
    const double chord = 2 * kPi * R / n;
    c.AddPoint(&p, i % 2 ? -chord : 0.0);  // arc of radius = chord, counter-clockwise
  }
  c.SetClose(1, 0.0);
  return c;
}

void BM_OffsetOutward(benchmark::State& state) {
  const CDtArcLine base = WavyRing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CDtArcLine out;
    benchmark::DoNotOptimize(out.Offset(base, 5.0, 1, 1));
    benchmark::DoNotOptimize(out.GetCount());
  }
  state.SetComplexityN(state.range(0));
}

// Inward by more than the ripple's depth: the raw offset loops at every
// ripple and must be trimmed.
void BM_OffsetInwardTrimmed(benchmark::State& state) {
  const CDtArcLine base = WavyRing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CDtArcLine out;
    benchmark::DoNotOptimize(out.Offset(base, 30.0, -1, 0));
    benchmark::DoNotOptimize(out.GetCount());
  }
  state.SetComplexityN(state.range(0));
}

void BM_OffsetGrownOutline(benchmark::State& state) {
  const CDtArcLine base = WavyRing(static_cast<int>(state.range(0)), true);
  for (auto _ : state) {
    CDtArcLine out;
    benchmark::DoNotOptimize(out.Offset(base, 30.0, -1, 0));
    benchmark::DoNotOptimize(out.GetCount());
  }
  state.SetComplexityN(state.range(0));
}

void BM_CheckSelfCross(benchmark::State& state) {
  const CDtArcLine base = WavyRing(static_cast<int>(state.range(0)));
  CDPointArray pts;
  for (auto _ : state) benchmark::DoNotOptimize(base.CheckSelfCross(&pts));
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_OffsetOutward)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_OffsetInwardTrimmed)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_OffsetGrownOutline)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_CheckSelfCross)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace bench_arcline
