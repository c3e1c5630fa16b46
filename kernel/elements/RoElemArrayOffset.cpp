// Contour offset: every element moved sideways and joined onto the result,
// outer corners sharp or rounded, vanished arcs replaced, the closing joint
// made again, turned-back parts cut out and the result checked against the
// source.
#include <algorithm>
#include <cmath>
#include <optional>

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "elements/RoElemLoopArray.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"
#include "geometry/DtRect.h"
#include "geometry/StLine.h"

namespace RoElemArrayOffset_detail {

constexpr LONG kConnector = static_cast<LONG>(0x80000000ul);
constexpr LONG kClosing = static_cast<LONG>(0xC0000000ul);
constexpr LONG kTurnedBack = 0x40000000;  // element runs back against the contour
constexpr double kNoPrevious = 1000;

int Sign(int side) { return side < 0 ? -1 : 1; }

// Negative distances swap the side.
void Normalise(double* d, int* side) {
  if (*d < 0) {
    *d = -*d;
    *side = *side < 0 ? 1 : -1;
  }
}

bool HasPrevious(const StLine* run) { return run && run->angle < kNoPrevious; }

double Dir(const DPoint& a, const DPoint& b) { return atan2d(b.y - a.y, a.x == b.x && a.y == b.y ? 0 : b.x - a.x); }

// Arc around c of radius r from the direction of p to that of q.
CDtArc ArcFromTo(const DPoint& c, double r, const DPoint& p, const DPoint& q, int cw) {
  return CDtArc(&c, r, atan2d(p.y - c.y, p.x - c.x), atan2d(q.y - c.y, q.x - c.x), 0, cw);
}

// Counter-clockwise sweep of an arc in [0, 360).
double SweepCCW(const CDtArc& a) {
  double s = 0, e = 0;
  a.GetAngleCCW(&s, &e);
  return roCalTurnInto(e - s, 0.0, 360.0, true);
}

bool SweepAtMost180(const CDtArc& a) {
  const double w = SweepCCW(a);
  return w < 180 || ZEROANGLE(180 - w, a.radius);
}

// The segment of length d ending at p along angle, offset by d to the side.
CDtLine BackSegment(const DPoint& p, double angle, double d, int side) {
  CDtLine l;
  l.SetDt(&p, angle + 180, d);
  l.Turn();
  l.Offset(d, side);
  return l;
}

// n of the ellipse approximation: 16 per started quarter, at least 16.
int EllipseDivision(const CDtEllipse& e) {
  double s = 0, en = 0;
  e.GetAngleCCW(&s, &en);
  const double q = std::trunc((en - s - 0.00001) / 90 + 1);
  const int n = 16 * static_cast<int>(std::isfinite(q) ? std::min(std::max(q, 1.0), 64.0) : 1.0);
  return n < 16 ? 16 : n;
}

bool EllipsePoly(const DtEllipse* e, CDtPolyLine* out) {
  const CDtEllipse ce(*e);
  return out->SetDt(e, EllipseDivision(ce)) != 0;
}

// Crossing of the circles of radius r around ps and pe; of two, the one on
// the side s of the line ps->pe. False when they do not meet.
bool CircleCrossing(const DPoint& ps, const DPoint& pe, double r, int s, DPoint* x) {
  const DtArc c1{ps, r, 0, 360, DTARC_FULL};
  const DtArc c2{pe, r, 0, 360, DTARC_FULL};
  DPoint xs[2];
  int n = 0;
  roCalIns2c(&c1, &c2, xs, &n);
  if (n <= 0) return false;
  *x = xs[0];
  if (n > 1) {
    int code = 0;
    roCalPoslnCore(&ps, &pe, &xs[1], &code);
    if (code == s) *x = xs[1];
    roCalPoslnCore(&ps, &pe, &xs[0], &code);
    if (code == s) *x = xs[0];
  }
  return true;
}

// Source element i as an element and its first piece as a segment (for the
// closing), or an arc.
bool FirstPiece(const CRoElem& e, CRoElem* piece) {
  DtLine l{};
  switch (e.GetType()) {
    case ROELEM_LINE:
    case ROELEM_ARC: *piece = e; return true;
    case ROELEM_RECT: {
      const CDtRect r(*static_cast<const DRect*>(e));
      if (!r.GetDtLine(0, &l)) return false;
      piece->SetDt(&l);
      return true;
    }
    case ROELEM_ELLIPSE: {
      CDtPolyLine pl;
      if (!EllipsePoly(static_cast<const DtEllipse*>(e), &pl) || !pl.GetDtLine(0, &l)) return false;
      piece->SetDt(&l);
      return true;
    }
    case ROELEM_POLYLINE:
      if (!e.m_PolyLine.GetDtLine(0, &l)) return false;
      piece->SetDt(&l);
      return true;
    default: return false;
  }
}

// Nothing to offset: an empty source, a distance that is no number, or a
// lone arc that an offset of the distance towards its centre would take past
// it.
bool NothingToOffset(const CRoElemArray& source, double distance, int side) {
  const int count = source.GetCount();
  if (count == 0 || !std::isfinite(distance)) return true;
  if (count == 1) {
    CRoElem e;
    if (source.GetElem(0, &e) && e.IsArc()) {
      const CDtArc& a = e.m_Arc;
      const int code = a.IsCW() ? 1 : -1;
      if (ZEROOVER(distance - a.radius) && code * side > 0) return true;
    }
  }
  return false;
}

// Sweep of an arc in its own sense.
double SweepInItsSense(const CDtArc& c) {
  double a0 = c.start, a1 = c.end;
  if (c.IsCW()) std::swap(a0, a1);
  roCalArcAngle360(&a0, &a1);
  return a1 - a0;
}

// Moves the start of an arc that is not whole to p; false, the arc
// unchanged, when that would turn it inside out (under half a turn before,
// over half a turn after).
bool MoveArcStart(CDtArc* arc, const DPoint& p) {
  const double eps = arc->radius < roCalErrDistGet() ? 1e-6 : CDtArc::AngleTol(arc->radius);
  const double oldSweep = SweepInItsSense(*arc);
  if (oldSweep <= 360 - eps) {
    CDtArc moved(*arc);
    moved.SetTipPoint(&p, nullptr);
    const double newSweep = SweepInItsSense(moved);
    if (!ZEROANGLE(oldSweep - 180, arc->radius) && !ZEROANGLE(newSweep - 180, arc->radius) && oldSweep < 180 &&
        newSweep > 180)
      return false;
    *arc = moved;
  }
  return true;
}

}  // namespace RoElemArrayOffset_detail

