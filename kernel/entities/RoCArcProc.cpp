// Corner arcs between two elements.
#include "entities/RoCArcProc.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/roCalBase.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/roDtbRecord.h"

IMPLEMENT_DYNCREATE(CRoCArcProc, CObject)

namespace RoCArcProc_detail {

// An element of the corner as a line or an arc.
struct Elem {
  int type = 0;  // DTB_ETYPE_LINE or DTB_ETYPE_ARC; 0 for none
  DtLine line{};
  DtArc arc{};
};

DPoint Sub(const DPoint& a, const DPoint& b) { return {a.x - b.x, a.y - b.y}; }
DPoint Add(const DPoint& a, const DPoint& b) { return {a.x + b.x, a.y + b.y}; }
DPoint Mul(const DPoint& a, double k) { return {a.x * k, a.y * k}; }
double Dot(const DPoint& a, const DPoint& b) { return a.x * b.x + a.y * b.y; }
double Cross(const DPoint& a, const DPoint& b) { return a.x * b.y - a.y * b.x; }
double Len(const DPoint& a) { return std::hypot(a.x, a.y); }
double Dist(const DPoint& a, const DPoint& b) { return Len(Sub(a, b)); }
bool Same(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }
DPoint Dir(double deg) { return {cosd(deg), sind(deg)}; }
DPoint OnArc(const DtArc& a, double deg) { return Add(a.center, Mul(Dir(deg), a.radius)); }
bool IsCW(const DtArc& a) { return (a.flags & DTARC_CW) != 0; }
bool IsFull(const DtArc& a) { return (a.flags & DTARC_FULL) != 0; }

// Counter-clockwise angle from a to b in [0, 360).
double Ccw(double a, double b) {
  double d = std::fmod(b - a, 360.0);
  if (d < 0) d += 360.0;
  return d;
}

// Sweep of an arc along its turning sense.
double Sweep(const DtArc& a) {
  if (IsFull(a)) return 360.0;
  const double d = IsCW(a) ? Ccw(a.end, a.start) : Ccw(a.start, a.end);
  return d == 0.0 ? 360.0 : d;
}

DPoint ArcStart(const DtArc& a) { return OnArc(a, a.start); }
DPoint ArcEnd(const DtArc& a) { return OnArc(a, a.end); }

bool ReadElem(const CRoDtbRecord& rec, Elem* e) {
  e->type = 0;
  if (rec.IsLineType() && rec.GetDtLine(&e->line))
    e->type = DTB_ETYPE_LINE;
  else if (rec.IsArcType() && rec.GetDtArc(&e->arc))
    e->type = DTB_ETYPE_ARC;
  return e->type != 0;
}

// The polyline's segment at a point: its last segment when its end lies at
// the point, else its first.
bool PolySegment(const CRoDtbRecord& rec, const DPoint& at, Elem* e) {
  const DtPolyLine* pl = rec.RefDtPolyLine();
  if (pl == nullptr || pl->points == nullptr || pl->count < 2) return false;
  e->type = DTB_ETYPE_LINE;
  if (Same(pl->points[pl->count - 1], at))
    e->line = {pl->points[pl->count - 2], pl->points[pl->count - 1]};
  else
    e->line = {pl->points[0], pl->points[1]};
  return true;
}

// Crossings of two elements taken without ends (lines infinite, arcs as circles).
std::vector<DPoint> CrossExt(const Elem& a, const Elem& b) {
  std::vector<DPoint> out;
  if (a.type == DTB_ETYPE_LINE && b.type == DTB_ETYPE_LINE) {
    const DPoint d1 = Sub(a.line.end, a.line.start), d2 = Sub(b.line.end, b.line.start);
    const double den = Cross(d1, d2);
    if (std::fabs(den) < 1e-12 * (Len(d1) * Len(d2) + 1e-300)) return out;
    const double t = Cross(Sub(b.line.start, a.line.start), d2) / den;
    out.push_back(Add(a.line.start, Mul(d1, t)));
    return out;
  }
  if (a.type == DTB_ETYPE_ARC && b.type == DTB_ETYPE_LINE) return CrossExt(b, a);
  if (a.type == DTB_ETYPE_LINE && b.type == DTB_ETYPE_ARC) {
    const DPoint d = Sub(a.line.end, a.line.start);
    const double l = Len(d);
    if (l <= 0) return out;
    const DPoint u = Mul(d, 1.0 / l);
    const DPoint foot = Add(a.line.start, Mul(u, Dot(Sub(b.arc.center, a.line.start), u)));
    const double h = Dist(foot, b.arc.center);
    if (h > b.arc.radius + roCalErrDistGet()) return out;
    const double s = h >= b.arc.radius ? 0.0 : std::sqrt(b.arc.radius * b.arc.radius - h * h);
    if (ZERO(s)) {
      out.push_back(foot);
    } else {
      out.push_back(Sub(foot, Mul(u, s)));
      out.push_back(Add(foot, Mul(u, s)));
    }
    return out;
  }
  if (a.type == DTB_ETYPE_ARC && b.type == DTB_ETYPE_ARC) {
    const double d = Dist(a.arc.center, b.arc.center);
    const double r1 = a.arc.radius, r2 = b.arc.radius;
    if (d <= 0 || d > r1 + r2 + roCalErrDistGet() || d < std::fabs(r1 - r2) - roCalErrDistGet()) return out;
    const double x = (d * d + r1 * r1 - r2 * r2) / (2 * d);
    const double hh = r1 * r1 - x * x;
    const double h = hh > 0 ? std::sqrt(hh) : 0.0;
    const DPoint u = Mul(Sub(b.arc.center, a.arc.center), 1.0 / d);
    const DPoint m = Add(a.arc.center, Mul(u, x));
    const DPoint n{-u.y, u.x};
    if (ZERO(h)) {
      out.push_back(m);
    } else {
      out.push_back(Add(m, Mul(n, h)));
      out.push_back(Sub(m, Mul(n, h)));
    }
  }
  return out;
}

// Direction of travel of an element at a point (degrees).
double TangentAngle(const Elem& e, const DPoint& at) {
  if (e.type == DTB_ETYPE_LINE) {
    const DPoint d = Sub(e.line.end, e.line.start);
    return atan2d(d.y, d.x);
  }
  const DPoint r = Sub(at, e.arc.center);
  return atan2d(r.y, r.x) + (IsCW(e.arc) ? -90.0 : 90.0);
}

DPoint Foot(const Elem& e, const DPoint& p) {
  if (e.type == DTB_ETYPE_LINE) {
    const DPoint d = Sub(e.line.end, e.line.start);
    const double l2 = Dot(d, d);
    if (l2 <= 0) return e.line.start;
    return Add(e.line.start, Mul(d, Dot(Sub(p, e.line.start), d) / l2));
  }
  const DPoint r = Sub(p, e.arc.center);
  const double l = Len(r);
  if (l <= 0) return OnArc(e.arc, e.arc.start);
  return Add(e.arc.center, Mul(r, e.arc.radius / l));
}

// Side of p to the tangent line through at with direction deg: -1 left, +1 right, 0 on it.
int SideOf(const DPoint& at, double deg, const DPoint& p) {
  const double c = Cross(Dir(deg), Sub(p, at));
  if (ZERO(c)) return 0;
  return c > 0 ? -1 : 1;
}

// Moves the element towards side (of its direction at at) by d.
bool OffsetElem(Elem* e, const DPoint& at, double deg, int side, double d) {
  const DPoint right{sind(deg), -cosd(deg)};
  const DPoint n = Mul(right, side > 0 ? 1.0 : -1.0);
  if (e->type == DTB_ETYPE_LINE) {
    e->line.start = Add(e->line.start, Mul(n, d));
    e->line.end = Add(e->line.end, Mul(n, d));
    return true;
  }
  const DPoint out = Sub(at, e->arc.center);
  const double l = Len(out);
  if (l <= 0) return false;
  const double r = e->arc.radius + d * Dot(n, Mul(out, 1.0 / l));
  if (r <= 0) return false;
  e->arc.radius = r;
  return true;
}

// The angle where an arc record's element passes p (for sorting around its centre).
double AngleAt(const DtArc& a, const DPoint& p) { return atan2d(p.y - a.center.y, p.x - a.center.x); }

// The tangent point of the circle on an element: the foot from the circle's
// centre when it lies on the element at the circle's radius.
bool TouchPoint(const Elem& e, const DtArc& c, DPoint* pOut) {
  const double tol = roCalErrDistGet();
  const DPoint f = Foot(e, c.center);
  if (std::fabs(Dist(f, c.center) - c.radius) > tol * 10) {
    if (e.type != DTB_ETYPE_ARC) return false;
    // The other touching point of a circle inside or around the arc.
    const DPoint r = Sub(e.arc.center, c.center);
    const double l = Len(r);
    if (l <= 0) return false;
    const DPoint g = Sub(e.arc.center, Mul(r, e.arc.radius / l));
    if (std::fabs(Dist(g, c.center) - c.radius) > tol * 10) return false;
    *pOut = g;
  } else {
    *pOut = f;
  }
  if (e.type == DTB_ETYPE_LINE) {
    const DPoint d = Sub(e.line.end, e.line.start);
    const double l2 = Dot(d, d), t = l2 > 0 ? Dot(Sub(*pOut, e.line.start), d) / l2 : 0;
    const double slack = l2 > 0 ? tol / std::sqrt(l2) : 0;
    return t >= -slack && t <= 1 + slack;
  }
  if (IsFull(e.arc)) return true;
  const double a = AngleAt(e.arc, *pOut);
  const double along = IsCW(e.arc) ? Ccw(a, e.arc.start) : Ccw(e.arc.start, a);
  const double slack = e.arc.radius > 0 ? tol / e.arc.radius * 180.0 / M_PI : 0;
  return along <= Sweep(e.arc) + slack || along >= 360.0 - slack;
}

// Moves one tip of an element record (in memory).
void MoveTip(CRoDtbRecord& rec, int tip, const DPoint& p) {
  if (rec.IsLineType()) {
    DtLine l;
    rec.GetDtLine(&l);
    (tip == 0 ? l.start : l.end) = p;
    rec.SetDtLine(&l);
  } else if (rec.IsArcType()) {
    DtArc a;
    rec.GetDtArc(&a);
    (tip == 0 ? a.start : a.end) = AngleAt(a, p);
    a.flags &= static_cast<uint16_t>(~DTARC_FULL);
    rec.SetDtArc(&a);
  } else if (rec.IsPolyLineType()) {
    const DtPolyLine* pl = rec.RefDtPolyLine();
    if (pl != nullptr && pl->count > 0) rec.SetPoint(tip == 0 ? 0 : pl->count - 1, &p);
  }
}

DtArc Reversed(DtArc a) {
  std::swap(a.start, a.end);
  a.flags ^= DTARC_CW;
  return a;
}

bool LineLikeRecord(const CRoDtbRecord& r) {
  return r.GetElemNo() != 0 && (r.IsLineType() || r.IsArcType() || r.IsPolyLineType());
}

}  // namespace RoCArcProc_detail

