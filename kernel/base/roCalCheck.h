// Inclusion of elements in a circle or an axis-parallel rectangle, polyline
// walking and crossings, and crossings with the sides of a rectangle.
//
// Inclusion codes: 0 inside (boundary counts as inside), 1 outside without
// contact, 2 both ends inside but leaving between them, 3 exactly one end
// inside, 4 both ends outside but crossing, -1 no test for the record kind
// (or an ellipse extent that cannot be had). Only the centre and radius of a
// circle region are read. The rectangle tests put the caller's rectangle in
// order in place.
#pragma once

#include "base/roDValue.h"

struct DtLine;
struct StLine;
struct DtArc;
struct DtEllipse;
struct DtPolyLine;

// Segment-walk flags handed to each step of roPolyLineLoop.
constexpr int ROPOLY_FIRST = 0x10;
constexpr int ROPOLY_LAST = 0x20;
constexpr int ROPOLY_CLOSED = 0x100;

extern "C" {

// One step of roPolyLineLoop; a negative result ends the walk.
typedef int (*RoPolyLineStep)(int index, int flags, const DtLine* segment, void* user);

// Circle inclusion.
int roCalCirCheckPoint(const DtArc* circle, const DPoint* p);
int roCalCirCheckLine(const DtArc* circle, const DtLine* l);
int roCalCirCheckArc(const DtArc* circle, const DtArc* a);
int roCalCirCheckEllipse(const DtArc* circle, const DtEllipse* e);
int roCalCirCheckPolyLine(const DtArc* circle, const DtPolyLine* pl);

// Rectangle inclusion.
int roCalRectCheckPoint(DRect* rect, const DPoint* p);
int roCalRectCheckLine(DRect* rect, const DtLine* l);
int roCalRectCheckArc(DRect* rect, const DtArc* a);
int roCalRectCheckEllipse(DRect* rect, const DtEllipse* e);
int roCalRectCheckPolyLine(DRect* rect, const DtPolyLine* pl);
// 1 when the rectangles share no point (touching is not apart); 0 when either is empty.
int roCalRectOutSide(const DRect* a, const DRect* b);

// Polyline walking and crossings. Crossing functions write each distinct
// point once and never more than max points.
int roPolyLineLoop(const DtPolyLine* pl, RoPolyLineStep step, void* user);
int roFindPoint(int start, const DPoint* p, const DPoint* points, int count);
int roCalCrossPolyLineL(const DtPolyLine* pl, const DtLine* l, DPoint* out, int max);
int roCalCrossPolyLineSL(const DtPolyLine* pl, const StLine* l, DPoint* out, int max);
int roCalCrossPolyLineA(const DtPolyLine* pl, const DtArc* a, DPoint* out, int max);
int roCalCrossPolyLineE(const DtPolyLine* pl, const DtEllipse* e, DPoint* out, int max);
int roCalCrossPolyLineP(const DtPolyLine* pl, const DtPolyLine* other, DPoint* out, int max);
int roCalOnLinePolyLine(const DtPolyLine* pl, int withinOnly, const DPoint* p, DPoint* feet, double* dists,
                        int max);
int roCalMiddlePolyLine(const DtPolyLine* pl, DPoint* out, int max);
double roCalGetLengthPolyLine(const DtPolyLine* pl);

// Crossings with the rectangle's sides (bottom, right, top, left; a corner once).
int roCalCrossRectLine(const DRect* rect, const DtLine* l, DPoint out[4]);
int roCalCrossRectStLine(const DRect* rect, const StLine* l, DPoint out[4]);
int roCalCrossRectArc(const DRect* rect, const DtArc* a, DPoint out[8]);
int roCalCrossRectEllipse(const DRect* rect, const DtEllipse* e, DPoint out[8]);

}  // extern "C"
