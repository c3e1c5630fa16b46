// Binding crossing loops into the loops of their combined area, and sewing
// open chains end to start.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "geometry/DtArc.h"
#include "geometry/DtPoint.h"
#include "search/RoLoopArray.h"

namespace RoLoopArrayBind_detail {

bool BindSame(const DPoint& a, const DPoint& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

DPoint Vertex(const CDtArcLine& c, int i) {
  ArcLine v{};
  c.GetDt(i, &v);
  return v.point;
}

// True when a bind gave back the two loops it was handed: the same closed
// flags, extents and lengths. Such a bind changes nothing, and counting it as
// one would let the binding passes start over on the same pair for ever.
bool GivesBackBoth(const CRoLoopArray& result, const CRoLoop& a, const CRoLoop& b) {
  if (result.GetCount() != 2 || !result[0] || !result[1]) return false;
  CRoLoop r0 = *result[0], r1 = *result[1], ca = a, cb = b;
  for (CRoLoop* l : {&r0, &r1, &ca, &cb}) l->ResetInfo(3);
  auto same = [](const CRoLoop& x, const CRoLoop& y) { return x.IsClose() == y.IsClose() && x == y; };
  return (same(r0, ca) && same(r1, cb)) || (same(r0, cb) && same(r1, ca));
}

int ElemCount(const CDtArcLine& c) { return c.IsClose() ? c.GetCount() : std::max(0, c.GetCount() - 1); }

bool OnElem(const CDtLineArc& e, const DPoint& p) {
  if (e.IsArc()) return roCalOnArc(static_cast<const DtArc*>(e), &p) != 0;
  if (e.IsLine()) {
    const DtLine* l = e;
    return roCalOnlinCore(&l->start, &l->end, &p) == 0;
  }
  return false;
}

// Angle travelled from the arc's start to p in its running direction.
double ArcTravel(const DtArc& a, const DPoint& p) {
  const double ang = atan2d(p.y - a.center.y, p.x - a.center.x);
  const double d = roCalTurnInto((a.flags & DTARC_CW) ? a.start - ang : ang - a.start, 0.0, 360.0, true);
  return d;
}

// The point of the arc at the given travel from its start.
DPoint ArcPointAt(const DtArc& a, double travel) {
  const double ang = ((a.flags & DTARC_CW) ? a.start - travel : a.start + travel) * M_PI / 180.0;
  return DPoint{a.center.x + a.radius * std::cos(ang), a.center.y + a.radius * std::sin(ang)};
}

// Point of a on which T is taken for the side test of an even bind.
DPoint SideTestPoint(const CRoLoop& a, const CRoLoop& b, const CDPointArray& pts, bool onB) {
  const DPoint v0 = Vertex(a, 0);
  if (!onB) return v0;
  for (INT_PTR k = 0; k < pts.GetSize(); ++k) {
    const DPoint x = pts[k];
    if (BindSame(x, v0)) continue;
    CDtLineArc e;
    if (a.GetDt(0, &e) && OnElem(e, x)) {
      if (e.IsArc()) {
        const DtArc arc = *static_cast<const DtArc*>(e);
        return ArcPointAt(arc, ArcTravel(arc, x) / 2);
      }
      return DPoint{(v0.x + x.x) / 2, (v0.y + x.y) / 2};
    }
    return Vertex(a, 1);
  }
  (void)b;
  return Vertex(a, a.GetCount() > 1 ? 1 : 0);
}

// Side of a piece against b: the first midpoint or vertex test that is not on b.
int PieceSide(const CDtArcLine& piece, const CRoLoop& b) {
  const int m = ElemCount(piece);
  for (int k = 0; k < m; ++k) {
    CDtLineArc e;
    if (!piece.GetDt(k, &e)) continue;
    DPoint mid{};
    e.GetMiddlePoint(&mid);
    int r = b.IsInSide(&mid, 2);
    if (r == 2 && k + 1 < piece.GetCount()) {
      const DPoint v = Vertex(piece, k + 1);
      r = b.IsInSide(&v, 2);
    }
    if (r != 2) return r;
  }
  return 2;
}

// Pieces of a against b into scratch; the rules of the bind for one operand.
void DividePieces(CRoLoop* a, CRoLoop* b, CRoLoopArray* scratch) {
  const int n = a->GetCrossInfoCount();
  if (n < 1) return;
  CDPointArray pts;
  for (int k = 0; k < n; ++k) pts.Add(a->GetCrossInfo(k).point);
  if (n == 1) {
    CRoLoopArray::LoopBind2(a, b, scratch);
    return;
  }
  if (n % 2 == 0) {
    const DPoint v0 = Vertex(*a, 0);
    const bool onB = b->GetOnLineElem(&v0) >= 0;
    const DPoint T = SideTestPoint(*a, *b, pts, onB);
    int keepFirst = b->IsInSide(&T) ? 0 : 1;
    const bool a8 = (a->GetLoopFlags() & CRoLoop::kBoundOuter) != 0;
    const bool b8 = (b->GetLoopFlags() & CRoLoop::kBoundOuter) != 0;
    if ((b->GetDir() < 0 && a->GetDir() >= 0 && !a8) || (b->GetDir() > 0 && b8 && a->GetDir() < 0))
      keepFirst = !keepFirst;
    CDtArcLineArray::CrossDivide(scratch, a, &pts, keepFirst);
    return;
  }
  CRoLoopArray other;
  CDtArcLineArray::CrossDivide2(scratch, &other, a, &pts);
  for (int i = 0; i < other.GetCount(); ++i) scratch->AddDt(*other.GetDt(i));
  for (int i = scratch->GetCount() - 1; i >= 0; --i) {
    CRoLoop* piece = scratch->GetDt(i);
    if (!piece) continue;
    const int r = PieceSide(*piece, *b);
    const bool keep = (r == 0 && b->GetDir() >= 0) || (r != 0 && b->GetDir() <= 0);
    if (!keep) scratch->Remove(i);
  }
}

void MovePieces(CRoLoopArray* scratch, const CRoLoop& a, const CRoLoop& b, CRoLoopArray* out) {
  const bool a8 = a.GetDir() < 0 || (a.GetLoopFlags() & CRoLoop::kBoundOuter);
  const bool b8 = b.GetDir() < 0 || (b.GetLoopFlags() & CRoLoop::kBoundOuter);
  for (int i = 0; i < scratch->GetCount(); ++i) {
    CRoLoop* p = scratch->GetDt(i);
    if (!p || p->GetCount() < 2) continue;
    p->SetCondition(a.GetCondition() & 0x3);
    p->SetInclude(a.GetInclude());
    p->SetIncludeCount(a.GetIncludeCount());
    p->SetSrcIndex(a.GetSrcIndex());
    p->SetLoopFlags(a.GetLoopFlags() | ((a8 && b8) ? CRoLoop::kBoundOuter : 0));
    p->SetDir(a.GetDir());
    out->AddDt(*p);
  }
  scratch->Remove(-1);
}

}  // namespace RoLoopArrayBind_detail

using RoLoopArrayBind_detail::ElemCount;
using RoLoopArrayBind_detail::OnElem;
using RoLoopArrayBind_detail::BindSame;
using RoLoopArrayBind_detail::Vertex;

int CRoLoopArray::LoopBind(CRoLoop* a, CRoLoop* b, CRoLoopArray* out) {
  a->DelCrossInfo(-1);
  b->DelCrossInfo(-1);
  out->Remove(-1);
  a->AddCrossInfo(b, 1, 2);
  a->SortCrossInfoLength();
  b->SortCrossInfoLength();
  const int na = a->GetCrossInfoCount();
  if (na == 0) {
    a->DelCrossInfo(-1);
    b->DelCrossInfo(-1);
    return 0;
  }
  CRoLoopArray scratch;
  RoLoopArrayBind_detail::DividePieces(a, b, &scratch);
  RoLoopArrayBind_detail::MovePieces(&scratch, *a, *b, out);
  if (na != 1) {
    RoLoopArrayBind_detail::DividePieces(b, a, &scratch);
    RoLoopArrayBind_detail::MovePieces(&scratch, *b, *a, out);
  }
  a->DelCrossInfo(-1);
  b->DelCrossInfo(-1);
  out->LoopSew(0);
  if (a->IsClose() && b->IsClose()) {
    bool resewn = false;
    for (int i = 0; i < out->GetCount();) {
      CRoLoop* l = out->GetDt(i);
      if (l && !l->IsClose()) {
        if (!resewn && (a->GetDir() == 0 || b->GetDir() == 0)) {
          resewn = true;
          out->LoopSew(1);
          i = 0;
          continue;
        }
        out->Remove(i);
        continue;
      }
      ++i;
    }
  }
  return out->GetCount();
}

int CRoLoopArray::LoopBind2(CRoLoop* a, CRoLoop* b, CRoLoopArray* out) {
  CRoLoopArray scratch;
  LoopBind2_Div(a, b, (a->GetDir() > 0 && b->GetDir() < 0) ? 0 : 1, &scratch);
  LoopBind2_Div(b, a, (b->GetDir() > 0 && a->GetDir() < 0) ? 0 : 1, &scratch);
  // End to start.
  for (int i = 0; i < scratch.GetCount(); ++i) {
    for (int j = 0; j < scratch.GetCount(); ++j) {
      CRoLoop* pi = scratch.GetDt(i);
      CRoLoop* pj = scratch.GetDt(j);
      if (i == j || !pi || !pj || pi->IsClose() || pj->IsClose() || pi->GetCount() < 1 || pj->GetCount() < 1) continue;
      if (BindSame(Vertex(*pi, pi->GetCount() - 1), Vertex(*pj, 0))) {
        pi->Append(*pj);
        scratch.Remove(j);
        if (j < i) --i;
        j = -1;
        if (pi->CheckClose()) break;
      } else if (BindSame(Vertex(*pj, pj->GetCount() - 1), Vertex(*pi, 0))) {
        pj->Append(*pi);
        scratch.Remove(i);
        pj->CheckClose();
        --i;
        break;
      }
    }
  }
  // Onto elements.
  bool joined = false;
  for (int i = 0; i < scratch.GetCount(); ++i) {
    for (int j = 0; j < scratch.GetCount(); ++j) {
      CRoLoop* pi = scratch.GetDt(i);
      CRoLoop* pj = scratch.GetDt(j);
      if (i == j || !pi || !pj || pi->IsClose() || pj->IsClose() || pi->GetCount() < 2 || pj->GetCount() < 2) continue;
      const DPoint S = Vertex(*pi, 0);
      const DPoint E = Vertex(*pi, pi->GetCount() - 1);
      double dist = 1e300;
      int k = pj->FindNearElem(&S, 0, &dist);
      if (k >= 0 && dist < roCalErrDistGet()) {
        ArcLine last{};
        pj->GetDt(k + 1, &last);
        pj->SetCount(k + 2);
        last.point = S;
        pj->SetDt(k + 1, &last);
        pj->Append(*pi);
        LoopBind2_CheckClose(pj);
        scratch.Remove(i);
        joined = true;
        i = -1;
        break;
      }
      k = pj->FindNearElem(&E, 0, &dist);
      if (k >= 0 && dist < roCalErrDistGet()) {
        if (BindSame(Vertex(*pj, k + 1), E)) {
          pj->Remove(0, k + 1);
        } else {
          ArcLine first{};
          pj->GetDt(k, &first);
          pj->Remove(0, k);
          first.point = E;
          first.param = 0;
          pj->SetDt(0, &first);
        }
        pi->Append(*pj);
        LoopBind2_CheckClose(pi);
        scratch.Remove(j);
        joined = true;
        i = -1;
        break;
      }
    }
  }
  if (joined) *out = scratch;
  return out->GetCount();
}

namespace RoLoopArrayBind_detail {

void AddSub(CRoLoop** piece, CRoLoopArray* out, const DPoint& from, const DPoint& to, double param, int* started) {
  if (!*piece) {
    *piece = out->Create();
    ++*started;
    (*piece)->AddPoint(&from, 0.0);
  }
  (*piece)->AddPoint(&to, param);
}

}  // namespace RoLoopArrayBind_detail

int CRoLoopArray::LoopBind2_Div(CRoLoop* loop, CRoLoop* other, int keepOutside, CRoLoopArray* out) {
  using RoLoopArrayBind_detail::AddSub;
  const int mode = keepOutside ? 0 : 1;
  int started = 0;
  CRoLoop* piece = nullptr;
  const int m = ElemCount(*loop);
  for (int k = 0; k < m; ++k) {
    ArcLine from{}, to{};
    if (!loop->GetDt(k, &from, &to)) continue;
    CDtLineArc e;
    loop->GetDt(k, &e);
    CDPointArray cuts;
    if (e.IsArc()) {
      const DtArc arc = *static_cast<const DtArc*>(e);
      LoopBind2_ElemCross(&arc, other, &cuts);
      std::vector<DPoint> v(static_cast<DPoint*>(cuts), static_cast<DPoint*>(cuts) + cuts.GetSize());
      std::sort(v.begin(), v.end(), [&](const DPoint& p, const DPoint& q) {
        return RoLoopArrayBind_detail::ArcTravel(arc, p) < RoLoopArrayBind_detail::ArcTravel(arc, q);
      });
      std::vector<DPoint> stops{from.point};
      stops.insert(stops.end(), v.begin(), v.end());
      stops.push_back(to.point);
      for (size_t s = 0; s + 1 < stops.size(); ++s) {
        const double t0 = s == 0 ? 0 : RoLoopArrayBind_detail::ArcTravel(arc, stops[s]);
        const double t1 = s + 2 == stops.size() ? RoLoopArrayBind_detail::ArcTravel(arc, to.point)
                                                : RoLoopArrayBind_detail::ArcTravel(arc, stops[s + 1]);
        const DPoint mid = RoLoopArrayBind_detail::ArcPointAt(arc, (t0 + (t1 <= t0 ? t1 + 360 : t1)) / 2);
        if (other->IsInSide(&mid, mode) == mode) {
          AddSub(&piece, out, stops[s], stops[s + 1], to.param, &started);
        } else {
          piece = nullptr;
        }
      }
    } else {
      const DtLine line{from.point, to.point};
      LoopBind2_ElemCross(&line, other, &cuts);
      std::vector<DPoint> v(static_cast<DPoint*>(cuts), static_cast<DPoint*>(cuts) + cuts.GetSize());
      std::sort(v.begin(), v.end(), [&](const DPoint& p, const DPoint& q) {
        return CDtPoint::GetDistance(&from.point, &p) < CDtPoint::GetDistance(&from.point, &q);
      });
      std::vector<DPoint> stops{from.point};
      stops.insert(stops.end(), v.begin(), v.end());
      stops.push_back(to.point);
      for (size_t s = 0; s + 1 < stops.size(); ++s) {
        const DPoint mid{(stops[s].x + stops[s + 1].x) / 2, (stops[s].y + stops[s + 1].y) / 2};
        if (other->IsInSide(&mid, mode) == mode) {
          AddSub(&piece, out, stops[s], stops[s + 1], 0.0, &started);
        } else {
          piece = nullptr;
        }
      }
    }
  }
  return started;
}

int CRoLoopArray::LoopBind2_ElemCross(const DtLine* line, CRoLoop* loop, CDPointArray* points) {
  points->RemoveAll();
  const double t = roCalErrDistGet();
  CDPointArray found;
  int lastElem = -1;
  for (int start = 0;;) {
    DPoint pts[4];
    int cnt = 0;
    const int k = loop->FindCrossElem(line, start, pts, &cnt);
    if (k < 0) break;
    for (int i = 0; i < cnt && i < 2; ++i) found.Add(pts[i]);
    lastElem = k;
    start = k + 1;
  }
  if (found.GetSize() == 1 && lastElem >= 0) {
    CDtLineArc e;
    if (loop->GetDt(lastElem, &e) && e.IsArc()) {
      const DtArc* a = e;
      double dist = 0;
      DPoint foot{};
      roCalPerlnCore(&line->start, &line->end, &a->center, &foot, &dist);
      if (std::fabs(std::fabs(dist) - a->radius) < t) return 0;
    }
  }
  for (INT_PTR i = 0; i < found.GetSize(); ++i) {
    const DPoint p = found[i];
    if (BindSame(p, line->start) || BindSame(p, line->end)) continue;
    points->Add(p);
  }
  return static_cast<int>(points->GetSize());
}

int CRoLoopArray::LoopBind2_ElemCross(const DtArc* arc, CRoLoop* loop, CDPointArray* points) {
  points->RemoveAll();
  DtArc circle = *arc;
  circle.start = 0;
  circle.end = 360;
  circle.flags = static_cast<uint16_t>((circle.flags & ~DTARC_CW) | DTARC_FULL);
  CDPointArray found;
  std::vector<int> elems;
  for (int start = 0;;) {
    DPoint pts[4];
    int cnt = 0;
    const int k = loop->FindCrossElem(&circle, start, pts, &cnt);
    if (k < 0) break;
    for (int i = 0; i < cnt && i < 2; ++i) {
      found.Add(pts[i]);
      elems.push_back(k);
    }
    start = k + 1;
  }
  if (found.GetSize() == 1) {
    const DPoint p = found[0];
    if (!roCalOnArc(arc, &p)) return 0;
    ArcLine f{}, to{};
    if (!loop->GetDt(elems[0], &f, &to)) return 0;
    int pf = 0, pt = 0;
    roCalPosarCore(&arc->center, arc->radius, &f.point, &pf);
    roCalPosarCore(&arc->center, arc->radius, &to.point, &pt);
    if ((pf < 0) != (pt < 0)) points->Add(p);
    return static_cast<int>(points->GetSize());
  }
  DPoint s{}, e{};
  CDtArc(*arc).GetTipPoint(&s, &e);
  for (INT_PTR i = 0; i < found.GetSize(); ++i) {
    const DPoint p = found[i];
    if (BindSame(p, s) || BindSame(p, e) || !roCalOnArc(arc, &p)) continue;
    points->Add(p);
  }
  return static_cast<int>(points->GetSize());
}

int CRoLoopArray::LoopBind2_CheckClose(CRoLoop* piece) {
  const int n = piece->GetCount();
  if (n < 2) return piece->IsClose();
  const int m = n - 1;
  const DPoint S = Vertex(*piece, 0);
  const DPoint E = Vertex(*piece, n - 1);
  for (int k = m - 3; k >= 2; --k) {
    CDtLineArc e;
    if (!piece->GetDt(k, &e) || !OnElem(e, S)) continue;
    ArcLine next{};
    piece->GetDt(k + 1, &next);
    piece->SetCount(k + 1);
    piece->SetClose(1, next.param);
    return 1;
  }
  for (int k = 0; k <= m - 3; ++k) {
    CDtLineArc e;
    if (!piece->GetDt(k, &e) || !OnElem(e, E)) continue;
    ArcLine v{};
    piece->GetDt(k + 1, &v);
    v.point = E;
    piece->SetDt(k + 1, &v);
    piece->Remove(0, k + 1);
    ArcLine last{};
    piece->GetDt(piece->GetCount() - 1, &last);
    piece->SetClose(1, last.param);
    break;
  }
  return piece->IsClose();
}

int CRoLoopArray::AddBindLoop(CRoLoopArray* result, int i, int j) {
  if (result->GetCount() == 0) return 0;
  CRoLoop* A = i >= 0 ? GetDt(i) : nullptr;
  CRoLoop* B = j >= 0 ? GetDt(j) : nullptr;
  unsigned long mark = 0;
  if (A && B) mark = A->GetDir() != B->GetDir() ? CRoLoop::kBindInc : CRoLoop::kBindSame;
  for (int k = 0; k < result->GetCount(); ++k) {
    CRoLoop* R = result->GetDt(k);
    if (!R) continue;
    R->ResetInfo(3);
    R->SetDir(R->CDtArcLine::CheckDir());
    R->LoopFlagsON(mark);
    if (B && B->GetDir() >= 0 && mark == CRoLoop::kBindSame && R->GetDir() < 0) {
      R->SetInclude(-1);
      R->SetIncludeCount(0);
    }
    if (k == 0 && A) {
      *A = *R;
    } else {
      AddDt(*R);
    }
  }
  if (B) Remove(j);
  result->Remove(-1);
  return 1;
}

int CRoLoopArray::CrossLoopBind(const CRoLoopArray* src, double dist, CRoLoop* a, int& ia, CRoLoop* b, int& ib) {
  auto source = [&](const CRoLoop* l) -> const CRoLoop* {
    if (!src || l->GetSrcIndex() < 0 || l->GetSrcIndex() >= src->GetCount()) return nullptr;
    return src->GetDt(l->GetSrcIndex());
  };
  if (src) {
    const CRoLoop* Sa = source(a);
    const CRoLoop* Sb = source(b);
    const int incA = a->GetInclude(), incB = b->GetInclude();
    const int sIncA = Sa ? Sa->GetInclude() : -1, sIncB = Sb ? Sb->GetInclude() : -1;
    if (incA < 0 && incB < 0) {
      if (a->GetSrcIndex() == b->GetSrcIndex()) return 0;
    } else if (incA >= 0 && incB < 0) {
      if (b->GetSrcIndex() != sIncA && !b->IsBindInc() && ((Sb && b->GetDir() == Sb->GetDir()) || sIncA != sIncB))
        return 0;
    } else if (incB >= 0 && incA < 0) {
      if (a->GetSrcIndex() != sIncB && sIncA != sIncB) return 0;
    } else if (sIncA != sIncB) {
      return 0;
    }
  }
  CRoLoopArray result;
  if (LoopBind(a, b, &result) > 0) {
    if (RoLoopArrayBind_detail::GivesBackBoth(result, *a, *b)) return 0;
    AddBindLoop(&result, ia, ib);
    if (ia > ib && ib >= 0) ia = ib;
    --ia;
    return 1;
  }
  if (std::fabs(dist) < roCalErrDistGet() || a->GetDir() == b->GetDir()) return 0;
  CRoLoop* N = a->GetDir() < 0 ? a : b;
  CRoLoop* P = a->GetDir() < 0 ? b : a;
  int* nIndex = a->GetDir() < 0 ? &ia : &ib;
  if (a->GetDir() == 0) {
    N = b;
    P = b;
    nIndex = &ib;
  }
  if (P->IsBindInc() || P->IsBindSame()) return 0;
  const DPoint v0 = Vertex(*N, 0);
  if (!P->IsInSide(&v0, 0)) return 0;
  const int nPos = Find(N);
  int kPos = -1;
  for (int k = 0; k < GetCount(); ++k) {
    const CRoLoop* K = GetDt(k);
    if (k != nPos && K && K->GetDir() == N->GetDir() && K->GetSrcIndex() == N->GetSrcIndex()) {
      kPos = k;
      break;
    }
  }
  if (kPos < 0 || nPos < 0) return 0;
  Swap(kPos, nPos);
  Remove(kPos);
  --*nIndex;
  return 1;
}

int CRoLoopArray::CrossLoopBind(const CRoLoopArray* src, double dist) {
  const double t = roCalErrDistGet();
  if (std::fabs(dist) >= t) dist = dist > 0 ? dist - t : dist + t;
  for (int i = 0; i < GetCount(); ++i)
    if (CRoLoop* l = GetDt(i)) l->DelCrossInfo(-1);
  auto source = [&](const CRoLoop* l) -> const CRoLoop* {
    if (!src || l->GetSrcIndex() < 0 || l->GetSrcIndex() >= src->GetCount()) return nullptr;
    return src->GetDt(l->GetSrcIndex());
  };
  auto sameFromHole = [&](const CRoLoop* l) {
    const CRoLoop* s = source(l);
    return l->IsBindSame() && s && s->GetDir() >= 0;
  };
  int any = 0;
  // Siblings.
  int remembered = -1;
  for (int i = 0; i + 1 < GetCount(); ++i) {
    CRoLoop* a = GetDt(i);
    if (!a || a->IsNoCrossLoopBind()) continue;
    if (a->GetInclude() < 0 && !sameFromHole(a)) continue;
    for (int j = 0; j < GetCount(); ++j) {
      if (j == i || i < 0 || i >= GetCount()) continue;
      a = GetDt(i);
      CRoLoop* b = GetDt(j);
      if (!a || !b || b->IsNoCrossLoopBind()) continue;
      if (!((b->GetInclude() >= 0 && b->GetInclude() == a->GetInclude()) || sameFromHole(b))) continue;
      const int before = GetCount();
      std::unique_ptr<CRoLoop> partner;
      if (i == remembered) partner = std::make_unique<CRoLoop>(*b);
      const int srcIdx = a->GetSrcIndex();
      const auto boundAddress = reinterpret_cast<std::uintptr_t>(a);
      int ia = i, ib = j;
      if (!CrossLoopBind(src, dist, a, ia, b, ib)) continue;
      any = 1;
      if (GetCount() >= before) remembered = ia + 1;
      if (partner) {
        // The loop just bound already holds its partner; only the others of
        // its source meet the copy. It is looked up by address because the
        // bind destroys it when it drops it as a repeat of another loop.
        const CRoLoop* bound = nullptr;
        for (int k = 0; k < GetCount() && !bound; ++k)
          if (reinterpret_cast<std::uintptr_t>(GetDt(k)) == boundAddress) bound = GetDt(k);
        const int lim = std::min(GetCount(), before - 1);
        for (int k = 0; k < lim && k < GetCount(); ++k) {
          CRoLoop* o = GetDt(k);
          if (!o || o == bound || o->GetSrcIndex() != srcIdx) continue;
          int ik = k, ip = -1;
          CrossLoopBind(src, dist, o, ik, partner.get(), ip);
        }
      }
      i = ia;
      break;
    }
  }
  // Outer boundaries and their holes.
  for (int i = 0; i < GetCount(); ++i) {
    for (int j = 0; j < GetCount(); ++j) {
      if (i < 0 || i >= GetCount()) break;
      CRoLoop* a = GetDt(i);
      if (!a || a->GetInclude() >= 0 || a->IsNoCrossLoopBind()) break;
      CRoLoop* b = GetDt(j);
      if (!b || j == i || b->GetInclude() != i || b->IsNoCrossLoopBind()) continue;
      int ia = i, ib = j;
      if (CrossLoopBind(src, dist, a, ia, b, ib)) {
        any = 1;
        i = ia;
        break;
      }
    }
  }
  // Every other pair.
  for (int i = 0; i < GetCount(); ++i) {
    for (int j = 0; j < GetCount(); ++j) {
      if (i < 0 || i >= GetCount()) break;
      CRoLoop* a = GetDt(i);
      CRoLoop* b = GetDt(j);
      if (j == i || !a || !b || a->IsNoCrossLoopBind() || b->IsNoCrossLoopBind()) continue;
      if ((a->GetInclude() < 0 && b->GetInclude() == i) || (b->GetInclude() < 0 && a->GetInclude() == j)) continue;
      int ia = i, ib = j;
      if (CrossLoopBind(src, dist, a, ia, b, ib)) {
        any = 1;
        i = ia;
        break;
      }
    }
  }
  SortOrder();
  if (any) return 1;
  if (src) {
    for (int i = 0; i < GetCount(); ++i) {
      CRoLoop* l = GetDt(i);
      const CRoLoop* s = l ? source(l) : nullptr;
      if (l && s && l->GetDir() < 0 && s->GetDir() < 0) l->SetIncludeCount(s->GetIncludeCount());
    }
  }
  return 0;
}

void CRoLoopArray::LoopSew(int turnToFit) {
  CRoErrorDist tolerance(0.0001);
  for (int i = 0; i < GetCount(); ++i) {
    CRoLoop* l = GetDt(i);
    if (!l || l->GetCount() < 2 || l->IsClose() || (l->GetCondition() & CRoLoop::kCondNoSew)) continue;
    const DPoint end = Vertex(*l, l->GetCount() - 1);
    int idx = -1;
    CRoLoop* c = static_cast<CRoLoop*>(FindArcLineStartPoint(&end, &idx));
    if (!c && turnToFit) {
      const DPoint start = Vertex(*l, 0);
      c = static_cast<CRoLoop*>(FindArcLineStartPoint(&start, &idx, i));
      if (c) c->Turn();
    }
    if (!c) continue;
    if (c == l) {
      ArcLine last{};
      l->GetDt(l->GetCount() - 1, &last);
      l->DelDt(l->GetCount() - 1);
      l->SetClose(1, last.param);
      i = -1;
      continue;
    }
    l->Append(*c);
    if (CDtPoint(Vertex(*l, 0)) == Vertex(*l, l->GetCount() - 1)) {
      ArcLine last{};
      l->GetDt(l->GetCount() - 1, &last);
      l->DelDt(l->GetCount() - 1);
      l->SetClose(1, last.param);
    }
    if ((l->GetCondition() & CRoLoop::kCondKeep) && !(c->GetCondition() & CRoLoop::kCondKeep)) {
      l->ConditionOFF(CRoLoop::kCondKeep);
      l->SetLoopFlags(0);
    }
    if (l->GetDir() == c->GetDir()) {
      l->LoopFlagsON(CRoLoop::kBindSame);
    } else if (l->GetDir() > 0 || c->GetDir() > 0) {
      l->LoopFlagsON(CRoLoop::kBindInc);
    }
    if (l->GetDir() != c->GetDir() && c->GetDir() == -1) {
      l->SetInclude(c->GetInclude());
      l->SetIncludeCount(c->GetIncludeCount());
      l->SetSrcIndex(c->GetSrcIndex());
      l->SetDir(-1);
    }
    Remove(idx);
    i = -1;
  }
}
