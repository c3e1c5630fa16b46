#include "elements/RoElem.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "base/roCalEllipseCross.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "base/roCalTangent.h"


namespace RoElem_detail {

// Counter-clockwise angle pair of an arc record, ordered.
void ArcPair(const DtArc& arc, double* a, double* b) {
  DtArc c = arc;
  roCalArcAngleCCW(&c, a, b);
}

void EllipsePair(const DtEllipse& e, double* a, double* b) {
  DtEllipse c = e;
  roCalElpArcAngleCCW(&c, a, b);
}

// The angle brought into [0, 360).
double Wrap360(double a) {
  double r = std::fmod(a, 360.0);
  if (r < 0) r += 360.0;
  return r;
}

// Opening from `from` to `to` in the direction of travel (cw when set).
double Opening(double from, double to, int cw) { return Wrap360(cw ? from - to : to - from); }

// 1 when the angle lies in the counter-clockwise pair within the angular
// tolerance of the radius.
int InPair(double a, double b, double angle, double radius) { return roCalChkdegrCore(a, b, angle, radius) == 0; }

double Direction(const DPoint& from, const DPoint& to) { return atan2d(to.y - from.y, to.x - from.x); }

void ExtendRect(DRect* rect, const DRect& r) {
  if (r.minX < rect->minX) rect->minX = r.minX;
  if (r.minY < rect->minY) rect->minY = r.minY;
  if (r.maxX > rect->maxX) rect->maxX = r.maxX;
  if (r.maxY > rect->maxY) rect->maxY = r.maxY;
}

}  // namespace RoElem_detail

// ---------------------------------------------------------------------------
// Construction and assignment

CRoElem::CRoElem() : m_nType(-1) {}
CRoElem::CRoElem(const DPoint* p) : m_nType(-1) { SetDt(p); }
CRoElem::CRoElem(const DtLine* l) : m_nType(-1) { SetDt(l); }
CRoElem::CRoElem(const DtArc* a) : m_nType(-1) { SetDt(a); }
CRoElem::CRoElem(const DtEllipse* e) : m_nType(-1) { SetDt(e); }
CRoElem::CRoElem(const DRect* r) : m_nType(-1) { SetDt(r); }
CRoElem::CRoElem(const DtPolyLine* pl) : m_nType(-1) { SetDt(pl); }
CRoElem::CRoElem(const CDtPolyLine& pl) : m_nType(-1) { SetDt(pl); }
CRoElem::CRoElem(const CRoElem& other) : m_nType(-1) { *this = other; }

CRoElem& CRoElem::operator=(const CRoElem& other) {
  if (this == &other) return *this;
  m_PolyLine.SetCount(0);
  m_nType = other.m_nType;
  switch (m_nType) {
    case ROELEM_POINT: m_Point = other.m_Point; break;
    case ROELEM_LINE: m_Line = other.m_Line; break;
    case ROELEM_ARC: m_Arc = other.m_Arc; break;
    case ROELEM_RECT: m_Rect = other.m_Rect; break;
    case ROELEM_ELLIPSE: m_Ellipse = other.m_Ellipse; break;
    case ROELEM_POLYLINE: m_PolyLine = other.m_PolyLine; break;
    default: break;
  }
  return *this;
}

void CRoElem::SetDt(const DPoint* p) {
  m_Point = *p;
  m_nType = ROELEM_POINT;
}
void CRoElem::SetDt(const DtLine* l) {
  m_Line = *l;
  m_nType = ROELEM_LINE;
}
void CRoElem::SetDt(const DtArc* a) {
  m_Arc = *a;
  m_nType = ROELEM_ARC;
}
void CRoElem::SetDt(const DtEllipse* e) {
  m_Ellipse = *e;
  m_nType = ROELEM_ELLIPSE;
}
void CRoElem::SetDt(const DRect* r) {
  m_Rect = *r;
  m_nType = ROELEM_RECT;
}
void CRoElem::SetDt(const DtPolyLine* pl) {
  m_PolyLine.SetDt(pl);
  m_nType = ROELEM_POLYLINE;
}
void CRoElem::SetDt(const CDtPolyLine& pl) {
  m_PolyLine.SetDt(pl);
  m_nType = ROELEM_POLYLINE;
}

