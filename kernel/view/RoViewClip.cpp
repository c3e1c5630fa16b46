// Clipping of circular and elliptic arcs to the visible area, on angles.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "base/roCalEllipseCross.h"
#include "geometry/DtPoint.h"
#include "view/RoGdi.h"
#include "view/RoView.h"

namespace RoViewClip_detail {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxRanges = 6;

inline double Rad(double d) { return d * kPi / 180.0; }

// Angle in [0, 360).
double Turn0(double a) {
  double r = std::fmod(a, 360.0);
  if (r < 0) r += 360.0;
  if (r >= 360.0) r -= 360.0;
  return r;
}

inline unsigned int SlackCode(const DRect& r, double x, double y) {
  const double t = 1e-5;
  unsigned int c = 0;
  if (x - r.maxX >= t)
    c = 2;
  else if (x - r.minX <= t)
    c = 1;
  if (y - r.maxY >= t)
    c |= 8;
  else if (y - r.minY <= t)
    c |= 4;
  return c;
}

inline unsigned int ExactCode(const DRect& r, double x, double y) {
  unsigned int c = 0;
  if (x < r.minX)
    c = 1;
  else if (x > r.maxX)
    c = 2;
  if (y < r.minY)
    c |= 4;
  else if (y > r.maxY)
    c |= 8;
  return c;
}

inline bool BeyondOneSide(unsigned int mask) {
  return mask && ((mask & ~0x700u) == 0 || (mask & ~0x70u) == 0 || (mask & ~0x222u) == 0 ||
                  (mask & ~0x444u) == 0);
}

// Circle clipping on angles; micro selects whole micro-degrees.
int ClipCircle(const DRect& rc, double cx, double cy, double r, double a1, double a2, bool micro,
               double ranges[][2], int* count) {
  *count = 0;
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r) || !std::isfinite(a1) || !std::isfinite(a2))
    return 0;
  // 1. The bounding square.
  const double cornersX[4] = {cx - r, cx + r, cx + r, cx - r}, cornersY[4] = {cy - r, cy - r, cy + r, cy + r};
  unsigned int mask = 0;
  for (int i = 0; i < 4; ++i) mask |= 1u << ExactCode(rc, cornersX[i], cornersY[i]);
  if (mask == 1) {
    ranges[0][0] = a1;
    ranges[0][1] = a2;
    *count = 1;
    return 1;
  }
  if (BeyondOneSide(mask)) return 0;
  // 2. A degenerate arc.
  if (roCalArcAngleIsSame(a1, a2, r)) {
    if (ExactCode(rc, cx + r * std::cos(Rad(a1)), cy + r * std::sin(Rad(a1))) != 0) return 0;
    ranges[0][0] = a1;
    ranges[0][1] = a2;
    *count = 1;
    return 1;
  }
  // 3. Normalise.
  double s = Turn0(a1), e = Turn0(a2);
  if (e <= s + 1e-8) e += 360.0 * std::max(1.0, std::ceil((s + 1e-8 - e) / 360.0));
  if (ZEROANGLE(360.0 - (e - s), r)) {
    s = 0.0;
    e = 360.0;
  }
  // 4. Quadrants.
  const double U = micro ? 1e6 : 1.0;
  const double sU = micro ? std::trunc(s * 1e6) : s;
  const double eU = micro ? std::trunc(e * 1e6) : e;
  int q1, q2;
  if (micro) {
    q1 = int((long long)sU / 90000000LL);
    q2 = int((-1LL - (long long)std::trunc(-e * 1e6)) / 90000000LL);
  } else {
    q1 = int(std::trunc(s / 90.0));
    q2 = int(std::trunc((e - 1e-12) / 90.0));
  }
  const double P[4][2] = {{cx + r, cy}, {cx, cy + r}, {cx - r, cy}, {cx, cy - r}};
  const double none = micro ? -1.0 : -1e20;
  auto hasPending = [&](double p) { return micro ? p >= 0 : p >= -1e10; };
  double pendS = none, pendE = 0.0;
  std::vector<std::pair<double, double>> out;
  auto emit = [&](double a, double b) {
    if (out.size() < size_t(kMaxRanges)) out.emplace_back(a, b);
  };
  auto pieceAngle = [&](int k) {
    double a = micro ? std::trunc(90.0 * k * 1e6) : 90.0 * k;
    if (micro ? a < sU : a + 1e-8 < s) a += 360.0 * U;
    return a;
  };
  for (int q = q1; q <= q2 && q - q1 < 12; ++q) {
    const int k = q % 4, k1 = (k + 1) % 4;
    double vs = q == q1 ? sU : pieceAngle(k);
    double ve = q == q2 ? eU : pieceAngle(k + 1);
    const double xs = q == q1 ? cx + r * std::cos(Rad(s)) : P[k][0];
    const double ys = q == q1 ? cy + r * std::sin(Rad(s)) : P[k][1];
    const double xe = q == q2 ? cx + r * std::cos(Rad(e)) : P[k1][0];
    const double ye = q == q2 ? cy + r * std::sin(Rad(e)) : P[k1][1];
    const unsigned int cs = SlackCode(rc, xs, ys), ce = SlackCode(rc, xe, ye);
    int fl = 0;
    if (cs & ce) {
      fl = 3;
      ve = vs;
    } else if (cs | ce) {
      const unsigned int both = cs | ce;
      for (unsigned int bit : {8u, 4u, 2u, 1u}) {
        if (!(both & bit)) continue;
        double a;
        if (bit == 8 || bit == 4) {
          const double v = std::clamp(((bit == 8 ? rc.maxY : rc.minY) - cy) / r, -1.0, 1.0);
          a = std::asin(v) * 180.0 / kPi;
          if (k1 == 2 || k1 == 3) a = 180.0 - a;
        } else {
          const double v = std::clamp(((bit == 2 ? rc.maxX : rc.minX) - cx) / r, -1.0, 1.0);
          a = std::acos(v) * 180.0 / kPi;
          if (k == 2 || k == 3) a = 360.0 - a;
        }
        if (micro) a = std::trunc(a * 1e6 + 0.5);
        if (a < 0) a += 360.0 * U;
        if (a < sU) a += 360.0 * U;
        if (cs & bit) {
          if (a > vs) {
            vs = a;
            fl |= 1;
          }
        } else if (a < ve) {
          ve = a;
          fl |= 2;
        }
      }
    }
    // 8. Merge.
    if (!(fl & 2)) {
      if (!hasPending(pendS)) pendS = vs;
      pendE = ve;
    } else {
      if (!(fl & 1)) {
        if (!hasPending(pendS)) pendS = vs;
        emit(pendS, ve);
      } else if (hasPending(pendS)) {
        emit(pendS, pendE);
      }
      pendS = none;
      if ((fl & 1) && vs < ve) emit(vs, ve);
    }
  }
  if (hasPending(pendS)) emit(pendS, pendE);
  // 10. Wrap join.
  if (out.size() >= 2) {
    const double gap = 360.0 * U + out.front().first - out.back().second;
    if (micro ? gap == 0.0 : ZEROANGLE(gap, 0.0) != 0) {
      out.front().first = out.back().first;
      out.front().second += 360.0 * U;
      out.pop_back();
    }
  }
  // 11. Normalise and snap.
  int n = 0;
  for (auto& rg : out) {
    double rs = rg.first / U, re = rg.second / U;
    roCalArcAngle360(&rs, &re);
    if (roCalArcAngleIsSame(rs, s, r)) rs = s;
    if (roCalArcAngleIsSame(re, e, r)) re = e;
    if (re < rs) {
      *count = 0;
      return 0;
    }
    ranges[n][0] = rs;
    ranges[n][1] = re;
    ++n;
  }
  *count = n;
  return n > 0 ? 1 : 0;
}

}  // namespace RoViewClip_detail

