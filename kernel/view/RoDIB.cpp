#include "view/RoDIB.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "view/RoDIBBits.h"

int CRoDIB::m_nWhiteLevel = 160;
int CRoDIB::m_nNaviOnOff = 0;
int CRoDIB::m_nNaviThinType = 0;
int CRoDIB::m_nNaviPixels = 160;
COLORREF CRoDIB::m_cr0Color = RGB(0, 0, 0);
COLORREF CRoDIB::m_cr1Color = RGB(255, 255, 255);
COLORREF CRoDIB::m_crBack = RGB(255, 255, 255);
int CRoDIB::m_nMonoStretchMode = 0;
int CRoDIB::m_nColorStretchMode = 2;
CRoDIB::ProgressFunc CRoDIB::m_pShowProgress = nullptr;
long CRoDIB::m_lParamProgress = 0;
int CRoDIB::m_nProgressBase = 0;
int CRoDIB::m_nProgressPart = 0;

namespace RoDIB_detail {

bool IsGrey(const RGBQUAD& q) { return q.rgbRed == q.rgbGreen && q.rgbGreen == q.rgbBlue; }

bool AllGrey(const RGBQUAD* t, int n) {
  for (int i = 0; i < n; ++i)
    if (!IsGrey(t[i])) return false;
  return true;
}

// Reads a DIB section's header area: header, colour table or masks.
bool SectionHeader(HBITMAP bitmap, CRoDIB::HeaderArea* area, BYTE** bits) {
  DIBSECTION ds{};
  if (GetObjectType(bitmap) != OBJ_BITMAP || GetObjectA(bitmap, sizeof ds, &ds) != int(sizeof ds)) return false;
  std::memset(area, 0, sizeof *area);
  area->hdr = ds.dsBmih;
  area->hdr.biSize = 40;
  if (ds.dsBmih.biCompression == BI_BITFIELDS) {
    std::memcpy(area->colors, ds.dsBitfields, sizeof ds.dsBitfields);
  } else if (ds.dsBmih.biBitCount <= 8) {
    area->hdr.biClrUsed = roSectionColours(bitmap, ds.dsBmih.biBitCount, area->colors) ? ds.dsBmih.biClrUsed : 0;
  }
  if (bits) *bits = static_cast<BYTE*>(ds.dsBm.bmBits);
  return true;
}

}  // namespace RoDIB_detail

using namespace RoDIB_detail;

unsigned CRoDIB::Stride(long long width, int depth) {
  long long s = ((width * depth + 31) / 32) * 4;
  return (width < 0 || s > 0x7FFFFFFFLL) ? 0 : unsigned(s);
}

int roSectionColours(HBITMAP bitmap, int depth, RGBQUAD* colours) {
  if (depth < 1 || depth > 8) return 0;
  // The table comes with the format query; no device context is needed.
  CRoDIB::HeaderArea info{};
  info.hdr.biSize = 40;
  info.hdr.biBitCount = WORD(depth);
  info.hdr.biPlanes = 1;
  BITMAP bm{};
  GetObjectA(bitmap, sizeof bm, &bm);
  info.hdr.biWidth = bm.bmWidth;
  info.hdr.biHeight = bm.bmHeight;
  if (!GetDIBits(nullptr, bitmap, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS)) return 0;
  std::memcpy(colours, info.colors, sizeof(RGBQUAD) << depth);
  return 1 << depth;
}

HBITMAP roCreateSection(const CRoDIB::HeaderArea& area, BYTE** bits) {
  void* p = nullptr;
  HBITMAP h = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&area), DIB_RGB_COLORS, &p, nullptr, 0);
  if (h && !p) {
    DeleteObject(h);
    h = nullptr;
  }
  if (bits) *bits = static_cast<BYTE*>(p);
  return h;
}

CRoDIB::CRoDIB() {
  m_nProgressBase = 0;
  m_nProgressPart = 0;
}

CRoDIB::~CRoDIB() { DestroyDIB(); }