void CRoElem::SetDt(int kind, const DtElem* dt) {
  DtElem e;
  switch (kind) {
    case ROELEM_POINT: std::memcpy(&m_Point, dt, sizeof(DPoint)); break;
    case ROELEM_LINE: std::memcpy(static_cast<DtLine*>(&m_Line), dt, sizeof(DtLine)); break;
    case ROELEM_ARC: std::memcpy(static_cast<DtArc*>(&m_Arc), dt, sizeof(DtArc)); break;
    case ROELEM_RECT: std::memcpy(static_cast<DRect*>(&m_Rect), dt, sizeof(DRect)); break;
    case ROELEM_ELLIPSE: std::memcpy(static_cast<DtEllipse*>(&m_Ellipse), dt, sizeof(DtEllipse)); break;
    case ROELEM_POLYLINE:
      std::memcpy(&e, dt, sizeof(DtPolyLine));
      m_PolyLine.SetDt(&e.polyline);
      break;
    default: m_nType = -1; return;
  }
  m_nType = kind;
}

// ---------------------------------------------------------------------------
// Conversions and comparison

CRoElem::operator const DPoint*() const { return m_nType == ROELEM_POINT ? &m_Point : nullptr; }
CRoElem::operator const DtLine*() const { return m_nType == ROELEM_LINE ? &m_Line : nullptr; }
CRoElem::operator const DtArc*() const { return m_nType == ROELEM_ARC ? &m_Arc : nullptr; }
CRoElem::operator const DRect*() const { return m_nType == ROELEM_RECT ? &m_Rect : nullptr; }
CRoElem::operator const DtEllipse*() const { return m_nType == ROELEM_ELLIPSE ? &m_Ellipse : nullptr; }
CRoElem::operator const DtPolyLine*() const {
  if (m_nType != ROELEM_POLYLINE) return nullptr;
  // The view is pointed at the member's own points first.
  return &const_cast<CDtPolyLine&>(m_PolyLine).GetDtPolyLine();
}

int CRoElem::operator==(const CRoElem& other) const {
  if (IsEmpty() || other.IsEmpty()) return IsEmpty() && other.IsEmpty();
  if (m_nType != other.m_nType) return 0;
  switch (m_nType) {
    case ROELEM_POINT: return CDtPoint::Compare(&m_Point, &other.m_Point);
    case ROELEM_LINE: return m_Line == other.m_Line;
    case ROELEM_ARC: return m_Arc == other.m_Arc;
    case ROELEM_RECT: return m_Rect == other.m_Rect;
    case ROELEM_ELLIPSE: return m_Ellipse == other.m_Ellipse;
    default: {
      // Polylines: the same flags and count, each vertex within the tolerance.
      const int n = m_PolyLine.GetCount();
      if (n != other.m_PolyLine.GetCount() || m_PolyLine.GetCondition() != other.m_PolyLine.GetCondition()) return 0;
      const DPoint* a = m_PolyLine;
      const DPoint* b = other.m_PolyLine;
      for (int i = 0; i < n; ++i)
        if (!CDtPoint::Compare(&a[i], &b[i])) return 0;
      return 1;
    }
  }
}

// ---------------------------------------------------------------------------
// Queries

int CRoElem::IsZero() const {
  switch (m_nType) {
    case ROELEM_LINE: return m_Line.IsZero();
    case ROELEM_ARC: return m_Arc.IsZero();
    case ROELEM_RECT: return m_Rect.IsZero();
    case ROELEM_ELLIPSE: return m_Ellipse.IsZero();
    case ROELEM_POLYLINE: return m_PolyLine.IsZeroLength();
    default: return 1;  // a point, or empty
  }
}

int CRoElem::IsOnLine(const DPoint* p, int extended) const {
  switch (m_nType) {
    case ROELEM_POINT: return CDtPoint::Compare(p, &m_Point);
    case ROELEM_LINE: return m_Line.IsOnLine(p, extended);
    case ROELEM_ARC: return m_Arc.IsOnLine(p, extended);
    case ROELEM_RECT: return m_Rect.IsOnLine(p);
    case ROELEM_ELLIPSE: return m_Ellipse.IsOnLine(p, extended);
    case ROELEM_POLYLINE: return m_PolyLine.IsOnLine(p);
    default: return 0;
  }
}

