// Clipping circular and elliptic arcs to a rectangle: the visible pieces as
// arcs of the same circle or ellipse.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtRect.h"

namespace DtRectClip_detail {

using PointAt = std::function<DPoint(double)>;

// Visible angle intervals of a curve from s to e (s <= e, degrees) cut at the
// given angles: every stretch between neighbouring cuts whose middle lies in
// the rectangle is visible; neighbouring visible stretches join.
std::vector<std::pair<double, double>> Visible(const DRect& r, const PointAt& at, double s, double e,
                                               std::vector<double> cuts) {
  std::vector<double> marks{s};
  for (double c : cuts) {
    if (!std::isfinite(c)) continue;
    // Whole turns at once: a cut far from s must not be stepped there.
    c = s + std::fmod(c - s, 360.0);
    if (c < s) c += 360;
    if (!(c < s + 360)) continue;
    if (c > s && c < e) marks.push_back(c);
  }
  marks.push_back(e);
  std::sort(marks.begin(), marks.end());
  std::vector<std::pair<double, double>> out;
  for (size_t i = 0; i + 1 < marks.size() && out.size() <= CDtRect::kMaxClipPieces; ++i) {
    const double a = marks[i], b = marks[i + 1];
    if (!(b > a)) continue;
    const DPoint m = at(a + (b - a) / 2);
    if (CDtRect::PointMap(&r, m.x, m.y) != 0) continue;
    if (!out.empty() && out.back().second == a)
      out.back().second = b;
    else
      out.emplace_back(a, b);
  }
  return out;
}

// Where the circle (cx, cy, radius) or any curve crossing a side's line lies:
// angles from the centre of the crossing points within the side.
void CircleCuts(const DRect& r, double cx, double cy, double rad, std::vector<double>* cuts) {
  for (double x : {r.minX, r.maxX}) {
    const double dx = x - cx;
    if (std::fabs(dx) > rad) continue;
    const double dy = std::sqrt(std::max(0.0, rad * rad - dx * dx));
    for (double y : {cy + dy, cy - dy})
      if (y >= r.minY && y <= r.maxY) cuts->push_back(atan2d(y - cy, dx));
  }
  for (double y : {r.minY, r.maxY}) {
    const double dy = y - cy;
    if (std::fabs(dy) > rad) continue;
    const double dx = std::sqrt(std::max(0.0, rad * rad - dy * dy));
    for (double x : {cx + dx, cx - dx})
      if (x >= r.minX && x <= r.maxX) cuts->push_back(atan2d(dy, x - cx));
  }
}

}  // namespace DtRectClip_detail

int CDtRect::ClipArc(double cx, double cy, double r, double s, double e, double (*pairs)[2]) const {
  using namespace DtRectClip_detail;
  const DRect rc = *this;
  if (!(r > 1e-100) || !std::isfinite(r) || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(s) ||
      !std::isfinite(e))
    return 0;
  const int corners[4] = {PointMap(&rc, cx - r, cy - r), PointMap(&rc, cx + r, cy - r), PointMap(&rc, cx + r, cy + r),
                          PointMap(&rc, cx - r, cy + r)};
  if (corners[0] & corners[1] & corners[2] & corners[3]) return 0;
  if (cx + r <= rc.minX || cx - r >= rc.maxX || cy + r <= rc.minY || cy - r >= rc.maxY) return 0;
  if (cx - r > rc.minX && cx + r < rc.maxX && cy - r > rc.minY && cy + r < rc.maxY) {
    pairs[0][0] = s;
    pairs[0][1] = e;
    return 1;
  }
  if (roCalArcAngleIsSame(s, e, r)) {
    if (PointMap(&rc, cx + r * cosd(s), cy + r * sind(s)) != 0) return 0;
    pairs[0][0] = s;
    pairs[0][1] = e;
    return 1;
  }
  double S = std::fmod(s, 360.0), E = std::fmod(e, 360.0);
  if (S < 0) S += 360;
  if (E < 0) E += 360;
  while (!(E > S + 1e-8)) E += 360;
  const bool full = ZEROANGLE(360 - (E - S), r);
  if (full) {
    S = 0;
    E = 360;
  }
  std::vector<double> cuts;
  CircleCuts(rc, cx, cy, r, &cuts);
  auto out = Visible(
      rc, [&](double t) { return DPoint{cx + r * cosd(t), cy + r * sind(t)}; }, S, E, cuts);
  // Pieces at both ends of a whole turn are one piece across 0 degrees.
  if (out.size() >= 2 && out.front().first == S && out.back().second == E && ZERO(E - S - 360)) {
    out.front() = {out.back().first, out.front().second + 360};
    out.pop_back();
  }
  int n = 0;
  for (auto& iv : out) {
    double a = iv.first, b = iv.second;
    roCalArcAngle360(&a, &b);
    if (roCalArcAngleIsSame(a, s, r)) a = s;
    if (roCalArcAngleIsSame(b, e, r)) b = e;
    if (b < a) return 0;
    iv = {a, b};
  }
  for (const auto& iv : out) {
    if (n == kMaxClipPieces) break;
    pairs[n][0] = iv.first;
    pairs[n][1] = iv.second;
    ++n;
  }
  return n;
}

