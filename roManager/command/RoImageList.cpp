#include "command/RoImageList.h"

#include <cstdint>

#include "ui/uiframe.h"

IMPLEMENT_DYNCREATE(CRoImageList, CImageList)

namespace {

int IndexOf(void* p) { return static_cast<int>(reinterpret_cast<intptr_t>(p)); }
void* AsValue(int index) { return reinterpret_cast<void*>(static_cast<intptr_t>(index)); }

}  // namespace

CRoImageList::CRoImageList() : m_mapNames(10) { m_mapNames.InitHashTable(17, FALSE); }

CRoImageList::~CRoImageList() { RemoveAll(); }

int CRoImageList::CreateList() {
  if (!CImageList::Create(m_sizeItem.cx, m_sizeItem.cy, ILC_COLORDDB, m_nInitial, m_nGrow)) return 0;
  SetBkColor(RGB(0, 0, 0));
  return 1;
}

int CRoImageList::Create(int cx, int cy, int nInitial, int nGrow) {
  RemoveAll();
  if (cx > 0) m_sizeItem.cx = cx;
  if (cy > 0) m_sizeItem.cy = cy;
  if (nInitial > 0) m_nInitial = nInitial;
  if (nGrow > 0) m_nGrow = nGrow;
  return CreateList();
}

int CRoImageList::Add(HBITMAP hBitmap, const char* lpszName) {
  if (lpszName == nullptr) return -1;
  Remove(lpszName);
  if (m_hImageList == nullptr) CreateList();
  int index = CImageList::Add(hBitmap, RGB(0, 0, 0));
  if (index < 0) {
    // The list may be broken: make it anew from the stored values and try once
    // more. The pictures are a cache that their owners draw again.
    RemoveAll();
    CreateList();
    index = CImageList::Add(hBitmap, RGB(0, 0, 0));
    if (index < 0) return index;
  }
  m_mapNames.SetAt(lpszName, AsValue(index));
  return index;
}

int CRoImageList::Remove(const char* lpszName) {
  if (lpszName == nullptr) return 0;
  void* value = nullptr;
  if (!m_mapNames.Lookup(lpszName, value)) return 0;
  int removed = IndexOf(value);
  if (removed < 0) return 0;
  int last = GetImageCount() - 1;
  CImageList::Remove(removed);
  m_mapNames.RemoveKey(lpszName);
  if (removed != last) {
    POSITION pos = m_mapNames.GetStartPosition();
    while (pos != nullptr) {
      CString name;
      void* other = nullptr;
      m_mapNames.GetNextAssoc(pos, name, other);
      if (IndexOf(other) > removed) m_mapNames.SetAt(name, AsValue(IndexOf(other) - 1));
    }
  }
  return 1;
}

void CRoImageList::RemoveAll() {
  DeleteImageList();
  m_mapNames.RemoveAll();
}

int CRoImageList::Draw(CDC* pDC, const char* lpszName, POINT pt) {
  int index = GetIndex(lpszName);
  if (index < 0) return 0;
  return CImageList::Draw(pDC, index, pt, ILD_NORMAL);
}

int CRoImageList::GetIndex(const char* lpszName) const {
  if (lpszName == nullptr) return -1;
  void* value = nullptr;
  return m_mapNames.Lookup(lpszName, value) ? IndexOf(value) : -1;
}