// ---------------------------------------------------------------- segment

int CRoElemArray::Offset(const CDtLine& line, LONG param, double distance, int side, int flags, StLine* run,
                         int* extended) {
  namespace det = RoElemArrayOffset_detail;
  det::Normalise(&distance, &side);
  const int s = det::Sign(side);
  // The pointer value -1 forbids the extension and stands for no pointer.
  const bool forbidden = extended == reinterpret_cast<int*>(-1);
  if (forbidden) extended = nullptr;
  const bool allowExtension = (flags & kOffsetNoExtension) == 0 && !forbidden;
  if (extended) *extended = 0;
  const bool arcCorners = (flags & kOffsetArcCorners) && !(distance < roCalErrDistGet());
  CDtLine off(line);
  off.Offset(distance, side);
  const double theta = off.GetAngle();
  if (det::HasPrevious(run)) {
    double a = roCaAngleSub(run->angle, theta);
    const bool reversal = !ZEROANGLE(a, distance) && ZEROANGLE(180 - std::fabs(a), distance);
    if (ZEROANGLE(a, distance))
      a = 0;
    else if (reversal)
      a = s * std::fabs(a);
    if (arcCorners && s * a > 0) {
      const CStLine rl(run);
      const CStLine ol(&off.start, theta);
      DPoint f1{0, 0}, f2{0, 0};
      rl.Perln(&line.start, &f1);
      ol.Perln(&line.start, &f2);
      const CDtArc corner = det::ArcFromTo(line.start, distance, f1, f2, a < 0);
      if (ConnectDt(&corner, det::kConnector, kJoinCancelOverlap) < 0) return -1;
    } else if (!arcCorners && reversal) {
      CDtLine cap(&run->point, &off.start);
      cap.Offset(distance, side);
      if (ConnectDt(&cap, det::kConnector, kJoinCancelOverlap) < 0) return -1;
    } else if (!arcCorners && s * a < 0 && distance > 0 && allowExtension) {
      CDtPoint e(off.end);
      e.Move(theta, distance);
      off.end = e;
      if (extended) *extended = 1;
    }
  }
  const int rc = ConnectDt(&off, param, (flags & kOffsetExtendCurves) ? 5 : 1);
  if (rc < 0) return rc;
  if (run) *run = StLine{off.end, theta};
  return rc;
}