void CRoDIB::DestroyDIB() {
  if (m_bOwner) {
    if (m_hDIB && !(GlobalFlags(m_hDIB) & GMEM_INVALID_HANDLE)) {
      for (UINT n = GlobalFlags(m_hDIB) & GMEM_LOCKCOUNT; n > 0; --n) GlobalUnlock(m_hDIB);
      GlobalFree(m_hDIB);
    }
    if (m_hBitmap) DeleteObject(m_hBitmap);
  }
  m_hDIB = nullptr;
  m_hBitmap = nullptr;
  if (m_hTransparentRgn) DeleteObject(m_hTransparentRgn);
  if (m_hAndRgn) DeleteObject(m_hAndRgn);
  m_hTransparentRgn = m_hAndRgn = nullptr;
  std::memset(&m_bmi, 0, sizeof m_bmi);
  m_nLineBytes = 0;
  m_pBits = nullptr;
  m_nDpi = 0;
  m_bMonoTone = 0;
  m_nModified = 0;
  m_ptPartOffset = POINT{0, 0};
  m_bOwner = 0;
}

HANDLE CRoDIB::Detach() {
  HANDLE h = m_hDIB ? HANDLE(m_hDIB) : HANDLE(m_hBitmap);
  m_hDIB = nullptr;
  m_hBitmap = nullptr;
  DestroyDIB();
  return h;
}

int CRoDIB::ColorCount() const {
  const BITMAPINFOHEADER& h = m_bmi.hdr;
  if (h.biBitCount <= 8) return h.biClrUsed ? int(std::min<DWORD>(h.biClrUsed, 256)) : (1 << h.biBitCount);
  if (h.biCompression == BI_BITFIELDS) return 3;
  return int(std::min<DWORD>(h.biClrUsed, 256));
}

void CRoDIB::TakeSection(const HeaderArea& area, HBITMAP bitmap, BYTE* bits) {
  DestroyDIB();
  m_bmi = area;
  m_hBitmap = bitmap;
  m_pBits = bits;
  m_bOwner = 1;
  m_nLineBytes = Stride(area.hdr.biWidth, area.hdr.biBitCount);
  CheckMonotone();
}

int CRoDIB::AttachDIB(HGLOBAL dib, int copy) {
  DestroyDIB();
  if (!dib || (GlobalFlags(dib) & GMEM_INVALID_HANDLE)) return 0;
  SIZE_T size = GlobalSize(dib);
  auto* p = static_cast<BYTE*>(GlobalLock(dib));
  if (!p || size < 40) {
    if (p) GlobalUnlock(dib);
    return 0;
  }
  BITMAPINFOHEADER h;
  std::memcpy(&h, p, 40);
  GlobalUnlock(dib);
  if (h.biSize != 40 || h.biWidth < 1 || h.biHeight == 0 || h.biHeight == INT32_MIN || h.biPlanes != 1 ||
      !roDepthOk(h.biBitCount))
    return 0;
  m_bmi.hdr = h;
  const size_t colours = size_t(ColorCount());
  const unsigned stride = Stride(h.biWidth, h.biBitCount);
  const size_t need = 40 + 4 * colours + size_t(stride) * size_t(std::abs(int64_t(h.biHeight)));
  // A block too short for its own header, colours and rows is refused.
  if (stride == 0 || need > size) {
    std::memset(&m_bmi, 0, sizeof m_bmi);
    return 0;
  }
  HGLOBAL block = dib;
  if (copy) {
    block = GlobalAlloc(GMEM_MOVEABLE, size);
    BYTE* dst = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
    if (!dst) {
      if (block) GlobalFree(block);
      std::memset(&m_bmi, 0, sizeof m_bmi);
      return -9;
    }
    std::memcpy(dst, GlobalLock(dib), size);
    GlobalUnlock(dib);
    GlobalUnlock(block);
  }
  p = static_cast<BYTE*>(GlobalLock(block));
  m_hDIB = block;
  m_bOwner = copy ? 1 : 0;
  std::memcpy(m_bmi.colors, p + 40, 4 * colours);
  m_pBits = p + 40 + 4 * colours;
  m_nLineBytes = stride;
  if (h.biXPelsPerMeter > 0) m_nDpi = int(h.biXPelsPerMeter * 0.0254 + 0.5);
  CheckMonotone();
  return 1;
}

