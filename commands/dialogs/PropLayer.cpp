// The widgets of the layer sheet's pages over Qt Widgets, and the layer
// page's own. Qt's headers need UTF-8 literals: the texts here are UTF-8;
// the pages' texts are code page 932.
#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

#include "dialogs/DlgLayerQt.h"
#include "dialogs/PropLayer.h"
#include "dialogs/PropLayerQt.h"
#include "ui/uilabelbar.h"

namespace layer_qt {

// The state images of the lists (bitmap "BASECMD_IDB_LAYERLST", eight of 16
// by 15 on light grey): 1 hidden, 2 display, 3 reference, 6 prints, 7 does
// not print.
SheetModel::SheetModel(CRoLayerSheetPage* page)
    : page_(page), states_(StripIcons("BASECMD_IDB_LAYERLST", 16, 15, RGB(192, 192, 192))) {}

int SheetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : page_->GetRowCount(); }

int SheetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : page_->GetColumnCount();
}

QVariant SheetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return Q(page_->GetCellText(index.row(), index.column()));
  if (role == Qt::DecorationRole) {
    if (preview && index.column() == 0) return preview(index.row());
    const int image = page_->GetCellImage(index.row(), index.column());
    if (image < 0 || image >= static_cast<int>(states_.size())) return {};
    return states_[static_cast<size_t>(image)];
  }
  if (role == Qt::TextAlignmentRole)
    return page_->GetColumn(index.column()).align == 2 ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return Q(CString(page_->GetColumn(section).heading));
}

SheetPageView::SheetPageView(CRoLayerSheetPage* page, int idd, int labelBarId, int listId,
                             const std::vector<Button>& buttons, Hooks hooks, QWidget* parent)
    : QWidget(parent), page_(page), hooks_(std::move(hooks)) {
  setObjectName(Name(idd));
  auto* layout = new QVBoxLayout(this);
  bar_ = Named(new CRoLabelBar, labelBarId);
  bar_->SetCaption("");
  // The buttons' images are cells of the bitmap "BASECMD_IDB_TOOLBAR".
  CImageList images;
  LoadStrip(images, "BASECMD_IDB_TOOLBAR", 16, 15, RGB(192, 192, 192));
  bar_->SetImageList(&images);
  for (const Button& b : buttons) bar_->AddButton(static_cast<UINT>(b.id), b.image, FromQ(QString::fromUtf8(b.text)));
  bar_->SetImageList(nullptr);
  bar_->onCommand = [this](UINT id) {
    if (!hooks_.enabled(static_cast<int>(id))) return;
    TakeSelection();
    Refresh(hooks_.command(static_cast<int>(id)));
  };
  ids_.clear();
  for (const Button& b : buttons) ids_.push_back(b.id);
  layout->addWidget(bar_);

  list_ = Named(new QTableView, listId);
  model_ = new SheetModel(page);
  model_->setParent(list_);
  list_->setModel(model_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(true);
  list_->setWordWrap(false);
  list_->verticalHeader()->hide();
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
  list_->horizontalHeader()->setSectionsClickable(true);
  list_->horizontalHeader()->setHighlightSections(false);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  list_->installEventFilter(this);
  layout->addWidget(list_, 1);

  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (syncing_) return;
    TakeSelection();
    UpdateButtons();
  });
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now) {
    if (!syncing_) page_->m_nFocus = now.isValid() ? now.row() : -1;
  });
  connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    page_->OnColumnClick(column);
    Refresh(page_->m_nFocus);
  });
  connect(list_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
    if (!syncing_ && column >= 0 && column < static_cast<int>(page_->m_widths.size()))
      page_->m_widths[static_cast<size_t>(column)] = width;
  });
  connect(list_, &QTableView::doubleClicked, this, [this] {
    TakeSelection();
    hooks_.doubleClick();
    Refresh();
  });
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ContextMenu(list_->viewport()->mapToGlobal(at)); });
  views_.push_back(list_);
  Refresh();
}

void SheetPageView::AttachView(QAbstractItemView* view) {
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  view->installEventFilter(this);
  connect(view, &QWidget::customContextMenuRequested, this,
          [this, view](const QPoint& at) { ContextMenu(view->viewport()->mapToGlobal(at)); });
  views_.push_back(view);
}

