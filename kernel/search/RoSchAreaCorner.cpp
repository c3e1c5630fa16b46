// Corner analysis of the area search's walk: where along the current element
// a candidate leaves it, in which direction and with which curvature, and
// the piece of the candidate that leaves there.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalDist.h"
#include "base/roCalEllipse.h"
#include "base/roCalLine.h"
#include "database/RoDtb.h"
#include "database/RoDtbRecordObj.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"
#include "geometry/StLine.h"
#include "search/RoSchArea.h"

namespace RoSchAreaCorner_detail {

constexpr double kTol = 1e-6;

bool SamePt(const DPoint& a, const DPoint& b) { return std::fabs(a.x - b.x) < kTol && std::fabs(a.y - b.y) < kTol; }
double Dist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }
double DirOf(const DPoint& a, const DPoint& b) { return atan2d(b.y - a.y, b.x - a.x); }

// The angular tolerance at a radius, degrees.
double TolAt(double r) { return r < roCalErrDistGet() ? kTol : asind(std::min(1.0, kTol / r)); }
bool StraightOn(double d, double r) { return ZEROANGLE(d, r) != 0; }
bool StraightBack(double d, double r) { return roCalArcAngleIsSame(std::fabs(d), 180, r) != 0; }

// Arcs.
bool Cw(const DtArc& a) { return (a.flags & DTARC_CW) != 0; }
DPoint ArcAt(const DtArc& a, double deg) {
  return {a.center.x + a.radius * cosd(deg), a.center.y + a.radius * sind(deg)};
}
double ArcStartTangent(const DtArc& a) { return Cw(a) ? a.start - 90 : a.start + 90; }
double ArcTangentAt(const DtArc& a, const DPoint& p) {
  const double d = DirOf(a.center, p);
  return Cw(a) ? d - 90 : d + 90;
}
void ArcTurn(DtArc* a) {
  std::swap(a->start, a->end);
  a->flags ^= DTARC_CW;
}
// The angle swept from the start to the direction deg in the arc's sense, [0, 360).
double Sweep(const DtArc& a, double deg) {
  double s = Cw(a) ? a.start - deg : deg - a.start;
  s = std::fmod(s, 360.0);
  if (s < 0) s += 360;
  return s;
}
double ArcOpening(const DtArc& a) {
  if ((a.flags & DTARC_FULL) != 0) return 360;
  const double s = Sweep(a, a.end);
  return s == 0 ? 360 : s;
}
bool ArcFull(const DtArc& a) { return (a.flags & DTARC_FULL) != 0 || ArcOpening(a) > 360 - TolAt(a.radius); }

// Ellipses: P(t) = c + R(rot)(r1 cos t, r2 sin t); the tangent follows the sense.
bool Cw(const DtEllipse& e) { return (e.flags & DTARC_CW) != 0; }
DPoint ElpAt(const DtEllipse& e, double t) {
  const double x = e.radius1 * cosd(t), y = e.radius2 * sind(t);
  return {e.center.x + x * cosd(e.rotation) - y * sind(e.rotation),
          e.center.y + x * sind(e.rotation) + y * cosd(e.rotation)};
}
double ElpTangent(const DtEllipse& e, double t) {
  const double x = -e.radius1 * sind(t), y = e.radius2 * cosd(t);
  const double d = atan2d(x * sind(e.rotation) + y * cosd(e.rotation), x * cosd(e.rotation) - y * sind(e.rotation));
  return Cw(e) ? d + 180 : d;
}
double ElpParam(const DtEllipse& e, const DPoint& p) {
  double t = 0;
  roCalElpDeg(&e, &p, &t);
  return t;
}
void ElpTurn(DtEllipse* e) {
  std::swap(e->start, e->end);
  e->flags ^= DTARC_CW;
}
double ElpSweep(const DtEllipse& e, double t) {
  double s = Cw(e) ? e.start - t : t - e.start;
  s = std::fmod(s, 360.0);
  if (s < 0) s += 360;
  return s;
}
bool ElpFull(const DtEllipse& e) {
  if ((e.flags & DTARC_FULL) != 0) return true;
  const double s = ElpSweep(e, e.end);
  return s == 0 || s > 360 - TolAt(e.radius2);
}
double ElpLength(const DtEllipse& e, double from, double sweep) {
  // Simpson's rule over the parameter.
  const int n = std::max(8, static_cast<int>(std::ceil(sweep / 2)) * 2);
  const double h = sweep / n, sg = Cw(e) ? -1 : 1;
  auto speed = [&](double t) { return std::hypot(e.radius1 * sind(t), e.radius2 * cosd(t)); };
  double sum = speed(from) + speed(from + sg * sweep);
  for (int i = 1; i < n; ++i) sum += (i % 2 ? 4 : 2) * speed(from + sg * i * h);
  return sum * h / 3 * M_PI / 180;
}

