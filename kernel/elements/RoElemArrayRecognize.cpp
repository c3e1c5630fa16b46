// Element chain: recognition of a closed contour's shape (circle, segment,
// sector, rounded shape, triangles, quadrilaterals, polygons up to ten
// sides) with its main dimensions.
#include <cmath>
#include <vector>

#include "base/roCalBase.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "geometry/StLine.h"

namespace RoElemArrayRecognize_detail {

bool Same(double a, double b) { return std::fabs(a - b) < roCalErrDistGet(); }

bool SamePoint(const DPoint& a, const DPoint& b) { return Same(a.x, b.x) && Same(a.y, b.y); }

// How far a direction lies from the horizontal (degrees, 0 to 90).
double OffHorizontal(double d) {
  const double a = std::fabs(roCaAngleSub(0, d));
  return a > 90 ? 180 - a : a;
}

bool RightAngle(double interior) { return ZEROANGLE(90 - interior, 0) != 0; }

// Of two legs, the one nearer to the horizontal (the second on a tie).
void Legs(double l1, double d1, double l2, double d2, double* a, double* b) {
  const double h1 = OffHorizontal(d1), h2 = OffHorizontal(d2);
  if (h1 < h2 && !ZEROANGLE(h2 - h1, 0)) {
    *a = l1;
    *b = l2;
  } else {
    *a = l2;
    *b = l1;
  }
}

struct Contour {
  std::vector<CDtArc> arcs;
  std::vector<double> len;  // lines
  std::vector<double> dir;  // lines
  double radius = 0;        // common radius of the arcs, -1 when they differ
  bool smooth = true;
};

int Polygon(const Contour& c, double* a, double* b) {
  const int L = static_cast<int>(c.len.size());
  const std::vector<double>& l = c.len;
  const std::vector<double>& d = c.dir;
  auto interior = [&](int k) { return INTERIORANGLE(d[k], d[(k + 1) % L]); };
  if (L == 3) {
    if (Same(l[0], l[1]) && Same(l[0], l[2])) {
      *a = l[0];
      return 31;
    }
    const bool isosceles = Same(l[0], l[1]) || Same(l[1], l[2]) || Same(l[0], l[2]);
    for (int k = 0; k < 3; ++k) {
      if (!RightAngle(interior(k))) continue;
      const int m = (k + 1) % 3;
      Legs(l[k], d[k], l[m], d[m], a, b);
      return isosceles ? 34 : 32;
    }
    return isosceles ? 33 : 30;
  }
  if (L == 4) {
    if (RightAngle(interior(0)) && RightAngle(interior(1))) {
      if (ZERO(l[0] - l[1]) && ZERO(l[1] - l[2]) && ZERO(l[2] - l[3])) {
        *a = l[0];
        *b = l[1];
        return 41;
      }
      if (ZERO(l[0] - l[2]) && ZERO(l[1] - l[3])) {
        Legs(l[0], d[0], l[1], d[1], a, b);
        return 42;
      }
      return 40;
    }
    if (Same(l[0], l[1]) && Same(l[1], l[2]) && ZERO(l[2] - l[3])) {
      *a = l[0];
      *b = l[1];
      return 43;
    }
    if (Same(l[0], l[2]) && ZERO(l[1] - l[3])) {
      *a = l[0];
      *b = l[1];
      return 44;
    }
    const DPoint origin{0, 0};
    const CStLine s0(&origin, d[0]), s1(&origin, d[1]);
    if (s0.IsParallel(d[2], 0) || s1.IsParallel(d[3], 0)) return 45;
    return 40;
  }
  const double reference = INTERIORANGLE(d[L - 1], d[0]);
  bool regular = true;
  for (int k = 0; k < L && regular; ++k) regular = Same(l[k], l[0]);
  for (int k = 1; k <= L - 2 && regular; ++k) regular = ZEROANGLE(interior(k) - reference, l[k]) != 0;
  if (!regular) return 10 * L;
  *a = l[0];
  return 10 * L + 1;
}

int Rounded(const Contour& c, const CRoElemArray& chain, double* a, double* b) {
  const int A = static_cast<int>(c.arcs.size());
  const int L = static_cast<int>(c.len.size());
  const double r = c.arcs[0].radius;
  if (A == 1 && L == 0) {
    *a = r;
    return 1;
  }
  if (A == 1 && L == 1) {
    *a = r;
    return 2;
  }
  if (A == 1 && L == 2) {
    DPoint s{0, 0}, e{0, 0};
    c.arcs[0].GetTipPoint(&s, &e);
    const DPoint centre = c.arcs[0].center;
    CRoElem el;
    for (int i = 0; i < chain.GetCount(); ++i) {
      if (!chain.GetElem(i, &el) || !el.IsLine()) continue;
      const DtLine l = el.m_Line;
      for (const DPoint& p : {l.start, l.end})
        if (!SamePoint(p, s) && !SamePoint(p, e) && !SamePoint(p, centre)) return 0;
    }
    *a = r;
    return 3;
  }
  if (A == 2 && L == 2) {
    const CDtArc& p = c.arcs[0];
    const CDtArc& q = c.arcs[1];
    if (Same(p.radius, q.radius) && ZEROANGLE(180 - p.GetOpenAngle(), p.radius) &&
        ZEROANGLE(180 - q.GetOpenAngle(), q.radius)) {
      const DPoint pc = p.center, qc = q.center;
      if (b) {
        *a = std::hypot(pc.x - qc.x, pc.y - qc.y) + 2 * p.radius;
        *b = 2 * p.radius;
      } else {
        *a = p.radius;
      }
      return 4;
    }
    return c.smooth ? 4 : 0;
  }
  if (A == 2 && L == 0) return ZERO(c.arcs[0].GetLength() - c.arcs[1].GetLength()) ? 21 : 20;
  if (!c.smooth) return 0;
  if (c.radius > 0) *a = c.radius;
  return 4;
}

}  // namespace RoElemArrayRecognize_detail

