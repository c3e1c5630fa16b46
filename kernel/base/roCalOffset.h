// Offsets of arcs and the shift, rotation, scaling, mirroring and end drag of
// geometry records, in place.
// Scaling takes a base point (null: the origin) and the factors (sx, sy);
// mirroring takes the mirror line; the end selector 0 is the start.
#pragma once

#include "base/roDValue.h"

struct DtLine;
struct DtArc;
struct DtEllipse;
struct DtPolyLine;

extern "C" {

// Offsets.
void roInvdArc(DtArc* arc);
int roCalOffsetArc(DtArc* arc, double distance, int side);  // 0 when it turned through its centre

// Parallel shift.
DPoint* roPrllDtPoint(const DPoint* v, DPoint* p);
DtLine* roPrllDtLine(const DPoint* v, DtLine* l);
DtArc* roPrllDtArc(const DPoint* v, DtArc* a);
DtEllipse* roPrllDtEllipse(const DPoint* v, DtEllipse* e);
void roPrllDtPolyLine(const DPoint* v, DtPolyLine* pl);

// Rotation about a centre, degrees counter-clockwise.
DPoint* roRoteDtPoint(const DPoint* center, double angle, DPoint* p);
void roRoteDtLine(const DPoint* center, double angle, DtLine* l);
void roRoteDtPolyLine(const DPoint* center, double angle, DtPolyLine* pl);
int roRoteDtArc(const DPoint* center, double angle, DtArc* a);
int roRoteDtEllipse(const DPoint* center, double angle, DtEllipse* e);

// Scaling.
void roZoomDtPoint(const DPoint* base, const DPoint* factors, DPoint* p);
void roZoomDtLine(const DPoint* base, const DPoint* factors, DtLine* l);
void roZoomDtArc(const DPoint* base, const DPoint* factors, DtArc* a);
void roZoomDtEllipse(const DPoint* base, const DPoint* factors, DtEllipse* e);
int roZoomPointArray(const DPoint* base, const DPoint* factors, DPoint* points, int count);
int roZoomDtPolyLine(const DPoint* base, const DPoint* factors, DtPolyLine* pl);

// Mirroring in the line through the mirror segment's points.
int roMirrDtPoint(const DtLine* mirror, DPoint* p);
int roMirrDtLine(const DtLine* mirror, DtLine* l);
void roMirrDtArc(const DtLine* mirror, DtArc* a);
void roMirrDtEllipse(const DtLine* mirror, DtEllipse* e);
void roMirrDtPolyLine(const DtLine* mirror, DtPolyLine* pl);

// End drag.
void roParmDtLine(const DPoint* v, int end, DtLine* l);
int roParmDtArc(const DPoint* v, int end, DtArc* a);  // 0 whole circle or no arc

// Extent of a point array: the first point, grown by the others; an empty
// array leaves the empty rectangle (1, 1, -1, -1).
void roGetMaxRectPoints(int count, const DPoint* points, DRect* out);

}  // extern "C"
