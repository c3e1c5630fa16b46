// Shift, rotation, scaling and mirroring of character settings and whole
// drawing records, each record kind through the element transforms of the
// calculation library.
#include "database/roCalRecord.h"

#include <cmath>

#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "base/roGeoRecord.h"
#include "database/roDtbRecord.h"

namespace roCalRecord_detail {

// Reduces an angle by whole turns, the quotient truncated toward zero and one
// less for a negative value: a negative whole turn gives 360.
inline double Reduce360(double a) {
  if (!std::isfinite(a)) return a;
  double k = std::trunc(a / 360.0);
  if (a < 0.0) k -= 1.0;
  return a - 360.0 * k;
}

// One step of plus or minus 360 into [0, 360).
// Into 0 up to 360, however many turns away.
inline double Step360(double a) {
  if (a >= 0.0 && a < 360.0) return a;
  a -= 360.0 * std::floor(a / 360.0);
  return a >= 360.0 ? a - 360.0 : a;
}

inline uint8_t Swap02(uint8_t v) { return v == 0 ? 2 : v == 2 ? 0 : v; }

// A mirror line whose two points coincide has no direction: nothing is mirrored.
inline bool NoDirection(const DtLine& m) {
  const double dx = m.end.x - m.start.x, dy = m.end.y - m.start.y;
  return !(dx * dx + dy * dy > 0.0);
}

inline DtPolyLine PolyOf(const DtbRecord* rec) { return roDtbRecPolyLine(rec); }

void UpdatePolyBounds(DtbRecord* rec) {
  const DtPolyLine pl = PolyOf(rec);
  DRect r;
  roGetMaxRectPoints(pl.points ? pl.count : 0, pl.points, &r);
  rec->kind.poly.bounds = r;
}

}  // namespace roCalRecord_detail

using namespace roCalRecord_detail;