int CRoElemArray::Pattern(int* lines, int* arcs, double* a, double* b) const {
  using namespace RoElemArrayRecognize_detail;
  if (lines) *lines = 0;
  if (arcs) *arcs = 0;
  if (a) *a = 0;
  if (b) *b = 0;
  CRoElemArray work(*this);
  work.Resolve();
  work.Bind(1);
  work.ResetInfo(7);
  if (!work.CheckClose(1)) return 0;
  CRoElem e;
  int lastIndex = -1;
  for (int i = work.GetCount() - 1; i >= 0 && lastIndex < 0; --i)
    if (work.GetElem(i, &e)) lastIndex = i;
  StLine endLine{};
  if (lastIndex < 0 || !e.GetTipTangentLine(nullptr, &endLine)) return 0;
  Contour c;
  double prev = endLine.angle;
  for (int i = 0; i < work.GetCount(); ++i) {
    if (!work.GetElem(i, &e)) continue;
    double startDir = 0, endDir = 0;
    if (e.IsLine()) {
      const DtLine l = e.m_Line;
      startDir = endDir = atan2d(l.end.y - l.start.y, l.end.x - l.start.x);
      c.len.push_back(std::hypot(l.end.x - l.start.x, l.end.y - l.start.y));
      c.dir.push_back(startDir);
    } else if (e.IsArc()) {
      StLine s{}, t{};
      e.m_Arc.GetTipTangentLine(&s, &t);
      startDir = s.angle;
      endDir = t.angle;
      const double r = e.m_Arc.radius;
      if (c.arcs.empty())
        c.radius = r;
      else if (!Same(c.radius, r))
        c.radius = -1;
      c.arcs.push_back(e.m_Arc);
    } else {
      return 0;
    }
    if (!ZEROANGLE(roCaAngleSub(prev, startDir), 0)) c.smooth = false;
    prev = endDir;
  }
  const int L = static_cast<int>(c.len.size());
  const int A = static_cast<int>(c.arcs.size());
  if (lines) *lines = L;
  if (arcs) *arcs = A;
  double da = 0, db = 0;
  int code = 0;
  if (A > 0)
    code = Rounded(c, work, &da, b ? &db : nullptr);
  else if (L >= 1 && L <= 10)
    code = Polygon(c, &da, &db);
  if (a) *a = da;
  if (b) *b = db;
  return code;
}
