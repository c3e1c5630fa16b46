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
    // The arc keeps its signed radius; it stays while it still turns the
    // same way. An end too far for that radius leaves no arc: it goes too.
    ArcLine moved = b;
    moved.point = *p;
    chain.m_aData[endIndex] = moved;
    CDtLineArc after;
    chain.GetDt(i, &after);
    keep = after.IsArc() && ((after.m_Arc.flags ^ before.m_Arc.flags) & DTARC_CW) == 0;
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
  CDtLine& line;       // the line appended; its start moves to the junction
  int mode;            // join mode; 0 after a restart that cut the chain back
  const int overlap;   // nonzero: a line running back over the last line shortens it
  int corner;          // nonzero: gaps after an arc are closed by tangents, not by extending the arc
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

// Appending an arc: the arguments, what the preparation of the arc found, and
// what each attempt reads of the arc and of the chain's last element.
struct CDtArcLine::ArcJoin {
  using Outcome = DtArcLineAppend_detail::Outcome;

  ArcJoin(CDtArcLine& chain, CDtArc& arc, int mode, int overlap, int corner, double reach)
      : chain(chain), arc(arc), mode(mode), overlap(overlap), corner(corner), reach(reach) {}

  CDtArcLine& chain;
  CDtArc& arc;        // the arc appended; its start moves to the junction
  int mode;           // join mode; 0 after a restart that cut the chain back
  const int overlap;  // nonzero: an arc running back over the last arc shortens it
  int corner;         // nonzero: gaps are closed by corner constructions, not by extensions
  double reach;       // above the error distance: corners are cut back by this distance
  const double tol = roCalErrDistGet();

  // Set by the preparation; a restart that drops the reach prepares again.
  bool prepared = false;
  double radius = 0;      // the arc's radius
  bool tooShort = false;  // the arc is shorter than the error distance
  double fullSlack = 0;   // opening short of 360 degrees that still counts as a full circle

  // Read at each attempt.
  double opening = 0;                     // the arc's opening, 360 when full
  DtArc current{};                        // the arc as the attempt starts
  DPoint center{0, 0};                    // its centre
  DPoint start{0, 0}, end{0, 0};          // its ends
  double startDir = 0;                    // its direction of travel at the start
  int count = 0;                          // vertices of the chain
  DPoint lastStart{0, 0}, lastEnd{0, 0};  // ends of the chain's last element
  double lastParam = 0;                   // its arc parameter
  DtArc lastArc{};                        // its arc when it is one
  double lastEndDir = 0;                  // direction of travel at a last arc's end
  double lastDir = 0;                     // direction of a last line

  void Prepare();
  Outcome Attempt();
  Outcome JoinEmpty();
  Outcome AfterArc();
  Outcome ContinueFromLastEnd();
  Outcome CrossLastArc();
  Outcome TrimBothAtCrossing(const DPoint& cross);
  Outcome AfterArcWithoutCrossing();
  Outcome ExtendLastArcToStart();
  bool FindCirclesMeet(DPoint* meet);
  Outcome JoinAtCirclesMeet(const DPoint& meet);
  Outcome CornerAfterArc();
  Outcome JoinThroughCorner(const DPoint& apex);
  Outcome CutReachAfterArc(const DPoint& apex);
  Outcome WeighCirclesMeet(const DPoint& apex);
  Outcome AfterLine();
  int FindLineCrossings(DPoint* kept);
  Outcome JoinAtLineCrossing(const DPoint* kept, int k);
  Outcome AfterLineWithoutCrossing();
  Outcome ExtendLastLineToCircle();
  Outcome JoinAlongStartTangent();
  Outcome CutReachAfterLine();

  ArcLine& LastVertex() { return chain.m_aData[chain.GetCount() - 1]; }
  // Removes the last vertex, and the first with it when that leaves one alone.
  void RemoveLastElement() {
    const int n = chain.GetCount();
    chain.m_aData.RemoveAt(n - 1);
    if (n == 2) chain.m_aData.RemoveAt(0);
  }
  int StoreArc() {
    const DtArc a = arc;
    return chain.AddArc(&a);
  }
  void MoveStart(const DPoint& p) { arc.SetTipPoint(&p, nullptr); }
  // The arc after a connector from the chain's end, listed as a turn.
  int Bridge() {
    chain.TurnArcPointAdd(&start);
    return StoreArc();
  }
};

