// Nesting of a loop set: enclosing loops, hole counts and directions.
#include <cmath>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "search/RoLoopArray.h"

namespace RoLoopArrayNest_detail {

// The first vertex of a closed loop, the middle of the first element of an open one.
DPoint TestPoint(const CRoLoop& l) {
  ArcLine v{};
  l.GetDt(0, &v);
  if (l.IsClose()) return v.point;
  CDtLineArc e;
  DPoint m = v.point;
  if (l.GetDt(0, &e)) e.GetMiddlePoint(&m);
  return m;
}

// Reverses a loop keeping its dir field. The chain's own reversal of a
// closed chain keeps the first vertex first, which is what keepStart asks.
void Reverse(CRoLoop* l, int /*keepStart*/) {
  const int d = l->GetDir();
  l->CDtArcLine::Turn();
  l->SetDir(d);
}

}  // namespace RoLoopArrayNest_detail

using RoLoopArrayNest_detail::Reverse;
using RoLoopArrayNest_detail::TestPoint;

void CRoLoopArray::CheckPosition(int removeInconsistent, int keepStart) {
  const double t = roCalErrDistGet();
  const int n = GetSize();
  for (int i = 0; i < n; ++i)
    if (CRoLoop* l = GetDt(i)) l->DelCrossInfo(-1);
  std::vector<char> drop(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    CRoLoop* li = GetDt(i);
    if (!li || li->GetCount() < 2) continue;
    const DPoint P = TestPoint(*li);
    if (li->IsFixOutLoop()) continue;
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      const CRoLoop* lj = GetDt(j);
      if (!lj || lj->IsFixOutLoop() || !lj->IsClose()) continue;
      const DRect* r = lj->GetMaxRect();
      if (r && !(P.y >= r->minY - t && P.y <= r->maxY + t)) continue;
      CDPointArray pts;
      if (lj->CDtArcLine::GetCrossPoint(&P, 3.0, &pts) < 2) continue;
      for (INT_PTR k = 0; k < pts.GetSize(); ++k) li->AppendCrossInfo(LoopCrossInfo{pts[k], 0, j});
    }
    const int oldInclude = li->GetInclude();
    li->SetInclude(-1);
    li->SetIncludeCount(0);
    const int m = li->GetCrossInfoCount();
    int k = 0;
    if (m >= 1 && m % 2 == 0) {
      li->SortCrossInfoX();
      for (; k < m; ++k) {
        const LoopCrossInfo& c = li->GetCrossInfo(k);
        if (std::fabs(c.point.x - P.x) < t) {
          const CRoLoop* lj = GetDt(c.loopNo);
          const bool sameNeg = lj && lj->GetDir() == li->GetDir() && li->GetDir() < 0;
          if (sameNeg) {
            if (k % 2) ++k;
          } else {
            if (k % 2 == 0) ++k;
          }
          break;
        }
        if (c.point.x > P.x) break;
      }
      if (k % 2 == 1) {
        for (int q = std::min(k, m - 1); q < m; ++q) {
          const int j = li->GetCrossInfo(q).loopNo;
          const CRoLoop* lj = GetDt(j);
          if (!lj) continue;
          bool accept;
          if (li->IsClose()) {
            accept = lj->IsInSide(&P, 1) != 0;
          } else {
            accept = !(lj->GetCondition() & CRoLoop::kCondNoSew) || lj->IsInSide(&P) != 0;
          }
          if (accept) {
            li->SetInclude(j);
            break;
          }
        }
      } else if (k < m) {
        const int j = li->GetCrossInfo(k).loopNo;
        CDPointArray pts;
        if (li->GetCrossPoint(*GetDt(j), &pts) >= 1) {
          li->SetInclude(j);
        } else if (k > 0) {
          const int j2 = li->GetCrossInfo(k - 1).loopNo;
          if (j2 != j && li->GetCrossPoint(*GetDt(j2), &pts) >= 1) li->SetInclude(j2);
        }
      }
    }
    if (removeInconsistent && !(li->GetLoopFlags() & CRoLoop::kFromOpen)) {
      const int d = li->GetDir();
      if ((d < 0 && li->GetInclude() >= 0) || (d > 0 && li->GetInclude() < 0) ||
          (d == 0 && li->GetInclude() != oldInclude))
        drop[static_cast<size_t>(i)] = 1;
    }
  }
  for (int i = 0; i < n; ++i)
    if (CRoLoop* l = GetDt(i)) l->DelCrossInfo(-1);
  for (int r = n - 1; r >= 0; --r)
    if (drop[static_cast<size_t>(r)]) RemoveAtShift(r);
  SortOrder();
  for (int i = 0; i < GetSize();) {
    CRoLoop* l = GetDt(i);
    if (l && !l->IsFixOutLoop() && l->GetInclude() >= 0) {
      if (l->GetInclude() < GetSize() && GetDt(l->GetInclude())) {
        CRoLoop* e = GetDt(l->GetInclude());
        e->SetIncludeCount(e->GetIncludeCount() + 1);
      } else if (removeInconsistent) {
        RemoveAtShift(i);
        continue;
      } else {
        l->SetInclude(-1);
      }
    }
    ++i;
  }
  if (removeInconsistent) return;
  for (int i = 0; i < GetSize(); ++i) {
    CRoLoop* l = GetDt(i);
    if (!l || !l->IsClose() || l->GetDir() != 0) continue;
    int d = l->CDtArcLine::CheckDir();
    if ((l->GetInclude() < 0 && d > 0) || (l->GetInclude() >= 0 && d < 0)) {
      Reverse(l, keepStart);
      d = -d;
    }
    l->SetDir(d);
  }
}

