// Bitmaps loaded from a module's BITMAP resources (packed DIBs) or from .bmp
// files. Icons and cursors are made from pixels (winicon.h), not loaded here.
#include <cstring>
#include <vector>

#include "gdi/wingdi.h"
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

}  // namespace

HANDLE LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  (void)cx, (void)cy;
  if (type != IMAGE_BITMAP || !name) return nullptr;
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
