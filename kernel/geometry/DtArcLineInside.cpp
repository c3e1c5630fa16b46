// Inside tests of points and elements against a closed arc-line chain, and
// the sense in which a chain runs round.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "geometry/DtArc.h"
#include "geometry/DtArcLine.h"
#include "geometry/DtArcLineWork.h"

namespace DtArcLineInside_detail {

bool NearPt(const DPoint& a, const DPoint& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

// Signed sweep of an element in degrees (counter-clockwise positive).
double SweepDeg(const arcline_work::Seg& e) { return e.kind == 2 ? e.sw * 180.0 / arcline_work::kPi : 0.0; }

// The elements of a chain taken as closed.
std::vector<arcline_work::Seg> ClosedElems(const CDtArcLine& c) {
  std::vector<arcline_work::Seg> es;
  arcline_work::ChainSegs(c.GetData(), c.GetCount(), 1, es);
  return es;
}

// Turning of a walk once round; arcs count as their two chords when chords is set.
double TotalTurn(const std::vector<arcline_work::Seg>& src, bool chords) {
  using arcline_work::Seg;
  const double t = roCalErrDistGet();
  std::vector<Seg> es;
  for (const Seg& e : src) {
    if (arcline_work::SegLength(e) < t) continue;
    if (chords && e.kind == 2) {
      const DPoint m = arcline_work::PointAt(e, 0.5);
      es.push_back(arcline_work::MakeLine(e.a, m));
      es.push_back(arcline_work::MakeLine(m, e.b));
    } else {
      es.push_back(e);
    }
  }
  if (es.empty()) return 0.0;
  auto startDir = [](const Seg& e) { return arcline_work::DirDeg(arcline_work::TangentAt(e, 0)); };
  auto endDir = [](const Seg& e) { return arcline_work::DirDeg(arcline_work::TangentAt(e, 1)); };
  CDtArcLine::_OffsetAngleInc st{endDir(es[0]), SweepDeg(es[0])};
  const size_t n = es.size();
  for (size_t i = 1; i <= n; ++i) {
    const Seg& prev = es[i - 1];
    const Seg& e = es[i % n];
    const double turn = roCaAngleSub(st.angle, startDir(e));
    if (i < n && ZEROANGLE(180.0 - std::fabs(turn), 0.0)) {
      // A reversal counts half a turn against the sense of the tighter arc.
      const Seg* tight = nullptr;
      if (prev.kind == 2 && e.kind == 2)
        tight = prev.r < e.r ? &prev : &e;
      else if (prev.kind == 2)
        tight = &prev;
      else if (e.kind == 2)
        tight = &e;
      if (tight) st.total += tight->sw < 0 ? 180.0 : -180.0;
      st.angle = startDir(e);
    } else {
      const StLine next{e.a, startDir(e)};
      CDtArcLine::OffsetAngleInc(&st, &next);
    }
    if (i < n) {
      st.total += SweepDeg(e);
      st.angle = endDir(e);
    }
  }
  return st.total;
}

}  // namespace DtArcLineInside_detail

int CDtArcLine::IsInSide(const DPoint* p) const {
  if (GetCount() == 0) return 0;
  CDPointArray pts;
  const int n = GetCrossPoint(p, 3.0, &pts);
  if (n == 0 || n % 2 == 1) return 0;
  pts.Sort(3.0);
  const double t = roCalErrDistGet();
  int k = 0;
  for (INT_PTR i = 0; i < pts.GetSize(); ++i) {
    if (pts[i].x > p->x - t) break;
    ++k;
  }
  return k % 2 == 1 ? 1 : 0;
}

int CDtArcLine::CheckInseideArea(const DtLine* line) const {
  const DPoint s = line->start, e = line->end;
  DPoint pts[2];
  int n = 0;
  int i = FindCrossElem(line, 0, pts, &n);
  while (i >= 0) {
    arcline_work::Seg el;
    const bool ok = arcline_work::ElemSeg(*this, i, &el);
    bool pass = false;
    if (ok && el.kind == 2 && n == 1) {
      DPoint c1, c2;
      int nc = 0;
      const DPoint c = el.c;
      roCalCrossLCCore(&s, &e, &c, el.r, &c1, &c2, &nc);
      pass = nc == 1;
    }
    if (!pass)
      for (int k = 0; k < n; ++k)
        if (!DtArcLineInside_detail::NearPt(pts[k], s) && !DtArcLineInside_detail::NearPt(pts[k], e)) return 0;
    i = FindCrossElem(line, i + 1, pts, &n);
  }
  const DPoint mid{(s.x + e.x) / 2, (s.y + e.y) / 2};
  return IsInSide(&mid) ? 1 : -1;
}

int CDtArcLine::CheckInseideArea(const DtArc* arc) const {
  DtArc full = *arc;
  full.flags = static_cast<uint16_t>(full.flags | DTARC_FULL);
  const CDtArc given(*arc);
  DPoint as{0, 0}, ae{0, 0};
  given.GetTipPoint(&as, &ae);
  const DPoint c = arc->center;
  const double r = arc->radius;
  DPoint pts[2];
  int n = 0;
  int i = FindCrossElem(&full, 0, pts, &n);
  while (i >= 0) {
    arcline_work::Seg el;
    if (!arcline_work::ElemSeg(*this, i, &el)) break;
    if (n == 1) {
      const bool in1 = arcline_work::PtDist(el.a, c) <= r;
      const bool in2 = arcline_work::PtDist(el.b, c) <= r;
      if (in1 != in2) return 0;
    } else {
      for (int k = 0; k < n; ++k) {
        if (DtArcLineInside_detail::NearPt(pts[k], as) || DtArcLineInside_detail::NearPt(pts[k], ae)) continue;
        if (roCalOnArc(arc, &pts[k])) return 0;
      }
    }
    i = FindCrossElem(&full, i + 1, pts, &n);
  }
  DPoint mid{0, 0};
  given.GetMiddlePoint(&mid);
  return IsInSide(&mid) ? 1 : -1;
}

int CDtArcLine::CheckDir() const {
  if (GetCount() == 0) return 0;
  const double total = DtArcLineInside_detail::TotalTurn(DtArcLineInside_detail::ClosedElems(*this), false);
  if (std::fabs(total) < roCalErrDistGet()) return CheckDir2();
  return total > 0 ? -1 : 1;
}

int CDtArcLine::CheckDir2() const {
  if (GetCount() == 0) return 0;
  const double total = DtArcLineInside_detail::TotalTurn(DtArcLineInside_detail::ClosedElems(*this), true);
  if (std::fabs(total) < roCalErrDistGet()) return 0;
  return total > 0 ? -1 : 1;
}

void CDtArcLine::OffsetAngleInc(_OffsetAngleInc* state, const StLine* next) {
  const double d = roCaAngleSub(state->angle, next->angle);
  if (std::fabs(std::fabs(d) - 180.0) >= roCalErrDistGet()) state->total += d;
  state->angle = next->angle;
}

int CDtArcLine::ArcToTangent(int i, const CDtArc& arc, StLine* lines) const {
  const double turn = arc.IsCW() ? -90.0 : 90.0;
  lines[0].point = GetData()[i].point;
  lines[0].angle = arc.start + turn;
  lines[1].point = GetData()[GetNextIndex(i)].point;
  lines[1].angle = arc.end + turn;
  return 1;
}

int CDtArcLine::GetNextIndex(int i) const { return i + 1 < GetCount() ? i + 1 : 0; }

int CDtArcLine::GetPrevIndex(int i) const {
  if (i - 1 >= 0) return i - 1;
  return IsClose() ? GetCount() - 1 : -1;
}