int CRoElemArray::Offset2(const CDtLine& line, LONG param, double distance, int side, StLine* run, int* extended,
                          int options) {
  CDtLine l(line);
  if (RoElemArrayOffset_detail::HasPrevious(run)) {
    const double d = std::fabs(distance);
    const double a = l.GetAngle();
    CDtPoint s(l.start), e(l.end);
    s.Move(a + 180, d);
    e.Move(a, d);
    l.start = s;
    l.end = e;
  }
  return Offset(l, param, distance, side, options & kOffsetNoExtension, run, extended);
}

// ---------------------------------------------------------------- arc

namespace RoElemArrayOffset_detail {

// The offset arc ran past the centre (plain corners): a chord stands in for
// an arc over a half circle, else a back segment at the start where the run
// turns outwards.
int OffsetPastCentre(CRoElemArray& out, const CDtArc& A, const DPoint& ps, const DPoint& pe, bool tips, LONG param,
                     double distance, int side, bool previous, const StLine* run) {
  const int s = Sign(side);
  const double sweep = A.GetOpenAngle();
  if (sweep > 180 && !ZEROANGLE(180 - sweep, A.radius)) {
    CDtLine chord(&ps, &pe);
    chord.Offset(distance, side);
    const int rc = out.ConnectDt(&chord, param, CRoElemArray::kJoinCancelOverlap);
    return (rc < 0 || !tips) ? -1 : rc;
  }
  StLine T0{};
  A.GetTangentLine(A.start, &T0);
  double a = previous ? roCaAngleSub(run->angle, T0.angle) : 0;
  if (ZEROANGLE(a, distance)) a = 0;
  if (s * a <= 0) return 0;
  const CDtLine back = BackSegment(ps, T0.angle, distance, side);
  if (out.ConnectDt(&back, param, CRoElemArray::kJoinCancelOverlap) < 0) return -1;
  if (ZEROANGLE(180 - sweep, A.radius)) {
    CDtLine chord(&ps, &pe);
    chord.Offset(distance, side);
    if (out.ConnectDt(&chord, param, CRoElemArray::kJoinCancelOverlap) < 0) return -1;
  }
  return 0;
}

// The offset arc vanished (arc corners) or ended on the centre: arcs of the
// distance around the end points stand in for it.
int OffsetAroundEnds(CRoElemArray& out, const CDtArc& A, const CDtArc& L, const DPoint& ps, const DPoint& pe,
                     double distance, int side, bool arcCorners, bool previous, StLine* run) {
  const int s = Sign(side);
  if (A.IsCircle(1)) return -1;
  StLine T0{}, T1{};
  A.GetTipTangentLine(&T0, &T1);
  const int cw = A.IsCW();
  if (!previous) {
    CDtArc La(&ps, distance, T0.angle - 180, T0.angle, 0, !cw);
    La.Normalize();
    CDtArc C(&pe, distance, A.end, A.end + 360, 0, !cw);
    // Where the half circle behind the start meets the circle round the end.
    const DtArc half = La.GetDt();
    const DtArc round{pe, distance, 0, 360, DTARC_FULL};
    DPoint xs[2];
    int nx = 0;
    roCalIns2c(&half, &round, xs, &nx);
    if (nx <= 0) return -1;
    DPoint x = xs[0];
    if (nx > 1) {
      int code = 0;
      roCalPoslnCore(&ps, &pe, &xs[1], &code);
      if (code == s) x = xs[1];
      roCalPoslnCore(&ps, &pe, &xs[0], &code);
      if (code == s) x = xs[0];
    }
    La.SetTipPoint(nullptr, &x);
    La.Normalize();
    CStLine endT(&T1);
    endT.Offset(distance, side);
    DPoint f{0, 0};
    endT.Perln(&pe, &f);
    C.SetTipPoint(&x, &f);
    if (SweepAtMost180(La)) out.ConnectDt(&La, kConnector, CRoElemArray::kJoinCancelOverlap);
    C.Normalize();
    if (SweepAtMost180(C)) out.ConnectDt(&C, kConnector, CRoElemArray::kJoinCancelOverlap);
    C.GetTangentLine(C.end, run);
    return 0;
  }
  CStLine startT(&T0);
  startT.Offset(distance, side);
  if (ZERO(startT.point.x - run->point.x) && ZERO(startT.point.y - run->point.y)) {
    L.GetTangentLine(L.end, run);
    return 0;
  }
  double a = roCaAngleSub(run->angle, T0.angle);
  if (ZEROANGLE(a, A.radius))
    a = 0;
  else if (ZEROANGLE(180 - std::fabs(a), A.radius))
    a = cw ? 180 : -180;
  if (s * a <= 0) {
    CStLine endT(&T1);
    endT.Offset(distance, side);
    *run = endT;
    return 0;
  }
  DPoint f{0, 0};
  CStLine(run).Perln(&ps, &f);
  const double startAngle = atan2d(f.y - ps.y, f.x - ps.x);
  const int cwC = a <= 0 ? 1 : 0;  // C runs clockwise when a <= 0
  DPoint x{0, 0};
  if (!CircleCrossing(ps, pe, distance, s, &x)) {
    L.GetTangentLine(L.end, run);
    return 0;
  }
  CDtArc C(&ps, distance, startAngle, atan2d(x.y - ps.y, x.x - ps.x), 0, cwC);
  const double w = SweepCCW(C);
  if (!ZEROANGLE(w, distance) && SweepAtMost180(C)) {
    if (arcCorners) {
      if (out.ConnectDt(&C, kConnector, CRoElemArray::kJoinCancelOverlap) < 0) return -1;
    } else {
      StLine cEnd{};
      C.GetTangentLine(C.end, &cEnd);
      DPoint y{0, 0};
      if (CStLine(&cEnd).GetCrossPoint(run, &y)) {
        const CDtLine seg(&y, &x);
        if (out.ConnectDt(&seg, kConnector, CRoElemArray::kJoinCancelOverlap) < 0) return -1;
      }
    }
  }
  const double dStart = atan2d(x.y - pe.y, x.x - pe.x);
  const CDtArc D(&pe, distance, dStart, cwC ? dStart - 180 : dStart + 180, 0, cwC);
  D.GetTangentLine(D.start, run);
  return 0;
}

}  // namespace RoElemArrayOffset_detail

