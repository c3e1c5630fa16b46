// The layer table's selection state, visibility, editing and target queries,
// target tables and the bulk operations over filtered layers.
#include <algorithm>

#include "figure/RoLayerCtrl.h"

namespace RoLayerVisibility_detail {
void CountRecordLayer(int layer, void* data) {
  auto* table = static_cast<CRoLayerCtrl*>(data);
  if (CRoLayer* p = table->GetLayer(layer)) p->SetUsed(1);
}

// Shared value of the visited layers: -2 before the first, -1 when mixed.
struct Shared {
  int value = -2;
  void Take(int v) { value = value == -2 ? v : (value == v ? value : -1); }
  int Result() const { return value == -2 ? -1 : value; }
};
}  // namespace RoLayerVisibility_detail

void CRoLayerCtrl::SetFilteringMap(int number, int on) {
  if (number < 0) {
    std::fill(m_filterMap.begin(), m_filterMap.end(), on ? 0xFFFFFFFFu : 0u);
    return;
  }
  if (number >= NO_LAYER) return;
  const uint32_t bit = 1u << (number % 32);
  if (on)
    m_filterMap[number / 32] |= bit;
  else
    m_filterMap[number / 32] &= ~bit;
}

int CRoLayerCtrl::IsFiltering(int number) const {
  if (number < 0 || number >= NO_LAYER) return 0;
  return (m_filterMap[number / 32] >> (number % 32)) & 1u;
}

int CRoLayerCtrl::Selects(const CRoFilter* filter, const CRoLayer* layer) const {
  return filter != nullptr && layer != nullptr && filter->Filterring(layer, 1) ? 1 : 0;
}

void CRoLayerCtrl::Modify(int number) {
  if (number < 0) {
    for (int i = 0; i < GetCount(); ++i)
      if (CRoLayer* p = GetAt(i)) p->SetUsed(0);
    if (m_pParts != nullptr && m_pParts->HasDtbCtrl())
      m_pParts->ForEachRecordLayer(RoLayerVisibility_detail::CountRecordLayer, this);
  }

  CRoFilter* filter = GetFilter(m_nActiveFilter);
  if (filter == nullptr) {
    filter = GetFilter(0);
    m_nActiveFilter = filter != nullptr ? 0 : -1;
  }
  if (filter == nullptr) {
    SetFilteringMap(-1, 1);
    return;
  }
  {
    m_nOutsideVisible = filter->IsOutsideVisible() ? 1 : 0;
    const bool dropUnused = m_nUsedFilter != 0 && filter->GetUsed() == 0;
    if (number < 0) {
      SetFilteringMap(-1, 0);
      int first = -1;
      for (int i = 0; i < GetCount(); ++i) {
        const CRoLayer* p = GetAt(i);
        if (p == nullptr || !Selects(filter, p)) continue;
        if (first < 0) first = i;
        if (dropUnused && !p->IsUsed()) continue;
        SetFilteringMap(p->GetNo(), 1);
      }
      const CRoLayer* active = GetAt(m_nActiveLayer);
      if (active == nullptr || !IsFiltering(active->GetNo())) {
        int firstSelected = -1;
        for (int i = 0; i < GetCount() && firstSelected < 0; ++i)
          if (const CRoLayer* p = GetAt(i))
            if (IsFiltering(p->GetNo())) firstSelected = i;
        if (firstSelected >= 0)
          m_nActiveLayer = firstSelected;
        else if (active == nullptr) {
          if (GetIndex(0) >= 0) m_nActiveLayer = GetIndex(0);
        } else if (m_nUsedFilter && first >= 0) {
          m_nActiveLayer = first;
        }
      }
    } else {
      const CRoLayer* p = GetLayer(number);
      if (p == nullptr)
        SetFilteringMap(number, 0);
      else
        SetFilteringMap(number, dropUnused && !p->IsUsed() ? 0 : Selects(filter, p));
    }
  }
  const int active = GetActive();
  SetCurLayer(m_nActiveStyle, active >= 0 ? active : NO_LAYER);
}

int CRoLayerCtrl::GetFilteringCount() const {
  int n = 0;
  for (int i = 0; i < GetCount(); ++i)
    if (const CRoLayer* p = GetAt(i)) n += IsFiltering(p->GetNo());
  return n;
}

CRoLayer* CRoLayerCtrl::GetFilteringLayer(int i) const {
  if (i < 0) return nullptr;
  for (int k = 0; k < GetCount(); ++k) {
    CRoLayer* p = GetAt(k);
    if (p != nullptr && IsFiltering(p->GetNo()) && i-- == 0) return p;
  }
  return nullptr;
}

int CRoLayerCtrl::GetFilteringIndex(int number) const {
  const int index = GetIndex(number);
  if (index < 0 || !IsFiltering(number)) return -1;
  int n = 0;
  for (int k = 0; k < index; ++k)
    if (const CRoLayer* p = GetAt(k)) n += IsFiltering(p->GetNo());
  return n;
}

