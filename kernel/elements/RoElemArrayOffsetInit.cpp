// Corner arcs before an offset: every inner corner on the offset side is
// filled with an arc of the offset distance, and arcs that the offset would
// turn through their centre are replaced, so that the offset follows the
// source as a rolling circle would.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "geometry/DtArc.h"
#include "geometry/DtArcLine.h"
#include "geometry/DtLine.h"
#include "geometry/DtLineArc.h"
#include "geometry/DtPoint.h"

namespace RoElemArrayOffsetInit_detail {

int Sign(int side) { return side < 0 ? -1 : 1; }

bool ToLineArc(const CRoElem& e, CDtLineArc* out) {
  if (e.IsLine()) {
    *out = CDtLineArc(*static_cast<const DtLine*>(e));
    return true;
  }
  if (e.IsArc()) {
    *out = CDtLineArc(*static_cast<const DtArc*>(e));
    return true;
  }
  return false;
}

struct Item {
  CRoElem e;
  LONG param;
};

bool Same(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

DPoint StartOf(const CRoElem& e) {
  DPoint s{0, 0}, t{0, 0};
  e.GetTipPoint(&s, &t);
  return s;
}

DPoint EndOf(const CRoElem& e) {
  DPoint s{0, 0}, t{0, 0};
  e.GetTipPoint(&s, &t);
  return t;
}

// An arc whose offset reaches or passes its centre.
bool Vanishing(const CRoElem& e, double d, int s) {
  if (!e.IsArc()) return false;
  const int code = e.m_Arc.IsCW() ? 1 : -1;
  return ZEROOVER(d - e.m_Arc.radius) && code * s > 0;
}

double Chord(const CRoElem& e) {
  const DPoint a = StartOf(e), b = EndOf(e);
  return atan2d(b.y - a.y, b.x - a.x);
}

// The circle of the arc holds p strictly inside.
bool Holds(const DtArc& arc, const DPoint& p) {
  const DPoint c = arc.center;
  return CDtPoint::GetDistance(&c, &p) < arc.radius - roCalErrDistGet();
}

// The corner arc running from p to q around the arc record's centre.
CRoElem ArcElem(const DtArc& rec, const DPoint& p, const DPoint& q, int s) {
  const DPoint c = rec.center;
  const CDtArc a(&c, rec.radius, atan2d(p.y - c.y, p.x - c.x), atan2d(q.y - c.y, q.x - c.x), 0, s > 0);
  const DtArc r = a;
  return CRoElem(&r);
}

// Foot of the perpendicular from the centre of the arc record on e.
bool FootOn(const CRoElem& e, const DtArc& rec, DPoint* foot) {
  const DPoint c = rec.center;
  double dist = 0;
  return e.Perln(&c, foot, &dist) >= 0;
}

// The arc of radius d through p that touches e, e following p when
// pointFirst and leading to it otherwise, with its foot on e away from e's
// far tip, and that passes keeps: the arc and the foot, or false.
template <class Keeps>
bool TouchingArc(double d, const DPoint& p, const CRoElem& e, bool pointFirst, int s, Keeps keeps, DtArc* arc,
                 DPoint* foot) {
  const DPoint farTip = pointFirst ? EndOf(e) : StartOf(e);
  const int found =
      pointFirst ? CRoElemArray::CalArcRPED(d, &p, e, s, arc) : CRoElemArray::CalArcREPD(d, e, &p, s, arc);
  return found && FootOn(e, *arc, foot) && e.IsOnLine(foot, 0) && !Same(*foot, farTip) && keeps(*arc);
}

}  // namespace RoElemArrayOffsetInit_detail

int CRoElemArray::ElemConerArc(const CRoElem& before, const CRoElem& after, double radius, int side, DtArc* arc,
                               DPoint* points) {
  namespace det = RoElemArrayOffsetInit_detail;
  CDtLineArc b, a;
  if (!det::ToLineArc(before, &b) || !det::ToLineArc(after, &a)) return -1;
  return CDtArcLine::ElemConerArc(b, a, radius, det::Sign(side), arc, points);
}

int CRoElemArray::CalArcRPED(double radius, const DPoint* p, const CRoElem& e, int side, DtArc* arc) {
  namespace det = RoElemArrayOffsetInit_detail;
  CDtLineArc le;
  if (!det::ToLineArc(e, &le)) return 0;
  const int s = det::Sign(side);
  if (!CDtArcLine::CalArcRPED(radius, p, le, s, arc)) return 0;
  arc->radius = radius;
  arc->flags = s > 0 ? DTARC_CW : 0;
  return 1;
}

int CRoElemArray::CalArcREPD(double radius, const CRoElem& e, const DPoint* p, int side, DtArc* arc) {
  CRoElem r(e);
  r.Turn();
  // The other side of 0 or more is the left.
  if (!CalArcRPED(radius, p, r, side >= 0 ? -1 : 1, arc)) return 0;
  arc->flags = static_cast<uint16_t>(arc->flags ^ DTARC_CW);
  const double t = arc->start;
  arc->start = arc->end;
  arc->end = t;
  return 1;
}

int CRoElemArray::OffsetInit(CRoElemArray* chain, double distance, int side) {
  if (!(std::fabs(distance) >= roCalErrDistGet()) || !std::isfinite(distance)) return 1;
  if (distance < 0) {
    distance = -distance;
    side = side < 0 ? 1 : -1;
  }
  return OffsetInitConerArc(chain, distance, side);
}

namespace RoElemArrayOffsetInit_detail {

// The joint of B and C is an inner corner on the offset side that a corner
// arc fills (vanishing arcs count by their chords).
bool InnerCorner(const CRoElem& B, const CRoElem& C, bool vb, bool vc, double d, int s) {
  StLine bs{}, be{}, cs{}, ce{};
  if (!B.GetTipTangentLine(&bs, &be) || !C.GetTipTangentLine(&cs, &ce)) return false;
  double t0 = vb ? Chord(B) : be.angle;
  double t1 = vc ? Chord(C) : cs.angle;
  double a = roCaAngleSub(t0, t1);
  if (ZEROANGLE(a, d)) return false;
  if (ZEROANGLE(180 - std::fabs(a), d)) {
    if (!B.IsArc() && !C.IsArc()) {
      a = -s * std::fabs(a);
    } else {
      if (B.IsArc()) t0 = Chord(B);
      if (C.IsArc()) t1 = Chord(C);
      a = roCaAngleSub(t0, t1);
      if (ZEROANGLE(a, d) || ZEROANGLE(180 - std::fabs(a), d)) return false;
    }
  }
  return s * a < 0;
}

// Neither element vanishes: the corner arc goes between them, or, where it
// would swallow an element, an arc through that element's far end tangent to
// the other one. Moves j past what it made; false when nothing fits.
bool FillCorner(std::vector<Item>& items, size_t ib, size_t ic, double d, int s, size_t& j) {
  const size_t n = items.size();
  const CRoElem B = items[ib].e, C = items[ic].e;
  const DPoint bStart = StartOf(B), cEnd = EndOf(C);
  DtArc arc{};
  DPoint tp[2];
  int code = CRoElemArray::ElemConerArc(B, C, d, s, &arc, tp);
  if (code >= 0) {
    if (Same(tp[0], bStart)) code |= 1;
    if (Same(tp[1], cEnd)) code |= 2;
  }
  if (code == 0 && !Holds(arc, bStart) && !Holds(arc, cEnd)) {
    CRoElem nb(B), nc(C);
    nb.SetTipPoint(nullptr, &tp[0]);
    nc.SetTipPoint(&tp[1], nullptr);
    items[ib].e = nb;
    items[ic].e = nc;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(ic == 0 ? n : ic),
                 Item{ArcElem(arc, tp[0], tp[1], s), items[ic].param});
    j += 2;
    return true;
  }
  // The corner arc would swallow an element: fit it through that
  // element's far end, tangent to the other one.
  DPoint foot{0, 0};
  if (TouchingArc(
          d, bStart, C, true, s, [&](const DtArc& a) { return !Holds(a, cEnd); }, &arc, &foot)) {
    CRoElem nc(C);
    nc.SetTipPoint(&foot, nullptr);
    items[ic].e = nc;
    items[ib] = Item{ArcElem(arc, bStart, foot, s), items[ib].param};
    ++j;
    return true;
  }
  if (TouchingArc(
          d, cEnd, B, false, s, [&](const DtArc& a) { return !Holds(a, bStart); }, &arc, &foot)) {
    CRoElem nb(B);
    nb.SetTipPoint(nullptr, &foot);
    items[ib].e = nb;
    items[ic] = Item{ArcElem(arc, foot, cEnd, s), items[ic].param};
    j += 2;
    return true;
  }
  return false;
}

bool BridgeVanishingPair(std::vector<Item>& items, size_t ib, size_t ic, double d, int s, size_t& j);

// C vanishes: an arc through C's end tangent to B takes C's place; where
// there is none, an arc of the distance from B's start to C's end takes
// both places.
bool ReplaceVanishingAfter(std::vector<Item>& items, size_t ib, size_t ic, double d, int s, size_t& j) {
  const CRoElem B = items[ib].e, C = items[ic].e;
  const DPoint bStart = StartOf(B), cEnd = EndOf(C);
  DtArc arc{};
  DPoint foot{0, 0};
  if (!TouchingArc(
          d, cEnd, B, false, s, [&](const DtArc& a) { return !Holds(a, bStart); }, &arc, &foot))
    return BridgeVanishingPair(items, ib, ic, d, s, j);
  CRoElem nb(B);
  nb.SetTipPoint(nullptr, &foot);
  items[ib].e = nb;
  items[ic].e = ArcElem(arc, foot, cEnd, s);
  j += 2;
  return true;
}

// The first circle of radius d through p and q whose centre lies on the
// offset side of p -> q and that passes keeps; false when none does.
template <class Keeps>
bool CircleThroughTwo(double d, const DPoint& p, const DPoint& q, int s, Keeps keeps, DtArc* out) {
  DtArc arcs[2];
  const int m = roCalArcRPP(d, &p, &q, arcs);
  for (int k = 0; k < m && k < 2; ++k) {
    int code = 0;
    const DPoint centre = arcs[k].center;
    roCalPoslnCore(&p, &q, &centre, &code);
    if (code * s < 0 || !keeps(arcs[k])) continue;
    *out = arcs[k];
    return true;
  }
  return false;
}

// One arc of the distance from B's start to C's end, on the offset side and
// holding no other element's start, takes both places.
bool BridgeVanishingPair(std::vector<Item>& items, size_t ib, size_t ic, double d, int s, size_t& j) {
  const size_t n = items.size();
  const DPoint bStart = StartOf(items[ib].e), cEnd = EndOf(items[ic].e);
  auto keeps = [&](const DtArc& a) {
    for (size_t q = 0; q < n; ++q)
      if (q != ib && q != ic && Holds(a, StartOf(items[q].e))) return false;
    return true;
  };
  DtArc arc{};
  if (!CircleThroughTwo(d, bStart, cEnd, s, keeps, &arc)) return false;
  items[ib].e = ArcElem(arc, bStart, cEnd, s);
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(ic));
  if (ic < ib) --j;
  ++j;
  return true;
}

