// The shell browser's file list: one record per listed item, kept by the list
// and shown through a table model. A folder or an explicit list of files is
// listed; the slow texts (type names, attribute letters, plug-in column
// texts) are filled by a low-priority detail worker or on demand.
#pragma once

#include <QAbstractTableModel>
#include <dirent.h>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "afx/afxcoll.h"
#include "afx/afxstr.h"
#include "file/archive/RoArchive.h"
#include "win/winfile.h"
#include "win/wintypes.h"

class CRoShellListColumnBase;
class CRoShellListCtrl;
class CRoTimePrintEx;
class QAbstractItemView;
class QHeaderView;
class QImage;
class QWidget;
struct tagNMLVCUSTOMDRAW;
struct stat;

struct _tLISTFILEINFO {
  // Folder mark: the item is a folder or is shown as one.
  static constexpr DWORD FOLDER_MARK = 0x01000000;
  // The listing gave no file data for the item.
  static constexpr DWORD NO_FILE_DATA = 0x08000000;
  // dwState: the lazy fields have been filled.
  static constexpr DWORD DETAILS_FILLED = 0x00010000;
  static constexpr int PLUGIN_TEXTS = 24;

  char* pszName;
  char* pszLocation;
  char* pszType;
  char* pszAttrib;
  ULONGLONG nSize;
  DWORD dwAttributes;
  FILETIME ftModified;
  int nImage;
  DWORD dwState;
  char* pszColumnText[PLUGIN_TEXTS];  // plug-in columns 6 to 29, in column order
  // Classic mode: the item's data, its folder mark with its serial number.
  DWORD dwItemData;
};

// The list's rows as Qt sees them; the list owns it.
class CRoShellListModel : public QAbstractTableModel {
 public:
  explicit CRoShellListModel(CRoShellListCtrl* list) : m_pList(list) {}
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  // Titles (display role) and alignments (text alignment role) of columns.
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;

  void BeginReset() { beginResetModel(); }
  void EndReset() { endResetModel(); }
  void RowsAppended(int first, int last);
  void RowRemoved(int row);
  void RowChanged(int row);
  void ColumnsChanged() { emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); }
  void BeginRelayout() { emit layoutAboutToBeChanged(); }
  void EndRelayout() { emit layoutChanged(); }

 private:
  CRoShellListCtrl* m_pList;
};

// The icon of an icon table index (a folder's or a file's when the table has none).
QVariant roShellListIcon(int image, bool folder);
// A bitmap's pixels as an image (its bits per pixel out); null when it has none.
QImage roShellBitmapImage(HBITMAP bitmap, int* bitsPerPixel);

class CRoShellListCtrl {
 public:
  CRoShellListCtrl();
  ~CRoShellListCtrl();
  CRoShellListCtrl(const CRoShellListCtrl&) = delete;
  CRoShellListCtrl& operator=(const CRoShellListCtrl&) = delete;

  // Empties the list and lists the path with the pattern list (an empty
  // filter keeps the current one). Never throws.
  void RebuildList(const char* filter, const char* path);
  void InitList();
  int AddFileItem(const _tLISTFILEINFO* scratch, int index);
  int AddListFile(const char* path);
  void ClearList();
  void DeleteAllRecords();

  CString GetCurrentFolder() const { return m_strFolder; }
  CString GetFilter() const { return m_strFilter; }
  int GetItemCount() const { return int(m_arrItems.size()); }
  _tLISTFILEINFO* GetRecord(int index) const;
  int IsFolderItem(int index) const;
  // The item's index in the icon table once its details are filled; -1 before.
  int GetItemImage(int index);
  CString GetItemName(int index) const;
  CString GetItemLocation(int index) const;
  CString GetItemPath(int index) const;

  // Fills the record's lazy fields unless done; safe against the worker.
  void FillDetails(_tLISTFILEINFO* rec);
  // Fills every record's lazy fields on this thread: 99 when stopped.
  int FillAllDetails();
  void StopDetailThread();
  bool IsDetailRunning() const { return m_pPending != nullptr || !m_bDetailDone.load(); }
  // A long folder shows its first rows before every file's status is read
  // and the rest sorted; this finishes the listing (done on the next turn of
  // the event loop, or at the first look beyond the first rows). The owner
  // then gets LVN_ITEMCHANGED for item -3.
  void CompleteListing();
  bool IsListingPending() const { return m_pPending != nullptr; }
  // A row beyond the first rows of a pending listing.
  bool IsRowPending(int row) const;
  // The worker's result once it ended: 0 done, 99 stopped; -1 while it runs.
  int GetDetailExitCode() const { return m_nDetailExit.load(); }

