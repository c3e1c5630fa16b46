// Click to boundary on grids of rooms of 10^4, 10^5 and 10^6 records at the
// same local density (rooms 10 units wide, about three records to a room),
// beside a plain point pick at the same click; and the outline of a grid of
// 10^5 records. Each iteration clicks into a fresh room.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

#include "RoomGrid.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "search/RoSch.h"
#include "search/RoSchArea.h"
#include "search/RoSchLoop.h"
#include "search/RoSchLoopDtb.h"

namespace bench_areasearch {

struct Grid {
  std::unique_ptr<CRoFig> fig;
  int cols = 0, rows = 0;
};

// One drawing per size, built once.
Grid* Drawing(int n) {
  static std::map<int, Grid> cache;
  Grid& g = cache[n];
  if (g.fig) return &g;
  g.fig = std::make_unique<CRoFig>();
  if (!brask_testing::FillRoomGrid(*g.fig, n, 0, &g.cols, &g.rows)) {
    g.fig.reset();
    return nullptr;
  }
  return &g;
}

// A click in a room, above its stub.
struct Clicks {
  std::mt19937 rng{7};
  std::uniform_int_distribution<int> col, row;
  explicit Clicks(const Grid& g) : col(0, g.cols - 1), row(0, g.rows - 1) {}
  DPoint Next() { return DPoint{col(rng) * 10.0 + 2.5, row(rng) * 10.0 + 7.0}; }
};

void BM_ClickToBoundary(benchmark::State& state) {
  Grid* g = Drawing(static_cast<int>(state.range(0)));
  if (g == nullptr) {
    state.SkipWithError("the drawing could not be built");
    return;
  }
  CRoSch sch(g->fig.get(), -1);
  CRoSchLoop loop;
  loop.Init(&sch, 1, 0);
  Clicks clicks(*g);
  size_t found = 0, copied = 0;
  const DPoint warm = clicks.Next();
  loop.AreaSch(g->fig.get(), -1, -1, &warm);  // builds the index outside the timing
  for (auto _ : state) {
    const DPoint p = clicks.Next();
    found += loop.AreaSch(g->fig.get(), -1, -1, &p) == 2 ? 1 : 0;
    copied += static_cast<size_t>(loop.GetSchArea()->GetSchDtb()->GetCount());
  }
  state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
  state.counters["targets"] = benchmark::Counter(static_cast<double>(copied), benchmark::Counter::kAvgIterations);
  loop.Reset();
}

void BM_PointPick(benchmark::State& state) {
  Grid* g = Drawing(static_cast<int>(state.range(0)));
  if (g == nullptr) {
    state.SkipWithError("the drawing could not be built");
    return;
  }
  CRoSch sch(g->fig.get(), -1);
  Clicks clicks(*g);
  size_t hits = 0;
  auto pick = [&]() {
    sch.ResetSchElem();
    sch.ResetSchPointElem();
    sch.ResetSchPoint();
    sch.SetMode(0, SCHMODE_ENTRY);
    const DPoint p = clicks.Next();
    benchmark::DoNotOptimize(sch.SchElem(0, &p, 1.0, 50));
  };
  pick();
  for (auto _ : state) {
    pick();
    hits += static_cast<size_t>(sch.GetSchElemCount());
  }
  state.counters["hits"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}

void BM_OutLine(benchmark::State& state) {
  Grid* g = Drawing(static_cast<int>(state.range(0)));
  if (g == nullptr) {
    state.SkipWithError("the drawing could not be built");
    return;
  }
  CRoSch sch(g->fig.get(), -1);
  CRoSchLoop loop;
  loop.Init(&sch, 1, 0);
  const int no = g->fig->GetDtbCtrl()->FindName(DTBCTRL_STANDARD_NAME);
  int r = 0;
  for (auto _ : state) r = loop.OutLineSch(g->fig.get(), no, -1, 1, 0);
  state.counters["result"] = r;
  state.counters["outlines"] = loop.GetCountFixedLoop();
  loop.Reset();
}

BENCHMARK(BM_ClickToBoundary)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointPick)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutLine)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace bench_areasearch
