// Helpers the angular dimension kinds share: legs as elements, arcs brought
// into their own sense, sides of directed lines.
#pragma once

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "base/roDValue.h"
#include "elements/DtElem.h"

namespace dimarc {

inline DtElement PointElem(const DPoint& p) {
  DtElement e{};
  roSetElementBody(&e, ROELEM_POINT, p);
  return e;
}

inline DtElement LineElem(const DtLine& l) {
  DtElement e{};
  roSetElementBody(&e, ROELEM_LINE, l);
  return e;
}

// The arc's angles in counter-clockwise order, handed back in its own sense; a full circle runs 0 to 360.
inline void NormaliseArc(DtArc* a) {
  double s = 0, e = 0;
  if (roCalArcAngleCCW(a, &s, &e) == 0) {
    a->start = 0.0;
    a->end = 360.0;
    return;
  }
  if (a->flags & 1) {
    a->start = e;
    a->end = s;
  } else {
    a->start = s;
    a->end = e;
  }
}

// The side of p to the directed line s-e (-1 left, 0 on, +1 right); 2 when the line has no direction.
inline int SideOf(const DPoint& s, const DPoint& e, const DPoint& p) {
  int side = 0;
  return roCalPoslnCore(&s, &e, &p, &side) == 0 ? side : 2;
}

}  // namespace dimarc
