// Inclusion of drawing records in a circle or an axis-parallel rectangle,
// with the codes of the element tests (base/roCalCheck.h); -1 for a record
// kind without a test. Texts are tested by their frames (search/roCharFrame.h).
#pragma once

#include "base/roDValue.h"

struct DtArc;
struct DtbRecord;

extern "C" {

int roCalCirCheck(const DtArc* circle, const DPoint* scale, const DtbRecord* rec);
int roCalRectCheck(DRect* rect, const DPoint* scale, const DtbRecord* rec);

}  // extern "C"
