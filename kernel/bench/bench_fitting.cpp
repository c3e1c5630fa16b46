// Fitting arcs and lines to point sequences by point count, and the
// conversion of a chain of short lines into arc-line form.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "elements/RoElemArray.h"
#include "geometry/DtPolyLine.h"

namespace bench_fitting {

// Points one unit apart along a wavy path: arcs of radius 20 turning 60
// degrees left and right in turn, with a straight piece of 10 after each,
// so that every run of the fitting holds about 20 points.
std::vector<DPoint> Wave(int n) {
  std::vector<DPoint> p;
  p.reserve(static_cast<size_t>(n));
  double x = 0, y = 0, heading = 0;
  int piece = 0;
  while (static_cast<int>(p.size()) < n) {
    const bool straight = piece % 2 == 1;
    const double turn = (piece / 2) % 2 == 0 ? 1.0 : -1.0;
    const int steps = straight ? 10 : 21;
    for (int k = 0; k < steps && static_cast<int>(p.size()) < n; ++k) {
      p.push_back(DPoint{x, y});
      if (!straight) heading += turn * (60.0 / steps) * M_PI / 180;
      x += std::cos(heading);
      y += std::sin(heading);
    }
    ++piece;
  }
  return p;
}

void BM_FitPoints(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<DPoint> p = Wave(n);
  const CDtPolyLine poly(p.data(), n, 0);
  CRoElemArray chain;
  for (auto _ : state) {
    benchmark::DoNotOptimize(chain.SetArcLine(poly, 0.01, 0, 0, 1.7e308, 0));
  }
  state.counters["elements"] = chain.GetCount();
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
  state.SetComplexityN(n);
}
BENCHMARK(BM_FitPoints)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ConvertLines(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<DPoint> p = Wave(n + 1);
  CRoElemArray lines;
  for (int i = 0; i < n; ++i) {
    const DtLine l{p[static_cast<size_t>(i)], p[static_cast<size_t>(i) + 1]};
    lines.AddDt(&l);
  }
  CRoElemArray out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lines.ConvertAL(&out, 0.01, 0, 45, 0, 0, 1.7e308, 0));
  }
  state.counters["elements"] = out.GetCount();
  state.SetComplexityN(n);
}
BENCHMARK(BM_ConvertLines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace bench_fitting
