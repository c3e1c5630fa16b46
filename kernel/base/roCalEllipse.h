#pragma once
// Calculations on one ellipse or elliptic arc: points at parametric angles,
// the angle of a point, on-arc tests, bounding boxes, perpendicular feet and
// focal points. Library-internal routines take the ellipse as centre, full
// axis lengths A = 2r1, B = 2r2 and rotation rho (degrees).

#include "base/roDValue.h"

struct DtEllipse;

extern "C" {

// Exported.
int roCalElpCd(const DtEllipse* e, DPoint out[2]);
int roCalElpCdEx(const DtEllipse* e, double t, DPoint* out);
int roCalElpDeg(const DtEllipse* e, const DPoint* p, double* t);
int roCalOnelp(const DtEllipse* e, const DPoint* p);
int roCalElpMinMax(const DtEllipse* e, DPoint* min, DPoint* max);
int roCalElpMinMaxEx(const DtEllipse* e, DPoint* min, DPoint* max, DPoint* candidates);
int roEllpsPer(const DPoint* p, const DtEllipse* e, DPoint feet[2], double* dist);

// Library-internal.
int roCalElpPoint(const DPoint* center, DPoint* out, double A, double B, double rho, double t);
int roCalElpArcEnds(const DPoint* center, const double angles[2], DPoint out[2], double A, double B,
                    double rho);
int roCalElpDegCore(double* t, double A, double B, double rho, const DPoint* center, const DPoint* p);
int roCalOnelpCore(const double pair[2], const DPoint* center, const DPoint* p, double A, double B,
                   double rho);
int roCalElpChkAngle(const double pair[2], const DPoint* center, const DPoint* p, double rho);
int roCalElpExtremePoints(const double pair[2], const DPoint* center, DPoint* first, DPoint* second,
                          double A, double B, double rho, double direction);
int roCalElpFocus(double a, double b, double rho, const DPoint* center, DPoint* f1, DPoint* f2);

}  // extern "C"