void CRoElem::Turn() {
  switch (m_nType) {
    case ROELEM_LINE: m_Line.Turn(); break;
    case ROELEM_ARC: m_Arc.Turn(); break;
    case ROELEM_ELLIPSE: m_Ellipse.Turn(); break;
    case ROELEM_POLYLINE: m_PolyLine.Turn(); break;
    default: break;
  }
}

int CRoElem::GetTipPoint(DPoint* s, DPoint* e) const {
  switch (m_nType) {
    case ROELEM_LINE:
      m_Line.GetTipPoint(s, e);
      return 1;
    case ROELEM_ARC: return m_Arc.GetTipPoint(s, e) ? 1 : 0;
    case ROELEM_ELLIPSE: return m_Ellipse.GetTipPoint(s, e) ? 1 : 0;
    case ROELEM_POLYLINE: return m_PolyLine.GetTipPoint(s, e) ? 1 : 0;
    default: return 0;
  }
}

int CRoElem::SetTipPoint(const DPoint* s, const DPoint* e) {
  switch (m_nType) {
    case ROELEM_LINE: m_Line.SetTipPoint(s, e); return 1;
    case ROELEM_ARC: m_Arc.SetTipPoint(s, e); return 1;
    case ROELEM_ELLIPSE: m_Ellipse.SetTipPoint(s, e); return 1;
    case ROELEM_POLYLINE: m_PolyLine.SetTipPoint(s, e); return 1;
    default: return 0;
  }
}

int CRoElem::GetMiddlePoint(DPoint* p) const {
  switch (m_nType) {
    case ROELEM_LINE: *p = m_Line.GetMiddlePoint(); return 1;
    case ROELEM_ARC: m_Arc.GetMiddlePoint(p); return 1;
    case ROELEM_ELLIPSE: m_Ellipse.GetMiddlePoint(p); return 1;
    default: return 0;
  }
}

int CRoElem::GetTipTangentLine(StLine* s, StLine* e) const {
  using RoElem_detail::Direction;
  switch (m_nType) {
    case ROELEM_LINE: {
      const DtLine l = m_Line;
      const double a = Direction(l.start, l.end);
      if (s) *s = StLine{l.start, a};
      if (e) *e = StLine{l.end, a};
      return 1;
    }
    case ROELEM_ARC: m_Arc.GetTipTangentLine(s, e); return 1;
    case ROELEM_ELLIPSE: {
      const DtEllipse el = m_Ellipse;
      DPoint ps{0, 0}, pe{0, 0};
      double ds = 0, de = 0;
      if (!m_Ellipse.GetTangentVector(el.start, &ps, &ds) || !m_Ellipse.GetTangentVector(el.end, &pe, &de))
        return 0;
      if (s) *s = StLine{ps, ds};
      if (e) *e = StLine{pe, de};
      return 1;
    }
    case ROELEM_POLYLINE: {
      const int n = m_PolyLine.GetCount();
      const DPoint* pts = m_PolyLine;
      if (n >= 2) {
        if (s) *s = StLine{pts[0], Direction(pts[0], pts[1])};
        if (e) {
          // The last segment; the closing one of a closed polyline.
          const DPoint from = m_PolyLine.IsClose() ? pts[n - 1] : pts[n - 2];
          const DPoint to = m_PolyLine.IsClose() ? pts[0] : pts[n - 1];
          *e = StLine{to, Direction(from, to)};
        }
        return 1;
      }
      // One point of a closed polyline, or fewer than two of an open one.
      const DPoint base = (n == 1 && m_PolyLine.IsClose()) ? pts[0] : DPoint{0, 0};
      const StLine l{base, atan2d(0, 0)};
      if (s) *s = l;
      if (e) *e = l;
      return 1;
    }
    default: return 0;
  }
}

