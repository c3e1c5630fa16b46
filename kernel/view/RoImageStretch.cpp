#include "view/RoImageStretch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "view/RoDIB.h"
#include "view/RoDIBBits.h"
#include "view/RoImageFile.h"

IMPLEMENT_DYNCREATE(CRoImageStretch, CObject)

namespace RoImageStretch_detail {

// Source columns (or rows) [first[i], first[i + 1]) of each target column when
// shrinking; one source pixel each when enlarging.
std::vector<int> Spans(int from, int srcLen, int dstLen) {
  std::vector<int> s(size_t(dstLen) + 1);
  for (int i = 0; i <= dstLen; ++i) s[i] = from + int(int64_t(i) * srcLen / dstLen);
  return s;
}

// Reads picture row y of an image as red, green, blue bytes over columns [x0, x1).
void DecodeRow(const CRoDIB& d, int y, int x0, int x1, BYTE* out) {
  const int H = std::abs(d.GetHeight());
  const BYTE* row = d.GetPixelBits() + size_t(d.IsBottomup() ? H - 1 - y : y) * d.GetLineBytes();
  const int depth = d.GetBitCount();
  if (depth == 24) {
    for (int x = x0; x < x1; ++x, out += 3) out[0] = row[3 * x + 2], out[1] = row[3 * x + 1], out[2] = row[3 * x];
    return;
  }
  if (depth == 32) {
    for (int x = x0; x < x1; ++x, out += 3) out[0] = row[4 * x + 2], out[1] = row[4 * x + 1], out[2] = row[4 * x];
    return;
  }
  if (depth <= 8) {
    const RGBQUAD* t = d.GetColors();
    const int n = d.ColorCount();
    for (int x = x0; x < x1; ++x, out += 3) {
      const int i = roGetIndex(row, x, depth);
      const RGBQUAD q = i < n ? t[i] : RGBQUAD{0, 0, 0, 0};
      out[0] = q.rgbRed, out[1] = q.rgbGreen, out[2] = q.rgbBlue;
    }
    return;
  }
  for (int x = x0; x < x1; ++x, out += 3) {
    const RGBQUAD q = d.GetPixel(x, y);
    out[0] = q.rgbRed, out[1] = q.rgbGreen, out[2] = q.rgbBlue;
  }
}

// Set bits of a one-bit row over columns [a, b).
uint32_t roCountOnes(const BYTE* r, int a, int b) {
  uint32_t n = 0;
  while (a < b && (a & 7)) n += (r[a >> 3] >> (7 - (a & 7))) & 1, ++a;
  while (a + 8 <= b) n += uint32_t(__builtin_popcount(r[a >> 3])), a += 8;
  while (a < b) n += (r[a >> 3] >> (7 - (a & 7))) & 1, ++a;
  return n;
}

HBITMAP NewSection(int w, int h, int depth, int greyBits, BYTE** bits) {
  CRoDIB::HeaderArea area{};
  area.hdr.biSize = 40;
  area.hdr.biWidth = w;
  area.hdr.biHeight = h;
  area.hdr.biPlanes = 1;
  area.hdr.biBitCount = WORD(depth);
  area.hdr.biSizeImage = CRoDIB::Stride(w, depth) * unsigned(h);
  if (depth == 1) {
    area.colors[0] = RGBQUAD{0, 0, 0, 0};
    area.colors[1] = RGBQUAD{255, 255, 255, 0};
    area.hdr.biClrUsed = 2;
  } else if (depth <= 8) {
    const int n = 1 << greyBits;
    for (int i = 0; i < n; ++i) {
      const int g = std::min(255, i * 256 / n);
      area.colors[i] = RGBQUAD{BYTE(g), BYTE(g), BYTE(g), 0};
    }
    area.hdr.biClrUsed = DWORD(n);
  }
  return roCreateSection(area, bits);
}

}  // namespace RoImageStretch_detail

using namespace RoImageStretch_detail;

