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
  // The other side of 0 or more is the left.
  const int other = side >= 0 ? -1 : 1;
  if (element.IsLine())
    found = DtArcLineCorner_detail::CircleThroughPointLine(r, *p, DtArcLineCorner_detail::Reversed(element.m_Line),
                                                           other, arc);
  else if (element.IsArc())
    found = DtArcLineCorner_detail::CircleThroughPointArc(r, *p, DtArcLineCorner_detail::Reversed(element.m_Arc),
                                                          other, arc);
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

// Whether p lies inside the circle of radius r about c.
bool InCircle(const DPoint& c, double r, const DPoint& p) { return CDtArc(Circle(c, r)).IsInSide(&p) != 0; }

// Side of p from the line through a in the direction of the segment l (1 right, -1 left, 0 on it).
int SideOfCarrier(const DtLine& l, const DPoint& a, const DPoint& p) {
  return CStLine(&a, atan2d(l.end.y - l.start.y, l.end.x - l.start.x)).Position(&p);
}

// The first crossing of the segment with the circle of radius r about c.
bool FirstCrossing(const DtLine& l, const DPoint& c, double r, DPoint* x) {
  const DtArc circle = Circle(c, r);
  DPoint pts[2];
  int n = 0;
  roCalInslc(&l, &circle, pts, &n);
  if (n < 1) return false;
  *x = pts[0];
  return true;
}

// The first crossing of the arc with the circle of radius r about c.
bool FirstCrossing(const DtArc& a, const DPoint& c, double r, DPoint* x) {
  const DtArc circle = Circle(c, r);
  DPoint pts[2];
  int n = 0;
  roCalIns2c(&a, &circle, pts, &n);
  if (n < 1) return false;
  *x = pts[0];
  return true;
}

// The arc's direction of travel at one of its ends as an infinite line.
CStLine TangentAt(const CDtArc& a, bool atEnd) {
  StLine t{};
  a.GetTangentLine(atEnd ? a.end : a.start, &t);
  return CStLine(&t);
}

CStLine CarrierFrom(const DtLine& l, const DPoint& p) {
  return CStLine(&p, atan2d(l.end.y - l.start.y, l.end.x - l.start.x));
}

// The tangent point on a segment too short to carry one (squared length at
// most 1e-8): the first crossing of the line through its start in its
// direction with the circle about the centre. False when there is none.
bool TangentOnShortLine(const DtLine& l, const DPoint& centre, double r, DPoint* t) {
  const DtArc circle = Circle(centre, r);
  DPoint p1{0, 0}, p2{0, 0};
  if (CarrierFrom(l, l.start).GetCrossPointEx(&circle, &p1, &p2) < 1) return false;
  *t = p1;
  return true;
}

