// Element chain: joining a circular arc or an elliptic arc (either may be
// full) onto the end of the chain.
#include <cmath>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "base/roCalEllipseCross.h"
#include "base/roCalLine.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "geometry/StLine.h"

namespace RoElemArrayConnectCurve_detail {

bool Same(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }
double Angle(const DPoint& c, const DPoint& p) { return atan2d(p.y - c.y, p.x - c.x); }
double Length(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }
bool OnArc(const CDtArc& a, const DPoint& p) {
  DtArc r = a.GetDt();
  return roCalOnArc(&r, &p) != 0;
}
bool OnEll(const CDtEllipse& e, const DPoint& p) {
  DtEllipse r = e.GetDt();
  return roCalOnelp(&r, &p) != 0;
}
bool OnSegment(const DtLine& l, const DPoint& p) { return roCalOnlinCore(&l.start, &l.end, &p) == 0; }

// Orderings about a centre: walking back from the end, forward from the start.
void BackFromEnd(DPoint* p, int n, const DPoint& c, const DPoint& end, bool cw) {
  CDPointArray::SortArray(p, n, &c, Angle(c, end), cw ? 0 : 1);
}
void ForwardFromStart(DPoint* p, int n, const DPoint& c, const DPoint& start, bool cw) {
  CDPointArray::SortArray(p, n, &c, Angle(c, start), cw ? 1 : 0);
}

// Backward tangent of a curve at its start: the start angle turned against
// the direction of travel (the two radii of an ellipse do not enter).
CStLine Backward(const DPoint& n0, double startAngle, bool cw) { return CStLine(&n0, cw ? startAngle + 90 : startAngle - 90); }

// Length of the stretch of a circle from angle a to angle b in the given sense.
double ArcStretch(const CDtArc& like, const DPoint& from, const DPoint& to) {
  CDtArc s(like);
  s.flags = static_cast<uint16_t>(s.flags & ~DTARC_FULL);
  const DPoint c = s.center;
  s.start = Angle(c, from);
  s.end = Angle(c, to);
  s.Normalize();
  return s.GetLength();
}

double DistArcStart(const CDtArc& a, const DPoint& p) {
  if (a.flags & DTARC_FULL) {
    const DPoint c = a.center;
    return std::fabs(Length(c, p) - a.radius);
  }
  if (OnArc(a, p)) return 0;
  return Length(a.GetPoint(a.start), p);
}

double DistSegEnd(const DtLine& l, const DPoint& p) { return OnSegment(l, p) ? 0 : Length(l.end, p); }

// Crossings of a segment and an arc within ten times the tolerance, in the
// arc's order from its start.
int SegmentArcCrossings(const DtLine& line, const CDtArc& arc, const DPoint& arcStart, DPoint crossings[2]) {
  CRoErrorDist wide(roCalErrDistGet() * 10);
  DtArc rec = arc.GetDt();
  int count = 0;
  roCalInslc(&line, &rec, crossings, &count);
  if (count > 1) ForwardFromStart(crossings, count, arc.center, arcStart, arc.IsCW());
  return count;
}

// Where the segment's carrier, ahead of the segment's start, meets the arc's
// circle (for an arc of at most a quarter turn, also ahead of its end
// tangent or on the arc). Of two meetings, both on the arc: the first from
// its start; else the one nearer to the segment's end and the arc's start.
// False when they meet nowhere ahead.
bool SegmentExtensionMeetsArc(const DtLine& line, const CStLine& carrier, const CDtArc& arc, const DPoint& arcStart,
                              DPoint* meeting) {
  DPoint crossings[2]{}, ahead[2]{};
  DtArc rec = arc.GetDt();
  const int count = CDtLine(line).GetCrossPointEx(&rec, &crossings[0], &crossings[1]);
  const double open = arc.GetOpenAngle();
  const bool narrow = open < 90 || ZEROANGLE(open - 90, arc.radius);
  StLine te{};
  arc.GetTangentLine(arc.end, &te);
  const CStLine tEnd(&te);
  int aheadCount = 0;
  for (int i = 0; i < count; ++i) {
    if (!(carrier.PosFB(&crossings[i]) > 0)) continue;
    if (narrow && !(tEnd.PosFB(&crossings[i]) > 0) && !OnArc(arc, crossings[i])) continue;
    ahead[aheadCount++] = crossings[i];
  }
  if (aheadCount == 0) return false;
  int pick = 0;
  if (aheadCount == 2) {
    const bool on0 = OnArc(arc, ahead[0]), on1 = OnArc(arc, ahead[1]);
    if (on0 && on1) {
      ForwardFromStart(ahead, 2, arc.center, arcStart, arc.IsCW());
    } else {
      const double s0 = DistSegEnd(line, ahead[0]) + DistArcStart(arc, ahead[0]);
      const double s1 = DistSegEnd(line, ahead[1]) + DistArcStart(arc, ahead[1]);
      pick = ZERO(s1 - s0) ? (on1 ? 1 : 0) : (s1 < s0 ? 1 : 0);
    }
  }
  *meeting = ahead[pick];
  return true;
}

// Crossings of two arcs within a hundred times the tolerance, in the last
// arc's order from its start; of two, one at the last arc's start is dropped.
// atLastStart tells when the one crossing left lies at that start.
int ArcArcCrossings(const CDtArc& last, const CDtArc& arc, const DPoint& lastStart, DPoint crossings[2],
                    bool* atLastStart) {
  const DPoint lc = last.center;
  CRoErrorDist wide(roCalErrDistGet() * 100);
  DtArc a = last.GetDt(), b = arc.GetDt();
  int count = 0;
  roCalIns2c(&a, &b, crossings, &count);
  if (count == 2) {
    if (Same(crossings[1], lastStart)) {
      count = 1;
    } else if (Same(crossings[0], lastStart)) {
      crossings[0] = crossings[1];
      count = 1;
    }
  }
  if (count == 2) ForwardFromStart(crossings, 2, lc, lastStart, last.IsCW());
  *atLastStart = count == 1 && Same(crossings[0], lastStart);
  return count;
}

// Where two arcs that do not cross meet when extended along their circles:
// the meeting that costs least (the gap from one tip plus the extension of
// the other curve), or of two near ones the one changing the arcs least.
// False when the circles do not meet.
bool ArcExtensionsMeet(const CDtArc& last, const CDtArc& arc, const DPoint& lastStart, const DPoint& lastEnd,
                       const DPoint& arcStart, DPoint* meeting) {
  DtArc a = last.GetDt(), b = arc.GetDt();
  DPoint p[2]{};
  const int np = roCalCross2Circle(&a, &b, p);
  if (np <= 0) return false;
  auto costA = [&](const DPoint& q) { return Length(q, lastEnd) + (OnArc(arc, q) ? 0 : ArcStretch(arc, q, arcStart)); };
  auto costB = [&](const DPoint& q) {
    return Length(q, arcStart) + (OnArc(last, q) ? 0 : ArcStretch(last, lastEnd, q));
  };
  const int m = std::min(np, 2);
  int winner = 0;
  double best = costA(p[0]);
  const double costs[4] = {best, costB(p[0]), m > 1 ? costA(p[1]) : 1e308, m > 1 ? costB(p[1]) : 1e308};
  for (int i = 1; i < 4; ++i)
    if (ZEROGR(best - costs[i])) {
      best = costs[i];
      winner = i;
    }
  DPoint x = p[0];
  if (winner >= 2) {
    x = p[1];
  } else if (m == 2) {
    DPoint keep[2]{};
    int kept = 0;
    for (int i = 0; i < 2; ++i)
      if (!Same(p[i], lastStart)) keep[kept++] = p[i];
    if (kept == 2) {
      auto change = [&](const DPoint& q) {
        CDtArc ml(last), mn(arc);
        ml.SetTipPoint(nullptr, &q);
        mn.SetTipPoint(&q, nullptr);
        return std::fabs(ml.GetLength() - last.GetLength()) + std::fabs(mn.GetLength() - arc.GetLength());
      };
      x = ZEROGR(change(keep[0]) - change(keep[1])) ? keep[1] : keep[0];
    } else if (kept == 1) {
      x = keep[0];
    }
  }
  *meeting = x;
  return true;
}

}  // namespace RoElemArrayConnectCurve_detail

