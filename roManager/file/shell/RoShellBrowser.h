// The shell browser's settings shared by every browser of the process (the
// record "BrowserGeneral" "Settings" below the user settings' registry path)
// and the browser object.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "afx/afxcoll.h"
#include "afx/afxstr.h"
#include "file/dialogs/RoFileTypeFilter.h"
#include "settings/RoMultiFolder.h"
#include "win/wintypes.h"

class CDlgBarShellFilename;
class CRoConverter;
class CRoConvItem;
class CRoFileComboBox;
// Whether code page 932 holds the text typed in the box (none: yes); a warning names it when not.
bool roFileComboTextUsable(const CRoFileComboBox* box);
class CRoShellFormFrame;
class CRoShellListCtrl;
class CRoShellListFrame;
class CRoShellSearchTab;
class CRoShellTreeCtrl;
class CRoShellTreeView;
class CRoValueStore;
class CObject;
class CWnd;
class QDialog;
class QWidget;
struct tagMSG;
struct tagNMHDR;
struct tagNMLISTVIEW;
struct tagNMLVGETINFOTIPA;

// Twelve little-endian 32-bit fields, version 7.
struct tagBrowserCommonAttr {
  int32_t nVersion;
  int32_t nPreviewCx;
  int32_t nPreviewCy;
  int32_t nListCx;
  int32_t nListCy;
  int32_t bHiddenFiles;
  int32_t bShellThumbnail;
  int32_t nTooltipMode;
  int32_t bNoColumnPlugins;
  int32_t nMaxFileHistory;
  int32_t nMaxSearchName;
  int32_t nMaxSearchPlace;
};
static_assert(sizeof(tagBrowserCommonAttr) == 48);

// The browser's window state: the record "Window" below
// "BrowserSettings\" and the browser's key, 100 bytes, version 7.
struct tagBrowserWindowAttr {
  int32_t nVersion;
  int32_t dwFlags;  // bits: 0 hidden files, 3 condition 0x08000000, 4 shell thumbnails, 5 always
  int32_t rcWindow[4];
  int32_t bPreview;
  int32_t nColumn0;  // 0 or less: no layout stored
  int32_t nColumn1;
  int32_t nReserved1;
  int32_t nViewStyle;  // 0 thumbnails .. 4 details
  int32_t nFilterIndex;
  int32_t bSearchPlace;
  int32_t bSearchDate;
  SYSTEMTIME stFrom;
  SYSTEMTIME stTo;
  int32_t bSearchCond;
  int32_t nSearchCond;
  int32_t nReserved2;
};
static_assert(sizeof(tagBrowserWindowAttr) == 100);

// Browse-condition bits of the shell browser.
enum : DWORD {
  RO_SHBROWS_OVERWRITE = 0x00000002u,
  RO_SHBROWS_HIDEREADONLY = 0x00000004u,
  RO_SHBROWS_MULTI = 0x00000200u,
  RO_SHBROWS_SAVE = 0x01000000u,
  RO_SHBROWS_HIDDEN = 0x02000000u,
  RO_SHBROWS_ARCHIVE = 0x04000000u,
  RO_SHBROWS_NOTHUMBREFRESH = 0x08000000u,
};

// What the browser's thumbnails reach.
class CRoFig;
class CRoPreviewBmpEx;
class CRoShellFormFrame;
class CRoShellListCtrl;
class CRoShellTreeView;
struct tagNMLVCUSTOMDRAW;

// The system's own file open and save dialog over the shell namespace. This
// object holds the caller's settings, the filter list, the stored records and
// histories, the test of a save target and the result the caller reads;
// DoModal shows it as a resizable dialog (folder combo, form frame with tree,
// list and file-name bar) that reacts to its parts' notifications, keys and
// menus. Without a window the list's state at the end is handed in through
// SetListState.
class CRoShellBrowser {
 public:
  // An item chosen in the list: its name and, for a search result, its folder.
  struct ListItem {
    CString name;
    CString location;
  };
  // What the list shows when the dialog ends.
  struct ListState {
    CString folder;
    int bShellListed = 0;
    int bArchiveMode = 0;
    std::vector<ListItem> selected;
  };

