// Pixel filters of the device-independent bitmap: depth changes with grey
// and monochrome conversion, thinning, edge detection, expansion, inversion,
// 3 by 3 and point filters and flood fill.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <new>
#include <random>
#include <vector>

#include "view/RoDIB.h"
#include "view/RoDIBBits.h"

namespace RoDIBFilter_detail {

int Grey(const RGBQUAD& q) {
  const int g = static_cast<int>(0.11 * q.rgbBlue + 0.59 * q.rgbGreen + 0.3 * q.rgbRed);
  return g >= 254 ? 255 : g;
}

// One byte per pixel of a one-bit image: 1 foreground (clear bit), 0 background.
std::vector<uint8_t> Unpack(const CRoDIB& d, int W, int H) {
  std::vector<uint8_t> v(static_cast<size_t>(W) * H);
  for (int r = 0; r < H; ++r)
    for (int x = 0; x < W; ++x) v[static_cast<size_t>(r) * W + x] = d.GetPixel1(x, r) ? 0 : 1;
  return v;
}

void Pack(BYTE* bits, unsigned stride, const std::vector<uint8_t>& v, int W, int H) {
  for (int r = 0; r < H; ++r) {
    BYTE* row = bits + static_cast<size_t>(r) * stride;
    for (int x = 0; x < W; ++x) {
      const BYTE bit = BYTE(0x80 >> (x & 7));
      if (v[static_cast<size_t>(r) * W + x])
        row[x >> 3] = BYTE(row[x >> 3] & ~bit);
      else
        row[x >> 3] = BYTE(row[x >> 3] | bit);
    }
  }
}

}  // namespace RoDIBFilter_detail

using RoDIBFilter_detail::Pack;
using RoDIBFilter_detail::Unpack;

int CRoDIB::DoThinning(int type) {
  if (!HasImage() || GetBitCount() != 1) return -1;
  int r = 0;
  try {
    r = type == 1 ? ThinHilditch() : ThinTwoPass();
  } catch (const std::bad_alloc&) {
    // The image is written only at the end: it stays as it was.
    return type == 1 ? -1001 : -9;
  }
  if (r == 0) ++m_nModified;
  return r;
}

int CRoDIB::ThinTwoPass() {
  const int W = GetWidth(), H = std::abs(GetHeight());
  std::vector<uint8_t> img = Unpack(*this, W, H);
  auto at = [&](const std::vector<uint8_t>& v, int x, int y) -> int {
    return x < 0 || y < 0 || x >= W || y >= H ? 0 : v[static_cast<size_t>(y) * W + x];
  };
  int subs = 0;
  for (bool changed = true; changed;) {
    changed = false;
    for (int step = 0; step < 2; ++step, ++subs) {
      const std::vector<uint8_t> copy = img;
      for (int y = 0; y < H; ++y) {
        if (ShowProgress((100 * y / std::max(H, 1) + 100 * subs) / 20) == -9999) return -9999;
        for (int x = 0; x < W; ++x) {
          if (!at(copy, x, y)) continue;
          const int p[9] = {at(copy, x, y - 1),     at(copy, x + 1, y - 1), at(copy, x + 1, y),
                            at(copy, x + 1, y + 1), at(copy, x, y + 1),     at(copy, x - 1, y + 1),
                            at(copy, x - 1, y),     at(copy, x - 1, y - 1), at(copy, x, y - 1)};
          int B = 0, A = 0;
          for (int k = 0; k < 8; ++k) {
            B += p[k];
            if (!p[k] && p[k + 1]) ++A;
          }
          // p[0] P2, p[2] P4, p[4] P6, p[6] P8
          const bool c = step == 0 ? (p[0] * p[2] * p[4] == 0 && p[2] * p[4] * p[6] == 0)
                                   : (p[0] * p[2] * p[6] == 0 && p[0] * p[4] * p[6] == 0);
          if (B >= 2 && B <= 6 && A == 1 && c) {
            img[static_cast<size_t>(y) * W + x] = 0;
            changed = true;
          }
        }
      }
    }
  }
  Pack(m_pBits, m_nLineBytes, img, W, H);
  return 0;
}