// B vanishes and C stays: the corner arc between the element before B and C
// takes B's place.
bool ReplaceVanishingBefore(std::vector<Item>& items, size_t ib, size_t ic, double d, int s, size_t& j,
                             bool mayRemove) {
  const size_t n = items.size();
  const size_t ia = (ib + n - 1) % n;
  const CRoElem A = items[ia].e, C = items[ic].e;
  const DPoint cEnd = EndOf(C);
  DtArc arc{};
  DPoint tp[2];
  const DPoint aStart = StartOf(A), aEnd = EndOf(A), cStart = StartOf(C);
  const int code = CRoElemArray::ElemConerArc(A, C, d, s, &arc, tp);
  if (!(code < 0 || Same(tp[0], aStart) || Same(tp[1], cEnd) || Holds(arc, aStart) || Holds(arc, cEnd) ||
        !A.IsOnLine(&tp[0], 0) || !C.IsOnLine(&tp[1], 0))) {
    CRoElem na(A), nc(C);
    na.SetTipPoint(nullptr, &tp[0]);
    nc.SetTipPoint(&tp[1], nullptr);
    items[ia].e = na;
    items[ic].e = nc;
    items[ib].e = ArcElem(arc, tp[0], tp[1], s);
    j += 2;
    return true;
  }
  // The corner arc would swallow A or C whole: the arc goes through that
  // element's far end, touching the other one, and takes the swallowed
  // element's place as well as B's. An open chain of three keeps its
  // elements: of the two left, the arc vanishes under the offset, and the
  // chain would be emptied though its other element stays.
  const bool swallowsA = mayRemove && code >= 0 && Same(tp[0], aStart);
  const bool swallowsC = mayRemove && code >= 0 && Same(tp[1], cEnd);
  DPoint touch{0, 0};
  if (swallowsC && !swallowsA &&
      TouchingArc(
          d, cEnd, A, false, s, [&](const DtArc& a) { return !Holds(a, aStart); }, &arc, &touch)) {
    CRoElem na(A);
    na.SetTipPoint(nullptr, &touch);
    items[ia].e = na;
    items[ib].e = ArcElem(arc, touch, cEnd, s);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(ic));
    j = ic < ib ? ib - 1 : ib;
    return true;
  }
  if (swallowsA && !swallowsC &&
      TouchingArc(
          d, aStart, C, true, s, [&](const DtArc& a) { return !Holds(a, cEnd); }, &arc, &touch)) {
    CRoElem nc(C);
    nc.SetTipPoint(&touch, nullptr);
    items[ic].e = nc;
    items[ib] = Item{ArcElem(arc, aStart, touch, s), items[ia].param};
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(ia));
    j = ia < ib ? ib - 1 : ib;
    return true;
  }
  auto keeps = [&](const DtArc& a) { return !Holds(a, aStart) && !Holds(a, cEnd); };
  // A and C close together: the arc of the distance through their facing ends.
  if (CDtPoint::GetDistance(&aEnd, &cStart) < 2 * d && CircleThroughTwo(d, aEnd, cStart, s, keeps, &arc)) {
    items[ib].e = ArcElem(arc, aEnd, cStart, s);
    j += 2;
    return true;
  }
  // Through A's end, touching C: C starts where the arc touches it.
  DPoint foot{0, 0};
  if (TouchingArc(d, aEnd, C, true, s, keeps, &arc, &foot)) {
    CRoElem nc(C);
    nc.SetTipPoint(&foot, nullptr);
    items[ic].e = nc;
    items[ib].e = ArcElem(arc, aEnd, foot, s);
    j += 2;
    return true;
  }
  // Touching A, through C's start: A ends where the arc touches it.
  if (TouchingArc(d, cStart, A, false, s, keeps, &arc, &foot)) {
    CRoElem na(A);
    na.SetTipPoint(nullptr, &foot);
    items[ia].e = na;
    items[ib].e = ArcElem(arc, foot, cStart, s);
    j += 2;
    return true;
  }
  return false;
}

}  // namespace RoElemArrayOffsetInit_detail

