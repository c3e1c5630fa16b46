// Geometric transforms of raster images: rotation by any angle and by quarter
// turns, resizing of image strips, canvas changes and triangle mesh warping.
// Coordinates are stored coordinates: column x, stored row y.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "view/RoDIB.h"
#include "view/RoDIBBits.h"
#include "view/RoImageFile.h"

namespace RoDIBTransform_detail {

// Rounds half away from zero.
inline int RoundAway(double v) { return int(v >= 0 ? v + 0.5 : v - 0.5); }

struct Rotation {
  double a = 0;     // degrees in [0, 360)
  int hundredths = 0;
  double cs = 1, sn = 0;
  int left = 0, top = 0, width = 0, height = 0;  // box of the rotated image
};

Rotation Rotate(int w, int h, double angle, double pi) {
  Rotation r;
  double n = std::trunc(angle / 360.0);
  if (angle < 0) n -= 1;
  r.a = angle - 360.0 * n;
  if (r.a > 359.9999) r.a = 0;
  r.hundredths = int(100 * r.a + 0.5);
  const double rad = r.a * pi / 180.0;
  r.cs = std::cos(rad);
  r.sn = std::sin(rad);
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  switch (r.hundredths) {
    case 0:
      x0 = 0, x1 = w - 1, y0 = 0, y1 = h - 1;
      break;
    case 9000:
      x0 = 1 - h, x1 = 0, y0 = 0, y1 = w - 1;
      break;
    case 18000:
      x0 = 1 - w, x1 = 0, y0 = 1 - h, y1 = 0;
      break;
    case 27000:
      x0 = 0, x1 = h - 1, y0 = 1 - w, y1 = 0;
      break;
    default: {
      const int cx[4] = {0, 0, w - 1, w - 1}, cy[4] = {0, h - 1, h - 1, 0};
      for (int k = 0; k < 4; ++k) {
        const int tx = RoundAway(cx[k] * r.cs - cy[k] * r.sn), ty = RoundAway(cy[k] * r.cs + cx[k] * r.sn);
        x0 = std::min(x0, tx), x1 = std::max(x1, tx), y0 = std::min(y0, ty), y1 = std::max(y1, ty);
      }
    }
  }
  r.left = x0;
  r.top = y0;
  r.width = x1 - x0 + 1;
  r.height = y1 - y0 + 1;
  return r;
}

// The turned corners (0, 0), (w, 0), (0, -h), (w, -h), truncated toward zero.
void TurnedCorners(int w, int h, const Rotation& r, int* minX, int* minY, int* maxY) {
  const int cx[4] = {0, w, 0, w}, cy[4] = {0, 0, -h, -h};
  for (int k = 0; k < 4; ++k) {
    const int tx = int(cx[k] * r.cs - cy[k] * r.sn), ty = int(cx[k] * r.sn + cy[k] * r.cs);
    if (k == 0 || tx < *minX) *minX = tx;
    if (k == 0 || ty < *minY) *minY = ty;
    if (k == 0 || ty > *maxY) *maxY = ty;
  }
}

// Copies the pixel at column sx of one row to column dx of another.
inline void CopyPixel(BYTE* dst, int dx, const BYTE* src, int sx, int depth) {
  if (depth < 8)
    roSetIndex(dst, dx, depth, roGetIndex(src, sx, depth));
  else
    std::memcpy(dst + size_t(dx) * (depth / 8), src + size_t(sx) * (depth / 8), size_t(depth / 8));
}

// Rotates pixels into a destination already filled with the background; outside
// pixels of 16 bits and more take outside[] (the background in the pixel's format).
// Returns false when the progress callback cancels.
bool RotatePixels(const BYTE* src, unsigned sstride, int w, int h, int depth, BYTE* dst, unsigned dstride,
                  const Rotation& r, const BYTE* outside, bool progress) {
  for (int j = 0; j < r.height; ++j) {
    if (progress && CRoDIB::ShowProgress(100 * std::min(j, h) / std::max(h, 1)) == -9999) return false;
    BYTE* row = dst + size_t(j) * dstride;
    const int y = j + r.top;
    for (int i = 0; i < r.width; ++i) {
      const int x = i + r.left;
      const int sx = RoundAway(x * r.cs + y * r.sn), sy = RoundAway(y * r.cs - x * r.sn);
      if (sx >= 0 && sy >= 0 && sx < w && sy < h)
        CopyPixel(row, i, src + size_t(sy) * sstride, sx, depth);
      else if (depth >= 16)
        std::memcpy(row + size_t(i) * (depth / 8), outside, size_t(depth / 8));
    }
  }
  return true;
}

// A background colour in a 16-, 24- or 32-bit pixel's own format.
void PixelOf(RGBQUAD c, int depth, bool f565, BYTE* out) {
  if (depth == 16) {
    const unsigned v = f565 ? ((c.rgbRed >> 3) << 11 | (c.rgbGreen >> 2) << 5 | (c.rgbBlue >> 3))
                            : ((c.rgbRed >> 3) << 10 | (c.rgbGreen >> 3) << 5 | (c.rgbBlue >> 3));
    out[0] = BYTE(v), out[1] = BYTE(v >> 8);
  } else {
    out[0] = c.rgbBlue, out[1] = c.rgbGreen, out[2] = c.rgbRed, out[3] = 0;
  }
}

// The byte that fills a palette image with one index.
BYTE FillByte(int depth, int index) {
  if (depth == 1) return index == 1 ? 0xFF : 0;
  if (depth == 4) return BYTE(index * 17);
  return BYTE(index);
}

bool Is565(const BITMAPINFOHEADER& h, const void* masks) {
  return h.biCompression == BI_BITFIELDS && *static_cast<const DWORD*>(masks) == 0xF800;
}

}  // namespace RoDIBTransform_detail