using namespace RoCArcProc_detail;

// Sharp corner --------------------------------------------------------------------

int CRoCArcProc::UpdateCheckPolyCorner(CRoDtbRecord& arc, CRoDtbRecord& first, CRoDtbRecord& second) {
  const DtPolyLine* p1 = first.RefDtPolyLine();
  const DtPolyLine* p2 = second.RefDtPolyLine();
  if (p1 == nullptr || p2 == nullptr || p1->count < 2 || p2->count < 2) return 0;
  CRoDtbRecord s1, s2;
  const DtLine l1{p1->points[0], p1->points[1]};
  const DtLine l2{p2->points[p2->count - 2], p2->points[p2->count - 1]};
  s1.SetDtLine(&l1);
  s2.SetDtLine(&l2);
  if (!UpdateCheckCornerElem(arc, s1, s2)) return 0;
  first.SetPoint(0, &m_corner);
  second.SetPoint(p2->count - 1, &m_corner);
  m_nTip1 = 0;
  m_nTip2 = 1;
  // The records change in memory only; the corner's writer stores them.
  return 1;
}

int CRoCArcProc::UpdateCheckCornerElem(CRoDtbRecord& arc, CRoDtbRecord& first, CRoDtbRecord& second) {
  DtArc old{};
  if (!arc.GetDtArc(&old)) return 0;
  m_arcStart = ArcStart(old);
  m_arcEnd = ArcEnd(old);
  if (first.IsPolyLineType() && second.IsPolyLineType()) return UpdateCheckPolyCorner(arc, first, second);

  Elem e1, e2;
  if (!ReadElem(first, &e1) && !(first.IsPolyLineType() && PolySegment(first, m_arcStart, &e1))) return 0;
  if (!ReadElem(second, &e2) && !(second.IsPolyLineType() && PolySegment(second, m_arcEnd, &e2))) return 0;
  std::vector<DPoint> xs = CrossExt(e1, e2);
  if (xs.empty()) return 0;

  auto atArc = [&](const DPoint& p) { return Same(p, m_arcStart) || Same(p, m_arcEnd); };
  DPoint corner{};
  if (first.IsArcType()) {
    const DtArc& a = e1.arc;
    const bool endTip = !atArc(ArcStart(a));
    // Ordered around the centre from the moving tip, outwards along the arc.
    auto key = [&](const DPoint& p) {
      const double ang = AngleAt(a, p);
      if (endTip) return IsCW(a) ? Ccw(ang, a.end) : Ccw(a.end, ang);
      return IsCW(a) ? Ccw(a.start, ang) : Ccw(ang, a.start);
    };
    std::stable_sort(xs.begin(), xs.end(), [&](const DPoint& p, const DPoint& q) { return key(p) < key(q); });
    corner = xs.front();
    m_nTip1 = endTip ? 1 : 0;
    // A tip that reaches round to the arc's other end closes it.
    const bool closes = !IsFull(a) && Same(corner, endTip ? ArcStart(a) : ArcEnd(a));
    MoveTip(first, m_nTip1, corner);
    if (closes) {
      DtArc full{};
      first.GetDtArc(&full);
      full.start = full.end = AngleAt(full, corner);
      full.flags |= DTARC_FULL;
      first.SetDtArc(&full);
    }
  } else if (first.IsLineType()) {
    const DtLine& l = e1.line;
    const bool endTip = !atArc(l.start);
    const DPoint from = endTip ? l.start : l.end;
    const DPoint dir = endTip ? Sub(l.end, l.start) : Sub(l.start, l.end);
    std::vector<DPoint> ahead;
    for (const DPoint& p : xs)
      if (Dot(Sub(p, from), dir) > 0) ahead.push_back(p);
    if (ahead.empty()) return 0;
    std::stable_sort(ahead.begin(), ahead.end(),
                     [&](const DPoint& p, const DPoint& q) { return Dot(Sub(p, from), dir) < Dot(Sub(q, from), dir); });
    corner = ahead.front();
    m_nTip1 = endTip ? 1 : 0;
    MoveTip(first, m_nTip1, corner);
  } else {
    // A polyline beside a line or an arc: its tip nearer the corner.
    const DtPolyLine* pl = first.RefDtPolyLine();
    corner = xs.front();
    m_nTip1 = (pl != nullptr && pl->count > 1 && Dist(pl->points[pl->count - 1], corner) < Dist(pl->points[0], corner))
                  ? 1
                  : 0;
  }
  m_corner = corner;

  DPoint s{}, e{};
  if (!second.GetTipPoint(&s, &e)) return 0;
  m_nTip2 = atArc(s) ? 0 : 1;
  MoveTip(second, m_nTip2, corner);
  return 1;
}

