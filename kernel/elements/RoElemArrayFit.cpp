// Fitting arcs and lines to the points of a polyline: runs of points that
// lie on one circle within the tolerance become one arc, the rest lines.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "elements/RoElemArray.h"
#include "geometry/DtArc.h"
#include "geometry/DtPolyLine.h"

namespace RoElemArrayFit_detail {

constexpr double kNoLimit = 1.7e308;

double Dist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool Coincide(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

double StartTangent(const DtArc& a) { return (a.flags & DTARC_CW) ? a.start - 90 : a.start + 90; }
double EndTangent(const DtArc& a) { return (a.flags & DTARC_CW) ? a.end - 90 : a.end + 90; }

// The arc made a full circle starting at angle 0.
DtArc FullCircle(DtArc a) {
  a.flags = static_cast<uint16_t>(a.flags | DTARC_FULL);
  a.start = 0;
  a.end = (a.flags & DTARC_CW) ? -360 : 360;
  return a;
}

class Fitter {
 public:
  Fitter(CRoElemArray* chain, const CDtPolyLine& poly, double tol, double maxStep, int tangent, double startDir,
         int lengthCheck)
      : m_chain(chain),
        m_pts(static_cast<const DPoint*>(poly)),
        m_n(poly.GetCount()),
        m_closed(poly.IsClose() != 0),
        m_tol(tol),
        m_maxStep(maxStep > 0 ? maxStep : kNoLimit),
        m_tangent(tangent),
        m_startDir(startDir),
        m_lengthCheck(lengthCheck),
        m_total(poly.GetLength()) {
    // Running sums of the segment lengths: the length from point s to point
    // e is one difference instead of a walk over the points.
    m_sum.resize(static_cast<size_t>(m_n > 0 ? m_n : 1), 0.0);
    for (int k = 1; k < m_n; ++k) m_sum[k] = m_sum[k - 1] + Dist(m_pts[k - 1], m_pts[k]);
  }

  int Run();
  // Grows an arc from S over the points from s on; the end index or -1.
  int Extend(DtArc* cur, const DPoint& S, int s, const double* dir);
  // The first index j from s such that no circle through S passes within
  // the tolerance of every point from s to j; m_n when there is none.
  int RunBound(const DPoint& S, int s) const;
  int ExtendRange(DtArc* cur, const DPoint& S, int s, const double* dir, int top);

 private:
  // Grows the run of arc A from B0 (index bi0) as far as the points allow;
  // i, B1, B2 and bi2 follow its new end.
  void GrowArc(DtArc& A, DPoint* B, int* bi, int& i, double dir);
  // Writes what is left in the buffer of nb points after the walk.
  int WriteRest(DPoint* B, int* bi, int nb);
  bool Line(const DPoint& a, const DPoint& b) {
    if (Coincide(a, b)) return true;  // a zero-length line carries nothing
    const DtLine l{a, b};
    return m_chain->AddDt(&l, 0) >= 0;
  }
  bool Arc(const DtArc& a) { return m_chain->AddDt(&a, 0) >= 0; }
  bool OnCircle(const DtArc& a, int from, int to);
  bool Passes(const DtArc& a, int s, int e);
  double CurrentDirection() const {
    if (m_chain->GetCount() == 0) return m_startDir;
    StLine end{};
    if (!m_chain->GetTipTangentLine(nullptr, &end)) return kNoLimit;
    return end.angle;
  }

  CRoElemArray* m_chain;
  const DPoint* m_pts;
  int m_n;
  bool m_closed;
  double m_tol;
  double m_maxStep;
  int m_tangent;
  double m_startDir;
  int m_lengthCheck;
  double m_total;
  std::vector<double> m_sum;
  // The point that failed the last circle test: tried first on the next one.
  int m_witness = -1;
};

bool Fitter::OnCircle(const DtArc& a, int from, int to) {
  const DPoint c = a.center;
  const double r = a.radius;
  auto off = [&](int k) { return std::fabs(r - Dist(c, m_pts[k])) > m_tol; };
  // Every point has to pass, so the order of the tests does not change the
  // answer; the last failing point is the likeliest to fail again.
  if (m_witness >= from && m_witness <= to && off(m_witness)) return false;
  for (int k = from; k <= to; ++k)
    if (off(k)) {
      m_witness = k;
      return false;
    }
  return true;
}

bool Fitter::Passes(const DtArc& a, int s, int e) {
  // The three tests must all hold, so the cheapest goes first: the point
  // that failed the last circle is likely to fail this one too.
  if (m_witness >= s && m_witness <= e && std::fabs(a.radius - Dist(a.center, m_pts[m_witness])) > m_tol)
    return false;
  const CDtArc arc(a);
  // (a) a visible bulge: sagitta at least 0.001 of the radius.
  DPoint ps{0, 0}, pe{0, 0};
  if (a.flags & DTARC_FULL) {
    ps = pe = arc.GetPoint(a.start);
  } else {
    arc.GetTipPoint(&ps, &pe);
  }
  const DPoint chordMid{(ps.x + pe.x) / 2, (ps.y + pe.y) / 2};
  if (!(Dist(chordMid, arc.GetMiddlePoint()) >= 0.001 * a.radius)) return false;
  // (b) not much longer than the points it replaces.
  if (!(1.5 * (m_sum[e] - m_sum[s]) >= arc.GetLength())) return false;
  // (c) every point within the tolerance of the circle.
  return OnCircle(a, s, e);
}

// Directions (angles modulo pi) of the lines that may still pass near every
// point: a union of intervals that only shrinks.
class DirectionSet {
 public:
  bool Empty() const { return m_iv.empty(); }
  // Keeps the directions within halfWidth of centre (modulo pi).
  void Keep(double centre, double halfWidth) {
    if (!(halfWidth < M_PI / 2)) return;
    centre = std::fmod(centre, M_PI);
    if (centre < 0) centre += M_PI;
    double lo = centre - halfWidth, hi = centre + halfWidth;
    std::vector<std::pair<double, double>> pieces;
    if (lo < 0) {
      pieces = {{0, hi}, {lo + M_PI, M_PI}};
    } else if (hi > M_PI) {
      pieces = {{lo, M_PI}, {0, hi - M_PI}};
    } else {
      pieces = {{lo, hi}};
    }
    std::vector<std::pair<double, double>> out;
    for (const auto& a : m_iv)
      for (const auto& b : pieces) {
        const double l = std::max(a.first, b.first), h = std::min(a.second, b.second);
        if (l <= h) out.push_back({l, h});
      }
    m_iv.swap(out);
  }

 private:
  std::vector<std::pair<double, double>> m_iv{{0.0, M_PI}};
};

int Fitter::RunBound(const DPoint& S, int s) const {
  // Inverted about S (p -> (p - S) / |p - S|^2) the circles through S become
  // lines, and a point within tol of such a circle at distance rho from S
  // lies within tol / (rho (rho - tol)) of its line. Points j and k keep a
  // line only in directions where |n . (p'j - p'k)| <= dj + dk. Pairing each
  // new point with a few earlier ones (the latest and a doubling sample)
  // drops constraints, so the bound is never below the true one; the slack
  // in the tolerance covers the rounding of circles built through S.
  struct Disk {
    DPoint p;
    double d;
  };
  std::vector<Disk> disks;
  DirectionSet dirs;
  const double scale = 1 + std::fabs(S.x) + std::fabs(S.y);
  for (int j = s; j < m_n; ++j) {
    const double ux = m_pts[j].x - S.x, uy = m_pts[j].y - S.y;
    const double rho = std::hypot(ux, uy);
    const double tol = m_tol * (1 + 1e-6) + 1e-9 * (scale + rho);
    if (!(rho > 2 * tol)) continue;
    const Disk dj{{ux / (rho * rho), uy / (rho * rho)}, tol / (rho * (rho - tol)) * (1 + 1e-9)};
    const int n = static_cast<int>(disks.size());
    auto pair = [&](int k) {
      const Disk& dk = disks[static_cast<size_t>(k)];
      const double vx = dj.p.x - dk.p.x, vy = dj.p.y - dk.p.y;
      const double len = std::hypot(vx, vy), reach = dj.d + dk.d;
      if (!(len > reach)) return;
      dirs.Keep(std::atan2(vy, vx) + M_PI / 2, std::asin(reach / len) + 1e-9);
    };
    for (int step = 1; step <= n && !dirs.Empty(); step *= 2) {
      pair(n - step);
      if (step - 1 < n - step) pair(step - 1);
    }
    if (dirs.Empty()) return j;
    disks.push_back(dj);
  }
  return m_n;
}

int Fitter::Extend(DtArc* cur, const DPoint& S, int s, const double* dir) {
  if (!(m_tol > 0)) return -1;
  const int last = m_n - 1;
  if (s > last || s < 0) return -1;
  if (m_maxStep > 0 && m_maxStep < kNoLimit && Dist(m_pts[s], S) > m_maxStep) return -1;
  // Every candidate is a circle through S that must pass near all points
  // from s to its end: none ending at or beyond the bound can.
  const int top = std::min(last, RunBound(S, s) - 1);
  return ExtendRange(cur, S, s, dir, top);
}

int Fitter::ExtendRange(DtArc* cur, const DPoint& S, int s, const double* dir, int top) {
  for (int e = top; e >= s + 1; --e) {
    DtArc cand{};
    if (Coincide(m_pts[e], S) && cur->radius > 0) {
      cand = FullCircle(*cur);
    } else if (dir) {
      if (!roCalArcVec(&S, *dir, &m_pts[e], &cand)) continue;
    } else {
      const int m = (s + e) / 2;
      if (!(m > s && m < e)) continue;
      if (!roCalArc3p(&S, &m_pts[m], &m_pts[e], &cand)) continue;
    }
    if (Passes(cand, s, e)) {
      *cur = cand;
      return e;
    }
  }
  return -1;
}

void Fitter::GrowArc(DtArc& A, DPoint* B, int* bi, int& i, double dir) {
  // Three ways to grow the run; the one reaching farthest wins.
  DtArc a1 = A, a2 = A, a3 = A;
  const double st = StartTangent(A);
  const int e1 = Extend(&a1, B[0], bi[0] + 1, nullptr);
  const int e2 = Extend(&a2, B[0], i + 1, &st);
  const int e3 = std::fabs(dir) < kNoLimit ? Extend(&a3, B[0], bi[0] + 1, &dir) : -1;
  int e = e2;
  DtArc chosen = a2;
  if (e1 > e2) {
    e = e1;
    chosen = a1;
  } else if (e3 >= e2) {
    e = e3;
    chosen = a3;
  }
  if (e > i + 1) {
    A = chosen;
    i = e;
    B[1] = CDtArc(A).GetMiddlePoint();
    B[2] = m_pts[i];
    bi[2] = i;
  } else if (m_tol > 0) {
    // Point by point along A's start direction.
    for (int j = i + 1; j < m_n; ++j) {
      const DPoint p = m_pts[j];
      if (Dist(p, B[1]) > m_maxStep) break;
      DtArc cand{};
      if (Coincide(p, B[0]) && A.radius > 0) {
        cand = FullCircle(A);
      } else if (!roCalArcVec(&B[0], st, &p, &cand)) {
        break;
      }
      bool ok = true;
      for (int k = bi[0]; k <= j && ok; ++k)
        ok = std::fabs(cand.radius - Dist(cand.center, m_pts[k])) <= m_tol;
      if (!ok) break;
      A = cand;
      B[1] = B[2];
      B[2] = p;
      bi[2] = j;
      i = j;
    }
  }
}

int Fitter::WriteRest(DPoint* B, int* bi, int nb) {
  // The rest of the buffer; a closed polyline comes back to its first point.
  if (m_closed) {
    B[nb] = m_pts[0];
    bi[nb] = 0;
    ++nb;
  }
  if (nb == 3) {
    DtArc last{};
    if (roCalArc3p(&B[0], &B[1], &B[2], &last)) {
      if (!Arc(last)) return 0;
    } else if (!Line(B[0], B[1]) || !Line(B[1], B[2])) {
      return 0;
    }
  } else if (nb == 2) {
    if (!Line(B[0], B[1])) return 0;
  }
  return 1;
}

int Fitter::Run() {
  DPoint B[3] = {m_pts[0], {0, 0}, {0, 0}};
  int bi[3] = {0, 0, 0};  // index of each buffered point (B1 may be off the polyline)
  int nb = 1;
  int i = 1;
  int absorbed = 0;
  DtArc A{};
  DtArc prev{};  // previous emitted arc; radius 0 when forgotten
  // A new run from point p (index k) with nothing remembered.
  auto restart = [&](const DPoint& p, int k) {
    B[0] = p;
    bi[0] = k;
    nb = 1;
    prev.radius = 0;
    absorbed = 0;
  };
  for (;;) {
    const double dir = CurrentDirection();
    if (i > m_n - 1) break;
    B[nb] = m_pts[i];
    bi[nb] = i;
    ++nb;
    // A step too far: the points so far become lines, the far point is left out.
    if (Dist(m_pts[i], B[nb - 2]) > m_maxStep) {
      for (int k = 0; k + 1 < nb - 1; ++k)
        if (!Line(B[k], B[k + 1])) return 0;
      restart(B[nb - 2], bi[nb - 2]);
      ++i;
      continue;
    }
    if (nb < 3) {
      ++i;
      continue;
    }
    if (!roCalArc3p(&B[0], &B[1], &B[2], &A)) {
      // On one line: a close following point may take B2's place.
      if (i + 1 < m_n) {
        const double d = Dist(m_pts[i + 1], B[2]);
        if (d <= 0.1 && d <= 0.05 * m_total) {
          ++absorbed;
          nb = 2;
          ++i;
          continue;
        }
      }
      int e = -1;
      DtArc fitted = A;
      if (absorbed > 0) e = Extend(&fitted, B[0], bi[0] + 1, nullptr);
      if (e > i) {
        A = fitted;
        B[1] = CDtArc(A).GetMiddlePoint();
        B[2] = m_pts[e];
        bi[2] = e;
        absorbed += e - i;
        i = e;
      } else {
        if (!Line(B[0], B[1]) || !Line(B[1], B[2])) return 0;
        restart(B[2], bi[2]);
        ++i;
        continue;
      }
    }
    // Points passed over must lie on the arc as well; when one does not, the
    // lines run to the first of them and the run starts again there.
    if (absorbed > 0) {
      const int first = i - absorbed;
      bool off = false;
      for (int k = first; k < i && !off; ++k) off = std::fabs(A.radius - Dist(A.center, m_pts[k])) > m_tol;
      if (off) {
        if (!Line(B[0], B[1]) || !Line(B[1], m_pts[first])) return 0;
        restart(m_pts[first], first);
        i = first + 1;
        continue;
      }
    }
    if (m_lengthCheck && CDtArc(A).GetLength() > 1.5 * (Dist(B[0], B[1]) + Dist(B[1], B[2]))) {
      if (!Line(B[0], B[1]) || !Line(B[1], B[2])) return 0;
      restart(B[2], bi[2]);
      ++i;
      continue;
    }
    // An arc that turns back against the previous one starts later.
    if (m_tangent && prev.radius > 0 && (prev.flags & DTARC_CW) == (A.flags & DTARC_CW)) {
      double d = roCaAngleSub(EndTangent(prev), StartTangent(A));
      if (ZEROANGLE(d, A.radius)) d = 0;
      const double sign = (A.flags & DTARC_CW) ? -1.0 : 1.0;
      if (d * sign < 0) {
        if (!Line(B[0], B[1])) return 0;
        B[0] = B[1];
        bi[0] = bi[1];
        B[1] = B[2];
        bi[1] = bi[2];
        nb = 2;
        prev.radius = 0;
        absorbed = 0;
        ++i;
        continue;
      }
    }
    GrowArc(A, B, bi, i, dir);
    // Write the run.
    if (m_closed && i == m_n - 1 && Coincide(B[0], m_pts[0]) && Dist(B[1], m_pts[0]) <= m_maxStep && A.radius > 0) {
      const DtArc full = FullCircle(A);
      return Arc(full) ? 1 : 0;
    }
    if (!Arc(A)) return 0;
    prev = A;
    B[0] = B[2];
    bi[0] = bi[2];
    nb = 1;
    absorbed = 0;
    ++i;
  }
  return WriteRest(B, bi, nb);
}

}  // namespace RoElemArrayFit_detail

int CRoElemArray::SetArcLine(const CDtPolyLine& poly, double tolerance, double maxStep, int tangent, double startDir,
                             int lengthCheck) {
  Clear(this);
  if (poly.GetCount() <= 0) return 0;
  RoElemArrayFit_detail::Fitter fit(this, poly, tolerance, maxStep, tangent, startDir, lengthCheck);
  return fit.Run();
}
