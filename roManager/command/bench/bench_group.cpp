// The group pick server over large drawings, each beside the kernel search it
// drives, in the same run:
// - a rectangle around all of a drawing of 10^6 lines and arcs picked into the
//   work store (the server's two corners) against the rectangle search alone;
// - one click on a chain of 10^4 connected segments with connected-element
//   recognition against the loop search that follows the chain alone.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "LineArcGrid.h"
#include "command/RoCadsvGroup.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoWorkDtb.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "search/RoSchLoop.h"
#include "settings/RoUserProperty.h"
#include "ui/uiheadless.h"
#include "win/winhandle.h"

namespace bench_group {

brask::ui::HeadlessWindowSystem& Ui() {
  static brask::ui::HeadlessWindowSystem ui;
  static bool installed = (brask::ui::Install(&ui), true);
  (void)installed;
  return ui;
}

std::unique_ptr<CRoFig> NewFig(const DRect& all) {
  auto fig = std::make_unique<CRoFig>();
  fig->GetFigInt()->SetArea(&all, 1);
  CRoLayer layer;
  layer.SetName("bench");
  fig->GetLayerCtrl()->Add(layer, 1);
  fig->GetLayerCtrl()->GetLayer(1)->SetCondition(2);
  fig->GetLayerCtrl()->SetActive(1);
  return fig;
}

CRoFig* Grid(int n, DRect* pAll) {
  static std::map<int, std::unique_ptr<CRoFig>> cache;
  const DRect all{-5, -5, 2505, (n / 1000 + 1) * 2.5 + 5};
  *pAll = all;
  auto& fig = cache[n];
  if (!fig) {
    fig = NewFig(all);
    if (!brask_testing::FillLineArcGrid(*fig, n)) return nullptr;
    fig->GetDtbCtrl()->ResetSegmap();
  }
  return fig.get();
}

// A zig-zag chain of n connected segments; the address of its first one.
CRoFig* Chain(int n, DWORD* pFirst) {
  static std::map<int, std::pair<std::unique_ptr<CRoFig>, DWORD>> cache;
  auto& entry = cache[n];
  if (!entry.first) {
    entry.first = NewFig(DRect{-5, -5, n * 1.0 + 5, 10});
    CRoDtbCtrl* set = entry.first->GetDtbCtrl();
    const int no = set->FindName(DTBCTRL_STANDARD_NAME);
    const LinAttr a{1, 0, 0, 0, 0, 0};
    for (int i = 0; i < n; ++i) {
      const DtLine l{{double(i), double(i % 2)}, {double(i + 1), double((i + 1) % 2)}};
      const DWORD at = static_cast<DWORD>(set->Write(no, 1, &l, &a));
      if (i == 0) entry.second = at;
    }
    set->ResetSegmap();
  }
  *pFirst = entry.second;
  return entry.first.get();
}

void Settings() {
  Ui();
  CRoUserProperty* u = roGetUserProperty();
  u->GroupPart(0);
  u->GroupSingleRect(0);
  u->GroupXor(0);
}

// A server on the drawing without a launcher, in its first state.
struct Server {
  CCadsvGroup server;
  CRoWorkDtb store;
  CadsvGroupParam param;
  std::unique_ptr<brask::ScopedToken> token;
  explicit Server(CRoFig* fig, DWORD flags) {
    store.Open(fig);
    param.roGroupDtb = &store;
    param.Operation = CCadsvGroup::opCoord | CCadsvGroup::opElem;
    param.Flags = flags;
    token = std::make_unique<brask::ScopedToken>(&param, kTokenKindGroupParam);
    server.SetCadFig(fig);
    server.SetCommandProj(server.CreateCommandProj());
    ok = server.Initialize(token->get());
    server.InitOperation(0);
  }
  ~Server() {
    server.Terminate();
    store.Close();
  }
  void Coord(const DPoint& p) {
    server.GetInputCoord()->SetPoint(CRoInputCoord::POINT_FIXED, &p, -1, -1);
    server.OnCadEvent(eventInputCoord, 0);
  }
  int ok = 0;
};

void BM_GroupRectAll(benchmark::State& state) {
  Settings();
  DRect all{};
  CRoFig* fig = Grid(static_cast<int>(state.range(0)), &all);
  if (fig == nullptr) return state.SkipWithError("the drawing could not be built");
  roGetFigManager()->Remove(-1);
  Server s(fig, CCadsvGroup::fWhole);
  if (!s.ok) return state.SkipWithError("the server did not start");
  size_t picked = 0;
  for (auto _ : state) {
    s.Coord(DPoint{all.minX, all.minY});
    s.Coord(DPoint{all.maxX, all.maxY});
    picked = static_cast<size_t>(s.store.GetCount());
    state.PauseTiming();
    s.store.RemoveAll();
    state.ResumeTiming();
  }
  state.counters["picked"] = double(picked);
}

void BM_KernelRectAll(benchmark::State& state) {
  Settings();
  DRect all{};
  CRoFig* fig = Grid(static_cast<int>(state.range(0)), &all);
  if (fig == nullptr) return state.SkipWithError("the drawing could not be built");
  // The search as the server runs it: over every store, entering what it finds.
  CRoSch sch;
  sch.SetFig(fig);
  sch.SetDtb(nullptr);
  sch.SetMode(0, SCHMODE_ENTRY);
  size_t found = 0;
  for (auto _ : state) {
    sch.ResetSchElem();
    sch.SchElem(-1, &all, 0, 0xFFFFFFFF);
    found = static_cast<size_t>(sch.GetSchElemCount());
  }
  state.counters["found"] = double(found);
}

void BM_GroupChain(benchmark::State& state) {
  Settings();
  DWORD first = 0;
  CRoFig* fig = Chain(static_cast<int>(state.range(0)), &first);
  Server s(fig, CCadsvGroup::fWhole | CCadsvGroup::fConnected);
  if (!s.ok) return state.SkipWithError("the server did not start");
  const int no = fig->GetDtbCtrl()->FindName(DTBCTRL_STANDARD_NAME);
  size_t picked = 0;
  for (auto _ : state) {
    s.server.OnCadEventInputElement(0, DPoint{0.5, 0.5}, no, first);
    picked = static_cast<size_t>(s.store.GetCount());
    state.PauseTiming();
    s.store.RemoveAll();
    state.ResumeTiming();
  }
  state.counters["picked"] = double(picked);
}

void BM_LoopChain(benchmark::State& state) {
  Settings();
  DWORD first = 0;
  CRoFig* fig = Chain(static_cast<int>(state.range(0)), &first);
  const int no = fig->GetDtbCtrl()->FindName(DTBCTRL_STANDARD_NAME);
  CRoSch sch(fig, no);
  size_t steps = 0;
  for (auto _ : state) {
    CRoDtbRecord rec;
    fig->GetDtbCtrl()->Read(no, first, &rec);
    CRoSchLoop loop;
    loop.Init(&sch, 0x4100, -1.0);
    const DPoint at{0.5, 0.5};
    int r = loop.ElemAdd(&at, &rec, 1, 0);
    steps = 0;
    while (r >= 0 && r != 2) {
      r = loop.OperationGo();
      if (r == -5) r = loop.OperationFindForward(0);
      ++steps;
    }
  }
  state.counters["steps"] = double(steps);
}

// The smaller sizes show how the cost grows (it must stay linear).
BENCHMARK(BM_KernelRectAll)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GroupRectAll)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoopChain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GroupChain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace bench_group
