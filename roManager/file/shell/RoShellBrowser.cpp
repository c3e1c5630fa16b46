#include "file/shell/RoShellBrowser.h"

#include <algorithm>
#include <cstring>

#include "command/RoManagerModule.h"
#include "settings/RoRegistry.h"
#include "settings/RoUserProperty.h"

namespace {

enum : UINT { IDS_TITLE_OPEN = 19194, IDS_TITLE_SAVE = 19195 };

struct AdditionalCheckBox {
  CString text;
  int id = 0;
  int enabled = 0;
  int value = 0;
};

AdditionalCheckBox& CheckBox() {
  static AdditionalCheckBox box;
  return box;
}

}  // namespace

tagBrowserWindowAttr& CRoShellBrowser::WindowAttr() {
  static tagBrowserWindowAttr attr{};
  return attr;
}

CRoShellBrowser::CRoShellBrowser(CWnd* pParentWnd) : m_pParent(pParentWnd) {
  m_types.SetWholePatternExts(true);
  // No record loaded or built in this process yet: the details view.
  if (WindowAttr().nVersion != 7) WindowAttr().nViewStyle = 4;
}

CRoShellBrowser::~CRoShellBrowser() = default;

void CRoShellBrowser::SetRegistryKey(const char* lpszKey, int bSaveHistory) {
  m_strRegKey = lpszKey != nullptr ? lpszKey : "";
  m_bSaveHistory = bSaveHistory;
  m_types.SetRegistryKey(m_strRegKey, 0);
}

CString CRoShellBrowser::GetTitle() const {
  if (!m_strCaption.IsEmpty()) return m_strCaption;
  return roManagerString((m_dwCond & RO_SHBROWS_SAVE) ? IDS_TITLE_SAVE : IDS_TITLE_OPEN);
}

void CRoShellBrowser::SetFileHistory(const CStringArray& history) {
  for (int i = 0; i < history.GetSize(); ++i) m_fileHistory.Add(history[i]);
}

DWORD CRoShellBrowser::SetBrowsCondition(DWORD dwCond) {
  const DWORD old = m_dwCond;
  if (static_cast<int32_t>(dwCond) >= 0) m_dwCond = dwCond;
  return old;
}

void CRoShellBrowser::SetFolderList(const CRoMultiFolder* pList, int nIndex) {
  if (pList != nullptr) m_folderList = *pList;
  if (nIndex >= 0) m_nFolderIndex = nIndex;
}

int CRoShellBrowser::SetFileName(const char* lpszPath, int bSelect) {
  const CString path(lpszPath != nullptr ? lpszPath : "");
  if (m_pDlg == nullptr) {
    // An archive member ("archive|member") splits at the bar, a path at its last separator.
    const int bar = path.Find('|');
    const int split = bar >= 0 ? bar : std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    if (split >= 0) {
      m_strCurFolder = path.Left(split);
      m_strFileName = path.Mid(split + 1);
    } else {
      m_strFileName = path;
    }
    return 0;
  }
  // With the window the folder part is shown and the name matched in the list.
  const int split = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  CString name = path;
  // A search result's items carry their folders; other lists are matched by the name alone.
  CString match = path;
  if (split >= 0 && !IsFileListShown()) {
    SetFolder(path.Left(split + 1));
    name = match = path.Mid(split + 1);
  }
  m_strFileName = name;
  ShowNameInBar(name);
  return bSelect && !path.IsEmpty() ? SelectListFile(match) : 0;
}

int CRoShellBrowser::SetDefExt(const char* lpszExt) {
  m_strDefExt = lpszExt != nullptr ? lpszExt : "";
  return 1;
}

void CRoShellBrowser::SetFilterString(const char* lpszFilter, int nIndex, int bRefresh) {
  if (nIndex >= 0 && lpszFilter != nullptr) {
    m_strFilter = lpszFilter;
    m_types.SetCallerFilter(m_strFilter, m_strDefExt);
  }
  // With the window the index also chooses, fills or selects the filter
  // combo's entries and lists the folder again.
  if (m_pDlg != nullptr) {
    ApplyFilterWindow(lpszFilter, nIndex, bRefresh);
    return;
  }
  if (nIndex >= 0) SetFilterIndex(nIndex);
}

void CRoShellBrowser::SetUserFileExts(const char* lpszExts) { m_types.SetUserFileExts(lpszExts); }

