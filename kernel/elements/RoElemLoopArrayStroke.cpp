// One-stroke hatching paths: hatching lines joined with pieces of the
// boundary loops into continuous zigzag paths; lines the zigzag cannot reach
// become further strokes spliced into the first path along the boundary.
#include <cmath>
#include <utility>

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "elements/RoElemLoopArray.h"
#include "geometry/StLine.h"

namespace strokepath {

// The loop in slot i of the set; null for an empty slot. A number that names
// no slot raises the set's invalid-argument exception.
const CRoElemArray* LoopAt(const CRoElemLoopArray& set, int i) { return set.GetDt(i); }

int Lo(LONG param) { return static_cast<int>(static_cast<unsigned long>(param) & 0xFFFFu); }
int Hi(LONG param) { return static_cast<int>((static_cast<unsigned long>(param) >> 16) & 0xFFFFu); }
LONG Pack(int high, int low) {
  return static_cast<LONG>((static_cast<unsigned long>(high) << 16) | (static_cast<unsigned long>(low) & 0xFFFFu));
}

// -1 when p lies left of a->b, +1 right, 0 within the tolerance of its carrier.
int SideOf(const DPoint& p, const DPoint& a, const DPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len = std::hypot(dx, dy);
  if (len <= 0) return 0;
  const double c = (dx * (p.y - a.y) - dy * (p.x - a.x)) / len;
  if (std::fabs(c) < roCalErrDistGet()) return 0;
  return c > 0 ? -1 : 1;
}

// Distance of p from the carrier of a->b.
double CarrierDistance(const DPoint& p, const DPoint& a, const DPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len = std::hypot(dx, dy);
  if (len <= 0) return std::hypot(p.x - a.x, p.y - a.y);
  return std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / len;
}

int SameTip(const DPoint& a, const DPoint& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

// Side of p against the tangent of e at its start.
int TangentSide(const CRoElem& e, const DPoint& p) {
  StLine s{}, n{};
  if (!e.GetTipTangentLine(&s, &n)) return 0;
  const CStLine line(&s.point, s.angle);
  return line.Position(&p);
}

// One full turn of the circle of `circle` from p, clockwise or not; the
// full-circle flag is left off so that both tips stand at p.
CDtArc TurnFrom(const CDtArc& circle, const DPoint& p, bool cw) {
  CDtArc arc(circle);
  const DPoint c = circle.center;
  arc.start = atan2d(p.y - c.y, p.x - c.x);
  arc.end = arc.start + (cw ? -360.0 : 360.0);
  arc.flags = static_cast<uint16_t>((arc.flags & ~(DTARC_FULL | DTARC_CW)) | (cw ? DTARC_CW : 0));
  return arc;
}

// Whether an arc of the given turn, touching the circle at b, leads to the
// side s of the current line a->b: the side of a against the tangent at b.
bool CircleKeepsTurn(const CDtArc& arc, bool cw, const DPoint& a, const DPoint& b, int side) {
  const DPoint c = arc.center;
  const double toB = atan2d(b.y - c.y, b.x - c.x);
  const CStLine tangent(&b, cw ? toB - 90.0 : toB + 90.0);
  return tangent.Position(&a) * side >= 0;
}

// Boundary pieces carry 0: a loop's own parameters would read as path lines.
void ClearParams(CRoElemArray* piece) {
  for (int i = 0; i < piece->GetCount(); ++i) piece->SetParam(i, 0);
}

// The geometry tolerance raised for the joining of strokes; put back on exit.
class RaisedTolerance {
 public:
  RaisedTolerance() : m_old(roCalErrDistGet()) { roCalErrDistSet(m_old < 0.001 ? 0.001 : m_old * 10.0); }
  ~RaisedTolerance() { roCalErrDistSet(m_old); }
  RaisedTolerance(const RaisedTolerance&) = delete;
  RaisedTolerance& operator=(const RaisedTolerance&) = delete;

 private:
  double m_old;
};

}  // namespace strokepath

using strokepath::Hi;
using strokepath::Lo;
using strokepath::Pack;

void CRoElemLoopArray::GetShortRoot(const CRoElemArray& loop, const DPoint* from, const DPoint* to,
                                    CRoElemArray* out) {
  *out = loop;
  out->SetLoopStart(from);
  out->SetClose(0);
  out->SetLoopEnd(to);
  out->ResetInfo(3);
  CRoElemArray alt;
  CRoElemArray::Turn(loop, &alt);
  alt.SetLoopStart(from);
  alt.SetClose(0);
  alt.SetLoopEnd(to);
  alt.ResetInfo(3);
  if (alt.GetLength() < out->GetLength()) *out = alt;
  strokepath::ClearParams(out);
}

int CRoElemLoopArray::FindNextRoot(const CRoElemLoopArray& set, CRoElemArray& lines, int current, int target,
                                   int previous, CRoElemArray* path) {
  for (int depth = 0; depth <= lines.GetCount(); ++depth) {
    int found = -1;
    CRoElem line;
    LONG param = 0;
    for (int i = 0; i < lines.GetCount(); ++i) {
      CRoElem e;
      LONG p = 0;
      if (!lines.GetElem(i, &e, &p) || !e.IsLine() || Lo(p) - 1 != current) continue;
      if (previous >= 0 && Hi(p) - 1 == previous) continue;
      found = i;
      line = e;
      param = p;
      break;
    }
    if (found < 0) return 0;
    if (path->FindElem(line) >= 0) return 0;
    if (previous >= 0 && path->GetCount() > 0) {
      DPoint s{}, e{}, ls{}, le{};
      path->GetTipPoint(&s, &e);
      line.GetTipPoint(&ls, &le);
      const CRoElemArray* loop = strokepath::LoopAt(set, current);
      if (loop == nullptr) return 0;
      CRoElemArray way;
      GetShortRoot(*loop, &e, &ls, &way);
      path->Append(way);
    }
    path->AddElem(line, param);
    if (Hi(param) - 1 == target) return 1;
    previous = current;
    current = Hi(param) - 1;
  }
  return 0;
}

int CRoElemLoopArray::GetMoveRoot(const CRoElemLoopArray& set, CRoElemArray& stroke, CRoElem& last, long param,
                                  const DPoint* target, int loop, CRoElemArray* way) {
  const int z1 = Lo(param) - 1;
  const int z2 = Hi(param) - 1;
  DPoint zs{}, ze{};
  if (!last.GetTipPoint(&zs, &ze)) return 0;
  // A slot without a loop gives no way along it.
  const CRoElemArray* onLoop = strokepath::LoopAt(set, loop);
  const CRoElemArray* onZ1 = strokepath::LoopAt(set, z1);
  const CRoElemArray* onZ2 = strokepath::LoopAt(set, z2);
  if (onLoop == nullptr || onZ1 == nullptr || onZ2 == nullptr) return 0;
  CRoElemArray part;
  if (loop == z2 || loop == z1) {
    GetShortRoot(*onLoop, loop == z2 ? &ze : &zs, target, &part);
    way->Append(part);
    return 1;
  }
  for (int i = 0; i < stroke.GetCount(); ++i) {
    CRoElem x;
    LONG xp = 0;
    if (!stroke.GetElem(i, &x, &xp) || !x.IsLine()) continue;
    const int xl = Lo(xp) - 1, xh = Hi(xp) - 1;
    int other = -1;
    if ((xl == loop && xh == z2) || (xh == loop && xl == z2)) {
      other = z2;
    } else if ((xl == loop && xh == z1) || (xh == loop && xl == z1)) {
      other = z1;
    } else {
      continue;
    }
    DPoint xs{}, xe{};
    x.GetTipPoint(&xs, &xe);
    const DPoint xo = xl == loop ? xe : xs;
    CRoElemArray m1;
    if (other == z2) {
      GetShortRoot(*onZ2, &ze, &xo, &m1);
    } else {
      CRoElem back(last);
      back.Turn();
      m1.AddElem(back, Pack(z1 + 1, z2 + 1));
      GetShortRoot(*onZ1, &zs, &xo, &part);
      m1.Append(part);
    }
    CRoElemArray m2;
    if (xl == loop) {
      CRoElem back(x);
      back.Turn();
      m2.AddElem(back, Pack(Lo(xp), Hi(xp)));
      GetShortRoot(*onLoop, &xs, target, &part);
    } else {
      m2.AddElem(x, xp);
      GetShortRoot(*onLoop, &xe, target, &part);
    }
    m2.Append(part);
    m1.Append(m2);
    *way = m1;
    return 1;
  }
  CRoElemArray m;
  if (!FindNextRoot(set, stroke, loop, z2, -1, &m)) return 0;
  DPoint ms{}, me{};
  m.GetTipPoint(&ms, &me);
  GetShortRoot(*onZ2, &me, &ze, &part);
  m.Append(part);
  m.Turn();
  for (int i = 0; i < m.GetCount(); ++i) {
    const LONG p = m.GetParam(i);
    if (p != 0) m.SetParam(i, Pack(Lo(p), Hi(p)));
  }
  m.Append(*way);
  *way = m;
  return 1;
}

int CRoElemLoopArray::FindLine(const CRoElemArray& lines, int loop, const CRoElem& boundary, const CDtLine& current,
                               int unused1, int unused2, double unused3, CRoElem* found, long* param) {
  (void)current;
  (void)unused1;
  (void)unused2;
  (void)unused3;
  CRoElem w(boundary);
  int result = -1;
  for (int i = 0; i < lines.GetCount(); ++i) {
    CRoElem e;
    LONG p = 0;
    if (!lines.GetElem(i, &e, &p) || !e.IsLine()) continue;
    const int lo = Lo(p), hi = Hi(p);
    DPoint s{}, t{};
    e.GetTipPoint(&s, &t);
    if (lo == loop && w.IsOnLine(&s, 0)) {
      w.SetTipPoint(nullptr, &s);
      LONG q = p;
      if (hi == loop && w.IsOnLine(&t, 0)) {
        e.Turn();
        q = Pack(lo, hi);
        w.SetTipPoint(nullptr, &t);
      }
      result = i;
      *found = e;
      *param = q;
      continue;
    }
    if (hi == loop && w.IsOnLine(&t, 0)) {
      e.Turn();
      w.SetTipPoint(nullptr, &t);
      result = i;
      *found = e;
      *param = Pack(lo, hi);
    }
  }
  return result;
}

namespace strokepath {

// Turns e, the element of the chain at the current line's end b, to start at
// b and lead to the wanted side; the walk's direction along the chain (-1
// against it). circle tells whether e is a whole circle.
int TurnFirstElement(CRoElem& e, const DPoint& a, const DPoint& b, int side, bool* circle) {
  int d = 1;
  DPoint es{}, ee{};
  e.GetTipPoint(&es, &ee);
  if (e.IsOnLine(&a, 0)) {
    // The current line is a chord of this element.
    if (e.IsArc()) {
      CDtArc& arc = e.m_Arc;
      const bool wasCw = arc.IsCW() != 0;
      const bool wantCw = side >= 0;
      d = wasCw == wantCw ? 1 : -1;
      if (arc.IsCircle(1)) {
        *circle = true;
        arc = TurnFrom(arc, b, wantCw);
      } else {
        if (wasCw != wantCw) {
          std::swap(arc.start, arc.end);
          arc.flags = static_cast<uint16_t>(arc.flags ^ DTARC_CW);
        }
        arc.flags = static_cast<uint16_t>(arc.flags & ~DTARC_FULL);
        arc.SetTipPoint(&b, nullptr);
      }
    }
  } else if (!(e.IsArc() && e.m_Arc.IsCircle(1)) && SameTip(es, b)) {
    if (TangentSide(e, a) * side < 0) {
      e.Turn();
      d = -1;
      e.SetTipPoint(&b, nullptr);
    }
  } else if (e.IsArc()) {
    CDtArc& arc = e.m_Arc;
    const bool cw = arc.IsCW() != 0;
    const bool keep = CircleKeepsTurn(arc, cw, a, b, side);
    d = keep ? 1 : -1;
    if (arc.IsCircle(1)) {
      arc = TurnFrom(arc, b, keep ? cw : !cw);
    } else {
      if (!keep) arc.Turn();
      DPoint s2{}, e2{};
      arc.GetTipPoint(&s2, &e2);
      if (SameTip(e2, b)) {
        arc.start = arc.end;
      } else {
        arc.SetTipPoint(&b, nullptr);
      }
    }
  } else {
    if (SideOf(es, a, b) == side) {
      e.Turn();
      d = -1;
    }
    e.SetTipPoint(&b, nullptr);
  }
  return d;
}

// The whole circle e was walked to the next line: of the two ways round, the
// shorter one to the nearer end of the next line becomes the piece.
void ShorterWayRound(const CRoElem& e, CRoElem* next, long* param, CRoElemArray* piece) {
  DPoint ns{}, ne{};
  next->GetTipPoint(&ns, &ne);
  CDtArc c1 = e.m_Arc;
  CDtArc c2 = c1;
  c2.Turn();
  bool c2AtEnd = false;
  for (CDtArc* c : {&c1, &c2}) {
    if (roCalOnArc(c, &ns)) c->SetTipPoint(nullptr, &ns);
    if (roCalOnArc(c, &ne)) {
      c->SetTipPoint(nullptr, &ne);
      if (c == &c2) c2AtEnd = true;
    }
  }
  piece->Remove(-1, 0);
  if (c2.GetLength() < c1.GetLength()) {
    piece->AddDt(&c2, 0);
    // A line from another loop has one end on the circle: the other way
    // round still meets it there, and it keeps its direction.
    if (c2AtEnd) {
      next->Turn();
      *param = Pack(Lo(*param), Hi(*param));
    }
  } else {
    piece->AddDt(&c1, 0);
  }
}

}  // namespace strokepath

int CRoElemLoopArray::GetSewLine(const CRoElemArray& lines, int loop, const CRoElemArray& chain,
                                 const CDtLine& current, int index, int& side, double pitch, CRoElemArray* piece,
                                 CRoElem* next, long* param) {
  piece->Remove(-1, 0);
  if (lines.GetCount() == 0) return -1;
  const DPoint a = current.start;
  const DPoint b = current.end;
  const int n = chain.GetCount();
  int k = chain.FindNearElem(&b);
  if (k < 0) return -2;
  CRoElem e;
  if (!chain.GetElem(k, &e) || e.IsEmpty()) return -1;

  // Turn the first element to start at b and lead to the wanted side.
  bool circle = false;
  const int d = strokepath::TurnFirstElement(e, a, b, side, &circle);
  // Turned back at its start, the first element has nothing left to walk:
  // the walk goes on from b with the element before it.
  DPoint es{}, ee{};
  const bool nothingLeft = !circle && !(e.IsArc() && e.m_Arc.IsCircle(1)) && e.GetTipPoint(&es, &ee) &&
                           strokepath::SameTip(es, ee);
  int result = -1;
  if (!nothingLeft) {
    piece->AddElem(e, 0);
    result = FindLine(lines, loop, e, current, 0, 0, 0.0, next, param);
  }

  if (circle) {
    // The whole circle was searched: a walk on would meet it again from b.
    if (result < 0) return -1;
    strokepath::ShorterWayRound(e, next, param, piece);
    return result;
  }
  if (result >= 0) return result;

  CRoElemArray altPiece;
  CRoElem altNext;
  long altParam = 0;
  int alt = -1;
  bool altDone = false;
  auto searchAlternative = [&]() {
    int s2 = -side;
    alt = GetSewLine(lines, loop, chain, current, index, s2, 0.0, &altPiece, &altNext, &altParam);
    altDone = true;
  };

  for (int step = 0; step < n && result < 0; ++step) {
    CRoElem lastAdded;
    if (piece->GetElem(piece->GetCount() - 1, &lastAdded) && lastAdded.IsOnLine(&a, 0)) {
      if (lines.GetCount() == 0) return -1;
      if (!ZERO(pitch) && !altDone) searchAlternative();
    }
    k = (k + d + n) % n;
    CRoElem f;
    if (!chain.GetElem(k, &f) || f.IsEmpty()) continue;
    if (f.IsArc() && f.m_Arc.IsCircle(1)) {
      // A circle runs once round from where the piece has come to.
      DPoint ps{}, pe = b;
      if (piece->GetCount() > 0) piece->GetTipPoint(&ps, &pe);
      const bool cw = f.m_Arc.IsCW() != 0;
      const bool keep = strokepath::CircleKeepsTurn(f.m_Arc, cw, a, b, side);
      f.m_Arc = strokepath::TurnFrom(f.m_Arc, pe, keep ? cw : !cw);
    } else if (d < 0) {
      f.Turn();
    }
    piece->AddElem(f, 0);
    result = FindLine(lines, loop, f, current, 0, 0, 0.0, next, param);
  }

  if (!altDone && !ZERO(pitch) && piece->GetCount() > 1) {
    piece->ResetInfo(1);
    DRect r{};
    if (piece->GetMaxRect(&r)) {
      const DPoint lo{r.minX, r.minY}, hi{r.maxX, r.maxY};
      if (strokepath::SideOf(lo, a, b) * strokepath::SideOf(hi, a, b) < 0) searchAlternative();
    }
  }
  if (!altDone || result < 0 || ZERO(pitch) || alt < 0) return result;
  piece->ResetInfo(2);
  altPiece.ResetInfo(2);
  if (altPiece.GetLength() < piece->GetLength()) {
    *piece = altPiece;
    *next = altNext;
    *param = altParam;
    side = -side;
    return alt;
  }
  return result;
}

namespace strokepath {

// One step of the zigzag: the way to the next line, the line and its
// parameter, and its index in the lines (negative when none).
struct SewStep {
  CRoElemArray piece;
  CRoElem next;
  long np = 0;
  int found = -1;
};

// The next line lies farther than one pitch from the line cl just taken (on
// loops a and b): the way the other way round takes its place when it is
// shorter, or when it leads back to the loop the path started on.
void PreferOtherWayRound(const CRoElemLoopArray& set, CRoElemArray& lines, double pitch, const CRoElemArray* path,
                         int startIndex, int a, int b, const CDtLine& cl, const DPoint& ce, const DPoint& ns,
                         int index, int& side, SewStep& step) {
  if (LoopAt(set, b) == nullptr) return;
  const CRoElemArray& loopB = *set.GetDt(b);
  int s2 = -side;
  CRoElemArray altPiece;
  CRoElem altNext;
  long altParam = 0;
  int alt = -1;
  if (!loopB.IsCircle()) {
    alt = CRoElemLoopArray::GetSewLine(lines, b, loopB, cl, index, s2, 0.0, &altPiece, &altNext, &altParam);
  } else {
    // On a circle the other way starts from the chord's other end when
    // the circle runs counter-clockwise, reached back along the chord. A
    // line from another loop has no other end on the circle: the way
    // starts from its end there.
    CRoElemArray turned;
    CRoElemArray::Turn(loopB, &turned);
    CDtLine other(cl);
    if (loopB.GetDir() == -1 && a == b) std::swap(other.start, other.end);
    alt = CRoElemLoopArray::GetSewLine(lines, b, turned, other, index, s2, pitch, &altPiece, &altNext, &altParam);
    step.piece.SetTipPoint(nullptr, &ns);
    if (alt >= 0) {
      // The other way must begin where the path stands, at the end of C.
      // Its end is cut first: a turn round the circle from C's end both
      // starts and ends there.
      DPoint as{}, ae{};
      altNext.GetTipPoint(&as, &ae);
      altPiece.SetTipPoint(nullptr, &as);
      if (altPiece.GetOnLineElem(&ce) < 0) {
        CDtLine lead(other);
        if (!SameTip(lead.start, ce)) std::swap(lead.start, lead.end);
        altPiece.InsertElem(0, CRoElem(&lead), 0);
      } else {
        altPiece.SetTipPoint(&ce, nullptr);
      }
    }
  }
  if (alt >= 0) {
    const int first = path->GetCount() > 0 ? Lo(path->GetParam(0)) : 0;
    bool wins = startIndex > 0 && first != 0 && first == Hi(altParam) + 1 && first != Hi(step.np) + 1;
    if (!wins) {
      step.piece.ResetInfo(2);
      altPiece.ResetInfo(2);
      wins = altPiece.GetLength() < step.piece.GetLength();
    }
    if (wins) {
      step.piece = altPiece;
      step.next = altNext;
      step.np = altParam;
      step.found = alt;
      side = s2;
    }
  }
}

// The way along loopL (loop number l) from ts, the start of a further
// stroke, back to the nearest point where the path touches that loop, and
// the path element before which the stroke goes in; false when the path
// never touches the loop.
bool WayToPath(const CRoElemArray& loopL, int l, const CRoElemArray& path, const DPoint& ts, CRoElemArray* way,
               int* insertAt) {
  CRoElemArray w1, w2;
  int at1 = -1, at2 = -1;
  {
    RaisedTolerance raised;
    w1 = loopL;
    w1.SetLoopStart(&ts);
    w1.SetClose(0);
    CRoElemArray::Turn(w1, &w2);
    w2.SetLoopStart(&ts);
    w2.SetClose(0);
    for (int i = 0; i < path.GetCount(); ++i) {
      CRoElem e;
      LONG p = 0;
      if (!path.GetElem(i, &e, &p) || !e.IsLine()) continue;
      DPoint s{}, x{};
      e.GetTipPoint(&s, &x);
      DPoint offer{};
      int at = 0;
      if (Hi(p) - 1 == l) {
        offer = x;
        at = i + 1;
      } else if (Lo(p) - 1 == l) {
        offer = s;
        at = i;
      } else {
        continue;
      }
      if (w1.IsOnLine(&offer)) {
        w1.SetTipPoint(nullptr, &offer);
        at1 = at;
      }
      if (w2.IsOnLine(&offer)) {
        w2.SetTipPoint(nullptr, &offer);
        at2 = at;
      }
    }
  }
  if (at1 < 0 && at2 < 0) return false;
  w1.ResetInfo(3);
  w2.ResetInfo(3);
  const bool useSecond = at1 < 0 || (at2 >= 0 && w2.GetLength() < w1.GetLength());
  *way = useSecond ? w2 : w1;
  ClearParams(way);
  *insertAt = useSecond ? at2 : at1;
  return true;
}

}  // namespace strokepath

int CRoElemLoopArray::SewHatching(const CRoElemLoopArray& set, CRoElemArray& lines, double pitch, CRoElemArray* path,
                                  int* startLoop, int startIndex) {
  CRoElem c;
  LONG cp = 0;
  if (!lines.GetElem(startIndex, &c, &cp) || !c.IsLine()) return 0;
  if (startLoop != nullptr) *startLoop = Lo(cp);

  int index = startIndex;
  bool cWasLast = false;
  int side = -1;
  const double t = roCalErrDistGet();
  for (;;) {
    const int a = Lo(cp), b = Hi(cp);
    // Loop numbers plus one must stay clear of the chain's mark bits.
    if (a + 1 > kMaxPathLoop || b + 1 > kMaxPathLoop) return 0;
    DPoint cs{}, ce{};
    c.GetTipPoint(&cs, &ce);
    if (path->GetCount() > 0) path->SetTipPoint(nullptr, &cs);
    path->ConnectElem(c, Pack(b + 1, a + 1));
    lines.Remove(index, 1);
    cWasLast = index == lines.GetCount();
    // Without loops there is no boundary to go on along: the line stays taken.
    if (set.GetCount() == 0) return 0;
    if (lines.GetCount() == 0) break;

    const CDtLine cl(c.m_Line);
    strokepath::SewStep step;
    // A line that names a slot without a loop ends the stroke there; each
    // loop is looked up only when the walk needs it.
    const CRoElemArray* loopB = strokepath::LoopAt(set, b);
    if (loopB != nullptr)
      step.found = GetSewLine(lines, b, *loopB, cl, index, side, pitch, &step.piece, &step.next, &step.np);
    const CRoElemArray* loopA = step.found < 0 && a != b ? strokepath::LoopAt(set, a) : nullptr;
    if (loopA != nullptr) {
      CDtLine back(cl);
      std::swap(back.start, back.end);
      int s2 = -side;
      step.found = GetSewLine(lines, a, *loopA, back, index, s2, pitch, &step.piece, &step.next, &step.np);
      if (step.found >= 0) step.piece.InsertElem(0, CRoElem(&back), Pack(a + 1, b + 1));
    }
    if (step.found < 0) break;

    // A next line farther than one pitch is no neighbour: try the other way.
    DPoint ns{}, ne{};
    step.next.GetTipPoint(&ns, &ne);
    if (strokepath::CarrierDistance(ns, cs, ce) - pitch > t)
      strokepath::PreferOtherWayRound(set, lines, pitch, path, startIndex, a, b, cl, ce, ns, index, side, step);
    path->Append(step.piece);
    side = -side;
    c = step.next;
    cp = step.np;
    index = step.found;
  }

  if (lines.GetCount() == 0 || ZERO(pitch)) return 1;
  // The first further stroke may start with the line left last when the
  // stroke ended on the last line one pitch before it: the path then runs
  // back along that line to the loop where both lines start. Later strokes
  // start with the first line left.
  bool firstStroke = true;
  while (lines.GetCount() > 0) {
    CRoElem first;
    if (!lines.GetElem(0, &first) || !first.IsLine()) return 0;
    int from = 0;
    if (firstStroke && cWasLast) {
      const int last = lines.GetCount() - 1;
      const int a = Lo(cp), b = Hi(cp);
      CRoElem tail;
      LONG tp = 0;
      DPoint cs{}, ce{}, ts{}, te{};
      c.GetTipPoint(&cs, &ce);
      if (lines.GetElem(last, &tail, &tp) && tail.IsLine() && Lo(tp) == a && tail.GetTipPoint(&ts, &te) &&
          ZERO(strokepath::CarrierDistance(ts, cs, ce) - pitch)) {
        CRoElem back(c);
        back.Turn();
        path->AddElem(back, Pack(a + 1, b + 1));
        from = last;
      }
    }
    firstStroke = false;
    CRoElemArray stroke;
    int l = -1;
    SewHatching(set, lines, 0.0, &stroke, &l, from);
    CRoElem head;
    if (!stroke.GetElem(0, &head) || !head.IsLine()) return 0;
    const CRoElemArray* loopL = set.GetDt(l);
    if (loopL == nullptr) continue;

    // Join point: the point of the path on loop l nearest the stroke's start.
    DPoint ts{}, te{};
    stroke.GetTipPoint(&ts, &te);
    CRoElemArray way;
    int at = -1;
    if (!strokepath::WayToPath(*loopL, l, *path, ts, &way, &at)) continue;
    DPoint j{}, unusedEnd{};
    way.GetTipPoint(&unusedEnd, &j);
    CRoElemArray lead;
    CRoElemArray::Turn(way, &lead);
    stroke.Insert(0, lead);

    if (at < path->GetCount()) {
      // The way back starts at the stroke's end, which may lie as far off
      // its loop as the stroke's start did: the same raised tolerance holds.
      strokepath::RaisedTolerance raised;
      CRoElem z;
      LONG zp = 0;
      stroke.GetElem(stroke.GetCount() - 1, &z, &zp);
      DPoint zs{}, ze{};
      z.GetTipPoint(&zs, &ze);
      CRoElemArray back;
      if (Hi(zp) - 1 == l) {
        GetShortRoot(*loopL, &ze, &j, &back);
      } else if (Lo(zp) - 1 == l) {
        CRoElem rz(z);
        rz.Turn();
        back.AddElem(rz, 0);
        CRoElemArray part;
        GetShortRoot(*loopL, &zs, &j, &part);
        back.Append(part);
      } else {
        back = way;
        if (!GetMoveRoot(set, stroke, z, zp, &j, l, &back)) continue;
      }
      stroke.Append(back);
    }
    path->Insert(at, stroke);
  }
  return 1;
}
