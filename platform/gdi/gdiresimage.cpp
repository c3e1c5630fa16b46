// Bitmaps loaded from a module's BITMAP resources (packed DIBs) or from .bmp
// files; icons and cursors from a module's icon and cursor groups (a
// directory of images, each a DIB of colours over its AND mask).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gdi/wingdi.h"
#include "gdi/winicon.h"
#include "win/winfile.h"
#include "win/winres.h"

namespace {

// A bitmap from a packed DIB (header, colour table, bits) of size bytes; null when it is damaged.
HBITMAP BitmapFromPackedDib(const BYTE* data, size_t size) {
  if (!data || size < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER header;
  std::memcpy(&header, data, sizeof header);
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > size || header.biWidth <= 0 ||
      header.biWidth > 0x8000 || header.biHeight == 0 || header.biHeight < -0x8000 || header.biHeight > 0x8000)
    return nullptr;
  const WORD bits = header.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
  size_t colours = header.biClrUsed;
  if (colours == 0 && bits <= 8) colours = size_t{1} << bits;
  if (colours > 256) return nullptr;
  size_t offset = header.biSize + colours * sizeof(RGBQUAD);
  if (header.biCompression == BI_BITFIELDS && header.biSize == sizeof(BITMAPINFOHEADER)) offset += 3 * sizeof(DWORD);
  const size_t height = static_cast<size_t>(header.biHeight < 0 ? -header.biHeight : header.biHeight);
  const size_t stride = ((static_cast<size_t>(header.biWidth) * bits + 31) / 32) * 4;
  if (header.biCompression != BI_RGB && header.biCompression != BI_BITFIELDS) return nullptr;
  if (offset > size || stride * height > size - offset) return nullptr;
  // The header and colour table are copied so that they are aligned.
  std::vector<BYTE> info(offset);
  std::memcpy(info.data(), data, offset);
  const auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
  return CreateDIBitmap(nullptr, &bmi->bmiHeader, CBM_INIT, data + offset, bmi, DIB_RGB_COLORS);
}

HBITMAP BitmapFromFile(LPCSTR path) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  std::vector<BYTE> bytes;
  BYTE buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    bytes.insert(bytes.end(), buffer, buffer + got);
    if (bytes.size() > (size_t{256} << 20)) break;  // not a bitmap this program shows
  }
  CloseHandle(file);
  constexpr size_t kFileHeader = 14;
  if (bytes.size() < kFileHeader || bytes[0] != 'B' || bytes[1] != 'M') return nullptr;
  return BitmapFromPackedDib(bytes.data() + kFileHeader, bytes.size() - kFileHeader);
}

// The bytes of a resource; empty when the module has none of that name and type.
std::vector<BYTE> ResourceBytes(HINSTANCE hInst, LPCSTR name, LPCSTR type) {
  HRSRC res = FindResourceA(hInst, name, type);
  if (!res) return {};
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(hInst, res)));
  const DWORD size = SizeofResource(hInst, res);
  return data ? std::vector<BYTE>(data, data + size) : std::vector<BYTE>();
}

