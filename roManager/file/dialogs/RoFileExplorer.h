// The explorer-style open and save dialog: the file types with the document
// types first, a combo box of drawing folders ending with the last folder
// chosen, two additional check boxes and the read-only choice.
#pragma once

#include "file/dialogs/RoClassicFileDialog.h"

class CRoFileExplorer : public CRoClassicFileDialog {
 public:
  CRoFileExplorer(int bOpenFileDialog, const char* lpszDefExt = nullptr, const char* lpszFileName = nullptr,
                  DWORD dwFlags = 6, const char* lpszFilter = nullptr, CWnd* pParentWnd = nullptr);

  int DoModal() override;

  // The folder list and the entry selected at the start.
  void SetFolderList(CRoMultiFolder* pList, int nSelect) {
    CRoClassicFileDialog::SetFolderList(pList);
    m_nSelectFolder = nSelect;
  }
  void SetFolder(const char* lpszFolder) { m_strFolder = lpszFolder != nullptr ? lpszFolder : ""; }
  void SetCaption(const char* lpszCaption) { m_strCaption = lpszCaption != nullptr ? lpszCaption : ""; }
  const char* GetFilterString() const { return m_types.GetFilterString().c_str(); }
  CString GetFileName2(int bFull, const char* lpszName);
  int IsForReadOnly() const { return m_bReadOnly; }
  void OnSelectConverter() { m_types.OnSelectConverter(); }

  // Index -1 empties both boxes (value -1); 0 or 1 sets that box; else 0.
  int SetAdditionalCheckBox(int nIndex, DWORD dwUnused, const char* lpszText, int nValue);
  // After the dialog ran: 1 checked, 0 not, for each box with a text.
  int GetAdditionalCheckBoxValue(int nIndex) const;
  int HasCheckBoxes() const override { return 1; }

  void OnInitDone() override;
  void OnFileNameChange() override;
  void OnFolderChange() override;
  void OnTypeChange() override;
  int OnFileNameOK(std::vector<CString>& paths) override;
  void OnDestroy() override;
  // A drawing folder chosen (combo item index).
  void OnItemSelected(int nIndex);
  void OnFolderItemChosen(int nIndex) override { OnItemSelected(nIndex); }
  const CString& GetLastFolder() const { return m_strLastFolder; }

 private:
  CString LastFolderItem() const;

  CString m_strFolder, m_strCaption, m_strLastFolder;
  int m_nSelectFolder = -1;
  CString m_checkText[2];
  int m_checkValue[2] = {-1, -1};
  int m_bBusy = 0;
};
