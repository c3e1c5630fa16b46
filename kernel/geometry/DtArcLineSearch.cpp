// Arc-line chain: vertex and element search, distances, element walk and
// division at a point.
#include <cmath>

#include "base/roCalBase.h"
#include "base/roCalDist.h"
#include "base/roCalLine.h"
#include "geometry/DtArcLine.h"
#include "geometry/DtPoint.h"

namespace DtArcLineSearch_detail {

constexpr double kFar = 1.7e308;

bool Matches(const DPoint& v, const DPoint& p, int tolerance) {
  if (!tolerance) return v.x == p.x && v.y == p.y;
  const double t = roCalErrDistGet();
  return std::fabs(v.x - p.x) < t && std::fabs(v.y - p.y) < t;
}

// Distance from p to element e with the segment from p to the nearest point.
double Measure(const DPoint* p, const CDtLineArc& e, DtLine* link) {
  double d = kFar;
  if (e.IsArc())
    roMesDistPC(p, &e.m_Arc, &d, link);
  else
    roMesDistPL(p, &e.m_Line, &d, link);
  return d;
}

double Sweep(const DtArc& a) {
  double s = (a.flags & DTARC_CW) ? a.end : a.start;
  double e = (a.flags & DTARC_CW) ? a.start : a.end;
  roCalArcAngle360(&s, &e);
  return e - s;
}

}  // namespace DtArcLineSearch_detail

int CDtArcLine::Find(const DPoint* p, int start, int tolerance) const {
  if (start < 0) start = 0;
  const int n = GetCount();
  for (int i = start; i < n; ++i)
    if (DtArcLineSearch_detail::Matches(m_aData[i].point, *p, tolerance)) return i;
  return -1;
}

int CDtArcLine::FindArray(const ArcLine* array, int count, const DPoint* p, int tolerance) {
  if (array == nullptr) return -1;
  for (int i = 0; i < count; ++i)
    if (DtArcLineSearch_detail::Matches(array[i].point, *p, tolerance)) return i;
  return -1;
}

int CDtArcLine::FindNear(const DPoint* p, int start, double* distance) const {
  if (start < 0) start = 0;
  const int n = GetCount();
  // An empty range has no nearest vertex: -1, distance untouched.
  if (start >= n) return -1;
  return FindNearArray(m_aData.GetData() + start, n - start, p, distance);
}

