// Angle range of an arc or elliptic arc record: the start and end angles with
// the clockwise and full flags, shared by CDtArc and CDtEllipse.
#pragma once

#include <cstdint>

#include "base/roCalBase.h"
#include "base/roGeoRecord.h"

namespace roArcRange {

// The range as a counter-clockwise pair a <= b.
template <class Record>
void GetCCW(const Record& r, double* a, double* b) {
  if (r.flags & DTARC_CW) {
    *a = r.end;
    *b = r.start;
  } else {
    *a = r.start;
    *b = r.end;
  }
  roCalArcAngle360(a, b);
}

template <class Record>
double OpenAngle(const Record& r) {
  double a = 0, b = 0;
  GetCCW(r, &a, &b);
  return b - a;
}

// Opens the range by angle from its start (fromEnd 0) or back from its end;
// a negative angle turns the direction. The caller normalises afterwards.
template <class Record>
void SetOpen(Record& r, double angle, int fromEnd) {
  const bool cw = (r.flags & DTARC_CW) != 0;
  if (fromEnd == 0)
    r.end = cw ? r.start - angle : r.start + angle;
  else
    r.start = cw ? r.end + angle : r.end - angle;
  r.flags = static_cast<uint16_t>(r.flags & ~DTARC_FULL);
  if (angle < 0) r.flags = static_cast<uint16_t>(r.flags ^ DTARC_CW);
}

}  // namespace roArcRange