using namespace RoElemArrayConnectCurve_detail;

namespace {
// Marks of what the joining adds, from the caller's parameter.
LONG ConnMark(LONG param) { return static_cast<LONG>(param | CRoElemArray::kMarkConnector); }
LONG BothMarks(LONG param) {
  return static_cast<LONG>(param | CRoElemArray::kMarkConnector | CRoElemArray::kMarkTurnedBack);
}
}  // namespace

void CRoElemArray::AddConnector(const DPoint& p, const DPoint& q, LONG mark, int at) {
  const DtLine c{p, q};
  if (at < 0)
    AddDt(&c, mark);
  else
    InsertDt(at, &c, mark);
}

void CRoElemArray::SetLastEnd(int li, CRoElem& last, const DPoint& x) {
  last.SetTipPoint(nullptr, &x);
  SetElem(li, last, -1);
}

int CRoElemArray::CloseCurves(int li, CRoElem& last, const CStLine& b, const DPoint& n0, double nRadius,
                              int variant, CRoElem& n, LONG param) {
  DPoint l0{0, 0}, l1{0, 0};
  last.GetTipPoint(&l0, &l1);
  StLine tr{};
  if (last.IsEllipse()) {
    DPoint tp{0, 0};
    double dir = 0;
    last.m_Ellipse.GetTangentVector(last.m_Ellipse.end, &tp, &dir);
    tr = StLine{tp, dir};
  } else {
    last.GetTipTangentLine(nullptr, &tr);
  }
  const CStLine t(&tr);
  const double d = roCaAngleSub(b.angle, t.angle);
  if (ZEROANGLE(d, nRadius)) {
    AddConnector(l1, n0, BothMarks(param));
  } else if (ZEROANGLE(180 - std::fabs(d), nRadius)) {
    AddConnector(l1, n0, ConnMark(param));
  } else {
    DPoint x{0, 0};
    const StLine tRec = t;
    if (!b.GetCrossPoint(&tRec, &x)) {
      AddConnector(l1, n0, ConnMark(param));
    } else if (b.PosFB(&x) > 0 && t.PosFB(&x) > 0) {
      AddConnector(l1, x, ConnMark(param), variant == kCloseArcAfterEllipse ? li + 1 : -1);
      AddConnector(x, n0, ConnMark(param));
    } else if (variant == kCloseArcAfterArc) {
      if (t.PosFB(&n0) > 0 && b.PosFB(&l1) > 0)
        AddConnector(l1, n0, ConnMark(param));
      else if (n.IsOnLine(&l1))
        n.SetTipPoint(&l1, nullptr);
      else
        AddConnector(l1, n0, BothMarks(param));
    } else {
      AddConnector(l1, n0, ConnMark(param));
    }
  }
  return AddElem(n, param);
}