// Tangent circle ------------------------------------------------------------------

int CRoCArcProc::GenerateCircle(CRoDtbRecord& first, CRoDtbRecord& second, double dRadius, DtArc* pCircle) {
  Elem e1, e2;
  if (!ReadElem(first, &e1) && !(first.IsPolyLineType() && PolySegment(first, m_corner, &e1))) return 0;
  if (!ReadElem(second, &e2) && !(second.IsPolyLineType() && PolySegment(second, m_corner, &e2))) return 0;
  const DPoint f1 = Foot(e1, m_arcEnd), f2 = Foot(e2, m_arcStart);
  const double a1 = TangentAngle(e1, f1), a2 = TangentAngle(e2, f2);
  if (!m_bSharp) {
    int side1 = SideOf(f1, a1, m_arcEnd);
    int side2 = SideOf(f2, a2, m_arcStart);
    if (side1 == 0) {
      side1 = roCaAngleSub(a1, a2) < 0 ? 1 : -1;
      if (m_nTip2 == 1) side1 = -side1;
    }
    if (side2 == 0) {
      side2 = roCaAngleSub(a2, a1) < 0 ? 1 : -1;
      if (m_nTip1 == 1) side2 = -side2;
    }
    const double r = std::fabs(dRadius);
    if (!OffsetElem(&e1, f1, a1, side1, r) || !OffsetElem(&e2, f2, a2, side2, r)) return 0;
  }
  const std::vector<DPoint> xs = CrossExt(e1, e2);
  if (xs.empty()) return 0;
  DPoint c = xs.front();
  if (xs.size() > 1) {
    const DPoint ref = second.IsArcType() ? m_arcEnd : m_arcStart;
    for (const DPoint& p : xs)
      if (Dist(p, ref) < Dist(c, ref)) c = p;
  }
  *pCircle = DtArc{c, std::fabs(dRadius), 0.0, 360.0, DTARC_FULL};
  return 1;
}

