#include "file/dialogs/RoFileBrowser.h"

#include <algorithm>

#include "base/RoPathString.h"
#include "file/dialogs/RoFileDialog.h"
#include "file/dialogs/RoFileExplorer.h"
#include "file/shell/RoShellBrowser.h"
#include "settings/RoUserProperty.h"
#include "ui/uiwnd.h"

IMPLEMENT_DYNCREATE(CRoFileBrowser, CObject)

namespace {

// The flags the custom and explorer dialogs are made with.
constexpr DWORD kDialogFlags = 6;
constexpr DWORD kExplorerFlags = 0x800016;
// The class library's help ids of its file open and file save dialogs.
constexpr UINT kHelpFileOpen = 0x7004, kHelpFileSave = 0x7005;

int UserSelectType() {
  const CRoUserProperty* prop = roGetUserProperty();
  return prop != nullptr ? prop->GetFileSelectType() : 1;
}

int LastSeparator(const CString& s) { return std::max(s.ReverseFind('/'), s.ReverseFind('\\')); }

}  // namespace

CRoFileBrowser::CRoFileBrowser(CWnd* pParentWnd) : m_pParent(pParentWnd) {
  const int type = UserSelectType();
  m_nType = type == 0 || type == 2 ? type : 1;
  if (m_nType != 2) MakeDialog(m_nType);
}

CRoFileBrowser::CRoFileBrowser(int bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName, DWORD dwFlags,
                               const char* lpszFilter, CWnd* pParentWnd)
    : m_pParent(pParentWnd) {
  const int type = UserSelectType();
  m_nType = type == 0 || type == 2 ? type : 1;
  if (m_nType == 2)
    m_pExplorer = std::make_unique<CRoFileExplorer>(bOpenFileDialog, nullptr, nullptr, kDialogFlags);
  else
    MakeDialog(m_nType);
  if (!bOpenFileDialog) m_dwCond |= RO_BROWS_SAVE;
  m_dwCond |= dwFlags & 0x206u;
  if (m_pShell != nullptr) m_pShell->SetBrowsCondition(m_dwCond);
  if (lpszFileName != nullptr) SetFileName(lpszFileName);
  if (lpszFilter != nullptr) SetFilterString(lpszFilter, 0);
  if (lpszDefExt != nullptr) SetDefExt(lpszDefExt);
}

CRoFileBrowser::~CRoFileBrowser() = default;

void CRoFileBrowser::MakeDialog(int nType) {
  m_pFileDialog.reset();
  m_pExplorer.reset();
  m_pShell.reset();
  if (nType == 2)
    MakeExplorer(kDialogFlags);
  else if (nType == 1)
    m_pShell = std::make_unique<CRoShellBrowser>(m_pParent);
  else
    m_pFileDialog = std::make_unique<CRoFileDialog>(0, nullptr, nullptr, kDialogFlags);
}

void CRoFileBrowser::MakeExplorer(DWORD dwFlags) {
  m_pExplorer = std::make_unique<CRoFileExplorer>((m_dwCond & RO_BROWS_SAVE) ? 0 : 1, nullptr, nullptr, dwFlags);
}

int CRoFileBrowser::SetBrowserType(int nType) {
  if (nType < 0 || nType > 2) return 0;
  m_nType = nType;
  MakeDialog(nType);
  return 1;
}

DWORD CRoFileBrowser::SetBrowsCondition(DWORD dwCond) {
  // The shell browser keeps its own word and refuses a negative one.
  if (m_pShell != nullptr) {
    const DWORD old = m_pShell->SetBrowsCondition(dwCond);
    m_dwCond = m_pShell->GetBrowsCondition();
    return old;
  }
  const DWORD old = m_dwCond;
  m_dwCond = dwCond;
  if (RunType() == 2 && m_pExplorer == nullptr) {
    MakeExplorer(kExplorerFlags);
    if (m_pPendingList != nullptr) {
      m_folderList = *m_pPendingList;
      m_pExplorer->SetFolderList(&m_folderList, -1);
    }
  }
  return old;
}