uint16_t Word(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The id of the group's image nearest the wanted width (an exact width first,
// then the larger colour depth); 0 for a damaged group. Entries are 14 bytes:
// sizes, planes, bit count, byte count, then the image's id.
UINT PickGroupImage(const std::vector<BYTE>& group, WORD kind, bool cursor, int want) {
  if (group.size() < 6 || Word(&group[0]) != 0 || Word(&group[2]) != kind) return 0;
  const size_t count = Word(&group[4]);
  if (count == 0 || group.size() < 6 + count * 14) return 0;
  UINT best = 0;
  int bestGap = 0, bestBits = 0;
  for (size_t i = 0; i < count; ++i) {
    const BYTE* e = &group[6 + i * 14];
    // An icon entry gives its width in a byte (0 means 256); a cursor entry in a word.
    int width = cursor ? Word(e) : (e[0] == 0 ? 256 : e[0]);
    const int bits = Word(e + 6);
    const int gap = std::abs(width - want);
    if (best == 0 || gap < bestGap || (gap == bestGap && bits > bestBits)) {
      best = Word(e + 12);
      bestGap = gap;
      bestBits = bits;
    }
  }
  return best;
}

// The pixels of one image: a DIB whose height covers the colours and, below
// them in the rows, the 1-bit AND mask. False for damaged or compressed data.
bool IconImageFromDib(const BYTE* data, size_t size, brask::IconImage* image) {
  if (size < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER h;
  std::memcpy(&h, data, sizeof h);
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size || h.biWidth <= 0 || h.biWidth > 1024 ||
      h.biHeight <= 0 || h.biHeight > 2048 || h.biHeight % 2 != 0 || h.biCompression != BI_RGB)
    return false;
  const int bits = h.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  size_t colours = h.biClrUsed;
  if (colours == 0 && bits <= 8) colours = size_t{1} << bits;
  if (colours > 256) return false;
  const int w = h.biWidth, ht = h.biHeight / 2;
  const size_t table = h.biSize, pixels = table + colours * 4;
  const size_t stride = ((size_t(w) * size_t(bits) + 31) / 32) * 4, maskStride = ((size_t(w) + 31) / 32) * 4;
  if (pixels > size || stride * size_t(ht) + maskStride * size_t(ht) > size - pixels) return false;
  const BYTE* xorBits = data + pixels;
  const BYTE* andBits = xorBits + stride * size_t(ht);
  image->width = w;
  image->height = ht;
  image->colors.assign(size_t(w) * size_t(ht), 0);
  image->mask.assign(size_t(w) * size_t(ht), 0);
  bool alpha = false;
  std::vector<uint8_t> opacity(size_t(w) * size_t(ht), 255);
  for (int y = 0; y < ht; ++y) {
    const BYTE* row = xorBits + stride * size_t(ht - 1 - y);  // bottom-up
    const BYTE* maskRow = andBits + maskStride * size_t(ht - 1 - y);
    for (int x = 0; x < w; ++x) {
      const size_t i = size_t(y) * size_t(w) + size_t(x);
      BYTE r = 0, g = 0, b = 0;
      if (bits <= 8) {
        const int per = 8 / bits, shift = (per - 1 - x % per) * bits;
        const size_t index = (row[x / per] >> shift) & ((1 << bits) - 1);
        if (index < colours) {
          const BYTE* q = data + table + index * 4;
          b = q[0], g = q[1], r = q[2];
        }
      } else {
        const BYTE* q = row + size_t(x) * size_t(bits / 8);
        b = q[0], g = q[1], r = q[2];
        if (bits == 32) {
          opacity[i] = q[3];
          alpha = alpha || q[3] != 0;
        }
      }
      image->colors[i] = RGB(r, g, b);
      image->mask[i] = (maskRow[x / 8] >> (7 - x % 8)) & 1;
    }
  }
  // A 32-bit image with an alpha channel says by it what shows through.
  if (alpha)
    for (size_t i = 0; i < opacity.size(); ++i) image->mask[i] = opacity[i] < 128 ? 1 : 0;
  return true;
}

// The image brought to cx by cy by taking the nearest pixel; the hot spot follows.
void ScaleIconImage(brask::IconImage* image, int cx, int cy) {
  if (cx <= 0 || cy <= 0 || (cx == image->width && cy == image->height)) return;
  brask::IconImage out = *image;
  out.width = cx;
  out.height = cy;
  out.colors.assign(size_t(cx) * size_t(cy), 0);
  out.mask.assign(size_t(cx) * size_t(cy), 1);
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x) {
      const size_t from = size_t(y * image->height / cy) * size_t(image->width) + size_t(x * image->width / cx);
      out.colors[size_t(y) * size_t(cx) + size_t(x)] = image->colors[from];
      out.mask[size_t(y) * size_t(cx) + size_t(x)] = image->mask[from];
    }
  out.hotspot = POINT{image->hotspot.x * cx / image->width, image->hotspot.y * cy / image->height};
  *image = std::move(out);
}

// An icon or cursor from the module's group of that name: the image nearest
// the wanted size, brought to that size when one is given.
HICON IconFromResource(HINSTANCE hInst, LPCSTR name, bool cursor, int cx, int cy) {
  const std::vector<BYTE> group = ResourceBytes(hInst, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON);
  const UINT id = PickGroupImage(group, cursor ? 2 : 1, cursor, cx > 0 ? cx : 32);
  if (id == 0) return nullptr;
  const std::vector<BYTE> bytes = ResourceBytes(hInst, MAKEINTRESOURCE(id), cursor ? RT_CURSOR : RT_ICON);
  // A cursor's image begins with its hot spot.
  const size_t skip = cursor ? 4 : 0;
  brask::IconImage image;
  image.isIcon = cursor ? FALSE : TRUE;
  if (bytes.size() < skip || !IconImageFromDib(bytes.data() + skip, bytes.size() - skip, &image)) return nullptr;
  image.hotspot = cursor ? POINT{Word(&bytes[0]), Word(&bytes[2])} : POINT{image.width / 2, image.height / 2};
  ScaleIconImage(&image, cx, cy);
  return brask::CreateIconFromImage(image);
}

}  // namespace

HANDLE LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  if (!name) return nullptr;
  if ((type == IMAGE_ICON || type == IMAGE_CURSOR) && !(fuLoad & LR_LOADFROMFILE))
    return IconFromResource(hInst, name, type == IMAGE_CURSOR, cx, cy);
  if (type != IMAGE_BITMAP) return nullptr;
  if (fuLoad & LR_LOADFROMFILE) return BitmapFromFile(name);
  HRSRC res = FindResourceA(hInst, name, RT_BITMAP);
  if (!res) return nullptr;
  HGLOBAL data = LoadResource(hInst, res);
  const DWORD size = SizeofResource(hInst, res);
  return BitmapFromPackedDib(static_cast<const BYTE*>(LockResource(data)), size);
}

HBITMAP LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName) {
  return static_cast<HBITMAP>(LoadImageA(hInstance, lpBitmapName, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}