void CRoLoopArray::CheckPositionAlone() {
  for (int i = 0; i < GetSize(); ++i) {
    CRoLoop* li = GetDt(i);
    if (!li || li->GetDir() < 0 || li->GetCount() < 1) continue;
    ArcLine v{};
    li->GetDt(0, &v);
    for (int j = 0; j < GetSize(); ++j) {
      CRoLoop* lj = GetDt(j);
      if (j == i || !lj || lj->GetDir() >= 0) continue;
      CDPointArray pts;
      if (lj->IsInSide(&v.point) || li->GetCrossPoint(*lj, &pts) > 0) {
        li->SetInclude(j);
        lj->SetIncludeCount(lj->GetIncludeCount() + 1);
        break;
      }
    }
  }
  SortOrder();
}

void CRoLoopArray::CheckDir(int recompute, int keepStart) {
  for (int i = 0; i < GetSize(); ++i) {
    CRoLoop* l = GetDt(i);
    if (!l) continue;
    const int d = (recompute || l->GetDir() == 0) ? l->CDtArcLine::CheckDir() : l->GetDir();
    if (recompute) l->SetDir(d);
    if (!l->IsClose()) continue;
    if ((l->GetInclude() < 0 && d == 1) || (l->GetInclude() >= 0 && d == -1)) {
      const bool keep = keepStart && !(l->GetCount() < 3 && l->IsCircle());
      Reverse(l, keep ? 1 : 0);
      l->SetDir(-d);
    }
  }
}

int CRoLoopArray::AllIncludeLoop(int check) {
  int outer = -1;
  for (int i = 0; i < GetSize(); ++i)
    if (const CRoLoop* l = GetDt(i); l && l->GetDir() == -1) {
      outer = i;
      break;
    }
  if (outer < 0) return 0;
  GetDt(outer)->SetIncludeCount(0);
  for (int i = 0; i < GetSize();) {
    CRoLoop* l = GetDt(i);
    if (i == outer || !l || l->GetDir() == -1) {
      ++i;
      continue;
    }
    ArcLine v{};
    if (l->GetCount() > 0) l->GetDt(0, &v);
    if (check && !GetDt(outer)->IsInSide(&v.point)) {
      Remove(i);
      if (i < outer) --outer;
      continue;
    }
    l->SetInclude(outer);
    GetDt(outer)->SetIncludeCount(GetDt(outer)->GetIncludeCount() + 1);
    ++i;
  }
  return 1;
}
