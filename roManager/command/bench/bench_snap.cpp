// A pointer move of a drawing command over drawings of 10^4 to 10^6 lines and
// arcs: the navigation searches, keeps the candidates (1, 5 or 20, the user's
// search count), merges coincident points (relation setting 2) and draws the
// snapped marker and its elements on the view window's overlay; beside it the
// pick alone (the kernel search at the same points with the same mode).
// Arguments: record count, candidate count. Each iteration is one move to a
// fresh place near the grid.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

#include "LineArcGridView.h"
#include "command/RoCadCommand.h"
#include "command/RoNavi.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "gdi/wingdi.h"
#include "settings/RoUserProperty.h"
#include "ui/uiheadless.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace bench_snap {

constexpr int kW = 800, kH = 600;
constexpr int kSnaps = SCHPOINT_TIP | SCHPOINT_MIDDLE | SCHPOINT_CROSS | SCHPOINT_CENTER | SCHPOINT_NEAR;

brask::ui::HeadlessWindowSystem& Ui() {
  static brask::ui::HeadlessWindowSystem ui;
  static bool installed = (brask::ui::Install(&ui), true);
  (void)installed;
  return ui;
}

struct Host : CRoFigManagerHost {
  std::map<HWND, CRoFig*> figs;
  void GetDocuments(std::vector<CDocument*>&) override {}
  void GetViewWindows(CDocument*, std::vector<HWND>&) override {}
  CString GetDocumentPath(CDocument*) override { return CString(); }
  CRoFig* GetFigOfWindow(HWND h) override { return figs.count(h) ? figs[h] : nullptr; }
  HWND GetWindowHandle(CWnd* pWnd) override { return pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr; }
};
Host& TheHost() {
  static Host host;
  CRoFigManager::SetHost(&host);
  return host;
}

// One drawing per size, shown in a window whose view shows 200 x 150 units.
struct Sheet {
  std::unique_ptr<CRoFig> fig;
  HWND hwnd = nullptr;
};
Sheet* Drawing(int n) {
  static std::map<int, Sheet> cache;
  Sheet& s = cache[n];
  if (s.fig) return &s;
  s.fig = std::make_unique<CRoFig>();
  if (!brask_testing::MakeLineArcGridFig(*s.fig, n)) return nullptr;
  brask_testing::AddLineArcGridView(*s.fig, kW, kH);
  CRoViewCtrl* vc = s.fig->GetViewCtrl();
  s.hwnd = Ui().CreateWindow(kW, kH);
  vc->GetView(0)->SetWindow(s.hwnd);
  vc->SetActive(0);
  TheHost().figs[s.hwnd] = s.fig.get();
  return &s;
}

void Settings(int candidates, int tooltip = 1) {
  CRoUserProperty* u = roGetUserProperty();
  u->Navigation(1);
  u->NavigationTooltip(tooltip);
  u->NavigationLock(0);
  u->NavigationRelation(2);
  u->SetNavigationLockTime(0, 500);
  u->SetSerchLimitDot(8);
  u->SetSerchCount(candidates);
  PointMode m{};
  for (PointKey& k : m.Key) k = PointKey{0, kSnaps, 0, 0};
  if (u->GetPointModeCount() == 0) u->AddPointMode(&m);
  if (u->GetSelectIndex() < 0) u->SetSelectIndex(0);
  u->SetPointMode(u->GetSelectIndex(), &m);
}

// The pointer positions of the run: near the grid's points inside the view.
std::vector<CPoint> Positions(Sheet* s) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> x(4, kW - 4), y(4, kH - 4);
  std::vector<CPoint> v;
  for (int i = 0; i < 4096; ++i) v.emplace_back(x(rng), y(rng));
  (void)s;
  return v;
}

void MoveWith(benchmark::State& state, int tooltip) {
  const int n = static_cast<int>(state.range(0));
  const int candidates = static_cast<int>(state.range(1));
  Sheet* s = Drawing(n);
  if (s == nullptr) {
    state.SkipWithError("the drawing could not be built");
    return;
  }
  Settings(candidates, tooltip);
  roGetFigManager()->Remove(-1);
  CCadCommand cmd;
  cmd.SetCadFig(s->fig.get());
  cmd.SetCommandProj(cmd.CreateCommandProj());
  cmd.Initialize(0);
  cmd.SetOperation(CCadCommand::opPoint, 0, 0);
  CWnd wnd(s->hwnd);
  const std::vector<CPoint> at = Positions(s);
  size_t i = 0, snapped = 0, shown = 0;
  cmd.OnMouseMove(&wnd, 0, at[i++]);  // builds the index outside the timing
  for (auto _ : state) {
    cmd.OnMouseMove(&wnd, 0, at[i++ % at.size()]);
    snapped += cmd.GetNavi()->IsSnapped() ? 1 : 0;
    shown += static_cast<size_t>(cmd.GetNavi()->GetCandidateCount());
  }
  state.counters["snapped"] = benchmark::Counter(double(snapped), benchmark::Counter::kAvgIterations);
  state.counters["candidates"] = benchmark::Counter(double(shown), benchmark::Counter::kAvgIterations);
  cmd.Terminate();
}

// The move with its tip, and without it (marker and elements only).
void Move(benchmark::State& state) { MoveWith(state, 1); }
void MoveWithoutTip(benchmark::State& state) { MoveWith(state, 0); }

void PickAlone(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int candidates = static_cast<int>(state.range(1));
  Sheet* s = Drawing(n);
  if (s == nullptr) {
    state.SkipWithError("the drawing could not be built");
    return;
  }
  Settings(candidates);
  CRoSch sch(s->fig.get(), -1);
  CRoViewCtrl* vc = s->fig->GetViewCtrl();
  const double tol = vc->Translate(0, 8, -1);
  const std::vector<CPoint> at = Positions(s);
  size_t i = 0;
  auto pick = [&]() {
    const POINT p{at[i % at.size()].x, at[i % at.size()].y};
    ++i;
    DPoint sheet{};
    vc->Translate(0, &p, &sheet);
    sch.ResetSchElem();
    sch.ResetSchPointElem();
    sch.ResetSchPoint();
    sch.SetMode(0, 0x20000 | SCHMODE_INSIDE | SCHMODE_BREAK | kSnaps);
    benchmark::DoNotOptimize(sch.SchElem(-1, &sheet, tol, static_cast<DWORD>(candidates)));
  };
  pick();
  for (auto _ : state) pick();
}

#define BRASK_SNAP_ARGS                                 \
  ->ArgsProduct({{10000, 100000, 1000000}, {1, 5, 20}}) \
      ->ArgNames({"records", "candidates"})             \
      ->Unit(benchmark::kMillisecond)
BENCHMARK(Move) BRASK_SNAP_ARGS;
BENCHMARK(MoveWithoutTip) BRASK_SNAP_ARGS;
BENCHMARK(PickAlone) BRASK_SNAP_ARGS;

}  // namespace bench_snap
