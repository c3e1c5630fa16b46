// The custom file dialog (type 0) and File > 開く (the front with the shell
// browser of a new profile) against a plain QFileSystemModel in a QTreeView
// on the same folder of 10^4 or 10^5 drawings, in the same run: the time from
// the call until the window's list was painted with the folder's first rows
// ("dialog_ms", "plain_ms", "ratio", goal <= 1.2; three repetitions, see the
// median) and with all of them ("..._all_ms", "ratio_all"). The dialog's preview of one drawing of
// 10^5 records: made cold (empty catalog: loaded and drawn on the worker,
// then catalogued), warm (from the catalog), and the same drawing loaded and
// drawn into an image of the same size with CRoFig::Preview alone (goal for
// cold <= 1.1x of it).
// The worker runs at the lowest priority, so on a busy machine its wall time
// says more of the other load than of its work: "process_cpu_ms", the
// processor time of all threads per preview, compares the work itself.
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileSystemModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <time.h>

#include <functional>
#include <map>
#include <string>

#include "BenchDrawings.h"
#include "file/testing/PreviewAlone.h"
#include "QtTestApp.h"
#include "ScratchFolder.h"
#include "figure/RoFileInfoCache.h"
#include "file/dialogs/RoFileBrowser.h"
#include "file/dialogs/RoFileDialog.h"
#include "file/dialogs/RoPreviewBmp.h"
#include "file/shell/RoShellBrowser.h"
#include "file/shell/RoShellListCtrl.h"
#include "ui/uiqt.h"

// The registry stand-in and Qt keep their settings off the user's.
static const bool kScratchConfig = brask_test::UseScratchConfigHome();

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

constexpr int kRecords = 100000;
// The size of the dialog's preview picture.
constexpr SIZE kPicture = {198, 189};

struct Folder {
  Folder() { CRoPreviewWorker::s_bIdle = false; }
  brask_testing::BenchFolder scratch{"brask-bench-dialogs"};
  std::string big = scratch.Drawing("big.zpw", kRecords);
};

// Made once; removed when the program ends.
Folder& TheFolder() {
  static Folder f;
  return f;
}

// The shown list of the modal window now up: the custom dialog's file list,
// Qt's file dialog's list, or the shell browser's.
QAbstractItemView* ShownList() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr) return nullptr;
  // Qt's own file dialog shows its "listView" or its "treeView".
  for (const char* name : {"fileList", "listView", "treeView"})
    if (auto* view = modal->findChild<QAbstractItemView*>(name); view != nullptr && view->isVisible()) return view;
  // The shell list's window (control 10011) shows one of its views.
  if (QWidget* list = modal->findChild<QWidget*>("10011"))
    for (QAbstractItemView* view : list->findChildren<QAbstractItemView*>())
      if (view->isVisible()) return view;
  return nullptr;
}

int RowCount(const QAbstractItemView* view) {
  return view != nullptr && view->model() != nullptr ? view->model()->rowCount(view->rootIndex()) : 0;
}

// Milliseconds from the call until the shown list was first painted with
// rows of the folder, and until it was painted with all of them.
struct RowTimes {
  double first = -1;
  double all = -1;
};

// Watches the paints of the shown list's viewport: the rows its model held
// at the latest one.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(std::function<QAbstractItemView*()> shown) : m_shown(std::move(shown)) {
    qApp->installEventFilter(this);
  }
  ~PaintWatch() override { qApp->removeEventFilter(this); }
  int PaintedRows() const { return m_rows; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    QAbstractItemView* view = m_shown();
    if (view != nullptr && watched == view->viewport()) m_rows = RowCount(view);
    return false;
  }

 private:
  std::function<QAbstractItemView*()> m_shown;
  int m_rows = 0;
};

// Runs show (which returns when the window is closed) and gives the times
// until the list that shownList gives (the modal window's list when null)
// was painted with rows, and with count rows (a count of 0 closes the window
// at the first rows). The times are taken by a poll that runs between
// events, so right after the paint that showed the rows.
template <class Show>
RowTimes MsToRows(Show show, int count, std::function<QAbstractItemView*()> shownList = nullptr) {
  if (!shownList) shownList = ShownList;
  PaintWatch painted(shownList);
  QElapsedTimer clock;
  RowTimes times;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    const int rows = painted.PaintedRows();
    const double ms = double(clock.nsecsElapsed()) * 1e-6;
    if (rows > 0 && times.first < 0) times.first = ms;
    if (rows > 0 && rows >= count) times.all = ms;
    // A window that shows not the rows waited for within two minutes ends the measurement without a time.
    const double awaited = count > 0 ? times.all : times.first;
    if (awaited < 0 && clock.elapsed() < 120000) return;
    poll.stop();
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  poll.start(0);
  clock.start();
  show();
  return times;
}

