// Serial linear dimension edits: stretching one span with its neighbours
// following, moving all dimension lines, rebuilding with new settings, leaders
// of a span and turning line value elements into points. An edit that fails
// part-way leaves the dimension as it was.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "base/roCalBind.h"
#include "base/roCalLine.h"
#include "dimension/RoDimExtLine.h"
#include "dimension/RoDimGeom.h"
#include "dimension/RoDimLSerial.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimTipArrow.h"
#include "geometry/DtLine.h"

namespace RoDimLSerialEdit_detail {

// A span swallowed by a stretch: marked to go, its record no longer names the linear procedure.
void Swallow(CRoDimLine* n) {
  n->SetDeleteNext(1);
  n->SetModifiedFlag(1, 0);
  n->RefDtbRecord()->DelEntityProc("CRoDimLineProc");
}

// The position in `to` of the part at `at` in `from`, `to` being a copy of `from`.
POSITION SamePosition(const CRoDimension& from, POSITION at, const CRoDimension& to) {
  POSITION q = to.GetEntHeadPosition();
  for (POSITION p = from.GetEntHeadPosition(); p != nullptr && q != nullptr; p = from.GetEntNextPosition(p)) {
    if (p == at) return q;
    q = to.GetEntNextPosition(q);
  }
  return nullptr;
}

}  // namespace RoDimLSerialEdit_detail

using namespace RoDimLSerialEdit_detail;

void CRoDimLSerial::RebuildElemsFromSpans() {
  m_elems.clear();
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimLine* d = LiveSpan(GetEntNext(pos));
    if (d == nullptr) continue;
    AddElemAndSort(d->GetElem(0), 0);
    AddElemAndSort(d->GetElem(1), 0);
  }
  SortElem(m_elems);
}

int CRoDimLSerial::StretchDimension(POSITION at, const DPoint& p, int nSide, int bShift) {
  return StretchDimension(at, roDimPointElem(p), nSide, bShift);
}

int CRoDimLSerial::StretchDimension(POSITION at, const DtLine& l, int nSide, int bShift) {
  return StretchDimension(at, roDimLineElem(l), nSide, bShift);
}

int CRoDimLSerial::StretchDimension(POSITION at, const DtElement& e, int nSide, int bShift) {
  if (at == nullptr) return 0;
  // Tried on a copy first: a refused stretch leaves the dimension, its part
  // objects and the caller's positions as they were.
  CRoDimLSerial trial(*this);
  const POSITION same = SamePosition(*this, at, trial);
  if (same == nullptr || !trial.StretchSpans(same, e, nSide, bShift)) return 0;
  CRoDimLSerial before(*this);
  if (StretchSpans(at, e, nSide, bShift)) return 1;
  *this = before;  // a part that does not copy faithfully
  return 0;
}

int CRoDimLSerial::StretchSpans(POSITION at, const DtElement& e, int nSide, int bShift) {
  if (!IsValid(3) || at == nullptr) return 0;
  if (e.kind == 1) {
    const DtLine dir{{0, 0}, dimgeom::Along(DPoint{0, 0}, m_dDimAngle + m_dExtAngle, 100.0)};
    if (!CDtLine(roElementBody<DtLine>(e)).IsParallel(&dir)) return 0;
  }
  auto* P = dynamic_cast<CRoDimLine*>(GetEntAt(at));
  if (P == nullptr || !P->RefDtbRecord()->IsNodeType()) return 0;
  const int index = [&] {
    int i = 0;
    for (POSITION q = GetEntHeadPosition(); q != nullptr && q != at; GetEntNext(q)) ++i;
    return i;
  }();
  int where = 0;
  if (!P->CheckPointPosition(roDimElemFirstPoint(e), &where)) {
    if (nSide == 1 && where == 6)
      nSide = 0;
    else if (nSide == 0 && where == 0)
      nSide = 1;
  }
  CRoDimEntity* D = P->FindDimEntity(DIMATTR_DIMLINE);
  DtLine oldLine{}, newLine{};
  if (D == nullptr || !D->GetLine(&oldLine)) return 0;
  if (!P->StretchDimension(e, nSide)) return 0;
  D = P->FindDimEntity(DIMATTR_DIMLINE);
  if (D == nullptr || !D->GetLine(&newLine)) return 0;
  const DtElement moved = P->GetElem(nSide == 0 ? 1 : 0);
  const int other = nSide == 0 ? 1 : 0;
  const DPoint shift = nSide == 0 ? DPoint{newLine.end.x - oldLine.end.x, newLine.end.y - oldLine.end.y}
                                  : DPoint{newLine.start.x - oldLine.start.x, newLine.start.y - oldLine.start.y};
  const double t = dimgeom::Tol();
  POSITION pos = at;
  bool firstNeighbour = true;
  bool swallowedAll = true;
  auto step = [&](POSITION& q) { return nSide == 0 ? GetEntNext(q) : GetEntPrev(q); };
  step(pos);
  while (pos != nullptr) {
    CRoDimLine* N = LiveSpan(step(pos));
    if (N == nullptr) continue;
    if (bShift) {
      if (!N->Move(shift.x, shift.y)) return 0;
      if (firstNeighbour && !N->StretchDimension(moved, other)) return 0;
      firstNeighbour = false;
      continue;
    }
    CRoDimEntity* ND = N->FindDimEntity(DIMATTR_DIMLINE);
    DtLine nl{}, joined{};
    if (ND == nullptr || !ND->GetLine(&nl)) continue;
    const int r = roBindLine(1, &newLine, &nl, t, &joined);
    if (r == 0) {
      const double lj = dimgeom::Dist(joined.start, joined.end), ln = dimgeom::Dist(newLine.start, newLine.end);
      if (std::fabs(lj - ln) > t) {
        if (!N->StretchDimension(moved, other)) return 0;
        swallowedAll = false;
        break;
      }
      Swallow(N);
      continue;
    }
    if (r == 1) {
      if (roBindLine(1, &oldLine, &nl, t, &joined) == 0) {
        if (!N->StretchDimension(moved, other)) return 0;
        swallowedAll = false;
        break;
      }
      continue;
    }
  }
  if (nSide == 1 && !bShift && swallowedAll && index > 0) {
    // Every span before P went: P's first extension line is drawn again.
    if (CRoDimEntity* x = P->FindDimEntity(DIMATTR_SIDE1 | DIMATTR_EXTLINE)) {
      x->SetModifiedFlag(1, 0);
      x->SetInvisible(0);
    }
  }
  RebuildElemsFromSpans();
  OptimizeDimLine();
  return 1;
}

