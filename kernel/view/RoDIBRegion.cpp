// Transparency regions of the device-independent bitmap: row spans of a key
// colour, combination, transformation and pasting one image onto another.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "view/RoDIB.h"

namespace RoDIBRegion_detail {

// The first x from `from` whose mask byte differs from `value` (0 or 1), or width.
int NextChange(const uint8_t* mask, int from, int width, uint8_t value) {
  const uint64_t same = value ? 0x0101010101010101ull : 0;
  int x = from;
  for (uint64_t v; x + 8 <= width; x += 8) {
    std::memcpy(&v, mask + x, 8);
    if (v != same) break;
  }
  while (x < width && mask[x] == value) ++x;
  return x;
}

// Appends the spans of row y of the opaque pixels (mask byte 1): every run in
// mode 0; in any other mode the run at the left edge alone and one span from
// the next run's start to the last run's end.
void AddRowSpans(int y, const uint8_t* opaque, int width, int mode, std::vector<RECT>& out) {
  int pendL = -1, pendR = -1;
  for (int x = NextChange(opaque, 0, width, 0); x < width; x = NextChange(opaque, x, width, 0)) {
    const int start = x;
    x = NextChange(opaque, x, width, 1);
    if (mode == 0 || start == 0) {
      out.push_back(RECT{start, y, x, y + 1});
    } else {
      if (pendL < 0) pendL = start;
      pendR = x;
    }
  }
  if (pendL >= 0) out.push_back(RECT{pendL, y, pendR, y + 1});
}

// Mask bytes of a row of 24- or 32-bit pixels: 1 where the colour is not the key.
#if defined(__SSE2__)
// Blocks of sixteen 24-bit pixels (48 bytes) compared at once; the first
// pixel not done.
int OpaqueBlocks24(const BYTE* row, int width, uint32_t key, uint8_t* opaque) {
  alignas(16) uint8_t pattern[48];
  for (int i = 0; i < 48; ++i) pattern[i] = uint8_t(key >> (8 * (i % 3)));
  const __m128i k0 = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern));
  const __m128i k1 = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern + 16));
  const __m128i k2 = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern + 32));
  auto equal = [](const BYTE* p, __m128i k) {
    return uint64_t(
        unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), k))));
  };
  constexpr uint64_t kAllKey = 0xFFFFFFFFFFFFull, kFirstBytes = 0x249249249249ull;
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const BYTE* p = row + size_t(x) * 3;
    const uint64_t same = equal(p, k0) | equal(p + 16, k1) << 16 | equal(p + 32, k2) << 32;
    if (same == kAllKey) {
      std::memset(opaque + x, 0, 16);
      continue;
    }
    const uint64_t keys = same & (same >> 1) & (same >> 2) & kFirstBytes;  // bit 3i: pixel i is the key
    if (!keys) {
      std::memset(opaque + x, 1, 16);
      continue;
    }
    for (int i = 0; i < 16; ++i) opaque[x + i] = !((keys >> (3 * i)) & 1);
  }
  return x;
}

// Blocks of sixteen 32-bit pixels, the fourth byte left out; the first pixel not done.
int OpaqueBlocks32(const BYTE* row, int width, uint32_t key, uint8_t* opaque) {
  const __m128i colour = _mm_set1_epi32(0x00FFFFFF), k = _mm_set1_epi32(int(key));
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const BYTE* p = row + size_t(x) * 4;
    uint64_t same = 0;  // four bits a pixel
    for (int j = 0; j < 4; ++j) {
      const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * j)), colour);
      same |= uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi32(v, k)))) << (16 * j);
    }
    if (same == ~0ull || same == 0) {
      std::memset(opaque + x, same ? 0 : 1, 16);
      continue;
    }
    for (int i = 0; i < 16; ++i) opaque[x + i] = !((same >> (4 * i)) & 1);
  }
  return x;
}
#endif

