// Offsetting a loop set: every loop by the chain offset, cleaned of the
// parts that turned inside out, nested from its source and bound where the
// offsets grew into each other.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "geometry/DtArc.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"
#include "search/RoLoopArray.h"

namespace RoLoopArrayOffset_detail {

DPoint First(const CDtArcLine& c) {
  ArcLine v{};
  if (c.GetCount() > 0) c.GetDt(0, &v);
  return v.point;
}

DPoint TestPoint(const CRoLoop& l) {
  if (l.IsClose()) return First(l);
  CDtLineArc e;
  DPoint m = First(l);
  if (l.GetDt(0, &e)) e.GetMiddlePoint(&m);
  return m;
}

int DirOf(const CRoLoop& l) { return l.GetDir() != 0 ? l.GetDir() : l.CDtArcLine::CheckDir(); }

// The crossing points as the chain meets them, each as often as the chain
// passes it (a self-crossing twice), for the division along the chain.
void OrderAlong(const CDtArcLine& chain, CDPointArray* points) {
  CDPointArray in;
  in.Copy(*points);
  points->RemoveAll();
  const double t = roCalErrDistGet();
  const int m = chain.IsClose() ? chain.GetCount() : chain.GetCount() - 1;
  for (int k = 0; k < m; ++k) {
    CDtLineArc e;
    if (!chain.GetDt(k, &e)) continue;
    DPoint s{}, en{};
    e.GetTipPoint(&s, &en);
    std::vector<std::pair<double, DPoint>> on;
    for (INT_PTR i = 0; i < in.GetSize(); ++i) {
      const DPoint q = in[i];
      if (!e.IsOnLine(&q)) continue;
      if (std::fabs(q.x - s.x) < t && std::fabs(q.y - s.y) < t) continue;
      double key = CDtPoint::GetDistance(&s, &q);
      if (e.IsArc()) {
        const DtArc* a = e;
        const double ang = atan2d(q.y - a->center.y, q.x - a->center.x);
        const double st = atan2d(s.y - a->center.y, s.x - a->center.x);
        key = (a->flags & DTARC_CW) ? st - ang : ang - st;
        key = roCalTurnInto(key, 0.0, HUGE_VAL);
      }
      on.emplace_back(key, q);
    }
    std::sort(on.begin(), on.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& o : on) points->Add(o.second);
  }
}

// What offsetting the loops one by one found.
struct OffsetTally {
  int changed = 0;  // a loop vanished, divided or turned inside out
  int moved = 0;    // an offset loop was added
};

// Adds the pieces a loop's offset divided into; those of a closed loop only
// when closed, turning and not degenerate.
void AddPieces(CRoLoopArray& pieces, const CRoLoop& s, int i, CRoLoopArray* out, OffsetTally* tally) {
  const bool closed = s.IsClose() != 0;
  for (int k = 0; k < pieces.GetCount(); ++k) {
    CRoLoop* p = pieces.GetDt(k);
    if (!p) continue;
    p->SetDir(p->CDtArcLine::CheckDir());
    if (!(closed ? (p->IsClose() && p->GetCount() >= 2 && p->GetDir() != 0) : true)) continue;
    p->Bind(0);
    p->SetInclude(p->GetDir() < 0 ? -1 : s.GetInclude());
    p->SetSrcIndex(i);
    p->SetIncludeCount(0);
    p->SetCondition(s.GetCondition());
    p->LoopFlagsON((s.GetLoopFlags() & 0x61) | CRoLoop::kDivide | (closed ? 0 : CRoLoop::kFromOpen));
    out->AddDt(*p);
    tally->moved = 1;
  }
  tally->changed = 1;
}

// Adds the one piece of a loop's offset with the loop's nesting and flags,
// unless the offset of a closed loop turned inside out.
void AddPiece(CRoLoop* p, const CRoLoop& s, int i, int side, CRoLoopArray* out, OffsetTally* tally) {
  const bool closed = s.IsClose() != 0;
  const int d = closed ? s.GetDir() : 0;
  int pd = 0;
  if (p->IsClose()) {
    pd = p->GetDir() != 0 ? p->GetDir() : p->CDtArcLine::CheckDir();
    if (pd == 0 || pd != d) {
      p->Bind(1);
      pd = p->CDtArcLine::CheckDir();
    }
  }
  if (closed) {
    if (pd == 0) return;
    if (p->GetCount() < 2 || pd != d) {
      if ((side >= 0 && pd < 0 && d > 0) || (side < 0 && pd > 0 && d < 0)) return;
      tally->changed = 1;
    }
  }
  p->Bind(0);
  p->SetInclude(pd < 0 ? -1 : s.GetInclude());
  p->SetIncludeCount(0);
  p->SetSrcIndex(i);
  p->SetDir(pd);
  p->SetCondition(s.GetCondition());
  p->SetLoopFlags((p->GetLoopFlags() & ~CRoLoop::kFixOutLoop) | (s.GetLoopFlags() & CRoLoop::kFixOutLoop) |
                  (closed ? 0 : CRoLoop::kFromOpen));
  out->AddDt(*p);
  tally->moved = 1;
}

// Offsets loop i of src into out: a kept loop as it is, any other by the
// chain offset divided where it crosses itself.
void OffsetLoop(const CRoLoopArray& src, int i, double dist, int side, int mode, CRoLoopArray* out,
                OffsetTally* tally) {
  const CRoLoop* s = src.GetDt(i);
  if (!s) return;
  if (s->GetCount() < 2) {
    tally->changed = 1;
    return;
  }
  if (s->GetCondition() & CRoLoop::kCondKeep) {
    CRoLoop* c = out->Create();
    *c = *s;
    c->SetSrcIndex(i);
    return;
  }
  const bool closed = s->IsClose() != 0;
  const int d = closed ? s->GetDir() : 0;
  CRoLoop copy(*s);
  CDtArcLine result;
  // The preparation offsets a closed loop with flags 1 already: taken over
  // when it is the offset asked for here.
  const bool same = mode == 1 && dist > 0 && side != 0;
  bool done = false;
  CDtArcLine::OffsetInit(&copy, dist, (closed && d == side ? 2 : 1) * side, mode, same ? &result : nullptr, &done);
  if (!done) result.Offset(copy, dist, side, (mode & 1) ? mode : (mode | 0x10));
  if (result.GetCount() < 2) {
    tally->changed = 1;
    return;
  }
  CRoLoopArray pieces;
  if (mode & 1) {
    pieces.SelfCrossDivide2(&result, d, &copy, dist, side);
  } else {
    pieces.SelfCrossDivide2_Extend(&result, d, &copy, dist, side);
  }
  if (pieces.GetCount() != 1) {
    AddPieces(pieces, *s, i, out, tally);
    return;
  }
  if (CRoLoop* p = pieces.GetDt(0)) AddPiece(p, *s, i, side, out, tally);
}

// The loop of src an offset loop was made from; null when none.
const CRoLoop* SourceOf(const CRoLoopArray& src, const CRoLoop* l) {
  if (l->GetSrcIndex() < 0 || l->GetSrcIndex() >= src.GetCount()) return nullptr;
  return src.GetDt(l->GetSrcIndex());
}

// Removes the pieces of a divided outer offset that lie inside the offset of
// one of its holes.
void DropPiecesInsideHoles(const CRoLoopArray& src, CRoLoopArray* out) {
  for (int k = 0; k < out->GetCount(); ++k) {
    CRoLoop* K = out->GetDt(k);
    if (!K || K->GetDir() >= 0 || !K->IsDivide()) continue;
    for (int m = 0; m < out->GetCount(); ++m) {
      const CRoLoop* M = out->GetDt(m);
      const CRoLoop* S = M ? SourceOf(src, M) : nullptr;
      if (!M || M->GetDir() <= 0 || !S || S->GetInclude() != K->GetSrcIndex()) continue;
      if (M->IsInSide2(*K) == 1) {
        out->Remove(k);
        --k;
        break;
      }
    }
  }
}

// Nests the offset of each hole in the offset of its outer loop. A piece of
// an outer loop's offset that turned into a hole stays only inside, and clear
// of, that loop's outer piece; otherwise it goes and leaves its slot null.
void NestHoles(const CRoLoopArray& src, CRoLoopArray* out) {
  for (int m = 0; m < out->GetCount(); ++m) {
    CRoLoop* M = out->GetDt(m);
    if (!M || M->GetDir() <= 0 || (M->GetLoopFlags() & CRoLoop::kFromOpen)) continue;
    const CRoLoop* S = SourceOf(src, M);
    if (!S) continue;
    if (S->GetDir() >= 0) {
      for (int k = 0; k < out->GetCount(); ++k) {
        const CRoLoop* K = out->GetDt(k);
        if (K && K->GetDir() < 0 && K->GetSrcIndex() == S->GetInclude() && K->IsInSide2(*M) != 0) {
          M->SetInclude(k);
          break;
        }
      }
      continue;
    }
    int kk = -1;
    for (int k = 0; k < out->GetCount(); ++k) {
      const CRoLoop* K = out->GetDt(k);
      if (K && K->GetDir() < 0 && K->GetSrcIndex() == M->GetSrcIndex()) {
        kk = k;
        break;
      }
    }
    bool keep = false;
    if (kk >= 0) {
      M->SetInclude(kk);
      const CRoLoop* K = out->GetDt(kk);
      const DPoint tp = RoLoopArrayOffset_detail::TestPoint(*M);
      keep = !K->IsCross(*M) && K->IsInSide(&tp);
    }
    if (!keep) {
      delete M;
      out->SetDt(m, nullptr);
    }
  }
}

// Of an outer loop and a loop nested in it around the outer loop's first
// point, the nested one goes, unless only it is a kept loop.
void DropRepeatedLoops(CRoLoopArray* out) {
  for (int i = 0; i < out->GetCount(); ++i) {
    CRoLoop* li = out->GetDt(i);
    if (!li || li->GetInclude() >= 0) continue;
    const DPoint v = First(*li);
    for (int j = i + 1; j < out->GetCount(); ++j) {
      CRoLoop* lj = out->GetDt(j);
      if (!lj || lj->GetInclude() != i || !lj->IsInSide(&v, 0)) continue;
      if ((lj->GetCondition() & CRoLoop::kCondKeep) && !(li->GetCondition() & CRoLoop::kCondKeep)) {
        out->RemoveEx(i);
        --i;
        break;
      }
      out->RemoveEx(j);
      --j;
    }
  }
}

}  // namespace RoLoopArrayOffset_detail

