// Objects behind GDI handles and the device-context state shared by the GDI sources.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gdi/wingdi.h"

namespace brask::gdi {

// A set of pixels as y-bands of sorted, disjoint, half-open x spans.
struct Span {
  int32_t x0, x1;
  bool operator==(const Span&) const = default;
};
struct Band {
  int32_t y0, y1;
  std::vector<Span> spans;
};
struct RegionData {
  std::vector<Band> bands;

  static RegionData FromRect(int32_t l, int32_t t, int32_t r, int32_t b);
  // The union of rectangles in any order; empty ones (left >= right or top >= bottom) add nothing.
  static RegionData FromRects(const RECT* rects, size_t count);
  bool Empty() const { return bands.empty(); }
  bool Contains(int32_t x, int32_t y) const;
  // Spans of row y (null when the row is empty).
  const std::vector<Span>* Row(int32_t y) const;
  int Complexity() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
  RECT Box() const;
  static RegionData Combine(const RegionData& a, const RegionData& b, int mode);
};

class GdiObject {
 public:
  explicit GdiObject(int type) : type(type) {}
  virtual ~GdiObject();
  int type;
  bool stock = false;
};

class PenObject : public GdiObject {
 public:
  PenObject(int type) : GdiObject(type) {}
  DWORD style = PS_SOLID;  // full style word (type, style, cap, join)
  int width = 0;           // logical width (0 or 1 cosmetic: one pixel)
  COLORREF color = 0;
  UINT brushStyle = BS_SOLID;
  ULONG_PTR hatch = 0;
  std::vector<DWORD> user;  // PS_USERSTYLE entries
  bool geometric() const { return (style & PS_TYPE_MASK) == PS_GEOMETRIC; }
  int kind() const { return int(style & PS_STYLE_MASK); }
};

class BrushObject : public GdiObject {
 public:
  BrushObject() : GdiObject(OBJ_BRUSH) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  // Pattern brushes: pixels row by row from the top; a monochrome pattern takes
  // the DC's background colour for white and its text colour for black.
  std::vector<COLORREF> pattern;
  int patW = 0, patH = 0;
  bool patMono = false;
};

class DCObject;
class VectorOutput;

// Metafiles: their record bytes (empty for a metafile recorded to an SVG or PDF file).
class EnhMetaFileObject : public GdiObject {
 public:
  EnhMetaFileObject() : GdiObject(OBJ_ENHMETAFILE) {}
  std::string bytes;
};
class MetaFileObject : public GdiObject {
 public:
  MetaFileObject() : GdiObject(OBJ_METAFILE) {}
  std::string bytes;
};

// A bitmap in its own pixel format. Rows of a DIB section are DWORD-aligned and
// bottom-up unless created top-down; rows of a device bitmap are WORD-aligned, top-down.
class BitmapObject : public GdiObject {
 public:
  BitmapObject() : GdiObject(OBJ_BITMAP) {}
  int width = 1, height = 1;
  int bpp = 1;
  bool dib = false;
  bool topDown = true;
  DWORD compression = 0;              // BI_RGB or BI_BITFIELDS
  DWORD masks[3] = {0, 0, 0};         // red, green, blue masks of 16 and 32 bits per pixel
  int stride = 0;
  std::vector<uint8_t> bits;          // never reallocated: the DIB's bits pointer stays valid
  std::vector<RGBQUAD> colors;        // colour table of 1, 4 and 8 bits per pixel
  std::vector<uint8_t> shadow;        // bits as last synchronised with the DC's pixels
  std::vector<COLORREF> mirror;       // the DC's pixels as last synchronised with the bits
  std::weak_ptr<DCObject> dc;         // the memory DC it is selected into