HBITMAP roStretchDIB(const CRoDIB& src, const RECT& rc, int w, int h, int mode, int greyBits) {
  if (!src.GetPixelBits() || w < 1 || h < 1) return nullptr;
  const int W = src.GetWidth(), H = std::abs(src.GetHeight());
  const int left = std::clamp<int>(rc.left, 0, W - 1), top = std::clamp<int>(rc.top, 0, H - 1);
  const int right = std::clamp<int>(rc.right, left, W - 1), bottom = std::clamp<int>(rc.bottom, top, H - 1);
  const int sw = right - left + 1, sh = bottom - top + 1;
  const bool mono = src.GetBitCount() == 1;
  const bool grey = mono && (greyBits == 4 || greyBits == 8);
  const int depth = mono ? (grey ? greyBits : 1) : 24;
  BYTE* bits = nullptr;
  HBITMAP out = NewSection(w, h, depth, greyBits, &bits);
  if (!out) return nullptr;
  const unsigned stride = CRoDIB::Stride(w, depth);
  const std::vector<int> cols = Spans(left, sw, w), rows = Spans(top, sh, h);
  auto colSpan = [&](int i, int* a, int* b) {
    *a = cols[i];
    *b = std::max(cols[i + 1], *a + 1);
  };
  auto rowSpan = [&](int j, int* a, int* b) {
    *a = rows[j];
    *b = std::max(rows[j + 1], *a + 1);
  };
  const BYTE* sbits = src.GetPixelBits();
  auto srcRow = [&](int y) { return sbits + size_t(src.IsBottomup() ? H - 1 - y : y) * src.GetLineBytes(); };
  auto dstRow = [&](int j) { return bits + size_t(h - 1 - j) * stride; };
  if (mono) {
    // Index per picture pixel: 1 is white. Without the palette's order the bit
    // values stand for themselves; the caller recolours the copy.
    const bool orMode = mode == WHITEONBLACK;
    std::vector<uint32_t> ones(static_cast<size_t>(w));
    std::vector<uint32_t> area(static_cast<size_t>(w));
    std::vector<int> from(static_cast<size_t>(w)), to(static_cast<size_t>(w));
    for (int i = 0; i < w; ++i) {
      colSpan(i, &from[size_t(i)], &to[size_t(i)]);
      to[size_t(i)] = std::min(to[size_t(i)], right + 1);
      area[size_t(i)] = uint32_t(to[size_t(i)] - from[size_t(i)]);
    }
    for (int j = 0; j < h; ++j) {
      int y0, y1;
      rowSpan(j, &y0, &y1);
      std::fill(ones.begin(), ones.end(), 0);
      for (int y = y0; y < y1 && y <= bottom; ++y) {
        const BYTE* r = srcRow(y);
        for (int i = 0; i < w; ++i) ones[size_t(i)] += roCountOnes(r, from[size_t(i)], to[size_t(i)]);
      }
      BYTE* d = dstRow(j);
      const uint32_t rowsIn = uint32_t(std::min(y1, bottom + 1) - y0);
      for (int i = 0; i < w; ++i) {
        const uint32_t total = area[i] * rowsIn;
        const uint32_t n = ones[size_t(i)];
        if (grey) {
          const int levels = 1 << greyBits;
          const int idx = int(uint64_t(n) * uint64_t(levels - 1) * 2 / std::max<uint32_t>(total, 1) + 1) / 2;
          roSetIndex(d, i, greyBits, std::min(idx, levels - 1));
        } else {
          const bool white = orMode ? n > 0 : n == total;
          const bool nearest = mode == COLORONCOLOR;
          roSetIndex(d, i, 1, nearest ? (n * 2 >= total ? 1 : 0) : (white ? 1 : 0));
        }
      }
    }
    return out;
  }
  // Colour: average (HALFTONE), darkest (BLACKONWHITE), lightest (WHITEONBLACK) or nearest.
  std::vector<BYTE> line(size_t(sw) * 3);
  std::vector<uint32_t> acc(size_t(w) * 3);
  std::vector<uint32_t> count(static_cast<size_t>(w));
  for (int j = 0; j < h; ++j) {
    int y0, y1;
    rowSpan(j, &y0, &y1);
    BYTE* d = dstRow(j);
    if (mode == COLORONCOLOR || mode == 0) {
      const int y = std::min(y0 + (y1 - y0) / 2, bottom);
      DecodeRow(src, y, left, right + 1, line.data());
      for (int i = 0; i < w; ++i) {
        int a, b;
        colSpan(i, &a, &b);
        const int x = std::min(a + (b - a) / 2, right) - left;
        d[3 * i] = line[3 * x + 2], d[3 * i + 1] = line[3 * x + 1], d[3 * i + 2] = line[3 * x];
      }
      continue;
    }
    const bool minMode = mode == BLACKONWHITE, maxMode = mode == WHITEONBLACK;
    std::fill(acc.begin(), acc.end(), minMode ? 255u : 0u);
    std::fill(count.begin(), count.end(), 0);
    for (int y = y0; y < y1 && y <= bottom; ++y) {
      DecodeRow(src, y, left, right + 1, line.data());
      for (int i = 0; i < w; ++i) {
        int a, b;
        colSpan(i, &a, &b);
        for (int x = a; x < b && x <= right; ++x) {
          const BYTE* p = &line[size_t(x - left) * 3];
          for (int c = 0; c < 3; ++c) {
            uint32_t& v = acc[size_t(i) * 3 + c];
            v = minMode ? std::min<uint32_t>(v, p[c]) : maxMode ? std::max<uint32_t>(v, p[c]) : v + p[c];
          }
          ++count[size_t(i)];
        }
      }
    }
    for (int i = 0; i < w; ++i) {
      const uint32_t n = (minMode || maxMode) ? 1 : std::max<uint32_t>(count[size_t(i)], 1);
      d[3 * i] = BYTE(acc[size_t(i) * 3 + 2] / n);
      d[3 * i + 1] = BYTE(acc[size_t(i) * 3 + 1] / n);
      d[3 * i + 2] = BYTE(acc[size_t(i) * 3] / n);
    }
  }
  return out;
}

