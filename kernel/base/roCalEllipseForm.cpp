// Ellipse normal form and sideways offset and reversal of segments.
#include "base/roCalEllipseForm.h"

#include <cmath>

#include "base/roCalBase.h"
#include "base/roGeoRecord.h"

extern "C" {

int roEllipseConvLS(const DtEllipse* in, DtEllipse* out) {
  const DtEllipse src = *in;
  if (!(src.radius2 > src.radius1)) {
    *out = src;
    return 0;
  }
  DtEllipse e = src;
  e.radius1 = src.radius2;
  e.radius2 = src.radius1;
  e.rotation = src.rotation + 90.0;
  e.start = src.start - 90.0;
  e.end = src.end - 90.0;
  roCalElpArcAngle(0, &e);
  double rotation = e.rotation;
  roCalAngleCorrect(-360.0, 360.0, e.radius2, &rotation);
  e.rotation = rotation;
  *out = e;
  return 1;
}

void roInvdLine(DtLine* line) {
  const DPoint tmp = line->start;
  line->start = line->end;
  line->end = tmp;
}

int roCalOffsetLine(DtLine* line, double distance, int side) {
  const double dx = line->end.x - line->start.x;
  const double dy = line->end.y - line->start.y;
  const double len = std::hypot(dx, dy);
  if (len < roCalErrDistGet() || !(len > 0.0)) return 0;
  double ox = 0.0;
  double oy = 0.0;
  if (side < 0) {
    ox = -dy * distance / len;
    oy = dx * distance / len;
  } else {
    ox = dy * distance / len;
    oy = -dx * distance / len;
  }
  line->start.x += ox;
  line->start.y += oy;
  line->end.x += ox;
  line->end.y += oy;
  return 1;
}

int roOffsetLine(const DtLine* in, double distance, int side, DtLine* out) {
  DtLine tmp = *in;
  const int res = roCalOffsetLine(&tmp, distance, side);
  *out = tmp;
  return res;
}

}  // extern "C"
