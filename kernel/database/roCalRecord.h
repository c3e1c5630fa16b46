// Shift, rotation, scaling and mirroring of character settings and whole
// drawing records, in place. Scaling takes a base point (null: the origin) and
// the factors (sx, sy); mirroring takes the mirror line. Record transforms
// refuse a kind other than point, line, arc, character, ellipse or polyline:
// the record stays unchanged and the result is 0.
#pragma once

#include "base/roDValue.h"
#include "base/roGeoRecord.h"
#include "database/roDtbRecord.h"

// The polyline view of a polyline record (copied out of the packed record).
inline DtPolyLine roDtbRecPolyLine(const DtbRecord* rec) {
  DtPolyLine pl;
  pl.count = rec->kind.poly.poly.count;
  pl.points = rec->kind.poly.poly.points;
  pl.flags = rec->kind.poly.poly.flags;
  return pl;
}

extern "C" {

DtbRecChar* roPrllDtbRecChar(const DPoint* v, DtbRecChar* c);
int roPrllDtbRecord(const DPoint* v, DtbRecord* rec);
void roRoteDtbRecCharInfo(const DPoint* center, double angle, ChrInfo* info);
void roRoteDtbRecChar(const DPoint* center, double angle, DtbRecChar* c);
int roRoteDtbRecord(const DPoint* center, double angle, DtbRecord* rec);
void roZoomCharInfo(const DPoint* factors, ChrInfo* info);
int roZoomDtbRecord(const DPoint* base, const DPoint* factors, int scaleSettings, DtbRecord* rec);
// mode bit 2 (4): keep the text upright.
void roMirrDtbRecCharInfo(const DtLine* mirror, ChrInfo* info, int mode);
void roMirrDtbRecChar(const DtLine* mirror, DtbRecord* rec, int mode);
int roMirrDtbRecord(const DtLine* mirror, DtbRecord* rec, int mode);

}  // extern "C"
