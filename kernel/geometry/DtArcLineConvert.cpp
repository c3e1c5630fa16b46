// Arc-line chain: approximation of ellipses by arcs and fitting of lines and
// arcs to polylines.
#include <cmath>
#include <vector>

#include "afx/afxexcept.h"
#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "geometry/DtArcLine.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtPolyLine.h"

namespace DtArcLineConvert_detail {

double Sweep(const DtArc& a) {
  double s = (a.flags & DTARC_CW) ? a.end : a.start;
  double e = (a.flags & DTARC_CW) ? a.start : a.end;
  roCalArcAngle360(&s, &e);
  return e - s;
}

double SignedRadius(const DtArc& a) { return (a.flags & DTARC_CW) ? a.radius : -a.radius; }

// The arc leaving p in direction dir and ending at q; 0 when none.
int PieceArc(const DPoint& p, double dir, const DPoint& q, DtArc* arc) {
  if (std::hypot(q.x - p.x, q.y - p.y) < 0.001) return 0;
  return roCalArcVec(&p, dir, &q, arc);
}

}  // namespace DtArcLineConvert_detail

int CDtArcLine::DivideEllipse(const DtEllipse* ellipse, int pieces) {
  using namespace DtArcLineConvert_detail;
  Remove(-1, 0);
  m_nClose = 0;
  const DtEllipse e = *ellipse;
  if (pieces < 1) return 0;
  // Angles or radii that are not numbers give no pieces (and no endless division).
  if (!std::isfinite(e.start) || !std::isfinite(e.end) || !std::isfinite(e.radius1) || !std::isfinite(e.radius2) ||
      !std::isfinite(e.rotation) || !std::isfinite(e.center.x) || !std::isfinite(e.center.y))
    return 0;
  const double d = (e.flags & DTARC_CW) ? -1.0 : 1.0;
  const bool full = (e.flags & DTARC_FULL) != 0;
  double step;
  int count;
  if (full) {
    step = 360.0 / pieces;
    count = pieces;
  } else {
    double s = 0, en = 0;
    roCalElpArcAngleCCW(&e, &s, &en);
    step = (en - s) / pieces;
    count = pieces + 1;
  }
  const CDtEllipse ce(e);
  std::vector<DPoint> pts(static_cast<size_t>(count));
  std::vector<double> dirs(static_cast<size_t>(count));
  std::vector<double> angles(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) {
    angles[static_cast<size_t>(k)] = e.start + k * step * d;
    if (!ce.GetTangentVector(angles[static_cast<size_t>(k)], &pts[static_cast<size_t>(k)],
                             &dirs[static_cast<size_t>(k)]))
      return 0;
  }
  int result = 1;
  for (int k = 1; k < count; ++k) {
    const DPoint p0 = pts[static_cast<size_t>(k - 1)], p1 = pts[static_cast<size_t>(k)];
    DtArc arc;
    if (PieceArc(p0, dirs[static_cast<size_t>(k - 1)], p1, &arc)) {
      if (Sweep(arc) < 90) {
        CDtArc a(arc);
        AddDtArc(a, 1, 0, 1, 0.0);
      } else {
        DtEllipse sub = e;
        sub.start = angles[static_cast<size_t>(k - 1)];
        sub.end = angles[static_cast<size_t>(k)];
        sub.flags = static_cast<uint16_t>(e.flags & ~DTARC_FULL);
        CDtArcLine part;
        part.DivideEllipse(&sub, 3);
        Append(part);
      }
    } else {
      if (GetCount() == 0) AddPoint(&p0, 0.0);
      AddPoint(&p1, 0.0);
      result = 0;
    }
  }
  if (full) {
    const DPoint pl = pts[static_cast<size_t>(count - 1)], p0 = pts[0];
    if (GetCount() == 0) AddPoint(&p0, 0.0);
    m_nClose = 1;
    DtArc arc;
    if (PieceArc(pl, dirs[static_cast<size_t>(count - 1)], p0, &arc)) {
      m_aData[0].param = SignedRadius(arc);
    } else {
      m_aData[0].param = 0.0;
      result = 0;
    }
  }
  return result;
}

