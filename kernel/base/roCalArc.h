#pragma once
// Construction of circles and arcs: through three points, from a point, a
// tangent direction and an end point, and the circles that pass through given
// points, touch given lines and circles, or have a given centre or radius.
// Results are DtArc records written one after the other into the caller's
// array; the result of a family member is the number written.

#include "base/roDValue.h"

struct DtLine;
struct DtArc;
struct StLine;

extern "C" {

// Single arcs.
int roCalArc3pCore(const DPoint* p1, const DPoint* p2, const DPoint* p3, DPoint* center, double* radius,
                   double angles[2]);
int roCalArc3p(const DPoint* p1, const DPoint* p2, const DPoint* p3, DtArc* out);
int roCalArcPPP(const DPoint* p1, const DPoint* p2, const DPoint* p3, DtArc* out);
int roCalArcVecCore(double* radius, double* start, double* end, int* clockwise, double x1, double y1, double alpha,
                    double x2, double y2, double* centerX, double* centerY);
int roCalArcVec(const DPoint* p1, double alpha, const DPoint* p2, DtArc* out);
int roCalArc2Vec(const DPoint* p1, double alpha1, const DPoint* p2, double alpha2, DtArc* out);
int roCalArcSP(const StLine* start, const DPoint* p, DtArc* out);

// Circles from a centre or two points.
int roCalArcPP(const DPoint* p1, const DPoint* p2, DtArc* out);
int roCalArcCP(const DPoint* center, const DPoint* p, DtArc* out);
int roCalArcCL(const DPoint* center, const DtLine* line, DtArc* out);
int roCalArcCA(const DPoint* center, const DtArc* circle, DtArc out[2]);

// Tangent family (P point, L line, A circle); out holds the maximum count.
int roCalArcPPL(const DPoint* p1, const DPoint* p2, const DtLine* l, DtArc out[2]);
int roCalArcPPA(const DPoint* p1, const DPoint* p2, const DtArc* a, DtArc out[2]);
int roCalArcPLL(const DPoint* p, const DtLine* l1, const DtLine* l2, DtArc out[2]);
int roCalArcPLA(const DPoint* p, const DtLine* l, const DtArc* a, DtArc out[4]);
int roCalArcPAA(const DPoint* p, const DtArc* a1, const DtArc* a2, DtArc out[4]);
int roCalArcLLL(const DtLine* l1, const DtLine* l2, const DtLine* l3, DtArc out[4]);
int roCalArcLLA(const DtLine* l1, const DtLine* l2, const DtArc* a, DtArc out[8]);
int roCalArcLAA(const DtLine* l, const DtArc* a1, const DtArc* a2, DtArc out[8]);
int roCalArcAAA(const DtArc* a1, const DtArc* a2, const DtArc* a3, DtArc out[8]);

// Radius family.
int roCalArcRPP(double r, const DPoint* p1, const DPoint* p2, DtArc out[2]);
int roCalArcRPL(double r, const DPoint* p, const DtLine* l, DtArc out[4]);
int roCalArcRPA(double r, const DPoint* p, const DtArc* a, DtArc out[4]);
int roCalArcRLL(double r, const DtLine* l1, const DtLine* l2, DtArc out[4]);
int roCalArcRLA(double r, const DtLine* l, const DtArc* a, DtArc out[8]);
int roCalArcRAA(double r, const DtArc* a1, const DtArc* a2, DtArc out[8]);

// Constructions shared by the family.
int roCalArcTanLineAt(const DtLine* l, const DPoint* t, const DPoint* q, DtArc* out);
int roCalArcTanCircleAt(const DtArc* a, const DPoint* t, const DPoint* q, DtArc* out);
int roCalArcOnLineTanL(const DtLine* m, const DtLine* l, const DPoint* p, DtArc out[2]);
int roCalBisector(const DPoint* a, const DPoint* b, double len, DtLine* out);
int roCalBisectLL(const DtLine* l1, const DtLine* l2, double len, DtLine* out);
int roCalSimilitude(const DtArc* a1, const DtArc* a2, DPoint out[2]);
int roCalPntBetween(const DPoint* p, const DPoint* a, const DPoint* b);
int roCalCircleSame(const DtArc* a1, const DtArc* a2);

// Crossings.
int roSbInslc(const DtLine* line, const DtArc* arc, DPoint* out, int* n);
int roCalCrossLineArcCore(const DPoint* a, const DPoint* b, const DPoint* c, const double range[2], double r,
                          DPoint* out1, DPoint* out2, int* n);

}  // extern "C"
