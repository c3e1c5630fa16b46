// Collection templates of the class library: CArray, CList, CMap and the typed
// pointer wrappers CTypedPtrArray, CTypedPtrList, CTypedPtrMap.
//
// Layout and behaviour follow the class library: arrays grow by the
// library's rule, lists and maps take their nodes from blocks (10 per block by
// default), maps hash into 17 buckets by default, put a new association at the
// head of its bucket's chain and iterate buckets 0..n-1, each chain from its head.
// Unlike the library, elements of class type are moved with their own
// constructors (never bit-copied), and an element passed by reference that
// lives inside the array being grown is copied before the buffer moves.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "win/wintypes.h"

// Opaque iteration position of lists and maps.
typedef struct __POSITION {
}* POSITION;
#define BEFORE_START_POSITION ((POSITION)-1L)

namespace afxcoll_detail {

// Raw storage of `bytes`; throws CMemoryException* when it cannot be had.
void* AllocRaw(size_t count, size_t size);
void FreeRaw(void* p);

// Fixed-size slots carved from blocks of nBlockSize, kept on a free list.
// All blocks are released together by FreeAll.
class NodePool {
 public:
  NodePool(size_t cbElement, INT_PTR nBlockSize);
  ~NodePool() { FreeAll(); }
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  void* Alloc();
  void Free(void* p);
  void FreeAll();
  INT_PTR GetBlockSize() const { return m_nBlockSize; }

 private:
  struct Block {
    Block* pNext;
  };
  struct FreeSlot {
    FreeSlot* pNext;
  };
  size_t m_cbElement;
  size_t m_cbHeader;
  INT_PTR m_nBlockSize;
  Block* m_pBlocks = nullptr;
  FreeSlot* m_pFree = nullptr;
};

// Elements are zero-filled, then default-constructed, as the class library does.
template <class TYPE>
void ConstructElements(TYPE* p, INT_PTR n) {
  if (n <= 0) return;
  std::memset(static_cast<void*>(p), 0, static_cast<size_t>(n) * sizeof(TYPE));
  if constexpr (!std::is_trivially_default_constructible_v<TYPE>) {
    for (INT_PTR i = 0; i < n; i++) ::new (static_cast<void*>(p + i)) TYPE;
  }
}

template <class TYPE>
void DestructElements(TYPE* p, INT_PTR n) {
  if constexpr (!std::is_trivially_destructible_v<TYPE>) {
    for (INT_PTR i = 0; i < n; i++) p[i].~TYPE();
  }
}

// Moves n elements into raw storage at dst and ends their lives at src.
template <class TYPE>
void RelocateElements(TYPE* dst, TYPE* src, INT_PTR n) {
  if (n <= 0) return;
  if constexpr (std::is_trivially_copyable_v<TYPE>) {
    std::memcpy(static_cast<void*>(dst), static_cast<const void*>(src), static_cast<size_t>(n) * sizeof(TYPE));
  } else {
    for (INT_PTR i = 0; i < n; i++) {
      ::new (static_cast<void*>(dst + i)) TYPE(std::move(src[i]));
      src[i].~TYPE();
    }
  }
}

// Raw element bytes; reading throws CArchiveException* (endOfFile) when short.
void ReadRaw(CArchive& ar, void* p, size_t bytes);
void WriteRaw(CArchive& ar, const void* p, size_t bytes);

// The hash of the class library's HashKey over a 32-bit long.
inline UINT HashLong(int32_t key) {
  const int32_t quot = key / 127773;
  const int32_t rem = key % 127773;
  int64_t h = int64_t{16807} * rem - int64_t{2836} * quot;
  if (h < 0) h += 2147483647;
  return static_cast<UINT>(h);
}

// The class library's string hash: nHash = nHash * 33 + ch over the bytes,
// each taken as a signed char (as the class library's char is).
inline UINT HashString(const char* key) {
  if (key == nullptr) AfxThrowInvalidArgException();
  UINT nHash = 0;
  while (*key) nHash = (nHash << 5) + nHash + static_cast<UINT>(static_cast<int>(static_cast<signed char>(*key++)));
  return nHash;
}

template <class T>
inline constexpr bool is_char_pointer_v =
    std::is_pointer_v<T> && std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>;

}  // namespace afxcoll_detail

// Hash of a map key (specialise for other key types). Integral, enumeration
// and pointer keys: the class library's template hash over the value taken
// as a 32-bit long (pointers by their low 32 bits; 64-bit integers hash both
// halves and combine them with XOR). Text keys (char pointers, CString): the
// class library's string hash.
template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key) {
  using K = std::remove_cvref_t<ARG_KEY>;
  if constexpr (std::is_same_v<K, CString>) {
    return afxcoll_detail::HashString(key.GetString());
  } else if constexpr (afxcoll_detail::is_char_pointer_v<K>) {
    return afxcoll_detail::HashString(key);
  } else if constexpr (std::is_pointer_v<K>) {
    return afxcoll_detail::HashLong(static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key))));
  } else if constexpr (std::is_enum_v<K>) {
    return HashKey<std::underlying_type_t<K>>(static_cast<std::underlying_type_t<K>>(key));
  } else if constexpr (std::is_integral_v<K> && sizeof(K) > 4) {
    const uint64_t v = static_cast<uint64_t>(key);
    return afxcoll_detail::HashLong(static_cast<int32_t>(static_cast<uint32_t>(v))) ^
           afxcoll_detail::HashLong(static_cast<int32_t>(static_cast<uint32_t>(v >> 32)));
  } else if constexpr (std::is_integral_v<K>) {
    return afxcoll_detail::HashLong(static_cast<int32_t>(static_cast<uint32_t>(key)));
  } else if constexpr (std::is_floating_point_v<K>) {
    // The class library truncates to long; values a long cannot hold hash as 0.
    const bool fits = key > -2147483649.0 && key < 2147483648.0;
    return afxcoll_detail::HashLong(fits ? static_cast<int32_t>(key) : 0);
  } else {
    static_assert(sizeof(K) == 0, "HashKey needs a specialisation for this key type");
    return 0;
  }
}

