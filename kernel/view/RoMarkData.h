// The geometry of one tip mark: up to eight element slots with their kinds.
#pragma once

#include <cstdint>

#include "base/roDValue.h"
#include "base/roGeoRecord.h"
#include "view/roViewSlot.h"

struct MarkData {
  int count;                        // slots in use, 0 to 8
  DtElem body[8];       // line, arc, rectangle, ellipse or inline polyline slots
  int16_t kind[8];                  // 1 line, 2 arc, 3 rectangle, 4 ellipse, 6 inline polyline, 7 continuation
};

class CRoMarkData : public MarkData {
 public:
  CRoMarkData();
  CRoMarkData(const CRoMarkData& other);
  explicit CRoMarkData(const MarkData* data);
  CRoMarkData& operator=(const CRoMarkData& other);
  CRoMarkData& operator=(const MarkData& data);
  ~CRoMarkData() {}
  operator const MarkData*() const { return this; }

  // The crossing of the element with the mark farthest from the element's tip at
  // the given end (0 start); 1 with out set, else 0 and out unchanged.
  int GetCrossPoint(int end, const DtLine* line, DPoint* out) const;
  int GetCrossPoint(int end, const DtArc* arc, DPoint* out) const;
  int GetCrossPoint(int end, const DtEllipse* ellipse, DPoint* out) const;
  int GetCrossPoint(int end, const DtPolyLine* poly, DPoint* out) const;

};