int CRoLayerCtrl::IsVisible(int number) const {
  if (m_nVisibleLock >= 0) return number == m_nVisibleLock ? 1 : 0;
  return IsVisible(number, GetLayer(number));
}

int CRoLayerCtrl::IsVisible(int number, const CRoLayer* p) const {
  if (m_nVisibleLock >= 0) return number == m_nVisibleLock ? 1 : 0;
  if (p == nullptr) return 0;
  if (m_nPrinting) return p->IsPrint() ? 1 : 0;
  if (IsActive(number)) return 1;
  if (p->GetCondition() == 0) return 0;
  if (m_nOutsideVisible) return 1;
  return IsFiltering(number);
}

int CRoLayerCtrl::IsEnabled(int number) const {
  const CRoLayer* p = GetLayer(number);
  if (p == nullptr) return 0;
  if (!m_nPrinting && IsActive(number)) return 1;
  if (p->GetCondition() != 2) return 0;
  if (m_nOutsideVisible) return 1;
  return IsFiltering(number);
}

int CRoLayerCtrl::IsTarget(int number) const {
  if (GetLayer(number) == nullptr) return 0;
  if (!m_nPrinting && IsActive(number)) return 1;
  if (number >= NO_LAYER) return 0;
  return IsFiltering(number);
}

DPoint CRoLayerCtrl::GetScale(int number) const {
  const CRoLayer* p = GetLayer(number);
  return p != nullptr ? p->GetScale() : DPoint{1.0, 1.0};
}

// ---- target tables ----

int CRoLayerCtrl::TargetTableTest(const int* table, int layer) {
  if (table == nullptr) return 1;
  const int index = layer == 0xFFFF ? 0 : layer + 1;
  return index >= 0 && index < table[-1] && table[index] != 0 ? 1 : 0;
}

int* CRoLayerCtrl::TargetTableCreate(int mode, const DPoint* scale, DWORD flags) {
  int* table = nullptr;
  TargetTableReset(table, mode, scale, flags);
  return table;
}

void CRoLayerCtrl::TargetTableReset(int*& table, int mode, const DPoint* scale, DWORD flags) {
  const int n = GetMaxNo() + 2;
  if (table != nullptr && table[-1] < n) TargetTableDestroy(table);
  if (table == nullptr) {
    int* block = new int[static_cast<size_t>(n) + 1];
    block[0] = n;
    table = block + 1;
  }
  for (int i = 0; i < n; ++i) table[i] = 0;
  table[0] = 1;
  if (mode <= 2) {
    const DWORD mask = flags & (LAYER_PRINT | LAYER_SCALEXY | LAYER_NOTARGET | LAYER_USED);
    for (int i = 0; i < GetCount(); ++i) {
      const CRoLayer* p = GetAt(i);
      if (p == nullptr) continue;
      const int no = p->GetNo();
      if (mode == 1 && !IsVisible(no)) continue;
      if (mode == 2 && !IsEnabled(no)) continue;
      if (scale != nullptr) {
        const DPoint s = p->GetScale();
        if (s.x != scale->x || s.y != scale->y) continue;
      }
      if ((p->GetFlags() & mask) != mask) continue;
      table[no + 1] = 1;
    }
  }
  table[GetActive() + 1] = 1;
}

void CRoLayerCtrl::TargetTableDestroy(int*& table) {
  if (table == nullptr) return;
  delete[] (table - 1);
  table = nullptr;
}

// ---- filter loop and bulk operations ----

int CRoLayerCtrl::FilterLoop(CRoFilter* filter, int used, int (*visitor)(CRoLayer*, long), long data) {
  const int count = GetCount();
  int result = 0;
  for (int i = 0; i < count && i < GetCount(); ++i) {
    CRoLayer* p = GetAt(i);
    if (p == nullptr) continue;
    if (filter != nullptr && !filter->Filterring(p, 1)) continue;
    if (used >= 0 && (p->IsUsed() != 0) != (used != 0)) continue;
    const int r = visitor(p, data);
    if (r < 0) return r;
    if (r > 0) result = r;
  }
  return result;
}

