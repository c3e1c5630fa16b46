#include "geometry/DtArcLineArray.h"

#include <algorithm>

#include "afx/afxexcept.h"
#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "geometry/DtPoint.h"
#include "geometry/roOwnedArray.h"

IMPLEMENT_DYNCREATE(CDtArcLineArray, CObject)

namespace DtArcLineArray_detail {

bool Same(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }

}  // namespace DtArcLineArray_detail

CDtArcLineArray::~CDtArcLineArray() { RemoveAll(); }

CDtArcLine* CDtArcLineArray::GetAt(int i) const {
  if (i < 0 || i >= GetSize()) AfxThrowInvalidArgException();
  return m_arr[static_cast<size_t>(i)];
}

CDtArcLine* CDtArcLineArray::Create() {
  auto* c = new CDtArcLine;
  m_arr.push_back(c);
  return c;
}

int CDtArcLineArray::AddDt(const CDtArcLine& chain) {
  CDtArcLine* c = Create();
  if (!c) return -1;
  *c = chain;
  const auto it = std::find(m_arr.begin(), m_arr.end(), c);
  return static_cast<int>(it - m_arr.begin());
}

int CDtArcLineArray::Add(CDtArcLine* chain) {
  m_arr.push_back(chain);
  return GetSize() - 1;
}

void CDtArcLineArray::Destroy(CDtArcLine* chain) { roOwnedDestroy(m_arr, chain); }

void CDtArcLineArray::Remove(int index) { roOwnedRemove(m_arr, index); }

void CDtArcLineArray::RemoveAll() { roOwnedRemoveAll(m_arr); }