  explicit CRoShellBrowser(CWnd* pParentWnd = nullptr);
  ~CRoShellBrowser();
  CRoShellBrowser(const CRoShellBrowser&) = delete;
  CRoShellBrowser& operator=(const CRoShellBrowser&) = delete;

  // Reads the stored record into the process-wide one; returns 0.
  static int ReadCommonAttr();
  // The preview and list image sizes (either pointer may be null); returns 1.
  static int GetCommonImageSize(SIZE* pPreview, SIZE* pList);
  // The process-wide record.
  static tagBrowserCommonAttr& CommonAttr();
  // The window record of the last browser of the process.
  static tagBrowserWindowAttr& WindowAttr();

  // Settings given before the dialog runs.
  void SetRegistryKey(const char* lpszKey, int bSaveHistory);
  const CString& GetRegistryKey() const { return m_strRegKey; }
  // With the window the title follows at once.
  void SetCaption(const char* lpszCaption);
  const CString& GetCaption() const { return m_strCaption; }
  // The title: the caption, else the open or save title.
  CString GetTitle() const;
  // Store the size, stop the thumbnail maker and drop its images, and hand
  // the size to the maker and to the tree view (preview) or the list.
  void SetPreviewImageSize(int cx, int cy);
  void SetListImageSize(int cx, int cy);
  SIZE GetPreviewImageSize() const { return m_sizePreview; }
  SIZE GetListImageSize() const { return m_sizeList; }
  void SetFileHistory(const CStringArray& history);
  const CStringArray& GetFileHistory() const { return m_fileHistory; }
  void SetFileTypeFilter(int nMask) { m_types.SetFileTypeFilter(nMask); }
  // The previous flags; a negative value only reads.
  DWORD SetBrowsCondition(DWORD dwCond);
  DWORD GetBrowsCondition() const { return m_dwCond; }
  void SetPluginMask(DWORD dwMask) { m_dwPluginMask = dwMask; }
  DWORD GetPluginMask() const { return m_dwPluginMask; }
  void SetFolderList(const CRoMultiFolder* pList, int nIndex);
  CRoMultiFolder& GetFolderList() { return m_folderList; }
  int GetFolderIndex() const { return m_nFolderIndex; }
  // The folder combo's texts at the start: each folder-list entry as
  // "name  -  path", then a current folder found in none of them (added to
  // the list too). Sets the folder index, or the current folder from the
  // first entry when none was given.
  std::vector<CString> PrepareFolders();
  // Without the window only the current folder is set; with it the tree and
  // the list show the folder.
  void SetFolder(const char* lpszFolder);
  // Splits off the folder (an archive's path at "|", else at the last
  // separator); the name part becomes the file name. Returns 0.
  int SetFileName(const char* lpszPath, int bSelect = 0);
  const CString& GetFileNameText() const { return m_strFileName; }
  int SetDefExt(const char* lpszExt);
  const CString& GetDefExt() const { return m_strDefExt; }
  // Before the window exists: a text with an index of 0 or more replaces the
  // filter string; an index of 0 or more becomes the filter index.
  void SetFilterString(const char* lpszFilter, int nIndex, int bRefresh = 0);
  const CString& GetFilterString() const { return m_strFilter; }
  void SetUserFileExts(const char* lpszExts);
  void SetThumbnailAlt(const char* lpszExt) { m_strThumbAlt = lpszExt != nullptr ? lpszExt : ""; }
  // Index below 0 switches the box off; 1.
  static int SetAdditionalCheckBox(int nIndex, int bEnable, const char* lpszText, int nValue);
  static int GetAdditionalCheckBoxValue(int nIndex);
  // The box's text, control id (0 when it is off), enable flag and value; the value as the user left it.
  static void GetAdditionalCheckBox(CString& text, int& id, int& enabled, int& value);
  static void SetAdditionalCheckBoxValue(int nValue);
  // 0 none, 1 simple, 2 detailed.
  int GetTooltipMode() const { return m_nTooltipMode; }
  void SetHelpID(UINT nID) { m_nHelpID = nID; }
  UINT GetHelpID() const { return m_nHelpID; }