using namespace RoDIBTransform_detail;

int CRoDIB::DoRotate(double angle, POINT* offset) {
  if (!m_pBits) return -1001;
  const int w = GetWidth(), h = std::abs(GetHeight()), depth = GetBitCount();
  const Rotation r = Rotate(w, h, angle, 3.141592653589);
  HeaderArea area = m_bmi;
  area.hdr.biWidth = r.width;
  area.hdr.biHeight = GetHeight() < 0 ? -r.height : r.height;
  const unsigned stride = Stride(r.width, depth);
  area.hdr.biSizeImage = stride * unsigned(r.height);
  BYTE* bits = nullptr;
  HBITMAP bm = roCreateSection(area, &bits);
  if (!bm) return -1001;
  const RGBQUAD back = COLORREFtoRGBQUAD(m_crBack);
  BYTE outside[4] = {};
  if (depth <= 8) {
    const int index = std::max(GetPalleteIndex(back, ColorCount(), m_bmi.colors), 0);
    std::memset(bits, FillByte(depth, index), size_t(stride) * r.height);
  } else {
    PixelOf(back, depth, Is565(m_bmi.hdr, m_bmi.colors), outside);
  }
  if (!RotatePixels(m_pBits, m_nLineBytes, w, h, depth, bits, stride, r, outside, true)) {
    DeleteObject(bm);
    return -9999;
  }
  if (offset) {
    int minX = 0, minY = 0, maxY = 0;
    TurnedCorners(w, h, r, &minX, &minY, &maxY);
    *offset = POINT{minX, maxY};
  }
  TakeSection(area, bm, bits);
  m_nModified = 0;
  return 0;
}