  CRoShellListModel* GetModel() { return m_pModel; }
  // The archive reader of the archive listing; it stays open while the archive is shown.
  const CRoArchive& GetArchive() const { return m_archive; }

  // ---- the window: views, thumbnails, selection and keys
  enum : int { VIEW_THUMBNAILS = 0, VIEW_LARGE_ICONS, VIEW_SMALL_ICONS, VIEW_LIST, VIEW_DETAILS, VIEW_COUNT };
  // Notifications to the owner beside the passed-on ones: the view style
  // changed; a change of the folder added or renamed an item.
  // -293: an item a change notification removes, told before it goes;
  // -294: the file system's changes the list watches were applied.
  enum : int {
    NM_VIEWSTYLECHANGED = -291,
    NM_ITEMSHELLCHANGED = -292,
    NM_ITEMSHELLREMOVED = -293,
    NM_SHELLCHANGESAPPLIED = -294
  };
  // Sent to the owner with the first and last item drawn during a scroll-bar drag.
  enum : UINT { WM_RO_THUMBNAILRANGE = 0x6F2 };
  // The owner's thumbnail of the item being drawn; the bitmap stays the owner's.
  using ThumbnailProc = HBITMAP (*)(tagNMLVCUSTOMDRAW* draw, LPARAM param);

  // Creates the list's window in the parent with the style (LVS_*: the view
  // type and LVS_SINGLESEL) and the control id. The view index stays as it
  // is until SetViewStyle.
  QWidget* Create(QWidget* parent, DWORD dwStyle, UINT nID);
  QWidget* GetWidget() const;
  HWND GetSafeHwnd() const { return m_hWnd; }
  UINT GetDlgCtrlID() const { return m_nID; }
  DWORD GetStyle() const { return m_dwStyle; }
  // The view shown now and the details view's header; null without a window.
  QAbstractItemView* GetCurrentView() const;
  QHeaderView* GetHeader() const;
  void SetViewStyle(int view);
  void SetThumbnailSize(int cx, int cy);
  void SetSingleSelect();

  int GetFocusedItem() const;
  int GetSelectedCount() const;
  bool IsItemSelected(int index) const;
  // Selects or deselects one item as the user would (the order follows).
  void SetItemSelected(int index, bool selected);
  // The item takes the focus mark and is scrolled into view (wholly, or when not visible at all).
  void FocusItem(int item, bool wholly);
  CString GetSelectedName(int n) const;
  CString GetSelectedPath(int n) const;
  CString GetLastSelectedName() const;
  CString GetLastSelectedPath() const;
  const std::vector<int>& GetSelectionOrder() const { return m_arrSelOrder; }

  // The control's reports of selection changes (an item, or a range at once).
  void OnItemStateChanged(int item, UINT newState, UINT oldState);
  void OnODStateChanged(int from, int to, UINT newState, UINT oldState);
  // Type-ahead (a typed character) and the keys handled when released.
  void OnChar(UINT ch, bool ctrl);
  void OnKeyUp(UINT vk, bool ctrl);

  int m_nView = 0;
  SIZE m_sizeThumb{173, 127};
  // The browser's thumbnail maker (CRoShellBrowser::SetThumbnailWindows);
  // without one each item shows its large icon inside its frame.
  ThumbnailProc m_pfnThumbnail = nullptr;
  LPARAM m_lThumbnailParam = 0;
  int m_nAnchorItem = -1;
  int m_nClickItem = -1;
  int m_nDriveIcon = -1;
  int m_nFolderIcon = -1;
  int m_nFileIcon = -1;

  // ---- columns and sorting
  enum : int { OWN_COLUMNS = 6, FIRST_PLUGIN_COLUMN = 6, LAST_PLUGIN_COLUMN = 29 };
  enum : int { LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2 };
  struct Column {
    CString title;
    int format = 0;
    int width = 0;
  };
  // Appends columns; a negative width makes a right-aligned one, a title
  // below 65536 is a string id. Does nothing once the list is set up.
  void InsertColumns(const int* widths, int count, const int* formats, const char* const* titles);
  int GetColumnCount() const { return int(m_arrColumns.size()); }
  const Column& GetColumn(int column) const { return m_arrColumns[size_t(column)]; }
  // The column plug-ins, in column order.
  const std::vector<CRoShellListColumnBase*>& GetColumnExtensions() const { return m_arrColumnExt; }
  // The text the list shows for an item in a column ("" out of range).
  CString GetDisplayText(int index, int column);
  // The record's text in a column as filled so far.
  CString RecordText(const _tLISTFILEINFO* rec, int column) const;
  // Sorts by a column: direction 1 ascending, -1 descending, 0 toggles the
  // column's last direction.
  void SortByColumn(int column, int direction);
  void OnColumnClick(int column) { SortByColumn(column, 0); }
  int m_nSortState = 0;
  int m_nLocationWidth = 150;