// Lines whose moved copies cross beyond one of them, with a gap left between
// the corner ends F2 and G1 (C the crossing of the moved lines, the arc and
// tangent points as its feet gave them). The bits start at 3 and are settled
// for each line from where the other line's corner end and far end lie.
int CornerAcrossGap(const DtLine& F, const DtLine& G, const DtLine& Fm, const DtLine& Gm, double r, int side,
                    DtArc* arc, DPoint* const points) {
  const int s = side > 0 ? 1 : -1;
  int bits = 3;
  DPoint foot{0, 0}, x{0, 0};
  double dist = 0;
  // The first line.
  if (SideOfCarrier(F, F.start, G.start) == s && InCircle(G.start, r, Fm.start)) {
    // bit 1 stays
  } else if (roCalPerlnCore(&G.start, &G.end, &F.end, &foot, &dist) == 0 || ZEROGR(dist - 2 * r)) {
    bits &= ~1;
  } else if (!InCircle(G.start, r, Fm.start) ||
             (FirstCrossing(Fm, G.start, r, &x) && SideOfCarrier(F, F.start, x) == s)) {
    bits &= ~1;
  } else if (roCalPerlnCore(&G.start, &G.end, &F.start, &foot, nullptr) != 0) {
    // the foot of F1 misses G: bit 1 stays
  } else if (FirstCrossing(Fm, G.end, r, &x) && SideOfCarrier(F, F.start, x) == s) {
    bits &= ~1;
  } else if (SideOfCarrier(G, Gm.start, Fm.start) != s && CDtLine(Gm).Perln(&Fm.start) == 0) {
    return 1;
  }
  // The second line, the mirror image.
  if (SideOfCarrier(G, G.start, F.end) == s && InCircle(F.end, r, Gm.end)) {
    // bit 2 stays
  } else if (roCalPerlnCore(&F.start, &F.end, &G.start, &foot, &dist) == 0 || ZEROGR(dist - 2 * r)) {
    bits &= ~2;
  } else if (!InCircle(F.end, r, Gm.end) ||
             (FirstCrossing(Gm, F.end, r, &x) && SideOfCarrier(G, G.start, x) == s)) {
    bits &= ~2;
  } else if (roCalPerlnCore(&F.start, &F.end, &G.end, &foot, nullptr) != 0) {
    // the foot of G2 misses F: bit 2 stays
  } else if (FirstCrossing(Gm, F.start, r, &x) && SideOfCarrier(G, G.start, x) == s) {
    bits &= ~2;
  } else if (SideOfCarrier(F, Fm.start, Gm.end) != s && CDtLine(Fm).Perln(&Gm.end) == 0) {
    return 2;
  }
  // A circle through the other line's corner end that touches the line
  // within it clears that line's bit.
  DtArc c{};
  if ((bits & 1) && CircleThroughPointLine(r, G.start, F, s, &c)) {
    const DPoint t1 = Foot(F, c.center);
    if (OnSeg(F, t1)) {
      if (points) points[0] = t1;
      bits &= ~1;
    }
  }
  if ((bits & 2) && CircleThroughPointLine(r, F.end, G, s, &c)) {
    const DPoint t2 = Foot(G, c.center);
    if (OnSeg(G, t2)) {
      if (points) points[1] = t2;
      bits &= ~2;
    }
  }
  // A narrow gap: a circle through a far end touching the other line.
  const double gap = CDtPoint::GetDistance(&F.end, &G.start);
  if (ZEROOVER(2 * r - gap)) {
    const CDtLineArc fe(F), ge(G);
    if (CDtArcLine::CalArcREPD(r, fe, &G.end, side, &c) && !InCircle(c.center, r, G.start) &&
        !InCircle(c.center, r, F.end)) {
      SetCorner(arc, c.center, r, side, Foot(F, c.center), G.end, points);
      bits |= 2;
    } else if (CDtArcLine::CalArcRPED(r, &F.start, ge, side, &c) && !InCircle(c.center, r, G.start) &&
               !InCircle(c.center, r, F.end)) {
      SetCorner(arc, c.center, r, side, F.start, Foot(G, c.center), points);
      bits |= 1;
    }
  }
  return bits != 0 ? bits : -1;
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
    return det::CornerAcrossGap(F, G, F2, G2, r, side, arc, points);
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
    DPoint t1 = det::Foot(L, X);
    if (det::Len2(L) <= 1e-8 && !det::TangentOnShortLine(L, X, r, &t1)) return 1;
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
  // End tests: where the circles about the far and corner ends reach the
  // moved elements.
  int bits = 0;
  DPoint X{0, 0};
  const DtLine LM2 = lm;
  if (det::FirstCrossing(AM, L.start, r, &X) && det::CarrierFrom(L, L.start).PosFB(&X) <= 0) {
    if (!det::InCircle(X, r, L.end)) {
      DPoint t2{0, 0};
      if (A.Perln(&X, &t2) != 0) return -1;
      det::SetCorner(arc, X, r, side, L.start, t2, points);
      return 1;
    }
  } else {
    DPoint ms{0, 0}, me{0, 0};
    am.GetTipPoint(&ms, &me);
    if (det::InCircle(L.start, r, me) || det::InCircle(L.end, r, me)) bits |= 2;
  }
  if (det::FirstCrossing(LM2, ae, r, &X) && det::TangentAt(A, true).PosFB(&X) >= 0) {
    if (det::CrossCount(det::Circle(X, r), *second) <= 1) {
      bits = 2;
      const DPoint t1 = det::Foot(L, X);
      if (det::Len2(L) <= 1e-8 || !det::OnSeg(L, t1)) return -1;
      det::SetCorner(arc, X, r, side, t1, ae, points);
    }
  } else if (det::InCircle(ae, r, LM2.start) || det::InCircle(as, r, LM2.start)) {
    bits |= 1;
  }
  if (!det::SamePt(as, L.end)) {
    if ((bits & 1) && det::CarrierFrom(L, L.end).Position(&as) != s) bits &= ~1;
    if ((bits & 2) && det::TangentAt(A, false).Position(&L.end) != s) bits &= ~2;
  }
  return bits != 0 ? bits : -1;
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
    DPoint t2 = det::Foot(L, X);
    if (det::Len2(L) <= 1e-8 && !det::TangentOnShortLine(L, X, r, &t2)) return 2;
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
  // End tests, the mirror image of those of a line and then an arc.
  int bits = 0;
  DPoint X{0, 0};
  const DtLine LM2 = lm;
  if (det::FirstCrossing(LM2, as, r, &X) && det::TangentAt(A, false).PosFB(&X) <= 0) {
    if (det::CrossCount(det::Circle(X, r), *first) <= 1) {
      bits = 1;
      const DPoint t2 = det::Foot(L, X);
      if (det::Len2(L) <= 1e-8 || !det::OnSeg(L, t2)) return -1;
      det::SetCorner(arc, X, r, side, as, t2, points);
    }
  } else if (det::InCircle(as, r, LM2.end) || det::InCircle(ae, r, LM2.end)) {
    bits |= 2;
  }
  if (det::FirstCrossing(AM, L.end, r, &X) && det::CarrierFrom(L, L.end).PosFB(&X) >= 0) {
    if (!det::InCircle(X, r, L.start)) {
      DPoint t1{0, 0};
      if (A.Perln(&X, &t1) != 0) return -1;
      det::SetCorner(arc, X, r, side, t1, L.end, points);
      return 2;
    }
  } else {
    DPoint ms{0, 0}, me{0, 0};
    am.GetTipPoint(&ms, &me);
    if (det::InCircle(L.end, r, ms) || det::InCircle(L.start, r, ms)) bits |= 1;
  }
  if (!det::SamePt(ae, L.start)) {
    if ((bits & 1) && det::TangentAt(A, true).Position(&L.start) != s) bits &= ~1;
    if ((bits & 2) && det::CarrierFrom(L, L.start).Position(&ae) != s) bits &= ~2;
  }
  return bits != 0 ? bits : -1;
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
  DPoint m1s{0, 0}, m1e{0, 0}, m2s{0, 0}, m2e{0, 0};
  m1.GetTipPoint(&m1s, &m1e);
  m2.GetTipPoint(&m2s, &m2e);
  // With a gap at the corner, a moved arc whose ends both lie over the other
  // moved arc, each on the side of it where the unmoved end lies, leaves no
  // room for a corner arc.
  const bool gap = !det::SamePt(e1, s2);
  auto over = [](const CDtArc& a, const CDtArc& am, const DPoint& ps, const DPoint& pe, const DPoint& qs,
                 const DPoint& qe) {
    const DPoint ca = a.center, cm = am.center;
    return am.Perln(&qs) == 0 && am.Perln(&qe) == 0 &&
           (det::InCircle(cm, am.radius, qs) == det::InCircle(ca, a.radius, ps)) &&
           (det::InCircle(cm, am.radius, qe) == det::InCircle(ca, a.radius, pe));
  };
  if (gap && (over(A1, m1, s2, e2, m2s, m2e) || over(A2, m2, s1, e1, m1s, m1e))) return -1;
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
  // End tests: a moved far end within the radius of the other arc.
  int bits = 0;
  double dist = 0;
  if (A2.Perln(&m1s, nullptr, &dist) == 0 && ZEROOVER(r - dist)) bits |= 1;
  if (A1.Perln(&m2e, nullptr, &dist) == 0 && ZEROOVER(r - dist)) bits |= 2;
  if (gap) {
    if ((bits & 1) && det::TangentAt(A1, true).Position(&s2) != s) bits &= ~1;
    if ((bits & 2) && det::TangentAt(A2, false).Position(&e1) != s) bits &= ~2;
    if (bits != 0) return bits;
  }
  // Circle tests about the far ends.
  DPoint X{0, 0};
  const DtArc M1 = m1, M2 = m2;
  if (det::FirstCrossing(M1, e2, r, &X) && det::TangentAt(A2, true).PosFB(&X) >= 0) {
    if (det::CrossCount(det::Circle(X, r), *second) <= 1) {
      bits = 2;
      DPoint t1{0, 0};
      if (A1.Perln(&X, &t1) != 0) return -1;
      det::SetCorner(arc, X, r, side, t1, e2, points);
    }
  } else if (det::InCircle(e2, r, m1s)) {
    bits |= 1;
  }
  if (det::FirstCrossing(M2, s1, r, &X) && det::TangentAt(A1, false).PosFB(&X) <= 0) {
    if (det::CrossCount(det::Circle(X, r), *first) == 2) return bits != 0 ? bits : -1;
    DPoint t2{0, 0};
    if (A2.Perln(&X, &t2) != 0) return -1;
    det::SetCorner(arc, X, r, side, s1, t2, points);
    return 1;
  }
  if (det::InCircle(s1, r, m2e)) bits |= 2;
  return bits != 0 ? bits : -1;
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
      // The element that now runs past the removed corner is the cut: straight.
      chain_->DelDt(i_);
      if (straighten != 0) chain_->SetPoint(i_, &p2_, 0.0);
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
