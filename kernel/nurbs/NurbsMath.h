// Plane NURBS mathematics: evaluation by de Boor's algorithm on homogeneous
// points, knot vectors, knot insertion, Bezier extraction, order raising and
// global interpolation of pass points.
#pragma once

#include <cstddef>
#include <vector>

#include "base/roDValue.h"

namespace nurbsmath {

// A homogeneous control point (x w, y w, w).
struct HPoint {
  double x, y, w;
};

// A curve of degree p with control points P[0..n-1] and knots U[0..n+p].
// Its domain is [U[p], U[n]].
struct Curve {
  int degree = 0;
  std::vector<HPoint> control;
  std::vector<double> knots;

  int Count() const { return static_cast<int>(control.size()); }
  double Start() const { return knots[std::size_t(degree)]; }
  double End() const { return knots[control.size()]; }
};

// Knots of a clamped curve of `count` control points: degree + 1 zeros and
// ones at the ends, evenly spaced inner knots.
std::vector<double> ClampedUniformKnots(int count, int degree);

// Builds a curve from Euclidean points, weights (null: all 1) and knots
// (null or a count other than count + degree + 1: clamped uniform). False
// when the data cannot make a curve: fewer than two points, a degree below
// 1, a weight that is not positive, values that are not finite, knots that
// decrease or an empty domain.
bool MakeCurve(int count, const DPoint* points, const double* weights, int degree, int knotCount,
               const double* knots, Curve* out);

// The span index k (degree <= k < count) with U[k] <= u < U[k+1]; the end of
// the domain falls into the last non-empty span.
int FindSpan(const Curve& c, double u);

// The point at parameter u (clamped to the domain).
DPoint Evaluate(const Curve& c, double u);

// The first derivative at parameter u (clamped to the domain).
DPoint Derivative(const Curve& c, double u);

// Inserts the knot u once (Boehm); the curve keeps its shape. False when u
// lies outside the domain or already has multiplicity degree + 1.
bool InsertKnot(Curve& c, double u);

// The curve as consecutive Bezier pieces of its degree: degree * pieces + 1
// homogeneous points, neighbouring pieces sharing their end point. The
// pieces' parameter bounds (pieces + 1 values) go to `breaks` when given.
std::vector<HPoint> BezierPieces(const Curve& c, std::vector<double>* breaks = nullptr);

// Raises the degree of a Bezier piece of degree p by t.
std::vector<HPoint> ElevateBezier(const HPoint* piece, int p, int t);

// The same curve with its degree raised to `degree`; its inner knots become
// break points of full multiplicity.
bool ElevateDegree(Curve& c, int degree);

// `divisions` + 1 points evenly spaced in parameter over the domain.
std::vector<DPoint> Sample(const Curve& c, int divisions);

// The curve of the given degree (lowered to fit the point count) through
// the pass points, parameterised by chord length. A start or end tangent
// (null or zero: free) fixes the direction there, its length scaled to the
// total chord length. False when two consecutive pass points coincide or
// the system cannot be solved.
bool Interpolate(int count, const DPoint* points, int degree, const DPoint* startTangent,
                 const DPoint* endTangent, Curve* out);

}  // namespace nurbsmath