void OpaqueRow(const BYTE* row, int width, int step, uint32_t key, uint8_t* opaque) {
  int x = 0;
#if defined(__SSE2__)
  x = step == 3 ? OpaqueBlocks24(row, width, key, opaque) : step == 4 ? OpaqueBlocks32(row, width, key, opaque) : 0;
#endif
  if (step == 3) {
    // Four pixels are twelve bytes: one eight- and one four-byte read, and a
    // single comparison when all four are the key.
    const uint64_t keyA = uint64_t(key) | uint64_t(key) << 24 | uint64_t(key) << 48;
    const uint32_t keyC = (key >> 16) | key << 8;
    for (; x + 4 <= width; x += 4) {
      const BYTE* p = row + size_t(x) * 3;
      uint64_t a;
      uint32_t c;
      std::memcpy(&a, p, 8);
      std::memcpy(&c, p + 8, 4);
      if (a == keyA && c == keyC) {
        std::memset(opaque + x, 0, 4);
        continue;
      }
      opaque[x] = (a & 0xFFFFFF) != key;
      opaque[x + 1] = ((a >> 24) & 0xFFFFFF) != key;
      opaque[x + 2] = ((a >> 48 | uint64_t(c) << 16) & 0xFFFFFF) != key;
      opaque[x + 3] = (c >> 8) != key;
    }
  } else if (step == 4) {
    for (uint32_t v; x < width; ++x) {
      std::memcpy(&v, row + size_t(x) * 4, 4);
      opaque[x] = (v & 0xFFFFFF) != key;
    }
  }
  for (; x < width; ++x) {
    const BYTE* p = row + size_t(x) * step;
    opaque[x] = (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16) != key;
  }
}

// A region of the rectangles stored after the two header places of `buffer`
// (a header is two rectangles long); null for none.
HRGN RegionOfRects(std::vector<RECT>& buffer) {
  constexpr size_t kHead = sizeof(RGNDATAHEADER) / sizeof(RECT);
  static_assert(sizeof(RGNDATAHEADER) % sizeof(RECT) == 0);
  if (buffer.size() <= kHead) return nullptr;
  const size_t count = buffer.size() - kHead;
  const size_t bytes = buffer.size() * sizeof(RECT);
  if (bytes > UINT32_MAX) return nullptr;
  const RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, DWORD(count), DWORD(count * sizeof(RECT)), RECT{}};
  std::memcpy(buffer.data(), &header, sizeof header);
  return ExtCreateRegion(nullptr, DWORD(bytes), reinterpret_cast<const RGNDATA*>(buffer.data()));
}

// An empty rectangle list with the header places of RegionOfRects.
std::vector<RECT> RectBuffer() { return std::vector<RECT>(sizeof(RGNDATAHEADER) / sizeof(RECT)); }

// The rectangles of a region, y-x banded; empty when it has none or is no region.
std::vector<RECT> RectsOfRegion(HRGN region) {
  const DWORD bytes = GetRegionData(region, 0, nullptr);
  if (bytes < sizeof(RGNDATAHEADER)) return {};
  std::vector<RECT> buffer((bytes + sizeof(RECT) - 1) / sizeof(RECT));
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  if (GetRegionData(region, bytes, data) != bytes) return {};
  const RECT* first = reinterpret_cast<const RECT*>(data->Buffer);
  return std::vector<RECT>(first, first + data->rdh.nCount);
}

// Marks in `inside` the pixels of row y within the banded rectangles; `next`
// walks the rectangles as the rows go down.
void MarkRow(const std::vector<RECT>& rects, size_t& next, int y, std::vector<uint8_t>& inside) {
  std::fill(inside.begin(), inside.end(), 0);
  while (next < rects.size() && rects[next].bottom <= y) ++next;
  const int width = int(inside.size());
  for (size_t i = next; i < rects.size() && rects[i].top <= y; ++i) {
    if (rects[i].bottom <= y) continue;
    const int l = std::max<int>(rects[i].left, 0), r = std::min<int>(rects[i].right, width);
    if (l < r) std::fill(inside.begin() + l, inside.begin() + r, 1);
  }
}

