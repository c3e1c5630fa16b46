// The one object through which callers let the user pick files to open or a
// file to save. It runs the dialog the user chose in the user settings
// (0 the custom dialog, 1 the shell browser, 2 the explorer-style dialog),
// forwards every setting to it and answers the results alike whichever ran.
//   CRoFileBrowser browser(parent);
//   browser.ModifyBrowsCondition(0, RO_BROWS_OPEN_DRAWINGS);
//   if (browser.DoModal() == IDOK)
//     for (int i = 0; i < browser.GetFileCount(); ++i) Open(browser.GetFilePath(i));
#pragma once

#include <memory>

#include "afx/afxcoll.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "settings/RoMultiFolder.h"
#include "win/wintypes.h"

class CRoConverter;
class CRoConvItem;
class CRoFileDialog;
class CRoFileExplorer;
class CRoShellBrowser;
class CWnd;

// Browse-condition bits of the dialog types 0 and 2.
enum : DWORD {
  RO_BROWS_OVERWRITE = 0x00000002u,     // ask before overwriting (save)
  RO_BROWS_HIDEREADONLY = 0x00000004u,  // no read-only check box
  RO_BROWS_MULTI = 0x00000200u,         // several files (open)
  RO_BROWS_SAVE = 0x01000000u,          // save dialog
  RO_BROWS_ARCHIVE = 0x04000000u,       // archives expanded into members
  RO_BROWS_OPEN_DRAWINGS = 0x04000204u,
  RO_BROWS_SAVE_DRAWING = 0x01000002u,
};

class CRoFileBrowser : public CObject {
  DECLARE_DYNCREATE(CRoFileBrowser)

 public:
  explicit CRoFileBrowser(CWnd* pParentWnd = nullptr);
  CRoFileBrowser(int bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName, DWORD dwFlags,
                 const char* lpszFilter, CWnd* pParentWnd);
  ~CRoFileBrowser() override;
  CRoFileBrowser(const CRoFileBrowser&) = delete;
  CRoFileBrowser& operator=(const CRoFileBrowser&) = delete;

  int GetBrowserType() const { return m_nType; }
  // 0, 1 or 2: the dialogs are made anew (earlier settings are dropped); 1.
  // Other values change nothing and give 0.
  int SetBrowserType(int nType);

  DWORD SetBrowsCondition(DWORD dwCond);
  DWORD GetBrowsCondition() const;
  DWORD ModifyBrowsCondition(DWORD dwUnused, DWORD dwAdd);
  void SetHelpID(UINT nID) { m_nHelpID = nID; }
  void SetRegistryKey(const char* lpszKey, int nValue);
  const char* GetRegistryKey() const;
  // The shell browser's image sizes (other dialogs keep none: 0 x 0).
  void SetPreviewImageSize(int cx, int cy);
  void SetListImageSize(int cx, int cy);
  SIZE GetPreviewImageSize() const;
  SIZE GetListImageSize() const;
  // A null path, or an address ("://"), clears the folder.
  void SetFolder(const char* lpszFolder);
  void SetFolderList(const CRoMultiFolder* pList, int nSelect);
  CRoMultiFolder& GetFolderList();
  void SetFilterString(const char* lpszFilter, int nIndex);
  // The shell browser's filter string; null for the other dialogs.
  const char* GetFilterString() const;
  void SetCaption(const char* lpszCaption);
  int SetFileName(const char* lpszName);
  int SetDefExt(const char* lpszExt);
  void SetFileHistory(CStringArray& history);
  void SetFileTypeFilter(int nMask);
  void SetPluginMask(DWORD dwMask);
  void SetUserFileExts(const char* lpszExts);
  int SetAdditionalCheckBox(int nIndex, DWORD dwFlags, const char* lpszText, int nValue);
  int GetAdditionalCheckBoxValue(int nIndex) const;

  // IDOK when files were chosen; 2 for an unknown type.
  int DoModal();
  int GetFileCount() const;
  // Index -1: the dialog's path name; null past the last name. Valid until
  // the next call.
  const char* GetFilePath(int nIndex);
  const char* GetFilePath() { return GetFilePath(-1); }
  const char* GetPathName() { return GetFilePath(-1); }
  int GetFilterIndex() const;
  CRoConverter* GetConverter();
  CRoConvItem* GetConvItem();
  int IsForReadOnly() const;
  // 2 when the paths are archive members; 1 for the shell browser's other
  // shell or virtual listings.
  int IsVirtualFolder() const;
  // The shell browser's current folder; null for the other dialogs.
  const char* GetCurrentFolder() const;

  CRoFileDialog* GetFileDialog() const { return m_pFileDialog.get(); }
  CRoFileExplorer* GetFileExplorer() const { return m_pExplorer.get(); }
  CRoShellBrowser* GetShellBrowser() const { return m_pShell.get(); }

 private:
  // The dialog type that runs.
  int RunType() const { return m_nType; }
  void MakeDialog(int nType);
  void MakeExplorer(DWORD dwFlags);
  void CleanUp(CString& name, CString& folder) const;
  int RunShellBrowser();

  CWnd* m_pParent;
  DWORD m_dwCond = 0;
  DWORD m_dwPluginMask = 0;
  int m_nType = 1;
  std::unique_ptr<CRoFileDialog> m_pFileDialog;
  std::unique_ptr<CRoFileExplorer> m_pExplorer;
  std::unique_ptr<CRoShellBrowser> m_pShell;
  SIZE m_size{0, 0};
  CRoMultiFolder m_folderList;
  UINT m_nHelpID = 0;
  std::unique_ptr<CRoMultiFolder> m_pPendingList;
  CString m_strCaption, m_strFolder, m_strFileName, m_strFilter, m_strDefExt, m_strResult;
  CString m_strPendingKey;
  int m_nPendingValue = 0;
};
