// The folder tree against QFileSystemModel on the same generated folder, in
// the same run: expanding a folder of count subfolders until every child is
// in the model. Argument: subfolder count.
// Counters: "tree_ms" and "qfs_ms", "ratio" the first over the second.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileSystemModel>

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "QtTestApp.h"
#include "ScratchFolder.h"
#include "file/shell/RoShellTreeCtrl.h"

namespace bench_shell_tree {

// A folder holding the folder "wide" of count subfolders; made at the first
// call and removed when the program ends.
std::string Folder(int count) {
  static brask_test::ScratchDir dir("bench-shell-tree");
  static std::string top;
  if (!top.empty() || !dir.ok()) return top;
  top = dir.path();
  const std::string wide = top + "/wide";
  ::mkdir(wide.c_str(), 0755);
  for (int i = 0; i < count; ++i) ::mkdir((wide + "/folder" + std::to_string(i)).c_str(), 0755);
  return top;
}

double RunTree(const std::string& top, int count) {
  CRoShellTreeCtrl tree;
  tree.BuildTree(top.c_str(), TRUE);
  HTREEITEM wide = tree.GetChildItem(tree.GetRootItem());
  QElapsedTimer timer;
  timer.start();
  tree.GetModel()->fetchMore(tree.GetModel()->IndexOf(wide));
  const double ms = double(timer.nsecsElapsed()) * 1e-6;
  if (tree.GetChildCount(wide) != count) return -1.0;
  return ms;
}

double RunQfs(const std::string& top, int count) {
  QFileSystemModel model;
  model.setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  const QString wide = QString::fromStdString(top + "/wide");
  QElapsedTimer timer;
  timer.start();
  const QModelIndex index = model.setRootPath(wide);
  while (model.rowCount(index) < count && timer.elapsed() < 60000)
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  return double(timer.nsecsElapsed()) * 1e-6;
}

void BM_ExpandWideFolder(benchmark::State& state) {
  brask_test::QtTestApp();
  const int count = int(state.range(0));
  const std::string top = Folder(count);
  double tree = 0, qfs = 0;
  for (auto _ : state) {
    tree = RunTree(top, count);
    qfs = RunQfs(top, count);
  }
  if (tree < 0) state.SkipWithError("the tree did not list every subfolder");
  state.counters["tree_ms"] = tree;
  state.counters["qfs_ms"] = qfs;
  state.counters["ratio"] = qfs > 0 ? tree / qfs : 0;
}
BENCHMARK(BM_ExpandWideFolder)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace bench_shell_tree
