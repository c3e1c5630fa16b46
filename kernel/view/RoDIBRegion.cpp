// Transparency regions of the device-independent bitmap: row spans of a key
// colour, combination, transformation and pasting one image onto another.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "view/RoDIB.h"

HRGN roMakeSpanRegion(const std::vector<bool>& key, int width, int height, int mode) {
  // Each row becomes a region of its spans; the rows are then united pairwise,
  // so that the union costs n log n rather than a pass over the whole region per row.
  std::vector<HRGN> rows;
  for (int y = 0; y < height; ++y) {
    const size_t row = static_cast<size_t>(y) * width;
    HRGN line = nullptr;
    auto add = [&](int l, int r) {
      HRGN span = CreateRectRgn(l, y, r, y + 1);
      if (!line) {
        line = span;
        return;
      }
      CombineRgn(line, line, span, RGN_OR);
      DeleteObject(span);
    };
    int runStart = -1, pendL = -1, pendR = -1;
    for (int x = 0; x <= width; ++x) {
      const bool opaque = x < width && !key[row + x];
      if (opaque && runStart < 0) runStart = x;
      if (!opaque && runStart >= 0) {
        if (mode == 0) {
          add(runStart, x);
        } else if (runStart == 0) {
          add(0, x);
        } else if (pendL < 0) {
          pendL = runStart;
          pendR = x;
        } else {
          pendR = x;
        }
        runStart = -1;
      }
    }
    if (pendL >= 0) add(pendL, pendR);
    if (line) rows.push_back(line);
  }
  if (rows.empty()) return nullptr;
  while (rows.size() > 1) {
    size_t out = 0;
    for (size_t i = 0; i < rows.size(); i += 2) {
      if (i + 1 < rows.size()) {
        CombineRgn(rows[i], rows[i], rows[i + 1], RGN_OR);
        DeleteObject(rows[i + 1]);
      }
      rows[out++] = rows[i];
    }
    rows.resize(out);
  }
  return rows[0];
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

// The given region always stays the caller's: without a transparent region
// the image takes a copy, so the caller deletes its own either way.
int CRoDIB::CombineTransparentRGN(HRGN region, int mode) {
  if (!region) return -1;
  if (!m_hTransparentRgn) {
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    if (!copy || CombineRgn(copy, region, nullptr, RGN_COPY) == ERROR) {
      if (copy) DeleteObject(copy);
      return -1;
    }
    m_hTransparentRgn = copy;
    return 0;
  }
  const int r = CombineRgn(m_hTransparentRgn, m_hTransparentRgn, region, mode);
  return r == ERROR ? -1 : r;
}

int CRoDIB::MakeTransparentRGN(RGBQUAD key, int mode) {
  SetTransparentRGN(nullptr);
  if (!m_hBitmap || !m_pBits) return -1;
  const int W = GetWidth(), H = std::abs(GetHeight());
  std::vector<bool> mask;
  try {
    mask.assign(static_cast<size_t>(W) * H, false);
  } catch (...) {
    return -1001;
  }
  const int depth = GetBitCount();
  for (int y = 0; y < H; ++y) {
    if (ShowProgress(100 * y / std::max(H, 1)) == -9999) return -9999;
    // 24 and 32 bits are compared in place; other depths through their palette or fields.
    const BYTE* row = (depth == 24 || depth == 32) ? Row(IsBottomup() ? H - 1 - y : y) : nullptr;
    const int step = depth / 8;
    for (int x = 0; x < W; ++x) {
      bool isKey;
      if (m_hAndRgn && !PtInRegion(m_hAndRgn, x, y)) {
        isKey = true;  // outside the AND region nothing is drawn
      } else if (row) {
        const BYTE* p = row + size_t(x) * step;
        isKey = p[0] == key.rgbBlue && p[1] == key.rgbGreen && p[2] == key.rgbRed;
      } else {
        const RGBQUAD q = GetPixel(x, y);
        isKey = q.rgbRed == key.rgbRed && q.rgbGreen == key.rgbGreen && q.rgbBlue == key.rgbBlue;
      }
      mask[static_cast<size_t>(y) * W + x] = isKey;
    }
  }
  m_hTransparentRgn = roMakeSpanRegion(mask, W, H, mode);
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
  RECT box{};
  GetRgnBox(src, &box);
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right;) {
      if (!PtInRegion(src, x, y)) {
        ++x;
        continue;
      }
      int r = x;
      while (r < box.right && PtInRegion(src, r, y)) ++r;
      const POINT corners[4] = {map(x + 0.5, y + 0.5), map(r + 0.5, y + 0.5), map(r + 0.5, y + 1.5),
                                map(x + 0.5, y + 1.5)};
      HRGN piece = CreatePolygonRgn(corners, 4, WINDING);
      if (piece) {
        CombineRgn(out, out, piece, RGN_OR);
        DeleteObject(piece);
      }
      x = r;
    }
  }
  return out;
}

int CRoDIB::PasteDIB(CRoDIB& source, POINT p) {
  const int skipX = p.x < 0 ? -p.x : 0, skipY = p.y < 0 ? -p.y : 0;
  const int x = std::max<int>(p.x, 0), y = std::max<int>(p.y, 0);
  const int SW = source.GetWidth(), SH = std::abs(source.GetHeight());
  const int w = std::min(SW - skipX, GetWidth() - x), h = std::min(SH - skipY, std::abs(GetHeight()) - y);
  if (w <= 0 || h <= 0 || !m_hBitmap || !source.m_pBits) return -1;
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