DWORD CRoFileBrowser::GetBrowsCondition() const {
  return m_pShell != nullptr ? m_pShell->GetBrowsCondition() : m_dwCond;
}

DWORD CRoFileBrowser::ModifyBrowsCondition(DWORD, DWORD dwAdd) {
  SetBrowsCondition(GetBrowsCondition() | dwAdd);
  return GetBrowsCondition();
}

void CRoFileBrowser::SetRegistryKey(const char* lpszKey, int nValue) {
  if (m_pShell != nullptr) {
    m_pShell->SetRegistryKey(lpszKey, nValue);
  } else if (RunType() == 0) {
    m_pFileDialog->SetRegistryKey(lpszKey, nValue);
  } else if (m_pExplorer != nullptr) {
    m_pExplorer->SetRegistryKey(lpszKey, nValue);
  } else {
    m_strPendingKey = lpszKey != nullptr ? lpszKey : "";
    m_nPendingValue = nValue;
  }
}

const char* CRoFileBrowser::GetRegistryKey() const {
  if (m_pShell != nullptr) return m_pShell->GetRegistryKey();
  if (RunType() == 0) return m_pFileDialog->GetRegistryKey();
  return m_pExplorer != nullptr ? m_pExplorer->GetRegistryKey() : nullptr;
}

void CRoFileBrowser::SetFolder(const char* lpszFolder) {
  if (lpszFolder == nullptr || CString(lpszFolder).Find("://") >= 0)
    m_strFolder.Empty();
  else
    m_strFolder = lpszFolder;
  // The shell browser takes the folder at once (cut back to a folder when it names a file).
  if (m_pShell != nullptr) {
    CString name, folder = m_strFolder;
    if (!(m_pShell->GetBrowsCondition() & RO_BROWS_ARCHIVE)) CleanUp(name, folder);
    m_pShell->SetFolder(folder);
  }
}

void CRoFileBrowser::SetFolderList(const CRoMultiFolder* pList, int nSelect) {
  // The dialogs are given the front's own copy, which lives as long as they do.
  if (RunType() == 2 && m_pExplorer == nullptr) {
    m_pPendingList = pList != nullptr ? std::make_unique<CRoMultiFolder>(*pList) : nullptr;
    return;
  }
  if (pList != nullptr)
    m_folderList = *pList;
  else
    m_folderList.RemoveAll();
  CRoMultiFolder* own = pList != nullptr ? &m_folderList : nullptr;
  if (m_pShell != nullptr)
    m_pShell->SetFolderList(own, nSelect);
  else if (RunType() == 0)
    m_pFileDialog->SetFolderList(own);
  else
    m_pExplorer->SetFolderList(own, nSelect);
}

CRoMultiFolder& CRoFileBrowser::GetFolderList() {
  // The shell browser's own list: what the caller changes reaches the browser.
  if (m_pShell != nullptr) return m_pShell->GetFolderList();
  if (RunType() == 2 && m_pExplorer != nullptr && m_pExplorer->pGetFolderList() != &m_folderList) {
    if (m_pExplorer->pGetFolderList() != nullptr)
      m_folderList = *m_pExplorer->pGetFolderList();
    else
      m_folderList.RemoveAll();
  }
  return m_folderList;
}

const char* CRoFileBrowser::GetFilterString() const {
  return m_pShell != nullptr ? m_pShell->GetFilterString().GetString() : nullptr;
}

const char* CRoFileBrowser::GetCurrentFolder() const {
  return m_pShell != nullptr ? m_pShell->GetCurrentFolder().GetString() : nullptr;
}

void CRoFileBrowser::SetFilterString(const char* lpszFilter, int nIndex) {
  m_strFilter = lpszFilter != nullptr ? lpszFilter : "";
  if (m_pShell != nullptr)
    m_pShell->SetFilterString(lpszFilter, nIndex, 1);
  else if (RunType() == 0)
    m_pFileDialog->SetFilterIndex(nIndex);
  else if (m_pExplorer != nullptr)
    m_pExplorer->SetFilterIndex(nIndex);
}

