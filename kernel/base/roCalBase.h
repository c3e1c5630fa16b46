// Tolerance of the geometry library and its basic numerics: comparison
// predicates under the error distance, angle tolerance, degree trigonometry,
// normalisation of angles and arc ranges, and small integer functions.
// The error distance and the huge radius are per thread.
#pragma once

struct DtArc;
struct DtEllipse;

extern "C" {

// Tolerance access.
void roCalErrDistSet(double d);
double roCalErrDistGet(void);
void roCalHugeRadiusSet(double h);
double roCalHugeRadiusGet(void);
int IsHugeArc(double r);

// Comparison predicates: strict and absolute against the error distance.
int ZERO(double x);
int ZEROOVER(double x);
int ZEROUNDER(double x);
int ZEROGR(double x);
int ZEROSM(double x);
int EQSCALE(double a, double b);  // fixed relative tolerance 1e-6
int RANGEIN(double a, double x, double b, int withEnds);
int RANGEOUT(double a, double x, double b, int withEnds);

// Angle tolerance (degrees) of a radius and angle predicates.
double EPD(double r);
int ZEROANGLE(double a, double r);
int roCalArcAngleIsSame(double a, double b, double r);
int SAMEANGLE(double a, double b, double r);
int PARALLELANGLE(double a, double b, double r);
double INTERIORANGLE(double a, double b);
double roCaAngleSub(double a, double b);  // b - a in [-180, 180]
// Moves an angle by whole turns: up while below lo, then down while above hi
// (at or above, with hiOpen). An infinite bound is no bound. A far-off angle
// takes its remainder first, so any finite angle ends within a turn; a
// non-finite one gives NaN.
double roCalTurnInto(double a, double lo, double hi, bool hiOpen = false);
int RANGEANGLE(double start, double x, double end, double r, int swap, int withEnds);

// Arc angle ranges.
int roCalArcAngle360(double* start, double* end);
int roCalAngleCorrect(double lo, double hi, double r, double* a);
int roCalArcAngleCCW(const DtArc* arc, double* s, double* e);  // 1 ccw, -1 cw, 0 full
int roCalArcAngle(int fullAs0To360, DtArc* arc);
int roCalArcIsCircle(const DtArc* arc);
int roCalElpArcAngle(int fullAs0To360, DtEllipse* ell);
int roCalElpArcAngleCCW(const DtEllipse* ell, double* s, double* e);
int roCalElpIsFull(const DtEllipse* ell);
int roCalElpAngle360(double r, double* start, double* end);  // -1 full turn, else 0

// Degree trigonometry.
double sind(double d);
double cosd(double d);
double tand(double d);
double asind(double v);
double acosd(double v);
double atand(double v);
double atan2d(double y, double x);  // [0, 360], 0 for (0, 0)

// Integers.
unsigned gcd(unsigned a, unsigned b);
unsigned lcm(unsigned a, unsigned b);
unsigned ngcd(int n, const unsigned* values);

}  // extern "C"

// Sets the error distance for a scope and restores the previous value when it ends.
class CRoErrorDist {
 public:
  explicit CRoErrorDist(double d);
  ~CRoErrorDist();
  CRoErrorDist(const CRoErrorDist&) = delete;
  CRoErrorDist& operator=(const CRoErrorDist&) = delete;

 private:
  double m_dSaved;
};