int CRoShellBrowser::SetAdditionalCheckBox(int nIndex, int bEnable, const char* lpszText, int nValue) {
  AdditionalCheckBox& box = CheckBox();
  if (nIndex < 0) {
    box = AdditionalCheckBox{};
    return 1;
  }
  box.text = lpszText != nullptr ? lpszText : "";
  box.id = 10024 + nIndex;
  box.enabled = bEnable;
  box.value = nValue;
  return 1;
}

int CRoShellBrowser::GetAdditionalCheckBoxValue(int) { return CheckBox().value; }

void CRoShellBrowser::GetAdditionalCheckBox(CString& text, int& id, int& enabled, int& value) {
  text = CheckBox().text;
  id = CheckBox().id;
  enabled = CheckBox().enabled;
  value = CheckBox().value;
}

void CRoShellBrowser::SetAdditionalCheckBoxValue(int nValue) { CheckBox().value = nValue; }

CString CRoShellBrowser::GetSettingsPath() const {
  return CRoUserProperty::GetRegistryPath("BrowserSettings\\" + m_strRegKey);
}

int CRoShellBrowser::SetGeneralAttr() {
  tagBrowserCommonAttr& a = CommonAttr();
  if (a.nVersion != 7) {
    a = tagBrowserCommonAttr{};
    a.nVersion = 7;
    a.bShellThumbnail = 1;
    a.nTooltipMode = 1;
  }
  a.nMaxFileHistory = 100;
  a.nMaxSearchName = 30;
  a.nMaxSearchPlace = 30;
  if (a.nPreviewCx <= 0 || a.nPreviewCy <= 0) {
    a.nPreviewCx = m_sizePreview.cx;
    a.nPreviewCy = m_sizePreview.cy;
  }
  if (a.nListCx <= 0 || a.nListCy <= 0) {
    a.nListCx = m_sizeList.cx;
    a.nListCy = m_sizeList.cy;
  }
  m_nTooltipMode = a.nTooltipMode;
  m_sizePreview = SIZE{a.nPreviewCx, a.nPreviewCy};
  m_sizeList = SIZE{a.nListCx, a.nListCy};
  m_bShellThumbs = a.bShellThumbnail;
  m_bShareListing = 1;
  return 1;
}

int CRoShellBrowser::ReadWindowAttr() {
  tagBrowserWindowAttr& w = WindowAttr();
  w.bPreview = 1;
  w.nFilterIndex = -1;
  if (m_strRegKey.IsEmpty()) return 0;
  CRoRegistry reg(nullptr, KEY_READ);
  if (!reg.Open(GetSettingsPath())) return 0;
  DWORD type = 0;
  std::string data;
  // Only a whole record of version 7 is taken.
  if (!reg.QueryValue("Window", &type, &data) || data.size() != sizeof(tagBrowserWindowAttr)) return 0;
  tagBrowserWindowAttr stored;
  std::memcpy(&stored, data.data(), sizeof stored);
  if (stored.nVersion != 7) return 0;
  w = stored;
  return 1;
}

void CRoShellBrowser::SaveHistory(CRoValueStore& reg, int nMax, const char* lpszPrefix, const CStringArray& history) {
  CString name;
  name.Format("%sCount", lpszPrefix);
  reg.Write(name, static_cast<DWORD>(std::min(int(history.GetSize()), nMax)));
  for (int i = 1; i <= nMax; ++i) {
    name.Format("%s%02d", lpszPrefix, i);
    if (i <= history.GetSize())
      reg.Write(name, history[i - 1]);
    else
      reg.DeleteValue(name);
  }
}

void CRoShellBrowser::ReadHistory(const CRoValueStore& reg, const char* lpszPrefix, CStringArray& history) {
  CString name, value;
  // Two digits name at most 99 values; "%02d" goes on to 100.
  for (int i = 1; i <= 100; ++i) {
    name.Format("%s%02d", lpszPrefix, i);
    if (!reg.Read(name, value)) break;
    if (!value.IsEmpty()) history.Add(value);
  }
}

int CRoShellBrowser::LoadSettings() {
  ReadCommonAttr();
  SetGeneralAttr();
  ReadWindowAttr();
  if (m_dwCond & RO_SHBROWS_HIDDEN) CommonAttr().bHiddenFiles = 1;
  if (!m_strRegKey.IsEmpty() && m_bSaveHistory && m_fileHistory.GetSize() == 0) {
    CRoRegistry reg(nullptr, KEY_READ);
    if (reg.Open(GetSettingsPath())) ReadHistory(reg, "FileHistory-", m_fileHistory);
  }
  // The search pane's histories are read as the window makes the pane (OnCreate).
  return 1;
}