int CRoDIB::ThinHilditch() {
  const int W = GetWidth(), H = std::abs(GetHeight());
  std::vector<uint8_t> v = Unpack(*this, W, H);
  // Outside the image counts as foreground for the border test only, so that
  // no stroke is thinned from the image's edge; for the end-point, isolation
  // and connectivity tests it is background, or a stroke along the edge would
  // look like the rim of a larger area and be thinned away entirely.
  auto val = [&](int x, int y, int outside) -> int {
    if (x < 0 || y < 0 || x >= W || y >= H) return outside;
    const int b = v[static_cast<size_t>(y) * W + x];
    return b == 2 ? -1 : b;
  };
  auto connectivity = [](const int* xs) {
    int yk[10];
    for (int k = 1; k <= 8; ++k) yk[k] = (xs[k] == 1 || xs[k] == -1) ? 1 : 0;
    yk[9] = yk[1];
    int n = 0;
    for (int k = 1; k <= 7; k += 2) n += yk[k] * (1 - yk[k + 1] * yk[k + 2]);
    return n;
  };
  for (int pass = 0;; ++pass) {
    int marked = 0;
    for (int y = 0; y < H; ++y) {
      if (ShowProgress((100 * y / std::max(H, 1) + 100 * pass) / 20) == -9999) return -9999;
      for (int x = 0; x < W; ++x) {
        if (v[static_cast<size_t>(y) * W + x] != 1) continue;
        auto around = [&](int* xs, int outside) {
          const int dx[8] = {0, -1, -1, -1, 0, 1, 1, 1}, dy[8] = {1, 1, 0, -1, -1, -1, 0, 1};
          for (int k = 0; k < 8; ++k) xs[k + 1] = val(x + dx[k], y + dy[k], outside);
        };
        int xs[10] = {};
        around(xs, 1);
        if (4 - (std::abs(xs[1]) + std::abs(xs[3]) + std::abs(xs[5]) + std::abs(xs[7])) < 1) continue;
        around(xs, 0);
        int sum = 0, ones = 0;
        for (int k = 1; k <= 8; ++k) {
          sum += std::abs(xs[k]);
          if (xs[k] == 1) ++ones;
        }
        if (sum < 2 || ones < 1 || connectivity(xs) != 1) continue;
        bool keeps = true;
        for (int k = 1; k <= 8 && keeps; ++k) {
          if (xs[k] != -1) continue;
          const int saved = xs[k];
          xs[k] = 0;
          keeps = connectivity(xs) == 1;
          xs[k] = saved;
        }
        if (!keeps) continue;
        v[static_cast<size_t>(y) * W + x] = 2;
        ++marked;
      }
    }
    for (uint8_t& b : v)
      if (b == 2) b = 0;
    if (!marked) break;
  }
  Pack(m_pBits, m_nLineBytes, v, W, H);
  return 0;
}

int CRoDIB::DoEdgeDetect() {
  if (!HasImage() || GetBitCount() != 1) return -1;
  const int W = GetWidth(), H = std::abs(GetHeight());
  std::vector<uint8_t> in, out;
  try {
    in.resize(static_cast<size_t>(W) * H);
    out.resize(in.size());
  } catch (const std::bad_alloc&) {
    return -1001;
  }
  for (int r = 0; r < H; ++r)
    for (int x = 0; x < W; ++x) in[static_cast<size_t>(r) * W + x] = GetPixel1(x, r) ? 255 : 0;
  out = in;
  for (int y = 1; y < H - 1; ++y) {
    if (ShowProgress(100 * y / H) == -9999) return -9999;
    for (int x = 1; x < W - 1; ++x) {
      int sum = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          sum += in[static_cast<size_t>(y + dy) * W + x + dx] * (dx == 0 && dy == 0 ? 8 : -1);
      const int v = std::min(255, std::abs(sum * 250 / 1000));
      out[static_cast<size_t>(y) * W + x] = 255 - v < m_nWhiteLevel ? 0 : 255;
    }
  }
  for (uint8_t& b : out) b = b ? 0 : 1;  // to foreground flags for packing
  Pack(m_pBits, m_nLineBytes, out, W, H);
  ++m_nModified;
  return 0;
}

