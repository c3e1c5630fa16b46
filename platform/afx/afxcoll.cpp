#include "afx/afxcoll.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

namespace afxcoll_detail {

void* AllocRaw(size_t count, size_t size) {
  if (size != 0 && count > std::numeric_limits<size_t>::max() / size) AfxThrowMemoryException();
  const size_t bytes = count * size;
  void* p = ::operator new(bytes == 0 ? 1 : bytes, std::nothrow);
  if (p == nullptr) AfxThrowMemoryException();
  return p;
}

void FreeRaw(void* p) { ::operator delete(p); }

void ReadRaw(CArchive& ar, void* p, size_t bytes) {
  BYTE* dst = static_cast<BYTE*>(p);
  while (bytes > 0) {
    const UINT chunk = bytes > 0x40000000u ? 0x40000000u : static_cast<UINT>(bytes);
    ar.EnsureRead(dst, chunk);
    dst += chunk;
    bytes -= chunk;
  }
}

void WriteRaw(CArchive& ar, const void* p, size_t bytes) {
  const BYTE* src = static_cast<const BYTE*>(p);
  while (bytes > 0) {
    const UINT chunk = bytes > 0x40000000u ? 0x40000000u : static_cast<UINT>(bytes);
    ar.Write(src, chunk);
    src += chunk;
    bytes -= chunk;
  }
}

namespace {
constexpr size_t RoundUp(size_t n) {
  constexpr size_t a = alignof(std::max_align_t);
  return (n + a - 1) / a * a;
}
}  // namespace

NodePool::NodePool(size_t cbElement, INT_PTR nBlockSize)
    : m_cbElement(cbElement < sizeof(FreeSlot) ? sizeof(FreeSlot) : cbElement),
      m_cbHeader(RoundUp(sizeof(Block))),
      m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10) {}

void* NodePool::Alloc() {
  if (m_pFree == nullptr) {
    const size_t n = static_cast<size_t>(m_nBlockSize);
    if (n > (std::numeric_limits<size_t>::max() - m_cbHeader) / m_cbElement) AfxThrowMemoryException();
    BYTE* raw = static_cast<BYTE*>(AllocRaw(1, m_cbHeader + n * m_cbElement));
    m_pBlocks = ::new (raw) Block{m_pBlocks};
    // Chain the slots so that the first slot of the block is handed out first.
    BYTE* data = raw + m_cbHeader;
    for (size_t i = n; i-- > 0;) m_pFree = ::new (data + i * m_cbElement) FreeSlot{m_pFree};
  }
  FreeSlot* slot = m_pFree;
  m_pFree = slot->pNext;
  return slot;
}

void NodePool::Free(void* p) { m_pFree = ::new (p) FreeSlot{m_pFree}; }

void NodePool::FreeAll() {
  while (m_pBlocks != nullptr) {
    Block* next = m_pBlocks->pNext;
    FreeRaw(m_pBlocks);
    m_pBlocks = next;
  }
  m_pFree = nullptr;
}

}  // namespace afxcoll_detail

IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)

void CObArray::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_nSize));
    for (INT_PTR i = 0; i < m_nSize; i++) ar.WriteObject(m_pData[i]);
  } else {
    LoadElements(ar.ReadCount(), [&ar](CObject** p, INT_PTR n) {
      for (INT_PTR i = 0; i < n; i++) p[i] = ar.ReadObject(nullptr);
    });
  }
}

void CPtrArray::Serialize(CArchive& ar) { CObject::Serialize(ar); }
void CUIntArray::Serialize(CArchive& ar) { CObject::Serialize(ar); }
void CPtrList::Serialize(CArchive& ar) { CObject::Serialize(ar); }
void CMapWordToPtr::Serialize(CArchive& ar) { CObject::Serialize(ar); }
void CMapPtrToWord::Serialize(CArchive& ar) { CObject::Serialize(ar); }
void CMapPtrToPtr::Serialize(CArchive& ar) { CObject::Serialize(ar); }
void CMapStringToPtr::Serialize(CArchive& ar) { CObject::Serialize(ar); }

void CObList::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
    for (CNode* pNode = m_pNodeHead; pNode != nullptr; pNode = pNode->pNext) ar.WriteObject(pNode->data);
  } else {
    DWORD_PTR nNewCount = ar.ReadCount();
    while (nNewCount--) AddTail(ar.ReadObject(nullptr));
  }
}

void CMapWordToOb::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
    for (const CPair* p = PGetFirstAssoc(); p != nullptr; p = PGetNextAssoc(p)) {
      ar << p->key;
      ar.WriteObject(p->value);
    }
  } else {
    DWORD_PTR nNewCount = ar.ReadCount();
    while (nNewCount--) {
      WORD key = 0;
      ar >> key;
      CObject* value = ar.ReadObject(nullptr);
      SetAt(key, value);
    }
  }
}

void CMapStringToOb::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
    for (const CPair* p = PGetFirstAssoc(); p != nullptr; p = PGetNextAssoc(p)) {
      ar << p->key;
      ar.WriteObject(p->value);
    }
  } else {
    DWORD_PTR nNewCount = ar.ReadCount();
    while (nNewCount--) {
      CString key;
      ar >> key;
      CObject* value = ar.ReadObject(nullptr);
      SetAt(key, value);
    }
  }
}
