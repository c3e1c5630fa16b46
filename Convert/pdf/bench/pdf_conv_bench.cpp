// PDF output of the sample drawing and of a drawing of 10^5 records through
// the converter (each page the view control's drawing), beside QPdfWriter
// drawing the same lines and arcs with QPainter. The counter "bytes" is the
// size of the written file.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <QtGui/QGuiApplication>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <cmath>
#include <filesystem>
#include <string>

#include "BenchDrawings.h"
#include "LineArcGrid.h"
#include "PainterBaseline.h"
#include "RoPDFConv.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"

namespace {

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "pdf_conv_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QGuiApplication(argc, argv);
  }();
  return *app;
}

brask_testing::BenchFolder& Folder() {
  static brask_testing::BenchFolder folder("pdfbench");
  return folder;
}

// 0: the sample drawing beside the program; 1: the grid of 10^5 records. The
// drawings live to the end, their work files in the folder that goes with it.
CRoFig* Drawing(int which) {
  Folder();
  static CRoFig* figs[2] = {};
  if (figs[which] == nullptr) {
    auto* fig = new CRoFig;
    if (which == 0) {
      const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
      const std::string sample = exe.substr(0, exe.rfind('/')) + "/../bin/sample.zpw";
      if (fig->Load(sample.c_str(), 0, 0) <= 0) {
        delete fig;
        return nullptr;
      }
    } else {
      brask_testing::MakeLineArcGridFig(*fig, 100000);
    }
    figs[which] = fig;
  }
  return figs[which];
}

int64_t SizeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

void Converter(benchmark::State& state) {
  App();
  CRoFig* fig = Drawing(int(state.range(0)));
  if (fig == nullptr) {
    state.SkipWithError("no sample drawing beside the program");
    return;
  }
  CRoPDFConv conv;
  const std::string path = Folder().dir() + "/conv.pdf";
  for (auto _ : state) benchmark::DoNotOptimize(conv.DoSave(path.c_str(), fig, nullptr, nullptr));
  state.counters["bytes"] = double(SizeOf(path));
}

void PainterBaseline(benchmark::State& state) {
  App();
  CRoFig* fig = Drawing(int(state.range(0)));
  if (fig == nullptr) {
    state.SkipWithError("no sample drawing beside the program");
    return;
  }
  DRect area{};
  fig->GetFigInt()->GetArea(&area);
  int ptX, ptY, pxX, pxY;
  CRoPDFConv::PageSize(area, &ptX, &ptY, &pxX, &pxY);
  const std::string path = Folder().dir() + "/painter.pdf";
  for (auto _ : state) {
    QPdfWriter writer(QString::fromStdString(path));
    writer.setResolution(72 * CRoPDFConv::kPixelsPerPoint);
    writer.setPageLayout(QPageLayout(QPageSize(QSize(ptX, ptY), QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    QPainter painter(&writer);
    brask_testing::PaintDrawing(painter, fig, area,
                                ptX * CRoPDFConv::kPixelsPerPoint / std::max(1e-9, area.maxX - area.minX));
    painter.end();
  }
  state.counters["bytes"] = double(SizeOf(path));
}

BENCHMARK(Converter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PainterBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
