#include "automation/AutRoCalc.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "automation/AutRoDtPolyline.h"
#include "automation/AutRoGeometry.h"
#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "base/roCalCheck.h"
#include "base/roCalDist.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"

using brask::aut::NewDetached;

namespace {

enum Kind { kBad = -1, kPoint = 0, kLine = 1, kArc = 2, kEllipse = 4, kPoly = 5 };

// A geometry argument as an element: its kind and the record in effect of
// the wrapper behind it (written back through the wrapper where a member
// changes its argument).
struct Element {
  int kind = kBad;
  DPoint* point = nullptr;
  CAutRoDtPoint* pointObject = nullptr;  // to put a changed point back
  DtLine* line = nullptr;
  DtArc* arc = nullptr;
  DtEllipse* ellipse = nullptr;
  DtPolyLine poly{};  // a view over the polyline's own points
};

Element ToElement(IDispatch* pDispatch) {
  Element e;
  CCmdTarget* t = CAutRoCollection::Find(pDispatch, nullptr);
  if (t == nullptr) return e;
  if (t->IsKindOf(RUNTIME_CLASS(CAutRoDtPoint))) {
    e.kind = kPoint;
    e.pointObject = static_cast<CAutRoDtPoint*>(t);
    e.point = e.pointObject->Current();
  } else if (t->IsKindOf(RUNTIME_CLASS(CAutRoDtLine))) {
    e.kind = kLine;
    e.line = static_cast<CAutRoDtLine*>(t)->pGetData();
  } else if (t->IsKindOf(RUNTIME_CLASS(CAutRoDtArc))) {
    e.kind = kArc;
    e.arc = static_cast<CAutRoDtArc*>(t)->pGetData();
  } else if (t->IsKindOf(RUNTIME_CLASS(CAutRoDtEllipse))) {
    e.kind = kEllipse;
    e.ellipse = static_cast<CAutRoDtEllipse*>(t)->pGetData();
  } else if (t->IsKindOf(RUNTIME_CLASS(CAutRoDtPolyline))) {
    // A polyline bound to a record that no longer holds one is a bad argument.
    auto* w = static_cast<CAutRoDtPolyline*>(t);
    if (const DtPolyLine* pl = w->PolyInEffect()) {
      e.kind = kPoly;
      e.poly = DtPolyLine{pl->count, w->PointAt(0), pl->flags};
    }
  }
  return e;
}

// The point record in effect of a point object, or null.
DPoint* PointArg(IDispatch* pDispatch) {
  CAutRoDtPoint* p = brask::aut::Arg<CAutRoDtPoint>(pDispatch);
  return p != nullptr ? p->Current() : nullptr;
}

// The segments of a polyline: point i to point i + 1, and the last back to
// the first when it is closed.
std::vector<DtLine> Segments(const DtPolyLine& pl) {
  std::vector<DtLine> segs;
  if (pl.points == nullptr) return segs;
  for (int i = 0; i + 1 < pl.count; ++i) segs.push_back(DtLine{pl.points[i], pl.points[i + 1]});
  if ((pl.flags & DTPOLY_CLOSED) && pl.count >= 1) segs.push_back(DtLine{pl.points[pl.count - 1], pl.points[0]});
  return segs;
}

// The crossings of two elements, each reported point with the routine's flag
// array (every crossing of the two curves, on the elements or not).
std::vector<DPoint> Crossings(const Element& a, const Element& b) {
  std::vector<DPoint> pts;
  int flags[4] = {0, 0, 0, 0};
  DPoint buf[4]{};
  const auto two = [&](int count) {
    for (int i = 0; i < count && i < 4; ++i) pts.push_back(buf[i]);
  };
  // A polyline against another element: the routine writes each distinct
  // point once and never more than the limit.
  const auto withPoly = [&](const DtPolyLine* pl, const Element& other) {
    int limit = pl->count;
    if (other.kind == kArc || other.kind == kEllipse) limit = 2 * pl->count;
    if (other.kind == kPoly) {
      // Every segment of one polyline may cross every segment of the other.
      const long long product = (long long)(pl->count + 1) * (other.poly.count + 1);
      limit = int(std::min<long long>(std::max<long long>(product, 2LL * other.poly.count), 1LL << 22));
    }
    if (limit <= 0) return;
    std::vector<DPoint> out(static_cast<size_t>(limit));
    int got = 0;
    switch (other.kind) {
      case kLine: got = roCalCrossPolyLineL(pl, other.line, out.data(), limit); break;
      case kArc: got = roCalCrossPolyLineA(pl, other.arc, out.data(), limit); break;
      case kEllipse: got = roCalCrossPolyLineE(pl, other.ellipse, out.data(), limit); break;
      case kPoly: got = roCalCrossPolyLineP(pl, &other.poly, out.data(), limit); break;
      default: break;
    }
    for (int i = 0; i < got && i < limit; ++i) pts.push_back(out[size_t(i)]);
  };
  if (a.kind == kPoly) {
    withPoly(&a.poly, b);
    return pts;
  }
  if (b.kind == kPoly) {
    withPoly(&b.poly, a);
    return pts;
  }
  switch (a.kind * 8 + b.kind) {
    case kLine * 8 + kLine:
      if (CDtLine(*a.line).GetCrossPoint(b.line, &buf[0], &flags[0])) pts.push_back(buf[0]);
      break;
    case kLine * 8 + kArc:
      two(CDtLine(*a.line).GetCrossPoint(b.arc, &buf[0], &buf[1], flags));
      break;
    case kArc * 8 + kLine:
      two(CDtLine(*b.line).GetCrossPoint(a.arc, &buf[0], &buf[1], flags));
      break;
    case kLine * 8 + kEllipse:
      two(CDtLine::GetCrossPointLE(a.line, b.ellipse, &buf[0], &buf[1], flags));
      break;
    case kEllipse * 8 + kLine:
      two(CDtLine::GetCrossPointLE(b.line, a.ellipse, &buf[0], &buf[1], flags));
      break;
    case kArc * 8 + kArc:
      two(CDtArc(*a.arc).GetCrossPoint(b.arc, buf, flags));
      break;
    case kArc * 8 + kEllipse:
      two(CDtArc(*a.arc).GetCrossPoint(b.ellipse, buf, flags));
      break;
    case kEllipse * 8 + kArc:
      two(CDtEllipse(*a.ellipse).GetCrossPoint(b.arc, buf, flags));
      break;
    case kEllipse * 8 + kEllipse:
      two(CDtEllipse(*a.ellipse).GetCrossPoint(b.ellipse, buf, flags));
      break;
    default:
      break;
  }
  return pts;
}

// The shortest distance between two elements and the segment joining the
// nearest points; a negative distance when nothing was measured.
double Distance(const Element& a, const Element& b, DtLine* seg) {
  if (a.kind == kPoly || b.kind == kPoly) {
    const CDtPolyLine pl(a.kind == kPoly ? a.poly : b.poly);
    const Element& o = a.kind == kPoly ? b : a;
    switch (o.kind) {
      case kPoint: return pl.GetDistance(o.point, seg);
      case kLine: return pl.GetDistance(o.line, seg);
      case kArc: return pl.GetDistance(o.arc, seg);
      case kEllipse: return pl.GetDistance(o.ellipse, seg);
      case kPoly: return pl.GetDistance(CDtPolyLine(o.poly), seg);
      default: return -1.0;
    }
  }
  // The pairs are symmetric: order them so that a.kind <= b.kind.
  const Element& p = a.kind <= b.kind ? a : b;
  const Element& q = a.kind <= b.kind ? b : a;
  double d = -1.0;
  switch (p.kind * 8 + q.kind) {
    case kPoint * 8 + kPoint:
      d = std::hypot(q.point->x - p.point->x, q.point->y - p.point->y);
      *seg = DtLine{*a.point, *b.point};
      break;
    case kPoint * 8 + kLine: roMesDistPL(p.point, q.line, &d, seg); break;
    case kPoint * 8 + kArc: roMesDistPC(p.point, q.arc, &d, seg); break;
    case kPoint * 8 + kEllipse: roMesDistEP(q.ellipse, p.point, &d, seg); break;
    case kLine * 8 + kLine: roMesDistLL(a.line, b.line, &d, seg); break;
    case kLine * 8 + kArc: roMesDistLC(p.line, q.arc, &d, seg); break;
    case kLine * 8 + kEllipse: roMesDistEL(q.ellipse, p.line, &d, seg); break;
    case kArc * 8 + kArc: roMesDistCC(a.arc, b.arc, &d, seg); break;
    case kArc * 8 + kEllipse: roMesDistEC(q.ellipse, p.arc, &d, seg); break;
    case kEllipse * 8 + kEllipse: roMesDistEE(a.ellipse, b.ellipse, &d, seg); break;
    default: break;
  }
  return d;
}

// Truncates an angle below 360 (a negative whole number of turns gives 360).
double Below360(double a) {
  double q = std::trunc(a / 360.0);
  if (a < 0) q -= 1.0;
  return a - 360.0 * q;
}

}  // namespace