void CDtArcLine::ArcJoin::Prepare() {
  using namespace DtArcLineAppend_detail;
  prepared = true;
  radius = arc.radius;
  double ccwStart = 0, ccwEnd = 0;
  const DtArc given = arc;
  roCalArcAngleCCW(&given, &ccwStart, &ccwEnd);
  tooShort = !(std::fabs(radius * kTwoPi * (ccwEnd - ccwStart) / 360) >= tol);
  if (reach > tol) corner = 1;
  fullSlack = std::fabs(radius) < tol ? 0.000001 : asind(0.000001 / std::fabs(radius));
  if (((arc.flags & DTARC_FULL) || arc.GetOpenAngle() > 360 - fullSlack) && !tooShort) arc.Normalize();
}

CDtArcLine::ArcJoin::Outcome CDtArcLine::ArcJoin::Attempt() {
  using namespace DtArcLineAppend_detail;
  if (!prepared) Prepare();
  opening = Open(arc);
  if (arc.flags & DTARC_FULL) opening = 360;
  current = arc;
  center = current.center;
  start = PointAt(current, current.start);
  end = PointAt(current, current.end);
  startDir = TravelAt(current, current.start);
  count = chain.GetCount();
  if (count < 2) return JoinEmpty();
  if (tooShort) return Done(0);
  lastStart = chain.m_aData[count - 2].point;
  lastEnd = chain.m_aData[count - 1].point;
  lastParam = chain.m_aData[count - 1].param;
  if (MeetJoint(start, lastStart)) {
    RemoveLastElement();
    if (count == 2) return Restart();
    return Done(StoreArc());
  }
  if (CalArcPPA(&lastStart, &lastEnd, lastParam, &lastArc)) return AfterArc();
  return AfterLine();
}

CDtArcLine::ArcJoin::Outcome CDtArcLine::ArcJoin::JoinEmpty() {
  using namespace DtArcLineAppend_detail;
  const double param = (arc.flags & DTARC_CW) ? radius : -radius;
  chain.m_nClose = 0;
  chain.AddPoint(&start, 0.0);
  if (tooShort) return Done(0);
  if (opening > 180 && std::fabs(180 - opening) >= EPD(radius)) {
    const DPoint mid = arc.GetMiddlePoint();
    chain.AddPoint(&mid, param);
  }
  chain.AddPoint(&end, param);
  return Done(1);
}

// The last element is an arc.
CDtArcLine::ArcJoin::Outcome CDtArcLine::ArcJoin::AfterArc() {
  using namespace DtArcLineAppend_detail;
  lastEndDir = TravelAt(lastArc, lastArc.end);
  if (radius < tol) {
    if (ZERO(Dist(center, lastArc.center) - lastArc.radius)) {
      LastVertex().point = center;
      return Done(0);
    }
    chain.AddPoint(&center, 0.0);
    return Done(1);
  }
  if (MeetJoint(start, lastEnd)) return ContinueFromLastEnd();
  if (const Outcome crossed = CrossLastArc(); crossed.kind != Outcome::kGoOn) return crossed;
  return AfterArcWithoutCrossing();
}

// The arc starts at the last arc's end; on the same circle the other way it
// may run back over it.
CDtArcLine::ArcJoin::Outcome CDtArcLine::ArcJoin::ContinueFromLastEnd() {
  using namespace DtArcLineAppend_detail;
  const bool sameCircle = std::fabs(radius - lastArc.radius) < tol && MeetJoint(center, lastArc.center);
  const bool opposite = ((current.flags ^ lastArc.flags) & DTARC_CW) != 0;
  if (sameCircle && opposite) {
    if (overlap && MeetJoint(lastStart, end)) {
      RemoveLastElement();
      return Done(0);
    }
    if (roCalOnArc(&current, &lastStart)) {
      if (!overlap) return Done(StoreArc());
      MoveStart(lastStart);
      RemoveLastElement();
      return Restart();
    }
    if (overlap && roCalOnArc(&lastArc, &end)) {
      LastVertex().point = end;
      return Done(0);
    }
  }
  MoveStart(lastEnd);
  if (std::fabs(360 - opening) < EPD(radius)) arc.SetOpenAngle(360, 0);
  return Done(StoreArc());
}