int CRoDIB::AttachBitmap(HBITMAP bitmap, int copy) {
  DestroyDIB();
  if (!bitmap || GetObjectType(bitmap) != OBJ_BITMAP) return 0;
  HBITMAP use = bitmap;
  HeaderArea area;
  BYTE* bits = nullptr;
  bool section = SectionHeader(bitmap, &area, &bits);
  if (!section && !copy) return 0;
  if (copy) {
    use = CopyImage(bitmap);
    if (!use || !SectionHeader(use, &area, &bits)) {
      if (use) DeleteObject(use);
      return 0;
    }
  }
  if (area.hdr.biBitCount <= 8 && area.hdr.biClrUsed == 0) area.hdr.biClrUsed = 1u << area.hdr.biBitCount;
  m_bmi = area;
  m_hBitmap = use;
  m_pBits = bits;
  m_bOwner = copy ? 1 : 0;
  m_nLineBytes = Stride(area.hdr.biWidth, area.hdr.biBitCount);
  m_nModified = 0;
  CheckMonotone();
  return 1;
}

int CRoDIB::CreateNewDIB(int depth, int width, int height, int standard) {
  const bool asked15 = depth == 15;
  if (asked15) depth = 16;
  if (width < 1 || height < 1 || !roDepthOk(depth)) return -1;
  HeaderArea area{};
  BITMAPINFOHEADER& h = area.hdr;
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = WORD(depth);
  h.biCompression = BI_RGB;
  const unsigned stride = Stride(width, depth);
  if (stride == 0 || uint64_t(stride) * uint64_t(height) > 0xFFFFFFFFull) return -1;
  h.biSizeImage = stride * unsigned(height);
  if (depth <= 8) {
    int n = SetStdPallete(depth, standard, area.colors);
    h.biClrUsed = h.biClrImportant = DWORD(n);
  } else if (depth == 16 && !asked15) {
    h.biCompression = BI_BITFIELDS;
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(area.colors, masks, sizeof masks);
  }
  BYTE* bits = nullptr;
  HBITMAP bm = roCreateSection(area, &bits);
  // The object keeps its image; the caller must not take it for the new one.
  if (!bm) return -1002;
  std::memset(bits, 0xFF, size_t(stride) * size_t(height));
  TakeSection(area, bm, bits);
  m_bMonoTone = depth == 1 ? 1 : (depth <= 8 ? (standard != 1 ? 1 : 0) : 0);
  return 0;
}

HBITMAP CRoDIB::CreateCompatibleDIB(int width, int height) const {
  if (!m_pBits) return nullptr;
  HeaderArea area = m_bmi;
  if (width >= 1) area.hdr.biWidth = width;
  if (height >= 1) area.hdr.biHeight = m_bmi.hdr.biHeight < 0 ? -height : height;
  const unsigned stride = Stride(area.hdr.biWidth, area.hdr.biBitCount);
  area.hdr.biSizeImage = stride * unsigned(std::abs(area.hdr.biHeight));
  BYTE* bits = nullptr;
  HBITMAP bm = roCreateSection(area, &bits);
  if (bm) std::memset(bits, 0xFF, size_t(stride) * size_t(std::abs(area.hdr.biHeight)));
  return bm;
}

HBITMAP CRoDIB::GetCopyBitmap() const {
  if (!m_pBits) return nullptr;
  BYTE* bits = nullptr;
  HBITMAP bm = roCreateSection(m_bmi, &bits);
  if (bm) std::memcpy(bits, m_pBits, size_t(m_nLineBytes) * size_t(std::abs(m_bmi.hdr.biHeight)));
  return bm;
}