// Polylines as point lists.
struct Poly {
  std::vector<DPoint> pts;
  bool closed = false;
};
Poly PolyOf(const CRoDtbRecord& rec) {
  Poly p;
  CDtPolyLine pl;
  rec.GetDtPolyLine(&pl);
  for (int i = 0; i < pl.count; ++i) p.pts.push_back(pl.points[i]);
  p.closed = (pl.flags & DTPOLY_CLOSED) != 0;
  if (p.closed && !p.pts.empty()) p.pts.push_back(p.pts.front());
  return p;
}
void SetPoly(CRoDtbRecord* rec, const Poly& p) {
  CDtPolyLine pl(p.pts.data(), static_cast<int>(p.pts.size()), 0);
  rec->SetDtPolyLine(pl);
}
bool OnSeg(const DPoint& a, const DPoint& b, const DPoint& p) { return roCalOnlinCore(&a, &b, &p) == 0; }
// The segment that holds p (the first one), -1 for none.
int SegOf(const Poly& p, const DPoint& x) {
  for (size_t i = 0; i + 1 < p.pts.size(); ++i)
    if (OnSeg(p.pts[i], p.pts[i + 1], x)) return static_cast<int>(i);
  return -1;
}
double PolyLength(const Poly& p) {
  double l = 0;
  for (size_t i = 0; i + 1 < p.pts.size(); ++i) l += Dist(p.pts[i], p.pts[i + 1]);
  return l;
}

// The current element, read once.
struct Elem {
  int kind = 0;
  DtLine line{};
  DtArc arc{};
  DtEllipse elp{};
  Poly poly;
  DPoint start{}, end{};
  bool tips = true;  // not a full circle, full ellipse or closed polyline
};
Elem ElemOf(const CRoDtbRecord& rec) {
  Elem e;
  e.kind = rec.GetEtype();
  switch (e.kind) {
    case DTB_ETYPE_LINE:
      rec.GetDtLine(&e.line);
      e.start = e.line.start, e.end = e.line.end;
      break;
    case DTB_ETYPE_ARC:
      rec.GetDtArc(&e.arc);
      e.start = ArcAt(e.arc, e.arc.start), e.end = ArcAt(e.arc, e.arc.end);
      e.tips = !ArcFull(e.arc);
      if ((e.arc.flags & DTARC_FULL) != 0) e.end = e.start;
      break;
    case DTB_ETYPE_ELLIPSE:
      rec.GetDtEllipse(&e.elp);
      e.start = ElpAt(e.elp, e.elp.start), e.end = ElpAt(e.elp, e.elp.end);
      e.tips = (e.elp.flags & DTARC_FULL) == 0;
      if (!e.tips) e.end = e.start;
      break;
    case DTB_ETYPE_POLYLINE:
      e.poly = PolyOf(rec);
      if (e.poly.pts.size() < 2) {
        e.kind = 0;
        break;
      }
      e.start = e.poly.pts.front(), e.end = e.poly.pts.back();
      e.tips = !e.poly.closed;
      break;
    default: e.kind = 0;
  }
  return e;
}
bool FullCurve(const Elem& e) {
  return (e.kind == DTB_ETYPE_ARC && (e.arc.flags & DTARC_FULL) != 0) ||
         (e.kind == DTB_ETYPE_ELLIPSE && (e.elp.flags & DTARC_FULL) != 0);
}

