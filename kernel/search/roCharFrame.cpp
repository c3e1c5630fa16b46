// Frames of character strings for the inclusion tests.
#include "search/roCharFrame.h"

#include <cmath>

#include "base/roCalCheck.h"
#include "database/roDtbRecord.h"
#include "base/roGeoRecord.h"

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

int roCalCirCheckChar(const DtArc* circle, const DPoint* scale, const DPoint* pos, const ChrInfo* info,
                      const char* text) {
  DPoint corners[4];
  if (roGetRectChar(scale, info, pos, text, corners)) {
    DtArc c = *circle;
    const DPoint ctr = c.center;
    c.center = DPoint{ctr.x * scale->x, ctr.y * scale->y};
    c.radius = c.radius * std::fmin(scale->x, scale->y);
    DtPolyLine pl;
    pl.count = 4;
    pl.points = corners;
    pl.flags = DTPOLY_CLOSED;
    return roCalCirCheckPolyLine(&c, &pl);
  }
  return roCalCirCheckPoint(circle, pos);
}

}  // extern "C"
