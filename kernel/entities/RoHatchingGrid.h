// The pattern grid of a pattern hatching, shared by drawing and resolving.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/roCalBase.h"
#include "base/roCalOffset.h"
#include "entities/RoHatching.h"

namespace RoHatchingGrid_detail {

// Copies stand along the first pitch direction, rows apart by rowSpacing (signed) and shifted by rowShift.
struct PatternGrid {
  double dir1 = 0;
  double step = 0, rowSpacing = 0, rowShift = 0;
  // False when the pitches are too small to lay out copies.
  bool Usable() const { return step >= 0.001 && std::fabs(rowSpacing) >= 0.001; }
};

// The grid of the pattern; ext is one copy's extent, standing in for a pitch too small to use.
inline PatternGrid GridOf(const CRoHatching& h, const _HatchPattern& pat, const DRect& ext) {
  double d1 = pat.Pitch[0].Angle, d2 = pat.Pitch[1].Angle;
  const double diff = std::fmod(std::fabs(d1 - d2), 180.0);
  if (diff < 1e-9 || std::fabs(diff - 180.0) < 1e-9) {
    d1 = pat.Angle;
    d2 = pat.Angle + 90;
  }
  double step1 = h.ToDrawing(pat.Pitch[0].Distance * pat.Zoom.x);
  double step2 = h.ToDrawing(pat.Pitch[1].Distance * pat.Zoom.y);
  if (step1 < 0.001) step1 = ext.maxX - ext.minX;
  if (step2 < 0.001) step2 = ext.maxY - ext.minY;
  // The turn from the first direction to the second, within [-180, 180],
  // taken into [0, 180]: rows stand one second pitch apart on either side.
  double between = roCaAngleSub(d1, d2);
  if (between < 0) between += 180;
  PatternGrid g;
  g.dir1 = d1;
  g.step = step1;
  g.rowSpacing = step2 * std::sin(between * M_PI / 180.0);
  g.rowShift = step2 * std::cos(between * M_PI / 180.0);
  return g;
}

// Corners turned into the grid's frame about base, their box grown by a step and a row on each side.
inline DRect GridBounds(const DPoint corners[4], const PatternGrid& g, const DPoint& base) {
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  for (int i = 0; i < 4; ++i) {
    DPoint q = corners[i];
    roRoteDtPoint(&base, -g.dir1, &q);
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  const double rs = std::fabs(g.rowSpacing);
  return DRect{x0 - g.step, y0 - rs, x1 + g.step, y1 + rs};
}

// The same for the hatching's box.
inline DRect GridBounds(const CRoHatching& h, const PatternGrid& g, const DPoint& base) {
  DRect box;
  box = h.DrawnExtent();
  const DPoint corners[4] = {{box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY}, {box.minX, box.maxY}};
  return GridBounds(corners, g, base);
}

// Calls at(q) for each grid point over bounds (from GridBounds), at most
// maxRows rows, q in the grid's frame (not yet turned by the first direction).
template <class At>
void ForEachGridCell(const PatternGrid& g, const DPoint& base, const DRect& bounds, long maxRows, At at) {
  const double rs = std::fabs(g.rowSpacing);
  const double n = std::trunc((base.y - bounds.minY) / rs);
  double rowY = base.y - n * rs;
  double originX = base.x - n * g.rowShift;
  for (long row = 0; rowY < bounds.maxY && row < maxRows; ++row, rowY += rs, originX += g.rowShift) {
    const double m = std::trunc((originX - bounds.minX) / g.step);
    for (double x = originX - m * g.step; x < bounds.maxX; x += g.step) at(DPoint{x, rowY});
  }
}

// The same grid points turned by the first direction about base.
template <class At>
void ForEachGridPoint(const PatternGrid& g, const DPoint& base, const DRect& bounds, long maxRows, At at) {
  ForEachGridCell(g, base, bounds, maxRows, [&](DPoint q) {
    roRoteDtPoint(&base, g.dir1, &q);
    at(q);
  });
}

}  // namespace RoHatchingGrid_detail
