// The shell browser's thumbnails: what the list and the tree view's preview
// area ask the thumbnail maker for and when, the maker's reports, the commands
// that make or reset a whole folder's images, and the drawing of a figure's
// images into the thumbnail catalog.
#include <QAbstractItemView>
#include <QObject>
#include <QRect>
#include <QSplitter>
#include <QWidget>

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "command/RoManagerModule.h"
#include "figure/RoFig.h"
#include "figure/RoFileInfoCache.h"
#include "file/dialogs/RoFileTypeFilter.h"
#include "file/dialogs/RoPreviewBmp.h"
#include "file/shell/RoPreviewBmpEx.h"
#include "file/shell/RoShellBrowser.h"
#include "file/shell/RoShellFormFrame.h"
#include "file/shell/RoShellListCtrl.h"
#include "file/shell/RoShellListFrame.h"
#include "file/shell/RoShellTreeView.h"
#include "gdi/wingdi.h"
#include "ui/uilistview.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"
#include "win/winfile.h"
#include "win/winsys.h"

namespace {

enum : UINT { IDS_MAKING_IMAGES = 18162 };
constexpr SIZE kOutputSize{188, 135};
constexpr int kImagePane = 1;
// How far before the first asked-for item the scan for visible items starts.
constexpr int kScanBefore = 99;

CString FileNameOf(const CString& path) {
  const int cut = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  return cut >= 0 ? path.Mid(cut + 1) : path;
}

bool IsPlainFile(const CString& path) {
  const DWORD attr = GetFileAttributesA(path);
  return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The item's place in the view's viewport; empty without a view.
QRect ItemRect(CRoShellListCtrl* list, QAbstractItemView* view, int item) {
  if (view == nullptr || item < 0 || item >= list->GetItemCount()) return QRect();
  return view->visualRect(list->GetModel()->index(item, 0));
}

}  // namespace

struct CRoShellBrowser::Thumbs {
  // Reports reach the browser through this object's queue, on its thread.
  QObject receiver;
  CRoPreviewBmpEx maker;
  HBITMAP hListBitmap = nullptr;
  HWND hWnd = nullptr;
  CRoShellFormFrame* pFrame = nullptr;
  CRoShellListCtrl* pList = nullptr;
  CRoShellTreeView* pTreeView = nullptr;

