// Plane helpers of the cumulative dimension and its parts: crossings of lines given by a point and a
// direction, sides of a line, and the points of a part's polyline.
#pragma once

#include <vector>

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "dimension/RoDimEntity.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"

namespace dimsr {

// The crossing of the line through a1 and a2 with the line through b1 and b2; false when parallel.
inline bool CrossLines(const DPoint& a1, const DPoint& a2, const DPoint& b1, const DPoint& b2, DPoint* pOut) {
  const CDtLine l1(&a1, &a2), l2(&b1, &b2);
  int on = 0;
  return l1.GetCrossPoint(&l2, pOut, &on) != 0;
}

// The crossing of the line through p in direction a with the line through q in direction b (degrees).
inline bool Cross(const DPoint& p, double a, const DPoint& q, double b, DPoint* pOut) {
  const DPoint p2{p.x + 100.0 * cosd(a), p.y + 100.0 * sind(a)};
  const DPoint q2{q.x + 100.0 * cosd(b), q.y + 100.0 * sind(b)};
  return CrossLines(p, p2, q, q2, pOut);
}

// -1 or +1 for the sides of the line through a and b, 0 on it (or for no line).
inline int Side(const DPoint& a, const DPoint& b, const DPoint& p) {
  int s = 0;
  if (roCalPoslnCore(&a, &b, &p, &s) != 0) return 0;
  return s;
}

inline bool Valid(const CRoDimEntity* e) { return e != nullptr && e->IsValid(1 | 2); }

inline std::vector<DPoint> PolyPoints(const CRoDimEntity* e) {
  std::vector<DPoint> out;
  CDtPolyLine pl;
  if (e == nullptr || !e->GetPolyLine(&pl)) return out;
  for (int i = 0; i < pl.GetCount(); ++i) {
    DPoint p{};
    pl.GetPoint(i, &p);
    out.push_back(p);
  }
  return out;
}

inline void SetPoly(CRoDimEntity* e, const std::vector<DPoint>& pts, unsigned long attr) {
  CDtPolyLine pl;
  pl.SetDt(pts.data(), static_cast<int>(pts.size()), 0);
  e->SetPolyLine(pl, attr);
}

}  // namespace dimsr
