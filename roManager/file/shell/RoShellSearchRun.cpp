#include "file/shell/RoShellSearchRun.h"

#include <sys/stat.h>

#include "afx/afxfile.h"
#include "afx/afxtime.h"
#include "base/RoSyncUI.h"
#include "command/RoManagerModule.h"
#include "file/archive/RoArchive.h"
#include "file/shell/RoShellBrowser.h"
#include "file/dialogs/RoDlgProgress.h"
#include "file/shell/RoShellExtension.h"
#include "file/shell/RoShellListCtrl.h"
#include "file/shell/RoShellSearch.h"
#include "settings/RoMultiFolder.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"
#include "win/winfile.h"

namespace {

enum : UINT {
  IDS_NO_PLACES = 18167,
  IDS_STOPPED = 18168,
  IDS_NOTHING_FOUND = 18169,
  IDS_FOUND = 18170,
  IDS_FOLDER = 19186,
  IDS_CURRENT = 19202,
  IDS_SEARCHING_TITLE = 19204,
};

constexpr DWORD kHiddenFiles = 0x02000000;
constexpr DWORD kArchivesAsFolders = 0x04000000;

CString WithSlash(const CString& path) { return path.IsEmpty() || path.Right(1) != "/" ? path + "/" : path; }

// The patterns of the text, split at ";" and ",", each trimmed of blanks.
std::vector<CString> Patterns(const CString& text) {
  std::vector<CString> out;
  CString part;
  auto flush = [&] {
    part.Trim();
    if (!part.IsEmpty()) out.push_back(part);
    part.Empty();
  };
  for (int i = 0; i < text.GetLength(); ++i) {
    const char c = text[i];
    if (c == ';' || c == ',') {
      flush();
      continue;
    }
    part += c;
    // A trail byte is never a separator.
    if (IsDBCSLeadByteEx(932, BYTE(c)) && i + 1 < text.GetLength()) part += text[++i];
  }
  flush();
  return out;
}

bool Excluded(const char* list, const CString& name) {
  const int dot = name.ReverseFind('.');
  if (list == nullptr || dot < 0) return false;
  CString ext = name.Mid(dot);
  ext.MakeLower();
  for (const CString& token : Patterns(list))
    if (token == ext) return true;
  return false;
}

bool Stop(tagShellSearchInfo* info) { return info->pProgress != nullptr && info->pProgress->IsAbort() != 0; }

// Tests one entry of a pattern's listing; a match joins the found files.
void TestEntry(tagShellSearchInfo* info, const CFileFind& find, const CString& folder) {
  if (find.IsDirectory()) return;
  if (!info->bHidden && find.IsHidden()) return;
  const CString name = find.GetFileName();
  if (Excluded(info->pszExcluded, name)) return;
  if (info->bDateRange) {
    FILETIME written{};
    if (!find.GetLastWriteTime(&written)) return;
    // 100-nanosecond steps since 1601 to seconds since 1970.
    const int64_t ticks = int64_t((uint64_t(written.dwHighDateTime) << 32) | written.dwLowDateTime);
    const int64_t t = ticks / 10000000 - 11644473600LL;
    if (t < info->tFirst || t > info->tLast) return;
  }
  const CString path = folder + name;
  if (info->pPages != nullptr) {
    for (const CRoShellFileSearchPageBase* page : *info->pPages)
      if (page != nullptr && page->DoCheckCondition(path) == 0) return;
  }
  // Exact: names that differ only in case are different files here.
  if (info->setFound.insert(path.GetString()).second) info->arrFound.push_back(path);
}

// Keeps the folder on the walked chain while it is walked.
class ChainLink {
 public:
  ChainLink(tagShellSearchInfo* info, const char* folder) : m_pInfo(info) {
    struct stat st;
    if (::stat(brask::OsPath(folder).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
    for (const auto& walked : info->arrChain)
      if (walked == id) return;
    info->arrChain.push_back(id);
    m_bEntered = true;
  }
  ~ChainLink() {
    if (m_bEntered) m_pInfo->arrChain.pop_back();
  }
  ChainLink(const ChainLink&) = delete;
  ChainLink& operator=(const ChainLink&) = delete;
  bool Entered() const { return m_bEntered; }

 private:
  tagShellSearchInfo* m_pInfo;
  bool m_bEntered = false;
};

}  // namespace

int SearchFolder(tagShellSearchInfo* info, const char* folderPath, int depth) {
  if (info == nullptr || folderPath == nullptr) return 1;
  // Unreadable, or a link back to a folder being walked: passed over.
  const ChainLink link(info, folderPath);
  if (!link.Entered()) return 1;
  const CString folder = WithSlash(folderPath);

  ++info->nFolders;
  if (info->pProgress != nullptr) {
    CString text;
    text.Format("%s: %s", static_cast<const char*>(roManagerString(IDS_FOLDER)), static_cast<const char*>(folder));
    info->pProgress->ShowProgress(text, -1);
    info->pProgress->StepProgress(info->nFolders);
  }

  for (const CString& pattern : Patterns(info->strPatterns)) {
    CFileFind find;
    for (BOOL more = find.FindFile(folder + pattern); more;) {
      more = find.FindNextFile();
      if (Stop(info)) return 0;
      TestEntry(info, find, folder);
    }
  }

  CFileFind find;
  for (BOOL more = find.FindFile(folder + "*.*"); more;) {
    more = find.FindNextFile();
    if (Stop(info)) return 0;
    if (!find.IsDirectory() || find.IsDots()) continue;
    if (!info->bHidden && find.IsHidden()) continue;
    if (SearchFolder(info, folder + find.GetFileName() + "/", depth + 1) == 0) return 0;
  }
  return 1;
}

int SearchRunProc(CRoSyncUI* pProgress, long lData) {
  auto* info = reinterpret_cast<tagShellSearchInfo*>(lData);
  if (info == nullptr) return 0;
  info->pProgress = pProgress;
  if (pProgress != nullptr) pProgress->ShowProgress(nullptr, 100);
  info->arrFound.clear();
  info->setFound.clear();
  info->arrChain.clear();
  info->nResult = 0;
  const int places = info->pPlaces != nullptr ? info->pPlaces->GetCount() : 0;
  for (int i = 0; i < places; ++i) {
    CString name, path;
    info->pPlaces->GetFolder(i, &name, &path);
    SearchFolder(info, WithSlash(path), 0);
    if (Stop(info)) {
      info->nResult = kShellSearchStopped;
      break;
    }
  }
  if (pProgress != nullptr) pProgress->HideProgress();
  return info->nResult == kShellSearchStopped ? 0 : 1;
}

int roShellSearchRun(CRoShellSearchTab* pTab, CRoShellListCtrl* pList, DWORD dwCondition, HWND hOwner,
                     CRoShellBrowser* pBrowser) {
  if (pTab == nullptr || pList == nullptr) return -1;

  CRoMultiFolder places;
  if (pTab->m_bPlace && !pTab->m_strPlace.IsEmpty() && pTab->m_strPlace.Find('<') < 0)
    places.SetFolder(-1, roManagerString(IDS_CURRENT), pTab->m_strPlace, 0);
  for (int i = 0; i < pTab->m_runPlaces.GetCount(); ++i) {
    CString name, path;
    pTab->m_runPlaces.GetFolder(i, &name, &path);
    bool known = false;
    for (int j = 0; j < places.GetCount() && !known; ++j) {
      CString knownName, knownPath;
      places.GetFolder(j, &knownName, &knownPath);
      known = knownPath == path;
    }
    if (!known) places.SetFolder(-1, name, path, 0);
  }
  if (places.GetCount() == 0) {
    ::MessageBoxA(hOwner, roManagerString(IDS_NO_PLACES), "", MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
    return -1;
  }
  // The thumbnail maker's records name the files listed now.
  if (pBrowser != nullptr) {
    pBrowser->StopImageMaking(1);
    pBrowser->ShowSearchRunning();
  }

  tagShellSearchInfo info;
  info.pList = pList;
  info.strPatterns = pTab->m_strPatterns;
  info.pPlaces = &places;
  info.bHidden = (dwCondition & kHiddenFiles) != 0 ? 1 : 0;
  info.bDateRange = pTab->m_bDate;
  info.tFirst = pTab->m_tFirst;
  info.tLast = pTab->m_tLast;
  if (pTab->m_bCondition && pTab->m_nChosen >= 0 && !pTab->m_arrPages.empty()) info.pPages = &pTab->m_arrPages;
  const CString excluded = (dwCondition & kArchivesAsFolders) != 0 ? CString(CRoArchive::CanHandle()) : CString();
  if ((dwCondition & kArchivesAsFolders) != 0) info.pszExcluded = excluded;

  pList->AddListFile(nullptr);
  pList->ClearList();
  int ran = 0;
  {
    CRoDlgProgress dlg;
    ran = dlg.DoModal(roManagerString(IDS_SEARCHING_TITLE), SearchRunProc, reinterpret_cast<long>(&info), 1);
  }
  const bool stopped = info.nResult == kShellSearchStopped || (ran == 0 && info.pProgress != nullptr);

  // The matches become the list's files, shown with the list's own filter.
  for (const CString& path : info.arrFound) pList->AddListFile(path);
  if (!info.arrFound.empty()) pList->RebuildList("", "");
  // The browser that ran the search then gives its folder combo the entry
  // "検索結果" and its file-name bar the tab's patterns.

  const int found = info.arrFound.empty() ? 0 : pList->GetItemCount();
  CString message = stopped ? roManagerString(IDS_STOPPED) + "\n" : CString();
  if (found > 0) {
    CString count;
    count.Format(roManagerString(IDS_FOUND), found);
    message += count;
  } else {
    message += roManagerString(IDS_NOTHING_FOUND);
  }
  ::MessageBoxA(hOwner, message, "", MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
  return found;
}
