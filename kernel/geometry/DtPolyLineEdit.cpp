// Polyline editing: division, appending, binding, arc approximation,
// shortening, corners and ordering points along the polyline.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"
#include "geometry/DtPolyLine.h"

namespace DtPolyLineEdit_detail {

bool Same(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }

double Direction(const DPoint& a, const DPoint& b) { return atan2d(b.y - a.y, b.x - a.x); }

bool SameDirection(double a, double b) {
  const double t = roCalErrDistGet();
  const double d = std::fabs(a - b);
  return d < t || std::fabs(360 - d) < t;
}

bool OnSegment(const DtLine& s, const DPoint& p) {
  DPoint a = s.start, b = s.end;
  return roCalOnlinCore(&a, &b, &p) == 0;
}

}  // namespace DtPolyLineEdit_detail

void CDtPolyLine::SetPoints(const std::vector<DPoint>& pts) {
  m_points.SetSize(static_cast<INT_PTR>(pts.size()));
  for (size_t i = 0; i < pts.size(); ++i) m_points[static_cast<INT_PTR>(i)] = pts[i];
  SyncCount();
}

std::vector<DPoint> CDtPolyLine::GetPoints() const {
  const int n = static_cast<int>(m_points.GetSize());
  std::vector<DPoint> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = m_points[i];
  return v;
}

int CDtPolyLine::Divide(const DPoint* at, CDtPolyLine* first, CDtPolyLine* second) const {
  using DtPolyLineEdit_detail::Same;
  if (IsClose()) return 0;
  const int n = GetCount();
  if (n < 1) return 0;
  if (Same(*at, m_points[0]) || Same(*at, m_points[n - 1])) return 0;
  std::vector<DPoint> a, b;
  DtLine seg{};
  int i = 0;
  bool found = false;
  for (; GetDtLine(i, &seg); ++i) {
    if (i > 0 && Same(*at, seg.start)) {
      a.push_back(seg.start);
      b.push_back(seg.start);
      b.push_back(seg.end);
      found = true;
      break;
    }
    if (Same(*at, seg.end)) {
      a.push_back(seg.start);
      a.push_back(seg.end);
      b.push_back(seg.end);
      found = true;
      break;
    }
    DtLine p1{}, p2{};
    if (CDtLine(seg).Divide(at, &p1, &p2)) {
      a.push_back(seg.start);
      a.push_back(*at);
      b.push_back(*at);
      b.push_back(seg.end);
      found = true;
      break;
    }
    a.push_back(seg.start);
  }
  if (found) {
    for (++i; GetDtLine(i, &seg); ++i) b.push_back(seg.end);
  } else {
    a.push_back(m_points[n - 1]);
    b.assign(1, m_points[n - 1]);
  }
  if (a.size() < 2) a.clear();
  if (b.size() < 2) b.clear();
  first->SetPoints(a);
  second->SetPoints(b);
  first->SetClose(0);
  second->SetClose(0);
  return (!a.empty() && !b.empty()) ? 1 : 0;
}

int CDtPolyLine::LocatePart(const CDtPolyLine& part, DPoint* ps, DPoint* pe, int* startSeg, int* endSeg) const {
  using namespace DtPolyLineEdit_detail;
  const int m = part.GetCount();
  if (m < 1) return 0;
  auto matches = [&](int j, int k) {
    DtLine seg{};
    if (!GetDtLine(j, &seg)) return false;
    const DPoint q = part.m_points[k];
    if (!OnSegment(seg, q)) return false;
    if (k == 0) return true;
    const DPoint q0 = part.m_points[k - 1];
    return SameDirection(Direction(q0, q), Direction(seg.start, seg.end));
  };
  int cur = 0;
  int ss = -1;
  for (int k = 0; k < m; ++k) {
    int j = cur;
    DtLine seg{};
    while (GetDtLine(j, &seg) && !matches(j, k)) ++j;
    if (!GetDtLine(j, &seg)) {
      // A closed polyline: the part may run across the closing vertex.
      if (k == m - 1 && IsClose() && ss >= 0) {
        for (j = 0; j <= ss && !matches(j, k); ++j) {
        }
        if (j > ss) return 0;
      } else {
        return 0;
      }
    }
    cur = j;
    if (k == 0) ss = j;
  }
  *ps = part.m_points[0];
  *pe = part.m_points[m - 1];
  *startSeg = ss;
  *endSeg = cur;
  return 1;
}

