// Tolerance of the geometry library and its basic numerics.
#include "base/roCalBase.h"

#include <cmath>
#include <limits>

#include "base/roGeoRecord.h"

namespace roCalBase_detail {

constexpr double kPi = 3.141592653589793;

// The tolerance is changed for a scope by the thread that uses it.
thread_local double g_errDist = 1e-6;
thread_local double g_hugeRadius = 1e8;

// Beyond this gap a turn is closed by the remainder: whole turns counted by
// division are rounded there. Within it at most ten turns are added; near
// values so large that a turn is below their precision the loop stops there.
constexpr double kFarTurns = 3600.0;
constexpr int kMaxTurns = 12;

// (x - y) modulo 360 in [0, 360), from each value's own remainder: the
// difference of two far-apart values is rounded, their remainders are exact.
double TurnRemainder(double x, double y) {
  return std::fmod(std::fmod(x, 360.0) - std::fmod(y, 360.0) + 720.0, 360.0);
}

// "while (a < lo) a += 360".
double TurnUpWhileBelow(double a, double lo) {
  const double gap = lo - a;
  if (gap > kFarTurns) a = lo - TurnRemainder(lo, a);
  for (int i = 0; a < lo && i < kMaxTurns; ++i) a += 360.0;
  return a;
}

// "while (a > hi) a -= 360", or "while (a >= hi)" with hiOpen.
double TurnDownWhileAbove(double a, double hi, bool hiOpen) {
  const double gap = a - hi;
  if (gap > kFarTurns) a = hi + TurnRemainder(a, hi);
  for (int i = 0; (hiOpen ? a >= hi : a > hi) && i < kMaxTurns; ++i) a -= 360.0;
  return a;
}

DtArc ArcOfEllipse(const DtEllipse* ell) {
  DtArc arc;
  arc.center = ell->center;
  arc.radius = ell->radius2;
  arc.start = ell->start;
  arc.end = ell->end;
  arc.flags = ell->flags;
  return arc;
}

}  // namespace roCalBase_detail