// Appends the rectangles of one polygon per pixel row of each run of the
// banded spans, its corners mapped by `map`.
template <class Map>
void AddMappedRows(const std::vector<RECT>& spans, Map&& map, std::vector<RECT>& out) {
  for (size_t i = 0; i < spans.size();) {
    size_t end = i;
    while (end < spans.size() && spans[end].top == spans[i].top) ++end;
    for (int y = spans[i].top; y < spans[i].bottom; ++y) {
      for (size_t k = i; k < end;) {
        const int x = spans[k].left;
        int r = spans[k].right;
        for (++k; k < end && spans[k].left <= r; ++k) r = std::max<int>(r, spans[k].right);
        const POINT corners[4] = {map(x + 0.5, y + 0.5), map(r + 0.5, y + 0.5), map(r + 0.5, y + 1.5),
                                  map(x + 0.5, y + 1.5)};
        HRGN piece = CreatePolygonRgn(corners, 4, WINDING);
        if (!piece) continue;
        const std::vector<RECT> part = RectsOfRegion(piece);
        out.insert(out.end(), part.begin(), part.end());
        DeleteObject(piece);
      }
    }
    i = end;
  }
}

}  // namespace RoDIBRegion_detail

HRGN roMakeSpanRegion(const std::vector<bool>& key, int width, int height, int mode) {
  std::vector<RECT> rects = RoDIBRegion_detail::RectBuffer();
  std::vector<uint8_t> opaque(size_t(std::max(width, 0)));
  for (int y = 0; y < height; ++y) {
    const size_t row = static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) opaque[x] = !key[row + x];
    RoDIBRegion_detail::AddRowSpans(y, opaque.data(), width, mode, rects);
  }
  return RoDIBRegion_detail::RegionOfRects(rects);
}

int CRoDIB::SetTransparentRGN(HRGN region) {
  if (m_hTransparentRgn && m_hTransparentRgn != region) DeleteObject(m_hTransparentRgn);
  m_hTransparentRgn = region;
  return 0;
}

void CRoDIB::SetAndRGN(HRGN region) {
  if (m_hAndRgn && m_hAndRgn != region) DeleteObject(m_hAndRgn);
  m_hAndRgn = region;
}

// Without a transparent region the image takes the given one over; else the
// given region stays the caller's.
int CRoDIB::CombineTransparentRGN(HRGN region, int mode) {
  if (!region) return -1;
  if (!m_hTransparentRgn) {
    m_hTransparentRgn = region;
    return 0;
  }
  const int r = CombineRgn(m_hTransparentRgn, m_hTransparentRgn, region, mode);
  return r == ERROR ? -1 : r;
}

int CRoDIB::MakeTransparentRGN(RGBQUAD key, int mode) {
  SetTransparentRGN(nullptr);
  if (!m_hBitmap || !m_pBits) return -1;
  const int W = GetWidth(), H = std::abs(GetHeight());
  std::vector<RECT> rects, andRects;
  std::vector<uint8_t> opaque, inside;
  try {
    rects = RoDIBRegion_detail::RectBuffer();
    rects.reserve(size_t(H) * 16);  // a few spans a row without regrowing
    opaque.resize(size_t(std::max(W, 0)));
    if (m_hAndRgn) {
      andRects = RoDIBRegion_detail::RectsOfRegion(m_hAndRgn);
      inside.resize(opaque.size());
    }
  } catch (...) {
    return -1001;
  }
  size_t nextAnd = 0;
  const int depth = GetBitCount();
  const uint32_t key24 = uint32_t(key.rgbBlue) | uint32_t(key.rgbGreen) << 8 | uint32_t(key.rgbRed) << 16;
  for (int y = 0; y < H; ++y) {
    if (ShowProgress(100 * y / std::max(H, 1)) == -9999) return -9999;
    // 24 and 32 bits are compared in place; other depths through their palette or fields.
    if (depth == 24 || depth == 32) {
      RoDIBRegion_detail::OpaqueRow(Row(IsBottomup() ? H - 1 - y : y), W, depth / 8, key24, opaque.data());
    } else {
      for (int x = 0; x < W; ++x) {
        const RGBQUAD q = GetPixel(x, y);
        opaque[x] = q.rgbRed != key.rgbRed || q.rgbGreen != key.rgbGreen || q.rgbBlue != key.rgbBlue;
      }
    }
    if (m_hAndRgn) {  // outside the AND region nothing is drawn
      RoDIBRegion_detail::MarkRow(andRects, nextAnd, y, inside);
      for (int x = 0; x < W; ++x) opaque[x] &= inside[x];
    }
    try {
      RoDIBRegion_detail::AddRowSpans(y, opaque.data(), W, mode, rects);
    } catch (...) {
      return -1001;
    }
  }
  m_hTransparentRgn = RoDIBRegion_detail::RegionOfRects(rects);
  return 0;
}