extern "C" HGLOBAL roGetRotatedDIB(const BITMAPINFOHEADER* dib, double angle, COLORREF background, POINT* offset) {
  if (!dib || dib->biHeight < 0 || (dib->biCompression != BI_RGB && dib->biCompression != BI_BITFIELDS)) return nullptr;
  const int depth = dib->biBitCount;
  if (!roDepthOk(depth) || dib->biWidth < 1 || dib->biHeight < 1) return nullptr;
  const int w = dib->biWidth, h = dib->biHeight;
  size_t colours = depth <= 8 ? (dib->biClrUsed ? dib->biClrUsed : size_t(1) << depth) : dib->biClrUsed;
  colours = std::min<size_t>(colours, 256);
  const size_t head = 40 + 4 * colours + (dib->biCompression == BI_BITFIELDS ? 12 : 0);
  const BYTE* src = reinterpret_cast<const BYTE*>(dib) + head;
  const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(dib) + 40);
  const Rotation r = Rotate(w, h, angle, 3.141592653589793);
  const unsigned stride = CRoDIB::Stride(r.width, depth);
  const size_t image = size_t(stride) * r.height;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, head + image);
  if (!block) return nullptr;
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  std::memcpy(p, dib, head);
  auto* nh = reinterpret_cast<BITMAPINFOHEADER*>(p);
  nh->biSize = 40;
  nh->biWidth = r.width;
  nh->biHeight = r.height;
  nh->biSizeImage = DWORD(image);
  BYTE* dst = p + head;
  const RGBQUAD back{GetBValue(background), GetGValue(background), GetRValue(background), 0};
  BYTE outside[4] = {};
  if (depth <= 8) {
    int index = 0;
    if (depth == 1) {
      index = colours > 1 && table[1].rgbRed == back.rgbRed && table[1].rgbGreen == back.rgbGreen &&
                      table[1].rgbBlue == back.rgbBlue
                  ? 1
                  : 0;
    } else {
      for (size_t i = 0; i < colours; ++i)
        if (table[i].rgbRed == back.rgbRed && table[i].rgbGreen == back.rgbGreen && table[i].rgbBlue == back.rgbBlue) {
          index = int(i);
          break;
        }
    }
    std::memset(dst, FillByte(depth, index), image);
  } else {
    PixelOf(back, depth, Is565(*dib, reinterpret_cast<const BYTE*>(dib) + 40), outside);
  }
  RotatePixels(src, CRoDIB::Stride(w, depth), w, h, depth, dst, stride, r, outside, false);
  if (offset) {
    int minX = 0, minY = 0, maxY = 0;
    TurnedCorners(w, h, r, &minX, &minY, &maxY);
    *offset = POINT{minX, minY};
  }
  GlobalUnlock(block);
  return block;
}

extern "C" HBITMAP roGetRotatedBitmap(HBITMAP bitmap, double angle, COLORREF background, POINT* offset) {
  HGLOBAL dib = roImageDDBToDIB(bitmap, 0, nullptr, 0xFFFFFFFFu, 0);
  if (!dib) return nullptr;
  HGLOBAL turned = roGetRotatedDIB(static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib)), angle, background, offset);
  GlobalUnlock(dib);
  GlobalFree(dib);
  if (!turned) return nullptr;
  HBITMAP bm = roImageDIBToDDB(static_cast<const BITMAPINFOHEADER*>(GlobalLock(turned)));
  GlobalUnlock(turned);
  GlobalFree(turned);
  return bm;
}