extern "C" {

void roCalErrDistSet(double d) { roCalBase_detail::g_errDist = d; }
double roCalErrDistGet(void) { return roCalBase_detail::g_errDist; }
void roCalHugeRadiusSet(double h) { roCalBase_detail::g_hugeRadius = h; }
double roCalHugeRadiusGet(void) { return roCalBase_detail::g_hugeRadius; }

int IsHugeArc(double r) {
  const double h = roCalBase_detail::g_hugeRadius;
  const double t = roCalBase_detail::g_errDist;
  return (std::fabs(h) >= t && std::fabs(r - h) >= t && r >= h) ? 1 : 0;
}

int ZERO(double x) { return std::fabs(x) < roCalBase_detail::g_errDist ? 1 : 0; }
int ZEROOVER(double x) { return x > -roCalBase_detail::g_errDist ? 1 : 0; }
int ZEROUNDER(double x) { return x < roCalBase_detail::g_errDist ? 1 : 0; }
int ZEROGR(double x) { return x > roCalBase_detail::g_errDist ? 1 : 0; }
int ZEROSM(double x) { return x < -roCalBase_detail::g_errDist ? 1 : 0; }

int EQSCALE(double a, double b) {
  if (a == 0.0 && b == 0.0) return 1;
  if (a == 0.0 || b == 0.0) return 0;
  return std::fabs(1.0 - a / b) < 1e-6 ? 1 : 0;
}

int RANGEIN(double a, double x, double b, int withEnds) {
  if (std::isnan(a) || std::isnan(x) || std::isnan(b)) return 0;
  const double t = roCalBase_detail::g_errDist;
  const double lo = a < b ? a : b;
  const double hi = a < b ? b : a;
  if (withEnds) return (lo - t < x && x < hi + t) ? 1 : 0;
  return (lo + t < x && x < hi - t) ? 1 : 0;
}

int RANGEOUT(double a, double x, double b, int withEnds) {
  if (std::isnan(a) || std::isnan(x) || std::isnan(b)) return 1;
  const double t = roCalBase_detail::g_errDist;
  const double lo = a < b ? a : b;
  const double hi = a < b ? b : a;
  if (withEnds) return (lo + t < x && x < hi - t) ? 0 : 1;
  return (lo - t < x && x < hi + t) ? 0 : 1;
}

double EPD(double r) {
  const double t = roCalBase_detail::g_errDist;
  // A negative error distance below -r has no arcsine: it is then read as degrees too.
  if (r > 0.001 && t <= r && t >= -r) return std::asin(t / r) * 180.0 / roCalBase_detail::kPi;
  return t;
}

int ZEROANGLE(double a, double r) { return std::fabs(a) < EPD(r) ? 1 : 0; }

int roCalArcAngleIsSame(double a, double b, double r) { return std::fabs(b - a) < EPD(r) ? 1 : 0; }

int SAMEANGLE(double a, double b, double r) { return ZEROANGLE(roCaAngleSub(a, b), r); }

int PARALLELANGLE(double a, double b, double r) {
  const double d = roCaAngleSub(a, b);
  return (roCalArcAngleIsSame(d, 0.0, r) || roCalArcAngleIsSame(std::fabs(d), 180.0, r)) ? 1 : 0;
}

double INTERIORANGLE(double a, double b) {
  const double d = roCaAngleSub(a, b);
  if (ZEROANGLE(d, 0.0)) return 180.0;
  const double e = 180.0 - std::fabs(d);
  if (ZEROANGLE(e, 0.0)) return 0.0;
  return e;
}

double roCalTurnInto(double a, double lo, double hi, bool hiOpen) {
  if (!std::isfinite(a) || std::isnan(lo) || std::isnan(hi)) return std::numeric_limits<double>::quiet_NaN();
  a = roCalBase_detail::TurnUpWhileBelow(a, lo);
  return roCalBase_detail::TurnDownWhileAbove(a, hi, hiOpen);
}

double roCaAngleSub(double a, double b) {
  double v = b - a;
  // An infinite difference has no direction: NaN makes every angle test fail.
  if (!std::isfinite(v)) return std::numeric_limits<double>::quiet_NaN();
  return roCalTurnInto(v, -180.0, 180.0);
}

int RANGEANGLE(double start, double x, double end, double r, int swap, int withEnds) {
  if (!std::isfinite(x) || !std::isfinite(start) || !std::isfinite(end)) return 0;
  const double eps = EPD(r);
  if (swap) {
    const double tmp = start;
    start = end;
    end = tmp;
  }
  if (x >= 0.0)
    x = x - std::trunc(x / 360.0) * 360.0;
  else
    x = x + (1.0 + std::trunc(-x / 360.0)) * 360.0;
  roCalArcAngle360(&start, &end);
  const double lo = withEnds ? start - eps : start + eps;
  const double hi = withEnds ? end + eps : end - eps;
  x = roCalTurnInto(x, lo, hi);
  return (lo < x && x < hi) ? 1 : 0;
}

int roCalArcAngle360(double* start, double* end) {
  double s = *start;
  double e = *end;
  // Non-finite angles have no canonical form; the pair is left alone.
  if (!std::isfinite(s) || !std::isfinite(e)) return 0;
  const double t = roCalBase_detail::g_errDist;
  int changed = 0;
  if (s > e) {
    const double n = std::trunc((s - e + t) / -360.0);
    s -= (1.0 - n) * 360.0;
    changed = 1;
  }
  if (s + 360.0 + t < e) {
    const double n = std::trunc((e - s + t) / 360.0);
    e -= n * 360.0;
    changed = 1;
  }
  if (e > 360.0 + t) {
    const double n = std::trunc(e / 360.0);
    s -= n * 360.0;
    e -= n * 360.0;
    changed = 1;
  }
  if (s < -360.0 - t) {
    const double n = std::trunc(s / 360.0);
    s -= n * 360.0;
    e -= n * 360.0;
    changed = 1;
  }
  if (e < 0.0) {
    s += 360.0;
    e += 360.0;
    changed = 1;
  }
  *start = s;
  *end = e;
  return changed;
}

int roCalAngleCorrect(double lo, double hi, double r, double* angle) {
  double a = *angle;
  if (lo <= a && a <= hi) return 1;
  const double eps = EPD(r);
  a = roCalTurnInto(a, lo - eps, hi + eps);
  if (std::fabs(a - lo) < eps) a = lo;
  if (std::fabs(a - hi) < eps) a = hi;
  if (lo <= a && a <= hi) {
    *angle = a;
    return 1;
  }
  return 0;
}

int roCalArcAngleCCW(const DtArc* arc, double* s, double* e) {
  const uint16_t flags = arc->flags;
  const double radius = arc->radius;
  const bool cw = (flags & DTARC_CW) != 0;
  double a = cw ? arc->end : arc->start;
  double b = cw ? arc->start : arc->end;
  const int dir = cw ? -1 : 1;
  roCalArcAngle360(&a, &b);
  if (!(flags & DTARC_FULL) && std::fabs(b - a) <= 360.0 - EPD(radius)) {
    *s = a;
    *e = b;
    return dir;
  }
  if (!cw) {
    if (a > 0.0) a -= 360.0;
    b = a + 360.0;
  } else {
    if (b < 0.0) b += 360.0;
    a = b - 360.0;
  }
  *s = a;
  *e = b;
  return 0;
}

int roCalArcAngle(int fullAs0To360, DtArc* arc) {
  double s = 0.0;
  double e = 0.0;
  const int res = roCalArcAngleCCW(arc, &s, &e);
  if (res == 0 && fullAs0To360) {
    arc->start = 0.0;
    arc->end = 360.0;
  } else if (arc->flags & DTARC_CW) {
    arc->start = e;
    arc->end = s;
  } else {
    arc->start = s;
    arc->end = e;
  }
  return res;
}

int roCalArcIsCircle(const DtArc* arc) {
  if (arc->flags & DTARC_FULL) return 1;
  return std::fabs(arc->end - arc->start) > 360.0 - EPD(arc->radius) ? 1 : 0;
}

int roCalElpArcAngle(int fullAs0To360, DtEllipse* ell) {
  DtArc arc = roCalBase_detail::ArcOfEllipse(ell);
  const int res = roCalArcAngle(fullAs0To360, &arc);
  ell->start = arc.start;
  ell->end = arc.end;
  return res;
}

int roCalElpArcAngleCCW(const DtEllipse* ell, double* s, double* e) {
  const DtArc arc = roCalBase_detail::ArcOfEllipse(ell);
  return roCalArcAngleCCW(&arc, s, e);
}

int roCalElpIsFull(const DtEllipse* ell) {
  const DtArc arc = roCalBase_detail::ArcOfEllipse(ell);
  return roCalArcIsCircle(&arc);
}

int roCalElpAngle360(double r, double* start, double* end) {
  double s = *start;
  double e = *end;
  if (!std::isfinite(s) || !std::isfinite(e)) return 0;
  const double eps = r > 0.0001 ? std::asin(0.0001 / r) * 180.0 / roCalBase_detail::kPi : 0.0001;
  auto reduce = [](double v) {
    double n = std::trunc(v / 360.0);
    if (v < 0.0) n -= 1.0;
    return v - n * 360.0;
  };
  s = reduce(s);
  e = reduce(e);
  if (e < s || std::fabs(s - e) <= eps) e += 360.0;
  if (e > 360.0) {
    s -= 360.0;
    e -= 360.0;
  }
  const double d = e - s;
  if (std::fabs(d) < 1e-6 || std::fabs(d - 360.0) <= eps) {
    *start = 0.0;
    *end = 360.0;
    return -1;
  }
  *start = s;
  *end = e;
  return 0;
}

double sind(double d) { return std::sin((d * roCalBase_detail::kPi) / 180.0); }
double cosd(double d) { return std::cos((d * roCalBase_detail::kPi) / 180.0); }
double tand(double d) { return std::tan((d * roCalBase_detail::kPi) / 180.0); }

double asind(double v) {
  if (!(v >= -1.0 && v <= 1.0)) return 0.0;
  return (std::asin(v) * 180.0) / roCalBase_detail::kPi;
}

double acosd(double v) {
  if (!(v >= -1.0 && v <= 1.0)) return 0.0;
  return (std::acos(v) * 180.0) / roCalBase_detail::kPi;
}

double atand(double v) { return (std::atan(v) * 180.0) / roCalBase_detail::kPi; }

double atan2d(double y, double x) {
  if (x == 0.0 && y == 0.0) return 0.0;
  double a = (std::atan2(y, x) * 180.0) / roCalBase_detail::kPi;
  if (a < 0.0) a += 360.0;
  return a;
}

unsigned gcd(unsigned a, unsigned b) {
  while (b != 0) {
    const unsigned r = a % b;
    a = b;
    b = r;
  }
  return a;
}

unsigned lcm(unsigned a, unsigned b) {
  const unsigned g = gcd(a, b);
  if (g == 0) return 0;  // lcm(0, 0)
  return (a * b) / g;
}

unsigned ngcd(int n, const unsigned* values) {
  if (n < 1 || values == nullptr) return 0;
  unsigned g = values[0];
  for (int i = 1; i < n; ++i) g = gcd(values[i], g);
  return g;
}

}  // extern "C"

CRoErrorDist::CRoErrorDist(double d) : m_dSaved(roCalBase_detail::g_errDist) { roCalBase_detail::g_errDist = d; }

CRoErrorDist::~CRoErrorDist() { roCalBase_detail::g_errDist = m_dSaved; }
