// Crossings of ellipses: ellipse with ellipse, and ellipse with a line for reference.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/roCalEllipseCross.h"
#include "base/roGeoRecord.h"

namespace bench_ellipse {

DtEllipse Make(double cx, double cy, double r1, double r2, double rot) {
  DtEllipse e;
  e.center = DPoint{cx, cy};
  e.radius1 = r1;
  e.radius2 = r2;
  e.rotation = rot;
  e.start = 0.0;
  e.end = 360.0;
  e.flags = DTARC_FULL;
  return e;
}

// A fixed set of pairs: crossing, touching, apart and nested ellipses.
std::vector<DtEllipse> Ellipses() {
  std::vector<DtEllipse> v;
  for (int i = 0; i < 64; ++i) {
    const double k = i * 0.37;
    v.push_back(Make(std::cos(k) * 2.0, std::sin(k) * 1.5, 2.0 + (i % 5) * 0.3, 0.8 + (i % 3) * 0.25, i * 11.0));
  }
  return v;
}

void BM_EllipseEllipse(benchmark::State& state) {
  const std::vector<DtEllipse> v = Ellipses();
  size_t i = 0;
  int total = 0;
  for (auto _ : state) {
    DPoint pts[4];
    int n = 0;
    const DtEllipse& a = v[i % v.size()];
    const DtEllipse& b = v[(i * 7 + 3) % v.size()];
    roCalIns2e(&a, &b, pts, &n);
    total += n;
    benchmark::DoNotOptimize(pts);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["points"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EllipseEllipse);

void BM_EllipseLine(benchmark::State& state) {
  const std::vector<DtEllipse> v = Ellipses();
  size_t i = 0;
  for (auto _ : state) {
    DPoint pts[2];
    int n = 0;
    const double k = (i % 97) * 0.13;
    const DtLine l{{-5.0, std::sin(k)}, {5.0, std::cos(k)}};
    roCalInsleExt(&l, &v[i % v.size()], pts, &n);
    benchmark::DoNotOptimize(pts);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EllipseLine);

}  // namespace bench_ellipse
