#include "geometry/DtPolyLine.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalDist.h"
#include "base/roCalEllipse.h"
#include "base/roCalEllipseForm.h"
#include "base/roCalLine.h"
#include "geometry/DtPoint.h"

CDtPolyLine::CDtPolyLine() : DtPolyLine{0, nullptr, 0} {}

CDtPolyLine::CDtPolyLine(const CDtPolyLine& other) : DtPolyLine{0, nullptr, 0} { SetDt(other); }

CDtPolyLine::CDtPolyLine(const DtPolyLine& rec) : DtPolyLine{0, nullptr, 0} { SetDt(&rec); }

CDtPolyLine::CDtPolyLine(const DPoint* points, int n, int closed) : DtPolyLine{0, nullptr, 0} {
  SetDt(points, n, closed);
}

CDtPolyLine::CDtPolyLine(const DRect* rect) : DtPolyLine{0, nullptr, 0} { SetDt(rect); }

CDtPolyLine::~CDtPolyLine() = default;

void CDtPolyLine::CopyFrom(const DtPolyLine* rec, uint16_t mask) {
  // The view's count is outside data: a negative count, or vertices without
  // a buffer, give no vertices.
  int32_t n = rec->count;
  DPoint* src = rec->points;
  uint16_t f = rec->flags;
  if (n < 0 || src == nullptr) n = 0;
  if (n > 0 && src == static_cast<const DPoint*>(m_points)) {
    CDPointArray copy(src, n);  // the view is our own buffer
    m_points = copy;
  } else {
    m_points.RemoveAll();
    if (n > 0) m_points.Append(src, n);
  }
  flags = static_cast<uint16_t>(f & mask);
  SyncCount();
}

CDtPolyLine& CDtPolyLine::operator=(const CDtPolyLine& other) {
  if (this != &other) {
    m_points = other.m_points;
    flags = static_cast<uint16_t>(other.flags & 0x0fff);
    SyncCount();
  }
  return *this;
}

CDtPolyLine& CDtPolyLine::operator=(const DtPolyLine& rec) {
  CopyFrom(&rec, 0x0fff);
  return *this;
}

void CDtPolyLine::SetDt(const CDtPolyLine& other) {
  if (this == &other) {
    flags = static_cast<uint16_t>(flags & (DTPOLY_CLOSED | DTPOLY_AREA | DTPOLY_APPROX));
    return;
  }
  m_points = other.m_points;
  flags = static_cast<uint16_t>(other.flags & (DTPOLY_CLOSED | DTPOLY_AREA | DTPOLY_APPROX));
  SyncCount();
}

void CDtPolyLine::SetDt(const DtPolyLine* rec) { CopyFrom(rec, DTPOLY_CLOSED | DTPOLY_AREA | DTPOLY_APPROX); }

void CDtPolyLine::SetDt(const DPoint* points, int n, int closed) {
  DtPolyLine rec{n, const_cast<DPoint*>(points), 0};
  CopyFrom(&rec, 0);
  flags = closed ? DTPOLY_CLOSED : 0;
}

void CDtPolyLine::SetDt(const DRect* rect) {
  DRect r = *rect;
  DPoint p[4] = {{r.minX, r.minY}, {r.maxX, r.minY}, {r.maxX, r.maxY}, {r.minX, r.maxY}};
  m_points.RemoveAll();
  m_points.Append(p, 4);
  flags = static_cast<uint16_t>(flags | DTPOLY_CLOSED);
  SyncCount();
}

namespace dtpolyline_detail {

// The angles that divide a range into `division` equal steps from its start:
// division + 1 angles for an open range, division around a full one.
std::vector<double> DivisionAngles(double start, double sweep, int dir, bool full, int division) {
  const int n = full ? division : division + 1;
  const double step = (full ? 360.0 : sweep) / division;
  std::vector<double> angles(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) angles[static_cast<size_t>(k)] = start + k * step * dir;
  return angles;
}

}  // namespace dtpolyline_detail

int CDtPolyLine::SetDt(const DtArc* arc, int division) {
  // A division below 1 would divide the sweep by zero.
  if (division < 1) return 0;
  DtArc a = *arc;
  double s = 0, e = 0;
  int dir = roCalArcAngleCCW(&a, &s, &e);
  if (dir == 0) dir = (a.flags & DTARC_CW) ? -1 : 1;
  const bool full = (a.flags & DTARC_FULL) != 0;
  m_points.RemoveAll();
  if (full) flags = DTPOLY_CLOSED;
  const DPoint c = a.center;
  const double r = a.radius;
  for (double ang : dtpolyline_detail::DivisionAngles(a.start, e - s, dir, full, division))
    m_points.Add(DPoint{c.x + r * cosd(ang), c.y + r * sind(ang)});
  flags = static_cast<uint16_t>(flags | DTPOLY_APPROX);
  SyncCount();
  return 1;
}