// Crossings of the two arcs: one trims both, two are bridged.
CDtArcLine::ArcJoin::Outcome CDtArcLine::ArcJoin::CrossLastArc() {
  using namespace DtArcLineAppend_detail;
  const DPoint lastCenter = lastArc.center;
  DPoint pts[2]{};
  int cnt = 0;
  roCalIns2c(&lastArc, &current, pts, &cnt);
  CDPointArray::SortArray(pts, cnt, &lastCenter, lastArc.start, (lastArc.flags & DTARC_CW) ? 1 : 0);
  if (cnt == 1 && !(MeetTol(pts[0], end) && MeetTol(pts[0], lastStart))) return TrimBothAtCrossing(pts[0]);
  if (cnt == 2) return Done(Bridge());
  return GoOn();
}

CDtArcLine::ArcJoin::Outcome CDtArcLine::ArcJoin::TrimBothAtCrossing(const DPoint& cross) {
  using namespace DtArcLineAppend_detail;
  MoveStart(cross);
  CDtArc shortened(lastArc);
  shortened.SetTipPoint(nullptr, &cross);
  chain.m_aData.RemoveAt(count - 1);
  const DtArc trimmed = shortened;
  const int stored = chain.AddArc(&trimmed);
  if (stored < 1) return Done(0);
  if (roCalArcAngleIsSame(roCaAngleSub(trimmed.start, trimmed.end), 0, lastArc.radius)) {
    chain.m_aData.RemoveAt(chain.GetCount() - 1);
    mode = 0;
    return Restart();
  }
  return Done(StoreArc());
}

// No crossing on both arcs.
CDtArcLine::ArcJoin::Outcome CDtArcLine::ArcJoin::AfterArcWithoutCrossing() {
  using namespace DtArcLineAppend_detail;
  if (roCalOnArc(&current, &lastEnd)) {
    MoveStart(lastEnd);
    return Done(StoreArc());
  }
  if (roCalOnArc(&lastArc, &start)) {
    LastVertex().point = start;
    return Done(StoreArc());
  }
  if (mode == 0) {
    if (MeetTol(center, lastArc.center) && std::fabs(radius - lastArc.radius) < tol &&
        ZERO(Dist(lastEnd, center) - radius)) {
      CDtArc moved(current);
      moved.SetTipPoint(&lastEnd, nullptr);
      const DtArc along = moved;
      return Done(chain.AddArc(&along));
    }
    return CornerAfterArc();
  }
  if (corner) return CornerAfterArc();
  if (ZERO(Dist(lastEnd, center) - radius)) {
    MoveStart(lastEnd);
    return Done(StoreArc());
  }
  if (ZERO(Dist(start, lastArc.center) - lastArc.radius)) return ExtendLastArcToStart();
  DPoint meet{0, 0};
  if (FindCirclesMeet(&meet)) return JoinAtCirclesMeet(meet);
  return CornerAfterArc();
}

// The arc starts on the last arc's circle: the last arc runs on to it.
CDtArcLine::ArcJoin::Outcome CDtArcLine::ArcJoin::ExtendLastArcToStart() {
  using namespace DtArcLineAppend_detail;
  const double openingBefore = Open(lastArc);
  CDtArc ext(lastArc);
  ext.SetTipPoint(nullptr, &start);
  const double openingAfter = Open(ext);
  if (openingBefore - 180 < tol && openingAfter - 180 > tol) {
    chain.AddPoint(&start, lastParam);
  } else {
    LastVertex().point = start;
  }
  return Done(StoreArc());
}