extern "C" {

DtbRecChar* roPrllDtbRecChar(const DPoint* v, DtbRecChar* c) {
  DPoint p = c->point;
  c->point = *roPrllDtPoint(v, &p);
  return c;
}

int roPrllDtbRecord(const DPoint* v, DtbRecord* rec) {
  switch (rec->etype) {
    case DTB_ETYPE_POINT: {
      DPoint p = rec->kind.point.point;
      rec->kind.point.point = *roPrllDtPoint(v, &p);
      return 1;
    }
    case DTB_ETYPE_LINE: {
      DtLine l = rec->kind.line.line;
      rec->kind.line.line = *roPrllDtLine(v, &l);
      return 1;
    }
    case DTB_ETYPE_ARC:
      roPrllDtArc(v, &rec->kind.arc.arc);
      return 1;
    case DTB_ETYPE_CHAR:
      roPrllDtbRecChar(v, &rec->kind.chr);
      return 1;
    case DTB_ETYPE_ELLIPSE:
      roPrllDtEllipse(v, &rec->kind.ellipse.ellipse);
      return 1;
    case DTB_ETYPE_POLYLINE: {
      DtPolyLine pl = PolyOf(rec);
      roPrllDtPolyLine(v, &pl);
      UpdatePolyBounds(rec);
      return 1;
    }
    default:
      return 0;
  }
}

void roRoteDtbRecCharInfo(const DPoint*, double angle, ChrInfo* info) {
  info->Slope = Reduce360(info->Slope + angle);
}

void roRoteDtbRecChar(const DPoint* center, double angle, DtbRecChar* c) {
  DPoint p = c->point;
  c->point = *roRoteDtPoint(center, angle, &p);
  roRoteDtbRecCharInfo(center, angle, &c->info);
}

int roRoteDtbRecord(const DPoint* center, double angle, DtbRecord* rec) {
  switch (rec->etype) {
    case DTB_ETYPE_POINT: {
      DPoint p = rec->kind.point.point;
      rec->kind.point.point = *roRoteDtPoint(center, angle, &p);
      return 1;
    }
    case DTB_ETYPE_LINE: {
      DtLine l = rec->kind.line.line;
      roRoteDtLine(center, angle, &l);
      rec->kind.line.line = l;
      return 1;
    }
    case DTB_ETYPE_ARC:
      roRoteDtArc(center, angle, &rec->kind.arc.arc);
      return 1;
    case DTB_ETYPE_CHAR:
      roRoteDtbRecChar(center, angle, &rec->kind.chr);
      return 1;
    case DTB_ETYPE_ELLIPSE:
      roRoteDtEllipse(center, angle, &rec->kind.ellipse.ellipse);
      return 1;
    case DTB_ETYPE_POLYLINE: {
      DtPolyLine pl = PolyOf(rec);
      roRoteDtPolyLine(center, angle, &pl);
      UpdatePolyBounds(rec);
      return 1;
    }
    default:
      return 0;
  }
}

void roZoomCharInfo(const DPoint* factors, ChrInfo* pinfo) {
  ChrInfo info = *pinfo;
  const double sx = factors->x, sy = factors->y;
  const double tol = roCalErrDistGet();
  const double slope = info.Slope;
  const bool vertical = (info.Attr.Option & 1) != 0;
  double kw = 0.0, kh = 0.0;
  if (std::fabs(slope) < tol || std::fabs(slope - 180.0) < tol) {
    kw = sx;
    kh = sy;
  } else if (std::fabs(slope - 90.0) < tol || std::fabs(slope - 270.0) < tol) {
    kw = sy;
    kh = sx;
  } else {
    if (ZERO(info.Height) || ZERO(info.Width)) return;
    const DPoint o{0.0, 0.0};
    DtLine base{{0.0, 0.0}, {info.Width, 0.0}};
    DtLine top{{0.0, info.Height}, {info.Width, info.Height}};
    roRoteDtLine(&o, slope, &base);
    roRoteDtLine(&o, slope, &top);
    roZoomDtLine(&o, factors, &base);
    roZoomDtLine(&o, factors, &top);
    kw = std::hypot(base.end.x - base.start.x, base.end.y - base.start.y) / info.Width;
    DPoint foot{0.0, 0.0};
    double d = 0.0;
    roCalPerlnCore(&base.start, &base.end, &top.start, &foot, &d);
    kh = d / info.Height;
    info.Slope = vertical ? atan2d(sind(slope) * sx, cosd(slope) * sy) : atan2d(sind(slope) * sy, cosd(slope) * sx);
  }
  info.Height *= kh;
  info.Width *= kw;
  if (vertical) {
    info.Space *= kh;
    info.LineSpace *= kw;
  } else {
    info.Space *= kw;
    info.LineSpace *= kh;
  }
  *pinfo = info;
}

int roZoomDtbRecord(const DPoint* base, const DPoint* factors, int scaleSettings, DtbRecord* rec) {
  switch (rec->etype) {
    case DTB_ETYPE_POINT: {
      DPoint p = rec->kind.point.point;
      roZoomDtPoint(base, factors, &p);
      rec->kind.point.point = p;
      return 1;
    }
    case DTB_ETYPE_LINE: {
      DtLine l = rec->kind.line.line;
      roZoomDtLine(base, factors, &l);
      rec->kind.line.line = l;
      return 1;
    }
    case DTB_ETYPE_ARC: {
      DtArc a = rec->kind.arc.arc;
      if (EQSCALE(factors->x, factors->y)) {
        roZoomDtArc(base, factors, &a);
        rec->kind.arc.arc = a;
        return 1;
      }
      DtEllipse e;
      e.center = a.center;
      e.radius1 = a.radius;
      e.radius2 = a.radius;
      e.rotation = 0.0;
      e.start = a.start;
      e.end = a.end;
      e.flags = a.flags;
      roZoomDtEllipse(base, factors, &e);
      rec->kind.ellipse.ellipse = e;
      rec->etype = DTB_ETYPE_ELLIPSE;
      return 1;
    }
    case DTB_ETYPE_CHAR: {
      DPoint p = rec->kind.chr.point;
      roZoomDtPoint(base, factors, &p);
      rec->kind.chr.point = p;
      if (scaleSettings) {
        roZoomCharInfo(factors, &rec->kind.chr.info);
        rec->charStyle = 0;
      }
      return 1;
    }
    case DTB_ETYPE_ELLIPSE: {
      DtEllipse e = rec->kind.ellipse.ellipse;
      roZoomDtEllipse(base, factors, &e);
      if (std::fabs(e.radius1 - e.radius2) < roCalErrDistGet()) {
        DtArc a;
        a.center = e.center;
        a.radius = e.radius1;
        a.start = e.start + e.rotation;
        a.end = e.end + e.rotation;
        a.flags = e.flags;
        roCalArcAngle(1, &a);
        rec->kind.arc.arc = a;
        rec->etype = DTB_ETYPE_ARC;
      } else {
        rec->kind.ellipse.ellipse = e;
      }
      return 1;
    }
    case DTB_ETYPE_POLYLINE: {
      DtPolyLine pl = PolyOf(rec);
      roZoomDtPolyLine(base, factors, &pl);
      const DRect b = rec->kind.poly.bounds;
      DtLine corners{{b.minX, b.minY}, {b.maxX, b.maxY}};
      roZoomDtLine(base, factors, &corners);
      // A negative factor swaps the corners; keep the extent in order so it
      // does not read as empty.
      rec->kind.poly.bounds = DRect{std::fmin(corners.start.x, corners.end.x), std::fmin(corners.start.y, corners.end.y),
                                    std::fmax(corners.start.x, corners.end.x), std::fmax(corners.start.y, corners.end.y)};
      return 1;
    }
    default:
      return 0;
  }
}

void roMirrDtbRecCharInfo(const DtLine* mirror, ChrInfo* pinfo, int mode) {
  ChrInfo info = *pinfo;
  const DtLine m = *mirror;
  if (NoDirection(m)) return;
  const double dir = atan2d(m.end.y - m.start.y, m.end.x - m.start.x);
  const double old = info.Slope;
  double now = Step360(2.0 * dir - old + 180.0);
  info.Attr.Hbase = Swap02(info.Attr.Hbase);
  info.Attr.Hline = Swap02(info.Attr.Hline);
  if (mode & 4) {
    const double h = info.Height;
    auto z = [h](double v) { return ZEROANGLE(v, h) != 0; };
    const double d0 = roCaAngleSub(90.0, old), d1 = roCaAngleSub(90.0, now);
    const bool turn = !z(d1 - d0) && ((z(d0) && z(std::fabs(d1) - 180.0)) || (z(std::fabs(d0) - 180.0) && z(d1)) ||
                                      (d1 > 0.0 && !z(d1)));
    if (turn) {
      info.Attr.Vbase = Swap02(info.Attr.Vbase);
      info.Attr.Hbase = Swap02(info.Attr.Hbase);
      info.Attr.Hline = Swap02(info.Attr.Hline);
      now = Step360(now + 180.0);
    }
  }
  info.Slope = now;
  *pinfo = info;
}

void roMirrDtbRecChar(const DtLine* mirror, DtbRecord* rec, int mode) {
  DPoint p = rec->kind.chr.point;
  roMirrDtPoint(mirror, &p);
  rec->kind.chr.point = p;
  roMirrDtbRecCharInfo(mirror, &rec->kind.chr.info, mode);
}

int roMirrDtbRecord(const DtLine* mirror, DtbRecord* rec, int mode) {
  switch (rec->etype) {
    case DTB_ETYPE_POINT: {
      DPoint p = rec->kind.point.point;
      roMirrDtPoint(mirror, &p);
      rec->kind.point.point = p;
      return 1;
    }
    case DTB_ETYPE_LINE: {
      DtLine l = rec->kind.line.line;
      roMirrDtLine(mirror, &l);
      rec->kind.line.line = l;
      return 1;
    }
    case DTB_ETYPE_ARC:
      roMirrDtArc(mirror, &rec->kind.arc.arc);
      return 1;
    case DTB_ETYPE_CHAR:
      roMirrDtbRecChar(mirror, rec, mode);
      return 1;
    case DTB_ETYPE_ELLIPSE:
      roMirrDtEllipse(mirror, &rec->kind.ellipse.ellipse);
      return 1;
    case DTB_ETYPE_POLYLINE: {
      DtPolyLine pl = PolyOf(rec);
      roMirrDtPolyLine(mirror, &pl);
      UpdatePolyBounds(rec);
      return 1;
    }
    default:
      return 0;
  }
}
}  // extern "C"