extern "C" HBITMAP roImageRotate90(HBITMAP bitmap, int quarters) {
  BITMAP bm{};
  if (!(quarters & 1) || !bitmap || GetObjectType(bitmap) != OBJ_BITMAP || !GetObjectA(bitmap, sizeof bm, &bm) ||
      bm.bmWidth < 1 || bm.bmHeight == 0)
    return nullptr;
  HGLOBAL dib = roImageDDBToDIB(bitmap, 0, nullptr, 0xFFFFFFFFu, 0);
  if (!dib) return nullptr;
  const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
  const int depth = h->biBitCount - h->biBitCount % 8;
  HBITMAP out = nullptr;
  if (depth >= 8) {
    const int w = h->biWidth, ht = std::abs(h->biHeight), n = depth / 8;
    const int colours = h->biBitCount <= 8 ? 1 << h->biBitCount : 0;
    const BYTE* src = reinterpret_cast<const BYTE*>(h) + 40 + 4 * colours;
    CRoDIB::HeaderArea area{};
    area.hdr = *h;
    area.hdr.biWidth = ht;
    area.hdr.biHeight = w;
    area.hdr.biBitCount = WORD(depth);
    area.hdr.biCompression = BI_RGB;
    // An 8-bit result keeps the source's colours.
    if (depth == 8) std::memcpy(area.colors, reinterpret_cast<const BYTE*>(h) + 40, 1024);
    area.hdr.biClrUsed = depth == 8 ? 256 : 0;
    const unsigned sstride = CRoDIB::Stride(w, h->biBitCount), dstride = CRoDIB::Stride(ht, depth);
    area.hdr.biSizeImage = dstride * unsigned(w);
    BYTE* bits = nullptr;
    out = roCreateSection(area, &bits);
    if (out) {
      std::memset(bits, 0xFF, size_t(dstride) * w);
      const bool q1 = (quarters & 3) == 1;
      for (int r = 0; r < ht; ++r)
        for (int x = 0; x < w; ++x) {
          const int row = q1 ? x : w - 1 - x, col = q1 ? ht - 1 - r : r;
          std::memcpy(bits + size_t(row) * dstride + size_t(col) * n, src + size_t(r) * sstride + size_t(x) * n,
                      size_t(n));
        }
    }
  }
  GlobalUnlock(dib);
  GlobalFree(dib);
  return out;
}

// ---- Samples of the resamplers ----

int CRoDIB::Sample(int x, int row, int c) const {
  const BYTE* r = Row(row);
  switch (GetBitCount()) {
    case 1:
      return roGetIndex(r, x, 1) ? 255 : 0;
    case 4:
    case 8:
      return roGetIndex(r, x, GetBitCount());
    case 16: {
      const int y = IsBottomup() ? std::abs(GetHeight()) - 1 - row : row;
      RGBQUAD q = GetPixel(x, y);
      return c == 0 ? q.rgbBlue : c == 1 ? q.rgbGreen : q.rgbRed;
    }
    case 24:
      return r[3 * x + c];
    default:
      return r[4 * x + c];
  }
}

void CRoDIB::PutSample(int x, int row, const int* v) {
  BYTE* r = Row(row);
  switch (GetBitCount()) {
    case 1:
      roSetIndex(r, x, 1, v[0] >= m_nWhiteLevel ? 1 : 0);
      break;
    case 4:
    case 8:
      roSetIndex(r, x, GetBitCount(), v[0]);
      break;
    case 16: {
      const int y = IsBottomup() ? std::abs(GetHeight()) - 1 - row : row;
      sSetPixel(x, y, RGBQUAD{BYTE(v[0]), BYTE(v[1]), BYTE(v[2]), 0});
      break;
    }
    case 24:
      for (int c = 0; c < 3; ++c) r[3 * x + c] = BYTE(v[c]);
      break;
    default:
      for (int c = 0; c < 3; ++c) r[4 * x + c] = BYTE(v[c]);
      r[4 * x + 3] = 0;
  }
}

