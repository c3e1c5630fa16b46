// The shell browser's file list: records, set-up, rebuilding, the folder and
// file-list listings and the detail worker.
#include "file/shell/RoShellListCtrl.h"

#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "base/RoPathString.h"
#include "base/RoTimePrint.h"
#include "base/roStrHelper.h"
#include "command/RoManagerModule.h"
#include "file/archive/RoArchive.h"
#include "file/shell/RoFolderWalk.h"
#include "file/shell/RoSHFileInfo.h"
#include "file/shell/RoShellDialogs.h"
#include "file/shell/RoShellExtension.h"
#include "file/shell/RoShellListRecords.h"
#include "ui/uifiletype.h"
#include "ui/uilistview.h"
#include "ui/uiqt.h"
#include "win/codepage.h"
#include "win/winfile.h"
#include "win/wintime.h"
#include "win/winprofile.h"
#include "win/winsys.h"

namespace {

constexpr size_t kMaxPathBytes = 260;

// The API form of an entry's name (what code page 932 lacks travels escaped,
// so the name leads back to the entry); false when it would not.
bool ApiName(const char* osName, std::string* name) {
  bool lossy = false;
  *name = brask::ApiPath(osName, &lossy);
  return !lossy;
}
// The labels of the rebuild's steps in its timing lines.
enum : UINT {
  IDS_TIME_CLEARED = 18171,
  IDS_TIME_START,
  IDS_TIME_LISTED,
  IDS_TIME_SORT,
  IDS_TIME_SORTED,
  IDS_TIME_NOTIFY,
  IDS_TIME_NOTIFIED,
  IDS_TIME_UPDATED,
  IDS_TIME_END,
};
constexpr int kStopped = 99;

// The last direction used per column, shared by every list; it has room
// for every column a list can have.
int g_sortDirections[CRoShellListCtrl::LAST_PLUGIN_COLUMN + 1] = {};

char* Dup(const char* text) { return text != nullptr ? ::strdup(text) : nullptr; }

// The patterns of a list split at "," and ";", empty ones left out.
std::vector<std::string> SplitPatterns(const char* list) {
  std::vector<std::string> out;
  std::string cur;
  for (const char* p = list; *p != '\0'; ++p) {
    if (*p == ',' || *p == ';') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += *p;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// A pattern's title and extension (from its last "."), as the pattern list
// compares them.
struct PatternParts {
  std::string text, title, ext;
};

PatternParts SplitPattern(const std::string& pattern) {
  PatternParts parts{pattern, pattern, std::string()};
  const size_t slash = pattern.find_last_of('/');
  const size_t dot = pattern.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    parts.title = pattern.substr(0, dot);
    parts.ext = pattern.substr(dot);
  }
  return parts;
}

bool Matches(const std::string& pattern, const std::string& text) {
  return roStrCompWildcard(pattern.c_str(), text.c_str()) == 0;
}

// Single-byte letters fold; a double-byte character's trail byte does not.
bool EqualNoCase(const char* a, const char* b) {
  return ::_mbsicmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b)) == 0;
}

// Lower case of the single-byte letters; a double-byte character's trail
// byte, which may lie in "A" to "Z", is left alone.
void LowerCp932(std::string& s) { ::_mbslwr(reinterpret_cast<unsigned char*>(s.data())); }

const char* Extension(const char* name) {
  const char* dot = ::strrchr(name, '.');
  return dot != nullptr ? dot : "";
}

void LowerThreadPriority() {
  // Below normal: the worker yields to the user-interface thread.
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 5);
}

// Sorts records by name: folders first (last when descending), then the
// names in natural order; a record without a name sorts last.
void SortByName(std::vector<_tLISTFILEINFO*>& items, int direction) {
  // The keys side by side, read once per record: the comparisons stay within
  // one array instead of reaching into every record.
  struct Key {
    const char* name;
    bool folder;
    _tLISTFILEINFO* rec;
  };
  std::vector<Key> keys;
  keys.reserve(items.size());
  for (_tLISTFILEINFO* rec : items)
    keys.push_back({rec->pszName, (rec->dwAttributes & _tLISTFILEINFO::FOLDER_MARK) != 0, rec});
  const auto less = [direction](const Key& a, const Key& b) {
    int result = 0;
    if (a.folder != b.folder) {
      result = a.folder ? -1 : 1;
    } else if (a.name == nullptr || b.name == nullptr) {
      result = a.name == b.name ? 0 : (a.name == nullptr ? 1 : -1);
    } else {
      result = CRoPathString::SortFileCompare(a.name, b.name);
    }
    return (direction < 0 ? -result : result) < 0;
  };
  // A long list sorts its halves side by side; merging two stably sorted
  // halves keeps the order of a stable sort of the whole.
  const auto mid = keys.begin() + long(keys.size() / 2);
  bool halves = false;
  if (keys.size() >= 20000) {
    try {
      std::thread first([&keys, mid, &less] { std::stable_sort(keys.begin(), mid, less); });
      std::stable_sort(mid, keys.end(), less);
      first.join();
      halves = true;
    } catch (const std::system_error&) {
      // Without a second thread the whole list is sorted here.
    }
  }
  if (halves)
    std::inplace_merge(keys.begin(), mid, keys.end(), less);
  else
    std::stable_sort(keys.begin(), keys.end(), less);
  for (size_t i = 0; i < keys.size(); ++i) items[i] = keys[i].rec;
}

}  // namespace

struct CRoShellListCtrl::DetailWorker {
  std::thread thread;
  std::mutex lock;  // a record's lazy fields, held only to read or swap them
  std::mutex fill;  // one fill at a time
  std::mutex types;
  // The type texts and icons of the listing by lower-case extension ("/" for folders).
  std::unordered_map<std::string, std::string> typeNames;
  std::unordered_map<std::string, int> iconIndexes;
};

// One inotify watch on the shown folder, read from the event loop.
struct CRoShellListCtrl::FolderWatch {
  int fd = -1;
  int wd = -1;
  std::unique_ptr<QSocketNotifier> notifier;
  ~FolderWatch() {
    notifier.reset();
    if (fd >= 0) ::close(fd);
  }
};

namespace {

// What a paint waits for before the rest of the listing runs: a frame,
// so that events already due (input, other windows' paints) go first.
constexpr int kAfterPaintMs = 16;

// Runs a function a frame after the widget's next paint.
class AfterPaint : public QObject {
 public:
  AfterPaint(QWidget* widget, QObject* context, std::function<void()> fn)
      : m_widget(widget), m_context(context), m_fn(std::move(fn)) {
    m_widget->installEventFilter(this);
  }
  ~AfterPaint() override {
    if (m_widget != nullptr) m_widget->removeEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !m_posted) {
      m_posted = true;
      QTimer::singleShot(kAfterPaintMs, m_context, m_fn);
    }
    return false;
  }

 private:
  QPointer<QWidget> m_widget;
  QObject* m_context;
  std::function<void()> m_fn;
  bool m_posted = false;
};

// How long the rest waits for the first paint of a shown list.
constexpr int kFirstPaintWaitMs = 250;

}  // namespace

// A long folder's listing while its first rows are shown: the records
// whose status is not read yet (with their names on disk when these differ
// from the listed ones), and every record in the walk's order.
struct CRoShellListCtrl::PendingListing {
  struct Unread {
    _tLISTFILEINFO* rec;
    std::string osName;  // empty: the record's name
  };
  int dirFd = -1;
  LONGLONG zoneShift = 0;
  std::vector<Unread> unread;
  std::vector<_tLISTFILEINFO*> walk;
  int direction = 1;
  bool chosen = false;  // the first rows are in their final order
  size_t firstRows = 0;
  std::unique_ptr<QObject> painted;  // completes the listing after the first paint
  ~PendingListing() {
    if (dirFd >= 0) ::close(dirFd);
  }
};

namespace {

// Below this many files a folder is listed whole before it is shown.
constexpr size_t kDeferFrom = 4096;
// The rows put in their final order before the rest is sorted: more than a
// window shows in any view.
constexpr size_t kFirstRows = 512;
// Marks a record whose status the listing has not read yet.
constexpr DWORD kStatusUnread = 0x00020000;

}  // namespace

// ---- model

int CRoShellListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_pList->GetItemCount();
}

int CRoShellListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_pList->GetColumnCount();
}

QVariant CRoShellListModel::data(const QModelIndex& index, int role) const {
  // A row the pending listing has not placed yet is shown once it is complete.
  if (index.isValid() && m_pList->IsRowPending(index.row())) return QVariant();
  if (!index.isValid() || m_pList->GetRecord(index.row()) == nullptr) return QVariant();
  switch (role) {
    case Qt::DisplayRole: return brask::ui::QtString(m_pList->GetDisplayText(index.row(), index.column()));
    case Qt::DecorationRole:
      if (index.column() != 0) return QVariant();
      return roShellListIcon(m_pList->GetItemImage(index.row()), m_pList->IsFolderItem(index.row()) != 0);
    case Qt::TextAlignmentRole: {
      if (index.column() >= m_pList->GetColumnCount()) return QVariant();
      const int format = m_pList->GetColumn(index.column()).format;
      if (format & CRoShellListCtrl::LVCFMT_RIGHT) return int(Qt::AlignRight | Qt::AlignVCenter);
      if (format & CRoShellListCtrl::LVCFMT_CENTER) return int(Qt::AlignHCenter | Qt::AlignVCenter);
      return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default: return QVariant();
  }
}

bool CRoShellListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
  if (orientation != Qt::Horizontal || section < 0 || section >= m_pList->GetColumnCount()) return false;
  CRoShellListCtrl::Column& column = m_pList->m_arrColumns[size_t(section)];
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    column.title = brask::Utf8ToCp932(value.toString().toStdString()).c_str();
  } else if (role == Qt::TextAlignmentRole) {
    const int align = value.toInt() & Qt::AlignHorizontal_Mask;
    column.format = (column.format & ~(CRoShellListCtrl::LVCFMT_RIGHT | CRoShellListCtrl::LVCFMT_CENTER)) |
                    (align & Qt::AlignRight     ? CRoShellListCtrl::LVCFMT_RIGHT
                     : align & Qt::AlignHCenter ? CRoShellListCtrl::LVCFMT_CENTER
                                                : 0);
  } else {
    return false;
  }
  emit headerDataChanged(Qt::Horizontal, section, section);
  return true;
}

