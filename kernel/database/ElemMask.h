// The plain record filter of an element mask: one set of its bit fields,
// 37 words. The figure header carries the display mask's block in this form.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct ElemMask {
  uint32_t etype;         // element-type bits admitted
  uint32_t condition;     // record condition bits admitted
  uint32_t pen[8];        // pens 0-255: number n is bit n % 32 of word n / 32
  uint32_t colorNo[8];    // colour numbers 0-255
  uint32_t pointStyle;    // point styles 0-31
  uint32_t lineStyle[8];  // line styles 0-255
  uint32_t font;          // fonts 0-31
  uint32_t charStyle[8];  // character styles 0-255
  uint32_t etcStyle;      // option bits (ELEMMASK_ETC_*)
};
#pragma pack(pop)
static_assert(sizeof(ElemMask) == 148);

// Option bits of etcStyle.
constexpr uint32_t ELEMMASK_ETC_ARC = 0x0001;      // arcs that are not full circles
constexpr uint32_t ELEMMASK_ETC_CIRCLE = 0x0002;   // full circles and ellipses
constexpr uint32_t ELEMMASK_ETC_FILL = 0x0004;     // filled arcs, ellipses and polylines
constexpr uint32_t ELEMMASK_ETC_COMMON = 0x0010;   // top-level records pass the type test
constexpr uint32_t ELEMMASK_ETC_TYPE = 0x0200;     // type, level and node-name tests apply
constexpr uint32_t ELEMMASK_ETC_MARKUP = 0x0400;   // markup option of the mask pane