int CRoElemArray::Offset(const CDtArc& arcIn, LONG param, double distance, int side, int flags, StLine* run) {
  namespace det = RoElemArrayOffset_detail;
  det::Normalise(&distance, &side);
  const int s = det::Sign(side);
  const double tol = roCalErrDistGet();
  const bool arcCorners = (flags & kOffsetArcCorners) && !(distance < tol);
  const CDtArc A(arcIn);
  CDtArc L(A);
  const int kept = L.Offset(distance, side);
  const bool vanished = !kept || ZERO(L.radius);
  const unsigned long joinFlags = (flags & kOffsetExtendCurves) ? 5 : 1;
  StLine runLocal{{0, 0}, det::kNoPrevious};
  if (!run) run = &runLocal;
  const bool previous = det::HasPrevious(run);

  if (!vanished) {
    StLine T{};
    L.GetTangentLine(L.start, &T);
    double a = previous ? roCaAngleSub(run->angle, T.angle) : 0;
    const bool reversal = previous && !ZEROANGLE(a, distance) && ZEROANGLE(180 - std::fabs(a), distance);
    if (ZEROANGLE(a, distance)) a = 0;
    if (reversal) {
      bool crosses = false;
      const int li = LastValid();
      if (li >= 0) {
        CRoElem last;
        GetElem(li, &last);
        DPoint pts[CRoElem::kCrossElement];
        crosses = last.GetCrossPoint(static_cast<const DtArc*>(&L), pts) > 0;
      }
      if (!crosses) a = s * std::fabs(a);
    }
    if (previous) {
      if (arcCorners && s * a > 0) {
        const CStLine rl(run), tl(&T);
        DPoint ps{0, 0}, pe{0, 0}, f1{0, 0}, f2{0, 0};
        A.GetTipPoint(&ps, &pe);
        rl.Perln(&ps, &f1);
        tl.Perln(&ps, &f2);
        CDtArc corner = det::ArcFromTo(ps, distance, f1, f2, a <= 0);
        corner.Normalize();
        if (ConnectDt(&corner, det::kConnector, kJoinCancelOverlap) < 0) return -1;
      } else if (!arcCorners && reversal) {
        DPoint ls{0, 0}, le{0, 0};
        L.GetTipPoint(&ls, &le);
        CDtLine cap(&run->point, &ls);
        cap.Offset(distance, side);
        if (ConnectDt(&cap, det::kConnector, kJoinCancelOverlap) < 1) return -1;
      }
    }
    const int rc = ConnectDt(&L, param, joinFlags);
    if (rc >= 0) L.GetTangentLine(L.end, run);
    return rc;
  }

  DPoint ps{0, 0}, pe{0, 0};
  const int tips = A.GetTipPoint(&ps, &pe);
  const bool passed = !kept && !(L.radius < tol);
  if (!arcCorners && passed) return det::OffsetPastCentre(*this, A, ps, pe, tips, param, distance, side, previous, run);
  return det::OffsetAroundEnds(*this, A, L, ps, pe, distance, side, arcCorners, previous, run);
}

