// The shell browser's search tab: file name patterns, the current place,
// additional places, a range of last-modified dates and saved search
// conditions (".sch" files in the user's data folder, written and read
// through the search-condition sheet). The tab tests its input and asks the
// browser to run the search with command 11028; the search itself walks the
// places on the progress dialog's worker (RoShellSearchRun.cpp).
//
// The tab keeps the values of its controls in its members; its window
// (RoShellSearchQt.cpp) shows them and writes every change back at once, so
// the tab works the same with or without a window.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "afx/afxcoll.h"
#include "afx/afxstr.h"
#include "settings/RoMultiFolder.h"
#include "ui/uiframe.h"
#include "win/wintime.h"
#include "win/wintypes.h"

class CDlgFileSearchSheet;
class CRoShellFileSearchPageBase;
class QWidget;

// The tab's control ids (those the browser and the tests send or read).
enum : UINT {
  IDC_SEARCH_NAME = 11026,
  IDC_SEARCH_PLACE_ON = 17011,
  IDC_SEARCH_PLACE = 11037,
  IDC_SEARCH_DATE_ON = 11031,
  IDC_SEARCH_FIRST = 11029,
  IDC_SEARCH_LAST = 11030,
  IDC_SEARCH_COND_ON = 11034,
  IDC_SEARCH_CONDITIONS = 11032,
  IDC_SEARCH_COND_ADD = 11023,
  IDC_SEARCH_PLACES = 11027,
  IDC_SEARCH_PLACE_ADD = 11022,
  IDC_SEARCH_RUN = 11028,
};

// The patterns split at ";", each trimmed of blanks, empty ones dropped, joined by ";".
CString roShellNormalizeFileSpec(const char* text);
// Puts the text at the top of the list, removing an entry equal to it without
// regard to case (file names compared in their normalised form).
void roShellAddHistory(CStringArray& list, const char* text, bool fileNames);
// False for a condition name that cannot be part of a file name: empty, or
// holding "/", "\" or "..".
bool roShellIsConditionName(const char* name);
// The folder of the saved searches: "Brask/SavedSearch/" in the user's data
// folder ($XDG_DATA_HOME, else ~/.local/share), with a final "/".
CString roShellSavedSearchFolder();

class CRoShellSearchTab : public CWnd {
 public:
  CRoShellSearchTab();
  ~CRoShellSearchTab() override;
  CRoShellSearchTab(const CRoShellSearchTab&) = delete;
  CRoShellSearchTab& operator=(const CRoShellSearchTab&) = delete;

  // ---- the window (RoShellSearchQt.cpp)
  // Creates the page window, hidden, in the parent.
  QWidget* Create(QWidget* parent);
  QWidget* GetWidget() const;
  // Shows the members in the controls (the controls write back by themselves).
  void ShowData();
  // Gives the file-name combo the focus.
  void FocusName();

  // ---- set-up and the browser's calls
  // Once the histories, the additional places and the mask are set.
  void InitControls();
  // Shows the path (with a final "/") in the place combo.
  void SetSearchPlace(const char* path);
  // Keeps the days and the histories for the browser's stored record.
  void SaveResult();
  // The saved-search file operations "D", "N", "R", "W" (upper case reports
  // failures, lower case is silent); text is a name or "old=new". Nonzero on success.
  int AccessCondition(const char* text, const char* op, int row);

  // ---- commands
  void OnConditionNew();
  void OnConditionEdit(int row);
  void OnConditionDelete(int row);
  void OnConditionRename(int row);
  // Appends a chosen folder as a checked additional place ("追加フォルダ-%d").
  void AddPlace(const char* folder);
  // The folder selection, then AddPlace.
  void OnAddPlace();
  // Command 11028 on the tab: tests the input, fills the run places and
  // patterns and posts 11028 to the notify window. Nonzero when it did.
  int OnRun();

  // ---- stored between openings (the browser's record)
  CStringArray m_arrNameHistory;
  CStringArray m_arrPlaceHistory;
  CRoMultiFolder m_places;  // additional places: name "\n" path
  int m_bPlace = 1;
  int m_bCondition = 1;
  int m_bDate = 0;
  SYSTEMTIME m_stFirst{};
  SYSTEMTIME m_stLast{};
  int m_nChosen = 0;

  // ---- the controls' values
  CStringArray m_arrNameCombo;
  CString m_strName;
  int m_nNameSel = -1;
  CStringArray m_arrPlaceCombo;
  CString m_strPlace;
  int m_nPlaceSel = -1;
  int64_t m_tFirst = 0;  // seconds since 1970, local day's start
  int64_t m_tLast = 0;   // and end
  CStringArray m_arrConditions;  // rows of the condition list
  int m_nSelected = -1;           // its selected row
  std::vector<int> m_arrPlaceChecked;

  // ---- the search about to run
  CRoMultiFolder m_runPlaces;
  CString m_strPatterns;
  int m_nPatternChoice = -1;
  int m_nLoaded = -1;

  int m_nPlacesAtOpen = 0;
  int m_nPlacesAdded = 0;
  std::vector<CRoShellFileSearchPageBase*> m_arrPages;  // owned
  std::unique_ptr<CDlgFileSearchSheet> m_pSheet;
  CString m_strFolder;  // saved searches, with a final "/"
  DWORD m_dwPluginMask = 0;
  HWND m_hNotifyWnd = nullptr;

  CString ConditionPath(const char* name) const;

 private:
  struct Window;
  int Box(const CString& text, UINT type) const;
  void SelectCondition(int row);
  bool ConditionRowValid(int row) const { return row >= 0 && row < int(m_arrConditions.GetSize()); }
  std::unique_ptr<Window> m_pWindow;
};
