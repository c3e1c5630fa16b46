#pragma once
// Tangent lines between points, circles and ellipses; growing bounding
// rectangles by points, segments and arcs; whole powers and rounding to a
// power of ten.

#include "base/roDValue.h"

struct DtLine;
struct DtArc;
struct DtEllipse;

extern "C" {

// Tangent points from p to the circle: 2, or 0 when p is not outside it.
int roCalTangentLinePA(const DPoint* p, const DtArc* circle, DPoint out[2]);
// Common tangents of two circles (angles not used): 0, 2 or 4 written.
int roCalTangentLine2A(const DtArc* a, const DtArc* b, DtLine out[4]);
// Common tangents of two ellipses (out has room for 4): the count, 0 on failure.
int roCalTangentLine2E(const DtEllipse* a, const DtEllipse* b, DtLine out[4]);
// The two points of an ellipse (full axes A, B) whose tangent has the direction.
int roCalElpTangent(double A, double B, double rotation, double direction, const DPoint* center, DPoint* out1,
                    DPoint* out2);

// Bounding rectangles; a rectangle whose maxX is below its minX holds nothing.
void roComPmnx(DRect* rect, const DPoint* p);
void roComLmnx(DRect* rect, const DtLine* line);
void roComAmnx(DRect* rect, const DtArc* arc);
// The rectangle's sides are parallel to a frame turned by angle degrees.
void roComPmnx2(DRect* rect, const DPoint* p, double angle);

// Rounds *value to a multiple of 10^exponent (callers pass -decimals).
int roCalRoundDecimal(double* value, int exponent);
// x to a whole power.
double roCalPowInt(int exponent, double x);

}  // extern "C"