int CDtPolyLine::SetDt(const DtEllipse* ell, int division) {
  if (division < 1) return 0;
  DtEllipse e{};
  roEllipseConvLS(ell, &e);
  double s = 0, en = 0;
  int dir = roCalElpArcAngleCCW(&e, &s, &en);
  if (dir == 0) dir = (e.flags & DTARC_CW) ? -1 : 1;
  const bool full = (e.flags & DTARC_FULL) != 0;
  m_points.RemoveAll();
  if (full) flags = DTPOLY_CLOSED;
  for (double ang : dtpolyline_detail::DivisionAngles(e.start, en - s, dir, full, division)) {
    DPoint p{0, 0};
    roCalElpCdEx(&e, ang, &p);
    m_points.Add(p);
  }
  flags = static_cast<uint16_t>(flags | DTPOLY_APPROX);
  SyncCount();
  return 1;
}

const DtPolyLine& CDtPolyLine::GetDtPolyLine() {
  SyncCount();
  points = static_cast<DPoint*>(m_points);
  return *this;
}

void CDtPolyLine::GetDt(DtPolyLine* rec) const {
  rec->count = static_cast<int32_t>(m_points.GetSize());
  rec->points = const_cast<DPoint*>(static_cast<const DPoint*>(m_points));
  rec->flags = flags;
}

void CDtPolyLine::SetCount(int n) {
  m_points.SetSize(n < 0 ? 0 : n);
  SyncCount();
}

void CDtPolyLine::AddPoint(const DPoint* p) {
  m_points.Add(*p);
  SyncCount();
}

int CDtPolyLine::GetPoint(int i, DPoint* p) const {
  if (i < 0 || i >= m_points.GetSize()) return 0;
  *p = m_points[i];
  return 1;
}

void CDtPolyLine::SetPoint(int i, const DPoint* p) {
  if (i >= 0 && i < m_points.GetSize())
    m_points[i] = *p;
  else
    m_points.Add(*p);
  SyncCount();
}

void CDtPolyLine::InsertPoint(int i, const DPoint* p) {
  if (i < 0) i = 0;
  if (i >= m_points.GetSize()) {
    m_points.SetSize(i + 1);
    m_points[i] = *p;
  } else {
    m_points.InsertAt(i, *p);
  }
  SyncCount();
}

int CDtPolyLine::DelPoint(int i) {
  if (i < 0 || i >= m_points.GetSize()) return 0;
  m_points.RemoveAt(i);
  SyncCount();
  return 1;
}

int CDtPolyLine::FindPoint(const DPoint* p, int start, int tolerant) const {
  if (start < 0) start = 0;
  int n = static_cast<int>(m_points.GetSize());
  for (int i = start; i < n; ++i) {
    const DPoint& q = m_points[i];
    if (tolerant ? CDtPoint::Compare(&q, p) : (q.x == p->x && q.y == p->y)) return i;
  }
  return -1;
}

int CDtPolyLine::GetDtLine(int i, DtLine* segment) const {
  int n = static_cast<int>(m_points.GetSize());
  if (i < 0) return 0;
  int last = IsClose() ? n - 1 : n - 2;
  if (i < n - 1) {
    *segment = DtLine{m_points[i], m_points[i + 1]};
  } else if (i == n - 1 && IsClose()) {
    *segment = DtLine{m_points[i], m_points[0]};
  } else {
    return 0;
  }
  int r = 0x01;
  if (i == 0) r |= 0x10;
  if (i == last) r |= 0x20;
  return r;
}

void CDtPolyLine::Normalize() {
  SyncCount();
  if (count == 0) return;
  for (int i = 0; i < static_cast<int>(m_points.GetSize()) - 1;) {
    if (CDtPoint::Compare(&m_points[i], &m_points[i + 1]))
      m_points.RemoveAt(i + 1);
    else
      ++i;
  }
  int n = static_cast<int>(m_points.GetSize());
  if (IsClose() && n >= 2 && CDtPoint::Compare(&m_points[n - 1], &m_points[0])) m_points.RemoveAt(n - 1);
  SyncCount();
}

double CDtPolyLine::GetLength() const {
  double len = 0;
  DtLine s{};
  for (int i = 0; GetDtLine(i, &s); ++i) len += std::hypot(s.end.x - s.start.x, s.end.y - s.start.y);
  return len;
}

