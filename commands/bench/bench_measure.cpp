// The area of a region bounded by 10^4 lines (a regular polygon beside a
// grid of rooms) in a drawing of 10^6 records: the click into the region,
// its boundary and islands fixed by the loop search and measured as the area
// command measures them (goal: under 50 ms). And the inquiry of an element
// in a drawing of 10^6 records: the pick, the record read, its rows filled
// and its summary line (goal: under 16 ms). Each iteration is one
// measurement. The area is measured with the loop trace's crossing check
// through the index of the traced pieces (argument 1) and, as the baseline,
// through every traced piece (argument 0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "RoomGrid.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "property/RoProperties.h"
#include "property/RoPropertyDtbRecord.h"
#include "property/RoPropertyItem.h"
#include "search/RoSch.h"
#include "search/RoSchLoop.h"
#include "search/RoSchLoopDtb.h"
#include "view/CadMesArea.h"
#include "view/CadMesElem.h"

namespace bench_measure {

constexpr int kRecords = 1000000;
constexpr int kSides = 10000;
constexpr double kPi = 3.14159265358979323846;

struct Drawing {
  std::unique_ptr<CRoFig> fig;
  DPoint centre{0, 0};
  double radius = 0;
};

// The grid of rooms and, left of it, a regular polygon of kSides lines.
Drawing* Make() {
  static Drawing d;
  if (d.fig) return &d;
  d.fig = std::make_unique<CRoFig>();
  int cols = 0, rows = 0;
  if (!brask_testing::FillRoomGrid(*d.fig, kRecords - kSides, 0, &cols, &rows)) return nullptr;
  d.radius = 1000;
  d.centre = DPoint{-d.radius - 100, rows * brask_testing::kRoomSize / 2};
  CRoDtbCtrl* set = d.fig->GetDtbCtrl();
  const int std = set->FindName(DTBCTRL_STANDARD_NAME);
  const LinAttr ink{1, 7, 0, 0, 0, 0};
  for (int i = 0; i < kSides; ++i) {
    const double a = 2 * kPi * i / kSides, b = 2 * kPi * (i + 1) / kSides;
    const DtLine l{{d.centre.x + d.radius * std::cos(a), d.centre.y + d.radius * std::sin(a)},
                   {d.centre.x + d.radius * std::cos(b), d.centre.y + d.radius * std::sin(b)}};
    if (set->Write(std, 0, &l, &ink) <= 0) return nullptr;
  }
  const DRect area{d.centre.x - d.radius - 10, -10, (cols + 1) * brask_testing::kRoomSize,
                   (rows + 1) * brask_testing::kRoomSize};
  d.fig->GetFigInt()->SetArea(&area, 1);
  set->ResetSegmap();
  return &d;
}

void BM_AreaOfRegion(benchmark::State& state) {
  Drawing* d = Make();
  if (d == nullptr) {
    state.SkipWithError("the drawing could not be built");
    return;
  }
  const int was = CRoSchLoopDtb::SetTraceIndex(static_cast<int>(state.range(0)));
  CRoSch sch(d->fig.get(), -1);
  CRoSchLoop loop;
  double area = 0;
  int loops = 0;
  auto measure = [&] {
    loop.Reset();
    loop.Init(&sch, CCadMesArea::kAreaCondition, 0);
    loop.AreaSch2(d->fig.get(), -1, -1, &d->centre, 1);
    CRoElemLoopArray chains;
    const CCadMesArea::Region region = CCadMesArea::MeasureLoops(loop, &chains);
    area = region.area;
    loops = region.loops;
  };
  measure();  // the stores' indexes are built outside the timing
  for (auto _ : state) measure();
  const double expected = kSides / 2.0 * d->radius * d->radius * std::sin(2 * kPi / kSides);
  state.counters["loops"] = loops;
  state.counters["area_error"] = std::fabs(area - expected);
  loop.Reset();
  CRoSchLoopDtb::SetTraceIndex(was);
}

void BM_ElementInquiry(benchmark::State& state) {
  Drawing* d = Make();
  if (d == nullptr) {
    state.SkipWithError("the drawing could not be built");
    return;
  }
  CRoSch sch(d->fig.get(), -1);
  CRoProperties rows;
  CRoPropertyDtbRecord record;
  record.Add(&rows, PCS_READONLY, d->fig.get(), 1);
  record.SetFig(d->fig.get());
  CCadMesElem inquiry;
  inquiry.SetCadFig(d->fig.get());
  size_t text = 0;
  int room = 0, hits = 0;
  auto pick = [&] {
    // A floor in the middle of a room, a different room each time.
    room = (room + 7919) % 100000;
    const DPoint p{(room % 300) * brask_testing::kRoomSize + 2.5, (room / 300) * brask_testing::kRoomSize};
    sch.ResetSchElem();
    sch.ResetSchPointElem();
    sch.ResetSchPoint();
    sch.SetMode(0, SCHMODE_ENTRY);
    sch.SchElem(-1, &p, 1.0, 50);
    SchElem hit{};
    CRoDtbRecord picked;
    if (sch.GetSchElemCount() == 0 || !sch.GetSchElem(0, &hit) ||
        d->fig->GetDtbCtrl()->Read(hit.pDtb->GetDtbNo(), hit.dwElemNo, &picked) < 0)
      return;
    ++hits;
    record.SetValue(picked, nullptr);
    for (int i = 0; i < rows.GetCount(); ++i) rows.SetItemReadOnly(i, 1, 0);
    text += static_cast<size_t>(inquiry.Summary(picked).GetLength());
  };
  pick();
  for (auto _ : state) pick();
  state.counters["picked"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
  state.counters["text"] = benchmark::Counter(static_cast<double>(text), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_AreaOfRegion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElementInquiry)->Unit(benchmark::kMillisecond);

}  // namespace bench_measure
