// The shell browser's folder combo entries, its filter list, the choice of an entry by a file name,
// the extension given to a saved name and the checks of a typed name.
#include <algorithm>
#include <string>

#include "base/RoPathString.h"
#include "command/RoManagerModule.h"
#include "figure/RoConverter.h"
#include "figure/RoFigManager.h"
#include "file/archive/RoVirtualFile.h"
#include "file/shell/RoShellBrowser.h"
#include "settings/RoRegistry.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"
#include "ui/uiframe.h"
#include "ui/uiwnd.h"
#include "win/winfile.h"

namespace {

enum : UINT {
  IDS_NO_PATH = 18161,
  IDS_ALL_DRAWINGS = 19010,
  IDS_ALL_FILES = 19198,
  IDS_BAD_NAME_CHARS = 18189,
  IDS_FOLDER_TOO_LONG = 18207,
  IDS_PATH_TOO_LONG = 18208,
};

// Pattern parts longer than this are cut for the comparisons.
constexpr int kMaxPattern = 511;

// The "|"-separated parts up to the first empty one.
std::vector<CString> FilterParts(const CString& text) {
  std::vector<CString> parts;
  int start = 0;
  while (start < text.GetLength()) {
    const int bar = text.Find('|', start);
    const CString part = bar < 0 ? text.Mid(start) : text.Mid(start, bar - start);
    if (part.IsEmpty()) break;
    parts.push_back(part);
    if (bar < 0) break;
    start = bar + 1;
  }
  return parts;
}

bool HasWildcard(const CString& s) { return s.FindOneOf("*?") >= 0; }

int LastSeparator(const CString& s) { return std::max(s.ReverseFind('/'), s.ReverseFind('\\')); }

DWORD Attributes(const CString& path) { return GetFileAttributesA(path); }

bool IsFolder(const CString& path) {
  const DWORD attr = Attributes(path);
  return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

CString WithoutTrailingSeparator(CString s) {
  while (s.GetLength() > 1 && (s.Right(1) == "/" || s.Right(1) == "\\")) s = s.Left(s.GetLength() - 1);
  return s;
}

}  // namespace

int CRoShellBrowser::MakeFigFilterString() {
  const int bSave = (m_dwCond & RO_SHBROWS_SAVE) ? 1 : 0;
  m_nFirstConv = 0;
  CString text = CRoSystemEnv::GetAppFilterString();
  int bars = 0;
  for (int pos = text.Find('|', 1); pos >= 0; pos = text.Find('|', pos + 1)) ++bars;
  m_nFirstConv = bars / 2;
  const CString native = CRoFileTypeFilter::GetHostNativeExt();
  CString lowerText = text, lowerNative = native;
  lowerText.MakeLower();
  lowerNative.MakeLower();
  if (!native.IsEmpty() && lowerText.Find(lowerNative) < 0) {
    CString entry;
    entry.Format("%s (*%s)|*%s|", CRoFileTypeFilter::GetHostProductName().GetString(), native.GetString(),
                 native.GetString());
    text += entry;
    ++m_nFirstConv;
  }
  CRoConvItemCtrl& items = m_types.GetConvItems();
  items.RemoveAll();
  CString convs;
  const DWORD mode = bSave ? CRoFileTypeFilter::MODE_SAVE : CRoFileTypeFilter::MODE_OPEN;
  // A converter list that cannot be filled leaves the converters out.
  if (roGetFigManager()->GetConvItemCtrl()->GetWorker(items, mode, DWORD(m_types.GetFileTypeFilter()), 0) == 1)
    convs = items.GetFilterString();
  else
    items.RemoveAll();
  text += convs;
  CString user;
  if (CRoSystemEnv* pEnv = roGetSystemEnv()) pEnv->GetUsetFilterString(&user, bSave);
  text += user;
  if (bSave) {
    text += "|";
  } else {
    if (!convs.IsEmpty()) {
      CString all;
      const std::vector<CString> parts = FilterParts(text);
      for (size_t i = 1; i < parts.size(); i += 2) {
        if (!all.IsEmpty()) all += ";";
        all += parts[i];
      }
      CString head;
      head.Format(roManagerString(IDS_ALL_DRAWINGS), all.GetString(), all.GetString());
      text = head + text;
      ++m_nFirstConv;
    }
    text += roManagerString(IDS_ALL_FILES);
  }
  m_strFilter = text;
  // The known extensions come from this list.
  m_types.SetCallerFilter(m_strFilter, m_strDefExt);
  return 0;
}

void CRoShellBrowser::PrepareFilters() {
  if (m_strFilter.IsEmpty()) MakeFigFilterString();
  // A name of no listed type leaves the first entry (the extra entry it would
  // make goes when the combo is filled).
  if (!m_strFileName.IsEmpty()) m_nFilterIndex = FindFilterByName(m_strFileName, m_bInitialising);
  if (m_nFilterIndex < 0) m_nFilterIndex = 0;
  SetFilterIndex(m_nFilterIndex);
  // The default extension of a single pattern, before a stored filter is
  // restored for a name of no usable extension.
  if (m_strPattern.Find(';') < 0) {
    const int dot = m_strPattern.Find('.', 1);
    if (dot > 0 && m_strPattern.Mid(dot + 1).FindOneOf("*?") < 0) m_strDefExt = m_strPattern.Mid(dot);
  }
  if ((m_dwCond & RO_SHBROWS_SAVE) && m_strFileName == "*" + m_strDefExt) m_strFileName.Empty();
  if (m_strRegKey == "FigOpenSave") {
    const int dot = m_strFileName.ReverseFind('.');
    const CString ext = dot >= 0 ? m_strFileName.Mid(dot) : m_strDefExt;
    const CRoUserProperty* prop = roGetUserProperty();
    const bool known = prop == nullptr || !prop->GetOptions(RO_OPT_KNOWN_EXT) || FindKnownExtPos(ext) >= 0;
    if (ext.Left(1) == "*" || ext.Left(1) == "?" || !known) {
      CRoRegistry reg(nullptr, KEY_READ);
      CString stored;
      if (reg.Open(GetSettingsPath()) &&
          reg.Read((m_dwCond & RO_SHBROWS_SAVE) ? "FiltertExtWrite" : "FiltertExtRead", stored) &&
          !stored.IsEmpty()) {
        const auto entries = GetFilterEntries();
        m_nFilterIndex = 0;
        for (int i = 0; i < int(entries.size()); ++i)
          if (entries[i].first.CompareNoCase(stored) == 0) {
            m_nFilterIndex = i;
            break;
          }
      }
    }
  }
  SetFilterIndex(m_nFilterIndex);
}

std::vector<std::pair<CString, CString>> CRoShellBrowser::GetFilterEntries() const {
  std::vector<std::pair<CString, CString>> entries;
  const std::vector<CString> parts = FilterParts(m_strFilter);
  for (size_t i = 0; i + 1 < parts.size(); i += 2) entries.emplace_back(parts[i], parts[i + 1]);
  return entries;
}

CRoConvItem* CRoShellBrowser::ItemOfEntry(int nEntry) {
  const int item = nEntry - m_nFirstConv;
  CRoConvItemCtrl& items = m_types.GetConvItems();
  return m_nFirstConv >= 0 && item >= 0 && item < items.GetSize() ? items.GetAtConvItem(item) : nullptr;
}

void CRoShellBrowser::SetFilterIndex(int nIndex) {
  m_nFilterIndex = nIndex;
  const auto entries = GetFilterEntries();
  if (nIndex >= 0 && nIndex < int(entries.size())) m_strPattern = entries[nIndex].second;
  CRoConvItem* pItem = ItemOfEntry(nIndex);
  m_pSelConv = pItem != nullptr ? pItem->Bind() : nullptr;
}

int CRoShellBrowser::FindFilterByName(const char* lpszName, int bInitialising) {
  const CString name(lpszName != nullptr ? lpszName : "");
  const int dot = name.ReverseFind('.');
  if (dot < 0) return -1;
  CString wanted = "*" + name.Mid(dot);
  wanted.MakeLower();
  const bool firstMatch = bInitialising && (m_dwCond & RO_SHBROWS_SAVE);
  int found = -1, matches = 0;
  const auto entries = GetFilterEntries();
  for (int i = 0; i < int(entries.size()); ++i) {
    CString pattern = entries[i].second.Left(kMaxPattern);
    pattern.MakeLower();
    if (pattern.Find(wanted) < 0) continue;
    if (firstMatch) return StoredWriteVersionEntry(i);
    // The first match is the combined entry of all drawings; the second is the type's own.
    if (++matches == 1) found = i;
    if (matches == 2) return i;
  }
  return found;
}

int CRoShellBrowser::StoredWriteVersionEntry(int nEntry) {
  const CRoConvItem* pItem = ItemOfEntry(nEntry);
  if (pItem == nullptr || !pItem->IsWriteVerFixed()) return nEntry;
  CRoConverter* pConv = pItem->Bind();
  const int version = CRoFileTypeFilter::GetStoredWriteVersion(pConv);
  if (version == 0 || version == pItem->GetVerNo()) return nEntry;
  // The versions of one converter follow each other; items of no fixed version between them are passed over.
  for (int entry = nEntry + 1; CRoConvItem* p = ItemOfEntry(entry); ++entry) {
    if (!p->IsWriteVerFixed()) continue;
    if (p->Bind() != pConv) break;
    if (p->GetVerNo() == version) return entry;
  }
  return nEntry;
}

int CRoShellBrowser::SetFileExtension(CString* pName) {
  if (!(m_dwCond & RO_SHBROWS_SAVE)) return 0;
  CString name = pName != nullptr ? *pName : m_strFileName;
  const CRoUserProperty* prop = roGetUserProperty();
  const int pos = prop != nullptr && prop->GetOptions(RO_OPT_KNOWN_EXT) ? FindKnownExtPos(name) : name.ReverseFind('.');
  CString oldExt;
  if (pos > 0) {
    oldExt = name.Mid(pos);
    name = name.Left(pos);
  }
  if (name.IsEmpty() || HasWildcard(name)) return 0;
  const CString filter = CurrentListFilter();
  if (filter.FindOneOf(";,") >= 0) return 0;
  const int dot = filter.ReverseFind('.');
  const CString ext = dot >= 0 ? filter.Mid(dot) : CString();
  if (ext.IsEmpty() || HasWildcard(ext) || (!oldExt.IsEmpty() && oldExt.CompareNoCase(ext) == 0)) return 0;
  name += ext;
  if (pName != nullptr)
    *pName = name;
  else
    SetFileName(name, 1);
  return 1;
}

CString CRoShellBrowser::CheckTypedName(const CString& text) const {
  CString warning;
  if (text.FindOneOf("?*/\\") < 0 && m_strCurFolder.GetLength() + text.GetLength() >= MAX_PATH) {
    if (m_strCurFolder.GetLength() < 254)
      warning.Format(roManagerString(IDS_PATH_TOO_LONG), m_strCurFolder.GetLength() + text.GetLength() - 259);
    else
      warning.Format(roManagerString(IDS_FOLDER_TOO_LONG), m_strCurFolder.GetLength() - 253);
    return warning;
  }
  if (!HasWildcard(text) && CRoPathString::FindDisableCharPath(text) != nullptr) {
    CString chars;
    for (const char* p = CRoPathString::GetDisableChar(); *p; ++p) {
      if (*p == '*' || *p == '?') continue;
      if (!chars.IsEmpty()) chars += " ";
      chars += *p;
    }
    warning.Format("%s\n  %s", roManagerString(IDS_BAD_NAME_CHARS).GetString(), chars.GetString());
  }
  return warning;
}

std::vector<CString> CRoShellBrowser::PrepareFolders() {
  // Without folders of their own, drawings are looked for in the system's drawing folders.
  if (m_folderList.GetCount() == 0 && m_strCurFolder.IsEmpty() && m_types.GetFileTypeFilter() != 0)
    if (CRoSystemEnv* pEnv = roGetSystemEnv()) m_folderList = pEnv->m_dataFolder;
  std::vector<CString> texts;
  CString name, path;
  bool found = false;
  for (int i = 0; i < m_folderList.GetCount(); ++i) {
    m_folderList.GetFolder(i, &name, &path);
    texts.push_back(name + "  -  " + path);
    if (!m_strCurFolder.IsEmpty() &&
        WithoutTrailingSeparator(path) == WithoutTrailingSeparator(m_strCurFolder))
      found = true;
  }
  if (m_nFolderIndex < 0) m_nFolderIndex = m_folderList.GetSelect();
  // Addresses and archive members are not folders of the list.
  if (!m_strCurFolder.IsEmpty() && !found && m_strCurFolder.Find('|') < 0 && m_strCurFolder.Find("://") < 0) {
    m_folderList.SetFolder(-1, m_strCurFolder, m_strCurFolder, 0);
    texts.push_back(m_strCurFolder);
  }
  if (!m_strCurFolder.IsEmpty()) {
    m_nFolderIndex = -1;
  } else if (m_folderList.GetCount() > 0) {
    m_folderList.GetFolder(0, &name, &m_strCurFolder);
  }
  if (m_nFolderIndex >= int(texts.size())) m_nFolderIndex = int(texts.size()) - 1;
  return texts;
}

int CRoShellBrowser::OnFileNameEditFixed(const char* lpszText) {
  CString text(lpszText != nullptr ? lpszText : "");
  text.Trim();
  if (text.Left(1) == "\"") {
    const int quote = text.Find('"', 1);
    text = quote < 0 ? text.Mid(1) : text.Mid(1, quote - 1);
    text.Trim();
  }
  if (text == "..") text = "../";
  if (text == ".") text.Empty();
  if (text.IsEmpty()) {
    // The selected filter again, and an empty field without a history entry chosen.
    m_strFileName.Empty();
    SetFilterString(nullptr, m_nFilterIndex, 1);
    ResetNameBar(CString());
    return 1;
  }
  const bool save = (m_dwCond & RO_SHBROWS_SAVE) != 0;
  // An HTTP or HTTPS address names the file to open as it stands: the loader
  // downloads it, as it does for addresses given any other way.
  if (!save && roParseHttpUrl(text, nullptr, nullptr, nullptr) > 0) {
    m_strFileName = text;
    return 0;
  }
  bool extended = false;
  if (save) {
    const int sep = LastSeparator(text);
    CString name = text.Mid(sep + 1);
    if (!HasWildcard(name) && SetFileExtension(&name)) {
      text = text.Left(sep + 1) + name;
      extended = true;
    }
  }
  HWND owner = m_hWnd != nullptr ? m_hWnd : m_pParent != nullptr ? m_pParent->GetSafeHwnd() : nullptr;
  const CString warning = CheckTypedName(text);
  if (!warning.IsEmpty()) {
    MessageBoxA(owner, warning, GetTitle(), MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
    return 1;
  }
  // Only a relative text is taken against the current folder.
  const bool absolute = text.Left(1) == "/" || text.Left(2) == "\\\\" ||
                        (text.GetLength() >= 3 && text[1] == ':' && (text[2] == '\\' || text[2] == '/'));
  CString full;
  if (absolute || !CRoPathString::GetFullPath(text, m_strCurFolder, &full)) full = text;
  // A server name alone ("\\\\server") makes the tree show the server; where
  // the tree holds no such server the list shows its mounted shares.
  if (full.Left(2) == "\\\\" && full.Find('\\', 2) < 0) {
    SetFolder(full);
    return 1;
  }
  // An existing folder is the new folder with no name; otherwise the text
  // splits into its folder part and its name.
  const bool isFolder = IsFolder(full);
  const int sep = isFolder ? -1 : LastSeparator(full);
  const CString folder = isFolder ? WithoutTrailingSeparator(full) + "/" : sep >= 0 ? full.Left(sep + 1) : m_strCurFolder;
  const CString name = isFolder ? CString() : full.Mid(sep + 1);
  const bool typedPattern = HasWildcard(name);
  const bool folderChanged =
      WithoutTrailingSeparator(folder) != WithoutTrailingSeparator(m_strCurFolder) ||
      std::max(text.Find('/', 1), text.Find('\\', 1)) >= 0;
  if (!isFolder && Attributes(full) != INVALID_FILE_ATTRIBUTES) {
    m_strFileName = name;
    m_strCurFolder = folder;
    if (extended) ShowNameInBar(name);
    return 0;
  }
  if (isFolder || name.IsEmpty() || typedPattern || folderChanged) {
    ShowFolderTab();
    const CString oldFolder = m_strCurFolder, oldPattern = m_strPattern;
    CString wanted = name.IsEmpty() ? m_strPattern : name;
    if (!HasWildcard(wanted)) {
      const int dot = wanted.ReverseFind('.');
      wanted = dot >= 0 ? "*" + wanted.Mid(dot) : CString("*.*");
    }
    m_strPattern = wanted;
    if (folderChanged && !IsFolder(folder)) {
      SelectNameText();
      if (IsDialogShown()) {
        CString message;
        message.Format(roManagerString(IDS_NO_PATH), text.GetString());
        MessageBoxA(owner, message, GetTitle(), MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
      }
      m_strCurFolder = oldFolder;
      m_strPattern = oldPattern;
      return 1;
    }
    // The folder (or, when it stays, the list) is shown with the pattern,
    // which the filter combo then shows as its entry or as its extra entry.
    if (folderChanged)
      SetFolder(folder);
    else
      RebuildWithPattern();
    if (m_pDlg != nullptr)
      SetFilterString(wanted, -1, 0);
    else if (const int entry = FindFilterByName(wanted, 0); entry >= 0)
      SetFilterIndex(entry);
    m_strPattern = wanted;
    if (typedPattern)
      ResetNameBar(name);
    else if (folderChanged)
      ResetNameBar(CString());
    if (!typedPattern && !name.IsEmpty()) {
      m_strFileName = name;
      SelectNameInList(name);
    }
    SelectNameText();
    return 1;
  }
  if (!save) {
    SelectNameText();
    return 1;
  }
  m_strFileName = name;
  if (name.Find('.') < 0) SetFileExtension(nullptr);
  return 0;
}
