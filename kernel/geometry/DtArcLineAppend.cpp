// Arc-line chain: appending lines and arcs with trimming, extension and
// connectors, corner-arc angles, end-point moves and cut points.
#include <cmath>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "geometry/DtArcLine.h"
#include "geometry/DtPoint.h"
#include "geometry/StLine.h"

namespace DtArcLineAppend_detail {

constexpr double kJoint = 0.0001;  // joint tolerance of the chain joins
constexpr double kTwoPi = 6.283185307179586;

bool MeetJoint(const DPoint& a, const DPoint& b) {
  return std::fabs(a.x - b.x) < kJoint && std::fabs(a.y - b.y) < kJoint;
}
bool MeetTol(const DPoint& a, const DPoint& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}
double Dir(const DPoint& a, const DPoint& b) { return atan2d(b.y - a.y, b.x - a.x); }
double Dist(const DPoint& a, const DPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }
DPoint Along(const DPoint& p, double angle, double len) { return DPoint{p.x + len * cosd(angle), p.y + len * sind(angle)}; }

// Counter-clockwise sweep (0 ... 360) of an arc.
double Open(const DtArc& a) {
  double s = (a.flags & DTARC_CW) ? a.end : a.start;
  double e = (a.flags & DTARC_CW) ? a.start : a.end;
  roCalArcAngle360(&s, &e);
  return e - s;
}
// Direction of travel at the point of the arc at the given angle.
double TravelAt(const DtArc& a, double angle) { return (a.flags & DTARC_CW) ? angle - 90 : angle + 90; }
DPoint PointAt(const DtArc& a, double angle) {
  const DPoint c = a.center;
  return DPoint{c.x + a.radius * cosd(angle), c.y + a.radius * sind(angle)};
}
bool OnCircle(const DtArc& a, const DPoint& p) {
  const DPoint c = a.center;
  return ZERO(Dist(c, p) - a.radius) != 0;
}
// Side of p against the directed line p1 -> p2; 0 also for a degenerate line.
int SideOf(const DPoint& p1, const DPoint& p2, const DPoint& p) {
  int side = 0;
  if (roCalPoslnCore(&p1, &p2, &p, &side) != 0) return 0;
  return side;
}
int PosFB(const DPoint& base, double angle, const DPoint& p) { return CStLine(&base, angle).PosFB(&p); }

}  // namespace DtArcLineAppend_detail

int CDtArcLine::AddArc(const DtArc* arc) {
  const DtArc a = *arc;
  const double t = roCalErrDistGet();
  if (!(std::fabs(a.radius) >= t)) return 0;
  double s = 0, e = 0;
  roCalArcAngleCCW(&a, &s, &e);
  const double sweep = e - s;
  const double param = (a.flags & DTARC_CW) ? a.radius : -a.radius;
  int result = 1;
  if (sweep > 180 && !roCalArcAngleIsSame(180, sweep, a.radius)) {
    const DPoint mid = DtArcLineAppend_detail::PointAt(a, s + sweep / 2);
    AddPoint(&mid, param);
    result = 2;
  }
  const DPoint end = DtArcLineAppend_detail::PointAt(a, a.end);
  AddPoint(&end, param);
  return result;
}

double CDtArcLine::GetTangentAngle(int i, int end) const {
  CDtLineArc e;
  if (!GetDt(i, &e)) return 0;
  if (e.IsArc()) {
    const DtArc a = e.m_Arc;
    return DtArcLineAppend_detail::TravelAt(a, end ? a.end : a.start);
  }
  return DtArcLineAppend_detail::Dir(e.m_Line.start, e.m_Line.end);
}

namespace DtArcLineAppend_detail {

// Fills the angles and direction of a corner arc from p (end of the first
// element) to q (start of the second) about the arc's centre; the reference
// line decides the turning direction.
int CornerAngles(DtArc* arc, const DPoint& p, const DPoint& q, const DPoint& ref1, const DPoint& ref2) {
  const DPoint c = arc->center;
  const double r = arc->radius;
  const int side = SideOf(ref1, ref2, c);
  uint16_t flags = static_cast<uint16_t>(arc->flags & ~(DTARC_CW | DTARC_FULL));
  if (side > 0) flags = static_cast<uint16_t>(flags | DTARC_CW);
  arc->flags = flags;
  arc->start = atan2d(p.y - c.y, p.x - c.x);
  arc->end = atan2d(q.y - c.y, q.x - c.x);
  double s = 0, e = 0;
  const DtArc copy = *arc;
  roCalArcAngleCCW(&copy, &s, &e);
  const double opening = e - s;
  if (opening <= 180) return 1;
  if (roCalArcAngleIsSame(180, opening, r)) {
    const double st = arc->start;
    arc->end = (flags & DTARC_CW) ? st - 180 : st + 180;
    return 1;
  }
  return 0;
}

}  // namespace DtArcLineAppend_detail

int CDtArcLine::CalCornerArcAngle(DtArc* arc, const CDtLine& first, const CDtLine& second) {
  return DtArcLineAppend_detail::CornerAngles(arc, first.end, second.start, first.start, first.end);
}

int CDtArcLine::CalCornerArcAngle(DtArc* arc, const CDtLine& first, const CDtArc& second) {
  const DtArc b = second;
  return DtArcLineAppend_detail::CornerAngles(arc, first.end, DtArcLineAppend_detail::PointAt(b, b.start), first.start,
                                              first.end);
}

int CDtArcLine::CalCornerArcAngle(DtArc* arc, const CDtArc& first, const CDtLine& second) {
  const DtArc a = first;
  return DtArcLineAppend_detail::CornerAngles(arc, DtArcLineAppend_detail::PointAt(a, a.end), second.start,
                                              second.start, second.end);
}

