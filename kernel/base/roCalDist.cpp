// Shortest distances between points, segments, arcs and ellipses, and the
// cutting of segments, arcs and ellipses at a point.
#include "base/roCalDist.h"

#include <cmath>
#include <initializer_list>

#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "base/roCalEllipseCross.h"
#include "base/roCalEllipseForm.h"
#include "base/roCalLine.h"
#include "base/roCalTangent.h"
#include "base/roGeoRecord.h"

namespace roCalDist_detail {

constexpr double kNoDist = 1.7e308;

inline double Dist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Both coordinates nearer than the error distance.
inline bool At(const DPoint& a, const DPoint& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

inline DPoint ArcPoint(const DPoint& c, double r, double deg) { return DPoint{c.x + r * cosd(deg), c.y + r * sind(deg)}; }

// Running minimum over candidate pairs: the first candidate is taken, a later
// one only when strictly nearer.
struct Best {
  double d = kNoDist;
  DPoint a{0.0, 0.0};
  DPoint b{0.0, 0.0};
  bool have = false;
  void Take(double dist, const DPoint& from, const DPoint& to) {
    if (!have || dist < d) {
      d = dist;
      a = from;
      b = to;
      have = true;
    }
  }
  void TakePair(const DPoint& from, const DPoint& to) { Take(Dist(from, to), from, to); }
};

inline void Write(double d, const DPoint& a, const DPoint& b, double* dist, DtLine* seg) {
  if (dist) *dist = d;
  if (seg) {
    seg->start = a;
    seg->end = b;
  }
}

// End points of an arc that is not a whole circle; false for a whole circle.
inline bool ArcEnds(const DtArc& a, DPoint* s, DPoint* e) {
  if (roCalArcIsCircle(&a)) return false;
  *s = ArcPoint(a.center, a.radius, a.start);
  *e = ArcPoint(a.center, a.radius, a.end);
  return true;
}

inline bool NearEnd(const DPoint& x, const DPoint& s, const DPoint& e) { return At(x, s) || At(x, e); }

// The arc on which a circular ellipse (radii equal) lies.
DtArc CircleOfEllipse(const DtEllipse& n) {
  DtArc a;
  a.center = n.center;
  a.radius = n.radius1;
  a.flags = n.flags;
  if (roCalElpIsFull(&n)) {
    a.start = 0.0;
    a.end = 360.0;
  } else {
    a.start = n.start + n.rotation;
    a.end = n.end + n.rotation;
  }
  return a;
}

inline bool IsCircular(const DtEllipse& n) { return std::fabs(n.radius1 - n.radius2) < roCalErrDistGet(); }

// Points where the line through c and p meets the arc within its range.
int LineArcPoints(const DPoint& c, const DPoint& p, const DtArc& arc, DPoint out[2]) {
  double range[2];
  roCalArcAngleCCW(&arc, &range[0], &range[1]);
  const DPoint ac = arc.center;
  int n = 0;
  if (roCalCrossLineArcCore(&c, &p, &ac, range, arc.radius, &out[0], &out[1], &n) != 0) return 0;
  return n;
}

}  // namespace roCalDist_detail

extern "C" {

int roMesDistPL(const DPoint* pp, const DtLine* l, double* dist, DtLine* seg) {
  using namespace roCalDist_detail;
  const DPoint p = *pp;
  const DtLine L = *l;
  DPoint foot{0.0, 0.0};
  double d = 0.0;
  const int r = roCalPerlnCore(&L.start, &L.end, &p, &foot, &d);
  if (r < 0) {
    if (dist) *dist = Dist(p, L.start);
    return 1;
  }
  if (r == 0) {
    Write(d, p, foot, dist, seg);
    return 1;
  }
  const double ds = Dist(p, L.start), de = Dist(p, L.end);
  if (ds <= de)
    Write(ds, p, L.start, dist, seg);
  else
    Write(de, p, L.end, dist, seg);
  return 1;
}

int roMesDistPC(const DPoint* pp, const DtArc* c, double* dist, DtLine* seg) {
  using namespace roCalDist_detail;
  const DPoint p = *pp;
  const DtArc A = *c;
  const DPoint ctr = A.center;
  const double r = A.radius;
  if (At(p, ctr)) {
    Write(r, p, ArcPoint(ctr, r, A.start), dist, seg);
    return 1;
  }
  const double a = atan2d(p.y - ctr.y, p.x - ctr.x);
  double s = 0.0, e = 0.0;
  roCalArcAngleCCW(&A, &s, &e);
  bool on = false;
  double x = a;
  if (s <= a && a <= e) {
    on = true;
  } else if (a - 360.0 >= -360.0 && s <= a - 360.0 && a - 360.0 <= e) {
    on = true;
    x = a - 360.0;
  }
  if (on) {
    Write(std::fabs(Dist(p, ctr) - r), p, ArcPoint(ctr, r, x), dist, seg);
    return 1;
  }
  const DPoint S = ArcPoint(ctr, r, A.start), E = ArcPoint(ctr, r, A.end);
  const double ds = Dist(p, S), de = Dist(p, E);
  if (ds <= de)
    Write(ds, p, S, dist, seg);
  else
    Write(de, p, E, dist, seg);
  return 1;
}

int roMesDistLL(const DtLine* pa, const DtLine* pb, double* dist, DtLine* seg) {
  using namespace roCalDist_detail;
  const DtLine a = *pa, b = *pb;
  DPoint X{0.0, 0.0};
  if (roCalIns2lCore(&a.start, &a.end, &b.start, &b.end, &X) == 1 && roCalOnlinCore(&a.start, &a.end, &X) == 0 &&
      roCalOnlinCore(&b.start, &b.end, &X) == 0) {
    Write(0.0, X, X, dist, seg);
    const bool ea = NearEnd(X, a.start, a.end), eb = NearEnd(X, b.start, b.end);
    return (ea && eb) ? 4 : (ea || eb) ? 3 : 2;
  }
  Best best;
  DPoint f{0.0, 0.0};
  double d = 0.0;
  if (roCalPerlnCore(&a.start, &a.end, &b.start, &f, &d) == 0) best.Take(d, f, b.start);
  if (roCalPerlnCore(&a.start, &a.end, &b.end, &f, &d) == 0) best.Take(d, f, b.end);
  if (roCalPerlnCore(&b.start, &b.end, &a.start, &f, &d) == 0) best.Take(d, a.start, f);
  if (roCalPerlnCore(&b.start, &b.end, &a.end, &f, &d) == 0) best.Take(d, a.end, f);
  best.TakePair(a.start, b.start);
  best.TakePair(a.start, b.end);
  best.TakePair(a.end, b.start);
  best.TakePair(a.end, b.end);
  if (!(best.d < roCalErrDistGet())) {
    Write(best.d, best.a, best.b, dist, seg);
    return 1;
  }
  // Touching without a proper crossing.
  DPoint F = a.end;
  roCalPerlnCore(&b.start, &b.end, &a.end, &F, nullptr);
  Write(best.d, F, F, dist, seg);
  const double ax = a.end.x - a.start.x, ay = a.end.y - a.start.y;
  const double bx = b.end.x - b.start.x, by = b.end.y - b.start.y;
  if (!(std::fabs(ax * by - ay * bx) < roCalErrDistGet())) return 1;
  return (NearEnd(F, a.start, a.end) && NearEnd(F, b.start, b.end)) ? 4 : 3;
}

int roMesDistLC(const DtLine* pl, const DtArc* pc, double* dist, DtLine* seg) {
  using namespace roCalDist_detail;
  const DtLine l = *pl;
  const DtArc c = *pc;
  const DPoint ctr = c.center;
  DPoint x[2];
  int n = 0;
  roCalInslc(&l, &c, x, &n);
  if (n >= 1) {
    const DPoint X = x[0];
    Write(0.0, X, X, dist, seg);
    DPoint as{0.0, 0.0}, ae{0.0, 0.0};
    const bool el = NearEnd(X, l.start, l.end);
    const bool ec = ArcEnds(c, &as, &ae) && NearEnd(X, as, ae);
    if (el && ec) return 4;
    if (el || ec) return 3;
    if (n == 1) {
      DPoint t1, t2;
      int m = 0;
      if (roCalCrossLCCore(&l.start, &l.end, &ctr, c.radius, &t1, &t2, &m) == 0 && m == 1) return 3;
    }
    return 2;
  }
  double s = 0.0, e = 0.0;
  roCalArcAngleCCW(&c, &s, &e);
  Best best;
  DPoint q[2];
  DPoint F{0.0, 0.0};
  double d = 0.0;
  if (roCalPerlnCore(&l.start, &l.end, &ctr, &F, &d) == 0) {
    const int k = LineArcPoints(ctr, F, c, q);
    for (int i = 0; i < k; ++i) best.TakePair(F, q[i]);
  }
  for (const DPoint& p : {l.start, l.end}) {
    const int k = LineArcPoints(ctr, p, c, q);
    for (int i = 0; i < k; ++i) best.TakePair(p, q[i]);
  }
  if (e - s < 359.999999) {
    const DPoint AS = ArcPoint(ctr, c.radius, c.start), AE = ArcPoint(ctr, c.radius, c.end);
    if (roCalPerlnCore(&l.start, &l.end, &AS, &F, &d) == 0) best.Take(d, F, AS);
    if (roCalPerlnCore(&l.start, &l.end, &AE, &F, &d) == 0) best.Take(d, F, AE);
    best.TakePair(l.start, AS);
    best.TakePair(l.start, AE);
    best.TakePair(l.end, AS);
    best.TakePair(l.end, AE);
  }
  if (!best.have) {
    // A point-like segment on the centre of a whole circle: measure from its start.
    DtLine m{};
    roMesDistPC(&l.start, &c, &best.d, &m);
    best.a = m.start;
    best.b = m.end;
  }
  Write(best.d, best.a, best.b, dist, seg);
  return 1;
}

int roMesDistCC(const DtArc* pa, const DtArc* pb, double* dist, DtLine* seg) {
  using namespace roCalDist_detail;
  const DtArc a = *pa, b = *pb;
  const DPoint ca = a.center, cb = b.center;
  DPoint x[2];
  int n = 0;
  roCalIns2c(&a, &b, x, &n);
  if (n >= 1) {
    Write(0.0, x[0], x[0], dist, seg);
    DPoint as, ae, bs, be;
    const bool ha = ArcEnds(a, &as, &ae), hb = ArcEnds(b, &bs, &be);
    if (ha && hb)
      for (int i = 0; i < n; ++i)
        if (NearEnd(x[i], as, ae) && NearEnd(x[i], bs, be)) return 4;
    if (n == 1) {
      const double full[2] = {0.0, 360.0};
      DPoint t1, t2;
      int m = 0;
      roCalCross2ArcCore(&ca, &cb, full, full, &m, a.radius, b.radius, &t1, &t2);
      if (m == 1) return 3;
    }
    return 2;
  }
  double sa = 0.0, ea = 0.0, sb = 0.0, eb = 0.0;
  roCalArcAngleCCW(&a, &sa, &ea);
  roCalArcAngleCCW(&b, &sb, &eb);
  const double t = roCalErrDistGet();
  Best best;
  DPoint qa[2], qb[2];
  if (std::fabs(ca.x - cb.x) >= t || std::fabs(ca.y - cb.y) >= t) {
    const int na = LineArcPoints(ca, cb, a, qa);
    const int nb = LineArcPoints(ca, cb, b, qb);
    for (int i = 0; i < na; ++i)
      for (int j = 0; j < nb; ++j) best.TakePair(qa[i], qb[j]);
  } else {
    auto same = [](double u, double v) { return std::fabs(roCaAngleSub(u, v)) < 1e-6; };
    bool found = true;
    double at = 0.0;
    if (same(a.start, b.start))
      at = a.start;
    else if (same(a.end, b.start))
      at = a.end;
    else if (same(b.start, a.start))
      at = b.start;
    else if (same(b.end, a.start))
      at = b.end;
    else if (roCalArcIsCircle(&a) && roCalArcIsCircle(&b))
      at = a.start;
    else
      found = false;
    if (found) best.TakePair(ArcPoint(ca, a.radius, at), ArcPoint(cb, b.radius, at));
  }
  const bool wholeA = !(ea - sa < 360.0), wholeB = !(eb - sb < 360.0);
  const DPoint AS = ArcPoint(ca, a.radius, a.start), AE = ArcPoint(ca, a.radius, a.end);
  const DPoint BS = ArcPoint(cb, b.radius, b.start), BE = ArcPoint(cb, b.radius, b.end);
  if (!wholeA) {
    for (const DPoint& p : {AS, AE}) {
      const int k = LineArcPoints(cb, p, b, qb);
      for (int i = 0; i < k; ++i) best.TakePair(p, qb[i]);
    }
  }
  if (!wholeB) {
    for (const DPoint& p : {BS, BE}) {
      const int k = LineArcPoints(ca, p, a, qa);
      for (int i = 0; i < k; ++i) best.TakePair(qa[i], p);
    }
  }
  if (!wholeA && !wholeB) {
    best.TakePair(AS, BS);
    best.TakePair(AS, BE);
    best.TakePair(AE, BS);
    best.TakePair(AE, BE);
  }
  if (!best.have) {
    // Degenerate arcs (zero radius) leave no candidate: measure from a's start point.
    DtLine m{};
    roMesDistPC(&AS, &b, &best.d, &m);
    best.a = m.start;
    best.b = m.end;
  }
  Write(best.d, best.a, best.b, dist, seg);
  return 1;
}

int roMesDistEP(const DtEllipse* pe, const DPoint* pp, double* dist, DtLine* seg) {
  using namespace roCalDist_detail;
  const DPoint p = *pp;
  DtEllipse n;
  roEllipseConvLS(pe, &n);
  if (IsCircular(n)) {
    const DtArc arc = CircleOfEllipse(n);
    DtLine m{};
    double d = 0.0;
    roMesDistPC(&p, &arc, &d, &m);
    Write(d, m.end, m.start, dist, seg);
    return 1;
  }
  Best best;
  DPoint feet[2];
  double fd = 0.0;
  const int k = roEllpsPer(&p, &n, feet, &fd);
  for (int i = 0; i < k && i < 2; ++i) {
    const double d = Dist(feet[i], p);
    if (roCalOnelp(&n, &feet[i]) && d < kNoDist) best.Take(d, feet[i], p);
  }
  if (!roCalElpIsFull(&n)) {
    DPoint ends[2];
    roCalElpCd(&n, ends);
    best.TakePair(ends[0], p);
    best.TakePair(ends[1], p);
  }
  if (best.have)
    Write(best.d, best.a, best.b, dist, seg);
  else if (dist)
    *dist = kNoDist;
  return 1;
}

int roMesDistEL(const DtEllipse* pe, const DtLine* pl, double* dist, DtLine* seg) {
  using namespace roCalDist_detail;
  const DtLine l = *pl;
  DtEllipse n;
  roEllipseConvLS(pe, &n);
  DPoint x[2];
  int cnt = 0;
  if (roCalInsle(&l, &n, x, &cnt) && cnt > 0) {
    Write(0.0, x[0], x[0], dist, seg);
    return 1;
  }
  Best best;
  const DPoint ctr = n.center;
  DPoint t[2];
  roCalElpTangent(2.0 * n.radius1, 2.0 * n.radius2, n.rotation,
                  atan2d(l.end.y - l.start.y, l.end.x - l.start.x), &ctr, &t[0], &t[1]);
  for (const DPoint& q : t) {
    DPoint f{0.0, 0.0};
    double d = 0.0;
    if (roCalOnelp(&n, &q) && roCalPerlnCore(&l.start, &l.end, &q, &f, &d) == 0) best.Take(d, q, f);
  }
  for (const DPoint& p : {l.start, l.end}) {
    DtLine m{};
    double d = kNoDist;
    roMesDistEP(&n, &p, &d, &m);
    if (d < kNoDist) best.Take(d, m.start, m.end);
  }
  if (!roCalElpIsFull(&n)) {
    DPoint ends[2];
    roCalElpCd(&n, ends);
    for (const DPoint& p : ends) {
      DtLine m{p, l.start};
      double d = 0.0;
      roMesDistPL(&p, &l, &d, &m);
      best.Take(d, m.start, m.end);
    }
  }
  if (best.have)
    Write(best.d, best.a, best.b, dist, seg);
  else if (dist)
    *dist = kNoDist;
  return 1;
}

int roMesDistEC(const DtEllipse* pe, const DtArc* pc, double* dist, DtLine* seg) {
  using namespace roCalDist_detail;
  const DtArc c = *pc;
  const DPoint ctr = c.center;
  DtEllipse n;
  roEllipseConvLS(pe, &n);
  DPoint x[4];
  int cnt = 0;
  if (roCalInsce(&c, &n, x, &cnt) && cnt > 0) {
    Write(0.0, x[0], x[0], dist, seg);
    return 1;
  }
  DtLine m{};
  double d = kNoDist;
  roMesDistEP(&n, &ctr, &d, &m);
  if (!(d < kNoDist)) {
    if (dist) *dist = kNoDist;
    return 0;
  }
  const DPoint F = m.start;
  const DtLine toCenter{F, ctr};
  DPoint y[2];
  int k = 0;
  roCalInslc(&toCenter, &c, y, &k);
  if (k >= 1) {
    Best best;
    best.Take(Dist(F, ctr) - c.radius, F, y[0]);
    DPoint as, ae;
    if (ArcEnds(c, &as, &ae)) {
      for (const DPoint& p : {as, ae}) {
        double dd = kNoDist;
        roMesDistEP(&n, &p, &dd, &m);
        if (dd < kNoDist) best.Take(dd, m.start, m.end);
      }
    }
    if (!roCalElpIsFull(&n)) {
      DPoint ends[2];
      roCalElpCd(&n, ends);
      for (const DPoint& p : ends) {
        double dd = 0.0;
        roMesDistPC(&p, &c, &dd, &m);
        best.Take(dd, m.start, m.end);
      }
    }
    if (!(best.d < kNoDist)) {
      if (dist) *dist = kNoDist;
      return 0;
    }
    Write(best.d, best.a, best.b, dist, seg);
    return 1;
  }
  DtEllipse ce;
  ce.center = ctr;
  ce.radius1 = c.radius;
  ce.radius2 = c.radius;
  ce.rotation = 0.0;
  ce.start = c.start;
  ce.end = c.end;
  ce.flags = c.flags;
  roMesDistEESearch(&n, &ce, dist, seg);
  return 1;
}

int roMesDistEE(const DtEllipse* pa, const DtEllipse* pb, double* dist, DtLine* seg) {
  using namespace roCalDist_detail;
  DPoint x[4];
  int cnt = 0;
  if (roCalIns2e(pa, pb, x, &cnt) && cnt > 0) {
    Write(0.0, x[0], x[0], dist, seg);
    return 1;
  }
  DtEllipse a, b;
  roEllipseConvLS(pa, &a);
  roEllipseConvLS(pb, &b);
  const bool ca = IsCircular(a), cb = IsCircular(b);
  if (!ca && !cb) {
    roMesDistEESearch(&a, &b, dist, seg);
  } else if (ca && cb) {
    const DtArc arcA = CircleOfEllipse(a), arcB = CircleOfEllipse(b);
    roMesDistCC(&arcA, &arcB, dist, seg);
  } else if (ca) {
    const DtArc arcA = CircleOfEllipse(a);
    DtLine m{};
    double d = kNoDist;
    roMesDistEC(&b, &arcA, &d, &m);
    Write(d, m.end, m.start, dist, seg);
  } else {
    const DtArc arcB = CircleOfEllipse(b);
    roMesDistEC(&a, &arcB, dist, seg);
  }
  return 1;
}

void roMesDistEESearch(const DtEllipse* pa, const DtEllipse* pb, double* dist, DtLine* seg) {
  using namespace roCalDist_detail;
  const DtEllipse a = *pa;
  DtEllipse cur = *pb;
  Best best;
  // Each pass narrows the span twelve-fold to a sixth; the cap only guards
  // against spans that never shrink (non-finite angles).
  for (int pass = 0; pass < 64; ++pass) {
    double s = 0.0, e = 0.0;
    roCalElpArcAngleCCW(&cur, &s, &e);
    const double span = e - s;
    const double step = span / 12.0;
    Best round;
    int k = 0;
    for (int i = 0; i <= 12; ++i) {
      DPoint q;
      roCalElpCdEx(&cur, s + i * step, &q);
      DtLine m{};
      double d = kNoDist;
      roMesDistEP(&a, &q, &d, &m);
      const bool had = round.have;
      const double before = round.d;
      round.Take(d, m.start, m.end);
      if (!had || round.d < before) k = i;
    }
    best = round;
    if (!(span >= 0.1)) break;
    const bool whole = (cur.flags & DTARC_FULL) || std::fabs(cur.end - cur.start) > 360.0 - EPD(cur.radius2);
    double ns = 0.0, ne = 0.0;
    if (k > 0 && k < 12) {
      ns = s + (k - 1) * step;
      ne = s + (k + 1) * step;
    } else if (whole) {
      ns = s - step;
      ne = s + step;
    } else {
      break;
    }
    cur.start = ns;
    cur.end = ne;
    cur.flags = static_cast<uint16_t>(cur.flags & ~(DTARC_CW | DTARC_FULL));
  }
  Write(best.d, best.a, best.b, dist, seg);
}

int roDfdrLine(const DtLine* in, DtLine* out, const DPoint* cut, const DPoint* side) {
  using namespace roCalDist_detail;
  const DPoint A = in->start, B = in->end, P = *cut, Q = *side;
  auto set = [out](const DPoint& s, const DPoint& e) {
    out->start = s;
    out->end = e;
    return 1;
  };
  if (At(P, A)) return set(A, B);
  if (At(P, B)) return set(B, A);
  const double da = Dist(A, P), db = Dist(B, P);
  if ((A.x - P.x) * (B.x - P.x) + (A.y - P.y) * (B.y - P.y) <= 0.0) {
    if (!At(Q, P)) {
      const double s = (Q.x - P.x) * (B.x - P.x) + (Q.y - P.y) * (B.y - P.y);
      if (s > 0.0) return set(P, B);
      if (s < 0.0) return set(P, A);
      return 0;
    }
    return db <= da ? set(P, A) : set(P, B);
  }
  return db < da ? set(P, A) : set(P, B);
}

int roDfdrArc(const DtArc* in, DtArc* out, const DPoint* cut, const DPoint* side) {
  using namespace roCalDist_detail;
  DtArc o = *in;
  const DPoint P = *cut, Q = *side;
  const double r = o.radius;
  if (!(std::fabs(r) >= roCalErrDistGet())) return 0;
  const bool whole = roCalArcIsCircle(&o);
  if (whole) {
    o.start = 0.0;
    o.end = 360.0;
  }
  double s0 = 0.0, e0 = 0.0;
  roCalArcAngleCCW(&o, &s0, &e0);
  const DPoint c = o.center;
  double q = atan2d(Q.y - c.y, Q.x - c.x);
  double p = atan2d(P.y - c.y, P.x - c.x);
  roCalAngleCorrect(s0, e0, r, &q);
  roCalAngleCorrect(s0, e0, r, &p);
  const double oldStart = o.start, oldEnd = o.end;
  if (!whole) {
    if (At(P, ArcPoint(c, r, oldStart)) || ZEROANGLE(p - oldStart, r)) {
      // The whole arc lies on the side away from its start.
    } else if (At(P, ArcPoint(c, r, oldEnd)) || ZEROANGLE(p - oldEnd, r)) {
      o.flags ^= DTARC_CW;
      o.start = oldEnd;
      o.end = oldStart;
    } else {
      bool toStart;
      if (!roCalChkdegr(s0, e0, p, r))
        toStart = std::fabs(roCaAngleSub(q, e0)) <= std::fabs(roCaAngleSub(q, s0));
      else
        toStart = !(q > p);
      o.start = p;
      if (toStart) {
        o.flags |= DTARC_CW;
        o.end = s0;
      } else {
        o.flags = static_cast<uint16_t>(o.flags & ~DTARC_CW);
        o.end = e0;
      }
    }
  } else {
    if (roCaAngleSub(p, q) >= 0.0)
      o.flags = static_cast<uint16_t>(o.flags & ~DTARC_CW);
    else
      o.flags |= DTARC_CW;
    o.start = p;
    o.end = p + 360.0;
  }
  o.flags = static_cast<uint16_t>(o.flags & ~DTARC_FULL);
  double s = 0.0, e = 0.0;
  roCalArcAngleCCW(&o, &s, &e);
  if (o.flags & DTARC_CW) {
    o.start = e;
    o.end = s;
  } else {
    o.start = s;
    o.end = e;
  }
  *out = o;
  return 1;
}

int roDfdrEllipse(const DtEllipse* in, DtEllipse* out, const DPoint* cut, const DPoint* side) {
  using namespace roCalDist_detail;
  const DPoint P = *cut, Q = *side;
  const double tol = roCalErrDistGet();
  const double givenR2 = in->radius2;
  DtEllipse o;
  roEllipseConvLS(in, &o);
  if (!(std::fabs(o.radius1) >= tol) || !(std::fabs(o.radius2) >= tol)) return 0;
  const bool whole = roCalElpIsFull(&o);
  if (whole) {
    o.start = 0.0;
    o.end = 360.0;
  }
  double s0 = 0.0, e0 = 0.0;
  roCalElpArcAngleCCW(&o, &s0, &e0);
  double q = 0.0, p = 0.0;
  if (!roCalElpDeg(&o, &Q, &q) || !roCalElpDeg(&o, &P, &p)) return 0;
  const double r1 = o.radius1;
  roCalAngleCorrect(s0, e0, r1, &q);
  roCalAngleCorrect(s0, e0, r1, &p);
  const double oldStart = o.start, oldEnd = o.end;
  if (!whole) {
    DPoint ends[2];
    roCalElpCd(&o, ends);
    if (ZERO(Dist(P, ends[0])) || ZEROANGLE(p - oldStart, r1)) {
      // Unchanged.
    } else if (ZERO(Dist(P, ends[1])) || ZEROANGLE(p - oldEnd, r1)) {
      o.flags ^= DTARC_CW;
      o.start = oldEnd;
      o.end = oldStart;
    } else {
      bool toStart;
      if (!roCalChkdegr(s0, e0, p, givenR2))
        toStart = std::fabs(roCaAngleSub(q, e0)) <= std::fabs(roCaAngleSub(q, s0));
      else
        toStart = !(q > p);
      o.start = p;
      if (toStart) {
        o.flags |= DTARC_CW;
        o.end = s0;
      } else {
        o.flags = static_cast<uint16_t>(o.flags & ~DTARC_CW);
        o.end = e0;
      }
    }
  } else if (roCaAngleSub(p, q) >= 0.0) {
    o.flags = static_cast<uint16_t>(o.flags & ~DTARC_CW);
    o.start = p;
    o.end = p + 360.0;
  } else {
    o.flags |= DTARC_CW;
    o.start = p - 360.0;
    o.end = p;
  }
  o.flags = static_cast<uint16_t>(o.flags & ~DTARC_FULL);
  double s = o.start, e = o.end;
  roCalArcAngle360(&s, &e);
  o.start = s;
  o.end = e;
  *out = o;
  return 1;
}

}  // extern "C"
