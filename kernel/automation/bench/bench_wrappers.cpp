// Handing out and releasing wrappers: n wrappers made, entered in the live
// map and released while n others stay live, beside the same number of
// inserts and erases in a std::unordered_map of pointers (the cost floor).
// Two sizes show the growth.
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "automation/AutRoGeometry.h"

namespace bench_wrappers {

std::vector<IDispatch*> Live(int n) {
  std::vector<IDispatch*> live;
  live.reserve(size_t(n));
  for (int i = 0; i < n; ++i) live.push_back(brask::aut::HandOut(new CAutRoDtPoint(DPoint{double(i), 0})));
  return live;
}

void BM_WrapperHandOutRelease(benchmark::State& state) {
  const int n = int(state.range(0));
  std::vector<IDispatch*> live = Live(n);
  std::vector<IDispatch*> batch(static_cast<size_t>(n));
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) batch[size_t(i)] = brask::aut::HandOut(new CAutRoDtPoint(DPoint{1, 2}));
    for (IDispatch* d : batch) d->Release();
  }
  for (IDispatch* d : live) d->Release();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WrapperHandOutRelease)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same pattern on a plain map: one allocation, insert and erase each.
void BM_UnorderedMapInsertErase(benchmark::State& state) {
  const int n = int(state.range(0));
  std::unordered_map<void*, void*> map;
  std::vector<DPoint*> live;
  for (int i = 0; i < n; ++i) {
    live.push_back(new DPoint{double(i), 0});
    map.emplace(live.back(), live.back());
  }
  std::vector<DPoint*> batch(static_cast<size_t>(n));
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      batch[size_t(i)] = new DPoint{1, 2};
      map.emplace(batch[size_t(i)], batch[size_t(i)]);
    }
    for (DPoint* p : batch) {
      map.erase(p);
      delete p;
    }
  }
  for (DPoint* p : live) delete p;
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UnorderedMapInsertErase)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace bench_wrappers