int CRoDimLSerial::ModifyDimension(const DPoint& p) {
  if (GetEntCount() == 0) return 0;
  CRoDimension* first = FindDimension(0);
  CRoDimEntity* D = first != nullptr ? first->FindDimEntity(DIMATTR_DIMLINE) : nullptr;
  DtLine dl{};
  if (D == nullptr || !D->GetLine(&dl)) return 0;
  const DPoint q = dimgeom::Along(p, m_dDimAngle + m_dExtAngle, 100.0);
  CDtLine through(DtLine{p, q});
  DPoint x{};
  int flag = 0;
  if (through.GetCrossPoint(&dl, &x, &flag)) {
    const DPoint v{p.x - x.x, p.y - x.y};
    auto moveAll = [&](CRoDimLSerial& s) {
      POSITION pos = s.GetEntHeadPosition();
      while (pos != nullptr) {
        CRoDimLine* d = s.LiveSpan(s.GetEntNext(pos));
        if (d != nullptr && !d->ModifyDimension(p, &v)) return false;
      }
      return true;
    };
    // Tried on a copy first, so that a refusal leaves every span object as it was.
    CRoDimLSerial trial(*this);
    if (!moveAll(trial)) return 0;
    CRoDimLSerial before(*this);
    if (!moveAll(*this)) {
      *this = before;  // a part that does not copy faithfully
      return 0;
    }
  }
  SetKindWord(static_cast<unsigned long>(GetEntCount()));
  m_pos = p;
  SetModifiedFlag(1, 1);
  return 1;
}

