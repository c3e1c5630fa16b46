// Point picks and snap searches on drawings of 10^4 to 4 x 10^6 lines and
// arcs (a grid of 1000 columns, 2.5 units apart): through the stores' spatial
// index, and as baselines over every cell with segment maps and over every
// cell of the same drawing without segment maps; then one edit followed by a
// pick. Arguments: record count. Each iteration is one pick at a fresh place
// of the grid.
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

#define BRASK_SEARCH_SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond)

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

constexpr DWORD kSnapKinds = SCHPOINT_TIP | SCHPOINT_CROSS | SCHPOINT_CENTER | SCHPOINT_POLE | SCHPOINT_MIDDLE |
                             SCHPOINT_NEAR | SCHPOINT_CORNER;

// How a pick walks the stores: through the spatial index (records near the
// pick), over every cell with segment maps, or over every cell of a drawing
// without segment maps.
enum class Walk { kNear, kSegments, kNoSegments };

struct IndexSwitch {
  int was;
  explicit IndexSwitch(bool on) : was(CRoDtb::SetSpatialIndex(on ? 1 : 0)) {}
  ~IndexSwitch() { CRoDtb::SetSpatialIndex(was); }
};

void Pick(benchmark::State& state, Walk walk, DWORD kinds) {
  const int n = static_cast<int>(state.range(0));
  CRoFig* fig = Drawing(n, walk != Walk::kNoSegments);
  if (fig == nullptr) {
    state.SkipWithError("the drawing could not be built");
    return;
  }
  const IndexSwitch index(walk == Walk::kNear);
  CRoSch sch(fig, -1);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> x(0, 2500), y(0, (n / 1000) * 2.5);
  size_t hits = 0, points = 0;
  auto pick = [&]() {
    sch.ResetSchElem();
    sch.ResetSchPointElem();
    sch.ResetSchPoint();
    sch.SetMode(0, SCHMODE_ENTRY | kinds);
    const DPoint p{x(rng), y(rng)};
    benchmark::DoNotOptimize(sch.SchElem(1, &p, 1.0, 50));
  };
  pick();  // builds the index outside the timing
  for (auto _ : state) {
    pick();
    hits += static_cast<size_t>(sch.GetSchElemCount());
    points += static_cast<size_t>(sch.GetSchPointCount());
  }
  state.counters["hits"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
  state.counters["points"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kAvgIterations);
  const CRoDtb* dtb = fig->GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
  if (walk == Walk::kNear && dtb->GetSpatialIndex() != nullptr)
    state.counters["index_bytes_per_record"] =
        static_cast<double>(dtb->GetSpatialIndex()->GetMemoryBytes()) / static_cast<double>(n);
}

// Interactive editing: one line written through the store set (segment map
// and undo as in a command), then a snap pick at the line.
void EditThenPick(benchmark::State& state, Walk walk) {
  const int n = static_cast<int>(state.range(0));
  CRoFig* fig = Drawing(n, true);
  if (fig == nullptr) {
    state.SkipWithError("the drawing could not be built");
    return;
  }
  const IndexSwitch index(walk == Walk::kNear);
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  const int no = set->FindName(DTBCTRL_STANDARD_NAME);
  CRoSch sch(fig, -1);
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> x(0, 2500), y(0, (n / 1000) * 2.5);
  const LinAttr ink{1, 7, 0, 0, 0, 0};
  auto editPick = [&]() {
    const DtLine l{{x(rng), y(rng)}, {0, 0}};
    const DtLine line{l.start, {l.start.x + 1.5, l.start.y + 0.5}};
    set->Write(no, 1, &line, &ink);
    sch.ResetSchElem();
    sch.ResetSchPointElem();
    sch.ResetSchPoint();
    sch.SetMode(0, SCHMODE_ENTRY | kSnapKinds);
    benchmark::DoNotOptimize(sch.SchElem(1, &line.end, 1.0, 50));
  };
  editPick();
  const int builds = set->GetPtr(no)->GetSpatialIndex() ? set->GetPtr(no)->GetSpatialIndex()->GetBuildCount() : 0;
  for (auto _ : state) editPick();
  if (const CRoDtbIndex* ix = set->GetPtr(no)->GetSpatialIndex())
    state.counters["rebuilds"] = static_cast<double>(ix->GetBuildCount() - builds);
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
BENCHMARK(BM_StoreWalk) BRASK_SEARCH_SIZES;

// The floor of a pick through the spatial index: the records near the box.
void BM_NearWalk(benchmark::State& state) {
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
  const DtbLayerScales scales;
  auto walk = [&]() {
    const DPoint p{x(rng), y(rng)};
    const DRect box{p.x - 2, p.y - 2, p.x + 2, p.y + 2};
    const DWORD map = fig->GetFigInt()->GetSegmap(&box, -1);
    dtb->LoopPtrInBox(
        DTB_LOOP_TOP, 0xFFFF, box, scales, map, nullptr,
        [](DWORD, CRoDtb*, DWORD, const DtbRecord*, LONG_PTR l) {
          ++*reinterpret_cast<size_t*>(l);
          return 0;
        },
        reinterpret_cast<LONG_PTR>(&visited));
  };
  walk();
  visited = 0;
  for (auto _ : state) walk();
  state.counters["visited"] = benchmark::Counter(static_cast<double>(visited), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NearWalk) BRASK_SEARCH_SIZES;

// A full build of the index: each walk names other layer scales than the
// one before (a layer that holds no record), which makes the index rebuild.
void BM_IndexBuild(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CRoFig* fig = Drawing(n, true);
  if (fig == nullptr) {
    state.SkipWithError("the drawing could not be built");
    return;
  }
  CRoDtb* dtb = fig->GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
  const DtbLayerScales plain, other{DtbLayerScale{999, DPoint{2, 2}}};
  const DRect box{0, 0, 1, 1};
  static bool flip = false;  // kept across runs: every walk differs from the last
  for (auto _ : state) {
    flip = !flip;
    dtb->LoopPtrInBox(
        DTB_LOOP_TOP, 0xFFFF, box, flip ? other : plain, 0, nullptr,
        [](DWORD, CRoDtb*, DWORD, const DtbRecord*, LONG_PTR) { return 0; }, 0);
  }
}
BENCHMARK(BM_IndexBuild) BRASK_SEARCH_SIZES;


void BM_PointPick(benchmark::State& state) { Pick(state, Walk::kNear, 0); }
void BM_SnapPick(benchmark::State& state) { Pick(state, Walk::kNear, kSnapKinds); }
void BM_PointPickAllCells(benchmark::State& state) { Pick(state, Walk::kSegments, 0); }
void BM_SnapPickAllCells(benchmark::State& state) { Pick(state, Walk::kSegments, kSnapKinds); }
void BM_PointPickNoSegments(benchmark::State& state) { Pick(state, Walk::kNoSegments, 0); }
void BM_SnapPickNoSegments(benchmark::State& state) { Pick(state, Walk::kNoSegments, kSnapKinds); }
void BM_EditThenPick(benchmark::State& state) { EditThenPick(state, Walk::kNear); }
void BM_EditThenPickAllCells(benchmark::State& state) { EditThenPick(state, Walk::kSegments); }

BENCHMARK(BM_PointPick) BRASK_SEARCH_SIZES;
BENCHMARK(BM_SnapPick) BRASK_SEARCH_SIZES;
BENCHMARK(BM_PointPickAllCells) BRASK_SEARCH_SIZES;
BENCHMARK(BM_SnapPickAllCells) BRASK_SEARCH_SIZES;
BENCHMARK(BM_PointPickNoSegments) BRASK_SEARCH_SIZES;
BENCHMARK(BM_SnapPickNoSegments) BRASK_SEARCH_SIZES;
// Last: the edits add records to the drawings of the picks above.
BENCHMARK(BM_EditThenPick) BRASK_SEARCH_SIZES;
BENCHMARK(BM_EditThenPickAllCells) BRASK_SEARCH_SIZES;

}  // namespace bench_search
