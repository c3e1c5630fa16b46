// Corner arcs (fillets) of a given radius between two elements, the circles
// through a point that touch an element, and the cutting of sharp corners
// before an offset.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "geometry/DtArc.h"
#include "geometry/DtArcLine.h"
#include "geometry/DtArcLineWork.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"
#include "geometry/StLine.h"

namespace DtArcLineCorner_detail {

DtArc Circle(DPoint c, double r) {
  DtArc a{};
  a.center = c;
  a.radius = std::fabs(r);
  a.start = 0;
  a.end = 360;
  a.flags = DTARC_FULL;
  return a;
}

int SideOf(const DPoint& p1, const DPoint& p2, const DPoint& p) {
  int s = 0;
  if (roCalPoslnCore(&p1, &p2, &p, &s) != 0) return 0;
  return s;
}

bool SamePt(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }

double Len2(const DtLine& l) {
  const double dx = l.end.x - l.start.x, dy = l.end.y - l.start.y;
  return dx * dx + dy * dy;
}

bool Degenerate(const DtLine& l) {
  return std::fabs(l.end.x - l.start.x) < roCalErrDistGet() && std::fabs(l.end.y - l.start.y) < roCalErrDistGet();
}

// Circle of radius r through p and q whose centre lies on the side of p -> q.
int CircleThroughTwo(double r, const DPoint& p, const DPoint& q, int side, DtArc* out) {
  DtArc arcs[2];
  const int n = roCalArcRPP(std::fabs(r), &p, &q, arcs);
  for (int k = 0; k < n && k < 2; ++k) {
    const DPoint c = arcs[k].center;
    if (SideOf(p, q, c) * side >= 0) {
      *out = arcs[k];
      return 1;
    }
  }
  return 0;
}

// Circle of radius r through p touching the segment on the side.
int CircleThroughPointLine(double r, const DPoint& p, const DtLine& line, int side, DtArc* out) {
  CDtLine moved(line);
  if (!moved.Offset(std::fabs(r), side)) return 0;
  const DtArc circle = Circle(p, r);
  DPoint pts[2];
  int n = 0;
  const DtLine m = moved;
  roCalInslc(&m, &circle, pts, &n);
  DPoint foot{0, 0};
  roCalPerlnCore(&line.start, &line.end, &p, &foot, nullptr);
  for (int k = 0; k < n && k < 2; ++k) {
    if (SideOf(p, foot, pts[k]) * side >= 0) {
      out->center = pts[k];
      out->radius = std::fabs(r);
      return 1;
    }
  }
  return 0;
}

// Circle of radius r through p touching the arc on the side.
int CircleThroughPointArc(double r, const DPoint& p, const DtArc& arc, int side, DtArc* out) {
  CDtArc moved(arc);
  if (!moved.Offset(std::fabs(r), side) || moved.radius < roCalErrDistGet()) return 0;
  const DtArc circle = Circle(p, r);
  DPoint pts[2];
  int n = 0;
  const DtArc m = moved;
  roCalIns2c(&m, &circle, pts, &n);
  DPoint foot{0, 0};
  CDtArc(arc).Perln(&p, &foot);
  for (int k = 0; k < n && k < 2; ++k) {
    if (SideOf(p, foot, pts[k]) == side) {
      out->center = pts[k];
      out->radius = r;
      return 1;
    }
  }
  return 0;
}

void SetCorner(DtArc* arc, DPoint c, double r, int side, const DPoint& t1, const DPoint& t2,
               DPoint* points) {
  arc->center = c;
  arc->radius = r;
  arc->flags = side > 0 ? DTARC_CW : 0;
  arc->start = atan2d(t1.y - c.y, t1.x - c.x);
  arc->end = atan2d(t2.y - c.y, t2.x - c.x);
  if (points) {
    points[0] = t1;
    points[1] = t2;
  }
}

// Foot of p on the carrier of the segment.
DPoint Foot(const DtLine& l, const DPoint& p) {
  DPoint f = p;
  roCalPerlnCore(&l.start, &l.end, &p, &f, nullptr);
  return f;
}

bool OnSeg(const DtLine& l, const DPoint& p) { return roCalOnlinCore(&l.start, &l.end, &p) == 0; }

DtLine Reversed(const DtLine& l) { return DtLine{l.end, l.start}; }

DtArc Reversed(const DtArc& a) {
  DtArc r = a;
  r.start = a.end;
  r.end = a.start;
  r.flags = static_cast<uint16_t>(a.flags ^ DTARC_CW);
  return r;
}

// Count of crossings of the circle of the corner arc with an element.
int CrossCount(const DtArc& corner, const DtLine& l) {
  DPoint pts[2];
  int n = 0;
  roCalInslc(&l, &corner, pts, &n);
  return n;
}

int CrossCount(const DtArc& corner, const DtArc& a) {
  DPoint pts[2];
  int n = 0;
  roCalIns2c(&a, &corner, pts, &n);
  return n;
}

bool Collapses(CDtArc& moved, double r, int side) {
  return !moved.Offset(r, side) || moved.radius < roCalErrDistGet();
}

}  // namespace DtArcLineCorner_detail

