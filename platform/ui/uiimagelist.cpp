#include "ui/uiimagelist.h"

#include <atomic>
#include <vector>

#include "ui/uiframe.h"

struct _IMAGELIST {
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  int grow = 1;
  COLORREF bk = CLR_NONE;
  // One bitmap per image and the colour that is transparent in it.
  struct Image {
    HBITMAP bitmap;
    COLORREF mask;
  };
  std::vector<Image> images;
  // Shared lists are never destroyed; their filler runs before each use.
  bool shared = false;
  void (*fill)(HIMAGELIST, int) = nullptr;
};

namespace {

std::atomic<int> g_liveLists{0};

void Refresh(HIMAGELIST himl) {
  if (himl != nullptr && himl->fill != nullptr) himl->fill(himl, static_cast<int>(himl->images.size()));
}

BITMAP BitmapInfo(HBITMAP hbm) {
  BITMAP bm{};
  if (hbm == nullptr || GetObjectA(hbm, static_cast<int>(sizeof bm), &bm) != static_cast<int>(sizeof bm)) bm = BITMAP{};
  return bm;
}

// A copy of the cx by cy cell at (x, 0) of the strip selected into src.
HBITMAP CopyCell(HDC src, int x, int cx, int cy) {
  HDC dst = CreateCompatibleDC(nullptr);
  HBITMAP cell = CreateBitmap(cx, cy, 1, 32, nullptr);
  if (dst == nullptr || cell == nullptr) {
    if (cell != nullptr) DeleteObject(cell);
    if (dst != nullptr) DeleteDC(dst);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(dst, cell);
  BitBlt(dst, 0, 0, cx, cy, src, x, 0, SRCCOPY);
  SelectObject(dst, old);
  DeleteDC(dst);
  return cell;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow) {
  if (cx < 1 || cy < 1) return nullptr;
  auto* list = new _IMAGELIST;
  list->cx = cx;
  list->cy = cy;
  list->flags = flags;
  list->grow = cGrow > 0 ? cGrow : 1;
  if (cInitial > 0) list->images.reserve(static_cast<size_t>(cInitial));
  ++g_liveLists;
  return list;
}

HIMAGELIST ImageList_CreateShared(int cx, int cy, void (*fill)(HIMAGELIST, int)) {
  HIMAGELIST list = ImageList_Create(cx, cy, ILC_COLOR32 | ILC_MASK, 0, 1);
  if (list == nullptr) return nullptr;
  list->shared = true;
  list->fill = fill;
  --g_liveLists;
  return list;
}

BOOL ImageList_Destroy(HIMAGELIST himl) {
  if (himl == nullptr || himl->shared) return FALSE;
  ImageList_Remove(himl, -1);
  delete himl;
  --g_liveLists;
  return TRUE;
}

int ImageList_LiveCount() { return g_liveLists.load(); }

int ImageList_GetImageCount(HIMAGELIST himl) {
  Refresh(himl);
  return himl ? static_cast<int>(himl->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  if (himl == nullptr) return FALSE;
  if (cx) *cx = himl->cx;
  if (cy) *cy = himl->cy;
  return TRUE;
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask) {
  if (himl == nullptr) return -1;
  BITMAP bm = BitmapInfo(hbmImage);
  if (bm.bmWidth < 1 || bm.bmHeight < 1) return -1;
  int count = bm.bmWidth / himl->cx;
  if (count < 1) count = 1;
  HDC src = CreateCompatibleDC(nullptr);
  if (src == nullptr) return -1;
  HGDIOBJ old = SelectObject(src, hbmImage);
  int first = static_cast<int>(himl->images.size());
  std::vector<_IMAGELIST::Image> added;
  for (int i = 0; i < count; ++i) {
    HBITMAP cell = CopyCell(src, i * himl->cx, himl->cx, himl->cy);
    if (cell == nullptr) {
      for (auto& a : added) DeleteObject(a.bitmap);
      added.clear();
      break;
    }
    added.push_back({cell, crMask});
  }
  SelectObject(src, old);
  DeleteDC(src);
  if (added.empty()) return -1;
  himl->images.insert(himl->images.end(), added.begin(), added.end());
  return first;
}

BOOL ImageList_Remove(HIMAGELIST himl, int i) {
  if (himl == nullptr) return FALSE;
  if (i == -1) {
    for (auto& image : himl->images) DeleteObject(image.bitmap);
    himl->images.clear();
    return TRUE;
  }
  if (i < 0 || i >= static_cast<int>(himl->images.size())) return FALSE;
  DeleteObject(himl->images[static_cast<size_t>(i)].bitmap);
  himl->images.erase(himl->images.begin() + i);
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk) {
  if (himl == nullptr) return CLR_NONE;
  COLORREF old = himl->bk;
  himl->bk = clrBk;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST himl) { return himl ? himl->bk : CLR_NONE; }

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle) {
  if (himl != nullptr && i >= static_cast<int>(himl->images.size())) Refresh(himl);
  if (himl == nullptr || hdcDst == nullptr || i < 0 || i >= static_cast<int>(himl->images.size())) return FALSE;
  const auto& image = himl->images[static_cast<size_t>(i)];
  HDC src = CreateCompatibleDC(nullptr);
  if (src == nullptr) return FALSE;
  HGDIOBJ old = SelectObject(src, image.bitmap);
  BOOL ok;
  if (himl->bk == CLR_NONE || (fStyle & ILD_TRANSPARENT) != 0) {
    ok = TransparentBlt(hdcDst, x, y, himl->cx, himl->cy, src, 0, 0, himl->cx, himl->cy, image.mask);
  } else {
    HBRUSH brush = CreateSolidBrush(himl->bk);
    RECT rc{x, y, x + himl->cx, y + himl->cy};
    FillRect(hdcDst, &rc, brush);
    DeleteObject(brush);
    ok = TransparentBlt(hdcDst, x, y, himl->cx, himl->cy, src, 0, 0, himl->cx, himl->cy, image.mask);
  }
  SelectObject(src, old);
  DeleteDC(src);
  return ok;
}

IMPLEMENT_DYNCREATE(CImageList, CObject)

CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
  DeleteImageList();
  m_hImageList = ImageList_Create(cx, cy, nFlags, nInitial, nGrow);
  return m_hImageList != nullptr;
}

BOOL CImageList::DeleteImageList() {
  if (m_hImageList == nullptr) return FALSE;
  ImageList_Destroy(m_hImageList);
  m_hImageList = nullptr;
  return TRUE;
}

BOOL CImageList::Attach(HIMAGELIST hImageList) {
  if (m_hImageList != nullptr || hImageList == nullptr) return FALSE;
  m_hImageList = hImageList;
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST h = m_hImageList;
  m_hImageList = nullptr;
  return h;
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
  return ImageList_Draw(m_hImageList, nImage, pDC ? pDC->GetSafeHdc() : nullptr, pt.x, pt.y, nStyle);
}