int CRoDIB::DoResize(int width, int height, int mode, int count) {
  if (!m_pBits || width < 1 || height < 1) return 1001;
  if (count < 1) count = 1;
  const int depth = GetBitCount(), W = GetWidth(), H = std::abs(GetHeight());
  HeaderArea area = m_bmi;
  area.hdr.biWidth = count * width;
  area.hdr.biHeight = GetHeight() < 0 ? -height : height;
  const unsigned stride = Stride(int64_t(count) * width, depth);
  area.hdr.biSizeImage = stride * unsigned(height);
  BYTE* bits = nullptr;
  HBITMAP bm = stride ? roCreateSection(area, &bits) : nullptr;
  if (!bm) return 1001;
  if (mode < 0 || mode > 4) mode = depth == 1 ? 3 : depth <= 8 ? 2 : 4;
  if ((depth == 4 || depth == 8) && mode >= 3) mode = 2;
  const int partW = W / count;
  if (mode <= 1) {
    // A packed DIB is stretched from a section copy of its pixels.
    HBITMAP from = m_hBitmap != nullptr ? m_hBitmap : GetCopyBitmap();
    if (from == nullptr) {
      DeleteObject(bm);
      return 1001;
    }
    HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
    HGDIOBJ os = SelectObject(src, from), od = SelectObject(dst, bm);
    SetStretchBltMode(dst, mode == 0 ? BLACKONWHITE : WHITEONBLACK);
    for (int k = 0; k < count; ++k) StretchBlt(dst, k * width, 0, width, height, src, k * partW, 0, partW, H, SRCCOPY);
    SelectObject(src, os);
    SelectObject(dst, od);
    DeleteDC(src);
    DeleteDC(dst);
    if (from != m_hBitmap) DeleteObject(from);
  } else {
    CRoDIB out;
    out.m_bmi = area;
    out.m_pBits = bits;
    out.m_nLineBytes = stride;
    const int channels = depth >= 16 ? 3 : 1;
    const int L = depth == 4 ? 16 : 256;
    const double kx = double(width) / std::max(partW, 1), ky = double(height) / H;
    for (int Y = 0; Y < height; ++Y) {
      if (ShowProgress(100 * Y / height) == -9999) {
        out.m_pBits = nullptr;
        DeleteObject(bm);
        return -9999;
      }
      const double sy = Y / ky;
      const int iy = int(sy);
      const double fy = sy - iy;
      for (int k = 0; k < count; ++k) {
        const int x0 = k * partW, x1 = std::max(x0 + partW - 1, x0);
        for (int X = 0; X < width; ++X) {
          const double sx = X / kx;
          const int ix = int(sx);
          const double fx = sx - ix;
          auto at = [&](int dx, int dy, int c) {
            return Sample(std::clamp(x0 + ix + dx, x0, x1), std::clamp(iy + dy, 0, H - 1), c);
          };
          int v[3] = {0, 0, 0};
          for (int c = 0; c < channels; ++c) {
            const int s = at(0, 0, c);
            double r = s;
            if (mode == 3) {
              r = depth == 1 && s == 0 ? 0
                                       : (s * (1 - fx) + at(1, 0, c) * fx) * (1 - fy) +
                                             (at(0, 1, c) * (1 - fx) + at(1, 1, c) * fx) * fy;
            } else if (mode == 4) {
              r = (s + 0.2 * (at(-1, -1, c) + at(1, -1, c) + at(-1, 1, c) + at(1, 1, c))) / 1.8;
            }
            v[c] = std::clamp(int(r), 0, L - 1);
          }
          out.PutSample(k * width + X, Y, v);
        }
      }
    }
    out.m_pBits = nullptr;
  }
  TakeSection(area, bm, bits);
  m_nModified = 0;
  return 0;
}

int CRoDIB::ChangeCanpusSize(int left, int top, int right, int bottom) {
  if (!m_pBits) return -9;
  const int w = GetWidth(), h = std::abs(GetHeight()), depth = GetBitCount();
  const int64_t nw = int64_t(w) + left + right, nh = int64_t(h) + top + bottom;
  if (nw < 1 || nh < 1 || nw > 0x7FFFFFFF || nh > 0x7FFFFFFF) return -1;
  HeaderArea area = m_bmi;
  area.hdr.biWidth = int(nw);
  area.hdr.biHeight = GetHeight() < 0 ? -int(nh) : int(nh);
  const unsigned stride = Stride(nw, depth);
  area.hdr.biSizeImage = stride * unsigned(nh);
  BYTE* bits = nullptr;
  HBITMAP bm = stride ? roCreateSection(area, &bits) : nullptr;
  if (!bm) return -9;
  std::memset(bits, 0xFF, size_t(stride) * size_t(nh));
  {
    // The background in every pixel: the first row set, then copied down.
    CRoDIB fill;
    fill.m_bmi = area;
    fill.m_pBits = bits;
    fill.m_nLineBytes = stride;
    RGBQUAD back = COLORREFtoRGBQUAD(m_crBack);
    if (depth <= 8) back.rgbReserved = BYTE(std::max(GetPalleteIndex(back, ColorCount(), m_bmi.colors), 0));
    const int firstRow = fill.IsBottomup() ? int(nh) - 1 : 0;
    for (int x = 0; x < nw; ++x) fill.sSetPixel(x, firstRow, back);
    for (int64_t r = 1; r < nh; ++r) std::memcpy(bits + size_t(r) * stride, bits, stride);
    fill.m_pBits = nullptr;
  }
  const int dx = std::max(left, 0), sx = std::max(-left, 0);
  const int cols = std::min(w, w + std::min(left, 0) + std::min(right, 0));
  const int dy = std::max(bottom, 0), sy = std::max(-bottom, 0);
  const int rows = std::min(h, h + std::min(top, 0) + std::min(bottom, 0));
  for (int r = 0; r < rows; ++r)
    roCopyPixels(bits + size_t(dy + r) * stride, dx, m_pBits + size_t(sy + r) * m_nLineBytes, sx, cols, depth);
  TakeSection(area, bm, bits);
  m_ptPartOffset = POINT{sx, sy};
  m_nModified = 0;
  return 0;
}

