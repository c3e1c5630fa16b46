// Frames of character strings for the inclusion tests.
#include "search/roCharFrame.h"

#include "base/roCalCheck.h"
#include "database/roDtbRecord.h"
#include "geometry/roGeoRecord.h"

extern "C" {

int roGetRectChar(const DPoint* scale, const ChrInfo* info, const DPoint* pos, const char* text,
                  DPoint corners[4]) {
  // Seam: laying the text out needs the vector font and the keyword
  // replacement of the views; until they exist no frame can be built.
  return 0;
}

int roCalRectCheckChar(const DRect* rect, const DPoint* scale, const ChrInfo* info, const DPoint* pos,
                       const char* text) {
  DPoint corners[4];
  if (roGetRectChar(scale, info, pos, text, corners)) {
    DRect r{rect->minX * scale->x, rect->minY * scale->y, rect->maxX * scale->x, rect->maxY * scale->y};
    DtPolyLine pl;
    pl.count = 4;
    pl.points = corners;
    pl.flags = DTPOLY_CLOSED;
    return roCalRectCheckPolyLine(&r, &pl);
  }
  DRect r = *rect;
  return roCalRectCheckPoint(&r, pos);
}

}  // extern "C"
