// Editing one value of a cumulative dimension: laying it out again after a neighbour changed, moving it by
// hand along or across the dimension line, and sliding its measured point along its extension line.
#include <cmath>
#include <cstring>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "dimension/RoDimGeom.h"
#include "dimension/RoDimSR.h"
#include "dimension/RoDimSRGeom.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimTipArrow.h"
#include "figure/RoFig.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"

namespace RoDimSRPartEdit_detail {

void SetPoly(CRoDimEntity* e, const std::vector<DPoint>& pts) { dimsr::SetPoly(e, pts, e->GetDimAttr()); }

bool SamePoly(const CRoDimEntity* a, const CRoDimEntity* b) {
  const std::vector<DPoint> pa = dimsr::PolyPoints(a), pb = dimsr::PolyPoints(b);
  if (pa.size() != pb.size()) return false;
  for (size_t i = 0; i < pa.size(); ++i)
    if (!dimgeom::Same(pa[i], pb[i])) return false;
  return true;
}

bool SameLine(const CRoDimEntity* a, const CRoDimEntity* b) {
  DPoint a1{}, a2{}, b1{}, b2{};
  if (!a->GetLine(&a1, &a2) || !b->GetLine(&b1, &b2)) return false;
  return dimgeom::Same(a1, b1) && dimgeom::Same(a2, b2);
}

// The text's position, bases and slope from another text; the string stays.
void TakePlacement(CRoDimEntity* dst, const CRoDimEntity* src) {
  DPoint at{};
  unsigned char hb = 0, vb = 0;
  double angle = 0.0;
  src->GetText(&at, &hb, &vb, &angle);
  dst->SetTextBasePoint(at);
  dst->SetTextBase(hb, vb);
  if (dst->RefDtbRecord()->IsCharType()) dst->RefDtbRecord()->RefDtbRecChar()->info.Slope = angle;
  dst->SetModifiedFlag(1, 0);
}

}  // namespace RoDimSRPartEdit_detail

using namespace RoDimSRPartEdit_detail;
using dimsr::Cross;
using dimsr::PolyPoints;
using dimsr::Side;
using dimsr::Valid;

void CRoDimSRPart::CopyLeader(CRoDimSRLeader* dst, const CRoDimSRLeader* src, bool bKeepFlags) {
  const unsigned long flags = bKeepFlags ? dst->GetDimAttr() : src->GetDimAttr();
  CDtPolyLine pl;
  if (src->GetPolyLine(&pl)) dst->SetPolyLine(pl, flags);
  DimSRLeaderAttr a;
  src->GetSRLeaderAttr(&a);
  a.DimAttr = static_cast<uint32_t>(flags);
  dst->SetSRLeaderAttr(a);
  dst->SetSRLeaderInfo(src->GetCharWidth(), src->GetOffset(), src->GetExtension());
}

// Re-layout ----------------------------------------------------------------------

int CRoDimSRPart::MergeLayout(CRoDimSRPart& tmp) {
  int change = 0;
  if (!dimgeom::Same(tmp.m_draw, m_draw)) {
    m_draw = tmp.m_draw;
    SetModifiedFlag(1, 0);
    change |= 4;
  }
  m_base = tmp.m_base;
  SetDimAttr((m_dwDimAttr & ~DIMATTR_NARROW) | (tmp.m_dwDimAttr & DIMATTR_NARROW));
  // Leader and arrow: added, retired or copied where they differ.
  struct Slot {
    CRoDimEntity* mine;
    CRoDimEntity* theirs;
    int bit;
  };
  Slot slots[2] = {{GetEntLeader(), tmp.GetEntLeader(), 1}, {GetEntArrow(), tmp.GetEntArrow(), 2}};
  for (Slot& s : slots) {
    if (s.theirs != nullptr && s.mine == nullptr) {
      CRoDimEntity* c = s.theirs->Clone();
      if (c != nullptr) AddEntTail(c, 0);
      change |= s.bit;
    } else if (s.theirs == nullptr && s.mine != nullptr) {
      s.mine->SetDeleteNext(1);
      s.mine->SetModifiedFlag(1, 0);
      change |= s.bit;
    } else if (s.mine != nullptr) {
      if (s.bit == 1 && !SamePoly(s.mine, s.theirs)) {
        CopyLeader(static_cast<CRoDimSRLeader*>(s.mine), static_cast<CRoDimSRLeader*>(s.theirs), true);
        change |= 1;
      } else if (s.bit == 2 && !SameLine(s.mine, s.theirs)) {
        DtLine l{};
        s.theirs->GetLine(&l);
        s.mine->SetLine(&l, 0);
        change |= 2;
      }
    }
  }
  if (change == 0) return 3;
  if (change == 2) return 2;
  CRoDimEntity* T = tmp.GetEntText();
  CRoDimEntity* mine = GetEntText();
  if (T != nullptr && mine == nullptr) {
    CRoDimEntity* c = T->Clone();
    if (c != nullptr) AddEntTail(c, 0);
  } else if (T != nullptr) {
    TakePlacement(mine, T);
  }
  return 1;
}

