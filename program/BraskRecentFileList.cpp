#include "BraskRecentFileList.h"

#include <algorithm>
#include <cstdio>

#include "ProgramTexts.h"
#include "settings/RoRegistry.h"
#include "ui/uimenu.h"
#include "settings/RoSystemEnv.h"

CBraskRecentFileList::CBraskRecentFileList(LPCSTR lpszFileSection, LPCSTR lpszFolderSection, int nFileSize,
                                           int nFolderSize)
    : m_strFileSection(lpszFileSection),
      m_strFolderSection(lpszFolderSection),
      m_nSize(std::max(nFileSize, 0)),
      m_nFolderSize(std::max(nFolderSize, 0)) {}

namespace {

constexpr int kMaxStaleEntries = 1000;

// The folder part of a path with its closing separator; empty without one.
CString RecentFolderOf(const CString& path) {
  const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  return slash < 0 ? CString() : path.Left(slash + 1);
}

// The shown text of entry i (from 0): its number with the mnemonic, then
// the name with its ampersands doubled.
CString MenuText(int i, const CString& name) {
  CString number;
  if (i < 9)
    number.Format("&%d ", i + 1);
  else if (i == 9)
    number = "1&0 ";
  else
    number.Format("%d ", i + 1);
  CString shown = name;
  shown.Replace("&", "&&");
  return number + shown;
}

void FillRange(CMenu* pMenu, UINT first, int count, const CStringArray& list, bool nameOnly, LPCSTR placeholder) {
  int at = -1;
  for (int i = static_cast<int>(pMenu->GetMenuItemCount()); i-- > 0;) {
    const UINT id = pMenu->GetMenuItemID(i);
    if (id < first || id >= first + static_cast<UINT>(count)) continue;
    pMenu->DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
    at = i;
  }
  if (at < 0) return;
  const int shown = std::min(static_cast<int>(list.GetSize()), count);
  if (shown == 0) {
    pMenu->InsertMenu(static_cast<UINT>(at), MF_BYPOSITION | MF_STRING | MF_GRAYED, first, placeholder);
    return;
  }
  for (int i = 0; i < shown; ++i) {
    CString name = list[i];
    if (nameOnly) name = name.Mid(name.ReverseFind('/') + 1);
    pMenu->InsertMenu(static_cast<UINT>(at + i), MF_BYPOSITION | MF_STRING, first + static_cast<UINT>(i),
                      MenuText(i, name));
  }
}

}  // namespace

void CBraskRecentFileList::UpdateMenu(CMenu* pMenu, BOOL bFullPath) const {
  if (pMenu == nullptr || !::IsMenu(pMenu->GetSafeHmenu())) return;
  FillRange(pMenu, ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE_COUNT, m_files, !bFullPath, dravelin::TextMenuRecentFiles());
  FillRange(pMenu, ID_FILE_MRU_FOLDER1, ID_FILE_MRU_FOLDER_COUNT, m_folders, false,
            dravelin::TextMenuRecentFolders());
}

CString CBraskRecentFileList::GetMenuPath(UINT nID) const {
  if (nID >= ID_FILE_MRU_FILE1 && nID < ID_FILE_MRU_FILE1 + ID_FILE_MRU_FILE_COUNT) {
    const INT_PTR i = nID - ID_FILE_MRU_FILE1;
    return i < m_files.GetSize() ? m_files[i] : CString();
  }
  if (nID >= ID_FILE_MRU_FOLDER1 && nID < ID_FILE_MRU_FOLDER1 + ID_FILE_MRU_FOLDER_COUNT) {
    const INT_PTR i = nID - ID_FILE_MRU_FOLDER1;
    return i < m_folders.GetSize() ? m_folders[i] : CString();
  }
  return CString();
}

void CBraskRecentFileList::AddTop(CStringArray& list, const CString& entry, int nLimit) {
  if (entry.IsEmpty() || nLimit <= 0) return;
  for (INT_PTR i = list.GetSize(); i-- > 0;)
    if (list[i] == entry) list.RemoveAt(i);
  list.InsertAt(0, entry);
  if (list.GetSize() > nLimit) list.SetSize(nLimit);
}

void CBraskRecentFileList::Add(LPCSTR lpszPathName) {
  if (lpszPathName == nullptr || *lpszPathName == '\0') return;
  const CString path = lpszPathName;
  AddTop(m_files, path, m_nSize);
  AddTop(m_folders, RecentFolderOf(path), m_nFolderSize);
}

void CBraskRecentFileList::Remove(int nIndex) {
  if (nIndex == -1) {
    m_files.RemoveAll();
  } else if (nIndex >= 0 && nIndex < GetCount()) {
    m_files.RemoveAt(nIndex);
  }
}

void CBraskRecentFileList::SetSize(int nSize) {
  m_nSize = std::max(nSize, 0);
  if (m_files.GetSize() > m_nSize) m_files.SetSize(m_nSize);
}

void CBraskRecentFileList::SetFolderSize(int nSize) {
  m_nFolderSize = std::max(nSize, 0);
  if (m_folders.GetSize() > m_nFolderSize) m_folders.SetSize(m_nFolderSize);
}

void CBraskRecentFileList::ReadSection(LPCSTR lpszSection, LPCSTR lpszEntry, CStringArray& list, int nLimit) {
  list.RemoveAll();
  CRoRegistry reg;
  if (!reg.Open(roGetRegistryRoot() + lpszSection)) return;
  for (int i = 1; i <= nLimit; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "%s%d", lpszEntry, i);
    CString value;
    // A missing entry ends nothing: later entries are still read.
    if (reg.Read(name, value) && !value.IsEmpty()) list.Add(value);
  }
}

void CBraskRecentFileList::WriteSection(LPCSTR lpszSection, LPCSTR lpszEntry, const CStringArray& list,
                                        int nLimit) {
  CRoRegistry reg;
  if (!reg.Create(roGetRegistryRoot() + lpszSection)) return;
  const int count = static_cast<int>(std::min<INT_PTR>(list.GetSize(), nLimit));
  char name[32];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(name, sizeof(name), "%s%d", lpszEntry, i);
    reg.Write(name, list[i - 1]);
  }
  // Entries beyond the list (left by a longer list or a larger limit) go.
  for (int i = count + 1; i <= kMaxStaleEntries; ++i) {
    std::snprintf(name, sizeof(name), "%s%d", lpszEntry, i);
    if (!reg.VerifyValue(name) && i > nLimit) break;
    reg.DeleteValue(name);
  }
}

void CBraskRecentFileList::ReadList() {
  ReadSection(m_strFileSection, "File", m_files, m_nSize);
  ReadSection(m_strFolderSection, "Folder", m_folders, m_nFolderSize);
}

void CBraskRecentFileList::WriteList() {
  WriteSection(m_strFileSection, "File", m_files, m_nSize);
  WriteSection(m_strFolderSection, "Folder", m_folders, m_nFolderSize);
}
