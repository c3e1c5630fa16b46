// Include Qt headers before platform ones.
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QStyle>
#include <QTreeView>

#include "file/shell/RoSHFileInfo.h"
#include "file/shell/RoShellTreeCtrl.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "afx/afxexcept.h"
#include "file/archive/RoArchive.h"
#include "file/shell/RoFolderWalk.h"
#include "file/shell/RoShellListCtrl.h"
#include "ui/uilistview.h"
#include "ui/uiqt.h"
#include "win/codepage.h"
#include "win/winfile.h"

struct RoShellTreeNode {
  RoShellTreeNode* parent = nullptr;
  std::vector<std::unique_ptr<RoShellTreeNode>> children;
  CString text;
  ShellTreeItem rec;
  int nChildren = 0;  // 1: shows an expand button before it is filled
  UINT state = 0;     // TVIS_* bits
  bool archive = false;
};

// inotify watches on the listed folders, read from the event loop.
struct CRoShellTreeCtrl::Watch {
  struct Entry {
    std::string path;
    int count = 0;
  };
  int fd = -1;
  std::map<int, Entry> folders;              // by watch descriptor
  std::unordered_map<HTREEITEM, int> items;  // the watch of each listed item
  std::unique_ptr<QSocketNotifier> notifier;
  ~Watch() {
    notifier.reset();
    if (fd >= 0) ::close(fd);
  }
};

namespace {

constexpr int kMaxArchiveExts = 16;
constexpr uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

// The path without a trailing separator ("/" stays); "|" before an archive
// member counts as a separator.
CString Normalise(const char* path) {
  std::string text = path != nullptr ? path : "";
  std::replace(text.begin(), text.end(), '|', '/');
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return CString(text.c_str());
}

// Whether the prefix is the target or names a folder that holds it: the
// target goes on with a separator right after the prefix.
bool IsComponentPrefix(const CString& prefix, const CString& target) {
  const int n = prefix.GetLength();
  if (n == 0 || n > target.GetLength() || ::strncmp(prefix, target, size_t(n)) != 0) return false;
  return n == target.GetLength() || prefix[n - 1] == '/' || target[n] == '/';
}

CString Join(const CString& folder, const char* name) {
  if (folder.IsEmpty()) return CString(name);
  return folder[folder.GetLength() - 1] == '/' ? folder + name : folder + "/" + name;
}

// The folder part and the last part of a path ("/a" gives "/" and "a").
CString FolderOf(const CString& path) {
  const int slash = path.ReverseFind('/');
  if (slash < 0) return CString();
  return slash == 0 ? CString("/") : path.Left(slash);
}

CString NameOf(const CString& path) {
  const int slash = path.ReverseFind('/');
  return slash < 0 ? path : path.Mid(slash + 1);
}

bool IsFolder(const char* path) {
  const DWORD attr = ::GetFileAttributesA(path);
  return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool EqualNoCase(const char* a, const char* b) { return ::strcasecmp(a, b) == 0; }

// The archive extensions (with their dots) that the archive layer opens.
std::vector<std::string> ArchiveExtensions() {
  std::vector<std::string> exts;
  std::string list = CRoArchive::CanHandle();
  for (size_t at = 0; at <= list.size() && int(exts.size()) < kMaxArchiveExts;) {
    const size_t end = std::min(list.find(';', at), list.size());
    if (end > at) exts.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return exts;
}

bool HasExtension(const char* name, const std::vector<std::string>& exts) {
  const char* dot = ::strrchr(name, '.');
  if (dot == nullptr) return false;
  return std::any_of(exts.begin(), exts.end(), [dot](const std::string& ext) { return EqualNoCase(dot, ext.c_str()); });
}

// The wait cursor for a scope, when there is an application to show it.
class WaitCursor {
 public:
  WaitCursor() : m_bShown(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    if (m_bShown) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursor() {
    if (m_bShown) QApplication::restoreOverrideCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool m_bShown;
};

// Restores the busy flag on every way out.
class BusyScope {
 public:
  BusyScope(BOOL& flag, BOOL value) : m_flag(flag), m_saved(flag) { flag = value; }
  ~BusyScope() { m_flag = m_saved; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  BOOL& m_flag;
  BOOL m_saved;
};

}  // namespace

struct CRoShellTreeCtrl::Entry {
  std::string name;  // code page 932
  bool folder = false;
};

// The folders and the files with one of exts, in the walk's order. The
// entries' own types tell folders from files: only links and entries of
// unknown type have their status read, so that a folder of many drawings
// costs no more than its walk.
void CRoShellTreeCtrl::ReadEntries(DIR* dir, const std::vector<std::string>& exts, bool showHidden,
                                   std::vector<Entry>& found) {
  // The file list may walk the same folder right after.
  const CRoFolderWalk walk(dir);
  for (const CRoFolderWalk::Entry& entry : walk.Entries()) {
    const char* osName = entry.name;
    if (osName[0] == '.' && !showHidden) continue;
    bool folderEntry = entry.type == DT_DIR;
    if (entry.type == DT_UNKNOWN || entry.type == DT_LNK) {
      // A link is taken as what it names; a broken one as a file.
      struct stat st{};
      if (::fstatat(::dirfd(dir), osName, &st, 0) != 0 && ::fstatat(::dirfd(dir), osName, &st, AT_SYMLINK_NOFOLLOW) != 0)
        continue;
      folderEntry = S_ISDIR(st.st_mode);
    }
    if (!folderEntry && !HasExtension(osName, exts)) continue;
    std::string name = brask::ApiPath(osName);
    if (name.empty() || name.size() >= MAX_PATH) continue;
    found.push_back({std::move(name), folderEntry});
  }
}

// The tree window's keys, clicks and focus, passed to the tree.
class CRoShellTreeEvents : public QObject {
 public:
  CRoShellTreeEvents(CRoShellTreeCtrl* tree, QObject* parent) : QObject(parent), m_pTree(tree) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F5) m_pTree->OnKeyUp(CRoShellTreeCtrl::VK_F5_KEY, 1, 0);
        if (key->key() == Qt::Key_Space) m_pTree->OnKeyUp(CRoShellTreeCtrl::VK_SPACE_KEY, 1, 0);
        break;
      }
      case QEvent::FocusIn:
      case QEvent::FocusOut: Send(event->type() == QEvent::FocusIn ? UINT(NM_SETFOCUS) : UINT(NM_KILLFOCUS)); break;
      case QEvent::MouseButtonDblClick:
        // A right double click is the tree's own notification, not a double click.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
          Send(UINT(NM_RDBLCLK));
          return true;
        }
        break;
      default: break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void Send(UINT code) {
    NMHDR hdr{m_pTree->GetSafeHwnd(), m_pTree->GetDlgCtrlID(), code};
    if (!m_pTree->m_bBusy && m_pTree->m_hNotifyWnd != nullptr)
      ::SendMessageA(m_pTree->m_hNotifyWnd, WM_NOTIFY, WPARAM(hdr.idFrom), reinterpret_cast<LPARAM>(&hdr));
  }
  CRoShellTreeCtrl* m_pTree;
};

// ---- model

QModelIndex CRoShellTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return QModelIndex();
  const auto& siblings = m_pTree->Siblings(ItemOf(parent));
  if (row >= int(siblings.size())) return QModelIndex();
  return createIndex(row, 0, siblings[size_t(row)].get());
}

QModelIndex CRoShellTreeModel::parent(const QModelIndex& child) const {
  HTREEITEM item = ItemOf(child);
  return item != nullptr ? IndexOf(item->parent) : QModelIndex();
}

int CRoShellTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0) return 0;
  return int(m_pTree->Siblings(ItemOf(parent)).size());
}

int CRoShellTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool CRoShellTreeModel::hasChildren(const QModelIndex& parent) const {
  HTREEITEM item = ItemOf(parent);
  return item == nullptr ? !m_pTree->m_arrRoots.empty() : m_pTree->ItemHasChildren(item) != 0;
}

bool CRoShellTreeModel::canFetchMore(const QModelIndex& parent) const {
  HTREEITEM item = ItemOf(parent);
  return item != nullptr && !item->archive && (item->state & TVIS_EXPANDEDONCE) == 0;
}

void CRoShellTreeModel::fetchMore(const QModelIndex& parent) {
  if (HTREEITEM item = ItemOf(parent)) m_pTree->OnFolderExpanding(item);
}

QVariant CRoShellTreeModel::data(const QModelIndex& index, int role) const {
  HTREEITEM item = ItemOf(index);
  if (item == nullptr) return QVariant();
  switch (role) {
    case Qt::DisplayRole: return brask::ui::QtString(item->text);
    case Qt::ToolTipRole: return brask::ui::QtString(item->rec.strFull);
    case Qt::DecorationRole: {
      if (!m_pTree->m_bImages || QApplication::instance() == nullptr) return QVariant();
      const QStyle* style = QApplication::style();
      if (style != m_pIconStyle) {
        m_pIconStyle = style;
        m_icons[0] = style->standardIcon(QStyle::SP_DriveHDIcon);
        m_icons[1] = style->standardIcon(QStyle::SP_DirIcon);
        m_icons[2] = style->standardIcon(QStyle::SP_FileIcon);
      }
      return m_icons[item->archive ? 2 : item->parent == nullptr ? 0 : 1];
    }
    default: return QVariant();
  }
}

QModelIndex CRoShellTreeModel::IndexOf(HTREEITEM item) const {
  if (item == nullptr) return QModelIndex();
  return createIndex(m_pTree->RowOf(item), 0, item);
}

HTREEITEM CRoShellTreeModel::ItemOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<HTREEITEM>(index.internalPointer()) : nullptr;
}

// ---- items

CRoShellTreeCtrl::CRoShellTreeCtrl() : m_pModel(new CRoShellTreeModel(this)) {}

CRoShellTreeCtrl::~CRoShellTreeCtrl() {
  // The window goes first: it reads the model while it is destroyed.
  delete m_pView;
  m_pView = nullptr;
  m_pWatch.reset();
}

std::vector<std::unique_ptr<RoShellTreeNode>>& CRoShellTreeCtrl::Siblings(HTREEITEM hParent) {
  return hParent != nullptr ? hParent->children : m_arrRoots;
}

const std::vector<std::unique_ptr<RoShellTreeNode>>& CRoShellTreeCtrl::Siblings(HTREEITEM hParent) const {
  return hParent != nullptr ? hParent->children : m_arrRoots;
}

int CRoShellTreeCtrl::RowOf(HTREEITEM hItem) const {
  const auto& siblings = Siblings(hItem->parent);
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == hItem) return int(i);
  }
  return -1;
}

HTREEITEM CRoShellTreeCtrl::GetRootItem() const { return m_arrRoots.empty() ? nullptr : m_arrRoots.front().get(); }

HTREEITEM CRoShellTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const {
  if (hItem == nullptr) return nullptr;
  const auto& siblings = Siblings(hItem->parent);
  const int row = RowOf(hItem);
  return row >= 0 && size_t(row + 1) < siblings.size() ? siblings[size_t(row + 1)].get() : nullptr;
}

