// Loops for the loop tests and benchmarks: squares, circles and polygons
// with their extent and length filled in.
#pragma once

#include <cmath>
#include <vector>

#include "search/RoLoop.h"

namespace loop_shapes {

// A closed polygon through the points in order; dir as given (0 leaves it open).
inline CRoLoop Polygon(const std::vector<DPoint>& pts, int dir) {
  CRoLoop l;
  for (const DPoint& p : pts) l.AddPoint(&p, 0.0);
  l.SetClose(1, 0.0);
  l.ResetInfo(3);
  l.SetDir(dir);
  return l;
}

// A counter-clockwise square from (x, y) with side s, starting at its lower left corner.
inline CRoLoop Square(double x, double y, double s) {
  return Polygon({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}, -1);
}

// The same square clockwise, as a hole.
inline CRoLoop Hole(double x, double y, double s) {
  return Polygon({{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}}, 1);
}

// A counter-clockwise full circle of two half arcs.
inline CRoLoop Circle(double cx, double cy, double r) {
  CRoLoop l;
  const DPoint a{cx + r, cy}, b{cx - r, cy};
  l.AddPoint(&a, 0.0);
  l.AddPoint(&b, -r);
  l.SetClose(1, -r);
  l.ResetInfo(3);
  l.SetDir(-1);
  return l;
}

// Shoelace area of a loop of straight elements (positive counter-clockwise).
inline double PolygonArea(const CDtArcLine& l) {
  double a = 0;
  const int n = l.GetCount();
  for (int i = 0; i < n; ++i) {
    ArcLine p{}, q{};
    l.GetDt(i, &p);
    l.GetDt((i + 1) % n, &q);
    a += p.point.x * q.point.y - q.point.x * p.point.y;
  }
  return a / 2;
}

}  // namespace loop_shapes