// ---------------------------------------------------------------------------
// Arcs

// Joining an arc: the chain's last joinable element and its tips, and the arc
// as the steps cut or extend it with the tips it came with.
struct CRoElemArray::ArcJoin {
  ArcJoin(CRoElemArray& chain, int lastIndex, const DtArc& arc, LONG param, unsigned long flags);

  // The arc as it now is appended, or joined again after the last element
  // was removed.
  int Append() const;
  int JoinAgain(unsigned long joinFlags) const;
  void TrimLast(const DPoint& x) { chain.SetLastEnd(lastIndex, last, x); }
  void RemoveLast() { chain.Remove(lastIndex, 1); }

  int AtLastEnd();
  int AfterLine();
  int AtLineCrossing(const CStLine& carrier, const DPoint& x);
  int CloseAfterLine(const DtLine& line, const CStLine& carrier);
  void MeetAlongCarrier(const DtLine& line);
  int AfterArc();
  int AfterEllipse();

  CRoElemArray& chain;
  const LONG param;
  const unsigned long flags;
  const bool cancelOverlap;
  const int lastIndex;
  CRoElem last;
  DPoint lastStart{0, 0}, lastEnd{0, 0};
  CDtArc arc;
  DPoint arcStart{0, 0}, arcEnd{0, 0};
};

CRoElemArray::ArcJoin::ArcJoin(CRoElemArray& chain, int lastIndex, const DtArc& arc, LONG param, unsigned long flags)
    : chain(chain),
      param(param),
      flags(flags),
      cancelOverlap((flags & kJoinCancelOverlap) != 0),
      lastIndex(lastIndex),
      arc(arc) {
  chain.GetElem(lastIndex, &last);
}

