// Bitmaps and DIB sections in their own pixel formats, the DIB transfer
// functions, blits under ternary raster operations, stretching, alpha and
// transparent blits, flood fills and pattern brushes.
//
// A DC draws on COLORREF pixels. A selected 32-bit device bitmap is converted
// into them on selection and back on deselection. Any other bitmap (DIB
// sections, monochrome and 16/24-bit device bitmaps) is kept coherent at every
// call on the DC: bits changed through the section's pointer since the last
// synchronisation are read in before the call, and pixels the call changed are
// written back (and quantised to the bitmap's format) after it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "gdi/gdiinternal.h"

namespace gdibitmap_detail {

using brask::gdi::BitmapObject;
using brask::gdi::BrushObject;
using brask::gdi::DCObject;
using brask::gdi::GdiObject;

constexpr int64_t kMaxPixels = int64_t(1) << 28;
constexpr COLORREF kWhite = RGB(255, 255, 255);

inline COLORREF FromQuad(const RGBQUAD& q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }
inline RGBQUAD ToQuad(COLORREF c) {
  return RGBQUAD{BYTE((c >> 16) & 0xFF), BYTE((c >> 8) & 0xFF), BYTE(c & 0xFF), 0};
}

int MaskShift(DWORD m) {
  int s = 0;
  if (!m) return 0;
  while (!(m & 1)) {
    m >>= 1;
    ++s;
  }
  return s;
}
int MaskBits(DWORD m) {
  m >>= MaskShift(m);
  int n = 0;
  while (m & 1) {
    m >>= 1;
    ++n;
  }
  return n;
}
// A field of `bits` bits scaled to 0..255.
inline int Expand(DWORD v, int bits) {
  if (bits <= 0) return 0;
  if (bits >= 8) return int(v >> (bits - 8));
  DWORD maxv = (1u << bits) - 1;
  return int((v * 255 + maxv / 2) / maxv);
}
inline DWORD Shrink(int v, int bits) {
  if (bits <= 0) return 0;
  if (bits >= 8) return DWORD(v) << (bits - 8);
  DWORD maxv = (1u << bits) - 1;
  return (DWORD(v) * maxv + 127) / 255;
}

// The pixel format of a bitmap or a DIB header: how one pixel reads and writes.
struct Format {
  int bpp = 32;
  DWORD masks[3] = {0xFF0000, 0xFF00, 0xFF};
  bool fields = false;  // masks apply (16 and 32 bits per pixel)
  const RGBQUAD* table = nullptr;
  size_t tableSize = 0;

  void SetMasks(DWORD r, DWORD g, DWORD b) {
    masks[0] = r;
    masks[1] = g;
    masks[2] = b;
    fields = true;
  }
  COLORREF Read(const uint8_t* row, int x) const {
    switch (bpp) {
      case 1:
      case 4:
      case 8: {
        unsigned idx;
        if (bpp == 8)
          idx = row[x];
        else if (bpp == 4)
          idx = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
        else
          idx = (row[x >> 3] >> (7 - (x & 7))) & 1;
        return idx < tableSize ? FromQuad(table[idx]) : 0;
      }
      case 16: {
        DWORD v = DWORD(row[2 * x]) | (DWORD(row[2 * x + 1]) << 8);
        return FieldColour(v);
      }
      case 24: return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
      default: {
        const uint8_t* p = row + 4 * x;
        if (!fields) return RGB(p[2], p[1], p[0]);
        DWORD v = DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
        return FieldColour(v);
      }
    }
  }
  COLORREF FieldColour(DWORD v) const {
    int c[3];
    for (int i = 0; i < 3; ++i) c[i] = Expand((v & masks[i]) >> MaskShift(masks[i]), MaskBits(masks[i]));
    return RGB(c[0], c[1], c[2]);
  }
  unsigned Nearest(COLORREF c) const {
    unsigned best = 0;
    int64_t bestD = INT64_MAX;
    for (size_t i = 0; i < tableSize; ++i) {
      int dr = int(c & 0xFF) - table[i].rgbRed, dg = int((c >> 8) & 0xFF) - table[i].rgbGreen,
          db = int((c >> 16) & 0xFF) - table[i].rgbBlue;
      int64_t d = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
      if (d < bestD) {
        bestD = d;
        best = unsigned(i);
        if (d == 0) break;
      }
    }
    return best;
  }
  void Write(uint8_t* row, int x, COLORREF c) const {
    switch (bpp) {
      case 1:
      case 4:
      case 8: {
        unsigned idx = Nearest(c);
        if (bpp == 8) {
          row[x] = uint8_t(idx);
        } else if (bpp == 4) {
          int sh = (x & 1) ? 0 : 4;
          row[x >> 1] = uint8_t((row[x >> 1] & ~(0xF << sh)) | ((idx & 0xF) << sh));
        } else {
          int sh = 7 - (x & 7);
          row[x >> 3] = uint8_t((row[x >> 3] & ~(1 << sh)) | ((idx & 1) << sh));
        }
        return;
      }
      case 16: {
        DWORD v = FieldValue(c);
        row[2 * x] = uint8_t(v);
        row[2 * x + 1] = uint8_t(v >> 8);
        return;
      }
      case 24:
        row[3 * x] = uint8_t((c >> 16) & 0xFF);
        row[3 * x + 1] = uint8_t((c >> 8) & 0xFF);
        row[3 * x + 2] = uint8_t(c & 0xFF);
        return;
      default: {
        uint8_t* p = row + 4 * x;
        if (!fields) {
          // GDI writes leave the fourth byte at 0.
          p[0] = uint8_t((c >> 16) & 0xFF);
          p[1] = uint8_t((c >> 8) & 0xFF);
          p[2] = uint8_t(c & 0xFF);
          p[3] = 0;
          return;
        }
        DWORD v = FieldValue(c);
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
        p[3] = uint8_t(v >> 24);
        return;
      }
    }
  }
  DWORD FieldValue(COLORREF c) const {
    const int comp[3] = {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
    DWORD v = 0;
    for (int i = 0; i < 3; ++i) v |= (Shrink(comp[i], MaskBits(masks[i])) << MaskShift(masks[i])) & masks[i];
    return v;
  }
};

Format FormatOf(const BitmapObject& b) {
  Format f;
  f.bpp = b.bpp;
  if (b.bpp == 16 || b.bpp == 32) {
    if (b.compression == BI_BITFIELDS)
      f.SetMasks(b.masks[0], b.masks[1], b.masks[2]);
    else if (b.bpp == 16)
      f.SetMasks(0x7C00, 0x03E0, 0x001F);
  }
  f.table = b.colors.data();
  f.tableSize = b.colors.size();
  return f;
}

int DibStride(int width, int bpp) { return int(((int64_t(width) * bpp + 31) / 32) * 4); }
int DdbStride(int width, int bpp) { return int(((int64_t(width) * bpp + 15) / 16) * 2); }

bool SizeOk(int64_t w, int64_t h, int bpp) {
  if (w < 1 || h < 1 || w * h > kMaxPixels) return false;
  return ((w * bpp + 31) / 32) * 4 * h <= (int64_t(1) << 30);
}

// DIB sections are limited by their bytes only (large one-bit scans); a DC
// takes a bitmap of at most kMaxPixels, its pixel buffer being 4 bytes a pixel.
bool SectionSizeOk(int64_t w, int64_t h, int bpp) {
  if (w < 1 || h < 1 || w * h > INT32_MAX) return false;
  return ((w * bpp + 31) / 32) * 4 * h <= (int64_t(1) << 30);
}

std::shared_ptr<BitmapObject> NewDdb(int w, int h, int bpp) {
  auto b = std::make_shared<BitmapObject>();
  b->width = w;
  b->height = h;
  b->bpp = bpp;
  b->topDown = true;
  b->stride = DdbStride(w, bpp);
  b->bits.assign(size_t(b->stride) * size_t(h), 0);
  if (bpp == 1) b->colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  return b;
}

void DecodeInto(const BitmapObject& b, std::vector<COLORREF>* out) {
  Format f = FormatOf(b);
  out->resize(size_t(b.width) * size_t(b.height));
  for (int y = 0; y < b.height; ++y) {
    const uint8_t* row = b.Row(y);
    COLORREF* o = out->data() + size_t(y) * size_t(b.width);
    for (int x = 0; x < b.width; ++x) o[x] = f.Read(row, x);
  }
}

// Writes the DC's pixels that differ from the bitmap into it; with `quantise` the
// written pixels are read back so that the DC holds what the format can hold.
void WriteBack(DCObject& dc, BitmapObject& b, bool quantise) {
  if (dc.width != b.width || dc.height != b.height) return;
  Format f = FormatOf(b);
  bool lossy = b.bpp != 24 && !(b.bpp == 32 && !f.fields);
  for (int y = 0; y < b.height; ++y) {
    uint8_t* row = b.Row(y);
    COLORREF* px = dc.Pixels().data() + size_t(y) * size_t(b.width);
    for (int x = 0; x < b.width; ++x) {
      if (f.Read(row, x) == px[x]) continue;
      f.Write(row, x, px[x]);
      if (quantise && lossy) px[x] = f.Read(row, x);
    }
  }
}

std::mutex& SyncMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}

void LoadPixels(DCObject& dc, const BitmapObject& b) {
  std::vector<COLORREF> px;
  DecodeInto(b, &px);
  dc.SetPixels(std::move(px));
  dc.width = b.width;
  dc.height = b.height;
}

std::shared_ptr<BitmapObject> LookupBitmap(HGDIOBJ h) {
  auto o = brask::gdi::LookupObject(h);
  if (!o || o->type != OBJ_BITMAP) return nullptr;
  return std::static_pointer_cast<BitmapObject>(o);
}

// Records that the bits and the DC's pixels agree now.
void MarkSynced(const DCObject& dc, BitmapObject& b) {
  if (!b.NeedsSync()) return;
  b.shadow = b.bits;
  b.mirror = dc.Pixels();
}

// Brings a selected bitmap up to date with its DC's pixels before it is read.
void SyncFromDC(BitmapObject& b) {
  auto dc = b.dc.lock();
  if (!dc || b.stock) return;
  WriteBack(*dc, b, true);
  MarkSynced(*dc, b);
}
// After the bitmap's bits were changed, its DC takes them up.
void SyncToDC(BitmapObject& b) {
  auto dc = b.dc.lock();
  if (!dc || b.stock) return;
  LoadPixels(*dc, b);
  MarkSynced(*dc, b);
}

// A parsed BITMAPINFO.
struct DibInfo {
  int width = 0, height = 0;  // height > 0
  bool topDown = false;
  int bpp = 0;
  DWORD compression = BI_RGB;
  DWORD masks[3] = {0, 0, 0};
  std::vector<RGBQUAD> colors;
  int stride = 0;
  Format format() const {
    Format f;
    f.bpp = bpp;
    if (bpp == 16 || bpp == 32) {
      if (compression == BI_BITFIELDS)
        f.SetMasks(masks[0], masks[1], masks[2]);
      else if (bpp == 16)
        f.SetMasks(0x7C00, 0x03E0, 0x001F);
    }
    f.table = colors.data();
    f.tableSize = colors.size();
    return f;
  }
};

bool ParseInfo(const BITMAPINFO* bmi, UINT usage, DibInfo* out, bool section = false) {
  if (!bmi || usage != DIB_RGB_COLORS) return false;  // no palettes: DIB_PAL_COLORS is refused
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 4096 || h.biPlanes != 1) return false;
  int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32))) return false;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
  int64_t H = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
  if (!(section ? SectionSizeOk(h.biWidth, H, bpp) : SizeOk(h.biWidth, H, bpp))) return false;
  out->width = h.biWidth;
  out->height = int(H);
  out->topDown = h.biHeight < 0;
  out->bpp = bpp;
  out->compression = h.biCompression;
  out->stride = DibStride(h.biWidth, bpp);
  const uint8_t* after = reinterpret_cast<const uint8_t*>(bmi) + h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    // The masks follow a 40-byte header; larger headers carry them inside.
    const uint8_t* m = h.biSize == sizeof(BITMAPINFOHEADER) ? after : reinterpret_cast<const uint8_t*>(bmi) + 40;
    std::memcpy(out->masks, m, sizeof out->masks);
    if (!out->masks[0] && !out->masks[1] && !out->masks[2]) return false;
    if (h.biSize == sizeof(BITMAPINFOHEADER)) after += 12;
  }
  if (bpp <= 8) {
    size_t n = h.biClrUsed ? std::min<size_t>(h.biClrUsed, size_t(1) << bpp) : size_t(1) << bpp;
    out->colors.resize(n);
    std::memcpy(out->colors.data(), after, n * sizeof(RGBQUAD));
  }
  return true;
}

