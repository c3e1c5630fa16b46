// Polyline area, ear-clipping triangulation, inside test, crossings with
// every element kind, self-crossings and distances.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalDist.h"
#include "base/roCalLine.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"
#include "geometry/DtPolyLine.h"

namespace DtPolyLineArea_detail {

bool Same(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }

// Collects crossing points, skipping one already collected, up to a capacity
// (negative: no limit).
struct Collector {
  std::vector<DPoint> pts;
  long capacity = -1;
  bool Full() const { return capacity >= 0 && static_cast<long>(pts.size()) >= capacity; }
  void Add(const DPoint& p) {
    if (Full()) return;
    for (const DPoint& q : pts)
      if (Same(p, q)) return;
    pts.push_back(p);
  }
};

void ToArray(const std::vector<DPoint>& v, CDPointArray* out) {
  out->SetSize(static_cast<INT_PTR>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) (*out)[static_cast<INT_PTR>(i)] = v[i];
}

int ToBuffer(const std::vector<DPoint>& v, DPoint* buffer, int capacity) {
  int n = 0;
  for (; n < capacity && n < static_cast<int>(v.size()); ++n) buffer[n] = v[static_cast<size_t>(n)];
  return n;
}

double ScaledArea(const std::vector<DPoint>& v, const std::vector<int>& idx) {
  const size_t n = idx.size();
  double s = 0;
  for (size_t i = 0; i < n; ++i) {
    const DPoint& p = v[static_cast<size_t>(idx[i])];
    const DPoint& nx = v[static_cast<size_t>(idx[(i + 1) % n])];
    const DPoint& pv = v[static_cast<size_t>(idx[(i + n - 1) % n])];
    s += (0.1 * p.x) * (0.1 * nx.y - 0.1 * pv.y);
  }
  return 0.5 * s;
}

double Cross(const DPoint& o, const DPoint& a, const DPoint& p) {
  return (a.x - o.x) * (p.y - o.y) - (a.y - o.y) * (p.x - o.x);
}

}  // namespace DtPolyLineArea_detail

double CDtPolyLine::GetArea() const {
  const int n = GetCount();
  double s = 0;
  for (int i = 0; i < n; ++i) {
    const DPoint& p = m_points[i];
    s += p.x * (m_points[(i + 1) % n].y - m_points[(i + n - 1) % n].y);
  }
  return 0.5 * s;
}

int CDtPolyLine::ToTriangle(int* count, int** triangles) const {
  using namespace DtPolyLineArea_detail;
  const int n = GetCount();
  *count = 0;
  *triangles = nullptr;
  if (n < 3) return -1;
  std::vector<DPoint> v = GetPoints();
  std::vector<int> all(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) all[static_cast<size_t>(i)] = i;
  const bool reversed = ScaledArea(v, all) < 0;
  if (reversed) std::reverse(v.begin(), v.end());
  // Remaining vertices as a ring of list positions.
  std::vector<int> next(static_cast<size_t>(n)), prev(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    next[static_cast<size_t>(i)] = (i + 1) % n;
    prev[static_cast<size_t>(i)] = (i + n - 1) % n;
  }
  std::vector<int> out;
  int cursor = 0, fail = -1, remain = n;
  while (remain > 2) {
    const int a = cursor, b = next[static_cast<size_t>(a)], c = next[static_cast<size_t>(b)];
    const DPoint& A = v[static_cast<size_t>(a)];
    const DPoint& B = v[static_cast<size_t>(b)];
    const DPoint& C = v[static_cast<size_t>(c)];
    bool ear = ScaledArea(v, {a, b, c}) > 1e-6;
    for (int k = next[static_cast<size_t>(c)]; ear && k != a; k = next[static_cast<size_t>(k)]) {
      const DPoint& P = v[static_cast<size_t>(k)];
      if (Cross(A, B, P) > 0 && Cross(B, C, P) > 0 && Cross(C, A, P) > 0) ear = false;
    }
    if (ear) {
      out.insert(out.end(), {a, b, c});
      next[static_cast<size_t>(a)] = c;
      prev[static_cast<size_t>(c)] = a;
      --remain;
      fail = -1;
      continue;
    }
    if (remain == 3 || cursor == fail) break;
    if (fail == -1) fail = cursor;
    cursor = next[static_cast<size_t>(cursor)];
  }
  if (reversed)
    for (int& i : out) i = n - 1 - i;
  const int tri = static_cast<int>(out.size() / 3);
  int* block = static_cast<int*>(std::malloc(out.empty() ? sizeof(int) : out.size() * sizeof(int)));
  if (!block) return -1;
  for (size_t i = 0; i < out.size(); ++i) block[i] = out[i];
  *count = tri;
  *triangles = block;
  return tri;
}

