// An image's part with another image laid over it, keyed by a colour or
// clipped by the other's AND region, as a new 32-bit bitmap.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "view/RoDIB.h"

namespace RoDIBCombine_detail {

// Even-odd test of a pixel's centre against a polygon.
bool InPolygon(const std::vector<DPoint>& poly, double x, double y) {
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const DPoint& a = poly[i];
    const DPoint& b = poly[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

bool SameColour(const RGBQUAD& a, const RGBQUAD& b) {
  return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

}  // namespace RoDIBCombine_detail

HBITMAP CRoDIB::MakeCombinedBitmap(int keyed, RECT area, POINT position, CRoDIB& other, RGBQUAD key, double scale,
                                   int count, POINT* polygon) {
  using namespace RoDIBCombine_detail;
  if (!m_hBitmap || !m_pBits || !other.m_hBitmap || !other.m_pBits) return nullptr;
  const int otherW = other.GetWidth(), otherH = std::abs(other.GetHeight());
  if (otherW < 1 || otherH < 1 || !(scale > 0)) return nullptr;
  const bool scaling = std::fabs(scale - 1) >= 0.001;
  const double s = scaling ? scale : 1.0;

  // The part: this image, the other where it is placed, and the area when set.
  RECT part{std::max(LONG(0), LONG(position.x)), std::max(LONG(0), LONG(position.y)),
            std::min(LONG(GetWidth()), LONG(position.x + otherW)),
            std::min(LONG(std::abs(GetHeight())), LONG(position.y + otherH))};
  if (area.left != 0 || area.right != 0) {
    part.left = std::max(part.left, area.left);
    part.top = std::max(part.top, area.top);
    part.right = std::min(part.right, area.right);
    part.bottom = std::min(part.bottom, area.bottom);
  }
  if (part.right <= part.left || part.bottom <= part.top) return nullptr;
  const int ox = std::abs(int(part.left - position.x)), oy = std::abs(int(part.top - position.y));
  const int partW = part.right - part.left, partH = part.bottom - part.top;
  // The other image's share of the part, in its own pixels.
  const int shareW = std::min(otherW - ox, partW), shareH = std::min(otherH - oy, partH);
  // With a scale the picture is the part seen at that scale.
  const int W = std::max(1, int(std::lround(partW / s))), H = std::max(1, int(std::lround(partH / s)));

  // The polygon is given in this image's pixels; in the picture a part pixel
  // p lies at p / scale, so that the key fills what the polygon covers.
  std::vector<DPoint> poly;
  if (keyed && count >= 1 && polygon != nullptr)
    for (int i = 0; i < count; ++i)
      poly.push_back(DPoint{(polygon[i].x - part.left) / s, (polygon[i].y - part.top) / s});

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = W;
  info.bmiHeader.biHeight = -H;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP out = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!out || !bits) {
    if (out) DeleteObject(out);
    return nullptr;
  }
  auto* pixels = static_cast<RGBQUAD*>(bits);
  HRGN andRgn = other.GetAndRGN();
  // A picture pixel stands for a block of part pixels. Shrunk, the block is
  // stretched in the black-on-white mode: its colours are ANDed, so that thin
  // dark lines stay; a key pixel of the other needs the whole block keyed.
  auto span = [s](int i, int limit, int* from, int* to) {
    *from = std::min(int(i * s), limit - 1);
    *to = std::clamp(int((i + 1) * s), *from + 1, limit);
  };
  auto andInto = [](RGBQUAD* acc, const RGBQUAD& q) {
    acc->rgbRed &= q.rgbRed;
    acc->rgbGreen &= q.rgbGreen;
    acc->rgbBlue &= q.rgbBlue;
  };
  for (int y = 0; y < H; ++y) {
    int sy0 = 0, sy1 = 0;
    span(y, partH, &sy0, &sy1);
    for (int x = 0; x < W; ++x) {
      int sx0 = 0, sx1 = 0;
      span(x, partW, &sx0, &sx1);
      RGBQUAD pixel{255, 255, 255, 0};
      for (int j = sy0; j < sy1; ++j)
        for (int i = sx0; i < sx1; ++i) andInto(&pixel, GetPixel(part.left + i, part.top + j));
      if (!poly.empty() && InPolygon(poly, x + 0.5, y + 0.5)) pixel = key;
      // The other image where it has pixels, inside its AND region, and (keyed) not of the key colour.
      if (sx0 < shareW && sy0 < shareH && (!andRgn || PtInRegion(andRgn, ox + sx0, oy + sy0))) {
        RGBQUAD over{255, 255, 255, 0};
        bool allKey = true;
        for (int j = sy0; j < std::min(sy1, shareH); ++j)
          for (int i = sx0; i < std::min(sx1, shareW); ++i) {
            const RGBQUAD q = other.GetPixel(ox + i, oy + j);
            andInto(&over, q);
            allKey = allKey && SameColour(q, key);
          }
        if (!keyed || !allKey) pixel = over;
      }
      pixel.rgbReserved = 0;
      pixels[size_t(y) * W + x] = pixel;
    }
  }
  if (!keyed || GetBitCount() != 1 || other.GetBitCount() != 1) return out;
  // Two one-bit images keyed give a monochrome picture: white is 1, every other colour 0.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colours[2];
  } mono{};
  mono.h = info.bmiHeader;
  mono.h.biBitCount = 1;
  mono.colours[1] = RGBQUAD{255, 255, 255, 0};
  void* monoBits = nullptr;
  HBITMAP result = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&mono), DIB_RGB_COLORS, &monoBits, nullptr, 0);
  if (result && monoBits) {
    const unsigned stride = CRoDIB::Stride(W, 1);
    auto* row = static_cast<BYTE*>(monoBits);
    std::memset(row, 0, size_t(stride) * H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (SameColour(pixels[size_t(y) * W + x], RGBQUAD{255, 255, 255, 0}))
          row[size_t(y) * stride + (x >> 3)] |= BYTE(0x80 >> (x & 7));
  } else if (result) {
    DeleteObject(result);
    result = nullptr;
  }
  DeleteObject(out);
  return result;
}