namespace RoLayerVisibility_detail {
struct Bulk {
  int count = 0;
  int value = 0;
  Shared shared[4];
};
int VisitCount(CRoLayer*, long data) {
  ++reinterpret_cast<Bulk*>(data)->count;
  return 0;
}
int VisitGetCondition(CRoLayer* p, long data) {
  reinterpret_cast<Bulk*>(data)->shared[0].Take(p->GetCondition());
  return 0;
}
int VisitSetCondition(CRoLayer* p, long data) {
  auto* b = reinterpret_cast<Bulk*>(data);
  p->SetCondition(b->value);
  ++b->count;
  return 0;
}
int VisitGetPrint(CRoLayer* p, long data) {
  reinterpret_cast<Bulk*>(data)->shared[0].Take(p->IsPrint() ? 1 : 0);
  return 0;
}
int VisitSetPrint(CRoLayer* p, long data) {
  auto* b = reinterpret_cast<Bulk*>(data);
  p->SetPrint(b->value);
  ++b->count;
  return 0;
}
int VisitGetScaleXY(CRoLayer* p, long data) {
  reinterpret_cast<Bulk*>(data)->shared[0].Take(static_cast<int>(p->IsScaleXY()));
  return 0;
}
int VisitSetScaleXY(CRoLayer* p, long data) {
  auto* b = reinterpret_cast<Bulk*>(data);
  p->SetScaleXY(b->value);
  ++b->count;
  return 0;
}
struct ScaleArgs {
  int count = 0;
  int v[4] = {};
  Shared shared[4];
};
int VisitSetScale(CRoLayer* p, long data) {
  auto* a = reinterpret_cast<ScaleArgs*>(data);
  p->SetScale(a->v[0], a->v[1], a->v[2], a->v[3]);
  ++a->count;
  return 0;
}
int VisitGetScale(CRoLayer* p, long data) {
  auto* a = reinterpret_cast<ScaleArgs*>(data);
  int v[4];
  p->GetScale(&v[0], &v[1], &v[2], &v[3]);
  for (int k = 0; k < 4; ++k) a->shared[k].Take(v[k]);
  ++a->count;
  return 0;
}
}  // namespace RoLayerVisibility_detail

int CRoLayerCtrl::GetCount(CRoFilter* filter, int) const {
  RoLayerVisibility_detail::Bulk b;
  const_cast<CRoLayerCtrl*>(this)->FilterLoop(filter, -1, RoLayerVisibility_detail::VisitCount,
                                               reinterpret_cast<long>(&b));
  return b.count;
}

int CRoLayerCtrl::GetCondition(CRoFilter* filter) {
  RoLayerVisibility_detail::Bulk b;
  FilterLoop(filter, -1, RoLayerVisibility_detail::VisitGetCondition, reinterpret_cast<long>(&b));
  return b.shared[0].Result();
}

int CRoLayerCtrl::SetCondition(CRoFilter* filter, int condition) {
  RoLayerVisibility_detail::Bulk b;
  b.value = condition;
  FilterLoop(filter, -1, RoLayerVisibility_detail::VisitSetCondition, reinterpret_cast<long>(&b));
  return b.count;
}

int CRoLayerCtrl::GetPrint(CRoFilter* filter) {
  RoLayerVisibility_detail::Bulk b;
  FilterLoop(filter, -1, RoLayerVisibility_detail::VisitGetPrint, reinterpret_cast<long>(&b));
  return b.shared[0].Result();
}

int CRoLayerCtrl::SetPrint(CRoFilter* filter, int on) {
  RoLayerVisibility_detail::Bulk b;
  b.value = on;
  FilterLoop(filter, -1, RoLayerVisibility_detail::VisitSetPrint, reinterpret_cast<long>(&b));
  return b.count;
}

int CRoLayerCtrl::GetScaleXY(CRoFilter* filter) {
  RoLayerVisibility_detail::Bulk b;
  FilterLoop(filter, -1, RoLayerVisibility_detail::VisitGetScaleXY, reinterpret_cast<long>(&b));
  return b.shared[0].Result();
}

int CRoLayerCtrl::SetScaleXY(CRoFilter* filter, int on) {
  RoLayerVisibility_detail::Bulk b;
  b.value = on;
  FilterLoop(filter, -1, RoLayerVisibility_detail::VisitSetScaleXY, reinterpret_cast<long>(&b));
  return b.count;
}

int CRoLayerCtrl::SetScale(CRoFilter* filter, int nx, int dx, int ny, int dy) {
  RoLayerVisibility_detail::ScaleArgs a;
  a.v[0] = nx, a.v[1] = dx, a.v[2] = ny, a.v[3] = dy;
  FilterLoop(filter, -1, RoLayerVisibility_detail::VisitSetScale, reinterpret_cast<long>(&a));
  return a.count;
}

int CRoLayerCtrl::GetScale(CRoFilter* filter, int* nx, int* dx, int* ny, int* dy) {
  RoLayerVisibility_detail::ScaleArgs a;
  FilterLoop(filter, -1, RoLayerVisibility_detail::VisitGetScale, reinterpret_cast<long>(&a));
  int* out[4] = {nx, dx, ny, dy};
  for (int k = 0; k < 4; ++k) {
    if (out[k] == nullptr) continue;
    const int v = a.shared[k].value;
    *out[k] = v == -2 ? -1 : (v == -1 ? 0 : v);
  }
  return a.count;
}