int CDtPolyLine::ScanCrossings(const DPoint* p, double angle, CDPointArray* out, int onceAtVertex) const {
  const DPoint q{p->x + 100 * cosd(angle), p->y + 100 * sind(angle)};
  std::vector<DPoint> found;
  DtLine seg{};
  for (int i = 0; GetDtLine(i, &seg); ++i) {
    if (onceAtVertex) {
      // A vertex on the line belongs to the side ahead of it, so a passage
      // through a vertex is one crossing and a touch is none or two.
      const double sa = DtPolyLineArea_detail::Cross(*p, q, seg.start);
      const double sb = DtPolyLineArea_detail::Cross(*p, q, seg.end);
      if ((sa >= 0) == (sb >= 0)) continue;
    }
    DPoint x{0, 0};
    if (!roCalIns2lCore(p, &q, &seg.start, &seg.end, &x)) continue;
    if (!onceAtVertex && roCalOnlinCore(&seg.start, &seg.end, &x) != 0) continue;
    found.push_back(x);
  }
  DtPolyLineArea_detail::ToArray(found, out);
  return static_cast<int>(found.size());
}

int CDtPolyLine::GetCrossPoint(const DPoint* p, double angle, CDPointArray* points) const {
  return ScanCrossings(p, angle, points, 0);
}

int CDtPolyLine::GetCrossPoint(const StLine* l, CDPointArray* points) const {
  const DPoint p = l->point;
  return ScanCrossings(&p, l->angle, points, 0);
}

int CDtPolyLine::IsInSide(const DPoint* p) const {
  if (!IsClose() && !IsArea()) return 0;
  CDPointArray x;
  // An area without the closed bit is bounded by its closing segment as well.
  // Each passage through the scan line counts once, also at a vertex.
  int n = 0;
  if (IsClose()) {
    n = ScanCrossings(p, 3, &x, 1);
  } else {
    CDtPolyLine closed(*this);
    closed.SetClose(1);
    n = closed.ScanCrossings(p, 3, &x, 1);
  }
  if (n == 0 || n % 2) return 0;
  CDPointArray::SortArray(x, n, 3);
  const double lim = p->x - roCalErrDistGet();
  int behind = 0;
  for (int i = 0; i < n && x[i].x <= lim; ++i) ++behind;
  return behind % 2;
}

int CDtPolyLine::CrossWith(int kind, const void* element, long capacity, std::vector<DPoint>* out) const {
  using DtPolyLineArea_detail::Collector;
  Collector col;
  col.capacity = capacity;
  DtLine seg{};
  for (int i = 0; GetDtLine(i, &seg) && !col.Full(); ++i) {
    const CDtLine s(seg);
    DPoint p1{0, 0}, p2{0, 0};
    switch (kind) {
      case 1: {
        if (s.GetCrossPoint(static_cast<const DtLine*>(element), &p1)) col.Add(p1);
        break;
      }
      case 2: {
        const int n = s.GetCrossPoint(static_cast<const DtArc*>(element), &p1, &p2);
        if (n > 0) col.Add(p1);
        if (n > 1) col.Add(p2);
        break;
      }
      case 4: {
        const int n = s.GetCrossPoint(static_cast<const DtEllipse*>(element), &p1, &p2);
        if (n > 0) col.Add(p1);
        if (n > 1) col.Add(p2);
        break;
      }
      default: {
        const CDtPolyLine& other = *static_cast<const CDtPolyLine*>(element);
        DtLine o{};
        for (int j = 0; other.GetDtLine(j, &o) && !col.Full(); ++j)
          if (s.GetCrossPoint(&o, &p1)) col.Add(p1);
        break;
      }
    }
  }
  *out = std::move(col.pts);
  return static_cast<int>(out->size());
}

// The array forms hold every crossing: a polyline crosses another one up to
// once per pair of segments, more than twice the larger vertex count.
int CDtPolyLine::GetCrossPoint(const DtLine* l, CDPointArray* points) const {
  std::vector<DPoint> v;
  CrossWith(1, l, -1, &v);
  DtPolyLineArea_detail::ToArray(v, points);
  return static_cast<int>(v.size());
}
int CDtPolyLine::GetCrossPoint(const DtArc* a, CDPointArray* points) const {
  std::vector<DPoint> v;
  CrossWith(2, a, -1, &v);
  DtPolyLineArea_detail::ToArray(v, points);
  return static_cast<int>(v.size());
}
int CDtPolyLine::GetCrossPoint(const DtEllipse* e, CDPointArray* points) const {
  std::vector<DPoint> v;
  CrossWith(4, e, -1, &v);
  DtPolyLineArea_detail::ToArray(v, points);
  return static_cast<int>(v.size());
}
int CDtPolyLine::GetCrossPoint(const CDtPolyLine& other, CDPointArray* points) const {
  std::vector<DPoint> v;
  CrossWith(6, &other, -1, &v);
  DtPolyLineArea_detail::ToArray(v, points);
  return static_cast<int>(v.size());
}
int CDtPolyLine::GetCrossPoint(const DtPolyLine* other, CDPointArray* points) const {
  const CDtPolyLine o(*other);
  return GetCrossPoint(o, points);
}