  // Stored settings.
  // What the dialog reads as it is made: the common record (and its
  // defaults), the window record of the key, hidden files from the
  // condition, and the file history unless one was given. Returns 1.
  int LoadSettings();
  int SetGeneralAttr();
  // Reads "Window" of the key into the process-wide record; 1 when read.
  int ReadWindowAttr();
  static void SaveHistory(CRoValueStore& reg, int nMax, const char* lpszPrefix, const CStringArray& history);
  // Values "prefix01" on, up to the first missing one; empty ones skipped.
  static void ReadHistory(const CRoValueStore& reg, const char* lpszPrefix, CStringArray& history);
  // "BrowserSettings\" + key below the user settings' path.
  CString GetSettingsPath() const;

  // Filters.
  int MakeFigFilterString();
  // The filter at the start: the list built when none was given, the entry
  // chosen by the file name's extension (else the first), the default
  // extension of its single pattern, then (for the drawing key, when neither
  // the name nor that extension is usable) the entry stored at the last close.
  void PrepareFilters();
  int GetFirstConvEntry() const { return m_nFirstConv; }
  int GetFilterIndex() const { return m_nFilterIndex; }
  void SetFilterIndex(int nIndex);
  const CString& GetCurrentPattern() const { return m_strPattern; }
  // The entries of the filter string as (description, pattern).
  std::vector<std::pair<CString, CString>> GetFilterEntries() const;
  // The entry whose pattern holds the name's extension (the second match when
  // there are several; in save mode while starting the first, moved to the
  // entry of the write version its converter was last told to use); -1.
  int FindFilterByName(const char* lpszName, int bInitialising);
  // Save mode: gives the name the extension of the current pattern; 1 when it did.
  int SetFileExtension(CString* pName);
  int FindKnownExtPos(const char* lpszName) { return m_types.FindKnownExtPos(lpszName); }
  // The typed name's length and characters against the current folder: an
  // empty text when it may be used, else the warning to show.
  CString CheckTypedName(const CString& text) const;

  // Interprets the text typed into the file-name field: 0 when it names the
  // file chosen, 1 when the dialog stays open (a folder was entered, a
  // pattern chosen, or a warning shown).
  int OnFileNameEditFixed(const char* lpszText);

  // Confirming and the result.
  // The list's folder becomes the current folder.
  void SetListState(const ListState& state);
  // The caption of the questions before a file is replaced when the parent
  // has no window of its own (with one, its title).
  void SetOwnerText(const char* lpszText) { m_strOwnerText = lpszText != nullptr ? lpszText : ""; }
  // 1 when the save target may be written; asks before replacing a file.
  int CreateTest(const char* lpszPath);
  // Save mode: 1 when the target may be written; else the warning was shown
  // (none when the user declined to replace the file).
  int CheckSaveTarget();
  // Confirms: 1 when the dialog ends with IDOK (the result is collected and
  // the settings stored), 0 when it stays open.
  int OnOK();
  // Cancel: stores the settings and collects what was chosen.
  void OnCancel() { SaveResult(0); }
  void SaveResult(int bOk);
  int GetFileCount() const { return m_resultNames.GetSize(); }
  const char* GetFileName(int nIndex) const;
  const char* GetFileName() const { return GetFileName(-1); }
  const char* GetFilePath(int nIndex) const;
  const char* GetFilePath() const { return GetFilePath(-1); }
  const CString& GetCurrentFolder() const { return m_strCurFolder; }
  const CString& GetResultFolder() const { return m_strResultFolder; }
  void SetForReadOnly(int bReadOnly) { m_bReadOnlyBox = bReadOnly; }
  int IsForReadOnly() const { return m_bOpenReadOnly; }
  // The list's archive flag while the list exists, else the one it had at the end.
  int IsArchiveFolder() const;
  int IsShellListedAtClose() const { return m_bShellAtClose; }
  CRoConverter* GetConverter();
  CRoConvItem* GetConvItem();
  CRoConverter* GetConverter(const char* lpszExt);
  // The selected converter, handed to the list frame as well.
  void SetConverter(CRoConverter* pConv);
  CRoConvItemCtrl& GetConvItems() { return m_types.GetConvItems(); }

