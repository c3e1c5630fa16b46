// The plain file dialog and the folder selection dialog, both Qt's own
// (non-native) file dialogs; without a running QApplication they answer
// "cancelled" at once.
#pragma once

#include <vector>

#include "afx/afxstr.h"
#include "win/wintypes.h"

class CWnd;

// Open and save flags the plain dialog honours.
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_ALLOWMULTISELECT 0x00000200u
#define OFN_FILEMUSTEXIST 0x00001000u

class CRoCommonFileDialog {
 public:
  CRoCommonFileDialog(int bOpenFileDialog, const char* lpszDefExt = nullptr, const char* lpszFileName = nullptr,
                      DWORD dwFlags = 0, const char* lpszFilter = nullptr, CWnd* pParentWnd = nullptr);
  // 1 (OK) or 2 (cancelled).
  int DoModal();
  // The first change of the chosen name (the focus dance of the old dialogs is not needed here).
  void OnFileNameChange() { m_bFirstChange = 0; }

  CString GetPathName() const { return m_paths.empty() ? CString() : m_paths[0]; }
  const std::vector<CString>& GetPathNames() const { return m_paths; }
  CString GetFileName() const;
  CString GetFileExt() const;
  // The chosen filter entry, 1-based.
  int GetFilterIndex() const { return m_nFilterIndex; }
  void SetFilterIndex(int nIndex) { m_nFilterIndex = nIndex; }

  int m_bNewDialog = 1;
  int m_bFirstChange = 1;
  int m_bOpenFileDialog;
  DWORD m_dwFlags;
  CString m_strDefExt, m_strFileName, m_strFilter, m_strTitle, m_strInitialDir;

 private:
  CWnd* m_pParent;
  int m_nFilterIndex = 1;
  std::vector<CString> m_paths;
};

// Folder selection flags.
#define BIF_RETURNONLYFSDIRS 0x0001u
#define BIF_STATUSTEXT 0x0004u
#define BIF_RETURNFSANCESTORS 0x0008u
#define BIF_NEWDIALOGSTYLE 0x0040u
#define BIF_NONEWFOLDERBUTTON 0x0200u

// The folder selection's parameters (the root is a path here; empty: "/").
struct BROWSEINFOA {
  HWND hwndOwner;
  char* pszDisplayName;
  const char* lpszTitle;
  UINT ulFlags;
  int iImage;
};

class CBrowseForFolder {
 public:
  explicit CBrowseForFolder(HWND hOwner = nullptr);
  virtual ~CBrowseForFolder();
  CBrowseForFolder(const CBrowseForFolder&) = delete;
  CBrowseForFolder& operator=(const CBrowseForFolder&) = delete;

  // Ignored while the dialog is shown.
  void SetTitle(const CString& title);
  // True when a folder was chosen (and lies below the root, when one is set).
  bool ShowDialog();
  CString GetSelectedFolder() const { return CString(m_szDisplayName); }
  bool IsShown() const { return m_bShown; }

  virtual void OnInit() {}
  virtual void OnSelChange(const char* lpszPath) {}

  BROWSEINFOA m_bi;
  CString m_strRoot;
  // The dialog's state while it is shown: the folder to start in and the status text.
  CString m_strStartFolder;
  CString m_strStatus;

 protected:
  char* m_pszTitle = nullptr;
  char m_szDisplayName[260] = {};
  CString m_strSelected;
  bool m_bShown = false;
};

class CSBDestination : public CBrowseForFolder {
 public:
  explicit CSBDestination(HWND hOwner = nullptr) : CBrowseForFolder(hOwner) {}
  void OnInit() override;
  void OnSelChange(const char* lpszPath) override;

  CString m_strInitialFolder;
};

// Picks a folder starting at the buffer's (the current one when empty): the
// buffer (261 bytes) then holds its path (at most 259 bytes). Mode 0 has no
// button for a new folder. Nonzero when a folder was chosen.
int roBrowseForFolder(HWND hOwner, const char* lpszTitle, char* lpszBuffer, int nMode);