int CRoElemArray::ArcJoin::Append() const {
  const DtArc rec = arc.GetDt();
  return chain.AddDt(&rec, param);
}

int CRoElemArray::ArcJoin::JoinAgain(unsigned long joinFlags) const {
  const DtArc rec = arc.GetDt();
  return chain.ConnectDt(&rec, param, joinFlags);
}

int CRoElemArray::ConnectDt(const DtArc* arcIn, LONG param, unsigned long flags) {
  const int li = FindLastJoinable();
  if (li < 0) return AddDt(arcIn, param);
  ArcJoin join(*this, li, *arcIn, param, flags);
  // Only a full circle (flag bit 1) is without tips; an arc that turns a
  // whole turn is joined by its tips.
  if (join.arc.IsCircle()) {
    CRoElem circle(arcIn);
    return ConnectFullCurve(li, join.last, circle, param);
  }
  if (!join.last.GetTipPoint(&join.lastStart, &join.lastEnd)) return AddDt(arcIn, param);
  join.arc.GetTipPoint(&join.arcStart, &join.arcEnd);
  if (Same(join.arcStart, join.lastStart) && !Same(join.arcStart, join.arcEnd) &&
      !Same(join.lastStart, join.lastEnd)) {
    join.RemoveLast();
    return join.Append();
  }
  if (Same(join.arcStart, join.lastEnd)) return join.AtLastEnd();
  if (join.last.IsLine()) return join.AfterLine();
  if (join.last.IsArc()) return join.AfterArc();
  if (join.last.IsEllipse()) return join.AfterEllipse();
  return join.Append();
}

// The arc starts where the last element ends: an arc running back along the
// last one cancels the overlap when asked to.
int CRoElemArray::ArcJoin::AtLastEnd() {
  if (!last.IsArc()) return Append();
  const CDtArc& l = last.m_Arc;
  const DPoint lc = l.center, nc = arc.center;
  const bool opposite =
      ZERO(l.radius - arc.radius) && l.IsCW() != arc.IsCW() && ZERO(lc.x - nc.x) && ZERO(lc.y - nc.y);
  if (!opposite || !cancelOverlap) return Append();
  if (Same(arcEnd, lastStart)) {
    RemoveLast();
    return -1;
  }
  if (OnArc(l, arcEnd)) {
    TrimLast(arcEnd);
    return -1;
  }
  if (OnArc(arc, lastStart)) {
    RemoveLast();
    arc.SetTipPoint(&lastStart, nullptr);
    return JoinAgain(flags & kJoinCancelOverlap);
  }
  return Append();
}

// After a segment: cut where the arc starts on it or crosses it, or where
// the arc starts on its carrier ahead; else extended to meet, or closed.
int CRoElemArray::ArcJoin::AfterLine() {
  const DtLine line = last.m_Line;
  const CStLine carrier(&lastStart, Angle(lastStart, lastEnd));
  if (OnSegment(line, arcStart)) {
    TrimLast(arcStart);
    return Append();
  }
  DPoint crossings[2]{};
  if (SegmentArcCrossings(line, arc, arcStart, crossings) > 0) return AtLineCrossing(carrier, crossings[0]);
  if (carrier.IsOnLine(&arcStart) && carrier.PosFB(&arcStart) > 0) {
    TrimLast(arcStart);
    return Append();
  }
  DPoint meeting{0, 0};
  if ((flags & kJoinExtendCurves) && SegmentExtensionMeetsArc(line, carrier, arc, arcStart, &meeting)) {
    TrimLast(meeting);
    arc.SetTipPoint(&meeting, nullptr);
    return Append();
  }
  return CloseAfterLine(line, carrier);
}

// The arc crosses the segment first at x.
int CRoElemArray::ArcJoin::AtLineCrossing(const CStLine& carrier, const DPoint& x) {
  if (Same(x, lastStart) && Same(x, arcEnd)) {
    RemoveLast();
    return 0;
  }
  if (Same(x, lastStart)) {
    RemoveLast();
    arc.SetTipPoint(&x, nullptr);
    return JoinAgain(flags & kJoinCancelOverlap);
  }
  if (Same(x, arcEnd)) return 0;
  CDtArc moved(arc);
  moved.SetTipPoint(&x, nullptr);
  if (carrier.PosFB(&x) < 0 || moved.GetOpenAngle() - arc.GetOpenAngle() > 180) {
    chain.AddConnector(lastEnd, arcStart, BothMarks(param));
    return Append();
  }
  TrimLast(x);
  arc = moved;
  return Append();
}

