// Reading and writing the records inside element slots. Packed records inside a
// slot are read and written with memcpy only.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "elements/DtElem.h"

namespace roViewSlot {

// Byte offset of the first point of an inline polyline from the start of its head slot.
constexpr int kInlinePointOffset = 16;
static_assert(offsetof(DtPolyLine_First, points) == kInlinePointOffset);

template <typename T>
inline T ReadSlot(const void* slot) {
  T v;
  std::memcpy(&v, slot, sizeof(T));
  return v;
}
template <typename T>
inline void WriteSlot(void* slot, const T& v) {
  std::memcpy(slot, &v, sizeof(T));
}

// Points of an inline polyline whose head slot is at head; the following slots
// lie stride bytes apart (64 in a chain or a mark, 68 in an element list).
inline void GatherInline(const unsigned char* head, size_t stride, int count, std::vector<DPoint>* out) {
  out->resize(size_t(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    const int slot = (i + 1) / 4, within = (i + 1) % 4;
    std::memcpy(&(*out)[size_t(i)], head + size_t(slot) * stride + size_t(within) * 16, sizeof(DPoint));
  }
}

}  // namespace roViewSlot
