// Objects behind GDI handles and the device-context state shared by the GDI sources.
#pragma once

#include <cstdint>
#include <memory>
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
};

class DCObject : public GdiObject {
 public:
  explicit DCObject(int type) : GdiObject(type) {}
  brask::GdiDeviceInfo info;
  int width = 1, height = 1;
  std::vector<COLORREF> pixels;
  DCState st;
  std::vector<DCState> saved;

  // Logical to device as x' = a*x + c*y + e, y' = b*x + d*y + f.
  void Matrix(double m[6]) const;
  void ToDevice(double x, double y, double* dx, double* dy) const;
};

HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> LookupObject(HGDIOBJ h);
std::shared_ptr<DCObject> LookupDC(HDC hdc);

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
