// Relations between two chains (element i of one matches element i of the
// other) and morphing: contours blended point by point between two chains.
#include <cmath>

#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "elements/RoElemLoopArray.h"
#include "geometry/DtArc.h"
#include "geometry/DtPoint.h"

namespace RoElemMorph_detail {

double Tol() { return roCalErrDistGet(); }

bool IsFullArc(const CRoElem& e) {
  if (!e.IsArc()) return false;
  const CDtArc a = e.m_Arc;
  return a.GetTipPoint(nullptr, nullptr) == 0;
}

// Travel direction of an arc: +1 counter-clockwise, -1 clockwise.
int Sense(const CDtArc& a) { return a.IsCW() ? -1 : 1; }

// Angle from a to b measured in the direction sense, in [0, 360).
double Sweep(double a, double b, int sense) {
  double d = sense > 0 ? b - a : a - b;
  d = std::fmod(d, 360.0);
  if (d < 0) d += 360.0;
  return d;
}

DtArc ArcPiece(const CDtArc& arc, double from, double sweep, int sense) {
  DtArc p = arc.GetDt();
  p.start = from;
  p.end = from + sense * sweep;
  p.flags = static_cast<uint16_t>(p.flags & ~DTARC_FULL);
  return p;
}

// Characteristic points of an element: start, middle, end. 0 for a kind
// that has none (or a full circle).
int Points(const CRoElem& e, DPoint* s, DPoint* m, DPoint* t) {
  switch (e.m_nType) {
    case ROELEM_POINT: *s = *m = *t = e.m_Point; return 1;
    case ROELEM_LINE: {
      const DtLine l = e.m_Line;
      *s = l.start;
      *t = l.end;
      *m = DPoint{(l.start.x + l.end.x) / 2, (l.start.y + l.end.y) / 2};
      return 1;
    }
    case ROELEM_ARC: {
      const CDtArc a = e.m_Arc;
      if (!a.GetTipPoint(s, t)) return 0;
      a.GetMiddlePoint(m);
      return 1;
    }
    default: return 0;
  }
}

struct Blend {
  double t;
  double largest = 0;
  double smallest = 1.7e308;
  DPoint Mix(const DPoint& a, const DPoint& b) {
    const double d = std::hypot(b.x - a.x, b.y - a.y);
    if (d > largest) largest = d;
    if (d < smallest) smallest = d;
    return DPoint{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
  }
};

// Opens a full circle so that it makes one turn from the angle.
void OpenAt(CDtArc* a, double angle) {
  const int sense = Sense(*a);
  a->start = angle;
  a->end = angle + sense * 360.0;
  a->flags = static_cast<uint16_t>(a->flags & ~DTARC_FULL);
}

double AngleOf(const CDtArc& a, const DPoint& p) {
  const DPoint c = a.center;
  return atan2d(p.y - c.y, p.x - c.x);
}

}  // namespace RoElemMorph_detail

int CRoElemArray::RelationPoint(CRoElemArray& a, CRoElemArray& b) {
  const int n = a.GetCount();
  // Without a last element there is nothing to copy.
  if (n == 0) return 0;
  for (int i = 0; i < n; i++) {
    CRoElem e;
    if (a.GetElem(i, &e) && !(e.GetLength() < RoElemMorph_detail::Tol())) return 0;
  }
  const int m = b.GetCount();
  if (m >= n) {
    CRoElem last;
    LONG param = 0;
    int li = a.LastValid();
    if (li < 0) return 0;
    a.GetElem(li, &last, &param);
    while (a.GetCount() < m) a.AddElem(last, param);
  } else {
    a.SetSize(static_cast<unsigned long>(m));
  }
  return 1;
}

int CRoElemArray::RelationPerln(CRoElemArray& a, CRoElemArray& b) {
  if (a.GetCount() != 1) return 0;
  CRoElem e;
  LONG param = 0;
  if (!a.GetElem(0, &e, &param)) return 0;
  DPoint p{0, 0};
  if (!e.GetTipPoint(&p, nullptr)) return 0;
  CRoElemArray pieces;
  const int nb = b.GetCount();
  int last = b.LastValid();
  for (int i = 0; i < nb; i++) {
    if (i >= last) break;
    CRoElem be;
    if (!b.GetElem(i, &be)) continue;
    DPoint q{0, 0};
    // A joint is an element's end point; a point element has none.
    if (!be.GetTipPoint(nullptr, &q)) return 0;
    DPoint f{0, 0};
    if (e.Perln(&q, &f, nullptr) < 0) return 0;
    if (CDtPoint::Compare(&f, &p)) {
      CRoElem zero = e;
      zero.SetTipPoint(&p, &p);
      if (e.IsArc()) {
        CDtArc z = e.m_Arc;
        z.end = z.start;
        zero = CRoElem(static_cast<const DtArc*>(&z));
      }
      pieces.AddElem(zero, param);
      continue;
    }
    CRoElem first, second;
    if (!e.Divide(&f, &first, &second)) {
      // A foot at the element's end: the whole rest is the piece.
      pieces.AddElem(e, param);
      CRoElem zero = e;
      DPoint end{0, 0};
      e.GetTipPoint(nullptr, &end);
      zero.SetTipPoint(&end, &end);
      e = zero;
    } else {
      pieces.AddElem(first, param);
      e = second;
    }
    p = f;
  }
  pieces.AddElem(e, param);
  a = pieces;
  return 1;
}

int CRoElemArray::RelationCircle(CRoElemArray& a, CRoElemArray& b) {
  using namespace RoElemMorph_detail;
  if (!a.IsCircle()) return 0;
  CRoElem e;
  LONG param = 0;
  if (!a.GetElem(0, &e, &param) || !e.IsArc()) return 0;
  CDtArc arc = e.m_Arc;
  DPoint bs{0, 0};
  const int sense = Sense(arc);
  double cur = arc.start;
  double remain = arc.GetOpenAngle();
  // One whole turn counts as a circle with or without its flag.
  if (arc.IsCircle(1)) {
    if (!b.GetTipPoint(&bs, nullptr)) return 0;
    OpenAt(&arc, AngleOf(arc, bs));
    cur = arc.start;
    remain = 360.0;
  } else {
    arc.GetTipPoint(&bs, nullptr);
  }
  const double r = arc.radius;
  const DPoint c = arc.center;
  CRoElemArray pieces;
  for (int i = 0; i < b.GetCount(); i++) {
    CRoElem be;
    if (!b.GetElem(i, &be)) continue;
    DPoint q{0, 0};
    if (!be.GetTipPoint(nullptr, &q)) return 0;
    if (CDtPoint::Compare(&q, &c)) return 0;
    if (CDtPoint::Compare(&q, &bs)) break;
    const double d = Sweep(cur, AngleOf(arc, q), sense);
    double cut = d;
    if (ZEROANGLE(d, r) || ZEROANGLE(360.0 - d, r)) cut = 0;
    if (cut > remain + EPD(r)) return 0;
    DtArc piece = ArcPiece(arc, cur, cut, sense);
    pieces.AddDt(&piece, param);
    cur += sense * cut;
    remain -= cut;
  }
  DtArc rest = ArcPiece(arc, cur, remain < 0 ? 0 : remain, sense);
  pieces.AddDt(&rest, param);
  pieces.SetClose(a.IsClose());
  a = pieces;
  return 1;
}

int CRoElemArray::RelationLength(CRoElemArray& a, CRoElemArray& b) {
  using namespace RoElemMorph_detail;
  const double tol = Tol();
  double La = a.GetLength();
  double Lb = b.GetLength();
  if (std::fabs(La) < tol) return RelationPoint(a, b);
  if (std::fabs(Lb) < tol) return RelationPoint(b, a);
  if (a.CheckClose(1) && b.CheckClose(1)) {
    const int da = a.GetDir(), db = b.GetDir();
    if (da != 0 && db != 0 && da != db) b.Turn();
  }
  const int ca = a.IsCircle(), cb = b.IsCircle();
  if (ca && !cb && RelationCircle(a, b)) return 1;
  if (cb && !ca && RelationCircle(b, a)) return 1;
  CRoElem ea, eb;
  LONG pa = 0, pb = 0;
  if (a.GetCount() == 1 && ca && a.GetElem(0, &ea, &pa) && ea.IsArc()) {
    CDtArc arc = ea.m_Arc;
    DPoint bs{0, 0};
    if (arc.IsCircle(0) && b.GetTipPoint(&bs, nullptr)) {
      OpenAt(&arc, AngleOf(arc, bs));
      a.SetDt(0, static_cast<const DtArc*>(&arc), pa);
    } else if (b.GetCount() == 1 && cb && b.GetElem(0, &eb, &pb) && eb.IsArc()) {
      CDtArc barc = eb.m_Arc;
      DPoint as{0, 0}, bst{0, 0};
      const int ha = arc.GetTipPoint(&as, nullptr), hb = barc.GetTipPoint(&bst, nullptr);
      // Brought to one start: the circle that holds the other's start turns
      // to face it.
      if (ha && hb && !CDtPoint::Compare(&as, &bst)) {
        if (arc.IsInSide(&bst)) {
          OpenAt(&arc, AngleOf(arc, bst));
        } else if (barc.IsInSide(&as)) {
          OpenAt(&barc, AngleOf(barc, as));
        }
      }
      arc.flags = static_cast<uint16_t>(arc.flags & ~DTARC_FULL);
      a.SetDt(0, static_cast<const DtArc*>(&arc), pa);
      b.SetDt(0, static_cast<const DtArc*>(&barc), pb);
    }
  }
  if (b.GetCount() == 1 && cb && b.GetElem(0, &eb, &pb) && eb.IsArc()) {
    CDtArc barc = eb.m_Arc;
    DPoint t{0, 0};
    if (barc.IsCircle(0) && a.GetTipPoint(&t, nullptr)) {
      const double d = AngleOf(barc, t) - barc.start;
      const double r = barc.radius;
      if (!ZEROANGLE(std::fmod(d, 360.0), r) && !ZEROANGLE(360.0 - std::fabs(std::fmod(d, 360.0)), r) &&
          !ZEROANGLE(std::fabs(std::fmod(d, 360.0)) - 180.0, r)) {
        OpenAt(&barc, AngleOf(barc, t));
        b.SetDt(0, static_cast<const DtArc*>(&barc), pb);
      }
    }
  }
  a.ResetInfo(2);
  b.ResetInfo(2);
  La = a.GetLength();
  Lb = b.GetLength();
  if (!(La > 0) || !(Lb > 0)) return 1;
  // Every split matches one joint of either chain; rounding left over from
  // the ratios must not keep splitting without end.
  int budget = 4 * (a.GetCount() + b.GetCount()) + 16;
  for (int i = 0; i < a.GetCount() && budget-- > 0;) {
    CRoElem x, y;
    LONG px = 0, py = 0;
    if (!a.GetElem(i, &x, &px) || !b.GetElem(i, &y, &py)) {
      i++;
      continue;
    }
    const double la = x.GetLength(), lb = y.GetLength();
    if (std::fabs(la) < tol) {
      a.Remove(i, 1);
      continue;
    }
    if (std::fabs(lb) < tol) {
      b.Remove(i, 1);
      continue;
    }
    const double ra = la / La, rb = lb / Lb;
    if (!EQSCALE(ra, rb)) {
      CRoElemArray& chain = rb > ra ? b : a;
      CRoElem& e = rb > ra ? y : x;
      const LONG param = rb > ra ? py : px;
      const double keep = rb > ra ? ra * Lb : rb * La;
      CRoElem head = e;
      DPoint end{0, 0};
      if (!head.SetLength(keep, 0) || !head.GetTipPoint(nullptr, &end)) {
        i++;
        continue;
      }
      e.SetTipPoint(&end, nullptr);
      chain.SetElem(i, e, param);
      chain.InsertElem(i, head, param);
    }
    i++;
  }
  a.ResetInfo(7);
  b.ResetInfo(7);
  return 1;
}

int CRoElemArray::Morphing(const CRoElemArray& a, const CRoElemArray& b, double t, CRoElemArray* out,
                           double* largest, double* smallest) {
  using namespace RoElemMorph_detail;
  if (!out) return 0;
  Clear(out);
  Blend bl{t};
  for (int i = 0; i < a.GetCount(); i++) {
    CRoElem x, y;
    LONG param = 0;
    if (!a.GetElem(i, &x, &param) || !b.GetElem(i, &y)) continue;
    const bool curveX = x.IsArc(), curveY = y.IsArc();
    if (!(x.IsPoint() || x.IsLine() || curveX) || !(y.IsPoint() || y.IsLine() || curveY)) continue;
    // Full circles are opened first.
    if (curveX && curveY && IsFullArc(x) && IsFullArc(y)) {
      CDtArc ax = x.m_Arc, ay = y.m_Arc;
      const DPoint cx = ax.center, cy = ay.center;
      const double tol = Tol();
      if (std::fabs(cx.x - cy.x) <= tol && std::fabs(cx.y - cy.y) <= tol) {
        OpenAt(&ax, ax.start);
        OpenAt(&ay, ax.start);
      } else if (ax.IsInSide(&cy)) {
        OpenAt(&ax, AngleOf(ax, cy));
        OpenAt(&ay, ax.start);
      } else if (ay.IsInSide(&cx)) {
        OpenAt(&ay, AngleOf(ay, cx));
        OpenAt(&ax, ay.start);
      } else {
        const DPoint c = bl.Mix(cx, cy);
        DtArc circle = ax.GetDt();
        circle.center = c;
        circle.radius = ax.radius + t * (ay.radius - ax.radius);
        out->AddDt(&circle, param);
        continue;
      }
      x = CRoElem(static_cast<const DtArc*>(&ax));
      y = CRoElem(static_cast<const DtArc*>(&ay));
    } else if (curveY && IsFullArc(y)) {
      DPoint s{0, 0}, m{0, 0}, e{0, 0};
      if (!Points(x, &s, &m, &e)) continue;
      CDtArc ay = y.m_Arc;
      OpenAt(&ay, AngleOf(ay, s));
      y = CRoElem(static_cast<const DtArc*>(&ay));
    } else if (curveX && IsFullArc(x)) {
      CDtArc ax = x.m_Arc;
      DPoint s{0, 0}, m{0, 0}, e{0, 0};
      if (!Points(y, &s, &m, &e)) continue;
      double angle = AngleOf(ax, s);
      if (y.IsLine()) {
        DPoint foot{0, 0};
        const DPoint c = ax.center;
        y.Perln(&c, &foot, nullptr);
        angle = (CDtPoint::Compare(&foot, &c) ? AngleOf(ax, s) : AngleOf(ax, foot)) + 180.0;
      }
      OpenAt(&ax, angle);
      x = CRoElem(static_cast<const DtArc*>(&ax));
    }
    DPoint s1{0, 0}, m1{0, 0}, e1{0, 0}, s2{0, 0}, m2{0, 0}, e2{0, 0};
    if (!Points(x, &s1, &m1, &e1) || !Points(y, &s2, &m2, &e2)) continue;
    if (!curveX && !curveY) {
      if (x.IsPoint() && y.IsPoint()) {
        const DPoint p = bl.Mix(s1, s2);
        out->AddDt(&p, param);
      } else {
        const DtLine l{bl.Mix(s1, s2), bl.Mix(e1, e2)};
        out->AddDt(&l, param);
      }
      continue;
    }
    const DPoint s = bl.Mix(s1, s2), m = bl.Mix(m1, m2), e = bl.Mix(e1, e2);
    if (curveX && curveY && CDtPoint::Compare(&s, &e)) {
      const CDtArc ref = x.m_Arc;
      DtArc circle = ref.GetDt();
      circle.center = DPoint{(s.x + m.x) / 2, (s.y + m.y) / 2};
      circle.radius = std::hypot(m.x - s.x, m.y - s.y) / 2;
      circle.start = atan2d(s.y - circle.center.y, s.x - circle.center.x);
      circle.end = circle.start + (ref.IsCW() ? -360.0 : 360.0);
      circle.flags = static_cast<uint16_t>(circle.flags & ~DTARC_FULL);
      out->AddDt(&circle, param);
      continue;
    }
    DtArc arc{};
    if (roCalArc3p(&s, &m, &e, &arc)) {
      out->AddDt(&arc, param);
    } else {
      const DtLine l{s, e};
      out->AddDt(&l, param);
    }
  }
  if (largest) *largest = bl.largest;
  if (smallest) *smallest = bl.smallest;
  return 1;
}

int CRoElemLoopArray::Morphing(const CRoElemArray& first, const CRoElemArray& second, int force, int steps) {
  return MorphingEx(first, second, force, steps, 0);
}

int CRoElemLoopArray::Morphing(const CRoElemArray& first, const CRoElemArray& second, int force, double pitch) {
  return MorphingEx(first, second, force, 0, pitch);
}

int CRoElemLoopArray::MorphingEx(const CRoElemArray& first, const CRoElemArray& second, int force, int steps,
                                 double pitch) {
  CRoElemArray a(first), b(second);
  if (force != 0 || a.GetCount() != b.GetCount() || a.IsCircle() || b.IsCircle()) {
    CRoElemArray::RelationLength(a, b);
  }
  const double tol = roCalErrDistGet();
  if (steps < 2) {
    if (!(pitch > tol)) return 0;
    CRoElemArray half;
    double d = 0;
    if (!CRoElemArray::Morphing(a, b, 0.5, &half, &d, nullptr)) return 0;
    const double n = d / pitch + 1e-8;
    // A pitch far below the displacement would add contours without bound.
    if (!(n < kMaxMorphSteps)) return 0;
    steps = static_cast<int>(n);
    if (d - pitch * steps > tol) steps++;
  }
  for (int k = 1; k < steps; k++) {
    auto* c = new CRoElemArray;
    CRoElemArray::Morphing(a, b, static_cast<double>(k) / steps, c, nullptr, nullptr);
    Add(c);
  }
  return 1;
}
