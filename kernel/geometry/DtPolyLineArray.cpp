#include "geometry/DtPolyLineArray.h"

#include <algorithm>

#include "afx/afxexcept.h"
#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "geometry/DtPoint.h"
#include "geometry/roOwnedArray.h"

IMPLEMENT_DYNCREATE(CDtPolyLineArray, CObject)

namespace DtPolyLineArray_detail {

bool Same(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }

DPoint At(const CDtPolyLine& p, int i) {
  DPoint v{0, 0};
  p.GetPoint(i, &v);
  return v;
}

}  // namespace DtPolyLineArray_detail

CDtPolyLineArray::~CDtPolyLineArray() { RemoveAll(); }

CDtPolyLine* CDtPolyLineArray::GetAt(int i) const {
  if (i < 0 || i >= GetSize()) AfxThrowInvalidArgException();
  return m_arr[static_cast<size_t>(i)];
}

CDtPolyLine* CDtPolyLineArray::Create() {
  auto* p = new CDtPolyLine;
  m_arr.push_back(p);
  return p;
}

int CDtPolyLineArray::AddDt(const CDtPolyLine& polyline) {
  CDtPolyLine* p = Create();
  if (!p) return -1;
  *p = polyline;
  return static_cast<int>(std::find(m_arr.begin(), m_arr.end(), p) - m_arr.begin());
}

int CDtPolyLineArray::Add(CDtPolyLine* polyline) {
  m_arr.push_back(polyline);
  return GetSize() - 1;
}

int CDtPolyLineArray::GetMaxRect(DRect* rect, int start) const {
  if (start < 0) AfxThrowInvalidArgException();
  if (start >= GetSize()) return 0;
  for (int i = start; i < GetSize(); ++i) m_arr[static_cast<size_t>(i)]->GetMaxRect(rect);
  return 1;
}

void CDtPolyLineArray::Destroy(CDtPolyLine* polyline) { roOwnedDestroy(m_arr, polyline); }

void CDtPolyLineArray::Remove(int index) { roOwnedRemove(m_arr, index); }

void CDtPolyLineArray::RemoveAll() { roOwnedRemoveAll(m_arr); }