QVariant CRoShellListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= m_pList->GetColumnCount()) return QVariant();
  const CRoShellListCtrl::Column& column = m_pList->GetColumn(section);
  if (role == Qt::DisplayRole) return brask::ui::QtString(column.title);
  if (role == Qt::TextAlignmentRole) {
    if (column.format & CRoShellListCtrl::LVCFMT_RIGHT) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (column.format & CRoShellListCtrl::LVCFMT_CENTER) return int(Qt::AlignHCenter | Qt::AlignVCenter);
  }
  return QVariant();
}

void CRoShellListModel::RowsAppended(int first, int last) {
  beginInsertRows(QModelIndex(), first, last);
  endInsertRows();
}

void CRoShellListModel::RowRemoved(int row) {
  beginRemoveRows(QModelIndex(), row, row);
  endRemoveRows();
}

void CRoShellListModel::RowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }

// ---- the list

CRoShellListCtrl::CRoShellListCtrl()
    : m_bOwnerData(::GetProfileIntA("General", "Browser_OwnerData", 1) != 0 ? TRUE : FALSE),
      m_pWorker(new DetailWorker),
      m_pModel(new CRoShellListModel(this)),
      m_pWatch(new FolderWatch) {}

CRoShellListCtrl::~CRoShellListCtrl() {
  m_pWnd.reset();
  StopDetailThread();
  for (CRoShellListColumnBase* column : m_arrColumnExt) delete column;
  m_arrColumnExt.clear();
  m_pWatch.reset();
  DeleteAllRecords();
  delete m_pModel;
}

void CRoShellListCtrl::InitList() {
  if (m_bInitialized) return;
  std::vector<CObject*> objects;
  roShellCreateExtensions(RUNTIME_CLASS(CRoShellListColumnBase), m_dwColumnExtMask, objects);
  for (CObject* object : objects) m_arrColumnExt.push_back(static_cast<CRoShellListColumnBase*>(object));
  InsertOwnColumns();
  // The icon table stands in for the system image lists.
  m_nDriveIcon = m_nFolderIcon = brask::ui::FileIconIndex("/");
  m_nFileIcon = brask::ui::FileIconIndex("/nonexistent/.*");
  const char* home = ::getenv("HOME");
  if (home != nullptr && *home != '\0') m_nFolderIcon = brask::ui::FileIconIndex(home);
  for (const char*& ext : m_pszArchiveExt) {
    const std::string probe = std::string("a") + ext;
    if (CRoArchive::CanHandle(probe.c_str()) == nullptr) ext = nullptr;
  }
  m_bInitialized = TRUE;
  if (m_pWnd != nullptr) InitWindow();
  CString trace;
  trace.Format("<CRoShellListCtrl::OnCreate> Style=%08lX\n", static_cast<unsigned long>(m_dwStyle));
  ::OutputDebugStringA(trace);
}

_tLISTFILEINFO* CRoShellListCtrl::GetRecord(int index) const {
  if (index < 0 || index >= GetItemCount()) return nullptr;
  if (m_pPending != nullptr && size_t(index) >= m_pPending->firstRows)
    const_cast<CRoShellListCtrl*>(this)->CompleteListing();
  if (index >= GetItemCount()) return nullptr;
  return m_arrItems[size_t(index)];
}

int CRoShellListCtrl::GetItemImage(int index) {
  _tLISTFILEINFO* rec = GetRecord(index);
  if (rec == nullptr) return -1;
  FillDetails(rec);
  std::lock_guard<std::mutex> lock(m_pWorker->lock);
  return rec->nImage;
}

int CRoShellListCtrl::IsFolderItem(int index) const {
  const _tLISTFILEINFO* rec = GetRecord(index);
  return rec != nullptr && (rec->dwAttributes & _tLISTFILEINFO::FOLDER_MARK) != 0 ? 1 : 0;
}

CString CRoShellListCtrl::GetItemName(int index) const {
  const _tLISTFILEINFO* rec = GetRecord(index);
  return rec != nullptr && rec->pszName != nullptr ? CString(rec->pszName) : CString();
}

CString CRoShellListCtrl::GetItemLocation(int index) const {
  if (!m_bFileListMode && !m_bArchiveMode) return CString();
  const _tLISTFILEINFO* rec = GetRecord(index);
  return rec != nullptr && rec->pszLocation != nullptr ? CString(rec->pszLocation) : CString();
}

CString CRoShellListCtrl::GetItemPath(int index) const {
  if (GetWidget() == nullptr) return CString();
  const CString name = GetItemName(index);
  const CString location = GetItemLocation(index);
  if (m_bFileListMode) return location.IsEmpty() ? name : location + "/" + name;
  if (m_bArchiveMode) {
    CString archive = m_strFolder;
    if (archive.GetLength() > 1 && archive.Right(1) == "/") archive = archive.Left(archive.GetLength() - 1);
    return archive + "/" + (location.IsEmpty() ? CString() : location + "/") + name;
  }
  return m_strFolder + name;
}

int CRoShellListCtrl::AddListFile(const char* path) {
  // The worker builds paths by the listing mode: it stops before the mode changes.
  StopDetailThread();
  if (path == nullptr || *path == '\0') {
    m_bFileListMode = FALSE;
    m_arrListFiles.RemoveAll();
    m_mapListFiles.clear();
    return 0;
  }
  m_bFileListMode = TRUE;
  // Exact: names differing only in case are different files here. The index
  // keeps a long list (search results) from being searched once per file.
  const auto found = m_mapListFiles.find(path);
  if (found != m_mapListFiles.end()) return found->second;
  // The array grows by its own size: a fixed step would copy it once per step.
  const INT_PTR count = m_arrListFiles.GetSize();
  m_arrListFiles.SetSize(count, std::max<INT_PTR>(count, 64));
  const int index = int(m_arrListFiles.Add(path));
  m_mapListFiles.emplace(path, index);
  return index;
}

namespace {

// Shared by every list; never destroyed, as records may outlive any one list.
CRoShellListRecords& Records() {
  static CRoShellListRecords* records = new CRoShellListRecords(sizeof(_tLISTFILEINFO));
  return *records;
}

}  // namespace

void CRoShellListCtrl::FreeRecord(_tLISTFILEINFO* rec) {
  if (rec == nullptr) return;
  ::free(rec->pszName);
  ::free(rec->pszLocation);
  ::free(rec->pszType);
  ::free(rec->pszAttrib);
  for (char* text : rec->pszColumnText) ::free(text);
  Records().Give(rec);
}

void CRoShellListCtrl::RetireRecord(_tLISTFILEINFO* rec) {
  // The worker's snapshot may still point at it: release after it stopped.
  if (m_pWorker->thread.joinable()) {
    m_arrRetired.push_back(rec);
  } else {
    FreeRecord(rec);
  }
}

void CRoShellListCtrl::DeleteAllRecords() {
  m_pPending.reset();
  m_arrDetailItems.clear();
  for (_tLISTFILEINFO* rec : m_arrItems) RetireRecord(rec);
  m_arrItems.clear();
}

void CRoShellListCtrl::ClearList() {
  StopDetailThread();
  m_pModel->BeginReset();
  DeleteAllRecords();
  m_nSerial = 0;
  m_strFolder.Empty();
  m_arrSelOrder.clear();
  m_nTotalSize = 0;
  m_nFileCount = 0;
  m_pModel->EndReset();
}

void CRoShellListCtrl::FillRecordName(_tLISTFILEINFO* rec, const char* name) const {
  const char* sep = nullptr;
  if (m_bFileListMode || m_bArchiveMode) sep = ::strrchr(name, '/');
  const char* part = sep != nullptr ? sep + 1 : name;
  if (rec->pszName == nullptr && *part != '\0') rec->pszName = Dup(part);
  if (rec->pszLocation == nullptr && sep != nullptr) rec->pszLocation = ::strndup(name, size_t(sep - name));
}

int CRoShellListCtrl::AddFileItem(const _tLISTFILEINFO* scratch, int index) {
  if (index >= 0) CompleteListing();
  if (index >= GetItemCount()) return 0;
  auto* rec = static_cast<_tLISTFILEINFO*>(Records().Take());
  if (rec == nullptr) return 0;
  rec->nSize = scratch->nSize;
  rec->dwAttributes = scratch->dwAttributes;
  rec->ftModified = scratch->ftModified;
  rec->nImage = scratch->nImage;
  FillRecordName(rec, scratch->pszName != nullptr ? scratch->pszName : "");
  if (!m_bOwnerData) {
    // The control keeps every text of its items: they are made now.
    if (index < 0) {
      rec->dwItemData = (rec->dwAttributes & 0xFF000000u) | (DWORD(m_nSerial++) & 0x00FFFFFFu);
      FillRecordDetails(rec, GetItemCount());
    } else {
      // A replaced item keeps its data and its plug-in texts.
      _tLISTFILEINFO* old = m_arrItems[size_t(index)];
      rec->dwItemData = old->dwItemData;
      for (int i = 0; i < _tLISTFILEINFO::PLUGIN_TEXTS; ++i) std::swap(rec->pszColumnText[i], old->pszColumnText[i]);
      const DWORD mask = m_dwColumnExtMask;
      m_dwColumnExtMask = 0;
      FillRecordDetails(rec, index);
      m_dwColumnExtMask = mask;
    }
    rec->dwState |= _tLISTFILEINFO::DETAILS_FILLED;
  }
  if (index < 0) {
    m_arrItems.push_back(rec);
    if (!m_bBusy) m_pModel->RowsAppended(GetItemCount() - 1, GetItemCount() - 1);
  } else {
    RetireRecord(m_arrItems[size_t(index)]);
    m_arrItems[size_t(index)] = rec;
    if (!m_bBusy) m_pModel->RowChanged(index);
  }
  return 0;
}

