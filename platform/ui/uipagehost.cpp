// The page hosts' common part over a QStackedWidget.
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/uipagehost.h"

CRoPropPageHost::CRoPropPageHost(QWidget* parent) : QWidget(parent), m_pStack(new QStackedWidget(this)) {}

CRoPropPageHost::~CRoPropPageHost() { RemovePageAll(); }

CPropertyPage* CRoPropPageHost::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)].page : nullptr;
}

QWidget* CRoPropPageHost::GetPageWidget(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)].widget : nullptr;
}

int CRoPropPageHost::GetPageIndex(const CPropertyPage* page) const {
  for (size_t i = 0; i < m_pages.size(); ++i)
    if (page != nullptr && m_pages[i].page == page) return static_cast<int>(i);
  return -1;
}

CString CRoPropPageHost::GetPageTitle(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)].title : CString();
}

int CRoPropPageHost::AddPageEntry(CPropertyPage* page, QWidget* widget, LPCSTR title) {
  if (widget == nullptr) widget = new QWidget;
  m_pStack->addWidget(widget);
  m_pages.push_back({page, widget, CString(title != nullptr ? title : "")});
  if (page != nullptr) page->SetPageTitle(title);
  return GetPageCount() - 1;
}

BOOL CRoPropPageHost::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  if (index == m_nActive) {
    ShowSelection(index);
    return TRUE;
  }
  if (!KillActive()) {
    ShowSelection(m_nActive);
    return FALSE;
  }
  SwitchTo(index);
  return TRUE;
}

void CRoPropPageHost::SwitchTo(int index) {
  if (index < 0 || index >= GetPageCount()) return;
  m_nActive = index;
  m_pStack->setCurrentWidget(m_pages[static_cast<size_t>(index)].widget);
  ShowSelection(index);
  if (CPropertyPage* page = GetPage(index)) page->OnSetActive();
  if (onPageChanged) onPageChanged(index);
}

BOOL CRoPropPageHost::KillActive() {
  CPropertyPage* page = GetActivePage();
  return page == nullptr || page->OnKillActive();
}

void CRoPropPageHost::OK() {
  for (const Entry& e : m_pages)
    if (e.page != nullptr) e.page->OnOK();
}

void CRoPropPageHost::Cancel() {
  for (const Entry& e : m_pages)
    if (e.page != nullptr) e.page->OnCancel();
}

void CRoPropPageHost::RemovePageAll() {
  std::vector<Entry> pages;
  pages.swap(m_pages);
  m_nActive = -1;
  OnPagesRemoved();
  for (Entry& e : pages) {
    m_pStack->removeWidget(e.widget);
    delete e.widget;
    delete e.page;
  }
}
