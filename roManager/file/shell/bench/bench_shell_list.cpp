// The shell file list in its window against QFileSystemModel in a QTreeView,
// on the same generated folder of drawings, in the same run: the first rows
// painted, the details filled (type, attributes, size and date of every row)
// and sorting by name, size and type.
// Arguments: file count, phase (0 first rows, 1 details filled, 2 sorting).
// Counters: "list_ms" and "qfs_ms" for the phase, "ratio" the first over the
// second (goal <= 1.2 to the first rows); for sorting, one listing with its
// details sorted by size, then type, then name, so that each sort reorders
// ("list_size_ms", "qfs_size_ms", "size_ratio" ...); "list_bytes_per_item" and
// "qfs_bytes_per_item", the heap grown by the listing (with its details from
// phase 1) over the file count. The folders are made below $TMPDIR.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "QtTestApp.h"
#include "ScratchFolder.h"
#include "file/shell/RoShellListCtrl.h"
#include "ui/uilistview.h"

// The registry stand-in and Qt keep their settings off the user's.
static const bool kScratchConfig = brask_test::UseScratchConfigHome();

namespace bench_shell_list {

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

// The generated folders, removed when the program ends.
struct MadeFolders : std::map<int, std::string> {
  ~MadeFolders() {
    for (const auto& [count, folder] : *this) std::filesystem::remove_all(folder);
  }
};

// A folder of count drawings of varied names and sizes; made once per count.
std::string Folder(int count) {
  static MadeFolders made;
  auto it = made.find(count);
  if (it != made.end()) return it->second;
  const std::string tmpl = brask_test::MakeTempDir("bench-shell-list");
  if (tmpl.empty()) return std::string();
  unsigned seed = 12345;
  for (int i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    const std::string path = tmpl + "/plan" + std::to_string(seed % 100000) + "_" + std::to_string(i) + ".zpw";
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0) continue;
    if (::ftruncate(fd, off_t(seed % 65536)) != 0) (void)0;
    ::close(fd);
  }
  made.emplace(count, tmpl);
  return tmpl;
}

// Notes the time of the first paint of a view's viewport that shows rows.
class FirstRowsPaint : public QObject {
 public:
  explicit FirstRowsPaint(std::function<bool()> hasRows) : m_hasRows(std::move(hasRows)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && m_at < 0 && m_hasRows()) m_at = Now();
    return false;
  }
  double At() const { return m_at; }

 private:
  std::function<bool()> m_hasRows;
  double m_at = -1;
};

void WaitFor(const std::function<bool()>& done) {
  while (!done()) QApplication::processEvents(QEventLoop::AllEvents, 1);
}

// The list's time for the phase (ms) and its heap per item.
double RunList(const std::string& folder, int count, int phase, double* bytesPerItem, double* sortMs) {
  const size_t heap = HeapInUse();
  auto* list = new CRoShellListCtrl;
  QWidget* window = list->Create(nullptr, LVS_REPORT, 10011);
  list->InitList();
  window->resize(800, 600);
  window->show();
  WaitFor([window] { return window->isVisible(); });
  QApplication::processEvents();
  FirstRowsPaint paint([list] { return list->GetModel()->rowCount() > 0; });
  list->GetCurrentView()->viewport()->installEventFilter(&paint);
  const double start = Now();
  list->RebuildList("*.*", folder.c_str());
  WaitFor([&paint] { return paint.At() >= 0; });
  double ms = paint.At() - start;
  if (phase >= 1) {
    WaitFor([list] { return !list->IsDetailRunning(); });
    if (phase == 1) ms = Now() - start;
  }
  *bytesPerItem = double(HeapInUse() - heap) / count;
  if (phase == 2) {
    static const int kColumn[] = {2, 3, 0};  // size, type, name
    for (int i = 0; i < 3; ++i) {
      const double sortStart = Now();
      list->SortByColumn(kColumn[i], 1);
      sortMs[i] = Now() - sortStart;
    }
  }
  benchmark::DoNotOptimize(list->GetItemCount());
  list->GetCurrentView()->viewport()->removeEventFilter(&paint);
  delete list;
  return ms;
}

// QFileSystemModel's time for the phase (ms) and its heap per item.
double RunModel(const std::string& folder, int count, int phase, double* bytesPerItem, double* sortMs) {
  const size_t heap = HeapInUse();
  auto* model = new QFileSystemModel;
  auto* view = new QTreeView;
  view->setModel(model);
  view->resize(800, 600);
  view->show();
  WaitFor([view] { return view->isVisible(); });
  QApplication::processEvents();
  bool loaded = false;
  QObject::connect(model, &QFileSystemModel::directoryLoaded, [&loaded](const QString&) { loaded = true; });
  QModelIndex root;
  FirstRowsPaint paint([model, &root] { return root.isValid() && model->rowCount(root) > 0; });
  view->viewport()->installEventFilter(&paint);
  const double start = Now();
  root = model->setRootPath(QString::fromStdString(folder));
  view->setRootIndex(root);
  WaitFor([&paint] { return paint.At() >= 0; });
  double ms = paint.At() - start;
  if (phase >= 1) {
    WaitFor([&loaded] { return loaded; });
    while (model->canFetchMore(root)) model->fetchMore(root);
    const int rows = model->rowCount(root);
    for (int r = 0; r < rows; ++r)
      for (int c = 1; c < 4; ++c) benchmark::DoNotOptimize(model->data(model->index(r, c, root)));
    if (phase == 1) ms = Now() - start;
  }
  *bytesPerItem = double(HeapInUse() - heap) / count;
  if (phase == 2) {
    static const int kColumn[] = {1, 2, 0};  // size, type, name
    for (int i = 0; i < 3; ++i) {
      const double sortStart = Now();
      model->sort(kColumn[i], Qt::AscendingOrder);
      sortMs[i] = Now() - sortStart;
    }
  }
  view->viewport()->removeEventFilter(&paint);
  delete view;
  delete model;
  return ms;
}

void BM_ShellList(benchmark::State& state) {
  brask_test::QtTestApp();
  const int count = int(state.range(0));
  const int phase = int(state.range(1));
  const std::string folder = Folder(count);
  double listMs = 0, modelMs = 0, listBytes = 0, modelBytes = 0;
  double listSort[3] = {}, modelSort[3] = {};
  for (auto _ : state) {
    listMs = RunList(folder, count, phase, &listBytes, listSort);
    modelMs = RunModel(folder, count, phase, &modelBytes, modelSort);
  }
  state.counters["list_ms"] = listMs;
  state.counters["qfs_ms"] = modelMs;
  state.counters["ratio"] = modelMs > 0 ? listMs / modelMs : 0;
  if (phase == 2) {
    static const char* const kNames[] = {"size", "type", "name"};
    for (int i = 0; i < 3; ++i) {
      const std::string column = kNames[i];
      state.counters["list_" + column + "_ms"] = listSort[i];
      state.counters["qfs_" + column + "_ms"] = modelSort[i];
      state.counters[column + "_ratio"] = modelSort[i] > 0 ? listSort[i] / modelSort[i] : 0;
    }
  }
  state.counters["list_bytes_per_item"] = listBytes;
  state.counters["qfs_bytes_per_item"] = modelBytes;
}
BENCHMARK(BM_ShellList)
    ->ArgsProduct({{10000, 100000}, {0, 1, 2}})
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace bench_shell_list