int CRoShellListCtrl::FindItemData(DWORD dwData) const {
  const_cast<CRoShellListCtrl*>(this)->CompleteListing();
  for (int i = 0; i < GetItemCount(); ++i)
    if (m_arrItems[size_t(i)]->dwItemData == dwData) return i;
  return -1;
}

bool CRoShellListCtrl::PassesCommonFilters(const _tLISTFILEINFO& rec) const {
  if (!m_bShowFolders && (rec.dwAttributes & _tLISTFILEINFO::FOLDER_MARK) != 0) return false;
  if (!m_bShowHidden && (rec.dwAttributes & FILE_ATTRIBUTE_HIDDEN) != 0) return false;
  return true;
}

void CRoShellListCtrl::NormaliseFilter(const char* filter) {
  if (*filter == '\0') return;
  std::string lowered(filter, ::strnlen(filter, 1023));
  LowerCp932(lowered);
  std::vector<PatternParts> kept;
  for (const std::string& pattern : SplitPatterns(lowered.c_str())) {
    const PatternParts added = SplitPattern(pattern);
    bool dropped = false;
    for (size_t i = 0; i < kept.size();) {
      if (Matches(added.title, kept[i].title) && Matches(added.ext, kept[i].ext)) {
        kept.erase(kept.begin() + long(i));  // the new pattern covers it
        continue;
      }
      if (Matches(kept[i].title, added.title) && Matches(kept[i].ext, added.ext)) {
        dropped = true;  // covered already
        break;
      }
      ++i;
    }
    if (!dropped) kept.push_back(added);
  }
  CString joined;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) joined += ";";
    joined += kept[i].text.c_str();
  }
  m_strFilter = joined;
}

bool CRoShellListCtrl::IsArchiveName(const char* name) const {
  const char* ext = Extension(name);
  for (const char* known : m_pszArchiveExt) {
    if (known != nullptr && EqualNoCase(ext, known)) return true;
  }
  return false;
}

