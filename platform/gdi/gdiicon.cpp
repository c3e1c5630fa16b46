#include "gdi/winicon.h"

#include <cstring>
#include <memory>

#include "win/winhandle.h"

namespace {

struct IconObject : brask::KernelObject {
  brask::IconImage image;
};

// The bitmap's pixels as colours, top-down.
bool ReadBitmap(HBITMAP hbm, int* w, int* h, std::vector<COLORREF>* out) {
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  if (!hbm || !GetDIBits(nullptr, hbm, 0, 0, nullptr, &bmi, DIB_RGB_COLORS)) return false;
  *w = bmi.bmiHeader.biWidth;
  *h = bmi.bmiHeader.biHeight < 0 ? -bmi.bmiHeader.biHeight : bmi.bmiHeader.biHeight;
  if (*w <= 0 || *h <= 0) return false;
  BITMAPINFO want{};
  want.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  want.bmiHeader.biWidth = *w;
  want.bmiHeader.biHeight = -*h;
  want.bmiHeader.biPlanes = 1;
  want.bmiHeader.biBitCount = 32;
  want.bmiHeader.biCompression = BI_RGB;
  std::vector<uint8_t> bgra(size_t(*w) * size_t(*h) * 4);
  if (GetDIBits(nullptr, hbm, 0, UINT(*h), bgra.data(), &want, DIB_RGB_COLORS) != *h) return false;
  out->resize(size_t(*w) * size_t(*h));
  for (size_t i = 0; i < out->size(); ++i) (*out)[i] = RGB(bgra[i * 4 + 2], bgra[i * 4 + 1], bgra[i * 4]);
  return true;
}

}  // namespace

namespace brask {

bool GetIconImage(HICON hIcon, IconImage* image) {
  auto icon = LookupHandleAs<IconObject>(reinterpret_cast<HANDLE>(hIcon));
  if (!icon || !image) return false;
  *image = icon->image;
  return true;
}

HICON CreateIconFromImage(const IconImage& image) {
  const size_t n = size_t(image.width) * size_t(image.height);
  if (image.width <= 0 || image.height <= 0 || image.colors.size() != n || image.mask.size() != n) return nullptr;
  auto icon = std::make_shared<IconObject>();
  icon->image = image;
  return reinterpret_cast<HICON>(RegisterHandle(icon));
}

}  // namespace brask

HICON CreateIconIndirect(PICONINFO piconinfo) {
  if (!piconinfo || !piconinfo->hbmMask) return nullptr;
  brask::IconImage img;
  img.isIcon = piconinfo->fIcon;
  img.hotspot = POINT{LONG(piconinfo->xHotspot), LONG(piconinfo->yHotspot)};
  int mw = 0, mh = 0;
  std::vector<COLORREF> mask;
  if (!ReadBitmap(piconinfo->hbmMask, &mw, &mh, &mask)) return nullptr;
  if (piconinfo->hbmColor) {
    int cw = 0, ch = 0;
    if (!ReadBitmap(piconinfo->hbmColor, &cw, &ch, &img.colors) || cw != mw || ch != mh) return nullptr;
    img.width = mw;
    img.height = mh;
  } else {
    // Monochrome: AND mask above, XOR image below.
    if (mh % 2 != 0) return nullptr;
    img.width = mw;
    img.height = mh / 2;
    const size_t half = size_t(mw) * size_t(img.height);
    img.colors.assign(mask.begin() + ptrdiff_t(half), mask.end());
    mask.resize(half);
  }
  img.mask.resize(mask.size());
  for (size_t i = 0; i < mask.size(); ++i) img.mask[i] = (mask[i] & 0xFFFFFF) != 0 ? 1 : 0;
  return brask::CreateIconFromImage(img);
}

BOOL GetIconInfo(HICON hIcon, PICONINFO piconinfo) {
  brask::IconImage img;
  if (!piconinfo || !brask::GetIconImage(hIcon, &img)) return FALSE;
  const int w = img.width, h = img.height;
  std::vector<uint8_t> color(size_t(w) * size_t(h) * 4);
  for (size_t i = 0; i < img.colors.size(); ++i) {
    color[i * 4] = GetBValue(img.colors[i]);
    color[i * 4 + 1] = GetGValue(img.colors[i]);
    color[i * 4 + 2] = GetRValue(img.colors[i]);
  }
  const int stride = ((w + 15) / 16) * 2;
  std::vector<uint8_t> mask(size_t(stride) * size_t(h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (img.mask[size_t(y) * size_t(w) + size_t(x)]) mask[size_t(y) * size_t(stride) + size_t(x / 8)] |= 0x80 >> (x % 8);
  HBITMAP hbmColor = CreateBitmap(w, h, 1, 32, color.data());
  HBITMAP hbmMask = CreateBitmap(w, h, 1, 1, mask.data());
  if (!hbmColor || !hbmMask) {
    if (hbmColor) DeleteObject(hbmColor);
    if (hbmMask) DeleteObject(hbmMask);
    return FALSE;
  }
  piconinfo->fIcon = img.isIcon;
  piconinfo->xHotspot = DWORD(img.hotspot.x);
  piconinfo->yHotspot = DWORD(img.hotspot.y);
  piconinfo->hbmColor = hbmColor;
  piconinfo->hbmMask = hbmMask;
  return TRUE;
}

HICON CopyIcon(HICON hIcon) {
  brask::IconImage img;
  if (!brask::GetIconImage(hIcon, &img)) return nullptr;
  return brask::CreateIconFromImage(img);
}

BOOL DestroyIcon(HICON hIcon) {
  if (!brask::LookupHandleAs<IconObject>(reinterpret_cast<HANDLE>(hIcon))) return FALSE;
  return brask::ReleaseHandle(reinterpret_cast<HANDLE>(hIcon)) ? TRUE : FALSE;
}

BOOL DestroyCursor(HCURSOR hCursor) { return DestroyIcon(hCursor); }

BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
  brask::IconImage img;
  if (!hDC || !brask::GetIconImage(hIcon, &img)) return FALSE;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const size_t i = size_t(y) * size_t(img.width) + size_t(x);
      const COLORREF c = img.colors[i] & 0xFFFFFF;
      if (img.mask[i] == 0) {
        SetPixel(hDC, X + x, Y + y, c);
      } else if (c != 0) {
        const COLORREF under = GetPixel(hDC, X + x, Y + y);
        if (under != CLR_INVALID) SetPixel(hDC, X + x, Y + y, (under ^ c) & 0xFFFFFF);
      }
    }
  return TRUE;
}
