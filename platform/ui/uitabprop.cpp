// The tab-page host over a QTabBar and the hosts' page stack.
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "ui/uiqt.h"
#include "ui/uitabprop.h"

CRoTabPropCtrl::CRoTabPropCtrl(QWidget* parent) : CRoPropPageHost(parent), m_pTabs(new QTabBar(this)) {
  m_pTabs->setObjectName("tabs");
  m_pTabs->setDrawBase(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_pTabs);
  layout->addWidget(Stack(), 1);
  QObject::connect(m_pTabs, &QTabBar::currentChanged, this, [this](int index) {
    if (!m_bShowing && index >= 0) SetActivePage(index);
  });
}

int CRoTabPropCtrl::AddPage(CPropertyPage* page, QWidget* widget, LPCSTR title) {
  const int index = AddPageEntry(page, widget, title);
  m_bShowing = true;
  m_pTabs->addTab(brask::ui::QtString(title != nullptr ? title : ""));
  m_pTabs->setCurrentIndex(GetActiveIndex());
  m_bShowing = false;
  return index;
}

void CRoTabPropCtrl::InitDialog() {
  if (GetActiveIndex() < 0 && GetPageCount() > 0) SetActivePage(0);
}

void CRoTabPropCtrl::ShowSelection(int index) {
  m_bShowing = true;
  m_pTabs->setCurrentIndex(index);
  m_bShowing = false;
}

void CRoTabPropCtrl::OnPagesRemoved() {
  m_bShowing = true;
  while (m_pTabs->count() > 0) m_pTabs->removeTab(0);
  m_bShowing = false;
}