HBITMAP CRoDIB::CopyImage(HBITMAP bitmap) {
  BITMAP bm{};
  if (GetObjectType(bitmap) != OBJ_BITMAP || !GetObjectA(bitmap, sizeof bm, &bm)) return nullptr;
  HeaderArea area{};
  BITMAPINFOHEADER& h = area.hdr;
  h.biSize = 40;
  h.biWidth = bm.bmWidth;
  h.biHeight = bm.bmHeight;
  h.biPlanes = 1;
  h.biBitCount = WORD(bm.bmPlanes * bm.bmBitsPixel);
  if (!roDepthOk(h.biBitCount)) return nullptr;
  h.biCompression = BI_RGB;
  HeaderArea own;
  if (SectionHeader(bitmap, &own, nullptr)) {
    if (own.hdr.biCompression == BI_BITFIELDS && reinterpret_cast<DWORD*>(own.colors)[0] == 0xF800) {
      h.biCompression = BI_BITFIELDS;
      std::memcpy(area.colors, own.colors, 12);
    }
  }
  if (h.biBitCount <= 8) h.biClrUsed = 1u << h.biBitCount;
  const unsigned stride = Stride(h.biWidth, h.biBitCount);
  h.biSizeImage = stride * unsigned(h.biHeight);
  // Fills the colour table from the bitmap.
  if (!GetDIBits(nullptr, bitmap, 0, UINT(h.biHeight), nullptr, reinterpret_cast<BITMAPINFO*>(&area),
                 DIB_RGB_COLORS))
    return nullptr;
  h.biClrUsed = h.biBitCount <= 8 ? 1u << h.biBitCount : 0;
  BYTE* bits = nullptr;
  HBITMAP copy = roCreateSection(area, &bits);
  if (!copy) return nullptr;
  HeaderArea info = area;
  if (GetDIBits(nullptr, bitmap, 0, UINT(h.biHeight), bits, reinterpret_cast<BITMAPINFO*>(&info),
                DIB_RGB_COLORS) != h.biHeight) {
    DeleteObject(copy);
    return nullptr;
  }
  GdiFlush();
  return copy;
}

int CRoDIB::CreateFromBitmap(HBITMAP bitmap, int x, int y, int width, int height) {
  DestroyDIB();
  BITMAP bm{};
  if (!bitmap || GetObjectType(bitmap) != OBJ_BITMAP || !GetObjectA(bitmap, sizeof bm, &bm) || bm.bmWidth == 0 ||
      bm.bmHeight == 0)
    return -1;
  const int W = bm.bmWidth, H = std::abs(bm.bmHeight);
  if (x <= 0 && y <= 0 && width <= 0 && height <= 0) {
    x = y = 0;
    width = W;
    height = H;
  } else {
    if (x < 0) {
      width += x;
      x = 0;
    }
    if (y < 0) {
      height += y;
      y = 0;
    }
    if (width <= 0 || x + int64_t(width) > W) width = W - x;
    if (height < 1 || y + int64_t(height) > H) height = H - y;
    width = std::max(width, 0);
    height = std::max(height, 0);
  }
  if (width <= 0 || height <= 0 || x >= W || y >= H) return -2;
  // The whole bitmap as a bottom-up DIB section.
  HBITMAP whole = CopyImage(bitmap);
  HeaderArea area;
  BYTE* src = nullptr;
  if (!whole || !SectionHeader(whole, &area, &src)) {
    if (whole) DeleteObject(whole);
    return -1002;
  }
  if (area.hdr.biBitCount <= 8) area.hdr.biClrUsed = 1u << area.hdr.biBitCount;
  if (x == 0 && y == 0 && width == W && height == H) {
    TakeSection(area, whole, src);
    m_ptPartOffset = POINT{0, 0};
    return 0;
  }
  const int depth = area.hdr.biBitCount;
  const unsigned srcStride = Stride(W, depth);
  area.hdr.biWidth = width;
  area.hdr.biHeight = height;
  const unsigned stride = Stride(width, depth);
  area.hdr.biSizeImage = stride * unsigned(height);
  BYTE* bits = nullptr;
  HBITMAP part = roCreateSection(area, &bits);
  if (!part) {
    DeleteObject(whole);
    return -1002;
  }
  for (int r = 0; r < height; ++r) {
    // Stored row r of the part is the picture row y + height - 1 - r.
    const int srcRow = H - 1 - (y + height - 1 - r);
    roCopyPixels(bits + size_t(r) * stride, 0, src + size_t(srcRow) * srcStride, x, width, depth);
  }
  DeleteObject(whole);
  TakeSection(area, part, bits);
  m_ptPartOffset = POINT{x, y};
  return 0;
}

// ---- Pixels ----

