// Pictures on a view: bitmaps placed, stretched, rotated, recoloured and
// transparent through prepared copies in the view's picture cache, quarter-size
// copies of huge bitmaps, pixel cells at strong enlargements, enhanced
// metafiles played, and outlines.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/RoTimePrint.h"
#include "base/RoWinUtil.h"
#include "view/RoDIB.h"
#include "view/RoGdi.h"
#include "view/RoImageFile.h"
#include "view/RoImageStretch.h"
#include "view/RoView.h"

namespace RoViewPicture_detail {

struct DPt {
  double x, y;
};

// Clips a polygon to a rectangle (Sutherland-Hodgman).
std::vector<DPt> ClipToRect(std::vector<DPt> poly, double x0, double y0, double x1, double y1) {
  auto clip = [&](auto inside, auto cross) {
    std::vector<DPt> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const DPt a = poly[i], b = poly[(i + 1) % poly.size()];
      const bool ia = inside(a), ib = inside(b);
      if (ia) out.push_back(a);
      if (ia != ib) out.push_back(cross(a, b));
    }
    poly.swap(out);
  };
  auto atX = [](DPt a, DPt b, double x) { return DPt{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
  auto atY = [](DPt a, DPt b, double y) { return DPt{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
  clip([&](DPt p) { return p.x >= x0; }, [&](DPt a, DPt b) { return atX(a, b, x0); });
  clip([&](DPt p) { return p.x <= x1; }, [&](DPt a, DPt b) { return atX(a, b, x1); });
  clip([&](DPt p) { return p.y >= y0; }, [&](DPt a, DPt b) { return atY(a, b, y0); });
  clip([&](DPt p) { return p.y <= y1; }, [&](DPt a, DPt b) { return atY(a, b, y1); });
  return poly;
}

constexpr double kPi = 3.141592653589793;

COLORREF Complement(COLORREF c) { return (~c) & 0xFFFFFF; }

// Gives a one-bit or grey copy the colour table c0 to c1: its two entries, or a
// ramp over all of them. The copy is replaced by a section with that table, so
// that no device context (and its pixel buffer) is needed.
HBITMAP Recolour(HBITMAP copy, COLORREF c0, COLORREF c1) {
  DIBSECTION ds{};
  if (GetObjectA(copy, sizeof ds, &ds) != int(sizeof ds) || ds.dsBmih.biBitCount > 8 || !ds.dsBm.bmBits) return copy;
  const int n = ds.dsBmih.biClrUsed ? int(std::min<DWORD>(ds.dsBmih.biClrUsed, 256)) : 1 << ds.dsBmih.biBitCount;
  CRoDIB::HeaderArea area{};
  area.hdr = ds.dsBmih;
  area.hdr.biSize = 40;
  area.hdr.biClrUsed = DWORD(n);
  // Rounded to nearest on both sides, so that the last entry is c1 itself.
  auto channel = [&](int a, int b, int i) {
    return BYTE(std::clamp(a + int(std::floor(i * double(b - a) / std::max(n - 1, 1) + 0.5)), 0, 255));
  };
  for (int i = 0; i < n; ++i)
    area.colors[i] = RGBQUAD{channel(GetBValue(c0), GetBValue(c1), i), channel(GetGValue(c0), GetGValue(c1), i),
                             channel(GetRValue(c0), GetRValue(c1), i), 0};
  BYTE* bits = nullptr;
  HBITMAP made = roCreateSection(area, &bits);
  if (!made) return copy;
  std::memcpy(bits, ds.dsBm.bmBits, size_t(ds.dsBm.bmWidthBytes) * size_t(std::abs(ds.dsBm.bmHeight)));
  DeleteObject(copy);
  return made;
}

// The request as DrawPicture takes it, with what its frame, colour and
// options ask for.
struct PictureRequest {
  long id, sub;  // the prepared copy's keys in the view's cache
  int frame;
  int colour;  // colour number in bits 0-11
  unsigned long options;
  COLORREF transparentColour;
  bool filled;     // the outline filled in the colour instead of the pixels
  bool xorMode;    // the outline inverted instead of drawn
  bool framed;     // the outline drawn over the pixels too
  int optionMode;  // the stretch mode asked for (bits 16-19 of the options)
};

// The device the pass draws on.
struct PictureTarget {
  int technology;
  bool display;  // a raster display, not a metafile
  RECT clip;     // the clip box, grown by 5 pixels
  bool yUp;      // logical y grows up the device (metric mapping modes)
  int depth;     // bits per pixel of the target
};

// The bitmap or enhanced metafile the picture handle holds; for anything else
// a stand-in size of the outline.
struct PictureBitmap {
  HBITMAP bitmap = nullptr;
  HENHMETAFILE metafile = nullptr;
  int width = 0, height = 0, bitsPerPixel = 0;
};

// The view's mapping from drawing to device coordinates.
struct DeviceMapping {
  double scaleX, scaleY, factor;
  double originX, originY;  // the visible area's low corner, scaled
  RECT client;
  bool yUp;
};

// Where the picture lies, in drawing and in device coordinates.
struct PicturePlacement {
  DPt corner[4]{};               // aligned on the insertion point and turned about it
  DPt device[4]{};               // the corners on the device, unrounded
  POINT outline[4]{};            // the corners on the device, rounded
  int deviceW = 0, deviceH = 0;  // the unturned size in pixels
  double turned = 0;             // the angle in [0, 360)
  int turnHundredths = 0;        // the angle in hundredths of a degree, 0 .. 35999
};

// The bitmap pixels are taken from: the picture or its quarter-size copy.
struct PictureSource {
  HBITMAP bitmap;
  int width, height;
};

// The source pixels that show and where they go: source pixel (u, v) lies
// at topLeft + u * uStep + v * vStep on the device.
struct VisibleSource {
  DPt topLeft, uStep, vStep;
  std::vector<DPt> polygon;  // the placed picture cut to the clip box
  int u0, v0, u1, v1;        // the pixels [u0, u1) x [v0, v1)
  double zoomU, zoomV;       // device pixels per source pixel along u and v
};

// The colours of pixel values 0 and 1 of a one-bit picture.
struct MonoColours {
  COLORREF colour0, colour1;
};

// How the visible part is prepared as a copy in the cache and blitted.
struct CopyRecipe {
  int stretchMode;
  int angleHundredths;        // the copy's turn
  double scaleX, scaleY;      // the copy's size over the visible part's
  double stretchX, stretchY;  // the blit's stretch of the copy
  bool shownSize;             // the copy is made at the size shown
  int reduction;              // the copy divided down to stay under 64 MB
  bool mono;                  // a one-bit picture, recoloured to colour0 and colour1
  COLORREF back;              // the background of a turned copy
  COLORREF colour0, colour1;
  COLORREF key;  // the colour a transparent blit leaves out
};

// What every step of drawing one picture reads.
struct PictureDraw {
  HDC hdc;
  CRoImageStretch* cache;  // the view's prepared copies; may be null
  CRoGdi* gdi;
  RECT client;
  PictureRequest request;
  PictureTarget target;
  PictureBitmap picture;
  PicturePlacement place;
};

PictureRequest ReadRequest(long id, long sub, int frame, int colour, unsigned long options, unsigned long transparent) {
  PictureRequest request{};
  request.id = id, request.sub = sub, request.frame = frame, request.colour = colour, request.options = options;
  request.transparentColour = COLORREF(transparent & 0xFFFFFF);
  request.filled = (frame & ~0x40000) == 0x10000;
  request.xorMode = (colour & 0x8000) != 0;
  request.framed = frame >= 0 && !request.xorMode;
  request.optionMode = int((options >> 16) & 0xF);
  return request;
}

PictureTarget ReadTarget(HDC hdc, const RECT& client) {
  PictureTarget target;
  target.technology = GetDeviceCaps(hdc, TECHNOLOGY);
  const bool emf = GetObjectType(hdc) == OBJ_ENHMETADC;
  target.display = target.technology == DT_RASDISPLAY && !emf;
  target.clip = RECT{};
  if (GetClipBox(hdc, &target.clip) == ERROR || target.clip.right <= target.clip.left) target.clip = client;
  target.clip.left -= 5, target.clip.top -= 5, target.clip.right += 5, target.clip.bottom += 5;
  POINT axis[2] = {{0, 0}, {0, 1000}};
  target.yUp = LPtoDP(hdc, axis, 2) && axis[1].y < axis[0].y;
  // A memory context draws on its bitmap; other contexts in their device's colours.
  BITMAP bm{};
  HGDIOBJ selected = GetObjectType(hdc) == OBJ_MEMDC ? GetCurrentObject(hdc, OBJ_BITMAP) : nullptr;
  if (selected && GetObjectA(selected, sizeof bm, &bm) != 0 && (bm.bmWidth > 1 || bm.bmHeight > 1))
    target.depth = bm.bmBitsPixel * std::max<int>(bm.bmPlanes, 1);
  else
    target.depth = GetDeviceCaps(hdc, BITSPIXEL) * std::max(GetDeviceCaps(hdc, PLANES), 1);
  return target;
}

// A colour copy for a one-bit target: one bit per pixel, white from grey level 160 up.
HBITMAP ToOneBit(HBITMAP copy) {
  CRoDIB dib;
  if (!dib.AttachBitmap(copy, 0) || dib.GetBitCount() == 1 || dib.ToMonoChrome(160) != 0) return copy;
  HBITMAP made = reinterpret_cast<HBITMAP>(dib.Detach());
  if (!made || made == copy) return copy;
  DeleteObject(copy);
  return made;
}

PictureBitmap ReadBitmap(HANDLE picture, double w, double h) {
  PictureBitmap read;
  if (picture && GetObjectType(picture) == OBJ_BITMAP) {
    BITMAP bm{};
    if (GetObjectA(picture, sizeof bm, &bm) && bm.bmWidth >= 1 && std::abs(bm.bmHeight) >= 1) {
      read.bitmap = static_cast<HBITMAP>(picture);
      read.width = bm.bmWidth;
      read.height = std::abs(bm.bmHeight);
      read.bitsPerPixel = bm.bmBitsPixel * bm.bmPlanes;
    }
  }
  if (picture && GetObjectType(picture) == OBJ_ENHMETAFILE) {
    // A metafile whose frame has no width or height is no picture.
    ENHMETAHEADER header{};
    const auto metafile = static_cast<HENHMETAFILE>(picture);
    if (GetEnhMetaFileHeader(metafile, sizeof header, &header) != 0 &&
        int64_t(header.rclFrame.right) - header.rclFrame.left >= 1 &&
        int64_t(header.rclFrame.bottom) - header.rclFrame.top >= 1)
      read.metafile = metafile;
  }
  if (!read.bitmap) {
    // Metafiles are played onto their placed outline; anything else is shown
    // as the outline only.
    read.width = 100;
    read.height = (w > 0 && h > 0) ? std::max(1, int(100 * h / w)) : 100;
  }
  return read;
}

// The corners aligned on the insertion point by bits 0-3 of the options and
// turned about it.
PicturePlacement PlaceCorners(double x, double y, double w, double h, unsigned long options, double angle) {
  PicturePlacement place;
  const double x0 = x - (options & 3) * w / 2, y0 = y - ((options >> 2) & 3) * h / 2;
  DPt* corner = place.corner;
  corner[0] = {x0, y0}, corner[1] = {x0 + w, y0}, corner[2] = {x0 + w, y0 + h}, corner[3] = {x0, y0 + h};
  if (std::fabs(angle) >= 1e-6) {
    const double c = std::cos(angle * kPi / 180), s = std::sin(angle * kPi / 180);
    for (DPt& p : place.corner) {
      const double dx = p.x - x, dy = p.y - y;
      p = DPt{x + dx * c - dy * s, y + dx * s + dy * c};
    }
  }
  return place;
}

bool Overlaps(const PicturePlacement& place, const DRect& area) {
  const DPt* corner = place.corner;
  double bx0 = corner[0].x, bx1 = bx0, by0 = corner[0].y, by1 = by0;
  for (const DPt& p : place.corner)
    bx0 = std::min(bx0, p.x), bx1 = std::max(bx1, p.x), by0 = std::min(by0, p.y), by1 = std::max(by1, p.y);
  return bx1 >= area.minX && bx0 <= area.maxX && by1 >= area.minY && by0 <= area.maxY;
}

// Device coordinates, unrounded.
DPt ToDevice(const DeviceMapping& m, DPt p) {
  const double dx = (m.scaleX * p.x - m.originX) * m.factor + m.client.left;
  const double ty = (m.scaleY * p.y - m.originY) * m.factor;
  return DPt{dx, m.yUp ? ty + m.client.top : m.client.bottom - ty};
}

// The device size, the turn and the device corners of the placed picture.
void MapToDevice(PicturePlacement& place, double w, double h, double angle, const DeviceMapping& m) {
  // Sizes beyond the int range count as the largest one.
  auto pixels = [](double v) { return !(v >= 0) ? 0 : v >= 2147483647.0 ? 2147483647 : int(v); };
  place.deviceW = pixels(std::fabs(w) * m.factor * m.scaleX + 0.5);
  place.deviceH = pixels(std::fabs(h) * m.factor * m.scaleY + 0.5);
  double turned = std::fmod(angle, 360.0);
  if (turned < 0) turned += 360.0;
  place.turned = turned;
  place.turnHundredths = int(turned * 100);
  if (place.turnHundredths >= 36000) place.turnHundredths = 0;
  for (int i = 0; i < 4; ++i) place.device[i] = ToDevice(m, place.corner[i]);
  for (int i = 0; i < 4; ++i)
    place.outline[i] = POINT{int(std::floor(place.device[i].x + 0.5)), int(std::floor(place.device[i].y + 0.5))};
}

// A one-bit picture's own colours with option 0x200, else the configured pair.
MonoColours ReadMonoColours(const PictureBitmap& picture, unsigned long options) {
  MonoColours mono{RGB(0, 0, 0), RGB(255, 255, 255)};
  if (!picture.bitmap || picture.bitsPerPixel != 1) return mono;
  if (options & 0x200) {
    RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    roSectionColours(picture.bitmap, 1, table);
    mono.colour0 = CRoDIB::RGBQUADtoCOLORREF(table[0]) & 0xFFFFFF;
    mono.colour1 = CRoDIB::RGBQUADtoCOLORREF(table[1]) & 0xFFFFFF;
  } else {
    mono.colour0 = CRoDIB::m_cr0Color & 0xFFFFFF;
    mono.colour1 = CRoDIB::m_cr1Color & 0xFFFFFF;
  }
  return mono;
}

// Very large bitmaps (or any, by the profile) shown at a quarter of their
// size or less are drawn from a quarter-size copy.
bool WantsQuarterCopy(const PictureDraw& draw) {
  const PictureBitmap& pic = draw.picture;
  const int dw = draw.place.deviceW;
  return pic.bitmap && !draw.request.filled && draw.cache && dw > 0 && pic.width / dw >= 4 &&
         (roGetProfileInt("Picture", "bUseCache_1_1", 0) ||
          (dw <= pic.width && int64_t(pic.width) * pic.height * pic.bitsPerPixel / 8 > 3 * 1048576LL));
}

// The picture itself, or its quarter-size copy from the cache (made when
// missing or made for another bitmap or stretch mode).
PictureSource ChooseSource(const PictureDraw& draw) {
  const PictureBitmap& pic = draw.picture;
  PictureSource source{pic.bitmap, pic.width, pic.height};
  if (!WantsQuarterCopy(draw)) return source;
  const int key2 = int(reinterpret_cast<intptr_t>(pic.bitmap));
  const int optionMode = draw.request.optionMode;
  const int mode =
      (optionMode == 1 || optionMode == 2) ? optionMode : (pic.bitsPerPixel == 1 ? BLACKONWHITE : COLORONCOLOR);
  CRoImageStretch::tStrectchImage* quarter = draw.cache->Find(0x10000, key2);
  if (quarter && (quarter->hSource != pic.bitmap || quarter->nStretchMode != mode)) {
    draw.cache->Remove(0x10000, key2);
    quarter = nullptr;
  }
  if (!quarter) {
    const RECT whole{0, 0, pic.width - 1, pic.height - 1};
    quarter = draw.cache->Add(RGB(255, 255, 255), &whole, 0x10000, key2, pic.bitmap, 0.25, 0.25, 0, DWORD(mode) << 16);
    if (quarter) quarter->nStretchMode = mode;
  }
  BITMAP made{};
  if (quarter && quarter->hBitmap && GetObjectA(quarter->hBitmap, sizeof made, &made) && made.bmWidth > 0) {
    source = PictureSource{quarter->hBitmap, made.bmWidth, std::abs(made.bmHeight)};
  } else if (quarter) {
    draw.cache->Remove(0x10000, key2);
  }
  return source;
}

// The visible part of the source, through the inverse of the placement;
// false when no pixel of it shows.
bool FindVisibleSource(const PicturePlacement& place, const PictureSource& source, const RECT& clip,
                       VisibleSource& vis) {
  const DPt* dev = place.device;
  vis.topLeft = dev[3];
  vis.uStep = DPt{(dev[2].x - dev[3].x) / source.width, (dev[2].y - dev[3].y) / source.width};
  vis.vStep = DPt{(dev[0].x - dev[3].x) / source.height, (dev[0].y - dev[3].y) / source.height};
  const DPt uStep = vis.uStep, vStep = vis.vStep;
  const double det = uStep.x * vStep.y - uStep.y * vStep.x;
  if (std::fabs(det) < 1e-300) return false;
  vis.polygon = ClipToRect({dev[0], dev[1], dev[2], dev[3]}, clip.left, clip.top, clip.right, clip.bottom);
  if (vis.polygon.size() < 3) return false;
  double u0 = 1e300, u1 = -1e300, v0 = 1e300, v1 = -1e300;
  for (const DPt& p : vis.polygon) {
    const double px = p.x - vis.topLeft.x, py = p.y - vis.topLeft.y;
    const double u = (px * vStep.y - py * vStep.x) / det, v = (uStep.x * py - uStep.y * px) / det;
    u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
  }
  vis.u0 = std::clamp(int(std::floor(std::max(u0, -1.0))), 0, source.width);
  vis.v0 = std::clamp(int(std::floor(std::max(v0, -1.0))), 0, source.height);
  vis.u1 = std::clamp(int(std::min(u1 + 0.99, double(source.width))), 0, source.width);
  vis.v1 = std::clamp(int(std::min(v1 + 0.99, double(source.height))), 0, source.height);
  if (vis.u1 <= vis.u0 || vis.v1 <= vis.v0) return false;
  vis.zoomU = std::hypot(uStep.x, uStep.y), vis.zoomV = std::hypot(vStep.x, vStep.y);
  return true;
}

// Strong enlargements: one filled polygon per visible pixel.
void DrawPixelCells(const PictureDraw& draw, HBITMAP source, const VisibleSource& vis, const MonoColours& mono) {
  CRoDIB cells;
  if (!cells.AttachBitmap(source, 0) && !cells.AttachBitmap(source, 1)) return;
  HDC hdc = draw.hdc;
  SelectObject(hdc, GetStockObject(NULL_PEN));
  SetROP2(hdc, R2_COPYPEN);
  SetPolyFillMode(hdc, WINDING);
  const DPt topLeft = vis.topLeft, uStep = vis.uStep, vStep = vis.vStep;
  for (int v = vis.v0; v < vis.v1; ++v)
    for (int u = vis.u0; u < vis.u1; ++u) {
      const RGBQUAD pixel = cells.GetPixel(u, v);
      COLORREF colour = RGB(pixel.rgbRed, pixel.rgbGreen, pixel.rgbBlue);
      if (cells.GetBitCount() == 1) colour = pixel.rgbReserved ? mono.colour1 : mono.colour0;
      if ((draw.request.options & 0x400) && colour == draw.request.transparentColour) continue;
      auto at = [&](double uu, double vv) {
        return POINT{int(std::floor(topLeft.x + uu * uStep.x + vv * vStep.x + 0.5)),
                     int(std::floor(topLeft.y + uu * uStep.y + vv * vStep.y + 0.5))};
      };
      const POINT cell[4] = {at(u, v), at(u + 1, v), at(u + 1, v + 1), at(u, v + 1)};
      HBRUSH brush = CreateSolidBrush(colour);
      HGDIOBJ old = SelectObject(hdc, brush);
      Polygon(hdc, cell, 4);
      SelectObject(hdc, old);
      DeleteObject(brush);
    }
}

int StretchModeFor(bool mono, int optionMode, double zoomU) {
  if (mono)
    return optionMode == 0                        ? BLACKONWHITE
           : (optionMode == 1 || optionMode == 2) ? optionMode
                                                  : (zoomU > 1 ? BLACKONWHITE : HALFTONE);
  return (optionMode == 1 || optionMode == 2) ? optionMode : COLORONCOLOR;
}

// The copy's scale, turn and colours. Strong reductions are made at the size
// shown; turned copies at 1.4 times the source, the blit stretching the rest.
CopyRecipe RecipeFor(const PictureDraw& draw, const VisibleSource& vis, const MonoColours& colours, int mode) {
  const double zoomU = vis.zoomU, zoomV = vis.zoomV;
  const int rot = draw.place.turnHundredths;
  CopyRecipe recipe{};
  recipe.stretchMode = mode;
  recipe.angleHundredths = int(std::lround(draw.place.turned * 100)) % 36000;
  recipe.scaleX = 1, recipe.scaleY = 1, recipe.stretchX = zoomU, recipe.stretchY = zoomV, recipe.shownSize = false;
  if (zoomU * zoomV <= 0.5) {
    recipe.scaleX = zoomU, recipe.scaleY = zoomV, recipe.stretchX = recipe.stretchY = 1, recipe.shownSize = true;
  } else if (rot != 0 && rot != 18000) {
    if (zoomU > zoomV)
      recipe.scaleX = 1.4, recipe.scaleY = 1.4 * zoomV / zoomU;
    else
      recipe.scaleX = 1.4 * zoomU / zoomV, recipe.scaleY = 1.4;
    recipe.stretchX = recipe.stretchY = std::max(zoomU, zoomV) / 1.4;
  }
  const int partW = vis.u1 - vis.u0, partH = vis.v1 - vis.v0;
  const int64_t fullW = int64_t(partW * zoomU), fullH = int64_t(partH * zoomV);
  const int64_t bytes = ((fullW * 24 + 31) / 32) * 4 * fullH;
  const int64_t limit = 64 * 1048576LL;
  recipe.reduction = bytes > limit ? int(bytes / limit) + 1 : 1;
  recipe.scaleX /= recipe.reduction, recipe.scaleY /= recipe.reduction;
  // A transparent monochrome copy is made to differ from the transparent colour.
  const PictureRequest& req = draw.request;
  recipe.mono = draw.picture.bitsPerPixel == 1;
  recipe.back = recipe.mono ? colours.colour1 : req.transparentColour;
  recipe.colour0 = colours.colour0, recipe.colour1 = colours.colour1, recipe.key = req.transparentColour;
  if (recipe.mono && (req.options & 0x400)) {
    if (req.options & 0x800) recipe.colour0 = Complement(recipe.colour0);
    if (recipe.colour0 == req.transparentColour) recipe.colour1 = recipe.key = Complement(recipe.colour0);
  }
  return recipe;
}

// Whether a cached copy was made of another source, part, mode, colours,
// turn or size than the recipe asks for.
bool MadeOtherwise(const CRoImageStretch::tStrectchImage& copy, HBITMAP source, const RECT& part,
                   const CopyRecipe& recipe, int expectW, int expectH) {
  return copy.hSource != source || copy.rcSource.left != part.left || copy.rcSource.top != part.top ||
         copy.rcSource.right != part.right || copy.rcSource.bottom != part.bottom ||
         copy.nStretchMode != recipe.stretchMode || copy.crColour0 != recipe.colour0 ||
         copy.crColour1 != recipe.colour1 || copy.nAngle != recipe.angleHundredths || copy.nWidth != expectW ||
         copy.nHeight != expectH;
}

// The cache's copy of the visible part, made again when it was made
// differently or option 0x10 asks for it.
CRoImageStretch::tStrectchImage* FindOrMakeCopy(const PictureDraw& draw, HBITMAP source, const VisibleSource& vis,
                                                const CopyRecipe& recipe) {
  const int id = int(draw.request.id), sub = int(draw.request.sub);
  const RECT part{vis.u0, vis.v0, vis.u1 - 1, vis.v1 - 1};
  const int expectW = int(recipe.scaleX * (vis.u1 - vis.u0)), expectH = int(recipe.scaleY * (vis.v1 - vis.v0));
  CRoImageStretch::tStrectchImage* copy = draw.cache->Find(id, sub);
  if (copy && (MadeOtherwise(*copy, source, part, recipe, expectW, expectH) || (draw.request.options & 0x10))) {
    draw.cache->Remove(id, sub);
    copy = nullptr;
  }
  if (!copy) {
    copy = draw.cache->Add(recipe.back, &part, id, sub, source, recipe.scaleX, recipe.scaleY, recipe.angleHundredths,
                           DWORD(recipe.stretchMode) << 16);
    if (copy) {
      copy->nStretchMode = recipe.stretchMode;
      copy->crColour0 = recipe.colour0;
      copy->crColour1 = recipe.colour1;
      // A one-bit picture's copy shows in the colour pair on every target.
      if (recipe.mono) copy->hBitmap = Recolour(copy->hBitmap, recipe.colour0, recipe.colour1);
      if (draw.target.depth == 1) copy->hBitmap = ToOneBit(copy->hBitmap);
    }
  }
  return copy;
}

struct BlitRect {
  int x, y, w, h;
};

// Where a copy of copyW x copyH pixels goes: unturned on the visible part's
// corner (mirrored by negative sizes), turned centred on its centre. A turned
// copy is an upright image, so it is flipped where logical y points up.
BlitRect PlaceCopy(const VisibleSource& vis, const CopyRecipe& recipe, int rot, bool yUp, int copyW, int copyH) {
  BlitRect dest;
  dest.w = recipe.shownSize && recipe.reduction == 1 ? copyW : int(copyW * recipe.reduction * recipe.stretchX + 0.5);
  dest.h = recipe.shownSize && recipe.reduction == 1 ? copyH : int(copyH * recipe.reduction * recipe.stretchY + 0.5);
  if (rot == 0) {
    dest.x = int(std::floor(vis.topLeft.x + vis.u0 * vis.uStep.x + 0.5));
    dest.y = int(std::floor(vis.topLeft.y + vis.v0 * vis.vStep.y + 0.5));
    if (vis.uStep.x < 0) dest.w = -dest.w;
    if (vis.vStep.y < 0) dest.h = -dest.h;
  } else {
    // The turned copy's size is the turned box itself, so it is not grown further.
    const double cu = (vis.u0 + vis.u1) / 2.0, cv = (vis.v0 + vis.v1) / 2.0;
    const double px = vis.topLeft.x + cu * vis.uStep.x + cv * vis.vStep.x;
    const double py = vis.topLeft.y + cu * vis.uStep.y + cv * vis.vStep.y;
    if (yUp) dest.h = -dest.h;
    dest.x = int(std::floor(px - dest.w / 2.0 + 0.5));
    dest.y = int(std::floor(py - dest.h / 2.0 + 0.5));
  }
  return dest;
}

void BlitCopy(const PictureDraw& draw, HDC mem, HBITMAP copy, const VisibleSource& vis, const CopyRecipe& recipe) {
  HDC hdc = draw.hdc;
  BITMAP made{};
  GetObjectA(copy, sizeof made, &made);
  const int copyW = made.bmWidth, copyH = std::abs(made.bmHeight);
  HGDIOBJ old = SelectObject(mem, copy);
  const int rot = draw.place.turnHundredths;
  if (rot != 0) {
    // Nothing outside the visible polygon; regions are in device pixels.
    std::vector<POINT> corners;
    for (const DPt& p : vis.polygon) corners.push_back(POINT{int(std::floor(p.x + 0.5)), int(std::floor(p.y + 0.5))});
    LPtoDP(hdc, corners.data(), int(corners.size()));
    HRGN region = CreatePolygonRgn(corners.data(), int(corners.size()), WINDING);
    ExtSelectClipRgn(hdc, region, RGN_AND);
    DeleteObject(region);
  }
  const BlitRect dest = PlaceCopy(vis, recipe, rot, draw.target.yUp, copyW, copyH);
  if (draw.request.options & 0x400)
    roTransparentBlt(hdc, dest.x, dest.y, dest.w, dest.h, mem, 0, 0, copyW, copyH, recipe.key);
  else if (std::abs(std::abs(dest.w) - copyW) <= 1 && std::abs(std::abs(dest.h) - copyH) <= 1 && copyW >= 100 &&
           dest.w > 0 && dest.h > 0)
    BitBlt(hdc, dest.x, dest.y, copyW, copyH, mem, 0, 0, SRCCOPY);
  else
    StretchBlt(hdc, dest.x, dest.y, dest.w, dest.h, mem, 0, 0, copyW, copyH, SRCCOPY);
  SelectObject(mem, old);
}

// The visible part through a copy prepared in the cache; false when no copy
// could be made. A copy of sub 0 is not kept.
bool DrawPreparedCopy(const PictureDraw& draw, HDC mem, HBITMAP source, const VisibleSource& vis,
                      const MonoColours& colours, int mode) {
  const CopyRecipe recipe = RecipeFor(draw, vis, colours, mode);
  CRoImageStretch::tStrectchImage* copy = FindOrMakeCopy(draw, source, vis, recipe);
  if (!copy || !copy->hBitmap) return false;
  BlitCopy(draw, mem, copy->hBitmap, vis, recipe);
  if (draw.request.sub < 1) draw.cache->Remove(int(draw.request.id), int(draw.request.sub));
  return true;
}

// The whole bitmap onto its placed rectangle; a one-bit bitmap in the
// colour pair, its own table given back afterwards.
void DrawWholeBitmap(const PictureDraw& draw, HDC mem, const PictureSource& source, const VisibleSource& vis,
                     const MonoColours& colours) {
  HDC hdc = draw.hdc;
  HGDIOBJ old = SelectObject(mem, source.bitmap);
  RGBQUAD own[2] = {};
  const bool recolour = draw.picture.bitsPerPixel == 1 && roSectionColours(source.bitmap, 1, own) == 2;
  if (recolour) {
    const RGBQUAD pair[2] = {CRoDIB::COLORREFtoRGBQUAD(colours.colour0), CRoDIB::COLORREFtoRGBQUAD(colours.colour1)};
    SetDIBColorTable(mem, 0, 2, pair);
  }
  const DPt* dev = draw.place.device;
  const int destX = int(std::floor(vis.topLeft.x + 0.5)), destY = int(std::floor(vis.topLeft.y + 0.5));
  const int destW = int(std::floor(dev[2].x + 0.5)) - destX, destH = int(std::floor(dev[0].y + 0.5)) - destY;
  if (draw.request.options & 0x400)
    roTransparentBlt(hdc, destX, destY, destW, destH, mem, 0, 0, source.width, source.height,
                     draw.request.transparentColour);
  else
    StretchBlt(hdc, destX, destY, destW, destH, mem, 0, 0, source.width, source.height, SRCCOPY);
  if (recolour) SetDIBColorTable(mem, 0, 2, own);
  SelectObject(mem, old);
}

// The pixels: through the cache, or without it (and on printers) the whole
// bitmap when unturned. False when nothing was drawn.
bool DrawPixels(const PictureDraw& draw, const PictureSource& source, const VisibleSource& vis,
                const MonoColours& colours) {
  HDC hdc = draw.hdc;
  const int mode = StretchModeFor(draw.picture.bitsPerPixel == 1, draw.request.optionMode, vis.zoomU);
  SetStretchBltMode(hdc, (draw.request.options & 0x400) ? BLACKONWHITE : mode);
  SetROP2(hdc, R2_COPYPEN);
  SetBkMode(hdc, OPAQUE);
  SetBkColor(hdc, RGB(255, 255, 255));
  HDC mem = CreateCompatibleDC(hdc);
  const int rot = draw.place.turnHundredths;
  bool drawn = false;
  if (draw.cache && !(rot == 0 && draw.target.technology == DT_RASPRINTER)) {
    drawn = DrawPreparedCopy(draw, mem, source.bitmap, vis, colours, mode);
  } else if (rot == 0) {
    DrawWholeBitmap(draw, mem, source, vis, colours);
    drawn = true;
  }
  DeleteDC(mem);
  return drawn;
}

void PaintOutline(HDC target, HPEN pen, HBRUSH brush, const POINT (&outline)[4]) {
  HGDIOBJ oldPen = SelectObject(target, pen), oldBrush = SelectObject(target, brush);
  SetBkMode(target, TRANSPARENT);
  Polygon(target, outline, 4);
  SelectObject(target, oldPen);
  SelectObject(target, oldBrush);
}

// Drawn once into a black image and combined, so that pen and hatch invert
// each pixel at most once.
void InvertOutline(const PictureDraw& draw, HPEN pen, HBRUSH brush) {
  const int imageW = draw.client.right + 1, imageH = draw.client.bottom + 1;
  HDC scratch = CreateCompatibleDC(draw.hdc);
  HBITMAP image = CreateCompatibleBitmap(draw.hdc, imageW, imageH);
  HGDIOBJ oldImage = SelectObject(scratch, image);
  PatBlt(scratch, 0, 0, imageW, imageH, BLACKNESS);
  SetROP2(scratch, R2_COPYPEN);
  PaintOutline(scratch, pen, brush, draw.place.outline);
  BitBlt(draw.hdc, 0, 0, imageW, imageH, scratch, 0, 0, SRCINVERT);
  SelectObject(scratch, oldImage);
  DeleteObject(image);
  DeleteDC(scratch);
}

// The outline in the request's colour: filled, cross-hatched when framed or
// inverted, else hollow.
void DrawOutline(const PictureDraw& draw) {
  const PictureRequest& req = draw.request;
  DWORD rgb = RGB(0, 0, 0);
  const int number = req.colour & 0xFFF;
  if (number < 256) rgb = draw.gdi->GetColor(number) & 0xFFFFFF;
  HPEN pen = CreatePen(PS_INSIDEFRAME, 2, rgb);
  const bool hatched = req.frame >= 0 || req.xorMode;
  HBRUSH brush = req.filled ? CreateSolidBrush(rgb)
                 : hatched  ? CreateHatchBrush(HS_DIAGCROSS, rgb)
                            : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  if (req.xorMode && draw.target.display) {
    InvertOutline(draw, pen, brush);
  } else {
    SetROP2(draw.hdc, req.xorMode ? R2_XORPEN : R2_COPYPEN);
    PaintOutline(draw.hdc, pen, brush, draw.place.outline);
  }
  DeleteObject(pen);
  if (req.filled || hatched) DeleteObject(brush);  // not the stock brush
}

// An enhanced metafile played onto the placed outline: its frame is mapped on
// the corners through the world transform, so that turned and mirrored
// pictures need no prepared copy. False when it could not be played.
bool PlayMetafile(const PictureDraw& draw) {
  constexpr int kUnit = 10000;
  const DPt* dev = draw.place.device;
  const XFORM onOutline{float((dev[2].x - dev[3].x) / kUnit), float((dev[2].y - dev[3].y) / kUnit),
                        float((dev[0].x - dev[3].x) / kUnit), float((dev[0].y - dev[3].y) / kUnit),
                        float(dev[3].x),                      float(dev[3].y)};
  if (!SetGraphicsMode(draw.hdc, GM_ADVANCED) || !SetWorldTransform(draw.hdc, &onOutline)) return false;
  SetROP2(draw.hdc, R2_COPYPEN);
  const RECT frame{0, 0, kUnit, kUnit};
  const bool played = PlayEnhMetaFile(draw.hdc, draw.picture.metafile, &frame) != FALSE;
  ModifyWorldTransform(draw.hdc, nullptr, MWT_IDENTITY);
  SetGraphicsMode(draw.hdc, GM_COMPATIBLE);
  return played;
}

int DrawPlacedMetafile(const PictureDraw& draw, bool* finished) {
  if (draw.place.deviceW <= 1 || draw.place.deviceH <= 1) return 0;
  const DPt* dev = draw.place.device;
  const RECT& clip = draw.target.clip;
  if (ClipToRect({dev[0], dev[1], dev[2], dev[3]}, clip.left, clip.top, clip.right, clip.bottom).size() < 3) return 0;
  bool drawn = false;
  if (!draw.request.filled && !draw.request.xorMode) drawn = PlayMetafile(draw);
  if (!drawn || draw.request.framed) DrawOutline(draw);
  *finished = true;
  return 1;
}

// The placed picture on the saved device context: pixel cells, the pixels,
// and the outline where no pixels were drawn or a frame is asked for.
// finished is set when the picture went through to its pixels or outline.
int DrawPlacedPicture(const PictureDraw& draw, bool* finished) {
  if (draw.picture.metafile) return DrawPlacedMetafile(draw, finished);
  const MonoColours colours = ReadMonoColours(draw.picture, draw.request.options);
  if (draw.picture.bitmap && (draw.request.options & 0x10) && draw.cache) {
    draw.cache->Remove(int(draw.request.id), int(draw.request.sub));
    draw.cache->Purge(draw.picture.bitmap);
  }
  const PictureSource source = ChooseSource(draw);
  if (draw.place.deviceW <= 1 || draw.place.deviceH <= 1) return 0;
  VisibleSource vis;
  if (!FindVisibleSource(draw.place, source, draw.target.clip, vis)) return 0;
  if (source.bitmap && draw.target.display && vis.zoomU > 32) {
    if (vis.zoomU <= 1024) DrawPixelCells(draw, source.bitmap, vis, colours);
    return 1;
  }
  bool drawn = false;
  if (source.bitmap && !draw.request.filled && !draw.request.xorMode) drawn = DrawPixels(draw, source, vis, colours);
  if (!drawn || draw.request.framed) DrawOutline(draw);
  *finished = true;
  return 1;
}

}  // namespace RoViewPicture_detail

void CRoView::DeleteDispCache(int id, int sub) {
  if (!m_pImageStretch) return;
  if (id == 0x10000)
    m_pImageStretch->Purge(reinterpret_cast<HBITMAP>(intptr_t(sub)));
  else if (id == -1)
    m_pImageStretch->Purge(nullptr);
  else if (id >= 0)
    m_pImageStretch->Remove(id, sub >= 0 ? sub : -1);
}

int CRoView::DrawPicture(long id, long sub, double x, double y, double w, double h, int frame, int colour,
                         unsigned long options, HANDLE picture, double angle, unsigned long transparent,
                         const char* /*name*/) {
  using namespace RoViewPicture_detail;
  if (!IsPassOpen()) return 0;
  // An angle that is no number (a damaged record) draws the picture unturned.
  if (!std::isfinite(angle)) angle = 0;
  const CRoTimePrintEx timer;
  HDC hdc = GetDC();
  m_pGdi->Flush();
  PictureDraw draw{hdc,
                   m_pImageStretch,
                   m_pGdi,
                   m_rcClient,
                   ReadRequest(id, sub, frame, colour, options, transparent),
                   ReadTarget(hdc, m_rcClient),
                   ReadBitmap(picture, w, h),
                   PlaceCorners(x, y, w, h, options, angle)};
  if (!Overlaps(draw.place, ClipRect())) return 0;
  const DeviceMapping mapping{
      m_dScaleX, m_dScaleY, m_dFactor, m_drArea.minX, m_drArea.minY, m_rcClient, (m_uDrawFlags & kDrawYUp) != 0};
  MapToDevice(draw.place, w, h, angle, mapping);
  const int savedDC = SaveDC(draw.hdc);
  bool finished = false;
  const int result = DrawPlacedPicture(draw, &finished);
  RestoreDC(draw.hdc, savedDC);
  // The elapsed time of a picture drawn through to its pixels or outline.
  if (finished) {
    char label[64];
    std::snprintf(label, sizeof label, "<CRoView::DrawPicture> ViewNo=%d", GetNo());
    timer.Output(label, 0);
  }
  return result;
}
