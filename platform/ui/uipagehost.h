// The common part of the toolkit's page hosts (tabs and tree): property pages
// with their widgets in a stack, the active page, leaving it (its
// OnKillActive may refuse), and OK, Apply and Cancel told to every page in
// order. The host owns its pages once added: RemovePageAll or the host's
// destruction deletes them. Include Qt headers before platform ones.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "afx/afxstr.h"
#include "ui/uipropsheet.h"

class QStackedWidget;

class CRoPropPageHost : public QWidget {
 public:
  explicit CRoPropPageHost(QWidget* parent = nullptr);
  ~CRoPropPageHost() override;

  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int index) const;
  QWidget* GetPageWidget(int index) const;
  // The index of the page; -1 when the host does not hold it.
  int GetPageIndex(const CPropertyPage* page) const;
  CString GetPageTitle(int index) const;

  void SetHelpID(UINT id) { m_nHelpID = id; }
  UINT GetHelpID() const { return m_nHelpID; }

  int GetActiveIndex() const { return m_nActive; }
  CPropertyPage* GetActivePage() const { return GetPage(m_nActive); }
  // Shows the page: the active one must let go first (FALSE when it refuses
  // or the index is out of range; nothing changes then); the new page's
  // OnSetActive runs and the page-change handler hears of it.
  BOOL SetActivePage(int index);
  // Asks the active page to let go (its OnKillActive); TRUE without a page.
  BOOL KillActive();
  // Every page's OnOK, in order (Apply does the same, as the class library's default).
  void OK();
  void Apply() { OK(); }
  // Every page's OnCancel, in order.
  void Cancel();
  // Deletes every page and its widget.
  void RemovePageAll();

  // After the active page changed (its index).
  std::function<void(int)> onPageChanged;

 protected:
  // Puts the page's widget into the stack; returns the page index.
  int AddPageEntry(CPropertyPage* page, QWidget* widget, LPCSTR title);
  // The selector (tabs, tree) shows the index as chosen.
  virtual void ShowSelection(int index) = 0;
  virtual void OnPagesRemoved() {}
  // Shows the page once the former one has let go.
  void SwitchTo(int index);
  QStackedWidget* Stack() const { return m_pStack; }

 private:
  struct Entry {
    CPropertyPage* page;
    QWidget* widget;
    CString title;
  };
  std::vector<Entry> m_pages;
  QStackedWidget* m_pStack;
  int m_nActive = -1;
  UINT m_nHelpID = 0;
};