// Decoded rows of a caller's DIB, top-down; rows outside [firstRow, lastRow) are absent.
struct Image {
  int w = 0, h = 0;
  std::vector<COLORREF> px;
  int rowLo = 0, rowHi = 0;  // present rows, top-down
};

Image DecodeDib(const DibInfo& d, const void* bits, UINT startScan, UINT lines) {
  Image img;
  img.w = d.width;
  img.h = d.height;
  img.px.assign(size_t(d.width) * size_t(d.height), 0);
  Format f = d.format();
  int64_t first = startScan, last = std::min<int64_t>(int64_t(startScan) + lines, d.height);
  if (first >= last) return img;
  // Scan line s (numbered from the bottom for a bottom-up DIB) is row s - startScan of the buffer.
  for (int64_t s = first; s < last; ++s) {
    const uint8_t* row = static_cast<const uint8_t*>(bits) + size_t(s - first) * size_t(d.stride);
    int y = d.topDown ? int(s) : d.height - 1 - int(s);
    COLORREF* o = img.px.data() + size_t(y) * size_t(d.width);
    for (int x = 0; x < d.width; ++x) o[x] = f.Read(row, x);
  }
  img.rowLo = d.topDown ? int(first) : d.height - int(last);
  img.rowHi = d.topDown ? int(last) : d.height - int(first);
  return img;
}

// The source of a blit: COLORREF pixels with their colour meaning.
struct Source {
  const COLORREF* px = nullptr;
  int w = 0, h = 0;
  int rowLo = 0, rowHi = 0;
  bool mono = false;  // a monochrome device bitmap: white is 1, black 0
  COLORREF bk = kWhite;
  const BitmapObject* alphaOf = nullptr;  // 32-bit DIB whose fourth byte is alpha
};

bool IsMonoDC(const DCObject& dc) { return dc.bitmap && dc.bitmap->Mono(); }

COLORREF MonoOf(COLORREF c) {
  int lum = int(c & 0xFF) * 30 + int((c >> 8) & 0xFF) * 59 + int((c >> 16) & 0xFF) * 11;
  return lum >= 12750 ? kWhite : 0;
}

bool DeviceRect(const DCObject& dc, int x, int y, int w, int h, int64_t* x0, int64_t* y0, int64_t* x1,
                int64_t* y1) {
  double ax, ay, bx, by;
  dc.ToDevice(x, y, &ax, &ay);
  dc.ToDevice(double(x) + w, double(y) + h, &bx, &by);
  if (!(std::isfinite(ax) && std::isfinite(ay) && std::isfinite(bx) && std::isfinite(by))) return false;
  auto r = [](double v) { return int64_t(std::llround(std::clamp(v, -1e12, 1e12))); };
  *x0 = r(ax);
  *y0 = r(ay);
  *x1 = r(bx);
  *y1 = r(by);
  return true;
}

enum class Mix { Rop, Alpha, Transparent };

struct BlitParams {
  DWORD rop = SRCCOPY;
  Mix mix = Mix::Rop;
  BLENDFUNCTION blend{};
  COLORREF transparent = 0;
};

