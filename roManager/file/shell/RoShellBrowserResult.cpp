// How the shell browser ends: the test of a save target, the result the
// caller reads and the settings and histories stored at the end.
#include <algorithm>
#include <cstring>

#include "command/RoManagerModule.h"
#include "figure/RoConverter.h"
#include "file/archive/RoVirtualFile.h"
#include "file/shell/RoShellBrowser.h"
#include "file/shell/RoShellSearch.h"
#include "settings/RoRegistry.h"
#include "settings/RoUserProperty.h"
#include "ui/uiframe.h"
#include "ui/uiwnd.h"
#include "win/winerror.h"
#include "win/winfile.h"

namespace {

enum : UINT {
  IDS_CANNOT_CREATE = 18149,
  IDS_WRITE_PROTECTED = 18159,
  IDS_OVERWRITE = 18160,
  IDS_NOT_HERE = 18213,
  IDS_CANNOT_SAVE = 18214,
};

// A POSIX path from the root, or a stored Windows one (drive letter or server).
bool IsAbsolute(const CString& s) {
  return s.Left(1) == "/" || (s.GetLength() >= 3 && s[1] == ':' && s[2] == '\\') || s.Left(2) == "\\\\";
}

// An HTTP or HTTPS address, which names a file without a folder of the list.
bool IsAddress(const CString& name) { return roParseHttpUrl(name, nullptr, nullptr, nullptr) > 0; }

CString Joined(const CString& folder, const CString& name) {
  if (folder.IsEmpty()) return name;
  const char last = folder[folder.GetLength() - 1];
  return last == '\\' || last == '/' ? folder + name : folder + "/" + name;
}

int LastSeparator(const CString& s) { return std::max(s.ReverseFind('/'), s.ReverseFind('\\')); }

bool IsFolder(const CString& path) {
  const DWORD attr = GetFileAttributesA(path);
  return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

void CRoShellBrowser::SetListState(const ListState& state) {
  m_list = state;
  m_strCurFolder = state.folder;
}

int CRoShellBrowser::CreateTest(const char* lpszPath) {
  if (lpszPath == nullptr || *lpszPath == '\0') return 0;
  const DWORD attr = GetFileAttributesA(lpszPath);
  if (attr == INVALID_FILE_ATTRIBUTES) return CRoFileTypeFilter::CreationTest(lpszPath);
  const bool blocked = CRoFileTypeFilter::IsWriteBlocked(lpszPath, attr);
  // A declined question leaves the error of the file test for the warning that follows.
  const DWORD testError = GetLastError();
  CString text;
  text.Format(roManagerString(blocked ? IDS_WRITE_PROTECTED : IDS_OVERWRITE), lpszPath);
  HWND owner = m_hWnd != nullptr ? m_hWnd : m_pParent != nullptr ? m_pParent->GetSafeHwnd() : nullptr;
  if (MessageBoxA(owner, text, OwnerText(), MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONWARNING | MB_SETFOREGROUND) ==
      IDOK)
    return 1;
  SetLastError(testError);
  return 0;
}

int CRoShellBrowser::CheckSaveTarget() {
  if (m_strFileName.IsEmpty() || m_strFileName.FindOneOf("*?") >= 0) return 0;
  const CString target = Joined(m_list.folder, m_strFileName);
  const bool virtualFolder = target.Find("::{") >= 0;
  if (!(m_dwCond & RO_SHBROWS_OVERWRITE) || (m_list.bShellListed && !virtualFolder)) return 1;
  SetLastError(0);
  if (CreateTest(target)) return 1;
  CString text;
  if (GetLastError() == ERROR_ACCESS_DENIED)
    text.Format(roManagerString(IDS_CANNOT_CREATE), m_strFileName.GetString());
  else if (virtualFolder)
    text = roManagerString(IDS_NOT_HERE);
  else
    text.Format(roManagerString(IDS_CANNOT_SAVE), target.GetString());
  MessageBoxA(m_hWnd != nullptr ? m_hWnd : m_pParent != nullptr ? m_pParent->GetSafeHwnd() : nullptr, text, GetTitle(),
              MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
  return 0;
}

int CRoShellBrowser::OnOK() {
  StopImageMaking(1);
  if (!roFileComboTextUsable(GetCbFilename())) return 0;
  if (m_dwCond & RO_SHBROWS_SAVE) {
    // The name's text is selected in the field, ready to be typed over.
    SelectNameText();
    if (!CheckSaveTarget()) return 0;
  } else if (m_list.selected.empty()) {
    const CString path = IsAbsolute(m_strFileName) ? m_strFileName : Joined(m_list.folder, m_strFileName);
    if (m_strFileName.IsEmpty() || IsFolder(path)) {
      SelectNameText();
      return 0;
    }
  }
  SaveResult(1);
  return 1;
}

void CRoShellBrowser::SaveResult(int bOk) {
  m_bOpenReadOnly = m_bReadOnlyBox;
  m_bShellAtClose = m_list.bShellListed;
  m_bArchiveAtClose = m_list.bArchiveMode;
  m_resultNames.RemoveAll();
  m_strResultFolder = m_list.folder;
  if (m_bArchiveAtClose) {
    while (!m_strResultFolder.IsEmpty() &&
           (m_strResultFolder.Right(1) == "\\" || m_strResultFolder.Right(1) == "/"))
      m_strResultFolder = m_strResultFolder.Left(m_strResultFolder.GetLength() - 1);
    m_strResultFolder += "/";
  }
  for (const ListItem& item : m_list.selected)
    m_resultNames.Add(item.location.IsEmpty() ? item.name : item.location + "/" + item.name);
  if (m_list.selected.empty() && !m_strFileName.IsEmpty()) {
    if (IsAbsolute(m_strFileName) && !IsAddress(m_strFileName)) {
      const int split = LastSeparator(m_strFileName);
      m_strCurFolder = m_strFileName.Left(split + 1);
      m_strResultFolder = m_strCurFolder;
      m_strFileName = m_strFileName.Mid(split + 1);
    }
    m_resultNames.Add(m_strFileName);
  }
  SaveColumnLayout();
  WriteSettings(bOk);
}

void CRoShellBrowser::InsertHistory(const CString& path) {
  for (int i = 0; i < m_fileHistory.GetSize(); ++i)
    if (m_fileHistory[i] == path) return;
  m_fileHistory.InsertAt(0, path);
}

void CRoShellBrowser::WriteSettings(int bOk) {
  tagBrowserCommonAttr& common = CommonAttr();
  common.nVersion = 7;
  common.nTooltipMode = m_nTooltipMode;
  common.nPreviewCx = m_sizePreview.cx;
  common.nPreviewCy = m_sizePreview.cy;
  common.nListCx = m_sizeList.cx;
  common.nListCy = m_sizeList.cy;
  common.bShellThumbnail = m_bShellThumbs;
  {
    CRoRegistry reg;
    if (reg.Create(CRoUserProperty::GetRegistryPath("BrowserGeneral"))) reg.Write("Settings", &common, sizeof common);
  }

  // Without the window the process-wide record keeps the window's values.
  const tagBrowserWindowAttr& last = WindowAttr();
  tagBrowserWindowAttr w{};
  w.nVersion = 7;
  w.dwFlags = (common.bHiddenFiles ? 0x1 : 0) | ((m_dwCond & RO_SHBROWS_NOTHUMBREFRESH) ? 0x8 : 0) |
              (m_bShellThumbs ? 0x10 : 0) | 0x20;
  std::memcpy(w.rcWindow, last.rcWindow, sizeof w.rcWindow);
  w.bPreview = last.bPreview;
  w.nColumn0 = last.nColumn0;
  w.nColumn1 = last.nColumn1;
  w.nViewStyle = last.nViewStyle;
  w.nFilterIndex = m_nFilterIndex;
  w.bSearchPlace = last.bSearchPlace;
  w.bSearchDate = last.bSearchDate;
  w.stFrom = last.stFrom;
  w.stTo = last.stTo;
  w.bSearchCond = last.bSearchCond;
  w.nSearchCond = last.nSearchCond;
  SaveWindowAttr(w);
  WindowAttr() = w;
  if (m_strRegKey.IsEmpty()) return;

  CRoRegistry reg;
  if (!reg.Create(GetSettingsPath())) return;
  reg.Write("Window", &w, sizeof w);
  if (m_strRegKey == "FigOpenSave") {
    const auto entries = GetFilterEntries();
    const CString text = m_nFilterIndex >= 0 && m_nFilterIndex < int(entries.size()) ? entries[m_nFilterIndex].first
                                                                                      : CString();
    reg.Write((m_dwCond & RO_SHBROWS_SAVE) ? "FiltertExtWrite" : "FiltertExtRead", text);
  }
  if (bOk && m_bSaveHistory) {
    if (m_dwCond & RO_SHBROWS_SAVE) {
      InsertHistory(Joined(m_strResultFolder, m_strFileName));
    } else {
      for (int i = int(m_list.selected.size()) - 1; i >= 0; --i)
        InsertHistory(Joined(m_strResultFolder, m_resultNames[i]));
    }
    SaveHistory(reg, common.nMaxFileHistory > 0 ? common.nMaxFileHistory : 100, "FileHistory-", m_fileHistory);
  }
  if (m_pSearch != nullptr) {
    CStringArray names, places;
    for (int i = 0; i < m_pSearch->m_arrNameHistory.GetSize(); ++i)
      if (!m_pSearch->m_arrNameHistory[i].IsEmpty()) names.Add(m_pSearch->m_arrNameHistory[i]);
    for (int i = 0; i < m_pSearch->m_arrPlaceHistory.GetSize(); ++i)
      if (!m_pSearch->m_arrPlaceHistory[i].IsEmpty()) places.Add(m_pSearch->m_arrPlaceHistory[i]);
    SaveHistory(reg, common.nMaxSearchName > 0 ? common.nMaxSearchName : 30, "SearchFile-", names);
    SaveHistory(reg, common.nMaxSearchPlace > 0 ? common.nMaxSearchPlace : 30, "SearchPlace-", places);
  }
}

const char* CRoShellBrowser::GetFileName(int nIndex) const {
  if (nIndex == -1) return m_strFileName;
  return nIndex >= 0 && nIndex < m_resultNames.GetSize() ? m_resultNames[nIndex].GetString() : nullptr;
}

const char* CRoShellBrowser::GetFilePath(int nIndex) const {
  static CString path;
  const char* name = GetFileName(nIndex);
  if (name == nullptr) return nullptr;
  if (IsAddress(name)) return name;
  CString folder = m_strCurFolder;
  if (m_bArchiveAtClose && !folder.IsEmpty()) {
    while (folder.Right(1) == "\\" || folder.Right(1) == "/") folder = folder.Left(folder.GetLength() - 1);
    path = folder + "/" + name;
  } else {
    path = Joined(folder, name);
  }
  return path;
}

CRoConverter* CRoShellBrowser::GetConverter() {
  CRoConvItem* pItem = GetConvItem();
  return pItem != nullptr ? pItem->Bind() : nullptr;
}

CRoConvItem* CRoShellBrowser::GetConvItem() { return ItemOfEntry(m_nFilterIndex); }

CRoConverter* CRoShellBrowser::GetConverter(const char* lpszExt) {
  if (lpszExt == nullptr) return nullptr;
  auto matches = [lpszExt](CRoConverter* pConv) {
    const char* ext = pConv != nullptr ? pConv->GetExtType() : nullptr;
    return ext != nullptr && CString(ext).CompareNoCase(lpszExt) == 0;
  };
  if (matches(m_pSelConv)) return m_pSelConv;
  CRoConvItemCtrl& items = m_types.GetConvItems();
  for (int i = 0; i < items.GetSize(); ++i) {
    CRoConverter* pConv = items.GetAtConvItem(i)->Bind();
    if (matches(pConv)) return pConv;
  }
  return nullptr;
}