// A crossing of the two circles ahead of the last arc's end and behind the
// arc's start, the nearer to the last end when both are.
bool CDtArcLine::ArcJoin::FindCirclesMeet(DPoint* meet) {
  using namespace DtArcLineAppend_detail;
  DPoint crossings[2]{};
  const int nx = roCalCross2Circle(&lastArc, &current, crossings);
  const CStLine lastTangent(&lastEnd, lastEndDir), startTangent(&start, startDir);
  DPoint kept[2]{};
  int k = 0;
  for (int j = 0; j < nx && j < 2; ++j) {
    const bool afterLast = lastTangent.PosFB(&crossings[j]) > 0 || roCalOnArc(&lastArc, &crossings[j]);
    const bool beforeStart = startTangent.PosFB(&crossings[j]) < 0 || roCalOnArc(&current, &crossings[j]);
    if (afterLast && beforeStart) kept[k++] = crossings[j];
  }
  if (k == 2) {
    auto proper = [&](const DPoint& q) { return lastTangent.PosFB(&q) >= 0 && startTangent.PosFB(&q) <= 0; };
    const bool proper0 = proper(kept[0]), proper1 = proper(kept[1]);
    if (proper0 && proper1) {
      if (Dist(kept[1], lastEnd) < Dist(kept[0], lastEnd)) {
        kept[0] = kept[1];
        k = 1;
      }
    } else if (proper0 != proper1) {
      if (proper1) kept[0] = kept[1];
      k = 1;
    }
  }
  auto isEnd = [&](const DPoint& q) { return CDtPoint::Compare(&q, &end) || CDtPoint::Compare(&q, &lastStart); };
  if (k >= 1 && isEnd(kept[0])) {
    kept[0] = kept[1];
    --k;
  } else if (k == 2 && isEnd(kept[1])) {
    k = 1;
  }
  const DPoint lastCenter = lastArc.center;
  CDPointArray::SortArray(kept, k, &lastCenter, lastArc.start, (lastArc.flags & DTARC_CW) ? 1 : 0);
  if (k < 1) return false;
  *meet = kept[0];
  return true;
}

// Both arcs run on to the circles' crossing; past a half circle the last arc
// takes a middle vertex.
CDtArcLine::ArcJoin::Outcome CDtArcLine::ArcJoin::JoinAtCirclesMeet(const DPoint& meet) {
  using namespace DtArcLineAppend_detail;
  MoveStart(meet);
  const double openingBefore = Open(lastArc);
  CDtArc ext(lastArc);
  ext.SetTipPoint(nullptr, &meet);
  const double openingAfter = Open(ext);
  if ((openingBefore < 180 || ZEROANGLE(openingBefore - 180, lastArc.radius)) &&
      (openingAfter > 180 && !ZEROANGLE(openingAfter - 180, lastArc.radius))) {
    LastVertex().point = ext.GetMiddlePoint();
    chain.AddPoint(&meet, lastParam);
  } else {
    LastVertex().point = meet;
  }
  return Done(StoreArc());
}

// Corner construction after an arc: the end tangent of the last arc and the
// start tangent of the arc meet at the apex.
CDtArcLine::ArcJoin::Outcome CDtArcLine::ArcJoin::CornerAfterArc() {
  using namespace DtArcLineAppend_detail;
  const double turn = roCaAngleSub(lastEndDir, startDir + 180);
  if (std::fabs(turn) < EPD(radius)) return Done(Bridge());
  if (ZEROANGLE(180 - std::fabs(turn), radius)) {
    if (SideOf(lastEnd, Along(lastEnd, lastEndDir, 1.0), start) == 0) {
      chain.AddPoint(&start, 0.0);
      return Done(StoreArc());
    }
    return Done(0);
  }
  const DPoint lastAhead = Along(lastEnd, lastEndDir, 1.0);
  const DPoint startBehind = Along(start, startDir, -100.0);
  DPoint apex{0, 0};
  if (!roCalIns2lCore(&lastEnd, &lastAhead, &startBehind, &start, &apex)) return Done(0);
  if (std::fabs(roCaAngleSub(startDir, Dir(apex, start))) >= 90 ||
      std::fabs(roCaAngleSub(lastEndDir, Dir(lastEnd, apex))) >= 90)
    return Done(Bridge());
  if (!(reach > tol)) return JoinThroughCorner(apex);
  if (Dist(apex, lastEnd) - reach > tol) return CutReachAfterArc(apex);
  return WeighCirclesMeet(apex);
}

