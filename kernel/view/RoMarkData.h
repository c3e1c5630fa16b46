// A tip mark (MarkData) with its crossings.
#pragma once

#include <cstdint>

#include "base/roDValue.h"
#include "base/roGeoRecord.h"
#include "figure/roMarkData.h"
#include "view/roViewSlot.h"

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