int CRoDimLSerial::ModifyDimension(const DimInfo& info, int bArrows) {
  if (GetEntCount() == 0) return 0;
  std::unique_ptr<CRoDimLSerial> T(new CRoDimLSerial(GetFig()));
  T->SetDimInfo(&info);
  T->m_dExtAngle = m_dExtAngle;
  T->m_elems = m_elems;
  if (m_dwDimAttr & DIMATTR_ONESIDE) {
    // The one-sided form is rebuilt from its measured element and a reference line at the shown distance.
    CRoDimParamText text;
    CRoDimension* span = FindDimension(0);
    if (auto* t = span != nullptr ? dynamic_cast<CRoDimText*>(span->FindDimEntity(DIMATTR_TEXT)) : nullptr)
      text.SetParam(t);
    // Without a measured end the form cannot be rebuilt.
    DPoint mp{};
    const int m = GetMesPointIndex(&mp);
    if (m < 0) return 0;
    const DtElement measured = GetElem(m);
    if (!T->MakeDimSArrow(SArrowReference(text, m, mp), measured, m_pos, m_dDimAngle, GetScale(), &text)) return 0;
  } else if (!T->MakeDimension(m_pos, m_dDimAngle, GetScale())) {
    return 0;
  }
  const int oldCount = GetDimensionCount();
  if (bArrows == 1) {
    for (int i = 0; i < oldCount && i < T->GetDimensionCount(); ++i) {
      CRoDimension* o = FindDimension(i);
      CRoDimension* n = T->FindDimension(i);
      std::vector<CRoDimTipArrow*> olds, news;
      for (unsigned long mask : {DIMATTR_DIMLINE, 0x100008ul, 0x200008ul}) {
        if (auto* a = dynamic_cast<CRoDimTipArrow*>(o->FindDimEntity(mask))) olds.push_back(a);
        if (auto* b = dynamic_cast<CRoDimTipArrow*>(n->FindDimEntity(mask))) news.push_back(b);
      }
      for (size_t k = 0; k < olds.size() && k < news.size(); ++k) {
        if (olds.size() == news.size()) {
          news[k]->SetTips(olds[k]->GetTips());
          news[k]->SetTipe(olds[k]->GetTipe());
        }
        DimTipArrowAttr a{};
        olds[k]->GetTipArrowAttr(&a);
        if (std::fabs(a.ScaleS) < dimgeom::Tol()) a.ScaleS = 1.0;
        if (std::fabs(a.ScaleE) < dimgeom::Tol()) a.ScaleE = 1.0;
        news[k]->SetTipArrowAttr(a);
      }
    }
  }
  std::vector<CString> prefixes, suffixes;
  bool reuse = false;
  for (int i = 0; i < oldCount; ++i) {
    auto* t = dynamic_cast<CRoDimText*>(FindDimension(i)->FindDimEntity(DIMATTR_TEXT));
    prefixes.push_back(t != nullptr ? t->GetPrefix() : CString());
    suffixes.push_back(t != nullptr ? t->GetSuffix() : CString());
    reuse = reuse || !prefixes.back().IsEmpty() || !suffixes.back().IsEmpty();
  }
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = GetEntNext(pos);
    p->SetDeleteNext(1);
    p->SetModifiedFlag(1, 0);
    p->RefDtbRecord()->DelEntityProc("CRoDimLineProc");
  }
  // The rebuilt dimension's settings, as setting them made them.
  if (m_pDimInfo != nullptr) T->GetDimInfo(m_pDimInfo);
  m_dDimAngle = T->m_dDimAngle;
  m_pos = T->m_pos;
  m_dExtAngle = T->m_dExtAngle;
  SetKindWord(T->GetKindWord());
  m_elems = T->m_elems;
  int i = 0;
  pos = T->GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* part = T->GetEntNext(pos)->Clone();
    if (part == nullptr) continue;
    AddEntTail(part, 1);
    auto* span = dynamic_cast<CRoDimLine*>(part);
    if (span == nullptr || !reuse || i >= static_cast<int>(prefixes.size())) continue;
    if (auto* t = dynamic_cast<CRoDimText*>(span->FindDimEntity(DIMATTR_TEXT))) {
      if (!prefixes[i].IsEmpty()) t->ModifyPrefix(prefixes[i].GetString());
      if (!suffixes[i].IsEmpty()) t->ModifySuffix(suffixes[i].GetString());
    }
    ++i;
  }
  SetModifiedFlag(1, 0);
  return 1;
}

int CRoDimLSerial::AddLeader(POSITION at, const DPoint& p1, const DPoint& p2, int nMode) {
  if (GetEntCount() == 0 || at == nullptr) return 0;
  auto* d = dynamic_cast<CRoDimLine*>(GetEntAt(at));
  if (d == nullptr) return 0;
  const int r = d->AddLeader(p1, p2, nMode);
  if (r) OptimizeDimLine();
  return r;
}

int CRoDimLSerial::RemoveLeader(POSITION at) {
  if (GetEntCount() == 0 || at == nullptr) return 0;
  auto* d = dynamic_cast<CRoDimLine*>(GetEntAt(at));
  if (d == nullptr) return 0;
  const int r = d->RemoveLeader();
  if (r) OptimizeDimLine();
  return r;
}

void CRoDimLSerial::LineToPoint(CRoDimLSerial* pDim) {
  if (pDim == nullptr) return;
  POSITION pos = pDim->GetEntHeadPosition();
  while (pos != nullptr) {
    auto* span = dynamic_cast<CRoDimLine*>(pDim->GetEntNext(pos));
    if (span == nullptr) continue;
    POSITION px = span->GetEntHeadPosition();
    while (px != nullptr) {
      auto* x = dynamic_cast<CRoDimExtLine*>(span->GetEntNext(px));
      if (x == nullptr || (x->GetDimAttr() & 0x4000004) != 0x4000004 || x->GetBaseKind() != 1) continue;
      const DtLine l = x->GetBaseLine();
      const DPoint foot = x->GetFootPoint();
      DPoint pt{};
      double dist = 0.0;
      roCalPerlnCore(&l.start, &l.end, &foot, &pt, &dist);
      if (roCalOnlinCore(&l.start, &l.end, &pt) != 0)
        pt = dimgeom::Dist(l.start, pt) <= dimgeom::Dist(l.end, pt) ? l.start : l.end;
      const int side = (x->GetDimAttr() & DIMATTR_SIDE1) ? 0 : 1;
      const DtElement before = span->GetElem(side);
      const DtElement after = roDimPointElem(pt);
      x->SetBasePoint(pt);
      x->SetModifiedFlag(1, 0);
      for (DtElement& e : pDim->m_elems)
        if (IsEqualElem(e, before)) e = after;
      span->SetElem(side, after);
    }
  }
}
