// Entry-list operations shared by the drawing tables: entries are owned by a
// keyed pointer array and numbered by their GetStyleNo.
#pragma once

#include <cstring>

#include "afx/afxexcept.h"
#include "base/RoPtrArray.h"

// Replaces dst's entries with copies of src's, keys and next key included.
template <class T>
void roFigTableCopy(CRoPtrArray<T*>& dst, const CRoPtrArray<T*>& src) {
  dst.RemoveAll();
  for (INT_PTR i = 0; i < src.GetSize(); ++i) {
    const T* entry = src.GetAt(i);
    if (entry == nullptr) continue;
    T* copy = new T(*entry);
    dst.m_mapKey.SetAt(copy->GetStyleNo(), copy);
    dst.Add(copy);
  }
  dst.m_nNextKey = src.m_nNextKey;
}

// The entry at index, or null outside the table.
template <class T>
T* roFigTableAt(const CRoPtrArray<T*>& table, int index) {
  if (index < 0 || index >= table.GetSize()) return nullptr;
  return table.GetAt(index);
}

// Removes the entry at index (every entry when negative); 0 beyond the end.
template <class T>
int roFigTableRemove(CRoPtrArray<T*>& table, int index) {
  if (index >= table.GetSize()) return 0;
  if (index < 0)
    table.RemoveAll();
  else
    table.RemoveAt(index);
  return 1;
}

// Swaps two entries; an index outside the table throws CInvalidArgException.
template <class T>
int roFigTableSwap(CRoPtrArray<T*>& table, int index1, int index2) {
  const INT_PTR n = table.GetSize();
  if (index1 < 0 || index1 >= n || index2 < 0 || index2 >= n) AfxThrowInvalidArgException();
  T* a = table.GetAt(index1);
  T* b = table.GetAt(index2);
  if (a == nullptr || b == nullptr) return 0;
  table.SetAt(index1, b);
  table.SetAt(index2, a);
  return 1;
}

// Overwrites the entry of that number, keeping its number; 0 when there is none.
template <class T>
int roFigTableSetStyle(CRoPtrArray<T*>& table, int number, const T& style) {
  if (number < 0 || number > 0xFFFF) return 0;
  T* entry = table.LookupKey(number);
  if (entry == nullptr) return 0;
  const auto keep = entry->GetStyleNo();
  *entry = style;
  entry->SetStyleNo(keep);
  return 1;
}

template <class T>
T* roFigTableByNumber(const CRoPtrArray<T*>& table, int number) {
  if (number < 0 || number > 0xFFFF) return nullptr;
  return table.LookupKey(number);
}

template <class T>
int roFigTableIndexOf(const CRoPtrArray<T*>& table, int number) {
  if (number < 0 || number > 0xFFFF) return -1;
  return static_cast<int>(table.GetIndexOfKey(number));
}

// Index of the first entry of exactly that name; -1 when none.
template <class T>
int roFigTableIndexOf(const CRoPtrArray<T*>& table, const char* name) {
  if (name == nullptr) return -1;
  for (INT_PTR i = 0; i < table.GetSize(); ++i) {
    const T* entry = table.GetAt(i);
    if (entry != nullptr && std::strcmp(entry->GetName().GetString(), name) == 0) return static_cast<int>(i);
  }
  return -1;
}

// Chooses a free number in [low, high]: the remembered next key when it is in
// the range and free, else the lowest free one; then remembers the first free
// key above the chosen one, else the lowest free one below it, else low - 1.
// 1 and the key, or 0 when every key of the range is taken.
template <class TYPE>
int roFigTableAutoKey(CRoPtrArray<TYPE>& table, int low, int high, int* key) {
  auto isFree = [&table](int k) { return table.LookupKey(k) == nullptr; };
  int chosen = -1;
  if (table.m_nNextKey >= low && table.m_nNextKey <= high && isFree(table.m_nNextKey)) chosen = table.m_nNextKey;
  for (int k = low; chosen < 0 && k <= high; ++k)
    if (isFree(k)) chosen = k;
  if (chosen < 0) return 0;
  table.m_nNextKey = low - 1;
  for (int k = chosen + 1; k <= high; ++k)
    if (isFree(k)) {
      table.m_nNextKey = k;
      break;
    }
  if (table.m_nNextKey == low - 1)
    for (int k = low; k < chosen; ++k)
      if (isFree(k)) {
        table.m_nNextKey = k;
        break;
      }
  *key = chosen;
  return 1;
}

// Appends a copy of the entry under the number when it lies in [first, 255]
// and is free, else (for a number outside the range) under a free number of
// [autoLow, autoHigh]; setNo gives the copy its number. The new index, or -1
// for a taken number or when no number is free.
template <class T, class SetNo>
int roFigTableAdd(CRoPtrArray<T*>& table, const T& entry, int number, int first, int autoLow, int autoHigh,
                  SetNo setNo) {
  int key = number;
  if (number >= first && number <= 255) {
    if (table.LookupKey(number) != nullptr) return -1;
  } else if (!roFigTableAutoKey(table, autoLow, autoHigh, &key)) {
    return -1;
  }
  T* copy = new T(entry);
  setNo(*copy, key);
  table.m_mapKey.SetAt(key, copy);
  return static_cast<int>(table.Add(copy));
}
