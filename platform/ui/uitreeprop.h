// CRoTreePropCtrl: the toolkit's tree property control: a tree of page
// titles on the left, the chosen page on the right. Items without a page
// group others; choosing one keeps the page shown. Leaving a page asks it to
// let go first (Selchanging); see CRoPropPageHost.
#pragma once

#include "ui/uipagehost.h"

class QTreeWidget;
class QTreeWidgetItem;

class CRoTreePropCtrl : public CRoPropPageHost {
 public:
  explicit CRoTreePropCtrl(QWidget* parent = nullptr);

  // Adds a tree item with the title (code page 932) below the parent (null:
  // the root), after the given sibling (null: last), for the page and its
  // widget (the host owns both; a null page makes a grouping item). The flag
  // is kept with the item. Returns the item.
  QTreeWidgetItem* AddPage(CPropertyPage* page, QWidget* widget, LPCSTR title, QTreeWidgetItem* parent = nullptr,
                           QTreeWidgetItem* after = nullptr, int flag = 0);
  // Expands the tree and shows the first page when none is active yet.
  void InitDialog();
  // Leaving the page of the old item: FALSE when it refuses.
  BOOL Selchanging(QTreeWidgetItem* item);
  // Shows the page of the new item once the old one has let go (a grouping
  // item keeps the page shown).
  void Selchanged(QTreeWidgetItem* item);
  QTreeWidgetItem* GetPageItem(int index) const;
  // The page index of an item; -1 for a grouping item.
  int GetItemPageIndex(const QTreeWidgetItem* item) const;
  int GetItemFlag(const QTreeWidgetItem* item) const;
  QTreeWidget* Tree() const { return m_pTree; }

 protected:
  void ShowSelection(int index) override;
  void OnPagesRemoved() override;

 private:
  QTreeWidget* m_pTree;
  bool m_bShowing = false;
};