// The length of the element from its start to x.
double PosAlong(const Elem& e, const DPoint& x) {
  switch (e.kind) {
    case DTB_ETYPE_LINE: return Dist(e.line.start, x);
    case DTB_ETYPE_ARC: return Sweep(e.arc, DirOf(e.arc.center, x)) * M_PI / 180 * e.arc.radius;
    case DTB_ETYPE_ELLIPSE: return ElpLength(e.elp, e.elp.start, ElpSweep(e.elp, ElpParam(e.elp, x)));
    case DTB_ETYPE_POLYLINE: {
      double l = 0;
      for (size_t i = 0; i + 1 < e.poly.pts.size(); ++i) {
        if (OnSeg(e.poly.pts[i], e.poly.pts[i + 1], x) && !(i > 0 && SamePt(x, e.poly.pts[i])))
          return l + Dist(e.poly.pts[i], x);
        l += Dist(e.poly.pts[i], e.poly.pts[i + 1]);
      }
      return l;
    }
  }
  return 0;
}
double FullLength(const Elem& e) {
  switch (e.kind) {
    case DTB_ETYPE_LINE: return Dist(e.line.start, e.line.end);
    case DTB_ETYPE_ARC: return ArcOpening(e.arc) * M_PI / 180 * e.arc.radius;
    case DTB_ETYPE_ELLIPSE: {
      const double s = (e.elp.flags & DTARC_FULL) != 0 ? 360 : ElpSweep(e.elp, e.elp.end);
      return ElpLength(e.elp, e.elp.start, s == 0 ? 360 : s);
    }
    case DTB_ETYPE_POLYLINE: return PolyLength(e.poly);
  }
  return 0;
}
// The direction of the element at x (the segment that ends at x for a polyline).
double DirAt(const Elem& e, const DPoint& x) {
  switch (e.kind) {
    case DTB_ETYPE_LINE: return DirOf(e.line.start, e.line.end);
    case DTB_ETYPE_ARC: return ArcTangentAt(e.arc, x);
    case DTB_ETYPE_ELLIPSE: return ElpTangent(e.elp, ElpParam(e.elp, x));
    case DTB_ETYPE_POLYLINE: {
      const auto& p = e.poly.pts;
      for (size_t i = 0; i + 1 < p.size(); ++i)
        if (OnSeg(p[i], p[i + 1], x) && !SamePt(x, p[i])) return DirOf(p[i], p[i + 1]);
      return DirOf(p[0], p[1]);
    }
  }
  return 0;
}
bool OnElem(const Elem& e, const CRoDtbRecord& rec, const DPoint& p) {
  if (e.kind == DTB_ETYPE_POLYLINE) return SegOf(e.poly, p) >= 0;
  return rec.IsOnLine(&p, 0) != 0;
}
// The distance from p to the element.
double DistTo(const CRoDtbRecord& rec, const DPoint& p) {
  DtLine l{};
  return rec.GetDistance(&p, &l);
}

// The side of p relative to the directed line.
int SideOf(const DPoint& at, double angle, const DPoint& p) {
  const CStLine st(&at, angle);
  return st.Position(&p);
}

// Evaluates the candidate at st through the routine of its kind; cand is
// replaced by the piece.
int Evaluate(int side, const CStLine& st, CRoDtbRecord* cand, CornerInfo* info) {
  switch (cand->GetEtype()) {
    case DTB_ETYPE_LINE: {
      DtLine l{};
      cand->GetDtLine(&l);
      if (!CRoSchArea::LoopElemCornerInfoLine(side, st, &l, info)) return 0;
      cand->SetDtLine(&l);
      return 1;
    }
    case DTB_ETYPE_ARC: {
      DtArc a{};
      cand->GetDtArc(&a);
      if (!CRoSchArea::LoopElemCornerInfoArc(side, st, &a, info)) return 0;
      cand->SetDtArc(&a);
      return 1;
    }
    case DTB_ETYPE_ELLIPSE: {
      DtEllipse e{};
      cand->GetDtEllipse(&e);
      if (!CRoSchArea::LoopElemCornerInfoEllipse(side, st, &e, info)) return 0;
      cand->SetDtEllipse(&e);
      return 1;
    }
    case DTB_ETYPE_POLYLINE: {
      CDtPolyLine p;
      cand->GetDtPolyLine(&p);
      if (!CRoSchArea::LoopElemCornerInfoPolyLine(side, st, &p, info)) return 0;
      cand->SetDtPolyLine(p);
      return 1;
    }
  }
  return 0;
}

// Orients a line piece met at t along the current direction, or cuts it at t:
// ahead(p) tells whether p lies ahead of t, sideOf(p) on which side of the
// direction it lies. A piece along the direction is settled here: no turn, 1,
// or 0 when nothing of it lies ahead. Otherwise the junction is t and -1 is
// returned for the caller to measure the turn.
template <class Ahead, class SideOf>
int OrientLineAtCorner(int side, const DPoint& t, bool alongDirection, Ahead ahead, SideOf sideOf, DtLine* pPiece,
                       CornerInfo* pInfo) {
  const DPoint p1 = pPiece->start, p2 = pPiece->end;
  if (alongDirection) {
    if (SamePt(p1, t) && ahead(p2)) {
      // The piece stays as it is.
    } else if (SamePt(p2, t) && ahead(p1)) {
      std::swap(pPiece->start, pPiece->end);
    } else {
      const bool f1 = ahead(p1), f2 = ahead(p2);
      if (!f1 && !f2) return 0;
      DPoint far = f2 ? p2 : p1;
      if (f1 && f2) far = Dist(t, p2) >= Dist(t, p1) ? p2 : p1;
      *pPiece = DtLine{t, far};
      if (SamePt(pPiece->start, pPiece->end)) return 0;
    }
    pInfo->junctionPoint = pPiece->start;
    pInfo->turnAngle = 0;
    pInfo->turnRadius = 0;
    return 1;
  }
  if (SamePt(t, p1)) {
    // p1 -> p2 as it is.
  } else if (SamePt(t, p2)) {
    std::swap(pPiece->start, pPiece->end);
  } else {
    *pPiece = DtLine{t, sideOf(p1) == side ? p1 : p2};
  }
  pInfo->junctionPoint = t;
  return -1;
}