int CDtRect::ClipEllipse(double cx, double cy, double r1, double r2, double rot, double s, double e,
                         double (*pairs)[2]) const {
  using namespace DtRectClip_detail;
  const DRect rc = *this;
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r1) || !std::isfinite(r2) || !std::isfinite(rot) ||
      !std::isfinite(s) || !std::isfinite(e))
    return 0;
  const double cr = cosd(rot), sr = sind(rot);
  auto at = [&](double t) {
    const double u = r1 * cosd(t), v = r2 * sind(t);
    return DPoint{cx + cr * u - sr * v, cy + sr * u + cr * v};
  };
  int common = ~0, all = 0;
  for (const DPoint& k : {DPoint{-r1, -r2}, DPoint{r1, -r2}, DPoint{r1, r2}, DPoint{-r1, r2}}) {
    const int code = PointMap(&rc, cx + cr * k.x - sr * k.y, cy + sr * k.x + cr * k.y);
    common &= code;
    all |= code;
  }
  if (common) return 0;
  double S = s, E = e;
  roCalArcAngle360(&S, &E);
  if (all == 0) {
    pairs[0][0] = S;
    pairs[0][1] = E;
    return 1;
  }
  const double tol = roCalErrDistGet();
  const double big = std::max(std::fabs(r1), std::fabs(r2));
  const double dt = (big > 0.001 && big >= tol) ? asind(tol / big) : tol;
  if (std::fabs(E - S) < dt) {
    const DPoint p = at(S);
    if (PointMap(&rc, p.x, p.y) != 0) return 0;
    pairs[0][0] = S;
    pairs[0][1] = S;
    return 1;
  }
  // Crossings with the sides' lines, as parametric angles of the ellipse.
  std::vector<double> cuts;
  const CDtEllipse whole(DtEllipse{{cx, cy}, r1, r2, rot, 0, 360, DTARC_FULL});
  const DtLine sides[4] = {{{rc.minX, rc.minY}, {rc.minX, rc.maxY}},
                           {{rc.minX, rc.maxY}, {rc.maxX, rc.maxY}},
                           {{rc.maxX, rc.maxY}, {rc.maxX, rc.minY}},
                           {{rc.maxX, rc.minY}, {rc.minX, rc.minY}}};
  DtEllipse rec = whole.GetDt();
  for (const DtLine& side : sides) {
    DPoint x[2]{};
    const int n = whole.GetCrossPointEx(&side, x);
    for (int i = 0; i < n; ++i) {
      if (x[i].x < rc.minX - tol || x[i].x > rc.maxX + tol || x[i].y < rc.minY - tol || x[i].y > rc.maxY + tol)
        continue;
      double t = 0;
      if (roCalElpDeg(&rec, &x[i], &t)) cuts.push_back(t);
    }
  }
  auto out = Visible(rc, at, S, E, cuts);
  // Pieces at both ends of a whole turn are one piece across the start angle.
  if (out.size() >= 2 && out.front().first == S && out.back().second == E && ZERO(E - S - 360)) {
    double a = out.back().first, b = out.front().second + 360;
    roCalArcAngle360(&a, &b);
    out.front() = {a, b};
    out.pop_back();
  }
  int n = 0;
  for (const auto& iv : out) {
    if (n == kMaxClipPieces) break;
    pairs[n][0] = iv.first;
    pairs[n][1] = iv.second;
    ++n;
  }
  return n;
}

int CDtRect::Clip(const DtArc* in, DtArc* out, int capacity) const {
  if (!in || !out || capacity <= 0) return 0;
  DtArc a = *in;
  double s = 0, e = 0;
  roCalArcAngleCCW(&a, &s, &e);
  double pairs[kMaxClipPieces][2] = {};
  const DPoint c = a.center;
  const int n = ClipArc(c.x, c.y, a.radius, s, e, pairs);
  int k = 0;
  for (; k < n && k < capacity; ++k) {
    DtArc piece = a;
    piece.flags = static_cast<uint16_t>(piece.flags & ~DTARC_FULL);
    const bool cw = (a.flags & DTARC_CW) != 0;
    piece.start = cw ? pairs[k][1] : pairs[k][0];
    piece.end = cw ? pairs[k][0] : pairs[k][1];
    out[k] = piece;
  }
  return k;
}

int CDtRect::Clip(const DtEllipse* in, DtEllipse* out, int capacity) const {
  if (!in || !out || capacity <= 0) return 0;
  const DtEllipse el = *in;
  const bool cw = (el.flags & DTARC_CW) != 0;
  double s = cw ? el.end : el.start, e = cw ? el.start : el.end;
  if (el.flags & DTARC_FULL) {
    s = 0;
    e = 360;
  }
  double pairs[kMaxClipPieces][2] = {};
  const DPoint c = el.center;
  const int n = ClipEllipse(c.x, c.y, el.radius1, el.radius2, el.rotation, s, e, pairs);
  int k = 0;
  for (; k < n && k < capacity; ++k) {
    DtEllipse piece = el;
    piece.flags = static_cast<uint16_t>(piece.flags & ~DTARC_FULL);
    piece.start = cw ? pairs[k][1] : pairs[k][0];
    piece.end = cw ? pairs[k][0] : pairs[k][1];
    out[k] = piece;
  }
  return k;
}
