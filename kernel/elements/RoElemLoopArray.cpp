#include "elements/RoElemLoopArray.h"

#include <cmath>
#include <new>
#include <vector>

#include "afx/afxexcept.h"
#include "base/roCalBase.h"
#include "elements/RoElem.h"
#include "geometry/DtArcLine.h"
#include "geometry/DtArcLineArray.h"

IMPLEMENT_DYNCREATE(CRoElemLoopArray, CObject)

CRoElemLoopArray::CRoElemLoopArray() = default;

CRoElemLoopArray::CRoElemLoopArray(const CRoElemLoopArray& other) : CObject() { CopyFrom(other); }

CRoElemLoopArray& CRoElemLoopArray::operator=(const CRoElemLoopArray& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

CRoElemLoopArray::~CRoElemLoopArray() { RemoveAll(); }

void CRoElemLoopArray::CopyFrom(const CRoElemLoopArray& other) {
  RemoveAll();
  for (int i = 0; i < other.GetCount(); ++i) {
    const CRoElemArray* src = other.m_arLoop.GetAt(i);
    m_arLoop.Add(src ? new CRoElemArray(*src) : nullptr);
  }
}

CRoElemArray* CRoElemLoopArray::GetDt(int index) const {
  if (GetCount() == 0) return nullptr;
  if (index < 0 || index >= GetCount()) AfxThrowInvalidArgException();
  return m_arLoop.GetAt(index);
}

void CRoElemLoopArray::SetDt(int index, CRoElemArray* loop) {
  if (index < 0 || index >= GetCount()) AfxThrowInvalidArgException();
  m_arLoop.SetAt(index, loop);
}

int CRoElemLoopArray::AddDt(const CRoElemArray& loop) {
  auto* copy = new (std::nothrow) CRoElemArray(loop);
  if (copy == nullptr) return -1;
  return Add(copy);
}

int CRoElemLoopArray::Add(CRoElemArray* loop) { return static_cast<int>(m_arLoop.Add(loop)); }

void CRoElemLoopArray::Insert(int index, CRoElemArray* loop) {
  if (index < 0)
    m_arLoop.Add(loop);
  else
    m_arLoop.InsertAt(index, loop);
}

void CRoElemLoopArray::Remove(int index) {
  if (index < 0) {
    RemoveAll();
    return;
  }
  if (index >= GetCount()) AfxThrowInvalidArgException();
  delete m_arLoop.GetAt(index);
  m_arLoop.RemoveAt(index);
}

void CRoElemLoopArray::RemoveAll() {
  for (int i = 0; i < GetCount(); ++i) delete m_arLoop.GetAt(i);
  m_arLoop.RemoveAll();
}

void CRoElemLoopArray::Swap(int a, int b) {
  if (a < 0 || a >= GetCount() || b < 0 || b >= GetCount()) AfxThrowInvalidArgException();
  CRoElemArray* t = m_arLoop.GetAt(a);
  m_arLoop.SetAt(a, m_arLoop.GetAt(b));
  m_arLoop.SetAt(b, t);
}

int CRoElemLoopArray::Swap(const int* order) {
  const int n = GetCount();
  std::vector<char> taken(static_cast<size_t>(n), 0);
  for (int k = 0; k < n; ++k) {
    const int from = order[k];
    if (from < 0 || from >= n || taken[from]) return 0;
    taken[from] = 1;
  }
  std::vector<CRoElemArray*> old(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) old[k] = m_arLoop.GetAt(k);
  for (int k = 0; k < n; ++k) m_arLoop.SetAt(k, old[order[k]]);
  return 1;
}

void CRoElemLoopArray::ResetInfo(DWORD bits, int index) {
  if (index >= 0) {
    if (CRoElemArray* l = GetDt(index)) l->ResetInfo(bits);
    return;
  }
  for (int i = 0; i < GetCount(); ++i)
    if (CRoElemArray* l = m_arLoop.GetAt(i)) l->ResetInfo(bits);
}

int CRoElemLoopArray::Resolve(int index) {
  if (index >= 0) {
    CRoElemArray* l = GetDt(index);
    return l ? l->Resolve() : 0;
  }
  int sum = 0;
  for (int i = 0; i < GetCount(); ++i)
    if (CRoElemArray* l = m_arLoop.GetAt(i)) sum += l->Resolve();
  return sum;
}

int CRoElemLoopArray::GetMaxRect(DRect* rect) const {
  DRect u{1.7e308, 1.7e308, -1.7e308, -1.7e308};
  DRect r{};
  for (int i = 0; i < GetCount(); ++i) {
    const CRoElemArray* l = m_arLoop.GetAt(i);
    if (l == nullptr || !l->GetMaxRect(&r)) continue;
    u.minX = std::fmin(u.minX, r.minX);
    u.minY = std::fmin(u.minY, r.minY);
    u.maxX = std::fmax(u.maxX, r.maxX);
    u.maxY = std::fmax(u.maxY, r.maxY);
  }
  const double t = roCalErrDistGet();
  if (u.maxX + t < u.minX || u.maxY + t < u.minY) return 0;
  *rect = u;
  return 1;
}

// ---------------------------------------------------------------------------
// Transforms (the chain's own transforms keep or reset its caches)

int CRoElemLoopArray::Prll(const DPoint* vector) {
  for (int i = 0; i < GetCount(); ++i)
    if (CRoElemArray* l = m_arLoop.GetAt(i)) l->Prll(vector);
  return 1;
}

int CRoElemLoopArray::Rote(const DPoint* center, double angle) {
  for (int i = 0; i < GetCount(); ++i)
    if (CRoElemArray* l = m_arLoop.GetAt(i)) l->Rote(center, angle);
  return 1;
}

int CRoElemLoopArray::Zoom(const DPoint* center, const DPoint* scale) {
  for (int i = 0; i < GetCount(); ++i)
    if (CRoElemArray* l = m_arLoop.GetAt(i)) l->Zoom(center, scale);
  return 1;
}

int CRoElemLoopArray::Mirr(const DtLine* axis) {
  for (int i = 0; i < GetCount(); ++i)
    if (CRoElemArray* l = m_arLoop.GetAt(i)) l->Mirr(axis);
  return 1;
}

// ---------------------------------------------------------------------------
// Directions

void CRoElemLoopArray::CheckDir(int recompute, int keepStart) {
  for (int i = 0; i < GetCount(); ++i) {
    CRoElemArray* l = m_arLoop.GetAt(i);
    if (l == nullptr) continue;
    int d = l->m_nDir != 0 ? l->m_nDir : l->CheckDir(0);
    if (recompute != 0 || d == 0) {
      d = l->CheckDir(0);
      if (recompute != 0) l->m_nDir = d;
    }
    if (!l->IsClose()) continue;
    const bool outline = l->m_nOutline < 0;
    if (!((outline && d == 1) || (!outline && d == -1))) continue;
    const int closed = l->IsClose();
    if (keepStart != 0 && !(l->GetCount() <= 2 && l->IsCircle())) {
      CRoElem first;
      LONG param = 0;
      if (!l->GetElem(0, &first, &param)) continue;
      int slots = 1;
      while (slots < l->GetCount() && l->m_arType.GetAt(slots) == 7) ++slots;
      l->Remove(0, slots);
      l->Turn();
      first.Turn();
      l->InsertElem(0, first, param);
    } else {
      CRoElemArray turned;
      if (!CRoElemArray::Turn(*l, &turned)) continue;
      turned.m_nOutline = l->m_nOutline;
      turned.m_nHoleCount = l->m_nHoleCount;
      turned.m_nSource = l->m_nSource;
      *l = turned;
    }
    l->m_nDir = -d;
    l->SetClose(closed);
  }
}

int CRoElemLoopArray::GetOutLineCount() const {
  int n = 0;
  for (int i = 0; i < GetCount(); ++i) {
    const CRoElemArray* l = m_arLoop.GetAt(i);
    if (l != nullptr && l->GetDir() == -1) ++n;
  }
  return n;
}

int CRoElemLoopArray::GetOutLineLoop(CRoElemLoopArray* target, int index) {
  target->RemoveAll();
  int chosen = -1;
  if (index < 0) {
    for (int i = 0; i < GetCount() && chosen < 0; ++i) {
      const CRoElemArray* l = m_arLoop.GetAt(i);
      if (l != nullptr && l->GetDir() == -1) chosen = i;
    }
  } else if (index < GetCount()) {
    const CRoElemArray* l = m_arLoop.GetAt(index);
    if (l != nullptr && l->GetDir() == -1) chosen = index;
  }
  if (chosen < 0) return 0;
  std::vector<int> taken{chosen};
  CRoElemArray* outline = new CRoElemArray(*m_arLoop.GetAt(chosen));
  outline->m_nSource = chosen;
  target->Add(outline);
  for (int i = 0; i < GetCount(); ++i) {
    const CRoElemArray* l = m_arLoop.GetAt(i);
    if (i == chosen || l == nullptr || l->m_nOutline != chosen) continue;
    CRoElemArray* hole = new CRoElemArray(*l);
    hole->m_nSource = i;
    hole->m_nOutline = 0;
    target->Add(hole);
    taken.push_back(i);
  }
  // Remove from the highest index down; the outline indices of what stays
  // follow their outlines to the new slots.
  std::vector<char> gone(static_cast<size_t>(GetCount()), 0);
  for (int i : taken) gone[i] = 1;
  CArray<char, char> marks;
  marks.SetSize(GetCount());
  for (int i = 0; i < GetCount(); ++i) marks[i] = gone[i];
  RemoveMarked(marks);
  return 1;
}

void CRoElemLoopArray::RemoveMarked(const CArray<char, char>& gone) {
  const int n = GetCount();
  std::vector<int> newIndex(static_cast<size_t>(n), -1);
  int k = 0;
  for (int i = 0; i < n; ++i)
    if (!gone[i]) newIndex[i] = k++;
  for (int i = 0; i < n; ++i) {
    CRoElemArray* l = m_arLoop.GetAt(i);
    if (gone[i]) {
      delete l;
      continue;
    }
    if (l != nullptr && l->m_nOutline >= 0 && l->m_nOutline < n)
      l->m_nOutline = newIndex[l->m_nOutline] >= 0 ? newIndex[l->m_nOutline] : kOutlineGone;
    m_arLoop.SetAt(newIndex[i], l);
  }
  m_arLoop.SetSize(k);
}

// ---------------------------------------------------------------------------
// Area measures

namespace RoElemLoopArray_detail {

void SumLoops(const CTypedPtrArray<CObArray, CRoElemArray*>& loops, AreaMoments* sum) {
  *sum = AreaMoments{};
  for (int i = 0; i < loops.GetSize(); ++i) {
    const CRoElemArray* l = loops.GetAt(i);
    if (l == nullptr) continue;
    AreaMoments m{};
    l->AnalizeLoop(&m);
    sum->length += m.length;
    const double s = l->GetDir() == -1 ? 1.0 : -1.0;
    sum->area += s * m.area;
    sum->momentX += s * m.momentX;
    sum->momentY += s * m.momentY;
    sum->inertiaX += s * m.inertiaX;
    sum->inertiaY += s * m.inertiaY;
    sum->product += s * m.product;
  }
}

}  // namespace RoElemLoopArray_detail

int CRoElemLoopArray::Analize(double* length, double* area, DPoint* centroid, DPoint* moment,
                              double* product) const {
  AreaMoments s{};
  RoElemLoopArray_detail::SumLoops(m_arLoop, &s);
  if (length) *length = s.length;
  if (area) *area = s.area;
  if (centroid) *centroid = DPoint{s.momentY / s.area, s.momentX / s.area};
  if (moment) *moment = DPoint{s.inertiaX, s.inertiaY};
  if (product) *product = s.product;
  return 1;
}

int CRoElemLoopArray::Analize(_RoSPInfo* info, double* origin) const {
  AreaMoments s{};
  RoElemLoopArray_detail::SumLoops(m_arLoop, &s);
  if (origin) {
    origin[0] = s.inertiaX;
    origin[1] = s.inertiaY;
    origin[2] = s.product;
  }
  const double a = s.area;
  const double cx = s.momentY / a, cy = s.momentX / a;
  const double ix = s.inertiaX - cy * cy * a;
  const double iy = s.inertiaY - cx * cx * a;
  const double ixy = s.product - cx * cy * a;
  double th = 0;
  if (std::fabs(iy - ix) >= 0.001)
    th = 0.5 * std::atan(2 * ixy / (iy - ix));
  else if (std::fabs(ixy) >= 0.001)
    th = M_PI / 4;
  if (4 * ixy * std::sin(2 * th) - 2 * (ix - iy) * std::cos(2 * th) > 0.001) th += M_PI / 2;
  if (std::fabs(th) < roCalErrDistGet())
    th = 0;
  else if (th > M_PI / 2)
    th -= M_PI;
  const double deg = th * 180.0 / M_PI;
  const double root = 0.5 * std::sqrt((ix - iy) * (ix - iy) + 4 * ixy * ixy);
  const double i1 = (ix + iy) / 2 + root, i2 = (ix + iy) / 2 - root;

  // Extreme distances from the centroid, in the drawing and principal frames.
  auto extremes = [](const CRoElemLoopArray& set, double* far, double* nearX, double* farY, double* nearY) {
    DRect r{0, 0, 0, 0};
    set.GetMaxRect(&r);
    *far = std::fmax(std::fabs(r.minX), std::fabs(r.maxX));
    *nearX = std::fmin(std::fabs(r.minX), std::fabs(r.maxX));
    *farY = std::fmax(std::fabs(r.minY), std::fabs(r.maxY));
    *nearY = std::fmin(std::fabs(r.minY), std::fabs(r.maxY));
  };
  CRoElemLoopArray moved(*this);
  const DPoint back{-cx, -cy};
  moved.Prll(&back);
  double ex = 0, ex2 = 0, ey = 0, ey2 = 0;
  extremes(moved, &ex, &ex2, &ey, &ey2);
  double px = ex, px2 = ex2, py = ey, py2 = ey2;
  if (std::fabs(deg) >= 0.001) {
    CRoElemLoopArray turned(moved);
    const DPoint origin0{0, 0};
    turned.Rote(&origin0, -deg);
    extremes(turned, &px, &px2, &py, &py2);
  }
  *info = _RoSPInfo{a,         s.length,  cx,        cy,        deg,       th,        i1,
                    i2,        ix,        iy,        ixy,       ix / ey2,  ix / ey,   iy / ex2,
                    iy / ex,   s.momentX, s.momentY, i1 / py2,  i1 / py,   i2 / px2,  i2 / px,
                    ex,        ex2,       ey,        ey2,       px,        px2,       py,
                    py2,       std::sqrt(ix / a), std::sqrt(iy / a), std::sqrt(i1 / a), std::sqrt(i2 / a)};
  return 1;
}

int CRoElemLoopArray::Convert(CDtArcLineArray* out) const {
  out->RemoveAll();
  for (int i = 0; i < GetCount(); ++i) {
    const CRoElemArray* l = m_arLoop.GetAt(i);
    if (l == nullptr) continue;
    auto* chain = new CDtArcLine;
    if (l->LoopElem(&CRoElemArray::ConvertArcLineFunc, reinterpret_cast<long>(chain), 0) >= 0) chain->CheckClose();
    out->Add(chain);
  }
  return 1;
}