int CRoDIB::DoExpansion() {
  if (!HasImage() || GetBitCount() != 1) return -1;
  const int W = GetWidth(), H = std::abs(GetHeight());
  std::vector<uint8_t> in, out;
  try {
    in = Unpack(*this, W, H);
    out = in;
  } catch (const std::bad_alloc&) {
    return -1001;
  }
  auto fg = [&](int x, int y) { return in[static_cast<size_t>(y) * W + x] != 0; };
  for (int y = 1; y < H - 1; ++y) {
    if (ShowProgress(100 * y / H) == -9999) return -9999;
    for (int x = 1; x < W - 1; ++x) {
      if (fg(x, y)) continue;
      const bool left = !fg(x - 1, y - 1) && !fg(x - 1, y) && !fg(x - 1, y + 1);
      const bool middle = !fg(x, y - 1) && !fg(x, y + 1);
      const bool right = !fg(x + 1, y - 1) && !fg(x + 1, y) && !fg(x + 1, y + 1);
      if (!(left || middle || right)) out[static_cast<size_t>(y) * W + x] = 1;
    }
  }
  Pack(m_pBits, m_nLineBytes, out, W, H);
  ++m_nModified;
  return 0;
}

int CRoDIB::DoReverseData() {
  if (!HasImage()) return 0;
  const int H = std::abs(GetHeight());
  auto invert = [&](int r) {
    BYTE* row = Row(r);
    for (unsigned i = 0; i < m_nLineBytes; ++i) row[i] = BYTE(~row[i]);
  };
  for (int r = 0; r < H; ++r) {
    if (ShowProgress(100 * r / H) == -9999) {
      // A cancelled inversion leaves the image as it was.
      for (int done = 0; done < r; ++done) invert(done);
      return -9999;
    }
    invert(r);
  }
  return 0;
}

namespace RoDIBFilter_detail {

// The process's own generator for the noise filter: it leaves rand() alone.
std::minstd_rand& Noise() {
  static std::minstd_rand gen(static_cast<unsigned>(std::time(nullptr)));
  return gen;
}

bool GreyPalette(const CRoDIB& d) {
  const int n = d.ColorCount();
  const RGBQUAD* c = d.GetColors();
  for (int i = 0; i < n; ++i)
    if (c[i].rgbRed != c[i].rgbGreen || c[i].rgbGreen != c[i].rgbBlue) return false;
  return n > 0;
}

int PointRule(int mode, double s, double t, int L, int value) {
  // A negative value has the factor 0: contrast then gives the middle level.
  if (value == 0) return 0;
  if (value > 100) return L - 1;
  double r = 0;
  if (mode == 4) r = s * t;
  if (mode == 5) r = s * t - (t - 1) * L * 0.5;
  if (mode == 6) r = std::pow(s / L, 1 / t) * L;
  // Limited before the cut to whole levels: near value 100 the factor passes
  // every int.
  if (!(r > 0)) return 0;
  return r >= L - 1 ? L - 1 : static_cast<int>(r);
}

}  // namespace RoDIBFilter_detail

