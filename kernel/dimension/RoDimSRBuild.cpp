// Cumulative dimension construction and editing: the origin, one more value, the dimension line moved,
// the measured points slid, and a new layout merged into the existing parts.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "dimension/RoDimGeom.h"
#include "dimension/RoDimSR.h"
#include "dimension/RoDimSRGeom.h"
#include "dimension/RoDimText.h"
#include "figure/RoFig.h"
#include "figure/RoTip.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"
#include "geometry/DtPolyLine.h"

namespace RoDimSRBuild_detail {

int IndexOf(const CDPointArray& a, const DPoint& p) {
  const CDtPoint q(p);
  for (INT_PTR i = 0; i < a.GetSize(); ++i)
    if (CDtPoint(a.GetAt(i)) == q) return static_cast<int>(i);
  return -1;
}

int ExactIndex(const std::vector<DPoint>& a, const DPoint& p) {
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].x == p.x && a[i].y == p.y) return static_cast<int>(i);
  return -1;
}

bool TextHidden(CRoDimSRPart* O) {
  if (O == nullptr) return false;
  CRoDimEntity* t = O->FindDimText();
  return !O->IsVisible() || (t != nullptr && !t->IsVisible());
}

}  // namespace RoDimSRBuild_detail

using namespace RoDimSRBuild_detail;
using dimsr::Cross;
using dimsr::Side;
using dimsr::Valid;

// The origin ---------------------------------------------------------------------

int CRoDimSR::MakeDimension(const DPoint& base, const DPoint& draw, const DPoint* pScale) {
  RemoveAllEnt();
  m_points.RemoveAll();
  if (GetDimInfo() == nullptr) return 0;
  if (pScale != nullptr) m_scale = DPoint{pScale->x > 0.0 ? pScale->x : 1.0, pScale->y > 0.0 ? pScale->y : 1.0};
  CRoDimSRPart* part = NewPart();
  if (!part->MakeDimension(base, draw, &m_scale)) {
    delete part;
    return 0;
  }
  m_points.Add(base);
  AddEntTail(part, 1);
  m_base = base;
  m_draw = part->GetDrawPoint();
  return 1;
}

int CRoDimSR::MakeDimension(const CDPointArray& points, const DPoint& draw, const DPoint* pScale) {
  if (GetDimInfo() == nullptr || points.GetSize() < 1) return 0;
  if (pScale != nullptr) m_scale = *pScale;
  const DPoint origin = points.GetAt(0);
  std::vector<DPoint> sorted;
  for (INT_PTR i = 0; i < points.GetSize(); ++i) sorted.push_back(points.GetAt(i));
  if (sorted.size() > 1 && !CDPointArray::SortArray(sorted.data(), static_cast<int>(sorted.size()), m_dDimAngle))
    return 0;
  const int k = ExactIndex(sorted, origin);
  if (k < 0) return 0;
  if (!MakeDimension(origin, draw, pScale != nullptr ? &m_scale : nullptr)) return 0;
  for (size_t i = size_t(k) + 1; i < sorted.size(); ++i) AddDimension(sorted[i]);
  for (int i = k - 1; i >= 0; --i) AddDimension(sorted[size_t(i)]);
  return 1;
}

// One more value -----------------------------------------------------------------

int CRoDimSR::RelayFrom(POSITION pos, bool bForward, DPoint previous, const DPoint* pRef, bool bFirstTips) {
  const DPoint first = previous;
  bool useRef = pRef != nullptr;
  while (pos != nullptr) {
    auto* part = dynamic_cast<CRoDimSRPart*>(bForward ? GetEntNext(pos) : GetEntPrev(pos));
    if (!Valid(part)) continue;
    DPoint ref = useRef ? *pRef : DPoint{};
    const int r = part->MoveDrawPoint(m_draw, previous, useRef ? &ref : nullptr, 0);
    useRef = false;
    if (r == 0) return 0;
    if (bFirstTips && dimgeom::Same(previous, first)) {
      CRoDimEntity* A = part->GetEntArrow();
      if (A != nullptr) A->SetTips(0);
    }
    if (r == 2) break;
    previous = part->GetDrawPoint();
  }
  return 1;
}

