// Removing a run of entries that ends just before a position of a list read
// as a ring.
#pragma once

#include <algorithm>
#include <vector>

// Removes the m entries before index i, wrapping past the front to the back
// of the list, never entry i itself; returns the new index of entry i.
template <class T>
int roRingEraseBefore(std::vector<T>* v, int i, int m) {
  const int count = static_cast<int>(v->size());
  if (i < 0 || i >= count) return i;
  m = std::min(m, count - 1);
  if (m <= 0) return i;
  const int start = i - m;
  if (start >= 0) {
    v->erase(v->begin() + start, v->begin() + i);
    return start;
  }
  // The run wraps: its part at the back, then everything before i.
  v->erase(v->begin() + (start + count), v->end());
  v->erase(v->begin(), v->begin() + i);
  return 0;
}
