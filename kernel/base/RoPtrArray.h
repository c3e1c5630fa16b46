// Ordered table of objects referred to by a small integer id (0..65535). The
// array gives the objects their order; a map from id to object keeps each id
// attached to its object while the array is reordered. Ids are reused after
// removal. Adding is the owner's operation: take a new key for a negative one,
// refuse a key that GetIndexOfKey finds in use, else store the element in the
// key map under the key and append it to the array.
#pragma once

#include "afx/afxcoll.h"
#include "afx/afxexcept.h"
#include "afx/afxtempl.h"

template <class TYPE, class KEY = int>
class CRoPtrArray : public CTypedPtrArray<CObArray, TYPE> {
  typedef CTypedPtrArray<CObArray, TYPE> Base;

 public:
  enum : int { MAX_KEY = 65535 };

  CRoPtrArray() : m_bAutoDelete(0), m_nNextKey(0) {}
  // Deletes no element, whatever the owning flag says: owners call RemoveAll.
  ~CRoPtrArray() override = default;

  // A free key up to nMaxKey for a new element (not stored yet); 0 when all are in use.
  int GetNewKey(KEY* pKey, int nMaxKey = MAX_KEY) { return TakeKey(pKey, true, nMaxKey); }
  // The lowest free key, remembering the next free one.
  int GetLowestFreeKey(KEY* pKey) { return TakeKey(pKey, false, MAX_KEY); }

  TYPE LookupKey(KEY key) const {
    TYPE p = nullptr;
    return m_mapKey.Lookup(key, p) ? p : nullptr;
  }

  // The array index of the element stored under key; -1 when none.
  INT_PTR GetIndexOfKey(KEY key) const {
    TYPE p = LookupKey(key);
    if (p == nullptr) return -1;
    for (INT_PTR i = 0; i < this->GetSize(); ++i)
      if (Base::GetAt(i) == p) return i;
    return -1;
  }

  // Moves the element at nFrom to nTo (clamped into the array), shifting the
  // elements between; 0 when that element is null. nFrom outside the array
  // throws CInvalidArgException*.
  int Move(INT_PTR nFrom, INT_PTR nTo) {
    const INT_PTR n = this->GetSize();
    if (nFrom < 0 || nFrom >= n) AfxThrowInvalidArgException();
    TYPE p = Base::GetAt(nFrom);
    if (p == nullptr) return 0;
    if (nTo < 0) nTo = 0;
    if (nTo > n - 1) nTo = n - 1;
    CObArray::RemoveAt(nFrom);
    CObArray::InsertAt(nTo, p);
    return 1;
  }

  // Drops the element's key (remembered as the next key), deletes the element
  // when the table owns it and closes the gap. An index outside the array does nothing.
  void RemoveAt(INT_PTR nIndex) {
    if (nIndex < 0 || nIndex >= this->GetSize()) return;
    TYPE p = Base::GetAt(nIndex);
    if (p != nullptr) {
      POSITION pos = m_mapKey.GetStartPosition();
      while (pos != nullptr) {
        KEY key;
        TYPE value;
        m_mapKey.GetNextAssoc(pos, key, value);
        if (value == p) {
          m_nNextKey = static_cast<int>(key);
          m_mapKey.RemoveKey(key);
          break;
        }
      }
      if (m_bAutoDelete) delete p;
    }
    CObArray::RemoveAt(nIndex);
  }

  // Clears the keys, deletes the elements when the table owns them and empties the array.
  void RemoveAll() {
    m_mapKey.RemoveAll();
    if (m_bAutoDelete)
      for (INT_PTR i = 0; i < this->GetSize(); ++i) delete Base::GetAt(i);
    CObArray::RemoveAll();
    m_nNextKey = 0;
  }

  CMap<KEY, KEY, TYPE, TYPE> m_mapKey;
  int m_bAutoDelete;  // nonzero: removing an element deletes it
  int m_nNextKey;     // remembered for the next new element; -1 when none

 private:
  bool IsFree(int key) const { return LookupKey(static_cast<KEY>(key)) == nullptr; }

  int TakeKey(KEY* pKey, bool bUseNext, int nMaxKey) {
    int key = -1;
    if (bUseNext && m_nNextKey >= 0 && m_nNextKey <= nMaxKey && IsFree(m_nNextKey)) key = m_nNextKey;
    if (key < 0) {
      for (int k = 0; k <= nMaxKey && key < 0; ++k)
        if (IsFree(k)) key = k;
      if (key < 0) {
        m_nNextKey = -1;
        return 0;
      }
    }
    m_nNextKey = -1;
    for (int k = key + 1; k <= nMaxKey; ++k)
      if (IsFree(k)) {
        m_nNextKey = k;
        break;
      }
    if (m_nNextKey < 0 && key > 0)
      for (int k = 0; k < key; ++k)
        if (IsFree(k)) {
          m_nNextKey = k;
          break;
        }
    if (pKey != nullptr) *pKey = static_cast<KEY>(key);
    return 1;
  }
};
