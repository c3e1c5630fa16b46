// One 64-byte slot of an element chain and the 68-byte entries of element
// lists. The slot has no kind field of its own: the chain keeps each slot's
// kind beside it.
#pragma once

#include <cstdint>

#include "base/roDValue.h"
#include "base/roGeoRecord.h"

// Kind codes of elements and chain slots.
enum : int {
  ROELEM_POINT = 0,
  ROELEM_LINE = 1,
  ROELEM_ARC = 2,
  ROELEM_RECT = 3,
  ROELEM_ELLIPSE = 4,
  ROELEM_POLYLINE = 5,       // a DtPolyLine view; never stored in a slot
  ROELEM_POLYLINE_HEAD = 6,  // DtPolyLine_First
  ROELEM_POLYLINE_NEXT = 7,  // DtPolyLine_Next
};

// Head slot of a polyline: its points continue across the following slots.
struct DtPolyLine_First {
  uint32_t count;  // number of points
  uint32_t slotCount;  // slots the polyline takes, head included
  uint16_t flags;  // condition word of the polyline
  uint16_t reserved;
  float spline;    // curve parameter; 0 unless a curve bit (12-15) is set
  DPoint points[3];
};

// Continuation slot of a polyline.
struct DtPolyLine_Next {
  DPoint points[4];
};

union DtElem {
  DPoint point;
  DtLine line;
  DtArc arc;
  DRect rect;
  DtEllipse ellipse;
  DtPolyLine polyline;  // view handed out for a head slot (kind 5)
  DtPolyLine_First first;
  DtPolyLine_Next next;
  unsigned char bytes[64];
};

static_assert(sizeof(DtPolyLine_First) == 64, "polyline head slot is 64 bytes");
static_assert(sizeof(DtPolyLine_Next) == 64, "polyline continuation slot is 64 bytes");
static_assert(sizeof(DtElem) == 64, "DtElem is one 64-byte slot");
static_assert(alignof(DtElem) == alignof(double), "slots keep their doubles aligned");

// Slots a polyline of n points takes: ceil((n + 1) / 4).
inline uint64_t roElemPolySlots(uint64_t n) { return (n + 4) / 4; }

#pragma pack(push, 1)
// One entry of an element list: a 32-bit kind followed by its slot.
struct DtElement {
  int32_t kind;
  DtElem body;
};
#pragma pack(pop)
static_assert(sizeof(DtElement) == 68, "an element list entry is 68 bytes");

// The body of a packed element-list entry read and written by value, aligned
// for the geometry functions.
template <typename T>
T roElementBody(const DtElement& e) {
  static_assert(sizeof(T) <= sizeof(DtElem));
  T t;
  __builtin_memcpy(&t, e.body.bytes, sizeof(T));
  return t;
}
template <typename T>
void roSetElementBody(DtElement* e, int kind, const T& t) {
  static_assert(sizeof(T) <= sizeof(DtElem));
  e->kind = kind;
  __builtin_memcpy(e->body.bytes, &t, sizeof(T));
}