int CRoDIB::DoDifference(int mode, int value) {
  using namespace RoDIBFilter_detail;
  if (!m_pBits || GetWidth() <= 0 || GetHeight() == 0) return -1;
  const int depth = GetBitCount();
  if (mode == 50) {
    Noise().seed(static_cast<unsigned>(std::time(nullptr)));
    if (value < 1 || value > 99) value = 3;
  }
  const bool point = mode >= 4 && mode <= 6;
  if ((depth == 4 || depth == 8) && mode != 20 && mode != 21 && mode != 50 && !GreyPalette(*this)) return -2;
  if (depth == 1 && point) return -2;
  double t = 0;
  if (value > 0) {
    t = std::tan(value / 100.0 * 3.14159265358979 * 0.5);
    if (std::fabs(t) <= 1e-7) t = 1;
  }
  if (point && (depth == 4 || depth == 8)) {
    const int n = ColorCount();
    for (int i = 0; i < n; ++i) {
      RGBQUAD& q = m_bmi.colors[i];
      auto map = [&](BYTE c) { return BYTE(PointRule(mode, c, t, 256, value)); };
      q.rgbRed = map(q.rgbRed);
      q.rgbGreen = map(q.rgbGreen);
      q.rgbBlue = map(q.rgbBlue);
    }
    if (m_hBitmap) {
      // The section keeps a colour table of its own.
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, m_hBitmap);
      SetDIBColorTable(dc, 0, UINT(n), m_bmi.colors);
      SelectObject(dc, old);
      DeleteDC(dc);
    }
    return 0;
  }
  const int W = GetWidth(), H = std::abs(GetHeight());
  const int channels = depth > 8 ? 3 : 1;
  DWORD redMask = 0;
  std::memcpy(&redMask, m_bmi.colors, sizeof redMask);
  const bool is565 = depth == 16 && m_bmi.hdr.biCompression == BI_BITFIELDS && redMask == 0xF800;
  auto levels = [&](int c) { return depth == 4 ? 16 : depth == 16 ? (is565 && c == 1 ? 64 : 32) : 256; };
  auto get = [&](int x, int r, int c) -> int {
    const BYTE* row = Row(r);
    switch (depth) {
      case 1: return ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
      case 4:
      case 8: return roGetIndex(row, x, depth);
      case 16: {
        const int v = row[2 * x] | (row[2 * x + 1] << 8);
        if (c == 0) return v & 0x1F;
        if (c == 1) return is565 ? (v >> 5) & 0x3F : (v >> 5) & 0x1F;
        return is565 ? (v >> 11) & 0x1F : (v >> 10) & 0x1F;
      }
      default: return row[x * (depth / 8) + c];
    }
  };
  std::vector<BYTE> copy;
  try {
    copy.resize(static_cast<size_t>(m_nLineBytes) * H);
  } catch (const std::bad_alloc&) {
    return -1009;
  }
  std::memcpy(copy.data(), m_pBits, copy.size());
  auto put = [&](int x, int r, int c, int v) {
    BYTE* row = copy.data() + static_cast<size_t>(r) * m_nLineBytes;
    switch (depth) {
      case 1: {
        const BYTE bit = BYTE(0x80 >> (x & 7));
        row[x >> 3] = v < m_nWhiteLevel ? BYTE(row[x >> 3] & ~bit) : BYTE(row[x >> 3] | bit);
        break;
      }
      case 4:
      case 8: roSetIndex(row, x, depth, v); break;
      case 16: {
        int w = row[2 * x] | (row[2 * x + 1] << 8);
        if (c == 0) w = (w & ~0x1F) | (v & 0x1F);
        if (c == 1) w = is565 ? (w & ~0x7E0) | ((v & 0x3F) << 5) : (w & ~0x3E0) | ((v & 0x1F) << 5);
        if (c == 2) w = is565 ? (w & ~0xF800) | ((v & 0x1F) << 11) : (w & ~0x7C00) | ((v & 0x1F) << 10);
        row[2 * x] = BYTE(w);
        row[2 * x + 1] = BYTE(w >> 8);
        break;
      }
      default: row[x * (depth / 8) + c] = BYTE(v);
    }
  };
  const bool box = mode == 0 || mode == 1 || mode == 2 || mode == 3 || mode == 50;
  if (!box && !point && mode != 20 && mode != 21) return 0;  // not a filter of the family: nothing to do
  for (int r = 0; r < H; ++r) {
    if (ShowProgress(100 * r / H) == -9999) return -9999;
    if (box && (r < 1 || r > H - 2)) continue;
    for (int x = box ? 1 : 0; x < (box ? W - 1 : W); ++x) {
      for (int c = 0; c < channels; ++c) {
        const int L = levels(c);
        int out = 0;
        if (mode == 20) {
          out = get(x, H - 1 - r, c);
        } else if (mode == 21) {
          out = get(W - 1 - x, r, c);
        } else if (point) {
          out = PointRule(mode, get(x, r, c), t, L, value);
        } else {
          int s[9];
          int k = 0;
          for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) s[k++] = get(x + dx, r + dy, c);
          if (mode == 0) {
            std::nth_element(s, s + 4, s + 9);
            out = s[4];
          } else if (mode == 1) {
            int sum = 0;
            for (int v : s) sum += v;
            out = sum / 9;
          } else if (mode == 2 || mode == 3) {
            const int d = (s[0] + s[1] + s[2] + s[3]) - (s[5] + s[6] + s[7] + s[8]);
            out = std::min(mode == 2 ? std::abs(d) : std::max(d, 0), L - 1);
          } else {
            out = s[4];
            if (static_cast<int>(Noise()() % 100) < value) out = static_cast<int>(Noise()() % L);
          }
        }
        put(x, r, c, out);
      }
    }
  }
  std::memcpy(m_pBits, copy.data(), copy.size());
  return 0;
}