int CDtPolyLine::Divide(const CDtPolyLine& part, CDtPolyLine* first, CDtPolyLine* second) const {
  using DtPolyLineEdit_detail::Same;
  if (IsClose() && part.IsClose()) return 0;
  const int n = GetCount();
  if (n < 2) return 0;
  DPoint ps{0, 0}, pe{0, 0};
  int ss = 0, es = 0;
  if (!LocatePart(part, &ps, &pe, &ss, &es)) {
    if (IsClose()) return 0;
    CDtPolyLine turned(part);
    turned.Turn();
    if (!LocatePart(turned, &ps, &pe, &ss, &es)) return 0;
  }
  const std::vector<DPoint> v = GetPoints();
  if (IsClose()) {
    std::vector<DPoint> r{pe};
    // Forward from the end segment to the start segment, across the closing
    // vertex when the end segment does not come before the start segment.
    const int steps = es < ss ? ss - es : n - es + ss;
    for (int k = 0; k < steps; ++k) {
      const DPoint e = v[static_cast<size_t>((es + k + 1) % n)];
      if (!Same(e, pe) && !Same(e, ps)) r.push_back(e);
    }
    r.push_back(ps);
    CDtPolyLine piece;
    piece.SetPoints(r);
    first->Append(piece);
    return 1;
  }
  if (ss == es) {
    const DPoint s = v[static_cast<size_t>(ss)];
    if (CDtPoint::GetDistance(&pe, &s) < CDtPoint::GetDistance(&ps, &s)) std::swap(ps, pe);
  }
  int made = 0;
  bool firstMade = false;
  if (!Same(ps, v[0]) || ss != 0) {
    std::vector<DPoint> a{v[0]};
    for (int i = 1; i <= ss; ++i)
      if (!Same(v[static_cast<size_t>(i)], ps)) a.push_back(v[static_cast<size_t>(i)]);
    a.push_back(ps);
    if (a.size() > 1) {
      CDtPolyLine piece;
      piece.SetPoints(a);
      first->Append(piece);
      firstMade = true;
      ++made;
    }
  }
  if (!Same(pe, v[static_cast<size_t>(n - 1)])) {
    std::vector<DPoint> b{pe};
    for (int i = es + 1; i < n; ++i)
      if (!Same(v[static_cast<size_t>(i)], pe)) b.push_back(v[static_cast<size_t>(i)]);
    CDtPolyLine piece;
    piece.SetPoints(b);
    (firstMade ? second : first)->Append(piece);
    ++made;
  }
  return made;
}

int CDtPolyLine::Append(const CDtPolyLine& other) {
  if (IsClose() || other.IsClose()) return 0;
  const int m = other.GetCount();
  const int n = GetCount();
  if (m > 0 && n > 0 && DtPolyLineEdit_detail::Same(other.m_points[0], m_points[n - 1])) m_points.RemoveAt(n - 1);
  for (int i = 0; i < m; ++i) m_points.Add(other.m_points[i]);
  SyncCount();
  return 1;
}

void CDtPolyLine::Bind(int onLine) {
  auto straight = [onLine](const DPoint& a, const DPoint& b, const DPoint& c) {
    if (onLine) {
      int side = 0;
      return roCalPoslnCore(&a, &c, &b, &side) == 0 && side == 0;
    }
    return roCalOnlinCore(&a, &c, &b) == 0;
  };
  // One pass: each vertex is judged against the last one kept and the next
  // one, as removing them one at a time would, without moving the rest each time.
  int n = static_cast<int>(m_points.GetSize());
  if (n >= 3) {
    int kept = 1;
    for (int i = 1; i + 1 < n; ++i)
      if (!straight(m_points[kept - 1], m_points[i], m_points[i + 1])) m_points[kept++] = m_points[i];
    m_points[kept++] = m_points[n - 1];
    m_points.SetSize(kept);
    n = kept;
  }
  if (IsClose() && n >= 3) {
    if (straight(m_points[n - 2], m_points[n - 1], m_points[0])) {
      m_points.RemoveAt(n - 1);
      --n;
    }
    if (n >= 3 && straight(m_points[n - 1], m_points[0], m_points[1])) m_points.RemoveAt(0);
  }
  SyncCount();
}