// ---- Triangle mapping ----

int CRoDIB::SetMappingMethod(int method) {
  const int old = m_nMappingMethod;
  if (method >= 0) m_nMappingMethod = method;
  return old;
}

int CRoDIB::_CalcVertex(POINT a, POINT b, POINT c, POINT d, POINT* result) {
  // a + t (c - a) = b + s (d - b)
  const int64_t rx = int64_t(c.x) - a.x, ry = int64_t(c.y) - a.y, sx = int64_t(d.x) - b.x, sy = int64_t(d.y) - b.y;
  const double den = double(rx * sy - ry * sx);
  if (std::fabs(den) <= 1e-9) {
    *result = POINT{0, 0};
    return -1;
  }
  const double t = double((int64_t(b.x) - a.x) * sy - (int64_t(b.y) - a.y) * sx) / den;
  *result = POINT{RoundAway(a.x + t * rx), RoundAway(a.y + t * ry)};
  return 0;
}

int CRoDIB::MapTriangle(int count, const POINT* source, const POINT* destination, CRoDIB& target) {
  const int W = GetWidth(), H = std::abs(GetHeight()), depth = GetBitCount();
  const int TW = target.GetWidth(), TH = std::abs(target.GetHeight());
  const bool colour = depth > 8;
  const int method = (colour || m_bMonoTone) ? m_nMappingMethod : 0;
  const int L = colour ? 256 : (1 << depth);
  auto storedY = [](const CRoDIB& d, int row) { return d.IsBottomup() ? std::abs(d.GetHeight()) - 1 - row : row; };
  for (int k = 0; k < count; ++k) {
    const POINT* s = source + 3 * k;
    const POINT* d = destination + 3 * k;
    auto same = [](POINT p, POINT q) { return p.x == q.x && p.y == q.y; };
    if (same(s[0], s[1]) || same(s[1], s[2]) || same(s[0], s[2])) continue;
    // The affine map from destination to source corners, by Cramer's rule.
    const double det = double(d[0].x) * (d[1].y - d[2].y) - double(d[1].x) * (d[0].y - d[2].y) +
                       double(d[2].x) * (d[0].y - d[1].y);
    if (std::fabs(det) <= 1e-6) continue;
    auto solve = [&](double v0, double v1, double v2, double* a, double* b, double* c) {
      *a = (v0 * (d[1].y - d[2].y) - v1 * (d[0].y - d[2].y) + v2 * (d[0].y - d[1].y)) / det;
      *b = (double(d[0].x) * (v1 - v2) - double(d[1].x) * (v0 - v2) + double(d[2].x) * (v0 - v1)) / det;
      *c = (double(d[0].x) * (double(d[1].y) * v2 - double(d[2].y) * v1) -
            double(d[1].x) * (double(d[0].y) * v2 - double(d[2].y) * v0) +
            double(d[2].x) * (double(d[0].y) * v1 - double(d[1].y) * v0)) /
           det;
    };
    double ax, bx, cx, ay, by, cy;
    solve(s[0].x, s[1].x, s[2].x, &ax, &bx, &cx);
    solve(s[0].y, s[1].y, s[2].y, &ay, &by, &cy);
    const int minX = std::max(0, int(std::min({d[0].x, d[1].x, d[2].x})));
    const int maxX = std::min(TW - 1, int(std::max({d[0].x, d[1].x, d[2].x})));
    const int minY = std::max(0, int(std::min({d[0].y, d[1].y, d[2].y})));
    const int maxY = std::min(TH - 1, int(std::max({d[0].y, d[1].y, d[2].y})));
    auto edge = [](POINT p, POINT q, int x, int y) {
      return double(q.x - p.x) * (y - p.y) - double(q.y - p.y) * (x - p.x);
    };
    for (int X = minX; X <= maxX; ++X) {
      for (int Y = minY; Y <= maxY; ++Y) {
        const double e0 = edge(d[0], d[1], X, Y), e1 = edge(d[1], d[2], X, Y), e2 = edge(d[2], d[0], X, Y);
        if (!((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0))) continue;
        const double sx = ax * X + bx * Y + cx, sy = ay * X + by * Y + cy;
        const int ix = int(sx), iy = int(sy);
        if (ix < 0 || iy < 0 || ix >= W || iy >= H) continue;
        const double fx = sx - ix, fy = sy - iy;
        RGBQUAD out{};
        const int channels = colour ? 3 : 1;
        int v[3] = {0, 0, 0};
        for (int c = 0; c < channels; ++c) {
          auto at = [&](int x, int y) -> int {
            const int cx0 = std::clamp(x, 0, W - 1), cy0 = std::clamp(y, 0, H - 1);
            if (x != cx0 || y != cy0) return -1;
            RGBQUAD q = GetPixel(x, storedY(*this, y));
            return colour ? (c == 0 ? q.rgbBlue : c == 1 ? q.rgbGreen : q.rgbRed) : q.rgbReserved;
          };
          const int s0 = at(ix, iy);
          auto get = [&](int x, int y) {
            const int t = at(x, y);
            return t < 0 ? s0 : t;
          };
          double r = s0;
          if (!colour && depth == 1 && s0 == 0) {
            r = 0;
          } else if (method == 3) {
            r = (s0 * (1 - fx) + get(ix + 1, iy) * fx) * (1 - fy) +
                (get(ix, iy + 1) * (1 - fx) + get(ix + 1, iy + 1) * fx) * fy + 0.5;
          } else if (method == 4) {
            r = (s0 + 0.2 * (get(ix - 1, iy - 1) + get(ix + 1, iy - 1) + get(ix - 1, iy + 1) +
                             get(ix + 1, iy + 1))) /
                    1.8 +
                0.5;
          }
          v[c] = std::clamp(int(r), 0, L - 1);
        }
        if (colour)
          out = RGBQUAD{BYTE(v[0]), BYTE(v[1]), BYTE(v[2]), 0};
        else
          out.rgbReserved = BYTE(v[0]);
        target.sSetPixel(X, storedY(target, Y), out);
        ++m_nMappedPixels;
      }
      const int64_t total = int64_t(TW) * TH;
      const int pct = int(std::min<int64_t>(int64_t(m_nMappedPixels) * 100 / std::max<int64_t>(total, 1), 100));
      if (ShowProgress(pct) == -9999) return -9999;
    }
  }
  return 0;
}