// LoopElemCornerInfoLine for a line leaving t, with the current direction
// given by its unit vector (ux, uy): the same decisions, without angles
// except the turn itself.
int LineTurn(int side, const DPoint& t, double ux, double uy, DtLine* pPiece, CornerInfo* pInfo) {
  const double dx = pPiece->end.x - pPiece->start.x, dy = pPiece->end.y - pPiece->start.y;
  auto ahead = [&](const DPoint& p) {
    const double u = ux * (p.x - t.x) + uy * (p.y - t.y);
    return !ZERO(u) && u > 0;
  };
  auto sideOf = [&](const DPoint& p) {
    const double v = ux * (p.y - t.y) - uy * (p.x - t.x);
    return ZERO(v) ? 0 : (v > 0 ? -1 : 1);
  };
  const int settled = OrientLineAtCorner(side, t, std::fabs(ux * dy - uy * dx) <= kTol, ahead, sideOf, pPiece, pInfo);
  if (settled >= 0) return settled;
  const double px = pPiece->end.x - pPiece->start.x, py = pPiece->end.y - pPiece->start.y;
  pInfo->turnAngle = std::atan2(ux * py - uy * px, ux * px + uy * py) * (180.0 / M_PI);
  pInfo->turnRadius = 0;
  if (pInfo->turnSide == 0) pInfo->turnSide = pInfo->turnAngle > 0 ? -1 : 1;
  return 1;
}

// The line after line case: at most one junction.
int LineAfterLine(int side, const DtLine& c, CRoDtbRecord* cand, CornerInfo* info) {
  DtLine l{};
  cand->GetDtLine(&l);
  const double lenC = Dist(c.start, c.end);
  const double dcx = c.end.x - c.start.x, dcy = c.end.y - c.start.y;
  const double dlx = l.end.x - l.start.x, dly = l.end.y - l.start.y;
  const double den = dcx * dly - dcy * dlx;
  DPoint x{};
  CornerInfo work = *info;
  if (SamePt(c.end, l.start) || SamePt(c.end, l.end)) {
    x = c.end;
  } else if (std::fabs(den) <= kTol * std::max(1.0, lenC * std::hypot(dlx, dly))) {
    // Parallel without a crossing.
    const CStLine st(&c.end, DirOf(c.start, c.end));
    if (!OnSeg(l.start, l.end, c.end) || !CRoSchArea::LoopElemCornerInfoLine(side, st, &l, &work)) return 0;
    work.junctionPos = lenC;
    *info = work;
    cand->SetDtLine(&l);
    return 1;
  } else {
    const double t = ((l.start.x - c.start.x) * dly - (l.start.y - c.start.y) * dlx) / den;
    x = DPoint{c.start.x + t * dcx, c.start.y + t * dcy};
    if (!OnSeg(c.start, c.end, x) || !OnSeg(l.start, l.end, x)) return 0;
  }
  if (SamePt(x, c.start)) return 0;
  if (!LineTurn(side, x, dcx / lenC, dcy / lenC, &l, &work)) return 0;
  if (work.turnSide == side || work.turnSide == 0) {
    // A piece straight on whose far end lies on the current line only overlaps it.
    if (ZEROANGLE(work.turnAngle, 0) && OnSeg(c.start, c.end, l.end)) return 0;
    work.junctionPos = Dist(c.start, x);
  } else {
    double d = 0;
    DtLine seg{};
    const DtLine carrier{l.start, l.end};
    roMesDistPL(&c.end, &carrier, &d, &seg);
    work.junctionPos = ZERO(d) ? lenC : 2 * lenC - Dist(c.start, x);
  }
  *info = work;
  cand->SetDtLine(&l);
  return 1;
}