int CDtArcLine::CalCornerArcAngle(DtArc* arc, const CDtArc& first, const CDtArc& second) {
  const DtArc a = first, b = second;
  const DPoint q = DtArcLineAppend_detail::PointAt(b, b.start);
  const DPoint q2 = DtArcLineAppend_detail::Along(q, DtArcLineAppend_detail::TravelAt(b, b.start), 1.0);
  return DtArcLineAppend_detail::CornerAngles(arc, DtArcLineAppend_detail::PointAt(a, a.end), q, q, q2);
}

int CDtArcLine::CalCornerArcAngle(DtArc* arc, const CDtLineArc& first, const CDtLineArc& second) {
  const int k1 = first.GetEtype(), k2 = second.GetEtype();
  if (k1 == CDtLineArc::ETYPE_LINE && k2 == CDtLineArc::ETYPE_LINE)
    return CalCornerArcAngle(arc, CDtLine(first.m_Line), CDtLine(second.m_Line));
  if (k1 == CDtLineArc::ETYPE_LINE && k2 == CDtLineArc::ETYPE_ARC)
    return CalCornerArcAngle(arc, CDtLine(first.m_Line), CDtArc(second.m_Arc));
  if (k1 == CDtLineArc::ETYPE_ARC && k2 == CDtLineArc::ETYPE_LINE)
    return CalCornerArcAngle(arc, CDtArc(first.m_Arc), CDtLine(second.m_Line));
  if (k1 == CDtLineArc::ETYPE_ARC && k2 == CDtLineArc::ETYPE_ARC)
    return CalCornerArcAngle(arc, CDtArc(first.m_Arc), CDtArc(second.m_Arc));
  return 0;
}

int CDtArcLine::UpdateEndPoint(CDtArcLine& chain, int i, const DPoint* p) {
  CDtLineArc before;
  if (!chain.GetDt(i, &before)) return 1;
  ArcLine a, b;
  chain.GetDt(i, &a, &b);
  const int endIndex = (i + 1 < chain.GetCount()) ? i + 1 : 0;
  bool keep;
  if (before.IsArc()) {
    const double dirBefore = DtArcLineAppend_detail::TravelAt(before.m_Arc, before.m_Arc.start);
    CDtArcLine& c = chain;
    ArcLine moved = b;
    moved.point = *p;
    c.m_aData[endIndex] = moved;
    CDtLineArc after;
    c.GetDt(i, &after);
    const double dirAfter = after.IsArc() ? DtArcLineAppend_detail::TravelAt(after.m_Arc, after.m_Arc.start)
                                          : DtArcLineAppend_detail::Dir(after.m_Line.start, after.m_Line.end);
    keep = std::fabs(roCaAngleSub(dirBefore, dirAfter)) <= 90;
    if (keep) return 1;
  } else {
    const double d = roCaAngleSub(DtArcLineAppend_detail::Dir(a.point, b.point), DtArcLineAppend_detail::Dir(a.point, *p));
    keep = std::fabs(d) <= 90;
    if (keep) {
      ArcLine moved = b;
      moved.point = *p;
      chain.m_aData[endIndex] = moved;
      return 1;
    }
  }
  chain.m_aData.RemoveAt(endIndex);
  if (i == 0 && chain.GetCount() > 0) chain.m_aData.RemoveAt(0);
  return 0;
}

int CDtArcLine::CutElem(CDtArcLine& chain, int i, const DPoint* points, int count) {
  CDtLineArc e;
  if (!chain.GetDt(i, &e) || points == nullptr) return 0;
  DPoint s{0, 0}, f{0, 0};
  ArcLine va, vb;
  chain.GetDt(i, &va, &vb);
  s = va.point;
  f = vb.point;
  double param = 0.0;
  if (e.IsArc()) param = (e.m_Arc.flags & DTARC_CW) ? e.m_Arc.radius : -e.m_Arc.radius;
  int inserted = 0;
  for (int k = 0; k < count; ++k) {
    const DPoint p = points[k];
    if (DtArcLineAppend_detail::MeetTol(p, s) || DtArcLineAppend_detail::MeetTol(p, f)) continue;
    const bool on = e.IsArc() ? roCalOnArc(&e.m_Arc, &p) != 0 : roCalOnlinCore(&s, &f, &p) == 0;
    if (!on) continue;
    const ArcLine v{p, param};
    const int at = i + 1 + inserted;
    if (at < chain.GetCount())
      chain.m_aData.InsertAt(at, v);
    else
      chain.m_aData.Add(v);
    ++inserted;
  }
  return inserted;
}

void CDtArcLine::AddDt(const CDtLineArc& elem) {
  if (elem.IsLine()) {
    CDtLine l(elem.m_Line);
    AddDtLine(l, 1, 0, 1, 0.0);
  } else if (elem.IsArc()) {
    CDtArc a(elem.m_Arc);
    AddDtArc(a, 1, 0, 1, 0.0);
  }
}

namespace DtArcLineAppend_detail {

// What a join step decided: go on with the next rule, start the join over
// (the chain or the element changed), or finish with the append's result.
struct Outcome {
  enum Kind { kGoOn, kRestart, kDone } kind;
  int result;
};
constexpr Outcome GoOn() { return Outcome{Outcome::kGoOn, 0}; }
constexpr Outcome Restart() { return Outcome{Outcome::kRestart, 0}; }
constexpr Outcome Done(int result) { return Outcome{Outcome::kDone, result}; }

}  // namespace DtArcLineAppend_detail

// Appending a line: the arguments, and what each attempt reads of the line
// and of the chain's last element.
struct CDtArcLine::LineJoin {
  using Outcome = DtArcLineAppend_detail::Outcome;

  LineJoin(CDtArcLine& chain, CDtLine& line, int mode, int overlap, int corner, double reach)
      : chain(chain), line(line), mode(mode), overlap(overlap), corner(corner), reach(reach) {
    if (reach > tol) this->corner = 1;
  }

