// Dimensions in a drawing: redraw at fit into a 1920x1080 memory image of
// 10^4 and 10^5 dimensions (a node with a tip-arrow dimension line, two
// extension lines and a text) against the same records without procedures;
// and saving the drawing with and without the cleaning pass that runs
// before a save. Arguments: dimension count; for the save also 1 with the
// pass, 0 without (the pass's procedure excluded).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

#include "ScratchFolder.h"
#include "database/RoDtbCtrl.h"
#include "database/RoEntityRegistry.h"
#include "database/roDtbRecord.h"
#include "dimension/RoDimTipArrow.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "gdi/wingdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace bench_dimensions {

constexpr int kW = 1920, kH = 1080;
constexpr double kDrawW = 19200, kDrawH = 10800;

// A drawing of n dimensions; with procedures or as the same plain records.
struct Drawing {
  CRoFig fig;
  CRoViewCtrl* vc = fig.GetViewCtrl();
  HDC dc = brask::CreateMemoryDC(kW, kH);
  Drawing(int n, bool procs) {
    const DRect area{0, 0, kDrawW, kDrawH};
    fig.GetFigInt()->SetArea(&area, 1);
    vc->Add(nullptr, 0);
    const RECT rc{0, 0, kW, kH};
    vc->GetView(0)->SetArea(&rc, &area, &area, 0);
    CRoDtbCtrl* set = fig.GetDtbCtrl();
    const int std = set->FindName(DTBCTRL_STANDARD_NAME);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(0, kDrawW - 200), y(20, kDrawH - 40), w(20, 200);
    const LinAttr ink{1, 0, 0, 0, 1, 1};
    const LinAttr thin{1, 0, 0, 0, 0, 0};
    ChrInfo ci{};
    ci.Height = 5;
    ci.Width = 4;
    ci.Space = 0.5;
    ci.Attr.Hbase = 1;
    const uint32_t nodeBlk[2] = {0x10000, 0};
    const uint32_t extBlk1[2] = {0x100004, 0}, extBlk2[2] = {0x200004, 0}, textBlk[2] = {0x2, 0};
    DimTipArrowAttr arrow{};
    arrow.DimAttr = 1;
    arrow.Version = 20;
    arrow.DirectS = arrow.DirectE = 1;
    arrow.ScaleS = arrow.ScaleE = 1.0;
    auto name = [&](const char* n) { return procs ? n : nullptr; };
    for (int i = 0; i < n; ++i) {
      const double x0 = x(rng), y0 = y(rng), x1 = x0 + w(rng);
      DWORD node = 0;
      set->WriteNodeBegin(std, "BaseModule::Dimension::", procs ? 0x80000000u : 0u, &node, name("CRoDimensionProc"),
                          nodeBlk, procs ? sizeof nodeBlk : 0);
      const DtLine dl{{x0, y0}, {x1, y0}}, e1{{x0, y0 - 15}, {x0, y0 + 3}}, e2{{x1, y0 - 15}, {x1, y0 + 3}};
      set->Write(std, 0, &dl, &ink, name("CRoDimTipArrowProc"), &arrow, procs ? sizeof arrow : 0);
      set->Write(std, 0, &e1, &thin, name("CRoDimEntityProc"), extBlk1, procs ? sizeof extBlk1 : 0);
      set->Write(std, 0, &e2, &thin, name("CRoDimEntityProc"), extBlk2, procs ? sizeof extBlk2 : 0);
      const DPoint at{(x0 + x1) / 2, y0 + 2};
      set->Write(std, 0, &at, &ci, "100", name("CRoDimEntityProc"), textBlk, procs ? sizeof textBlk : 0);
      set->NodeEnd(std, -1);
    }
  }
  ~Drawing() { DeleteDC(dc); }
};

Drawing& Shared(int n, bool procs) {
  static std::map<std::pair<int, bool>, std::unique_ptr<Drawing>> cache;
  auto& p = cache[{n, procs}];
  if (!p) p = std::make_unique<Drawing>(n, procs);
  return *p;
}

void BM_RedrawAtFit(benchmark::State& state) {
  Drawing& d = Shared(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    d.vc->DrawBegin(0, d.dc, 0);
    d.vc->Draw(-1, -1, -1);
    d.vc->DrawEnd();
  }
  state.SetLabel(state.range(1) ? "dimensions" : "plain records");
}
BENCHMARK(BM_RedrawAtFit)
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
  Drawing& d = Shared(static_cast<int>(state.range(0)), true);
  CStringList& exclude = CRoEntityProcRegistry::Get().GetExcludeList();
  if (state.range(1) == 0) exclude.AddTail("CRoDimensionProc");
  brask_test::ScratchDir dir("bench_dimensions");
  const std::string path = dir.Path("saved.zpw");
  for (auto _ : state) d.fig.Save(path.c_str(), 0, nullptr);
  exclude.RemoveAll();
  state.SetLabel(state.range(1) ? "with the cleaning pass" : "without");
}
BENCHMARK(BM_Save)
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace bench_dimensions