IMPLEMENT_DYNCREATE(CAutRoCalc, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoCalc, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_FUNCTION("Arc3P", mArc3P, VT_DISPATCH, VTS(VT_DISPATCH, VT_DISPATCH, VT_DISPATCH))
  DISP_FUNCTION("Atan2d", mAtan2d, VT_R8, VTS(VT_R8, VT_R8))
  DISP_FUNCTION("Sind", mSind, VT_R8, VTS(VT_R8))
  DISP_FUNCTION("Cosd", mCosd, VT_R8, VTS(VT_R8))
  DISP_FUNCTION("Hypot", mHypot, VT_R8, VTS(VT_R8, VT_R8))
  DISP_FUNCTION("NormalizeArc", mNormalizeArc, VT_BOOL, VTS(VT_DISPATCH))
  DISP_FUNCTION("CrossElem", mCrossElem, VT_VARIANT, VTS(VT_DISPATCH, VT_DISPATCH))
  DISP_FUNCTION("IsOnline", mIsOnline, VT_BOOL, VTS(VT_DISPATCH, VT_DISPATCH, VT_BOOL))
  DISP_FUNCTION("AskSide", mAskSide, VT_I4, VTS(VT_DISPATCH, VT_DISPATCH))
  DISP_FUNCTION("Perln", mPerln, VT_DISPATCH, VTS(VT_DISPATCH, VT_DISPATCH))
  DISP_FUNCTION("DistElem", mDistElem, VT_R8, VTS(VT_DISPATCH, VT_DISPATCH, VT_DISPATCH))
  DISP_FUNCTION("Parallel", mParallel, VT_BOOL, VTS(VT_DISPATCH, VT_R8, VT_I4))
  DISP_FUNCTION("Tand", mTand, VT_R8, VTS(VT_R8))
  DISP_FUNCTION("Atand", mAtand, VT_R8, VTS(VT_R8))
  DISP_FUNCTION("Acosd", mAcosd, VT_R8, VTS(VT_R8))
  DISP_FUNCTION("Asind", mAsind, VT_R8, VTS(VT_R8))
  DISP_FUNCTION("Rotate", mRotate, VT_BOOL, VTS(VT_DISPATCH, VT_DISPATCH, VT_R8))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BSTR CAutRoCalc::GetTypeName() { return brask::aut::TypeName("AutRoCalc"); }

IDispatch* CAutRoCalc::mArc3P(IDispatch* pnt1, IDispatch* pnt2, IDispatch* pnt3) {
  const DPoint* p1 = PointArg(pnt1);
  const DPoint* p2 = PointArg(pnt2);
  const DPoint* p3 = PointArg(pnt3);
  if (p1 == nullptr || p2 == nullptr || p3 == nullptr) return nullptr;
  const DPoint a = *p1, b = *p2, c = *p3;
  DtArc arc{};
  if (!roCalArc3p(&a, &b, &c, &arc)) return nullptr;
  return NewDetached<CAutRoDtArc>(arc);
}

double CAutRoCalc::mAtan2d(double dy, double dx) {
  const double a = atan2d(dy, dx);
  return a >= 360.0 ? 0.0 : a;
}
double CAutRoCalc::mSind(double x) { return sind(x); }
double CAutRoCalc::mCosd(double x) { return cosd(x); }
double CAutRoCalc::mHypot(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }
double CAutRoCalc::mTand(double x) { return tand(x); }
double CAutRoCalc::mAtand(double x) { return atand(x); }
double CAutRoCalc::mAcosd(double x) { return x < -1.0 || x > 1.0 ? 0.0 : acosd(x); }
double CAutRoCalc::mAsind(double x) { return x < -1.0 || x > 1.0 ? 0.0 : asind(x); }

BOOL CAutRoCalc::mNormalizeArc(IDispatch* dtArc) {
  CAutRoDtArc* w = brask::aut::Arg<CAutRoDtArc>(dtArc);
  if (w == nullptr) return FALSE;
  DtArc& arc = *w->pGetData();
  const bool cw = (arc.flags & DTARC_CW) != 0;
  double a = cw ? arc.end : arc.start;
  double b = cw ? arc.start : arc.end;
  a = Below360(a);
  b = Below360(b);
  if (arc.flags & DTARC_FULL)
    b = a + 360.0;
  else if (b < a)
    b += 360.0;
  arc.start = cw ? b : a;
  arc.end = cw ? a : b;
  return TRUE;
}

VARIANT CAutRoCalc::mCrossElem(IDispatch* Elem1, IDispatch* Elem2) {
  VARIANT result;
  VariantInit(&result);
  const Element a = ToElement(Elem1);
  const Element b = ToElement(Elem2);
  if (a.kind == kBad || b.kind == kBad || a.kind == kPoint || b.kind == kPoint) return result;
  const std::vector<DPoint> pts = Crossings(a, b);
  if (pts.empty()) return result;
  SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 0, ULONG(pts.size()));
  if (sa == nullptr) return result;
  for (LONG i = 0; i < LONG(pts.size()); ++i) {
    VARIANT item;
    VariantInit(&item);
    item.vt = VT_DISPATCH;
    item.pdispVal = NewDetached<CAutRoDtPoint>(pts[size_t(i)]);
    SafeArrayPutElement(sa, &i, &item);
    VariantClear(&item);
  }
  result.vt = VT_ARRAY | VT_VARIANT;
  result.parray = sa;
  return result;
}