  CDtArcLine& chain;
  CDtLine& line;      // the line appended; its start moves to the junction
  int mode;           // join mode; 0 after a restart that cut the chain back
  const int overlap;  // nonzero: a line running back over the last line shortens it
  int corner;         // nonzero: gaps after an arc are closed by tangents, not by extending the arc
  const double reach;  // above the error distance: corners are cut back by this distance
  const double tol = roCalErrDistGet();

  // Read at each attempt.
  DPoint start{0, 0}, end{0, 0};          // the line's ends
  int count = 0;                          // vertices of the chain
  DPoint lastStart{0, 0}, lastEnd{0, 0};  // ends of the chain's last element
  double lastParam = 0;                   // its arc parameter
  DtArc lastArc{};                        // its arc when it is one
  double lineDir = 0;                     // direction of the line
  double lastDir = 0;                     // direction of a last line
  DPoint arcEnd{0, 0};                    // end of a last arc
  double arcEndDir = 0;                   // its direction of travel there

  Outcome Attempt();
  Outcome JoinEmpty();
  Outcome AfterLine();
  Outcome FollowLastLine();
  Outcome JoinAtCrossing(const DPoint& cross);
  Outcome CutReachAtCrossing();
  bool JoinReachLines(const DPoint& lastReach, const DPoint& lineReach);
  Outcome JoinWithoutCrossing();
  Outcome AfterArc();
  Outcome TrimLastArc();
  Outcome ExtendLastArc();
  Outcome JoinAlongEndTangent();
  Outcome JoinBehindEndTangent();

  ArcLine& LastVertex() { return chain.m_aData[chain.GetCount() - 1]; }
  // Removes the last vertex, and the first with it when that leaves one alone.
  void RemoveLastElement() {
    const int n = chain.GetCount();
    chain.m_aData.RemoveAt(n - 1);
    if (n == 2) chain.m_aData.RemoveAt(0);
  }
  int AppendEnd() {
    const DPoint e = line.end;
    chain.AddPoint(&e, 0.0);
    return 1;
  }
  // A connector to the line's start; a recorded one is listed as a turn.
  void AddConnector(bool recorded) {
    const DPoint s = line.start;
    if (recorded)
      chain.TurnArcPointAdd(&s);
    else
      chain.AddPoint(&s, 0.0);
  }
};

CDtArcLine::LineJoin::Outcome CDtArcLine::LineJoin::Attempt() {
  using namespace DtArcLineAppend_detail;
  start = line.start;
  end = line.end;
  count = chain.GetCount();
  if (count < 2) return JoinEmpty();
  lastStart = chain.m_aData[count - 2].point;
  lastEnd = chain.m_aData[count - 1].point;
  lastParam = chain.m_aData[count - 1].param;
  const bool lastIsArc = CalArcPPA(&lastStart, &lastEnd, lastParam, &lastArc) != 0;
  // Replacement of the last element.
  if (MeetJoint(start, lastStart)) {
    RemoveLastElement();
    if (count == 2) return Restart();
    return Done(AppendEnd());
  }
  // Going back to the last element's start.
  if (MeetJoint(end, lastStart) && !lastIsArc && !MeetJoint(start, lastEnd)) {
    RemoveLastElement();
    return Done(0);
  }
  lineDir = Dir(start, end);
  return lastIsArc ? AfterArc() : AfterLine();
}

CDtArcLine::LineJoin::Outcome CDtArcLine::LineJoin::JoinEmpty() {
  using namespace DtArcLineAppend_detail;
  chain.m_nClose = 0;
  chain.AddPoint(&start, 0.0);
  if (!(Dist(start, end) >= tol)) return Done(0);
  return Done(AppendEnd());
}

// Line after line.
CDtArcLine::LineJoin::Outcome CDtArcLine::LineJoin::AfterLine() {
  using namespace DtArcLineAppend_detail;
  if (!(Dist(lastStart, lastEnd) >= tol)) {
    RemoveLastElement();
    return Restart();
  }
  DPoint foot{0, 0};
  double dist = 0;
  if (roCalPerlnCore(&start, &end, &lastEnd, &foot, &dist) == 0 && dist < tol) return FollowLastLine();
  const CDtLine last(&lastStart, &lastEnd);
  const DtLine added{start, end};
  DPoint cross{0, 0};
  lastDir = Dir(lastStart, lastEnd);
  if (!last.IsParallel(&added) && roCalIns2lCore(&lastStart, &lastEnd, &start, &end, &cross))
    return JoinAtCrossing(cross);
  return JoinWithoutCrossing();
}

// The line passes through the last line's end.
CDtArcLine::LineJoin::Outcome CDtArcLine::LineJoin::FollowLastLine() {
  using namespace DtArcLineAppend_detail;
  line.start = lastEnd;
  if (!overlap) return Done(AppendEnd());
  if (MeetJoint(end, lastStart)) {
    RemoveLastElement();
    return Done(0);
  }
  const DPoint movedStart = line.start;
  if (roCalOnlinCore(&movedStart, &end, &lastStart) == 0) {
    line.start = lastStart;
    RemoveLastElement();
    return Restart();
  }
  if (roCalOnlinCore(&lastStart, &lastEnd, &end) == 0) {
    LastVertex().point = end;
    return Done(0);
  }
  return Done(AppendEnd());
}