int CDtArcLine::FindNearArray(const ArcLine* array, int count, const DPoint* p, double* distance) {
  if (array == nullptr || count < 1) return -1;
  int best = 0;
  double bestDist = CDtPoint::GetDistance(&array[0].point, p);
  for (int i = 1; i < count; ++i) {
    const double d = CDtPoint::GetDistance(&array[i].point, p);
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  if (distance) *distance = bestDist;
  return best;
}

int CDtArcLine::FindNearElem(const DPoint* p, int start, double* distance, DtLine* link) const {
  const double t = roCalErrDistGet();
  double best = DtArcLineSearch_detail::kFar;
  int bestIndex = -1;
  DtLine bestLink{{0, 0}, {0, 0}};
  if (start < 0) start = 0;
  CDtLineArc e;
  for (int i = start; GetDt(i, &e); ++i) {
    DtLine l{{0, 0}, {0, 0}};
    const double d = DtArcLineSearch_detail::Measure(p, e, &l);
    if (bestIndex < 0 || d <= best - t) {
      best = d;
      bestIndex = i;
      bestLink = l;
    }
  }
  if (bestIndex >= 0) {
    if (distance) *distance = best;
    if (link) *link = bestLink;
  }
  return bestIndex;
}

double CDtArcLine::GetDistance(const DPoint* p, DtLine* link) const {
  double best = DtArcLineSearch_detail::kFar;
  bool found = false;
  DtLine bestLink{{0, 0}, {0, 0}};
  CDtLineArc e;
  for (int i = 0; GetDt(i, &e); ++i) {
    DtLine l{{0, 0}, {0, 0}};
    const double d = DtArcLineSearch_detail::Measure(p, e, &l);
    if (!found || d < best) {
      best = d;
      bestLink = l;
      found = true;
    }
  }
  if (found && link) *link = bestLink;
  return best;
}

int CDtArcLine::Perln(const DPoint* p, DPoint* foot, double* distance) const {
  DtLine link{{0, 0}, {0, 0}};
  double d = 0;
  if (FindNearElem(p, 0, &d, &link) < 0) return 0;
  if (foot) *foot = link.end;
  if (distance) *distance = d;
  return 0;
}

int CDtArcLine::LoopElem(int mergeArcs, LOOPELEMPROC proc, long data, unsigned long start) const {
  if (proc == nullptr) return 0;
  const int n = GetCount();
  const int lastIndex = m_nClose ? n - 1 : n - 2;
  const double t = roCalErrDistGet();
  int result = 0;
  int number = 0;
  for (long long i = static_cast<long long>(start); i <= lastIndex; ++i) {
    CDtLineArc e;
    const int idx = static_cast<int>(i);
    if (!GetDt(idx, &e)) break;
    int flags = 0;
    if (idx == 0) flags |= 16;
    if (idx == lastIndex) flags |= 32;
    if (e.IsArc() && mergeArcs) {
      CDtArc acc(e.m_Arc);
      double sweep = DtArcLineSearch_detail::Sweep(acc);
      while (!ZEROANGLE(360 - sweep, acc.radius) && i + 1 <= lastIndex) {
        CDtLineArc nx;
        if (!GetDt(static_cast<int>(i + 1), &nx) || !nx.IsArc()) break;
        const DtArc b = nx.m_Arc;
        const DPoint ac = acc.center, bc = b.center;
        const DPoint accEnd = acc.GetPoint(acc.end);
        const DPoint bStart = CDtArc(b).GetPoint(b.start);
        const bool joins = ((acc.flags ^ b.flags) & DTARC_CW) == 0 && std::fabs(ac.x - bc.x) < t &&
                           std::fabs(ac.y - bc.y) < t && std::fabs(acc.radius - b.radius) < t &&
                           std::fabs(accEnd.x - bStart.x) < t && std::fabs(accEnd.y - bStart.y) < t;
        if (!joins) break;
        const double bs = DtArcLineSearch_detail::Sweep(b);
        sweep += bs;
        acc.end = (acc.flags & DTARC_CW) ? acc.end - bs : acc.end + bs;
        ++i;
        if (i == lastIndex) flags |= 32;
        if (ZEROANGLE(360 - sweep, acc.radius)) break;
      }
      e = static_cast<const DtArc&>(acc);
    }
    const int r = proc(flags, number++, e, data);
    if (r < 0) return r;
    if (r > 0) result = r;
  }
  return result;
}

int CDtArcLine::Divide(const DPoint* p, CDtArcLine* first, CDtArcLine* second) const {
  DPoint s{0, 0}, e{0, 0};
  if (!GetTipPoint(&s, &e)) return 0;
  const double t = roCalErrDistGet();
  const DPoint q = *p;
  auto near = [&](const DPoint& a) { return std::fabs(a.x - q.x) < t && std::fabs(a.y - q.y) < t; };
  if (near(s) || near(e)) return 0;
  first->m_aData.RemoveAll();
  second->m_aData.RemoveAll();
  const int n = GetCount();
  first->m_aData.Add(m_aData[0]);
  int i = 0;
  bool split = false;
  for (; i + 1 < n; ++i) {
    const ArcLine v = m_aData[i + 1];
    if (near(v.point)) {
      first->m_aData.Add(v);
      second->m_aData.Add(v);
      i += 2;
      split = true;
      break;
    }
    CDtLineArc elem, a, b;
    GetDt(i, &elem);
    if (elem.Divide(&q, &a, &b)) {
      const ArcLine cut{q, v.param};
      first->m_aData.Add(cut);
      second->m_aData.Add(cut);
      ++i;
      split = true;
      break;
    }
    first->m_aData.Add(v);
  }
  if (split)
    for (; i < n; ++i) second->m_aData.Add(m_aData[i]);
  return 1;
}