namespace RoDIBTransform_detail {

// Grows a (columns + 1) by (rows + 1) grid by one ring of points on the edges of a w by h image.
std::vector<POINT> Ring(const POINT* g, int columns, int rows, int w, int h) {
  const int nc = columns + 1, nr = rows + 1, oc = nc + 2, orr = nr + 2;
  std::vector<POINT> out(size_t(oc) * orr);
  for (int j = 0; j < orr; ++j)
    for (int i = 0; i < oc; ++i) {
      const int gi = std::clamp(i - 1, 0, nc - 1), gj = std::clamp(j - 1, 0, nr - 1);
      POINT p = g[size_t(gj) * nc + gi];
      if (i == 0) p.x = 0;
      if (i == oc - 1) p.x = w;
      if (j == 0) p.y = 0;
      if (j == orr - 1) p.y = h;
      out[size_t(j) * oc + i] = p;
    }
  return out;
}

}  // namespace RoDIBTransform_detail

int CRoDIB::VertexMapping(DWORD flags, int columns, int rows, const POINT* sourceGrid,
                          const POINT* destinationGrid, HBITMAP target) {
  if (!m_pBits || columns < 1 || rows < 1 || !sourceGrid || !destinationGrid) return -1;
  bool made = false;
  CRoDIB out;
  if (!BeginMapping(&target, &made, out)) return -1;
  std::vector<POINT> src, dst;
  const POINT* sg = sourceGrid;
  const POINT* dg = destinationGrid;
  if (flags & 1) {
    try {
      src = Ring(sourceGrid, columns, rows, GetWidth(), std::abs(GetHeight()));
      dst = Ring(destinationGrid, columns, rows, out.GetWidth(), std::abs(out.GetHeight()));
    } catch (const std::bad_alloc&) {
      if (made) DeleteObject(target);
      return -9;
    }
    columns += 2, rows += 2;
    sg = src.data();
    dg = dst.data();
  }
  m_nMappedPixels = 0;
  const int nc = columns + 1;
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i) {
      const size_t p00 = size_t(j) * nc + i, p10 = p00 + 1, p01 = p00 + nc, p11 = p01 + 1;
      POINT s1[3] = {sg[p00], sg[p10], sg[p11]}, d1[3] = {dg[p00], dg[p10], dg[p11]};
      int r = MapTriangle(1, s1, d1, out);
      if (r == 0 && (sg[p01].x != sg[p11].x || sg[p01].y != sg[p11].y)) {
        POINT s2[3] = {sg[p00], sg[p11], sg[p01]}, d2[3] = {dg[p00], dg[p11], dg[p01]};
        r = MapTriangle(1, s2, d2, out);
      }
      if (r == -9999) return EndMapping(out, target, made, false);
    }
  return EndMapping(out, target, made, true);
}