void CDtPolyLineArray::NormalizeAll() {
  for (size_t i = 0; i < m_arr.size();) {
    m_arr[i]->Normalize();
    if (m_arr[i]->GetCount() < 2) {
      delete m_arr[i];
      m_arr.erase(m_arr.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

CDtPolyLine* CDtPolyLineArray::FindPolyLineStartPoint(const DPoint* p, int* index) const {
  for (int i = 0; i < GetSize(); ++i) {
    CDtPolyLine* pl = m_arr[static_cast<size_t>(i)];
    if (pl->IsClose() || pl->GetCount() < 1) continue;
    if (!DtPolyLineArray_detail::Same(DtPolyLineArray_detail::At(*pl, 0), *p)) continue;
    if (index) *index = i;
    return pl;
  }
  return nullptr;
}

CDtPolyLine* CDtPolyLineArray::FindPolyLineEndPoint(const DPoint* p, int* index) const {
  for (int i = 0; i < GetSize(); ++i) {
    CDtPolyLine* pl = m_arr[static_cast<size_t>(i)];
    if (pl->IsClose() || pl->GetCount() < 1) continue;
    if (!DtPolyLineArray_detail::Same(DtPolyLineArray_detail::At(*pl, pl->GetCount() - 1), *p)) continue;
    if (index) *index = i;
    return pl;
  }
  return nullptr;
}

CDtPolyLine* CDtPolyLineArray::GetNextPolyLine(const DPoint* p) {
  if (CDtPolyLine* pl = FindPolyLineEndPoint(p)) return pl;
  CDtPolyLine* pl = Create();
  if (pl) pl->AddPoint(p);
  return pl;
}

int CDtPolyLineArray::AddPoint(CDtPolyLine* polyline, const DPoint* p) {
  const int n = polyline->GetCount();
  if (n < 1) return 1;
  if (DtPolyLineArray_detail::Same(DtPolyLineArray_detail::At(*polyline, 0), *p)) {
    if (n >= 2) polyline->SetClose(1);
    return 1;
  }
  polyline->AddPoint(p);
  return 1;
}

int CDtPolyLineArray::CrossDivide(CDtPolyLineArray* out, CDtPolyLine* polyline, CDPointArray* points,
                                  int startInside) {
  using namespace DtPolyLineArray_detail;
  if (polyline->GetCount() < 1) return 0;
  bool keeping = startInside != 0;
  CDtPolyLine* cur = nullptr;
  if (keeping) {
    const DPoint v0 = At(*polyline, 0);
    cur = out->GetNextPolyLine(&v0);
    if (!cur) return 0;
  }
  DtLine seg{};
  for (int i = 0; polyline->GetDtLine(i, &seg); ++i) {
    bool used = false;
    DPoint last{0, 0};
    const INT_PTR budget = points->GetSize();
    for (INT_PTR k = 0; k < budget && points->GetSize() > 0; ++k) {
      const DPoint p = (*points)[0];
      if (used && Same(p, last)) break;
      if (roCalOnlinCore(&seg.start, &seg.end, &p) != 0) break;
      if (Same(p, seg.start)) break;
      if (!keeping) {
        cur = out->GetNextPolyLine(&p);
        if (!cur) return 0;
        keeping = true;
      } else {
        AddPoint(cur, &p);
        int idx = -1;
        CDtPolyLine* next = cur->IsClose() ? nullptr : out->FindPolyLineStartPoint(&p, &idx);
        if (next && next != cur) {
          cur->Append(*next);
          const int m = cur->GetCount();
          if (m >= 2 && Same(At(*cur, 0), At(*cur, m - 1))) {
            cur->DelPoint(m - 1);
            cur->SetClose(1);
          }
          out->Destroy(next);
        }
        keeping = false;
        cur = nullptr;
      }
      points->RemoveAt(0);
      last = p;
      used = true;
    }
    if (keeping && cur) {
      // A piece that comes back to its start at a vertex keeps the segment
      // that brings it there; it is closed below when it ends there.
      if (!used && !cur->IsClose() && cur->GetCount() >= 2 && Same(At(*cur, 0), seg.end))
        cur->AddPoint(&seg.end);
      else
        AddPoint(cur, &seg.end);
    }
  }
  for (CDtPolyLine* pl : out->m_arr) {
    const int m = pl->GetCount();
    if (!pl->IsClose() && m >= 2 && Same(At(*pl, 0), At(*pl, m - 1))) {
      pl->DelPoint(m - 1);
      pl->SetClose(1);
    }
  }
  return 1;
}

int CDtPolyLineArray::SelfCrossDivide(CDtPolyLine* polyline, int startInside) {
  // The polyline may be one of this array's own: work on a copy before emptying.
  CDtPolyLine copy(*polyline);
  CDPointArray pts;
  copy.GetSelfCrossPoint(&pts);
  RemoveAll();
  if (!CrossDivide(this, &copy, &pts, startInside)) return 0;
  NormalizeAll();
  if (copy.GetCount() >= 3 && GetSize() == 1 && m_arr[0]->GetCount() < 2) RemoveAll();
  return GetSize();
}

int CDtPolyLineArray::GetCrossPoint(const DPoint* p, double angle, CDPointArray* out) const {
  out->RemoveAll();
  for (const CDtPolyLine* pl : m_arr) {
    CDPointArray pts;
    if (pl->GetCrossPoint(p, angle, &pts) > 0) out->Append(pts);
  }
  return static_cast<int>(out->GetSize());
}

int CDtPolyLineArray::IsInSide(const DPoint* p) const {
  // Each passage of a polyline through the scan line counts once, also at a vertex.
  CDPointArray x;
  for (const CDtPolyLine* pl : m_arr) {
    CDPointArray pts;
    if (pl->ScanCrossings(p, 3, &pts, 1) > 0) x.Append(pts);
  }
  const int n = static_cast<int>(x.GetSize());
  if (n == 0 || n % 2) return 0;
  CDPointArray::SortArray(x, n, 3);
  const double lim = p->x - roCalErrDistGet();
  int behind = 0;
  for (int i = 0; i < n && x[i].x <= lim; ++i) ++behind;
  return behind % 2;
}