CDtArcLine::LineJoin::Outcome CDtArcLine::LineJoin::JoinAtCrossing(const DPoint& cross) {
  using namespace DtArcLineAppend_detail;
  if (reach > tol) return CutReachAtCrossing();
  if (MeetTol(cross, lastStart)) {
    mode = 0;
    RemoveLastElement();
    line.start = cross;
    return Restart();
  }
  if (PosFB(lastStart, lastDir, cross) <= 0) {
    AddConnector(true);
    return Done(AppendEnd());
  }
  if (Dist(end, cross) < tol && mode == 0) {
    LastVertex() = ArcLine{cross, 0.0};
    return Done(0);
  }
  if (PosFB(end, lineDir, cross) >= 0) {
    AddConnector(true);
    return Done(AppendEnd());
  }
  if (mode != 0 || roCalOnlinCore(&lastStart, &lastEnd, &cross) == 0 || roCalOnlinCore(&start, &end, &cross) == 0) {
    line.start = cross;
    LastVertex() = ArcLine{cross, 0.0};
    return Done(AppendEnd());
  }
  AddConnector(false);
  return Done(AppendEnd());
}

CDtArcLine::LineJoin::Outcome CDtArcLine::LineJoin::CutReachAtCrossing() {
  using namespace DtArcLineAppend_detail;
  const DPoint lastReach = Along(lastEnd, lastDir, reach);
  const DPoint lineReach = (mode == 3) ? start : Along(start, lineDir, -reach);
  if (JoinReachLines(lastReach, lineReach)) return Done(AppendEnd());
  DPoint foot1{0, 0}, foot2{0, 0};
  if (roCalPerlnCore(&lastStart, &lastReach, &lineReach, &foot1, nullptr) == 0 &&
      roCalPerlnCore(&lineReach, &end, &lastReach, &foot2, nullptr) == 0 && 2 * reach - Dist(lastEnd, start) > tol) {
    chain.AddPoint(&start, 0.0);
    return Done(AppendEnd());
  }
  LastVertex() = ArcLine{lastReach, 0.0};
  chain.AddPoint(&lineReach, 0.0);
  return Done(AppendEnd());
}

// Moves the last vertex to where the last line reaching on to lastReach and
// the line reaching back to lineReach cross, when they do.
bool CDtArcLine::LineJoin::JoinReachLines(const DPoint& lastReach, const DPoint& lineReach) {
  using namespace DtArcLineAppend_detail;
  DPoint meet{0, 0};
  if (roCalIns2lCore(&lastStart, &lastReach, &lineReach, &end, &meet) &&
      roCalOnlinCore(&lastStart, &lastReach, &meet) == 0 && roCalOnlinCore(&lineReach, &end, &meet) == 0) {
    LastVertex() = ArcLine{meet, 0.0};
    return true;
  }
  return false;
}

// Parallel lines, or lines that do not cross.
CDtArcLine::LineJoin::Outcome CDtArcLine::LineJoin::JoinWithoutCrossing() {
  using namespace DtArcLineAppend_detail;
  const int side = SideOf(start, end, lastEnd);
  if (side == 0) {
    if (MeetTol(end, lastStart)) AddConnector(true);
    return Done(AppendEnd());
  }
  if (reach > tol) {
    const DPoint lastReach = Along(lastEnd, lastDir, reach);
    const DPoint lineReach = Along(start, lineDir, -reach);
    if (JoinReachLines(lastReach, lineReach)) return Done(AppendEnd());
    LastVertex() = ArcLine{lastReach, 0.0};
    chain.AddPoint(&lineReach, 0.0);
    return Done(AppendEnd());
  }
  if (mode == 0) {
    AddConnector(true);
    return Done(AppendEnd());
  }
  if (PosFB(lastEnd, lastDir, start) > 0) {
    AddConnector(false);
    return Done(AppendEnd());
  }
  DPoint foot{0, 0};
  double startDist = 0, endDist = 0;
  const bool startOnLast = roCalPerlnCore(&lastStart, &lastEnd, &start, &foot, &startDist) == 0 && startDist < kJoint;
  const bool lastEndOnLine = roCalPerlnCore(&start, &end, &lastEnd, &foot, &endDist) == 0 && endDist < kJoint;
  if (startOnLast && lastEndOnLine) {
    chain.m_aData.RemoveAt(count - 1);
  } else if (startOnLast) {
    LastVertex() = ArcLine{start, 0.0};
  } else if (!lastEndOnLine) {
    AddConnector(false);
  }
  return Done(AppendEnd());
}

// Line after arc.
CDtArcLine::LineJoin::Outcome CDtArcLine::LineJoin::AfterArc() {
  using namespace DtArcLineAppend_detail;
  arcEnd = PointAt(lastArc, lastArc.end);
  arcEndDir = TravelAt(lastArc, lastArc.end);
  if (MeetJoint(arcEnd, start)) {
    if (!(Dist(start, end) >= tol)) return Done(0);
    line.start = arcEnd;
    return Done(AppendEnd());
  }
  if (const Outcome trimmed = TrimLastArc(); trimmed.kind != Outcome::kGoOn) return trimmed;
  if (mode != 0 && !corner) {
    if (const Outcome extended = ExtendLastArc(); extended.kind != Outcome::kGoOn) return extended;
  }
  return JoinAlongEndTangent();
}

// The line crosses the last arc: both end at the first crossing along the arc.
CDtArcLine::LineJoin::Outcome CDtArcLine::LineJoin::TrimLastArc() {
  using namespace DtArcLineAppend_detail;
  const DPoint center = lastArc.center;
  DPoint pts[2]{};
  int cnt = 0;
  const DtLine added{start, end};
  roCalInslc(&added, &lastArc, pts, &cnt);
  int k = 0;
  for (int j = 0; j < cnt; ++j)
    if (roCalOnArc(&lastArc, &pts[j])) pts[k++] = pts[j];
  if (k == 0) return GoOn();
  CDPointArray::SortArray(pts, k, &center, lastArc.end, (lastArc.flags & DTARC_CW) ? 0 : 1);
  const DPoint cross = pts[0];
  if (MeetTol(cross, end)) {
    LastVertex().point = cross;
    return Done(0);
  }
  if (std::fabs(roCaAngleSub(lineDir, Dir(cross, end))) > 90) {
    AddConnector(true);
    return Done(AppendEnd());
  }
  line.start = cross;
  if (MeetTol(cross, lastStart)) {
    RemoveLastElement();
    return Restart();
  }
  LastVertex().point = cross;
  return Done(AppendEnd());
}