void CRoShellListCtrl::AddFound(const char* name, const struct stat& st, LONGLONG zoneShift, bool isArchiveFolder) {
  _tLISTFILEINFO scratch{};
  scratch.pszName = const_cast<char*>(name);
  const bool dir = S_ISDIR(st.st_mode);
  scratch.nSize = dir ? 0 : ULONGLONG(st.st_size);
  const FILETIME written = brask::UnixTimeToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  const ULONGLONG local = ((ULONGLONG(written.dwHighDateTime) << 32) | written.dwLowDateTime) + ULONGLONG(zoneShift);
  scratch.ftModified.dwLowDateTime = DWORD(local & 0xFFFFFFFFu);
  scratch.ftModified.dwHighDateTime = DWORD(local >> 32);
  DWORD attributes = dir ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if ((st.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  if (name[0] == '.') attributes |= FILE_ATTRIBUTE_HIDDEN;
  scratch.dwAttributes = attributes;
  if (dir || isArchiveFolder) scratch.dwAttributes |= _tLISTFILEINFO::FOLDER_MARK;
  // Icons are asked when shown.
  scratch.nImage = -1;
  if (!PassesCommonFilters(scratch)) return;
  if ((scratch.dwAttributes & _tLISTFILEINFO::FOLDER_MARK) == 0) {
    ++m_nFileCount;
    m_nTotalSize += scratch.nSize;
  }
  AddFileItem(&scratch, -1);
}

// What a folder walk lists by and keeps of an entry it lists.
struct CRoShellListCtrl::ListingRules {
  std::vector<std::string> patterns;
  // Per pattern: what "name.*" also matches (the name without an
  // extension), empty for other patterns.
  std::vector<std::string> stems;
  bool everything = false;
  bool showHidden = true;
  bool showFolders = true;
  bool archiveFolders = false;
  std::vector<std::string> archiveExts;
  LONGLONG zoneShift = 0;
};

struct CRoShellListCtrl::FoundEntry {
  std::string name;  // code page 932
  struct stat st;
  bool archive = false;
  bool unread = false;  // st is not read yet
  std::string lowered;  // scratch of the pattern match
};

CRoShellListCtrl::ListingRules CRoShellListCtrl::MakeListingRules() const {
  ListingRules rules;
  rules.patterns = SplitPatterns(m_strFilter);
  rules.everything = std::any_of(rules.patterns.begin(), rules.patterns.end(),
                                 [](const std::string& p) { return p == "*" || p == "*.*"; });
  for (const std::string& p : rules.patterns)
    rules.stems.push_back(p.size() > 2 && p.compare(p.size() - 2, 2, ".*") == 0 ? p.substr(0, p.size() - 2)
                                                                                 : std::string());
  rules.showHidden = m_bShowHidden != FALSE;
  rules.showFolders = m_bShowFolders != FALSE;
  rules.archiveFolders = m_bArchiveFolders != FALSE;
  for (const char* ext : m_pszArchiveExt)
    if (ext != nullptr) rules.archiveExts.emplace_back(ext);
  // Times are shown in the zone in force now, as the system's listing does.
  const FILETIME epoch{0, 0x01000000u};
  FILETIME shifted{};
  ::FileTimeToLocalFileTime(&epoch, &shifted);
  rules.zoneShift = LONGLONG((ULONGLONG(shifted.dwHighDateTime) << 32) | shifted.dwLowDateTime) -
                    LONGLONG(ULONGLONG(epoch.dwHighDateTime) << 32);
  return rules;
}

bool CRoShellListCtrl::ReadEntry(const ListingRules& rules, int fd, const char* osName, unsigned char type,
                                 FoundEntry* out, bool statusLater) {
  // "." and ".." are never listed, nor is any other folder whose name begins with ".".
  if (osName[0] == '.' && (osName[1] == '\0' || (osName[1] == '.' && osName[2] == '\0'))) return false;
  // A hidden entry that is not shown needs nothing more.
  if (osName[0] == '.' && !rules.showHidden) return false;
  // Names of plain characters are the same in both forms.
  const bool plain = std::all_of(osName, osName + ::strlen(osName), [](char c) { return (c & 0x80) == 0; });
  std::string& name = out->name;
  if (plain)
    name = osName;
  else if (!ApiName(osName, &name))
    return false;
  if (name.empty() || name.size() >= MAX_PATH) return false;
  struct stat& st = out->st;
  out->archive = false;
  out->unread = false;
  const bool linkOrUnknown = type == DT_UNKNOWN || type == DT_LNK;
  if (type == DT_DIR || linkOrUnknown) {
    // A link is taken as what it names; a broken one as itself.
    if (::fstatat(fd, osName, &st, 0) != 0 && ::fstatat(fd, osName, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISDIR(st.st_mode)) return rules.showFolders && osName[0] != '.';
  }
  const char* ext = Extension(name.c_str());
  if (EqualNoCase(ext, ".lnk")) return false;
  out->archive = rules.archiveFolders && std::any_of(rules.archiveExts.begin(), rules.archiveExts.end(),
                                                     [ext](const std::string& a) { return EqualNoCase(ext, a.c_str()); });
  if (!out->archive && !rules.everything) {
    std::string& lowered = out->lowered;
    lowered = name;
    LowerCp932(lowered);
    bool match = false;
    for (size_t i = 0; i < rules.patterns.size() && !match; ++i) {
      // "name.*" also names the file without an extension.
      match = Matches(rules.patterns[i], lowered) || (!rules.stems[i].empty() && Matches(rules.stems[i], lowered));
    }
    if (!match) return false;
  }
  if (linkOrUnknown) return true;
  if (statusLater) {
    // A plain file: its status is read when the listing completes.
    st = {};
    st.st_mode = S_IFREG | S_IWUSR;
    out->unread = true;
    return true;
  }
  return ::fstatat(fd, osName, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

void CRoShellListCtrl::ListFolder() {
  // One walk of the folder: its own entry types tell folders from files, the
  // names are matched against the patterns as they come, and only the
  // entries listed have their status read, once each, relative to the open
  // folder. Folders come first, then the files in the walk's order.
  std::string osFolder = brask::OsPath(m_strFolder.GetString());
  if (osFolder.size() > 1 && osFolder.back() == '/') osFolder.pop_back();
  DIR* dir = ::opendir(osFolder.empty() ? "." : osFolder.c_str());
  if (dir == nullptr) return;
  ListingRules rules = MakeListingRules();
  const size_t first = m_arrItems.size();
  // Sorted by name, a long folder's files have their status read after its
  // first rows are shown.
  auto pending = std::make_unique<PendingListing>();
  const bool later = m_bOwnerData && !m_bNamespaceMode && m_nSortState >= 0 && m_nSortState / 4 == 0 &&
                     (m_nSortState & 2) == 0 && first == 0;
  pending->zoneShift = rules.zoneShift;
  FoundEntry found;
  // The folder tree may have walked the same folder just before.
  const CRoFolderWalk walk(dir);
  for (const CRoFolderWalk::Entry& entry : walk.Entries()) {
    if (!ReadEntry(rules, ::dirfd(dir), entry.name, entry.type, &found, later)) continue;
    const size_t before = m_arrItems.size();
    AddFound(found.name.c_str(), found.st, rules.zoneShift, found.archive);
    if (found.unread && m_arrItems.size() > before) {
      _tLISTFILEINFO* rec = m_arrItems.back();
      rec->dwState |= kStatusUnread;
      const bool same = found.name == entry.name;
      pending->unread.push_back({rec, same ? std::string() : std::string(entry.name)});
    }
  }
  if (!pending->unread.empty()) {
    pending->dirFd = ::fcntl(::dirfd(dir), F_DUPFD_CLOEXEC, 0);
    m_pPending = std::move(pending);
  }
  ::closedir(dir);
  if (m_pPending != nullptr && (m_pPending->dirFd < 0 || m_pPending->unread.size() < kDeferFrom)) {
    // A short folder is listed whole at once.
    std::vector<_tLISTFILEINFO*> failed;
    ReadStatuses(&failed, false);
    DropRecords(failed);
    m_pPending.reset();
  }
  PutFoldersFirst(first);
}

bool CRoShellListCtrl::ReadStatuses(std::vector<_tLISTFILEINFO*>* failed, bool firstRowsOnly) {
  // The status the walk would have read: files whose status cannot be read
  // are not listed.
  PendingListing& p = *m_pPending;
  std::unordered_set<const _tLISTFILEINFO*> shown;
  if (firstRowsOnly) shown.insert(m_arrItems.begin(), m_arrItems.begin() + long(p.firstRows));
  for (PendingListing::Unread& u : p.unread) {
    _tLISTFILEINFO* rec = u.rec;
    if (rec == nullptr || (rec->dwState & kStatusUnread) == 0) continue;
    if (firstRowsOnly && shown.count(rec) == 0) continue;
    rec->dwState &= ~kStatusUnread;
    struct stat st {};
    const char* osName = u.osName.empty() ? rec->pszName : u.osName.c_str();
    if (p.dirFd < 0 || ::fstatat(p.dirFd, osName, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      failed->push_back(rec);
      continue;
    }
    rec->nSize = S_ISDIR(st.st_mode) ? 0 : ULONGLONG(st.st_size);
    const FILETIME written = brask::UnixTimeToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    const ULONGLONG local =
        ((ULONGLONG(written.dwHighDateTime) << 32) | written.dwLowDateTime) + ULONGLONG(p.zoneShift);
    rec->ftModified.dwLowDateTime = DWORD(local & 0xFFFFFFFFu);
    rec->ftModified.dwHighDateTime = DWORD(local >> 32);
    if ((st.st_mode & S_IWUSR) == 0) rec->dwAttributes |= FILE_ATTRIBUTE_READONLY;
    if ((rec->dwAttributes & _tLISTFILEINFO::FOLDER_MARK) == 0) m_nTotalSize += rec->nSize;
  }
  return failed->empty();
}

void CRoShellListCtrl::DropRecords(const std::vector<_tLISTFILEINFO*>& failed) {
  if (failed.empty()) return;
  const std::set<const _tLISTFILEINFO*> gone(failed.begin(), failed.end());
  const auto drop = [&gone](std::vector<_tLISTFILEINFO*>& items) {
    items.erase(std::remove_if(items.begin(), items.end(), [&gone](_tLISTFILEINFO* r) { return gone.count(r) != 0; }),
                items.end());
  };
  drop(m_arrItems);
  if (m_pPending != nullptr) drop(m_pPending->walk);
  for (_tLISTFILEINFO* rec : failed) {
    if ((rec->dwAttributes & _tLISTFILEINFO::FOLDER_MARK) == 0) --m_nFileCount;
    RetireRecord(rec);
  }
}

void CRoShellListCtrl::SelectFirstRows(int direction) {
  // The first rows of the sort by name, in its order: the least records
  // under the sort's order, ties in the walk's order, as a stable sort of
  // the whole puts them. The others follow in the walk's order.
  PendingListing& p = *m_pPending;
  p.walk = m_arrItems;
  p.direction = direction;
  const size_t count = std::min(kFirstRows, m_arrItems.size());
  std::vector<size_t> order(m_arrItems.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto less = [&](size_t ia, size_t ib) {
    const _tLISTFILEINFO* a = p.walk[ia];
    const _tLISTFILEINFO* b = p.walk[ib];
    const bool fa = (a->dwAttributes & _tLISTFILEINFO::FOLDER_MARK) != 0;
    const bool fb = (b->dwAttributes & _tLISTFILEINFO::FOLDER_MARK) != 0;
    int result = 0;
    if (fa != fb) {
      result = fa ? -1 : 1;
    } else if (a->pszName == nullptr || b->pszName == nullptr) {
      result = a->pszName == b->pszName ? 0 : (a->pszName == nullptr ? 1 : -1);
    } else {
      result = CRoPathString::SortFileCompare(a->pszName, b->pszName);
    }
    if (direction < 0) result = -result;
    return result != 0 ? result < 0 : ia < ib;
  };
  std::partial_sort(order.begin(), order.begin() + long(count), order.end(), less);
  std::vector<bool> taken(order.size(), false);
  std::vector<_tLISTFILEINFO*> shown;
  shown.reserve(m_arrItems.size());
  for (size_t i = 0; i < count; ++i) {
    shown.push_back(p.walk[order[i]]);
    taken[order[i]] = true;
  }
  for (size_t i = 0; i < p.walk.size(); ++i)
    if (!taken[i]) shown.push_back(p.walk[i]);
  m_arrItems.swap(shown);
  p.firstRows = count;
  p.chosen = true;
  std::vector<_tLISTFILEINFO*> failed;
  if (!ReadStatuses(&failed, true)) {
    // A shown file vanished: the listing completes now, as it would have.
    DropRecords(failed);
    FinishListing(true);
  }
}

void CRoShellListCtrl::CompleteListing() { FinishListing(false); }

bool CRoShellListCtrl::IsRowPending(int row) const {
  return m_pPending != nullptr && m_pPending->chosen && row >= 0 && size_t(row) >= m_pPending->firstRows;
}

void CRoShellListCtrl::FinishListing(bool inReset) {
  if (m_pPending == nullptr || !m_pPending->chosen) return;
  std::vector<_tLISTFILEINFO*> failed;
  ReadStatuses(&failed, false);
  DropRecords(failed);
  std::unique_ptr<PendingListing> p = std::move(m_pPending);
  std::vector<_tLISTFILEINFO*> sorted = p->walk;
  SortByName(sorted, p->direction);
  m_arrDetailItems = sorted;
  if (inReset) {
    m_arrItems.swap(sorted);
    return;
  }
  // The views see the new order, the selection and focus kept on their records.
  const BOOL busy = m_bBusy;
  m_bBusy = FALSE;
  if (failed.empty()) {
    ReorderItems([&] { m_arrItems.swap(sorted); });
  } else {
    m_pModel->BeginReset();
    m_arrItems.swap(sorted);
    m_arrSelOrder.clear();
    m_pModel->EndReset();
  }
  m_bBusy = busy;
  if (!m_pWorker->thread.joinable()) StartDetailThread();
  if (QAbstractItemView* view = GetCurrentView(); view != nullptr && view->isVisible()) view->viewport()->update();
  NotifyOwner(int(LVN_ITEMCHANGED), -3, 0);
}

void CRoShellListCtrl::PutFoldersFirst(size_t first) {
  // Folders (and archives shown as folders) before the files, each in the walk's order.
  std::stable_partition(m_arrItems.begin() + long(first), m_arrItems.end(), [](const _tLISTFILEINFO* rec) {
    return (rec->dwAttributes & _tLISTFILEINFO::FOLDER_MARK) != 0;
  });
}

void CRoShellListCtrl::ListFiles() {
  const std::vector<std::string> patterns = SplitPatterns(m_strFilter);
  const bool everything = m_strFilter == "*.*";
  for (INT_PTR i = 0; i < m_arrListFiles.GetSize(); ++i) {
    const CString& path = m_arrListFiles[i];
    if (!everything) {
      const int slash = path.ReverseFind('/');
      CString name = path.Mid(slash + 1);
      name.MakeLower();
      bool match = false;
      for (const std::string& pattern : patterns) match = match || Matches(pattern, name.GetString());
      if (!match) continue;
    }
    WIN32_FIND_DATAA fd;
    HANDLE find = ::FindFirstFileA(path, &fd);
    if (find == INVALID_HANDLE_VALUE) continue;
    ::FindClose(find);
    if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    _tLISTFILEINFO scratch{};
    scratch.pszName = const_cast<char*>(path.GetString());
    scratch.nSize = (ULONGLONG(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
    ::FileTimeToLocalFileTime(&fd.ftLastWriteTime, &scratch.ftModified);
    scratch.dwAttributes = fd.dwFileAttributes & 0xFFFF;
    scratch.nImage = -1;
    if (!PassesCommonFilters(scratch)) continue;
    ++m_nFileCount;
    m_nTotalSize += scratch.nSize;
    AddFileItem(&scratch, -1);
  }
}

void CRoShellListCtrl::TimingMark(UINT nLabelID) {
  if (m_pTiming != nullptr) m_pTiming->Output(roManagerString(nLabelID), 0);
}

void CRoShellListCtrl::RebuildList(const char* filter, const char* path) {
  m_pTiming.reset(new CRoTimePrintEx);
  CString trace;
  trace.Format("<CRoShellListCtrl::RebuildList> Path=[%s], %s", path != nullptr ? path : "",
               m_bOwnerData ? "OwnerData\n" : "Non-OwnerData\n");
  ::OutputDebugStringA(trace);
  m_pTiming->SetStop(0);
  StopDetailThread();
  // Without a window there is nothing to list into: the list stays as it is.
  if (GetWidget() == nullptr) {
    m_pTiming.reset();
    return;
  }
  // Nothing raised inside reaches the caller; whatever was listed so far stays.
  bool listed = false, reset = false;
  try {
    // Columns first: the rows are reset below.
    InitList();
    m_pModel->BeginReset();
    reset = true;
    listed = RebuildBody(filter, path);
  } catch (...) {
    listed = true;
  }
  try {
    if (reset) m_pModel->EndReset();
    SyncColumns();
    EndRebuild(listed);
  } catch (...) {
    m_bBusy = FALSE;
    m_pTiming.reset();
  }
}

void CRoShellListCtrl::EndRebuild(bool bListed) {
  if (GetItemCount() > 0)
    if (QAbstractItemView* view = GetCurrentView()) view->scrollTo(m_pModel->index(0, 0));
  // The owner learns of every rebuild that listed, while the list still counts as busy.
  TimingMark(IDS_TIME_NOTIFY);
  if (bListed) NotifyOwner(int(LVN_ITEMCHANGED), -2, LVIF_STATE);
  TimingMark(IDS_TIME_NOTIFIED);
  m_bBusy = FALSE;
  if (QAbstractItemView* view = GetCurrentView(); view != nullptr && view->isVisible()) view->viewport()->update();
  TimingMark(IDS_TIME_UPDATED);
  if (!m_arrDetailItems.empty() && !m_pWorker->thread.joinable()) StartDetailThread();
  // The rest of a long folder follows once its first rows are painted.
  if (m_pPending != nullptr) {
    QAbstractItemView* view = GetCurrentView();
    if (view != nullptr && view->isVisible()) {
      m_pPending->painted = std::make_unique<AfterPaint>(view->viewport(), m_pModel, [this] { CompleteListing(); });
      QTimer::singleShot(kFirstPaintWaitMs, m_pModel, [this] { CompleteListing(); });
    } else {
      QTimer::singleShot(0, m_pModel, [this] { CompleteListing(); });
    }
  }
  TimingMark(IDS_TIME_END);
  m_pTiming.reset();
}

bool CRoShellListCtrl::RebuildBody(const char* filter, const char* path) {
  InitList();
  DeleteAllRecords();
  m_nSerial = 0;
  // Types registered meanwhile are asked again.
  m_pWorker->typeNames.clear();
  m_pWorker->iconIndexes.clear();
  m_strFolder.Empty();
  m_nTotalSize = 0;
  m_nFileCount = 0;
  m_arrSelOrder.clear();
  m_nAnchorItem = m_nClickItem = -1;
  m_pWatch.reset(new FolderWatch);
  TimingMark(IDS_TIME_CLEARED);
  if (filter == nullptr || path == nullptr) return false;
  if (*path == '\0' && !m_bFileListMode) return false;
  if (::strlen(path) >= kMaxPathBytes) return false;

  // A last folder named in other letters' case is listed as it stands on disk.
  CRoPathString folder(*path != '\0' ? CRoSHFileInfo::ExistingPathOf(path).GetString() : path);
  // A network path below a share is listed at the share's mount point.
  const bool server = IsServerPath(path);
  if (!server && folder.IsUncPath()) {
    CRoPathString local;
    if (local.SetLocalPath(path)) folder = local;
  }
  if (*path != '\0') folder.FolderString();
  m_strFolder = folder;
  NormaliseFilter(filter);
  if (!m_strFolder.IsEmpty()) m_bFileListMode = FALSE;
  m_bBusy = TRUE;

  if (server && m_bShowShares) {
    m_bArchiveMode = m_bNamespaceMode = FALSE;
    m_bShellListed = ListShares(path) > 0 ? TRUE : FALSE;
    ShowLocationColumn();
    for (CRoShellListColumnBase* column : m_arrColumnExt) column->OnSelectFolder(m_strFolder);
    TimingMark(IDS_TIME_START);
    m_archive.CloseArchive();
    TimingMark(IDS_TIME_LISTED);
    SortListed();
    return true;
  }

  // A file opened as a folder is an archive.
  bool archive = false;
  if (!m_bFileListMode && !m_strFolder.IsEmpty()) {
    CString plain = m_strFolder;
    if (plain.GetLength() > 1 && plain.Right(1) == "/") plain = plain.Left(plain.GetLength() - 1);
    const DWORD attrs = ::GetFileAttributesA(plain);
    archive = attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
              (m_bShellArchives || m_bArchiveFolders);
  }
  m_bShellListed = FALSE;
  m_bArchiveMode = archive ? TRUE : FALSE;
  m_bNamespaceMode = FALSE;
  ShowLocationColumn();

  CString selected = m_strFolder;
  if (m_bArchiveMode && selected.GetLength() > 1) selected = selected.Left(selected.GetLength() - 1);
  for (CRoShellListColumnBase* column : m_arrColumnExt) column->OnSelectFolder(selected);
  TimingMark(IDS_TIME_START);

  // Watched before listing: a change while listing is followed afterwards.
  WatchFolder();
  if (m_bArchiveMode) {
    ListArchive();
  } else if (m_bFileListMode) {
    ListFiles();
  } else {
    ListFolder();
  }
  if (!m_bArchiveMode) m_archive.CloseArchive();
  TimingMark(IDS_TIME_LISTED);
  SortListed();
  return true;
}

bool CRoShellListCtrl::IsServerPath(const char* path) {
  if (path == nullptr || path[0] != '\\' || path[1] != '\\' || path[2] == '\0' || path[2] == '\\') return false;
  const char* sep = ::strchr(path + 2, '\\');
  return sep == nullptr || sep[1] == '\0';
}

int CRoShellListCtrl::ListShares(const char* server) {
  // The server's shares are those of its SMB and NFS mounts ("\\server\share").
  CString prefix(server);
  if (prefix.Right(1) != "\\") prefix += "\\";
  const CRoUNC mounts;
  std::vector<CString> shares;
  for (DWORD i = 0; i < mounts.m_nCount; ++i) {
    const CString remote(mounts.m_pRemoteName[i]);
    if (remote.GetLength() <= prefix.GetLength() || remote.Left(prefix.GetLength()).CompareNoCase(prefix) != 0) continue;
    CString share = remote.Mid(prefix.GetLength());
    while (share.Right(1) == "\\") share = share.Left(share.GetLength() - 1);
    if (share.IsEmpty() || share.CompareNoCase("print$") == 0) continue;
    if (std::any_of(shares.begin(), shares.end(), [&share](const CString& s) { return s.CompareNoCase(share) == 0; }))
      continue;
    shares.push_back(share);
  }
  for (const CString& share : shares) {
    _tLISTFILEINFO scratch{};
    scratch.pszName = const_cast<char*>(share.GetString());
    scratch.dwAttributes = FILE_ATTRIBUTE_DIRECTORY | _tLISTFILEINFO::FOLDER_MARK;
    scratch.nImage = -1;
    AddFileItem(&scratch, -1);
  }
  return int(shares.size());
}

void CRoShellListCtrl::SortListed() {
  TimingMark(IDS_TIME_SORT);
  // Classic mode made every text as the items came.
  bool filled = !m_bOwnerData;
  if (m_nSortState >= 0 && !m_bNamespaceMode && m_nSortState / 4 < GetColumnCount()) {
    const int column = m_nSortState / 4;
    if (!filled && (column == 3 || column >= FIRST_PLUGIN_COLUMN)) filled = FillAllDetails() == 0;
    SortByColumn(column, (m_nSortState & 1) != 0 ? -1 : 1);
  }
  TimingMark(IDS_TIME_SORTED);
  // A listing still pending fills its details once complete; one not
  // sorted by name reads every status now.
  if (m_pPending != nullptr && !m_pPending->chosen) {
    std::vector<_tLISTFILEINFO*> failed;
    ReadStatuses(&failed, false);
    DropRecords(failed);
    m_pPending.reset();
  }
  if (!filled && m_pPending == nullptr) m_arrDetailItems = m_arrItems;
}

// ---- details

CString CRoShellListCtrl::RelativePath(const _tLISTFILEINFO* rec) const {
  const CString name = rec->pszName != nullptr ? rec->pszName : "";
  const CString location = rec->pszLocation != nullptr ? rec->pszLocation : "";
  if ((m_bFileListMode || m_bArchiveMode) && !location.IsEmpty()) return location + "/" + name;
  return name;
}

void CRoShellListCtrl::FillRecordDetails(_tLISTFILEINFO* rec, int item) {
  const CString relative = RelativePath(rec);
  if (rec->nImage < 0 && rec->pszName != nullptr) {
    // By the name's extension only; a name without one takes the plain file's icon.
    const char* ext = Extension(rec->pszName);
    if ((rec->dwAttributes & _tLISTFILEINFO::FOLDER_MARK) != 0) {
      rec->nImage = m_nDriveIcon;
    } else if (*ext != '\0') {
      std::string key(ext);
      LowerCp932(key);
      std::lock_guard<std::mutex> guard(m_pWorker->types);
      auto found = m_pWorker->iconIndexes.find(key);
      if (found == m_pWorker->iconIndexes.end())
        found = m_pWorker->iconIndexes.emplace(key, brask::ui::FileTypeIconIndex(brask::OsPath(ext))).first;
      rec->nImage = found->second;
    }
    if (rec->nImage < 0) rec->nImage = m_nFileIcon;
  }
  if (rec->pszType == nullptr) {
    // The type of the name, as the shell names types: a real folder is a file
    // folder; an archive shown as a folder keeps its file type.
    // The type depends on the extension alone: asked once per extension and listing.
    const bool folder = (rec->dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const char* dot = rec->pszName != nullptr ? ::strrchr(rec->pszName, '.') : nullptr;
    std::string key = folder ? std::string("/") : std::string(dot != nullptr ? dot : "");
    LowerCp932(key);
    CString type;
    {
      std::lock_guard<std::mutex> guard(m_pWorker->types);
      auto found = m_pWorker->typeNames.find(key);
      if (found != m_pWorker->typeNames.end()) type = found->second.c_str();
    }
    if (type.IsEmpty()) {
      type = CRoSHFileInfo::TypeNameOf(rec->pszName, folder);
      std::lock_guard<std::mutex> guard(m_pWorker->types);
      m_pWorker->typeNames.emplace(key, type.GetString());
    }
    if (!type.IsEmpty()) rec->pszType = Dup(type);
  }
  if (rec->pszAttrib == nullptr && (rec->dwAttributes & 0xFFFFF) != 0) {
    static const struct {
      DWORD bit;
      char letter;
    } kLetters[] = {{0x1, 'R'}, {0x2, 'H'}, {0x4, 'S'}, {0x20, 'A'}, {0x4000, 'G'}};
    std::string letters;
    for (const auto& l : kLetters) {
      if ((rec->dwAttributes & l.bit) != 0) letters += l.letter;
    }
    if (!letters.empty()) rec->pszAttrib = Dup(letters.c_str());
  }
  if (m_dwColumnExtMask != 0 && !m_arrColumnExt.empty()) {
    CRoShellColumnBuffers buffers(m_arrColumnExt);
    // The full path of a file-list record; classic mode gives an archive member's full name too.
    const CString asked = m_bFileListMode || (!m_bOwnerData && m_bArchiveMode)
                              ? relative
                              : CString(rec->pszName != nullptr ? rec->pszName : "");
    std::vector<CString> texts;
    for (CRoShellListColumnBase* column : m_arrColumnExt) {
      if (column->GetColumnBase() < 0 || !buffers.AskItem(column, asked, item, texts)) continue;
      for (size_t i = 0; i < texts.size(); ++i) {
        // Texts of columns beyond the record's room are dropped.
        const int list = column->GetColumnBase() + int(i);
        if (texts[i].IsEmpty() || list < FIRST_PLUGIN_COLUMN || list > LAST_PLUGIN_COLUMN) continue;
        char*& slot = rec->pszColumnText[list - FIRST_PLUGIN_COLUMN];
        if (slot == nullptr) slot = Dup(texts[i]);
      }
    }
  }
}

void CRoShellListCtrl::FillDetails(_tLISTFILEINFO* rec) {
  if (rec == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(m_pWorker->lock);
    if ((rec->dwState & _tLISTFILEINFO::DETAILS_FILLED) != 0) return;
  }
  // Fills run one at a time, on a copy outside the record lock: readers of
  // the record wait only for the swap below, never for a fill.
  std::lock_guard<std::mutex> filling(m_pWorker->fill);
  if ((rec->dwState & _tLISTFILEINFO::DETAILS_FILLED) != 0) return;  // set only under both locks
  _tLISTFILEINFO copy{};
  copy.pszName = rec->pszName;  // borrowed: names never change once listed
  copy.pszLocation = rec->pszLocation;
  copy.nSize = rec->nSize;
  copy.dwAttributes = rec->dwAttributes;
  copy.ftModified = rec->ftModified;
  {
    std::lock_guard<std::mutex> lock(m_pWorker->lock);
    copy.nImage = rec->nImage;
    copy.pszType = std::exchange(rec->pszType, nullptr);
    copy.pszAttrib = std::exchange(rec->pszAttrib, nullptr);
    for (int i = 0; i < _tLISTFILEINFO::PLUGIN_TEXTS; ++i)
      copy.pszColumnText[i] = std::exchange(rec->pszColumnText[i], nullptr);
  }
  FillRecordDetails(&copy);
  std::lock_guard<std::mutex> lock(m_pWorker->lock);
  rec->nImage = copy.nImage;
  rec->pszType = copy.pszType;
  rec->pszAttrib = copy.pszAttrib;
  for (int i = 0; i < _tLISTFILEINFO::PLUGIN_TEXTS; ++i) rec->pszColumnText[i] = copy.pszColumnText[i];
  rec->dwState |= _tLISTFILEINFO::DETAILS_FILLED;
}

int CRoShellListCtrl::FillAllDetails() {
  CompleteListing();
  m_bStopDetail = false;
  for (_tLISTFILEINFO* rec : m_arrItems) {
    if (rec == nullptr || m_bStopDetail) return kStopped;
    FillDetails(rec);
  }
  return 0;
}

void CRoShellListCtrl::DetailBody() {
  LowerThreadPriority();
  int code = 0;
  for (_tLISTFILEINFO* rec : m_arrDetailItems) {
    if (rec == nullptr || m_bStopDetail) {
      code = kStopped;
      break;
    }
    FillDetails(rec);
  }
  m_nDetailExit = code;
  m_bDetailDone = true;
}

void CRoShellListCtrl::StartDetailThread() {
  m_bStopDetail = false;
  m_bDetailDone = false;
  m_nDetailExit = -1;
  try {
    m_pWorker->thread = std::thread([this] { DetailBody(); });
  } catch (const std::system_error&) {
    // Without a worker the texts are filled when shown.
    m_bDetailDone = true;
    m_nDetailExit = 0;
  }
}

void CRoShellListCtrl::StopDetailThread() {
  if (m_pWorker->thread.joinable()) {
    m_bStopDetail = true;
    m_pWorker->thread.join();
  }
  m_bStopDetail = false;
  for (_tLISTFILEINFO* rec : m_arrRetired) FreeRecord(rec);
  m_arrRetired.clear();
}

// ---- archives

bool CRoShellListCtrl::PassesExtensionFilter(const char* name) const {
  const char* dot = ::strrchr(name, '.');
  if (dot == nullptr) return true;
  for (const std::string& pattern : SplitPatterns(m_strFilter)) {
    if (pattern.size() >= 3 && pattern[2] == '*') return true;
    if (!pattern.empty() && EqualNoCase(dot, pattern.c_str() + 1)) return true;
  }
  return false;
}

void CRoShellListCtrl::ListArchive() {
  m_bShellListed = TRUE;
  CString archive = m_strFolder.Left(m_strFolder.GetLength() - 1);
  if (m_archive.IsOpened() == 0 || m_archive.GetArchivePath() != archive) {
    m_archive.CloseArchive();
    // The list's window owns whatever the archive asks or reports.
    if (m_archive.OpenArchive(m_hWnd, archive, 0) == 0 || m_archive.IsOpened() == 0) return;
  }
  const int kind = m_archive.IsOpened();
  CRoArchive::_tagINDIVIDUALINFO info;
  for (int rc = m_archive.FindFile("*.*", &info); rc == 0; rc = m_archive.FindFile(nullptr, &info)) {
    const char* slash = ::strrchr(info.szFileName, '/');
    if (!PassesExtensionFilter(slash != nullptr ? slash + 1 : info.szFileName)) continue;
    _tLISTFILEINFO scratch{};
    scratch.pszName = info.szFileName;
    scratch.nSize = info.dwOriginalSize;
    ::DosDateTimeToFileTime(info.wDate, info.wTime, &scratch.ftModified);
    scratch.nImage = -1;
    if (kind != 4 && kind != 7) {
      static const struct {
        char letter;
        DWORD bit;
      } kLetters[] = {{'A', 0x20}, {'S', 0x04}, {'H', 0x02}, {'R', 0x01}, {'G', 0x4000}};
      for (int i = 0; i < 5 && info.szAttribute[i] != '\0'; ++i) {
        if (info.szAttribute[i] == kLetters[i].letter) scratch.dwAttributes |= kLetters[i].bit;
      }
    }
    ++m_nFileCount;
    m_nTotalSize += scratch.nSize;
    AddFileItem(&scratch, -1);
  }
}

// ---- changes

void CRoShellListCtrl::WatchFolder() {
  m_pWatch.reset(new FolderWatch);
  if (m_bArchiveMode || m_bFileListMode || m_strFolder.IsEmpty()) return;
  m_pWatch->fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (m_pWatch->fd < 0) return;
  m_pWatch->wd = ::inotify_add_watch(m_pWatch->fd, brask::OsPath(m_strFolder.GetString()).c_str(),
                                     IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR);
  if (m_pWatch->wd < 0) return;
  if (QCoreApplication::instance() != nullptr) {
    m_pWatch->notifier.reset(new QSocketNotifier(m_pWatch->fd, QSocketNotifier::Read));
    QObject::connect(m_pWatch->notifier.get(), &QSocketNotifier::activated, [this] { PollChanges(); });
  }
}

bool CRoShellListCtrl::IsWatching() const {
  return m_pWatch != nullptr && m_pWatch->wd >= 0 && m_pWatch->notifier != nullptr;
}

int CRoShellListCtrl::PollChanges() {
  CompleteListing();
  if (m_pWatch == nullptr || m_pWatch->wd < 0) return 0;
  std::vector<WatchEvent> events;
  alignas(inotify_event) char buffer[64 * 1024];
  const std::string folder = m_strFolder.GetString();
  for (;;) {
    const ssize_t got = ::read(m_pWatch->fd, buffer, sizeof buffer);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* ev = reinterpret_cast<const inotify_event*>(buffer + at);
      // The names come in the file system's form; the list holds code page 932.
      std::string name;
      if (ev->len > 0 && ApiName(ev->name, &name)) events.push_back({ev->mask, ev->cookie, folder + name});
      at += ssize_t(sizeof(inotify_event) + ev->len);
    }
  }
  DispatchWatchEvents(events, [this](LONG event, const char* path1, const char* path2) {
    OnChangeNotify(event, path1, path2);
  });
  if (!events.empty()) NotifyOwner(NM_SHELLCHANGESAPPLIED, -1, 0);
  return int(events.size());
}

void CRoShellListCtrl::DispatchWatchEvents(const std::vector<WatchEvent>& events,
                                           const std::function<void(LONG, const char*, const char*)>& notify) {
  // Renames come as a pair sharing a cookie; a half without its partner
  // moved across the watched folders' edge.
  std::unordered_map<uint32_t, size_t> movedTo;
  for (size_t i = 0; i < events.size(); ++i) {
    if ((events[i].mask & IN_MOVED_TO) != 0) movedTo[events[i].cookie] = i;
  }
  std::vector<bool> paired(events.size(), false);
  for (size_t i = 0; i < events.size(); ++i) {
    const WatchEvent& ev = events[i];
    const bool dir = (ev.mask & IN_ISDIR) != 0;
    const char* path = ev.path.c_str();
    if ((ev.mask & IN_MOVED_FROM) != 0) {
      auto to = movedTo.find(ev.cookie);
      if (to != movedTo.end() && to->second > i) {
        paired[to->second] = true;
        notify(dir ? SHCNE_RENAMEFOLDER : SHCNE_RENAMEITEM, path, events[to->second].path.c_str());
      } else {
        notify(dir ? SHCNE_RMDIR : SHCNE_DELETE, path, nullptr);
      }
    } else if ((ev.mask & IN_MOVED_TO) != 0) {
      if (!paired[i]) notify(dir ? SHCNE_MKDIR : SHCNE_CREATE, path, nullptr);
    } else if ((ev.mask & IN_CREATE) != 0) {
      notify(dir ? SHCNE_MKDIR : SHCNE_CREATE, path, nullptr);
    } else if ((ev.mask & IN_DELETE) != 0) {
      notify(dir ? SHCNE_RMDIR : SHCNE_DELETE, path, nullptr);
    }
  }
}

LRESULT CRoShellListCtrl::OnShellChange(WPARAM wParam, LPARAM lParam) {
  const auto* record = reinterpret_cast<const ChangeRecord*>(wParam);
  if (record == nullptr || record->dwMark != 0xABCD) return 0;
  OnChangeNotify(LONG(lParam), record->pszPath1, record->pszPath2);
  return 0;
}

int CRoShellListCtrl::FindChanged(const char* name, const CString& reference) const {
  const_cast<CRoShellListCtrl*>(this)->CompleteListing();
  for (int i = 0; i < GetItemCount(); ++i) {
    const _tLISTFILEINFO* rec = m_arrItems[size_t(i)];
    // Exact: names differing only in case are different files here.
    if (rec->pszName == nullptr || ::strcmp(rec->pszName, name) != 0) continue;
    if (m_bFileListMode) {
      CRoPathString location(rec->pszLocation != nullptr ? rec->pszLocation : "");
      location.FolderString();
      if (location != reference) continue;
    }
    return i;
  }
  return -1;
}

int CRoShellListCtrl::AddChanged(const CString& reference, const char* name, int index) {
  const CString full = reference + name;
  _tLISTFILEINFO scratch{};
  const CString scratchName = m_bFileListMode ? full : CString(name);
  scratch.pszName = const_cast<char*>(scratchName.GetString());
  WIN32_FIND_DATAA fd;
  HANDLE find = ::FindFirstFileA(full, &fd);
  if (find != INVALID_HANDLE_VALUE) {
    ::FindClose(find);
    const bool dir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    scratch.nSize = dir ? 0 : (ULONGLONG(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
    ::FileTimeToLocalFileTime(&fd.ftLastWriteTime, &scratch.ftModified);
    scratch.dwAttributes = (fd.dwFileAttributes & 0xFFFF) | (dir ? _tLISTFILEINFO::FOLDER_MARK : 0);
    scratch.nImage = -1;
  }
  AddFileItem(&scratch, index);
  if ((scratch.dwAttributes & _tLISTFILEINFO::FOLDER_MARK) == 0) {
    ++m_nFileCount;
    m_nTotalSize += scratch.nSize;
  }
  return index < 0 ? GetItemCount() - 1 : index;
}

void CRoShellListCtrl::OnChangeNotify(LONG event, const char* path1, const char* path2) {
  CompleteListing();
  if (m_bBusy || path1 == nullptr) return;
  event &= ~SHCNE_INTERRUPT;
  CString reference = m_strFolder;
  if (m_bFileListMode) {
    const char* slash = ::strrchr(path1, '/');
    reference = slash != nullptr ? CString(path1, int(slash - path1 + 1)) : CString();
  }
  const char* paths[2] = {path1, path2};
  const char* names[2] = {nullptr, nullptr};
  int bits = 0;
  for (int i = 0; i < 2; ++i) {
    if (paths[i] == nullptr) continue;
    const char* slash = ::strrchr(paths[i], '/');
    if (slash == nullptr) continue;
    if (CString(paths[i], int(slash - paths[i] + 1)) != reference) continue;
    names[i] = slash + 1;
    bits |= 1 << i;
  }
  if (event == SHCNE_RENAMEITEM || event == SHCNE_RENAMEFOLDER) {
    const bool folder = event == SHCNE_RENAMEFOLDER;
    if (bits == 2) {
      event = folder ? SHCNE_MKDIR : SHCNE_CREATE;
      names[0] = names[1];
    } else if (bits == 1) {
      event = folder ? SHCNE_RMDIR : SHCNE_DELETE;
    }
  }
  if ((event & 0x2001F) == 0 || bits == 0 || names[0] == nullptr) return;
  int index = FindChanged(names[0], reference);
  if (index < 0) {
    if ((event & (SHCNE_CREATE | SHCNE_MKDIR)) == 0) return;
    index = AddChanged(reference, names[0], -1);
  } else if (bits == 3 && (event & (SHCNE_RENAMEITEM | SHCNE_RENAMEFOLDER)) != 0) {
    // A name given over one already listed (a save through a temporary
    // file) leaves one row of that name: the old name's row goes.
    const int other = FindChanged(names[1], reference);
    if (other >= 0 && other != index) {
      UncountItem(index);
      RemoveChangedItem(index);
      index = other > index ? other - 1 : other;
    }
    // The replaced record stays counted once.
    UncountItem(index);
    AddChanged(reference, names[1], index);
    // The renamed item's selection order entry stays valid: its index is kept.
  }
  if ((event & (SHCNE_DELETE | SHCNE_RMDIR)) != 0) {
    NotifyOwner(NM_ITEMSHELLREMOVED, index, UINT(event));
    // The total size stays that of the files still listed.
    if ((event & SHCNE_DELETE) != 0) UncountItem(index);
    RemoveChangedItem(index);
  }
  // The owner hears of items renamed or created, folders not.
  if ((event & (SHCNE_RENAMEITEM | SHCNE_CREATE)) != 0) NotifyOwner(NM_ITEMSHELLCHANGED, index, UINT(event));
}

void CRoShellListCtrl::UncountItem(int index) {
  if (IsFolderItem(index)) return;
  --m_nFileCount;
  m_nTotalSize -= m_arrItems[size_t(index)]->nSize;
}

void CRoShellListCtrl::RemoveChangedItem(int index) {
  RetireRecord(m_arrItems[size_t(index)]);
  m_arrItems.erase(m_arrItems.begin() + index);
  m_pModel->RowRemoved(index);
  // Later entries of the selection order moved up by one.
  RemoveFromSelOrder(index, index);
  for (int& entry : m_arrSelOrder) entry -= entry > index ? 1 : 0;
  if (m_nAnchorItem > index) --m_nAnchorItem;
  if (m_nClickItem > index) --m_nClickItem;
}

// ---- columns

void CRoShellListCtrl::InsertColumns(const int* widths, int count, const int* formats, const char* const* titles) {
  if (m_bInitialized) return;
  for (int i = 0; i < count; ++i) {
    Column column;
    column.format = formats != nullptr ? formats[i] : 0;
    column.width = widths[i];
    if (column.width < 0) {
      column.format = (column.format & ~LVCFMT_CENTER) | LVCFMT_RIGHT;
      column.width = -column.width;
    }
    const uintptr_t title = reinterpret_cast<uintptr_t>(titles[i]);
    column.title = title < 65536 ? roManagerString(UINT(title)) : CString(titles[i]);
    m_arrColumns.push_back(column);
  }
}

void CRoShellListCtrl::InsertOwnColumns() {
  // The views learn of the columns at once.
  m_pModel->BeginReset();
  static const int kWidths[OWN_COLUMNS] = {150, 150, -64, 102, 102, 40};
  static const UINT kTitles[OWN_COLUMNS] = {19205, 19206, 19306, 19351, 19208, 19005};
  const char* titles[OWN_COLUMNS];
  for (int i = 0; i < OWN_COLUMNS; ++i) titles[i] = reinterpret_cast<const char*>(uintptr_t(kTitles[i]));
  InsertColumns(kWidths, OWN_COLUMNS, nullptr, titles);
  CRoShellColumnBuffers buffers(m_arrColumnExt);
  m_nMaxExtColumns = buffers.GetBufferCount();
  std::vector<CRoShellColumnBuffers::Header> headers;
  m_arrColumnExtShown.assign(m_arrColumnExt.size(), 0);
  for (size_t n = 0; n < m_arrColumnExt.size(); ++n) {
    CRoShellListColumnBase* plugin = m_arrColumnExt[n];
    if (!buffers.AskHeaders(plugin, GetColumnCount(), this, headers)) continue;
    m_arrColumnExtShown[n] = int(headers.size());
    for (const CRoShellColumnBuffers::Header& header : headers) {
      const char* title = header.title.GetString();
      InsertColumns(&header.width, 1, &header.format, &title);
    }
  }
  m_pModel->EndReset();
}

void CRoShellListCtrl::ShowLocationColumn() {
  if (GetColumnCount() < 2) return;
  int& width = m_arrColumns[1].width;
  if (m_bFileListMode || m_bArchiveMode) {
    if (m_nLocationWidth < 4) m_nLocationWidth = 150;
    width = m_nLocationWidth;
  } else {
    if (width >= 1) m_nLocationWidth = width < 4 ? 150 : width;
    width = 0;
  }
}

CString CRoShellListCtrl::GetDisplayText(int index, int column) {
  _tLISTFILEINFO* rec = GetRecord(index);
  if (rec == nullptr || column < 0 || column >= GetColumnCount()) return CString();
  if (column != 0 && column != 2 && column != 4) FillDetails(rec);
  return RecordText(rec, column);
}

CString CRoShellListCtrl::RecordText(const _tLISTFILEINFO* rec, int column) const {
  auto text = [](const char* p) { return p != nullptr ? CString(p) : CString(); };
  switch (column) {
    case 0: return text(rec->pszName);
    case 1: return text(rec->pszLocation);
    case 2:
      if ((rec->dwAttributes & (_tLISTFILEINFO::FOLDER_MARK | _tLISTFILEINFO::NO_FILE_DATA)) != 0) return CString();
      return roShellGroupDigits(rec->nSize);
    case 3: {
      std::lock_guard<std::mutex> lock(m_pWorker->lock);
      return text(rec->pszType);
    }
    case 4: {
      if (rec->ftModified.dwLowDateTime == 0 && rec->ftModified.dwHighDateTime == 0) return CString();
      SYSTEMTIME st{};
      if (!::FileTimeToSystemTime(&rec->ftModified, &st)) return CString();
      CString out;
      out.Format("%d/%02d/%02d %02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute);
      return out;
    }
    case 5: {
      std::lock_guard<std::mutex> lock(m_pWorker->lock);
      return text(rec->pszAttrib);
    }
    default:
      if (column > LAST_PLUGIN_COLUMN) return CString();
      std::lock_guard<std::mutex> lock(m_pWorker->lock);
      return text(rec->pszColumnText[column - FIRST_PLUGIN_COLUMN]);
  }
}

// ---- sorting

int CRoShellListCtrl::CompareRecords(const _tLISTFILEINFO* a, const _tLISTFILEINFO* b, int column, int direction,
                                     bool numeric) const {
  auto texts = [&](const char* x, const char* y) {
    if (x == nullptr || y == nullptr) return x == y ? 0 : (x == nullptr ? 1 : -1);
    if (numeric) {
      const size_t lx = ::strlen(x), ly = ::strlen(y);
      if (lx != ly) return lx < ly ? -1 : 1;
    } else if (column == 0) {
      return CRoPathString::SortFileCompare(x, y);
    }
    const int c = ::_mbscmp(reinterpret_cast<const unsigned char*>(x), reinterpret_cast<const unsigned char*>(y));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  };
  int result = 0;
  if (column == 0) {
    result = texts(a->pszName, b->pszName);
  } else if (column == 1) {
    result = texts(a->pszLocation, b->pszLocation);
  } else if (column == 2) {
    result = a->nSize < b->nSize ? -1 : (a->nSize > b->nSize ? 1 : 0);
  } else if (column == 3) {
    result = texts(a->pszType, b->pszType);
  } else if (column == 4) {
    result = int(::CompareFileTime(&a->ftModified, &b->ftModified));
  } else if (column == 5) {
    result = texts(a->pszAttrib, b->pszAttrib);
  } else if (column >= FIRST_PLUGIN_COLUMN && column <= LAST_PLUGIN_COLUMN) {
    result = texts(a->pszColumnText[column - FIRST_PLUGIN_COLUMN], b->pszColumnText[column - FIRST_PLUGIN_COLUMN]);
  }
  const bool folderA = (a->dwAttributes & _tLISTFILEINFO::FOLDER_MARK) != 0;
  const bool folderB = (b->dwAttributes & _tLISTFILEINFO::FOLDER_MARK) != 0;
  if (folderA != folderB) {
    result = folderA ? -1 : 1;
  } else if (result == 0 && column != 0) {
    result = CRoPathString::SortFileCompare(a->pszName != nullptr ? a->pszName : "",
                                            b->pszName != nullptr ? b->pszName : "");
  }
  return direction < 0 ? -result : result;
}

int CRoShellListCtrl::CompareItems(const _tLISTFILEINFO* a, const _tLISTFILEINFO* b) const {
  const int column = m_nSortState / 4;
  const CString ta = RecordText(a, column), tb = RecordText(b, column);
  int result = 0;
  if (column == 0) {
    result = CRoPathString::SortFileCompare(ta, tb);
  } else {
    if ((m_nSortState & 2) != 0 && ta.GetLength() != tb.GetLength()) {
      result = ta.GetLength() < tb.GetLength() ? -1 : 1;
    } else {
      const int c = ::_mbscmp(reinterpret_cast<const unsigned char*>(ta.GetString()),
                              reinterpret_cast<const unsigned char*>(tb.GetString()));
      result = c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (result == 0) result = CRoPathString::SortFileCompare(RecordText(a, 0), RecordText(b, 0));
  }
  const bool folderA = (a->dwItemData & _tLISTFILEINFO::FOLDER_MARK) != 0;
  const bool folderB = (b->dwItemData & _tLISTFILEINFO::FOLDER_MARK) != 0;
  if (folderA != folderB) result = folderA ? -1 : 1;
  return (m_nSortState & 1) != 0 ? -result : result;
}

void CRoShellListCtrl::SortByColumn(int column, int direction) {
  if (column < 0 || column >= GetColumnCount() || column > LAST_PLUGIN_COLUMN) return;
  CompleteListing();
  const BOOL wasBusy = m_bBusy;
  m_bBusy = TRUE;
  const Column& info = m_arrColumns[size_t(column)];
  const bool numeric = (info.format & (LVCFMT_RIGHT | LVCFMT_CENTER)) != 0;
  int& last = g_sortDirections[column];
  if (direction == 0) direction = last <= 0 ? 1 : -1;
  last = direction;
  m_nSortState = column * 4 + (direction <= 0 ? 1 : 0) + (numeric ? 2 : 0);
  // The plug-ins owning the column are asked for their own comparison (the
  // last answer counts); it serves the classic list only.
  PFNLVCOMPARE pluginCompare = nullptr;
  long pluginData = 0;
  for (size_t n = 0; n < m_arrColumnExt.size() && n < m_arrColumnExtShown.size(); ++n) {
    // Only the columns the list inserted for a plug-in are its own.
    CRoShellListColumnBase* plugin = m_arrColumnExt[n];
    const int base = plugin->GetColumnBase();
    if (base < 0 || column < base || column >= base + m_arrColumnExtShown[n]) continue;
    PFNLVCOMPARE compare = nullptr;
    long data = 0;
    if (plugin->GetSortCompareFunc(column, direction <= 0 ? -1 : 1, &compare, &data) != 0) {
      pluginCompare = compare;
      pluginData = data;
    }
  }
  // The lazily filled texts are complete before they are compared.
  if (column == 3 || column >= 5) {
    for (_tLISTFILEINFO* rec : m_arrItems) FillDetails(rec);
  }
  m_bBusy = wasBusy;
  ReorderItems([&] {
    if (!m_bOwnerData && pluginCompare != nullptr) {
      std::stable_sort(m_arrItems.begin(), m_arrItems.end(), [&](const _tLISTFILEINFO* a, const _tLISTFILEINFO* b) {
        return pluginCompare(LPARAM(a->dwItemData), LPARAM(b->dwItemData), LPARAM(pluginData)) < 0;
      });
    } else if (!m_bOwnerData) {
      std::stable_sort(m_arrItems.begin(), m_arrItems.end(),
                       [&](const _tLISTFILEINFO* a, const _tLISTFILEINFO* b) { return CompareItems(a, b) < 0; });
    } else if (column == 0 && !numeric) {
      if (m_pPending != nullptr && !m_pPending->chosen)
        SelectFirstRows(direction);
      else
        SortByName(m_arrItems, direction);
    } else {
      std::stable_sort(m_arrItems.begin(), m_arrItems.end(), [&](const _tLISTFILEINFO* a, const _tLISTFILEINFO* b) {
        return CompareRecords(a, b, column, direction, numeric) < 0;
      });
    }
  });
  SyncColumns();
}

void CRoShellListCtrl::ReorderItems(const std::function<void()>& reorder) {
  const BOOL wasBusy = m_bBusy;
  m_bBusy = TRUE;
  // The selection order and the focus follow their records.
  const int focus = GetFocusedItem();
  if (focus >= 0) m_arrSelOrder.push_back(focus);
  std::vector<const _tLISTFILEINFO*> remembered;
  for (int entry : m_arrSelOrder) {
    if (const _tLISTFILEINFO* rec = GetRecord(entry)) remembered.push_back(rec);
  }
  ClearSelection();
  if (m_arrItems.size() > 1) {
    if (!wasBusy) m_pModel->BeginRelayout();
    reorder();
    if (!wasBusy) m_pModel->EndRelayout();
  }
  std::unordered_map<const _tLISTFILEINFO*, int> newIndex;
  for (const _tLISTFILEINFO* rec : remembered) newIndex.emplace(rec, -1);
  for (int i = 0; i < GetItemCount() && !newIndex.empty(); ++i) {
    auto it = newIndex.find(m_arrItems[size_t(i)]);
    if (it != newIndex.end()) it->second = i;
  }
  m_arrSelOrder.clear();
  int newFocus = -1;
  for (size_t i = 0; i < remembered.size(); ++i) {
    const int at = newIndex[remembered[i]];
    if (focus >= 0 && i + 1 == remembered.size()) {
      newFocus = at;
    } else if (at >= 0) {
      m_arrSelOrder.push_back(at);
    }
  }
  if (!wasBusy) RestoreSelection(newFocus);
  m_bBusy = wasBusy;
}