  // ---- the dialog window
  enum : UINT {
    IDC_FOLDER_COMBO = 10001,
    IDC_SHELL_TREE = 10010,
    IDC_SHELL_LIST = 10011,
    ID_TIMER_UPDATE = 500,
    IDR_SEARCH_MENU = 13021,
    WM_RO_INITIALUPDATE = 0x0364,
  };
  // One entry of the keyboard table: control id, owner (0 the browser, 1 the
  // file-name bar, 2 the search pane, 3 the tree view), Alt key, window.
  struct KeyControl {
    UINT nID;
    int nOwner;
    char chKey;
    QWidget* pWnd;
  };
  static constexpr int KEY_CONTROLS = 17;
  static KeyControl* GetKeyControls();

  // Runs the dialog: IDOK or IDCANCEL.
  int DoModal();
  QDialog* GetDialog() const { return m_pDlg; }
  // Whether the dialog's window shows.
  bool IsDialogShown() const;
  // The tree pane shows its folder tab.
  void ShowFolderTab();
  HWND GetSafeHwnd() const { return m_hWnd; }
  CRoFileComboBox* GetFolderCombo() const { return m_pFolderCombo; }
  CRoShellFormFrame* GetFormFrame() const { return m_pFormFrame; }
  CRoShellListFrame* GetListFrame() const;
  CRoShellListCtrl* GetShellListCtrl() const;
  CRoShellTreeCtrl* GetShellTreeCtrl() const;
  CRoShellTreeView* GetShellTreeView() const;
  CDlgBarShellFilename* GetFileNameDlg() const;
  CRoFileComboBox* GetCbFilename() const;
  CRoFileComboBox* GetCbFilterList() const;
  CRoShellSearchTab* GetSearchDlg() const { return m_pSearch; }

  // Set-up of the window (in this order), and its end.
  int OnCreate();
  int OnInitDialog();
  void OnInitialUpdate();
  void OnDestroy();

  // Messages sent to the window and commands of its parts.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  BOOL OnCommand(UINT nID, UINT nCode);
  // 1 for a handled notification of the tree or the list, else 0.
  LRESULT OnNotify(tagNMHDR* pHdr);
  // Keys and wheel before the controls see them: TRUE swallows the message.
  BOOL PreTranslateMessage(tagMSG* pMsg);
  void OnTimer(UINT_PTR nIDEvent);
  int OnHelpInfo();

  // Tree and list events.
  void OnTreeItemchanged();
  void OnChangedListFolder();
  void OnListItemchanged(tagNMLISTVIEW* pNM);
  void OnListDoubleClicked(tagNMLISTVIEW* pNM);
  void OnListRightClicked(tagNMLISTVIEW* pNM);
  void OnTreeClicked();
  void OnTreeRightClicked();
  void OnListItemInfotip(tagNMLVGETINFOTIPA* pTip);
  void OnListViewStyleRange(UINT nID);
  void OnListViewStylechanged();
  LRESULT OnWmFileChangeInfo(WPARAM wParam, LPARAM lParam);
  // Puts the view styles (menu 13020) into the "表示(&V)" item of the popup;
  // the item goes when the styles cannot be given.
  void OnWmInitMenuPopup(HMENU hPopup);

  // Tool bar commands.
  void OnBtnFolderup();
  void OnTbMkdir();
  void OnTbInformation();
  void OnBtnConfig();
  void OnSearchRun();
  // Command 11065: the search tab takes the right-clicked or current folder as its place.
  void OnCmdShellSearch();

