// Frames of character strings for the inclusion tests.
#include "search/roCharFrame.h"

#include <cmath>

#include "base/roCalCheck.h"
#include "elements/RoElem.h"
#include "database/roDtbRecord.h"
#include "base/roGeoRecord.h"
#include "view/RoVFont.h"

namespace {
constexpr double kCharFramePi = 3.14159265358979323846;
}  // namespace

extern "C" {

int roGetRectChar(const DPoint* scale, const ChrInfo* info, const DPoint* pos, const char* text,
                  DPoint corners[4]) {
  if (!scale || !info || !pos || !text || !corners) return 0;
  // The record's settings as the plain text parameter: the stroke font's cells.
  // Seam: keyword replacement and the drawing's font styles come with the
  // drawing's text rendering; the text is laid out as stored.
  VfParam vp{};
  vp.mask = VF_SINGLEWIDTH | VF_FIXEDPITCH | VF_HALFSUB | VF_SINGLEGAP | VF_LAYOUTONLY;
  if (info->Attr.Option & 1) vp.mask |= VF_VERTICAL;
  vp.pt = DPoint{pos->x * scale->x, pos->y * scale->y};
  vp.width = info->Width;
  vp.height = info->Height;
  vp.slant = info->Slant;
  vp.slope = info->Slope;
  vp.space = info->Space;
  vp.lineSpace = info->LineSpace;
  vp.hbase = info->Attr.Hbase;
  vp.vbase = info->Attr.Vbase;
  vp.text = text;
  if (scale->x != scale->y) {
    // The direction of the text line after the unequal scaling.
    const double a = info->Slope * kCharFramePi / 180;
    vp.slope = std::atan2(100 * std::sin(a) * scale->y, 100 * std::cos(a) * scale->x) * 180 / kCharFramePi;
  }
  CRoVFont font;
  if (!font.MakeData(&vp, 1, 0)) return 0;
  if (font.GetLineCount() == 1) return font.GetLineArea(0, &corners[0], &corners[1], &corners[2], &corners[3], 1);
  return font.GetArea(&corners[0], &corners[1], &corners[2], &corners[3]);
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

int roText2CheckElem(CRoFig*, const DPoint* scale, const ChrInfo* info, const DPoint* pos, const char* text,
                     CRoElem* out) {
  DPoint corners[4];
  if (out == nullptr || !roGetRectChar(scale, info, pos, text, corners)) return 0;
  const DtPolyLine pl{4, corners, DTPOLY_CLOSED};
  *out = CRoElem(&pl);
  return 1;
}