  ~Thumbs() {
    // No report may run once the browser is gone.
    maker.SetReceiver(nullptr, nullptr);
    maker.ExitThread(1);
    if (hListBitmap != nullptr) DeleteObject(hListBitmap);
  }
};

CRoShellBrowser::Thumbs* CRoShellBrowser::NewThumbs() { return new Thumbs; }

void CRoShellBrowser::ThumbsDeleter::operator()(Thumbs* p) const { delete p; }

CRoPreviewBmpEx& CRoShellBrowser::GetPreviewBmp() const { return m_pThumbs->maker; }

CRoShellListCtrl* CRoShellBrowser::ThumbList() const { return m_pThumbs->pList; }

CString CRoShellBrowser::NativeExtension() {
  // The application's first document kind, else the host's native drawing; without "*" and ".".
  const std::vector<std::pair<CString, CString>> kinds = CRoFileTypeFilter::GetAppDocTypes();
  CString ext = !kinds.empty() && !kinds.front().second.IsEmpty() ? kinds.front().second
                                                                   : CRoFileTypeFilter::GetHostNativeExt();
  ext.TrimLeft('*');
  ext.TrimLeft('.');
  return ext;
}

void CRoShellBrowser::SetThumbnailWindows(HWND hWnd, CRoShellFormFrame* pFrame, CRoShellListCtrl* pList,
                                          CRoShellTreeView* pTreeView) {
  Thumbs& t = *m_pThumbs;
  if (t.pList != nullptr && t.pList != pList && t.pList->m_lThumbnailParam == reinterpret_cast<LPARAM>(this)) {
    t.pList->m_pfnThumbnail = nullptr;
    t.pList->m_lThumbnailParam = 0;
  }
  if (pList == nullptr && pFrame != nullptr && pFrame->m_pListFrame != nullptr) pList = &pFrame->m_pListFrame->m_wndList;
  if (pTreeView == nullptr && pFrame != nullptr) pTreeView = pFrame->m_pTreeView;
  t.hWnd = hWnd;
  t.pFrame = pFrame;
  t.pList = pList;
  t.pTreeView = pTreeView;
  CRoPreviewBmpEx& maker = t.maker;
  const SIZE made[2] = {maker.GetImageSize(0), maker.GetImageSize(1)};
  if (made[0].cx != m_sizePreview.cx || made[0].cy != m_sizePreview.cy || made[1].cx != m_sizeList.cx ||
      made[1].cy != m_sizeList.cy) {
    // Images of another size are of no use any more.
    StopImageMaking(1);
    maker.SetImageSize(0, m_sizePreview);
    maker.SetImageSize(1, m_sizeList);
  }
  maker.SetShellImage(m_bShellThumbs);
  maker.SetAltExt(m_strThumbAlt);
  maker.SetDefExt(NativeExtension());
  maker.SetReceiver(&t.receiver, [this](int nCode, int nIndex) { OnPreviewImageCreated(WPARAM(nCode), nIndex); });
  if (pList != nullptr) {
    pList->m_pfnThumbnail = &CRoShellBrowser::GetListImageCallBack;
    pList->m_lThumbnailParam = reinterpret_cast<LPARAM>(this);
  }
}

void CRoShellBrowser::SetImagePane(const char* lpszText) {
  if (m_pThumbs->pFrame != nullptr) m_pThumbs->pFrame->SetPaneText(kImagePane, lpszText);
}

void CRoShellBrowser::ShowImageStatus() {
  if (m_nImagePos == -2) {
    SetImagePane("");
    return;
  }
  const CString making = roManagerString(IDS_MAKING_IMAGES);
  // Positions -1 and 0, and those beyond the queue, show the text alone.
  const CString path = m_nImagePos > 0 ? GetPreviewBmp().GetPath(m_nImagePos) : CString();
  if (path.IsEmpty()) {
    SetImagePane(making);
    return;
  }
  CString text;
  text.Format("%s %s", FileNameOf(path).GetString(), making.GetString());
  SetImagePane(text);
}

void CRoShellBrowser::RepaintListItem(int nItem, bool bOnlyVisible) {
  CRoShellListCtrl* list = ThumbList();
  if (list == nullptr) return;
  QAbstractItemView* view = list->GetCurrentView();
  const QRect rect = ItemRect(list, view, nItem);
  if (rect.isEmpty()) return;
  if (bOnlyVisible && !rect.intersects(view->viewport()->rect())) return;
  view->viewport()->repaint(rect);
}

HBITMAP CRoShellBrowser::GetListImageCallBack(tagNMLVCUSTOMDRAW* pDraw, LPARAM lParam) {
  auto* self = reinterpret_cast<CRoShellBrowser*>(lParam);
  if (self == nullptr || pDraw == nullptr) return nullptr;
  CRoShellListCtrl* list = self->ThumbList();
  if (list == nullptr) return nullptr;
  if (self->m_sizePreview.cx < 4 || self->m_sizePreview.cy < 4) return nullptr;
  // The whole item number: a list may hold more than 65535 items.
  const int item = int(pDraw->nmcd.dwItemSpec);
  if (item < 0 || item >= list->GetItemCount() || list->IsFolderItem(item)) return nullptr;
  const CString path = list->GetItemPath(item);
  if (path.IsEmpty()) return nullptr;
  Thumbs& t = *self->m_pThumbs;
  if (t.hListBitmap != nullptr) {
    DeleteObject(t.hListBitmap);
    t.hListBitmap = nullptr;
  }
  t.hListBitmap = t.maker.GetBitmap(path, 1);
  if (t.hListBitmap == nullptr) {
    if (t.maker.AddPath(0, path, item) >= 0) {
      if (self->m_nPendingFirst < 0 || self->m_nPendingFirst > item) self->m_nPendingFirst = item;
      if (self->m_nPendingLast < item) self->m_nPendingLast = item;
    }
    ++self->m_nPendingThumbs;
  }
  return t.hListBitmap;
}

void CRoShellBrowser::OnIdleUpdateCmdUI() {
  if (m_nPendingThumbs > 0 && m_nPendingLast >= m_nPendingFirst) {
    int range[2] = {m_nPendingFirst, m_nPendingLast};
    OnMsg_RunMakeImage(0, reinterpret_cast<LPARAM>(range));
  }
  m_nPendingThumbs = 0;
  m_nPendingFirst = -1;
  m_nPendingLast = -2;
}

LRESULT CRoShellBrowser::OnMsg_RunMakeImage(WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  CRoShellListCtrl* list = ThumbList();
  if (list == nullptr || list->m_bShellListed) return 0;
  CRoPreviewBmpEx& maker = GetPreviewBmp();
  const int* range = reinterpret_cast<const int*>(lParam);
  int low = -1, high = -2;
  const auto widen = [&low, &high](int index) {
    if (index < 0) return;
    if (low < 0 || low > index) low = index;
    if (high < index) high = index;
  };
  int firstShown = -1, lastShown = -2;
  if (range != nullptr && range[0] == range[1] && range[0] >= 0) {
    const CString path = list->GetItemPath(range[0]);
    if (!path.IsEmpty()) {
      int index = maker.AddPath(0, path, range[0]);
      if (index < 0) index = maker.FindPath(path);
      widen(index);
    }
    firstShown = lastShown = range[0];
  } else if (QAbstractItemView* view = list->GetCurrentView()) {
    const QRect client = view->viewport()->rect();
    int start = 0;
    if (range != nullptr && range[0] >= 0) {
      const int cx = std::max(1, int(list->m_sizeThumb.cx));
      const int cy = std::max(1, int(list->m_sizeThumb.cy));
      const int back = std::max(1, (client.width() / cx + 1) * (client.height() / cy + 1));
      start = std::max(0, range[0] - back - kScanBefore);
    }
    const int count = list->GetItemCount();
    for (int i = start; i < count; ++i) {
      const QRect rect = ItemRect(list, view, i);
      if (!rect.intersects(client)) {
        if (lastShown >= 0) break;
        continue;
      }
      if (firstShown < 0) firstShown = i;
      lastShown = i;
      const CString path = list->GetItemPath(i);
      const int held = maker.FindPath(path);
      if (held >= 0) {
        view->viewport()->repaint(rect);
        widen(held);
      } else if (!list->IsFolderItem(i)) {
        widen(maker.AddPath(0, path, i));
      }
    }
  }
  CString line;
  line.Format("<CRoShellBrowser::OnMsg_RunMakeImage> %s=(%d, %d)\n",
              brask::Utf8ToCp932("見えているアイテム範囲").c_str(), firstShown, lastShown);
  ::OutputDebugStringA(line);
  maker.SetCacheMode(1);
  // Images of the range that the catalog holds are taken here at once: the
  // worker runs at idle priority and may wait long on a busy machine.
  if (low >= 0 && !maker.IsRunning()) {
    bool pending = false;
    for (int i = low; i <= high && !pending; ++i) {
      BmpBitsEx rec{};
      pending = maker.GetRecord(i, &rec) && (rec.wFlags & CRoPreviewBmpEx::BMPEX_DONE) == 0;
    }
    if (pending) maker.LoadCacheImages();
  }
  maker.SetRange(high, low);
  maker.RunRange(-9, m_pThumbs->hWnd, -9);
  m_nPendingThumbs = 0;
  m_nPendingFirst = -1;
  m_nPendingLast = -2;
  return 0;
}

void CRoShellBrowser::SetPreviewImageSize(int cx, int cy) {
  m_sizePreview = SIZE{cx, cy};
  ApplyImageSize(0);
}

void CRoShellBrowser::SetListImageSize(int cx, int cy) {
  m_sizeList = SIZE{cx, cy};
  ApplyImageSize(1);
}

void CRoShellBrowser::ApplyImageSize(int nSlot) {
  StopImageMaking(1);
  if (nSlot == 0) {
    CRoShellTreeView* view = m_pThumbs->pTreeView != nullptr ? m_pThumbs->pTreeView : GetShellTreeView();
    if (view != nullptr) {
      view->m_sizePreview = m_sizePreview;
      // The preview area takes its new place and is drawn again.
      if (view->m_bPreview && view->GetWidget() != nullptr) {
        view->OnSize(view->GetWidget()->width(), view->GetWidget()->height());
        view->GetWidget()->update();
      }
    }
  } else if (CRoShellListCtrl* list = ThumbList() != nullptr ? ThumbList() : GetShellListCtrl()) {
    list->SetThumbnailSize(m_sizeList.cx, m_sizeList.cy);
  }
  GetPreviewBmp().SetImageSize(nSlot, nSlot == 0 ? m_sizePreview : m_sizeList);
}

void CRoShellBrowser::StopImageMaking(int bClear) {
  GetPreviewBmp().ExitThread(bClear);
  // The image-making pane follows at once: a stopped maker makes nothing.
  if (m_nImagePos != -2) {
    m_nImagePos = -2;
    ShowImageStatus();
  }
}

int CRoShellBrowser::RunMakeImage(int bClear, int bQueueOnly) {
  CRoShellListCtrl* list = ThumbList();
  if (list == nullptr) return 0;
  CRoPreviewBmpEx& maker = GetPreviewBmp();
  StopImageMaking(bClear);
  if (bClear) {
    maker.SetImageSize(0, m_sizePreview);
    maker.SetImageSize(1, m_sizeList);
  }
  const int count = list->GetItemCount();
  // A long owner-data list is added without looking each path up first.
  if (list->m_bOwnerData) maker.SetAdding(1);
  for (int i = 0; i < count; ++i) {
    const _tLISTFILEINFO* rec = list->GetRecord(i);
    if (rec == nullptr || (rec->dwAttributes & _tLISTFILEINFO::FOLDER_MARK) != 0) continue;
    const CString path = list->GetItemPath(i);
    if (IsPlainFile(path)) maker.AddPath(0, path, i);
  }
  maker.SetAdding(0);
  maker.SetCacheMode(1);
  const auto allDone = [&maker] {
    const int n = maker.GetCount();
    for (int i = 0; i < n; ++i) {
      BmpBitsEx rec{};
      if (maker.GetRecord(i, &rec) && (rec.wFlags & CRoPreviewBmpEx::BMPEX_DONE) == 0) return false;
    }
    return true;
  };
  if (!allDone()) {
    m_nImagePos = -1;
    SetImagePane(roManagerString(IDS_MAKING_IMAGES));
    // The images made already show before the rest are made.
    if (QAbstractItemView* view = list->GetCurrentView()) view->viewport()->repaint();
    m_nImagePos = -2;
    SetImagePane("");
    if (bQueueOnly) return 1;
    if (!allDone()) {
      const RECT rect{0, 0, m_sizePreview.cx, m_sizePreview.cy};
      maker.Create(m_pThumbs->hWnd, &rect);
      return 1;
    }
  }
  SetImagePane("");
  return 1;
}

void CRoShellBrowser::OnBtnMakeimage() {
  if (GetKeyState(VK_SHIFT) < 0) {
    StopImageMaking(0);
    return;
  }
  RunMakeImage(1, 0);
}

void CRoShellBrowser::OnListRebuildThumnail() {
  CRoPreviewBmpEx& maker = GetPreviewBmp();
  StopImageMaking(0);
  maker.DeleteCacheImages();
  maker.RemoveAllBmpBits();
  if (CRoShellTreeView* tree = m_pThumbs->pTreeView; tree != nullptr && tree->m_bPreview)
    tree->SetPreviewBitmap(nullptr);
  CRoShellListCtrl* list = ThumbList();
  if (list == nullptr) return;
  if (list->m_nView == CRoShellListCtrl::VIEW_THUMBNAILS) {
    if (QAbstractItemView* view = list->GetCurrentView()) view->viewport()->update();
    RunMakeImage(1, 0);
    return;
  }
  // An idle maker makes the one selected item's preview again.
  if (m_nImagePos == -2 && m_pDlg != nullptr && list->GetSelectionOrder().size() == 1) {
    NMLISTVIEW nm{};
    nm.hdr = {list->GetSafeHwnd(), list->GetDlgCtrlID(), LVN_ITEMCHANGED};
    nm.iItem = list->GetSelectionOrder().front();
    nm.uNewState = LVIS_SELECTED;
    nm.uChanged = LVIF_STATE;
    OnListItemchanged(&nm);
  }
}

LRESULT CRoShellBrowser::OnPreviewImageCreated(WPARAM wParam, LPARAM lParam) {
  const int step = int(wParam);
  const int entry = int(lParam);
  CRoPreviewBmpEx& maker = GetPreviewBmp();
  switch (step) {
    case CRoPreviewBmpEx::CODE_RUN_ENDED:
      m_nImagePos = -2;
      ShowImageStatus();
      return 0;
    case CRoPreviewBmpEx::CODE_MAKING: {
      CString text;
      text.Format("%s %s", FileNameOf(maker.GetPath(entry)).GetString(),
                  roManagerString(IDS_MAKING_IMAGES).GetString());
      SetImagePane(text);
      m_nImagePos = entry;
      return 0;
    }
    case CRoPreviewBmpEx::CODE_WORKER_ENDED:
      return 0;
    default:
      break;
  }
  // A record reported as done without a worker (made before) is not being made:
  // the making text would otherwise stay until the next run ends.
  m_nImagePos = maker.IsRunning() ? entry : -2;
  if (m_nImagePos == -2) ShowImageStatus();
  // A file that gave no image has nothing new to show.
  if (step == CRoPreviewBmpEx::CODE_NO_IMAGE) return 0;
  BmpBitsEx rec{};
  if (!maker.GetRecord(entry, &rec)) return 0;
  CRoShellListCtrl* list = ThumbList();
  if (list != nullptr && list->m_nView == CRoShellListCtrl::VIEW_THUMBNAILS) RepaintListItem(rec.nItemData, true);
  CRoShellTreeView* tree = m_pThumbs->pTreeView;
  if (tree == nullptr || !tree->m_bPreview || tree->m_strPreviewName.IsEmpty()) return 0;
  const CString name = tree->m_strPreviewName;
  CString shown = name;
  if (name[0] != '/') {
    shown = tree->m_strPreviewFolder;
    if (!shown.IsEmpty() && shown.Right(1) != "/" && shown.Right(1) != "\\") shown += "/";
    shown += name;
  }
  if (std::strcmp(shown, rec.szPath) != 0) return 0;
  tree->SetPreviewName(name);
  if (HBITMAP preview = maker.GetBitmap(rec.szPath, 0)) tree->SetPreviewBitmap(preview);
  return 0;
}

void CRoShellBrowser::OnListItemDataChanged(int nItem) {
  CRoShellListCtrl* list = ThumbList();
  if (list == nullptr || list->m_nView != CRoShellListCtrl::VIEW_THUMBNAILS || (m_dwCond & RO_SHBROWS_NOTHUMBREFRESH))
    return;
  if (nItem < 0 || nItem >= list->GetItemCount()) return;
  const CString path = list->GetItemPath(nItem);
  if (path.IsEmpty()) return;
  CRoPreviewBmpEx& maker = GetPreviewBmp();
  const int held = maker.FindItemData(nItem);
  if (held >= 0) {
    maker.ReplacePath(held, path);
    return;
  }
  if (list->m_bShellListed) return;
  maker.AddPath(1, path, nItem);
  if (!maker.IsRunning()) {
    const RECT none{0, 0, 0, 0};
    maker.Create(m_pThumbs->hWnd, &none);
  }
}

// ---- a figure's images in the catalog

namespace {

// Stands the catalog on the path's entry, replacing one older than the file.
bool CurrentFigEntry(CRoFileInfoCache& cache, const char* path) {
  if (cache.FindFileEntry(path) > 0) {
    if (cache.IsUpdated(1) != 1) return true;
    cache.DeleteFileEntry();
  }
  return cache.AddFileEntry(path) > 0;
}

// Whether the catalog lacks current images of the path. Opened for writing,
// so that a catalog not made yet is made and the images go into it.
bool FigImagesWanted(const char* path) {
  CRoFileInfoCache cache;
  if (cache.Open(1, 0) != 0) return false;
  bool wanted = cache.FindFileEntry(path) <= 0 || cache.IsUpdated(1) == 1;
  if (!wanted && cache.FindInfoEntry("PreviewBmpAttr") > 0) {
    int size = 4;
    uint32_t attr = 0;
    if (cache.ReadInfo(&size, nullptr) == 0 && size == 4 && cache.ReadInfo(&size, &attr) == 0) wanted = (attr & 1) != 0;
  }
  cache.Close();
  return wanted;
}

}  // namespace

int CRoShellBrowser::MakeImageFig(int nType, const char* lpszPath, CRoFig* pFig) {
  SIZE sizes[3]{};
  GetCommonImageSize(&sizes[0], &sizes[1]);
  sizes[2] = kOutputSize;
  if (sizes[0].cx < 1 || sizes[0].cy < 1 || sizes[1].cx < 1 || sizes[1].cy < 1) return -1;
  if (lpszPath == nullptr || *lpszPath == '\0' || pFig == nullptr) return -1;
  if (nType == 3 && !FigImagesWanted(lpszPath)) return 0;
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return -1001;
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  if (white == nullptr) {
    DeleteDC(dc);
    return -1002;
  }
  HBITMAP images[3]{};
  for (int k = 0; k < 3; ++k) {
    images[k] = roPreviewSection(int(sizes[k].cx), int(sizes[k].cy), 16);
    if (images[k] == nullptr) continue;
    const RECT rc{0, 0, sizes[k].cx, sizes[k].cy};
    HGDIOBJ old = SelectObject(dc, images[k]);
    FillRect(dc, &rc, white);
    pFig->Preview(dc, &rc, 1, nullptr);
    GdiFlush();
    SelectObject(dc, old);
  }
  CRoFileInfoCache cache;
  if (cache.Open(1, 0) == 0) {
    if (CurrentFigEntry(cache, lpszPath)) {
      for (int k = 0; k < 3; ++k) {
        if (images[k] == nullptr) continue;
        CString name;
        name.Format(k < 2 ? "RoPreviewBmp::%dx%d" : "RoOutputFigBmp::%dx%d", int(sizes[k].cx), int(sizes[k].cy));
        cache.AddInfoEntry(name, images[k]);
      }
      if (nType == 2) {
        uint32_t provisional = 1;
        cache.AddInfoEntry("PreviewBmpAttr", 4, reinterpret_cast<unsigned char*>(&provisional), 0);
      } else if (cache.FindInfoEntry("PreviewBmpAttr") > 0) {
        cache.DeleteInfoEntry();
      }
    }
    cache.Close();
  }
  for (HBITMAP b : images)
    if (b != nullptr) DeleteObject(b);
  DeleteObject(white);
  DeleteDC(dc);
  return 0;
}
