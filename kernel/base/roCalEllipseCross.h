#pragma once
// Crossings of an ellipse or elliptic arc with lines, segments, circles,
// circular arcs and other ellipses, with the angle-pair helpers and Rytz's
// axis construction they need. Library-internal routines take the ellipse as
// centre, full axes A = 2r1 and B = 2r2 and rotation rho (degrees); their
// counts are 16-bit.

#include "base/roDValue.h"

struct DtLine;
struct DtArc;
struct DtEllipse;

// An elliptic arc in the form of the library-internal routines: full axes and
// its counter-clockwise parametric pair.
struct RoElpAxesArc {
  DPoint center;
  double A;
  double B;
  double rotation;
  double pair[2];
};

extern "C" {

// Exported: result 1 on success, 0 on failure; *count points in pts.
int roCalInsleExt(const DtLine* line, const DtEllipse* e, DPoint pts[2], int* count);
int roCalInsle(const DtLine* seg, const DtEllipse* e, DPoint pts[2], int* count);
int roCalInsce(const DtArc* arc, const DtEllipse* e, DPoint pts[4], int* count);
int roCalIns2e(const DtEllipse* e1, const DtEllipse* e2, DPoint pts[4], int* count);

// Library-internal.
int roCalInsleCore(const DPoint* p1, const DPoint* p2, const DPoint* center, double A, double B, double rho,
                   DPoint* first, DPoint* second, short* count);
int roCalInsleArc(const double pair[2], const DPoint* p1, const DPoint* p2, const DPoint* center, DPoint* first,
                  DPoint* second, short* count, double A, double B, double rho);
int roCalInsleLocal(const DPoint* p1, const DPoint* p2, double A, double B, DPoint* first, DPoint* second,
                    short* count);
int roCalElpTouchPoint(const DPoint* p1, const DPoint* p2, double A, double B, DPoint* contact);
int roCalInsceLocal(double cx, double cy, double a, double b, double r, DPoint out[4]);
int roCalInsceCore(const DPoint* circleCenter, double r, const double circlePair[2], const DPoint* elpCenter, double A,
                   double B, double rho, const double elpPair[2], DPoint out[4], short* count);
int roCalInsceDedup(DPoint* pts, int n, const DPoint* center, double A, double B, double rho);
int roCalIns2eCore(const RoElpAxesArc* e1, const RoElpAxesArc* e2, DPoint out[4], short* count);
int roCalElpScaleY(const RoElpAxesArc* arc, double k, RoElpAxesArc* out);
int roCalElpRytz(const DPoint* M, const DPoint* P, const DPoint* Q, double* A, double* B, double* rotation);
void roCalAnglePairNormalize(double* start, double* end);
int roCalAngleInPair(double start, double end, double angle);
int roCalElpPolarInRange(const DPoint* center, double rho, const double pair[2], const DPoint* p);

}  // extern "C"