int CRoDimSRPart::MoveDrawPoint(const DPoint& draw, const DPoint& previous, DPoint* pRef, unsigned long dwMode) {
  DimInfo* di = GetDimInfo();
  if (di == nullptr) return 0;
  if (!IsValid(1)) return 3;
  CRoDimSR host(m_pFig);
  host.SetDimInfo(di);
  CRoDimSRPart tmp(m_pFig);
  tmp.SetParent(&host);
  tmp.m_dDimAngle = m_dDimAngle;
  tmp.m_dExtAngle = m_dExtAngle;
  tmp.m_nUnderline = m_nUnderline;
  int ok = 0;
  if (m_dwDimAttr & DIMSR_ORIGIN) {
    ok = tmp.MakeDimension(m_spec, draw, &m_scale);
  } else {
    MakeDimParam param;
    param.bNoMove = dwMode == 1 ? 1 : 0;
    param.pRef = pRef;
    ok = tmp.MakeDimension(m_spec, draw, previous, &m_scale, &param);
  }
  if (!ok) return 0;
  return MergeLayout(tmp);
}

// By hand ------------------------------------------------------------------------

int CRoDimSRPart::MoveDrawPoint(const DPoint& point, int bSlide, DPoint* pRef) {
  DimInfo di;
  if (!GetDimInfo(&di)) return 0;
  if (!IsValid(1)) return 2;
  if (bSlide) return SlideByHand(point, pRef, di);
  return MoveLineByHand(point, di);
}

int CRoDimSRPart::SlideByHand(const DPoint& point, DPoint* pRef, const DimInfo& di) {
  if (m_dwDimAttr & DIMSR_ORIGIN) return 2;
  const double a = dimgeom::Dir(m_spec, m_draw);
  DPoint X{};
  const double lineDir = dimgeom::Dir(m_base, m_draw);
  if (!Cross(m_base, lineDir, point, a, &X)) return 0;
  auto* text = dynamic_cast<CRoDimText*>(GetEntText());
  DRect rc{};
  double zero = 0.0;
  double depth = 0.0;
  if (text != nullptr && text->GetTextRect(&rc, &zero, m_pFig ? m_pFig->GetFontStyleCtrl() : nullptr))
    depth = rc.maxY - rc.minY;
  else
    depth = CDtLine::ScaleLength(di.CharInfo.Height, di.CharInfo.Slope + 90.0, m_scale, 1);
  depth += CDtLine::ScaleLength(di.CharInfo.LineSpace, di.CharInfo.Slope + 90.0, m_scale, 1);
  const double b = dimgeom::Dir(m_base, m_draw);
  const DPoint Y = dimgeom::Along(X, b, depth);
  const DPoint a1 = dimgeom::Along(m_base, a, 100.0), y1 = dimgeom::Along(Y, a, 100.0);
  const bool between = Side(m_base, a1, m_spec) * Side(Y, y1, m_spec) == -1;
  if (pRef == nullptr && !between && !(m_dwDimAttr & DIMATTR_NARROW)) {
    CRoDimEntity* arrow = GetEntArrow();
    if (arrow == nullptr) return 2;
    DPoint p1{}, p2{}, c{};
    arrow->GetLine(&p1, &p2);
    if (Cross(p1, dimgeom::Dir(p1, p2), point, a, &c) && !dimgeom::Same(c, p1)) arrow->SetLine(c, p2, 0);
    return 2;
  }
  CRoDimSR host(m_pFig);
  host.SetDimInfo(&di);
  CRoDimSRPart tmp(m_pFig);
  tmp.SetParent(&host);
  tmp.m_dDimAngle = m_dDimAngle;
  tmp.m_dExtAngle = m_dExtAngle;
  tmp.m_nUnderline = m_nUnderline;
  MakeDimParam param;
  param.pRef = pRef;
  tmp.MakeDimension(m_spec, m_base, X, &m_scale, &param);
  SetDimAttr((m_dwDimAttr & ~DIMATTR_NARROW) | (tmp.m_dwDimAttr & DIMATTR_NARROW));
  m_draw = tmp.m_draw;
  SetModifiedFlag(1, 0);
  CRoDimSRLeader* L = GetEntLeader();
  CRoDimSRLeader* TL = tmp.GetEntLeader();
  if (L != nullptr && TL != nullptr) CopyLeader(L, TL, true);
  CRoDimEntity* A = GetEntArrow();
  CRoDimEntity* TA = tmp.GetEntArrow();
  if (A != nullptr && TA != nullptr) {
    DtLine l{};
    TA->GetLine(&l);
    A->SetLine(&l, 0);
  }
  CRoDimEntity* T = GetEntText();
  CRoDimEntity* TT = tmp.GetEntText();
  if (T != nullptr && TT != nullptr) TakePlacement(T, TT);
  return 1;
}

