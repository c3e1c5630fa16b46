// Element slots as the views read them. Seam: the element chains own the slot
// type (DtElem) and the kind-tagged list entry (DtElement); until they land the
// views use these stand-ins of the same layout. Packed records inside a slot are
// read and written with memcpy only.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/roDValue.h"

namespace roViewSeam {

// One 64-byte element slot: DPoint, DtLine, DtArc, DRect, DtEllipse, the head of
// an inline polyline (point count, slot count, 16-bit flags, 2 zero bytes, float
// parameter, then up to three points) or a continuation (four points).
struct DtElem {
  unsigned char bytes[64];
};
static_assert(sizeof(DtElem) == 64, "an element slot is 64 bytes");

#pragma pack(push, 1)
// One entry of an element list: a 32-bit kind followed by its slot.
struct DtElement {
  int32_t kind;
  DtElem body;
};
#pragma pack(pop)
static_assert(sizeof(DtElement) == 68, "an element list entry is 68 bytes");

// Byte offset of the first point of an inline polyline from the start of its head slot.
constexpr int kInlinePointOffset = 16;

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

}  // namespace roViewSeam