// ---- constructions

int CDtArcLine::ElemPerln(const CDtLineArc& element, const DPoint* p, DPoint* foot, double* distance) {
  if (element.IsLine()) {
    const DtLine l = element.m_Line;
    DPoint f{0, 0};
    double d = 0;
    const int rc = roCalPerlnCore(&l.start, &l.end, p, &f, &d);
    if (rc < 0) return -1;
    if (foot) *foot = f;
    if (distance) *distance = d;
    return rc;
  }
  if (element.IsArc()) return CDtArc(element.m_Arc).Perln(p, foot, distance);
  return -1;
}

int CDtArcLine::CalArcRPED(double r, const DPoint* p, const CDtLineArc& element, int side, DtArc* arc) {
  if (element.IsLine()) return DtArcLineCorner_detail::CircleThroughPointLine(r, *p, element.m_Line, side, arc);
  if (element.IsArc()) return DtArcLineCorner_detail::CircleThroughPointArc(r, *p, element.m_Arc, side, arc);
  return 0;
}

int CDtArcLine::CalArcREPD(double r, const CDtLineArc& element, const DPoint* p, int side, DtArc* arc) {
  int found = 0;
  if (element.IsLine())
    found = DtArcLineCorner_detail::CircleThroughPointLine(r, *p, DtArcLineCorner_detail::Reversed(element.m_Line),
                                                           -side, arc);
  else if (element.IsArc())
    found = DtArcLineCorner_detail::CircleThroughPointArc(r, *p, DtArcLineCorner_detail::Reversed(element.m_Arc),
                                                          -side, arc);
  if (found) {
    arc->flags = static_cast<uint16_t>(arc->flags ^ DTARC_CW);
    const double s = arc->start;
    arc->start = arc->end;
    arc->end = s;
  }
  return found;
}

int CDtArcLine::ElemConerArc(const CDtLineArc& first, const CDtLineArc& second, double r, int side, DtArc* arc,
                             DPoint* const points) {
  if (first.GetEtype() == 0 || second.GetEtype() == 0) return 0;
  const DtLine l1 = first.m_Line, l2 = second.m_Line;
  const DtArc a1 = first.m_Arc, a2 = second.m_Arc;
  if (first.IsLine() && second.IsLine()) return GetCornerArc(&l1, &l2, r, side, arc, points);
  if (first.IsArc() && second.IsLine()) return GetCornerArc(&a1, &l2, r, side, arc, points);
  if (first.IsLine() && second.IsArc()) return GetCornerArc(&l1, &a2, r, side, arc, points);
  return GetCornerArc(&a1, &a2, r, side, arc, points);
}

// ---- two lines

