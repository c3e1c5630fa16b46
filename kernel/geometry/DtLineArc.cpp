// One element of an arc-line chain: dispatch to the line and arc classes.
#include "geometry/DtLineArc.h"

#include <cmath>
#include <cstring>

#include "base/roCalBase.h"
#include "base/roCalDist.h"
#include "base/roCalLine.h"
#include "geometry/DtArc.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"

namespace DtLineArc_detail {

constexpr double kTwoPi = 6.283185307179586;

DtLine ZeroLine() { return DtLine{{0, 0}, {0, 0}}; }
DtArc ZeroArc() {
  DtArc a;
  std::memset(&a, 0, sizeof a);
  return a;
}

// Crossings of two arcs. Without flags only those on both arcs; with flags
// every crossing of the two circles, each flagged 1 when it lies on both.
int CrossArcArc(const DtArc* a, const DtArc* b, DPoint* pts, int* onBoth) {
  if (!onBoth) {
    CDtArc ca(*a);
    return ca.GetCrossPoint(b, pts);
  }
  DPoint x[2]{};
  int n = roCalCross2Circle(a, b, x);
  for (int k = 0; k < n && k < 2; ++k) {
    pts[k] = x[k];
    onBoth[k] = (roCalOnArc(a, &x[k]) && roCalOnArc(b, &x[k])) ? 1 : 0;
  }
  return n;
}

// Crossings of a segment and an arc, in the same convention.
int CrossLineArc(const DtLine* l, const DtArc* a, DPoint* pts, int* onBoth) {
  DPoint p1{0, 0}, p2{0, 0};
  int n = CDtLine::GetCrossPointLA(l, a, &p1, &p2, onBoth);
  if (n > 0) pts[0] = p1;
  if (n > 1) pts[1] = p2;
  return n;
}

}  // namespace DtLineArc_detail

CDtLineArc::CDtLineArc()
    : m_Line(DtLineArc_detail::ZeroLine()), m_Arc(DtLineArc_detail::ZeroArc()), m_nEtype(ETYPE_NONE) {}

CDtLineArc::CDtLineArc(const CDtLineArc& src) : CDtLineArc() { *this = src; }

CDtLineArc::CDtLineArc(const DtLine& line)
    : m_Line(line), m_Arc(DtLineArc_detail::ZeroArc()), m_nEtype(ETYPE_LINE) {}

CDtLineArc::CDtLineArc(const DtLine* line) : CDtLineArc(*line) {}

CDtLineArc::CDtLineArc(const DtArc& arc)
    : m_Line(DtLineArc_detail::ZeroLine()), m_Arc(arc), m_nEtype(ETYPE_ARC) {}

CDtLineArc::CDtLineArc(const DtArc* arc) : CDtLineArc(*arc) {}

CDtLineArc& CDtLineArc::operator=(const CDtLineArc& src) {
  if (this == &src) return *this;
  m_nEtype = src.m_nEtype;
  if (m_nEtype == ETYPE_LINE) m_Line = src.m_Line;
  if (m_nEtype == ETYPE_ARC) m_Arc = src.m_Arc;
  return *this;
}

CDtLineArc& CDtLineArc::operator=(const DtLine& line) {
  m_nEtype = ETYPE_LINE;
  m_Line = line;
  return *this;
}

CDtLineArc& CDtLineArc::operator=(const DtLine* line) { return *this = *line; }

CDtLineArc& CDtLineArc::operator=(const DtArc& arc) {
  m_nEtype = ETYPE_ARC;
  m_Arc = arc;
  return *this;
}

CDtLineArc& CDtLineArc::operator=(const DtArc* arc) { return *this = *arc; }

int CDtLineArc::GetTipPoint(DPoint* start, DPoint* end) const {
  if (m_nEtype == ETYPE_LINE) {
    if (start) *start = m_Line.start;
    if (end) *end = m_Line.end;
    return 1;
  }
  if (m_nEtype == ETYPE_ARC) return CDtArc(m_Arc).GetTipPoint(start, end);
  return 0;
}

int CDtLineArc::GetTipTangentLine(StLine* atStart, StLine* atEnd) const {
  if (m_nEtype == ETYPE_LINE) {
    double a = atan2d(m_Line.end.y - m_Line.start.y, m_Line.end.x - m_Line.start.x);
    if (atStart) *atStart = StLine{m_Line.start, a};
    if (atEnd) *atEnd = StLine{m_Line.end, a};
    return 1;
  }
  if (m_nEtype == ETYPE_ARC) {
    CDtArc a(m_Arc);
    if (atStart) a.GetTangentLine(a.start, atStart);
    if (atEnd) a.GetTangentLine(a.end, atEnd);
    return 1;
  }
  return 0;
}