// Closing along the carrier and the arc's backward tangent.
int CRoElemArray::ArcJoin::CloseAfterLine(const DtLine& line, const CStLine& carrier) {
  const CStLine backward = Backward(arcStart, arc.start, arc.IsCW());
  DPoint x{0, 0};
  const StLine backwardRec = backward;
  if (!carrier.GetCrossPoint(&backwardRec, &x)) {
    MeetAlongCarrier(line);
  } else if (carrier.PosFB(&x) >= 0 && backward.PosFB(&x) >= 0) {
    TrimLast(x);
    chain.AddConnector(x, arcStart, ConnMark(param));
  } else if (!cancelOverlap) {
    chain.AddConnector(lastEnd, arcStart, BothMarks(param));
  } else if (carrier.PosFB(&x) < 0 && carrier.IsOnLine(&arcStart)) {
    RemoveLast();
    return JoinAgain(flags);
  } else if (carrier.PosFB(&arcStart) >= 0 && backward.PosFB(&lastEnd) >= 0) {
    chain.AddConnector(lastEnd, arcStart, ConnMark(param));
  } else if (OnArc(arc, lastEnd)) {
    arc.SetTipPoint(&lastEnd, nullptr);
  } else {
    chain.AddConnector(lastEnd, arcStart, BothMarks(param));
  }
  return Append();
}

// The backward tangent runs along the carrier: the segment and the arc are
// cut where the carrier first meets the arc, or a connector closes the gap.
void CRoElemArray::ArcJoin::MeetAlongCarrier(const DtLine& line) {
  DPoint crossings[2]{}, onArc[2]{};
  DtArc rec = arc.GetDt();
  const int count = CDtLine(line).GetCrossPointEx(&rec, &crossings[0], &crossings[1]);
  int onArcCount = 0;
  for (int i = 0; i < count; ++i)
    if (OnArc(arc, crossings[i])) onArc[onArcCount++] = crossings[i];
  if (onArcCount == 0) {
    chain.AddConnector(lastEnd, arcStart, BothMarks(param));
    return;
  }
  const DPoint nc = arc.center;
  CDPointArray::SortArray(onArc, onArcCount, &nc, arc.start, arc.IsCW() ? 0 : 1);
  TrimLast(onArc[0]);
  arc.SetTipPoint(&onArc[0], nullptr);
}

// After an arc: cut where the arc starts on the last one or where they
// cross; else extended to meet along their circles, or closed.
int CRoElemArray::ArcJoin::AfterArc() {
  const CDtArc& l = last.m_Arc;
  const DPoint lc = l.center, nc = arc.center;
  if (OnArc(l, arcStart)) {
    TrimLast(arcStart);
    return Append();
  }
  if (ZERO(lc.x - nc.x) && ZERO(lc.y - nc.y) && ZERO(l.radius - arc.radius) && OnArc(l, arcEnd)) {
    TrimLast(arcEnd);
    return 0;
  }
  DPoint crossings[2]{};
  bool atLastStart = false;
  const int count = ArcArcCrossings(l, arc, lastStart, crossings, &atLastStart);
  if (count == 2) {
    TrimLast(crossings[1]);
    arc.SetTipPoint(&crossings[1], nullptr);
    return Append();
  }
  if (count == 1) {
    if (atLastStart) {
      RemoveLast();
      return JoinAgain(flags & kJoinCancelOverlap);
    }
    if (Same(crossings[0], arcEnd)) return 0;
    TrimLast(crossings[0]);
    arc.SetTipPoint(&crossings[0], nullptr);
    return Append();
  }
  if (OnArc(arc, lastEnd)) {
    arc.SetTipPoint(&lastEnd, nullptr);
    return Append();
  }
  DPoint meeting{0, 0};
  if ((flags & kJoinExtendCurves) && ArcExtensionsMeet(l, arc, lastStart, lastEnd, arcStart, &meeting)) {
    TrimLast(meeting);
    arc.SetTipPoint(&meeting, nullptr);
    return Append();
  }
  CRoElem closing(&arc);
  return chain.CloseCurves(lastIndex, last, Backward(arcStart, arc.start, arc.IsCW()), arcStart, arc.radius,
                           kCloseArcAfterArc, closing, param);
}

