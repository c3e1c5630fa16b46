// The shell browser's thumbnails over folders of drawings (argument: file
// count), through the browser and its list in the thumbnail view:
// - BM_FirstScreenWarm: from listing the folder to every shown item's image,
//   the catalog warm from an earlier visit ("first_screen_ms", goal < 1000).
// - BM_ScrollStall: the view scrolled page by page from top to bottom while
//   the maker works cold; the longest slice of the interface thread (one
//   step's painting and idle request, or one batch of the maker's reports)
//   ("max_stall_ms", goal < 50). Second argument 1: the scroll starts once
//   the list's detail worker has filled every item.
// - BM_ThumbsPerSecondCold: every file queued, then drawings made per second
//   with an empty catalog ("thumbs_per_s"; "queue_ms" the queuing).
// - BM_AddListFile: search results handed to the list one by one ("add_ms").
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QScrollBar>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "LineArcGrid.h"
#include "QtTestApp.h"
#include "ScratchFolder.h"
#include "base/RoTempFile.h"
#include "figure/RoFig.h"
#include "figure/RoFileInfoCache.h"
#include "file/dialogs/RoPreviewBmp.h"
#include "file/shell/RoPreviewBmpEx.h"
#include "file/shell/RoShellBrowser.h"
#include "file/shell/RoShellListCtrl.h"
#include "ui/uiheadless.h"
#include "ui/uilistview.h"

namespace bench_browser_thumbs {

// Folders of count links to one small drawing, with their own settings and
// catalogs; removed when the program ends.
struct Folders : std::map<int, std::string> {
  ~Folders() {
    for (const auto& [count, dir] : *this) std::filesystem::remove_all(dir);
  }
};

std::string Folder(int count) {
  static Folders made;
  auto it = made.find(count);
  if (it == made.end()) {
    const std::string tmpl = brask_test::MakeTempDir("brask-bench-bthumbs");
    if (tmpl.empty()) return std::string();
    std::filesystem::create_directories(tmpl + "/files");
    std::filesystem::create_directories(tmpl + "/settings");
    std::filesystem::create_directories(tmpl + "/tmp");
    CRoFig fig;
    brask_testing::MakeLineArcGridFig(fig, 60);
    const std::string first = tmpl + "/files/d000000.zpw";
    fig.Save(first.c_str(), 0, nullptr);
    // A file takes some 65000 links: every 50000th file is a copy the next ones link to.
    std::string source = first;
    for (int i = 1; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/files/d%06d.zpw", i);
      if (i % 50000 == 0) {
        std::filesystem::copy_file(first, tmpl + name);
        source = tmpl + name;
      } else {
        std::filesystem::create_hard_link(source, tmpl + name);
      }
    }
    it = made.emplace(count, tmpl).first;
  }
  ::setenv("BRASK_REGISTRY_DIR", (it->second + "/settings").c_str(), 1);
  roSetTempPath((it->second + "/tmp/").c_str());
  return it->second + "/files/";
}

// Handles what came in, then leaves the processors to the worker for a moment.
void Wait() {
  QApplication::processEvents();
  ::usleep(2000);
}

// The browser's window handle: the maker then works on its worker thread.
HWND BrowserWindow() {
  static brask::ui::HeadlessWindowSystem* system = [] {
    auto* made = new brask::ui::HeadlessWindowSystem;
    brask::ui::Install(made);
    return made;
  }();
  static HWND window = system->CreateWindow();
  return window;
}

// A browser over a list window of 1024 x 768 in the thumbnail view.
struct Screen {
  Screen() {
    CRoPreviewWorker::s_bIdle = false;
    QWidget* widget = list.Create(nullptr, LVS_ICON, 10011);
    widget->resize(1024, 768);
    widget->show();
    const SIZE size = browser.GetListImageSize();
    list.SetThumbnailSize(int(size.cx), int(size.cy));
    list.SetViewStyle(CRoShellListCtrl::VIEW_THUMBNAILS);
    browser.SetThumbnailWindows(BrowserWindow(), nullptr, &list);
  }
  ~Screen() { browser.SetThumbnailWindows(nullptr, nullptr, nullptr); }
  void List(const std::string& folder) {
    list.RebuildList("*.zpw", folder.c_str());
    QApplication::processEvents();
  }
  QAbstractItemView* View() { return list.GetCurrentView(); }
  // Whether every item shown has its image made.
  bool ShownDone() {
    QAbstractItemView* view = View();
    const QRect client = view->viewport()->rect();
    const QModelIndex top = view->indexAt(QPoint(8, 8));
    bool seen = false;
    for (int i = std::max(0, top.isValid() ? top.row() - 20 : 0); i < list.GetItemCount(); ++i) {
      if (!view->visualRect(list.GetModel()->index(i, 0)).intersects(client)) {
        if (seen) break;
        continue;
      }
      seen = true;
      const int record = browser.GetPreviewBmp().FindPath(list.GetItemPath(i));
      BmpBitsEx rec{};
      if (record < 0 || !browser.GetPreviewBmp().GetRecord(record, &rec) ||
          (rec.wFlags & CRoPreviewBmpEx::BMPEX_DONE) == 0)
        return false;
    }
    return seen;
  }
  // Paints, hands the idle request over and waits for the shown images.
  void FirstScreen() {
    View()->viewport()->repaint();
    browser.OnIdleUpdateCmdUI();
    QElapsedTimer clock;
    clock.start();
    while (!ShownDone() && clock.elapsed() < 60000) Wait();
  }