// Two arcs on one circle: the current end as an overlap junction, or none.
bool OverlapJunction(const DtArc& cur, const DtArc& cand) {
  if ((cur.flags & DTARC_FULL) != 0) return false;
  if ((cand.flags & DTARC_FULL) != 0) return true;
  const DPoint e = ArcAt(cur, cur.end);
  if (!roCalOnArc(&cand, &e)) return false;
  const double r = cur.radius;
  double a1 = 0, a2 = 0, b1 = 0, b2 = 0;
  roCalArcAngleCCW(&cur, &a1, &a2);
  roCalArcAngleCCW(&cand, &b1, &b2);
  const bool ccw = !Cw(cur);
  double mb1 = b1, mb2 = b2;
  const bool b1in = roCalAngleCorrect(a1, a2, r, &mb1) != 0;
  const bool b2in = roCalAngleCorrect(a1, a2, r, &mb2) != 0;
  if (b1in && b2in && mb2 > mb1) return false;
  if (b1in && !b2in && !ccw) return false;
  if (!b1in && b2in && ccw) return false;
  double ma1 = a1, ma2 = a2;
  const bool a1in = roCalAngleCorrect(b1, b2, r, &ma1) != 0;
  const bool a2in = roCalAngleCorrect(b1, b2, r, &ma2) != 0;
  if (a1in == a2in) return true;
  return a1in ? !ccw : ccw;
}

// The candidate's tips, false for a closed candidate.
bool CandTips(const CRoDtbRecord& cand, DPoint* s, DPoint* e) {
  const Elem c = ElemOf(cand);
  if (c.kind == 0 || !c.tips) return false;
  *s = c.start;
  *e = c.end;
  return true;
}

// The candidate's direction at a point of it (either sense).
double CandDirAt(const CRoDtbRecord& cand, const DPoint& x) {
  const Elem c = ElemOf(cand);
  return DirAt(c, x);
}

bool CanTouch(int k1, int k2) {
  auto curved = [](int k) { return k == DTB_ETYPE_ARC || k == DTB_ETYPE_ELLIPSE; };
  return (curved(k1) && k2 != DTB_ETYPE_POLYLINE) || (curved(k2) && k1 != DTB_ETYPE_POLYLINE);
}

}  // namespace RoSchAreaCorner_detail

// ---------------------------------------------------------------------------
// Candidate routines

int CRoSchArea::LoopElemCornerInfoLine(int side, const CStLine& st, DtLine* pPiece, CornerInfo* pInfo) {
  using namespace RoSchAreaCorner_detail;
  const DPoint t = st.point;
  const double a = st.angle;
  const double dx = pPiece->end.x - pPiece->start.x, dy = pPiece->end.y - pPiece->start.y;
  auto ahead = [&](const DPoint& p) { return st.PosFB(&p) > 0; };
  auto sideOf = [&](const DPoint& p) { return st.Position(&p); };
  const int settled =
      OrientLineAtCorner(side, t, std::fabs(cosd(a) * dy - sind(a) * dx) <= kTol, ahead, sideOf, pPiece, pInfo);
  if (settled >= 0) return settled;
  pInfo->turnAngle = roCaAngleSub(a, DirOf(pPiece->start, pPiece->end));
  pInfo->turnRadius = 0;
  if (pInfo->turnSide == 0) pInfo->turnSide = pInfo->turnAngle > 0 ? -1 : 1;
  return 1;
}

int CRoSchArea::LoopElemCornerInfoPolyLine(int side, const CStLine& st, CDtPolyLine* pPiece, CornerInfo* pInfo) {
  using namespace RoSchAreaCorner_detail;
  const DPoint t = st.point;
  Poly p;
  for (int i = 0; i < pPiece->count; ++i) p.pts.push_back(pPiece->points[i]);
  p.closed = (pPiece->flags & DTPOLY_CLOSED) != 0;
  if (p.closed && !p.pts.empty()) p.pts.push_back(p.pts.front());
  if (p.pts.size() < 2) return 0;
  std::vector<DPoint> out;
  auto sideOfSecond = [&](const std::vector<DPoint>& v) { return v.size() > 1 && st.Position(&v[1]) == side; };
  if (p.closed) {
    // Moved to start at t, reversed when its second point is not on side.
    const int s = std::max(0, SegOf(p, t));
    out.push_back(t);
    for (size_t i = s + 1; i < p.pts.size(); ++i) out.push_back(p.pts[i]);
    for (int i = 1; i <= s; ++i) out.push_back(p.pts[i]);
    out.push_back(t);
    out.erase(std::unique(out.begin(), out.end(), [](const DPoint& a, const DPoint& b) { return SamePt(a, b); }),
              out.end());
    if (out.size() > 1 && SamePt(out.front(), out.back()) && out.size() == 1) return 0;
    if (!sideOfSecond(out)) std::reverse(out.begin(), out.end());
  } else if (SamePt(t, p.pts.front())) {
    out = p.pts;
  } else if (SamePt(t, p.pts.back())) {
    out.assign(p.pts.rbegin(), p.pts.rend());
  } else {
    const int s = SegOf(p, t);
    if (s < 0) return 0;
    std::vector<DPoint> back{t}, ahead{t};
    for (int i = s; i >= 0; --i)
      if (!SamePt(p.pts[i], t)) back.push_back(p.pts[i]);
    for (size_t i = s + 1; i < p.pts.size(); ++i)
      if (!SamePt(p.pts[i], t)) ahead.push_back(p.pts[i]);
    out = sideOfSecond(back) ? back : ahead;
    if (out.size() < 2) out = back.size() >= 2 ? back : ahead;
  }
  if (out.size() < 2) return 0;
  *pPiece = CDtPolyLine(out.data(), static_cast<int>(out.size()), 0);
  pInfo->junctionPoint = t;
  pInfo->turnAngle = roCaAngleSub(st.angle, DirOf(out[0], out[1]));
  pInfo->turnRadius = 0;
  if (pInfo->turnSide == 0) pInfo->turnSide = pInfo->turnAngle > 0 ? -1 : 1;
  return 1;
}

