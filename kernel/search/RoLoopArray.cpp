#include "search/RoLoopArray.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "afx/afxexcept.h"
#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "elements/RoElemLoopArray.h"

IMPLEMENT_DYNCREATE(CRoLoopArray, CDtArcLineArray)

CRoLoopArray::CRoLoopArray(const CRoLoopArray& src) : CDtArcLineArray() { *this = src; }

CRoLoopArray::~CRoLoopArray() { Remove(-1); }

CRoLoop* CRoLoopArray::Create() {
  auto* loop = new CRoLoop;
  m_arr.push_back(loop);
  return loop;
}

// ---- container

void CRoLoopArray::SetDt(int i, CRoLoop* loop) {
  if (i < 0 || i >= GetSize()) AfxThrowInvalidArgException();
  m_arr[static_cast<size_t>(i)] = loop;
}

int CRoLoopArray::AddDt(const CRoLoop& loop) {
  CRoLoop* c = Create();
  *c = loop;
  return GetSize() - 1;
}

void CRoLoopArray::InsertDt(int index, CRoLoop* loop) {
  if (index < 0 || index > GetSize()) AfxThrowInvalidArgException();
  m_arr.insert(m_arr.begin() + index, loop);
}

CRoLoopArray& CRoLoopArray::operator=(const CRoLoopArray& src) {
  if (this == &src) return *this;
  Remove(-1);
  for (int i = 0; i < src.GetSize(); ++i) {
    CRoLoop* c = Create();
    if (const CRoLoop* s = src.GetDt(i)) *c = *s;
  }
  return *this;
}

int CRoLoopArray::Find(const CRoLoop* loop) const {
  for (int i = 0; i < GetSize(); ++i)
    if (m_arr[static_cast<size_t>(i)] == loop) return i;
  return -1;
}

int CRoLoopArray::FindLoop(const CRoLoop& loop) const {
  for (int i = 0; i < GetSize(); ++i)
    if (const CRoLoop* l = GetDt(i); l && *l == loop) return i;
  return -1;
}

void CRoLoopArray::Remove(int i) {
  if (i < 0) {
    for (CDtArcLine* c : m_arr) delete c;
    m_arr.clear();
    return;
  }
  if (i >= GetSize()) return;
  delete m_arr[static_cast<size_t>(i)];
  m_arr.erase(m_arr.begin() + i);
}

void CRoLoopArray::RemoveAll() {
  while (GetSize() > 0) Remove(0);
}

void CRoLoopArray::RemoveNULL() {
  for (int p = GetSize() - 1; p >= 0; --p) {
    if (m_arr[static_cast<size_t>(p)] != nullptr) continue;
    m_arr.erase(m_arr.begin() + p);
    for (int k = p; k < GetSize(); ++k)
      if (CRoLoop* l = GetDt(k); l && l->GetInclude() > p) l->SetInclude(l->GetInclude() - 1);
  }
}

void CRoLoopArray::RemoveEx(int i) {
  if (i < 0) {
    Remove(-1);
    return;
  }
  if (i >= GetSize()) return;
  for (;;) {
    const CRoLoop* l = GetDt(i);
    if (!l) break;
    const int j = l->GetInclude();
    if (j < 0 || j >= i) break;
    const CRoLoop* e = GetDt(j);
    if (!e || e->GetIncludeCount() > 1) break;
    i = j;
  }
  delete m_arr[static_cast<size_t>(i)];
  m_arr[static_cast<size_t>(i)] = nullptr;
  for (int k = i + 1; k < GetSize(); ++k) {
    CRoLoop* l = GetDt(k);
    if (l && l->GetInclude() == i) {
      delete l;
      m_arr[static_cast<size_t>(k)] = nullptr;
    }
  }
  RemoveNULL();
}

void CRoLoopArray::Normalize(int i) {
  if (i < 0) {
    NormalizeAll();
    return;
  }
  if (CRoLoop* l = GetDt(i)) l->CDtArcLine::Normalize();
}

void CRoLoopArray::NormalizeAll() {
  for (CDtArcLine* c : m_arr)
    if (c) c->Normalize();
}

int CRoLoopArray::Append(const CRoLoopArray& src) {
  const int before = GetSize();
  for (int i = 0; i < src.GetSize(); ++i) {
    const CRoLoop* s = src.GetDt(i);
    if (!s) {
      m_arr.push_back(nullptr);
      continue;
    }
    CRoLoop* c = Create();
    *c = *s;
    if (c->GetInclude() >= 0) c->SetInclude(c->GetInclude() + before);
  }
  return before;
}

int CRoLoopArray::Append(const CRoElemLoopArray& src) {
  const int before = GetSize();
  for (int i = 0; i < src.GetCount(); ++i) {
    const CRoElemArray* s = src.GetDt(i);
    if (!s) {
      m_arr.push_back(nullptr);
      continue;
    }
    CRoLoop* c = Create();
    *c = *s;
    if (c->GetInclude() >= 0) c->SetInclude(c->GetInclude() + before);
  }
  return before;
}