namespace DtArcLineCorner_detail {

// Lines meeting at a shared corner where the arc of the radius does not fit
// between the touching points: a circle through one or both far ends.
int CornerPastFarEnds(const DtLine& F, const DtLine& G, double r, int side, DtArc* arc, DPoint* const points) {
  const int s = side > 0 ? 1 : -1;
  DtArc c3;
  if (CircleThroughTwo(r, F.start, G.end, s, &c3)) {
    const DPoint cc = c3.center;
    CDtLine wf(F), wg(G);
    const int pf = wf.Perln(&cc), pg = wg.Perln(&cc);
    const DPoint ff = Foot(F, cc), fg = Foot(G, cc);
    if ((pf == 1 || SamePt(ff, F.start)) && (pg == 1 || SamePt(fg, G.end))) {
      SetCorner(arc, cc, r, side, F.start, G.end, points);
      return 3;
    }
  }
  const double lf = std::sqrt(Len2(F)), lg = std::sqrt(Len2(G));
  DtArc c{};
  if (lg < lf) {
    if (CircleThroughPointLine(r, G.end, Reversed(F), -s, &c)) {
      const DPoint cc = c.center;
      const DPoint t1 = Foot(F, cc);
      if (!OnSeg(F, t1) || CDtArc(Circle(cc, r)).IsInSide(&G.start)) return -1;
      SetCorner(arc, cc, r, side, t1, G.end, points);
      return 2;
    }
    if (!CircleThroughTwo(r, F.end, G.end, s, &c) || CDtArc(Circle(c.center, r)).IsInSide(&G.start))
      return -1;
    SetCorner(arc, c.center, r, side, F.end, G.end, points);
    return CrossCount(Circle(c.center, r), G) == 1 ? 2 : -1;
  }
  if (CircleThroughPointLine(r, F.start, G, s, &c)) {
    const DPoint cc = c.center;
    const DPoint t2 = Foot(G, cc);
    if (!OnSeg(G, t2) || CDtArc(Circle(cc, r)).IsInSide(&F.end)) return -1;
    SetCorner(arc, cc, r, side, F.start, t2, points);
    return 1;
  }
  if (!CircleThroughTwo(r, F.start, G.start, s, &c) || CDtArc(Circle(c.center, r)).IsInSide(&F.end))
    return -1;
  SetCorner(arc, c.center, r, side, F.start, G.start, points);
  return CrossCount(Circle(c.center, r), F) == 1 ? 1 : -1;
}

// Lines with a gap between them: a circle of the radius through a far end
// touching the other line, when the gap is narrow enough.
int CornerAcrossGap(const DtLine* first, const DtLine* second, double r, int side, DtArc* arc, DPoint* const points) {
  const double gap = CDtPoint::GetDistance(&first->end, &second->start);
  if (ZEROOVER(2 * r - gap)) {
    DtArc c{};
    const CDtLineArc fe(*first), ge(*second);
    if (CDtArcLine::CalArcREPD(r, fe, &second->end, side, &c) && !CDtArc(Circle(c.center, r)).IsInSide(&second->start) &&
        !CDtArc(Circle(c.center, r)).IsInSide(&first->end)) {
      SetCorner(arc, c.center, r, side, Foot(*first, c.center), second->end, points);
      return 2;
    }
    if (CDtArcLine::CalArcRPED(r, &first->start, ge, side, &c) && !CDtArc(Circle(c.center, r)).IsInSide(&second->start) &&
        !CDtArc(Circle(c.center, r)).IsInSide(&first->end)) {
      SetCorner(arc, c.center, r, side, first->start, Foot(*second, c.center), points);
      return 1;
    }
  }
  return -1;
}

// Parallel lines F and G (F2 and G2 moved by the radius): the arc spans the
// touching points at the ends that face each other.
int CornerOfParallels(const DtLine& F, const DtLine& G, const DtLine& F2, const DtLine& G2, double r, int side,
                      DtArc* arc, DPoint* const points) {
  DPoint tps[2];
  DPoint f1{0, 0}, f2p{0, 0};
  double dist = 0;
  const int p1 = roCalPerlnCore(&G.start, &G.end, &F.start, &f1, &dist);
  const int p2 = roCalPerlnCore(&F.start, &F.end, &G.end, &f2p, nullptr);
  int bits;
  if (p1 == 0 && p2 != 0) {
    tps[0] = F.start;
    tps[1] = f1;
    bits = 1;
  } else if (p1 != 0 && p2 == 0) {
    tps[0] = f2p;
    tps[1] = G.end;
    bits = 2;
  } else if (p1 == 0 && p2 == 0) {
    tps[0] = F.start;
    tps[1] = G.end;
    bits = 3;
  } else {
    const double df = atan2d(F2.end.y - F2.start.y, F2.end.x - F2.start.x);
    const double dg = atan2d(G2.end.y - G2.start.y, G2.end.x - G2.start.x);
    if (std::fabs(roCaAngleSub(df, dg)) <= 90.0) {
      if (!(ZERO(F.end.x - G.start.x) && ZERO(F.end.y - G.start.y))) return -1;
      if (roCalOnlinCore(&F.start, &G.end, &F.end) == 0) return -1;
      tps[0] = F.start;
      tps[1] = G.end;
      bits = 0;
    } else {
      const CStLine fl(&F2.end, df);
      if (fl.PosFB(&G.end) >= 0) return 2;
      const CStLine gl(&G2.start, dg);
      return gl.PosFB(&F.start) < 0 ? -1 : 1;
    }
  }
  DPoint c{0, 0};
  if (ZERO(2 * r - dist)) {
    c = DPoint{(tps[0].x + tps[1].x) / 2, (tps[0].y + tps[1].y) / 2};
  } else {
    DtArc found{};
    DtArc arcs[2];
    const int n = roCalArcRPP(r, &tps[0], &tps[1], arcs);
    bool ok = false;
    for (int k = 0; k < n && k < 2; ++k) {
      const DPoint cc = arcs[k].center;
      if (SideOf(tps[0], tps[1], cc) == side) {
        found = arcs[k];
        ok = true;
        break;
      }
    }
    if (!ok) return -1;
    c = found.center;
  }
  SetCorner(arc, c, r, side, tps[0], tps[1], points);
  return bits;
}

}  // namespace DtArcLineCorner_detail