CDtArcLine::ArcJoin::Outcome CDtArcLine::ArcJoin::JoinThroughCorner(const DPoint& apex) {
  using namespace DtArcLineAppend_detail;
  CDtLine toApex(&lastEnd, &apex), fromApex(&apex, &start);
  chain.AddDtLine(toApex, mode, 0, 1, 0.0);
  if (chain.AddDtLine(fromApex, mode, 0, 1, 0.0) >= 1) return Done(StoreArc());
  return Done(Bridge());
}

// The corner is cut by a line between the points at the reach from the apex.
CDtArcLine::ArcJoin::Outcome CDtArcLine::ArcJoin::CutReachAfterArc(const DPoint& apex) {
  using namespace DtArcLineAppend_detail;
  const DPoint lastReach = Along(lastEnd, Dir(lastEnd, apex), reach);
  const DPoint startReach = Along(start, Dir(apex, start), -reach);
  CDtLine toLastReach(&lastEnd, &lastReach), cut(&lastReach, &startReach), toStart(&startReach, &start);
  chain.AddDtLine(toLastReach, mode, 0, 1, 0.0);
  chain.AddDtLine(cut, mode, 0, 1, 0.0);
  if (chain.AddDtLine(toStart, mode, 0, 1, 0.0) >= 1) return Done(StoreArc());
  return Done(Bridge());
}

// Within the reach: when the circles cross where the two arcs can meet and
// the way round both circles to the apex's direction is shorter than the
// corner, the join starts over without reach and corner.
CDtArcLine::ArcJoin::Outcome CDtArcLine::ArcJoin::WeighCirclesMeet(const DPoint& apex) {
  using namespace DtArcLineAppend_detail;
  const DPoint lastCenter = lastArc.center;
  DPoint crossings[2]{};
  const int nx = roCalCross2Circle(&lastArc, &current, crossings);
  DPoint kept[2]{};
  int k = 0;
  const DPoint lastArcStart = PointAt(lastArc, lastArc.start);
  const CStLine tanStart(&lastArcStart, TravelAt(lastArc, lastArc.start));
  const CStLine tanEnd(&end, TravelAt(current, current.end));
  for (int j = 0; j < nx && j < 2; ++j) {
    const bool onLastSide = tanStart.PosFB(&crossings[j]) < 0 || roCalOnArc(&lastArc, &crossings[j]);
    const bool onArcSide = tanEnd.PosFB(&crossings[j]) > 0 || roCalOnArc(&current, &crossings[j]);
    if (onLastSide && onArcSide) kept[k++] = crossings[j];
  }
  CDPointArray::SortArray(kept, k, &lastCenter, lastArc.start, (lastArc.flags & DTARC_CW) ? 1 : 0);
  if (k == 0 || (k == 1 && MeetTol(kept[0], end) && MeetTol(kept[0], lastStart))) return JoinThroughCorner(apex);
  const double cornerLength = Dist(apex, lastEnd) + Dist(start, apex);
  const double lastAngle = atan2d(apex.y - lastCenter.y, apex.x - lastCenter.x);
  CDtArc lastPiece(lastArc);
  lastPiece.start = lastArc.end;
  lastPiece.end = lastAngle;
  CDtArc arcPiece(current);
  arcPiece.end = arcPiece.start;
  arcPiece.start = atan2d(apex.y - center.y, apex.x - center.x);
  const double roundLength = lastPiece.GetLength() + arcPiece.GetLength();
  if (ZEROGR(cornerLength - roundLength)) {
    corner = 0;
    reach = 0.0;
    prepared = false;
    return Restart();
  }
  return JoinThroughCorner(apex);
}

// The last element is straight.
CDtArcLine::ArcJoin::Outcome CDtArcLine::ArcJoin::AfterLine() {
  using namespace DtArcLineAppend_detail;
  lastDir = Dir(lastStart, lastEnd);
  if (!(Dist(lastStart, lastEnd) >= tol)) {
    RemoveLastElement();
    mode = 0;
    return Restart();
  }
  if (radius < tol) {
    if (SideOf(lastStart, lastEnd, center) == 0) {
      LastVertex().point = center;
      return Done(0);
    }
    chain.AddPoint(&center, 0.0);
    return Done(1);
  }
  const bool keepWhole = (current.flags & DTARC_FULL) || arc.GetOpenAngle() > 360 - fullSlack;
  if ((std::fabs(start.x - lastEnd.x) < 0.001 && std::fabs(start.y - lastEnd.y) < 0.001) ||
      roCalOnArc(&current, &lastEnd)) {
    if (!keepWhole) MoveStart(lastEnd);
    return Done(StoreArc());
  }
  DPoint kept[2]{};
  const int k = FindLineCrossings(kept);
  if (k > 0) return JoinAtLineCrossing(kept, k);
  return AfterLineWithoutCrossing();
}

