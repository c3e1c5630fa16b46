// Offset of arc-line chains: the removal of the turned-back parts that the
// join operations recorded (TurnArcDelete and its helpers), the check of a
// finished offset, and the offset built as one curve that stands in for the
// element-by-element offset (DtArcLineOffsetRun.cpp) where that leaves a
// loop, a part nearer to the base than the distance, a closed offset turned
// inside out, or nothing although an offset exists.
//
// Rules of the offset built as one curve:
// - The raw offset is every element moved by the distance, joined at each
//   convex corner by an arc of the distance about the base vertex (arc
//   corners) or by the crossing of the two tangents (sharp corners; a cap
//   ending square at the distance when that crossing lies more than four
//   distances from the vertex, as at a reversal), and at each concave corner
//   by a straight connector. An arc that the distance turns over continues
//   through its centre in both modes.
// - The raw offset is cut at its self-crossings, where it crosses the base,
//   at the circles of the distance about an open base's ends, and at the
//   sides of each sharp corner's wedge and the arc of the distance across it. A piece is
//   kept when its samples lie at least the distance (less the error distance)
//   from the base and outside the sharp-corner wedges. The kept pieces are
//   joined end to start, taking at each meeting point the piece that follows
//   soonest along the raw offset.
// - A closed base keeps the largest closed loop that runs in the same sense as
//   the base; an open base keeps the longest chain. Where a closed base leaves
//   several such loops, or where the element-by-element offset divides only
//   into loops that keep the distance and they enclose more, that offset is
//   kept instead.
#include <algorithm>
#include <cmath>
#include <vector>

#include "afx/afxexcept.h"
#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "geometry/DtArcLine.h"
#include "geometry/DtArcLineArray.h"
#include "geometry/DtArcLineWork.h"
#include "geometry/DtLineArc.h"
#include "geometry/DtPoint.h"
#include "geometry/StLine.h"

namespace DtArcLineOffset_detail {

using arcline_work::Seg;

// Signed area of a closed loop of elements (counter-clockwise positive).
double LoopArea(const std::vector<Seg>& loop) {
  double a = 0;
  for (const Seg& s : loop) {
    a += 0.5 * arcline_work::Cross(s.a, s.b);
    if (s.kind == 2) a += 0.5 * s.r * s.r * (s.sw - std::sin(s.sw));
  }
  return a;
}

double ChainLength(const std::vector<Seg>& chain) {
  double l = 0;
  for (const Seg& s : chain) l += arcline_work::SegLength(s);
  return l;
}

DRect BoxOf(const std::vector<Seg>& segs) {
  DRect r{1e300, 1e300, -1e300, -1e300};
  for (const Seg& s : segs) {
    const DRect b = arcline_work::SegBox(s);
    r.minX = std::min(r.minX, b.minX);
    r.minY = std::min(r.minY, b.minY);
    r.maxX = std::max(r.maxX, b.maxX);
    r.maxY = std::max(r.maxY, b.maxY);
  }
  return r;
}

double ScaleOf(const std::vector<Seg>& a, const std::vector<Seg>& b) {
  DRect r = BoxOf(a);
  const DRect q = BoxOf(b);
  r.minX = std::min(r.minX, q.minX);
  r.minY = std::min(r.minY, q.minY);
  r.maxX = std::max(r.maxX, q.maxX);
  r.maxY = std::max(r.maxY, q.maxY);
  const double s = std::max({std::fabs(r.minX), std::fabs(r.maxX), std::fabs(r.minY), std::fabs(r.maxY)});
  return std::isfinite(s) ? s : 0.0;
}

// The whole chain is one circle: all arcs about one centre with one radius
// turning one way through a full turn.
bool IsFullCircle(const std::vector<Seg>& segs, double tol) {
  if (segs.empty()) return false;
  double total = 0;
  for (const Seg& s : segs) {
    if (s.kind != 2) return false;
    if (arcline_work::PtDist(s.c, segs[0].c) >= tol || std::fabs(s.r - segs[0].r) >= tol) return false;
    if ((s.sw > 0) != (segs[0].sw > 0)) return false;
    total += s.sw;
  }
  return std::fabs(std::fabs(total) - arcline_work::kTwoPi) < 1e-7;
}

// One element moved to the side: geometry (when any) and the tangents at its ends.
struct OffElem {
  bool geom = true;
  Seg seg;
  DPoint s{0, 0}, e{0, 0};
  DPoint ts{1, 0}, te{1, 0};
};

OffElem OffsetElem(const Seg& src, double d, int side, double tol) {
  OffElem o;
  auto moveLine = [&](const DPoint& a, const DPoint& b) {
    const Seg line = arcline_work::MakeLine(a, b);
    const DPoint u = arcline_work::TangentAt(line, 0);
    const DPoint n{u.y * side, -u.x * side};  // right normal for side +1
    o.seg = arcline_work::MakeLine(arcline_work::Add(a, arcline_work::Mul(n, d)),
                                   arcline_work::Add(b, arcline_work::Mul(n, d)));
    o.ts = o.te = u;
  };
  if (src.kind == 1) {
    moveLine(src.a, src.b);
  } else {
    const double r2 = src.r + side * d * (src.sw > 0 ? 1.0 : -1.0);
    if (r2 > tol) {
      o.seg = arcline_work::MakeArc(src.c, r2, src.sa, src.sw);
      o.ts = arcline_work::TangentAt(o.seg, 0);
      o.te = arcline_work::TangentAt(o.seg, 1);
    } else {
      // Turned over: the offset points run on the far side of the centre.
      const DPoint t0 = arcline_work::TangentAt(src, 0), t1 = arcline_work::TangentAt(src, 1);
      o.ts = DPoint{-t0.x, -t0.y};
      o.te = DPoint{-t1.x, -t1.y};
      if (r2 < -tol) {
        o.seg = arcline_work::MakeArc(src.c, -r2, src.sa + arcline_work::kPi, src.sw);
      } else {
        o.geom = false;
        o.seg = arcline_work::MakeLine(src.c, src.c);
      }
    }
  }
  o.s = o.seg.a;
  o.e = o.seg.b;
  return o;
}

using Wedge = std::vector<DPoint>;

// A sharp corner is mitred while the tangent crossing stays within this many
// distances of the base vertex.
constexpr double kMiterLimit = 4.0;

// How corners are joined: arc corners or sharp ones, and the limits below
// which a corner arc counts as minute and is replaced by its chord (0: none).
struct JoinMode {
  bool arcMode;
  double miniLen;
  double miniAngle;
};

// Join from E (direction t1) to S (direction t2) about base vertex P, appended to raw.
void Join(const DPoint& P, const DPoint& E, const DPoint& t1, const DPoint& S, const DPoint& t2, double d, int side,
          const JoinMode& mode, double tol, std::vector<Seg>& raw, std::vector<Wedge>& wedges) {
  const bool arcMode = mode.arcMode;
  using namespace arcline_work;
  if (PtDist(E, S) <= tol) return;
  const double turn = std::atan2(Cross(t1, t2), Dot(t1, t2));
  const double angTol = std::max(EPD(d) * kPi / 180.0, 1e-9);
  const bool reversal = std::fabs(turn) > kPi - angTol;
  const bool convex = reversal || side * turn > angTol;
  if (!convex) {
    raw.push_back(MakeLine(E, S));
    return;
  }
  if (!arcMode) {
    if (reversal) {
      const DPoint e2 = Add(E, Mul(t1, d)), s2 = Add(S, Mul(t1, d));
      raw.push_back(MakeLine(E, e2));
      raw.push_back(MakeLine(e2, s2));
      raw.push_back(MakeLine(s2, S));
      wedges.push_back(Wedge{P, E, e2, s2, S});
      return;
    }
    const double den = Cross(t1, t2);
    if (std::fabs(den) > 1e-12) {
      const double k = Cross(Sub(S, E), t2) / den;
      const DPoint X = Add(E, Mul(t1, k));
      if (PtDist(X, P) > kMiterLimit * d) {
        // Too sharp to mitre: a cap at the distance beyond both ends.
        const DPoint e2 = Add(E, Mul(t1, d)), s2 = Sub(S, Mul(t2, d));
        raw.push_back(MakeLine(E, e2));
        raw.push_back(MakeLine(e2, s2));
        raw.push_back(MakeLine(s2, S));
        wedges.push_back(Wedge{P, E, e2, s2, S});
        return;
      }
      if (k >= -tol && Dot(Sub(S, X), t2) >= -tol) {
        const bool first = PtDist(E, X) > tol;
        if (first) raw.push_back(MakeLine(E, X));
        if (PtDist(X, S) > tol || !first) raw.push_back(MakeLine(first ? X : E, S));
        wedges.push_back(Wedge{P, E, X, S});
        return;
      }
    }
  }
  // Arc of the distance about the base vertex, turning with the corner.
  const int ccw = side > 0 ? 1 : 0;
  Seg arc = MakeArcPts(P, 0.5 * (PtDist(P, E) + PtDist(P, S)), E, S, ccw);
  if ((mode.miniLen > 0 && SegLength(arc) < mode.miniLen) ||
      (mode.miniAngle > 0 && std::fabs(arc.sw) * 180.0 / kPi < mode.miniAngle)) {
    raw.push_back(MakeLine(E, S));
  } else if (std::fabs(arc.sw) > kPi + 1e-9) {
    const double half = arc.sw / 2;
    const DPoint M = Polar(P, arc.r, arc.sa + half);
    raw.push_back(MakeArcPts(P, arc.r, E, M, ccw));
    raw.push_back(MakeArcPts(P, arc.r, M, S, ccw));
  } else {
    raw.push_back(arc);
  }
}

// Raw offset of the elements with their corner joins.
void BuildRaw(const std::vector<Seg>& src, bool closed, double d, int side, const JoinMode& mode, double tol,
              std::vector<Seg>& raw, std::vector<Wedge>& wedges) {
  raw.clear();
  wedges.clear();
  const int n = static_cast<int>(src.size());
  if (n == 0) return;
  std::vector<OffElem> off;
  off.reserve(n);
  for (const Seg& s : src) off.push_back(OffsetElem(s, d, side, tol));
  for (int i = 0; i < n; ++i) {
    if (i > 0) Join(src[i].a, off[i - 1].e, off[i - 1].te, off[i].s, off[i].ts, d, side, mode, tol, raw, wedges);
    if (off[i].geom) raw.push_back(off[i].seg);
  }
  if (closed) Join(src[0].a, off[n - 1].e, off[n - 1].te, off[0].s, off[0].ts, d, side, mode, tol, raw, wedges);
  // Exact joins: each element starts where the one before ends.
  for (size_t i = 1; i < raw.size(); ++i) raw[i].a = raw[i - 1].b;
  if (closed && raw.size() > 1) raw.back().b = raw.front().a;
}

// A piece of a raw element between two parameters, with its end points.
Seg Piece(const Seg& s, double t0, double t1, const DPoint& p0, const DPoint& p1) {
  Seg q = s;
  q.a = p0;
  q.b = p1;
  if (s.kind == 2) {
    q.sa = s.sa + s.sw * t0;
    q.sw = s.sw * (t1 - t0);
  }
  return q;
}

using arcline_work::BoxGrid;

// A point where a raw offset element is cut, at parameter t.
struct Cut {
  double t;
  DPoint p;
};

// A piece of the raw offset kept for the result, in the order of the raw offset.
struct Kept {
  Seg seg;
  int order;
};

// Tolerances of the trimming, from the size of the drawing and the distance.
struct TrimTol {
  double x;  // crossings
  double v;  // distance: a piece that comes closer by more than this is cut away
  double s;  // shared ends
};

// Cuts at the self-crossings of the raw offset (the joints of neighbours aside).
void CutAtSelfCrossings(const std::vector<Seg>& raw, bool rawClosed, const std::vector<DRect>& boxes,
                        BoxGrid& grid, const TrimTol& tol, std::vector<std::vector<Cut>>& cuts) {
  using namespace arcline_work;
  const int N = static_cast<int>(raw.size());
  std::vector<int> cand;
  std::vector<Hit> hits;
  for (int i = 0; i < N; ++i) {
    grid.Query(boxes[i], tol.x, cand);
    for (int j : cand) {
      if (j <= i) continue;
      hits.clear();
      Intersect(raw[i], raw[j], tol.x, hits);
      for (const Hit& h : hits) {
        const bool nextShared = (j == i + 1) && PtDist(h.p, raw[i].b) < tol.s;
        const bool wrapShared = rawClosed && i == 0 && j == N - 1 && PtDist(h.p, raw[0].a) < tol.s;
        if (nextShared || wrapShared) continue;
        cuts[i].push_back(Cut{h.ta, h.p});
        cuts[j].push_back(Cut{h.tb, h.p});
      }
    }
  }
}

// Cutters split the raw offset where its validity may change without a
// self-crossing: the circles of the distance about the ends of an open base,
// and about the vertex of each sharp corner together with the wedge's sides.
void CutAtCutters(const std::vector<Seg>& raw, const std::vector<Seg>& src, bool srcClosed, double d,
                  const std::vector<Wedge>& wedges, BoxGrid& grid, const TrimTol& tol,
                  std::vector<std::vector<Cut>>& cuts) {
  using namespace arcline_work;
  std::vector<Seg> cutters;
  if (!srcClosed && !src.empty()) {
    cutters.push_back(MakeArc(src.front().a, d, 0.0, kTwoPi));
    cutters.push_back(MakeArc(src.back().b, d, 0.0, kTwoPi));
  }
  // The base itself: a piece never runs from one side of it to the other.
  cutters.insert(cutters.end(), src.begin(), src.end());
  for (const Wedge& w : wedges) {
    // Only the arc of the distance across the corner's own angle bounds the
    // region that the vertex keeps clear.
    const DPoint& P = w[0];
    const double turnAt = Norm2Pi(std::atan2(w.back().y - P.y, w.back().x - P.x) - std::atan2(w[1].y - P.y, w[1].x - P.x));
    cutters.push_back(MakeArcPts(P, d, w[1], w.back(), turnAt <= kPi ? 1 : 0));
    cutters.push_back(MakeLine(w[0], w[1]));
    cutters.push_back(MakeLine(w[0], w.back()));
  }
  std::vector<int> cand;
  std::vector<Hit> hits;
  for (const Seg& cutter : cutters) {
    grid.Query(SegBox(cutter), tol.x, cand);
    for (int j : cand) {
      hits.clear();
      Intersect(cutter, raw[j], tol.x, hits);
      for (const Hit& h : hits) cuts[j].push_back(Cut{h.tb, h.p});
    }
  }
}

// Tells whether a point comes closer to the base than the distance, or lies
// inside the wedge of a sharp corner.
class Clearance {
 public:
  Clearance(const std::vector<Seg>& src, double d, const std::vector<Wedge>& wedges, const TrimTol& tol)
      : src_(src), d_(d), wedges_(wedges), tol_(tol) {
    std::vector<DRect> sboxes(src.size());
    for (size_t i = 0; i < src.size(); ++i) sboxes[i] = arcline_work::SegBox(src[i]);
    sgrid_.Build(sboxes, d);
    std::vector<DRect> wboxes(wedges.size());
    for (size_t w = 0; w < wedges.size(); ++w) {
      DRect b{1e300, 1e300, -1e300, -1e300};
      for (const DPoint& q : wedges[w]) {
        b.minX = std::min(b.minX, q.x);
        b.minY = std::min(b.minY, q.y);
        b.maxX = std::max(b.maxX, q.x);
        b.maxY = std::max(b.maxY, q.y);
      }
      wboxes[w] = b;
    }
    wgrid_.Build(wboxes, d);
  }