int CDtArcLine::GetCornerArc(const DtLine* first, const DtLine* second, double r, int side, DtArc* arc,
                             DPoint* const points) {
  namespace det = DtArcLineCorner_detail;
  if (std::fabs(r) < roCalErrDistGet() || r < 0 || det::Degenerate(*first) || det::Degenerate(*second)) return -1;
  const int s = side > 0 ? 1 : -1;
  CDtLine f2(*first), g2(*second);
  f2.Offset(r, side);
  g2.Offset(r, side);
  *arc = DtArc{};
  arc->radius = r;
  arc->flags = side > 0 ? DTARC_CW : 0;
  const DtLine F2 = f2, G2 = g2;
  DPoint C{0, 0};
  const int status = roCalIns2l(&F2, &G2, &C);
  DtLine F = *first, G = *second;
  if (status == 0 || status == 1) {
    if (det::SamePt(F.end, G.start) == false) {
      const double gap = CDtPoint::GetDistance(&F.end, &G.start);
      DPoint X{0, 0};
      if (ZEROOVER(2 * r - gap) && det::SideOf(F.start, F.end, G.start) == s && det::SideOf(G.start, G.end, F.end) == s &&
          roCalIns2lCore(&F.start, &F.end, &G.start, &G.end, &X)) {
        const CStLine fl(&F.start, atan2d(F.end.y - F.start.y, F.end.x - F.start.x));
        const CStLine gl(&G.end, atan2d(G.end.y - G.start.y, G.end.x - G.start.x));
        if (fl.PosFB(&X) > 0 && gl.PosFB(&X) < 0) {
          F.end = X;
          G.start = X;
        }
      }
    }
    const DPoint T1 = det::Foot(F, C), T2 = det::Foot(G, C);
    det::SetCorner(arc, C, r, side, T1, T2, points);
    int bits = 0;
    if (!det::OnSeg(F, T1) || det::Len2(F) <= 1e-8) bits |= 1;
    if (!det::OnSeg(G, T2) || det::Len2(G) <= 1e-8) bits |= 2;
    if (status == 0) return bits;
    if (det::SamePt(F.end, G.start)) return det::CornerPastFarEnds(F, G, r, side, arc, points);
    return det::CornerAcrossGap(first, second, r, side, arc, points);
  }
  return det::CornerOfParallels(F, G, F2, G2, r, side, arc, points);
}

// ---- with arcs: the moved elements' crossing gives the centre; otherwise a
// circle through a far end of an element that is too short.

int CDtArcLine::GetCornerArc(const DtLine* first, const DtArc* second, double r, int side, DtArc* arc,
                             DPoint* const points) {
  namespace det = DtArcLineCorner_detail;
  if (std::fabs(r) < roCalErrDistGet() || r < 0) return -1;
  const int s = side > 0 ? 1 : -1;
  CDtLine lm(*first);
  CDtArc am(*second);
  const CDtArc A(*second);
  const DtLine L = *first;
  DPoint as{0, 0}, ae{0, 0};
  A.GetTipPoint(&as, &ae);
  const bool full = (second->flags & DTARC_FULL) != 0;
  lm.Offset(r, side);
  if (det::Collapses(am, r, side)) {
    if (full) return -1;
    DtArc c{};
    if (!det::CircleThroughPointLine(r, ae, det::Reversed(L), -s, &c)) return -1;
    arc->center = c.center;
    arc->radius = r;
    arc->flags = side > 0 ? DTARC_CW : 0;
    return 2;
  }
  const DtLine LM = lm;
  const DtArc AM = am;
  DPoint pts[2];
  int n = 0;
  roCalInslc(&LM, &AM, pts, &n);
  if (n > 0) {
    const DPoint c0 = A.center;
    CDPointArray::SortArray(pts, n, &c0, A.start, A.IsCW());
    const DPoint X = pts[0];
    const DPoint t1 = det::Foot(L, X);
    DPoint t2{0, 0};
    A.Perln(&X, &t2);
    if (det::SamePt(t1, t2)) return -1;
    det::SetCorner(arc, X, r, side, t1, t2, points);
    return 0;
  }
  DtArc c{};
  const CDtLineArc ae2(*second);
  if (CalArcRPED(r, &L.start, ae2, side, &c) && !CDtArc(det::Circle(c.center, r)).IsInSide(&L.end)) {
    const DPoint cc = c.center;
    DPoint foot{0, 0};
    if (A.Perln(&cc, &foot) == 0) {
      det::SetCorner(arc, cc, r, side, L.start, foot, points);
      if (det::CrossCount(det::Circle(cc, r), L) == 1) return 1;
    }
  }
  if (!full && det::CircleThroughPointLine(r, ae, det::Reversed(L), -s, &c)) {
    const DPoint cc = c.center;
    const DPoint foot = det::Foot(L, cc);
    const CDtArc circ(det::Circle(cc, r));
    if (!circ.IsInSide(&L.end) && !circ.IsInSide(&as) && det::OnSeg(L, foot)) {
      det::SetCorner(arc, cc, r, side, foot, ae, points);
      if (det::CrossCount(det::Circle(cc, r), *second) == 1) return 2;
    }
  }
  if (!full && det::CircleThroughTwo(r, L.start, ae, s, &c)) {
    const DPoint cc = c.center;
    const CDtArc circ(det::Circle(cc, r));
    if (!circ.IsInSide(&L.end) && !circ.IsInSide(&as)) {
      det::SetCorner(arc, cc, r, side, L.start, ae, points);
      if (det::CrossCount(det::Circle(cc, r), *second) == 1 && det::CrossCount(det::Circle(cc, r), L) == 1) return 3;
    }
  }
  return -1;
}

