// The tree property control over a QTreeWidget and the hosts' page stack.
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStackedWidget>
#include <QTreeWidget>

#include "ui/uiqt.h"
#include "ui/uitreeprop.h"

namespace {
constexpr int kPageRole = Qt::UserRole;
constexpr int kFlagRole = Qt::UserRole + 1;
}  // namespace

CRoTreePropCtrl::CRoTreePropCtrl(QWidget* parent) : CRoPropPageHost(parent), m_pTree(new QTreeWidget(this)) {
  m_pTree->setObjectName("tree");
  m_pTree->setHeaderHidden(true);
  m_pTree->setColumnCount(1);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_pTree, 1);
  layout->addWidget(Stack(), 3);
  QObject::connect(m_pTree, &QTreeWidget::currentItemChanged, this,
                   [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
                     if (m_bShowing || now == nullptr) return;
                     if (GetItemPageIndex(now) < 0) return;  // a grouping item keeps the page
                     if (!Selchanging(before)) {
                       ShowSelection(GetActiveIndex());
                       return;
                     }
                     Selchanged(now);
                   });
}

QTreeWidgetItem* CRoTreePropCtrl::AddPage(CPropertyPage* page, QWidget* widget, LPCSTR title,
                                          QTreeWidgetItem* parent, QTreeWidgetItem* after, int flag) {
  int index = -1;
  if (page != nullptr || widget != nullptr) index = AddPageEntry(page, widget, title);
  auto* item = new QTreeWidgetItem;
  item->setText(0, brask::ui::QtString(title != nullptr ? title : ""));
  item->setData(0, kPageRole, index);
  item->setData(0, kFlagRole, flag);
  m_bShowing = true;
  if (parent == nullptr) {
    const int at = after != nullptr ? m_pTree->indexOfTopLevelItem(after) + 1 : m_pTree->topLevelItemCount();
    m_pTree->insertTopLevelItem(at, item);
  } else {
    const int at = after != nullptr ? parent->indexOfChild(after) + 1 : parent->childCount();
    parent->insertChild(at, item);
  }
  m_bShowing = false;
  return item;
}

void CRoTreePropCtrl::InitDialog() {
  m_pTree->expandAll();
  if (GetActiveIndex() < 0 && GetPageCount() > 0) SetActivePage(0);
}

BOOL CRoTreePropCtrl::Selchanging(QTreeWidgetItem*) { return KillActive(); }

void CRoTreePropCtrl::Selchanged(QTreeWidgetItem* item) {
  const int index = GetItemPageIndex(item);
  if (index >= 0) SwitchTo(index);
}

QTreeWidgetItem* CRoTreePropCtrl::GetPageItem(int index) const {
  if (index < 0) return nullptr;
  for (QTreeWidgetItemIterator it(m_pTree); *it != nullptr; ++it)
    if (GetItemPageIndex(*it) == index) return *it;
  return nullptr;
}

int CRoTreePropCtrl::GetItemPageIndex(const QTreeWidgetItem* item) const {
  return item != nullptr ? item->data(0, kPageRole).toInt() : -1;
}

int CRoTreePropCtrl::GetItemFlag(const QTreeWidgetItem* item) const {
  return item != nullptr ? item->data(0, kFlagRole).toInt() : 0;
}

void CRoTreePropCtrl::ShowSelection(int index) {
  m_bShowing = true;
  m_pTree->setCurrentItem(GetPageItem(index));
  m_bShowing = false;
}

void CRoTreePropCtrl::OnPagesRemoved() {
  m_bShowing = true;
  m_pTree->clear();
  m_bShowing = false;
}