HRGN CRoDIB::TranslateRGN(POINT o, double angle, double scale, POINT p) const {
  HRGN src = m_hTransparentRgn ? m_hTransparentRgn : m_hAndRgn;
  if (!src) return nullptr;
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  if (!out) return nullptr;
  if (angle == 0 && scale == 1) {
    // The half-pixel shift of the transform lands the pixel spans on whole pixels.
    CombineRgn(out, src, nullptr, RGN_COPY);
    OffsetRgn(out, p.x - o.x, p.y - o.y);
    return out;
  }
  const double a = angle * 3.141592653589 / 180.0;
  const float m11 = float(std::cos(a) * scale), m12 = float(-std::sin(a) * scale);
  const float m21 = float(std::sin(a) * scale), m22 = float(std::cos(a) * scale);
  const float dx = float(p.x - o.x * scale - 0.5 * scale), dy = float(p.y - o.y * scale - 0.5 * scale);
  auto map = [&](double x, double y) {
    return POINT{LONG(std::lround(x * m11 + y * m21 + dx)), LONG(std::lround(x * m12 + y * m22 + dy))};
  };
  std::vector<RECT> pieces = RoDIBRegion_detail::RectBuffer();
  RoDIBRegion_detail::AddMappedRows(RoDIBRegion_detail::RectsOfRegion(src), map, pieces);
  HRGN all = RoDIBRegion_detail::RegionOfRects(pieces);
  if (!all) return out;
  DeleteObject(out);
  return all;
}

int CRoDIB::PasteDIB(CRoDIB& source, POINT p) {
  const int skipX = p.x < 0 ? -p.x : 0, skipY = p.y < 0 ? -p.y : 0;
  const int x = std::max<int>(p.x, 0), y = std::max<int>(p.y, 0);
  const int SW = source.GetWidth(), SH = std::abs(source.GetHeight());
  // Only a source with nothing left after the skipped columns and rows fails; a
  // paste that lands beside this image copies nothing and is done.
  if (SW - skipX <= 0 || SH - skipY <= 0 || !m_hBitmap || !source.m_pBits) return -1;
  const int w = std::min(SW - skipX, GetWidth() - x), h = std::min(SH - skipY, std::abs(GetHeight()) - y);
  if (w <= 0 || h <= 0) return 0;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, m_hBitmap);
  HRGN clip = nullptr;
  if (source.m_hTransparentRgn || source.m_hAndRgn) {
    clip = source.TranslateRGN(POINT{skipX, skipY}, 0, 1, POINT{x, y});
    if (clip) SelectClipRgn(dc, clip);
  }
  BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(&source.m_bmi);
  // Rows of a bottom-up source count from its bottom.
  const int srcY = source.IsBottomup() ? SH - skipY - h : skipY;
  SetDIBitsToDevice(dc, x, y, DWORD(w), DWORD(h), skipX, srcY, 0, UINT(SH), source.m_pBits, info, DIB_RGB_COLORS);
  if (clip) {
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  ++m_nModified;
  return 0;
}

HRGN roMakeBitmapMask(int flags, COLORREF key, HBITMAP bitmap, int x, int y, int width, int height) {
  BITMAP bm{};
  if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm) || bm.bmWidth < 1 || bm.bmHeight < 1) return nullptr;
  if (width < 1) width = bm.bmWidth;
  if (height < 1) height = bm.bmHeight;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  if (flags & 16) key = GetPixel(dc, x, y);
  std::vector<bool> mask(static_cast<size_t>(width) * height, true);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) {
      const int px = x + c, py = y + r;
      if (px < 0 || py < 0 || px >= bm.bmWidth || py >= bm.bmHeight) continue;
      mask[static_cast<size_t>(r) * width + c] = (GetPixel(dc, px, py) & 0xFFFFFF) == (key & 0xFFFFFF);
    }
  SelectObject(dc, old);
  DeleteDC(dc);
  return roMakeSpanRegion(mask, width, height, (flags & 1) ? 1 : 0);
}
