#pragma once
// Tangents of ellipses: the common tangents of two ellipses (tangential
// equations, elimination to a quartic in the slope, Bairstow's method) and the
// tangents from a point to an ellipse.

#include "base/roDValue.h"

struct DtLine;
struct DtEllipse;

extern "C" {

// Common tangents of two ellipses in normal form. out has room for 4; each
// tangent runs from its contact on e1 to its contact on e2. Status 0 when
// worked out (*count may be 0), -2 when a contact's denominator vanished,
// else the failure of the last attempt with *count 0.
int roCalTangent2ECore(const DtEllipse* e1, const DtEllipse* e2, DtLine out[4], short* count);

// Conic f0·x² + f1·y² + f2·xy + f3·x + f4·y + f5 = 0 of an ellipse. Returns 0.
int roCalElpConic(const DPoint* center, double a, double b, double rho, double f[6]);

// Slopes m and intercepts k of the lines y = m·x + k touching both conics
// given by their tangential equations (A, B, C, D, E, F). slopes and
// intercepts have room for 4.
int roCalTangentQuartic(const double t1[6], const double t2[6], double slopes[4], double intercepts[4],
                        short* count);

// Bairstow's method on c[0..n] (highest power first, overwritten); re/im[n].
// 0 converged, 2 a factor did not converge, 999 bad input.
int roCalBairstow(double* c, short n, double tol, double* re, double* im);

// One real root by Newton's method: 0 converged, 1 not after 100 steps, 999 bad input.
int roCalNewtonRoot(const double* c, short n, double tol, double* root);

// Tangents from p to the ellipse (centre, full axes A >= B, rotation rho):
// 2 with the contact points, 0 when there are not two tangents, -1 on failure.
int roCalElpTangentLine(const DPoint* p, const DPoint* center, DPoint* t1, DPoint* t2, double A, double B,
                        double rho);

}  // extern "C"