// The yardstick: a QFileSystemModel in a QTreeView, in a modal dialog.
RowTimes PlainRows(const QString& folder, int count) {
  return MsToRows(
      [&] {
        QDialog window;
        auto* layout = new QVBoxLayout(&window);
        auto* view = new QTreeView(&window);
        view->setObjectName("fileList");
        layout->addWidget(view);
        QFileSystemModel model;
        model.setRootPath(folder);
        view->setModel(&model);
        view->setRootIndex(model.index(folder));
        window.exec();
      },
      count);
}

// A folder of that many drawings, made once.
const std::string& ManyFolder(int count) {
  static std::map<int, std::string> made;
  auto it = made.find(count);
  if (it == made.end())
    it = made.emplace(count, TheFolder().scratch.ManyDrawings("many" + std::to_string(count), count)).first;
  return it->second;
}

// Argument: the number of drawings in the folder. "dialog_ms" and
// "plain_ms": until the first rows were painted; with all, "..._all_ms":
// until all rows were.
template <class Show>
void Rows(benchmark::State& state, bool all, Show show, std::function<QAbstractItemView*()> shownList = nullptr) {
  brask_test::QtTestApp();
  const int drawings = int(state.range(0));
  const int count = all ? drawings : 0;
  const std::string& folder = ManyFolder(drawings);
  const QString qFolder = QString::fromStdString(folder);
  RowTimes subjectMs{0, 0}, plainMs{0, 0};
  double subjectCpu = 0, plainCpu = 0;
  for (auto _ : state) {
    const double start = ProcessCpuMs();
    const RowTimes subject = MsToRows([&] { show(folder); }, count, shownList);
    const double between = ProcessCpuMs();
    const RowTimes plain = PlainRows(qFolder, count);
    if (subject.first < 0 || plain.first < 0 || (all && (subject.all < 0 || plain.all < 0))) {
      state.SkipWithError("a window did not show the rows waited for");
      return;
    }
    subjectMs.first += subject.first;
    subjectMs.all += subject.all;
    plainMs.first += plain.first;
    plainMs.all += plain.all;
    subjectCpu += between - start;
    plainCpu += ProcessCpuMs() - between;
  }
  const double n = state.iterations() > 0 ? double(state.iterations()) : 1;
  state.counters["dialog_ms"] = subjectMs.first / n;
  state.counters["plain_ms"] = plainMs.first / n;
  if (all) {
    state.counters["dialog_all_ms"] = subjectMs.all / n;
    state.counters["plain_all_ms"] = plainMs.all / n;
    state.counters["ratio_all"] = plainMs.all > 0 ? subjectMs.all / plainMs.all : 0;
  }
  // Processor time of the whole process, the window's closing included.
  state.counters["dialog_cpu_ms"] = subjectCpu / n;
  state.counters["plain_cpu_ms"] = plainCpu / n;
  state.counters["ratio"] = plainMs.first > 0 ? subjectMs.first / plainMs.first : 0;
}

// The custom file dialog (type 0) opening drawings in the folder.
void BM_CustomDialogFirstRows(benchmark::State& state) {
  Rows(state, false, [](const std::string& folder) {
    CRoFileDialog dlg(1);
    dlg.m_strInitialDir = (folder + "/").c_str();
    dlg.DoModal();
  });
}
BENCHMARK(BM_CustomDialogFirstRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// File > 開く as the program runs it: the front with the user's dialog (the
// shell browser of a new profile), set up for opening drawings.
void FileOpenRows(benchmark::State& state, bool all) {
  brask_test::QtTestApp();
  // The shell browser's window lives in the program's window system.
  brask::ui::QtWindowSystem windows;
  brask::ui::WindowSystem* previous = brask::ui::Install(&windows);
  CRoFileBrowser* shown = nullptr;
  Rows(
      state, all,
      [&](const std::string& folder) {
        CRoFileBrowser browser(nullptr);
        browser.ModifyBrowsCondition(0, RO_BROWS_OPEN_DRAWINGS);
        browser.SetRegistryKey("FigOpenSave", 0);
        browser.SetFolder((folder + "/").c_str());
        shown = &browser;
        browser.DoModal();
        shown = nullptr;
      },
      // The shell browser's list in the view it shows.
      [&]() -> QAbstractItemView* {
        CRoShellBrowser* shell = shown != nullptr ? shown->GetShellBrowser() : nullptr;
        CRoShellListCtrl* list = shell != nullptr ? shell->GetShellListCtrl() : nullptr;
        return list != nullptr ? list->GetCurrentView() : nullptr;
      });
  brask::ui::Install(previous);
}

void BM_FileOpenFirstRows(benchmark::State& state) { FileOpenRows(state, false); }
BENCHMARK(BM_FileOpenFirstRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The whole list: Qt's model looks every file's type up in the MIME database
// on the window's thread, so its side takes about half a minute at 10^5.
void BM_FileOpenAllRows(benchmark::State& state) { FileOpenRows(state, true); }
BENCHMARK(BM_FileOpenAllRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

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