// ---- queries

double CRoLoopArray::GetDistance(const DPoint* p, DtLine* nearest, int* index) const {
  double best = 1.7e308;
  for (int i = 0; i < GetSize(); ++i) {
    const CRoLoop* l = GetDt(i);
    if (!l) continue;
    DtLine seg{};
    const double d = l->CDtArcLine::GetDistance(p, &seg);
    if (d < best) {
      best = d;
      if (nearest) *nearest = seg;
      if (index) *index = i;
    }
  }
  return best;
}

int CRoLoopArray::IsOnLine(const DPoint* p) const {
  for (int i = 0; i < GetSize(); ++i)
    if (const CRoLoop* l = GetDt(i); l && l->GetOnLineElem(p) >= 0) return 1;
  return 0;
}

int CRoLoopArray::GetMaxRect(DRect* rect) {
  *rect = DRect{1, 1, -1, -1};
  for (int i = 0; i < GetSize(); ++i) {
    CRoLoop* l = GetDt(i);
    if (!l) continue;
    if (!static_cast<const CRoLoop*>(l)->GetMaxRect()) {
      DRect r{1, 1, -1, -1};
      if (l->CDtArcLine::GetMaxRect(&r)) l->SetMaxRect(&r);
    }
    const DRect* r = l->GetMaxRect();
    if (!r) continue;
    if (CRoLoop::IsEmptyRect(*rect)) {
      *rect = *r;
    } else {
      rect->minX = std::min(rect->minX, r->minX);
      rect->minY = std::min(rect->minY, r->minY);
      rect->maxX = std::max(rect->maxX, r->maxX);
      rect->maxY = std::max(rect->maxY, r->maxY);
    }
  }
  return CRoLoop::IsEmptyRect(*rect) ? 0 : 1;
}

int CRoLoopArray::GetOutLineCount() const {
  int n = 0;
  for (int i = 0; i < GetSize(); ++i)
    if (const CRoLoop* l = GetDt(i); l && l->GetDir() == -1) ++n;
  return n;
}

// ---- upkeep

void CRoLoopArray::ResetInfo(unsigned long) {
  for (int i = 0; i < GetSize(); ++i)
    if (CRoLoop* l = GetDt(i)) l->ResetInfo(3);
}

void CRoLoopArray::SetLoopConditionON(unsigned long outer, unsigned long hole, unsigned long undetermined) {
  for (int i = 0; i < GetSize(); ++i) {
    CRoLoop* l = GetDt(i);
    if (!l) continue;
    l->ConditionON(l->GetDir() < 0 ? outer : l->GetDir() > 0 ? hole : undetermined);
  }
}

void CRoLoopArray::SetLoopConditionOFF(unsigned long outer, unsigned long hole, unsigned long undetermined) {
  for (int i = 0; i < GetSize(); ++i) {
    CRoLoop* l = GetDt(i);
    if (!l) continue;
    l->ConditionOFF(l->GetDir() < 0 ? outer : l->GetDir() > 0 ? hole : undetermined);
  }
}

// ---- ordering and grouping

void CRoLoopArray::Swap(int a, int b) { std::swap(m_arr[static_cast<size_t>(a)], m_arr[static_cast<size_t>(b)]); }

CRoLoop* CRoLoopArray::Detach(int i) {
  CRoLoop* l = GetDt(i);
  m_arr[static_cast<size_t>(i)] = nullptr;
  return l;
}

void CRoLoopArray::RemoveAtShift(int r) {
  Remove(r);
  for (int k = r; k < GetSize(); ++k)
    if (CRoLoop* l = GetDt(k); l && l->GetInclude() > r) l->SetInclude(l->GetInclude() - 1);
}

void CRoLoopArray::SortOrder() {
  const int n = GetSize();
  for (int i = 0; i < n; ++i) {
    CRoLoop* l = GetDt(i);
    if (!l || l->IsFixOutLoop()) continue;
    const int p = l->GetInclude();
    if (p >= n) {
      l->SetInclude(-1);
      continue;
    }
    if (p >= 0 && i < p) {
      Swap(i, p);
      for (int k = i + 1; k < n; ++k) {
        if (k == p) continue;
        if (CRoLoop* o = GetDt(k); o && o->GetInclude() == p) o->SetInclude(i);
      }
      if (CRoLoop* moved = GetDt(p)) moved->SetInclude(i);
      if (CRoLoop* now = GetDt(i); now && now->GetInclude() == i) now->SetInclude(-1);
    }
  }
}

