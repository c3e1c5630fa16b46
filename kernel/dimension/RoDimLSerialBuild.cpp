// Serial linear dimension construction: the spans from the value elements,
// one more value element for a built dimension, the shared extension lines
// and the tips of the chain.
#include <cmath>
#include <cstring>
#include <memory>

#include "dimension/RoDimExtLine.h"
#include "dimension/RoDimGeom.h"
#include "dimension/RoDimLSerial.h"
#include "dimension/RoDimTipArrow.h"
#include "figure/RoFig.h"
#include "figure/RoTip.h"
#include "figure/roFigCtrl.h"

CRoDimLine* CRoDimLSerial::AddSpan(const DtElement& a, const DtElement& b, CRoDimParamText* pText) {
  auto* d = new CRoDimLine(GetFig());
  POSITION at = AddEntTail(d, 1);
  d->SetParent(this);
  d->SetExtAngle(m_dExtAngle);
  if (d->MakeDimension(a, b, m_pos, m_dDimAngle, GetScale(), pText)) return d;
  if (at != nullptr) m_list.RemoveAt(at);
  delete d;
  return nullptr;
}

int CRoDimLSerial::MakeDimension(const DPoint& pos, double angle, double oblique, int nMode, const DPoint* pScale) {
  const DimInfo* di = GetDimInfo();
  m_pos = pos;
  m_dDimAngle = angle;
  if (pScale != nullptr) SetScale(*pScale);
  if (oblique > -90.0 && oblique < 90.0) m_dExtAngle = 90.0 - oblique;
  if (!SortElem(m_elems)) return 0;
  RemoveAllEnt();
  const int wasDisabled = CRoDimLine::IsDisableNarrowProc();
  int r = 1;
  CRoDimLine* first = nullptr;
  CRoDimLine* last = nullptr;
  for (int i = 0; i + 1 < GetElemCount(); ++i) {
    CRoDimLine* d = AddSpan(m_elems[i], m_elems[i + 1], nullptr);
    if (d == nullptr) {
      r = 0;
      break;
    }
    if (first == nullptr) {
      first = d;
      m_dExtAngle = d->GetExtAngle();
    }
    last = d;
  }
  CRoDimLine::DisableNarrowProc(wasDisabled);
  if (r) OptimizeExtLine();
  if (r && nMode == 2) {
    r = OptimizeDimLine();
  } else if (r) {
    if (nMode == 1 && first != nullptr) {
      first->SetExtDimLine(first == last ? 0x300000ul : 0x100000ul, 0, nullptr, nullptr);
      if (last != first) last->SetExtDimLine(0x200000ul, 0, nullptr, nullptr);
      for (CRoDimLine* d : {first, last}) {
        CRoDimEntity* D = d->FindDimensionLine();
        if (D != nullptr) D->SetTip(0, 0);
      }
    }
    if (di != nullptr && (di->Attr & 0x4)) {
      POSITION pos2 = GetEntHeadPosition();
      while (pos2 != nullptr) {
        CRoDimLine* d = LiveSpan(GetEntNext(pos2));
        if (d != nullptr && (d->GetDimAttr() & DIMATTR_NARROW)) d->UpdateTextPosition();
      }
    }
  }
  if (!r) RemoveAllEnt();
  return r;
}

int CRoDimLSerial::MakeDimension(const DPoint& pos, double angle, const DPoint* pScale) {
  m_pos = pos;
  m_dDimAngle = angle;
  if (pScale != nullptr) SetScale(*pScale);
  if (!SortElem(m_elems)) return 0;
  RemoveAllEnt();
  for (int i = 0; i + 1 < GetElemCount(); ++i) {
    CRoDimLine* d = AddSpan(m_elems[i], m_elems[i + 1], nullptr);
    if (d == nullptr) return 0;
    if (i == 0) m_dExtAngle = d->GetExtAngle();
  }
  if (!OptimizeExtLine()) return 0;
  return OptimizeDimLine();
}

