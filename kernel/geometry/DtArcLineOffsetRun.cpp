// The raw offset of an arc-line chain: each element moved by the distance,
// joined to the result by the append members, with corner arcs about the
// base vertices (arc corners) or extended joins (sharp corners), turned-over
// arcs replaced, and a closed result closed again.
#include <cmath>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "geometry/DtArc.h"
#include "geometry/DtArcLine.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"
#include "geometry/StLine.h"

namespace DtArcLineOffsetRun_detail {

bool SamePoint(DPoint a, DPoint b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

// A line through p in direction angle (degrees).
StLine Ray(DPoint p, double angle) { return StLine{p, angle}; }

// The arc's tangent (point and direction of travel) at one of its angles.
StLine TangentOf(const CDtArc& a, double angle) {
  StLine t{};
  a.GetTangentLine(angle, &t);
  return t;
}

DPoint PointOf(const CDtArc& a, double angle) { return a.GetPoint(angle); }

DPoint StartOf(const CDtArc& a) { return a.GetPoint(a.start); }
DPoint EndOf(const CDtArc& a) { return a.GetPoint(a.end); }

// A full circle of radius r about c turning one way (cw) from angle start.
CDtArc Circle(DPoint c, double r, bool cw, double start) {
  DtArc a{c, r, start, cw ? start - 360 : start + 360, static_cast<uint16_t>(DTARC_FULL | (cw ? DTARC_CW : 0))};
  return CDtArc(a);
}

// Counter-clockwise opening of an arc in degrees.
double Opening(const CDtArc& a) {
  double s = 0, e = 0;
  a.GetAngleCCW(&s, &e);
  return e - s;
}

int CrossCount2c(const DtArc& a, const DtArc& b) {
  DPoint pts[2];
  int n = 0;
  roCalIns2c(&a, &b, pts, &n);
  return n;
}

// Where the circle about a turned-over arc's start vertex meets the circle
// about its end vertex (both of the offset distance): of two crossings the
// second when it lies on the offset side of the chord from start to end,
// else the first. False when the circles do not meet.
bool CirclesMeet(const CDtArc& around, DPoint startVertex, DPoint endVertex, double d, bool cw, int side,
                 DPoint* at) {
  const DtArc second = Circle(endVertex, d, cw, 0);
  DPoint pts[2];
  const int n = around.GetCrossPoint(&second, pts);
  if (n <= 0) return false;
  int pick = 0;
  if (n == 2) {
    int where = 0;
    roCalPoslnCore(&startVertex, &endVertex, &pts[1], &where);
    if (where == side) pick = 1;
  }
  *at = pts[pick];
  return true;
}

}  // namespace DtArcLineOffsetRun_detail

using namespace DtArcLineOffsetRun_detail;

// State of one offset: the flags' meanings and the working records.
struct CDtArcLine::OffsetRun {
  CDtArcLine& out;
  const CDtArcLine& base;
  double d;
  int side;      // +1 right, -1 left
  bool arcMode;  // bit 0
  int c;         // corner flag handed to the join operations
  double m;      // reach handed to the join operations
  bool small;    // bit 7

  // The previous offset element and the direction of travel at its end.
  CDtLine prevLine;
  CDtArc prevArc;
  bool prevIsArc = false;
  StLine prevTan{};
  // The offset arc of the last arc segment processed.
  CDtArc arcWork;
  CDtArc corner;
  int join = 1;
  bool crossJoin = false;
  bool skip = false;

  OffsetRun(CDtArcLine& o, const CDtArcLine& b, double dist, int s, int flags)
      : out(o),
        base(b),
        d(dist),
        side(s >= 0 ? 1 : -1),
        arcMode((flags & 0x01) != 0),
        c((flags & 0x04) ? 0 : 1),
        m((flags & 0x40) ? dist : 0.0),
        small((flags & 0x80) != 0) {}

  DPoint Vertex(int i) const {
    DPoint p{0, 0};
    base.GetPoint(i % base.GetCount(), &p);
    return p;
  }

  // Element i of the base as an arc; false for a straight element.
  bool SegmentArc(int i, CDtArc* arc) const {
    DtArc a{};
    if (!base.GetDtArc(i, &a)) return false;
    *arc = CDtArc(a);
    return true;
  }

  int AddLine(CDtLine line, int mode, int corner, double reach) {
    const int before = out.GetCount();
    out.AddDtLine(line, mode, 1, corner, reach);
    return out.GetCount() - before;
  }