int CRoElemArray::OffsetInitConerArc(CRoElemArray* chain, double distance, int side) {
  namespace det = RoElemArrayOffsetInit_detail;
  const double d = distance;
  const int s = det::Sign(side);
  std::vector<det::Item> items;
  for (int i = 0; i < chain->GetCount(); ++i) {
    det::Item it;
    if (chain->GetElem(i, &it.e, &it.param)) items.push_back(it);
  }
  if (items.size() < 2) return 1;
  const int closed = chain->IsClose();
  bool changed = false;

  // Guarded walk: every worked corner shrinks or replaces elements, so the
  // walk ends; the guard only keeps a degenerate chain from looping.
  size_t guard = 8 * items.size() + 16;
  for (size_t j = 0; guard-- > 0;) {
    const size_t n = items.size();
    if (n < 2) break;
    const size_t joints = closed ? n : n - 1;
    if (j >= joints) break;
    const size_t ib = j, ic = (j + 1) % n;
    const bool vb = det::Vanishing(items[ib].e, d, s), vc = det::Vanishing(items[ic].e, d, s);
    bool done = false;
    if (det::InnerCorner(items[ib].e, items[ic].e, vb, vc, d, s)) {
      if (!vb && !vc)
        done = det::FillCorner(items, ib, ic, d, s, j);
      else if (vc && !vb)
        done = det::ReplaceVanishingAfter(items, ib, ic, d, s, j);
      else if (vb && vc)
        done = det::BridgeVanishingPair(items, ib, ic, d, s, j);
      else if (n >= 3 && (closed || j > 0))
        done = det::ReplaceVanishingBefore(items, ib, ic, d, s, j, closed || n > 3);
    }
    if (done) {
      changed = true;
    } else {
      ++j;
    }
  }

  // A vanishing arc does not start the chain.
  if (closed)
    for (size_t k = 0; k + 1 < items.size() && det::Vanishing(items[0].e, d, s); ++k) {
      std::rotate(items.begin(), items.begin() + 1, items.end());
      changed = true;
    }
  if (items.size() == 2) {
    int surviving = 0;
    for (const det::Item& it : items) surviving += det::Vanishing(it.e, d, s) ? 0 : 1;
    CRoElemArray probe;
    for (const det::Item& it : items) probe.AddElem(it.e, it.param);
    if (!probe.IsCircle() && surviving < 2) {
      Clear(chain);
      chain->ResetCaches();
      return 0;
    }
  }
  if (!changed) return 1;
  chain->Remove(-1, 0);
  for (const det::Item& it : items) chain->AddElem(it.e, it.param);
  chain->m_nClose = closed;
  return 1;
}