double CRoElem::GetTangentAngle(const DPoint* p) const {
  switch (m_nType) {
    case ROELEM_LINE: {
      const DtLine l = m_Line;
      return RoElem_detail::Direction(l.start, l.end);
    }
    case ROELEM_ARC: {
      StLine t{};
      m_Arc.GetTangentLine(RoElem_detail::Direction(m_Arc.center, *p), &t);
      return t.angle;
    }
    case ROELEM_ELLIPSE: {
      const DtEllipse el = m_Ellipse;
      const DPoint c = el.center;
      const DtLine ray{c, *p};
      DPoint pts[2] = {{0, 0}, {0, 0}};
      int n = 0;
      if (!roCalInsleExt(&ray, &el, pts, &n)) return -360;
      const double vx = p->x - c.x, vy = p->y - c.y;
      for (int i = 0; i < n && i < 2; ++i) {
        if ((pts[i].x - c.x) * vx + (pts[i].y - c.y) * vy <= 0) continue;
        double t = 0, dir = 0;
        if (!roCalElpDeg(&el, &pts[i], &t)) return -360;
        if (!m_Ellipse.GetTangentVector(t, nullptr, &dir)) return -360;
        return dir;
      }
      return -360;
    }
    case ROELEM_POLYLINE: {
      const int i = m_PolyLine.FindNearLine(p, 0, nullptr, nullptr);
      DtLine seg{};
      if (i < 0 || !m_PolyLine.GetDtLine(i, &seg)) return -360;
      return RoElem_detail::Direction(seg.start, seg.end);
    }
    default: return -360;
  }
}

