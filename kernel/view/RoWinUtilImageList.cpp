// roLoadImageList (declared in base/RoWinUtil.h): toolbar strips scaled for
// large message fonts. It sits here because it scales through CRoDIB. The
// image lists themselves belong to the user-interface library, whose list
// functions are bound at run time from the loaded library, as the common
// controls are; without that library no list is made.
#include <atomic>
#include <cmath>

#include "afx/afxres.h"
#include "base/RoWinUtil.h"
#include "gdi/wingdi.h"
#include "view/RoDIB.h"
#include "win/winmodule.h"
#include "win/winres.h"

namespace RoWinUtilImageList_detail {

constexpr UINT kIlcMask = 0x0001;
constexpr UINT kIlcColorDdb = 0x00FE;

typedef HIMAGELIST (*CreateProc)(int cx, int cy, UINT flags, int initial, int grow);
typedef int (*AddMaskedProc)(HIMAGELIST list, HBITMAP bitmap, COLORREF mask);
typedef BOOL (*DestroyProc)(HIMAGELIST list);

struct ListProcs {
  CreateProc create;
  AddMaskedProc addMasked;
  DestroyProc destroy;
};

// Bound once found; looked for again while the library is not loaded.
std::atomic<bool> g_bound{false};
ListProcs g_procs{};

const ListProcs* Procs() {
  if (g_bound.load()) return &g_procs;
  HMODULE ui = GetModuleHandleA("PlatformUi.dll");
  if (ui == nullptr) return nullptr;
  ListProcs p{reinterpret_cast<CreateProc>(reinterpret_cast<void*>(GetProcAddress(ui, "ImageList_Create"))),
              reinterpret_cast<AddMaskedProc>(reinterpret_cast<void*>(GetProcAddress(ui, "ImageList_AddMasked"))),
              reinterpret_cast<DestroyProc>(reinterpret_cast<void*>(GetProcAddress(ui, "ImageList_Destroy")))};
  if (!p.create || !p.addMasked || !p.destroy) return nullptr;
  g_procs = p;
  g_bound.store(true);
  return &g_procs;
}

// A list of images cx wide from the strip; null when the list cannot be made
// or takes no image.
HIMAGELIST ListOf(const ListProcs& procs, HBITMAP strip, int cx, int cy, UINT flags, int initial, int grow,
                  COLORREF mask) {
  HIMAGELIST list = procs.create(cx, cy, flags, initial, grow);
  if (list == nullptr) return nullptr;
  if (procs.addMasked(list, strip, mask) < 0) {
    procs.destroy(list);
    return nullptr;
  }
  return list;
}

// The strip as its own bitmap, without scaling: images cx wide, growth 3 and
// red as the mask colour.
HIMAGELIST Unscaled(const ListProcs& procs, HINSTANCE module, LPCSTR name, int cx) {
  if (cx < 1) return nullptr;
  HBITMAP strip = LoadBitmapA(module, name);
  if (strip == nullptr) return nullptr;
  BITMAP bm{};
  HIMAGELIST list = nullptr;
  if (GetObjectA(strip, sizeof bm, &bm) == static_cast<int>(sizeof bm) && bm.bmWidth >= cx)
    list = ListOf(procs, strip, cx, bm.bmHeight, kIlcMask | kIlcColorDdb, bm.bmWidth / cx, 3, RGB(255, 0, 0));
  DeleteObject(strip);
  return list;
}

UINT DepthFlag(int bits) {
  switch (bits) {
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: return static_cast<UINT>(bits);
    default: return 0;
  }
}

}  // namespace RoWinUtilImageList_detail

HIMAGELIST rowinutil_detail::LoadImageListForFont(int fontHeight, LPCSTR lpszBitmap, int cx, int nImages,
                                                  COLORREF crMask) {
  namespace det = RoWinUtilImageList_detail;
  const det::ListProcs* procs = det::Procs();
  if (procs == nullptr || lpszBitmap == nullptr) return nullptr;
  const HINSTANCE module = AfxFindResourceHandle(lpszBitmap, RT_BITMAP);
  const int h = std::abs(fontHeight);
  const int images = nImages < 1 ? 1 : nImages;
  if (h > 12) {
    CRoDIB dib;
    HBITMAP strip = LoadBitmapA(module, lpszBitmap);
    const bool attached = strip != nullptr && dib.AttachBitmap(strip, 1) != 0;
    if (strip != nullptr) DeleteObject(strip);
    if (attached && dib.GetBitCount() <= 8) dib.DoChangeColorDepths(24, 1);
    if (attached && dib.GetBitCount() > 8) {
      const int width = dib.GetWidth() / images, height = std::abs(dib.GetHeight());
      const double factor = h / 12.0;
      const int newWidth = static_cast<int>(width * factor);
      const int newHeight = static_cast<int>(height - 12 + 12 * factor);
      if ((newWidth > width || newHeight > height) && dib.DoResize(newWidth, newHeight, 3, images) == 0) {
        const UINT flags = det::kIlcMask | det::DepthFlag(dib.GetBitCount());
        if (HIMAGELIST list =
                det::ListOf(*procs, dib.GetBitmapHandle(), newWidth, newHeight, flags, images, 1, crMask))
          return list;
      }
    }
  }
  return det::Unscaled(*procs, module, lpszBitmap, cx);
}

HIMAGELIST roLoadImageList(LPCSTR lpszBitmap, int cx, int nImages, COLORREF crMask) {
  // The platform keeps one user-interface font; its height is the message font's.
  LOGFONTA font{};
  const int height = SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0) ? font.lfHeight : 0;
  return rowinutil_detail::LoadImageListForFont(height, lpszBitmap, cx, nImages, crMask);
}