int CDtArcLine::GetCornerArc(const DtArc* first, const DtLine* second, double r, int side, DtArc* arc,
                             DPoint* const points) {
  namespace det = DtArcLineCorner_detail;
  if (std::fabs(r) < roCalErrDistGet() || r < 0) return -1;
  const int s = side > 0 ? 1 : -1;
  CDtLine lm(*second);
  CDtArc am(*first);
  const CDtArc A(*first);
  const DtLine L = *second;
  DPoint as{0, 0}, ae{0, 0};
  A.GetTipPoint(&as, &ae);
  const bool full = (first->flags & DTARC_FULL) != 0;
  lm.Offset(r, side);
  if (det::Collapses(am, r, side)) {
    if (full) return -1;
    DtArc c{};
    if (!det::CircleThroughPointLine(r, as, L, s, &c)) return -1;
    arc->center = c.center;
    arc->radius = r;
    arc->flags = side > 0 ? DTARC_CW : 0;
    return 1;
  }
  const DtLine LM = lm;
  const DtArc AM = am;
  DPoint pts[2];
  int n = 0;
  roCalInslc(&LM, &AM, pts, &n);
  if (n > 0) {
    CDPointArray::SortArray(pts, n, atan2d(L.end.y - L.start.y, L.end.x - L.start.x));
    const DPoint X = pts[0];
    DPoint t1{0, 0};
    A.Perln(&X, &t1);
    const DPoint t2 = det::Foot(L, X);
    if (det::SamePt(t1, t2)) return -1;
    det::SetCorner(arc, X, r, side, t1, t2, points);
    return 0;
  }
  DtArc c{};
  if (!full && det::CircleThroughPointLine(r, as, L, s, &c)) {
    const DPoint cc = c.center;
    const DPoint foot = det::Foot(L, cc);
    const CDtArc circ(det::Circle(cc, r));
    if (!circ.IsInSide(&L.start) && !circ.IsInSide(&ae) && det::OnSeg(L, foot)) {
      det::SetCorner(arc, cc, r, side, as, foot, points);
      if (det::CrossCount(det::Circle(cc, r), *first) == 1) return 1;
    }
  }
  if (det::CircleThroughPointArc(r, L.end, det::Reversed(*first), -s, &c)) {
    const DPoint cc = c.center;
    DPoint foot{0, 0};
    if (!CDtArc(det::Circle(cc, r)).IsInSide(&L.start) && A.Perln(&cc, &foot) == 0) {
      det::SetCorner(arc, cc, r, side, foot, L.end, points);
      if (det::CrossCount(det::Circle(cc, r), L) == 1) return 2;
    }
  }
  if (!full && det::CircleThroughTwo(r, as, L.end, s, &c)) {
    const DPoint cc = c.center;
    const CDtArc circ(det::Circle(cc, r));
    if (!circ.IsInSide(&ae) && !circ.IsInSide(&L.start)) {
      det::SetCorner(arc, cc, r, side, as, L.end, points);
      if (det::CrossCount(det::Circle(cc, r), *first) == 1 && det::CrossCount(det::Circle(cc, r), L) == 1) return 3;
    }
  }
  return -1;
}