int CDtPolyLine::BindLine() {
  const int before = GetCount();
  Bind(0);
  return GetCount() != before ? 1 : 0;
}

int CDtPolyLine::BindFor(CDtPolyLine* target, const CDtPolyLine& other) {
  using DtPolyLineEdit_detail::Same;
  const int m = other.GetCount();
  const int n = target->GetCount();
  if (m < 1) return 0;
  const DPoint o0 = other.m_points[0];
  int at = -1;
  for (int i = 0; i < n && at < 0; ++i)
    if (target->m_points[i].x == o0.x && target->m_points[i].y == o0.y) at = i;
  if (at < 0) return 0;
  int i = at + 1;
  for (int j = 1; j < m; ++j, ++i) {
    if (i >= n) {
      if (!target->IsClose()) {
        for (; j < m; ++j) target->m_points.Add(other.m_points[j]);
        target->SyncCount();
        return 1;
      }
      // A closed target goes on from its vertex 0, round as often as other runs.
      i = 0;
    }
    if (!Same(target->m_points[i], other.m_points[j])) return 0;
  }
  return 1;
}

int CDtPolyLine::Bind(const CDtPolyLine& other, int keepDirection) {
  CDtPolyLine a(*this), b(other);
  for (int pass = 0; pass < 2; ++pass) {
    if (BindFor(&a, b)) {
      *this = a;
      return 1;
    }
    if (BindFor(&b, a)) {
      *this = b;
      return 1;
    }
    if (keepDirection) break;
    b.Turn();
  }
  return 0;
}

namespace DtPolyLineEdit_detail {

// The arc's own direction of travel and its sweep (degrees, not negative).
void ArcSweep(const DtArc& arc, int* dir, double* sweep) {
  const bool cw = (arc.flags & DTARC_CW) != 0;
  double a = cw ? arc.end : arc.start, b = cw ? arc.start : arc.end;
  if (arc.flags & DTARC_FULL) {
    *sweep = 360;
  } else {
    roCalArcAngle360(&a, &b);
    *sweep = b - a;
  }
  *dir = cw ? -1 : 1;
}

}  // namespace DtPolyLineEdit_detail

int CDtPolyLine::ConvertAdd(const DtArc* arc, int division, int mode) {
  const DtArc a = *arc;
  const double r = a.radius;
  if (!(std::fabs(r) >= roCalErrDistGet()) || division < 1) return 0;
  const DPoint c = a.center;
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(a.start) || !std::isfinite(a.end)) return 0;
  int dir = 1;
  double sweep = 0;
  DtPolyLineEdit_detail::ArcSweep(a, &dir, &sweep);
  const double step = sweep / division;
  const double R = mode < 1 ? r : r / cosd(step / 2);
  const DPoint p0{c.x + R * cosd(a.start), c.y + R * sind(a.start)};
  const int n = GetCount();
  if (n == 0 || CDtPoint(m_points[n - 1]) != p0) m_points.Add(p0);
  for (int k = 1; k <= division; ++k) {
    const double t = a.start + dir * step * k;
    m_points.Add(DPoint{c.x + R * cosd(t), c.y + R * sind(t)});
  }
  SyncCount();
  return 1;
}