// ---------------------------------------------------------------- element

int CRoElemArray::Offset(const CRoElem& elem, LONG param, double distance, int side, int flags, StLine* run) {
  namespace det = RoElemArrayOffset_detail;
  DtLine l{};
  int rc = -1;
  switch (elem.GetType()) {
    case ROELEM_LINE: return Offset(CDtLine(*static_cast<const DtLine*>(elem)), param, distance, side, flags, run);
    case ROELEM_ARC: return Offset(CDtArc(*static_cast<const DtArc*>(elem)), param, distance, side, flags, run);
    // The sides of one element are not lengthened: nothing trims the last
    // one back, which would overhang the element's end by the distance.
    case ROELEM_RECT: {
      const CDtRect r(*static_cast<const DRect*>(elem));
      for (int k = 0; k < 4; ++k) {
        r.GetDtLine(k, &l);
        rc = Offset(CDtLine(l), param, distance, side, flags | kOffsetNoExtension, run);
        if (rc < 0) break;
      }
      return rc;
    }
    case ROELEM_ELLIPSE:
    case ROELEM_POLYLINE: {
      CDtPolyLine pl;
      if (elem.IsEllipse()) {
        if (!det::EllipsePoly(static_cast<const DtEllipse*>(elem), &pl)) return -1;
      } else {
        pl = elem.m_PolyLine;
      }
      for (int k = 0; pl.GetDtLine(k, &l); ++k) {
        rc = Offset(CDtLine(l), param, distance, side, flags | kOffsetNoExtension, run);
        if (rc < 0) break;
      }
      return rc;
    }
    default: return -1;
  }
}

// ---------------------------------------------------------------- chain

int CRoElemArray::Offset(const CRoElemArray& source, double distance, int side, int flags) {
  return Offset(source, distance, side, flags, nullptr);
}

// Offsetting a chain: the source with the distance and side made positive,
// where the offset so far ends and which way it runs there, and whether its
// last segment was lengthened towards the next corner.
struct CRoElemArray::OffsetPass {
  OffsetPass(CRoElemArray& out, const CRoElemArray& source, double distance, int side, int flags,
             CRoElemLoopArray* more);

  static void ClearOutput(CRoElemArray& out, int sourceCount);
  // Each step gives the result of the whole offset when it fails.
  std::optional<int> OffsetElements();
  std::optional<int> OffsetArc(int i, const CDtArc& a, LONG param);
  std::optional<int> CornerAfterArc(int i, const CDtArc& a, LONG param);
  void UndoLastLengthening();
  void CloseJoint();
  bool CloseJointAt(int i);
  bool StartAtAddedPiece(int i, bool haveStart, CRoElem& start, LONG startParam);
  void JoinEndToStart(int i, bool haveStart, CRoElem& start, LONG startParam);
  int CleanAndVerify();
  int KeepValidLoops(int cleaned, CRoElemLoopArray& others, CRoElemArray* raw);
  double ValidLoops(CRoElemArray* chain, CRoElemLoopArray& rest, bool measureArea, CRoElemLoopArray* valid) const;

  CRoElemArray& out;
  const CRoElemArray& source;
  double distance;
  int side;
  int sideSign;
  const int flags;
  const bool arcCorners;
  const int count;
  const int lastIndex;
  CRoElemLoopArray* const more;
  StLine run{{0, 0}, RoElemArrayOffset_detail::kNoPrevious};
  int extended = 0;
};

CRoElemArray::OffsetPass::OffsetPass(CRoElemArray& out, const CRoElemArray& source, double distance, int side,
                                     int flags, CRoElemLoopArray* more)
    : out(out),
      source(source),
      distance(distance),
      side(side),
      flags(flags),
      arcCorners((flags & kOffsetArcCorners) != 0),
      count(source.GetCount()),
      lastIndex(source.LastValid()),
      more(more) {
  RoElemArrayOffset_detail::Normalise(&this->distance, &this->side);
  sideSign = RoElemArrayOffset_detail::Sign(this->side);
}