int CRoSchArea::LoopElemCornerInfoArc(int side, const CStLine& st, DtArc* pPiece, CornerInfo* pInfo) {
  using namespace RoSchAreaCorner_detail;
  const DPoint t = st.point;
  const double a = st.angle, r = pPiece->radius;
  const double entryRadius = pInfo->turnRadius;
  auto decideFromStart = [&](const DtArc& arc) {
    if (pInfo->turnSide != 0) return;
    const double d = roCaAngleSub(a, ArcStartTangent(arc));
    pInfo->turnSide = StraightOn(d, r) ? 0 : (d > 0 ? -1 : 1);
  };
  if (ArcFull(*pPiece)) {
    pPiece->flags |= DTARC_FULL;
    pPiece->start = pPiece->end = DirOf(pPiece->center, t);
    const double c = pPiece->start + 90;
    const double d = roCaAngleSub(a, c);
    bool cw;
    if (StraightOn(d, r) || StraightBack(d, r)) {
      cw = side < 0;
    } else {
      pInfo->turnSide = side;
      cw = (d > 0 ? -1 : 1) != side;
    }
    pPiece->flags = static_cast<uint16_t>(cw ? (pPiece->flags | DTARC_CW) : (pPiece->flags & ~DTARC_CW));
  } else if (SamePt(t, ArcAt(*pPiece, pPiece->start))) {
    decideFromStart(*pPiece);
  } else if (SamePt(t, ArcAt(*pPiece, pPiece->end))) {
    ArcTurn(pPiece);
    decideFromStart(*pPiece);
  } else {
    const CDtArc whole(*pPiece);
    DtArc first{}, second{};
    if (!whole.Divide(&t, &first, &second)) return 0;
    ArcTurn(&first);
    const double d = roCaAngleSub(a, ArcStartTangent(first));
    if (!StraightOn(d, r) && !StraightBack(d, r)) {
      *pPiece = d > 0 ? first : second;
      if (pInfo->turnSide == 0) pInfo->turnSide = side;
    } else {
      pInfo->turnSide = st.Position(&pPiece->center);
      const bool firstBack = StraightBack(d, r);
      const bool wantBack = pInfo->turnSide == side;
      *pPiece = firstBack == wantBack ? first : second;
    }
  }
  pInfo->junctionPoint = t;
  double turn = roCaAngleSub(a, ArcStartTangent(*pPiece));
  if (StraightOn(turn, r)) turn = 0;
  pInfo->turnAngle = turn;
  if (StraightBack(turn, r)) {
    const int s = pInfo->turnSide, p = st.Position(&pPiece->center);
    if (entryRadius <= 0) {
      pInfo->turnSide = p;
    } else if (s != p) {
      pInfo->turnSide = -s;
    } else if (std::fabs(entryRadius - r) < kTol) {
      pInfo->turnSide = 0;
    } else if (p > 0) {
      pInfo->turnSide = r <= entryRadius ? 1 : -1;
    } else {
      pInfo->turnSide = r >= entryRadius ? 1 : -1;
    }
    pInfo->turnAngle = -180.0 * pInfo->turnSide;
  } else if (pInfo->turnSide == 0 && turn != 0) {
    pInfo->turnSide = SideOf(t, a + turn, pPiece->center);
  }
  pInfo->turnRadius = Cw(*pPiece) ? -r : r;
  return 1;
}