// After an elliptic arc: cut where they cross, where the arc passes the
// ellipse's end or starts on the ellipse; else extended along the ellipse,
// or closed.
int CRoElemArray::ArcJoin::AfterEllipse() {
  CDtEllipse& l = last.m_Ellipse;
  const DPoint lc = l.center;
  DPoint crossings[4]{};
  DtArc rec = arc.GetDt();
  const int count = l.GetCrossPoint(&rec, crossings);
  if (count > 1) ForwardFromStart(crossings, count, lc, lastStart, l.IsCW());
  if (count >= 2) {
    TrimLast(crossings[1]);
    arc.SetTipPoint(&crossings[1], nullptr);
    return Append();
  }
  if (count == 1) {
    if (Same(crossings[0], lastStart)) {
      RemoveLast();
      return JoinAgain(flags & kJoinCancelOverlap);
    }
    TrimLast(crossings[0]);
    if (Same(crossings[0], arcEnd)) return 0;
    arc.SetTipPoint(&crossings[0], nullptr);
    return Append();
  }
  if (OnArc(arc, lastEnd)) {
    arc.SetTipPoint(&lastEnd, nullptr);
    return Append();
  }
  if (OnEll(l, arcStart)) {
    TrimLast(arcStart);
    return Append();
  }
  if (flags & kJoinExtendCurves) {
    DPoint meetings[4]{};
    const int meetingCount = l.GetCrossPointEx(&rec, meetings);
    if (meetingCount > 0) {
      const DPoint nc = arc.center;
      CDPointArray::SortArray(meetings, meetingCount, &nc, arc.start, arc.IsCW() ? 0 : 1);
      arc.SetTipPoint(&meetings[0], nullptr);
      TrimLast(meetings[0]);
      return Append();
    }
  }
  CRoElem closing(&arc);
  return chain.CloseCurves(lastIndex, last, Backward(arcStart, arc.start, arc.IsCW()), arcStart, arc.radius,
                           kCloseArcAfterEllipse, closing, param);
}

int CRoElemArray::ConnectFullCurve(int li, CRoElem& last, CRoElem& n, LONG param) {
  DPoint pts[4]{};
  int k = 0;
  DPoint l0{0, 0}, l1{0, 0};
  last.GetTipPoint(&l0, &l1);
  const bool arcN = n.IsArc();
  if (last.IsLine()) {
    const DtLine l = last.m_Line;
    if (arcN) {
      DtArc a = n.m_Arc.GetDt();
      roCalInslc(&l, &a, pts, &k);
    } else {
      DtEllipse e = n.m_Ellipse.GetDt();
      k = CDtLine::GetCrossPointLE(&l, &e, &pts[0], &pts[1], nullptr);
    }
    if (k > 1) CDPointArray::SortArray(pts, k, atan2d(l.end.y - l.start.y, l.end.x - l.start.x));
  } else if (last.IsArc() || last.IsEllipse()) {
    DtArc la = last.m_Arc.GetDt();
    DtEllipse le = last.m_Ellipse.GetDt();
    if (arcN) {
      DtArc a = n.m_Arc.GetDt();
      if (last.IsArc())
        roCalIns2c(&la, &a, pts, &k);
      else
        k = last.m_Ellipse.GetCrossPoint(&a, pts);
    } else {
      DtEllipse e = n.m_Ellipse.GetDt();
      if (last.IsArc())
        roCalInsce(&la, &e, pts, &k);
      else
        roCalIns2e(&le, &e, pts, &k);
    }
    const DPoint c = last.IsArc() ? DPoint(last.m_Arc.center) : DPoint(last.m_Ellipse.center);
    const bool cw = last.IsArc() ? last.m_Arc.IsCW() : last.m_Ellipse.IsCW();
    if (k > 1) BackFromEnd(pts, k, c, l1, cw);
  }
  if (k <= 0) return -1;
  SetLastEnd(li, last, pts[0]);
  n.SetTipPoint(&pts[0], nullptr);
  return AddElem(n, param);
}

