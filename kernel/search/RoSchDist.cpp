// Distance tests of the search: one record against the running search's
// shape. Proximity tests (point, segment, infinite line, arc, ellipse,
// polyline) measure a distance; area tests (rectangle, circle, polygon,
// element chain) classify the record as inside, outside or crossing.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalCheck.h"
#include "base/roCalDist.h"
#include "base/roCalEllipse.h"
#include "base/roCalEllipseCross.h"
#include "base/roCalLine.h"
#include "database/roCalRecord.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "search/RoSch.h"
#include "search/RoSchWork.h"
#include "search/roCalCheckRecord.h"
#include "search/roCharFrame.h"

namespace RoSchDist_detail {

constexpr double kDistPi = 3.14159265358979323846;

double Tol() { return roCalErrDistGet(); }
CRoSch::Statics& S() { return CRoSch::Running(); }

// Within the search distance: |dx|·sx and |dy|·sy not above (strict: below)
// the distance pair; the distance is their hypotenuse.
bool Near(DPoint a, DPoint p, DPoint s, bool strict, double* d) {
  const double dx = std::fabs(a.x - p.x) * s.x, dy = std::fabs(a.y - p.y) * s.y;
  const DPoint& lim = S().dist;
  const bool ok = strict ? (dx < lim.x && dy < lim.y) : (dx <= lim.x && dy <= lim.y);
  if (ok) *d = std::hypot(dx, dy);
  return ok;
}

double Dist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

using RecCopy = SchRecCopy;

// Unequal scales: the record scaled into search coordinates, scale (1, 1).
const DtbRecord* Unscale(const DtbRecord* rec, DPoint* s, RecCopy* copy) {
  if (EQSCALE(s->x, s->y)) return rec;
  if (!(rec->etype & (DTB_ETYPE_LINE | DTB_ETYPE_ARC | DTB_ETYPE_ELLIPSE | DTB_ETYPE_POLYLINE))) return rec;
  DtbRecord* r = copy->From(rec);
  const DPoint origin{0, 0};
  roZoomDtbRecord(&origin, s, 0, r);
  if (r->etype == DTB_ETYPE_POLYLINE) {
    const DtPolyLine pl = roDtbRecPolyLine(r);
    DRect b{SCH_FAR, SCH_FAR, -SCH_FAR, -SCH_FAR};
    for (int i = 0; i < pl.count; ++i) {
      b.minX = std::min(b.minX, pl.points[i].x), b.maxX = std::max(b.maxX, pl.points[i].x);
      b.minY = std::min(b.minY, pl.points[i].y), b.maxY = std::max(b.maxY, pl.points[i].y);
    }
    r->kind.poly.bounds = b;
  }
  *s = DPoint{1, 1};
  return r;
}

// Angle range of an arc, counter-clockwise: start in [0, 360), sweep in (0, 360].
void ArcRange(const DtArc& a, double* start, double* sweep) {
  if ((a.flags & DTARC_FULL) || roCalArcIsCircle(&a)) {
    *start = 0;
    *sweep = 360;
    return;
  }
  double s = (a.flags & DTARC_CW) ? a.end : a.start;
  double e = (a.flags & DTARC_CW) ? a.start : a.end;
  s = std::fmod(s, 360.0);
  if (s < 0) s += 360;
  double w = std::fmod(e - s, 360.0);
  if (w <= 0) w += 360;
  *start = s;
  *sweep = w;
}

bool AngleOnArc(const DtArc& a, double deg) {
  double s, w;
  ArcRange(a, &s, &w);
  double d = std::fmod(deg - s, 360.0);
  if (d < 0) d += 360;
  const double tol = a.radius > 0 ? Tol() / a.radius * 180 / kDistPi : 0;
  return d <= w + tol || d >= 360 - tol;
}

DPoint ArcPoint(const DtArc& a, double deg) {
  return DPoint{a.center.x + a.radius * cosd(deg), a.center.y + a.radius * sind(deg)};
}

bool IsFullArc(const DtArc& a) { return (a.flags & DTARC_FULL) || roCalArcIsCircle(&a); }

void ArcEnds(const DtArc& a, DPoint* s, DPoint* e) {
  *s = ArcPoint(a, a.start);
  *e = ArcPoint(a, a.end);
}

void EllipseEnds(const DtEllipse& e, DPoint* s, DPoint* t) {
  roCalElpCdEx(&e, e.start, s);
  roCalElpCdEx(&e, e.end, t);
}

bool IsFullEllipse(const DtEllipse& e) { return (e.flags & DTARC_FULL) || roCalElpIsFull(&e); }

// The point in the ellipse's own frame: (x / r1, y / r2) after the rotation.
DPoint EllipseLocal(const DtEllipse& e, const DPoint& p) {
  const double dx = p.x - e.center.x, dy = p.y - e.center.y;
  const double c = cosd(e.rotation), s = sind(e.rotation);
  return DPoint{(dx * c + dy * s) / e.radius1, (-dx * s + dy * c) / e.radius2};
}

// The parametric angle of a point on (or near) an ellipse, degrees.
double EllipseParam(const DtEllipse& e, const DPoint& p) {
  const DPoint l = EllipseLocal(e, p);
  return atan2d(l.y, l.x);
}

bool ParamOnEllipse(const DtEllipse& e, double t) {
  if (IsFullEllipse(e)) return true;
  double s = e.start, w;
  if (e.flags & DTARC_CW) s = e.end;
  const double en = (e.flags & DTARC_CW) ? e.start : e.end;
  s = std::fmod(s, 360.0);
  if (s < 0) s += 360;
  w = std::fmod(en - s, 360.0);
  if (w <= 0) w += 360;
  double d = std::fmod(t - s, 360.0);
  if (d < 0) d += 360;
  return d <= w + 1e-9 || d >= 360 - 1e-9;
}

bool InQuad(const DPoint c[4], const DPoint& p) {
  bool in = false;
  for (int i = 0, j = 3; i < 4; j = i++) {
    if ((c[i].y > p.y) != (c[j].y > p.y) &&
        p.x < (c[j].x - c[i].x) * (p.y - c[i].y) / (c[j].y - c[i].y) + c[i].x)
      in = !in;
  }
  return in;
}

bool InPolygon(const DtPolyLine& pl, const DPoint& p) {
  bool in = false;
  for (int i = 0, j = pl.count - 1; i < pl.count; j = i++) {
    const DPoint& a = pl.points[i];
    const DPoint& b = pl.points[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

int SegmentCount(const DtPolyLine& pl) {
  if (pl.count < 2) return 0;
  return pl.count - 1 + ((pl.flags & DTPOLY_CLOSED) && pl.count > 2 ? 1 : 0);
}

DtLine PolySegment(const DtPolyLine& pl, int i) { return DtLine{pl.points[i], pl.points[(i + 1) % pl.count]}; }

// Segment rule of the point test.
bool PointToSegment(DtLine l, DPoint p, DPoint s, double* d) {
  DPoint foot;
  double dd;
  roCalPerlnCore(&l.start, &l.end, &p, &foot, &dd);
  if (roCalOnlinCore(&l.start, &l.end, &foot) == 0 && Near(foot, p, s, false, d)) return true;
  double d1 = SCH_FAR, d2 = SCH_FAR;
  const bool n1 = Near(l.start, p, s, true, &d1), n2 = Near(l.end, p, s, true, &d2);
  if (!n1 && !n2) return false;
  *d = std::min(n1 ? d1 : SCH_FAR, n2 ? d2 : SCH_FAR);
  return true;
}

DRect Widened(DRect b, const DPoint& s) {
  const DPoint& lim = S().dist;
  return DRect{b.minX - lim.x / s.x, b.minY - lim.y / s.y, b.maxX + lim.x / s.x, b.maxY + lim.y / s.y};
}

bool RectHas(const DRect& r, const DPoint& p) {
  return p.x >= r.minX && p.x <= r.maxX && p.y >= r.minY && p.y <= r.maxY;
}

// Area relation accepted as the mode asks (0 inside, 1 outside, other crossing).
int AreaAccept(int rel, double* d) {
  const DWORD mode = S().mode;
  if (rel == 0) {
    if (mode & SCHMODE_INSIDE) return *d = 0, 0;
    return 0x100;
  }
  if (rel == 1) {
    if (mode & SCHMODE_OUTSIDE) return *d = 0, 0;
    return 0x200;
  }
  if (mode & SCHMODE_CROSS) return *d = rel, 0;
  return 0x400;
}

// Arc or ellipse judged by its centre alone (mode 0x800000 with crossing);
// -1 leaves the record to the full test.
int CentreRelation(const DtbRecord* rec, int (*inside)(const DPoint&, const void*), const void* area, double* d) {
  const DWORD mode = S().mode;
  if ((mode & SCHMODE_CENTERHIT) == 0 || (mode & SCHMODE_CROSS) == 0) return -1;
  DPoint c;
  if (rec->etype == DTB_ETYPE_ARC)
    c = rec->kind.arc.arc.center;
  else if (rec->etype == DTB_ETYPE_ELLIPSE)
    c = rec->kind.ellipse.ellipse.center;
  else
    return -1;
  const bool in = inside(c, area) != 0;
  if (in && (mode & SCHMODE_INSIDE)) return *d = 0, 0;
  if (!in && (mode & SCHMODE_OUTSIDE)) return *d = 0, 0;
  return -1;
}

// The relation of an element to a closed chain (1 inside, 0 outside, 2 to
// 5 crossing, -1 undecided); mode bit 0x400000 asks for the kind of crossing.
int ChainRelation(const CRoElemArray& chain, const CRoElem& elem) {
  return chain.CheckInseideArea(elem, (S().mode & SCHMODE_CROSS) ? 1 : 0);
}

// The record as an element; a character becomes its text frame.
bool RecordElem(const DtbRecord* rec, CRoElem* out) {
  switch (rec->etype) {
    case DTB_ETYPE_POINT: {
      const DPoint p = rec->kind.point.point;
      *out = CRoElem(&p);
      return true;
    }
    case DTB_ETYPE_LINE: {
      const DtLine l = rec->kind.line.line;
      *out = CRoElem(&l);
      return true;
    }
    case DTB_ETYPE_ARC: {
      const DtArc a = rec->kind.arc.arc;
      *out = CRoElem(&a);
      return true;
    }
    case DTB_ETYPE_ELLIPSE: {
      const DtEllipse e = rec->kind.ellipse.ellipse;
      *out = CRoElem(&e);
      return true;
    }
    case DTB_ETYPE_POLYLINE: {
      const DtPolyLine pl = roDtbRecPolyLine(rec);
      if (pl.count < 1 || pl.points == nullptr) return false;
      *out = CRoElem(&pl);
      return true;
    }
    case DTB_ETYPE_CHAR: {
      const DPoint pos = rec->kind.chr.point;
      const ChrInfo info = rec->kind.chr.info;
      const DPoint one{1, 1};
      if (!roText2CheckElem(CRoSch::Running().fig, &one, &info, &pos, reinterpret_cast<const char*>(rec->string.data),
                            out))
        *out = CRoElem(&pos);
      return true;
    }
    default:
      return false;
  }
}

// Crossings of the segment with a record, nearest to the segment's start:
// the segment rule of the fence tests.
bool SegmentFence(DtLine l, DtLine r, double* d) {
  DPoint x;
  if (roCalIns2l(&l, &r, &x) == 0) return *d = Dist(x, l.start), true;
  if (roCalOnlinCore(&r.start, &r.end, &l.end) == 0) return *d = Dist(l.end, l.start), true;
  if (roCalOnlinCore(&r.start, &r.end, &l.start) == 0) return *d = 0, true;
  return false;
}

bool NearerCrossing(const DPoint* pts, int n, const DPoint& from, double* d) {
  if (n <= 0) return false;
  double best = SCH_FAR;
  for (int i = 0; i < n; ++i) best = std::min(best, Dist(pts[i], from));
  *d = best;
  return true;
}

// The rest of the segment rule for a curve record that the segment does
// not cross: a shared end point, else an end of the curve near the
// segment's end.
int CurveOnFence(const DtLine& l, const DPoint* tip, const DPoint& s, const DPoint& e, bool full, double* d) {
  if (tip != nullptr) return *d = Dist(*tip, l.start), 0;
  const DPoint one{1, 1};
  double dd;
  if (!full && (Near(s, l.end, one, true, &dd) || Near(e, l.end, one, true, &dd))) return *d = Dist(l.end, l.start), 0;
  return 16;
}

// Fence test of the search segment against one record (record coordinates).
int LineFence(const DtLine& l, const DtbRecord* rec, const CRoSch* sch, double* d) {
  switch (rec->etype) {
    case DTB_ETYPE_POINT: {
      const DPoint p = rec->kind.point.point;
      if (roCalOnlinCore(&l.start, &l.end, &p) == 0) return *d = Dist(p, l.start), 0;
      return 16;
    }
    case DTB_ETYPE_LINE:
      return SegmentFence(l, rec->kind.line.line, d) ? 0 : 16;
    case DTB_ETYPE_ARC: {
      const DtArc a = rec->kind.arc.arc;
      DPoint pts[2], s, e, tip;
      int n = 0;
      if (roCalInslc(&l, &a, pts, &n) && NearerCrossing(pts, n, l.start, d)) return 0;
      ArcEnds(a, &s, &e);
      return CurveOnFence(l, sch->TipPointCrossCheck(&a, &tip) ? &tip : nullptr, s, e, IsFullArc(a), d);
    }
    case DTB_ETYPE_ELLIPSE: {
      const DtEllipse el = rec->kind.ellipse.ellipse;
      DPoint pts[2], s, e, tip;
      int n = 0;
      if (roCalInsle(&l, &el, pts, &n) && NearerCrossing(pts, n, l.start, d)) return 0;
      EllipseEnds(el, &s, &e);
      return CurveOnFence(l, sch->TipPointCrossCheck(&el, &tip) ? &tip : nullptr, s, e, IsFullEllipse(el), d);
    }
    case DTB_ETYPE_CHAR: {
      DPoint c[4];
      const DPoint pos = rec->kind.chr.point;
      const ChrInfo info = rec->kind.chr.info;
      const DPoint one{1, 1};
      if (!roGetRectChar(&one, &info, &pos, reinterpret_cast<const char*>(rec->string.data), c)) return 16;
      double best = SCH_FAR;
      for (int i = 0; i < 4; ++i) {
        double dd;
        if (SegmentFence(l, DtLine{c[i], c[(i + 1) % 4]}, &dd)) best = std::min(best, dd);
      }
      if (best >= SCH_FAR) return 16;
      return *d = best, 0;
    }
    case DTB_ETYPE_POLYLINE: {
      const DtPolyLine pl = roDtbRecPolyLine(rec);
      if (pl.count < 1 || pl.points == nullptr) return 16;
      const DRect w = Widened(rec->kind.poly.bounds, DPoint{1, 1});
      DRect ext{std::min(l.start.x, l.end.x), std::min(l.start.y, l.end.y), std::max(l.start.x, l.end.x),
                std::max(l.start.y, l.end.y)};
      if (roCalRectOutSide(&w, &ext)) return 16;
      double best = SCH_FAR;
      const int n = SegmentCount(pl);
      for (int i = 0; i < n; ++i) {
        double dd;
        if (SegmentFence(l, PolySegment(pl, i), &dd)) best = std::min(best, dd);
      }
      if (best >= SCH_FAR) return 16;
      return *d = best, 0;
    }
    default:
      return 0;
  }
}

// Arc length from the search arc's start to a point on it.
double AlongArc(const DtArc& a, const DPoint& p) {
  const double ang = atan2d(p.y - a.center.y, p.x - a.center.x);
  const double from = (a.flags & DTARC_CW) ? a.end : a.start;
  double w = std::fmod(ang - from, 360.0);
  if (w < 0) w += 360;
  return a.radius * 2 * kDistPi * w / 360;
}

double AlongEllipse(const DtEllipse& e, const DPoint& p) {
  const double t = EllipseParam(e, p);
  const double from = (e.flags & DTARC_CW) ? e.end : e.start;
  double w = std::fmod(t - from, 360.0);
  if (w < 0) w += 360;
  return (e.radius1 + e.radius2) / 2 * 2 * kDistPi * w / 360;
}

// Fence along a curve: crossings of the record with the curve, shared end
// points, record end points near the curve's end.
template <class Along, class CrossLine, class CrossArc, class CrossEllipse, class OnCurve>
int CurveFence(const DtbRecord* rec, const CRoSch* sch, const DPoint& curveEnd, double* d, Along along,
               CrossLine crossLine, CrossArc crossArc, CrossEllipse crossEllipse, OnCurve onCurve) {
  DPoint pts[8];
  const DPoint one{1, 1};
  auto best = [&](int n) {
    double b = SCH_FAR;
    for (int i = 0; i < n; ++i) b = std::min(b, along(pts[i]));
    return b;
  };
  auto nearEnd = [&](const DPoint& s, const DPoint& e) {
    double dd;
    return Near(s, curveEnd, one, true, &dd) || Near(e, curveEnd, one, true, &dd);
  };
  // A crossing, else a shared end point, else an end of the record near the
  // curve's end.
  auto rest = [&](int n, bool shared, const DPoint& tip, const DPoint& s, const DPoint& e, bool full) {
    if (n > 0) return *d = best(n), 0;
    if (shared) return *d = along(tip), 0;
    if (!full && nearEnd(s, e)) return *d = along(curveEnd), 0;
    return 16;
  };
  switch (rec->etype) {
    case DTB_ETYPE_POINT: {
      const DPoint p = rec->kind.point.point;
      if (onCurve(p)) return *d = along(p), 0;
      return 16;
    }
    case DTB_ETYPE_LINE: {
      const DtLine l = rec->kind.line.line;
      DPoint tip;
      const int n = crossLine(l, pts);
      return rest(n, n == 0 && sch->TipPointCrossCheck(&l, &tip), tip, l.start, l.end, false);
    }
    case DTB_ETYPE_ARC: {
      const DtArc a = rec->kind.arc.arc;
      DPoint tip, s, e;
      const int n = crossArc(a, pts);
      const bool shared = n == 0 && sch->TipPointCrossCheck(&a, &tip);
      ArcEnds(a, &s, &e);
      return rest(n, shared, tip, s, e, IsFullArc(a));
    }
    case DTB_ETYPE_ELLIPSE: {
      const DtEllipse el = rec->kind.ellipse.ellipse;
      DPoint tip, s, e;
      const int n = crossEllipse(el, pts);
      const bool shared = n == 0 && sch->TipPointCrossCheck(&el, &tip);
      EllipseEnds(el, &s, &e);
      return rest(n, shared, tip, s, e, IsFullEllipse(el));
    }
    case DTB_ETYPE_POLYLINE: {
      const DtPolyLine pl = roDtbRecPolyLine(rec);
      if (pl.count < 1 || pl.points == nullptr) return 16;
      double b = SCH_FAR;
      const int segs = SegmentCount(pl);
      for (int i = 0; i < segs; ++i) {
        const int n = crossLine(PolySegment(pl, i), pts);
        if (n > 0) b = std::min(b, best(n));
      }
      if (b < SCH_FAR) return *d = b, 0;
      if (!(pl.flags & DTPOLY_CLOSED) && nearEnd(pl.points[0], pl.points[pl.count - 1]))
        return *d = along(curveEnd), 0;
      return 16;
    }
    case DTB_ETYPE_CHAR:
      return 16;
    default:
      return 0;
  }
}

}  // namespace RoSchDist_detail

using namespace RoSchDist_detail;

// ---------------------------------------------------------------------------

int CRoSch::TipPointCrossCheck(const DtLine* p, DPoint* pOut) const {
  const double tol = Tol();
  for (const DPoint& shape : {m_shapeStart, m_shapeEnd})
    for (const DPoint& q : {p->start, p->end})
      if (std::fabs(q.x - shape.x) < tol && std::fabs(q.y - shape.y) < tol) return *pOut = shape, 1;
  return 0;
}

int CRoSch::TipPointCrossCheck(const DtArc* p, DPoint* pOut) const {
  DPoint s, e;
  ArcEnds(*p, &s, &e);
  const DtLine l{s, e};
  return TipPointCrossCheck(&l, pOut);
}

int CRoSch::TipPointCrossCheck(const DtEllipse* p, DPoint* pOut) const {
  DPoint s, e;
  EllipseEnds(*p, &s, &e);
  const DtLine l{s, e};
  return TipPointCrossCheck(&l, pOut);
}

int CRoSch::PointDistCheck(void* pShape, const DtbRecord* pRec, const DPoint* pScale, double* pDist, CRoSch*) {
  DPoint s = *pScale;
  RecCopy copy;
  const DtbRecord* rec = Unscale(pRec, &s, &copy);
  const DPoint q = *static_cast<const DPoint*>(pShape);
  const DPoint p{q.x / s.x, q.y / s.y};
  double d = SCH_FAR;
  const DWORD mode = S().mode;
  switch (rec->etype) {
    case DTB_ETYPE_POINT:
      if (!Near(rec->kind.point.point, p, s, false, &d)) return 16;
      break;
    case DTB_ETYPE_LINE:
      if (!PointToSegment(rec->kind.line.line, p, s, &d)) return 16;
      break;
    case DTB_ETYPE_ARC: {
      const DtArc a = rec->kind.arc.arc;
      if ((mode & SCHMODE_CENTERHIT) && (mode & SCHPOINT_CENTER) && Near(a.center, p, s, true, &d)) break;
      const double len = Dist(p, a.center);
      if (len > 0) {
        const DPoint foot{a.center.x + a.radius * (p.x - a.center.x) / len,
                          a.center.y + a.radius * (p.y - a.center.y) / len};
        if (AngleOnArc(a, atan2d(p.y - a.center.y, p.x - a.center.x)) && Near(foot, p, s, false, &d)) break;
      } else if (Near(ArcPoint(a, a.start), p, s, false, &d)) {
        // At the centre every point of the arc is as near: its start stands for them.
        break;
      }
      DPoint st, en;
      ArcEnds(a, &st, &en);
      double d1 = SCH_FAR, d2 = SCH_FAR;
      if (!IsFullArc(a) && (Near(st, p, s, true, &d1) | Near(en, p, s, true, &d2))) {
        d = std::min(d1, d2);
        break;
      }
      if ((a.flags & DTARC_AREA) && len <= a.radius &&
          (IsFullArc(a) || AngleOnArc(a, atan2d(p.y - a.center.y, p.x - a.center.x)))) {
        d = std::hypot(S().dist.x, S().dist.y);
        break;
      }
      return 16;
    }
    case DTB_ETYPE_ELLIPSE: {
      const DtEllipse e = rec->kind.ellipse.ellipse;
      if ((mode & SCHMODE_CENTERHIT) && (mode & SCHPOINT_CENTER) && Near(e.center, p, s, true, &d)) break;
      DPoint feet[2];
      double dd = SCH_FAR;
      bool hit = false;
      if (roEllpsPer(&p, &e, feet, &dd)) {
        for (const DPoint& f : feet) {
          double df;
          if (ParamOnEllipse(e, EllipseParam(e, f)) && Near(f, p, s, false, &df)) {
            d = hit ? std::min(d, df) : df;
            hit = true;
          }
        }
      }
      if (hit) break;
      DPoint st, en;
      EllipseEnds(e, &st, &en);
      double d1 = SCH_FAR, d2 = SCH_FAR;
      if (!IsFullEllipse(e) && (Near(st, p, s, true, &d1) | Near(en, p, s, true, &d2))) {
        d = std::min(d1, d2);
        break;
      }
      const DPoint l = EllipseLocal(e, p);
      if ((e.flags & DTARC_AREA) && l.x * l.x + l.y * l.y <= 1 && ParamOnEllipse(e, atan2d(l.y, l.x))) {
        d = std::hypot(S().dist.x, S().dist.y);
        break;
      }
      return 16;
    }
    case DTB_ETYPE_POLYLINE: {
      const DtPolyLine pl = roDtbRecPolyLine(rec);
      if (pl.count < 1 || pl.points == nullptr) return 16;
      if (!RectHas(Widened(rec->kind.poly.bounds, s), p)) return 16;
      if ((pl.flags & DTPOLY_AREA) && pl.count > 2 && InPolygon(pl, p)) {
        d = std::max(S().dist.x, S().dist.y);
        break;
      }
      if (pl.count == 1) {
        if (!Near(pl.points[0], p, s, false, &d)) return 16;
        break;
      }
      const int n = SegmentCount(pl);
      for (int i = 0; i < n; ++i) {
        double dd;
        if (PointToSegment(PolySegment(pl, i), p, s, &dd)) d = std::min(d, dd);
      }
      if (d >= SCH_FAR) return 16;
      break;
    }
    case DTB_ETYPE_CHAR: {
      DPoint c[4];
      const DPoint pos = rec->kind.chr.point;
      const ChrInfo info = rec->kind.chr.info;
      if (roGetRectChar(&s, &info, &pos, reinterpret_cast<const char*>(rec->string.data), c)) {
        if (!InQuad(c, q)) return 16;
        d = 0;
      } else if (!Near(pos, p, s, false, &d)) {
        return 16;
      }
      break;
    }
    default:
      return 0;
  }
  *pDist = d;
  return 0;
}

int CRoSch::LineDistCheck(void* pShape, const DtbRecord* pRec, const DPoint* pScale, double* pDist, CRoSch* pSch) {
  DtLine l = *static_cast<const DtLine*>(pShape);
  const DPoint s = *pScale;
  if (s.x != 1 || s.y != 1) {
    l.start = DPoint{l.start.x / s.x, l.start.y / s.y};
    l.end = DPoint{l.end.x / s.x, l.end.y / s.y};
  }
  return LineFence(l, pRec, pSch, pDist);
}

int CRoSch::StLineDistCheck(void* pShape, const DtbRecord* pRec, const DPoint* pScale, double* pDist, CRoSch*) {
  const DtLine u = *static_cast<const DtLine*>(pShape);
  const DPoint s = *pScale;
  const DPoint o{u.start.x / s.x, u.start.y / s.y};
  const DPoint dir{u.end.x - u.start.x, u.end.y - u.start.y};
  const DtLine line{o, DPoint{o.x + dir.x, o.y + dir.y}};
  const double tol = Tol();
  double best = SCH_FAR;
  auto take = [&](const DPoint& x) {
    if ((x.x - o.x) * dir.x + (x.y - o.y) * dir.y < -tol) return;
    best = std::min(best, Dist(x, o));
  };
  auto segment = [&](DtLine r) {
    const double rx = r.end.x - r.start.x, ry = r.end.y - r.start.y;
    const double den = dir.x * ry - dir.y * rx;
    if (std::fabs(den) < 1e-300) return;
    const double t = ((r.start.x - o.x) * ry - (r.start.y - o.y) * rx) / den;
    const DPoint x{o.x + t * dir.x, o.y + t * dir.y};
    if (roCalOnlinCore(&r.start, &r.end, &x) == 0) take(x);
  };
  switch (pRec->etype) {
    case DTB_ETYPE_POINT: {
      const DPoint p = pRec->kind.point.point;
      DPoint foot;
      double dd;
      roCalPerlnCore(&line.start, &line.end, &p, &foot, &dd);
      if (Dist(foot, p) < tol) take(p);
      break;
    }
    case DTB_ETYPE_LINE:
      segment(pRec->kind.line.line);
      break;
    case DTB_ETYPE_ARC: {
      const DtArc a = pRec->kind.arc.arc;
      DPoint pts[2];
      const int n = roCalCrossLC(&line, &a, pts);
      for (int i = 0; i < n && i < 2; ++i)
        if (IsFullArc(a) || roCalOnArc(&a, &pts[i])) take(pts[i]);
      break;
    }
    case DTB_ETYPE_ELLIPSE: {
      const DtEllipse e = pRec->kind.ellipse.ellipse;
      DPoint pts[2];
      int n = 0;
      if (roCalInsleExt(&line, &e, pts, &n))
        for (int i = 0; i < n && i < 2; ++i)
          if (ParamOnEllipse(e, EllipseParam(e, pts[i]))) take(pts[i]);
      break;
    }
    case DTB_ETYPE_POLYLINE: {
      const DtPolyLine pl = roDtbRecPolyLine(pRec);
      if (pl.count < 2 || pl.points == nullptr) return 16;
      const int n = SegmentCount(pl);
      for (int i = 0; i < n; ++i) segment(PolySegment(pl, i));
      break;
    }
    case DTB_ETYPE_CHAR:
      return 16;
    default:
      return 0;
  }
  if (best >= SCH_FAR) return 16;
  *pDist = best;
  return 0;
}

int CRoSch::ArcDistCheck(void* pShape, const DtbRecord* pRec, const DPoint* pScale, double* pDist, CRoSch* pSch) {
  DtArc a = *static_cast<const DtArc*>(pShape);
  (void)pScale;
  const double tol = Tol();
  auto onCurve = [&](const DPoint& p) {
    return std::fabs(Dist(p, a.center) - a.radius) < tol && AngleOnArc(a, atan2d(p.y - a.center.y, p.x - a.center.x));
  };
  return CurveFence(
      pRec, pSch, pSch->m_shapeEnd, pDist, [&](const DPoint& p) { return AlongArc(a, p); },
      [&](const DtLine& l, DPoint* pts) {
        int n = 0;
        return roCalInslc(&l, &a, pts, &n) ? n : 0;
      },
      [&](const DtArc& o, DPoint* pts) {
        int n = 0;
        return roCalIns2c(&a, &o, pts, &n) ? n : 0;
      },
      [&](const DtEllipse& e, DPoint* pts) {
        int n = 0;
        return roCalInsce(&a, &e, pts, &n) ? n : 0;
      },
      onCurve);
}

int CRoSch::EllipseDistCheck(void* pShape, const DtbRecord* pRec, const DPoint* pScale, double* pDist,
                             CRoSch* pSch) {
  const DtEllipse e = *static_cast<const DtEllipse*>(pShape);
  (void)pScale;
  return CurveFence(
      pRec, pSch, pSch->m_shapeEnd, pDist, [&](const DPoint& p) { return AlongEllipse(e, p); },
      [&](const DtLine& l, DPoint* pts) {
        int n = 0;
        return roCalInsle(&l, &e, pts, &n) ? n : 0;
      },
      [&](const DtArc& o, DPoint* pts) {
        int n = 0;
        return roCalInsce(&o, &e, pts, &n) ? n : 0;
      },
      [&](const DtEllipse& o, DPoint* pts) {
        int n = 0;
        return roCalIns2e(&e, &o, pts, &n) ? n : 0;
      },
      [&](const DPoint& p) { return roCalOnelp(&e, &p) != 0; });
}

int CRoSch::PolyLineDistCheck(void* pShape, const DtbRecord* pRec, const DPoint* pScale, double* pDist,
                              CRoSch* pSch) {
  const DtPolyLine sp = *static_cast<const DtPolyLine*>(pShape);
  if (sp.count < 1 || sp.points == nullptr) return 16;
  if (pRec->etype == DTB_ETYPE_POLYLINE) {
    const DtPolyLine rp = roDtbRecPolyLine(pRec);
    if (rp.count == sp.count && rp.points != nullptr &&
        std::memcmp(rp.points, sp.points, sizeof(DPoint) * static_cast<size_t>(sp.count)) == 0)
      return 16;
  }
  if (!pSch->IsPolygonAreaCheck()) {
    double before = 0;
    const int n = SegmentCount(sp) > 0 ? sp.count - 1 + ((sp.flags & DTPOLY_CLOSED) ? 1 : 0) : 0;
    for (int i = 0; i < n; ++i) {
      DtLine seg = PolySegment(sp, i);
      double d;
      if (LineDistCheck(&seg, pRec, pScale, &d, pSch) == 0) return *pDist = before + d, 0;
      before += Dist(seg.start, seg.end);
    }
    return 16;
  }
  // Area test against the closed polygon; the record is scaled instead of
  // dividing the polygon.
  DPoint s = *pScale;
  RecCopy copy;
  const DtbRecord* rec = pRec;
  if (s.x != 1 || s.y != 1) {
    DtbRecord* r = copy.From(pRec);
    const DPoint origin{0, 0};
    roZoomDtbRecord(&origin, &s, 0, r);
    rec = r;
  }
  CRoElemArray chain;
  DtPolyLine closed = sp;
  closed.flags |= DTPOLY_CLOSED;
  chain.AddDt(&closed);
  if (!chain.CheckClose(0)) return 16;
  CRoElem elem;
  if (!RecordElem(rec, &elem)) return rec->etype == DTB_ETYPE_POLYLINE ? 16 : 0;
  const int rel = ChainRelation(chain, elem);
  static constexpr double kCrossDist[6] = {0, 0, 5, 3, 3, 2};
  if (rel == 1) return AreaAccept(0, pDist);
  if (rel >= 2 && rel <= 5) {
    const int r = AreaAccept(2, pDist);
    if (r == 0) *pDist = kCrossDist[rel];
    return r;
  }
  return AreaAccept(1, pDist);
}

int CRoSch::RectDistCheck(void* pShape, const DtbRecord* pRec, const DPoint* pScale, double* pDist, CRoSch*) {
  const DRect& area = *static_cast<const DRect*>(pShape);
  const DPoint s = *pScale;
  DRect r{area.minX / s.x, area.minY / s.y, area.maxX / s.x, area.maxY / s.y};
  const int c = CentreRelation(
      pRec, [](const DPoint& p, const void* a) { return RectHas(*static_cast<const DRect*>(a), p) ? 1 : 0; }, &r,
      pDist);
  if (c >= 0) return c;
  int rel;
  if (pRec->etype == DTB_ETYPE_POLYLINE) {
    const DtPolyLine pl = roDtbRecPolyLine(pRec);
    if (pl.count < 1 || pl.points == nullptr) return 16;
    const DRect bounds = pRec->kind.poly.bounds;
    rel = roCalRectOutSide(&bounds, &r) ? 1 : roCalRectCheck(&r, &s, pRec);
  } else {
    rel = roCalRectCheck(&r, &s, pRec);
  }
  if (rel == -1) return 0;
  if (pRec->etype == DTB_ETYPE_POINT && rel != 0) rel = 1;
  return AreaAccept(rel, pDist);
}

int CRoSch::CirDistCheck(void* pShape, const DtbRecord* pRec, const DPoint* pScale, double* pDist, CRoSch*) {
  DtArc c = *static_cast<const DtArc*>(pShape);
  const DPoint s = *pScale;
  c.center = DPoint{c.center.x / s.x, c.center.y / s.y};
  c.radius /= std::min(s.x, s.y);
  const int cr = CentreRelation(
      pRec,
      [](const DPoint& p, const void* a) {
        const DtArc* k = static_cast<const DtArc*>(a);
        return Dist(p, k->center) <= k->radius ? 1 : 0;
      },
      &c, pDist);
  if (cr >= 0) return cr;
  if (pRec->etype == DTB_ETYPE_POLYLINE && (pRec->kind.poly.poly.count < 1 || pRec->kind.poly.poly.points == nullptr))
    return 16;
  int rel = roCalCirCheck(&c, &s, pRec);
  if (rel == -1) return 0;
  if (pRec->etype == DTB_ETYPE_POINT && rel != 0) rel = 1;
  return AreaAccept(rel, pDist);
}

int CRoSch::ElemArrayDistCheck(void* pShape, const DtbRecord* pRec, const DPoint* pScale, double* pDist,
                               CRoSch*) {
  const CRoElemArray& chain = *static_cast<const CRoElemArray*>(pShape);
  DPoint s = *pScale;
  RecCopy copy;
  const DtbRecord* rec = pRec;
  if (s.x != 1 || s.y != 1) {
    DtbRecord* r = copy.From(pRec);
    const DPoint origin{0, 0};
    roZoomDtbRecord(&origin, &s, 0, r);
    rec = r;
  }
  const int c = CentreRelation(
      rec, [](const DPoint& p, const void* a) { return static_cast<const CRoElemArray*>(a)->IsInSide(&p); }, &chain,
      pDist);
  if (c >= 0) return c;
  CRoElem elem;
  if (!RecordElem(rec, &elem)) return rec->etype == DTB_ETYPE_POLYLINE ? 16 : 0;
  const int rel = ChainRelation(chain, elem);
  if (rel < 0) return 16;
  return AreaAccept(rel == 1 ? 0 : rel == 0 ? 1 : rel, pDist);
}
