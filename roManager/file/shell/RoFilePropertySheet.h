// The file property sheet "プロパティ": the General page and one page per
// registered file-property extension, in a tab control, showing the chosen
// items of the shell file list one at a time, with "<" and ">" (and keys) to
// step between them. The sheet changes no file; a page commits its own
// changes in its OnOK. Without a running QApplication nothing is shown.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "afx/afxstr.h"
#include "win/wintypes.h"

class CRoShellFilePropPageBase;
class CRoShellListCtrl;
class QDialog;
class QWidget;

class CRoShellPropertySheet {
 public:
  enum : UINT { IDC_TABS = 12011, IDC_FILE = 12012, IDC_PREV = 12013, IDC_NEXT = 12014, IDC_POSITION = 12031 };

  explicit CRoShellPropertySheet(QWidget* parent = nullptr);
  ~CRoShellPropertySheet();
  CRoShellPropertySheet(const CRoShellPropertySheet&) = delete;
  CRoShellPropertySheet& operator=(const CRoShellPropertySheet&) = delete;

  // IDOK or IDCANCEL.
  int DoModal();
  // Makes the window and its pages and shows the first file (DoModal does
  // it first); false without a QApplication.
  bool Create();
  QDialog* GetDialog() const;

  // Shows the file at the position; 0 when there is none there.
  int ShowFile(int n);
  void Step(int delta) { ShowFile(m_nCurrent + delta); }
  // Virtual-key handling: true when the key stepped (and is consumed).
  // focusInEdit: an edit box has the keyboard focus.
  bool OnKeyDown(UINT vk, bool focusInEdit);
  bool OnKeyUp(UINT vk);
  void SelectTab(int tab);
  void OnOK();
  void OnCancel();

  int GetPageCount() const { return int(m_arrPages.size()); }
  CRoShellFilePropPageBase* GetPage(int n) const { return m_arrPages[size_t(n)]; }
  QWidget* GetPageWindow(int n) const { return m_arrPageWindows[size_t(n)]; }

  // Set by the opener.
  CString m_strFolder;
  CRoShellListCtrl* m_pList = nullptr;
  std::vector<int32_t> m_arrSelection;
  DWORD m_dwPluginMask = 0xFFFFFFFF;

  int m_nCurrent = -1;
  int m_nCount = 0;
  int m_nWidth = 200, m_nHeight = 200;
  CString m_strFile;
  CString m_strPosition;

 private:
  struct Window;
  void AddPage(CRoShellFilePropPageBase* page);
  void DestroyPages();
  QWidget* m_pParent;
  std::unique_ptr<Window> m_pWindow;
  std::vector<CRoShellFilePropPageBase*> m_arrPages;
  std::vector<QWidget*> m_arrPageWindows;
};