template <class TYPE, class ARG_TYPE>
inline BOOL CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2) {
  return *pElement1 == *pElement2;
}

// Stored form of nCount elements (specialise for other element types). The
// default writes the raw bytes of plain types (sizeof(TYPE) * nCount), as the
// class library does; types with archive operators (CString) go through them.
template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount) {
  if (nCount <= 0) return;
  if constexpr (std::is_trivially_copyable_v<TYPE>) {
    if (ar.IsStoring())
      afxcoll_detail::WriteRaw(ar, pElements, static_cast<size_t>(nCount) * sizeof(TYPE));
    else
      afxcoll_detail::ReadRaw(ar, pElements, static_cast<size_t>(nCount) * sizeof(TYPE));
  } else if constexpr (requires(CArchive & a, TYPE & t) {
                         a << t;
                         a >> t;
                       }) {
    for (INT_PTR i = 0; i < nCount; i++) {
      if (ar.IsStoring())
        ar << pElements[i];
      else
        ar >> pElements[i];
    }
  } else {
    AfxThrowNotSupportedException();
  }
}

/////////////////////////////////////////////////////////////////////////////
// CArray

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
 public:
  typedef TYPE BASE_TYPE;
  typedef ARG_TYPE BASE_ARG_TYPE;

  CArray() = default;
  ~CArray() override { SetSize(0, -1); }
  CArray(const CArray&) = delete;
  CArray& operator=(const CArray&) = delete;

  INT_PTR GetSize() const { return m_nSize; }
  INT_PTR GetCount() const { return m_nSize; }
  BOOL IsEmpty() const { return m_nSize == 0; }
  INT_PTR GetUpperBound() const { return m_nSize - 1; }
  // Elements the buffer holds before it has to grow.
  INT_PTR GetAllocSize() const { return m_nMaxSize; }

  // nGrowBy: -1 keeps the current step; 0 (the initial step) grows by
  // size / 8, at least 4 and at most 1024 elements.
  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);
  void FreeExtra();
  void RemoveAll() { SetSize(0, -1); }

  const TYPE& GetAt(INT_PTR nIndex) const {
    CheckIndex(nIndex);
    return m_pData[nIndex];
  }
  TYPE& GetAt(INT_PTR nIndex) {
    CheckIndex(nIndex);
    return m_pData[nIndex];
  }
  void SetAt(INT_PTR nIndex, ARG_TYPE newElement) {
    CheckIndex(nIndex);
    m_pData[nIndex] = newElement;
  }
  const TYPE& ElementAt(INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& ElementAt(INT_PTR nIndex) { return GetAt(nIndex); }
  const TYPE* GetData() const { return m_pData; }
  TYPE* GetData() { return m_pData; }

  void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement);
  INT_PTR Add(ARG_TYPE newElement) {
    const INT_PTR nIndex = m_nSize;
    SetAtGrow(nIndex, newElement);
    return nIndex;
  }
  // Appends a copy of src (not the array itself); returns the first new index.
  INT_PTR Append(const CArray& src);
  void Copy(const CArray& src);

  const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return GetAt(nIndex); }

  // nIndex may be the size (append) or beyond it (the gap is default elements).
  void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1);
  void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray);
  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1);

  // The count form, then the elements through SerializeElements.
  void Serialize(CArchive& ar) override;

 protected:
  void CheckIndex(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= m_nSize) AfxThrowInvalidArgException();
  }
  // Reallocates to exactly nNewMax slots (>= m_nSize).
  void Reallocate(INT_PTR nNewMax);
  // Loads nCount elements with readRange(first, count), growing the buffer
  // in steps so that a damaged count meets the end of the data before it
  // allocates more than the data could hold.
  template <class READ>
  void LoadElements(DWORD_PTR nCount, READ readRange);

  TYPE* m_pData = nullptr;
  INT_PTR m_nSize = 0;
  INT_PTR m_nMaxSize = 0;
  INT_PTR m_nGrowBy = 0;
};

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Reallocate(INT_PTR nNewMax) {
  TYPE* pNewData = nullptr;
  if (nNewMax > 0) pNewData = static_cast<TYPE*>(afxcoll_detail::AllocRaw(static_cast<size_t>(nNewMax), sizeof(TYPE)));
  afxcoll_detail::RelocateElements(pNewData, m_pData, m_nSize);
  afxcoll_detail::FreeRaw(m_pData);
  m_pData = pNewData;
  m_nMaxSize = nNewMax;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(INT_PTR nNewSize, INT_PTR nGrowBy) {
  if (nNewSize < 0) AfxThrowInvalidArgException();
  if (nGrowBy >= 0) m_nGrowBy = nGrowBy;

  if (nNewSize == 0) {
    afxcoll_detail::DestructElements(m_pData, m_nSize);
    afxcoll_detail::FreeRaw(m_pData);
    m_pData = nullptr;
    m_nSize = m_nMaxSize = 0;
  } else if (m_pData == nullptr) {
    const INT_PTR nAllocSize = nNewSize > m_nGrowBy ? nNewSize : m_nGrowBy;
    m_pData = static_cast<TYPE*>(afxcoll_detail::AllocRaw(static_cast<size_t>(nAllocSize), sizeof(TYPE)));
    m_nMaxSize = nAllocSize;
    afxcoll_detail::ConstructElements(m_pData, nNewSize);
    m_nSize = nNewSize;
  } else if (nNewSize <= m_nMaxSize) {
    if (nNewSize > m_nSize)
      afxcoll_detail::ConstructElements(m_pData + m_nSize, nNewSize - m_nSize);
    else
      afxcoll_detail::DestructElements(m_pData + nNewSize, m_nSize - nNewSize);
    m_nSize = nNewSize;
  } else {
    INT_PTR nGrowArrayBy = m_nGrowBy;
    if (nGrowArrayBy == 0) {
      nGrowArrayBy = m_nSize / 8;
      nGrowArrayBy = nGrowArrayBy < 4 ? 4 : (nGrowArrayBy > 1024 ? 1024 : nGrowArrayBy);
    }
    INT_PTR nNewMax;
    if (nNewSize < m_nMaxSize + nGrowArrayBy)
      nNewMax = m_nMaxSize + nGrowArrayBy;
    else
      nNewMax = nNewSize;
    Reallocate(nNewMax);
    afxcoll_detail::ConstructElements(m_pData + m_nSize, nNewSize - m_nSize);
    m_nSize = nNewSize;
  }
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::FreeExtra() {
  if (m_nSize != m_nMaxSize) Reallocate(m_nSize);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement) {
  if (nIndex < 0) AfxThrowInvalidArgException();
  if (nIndex >= m_nSize) {
    if constexpr (std::is_reference_v<ARG_TYPE>) {
      const TYPE* p = std::addressof(newElement);
      const std::less<const TYPE*> before;
      if (nIndex >= m_nMaxSize && !before(p, m_pData) && before(p, m_pData + m_nSize)) {
        // The element lives in the buffer about to move: take a copy first.
        TYPE copy(newElement);
        SetSize(nIndex + 1, -1);
        m_pData[nIndex] = std::move(copy);
        return;
      }
    }
    SetSize(nIndex + 1, -1);
  }
  m_pData[nIndex] = newElement;
}

template <class TYPE, class ARG_TYPE>
INT_PTR CArray<TYPE, ARG_TYPE>::Append(const CArray& src) {
  if (this == &src) AfxThrowInvalidArgException();
  const INT_PTR nOldSize = m_nSize;
  SetSize(m_nSize + src.m_nSize, -1);
  for (INT_PTR i = 0; i < src.m_nSize; i++) m_pData[nOldSize + i] = src.m_pData[i];
  return nOldSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src) {
  if (this == &src) return;
  SetSize(src.m_nSize, -1);
  for (INT_PTR i = 0; i < src.m_nSize; i++) m_pData[i] = src.m_pData[i];
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount) {
  if (nIndex < 0 || nCount <= 0) AfxThrowInvalidArgException();
  // The element may live in this array: shifting or growing would change it.
  TYPE value(newElement);
  if (nIndex >= m_nSize) {
    SetSize(nIndex + nCount, -1);
  } else {
    const INT_PTR nOldSize = m_nSize;
    SetSize(m_nSize + nCount, -1);
    if constexpr (std::is_trivially_copyable_v<TYPE>) {
      std::memmove(static_cast<void*>(m_pData + nIndex + nCount), static_cast<const void*>(m_pData + nIndex),
                   static_cast<size_t>(nOldSize - nIndex) * sizeof(TYPE));
    } else {
      std::move_backward(m_pData + nIndex, m_pData + nOldSize, m_pData + nOldSize + nCount);
    }
  }
  for (INT_PTR i = 0; i < nCount; i++) m_pData[nIndex + i] = value;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
  if (pNewArray == nullptr || nStartIndex < 0) AfxThrowInvalidArgException();
  const INT_PTR nCount = pNewArray->GetSize();
  if (nCount <= 0) return;
  if (pNewArray == this) {
    // Inserting an array into itself: work from a snapshot.
    CArray snapshot;
    snapshot.Copy(*this);
    InsertAt(nStartIndex, &snapshot);
    return;
  }
  TYPE first(pNewArray->m_pData[0]);
  InsertAt(nStartIndex, first, nCount);
  for (INT_PTR i = 1; i < nCount; i++) m_pData[nStartIndex + i] = pNewArray->m_pData[i];
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(INT_PTR nIndex, INT_PTR nCount) {
  if (nIndex < 0 || nCount < 0 || nCount > m_nSize - nIndex) AfxThrowInvalidArgException();
  const INT_PTR nMoveCount = m_nSize - (nIndex + nCount);
  if constexpr (std::is_trivially_copyable_v<TYPE>) {
    if (nMoveCount > 0)
      std::memmove(static_cast<void*>(m_pData + nIndex), static_cast<const void*>(m_pData + nIndex + nCount),
                   static_cast<size_t>(nMoveCount) * sizeof(TYPE));
  } else {
    std::move(m_pData + nIndex + nCount, m_pData + m_nSize, m_pData + nIndex);
  }
  afxcoll_detail::DestructElements(m_pData + m_nSize - nCount, nCount);
  m_nSize -= nCount;
}

template <class TYPE, class ARG_TYPE>
template <class READ>
void CArray<TYPE, ARG_TYPE>::LoadElements(DWORD_PTR nCount, READ readRange) {
  // Up to about a megabyte is sized at once, as the class library does.
  constexpr INT_PTR kStep = sizeof(TYPE) >= (1 << 20) ? 1 : (1 << 20) / static_cast<INT_PTR>(sizeof(TYPE));
  const INT_PTR nTotal = static_cast<INT_PTR>(nCount);
  if (nTotal <= kStep) {
    SetSize(nTotal, -1);
    readRange(m_pData, nTotal);
    return;
  }
  SetSize(0, -1);
  INT_PTR nDone = 0;
  while (nDone < nTotal) {
    const INT_PTR nStep = nTotal - nDone < kStep ? nTotal - nDone : kStep;
    if (nDone + nStep > m_nMaxSize) {
      INT_PTR nNewMax = m_nMaxSize * 2;
      if (nNewMax < nDone + nStep) nNewMax = nDone + nStep;
      if (nNewMax > nTotal) nNewMax = nTotal;
      Reallocate(nNewMax);
    }
    SetSize(nDone + nStep, -1);
    readRange(m_pData + nDone, nStep);
    nDone += nStep;
  }
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_nSize));
    SerializeElements<TYPE>(ar, m_pData, m_nSize);
  } else {
    const DWORD_PTR nNewSize = ar.ReadCount();
    LoadElements(nNewSize, [&ar](TYPE* p, INT_PTR n) { SerializeElements<TYPE>(ar, p, n); });
  }
}

