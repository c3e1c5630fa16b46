// Cubic Bezier pieces: evaluation of one piece, conversion of a control
// polygon into a chain of cubic pieces (3k + 1 points) and flattening of a
// chain into points within an error bound.
#pragma once

#include "base/roDValue.h"
#include "win/wintypes.h"

class CDPointArray;

// Flags of AddControlPoints and GenerateBezier3.
#define ROBEZIER_CLOSED 0x1u
#define ROBEZIER_SMOOTH 0x2u
#define ROBEZIER_COMPLETE_TAIL 0x1000u
#define ROBEZIER_NO_TAIL 0x2000u

class CBezierCurve3 {
 public:
  CBezierCurve3();
  CBezierCurve3(double x0, double x1, double x2, double x3, double y0, double y1, double y2, double y3);
  explicit CBezierCurve3(const DPoint* points);  // P0 to P3
  CBezierCurve3(const CBezierCurve3& other) = default;
  CBezierCurve3& operator=(const CBezierCurve3& other);

  double GetX(double t) const;
  double GetY(double t) const;
  // Deviation of B(t1) from the chord B(t0)-B(t2); -9999.0 when B(t1) does
  // not lie between the two; the squared chord when it is degenerate.
  double GetError(double t0, double t1, double t2) const;

  // Turns count polygon points, at the front of an array with room for the
  // added points, into a cubic chain in place; the new point count.
  static int AddControlPoints(int count, DPoint* points, DWORD flags);
  // Flattens the polygon's cubic chain into out; the number of points in
  // out, -1 for an empty polygon.
  static int GenerateBezier3(const CDPointArray& polygon, CDPointArray& out, DWORD flags, double error);

  double x0, x1, x2, x3;
  double y0, y1, y2, y3;
  int straight;

 private:
  void SetStraight();
};
