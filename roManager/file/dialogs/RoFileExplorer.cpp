#include "file/dialogs/RoFileExplorer.h"

#include "base/RoPathString.h"
#include "command/RoManagerModule.h"
#include "settings/RoMultiFolder.h"
#include "ui/uiwnd.h"
#include "win/winerror.h"

namespace {

enum : UINT { IDS_CANNOT_CREATE = 18149 };

const char kLastFolder[] = "最後に選択したフォルダ  (%s)";

CString WithSlash(CString folder) {
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/') folder += '/';
  return folder;
}

}  // namespace

CRoFileExplorer::CRoFileExplorer(int bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName,
                                 DWORD dwFlags, const char* lpszFilter, CWnd* pParentWnd)
    : CRoClassicFileDialog(CRoFileTypeFilter::STYLE_EXPLORER, bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags,
                           lpszFilter, pParentWnd) {}

int CRoFileExplorer::DoModal() {
  // The window never asks before overwriting: the write test of OnFileNameOK does.
  if (!m_strCaption.IsEmpty()) m_strTitle = m_strCaption;
  return RunWindow();
}

CString CRoFileExplorer::GetFileName2(int bFull, const char* lpszName) {
  if (m_pWnd != nullptr) m_types.SetFilterIndex(m_pWnd->GetFilterIndex());
  CString name(lpszName != nullptr ? lpszName : "");
  if (lpszName == nullptr && m_pWnd != nullptr)
    name = bFull ? WithSlash(m_pWnd->GetFolderPath()) + m_pWnd->GetFileNameText() : m_pWnd->GetFileNameText();
  return m_types.GetFileName2(bFull, name);
}

int CRoFileExplorer::SetAdditionalCheckBox(int nIndex, DWORD, const char* lpszText, int nValue) {
  if (nIndex < 0) {
    for (int i = 0; i < 2; ++i) {
      m_checkText[i].Empty();
      m_checkValue[i] = -1;
    }
    return 1;
  }
  if (nIndex > 1) return 0;
  m_checkText[nIndex] = lpszText != nullptr ? lpszText : "";
  m_checkValue[nIndex] = nValue;
  return 1;
}

int CRoFileExplorer::GetAdditionalCheckBoxValue(int nIndex) const {
  return nIndex == 0 || nIndex == 1 ? m_checkValue[nIndex] : -1;
}

CString CRoFileExplorer::LastFolderItem() const {
  CString item;
  item.Format(kLastFolder, m_strLastFolder.GetString());
  return item;
}

void CRoFileExplorer::OnInitDone() {
  for (int i = 0; i < 2; ++i) m_pWnd->SetCheckBox(i, m_checkText[i], m_checkValue[i]);
  const auto entries = FolderEntries();
  std::vector<CString> items;
  for (const auto& [name, folder] : entries) {
    CString item;
    item.Format("%s  (%s)", name.GetString(), folder.GetString());
    items.push_back(item);
  }
  const CString initial = m_strInitialDir;
  int select;
  if (!initial.IsEmpty()) {
    select = int(entries.size());
    m_strLastFolder = initial;
  } else {
    select = m_pFolderList != nullptr && m_nSelectFolder >= 0 && m_nSelectFolder < int(entries.size())
                 ? m_nSelectFolder
                 : 0;
    m_strLastFolder = select < int(entries.size()) ? entries[size_t(select)].second : CString();
  }
  // Without a folder of its own, the last folder is the one the dialog shows.
  if (m_strLastFolder.IsEmpty()) m_strLastFolder = WithSlash(m_pWnd->GetFolderPath());
  items.push_back(LastFolderItem());
  m_pWnd->SetFolderItems(items);
  m_pWnd->SelectFolderItem(select);
  OnItemSelected(select);
  if (!Settings(0)) m_pWnd->CenterFrame();
  OnFileNameChange();
}

void CRoFileExplorer::OnItemSelected(int nIndex) {
  if (m_pWnd == nullptr || nIndex < 0) return;
  const auto entries = FolderEntries();
  const CString target = nIndex < int(entries.size()) ? entries[size_t(nIndex)].second : m_strLastFolder;
  // A folder that does not exist leaves the dialog where it is.
  if (target.IsEmpty() || !CRoPathString(target).IsFolderExist()) return;
  // The folder change this causes is followed like the user's own.
  const CString name = m_pWnd->GetFileNameText();
  m_pWnd->SetFolder(target);
  m_pWnd->SetFileNameText(name);
}

void CRoFileExplorer::OnFolderChange() {
  if (m_pWnd == nullptr || m_bBusy) return;
  const int saved = m_bBusy;
  m_bBusy = 1;
  const CString folder = WithSlash(m_pWnd->GetFolderPath());
  const auto entries = FolderEntries();
  int match = -1;
  for (size_t i = 0; i < entries.size() && match < 0; ++i)
    if (WithSlash(entries[i].second) == folder) match = int(i);
  if (match >= 0) {
    m_pWnd->SelectFolderItem(match);
  } else {
    m_strLastFolder = folder;
    m_pWnd->SetFolderItem(int(entries.size()), LastFolderItem());
    m_pWnd->SelectFolderItem(int(entries.size()));
  }
  m_bBusy = saved;
}

void CRoFileExplorer::OnFileNameChange() {
  if (m_pWnd == nullptr || m_bBusy) return;
  const CString name = m_pWnd->GetFileNameText();
  const int dot = name.ReverseFind('.');
  m_types.SetConvByExt(dot >= 0 ? m_types.GetConverter(name.Mid(dot)) : nullptr);
  m_types.OnSelectConverter();
}

void CRoFileExplorer::OnTypeChange() {
  if (m_pWnd == nullptr || m_bBusy) return;
  m_types.SetFilterIndex(m_pWnd->GetFilterIndex());
  m_types.SetConvByType(m_types.GetConverter(static_cast<int*>(nullptr)));
  const CString name = m_pWnd->GetFileNameText();
  if (!m_bOpenFileDialog && !name.IsEmpty()) {
    const CString name2 = GetFileName2(0, name);
    if (name2.CompareNoCase(name) != 0) {
      m_bBusy = 1;
      m_pWnd->SetFileNameText(name2);
      m_bBusy = 0;
    }
  }
  m_types.SetConvByExt(nullptr);
  m_types.OnSelectConverter();
}

int CRoFileExplorer::OnFileNameOK(std::vector<CString>& paths) {
  if (m_bOpenFileDialog || paths.empty() || m_pWnd == nullptr) return 0;
  CString& path = paths[0];
  const CString typed = path.Mid(path.ReverseFind('/') + 1);
  const CString name2 = GetFileName2(0, typed);
  const CString full = path.Left(path.ReverseFind('/') + 1) + name2;
  if (name2.CompareNoCase(typed) != 0) {
    m_bBusy = 1;
    m_pWnd->SetFileNameText(name2);
    m_bBusy = 0;
    path = full;
  }
  if ((m_dwFlags & OFN_OVERWRITEPROMPT) && !CreateTest(full)) {
    if (GetLastError() == ERROR_ACCESS_DENIED) {
      CString text;
      text.Format(roManagerString(IDS_CANNOT_CREATE), full.GetString());
      MessageBoxA(m_pWnd->GetSafeHwnd(), text, "", MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
    }
    return 1;
  }
  return 0;
}

void CRoFileExplorer::OnDestroy() {
  if (m_pWnd != nullptr)
    for (int i = 0; i < 2; ++i)
      if (!m_checkText[i].IsEmpty()) m_checkValue[i] = m_pWnd->GetCheckBox(i) ? 1 : 0;
  Settings(1);
}