/////////////////////////////////////////////////////////////////////////////
// CList

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
 protected:
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };

 public:
  typedef TYPE BASE_TYPE;
  typedef ARG_TYPE BASE_ARG_TYPE;

  explicit CList(INT_PTR nBlockSize = 10) : m_pool(sizeof(CNode), nBlockSize) {}
  ~CList() override { RemoveAll(); }
  CList(const CList&) = delete;
  CList& operator=(const CList&) = delete;

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  // The head or tail element; an empty list throws CInvalidArgException*.
  TYPE& GetHead() { return CheckNode(m_pNodeHead)->data; }
  const TYPE& GetHead() const { return CheckNode(m_pNodeHead)->data; }
  TYPE& GetTail() { return CheckNode(m_pNodeTail)->data; }
  const TYPE& GetTail() const { return CheckNode(m_pNodeTail)->data; }

  TYPE RemoveHead();
  TYPE RemoveTail();

  POSITION AddHead(ARG_TYPE newElement);
  POSITION AddTail(ARG_TYPE newElement);
  // Adds copies of another list's elements in their order (the list may be this one).
  void AddHead(const CList* pNewList);
  void AddTail(const CList* pNewList);

  void RemoveAll();

  POSITION GetHeadPosition() const { return reinterpret_cast<POSITION>(m_pNodeHead); }
  POSITION GetTailPosition() const { return reinterpret_cast<POSITION>(m_pNodeTail); }
  // Returns the element at rPosition and moves it on (null after the last);
  // a null position throws CInvalidArgException*.
  TYPE& GetNext(POSITION& rPosition) {
    CNode* pNode = CheckNode(ToNode(rPosition));
    rPosition = reinterpret_cast<POSITION>(pNode->pNext);
    return pNode->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    CNode* pNode = CheckNode(ToNode(rPosition));
    rPosition = reinterpret_cast<POSITION>(pNode->pNext);
    return pNode->data;
  }
  TYPE& GetPrev(POSITION& rPosition) {
    CNode* pNode = CheckNode(ToNode(rPosition));
    rPosition = reinterpret_cast<POSITION>(pNode->pPrev);
    return pNode->data;
  }
  const TYPE& GetPrev(POSITION& rPosition) const {
    CNode* pNode = CheckNode(ToNode(rPosition));
    rPosition = reinterpret_cast<POSITION>(pNode->pPrev);
    return pNode->data;
  }

  TYPE& GetAt(POSITION position) { return CheckNode(ToNode(position))->data; }
  const TYPE& GetAt(POSITION position) const { return CheckNode(ToNode(position))->data; }
  void SetAt(POSITION pos, ARG_TYPE newElement) { CheckNode(ToNode(pos))->data = newElement; }
  void RemoveAt(POSITION position);

  // A null position inserts at the head (InsertBefore) or tail (InsertAfter).
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement);

  // First element equal to searchValue after startAfter (from the head when
  // null); null when there is none.
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const;
  // Position of the element with that index, null when out of range.
  POSITION FindIndex(INT_PTR nIndex) const;

  void Serialize(CArchive& ar) override;

 protected:
  static CNode* ToNode(POSITION pos) { return reinterpret_cast<CNode*>(pos); }
  static CNode* CheckNode(CNode* pNode) {
    if (pNode == nullptr) AfxThrowInvalidArgException();
    return pNode;
  }
  CNode* NewNode(CNode* pPrev, CNode* pNext);
  void FreeNode(CNode* pNode);

  CNode* m_pNodeHead = nullptr;
  CNode* m_pNodeTail = nullptr;
  INT_PTR m_nCount = 0;
  afxcoll_detail::NodePool m_pool;
};

