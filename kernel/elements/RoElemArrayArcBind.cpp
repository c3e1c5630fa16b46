// Element chain: binding runs of elements that lie on one arc into that arc,
// replacing polylines by their segments, and finding where a chain crosses
// itself.
#include <cmath>

#include "base/RoDPointArray.h"
#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "base/roCalBind.h"
#include "base/roCalDist.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"

namespace RoElemArrayArcBind_detail {

// The state of one binding walk: the run's arc and its first and last
// element (-1 when no run is open).
struct BindState {
  const CRoElemArray* chain;
  CDtArc arc;
  double tolerance;
  int first;
  int last;
};

long ToData(BindState* s) { return reinterpret_cast<long>(s); }
BindState* FromData(long data) { return reinterpret_cast<BindState*>(data); }

bool WithinArc(const DPoint& p, const CDtArc& arc, double tolerance) {
  const DtArc a = arc.GetDt();
  double d = 0;
  roMesDistPC(&p, &a, &d, nullptr);
  return d <= tolerance;
}

// The run's arc with its end moved to p, keeping radius and direction. A
// half circle gives no side for its centre, and the re-fitting would make
// the gap a diameter; there the centre nearest to the old one is kept.
bool MoveEnd(const CDtArc& run, const DPoint& p, CDtArc* trial) {
  *trial = run;
  if (!trial->GapTipPoint(nullptr, &p)) return false;
  if (ZERO(trial->radius - run.radius)) return true;
  DPoint s{0, 0};
  if (!run.GetTipPoint(&s, nullptr)) return false;
  DtArc cand[2]{};
  const int n = roCalArcRPP(run.radius, &s, &p, cand);
  if (n < 1) return false;
  const DPoint c = run.center, c0 = cand[0].center, c1 = cand[n - 1].center;
  const bool second = std::hypot(c1.x - c.x, c1.y - c.y) < std::hypot(c0.x - c.x, c0.y - c.y);
  *trial = run;
  trial->center = second ? c1 : c0;
  trial->SetTipPoint(&s, &p);
  return true;
}

bool SamePoint(const DPoint& a, const DPoint& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

// The element after slot i, or 0 after the last; -1 when there is none.
int NextElem(const CRoElemArray& chain, int i) {
  CRoElem e;
  for (int k = i + 1; k < chain.GetCount(); ++k)
    if (chain.GetElem(k, &e)) return k;
  for (int k = 0; k < i; ++k)
    if (chain.GetElem(k, &e)) return k;
  return -1;
}

int PrevElem(const CRoElemArray& chain, int i) {
  CRoElem e;
  for (int k = i - 1; k >= 0; --k)
    if (chain.GetElem(k, &e)) return k;
  for (int k = chain.GetCount() - 1; k > i; --k)
    if (chain.GetElem(k, &e)) return k;
  return -1;
}

// The chain's first and last slots that hold an element.
int FirstElem(const CRoElemArray& chain) {
  CRoElem e;
  for (int k = 0; k < chain.GetCount(); ++k)
    if (chain.GetElem(k, &e)) return k;
  return -1;
}

int LastElem(const CRoElemArray& chain) {
  CRoElem e;
  for (int k = chain.GetCount() - 1; k >= 0; --k)
    if (chain.GetElem(k, &e)) return k;
  return -1;
}

}  // namespace RoElemArrayArcBind_detail

// ---------------------------------------------------------------------------
// Binding arcs

int CRoElemArray::BindCheckFunc(int index, const CRoElem& elem, LONG param, long data) {
  (void)param;
  using namespace RoElemArrayArcBind_detail;
  const BindState* s = FromData(data);
  if (index >= s->last) return -100;  // every earlier element of the run fits
  DPoint mid{0, 0}, start{0, 0}, end{0, 0};
  if (!(elem.IsLine() || elem.IsArc()) || !elem.GetMiddlePoint(&mid) || !elem.GetTipPoint(&start, &end)) return -1;
  return WithinArc(mid, s->arc, s->tolerance) && WithinArc(end, s->arc, s->tolerance) ? 0 : -1;
}

int CRoElemArray::BindArcFunc(int index, const CRoElem& elem, LONG param, long data) {
  (void)param;
  using namespace RoElemArrayArcBind_detail;
  BindState* s = FromData(data);
  const bool open = s->first >= 0;
  const bool several = open && s->first < s->last;
  auto reopen = [&](const CDtArc& arc) {
    s->first = s->last = index;
    s->arc = arc;
    return 0;
  };
  // Extends the run to this element when the trial arc still holds every
  // earlier element of the run; the run stays as it was otherwise.
  auto tryExtend = [&](const CDtArc& trial) {
    BindState check = *s;
    check.arc = trial;
    check.last = index;
    if (s->chain->LoopElem(BindCheckFunc, ToData(&check), s->first) == -100) {
      s->arc = trial;
      s->last = index;
    }
    return 0;
  };
  if (elem.IsArc()) {
    const CDtArc arc = elem.m_Arc;
    if (!open) return reopen(arc);
    if (arc.IsCW() != s->arc.IsCW()) return several ? -100 : reopen(arc);
    DPoint end{0, 0}, mid{0, 0};
    CDtArc trial;
    const bool moved = arc.GetTipPoint(nullptr, &end) && MoveEnd(s->arc, end, &trial);
    arc.GetMiddlePoint(&mid);
    if (moved && WithinArc(mid, trial, s->tolerance)) return tryExtend(trial);
    return several ? -100 : reopen(arc);
  }
  if (elem.IsLine()) {
    if (!open) return 0;  // a line never opens a run
    const DtLine l = elem.m_Line;
    const DPoint mid{(l.start.x + l.end.x) / 2, (l.start.y + l.end.y) / 2};
    CDtArc trial;
    // The trial arc ends at the line's end by construction; the end is
    // measured against it all the same.
    const bool moved = MoveEnd(s->arc, l.end, &trial);
    if (moved && WithinArc(mid, trial, s->tolerance) && WithinArc(l.end, trial, s->tolerance)) return tryExtend(trial);
    return several ? -100 : 0;
  }
  // Any other kind ends the run before it, so that it is never bound away.
  if (several) return -100;
  s->first = s->last = -1;
  return 0;
}

int CRoElemArray::BindArc(double tolerance) {
  using namespace RoElemArrayArcBind_detail;
  const int closed = m_nClose;
  int replaced = 0;
  if (tolerance > 0) {
    BindState s{this, CDtArc(), tolerance, -1, -1};
    for (int start = 0; start < GetCount();) {
      s.first = s.last = -1;
      const int r = LoopElem(BindArcFunc, ToData(&s), start);
      if ((r < 0 && r != -100) || s.first < 0 || s.first >= s.last) break;
      CRoElem e;
      if (GetElem(s.first, &e) && e.IsArc()) {
        SetElem(s.first, CRoElem(static_cast<const DtArc*>(s.arc)), -1);
        Remove(s.first + 1, s.last - s.first);
        ++replaced;
      }
      start = s.first + 1;
    }
    m_nClose = closed;
    return replaced;
  }
  CRoElem a, b;
  LONG paramA = 0, paramB = 0;
  for (int i = 0; i < GetCount() - 1;) {
    DtArc merged{};
    if (GetElem(i, &a) && GetElem(i + 1, &b) && a.IsArc() && b.IsArc()) {
      const DtArc da = a.m_Arc.GetDt(), db = b.m_Arc.GetDt();
      if (roBindArc(1, &da, &db, roCalErrDistGet(), &merged) == 0) {
        SetElem(i, CRoElem(&merged), -1);
        Remove(i + 1, 1);
        continue;
      }
    }
    ++i;
  }
  const int last = LastElem(*this);
  if (closed && last > 0 && GetElem(last, &a, &paramA) && GetElem(0, &b, &paramB) && a.IsArc() && b.IsArc()) {
    const DtArc da = a.m_Arc.GetDt(), db = b.m_Arc.GetDt();
    DtArc merged{};
    if (roBindArc(1, &da, &db, roCalErrDistGet(), &merged) == 0) {
      SetElem(0, CRoElem(&merged), paramA);
      Remove(last, 1);
    }
  }
  m_nClose = closed;
  return 0;
}

// ---------------------------------------------------------------------------
// Resolving polylines

int CRoElemArray::Resolve() {
  CRoElemArray out;
  int replaced = 0;
  CRoElem e;
  LONG param = 0;
  for (int i = 0; i < GetCount(); ++i) {
    if (!GetElem(i, &e, &param)) continue;
    if (!e.IsPolyLine()) {
      out.AddElem(e, param);
      continue;
    }
    ++replaced;
    const int n = e.m_PolyLine.GetCount();
    const DPoint* p = e.m_PolyLine;
    for (int k = 0; k + 1 < n; ++k) {
      const DtLine l{p[k], p[k + 1]};
      out.AddDt(&l, param);
    }
    if (n > 0 && e.m_PolyLine.IsClose()) {
      const DtLine l{p[n - 1], p[0]};
      out.AddDt(&l, param);
    }
  }
  if (replaced == 0) return 0;
  m_arElem.Copy(out.m_arElem);
  m_arType.Copy(out.m_arType);
  m_arParam.Copy(out.m_arParam);
  return replaced;
}

// ---------------------------------------------------------------------------
// Self-crossing

int CRoElemArray::FindSelfCrossElem(const CRoElem& elem, int start, DPoint* points, int* count) const {
  if (count) *count = 0;
  CRoElem e;
  for (int i = start < 0 ? 0 : start; i < GetCount(); ++i) {
    if (!GetElem(i, &e)) continue;
    if (e.IsPolyLine() && e == elem) continue;
    DPoint found[CRoElem::kCrossElement]{};
    // Forms that report no flags give points on both elements.
    int info[CRoElem::kCrossElement];
    for (int& f : info) f = 1;
    const int n = e.GetCrossPoint(elem, found, info);
    if (n <= 0) continue;
    int taken = 0;
    // Rectangles and polylines report only points on both, so one such point
    // is a crossing as much as one of two lines; a single point of a curve's
    // carrier is a touch.
    const bool exact = e.IsPolyLine() || e.IsRect() || elem.IsPolyLine() || elem.IsRect();
    if (n == 1) {
      if ((exact || (e.IsLine() && elem.IsLine())) && info[0]) points[taken++] = found[0];
    } else if (e.IsPolyLine()) {
      for (int k = 0; k < n && taken < 4; ++k) points[taken++] = found[k];
    } else {
      for (int k = 0; k < 2; ++k)
        if (info[k]) points[taken++] = found[k];
    }
    if (taken > 0) {
      if (count) *count = taken;
      return i;
    }
  }
  return -1;
}

int CRoElemArray::CheckCrossAngle(const CRoElem& cross, const DPoint* joint, const CRoElem& before,
                                  const CRoElem& after) {
  StLine in{}, out{};
  if (!before.GetTipTangentLine(nullptr, &in) || !after.GetTipTangentLine(&out, nullptr)) return 0;
  const double t = cross.GetTangentAngle(joint);
  auto settle = [](double d) {
    const double m = std::fabs(d);
    return ZEROANGLE(m, 0) || ZEROANGLE(180 - m, 0) ? 0.0 : d;
  };
  const double d1 = settle(roCaAngleSub(t, in.angle - 180));
  const double d2 = settle(roCaAngleSub(t, out.angle));
  return d1 * d2 < 0 ? 1 : 0;
}

void CRoElemArray::Sort(CDPointArray* points, const CRoElem& e) {
  const int n = static_cast<int>(points->GetSize());
  DPoint* p = *points;
  if (e.IsLine()) {
    const DtLine l = e.m_Line;
    CDPointArray::SortArray(p, n, atan2d(l.end.y - l.start.y, l.end.x - l.start.x));
  } else if (e.IsArc()) {
    const DtArc a = e.m_Arc.GetDt();
    const DPoint c = a.center;
    CDPointArray::SortArray(p, n, &c, a.start, (a.flags & DTARC_CW) ? 1 : 0);
  }
}

int CRoElemArray::CheckSelfCross(CDPointArray* points) const {
  using namespace RoElemArrayArcBind_detail;
  if (points) points->RemoveAll();
  const int firstElem = FirstElem(*this), lastElem = LastElem(*this);
  CRoElem ei, ej, ek;
  for (int i = 0; i < GetCount(); ++i) {
    if (!GetElem(i, &ei)) continue;
    DPoint s{0, 0}, e{0, 0};
    const bool tips = ei.GetTipPoint(&s, &e) != 0;
    CDPointArray counted;
    DPoint found[4]{};
    int n = 0;
    for (int j = FindSelfCrossElem(ei, 0, found, &n); j >= 0; j = FindSelfCrossElem(ei, j + 1, found, &n)) {
      if (j == i) continue;
      GetElem(j, &ej);
      DPoint js{0, 0}, je{0, 0};
      const bool jTips = ej.GetTipPoint(&js, &je) != 0;
      for (int k = 0; k < n; ++k) {
        const DPoint& p = found[k];
        if (tips && SamePoint(p, s)) continue;
        if (tips && SamePoint(p, e)) {
          // A joint of this element: the ordinary one is no crossing; where
          // another element passes through it, it is one. The end of an
          // open chain only touches.
          if (!IsClose() && i == lastElem) continue;
          const int next = NextElem(*this, i);
          if (next == j || next < 0 || !GetElem(next, &ek) || !CheckCrossAngle(ej, &p, ei, ek)) continue;
        } else if (jTips && (SamePoint(p, je) || SamePoint(p, js))) {
          // A joint of the other element on this one: the same decision,
          // seen from this element.
          const bool atEnd = SamePoint(p, je);
          if (!IsClose() && (atEnd ? j == lastElem : j == firstElem)) continue;
          const int other = atEnd ? NextElem(*this, j) : PrevElem(*this, j);
          if (other < 0 || other == i || !GetElem(other, &ek)) continue;
          if (!(atEnd ? CheckCrossAngle(ei, &p, ej, ek) : CheckCrossAngle(ei, &p, ek, ej))) continue;
        }
        counted.Add(p);
      }
    }
    Sort(&counted, ei);
    counted.RemoveSameAll(1);
    if (counted.GetSize() == 0) continue;
    if (!points) return 1;
    points->Append(counted);
  }
  return points && points->GetSize() > 0 ? 1 : 0;
}