BOOL CAutRoCalc::mIsOnline(IDispatch* Elem, IDispatch* Point, BOOL bExtend) {
  const DPoint* pp = PointArg(Point);
  const Element e = ToElement(Elem);
  if (pp == nullptr || e.kind == kBad) return FALSE;
  const DPoint p = *pp;
  switch (e.kind) {
    case kLine: return CDtLine(*e.line).IsOnLine(&p, bExtend ? 1 : 0) ? TRUE : FALSE;
    case kArc: return CDtArc(*e.arc).IsOnLine(&p, bExtend ? 1 : 0) ? TRUE : FALSE;
    case kEllipse: return CDtEllipse(*e.ellipse).IsOnLine(&p, bExtend ? 1 : 0) ? TRUE : FALSE;
    case kPoly:
      for (const DtLine& s : Segments(e.poly))
        if (CDtLine(s).IsOnLine(&p, 0)) return TRUE;
      return FALSE;
    default: return FALSE;
  }
}

LONG CAutRoCalc::mAskSide(IDispatch* dspElem, IDispatch* dspPoint) {
  const DPoint* pp = PointArg(dspPoint);
  const Element e = ToElement(dspElem);
  if (pp == nullptr || e.kind == kBad) return -9;
  const DPoint p = *pp;
  if (e.kind == kLine) {
    // A segment too short to have a direction has no side: a bad argument.
    int side = 0;
    return roCalPosln(e.line, &p, &side) ? side : -9;
  }
  if (e.kind == kArc) {
    // A circle of no radius has no side: a bad argument.
    if (!(e.arc->radius > 0.0)) return -9;
    // 1 inside and -1 outside a counter-clockwise arc, reversed for a
    // clockwise one: the opposite sign of the geometry's Position.
    return -CDtArc(*e.arc).Position(&p);
  }
  return -8;
}

