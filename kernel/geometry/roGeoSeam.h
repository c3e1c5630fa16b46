// Seam: measuring, transform and rectangle services of the kernel foundation
// that the geometry classes call and that kernel/base does not provide yet.
// Each keeps the name and arguments of the foundation service it stands in for;
// the namespace keeps them apart from the real ones when those land, and the
// geometry classes then switch to the kernel/base functions.
#pragma once

#include "base/roDValue.h"
#include "geometry/roGeoRecord.h"

namespace roGeoSeam {

// Distance from a point to a segment; nearest runs from the point to the segment.
int roMesDistPL(const DPoint* p, const DtLine* l, double* dist, DtLine* nearest);
// Distance from a point to an arc; nearest runs from the point to the arc.
int roMesDistPC(const DPoint* p, const DtArc* a, double* dist, DtLine* nearest);
// Distance between two segments; nearest runs from the first to the second.
int roMesDistLL(const DtLine* a, const DtLine* b, double* dist, DtLine* nearest);
// Distance between a segment and an arc; nearest runs from the segment to the arc.
int roMesDistLC(const DtLine* l, const DtArc* c, double* dist, DtLine* nearest);

void roRoteDtLine(const DPoint* center, double angle, DtLine* line);
void roRoteDtArc(const DPoint* center, double angle, DtArc* arc);
void roZoomDtLine(const DPoint* center, const DPoint* scale, DtLine* line);
void roZoomDtArc(const DPoint* center, const DPoint* scale, DtArc* arc);
void roMirrDtArc(const DtLine* axis, DtArc* arc);

// Crossings of a segment with the border of the rectangle (room for 4).
int roCalCrossRectLine(const DRect* rect, const DtLine* line, DPoint* out);
// Nonzero when the two rectangles lie apart.
int roCalRectOutSide(const DRect* a, const DRect* b);

}  // namespace roGeoSeam