int CRoDimLSerial::MakeDimension(const DtElement& e1, const DtElement& e2, const DPoint& pos, double angle,
                                 const DPoint* pScale, CRoDimParamText* pText) {
  m_pos = pos;
  m_dDimAngle = angle;
  if (pScale != nullptr) SetScale(*pScale);
  m_elems.clear();
  AddElemAndSort(e1, 0);
  AddElemAndSort(e2, 0);
  if (!SortElem(m_elems)) return 0;
  RemoveAllEnt();
  auto* d = new CRoDimLine(GetFig());
  POSITION at = AddEntTail(d, 1);
  d->SetParent(this);
  d->SetExtAngle(m_dExtAngle);
  if (m_dwDimAttr & DIMATTR_ONESIDE) {
    d->SetDimAttr(d->GetDimAttr() | DIMATTR_ONESIDE);
    d->SetModifiedFlag(1, 0);
  }
  if (!d->MakeDimension(m_elems[0], m_elems[1], m_pos, m_dDimAngle, GetScale(), pText)) {
    if (at != nullptr) m_list.RemoveAt(at);
    delete d;
    return 0;
  }
  m_dExtAngle = d->GetExtAngle();
  if (!OptimizeExtLine()) return 0;
  return OptimizeDimLine();
}

int CRoDimLSerial::MakeDimension(const DPoint& p1, const DPoint& p2, const DPoint& pos, double angle,
                                 const DPoint* pScale, CRoDimParamText* pText) {
  return MakeDimension(roDimPointElem(p1), roDimPointElem(p2), pos, angle, pScale, pText);
}

int CRoDimLSerial::AddDimension(const DPoint& p, CRoDimParamText* pText) {
  return AddDimension(roDimPointElem(p), pText);
}

int CRoDimLSerial::AddDimension(const DtLine& l, CRoDimParamText* pText) {
  return AddDimension(roDimLineElem(l), pText);
}

int CRoDimLSerial::AddDimension(const DtElement& e, CRoDimParamText* pText) {
  if ((e.kind != 0 && e.kind != 1) || !IsValid(3)) return 0;
  const std::vector<DtElement> keep = m_elems;
  const int i = AddElemAndSort(e, 1);
  if (i < 0) {
    m_elems = keep;
    return 0;
  }
  const int n = GetElemCount();
  DimTipArrowAttr arrows{};
  bool haveArrows = false;
  auto takeArrows = [&](CRoDimension* span) {
    auto* tip = span != nullptr ? dynamic_cast<CRoDimTipArrow*>(span->FindDimensionLine()) : nullptr;
    if (tip != nullptr) haveArrows = tip->GetTipArrowAttr(&arrows) != 0;
  };
  takeArrows(FindDimension(0));
  auto* span = new CRoDimLine(GetFig());
  CRoDimLine* split = nullptr;
  POSITION at = nullptr;
  DtElement a = e, b = GetElem(i + 1);
  if (i == 0) {
    at = AddEntHead(span, 1);
  } else if (i == n - 1) {
    a = GetElem(n - 2);
    b = e;
    at = AddEntTail(span, 1);
  } else {
    // The span that ran across the new element is shortened; without one there is nothing to split.
    POSITION old = FindEntIndex(i - 1);
    if (old == nullptr) {
      delete span;
      m_elems = keep;
      return 0;
    }
    split = LiveSpan(GetEntAt(old));
    at = InsertEntAfter(old, span, 1);
    takeArrows(split);
  }
  span->SetParent(this);
  span->SetExtAngle(m_dExtAngle);
  // The new span is built before the split one is shortened, so that a refusal leaves both lists as they were.
  bool ok = span->MakeDimension(a, b, m_pos, m_dDimAngle, GetScale(), pText) != 0;
  if (ok && split != nullptr) ok = split->StretchDimension(e, 0) != 0;
  if (!ok) {
    if (at != nullptr) m_list.RemoveAt(at);
    delete span;
    m_elems = keep;
    return 0;
  }
  auto* tip = dynamic_cast<CRoDimTipArrow*>(span->FindDimensionLine());
  if (haveArrows && tip != nullptr) {
    DimTipArrowAttr own{};
    tip->GetTipArrowAttr(&own);
    own.ScaleS = arrows.ScaleS;
    own.ScaleE = arrows.ScaleE;
    own.SizeFlags = arrows.SizeFlags;
    own.SizeS = arrows.SizeS;
    own.SizeE = arrows.SizeE;
    tip->SetTipArrowAttr(own);
  }
  if (!OptimizeExtLine()) return 0;
  return OptimizeDimLine();
}