IDispatch* CAutRoCalc::mPerln(IDispatch* Elem, IDispatch* Point) {
  const Element e = ToElement(Elem);
  const Element pe = ToElement(Point);
  if (e.kind == kBad || pe.kind != kPoint) return nullptr;
  const DPoint p = *pe.point;
  DPoint foot{0, 0};
  switch (e.kind) {
    case kLine:
      if (roCalPerln(e.line, &p, &foot, nullptr) < 0) return nullptr;
      break;
    case kArc: {
      const int r = CDtArc(*e.arc).Perln(&p, &foot, nullptr);
      if (r != 0 && r != 1) return nullptr;
      break;
    }
    case kEllipse: {
      const int r = CDtEllipse(*e.ellipse).Perln(&p, &foot, nullptr);
      if (r != 0 && r != 1) return nullptr;
      break;
    }
    case kPoly: {
      const std::vector<DtLine> segs = Segments(e.poly);
      if (segs.empty()) return nullptr;
      double best = std::numeric_limits<double>::infinity();
      for (const DtLine& s : segs) {
        double d = 0;
        DtLine near{};
        roMesDistPL(&p, &s, &d, &near);
        if (d < best) {
          best = d;
          DPoint f{0, 0};
          foot = roCalPerln(&s, &p, &f, nullptr) == 0 ? f : near.end;
        }
      }
      break;
    }
    default: return nullptr;
  }
  return NewDetached<CAutRoDtPoint>(foot);
}

