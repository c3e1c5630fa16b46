// The mask list box's standard buttons: a row holding "全選択", which selects
// every row of a multi-selection list, and "反転", which inverts its
// selection. The dialogs and panes that edit masks put it above their lists.
// Include Qt headers before platform ones.
#pragma once

#include <QWidget>
#include <functional>

class QAbstractItemView;
class QPushButton;

class CRoMaskListButtons : public QWidget {
 public:
  // The buttons act on the list; the list is not owned.
  CRoMaskListButtons(QAbstractItemView* list, QWidget* parent = nullptr);

  QPushButton* GetSelectAllButton() const { return m_pAll; }
  QPushButton* GetInvertButton() const { return m_pInvert; }
  // Runs a button's change of the selection: the default runs it directly;
  // an owner may wrap it, to take the change as one.
  std::function<void(const std::function<void()>& change)> batch;

  // The buttons' actions on a list.
  static void SelectAll(QAbstractItemView* list);
  static void Invert(QAbstractItemView* list);

 private:
  void Run(const std::function<void()>& change);

  QAbstractItemView* m_pList;
  QPushButton* m_pAll;
  QPushButton* m_pInvert;
};
