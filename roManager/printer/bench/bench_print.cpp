// Printing 10^5 records on A0 at 600 dpi, drawn directly and in bands, beside
// the view control drawing an image of the page's size (19866 x 28087 pixels).
// The printer is a queue of a private spooler whose only paper is A0; each
// job goes to a PDF file (the printer context's output file), so the spooler
// takes no part in the timing. Needs cupsd; skipped without it.
#include <QApplication>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPdfWriter>
#include <benchmark/benchmark.h>
#include <cups/cups.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "CupsTestServer.h"
#include "LineArcGrid.h"
#include "PainterBaseline.h"
#include "ScratchFolder.h"
#include "QtTestApp.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "gdi/winspool.h"
#include "gdi/wingdi.h"
#include "printer/RoPrinterInfo.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace bench_print {

constexpr int kRecords = 100000;
constexpr int kDpi = 600;
// A0 at 600 dpi.
constexpr int kPageWidth = 19866, kPageHeight = 28087;

struct Printer {
  brask_test::CupsTestServer cups;
  CRoPrinterInfo info;
  std::string why;
  bool ready = false;

  Printer() {
    brask_test::QtTestApp();
    if (!brask_test::CupsTestServer::Installed()) {
      why = "cupsd is not installed";
      return;
    }
    const std::string ppd = brask_test::CupsTestServer::PassThroughPpd(
        "*OpenUI *PageSize/Page Size: PickOne\n*DefaultPageSize: A0\n*PageSize A0/A0: \"\"\n*CloseUI: *PageSize\n"
        "*DefaultImageableArea: A0\n*ImageableArea A0/A0: \"0 0 2384 3370\"\n"
        "*DefaultPaperDimension: A0\n*PaperDimension A0/A0: \"2384 3370\"\n");
    if (!cups.Start(&why) || !cups.AddQueue("a0", &why, ppd.c_str())) return;
    ::setenv("CUPS_SERVER", cups.Server().c_str(), 1);
    cupsSetServer(cups.Server().c_str());
    std::strcpy(info.szDeviceName, "a0");
    if (info.Rebuild() != 1) {
      why = "the queue gives no device handles";
      return;
    }
    auto* dm = static_cast<DEVMODEA*>(GlobalLock(info.DevMode()));
    dm->dmPrintQuality = static_cast<short>(kDpi);
    dm->dmFields |= DM_PRINTQUALITY;
    GlobalUnlock(info.DevMode());
    ready = true;
  }
  ~Printer() {
    info.szDeviceName[0] = 0;
    info.Rebuild();  // frees the handles
  }
};

Printer& Queue() {
  static Printer printer;
  return printer;
}

brask_test::ScratchDir& Folder() {
  static brask_test::ScratchDir folder("printbench");
  return folder;
}

CRoFig& Drawing() {
  static std::unique_ptr<CRoFig> fig = [] {
    auto f = std::make_unique<CRoFig>();
    brask_testing::MakeLineArcGridFig(*f, kRecords);
    f->GetViewCtrl()->Add(nullptr, 0);
    f->GetViewCtrl()->SetActive(0);
    return f;
  }();
  return *fig;
}

// range(0): 0 direct, 1 banded.
void BM_PrintA0(benchmark::State& state) {
  Printer& printer = Queue();
  if (!printer.ready) {
    state.SkipWithError(printer.why.c_str());
    return;
  }
  CRoFig& fig = Drawing();
  CRoPrinterInfo info(printer.info);
  info.uDrawOption = state.range(0) ? uint32_t(CRoPrinterInfo::kBanding) : 0u;
  const std::string pdf = printer.cups.Folder() + "/a0.pdf";
  for (auto _ : state) {
    CDC* dc = info.BeginPrint("plan", pdf.c_str(), nullptr);
    if (dc == nullptr) {
      state.SkipWithError("the job did not start");
      return;
    }
    const int ok = info.DoPrintPage(dc, &fig, nullptr, nullptr, 0);
    if (ok == 1)
      info.EndPrint(dc);
    else
      info.AbortPrint(dc);
    if (ok != 1) {
      state.SkipWithError("the page failed");
      return;
    }
  }
  state.SetLabel(state.range(0) ? "banded" : "direct");
  state.SetItemsProcessed(state.iterations() * kRecords);
}

// The same records painted straight with QPainter on an A0 PDF page at 600 dpi.
void BM_PainterA0(benchmark::State& state) {
  brask_test::QtTestApp();
  CRoFig& fig = Drawing();
  DRect area{};
  fig.GetFigInt()->GetArea(&area);
  const std::string pdf = Folder().path() + "/painter.pdf";
  for (auto _ : state) {
    QPdfWriter writer(QString::fromStdString(pdf));
    writer.setResolution(kDpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A0), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&writer);
    const double scale = std::min(kPageWidth / (area.maxX - area.minX), kPageHeight / (area.maxY - area.minY));
    brask_testing::PaintDrawing(painter, &fig, area, scale);
    painter.end();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

// One image of the page's size exceeds what an image may hold (2^31 bytes):
// the view control draws it in tiles of 2048 x 2048 pixels, each a memory
// context in the view's own pixel format moved over the page.
void BM_ViewImageOfThePageSize(benchmark::State& state) {
  brask_test::QtTestApp();
  CRoFig& fig = Drawing();
  CRoViewCtrl* vc = fig.GetViewCtrl();
  DRect area{};
  fig.GetFigInt()->GetArea(&area);
  const RECT page{0, 0, kPageWidth, kPageHeight};
  constexpr int kTile = 2048;
  for (auto _ : state) {
    const int pos = vc->Add(nullptr, -1);
    CRoView* view = vc->GetAt(pos);
    view->SetArea(&page, &area, &area, 0);
    HDC dc = brask::CreateMemoryDC(kTile, kTile);
    if (dc == nullptr) {
      vc->Remove(view);
      state.SkipWithError("no memory for a tile");
      return;
    }
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    const RECT tile{0, 0, kTile, kTile};
    for (int y = 0; y < kPageHeight; y += kTile)
      for (int x = 0; x < kPageWidth; x += kTile) {
        SetViewportOrgEx(dc, 0, 0, nullptr);
        FillRect(dc, &tile, white);
        SetViewportOrgEx(dc, -x, -y, nullptr);
        if (vc->DrawBegin(view->GetNo(), dc, 0x2000000) == 1) {
          vc->Draw(-1, -1, -1);
          vc->DrawEnd();
        }
      }
    DeleteObject(white);
    DeleteDC(dc);
    vc->Remove(view);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

BENCHMARK(BM_PrintA0)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PainterA0)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ViewImageOfThePageSize)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace bench_print
