#include "view/RoImageFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/roZLib.h"
#include "gdi/gdipicture.h"
#include "win/winfile.h"
#include "win/winmodule.h"

namespace RoImageFile_detail {

struct Codec {
  const char* library;
  HMODULE module;
};
// JPEG, TIFF, PNG: bound on first use, released by roImageCanHandle with no name.
Codec g_codecs[3] = {{"LibJPEG.DLL", nullptr}, {"LibTIFF.DLL", nullptr}, {"LibPNG.DLL", nullptr}};

// A name to save under: a path as long as the platform's, then its options after 0x01.
constexpr size_t kSaveNameMax = 4095 + 1 + 1023;
constexpr size_t kTiffPathMax = 267;

typedef int (*LoadFn)(const char*, HBITMAP*);
typedef int (*LoadTiffFn)(const char*, HBITMAP*, int*);
typedef int (*JpegFromDibFn)(const BITMAPINFOHEADER*, int, const char*, char*);
typedef int (*TiffFromDibFn)(const BITMAPINFOHEADER*, const char*, char*);
typedef int (*PngFromDibFn)(const BITMAPINFOHEADER*, const char*);

void* Entry(int family, const char* name) {
  HMODULE m = g_codecs[family - 2].module;
  return m ? reinterpret_cast<void*>(GetProcAddress(m, name)) : nullptr;
}

// The extension: text after the last "." (the whole text when there is none).
std::string Extension(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

int Classify(const std::string& ext, int* flags) {
  auto is = [&](const char* e) { return strcasecmp(ext.c_str(), e) == 0; };
  *flags = 0;
  if (is("BMP")) {
    *flags = 3;
    return 10;
  }
  if (is("DIB")) {
    *flags = 1;
    return 10;
  }
  int family = 0, code = 0;
  if (is("JPG") || is("JPEG")) family = 2, code = 20;
  if (is("TIF") || is("TIFF")) family = 3, code = 30;
  if (is("PNG")) family = 4, code = 40;
  if (family) {
    if (roImageBindCodec(family) != 0) return 0;
    *flags = 3;
    return code;
  }
  if (is("DIP")) {
    if (!zLib_canuse()) return 0;
    *flags = 3;
    return 91;
  }
  return 0;
}

// The resolution of a "DPI=" option of a save name; 0 when there is none.
int ReadDpi(const std::string& name) {
  size_t at = name.find('\x01');
  if (at == std::string::npos) at = name.find('!');
  if (at == std::string::npos) return 0;
  int dpi = 0;
  size_t i = at + 1;
  while (i <= name.size()) {
    size_t end = name.find(',', i);
    if (end == std::string::npos) end = name.size();
    size_t s = i;
    while (s < end && name[s] == ' ') ++s;
    if (end - s >= 4 && strncasecmp(name.c_str() + s, "DPI=", 4) == 0) dpi = std::atoi(name.c_str() + s + 4);
    i = end + 1;
  }
  return dpi;
}

// Name without its options.
std::string BaseName(const std::string& name) {
  size_t at = name.find('\x01');
  if (at == std::string::npos) at = name.find('!');
  return at == std::string::npos ? name : name.substr(0, at);
}

uint32_t Le32(uint32_t v, BYTE* p) {
  for (int i = 0; i < 4; ++i) p[i] = BYTE(v >> (8 * i));
  return v;
}

}  // namespace RoImageFile_detail

using namespace RoImageFile_detail;

int roImageBindCodec(int family) {
  if (family < 2 || family > 4) return -1;
  Codec& c = g_codecs[family - 2];
  if (c.module) return 0;
  char self[4096];
  DWORD n = GetModuleFileNameA(brask::ModuleFromAddress(reinterpret_cast<const void*>(&roImageBindCodec)), self,
                               sizeof self);
  if (n > 0 && n < sizeof self) {
    std::string path(self, n);
    size_t cut = path.find_last_of("/\\");
    path = (cut == std::string::npos ? std::string() : path.substr(0, cut + 1)) + c.library;
    c.module = LoadLibraryA(path.c_str());
  }
  if (!c.module) c.module = LoadLibraryA(c.library);
  return c.module ? 0 : -1;
}

extern "C" int roImageCanHandle(const char* name, int* code) {
  if (!name || !*name) {
    for (Codec& c : g_codecs) {
      if (c.module) FreeLibrary(c.module);
      c.module = nullptr;
    }
    if (code) *code = 0;
    return 0;
  }
  std::string s(name);
  size_t bang = s.find('!');
  if (bang != std::string::npos) s.resize(bang);
  int flags = 0;
  int c = Classify(Extension(s), &flags);
  if (code) *code = c;
  return flags;
}

extern "C" HBITMAP roImageLoad(const char* path, int* info) {
  if (!path) return nullptr;
  int code = 0;
  int flags = roImageCanHandle(Extension(path).c_str(), &code);
  if (info) {
    info[0] = code;
    info[3] = 0;
  }
  if (!(flags & 1)) {
    if (info) info[3] = 900;
    return nullptr;
  }
  int result = 900;
  HBITMAP bm = nullptr;
  try {
    switch (code / 10) {
      case 1: {
        int r = 0;
        bm = roImageReadFile(path, &r);
        result = bm ? 0 : r;
        break;
      }
      case 2:
        if (auto f = reinterpret_cast<LoadFn>(Entry(2, "LoadJPEG"))) result = f(path, &bm);
        break;
      case 3: {
        std::string p(path);
        if (info && info[1] > 0 && p.find('!') == std::string::npos) p += "!" + std::to_string(info[1]);
        if (p.size() > kTiffPathMax) break;
        int pages = 0;
        if (auto f = reinterpret_cast<LoadTiffFn>(Entry(3, "LoadTIFF"))) {
          result = f(p.c_str(), &bm, &pages);
          if (result == 0 && info) info[2] = pages;
        }
        break;
      }
      case 4:
        if (auto f = reinterpret_cast<LoadFn>(Entry(4, "LoadPng"))) result = f(path, &bm);
        break;
      default:
        if (code == kRoImageDip) {
          int r = 0;
          bm = roImageReadFile(path, &r);
          result = bm ? 0 : r;
        }
    }
  } catch (...) {
    result = 900;
  }
  // A loader that reports failure leaves no bitmap behind.
  if (result != 0 && bm) {
    DeleteObject(bm);
    bm = nullptr;
  }
  if (info) info[3] = result;
  return bm;
}

extern "C" int roImageSave(const char* path, HBITMAP bitmap, int* info) {
  if (!path) return 900;
  const std::string name(path);
  int code = 0;
  int flags = name.size() > kSaveNameMax ? 0 : roImageCanHandle(Extension(BaseName(name)).c_str(), &code);
  if (info) {
    info[0] = code;
    info[1] = 0;
  }
  if (!(flags & 2)) {
    if (info) info[1] = 900;
    return 900;
  }
  // The DIP writer reads no options: like the BMP writer it is given the name
  // before a byte 0x01, so that it writes DIP under the file's own name and not
  // BMP under the name with its options. A "!" stays: folder names may hold one.
  if (code == kRoImageDip) return roImageWriteFile(bitmap, name.substr(0, name.find('\x01')).c_str());
  const int dpi = ReadDpi(name);
  HGLOBAL dib = roImageDDBToDIB(bitmap, 0, nullptr, 0xFFFFFFFFu, dpi);
  if (!dib) {
    if (info) info[1] = 800;
    return 800;
  }
  int result = 900;
  auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
  char scratch[504] = {};
  try {
    int r = -1;
    bool called = true;
    switch (code / 10) {
      case 1:
        r = roImageWriteBmp(name.c_str(), dib) ? 0 : 1;
        break;
      case 2:
        if (auto f = reinterpret_cast<JpegFromDibFn>(Entry(2, "JpegFromDib")))
          r = f(header, 85, name.c_str(), scratch);
        else
          called = false;
        break;
      case 3:
        if (auto f = reinterpret_cast<TiffFromDibFn>(Entry(3, "TiffFromDib")))
          r = f(header, name.c_str(), scratch);
        else
          called = false;
        break;
      case 4:
        if (auto f = reinterpret_cast<PngFromDibFn>(Entry(4, "PngFromDib")))
          r = f(header, name.c_str());
        else
          called = false;
        break;
      default:
        called = false;
    }
    if (called) result = r == 0 ? 0 : 1006;
  } catch (...) {
    result = 900;
  }
  GlobalUnlock(dib);
  GlobalFree(dib);
  if (info) info[1] = result;
  return result;
}

extern "C" void roExpand5To8(WORD v, BYTE* red, BYTE* green, BYTE* blue) {
  auto e = [](unsigned i) { return BYTE(i == 0 ? 0 : i == 31 ? 255 : 8 * (i + 1)); };
  *blue = e(v & 31);
  *green = e((v >> 5) & 31);
  *red = e((v >> 10) & 31);
}

extern "C" HGLOBAL roImageDDBToDIB(HBITMAP bitmap, DWORD compression, HPALETTE /*palette*/, DWORD flags, int dpi) {
  if (compression == BI_BITFIELDS) return nullptr;
  BITMAP bm{};
  if (!bitmap || GetObjectType(bitmap) != OBJ_BITMAP || !GetObjectA(bitmap, sizeof bm, &bm)) return nullptr;
  const int depth = bm.bmPlanes * bm.bmBitsPixel;
  CRoDIB::HeaderArea area{};
  BITMAPINFOHEADER& h = area.hdr;
  h.biSize = 40;
  h.biWidth = bm.bmWidth;
  h.biHeight = bm.bmHeight;
  h.biPlanes = 1;
  h.biBitCount = WORD(depth);
  h.biCompression = compression;
  if (dpi > 0) h.biXPelsPerMeter = h.biYPelsPerMeter = LONG(dpi * 39.37007874015748);
  const int colours = depth <= 8 ? (1 << depth) : 0;
  if (!GetDIBits(nullptr, bitmap, 0, UINT(std::abs(bm.bmHeight)), nullptr, reinterpret_cast<BITMAPINFO*>(&area),
                 DIB_RGB_COLORS))
    return nullptr;
  const uint64_t stride = CRoDIB::Stride(bm.bmWidth, depth);
  uint64_t image = h.biSizeImage ? h.biSizeImage : stride * uint64_t(std::abs(bm.bmHeight));
  if (h.biSizeImage == 0 && compression != 0) image = image * 3 / 2;
  h.biSizeImage = DWORD(image);
  h.biClrUsed = 0;
  const size_t head = 40 + 4 * size_t(colours);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, head + image);
  if (!block) return nullptr;
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  std::memcpy(p, &area, head);
  if (GetDIBits(nullptr, bitmap, 0, UINT(std::abs(bm.bmHeight)), p + head, reinterpret_cast<BITMAPINFO*>(p),
                DIB_RGB_COLORS) == 0) {
    GlobalUnlock(block);
    GlobalFree(block);
    return nullptr;
  }
  auto* ph = reinterpret_cast<BITMAPINFOHEADER*>(p);
  ph->biClrUsed = 0;
  ph->biXPelsPerMeter = ph->biYPelsPerMeter = h.biXPelsPerMeter;
  const int target = int(flags & 0xFFFF), options = int(flags >> 16);
  const auto* table = reinterpret_cast<const RGBQUAD*>(p + 40);
  if (depth == 8 && (options & 1)) {
    bool ramp = true;
    for (int i = 0; i < 256 && ramp; ++i)
      ramp = table[i].rgbRed == i && table[i].rgbGreen == i && table[i].rgbBlue == i;
    if (ramp) {
      GlobalUnlock(block);
      return block;
    }
  }
  // Only 4-, 8-, 16- and 32-bit pixels are repacked; any other depth would be
  // read past its rows.
  if (target != 24 || (depth != 4 && depth != 8 && depth != 16 && depth != 32)) {
    GlobalUnlock(block);
    return block;
  }
  // Packed 24-bit rows, top row first, red, green, blue.
  const int W = bm.bmWidth, H = std::abs(bm.bmHeight);
  const size_t out = size_t(W) * 3 * size_t(H);
  HGLOBAL second = GlobalAlloc(GMEM_MOVEABLE, 40 + out);
  if (!second) {
    GlobalUnlock(block);
    GlobalFree(block);
    return nullptr;
  }
  auto* q = static_cast<BYTE*>(GlobalLock(second));
  BITMAPINFOHEADER nh = *ph;
  nh.biBitCount = 24;
  nh.biClrUsed = 0;
  nh.biSizeImage = DWORD(CRoDIB::Stride(W, 24) * uint64_t(H));
  std::memcpy(q, &nh, 40);
  const BYTE* bits = p + head;
  BYTE* o = q + 40;
  for (int y = 0; y < H; ++y) {
    const BYTE* row = bits + size_t(H - 1 - y) * stride;
    for (int x = 0; x < W; ++x, o += 3) {
      BYTE r = 0, g = 0, b = 0;
      if (depth == 4 || depth == 8) {
        const RGBQUAD& c = table[depth == 8 ? row[x] : ((x & 1) ? row[x / 2] & 15 : row[x / 2] >> 4)];
        r = c.rgbRed, g = c.rgbGreen, b = c.rgbBlue;
      } else if (depth == 16) {
        roExpand5To8(WORD(row[2 * x] | row[2 * x + 1] << 8), &r, &g, &b);
      } else {
        b = row[4 * x], g = row[4 * x + 1], r = row[4 * x + 2];
      }
      o[0] = r, o[1] = g, o[2] = b;
    }
  }
  GlobalUnlock(second);
  GlobalUnlock(block);
  GlobalFree(block);
  return second;
}

