// The shell browser's file search: the places the search tab gathered are
// walked on the progress dialog's worker; every file is tested against the
// name patterns, the hidden-file rule, the archive exclusion, the date range
// and the search-condition pages; the matches fill the file list.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "afx/afxstr.h"
#include "win/wintypes.h"

class CRoMultiFolder;
class CRoShellBrowser;
class CRoShellFileSearchPageBase;
class CRoShellListCtrl;
class CRoShellSearchTab;
class CRoSyncUI;

struct tagShellSearchInfo {
  void* pBrowser = nullptr;
  CRoSyncUI* pProgress = nullptr;  // set when the worker starts
  CRoShellListCtrl* pList = nullptr;
  CString strPatterns;
  const CRoMultiFolder* pPlaces = nullptr;
  int bHidden = 0;
  int bDateRange = 0;
  int64_t tFirst = 0, tLast = 0;  // seconds since 1970
  const std::vector<CRoShellFileSearchPageBase*>* pPages = nullptr;
  const char* pszExcluded = nullptr;  // extensions joined by ";", or null
  int nResult = 0;                    // -9999 when stopped
  int nFolders = 0;

  // The matches in the order found; a path differing only in case is not added again.
  std::vector<CString> arrFound;
  std::set<std::string> setFound;
  // The folders being walked (device and inode), so that a link back up is not followed.
  std::vector<std::pair<dev_t, ino_t>> arrChain;
};

// The stop answer of a search.
constexpr int kShellSearchStopped = -9999;

// The worker routine: 1 when the search ran to its end, 0 when stopped.
int SearchRunProc(CRoSyncUI* pProgress, long lData);
// Walks one folder (with a final "/") and those below it; 0 when stopped.
int SearchFolder(tagShellSearchInfo* pInfo, const char* folder, int depth);

// The browser's command 11028: searches the tab's places under the progress
// dialog and fills the list with what was found. dwCondition is the
// browser's condition word (bit 25 hidden files, bit 26 archives excluded).
// The browser's thumbnail maker, when given, is stopped and emptied first and its
// status panes say that a search runs.
// The number of files found, or -1 when nothing ran.
int roShellSearchRun(CRoShellSearchTab* pTab, CRoShellListCtrl* pList, DWORD dwCondition, HWND hOwner,
                     CRoShellBrowser* pBrowser = nullptr);