int CRoSchArea::LoopElemCornerInfoEllipse(int side, const CStLine& st, DtEllipse* pPiece, CornerInfo* pInfo) {
  using namespace RoSchAreaCorner_detail;
  const DPoint t = st.point;
  const double a = st.angle, r1 = pPiece->radius1;
  if (ElpFull(*pPiece)) {
    // A whole ellipse stays whole, starting and ending at the junction, like a whole circle.
    const double s = ElpParam(*pPiece, t);
    pPiece->start = pPiece->end = s;
    pPiece->flags = static_cast<uint16_t>((pPiece->flags | DTARC_FULL) & ~DTARC_CW);
    const double d = roCaAngleSub(a, ElpTangent(*pPiece, s));
    bool cw;
    if (StraightOn(d, r1) || StraightBack(d, r1))
      cw = side < 0;
    else
      cw = (d > 0 ? -1 : 1) != side;
    if (cw) pPiece->flags |= DTARC_CW;
  } else if (SamePt(t, ElpAt(*pPiece, pPiece->start))) {
    // As it is.
  } else if (SamePt(t, ElpAt(*pPiece, pPiece->end))) {
    ElpTurn(pPiece);
  } else {
    const CDtEllipse whole(*pPiece);
    DtEllipse first{}, second{};
    if (!whole.Divide(&t, &first, &second)) return 0;
    if (SamePt(ElpAt(first, first.end), t)) ElpTurn(&first);
    if (SamePt(ElpAt(second, second.end), t)) ElpTurn(&second);
    const double d = roCaAngleSub(a, ElpTangent(first, first.start));
    if (!StraightOn(d, r1) && !StraightBack(d, r1)) {
      const bool wantCw = side < 0;
      *pPiece = Cw(first) == wantCw ? first : second;
    } else {
      pInfo->turnSide = st.Position(&pPiece->center);
      const bool firstBack = StraightBack(d, r1);
      *pPiece = firstBack == (pInfo->turnSide == side) ? first : second;
    }
  }
  pInfo->junctionPoint = t;
  const double turn = roCaAngleSub(a, ElpTangent(*pPiece, pPiece->start));
  pInfo->turnAngle = turn;
  if (StraightBack(turn, r1)) {
    pInfo->turnSide = st.Position(&pPiece->center);
    pInfo->turnAngle = -180.0 * pInfo->turnSide;
  } else if (!StraightOn(turn, r1)) {
    pInfo->turnSide = side;
  }
  pInfo->turnRadius = r1;
  return 1;
}

// ---------------------------------------------------------------------------
// Corner of one candidate