  // Combo and button commands.
  void OnSelchangeCbFilterlist();
  void OnDropdownCbFilterList();
  void OnSelchangeCbFolderlist();
  int OnComboSelChanged(UINT nID, int nIndex);
  void OnSelchangeCbFilename();
  // While the history list is open a typed name of the current folder shows
  // its history entry; closing the list without a choice gives the typed
  // text back.
  void OnDropdownCbFilename();
  void OnCloseupCbFilename();
  void OnBtnOpen();
  // The window's OK: the list's state is taken, then OnOK decides.
  void OnWindowOK();
  void OnWindowCancel();
  void OnClose();
  // Selects the item named (a folder part must match its location); its index or -1.
  int SelectListFile(const char* lpszPath);

  // The status panes.
  void ShowStatusInfo();
  void SetPaneText(int nPane, const char* lpszText, int bUpdate = 1);
  // The status panes while a search runs: only the image-making pane speaks.
  void ShowSearchRunning();
  // "1.5 KB" style: bytes below 1024, else KB, MB or GB with two decimals at most.
  static CString SizeText(double bytes);

 private:
  void InsertHistory(const CString& path);
  // The list's folder, listing flags and chosen items as the result needs them.
  void TakeListState();
  void FillFolderCombo();
  void FillFilterCombo();
  void FillHistoryCombo();
  // The window's rectangle, splitter, views and search pane into the record (with the window).
  void SaveWindowAttr(tagBrowserWindowAttr& w);
  // The list frame stores its column layout (with the window).
  void SaveColumnLayout();
  // The caption of the questions: the parent window's title, else the text handed in.
  CString OwnerText() const;
  void RegisterChangeNotify(const CString& folder);
  void ShowContextMenu(const CString& folder, const std::vector<CString>& items, POINT pt);
  void TunnelTo(const char* lpszPath);
  // The window's side of SetFilterString: choose by a name (-1, -3), fill
  // (-2) or select (0 or more) the filter combo's entries.
  void ApplyFilterWindow(const char* lpszText, int nIndex, int bRefresh);
  // The list's filter with the window, else the current pattern.
  CString CurrentListFilter() const;
  // Lists the current folder again with the current pattern (with the window).
  void RebuildWithPattern();
  // Selects the history entry of the name, else shows the name in the field.
  void ShowNameInBar(const CString& name);
  // The bar's text reset to the text, with no history entry chosen.
  void ResetNameBar(const CString& text);
  // The file-name field's text selected.
  void SelectNameText();
  // Selects the name's item as the one to act on: focused, in view, with the list focused.
  int SelectNameInList(const CString& name);
  // The list shows search results (a file list).
  bool IsFileListShown() const;
  void WriteSettings(int bOk);
  CRoConvItem* ItemOfEntry(int nEntry);
  // The entry of the write version that the converter of this entry's item
  // was last told to use, among the items that follow; else the entry itself.
  int StoredWriteVersionEntry(int nEntry);

  CWnd* m_pParent;
  int m_bInitialising = 1;
  CRoFileTypeFilter m_types{CRoFileTypeFilter::STYLE_CUSTOM};
  int m_nFirstConv = -1;
  int m_bShellThumbs = 1;
  CString m_strRegKey{"General"};
  int m_bSaveHistory = 1;
  CString m_strCaption;
  CString m_strFilter;
  CString m_strDefExt;
  CString m_strThumbAlt;
  CString m_strPattern;
  int m_nFolderIndex = -1;
  int m_nFilterIndex = -1;
  CString m_strFileName;
  CString m_strCurFolder;
  DWORD m_dwCond = 0;
  DWORD m_dwPluginMask = 0;
  SIZE m_sizePreview{230, 188};
  SIZE m_sizeList{115, 94};
  int m_nTooltipMode = 1;
  CStringArray m_fileHistory;
  CRoMultiFolder m_folderList;
  CRoConverter* m_pSelConv = nullptr;
  CRoConverter* m_pFileConv = nullptr;
  UINT m_nHelpID = 58144;
  ListState m_list;
  int m_bReadOnlyBox = 0;
  int m_bOpenReadOnly = 0;
  CString m_strResultFolder;
  CStringArray m_resultNames;
  int m_bShellAtClose = 0;
  int m_bArchiveAtClose = 0;
  CString m_strOwnerText;