HTREEITEM CRoShellTreeCtrl::GetChildItem(HTREEITEM hItem) const {
  const auto& children = Siblings(hItem);
  return children.empty() ? nullptr : children.front().get();
}

HTREEITEM CRoShellTreeCtrl::GetParentItem(HTREEITEM hItem) const { return hItem != nullptr ? hItem->parent : nullptr; }

int CRoShellTreeCtrl::GetChildCount(HTREEITEM hItem) const { return int(Siblings(hItem).size()); }

CString CRoShellTreeCtrl::GetItemText(HTREEITEM hItem) const { return hItem != nullptr ? hItem->text : CString(); }

UINT CRoShellTreeCtrl::GetItemState(HTREEITEM hItem, UINT nMask) const {
  return hItem != nullptr ? hItem->state & nMask : 0;
}

ShellTreeItem* CRoShellTreeCtrl::GetItemData(HTREEITEM hItem) const { return hItem != nullptr ? &hItem->rec : nullptr; }

BOOL CRoShellTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
  if (hItem == nullptr) return FALSE;
  if (!hItem->children.empty()) return TRUE;
  return hItem->nChildren != 0 && (hItem->state & TVIS_EXPANDEDONCE) == 0;
}

BOOL CRoShellTreeCtrl::IsArchiveItem(HTREEITEM hItem) const { return hItem != nullptr && hItem->archive; }

HTREEITEM CRoShellTreeCtrl::FindChild(HTREEITEM hParent, const char* lpszText) const {
  // Exact: names differing only in case are different folders here.
  for (const auto& child : Siblings(hParent)) {
    if (child->text == lpszText) return child.get();
  }
  return nullptr;
}

int CRoShellTreeCtrl::TreeViewCompareProc(LPARAM lParam1, LPARAM lParam2, LPARAM) {
  const auto* a = reinterpret_cast<const ShellTreeItem*>(lParam1);
  const auto* b = reinterpret_cast<const ShellTreeItem*>(lParam2);
  if (a == nullptr || b == nullptr) return 0;
  const int folded = ::strcasecmp(a->strItem, b->strItem);
  return folded != 0 ? folded : ::strcmp(a->strItem, b->strItem);
}

void CRoShellTreeCtrl::InsertSorted(HTREEITEM hParent, std::unique_ptr<RoShellTreeNode> node) {
  auto& siblings = Siblings(hParent);
  const auto at = std::upper_bound(siblings.begin(), siblings.end(), node, [](const auto& a, const auto& b) {
    return TreeViewCompareProc(reinterpret_cast<LPARAM>(&a->rec), reinterpret_cast<LPARAM>(&b->rec), 0) < 0;
  });
  const int row = int(at - siblings.begin());
  node->parent = hParent;
  m_pModel->beginInsertRows(m_pModel->IndexOf(hParent), row, row);
  siblings.insert(at, std::move(node));
  m_pModel->endInsertRows();
}

std::unique_ptr<RoShellTreeNode> CRoShellTreeCtrl::MakeChild(HTREEITEM hParent, const char* name, bool archive,
                                                             DWORD state) {
  auto node = std::make_unique<RoShellTreeNode>();
  node->parent = hParent;
  node->text = name;
  node->archive = archive;
  node->nChildren = archive ? 0 : 1;
  node->rec.strFolder = hParent->rec.strFull;
  node->rec.strItem = name;
  node->rec.strFull = Join(hParent->rec.strFull, name);
  node->rec.dwState = state;
  return node;
}

HTREEITEM CRoShellTreeCtrl::InsertChild(HTREEITEM hParent, const CString& name, bool archive, DWORD state) {
  if (HTREEITEM present = FindChild(hParent, name)) return present;
  std::unique_ptr<RoShellTreeNode> node = MakeChild(hParent, name, archive, state);
  HTREEITEM item = node.get();
  InsertSorted(hParent, std::move(node));
  return item;
}

void CRoShellTreeCtrl::Forget(HTREEITEM hItem) {
  for (const auto& child : hItem->children) Forget(child.get());
  if (m_hCaret == hItem) m_hCaret = nullptr;
  if (m_hContextItem == hItem) m_hContextItem = nullptr;
  if (m_pWatch == nullptr) return;
  auto watched = m_pWatch->items.find(hItem);
  if (watched == m_pWatch->items.end()) return;
  auto folder = m_pWatch->folders.find(watched->second);
  if (folder != m_pWatch->folders.end() && --folder->second.count <= 0) {
    ::inotify_rm_watch(m_pWatch->fd, folder->first);
    m_pWatch->folders.erase(folder);
  }
  m_pWatch->items.erase(watched);
}

BOOL CRoShellTreeCtrl::DeleteItem(HTREEITEM hItem) {
  if (hItem == nullptr) return FALSE;
  const int row = RowOf(hItem);
  if (row < 0) return FALSE;
  HTREEITEM parent = hItem->parent;
  const bool hadCaret = m_hCaret != nullptr;
  Forget(hItem);
  const bool lostCaret = hadCaret && m_hCaret == nullptr;
  auto& siblings = Siblings(hItem->parent);
  // The window moves its current item while rows go; the caret follows only
  // once the tree is whole again.
  m_bSelSync = true;
  m_pModel->beginRemoveRows(m_pModel->IndexOf(hItem->parent), row, row);
  siblings.erase(siblings.begin() + row);
  m_pModel->endRemoveRows();
  m_bSelSync = false;
  SyncCurrent();
  // The selection went with the item: its parent is selected instead.
  if (lostCaret) SelectItem(parent != nullptr ? parent : GetRootItem());
  return TRUE;
}

