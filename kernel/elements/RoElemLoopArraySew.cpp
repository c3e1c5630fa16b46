// Division of chains into loops, clipping, and sewing holes to outlines.
#include <cmath>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "elements/RoElem.h"
#include "elements/RoElemLoopArray.h"

namespace RoElemLoopArraySew_detail {

bool SamePoint(const DPoint& a, const DPoint& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

// Start and end of a chain meet: both coordinate differences within the tolerance.
bool EndsMeet(const CRoElemArray& c) {
  DPoint s{0, 0}, e{0, 0};
  return c.GetTipPoint(&s, &e) && SamePoint(s, e);
}

}  // namespace RoElemLoopArraySew_detail

CRoElemArray* CRoElemLoopArray::FindLoopStartPoint(const DPoint* p, int* index) const {
  DPoint s{0, 0};
  for (int i = 0; i < GetCount(); ++i) {
    CRoElemArray* l = m_arLoop.GetAt(i);
    if (l == nullptr || l->IsClose() || !l->GetTipPoint(&s, nullptr)) continue;
    if (!RoElemLoopArraySew_detail::SamePoint(s, *p)) continue;
    if (index) *index = i;
    return l;
  }
  return nullptr;
}

CRoElemArray* CRoElemLoopArray::FindLoopEndPoint(const DPoint* p, int* index) const {
  DPoint e{0, 0};
  for (int i = 0; i < GetCount(); ++i) {
    CRoElemArray* l = m_arLoop.GetAt(i);
    if (l == nullptr || l->IsClose() || !l->GetTipPoint(nullptr, &e)) continue;
    if (!RoElemLoopArraySew_detail::SamePoint(e, *p)) continue;
    if (index) *index = i;
    return l;
  }
  return nullptr;
}

CRoElemArray* CRoElemLoopArray::GetNextLoop(const DPoint* p) {
  if (CRoElemArray* l = FindLoopEndPoint(p, nullptr)) return l;
  auto* l = new CRoElemArray;
  Add(l);
  return l;
}

int CRoElemLoopArray::CrossDivide2(CRoElemLoopArray* a, CRoElemLoopArray* b, const CRoElemArray* chain,
                                   CDPointArray* points) {
  using RoElemLoopArraySew_detail::SamePoint;
  if (chain->GetCount() == 0) return 0;
  CRoElemLoopArray* set = a;
  DPoint start{0, 0};
  CRoElemArray* piece = nullptr;
  if (chain->GetTipPoint(&start, nullptr)) {
    piece = set->GetNextLoop(&start);
  } else {
    piece = new CRoElemArray;
    set->Add(piece);
  }
  CRoElem e;
  LONG param = 0;
  for (int i = 0; i < chain->GetCount(); ++i) {
    if (!chain->GetElem(i, &e, &param)) continue;
    bool used = false, divided = false;
    DPoint last{0, 0};
    while (points->GetSize() > 0) {
      const DPoint p = (*points)[0];
      DPoint es{0, 0}, ee{0, 0};
      if (used && SamePoint(p, last)) break;
      if (!e.IsOnLine(&p, 0)) break;
      if (e.GetTipPoint(&es, &ee) && SamePoint(p, es)) break;
      CRoElem first, second;
      if (!e.Divide(&p, &first, &second)) break;
      divided = true;
      piece->AddElem(first, param);
      e = second;
      if (!piece->CheckClose(0)) {
        int at = -1;
        CRoElemArray* found = set->FindLoopStartPoint(&p, &at);
        if (found != nullptr && found != piece) {
          piece->Append(*found);
          DPoint s{0, 0}, t{0, 0};
          if (piece->GetCount() > 1 && piece->GetTipPoint(&s, &t) && SamePoint(s, t)) piece->SetClose(1);
          set->Remove(at);
        }
      }
      set = set == a ? b : a;
      piece = set->GetNextLoop(&p);
      last = p;
      used = true;
      points->RemoveAt(0);
    }
    piece->AddElem(e, param);
    if (!divided && piece->CheckClose(0)) piece->SetClose(0);
  }
  for (CRoElemLoopArray* s : {a, b})
    for (int i = 0; i < s->GetCount(); ++i) {
      CRoElemArray* l = s->m_arLoop.GetAt(i);
      if (l != nullptr && !l->IsClose() && l->GetCount() > 0 && RoElemLoopArraySew_detail::EndsMeet(*l)) l->SetClose(1);
    }
  return 1;
}

int CRoElemLoopArray::SelfCrossDivide2CheckDir(CRoElemLoopArray* set, int dir, int) {
  int found = -1;
  for (int i = 0; i < set->GetCount(); ++i) {
    CRoElemArray* l = set->m_arLoop.GetAt(i);
    if (l == nullptr) continue;
    l->m_nDir = l->CheckDir(0);
    if (found < 0 && l->m_nDir == dir) found = i;
  }
  if (found > 0) set->Swap(0, found);
  return dir != 0 && found >= 0 ? 1 : 0;
}

int CRoElemLoopArray::SelfCrossDivide(const CRoElemArray& chain, const CRoElemArray* reference, double distance,
                                      int) {
  RemoveAll();
  CDPointArray points;
  if (!chain.CheckSelfCross(&points)) {
    AddDt(chain);
    return 1;
  }
  CRoElemLoopArray other;
  if (!CrossDivide2(this, &other, &chain, &points)) return 0;
  const CRoElemArray& ruling = reference ? *reference : chain;
  const int want = ruling.m_nDir != 0 ? ruling.m_nDir : ruling.CheckDir(0);
  if (other.GetCount() > 0) {
    if (!SelfCrossDivide2CheckDir(this, want, 0)) {
      if (!SelfCrossDivide2CheckDir(&other, want, 0)) {
        RemoveAll();
        return 0;
      }
      *this = other;
    } else if (reference != nullptr) {
      const CRoElemArray* first = m_arLoop.GetAt(0);
      const CRoElemArray* otherFirst = other.m_arLoop.GetAt(0);
      DPoint s{0, 0};
      const bool far = reference->GetTipPoint(&s, nullptr) && ZEROGR(distance - first->GetDistance(&s));
      if (far || (first->m_nDir != want && otherFirst != nullptr && otherFirst->m_nDir == want)) *this = other;
    }
  }
  if (chain.GetCount() > 2 && GetCount() == 1 && m_arLoop.GetAt(0) != nullptr && m_arLoop.GetAt(0)->GetCount() < 2) {
    Remove(0);
    return 1;
  }
  return GetCount();
}

int CRoElemLoopArray::LoopSewDiv(CRoElemArray* outline, int index) {
  for (int i = index + 1; i < GetCount() && outline->m_nHoleCount >= 1; ++i) {
    CRoElemArray* hole = m_arLoop.GetAt(i);
    if (hole == nullptr || hole->m_nOutline != index) continue;
    if (outline->m_nHoleCount != 1) {
      DPoint s{0, 0};
      CRoElemArray first, second;
      if (hole->GetTipPoint(&s, nullptr) && outline->Divide(&s, &first, &second)) {
        const int closed = outline->IsClose();
        const int holes = outline->m_nHoleCount;
        const int outer = outline->m_nOutline;
        *outline = first;
        outline->Append(*hole);
        outline->Append(second);
        outline->SetClose(closed);
        outline->m_nHoleCount = holes;
        outline->m_nOutline = outer;
      }
    } else {
      outline->Append(*hole);
    }
    // The hole now runs inside the outline's stroke: it leaves the set, so
    // that it is not traced a second time.
    delete hole;
    m_arLoop.SetAt(i, nullptr);
    --outline->m_nHoleCount;
  }
  return 1;
}

int CRoElemLoopArray::LoopSew() {
  for (int i = GetCount() - 1; i >= 0; --i) {
    CRoElemArray* loop = m_arLoop.GetAt(i);
    if (loop == nullptr) continue;
    if (loop->m_nHoleCount > 1) LoopSewDiv(loop, i);
    if (loop->m_nOutline < 0) continue;
    if (loop->m_nOutline >= GetCount() || m_arLoop.GetAt(loop->m_nOutline) == nullptr) return 1;
    CRoElemArray* outline = m_arLoop.GetAt(loop->m_nOutline);
    if (loop->IsCircle()) {
      CRoElem e;
      LONG param = 0;
      if (loop->GetElem(0, &e, &param) && e.IsArc()) {
        e.m_Arc.flags = static_cast<uint16_t>(e.m_Arc.flags & ~DTARC_FULL);
        loop->SetElem(0, e, param);
      }
    }
    DPoint s{0, 0}, e{0, 0};
    if (!loop->GetTipPoint(&s, &e)) return 0;
    DtLine link{s, s};
    outline->FindNearElem(&s, 0, nullptr, &link);
    const DPoint n = link.end;
    const DtLine out{n, s};
    if (outline->IsClose()) {
      outline->SetTipPoint(&n, &n);
      outline->SetClose(0);
      if (outline->m_nHoleCount == 1) {
        outline->AddDt(&out);
        outline->Append(*loop);
        delete loop;
        m_arLoop.SetAt(i, nullptr);
      } else {
        loop->InsertDt(0, &out, 0);
      }
    } else {
      const DtLine back{e, n};
      loop->InsertDt(0, &out, 0);
      loop->AddDt(&back, 0);
    }
  }
  return 1;
}

int CRoElemLoopArray::GetCrossPoint(const StLine* line, CDPointArray* points) const {
  points->RemoveAll();
  CDPointArray one;
  for (int i = 0; i < GetCount(); ++i) {
    const CRoElemArray* l = m_arLoop.GetAt(i);
    if (l == nullptr) continue;
    l->GetCrossPoint(line, &one);
    for (INT_PTR k = 0; k < one.GetSize(); ++k) points->Add(one[k]);
  }
  return static_cast<int>(points->GetSize());
}

int CRoElemLoopArray::ClipAdd(const CRoElemArray& boundary, const CRoElemArray& chain, int keepOutside) {
  auto kept = [&](const DPoint& p) { return (boundary.IsInSide(&p) == 1) == (keepOutside == 0); };
  auto take = [&](const CRoElemArray& piece) -> int {
    CRoElem e;
    DPoint m{0, 0};
    if (!piece.GetElem(0, &e) || !e.GetMiddlePoint(&m) || !kept(m)) return 0;
    return AddDt(piece) >= 0 ? 1 : -1;
  };
  if (chain.GetCount() == 0) return 0;
  if (boundary.GetCount() == 0) return AddDt(chain) >= 0 ? 1 : 0;
  CDPointArray points;
  chain.GetCrossPoint(boundary, &points);
  const INT_PTR n = points.GetSize();
  DPoint start{0, 0};
  const bool haveStart = chain.GetTipPoint(&start, nullptr) != 0;
  if (n == 0) {
    if (haveStart && kept(start)) return AddDt(chain) >= 0 ? 1 : 0;
    return 0;
  }
  if (n == 1) {
    if (chain.IsClose()) return AddDt(chain) >= 0 ? 1 : 0;
    CRoElemArray first, second;
    if (chain.Divide(&points[0], &first, &second)) {
      AddDt(haveStart && kept(start) ? first : second);
      return 1;
    }
    return take(chain) > 0 ? 1 : 0;
  }
  CRoElemArray rest(chain);
  INT_PTR k = 0;
  if (rest.IsClose()) {
    rest.SetTipPoint(&points[0], &points[0]);
    k = 1;
  }
  int added = 0;
  for (; k < n; ++k) {
    CRoElemArray first, second;
    if (!rest.Divide(&points[k], &first, &second)) break;
    const int r = take(first);
    if (r < 0) break;
    added += r;
    rest = second;
  }
  if (take(rest) > 0) ++added;
  return added;
}