  int AddArc(CDtArc arc, int mode, int corner, double reach) {
    const int before = out.GetCount();
    out.AddDtArc(arc, mode, 1, corner, reach);
    return out.GetCount() - before;
  }

  // A corner arc; one that came back as two halves (beyond a half circle)
  // is taken away again.
  void AddCorner(int mode) {
    const int before = out.GetCount();
    CDtArc a(corner);
    const int rc = out.AddDtArc(a, mode, 1, c, m);
    if (rc == 2 && out.GetCount() >= before + 2) {
      out.m_aData.SetSize(out.GetCount() - 2);
      join = 0;
    } else {
      join = 1;
    }
  }

  // The connector from p to q moved by the distance to the side.
  void AddConnector(DPoint p, DPoint q) {
    CDtLine l(DtLine{p, q});
    if (!l.Offset(d, side)) return;
    AddLine(l, 1, c, m);
  }

  double Turn(double from, double to) const { return roCaAngleSub(from, to); }
  bool Convex(double turn) const { return side * turn > 0; }

  // The tangent about to be left behind as a previous tangent.
  void SetPrevLine(const CDtLine& l) {
    prevLine = l;
    prevIsArc = false;
  }
  void SetPrevArc(const CDtArc& a) {
    prevArc = a;
    prevIsArc = true;
    prevTan = TangentOf(a, a.end);
  }

  void SetCornerCentre(int vertex) {
    corner = CDtArc();
    corner.center = Vertex(vertex);
    corner.radius = d;
  }

  // The small-corner check: a minute corner arc gives way when the two
  // offset elements cross near the corner. True when it did.
  bool SmallCorner(bool currentIsArc, const CDtArc& curArc, const CDtLine& curLine);