  CRoShellListCtrl list;
  CRoShellBrowser browser;
};

void BM_FirstScreenWarm(benchmark::State& state) {
  brask_test::QtTestApp();
  const std::string folder = Folder(int(state.range(0)));
  CRoFileInfoCache::DeleteCatalogFile();
  {
    // The earlier visit that fills the catalog.
    Screen warm;
    warm.List(folder);
    warm.FirstScreen();
  }
  double ms = 0, listMs = 0;
  for (auto _ : state) {
    Screen screen;
    QElapsedTimer clock;
    clock.start();
    screen.List(folder);
    listMs = double(clock.nsecsElapsed()) / 1e6;
    screen.FirstScreen();
    ms = double(clock.nsecsElapsed()) / 1e6;
  }
  state.counters["first_screen_ms"] = ms;
  state.counters["list_ms"] = listMs;
  state.counters["goal_met"] = ms < 1000 ? 1 : 0;
}
BENCHMARK(BM_FirstScreenWarm)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ScrollStall(benchmark::State& state) {
  brask_test::QtTestApp();
  const std::string folder = Folder(int(state.range(0)));
  double longest = 0, total = 0, longestPaint = 0;
  int steps = 0, longestAt = 0;
  for (auto _ : state) {
    CRoFileInfoCache::DeleteCatalogFile();
    Screen screen;
    screen.List(folder);
    screen.FirstScreen();
    if (state.range(1) != 0) {
      while (screen.list.IsDetailRunning()) Wait();
    }
    QScrollBar* bar = screen.View()->verticalScrollBar();
    QElapsedTimer clock;
    for (int value = bar->minimum(); value <= bar->maximum(); value += std::max(1, bar->pageStep())) {
      clock.start();
      bar->setValue(value);
      screen.View()->viewport()->repaint();
      longestPaint = std::max(longestPaint, double(clock.nsecsElapsed()) / 1e6);
      screen.browser.OnIdleUpdateCmdUI();
      double ms = double(clock.nsecsElapsed()) / 1e6;
      if (ms > longest) longest = ms, longestAt = steps;
      total += ms;
      // The maker's reports that came in meanwhile.
      clock.start();
      QApplication::processEvents();
      ms = double(clock.nsecsElapsed()) / 1e6;
      if (ms > longest) longest = ms, longestAt = -steps - 1;
      total += ms;
      ++steps;
    }
    screen.browser.StopImageMaking(0);
  }
  state.counters["max_stall_ms"] = longest;
  state.counters["mean_step_ms"] = steps > 0 ? total / steps : 0;
  state.counters["steps"] = steps;
  // The step of the longest slice (negative: the reports handled after that step).
  state.counters["longest_at"] = longestAt;
  // The longest scroll and repaint alone, before the idle request.
  state.counters["max_paint_ms"] = longestPaint;
  state.counters["goal_met"] = longest < 50 ? 1 : 0;
}
BENCHMARK(BM_ScrollStall)->ArgsProduct({{10000, 100000}, {0, 1}})->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ThumbsPerSecondCold(benchmark::State& state) {
  brask_test::QtTestApp();
  const std::string folder = Folder(int(state.range(0)));
  constexpr int kMeasured = 300;
  double perSecond = 0, queueMs = 0;
  for (auto _ : state) {
    CRoFileInfoCache::DeleteCatalogFile();
    Screen screen;
    screen.List(folder);
    int ready = 0;
    QObject receiver;
    CRoShellBrowser& browser = screen.browser;
    browser.GetPreviewBmp().SetReceiver(&receiver, [&](int code, int index) {
      if (code == CRoPreviewBmpEx::CODE_READY) ++ready;
      browser.OnPreviewImageCreated(WPARAM(code), index);
    });
    QElapsedTimer clock;
    clock.start();
    browser.RunMakeImage(1, 1);
    queueMs = double(clock.nsecsElapsed()) / 1e6;
    clock.start();
    browser.RunMakeImage(0, 0);
    while (ready < kMeasured && clock.elapsed() < 120000) Wait();
    perSecond = ready / (double(clock.nsecsElapsed()) / 1e9);
    browser.StopImageMaking(0);
  }
  state.counters["thumbs_per_s"] = perSecond;
  state.counters["queue_ms"] = queueMs;
}
BENCHMARK(BM_ThumbsPerSecondCold)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AddListFile(benchmark::State& state) {
  const int count = int(state.range(0));
  double ms = 0;
  for (auto _ : state) {
    CRoShellListCtrl list;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
      char path[64];
      std::snprintf(path, sizeof path, "/data/found/d%06d.zpw", i);
      benchmark::DoNotOptimize(list.AddListFile(path));
    }
    ms = double(clock.nsecsElapsed()) / 1e6;
  }
  state.counters["add_ms"] = ms;
}
BENCHMARK(BM_AddListFile)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace bench_browser_thumbs