void CRoFileBrowser::SetCaption(const char* lpszCaption) {
  m_strCaption = lpszCaption != nullptr ? lpszCaption : "";
  if (m_pShell != nullptr) m_pShell->SetCaption(lpszCaption);
  if (RunType() == 2 && m_pExplorer != nullptr) m_pExplorer->SetCaption(lpszCaption);
}

int CRoFileBrowser::SetFileName(const char* lpszName) {
  if (m_pShell != nullptr) {
    m_strFileName.Empty();
    return m_pShell->SetFileName(lpszName, 1);
  }
  if (lpszName != nullptr) {
    m_strFileName = lpszName;
    return 1;
  }
  m_strFileName.Empty();
  if (RunType() == 0) m_pFileDialog->m_strFileName.Empty();
  if (RunType() == 2 && m_pExplorer != nullptr) m_pExplorer->m_strFileName.Empty();
  return 1;
}

int CRoFileBrowser::SetDefExt(const char* lpszExt) {
  m_strDefExt = lpszExt != nullptr ? lpszExt : "";
  if (m_pShell != nullptr) m_pShell->SetDefExt(lpszExt);
  return 1;
}

void CRoFileBrowser::SetFileTypeFilter(int nMask) {
  if (m_pShell != nullptr)
    m_pShell->SetFileTypeFilter(nMask);
  else if (RunType() == 0)
    m_pFileDialog->SetFileTypeFilter(nMask);
  else if (m_pExplorer != nullptr)
    m_pExplorer->SetFileTypeFilter(nMask);
}

void CRoFileBrowser::SetUserFileExts(const char* lpszExts) {
  if (m_pShell != nullptr)
    m_pShell->SetUserFileExts(lpszExts);
  else if (RunType() == 0)
    m_pFileDialog->SetUserFileExts(lpszExts);
  else if (m_pExplorer != nullptr)
    m_pExplorer->SetUserFileExts(lpszExts);
}

int CRoFileBrowser::SetAdditionalCheckBox(int nIndex, DWORD dwFlags, const char* lpszText, int nValue) {
  if (m_pShell != nullptr) return CRoShellBrowser::SetAdditionalCheckBox(nIndex, dwFlags, lpszText, nValue);
  if (RunType() != 2 || m_pExplorer == nullptr) return 0;
  return m_pExplorer->SetAdditionalCheckBox(nIndex, dwFlags, lpszText, nValue);
}

int CRoFileBrowser::GetAdditionalCheckBoxValue(int nIndex) const {
  if (m_pShell != nullptr) return CRoShellBrowser::GetAdditionalCheckBoxValue(nIndex);
  if (RunType() != 2 || m_pExplorer == nullptr) return -1;
  return m_pExplorer->GetAdditionalCheckBoxValue(nIndex);
}

void CRoFileBrowser::CleanUp(CString& name, CString& folder) const {
  // A name with a folder in front: the folder becomes the initial folder
  // (unless one is given) and the name after it stays the file name.
  const int sep = LastSeparator(name);
  if (sep >= 0) {
    if (folder.IsEmpty()) folder = name.Left(sep + 1);
    name = name.Mid(sep + 1);
  }
  if (folder.Find("://") > 0) folder.Empty();
  if (folder.IsEmpty()) return;
  // A folder that names a file is cut back to the folder holding it.
  bool cut = false;
  while (!folder.IsEmpty() && CRoPathString(folder).IsFileExist()) {
    const int at = LastSeparator(folder);
    folder = at >= 0 ? folder.Left(at) : CString();
    cut = true;
  }
  if (cut && !folder.IsEmpty() && (CRoPathString(folder).IsFolderExist() || !CRoPathString(folder).IsExist()))
    folder += '/';
}