  int First(int* next);
  bool OffsetKeepsDistance(const CDtArcLine& chain) const;
  int TwoVertexClosed(int i);
  void LineSegment(int i);
  void ArcSegment(int i);
  void TurnedOver(int i, const CDtArc& source, double turnedRadius);
  int EndOpen();
  int CloseUp();
};

bool CDtArcLine::OffsetRun::SmallCorner(bool currentIsArc, const CDtArc& curArc, const CDtLine& curLine) {
  if (!small) return false;
  double minLength = 0, minAngle = 0;
  CDtArcLine::GetMiniInsArcData(&minLength, &minAngle);
  if (!(corner.GetLength() < minLength || corner.GetOpenAngle() < minAngle)) return false;
  DPoint pts[2];
  int n = 0;
  if (currentIsArc && prevIsArc) {
    const DtArc a = prevArc, b = curArc;
    n = roCalCross2Circle(&a, &b, pts);
  } else if (currentIsArc) {
    const DtLine l = prevLine;
    n = curArc.GetCrossPointEx(&l, pts);
  } else if (prevIsArc) {
    const DtArc a = prevArc;
    n = curLine.GetCrossPointEx(&a, &pts[0], &pts[1]);
  } else {
    const DtLine l = prevLine;
    n = curLine.GetCrossPointEx(&l, &pts[0]);
  }
  const DPoint prevEnd = prevIsArc ? EndOf(prevArc) : prevLine.end;
  const DPoint curStart = currentIsArc ? StartOf(curArc) : curLine.start;
  CDtArc gap;
  if (currentIsArc) {
    gap.center = DPoint{(prevEnd.x + curStart.x) / 2, (prevEnd.y + curStart.y) / 2};
    gap.radius = CDtPoint::GetDistance(&prevEnd, &curStart) / 2;
  } else {
    gap.center = prevEnd;
    gap.radius = CDtPoint::GetDistance(&prevEnd, &curStart);
  }
  gap.start = 0;
  gap.end = 360;
  gap.flags = DTARC_FULL;
  // The previous element's arc record, kept while a line follows it.
  const DtArc work = prevArc;
  for (int k = n - 1; k >= 0; --k) {
    const DPoint& x = pts[k];
    const DtArc ca = curArc;
    const bool onCurrent =
        currentIsArc ? roCalOnArc(&ca, &x) != 0 : roCalOnlinCore(&curLine.start, &curLine.end, &x) == 0;
    if (onCurrent || roCalOnArc(&work, &x) || gap.IsInSide(&x)) {
      crossJoin = true;
      join = 1;
      return true;
    }
  }
  return false;
}

bool CDtArcLine::OffsetRun::OffsetKeepsDistance(const CDtArcLine& chain) const {
  return CDtArcLine::IsCleanOffset(chain, base, d, side);
}

// Step 3: the first element that gives an offset; *next receives the index
// of the segment after it. 0 when a chord cannot be read.
int CDtArcLine::OffsetRun::First(int* next) {
  const int n = base.GetCount();
  for (int i = 0; i < n; ++i) {
    ArcLine from{}, to{};
    if (!base.GetDt(i, &from, &to)) continue;
    *next = i + 1;
    CDtArc source;
    if (!SegmentArc(i, &source)) {
      CDtLine l(DtLine{from.point, to.point});
      l.Offset(d, side);
      AddLine(l, 1, c, m);
      SetPrevLine(l);
      prevTan = Ray(l.start, l.GetAngle());
      return 1;
    }
    CDtArc moved(source);
    const int kept = moved.Offset(d, side);
    if (kept && !ZERO(moved.radius)) {
      AddArc(moved, 1, c, m);
      SetPrevArc(moved);
      arcWork = moved;
      return 1;
    }
    if (!arcMode) {
      DtLine chord{};
      if (!base.GetDtLine(i, &chord)) return 0;
      CDtLine l(chord);
      l.Offset(d, side);
      AddLine(l, 1, c, m);
      SetPrevLine(l);
      prevTan = Ray(l.start, l.GetAngle());
      return 1;
    }
    // Circles of the distance about both end vertices, turning against the
    // source arc; the offset goes on from their crossing.
    const bool cw = !source.IsCW();
    const StLine startTan = TangentOf(source, source.start);
    CStLine back(&startTan.point, startTan.angle + 180);
    back.Offset(d, side);
    DPoint foot{0, 0};
    back.Perln(&from.point, &foot);
    const CDtArc first = Circle(from.point, d, cw, atan2d(foot.y - from.point.y, foot.x - from.point.x));
    const CDtArc second = Circle(to.point, d, cw, 0);
    const DtArc fa = first, sa = second;
    DPoint pts[2];
    int count = 0;
    roCalIns2c(&fa, &sa, pts, &count);
    if (count < 1) continue;
    CDPointArray::SortArray(pts, count, &from.point, first.start, cw ? 1 : 0);
    CDtArc point(second);
    const double at = atan2d(pts[0].y - to.point.y, pts[0].x - to.point.x);
    point.start = point.end = at;
    point.flags = static_cast<uint16_t>(cw ? DTARC_CW : 0);
    prevArc = point;
    prevIsArc = true;
    prevTan = TangentOf(point, at);
    return 1;
  }
  *next = n;
  return 1;
}

// Step 4: the closing segment of a closed base of two vertices. 1 or 0 when
// the call ends here, -1 to go on.
int CDtArcLine::OffsetRun::TwoVertexClosed(int i) {
  DPoint pts[2];
  int count = 0;
  CDtArc arc;
  const bool isArc = SegmentArc(i, &arc);
  CDtLine line;
  if (isArc) {
    arc.Offset(d, side);
    const DPoint a = arc.center, b = prevArc.center;
    if (prevIsArc && ZERO(a.x - b.x) && ZERO(a.y - b.y)) {
      DPoint p{0, 0};
      out.GetPoint(0, &p);
      out.SetPoint(0, &p, arc.IsCW() ? arc.radius : -arc.radius);
      out.m_nClose = 1;
      return 1;
    }
    const DtArc given = arc;
    count = out.GetCrossPointElem(i - 1, &given, pts);
  } else {
    DtLine l{};
    base.GetDtLine(i, &l);
    line = CDtLine(l);
    line.Offset(d, side);
    const DtLine given = line;
    count = out.GetCrossPointElem(i - 1, &given, pts);
  }
  if (count == 1) {
    out.m_aData.RemoveAll();
    out.m_nClose = 0;
    return 0;
  }
  if (count != 2) return -1;
  if (isArc) {
    const DPoint centre = arc.center;
    CDPointArray::SortArray(pts, 2, &centre, arc.end, arc.IsCW() ? 0 : 1);
  } else {
    CDPointArray::SortArray(pts, 2, line.GetAngle() - 180);
  }
  double keep = 0;
  DPoint unused{0, 0};
  out.GetPoint(1, &unused, &keep);
  out.m_aData.SetSize(2);
  out.SetPoint(0, &pts[0], isArc ? (arc.IsCW() ? arc.radius : -arc.radius) : 0.0);
  out.SetPoint(1, &pts[1], keep);
  out.m_nClose = 1;
  return 1;
}

// Step 5a: a straight segment.
void CDtArcLine::OffsetRun::LineSegment(int i) {
  DtLine l{};
  base.GetDtLine(i, &l);
  CDtLine line(l);
  if (ZERO(l.end.x - l.start.x) && ZERO(l.end.y - l.start.y)) return;
  line.Offset(d, side);
  const StLine cur = Ray(line.start, line.GetAngle());
  double turn = Turn(prevTan.angle, cur.angle);
  bool parallel = CStLine(&prevTan).IsParallel(cur.angle, 0) != 0;
  if (parallel && !roCalArcAngleIsSame(turn, 0, d) && prevIsArc) {
    turn = std::fabs(turn) * side;
    parallel = false;
  }
  const bool pointBefore = prevIsArc && ZERO(prevArc.radius);
  if (!arcMode && !pointBefore) {
    if (roCalArcAngleIsSame(std::fabs(turn), 180, d)) {
      if (!prevIsArc) {
        int where = 0;
        roCalPoslnCore(&prevLine.start, &prevLine.end, &line.start, &where);
        if (where != 0) AddConnector(prevLine.end, line.start);
      } else {
        const DtArc a = prevArc, w = arcWork;
        if (CrossCount2c(a, w) == 0) AddConnector(EndOf(prevArc), line.start);
      }
    }
    join = AddLine(line, join, c, m) > 0 ? 1 : 0;
  } else {
    SetCornerCentre(i);
    if (!parallel && Convex(turn)) {
      if (!arcMode && pointBefore) {
        // After a point: a line from it instead of a corner arc.
        const DPoint p = prevTan.point;
        if (!ZERO(m)) {
          CDtLine from(DtLine{p, DPoint{p.x + d * cosd(prevTan.angle), p.y + d * sind(prevTan.angle)}});
          AddLine(from, 1, 0, m);
          join = 1;
        } else {
          DPoint x{0, 0};
          const DtLine cl = line;
          if (CStLine(&prevTan).GetCrossPointEx(&cl, &x)) {
            AddLine(CDtLine(DtLine{p, x}), 1, 0, m);
            join = 1;
          }
        }
      } else {
        DtArc ca = corner;
        const int ok = prevIsArc ? CalCornerArcAngle(&ca, prevArc, line) : CalCornerArcAngle(&ca, prevLine, line);
        corner = CDtArc(ca);
        if (!ok) {
          if (!prevIsArc) skip = true;
          join = 0;
        } else if (!SmallCorner(false, CDtArc(), line)) {
          AddCorner(join);
        }
      }
    }
    if (!skip) join = AddLine(line, join, crossJoin ? 0 : c, m) > 0 ? 1 : 0;
  }
  SetPrevLine(line);
  prevTan = cur;
}

// Step 5b: an arc segment.
void CDtArcLine::OffsetRun::ArcSegment(int i) {
  CDtArc source;
  SegmentArc(i, &source);
  CDtArc moved(source);
  const int kept = moved.Offset(d, side);
  if (!kept || ZERO(moved.radius)) {
    TurnedOver(i, source, moved.radius);
    return;
  }
  arcWork = moved;
  SetCornerCentre(i);
  const StLine cur = TangentOf(moved, moved.start);
  double turn = Turn(prevTan.angle, cur.angle);
  bool parallel = CStLine(&prevTan).IsParallel(cur.angle, 0) != 0;
  if (parallel && !roCalArcAngleIsSame(turn, 0, 0)) {
    const DPoint pc = prevArc.center, mc = moved.center;
    const bool sameArc = prevIsArc && ZERO(prevArc.radius - moved.radius) && CDtPoint::Compare(&pc, &mc);
    if (!sameArc) {
      turn = std::fabs(turn) * side;
      parallel = false;
    }
  }
  const DtArc cur2 = moved;
  if (!arcMode && !(prevIsArc && ZERO(prevArc.radius))) {
    if (roCalArcAngleIsSame(std::fabs(turn), 180, d)) {
      if (!prevIsArc) {
        AddConnector(prevLine.end, StartOf(moved));
      } else {
        const DtArc pa = prevArc;
        if (CrossCount2c(pa, cur2) == 0) AddConnector(EndOf(prevArc), StartOf(moved));
      }
    }
  } else if (!parallel && Convex(turn)) {
    DtArc ca = corner;
    if (prevIsArc) {
      const DtArc pa = prevArc;
      const bool crossing = CrossCount2c(pa, cur2) > 0;
      const int ok = CalCornerArcAngle(&ca, prevArc, moved);
      corner = CDtArc(ca);
      if (!ok) {
        const DPoint tanPoint = prevTan.point;
        if (!crossing && !roCalOnArc(&cur2, &tanPoint)) {
          skip = true;
          join = 0;
        }
      } else if (!SmallCorner(true, moved, CDtLine()) && !crossing) {
        AddCorner(join);
      }
    } else {
      DPoint pts[2];
      int n = 0;
      const DtLine pl = prevLine;
      roCalInslc(&pl, &cur2, pts, &n);
      if (n == 0) {
        const int ok = CalCornerArcAngle(&ca, prevLine, moved);
        corner = CDtArc(ca);
        if (!ok) {
          skip = true;
          join = 0;
        } else if (!SmallCorner(true, moved, CDtLine())) {
          AddCorner(join);
        }
      }
    }
  }
  prevArc = moved;
  prevIsArc = true;
  if (!skip) {
    double opening = Opening(moved);
    if (roCalArcAngleIsSame(opening, 180, moved.radius)) opening = 180;
    const int mode = (arcMode && join == 0) ? 0 : 1;
    const int added = AddArc(moved, mode, crossJoin ? 0 : c, m);
    // An arc that came back as two halves although it opens no more than a
    // half circle: where the arc three vertices before the end starts
    // elsewhere, the two vertices go again.
    DtArc three{};
    int at = out.GetCount() - 3;
    if (opening <= 180 && added == 2 && (c != 0 || arcMode) && at >= 0 && out.GetDtArc(&at, &three)) {
      const DPoint s = StartOf(moved);
      const DPoint s3 = CDtArc(three).GetPoint(three.start);
      if (!SamePoint(s3, s)) {
        out.m_aData.SetSize(out.GetCount() - 2);
        join = 0;
      }
    } else {
      join = added > 0 ? 1 : 0;
    }
  }
  prevTan = TangentOf(moved, moved.end);
}

// Step 5c: an arc that the distance turns over.
void CDtArcLine::OffsetRun::TurnedOver(int i, const CDtArc& source, double turnedRadius) {
  if (!arcMode && !ZERO(turnedRadius)) {
    DtLine chord{};
    if (!base.GetDtLine(i, &chord)) return;
    CDtLine l(chord);
    l.Offset(d, side);
    AddLine(l, 1, c, m);
    SetPrevLine(l);
    return;
  }
  CDtArc reversed;
  reversed.center = source.center;
  reversed.radius = turnedRadius;
  reversed.start = source.start + 180;
  reversed.end = source.end + 180;
  reversed.flags = static_cast<uint16_t>(source.flags & DTARC_CW);
  reversed.Normalize();
  arcWork = reversed;
  SetCornerCentre(i);
  StLine cur = TangentOf(reversed, reversed.start);
  cur.angle += 180;
  if (!SamePoint(prevTan.point, cur.point)) {
    if (!arcMode && prevIsArc && ZEROUNDER(prevArc.radius)) {
      const StLine end = TangentOf(prevArc, prevArc.end);
      const DPoint p = EndOf(prevArc);
      const double back = end.angle + 180;
      CDtLine half(DtLine{p, DPoint{p.x + d / 2 * cosd(back), p.y + d / 2 * sind(back)}});
      AddLine(half, join, c, m);
      prevTan = Ray(half.start, back);
    }
    double turn = Turn(prevTan.angle, cur.angle);
    if (ZEROANGLE(turn, source.radius))
      turn = 0;
    else if (ZEROANGLE(180 - std::fabs(turn), source.radius))
      turn = source.IsCW() ? 180 : -180;
    if (Convex(turn)) {
      const DPoint endVertex = source.GetPoint(source.end);
      DPoint foot{0, 0};
      const DPoint centre = corner.center;
      CStLine(&prevTan).Perln(&centre, &foot);
      const bool cw = turn < 0;
      const double start = atan2d(foot.y - corner.center.y, foot.x - corner.center.x);
      const CDtArc around = Circle(corner.center, d, cw, start);
      DPoint meet{0, 0};
      if (CirclesMeet(around, centre, endVertex, d, cw, side, &meet)) {
        corner.start = start;
        corner.end = atan2d(meet.y - corner.center.y, meet.x - corner.center.x);
        corner.flags = static_cast<uint16_t>(cw ? DTARC_CW : 0);
        const double opening = Opening(corner);
        if (!(opening >= 180 && !ZEROANGLE(180 - opening, reversed.radius))) {
          if (arcMode) {
            AddCorner(join);
          } else {
            const StLine t1 = TangentOf(corner, corner.start), t2 = TangentOf(corner, corner.end);
            DPoint x{0, 0};
            if (CStLine(&t1).GetCrossPoint(&t2, &x)) {
              CDtLine l(DtLine{x, EndOf(corner)});
              if (prevIsArc && ZEROUNDER(prevArc.radius) && ZEROGR(m)) {
                l.SetLength(m / 2, 1);
                AddLine(l, join, c, m / 2);
              } else {
                if (ZEROGR(m) && ZEROGR(l.GetLength() - m)) l.SetLength(m, 1);
                AddLine(l, join ? 3 : 0, c, m);
              }
            }
          }
        }
      }
    }
  }
  prevArc = reversed;
  prevIsArc = true;
  prevTan = TangentOf(reversed, reversed.end);
  prevTan.angle += 180;
  join = 0;
}

// Step 7: the end of an open result.
int CDtArcLine::OffsetRun::EndOpen() {
  if (!out.TurnArcDelete()) return 0;
  if (arcMode && out.GetCount() > 0) {
    const int last = base.GetCount() - 1;
    const DPoint v = Vertex(last);
    const double a = prevTan.angle + (side >= 0 ? 90 : -90);
    CDtLine probe(DtLine{v, DPoint{v.x + 100 * cosd(a), v.y + 100 * sind(a)}});
    probe.Offset(d, side);
    SetCornerCentre(last);
    DtArc ca = corner;
    const int ok = prevIsArc ? CalCornerArcAngle(&ca, prevArc, probe) : CalCornerArcAngle(&ca, prevLine, probe);
    if (ok) {
      const CDtArcLine before(out);
      CDtArc a2(ca);
      out.AddDtArc(a2, 1, 1, c, m);
      if (out.GetCount() > before.GetCount()) out.m_aData.SetSize(out.GetCount() - 1);
      // Where the end was cut back the probe joins on with a connector that
      // comes nearer to the base than the distance: it is undone.
      if (!OffsetKeepsDistance(out)) out.m_aData.Copy(before.m_aData);
    }
  }
  out.Normalize();
  return 1;
}

// Step 8: closing a closed result.
int CDtArcLine::OffsetRun::CloseUp() {
  CArray<int, int>& turns = CDtArcLine::GetTurnArcArray();
  const INT_PTR remembered = turns.GetSize();
  const int n = base.GetCount();
  const int closing = n - 1;
  SetCornerCentre(0);
  CDtArc closingArc;
  const bool closingIsArc = SegmentArc(closing, &closingArc);
  CDtArc closingMoved(closingArc);
  const bool closingTurns = closingIsArc && (!closingMoved.Offset(d, side) || ZERO(closingMoved.radius));
  int appended = 0;
  if (!arcMode && !closingTurns) {
    CDtArc firstArc;
    const bool firstIsArc = out.GetDtArc(0, static_cast<DtArc*>(&firstArc)) != 0;
    if (prevIsArc && firstIsArc) {
      const double turn = Turn(prevTan.angle, TangentOf(firstArc, firstArc.start).angle);
      DPoint pts[2];
      const DtArc fa = firstArc;
      if (roCalArcAngleIsSame(std::fabs(turn), 180, d) && prevArc.GetCrossPoint(&fa, pts) == 0)
        AddConnector(EndOf(prevArc), StartOf(firstArc));
    }
    while (out.GetCount() > 2) {
      ArcLine from{}, to{};
      out.GetDt(0, &from, &to);
      DtArc fa{};
      int got = 0;
      double before = 0;
      if (CalArcPPA(&from.point, &to.point, to.param, &fa)) {
        CDtArc a(fa);
        before = Opening(a);
        const int count = out.GetCount();
        out.AddDtArc(a, 1, 1, c, m);
        got = out.GetCount() - count;
        if (got == 2) {
          CDtArc last;
          out.GetDtArc(out.GetCount() - 2, static_cast<DtArc*>(&last));
          const double after = Opening(a);
          if ((before < 180 || ZEROANGLE(before - 180, 0)) && after > 180 && !ZEROANGLE(after - 180, 0)) {
            ArcLine mid{}, three{};
            out.GetDt(out.GetCount() - 2, &mid);
            out.GetDt(out.GetCount() - 3, &three);
            out.InsertDt(1, &mid);
            out.SetPoint(0, &three.point, out.GetData()[0].param);
          }
        }
      } else {
        CDtLine l(DtLine{from.point, to.point});
        const int count = out.GetCount();
        out.AddDtLine(l, 1, 1, c, m);
        got = out.GetCount() - count;
      }
      if (got > 0) {
        appended = got;
        break;
      }
      out.DelDt(0);
    }
  } else {
    // Arc-corner closing: the base's closing segment first.
    if (closingIsArc) {
      if (closingTurns) {
        const DPoint startVertex = Vertex(closing), endVertex = Vertex(0);
        const bool cw = !closingArc.IsCW();
        DPoint meet{0, 0};
        if (CirclesMeet(Circle(startVertex, d, cw, 0), startVertex, endVertex, d, cw, side, &meet)) {
          CDtArc around = Circle(endVertex, d, cw, 0);
          around.start = atan2d(meet.y - endVertex.y, meet.x - endVertex.x);
          around.end = around.start - 180;
          around.flags = static_cast<uint16_t>(cw ? DTARC_CW : 0);
          AddArc(around, join, c, m);
          prevTan = TangentOf(around, around.end);
          prevArc = around;
          prevIsArc = true;
        }
      } else {
        prevArc = closingMoved;
        prevIsArc = true;
        prevTan = TangentOf(closingMoved, closingMoved.end);
      }
    } else {
      DtLine l{};
      base.GetDtLine(closing, &l);
      CDtLine line(l);
      line.Offset(d, side);
      SetPrevLine(line);
      prevTan = Ray(line.start, line.GetAngle());
    }
    // Then the base's first segment decides the closing corner.
    SetCornerCentre(0);
    CDtArc firstSource;
    const bool firstIsArc = SegmentArc(0, &firstSource);
    CDtArc firstMoved(firstSource);
    const bool firstTurns = firstIsArc && (!firstMoved.Offset(d, side) || ZERO(firstMoved.radius));
    if (firstTurns) {
      const DPoint endVertex = firstSource.GetPoint(firstSource.end);
      DPoint foot{0, 0};
      const DPoint centre = corner.center;
      CStLine(&prevTan).Perln(&centre, &foot);
      // The first arc turned over or shrunk to its centre: like any such arc
      // it is taken reversed, and its start tangent turned back.
      CDtArc reversed(firstSource);
      reversed.start += 180;
      reversed.end += 180;
      reversed.Normalize();
      const StLine cur = TangentOf(reversed, reversed.start);
      const double turn = Turn(prevTan.angle, cur.angle + 180);
      const bool cw = turn < 0;
      const double start = atan2d(foot.y - corner.center.y, foot.x - corner.center.x);
      const CDtArc around = Circle(corner.center, d, cw, start);
      const CDtArc second = Circle(endVertex, d, cw, 0);
      DPoint pts[2];
      const DtArc sc = second;
      const int count = around.GetCrossPoint(&sc, pts);
      if (count > 0) {
        CDPointArray::SortArray(pts, count, &centre, start, cw ? 1 : 0);
        corner.start = start;
        corner.end = atan2d(pts[0].y - corner.center.y, pts[0].x - corner.center.x);
        corner.flags = static_cast<uint16_t>(cw ? DTARC_CW : 0);
        const double opening = Opening(corner);
        if (!(opening >= 180 && !ZEROANGLE(180 - opening, d))) AddCorner(join);
      }
    } else {
      const StLine cur = firstIsArc ? TangentOf(firstMoved, firstMoved.start) : [&] {
        DtLine l{};
        base.GetDtLine(0, &l);
        CDtLine line(l);
        line.Offset(d, side);
        return Ray(line.start, line.GetAngle());
      }();
      const double turn = Turn(prevTan.angle, cur.angle);
      const bool reversal = roCalArcAngleIsSame(std::fabs(turn), 180, d);
      if (!roCalArcAngleIsSame(turn, 0, d) && (reversal || Convex(turn))) {
        DtArc ca = corner;
        int ok = 0;
        bool crossing = false;
        if (firstIsArc) {
          if (prevIsArc) {
            const DtArc pa = prevArc, fm = firstMoved;
            crossing = CrossCount2c(pa, fm) > 0;
            ok = CalCornerArcAngle(&ca, prevArc, firstMoved);
          } else {
            ok = CalCornerArcAngle(&ca, prevLine, firstMoved);
          }
        } else {
          DtLine l{};
          base.GetDtLine(0, &l);
          CDtLine line(l);
          line.Offset(d, side);
          ok = prevIsArc ? CalCornerArcAngle(&ca, prevArc, line) : CalCornerArcAngle(&ca, prevLine, line);
        }
        corner = CDtArc(ca);
        if (ok && !crossing) {
          if (!arcMode && prevIsArc && firstIsArc) {
            const StLine t1 = TangentOf(corner, corner.start), t2 = TangentOf(corner, corner.end);
            DPoint x{0, 0};
            if (CStLine(&t1).GetCrossPoint(&t2, &x)) {
              AddLine(CDtLine(DtLine{StartOf(corner), x}), join, c, m);
              AddLine(CDtLine(DtLine{x, EndOf(corner)}), join, c, m);
            }
          } else {
            AddCorner(firstIsArc ? join : 1);
          }
        }
      }
    }
    // The result's first element appended again.
    while (out.GetCount() >= 3) {
      ArcLine from{}, to{};
      out.GetDt(0, &from, &to);
      DtArc fa{};
      const int count = out.GetCount();
      if (CalArcPPA(&from.point, &to.point, to.param, &fa)) {
        CDtArc a(fa);
        out.AddDtArc(a, 0, 1, c, m);
        appended = out.GetCount() - count;
        break;
      }
      CDtLine l(DtLine{from.point, to.point});
      out.AddDtLine(l, 0, 1, c, m);
      appended = out.GetCount() - count;
      if (appended > 0) break;
      out.DelDt(0);
    }
  }
  if (appended > 0) {
    out.m_aData.SetSize(out.GetCount() - appended);
    turns.SetSize(remembered);
  }
  if (out.GetCount() == 0) return 0;
  ArcLine last{}, first{};
  out.GetDt(out.GetCount() - 1, &last);
  out.GetDt(0, &first);
  if (SamePoint(last.point, first.point) && out.GetCount() > 1) out.m_aData.RemoveAt(out.GetCount() - 1);
  out.SetPoint(0, &last.point, last.param);
  out.m_nClose = 1;
  if (!out.TurnArcDelete()) return 0;
  out.Normalize();
  return 1;
}

int CDtArcLine::OffsetSteps(const CDtArcLine& base, double distance, int side, int flags) {
  OffsetRun run(*this, base, distance, side, flags);
  // Full circle.
  DtArc circle{};
  if (base.IsCircle() && base.GetDtArc(0, &circle)) {
    CDtArc a(circle);
    if (!a.Offset(distance, run.side) || ZERO(a.radius)) return 0;
    a.flags = static_cast<uint16_t>(a.flags | DTARC_FULL);
    if (ZEROANGLE(a.start, a.radius))
      a.start = 0;
    else if (ZEROANGLE(360 - a.start, a.radius))
      a.start = 360;
    a.end = a.IsCW() ? a.start - 360 : a.start + 360;
    a.Normalize();
    AddDtArc(a, 1, 0, 1, 0.0);
    if (!base.IsClose()) return 1;
    if (GetCount() == 3) {
      m_aData[0] = m_aData[2];
      m_aData.RemoveAt(2);
      m_nClose = 1;
    }
    return 1;
  }
  int next = 0;
  if (!run.First(&next)) return 0;
  if (base.GetCount() == 2 && base.IsClose() && next == 1) {
    const int rc = run.TwoVertexClosed(next);
    if (rc >= 0) return rc;
  }
  const int segments = base.IsClose() ? base.GetCount() : base.GetCount() - 1;
  for (int i = next; i < segments; ++i) {
    run.skip = false;
    run.crossJoin = false;
    DtArc a{};
    if (base.GetDtArc(i, &a)) {
      run.ArcSegment(i);
    } else {
      DtLine l{};
      if (!base.GetDtLine(i, &l)) break;
      run.LineSegment(i);
    }
  }
  // A result of two vertices or fewer stands as it is; the caller reads its count.
  if (GetCount() <= 2) return 1;
  if (!base.IsClose()) return run.EndOpen();
  run.skip = false;
  run.crossJoin = false;
  return run.CloseUp();
}
