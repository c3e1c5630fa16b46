// Point picks and snap searches on drawings of 10^5 and 10^6 lines and arcs
// (a grid of 1000 columns, 2.5 units apart), with the stores' segment maps
// and, as the baseline, the same drawing without segment maps. Arguments:
// record count. Each iteration is one pick at a fresh place of the grid.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

#include "LineArcGrid.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "search/RoSch.h"

namespace bench_search {

// One drawing per size and segment setting, built once.
CRoFig* Drawing(int n, bool segments) {
  static std::map<std::pair<int, bool>, std::unique_ptr<CRoFig>> cache;
  auto& slot = cache[{n, segments}];
  if (slot) return slot.get();
  auto fig = std::make_unique<CRoFig>();
  const DRect area{-5, -5, 2505, (n / 1000 + 1) * 2.5 + 5};
  fig->GetFigInt()->SetArea(&area, 1);
  CRoLayer layer;
  layer.SetName("grid");
  fig->GetLayerCtrl()->Add(layer, 1);
  fig->GetLayerCtrl()->GetLayer(1)->SetCondition(2);
  if (!brask_testing::FillLineArcGrid(*fig, n)) return nullptr;
  if (segments) fig->GetDtbCtrl()->ResetSegmap();
  slot = std::move(fig);
  return slot.get();
}

void Pick(benchmark::State& state, bool segments, DWORD kinds) {
  const int n = static_cast<int>(state.range(0));
  CRoFig* fig = Drawing(n, segments);
  if (fig == nullptr) {
    state.SkipWithError("the drawing could not be built");
    return;
  }
  CRoSch sch(fig, -1);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> x(0, 2500), y(0, (n / 1000) * 2.5);
  size_t hits = 0, points = 0;
  for (auto _ : state) {
    sch.ResetSchElem();
    sch.ResetSchPointElem();
    sch.ResetSchPoint();
    sch.SetMode(0, SCHMODE_ENTRY | kinds);
    const DPoint p{x(rng), y(rng)};
    benchmark::DoNotOptimize(sch.SchElem(1, &p, 1.0, 50));
    hits += static_cast<size_t>(sch.GetSchElemCount());
    points += static_cast<size_t>(sch.GetSchPointCount());
  }
  state.counters["hits"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
  state.counters["points"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kAvgIterations);
}

// The floor of a pick: the same store walk with a visitor that does nothing.
void BM_StoreWalk(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CRoFig* fig = Drawing(n, true);
  if (fig == nullptr) {
    state.SkipWithError("the drawing could not be built");
    return;
  }
  CRoDtb* dtb = fig->GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> x(0, 2500), y(0, (n / 1000) * 2.5);
  size_t visited = 0;
  for (auto _ : state) {
    const DPoint p{x(rng), y(rng)};
    const DRect box{p.x - 2, p.y - 2, p.x + 2, p.y + 2};
    const DWORD map = fig->GetFigInt()->GetSegmap(&box, -1);
    dtb->LoopPtrInSegments(
        DTB_LOOP_TOP, 0xFFFF, map, nullptr,
        [](DWORD, CRoDtb*, DWORD, const DtbRecord*, LONG_PTR l) {
          ++*reinterpret_cast<size_t*>(l);
          return 0;
        },
        reinterpret_cast<LONG_PTR>(&visited));
  }
  state.counters["visited"] = benchmark::Counter(static_cast<double>(visited), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StoreWalk)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

constexpr DWORD kSnapKinds = SCHPOINT_TIP | SCHPOINT_CROSS | SCHPOINT_CENTER | SCHPOINT_POLE | SCHPOINT_MIDDLE |
                             SCHPOINT_NEAR | SCHPOINT_CORNER;

void BM_PointPick(benchmark::State& state) { Pick(state, true, 0); }
void BM_SnapPick(benchmark::State& state) { Pick(state, true, kSnapKinds); }
void BM_PointPickNoSegments(benchmark::State& state) { Pick(state, false, 0); }
void BM_SnapPickNoSegments(benchmark::State& state) { Pick(state, false, kSnapKinds); }

BENCHMARK(BM_PointPick)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapPick)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointPickNoSegments)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapPickNoSegments)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace bench_search
