// Crossings of arc-line chains with elements, infinite lines, other chains
// and themselves, and the decision whether a meeting is a crossing or a touch.
//
// A meeting is decided from the branches of both chains at the point: the
// chain under test crosses when the branch it arrives on and the branch it
// leaves on lie on different sides of the other chain's branches there.
// Branches that leave in one direction are told apart by their curvature,
// so an arc that arrives along the other chain's tangent lies on the side
// its own curve takes it to; a branch that runs along the other chain's is
// a touch.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalEllipseCross.h"
#include "base/roCalLine.h"
#include "geometry/DtArcLine.h"
#include "geometry/DtArcLineWork.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"

namespace DtArcLineCross_detail {

using arcline_work::Seg;

bool Near(const DPoint& a, const DPoint& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

// A curve leaving a point: its direction (degrees) and signed curvature
// (counter-clockwise positive, 0 straight).
struct Branch {
  double dir;
  double curv;
};

double Curvature(const Seg& e) { return e.kind == 2 && e.r > 0 ? (e.sw > 0 ? 1.0 : -1.0) / e.r : 0.0; }

// Leaving along e from parameter t, or back along it.
Branch Forward(const Seg& e, double t) { return Branch{arcline_work::DirDeg(arcline_work::TangentAt(e, t)), Curvature(e)}; }
Branch Backward(const Seg& e, double t) {
  const Branch f = Forward(e, t);
  return Branch{f.dir + 180.0, -f.curv};
}

// The two branches of a chain at a point p of its element i: back and on
// along the element, or, at a vertex where the chain goes on, back along the
// element before and on along the element after. turns: whether the
// branches at a vertex of element i are taken from its neighbours (else the
// element's own curve is carried through its ends). False when the chain
// starts or ends at p, or element i does not exist.
bool Branches(const CDtArcLine& c, int i, const DPoint& p, bool turns, Branch* back, Branch* on) {
  Seg e;
  if (!arcline_work::ElemSeg(c, i, &e)) return false;
  const int m = arcline_work::ElemCount(c);
  if (turns && Near(p, e.a)) {
    *on = Forward(e, 0);
    Seg prev;
    const int k = i > 0 ? i - 1 : (c.IsClose() ? m - 1 : -1);
    if (k < 0 || !arcline_work::ElemSeg(c, k, &prev)) return false;
    *back = Backward(prev, 1);
    return true;
  }
  if (turns && Near(p, e.b)) {
    *back = Backward(e, 1);
    Seg next;
    const int k = i + 1 < m ? i + 1 : (c.IsClose() ? 0 : -1);
    if (k < 0 || !arcline_work::ElemSeg(c, k, &next)) return false;
    *on = Forward(next, 0);
    return true;
  }
  const double t = std::clamp(arcline_work::ParamOf(e, p), 0.0, 1.0);
  *back = Backward(e, t);
  *on = Forward(e, t);
  return true;
}

double Norm360(double a) {
  a = std::fmod(a, 360.0);
  return a < 0 ? a + 360.0 : a;
}

// Curvatures of one radius within the error distance count as equal.
bool SameCurvature(double a, double b) {
  if (a == 0.0 || b == 0.0) return a == b;
  if ((a > 0) != (b > 0)) return false;
  return std::fabs(1.0 / std::fabs(a) - 1.0 / std::fabs(b)) < roCalErrDistGet();
}

// Order of branches counter-clockwise from the branch `from`: -1 when a lies
// before b, 1 after it, 0 when they run together. Branches of one direction
// are ordered by their curvature (the one bending more to the left lies
// counter-clockwise of the other); one running along `from` but bending to
// its right lies just before a full turn.
int Order(const Branch& a, const Branch& b, const Branch& from) {
  const double tol = std::max(EPD(0.0), 1e-9);
  auto key = [&](const Branch& x, double* angle) {
    double r = Norm360(x.dir - from.dir);
    if (r < tol || r > 360.0 - tol) r = (SameCurvature(x.curv, from.curv) || x.curv > from.curv) ? 0.0 : 360.0;
    *angle = r;
  };
  double ka = 0, kb = 0;
  key(a, &ka);
  key(b, &kb);
  if (std::fabs(ka - kb) >= tol) return ka < kb ? -1 : 1;
  if (SameCurvature(a.curv, b.curv)) return 0;
  return a.curv > b.curv ? 1 : -1;
}

// Whether a chain arriving on branch back (reversed) and leaving on branch on
// passes from one side of the other chain's branches refBack/refOn to the
// other. A branch running along one of the other chain's is a touch.
int Separates(const Branch& back, const Branch& on, const Branch& refBack, const Branch& refOn) {
  auto same = [](const Branch& x, const Branch& y) { return Order(x, y, y) == 0; };
  if (same(back, refOn) || same(back, refBack) || same(on, refOn) || same(on, refBack)) return 0;
  // Counter-clockwise from refOn, the sector up to refBack.
  const bool backIn = Order(back, refBack, refOn) < 0;
  const bool onIn = Order(on, refBack, refOn) < 0;
  return backIn != onIn ? 1 : 0;
}

// Chain a (element i) and chain b (element j) meet at p: 1 when they cross.
int CrossAt(const CDtArcLine& a, int i, const CDtArcLine& b, int j, const DPoint& p) {
  Branch aBack{}, aOn{}, bBack{}, bOn{};
  if (!Branches(a, i, p, true, &aBack, &aOn) || !Branches(b, j, p, true, &bBack, &bOn)) return 0;
  return Separates(aBack, aOn, bBack, bOn);
}

// Crossings of two elements; a single meeting of a line with a circle it only
// touches is left out when dropTangent is set, unless it lies at an end of
// either element: there a chain turns and the meeting is decided by the
// branches at that vertex.
int SegCross(const Seg& x, const Seg& y, DPoint* pts, bool dropTangent) {
  std::vector<arcline_work::Hit> hits;
  arcline_work::Intersect(x, y, roCalErrDistGet(), hits);
  if (dropTangent && hits.size() == 1 && x.kind != y.kind) {
    const Seg& l = x.kind == 1 ? x : y;
    const Seg& c = x.kind == 1 ? y : x;
    const DPoint u = arcline_work::TangentAt(l, 0);
    const double h = std::fabs(arcline_work::Cross(u, arcline_work::Sub(c.c, l.a)));
    const DPoint& q = hits[0].p;
    const bool atEnd = Near(q, x.a) || Near(q, x.b) || Near(q, y.a) || Near(q, y.b);
    if (std::fabs(h - c.r) < roCalErrDistGet() && !atEnd) return 0;
  }
  const int n = static_cast<int>(std::min<size_t>(hits.size(), 2));
  for (int k = 0; k < n; ++k) pts[k] = hits[k].p;
  return n;
}

Seg GivenArc(const DtArc* arc) { return arcline_work::SegFromArc(*arc); }

// Sorts points along the given element from its start.
void SortAlong(const CDtLineArc& e, DPoint* pts, int n) {
  if (n < 2) return;
  if (e.IsLine()) {
    const DtLine l = e.m_Line;
    CDPointArray::SortArray(pts, n, atan2d(l.end.y - l.start.y, l.end.x - l.start.x));
  } else {
    const DtArc a = e.m_Arc;
    const DPoint c = a.center;
    CDPointArray::SortArray(pts, n, &c, a.start, (a.flags & DTARC_CW) ? 1 : 0);
  }
}

}  // namespace DtArcLineCross_detail

// ---- element searches

int CDtArcLine::FindCrossElem(const DtLine* line, int start, DPoint* points, int* count) const {
  DPoint buf[2];
  for (int i = std::max(start, 0); i < GetCount(); ++i) {
    const int n = GetCrossPointElem(i, line, buf);
    if (n > 0) {
      if (points) std::copy(buf, buf + n, points);
      if (count) *count = n;
      return i;
    }
  }
  if (count) *count = 0;
  return -1;
}

int CDtArcLine::FindCrossElem(const DtArc* arc, int start, DPoint* points, int* count) const {
  DPoint buf[2];
  for (int i = std::max(start, 0); i < GetCount(); ++i) {
    const int n = GetCrossPointElem(i, arc, buf);
    if (n > 0) {
      if (points) std::copy(buf, buf + n, points);
      if (count) *count = n;
      return i;
    }
  }
  if (count) *count = 0;
  return -1;
}

// An arc element may meet an ellipse in up to four points; as for every
// per-element search, two are handed on (the callers' buffers hold two).
int CDtArcLine::FindCrossElem(const DtEllipse* ellipse, int start, DPoint* points, int* count) const {
  for (int i = std::max(start, 0); i < GetCount(); ++i) {
    ArcLine from, to;
    if (!GetDt(i, &from, &to)) break;
    DPoint buf[4];
    int n = 0;
    DtArc arc;
    if (CalArcPPA(&from.point, &to.point, to.param, &arc)) {
      roCalInsce(&arc, ellipse, buf, &n);
    } else {
      const DtLine l{from.point, to.point};
      n = CDtLine::GetCrossPointLE(&l, ellipse, &buf[0], &buf[1], nullptr);
    }
    n = std::clamp(n, 0, 2);
    if (n > 0) {
      if (points) std::copy(buf, buf + n, points);
      if (count) *count = n;
      return i;
    }
  }
  if (count) *count = 0;
  return -1;
}

namespace DtArcLineCross_detail {

// The first element met walking from `from` to `to` (step +1 or -1), skipping
// `skip`, that crosses the shape; its crossings go to points and count.
template <class Shape>
int ScanCrossElem(const CDtArcLine& chain, const Shape* shape, DPoint* points, int* count, int from, int to,
                  int step, int skip) {
  DPoint buf[2];
  for (int i = from; step > 0 ? i <= to : i >= to; i += step) {
    if (i == skip) continue;
    const int n = chain.GetCrossPointElem(i, shape, buf);
    if (n > 0) {
      if (points) std::copy(buf, buf + n, points);
      if (count) *count = n;
      return i;
    }
  }
  return -1;
}

}  // namespace DtArcLineCross_detail

int CDtArcLine::FindFirstCrossElem(const DtLine* line, DPoint* points, int* count, int first, int last,
                                   int skip) const {
  const int lastIdx = arcline_work::ElemCount(*this) - 1;
  if (first < 0) first = 0;
  if (last < 0 || last > lastIdx) last = lastIdx;
  return DtArcLineCross_detail::ScanCrossElem(*this, line, points, count, first, last, 1, skip);
}

int CDtArcLine::FindFirstCrossElem(const DtArc* arc, DPoint* points, int* count, int first, int last,
                                   int skip) const {
  const int lastIdx = arcline_work::ElemCount(*this) - 1;
  if (first < 0) first = 0;
  if (last < 0 || last > lastIdx) last = lastIdx;
  return DtArcLineCross_detail::ScanCrossElem(*this, arc, points, count, first, last, 1, skip);
}

int CDtArcLine::FindLastCrossElem(const DtLine* line, DPoint* points, int* count, int first, int last,
                                  int skip) const {
  const int lastIdx = arcline_work::ElemCount(*this) - 1;
  if (first < 0 || first > lastIdx) first = lastIdx;
  if (last < 0) last = 0;
  return DtArcLineCross_detail::ScanCrossElem(*this, line, points, count, first, last, -1, skip);
}

int CDtArcLine::FindLastCrossElem(const DtArc* arc, DPoint* points, int* count, int first, int last,
                                  int skip) const {
  const int lastIdx = arcline_work::ElemCount(*this) - 1;
  if (first < 0 || first > lastIdx) first = lastIdx;
  if (last < 0) last = 0;
  return DtArcLineCross_detail::ScanCrossElem(*this, arc, points, count, first, last, -1, skip);
}

int CDtArcLine::FindFirstCrossElem(CDtLineArc elem, DPoint* points, int* count, int first, int last,
                                   int skip) const {
  DPoint buf[2];
  int n = 0;
  int found = -1;
  if (elem.IsLine()) {
    const DtLine l = elem.m_Line;
    found = FindFirstCrossElem(&l, buf, &n, first, last, skip);
  } else if (elem.IsArc()) {
    const DtArc a = elem.m_Arc;
    found = FindFirstCrossElem(&a, buf, &n, first, last, skip);
  } else {
    return 0;
  }
  if (found >= 0) {
    DtArcLineCross_detail::SortAlong(elem, buf, n);
    if (points) std::copy(buf, buf + n, points);
    if (count) *count = n;
  }
  return found;
}

int CDtArcLine::FindLastCrossElem(CDtLineArc elem, DPoint* points, int* count, int first, int last,
                                  int skip) const {
  DPoint buf[2];
  int n = 0;
  int found = -1;
  if (elem.IsLine()) {
    const DtLine l = elem.m_Line;
    found = FindLastCrossElem(&l, buf, &n, first, last, skip);
  } else if (elem.IsArc()) {
    const DtArc a = elem.m_Arc;
    found = FindLastCrossElem(&a, buf, &n, first, last, skip);
  } else {
    return 0;
  }
  if (found >= 0) {
    DtArcLineCross_detail::SortAlong(elem, buf, n);
    if (points) std::copy(buf, buf + n, points);
    if (count) *count = n;
  }
  return found;
}

namespace DtArcLineCross_detail {

// Shared tail of FindLastCrossElemAfterDelete: the points of a crossing with
// element 0 must lie at the offset distance from a closed offset source.
bool AtOffsetDistance(const CDtArcLine* source, double dist, const DPoint* pts, int n) {
  if (source == nullptr || !source->IsClose()) return true;
  for (int k = 0; k < n; ++k)
    if (std::fabs(dist - source->GetDistance(&pts[k])) >= roCalErrDistGet()) return false;
  return true;
}

}  // namespace DtArcLineCross_detail

int CDtArcLine::FindLastCrossElemAfterDelete(const DtLine* line, int skip) {
  DPoint pts[2];
  int n = 0;
  const int m = FindLastCrossElem(line, pts, &n, -1, -1, skip);
  if (m < 0) return 0;
  if (m == 0 && !DtArcLineCross_detail::AtOffsetDistance(m_pOffsetBase, m_dOffsetDist, pts, n)) return 0;
  if (GetCount() > m + 2) m_aData.RemoveAt(m + 2, GetCount() - (m + 2));
  return 1;
}

int CDtArcLine::FindLastCrossElemAfterDelete(const DtArc* arc, int skip) {
  DPoint pts[2];
  int n = 0;
  const int m = FindLastCrossElem(arc, pts, &n, -1, -1, skip);
  if (m < 0) return 0;
  if (m == 0 && !DtArcLineCross_detail::AtOffsetDistance(m_pOffsetBase, m_dOffsetDist, pts, n)) return 0;
  if (GetCount() > m + 2) m_aData.RemoveAt(m + 2, GetCount() - (m + 2));
  return 1;
}

int CDtArcLine::pFindCrossElem(const DPoint* p, double angle, int start, DPoint* points, int* count) const {
  const DPoint q{p->x + 100.0 * cosd(angle), p->y + 100.0 * sind(angle)};
  // Elements whose hull lies wholly on one side of the line are passed over
  // before being built.
  const DPoint u{cosd(angle), sind(angle)};
  const double margin = arcline_work::HullMargin();
  const int elems = arcline_work::ElemCount(*this);
  const ArcLine* v = GetData();
  const int nv = GetCount();
  for (int i = std::max(start, 0); i < GetCount(); ++i) {
    if (i >= elems) break;
    const ArcLine& w = v[(i + 1) % nv];
    const DRect hull = arcline_work::ElemHull(v[i].point, w.point, w.param);
    const double side = u.x * ((hull.minY + hull.maxY) * 0.5 - p->y) - u.y * ((hull.minX + hull.maxX) * 0.5 - p->x);
    const double reach =
        std::fabs(u.x) * (hull.maxY - hull.minY) * 0.5 + std::fabs(u.y) * (hull.maxX - hull.minX) * 0.5;
    if (std::fabs(side) > reach + margin) continue;
    arcline_work::Seg e;
    if (!arcline_work::ElemSeg(*this, i, &e)) break;
    DPoint buf[2];
    int n = 0;
    if (e.kind == 2) {
      DPoint c1, c2;
      int nc = 0;
      const DPoint c = e.c;
      roCalCrossLCCore(p, &q, &c, e.r, &c1, &c2, &nc);
      const DtArc rec = arcline_work::SegArcRecord(e);
      const DPoint cand[2] = {c1, c2};
      for (int k = 0; k < nc && k < 2; ++k)
        if (roCalOnArc(&rec, &cand[k])) buf[n++] = cand[k];
      // A line touching the circle meets the arc only at the arc's end.
      if (nc == 1 && n == 1 && !DtArcLineCross_detail::Near(buf[0], e.b)) n = 0;
    } else {
      const DPoint d1{q.x - p->x, q.y - p->y}, d2{e.b.x - e.a.x, e.b.y - e.a.y};
      const double den = arcline_work::Cross(d1, d2);
      if (std::fabs(den) > 1e-15 * (1.0 + arcline_work::Len(d2))) {
        const double s = arcline_work::Cross(arcline_work::Sub(e.a, *p), d2) / den;
        const DPoint x{p->x + d1.x * s, p->y + d1.y * s};
        if (roCalOnlinCore(&e.a, &e.b, &x) == 0) buf[n++] = x;
      }
    }
    if (n > 0) {
      if (points) std::copy(buf, buf + n, points);
      if (count) *count = n;
      return i;
    }
  }
  if (count) *count = 0;
  return -1;
}

int CDtArcLine::FindSelfCrossElem(const DtLine* line, int start, DPoint* points, int* count) const {
  const arcline_work::Seg given = arcline_work::MakeLine(line->start, line->end);
  for (int i = std::max(start, 0); i < GetCount(); ++i) {
    arcline_work::Seg e;
    if (!arcline_work::ElemSeg(*this, i, &e)) break;
    DPoint buf[2];
    const int n = DtArcLineCross_detail::SegCross(given, e, buf, true);
    if (n > 0) {
      if (points) std::copy(buf, buf + n, points);
      if (count) *count = n;
      return i;
    }
  }
  if (count) *count = 0;
  return -1;
}

int CDtArcLine::FindSelfCrossElem(const DtArc* arc, int start, DPoint* points, int* count) const {
  const arcline_work::Seg given = DtArcLineCross_detail::GivenArc(arc);
  for (int i = std::max(start, 0); i < GetCount(); ++i) {
    arcline_work::Seg e;
    if (!arcline_work::ElemSeg(*this, i, &e)) break;
    DPoint buf[2];
    const int n = DtArcLineCross_detail::SegCross(given, e, buf, true);
    if (n > 0) {
      if (points) std::copy(buf, buf + n, points);
      if (count) *count = n;
      return i;
    }
  }
  if (count) *count = 0;
  return -1;
}

// ---- crossing or touch

int CDtArcLine::CheckCrossAngle(double arriving, const DPoint* /*p*/, int curvatureSign, const DPoint* /*linePoint*/,
                                double lineAngle, int next) const {
  const int m = arcline_work::ElemCount(*this);
  if (m == 0) return 0;
  int k = next;
  if (k >= m) k = IsClose() ? 0 : -1;
  arcline_work::Seg e;
  double leave = 0, r = 0;
  int sign2 = 0;
  int guard = 0;
  for (;;) {
    if (k < 0 || !arcline_work::ElemSeg(*this, k, &e) || ++guard > m) return 0;
    leave = arcline_work::DirDeg(arcline_work::TangentAt(e, 0));
    if (e.kind == 2) {
      r = e.r;
      sign2 = e.sw > 0 ? -1 : 1;
      break;
    }
    const double diff = std::fabs(roCaAngleSub(lineAngle, leave));
    const double tol = EPD(0.0);
    if (diff >= tol && std::fabs(diff - 180.0) >= tol) {
      r = 0;
      sign2 = 0;
      break;
    }
    k = k + 1 < m ? k + 1 : (IsClose() ? 0 : -1);
  }
  const double e1 = EPD(r);
  const double s1 = roCaAngleSub(arriving, lineAngle);
  int side1;
  if (std::fabs(s1) < e1)
    side1 = curvatureSign;
  else if (std::fabs(std::fabs(s1) - 180.0) < e1)
    side1 = -curvatureSign;
  else
    side1 = s1 > 0 ? -1 : 1;
  const double s2 = roCaAngleSub(lineAngle, leave);
  if (std::fabs(s2) >= e1 && std::fabs(std::fabs(s2) - 180.0) >= e1) return s2 <= 0 ? (side1 != 1) : (side1 != -1);
  const int side2 = std::fabs(s2) < e1 ? sign2 : -sign2;
  return side1 != side2 ? 1 : 0;
}

int CDtArcLine::CheckCrossAngle(double arriving, const DPoint* p, int k, int j) const {
  namespace det = DtArcLineCross_detail;
  if (k == j) return 0;
  arcline_work::Seg leaving, before;
  if (!arcline_work::ElemSeg(*this, k, &leaving)) return 0;
  // The element arriving at the point is the one before k: it gives the curvature.
  const int m = arcline_work::ElemCount(*this);
  const int b = k > 0 ? k - 1 : (IsClose() ? m - 1 : -1);
  const double curv = b >= 0 && arcline_work::ElemSeg(*this, b, &before) ? det::Curvature(before) : 0.0;
  const det::Branch back{arriving + 180.0, -curv}, on = det::Forward(leaving, 0);
  det::Branch refBack{}, refOn{};
  if (!det::Branches(*this, j, *p, true, &refBack, &refOn)) return 0;
  return det::Separates(back, on, refBack, refOn);
}

int CDtArcLine::CheckCrossAngle2(const CDtArcLine* other, const DPoint* p, int j, int i) const {
  return DtArcLineCross_detail::CrossAt(*other, j, *this, i, *p);
}

int CDtArcLine::CrossCheckEndPoint(const CDtArcLine& a, int i, const CDtArcLine& b, int j) {
  namespace det = DtArcLineCross_detail;
  const int n = a.GetCount();
  if (n == 0 || i < 0) return 0;
  const DPoint p = a.GetData()[(i + 1) % n].point;
  arcline_work::Seg be, arriving, leaving;
  if (!arcline_work::ElemSeg(b, j, &be)) return 0;
  // The reference is B's element j through P; where P is the vertex at which
  // B's element j begins, B's corner there.
  det::Branch refBack{}, refOn{};
  if (!(det::Near(p, be.a) && det::Branches(b, j, p, true, &refBack, &refOn)))
    det::Branches(b, j, p, false, &refBack, &refOn);
  // A arrives on element i and leaves on the element after it.
  const int m = arcline_work::ElemCount(a);
  const int next = i + 1 < m ? i + 1 : (a.IsClose() ? 0 : -1);
  if (!arcline_work::ElemSeg(a, i, &arriving) || next < 0 || !arcline_work::ElemSeg(a, next, &leaving)) return 0;
  return det::Separates(det::Backward(arriving, 1), det::Forward(leaving, 0), refBack, refOn);
}

// ---- whole-chain crossings

int CDtArcLine::GetCrossPoint(const DPoint* p, double angle, CDPointArray* out) const {
  const CRoErrorDist raise(std::max(roCalErrDistGet(), 1e-5));
  out->RemoveAll();
  DPoint pts[2];
  int n = 0;
  int i = pFindCrossElem(p, angle, 0, pts, &n);
  while (i >= 0) {
    arcline_work::Seg e;
    if (!arcline_work::ElemSeg(*this, i, &e)) break;
    const double endDir = arcline_work::DirDeg(arcline_work::TangentAt(e, 1));
    const int sign = e.kind == 2 ? (e.sw > 0 ? -1 : 1) : 0;
    for (int k = 0; k < n; ++k) {
      if (DtArcLineCross_detail::Near(pts[k], e.a)) continue;
      if (DtArcLineCross_detail::Near(pts[k], e.b)) {
        if (CheckCrossAngle(endDir, &pts[k], sign, p, angle, i + 1)) out->Add(pts[k]);
        continue;
      }
      out->Add(pts[k]);
    }
    i = pFindCrossElem(p, angle, i + 1, pts, &n);
  }
  return static_cast<int>(out->GetSize());
}

int CDtArcLine::GetCrossPoint(const CDtArcLine& other, CDPointArray* points, CDPointArray* positions) const {
  if (points) points->RemoveAll();
  if (positions) positions->RemoveAll();
  if (GetCount() == 0 || other.GetCount() == 0) return 0;
  const int m = arcline_work::ElemCount(*this);
  const int mo = arcline_work::ElemCount(other);
  // Only elements whose hulls reach the other chain's are built and searched.
  const double margin = arcline_work::HullMargin();
  std::vector<DRect> hulls(m);
  DRect thisBox{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  const ArcLine* tv = GetData();
  for (int i = 0; i < m; ++i) {
    const ArcLine& next = tv[(i + 1) % GetCount()];
    hulls[i] = arcline_work::ElemHull(tv[i].point, next.point, next.param);
    arcline_work::WidenBox(&thisBox, hulls[i]);
  }
  std::vector<int> kept;
  std::vector<arcline_work::Seg> os;
  std::vector<DRect> boxes;
  DRect otherBox{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  const ArcLine* ov = other.GetData();
  for (int j = 0; j < mo; ++j) {
    const ArcLine& next = ov[(j + 1) % other.GetCount()];
    const DRect hull = arcline_work::ElemHull(ov[j].point, next.point, next.param);
    if (!arcline_work::BoxesMeet(hull, thisBox, margin)) continue;
    arcline_work::WidenBox(&otherBox, hull);
    kept.push_back(j);
    os.emplace_back();
    arcline_work::ElemSeg(other, j, &os.back());
    boxes.push_back(arcline_work::SegBox(os.back()));
  }
  if (kept.empty()) return 0;
  arcline_work::BoxGrid grid;
  grid.Build(boxes, 0.0);
  const double tol = roCalErrDistGet();
  std::vector<int> cand;
  // The length walked before element walkedTo (summed only where a crossing needs it).
  double walked = 0;
  int walkedTo = 0;
  int total = 0;
  for (int i = 0; i < m; ++i) {
    if (!arcline_work::BoxesMeet(hulls[i], otherBox, margin)) continue;
    arcline_work::Seg e;
    if (!arcline_work::ElemSeg(*this, i, &e)) break;
    CDPointArray found;
    grid.Query(arcline_work::SegBox(e), tol, cand);
    std::sort(cand.begin(), cand.end());
    for (int c : cand) {
      const int j = kept[c];
      DPoint pts[2];
      const int n = DtArcLineCross_detail::SegCross(e, os[c], pts, true);
      for (int k = 0; k < n; ++k) {
        if (DtArcLineCross_detail::Near(pts[k], e.a)) continue;
        if (DtArcLineCross_detail::Near(pts[k], e.b) && !CrossCheckEndPoint(*this, i, other, j)) continue;
        if (!CheckCrossAngle2(&other, &pts[k], j, i)) continue;
        found.Add(pts[k]);
      }
    }
    if (found.GetSize() > 0) {
      for (; positions && walkedTo < i; ++walkedTo) {
        arcline_work::Seg w;
        arcline_work::ElemSeg(*this, walkedTo, &w);
        walked += arcline_work::SegLength(w);
      }
      if (!points) return 1;
      CDtLineArc le;
      if (e.kind == 2) {
        le = arcline_work::SegArcRecord(e);
      } else {
        le = DtLine{e.a, e.b};
      }
      DtArcLineCross_detail::SortAlong(le, found, static_cast<int>(found.GetSize()));
      found.RemoveSameAll();
      for (INT_PTR k = 0; k < found.GetSize(); ++k) {
        const DPoint q = found[k];
        points->Add(q);
        if (positions) {
          const double along = arcline_work::SegLength(e) * std::clamp(arcline_work::ParamOf(e, q), 0.0, 1.0);
          positions->Add(DPoint{walked + along, 0.0});
        }
        ++total;
      }
    }
  }
  return total;
}

// Self-crossings; the element pairs are found through a grid over the
// element boxes, so long chains are searched in about linear time.
int CDtArcLine::CheckSelfCross(CDPointArray* out) const {
  if (out) out->RemoveAll();
  if (IsCircle()) return 0;
  const int m = arcline_work::ElemCount(*this);
  if (m < 2) return 0;
  std::vector<arcline_work::Seg> es(m);
  std::vector<DRect> boxes(m);
  for (int i = 0; i < m; ++i) {
    arcline_work::ElemSeg(*this, i, &es[i]);
    boxes[i] = arcline_work::SegBox(es[i]);
  }
  arcline_work::BoxGrid grid;
  grid.Build(boxes, 0.0);
  const double tol = roCalErrDistGet();
  std::vector<int> cand;
  int total = 0;
  for (int i = 0; i < m; ++i) {
    grid.Query(boxes[i], tol, cand);
    std::sort(cand.begin(), cand.end());
    CDPointArray found;
    for (int j : cand) {
      if (j <= i) continue;
      DPoint pts[2];
      const int n = DtArcLineCross_detail::SegCross(es[i], es[j], pts, true);
      for (int k = 0; k < n; ++k) {
        // A point at element j's start is also met at the end of the element before j.
        if (DtArcLineCross_detail::Near(pts[k], es[i].a) || DtArcLineCross_detail::Near(pts[k], es[j].a)) continue;
        if (DtArcLineCross_detail::Near(pts[k], es[i].b) &&
            !CheckCrossAngle(arcline_work::DirDeg(arcline_work::TangentAt(es[i], 1)), &pts[k], i + 1 < GetCount() ? i + 1 : 0, j))
          continue;
        if (!CheckCrossAngle2(this, &pts[k], j, i)) continue;
        if (!out) return 1;
        found.Add(pts[k]);
      }
    }
    // The points of one element in order along it, each once.
    if (found.GetSize() == 0) continue;
    const arcline_work::Seg& e = es[i];
    CDtLineArc le;
    if (e.kind == 2)
      le = arcline_work::SegArcRecord(e);
    else
      le = DtLine{e.a, e.b};
    DtArcLineCross_detail::SortAlong(le, found, static_cast<int>(found.GetSize()));
    found.RemoveSameAll();
    for (INT_PTR k = 0; k < found.GetSize(); ++k) out->Add(found[k]);
    total += static_cast<int>(found.GetSize());
  }
  return total;
}
