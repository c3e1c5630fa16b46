// The shell browser's small dialogs: the browser settings, the name of a
// renamed item or a new folder, the "General" page of the file property
// sheet and the search-condition sheet with its stored block. The windows
// are Qt dialogs; without a running QApplication DoModal answers IDCANCEL.
#pragma once

#include <cstdint>
#include <vector>

#include "afx/afxstr.h"
#include "file/shell/RoShellExtension.h"
#include "win/winfile.h"
#include "win/wintypes.h"

class CArchive;

class CDlgShellBrowseSetting {
 public:
  CDlgShellBrowseSetting() = default;
  // IDOK (the members then hold what was entered) or IDCANCEL.
  int DoModal();

  int m_bSearchHidden = 0;
  int m_bShellImage = 0;
  int32_t m_nPreviewCx = 0, m_nPreviewCy = 0;
  int32_t m_nListCx = 0, m_nListCy = 0;
  int m_nToolTip = 0;  // 0 none, 1 simple, 2 detailed
  int m_bNoColumnPlugin = 0;
};

class CDlgShellFileRename {
 public:
  enum : int { MODE_RENAME = 0, MODE_NEW_FOLDER = 1 };
  CDlgShellFileRename() = default;
  int DoModal();
  // The OK test: in new-folder mode a base folder and name of 260 or more
  // characters together are refused with a warning (owned by hOwner).
  bool CheckOK(HWND hOwner) const;

  CString m_strNewName;
  CString m_strOldName;
  int m_nMode = MODE_RENAME;
};

// "1,536" style: groups of three digits.
CString roShellGroupDigits(uint64_t n);
// "1,024 バイト", "2 KB (1,536 バイト)" ... up to TB.
CString roShellSizeText(uint64_t bytes);

class CDlgShellFilePropStdPage : public CRoShellFilePropPageBase {
  DECLARE_DYNCREATE(CDlgShellFilePropStdPage)
 public:
  CDlgShellFilePropStdPage();
  ~CDlgShellFilePropStdPage() override;

  // Fills the members for the file (an archive member path "archive|member" too).
  void OnSelectFile(const char* path) override;
  const char* GetLabel() override;

  CString m_strProgram, m_strType, m_strName, m_strLocation, m_strSize, m_strCreated, m_strModified, m_strAccessed,
      m_strPath;
  HICON m_hIcon = nullptr;
  POINT m_ptIcon = {16, 16};

 private:
  void FillTimes(const WIN32_FILE_ATTRIBUTE_DATA& data);
  CString m_strLabel;
};

class CDlgFileSearchSheet {
 public:
  explicit CDlgFileSearchSheet(const char* lpszCaption);
  CDlgFileSearchSheet(const CDlgFileSearchSheet&) = delete;
  CDlgFileSearchSheet& operator=(const CDlgFileSearchSheet&) = delete;

  // Pages stay the caller's.
  void AddPage(CPropertyPage* pPage) { m_pages.push_back(pPage); }
  int GetPageCount() const { return int(m_pages.size()); }
  CPropertyPage* GetPage(int n) const { return m_pages[size_t(n)]; }
  int DoModal();
  // Commands 1 (OK) and 7 take the edited name; 9 (Help) goes to the active
  // search page's DoHelp. Nonzero when the command was handled here.
  int OnCommand(UINT nID, const CString& editText, int nActivePage);
  // The block of all pages' conditions (a saved search file's content).
  void Serialize(CArchive& ar);
  void ResetContents();

  CString m_strCaption;
  CString m_strInitialName;
  CString m_strName;

 private:
  std::vector<CPropertyPage*> m_pages;
};