void CRoShellTreeCtrl::DeleteAllItems() {
  m_bSelSync = true;
  m_pModel->beginResetModel();
  for (const auto& root : m_arrRoots) Forget(root.get());
  m_arrRoots.clear();
  m_hCaret = nullptr;
  m_pModel->endResetModel();
  m_bSelSync = false;
}

// ---- building and filling

void CRoShellTreeCtrl::InsertTopItems(const std::vector<CString>& paths) {
  if (paths.empty()) return;
  m_pModel->beginInsertRows(QModelIndex(), int(m_arrRoots.size()), int(m_arrRoots.size() + paths.size()) - 1);
  for (const CString& path : paths) {
    auto node = std::make_unique<RoShellTreeNode>();
    node->text = path == "/" ? path : NameOf(path);
    node->nChildren = 1;
    node->rec.strFolder = FolderOf(path);
    node->rec.strItem = node->text;
    node->rec.strFull = path;
    m_arrRoots.push_back(std::move(node));
  }
  m_pModel->endInsertRows();
}

void CRoShellTreeCtrl::BuildTree() {
  DeleteAllItems();
  InsertTopItems(CRoShellPidl::GetRoots());
}

void CRoShellTreeCtrl::BuildTree(int nFolder) {
  const char* home = std::getenv("HOME");
  CString folder = home != nullptr && *home == '/' ? Normalise(brask::Utf8ToCp932(home).c_str()) : CString();
  if (nFolder == CSIDL_DESKTOP && !folder.IsEmpty()) folder = Join(folder, "Desktop");
  if ((nFolder != CSIDL_DESKTOP && nFolder != CSIDL_PERSONAL) || folder.IsEmpty() || !IsFolder(folder)) {
    BuildTree();
  } else {
    DeleteAllItems();
    std::vector<CString> paths;
    WIN32_FIND_DATAA fd;
    HANDLE find = ::FindFirstFileA(Join(folder, "*.*"), &fd);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || ::strcmp(fd.cFileName, ".") == 0 ||
            ::strcmp(fd.cFileName, "..") == 0 || (fd.cFileName[0] == '.' && !m_bShowHidden))
          continue;
        paths.push_back(Join(folder, fd.cFileName));
      } while (::FindNextFileA(find, &fd));
      ::FindClose(find);
    }
    std::sort(paths.begin(), paths.end(), [](const CString& a, const CString& b) {
      ShellTreeItem ra, rb;
      ra.strItem = NameOf(a);
      rb.strItem = NameOf(b);
      return TreeViewCompareProc(reinterpret_cast<LPARAM>(&ra), reinterpret_cast<LPARAM>(&rb), 0) < 0;
    });
    InsertTopItems(paths);
  }
  HTREEITEM first = GetRootItem();
  if (first == nullptr) return;
  ExpandFolder(first, nullptr);
  EnsureVisible(GetChildItem(first) != nullptr ? GetChildItem(first) : first);
  SelectItem(first);
}