int CRoDimSRPart::MoveLineByHand(const DPoint& point, const DimInfo& di) {
  const double e = m_dDimAngle + m_dExtAngle;
  DPoint X{};
  if (!Cross(m_spec, e, point, m_dDimAngle, &X)) return 0;
  const double dist = dimgeom::Dist(X, m_spec);
  if (dist < dimgeom::Tol() || Clearance(di) > dist + dimgeom::Tol()) return 0;
  CRoDimSRLeader* L = GetEntLeader();
  std::vector<DPoint> pts = PolyPoints(L);
  if (L != nullptr && (L->GetDimAttr() & DIMATTR_NARROW) && !pts.empty()) {
    if (!Cross(pts.back(), e, point, m_dDimAngle, &X)) return 0;
  }
  const DtLine M{m_spec, dimgeom::Along(m_spec, e + 90.0, 100.0)};
  const bool flip = Side(M.start, M.end, m_draw) * Side(M.start, M.end, X) == -1;
  DPoint Xm = X;
  if (flip) roMirrDtPoint(&M, &Xm);
  const DPoint d{Xm.x - m_draw.x, Xm.y - m_draw.y};
  if (L != nullptr) {
    for (size_t i = 1; i < pts.size(); ++i) pts[i] = dimgeom::Add(pts[i], d);
    if (!pts.empty()) SetPoly(L, pts);
    L->SetAttrPoints(L->GetSide(), L->GetTargetPoint(), dimgeom::Add(L->GetExtEndPoint(), d),
                     dimgeom::Add(L->GetBasePoint(), d), dimgeom::Add(L->GetDrawPoint(), d));
  }
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = GetEntNext(pos);
    if (Valid(p) && p != L) p->Move(d.x, d.y);
  }
  if (flip) {
    for (CRoDimEntity* p : {static_cast<CRoDimEntity*>(L), GetEntArrow(), GetEntText()})
      if (p != nullptr) p->Mirror(M.start, M.end);
  }
  m_base = dimgeom::Add(m_base, DPoint{X.x - m_draw.x, X.y - m_draw.y});
  m_draw = X;
  SetModifiedFlag(1, 0);
  return 1;
}

// The measured point -------------------------------------------------------------

int CRoDimSRPart::MoveSpecPoint(const DPoint& point, int bOffsetPoint) {
  DimInfo di;
  if (!GetDimInfo(&di) || !IsValid(1)) return 0;
  CRoDimSRLeader* L = GetEntLeader();
  if (L == nullptr) return 0;
  std::vector<DPoint> pts = PolyPoints(L);
  if (pts.empty()) return 0;
  DPoint P = point, v{0.0, 0.0};
  if (bOffsetPoint && !ZERO(di.ELOffset) && pts.size() > 1) {
    v = Offset(di.ELOffset, dimgeom::Dir(pts[0], pts[1]));
    P = dimgeom::Add(point, v, -1.0);
  }
  const double e = m_dDimAngle + m_dExtAngle;
  DPoint X1{}, X2{};
  if (!Cross(m_spec, e, P, m_dDimAngle, &X1) || !Cross(m_spec, e, m_draw, m_dDimAngle, &X2)) return 0;
  const double dist = dimgeom::Dist(X1, X2), tol = dimgeom::Tol();
  if (dist < tol || Clearance(di) > dist + tol) return 0;
  const DPoint d2 = dimgeom::Along(m_draw, m_dDimAngle, 100.0);
  if (Side(m_draw, d2, m_spec) * Side(m_draw, d2, X1) == -1) return 0;
  m_spec = X1;
  pts[0] = ZERO(di.ELOffset) ? X1 : dimgeom::Add(X1, v);
  SetPoly(L, pts);
  L->SetAttrPoints(L->GetSide(), X1, L->GetExtEndPoint(), L->GetBasePoint(), L->GetDrawPoint());
  SetModifiedFlag(1, 0);
  return 1;
}