int CRoSchArea::LoopElemCornerInfo(int side, CRoDtbRecord* pCur, CRoDtbRecord* pCand, CornerInfo* pInfo) {
  using namespace RoSchAreaCorner_detail;
  if (pCur == nullptr || pCand == nullptr || pInfo == nullptr) return 0;
  *pInfo = CornerInfo{{0, 0}, kNoJunction, 0, 0, 0};
  const Elem cur = ElemOf(*pCur);
  const int kc = pCand->GetEtype();
  if (cur.kind == 0 || ElemOf(*pCand).kind == 0) return 0;
  if (cur.kind == DTB_ETYPE_LINE && kc == DTB_ETYPE_LINE) return LineAfterLine(side, cur.line, pCand, pInfo);

  // Junctions, ordered along the current element.
  std::vector<DPoint> xs;
  bool overlap = false;
  DtArc candArc{};
  const bool sameCircle = cur.kind == DTB_ETYPE_ARC && kc == DTB_ETYPE_ARC && pCand->GetDtArc(&candArc) &&
                          ZERO(Dist(cur.arc.center, candArc.center)) && ZERO(cur.arc.radius - candArc.radius);
  if (sameCircle) {
    if (OverlapJunction(cur.arc, candArc)) {
      xs.push_back(cur.end);
      overlap = true;
    } else if ((cur.arc.flags & DTARC_FULL) != 0 || (candArc.flags & DTARC_FULL) != 0) {
      return 0;
    }
  } else {
    CDPointArray pts;
    if (pCur->GetCrossPoint(*pCand, &pts, reinterpret_cast<int*>(-1)) < 0) return 0;
    for (int i = 0; i < pts.GetSize(); ++i) {
      const DPoint x = pts[i];
      if (!OnElem(cur, *pCur, x) || !OnElem(ElemOf(*pCand), *pCand, x)) continue;
      if (std::any_of(xs.begin(), xs.end(), [&](const DPoint& y) { return SamePt(x, y); })) continue;
      xs.push_back(x);
    }
    // The walk does not turn where it came from.
    if (cur.tips && !SamePt(cur.start, cur.end))
      xs.erase(std::remove_if(xs.begin(), xs.end(), [&](const DPoint& x) { return SamePt(x, cur.start); }), xs.end());
    // A whole circle or ellipse meets its own start last.
    auto key = [&](const DPoint& x) {
      return FullCurve(cur) && SamePt(x, cur.start) ? FullLength(cur) : PosAlong(cur, x);
    };
    std::stable_sort(xs.begin(), xs.end(), [&](const DPoint& x, const DPoint& y) { return key(x) < key(y); });
  }
  if (xs.empty()) {
    DPoint s{}, e{};
    if (!CandTips(*pCand, &s, &e) || !(SamePt(s, cur.end) || SamePt(e, cur.end))) return 0;
    xs.push_back(cur.end);
  }

  // Touching: one point where the candidate runs along the current element.
  const bool touch = !overlap && xs.size() == 1 && CanTouch(cur.kind, kc) &&
                     CStLine(&xs[0], DirAt(cur, xs[0])).IsParallel(CandDirAt(*pCand, xs[0]), 0) != 0;
  const bool arcCur = cur.kind == DTB_ETYPE_ARC, elpCur = cur.kind == DTB_ETYPE_ELLIPSE;
  const bool curCcw = (arcCur && !Cw(cur.arc)) || (elpCur && !Cw(cur.elp));
  const double fullLen = FullLength(cur);
  const CRoDtbRecord original(*pCand);

  for (const DPoint& x : xs) {
    CornerInfo work{{0, 0}, kNoJunction, 0, 0, 0};
    CRoDtbRecord piece(original);
    double stAngle = DirAt(cur, x);
    DtArc ca{};
    DtEllipse ce{};
    const bool candArcKind = piece.GetDtArc(&ca) != 0, candElpKind = piece.GetDtEllipse(&ce) != 0;
    const DPoint candCenter = candArcKind ? ca.center : ce.center;
    if (touch) {
      if (cur.kind == DTB_ETYPE_LINE && (candArcKind || candElpKind)) {
        int s = 0;
        roCalPoslnCore(&cur.line.start, &cur.line.end, &candCenter, &s);
        work.turnSide = s;
      } else if ((arcCur || elpCur) && kc == DTB_ETYPE_LINE) {
        stAngle = DirOf(arcCur ? cur.arc.center : cur.elp.center, x);
      } else if (arcCur && candArcKind) {
        if ((cur.arc.flags & DTARC_FULL) != 0 && (ca.flags & DTARC_FULL) != 0) return 0;
        work.turnSide = SideOf(x, stAngle, cur.arc.center);
      }
    }
    if (arcCur && candArcKind) work.turnRadius = cur.arc.radius;
    const CStLine st(&x, stAngle);
    if (!Evaluate(side, st, &piece, &work)) return 0;
    if (touch && (arcCur || elpCur) && kc == DTB_ETYPE_LINE) {
      if (arcCur) work.turnAngle = roCaAngleSub(0, work.turnAngle + (curCcw ? -90 : 90));
      work.turnSide = curCcw ? 1 : -1;
    } else if (touch && arcCur && candArcKind && work.turnSide == side && ca.radius > cur.arc.radius) {
      if (side < 0 && curCcw) work.turnSide = 1;
      if (side >= 0 && !curCcw) work.turnSide = -1;
    }
    if (work.turnSide == 0 && !overlap) {
      if (cur.kind == DTB_ETYPE_LINE && (candArcKind || candElpKind)) {
        int s = 0;
        roCalPoslnCore(&cur.line.start, &cur.line.end, &candCenter, &s);
        work.turnSide = s;
      } else if ((arcCur || elpCur) && (candArcKind || candElpKind)) {
        work.turnSide = st.Position(&candCenter);
      }
    }
    const bool straightCur = cur.kind == DTB_ETYPE_LINE || cur.kind == DTB_ETYPE_POLYLINE;
    if (work.turnSide == side || (straightCur && work.turnSide == 0) || overlap) {
      double pos = PosAlong(cur, x);
      if (FullCurve(cur) && SamePt(x, cur.start)) pos = fullLen;
      work.junctionPos = pos;
      *pInfo = work;
      *pCand = piece;
      return 1;
    }
    if (FullCurve(cur)) {
      const bool cw = arcCur ? Cw(cur.arc) : Cw(cur.elp);
      if (work.turnSide == (cw ? 1 : -1)) continue;
    }
    const double s = PosAlong(cur, x);
    const double pos = ZERO(DistTo(original, cur.end)) ? fullLen : 2 * fullLen - s;
    if (pos < pInfo->junctionPos) {
      work.junctionPos = pos;
      *pInfo = work;
      *pCand = piece;
    }
  }
  return pInfo->junctionPos != kNoJunction ? 1 : 0;
}
