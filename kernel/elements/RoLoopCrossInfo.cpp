#include "elements/RoLoopCrossInfo.h"

#include <algorithm>
#include <new>

#include "afx/afxexcept.h"

int RoLoopCrossInfoCompareX(const void* a, const void* b) {
  const double xa = static_cast<const LoopCrossInfo*>(a)->point.x;
  const double xb = static_cast<const LoopCrossInfo*>(b)->point.x;
  if (xa > xb) return 1;
  if (xa < xb) return -1;
  return 0;
}

CRoLoopCrossInfoArray::CRoLoopCrossInfoArray(int n) {
  for (int i = 0; i < n; ++i) Add(new CLoopCrossInfoList);
}

CRoLoopCrossInfoArray::~CRoLoopCrossInfoArray() { RemoveAll(); }

void CRoLoopCrossInfoArray::Remove(int index) {
  if (index < 0) {
    RemoveAll();
    return;
  }
  if (index >= GetSize()) AfxThrowInvalidArgException();
  delete GetAt(index);
  RemoveAt(index);
}

void CRoLoopCrossInfoArray::RemoveAll() {
  while (GetSize() > 0) {
    delete GetAt(0);
    RemoveAt(0);
  }
}

int CRoLoopCrossInfoArray::AddDt(const CLoopCrossInfoList& list) {
  auto* copy = new (std::nothrow) CLoopCrossInfoList;
  if (copy == nullptr) return -1;
  copy->Copy(list);
  return Add(copy);
}

int CRoLoopCrossInfoArray::Add(CLoopCrossInfoList* list) {
  return static_cast<int>(CTypedPtrArray<CObArray, CLoopCrossInfoList*>::Add(list));
}

CLoopCrossInfoList* CRoLoopCrossInfoArray::GetDt(int index) const {
  if (index < 0 || index >= GetSize()) AfxThrowInvalidArgException();
  return GetAt(index);
}

void CRoLoopCrossInfoArray::SortCrossInfoX(CLoopCrossInfoList* list) {
  if (list == nullptr || list->GetData() == nullptr) return;
  LoopCrossInfo* first = list->GetData();
  std::stable_sort(first, first + list->GetSize(), [](const LoopCrossInfo& a, const LoopCrossInfo& b) {
    return RoLoopCrossInfoCompareX(&a, &b) < 0;
  });
}
