// The layer settings sheet on large inputs, each beside its plain peer:
// - the sheet opened and confirmed with OK on a drawing of 5 * 10^5 records
//   (its layer and filter pages over a working copy, OK written back as the
//   command does) beside one bare walk over the drawing's records;
// - sorting 1,000 layers by name on the layer page beside std::stable_sort
//   of the same rows with the same comparison;
// - 50 filter previews beside 50 plain renders of the drawing at the cell size.
// The sheet runs modally under the offscreen platform; a 10 ms timer presses
// OK, so each opening carries up to 10 ms of waiting.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LineArcGrid.h"
#include "QtModal.h"
#include "QtTestApp.h"
#include "base/RoPathString.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "dialogs/CadLayerEdit.h"
#include "dialogs/PropFilter.h"
#include "dialogs/PropLayer.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFilter.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "gdi/wingdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace bench_layer_sheet {

// A drawing of n records on the grid layer, made once per size.
CRoFig& Drawing(int n) {
  static std::unique_ptr<CRoFig> fig;
  static int made = 0;
  if (made != n) {
    fig.reset();
    fig = std::make_unique<CRoFig>();
    brask_testing::MakeLineArcGridFig(*fig, n);
    made = n;
  }
  return *fig;
}

void BM_SheetOpenOK(benchmark::State& state) {
  brask_test::QtTestApp();
  CRoFig& fig = Drawing(int(state.range(0)));
  CRoLayerCtrl* live = fig.GetLayerCtrl();
  for (auto _ : state) {
    CPropLayer layerPage;
    CPropFilter filterPage;
    CRoPropertySheet sheet("layers");
    live->Modify(-1);
    CRoLayerCtrl work;
    work.Copy(*live, 0xFFFF);
    for (CRoLayerSheetPage* page : {static_cast<CRoLayerSheetPage*>(&layerPage), static_cast<CRoLayerSheetPage*>(&filterPage)}) {
      page->SetFig(&fig);
      page->SetLayerCtrl(&work);
    }
    sheet.AddPage(&layerPage, "layer");
    sheet.AddPage(&filterPage, "filter");
    brask_test::WhenModalShown([](QDialog* d) { d->findChild<QPushButton*>(QString::number(IDOK))->click(); });
    if (sheet.DoModal() != IDOK) {
      state.SkipWithError("the sheet did not end with OK");
      return;
    }
    CCadLayerEdit::FinishOK(&fig, work, layerPage, filterPage.m_bApplied);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The records of each layer, as a recount of the layers' use would find them.
int CountRecord(DWORD, CRoDtb*, DWORD, const DtbRecord* rec, LONG_PTR data) {
  ++(*reinterpret_cast<std::vector<long>*>(data))[size_t(rec->layer) & 0xFF];
  return 0;
}

void BM_BareRecordWalk(benchmark::State& state) {
  CRoFig& fig = Drawing(int(state.range(0)));
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  for (auto _ : state) {
    std::vector<long> counts(256);
    for (int no = set->GetNextDispOrderDtbNo(-1); no >= 0; no = set->GetNextDispOrderDtbNo(no))
      if (CRoDtb* dtb = set->GetPtr(no))
        dtb->LoopPtr(DTB_LOOP_TOP | DTB_LOOP_FULL, 0xFFFF, &CountRecord, reinterpret_cast<LONG_PTR>(&counts));
    benchmark::DoNotOptimize(counts.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// 1,000 layers whose names are out of order ("L17", "L3", ...).
void FillLayers(CRoLayerCtrl& table, int n) {
  for (int i = 0; i < n; ++i) {
    CRoLayer layer;
    CString name;
    name.Format("L%d", (i * 7919) % n);
    layer.SetName(name);
    table.Add(layer, i + 1);
  }
}

void BM_SortLayersOnThePage(benchmark::State& state) {
  CRoLayerCtrl table;
  FillLayers(table, int(state.range(0)));
  CPropLayer page;
  page.SetLayerCtrl(&table);
  page.OnInitDialog();
  for (auto _ : state) {
    page.OnColumnClick(0);  // by name, ascending
    state.PauseTiming();
    page.Unsort();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StableSortOfTheRows(benchmark::State& state) {
  CRoLayerCtrl table;
  FillLayers(table, int(state.range(0)));
  std::vector<CRoLayer*> rows;
  for (int i = 0; i < table.GetCount(); ++i) rows.push_back(table.GetAt(i));
  for (auto _ : state) {
    std::vector<CRoLayer*> sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(), [](const CRoLayer* a, const CRoLayer* b) {
      return CRoPathString::SortFileCompare(a->GetName(), b->GetName()) < 0;
    });
    benchmark::DoNotOptimize(sorted.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

constexpr int kPreviewRecords = 20000;

// The working table with n filters over every layer.
void FillFilters(CRoLayerCtrl& work, int n) {
  for (int i = 0; i < n; ++i) {
    CRoFilter filter;
    CString name;
    name.Format("F%d", i);
    filter.SetName(name);
    filter.SetFilterString("*");
    work.AddFilter(filter);
  }
}

void BM_FilterPreviews(benchmark::State& state) {
  brask_test::QtTestApp();
  CRoFig& fig = Drawing(kPreviewRecords);
  CRoLayerCtrl work;
  work.Copy(*fig.GetLayerCtrl(), 0xFFFF);
  FillFilters(work, int(state.range(0)));
  CPropFilter page;
  page.SetFig(&fig);
  page.SetLayerCtrl(&work);
  page.OnInitDialog();
  for (auto _ : state) {
    page.m_bRebuildPreviews = true;
    page.BuildPreviews();
  }
  if (page.GetPreview(0) == nullptr) state.SkipWithError("no preview was made");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlainRendersAtCellSize(benchmark::State& state) {
  brask_test::QtTestApp();
  CRoFig& fig = Drawing(kPreviewRecords);
  CRoViewCtrl* vc = fig.GetViewCtrl();
  const SIZE cell = CPropFilter::GetPreviewCellSize();
  DRect area{};
  fig.GetFigInt()->GetArea(&area);
  for (auto _ : state) {
    const int pos = vc->Add(nullptr, -1);
    CRoView* view = vc->GetAt(pos);
    const RECT rc{0, 0, cell.cx, cell.cy};
    view->SetArea(&rc, &area, &area, 0);
    HDC dc = brask::CreateMemoryDC(cell.cx, cell.cy);
    for (int i = 0; i < state.range(0); ++i) {
      HBRUSH paper = CreateSolidBrush(RGB(255, 255, 255));
      FillRect(dc, &rc, paper);
      DeleteObject(paper);
      if (vc->DrawBegin(view->GetNo(), dc, 0) == 1) {
        vc->Draw(-1, -1, -1);
        vc->DrawEnd();
      }
      const COLORREF* px = brask::GetDCPixels(dc, nullptr, nullptr);
      std::vector<COLORREF> copy(px, px + size_t(cell.cx) * size_t(cell.cy));
      benchmark::DoNotOptimize(copy.data());
    }
    DeleteDC(dc);
    vc->Remove(view);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_SheetOpenOK)->Arg(500000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareRecordWalk)->Arg(500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortLayersOnThePage)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StableSortOfTheRows)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterPreviews)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRendersAtCellSize)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace bench_layer_sheet
