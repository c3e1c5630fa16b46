#pragma once
// Closed-form polynomial solvers and the circle constructions used by the
// ellipse calculations. Roots are (real, imaginary) pairs delivered in a fixed
// order that callers rely on.

#include "base/roDValue.h"

extern "C" {

// a·x² + b·x + c; c[0..2] highest power first; roots[2].
// Result: number of real roots (0 or 2), -1 when c[0] is exactly 0.
int roCalQuadratic(const double c[3], double roots[][2]);

// Cubic, c[0..3]; roots[3]. Result 3 or 1 real roots, -1 for c[0] == 0.
int roCalCubic(const double c[4], double roots[][2]);

// Quartic (Ferrari), c[0..4]; roots[4]. Result 4, 2 or 0 real roots,
// -1 for c[0] == 0, -2 when no usable root of the resolvent cubic exists.
int roCalQuartic(const double c[5], double roots[][2]);

// Principal square root of re + i·im into out[0] (real), out[1] (imaginary).
void roCalComplexSqrt(double re, double im, double out[2]);

// Points of contact of the two tangents from p to the circle (c, r); t1 lies
// to the right of the direction c -> p, t2 to the left. *count = 2, or 0 when
// p is not outside the circle (both outputs zeroed). Returns 0.
int roCalCircleTangentPoints(const DPoint* c, double r, const DPoint* p,
                             DPoint* t1, DPoint* t2, short* count);

// Crossings of the circles (c1, r1) and (c2, r2): 0, 1 or 2 points; with two,
// the first lies to the right of the direction c1 -> c2.
int roCalCircleCrossPoints(const DPoint* c1, double r1, const DPoint* c2, double r2,
                           DPoint out[2]);

}  // extern "C"