int CDtPolyLine::IsZeroLength() const {
  double len = 0;
  DtLine s{};
  for (int i = 0; GetDtLine(i, &s); ++i) {
    len += std::hypot(s.end.x - s.start.x, s.end.y - s.start.y);
    if (!ZERO(len)) return 0;
  }
  return 1;
}

int CDtPolyLine::IsOnLine(const DPoint* p) const {
  DtLine s{};
  for (int i = 0; GetDtLine(i, &s); ++i)
    if (roCalOnlinCore(&s.start, &s.end, p) == 0) return 1;
  return 0;
}

int CDtPolyLine::GetTipPoint(DPoint* s, DPoint* e) const {
  int n = static_cast<int>(m_points.GetSize());
  if (IsClose() || n == 0) return 0;
  if (s) *s = m_points[0];
  if (e) *e = m_points[n - 1];
  return 1;
}

void CDtPolyLine::GetTipTangentLine(StLine* s, StLine* e) const {
  int n = static_cast<int>(m_points.GetSize());
  if (s) {
    // Fewer than two vertices: no first segment, the line lies along 0 degrees.
    DPoint a = n > 0 ? m_points[0] : DPoint{0, 0};
    DPoint b = n > 1 ? m_points[1] : a;
    *s = StLine{a, atan2d(b.y - a.y, b.x - a.x)};
  }
  if (e) {
    DtLine seg{};
    int idx = IsClose() ? n - 1 : n - 2;
    if (!GetDtLine(idx, &seg)) {
      DPoint a = n > 0 ? m_points[n - 1] : DPoint{0, 0};
      seg = DtLine{a, a};
    }
    *e = StLine{seg.end, atan2d(seg.end.y - seg.start.y, seg.end.x - seg.start.x)};
  }
}

int CDtPolyLine::SetTipPointClosed(const DPoint* p) {
  int n = static_cast<int>(m_points.GetSize());
  if (n == 0) return 1;
  if (CDtPoint::Compare(p, &m_points[0])) {
    SetClose(0);
    m_points.Add(m_points.GetAt(0));
    SyncCount();
    return 1;
  }
  DtLine seg{};
  int i = 0;
  for (; GetDtLine(i, &seg); ++i)
    if (roCalOnlinCore(&seg.start, &seg.end, p) == 0) break;
  if (!GetDtLine(i, &seg)) return 1;  // not on the polyline: left as it is
  CDPointArray out;
  out.Add(*p);
  if (!CDtPoint::Compare(&seg.end, p)) out.Add(seg.end);
  for (int k = i + 2; k < n; ++k) out.Add(m_points.GetAt(k));
  if (i + 1 < n) out.Add(m_points.GetAt(0));
  for (int k = 1; k <= i && k < n; ++k) out.Add(m_points.GetAt(k));
  out.Add(seg.start);
  if (!CDtPoint::Compare(&seg.start, p)) out.Add(*p);
  m_points = out;
  SetClose(0);
  SyncCount();
  return 1;
}

int CDtPolyLine::SetTipPoint(const DPoint* s, const DPoint* e) {
  // A tip off every segment would strip the polyline vertex by vertex: it is
  // refused and the polyline left as it is.
  if ((s && !IsOnLine(s)) || (e && !IsOnLine(e))) return 0;
  if (IsClose()) {
    if (s) SetTipPointClosed(s);
    if (e) SetTipPointClosed(e);
  } else {
    if (s) {
      DtLine seg{};
      while (GetDtLine(0, &seg) && roCalOnlinCore(&seg.start, &seg.end, s) != 0) m_points.RemoveAt(0);
      if (GetDtLine(0, &seg) && CDtPoint::Compare(s, &seg.end))
        m_points.RemoveAt(0);
      else if (m_points.GetSize() == 0)
        m_points.Add(*s);
      else
        m_points[0] = *s;
      SyncCount();
    }
    if (e) {
      int i = static_cast<int>(m_points.GetSize()) - 2;
      if (i < 0) return 0;
      DtLine seg{};
      while (GetDtLine(i, &seg) && roCalOnlinCore(&seg.start, &seg.end, e) != 0) {
        m_points.RemoveAt(i + 1);
        --i;
      }
      if (GetDtLine(i, &seg) && CDtPoint::Compare(e, &seg.start))
        m_points.RemoveAt(i + 1);
      else if (i + 1 < m_points.GetSize())
        m_points[i + 1] = *e;
      else
        m_points.Add(*e);
      SyncCount();
    }
  }
  Normalize();
  return m_points.GetSize() >= 2 ? 1 : 0;
}