int CDtArcLine::GetCornerArc(const DtArc* first, const DtArc* second, double r, int side, DtArc* arc,
                             DPoint* const points) {
  namespace det = DtArcLineCorner_detail;
  if (std::fabs(r) < roCalErrDistGet() || r < 0) return -1;
  const int s = side > 0 ? 1 : -1;
  CDtArc m1(*first), m2(*second);
  const CDtArc A1(*first), A2(*second);
  const bool c1 = det::Collapses(m1, r, side), c2 = det::Collapses(m2, r, side);
  if (!c1 && !c2) {
    DPoint pts[2];
    int n = 0;
    const DtArc M1 = m1, M2 = m2;
    roCalIns2c(&M1, &M2, pts, &n);
    if (n > 0) {
      const DPoint c0 = A2.center;
      const double from = A2.IsCW() ? A2.start + 1.0 : A2.start - 1.0;
      CDPointArray::SortArray(pts, n, &c0, from, A2.IsCW());
      const DPoint X = pts[0];
      DPoint t1{0, 0}, t2{0, 0};
      A1.Perln(&X, &t1);
      A2.Perln(&X, &t2);
      if (std::fabs(t1.x - t2.x) < roCalErrDistGet() && std::fabs(t1.y - t2.y) < roCalErrDistGet()) return -1;
      det::SetCorner(arc, X, r, side, t1, t2, points);
      return 0;
    }
  }
  if ((first->flags & DTARC_FULL) || (second->flags & DTARC_FULL)) return -1;
  const DPoint ce1 = A1.center, ce2 = A2.center;
  if (std::fabs(A1.radius - A2.radius) < roCalErrDistGet() && det::SamePt(ce1, ce2)) return -1;
  DPoint s1{0, 0}, e1{0, 0}, s2{0, 0}, e2{0, 0};
  A1.GetTipPoint(&s1, &e1);
  A2.GetTipPoint(&s2, &e2);
  DtArc c{};
  auto fits = [&](DPoint cc) {
    const CDtArc circ(det::Circle(cc, r));
    return !circ.IsInSide(&e1) && !circ.IsInSide(&s2) && det::CrossCount(det::Circle(cc, r), *first) == 1 &&
           det::CrossCount(det::Circle(cc, r), *second) == 1;
  };
  if (det::CircleThroughPointArc(r, s1, *second, s, &c) && fits(c.center)) {
    DPoint foot{0, 0};
    const DPoint cc = c.center;
    A2.Perln(&cc, &foot);
    det::SetCorner(arc, c.center, r, side, s1, foot, points);
    return 1;
  }
  if (det::CircleThroughPointArc(r, e2, det::Reversed(*first), -s, &c) && fits(c.center)) {
    DPoint foot{0, 0};
    const DPoint cc = c.center;
    A1.Perln(&cc, &foot);
    det::SetCorner(arc, c.center, r, side, foot, e2, points);
    return 2;
  }
  if (det::CircleThroughTwo(r, s1, e2, s, &c) && fits(c.center)) {
    det::SetCorner(arc, c.center, r, side, s1, e2, points);
    return 3;
  }
  return -1;
}

// ---- cutting sharp corners

namespace DtArcLineCorner_detail {

struct CutGeo {
  arcline_work::Seg seg;
  bool arc;
};

CutGeo ElemOf(const CDtArcLine& c, int i) {
  CutGeo g;
  const ArcLine* v = c.GetData();
  g.seg = arcline_work::ElemFromVertices(v[i].point, v[i + 1].point, v[i + 1].param);
  g.arc = g.seg.kind == 2;
  return g;
}

// Long stand-in for the infinite line through p in direction deg.
arcline_work::Seg InfLine(const DPoint& p, double deg, double reach) {
  const DPoint u = arcline_work::DirVec(deg);
  return arcline_work::MakeLine(arcline_work::Sub(p, arcline_work::Mul(u, reach)),
                                arcline_work::Add(p, arcline_work::Mul(u, reach)));
}

// Crossings of an infinite line with an element (ends included).
int CrossInf(const arcline_work::Seg& line, const arcline_work::Seg& e, DPoint* pts) {
  std::vector<arcline_work::Hit> hits;
  arcline_work::Intersect(line, e, roCalErrDistGet(), hits);
  const int n = static_cast<int>(std::min<size_t>(hits.size(), 2));
  for (int k = 0; k < n; ++k) pts[k] = hits[k].p;
  return n;
}

bool Meet(const arcline_work::Seg& a, const arcline_work::Seg& b) {
  std::vector<arcline_work::Hit> hits;
  arcline_work::Intersect(a, b, roCalErrDistGet(), hits);
  return !hits.empty();
}

// Element moved by d to the side (segments keep their length); false when an
// arc turns over or shrinks to nothing.
bool Moved(const arcline_work::Seg& e, double d, int side, arcline_work::Seg* out) {
  if (e.kind == 1) {
    const DPoint u = arcline_work::TangentAt(e, 0);
    const DPoint n{u.y * side * d, -u.x * side * d};
    *out = arcline_work::MakeLine(arcline_work::Add(e.a, n), arcline_work::Add(e.b, n));
    return true;
  }
  const double r2 = e.r + side * d * (e.sw > 0 ? 1.0 : -1.0);
  if (r2 <= roCalErrDistGet()) return false;
  *out = arcline_work::MakeArc(e.c, r2, e.sa, e.sw);
  return true;
}

// A segment lengthened by d beyond its start (atStart) or its end.
arcline_work::Seg Lengthened(const arcline_work::Seg& l, double d, bool atStart) {
  const DPoint u = arcline_work::TangentAt(l, 0);
  if (atStart) return arcline_work::MakeLine(arcline_work::Sub(l.a, arcline_work::Mul(u, d)), l.b);
  return arcline_work::MakeLine(l.a, arcline_work::Add(l.b, arcline_work::Mul(u, d)));
}

// One corner of a chain (vertex i between elements A and B) looked at for a
// sharp cut: each Cut... step returns 1 when it moved or removed the corner,
// 0 when the corner stays, kRemoved when a vertex went and the corner at i is
// to be looked at again.
class SharpCorner {
 public:
  static constexpr int kRemoved = -1;

