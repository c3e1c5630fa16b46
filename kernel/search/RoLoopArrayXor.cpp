// Boundary subtraction: the stretches of a first loop set that also lie on
// a second set are removed, and what remains is joined end to start.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "geometry/DtArc.h"
#include "geometry/DtPoint.h"
#include "search/RoLoopArray.h"

namespace RoLoopArrayXor_detail {

bool XSame(const DPoint& a, const DPoint& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

DPoint XAt(const CDtArcLine& c, int i) {
  ArcLine v{};
  c.GetDt(i, &v);
  return v.point;
}

bool XOnElem(const CDtLineArc& e, const DPoint& p) {
  if (e.IsArc()) return roCalOnArc(static_cast<const DtArc*>(e), &p) != 0;
  const DtLine* l = e;
  return l && roCalOnlinCore(&l->start, &l->end, &p) == 0;
}

double Travel(const DtArc& a, const DPoint& p) {
  const double ang = atan2d(p.y - a.center.y, p.x - a.center.x);
  const double d = roCalTurnInto((a.flags & DTARC_CW) ? a.start - ang : ang - a.start, 0.0, 360.0, true);
  return d;
}

DPoint ArcAt(const DtArc& a, double travel) {
  const double ang = ((a.flags & DTARC_CW) ? a.start - travel : a.start + travel) * M_PI / 180.0;
  return DPoint{a.center.x + a.radius * std::cos(ang), a.center.y + a.radius * std::sin(ang)};
}

// Whether one element of l holds a, mid and b: the piece from a to b runs
// along that element. Points on different elements prove nothing.
bool OnOneElem(const CRoLoop& l, const DPoint& a, const DPoint& mid, const DPoint& b) {
  const int m = l.IsClose() ? l.GetCount() : l.GetCount() - 1;
  for (int k = 0; k < m; ++k) {
    CDtLineArc e;
    if (!l.GetDt(k, &e)) continue;
    if (XOnElem(e, a) && XOnElem(e, mid) && XOnElem(e, b)) return true;
  }
  return false;
}

// One sub-element of a target: its ends, the arc parameter, whether it stays.
struct Sub {
  DPoint from;
  DPoint to;
  double param;
  bool keep;
};

// The elements of t cut at the vertices of l that lie inside them; each
// piece is marked gone when it lies on one element of l from end to end.
std::vector<Sub> CutAgainst(const CRoLoop& t, const CRoLoop& l) {
  std::vector<Sub> subs;
  const int m = t.IsClose() ? t.GetCount() : t.GetCount() - 1;
  for (int k = 0; k < m; ++k) {
    ArcLine a{}, b{};
    if (!t.GetDt(k, &a, &b)) continue;
    CDtLineArc e;
    t.GetDt(k, &e);
    std::vector<std::pair<double, DPoint>> stops;
    for (int v = 0; v < l.GetCount(); ++v) {
      const DPoint p = XAt(l, v);
      if (XSame(p, a.point) || XSame(p, b.point) || !XOnElem(e, p)) continue;
      const double key = e.IsArc() ? Travel(*static_cast<const DtArc*>(e), p) : CDtPoint::GetDistance(&a.point, &p);
      stops.emplace_back(key, p);
    }
    std::sort(stops.begin(), stops.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<DPoint> pts{a.point};
    for (const auto& s : stops) pts.push_back(s.second);
    pts.push_back(b.point);
    for (size_t s = 0; s + 1 < pts.size(); ++s) {
      DPoint mid{(pts[s].x + pts[s + 1].x) / 2, (pts[s].y + pts[s + 1].y) / 2};
      if (e.IsArc()) {
        const DtArc& arc = *static_cast<const DtArc*>(e);
        const double t0 = s == 0 ? 0.0 : Travel(arc, pts[s]);
        double t1 = Travel(arc, pts[s + 1]);
        if (t1 <= t0) t1 += 360.0;
        mid = ArcAt(arc, (t0 + t1) / 2);
      }
      const bool on = OnOneElem(l, pts[s], mid, pts[s + 1]);
      subs.push_back(Sub{pts[s], pts[s + 1], e.IsArc() ? b.param : 0.0, !on});
    }
  }
  return subs;
}

}  // namespace RoLoopArrayXor_detail

int CRoLoopArray::DeleteXor(const CRoLoopArray& first, const CRoLoopArray& second) {
  using namespace RoLoopArrayXor_detail;
  *this = first;
  for (int i = 0; i < GetCount(); ++i) {
    CRoLoop* l = GetDt(i);
    if (!l) continue;
    l->SetSrcIndex(i);
    l->SetCondition(0);
    l->SetLoopFlags(0);
    l->SetInclude(0);
    l->SetIncludeCount(0);
  }
  RemoveNULL();
  const double tol = roCalErrDistGet();
  for (int j = 0; j < second.GetCount(); ++j) {
    const CRoLoop* L = second.GetDt(j);
    if (!L || L->GetCount() < 2) continue;
    CRoLoop Lw(*L);
    Lw.ResetInfo(3);
    CRoLoopArray next;
    for (int i = 0; i < GetCount(); ++i) {
      CRoLoop* T = GetDt(i);
      if (!T) continue;
      CRoLoop Tw(*T);
      Tw.ResetInfo(3);
      const DRect* tr = Tw.GetMaxRect();
      const DRect* lr = Lw.GetMaxRect();
      if (tr && lr && std::fabs(tr->minX - lr->minX) < tol && std::fabs(tr->minY - lr->minY) < tol &&
          std::fabs(tr->maxX - lr->maxX) < tol && std::fabs(tr->maxY - lr->maxY) < tol &&
          std::fabs(Tw.GetLength() - Lw.GetLength()) < tol && T->IsClose() == L->IsClose()) {
        bool all = true;
        for (int v = 0; v < T->GetCount() && all; ++v) {
          const DPoint q = XAt(*T, v);
          all = L->GetOnLineElem(&q) >= 0;
        }
        if (all) continue;  // the same boundary: removed whole
      }
      const std::vector<Sub> subs = CutAgainst(*T, Lw);
      const bool anyGone = std::any_of(subs.begin(), subs.end(), [](const Sub& s) { return !s.keep; });
      if (!anyGone) {
        next.AddDt(*T);
        continue;
      }
      // Runs of kept pieces; a closed target whose first and last runs meet at its first vertex joins them.
      std::vector<std::vector<Sub>> runs;
      bool open = false;
      for (const Sub& s : subs) {
        if (!s.keep) {
          open = false;
          continue;
        }
        if (!open) runs.emplace_back();
        runs.back().push_back(s);
        open = true;
      }
      if (T->IsClose() && runs.size() > 1 && subs.front().keep && subs.back().keep) {
        runs.back().insert(runs.back().end(), runs.front().begin(), runs.front().end());
        runs.erase(runs.begin());
      }
      for (const auto& run : runs) {
        CRoLoop* piece = next.Create();
        piece->SetSrcIndex(T->GetSrcIndex());
        piece->SetInclude(0);
        piece->AddPoint(&run.front().from, 0.0);
        for (const Sub& s : run) piece->AddPoint(&s.to, s.param);
      }
    }
    *this = next;
  }
  // Join open pieces end to start.
  CRoLoop* running = nullptr;
  DPoint end{};
  for (int i = 0; i < GetCount(); ++i) {
    CRoLoop* l = GetDt(i);
    if (!l || l->IsClose() || l->GetCount() < 1) continue;
    if (running && XSame(XAt(*l, 0), end)) {
      running->CDtArcLine::Append(*l);
      end = XAt(*l, l->GetCount() - 1);
      Remove(i);
      --i;
      continue;
    }
    running = l;
    end = XAt(*l, l->GetCount() - 1);
  }
  for (int i = 0; i < GetCount(); ++i)
    if (CRoLoop* l = GetDt(i); l && !l->IsClose()) l->CheckClose();
  std::stable_sort(m_arr.begin(), m_arr.end(), [](const CDtArcLine* a, const CDtArcLine* b) {
    return static_cast<const CRoLoop*>(a)->GetSrcIndex() < static_cast<const CRoLoop*>(b)->GetSrcIndex();
  });
  ResetInfo(3);
  return 1;
}

CRoLoop* CRoLoopArray::FindDeleteTargetLoop(const DPoint* p, int* index, int skip, int start) {
  using RoLoopArrayXor_detail::XAt;
  using RoLoopArrayXor_detail::XSame;
  for (int from = std::max(start, 0); from < GetCount();) {
    int at = -1;
    CRoLoop* l = static_cast<CRoLoop*>(GetOnLineArcLine(p, &at, nullptr, from));
    if (!l) return nullptr;
    if (skip >= 0 && at == skip) {
      if (from == skip + 1) return nullptr;
      from = at + 1;
      continue;
    }
    if (l->IsClose()) {
      l->SetTipPoint(p, nullptr);
      if (index) *index = at;
      return l;
    }
    if (XSame(XAt(*l, l->GetCount() - 1), *p)) {
      from = at + 1;
      continue;
    }
    CDtArcLine a, b;
    if (l->Divide(p, &a, &b) && a.GetCount() >= 2 && b.GetCount() >= 2) {
      l->CDtArcLine::operator=(a);
      CRoLoop* n = Create();
      n->CDtArcLine::operator=(b);
      n->SetSrcIndex(l->GetSrcIndex());
      if (index) *index = GetCount() - 1;
      return n;
    }
    if (index) *index = at;
    return l;
  }
  return nullptr;
}

int CRoLoopArray::FindNextPoint(CRoLoop* a, CRoLoop* b, int startElem, double dist, int* vertex, DPoint* point) {
  using RoLoopArrayXor_detail::XAt;
  using RoLoopArrayXor_detail::XOnElem;
  const int n = a->GetCount();
  if (n < 2) return -1;
  const DPoint F = XAt(*a, 0);
  const double D = 2 * dist;
  const bool track = std::fabs(D) >= roCalErrDistGet();
  bool within = false;
  const int mb = b->IsClose() ? b->GetCount() : b->GetCount() - 1;
  for (int k = 1; k <= n - 1; ++k) {
    const int qi = k + 1 >= n ? 0 : k + 1;
    const DPoint Q = XAt(*a, qi);
    if (track) {
      const double dq = CDtPoint::GetDistance(&Q, &F);
      if (dq <= std::fabs(D)) {
        within = true;
      } else if (within) {
        return -1;
      }
    }
    for (int e = startElem, c = 0; e < mb && c < 4; ++e, ++c) {
      CDtLineArc el;
      if (!b->GetDt(e, &el) || !XOnElem(el, Q)) continue;
      if (vertex) *vertex = qi;
      if (point) *point = Q;
      return e;
    }
  }
  return -1;
}
