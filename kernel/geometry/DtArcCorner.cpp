// Corner arcs: the arc of a given radius that touches one element and then
// the next, between infinite lines, segments and arcs in every order.
#include <cmath>

#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "base/roCalEllipseForm.h"
#include "base/roCalLine.h"
#include "geometry/DtArc.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"
#include "geometry/StLine.h"

namespace dtArcCorner {

double Direction(const DtLine& l) { return atan2d(l.end.y - l.start.y, l.end.x - l.start.x); }

double AngleTo(const DPoint& c, const DPoint& p) { return atan2d(p.y - c.y, p.x - c.x); }

DtArc AsCircle(DtArc c) {
  c.flags = DTARC_FULL;
  c.start = 0;
  c.end = 360;
  return c;
}

// Start and end of a candidate moved to P and Q, clockwise or not.
void SetCandidateTips(CDtArc* c, const DPoint& p, const DPoint& q, int cw) {
  DPoint cen = c->center;
  c->start = AngleTo(cen, p);
  c->end = AngleTo(cen, q);
  c->flags = cw ? DTARC_CW : 0;
  c->Normalize();
}

// Direction of travel of an arc at the point at angle a of its circle.
double TravelAt(const CDtArc& c, double a) { return c.IsCW() ? a - 90 : a + 90; }

// The ordinary corner arc opens at most 180 degrees, the complementary one at
// least 180; a half circle suits both.
bool OpenAngleFits(const CDtArc& c, int reflex) {
  double open = c.GetOpenAngle();
  if (ZEROANGLE(180 - open, c.radius)) return true;
  return reflex ? open >= 180 : open <= 180;
}

// The single crossing of a candidate circle with an arc within the arc's
// extent; false when there is none or more than one.
bool SingleCrossing(const DtArc& circle, const DtArc& arc, DPoint* p) {
  DPoint pts[2]{};
  int n = 0;
  roCalIns2c(&circle, &arc, pts, &n);
  if (n != 1) return false;
  *p = pts[0];
  return true;
}

// Fillet between two segments offset to one side (negative left, else right).
int Fillet(CDtArc* arc, DtLine a, DtLine b, int side, double r) {
  const double t = roCalErrDistGet();
  auto degenerate = [t](const DtLine& l) {
    return std::fabs(l.end.x - l.start.x) < t && std::fabs(l.end.y - l.start.y) < t;
  };
  if (!(std::fabs(r) >= t) || r < 0 || degenerate(a) || degenerate(b)) return 0;
  DtLine oa = a, ob = b;
  roCalOffsetLine(&oa, r, side < 0 ? -1 : 1);
  roCalOffsetLine(&ob, r, side < 0 ? -1 : 1);
  static_cast<DtArc&>(*arc) = DtArc{{0, 0}, r, 0, 0, 0};
  DPoint c{0, 0};
  if (roCalIns2l(&oa, &ob, &c) == 2) return 0;
  arc->center = c;
  arc->flags = side > 0 ? DTARC_CW : 0;
  // Feet on the given lines; a line too short for a foot gives its offset start.
  auto footAngle = [&c](const DtLine& l, const DtLine& moved) {
    double dx = l.end.x - l.start.x, dy = l.end.y - l.start.y;
    DPoint f = moved.start;
    if (dx * dx + dy * dy > 1e-8) roCalPerlnCore(&l.start, &l.end, &c, &f, nullptr);
    return AngleTo(c, f);
  };
  arc->start = footAngle(a, oa);
  arc->end = footAngle(b, ob);
  return 1;
}

// Turn side of two directions: -1 left, +1 right; opposite directions are
// left to the caller (0 returned in *opposite).
int TurnSide(double delta, double r, bool* opposite) {
  *opposite = ZEROANGLE(std::fabs(delta) - 180, r) != 0;
  return delta >= 0 ? -1 : 1;
}

// Corner arc between two infinite lines.
int OfStLines(CDtArc* arc, const StLine& l1, const StLine& l2, double r, int reflex) {
  double delta = roCaAngleSub(l1.angle, l2.angle);
  if (!std::isfinite(delta) || ZEROANGLE(delta, r)) return 0;
  DtLine a{l1.point, {l1.point.x + 100 * cosd(l1.angle), l1.point.y + 100 * sind(l1.angle)}};
  DtLine b{l2.point, {l2.point.x + 100 * cosd(l2.angle), l2.point.y + 100 * sind(l2.angle)}};
  bool opposite = false;
  int s = TurnSide(delta, r, &opposite);
  if (opposite) {
    s = 0;
    roCalPoslnCore(&a.start, &a.end, &b.start, &s);
  }
  if (r > roCalErrDistGet()) {
    if (!Fillet(arc, a, b, reflex ? -s : s, r)) return 0;
    arc->Normalize();
    return 1;
  }
  DtArc cand[2]{};
  int n = roCalArcPLL(&l1.point, &a, &b, cand);
  for (int i = 0; i < n; ++i) {
    DPoint cen = cand[i].center;
    int sa = 0, sb = 0;
    if (roCalPoslnCore(&a.start, &a.end, &cen, &sa) != 0 || sa != s) continue;
    if (roCalPoslnCore(&b.start, &b.end, &cen, &sb) != 0 || sb != s) continue;
    DtArc circle = AsCircle(cand[i]);
    DPoint p[2]{}, q[2]{};
    if (CDtLine::GetCrossPointLA(&a, &circle, &p[0], &p[1], nullptr) < 1) return 0;
    if (CDtLine::GetCrossPointLA(&b, &circle, &q[0], &q[1], nullptr) < 1) return 0;
    *arc = DtArc{cen, cand[i].radius, AngleTo(cen, p[0]), AngleTo(cen, q[0]),
                 static_cast<uint16_t>(s > 0 ? DTARC_CW : 0)};
    arc->Normalize();
    return 1;
  }
  return 0;
}

}  // namespace dtArcCorner