int CRoDimSR::AddDimension(const DPoint& point) {
  if (GetDimInfo() == nullptr || !IsValid(1) || GetPointCount() < 1) return 0;
  CRoDimSRPart* O = OriginPart(false);
  if (O == nullptr) return 0;
  const bool hidden = TextHidden(O);
  const DPoint F = dimgeom::Along(m_draw, m_dDimAngle, 100.0);
  if (Side(m_draw, F, m_base) * Side(m_draw, F, point) != 1) return 0;
  m_points.Add(point);
  CDPointArray sorted;
  roSortPoint(m_dDimAngle, m_dExtAngle, &m_points, &sorted);
  if (sorted.GetSize() < m_points.GetSize()) {
    m_points.RemoveAt(m_points.GetSize() - 1);
    return 0;
  }
  const int i = IndexOf(sorted, point), o = IndexOf(sorted, m_base);
  auto invalid = [&]() {
    SetDimAttr(m_dwDimAttr | DIMATTR_INVALID);
    SetModifiedFlag(1, 0);
    return 0;
  };
  if (i < 0 || o < 0) return invalid();
  m_points.RemoveAt(m_points.GetSize() - 1);
  m_points.InsertAt(i, point);
  const int last = GetPointCount() - 1;

  // The neighbour on the origin's side; the new part goes next to it.
  POSITION at = nullptr;
  bool before = false;
  if (i == 0) {
    at = GetEntHeadPosition(DIMSR_PART, 1 | 2);
    before = true;
  } else if (i == last) {
    at = GetEntTailPosition(DIMSR_PART, 1 | 2);
  } else {
    before = i < o;
    int steps = std::abs(i - o);
    POSITION pos = FindEnt(O);
    while (pos != nullptr) {
      POSITION here = pos;
      CRoDimEntity* p = before ? GetEntPrev(pos) : GetEntNext(pos);
      if (!Valid(p) || !(p->GetDimAttr() & DIMSR_PART)) continue;
      if (--steps == 0) {
        at = here;
        break;
      }
    }
  }
  auto* N = at != nullptr ? dynamic_cast<CRoDimSRPart*>(GetEntAt(at)) : nullptr;
  if (N == nullptr) {
    m_points.RemoveAt(i);
    return invalid();
  }

  CRoDimSRPart::MakeDimParam param;
  DPoint ref{};
  const bool nextToOrigin = std::abs(i - o) == 1;
  if (hidden && nextToOrigin) {
    param.bNoMove = 1;
    if (i == o - 1) {
      POSITION pos = FindEnt(O);
      GetEntNext(pos);
      CRoDimSRPart* after = nullptr;
      while (pos != nullptr && after == nullptr) {
        auto* p = dynamic_cast<CRoDimSRPart*>(GetEntNext(pos));
        if (Valid(p)) after = p;
      }
      if (after != nullptr && after->GetEntLeader() != nullptr) {
        param.bNoMove = 0;
        ref = after->GetDrawPoint();
        param.pRef = &ref;
      }
    }
  }
  CRoDimSRPart* P = NewPart();
  if (!P->MakeDimension(point, m_draw, N->GetDrawPoint(), &m_scale, &param)) {
    m_points.RemoveSame(&point, 0);
    delete P;
    return 0;
  }
  CRoTipInfoCtrl* tips = m_pFig != nullptr ? m_pFig->GetTipInfoCtrl() : nullptr;
  if (nextToOrigin && tips != nullptr && (tips->GetTipUsedFlag() & 0x8) && P->GetEntArrow() != nullptr)
    P->GetEntArrow()->SetTips(4);
  POSITION pp = before ? InsertEntBefore(at, P, 1) : InsertEntAfter(at, P, 1);
  // The values beyond the new one make room for it.
  POSITION beyond = pp;
  if (i > o)
    GetEntNext(beyond);
  else
    GetEntPrev(beyond);
  if (!RelayFrom(beyond, i > o, P->GetDrawPoint(), nullptr, true)) return 0;
  if (hidden && nextToOrigin) {
    POSITION other = FindEnt(O);
    if (i > o)
      GetEntPrev(other);
    else
      GetEntNext(other);
    const DPoint pd = P->GetDrawPoint();
    if (!RelayFrom(other, i < o, m_draw, &pd, false)) return 0;
  }
  return 1;
}

// The dimension line ---------------------------------------------------------------