using RoLoopArrayOffset_detail::DirOf;
using RoLoopArrayOffset_detail::First;

int CRoLoopArray::Offset(CRoLoopArray* out, double dist, int side, int mode) const {
  using namespace RoLoopArrayOffset_detail;
  out->Remove(-1);
  OffsetTally tally;
  for (int i = 0; i < GetCount(); ++i) OffsetLoop(*this, i, dist, side, mode, out, &tally);
  DropPiecesInsideHoles(*this, out);
  NestHoles(*this, out);
  out->RemoveNULL();
  out->ResetInfo(3);
  const int bound = out->CrossLoopBind(this, dist);
  if (bound || tally.changed) {
    out->CheckPosition(1, 0);
    return tally.moved && out->GetCount() > 0 ? 1 : 0;
  }
  // The repeat check may leave nothing (an outer loop swallowed by the
  // offset of its hole): that is no offset to report.
  DropRepeatedLoops(out);
  return tally.moved && out->GetCount() > 0 ? 1 : 0;
}

int CRoLoopArray::SelfCrossDivide2(CDtArcLine* chain, int d, const CRoLoop* src, double dist, int side) {
  Remove(-1);
  const CDtArcLine work(*chain);
  CDPointArray pts;
  if (work.CheckSelfCross(&pts) <= 0) {
    CRoLoop* c = Create();
    c->CDtArcLine::operator=(work);
    return 1;
  }
  RoLoopArrayOffset_detail::OrderAlong(work, &pts);
  CRoLoopArray second;
  if (!CrossDivide2(this, &second, &work, &pts)) return 0;
  if (second.GetCount() > 0) {
    const int dd = (d == 0 && src) ? src->CDtArcLine::CheckDir() : d;
    int r = SelfCrossDivide2CheckDir(this, dd, side);
    if (r == 0) {
      if (!SelfCrossDivide2CheckDir(&second, dd, side)) {
        Remove(-1);
        return 0;
      }
      *this = second;
    } else if (src && !src->IsNoDistCheck() && GetCount() > 0) {
      const CRoLoop* P0 = GetDt(0);
      const DPoint T = First(*P0);
      double c = src->CDtArcLine::GetDistance(&T);
      if (!ZERO(dist - c)) {
        const DPoint s0 = First(*src);
        c = std::min(c, P0->CDtArcLine::GetDistance(&s0));
      }
      if (ZEROGR(dist - c)) {
        CDtLineArc e;
        DPoint mid{};
        if (second.GetDt(0)->GetDt(0, &e) && e.GetMiddlePoint(&mid) && ZERO(src->CDtArcLine::GetDistance(&mid) - dist))
          r = 0;
      }
      const int e1 = DirOf(*P0);
      const int e2 = DirOf(*second.GetDt(0));
      if (!(r == 1 && (dd == e1 || dd != e2))) *this = second;
    }
  }
  NormalizeAll();
  if (work.GetCount() >= 3 && GetCount() == 1 && GetDt(0)->GetCount() < 2) Remove(-1);
  return GetCount();
}