  SharpCorner(CDtArcLine* chain, int i, double d, int side)
      : chain_(chain), i_(i), d_(d), s_(side >= 0 ? 1 : -1), normalTurn_(side < 0 ? 90.0 : -90.0),
        t_(roCalErrDistGet()) {
    const ArcLine* v = chain->GetData();
    p0_ = v[i - 1].point;
    p1_ = v[i].point;
    p2_ = v[i + 1].point;
  }

  // The step for the kinds of the two elements.
  int Cut() {
    // A zero-length element goes; the element on its other side keeps its kind.
    if (Near(p0_, p1_)) {
      chain_->DelDt(i_);
      return kRemoved;
    }
    if (Near(p1_, p2_)) {
      chain_->DelDt(i_ + 1);
      return kRemoved;
    }
    A_ = ElemOf(*chain_, i_ - 1);
    B_ = ElemOf(*chain_, i_);
    dirA_ = arcline_work::DirDeg(arcline_work::TangentAt(A_.seg, 1));
    dirB_ = arcline_work::DirDeg(arcline_work::TangentAt(B_.seg, 0));
    turn_ = roCaAngleSub(dirA_, dirB_);
    reach_ = 10.0 * (std::fabs(p0_.x) + std::fabs(p0_.y) + std::fabs(p2_.x) + std::fabs(p2_.y) + d_ + 1.0) +
             (A_.arc ? 4 * A_.seg.r : 0) + (B_.arc ? 4 * B_.seg.r : 0);
    if (!A_.arc && !B_.arc) return CutLineLine();
    if (!A_.arc) return CutLineArc();
    if (!B_.arc) return CutArcLine();
    return CutArcArc();
  }

 private:
  using Seg = arcline_work::Seg;

  bool Near(const DPoint& a, const DPoint& b) const {
    return std::fabs(a.x - b.x) < t_ && std::fabs(a.y - b.y) < t_;
  }

  // Outcome of a cut at X: removal when X is the far vertex, nothing at the
  // corner itself, else the corner moves to X. Returns 1 for a cut.
  int Apply(const DPoint& X, const DPoint& far, int straighten) {
    if (Near(X, p1_)) return 0;
    const int next = i_ + 1;
    if (Near(X, far)) {
      chain_->DelDt(i_);
      if (straighten > 0) chain_->SetPoint(i_, &p2_, 0.0);
    } else {
      double h = 0;
      DPoint q{0, 0};
      chain_->GetPoint(i_, &q, &h);
      chain_->SetPoint(i_, &X, straighten < 0 ? 0.0 : h);
      if (straighten > 0) {
        chain_->GetPoint(next, &q, &h);
        chain_->SetPoint(next, &q, 0.0);
      }
    }
    return 1;
  }

  // First crossing along an arc from its start (forward) or the chosen one
  // against its direction (backward: its start point first, else nearest its end).
  bool PickOnArc(const Seg& arc, DPoint* pts, int n, bool forward, DPoint* X) const {
    if (n <= 0) return false;
    int best = 0;
    for (int k = 1; k < n; ++k) {
      const double tk = arcline_work::ParamOf(arc, pts[k]), tb = arcline_work::ParamOf(arc, pts[best]);
      if (forward ? tk < tb : tk > tb) best = k;
    }
    if (!forward)
      for (int k = 0; k < n; ++k)
        if (Near(pts[k], arc.a)) best = k;
    *X = pts[best];
    return true;
  }

  bool TurnsSharplyInward(double limit) const { return std::fabs(turn_) > limit && s_ * turn_ <= 0; }

  int CutLineLine() {
    if (ZEROANGLE(turn_, d_)) {
      chain_->DelDt(i_);
      return kRemoved;
    }
    if (ZEROANGLE(180.0 - std::fabs(turn_), d_)) {
      if (Near(p2_, p0_)) {
        chain_->DelDt(i_ + 1);
        chain_->DelDt(i_);
        return kRemoved;
      }
      if (roCalOnlinCore(&p0_, &p1_, &p2_) == 0 || roCalOnlinCore(&p1_, &p2_, &p0_) == 0) {
        chain_->DelDt(i_);
        return kRemoved;
      }
    }
    if (!TurnsSharplyInward(90.0)) return 0;
    Seg l1, l2;
    Moved(Lengthened(A_.seg, d_, true), d_, s_, &l1);
    Moved(Lengthened(B_.seg, d_, false), d_, s_, &l2);
    if (Meet(l1, l2)) return 0;
    DPoint pts[2];
    if (CrossInf(InfLine(p2_, dirB_ + normalTurn_, reach_), A_.seg, pts) > 0) return Apply(pts[0], p0_, 0);
    if (CrossInf(InfLine(p0_, dirA_ + normalTurn_, reach_), B_.seg, pts) > 0) return Apply(pts[0], p2_, 0);
    return 0;
  }