// Corner vectors ------------------------------------------------------------------

int CRoCArcProc::GetCornerVector(const DPoint& point, const DtLine& line, DtLine* pOut) {
  pOut->start = point;
  pOut->end = Same(point, line.end) ? line.start : line.end;
  return 1;
}

int CRoCArcProc::GetCornerVector(const DPoint& point, const DtArc& arcIn, DtLine* pOut) {
  DtArc arc = arcIn;
  if (IsFull(arc)) arc.start = arc.end = AngleAt(arc, point);
  const bool cw = IsCW(arc);
  double deg;
  if (Same(point, ArcStart(arc)))
    deg = arc.start + (cw ? -90.0 : 90.0);
  else if (Same(point, ArcEnd(arc)))
    deg = arc.end + (cw ? 90.0 : -90.0);
  else
    deg = AngleAt(arc, point) + (cw ? -90.0 : 90.0);
  pOut->start = point;
  pOut->end = Add(point, Mul(Dir(deg), 100.0));
  return 1;
}

int CRoCArcProc::GetCornerVector(const DPoint& point, const CRoDtbRecord& element, DtLine* pOut) {
  DtLine l;
  DtArc a;
  if (element.IsLineType() && element.GetDtLine(&l)) return GetCornerVector(point, l, pOut);
  if (element.IsArcType() && element.GetDtArc(&a)) return GetCornerVector(point, a, pOut);
  if (element.IsPolyLineType()) {
    const DtPolyLine* pl = element.RefDtPolyLine();
    if (pl == nullptr || pl->count < 2 || (pl->flags & DTPOLY_CLOSED) != 0) return 0;
    if (Same(point, pl->points[0])) {
      *pOut = {point, pl->points[1]};
      return 1;
    }
    if (Same(point, pl->points[pl->count - 1])) {
      *pOut = {point, pl->points[pl->count - 2]};
      return 1;
    }
  }
  return 0;
}

