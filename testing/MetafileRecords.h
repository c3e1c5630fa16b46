// Test helper: enhanced and Windows metafiles written record by record.
// Writes EMF and WMF bytes from their record layouts, so that tests can play
// known shapes and damage single fields.
#pragma once

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace metafile_records {

inline void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}
inline void Put16(std::string& s, uint16_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char(v >> 8));
}
inline uint32_t Get32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(s[at + size_t(i)]);
  return v;
}
inline void Set32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

// An enhanced metafile in logical units equal to device pixels (MM_TEXT): the
// picture frame covers (0,0)-(width,height) pixels at 96 dpi.
class EmfWriter {
 public:
  EmfWriter(int width, int height) : width_(width), height_(height) {}

  void Record(uint32_t type, const std::vector<int32_t>& params) {
    std::string r;
    Put32(r, type);
    Put32(r, uint32_t(8 + 4 * params.size()));
    for (int32_t p : params) Put32(r, uint32_t(p));
    body_ += r;
    ++records_;
  }
  void Raw(const std::string& record) {
    body_ += record;
    ++records_;
  }
  uint32_t NextHandle() { return ++handles_; }

  // Pen and brush made, selected and remembered.
  uint32_t Pen(int style, int width, uint32_t colour) {
    const uint32_t h = NextHandle();
    Record(38, {int32_t(h), style, width, 0, int32_t(colour)});
    Record(37, {int32_t(h)});
    return h;
  }
  uint32_t Brush(uint32_t colour) {
    const uint32_t h = NextHandle();
    Record(39, {int32_t(h), 0, int32_t(colour), 0});
    Record(37, {int32_t(h)});
    return h;
  }
  void NullBrush() { Record(37, {int32_t(0x80000005)}); }  // stock NULL_BRUSH
  void MoveTo(int x, int y) { Record(27, {x, y}); }
  void LineTo(int x, int y) { Record(54, {x, y}); }
  void Ellipse(int l, int t, int r, int b) { Record(42, {l, t, r, b}); }
  void Rectangle(int l, int t, int r, int b) { Record(43, {l, t, r, b}); }
  void Polygon(const std::vector<int32_t>& xy) { Poly(3, xy); }
  void Polyline(const std::vector<int32_t>& xy) { Poly(4, xy); }
  void Poly(uint32_t type, const std::vector<int32_t>& xy) {
    std::vector<int32_t> p = {0, 0, width_, height_, int32_t(xy.size() / 2)};
    p.insert(p.end(), xy.begin(), xy.end());
    Record(type, p);
  }
  void TextColour(uint32_t c) { Record(24, {int32_t(c)}); }
  void BkMode(int mode) { Record(18, {mode}); }
  // A font of the given height (logical units, negative: character height) and face.
  void Font(int height, const std::u16string& face) {
    const uint32_t h = NextHandle();
    std::string r;
    Put32(r, 82);
    Put32(r, 104);
    Put32(r, h);
    const int32_t lf[5] = {height, 0, 0, 0, 400};
    for (int32_t v : lf) Put32(r, uint32_t(v));
    for (int i = 0; i < 8; ++i) r.push_back(0);  // italic .. pitch and family
    r[8 + 4 + 20 + 5] = char(128);               // SHIFTJIS_CHARSET
    for (size_t i = 0; i < 32; ++i) Put16(r, i < face.size() ? uint16_t(face[i]) : 0);
    Raw(r);
    Record(37, {int32_t(h)});
  }
  void Text(int x, int y, const std::u16string& text) {
    std::string r;
    Put32(r, 84);
    const size_t chars = text.size();
    const uint32_t offString = 76, size = uint32_t(76 + ((chars * 2 + 3) & ~size_t(3)));
    Put32(r, size);
    for (int32_t v : {0, 0, -1, -1}) Put32(r, uint32_t(v));  // bounds
    Put32(r, 1);                                             // GM_COMPATIBLE
    Put32(r, 0);                                             // exScale, eyScale
    Put32(r, 0);
    Put32(r, uint32_t(x));
    Put32(r, uint32_t(y));
    Put32(r, uint32_t(chars));
    Put32(r, offString);
    Put32(r, 0);                                             // options
    for (int32_t v : {0, 0, -1, -1}) Put32(r, uint32_t(v));  // rectangle
    Put32(r, 0);                                             // no spacing array
    for (char16_t c : text) Put16(r, uint16_t(c));
    while (r.size() < size) r.push_back(0);
    Raw(r);
  }

