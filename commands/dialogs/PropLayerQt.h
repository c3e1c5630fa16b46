// The widget of a layer sheet page over Qt: a bar of labelled buttons over a
// report list that asks the page for each cell, with the page's selection,
// sorting, column widths, context menu and keys. Include only from files
// compiled with UTF-8 literals.
#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QTableView>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class CRoLabelBar;
class CRoLayerSheetPage;
class QKeyEvent;

namespace layer_qt {

class SheetModel : public QAbstractTableModel {
 public:
  explicit SheetModel(CRoLayerSheetPage* page);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  // A picture for column 0 of a row in the preview view; null for none.
  std::function<QVariant(int)> preview;

 private:
  CRoLayerSheetPage* page_;
  std::vector<QIcon> states_;
};

class SheetPageView : public QWidget {
 public:
  struct Button {
    int id;
    int image;
    const char* text;
  };
  struct Hooks {
    std::function<bool(int)> enabled;    // a button's or menu command's state
    std::function<int(int)> command;     // runs it; the row to bring into view, or -1
    std::function<void()> doubleClick;
    // Keys beyond Ctrl+A; true when taken.
    std::function<bool(QKeyEvent*)> key;
  };

  SheetPageView(CRoLayerSheetPage* page, int idd, int labelBarId, int listId, const std::vector<Button>& buttons,
                Hooks hooks, QWidget* parent);

  // The list shows the page again: rows, selection, sort mark and buttons.
  void Refresh(int scrollTo = -1);
  // Another view of the page's rows (sharing the list's selection) takes the
  // list's keys and context menu too.
  void AttachView(QAbstractItemView* view);
  QTableView* List() const { return list_; }
  SheetModel* Model() const { return model_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void TakeSelection();
  void UpdateButtons();
  void ContextMenu(const QPoint& global);

  CRoLayerSheetPage* page_;
  Hooks hooks_;
  QTableView* list_ = nullptr;
  SheetModel* model_ = nullptr;
  CRoLabelBar* bar_ = nullptr;
  std::vector<int> ids_;
  std::vector<QAbstractItemView*> views_;  // the list and the attached views
  bool syncing_ = false;
};

}  // namespace layer_qt