// A blit onto a vector target: the source rectangle becomes an image (pixels outside
// the source transparent), a blit without source a brush rectangle.
BOOL VectorBlit(DCObject& dst, int64_t dx0, int64_t dy0, int64_t dx1, int64_t dy1, const Source* src, int64_t sx0,
                int64_t sy0, int64_t sx1, int64_t sy1, bool mirrorX, bool mirrorY, const BlitParams& bp) {
  if (!src) {
    dst.vector->BrushRect(dst, dx0, dy0, dx1, dy1, bp.rop, dst.st.brush.get());
    return TRUE;
  }
  const int64_t sw = sx1 - sx0, sh = sy1 - sy0;
  if (sw * sh > (int64_t(1) << 24)) return FALSE;
  std::vector<COLORREF> px(size_t(sw * sh), 0);
  std::vector<uint8_t> alpha(size_t(sw * sh), 0);
  for (int64_t y = 0; y < sh; ++y) {
    const int64_t yy = sy0 + (mirrorY ? sh - 1 - y : y);
    if (yy < src->rowLo || yy >= src->rowHi) continue;
    for (int64_t x = 0; x < sw; ++x) {
      const int64_t xx = sx0 + (mirrorX ? sw - 1 - x : x);
      if (xx < 0 || xx >= src->w) continue;
      COLORREF c = src->px[size_t(yy) * size_t(src->w) + size_t(xx)];
      int a = 255;
      if (src->mono) c = c == kWhite ? dst.st.bkColor : dst.st.textColor;
      if (bp.mix == Mix::Transparent && c == bp.transparent) a = 0;
      if (bp.mix == Mix::Alpha) {
        a = bp.blend.SourceConstantAlpha;
        if ((bp.blend.AlphaFormat & AC_SRC_ALPHA) && src->alphaOf) {
          int pa = src->alphaOf->Row(int(yy))[4 * xx + 3];
          // Premultiplied colours back to straight ones.
          if (pa > 0)
            c = RGB(std::min(255, int(c & 0xFF) * 255 / pa), std::min(255, int((c >> 8) & 0xFF) * 255 / pa),
                    std::min(255, int((c >> 16) & 0xFF) * 255 / pa));
          a = (a * pa + 127) / 255;
        }
      }
      px[size_t(y * sw + x)] = c & 0xFFFFFF;
      alpha[size_t(y * sw + x)] = uint8_t(a);
    }
  }
  dst.vector->Image(dst, dx0, dy0, dx1, dy1, int(sw), int(sh), px, alpha, bp.mix == Mix::Rop ? bp.rop : SRCCOPY);
  return TRUE;
}

// Destination and source rectangles of a blit with their corners in order;
// corners given reversed mirror the image along that axis.
struct BlitRects {
  int64_t dx0, dy0, dx1, dy1;
  int64_t sx0, sy0, sx1, sy1;
  bool mirrorX = false, mirrorY = false;
};

// Puts the corners in order; a blit without source reads the destination's own rectangle.
BlitRects OrderCorners(int64_t dx0, int64_t dy0, int64_t dx1, int64_t dy1, bool usesSrc, int64_t sx0, int64_t sy0,
                       int64_t sx1, int64_t sy1) {
  BlitRects r{dx0, dy0, dx1, dy1, sx0, sy0, sx1, sy1};
  if (r.dx1 < r.dx0) {
    std::swap(r.dx0, r.dx1);
    r.mirrorX = !r.mirrorX;
  }
  if (r.dy1 < r.dy0) {
    std::swap(r.dy0, r.dy1);
    r.mirrorY = !r.mirrorY;
  }
  if (!usesSrc) {
    r.sx0 = r.dx0;
    r.sx1 = r.dx1;
    r.sy0 = r.dy0;
    r.sy1 = r.dy1;
    return r;
  }
  if (r.sx1 < r.sx0) {
    std::swap(r.sx0, r.sx1);
    r.mirrorX = !r.mirrorX;
  }
  if (r.sy1 < r.sy0) {
    std::swap(r.sy0, r.sy1);
    r.mirrorY = !r.mirrorY;
  }
  return r;
}

// Destination pixels [*x0,*x1) x [*y0,*y1) of the rectangle that lie on the
// surface and in the clip region's box; false when there are none.
bool VisibleBox(const DCObject& dst, const BlitRects& r, int64_t* x0, int64_t* y0, int64_t* x1, int64_t* y1) {
  *x0 = std::max<int64_t>(r.dx0, 0);
  *y0 = std::max<int64_t>(r.dy0, 0);
  *x1 = std::min<int64_t>(r.dx1, dst.width);
  *y1 = std::min<int64_t>(r.dy1, dst.height);
  if (dst.st.hasClip) {
    if (dst.st.clip.Empty()) return false;
    RECT cb = dst.st.clip.Box();
    *x0 = std::max<int64_t>(*x0, cb.left);
    *y0 = std::max<int64_t>(*y0, cb.top);
    *x1 = std::min<int64_t>(*x1, cb.right);
    *y1 = std::min<int64_t>(*y1, cb.bottom);
  }
  return *x0 < *x1 && *y0 < *y1;
}

// Source span [a, b) of destination index i along an axis of dn pixels from sn,
// offset by the source's start s0; one pixel wide unless shrinking averages.
std::pair<int64_t, int64_t> SourceSpan(int64_t i, int64_t dn, int64_t s0, int64_t sn, bool mirror, bool average) {
  const int64_t k = mirror ? dn - 1 - i : i;
  int64_t a = int64_t((__int128(k) * sn) / dn);
  int64_t b = int64_t((__int128(k + 1) * sn) / dn);
  if (b <= a || !average) b = a + 1;
  return {s0 + a, s0 + b};
}

// One colour for the source span [xa,xb) x [ya,yb) under the stretch mode
// (with its alpha, for a source that carries it).
COLORREF SpanColour(const Source& src, int64_t xa, int64_t xb, int64_t ya, int64_t yb, int mode, Mix mix,
                    int* alpha) {
  if (xb - xa == 1 && yb - ya == 1) {
    if (src.alphaOf) *alpha = src.alphaOf->Row(int(ya))[4 * xa + 3];
    return src.px[size_t(ya) * size_t(src.w) + size_t(xa)];
  }
  uint32_t andV = 0xFFFFFF, orV = 0;
  uint64_t sum[4] = {0, 0, 0, 0};
  for (int64_t yy = ya; yy < yb; ++yy)
    for (int64_t xx = xa; xx < xb; ++xx) {
      COLORREF v = src.px[size_t(yy) * size_t(src.w) + size_t(xx)];
      andV &= v;
      orV |= v;
      sum[0] += v & 0xFF;
      sum[1] += (v >> 8) & 0xFF;
      sum[2] += (v >> 16) & 0xFF;
      if (src.alphaOf) sum[3] += src.alphaOf->Row(int(yy))[4 * xx + 3];
    }
  const uint64_t n = uint64_t((xb - xa) * (yb - ya));
  if (src.alphaOf) *alpha = int((sum[3] + n / 2) / n);
  if (mode == BLACKONWHITE && mix == Mix::Rop) return andV;
  if (mode == WHITEONBLACK && mix == Mix::Rop) return orV;
  return RGB((sum[0] + n / 2) / n, (sum[1] + n / 2) / n, (sum[2] + n / 2) / n);
}

// A source colour as the destination takes it between monochrome and colour surfaces.
COLORREF ConvertColour(const Source& src, const DCObject& dst, bool dstMono, COLORREF s) {
  if (src.mono && !dstMono) return s == kWhite ? dst.st.bkColor : dst.st.textColor;
  if (!src.mono && dstMono) return s == src.bk ? kWhite : 0;
  return s;
}

// Source colour s with its alpha over destination colour d under a blend function.
COLORREF AlphaOver(const BLENDFUNCTION& blend, COLORREF s, int alpha, COLORREF d) {
  const int sca = blend.SourceConstantAlpha;
  int comp[3];
  for (int c = 0; c < 3; ++c) {
    int sv = int((s >> (8 * c)) & 0xFF), dv = int((d >> (8 * c)) & 0xFF);
    if (blend.AlphaFormat & AC_SRC_ALPHA) {
      // Premultiplied source: d = s*sca + d*(1 - a*sca).
      int as = (alpha * sca + 127) / 255;
      comp[c] = std::min(255, (sv * sca + 127) / 255 + (dv * (255 - as) + 127) / 255);
    } else {
      comp[c] = (sv * sca + dv * (255 - sca) + 127) / 255;
    }
  }
  return RGB(comp[0], comp[1], comp[2]);
}

