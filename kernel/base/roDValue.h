// Plain value structures of the drawing plane: points, sizes, vectors and
// rectangles in doubles (drawing units). Copied bytewise; no operations.
#pragma once

struct DPoint {
  double x;
  double y;
};

struct DSize {
  double cx;
  double cy;
};

struct DVector {
  double x;
  double y;
};

// Axis-parallel rectangle, smallest corner first. A rectangle whose maxX is
// below its minX holds nothing.
struct DRect {
  double minX;
  double minY;
  double maxX;
  double maxY;
};

static_assert(sizeof(DPoint) == 16, "DPoint is two doubles");
static_assert(sizeof(DSize) == 16, "DSize is two doubles");
static_assert(sizeof(DVector) == 16, "DVector is two doubles");
static_assert(sizeof(DRect) == 32, "DRect is four doubles");