int CRoElemArray::Offset(const CRoElemArray& source, double distance, int side, int flags, CRoElemLoopArray* more) {
  if (&source == this) {
    const CRoElemArray copy(source);
    return Offset(copy, distance, side, flags, more);
  }
  OffsetPass::ClearOutput(*this, source.GetCount());
  if (RoElemArrayOffset_detail::NothingToOffset(source, distance, side)) return 0;
  if (std::fabs(distance) < roCalErrDistGet()) {
    *this = source;
    return 1;
  }
  OffsetPass pass(*this, source, distance, side, flags, more);
  if (const std::optional<int> failed = pass.OffsetElements()) return *failed;
  pass.UndoLastLengthening();
  if (LastValid() < 0) return 0;
  if (source.IsClose()) pass.CloseJoint();
  return pass.CleanAndVerify();
}

// The output emptied. It gets about as many slots as the source: it grows in
// steps of that size rather than the arrays' small default steps.
void CRoElemArray::OffsetPass::ClearOutput(CRoElemArray& out, int sourceCount) {
  Clear(&out);
  out.ResetCaches();
  out.m_nDir = 0;
  const INT_PTR step = std::max<INT_PTR>(64, static_cast<INT_PTR>(sourceCount) + sourceCount / 2);
  out.m_arElem.SetSize(0, step);
  out.m_arType.SetSize(0, step);
  out.m_arParam.SetSize(0, step);
}

// Every source element offset and joined onto the output in turn.
std::optional<int> CRoElemArray::OffsetPass::OffsetElements() {
  for (int i = 0; i < count; ++i) {
    CRoElem e;
    LONG param = 0;
    if (!source.GetElem(i, &e, &param)) continue;
    extended = 0;
    int rc = 0;
    switch (e.GetType()) {
      case ROELEM_POINT:
        if (out.AddDt(static_cast<const DPoint*>(e), param) < 0) return 0;
        break;
      case ROELEM_LINE: {
        const CDtLine l(*static_cast<const DtLine*>(e));
        if ((flags & ~kOffsetNoExtension) == 0 && source.IsClose() && i < lastIndex)
          rc = out.Offset2(l, param, distance, side, &run, &extended);
        else
          rc = out.Offset(l, param, distance, side, flags, &run, &extended);
        if (rc < 0) return 0;
        break;
      }
      case ROELEM_ARC:
        if (const std::optional<int> failed = OffsetArc(i, CDtArc(*static_cast<const DtArc*>(e)), param))
          return failed;
        break;
      case ROELEM_RECT:
      case ROELEM_ELLIPSE:
      case ROELEM_POLYLINE:
        rc = out.Offset(e, param, distance, side, flags | kOffsetNoExtension, &run);
        if (rc < 0) return 0;
        break;
      default: break;
    }
  }
  return std::nullopt;
}

// An arc of zero radius moves to the end of the offset so far; an arc whose
// offset joined as nothing new gets a corner towards the next element.
std::optional<int> CRoElemArray::OffsetPass::OffsetArc(int i, const CDtArc& a, LONG param) {
  DPoint endPoint{0, 0}, startPoint{0, 0};
  const int li = out.LastValid();
  CRoElem lastElem;
  if (ZERO(a.radius) && li >= 0 && out.GetElem(li, &lastElem) && lastElem.GetTipPoint(&startPoint, &endPoint)) {
    CDtArc moved(a);
    moved.center = endPoint;
    if (out.AddDt(static_cast<const DtArc*>(&moved), param) < 0) return 0;
    return std::nullopt;
  }
  const int rc = out.Offset(a, param, distance, side, flags, &run);
  if (rc < 0) return 0;
  if (rc == 0 && count >= 2) return CornerAfterArc(i, a, param);
  return std::nullopt;
}

// The corner from the arc's end towards the next element (the first of a
// closed source), where it turns away from the offset side: an arc around
// the arc's end with arc corners, else a segment along its end tangent.
std::optional<int> CRoElemArray::OffsetPass::CornerAfterArc(int i, const CDtArc& a, LONG param) {
  int next = i + 1;
  while (next < count && source.m_arType[next] == ROELEM_POLYLINE_NEXT) ++next;
  CRoElem nextElem;
  bool haveNext = next <= lastIndex && source.GetElem(next, &nextElem);
  if (!haveNext && source.IsClose()) {
    next = 0;
    haveNext = source.GetElem(0, &nextElem) != 0;
  }
  if (!haveNext || next == i) return std::nullopt;
  StLine arcEnd{}, nextStart{}, unused{};
  a.GetTangentLine(a.end, &arcEnd);
  if (!nextElem.GetTipTangentLine(&nextStart, &unused)) return std::nullopt;
  double turn = roCaAngleSub(arcEnd.angle, nextStart.angle);
  if (ZEROANGLE(turn, distance)) turn = 0;
  if (sideSign * turn <= 0) return std::nullopt;
  DPoint ps{0, 0}, pe{0, 0};
  a.GetTipPoint(&ps, &pe);
  if (arcCorners) {
    CStLine arcEndOffset(&arcEnd), nextStartOffset(&nextStart);
    arcEndOffset.Offset(distance, side);
    nextStartOffset.Offset(distance, side);
    const CDtArc bridge =
        RoElemArrayOffset_detail::ArcFromTo(pe, distance, arcEndOffset.point, nextStartOffset.point, turn < 0);
    if (out.ConnectDt(&bridge, param, kJoinCancelOverlap) < 0) return -1;
    run = nextStartOffset;
  } else if (!(flags & kOffsetExtendCurves)) {
    CDtLine bridge;
    bridge.SetDt(&pe, arcEnd.angle, distance);
    bridge.Offset(distance, side);
    if (out.ConnectDt(&bridge, param, kJoinCancelOverlap) < 0) return -1;
    run = StLine{bridge.end, arcEnd.angle};
  }
  return std::nullopt;
}