int CRoFileBrowser::DoModal() {
  const int type = RunType();
  if (type == 1 && m_pShell != nullptr) return RunShellBrowser();
  if (type != 0 && type != 2) return 2;
  if (type == 2 && m_pExplorer == nullptr) SetBrowsCondition(m_dwCond);
  CString name = m_strFileName, folder = m_strFolder;
  if (!(m_dwCond & RO_BROWS_ARCHIVE)) CleanUp(name, folder);
  CRoClassicFileDialog* dlg = type == 0 ? static_cast<CRoClassicFileDialog*>(m_pFileDialog.get())
                                        : static_cast<CRoClassicFileDialog*>(m_pExplorer.get());
  const int open = (m_dwCond & RO_BROWS_SAVE) ? 0 : 1;
  DWORD flags = OFN_NOCHANGEDIR;
  if ((m_dwCond & RO_BROWS_MULTI) && open) flags |= OFN_ALLOWMULTISELECT;
  if (m_dwCond & RO_BROWS_OVERWRITE) flags |= OFN_OVERWRITEPROMPT;
  if (m_dwCond & RO_BROWS_HIDEREADONLY) flags |= OFN_HIDEREADONLY;
  flags |= dlg->m_dwFlags & (OFN_EXPLORER | OFN_ENABLEHOOK | OFN_SHOWHELP);
  dlg->m_dwFlags = flags;
  dlg->m_bOpenFileDialog = open;
  dlg->m_strFileName = name;
  dlg->m_strInitialDir = folder;
  dlg->m_strFilter = m_strFilter;
  dlg->m_strDefExt = m_strDefExt;
  dlg->m_nHelpID = open ? kHelpFileOpen : kHelpFileSave;
  if (m_nHelpID != 0) dlg->m_nHelpID = m_nHelpID;
  if (type == 0) {
    m_pFileDialog->m_bArchive = (m_dwCond & RO_BROWS_ARCHIVE) ? 1 : 0;
  } else {
    if (m_strDefExt.IsEmpty() && !m_strFilter.IsEmpty()) {
      // The first pattern's extension: "*.dxf" gives ".dxf".
      const int bar = m_strFilter.Find('|');
      CString pattern = bar >= 0 ? m_strFilter.Mid(bar + 1) : CString();
      const int end = pattern.FindOneOf("|;");
      if (end >= 0) pattern = pattern.Left(end);
      const int dot = pattern.Find('.');
      if (dot >= 0) dlg->m_strDefExt = pattern.Mid(dot);
    }
    m_pExplorer->GetTypes().SetDocTypes(CRoFileTypeFilter::GetAppDocTypes());
    if (!m_strCaption.IsEmpty()) m_pExplorer->SetCaption(m_strCaption);
    if (!m_strPendingKey.IsEmpty()) m_pExplorer->SetRegistryKey(m_strPendingKey, m_nPendingValue);
  }
  return dlg->DoModal();
}

int CRoFileBrowser::GetFileCount() const {
  if (m_pShell != nullptr) return m_pShell->GetFileCount();
  if (RunType() == 0) {
    if (m_pFileDialog->m_arPaths.GetSize() > 0) return static_cast<int>(m_pFileDialog->m_arPaths.GetSize());
    return static_cast<int>(m_pFileDialog->GetPathNames().size());
  }
  return m_pExplorer != nullptr ? static_cast<int>(m_pExplorer->GetPathNames().size()) : 0;
}

const char* CRoFileBrowser::GetFilePath(int nIndex) {
  if (m_pShell != nullptr) {
    const char* path = m_pShell->GetFilePath(nIndex < 0 ? -1 : nIndex);
    if (path == nullptr) return nullptr;
    m_strResult = path;
    return m_strResult;
  }
  const CRoClassicFileDialog* dlg = RunType() == 0 ? static_cast<const CRoClassicFileDialog*>(m_pFileDialog.get())
                                                   : m_pExplorer.get();
  if (dlg == nullptr) return nIndex < 0 ? m_strResult.GetString() : nullptr;
  if (nIndex < 0) {
    m_strResult = dlg->GetPathName();
    return m_strResult;
  }
  if (RunType() == 0 && m_pFileDialog->m_arPaths.GetSize() > 0) {
    if (nIndex >= m_pFileDialog->m_arPaths.GetSize()) return nullptr;
    m_strResult = m_pFileDialog->m_arPaths[nIndex];
    return m_strResult;
  }
  if (nIndex >= static_cast<int>(dlg->GetPathNames().size())) return nullptr;
  m_strResult = dlg->GetPathNames()[size_t(nIndex)];
  return m_strResult;
}