// Destination pixel d at (x, y) after the blit's mix of source colour s.
void MixPixel(const DCObject& dst, const BlitParams& bp, bool usesPat, bool dstMono, int64_t x, int64_t y,
              COLORREF s, int alpha, COLORREF& d) {
  switch (bp.mix) {
    case Mix::Rop: {
      COLORREF p = 0;
      if (usesPat) {
        brask::gdi::BrushPixel(dst.st, dst.st.brush.get(), int(x), int(y), true, &p);
        if (dstMono) p = MonoOf(p);
      }
      d = brask::gdi::ApplyRop3(bp.rop, p, s, d);
      break;
    }
    case Mix::Transparent:
      if (s != bp.transparent) d = s;
      break;
    case Mix::Alpha: d = AlphaOver(bp.blend, s, alpha, d); break;
  }
}

// The common blit: device rectangle (dx0,dy0)-(dx1,dy1) of the destination from the
// source rectangle (sx0,sy0)-(sx1,sy1); reversed corners mirror.
BOOL Blit(DCObject& dst, int64_t dx0, int64_t dy0, int64_t dx1, int64_t dy1, const Source* src, int64_t sx0,
          int64_t sy0, int64_t sx1, int64_t sy1, const BlitParams& bp) {
  const bool usesSrc = bp.mix != Mix::Rop || brask::gdi::RopUsesSource(bp.rop);
  const bool usesPat = bp.mix == Mix::Rop && brask::gdi::RopUsesPattern(bp.rop);
  if (usesSrc && !src) return FALSE;
  const BrushObject* brush = dst.st.brush.get();
  if (usesPat && (!brush || brush->style == BS_NULL)) return TRUE;
  const BlitRects r = OrderCorners(dx0, dy0, dx1, dy1, usesSrc, sx0, sy0, sx1, sy1);
  const int64_t dw = r.dx1 - r.dx0, dh = r.dy1 - r.dy0, sw = r.sx1 - r.sx0, sh = r.sy1 - r.sy0;
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return TRUE;
  if (dst.vector)
    return VectorBlit(dst, r.dx0, r.dy0, r.dx1, r.dy1, usesSrc ? src : nullptr, r.sx0, r.sy0, r.sx1, r.sy1,
                      r.mirrorX, r.mirrorY, bp);
  int64_t vx0, vy0, vx1, vy1;
  if (!VisibleBox(dst, r, &vx0, &vy0, &vx1, &vy1)) return TRUE;
  const brask::gdi::RegionData* clip = dst.st.hasClip ? &dst.st.clip : nullptr;
  const bool dstMono = IsMonoDC(dst);
  const int mode = dst.st.stretchMode;
  const bool average = usesSrc && (sw > dw || sh > dh) && mode != COLORONCOLOR;
  // Source columns of each visible destination column, worked out once.
  std::vector<std::pair<int64_t, int64_t>> cols;
  if (usesSrc) {
    cols.resize(size_t(vx1 - vx0));
    for (int64_t x = vx0; x < vx1; ++x) cols[size_t(x - vx0)] = SourceSpan(x - r.dx0, dw, r.sx0, sw, r.mirrorX, average);
  }
  if (usesSrc && !usesPat && !average && bp.mix == Mix::Rop && ((bp.rop >> 16) & 0xFF) == 0xCC && !src->mono &&
      !dstMono) {
    // A plain copy of the nearest source pixels: each row's visible spans at
    // once (on a window the overlay under them is gone, as pixel by pixel).
    COLORREF* back = dst.Pixels().data();
    COLORREF* over = dst.overlay ? dst.overlay->Pixels().data() : nullptr;
    // Source column = destination column + shift for every column.
    const bool identity = sw == dw && !r.mirrorX;
    const int64_t shift = r.sx0 - r.dx0;
    for (int64_t y = vy0; y < vy1; ++y) {
      const auto [ya, yb] = SourceSpan(y - r.dy0, dh, r.sy0, sh, r.mirrorY, false);
      if (ya < src->rowLo || yb > src->rowHi) continue;
      const COLORREF* in = src->px + size_t(ya) * size_t(src->w);
      const size_t row = size_t(y) * size_t(dst.width);
      auto copy = [&](int64_t a, int64_t b) {
        a = std::max(a, vx0), b = std::min(b, vx1);
        if (identity) {
          // Pixel for pixel: the source columns follow the destination's.
          a = std::max(a, -shift), b = std::min(b, int64_t(src->w) - shift);
          if (a >= b) return;
          const COLORREF* from = in + (a + shift);
          COLORREF* to = back + row + size_t(a);
          for (int64_t i = 0, n = b - a; i < n; ++i) to[i] = from[i] & 0xFFFFFF;
          if (over != nullptr) std::memset(over + row + size_t(a), 0, size_t(b - a) * sizeof(COLORREF));
          return;
        }
        for (int64_t x = a; x < b; ++x) {
          const auto [xa, xb] = cols[size_t(x - vx0)];
          if (xa < 0 || xb > src->w) continue;
          back[row + size_t(x)] = in[xa] & 0xFFFFFF;
          if (over != nullptr) over[row + size_t(x)] = 0;
        }
      };
      if (clip == nullptr) {
        copy(vx0, vx1);
      } else if (const std::vector<brask::gdi::Span>* spans = clip->Row(int32_t(y))) {
        for (const brask::gdi::Span& sp : *spans) copy(sp.x0, sp.x1);
      }
    }
    return TRUE;
  }
  const bool xorOp = bp.mix == Mix::Rop && brask::gdi::IsXorRop3(bp.rop);
  for (int64_t y = vy0; y < vy1; ++y) {
    const auto [ya, yb] = usesSrc ? SourceSpan(y - r.dy0, dh, r.sy0, sh, r.mirrorY, average)
                                  : std::pair<int64_t, int64_t>{0, 1};
    for (int64_t x = vx0; x < vx1; ++x) {
      if (clip && !clip->Contains(int32_t(x), int32_t(y))) continue;
      COLORREF& d = brask::gdi::TargetPixel(dst, size_t(y) * size_t(dst.width) + size_t(x), xorOp);
      COLORREF s = 0;
      int alpha = 255;
      if (usesSrc) {
        const auto [xa, xb] = cols[size_t(x - vx0)];
        // Pixels outside the source leave the destination alone.
        if (xa < 0 || ya < src->rowLo || xb > src->w || yb > src->rowHi) continue;
        s = ConvertColour(*src, dst, dstMono, SpanColour(*src, xa, xb, ya, yb, mode, bp.mix, &alpha));
      }
      MixPixel(dst, bp, usesPat, dstMono, x, y, s, alpha, d);
    }
  }
  return TRUE;
}

Source SourceOf(const DCObject& dc) {
  Source s;
  s.px = dc.Pixels().data();
  s.w = dc.width;
  s.h = dc.height;
  s.rowLo = 0;
  s.rowHi = dc.height;
  s.mono = IsMonoDC(dc);
  s.bk = dc.st.bkColor;
  if (dc.bitmap && dc.bitmap->dib && dc.bitmap->bpp == 32 && dc.bitmap->compression == BI_RGB)
    s.alphaOf = dc.bitmap.get();
  return s;
}

Source SourceOf(const Image& img) {
  Source s;
  s.px = img.px.data();
  s.w = img.w;
  s.h = img.h;
  s.rowLo = img.rowLo;
  s.rowHi = img.rowHi;
  return s;
}

