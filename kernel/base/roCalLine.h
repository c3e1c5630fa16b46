// Plane geometry of points, segments, infinite lines, circles and arcs:
// on-segment test, angle-on-arc tests, crossings, positions, perpendiculars,
// parallels, rotations and mirrors. Exported wrappers take records by pointer
// and return 1/0 or a count; the cores return a status and write through pointers.
#pragma once

#include "base/roDValue.h"

struct DtLine;
struct DtArc;

extern "C" {

// On-segment test: 0 on the segment (ends included), 1 off, -1 the segment is
// shorter than the error distance and P lies at neither end.
int roCalOnlinCore(const DPoint* a, const DPoint* b, const DPoint* p);

// Angle on an arc range widened by EPD(r).
int roCalChkdegrCore(double start, double end, double angle, double r);  // 0 on the arc, 1 not
int roCalChkdegr(double start, double end, double angle, double r);      // 1 on the arc
int roCalChkAngle(const DtArc* arc, double angle);                       // 1 on the arc
double roCalVecAngleRad(const DPoint* from, const DPoint* to);           // [0, 2 pi)

// Crossings.
int roCalIns2lCore(const DPoint* p1, const DPoint* p2, const DPoint* q1, const DPoint* q2, DPoint* out);
int roCalIns2lext(const DtLine* a, const DtLine* b, DPoint* out);
int roCalIns2l(const DtLine* a, const DtLine* b, DPoint* out);  // 0 on both, 1 off one, 2 none
int roCalParallel(const DtLine* a, const DtLine* b);
int roCalCrossLCCore(const DPoint* a, const DPoint* b, const DPoint* c, double r, DPoint* out1, DPoint* out2,
                     int* n);
int roCalCrossLC(const DtLine* line, const DtArc* circle, DPoint out[2]);
int roCalInslc(const DtLine* segment, const DtArc* arc, DPoint* out, int* n);
int roCalCrossLACore(const DPoint* a, const DPoint* b, const DPoint* c, const double range[2], double r,
                     DPoint* out1, DPoint* out2, int* n, int flags[2]);
int roCalInsLACore(const DPoint* a, const DPoint* b, const DPoint* c, const double range[2], double r,
                   DPoint* out1, DPoint* out2, int* n);
int roCalCross2Circle(const DtArc* c1, const DtArc* c2, DPoint out[2]);
int roCalIns2c(const DtArc* a1, const DtArc* a2, DPoint* out, int* n);
int roCalCross2ArcCore(const DPoint* c1, const DPoint* c2, const double range1[2], const double range2[2],
                       int* n, double r1, double r2, DPoint* out1, DPoint* out2);

// Positions and on-element tests.
int roCalOnlin(const DtLine* segment, const DPoint* p);
int roCalOnlin2(const DtLine* segment, const DPoint* p);
int roCalPoslnCore(const DPoint* p1, const DPoint* p2, const DPoint* p, int* side);  // side -1 left, +1 right
int roCalPosln(const DtLine* line, const DPoint* p, int* side);
int roCalOnlinExt(const DtLine* line, const DPoint* p);
int roCalPosarCore(const DPoint* c, double r, const DPoint* p, int* pos);  // pos -1 inside, 0 on, +1 outside
int roCalPosar(const DtArc* circle, const DPoint* p, int* pos);
int roCalOnCircle(const DtArc* circle, const DPoint* p);
int roCalOnArc(const DtArc* arc, const DPoint* p);

// Perpendiculars, parallels and transforms.
int roCalPerlnCore(const DPoint* p1, const DPoint* p2, const DPoint* p, DPoint* foot, double* dist);
int roCalPerln(const DtLine* line, const DPoint* p, DPoint* foot, double* dist);
int roCalPaldsCore(int side, DPoint* outFirst, double d, const DPoint* p1, const DPoint* p2, DPoint* outSecond);
int roCalPalds(const DtLine* line, double d, int side, DtLine* out);
int roCalRvpntCore(const DPoint* center, const DPoint* p, DPoint* out, double angle);
int roCalRvpnt(const DPoint* center, const DPoint* p, DPoint* out, double angle);
int roCalRvarc(const DtArc* arc, const DPoint* center, double angle, DtArc* out);
int roCalVmpnt(const DtLine* line, const DPoint* p, DPoint* out);

}  // extern "C"
