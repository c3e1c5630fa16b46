// Offsets of arcs and the shift, rotation, scaling, mirroring and end drag of
// geometry records, character settings and drawing records, in place.
// Scaling takes a base point (null: the origin) and the factors (sx, sy);
// mirroring takes the mirror line; the end selector 0 is the start.
// Record transforms refuse a kind other than point, line, arc, character,
// ellipse or polyline: the record stays unchanged and the result is 0.
#pragma once

#include "base/roDValue.h"

struct DtLine;
struct DtArc;
struct DtEllipse;
struct DtPolyLine;
struct ChrInfo;
struct DtbRecChar;
struct DtbRecord;

extern "C" {

// Offsets.
void roInvdArc(DtArc* arc);
int roCalOffsetArc(DtArc* arc, double distance, int side);  // 0 when it turned through its centre

// Parallel shift.
DPoint* roPrllDtPoint(const DPoint* v, DPoint* p);
DtLine* roPrllDtLine(const DPoint* v, DtLine* l);
DtArc* roPrllDtArc(const DPoint* v, DtArc* a);
DtEllipse* roPrllDtEllipse(const DPoint* v, DtEllipse* e);
DtbRecChar* roPrllDtbRecChar(const DPoint* v, DtbRecChar* c);
void roPrllDtPolyLine(const DPoint* v, DtPolyLine* pl);
int roPrllDtbRecord(const DPoint* v, DtbRecord* rec);

// Rotation about a centre, degrees counter-clockwise.
DPoint* roRoteDtPoint(const DPoint* center, double angle, DPoint* p);
void roRoteDtLine(const DPoint* center, double angle, DtLine* l);
void roRoteDtPolyLine(const DPoint* center, double angle, DtPolyLine* pl);
int roRoteDtArc(const DPoint* center, double angle, DtArc* a);
int roRoteDtEllipse(const DPoint* center, double angle, DtEllipse* e);
void roRoteDtbRecCharInfo(const DPoint* center, double angle, ChrInfo* info);
void roRoteDtbRecChar(const DPoint* center, double angle, DtbRecChar* c);
int roRoteDtbRecord(const DPoint* center, double angle, DtbRecord* rec);

// Scaling.
void roZoomDtPoint(const DPoint* base, const DPoint* factors, DPoint* p);
void roZoomDtLine(const DPoint* base, const DPoint* factors, DtLine* l);
void roZoomDtArc(const DPoint* base, const DPoint* factors, DtArc* a);
void roZoomDtEllipse(const DPoint* base, const DPoint* factors, DtEllipse* e);
int roZoomPointArray(const DPoint* base, const DPoint* factors, DPoint* points, int count);
int roZoomDtPolyLine(const DPoint* base, const DPoint* factors, DtPolyLine* pl);
void roZoomCharInfo(const DPoint* factors, ChrInfo* info);
int roZoomDtbRecord(const DPoint* base, const DPoint* factors, int scaleSettings, DtbRecord* rec);

// Mirroring in the line through the mirror segment's points.
int roMirrDtPoint(const DtLine* mirror, DPoint* p);
int roMirrDtLine(const DtLine* mirror, DtLine* l);
void roMirrDtArc(const DtLine* mirror, DtArc* a);
void roMirrDtEllipse(const DtLine* mirror, DtEllipse* e);
void roMirrDtPolyLine(const DtLine* mirror, DtPolyLine* pl);
// mode bit 2 (4): keep the text upright.
void roMirrDtbRecCharInfo(const DtLine* mirror, ChrInfo* info, int mode);
void roMirrDtbRecChar(const DtLine* mirror, DtbRecord* rec, int mode);
int roMirrDtbRecord(const DtLine* mirror, DtbRecord* rec, int mode);

// End drag.
void roParmDtLine(const DPoint* v, int end, DtLine* l);
int roParmDtArc(const DPoint* v, int end, DtArc* a);  // 0 whole circle or no arc

// Extent of a point array: the first point, grown by the others; an empty
// array leaves the empty rectangle (1, 1, -1, -1).
void roGetMaxRectPoints(int count, const DPoint* points, DRect* out);

}  // extern "C"