template <class TYPE, class ARG_TYPE>
typename CList<TYPE, ARG_TYPE>::CNode* CList<TYPE, ARG_TYPE>::NewNode(CNode* pPrev, CNode* pNext) {
  void* raw = m_pool.Alloc();
  // Zero-filled, then the element default-constructed, as the class library does.
  std::memset(raw, 0, sizeof(CNode));
  CNode* pNode;
  try {
    pNode = ::new (raw) CNode;
  } catch (...) {
    m_pool.Free(raw);
    throw;
  }
  pNode->pPrev = pPrev;
  pNode->pNext = pNext;
  m_nCount++;
  return pNode;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::FreeNode(CNode* pNode) {
  pNode->~CNode();
  m_pool.Free(pNode);
  m_nCount--;
  // The last node gone: give every block back.
  if (m_nCount == 0) RemoveAll();
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::AddHead(ARG_TYPE newElement) {
  CNode* pNewNode = NewNode(nullptr, m_pNodeHead);
  pNewNode->data = newElement;
  if (m_pNodeHead != nullptr)
    m_pNodeHead->pPrev = pNewNode;
  else
    m_pNodeTail = pNewNode;
  m_pNodeHead = pNewNode;
  return reinterpret_cast<POSITION>(pNewNode);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::AddTail(ARG_TYPE newElement) {
  CNode* pNewNode = NewNode(m_pNodeTail, nullptr);
  pNewNode->data = newElement;
  if (m_pNodeTail != nullptr)
    m_pNodeTail->pNext = pNewNode;
  else
    m_pNodeHead = pNewNode;
  m_pNodeTail = pNewNode;
  return reinterpret_cast<POSITION>(pNewNode);
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddHead(const CList* pNewList) {
  if (pNewList == nullptr) AfxThrowInvalidArgException();
  // Counted walk, so that adding a list to itself ends.
  INT_PTR n = pNewList->m_nCount;
  for (CNode* p = pNewList->m_pNodeTail; n > 0; n--) {
    CNode* pPrev = p->pPrev;
    AddHead(p->data);
    p = pPrev;
  }
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddTail(const CList* pNewList) {
  if (pNewList == nullptr) AfxThrowInvalidArgException();
  INT_PTR n = pNewList->m_nCount;
  for (CNode* p = pNewList->m_pNodeHead; n > 0; n--) {
    CNode* pNext = p->pNext;
    AddTail(p->data);
    p = pNext;
  }
}

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveHead() {
  CNode* pOldNode = CheckNode(m_pNodeHead);
  TYPE returnValue = pOldNode->data;
  m_pNodeHead = pOldNode->pNext;
  if (m_pNodeHead != nullptr)
    m_pNodeHead->pPrev = nullptr;
  else
    m_pNodeTail = nullptr;
  FreeNode(pOldNode);
  return returnValue;
}

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveTail() {
  CNode* pOldNode = CheckNode(m_pNodeTail);
  TYPE returnValue = pOldNode->data;
  m_pNodeTail = pOldNode->pPrev;
  if (m_pNodeTail != nullptr)
    m_pNodeTail->pNext = nullptr;
  else
    m_pNodeHead = nullptr;
  FreeNode(pOldNode);
  return returnValue;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAll() {
  for (CNode* pNode = m_pNodeHead; pNode != nullptr;) {
    CNode* pNext = pNode->pNext;
    pNode->~CNode();
    pNode = pNext;
  }
  m_nCount = 0;
  m_pNodeHead = m_pNodeTail = nullptr;
  m_pool.FreeAll();
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAt(POSITION position) {
  CNode* pOldNode = CheckNode(ToNode(position));
  if (pOldNode == m_pNodeHead)
    m_pNodeHead = pOldNode->pNext;
  else
    pOldNode->pPrev->pNext = pOldNode->pNext;
  if (pOldNode == m_pNodeTail)
    m_pNodeTail = pOldNode->pPrev;
  else
    pOldNode->pNext->pPrev = pOldNode->pPrev;
  FreeNode(pOldNode);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement) {
  if (position == nullptr) return AddHead(newElement);
  CNode* pOldNode = ToNode(position);
  CNode* pNewNode = NewNode(pOldNode->pPrev, pOldNode);
  pNewNode->data = newElement;
  if (pOldNode->pPrev != nullptr)
    pOldNode->pPrev->pNext = pNewNode;
  else
    m_pNodeHead = pNewNode;
  pOldNode->pPrev = pNewNode;
  return reinterpret_cast<POSITION>(pNewNode);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement) {
  if (position == nullptr) return AddTail(newElement);
  CNode* pOldNode = ToNode(position);
  CNode* pNewNode = NewNode(pOldNode, pOldNode->pNext);
  pNewNode->data = newElement;
  if (pOldNode->pNext != nullptr)
    pOldNode->pNext->pPrev = pNewNode;
  else
    m_pNodeTail = pNewNode;
  pOldNode->pNext = pNewNode;
  return reinterpret_cast<POSITION>(pNewNode);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const {
  CNode* pNode = ToNode(startAfter);
  pNode = pNode == nullptr ? m_pNodeHead : pNode->pNext;
  for (; pNode != nullptr; pNode = pNode->pNext) {
    if (CompareElements<TYPE>(&pNode->data, &searchValue)) return reinterpret_cast<POSITION>(pNode);
  }
  return nullptr;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::FindIndex(INT_PTR nIndex) const {
  if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
  CNode* pNode = m_pNodeHead;
  while (nIndex--) pNode = pNode->pNext;
  return reinterpret_cast<POSITION>(pNode);
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
    for (CNode* pNode = m_pNodeHead; pNode != nullptr; pNode = pNode->pNext)
      SerializeElements<TYPE>(ar, &pNode->data, 1);
  } else {
    DWORD_PTR nNewCount = ar.ReadCount();
    while (nNewCount--) {
      TYPE newData[1]{};
      SerializeElements<TYPE>(ar, newData, 1);
      AddTail(newData[0]);
    }
  }
}

/////////////////////////////////////////////////////////////////////////////
// Maps

namespace afxcoll_detail {

// Hash of the template map: HashKey.
struct TemplateHasher {
  template <class ARG_KEY>
  static UINT Hash(ARG_KEY key) {
    return HashKey<ARG_KEY>(key);
  }
};

// Shared body of CMap and the named maps; HASHER picks the hash function.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE, class HASHER>
class MapT : public CObject {
 public:
  typedef KEY BASE_KEY;
  typedef ARG_KEY BASE_ARG_KEY;
  typedef VALUE BASE_VALUE;
  typedef ARG_VALUE BASE_ARG_VALUE;

  struct CPair {
    const KEY key;
    VALUE value;

   protected:
    explicit CPair(ARG_KEY keyval) : key(keyval), value() {}
  };

 protected:
  struct CAssoc : public CPair {
    explicit CAssoc(ARG_KEY keyval) : CPair(keyval) {}
    CAssoc* pNext = nullptr;
    UINT nHashValue = 0;
  };

 public:
  explicit MapT(INT_PTR nBlockSize = 10) : m_pool(sizeof(CAssoc), nBlockSize) {}
  ~MapT() override { RemoveAll(); }
  MapT(const MapT&) = delete;
  MapT& operator=(const MapT&) = delete;

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    UINT nHashBucket, nHashValue;
    const CAssoc* pAssoc = GetAssocAt(key, nHashBucket, nHashValue);
    if (pAssoc == nullptr) return FALSE;
    rValue = pAssoc->value;
    return TRUE;
  }
  const CPair* PLookup(ARG_KEY key) const {
    UINT nHashBucket, nHashValue;
    return GetAssocAt(key, nHashBucket, nHashValue);
  }
  CPair* PLookup(ARG_KEY key) {
    UINT nHashBucket, nHashValue;
    return GetAssocAt(key, nHashBucket, nHashValue);
  }

  // The value of the key, added (zero or default) when it is not there.
  VALUE& operator[](ARG_KEY key);
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
  BOOL RemoveKey(ARG_KEY key);
  void RemoveAll();

  POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
  // Returns the association at rNextPosition and moves it on (null after the
  // last); a null position throws CInvalidArgException*.
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const;
  const CPair* PGetFirstAssoc() const { return FirstAssoc(); }
  CPair* PGetFirstAssoc() { return FirstAssoc(); }
  const CPair* PGetNextAssoc(const CPair* pAssoc) const { return NextAssoc(static_cast<const CAssoc*>(pAssoc)); }
  CPair* PGetNextAssoc(const CPair* pAssoc) { return NextAssoc(static_cast<const CAssoc*>(pAssoc)); }

  UINT GetHashTableSize() const { return m_nHashTableSize; }
  // Sets the number of buckets (0 throws CInvalidArgException*). Existing
  // associations are rehashed into the new table rather than dropped.
  void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);

  void Serialize(CArchive& ar) override;

 protected:
  CAssoc* GetAssocAt(ARG_KEY key, UINT& nHashBucket, UINT& nHashValue) const;
  CAssoc* NewAssoc(ARG_KEY key);
  void FreeAssoc(CAssoc* pAssoc);
  CAssoc* FirstAssoc() const;
  CAssoc* NextAssoc(const CAssoc* pAssoc) const;

  CAssoc** m_pHashTable = nullptr;
  UINT m_nHashTableSize = 17;
  INT_PTR m_nCount = 0;
  NodePool m_pool;
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE, class HASHER>
typename MapT<KEY, ARG_KEY, VALUE, ARG_VALUE, HASHER>::CAssoc* MapT<KEY, ARG_KEY, VALUE, ARG_VALUE, HASHER>::GetAssocAt(
    ARG_KEY key, UINT& nHashBucket, UINT& nHashValue) const {
  nHashValue = HASHER::template Hash<ARG_KEY>(key);
  nHashBucket = nHashValue % m_nHashTableSize;
  if (m_pHashTable == nullptr) return nullptr;
  for (CAssoc* pAssoc = m_pHashTable[nHashBucket]; pAssoc != nullptr; pAssoc = pAssoc->pNext) {
    if (pAssoc->nHashValue == nHashValue && CompareElements<KEY>(&pAssoc->key, &key)) return pAssoc;
  }
  return nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE, class HASHER>
void MapT<KEY, ARG_KEY, VALUE, ARG_VALUE, HASHER>::InitHashTable(UINT nHashSize, BOOL bAllocNow) {
  if (nHashSize == 0) AfxThrowInvalidArgException();
  CAssoc** pNewTable = nullptr;
  if (bAllocNow || m_nCount > 0) {
    pNewTable = static_cast<CAssoc**>(AllocRaw(nHashSize, sizeof(CAssoc*)));
    std::memset(static_cast<void*>(pNewTable), 0, sizeof(CAssoc*) * nHashSize);
  }
  if (m_pHashTable != nullptr) {
    // Rehash walking the old buckets back to front and each chain from its
    // head, so that associations of one new bucket keep their relative order.
    for (UINT nBucket = m_nHashTableSize; nBucket-- > 0;) {
      CAssoc* pAssoc = m_pHashTable[nBucket];
      CAssoc* pReversed = nullptr;
      while (pAssoc != nullptr) {
        CAssoc* pNext = pAssoc->pNext;
        pAssoc->pNext = pReversed;
        pReversed = pAssoc;
        pAssoc = pNext;
      }
      for (pAssoc = pReversed; pAssoc != nullptr;) {
        CAssoc* pNext = pAssoc->pNext;
        const UINT nNewBucket = pAssoc->nHashValue % nHashSize;
        pAssoc->pNext = pNewTable[nNewBucket];
        pNewTable[nNewBucket] = pAssoc;
        pAssoc = pNext;
      }
    }
    FreeRaw(m_pHashTable);
  }
  m_pHashTable = pNewTable;
  m_nHashTableSize = nHashSize;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE, class HASHER>
typename MapT<KEY, ARG_KEY, VALUE, ARG_VALUE, HASHER>::CAssoc* MapT<KEY, ARG_KEY, VALUE, ARG_VALUE, HASHER>::NewAssoc(
    ARG_KEY key) {
  void* raw = m_pool.Alloc();
  std::memset(raw, 0, sizeof(CAssoc));
  CAssoc* pAssoc;
  try {
    pAssoc = ::new (raw) CAssoc(key);
  } catch (...) {
    m_pool.Free(raw);
    throw;
  }
  m_nCount++;
  return pAssoc;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE, class HASHER>
void MapT<KEY, ARG_KEY, VALUE, ARG_VALUE, HASHER>::FreeAssoc(CAssoc* pAssoc) {
  pAssoc->~CAssoc();
  m_pool.Free(pAssoc);
  m_nCount--;
  if (m_nCount == 0) RemoveAll();
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE, class HASHER>
VALUE& MapT<KEY, ARG_KEY, VALUE, ARG_VALUE, HASHER>::operator[](ARG_KEY key) {
  UINT nHashBucket, nHashValue;
  CAssoc* pAssoc = GetAssocAt(key, nHashBucket, nHashValue);
  if (pAssoc == nullptr) {
    if (m_pHashTable == nullptr) InitHashTable(m_nHashTableSize);
    pAssoc = NewAssoc(key);
    pAssoc->nHashValue = nHashValue;
    pAssoc->pNext = m_pHashTable[nHashBucket];
    m_pHashTable[nHashBucket] = pAssoc;
  }
  return pAssoc->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE, class HASHER>
BOOL MapT<KEY, ARG_KEY, VALUE, ARG_VALUE, HASHER>::RemoveKey(ARG_KEY key) {
  if (m_pHashTable == nullptr) return FALSE;
  const UINT nHashValue = HASHER::template Hash<ARG_KEY>(key);
  CAssoc** ppAssocPrev = &m_pHashTable[nHashValue % m_nHashTableSize];
  for (CAssoc* pAssoc = *ppAssocPrev; pAssoc != nullptr; pAssoc = pAssoc->pNext) {
    if (pAssoc->nHashValue == nHashValue && CompareElements<KEY>(&pAssoc->key, &key)) {
      *ppAssocPrev = pAssoc->pNext;
      FreeAssoc(pAssoc);
      return TRUE;
    }
    ppAssocPrev = &pAssoc->pNext;
  }
  return FALSE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE, class HASHER>
void MapT<KEY, ARG_KEY, VALUE, ARG_VALUE, HASHER>::RemoveAll() {
  if (m_pHashTable != nullptr) {
    for (UINT nHash = 0; nHash < m_nHashTableSize; nHash++) {
      for (CAssoc* pAssoc = m_pHashTable[nHash]; pAssoc != nullptr;) {
        CAssoc* pNext = pAssoc->pNext;
        pAssoc->~CAssoc();
        pAssoc = pNext;
      }
    }
    FreeRaw(m_pHashTable);
    m_pHashTable = nullptr;
  }
  m_nCount = 0;
  m_pool.FreeAll();
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE, class HASHER>
typename MapT<KEY, ARG_KEY, VALUE, ARG_VALUE, HASHER>::CAssoc* MapT<KEY, ARG_KEY, VALUE, ARG_VALUE, HASHER>::FirstAssoc()
    const {
  if (m_nCount == 0 || m_pHashTable == nullptr) return nullptr;
  for (UINT nBucket = 0; nBucket < m_nHashTableSize; nBucket++) {
    if (m_pHashTable[nBucket] != nullptr) return m_pHashTable[nBucket];
  }
  return nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE, class HASHER>
typename MapT<KEY, ARG_KEY, VALUE, ARG_VALUE, HASHER>::CAssoc* MapT<KEY, ARG_KEY, VALUE, ARG_VALUE, HASHER>::NextAssoc(
    const CAssoc* pAssoc) const {
  if (pAssoc == nullptr || m_pHashTable == nullptr) return nullptr;
  if (pAssoc->pNext != nullptr) return pAssoc->pNext;
  for (UINT nBucket = pAssoc->nHashValue % m_nHashTableSize + 1; nBucket < m_nHashTableSize; nBucket++) {
    if (m_pHashTable[nBucket] != nullptr) return m_pHashTable[nBucket];
  }
  return nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE, class HASHER>
void MapT<KEY, ARG_KEY, VALUE, ARG_VALUE, HASHER>::GetNextAssoc(POSITION& rNextPosition, KEY& rKey,
                                                                VALUE& rValue) const {
  if (rNextPosition == nullptr || m_pHashTable == nullptr) AfxThrowInvalidArgException();
  const CAssoc* pAssocRet = rNextPosition == BEFORE_START_POSITION ? FirstAssoc()
                                                                    : reinterpret_cast<const CAssoc*>(rNextPosition);
  if (pAssocRet == nullptr) AfxThrowInvalidArgException();
  rNextPosition = reinterpret_cast<POSITION>(NextAssoc(pAssocRet));
  rKey = pAssocRet->key;
  rValue = pAssocRet->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE, class HASHER>
void MapT<KEY, ARG_KEY, VALUE, ARG_VALUE, HASHER>::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
    if (m_nCount == 0) return;
    for (UINT nHash = 0; nHash < m_nHashTableSize; nHash++) {
      for (CAssoc* pAssoc = m_pHashTable[nHash]; pAssoc != nullptr; pAssoc = pAssoc->pNext) {
        SerializeElements<KEY>(ar, const_cast<KEY*>(&pAssoc->key), 1);
        SerializeElements<VALUE>(ar, &pAssoc->value, 1);
      }
    }
  } else {
    DWORD_PTR nNewCount = ar.ReadCount();
    while (nNewCount--) {
      KEY newKey[1]{};
      VALUE newValue[1]{};
      SerializeElements<KEY>(ar, newKey, 1);
      SerializeElements<VALUE>(ar, newValue, 1);
      SetAt(newKey[0], newValue[0]);
    }
  }
}

}  // namespace afxcoll_detail

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public afxcoll_detail::MapT<KEY, ARG_KEY, VALUE, ARG_VALUE, afxcoll_detail::TemplateHasher> {
 public:
  explicit CMap(INT_PTR nBlockSize = 10)
      : afxcoll_detail::MapT<KEY, ARG_KEY, VALUE, ARG_VALUE, afxcoll_detail::TemplateHasher>(nBlockSize) {}
};

/////////////////////////////////////////////////////////////////////////////
// Typed pointer wrappers over the pointer collections

template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
 public:
  TYPE GetAt(INT_PTR nIndex) const { return (TYPE)BASE_CLASS::GetAt(nIndex); }
  TYPE& ElementAt(INT_PTR nIndex) { return (TYPE&)BASE_CLASS::ElementAt(nIndex); }
  void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
  void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
  INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
  INT_PTR Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
  void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
  void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1) {
    BASE_CLASS::InsertAt(nIndex, newElement, nCount);
  }
  void InsertAt(INT_PTR nStartIndex, CTypedPtrArray* pNewArray) { BASE_CLASS::InsertAt(nStartIndex, pNewArray); }
  const TYPE* GetData() const { return (const TYPE*)BASE_CLASS::GetData(); }
  TYPE* GetData() { return (TYPE*)BASE_CLASS::GetData(); }
  TYPE operator[](INT_PTR nIndex) const { return (TYPE)BASE_CLASS::operator[](nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return (TYPE&)BASE_CLASS::operator[](nIndex); }
};

template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
 public:
  explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

  TYPE& GetHead() { return (TYPE&)BASE_CLASS::GetHead(); }
  TYPE GetHead() const { return (TYPE)BASE_CLASS::GetHead(); }
  TYPE& GetTail() { return (TYPE&)BASE_CLASS::GetTail(); }
  TYPE GetTail() const { return (TYPE)BASE_CLASS::GetTail(); }
  TYPE RemoveHead() { return (TYPE)BASE_CLASS::RemoveHead(); }
  TYPE RemoveTail() { return (TYPE)BASE_CLASS::RemoveTail(); }
  TYPE& GetNext(POSITION& rPosition) { return (TYPE&)BASE_CLASS::GetNext(rPosition); }
  TYPE GetNext(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetNext(rPosition); }
  TYPE& GetPrev(POSITION& rPosition) { return (TYPE&)BASE_CLASS::GetPrev(rPosition); }
  TYPE GetPrev(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetPrev(rPosition); }
  TYPE& GetAt(POSITION position) { return (TYPE&)BASE_CLASS::GetAt(position); }
  TYPE GetAt(POSITION position) const { return (TYPE)BASE_CLASS::GetAt(position); }
  void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
  POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
  POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
  void AddHead(CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
  void AddTail(CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
};

template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
 public:
  explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

  BOOL Lookup(typename BASE_CLASS::BASE_ARG_KEY key, VALUE& rValue) const {
    typename BASE_CLASS::BASE_VALUE value{};
    if (!BASE_CLASS::Lookup(key, value)) return FALSE;
    rValue = (VALUE)value;
    return TRUE;
  }
  VALUE& operator[](typename BASE_CLASS::BASE_ARG_KEY key) { return (VALUE&)BASE_CLASS::operator[](key); }
  void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
  BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
  void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const {
    typename BASE_CLASS::BASE_KEY key{};
    typename BASE_CLASS::BASE_VALUE value{};
    BASE_CLASS::GetNextAssoc(rPosition, key, value);
    rKey = (KEY)key;
    rValue = (VALUE)value;
  }
};
