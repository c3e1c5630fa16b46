// The shell browser's folder tree. An item is a folder path (code page 932);
// the top level is the home folder, "/" and the mounted volumes, or one
// folder. A folder is listed the first time it is expanded or selected, and
// archive files can stand in it as nodes without children. Folders that are
// listed are watched: folders made, removed or renamed in them show at once.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QPointer>
#include <QStyle>
#include <dirent.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "afx/afxstr.h"
#include "file/shell/RoShellPidl.h"
#include "ui/uiwnd.h"
#include "win/wintypes.h"

class CRoShellTreeCtrl;
class QTreeView;
class QWidget;

// One tree item; its handle is HTREEITEM.
struct RoShellTreeNode;
typedef RoShellTreeNode* HTREEITEM;

// Tree notifications, item fields and states with their Win32 numbers.
#define TVN_SELCHANGEDA (0U - 402U)
#define TVN_ITEMEXPANDINGA (0U - 405U)
#define TVIF_STATE 0x0008u
#define TVIF_CHILDREN 0x0040u
#define TVIS_SELECTED 0x0002u
#define TVIS_EXPANDED 0x0020u
#define TVIS_EXPANDEDONCE 0x0040u
#define TVC_UNKNOWN 0x0000u

typedef struct tagTVITEMA {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
} TVITEMA;

typedef struct tagNMTREEVIEWA {
  NMHDR hdr;
  UINT action;
  TVITEMA itemOld;
  TVITEMA itemNew;
  POINT ptDrag;
} NMTREEVIEWA;

// The record of an item (its item data).
struct ShellTreeItem {
  static constexpr DWORD REFILL = 0x1;  // dwState: filled in part, or to be filled again
  CString strFolder;                    // the folder that holds the item ("" above a top-level "/")
  CString strItem;                      // the item's name in that folder
  CString strFull;                      // the item's full path
  DWORD dwState = 0;
};

// The tree's items as Qt sees them: a folder is listed when the view asks
// for more of it.
class CRoShellTreeModel : public QAbstractItemModel {
 public:
  explicit CRoShellTreeModel(CRoShellTreeCtrl* tree) : m_pTree(tree) {}
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  QModelIndex IndexOf(HTREEITEM item) const;
  HTREEITEM ItemOf(const QModelIndex& index) const;

 private:
  friend class CRoShellTreeCtrl;
  CRoShellTreeCtrl* m_pTree;
  // The style's icons of drives, folders and archives, made once per style:
  // a style makes each icon afresh from its image files.
  mutable QPointer<const QStyle> m_pIconStyle;
  mutable QIcon m_icons[3];
};

class CRoShellTreeCtrl : public CRoShellPidl {
 public:
  // Comparison modes of SearchTree; on this system every mode but findText
  // compares the item's path.
  enum FindAttribs { findDrive = 0, findText = 1, findNetLink = 2, findPath = 4 };
  enum : UINT { IDC_SHELL_TREE = 10010 };
  enum : UINT { VK_SPACE_KEY = 0x20, VK_F5_KEY = 0x74 };

  CRoShellTreeCtrl();
  ~CRoShellTreeCtrl();
  CRoShellTreeCtrl(const CRoShellTreeCtrl&) = delete;
  CRoShellTreeCtrl& operator=(const CRoShellTreeCtrl&) = delete;