// Computing the corner ------------------------------------------------------------

int CRoCArcProc::GetCornerArc(int, CRoDtbRecord& first, CRoDtbRecord& second, double dRadius, CRoDtbRecord* pArc,
                              int nOption) {
  if (pArc == nullptr) return 0;
  DtArc circle{};
  if (!GenerateCircle(first, second, dRadius, &circle)) return 0;
  const double tol = roCalErrDistGet();
  DtArc result = circle;
  if (dRadius >= tol) {
    Elem e1, e2;
    if (!ReadElem(first, &e1) && !PolySegment(first, m_corner, &e1)) return 0;
    if (!ReadElem(second, &e2) && !PolySegment(second, m_corner, &e2)) return 0;
    DPoint t1{}, t2{};
    if (!TouchPoint(e1, circle, &t1) || !TouchPoint(e2, circle, &t2) || Same(t1, t2)) return 0;
    const double s1 = AngleAt(circle, t1), s2 = AngleAt(circle, t2);
    const DtArc part1{circle.center, circle.radius, s1, s2, 0};
    const DtArc part2{circle.center, circle.radius, s2, s1, 0};
    const double len1 = circle.radius * 2 * M_PI * Ccw(s1, s2) / 360.0;
    const double len2 = circle.radius * 2 * M_PI * Ccw(s2, s1) / 360.0;
    if (std::fabs(len1 - len2) >= tol) {
      result = len1 <= len2 ? part1 : part2;
    } else {
      DtLine v1, v2;
      if (!GetCornerVector(t1, first, &v1) || !GetCornerVector(t1, part1, &v2)) return 0;
      const double d1 = atan2d(v1.end.y - v1.start.y, v1.end.x - v1.start.x);
      const double d2 = atan2d(v2.end.y - v2.start.y, v2.end.x - v2.start.x);
      result = std::fabs(roCaAngleSub(d1, d2)) < 1e-5 ? part2 : part1;
    }
  } else {
    Elem e1, e2;
    if (!ReadElem(first, &e1) && !PolySegment(first, m_corner, &e1)) return 0;
    if (!ReadElem(second, &e2) && !PolySegment(second, m_corner, &e2)) return 0;
    if (CrossExt(e1, e2).empty()) return 0;
  }
  pArc->SetDtArc(&result);
  if (nOption == 1) return 1;

  if (dRadius >= tol) {
    for (int k = 0; k < 2; ++k) {
      CRoDtbRecord& rec = k == 0 ? first : second;
      Elem e;
      if (!ReadElem(rec, &e) && !PolySegment(rec, m_corner, &e)) continue;
      const DPoint f = Foot(e, result.center);
      if (std::fabs(Dist(f, result.center) - result.radius) <= tol * 10) MoveTip(rec, k == 0 ? m_nTip1 : m_nTip2, f);
    }
  } else {
    // The sharp corner: both elements end at the crossing.
    const DPoint at = result.center;
    MoveTip(first, m_nTip1, at);
    MoveTip(second, m_nTip2, at);
  }

  DPoint s1{}, e1{}, s2{}, e2{};
  first.GetTipPoint(&s1, &e1);
  second.GetTipPoint(&s2, &e2);
  if (m_nTip1 == 0 && m_nTip2 == 1) {
    if (!Same(ArcStart(result), e2)) pArc->SetDtArc(&(result = Reversed(result)));
    return 2;
  }
  if (m_nTip1 == 1 && m_nTip2 == 0 && !Same(ArcStart(result), e1)) pArc->SetDtArc(&(result = Reversed(result)));
  return 1;
}