  // The window and its parts; null outside DoModal.
  QDialog* m_pDlg = nullptr;
  HWND m_hWnd = nullptr;
  CRoFileComboBox* m_pFolderCombo = nullptr;
  CRoShellFormFrame* m_pFormFrame = nullptr;
  CRoShellSearchTab* m_pSearch = nullptr;
  int m_nFixedFolders = 0;
  int m_nFilterCount = 0;
  int m_nHistoryCount = 0;
  int m_bShareListing = 0;
  int m_nChangeNotify = 0;
  std::vector<CObject*> m_arrTipPlugins;
  int m_bFilterExtra = 0;
  // The file-name combo's selection and the typed text kept while its list is open.
  int m_nDropSel = -1;
  int m_bDropText = 0;
  CString m_strDropText;
  int m_nDropSelStart = -1;
  int m_nDropSelLength = 0;
  int m_nDropCursor = 0;

  // ---- thumbnails of the list and of the tree view's preview area
 public:
  enum : UINT { ID_MAKE_IMAGES = 13007, ID_RESET_IMAGES = 13029 };
  // The windows the thumbnails go to, handed over once they exist (null
  // frees them): the browser's window (null makes the images on this
  // thread), the form frame with its status bar, the list and the tree
  // view (null: the frame's). The list's thumbnail callback is set.
  void SetThumbnailWindows(HWND hWnd, CRoShellFormFrame* pFrame, CRoShellListCtrl* pList = nullptr,
                           CRoShellTreeView* pTreeView = nullptr);
  CRoPreviewBmpEx& GetPreviewBmp() const;
  // The extension the thumbnail maker gives files whose alternative is "*":
  // the application's first document kind's, without its dot.
  static CString NativeExtension();
  int GetImagePosition() const { return m_nImagePos; }
  int GetPendingThumbnails() const { return m_nPendingThumbs; }
  // The list's callback for an item's thumbnail; the bitmap stays the browser's.
  static HBITMAP GetListImageCallBack(tagNMLVCUSTOMDRAW* pDraw, LPARAM lParam);
  // When idle: makes the thumbnails asked for since the last idle time.
  void OnIdleUpdateCmdUI();
  // Queues one item ({n, n}) or the visible items (around the first of the
  // two ints lParam points at, or from the top) and starts the maker; 0.
  LRESULT OnMsg_RunMakeImage(WPARAM wParam, LPARAM lParam);
  // Queues every file of the list and, unless bQueueOnly, makes their
  // images; 0 without a list.
  int RunMakeImage(int bClear, int bQueueOnly);
  void OnBtnMakeimage();
  void OnListRebuildThumnail();
  // The maker's reports (step and queue entry); 0.
  LRESULT OnPreviewImageCreated(WPARAM wParam, LPARAM lParam);
  // A change of the folder created the item or gave it a new name.
  void OnListItemDataChanged(int nItem);
  // A change notification removes the item: the file-name field lets go of its name.
  void OnListItemRemoved(int nItem);
  // Stops the maker and waits for it; with bClear its records go.
  void StopImageMaking(int bClear);
  // Status pane 1: what the maker is making.
  void ShowImageStatus();
  // Draws a drawing's images into the thumbnail catalog: type 3 only when
  // they are missing, outdated or provisional; type 2 marks them
  // provisional. 0, -1 (no sizes), -1001 (no device context), -1002 (no brush).
  static int MakeImageFig(int nType, const char* lpszPath, CRoFig* pFig);

 private:
  struct Thumbs;
  struct ThumbsDeleter {
    void operator()(Thumbs* p) const;
  };
  static Thumbs* NewThumbs();
  CRoShellListCtrl* ThumbList() const;
  void SetImagePane(const char* lpszText);
  // A new image size of slot 0 (preview) or 1 (list) reaches the maker and the view showing it.
  void ApplyImageSize(int nSlot);
  void RepaintListItem(int nItem, bool bOnlyVisible);

  std::unique_ptr<Thumbs, ThumbsDeleter> m_pThumbs{NewThumbs()};
  int m_nImagePos = -2;
  int m_nPendingThumbs = 0;
  int m_nPendingFirst = -1;
  int m_nPendingLast = -2;
};