extern "C" HBITMAP roImageDIBToDDB(const BITMAPINFOHEADER* dib) {
  if (!dib || dib->biSize < 40) return nullptr;
  const int depth = dib->biBitCount;
  const size_t colours = dib->biClrUsed ? dib->biClrUsed : (depth <= 8 ? size_t(1) << depth : 0);
  size_t offset = 40;
  if (depth <= 8)
    offset += 4 * std::min<size_t>(colours, 256);
  else
    offset += (dib->biCompression == BI_BITFIELDS ? 12 : 0) + 4 * std::min<size_t>(dib->biClrUsed, 256);
  CRoDIB::HeaderArea area{};
  area.hdr = *dib;
  area.hdr.biSize = 40;
  // Masks and a full table together exceed the header area's table: the table is cut to fit.
  std::memcpy(area.colors, reinterpret_cast<const BYTE*>(dib) + 40, std::min(offset - 40, sizeof area.colors));
  BYTE* bits = nullptr;
  HBITMAP bm = roCreateSection(area, &bits);
  if (!bm) return nullptr;
  const size_t have = CRoDIB::Stride(dib->biWidth, depth) * size_t(std::abs(dib->biHeight));
  size_t n = dib->biSizeImage ? std::min<size_t>(dib->biSizeImage, have) : have;
  // Within a global block no more than the block holds is copied.
  if (HGLOBAL g = GlobalHandle(dib)) {
    const size_t size = GlobalSize(g);
    n = size > offset ? std::min(n, size - offset) : 0;
  }
  std::memcpy(bits, reinterpret_cast<const BYTE*>(dib) + offset, n);
  return bm;
}

