// Inclusion of elements in circles and rectangles, polyline walking and
// crossings, and crossings with the sides of a rectangle.
#include "base/roCalCheck.h"

#include <cmath>

#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "base/roCalEllipseCross.h"
#include "base/roCalEllipseForm.h"
#include "base/roCalLine.h"
#include "base/roCalTangent.h"
#include "base/roGeoRecord.h"

namespace roCalCheck_detail {

inline double Dist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

inline bool At(const DPoint& a, const DPoint& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

inline DPoint ArcPoint(const DPoint& c, double r, double deg) { return DPoint{c.x + r * cosd(deg), c.y + r * sind(deg)}; }

// The whole circle of a circle region.
DtArc FullCircle(const DtArc* c) {
  DtArc f;
  f.center = c->center;
  f.radius = c->radius;
  f.start = 0.0;
  f.end = 360.0;
  f.flags = DTARC_FULL;
  return f;
}

inline bool InCircle(const DtArc& c, const DPoint& p) { return Dist(p, c.center) <= c.radius; }

// Circle-and-segment rule.
int CircleLine(const DtArc& full, const DtLine& l) {
  const bool s = InCircle(full, l.start), e = InCircle(full, l.end);
  if (s && e) return 0;
  if (s || e) return 3;
  DPoint pts[2];
  int n = 0;
  roCalInslc(&l, &full, pts, &n);
  return n > 0 ? 4 : 1;
}

// Whether arc b lies within the full circle a (its boundary counting as inside).
bool ArcInCircle(const DtArc& a, const DtArc& b) {
  const DPoint ca = a.center, cb = b.center;
  const double d = Dist(ca, cb);
  if (b.radius + d < a.radius + roCalErrDistGet()) return true;
  if (b.radius + a.radius < d) return false;
  if (b.flags & DTARC_FULL) return false;
  DPoint pts[2];
  int n = 0;
  roCalIns2c(&a, &b, pts, &n);
  const DPoint bs = ArcPoint(cb, b.radius, b.start), be = ArcPoint(cb, b.radius, b.end);
  for (int i = 0; i < n && i < 2; ++i)
    if (!At(pts[i], bs) && !At(pts[i], be)) return false;
  double lo = 0.0, hi = 0.0;
  roCalArcAngleCCW(&b, &lo, &hi);
  roCalArcAngle360(&lo, &hi);
  return Dist(ArcPoint(cb, b.radius, lo + (hi - lo) * 0.5), ca) <= a.radius;
}

inline void OrderRect(DRect* r) {
  if (r->maxX < r->minX) {
    const double t = r->minX;
    r->minX = r->maxX;
    r->maxX = t;
  }
  if (r->maxY < r->minY) {
    const double t = r->minY;
    r->minY = r->maxY;
    r->maxY = t;
  }
}

inline bool InRect(const DRect& r, const DPoint& p) {
  return r.minX <= p.x && p.x <= r.maxX && r.minY <= p.y && p.y <= r.maxY;
}

inline void Grow(DRect* r, const DPoint& p) {
  if (p.x < r->minX) r->minX = p.x;
  if (p.x > r->maxX) r->maxX = p.x;
  if (p.y < r->minY) r->minY = p.y;
  if (p.y > r->maxY) r->maxY = p.y;
}

// The four sides in walking order: bottom, right, top, left.
void Sides(const DRect& r, DtLine s[4]) {
  s[0] = DtLine{{r.minX, r.minY}, {r.maxX, r.minY}};
  s[1] = DtLine{{r.maxX, r.minY}, {r.maxX, r.maxY}};
  s[2] = DtLine{{r.maxX, r.maxY}, {r.minX, r.maxY}};
  s[3] = DtLine{{r.minX, r.maxY}, {r.minX, r.minY}};
}

// Output of the polyline crossing walks: distinct points up to max.
struct CrossOut {
  DPoint* out;
  int max;
  int count;
  // The element the polyline is crossed with.
  const DtLine* line;
  DPoint linePoint2;
  const DtArc* arc;
  const DtEllipse* ellipse;
  const DtPolyLine* other;
  // Returns -1 once the output is full.
  int Add(const DPoint& p) {
    if (count >= max) return -1;
    if (roFindPoint(0, &p, out, count) < 0) out[count++] = p;
    return count >= max ? -1 : 0;
  }
};

int StepSegment(int, int, const DtLine* seg, void* user) {
  CrossOut* c = static_cast<CrossOut*>(user);
  DPoint x{0.0, 0.0};
  const DtLine l = *c->line;
  if (roCalIns2lCore(&seg->start, &seg->end, &l.start, &l.end, &x) == 1 &&
      roCalOnlinCore(&seg->start, &seg->end, &x) == 0 && roCalOnlinCore(&l.start, &l.end, &x) == 0)
    return c->Add(x);
  return 0;
}

int StepStLine(int, int, const DtLine* seg, void* user) {
  CrossOut* c = static_cast<CrossOut*>(user);
  DPoint x{0.0, 0.0};
  const DPoint p1 = c->line->start;
  if (roCalIns2lCore(&seg->start, &seg->end, &p1, &c->linePoint2, &x) == 1 &&
      roCalOnlinCore(&seg->start, &seg->end, &x) == 0)
    return c->Add(x);
  return 0;
}

int StepArc(int, int, const DtLine* seg, void* user) {
  CrossOut* c = static_cast<CrossOut*>(user);
  DPoint x[2];
  int n = 0;
  roCalInslc(seg, c->arc, x, &n);
  for (int i = 0; i < n; ++i)
    if (c->Add(x[i]) < 0) return -1;
  return 0;
}

int StepEllipse(int, int, const DtLine* seg, void* user) {
  CrossOut* c = static_cast<CrossOut*>(user);
  DPoint x[2];
  int n = 0;
  if (!roCalInsle(seg, c->ellipse, x, &n)) return 0;
  for (int i = 0; i < n && i < 2; ++i)
    if (c->Add(x[i]) < 0) return -1;
  return 0;
}

int StepPoly(int, int, const DtLine* seg, void* user) {
  CrossOut* c = static_cast<CrossOut*>(user);
  const DtLine* saved = c->line;
  c->line = seg;
  const int r = roPolyLineLoop(c->other, StepSegment, c);
  c->line = saved;
  return r < 0 ? -1 : 0;
}

CrossOut MakeOut(DPoint* out, int max) {
  CrossOut c{};
  c.out = out;
  c.max = max;
  c.count = 0;
  return c;
}

// Feet of the perpendiculars and midpoints.
struct FootOut {
  const DPoint* p;
  int withinOnly;
  DPoint* feet;
  double* dists;
  int max;
  int count;
};

int StepFoot(int, int, const DtLine* seg, void* user) {
  FootOut* f = static_cast<FootOut*>(user);
  if (f->count >= f->max) return -1;
  DPoint foot = seg->start;
  double d = 0.0;
  const int r = roCalPerlnCore(&seg->start, &seg->end, f->p, &foot, &d);
  if (f->withinOnly && r != 0) return 0;
  if (r < 0) {
    // A segment without length: its start stands for the foot.
    foot = seg->start;
    d = Dist(*f->p, foot);
  }
  f->feet[f->count] = foot;
  f->dists[f->count] = d;
  ++f->count;
  return f->count >= f->max ? -1 : 0;
}

struct MidOut {
  DPoint* out;
  int max;
  int count;
};

int StepMid(int, int, const DtLine* seg, void* user) {
  MidOut* m = static_cast<MidOut*>(user);
  if (m->count >= m->max) return -1;
  m->out[m->count++] = DPoint{(seg->start.x + seg->end.x) / 2.0, (seg->start.y + seg->end.y) / 2.0};
  return m->count >= m->max ? -1 : 0;
}

int StepLength(int, int, const DtLine* seg, void* user) {
  *static_cast<double*>(user) += Dist(seg->start, seg->end);
  return 0;
}

int StepRectCross(int, int, const DtLine* seg, void* user) {
  const DRect* r = static_cast<const DRect*>(user);
  DPoint pts[4];
  return roCalCrossRectLine(r, seg, pts) > 0 ? -1 : 0;
}

}  // namespace roCalCheck_detail

extern "C" {

int roCalCirCheckPoint(const DtArc* circle, const DPoint* p) {
  const DtArc c = *circle;
  return roCalCheck_detail::InCircle(c, *p) ? 0 : 1;
}

int roCalCirCheckLine(const DtArc* circle, const DtLine* l) {
  return roCalCheck_detail::CircleLine(roCalCheck_detail::FullCircle(circle), *l);
}

int roCalCirCheckArc(const DtArc* circle, const DtArc* pa) {
  using namespace roCalCheck_detail;
  const DtArc full = FullCircle(circle);
  const DtArc a = *pa;
  if (ArcInCircle(full, a)) return 0;
  bool startIn = false;
  const bool ends = !(a.flags & DTARC_FULL);
  if (ends) {
    startIn = InCircle(full, ArcPoint(a.center, a.radius, a.start));
    const bool endIn = InCircle(full, ArcPoint(a.center, a.radius, a.end));
    if (startIn != endIn) return 3;
  }
  DPoint pts[2];
  int n = 0;
  roCalIns2c(&full, &a, pts, &n);
  if (n == 0) return 1;
  return (ends && startIn) ? 2 : 4;
}

int roCalCirCheckEllipse(const DtArc* circle, const DtEllipse* pe) {
  using namespace roCalCheck_detail;
  const DtArc full = FullCircle(circle);
  const DtEllipse e = *pe;
  DPoint pts[4];
  int n = 0;
  if (!roCalInsce(&full, &e, pts, &n)) n = 0;
  const double R = std::fmax(e.radius1, e.radius2);
  const DPoint c = e.center;
  const DPoint u{R * cosd(e.rotation), R * sind(e.rotation)};
  const DtLine axis{{c.x + u.x, c.y + u.y}, {c.x - u.x, c.y - u.y}};
  const int axisCode = CircleLine(full, axis);
  if (n == 0) {
    // Without crossings an elliptic arc lies wholly on one side: its start
    // decides. The axis stands for a whole ellipse only.
    if (!roCalElpIsFull(&e)) {
      DPoint ends[2];
      roCalElpCd(&e, ends);
      return InCircle(full, ends[0]) ? 0 : 1;
    }
    return axisCode == 0 ? 0 : 1;
  }
  if (e.flags & DTARC_FULL) return 4;
  const double r2 = e.radius2;
  const double w = (std::fabs(r2) >= roCalErrDistGet() && std::fabs(r2) >= 1e-6) ? asind(1e-6 / r2) : 1e-6;
  double s = (e.flags & DTARC_CW) ? e.end : e.start;
  double f = (e.flags & DTARC_CW) ? e.start : e.end;
  roCalArcAngle360(&s, &f);
  if (f - s > 360.0 - w) return 4;
  DPoint ends[2];
  roCalElpCd(&e, ends);
  const bool a = InCircle(full, ends[0]), b = InCircle(full, ends[1]);
  if (a != b) return 3;
  return a ? 2 : 4;
}

int roCalCirCheckPolyLine(const DtArc* circle, const DtPolyLine* ppl) {
  using namespace roCalCheck_detail;
  const DtArc full = FullCircle(circle);
  const DtPolyLine pl = *ppl;
  const int count = pl.points ? pl.count : 0;
  // One point lies inside or outside and crosses nothing; no point is nowhere.
  if (count < 2) return count == 1 && InCircle(full, pl.points[0]) ? 0 : 1;
  DRect box{pl.points[0].x, pl.points[0].y, pl.points[0].x, pl.points[0].y};
  for (int i = 1; i < count; ++i) Grow(&box, pl.points[i]);
  DRect cbox{1.0, 1.0, -1.0, -1.0};
  roComAmnx(&cbox, &full);
  if (cbox.minX > box.maxX || cbox.maxX < box.minX || cbox.minY > box.maxY || cbox.maxY < box.minY) return 1;
  // Quick acceptance only for a box inside the circle itself: a box inside
  // the circle's box may reach into its corners, outside the circle.
  const DPoint corners[4] = {{box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY}, {box.minX, box.maxY}};
  bool inside = true;
  for (const DPoint& q : corners) inside = inside && InCircle(full, q);
  if (inside) return 0;
  const bool closed = (pl.flags & DTPOLY_CLOSED) != 0;
  const int segs = closed ? count : count - 1;
  bool seen[5] = {false, false, false, false, false};
  for (int i = 0; i < segs; ++i) {
    const DtLine seg{pl.points[i], pl.points[(i + 1) % count]};
    seen[CircleLine(full, seg)] = true;
  }
  if (seen[0] && !seen[1] && !seen[2] && !seen[3] && !seen[4]) return 0;
  if (seen[1] && !seen[0] && !seen[2] && !seen[3] && !seen[4]) return 1;
  if (closed) return 4;
  const bool a = InCircle(full, pl.points[0]), b = InCircle(full, pl.points[count - 1]);
  if (a != b) return 3;
  return a ? 2 : 4;
}

int roCalRectCheckPoint(DRect* rect, const DPoint* p) {
  roCalCheck_detail::OrderRect(rect);
  return roCalCheck_detail::InRect(*rect, *p) ? 0 : 1;
}

int roCalRectCheckLine(DRect* rect, const DtLine* pl) {
  const DtLine l = *pl;
  const bool s = roCalRectCheckPoint(rect, &l.start) == 0;
  const bool e = roCalRectCheckPoint(rect, &l.end) == 0;
  if (s) return e ? 0 : 3;
  if (e) return 3;
  const DPoint mid{(l.start.x + l.end.x) / 2.0, (l.start.y + l.end.y) / 2.0};
  if (roCalRectCheckPoint(rect, &mid) == 0) return 4;
  DPoint pts[4];
  const int n = roCalCrossRectLine(rect, &l, pts);
  return n > 1 ? 4 : n == 1 ? 3 : 1;
}

int roCalRectCheckArc(DRect* rect, const DtArc* pa) {
  using namespace roCalCheck_detail;
  OrderRect(rect);
  const DtArc a = *pa;
  const DPoint c = a.center;
  const double r = a.radius;
  double s = 0.0, e = 0.0;
  roCalArcAngleCCW(&a, &s, &e);
  DPoint axis[4];
  for (int j = 0; j < 4; ++j) axis[j] = DPoint{c.x + r * cosd(90.0 * j), c.y + r * sind(90.0 * j)};
  DPoint pts[8];
  if (e - s >= 360.0) {
    bool all = true;
    for (const DPoint& q : axis) all = all && InRect(*rect, q);
    if (all) return 0;
    return roCalCrossRectArc(rect, &a, pts) > 0 ? 4 : 1;
  }
  const bool sIn = InRect(*rect, ArcPoint(c, r, s));
  const bool eIn = InRect(*rect, ArcPoint(c, r, e));
  double k = std::trunc(s / 360.0);
  if (s < 0.0) k -= 1.0;
  const double s1 = s - 360.0 * k, e1 = e - 360.0 * k;
  bool allIn = true;
  const double jFirst = 1.0 + std::floor(s1 / 90.0), jLast = std::trunc(e1 / 90.0);
  if (std::isfinite(jFirst) && std::isfinite(jLast)) {
    // Four quarter points at most: a longer run passes every one of them, and
    // at angles beyond 2^53 a step of one would not move at all.
    const double span = jLast - jFirst;
    for (int i = 0; i < 4 && i <= span && allIn; ++i) {
      const int idx = static_cast<int>(std::fmod(jFirst + i, 4.0) + 4.0) % 4;
      allIn = InRect(*rect, axis[idx]);
    }
  }
  if (sIn && eIn) return allIn ? 0 : 2;
  if (sIn || eIn) return 3;
  return roCalCrossRectArc(rect, &a, pts) > 0 ? 4 : 1;
}

int roCalRectCheckEllipse(DRect* rect, const DtEllipse* pe) {
  using namespace roCalCheck_detail;
  OrderRect(rect);
  DtEllipse n;
  roEllipseConvLS(pe, &n);
  double s = 0.0, e = 0.0;
  roCalElpArcAngleCCW(&n, &s, &e);
  n.start = s;
  n.end = e;
  n.flags = static_cast<uint16_t>(n.flags & ~DTARC_CW);
  DPoint ends[2];
  roCalElpCd(&n, ends);
  if (e - s < roCalErrDistGet() && !(n.flags & DTARC_FULL)) return InRect(*rect, ends[0]) ? 0 : 1;
  DPoint mn, mx, cand[4];
  if (!roCalElpMinMaxEx(&n, &mn, &mx, cand)) return -1;
  DPoint pts[8];
  if (roCalElpIsFull(&n)) {
    int out = 0;
    for (const DPoint& q : cand) out += InRect(*rect, q) ? 0 : 1;
    if (out == 0) return 0;
    if (out < 4) return 4;
    return roCalCrossRectEllipse(rect, &n, pts) >= 2 ? 4 : 1;
  }
  // Extreme points that are the arc's ends are tested as ends.
  DPoint rest[4];
  int m = 0;
  for (const DPoint& q : cand)
    if (!At(q, ends[0])) rest[m++] = q;
  int kept = 0;
  for (int i = 0; i < m; ++i)
    if (!At(rest[i], ends[1])) rest[kept++] = rest[i];
  int outside = 0;
  for (int i = 0; i < kept; ++i) outside += InRect(*rect, rest[i]) ? 0 : 1;
  const bool sIn = InRect(*rect, ends[0]), eIn = InRect(*rect, ends[1]);
  if (sIn && eIn) return outside == 0 ? 0 : 2;
  if (sIn || eIn) return 3;
  if (outside < kept) return 4;
  return roCalCrossRectEllipse(rect, &n, pts) >= 2 ? 4 : 1;
}

int roCalRectCheckPolyLine(DRect* rect, const DtPolyLine* ppl) {
  using namespace roCalCheck_detail;
  OrderRect(rect);
  const DtPolyLine pl = *ppl;
  const int count = pl.points ? pl.count : 0;
  if (count < 1) return 1;
  const DPoint* p = pl.points;
  bool in = false, out = false;
  const bool firstIn = InRect(*rect, p[0]);
  (firstIn ? in : out) = true;
  DRect box{p[0].x, p[0].y, p[0].x, p[0].y};
  for (int i = 1; i < count - 1 && !(in && out); ++i) {
    Grow(&box, p[i]);
    (InRect(*rect, p[i]) ? in : out) = true;
  }
  const bool lastIn = InRect(*rect, p[count - 1]);
  (lastIn ? in : out) = true;
  Grow(&box, p[count - 1]);
  if (!out) return 0;
  if (!in) {
    if (roCalRectOutSide(&box, rect)) return 1;
    DRect r = *rect;
    return roPolyLineLoop(&pl, StepRectCross, &r) < 0 ? 4 : 1;
  }
  if (pl.flags & DTPOLY_CLOSED) return 4;
  if (firstIn && lastIn) return 2;
  if (firstIn || lastIn) return 3;
  return 4;
}

int roCalRectOutSide(const DRect* pa, const DRect* pb) {
  DRect a = *pa, b = *pb;
  if (a.maxX < a.minX || b.maxX < b.minX) return 0;
  roCalCheck_detail::OrderRect(&a);
  roCalCheck_detail::OrderRect(&b);
  return (b.maxX < a.minX || b.maxY < a.minY || a.maxX < b.minX || a.maxY < b.minY) ? 1 : 0;
}

int roPolyLineLoop(const DtPolyLine* ppl, RoPolyLineStep step, void* user) {
  const DtPolyLine pl = *ppl;
  const int n = pl.count;
  if (n < 2 || !pl.points || !step) return 0;
  const DPoint* p = pl.points;
  const bool closed = (pl.flags & DTPOLY_CLOSED) != 0;
  const int cf = closed ? ROPOLY_CLOSED : 0;
  auto call = [&](int index, int flags, const DPoint& a, const DPoint& b) {
    const DtLine seg{a, b};
    return step(index, flags | cf, &seg, user);
  };
  int r = 0;
  if (n == 2) {
    if (!closed) return call(0, ROPOLY_FIRST | ROPOLY_LAST, p[0], p[1]);
    r = call(0, ROPOLY_FIRST, p[0], p[1]);
    if (r < 0) return r;
    return call(1, ROPOLY_LAST, p[1], p[0]);
  }
  r = call(0, ROPOLY_FIRST, p[0], p[1]);
  if (r < 0) return r;
  for (int i = 1; i <= n - 3; ++i) {
    r = call(i, 0, p[i], p[i + 1]);
    if (r < 0) return r;
  }
  if (!closed) return call(n - 2, ROPOLY_LAST, p[n - 2], p[n - 1]);
  r = call(n - 2, 0, p[n - 2], p[n - 1]);
  if (r < 0) return r;
  return call(n - 1, ROPOLY_LAST, p[n - 1], p[0]);
}

int roFindPoint(int start, const DPoint* p, const DPoint* points, int count) {
  if (!points) return -1;
  const DPoint q = *p;
  const double t = roCalErrDistGet();
  for (int i = start < 0 ? 0 : start; i < count; ++i)
    if (roCalCheck_detail::Dist(points[i], q) < t) return i;
  return -1;
}

int roCalCrossPolyLineL(const DtPolyLine* pl, const DtLine* l, DPoint* out, int max) {
  roCalCheck_detail::CrossOut c = roCalCheck_detail::MakeOut(out, max);
  if (max <= 0) return 0;
  c.line = l;
  roPolyLineLoop(pl, roCalCheck_detail::StepSegment, &c);
  return c.count;
}

int roCalCrossPolyLineSL(const DtPolyLine* pl, const StLine* l, DPoint* out, int max) {
  roCalCheck_detail::CrossOut c = roCalCheck_detail::MakeOut(out, max);
  if (max <= 0) return 0;
  const StLine s = *l;
  const DtLine line{s.point, s.point};
  c.line = &line;
  c.linePoint2 = DPoint{s.point.x + cosd(s.angle), s.point.y + sind(s.angle)};
  roPolyLineLoop(pl, roCalCheck_detail::StepStLine, &c);
  return c.count;
}

int roCalCrossPolyLineA(const DtPolyLine* pl, const DtArc* a, DPoint* out, int max) {
  roCalCheck_detail::CrossOut c = roCalCheck_detail::MakeOut(out, max);
  if (max <= 0) return 0;
  const DtArc arc = *a;
  c.arc = &arc;
  roPolyLineLoop(pl, roCalCheck_detail::StepArc, &c);
  return c.count;
}

int roCalCrossPolyLineE(const DtPolyLine* pl, const DtEllipse* e, DPoint* out, int max) {
  roCalCheck_detail::CrossOut c = roCalCheck_detail::MakeOut(out, max);
  if (max <= 0) return 0;
  DtEllipse n;
  roEllipseConvLS(e, &n);
  c.ellipse = &n;
  roPolyLineLoop(pl, roCalCheck_detail::StepEllipse, &c);
  return c.count;
}

int roCalCrossPolyLineP(const DtPolyLine* pl, const DtPolyLine* other, DPoint* out, int max) {
  roCalCheck_detail::CrossOut c = roCalCheck_detail::MakeOut(out, max);
  if (max <= 0) return 0;
  c.other = other;
  roPolyLineLoop(pl, roCalCheck_detail::StepPoly, &c);
  return c.count;
}

int roCalOnLinePolyLine(const DtPolyLine* pl, int withinOnly, const DPoint* p, DPoint* feet, double* dists,
                        int max) {
  if (max <= 0) return 0;
  const DPoint q = *p;
  roCalCheck_detail::FootOut f{&q, withinOnly, feet, dists, max, 0};
  roPolyLineLoop(pl, roCalCheck_detail::StepFoot, &f);
  return f.count;
}

int roCalMiddlePolyLine(const DtPolyLine* pl, DPoint* out, int max) {
  if (max <= 0) return 0;
  roCalCheck_detail::MidOut m{out, max, 0};
  roPolyLineLoop(pl, roCalCheck_detail::StepMid, &m);
  return m.count;
}

double roCalGetLengthPolyLine(const DtPolyLine* pl) {
  double len = 0.0;
  roPolyLineLoop(pl, roCalCheck_detail::StepLength, &len);
  return len;
}

int roCalCrossRectLine(const DRect* rect, const DtLine* pl, DPoint out[4]) {
  using namespace roCalCheck_detail;
  const DtLine l = *pl;
  const double t = roCalErrDistGet();
  const DRect box{std::fmin(l.start.x, l.end.x) - t, std::fmin(l.start.y, l.end.y) - t,
                  std::fmax(l.start.x, l.end.x) + t, std::fmax(l.start.y, l.end.y) + t};
  if (roCalRectOutSide(&box, rect)) return 0;
  DtLine sides[4];
  Sides(*rect, sides);
  int n = 0;
  for (const DtLine& s : sides) {
    DPoint x{0.0, 0.0};
    if (roCalIns2lCore(&l.start, &l.end, &s.start, &s.end, &x) == 1 && roCalOnlinCore(&l.start, &l.end, &x) == 0 &&
        roCalOnlinCore(&s.start, &s.end, &x) == 0 && !At(x, s.end))
      out[n++] = x;
  }
  return n;
}

int roCalCrossRectStLine(const DRect* rect, const StLine* pl, DPoint out[4]) {
  using namespace roCalCheck_detail;
  const StLine l = *pl;
  const DPoint p2{l.point.x + cosd(l.angle), l.point.y + sind(l.angle)};
  DtLine sides[4];
  Sides(*rect, sides);
  int n = 0;
  for (const DtLine& s : sides) {
    DPoint x{0.0, 0.0};
    if (roCalIns2lCore(&l.point, &p2, &s.start, &s.end, &x) == 1 && roCalOnlinCore(&s.start, &s.end, &x) == 0 &&
        !At(x, s.end))
      out[n++] = x;
  }
  return n;
}

int roCalCrossRectArc(const DRect* rect, const DtArc* pa, DPoint out[8]) {
  using namespace roCalCheck_detail;
  const DtArc a = *pa;
  const DPoint c = a.center;
  const double w = a.radius + roCalErrDistGet();
  const DRect box{c.x - w, c.y - w, c.x + w, c.y + w};
  if (roCalRectOutSide(&box, rect)) return 0;
  double range[2];
  roCalArcAngleCCW(&a, &range[0], &range[1]);
  DtLine sides[4];
  Sides(*rect, sides);
  int n = 0;
  for (const DtLine& s : sides) {
    DPoint x[2];
    int k = 0;
    roCalInsLACore(&s.start, &s.end, &c, range, a.radius, &x[0], &x[1], &k);
    for (int i = 0; i < k && i < 2; ++i)
      if (!At(x[i], s.end)) out[n++] = x[i];
  }
  return n;
}

int roCalCrossRectEllipse(const DRect* rect, const DtEllipse* pe, DPoint out[8]) {
  using namespace roCalCheck_detail;
  const DtEllipse e = *pe;
  const DPoint c = e.center;
  const double w = std::fmax(e.radius1, e.radius2) + roCalErrDistGet();
  const DRect box{c.x - w, c.y - w, c.x + w, c.y + w};
  if (roCalRectOutSide(&box, rect)) return 0;
  DtEllipse n;
  roEllipseConvLS(&e, &n);
  DtLine sides[4];
  Sides(*rect, sides);
  int cnt = 0;
  for (const DtLine& s : sides) {
    DPoint x[2];
    int k = 0;
    if (!roCalInsle(&s, &n, x, &k)) continue;
    for (int i = 0; i < k && i < 2; ++i)
      if (!At(x[i], s.end)) out[cnt++] = x[i];
  }
  return cnt;
}

}  // extern "C"