// Undo the lengthening of the last segment: it ends at its true offset end.
void CRoElemArray::OffsetPass::UndoLastLengthening() {
  if (!extended) return;
  CRoElem last;
  if (!source.GetElem(lastIndex, &last)) return;
  last.Offset(distance, side);
  DPoint ts{0, 0}, te{0, 0};
  const int li = out.LastValid();
  CRoElem r;
  LONG rp = 0;
  if (last.GetTipPoint(&ts, &te) && li >= 0 && out.GetElem(li, &r, &rp) && r.IsOnLine(&te, 0)) {
    r.SetTipPoint(nullptr, &te);
    out.SetElem(li, r, rp);
  }
}

// The joint between the end of the offset of a closed source and its start:
// the first piece of a source element offset once more onto the end makes
// it, tried element by element.
void CRoElemArray::OffsetPass::CloseJoint() {
  if (count < 2) {
    out.m_nClose = 1;
    return;
  }
  for (int i = 0;; ++i) {
    if (i > lastIndex) {
      out.CheckClose(1);
      return;
    }
    if (CloseJointAt(i)) return;
  }
}

// The joint made with source element i; false when it gives none.
bool CRoElemArray::OffsetPass::CloseJointAt(int i) {
  CRoElem e;
  if (!source.GetElem(i, &e) || e.IsPoint()) return false;
  CRoElem piece;
  if (!RoElemArrayOffset_detail::FirstPiece(e, &piece)) return false;
  const int before = out.GetCount();
  int rc = -1;
  const LONG pieceParam = source.GetParam(i);
  if (piece.IsArc())
    rc = out.Offset(CDtArc(piece.m_Arc), pieceParam, distance, side, flags, &run);
  else
    rc = out.Offset(CDtLine(piece.m_Line), pieceParam, distance, side, flags, &run, &extended);
  if (rc < 1) return false;
  // Element i of the output, whose start the joint moves.
  CRoElem start;
  LONG startParam = 0;
  const bool haveStart = i < out.GetCount() && out.GetElem(i, &start, &startParam);
  if (out.GetCount() > before) return StartAtAddedPiece(i, haveStart, start, startParam);
  JoinEndToStart(i, haveStart, start, startParam);
  return true;
}

// The piece was added at the end: element i starts where the piece starts
// and the piece goes again. False when that would turn an arc inside out:
// the piece and the first element go, and the next joint is tried.
bool CRoElemArray::OffsetPass::StartAtAddedPiece(int i, bool haveStart, CRoElem& start, LONG startParam) {
  CRoElem added;
  DPoint P{0, 0}, unused{0, 0};
  out.GetElem(out.GetCount() - 1, &added);
  added.GetTipPoint(&P, &unused);
  if (haveStart && !start.IsArc()) {
    start.SetTipPoint(&P, nullptr);
  } else if (haveStart && !start.m_Arc.IsCircle(1) && !RoElemArrayOffset_detail::MoveArcStart(&start.m_Arc, P)) {
    out.Remove(out.GetCount() - 1, 1);
    out.Remove(0, 1);
    return false;
  }
  if (haveStart) out.SetElem(i, start, startParam);
  out.Remove(out.GetCount() - 1, 1);
  out.m_nClose = 1;
  return true;
}