int CRoFileBrowser::GetFilterIndex() const {
  if (m_pShell != nullptr) return m_pShell->GetFilterIndex();
  if (RunType() == 0) return m_pFileDialog != nullptr ? m_pFileDialog->GetFilterIndex() : -1;
  return m_pExplorer != nullptr ? m_pExplorer->GetFilterIndex() : -1;
}

CRoConverter* CRoFileBrowser::GetConverter() {
  if (m_pShell != nullptr) return m_pShell->GetConverter();
  CRoClassicFileDialog* dlg = RunType() == 0 ? static_cast<CRoClassicFileDialog*>(m_pFileDialog.get())
                                             : static_cast<CRoClassicFileDialog*>(m_pExplorer.get());
  if (dlg == nullptr) return nullptr;
  const int index = dlg->GetFilterIndex() - dlg->GetConvOffsetCount() - 1;
  return index >= 0 ? dlg->GetConvAt(index, nullptr) : nullptr;
}

CRoConvItem* CRoFileBrowser::GetConvItem() {
  if (m_pShell != nullptr) return m_pShell->GetConvItem();
  CRoClassicFileDialog* dlg = RunType() == 0 ? static_cast<CRoClassicFileDialog*>(m_pFileDialog.get())
                                             : static_cast<CRoClassicFileDialog*>(m_pExplorer.get());
  return dlg != nullptr ? dlg->GetConvItem() : nullptr;
}

int CRoFileBrowser::IsForReadOnly() const {
  if (m_pShell != nullptr) return m_pShell->IsForReadOnly();
  if (RunType() == 0) return m_pFileDialog->GetReadOnlyPref();
  return m_pExplorer != nullptr ? m_pExplorer->IsForReadOnly() : 0;
}

int CRoFileBrowser::IsVirtualFolder() const {
  if (m_pShell != nullptr) return m_pShell->IsArchiveFolder() ? 2 : m_pShell->IsShellListedAtClose() ? 1 : 0;
  if (RunType() != 0) return 0;
  for (INT_PTR i = 0; i < m_pFileDialog->m_arPaths.GetSize(); ++i)
    if (m_pFileDialog->m_arPaths[i].Find('|') >= 0) return 2;
  return 0;
}

int CRoFileBrowser::RunShellBrowser() {
  // The browser took every setting when it was given.
  CRoShellBrowser& shell = *m_pShell;
  if (m_nHelpID != 0) shell.SetHelpID(m_nHelpID);
  return shell.DoModal();
}

void CRoFileBrowser::SetPreviewImageSize(int cx, int cy) {
  if (m_pShell != nullptr) m_pShell->SetPreviewImageSize(cx, cy);
}

void CRoFileBrowser::SetListImageSize(int cx, int cy) {
  if (m_pShell != nullptr) m_pShell->SetListImageSize(cx, cy);
}

SIZE CRoFileBrowser::GetPreviewImageSize() const {
  return m_pShell != nullptr ? m_pShell->GetPreviewImageSize() : m_size;
}

SIZE CRoFileBrowser::GetListImageSize() const { return m_pShell != nullptr ? m_pShell->GetListImageSize() : m_size; }

void CRoFileBrowser::SetFileHistory(CStringArray& history) {
  if (m_pShell != nullptr) m_pShell->SetFileHistory(history);
}

void CRoFileBrowser::SetPluginMask(DWORD dwMask) {
  m_dwPluginMask = dwMask;
  if (m_pShell != nullptr) m_pShell->SetPluginMask(dwMask);
}