  bool TooClose(const DPoint& p) {
    const DRect b{p.x, p.y, p.x, p.y};
    sgrid_.Query(b, d_, cand_);
    for (int k : cand_)
      if (arcline_work::DistToSeg(src_[k], p) < d_ - tol_.v) return true;
    if (!wedges_.empty()) {
      wgrid_.Query(b, tol_.v, cand_);
      for (int k : cand_)
        if (InWedge(wedges_[k], p)) return true;
    }
    return false;
  }

 private:
  bool InWedge(const Wedge& w, const DPoint& p) const {
    using namespace arcline_work;
    int sign = 0;
    const size_t n = w.size();
    for (size_t k = 0; k < n; ++k) {
      const DPoint& a = w[k];
      const DPoint& b = w[(k + 1) % n];
      const double l = PtDist(a, b);
      if (l <= tol_.x) continue;
      const double c = Cross(Sub(b, a), Sub(p, a)) / l;
      if (std::fabs(c) <= tol_.v) return false;
      const int sg = c > 0 ? 1 : -1;
      if (sign == 0) sign = sg;
      if (sg != sign) return false;
    }
    return sign != 0;
  }

  const std::vector<Seg>& src_;
  double d_;
  const std::vector<Wedge>& wedges_;
  TrimTol tol_;
  BoxGrid sgrid_, wgrid_;
  std::vector<int> cand_;
};

// Splits each raw element at its cuts and keeps the pieces that stay clear of
// the base; returns the number of pieces numbered (kept or not).
int KeepClearPieces(const std::vector<Seg>& raw, std::vector<std::vector<Cut>>& cuts, double d, const TrimTol& tol,
                    Clearance& clearance, std::vector<Kept>& kept) {
  using namespace arcline_work;
  int order = 0;
  std::vector<Cut> pts;
  for (size_t i = 0; i < raw.size(); ++i) {
    std::vector<Cut>& c = cuts[i];
    std::sort(c.begin(), c.end(), [](const Cut& x, const Cut& y) { return x.t < y.t; });
    const double len = SegLength(raw[i]);
    pts.clear();
    pts.push_back(Cut{0.0, raw[i].a});
    for (const Cut& k : c) {
      if (k.t * len <= tol.s || (1.0 - k.t) * len <= tol.s) continue;
      if ((k.t - pts.back().t) * len <= tol.s) continue;
      pts.push_back(k);
    }
    pts.push_back(Cut{1.0, raw[i].b});
    for (size_t k = 0; k + 1 < pts.size(); ++k) {
      const Seg q = Piece(raw[i], pts[k].t, pts[k + 1].t, pts[k].p, pts[k + 1].p);
      ++order;
      if (SegLength(q) <= tol.x) continue;
      bool ok = true;
      // Samples inside the piece and near both ends (a piece that starts on
      // the base comes closer than the distance there).
      const double qlen = SegLength(q);
      const double endT = std::min(0.25, 0.5 * d / qlen);
      const double probes[5] = {0.5, 0.25, 0.75, endT, 1.0 - endT};
      for (double t : probes) {
        DPoint p = PointAt(q, t);
        if (q.kind == 1) p = DPoint{q.a.x + (q.b.x - q.a.x) * t, q.a.y + (q.b.y - q.a.y) * t};
        if (clearance.TooClose(p)) {
          ok = false;
          break;
        }
      }
      if (ok) kept.push_back(Kept{q, order});
    }
  }
  return order;
}

// Joins the kept pieces end to start into chains, each following the raw
// offset's order where several pieces start at an end; chains that start
// where no piece ends come first.
void JoinKeptPieces(const std::vector<Kept>& kept, int order, double tolS, std::vector<std::vector<Seg>>& chains,
                    std::vector<char>& chainClosed) {
  using namespace arcline_work;
  const int K = static_cast<int>(kept.size());
  std::vector<DRect> starts(K);
  for (int k = 0; k < K; ++k) starts[k] = DRect{kept[k].seg.a.x, kept[k].seg.a.y, kept[k].seg.a.x, kept[k].seg.a.y};
  BoxGrid pgrid;
  pgrid.Build(starts, tolS);
  std::vector<int> cand;
  // Where two raw elements run over the same stretch (collinear offsets of
  // the two sides of a corner the offset closes up), the stretch is kept
  // once: a second copy would leave one loop open and a stray piece.
  std::vector<char> used(K, 0);
  auto same = [&](const Seg& x, const Seg& y) {
    if (x.kind != y.kind || PtDist(x.a, y.a) >= tolS || PtDist(x.b, y.b) >= tolS) return false;
    return x.kind != 2 || (PtDist(x.c, y.c) < tolS && std::fabs(x.sw - y.sw) * x.r < tolS);
  };
  for (int k = 0; k < K; ++k) {
    const DPoint a = kept[k].seg.a;
    pgrid.Query(DRect{a.x, a.y, a.x, a.y}, tolS, cand);
    for (int j : cand)
      if (j < k && !used[j] && same(kept[j].seg, kept[k].seg)) {
        used[k] = 1;
        break;
      }
  }
  std::vector<char> hasPred(K, 0);
  for (int k = 0; k < K; ++k) {
    if (used[k]) continue;
    const DPoint e = kept[k].seg.b;
    pgrid.Query(DRect{e.x, e.y, e.x, e.y}, tolS, cand);
    for (int j : cand)
      if (j != k && !used[j] && PtDist(kept[j].seg.a, e) < tolS) hasPred[j] = 1;
  }
  const int M = order + 1;
  auto build = [&](int first) {
    std::vector<Seg> chain;
    chain.push_back(kept[first].seg);
    used[first] = 1;
    int cur = first;
    bool closedLoop = false;
    for (;;) {
      const DPoint e = kept[cur].seg.b;
      pgrid.Query(DRect{e.x, e.y, e.x, e.y}, tolS, cand);
      int best = -1, bestGap = M + 1;
      for (int j : cand) {
        if ((used[j] && j != first) || PtDist(kept[j].seg.a, e) >= tolS) continue;
        const int gap = ((kept[j].order - kept[cur].order) % M + M) % M;
        if (gap < bestGap) {
          bestGap = gap;
          best = j;
        }
      }
      if (best < 0) break;
      if (best == first) {
        closedLoop = true;
        break;
      }
      used[best] = 1;
      chain.push_back(kept[best].seg);
      cur = best;
    }
    for (size_t i = 1; i < chain.size(); ++i) chain[i].a = chain[i - 1].b;
    if (closedLoop) chain.back().b = chain.front().a;
    chains.push_back(std::move(chain));
    chainClosed.push_back(closedLoop ? 1 : 0);
  };
  for (int k = 0; k < K; ++k)
    if (!used[k] && !hasPred[k]) build(k);
  for (int k = 0; k < K; ++k)
    if (!used[k]) build(k);
}

// Cuts the raw offset at its self-crossings and keeps the pieces that stay at
// least d from the base; chains receives the joined pieces.
// Sharp corners: the wedges between the base vertex and the tangent crossing
// belong to the offset region, so a piece inside one is cut away too.
void Trim(const std::vector<Seg>& raw, bool rawClosed, const std::vector<Seg>& src, bool srcClosed, double d,
          const std::vector<Wedge>& wedges, std::vector<std::vector<Seg>>& chains, std::vector<char>& chainClosed) {
  chains.clear();
  chainClosed.clear();
  const int N = static_cast<int>(raw.size());
  if (N == 0) return;
  const double scale = ScaleOf(raw, src);
  TrimTol tol;
  tol.x = 1e-9 * (1.0 + scale);
  tol.v = 1e-9 * (1.0 + scale + d);
  tol.s = std::max(1e-8 * (1.0 + scale), 100 * tol.x);

  std::vector<DRect> boxes(N);
  for (int i = 0; i < N; ++i) boxes[i] = arcline_work::SegBox(raw[i]);
  BoxGrid grid;
  grid.Build(boxes, 0.0);
  std::vector<std::vector<Cut>> cuts(N);
  CutAtSelfCrossings(raw, rawClosed, boxes, grid, tol, cuts);
  CutAtCutters(raw, src, srcClosed, d, wedges, grid, tol, cuts);

  Clearance clearance(src, d, wedges, tol);
  std::vector<Kept> kept;
  const int order = KeepClearPieces(raw, cuts, d, tol, clearance, kept);
  if (kept.empty()) return;
  JoinKeptPieces(kept, order, tol.s, chains, chainClosed);
}

// Chooses the single contour of the result (see the rules at the top).
int Choose(const std::vector<std::vector<Seg>>& chains, const std::vector<char>& closed, bool srcClosed,
           double srcArea) {
  int best = -1;
  double bestKey = -1;
  if (srcClosed) {
    for (int pass = 0; pass < 3 && best < 0; ++pass) {
      for (size_t i = 0; i < chains.size(); ++i) {
        if (pass < 2 && !closed[i]) continue;
        const double a = closed[i] ? LoopArea(chains[i]) : 0.0;
        if (pass == 0 && srcArea * a <= 0) continue;
        const double key = closed[i] ? std::fabs(a) : ChainLength(chains[i]);
        if (key > bestKey) {
          bestKey = key;
          best = static_cast<int>(i);
        }
      }
    }
    return best;
  }
  for (size_t i = 0; i < chains.size(); ++i) {
    const double key = ChainLength(chains[i]);
    if (key > bestKey) {
      bestKey = key;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// Vertices of a chain of elements: arcs beyond a half circle are split,
// elements shorter than the error distance are dropped.
void ToVertices(const std::vector<Seg>& segs, bool closed, double loopSize, std::vector<ArcLine>& out) {
  using namespace arcline_work;
  out.clear();
  const double t = roCalErrDistGet();
  const double huge = roCalHugeRadiusGet();
  std::vector<Seg> parts;
  for (const Seg& s : segs) {
    if (s.kind == 2 && std::fabs(s.sw) > kPi + 1e-9) {
      const DPoint m = Polar(s.c, s.r, s.sa + s.sw / 2);
      Seg h1 = s, h2 = s;
      h1.b = m;
      h1.sw = s.sw / 2;
      h2.a = m;
      h2.sa = s.sa + s.sw / 2;
      h2.sw = s.sw / 2;
      parts.push_back(h1);
      parts.push_back(h2);
    } else {
      parts.push_back(s);
    }
  }
  auto param = [&](const Seg& s) {
    if (s.kind != 2 || s.r >= huge || s.r < t) return 0.0;
    return s.sw < 0 ? s.r : -s.r;
  };
  std::vector<ArcLine> v;
  if (parts.empty()) return;
  v.push_back(ArcLine{parts.front().a, 0.0});
  for (const Seg& s : parts) {
    const DPoint last = v.back().point;
    if (std::fabs(s.b.x - last.x) < t && std::fabs(s.b.y - last.y) < t) continue;
    v.push_back(ArcLine{s.b, param(s)});
  }
  if (closed && v.size() > 1) {
    const ArcLine last = v.back();
    if (std::fabs(last.point.x - v[0].point.x) < t && std::fabs(last.point.y - v[0].point.y) < t) {
      v[0].param = last.param;
      v.pop_back();
    }
  }
  // Minute loops left where two offset elements meet almost tangentially go:
  // the chain comes back to a vertex within a few elements without leaving
  // its neighbourhood (smaller than loopSize).
  for (size_t k = 0; k + 2 < v.size(); ++k) {
    for (size_t j = k + 2; j < v.size() && j <= k + 8; ++j) {
      if (PtDist(v[j - 1].point, v[k].point) > loopSize) break;
      if (PtDist(v[j].point, v[k].point) < t) {
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(k + 1), v.begin() + static_cast<std::ptrdiff_t>(j + 1));
        break;
      }
    }
  }
  // A vertex between two straight elements running on in one direction goes.
  auto straightThrough = [&](const ArcLine& a, const ArcLine& b, const ArcLine& c) {
    if (b.param != 0.0 || c.param != 0.0) return false;
    const DPoint u = Sub(b.point, a.point), w = Sub(c.point, b.point);
    const double l = PtDist(a.point, c.point);
    return l > t && Dot(u, w) > 0 && std::fabs(Cross(Sub(c.point, a.point), Sub(b.point, a.point))) / l < t;
  };
  for (size_t k = 1; k + 1 < v.size();) {
    if (straightThrough(v[k - 1], v[k], v[k + 1]))
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(k));
    else
      ++k;
  }
  if (closed) {
    while (v.size() > 3 && straightThrough(v[v.size() - 2], v.back(), v[0])) v.pop_back();
    while (v.size() > 3 && straightThrough(v.back(), v[0], v[1])) v.erase(v.begin());
  }
  out.swap(v);
}

}  // namespace DtArcLineOffset_detail


namespace DtArcLineOffset_detail {

// The offset built as one curve: every element moved, joined at its corners,
// cut at its crossings, at the base and at the cutters, and the single
// contour kept whose pieces all keep the distance (the rules at the top of
// the file). False when no such contour is left. loops receives how many
// closed contours of the base's sense the trimming left.
bool RobustOffset(const CDtArcLine& base, double distance, int side, int flags, std::vector<ArcLine>* verts,
                  bool* closedOut, int* loops) {
  verts->clear();
  *closedOut = false;
  *loops = 0;
  const int s = side >= 0 ? 1 : -1;
  const bool closed = base.IsClose() != 0;
  std::vector<Seg> src;
  arcline_work::ChainSegs(base.GetData(), base.GetCount(), closed, src);
  const double t = roCalErrDistGet();
  // Zero-length elements carry no direction and no offset.
  src.erase(std::remove_if(src.begin(), src.end(), [&](const Seg& e) { return arcline_work::SegLength(e) < t; }),
            src.end());
  if (src.empty()) return false;
  JoinMode mode{(flags & 0x01) != 0, 0.0, 0.0};
  if (flags & 0x80) CDtArcLine::GetMiniInsArcData(&mode.miniLen, &mode.miniAngle);
  std::vector<Seg> raw;
  std::vector<Wedge> wedges;
  BuildRaw(src, closed, distance, s, mode, t, raw, wedges);
  std::vector<std::vector<Seg>> chains;
  std::vector<char> chainClosed;
  Trim(raw, closed, src, closed, distance, wedges, chains, chainClosed);
  const double srcArea = closed ? LoopArea(src) : 0.0;
  if (closed)
    for (size_t i = 0; i < chains.size(); ++i)
      if (chainClosed[i] && srcArea * LoopArea(chains[i]) > 0) ++*loops;
  const int pick = Choose(chains, chainClosed, closed, srcArea);
  if (pick >= 0) ToVertices(chains[pick], closed || chainClosed[pick] != 0, 0.05 * distance, *verts);
  if (verts->size() < 2) {
    verts->clear();
    return false;
  }
  *closedOut = closed || chainClosed[pick] != 0;
  return true;
}

// The point of an element nearest to p.
DPoint NearestOn(const arcline_work::Seg& e, const DPoint& p) {
  using namespace arcline_work;
  if (e.kind == 2) {
    if (PtDist(p, e.c) > 0) {
      const double t = ArcParam(e, p);
      if (t >= 0.0 && t <= 1.0) return PointAt(e, t);
    }
    return PtDist(p, e.a) <= PtDist(p, e.b) ? e.a : e.b;
  }
  return PointAt(e, std::clamp(LineParam(e, p), 0.0, 1.0));
}

// The points of element a where its distance to element b can be least:
// where b's ends come nearest, where the two cross, and where the shortest
// link between their interiors stands square on both.
void NearestCandidates(const arcline_work::Seg& a, const arcline_work::Seg& b, std::vector<DPoint>& out) {
  using namespace arcline_work;
  out.push_back(NearestOn(a, b.a));
  out.push_back(NearestOn(a, b.b));
  std::vector<Hit> hits;
  Intersect(a, b, 1e-12 * (1.0 + SegLength(a) + SegLength(b)), hits);
  for (const Hit& h : hits) out.push_back(h.p);
  auto onArc = [&](const DPoint& q) {
    const double t = ArcParam(a, q);
    if (t >= 0.0 && t <= 1.0) out.push_back(q);
  };
  if (a.kind == 1 && b.kind == 2) {
    out.push_back(NearestOn(a, b.c));
  } else if (a.kind == 2 && b.kind == 1) {
    const DPoint d = Sub(b.b, b.a);
    const double l = Len(d);
    if (l > 0) {
      const DPoint n{-d.y / l, d.x / l};
      onArc(Add(a.c, Mul(n, a.r)));
      onArc(Sub(a.c, Mul(n, a.r)));
    }
  } else if (a.kind == 2 && b.kind == 2) {
    const double dcc = PtDist(a.c, b.c);
    if (dcc > 0) {
      const DPoint u = Mul(Sub(b.c, a.c), 1.0 / dcc);
      onArc(Add(a.c, Mul(u, a.r)));
      onArc(Sub(a.c, Mul(u, a.r)));
    }
  }
}

// Whether an offset keeps the distance from its source everywhere and does
// not cross itself.
bool CleanOffset(const CDtArcLine& chain, const CDtArcLine& source, double d, int side) {
  if (chain.GetCount() < 2) return false;
  if (chain.CheckSelfCross(nullptr) > 0) return false;
  if (source.IsClose()) {
    // A closed offset runs the way its source does, on the side asked for.
    const int dir = source.CheckDir();
    if (!chain.IsClose() || chain.CheckDir() != dir) return false;
    CDtLineArc e;
    DPoint mid{0, 0};
    if (chain.GetDt(0, &e) && e.GetMiddlePoint(&mid)) {
      const bool inward = dir * (side >= 0 ? 1 : -1) > 0;
      if ((source.IsInSide(&mid) != 0) != inward) return false;
    }
  }
  std::vector<Seg> src, res;
  arcline_work::ChainSegs(source.GetData(), source.GetCount(), source.IsClose() != 0, src);
  arcline_work::ChainSegs(chain.GetData(), chain.GetCount(), chain.IsClose() != 0, res);
  const double scale = ScaleOf(res, src);
  TrimTol tol;
  tol.x = 1e-9 * (1.0 + scale);
  tol.v = std::max(1e-9 * (1.0 + scale + d), 10 * roCalErrDistGet());
  tol.s = std::max(1e-8 * (1.0 + scale), 100 * tol.x);
  const std::vector<Wedge> noWedges;
  Clearance clearance(src, d, noWedges, tol);
  // Each element's least distance to each source element near it lies at
  // one of a few points: all of them are checked, not only samples.
  std::vector<DRect> boxes(src.size());
  for (size_t k = 0; k < src.size(); ++k) boxes[k] = arcline_work::SegBox(src[k]);
  std::vector<DPoint> candidates;
  for (const Seg& e : res) {
    candidates.clear();
    for (double t : {0.0, 0.5, 1.0}) candidates.push_back(arcline_work::PointAt(e, t));
    const DRect box = arcline_work::SegBox(e);
    for (size_t k = 0; k < src.size(); ++k)
      if (arcline_work::BoxesMeet(box, boxes[k], d)) NearestCandidates(e, src[k], candidates);
    for (const DPoint& p : candidates)
      if (clearance.TooClose(p)) return false;
  }
  return true;
}

// The self-crossings of a chain in the order the chain meets them, each as
// often as it passes there, for dividing it. Each element looks only at the
// points near it.
void CrossingsAlong(const CDtArcLine& chain, CDPointArray* points) {
  CDPointArray in;
  in.Copy(*points);
  points->RemoveAll();
  const double t = roCalErrDistGet();
  const int m = arcline_work::ElemCount(chain);
  std::vector<DRect> elemBoxes(static_cast<size_t>(m));
  double size = 0;
  for (int k = 0; k < m; ++k) {
    Seg e;
    if (!arcline_work::ElemSeg(chain, k, &e)) continue;
    elemBoxes[static_cast<size_t>(k)] = arcline_work::SegBox(e);
    const DRect& b = elemBoxes[static_cast<size_t>(k)];
    if (std::isfinite(b.maxX - b.minX) && std::isfinite(b.maxY - b.minY))
      size += std::max(b.maxX - b.minX, b.maxY - b.minY);
  }
  std::vector<DRect> pointBoxes(static_cast<size_t>(in.GetSize()));
  for (INT_PTR i = 0; i < in.GetSize(); ++i) pointBoxes[static_cast<size_t>(i)] = DRect{in[i].x, in[i].y, in[i].x, in[i].y};
  arcline_work::BoxGrid grid;
  grid.Build(pointBoxes, m > 0 ? 2 * size / m : 1.0);
  std::vector<int> cand;
  for (int k = 0; k < m; ++k) {
    CDtLineArc e;
    if (!chain.GetDt(k, &e)) continue;
    DPoint s{}, en{};
    e.GetTipPoint(&s, &en);
    grid.Query(elemBoxes[static_cast<size_t>(k)], t, cand);
    std::sort(cand.begin(), cand.end());
    std::vector<std::pair<double, DPoint>> on;
    for (int i : cand) {
      const DPoint q = in[i];
      if (!e.IsOnLine(&q)) continue;
      if (std::fabs(q.x - s.x) < t && std::fabs(q.y - s.y) < t) continue;
      double key = CDtPoint::GetDistance(&s, &q);
      if (const DtArc* a = e) {
        const double ang = atan2d(q.y - a->center.y, q.x - a->center.x);
        const double st = atan2d(s.y - a->center.y, s.x - a->center.x);
        key = roCalTurnInto((a->flags & DTARC_CW) ? st - ang : ang - st, 0.0, 360.0, true);
      }
      on.emplace_back(key, q);
    }
    std::stable_sort(on.begin(), on.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& o : on) points->Add(o.second);
  }
}

// The area that a closed base's offset encloses in loops that keep the
// distance: the chain divided at its self-crossings, as its caller divides
// it, and the closed pieces summed that run the way the base does and pass
// the check of a finished offset. *dirty tells whether a piece the caller
// would keep (closed, the base's way round) fails that check.
double CleanLoopArea(const CDtArcLine& chain, const CDtArcLine& base, double d, int side, bool* dirty) {
  *dirty = false;
  if (!base.IsClose() || chain.GetCount() < 2) return 0.0;
  const int dir = base.CheckDir();
  if (dir == 0) return 0.0;
  CDtArcLineArray first, second;
  CDPointArray pts;
  if (chain.CheckSelfCross(&pts) > 0) {
    CrossingsAlong(chain, &pts);
    if (!CDtArcLineArray::CrossDivide2(&first, &second, &chain, &pts)) return 0.0;
  } else {
    first.AddDt(chain);
  }
  double area = 0.0;
  for (const CDtArcLineArray* pieces : {&first, &second}) {
    for (int k = 0; k < pieces->GetSize(); ++k) {
      const CDtArcLine* p = pieces->GetAt(k);
      if (!p || !p->IsClose() || p->GetCount() < 2 || p->CheckDir() != dir) continue;
      if (!CleanOffset(*p, base, d, side)) {
        *dirty = true;
        continue;
      }
      std::vector<Seg> segs;
      arcline_work::ChainSegs(p->GetData(), p->GetCount(), 1, segs);
      area += std::fabs(LoopArea(segs));
    }
  }
  return area;
}

}  // namespace DtArcLineOffset_detail

bool CDtArcLine::IsCleanOffset(const CDtArcLine& chain, const CDtArcLine& source, double d, int side) {
  return DtArcLineOffset_detail::CleanOffset(chain, source, d, side);
}

int CDtArcLine::Offset(const CDtArcLine& base, double distance, int side, int flags) {
  namespace det = DtArcLineOffset_detail;
  if (&base == this) {
    const CDtArcLine copy(base);
    return Offset(copy, distance, side, flags);
  }
  m_aData.RemoveAll();
  m_nClose = 0;
  GetTurnArcArray().RemoveAll();
  if (base.GetCount() < 2 || !std::isfinite(distance)) return 0;
  // A vertex that is no number leaves no offset to build.
  for (int i = 0; i < base.GetCount(); ++i) {
    const ArcLine& v = base.GetData()[i];
    if (!std::isfinite(v.point.x) || !std::isfinite(v.point.y) || !std::isfinite(v.param)) return 0;
  }
  if (distance < 0) {
    distance = -distance;
    side = side >= 0 ? -1 : 1;
  }
  m_pOffsetBase = &base;
  m_dOffsetDist = distance;
  int rc = OffsetSteps(base, distance, side, flags);
  // Where the steps leave a loop, a part nearer to the base than the
  // distance, a closed offset turned inside out, or nothing although an
  // offset exists, the offset built as one curve and trimmed takes its place,
  // unless the offset falls apart into several loops: that curve holds only
  // one of them, the steps' result holds them all and the caller divides it.
  if (distance > 0 && !(rc != 0 && det::CleanOffset(*this, base, distance, side))) {
    std::vector<ArcLine> verts;
    bool closed = false;
    int loops = 0;
    const bool found = det::RobustOffset(base, distance, side, flags, &verts, &closed, &loops);
    if (rc != 0 && GetCount() >= 2 && loops > 1) {
      m_pOffsetBase = nullptr;
      GetTurnArcArray().RemoveAll();
      return rc;
    }
    // Nor where the steps' result divides only into loops that keep the
    // distance and they enclose more than the one curve does (it missed a
    // loop, or does not keep the distance itself).
    if (rc != 0 && base.IsClose() && GetCount() >= 2) {
      bool dirty = false;
      const double kept = det::CleanLoopArea(*this, base, distance, side, &dirty);
      double replaced = 0.0;
      if (found && closed && verts.size() >= 2) {
        CDtArcLine one;
        one.m_aData.SetSize(static_cast<INT_PTR>(verts.size()));
        for (size_t i = 0; i < verts.size(); ++i) one.m_aData[static_cast<INT_PTR>(i)] = verts[i];
        one.m_nClose = 1;
        bool unused = false;
        replaced = det::CleanLoopArea(one, base, distance, side, &unused);
      }
      if (!dirty && kept > replaced * (1 + 1e-9) + roCalErrDistGet() * (1 + distance)) {
        m_pOffsetBase = nullptr;
        GetTurnArcArray().RemoveAll();
        return rc;
      }
    }
    m_aData.SetSize(static_cast<INT_PTR>(verts.size()));
    for (size_t i = 0; i < verts.size(); ++i) m_aData[static_cast<INT_PTR>(i)] = verts[i];
    m_nClose = closed ? 1 : 0;
    rc = found ? 1 : 0;
  }
  // The source is not kept beyond the call: the caller may free it.
  m_pOffsetBase = nullptr;
  GetTurnArcArray().RemoveAll();
  return rc;
}

int CDtArcLine::TurnArcArrayPack() {
  CArray<int, int>& list = GetTurnArcArray();
  int dropped = 0;
  while (list.GetSize() > 0 && list[list.GetSize() - 1] > GetCount()) {
    list.RemoveAt(list.GetSize() - 1);
    ++dropped;
  }
  return dropped;
}

namespace DtArcLineOffset_detail {

// Whether element i lies in the stretch from a turn entry to the entry after it.
bool InTurnStretch(const CArray<int, int>& list, int i) {
  for (INT_PTR j = 0; j + 1 < list.GetSize(); ++j)
    if (i >= list[j] && i < list[j + 1]) return true;
  return false;
}

}  // namespace DtArcLineOffset_detail

// A turn at the closing vertex of a closed chain: the loop that runs from a
// crossing of the first elements around vertex 0 is cut away. Leading
// vertices are dropped while the first element crosses nothing further on.
int CDtArcLine::TurnArcDeleteStartPoint(int k) {
  namespace det = DtArcLineOffset_detail;
  CArray<int, int>& list = GetTurnArcArray();
  if (IsClose() && k >= 0 && k < list.GetSize() && list[k] == GetCount()) {
    bool deleted = false;
    for (int i = 0; GetCount() >= 3;) {
      const int n = GetCount();
      const int lastElem = n - 1;
      if (i > lastElem) break;
      if (det::InTurnStretch(list, i)) {
        ++i;
        continue;
      }
      CDtLineArc e;
      if (!GetDt(i, &e)) break;
      DPoint pts[2];
      int count = 0;
      const int before = i == 0 ? lastElem : i - 1;
      int m = FindLastCrossElem(e, pts, &count, n - 2, i + 1, before);
      if (m == i + 1 && count == 1) {
        const DPoint shared = m_aData[i + 1].point;
        if (CDtPoint::Compare(&pts[0], &shared)) m = -1;  // a touch at the shared vertex
      }
      if (m < 0) {
        DelDt(0);
        deleted = true;
        i = 0;
        continue;
      }
      // The points come sorted along element i: the loop is cut at the first.
      if (i > 0) {
        m_aData.RemoveAt(0, i);
        m -= i;
        deleted = true;
      }
      const DPoint vm = m_aData[m].point, v1 = m_aData[1].point;
      if (CDtPoint::Compare(&pts[0], &vm)) --m;
      if (m > 0 && CDtPoint::Compare(&pts[0], &v1)) {
        DelDt(0);
        deleted = true;
        --m;
      }
      if (m < 0) break;
      const double param = m_aData[(m + 1) % GetCount()].param;
      m_aData[0] = ArcLine{pts[0], param};
      m_aData.SetSize(m + 1);
      break;
    }
    if (deleted) {
      for (INT_PTR j = list.GetSize() - 1; j >= 0; --j) {
        if (list[j] >= 1)
          --list[j];
        else
          list.RemoveAt(j);
      }
    }
  }
  return TurnArcArrayPack() > 0 ? 1 : 0;
}

// The loop that the stretch from element index closes: walking forwards, the
// first element crossed by an earlier or later one (lastCross), and walking
// backwards from the element before index, the first element after it that
// crosses it (firstCross). 1 with the crossing when both meet at one point.
int CDtArcLine::TurnArcCrossPoint(int index, DPoint* point, int* lastCross, int* firstCross) {
  namespace det = DtArcLineOffset_detail;
  if (lastCross) *lastCross = -1;
  if (firstCross) *firstCross = -1;
  const int n = GetCount();
  if (index < 0 || n <= 2) return 0;
  const bool closed = IsClose() != 0;
  const int lastElem = closed ? n - 1 : n - 2;
  // A crossing at the vertex element a shares with element b is no loop.
  auto shared = [&](int a, int b, const DPoint& p) {
    if (closed ? (a + 1) % n == b % n : a + 1 == b) return CDtPoint::Compare(&p, &m_aData[(a + 1) % n].point) != 0;
    if (closed ? (b + 1) % n == a % n : b + 1 == a) return CDtPoint::Compare(&p, &m_aData[(b + 1) % n].point) != 0;
    return false;
  };
  int last = -1;
  DPoint forward{0, 0};
  for (int cur = index; cur <= lastElem && last < 0; ++cur) {
    CDtLineArc e;
    if (!GetDt(cur, &e)) break;
    for (int from = lastElem; from >= 0;) {
      DPoint pts[2];
      int count = 0;
      const int m = FindLastCrossElem(e, pts, &count, from, 0, cur);
      if (m < 0) break;
      int k = 0;
      while (k < count && shared(cur, m, pts[k])) ++k;
      if (k < count) {
        if (m == 0 && !closed && CDtPoint::Compare(&pts[k], &m_aData[0].point)) return 0;
        last = m;
        forward = pts[k];
        break;
      }
      from = m - 1;
    }
  }
  if (last < 0) return 0;
  if (lastCross) *lastCross = last;
  int first = -1;
  DPoint backward{0, 0};
  for (int cur = index - 1; cur >= 0 && first < 0; --cur) {
    CDtLineArc e;
    if (!GetDt(cur, &e)) break;
    for (int from = index; from <= lastElem;) {
      DPoint pts[2];
      int count = 0;
      const int m = FindFirstCrossElem(e, pts, &count, from, lastElem, cur);
      if (m < 0) break;
      int k = 0;
      while (k < count && shared(cur, m, pts[k])) ++k;
      if (k < count) {
        first = m;
        backward = pts[k];
        break;
      }
      from = m + 1;
    }
  }
  if (first < 0) return 0;
  if (firstCross) *firstCross = first;
  if (!CDtPoint::Compare(&forward, &backward)) return 0;
  if (point) *point = forward;
  return 1;
}

namespace DtArcLineOffset_detail {

bool Near(const DPoint& a, const DPoint& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

// The start point of element m (an arc's from its start angle).
DPoint ElemStart(const CDtArcLine& c, int m) {
  CDtLineArc e;
  DPoint s{0, 0}, t{0, 0};
  if (c.GetDt(m, &e)) e.GetTipPoint(&s, &t);
  return s;
}

}  // namespace DtArcLineOffset_detail

// Removes the loop from element m to element j (m before j): the vertices
// after vertex m up to vertex j go; with at set, the crossing becomes the
// vertex that ends element m. When cutOff is given it receives the loop,
// closed. Returns the number of vertices the chain lost.
int CDtArcLine::CutLoop(int m, int j, const DPoint* at, CDtArcLine* cutOff) {
  const int n = GetCount();
  if (m < 0 || j <= m || j >= n) return 0;
  if (cutOff) {
    cutOff->m_aData.RemoveAll();
    for (int v = m + 1; v <= j; ++v) cutOff->m_aData.Add(m_aData[v]);
    if (at) cutOff->m_aData.Add(ArcLine{*at, m_aData[(j + 1) % n].param});
    if (cutOff->GetCount() > 0) cutOff->m_aData[0].param = at ? m_aData[m + 1].param : m_aData[(j + 1) % n].param;
    cutOff->m_nClose = 1;
  }
  const double param = m_aData[m + 1].param;
  m_aData.RemoveAt(m + 1, j - m);
  if (!at) return j - m;
  m_aData.InsertAt(m + 1, ArcLine{*at, param});
  return j - m - 1;
}

// Turns a closed chain so that vertex k becomes vertex 0, the turn entries with it.
void CDtArcLine::RotateClosed(int k) {
  const int n = GetCount();
  if (!IsClose() || n == 0 || k <= 0 || k >= n) return;
  CArray<ArcLine, const ArcLine&> turned;
  for (int v = 0; v < n; ++v) turned.Add(m_aData[(v + k) % n]);
  m_aData.Copy(turned);
  CArray<int, int>& list = GetTurnArcArray();
  for (INT_PTR e = 0; e < list.GetSize(); ++e) list[e] = ((list[e] - k) % n + n) % n;
  for (INT_PTR a = 1; a < list.GetSize(); ++a)
    for (INT_PTR b = a; b > 0 && list[b - 1] > list[b]; --b) std::swap(list[b - 1], list[b]);
}

// Between the remaining chain and a loop cut off a closed chain, the one
// that runs with the offset source and lies at the distance from it.
void CDtArcLine::ChooseCutOff(CDtArcLine& cutOff, int baseDir) {
  if (!IsClose() || baseDir == 0 || cutOff.GetCount() <= 1) return;
  const int d1 = CheckDir(), d2 = cutOff.CheckDir();
  if (d1 != baseDir && d2 == baseDir) {
    m_aData.Copy(cutOff.m_aData);
    m_nClose = cutOff.m_nClose;
    return;
  }
  if (d1 != baseDir || d2 != baseDir || m_pOffsetBase == nullptr) return;
  DPoint test = cutOff.GetData()[0].point;
  if (FindArray(GetData(), GetCount(), &test, 1) >= 0 && cutOff.GetCount() > 1) test = cutOff.GetData()[1].point;
  if (!IsInSide(&test) && ZERO(m_dOffsetDist - m_pOffsetBase->GetDistance(&test))) {
    const CDtArcLine* source = m_pOffsetBase;
    const double dist = m_dOffsetDist;
    *this = cutOff;
    m_pOffsetBase = source;
    m_dOffsetDist = dist;
  }
}

// Cuts the parts of an offset chain that turned back, starting from the
// vertices where the join operations recorded a turn.
int CDtArcLine::TurnArcDelete() {
  namespace det = DtArcLineOffset_detail;
  CArray<int, int>& list = GetTurnArcArray();
  const int baseDir = m_pOffsetBase ? m_pOffsetBase->CheckDir() : 0;
  const INT_PTR initial = list.GetSize();
  TurnArcArrayPack();
  if (list.GetSize() == 0) return initial == 0 ? 1 : (GetCount() > 1 ? 1 : 0);
  const bool closed = IsClose() != 0;
  auto lastElem = [&]() { return closed ? GetCount() - 1 : GetCount() - 2; };
  auto shiftFrom = [&](INT_PTR from, int by) {
    for (INT_PTR e = from; e < list.GetSize(); ++e) list[e] -= by;
  };

  // Ends of an open chain.
  if (!closed && list.GetSize() > 0 && list[0] == 2 && GetCount() > 2) {
    CDtLineArc e0;
    if (GetDt(0, &e0) && FindFirstCrossElem(e0, nullptr, nullptr, 2, -1, -1) < 0) {
      DelDt(0);
      DelDt(0);
      list.RemoveAt(0);
      shiftFrom(0, 2);
    }
  }
  if (!closed && list.GetSize() > 0 && list[list.GetSize() - 1] == GetCount() - 2 && GetCount() > 2) {
    const int entry = list[list.GetSize() - 1];
    CDtLineArc last;
    if (GetDt(GetCount() - 2, &last) && FindLastCrossElem(last, nullptr, nullptr, entry - 2, -1, -1) < 0) {
      DelDt(GetCount() - 1);
      DelDt(GetCount() - 1);
      list.RemoveAt(list.GetSize() - 1);
    }
  }

  // Pairs of consecutive turns whose elements cross.
  for (INT_PTR k = 0; k < list.GetSize() && GetCount() > 2;) {
    const bool lastEntry = k + 1 >= list.GetSize();
    if (lastEntry && !closed) break;
    int e1 = list[k] - 1;
    int e2 = lastEntry ? list[0] - 1 : list[k + 1] - 1;
    if (lastEntry && e2 < 0) e2 = lastElem();
    if (k == 0 && list.GetSize() == 2 && list[0] == 2 && e2 != 3) std::swap(e1, e2);
    CDtLineArc a, b;
    DPoint pts[2];
    if (e1 == e2 || e1 < 0 || e2 < 0 || !GetDt(e1, &a) || !GetDt(e2, &b) || a.GetCrossPoint(b, pts) <= 0) {
      ++k;
      continue;
    }
    int removed = 0;
    if (e1 == 1 && e2 == lastElem()) {
      m_aData.RemoveAt(0, std::min(2, GetCount()));
      if (GetCount() > 1) m_aData[0].param = 0.0;
      removed = 2;
    } else if (e2 > e1) {
      m_aData.RemoveAt(e1 + 1, e2 - e1);
      removed = e2 - e1;
    } else {
      m_aData.RemoveAt(e1 + 1, GetCount() - (e1 + 1));
      m_aData.RemoveAt(0, std::min(e2 + 1, GetCount()));
      if (GetCount() > 0) m_aData[0].param = 0.0;
      for (INT_PTR e = 0; e < list.GetSize(); ++e) list[e] -= e2 + 1;
    }
    list.RemoveAt(k);
    shiftFrom(k, removed);
  }

  // Loops behind each turn, searched forwards.
  CDtArcLine cutOff;
  for (INT_PTR k = 0; k < list.GetSize();) {
    const int last = lastElem();
    const int entry = list[k];
    if (last < 1 || entry <= 0) {
      ++k;
      continue;
    }
    const int e0 = entry - 1;
    const int prevBound = k > 0 ? list[k - 1] : 1;
    const int nextBound = k + 1 < list.GetSize() ? list[k + 1] : last + 1;
    bool cut = false;
    for (int j = entry > last ? 0 : entry; j <= last && j < nextBound; ++j) {
      CDtLineArc ej;
      if (!GetDt(j, &ej)) break;
      DPoint pts[2];
      int count = 0;
      const int m = FindLastCrossElem(ej, pts, &count, e0, prevBound, e0);
      if (m < 0 || count < 1) continue;
      const bool touch = det::Near(pts[0], det::ElemStart(*this, m));
      if (touch && (m == 0 || m == j + 1)) continue;
      const bool keepLoop = closed && baseDir != 0 && list.GetSize() == 1;
      int removed = 0;
      if (m < j) {
        removed = CutLoop(m, j, touch ? nullptr : &pts[0], keepLoop ? &cutOff : nullptr);
      } else if (closed) {
        // The loop runs over vertex 0: turn the chain so that it does not.
        RotateClosed(m);
        const int jj = ((j - m) % GetCount() + GetCount()) % GetCount();
        removed = CutLoop(0, jj, touch ? nullptr : &pts[0], keepLoop ? &cutOff : nullptr);
      }
      if (keepLoop && cutOff.GetCount() > 1) ChooseCutOff(cutOff, baseDir);
      list.RemoveAt(k);
      shiftFrom(k, removed);
      cut = true;
      break;
    }
    if (!cut) ++k;
  }

  // A second sweep over the turns left, consecutive turns taken as one.
  const INT_PTR atSweep = list.GetSize();
  bool sweptAny = false;
  while (list.GetSize() > 0 && GetCount() >= (closed ? 3 : 4)) {
    const int last = lastElem();
    INT_PTR k = list[list.GetSize() - 1] == GetCount() ? list.GetSize() - 1 : 0;
    const int entry = list[k];
    int e0 = entry - 1;
    if (e0 < 0) e0 = last;
    int prevBound = k > 0 ? list[k - 1] : list[list.GetSize() - 1];
    if (prevBound > last) prevBound = 0;
    int removed = 0;
    CDtLineArc before;
    GetDt(e0, &before);
    for (int j = entry > last ? 0 : entry; j <= last; ++j) {
      CDtLineArc ej;
      if (!GetDt(j, &ej)) break;
      DPoint pts[2];
      int count = 0;
      int m = FindLastCrossElem(ej, pts, &count, e0, prevBound, e0);
      if (m < 0 && k == 0 && list.GetSize() >= 3 && e0 >= 1)
        m = FindLastCrossElem(before, pts, &count, e0 - 1, prevBound, -1);
      if (m < 0 || count < 1) continue;
      CDtLineArc em;
      DPoint ms{0, 0}, me{0, 0};
      if (GetDt(m, &em)) em.GetTipPoint(&ms, &me);
      if (det::Near(pts[0], ms) || det::Near(pts[0], me)) continue;
      DPoint xs[2];
      if (before.GetCrossPoint(em, xs) > 0 && m != e0) break;
      const bool keepLoop = closed && baseDir != 0 && list.GetSize() == 1;
      if (m < j) {
        removed = CutLoop(m, j, &pts[0], keepLoop ? &cutOff : nullptr);
      } else if (closed && m != j) {
        RotateClosed(m);
        const int jj = ((j - m) % GetCount() + GetCount()) % GetCount();
        removed = CutLoop(0, jj, &pts[0], keepLoop ? &cutOff : nullptr);
      }
      if (keepLoop && cutOff.GetCount() > 1) ChooseCutOff(cutOff, baseDir);
      if (removed > 0) sweptAny = true;
      break;
    }
    const INT_PTR at = std::min<INT_PTR>(k, list.GetSize() - 1);
    list.RemoveAt(at);
    shiftFrom(at, removed);
  }
  // A single turn that nothing resolved: no offset.
  if (initial == 1 && atSweep == 1 && !sweptAny) {
    m_aData.RemoveAll();
    m_nClose = 0;
  }
  list.RemoveAll();
  return GetCount() > 1 ? 1 : 0;
}

// ---- preparation for offsetting
//
// Choices where the passes leave room:
// - Concave corners are bent once per corner, between the two elements that
//   meet there.
// - Convex corners: a closed chain that an arc-corner offset of the distance
//   swallows whole comes out empty (measured with the offset itself).
//   Shrinking arcs smaller than the distance are raised to the distance, so
//   that afterwards no arc, at the ends or elsewhere, is one that the offset
//   turns through its centre. A neighbour of a convex corner is dropped when
//   the corner arc of the distance about the corner reaches the offset of
//   the element beyond it: the element after the corner is tried first, then
//   the one before. The circle of the distance through the corner touching
//   the element beyond (CalArcRPED, CalArcREPD) gives the arc that replaces
//   the neighbour; its offset is the single point where the corner arc meets
//   the offset of the element beyond. With the wide-side flag any such
//   neighbour goes; without it only one whose far end lies inside the corner
//   arc's circle.
// - Collapsing arcs are judged one stored element at a time.

namespace DtArcLineOffset_detail {

bool ElemAt(const CDtArcLine& c, int i, CDtLineArc* e) { return c.GetDt(i, e) != 0; }

double EndDir(const CDtLineArc& e) {
  StLine s{}, t{};
  e.GetTipTangentLine(&s, &t);
  return t.angle;
}

double StartDir(const CDtLineArc& e) {
  StLine s{}, t{};
  e.GetTipTangentLine(&s, &t);
  return s.angle;
}

// An arc element that shrinks under the offset to the side s.
bool Shrinks(const CDtLineArc& e, int s) {
  if (!e.IsArc()) return false;
  const DtArc a = e.m_Arc;
  return ((a.flags & DTARC_CW) ? -1 : 1) * s < 0;
}

double SignedD(double d, int s) { return s >= 0 ? d : -d; }

// The turn at a corner where the second element leaves back along the
// first one's end tangent (a cusp): plus or minus 180 by the side of that
// tangent on which the second element runs, not by rounding.
double ReversalTurn(const CDtLineArc& first, const CDtLineArc& second, double turn, double d) {
  if (!ZEROANGLE(180.0 - std::fabs(turn), d)) return turn;
  StLine s{}, t{};
  first.GetTipTangentLine(&s, &t);
  const CStLine tangent(&t);
  DPoint mid{0, 0};
  second.GetMiddlePoint(&mid);
  const int pos = tangent.Position(&mid);
  return pos == 0 ? turn : -180.0 * pos;
}

}  // namespace DtArcLineOffset_detail

int CDtArcLine::OffsetInit(CDtArcLine* chain, double distance, int side, int flags, CDtArcLine* offset,
                           bool* offsetDone) {
  if (offsetDone) *offsetDone = false;
  if (chain->GetCount() < 2 || std::fabs(distance) < 1e-8 || !std::isfinite(distance)) return 1;
  if (distance < 0) {
    distance = -distance;
    side = -side;
  }
  OffsetInitConerPerln(chain, distance, side);
  const bool lastStep = flags == 1 || (flags & 0x20);
  bool probed = false;
  if (!OffsetInitConerArc(chain, distance, side, lastStep ? offset : nullptr, &probed)) return 0;
  if (lastStep) {
    if (offsetDone) *offsetDone = offset && probed;
    return 1;
  }
  return OffsetInitChangeDelArc(chain, distance, side) > 0 ? 1 : 0;
}

namespace DtArcLineOffset_detail {

// The element i of a chain wrapping over the closing element; false when
// it does not exist.
bool ElemWrapped(const CDtArcLine& c, int i, CDtLineArc* e) {
  const int m = arcline_work::ElemCount(c);
  if (m == 0) return false;
  if (c.IsClose()) i = ((i % m) + m) % m;
  return i >= 0 && i < m && c.GetDt(i, e) != 0;
}

bool IsFullArc(const CDtLineArc& e) { return e.IsArc() && (e.m_Arc.flags & DTARC_FULL) != 0; }

}  // namespace DtArcLineOffset_detail

int CDtArcLine::OffsetInitConerPerln(CDtArcLine* chain, double distance, int side) {
  namespace det = DtArcLineOffset_detail;
  const int s = side > 0 ? 1 : (side < 0 ? -1 : 0);
  if (chain->GetCount() < 3 || chain->IsCircle()) return 1;
  const double t = roCalErrDistGet();
  auto cornerCount = [&]() { return chain->IsClose() ? chain->GetCount() : chain->GetCount() - 2; };
  if (cornerCount() < 2) return 1;
  int corners = cornerCount();
  for (int k = 0; k < corners && k >= 0; ++k) {
    CDtLineArc first, second;
    if (!det::ElemAt(*chain, k, &first)) break;
    if (first.IsLine()) {
      const DtLine l = first.m_Line;
      if (std::fabs(l.end.x - l.start.x) < t && ZERO(l.end.y - l.start.y)) {
        chain->DelDt((k + 1) % chain->GetCount());
        --corners;
        --k;
        if (chain->GetCount() < 3) break;
        continue;
      }
    }
    const int next = (k + 1) % arcline_work::ElemCount(*chain);
    if (!det::ElemAt(*chain, next, &second)) continue;
    const double after = det::StartDir(second);
    double turn = roCaAngleSub(det::EndDir(first), after);
    if (ZEROANGLE(turn, distance)) continue;
    turn = det::ReversalTurn(first, second, turn, distance);
    if (s * turn > 0) {
      // A convex corner counts only after an arc that does not survive the
      // offset and whose chord does not turn away from the next element.
      if (!det::Shrinks(first, s) || !ZEROOVER(distance - first.m_Arc.radius)) continue;
      DPoint as{0, 0}, ae{0, 0};
      if (!first.GetTipPoint(&as, &ae)) continue;
      const double chord = atan2d(ae.y - as.y, ae.x - as.x);
      if (s * roCaAngleSub(chord, after) > 0) continue;
    }
    int firstIndex = k, secondIndex = next;
    int vertex = (k + 1) % chain->GetCount();
    int rc = OffsetInitElemPerln(chain, first, vertex, second, vertex, distance, side);
    // Again while the next neighbour still lies on the offset side.
    for (int guard = 0; (rc == 1 || rc == 2) && guard < chain->GetCount(); ++guard) {
      const int corner = vertex;
      CDtLineArc other;
      DPoint p{0, 0}, q{0, 0};
      if (rc == 1) {
        firstIndex = corner - 2;
        if (!chain->IsClose() && firstIndex < 0) break;
        if (!det::ElemWrapped(*chain, firstIndex, &other) || det::IsFullArc(other)) break;
        other.GetTipPoint(&p, &q);
        if (second.Position(&p) != s) break;
        first = other;
        rc = OffsetInitElemPerln(chain, first, corner, second, vertex, distance, side);
      } else {
        secondIndex = corner + 1;
        if (!chain->IsClose() && secondIndex > chain->GetCount() - 2) break;
        if (!det::ElemWrapped(*chain, secondIndex, &other) || det::IsFullArc(other)) break;
        other.GetTipPoint(&p, &q);
        if (first.Position(&q) != s) break;
        second = other;
        rc = OffsetInitElemPerln(chain, first, corner, second, vertex, distance, side);
      }
    }
    (void)firstIndex;
    (void)secondIndex;
    corners = cornerCount();
  }
  return 1;
}

int CDtArcLine::OffsetInitElemPerln(CDtArcLine* chain, const CDtLineArc& first, int corner, const CDtLineArc& second,
                                    int& vertex, double distance, int side) {
  namespace det = DtArcLineOffset_detail;
  const int n = chain->GetCount();
  if (corner < 0 || corner >= n) AfxThrowInvalidArgException();
  const DPoint cp = chain->GetData()[corner].point;
  DPoint fs{0, 0}, fe{0, 0}, ss{0, 0}, se{0, 0};
  first.GetTipPoint(&fs, &fe);
  second.GetTipPoint(&ss, &se);
  // Foot of the perpendicular from p on an element; false when it misses the
  // element or falls on the corner itself.
  auto foot = [&](const CDtLineArc& e, const DPoint& p, DPoint* f, double* len) {
    const int rc = ElemPerln(e, &p, f, len);
    if (rc != 0) return false;
    return CDtPoint::Compare(f, &cp) == 0;
  };
  DPoint f1{0, 0}, f2{0, 0};
  double l1 = 0, l2 = 0;
  const bool ok1 = foot(second, fs, &f1, &l1);
  const bool ok2 = foot(first, se, &f2, &l2);
  int order[2] = {1, 2};
  if (ok1 && ok2 && l2 < l1) std::swap(order[0], order[1]);
  // An arc that grows under the offset bulges to the offset side of what
  // would replace it or of the element bent onto it: the offset of the bent
  // corner would come nearer than the distance. Such a corner stays.
  auto grows = [&](const CDtLineArc& e) { return e.IsArc() && side != 0 && !det::Shrinks(e, side > 0 ? 1 : -1); };
  if (grows(first) || grows(second)) return 0;
  for (int which : order) {
    const bool ok = which == 1 ? ok1 : ok2;
    const double L = which == 1 ? l1 : l2;
    if (!ok || !ZEROOVER(2 * distance - L)) continue;
    if (ZEROGR(L - distance)) {
      DtArc fillet{};
      DPoint tps[2];
      const int rc = ElemConerArc(first, second, distance, side, &fillet, tps);
      // The perpendicular needs its fillet; without it the corner stays.
      if (rc < 0 || !(rc & which)) return 0;
    }
    // The vertices between the corner and the far end of the element used
    // go: that element now reaches the corner. The far end is the nearest
    // vertex at that point walking away from the corner, so that a point the
    // chain passes again elsewhere does not take the vertices between.
    int at = corner;
    const int n0 = chain->GetCount();
    const DPoint farPt = which == 1 ? fs : se;
    int gap = -1;
    for (int k = 1; k < n0; ++k) {
      int v = which == 1 ? corner - k : corner + k;
      if (!chain->IsClose() && (v < 0 || v >= n0)) break;
      v = ((v % n0) + n0) % n0;
      const DPoint q = chain->GetData()[v].point;
      if (CDtPoint::Compare(&q, &farPt)) {
        gap = k - 1;
        break;
      }
    }
    for (int k = 0; k < gap && chain->GetCount() > 2; ++k) {
      const int cnt = chain->GetCount();
      const int v = which == 1 ? (at - 1 + cnt) % cnt : (at + 1) % cnt;
      chain->DelDt(v);
      if (v < at) --at;
    }
    const double h = ZEROGR(L - distance) ? det::SignedD(distance, side) : 0.0;
    if (which == 1) {
      chain->SetPoint(at, &f1, h);
    } else {
      double old = 0;
      DPoint q{0, 0};
      chain->GetPoint(at, &q, &old);
      chain->SetPoint(at, &f2, old);
      const int afterV = (at + 1) % chain->GetCount();
      chain->GetPoint(afterV, &q, &old);
      chain->SetPoint(afterV, &q, h);
    }
    vertex = at;
    return which;
  }
  return 0;
}

namespace DtArcLineOffset_detail {

// Direction at the end (atEnd) or start of an element as the convex-corner
// pass sees it: the chord for an arc that the offset shrinks to at most
// nothing, the tangent otherwise.
double CornerDir(const CDtLineArc& e, double d, int s, bool atEnd) {
  if (Shrinks(e, s) && ZEROOVER(d - e.m_Arc.radius)) {
    DPoint a{0, 0}, b{0, 0};
    if (e.GetTipPoint(&a, &b) && CDtPoint::Compare(&a, &b) == 0) return atan2d(b.y - a.y, b.x - a.x);
  }
  return atEnd ? EndDir(e) : StartDir(e);
}

// The corner arc of the distance about v, swept from the direction n1 by
// turn degrees, reaches the point p.
bool OnCornerSweep(const DPoint& v, double n1, double turn, const DPoint& p, double d) {
  const double a = roCaAngleSub(n1, atan2d(p.y - v.y, p.x - v.x));
  const double eps = EPD(d);
  if (turn > 0) return a >= -eps && a <= turn + eps;
  return a <= eps && a >= turn - eps;
}

// Replaces the element from vertex a to vertex b by the arc of the
// distance about c (on the offset side), when that arc is the one the chain
// runs along from a to b.
bool ArcAbout(CDtArcLine* chain, int b, const DPoint& from, const DPoint& to, const DPoint& c, double d, int s) {
  DtArc arc{};
  const double h = SignedD(d, s);
  if (!CDtArcLine::CalArcPPA(&from, &to, h, &arc)) return false;
  const DPoint ac = arc.center;
  if (CDtPoint::Compare(&ac, &c) == 0) return false;
  chain->SetPoint(b, &to, h);
  return true;
}

// One convex corner k of the convex-corner pass. A neighbour that the corner
// arc of the distance about the corner covers goes: the chain runs from the
// corner along the circle of the distance through it that touches the
// element beyond, whose offset shrinks to the point where the corner arc
// meets that element's offset. Without the wide-side flag only a neighbour
// whose far end lies inside the corner arc's circle goes. Returns -1 when a
// degenerate element was removed, 1 when the chain changed, else 0.
int ConvexCorner(CDtArcLine* chain, int k, double d, int s, bool wide) {
  const int n = chain->GetCount();
  const int m = arcline_work::ElemCount(*chain);
  if (m < 2 || k >= m) return 0;
  CDtLineArc first, second;
  if (!ElemAt(*chain, k, &first)) return 0;
  const double t = roCalErrDistGet();
  if (first.IsLine()) {
    const DtLine l = first.m_Line;
    if (std::fabs(l.end.x - l.start.x) < t && ZERO(l.end.y - l.start.y)) {
      chain->DelDt((k + 1) % n);
      return -1;
    }
  }
  const int i2 = (k + 1) % m;
  if (i2 == k || !ElemAt(*chain, i2, &second)) return 0;
  // A shrinking arc smaller than the distance takes the distance as radius
  // and the corner is done.
  bool raised = false;
  for (int which = 0; which < 2; ++which) {
    const CDtLineArc& e = which == 0 ? first : second;
    if (!Shrinks(e, s) || !ZEROGR(d - e.m_Arc.radius)) continue;
    const int endV = ((which == 0 ? k : i2) + 1) % n;
    DPoint q{0, 0};
    double h = 0;
    chain->GetPoint(endV, &q, &h);
    chain->SetPoint(endV, &q, h >= 0 ? d : -d);
    raised = true;
  }
  if (raised) return 1;
  const double t1 = CornerDir(first, d, s, true), t2 = CornerDir(second, d, s, false);
  const double turn = roCaAngleSub(t1, t2);
  if (ZEROANGLE(turn, d) || ZEROANGLE(180.0 - std::fabs(turn), d)) {
    // A reversal counts when the second element turns back on the offset side.
    DPoint ss{0, 0}, se{0, 0};
    second.GetTipPoint(&ss, &se);
    const bool oppositeArcs =
        first.IsArc() && second.IsArc() && ((first.m_Arc.flags ^ second.m_Arc.flags) & DTARC_CW) != 0;
    // Two arcs of opposite turning: the smaller circle lies inside the larger.
    const int sigma1 = (first.m_Arc.flags & DTARC_CW) ? 1 : -1;
    const bool radiusOnSide = oppositeArcs && s * sigma1 * (first.m_Arc.radius - second.m_Arc.radius) > t;
    if (!ZEROANGLE(180.0 - std::fabs(turn), d) || (first.Position(&se) != s && !radiusOnSide)) return 0;
  } else if (s * turn <= 0) {
    return 0;
  }
  const int cv = (k + 1) % n;
  const DPoint v = chain->GetData()[cv].point;
  const double n1 = t1 - 90.0 * s;
  const double sweep = std::fabs(turn) >= 180.0 - EPD(d) ? 180.0 * s : turn;
  const CDtArc circle(DtArc{v, d, 0, 360, DTARC_FULL});
  // The element after the corner is covered: the chain goes on from the
  // corner to where the circle through it touches the element beyond.
  const int i3 = (i2 + 1) % m;
  CDtLineArc third;
  if ((chain->IsClose() ? m >= 3 : i2 + 1 < m) && ElemAt(*chain, i3, &third)) {
    DPoint ss{0, 0}, se{0, 0};
    second.GetTipPoint(&ss, &se);
    DtArc c{};
    DPoint q{0, 0};
    const bool inside = circle.IsInSide(&se) != 0;
    if ((inside || wide) && CDtArcLine::CalArcRPED(d, &v, third, s, &c)) {
      const DPoint cc = c.center;
      if (CDtArcLine::ElemPerln(third, &cc, &q) == 0 && OnCornerSweep(v, n1, sweep, cc, d) &&
          ArcAbout(chain, (i2 + 1) % n, v, q, cc, d, s))
        return 1;
    }
  }
  // The element before the corner is covered: the chain leaves the element
  // before it where the circle of the distance through the corner touches it.
  const int i0 = (k - 1 + m) % m;
  CDtLineArc before;
  if ((chain->IsClose() ? m >= 3 : k >= 1) && ElemAt(*chain, i0, &before)) {
    DPoint fs{0, 0}, fe{0, 0};
    first.GetTipPoint(&fs, &fe);
    DtArc c{};
    DPoint q{0, 0};
    const bool inside = circle.IsInSide(&fs) != 0;
    if ((inside || wide) && CDtArcLine::CalArcREPD(d, before, &v, s, &c)) {
      const DPoint cc = c.center;
      DtArc arc{};
      if (CDtArcLine::ElemPerln(before, &cc, &q) == 0 && OnCornerSweep(v, n1, sweep, cc, d) &&
          CDtArcLine::CalArcPPA(&q, &v, SignedD(d, s), &arc)) {
        const DPoint ac = arc.center;
        if (CDtPoint::Compare(&ac, &cc) != 0) {
          double h = 0;
          DPoint p{0, 0};
          chain->GetPoint(k, &p, &h);
          chain->SetPoint(k, &q, h);
          chain->SetPoint(cv, &v, SignedD(d, s));
          return 1;
        }
      }
    }
  }
  return 0;
}

}  // namespace DtArcLineOffset_detail

int CDtArcLine::OffsetInitConerArc(CDtArcLine* chain, double distance, int side, CDtArcLine* probe, bool* probed) {
  if (probed) *probed = false;
  namespace det = DtArcLineOffset_detail;
  const int s = side > 0 ? 1 : (side < 0 ? -1 : 0);
  if (chain->GetCount() < 2) return 1;
  // A two-element loop that no corner arc of the distance fits into vanishes.
  auto narrowLoop = [&]() {
    if (!chain->IsClose() || chain->GetCount() != 2) return false;
    CDtLineArc e0, e1;
    if (!det::ElemAt(*chain, 0, &e0) || !det::ElemAt(*chain, 1, &e1)) return false;
    const double turn = roCaAngleSub(det::EndDir(e0), det::StartDir(e1));
    if (!(s * turn > 0 || ZEROANGLE(180.0 - std::fabs(turn), distance))) return false;
    DtArc fillet{};
    DPoint tps[2];
    return ElemConerArc(e0, e1, distance, side, &fillet, tps) != 0;
  };
  if (narrowLoop()) {
    chain->Remove(-1, 0);
    return 1;
  }
  const bool wide = (std::abs(side) & 2) != 0;
  int corners = chain->IsClose() ? chain->GetCount() : chain->GetCount() - 2;
  for (int k = 0, guard = 4 * chain->GetCount() + 4; k < corners && k >= 0 && guard > 0; ++k, --guard) {
    const int rc = det::ConvexCorner(chain, k, distance, s, wide);
    if (rc < 0) --k;  // a degenerate element went: the same corner again
    corners = chain->IsClose() ? chain->GetCount() : chain->GetCount() - 2;
    if (chain->GetCount() < 2) break;
  }
  // The corners may have left a two-element loop, e.g. after a degenerate element went.
  if (narrowLoop()) {
    chain->Remove(-1, 0);
    return 1;
  }
  // The ends: an arc that the offset shrinks to at most nothing does not
  // stay at an end of the chain.
  const double t = roCalErrDistGet();
  auto collapsing = [&](int i) {
    CDtLineArc e;
    if (!det::ElemAt(*chain, i, &e) || !e.IsArc()) return false;
    ArcLine from{}, to{};
    chain->GetDt(i, &from, &to);
    return to.param * s > t && distance - e.m_Arc.radius >= -t;
  };
  if (!chain->IsClose()) {
    // The start moves to where the circle of the distance through it
    // touches the second element, and the arc before goes.
    while (chain->GetCount() > 2 && collapsing(0)) {
      CDtLineArc second;
      DPoint start{0, 0};
      chain->GetPoint(0, &start);
      DtArc c{};
      DPoint foot{0, 0};
      if (!det::ElemAt(*chain, 1, &second) || !CalArcRPED(distance, &start, second, side, &c)) break;
      const DPoint centre = c.center;
      if (ElemPerln(second, &centre, &foot) != 0) break;
      chain->DelDt(0);
      chain->SetPoint(0, &foot, 0.0);
    }
    while (chain->GetCount() > 2 && collapsing(chain->GetCount() - 2)) {
      const int n = chain->GetCount();
      CDtLineArc before;
      DPoint end{0, 0};
      chain->GetPoint(n - 1, &end);
      DtArc c{};
      DPoint foot{0, 0};
      if (!det::ElemAt(*chain, n - 3, &before) || !CalArcREPD(distance, before, &end, side, &c)) break;
      const DPoint centre = c.center;
      if (ElemPerln(before, &centre, &foot) != 0) break;
      double h = 0;
      DPoint q{0, 0};
      chain->GetPoint(n - 2, &q, &h);
      chain->DelDt(n - 1);
      chain->SetPoint(n - 2, &foot, h);
    }
    return 1;
  }
  // A closed chain does not start on such an arc.
  for (int turns = chain->GetCount(); turns > 0 && chain->GetCount() > 2 && collapsing(0); --turns) {
    const ArcLine first = chain->GetData()[0];
    chain->AddDt(&first);
    chain->DelDt(0);
  }
  // A chain whose vertices all lie within its closing arc's circle vanishes.
  if (chain->GetCount() > 2 && collapsing(chain->GetCount() - 1)) {
    CDtLineArc closing;
    det::ElemAt(*chain, chain->GetCount() - 1, &closing);
    const CDtArc circle(closing.m_Arc);
    bool inside = true;
    for (int v = 1; v <= chain->GetCount() - 2 && inside; ++v) inside = circle.IsInSide(&chain->GetData()[v].point) != 0;
    if (inside) {
      chain->Remove(-1, 0);
      return 1;
    }
  }
  // A loop that the offset swallows whole comes out empty. The offset is
  // handed back for a caller that needs it next.
  if (chain->GetCount() < 2) return 1;
  CDtArcLine own;
  CDtArcLine& out = probe ? *probe : own;
  const int r = out.Offset(*chain, distance, s >= 0 ? 1 : -1, 1);
  if (probed) *probed = true;
  if (r == 0 && out.GetCount() == 0) chain->Remove(-1, 0);
  return 1;
}

int CDtArcLine::OffsetInitChangeDelArc(CDtArcLine* chain, double distance, int side) {
  namespace det = DtArcLineOffset_detail;
  const int s = side > 0 ? 1 : (side < 0 ? -1 : 0);
  int changed = 0;
  for (int i = 0; i < arcline_work::ElemCount(*chain); ++i) {
    // Two stored halves of one arc are one arc: elements i to last.
    int last = i;
    DtArc a{};
    if (!chain->GetDtArc(&last, &a)) continue;
    const CDtLineArc e(a);
    if (!det::Shrinks(e, s) || a.radius - distance > roCalErrDistGet()) {
      i = last;
      continue;
    }
    CDtLineArc before, after;
    const int m = arcline_work::ElemCount(*chain);
    const int ib = i > 0 ? i - 1 : (chain->IsClose() ? m - 1 : -1);
    const int ia = last + 1 < m ? last + 1 : (chain->IsClose() ? 0 : -1);
    if (ib < 0 || ia < 0 || ib == i || ia == i || ib == last || ia == last) continue;
    if (!det::ElemAt(*chain, ib, &before) || !det::ElemAt(*chain, ia, &after)) continue;
    StLine t1{}, t2{}, dummy{};
    before.GetTipTangentLine(&dummy, &t1);
    after.GetTipTangentLine(&t2, &dummy);
    const double turn = roCaAngleSub(t1.angle, t2.angle);
    DPoint as{0, 0}, ae{0, 0};
    e.GetTipPoint(&as, &ae);
    const double c = atan2d(ae.y - as.y, ae.x - as.x);
    const CStLine l1(&t1);
    const DPoint t2p = t2.point;
    const bool inLine =
        l1.IsOnLine(&t2p) && (ZEROANGLE(turn, distance) || ZEROANGLE(180.0 - std::fabs(turn), distance));
    const bool convex = s * turn > 0 && s * roCaAngleSub(t1.angle, c) > 0 && s * roCaAngleSub(c, t2.angle) > 0;
    const int endV = (last + 1) % chain->GetCount();
    if (inLine || convex) {
      // The arc becomes its chord; the middle vertex of two halves goes.
      DPoint q{0, 0};
      double h = 0;
      chain->GetPoint(endV, &q, &h);
      chain->SetPoint(endV, &q, 0.0);
      if (last > i) chain->Remove(i + 1, last - i);
      ++changed;
      continue;
    }
    if (s * turn >= 0) {
      i = last;
      continue;
    }
    DPoint pts[2];
    const int n = before.GetCrossPoint(after, pts);
    const DPoint centre = a.center;
    for (int k = n - 1; k >= 0; --k) {
      if (CDtPoint::GetDistance(&pts[k], &centre) > a.radius + roCalErrDistGet()) continue;
      // A neighbouring arc cut at the crossing must not open beyond a half circle.
      auto tooWide = [&](const CDtLineArc& nb, bool atEnd) {
        if (!nb.IsArc()) return false;
        CDtArc cut(nb.m_Arc);
        if (atEnd)
          cut.SetTipPoint(nullptr, &pts[k]);
        else
          cut.SetTipPoint(&pts[k], nullptr);
        return ZEROGR(cut.GetOpenAngle() - 180.0) != 0;
      };
      if (tooWide(before, true) || tooWide(after, false)) break;
      double h = 0;
      DPoint q{0, 0};
      chain->GetPoint(i, &q, &h);
      chain->SetPoint(i, &pts[k], h);
      // The arc's vertices after its start go: the neighbours meet at the crossing.
      for (int v = last - i + 1; v > 0 && chain->GetCount() > 1; --v) chain->DelDt((i + 1) % chain->GetCount());
      ++changed;
      // The element now at i is the one after the arc: it is looked at next.
      --i;
      break;
    }
  }
  return changed;
}

void CDtArcLine::ClosseCloseDelete() {
  if (IsClose()) return;
  for (;;) {
    const int n = GetCount();
    if (n < 2) return;
    const int lastElem = n - 2;
    ArcLine from, to;
    if (!GetDt(lastElem, &from, &to)) return;
    DtArc arc{};
    const bool isArc = CalArcPPA(&from.point, &to.point, to.param, &arc) != 0;
    const DtLine line{from.point, to.point};
    DPoint pts[2];
    int count = 0;
    const int m = isArc ? FindCrossElem(&arc, 0, pts, &count) : FindCrossElem(&line, 0, pts, &count);
    if (m < 0) return;
    if (m >= n - 3) {
      DelDt(n - 1);
      continue;
    }
    const double param = isArc ? to.param : 0.0;
    if (count > 1) {
      CDtLineArc along;
      if (isArc)
        along = arc;
      else
        along = line;
      if (along.IsLine())
        CDPointArray::SortArray(pts, count, atan2d(line.end.y - line.start.y, line.end.x - line.start.x));
      else {
        const DPoint c = arc.center;
        CDPointArray::SortArray(pts, count, &c, arc.start, (arc.flags & DTARC_CW) ? 1 : 0);
      }
    }
    if (m > 0) m_aData.RemoveAt(0, m);
    if (GetCount() > 2) {
      const DPoint v1 = m_aData[1].point;
      if (CDtPoint::Compare(&pts[0], &v1)) m_aData.RemoveAt(0, 1);
    }
    m_aData[0] = ArcLine{pts[0], 0.0};
    m_aData[GetCount() - 1] = ArcLine{pts[0], param};
    return;
  }
}