// Stretch blit in logical coordinates of both DCs (src may be the destination itself).
BOOL StretchLogical(HDC hdcDest, int xd, int yd, int wd, int hd, HDC hdcSrc, int xs, int ys, int ws, int hs,
                    const BlitParams& bp, bool sameSize) {
  auto dst = brask::gdi::LookupDC(hdcDest);
  if (!dst) return FALSE;
  const bool usesSrc = bp.mix != Mix::Rop || brask::gdi::RopUsesSource(bp.rop);
  int64_t dx0, dy0, dx1, dy1;
  if (!DeviceRect(*dst, xd, yd, wd, hd, &dx0, &dy0, &dx1, &dy1)) return FALSE;
  if (!usesSrc) return Blit(*dst, dx0, dy0, dx1, dy1, nullptr, 0, 0, 0, 0, bp);
  std::shared_ptr<DCObject> src = hdcSrc == hdcDest ? dst : brask::gdi::LookupDC(hdcSrc);
  if (!src) return FALSE;
  int64_t sx0, sy0, sx1, sy1;
  if (!DeviceRect(*src, xs, ys, sameSize ? wd : ws, sameSize ? hd : hs, &sx0, &sy0, &sx1, &sy1)) return FALSE;
  if (sameSize) {
    // A plain blit copies pixel for pixel: the source spans as many device pixels as the destination.
    sx1 = sx0 + (dx1 - dx0) * ((sx1 < sx0) != (dx1 < dx0) ? -1 : 1);
    sy1 = sy0 + (dy1 - dy0) * ((sy1 < sy0) != (dy1 < dy0) ? -1 : 1);
  }
  if (src == dst || src->overlay) {
    // Overlapping source and destination, or a window shown with its overlay: read from a copy.
    std::vector<COLORREF> copy = src->Pixels();
    if (src->overlay)
      for (size_t i = 0; i < copy.size(); ++i) copy[i] = brask::gdi::ShownPixel(*src, i);
    Source s = SourceOf(*src);
    s.px = copy.data();
    return Blit(*dst, dx0, dy0, dx1, dy1, &s, sx0, sy0, sx1, sy1, bp);
  }
  Source s = SourceOf(*src);
  return Blit(*dst, dx0, dy0, dx1, dy1, &s, sx0, sy0, sx1, sy1, bp);
}

std::vector<RGBQUAD> DefaultTable(int bpp) {
  std::vector<RGBQUAD> t;
  if (bpp == 1) return {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  if (bpp == 4) {
    static const COLORREF vga[16] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                                     RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128),
                                     RGB(192, 192, 192), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                                     RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
    for (COLORREF c : vga) t.push_back(ToQuad(c));
    return t;
  }
  // 8 bits: a 6x6x6 cube followed by a grey ramp.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) t.push_back(ToQuad(RGB(r * 51, g * 51, b * 51)));
  for (int i = 0; t.size() < 256; ++i) t.push_back(ToQuad(RGB(i * 255 / 39, i * 255 / 39, i * 255 / 39)));
  return t;
}

}  // namespace gdibitmap_detail

namespace brask::gdi {

// Rows are compared whole and converted only where they changed.
void BeginDCAccess(DCObject& dc) {
  auto b = dc.bitmap;
  // A bitmap in the DC's own format lives in the DC's pixels: nothing to bring in.
  if (!b || !b->NeedsSync()) return;
  std::lock_guard<std::mutex> lock(gdibitmap_detail::SyncMutex());
  const size_t stride = size_t(b->stride), w = size_t(b->width);
  if (b->shadow.size() != b->bits.size() || b->mirror.size() != dc.PixelCount()) {
    gdibitmap_detail::LoadPixels(dc, *b);
    gdibitmap_detail::MarkSynced(dc, *b);
    return;
  }
  gdibitmap_detail::Format f = gdibitmap_detail::FormatOf(*b);
  for (int y = 0; y < b->height; ++y) {
    const size_t off = size_t(b->Row(y) - b->bits.data());
    if (std::memcmp(b->bits.data() + off, b->shadow.data() + off, stride) == 0) continue;
    // Written through the bits pointer: the DC takes the row up.
    const uint8_t* row = b->Row(y);
    COLORREF* px = dc.Pixels().data() + size_t(y) * w;
    for (size_t x = 0; x < w; ++x) px[x] = f.Read(row, int(x));
    std::memcpy(b->shadow.data() + off, b->bits.data() + off, stride);
    std::memcpy(b->mirror.data() + size_t(y) * w, px, w * sizeof(COLORREF));
  }
}

void EndDCAccess(DCObject& dc) {
  auto b = dc.bitmap;
  if (!b || !b->NeedsSync()) return;
  std::lock_guard<std::mutex> lock(gdibitmap_detail::SyncMutex());
  const size_t stride = size_t(b->stride), w = size_t(b->width);
  if (b->mirror.size() != dc.PixelCount() || b->shadow.size() != b->bits.size() || dc.width != b->width) {
    gdibitmap_detail::WriteBack(dc, *b, true);
    gdibitmap_detail::MarkSynced(dc, *b);
    return;
  }
  gdibitmap_detail::Format f = gdibitmap_detail::FormatOf(*b);
  const bool lossy = b->bpp != 24 && !(b->bpp == 32 && !f.fields);
  for (int y = 0; y < b->height; ++y) {
    COLORREF* px = dc.Pixels().data() + size_t(y) * w;
    COLORREF* mir = b->mirror.data() + size_t(y) * w;
    if (std::memcmp(px, mir, w * sizeof(COLORREF)) == 0) continue;
    // Drawn by this call: the changed pixels go to the bits in their format.
    uint8_t* row = b->Row(y);
    for (size_t x = 0; x < w; ++x) {
      if (px[x] == mir[x]) continue;
      f.Write(row, int(x), px[x]);
      if (lossy) px[x] = f.Read(row, int(x));
    }
    std::memcpy(mir, px, w * sizeof(COLORREF));
    const size_t off = size_t(row - b->bits.data());
    std::memcpy(b->shadow.data() + off, row, stride);
  }
}

void ReleaseBitmap(DCObject& dc) {
  if (!dc.bitmap) return;
  gdibitmap_detail::WriteBack(dc, *dc.bitmap, false);
  dc.bitmap->dc.reset();
  dc.bitmap->shadow.clear();
  dc.bitmap->mirror.clear();
  dc.bitmap.reset();
}

HGDIOBJ DefaultBitmap() {
  static HGDIOBJ h = [] {
    auto b = gdibitmap_detail::NewDdb(1, 1, 1);
    b->stock = true;
    return RegisterObject(b);
  }();
  return h;
}

HGDIOBJ SelectBitmap(DCObject& dc, HGDIOBJ h, const std::shared_ptr<GdiObject>& o) {
  if (dc.type != OBJ_MEMDC) return nullptr;
  auto b = std::static_pointer_cast<BitmapObject>(o);
  if (h == dc.hbitmap) return h;
  if (!b->stock) {
    auto owner = b->dc.lock();
    if (owner && owner.get() != &dc) return nullptr;  // selected into another DC
  }
  if (!b->stock && int64_t(b->width) * b->height > gdibitmap_detail::kMaxPixels) return nullptr;
  HGDIOBJ prev = dc.hbitmap;
  ReleaseBitmap(dc);
  if (b->stock) {
    dc.width = dc.height = 1;
    dc.SetPixels(std::vector<COLORREF>(1, 0));
  } else {
    gdibitmap_detail::LoadPixels(dc, *b);
    b->dc = dc.weak_from_this();
    dc.bitmap = b;
    gdibitmap_detail::MarkSynced(dc, *b);
  }
  dc.hbitmap = h;
  return prev;
}

int GetBitmapObject(const GdiObject& o, int c, void* pv) {
  auto& b = const_cast<BitmapObject&>(static_cast<const BitmapObject&>(o));
  BITMAP bm{};
  bm.bmType = 0;
  bm.bmWidth = b.width;
  bm.bmHeight = b.height;
  bm.bmWidthBytes = b.dib ? b.stride : gdibitmap_detail::DdbStride(b.width, b.bpp);
  bm.bmPlanes = 1;
  bm.bmBitsPixel = WORD(b.bpp);
  bm.bmBits = b.dib ? b.bits.data() : nullptr;
  if (!pv) return b.dib ? int(sizeof(DIBSECTION)) : int(sizeof(BITMAP));
  if (b.dib && c >= int(sizeof(DIBSECTION))) {
    DIBSECTION ds{};
    ds.dsBm = bm;
    ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
    ds.dsBmih.biWidth = b.width;
    ds.dsBmih.biHeight = b.topDown ? -b.height : b.height;
    ds.dsBmih.biPlanes = 1;
    ds.dsBmih.biBitCount = WORD(b.bpp);
    ds.dsBmih.biCompression = b.compression;
    ds.dsBmih.biSizeImage = DWORD(size_t(b.stride) * size_t(b.height));
    ds.dsBmih.biClrUsed = DWORD(b.colors.size());
    std::memcpy(ds.dsBitfields, b.masks, sizeof ds.dsBitfields);
    std::memcpy(pv, &ds, sizeof ds);
    return int(sizeof ds);
  }
  if (c < int(sizeof(BITMAP))) return 0;
  std::memcpy(pv, &bm, sizeof bm);
  return int(sizeof bm);
}

}  // namespace brask::gdi

