// The custom file dialog (type 0) against a plain non-native QFileDialog on
// the same folder of 10^4 drawings, in the same run: the time from the call
// to the first rows of the folder, the mean of the iterations ("dialog_ms",
// "qfd_ms", "ratio", goal <= 1.2). The dialog's preview of one drawing of
// 10^5 records: made cold (empty catalog: loaded and drawn on the worker,
// then catalogued), warm (from the catalog), and the same drawing loaded and
// drawn into an image of the same size with CRoFig::Preview alone (goal for
// cold <= 1.1x of it).
// The worker runs at the lowest priority, so on a busy machine its wall time
// says more of the other load than of its work: "process_cpu_ms", the
// processor time of all threads per preview, compares the work itself.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <time.h>

#include <string>

#include "BenchDrawings.h"
#include "QtTestApp.h"
#include "figure/RoFileInfoCache.h"
#include "file/dialogs/RoFileDialog.h"
#include "file/dialogs/RoPreviewBmp.h"

namespace bench_file_dialogs {

// Processor time of the whole process, in milliseconds.
double ProcessCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// Runs one preview per iteration and reports its processor time.
template <class Once>
void RunPreviews(benchmark::State& state, Once once, bool coldCatalog) {
  double cpu = 0;
  for (auto _ : state) {
    if (coldCatalog) {
      state.PauseTiming();
      CRoFileInfoCache::DeleteCatalogFile();
      state.ResumeTiming();
    }
    const double before = ProcessCpuMs();
    once();
    cpu += ProcessCpuMs() - before;
  }
  state.counters["process_cpu_ms"] = state.iterations() > 0 ? cpu / double(state.iterations()) : 0;
}

constexpr int kFiles = 10000;
constexpr int kRecords = 100000;
// The size of the dialog's preview picture.
constexpr SIZE kPicture = {198, 189};

struct Folder {
  Folder() { CRoPreviewWorker::s_bIdle = false; }
  brask_testing::BenchFolder scratch{"brask-bench-dialogs"};
  std::string many = scratch.ManyDrawings("many", kFiles);
  std::string big = scratch.Drawing("big.zpw", kRecords);
};

// Made once; removed when the program ends.
Folder& TheFolder() {
  static Folder f;
  return f;
}

// The file dialog of the modal window now shown: the window itself or its
// embedded "fileDialog".
QFileDialog* ShownFileDialog() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr) return nullptr;
  if (auto* files = qobject_cast<QFileDialog*>(modal)) return files;
  return modal->findChild<QFileDialog*>("fileDialog");
}

// Runs show (which returns when the dialog is closed) and gives the
// milliseconds from the call until the shown dialog lists rows of the folder.
template <class Show>
double MsToFirstRows(const QString& folder, Show show) {
  QElapsedTimer clock;
  double ms = -1;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QFileDialog* files = ShownFileDialog();
    auto* model = files != nullptr ? files->findChild<QFileSystemModel*>() : nullptr;
    if (model == nullptr || model->rowCount(model->index(folder)) == 0) return;
    ms = double(clock.nsecsElapsed()) * 1e-6;
    poll.stop();
    QApplication::activeModalWidget()->close();
  });
  poll.start(0);
  clock.start();
  show();
  return ms;
}

void BM_FirstRows(benchmark::State& state) {
  brask_test::QtTestApp();
  const std::string folder = TheFolder().many;
  const QString qFolder = QString::fromStdString(folder);
  double dialogMs = 0, plainMs = 0;
  for (auto _ : state) {
    dialogMs += MsToFirstRows(qFolder, [&] {
      CRoFileDialog dlg(1);
      dlg.m_strInitialDir = folder.c_str();
      dlg.DoModal();
    });
    plainMs += MsToFirstRows(qFolder, [&] {
      QFileDialog plain(nullptr, QString(), qFolder, "*.zpw");
      plain.setOption(QFileDialog::DontUseNativeDialog);
      plain.exec();
    });
  }
  const double n = state.iterations() > 0 ? double(state.iterations()) : 1;
  state.counters["dialog_ms"] = dialogMs / n;
  state.counters["qfd_ms"] = plainMs / n;
  state.counters["ratio"] = plainMs > 0 ? dialogMs / plainMs : 0;
}
BENCHMARK(BM_FirstRows)->Unit(benchmark::kMillisecond)->Iterations(5);

// One preview made as the dialog makes it: on the worker, reported to a
// receiver. The wait sleeps in the event loop, so that the waiting thread
// takes no processor from the worker.
void PreviewOnce(const std::string& path) {
  CRoPreviewBmp maker;
  maker.AddPath(path.c_str());
  QObject receiver;
  QEventLoop loop;
  bool done = false;
  maker.Create(RECT{0, 0, kPicture.cx, kPicture.cy}, &receiver, [&](int, int) {
    done = true;
    loop.quit();
  });
  // A worker that ends without a report ends the wait as well.
  QTimer ended;
  QObject::connect(&ended, &QTimer::timeout, [&] {
    if (!maker.IsRunning()) loop.quit();
  });
  ended.start(50);
  if (!done) loop.exec();
  benchmark::DoNotOptimize(maker.GetBmpBits(0));
}

void BM_PreviewCold(benchmark::State& state) {
  brask_test::QtTestApp();
  const std::string path = TheFolder().big;
  RunPreviews(state, [&] { PreviewOnce(path); }, true);
}
BENCHMARK(BM_PreviewCold)->Unit(benchmark::kMillisecond);

void BM_PreviewWarm(benchmark::State& state) {
  brask_test::QtTestApp();
  const std::string path = TheFolder().big;
  PreviewOnce(path);
  RunPreviews(state, [&] { PreviewOnce(path); }, false);
}
BENCHMARK(BM_PreviewWarm)->Unit(benchmark::kMillisecond);

void BM_PreviewAlone(benchmark::State& state) {
  brask_test::QtTestApp();
  const std::string path = TheFolder().big;
  brask_testing::PreviewAlone alone(&kPicture, 1);
  RunPreviews(state, [&] { benchmark::DoNotOptimize(alone.Run(path)); }, false);
}
BENCHMARK(BM_PreviewAlone)->Unit(benchmark::kMillisecond);

}  // namespace bench_file_dialogs