int CDtPolyLine::FindNearLine(const DPoint* p, int startSegment, double* distance, DtLine* nearest) const {
  double best = 1.7e308;
  int found = -1;
  DtLine bestLine{}, seg{};
  for (int i = startSegment < 0 ? 0 : startSegment; GetDtLine(i, &seg); ++i) {
    double d = 0;
    DtLine m{};
    roMesDistPL(p, &seg, &d, &m);
    if (d < best) {
      best = d;
      found = i;
      bestLine = m;
    }
  }
  if (found < 0) return -1;
  if (distance) *distance = best;
  if (nearest) *nearest = bestLine;
  return found;
}

int CDtPolyLine::Perln(const DPoint* p, DPoint* foot, double* distance) const {
  DtLine m{};
  if (FindNearLine(p, 0, distance, &m) >= 0 && foot) *foot = m.end;
  return 0;
}

int CDtPolyLine::GetMaxRect(DRect* rect) const {
  int n = static_cast<int>(m_points.GetSize());
  for (int i = 0; i < n; ++i) CDtPoint(m_points[i]).GetMaxRect(rect);
  return 1;
}

void CDtPolyLine::Turn() {
  int n = static_cast<int>(m_points.GetSize());
  int lo = IsClose() ? 1 : 0;
  for (int a = lo, b = n - 1; a < b; ++a, --b) {
    DPoint t = m_points[a];
    m_points[a] = m_points[b];
    m_points[b] = t;
  }
}

int CDtPolyLine::operator==(const CDtPolyLine& other) const {
  if (m_points.GetSize() != other.m_points.GetSize() || flags != other.flags) return 0;
  int n = static_cast<int>(m_points.GetSize());
  return n == 0 || std::memcmp(static_cast<const DPoint*>(m_points), static_cast<const DPoint*>(other.m_points),
                               sizeof(DPoint) * n) == 0;
}

int CDtPolyLine::operator==(const DtPolyLine& rec) const {
  int32_t n = rec.count;
  DPoint* pts = rec.points;
  uint16_t f = rec.flags;
  if (n < 0 || n != m_points.GetSize() || f != flags) return 0;
  if (n == 0) return 1;
  if (pts == nullptr) return 0;
  return std::memcmp(static_cast<const DPoint*>(m_points), pts, sizeof(DPoint) * n) == 0;
}

void CDtPolyLine::Prll(const DPoint* v) {
  CDPointArray::PrllArray(static_cast<DPoint*>(m_points), static_cast<int>(m_points.GetSize()), v);
}
CDtPolyLine& CDtPolyLine::operator+=(const DPoint& v) {
  Prll(&v);
  return *this;
}
CDtPolyLine& CDtPolyLine::operator-=(const DPoint& v) {
  DPoint m{-v.x, -v.y};
  Prll(&m);
  return *this;
}
void CDtPolyLine::Move(double angle, double distance) {
  DPoint v{distance * cosd(angle), distance * sind(angle)};
  Prll(&v);
}
void CDtPolyLine::Rote(const DPoint* center, double angle) {
  CDPointArray::RoteArray(static_cast<DPoint*>(m_points), static_cast<int>(m_points.GetSize()), center, angle);
}
void CDtPolyLine::Zoom(const DPoint* scale, const DPoint* center) {
  CDPointArray::ZoomArray(static_cast<DPoint*>(m_points), static_cast<int>(m_points.GetSize()), scale, center);
}
CDtPolyLine& CDtPolyLine::operator*=(double k) {
  DPoint s{k, k};
  Zoom(&s, nullptr);
  return *this;
}
CDtPolyLine& CDtPolyLine::operator/=(double k) {
  DPoint s{1 / k, 1 / k};
  Zoom(&s, nullptr);
  return *this;
}
CDtPolyLine& CDtPolyLine::operator*=(DPoint s) {
  Zoom(&s, nullptr);
  return *this;
}
CDtPolyLine& CDtPolyLine::operator/=(DPoint s) {
  DPoint r{1 / s.x, 1 / s.y};
  Zoom(&r, nullptr);
  return *this;
}
void CDtPolyLine::Mirr(const DtLine* axis) {
  int n = static_cast<int>(m_points.GetSize());
  for (int i = 0; i < n; ++i) {
    CDtPoint p(m_points[i]);
    p.Mirr(axis);
    m_points[i] = p;
  }
}
void CDtPolyLine::Mirr(const StLine* axis) {
  DtLine l = roGeoStLineCarrier(axis);
  Mirr(&l);
}