int CRoDimSR::CheckDrawPoint(const DPoint& point, DPoint* pOut) const {
  auto* self = const_cast<CRoDimSR*>(this);
  DimInfo di;
  if (!IsValid(1) || !self->GetDimInfo(&di) || GetPointCount() < 1) return 0;
  CDPointArray sorted;
  roSortPoint(m_dDimAngle + m_dExtAngle, -m_dExtAngle, &m_points, &sorted);
  const double e = m_dDimAngle + m_dExtAngle;
  const double L = CDtLine::ScaleLength(1.1 * di.CharInfo.Width + di.ELOffset + 2.0 * di.ELExtension, e, m_scale, 1);
  DPoint f1{}, f2{}, Y{};
  if (!Cross(sorted.GetAt(0), m_dDimAngle, m_base, e, &f1) ||
      !Cross(sorted.GetAt(sorted.GetSize() - 1), m_dDimAngle, m_base, e, &f2))
    return 0;
  const double u = dimgeom::Same(f1, f2) ? e : dimgeom::Dir(f1, f2);
  const DPoint E1 = dimgeom::Along(f1, u, -L), E2 = dimgeom::Along(f2, u, L);
  if (!Cross(point, m_dDimAngle, m_base, e, &Y)) return 0;
  const double len = dimgeom::Dist(E1, E2), t = (Y.x - E1.x) * cosd(u) + (Y.y - E1.y) * sind(u);
  const double tol = dimgeom::Tol();
  if (t <= tol || t >= len - tol) {
    if (pOut != nullptr) *pOut = Y;
    return 1;
  }
  const DPoint b2 = dimgeom::Along(m_base, m_dDimAngle, 100.0);
  const int sp = Side(m_base, b2, point);
  if (pOut != nullptr) *pOut = Side(m_base, b2, E2) == sp ? E2 : E1;
  return 2;
}

int CRoDimSR::MoveDrawPoint(const DPoint& point) {
  if (!IsValid(1) || GetDimInfo() == nullptr || GetEntCount() < 1 || GetPointCount() < 1) return 0;
  CRoDimSRPart* O = OriginPart(false);
  if (O == nullptr) return 0;
  DPoint q{};
  if (CheckDrawPoint(point, &q) == 0) return 0;
  const bool hidden = TextHidden(O);
  POSITION pos = FindEnt(O);
  DPoint previous = q, firstVisible{};
  bool haveVisible = false;
  unsigned long mode = 0;
  while (pos != nullptr) {
    auto* part = dynamic_cast<CRoDimSRPart*>(GetEntNext(pos));
    if (!Valid(part)) continue;
    if (part->MoveDrawPoint(q, previous, nullptr, mode) == 0) return 0;
    mode = 0;
    if (part == O) {
      m_draw = q = previous = O->GetDrawPoint();
      if (hidden) mode = 1;
    } else if (part->IsVisible()) {
      previous = part->GetDrawPoint();
      if (!haveVisible) firstVisible = previous;
      haveVisible = true;
    }
  }
  // The values before the origin crowd against the origin's text, or against the first value after a hidden
  // origin.
  previous = (hidden && haveVisible) ? firstVisible : O->GetDrawPoint();
  mode = hidden ? 1 : 0;
  pos = FindEnt(O);
  GetEntPrev(pos);
  while (pos != nullptr) {
    auto* part = dynamic_cast<CRoDimSRPart*>(GetEntPrev(pos));
    if (!Valid(part)) continue;
    if (part->MoveDrawPoint(q, previous, nullptr, mode) == 0) return 0;
    mode = 0;
    if (part->IsVisible()) previous = part->GetDrawPoint();
  }
  SetModifiedFlag(1, 0);
  return 1;
}

int CRoDimSR::MoveSpecPoint(const DPoint& point, int bOffsetPoint) {
  if (GetDimInfo() == nullptr || !IsValid(1)) return 0;
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr) {
    auto* part = dynamic_cast<CRoDimSRPart*>(GetEntNext(pos));
    if (!Valid(part)) continue;
    if (!part->MoveSpecPoint(point, bOffsetPoint)) return 0;
    if (part->GetDimAttr() & DIMSR_ORIGIN) m_base = part->GetSpecPoint();
  }
  // The measured points follow their parts, in the same order.
  m_points.RemoveAll();
  pos = GetEntHeadPosition();
  while (pos != nullptr) {
    auto* part = dynamic_cast<CRoDimSRPart*>(GetEntNext(pos));
    if (Valid(part)) m_points.Add(part->GetSpecPoint());
  }
  SetModifiedFlag(1, 0);
  return 1;
}
