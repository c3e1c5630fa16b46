// Clipping and crossing throughput of the geometry classes: 10^6 random
// segments clipped against a rectangle, 10^5 segment pairs and 10^5 arc
// pairs crossed. Reported as items (calls) per second.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "geometry/DtArc.h"
#include "geometry/DtLine.h"
#include "geometry/DtRect.h"

namespace bench_clip {

std::vector<DtLine> Segments(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-50, 150);
  std::vector<DtLine> v(n);
  for (DtLine& l : v) l = DtLine{{u(rng), u(rng)}, {u(rng), u(rng)}};
  return v;
}

std::vector<DtArc> Arcs(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, 100), r(1, 30), a(0, 360);
  std::vector<DtArc> v(n);
  for (DtArc& c : v) c = DtArc{{u(rng), u(rng)}, r(rng), a(rng), a(rng), 0};
  return v;
}

void BM_ClipSegments(benchmark::State& state) {
  const std::vector<DtLine> segs = Segments(1000000, 1);
  CDtRect rect(0, 0, 100, 100);
  for (auto _ : state) {
    int visible = 0;
    DtLine out{};
    for (const DtLine& l : segs) visible += rect.Clip(&l, &out);
    benchmark::DoNotOptimize(visible);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(segs.size()));
}
BENCHMARK(BM_ClipSegments)->Unit(benchmark::kMillisecond);

void BM_CrossSegmentPairs(benchmark::State& state) {
  const std::vector<DtLine> a = Segments(100000, 2), b = Segments(100000, 3);
  for (auto _ : state) {
    int hits = 0;
    DPoint p{};
    for (size_t i = 0; i < a.size(); ++i) hits += CDtLine(a[i]).GetCrossPoint(&b[i], &p);
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(BM_CrossSegmentPairs)->Unit(benchmark::kMillisecond);

void BM_CrossArcPairs(benchmark::State& state) {
  const std::vector<DtArc> a = Arcs(100000, 4), b = Arcs(100000, 5);
  for (auto _ : state) {
    int hits = 0;
    DPoint p[2]{};
    for (size_t i = 0; i < a.size(); ++i) hits += CDtArc(a[i]).GetCrossPoint(&b[i], p);
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(BM_CrossArcPairs)->Unit(benchmark::kMillisecond);

}  // namespace bench_clip