  uint8_t* Row(int y) { return bits.data() + size_t(topDown ? y : height - 1 - y) * size_t(stride); }
  const uint8_t* Row(int y) const { return bits.data() + size_t(topDown ? y : height - 1 - y) * size_t(stride); }
  // A DC holding this bitmap converts its pixels at every call (formats other than 32-bit device bitmaps).
  bool NeedsSync() const { return dib || bpp != 32; }
  bool Mono() const { return !dib && bpp == 1; }
};

// A logical font and the outline face it resolved to (null: none could be had).
struct FontFaceData;
class FontObject : public GdiObject {
 public:
  FontObject() : GdiObject(OBJ_FONT) {}
  LOGFONTA lf{};
  std::shared_ptr<FontFaceData> face;
};

class RegionObject : public GdiObject {
 public:
  RegionObject() : GdiObject(OBJ_REGION) {}
  RegionData data;
};

// Attributes that SaveDC stacks and RestoreDC brings back.
struct DCState {
  std::shared_ptr<PenObject> pen;
  std::shared_ptr<BrushObject> brush;
  HGDIOBJ hpen = nullptr;
  HGDIOBJ hbrush = nullptr;
  int rop2 = R2_COPYPEN;
  int bkMode = OPAQUE;
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  int stretchMode = BLACKONWHITE;
  int fillMode = ALTERNATE;
  POINT brushOrg{0, 0};
  POINT pos{0, 0};
  int mapMode = MM_TEXT;
  POINT wndOrg{0, 0}, vpOrg{0, 0};
  SIZE wndExt{1, 1}, vpExt{1, 1};
  int graphicsMode = GM_COMPATIBLE;
  double world[6] = {1, 0, 0, 1, 0, 0};  // eM11 eM12 eM21 eM22 eDx eDy
  bool hasClip = false;
  RegionData clip;  // device coordinates, when hasClip
  int64_t stylePos = 0;  // running position of a cosmetic dash pattern
  std::shared_ptr<FontObject> font;
  HGDIOBJ hfont = nullptr;
  UINT textAlign = 0;
  int charExtra = 0;
};

class DCObject : public GdiObject, public std::enable_shared_from_this<DCObject> {
 public:
  explicit DCObject(int type) : GdiObject(type) {}
  brask::GdiDeviceInfo info;
  // Printers: the physical paper in pixels and the printable area's offset on
  // it (PHYSICALWIDTH/HEIGHT, PHYSICALOFFSETX/Y); 0 takes the printable size.
  int physWidth = 0, physHeight = 0, offsetX = 0, offsetY = 0;
  int width = 1, height = 1;
  // The surface, row by row. A blank surface holds no pixels until something
  // reads or writes them (a vector page may never need any); it is of its
  // blank colour then (white unless Blank was given another).
  std::vector<COLORREF>& Pixels() const {
    if (blank_) {
      pixels_.assign(size_t(width) * size_t(height), blankFill_);
      blank_ = false;
    }
    return pixels_;
  }
  size_t PixelCount() const { return blank_ ? size_t(width) * size_t(height) : pixels_.size(); }
  bool HoldsPixels() const { return !blank_; }
  // A surface of width x height in one colour, made at its first use.
  void Blank(COLORREF fill = RGB(255, 255, 255)) {
    blank_ = true;
    blankFill_ = fill;
    std::vector<COLORREF>().swap(pixels_);
  }
  void SetPixels(std::vector<COLORREF> px) {
    blank_ = false;
    pixels_ = std::move(px);
  }
  DCState st;
  std::vector<DCState> saved;
  // Path bracket: figures in device coordinates, recorded between BeginPath and EndPath.
  struct PathFigure {
    std::vector<double> xy;
    bool closed = false;
    // Per point after the first, empty when all are line ends: 0 a line's
    // end, 1 a cubic curve's first inner point (its second and its end follow).
    std::vector<uint8_t> curve;
  };
  int pathState = 0;  // 0 none, 1 recording, 2 ended
  std::vector<PathFigure> path;
  std::shared_ptr<BitmapObject> bitmap;  // selected bitmap of a memory DC (null: own buffer)
  HGDIOBJ hbitmap = nullptr;
  // Vector target (metafile DCs): the primitives go to it instead of the pixels.
  std::shared_ptr<VectorOutput> vector;
  // What the DC's maker keeps alive for as long as the DC lives (a printer
  // DC's job, which ends with it).
  std::shared_ptr<void> owned;
  // A window's back buffer: exclusive-or drawing lands on this overlay (same size),
  // which the window shows XORed over the back buffer.
  std::shared_ptr<DCObject> overlay;

  // Logical to device as x' = a*x + c*y + e, y' = b*x + d*y + f.
  void Matrix(double m[6]) const;
  void ToDevice(double x, double y, double* dx, double* dy) const;

