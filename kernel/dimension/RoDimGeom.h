// Small plane helpers the dimension kinds share: distances, directions in
// degrees and comparisons under the geometry tolerance.
#pragma once

#include <cmath>

#include "base/roCalBase.h"
#include "base/roDValue.h"

namespace dimgeom {

inline double Tol() { return roCalErrDistGet(); }
inline double Dist(const DPoint& a, const DPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }
// The direction from a to b, degrees in [0, 360).
inline double Dir(const DPoint& a, const DPoint& b) { return atan2d(b.y - a.y, b.x - a.x); }
inline DPoint Along(const DPoint& p, double a, double d) { return DPoint{p.x + d * cosd(a), p.y + d * sind(a)}; }
inline DPoint Add(const DPoint& a, const DPoint& v, double k = 1.0) { return DPoint{a.x + k * v.x, a.y + k * v.y}; }
inline bool Same(const DPoint& a, const DPoint& b) {
  return std::fabs(a.x - b.x) < Tol() && std::fabs(a.y - b.y) < Tol();
}
// Two directions are the same when equal or a whole turn apart within the tolerance.
inline bool SameDirection(double a, double b) {
  const double d = std::fabs(a - b);
  return d < Tol() || std::fabs(d - 360.0) < Tol();
}

}  // namespace dimgeom
