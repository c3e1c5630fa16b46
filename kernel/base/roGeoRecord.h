// Plain geometry records handed between the geometry library, the geometry
// classes, element chains, the drawing database and the views.
// Little-endian, no gaps; the arc, ellipse and polyline records are packed.
#pragma once

#include <cstdint>

#include "base/roDValue.h"

// Segment: travels from start to end. Laid out like a DRect.
struct DtLine {
  DPoint start;
  DPoint end;
};

// Infinite line: base point and direction in degrees (stored as set).
struct StLine {
  DPoint point;
  double angle;
};

// Flag bits of DtArc and DtEllipse.
constexpr uint16_t DTARC_CW = 0x0001;    // runs clockwise from start to end
constexpr uint16_t DTARC_FULL = 0x0002;  // whole circle/ellipse whatever the angles
constexpr uint16_t DTARC_AREA = 0x0010;  // bounds a filled area

// Condition word of DtPolyLine.
constexpr uint16_t DTPOLY_CLOSED = 0x0001;
constexpr uint16_t DTPOLY_AREA = 0x0002;
constexpr uint16_t DTPOLY_APPROX = 0x0004;
constexpr uint16_t DTPOLY_CURVE = 0xF000;  // stored records only: curve points

#pragma pack(push, 1)

// Circle or arc; angles in degrees, counter-clockwise from the x axis.
struct DtArc {
  DPoint center;
  double radius;
  double start;
  double end;
  uint16_t flags;
};

// Ellipse or elliptic arc. radius1 lies along the rotation, radius2 across it;
// start and end are parametric angles: P(t) = center + R(rotation)(r1 cos t, r2 sin t).
struct DtEllipse {
  DPoint center;
  double radius1;
  double radius2;
  double rotation;
  double start;
  double end;
  uint16_t flags;
};

// Polyline view over points owned elsewhere. Never stored: in memory the
// points field is a native pointer (4 bytes in the 32-bit layout).
struct DtPolyLine {
  int32_t count;
  DPoint* points;
  uint16_t flags;
};

#pragma pack(pop)

static_assert(sizeof(DtLine) == 32, "DtLine is 32 bytes");
static_assert(sizeof(StLine) == 24, "StLine is 24 bytes");
static_assert(sizeof(DtArc) == 42, "DtArc is 42 bytes packed");
static_assert(sizeof(DtEllipse) == 58, "DtEllipse is 58 bytes packed");
static_assert(sizeof(DtPolyLine) == 6 + sizeof(DPoint*), "DtPolyLine is count, pointer, flags packed");