 private:
  mutable std::vector<COLORREF> pixels_;
  mutable bool blank_ = false;
  COLORREF blankFill_ = RGB(255, 255, 255);
};

// Output of a DC that records vector graphics; everything in device coordinates.
// A run of text as the text functions lay it out, in device coordinates.
struct TextRun {
  double x = 0, y = 0;           // the baseline's start
  double angle = 0;              // of the baseline, radians counter-clockwise on the device
  double emHeight = 0;           // the character height
  double width = 0;              // the average character width asked for; 0: the face's own
  std::u32string text;
  std::vector<double> advances;  // one per character, along the baseline
  double box[8] = {};            // the corners of the text's cell
  LOGFONTA lf{};                 // weight, italic, underline, strike-out, character set, face
  std::string fontFile;          // the face it was laid out in: its file (UTF-8) and family name
  std::string family;
};

class VectorOutput {
 public:
  virtual ~VectorOutput() = default;
  // Text kept as text; false: it is drawn as its filled glyph outlines.
  virtual bool Text(const DCObject&, const TextRun&) { return false; }
  // Searchable, invisible text over a cell (device corners: baseline start and
  // end, top end and start) of a text drawn as outlines. `starts`, empty or one
  // per character: where each character starts along the baseline as a
  // fraction of its length (negative: after the character before it).
  virtual void Label(const DCObject&, const double[8], const std::u32string&, const std::vector<double>&) {}
  // Whether figures given to it may hold cubic curves.
  virtual bool Curves() const { return false; }
  // Figures as x,y pairs: outlined with the DC's pen, closed ones filled with its brush when `fill`.
  virtual void Figures(const DCObject& dc, const std::vector<DCObject::PathFigure>& figures, bool fill) = 0;
  // Rectangle [l,r) x [t,b) under a ternary raster operation that takes no source.
  virtual void BrushRect(const DCObject& dc, int64_t l, int64_t t, int64_t r, int64_t b, DWORD rop,
                         const BrushObject* brush) = 0;
  // Image of w x h pixels (rows from the top, straight alpha 0..255) stretched over (x0,y0)-(x1,y1).
  virtual void Image(const DCObject& dc, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int w, int h,
                     const std::vector<COLORREF>& px, const std::vector<uint8_t>& alpha, DWORD rop) = 0;
};

HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object);
// An information context: answers the device's queries, draws on one pixel.
HDC CreateInfoDC(const brask::GdiDeviceInfo& info);
// Fills closed figures (device coordinates, nonzero winding) in one colour under
// the DC's raster operation; recorded instead while a path is open.
void FillFigures(DCObject& dc, const std::vector<DCObject::PathFigure>& figures, COLORREF color);
// The system font that a DC starts with.
HGDIOBJ DefaultFont();
// Raster operations that only XOR the destination with something (pen, pattern or source):
// on a window they go to its overlay, so that drawing them twice leaves the back buffer alone.
inline bool IsXorRop2(int rop) { return rop == R2_XORPEN || rop == R2_NOT || rop == R2_NOTXORPEN || rop == R2_NOP; }
inline bool IsXorRop3(DWORD rop) {
  const uint32_t c = (rop >> 16) & 0xFF;
  return ((c ^ (c >> 1)) & 0x55) == 0x55;
}
// The pixel at index i that a raster operation changes. On a window, exclusive-or
// operations change the overlay; any other operation overwrites what the screen
// shows, so the overlay is first folded into the back buffer there.
inline COLORREF& TargetPixel(DCObject& dc, size_t i, bool xorOp) {
  // An overlay that holds no pixels yet is empty: nothing to fold.
  if (!dc.overlay || (!xorOp && !dc.overlay->HoldsPixels())) return dc.Pixels()[i];
  COLORREF& ov = dc.overlay->Pixels()[i];
  if (xorOp) return ov;
  dc.Pixels()[i] ^= ov;
  ov = 0;
  return dc.Pixels()[i];
}
// The pixel as shown: the back buffer XOR the overlay on a window.
inline COLORREF ShownPixel(const DCObject& dc, size_t i) {
  return dc.overlay && dc.overlay->HoldsPixels() ? (dc.Pixels()[i] ^ dc.overlay->Pixels()[i]) & 0xFFFFFF
                                                 : dc.Pixels()[i];
}
// Folds a window's whole overlay into its back buffer (for operations that write the pixels wholesale).
void FoldOverlay(DCObject& dc);
// Bitmap side of a DC: pixels brought in from the bitmap before a call and written back after it.
void BeginDCAccess(DCObject& dc);
void EndDCAccess(DCObject& dc);
// Makes a bitmap the DC's surface; returns the previous bitmap handle (null on failure).
HGDIOBJ SelectBitmap(DCObject& dc, HGDIOBJ h, const std::shared_ptr<GdiObject>& o);
// Writes the DC's pixels back to its bitmap and lets go of it.
void ReleaseBitmap(DCObject& dc);
HGDIOBJ DefaultBitmap();
int GetBitmapObject(const GdiObject& o, int c, void* pv);
std::shared_ptr<GdiObject> LookupObject(HGDIOBJ h);
std::shared_ptr<DCObject> LookupDC(HDC hdc);