using brask::gdi::BitmapObject;
using brask::gdi::DCObject;
using brask::gdi::LookupDC;

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
  if (nWidth < 0 || nHeight < 0 || nPlanes != 1) return nullptr;
  if (nBitCount != 1 && nBitCount != 16 && nBitCount != 24 && nBitCount != 32) return nullptr;
  if (nWidth == 0 || nHeight == 0) {
    nWidth = nHeight = 1;
    nBitCount = 1;
    lpBits = nullptr;
  }
  if (!gdibitmap_detail::SizeOk(nWidth, nHeight, int(nBitCount))) return nullptr;
  auto b = gdibitmap_detail::NewDdb(nWidth, nHeight, int(nBitCount));
  if (lpBits) std::memcpy(b->bits.data(), lpBits, b->bits.size());
  return reinterpret_cast<HBITMAP>(brask::gdi::RegisterObject(b));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  // No DC stands for the screen: a colour bitmap.
  auto dc = hdc ? LookupDC(hdc) : nullptr;
  if ((hdc && !dc) || cx < 0 || cy < 0) return nullptr;
  if (cx == 0 || cy == 0) return CreateBitmap(1, 1, 1, 1, nullptr);
  // A memory DC on a monochrome bitmap (its default one included) makes monochrome bitmaps.
  bool mono = dc && dc->type == OBJ_MEMDC &&
              (dc->bitmap ? dc->bitmap->Mono() : dc->hbitmap == brask::gdi::DefaultBitmap() && dc->PixelCount() == 1);
  return CreateBitmap(cx, cy, 1, mono ? 1 : 32, nullptr);
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                         DWORD offset) {
  (void)hdc;
  (void)offset;
  if (ppvBits) *ppvBits = nullptr;
  gdibitmap_detail::DibInfo d;
  // Sections over file mappings are refused (nothing draws into mapped bits);
  // the bits are always our own.
  if (hSection || !gdibitmap_detail::ParseInfo(pbmi, usage, &d, true)) return nullptr;
  auto b = std::make_shared<BitmapObject>();
  b->width = d.width;
  b->height = d.height;
  b->bpp = d.bpp;
  b->dib = true;
  b->topDown = d.topDown;
  b->compression = d.compression;
  std::memcpy(b->masks, d.masks, sizeof b->masks);
  b->stride = d.stride;
  b->bits.assign(size_t(d.stride) * size_t(d.height), 0);
  b->colors = d.colors;
  if (ppvBits) *ppvBits = b->bits.data();
  return reinterpret_cast<HBITMAP>(brask::gdi::RegisterObject(b));
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                       const BITMAPINFO* pbmi, UINT iUsage) {
  if (!pbmih || pbmih->biWidth <= 0 || pbmih->biHeight == 0 || pbmih->biHeight == INT32_MIN) return nullptr;
  int h = pbmih->biHeight < 0 ? -pbmih->biHeight : pbmih->biHeight;
  HBITMAP bm = CreateCompatibleBitmap(hdc, pbmih->biWidth, h);
  if (!bm || !(flInit & CBM_INIT)) return bm;
  if (!pjBits || SetDIBits(hdc, bm, 0, UINT(h), pjBits, pbmi, iUsage) == 0) {
    DeleteObject(bm);
    return nullptr;
  }
  return bm;
}

int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT usage) {
  auto b = gdibitmap_detail::LookupBitmap(hbm);
  if (!b || !lpbmi || usage != DIB_RGB_COLORS) return 0;
  (void)hdc;
  gdibitmap_detail::SyncFromDC(*b);
  BITMAPINFOHEADER& h = lpbmi->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  if (h.biBitCount == 0) {
    // Only the format is asked for.
    h.biWidth = b->width;
    h.biHeight = b->height;
    h.biPlanes = 1;
    h.biBitCount = WORD(b->bpp);
    h.biCompression = b->compression;
    h.biSizeImage = DWORD(size_t(gdibitmap_detail::DibStride(b->width, b->bpp)) * size_t(b->height));
    h.biClrUsed = 0;
    return 1;
  }
  if (h.biWidth != b->width) h.biWidth = b->width;
  if (h.biHeight != b->height && h.biHeight != -b->height) h.biHeight = b->height;
  if (h.biPlanes != 1) h.biPlanes = 1;
  gdibitmap_detail::DibInfo d;
  int bpp = h.biBitCount;
  if (bpp <= 8 && bpp >= 1) {
    // The colour table is filled in: the bitmap's own at its depth, else a default one.
    std::vector<RGBQUAD> table = (bpp == b->bpp && !b->colors.empty()) ? b->colors : gdibitmap_detail::DefaultTable(bpp);
    table.resize(size_t(1) << bpp, RGBQUAD{0, 0, 0, 0});
    h.biClrUsed = 0;
    std::memcpy(lpbmi->bmiColors, table.data(), table.size() * sizeof(RGBQUAD));
  }
  // Rows are converted one by one: the bitmap's size is limited by its bytes alone.
  if (!gdibitmap_detail::ParseInfo(lpbmi, usage, &d, true)) return 0;
  h.biSizeImage = DWORD(size_t(d.stride) * size_t(d.height));
  if (!lpvBits) return 1;
  gdibitmap_detail::Format src = gdibitmap_detail::FormatOf(*b), dst = d.format();
  int64_t last = std::min<int64_t>(int64_t(start) + cLines, d.height);
  if (int64_t(start) >= last) return 0;
  for (int64_t s = start; s < last; ++s) {
    uint8_t* out = static_cast<uint8_t*>(lpvBits) + size_t(s - start) * size_t(d.stride);
    std::memset(out, 0, size_t(d.stride));
    int y = d.topDown ? int(s) : d.height - 1 - int(s);
    const uint8_t* row = b->Row(y);
    for (int x = 0; x < d.width; ++x) dst.Write(out, x, src.Read(row, x));
    if (d.bpp == 32 && b->dib && b->bpp == 32 && !src.fields && !dst.fields)
      for (int x = 0; x < d.width; ++x) out[4 * x + 3] = row[4 * x + 3];  // alpha passes through
  }
  return int(last - start);
}

int SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi,
              UINT ColorUse) {
  (void)hdc;
  auto b = gdibitmap_detail::LookupBitmap(hbm);
  gdibitmap_detail::DibInfo d;
  if (!b || b->stock || !lpBits || !gdibitmap_detail::ParseInfo(lpbmi, ColorUse, &d)) return 0;
  gdibitmap_detail::SyncFromDC(*b);
  gdibitmap_detail::Format src = d.format(), dst = gdibitmap_detail::FormatOf(*b);
  int64_t last = std::min<int64_t>(int64_t(start) + cLines, d.height);
  if (int64_t(start) >= last) return 0;
  int w = std::min(d.width, b->width);
  for (int64_t s = start; s < last; ++s) {
    const uint8_t* in = static_cast<const uint8_t*>(lpBits) + size_t(s - start) * size_t(d.stride);
    int y = d.topDown ? int(s) : d.height - 1 - int(s);
    // Align the DIB's rows with the bitmap's: bottom-up DIBs meet at the bottom.
    int by = d.topDown ? y : b->height - d.height + y;
    if (by < 0 || by >= b->height) continue;
    uint8_t* row = b->Row(by);
    for (int x = 0; x < w; ++x) dst.Write(row, x, src.Read(in, x));
    if (d.bpp == 32 && b->dib && b->bpp == 32 && !src.fields && !dst.fields)
      for (int x = 0; x < w; ++x) row[4 * x + 3] = in[4 * x + 3];
  }
  gdibitmap_detail::SyncToDC(*b);
  return int(last - start);
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan,
                      UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse) {
  auto dc = LookupDC(hdc);
  gdibitmap_detail::DibInfo d;
  if (!dc || !lpvBits || w > INT32_MAX || h > INT32_MAX || !gdibitmap_detail::ParseInfo(lpbmi, ColorUse, &d))
    return 0;
  gdibitmap_detail::Image img = gdibitmap_detail::DecodeDib(d, lpvBits, StartScan, cLines);
  // The source origin of a bottom-up DIB is its lower-left corner.
  int64_t top = d.topDown ? ySrc : int64_t(d.height) - ySrc - int64_t(h);
  int64_t dx0, dy0, dx1, dy1;
  if (!gdibitmap_detail::DeviceRect(*dc, xDest, yDest, int(w), int(h), &dx0, &dy0, &dx1, &dy1)) return 0;
  dx1 = dx0 + int64_t(w);
  dy1 = dy0 + int64_t(h);
  gdibitmap_detail::Source s = gdibitmap_detail::SourceOf(img);
  gdibitmap_detail::BlitParams bp;
  if (!gdibitmap_detail::Blit(*dc, dx0, dy0, dx1, dy1, &s, xSrc, top, int64_t(xSrc) + w, top + int64_t(h), bp))
    return 0;
  return img.rowHi - img.rowLo;
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc, int SrcWidth,
                  int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop) {
  auto dc = LookupDC(hdc);
  gdibitmap_detail::DibInfo d;
  if (!dc || !gdibitmap_detail::ParseInfo(lpbmi, iUsage, &d)) return 0;
  gdibitmap_detail::BlitParams bp;
  bp.rop = rop;
  int64_t dx0, dy0, dx1, dy1;
  if (!gdibitmap_detail::DeviceRect(*dc, xDest, yDest, DestWidth, DestHeight, &dx0, &dy0, &dx1, &dy1)) return 0;
  if (!brask::gdi::RopUsesSource(rop)) {
    gdibitmap_detail::Blit(*dc, dx0, dy0, dx1, dy1, nullptr, 0, 0, 0, 0, bp);
    return d.height;
  }
  if (!lpBits) return 0;
  gdibitmap_detail::Image img = gdibitmap_detail::DecodeDib(d, lpBits, 0, UINT(d.height));
  int64_t top = d.topDown ? ySrc : int64_t(d.height) - ySrc - SrcHeight;
  gdibitmap_detail::Source s = gdibitmap_detail::SourceOf(img);
  int64_t sy0 = top, sy1 = top + SrcHeight;
  if (!gdibitmap_detail::Blit(*dc, dx0, dy0, dx1, dy1, &s, xSrc, sy0, int64_t(xSrc) + SrcWidth, sy1, bp)) return 0;
  return d.height;
}

LONG GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits) {
  auto b = gdibitmap_detail::LookupBitmap(hbit);
  if (!b || cb < 0) return 0;
  gdibitmap_detail::SyncFromDC(*b);
  const int stride = gdibitmap_detail::DdbStride(b->width, b->bpp);
  const int64_t total = int64_t(stride) * b->height;
  if (!lpvBits) return LONG(total);
  int64_t n = std::min<int64_t>(cb, total);
  // Rows top-down, WORD-aligned.
  for (int64_t off = 0; off < n; off += stride) {
    int y = int(off / stride);
    size_t len = size_t(std::min<int64_t>(stride, n - off));
    size_t have = std::min<size_t>(len, size_t(b->stride));
    std::memcpy(static_cast<uint8_t*>(lpvBits) + off, b->Row(y), have);
    if (len > have) std::memset(static_cast<uint8_t*>(lpvBits) + off + have, 0, len - have);
  }
  return LONG(n);
}

LONG SetBitmapBits(HBITMAP hbm, DWORD cb, const void* pvBits) {
  auto b = gdibitmap_detail::LookupBitmap(hbm);
  if (!b || b->stock || !pvBits) return 0;
  gdibitmap_detail::SyncFromDC(*b);
  const int stride = gdibitmap_detail::DdbStride(b->width, b->bpp);
  const int64_t n = std::min<int64_t>(cb, int64_t(stride) * b->height);
  for (int64_t off = 0; off < n; off += stride) {
    int y = int(off / stride);
    size_t len = std::min<size_t>(size_t(std::min<int64_t>(stride, n - off)), size_t(b->stride));
    std::memcpy(b->Row(y), static_cast<const uint8_t*>(pvBits) + off, len);
  }
  gdibitmap_detail::SyncToDC(*b);
  return LONG(n);
}

UINT GetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, RGBQUAD* prgbq) {
  auto dc = LookupDC(hdc);
  if (!dc || !dc->bitmap || !dc->bitmap->dib || !prgbq) return 0;
  const auto& t = dc->bitmap->colors;
  if (iStart >= t.size()) return 0;
  UINT n = UINT(std::min<size_t>(cEntries, t.size() - iStart));
  std::memcpy(prgbq, t.data() + iStart, n * sizeof(RGBQUAD));
  return n;
}

UINT SetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, const RGBQUAD* prgbq) {
  auto dc = LookupDC(hdc);
  if (!dc || !dc->bitmap || !dc->bitmap->dib || !prgbq) return 0;
  auto b = dc->bitmap;
  if (iStart >= b->colors.size()) return 0;
  // Pixels drawn so far keep their indices and take the new colours.
  brask::gdi::EndDCAccess(*dc);
  UINT n = UINT(std::min<size_t>(cEntries, b->colors.size() - iStart));
  std::memcpy(b->colors.data() + iStart, prgbq, n * sizeof(RGBQUAD));
  gdibitmap_detail::LoadPixels(*dc, *b);
  gdibitmap_detail::MarkSynced(*dc, *b);
  return n;
}

BOOL GdiFlush() { return TRUE; }  // every call leaves the bits coherent

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  gdibitmap_detail::BlitParams bp;
  bp.rop = rop;
  return gdibitmap_detail::StretchLogical(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, bp, true);
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop) {
  gdibitmap_detail::BlitParams bp;
  bp.rop = rop;
  return gdibitmap_detail::StretchLogical(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, bp,
                                          false);
}

int SetStretchBltMode(HDC hdc, int mode) {
  auto dc = LookupDC(hdc);
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  int prev = dc->st.stretchMode;
  dc->st.stretchMode = mode;
  return prev;
}

int GetStretchBltMode(HDC hdc) {
  auto dc = LookupDC(hdc);
  return dc ? dc->st.stretchMode : 0;
}

BOOL AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc, int xoriginSrc,
                int yoriginSrc, int wSrc, int hSrc, BLENDFUNCTION ftn) {
  if (ftn.BlendOp != AC_SRC_OVER || wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0) return FALSE;
  auto src = LookupDC(hdcSrc);
  if (!src) return FALSE;
  // The source rectangle must lie within the source surface.
  int64_t sx0, sy0, sx1, sy1;
  if (!gdibitmap_detail::DeviceRect(*src, xoriginSrc, yoriginSrc, wSrc, hSrc, &sx0, &sy0, &sx1, &sy1)) return FALSE;
  if (std::min(sx0, sx1) < 0 || std::min(sy0, sy1) < 0 || std::max(sx0, sx1) > src->width ||
      std::max(sy0, sy1) > src->height)
    return FALSE;
  gdibitmap_detail::BlitParams bp;
  bp.mix = gdibitmap_detail::Mix::Alpha;
  bp.blend = ftn;
  return gdibitmap_detail::StretchLogical(hdcDest, xoriginDest, yoriginDest, wDest, hDest, hdcSrc, xoriginSrc,
                                          yoriginSrc, wSrc, hSrc, bp, false);
}

BOOL TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                    int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, UINT crTransparent) {
  if (wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0) return FALSE;
  gdibitmap_detail::BlitParams bp;
  bp.mix = gdibitmap_detail::Mix::Transparent;
  bp.transparent = crTransparent & 0xFFFFFF;
  return gdibitmap_detail::StretchLogical(hdcDest, xoriginDest, yoriginDest, wDest, hDest, hdcSrc, xoriginSrc,
                                          yoriginSrc, wSrc, hSrc, bp, false);
}

