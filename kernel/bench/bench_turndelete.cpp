// Removing turned-back parts from chains with many marks: folds that the
// chain's own crossings resolve, and marks that nothing resolves (every
// crossing search then runs to the end of the chain).
#include <benchmark/benchmark.h>

#include "elements/RoElemArray.h"

namespace {

constexpr LONG kTurned = static_cast<LONG>(CRoElemArray::kMarkTurnedBack);

// n folds along the x axis, each a run forward, a marked connector back and
// a leg that crosses the run; open.
CRoElemArray Folds(int n) {
  CRoElemArray c;
  for (int i = 0; i < n; ++i) {
    const double x = 20.0 * i;
    const DtLine run{{x, 0}, {x + 10, 0}}, back{{x + 10, 0}, {x + 4, -2}}, leg{{x + 4, -2}, {x + 8, 2}},
        on{{x + 8, 2}, {x + 20, 0}};
    c.AddDt(&run, 1);
    c.AddDt(&back, 2 | kTurned);
    c.AddDt(&leg, 3);
    c.AddDt(&on, 4);
  }
  return c;
}

// n marked connectors that cross nothing, on a closed saw-tooth outline.
CRoElemArray Teeth(int n) {
  CRoElemArray c;
  for (int i = 0; i < n; ++i) {
    const double x = 20.0 * i;
    const DtLine run{{x, 0}, {x + 10, 0}}, back{{x + 10, 0}, {x + 9, 1}}, on{{x + 9, 1}, {x + 20, 0}};
    c.AddDt(&run, 1);
    c.AddDt(&back, 2 | kTurned);
    c.AddDt(&on, 3);
  }
  const double w = 20.0 * n;
  const DtLine down{{w, 0}, {w, -5}}, base{{w, -5}, {0, -5}}, up{{0, -5}, {0, 0}};
  c.AddDt(&down, 5);
  c.AddDt(&base, 6);
  c.AddDt(&up, 7);
  c.SetClose(1);
  return c;
}

void Run(benchmark::State& state, CRoElemArray (*make)(int)) {
  const int n = static_cast<int>(state.range(0));
  const CRoElemArray src = make(n);
  for (auto _ : state) {
    state.PauseTiming();
    CRoElemArray work;
    work.Copy(src);
    state.ResumeTiming();
    benchmark::DoNotOptimize(work.TurnDelete(1));
    benchmark::DoNotOptimize(work.GetCount());
  }
  state.SetComplexityN(n);
}

void BM_TurnDeleteFolds(benchmark::State& state) { Run(state, Folds); }
void BM_TurnDeleteUnresolved(benchmark::State& state) { Run(state, Teeth); }
BENCHMARK(BM_TurnDeleteFolds)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_TurnDeleteUnresolved)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
