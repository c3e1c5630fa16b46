// The geometry of one tip mark: up to eight element slots with their kinds.
// The tip table stores it; the view's CRoMarkData draws and crosses it.
#pragma once

#include <cstdint>

#include "elements/DtElem.h"

struct MarkData {
  int count;         // slots in use, 0 to 8
  DtElem body[8];    // line, arc, rectangle, ellipse or inline polyline slots
  int16_t kind[8];   // 1 line, 2 arc, 3 rectangle, 4 ellipse, 6 inline polyline, 7 continuation
};
