// Tangents, extents and rounding.
#include "base/roCalTangent.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/roCalBase.h"
#include "base/roCalEllipseForm.h"
#include "base/roCalEllipseTangent.h"
#include "base/roGeoRecord.h"

namespace roCalTangent_detail {

inline DPoint Turn(const DPoint p, double ang) {
  const double cs = cosd(ang), sn = sind(ang);
  return DPoint{p.x * cs - p.y * sn, p.x * sn + p.y * cs};
}

// Decimal digits of |v| without the point, leading zeros removed, and the
// position of the point within them (as a fixed-point conversion gives it).
bool FixedDigits(double v, std::string* digits, int* point) {
  static thread_local char buf[700];
  const int len = std::snprintf(buf, sizeof buf, "%.307f", std::fabs(v));
  if (len <= 0 || len >= (int)sizeof buf) return false;
  const char* dot = std::strchr(buf, '.');
  if (!dot) return false;
  std::string ip(buf, dot - buf), fp(dot + 1);
  size_t lead = ip.find_first_not_of('0');
  if (lead != std::string::npos) {
    *digits = ip.substr(lead) + fp;
    *point = (int)(ip.size() - lead);
  } else {
    size_t fz = fp.find_first_not_of('0');
    if (fz == std::string::npos) fz = fp.size();
    *digits = fp.substr(fz);
    *point = -(int)fz;
  }
  return true;
}

}  // namespace roCalTangent_detail