// Crossings of the last line and the arc, in the line's direction.
int CDtArcLine::ArcJoin::FindLineCrossings(DPoint* kept) {
  const DtLine last{lastStart, lastEnd};
  DPoint cp1{0, 0}, cp2{0, 0};
  int on[2] = {0, 0};
  const int nc = CDtLine::GetCrossPointLA(&last, &current, &cp1, &cp2, on);
  int k = 0;
  const DPoint cand[2] = {cp1, cp2};
  if (nc == 2) {
    if (on[0] && on[1]) {
      for (int j = 0; j < 2; ++j)
        if (roCalOnArc(&current, &cand[j])) kept[k++] = cand[j];
    } else if (on[0] || on[1]) {
      kept[k++] = on[0] ? cand[0] : cand[1];
    } else if (mode == 0) {
      for (int j = 0; j < 2; ++j)
        if (roCalOnArc(&current, &cand[j])) kept[k++] = cand[j];
    }
  } else if (nc == 1) {
    if (roCalOnArc(&current, &cand[0])) kept[k++] = cand[0];
  }
  CDPointArray::SortArray(kept, k, lastDir);
  return k;
}

CDtArcLine::ArcJoin::Outcome CDtArcLine::ArcJoin::JoinAtLineCrossing(const DPoint* kept, int k) {
  using namespace DtArcLineAppend_detail;
  const DPoint cross = kept[0];
  if (MeetTol(cross, lastStart)) {
    RemoveLastElement();
    MoveStart(lastStart);
    return Restart();
  }
  const double eps = EPD(Dist(lastStart, lastEnd));
  const bool ahead = std::fabs(roCaAngleSub(lastDir, Dir(lastStart, cross))) < eps &&
                     !(std::fabs(cross.x - lastStart.x) < eps && std::fabs(cross.y - lastStart.y) < eps);
  if (ahead) {
    if (k == 2) return Done(Bridge());
    MoveStart(cross);
    LastVertex() = ArcLine{cross, 0.0};
    return Done(StoreArc());
  }
  if (count > 2) {
    // The arc crosses the element before: the last line goes, the join starts over plainly.
    CDtLineArc before;
    chain.GetDt(count - 3, &before);
    DPoint beforeCrossings[2]{};
    int nb = 0;
    if (before.IsArc())
      roCalIns2c(&before.m_Arc, &current, beforeCrossings, &nb);
    else
      roCalInslc(&before.m_Line, &current, beforeCrossings, &nb);
    if (nb > 0) {
      chain.m_aData.RemoveAt(count - 1);
      reach = 0.0;
      corner = 1;
      mode = 0;
      prepared = false;
      return Restart();
    }
  }
  return Done(Bridge());
}

CDtArcLine::ArcJoin::Outcome CDtArcLine::ArcJoin::AfterLineWithoutCrossing() {
  using namespace DtArcLineAppend_detail;
  if (mode == 0) return Done(Bridge());
  if (!corner) {
    if (roCalOnCircle(&current, &lastEnd)) {
      MoveStart(lastEnd);
      return Done(StoreArc());
    }
    if (SideOf(lastStart, lastEnd, start) == 0) {
      LastVertex().point = start;
      return Done(StoreArc());
    }
    if (const Outcome extended = ExtendLastLineToCircle(); extended.kind != Outcome::kGoOn) return extended;
  }
  if (!(reach > tol)) return JoinAlongStartTangent();
  return CutReachAfterLine();
}