  // The whole metafile: header, records, end record.
  std::string Bytes() const {
    std::string eof;
    Put32(eof, 14);
    Put32(eof, 20);
    Put32(eof, 0);
    Put32(eof, 0);
    Put32(eof, 20);
    std::string h;
    Put32(h, 1);
    Put32(h, 108);
    for (int32_t v : {0, 0, width_ - 1, height_ - 1}) Put32(h, uint32_t(v));  // bounds, pixels
    // Frame in hundredths of a millimetre at 96 dpi.
    for (int32_t v : {0, 0, (width_ - 1) * 2540 / 96, (height_ - 1) * 2540 / 96}) Put32(h, uint32_t(v));
    Put32(h, 0x464D4520);
    Put32(h, 0x10000);
    const uint32_t total = uint32_t(108 + body_.size() + eof.size());
    Put32(h, total);
    Put32(h, uint32_t(records_ + 2));
    Put16(h, uint16_t(handles_ + 1));
    Put16(h, 0);
    Put32(h, 0);  // description
    Put32(h, 0);
    Put32(h, 0);     // palette entries
    Put32(h, 1024);  // device 1024 x 768 pixels of 320 x 240 mm (96 dpi)
    Put32(h, 768);
    Put32(h, 270);
    Put32(h, 203);
    Put32(h, 0);  // pixel format, OpenGL
    Put32(h, 0);
    Put32(h, 0);
    Put32(h, 270000);
    Put32(h, 203000);
    return h + body_ + eof;
  }

 private:
  int32_t width_, height_;
  std::string body_;
  uint32_t records_ = 0, handles_ = 0;
};

// A Windows metafile in memory with an MM_ANISOTROPIC window of the given
// extent; parameters are 16-bit words.
class WmfWriter {
 public:
  void Record(uint16_t function, const std::vector<int16_t>& params) {
    std::string r;
    Put32(r, uint32_t(3 + params.size()));
    Put16(r, function);
    for (int16_t p : params) Put16(r, uint16_t(p));
    body_ += r;
    max_ = std::max<uint32_t>(max_, uint32_t(3 + params.size()));
    if (function == 0x02FA || function == 0x02FC || function == 0x02FB) ++objects_;
  }
  void Window(int w, int h) {
    Record(0x020B, {0, 0});                    // SetWindowOrg (y, x)
    Record(0x020C, {int16_t(h), int16_t(w)});  // SetWindowExt (y, x)
  }
  void Pen(int width, uint32_t colour) {
    Record(0x02FA, {0, int16_t(width), 0, int16_t(colour & 0xFFFF), int16_t(colour >> 16)});
    Record(0x012D, {int16_t(objects_ - 1)});
  }
  void Brush(uint32_t colour) {
    Record(0x02FC, {0, int16_t(colour & 0xFFFF), int16_t(colour >> 16), 0});
    Record(0x012D, {int16_t(objects_ - 1)});
  }
  void MoveTo(int x, int y) { Record(0x0214, {int16_t(y), int16_t(x)}); }
  void LineTo(int x, int y) { Record(0x0213, {int16_t(y), int16_t(x)}); }
  void Rectangle(int l, int t, int r, int b) { Record(0x041B, {int16_t(b), int16_t(r), int16_t(t), int16_t(l)}); }
  void Ellipse(int l, int t, int r, int b) { Record(0x0418, {int16_t(b), int16_t(r), int16_t(t), int16_t(l)}); }
  void Polygon(const std::vector<int16_t>& xy) {
    std::vector<int16_t> p = {int16_t(xy.size() / 2)};
    p.insert(p.end(), xy.begin(), xy.end());
    Record(0x0324, p);
  }

  std::string Bytes() const {
    std::string end;
    Put32(end, 3);
    Put16(end, 0);
    std::string h;
    Put16(h, 1);  // memory metafile
    Put16(h, 9);  // header words
    Put16(h, 0x0300);
    const uint32_t words = uint32_t(9 + (body_.size() + end.size()) / 2);
    Put16(h, uint16_t(words & 0xFFFF));
    Put16(h, uint16_t(words >> 16));
    Put16(h, uint16_t(objects_));
    Put16(h, uint16_t(max_ & 0xFFFF));
    Put16(h, uint16_t(max_ >> 16));
    Put16(h, 0);
    return h + body_ + end;
  }

 private:
  std::string body_;
  uint32_t max_ = 3;
  uint16_t objects_ = 0;
};

// Pixels of colour `ink` in `a` (rows of `w`) with no pixel of that colour in
// `b` within `reach` pixels: a tolerant comparison of two renderings.
inline int UnmatchedInk(const uint32_t* a, const uint32_t* b, int w, int h, uint32_t ink, int reach) {
  int misses = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (a[y * w + x] != ink) continue;
      bool found = false;
      for (int dy = -reach; dy <= reach && !found; ++dy)
        for (int dx = -reach; dx <= reach && !found; ++dx) {
          const int u = x + dx, v = y + dy;
          found = u >= 0 && v >= 0 && u < w && v < h && b[v * w + u] == ink;
        }
      if (!found) ++misses;
    }
  return misses;
}
inline int CountInk(const uint32_t* a, int w, int h, uint32_t ink) {
  int n = 0;
  for (int i = 0; i < w * h; ++i) n += a[i] == ink;
  return n;
}

}  // namespace metafile_records
