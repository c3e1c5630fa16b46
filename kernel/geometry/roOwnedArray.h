// Removal from the arrays that own their elements (chains, polylines): each
// removed element is deleted.
#pragma once

#include <algorithm>
#include <vector>

#include "afx/afxexcept.h"

template <class T>
void roOwnedRemoveAll(std::vector<T*>& arr) {
  for (T* p : arr) delete p;
  arr.clear();
}

// A null element removes all; an element not in the array is left alone.
template <class T>
void roOwnedDestroy(std::vector<T*>& arr, T* item) {
  if (!item) {
    roOwnedRemoveAll(arr);
    return;
  }
  const auto it = std::find(arr.begin(), arr.end(), item);
  if (it == arr.end()) return;
  delete *it;
  arr.erase(it);
}

// A negative index removes all; an index past the end throws.
template <class T>
void roOwnedRemove(std::vector<T*>& arr, int index) {
  if (index < 0) {
    roOwnedRemoveAll(arr);
    return;
  }
  if (index >= static_cast<int>(arr.size())) AfxThrowInvalidArgException();
  delete arr[static_cast<size_t>(index)];
  arr.erase(arr.begin() + index);
}
