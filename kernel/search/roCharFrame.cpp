// Frames of character strings for the inclusion tests.
#include "search/roCharFrame.h"

#include <cmath>

#include "base/roCalCheck.h"
#include "elements/RoElem.h"
#include "database/roDtbRecord.h"
#include "base/roGeoRecord.h"
#include "figure/RoFigManager.h"
#include "search/RoSch.h"
#include "view/RoRecVFont.h"

namespace roCharFrame_detail {
constexpr double kCharFramePi = 3.14159265358979323846;

// The drawing whose keywords and font styles lay a text out: the given one,
// else the running search's, else the active one.
CRoFig* FrameFig(CRoFig* fig) {
  if (fig != nullptr) return fig;
  if (CRoSch::Running().fig != nullptr) return CRoSch::Running().fig;
  return roGetFigActive();
}

// The frame in the scaled plane as the views lay the text out.
int FrameCorners(CRoFig* fig, const DPoint* scale, const ChrInfo* info, const DPoint* pos, const char* text,
                 DPoint corners[4]) {
  if (!scale || !info || !pos || !text || !corners) return 0;
  ChrInfo laid = *info;
  if (scale->x != scale->y) {
    // The direction of the text line after the unequal scaling.
    const double a = info->Slope * kCharFramePi / 180;
    laid.Slope = std::atan2(100 * std::sin(a) * scale->y, 100 * std::cos(a) * scale->x) * 180 / kCharFramePi;
  }
  const DPoint at{pos->x * scale->x, pos->y * scale->y};
  CRoRecVFont font;
  CString shown;
  if (!font.MakeShownLayout(FrameFig(fig), &at, &laid, text, 0.0, &shown)) return 0;
  if (font.GetLineCount() == 1) return font.GetLineArea(0, &corners[0], &corners[1], &corners[2], &corners[3], 1);
  return font.GetArea(&corners[0], &corners[1], &corners[2], &corners[3]);
}
}  // namespace roCharFrame_detail

using namespace roCharFrame_detail;

extern "C" {

int roGetRectChar(const DPoint* scale, const ChrInfo* info, const DPoint* pos, const char* text,
                  DPoint corners[4]) {
  return FrameCorners(nullptr, scale, info, pos, text, corners);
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

int roText2CheckElem(CRoFig* pFig, const DPoint* scale, const ChrInfo* info, const DPoint* pos, const char* text,
                     CRoElem* out) {
  DPoint corners[4];
  if (out == nullptr || !FrameCorners(pFig, scale, info, pos, text, corners)) return 0;
  const DtPolyLine pl{4, corners, DTPOLY_CLOSED};
  *out = CRoElem(&pl);
  return 1;
}
