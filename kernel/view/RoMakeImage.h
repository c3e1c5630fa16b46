// Renders a whole drawing into an image: JPEG, PNG, BMP or TIFF, at a given
// pixel size, as its view control draws it, into a file or onto the
// clipboard.
#pragma once

#include <cstdint>
#include <vector>

#include "gdi/wingdi.h"

class CRoFig;

// Results of roMakeFigImage; a positive result is the image writer's own
// (roImageSave: 800 no image to write, 900 no writer, 1006 the writer failed).
enum : int {
  ROMAKEIMAGE_OK = 0,
  ROMAKEIMAGE_NO_FIG = -9,
  ROMAKEIMAGE_BAD_TYPE = -1,       // type not in the table
  ROMAKEIMAGE_NOT_WRITABLE = -2,   // no image writer for the kind
  ROMAKEIMAGE_NO_BITMAP = -3,      // no size, a size over the bound, no device or no clipboard
  ROMAKEIMAGE_NO_IMAGE = -4,       // the drawing produced no image
  ROMAKEIMAGE_NOT_MOVED = -5,      // a metafile could not be written to its file
};

// Largest side and largest pixel count of an image: larger sizes are refused
// with ROMAKEIMAGE_NO_BITMAP before anything is allocated.
constexpr int kRoMakeImageMaxSide = 32767;
constexpr int64_t kRoMakeImageMaxPixels = int64_t(100) * 1000 * 1000;
// Largest side of an enhanced metafile, in logical units.
constexpr int kRoMakeImageMaxMetaSide = 1 << 24;

// Renders pFig into lpszPath, or onto the clipboard when the path is empty.
// lpszType: "JPEG"/"JPG", "PNG", "BMP", "TIFF"/"TIF", "WMF", "EMF", optionally
// followed by "-Mono" (TIFF is always monochrome). A width or height of 0 or
// less takes the size of the active view (1024 x 768 when that is below 16
// pixels; metafiles 16 times that); an "EMF" width of -2 takes the drawing's
// area at its scale in hundredths of a drawing unit. Metafile sizes are
// logical units, a Windows metafile at most 32767 a side. Options are
// searched as substrings: "DPI=n", "PENWIDTHMODE=n" (0 no pen widths, 1 pen
// widths, 2 as on screen), "LINEPITCH=n" and "LINEWIDTH=n" (metafiles),
// "WorldViewArea" (the region the active view shows, without the drawing
// frame), "NotEmptyClipboard". The drawing's colours and the view switches
// are the same afterwards.
int roMakeFigImage(CRoFig* pFig, const char* lpszType, int cx, int cy, const char* lpszPath,
                   const char* lpszOption);

// 1 when the size is inside the bound (both sides positive).
int roMakeImageSizeOk(int64_t cx, int64_t cy);

// The pixels of a cx x cy bitmap as 0x00RRGGBB, top row first; empty on failure.
std::vector<uint32_t> roMakeImagePixels(HBITMAP hBitmap, int cx, int cy);