int CRoLoopArray::SelfCrossDivide2CheckDir(CRoLoopArray* pieces, int d, int side) {
  int any = 0;
  int front = -1;
  for (int k = 0; k < pieces->GetCount(); ++k) {
    CRoLoop* p = pieces->GetDt(k);
    if (!p) continue;
    const int cd = p->CDtArcLine::CheckDir();
    p->SetDir(cd);
    if (cd != d || d == 0) continue;
    any = 1;
    if (front < 0) {
      front = 0;
      if (k != 0) pieces->Swap(0, k);
      continue;
    }
    if (d * side >= 0) continue;
    CRoLoop* f = pieces->GetDt(0);
    const DPoint pv = First(*p);
    const DPoint fv = First(*f);
    if (f->IsInSide(&pv)) {
      pieces->Remove(k);
      --k;
    } else if (!p->IsInSide(&fv)) {
      continue;
    } else {
      *f = *p;
      pieces->Remove(k);
      --k;
    }
  }
  return (d != 0 && any) ? 1 : 0;
}

int CRoLoopArray::SelfCrossDivide2_Extend(const CDtArcLine* chain, int d, const CRoLoop* src, double dist, int side) {
  Remove(-1);
  CRoLoop* first = Create();
  first->CDtArcLine::operator=(*chain);
  for (int pi = 0; pi < GetCount(); ++pi) {
    CRoLoop* piece = GetDt(pi);
    if (!piece || piece->GetCount() <= 5) continue;
    for (int k = 0; k < (piece->IsClose() ? piece->GetCount() : piece->GetCount() - 1); ++k) {
      CDtLineArc e;
      if (!piece->GetDt(k, &e)) continue;
      int m = -1;
      if (e.IsLine()) {
        m = FindBindElem_Extend(piece, CDtLine(*static_cast<const DtLine*>(e)), k);
      } else if (e.IsArc()) {
        ArcLine nv{};
        piece->GetDt((k + 1) % piece->GetCount(), &nv);
        m = FindBindElem_Extend(piece, CDtArc(*static_cast<const DtArc*>(e)), &nv.point, nullptr, k);
      }
      if (m < 0) continue;
      const int n = piece->GetCount();
      CRoLoop* cut = Create();
      piece = GetDt(pi);
      std::vector<ArcLine> moveOut;
      std::vector<ArcLine> keep;
      for (int v = 0; v < n; ++v) {
        ArcLine a{};
        piece->GetDt(v, &a);
        const bool inCut = k < m ? (v >= k + 1 && v <= m) : (v >= k + 1 || v <= m);
        (inCut ? moveOut : keep).push_back(a);
      }
      if (m < k) {
        // The rest starts after the cut.
        std::vector<ArcLine> rotated;
        for (int v = m + 1; v <= k; ++v) {
          ArcLine a{};
          piece->GetDt(v, &a);
          rotated.push_back(a);
        }
        keep = rotated;
        std::vector<ArcLine> ordered;
        for (int v = k + 1; v < n; ++v) {
          ArcLine a{};
          piece->GetDt(v, &a);
          ordered.push_back(a);
        }
        for (int v = 0; v <= m; ++v) {
          ArcLine a{};
          piece->GetDt(v, &a);
          ordered.push_back(a);
        }
        moveOut = ordered;
      }
      ArcLine after{};
      piece->GetDt((m + 1) % n, &after);
      for (const ArcLine& a : moveOut) cut->AddDt(&a);
      if (cut->GetCount() > 1) {
        ArcLine f{}, l{};
        cut->GetDt(0, &f);
        cut->GetDt(cut->GetCount() - 1, &l);
        if (std::fabs(f.point.x - l.point.x) < roCalErrDistGet() &&
            std::fabs(f.point.y - l.point.y) < roCalErrDistGet())
          cut->DelDt(cut->GetCount() - 1);
        cut->SetClose(1, after.param);
      }
      const int wasClosed = piece->IsClose();
      piece->Remove(-1, 0);
      piece->SetClose(0);
      for (const ArcLine& a : keep) piece->AddDt(&a);
      if (wasClosed && piece->GetCount() > 1) piece->SetClose(1, keep.empty() ? 0.0 : keep.front().param);
      // The walk goes on at the element just joined, or from the start after
      // a wrapping cut.
      k = m < k ? -1 : k - 1;
      if (piece->GetCount() <= 5) break;
    }
  }
  CRoLoopArray gathered;
  for (int pi = 0; pi < GetCount(); ++pi) {
    CRoLoop* piece = GetDt(pi);
    if (!piece) continue;
    CRoLoopArray part;
    part.SelfCrossDivide2(piece, d, src, dist, side);
    gathered.Append(part);
  }
  *this = gathered;
  return GetCount();
}