// The last line runs on to the arc's circle ahead of it.
CDtArcLine::ArcJoin::Outcome CDtArcLine::ArcJoin::ExtendLastLineToCircle() {
  using namespace DtArcLineAppend_detail;
  DPoint p1{0, 0}, p2{0, 0};
  int cnt = 0;
  DPoint ahead[2]{};
  int k = 0;
  if (roCalCrossLCCore(&lastStart, &lastEnd, &center, radius, &p1, &p2, &cnt) == 0) {
    const DPoint cand[2] = {p1, p2};
    for (int j = 0; j < cnt && j < 2; ++j)
      if (PosFB(lastEnd, lastDir, cand[j]) >= 0) ahead[k++] = cand[j];
  }
  if (k == 0) return GoOn();
  CDPointArray::SortArray(ahead, k, &center, current.start, (current.flags & DTARC_CW) ? 0 : 1);
  MoveStart(ahead[0]);
  LastVertex() = ArcLine{ahead[0], 0.0};
  return Done(StoreArc());
}

// The start tangent of the arc, drawn back, meets the last line.
CDtArcLine::ArcJoin::Outcome CDtArcLine::ArcJoin::JoinAlongStartTangent() {
  using namespace DtArcLineAppend_detail;
  const DPoint startBehind = Along(start, startDir + 180, 100.0);
  DPoint meet{0, 0};
  if (!roCalIns2lCore(&lastStart, &lastEnd, &startBehind, &start, &meet)) return Done(0);
  if (std::fabs(roCaAngleSub(lastDir, Dir(lastStart, meet))) >= 90) {
    DPoint beforeCrossings[2]{};
    if (count > 2 && chain.GetCrossPointElem(count - 3, &current, beforeCrossings) > 0) {
      chain.m_aData.RemoveAt(count - 1);
      return Restart();
    }
    return Done(Bridge());
  }
  if (std::fabs(roCaAngleSub(startDir + 180, Dir(start, meet))) < 90) {
    CDtLine tangent(&startBehind, &start);
    if (chain.AddDtLine(tangent, 1, 0, 1, 0.0) < 1) return Done(0);
    return Restart();
  }
  return Done(Bridge());
}

// Reach construction after a line.
CDtArcLine::ArcJoin::Outcome CDtArcLine::ArcJoin::CutReachAfterLine() {
  using namespace DtArcLineAppend_detail;
  const DPoint lastReach = Along(lastEnd, lastDir, reach);
  const DPoint startReach = Along(start, startDir, -reach);
  const DtLine reachSeg{startReach, start};
  DPoint meet{0, 0};
  if (CDtLine(&lastEnd, &lastReach).GetCrossPoint(&reachSeg, &meet) ||
      CDtLine(&lastStart, &lastEnd).GetCrossPoint(&reachSeg, &meet)) {
    LastVertex() = ArcLine{meet, 0.0};
    chain.AddPoint(&start, 0.0);
    return Done(StoreArc());
  }
  DPoint q1{0, 0}, q2{0, 0};
  const DtLine ext{lastEnd, lastReach};
  const int nq = CDtLine::GetCrossPointLA(&ext, &current, &q1, &q2, nullptr);
  if (nq > 0) {
    DPoint qs[2] = {q1, q2};
    CDPointArray::SortArray(qs, nq, lastDir);
    LastVertex() = ArcLine{qs[0], 0.0};
    chain.AddPoint(&start, 0.0);
    return Done(StoreArc());
  }
  DPoint f1{0, 0}, f2{0, 0};
  if (roCalPerlnCore(&lastStart, &lastEnd, &startReach, &f1, nullptr) == 0 &&
      roCalPerlnCore(&startReach, &start, &lastEnd, &f2, nullptr) == 0 && 2 * reach - Dist(lastEnd, start) > tol) {
    chain.AddPoint(&start, 0.0);
    return Done(StoreArc());
  }
  LastVertex() = ArcLine{lastReach, 0.0};
  chain.AddPoint(&startReach, 0.0);
  chain.AddPoint(&start, 0.0);
  return Done(StoreArc());
}

int CDtArcLine::AddDtArc(CDtArc& arc, int mode, int overlap, int corner, double reach) {
  ArcJoin join(*this, arc, mode, overlap, corner, reach);
  // The bound only guards against restarts that would not end.
  const int guardMax = 2 * GetCount() + 16;
  for (int guard = 0; guard < guardMax; ++guard) {
    const ArcJoin::Outcome outcome = join.Attempt();
    if (outcome.kind != ArcJoin::Outcome::kRestart) return outcome.result;
  }
  return 0;
}