void SheetPageView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Columns without a width of their own take their share of the list.
  const int w = list_->viewport()->width() > 0 ? list_->width() - list_->verticalScrollBar()->sizeHint().width()
                                                : 0;
  syncing_ = true;
  for (int c = 0; c < page_->GetColumnCount(); ++c) {
    const int stored = page_->m_widths[static_cast<size_t>(c)];
    list_->setColumnWidth(c, stored > 0 ? stored : w * page_->GetColumn(c).percent / 100);
  }
  syncing_ = false;
}

void SheetPageView::TakeSelection() {
  page_->m_selected.clear();
  // A row counts as selected with any of its cells: the previews select only the first.
  for (const QModelIndex& i : list_->selectionModel()->selectedIndexes()) page_->m_selected.insert(i.row());
  const QModelIndex current = list_->currentIndex();
  page_->m_nFocus = current.isValid() ? current.row() : -1;
}

void SheetPageView::Refresh(int scrollTo) {
  syncing_ = true;
  model_->Reset();
  QItemSelection selection;
  for (int row : page_->m_selected)
    selection.select(model_->index(row, 0), model_->index(row, model_->columnCount() - 1));
  list_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  if (page_->m_nFocus >= 0 && page_->m_nFocus < model_->rowCount())
    list_->selectionModel()->setCurrentIndex(model_->index(page_->m_nFocus, 0), QItemSelectionModel::NoUpdate);
  const int sorted = page_->GetSortColumn();
  list_->horizontalHeader()->setSortIndicatorShown(sorted >= 0);
  if (sorted >= 0)
    list_->horizontalHeader()->setSortIndicator(
        sorted, page_->GetSortDirection(sorted) > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
  if (scrollTo >= 0 && scrollTo < model_->rowCount()) list_->scrollTo(model_->index(scrollTo, 0));
  syncing_ = false;
  UpdateButtons();
}

void SheetPageView::UpdateButtons() {
  for (int id : ids_) {
    bar_->SetButtonState(static_cast<UINT>(id), hooks_.enabled(id) ? 0u : RLBS_DISABLED);
    bar_->RedrawButton(static_cast<UINT>(id));
  }
}

void SheetPageView::ContextMenu(const QPoint& global) {
  QMenu menu;
  const struct {
    int id;
    const char* text;
  } items[] = {{202, "上に10移動"}, {203, "下に10移動"}, {0, nullptr}, {200, "最初へ移動"}, {201, "最後へ移動"}};
  for (const auto& i : items) {
    if (i.text == nullptr) {
      menu.addSeparator();
      continue;
    }
    QAction* a = menu.addAction(i.text);
    a->setData(i.id);
    a->setEnabled(hooks_.enabled(i.id));
  }
  QAction* chosen = menu.exec(global);
  if (chosen == nullptr) return;
  TakeSelection();
  Refresh(hooks_.command(chosen->data().toInt()));
}

bool SheetPageView::eventFilter(QObject* watched, QEvent* event) {
  const bool ours = std::find(views_.begin(), views_.end(), watched) != views_.end();
  if (!ours || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  TakeSelection();
  if (mods == Qt::ControlModifier && key->key() == Qt::Key_A) {
    list_->selectAll();
    TakeSelection();
    UpdateButtons();
    return true;
  }
  if (hooks_.key && hooks_.key(key)) {
    Refresh(page_->m_nFocus);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace layer_qt

using namespace layer_qt;

QWidget* CPropLayer::CreatePage(QWidget* parent) {
  SheetPageView::Hooks hooks;
  hooks.enabled = [this](int id) { return IsEnabled(id); };
  hooks.command = [this](int id) {
    switch (id) {
      case cmdEdit: OnEdit(); return -1;
      case cmdUp: return OnUp();
      case cmdDown: return OnDown();
      default: OnCommand(id); return m_nFocus;
    }
  };
  hooks.doubleClick = [this] { OnDoubleClick(); };
  hooks.key = [this](QKeyEvent* key) {
    if (key->modifiers() != Qt::AltModifier) return false;
    if (key->key() == Qt::Key_Up && IsEnabled(cmdUp)) return OnUp(), true;
    if (key->key() == Qt::Key_Down && IsEnabled(cmdDown)) return OnDown(), true;
    return false;
  };
  return new SheetPageView(this, IDD, idLabelBar, idList,
                           {{cmdEdit, 8, "編集"}, {cmdUp, 2, "上へ"}, {cmdDown, 3, "下へ"}}, hooks, parent);
}