int CDtPolyLine::GetCrossPoint(const DtLine* l, DPoint* buffer, int capacity) const {
  if (capacity <= 0 || !buffer) return 0;
  std::vector<DPoint> v;
  CrossWith(1, l, capacity, &v);
  return DtPolyLineArea_detail::ToBuffer(v, buffer, capacity);
}
int CDtPolyLine::GetCrossPoint(const DtArc* a, DPoint* buffer, int capacity) const {
  if (capacity <= 0 || !buffer) return 0;
  std::vector<DPoint> v;
  CrossWith(2, a, capacity, &v);
  return DtPolyLineArea_detail::ToBuffer(v, buffer, capacity);
}
int CDtPolyLine::GetCrossPoint(const DtEllipse* e, DPoint* buffer, int capacity) const {
  if (capacity <= 0 || !buffer) return 0;
  std::vector<DPoint> v;
  CrossWith(4, e, capacity, &v);
  return DtPolyLineArea_detail::ToBuffer(v, buffer, capacity);
}
int CDtPolyLine::GetCrossPoint(const CDtPolyLine& other, DPoint* buffer, int capacity) const {
  if (capacity <= 0 || !buffer) return 0;
  std::vector<DPoint> v;
  CrossWith(6, &other, capacity, &v);
  return DtPolyLineArea_detail::ToBuffer(v, buffer, capacity);
}
int CDtPolyLine::GetCrossPoint(const DtPolyLine* other, DPoint* buffer, int capacity) const {
  const CDtPolyLine o(*other);
  return GetCrossPoint(o, buffer, capacity);
}

int CDtPolyLine::GetSelfCrossPoint(const DPoint* points, int n, int closed, CDPointArray* out) {
  using DtPolyLineArea_detail::Same;
  out->RemoveAll();
  if (n < 4 || !points) return 0;
  std::vector<DPoint> found;
  auto test = [&](const DPoint& a, const DPoint& b, const DPoint& c, const DPoint& d, const DPoint& skip1,
                  const DPoint& skip2) {
    // A crossing counts within the tolerance of each segment, so segments
    // whose boxes lie apart by more than twice the tolerance cannot cross.
    const double t = 2 * roCalErrDistGet();
    if (std::fmax(a.x, b.x) < std::fmin(c.x, d.x) - t || std::fmax(c.x, d.x) < std::fmin(a.x, b.x) - t ||
        std::fmax(a.y, b.y) < std::fmin(c.y, d.y) - t || std::fmax(c.y, d.y) < std::fmin(a.y, b.y) - t)
      return;
    DPoint x{0, 0};
    if (!roCalIns2lCore(&a, &b, &c, &d, &x)) return;
    if (roCalOnlinCore(&a, &b, &x) != 0 || roCalOnlinCore(&c, &d, &x) != 0) return;
    if (Same(x, skip1) || Same(x, skip2)) return;
    found.push_back(x);
  };
  for (int i = 0; i + 1 < n; ++i)
    for (int j = i + 2; j + 1 < n; ++j)
      test(points[i], points[i + 1], points[j], points[j + 1], points[i], points[j]);
  if (closed)
    for (int j = 1; j <= n - 3; ++j)
      test(points[n - 1], points[0], points[j], points[j + 1], points[n - 1], points[j]);
  DtPolyLineArea_detail::ToArray(found, out);
  return static_cast<int>(found.size());
}

int CDtPolyLine::GetSelfCrossPoint(CDPointArray* points) const {
  const DPoint* p = m_points;
  return GetSelfCrossPoint(p, GetCount(), IsClose(), points);
}

double CDtPolyLine::NearestSegment(const std::function<double(const DtLine&, DtLine*)>& measure,
                                   DtLine* nearest) const {
  double best = 1.7e308;
  DtLine bestSeg{};
  bool any = false;
  DtLine seg{};
  for (int i = 0; GetDtLine(i, &seg); ++i) {
    DtLine m{};
    const double d = measure(seg, &m);
    if (d < best) {
      best = d;
      bestSeg = m;
      any = true;
    }
  }
  if (any && nearest) *nearest = bestSeg;
  return best;
}

double CDtPolyLine::GetDistance(const DPoint* p, DtLine* nearest) const {
  return NearestSegment(
      [p](const DtLine& s, DtLine* m) {
        double d = 0;
        roMesDistPL(p, &s, &d, m);
        return d;
      },
      nearest);
}

double CDtPolyLine::GetDistance(const DtLine* l, DtLine* nearest) const {
  return NearestSegment(
      [l](const DtLine& s, DtLine* m) {
        double d = 0;
        roMesDistLL(&s, l, &d, m);
        return d;
      },
      nearest);
}

double CDtPolyLine::GetDistance(const DtArc* a, DtLine* nearest) const {
  return NearestSegment(
      [a](const DtLine& s, DtLine* m) {
        double d = 0;
        roMesDistLC(&s, a, &d, m);
        return d;
      },
      nearest);
}

double CDtPolyLine::GetDistance(const DtEllipse* e, DtLine* nearest) const {
  return NearestSegment(
      [e](const DtLine& s, DtLine* m) {
        double d = 0;
        roMesDistEL(e, &s, &d, m);
        return d;
      },
      nearest);
}

double CDtPolyLine::GetDistance(const CDtPolyLine& other, DtLine* nearest) const {
  return NearestSegment([&other](const DtLine& s, DtLine* m) { return CDtLine(s).GetDistance(other, m); }, nearest);
}
