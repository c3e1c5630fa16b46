// Balloons: redrawing 10^4 balloons (a lead line ending in its circle) against the same lines and circles
// drawn as plain records; upgrading 10^4 balloon leaders of an older drawing that lie in placed-part
// definitions (each looks for a placement of its definition) against the same records already current.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "dimension/RoDimLeader.h"
#include "entities/RoArrangeCtrl.h"
#include "entities/RoArrangeProc.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/roFigCtrl.h"
#include "gdi/wingdi.h"
#include "geometry/DtPolyLine.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace bench_balloon {

constexpr int kCount = 10000;
constexpr int kSide = 800;

// A drawing with one view over a memory bitmap.
struct Drawing {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int std = set->FindName(DTBCTRL_STANDARD_NAME);
  HDC dc = brask::CreateMemoryDC(kSide, kSide);
  Drawing() {
    const DRect area{0, 0, 1000, 1000};
    fig.GetFigInt()->SetArea(&area, 1);
    fig.GetViewCtrl()->Add(nullptr, 0);
    const RECT rc{0, 0, kSide, kSide};
    fig.GetViewCtrl()->GetView(0)->SetArea(&rc, &area, &area, 0);
  }
  ~Drawing() { DeleteDC(dc); }
  void Redraw() {
    fig.GetViewCtrl()->DrawBegin(0, dc, 0);
    fig.GetViewCtrl()->Draw(-1, -1, -1);
    fig.GetViewCtrl()->DrawEnd();
  }
};

DPoint At(int i) { return DPoint{10.0 + (i % 100) * 9.8, 10.0 + (i / 100) * 9.8}; }

DimInfo Settings(CRoFig& fig) {
  DimInfo di{};
  fig.GetFigInt()->GetDimInfo(&di);
  di.Ballrad = 3.0;
  di.LineAttr.startTip = 0;
  return di;
}

void BM_BalloonsRedraw(benchmark::State& state) {
  Drawing d;
  const DimInfo di = Settings(d.fig);
  for (int i = 0; i < kCount; ++i) {
    CRoDimBalloon b(&d.fig);
    b.SetDimInfo(&di);
    CDtPolyLine lead;
    const DPoint p = At(i), q{p.x + 4, p.y + 3};
    lead.AddPoint(&p);
    lead.AddPoint(&q);
    b.MakeDimension(lead, nullptr, nullptr);
    b.Write(d.set, d.std, 0);
  }
  for (auto _ : state) d.Redraw();
  state.counters["balloons"] = kCount;
}
BENCHMARK(BM_BalloonsRedraw)->Unit(benchmark::kMillisecond);

void BM_PlainLinesAndCirclesRedraw(benchmark::State& state) {
  Drawing d;
  const DimInfo di = Settings(d.fig);
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  for (int i = 0; i < kCount; ++i) {
    const DPoint p = At(i);
    const DtLine l{p, DPoint{p.x + 4, p.y + 3}};
    d.set->Write(d.std, 0, &l, &ink);
    const DtArc c{{p.x + 4, p.y + 3}, di.Ballrad, 0, 360, DTARC_FULL};
    d.set->Write(d.std, 0, &c, &ink);
  }
  for (auto _ : state) d.Redraw();
  state.counters["balloons"] = kCount;
}
BENCHMARK(BM_PlainLinesAndCirclesRedraw)->Unit(benchmark::kMillisecond);

// The same lines as plain records ending in the circle tip: what the view's tip drawing costs by itself.
void BM_PlainLinesWithCircleTipRedraw(benchmark::State& state) {
  Drawing d;
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  for (int i = 0; i < kCount; ++i) {
    const DPoint p = At(i);
    const DtLine l{p, DPoint{p.x + 4, p.y + 3}};
    CRoDtbRecord r;
    r.SetDtLine(&l);
    r.SetLineAttr(&ink);
    r.SetTip(0, 5);
    d.set->Write(d.std, r);
  }
  for (auto _ : state) d.Redraw();
  state.counters["balloons"] = kCount;
}
BENCHMARK(BM_PlainLinesWithCircleTipRedraw)->Unit(benchmark::kMillisecond);

// 100 part definitions of 100 balloons each, every definition placed once; the balloon leaders' element
// numbers in the arrange store.
struct Parts {
  Drawing d;
  CRoArrangeCtrl arr{&d.fig};
  int arrNo = arr.GetArrangeDtbNo();
  std::vector<DWORD> leads;
  Parts() {
    const DimInfo di = Settings(d.fig);
    for (int k = 0; k < 100; ++k) {
      const std::string name = "BaseModule::Figure::P" + std::to_string(k);
      _ArrangeExAttr e{};
      e.Zoom = DPoint{1, 1};
      const DWORD def = arr.WriteBegin(arrNo, -1, name.c_str(), 0, &e, nullptr);
      for (int i = 0; i < 100; ++i) {
        CRoDimBalloon b(&d.fig);
        b.SetDimInfo(&di);
        CDtPolyLine lead;
        const DPoint p = At(i), q{p.x + 4, p.y + 3};
        lead.AddPoint(&p);
        lead.AddPoint(&q);
        b.MakeDimension(lead, nullptr, nullptr);
        b.Write(d.set, arrNo, 0);
        leads.push_back(b.FindLeader()->GetElemNo());
      }
      arr.WriteEnd(arrNo);
      _ArrangeExAttr placed{};
      placed.Zoom = DPoint{2, 2};
      placed.Link = def;
      arr.WriteBegin(d.std, 0, name.c_str(), 0, &placed, nullptr);
      arr.WriteEnd(d.std);
    }
  }
};

// Upgrades every balloon leader of the definitions; bOld gives each the older 36-byte block first.
void Upgrade(benchmark::State& state, bool bOld) {
  Parts parts;
  CRoDimBallLeaderProc proc;
  const uint8_t old[36] = {0x10, 0, 0, 0, 0, 0, 0, 0, 10,   0,    0, 0, 1, 0, 0, 0, 1,    0,
                           0,    0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0x04, 0x40};
  std::vector<CRoDtbRecord> recs(parts.leads.size());
  for (size_t i = 0; i < parts.leads.size(); ++i) parts.d.set->Read(parts.arrNo, parts.leads[i], &recs[i]);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<CRoDtbRecord> work = recs;
    if (bOld)
      for (CRoDtbRecord& r : work) r.SetExAttr("CRoDimBallLeaderProc", old, sizeof old);
    state.ResumeTiming();
    for (CRoDtbRecord& r : work) proc.TranslateRecord(&r);
    benchmark::DoNotOptimize(work.data());
  }
  state.counters["records"] = static_cast<double>(recs.size());
}

void BM_UpgradeOldBalloonLeadersInParts(benchmark::State& state) { Upgrade(state, true); }
BENCHMARK(BM_UpgradeOldBalloonLeadersInParts)->Unit(benchmark::kMillisecond);

void BM_UpgradeCurrentBalloonLeadersInParts(benchmark::State& state) { Upgrade(state, false); }
BENCHMARK(BM_UpgradeCurrentBalloonLeadersInParts)->Unit(benchmark::kMillisecond);

}  // namespace bench_balloon
