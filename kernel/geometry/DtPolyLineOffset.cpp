// Polyline offset: sharp corners are cut first, then every segment is offset
// and joined to the growing result.
#include <cmath>

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"
#include "geometry/DtPolyLine.h"
#include "geometry/StLine.h"

namespace DtPolyLineOffset_detail {

bool Same(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }

double Direction(const DPoint& a, const DPoint& b) { return atan2d(b.y - a.y, b.x - a.x); }

bool On(const DPoint& a, const DPoint& b, const DPoint& p) { return roCalOnlinCore(&a, &b, &p) == 0; }

// The segment a-b offset to the side, its start first pushed back by `back`
// and its end pushed on by `ahead` along its direction.
DtLine Shifted(const DPoint& a, const DPoint& b, double back, double ahead, double distance, int side) {
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  DtLine l{a, b};
  if (len > 0) {
    const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
    l.start = DPoint{a.x - ux * back, a.y - uy * back};
    l.end = DPoint{b.x + ux * ahead, b.y + uy * ahead};
  }
  CDtLine cl(l);
  cl.Offset(distance, side);
  return cl;
}

}  // namespace DtPolyLineOffset_detail

int CDtPolyLine::CutSharpCorner(CDtPolyLine* poly, double distance, int side) {
  using namespace DtPolyLineOffset_detail;
  const bool closed = poly->IsClose() != 0;
  std::vector<DPoint> v = poly->GetPoints();
  if (closed && !v.empty()) v.push_back(v.front());
  if (v.size() < 3) return 0;
  const double tol = roCalErrDistGet();
  const double thr = (distance > 0.001 && distance >= tol) ? asind(tol / distance) : tol;
  // Side 0 offsets to the right, as +1 does.
  const int s = side < 0 ? -1 : 1;
  int changed = 0;
  // Every replacement moves the vertex onto a neighbouring segment; the bound
  // keeps a corner that keeps moving from being examined without end.
  long budget = 8L * static_cast<long>(v.size()) + 16;
  for (size_t i = 1; i + 1 < v.size();) {
    const DPoint a = v[i - 1], b = v[i], c = v[i + 1];
    const double turn = roCaAngleSub(Direction(a, b), Direction(b, c));
    if (!std::isfinite(turn)) {
      ++i;
      continue;
    }
    if (std::fabs(turn) < thr) {
      v.erase(v.begin() + static_cast<long>(i));
      continue;
    }
    if (180 - std::fabs(turn) < thr) {
      if (Same(a, c)) {
        v.erase(v.begin() + static_cast<long>(i), v.begin() + static_cast<long>(i) + 2);
        if (i >= v.size()) break;
        continue;
      }
      if (On(a, b, c) || On(b, c, a)) {
        v.erase(v.begin() + static_cast<long>(i));
        continue;
      }
    }
    if (std::fabs(turn) > 90 && s * turn <= 0 && budget-- > 0) {
      const DtLine in = Shifted(a, b, distance, 0, distance, s);
      const DtLine out = Shifted(b, c, 0, distance, distance, s);
      DPoint x{0, 0};
      if (roCalIns2lCore(&in.start, &in.end, &out.start, &out.end, &x) && On(in.start, in.end, x) &&
          On(out.start, out.end, x)) {
        ++i;
        continue;
      }
      const DtLine inSeg{a, b}, outSeg{b, c};
      const double turnBy = s < 0 ? 90 : -90;
      const CStLine perpOut(&c, Direction(b, c) + turnBy);
      DPoint y{0, 0};
      if (perpOut.GetCrossPoint(&inSeg, &y)) {
        if (Same(y, a)) {
          v.erase(v.begin() + static_cast<long>(i));
          ++changed;
          continue;
        }
        if (Same(y, b)) {
          ++i;
          continue;
        }
        v[i] = y;
        ++changed;
        continue;
      }
      const CStLine perpIn(&a, Direction(a, b) + turnBy);
      if (perpIn.GetCrossPoint(&outSeg, &y)) {
        if (Same(y, b)) {
          ++i;
          continue;
        }
        if (Same(y, c)) {
          v.erase(v.begin() + static_cast<long>(i));
        } else {
          v[i] = y;
        }
        ++changed;
        continue;
      }
    }
    ++i;
  }
  if (closed && !v.empty()) v.pop_back();
  poly->SetPoints(v);
  poly->SetClose(closed ? 1 : 0);
  return changed;
}

int CDtPolyLine::ConnectDt(const DtLine* segment, int merge) {
  using namespace DtPolyLineOffset_detail;
  const DPoint s = segment->start, e = segment->end;
  const int n = GetCount();
  if (n < 2) {
    AddPoint(&s);
    AddPoint(&e);
    return 0;
  }
  const DPoint ls = m_points[n - 2], le = m_points[n - 1];
  // The collinear joins shared by a segment that starts at L's end and a
  // parallel one on L's line.
  auto collinear = [&]() -> int {
    if (Same(e, ls)) {
      DelPoint(n - 1);
      return -1;
    }
    if (On(ls, le, e)) {
      m_points[n - 1] = e;
      return -1;
    }
    if (On(s, e, ls)) {
      DelPoint(n - 1);
      const DtLine rest{ls, e};
      ConnectDt(&rest, merge);
      return -1;
    }
    AddPoint(&e);
    return n;
  };
  if (Same(s, le)) {
    if (!merge) {
      AddPoint(&e);
      return n;
    }
    return collinear();
  }
  if (Same(s, ls)) {
    DelPoint(n - 1);
    ConnectDt(segment, merge);
    return -1;
  }
  const DtLine L{ls, le};
  DPoint x{0, 0};
  int flag = 0;
  if (CDtLine(*segment).GetCrossPoint(&L, &x, &flag)) {
    if (CStLine(&ls, Direction(ls, le)).PosFB(&x) == -1) {
      AddPoint(&x);
    } else {
      m_points[n - 1] = x;
    }
    if (Same(x, e)) return -1;
    if (CStLine(&e, Direction(s, e)).PosFB(&x) == 1) AddPoint(&s);
    const int before = GetCount();
    AddPoint(&e);
    return before;
  }
  int side = 1;
  if (merge && roCalPoslnCore(&s, &e, &le, &side) == 0 && side == 0) return collinear();
  AddPoint(&s);
  AddPoint(&e);
  return n + 1;
}

int CDtPolyLine::Offset(double distance, int side) {
  CDtPolyLine copy(*this);
  CutSharpCorner(&copy, distance, side);
  const bool closed = IsClose() != 0;
  SetCount(0);
  SetClose(0);
  const int n = copy.GetCount();
  for (int i = 0; i + 1 < n; ++i) {
    CDtLine l(DtLine{copy.m_points[i], copy.m_points[i + 1]});
    l.Offset(distance, side);
    ConnectDt(&l, 1);
  }
  if (closed && n >= 1) {
    CDtLine l(DtLine{copy.m_points[n - 1], copy.m_points[0]});
    l.Offset(distance, side);
    ConnectDt(&l, 1);
    const int m = GetCount();
    if (m >= 2) {
      const DtLine first{m_points[0], m_points[1]};
      ConnectDt(&first, 1);
      const int k = GetCount();
      if (k >= 3) {
        m_points[0] = m_points[k - 2];
        m_points.SetSize(k - 2);
        SyncCount();
      }
    }
    SetClose(1);
  }
  return 1;
}