  // ---- building and filling
  // The standard tree: the home folder, "/" and the mounted volumes, unlisted.
  void BuildTree();
  // A tree whose top level is the subfolders of a special folder: 5 the
  // documents (the home folder), 0 the desktop (its "Desktop" folder); any
  // other id, or a folder that is missing, gives the standard tree. The first
  // top item is listed and selected.
  enum : int { CSIDL_DESKTOP = 0, CSIDL_PERSONAL = 5 };
  void BuildTree(int nFolder);
  // A tree for one folder: with bRootItem the folder is the one top item and
  // is listed; otherwise the top level is the folder's parent's children.
  // A path that is not a folder leaves the tree empty.
  void BuildTree(const char* lpszPath, BOOL bRootItem);
  // Lists the children of the item's folder under it (all, or only the one
  // named). Never throws.
  void FillTreeView(HTREEITEM hParent, const char* lpszName);
  // Fills a folder item, sorts it and marks it expanded once.
  void ExpandFolder(HTREEITEM hItem, const char* lpszName);
  // The view's expansion of an item: fills it unless it was filled or the
  // tree is busy. TRUE when a fill ran.
  BOOL OnFolderExpanding(HTREEITEM hItem);
  // Sort order of two siblings: by display name, letters of either case
  // together, then by the exact bytes.
  static int TreeViewCompareProc(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

  // ---- items
  HTREEITEM GetRootItem() const;
  HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
  HTREEITEM GetChildItem(HTREEITEM hItem) const;
  HTREEITEM GetParentItem(HTREEITEM hItem) const;
  int GetChildCount(HTREEITEM hItem) const;
  CString GetItemText(HTREEITEM hItem) const;
  UINT GetItemState(HTREEITEM hItem, UINT nMask) const;
  ShellTreeItem* GetItemData(HTREEITEM hItem) const;
  // Whether the item shows an expand button before it is filled.
  BOOL ItemHasChildren(HTREEITEM hItem) const;
  BOOL IsArchiveItem(HTREEITEM hItem) const;
  HTREEITEM GetSelectedItem() const { return m_hCaret; }
  // Makes the item the caret and runs the selection change (TVGN_CARET).
  BOOL SelectItem(HTREEITEM hItem);
  // Shows the item: its ancestors are expanded in the window.
  void EnsureVisible(HTREEITEM hItem);
  BOOL DeleteItem(HTREEITEM hItem);
  void DeleteAllItems();

  // ---- selection
  // The selection change: the selected folder is filled when needed, its
  // path looked up, and the notify window told (not while busy).
  void OnSelchanged(HTREEITEM hOld, HTREEITEM hNew);
  BOOL OnFolderSelected(NMTREEVIEWA* pNMTreeView, CString& path);
  BOOL GetSelectedFolder(CString* pFolder, CString* pItem, BOOL bFull) const;
  CString GetParentShellFolder(HTREEITEM hItem) const;
  CString GetFullyQualifiedID(HTREEITEM hItem) const;
  CString GetRelativeIDLIST(HTREEITEM hItem) const { return GetFullyQualifiedID(hItem); }
  BOOL GetSelectedDisplayName(CString& name) const;
  BOOL GetSelectedFolderPath(CString& path);
  // Clears the caret item's selected look; the caret stays.
  void DeSelect();

  // ---- paths and changes
  // The item's path: nonzero only when it has one and the last selection had one.
  BOOL GetItemFolderPath(HTREEITEM hItem, CString& path);
  // The item whose path equals the target, from the start item along its
  // siblings and down whole path components; null when none.
  HTREEITEM SearchTree(HTREEITEM hStart, const char* lpszPath, FindAttribs mode, BOOL bSelect);
  // Walks to the path, filling folders on the way, and selects the deepest
  // item reached. A path into an archive ("|" or "/" after it) ends at the
  // archive's node. Never throws.
  void TunnelTree(const char* lpszPath, BOOL bSearchSiblings, BOOL bSingleChild);
  // The change message: the change record and the event (the list's
  // SHCNE_* numbers); always 0.
  LRESULT OnWmFileChangeInfo(WPARAM wParam, LPARAM lParam);
  // Follows one change of full paths (the second for renames only).
  void OnChangeNotify(LONG event, const char* lpszPath1, const char* lpszPath2);
  // Reads the changes the watched folders have queued and follows them; the
  // number of changes read. Runs by itself from the event loop.
  int PollChanges();
  // The folders watched now (the listed ones).
  std::vector<CString> GetWatchedFolders() const;

  // ---- window
  // Creates the tree's window in the parent with the control id.
  QTreeView* Create(QWidget* parent, UINT nID);
  QTreeView* GetView() const { return m_pView; }
  HWND GetSafeHwnd() const { return m_hWnd; }
  UINT GetDlgCtrlID() const { return m_nID; }
  void EnableImages();
  // The context menu of the item at the screen point (owner: the notify window).
  void GetContextMenu(POINT ptScreen);
  // F5 lists the caret's folder afresh; space toggles its expansion.
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  void SetNotifyWnd(HWND hWnd) { m_hNotifyWnd = hWnd; }
  BOOL SetCacheShareNames(BOOL bCache);
  CRoShellTreeModel* GetModel() const { return m_pModel.get(); }

  BOOL m_bNotifyParent = TRUE;
  BOOL m_bBusy = FALSE;
  HWND m_hNotifyWnd = nullptr;
  BOOL m_bShowHidden = TRUE;
  BOOL m_bShowFileFolders = TRUE;
  BOOL m_bExtraOption = FALSE;
  BOOL m_bShowArchives = FALSE;
  BOOL m_bCacheShareNames = TRUE;
  BOOL m_bEnumNetShares = FALSE;
  BOOL m_bSelectionHasPath = TRUE;
  HTREEITEM m_hContextItem = nullptr;
  BOOL m_bImages = FALSE;

 private:
  friend class CRoShellTreeModel;
  struct Watch;
  void FillTreeViewSub(HTREEITEM hParent, const char* lpszName);
  struct Entry;
  // Reads the open folder's entries into found.
  static void ReadEntries(DIR* dir, const std::vector<std::string>& exts, bool showHidden, std::vector<Entry>& found);
  // Gives a childless item the entries as its children, sorted, at once.
  void AddEntries(HTREEITEM hParent, const std::vector<Entry>& found);
  void InsertTopItems(const std::vector<CString>& paths);
  HTREEITEM InsertChild(HTREEITEM hParent, const CString& name, bool archive, DWORD state);
  std::unique_ptr<RoShellTreeNode> MakeChild(HTREEITEM hParent, const char* name, bool archive, DWORD state);
  void InsertSorted(HTREEITEM hParent, std::unique_ptr<RoShellTreeNode> node);
  HTREEITEM FindChild(HTREEITEM hParent, const char* lpszText) const;
  std::vector<std::unique_ptr<RoShellTreeNode>>& Siblings(HTREEITEM hParent);
  const std::vector<std::unique_ptr<RoShellTreeNode>>& Siblings(HTREEITEM hParent) const;
  int RowOf(HTREEITEM hItem) const;
  void Forget(HTREEITEM hItem);
  void TunnelTreeSub(const char* lpszPath, BOOL bSearchSiblings, BOOL bSingleChild);
  void ChangeStep(LONG event, const CString& path1, const CString& path2);
  void WatchFolder(HTREEITEM hItem);
  void ChangeCaret(HTREEITEM hItem);
  void SyncCurrent();
  void Notify(UINT code, NMHDR* record);
  void NotifyCode(UINT code);
  std::vector<std::unique_ptr<RoShellTreeNode>> m_arrRoots;
  HTREEITEM m_hCaret = nullptr;
  std::unique_ptr<CRoShellTreeModel> m_pModel;
  std::unique_ptr<Watch> m_pWatch;
  QTreeView* m_pView = nullptr;
  HWND m_hWnd = nullptr;
  UINT m_nID = IDC_SHELL_TREE;
  bool m_bSelSync = false;  // the tree moves the view's current item itself
};