int CDtArc::SetCornerArc(const StLine* first, const StLine* second, double radius, int reflex) {
  return dtArcCorner::OfStLines(this, *first, *second, radius, reflex);
}

int CDtArc::SetCornerArc(const DtLine* first, const DtLine* second, double radius, int reflex) {
  using namespace dtArcCorner;
  const DtLine a = *first, b = *second;
  const double da = Direction(a), db = Direction(b);
  double delta = roCaAngleSub(da, db);
  if (!std::isfinite(delta) || ZEROANGLE(delta, radius)) return 0;
  bool opposite = false;
  int s = TurnSide(delta, radius, &opposite);
  const CStLine lineA(&a.start, da), lineB(&b.start, db);
  if (opposite) s = lineA.Position(&b.end);
  if (radius > roCalErrDistGet()) {
    if (!Fillet(this, a, b, reflex ? -s : s, radius)) return 0;
    DPoint ps = GetPoint(start), pe = GetPoint(end);
    if (roCalOnlinCore(&a.start, &a.end, &ps) != 0 || roCalOnlinCore(&b.start, &b.end, &pe) != 0) return 0;
    Normalize();
    return 1;
  }
  const CStLine fromA(&a.start, da), toB(&b.end, db);
  DtArc cand[2]{};
  int n = roCalArcPLL(&a.end, &a, &b, cand);
  for (int i = 0; i < n; ++i) {
    DPoint cen = cand[i].center;
    if (lineA.Position(&cen) != s || lineB.Position(&cen) != s) continue;
    DtArc circle = AsCircle(cand[i]);
    *static_cast<DtArc*>(this) = DtArc{cen, cand[i].radius, 0, 0, static_cast<uint16_t>(s > 0 ? DTARC_CW : 0)};
    DPoint p[2]{}, q[2]{};
    if (CDtLine::GetCrossPointLA(&a, &circle, &p[0], &p[1], nullptr) < 1) return 0;
    if (fromA.PosFB(&p[0]) < 0) continue;
    start = AngleTo(cen, p[0]);
    if (CDtLine::GetCrossPointLA(&b, &circle, &q[0], &q[1], nullptr) < 1) return 0;
    if (toB.PosFB(&q[0]) > 0) continue;
    end = AngleTo(cen, q[0]);
    Normalize();
    return 1;
  }
  return 0;
}