int CRoElem::GetMaxRect(DRect* rect) const {
  switch (m_nType) {
    case ROELEM_POINT: m_Point.GetMaxRect(rect); return 1;
    case ROELEM_LINE: m_Line.GetMaxRect(rect); return 1;
    case ROELEM_ARC: {
      DtArc a = m_Arc;
      roComAmnx(rect, &a);
      return 1;
    }
    case ROELEM_RECT:
      if (m_Rect.IsEmpty()) return 0;
      RoElem_detail::ExtendRect(rect, m_Rect);
      return 1;
    case ROELEM_ELLIPSE: return m_Ellipse.GetMaxRect(rect) ? 1 : 0;
    case ROELEM_POLYLINE: return m_PolyLine.GetMaxRect(rect) ? 1 : 0;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Transforms

void CRoElem::Move(double angle, double distance) {
  switch (m_nType) {
    case ROELEM_POINT: m_Point.Move(angle, distance); break;
    case ROELEM_LINE: m_Line.Move(angle, distance); break;
    case ROELEM_ARC: m_Arc.Move(angle, distance); break;
    case ROELEM_RECT: m_Rect.Move(angle, distance); break;
    case ROELEM_ELLIPSE: m_Ellipse.Move(angle, distance); break;
    case ROELEM_POLYLINE: m_PolyLine.Move(angle, distance); break;
    default: break;
  }
}

void CRoElem::Prll(const DPoint* d) {
  switch (m_nType) {
    case ROELEM_POINT: m_Point.Prll(d); break;
    case ROELEM_LINE: m_Line.Prll(d); break;
    case ROELEM_ARC: m_Arc.Prll(d); break;
    case ROELEM_RECT: m_Rect.Prll(d); break;
    case ROELEM_ELLIPSE: m_Ellipse.Prll(d); break;
    case ROELEM_POLYLINE: m_PolyLine.Prll(d); break;
    default: break;
  }
}

void CRoElem::Rote(const DPoint* c, double angle) {
  switch (m_nType) {
    case ROELEM_POINT: m_Point.Rote(c, angle); break;
    case ROELEM_LINE: ::roRoteDtLine(c, angle, &m_Line); break;
    case ROELEM_ARC: {
      DtArc a = m_Arc;
      ::roRoteDtArc(c, angle, &a);
      m_Arc = a;
      break;
    }
    case ROELEM_ELLIPSE: {
      DtEllipse e = m_Ellipse;
      ::roRoteDtEllipse(c, angle, &e);
      m_Ellipse = e;
      break;
    }
    case ROELEM_POLYLINE: m_PolyLine.Rote(c, angle); break;
    default: break;  // an axis-parallel rectangle stays as it is
  }
}

void CRoElem::Zoom(const DPoint* scale, const DPoint* base) {
  switch (m_nType) {
    case ROELEM_POINT: m_Point.Zoom(scale, base); break;
    case ROELEM_LINE: ::roZoomDtLine(base, scale, &m_Line); break;
    case ROELEM_ARC: {
      DtArc a = m_Arc;
      ::roZoomDtArc(base, scale, &a);
      m_Arc = a;
      break;
    }
    case ROELEM_RECT: m_Rect.Zoom(*scale, base); break;
    case ROELEM_ELLIPSE: {
      DtEllipse e = m_Ellipse;
      ::roZoomDtEllipse(base, scale, &e);
      m_Ellipse = e;
      break;
    }
    case ROELEM_POLYLINE: m_PolyLine.Zoom(scale, base); break;
    default: break;
  }
}

void CRoElem::Mirr(const DtLine* axis) {
  switch (m_nType) {
    case ROELEM_POINT: m_Point.Mirr(axis); break;
    case ROELEM_LINE: m_Line.Mirr(axis); break;
    case ROELEM_ARC: {
      DtArc a = m_Arc;
      ::roMirrDtArc(axis, &a);
      m_Arc = a;
      break;
    }
    case ROELEM_RECT: {
      // Only a vertical or a horizontal axis keeps the rectangle axis-parallel.
      const DtLine ax = *axis;
      if (!ZERO(ax.start.x - ax.end.x) && !ZERO(ax.start.y - ax.end.y)) break;
      CDtPoint a(m_Rect.minX, m_Rect.minY), b(m_Rect.maxX, m_Rect.maxY);
      a.Mirr(axis);
      b.Mirr(axis);
      m_Rect = DRect{a.x, a.y, b.x, b.y};
      m_Rect.Normalize();
      break;
    }
    case ROELEM_ELLIPSE: {
      DtEllipse e = m_Ellipse;
      ::roMirrDtEllipse(axis, &e);
      m_Ellipse = e;
      break;
    }
    case ROELEM_POLYLINE: m_PolyLine.Mirr(axis); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Division, binding, offset, length, perpendicular

int CRoElem::Divide(const DPoint* p, CRoElem* first, CRoElem* second) const {
  switch (m_nType) {
    case ROELEM_LINE: {
      DtLine a{}, b{};
      if (!m_Line.Divide(p, &a, &b)) return 0;
      first->SetDt(&a);
      second->SetDt(&b);
      return 1;
    }
    case ROELEM_ARC: {
      DtArc a{}, b{};
      if (!m_Arc.Divide(p, &a, &b)) return 0;
      first->SetDt(&a);
      second->SetDt(&b);
      return 1;
    }
    case ROELEM_ELLIPSE: {
      DtEllipse a{}, b{};
      if (!m_Ellipse.Divide(p, &a, &b)) return 0;
      first->SetDt(&a);
      second->SetDt(&b);
      return 1;
    }
    case ROELEM_POLYLINE: {
      CDtPolyLine a, b;
      if (!m_PolyLine.Divide(p, &a, &b)) return 0;
      first->SetDt(a);
      second->SetDt(b);
      return 1;
    }
    default: return 0;
  }
}

int CRoElem::Bind(const CRoElem& other, int mode) {
  if (m_nType != other.m_nType) return 0;
  switch (m_nType) {
    case ROELEM_LINE: return m_Line.Bind(&other.m_Line, mode) ? 1 : 0;
    case ROELEM_ARC: return m_Arc.Bind(&other.m_Arc, mode) ? 1 : 0;
    case ROELEM_ELLIPSE: return m_Ellipse.Bind(&other.m_Ellipse, mode) ? 1 : 0;
    case ROELEM_POLYLINE: return m_PolyLine.Bind(other.m_PolyLine, mode) ? 1 : 0;
    default: return 0;
  }
}

int CRoElem::Offset(double distance, int side) {
  switch (m_nType) {
    case ROELEM_LINE: return m_Line.Offset(distance, side) ? 1 : 0;
    case ROELEM_ARC: return m_Arc.Offset(distance, side) ? 1 : 0;
    case ROELEM_ELLIPSE: {
      // The elliptic arc becomes a polyline of 16 points per started quarter
      // turn (17, 33, 49 or 65 points), which is offset. The quarters are
      // counted counter-clockwise from the start to the end angle, also for a
      // clockwise arc; the points follow the arc itself.
      double a = 0, b = 0;
      RoElem_detail::EllipsePair(m_Ellipse, &a, &b);
      const double opening = b - a;
      const bool cw = (m_Ellipse.flags & DTARC_CW) != 0;
      const double ccwOpening = cw && opening > 0 && opening < 360 ? 360 - opening : opening;
      const int quarters = static_cast<int>((ccwOpening - 1e-5) / 90 + 1);
      const int division = quarters > 1 ? 16 * quarters : 16;
      DtEllipse open = m_Ellipse;
      open.flags = static_cast<uint16_t>(open.flags & ~DTARC_FULL);
      open.end = (open.flags & DTARC_CW) ? open.start - opening : open.start + opening;
      CDtPolyLine pl;
      if (!pl.SetDt(&open, division)) return 0;
      pl.SetCondition(0);
      m_PolyLine.SetDt(pl);
      m_nType = ROELEM_POLYLINE;
      return m_PolyLine.Offset(distance, side) ? 1 : 0;
    }
    case ROELEM_POLYLINE: return m_PolyLine.Offset(distance, side) ? 1 : 0;
    default: return 0;
  }
}

double CRoElem::GetLength() const {
  switch (m_nType) {
    case ROELEM_LINE: return m_Line.GetLength();
    case ROELEM_ARC: return m_Arc.GetLength();
    case ROELEM_RECT: return m_Rect.IsEmpty() ? 0.0 : 2 * (m_Rect.Width() + m_Rect.Height());
    case ROELEM_ELLIPSE: return m_Ellipse.GetLength();
    case ROELEM_POLYLINE: return m_PolyLine.GetLength();
    default: return 0.0;
  }
}

int CRoElem::SetLength(double length, int fromEnd) {
  switch (m_nType) {
    case ROELEM_LINE: return m_Line.SetLength(length, fromEnd) ? 1 : 0;
    case ROELEM_ARC: return m_Arc.SetLength(length, fromEnd) ? 1 : 0;
    case ROELEM_ELLIPSE: return m_Ellipse.SetLength(length, fromEnd) ? 1 : 0;
    case ROELEM_POLYLINE: return m_PolyLine.Shorten(length) ? 1 : 0;
    default: return 0;
  }
}

int CRoElem::Perln(const DPoint* p, DPoint* foot, double* distance) const {
  switch (m_nType) {
    case ROELEM_LINE: {
      const DtLine l = m_Line;
      return roCalPerln(&l, p, foot, distance);
    }
    case ROELEM_ARC: return m_Arc.Perln(p, foot, distance);
    case ROELEM_RECT: {
      CDtPolyLine pl(static_cast<const DRect*>(&m_Rect));
      return pl.Perln(p, foot, distance);
    }
    case ROELEM_ELLIPSE: return m_Ellipse.Perln(p, foot, distance);
    case ROELEM_POLYLINE: return m_PolyLine.Perln(p, foot, distance);
    case ROELEM_POINT:
    default: return -1;
  }
}

// ---------------------------------------------------------------------------
// Ordering points along the element

int CRoElem::SortPoints(DPoint* points, int n, int* kept) const {
  *kept = n;
  if (m_nType == ROELEM_POINT || IsEmpty()) return 0;
  if (points == nullptr || n <= 0) {
    *kept = 0;
    return 1;
  }
  switch (m_nType) {
    case ROELEM_LINE: {
      const DtLine l = m_Line;
      CDPointArray::SortArray(points, n, RoElem_detail::Direction(l.start, l.end));
      break;
    }
    case ROELEM_ARC: {
      const DtArc a = m_Arc;
      const DPoint c = a.center;
      CDPointArray::SortArray(points, n, &c, a.start, (a.flags & DTARC_CW) ? 1 : 0);
      break;
    }
    case ROELEM_ELLIPSE: {
      const DtEllipse e = m_Ellipse;
      const DPoint c = e.center;
      DPoint s{0, 0};
      roCalElpCdEx(&e, e.start, &s);
      CDPointArray::SortArray(points, n, &c, RoElem_detail::Direction(c, s), (e.flags & DTARC_CW) ? 1 : 0);
      break;
    }
    case ROELEM_RECT: {
      const DPoint c = m_Rect.CenterPoint();
      const DPoint lo{m_Rect.minX, m_Rect.minY};
      CDPointArray::SortArray(points, n, &c, RoElem_detail::Direction(c, lo), 0);
      break;
    }
    default: {
      // Segment by segment: the points on each segment, in its direction.
      std::vector<DPoint> rest(points, points + n), out;
      out.reserve(static_cast<size_t>(n));
      DtLine seg{};
      for (int i = 0; !rest.empty() && m_PolyLine.GetDtLine(i, &seg); ++i) {
        std::vector<DPoint> on, off;
        for (const DPoint& p : rest) (roCalOnlinCore(&seg.start, &seg.end, &p) == 0 ? on : off).push_back(p);
        if (on.empty()) continue;
        const bool same = seg.start.x == seg.end.x && seg.start.y == seg.end.y;
        const double dir = same ? 0.0 : RoElem_detail::Wrap360(RoElem_detail::Direction(seg.start, seg.end));
        CDPointArray::SortArray(on.data(), static_cast<int>(on.size()), dir);
        out.insert(out.end(), on.begin(), on.end());
        rest.swap(off);
      }
      if (!out.empty()) std::memcpy(points, out.data(), out.size() * sizeof(DPoint));
      *kept = static_cast<int>(out.size());
      break;
    }
  }
  return 1;
}

int CRoElem::Sort(CDPointArray& points) const {
  int kept = 0;
  const int r = SortPoints(static_cast<DPoint*>(points), static_cast<int>(points.GetSize()), &kept);
  if (r && kept < points.GetSize()) points.SetSize(kept);
  return r;
}

int CRoElem::Sort(DPoint* points, int n) const {
  int kept = 0;
  return SortPoints(points, n, &kept);
}

// ---------------------------------------------------------------------------
// Punching

int CRoElem::Punch(const CRoElem& tool, CRoElem* rest) {
  if (m_nType != tool.m_nType || IsEmpty() || m_nType > ROELEM_ELLIPSE) return 0;
  switch (m_nType) {
    case ROELEM_POINT:
      if (!CDtPoint::Compare(&m_Point, &tool.m_Point)) return 0;
      Empty();
      return 3;
    case ROELEM_LINE: return PunchLine(tool, rest);
    case ROELEM_ARC: return PunchArc(tool, rest);
    case ROELEM_ELLIPSE: return PunchEllipse(tool, rest);
    default: return 0;  // two rectangles
  }
}

int CRoElem::PunchLine(const CRoElem& tool, CRoElem* rest) {
  if (tool.m_Line.IsZero()) return 0;
  DtLine t = tool.m_Line;
  const DtLine me = m_Line;
  auto onTool = [&t](const DPoint& p) { return roCalOnlinCore(&t.start, &t.end, &p) == 0; };
  if (onTool(me.start) && onTool(me.end)) {
    Empty();
    return 3;
  }
  if (!m_Line.IsOnLine(&t.start, 1) || !m_Line.IsOnLine(&t.end, 1)) return 0;
  // Make the tool run the same way, judged along the axis this segment spans more.
  const double dx = me.end.x - me.start.x, dy = me.end.y - me.start.y;
  const bool alongX = std::fabs(dx) - std::fabs(dy) > roCalErrDistGet();
  const double mine = alongX ? dx : dy;
  const double its = alongX ? t.end.x - t.start.x : t.end.y - t.start.y;
  if ((mine < 0) != (its < 0)) std::swap(t.start, t.end);
  if (onTool(me.start)) {
    m_Line.start = t.end;
    return 1;
  }
  if (onTool(me.end)) {
    m_Line.end = t.start;
    return 2;
  }
  if (roCalOnlinCore(&me.start, &me.end, &t.start) != 0 || roCalOnlinCore(&me.start, &me.end, &t.end) != 0) return 0;
  const DtLine second{t.end, me.end};
  if (rest) rest->SetDt(&second);
  m_Line.end = t.start;
  return 4;
}

int CRoElem::PunchArc(const CRoElem& tool, CRoElem* rest) {
  using namespace RoElem_detail;
  if (tool.m_Arc.IsZero()) return 0;
  DtArc me = m_Arc, t = tool.m_Arc;
  const DPoint mc = me.center, tc = t.center;
  if (!ZERO(me.radius - t.radius) || !CDtPoint::Compare(&mc, &tc)) return 0;
  if (tool.m_Arc.IsCircle(1)) {
    Empty();
    return 3;
  }
  if ((me.flags & DTARC_CW) != (t.flags & DTARC_CW)) {
    const double ts = t.start;
    t.start = t.end;
    t.end = ts;
    t.flags = static_cast<uint16_t>(t.flags ^ DTARC_CW);
  }
  const int cw = (me.flags & DTARC_CW) ? 1 : 0;
  if (me.flags & DTARC_FULL) {
    // A whole circle keeps what the tool leaves: from its end to its start.
    me.start = t.end;
    me.end = t.start;
    me.flags = static_cast<uint16_t>(me.flags & ~DTARC_FULL);
    roCalArcAngle(0, &me);
    m_Arc = me;
    return 5;
  }
  double ta = 0, tb = 0, ma = 0, mb = 0;
  ArcPair(t, &ta, &tb);
  ArcPair(me, &ma, &mb);
  const double r = me.radius;
  const int s = InPair(ta, tb, me.start, r), e = InPair(ta, tb, me.end, r);
  if (s && e) {
    Empty();
    return 3;
  }
  if (s) {
    me.start = t.end;
    roCalArcAngle(0, &me);
    m_Arc = me;
    return 1;
  }
  if (e) {
    me.end = t.start;
    roCalArcAngle(0, &me);
    m_Arc = me;
    return 2;
  }
  if (!InPair(ma, mb, t.start, r) || !InPair(ma, mb, t.end, r)) return 0;
  if (Opening(me.start, t.start, cw) < Opening(me.start, t.end, cw)) {
    DtArc second = me;
    second.start = t.end;
    roCalArcAngle(0, &second);
    me.end = t.start;
    roCalArcAngle(0, &me);
    m_Arc = me;
    if (rest) rest->SetDt(&second);
    return 4;
  }
  me.start = t.end;
  me.end = t.start;
  roCalArcAngle(0, &me);
  m_Arc = me;
  return 5;
}

int CRoElem::PunchEllipse(const CRoElem& tool, CRoElem* rest) {
  using namespace RoElem_detail;
  if (tool.m_Ellipse.IsZero()) return 0;
  DtEllipse me = m_Ellipse, t = tool.m_Ellipse;
  const DPoint mc = me.center, tc = t.center;
  if (!ZERO(me.radius1 - t.radius1) || !ZERO(me.radius2 - t.radius2)) return 0;
  if (!ZEROANGLE(roCaAngleSub(me.rotation, t.rotation), me.radius1)) return 0;
  if (!CDtPoint::Compare(&mc, &tc)) return 0;
  if ((me.flags & DTARC_CW) != (t.flags & DTARC_CW)) {
    const double ts = t.start;
    t.start = t.end;
    t.end = ts;
    t.flags = static_cast<uint16_t>(t.flags ^ DTARC_CW);
  }
  // Full tool: its flag, or an opening that reaches a whole turn.
  double ta = (t.flags & DTARC_CW) ? t.end : t.start, tb = (t.flags & DTARC_CW) ? t.start : t.end;
  roCalArcAngle360(&ta, &tb);
  const double r2 = t.radius2;
  const double tol = r2 < roCalErrDistGet() ? 1e-6 : asind(1e-6 / r2);
  if ((t.flags & DTARC_FULL) || tb - ta >= 360 - tol) {
    Empty();
    return 3;
  }
  const int cw = (me.flags & DTARC_CW) ? 1 : 0;
  if (me.flags & DTARC_FULL) {
    me.start = t.end;
    me.end = t.start;
    me.flags = static_cast<uint16_t>(me.flags & ~DTARC_FULL);
    roCalElpArcAngle(0, &me);
    m_Ellipse = me;
    return 5;
  }
  double ma = 0, mb = 0;
  EllipsePair(t, &ta, &tb);
  EllipsePair(me, &ma, &mb);
  const double r = me.radius2;
  const int s = InPair(ta, tb, me.start, r), e = InPair(ta, tb, me.end, r);
  if (s && e) {
    Empty();
    return 3;
  }
  if (s) {
    me.start = t.end;
    roCalElpArcAngle(0, &me);
    m_Ellipse = me;
    return 1;
  }
  if (e) {
    me.end = t.start;
    roCalElpArcAngle(0, &me);
    m_Ellipse = me;
    return 2;
  }
  if (!InPair(ma, mb, t.start, r) || !InPair(ma, mb, t.end, r)) return 0;
  if (Opening(me.start, t.start, cw) < Opening(me.start, t.end, cw)) {
    DtEllipse second = me;
    second.start = t.end;
    roCalElpArcAngle(0, &second);
    me.end = t.start;
    roCalElpArcAngle(0, &me);
    m_Ellipse = me;
    if (rest) rest->SetDt(&second);
    return 4;
  }
  me.start = t.end;
  me.end = t.start;
  roCalElpArcAngle(0, &me);
  m_Ellipse = me;
  return 5;
}
