// The custom open and save dialog: the file types, a combo box of the user's
// drawing folders, archive members picked from chosen archives, and files
// and links dropped on it copied or downloaded into the folder it shows.
#pragma once

#include "afx/afxcoll.h"
#include "file/dialogs/RoClassicFileDialog.h"

class CRoFileDialog : public CRoClassicFileDialog {
 public:
  CRoFileDialog(int bOpenFileDialog, const char* lpszDefExt = nullptr, const char* lpszFileName = nullptr,
                DWORD dwFlags = 6, const char* lpszFilter = nullptr, CWnd* pParentWnd = nullptr);

  int DoModal() override;
  CString GetTypeExt(int nIndex) const { return m_types.GetTypeExt(nIndex); }
  int GetTypeIndex(const char* lpszExt) const { return m_types.GetTypeIndex(lpszExt); }

  // Set by the file browser front: an open dialog expands chosen archives
  // into members, returned as "archive|member" in the chosen paths.
  int m_bArchive = 0;
  CStringArray m_arPaths;

  void OnInitDone() override;
  void OnFileNameChange() override;
  void OnFolderChange() override;
  void OnTypeChange() override;
  int OnFileNameOK(std::vector<CString>& paths) override;
  // A drawing folder chosen in the combo box.
  void OnSelchangeCmbFigdir();
  void OnFolderItemChosen(int) override { OnSelchangeCmbFigdir(); }

  // Dropped text (an address or a path); nonzero when it was taken.
  int OnDrop(const char* lpszText);
  // Files dropped from the shell; shortcuts stand for their targets.
  void OnDropFiles(const CStringArray& files);
  // Copies a file or downloads an http(s) address into the dialog's folder
  // under a free name ("plan[1].dxf", ...); 1 when done, 0 when not.
  int DoDownload(const char* lpszURL);
  // The folder files are dropped into (the shown one while the dialog runs).
  CString GetDropFolder() const;
  void SetDropFolder(const char* lpszFolder) { m_strDropFolder = lpszFolder != nullptr ? lpszFolder : ""; }

 private:
  int CheckSaveName(std::vector<CString>& paths);
  int ExpandArchives(const std::vector<CString>& paths);
  void NavigateTo(const char* lpszFolder);

  CString m_strPendingName;
  int m_bFolderCombo = 0;
  CString m_strDropFolder;
};