int CDtArc::SetCornerArc(const DtArc* first, const DtLine* second, double radius, int reflex) {
  using namespace dtArcCorner;
  const CDtArc a(*first);
  const DtLine b = *second;
  const double db = Direction(b);
  if (!(radius > roCalErrDistGet())) {
    StLine ta{};
    a.GetTangentLine(a.end, &ta);
    return OfStLines(this, ta, StLine{b.start, db}, radius, reflex);
  }
  DtArc cand[8]{};
  DtArc arcA = a.GetDt();
  int n = roCalArcRLA(radius, &b, &arcA, cand);
  const CStLine lineB(&b.end, db);
  for (int i = 0; i < n; ++i) {
    CDtArc c(AsCircle(cand[i]));
    DPoint p{0, 0};
    if (!SingleCrossing(c, arcA, &p)) continue;
    CDtArc cut(a);
    cut.SetTipPoint(nullptr, &p);
    StLine t{};
    cut.GetTangentLine(cut.end, &t);
    DPoint cen = c.center;
    int cw = CStLine(&t).Position(&cen) >= 0;
    DPoint q[2]{};
    const DtArc circle = c.GetDt();
    int k = lineB.GetCrossPointEx(&circle, &q[0], &q[1]);
    int hit = -1;
    for (int j = 0; j < k && hit < 0; ++j)
      if (lineB.PosFB(&q[j]) <= 0) hit = j;
    if (hit < 0) continue;
    SetCandidateTips(&c, p, q[hit], cw);
    if (std::fabs(roCaAngleSub(TravelAt(c, c.end), db)) > 90) continue;
    if (!OpenAngleFits(c, reflex)) continue;
    *this = c;
    Normalize();
    return 1;
  }
  return 0;
}

int CDtArc::SetCornerArc(const DtLine* first, const DtArc* second, double radius, int reflex) {
  using namespace dtArcCorner;
  const DtLine a = *first;
  const CDtArc b(*second);
  const double da = Direction(a);
  StLine tb{};
  b.GetTangentLine(b.start, &tb);
  if (!(radius > roCalErrDistGet())) return OfStLines(this, StLine{a.start, da}, tb, radius, reflex);
  DtArc cand[8]{};
  DtArc arcB = b.GetDt();
  int n = roCalArcRLA(radius, &a, &arcB, cand);
  const CStLine line(&a.start, da);
  for (int i = 0; i < n; ++i) {
    CDtArc c(AsCircle(cand[i]));
    DPoint pts[2]{};
    const DtArc circle = c.GetDt();
    if (line.GetCrossPointEx(&circle, &pts[0], &pts[1]) != 1) continue;
    if (line.PosFB(&pts[0]) < 0) continue;
    DPoint cen = c.center;
    int cw = line.Position(&cen) >= 0;
    DPoint q{0, 0};
    if (!SingleCrossing(c, arcB, &q)) continue;
    SetCandidateTips(&c, pts[0], q, cw);
    if (std::fabs(roCaAngleSub(TravelAt(c, c.end), tb.angle)) > 90) continue;
    if (!OpenAngleFits(c, reflex)) continue;
    *this = c;
    Normalize();
    return 1;
  }
  return 0;
}

int CDtArc::SetCornerArc(const DtArc* first, const DtArc* second, double radius, int reflex) {
  const CDtArc a(*first), b(*second);
  StLine ta{}, tb{};
  a.GetTangentLine(a.end, &ta);
  b.GetTangentLine(b.start, &tb);
  int cw = (b.flags & DTARC_CW) ? 1 : 0;
  if (CDtPoint::Compare(&ta.point, &tb.point)) cw = roCaAngleSub(ta.angle, tb.angle) < 0 ? 1 : 0;
  return SetCornerArc(first, second, radius, cw, reflex);
}

int CDtArc::SetCornerArc(const DtArc* first, const DtArc* second, double radius, int clockwise, int reflex) {
  using namespace dtArcCorner;
  const CDtArc a(*first), b(*second);
  StLine ta{}, tb{};
  a.GetTangentLine(a.end, &ta);
  b.GetTangentLine(b.start, &tb);
  if (!(radius > roCalErrDistGet())) return OfStLines(this, ta, tb, radius, reflex);
  DtArc cand[8]{};
  DtArc arcA = a.GetDt(), arcB = b.GetDt();
  int n = roCalArcRAA(radius, &arcA, &arcB, cand);
  const DPoint ca = a.center;
  for (int i = 0; i < n; ++i) {
    CDtArc c(AsCircle(cand[i]));
    DPoint p{0, 0};
    if (!SingleCrossing(c, arcA, &p)) continue;
    double g = (p.x == ca.x && p.y == ca.y) ? 0 : AngleTo(ca, p);
    if (g >= 360) g -= 360;
    const CStLine t(&p, a.IsCW() ? g - 90 : g + 90);
    DPoint cen = c.center;
    int cw = t.Position(&cen) >= 0;
    if (cw != (clockwise ? 1 : 0)) continue;
    DPoint q{0, 0};
    if (!SingleCrossing(c, arcB, &q)) continue;
    SetCandidateTips(&c, p, q, cw);
    if (std::fabs(roCaAngleSub(TravelAt(c, c.end), tb.angle)) > 90) continue;
    if (!OpenAngleFits(c, reflex)) continue;
    *this = c;
    Normalize();
    return 1;
  }
  return 0;
}