double CAutRoCalc::mDistElem(IDispatch* Elem1, IDispatch* Elem2, IDispatch* dspLine) {
  const Element a = ToElement(Elem1);
  const Element b = ToElement(Elem2);
  if (a.kind == kBad || b.kind == kBad) return -9.0;
  // A polyline without points has no distance to anything.
  if ((a.kind == kPoly && a.poly.count < 1) || (b.kind == kPoly && b.poly.count < 1)) return -9.0;
  DtLine seg{};
  const double d = Distance(a, b, &seg);
  if (d >= 0.0)
    if (CAutRoDtLine* line = brask::aut::Arg<CAutRoDtLine>(dspLine)) *line->pGetData() = seg;
  return d;
}

BOOL CAutRoCalc::mParallel(IDispatch* Elem, double Dist, LONG iSide) {
  const Element e = ToElement(Elem);
  if (e.kind == kLine) {
    DtLine& l = *e.line;
    const double dx = l.end.x - l.start.x, dy = l.end.y - l.start.y;
    const double tol = roCalErrDistGet();
    if (std::fabs(dx) < tol && std::fabs(dy) < tol) return FALSE;
    const double a = atan2d(dy, dx);
    const double ox = sind(a) * Dist * iSide, oy = -cosd(a) * Dist * iSide;
    l.start.x += ox;
    l.start.y += oy;
    l.end.x += ox;
    l.end.y += oy;
    return TRUE;
  }
  if (e.kind == kArc) {
    DtArc& arc = *e.arc;
    const LONG side = (arc.flags & DTARC_CW) ? -iSide : iSide;
    const double r = side < 0 ? arc.radius - Dist : arc.radius + Dist;
    if (r < 0.0) {
      arc.flags ^= DTARC_CW;
      arc.radius = -r;
      const double s = arc.start;
      arc.start = arc.end;
      arc.end = s;
    } else {
      arc.radius = r;
    }
    return TRUE;
  }
  return FALSE;
}

BOOL CAutRoCalc::mRotate(IDispatch* Elem, IDispatch* Center, double Angle) {
  const DPoint* pc = PointArg(Center);
  const Element e = ToElement(Elem);
  if (pc == nullptr) return FALSE;
  const DPoint c = *pc;
  switch (e.kind) {
    case kPoint:
      roRoteDtPoint(&c, Angle, e.point);
      e.pointObject->Commit();
      return TRUE;
    case kLine: roRoteDtLine(&c, Angle, e.line); return TRUE;
    case kArc: roRoteDtArc(&c, Angle, e.arc); return TRUE;
    case kEllipse: roRoteDtEllipse(&c, Angle, e.ellipse); return TRUE;
    case kPoly: {
      DtPolyLine view = e.poly;
      roRoteDtPolyLine(&c, Angle, &view);
      return TRUE;
    }
    default: return FALSE;
  }
}
