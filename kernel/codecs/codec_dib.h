// What the codec libraries share: packed DIBs read pixel by pixel, new DIB
// sections for decoded images, and file names with their "!" options.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gdi/wingdi.h"
#include "win/winfile.h"

namespace codec {

// The file name without options (cut at the first 0x01, else the first "!"),
// as an OS path.
inline std::string FilePath(const char* name, std::string* options = nullptr) {
  std::string s(name ? name : "");
  size_t at = s.find('\x01');
  if (at == std::string::npos) at = s.find('!');
  if (at != std::string::npos) {
    if (options) *options = s.substr(at + 1);
    s.resize(at);
  }
  return brask::OsPath(s);
}

// Reads the pixels of a packed DIB (header, colour entries, bits).
class DibReader {
 public:
  explicit DibReader(const BITMAPINFOHEADER* h) : h_(h) {
    depth_ = h->biBitCount;
    width_ = h->biWidth;
    height_ = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    stride_ = size_t(((int64_t(width_) * depth_ + 31) / 32) * 4);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(h) + h->biSize;
    if (h->biCompression == BI_BITFIELDS) {
      std::memcpy(masks_, p, 12);
      p += 12;
    } else if (depth_ == 16) {
      masks_[0] = 0x7C00, masks_[1] = 0x03E0, masks_[2] = 0x001F;
    } else if (depth_ == 32) {
      masks_[0] = 0xFF0000, masks_[1] = 0xFF00, masks_[2] = 0xFF;
    }
    colours_ = depth_ <= 8 ? (h->biClrUsed ? int(h->biClrUsed) : 1 << depth_) : int(h->biClrUsed);
    if (colours_ > 256) colours_ = 256;
    table_ = reinterpret_cast<const RGBQUAD*>(p);
    bits_ = p + 4 * (depth_ <= 8 ? colours_ : 0);
  }
  bool Valid() const {
    return width_ > 0 && height_ > 0 && (depth_ == 1 || depth_ == 4 || depth_ == 8 || depth_ == 16 ||
                                         depth_ == 24 || depth_ == 32) &&
           (h_->biCompression == BI_RGB || h_->biCompression == BI_BITFIELDS);
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Depth() const { return depth_; }
  int Colours() const { return colours_; }
  const RGBQUAD* Table() const { return table_; }
  // Picture row y from the top.
  const uint8_t* Row(int y) const {
    return bits_ + stride_ * size_t(h_->biHeight < 0 ? y : height_ - 1 - y);
  }
  int Index(int x, int y) const {
    const uint8_t* r = Row(y);
    switch (depth_) {
      case 1:
        return (r[x >> 3] >> (7 - (x & 7))) & 1;
      case 4:
        return (x & 1) ? r[x >> 1] & 15 : r[x >> 1] >> 4;
      default:
        return r[x];
    }
  }
  // Red, green, blue of a pixel.
  void Rgb(int x, int y, uint8_t* out) const {
    if (depth_ <= 8) {
      int i = Index(x, y);
      RGBQUAD q = i < colours_ ? table_[i] : RGBQUAD{0, 0, 0, 0};
      out[0] = q.rgbRed, out[1] = q.rgbGreen, out[2] = q.rgbBlue;
      return;
    }
    const uint8_t* r = Row(y);
    if (depth_ == 24) {
      out[0] = r[3 * x + 2], out[1] = r[3 * x + 1], out[2] = r[3 * x];
      return;
    }
    uint32_t v = depth_ == 16 ? uint32_t(r[2 * x] | r[2 * x + 1] << 8)
                              : uint32_t(r[4 * x] | r[4 * x + 1] << 8 | r[4 * x + 2] << 16 | uint32_t(r[4 * x + 3]) << 24);
    for (int c = 0; c < 3; ++c) out[c] = Field(v, masks_[c]);
  }
  // Picture row y as grey levels (one byte a pixel) or red, green, blue.
  void RowOut(int y, bool grey, uint8_t* line) const {
    for (int x = 0; x < width_; ++x) {
      uint8_t rgb[3];
      Rgb(x, y, rgb);
      if (grey)
        line[x] = rgb[0];
      else
        std::memcpy(line + 3 * size_t(x), rgb, 3);
    }
  }
  // True when the palette is the grey ramp of its depth or a two-entry black and white.
  bool GreyPalette() const {
    if (depth_ > 8) return false;
    for (int i = 0; i < colours_; ++i)
      if (table_[i].rgbRed != table_[i].rgbGreen || table_[i].rgbGreen != table_[i].rgbBlue) return false;
    return true;
  }
  int DpiX() const { return h_->biXPelsPerMeter > 0 ? int(h_->biXPelsPerMeter * 0.0254 + 0.5) : 0; }
  int DpiY() const { return h_->biYPelsPerMeter > 0 ? int(h_->biYPelsPerMeter * 0.0254 + 0.5) : 0; }

 private:
  static uint8_t Field(uint32_t v, uint32_t m) {
    if (!m) return 0;
    int shift = 0;
    while (!((m >> shift) & 1)) ++shift;
    uint32_t top = m >> shift;
    int bits = 0;
    while ((top >> bits) & 1) ++bits;
    uint32_t c = (v & m) >> shift;
    if (bits >= 8) return uint8_t(c >> (bits - 8));
    // Shifted up, the low bits filled with ones when the channel's top bit is set.
    const uint32_t v8 = c << (8 - bits);
    return uint8_t((c >> (bits - 1)) & 1 ? v8 | ((1u << (8 - bits)) - 1) : v8);
  }
  const BITMAPINFOHEADER* h_;
  int depth_ = 0, width_ = 0, height_ = 0, colours_ = 0;
  size_t stride_ = 0;
  uint32_t masks_[3] = {0, 0, 0};
  const RGBQUAD* table_ = nullptr;
  const uint8_t* bits_ = nullptr;
};

// A new bottom-up DIB section; rows are then written top row first through Row().
class DibMaker {
 public:
  DibMaker(int width, int height, int depth, const RGBQUAD* table, int colours, int dpiX = 0, int dpiY = 0) {
    std::vector<uint8_t> info(40 + 1024, 0);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    h->biSize = 40;
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = uint16_t(depth);
    h->biClrUsed = depth <= 8 ? uint32_t(colours) : 0;
    h->biXPelsPerMeter = dpiX > 0 ? int32_t(dpiX * 39.37007874015748) : 0;
    h->biYPelsPerMeter = dpiY > 0 ? int32_t(dpiY * 39.37007874015748) : 0;
    if (depth <= 8) std::memcpy(info.data() + 40, table, size_t(colours) * 4);
    void* bits = nullptr;
    bm_ = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint8_t*>(bits);
    height_ = height;
    stride_ = size_t(((int64_t(width) * depth + 31) / 32) * 4);
  }
  ~DibMaker() {
    if (bm_) DeleteObject(bm_);
  }
  bool ok() const { return bm_ && bits_; }
  uint8_t* Row(int y) { return bits_ + stride_ * size_t(height_ - 1 - y); }
  HBITMAP Release() {
    HBITMAP b = bm_;
    bm_ = nullptr;
    return b;
  }

 private:
  HBITMAP bm_ = nullptr;
  uint8_t* bits_ = nullptr;
  int height_ = 0;
  size_t stride_ = 0;
};

}  // namespace codec