double CDtLineArc::GetTangentAngle(const DPoint* p) const {
  if (m_nEtype == ETYPE_LINE) return atan2d(m_Line.end.y - m_Line.start.y, m_Line.end.x - m_Line.start.x);
  if (m_nEtype == ETYPE_ARC) {
    DPoint c = m_Arc.center;
    double a = atan2d(p->y - c.y, p->x - c.x);
    return (m_Arc.flags & DTARC_CW) ? a - 90 : a + 90;
  }
  return -360.0;
}

int CDtLineArc::SetStartPoint(const DPoint* p) {
  if (m_nEtype == ETYPE_LINE) {
    if (p) m_Line.start = *p;
    return 1;
  }
  if (m_nEtype == ETYPE_ARC) {
    CDtArc a(m_Arc);
    int r = a.SetTipPoint(p, nullptr);
    m_Arc = a;
    return r;
  }
  return 0;
}

int CDtLineArc::SetEndPoint(const DPoint* p) {
  if (m_nEtype == ETYPE_LINE) {
    if (p) m_Line.end = *p;
    return 1;
  }
  if (m_nEtype == ETYPE_ARC) {
    CDtArc a(m_Arc);
    int r = a.SetTipPoint(nullptr, p);
    m_Arc = a;
    return r;
  }
  return 0;
}

int CDtLineArc::GetMiddlePoint(DPoint* mid) const {
  if (m_nEtype == ETYPE_LINE) {
    *mid = DPoint{(m_Line.start.x + m_Line.end.x) * 0.5, (m_Line.start.y + m_Line.end.y) * 0.5};
    return 1;
  }
  if (m_nEtype == ETYPE_ARC) {
    CDtArc(m_Arc).GetMiddlePoint(mid);
    return 1;
  }
  return 0;
}

int CDtLineArc::IsOnLine(const DPoint* p, int carrier) const {
  if (m_nEtype == ETYPE_LINE) {
    if (carrier) {
      int side = 0;
      if (roCalPoslnCore(&m_Line.start, &m_Line.end, p, &side) != 0) return 0;
      return side == 0 ? 1 : 0;
    }
    return roCalOnlinCore(&m_Line.start, &m_Line.end, p) == 0 ? 1 : 0;
  }
  if (m_nEtype == ETYPE_ARC) return CDtArc(m_Arc).IsOnLine(p, carrier) ? 1 : 0;
  return 0;
}

int CDtLineArc::Position(const DPoint* p) const {
  if (m_nEtype == ETYPE_LINE) {
    int side = 0;
    // A segment shorter than the error distance has no side: 0.
    if (roCalPoslnCore(&m_Line.start, &m_Line.end, p, &side) != 0) return 0;
    return side;
  }
  if (m_nEtype == ETYPE_ARC) {
    DPoint c = m_Arc.center;
    int pos = 0;
    // A radius not above zero has no inside: 0.
    if (roCalPosarCore(&c, m_Arc.radius, p, &pos) != 0) return 0;
    return (m_Arc.flags & DTARC_CW) ? -pos : pos;
  }
  return 0;
}

int CDtLineArc::GetCrossPoint(const DtLine* line, DPoint* points, int* onBoth) const {
  if (m_nEtype == ETYPE_LINE) {
    CDtLine l(m_Line);
    DPoint x{0, 0};
    int n = l.GetCrossPoint(line, &x, onBoth);
    if (n > 0) points[0] = x;
    return n;
  }
  if (m_nEtype == ETYPE_ARC) return DtLineArc_detail::CrossLineArc(line, &m_Arc, points, onBoth);
  return 0;
}

int CDtLineArc::GetCrossPoint(const DtArc* arc, DPoint* points, int* onBoth) const {
  if (m_nEtype == ETYPE_LINE) return DtLineArc_detail::CrossLineArc(&m_Line, arc, points, onBoth);
  if (m_nEtype == ETYPE_ARC) return DtLineArc_detail::CrossArcArc(&m_Arc, arc, points, onBoth);
  return 0;
}