int CDtArcLine::Convert(const CDtPolyLine& polyline, double distance, double angle) {
  Remove(-1, 0);
  m_nClose = 0;
  const int count = polyline.GetCount();
  if (count <= 0) return 0;
  if (static_cast<const DPoint*>(polyline) == nullptr) AfxThrowInvalidArgException();
  if (!(angle > 0)) return ConvertAdd(polyline, distance);
  const bool closed = polyline.IsClose() != 0;
  if (count == 1 && !closed) return 0;
  const int segCount = closed ? count : count - 1;
  DtLine seg;
  polyline.GetDtLine(0, &seg);
  double prevDir = atan2d(seg.end.y - seg.start.y, seg.end.x - seg.start.x);
  double prevLen = std::hypot(seg.end.x - seg.start.x, seg.end.y - seg.start.y);
  std::vector<DPoint> run;
  run.push_back(seg.start);
  for (int k = 1; k < segCount; ++k) {
    polyline.GetDtLine(k, &seg);
    const double dir = atan2d(seg.end.y - seg.start.y, seg.end.x - seg.start.x);
    const double len = std::hypot(seg.end.x - seg.start.x, seg.end.y - seg.start.y);
    run.push_back(seg.start);
    if (prevLen > 3 * len || len > 3 * prevLen || std::fabs(roCaAngleSub(prevDir, dir)) >= angle) {
      const CDtPolyLine part(run.data(), static_cast<int>(run.size()), 0);
      if (!ConvertAdd(part, distance)) return 0;
      run.clear();
      run.push_back(seg.start);
    }
    prevDir = dir;
    prevLen = len;
  }
  run.push_back(seg.end);
  const CDtPolyLine part(run.data(), static_cast<int>(run.size()), 0);
  return ConvertAdd(part, distance) ? 1 : 0;
}

int CDtArcLine::ConvertAdd(const CDtPolyLine& polyline, double distance) {
  using namespace DtArcLineConvert_detail;
  const int count = polyline.GetCount();
  const DPoint* pts = polyline;
  if (count <= 0 || pts == nullptr) return 0;
  const double tol = distance > 0 ? distance : roCalErrDistGet();
  const bool closed = polyline.IsClose() != 0;
  // A run that continues the chain shares its first point with the chain's end.
  const int n0 = GetCount();
  if (!(n0 > 0 && m_aData[n0 - 1].point.x == pts[0].x && m_aData[n0 - 1].point.y == pts[0].y))
    AddPoint(&pts[0], 0.0);
  // The window holds polyline indexes; w0 is the chain's last vertex.
  std::vector<int> w{0};
  int j = 1;
  auto pointAt = [&](int idx) { return idx >= count ? pts[0] : pts[idx]; };
  auto fits = [&](const DtArc& a, int from, int to) {
    const DPoint c = a.center;
    for (int m = from; m <= to; ++m) {
      const DPoint q = pointAt(m);
      if (std::fabs(std::hypot(q.x - c.x, q.y - c.y) - a.radius) > tol) return false;
    }
    return true;
  };
  while (true) {
    while (w.size() < 3 && j < count) w.push_back(j++);
    if (w.size() < 3) break;
    const DPoint a0 = pts[w[0]], a1 = pts[w[1]], a2 = pts[w[2]];
    DtArc arc;
    if (!roCalArc3p(&a0, &a1, &a2, &arc)) {
      AddPoint(&a1, 0.0);
      AddPoint(&a2, 0.0);
      w = {w[2]};
      continue;
    }
    if (Sweep(arc) > 180) {
      AddPoint(&a1, 0.0);
      w = {w[1], w[2]};
      continue;
    }
    int endIdx = w[2];
    while (j < count) {
      const DPoint q = pts[j];
      const DPoint mid = CDtArc(arc).GetMiddlePoint();
      DtArc next;
      if (!roCalArc3p(&a0, &mid, &q, &next) || Sweep(next) > 180 || !fits(next, w[0], j)) break;
      arc = next;
      endIdx = j++;
    }
    const DPoint endPoint = pts[endIdx];
    AddPoint(&endPoint, SignedRadius(arc));
    w = {endIdx};
  }
  if (closed) {
    w.push_back(count);  // p0 once more
    if (w.size() == 3) {
      const DPoint a0 = pointAt(w[0]), a1 = pointAt(w[1]), a2 = pointAt(w[2]);
      DtArc arc;
      if (roCalArc3p(&a0, &a1, &a2, &arc) && Sweep(arc) <= 180) {
        SetClose(1, SignedRadius(arc));
      } else {
        AddPoint(&a1, 0.0);
        SetClose(1, 0.0);
      }
      return 1;
    }
  }
  if (w.size() == 2) {
    const DPoint last = pointAt(w[1]);
    AddPoint(&last, 0.0);
  }
  return 1;
}