extern "C" {

int roCalTangentLinePA(const DPoint* p, const DtArc* circle, DPoint out[2]) {
  const DPoint c = circle->center;
  const double r = circle->radius;
  const double dx = p->x - c.x, dy = p->y - c.y;
  const double d2 = dx * dx + dy * dy;
  if (!(d2 - r * r > 0.0) || !std::isfinite(d2)) return 0;
  const double k = std::sqrt(d2 - r * r);
  const double m = r / d2;
  out[0] = DPoint{c.x + m * (r * dx + k * dy), c.y + m * (r * dy - k * dx)};
  out[1] = DPoint{c.x + m * (r * dx - k * dy), c.y + m * (r * dy + k * dx)};
  return 2;
}

int roCalTangentLine2A(const DtArc* a, const DtArc* b, DtLine out[4]) {
  const double t = roCalErrDistGet();
  const DPoint ca = a->center, cb = b->center;
  const double ra = a->radius, rb = b->radius;
  const double dx = cb.x - ca.x, dy = cb.y - ca.y;
  const double D2 = dx * dx + dy * dy;
  const double D = std::sqrt(D2);
  const double dl = ra - rb, sg = ra + rb;
  if (!(ra > 0.0) || !(rb > 0.0)) return 0;
  if (!(std::fabs(dx) >= t || std::fabs(dy) >= t)) return 0;
  if (!(rb <= D + ra) || !(ra <= D + rb)) return 0;
  if (ZERO(D2 - dl * dl)) return 0;
  const double ua = ra / D2, ub = rb / D2;
  const double k = std::sqrt(D2 - dl * dl);
  const DPoint g[2] = {{k * dy + dl * dx, dl * dy - k * dx}, {dl * dx - k * dy, k * dx + dl * dy}};
  for (int i = 0; i < 2; ++i) {
    out[i].start = DPoint{ca.x + ua * g[i].x, ca.y + ua * g[i].y};
    out[i].end = DPoint{cb.x + ub * g[i].x, cb.y + ub * g[i].y};
  }
  if (!(D2 - sg * sg > 0.0)) return 2;
  const double k2 = std::sqrt(D2 - sg * sg);
  out[2].start = DPoint{ca.x + ua * (k2 * dy + sg * dx), ca.y + ua * (sg * dy - k2 * dx)};
  out[2].end = DPoint{cb.x + ub * (-sg * dx - k2 * dy), cb.y + ub * (k2 * dx - sg * dy)};
  out[3].start = DPoint{ca.x + ua * (sg * dx - k2 * dy), ca.y + ua * (k2 * dx + sg * dy)};
  out[3].end = DPoint{cb.x + ub * (k2 * dy - sg * dx), cb.y + ub * (-sg * dy - k2 * dx)};
  return 4;
}

int roCalTangentLine2E(const DtEllipse* a, const DtEllipse* b, DtLine out[4]) {
  DtEllipse na, nb;
  roEllipseConvLS(a, &na);
  roEllipseConvLS(b, &nb);
  short n = 0;
  if (roCalTangent2ECore(&na, &nb, out, &n) < 0) return 0;
  return n;
}

int roCalElpTangent(double A, double B, double rotation, double direction, const DPoint* center, DPoint* out1,
                    DPoint* out2) {
  *out1 = *out2 = DPoint{0.0, 0.0};
  double d = direction;
  if (std::isfinite(d) && std::fabs(d) > 1e6) d = std::fmod(d, 360.0);
  for (int i = 0; d > 360.00000001 && i < 64; ++i) d -= 360.0;
  for (int i = 0; d < -1e-8 && i < 64; ++i) d += 360.0;
  double t = d - rotation;
  if (!std::isfinite(t)) t = 0.0;
  const double a = A / 2.0, b = B / 2.0;
  DPoint p1, p2;
  if (std::fabs(std::fabs(t) - 90.0) < 1e-8) {
    p1 = DPoint{a, 0.0};
    p2 = DPoint{-a, 0.0};
  } else {
    const double m = tand(t);
    const double n = std::sqrt(a * a * m * m + b * b);
    if (n > 0.0) {
      p1 = DPoint{-a * a * m / n, b * b / n};
      p2 = DPoint{a * a * m / n, -b * b / n};
    } else {
      p1 = p2 = DPoint{0.0, 0.0};
    }
  }
  const DPoint w1 = roCalTangent_detail::Turn(p1, rotation), w2 = roCalTangent_detail::Turn(p2, rotation);
  *out1 = DPoint{w1.x + center->x, w1.y + center->y};
  *out2 = DPoint{w2.x + center->x, w2.y + center->y};
  return 1;
}

void roComPmnx(DRect* rect, const DPoint* p) {
  if (rect->maxX < rect->minX) {
    rect->minX = rect->maxX = p->x;
    rect->minY = rect->maxY = p->y;
    return;
  }
  if (p->x < rect->minX) rect->minX = p->x;
  if (p->x > rect->maxX) rect->maxX = p->x;
  if (p->y < rect->minY) rect->minY = p->y;
  if (p->y > rect->maxY) rect->maxY = p->y;
}

void roComLmnx(DRect* rect, const DtLine* line) {
  roComPmnx(rect, &line->start);
  roComPmnx(rect, &line->end);
}

void roComAmnx(DRect* rect, const DtArc* arc) {
  double s = 0.0, e = 0.0;
  roCalArcAngleCCW(arc, &s, &e);
  const DPoint c = arc->center;
  const double r = arc->radius;
  const DPoint ps{c.x + r * cosd(s), c.y + r * sind(s)};
  const DPoint pe{c.x + r * cosd(e), c.y + r * sind(e)};
  roComPmnx(rect, &ps);
  roComPmnx(rect, &pe);
  if (!std::isfinite(s) || !std::isfinite(e)) return;
  if (s < 0.0) {
    const double turns = std::ceil(-s / 360.0);
    s += turns * 360.0;
    e += turns * 360.0;
  }
  // At most a whole turn of axis points (five with both ends).
  double ang = 90.0 * std::trunc(s / 90.0 + 1.0);
  for (int i = 0; ang < e && i < 5; ++i, ang += 90.0) {
    const DPoint q{c.x + r * cosd(ang), c.y + r * sind(ang)};
    roComPmnx(rect, &q);
  }
}

void roComPmnx2(DRect* rect, const DPoint* p, double angle) {
  // An empty rectangle becomes the point; turning its sentinel corners would overflow.
  if (angle == 0.0 || rect->maxX < rect->minX) {
    roComPmnx(rect, p);
    return;
  }
  using roCalTangent_detail::Turn;
  const DPoint lo = Turn(DPoint{rect->minX, rect->minY}, -angle);
  const DPoint hi = Turn(DPoint{rect->maxX, rect->maxY}, -angle);
  const DPoint q = Turn(*p, -angle);
  DRect r{lo.x, lo.y, hi.x, hi.y};
  roComPmnx(&r, &q);
  const DPoint nlo = Turn(DPoint{r.minX, r.minY}, angle);
  const DPoint nhi = Turn(DPoint{r.maxX, r.maxY}, angle);
  *rect = DRect{nlo.x, nlo.y, nhi.x, nhi.y};
}

double roCalPowInt(int exponent, double x) {
  unsigned long long n = exponent < 0 ? 0ULL - (unsigned long long)(long long)exponent : (unsigned long long)exponent;
  double result = 1.0, base = x;
  while (n) {
    if (n & 1ULL) result *= base;
    base *= base;
    n >>= 1;
  }
  return exponent < 0 ? 1.0 / result : result;
}

int roCalRoundDecimal(double* value, int exponent) {
  const double tol = roCalErrDistGet();
  double v = *value;
  if (roCalPowInt(exponent, 10.0) > tol) v += tol;
  *value = v;
  if (!std::isfinite(v)) return 0;
  std::string digits;
  int p = 0;
  if (!roCalTangent_detail::FixedDigits(v, &digits, &p)) return 0;
  const bool negative = v < 0.0;
  const long long q = (long long)p - exponent;
  if (q < 0) {
    *value = 0.0;
    return 1;
  }
  size_t kept = (size_t)q;
  if (kept > 15) kept = 15;
  if (kept > digits.size()) kept = digits.size();
  std::string text = "0" + digits.substr(0, kept);
  if (kept < digits.size() && digits[kept] >= '5') {
    size_t i = text.size() - 1;
    for (;;) {
      const char ch = text[i];
      if (ch < '0' || ch > '9') return 0;
      if (ch < '9') {
        text[i] = (char)(ch + 1);
        break;
      }
      text[i] = '0';
      if (i == 0) break;  // the guard digit absorbs the last carry
      --i;
    }
  }
  int point = p + 1;
  if (text[0] == '0') {
    text.erase(0, 1);
    point = p;
  }
  std::string out = negative ? "-" : "";
  if (point <= 0) {
    out += "0.";
    out.append((size_t)(-point), '0');
    out += text.empty() ? "0" : text;
  } else if ((size_t)point >= text.size()) {
    out += text;
    out.append((size_t)point - text.size(), '0');
    out += ".0";
  } else {
    out += text.substr(0, (size_t)point) + "." + text.substr((size_t)point);
  }
  *value = std::strtod(out.c_str(), nullptr);
  return 1;
}

}  // extern "C"
