// Reading and writing the records inside element slots. Packed records inside a
// slot are read and written with memcpy only.
#pragma once

#include <cstring>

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

}  // namespace roViewSlot