void CRoShellTreeCtrl::BuildTree(const char* lpszPath, BOOL bRootItem) {
  DeleteAllItems();
  try {
    CString path = Normalise(lpszPath);
    if (path.IsEmpty() || path[0] != '/' || !IsFolder(path)) return;
    // Without a root item the folder's parent is the top item, with the
    // folder among its children. The top item is the one selected.
    const CString top = bRootItem || path == "/" ? path : FolderOf(path);
    InsertTopItems({top});
    HTREEITEM root = GetRootItem();
    ExpandFolder(root, nullptr);
    EnsureVisible(GetChildItem(root) != nullptr ? GetChildItem(root) : root);
    SelectItem(root);
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
}

void CRoShellTreeCtrl::FillTreeView(HTREEITEM hParent, const char* lpszName) {
  const BOOL busy = m_bBusy;
  try {
    FillTreeViewSub(hParent, lpszName);
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  m_bBusy = busy;
}

void CRoShellTreeCtrl::FillTreeViewSub(HTREEITEM hParent, const char* lpszName) {
  BusyScope busy(m_bBusy, TRUE);
  if (hParent == nullptr) return;
  const CString& path = hParent->rec.strFull;
  // An archive or other file shown as a node has no children.
  if (!IsFolder(path)) return;
  const std::vector<std::string> exts = m_bShowArchives ? ArchiveExtensions() : std::vector<std::string>();
  const bool single = lpszName != nullptr && *lpszName != '\0';
  // The texts present, so that a second listing adds only what is new.
  std::unordered_set<std::string> present;
  for (const auto& child : hParent->children) present.insert(child->text.GetString());
  auto add = [&](const char* name, bool dir) {
    const bool hidden = name[0] == '.';
    if (hidden && !m_bShowHidden) return;
    if (!dir && !HasExtension(name, exts)) return;
    hParent->rec.dwState |= ShellTreeItem::REFILL;
    if (!present.insert(name).second) return;
    InsertSorted(hParent, MakeChild(hParent, name, !dir, single ? ShellTreeItem::REFILL : 0));
  };
  if (single) {
    if (::strchr(lpszName, '/') == nullptr && ::strcmp(lpszName, ".") != 0 && ::strcmp(lpszName, "..") != 0) {
      const CString full = Join(path, lpszName);
      const DWORD attr = ::GetFileAttributesA(full);
      if (attr != INVALID_FILE_ATTRIBUTES) add(lpszName, (attr & FILE_ATTRIBUTE_DIRECTORY) != 0);
    }
    // Listed in part: the next expansion lists the folder in full.
    hParent->state &= ~TVIS_EXPANDEDONCE;
    return;
  }
  const bool fresh = hParent->children.empty();
  std::vector<Entry> found;
  const std::string osFolder = brask::OsPath(path.GetString());
  DIR* dir = ::opendir(osFolder.empty() ? "." : osFolder.c_str());
  if (dir == nullptr) return;
  ReadEntries(dir, exts, m_bShowHidden != FALSE, found);
  ::closedir(dir);
  if (fresh) {
    if (!found.empty()) hParent->rec.dwState |= ShellTreeItem::REFILL;
    AddEntries(hParent, found);
    return;
  }
  for (const Entry& entry : found) add(entry.name.c_str(), entry.folder);
}

void CRoShellTreeCtrl::AddEntries(HTREEITEM hParent, const std::vector<Entry>& found) {
  // A folder listed for the first time gets its children in one sorted batch.
  std::vector<std::unique_ptr<RoShellTreeNode>> batch;
  for (const Entry& entry : found) batch.push_back(MakeChild(hParent, entry.name.c_str(), !entry.folder, 0));
  if (batch.empty()) return;
  std::sort(batch.begin(), batch.end(), [](const auto& a, const auto& b) {
    return TreeViewCompareProc(reinterpret_cast<LPARAM>(&a->rec), reinterpret_cast<LPARAM>(&b->rec), 0) < 0;
  });
  m_pModel->beginInsertRows(m_pModel->IndexOf(hParent), 0, int(batch.size()) - 1);
  hParent->children = std::move(batch);
  m_pModel->endInsertRows();
}

void CRoShellTreeCtrl::ExpandFolder(HTREEITEM hItem, const char* lpszName) {
  if (hItem == nullptr) return;
  const bool folder = IsFolder(hItem->rec.strFull);
  hItem->state |= TVIS_EXPANDEDONCE;
  if (folder) FillTreeView(hItem, lpszName);
  if ((hItem->state & TVIS_EXPANDEDONCE) != 0 && folder) WatchFolder(hItem);
  // Whether it still shows an expand button may have changed.
  const QModelIndex index = m_pModel->IndexOf(hItem);
  emit m_pModel->dataChanged(index, index);
}

BOOL CRoShellTreeCtrl::OnFolderExpanding(HTREEITEM hItem) {
  if (hItem == nullptr || (hItem->state & TVIS_EXPANDEDONCE) != 0 || m_bBusy) return FALSE;
  WaitCursor wait;
  ExpandFolder(hItem, nullptr);
  return TRUE;
}

// ---- selection

BOOL CRoShellTreeCtrl::SelectItem(HTREEITEM hItem) {
  if (hItem != nullptr && RowOf(hItem) < 0) return FALSE;
  ChangeCaret(hItem);
  return TRUE;
}

void CRoShellTreeCtrl::ChangeCaret(HTREEITEM hItem) {
  HTREEITEM old = m_hCaret;
  if (old == hItem) {
    SyncCurrent();
    return;
  }
  m_hCaret = hItem;
  SyncCurrent();
  if (hItem != nullptr) OnSelchanged(old, hItem);
}

void CRoShellTreeCtrl::SyncCurrent() {
  if (m_pView == nullptr) return;
  m_bSelSync = true;
  m_pView->setCurrentIndex(m_pModel->IndexOf(m_hCaret));
  m_bSelSync = false;
}

void CRoShellTreeCtrl::OnSelchanged(HTREEITEM hOld, HTREEITEM hNew) {
  m_bSelectionHasPath = FALSE;
  NMTREEVIEWA nm{};
  nm.hdr = {m_hWnd, m_nID, UINT(TVN_SELCHANGEDA)};
  nm.itemOld.hItem = hOld;
  nm.itemNew.mask = TVIF_STATE | TVIF_CHILDREN;
  nm.itemNew.hItem = hNew;
  nm.itemNew.state = hNew->state;
  nm.itemNew.stateMask = 0xFFFF;
  nm.itemNew.cChildren = hNew->nChildren;
  nm.itemNew.lParam = reinterpret_cast<LPARAM>(&hNew->rec);
  CString path;
  {
    WaitCursor wait;
    if (OnFolderSelected(&nm, path)) m_bSelectionHasPath = TRUE;
  }
  Notify(TVN_SELCHANGEDA, &nm.hdr);
}

BOOL CRoShellTreeCtrl::OnFolderSelected(NMTREEVIEWA* pNMTreeView, CString& path) {
  HTREEITEM item = m_hCaret;
  if (item == nullptr) return FALSE;
  ShellTreeItem& rec = item->rec;
  const DWORD attr = ::GetFileAttributesA(rec.strFull);
  const bool exists = attr != INVALID_FILE_ATTRIBUTES;
  const bool folder = exists && (attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
  BOOL result = FALSE;
  if (exists) {
    path = rec.strFull;
    result = TRUE;
  }
  TVITEMA& tv = pNMTreeView->itemNew;
  // A file shown as a node has nothing to expand.
  if ((tv.state & TVIS_EXPANDEDONCE) == 0 && exists && !folder) {
    tv.state |= TVIS_EXPANDEDONCE;
    tv.stateMask |= TVIS_EXPANDEDONCE;
  }
  const bool fill =
      (rec.dwState & ShellTreeItem::REFILL) != 0 || (tv.cChildren == 1 && (tv.state & TVIS_EXPANDEDONCE) == 0);
  if (folder && fill) {
    FillTreeView(item, nullptr);
    rec.dwState &= ~ShellTreeItem::REFILL;
    tv.mask |= TVIF_STATE;
    tv.state |= TVIS_EXPANDEDONCE;
    tv.stateMask |= TVIS_EXPANDEDONCE;
    item->state |= TVIS_EXPANDEDONCE;
    WatchFolder(item);
    const QModelIndex index = m_pModel->IndexOf(item);
    emit m_pModel->dataChanged(index, index);
    if (m_pView != nullptr) m_pView->expand(index);
  }
  return result;
}

BOOL CRoShellTreeCtrl::GetSelectedFolder(CString* pFolder, CString* pItem, BOOL bFull) const {
  if (m_hCaret == nullptr) return FALSE;
  if (pFolder != nullptr) *pFolder = m_hCaret->rec.strFolder;
  if (pItem != nullptr) *pItem = bFull ? m_hCaret->rec.strFull : m_hCaret->rec.strItem;
  return TRUE;
}

CString CRoShellTreeCtrl::GetParentShellFolder(HTREEITEM hItem) const {
  return hItem != nullptr ? hItem->rec.strFolder : CString();
}

CString CRoShellTreeCtrl::GetFullyQualifiedID(HTREEITEM hItem) const {
  return hItem != nullptr ? hItem->rec.strFull : CString();
}

BOOL CRoShellTreeCtrl::GetSelectedDisplayName(CString& name) const {
  if (m_hCaret == nullptr || m_hCaret->rec.strItem.IsEmpty()) return FALSE;
  name = CRoShellPidl::GetName(m_hCaret->rec.strFull, SHGDN_NORMAL);
  return !name.IsEmpty();
}

BOOL CRoShellTreeCtrl::GetSelectedFolderPath(CString& path) { return GetItemFolderPath(m_hCaret, path); }

void CRoShellTreeCtrl::DeSelect() {
  if (m_hCaret == nullptr) return;
  m_hCaret->state &= ~TVIS_SELECTED;
  if (m_pView != nullptr) m_pView->selectionModel()->clearSelection();
}

// ---- paths

BOOL CRoShellTreeCtrl::GetItemFolderPath(HTREEITEM hItem, CString& path) {
  path.Empty();
  if (hItem == nullptr || hItem->rec.strFull.IsEmpty()) return FALSE;
  path = hItem->rec.strFull;
  return m_bSelectionHasPath;
}

HTREEITEM CRoShellTreeCtrl::SearchTree(HTREEITEM hStart, const char* lpszPath, FindAttribs mode, BOOL bSelect) {
  const CString target = Normalise(lpszPath);
  if (target.IsEmpty() || hStart == nullptr) return nullptr;
  // Each level's siblings from the start item on, then the children of the
  // item that holds the target.
  const auto* siblings = &Siblings(hStart->parent);
  size_t at = size_t(std::max(0, RowOf(hStart)));
  while (at < siblings->size()) {
    HTREEITEM item = (*siblings)[at].get();
    const CString& compare = mode == findText ? item->text : item->rec.strFull;
    if (!compare.IsEmpty() && compare == target) {
      if (bSelect) {
        EnsureVisible(item);
        SelectItem(item);
      }
      return item;
    }
    if (!compare.IsEmpty() && IsComponentPrefix(compare, target)) {
      // Down whole components only: "/data" does not hold "/database".
      siblings = &item->children;
      at = 0;
    } else {
      ++at;
    }
  }
  return nullptr;
}

void CRoShellTreeCtrl::TunnelTree(const char* lpszPath, BOOL bSearchSiblings, BOOL bSingleChild) {
  try {
    TunnelTreeSub(lpszPath, bSearchSiblings, bSingleChild);
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  m_bBusy = FALSE;
  m_bNotifyParent = TRUE;
}

void CRoShellTreeCtrl::TunnelTreeSub(const char* lpszPath, BOOL bSearchSiblings, BOOL bSingleChild) {
  HTREEITEM start = GetRootItem();
  if (lpszPath == nullptr || start == nullptr) return;
  WaitCursor wait;
  m_bBusy = TRUE;
  // A last folder named in other letters' case is walked to as it stands on disk.
  const CString target = CRoSHFileInfo::ExistingPathOf(Normalise(lpszPath));
  // The top item holding the target; the deepest one when several do.
  HTREEITEM item = nullptr;
  for (HTREEITEM root = start; root != nullptr; root = bSearchSiblings ? GetNextSiblingItem(root) : nullptr) {
    if (IsComponentPrefix(root->rec.strFull, target) &&
        (item == nullptr || root->rec.strFull.GetLength() > item->rec.strFull.GetLength()))
      item = root;
  }
  HTREEITEM matched = item != nullptr ? item : start;
  while (item != nullptr) {
    matched = item;
    if (item->rec.strFull == target) break;
    m_bNotifyParent = FALSE;
    if (item->archive) break;
    // The next component of the target below this item.
    const int from = item->rec.strFull == "/" ? 1 : item->rec.strFull.GetLength() + 1;
    const int end = target.Find('/', from);
    const CString name = end < 0 ? target.Mid(from) : target.Mid(from, end - from);
    if (GetChildItem(item) == nullptr || (item->state & TVIS_EXPANDEDONCE) == 0 ||
        (item->rec.dwState & ShellTreeItem::REFILL) != 0) {
      if (bSingleChild && !name.IsEmpty()) {
        ExpandFolder(item, name);
        item->state &= ~TVIS_EXPANDEDONCE;
      } else {
        ExpandFolder(item, nullptr);
      }
    }
    item = FindChild(item, name);
  }
  EnsureVisible(matched);
  m_bBusy = FALSE;
  SelectItem(matched);
  m_bNotifyParent = TRUE;
}

// ---- changes

LRESULT CRoShellTreeCtrl::OnWmFileChangeInfo(WPARAM wParam, LPARAM lParam) {
  const auto* record = reinterpret_cast<const tagRoShellNotify*>(wParam);
  if (record == nullptr || record->dwMarker != RO_SHELLNOTIFY_MARKER) return 0;
  OnChangeNotify(LONG(lParam), record->lpszPath1, record->lpszPath2);
  return 0;
}

void CRoShellTreeCtrl::OnChangeNotify(LONG event, const char* lpszPath1, const char* lpszPath2) {
  event &= 0x7FFFFFFF;
  const CString path1 = Normalise(lpszPath1);
  const CString path2 = Normalise(lpszPath2);
  if ((event & (CRoShellListCtrl::SHCNE_RENAMEITEM | CRoShellListCtrl::SHCNE_RENAMEFOLDER)) != 0 &&
      FolderOf(path1) != FolderOf(path2)) {
    // Moved to another folder: gone from the old one, made in the new one.
    const bool folder = (event & CRoShellListCtrl::SHCNE_RENAMEFOLDER) != 0;
    ChangeStep(folder ? CRoShellListCtrl::SHCNE_RMDIR : CRoShellListCtrl::SHCNE_DELETE, path1, CString());
    ChangeStep(folder ? CRoShellListCtrl::SHCNE_MKDIR : CRoShellListCtrl::SHCNE_CREATE, path2, CString());
    return;
  }
  ChangeStep(event, path1, path2);
}

void CRoShellTreeCtrl::ChangeStep(LONG event, const CString& path1, const CString& path2) {
  if (path1.IsEmpty() || path1[0] != '/') return;
  const bool make = (event & CRoShellListCtrl::SHCNE_MKDIR) != 0;
  const CString target = make ? FolderOf(path1) : path1;
  // The folder may stand more than once (below the home folder and below "/").
  std::vector<HTREEITEM> items;
  for (const auto& root : m_arrRoots) {
    if (HTREEITEM found = SearchTree(root.get(), target, findDrive, FALSE)) {
      if (std::find(items.begin(), items.end(), found) == items.end()) items.push_back(found);
    }
  }
  for (HTREEITEM item : items) {
    if ((event & CRoShellListCtrl::SHCNE_RMDIR) != 0) {
      DeleteItem(item);
    } else if ((event & CRoShellListCtrl::SHCNE_RENAMEFOLDER) != 0) {
      const int slash = path2.ReverseFind('/');
      if (slash < 0) continue;
      const CString name = path2.Mid(slash + 1);
      const CString oldFull = item->rec.strFull;
      const CString newFull = Join(item->rec.strFolder, name);
      // An empty folder of the new name was replaced by the renamed one.
      HTREEITEM replaced = item->parent != nullptr ? FindChild(item->parent, name) : nullptr;
      if (replaced != nullptr && replaced != item) DeleteItem(replaced);
      item->text = name;
      item->rec.strItem = name;
      // The items below keep their places under the new path.
      std::vector<HTREEITEM> stack{item};
      while (!stack.empty()) {
        HTREEITEM at = stack.back();
        stack.pop_back();
        at->rec.strFull = newFull + at->rec.strFull.Mid(oldFull.GetLength());
        if (at != item) at->rec.strFolder = newFull + at->rec.strFolder.Mid(oldFull.GetLength());
        for (const auto& child : at->children) stack.push_back(child.get());
      }
      if (m_pWatch != nullptr) {
        for (auto& [wd, entry] : m_pWatch->folders) {
          if (IsComponentPrefix(oldFull, entry.path.c_str()))
            entry.path = std::string(newFull.GetString()) + entry.path.substr(size_t(oldFull.GetLength()));
        }
      }
      // The item keeps its place among its siblings.
      const QModelIndex index = m_pModel->IndexOf(item);
      emit m_pModel->dataChanged(index, index);
    } else if (make) {
      // Only a folder that was listed shows the new one.
      if (item->children.empty() && (item->state & TVIS_EXPANDEDONCE) == 0) continue;
      const CString name = NameOf(path1);
      if (name.IsEmpty() || FindChild(item, name) != nullptr || !IsFolder(Join(item->rec.strFull, name))) continue;
      if (name[0] == '.' && !m_bShowHidden) continue;
      InsertChild(item, name, false, 0);
    }
  }
}

void CRoShellTreeCtrl::WatchFolder(HTREEITEM hItem) {
  if (m_pWatch == nullptr) {
    m_pWatch.reset(new Watch);
    m_pWatch->fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_pWatch->fd >= 0 && QCoreApplication::instance() != nullptr) {
      m_pWatch->notifier.reset(new QSocketNotifier(m_pWatch->fd, QSocketNotifier::Read));
      QObject::connect(m_pWatch->notifier.get(), &QSocketNotifier::activated, [this] { PollChanges(); });
    }
  }
  if (m_pWatch->fd < 0 || m_pWatch->items.count(hItem) != 0) return;
  const std::string path = hItem->rec.strFull.GetString();
  const int wd = ::inotify_add_watch(m_pWatch->fd, brask::OsPath(path).c_str(), kWatchMask);
  if (wd < 0) return;
  Watch::Entry& entry = m_pWatch->folders[wd];
  if (entry.count++ == 0) entry.path = path;
  m_pWatch->items[hItem] = wd;
}

std::vector<CString> CRoShellTreeCtrl::GetWatchedFolders() const {
  std::vector<CString> folders;
  if (m_pWatch == nullptr) return folders;
  for (const auto& [wd, entry] : m_pWatch->folders) folders.emplace_back(entry.path.c_str());
  std::sort(folders.begin(), folders.end(), [](const CString& a, const CString& b) { return ::strcmp(a, b) < 0; });
  return folders;
}

int CRoShellTreeCtrl::PollChanges() {
  if (m_pWatch == nullptr || m_pWatch->fd < 0) return 0;
  std::vector<CRoShellListCtrl::WatchEvent> events;
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(m_pWatch->fd, buffer, sizeof buffer);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* ev = reinterpret_cast<const inotify_event*>(buffer + at);
      at += ssize_t(sizeof(inotify_event) + ev->len);
      auto folder = m_pWatch->folders.find(ev->wd);
      if (folder == m_pWatch->folders.end()) continue;
      if ((ev->mask & IN_IGNORED) != 0) {
        // The folder itself went; its items go with the change of its parent.
        for (auto it = m_pWatch->items.begin(); it != m_pWatch->items.end();) {
          it = it->second == ev->wd ? m_pWatch->items.erase(it) : std::next(it);
        }
        m_pWatch->folders.erase(folder);
        continue;
      }
      if (ev->len == 0) continue;
      const std::string& base = folder->second.path;
      events.push_back({ev->mask, ev->cookie, base + (base == "/" ? "" : "/") + brask::ApiPath(ev->name)});
    }
  }
  // The halves of a rename may lie in two watched folders.
  CRoShellListCtrl::DispatchWatchEvents(
      events, [this](LONG event, const char* path1, const char* path2) { OnChangeNotify(event, path1, path2); });
  return int(events.size());
}

// ---- window

QTreeView* CRoShellTreeCtrl::Create(QWidget* parent, UINT nID) {
  if (m_pView != nullptr) return m_pView;
  m_nID = nID;
  m_pView = new QTreeView(parent);
  m_pView->setObjectName(QString::number(nID));
  m_pView->setHeaderHidden(true);
  m_pView->setUniformRowHeights(true);
  m_pView->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pView->setContextMenuPolicy(Qt::CustomContextMenu);
  m_pView->setModel(m_pModel.get());
  auto* events = new CRoShellTreeEvents(this, m_pView);
  m_pView->installEventFilter(events);
  m_pView->viewport()->installEventFilter(events);
  QObject::connect(m_pView->selectionModel(), &QItemSelectionModel::currentChanged, m_pView,
                   [this](const QModelIndex& current) {
                     if (!m_bSelSync) ChangeCaret(m_pModel->ItemOf(current));
                   });
  QObject::connect(m_pView, &QAbstractItemView::clicked, m_pView, [this] { NotifyCode(UINT(NM_CLICK)); });
  QObject::connect(m_pView, &QAbstractItemView::doubleClicked, m_pView, [this] { NotifyCode(UINT(NM_DBLCLK)); });
  QObject::connect(m_pView, &QWidget::customContextMenuRequested, m_pView, [this] { NotifyCode(UINT(NM_RCLICK)); });
  QObject::connect(m_pView, &QObject::destroyed, [this] {
    m_pView = nullptr;
    m_hWnd = nullptr;
  });
  if (auto* qt = dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current())) m_hWnd = qt->Attach(m_pView);
  SyncCurrent();
  return m_pView;
}