// Nothing was added: the end joins element i's start, along the element when
// the end lies on it, else by a closing segment.
void CRoElemArray::OffsetPass::JoinEndToStart(int i, bool haveStart, CRoElem& start, LONG startParam) {
  CRoElem lastE;
  const int li = out.LastValid();
  DPoint E{0, 0}, S{0, 0}, unused{0, 0};
  if (li >= 0 && out.GetElem(li, &lastE)) lastE.GetTipPoint(&unused, &E);
  if (haveStart) start.GetTipPoint(&S, &unused);
  if (!(ZERO(E.x - S.x) && ZERO(E.y - S.y)) && haveStart) {
    // The end stays where the last element ends; moving it towards the
    // start would break the contour there.
    if (start.IsOnLine(&E, 0)) {
      start.SetTipPoint(&E, nullptr);
      out.SetElem(i, start, startParam);
    } else {
      const DtLine c{E, S};
      out.AddDt(&c, RoElemArrayOffset_detail::kClosing);
    }
  }
  out.m_nClose = 1;
}

// Turned-back parts and crossings cut out and the result checked.
int CRoElemArray::OffsetPass::CleanAndVerify() {
  // Where the offset pinches off, cutting out turned-back parts can take a
  // whole loop with it: the area offset also tries the cleanup alone.
  const bool marked =
      more != nullptr && source.IsClose() && out.GetElemCount(RoElemArrayOffset_detail::kTurnedBack) > 0;
  CRoElemArray raw;
  if (marked) raw = out;
  out.TurnDelete(1);
  // Crossings that no turned-back mark led to are cut out as well.
  CRoElemLoopArray others;
  const int cleaned = out.OffsetCleanCrossings(source, distance, side, more ? &others : nullptr);
  if (more == nullptr || (!marked && others.GetCount() == 0))
    return cleaned < 0 ? 0 : out.OffsetVerify(source, distance, sideSign, flags);
  return KeepValidLoops(cleaned, others, marked ? &raw : nullptr);
}

// Every loop of a pinched-off offset is checked on its own; the valid ones
// of the way that keeps more area are taken: the largest stays in the
// output, the others go to more. raw, when given, is the offset before its
// turned-back parts were cut out.
int CRoElemArray::OffsetPass::KeepValidLoops(int cleaned, CRoElemLoopArray& others, CRoElemArray* raw) {
  const bool twoWays = raw != nullptr;
  CRoElemLoopArray valid;
  const double area = cleaned < 0 ? 0 : ValidLoops(&out, others, twoWays, &valid);
  if (twoWays) {
    CRoElemLoopArray rawOthers, rawValid;
    if (raw->OffsetCleanCrossings(source, distance, side, &rawOthers) >= 0 &&
        ValidLoops(raw, rawOthers, twoWays, &rawValid) > area + roCalErrDistGet())
      valid = rawValid;
  }
  if (valid.GetCount() == 0) return 0;
  out = *valid.GetDt(0);
  for (int i = 1; i < valid.GetCount(); ++i) more->AddDt(*valid.GetDt(i));
  return 1;
}

// The valid loops of chain and rest added to valid; their total area when
// measured (areas are compared only when there are two ways).
double CRoElemArray::OffsetPass::ValidLoops(CRoElemArray* chain, CRoElemLoopArray& rest, bool measureArea,
                                            CRoElemLoopArray* valid) const {
  double area = 0;
  for (int i = -1; i < rest.GetCount(); ++i) {
    CRoElemArray* loop = i < 0 ? chain : rest.GetDt(i);
    if (loop == nullptr || !loop->OffsetVerify(source, distance, sideSign, flags) ||
        !loop->OffsetReachesSource(source, distance))
      continue;
    if (measureArea) {
      double a = 0;
      loop->Analize(nullptr, &a, nullptr, nullptr, nullptr);
      area += std::fabs(a);
    }
    valid->AddDt(*loop);
  }
  return area;
}

int CRoElemArray::OffsetVerify(const CRoElemArray& source, double distance, int side, int flags) {
  if (LastValid() < 0) return 0;
  if (source.IsClose() && !IsClose()) return 0;
  ResetInfo(7);
  if (IsClose()) {
    const int srcDir = source.GetDir();
    if (m_nDir != srcDir) return 0;
  }
  if (!(flags & kOffsetNoSideCheck)) {
    DPoint S{0, 0}, E{0, 0};
    if (GetTipPoint(&S, &E)) {
      const int in = source.IsInSide(&S) ? 1 : -1;
      if (source.IsClose() && in != m_nDir * side) return 0;
    }
  }
  // A contour that comes nearer to the source than the distance is no offset
  // of it: the joining went wrong somewhere.
  if (OffsetNearSource(source, distance, (flags & kOffsetArcCorners) != 0)) return 0;
  return 1;
}