// ---------------------------------------------------------------------------
// Elliptic arcs

// Joining an elliptic arc: the chain's last joinable element and its tips,
// and the elliptic arc as the steps cut it with the tips it came with.
struct CRoElemArray::EllipseJoin {
  EllipseJoin(CRoElemArray& chain, int lastIndex, const DtEllipse& ellipse, LONG param, unsigned long flags);

  // The elliptic arc as it now is appended, or joined again after the last
  // element was removed.
  int Append() { return chain.AddElem(curve, param); }
  int JoinAgain() const;
  void TrimLast(const DPoint& x) { chain.SetLastEnd(lastIndex, last, x); }
  void RemoveLast() { chain.Remove(lastIndex, 1); }

  int AtLastEnd();
  int AfterLine();
  int CloseAfterLine();
  int AfterCurve();

  CRoElemArray& chain;
  const LONG param;
  const unsigned long flags;
  const bool cancelOverlap;
  const int lastIndex;
  CRoElem last;
  DPoint lastStart{0, 0}, lastEnd{0, 0};
  CRoElem curve;
  CDtEllipse& ellipse;  // the elliptic arc in curve
  DPoint ellipseStart{0, 0}, ellipseEnd{0, 0};
  const double radius;  // the first radius, scale of the angle tolerance
};

CRoElemArray::EllipseJoin::EllipseJoin(CRoElemArray& chain, int lastIndex, const DtEllipse& ellipse, LONG param,
                                       unsigned long flags)
    : chain(chain),
      param(param),
      flags(flags),
      cancelOverlap((flags & kJoinCancelOverlap) != 0),
      lastIndex(lastIndex),
      curve(&ellipse),
      ellipse(curve.m_Ellipse),
      radius(curve.m_Ellipse.radius1) {
  chain.GetElem(lastIndex, &last);
}

int CRoElemArray::EllipseJoin::JoinAgain() const {
  const DtEllipse rec = ellipse.GetDt();
  return chain.ConnectDt(&rec, param, flags & kJoinCancelOverlap);
}

int CRoElemArray::ConnectDt(const DtEllipse* ellIn, LONG param, unsigned long flags) {
  const int li = FindLastJoinable();
  if (li < 0) return AddDt(ellIn, param);
  EllipseJoin join(*this, li, *ellIn, param, flags);
  if (join.ellipse.IsFull()) return ConnectFullCurve(li, join.last, join.curve, param);
  if (!join.last.GetTipPoint(&join.lastStart, &join.lastEnd)) return AddDt(ellIn, param);
  join.ellipse.GetTipPoint(&join.ellipseStart, &join.ellipseEnd);
  if (Same(join.ellipseStart, join.lastStart)) {
    join.RemoveLast();
    return join.Append();
  }
  if (Same(join.ellipseStart, join.lastEnd)) return join.AtLastEnd();
  if (join.last.IsLine()) return join.AfterLine();
  if (join.last.IsArc() || join.last.IsEllipse()) return join.AfterCurve();
  return join.Append();
}

// The elliptic arc starts where the last element ends: one running back
// along the last one cancels the overlap when asked to.
int CRoElemArray::EllipseJoin::AtLastEnd() {
  if (!last.IsEllipse()) return Append();
  const CDtEllipse& l = last.m_Ellipse;
  const DPoint lc = l.center, nc = ellipse.center;
  const bool opposite = ZERO(l.radius1 - ellipse.radius1) && ZERO(l.radius2 - ellipse.radius2) &&
                        ZEROANGLE(roCaAngleSub(l.rotation, ellipse.rotation), radius) && l.IsCW() != ellipse.IsCW() &&
                        ZERO(lc.x - nc.x) && ZERO(lc.y - nc.y);
  if (!opposite || !cancelOverlap) return Append();
  if (Same(ellipseEnd, lastStart)) {
    RemoveLast();
    return -1;
  }
  if (OnEll(l, ellipseEnd)) {
    TrimLast(ellipseEnd);
    return -1;
  }
  if (OnEll(ellipse, lastStart)) {
    RemoveLast();
    ellipse.SetTipPoint(&lastStart, nullptr);
    return JoinAgain();
  }
  return Append();
}