int CRoDIB::VertexMapping3(DWORD /*flags*/, int count, const POINT* sourceTriangles,
                           const POINT* destinationTriangles, HBITMAP target) {
  if (!m_pBits || count < 0 || (count > 0 && (!sourceTriangles || !destinationTriangles))) return -1;
  bool made = false;
  CRoDIB out;
  if (!BeginMapping(&target, &made, out)) return -1;
  m_nMappedPixels = 0;
  const bool done = MapTriangle(count, sourceTriangles, destinationTriangles, out) != -9999;
  return EndMapping(out, target, made, done);
}

bool CRoDIB::BeginMapping(HBITMAP* target, bool* made, CRoDIB& out) {
  *made = *target == nullptr;
  if (*made) *target = CreateCompatibleDIB(0, 0);
  if (*target && out.AttachBitmap(*target, 0) && out.GetWidth() >= 1) return true;
  if (*made && *target) DeleteObject(*target);
  return false;
}

int CRoDIB::EndMapping(CRoDIB& out, HBITMAP target, bool made, bool done) {
  if (!done) {
    // Cancelled: this image stays as it was.
    out.DestroyDIB();
    if (made) DeleteObject(target);
    return -9999;
  }
  HeaderArea area = out.m_bmi;
  BYTE* bits = out.m_pBits;
  out.m_hBitmap = nullptr;
  out.DestroyDIB();
  // The result shows the target's image; a target made here is owned.
  TakeSection(area, target, bits);
  m_bOwner = made ? 1 : 0;
  m_nMappedPixels = 0;
  m_nProgressBase = m_nProgressPart = 0;
  return 0;
}