int CRoLoopArray::FindBindElem_Extend(const CRoLoop* loop, const CDtLine& line, int k) {
  const int n = loop->GetCount();
  const int m = loop->IsClose() ? n : n - 1;
  const int prev = k > 0 ? k - 1 : (loop->IsClose() ? m - 1 : -1);
  const int next = k + 1 < m ? k + 1 : (loop->IsClose() ? 0 : -1);
  const double t = roCalErrDistGet();
  for (int j = 0; j < m; ++j) {
    if (j == k || j == prev || j == next) continue;
    CDtLineArc e;
    if (!loop->GetDt(j, &e) || !e.IsLine()) continue;
    const DtLine* o = e;
    if (std::fabs(o->start.x - line.end.x) < t && std::fabs(o->start.y - line.end.y) < t) continue;
    if (roCalOnlinCore(&o->start, &o->end, &line.end) == 0 && roCalOnlinCore(&line.start, &line.end, &o->start) == 0)
      return j;
  }
  return -1;
}

int CRoLoopArray::FindBindElem_Extend(const CRoLoop* loop, const CDtArc& arc, const DPoint* p, const DPoint*, int k) {
  const int n = loop->GetCount();
  const int m = loop->IsClose() ? n : n - 1;
  const int prev = k > 0 ? k - 1 : (loop->IsClose() ? m - 1 : -1);
  const int next = k + 1 < m ? k + 1 : (loop->IsClose() ? 0 : -1);
  const double t = roCalErrDistGet();
  for (int j = 0; j < m; ++j) {
    if (j == k || j == prev || j == next) continue;
    CDtLineArc e;
    if (!loop->GetDt(j, &e)) return -1;
    if (!e.IsArc()) continue;
    const DtArc* o = e;
    if (std::fabs(o->radius - arc.radius) >= t || ((o->flags ^ arc.flags) & DTARC_CW)) continue;
    DPoint os{}, oe{};
    CDtArc(*o).GetTipPoint(&os, &oe);
    if (CDtPoint(os) == *p) continue;
    if (roCalOnArc(o, p) && roCalOnArc(&arc, &os)) return j;
  }
  return -1;
}
