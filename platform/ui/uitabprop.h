// CRoTabPropCtrl: the toolkit's tab-page host. A tab bar over the page area;
// choosing a tab asks the active page to let go first and stays on it when
// it refuses. Pages are added with their titles; see CRoPropPageHost.
#pragma once

#include "ui/uipagehost.h"

class QTabBar;

class CRoTabPropCtrl : public CRoPropPageHost {
 public:
  explicit CRoTabPropCtrl(QWidget* parent = nullptr);

  // Adds the page with its widget (the host owns both) under a tab with the
  // title (code page 932); returns its index.
  int AddPage(CPropertyPage* page, QWidget* widget, LPCSTR title);
  // Shows the first page when none is active yet.
  void InitDialog();
  QTabBar* TabBar() const { return m_pTabs; }

 protected:
  void ShowSelection(int index) override;
  void OnPagesRemoved() override;

 private:
  QTabBar* m_pTabs;
  bool m_bShowing = false;
};
