// The property grid's paint and scroll against a QTableView over a
// QStandardItemModel holding the same titles and values, at 200 and 10^4
// rows. Argument: the row count. Paint draws the visible page into an image;
// scroll moves down by one page and paints again.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QHeaderView>

#include "QtTestApp.h"

#include <string>
#include <vector>

#include "RoPropertyGrid.h"

namespace bench_property_grid {

constexpr int kW = 400, kH = 800;

struct Rows {
  pgrid::ItemArray items;
  explicit Rows(int n) {
    for (int i = 0; i < n; ++i) {
      const std::string title = "Item " + std::to_string(i);
      if (i % 50 == 0)
        items.Add(new CRoPropertyItem(PCT_GROUP, PCS_EXPAND, title.c_str(), ""));
      else
        items.Add(new CRoPropertyItem(PCT_EDIT, i % 7 == 0 ? PCS_ADDCHK : 0, title.c_str(), "", i * 0.5));
    }
  }
  ~Rows() {
    for (int i = 0; i < items.GetSize(); ++i) delete items.GetAt(i);
  }
};

template <class View>
void PaintPages(benchmark::State& state, View& view, bool scroll) {
  QImage image(kW, kH, QImage::Format_RGB32);
  view.show();
  QApplication::processEvents();
  QScrollBar* bar = view.verticalScrollBar();
  for (auto _ : state) {
    if (scroll) bar->setValue(bar->value() + bar->pageStep() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
    view.viewport()->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations());
}

void Grid(benchmark::State& state, bool scroll) {
  brask_test::QtTestApp();
  Rows rows(static_cast<int>(state.range(0)));
  CRoPropertyGrid grid;
  grid.resize(kW, kH);
  grid.ShowItems(&rows.items);
  PaintPages(state, grid, scroll);
}

void Table(benchmark::State& state, bool scroll) {
  brask_test::QtTestApp();
  const int n = static_cast<int>(state.range(0));
  QStandardItemModel model(n, 2);
  for (int i = 0; i < n; ++i) {
    model.setItem(i, 0, new QStandardItem(QString("Item %1").arg(i)));
    model.setItem(i, 1, new QStandardItem(QString::number(i * 0.5)));
  }
  QTableView view;
  view.setModel(&model);
  view.verticalHeader()->hide();
  view.horizontalHeader()->hide();
  view.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  view.resize(kW, kH);
  PaintPages(state, view, scroll);
}

void BM_GridPaint(benchmark::State& s) { Grid(s, false); }
void BM_TablePaint(benchmark::State& s) { Table(s, false); }
void BM_GridScroll(benchmark::State& s) { Grid(s, true); }
void BM_TableScroll(benchmark::State& s) { Table(s, true); }
BENCHMARK(BM_GridPaint)->Arg(200)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TablePaint)->Arg(200)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridScroll)->Arg(200)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableScroll)->Arg(200)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace bench_property_grid