BOOL MaskBlt(HDC hdcDest, int xDest, int yDest, int width, int height, HDC hdcSrc, int xSrc, int ySrc,
             HBITMAP hbmMask, int xMask, int yMask, DWORD rop) {
  DWORD fore = rop & 0x00FFFFFF;
  if (!hbmMask) return BitBlt(hdcDest, xDest, yDest, width, height, hdcSrc, xSrc, ySrc, fore);
  auto mask = gdibitmap_detail::LookupBitmap(hbmMask);
  if (!mask || mask->bpp != 1) return FALSE;
  gdibitmap_detail::SyncFromDC(*mask);
  DWORD back = (rop >> 8) & 0x00FF0000;
  auto dst = LookupDC(hdcDest);
  if (!dst) return FALSE;
  // Both operations on copies, then each pixel taken by the mask (1: foreground).
  brask::gdi::FoldOverlay(*dst);
  std::vector<COLORREF> before = dst->Pixels();
  if (!BitBlt(hdcDest, xDest, yDest, width, height, hdcSrc, xSrc, ySrc, fore)) return FALSE;
  std::vector<COLORREF> foreImg = dst->Pixels();
  dst->Pixels() = before;
  if (!BitBlt(hdcDest, xDest, yDest, width, height, hdcSrc, xSrc, ySrc, back)) {
    dst->Pixels() = before;
    return FALSE;
  }
  std::vector<COLORREF>& pixels = dst->Pixels();
  int64_t dx0, dy0, dx1, dy1;
  gdibitmap_detail::DeviceRect(*dst, xDest, yDest, width, height, &dx0, &dy0, &dx1, &dy1);
  gdibitmap_detail::Format mf = gdibitmap_detail::FormatOf(*mask);
  for (int64_t y = std::max<int64_t>(0, std::min(dy0, dy1)); y < std::min<int64_t>(dst->height, std::max(dy0, dy1));
       ++y)
    for (int64_t x = std::max<int64_t>(0, std::min(dx0, dx1)); x < std::min<int64_t>(dst->width, std::max(dx0, dx1));
         ++x) {
      int64_t mx = xMask + (x - std::min(dx0, dx1)), my = yMask + (y - std::min(dy0, dy1));
      bool foreBit = mx >= 0 && my >= 0 && mx < mask->width && my < mask->height &&
                     mf.Read(mask->Row(int(my)), int(mx)) == RGB(255, 255, 255);
      size_t i = size_t(y) * size_t(dst->width) + size_t(x);
      if (foreBit) pixels[i] = foreImg[i];
    }
  return TRUE;
}

BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type) {
  auto dc = LookupDC(hdc);
  if (!dc || (type != FLOODFILLBORDER && type != FLOODFILLSURFACE)) return FALSE;
  brask::gdi::FoldOverlay(*dc);
  const brask::gdi::BrushObject* brush = dc->st.brush.get();
  double fx, fy;
  dc->ToDevice(x, y, &fx, &fy);
  if (!(std::isfinite(fx) && std::isfinite(fy))) return FALSE;
  int64_t px = std::llround(std::clamp(fx, -1e12, 1e12)), py = std::llround(std::clamp(fy, -1e12, 1e12));
  const int W = dc->width, H = dc->height;
  const auto* clip = dc->st.hasClip ? &dc->st.clip : nullptr;
  auto visible = [&](int64_t cx, int64_t cy) {
    return cx >= 0 && cy >= 0 && cx < W && cy < H && (!clip || clip->Contains(int32_t(cx), int32_t(cy)));
  };
  if (!visible(px, py)) return FALSE;
  color &= 0xFFFFFF;
  std::vector<COLORREF>& pixels = dc->Pixels();
  auto at = [&](int64_t cx, int64_t cy) { return pixels[size_t(cy) * size_t(W) + size_t(cx)]; };
  auto fillable = [&](int64_t cx, int64_t cy) {
    COLORREF c = at(cx, cy);
    return type == FLOODFILLBORDER ? c != color : c == color;
  };
  if (!fillable(px, py)) return FALSE;
  // The area first (a brush of the border colour must not stop the search), then the paint.
  std::vector<uint8_t> area(size_t(W) * size_t(H), 0);
  std::vector<std::pair<int, int>> stack{{int(px), int(py)}};
  while (!stack.empty()) {
    auto [sx, sy] = stack.back();
    stack.pop_back();
    if (area[size_t(sy) * size_t(W) + size_t(sx)]) continue;
    int l = sx, r = sx;
    while (l > 0 && visible(l - 1, sy) && !area[size_t(sy) * size_t(W) + size_t(l - 1)] && fillable(l - 1, sy)) --l;
    while (r + 1 < W && visible(r + 1, sy) && !area[size_t(sy) * size_t(W) + size_t(r + 1)] && fillable(r + 1, sy))
      ++r;
    for (int i = l; i <= r; ++i) area[size_t(sy) * size_t(W) + size_t(i)] = 1;
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= H) continue;
      bool inRun = false;
      for (int i = l; i <= r; ++i) {
        bool ok = visible(i, ny) && !area[size_t(ny) * size_t(W) + size_t(i)] && fillable(i, ny);
        if (ok && !inRun) stack.emplace_back(i, ny);
        inRun = ok;
      }
    }
  }
  const bool mono = gdibitmap_detail::IsMonoDC(*dc);
  for (int cy = 0; cy < H; ++cy)
    for (int cx = 0; cx < W; ++cx) {
      if (!area[size_t(cy) * size_t(W) + size_t(cx)]) continue;
      COLORREF c;
      if (!brask::gdi::BrushPixel(dc->st, brush, cx, cy, true, &c)) continue;
      pixels[size_t(cy) * size_t(W) + size_t(cx)] = mono ? gdibitmap_detail::MonoOf(c) : c;
    }
  return TRUE;
}

BOOL FloodFill(HDC hdc, int x, int y, COLORREF color) { return ExtFloodFill(hdc, x, y, color, FLOODFILLBORDER); }

HBRUSH CreatePatternBrush(HBITMAP hbm) {
  auto b = gdibitmap_detail::LookupBitmap(hbm);
  if (!b) return nullptr;
  gdibitmap_detail::SyncFromDC(*b);
  auto br = std::make_shared<brask::gdi::BrushObject>();
  br->style = BS_PATTERN;
  br->patW = b->width;
  br->patH = b->height;
  br->patMono = b->Mono();
  gdibitmap_detail::DecodeInto(*b, &br->pattern);
  return reinterpret_cast<HBRUSH>(brask::gdi::RegisterObject(br));
}

HBRUSH CreateDIBPatternBrushPt(const void* lpPackedDIB, UINT iUsage) {
  gdibitmap_detail::DibInfo d;
  auto* bmi = static_cast<const BITMAPINFO*>(lpPackedDIB);
  if (!gdibitmap_detail::ParseInfo(bmi, iUsage, &d)) return nullptr;
  // The bits follow the header, the masks and the colour table.
  size_t off = bmi->bmiHeader.biSize + d.colors.size() * sizeof(RGBQUAD);
  if (d.compression == BI_BITFIELDS && bmi->bmiHeader.biSize == sizeof(BITMAPINFOHEADER)) off += 12;
  gdibitmap_detail::Image img =
      gdibitmap_detail::DecodeDib(d, static_cast<const uint8_t*>(lpPackedDIB) + off, 0, UINT(d.height));
  auto br = std::make_shared<brask::gdi::BrushObject>();
  br->style = BS_DIBPATTERNPT;
  br->patW = img.w;
  br->patH = img.h;
  br->pattern = std::move(img.px);
  return reinterpret_cast<HBRUSH>(brask::gdi::RegisterObject(br));
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  auto dc = LookupDC(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF prev = dc->st.textColor;
  dc->st.textColor = color & 0xFFFFFF;
  return prev;
}

COLORREF GetTextColor(HDC hdc) {
  auto dc = LookupDC(hdc);
  return dc ? dc->st.textColor : CLR_INVALID;
}