int CDtLineArc::GetCrossPoint(const CDtLineArc& other, DPoint* points, int* onBoth) const {
  if (other.m_nEtype == ETYPE_LINE) return GetCrossPoint(&other.m_Line, points, onBoth);
  if (other.m_nEtype == ETYPE_ARC) return GetCrossPoint(&other.m_Arc, points, onBoth);
  return 0;
}

double CDtLineArc::GetDistance(const DPoint* p, DtLine* link) const {
  double d = 0.0;
  if (m_nEtype == ETYPE_LINE) roMesDistPL(p, &m_Line, &d, link);
  else if (m_nEtype == ETYPE_ARC) roMesDistPC(p, &m_Arc, &d, link);
  return d;
}

double CDtLineArc::GetDistance(const DtLine* line, DtLine* link) const {
  double d = 0.0;
  if (m_nEtype == ETYPE_LINE) roMesDistLL(&m_Line, line, &d, link);
  else if (m_nEtype == ETYPE_ARC) roMesDistLC(line, &m_Arc, &d, link);
  return d;
}

double CDtLineArc::GetDistance(const DtArc* arc, DtLine* link) const {
  double d = 0.0;
  if (m_nEtype == ETYPE_LINE) roMesDistLC(&m_Line, arc, &d, link);
  else if (m_nEtype == ETYPE_ARC) roMesDistCC(&m_Arc, arc, &d, link);
  return d;
}

double CDtLineArc::GetDistance(const CDtLineArc& other, DtLine* link) const {
  if (m_nEtype != ETYPE_LINE && m_nEtype != ETYPE_ARC) return 0.0;
  if (other.m_nEtype == ETYPE_LINE) return GetDistance(&other.m_Line, link);
  if (other.m_nEtype == ETYPE_ARC) return GetDistance(&other.m_Arc, link);
  return 0.0;
}

int CDtLineArc::Perln(const DPoint* p, DPoint* foot, double* dist) const {
  if (m_nEtype == ETYPE_LINE) {
    DPoint f{0, 0};
    int r = roCalPerlnCore(&m_Line.start, &m_Line.end, p, &f, dist);
    if (foot && r >= 0) *foot = f;
    return r;
  }
  if (m_nEtype == ETYPE_ARC) return CDtArc(m_Arc).Perln(p, foot, dist);
  return -1;
}

double CDtLineArc::GetLength() const {
  if (m_nEtype == ETYPE_LINE) return std::hypot(m_Line.end.x - m_Line.start.x, m_Line.end.y - m_Line.start.y);
  if (m_nEtype == ETYPE_ARC) {
    DtArc a = m_Arc;
    double s = 0, e = 0;
    roCalArcAngleCCW(&a, &s, &e);
    return std::fabs(e - s) * (a.radius * DtLineArc_detail::kTwoPi) / 360;
  }
  return 0.0;
}

int CDtLineArc::Offset(double d, int side) {
  if (m_nEtype == ETYPE_LINE) {
    CDtLine l(m_Line);
    int r = l.Offset(d, side);
    m_Line = l;
    return r;
  }
  if (m_nEtype == ETYPE_ARC) {
    CDtArc a(m_Arc);
    int r = a.Offset(d, side);
    m_Arc = a;
    if (r && !(a.radius > 0)) r = 0;
    return r;
  }
  return 0;
}

void CDtLineArc::Turn() {
  if (m_nEtype == ETYPE_LINE) {
    DPoint s = m_Line.start;
    m_Line.start = m_Line.end;
    m_Line.end = s;
  } else if (m_nEtype == ETYPE_ARC) {
    double s = m_Arc.start;
    m_Arc.start = m_Arc.end;
    m_Arc.end = s;
    m_Arc.flags = static_cast<uint16_t>(m_Arc.flags ^ DTARC_CW);
  }
}

int CDtLineArc::Divide(const DPoint* p, CDtLineArc* first, CDtLineArc* second) const {
  if (m_nEtype == ETYPE_LINE) {
    CDtLine l(m_Line);
    DtLine a{}, b{};
    if (!l.Divide(p, &a, &b)) return 0;
    *first = a;
    *second = b;
    return 1;
  }
  if (m_nEtype == ETYPE_ARC) {
    DtArc a1{}, a2{};
    if (!CDtArc(m_Arc).Divide(p, &a1, &a2)) return 0;
    *first = a1;
    *second = a2;
    return 1;
  }
  return 0;
}
