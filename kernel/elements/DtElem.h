// The element slot layout lives with the polyline class that reads it.
#pragma once

#include "geometry/DtElemSlot.h"