  int CutLineArc() {
    Seg b2, l1;
    if (!TurnsSharplyInward(90.0) || !Moved(B_.seg, d_, s_, &b2)) return 0;
    Moved(Lengthened(A_.seg, d_, false), d_, s_, &l1);
    const DPoint te = arcline_work::TangentAt(b2, 1);
    const Seg l3 = arcline_work::MakeLine(b2.b, arcline_work::Add(b2.b, arcline_work::Mul(te, d_)));
    if (Meet(l1, b2) || Meet(l1, l3)) return 0;
    DPoint pts[2], X;
    const double radial = arcline_work::DirDeg(arcline_work::Sub(p2_, B_.seg.c));
    if (CrossInf(InfLine(p2_, radial, reach_), A_.seg, pts) > 0) return Apply(pts[0], p0_, 1);
    const int n = CrossInf(InfLine(p0_, dirA_ + normalTurn_, reach_), B_.seg, pts);
    if (PickOnArc(B_.seg, pts, n, true, &X)) return Apply(X, p2_, -1);
    return 0;
  }

  int CutArcLine() {
    Seg a2, l2;
    if (!TurnsSharplyInward(90.0) || !Moved(A_.seg, d_, s_, &a2)) return 0;
    Moved(Lengthened(B_.seg, d_, false), d_, s_, &l2);
    if (Meet(l2, a2)) return 0;
    DPoint pts[2], X;
    const int n = CrossInf(InfLine(p2_, dirB_ + normalTurn_, reach_), A_.seg, pts);
    if (PickOnArc(A_.seg, pts, n, false, &X)) return Apply(X, p0_, 0);
    const DPoint ts = arcline_work::TangentAt(a2, 0);
    const Seg l4 = arcline_work::MakeLine(a2.a, arcline_work::Sub(a2.a, arcline_work::Mul(ts, d_)));
    const double radial = arcline_work::DirDeg(arcline_work::Sub(p0_, A_.seg.c));
    if (!Meet(l2, l4) && CrossInf(InfLine(p0_, radial, reach_), B_.seg, pts) > 0) return Apply(pts[0], p2_, -1);
    return 0;
  }

  int CutArcArc() {
    Seg a2, b2;
    if (!TurnsSharplyInward(1.0) || !Moved(A_.seg, d_, s_, &a2) || Moved(B_.seg, d_, s_, &b2)) return 0;
    // The outgoing arc turns over: its moved copy lies beyond its centre.
    const double r2 = std::fabs(B_.seg.r + s_ * d_ * (B_.seg.sw > 0 ? 1.0 : -1.0));
    b2 = arcline_work::MakeArc(B_.seg.c, std::max(r2, t_), B_.seg.sa + arcline_work::kPi, B_.seg.sw);
    const DPoint te = arcline_work::TangentAt(b2, 1);
    const Seg l3 = arcline_work::MakeLine(b2.b, arcline_work::Add(b2.b, arcline_work::Mul(te, d_)));
    if (Meet(a2, b2) || Near(a2.b, b2.a) || Meet(l3, a2)) return 0;
    DPoint pts[2], X;
    const double radialB = arcline_work::DirDeg(arcline_work::Sub(p2_, B_.seg.c));
    int n = CrossInf(InfLine(p2_, radialB, reach_), A_.seg, pts);
    if (PickOnArc(A_.seg, pts, n, false, &X)) return Apply(X, p0_, 1);
    const DPoint ts = arcline_work::TangentAt(a2, 0);
    const Seg l4 = arcline_work::MakeLine(a2.a, arcline_work::Sub(a2.a, arcline_work::Mul(ts, d_)));
    const double radialA = arcline_work::DirDeg(arcline_work::Sub(p0_, A_.seg.c));
    n = CrossInf(InfLine(p0_, radialA, reach_), B_.seg, pts);
    if (!Meet(l3, l4) && PickOnArc(B_.seg, pts, n, true, &X)) return Apply(X, p2_, -1);
    return 0;
  }

  CDtArcLine* chain_;
  int i_;
  double d_;
  int s_;
  double normalTurn_;
  double t_;
  DPoint p0_, p1_, p2_;
  CutGeo A_, B_;
  double dirA_ = 0, dirB_ = 0, turn_ = 0, reach_ = 0;
};

}  // namespace DtArcLineCorner_detail

int CDtArcLine::CutSharpCorner(CDtArcLine* chain, double d, int side) {
  namespace det = DtArcLineCorner_detail;
  if (chain->IsClose() && chain->GetCount() >= 2) chain->SetClose(0);
  if (chain->GetCount() < 3) return 0;
  int cuts = 0;
  int guard = 0;
  const int guardMax = 8 * chain->GetCount() + 16;
  int i = 1;
  while (i <= chain->GetCount() - 2 && ++guard < guardMax) {
    const int cut = det::SharpCorner(chain, i, d, side).Cut();
    if (cut == det::SharpCorner::kRemoved) continue;
    cuts += cut;
    if (cut == 0) ++i;
  }
  chain->CheckClose();
  return cuts;
}
