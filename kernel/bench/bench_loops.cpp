// Sets of loops: hatching a square area with square holes by line count and
// hole count, sewing the holes of the square and of a polygon of 1000 sides,
// and nesting grids of squares with a hole each by loop count.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "elements/RoElemArray.h"
#include "elements/RoElemLoopArray.h"

namespace bench_loops {

CRoElemArray Square(double x, double y, double side, bool cw) {
  std::vector<DPoint> p{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
  if (cw) std::swap(p[1], p[3]);
  CRoElemArray a;
  for (size_t i = 0; i < p.size(); ++i) {
    const DtLine l{p[i], p[(i + 1) % p.size()]};
    a.AddDt(&l);
  }
  a.SetClose(1);
  return a;
}

// A 1000 x 1000 square with k x k square holes spread evenly over it.
CRoElemLoopArray HoledSquare(int k) {
  CRoElemLoopArray set;
  set.AddDt(Square(0, 0, 1000, false));
  const double cell = 1000.0 / k;
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) set.AddDt(Square(i * cell + cell / 4, j * cell + cell / 4, cell / 2, true));
  set.CheckPosition(0);
  return set;
}

int CountSegment(const DtLine*, int, int, long data) {
  ++*reinterpret_cast<long long*>(data);
  return 0;
}

void Hatch(benchmark::State& state, const CRoElemLoopArray& set, double pitch, long long n) {
  const DPoint base{0, 0};
  long long segments = 0;
  for (auto _ : state) {
    long long count = 0;
    set.Hatching(&base, pitch, 30, &CountSegment, reinterpret_cast<long>(&count));
    segments += count;
    benchmark::DoNotOptimize(count);
  }
  state.counters["segments/s"] = benchmark::Counter(static_cast<double>(segments), benchmark::Counter::kIsRate);
  state.SetComplexityN(n);
}

// 100 holes; the argument is the number of lines (1000 at pitch 1).
void BM_HatchLines(benchmark::State& state) {
  const CRoElemLoopArray set = HoledSquare(10);
  Hatch(state, set, 1000.0 / static_cast<double>(state.range(0)), state.range(0));
}
BENCHMARK(BM_HatchLines)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();

// Pitch 1; the argument is the number of holes.
void BM_HatchHoles(benchmark::State& state) {
  const int k = static_cast<int>(std::lround(std::sqrt(static_cast<double>(state.range(0)))));
  const CRoElemLoopArray set = HoledSquare(k);
  Hatch(state, set, 1, state.range(0));
}
BENCHMARK(BM_HatchHoles)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->Complexity();

// Sews a copy of the set into one stroke per iteration; n is the number of
// holes.
void Sew(benchmark::State& state, const CRoElemLoopArray& set) {
  for (auto _ : state) {
    CRoElemLoopArray work(set);
    work.LoopSew();
    benchmark::DoNotOptimize(work.GetDt(0));
  }
  state.SetComplexityN(state.range(0));
}

// The holes of the square; the argument is the number of holes.
void BM_Sew(benchmark::State& state) {
  const int k = static_cast<int>(std::lround(std::sqrt(static_cast<double>(state.range(0)))));
  Sew(state, HoledSquare(k));
}
BENCHMARK(BM_Sew)->Arg(100)->Arg(400)->Arg(1600)->Arg(6400)->Unit(benchmark::kMillisecond)->Complexity();

// Sewing the holes of a polygon of 1000 sides; the argument is the number
// of holes, spread over the square inside it.
void BM_SewPolygon(benchmark::State& state) {
  const int k = static_cast<int>(std::lround(std::sqrt(static_cast<double>(state.range(0)))));
  CRoElemLoopArray set;
  CRoElemArray outline;
  for (int i = 0; i < 1000; ++i) {
    const double a = 2 * M_PI * i / 1000, b = 2 * M_PI * (i + 1) / 1000;
    const DtLine l{{500 + 500 * std::cos(a), 500 + 500 * std::sin(a)}, {500 + 500 * std::cos(b), 500 + 500 * std::sin(b)}};
    outline.AddDt(&l);
  }
  outline.SetClose(1);
  set.AddDt(outline);
  const double cell = 700.0 / k;
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) set.AddDt(Square(150 + i * cell + cell / 4, 150 + j * cell + cell / 4, cell / 2, true));
  set.CheckPosition(0);
  Sew(state, set);
}
BENCHMARK(BM_SewPolygon)->Arg(100)->Arg(400)->Arg(1600)->Arg(6400)->Unit(benchmark::kMillisecond)->Complexity();

// n loops: n / 2 cells in a square grid, each an outline with one hole.
void BM_Nest(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int k = static_cast<int>(std::ceil(std::sqrt(n / 2.0)));
  CRoElemLoopArray set;
  for (int c = 0; c < n / 2; ++c) {
    const double x = (c % k) * 10.0, y = (c / k) * 10.0;
    set.AddDt(Square(x, y, 8, false));
    set.AddDt(Square(x + 2, y + 2, 4, true));
  }
  for (auto _ : state) {
    CRoElemLoopArray work(set);
    work.CheckPosition(0);
    benchmark::DoNotOptimize(work.GetDt(1)->m_nOutline);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_Nest)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace bench_loops

BENCHMARK_MAIN();
