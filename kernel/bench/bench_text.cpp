// Natural-order sorting of folder listings (a selection sort) and the fraction
// search for scale values, including a large value that exhausts the search.
#include <benchmark/benchmark.h>

#include <string>

#include "afx/afxcoll.h"
#include "base/RoPathString.h"
#include "base/roCharWidth.h"

namespace bench_text {

void BM_SortFileName(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    CStringArray names;
    for (int i = 0; i < n; ++i) {
      std::string name = "plan" + std::to_string((i * 7919) % n) + "_rev" + std::to_string(i % 3) + ".dwg";
      names.Add(name.c_str());
    }
    state.ResumeTiming();
    CRoPathString::SortFileName(&names);
    benchmark::DoNotOptimize(names.GetSize());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SortFileName)->Arg(100)->Arg(1000)->Complexity();

void BM_FindFraction(benchmark::State& state) {
  const double value = state.range(0) == 0 ? 0.02 : 1e6 + 0.5;
  for (auto _ : state) {
    int n = 0, d = 0;
    benchmark::DoNotOptimize(FindFraction(value, &n, &d));
  }
}
BENCHMARK(BM_FindFraction)->Arg(0)->Arg(1);

}  // namespace bench_text