// Writing the corner --------------------------------------------------------------

int CRoCArcProc::WriteCornerArc(int nMode, CRoDtbRecord& arc, CRoDtbRecord& first, CRoDtbRecord& second, double dRadius,
                                int nDtb, int bKeepElements, int) {
  CRoDtbCtrl* pCtrl = arc.GetDtbCtrl();
  if (pCtrl == nullptr) pCtrl = first.GetDtbCtrl();
  if (pCtrl == nullptr) return 0;
  if (nDtb < 0) nDtb = pCtrl->GetActiveDtbNo();
  const double tol = roCalErrDistGet();
  m_bSharp = dRadius < tol ? 1 : 0;
  const bool heldArc = arc.IsArcType() != 0;
  DtArc old{};
  if (heldArc) arc.GetDtArc(&old);
  const bool both = LineLikeRecord(first) && LineLikeRecord(second);
  const bool shortArc =
      heldArc && !IsFull(old) && old.radius > tol && Sweep(old) <= 360.0 - asind(std::min(1.0, tol / old.radius));
  if (!heldArc || (shortArc && both)) {
    CRoDtbRecord made(arc);
    const int r = GetCornerArc(nMode, first, second, dRadius, &made, bKeepElements);
    if (r < 1) return 0;
    if (bKeepElements != 1) {
      pCtrl->UpdateRecord(first, 1, 1);
      pCtrl->UpdateRecord(second, 1, 1);
    }
    if (!heldArc) {
      if (!ZERO(dRadius)) {
        made.SetElemNo(0);
        const int at = pCtrl->Write(nDtb, made);
        const DWORD father = first.GetLinkFather();
        if (at > 0 && father != 0 && father == second.GetLinkFather())
          pCtrl->InsertLink(nDtb, father, r == 2 ? second.GetElemNo() : first.GetElemNo(), static_cast<DWORD>(at));
      }
    } else if (ZERO(dRadius)) {
      pCtrl->Delete(arc);
    } else {
      DtArc a;
      made.GetDtArc(&a);
      arc.SetDtArc(&a);
      pCtrl->UpdateRecord(arc, 1, 1);
    }
    return 1;
  }
  // A full circle, a longer arc or a missing element: only the radius changes.
  if (std::fabs(dRadius - old.radius) < tol) return 1;
  if (dRadius < tol) return 0;
  DtArc a = old;
  a.radius = std::fabs(dRadius);
  if (!IsFull(old)) {
    if (LineLikeRecord(first) && !LineLikeRecord(second))
      a.center = Sub(ArcStart(old), Mul(Dir(old.start), a.radius));
    else if (!LineLikeRecord(first) && LineLikeRecord(second))
      a.center = Sub(ArcEnd(old), Mul(Dir(old.end), a.radius));
  }
  arc.SetDtArc(&a);
  pCtrl->UpdateRecord(arc, 1, 1);
  return 1;
}