int CRoDimLSerial::OptimizeExtLine() {
  const double t = dimgeom::Tol();
  auto visibleExt = [](CRoDimEntity* x) {
    return x != nullptr && (x->GetDimAttr() & DIMATTR_EXTLINE) && x->IsValid(3) && x->IsVisible();
  };
  POSITION ps = GetEntHeadPosition();
  while (ps != nullptr) {
    CRoDimLine* S = LiveSpan(GetEntNext(ps));
    if (S == nullptr) continue;
    POSITION px = S->GetEntHeadPosition();
    while (px != nullptr) {
      CRoDimEntity* X = S->GetEntNext(px);
      if (!visibleExt(X)) continue;
      DtLine xl{};
      X->GetLine(&xl);
      POSITION pt = ps;
      while (pt != nullptr) {
        CRoDimLine* T = LiveSpan(GetEntNext(pt));
        if (T == nullptr) continue;
        POSITION py = T->GetEntHeadPosition();
        while (py != nullptr) {
          CRoDimEntity* Y = T->GetEntNext(py);
          if (!visibleExt(Y)) continue;
          DtLine yl{};
          Y->GetLine(&yl);
          if (std::fabs(yl.start.x - xl.start.x) < t && std::fabs(yl.start.y - xl.start.y) < t &&
              std::fabs(yl.end.x - xl.end.x) < t && std::fabs(yl.end.y - xl.end.y) < t)
            Y->SetInvisible(1);
        }
      }
    }
  }
  return 1;
}

int CRoDimLSerial::OptimizeDimLine() {
  const DimInfo* di = GetDimInfo();
  if (di == nullptr) return 0;
  int J = 4;
  CRoFig* pFig = GetFig();
  if (pFig != nullptr && pFig->GetTipInfoCtrl() != nullptr && !(pFig->GetTipInfoCtrl()->GetTipUsedFlag() & 8u)) J = 0;
  if (di->Attr & 0x80) J = 0;
  const int S = di->LineAttr.startTip, E = di->LineAttr.endTip;
  const bool openStart = S == 5 || S == 14;
  const bool openBoth = openStart && E == S;
  CRoDimLine* first = nullptr;
  CRoDimLine* last = nullptr;
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimLine* d = LiveSpan(GetEntNext(pos));
    if (d == nullptr) continue;
    if (first == nullptr) first = d;
    last = d;
  }
  if (first == nullptr) return 1;
  bool joint = false;
  pos = GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimLine* P = LiveSpan(GetEntNext(pos));
    if (P == nullptr) continue;
    CRoDimEntity* D = P->FindDimensionLine();
    if (D == nullptr) continue;
    const bool single = P == first && P == last;
    unsigned long K = 0, L = 0;
    if (single) {
      CRoDimEntity* x1 = P->FindExtDimensionLine(0);
      CRoDimEntity* x2 = P->FindExtDimensionLine(1);
      if (x1 != nullptr) K |= DIMATTR_SIDE1;
      if (x2 != nullptr) K |= DIMATTR_SIDE2;
      if (x1 != nullptr && (x1->GetDimAttr() & DIMATTR_TEXTCARRIER))
        L = DIMATTR_SIDE1;
      else if (x2 != nullptr && (x2->GetDimAttr() & DIMATTR_TEXTCARRIER))
        L = DIMATTR_SIDE2;
      if (L == 0) K = 0;
    }
    if (P->GetDimAttr() & DIMATTR_NARROW) {
      D->SetModifiedFlag(1, 0);
      D->SetTip(0, 0);
      if (single) {
        P->SetExtDimLine(0x300000ul, L, nullptr, nullptr);
        if (openStart) D->SetTip(S, S);
      } else if (P == first) {
        P->SetExtDimLine(0x100000ul, 0x100000ul, nullptr, nullptr);
        if (openStart) D->SetTip(S, 0);
      } else if (P == last) {
        P->SetExtDimLine(0x200000ul, 0x200000ul, nullptr, nullptr);
        if (openStart) {
          D->SetTip(0, S);
          if (!joint) D->SetTips(S);
        }
      } else {
        P->SetExtDimLine(0, 0, nullptr, nullptr);
        if (openBoth) {
          D->SetTipe(E);
          if (!joint) D->SetTips(S);
        }
      }
      joint = false;
      POSITION next = pos;
      CRoDimLine* N = nullptr;
      while (next != nullptr && N == nullptr) N = LiveSpan(GetEntNext(next));
      if (N != nullptr && (N->GetDimAttr() & DIMATTR_NARROW)) {
        D->SetTipe(J);
        joint = true;
      } else if (openBoth) {
        D->SetTipe(E);
      }
    } else if (!single) {
      D->SetTip(S, E);
      P->SetExtDimLine(0, 0, nullptr, nullptr);
    } else {
      if (K == 0) D->SetTip(S, E);
      P->SetExtDimLine(K, L, nullptr, nullptr);
    }
    P->UpdateTextPosition();
  }
  return 1;
}