void CDtArcLineArray::NormalizeAll() {
  for (size_t i = 0; i < m_arr.size();) {
    CDtArcLine* c = m_arr[i];
    if (c) c->Normalize();
    if (!c || c->GetCount() < 2) {
      delete c;
      m_arr.erase(m_arr.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

int CDtArcLineArray::GetMaxRect(DRect* rect, int first) const {
  if (first < 0) AfxThrowInvalidArgException();
  int any = 0;
  for (int i = first; i < GetSize(); ++i)
    if (m_arr[static_cast<size_t>(i)] && m_arr[static_cast<size_t>(i)]->GetMaxRect(rect)) any = 1;
  return any;
}

void CDtArcLineArray::Prll(const DPoint* offset) {
  for (CDtArcLine* c : m_arr)
    if (c) c->Prll(offset);
}
void CDtArcLineArray::Rote(const DPoint* centre, double angle) {
  for (CDtArcLine* c : m_arr)
    if (c) c->Rote(centre, angle);
}
void CDtArcLineArray::Zoom(const DPoint* factor, const DPoint* base) {
  for (CDtArcLine* c : m_arr)
    if (c) c->Zoom(factor, base);
}
void CDtArcLineArray::Mirr(const StLine* axis) {
  for (CDtArcLine* c : m_arr)
    if (c) c->Mirr(axis);
}

CDtArcLine* CDtArcLineArray::GetOnLineArcLine(const DPoint* p, int* chain, int* elem, int first) const {
  for (int i = std::max(first, 0); i < GetSize(); ++i) {
    const CDtArcLine* c = m_arr[static_cast<size_t>(i)];
    if (!c) continue;
    const int e = c->GetOnLineElem(p);
    if (e < 0) continue;
    if (chain) *chain = i;
    if (elem) *elem = e;
    return m_arr[static_cast<size_t>(i)];
  }
  return nullptr;
}

CDtArcLine* CDtArcLineArray::FindArcLineStartPoint(const DPoint* p, int* index, int skip) const {
  for (int i = 0; i < GetSize(); ++i) {
    CDtArcLine* c = m_arr[static_cast<size_t>(i)];
    if (i == skip || !c || c->IsClose() || c->GetCount() < 1) continue;
    ArcLine v{};
    c->GetDt(0, &v);
    if (!DtArcLineArray_detail::Same(v.point, *p)) continue;
    if (index) *index = i;
    return c;
  }
  return nullptr;
}

CDtArcLine* CDtArcLineArray::FindArcLineEndPoint(const DPoint* p, int* index, int skip) const {
  for (int i = 0; i < GetSize(); ++i) {
    CDtArcLine* c = m_arr[static_cast<size_t>(i)];
    if (i == skip || !c || c->IsClose() || c->GetCount() < 1) continue;
    ArcLine v{};
    c->GetDt(c->GetCount() - 1, &v);
    if (!DtArcLineArray_detail::Same(v.point, *p)) continue;
    if (index) *index = i;
    return c;
  }
  return nullptr;
}

CDtArcLine* CDtArcLineArray::GetNextArcLine(const DPoint* p) {
  if (CDtArcLine* c = FindArcLineEndPoint(p)) return c;
  CDtArcLine* c = Create();
  if (!c) return nullptr;
  const ArcLine v{*p, 0};
  c->AddDt(&v);
  return c;
}

int CDtArcLineArray::AddPoint(CDtArcLine* chain, const DPoint* p, double parameter) {
  const int n = chain->GetCount();
  if (n < 1) AfxThrowInvalidArgException();
  ArcLine first{};
  chain->GetDt(0, &first);
  if (DtArcLineArray_detail::Same(first.point, *p)) {
    if (n >= 2) chain->SetClose(1, parameter);
    return 1;
  }
  const ArcLine v{*p, parameter};
  chain->AddDt(&v);
  return 1;
}

void CDtArcLineArray::Tidy() {
  for (size_t i = 0; i < m_arr.size();) {
    CDtArcLine* c = m_arr[i];
    if (c && !c->IsClose()) {
      const int n = c->GetCount();
      if (n < 2) {
        delete c;
        m_arr.erase(m_arr.begin() + static_cast<long>(i));
        continue;
      }
      ArcLine f{}, l{};
      c->GetDt(0, &f);
      c->GetDt(n - 1, &l);
      if (DtArcLineArray_detail::Same(f.point, l.point)) {
        c->DelDt(n - 1);
        c->SetClose(1, l.param);
      }
    }
    ++i;
  }
}

int CDtArcLineArray::CrossDivide2(CDtArcLineArray* first, CDtArcLineArray* second, const CDtArcLine* chain,
                                  CDPointArray* points) {
  using DtArcLineArray_detail::Same;
  const int n = chain->GetCount();
  if (n < 1) return 0;
  CDtArcLineArray* arrays[2] = {first, second};
  int cur = 0;
  ArcLine v0{};
  chain->GetDt(0, &v0);
  CDtArcLine* piece = first->GetNextArcLine(&v0.point);
  if (!piece) return 0;
  const int segments = chain->IsClose() ? n : n - 1;
  for (int i = 0; i < segments; ++i) {
    ArcLine a{}, b{};
    if (!chain->GetDt(i, &a, &b)) break;
    DtArc arc{};
    const bool isArc = CDtArcLine::CalArcPPA(&a.point, &b.point, b.param, &arc) != 0;
    const double param = isArc ? b.param : 0.0;
    bool consumed = false;
    DPoint last{0, 0};
    const INT_PTR budget = points->GetSize();
    for (INT_PTR k = 0; k < budget && points->GetSize() > 0; ++k) {
      const DPoint p = (*points)[0];
      if (consumed && Same(p, last)) break;
      const bool on = isArc ? roCalOnArc(&arc, &p) != 0 : roCalOnlinCore(&a.point, &b.point, &p) == 0;
      if (!on || Same(p, a.point)) break;
      AddPoint(piece, &p, param);
      if (!piece->IsClose()) {
        int idx = -1;
        const auto& arr = arrays[cur]->m_arr;
        const int self = static_cast<int>(std::find(arr.begin(), arr.end(), piece) - arr.begin());
        if (CDtArcLine* other = arrays[cur]->FindArcLineStartPoint(&p, &idx, self)) {
          piece->Append(*other);
          const int m = piece->GetCount();
          ArcLine f{}, l{};
          piece->GetDt(0, &f);
          piece->GetDt(m - 1, &l);
          if (m > 1 && Same(f.point, l.point)) {
            piece->DelDt(m - 1);
            piece->SetClose(1, l.param);
          }
          arrays[cur]->Destroy(other);
        }
      }
      cur ^= 1;
      piece = arrays[cur]->GetNextArcLine(&p);
      if (!piece) return 0;
      points->RemoveAt(0);
      last = p;
      consumed = true;
    }
    AddPoint(piece, &b.point, param);
    if (!consumed && piece->IsClose() && piece->GetCount() > 1) {
      // The piece continues as an open path through its first vertex.
      ArcLine f{};
      piece->GetDt(0, &f);
      piece->SetClose(0);
      piece->AddDt(&f);
      piece->SetPoint(0, &f.point, 0.0);
    }
  }
  first->Tidy();
  second->Tidy();
  return 1;
}

int CDtArcLineArray::CrossDivide(CDtArcLineArray* array, const CDtArcLine* chain, CDPointArray* points, int mode) {
  CDtArcLineArray other;
  return mode ? CrossDivide2(array, &other, chain, points) : CrossDivide2(&other, array, chain, points);
}

int CDtArcLineArray::SelfCrossDivide(const CDtArcLine* chain, int mode) {
  // The chain may be one of this array's own: work on a copy before emptying.
  const CDtArcLine copy(*chain);
  CDPointArray pts;
  copy.CheckSelfCross(&pts);
  RemoveAll();
  CDtArcLineArray other;
  const int r = mode ? CrossDivide2(this, &other, &copy, &pts) : CrossDivide2(&other, this, &copy, &pts);
  if (!r) return 0;
  NormalizeAll();
  return GetSize();
}

int CDtArcLineArray::GetCrossPoint(const DPoint* p, double angle, CDPointArray* out) const {
  out->RemoveAll();
  for (const CDtArcLine* c : m_arr) {
    if (!c) continue;
    CDPointArray pts;
    if (c->GetCrossPoint(p, angle, &pts) > 0) out->Append(pts);
  }
  return static_cast<int>(out->GetSize());
}

int CDtArcLineArray::IsInSide(const DPoint* p) const {
  CDPointArray x;
  const int n = GetCrossPoint(p, 3, &x);
  if (n == 0 || n % 2) return 0;
  CDPointArray::SortArray(x, n, 3);
  const double lim = p->x - roCalErrDistGet();
  int behind = 0;
  for (int i = 0; i < n && x[i].x <= lim; ++i) ++behind;
  return behind % 2;
}
