// Binding of segments, arcs and elliptic arcs that continue each other.
#include "base/roCalBind.h"

#include <cmath>

#include "base/roCalBase.h"
#include "base/roCalEllipseForm.h"
#include "base/roGeoRecord.h"

namespace roCalBind_detail {

constexpr double kPi = 3.141592653589793;

inline double Dist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

inline DPoint PointAt(const DPoint& c, double r, double angle) {
  return DPoint{c.x + r * cosd(angle), c.y + r * sind(angle)};
}

inline bool SamePoint(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

// Snaps the ends of b at the end `at` of a; `far` is a's other end, moved when
// b collapses onto one of its own ends.
void SnapAt(DPoint& at, const DPoint& far, DPoint& b1, DPoint& b2, double tol) {
  const bool n1 = Dist(b1, at) <= tol;
  const bool n2 = Dist(b2, at) <= tol;
  if (n1 && !n2) {
    b1 = at;
  } else if (n2 && !n1) {
    b2 = at;
  } else if (n1 && n2) {
    const double la = Dist(far, at);
    const double l1 = Dist(far, b1);
    const double l2 = Dist(far, b2);
    if (!(la < l1 && la < l2)) {
      b1 = at;
      b2 = at;
    } else if (la < l1 && l1 >= l2) {
      at = b1;
      b2 = b1;
    } else {
      at = b2;
      b1 = b2;
    }
  }
}

// Whether an angle lies in a range, as roCalAngleCorrect decides, without changing it.
inline bool AngleIn(double lo, double hi, double r, double a) { return roCalAngleCorrect(lo, hi, r, &a) == 1; }

}  // namespace roCalBind_detail

extern "C" {

int roBindLine(int sameDirection, const DtLine* a, const DtLine* b, double tol, DtLine* out) {
  using roCalBind_detail::Dist;
  const double t = roCalErrDistGet();
  DPoint A1 = a->start, A2 = a->end, B1 = b->start, B2 = b->end;
  const double dx = A2.x - A1.x;
  const double dy = A2.y - A1.y;
  const double L2 = dx * dx + dy * dy;
  if (!(L2 > 1e-100)) return 1;
  const double len = std::sqrt(L2);
  DPoint* ends[2] = {&B1, &B2};
  double k[2];
  for (int i = 0; i < 2; ++i) {
    k[i] = (dy * (ends[i]->x - A1.x) - dx * (ends[i]->y - A1.y)) / L2;
    if (!(std::fabs(k[i]) * len <= tol)) return 1;
  }
  for (int i = 0; i < 2; ++i) {
    if (std::fabs(k[i]) * len >= t) {
      ends[i]->x -= k[i] * dy;
      ends[i]->y -= k[i] * -dx;
    }
  }
  if ((B2.x - B1.x) * dx + (B2.y - B1.y) * dy < 0.0) {
    if (std::fabs(A1.x - B2.x) <= tol && std::fabs(A1.y - B2.y) <= tol && std::fabs(A2.x - B1.x) <= tol &&
        std::fabs(A2.y - B1.y) <= tol) {
      if (sameDirection) return 3;
      *out = *a;
      return 0;
    }
    if (sameDirection) return 2;
    const DPoint tmp = B1;
    B1 = B2;
    B2 = tmp;
  }
  roCalBind_detail::SnapAt(A1, A2, B1, B2, tol);
  roCalBind_detail::SnapAt(A2, A1, B1, B2, tol);
  const double la = Dist(A1, A2);
  const double lb = Dist(B1, B2);
  int marks = 0;
  if (Dist(B1, A1) <= la && Dist(B1, A2) <= la) marks |= 1;
  if (Dist(B2, A1) <= la && Dist(B2, A2) <= la) marks |= 2;
  if (Dist(A1, B1) <= lb && Dist(A1, B2) <= lb) marks |= 4;
  if (Dist(A2, B1) <= lb && Dist(A2, B2) <= lb) marks |= 8;
  int count = 0;
  for (int m = marks; m; m &= m - 1) ++count;
  if (count < 2) return 1;
  if ((marks & 3) == 3) {
    *out = DtLine{A1, A2};
    return 0;
  }
  if ((marks & 12) == 12) {
    *out = DtLine{B1, B2};
    return 0;
  }
  if ((marks & 5) == 5) marks &= ~4;
  if ((marks & 10) == 10) marks &= ~8;
  const DPoint pts[4] = {B1, B2, A1, A2};
  DPoint sel[2];
  int n = 0;
  for (int i = 0; i < 4 && n < 2; ++i)
    if (!(marks & (1 << i))) sel[n++] = pts[i];
  if (n < 2) return 1;
  if ((sel[1].x - sel[0].x) * dx + (sel[1].y - sel[0].y) * dy < 0.0) {
    const DPoint tmp = sel[0];
    sel[0] = sel[1];
    sel[1] = tmp;
  }
  *out = DtLine{sel[0], sel[1]};
  return 0;
}

int roBindArc(int sameDirection, const DtArc* a, const DtArc* b, double tol, DtArc* out) {
  using roCalBind_detail::AngleIn;
  using roCalBind_detail::PointAt;
  using roCalBind_detail::SamePoint;
  const double t = roCalErrDistGet();
  const DtArc inA = *a;
  const DtArc inB = *b;
  double sA = 0.0, eA = 0.0, sB = 0.0, eB = 0.0;
  // Directions: 1 counter-clockwise, -1 clockwise, 0 full circle.
  const int dirA = roCalArcAngleCCW(&inA, &sA, &eA);
  const int dirB = roCalArcAngleCCW(&inB, &sB, &eB);
  const bool cwA = (inA.flags & DTARC_CW) != 0;
  const DPoint cA = inA.center, cB = inB.center;
  const double rA = inA.radius, rB = inB.radius;
  if (!(roCalBind_detail::Dist(cA, cB) < t) || !(std::fabs(rA - rB) < t)) return 1;
  const double eps =
      (std::fabs(rA) >= t && std::fabs(rA) >= std::fabs(t) && rA != 0.0)
          ? std::asin(t / rA) * 180.0 / roCalBind_detail::kPi
          : 1e-6;
  if (dirA != dirB) {
    if (std::fabs(sA - sB) <= eps && std::fabs(eA - eB) <= eps) return 3;
    if (sameDirection) return 2;
  }
  DtArc A = inA;
  A.start = sA;
  A.end = eA;
  A.flags = static_cast<uint16_t>(inA.flags & ~DTARC_CW);
  DtArc B = inB;
  B.start = sB;
  B.end = eB;
  B.flags = static_cast<uint16_t>(inB.flags & ~DTARC_CW);
  const double mA = (sA + eA) / 2.0;
  const double mB = (sB + eB) / 2.0;

  DtArc res;
  if (roCalArcIsCircle(&A)) {
    res = A;
  } else if (roCalArcIsCircle(&B)) {
    res = B;
  } else {
    const DPoint aStart = PointAt(cA, rA, sA), aEnd = PointAt(cA, rA, eA);
    const DPoint bStart = PointAt(cB, rB, sB), bEnd = PointAt(cB, rB, eB);
    const bool bsOnA = AngleIn(sA, eA, rA, sB) || SamePoint(bStart, aStart) || SamePoint(bStart, aEnd);
    const bool beOnA = AngleIn(sA, eA, rA, eB) || SamePoint(bEnd, aStart) || SamePoint(bEnd, aEnd);
    res = A;
    if (bsOnA && beOnA) {
      if (!(AngleIn(sA, eA, rA, mB) || AngleIn(sB, eB, rB, mA))) {
        res.start = inA.start;
        res.end = inA.start + 360.0;
      }
    } else if (bsOnA) {
      res.start = sA;
      res.end = eB;
    } else if (beOnA) {
      res.start = sB;
      res.end = eA;
    } else {
      const bool asOnB = AngleIn(sB, eB, rB, sA) || SamePoint(aStart, bStart) || SamePoint(aStart, bEnd);
      const bool aeOnB = AngleIn(sB, eB, rB, eA) || SamePoint(aEnd, bStart) || SamePoint(aEnd, bEnd);
      if (asOnB && aeOnB) {
        if (AngleIn(sB, eB, rB, mA) || AngleIn(sA, eA, rA, mB)) {
          res = B;
        } else {
          res.start = inA.start;
          res.end = inA.start + 360.0;
        }
      } else if (asOnB) {
        res.start = sB;
        res.end = eA;
      } else if (aeOnB) {
        res.start = sA;
        res.end = eB;
      } else {
        return 1;
      }
    }
  }
  if (cwA) {
    res.flags = static_cast<uint16_t>(res.flags | DTARC_CW);
    const double tmp = res.start;
    res.start = res.end;
    res.end = tmp;
  }
  double s = 0.0, e = 0.0;
  roCalArcAngleCCW(&res, &s, &e);
  if (cwA) {
    res.start = e;
    res.end = s;
  } else {
    res.start = s;
    res.end = e;
  }
  *out = res;
  return 0;
}

int roBindEllipse(int sameDirection, const DtEllipse* a, const DtEllipse* b, double tol, DtEllipse* out) {
  const double t = roCalErrDistGet();
  DtEllipse A, B;
  roEllipseConvLS(a, &A);
  roEllipseConvLS(b, &B);
  if (!(std::fabs(A.radius2 - B.radius2) < t)) return 1;
  const double d = roCaAngleSub(A.rotation, B.rotation);
  if (!(std::fabs(d) < t)) {
    if (!(std::fabs(180.0 - std::fabs(d)) < t)) return 1;
    // The same ellipse turned by a half turn: its parameters shift by 180.
    B.rotation = A.rotation;
    B.start = B.start - d;
    B.end = B.end - d;
    roCalElpArcAngle(0, &B);
  }
  const DtArc arcA{A.center, A.radius1, A.start, A.end, A.flags};
  const DtArc arcB{B.center, B.radius1, B.start, B.end, B.flags};
  DtArc bound;
  const int status = roBindArc(sameDirection, &arcA, &arcB, tol, &bound);
  if (status == 0) {
    DtEllipse res;
    res.center = bound.center;
    res.radius1 = bound.radius;
    res.radius2 = A.radius2;
    res.rotation = A.rotation;
    res.start = bound.start;
    res.end = bound.end;
    res.flags = bound.flags;
    *out = res;
  }
  return status;
}

}  // extern "C"