// After a segment: cut where the elliptic arc first crosses it, or closed.
int CRoElemArray::EllipseJoin::AfterLine() {
  const DtEllipse rec = ellipse.GetDt();
  const DtLine line = last.m_Line;
  DPoint crossings[2]{};
  const int count = CDtLine::GetCrossPointLE(&line, &rec, &crossings[0], &crossings[1], nullptr);
  if (count > 1) CDPointArray::SortArray(crossings, count, atan2d(lastEnd.y - lastStart.y, lastEnd.x - lastStart.x));
  if (count <= 0) return CloseAfterLine();
  const DPoint x = crossings[0];
  if (Same(x, lastStart)) {
    RemoveLast();
    if (Same(x, ellipseEnd)) return 0;
    ellipse.SetTipPoint(&x, nullptr);
    return JoinAgain();
  }
  TrimLast(x);
  if (Same(x, ellipseEnd)) return 0;
  ellipse.SetTipPoint(&x, nullptr);
  return Append();
}

// Closing along the segment's carrier and the elliptic arc's tangent at its
// start.
int CRoElemArray::EllipseJoin::CloseAfterLine() {
  DPoint tp{0, 0};
  double dir = 0;
  ellipse.GetTangentVector(ellipse.start, &tp, &dir);
  const CStLine tangent(&tp, dir), carrier(&lastStart, atan2d(lastEnd.y - lastStart.y, lastEnd.x - lastStart.x));
  DPoint x{0, 0};
  const StLine tangentRec = tangent;
  if (!carrier.GetCrossPoint(&tangentRec, &x)) {
    chain.AddConnector(lastEnd, ellipseStart, ConnMark(param));
  } else if (carrier.PosFB(&x) >= 0 && tangent.PosFB(&x) <= 0) {
    TrimLast(x);
    chain.AddConnector(x, ellipseStart, ConnMark(param));
  } else {
    chain.AddConnector(lastEnd, ellipseStart, BothMarks(param));
  }
  return Append();
}

// After an arc or an elliptic arc: cut where they cross, where the elliptic
// arc passes the last one's end or starts on it; else closed.
int CRoElemArray::EllipseJoin::AfterCurve() {
  const DtEllipse rec = ellipse.GetDt();
  const bool arcL = last.IsArc();
  DPoint crossings[4]{};
  int count = 0;
  if (arcL) {
    DtArc la = last.m_Arc.GetDt();
    roCalInsce(&la, &rec, crossings, &count);
  } else {
    DtEllipse le = last.m_Ellipse.GetDt();
    roCalIns2e(&le, &rec, crossings, &count);
  }
  const DPoint lc = arcL ? DPoint(last.m_Arc.center) : DPoint(last.m_Ellipse.center);
  const bool lcw = arcL ? last.m_Arc.IsCW() : last.m_Ellipse.IsCW();
  if (count > 1) ForwardFromStart(crossings, count, lc, lastStart, lcw);
  if (count >= 2) {
    TrimLast(crossings[1]);
    ellipse.SetTipPoint(&crossings[1], nullptr);
    return Append();
  }
  if (count == 1) {
    if (Same(crossings[0], lastStart)) {
      RemoveLast();
      return JoinAgain();
    }
    TrimLast(crossings[0]);
    if (Same(crossings[0], ellipseEnd)) return 0;
    ellipse.SetTipPoint(&crossings[0], nullptr);
    return Append();
  }
  if (OnEll(ellipse, lastEnd)) {
    ellipse.SetTipPoint(&lastEnd, nullptr);
    return Append();
  }
  if (last.IsOnLine(&ellipseStart)) {
    TrimLast(ellipseStart);
    return Append();
  }
  return chain.CloseCurves(lastIndex, last, Backward(ellipseStart, ellipse.start, ellipse.IsCW()), ellipseStart,
                           radius, kCloseOther, curve, param);
}

int CRoElemArray::ConnectElemCurve(const CRoElem& e, LONG param, unsigned long flags) {
  if (e.IsArc()) {
    const DtArc a = e.m_Arc.GetDt();
    return ConnectDt(&a, param, flags);
  }
  if (e.IsEllipse()) {
    const DtEllipse el = e.m_Ellipse.GetDt();
    return ConnectDt(&el, param, flags);
  }
  return -1;
}
