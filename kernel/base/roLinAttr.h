// Line attributes of a drawn element or outline: pen, colour number, line
// style, start and end tip, fill. Packed, 8 bytes, stored as they stand.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct LinAttr {
  uint8_t pen;
  uint16_t color;
  uint8_t style;  // line style
  uint8_t startTip;
  uint8_t endTip;
  uint16_t fill;  // low 12 bits fill colour number, high 4 bits fill style number

  uint16_t GetFillNo() const { return fill; }
};
#pragma pack(pop)

static_assert(sizeof(LinAttr) == 8, "LinAttr is 8 bytes");