RGBQUAD CRoDIB::GetPixel(int x, int y) const {
  const int W = GetWidth(), H = std::abs(GetHeight());
  if (!m_pBits || x < 0 || y < 0 || x >= W || y >= H) return RGBQUAD{0xFF, 0xFF, 0xFF, 0xFF};
  const BYTE* row = Row(IsBottomup() ? H - y - 1 : y);
  RGBQUAD q{0, 0, 0, 0};
  switch (GetBitCount()) {
    case 1:
    case 4:
    case 8: {
      int i = roGetIndex(row, x, GetBitCount());
      q = i < ColorCount() ? m_bmi.colors[i] : RGBQUAD{0, 0, 0, 0};
      q.rgbReserved = BYTE(i);
      break;
    }
    case 16: {
      unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
      const bool f565 = reinterpret_cast<const DWORD*>(m_bmi.colors)[0] == 0xF800 &&
                        m_bmi.hdr.biCompression == BI_BITFIELDS;
      auto e5 = [](unsigned c) { return BYTE((c << 3) | ((c & 0x10) ? 7 : 0)); };
      auto e6 = [](unsigned c) { return BYTE((c << 2) | ((c & 0x20) ? 3 : 0)); };
      if (f565) {
        q.rgbRed = e5((v >> 11) & 31);
        q.rgbGreen = e6((v >> 5) & 63);
      } else {
        q.rgbRed = e5((v >> 10) & 31);
        q.rgbGreen = e5((v >> 5) & 31);
      }
      q.rgbBlue = e5(v & 31);
      break;
    }
    case 24:
      q = RGBQUAD{row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
      break;
    case 32:
      q = RGBQUAD{row[4 * x], row[4 * x + 1], row[4 * x + 2], 0};
      break;
  }
  return q;
}

int CRoDIB::sSetPixel(int x, int y, RGBQUAD v) {
  if (!m_pBits) return -1;
  const int W = GetWidth(), H = std::abs(GetHeight());
  if (x < 0 || y < 0 || x >= W || y >= H) return -2;
  BYTE* row = Row(IsBottomup() ? H - y - 1 : y);
  switch (GetBitCount()) {
    case 1:
      roSetIndex(row, x, 1, v.rgbReserved ? 1 : 0);
      break;
    case 4:
    case 8:
      roSetIndex(row, x, GetBitCount(), v.rgbReserved);
      break;
    case 16: {
      const bool f565 = m_bmi.hdr.biCompression == BI_BITFIELDS &&
                        reinterpret_cast<const DWORD*>(m_bmi.colors)[0] == 0xF800;
      unsigned w = f565 ? ((v.rgbRed >> 3) << 11 | (v.rgbGreen >> 2) << 5 | (v.rgbBlue >> 3))
                        : ((v.rgbRed >> 3) << 10 | (v.rgbGreen >> 3) << 5 | (v.rgbBlue >> 3));
      row[2 * x] = BYTE(w);
      row[2 * x + 1] = BYTE(w >> 8);
      break;
    }
    case 24:
      row[3 * x] = v.rgbBlue;
      row[3 * x + 1] = v.rgbGreen;
      row[3 * x + 2] = v.rgbRed;
      break;
    case 32:
      row[4 * x] = v.rgbBlue;
      row[4 * x + 1] = v.rgbGreen;
      row[4 * x + 2] = v.rgbRed;
      row[4 * x + 3] = 0;
      break;
  }
  return 0;
}

int CRoDIB::SetPixel(int x, int y, RGBQUAD colour, int pen) {
  if (GetBitCount() <= 8 && m_pBits) {
    int i = GetPalleteIndex(colour, ColorCount(), m_bmi.colors);
    colour.rgbReserved = BYTE(std::max(i, 0));
  }
  ++m_nModified;
  const int shape = (pen >> 16) & 0xFFFF, size = pen & 0xFFFF;
  const int r = std::max((size - 1) / 2, 0);
  const int e = (size % 2 == 0 && size > 0) ? 1 : 0;
  if (shape >= 2 && shape <= 5) {
    for (int k = 0; k < size; ++k) {
      switch (shape) {
        case 2:
          sSetPixel(x + r - k, y - r + k, colour);
          break;
        case 3:
          sSetPixel(x - r + k, y - r + k, colour);
          break;
        case 4:
          sSetPixel(x - r + k, y, colour);
          break;
        case 5:
          sSetPixel(x, y - r + k, colour);
          break;
      }
    }
    return -1;
  }
  int drawn = 0;
  for (int yy = y - r - e; yy <= y + r; ++yy) {
    int h = r;
    if (shape == 1) {
      const int d = yy - y;
      const int q = r * r - d * d;
      h = q > 0 ? int(std::sqrt(double(q)) + 0.1) : 0;
    }
    for (int xx = x - h - e; xx <= x + h; ++xx) sSetPixel(xx, yy, colour);
    ++drawn;
  }
  return drawn ? 0 : -1;
}

int CRoDIB::GetPixel1(int x, int row) const { return (Row(row)[x >> 3] >> (7 - (x & 7))) & 1; }

int CRoDIB::SetPixel1(int x, int row, int value) {
  BYTE& b = Row(row)[x >> 3];
  const BYTE bit = BYTE(0x80 >> (x & 7));
  b = value ? BYTE(b | bit) : BYTE(b & ~bit);
  ++m_nModified;
  return 0;
}

void CRoDIB::SetModifyedFlag(int value) {
  if (value == 0)
    ++m_nModified;
  else if (value == -1)
    m_nModified = 0;
}

// ---- Palettes ----

RGBQUAD CRoDIB::COLORREFtoRGBQUAD(COLORREF c) {
  return RGBQUAD{BYTE(c >> 16), BYTE(c >> 8), BYTE(c), BYTE(c >> 24)};
}

COLORREF CRoDIB::RGBQUADtoCOLORREF(RGBQUAD q) {
  return COLORREF(q.rgbRed) | COLORREF(q.rgbGreen) << 8 | COLORREF(q.rgbBlue) << 16 | COLORREF(q.rgbReserved) << 24;
}

int CRoDIB::GetPalleteIndex(RGBQUAD c, int count, const RGBQUAD* palette) {
  if (count < 1 || !palette) return -1;
  int best = 0;
  long bestD = -1;
  for (int i = 0; i < count; ++i) {
    const long dr = long(c.rgbRed) - palette[i].rgbRed, dg = long(c.rgbGreen) - palette[i].rgbGreen,
               db = long(c.rgbBlue) - palette[i].rgbBlue;
    const long d = dr * dr + dg * dg + db * db;
    if (bestD < 0 || d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

int CRoDIB::SetStdPallete(int depth, int standard, RGBQUAD* pal) {
  auto rgb = [](int r, int g, int b) { return RGBQUAD{BYTE(b), BYTE(g), BYTE(r), 0}; };
  auto sys16 = [&](int i) {
    if (i == 8) return rgb(192, 192, 192);
    const int c = i <= 8 ? 128 : 255;
    return rgb((i & 1) ? c : 0, (i & 2) ? c : 0, (i & 4) ? c : 0);
  };
  switch (depth) {
    case 1:
      pal[0] = rgb(0, 0, 0);
      pal[1] = rgb(255, 255, 255);
      return 2;
    case 4:
      for (int i = 0; i < 16; ++i) {
        if (standard == 1) {
          pal[i] = sys16(i);
        } else {
          const int g = i == 0 ? 0 : 16 * i + 15;
          pal[i] = rgb(g, g, g);
        }
      }
      return 16;
    case 8:
      if (standard != 1) {
        for (int i = 0; i < 256; ++i) pal[i] = rgb(i, i, i);
        return 256;
      }
      for (int i = 0; i <= 6; ++i) pal[i] = sys16(i);
      for (int i = 249; i <= 255; ++i) pal[i] = sys16(i - 240);
      pal[7] = rgb(192, 192, 192);
      pal[8] = rgb(192, 220, 192);
      pal[9] = rgb(166, 202, 240);
      pal[246] = rgb(255, 251, 240);
      pal[247] = rgb(160, 160, 164);
      pal[248] = rgb(128, 128, 128);
      for (int i = 10; i <= 245; ++i) pal[i] = rgb((i / 64) * 65, ((i / 8) % 8) * 32, (i % 8) * 32);
      return 256;
  }
  return -1;
}

int CRoDIB::CheckMonotone() {
  const int d = GetBitCount();
  m_bMonoTone = (d >= 1 && d <= 8 && AllGrey(m_bmi.colors, 1 << d)) ? 1 : 0;
  return m_bMonoTone;
}

// ---- Progress ----

void CRoDIB::SetProgressFunc(ProgressFunc func, long value) {
  m_pShowProgress = func;
  m_lParamProgress = value;
  m_nProgressBase = m_nProgressPart = 0;
}

void CRoDIB::SetProgressRange(int base, int part) {
  m_nProgressBase = base;
  m_nProgressPart = part;
}

int CRoDIB::ShowProgress(int percent) {
  if (m_pShowProgress && m_pShowProgress(percent, m_lParamProgress) == 9999) return -9999;
  return 0;
}