int CRoView::ClipArc2(double cx, double cy, double r, double a1, double a2, double ranges[][2], int* count) const {
  if (!ranges || !count) return 0;
  if (m_pGdi->IsPathMode(1)) {
    ranges[0][0] = a1;
    ranges[0][1] = a2;
    *count = 1;
    return 1;
  }
  return RoViewClip_detail::ClipCircle(ClipRect(), cx, cy, r, a1, a2, false, ranges, count);
}

int CRoView::ClipArc(double cx, double cy, double r, double a1, double a2, double ranges[][2], int* count) const {
  if (!ranges || !count) return 0;
  if (m_pGdi->IsPathMode(1)) {
    ranges[0][0] = a1;
    ranges[0][1] = a2;
    *count = 1;
    return 1;
  }
  return RoViewClip_detail::ClipCircle(ClipRect(), cx, cy, r, a1, a2, true, ranges, count);
}

int CRoView::ClipArc(const DtArc* in, DtArc* out, int* count) const {
  if (!in || !out || !count) return 0;
  double s = 0, e = 0;
  roCalArcAngleCCW(in, &s, &e);
  const DPoint c = in->center;
  const double r = in->radius;
  double ranges[RoViewClip_detail::kMaxRanges][2];
  int n = 0;
  if (!ClipArc(c.x, c.y, r, s, e, ranges, &n)) return 0;
  for (int i = 0; i < n; ++i) {
    DtArc a = *in;
    a.start = ranges[i][0];
    a.end = ranges[i][1];
    a.flags = uint16_t(a.flags & ~3u);
    out[i] = a;
  }
  *count = n;
  return 1;
}