void CRoShellTreeCtrl::EnableImages() {
  m_bImages = TRUE;
  if (m_pView != nullptr) m_pView->setIconSize(QSize(16, 16));
}

void CRoShellTreeCtrl::EnsureVisible(HTREEITEM hItem) {
  if (m_pView == nullptr || hItem == nullptr) return;
  for (HTREEITEM up = hItem->parent; up != nullptr; up = up->parent) m_pView->expand(m_pModel->IndexOf(up));
  m_pView->scrollTo(m_pModel->IndexOf(hItem));
}

void CRoShellTreeCtrl::Notify(UINT code, NMHDR* record) {
  record->code = code;
  if (m_bBusy || m_hNotifyWnd == nullptr) return;
  ::SendMessageA(m_hNotifyWnd, WM_NOTIFY, WPARAM(m_nID), reinterpret_cast<LPARAM>(record));
}

void CRoShellTreeCtrl::NotifyCode(UINT code) {
  NMHDR hdr{m_hWnd, m_nID, code};
  Notify(code, &hdr);
}

void CRoShellTreeCtrl::GetContextMenu(POINT ptScreen) {
  if (m_pView == nullptr) return;
  const QPoint local = m_pView->viewport()->mapFromGlobal(QPoint(ptScreen.x, ptScreen.y));
  m_hContextItem = m_pModel->ItemOf(m_pView->indexAt(local));
  if (m_hContextItem != nullptr) {
    const ShellTreeItem& rec = m_hContextItem->rec;
    const char* items[] = {rec.strItem.GetString()};
    const CString folder = rec.strFolder;
    CRoShellPidl::DoTheMenuThing(m_hNotifyWnd != nullptr ? m_hNotifyWnd : m_hWnd, folder, 1, items, ptScreen,
                                 MENU_TREE_FOLDER);
  }
  m_hContextItem = nullptr;
}

void CRoShellTreeCtrl::OnKeyUp(UINT nChar, UINT, UINT) {
  if (nChar == VK_F5_KEY) {
    CString path;
    if (!GetItemFolderPath(m_hCaret, path)) return;
    BuildTree();
    TunnelTree(path, TRUE, FALSE);
  } else if (nChar == VK_SPACE_KEY && m_hCaret != nullptr && m_pView != nullptr) {
    const QModelIndex index = m_pModel->IndexOf(m_hCaret);
    m_pView->setExpanded(index, !m_pView->isExpanded(index));
  }
}

BOOL CRoShellTreeCtrl::SetCacheShareNames(BOOL bCache) {
  const BOOL old = m_bCacheShareNames;
  m_bCacheShareNames = bCache;
  return old;
}