  // Shell change events the list follows.
  enum : LONG {
    SHCNE_RENAMEITEM = 0x1,
    SHCNE_CREATE = 0x2,
    SHCNE_DELETE = 0x4,
    SHCNE_MKDIR = 0x8,
    SHCNE_RMDIR = 0x10,
    SHCNE_RENAMEFOLDER = 0x20000,
    SHCNE_INTERRUPT = LONG(0x80000000),
  };
  // The change record the system sends after it changes files itself.
  struct ChangeRecord {
    DWORD dwMark;  // 0xABCD
    const char* pszPath1;
    const char* pszPath2;
  };
  // Follows one change of full paths (the second for renames only).
  void OnChangeNotify(LONG event, const char* path1, const char* path2);
  // The change message: the record above and the event.
  LRESULT OnShellChange(WPARAM wParam, LPARAM lParam);
  // The shown folder is watched and its changes reach the list by themselves.
  bool IsWatching() const;
  // Reads the changes the shown folder's watch has queued and follows them;
  // the number of changes read. Runs by itself from the event loop.
  int PollChanges();
  // One change read from a folder watch (inotify's mask and cookie) with its full path.
  struct WatchEvent {
    uint32_t mask, cookie;
    std::string path;
  };
  // Hands the changes read from folder watches on as shell change events: a
  // rename's two halves pair by their cookie.
  static void DispatchWatchEvents(const std::vector<WatchEvent>& events,
                                  const std::function<void(LONG, const char*, const char*)>& notify);

  // Owner data (the profile's "General" "Browser_OwnerData", 1 unless set
  // to 0): the slow texts are filled lazily. Classic mode (0): every text is
  // made as the item is added, and a column plug-in's own comparison sorts
  // its columns.
  BOOL m_bOwnerData = TRUE;
  int m_nSerial = 0;
  // Classic mode: the item whose data is given, or -1.
  int FindItemData(DWORD dwData) const;

  // Set by the owner before it lists anything.
  BOOL m_bShowFolders = TRUE;
  BOOL m_bShowHidden = TRUE;
  BOOL m_bShellArchives = TRUE;
  BOOL m_bArchiveFolders = FALSE;
  DWORD m_dwColumnExtMask = 0;
  BOOL m_bShowShares = FALSE;
  HWND m_hNotifyWnd = nullptr;

  // Read by the owner.
  int m_nFileCount = 0;
  ULONGLONG m_nTotalSize = 0;
  BOOL m_bShellListed = FALSE;
  BOOL m_bArchiveMode = FALSE;
  BOOL m_bFileListMode = FALSE;
  BOOL m_bNamespaceMode = FALSE;
  BOOL m_bBusy = FALSE;

  static constexpr int ARCHIVE_KINDS = 5;
  const char* m_pszArchiveExt[ARCHIVE_KINDS] = {".lzh", ".zip", ".cab", ".7z", ".rar"};