int CDtPolyLine::ConvertAdd(const DtArc* arc, double height, int mode) {
  if (!(std::fabs(height) >= roCalErrDistGet())) return -1;
  const DtArc a = *arc;
  const double r = std::fabs(a.radius);
  if (!(r >= roCalErrDistGet()) || !std::isfinite(r)) return -1;
  int dir = 1;
  double sweep = 0;
  DtPolyLineEdit_detail::ArcSweep(a, &dir, &sweep);
  // The sagitta of a chord lies between 0 and the diameter: a height beyond
  // the diameter takes the diameter, so the root is never of a negative value.
  const double h = std::min(std::fabs(height), 2 * r);
  const double half = atan2d(std::sqrt(std::max(0.0, r * r - (r - h) * (r - h))), r - h);
  if (!(half > 0) || !std::isfinite(sweep)) return -1;
  const double count = std::trunc(sweep / half) + 1;
  if (!(count <= kMaxConvertDivision)) return -1;
  int n = static_cast<int>(count);
  if (mode != 0) return ConvertAdd(&a, n, mode) ? n : -1;
  const double R = a.radius + height / 2;
  const double step = dir * sweep / n;
  const DPoint c = a.center;
  const DPoint p0{c.x + R * cosd(a.start), c.y + R * sind(a.start)};
  const int have = GetCount();
  const bool appended = have == 0 || CDtPoint(m_points[have - 1]) != p0;
  if (appended) {
    m_points.Add(p0);
    SyncCount();
    --n;
  }
  DtArc rest = a;
  rest.radius = R;
  rest.start = a.start + step;
  rest.flags = static_cast<uint16_t>(rest.flags & ~DTARC_FULL);
  if (n == 0 || (n == 1 && !appended)) {
    // One division: the end vertex completes it. The rest of the arc from
    // the advanced start would be empty and repeat that vertex.
    const DPoint last{c.x + R * cosd(rest.start), c.y + R * sind(rest.start)};
    AddPoint(&last);
    return n;
  }
  return ConvertAdd(&rest, n, -1) ? n : -1;
}

int CDtPolyLine::Shorten(double length) {
  // A length that is not a number is reached by no segment: nothing is cut.
  if (std::fabs(length) < roCalErrDistGet()) {
    SetCount(0);
    return 1;
  }
  double acc = 0;
  DtLine seg{};
  for (int i = 0; GetDtLine(i, &seg); ++i) {
    const double len = std::hypot(seg.end.x - seg.start.x, seg.end.y - seg.start.y);
    const double before = acc;
    acc += len;
    const bool atEnd = ZERO(acc - length);
    if (!atEnd && !(length > before && acc > length)) continue;
    // The cut may fall on the closing segment: its end (vertex 0) is added.
    if (i + 2 > GetCount()) m_points.Add(seg.end);
    m_points.SetSize(i + 2);
    SetClose(0);
    if (!atEnd) {
      CDtLine l(seg);
      l.SetLength(length - before, 0);
      m_points[i + 1] = l.end;
    }
    SyncCount();
    return 1;
  }
  return 1;
}

int CDtPolyLine::FindCorner(double angle, double ratio, int startSegment) const {
  using DtPolyLineEdit_detail::Direction;
  DtLine ref{};
  if (!GetDtLine(startSegment, &ref)) return -1;
  auto isCorner = [&](const DtLine& prev, const DtLine& seg) {
    if (angle > 0 && std::fabs(roCaAngleSub(Direction(prev.start, prev.end), Direction(seg.start, seg.end))) > angle)
      return true;
    if (ratio > 0) {
      const double lp = std::hypot(prev.end.x - prev.start.x, prev.end.y - prev.start.y);
      const double ls = std::hypot(seg.end.x - seg.start.x, seg.end.y - seg.start.y);
      if (lp / ls > ratio || ls / lp > ratio) return true;
    }
    return false;
  };
  const int n = GetCount();
  DtLine seg{};
  for (int k = startSegment + 1; k < n && GetDtLine(k, &seg); ++k) {
    if (isCorner(ref, seg)) return k;
    ref = seg;
  }
  if (IsClose() && n >= 1) {
    DtLine closing{m_points[n - 1], m_points[0]};
    DtLine firstSeg{m_points[0], m_points[n > 1 ? 1 : 0]};
    if (isCorner(closing, firstSeg)) return n;
  }
  return -1;
}

void CDtPolyLine::SortOnLineArray(CDPointArray* points) const {
  using DtPolyLineEdit_detail::Direction;
  using DtPolyLineEdit_detail::OnSegment;
  std::vector<DPoint> rest;
  for (INT_PTR i = 0; i < points->GetSize(); ++i) rest.push_back((*points)[i]);
  CDPointArray out;
  DtLine seg{};
  for (int i = 0; GetDtLine(i, &seg) && !rest.empty(); ++i) {
    std::vector<DPoint> here, left;
    for (const DPoint& p : rest) (OnSegment(seg, p) ? here : left).push_back(p);
    rest.swap(left);
    if (here.empty()) continue;
    CDPointArray::SortArray(here.data(), static_cast<int>(here.size()), Direction(seg.start, seg.end));
    out.Append(here.data(), static_cast<int>(here.size()));
  }
  *points = out;
}
