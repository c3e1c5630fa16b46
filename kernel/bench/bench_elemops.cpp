// Single-element operations: ellipse length by axis ratio, polyline
// triangulation and self-crossing search by vertex count.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/RoDPointArray.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtPolyLine.h"

namespace bench_elemops {

// Length of a half ellipse with semi-axes 100 and 100 / ratio.
void BM_EllipseLength(benchmark::State& state) {
  const double ratio = static_cast<double>(state.range(0));
  const DPoint c{0, 0};
  const CDtEllipse e(&c, 100, 100 / ratio, 15, 10, 190, 0, 0);
  double sum = 0;
  for (auto _ : state) {
    sum += e.GetLength();
    benchmark::DoNotOptimize(sum);
  }
  state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EllipseLength)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Arg(20)->Arg(50)->Arg(100);

// A simple star-shaped polygon of n vertices: radius alternating so that
// many vertices are not ears.
CDtPolyLine Star(int n) {
  std::vector<DPoint> p(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    const double r = (i % 2) ? 60 : 100;
    p[static_cast<size_t>(i)] = DPoint{r * std::cos(a), r * std::sin(a)};
  }
  return CDtPolyLine(p.data(), n, 1);
}

void BM_Triangulate(benchmark::State& state) {
  const CDtPolyLine pl = Star(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    int count = 0;
    int* tri = nullptr;
    benchmark::DoNotOptimize(pl.ToTriangle(&count, &tri));
    std::free(tri);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Triangulate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// A zigzag whose segments cross many others.
CDtPolyLine Zigzag(int n) {
  std::vector<DPoint> p(static_cast<size_t>(n));
  // Segments lean back over their neighbours every third vertex.
  for (int i = 0; i < n; ++i) p[static_cast<size_t>(i)] = DPoint{i + 8.0 * (i % 3), (i % 2) ? 100.0 : 0.0};
  return CDtPolyLine(p.data(), n, 0);
}

void BM_SelfCross(benchmark::State& state) {
  const CDtPolyLine star = Star(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CDPointArray out;
    benchmark::DoNotOptimize(star.GetSelfCrossPoint(&out));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SelfCross)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SelfCrossMany(benchmark::State& state) {
  const CDtPolyLine z = Zigzag(static_cast<int>(state.range(0)));
  int found = 0;
  for (auto _ : state) {
    CDPointArray out;
    found = z.GetSelfCrossPoint(&out);
    benchmark::DoNotOptimize(found);
  }
  state.counters["crossings"] = found;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SelfCrossMany)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace bench_elemops
