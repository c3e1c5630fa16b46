// Inclusion of drawing records in a circle or an axis-parallel rectangle:
// each record kind handed to the element test of the calculation library.
#include "search/roCalCheckRecord.h"

#include "base/roCalCheck.h"
#include "base/roGeoRecord.h"
#include "database/roCalRecord.h"
#include "database/roDtbRecord.h"
#include "search/roCharFrame.h"

namespace roCalCheckRecord_detail {

// Circle-and-segment rule of the record dispatcher's line test on a rectangle.
int RectLineRecord(DRect* rect, const DtLine& l) {
  const bool s = roCalRectCheckPoint(rect, &l.start) == 0;
  const bool e = roCalRectCheckPoint(rect, &l.end) == 0;
  if (s) return e ? 0 : 3;
  if (e) return 3;
  DPoint pts[4];
  return roCalCrossRectLine(rect, &l, pts) > 0 ? 4 : 1;
}

}  // namespace roCalCheckRecord_detail

using namespace roCalCheckRecord_detail;

extern "C" {

int roCalCirCheck(const DtArc* circle, const DPoint* scale, const DtbRecord* rec) {
  switch (rec->etype) {
    case DTB_ETYPE_POINT: {
      const DPoint p = rec->kind.point.point;
      return roCalCirCheckPoint(circle, &p);
    }
    case DTB_ETYPE_LINE: {
      const DtLine l = rec->kind.line.line;
      return roCalCirCheckLine(circle, &l);
    }
    case DTB_ETYPE_ARC: {
      const DtArc a = rec->kind.arc.arc;
      return roCalCirCheckArc(circle, &a);
    }
    case DTB_ETYPE_CHAR: {
      const DPoint p = rec->kind.chr.point;
      const ChrInfo info = rec->kind.chr.info;
      return roCalCirCheckChar(circle, scale, &p, &info, reinterpret_cast<const char*>(rec->string.data));
    }
    case DTB_ETYPE_ELLIPSE: {
      const DtEllipse e = rec->kind.ellipse.ellipse;
      return roCalCirCheckEllipse(circle, &e);
    }
    case DTB_ETYPE_POLYLINE: {
      const DtPolyLine pl = roDtbRecPolyLine(rec);
      return roCalCirCheckPolyLine(circle, &pl);
    }
    default:
      return -1;
  }
}

int roCalRectCheck(DRect* rect, const DPoint* scale, const DtbRecord* rec) {
  switch (rec->etype) {
    case DTB_ETYPE_POINT: {
      const DPoint p = rec->kind.point.point;
      return roCalRectCheckPoint(rect, &p);
    }
    case DTB_ETYPE_LINE: {
      const DtLine l = rec->kind.line.line;  // the record is packed: copied out before use
      return RectLineRecord(rect, l);
    }
    case DTB_ETYPE_ARC: {
      const DtArc a = rec->kind.arc.arc;
      return roCalRectCheckArc(rect, &a);
    }
    case DTB_ETYPE_CHAR: {
      const DPoint p = rec->kind.chr.point;
      const ChrInfo info = rec->kind.chr.info;
      return roCalRectCheckChar(rect, scale, &info, &p, reinterpret_cast<const char*>(rec->string.data));
    }
    case DTB_ETYPE_ELLIPSE: {
      const DtEllipse e = rec->kind.ellipse.ellipse;
      return roCalRectCheckEllipse(rect, &e);
    }
    case DTB_ETYPE_POLYLINE: {
      const DtPolyLine pl = roDtbRecPolyLine(rec);
      return roCalRectCheckPolyLine(rect, &pl);
    }
    default:
      return -1;
  }
}

}  // extern "C"