int CRoView::ClipEllipse(double cx, double cy, double rx, double ry, double rot, double a1, double a2,
                         double ranges[][2], int* count) const {
  using namespace RoViewClip_detail;
  if (!ranges || !count) return 0;
  if (m_pGdi->IsPathMode(1)) {
    ranges[0][0] = a1;
    ranges[0][1] = a2;
    *count = 1;
    return 1;
  }
  *count = 0;
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(rx) || !std::isfinite(ry) ||
      !std::isfinite(rot) || !std::isfinite(a1) || !std::isfinite(a2))
    return 0;
  const DRect rc = ClipRect();
  const double cr = std::cos(Rad(rot)), sr = std::sin(Rad(rot));
  auto at = [&](double t, double* x, double* y) {
    const double ct = std::cos(Rad(t)), st = std::sin(Rad(t));
    *x = cx + rx * ct * cr - ry * st * sr;
    *y = cy + rx * ct * sr + ry * st * cr;
  };
  const double lx[4] = {-rx, -rx, rx, rx}, ly[4] = {-ry, ry, ry, -ry};
  unsigned int common = 0xF, all = 0;
  for (int i = 0; i < 4; ++i) {
    const unsigned int c = ExactCode(rc, cx + lx[i] * cr - ly[i] * sr, cy + lx[i] * sr + ly[i] * cr);
    common &= c;
    all |= c;
  }
  if (common) return 0;
  roCalArcAngle360(&a1, &a2);
  if (all == 0) {
    ranges[0][0] = a1;
    ranges[0][1] = a2;
    *count = 1;
    return 1;
  }
  if (roCalArcAngleIsSame(a1, a2, std::max(rx, ry))) {
    double x, y;
    at(a1, &x, &y);
    if (ExactCode(rc, x, y) != 0) return 0;
    ranges[0][0] = a1;
    ranges[0][1] = a1;
    *count = 1;
    return 1;
  }
  std::vector<double> angles;
  const DPoint centre{cx, cy};
  const double pair[2] = {a1, a2};
  const DPoint edges[4][2] = {{{rc.minX, rc.minY}, {rc.minX, rc.maxY}},
                              {{rc.minX, rc.maxY}, {rc.maxX, rc.maxY}},
                              {{rc.maxX, rc.maxY}, {rc.maxX, rc.minY}},
                              {{rc.maxX, rc.minY}, {rc.minX, rc.minY}}};
  for (const auto& edge : edges) {
    DPoint hit[2];
    short n = 0;
    if (roCalInsleArc(pair, &edge[0], &edge[1], &centre, &hit[0], &hit[1], &n, 2 * rx, 2 * ry, rot) != 0) continue;
    for (int i = 0; i < n && i < 2; ++i) {
      const DPoint p = hit[i];
      const bool vertical = edge[0].x == edge[1].x;
      bool onEdge;
      if (vertical)
        onEdge = ZERO(p.x - edge[0].x) && p.y >= std::min(edge[0].y, edge[1].y) &&
                 p.y <= std::max(edge[0].y, edge[1].y);
      else
        onEdge = ZERO(p.y - edge[0].y) && p.x >= std::min(edge[0].x, edge[1].x) &&
                 p.x <= std::max(edge[0].x, edge[1].x);
      if (!onEdge) continue;
      double t = 0;
      if (roCalElpDegCore(&t, 2 * rx, 2 * ry, rot, &centre, &p) != 0) continue;
      angles.push_back(roCalAngleWrap(a1, a2, t));
    }
  }
  for (double a : {a1, a2}) {
    double x, y;
    at(a, &x, &y);
    if (ExactCode(rc, x, y) == 0) angles.push_back(roCalAngleWrap(a1, a2, a));
  }
  if (angles.size() % 2) return 0;
  std::sort(angles.begin(), angles.end());
  int n = 0;
  for (size_t i = 0; i + 1 < angles.size() && n < kMaxRanges; i += 2) {
    ranges[n][0] = angles[i];
    ranges[n][1] = angles[i + 1];
    ++n;
  }
  *count = n;
  return 1;
}

int CRoView::ClipEllipse(const DtEllipse* in, DtEllipse* out, int* count) const {
  if (!in || !out || !count) return 0;
  const DtEllipse e = *in;
  double a1, a2;
  if (e.flags & DTARC_FULL) {
    a1 = 0;
    a2 = 360;
  } else if (e.flags & DTARC_CW) {
    a1 = e.end;
    a2 = e.start;
  } else {
    a1 = e.start;
    a2 = e.end;
  }
  double ranges[RoViewClip_detail::kMaxRanges][2];
  int n = 0;
  if (!ClipEllipse(e.center.x, e.center.y, e.radius1, e.radius2, e.rotation, a1, a2, ranges, &n)) return 0;
  for (int i = 0; i < n; ++i) {
    DtEllipse o = e;
    o.start = ranges[i][0];
    o.end = ranges[i][1];
    o.flags = uint16_t(o.flags & ~3u);
    out[i] = o;
  }
  *count = n;
  return 1;
}