int CRoDIB::DoChangeColorDepths(int depth, int standard) {
  using RoDIBFilter_detail::Grey;
  if (!HasImage()) return -1;
  const bool asked15 = depth == 15;
  if (asked15) depth = 16;
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) return -1;
  const int W = GetWidth(), H = std::abs(GetHeight());
  HeaderArea area{};
  BITMAPINFOHEADER& h = area.hdr;
  h = m_bmi.hdr;
  h.biSize = 40;
  h.biBitCount = WORD(depth);
  h.biCompression = BI_RGB;
  h.biClrUsed = h.biClrImportant = 0;
  const unsigned stride = Stride(W, depth);
  if (stride == 0) return -1;
  h.biSizeImage = stride * unsigned(H);
  if (depth == 16) {
    h.biCompression = BI_BITFIELDS;
    const DWORD m565[3] = {0xF800, 0x07E0, 0x001F}, m555[3] = {0x7C00, 0x03E0, 0x001F};
    std::memcpy(area.colors, asked15 ? m555 : m565, sizeof m565);
  } else if (depth == 1) {
    area.colors[0] = RGBQUAD{0, 0, 0, 0};
    area.colors[1] = RGBQUAD{255, 255, 255, 0};
  } else if (depth <= 8) {
    // The grey or the system palette of a new image of this depth.
    SetStdPallete(depth, standard ? 1 : 0, area.colors);
  }
  BYTE* bits = nullptr;
  HBITMAP bm = roCreateSection(area, &bits);
  // The image stays; the caller is told that it was not converted.
  if (!bm) return -1001;
  std::memset(bits, 0, size_t(stride) * size_t(H));
  for (int r = 0; r < H; ++r) {
    if (ShowProgress(100 * r / H) == -9999) {
      DeleteObject(bm);
      return -9999;
    }
    const int y = IsBottomup() ? H - 1 - r : r;
    BYTE* row = bits + size_t(r) * stride;
    for (int x = 0; x < W; ++x) {
      const RGBQUAD q = GetPixel(x, y);
      const int g = Grey(q);
      switch (depth) {
        case 1: roSetIndex(row, x, 1, g >= m_nWhiteLevel ? 1 : 0); break;
        case 4:
        case 8:
          roSetIndex(row, x, depth, standard ? GetPalleteIndex(q, 1 << depth, area.colors) : (depth == 4 ? g / 16 : g));
          break;
        case 16: {
          const int w = asked15 ? ((q.rgbRed >> 3) << 10) | ((q.rgbGreen >> 3) << 5) | (q.rgbBlue >> 3)
                                : ((q.rgbRed >> 3) << 11) | ((q.rgbGreen >> 2) << 5) | (q.rgbBlue >> 3);
          row[2 * x] = BYTE(w);
          row[2 * x + 1] = BYTE(w >> 8);
          break;
        }
        default: {
          BYTE* p = row + x * (depth / 8);
          p[0] = q.rgbBlue;
          p[1] = q.rgbGreen;
          p[2] = q.rgbRed;
          if (depth == 32) p[3] = 0;
        }
      }
    }
  }
  HRGN keep = m_hTransparentRgn;
  m_hTransparentRgn = nullptr;
  TakeSection(area, bm, bits);
  m_hTransparentRgn = keep;
  m_bMonoTone = depth == 1 ? 1 : (depth <= 8 ? (standard ? 0 : 1) : 0);
  ++m_nModified;
  return 0;
}

int CRoDIB::ToMonoChrome(int level) {
  const int saved = m_nWhiteLevel;
  if (level > 0) m_nWhiteLevel = level;
  const int r = DoChangeColorDepths(1, 0);
  if (level > 0) m_nWhiteLevel = saved;
  if (r == 0) m_bMonoTone = 1;
  return r;
}

int CRoDIB::ToGrayScale() {
  const int r = DoChangeColorDepths(8, 0);
  if (r == 0) m_bMonoTone = 1;
  return r;
}

int CRoDIB::DoPaintFill(int x, int y, RGBQUAD colour) {
  if (!m_hBitmap) return 0;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, m_hBitmap);
  HBRUSH brush = CreateSolidBrush(RGBQUADtoCOLORREF(colour));
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  ExtFloodFill(dc, x, y, ::GetPixel(dc, x, y), FLOODFILLSURFACE);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteDC(dc);
  return 0;
}