namespace RoLoopArray_detail {

bool SamePoint(const DPoint& a, const DPoint& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

DPoint FirstVertex(const CDtArcLine& c) {
  ArcLine v{};
  if (c.GetCount() > 0) c.GetDt(0, &v);
  return v.point;
}

}  // namespace RoLoopArray_detail

using RoLoopArray_detail::FirstVertex;
using RoLoopArray_detail::SamePoint;

int CRoLoopArray::SortInLoop(const DPoint* p, int option) {
  CDPointArray pts;
  for (int i = 1; i < GetSize(); ++i) {
    const CRoLoop* l = GetDt(i);
    if (!l || l->GetDir() < 0 || l->GetInclude() < 0) break;
    pts.Add(FirstVertex(*l));
  }
  const int n = static_cast<int>(pts.GetSize());
  if (n < 2) return 0;
  if (!CDPointArray::SortArray(static_cast<DPoint*>(pts), n, p, option)) return 0;
  for (int i = 1; i <= n && i < GetSize(); ++i) {
    const CRoLoop* l = GetDt(i);
    if (l && SamePoint(FirstVertex(*l), pts[i - 1])) continue;
    for (int k = i + 1; k < GetSize(); ++k) {
      const CRoLoop* o = GetDt(k);
      if (o && SamePoint(FirstVertex(*o), pts[i - 1])) {
        Swap(i, k);
        break;
      }
    }
  }
  SortOrder();
  return 1;
}

int CRoLoopArray::FindIndexLoopArray(CRoLoopArray* set, const DPoint* p) {
  for (int i = 0; i < set->GetSize(); ++i) {
    const CRoLoop* l = set->GetDt(i);
    if (l && l->GetCount() > 0 && SamePoint(FirstVertex(*l), *p)) return i;
  }
  return -1;
}

int CRoLoopArray::SortArrayLocalSearch(int grouped, CRoSyncUI* progress) {
  if (!grouped) {
    CDPointArray pts;
    for (int i = 0; i < GetSize(); ++i)
      if (const CRoLoop* l = GetDt(i); l && l->GetCount() > 0) pts.Add(FirstVertex(*l));
    const int n = static_cast<int>(pts.GetSize());
    if (n > 1) CDPointArray::SortArrayLocalSearch(static_cast<DPoint*>(pts), n, 2, nullptr);
    for (int k = 0; k < n && k < GetSize(); ++k) {
      // Search from k on so that loops sharing a first vertex each keep a place.
      for (int i = k; i < GetSize(); ++i) {
        const CRoLoop* l = GetDt(i);
        if (l && l->GetCount() > 0 && SamePoint(FirstVertex(*l), pts[k])) {
          Swap(i, k);
          break;
        }
      }
    }
    return 1;
  }
  CDPointArray pts;
  for (int i = 0; i < GetSize(); ++i)
    if (const CRoLoop* l = GetDt(i); l && l->GetDir() < 0 && l->GetCount() > 0) pts.Add(FirstVertex(*l));
  const int n = static_cast<int>(pts.GetSize());
  if (n > 1) CDPointArray::SortArrayLocalSearch(static_cast<DPoint*>(pts), n, 2, nullptr);
  CRoLoopArray result;
  for (int k = 0; k < n; ++k) {
    int idx = -1;
    for (int i = 0; i < GetSize(); ++i) {
      const CRoLoop* l = GetDt(i);
      if (l && l->GetDir() < 0 && l->GetCount() > 0 && SamePoint(FirstVertex(*l), pts[k])) {
        idx = i;
        break;
      }
    }
    if (idx < 0) continue;
    CRoLoopArray group;
    if (!GetOutLineLoop(&group, idx)) continue;
    if (group.GetSize() > 1) {
      CRoLoop* outer = group.Detach(0);
      group.m_arr.erase(group.m_arr.begin());
      for (int h = 0; h < group.GetSize(); ++h)
        if (CRoLoop* l = group.GetDt(h)) l->SetInclude(-1);
      group.SortArrayLocalSearch(0, progress);
      group.InsertDt(0, outer);
      for (int h = 1; h < group.GetSize(); ++h)
        if (CRoLoop* l = group.GetDt(h)) l->SetInclude(0);
    }
    result.Append(group);
  }
  *this = result;
  return 1;
}

int CRoLoopArray::GetOutLineLoop(CRoLoopArray* dest, int index) {
  dest->Remove(-1);
  int outer = -1;
  if (index >= 0) {
    if (index >= GetSize()) return 0;
    CRoLoop* l = GetDt(index);
    if (!l) return 0;
    if (l->GetDir() == 0) {
      dest->Add(Detach(index));
      return 1;
    }
    if (l->GetDir() != -1) return 0;
    outer = index;
  } else {
    for (int i = 0; i < GetSize(); ++i)
      if (const CRoLoop* l = GetDt(i); l && l->GetDir() == -1) {
        outer = i;
        break;
      }
    if (outer < 0) return 0;
  }
  CRoLoop* o = Detach(outer);
  const bool count = o->GetIncludeCount() < 1;
  dest->Add(o);
  for (int i = 0; i < GetSize(); ++i) {
    CRoLoop* l = GetDt(i);
    if (!l || l->GetInclude() != outer) continue;
    Detach(i);
    l->SetInclude(0);
    dest->Add(l);
    if (count) o->SetIncludeCount(o->GetIncludeCount() + 1);
  }
  RemoveNULL();
  return 1;
}