extern "C" int roImageWriteBmp(const char* path, HGLOBAL dib) {
  if (!path || !dib) return 0;
  std::string p(path);
  size_t cut = p.find('\x01');
  if (cut != std::string::npos) p.resize(cut);
  const SIZE_T size = GlobalSize(dib);
  if (size < 40) return 0;
  auto* block = static_cast<const BYTE*>(GlobalLock(dib));
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(block);
  const uint32_t colours = h->biBitCount <= 8 ? 1u << h->biBitCount : 0;
  BYTE fh[14] = {'B', 'M'};
  Le32(uint32_t(size + 14), fh + 2);
  Le32(h->biSize + 4 * colours + 14, fh + 10);
  HANDLE f = CreateFileA(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (!f || f == INVALID_HANDLE_VALUE) {
    GlobalUnlock(dib);
    return 0;
  }
  DWORD put = 0;
  bool ok = WriteFile(f, fh, 14, &put, nullptr) && WriteFile(f, block, DWORD(size), &put, nullptr);
  CloseHandle(f);
  GlobalUnlock(dib);
  return ok ? 1 : 0;
}

// A raster picture as a bitmap, else an enhanced or a Windows metafile as a
// metafile handle; null when the file is none of them.
extern "C" HANDLE roLoadPicture(const char* path) {
  if (!path || !*path) return nullptr;
  if (HBITMAP bm = brask::LoadPictureFile(path)) return HANDLE(bm);
  if (HENHMETAFILE emf = GetEnhMetaFileA(path)) return HANDLE(emf);
  if (HMETAFILE wmf = GetMetaFileA(path)) return HANDLE(wmf);
  return nullptr;
}