// The last arc is extended along its circle to where the line meets it.
CDtArcLine::LineJoin::Outcome CDtArcLine::LineJoin::ExtendLastArc() {
  using namespace DtArcLineAppend_detail;
  const DPoint center = lastArc.center;
  DPoint p1{0, 0}, p2{0, 0};
  int cnt = 0;
  DPoint pts[2]{};
  int k = 0;
  if (roCalCrossLCCore(&start, &end, &center, lastArc.radius, &p1, &p2, &cnt) == 0) {
    const DPoint cand[2] = {p1, p2};
    for (int j = 0; j < cnt && j < 2; ++j)
      if (PosFB(end, lineDir, cand[j]) <= 0) pts[k++] = cand[j];
  }
  if (k == 0) return GoOn();
  CDPointArray::SortArray(pts, k, &center, lastArc.end, (lastArc.flags & DTARC_CW) ? 1 : 0);
  line.start = pts[0];
  CDtArc ext(lastArc);
  ext.SetTipPoint(nullptr, &pts[0]);
  chain.m_aData.RemoveAt(count - 1);
  const DtArc extended = ext;
  if (chain.AddArc(&extended) < 1) return Done(0);
  return Done(AppendEnd());
}

// Tangent rules: the line is met by the tangent at the last arc's end.
CDtArcLine::LineJoin::Outcome CDtArcLine::LineJoin::JoinAlongEndTangent() {
  using namespace DtArcLineAppend_detail;
  const DPoint ahead = Along(arcEnd, arcEndDir, 1.0);
  DPoint meet{0, 0};
  const StLine tangentLine{arcEnd, arcEndDir};
  const bool crossed =
      !CDtLine(&start, &end).IsParallel(&tangentLine) && roCalIns2lCore(&arcEnd, &ahead, &start, &end, &meet);
  if (!crossed) {
    DPoint foot{0, 0};
    roCalPerlnCore(&arcEnd, &ahead, &start, &foot, nullptr);
    meet = foot;
  }
  if (MeetTol(meet, arcEnd)) {
    line.start = arcEnd;
    return Done(AppendEnd());
  }
  if (std::fabs(roCaAngleSub(lineDir, Dir(meet, end))) > 90) {
    AddConnector(true);
    return Done(AppendEnd());
  }
  if (!(std::fabs(roCaAngleSub(arcEndDir, Dir(arcEnd, meet))) < 90)) return JoinBehindEndTangent();
  if (reach > tol && Dist(meet, arcEnd) - reach > tol) {
    const DPoint tangentReach = Along(arcEnd, arcEndDir, reach);
    const DPoint lineReach = (mode == 3) ? start : Along(start, lineDir, -reach);
    chain.AddPoint(&tangentReach, 0.0);
    chain.AddPoint(&lineReach, 0.0);
    return Done(AppendEnd());
  }
  CDtLine tangent(&arcEnd, &meet);
  if (chain.AddDtLine(tangent, 1, 0, 1, 0.0) < 1) return Done(0);
  line.start = meet;
  if (crossed || !(Dist(start, end) >= tol)) return Done(AppendEnd());
  // Parallel to the end tangent: a connector from the meet to the line's start.
  if (!MeetTol(start, meet)) chain.AddPoint(&start, 0.0);
  return Done(AppendEnd());
}

// The tangent meets the line behind the last arc's end.
CDtArcLine::LineJoin::Outcome CDtArcLine::LineJoin::JoinBehindEndTangent() {
  using namespace DtArcLineAppend_detail;
  const DPoint center = lastArc.center;
  const double radius = lastArc.radius;
  DPoint p1{0, 0}, p2{0, 0};
  int cnt = 0;
  DPoint pts[2]{};
  int k = 0;
  if (roCalCrossLCCore(&start, &end, &center, radius, &p1, &p2, &cnt) == 0) {
    const DPoint cand[2] = {p1, p2};
    for (int j = 0; j < cnt && j < 2; ++j)
      if (PosFB(start, lineDir, cand[j]) <= 0 && ZERO(Dist(cand[j], center) - radius)) pts[k++] = cand[j];
  }
  if (k > 0) {
    CDPointArray::SortArray(pts, k, lineDir - 180);
    LastVertex().point = pts[0];
    return Done(AppendEnd());
  }
  DPoint foot{0, 0};
  double dist = 0;
  if (CDtLine(&start, &end).Perln(&arcEnd, &foot, &dist) == 0 && dist < kJoint) return Done(AppendEnd());
  if (CDtArc(lastArc).Perln(&start, &foot, &dist) == 0 && dist < kJoint) {
    LastVertex().point = foot;
    return Done(AppendEnd());
  }
  AddConnector(true);
  return Done(AppendEnd());
}

int CDtArcLine::AddDtLine(CDtLine& line, int mode, int overlap, int corner, double reach) {
  LineJoin join(*this, line, mode, overlap, corner, reach);
  // Every restart removes a vertex or moves the line's start onto the chain;
  // the bound only guards against input that is not a number.
  const int guardMax = 2 * GetCount() + 16;
  for (int guard = 0; guard < guardMax; ++guard) {
    const LineJoin::Outcome outcome = join.Attempt();
    if (outcome.kind != LineJoin::Outcome::kRestart) return outcome.result;
  }
  return 0;
}