CRoImageStretch::~CRoImageStretch() { Purge(nullptr); }

int CRoImageStretch::MonoToneBits() {
  const int bits = roGetProfileInt("Picture", "nMonoToneBits", 8);
  return bits == 4 || bits == 8 ? bits : 8;
}

CRoImageStretch::tStrectchImage* CRoImageStretch::Add(COLORREF back, const RECT* source, int key1, int key2,
                                                      HBITMAP bitmap, double scaleX, double scaleY, int angle,
                                                      DWORD flags) {
  Remove(key1, key2);
  if (!bitmap || !source) return nullptr;
  const double fw = scaleX * (source->right - source->left + 1), fh = scaleY * (source->bottom - source->top + 1);
  if (!(fw >= 1 && fh >= 1 && fw < 2147483647.0 && fh < 2147483647.0)) return nullptr;
  const int w = int(fw), h = int(fh);
  const bool shrinking = w < source->right - source->left + 1;
  CRoDIB src;
  if (!src.AttachBitmap(bitmap, 0) && !src.AttachBitmap(bitmap, 1)) return nullptr;
  if (src.GetWidth() < 1 || src.GetHeight() == 0) return nullptr;
  const bool mono = src.GetBitCount() == 1;
  int mode = (mono ? CRoDIB::m_nMonoStretchMode : CRoDIB::m_nColorStretchMode) + 1;
  if (flags & 0xF0000) mode = int((flags >> 16) & 0xF);
  if (mono && mode == COLORONCOLOR) mode = HALFTONE;
  int greyBits = 0;
  if (mono) {
    if (w <= 2048 && shrinking && mode == HALFTONE)
      greyBits = MonoToneBits();
    else if (mode == HALFTONE)
      mode = BLACKONWHITE;
  }
  HBITMAP made = roStretchDIB(src, *source, w, h, mode, greyBits);
  src.DestroyDIB();
  if (!made) return nullptr;
  POINT offset{int(source->left * scaleX), int(source->top * scaleY)};
  if (angle != 0 && w > 1 && h > 1) {
    HBITMAP turned = roGetRotatedBitmap(made, angle / 100.0, back, nullptr);
    if (turned) {
      DeleteObject(made);
      made = turned;
      const double t = angle / 100.0 * 3.141592653589793 / 180.0;
      const double x = source->left * scaleX, y = source->top * scaleY;
      offset = POINT{int(x * std::cos(t) + y * std::sin(t)), int(y * std::cos(t) - x * std::sin(t))};
    }
  }
  auto* e = new tStrectchImage{};
  e->nKey1 = key1;
  e->nKey2 = key2;
  e->hBitmap = made;
  e->hSource = bitmap;
  e->nWidth = w;
  e->nHeight = h;
  e->rcSource = *source;
  e->ptOffset = offset;
  e->nAngle = angle;
  e->crBack = back;
  e->nStretchMode = mode;
  m_list.push_back(e);
  return e;
}

CRoImageStretch::tStrectchImage* CRoImageStretch::Find(int key1, int key2) {
  for (auto it = m_list.rbegin(); it != m_list.rend(); ++it)
    if ((*it)->nKey1 == key1 && (*it)->nKey2 == key2) return *it;
  return nullptr;
}

int CRoImageStretch::Remove(int key1, int key2) {
  bool removed = false;
  std::vector<HBITMAP> gone;
  for (auto it = m_list.begin(); it != m_list.end();) {
    tStrectchImage* e = *it;
    if ((key1 < 0 || e->nKey1 == key1) && (key2 < 0 || e->nKey2 == key2)) {
      if (e->hBitmap) {
        DeleteObject(e->hBitmap);
        gone.push_back(e->hBitmap);
      }
      delete e;
      it = m_list.erase(it);
      removed = true;
    } else {
      ++it;
    }
  }
  // Copies made from a deleted copy go with it.
  for (HBITMAP copy : gone) Purge(copy);
  return removed ? 1 : 0;
}

int CRoImageStretch::Purge(HBITMAP source) {
  // The copies made from source, and those made from them in turn (a
  // prepared copy of a quarter-size copy), so that none outlives its source.
  std::vector<HBITMAP> sources{source};
  while (!sources.empty()) {
    const HBITMAP from = sources.back();
    sources.pop_back();
    for (auto it = m_list.begin(); it != m_list.end();) {
      tStrectchImage* e = *it;
      if (!from || e->hSource == from) {
        if (e->hBitmap) {
          DeleteObject(e->hBitmap);
          if (from) sources.push_back(e->hBitmap);
        }
        delete e;
        it = m_list.erase(it);
      } else {
        ++it;
      }
    }
  }
  return 1;
}