// 8x8 hatch patterns; bit 0x80 is the leftmost pixel.
inline constexpr uint8_t kHatchBits[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0xFF},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

// Colour of a brush at device pixel (x, y), aligned to the brush origin; false
// where it leaves the pixel alone (null brush, transparent hatch background).
inline bool BrushPixel(const DCState& st, const BrushObject* b, int x, int y, bool opaque, COLORREF* c) {
  if (!b || b->style == BS_NULL) return false;
  if (b->style == BS_HATCHED) {
    int px = int((int64_t(x) - st.brushOrg.x) & 7), py = int((int64_t(y) - st.brushOrg.y) & 7);
    if (kHatchBits[b->hatch][py] & (0x80 >> px)) {
      *c = b->color;
      return true;
    }
    if (!opaque) return false;
    *c = st.bkColor;
    return true;
  }
  if ((b->style == BS_PATTERN || b->style == BS_DIBPATTERNPT) && b->patW > 0 && b->patH > 0) {
    int64_t px = (int64_t(x) - st.brushOrg.x) % b->patW, py = (int64_t(y) - st.brushOrg.y) % b->patH;
    if (px < 0) px += b->patW;
    if (py < 0) py += b->patH;
    COLORREF v = b->pattern[size_t(py) * size_t(b->patW) + size_t(px)];
    if (b->patMono) v = v == RGB(255, 255, 255) ? st.bkColor : st.textColor;
    *c = v;
    return true;
  }
  *c = b->color;
  return true;
}

// Ternary raster operation over pattern, source and destination bits (24 bits).
inline COLORREF ApplyRop3(DWORD rop, COLORREF p, COLORREF s, COLORREF d) {
  const uint32_t code = (rop >> 16) & 0xFF;
  switch (code) {
    case 0xCC: return s & 0xFFFFFF;
    case 0xF0: return p & 0xFFFFFF;
    case 0x66: return (s ^ d) & 0xFFFFFF;
    case 0x5A: return (p ^ d) & 0xFFFFFF;
    case 0x88: return s & d & 0xFFFFFF;
    case 0xEE: return (s | d) & 0xFFFFFF;
    default: break;
  }
  uint32_t r = 0;
  for (int k = 0; k < 8; ++k) {
    if (!(code & (1u << k))) continue;
    r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
  }
  return r & 0xFFFFFF;
}
inline bool RopUsesSource(DWORD rop) {
  uint32_t c = (rop >> 16) & 0xFF;
  return ((c >> 2) ^ c) & 0x33;
}
inline bool RopUsesPattern(DWORD rop) {
  uint32_t c = (rop >> 16) & 0xFF;
  return ((c >> 4) ^ c) & 0x0F;
}

// Raster operation of a pen colour on a destination pixel (24 bits).
inline COLORREF ApplyRop2(int rop, COLORREF d, COLORREF p) {
  uint32_t r;
  switch (rop) {
    case R2_BLACK: r = 0; break;
    case R2_NOTMERGEPEN: r = ~(d | p); break;
    case R2_MASKNOTPEN: r = d & ~p; break;
    case R2_NOTCOPYPEN: r = ~p; break;
    case R2_MASKPENNOT: r = p & ~d; break;
    case R2_NOT: r = ~d; break;
    case R2_XORPEN: r = d ^ p; break;
    case R2_NOTMASKPEN: r = ~(d & p); break;
    case R2_MASKPEN: r = d & p; break;
    case R2_NOTXORPEN: r = ~(d ^ p); break;
    case R2_NOP: r = d; break;
    case R2_MERGENOTPEN: r = d | ~p; break;
    case R2_MERGEPEN: r = d | p; break;
    case R2_MERGEPENNOT: r = p | ~d; break;
    case R2_WHITE: r = 0xFFFFFF; break;
    default: r = p; break;  // R2_COPYPEN
  }
  return r & 0xFFFFFF;
}

}  // namespace brask::gdi