 private:
  friend class CRoShellListModel;
  // False when nothing was listed (unusable arguments).
  bool RebuildBody(const char* filter, const char* path);
  void InsertOwnColumns();
  void ShowLocationColumn();
  CString RelativePath(const _tLISTFILEINFO* rec) const;
  int CompareRecords(const _tLISTFILEINFO* a, const _tLISTFILEINFO* b, int column, int direction, bool numeric) const;
  void NormaliseFilter(const char* filter);
  void ListFolder();
  struct ListingRules;
  struct FoundEntry;
  ListingRules MakeListingRules() const;
  // Whether the walk lists the entry, and what it keeps of it.
  static bool ReadEntry(const ListingRules& rules, int fd, const char* osName, unsigned char type, FoundEntry* out,
                        bool statusLater);
  struct PendingListing;
  std::unique_ptr<PendingListing> m_pPending;
  void SelectFirstRows(int direction);
  void FinishListing(bool inReset);
  bool ReadStatuses(std::vector<_tLISTFILEINFO*>* failed, bool firstRowsOnly);
  void DropRecords(const std::vector<_tLISTFILEINFO*>& failed);
  void PutFoldersFirst(size_t first);
  // "\\server" alone (a trailing separator allowed) names a server.
  static bool IsServerPath(const char* path);
  // The server's shares mounted here, as folder items; their number.
  int ListShares(const char* server);
  // Sorts a finished listing by the sort state and takes its details' snapshot.
  void SortListed();
  // The rebuild's end: the owner is told, the window updated, the details' worker started.
  void EndRebuild(bool bListed);
  // Reorders the records; the selection order and the focus follow them.
  void ReorderItems(const std::function<void()>& reorder);
  void ListFiles();
  void ListArchive();
  bool PassesExtensionFilter(const char* name) const;
  void WatchFolder();
  int FindChanged(const char* name, const CString& reference) const;
  int AddChanged(const CString& reference, const char* name, int index);
  // Takes the file item's count and size out of the totals (folders count none).
  void UncountItem(int index);
  // Removes the item a change named, with its selection order entry.
  void RemoveChangedItem(int index);
  // Lists an entry of the folder from its status; the zone shift turns the file time into local time.
  void AddFound(const char* name, const struct stat& st, LONGLONG zoneShift, bool isArchiveFolder);
  bool IsArchiveName(const char* name) const;
  bool PassesCommonFilters(const _tLISTFILEINFO& rec) const;
  void FillRecordName(_tLISTFILEINFO* rec, const char* name) const;
  // Classic mode gives the plug-ins the item's index, owner data -1.
  void FillRecordDetails(_tLISTFILEINFO* rec, int item = -1);
  // Classic mode: the items' texts compared as the sort state says.
  int CompareItems(const _tLISTFILEINFO* a, const _tLISTFILEINFO* b) const;
  void StartDetailThread();
  struct Window;
  friend struct Window;
  struct WindowDeleter {
    void operator()(Window* window) const;
  };
  void NotifyOwner(int code, int item, UINT changed);
  void PassOn(void* record);
  void CleanSelOrder();
  void RemoveFromSelOrder(int from, int to);
  void AppendToSelOrder(int item);
  void ClearSelection();
  std::vector<int> SelectedRows() const;
  // Selects the selection order's items again and focuses the item.
  void RestoreSelection(int focus);
  void SelectAll();
  int FindTyped(bool firstLetter, UINT ch) const;
  void CopyToClipboard();
  void SyncColumns();
  void InitWindow();
  void ApplyViewStyle();
  void DeferDraw(int item);
  void EndDeferring();
  void DetailBody();
  void RetireRecord(_tLISTFILEINFO* rec);
  static void FreeRecord(_tLISTFILEINFO* rec);

  BOOL m_bInitialized = FALSE;
  CString m_strFolder;
  CString m_strFilter = "*.*";
  CStringArray m_arrListFiles;
  std::unordered_map<std::string, int> m_mapListFiles;  // path to its index in m_arrListFiles
  std::vector<CRoShellListColumnBase*> m_arrColumnExt;
  std::vector<int> m_arrColumnExtShown;  // columns inserted for each column plug-in, in the same order
  CRoArchive m_archive;
  std::vector<Column> m_arrColumns;
  int m_nMaxExtColumns = 0;
  std::vector<_tLISTFILEINFO*> m_arrItems;
  std::vector<_tLISTFILEINFO*> m_arrDetailItems;
  // Records removed or replaced while the worker may still hold them in its
  // snapshot; released once it has stopped.
  std::vector<_tLISTFILEINFO*> m_arrRetired;

  // The worker thread and the lock held while one record's lazy fields are
  // filled or read.
  struct DetailWorker;
  std::unique_ptr<DetailWorker> m_pWorker;
  std::atomic<bool> m_bStopDetail{false};
  std::atomic<bool> m_bDetailDone{true};
  std::atomic<int> m_nDetailExit{0};

  CRoShellListModel* m_pModel;
  // The shown folder's change watch.
  struct FolderWatch;
  std::unique_ptr<FolderWatch> m_pWatch;
  // The rebuild's stopwatch: the time of each step goes to the debugger output.
  std::unique_ptr<CRoTimePrintEx> m_pTiming;
  void TimingMark(UINT nLabelID);

  // The window side; null until Create.
  std::unique_ptr<Window, WindowDeleter> m_pWnd;
  HWND m_hWnd = nullptr;
  UINT m_nID = 0;
  DWORD m_dwStyle = 0;
  std::vector<int> m_arrSelOrder;
  bool m_bSelSync = false;  // the list changes the selection itself
  bool m_bDeferThumbnails = false;
  int m_nDeferFirst = -1;
  int m_nDeferLast = -2;
};