int CDtArcLine::AddDtArc(CDtArc& arc, int m, int overlap, int corner, double r) {
  using namespace DtArcLineAppend_detail;
  const double t = roCalErrDistGet();
  auto last = [this]() -> ArcLine& { return m_aData[GetCount() - 1]; };
  auto removeB = [this]() {
    const int n = GetCount();
    m_aData.RemoveAt(n - 1);
    if (n == 2) m_aData.RemoveAt(0);
  };
  auto store = [&]() {
    const DtArc a = arc;
    return AddArc(&a);
  };
  auto moveStart = [&](const DPoint& p) { arc.SetTipPoint(&p, nullptr); };
  const int guardMax = 2 * GetCount() + 16;
  bool prepare = true;
  bool degenerate = false;
  double o = 0, rho = 0, p = 0, e0 = 0;
  for (int guard = 0; guard < guardMax; ++guard) {
    if (prepare) {
      prepare = false;
      rho = arc.radius;
      double s0 = 0, e1 = 0;
      const DtArc a0 = arc;
      roCalArcAngleCCW(&a0, &s0, &e1);
      degenerate = !(std::fabs(rho * kTwoPi * (e1 - s0) / 360) >= t);
      if (r > t) corner = 1;
      e0 = std::fabs(rho) < t ? 0.000001 : asind(0.000001 / std::fabs(rho));
      if (((arc.flags & DTARC_FULL) || arc.GetOpenAngle() > 360 - e0) && !degenerate) arc.Normalize();
    }
    o = Open(arc);
    if (arc.flags & DTARC_FULL) o = 360;
    p = (arc.flags & DTARC_CW) ? rho : -rho;
    const DtArc ac = arc;
    const DPoint c = ac.center;
    const DPoint S = PointAt(ac, ac.start), F = PointAt(ac, ac.end);
    const double t2 = TravelAt(ac, ac.start);
    const int n = GetCount();
    if (n < 2) {
      m_nClose = 0;
      AddPoint(&S, 0.0);
      if (degenerate) return 0;
      if (o > 180 && std::fabs(180 - o) >= EPD(rho)) {
        const DPoint mid = arc.GetMiddlePoint();
        AddPoint(&mid, p);
      }
      AddPoint(&F, p);
      return 1;
    }
    if (degenerate) return 0;
    const DPoint A = m_aData[n - 2].point, B = m_aData[n - 1].point;
    const double Bparam = m_aData[n - 1].param;
    auto bridge = [&]() {
      TurnArcPointAdd(&S);
      return store();
    };
    if (MeetJoint(S, A)) {
      removeB();
      if (n == 2) continue;
      return store();
    }
    DtArc l;
    if (CalArcPPA(&A, &B, Bparam, &l)) {
      // The last element is an arc.
      const DPoint cl = l.center;
      const double rl = l.radius;
      const DPoint T = B;
      const double t1 = TravelAt(l, l.end);
      if (rho < t) {
        if (ZERO(Dist(c, cl) - rl)) {
          last().point = c;
          return 0;
        }
        AddPoint(&c, 0.0);
        return 1;
      }
      if (MeetJoint(S, B)) {
        const bool sameCircle = std::fabs(rho - rl) < t && MeetJoint(c, cl);
        const bool opposite = ((ac.flags ^ l.flags) & DTARC_CW) != 0;
        if (sameCircle && opposite) {
          if (overlap && MeetJoint(A, F)) {
            removeB();
            return 0;
          }
          if (roCalOnArc(&ac, &A)) {
            if (!overlap) return store();
            moveStart(A);
            removeB();
            continue;
          }
          if (overlap && roCalOnArc(&l, &F)) {
            last().point = F;
            return 0;
          }
        }
        moveStart(B);
        if (std::fabs(360 - o) < EPD(rho)) arc.SetOpenAngle(360, 0);
        return store();
      }
      DPoint pts[2]{};
      int cnt = 0;
      roCalIns2c(&l, &ac, pts, &cnt);
      CDPointArray::SortArray(pts, cnt, &cl, l.start, (l.flags & DTARC_CW) ? 1 : 0);
      if (cnt == 1 && !(MeetTol(pts[0], F) && MeetTol(pts[0], A))) {
        const DPoint P = pts[0];
        moveStart(P);
        CDtArc copy(l);
        copy.SetTipPoint(nullptr, &P);
        m_aData.RemoveAt(n - 1);
        const DtArc cp = copy;
        const int res = AddArc(&cp);
        if (res < 1) return 0;
        if (roCalArcAngleIsSame(roCaAngleSub(cp.start, cp.end), 0, rl)) {
          m_aData.RemoveAt(GetCount() - 1);
          m = 0;
          continue;
        }
        return store();
      }
      if (cnt == 2) return bridge();
      // No crossing on both.
      bool cornerConstruction = false;
      DPoint meet{0, 0};
      bool haveMeet = false;
      if (roCalOnArc(&ac, &B)) {
        moveStart(B);
        return store();
      }
      if (roCalOnArc(&l, &S)) {
        last().point = S;
        return store();
      }
      if (m == 0) {
        if (MeetTol(c, cl) && std::fabs(rho - rl) < t && ZERO(Dist(B, c) - rho)) {
          CDtArc copy(ac);
          copy.SetTipPoint(&B, nullptr);
          const DtArc cp = copy;
          return AddArc(&cp);
        }
        cornerConstruction = true;
      } else if (corner) {
        cornerConstruction = true;
      } else if (ZERO(Dist(B, c) - rho)) {
        moveStart(B);
        return store();
      } else if (ZERO(Dist(S, cl) - rl)) {
        const double o1 = Open(l);
        CDtArc ext(l);
        ext.SetTipPoint(nullptr, &S);
        const double o2 = Open(ext);
        if (o1 - 180 < t && o2 - 180 > t) {
          AddPoint(&S, Bparam);
        } else {
          last().point = S;
        }
        return store();
      } else {
        DPoint x[2]{};
        const int nx = roCalCross2Circle(&l, &ac, x);
        const CStLine ray1(&T, t1), ray2(&S, t2);
        DPoint kept[2]{};
        int k = 0;
        for (int j = 0; j < nx && j < 2; ++j) {
          const bool r1 = ray1.PosFB(&x[j]) > 0 || roCalOnArc(&l, &x[j]);
          const bool r2 = ray2.PosFB(&x[j]) < 0 || roCalOnArc(&ac, &x[j]);
          if (r1 && r2) kept[k++] = x[j];
        }
        if (k == 2) {
          auto proper = [&](const DPoint& q) { return ray1.PosFB(&q) >= 0 && ray2.PosFB(&q) <= 0; };
          const bool p0 = proper(kept[0]), p1 = proper(kept[1]);
          if (p0 && p1) {
            if (Dist(kept[1], B) < Dist(kept[0], B)) {
              kept[0] = kept[1];
              k = 1;
            }
          } else if (p0 != p1) {
            if (p1) kept[0] = kept[1];
            k = 1;
          }
        }
        auto isEnd = [&](const DPoint& q) { return CDtPoint::Compare(&q, &F) || CDtPoint::Compare(&q, &A); };
        if (k >= 1 && isEnd(kept[0])) {
          kept[0] = kept[1];
          --k;
        } else if (k == 2 && isEnd(kept[1])) {
          k = 1;
        }
        CDPointArray::SortArray(kept, k, &cl, l.start, (l.flags & DTARC_CW) ? 1 : 0);
        if (k >= 1) {
          meet = kept[0];
          haveMeet = true;
        } else {
          cornerConstruction = true;
        }
      }
      if (haveMeet) {
        const DPoint P = meet;
        moveStart(P);
        const double o1 = Open(l);
        CDtArc ext(l);
        ext.SetTipPoint(nullptr, &P);
        const double o2 = Open(ext);
        if ((o1 < 180 || ZEROANGLE(o1 - 180, rl)) && (o2 > 180 && !ZEROANGLE(o2 - 180, rl))) {
          last().point = ext.GetMiddlePoint();
          AddPoint(&P, Bparam);
        } else {
          last().point = P;
        }
        return store();
      }
      if (cornerConstruction) {
        // Corner construction after an arc.
        const double d = roCaAngleSub(t1, t2 + 180);
        if (std::fabs(d) < EPD(rho)) return bridge();
        if (ZEROANGLE(180 - std::fabs(d), rho)) {
          if (SideOf(T, Along(T, t1, 1.0), S) == 0) {
            AddPoint(&S, 0.0);
            return store();
          }
          return 0;
        }
        const DPoint T1 = Along(T, t1, 1.0);
        const DPoint Sb = Along(S, t2, -100.0);
        DPoint X{0, 0};
        if (!roCalIns2lCore(&T, &T1, &Sb, &S, &X)) return 0;
        if (std::fabs(roCaAngleSub(t2, Dir(X, S))) >= 90 || std::fabs(roCaAngleSub(t1, Dir(T, X))) >= 90)
          return bridge();
        auto joinThroughX = [&]() {
          CDtLine l1(&T, &X), l2(&X, &S);
          AddDtLine(l1, m, 0, 1, 0.0);
          if (AddDtLine(l2, m, 0, 1, 0.0) >= 1) return store();
          return bridge();
        };
        if (!(r > t)) return joinThroughX();
        if (Dist(X, T) - r > t) {
          const DPoint P1 = Along(T, Dir(T, X), r);
          const DPoint Q = Along(S, Dir(X, S), -r);
          CDtLine l1(&T, &P1), l2(&P1, &Q), l3(&Q, &S);
          AddDtLine(l1, m, 0, 1, 0.0);
          AddDtLine(l2, m, 0, 1, 0.0);
          if (AddDtLine(l3, m, 0, 1, 0.0) >= 1) return store();
          return bridge();
        }
        DPoint x[2]{};
        const int nx = roCalCross2Circle(&l, &ac, x);
        DPoint kept[2]{};
        int k = 0;
        const DPoint ls = PointAt(l, l.start);
        const CStLine tanStart(&ls, TravelAt(l, l.start));
        const CStLine tanEnd(&F, TravelAt(ac, ac.end));
        for (int j = 0; j < nx && j < 2; ++j) {
          const bool b1 = tanStart.PosFB(&x[j]) < 0 || roCalOnArc(&l, &x[j]);
          const bool b2 = tanEnd.PosFB(&x[j]) > 0 || roCalOnArc(&ac, &x[j]);
          if (b1 && b2) kept[k++] = x[j];
        }
        CDPointArray::SortArray(kept, k, &cl, l.start, (l.flags & DTARC_CW) ? 1 : 0);
        if (k == 0 || (k == 1 && MeetTol(kept[0], F) && MeetTol(kept[0], A))) return joinThroughX();
        const double Ls = Dist(X, T) + Dist(S, X);
        const double ax = atan2d(kept[0].y - cl.y, kept[0].x - cl.x);
        CDtArc piece1(l);
        piece1.start = l.end;
        piece1.end = ax;
        CDtArc piece2(ac);
        piece2.end = piece2.start;
        piece2.start = atan2d(kept[0].y - c.y, kept[0].x - c.x);
        const double La = piece1.GetLength() + piece2.GetLength();
        if (ZEROGR(Ls - La)) {
          corner = 0;
          r = 0.0;
          prepare = true;
          continue;
        }
        return joinThroughX();
      }
      return 0;
    }

    // The last element is straight.
    const double thL = Dir(A, B);
    if (!(Dist(A, B) >= t)) {
      removeB();
      m = 0;
      continue;
    }
    if (rho < t) {
      if (SideOf(A, B, c) == 0) {
        last().point = c;
        return 0;
      }
      AddPoint(&c, 0.0);
      return 1;
    }
    const bool keepWhole = (ac.flags & DTARC_FULL) || arc.GetOpenAngle() > 360 - e0;
    if ((std::fabs(S.x - B.x) < 0.001 && std::fabs(S.y - B.y) < 0.001) || roCalOnArc(&ac, &B)) {
      if (!keepWhole) moveStart(B);
      return store();
    }
    const DtLine L{A, B};
    DPoint cp1{0, 0}, cp2{0, 0};
    int on[2] = {0, 0};
    const int nc = CDtLine::GetCrossPointLA(&L, &ac, &cp1, &cp2, on);
    DPoint kept[2]{};
    int k = 0;
    const DPoint cand[2] = {cp1, cp2};
    if (nc == 2) {
      if (on[0] && on[1]) {
        for (int j = 0; j < 2; ++j)
          if (roCalOnArc(&ac, &cand[j])) kept[k++] = cand[j];
      } else if (on[0] || on[1]) {
        kept[k++] = on[0] ? cand[0] : cand[1];
      } else if (m == 0) {
        for (int j = 0; j < 2; ++j)
          if (roCalOnArc(&ac, &cand[j])) kept[k++] = cand[j];
      }
    } else if (nc == 1) {
      if (roCalOnArc(&ac, &cand[0])) kept[k++] = cand[0];
    }
    CDPointArray::SortArray(kept, k, thL);
    if (k > 0) {
      const DPoint P = kept[0];
      if (MeetTol(P, A)) {
        removeB();
        moveStart(A);
        continue;
      }
      const double eps = EPD(Dist(A, B));
      const bool ahead = std::fabs(roCaAngleSub(thL, Dir(A, P))) < eps &&
                         !(std::fabs(P.x - A.x) < eps && std::fabs(P.y - A.y) < eps);
      if (ahead) {
        if (k == 2) return bridge();
        moveStart(P);
        last() = ArcLine{P, 0.0};
        return store();
      }
      if (n > 2) {
        CDtLineArc before;
        GetDt(n - 3, &before);
        DPoint bp[2]{};
        int bn = 0;
        if (before.IsArc())
          roCalIns2c(&before.m_Arc, &ac, bp, &bn);
        else
          roCalInslc(&before.m_Line, &ac, bp, &bn);
        if (bn > 0) {
          m_aData.RemoveAt(n - 1);
          r = 0.0;
          corner = 1;
          m = 0;
          prepare = true;
          continue;
        }
      }
      return bridge();
    }
    bool tangent = false;
    if (m == 0) return bridge();
    if (corner) {
      tangent = true;
    } else if (roCalOnCircle(&ac, &B)) {
      moveStart(B);
      return store();
    } else if (SideOf(A, B, S) == 0) {
      last().point = S;
      return store();
    } else {
      DPoint p1{0, 0}, p2{0, 0};
      int cnt = 0;
      DPoint fw[2]{};
      int kf = 0;
      if (roCalCrossLCCore(&A, &B, &c, rho, &p1, &p2, &cnt) == 0) {
        const DPoint cc[2] = {p1, p2};
        for (int j = 0; j < cnt && j < 2; ++j)
          if (PosFB(B, thL, cc[j]) >= 0) fw[kf++] = cc[j];
      }
      if (kf > 0) {
        CDPointArray::SortArray(fw, kf, &c, ac.start, (ac.flags & DTARC_CW) ? 0 : 1);
        moveStart(fw[0]);
        last() = ArcLine{fw[0], 0.0};
        return store();
      }
      tangent = true;
    }
    if (!tangent) return 0;
    if (!(r > t)) {
      const DPoint Sb = Along(S, t2 + 180, 100.0);
      DPoint X{0, 0};
      if (!roCalIns2lCore(&A, &B, &Sb, &S, &X)) return 0;
      if (std::fabs(roCaAngleSub(thL, Dir(A, X))) >= 90) {
        DPoint bp[2]{};
        if (n > 2 && GetCrossPointElem(n - 3, &ac, bp) > 0) {
          m_aData.RemoveAt(n - 1);
          continue;
        }
        return bridge();
      }
      if (std::fabs(roCaAngleSub(t2 + 180, Dir(S, X))) < 90) {
        CDtLine tl(&Sb, &S);
        if (AddDtLine(tl, 1, 0, 1, 0.0) < 1) return 0;
        continue;
      }
      return bridge();
    }
    // Reach construction after a line.
    const DPoint B2 = Along(B, thL, r);
    const DPoint S2 = Along(S, t2, -r);
    const DtLine reachSeg{S2, S};
    DPoint X{0, 0};
    if (CDtLine(&B, &B2).GetCrossPoint(&reachSeg, &X) || CDtLine(&A, &B).GetCrossPoint(&reachSeg, &X)) {
      last() = ArcLine{X, 0.0};
      AddPoint(&S, 0.0);
      return store();
    }
    {
      DPoint q1{0, 0}, q2{0, 0};
      const DtLine ext{B, B2};
      const int nq = CDtLine::GetCrossPointLA(&ext, &ac, &q1, &q2, nullptr);
      if (nq > 0) {
        DPoint qs[2] = {q1, q2};
        CDPointArray::SortArray(qs, nq, thL);
        last() = ArcLine{qs[0], 0.0};
        AddPoint(&S, 0.0);
        return store();
      }
    }
    DPoint f1{0, 0}, f2{0, 0};
    if (roCalPerlnCore(&A, &B, &S2, &f1, nullptr) == 0 && roCalPerlnCore(&S2, &S, &B, &f2, nullptr) == 0 &&
        2 * r - Dist(B, S) > t) {
      AddPoint(&S, 0.0);
      return store();
    }
    last() = ArcLine{B2, 0.0};
    AddPoint(&S2, 0.0);
    AddPoint(&S, 0.0);
    return store();
  }
  return 0;
}
