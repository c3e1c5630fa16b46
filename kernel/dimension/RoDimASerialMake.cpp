// Building and editing the chain of a serial angular dimension, and the passes
// that reconcile its shared extension lines and dimension-line tips.
#include <cmath>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalBind.h"
#include "dimension/RoDimASerial.h"
#include "dimension/RoDimArcGeom.h"
#include "dimension/RoDimExtLine.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimTipArrow.h"
#include "figure/RoFig.h"
#include "figure/RoTip.h"
#include "figure/roFigCtrl.h"
#include "geometry/DtArc.h"

namespace {

// Marks a replaced child for removal at the next write.
void Retire(CRoDimEntity* c) {
  c->SetDeleteNext(1);
  c->SetModifiedFlag(1, 0);
  std::memset(c->RefDtbRecord()->GetDtbRecordPtr()->exAttrName, 0,
              sizeof c->RefDtbRecord()->GetDtbRecordPtr()->exAttrName);
}

bool SameLine(const DtLine& a, const DtLine& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.start.x - b.start.x) < t && std::fabs(a.start.y - b.start.y) < t &&
         std::fabs(a.end.x - b.end.x) < t && std::fabs(a.end.y - b.end.y) < t;
}

bool SameAngle(double a, double b) {
  const double d = std::fabs(a - b);
  const double t = roCalErrDistGet();
  return d < t || std::fabs(360.0 - d) < t;
}

}  // namespace

// Building -----------------------------------------------------------------------

CRoDimArc* CRoDimASerial::NewChild(POSITION* pPos, int bHead) {
  auto* c = new (std::nothrow) CRoDimArc(m_pFig);
  if (c == nullptr) return nullptr;
  *pPos = bHead ? AddEntHead(c, 1) : AddEntTail(c, 1);
  return c;
}

int CRoDimASerial::RemoveChild(POSITION pos) {
  CRoDimEntity* c = m_list.GetAt(pos);
  m_list.RemoveAt(pos);
  delete c;
  return 0;
}

int CRoDimASerial::BuildChild(CRoDimArc* c, POSITION pos, int p, int q, int bCircle, const DPoint* pScale) {
  const double r = std::hypot(m_draw.x - m_pVertex->x, m_draw.y - m_pVertex->y);
  if (bCircle) c->SetCircle(*m_pVertex, r, m_bCW);
  if (!c->MakeDimension(m_elems[static_cast<size_t>(p)], m_elems[static_cast<size_t>(q)], *m_pVertex, m_draw, pScale))
    return RemoveChild(pos);
  return 1;
}

int CRoDimASerial::MakeDimension(const DPoint& draw, const DPoint* pScale) {
  m_draw = draw;
  if (pScale != nullptr) SetScale(*pScale);
  if (m_pVertex == nullptr || !SortElem(m_elems)) return 0;
  RemoveAllEnt();
  const int n = GetElemCount();
  for (int i = 0; i + 1 < n; ++i) {
    POSITION pos = nullptr;
    CRoDimArc* c = NewChild(&pos, 0);
    if (c == nullptr) return 0;
    c->SetDimAttr(c->GetDimAttr() | (i == 0 ? DIMATTR_SIDE1 : 0));
    c->SetModifiedFlag(1, 0);
    if (!BuildChild(c, pos, i, i + 1, n >= 3, pScale)) return 0;
  }
  if (m_bCircle) {
    POSITION pos = nullptr;
    CRoDimArc* c = NewChild(&pos, 0);
    if (c == nullptr || !BuildChild(c, pos, n - 1, 0, 0, pScale)) return 0;
  }
  return OptimizeExtLine() == 1 ? OptimizeDimLine() : 0;
}

int CRoDimASerial::MakeDimension(const DPoint& draw, int nMode, const DPoint* pScale) {
  m_draw = draw;
  if (pScale != nullptr) SetScale(*pScale);
  if (m_pVertex == nullptr || !SortElem(m_elems)) return 0;
  RemoveAllEnt();
  const int n = GetElemCount();
  CRoDimArc *first = nullptr, *last = nullptr;
  for (int i = 0; i + 1 < n; ++i) {
    POSITION pos = nullptr;
    CRoDimArc* c = NewChild(&pos, 0);
    if (c == nullptr) return 0;
    if (i == 0) c->SetDimAttr(c->GetDimAttr() | DIMATTR_SIDE1);
    c->SetModifiedFlag(1, 0);
    if (!BuildChild(c, pos, i, i + 1, n >= 3, pScale)) return 0;
    if (first == nullptr) first = c;
    last = c;
  }
  if (m_bCircle) {
    POSITION pos = nullptr;
    CRoDimArc* c = NewChild(&pos, 0);
    if (c == nullptr || !BuildChild(c, pos, n - 1, 0, 0, pScale)) return 0;
    OptimizeExtLine();
    return OptimizeDimLine();
  }
  if (OptimizeExtLine() != 1 || (nMode == 2 && OptimizeDimLine() != 1)) {
    RemoveAllEnt();
    return 0;
  }
  if (nMode == 2) return 1;
  if (nMode == 1 && first != nullptr) {
    first->SetExtDimLine(first == last ? 0x300000 : 0x100000, 0, nullptr, nullptr);
    if (last != first) last->SetExtDimLine(0x200000, 0, nullptr, nullptr);
    for (CRoDimArc* c : {first, last}) {
      CRoDimEntity* m = c->FindDimEntity(DIMATTR_DIMLINE);
      if (m != nullptr) m->SetTip(0, 0);
    }
  }
  const DimInfo* d = GetDimInfo();
  if (d != nullptr && (d->Attr & 0x4)) {
    POSITION pos = m_list.GetHeadPosition();
    while (pos != nullptr) {
      CRoDimEntity* c = m_list.GetNext(pos);
      if (IsAngular(c) && (c->GetDimAttr() & DIMATTR_NARROW)) static_cast<CRoDimArc*>(c)->UpdateTextPosition();
    }
  }
  return 1;
}

int CRoDimASerial::MakeDimension(int nRef, const DPoint& draw, const DPoint* pScale) {
  m_draw = draw;
  if (pScale != nullptr) SetScale(*pScale);
  RemoveAllEnt();
  if (m_pVertex == nullptr || GetElemCount() != 1 || m_elems[0].kind != ROELEM_LINE) return 0;
  POSITION pos = nullptr;
  CRoDimArc* c = NewChild(&pos, 0);
  if (c == nullptr) return 0;
  c->SetDimAttr(c->GetDimAttr() | DIMATTR_SIDE1);
  c->SetModifiedFlag(1, 0);
  c->SetPointCenter(*m_pVertex);
  if (!c->MakeDimension(nRef, roElementBody<DtLine>(m_elems[0]), draw, pScale)) return RemoveChild(pos);
  return OptimizeExtLine() == 1 ? OptimizeDimLine() : 0;
}

// Adding a ray -------------------------------------------------------------------

int CRoDimASerial::AddDimension(const DPoint& p) { return AddDimension(dimarc::PointElem(p)); }
int CRoDimASerial::AddDimension(const DtLine& l) { return AddDimension(dimarc::LineElem(l)); }

int CRoDimASerial::AddDimension(const DtElement& e) {
  if (m_pVertex == nullptr) return 0;
  const double t = roCalErrDistGet();
  if (e.kind == ROELEM_POINT) {
    const DPoint p = roElementBody<DPoint>(e);
    const double dx = std::fabs(p.x - m_pVertex->x), dy = std::fabs(p.y - m_pVertex->y);
    if ((dx < t && dy < t) || std::hypot(dx, dy) < t) return 0;
  }
  const bool closing = GetElemCount() >= 2 && IsEqualElem(e, m_elems[0]);
  if (closing && m_bCircle) return 0;
  CRoDimEntity* head = GetEntHead(DIMATTR_SUBDIM, 1 | 2);
  if (IsAngular(head)) {
    auto* h = static_cast<CRoDimArc*>(head);
    if ((h->GetForm() % 2) != 0 || (h->GetRefFlags() & 3) != 0) return 0;
  }
  int k;
  if (closing) {
    k = GetElemCount();
  } else {
    k = AddElemAndSort(e, 1);
    if (k < 0) return 0;
  }
  const int count = GetElemCount();
  DimTipArrowAttr tmpl{};
  bool hasTmpl = false;
  CRoDimEntity* firstChild = nullptr;
  POSITION fp = m_list.GetHeadPosition();
  while (fp != nullptr && firstChild == nullptr) {
    CRoDimEntity* c = m_list.GetNext(fp);
    if (IsLiveAngular(c)) firstChild = c;
  }
  if (firstChild != nullptr) {
    CRoDimEntity* m = static_cast<CRoDimArc*>(firstChild)->FindDimEntity(DIMATTR_DIMLINE);
    if (m != nullptr && m->IsKindOf(RUNTIME_CLASS(CRoDimTipArrow)))
      hasTmpl = static_cast<CRoDimTipArrow*>(m)->GetTipArrowAttr(&tmpl) != 0;
  }
  auto* N = new (std::nothrow) CRoDimArc(m_pFig);
  if (N == nullptr) return 0;
  POSITION npos = nullptr;
  int p, q;
  if (k == 0) {
    npos = AddEntHead(N, 1);
    p = 0;
    q = 1;
  } else if (closing) {
    npos = AddEntTail(N, 1);
    p = count - 1;
    q = 0;
    m_bCircle = 1;
  } else if (k == count - 1 && m_bCircle) {
    POSITION lastPos = GetEntTailPosition();
    CRoDimEntity* lastChild = GetEntAt(lastPos);
    npos = InsertEntBefore(lastPos, N, 1);
    if (IsAngular(lastChild)) static_cast<CRoDimArc*>(lastChild)->StretchDimension(e, 1);
    p = k - 1;
    q = k;
  } else if (k == count - 1) {
    npos = AddEntTail(N, 1);
    p = k - 1;
    q = k;
  } else {
    POSITION before = FindEntIndex(k - 1);
    CRoDimEntity* prev = before != nullptr ? GetEntAt(before) : nullptr;
    npos = before != nullptr ? InsertEntAfter(before, N, 1) : AddEntTail(N, 1);
    if (IsAngular(prev)) {
      auto* pv = static_cast<CRoDimArc*>(prev);
      pv->StretchDimension(e, 0);
      CRoDimEntity* m = pv->FindDimEntity(DIMATTR_DIMLINE);
      if (m != nullptr && m->IsKindOf(RUNTIME_CLASS(CRoDimTipArrow)))
        hasTmpl = static_cast<CRoDimTipArrow*>(m)->GetTipArrowAttr(&tmpl) != 0;
    }
    p = k;
    q = k + 1;
  }
  const double r = std::hypot(m_draw.x - m_pVertex->x, m_draw.y - m_pVertex->y);
  N->SetCircle(*m_pVertex, r, m_bCW);
  if (!N->MakeDimension(m_elems[static_cast<size_t>(p)], m_elems[static_cast<size_t>(q)], *m_pVertex, m_draw,
                        GetScale())) {
    if (closing) m_bCircle = 0;
    return RemoveChild(npos);
  }
  if (hasTmpl) {
    CRoDimEntity* m = N->FindDimEntity(DIMATTR_DIMLINE);
    if (m != nullptr && m->IsKindOf(RUNTIME_CLASS(CRoDimTipArrow))) {
      // Scales, sizes and size flags as the template has them; the directions stay.
      auto* ta = static_cast<CRoDimTipArrow*>(m);
      DimTipArrowAttr own{};
      ta->GetTipArrowAttr(&own);
      own.ScaleS = tmpl.ScaleS;
      own.ScaleE = tmpl.ScaleE;
      own.SizeFlags = tmpl.SizeFlags;
      own.SizeS = tmpl.SizeS;
      own.SizeE = tmpl.SizeE;
      ta->SetTipArrowAttr(own);
    }
  }
  if (p == 0) {
    N->SetDimAttr(N->GetDimAttr() | DIMATTR_SIDE1);
    N->SetModifiedFlag(1, 0);
  }
  return FinishEdit();
}

int CRoDimASerial::FinishEdit() { return OptimizeExtLine() == 1 ? OptimizeDimLine() : 0; }

// Stretching, opening, moving the arc ------------------------------------------

int CRoDimASerial::StretchDimension(POSITION pos, const DPoint& p, int nSide, int bKeepAngles, int bKeepCircle) {
  return StretchDimension(pos, dimarc::PointElem(p), nSide, bKeepAngles, bKeepCircle);
}

int CRoDimASerial::StretchDimension(POSITION pos, const DtLine& l, int nSide, int bKeepAngles, int bKeepCircle) {
  return StretchDimension(pos, dimarc::LineElem(l), nSide, bKeepAngles, bKeepCircle);
}

int CRoDimASerial::StretchDimension(POSITION pos, const DtElement& e, int nSide, int bKeepAngles, int bKeepCircle) {
  if (pos == nullptr || !IsAngular(GetEntAt(pos))) return 0;
  auto* C = static_cast<CRoDimArc*>(GetEntAt(pos));
  CRoDimEntity* cm = C->FindDimEntity(DIMATTR_DIMLINE);
  if (cm == nullptr) return 0;
  DtArc oldArc{}, newArc{};
  cm->GetArc(&oldArc);
  if (!C->StretchDimension(e, nSide)) return 0;
  cm->GetArc(&newArc);
  bool opened = false;
  if (m_bCircle && !bKeepCircle) {
    if (nSide == 0) {
      POSITION np = pos;
      GetEntNext(np);
      if (np == nullptr) np = GetEntHeadPosition();
      while (np != nullptr && !IsLiveAngular(GetEntAt(np))) GetEntNext(np);
      if (np != nullptr) SetFirst(np);
    } else {
      SetFirst(FindEnt(C));
    }
    m_bCircle = 0;
    opened = true;
  }
  const double turn = CRoDimArc::GetInteriorAngle(newArc) - CRoDimArc::GetInteriorAngle(oldArc);
  POSITION it = m_list.GetHeadPosition();
  while (it != nullptr) {
    CRoDimEntity* x = m_list.GetNext(it);
    if (x == C || !IsAngular(x) || !x->IsValid(1 | 2)) continue;
    auto* X = static_cast<CRoDimArc*>(x);
    if (bKeepAngles) {
      if (!X->Rotate(newArc.center, turn)) return 0;
      continue;
    }
    CRoDimEntity* xm = X->FindDimEntity(DIMATTR_DIMLINE);
    if (xm == nullptr) return 0;
    DtArc xa{};
    xm->GetArc(&xa);
    // A bound arc comes back as the union of the two: an overlapped neighbour is judged by that union.
    DtArc bound = xa, probeOld = xa;
    const int bindNew = roBindArc(1, &xa, &newArc, roCalErrDistGet(), &bound);
    const int bindOld = roBindArc(1, &xa, &oldArc, roCalErrDistGet(), &probeOld);
    const DtElement& follow = nSide != 0 ? C->GetElem(0) : C->GetElem(1);
    if (bindNew == 1) {
      if (!opened && bindOld != 1 && !X->StretchDimension(follow, nSide != 0 ? 0 : 1)) return 0;
      continue;
    }
    DtArc ya = bound;
    if ((ya.flags & 1) != (newArc.flags & 1)) std::swap(ya.start, ya.end);
    ya.flags = static_cast<uint16_t>((ya.flags & ~1) | (newArc.flags & 1));
    double s = 0, en = 0;
    if (roCalArcAngleCCW(&ya, &s, &en) == 0) {
      s = 0;
      en = 360;
    }
    double ns = 0, ne = 0, os = 0, oe = 0;
    roCalArcAngleCCW(&newArc, &ns, &ne);
    roCalArcAngleCCW(&oldArc, &os, &oe);
    const bool candidate = (nSide != 0 && SameAngle(en, ne)) || (nSide == 0 && SameAngle(s, ns)) ||
                           (m_bCircle && nSide == 0 && SameAngle(oe, s)) ||
                           (m_bCircle && nSide != 0 && SameAngle(os, en)) || CDtArc(bound).IsCircle();
    if (!candidate) continue;
    if (CRoDimArc::GetInteriorAngle(bound) > CRoDimArc::GetInteriorAngle(newArc)) {
      if (!X->StretchDimension(follow, nSide != 0 ? 0 : 1)) return 0;
    } else {
      Retire(X);
    }
  }
  Renumber();
  return FinishEdit();
}

void CRoDimASerial::Renumber() {
  CRoDimArc *first = nullptr, *last = nullptr;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* c = m_list.GetNext(pos);
    if (!IsAngular(c) || !c->IsValid(1 | 2)) continue;
    auto* a = static_cast<CRoDimArc*>(c);
    if (first == nullptr) {
      first = a;
      if (!(a->GetDimAttr() & DIMATTR_SIDE1)) {
        a->SetDimAttr(a->GetDimAttr() | DIMATTR_SIDE1);
        a->SetModifiedFlag(1, 0);
      }
    } else if (a->GetDimAttr() & DIMATTR_SIDE1) {
      a->SetDimAttr(a->GetDimAttr() & ~DIMATTR_SIDE1);
      a->SetModifiedFlag(1, 0);
    }
    last = a;
  }
  m_bCircle = (first != nullptr && first != last && IsEqualElem(first->GetElem(0), last->GetElem(1))) ? 1 : 0;
}

int CRoDimASerial::SetFirst(POSITION pos) {
  if (pos == nullptr) return 0;
  CRoDimEntity* F = GetEntAt(pos);
  POSITION it = m_list.GetHeadPosition();
  while (it != nullptr) {
    CRoDimEntity* c = m_list.GetNext(it);
    if (c == F || !IsAngular(c)) continue;
    if ((c->GetDimAttr() & (DIMATTR_SUBDIM | DIMATTR_SIDE1)) == (DIMATTR_SUBDIM | DIMATTR_SIDE1)) {
      c->SetDimAttr(c->GetDimAttr() & ~DIMATTR_SIDE1);
      c->SetModifiedFlag(1, 0);
    }
  }
  if (!IsAngular(F) || !F->IsValid(1 | 2)) return 0;
  if (F->GetDimAttr() & DIMATTR_SIDE1) return 1;
  F->SetDimAttr(F->GetDimAttr() | DIMATTR_SIDE1);
  F->SetModifiedFlag(1, 0);
  while (m_list.GetHead() != F) m_list.AddTail(m_list.RemoveHead());
  return 1;
}

int CRoDimASerial::DeleteDimension(POSITION pos) {
  if (pos == nullptr) return 0;
  if (!m_bCircle) return 1;
  CRoDimEntity* C = GetEntAt(pos);
  if (!IsAngular(C)) return 0;
  Retire(C);
  m_bCircle = 0;
  POSITION next = pos;
  GetEntNext(next);
  // One attempt: a child that cannot become the first leaves the chain open as it is.
  if (next != nullptr) SetFirst(next);
  return FinishEdit();
}

int CRoDimASerial::ModifyDimension(const DPoint& q) {
  if (m_list.IsEmpty() || m_pVertex == nullptr) return 0;
  const double t = roCalErrDistGet();
  const double r2 = std::hypot(q.x - m_pVertex->x, q.y - m_pVertex->y);
  const double r = std::hypot(m_draw.x - m_pVertex->x, m_draw.y - m_pVertex->y);
  if (r2 < t || r < t) return 0;
  const double f = r2 / r;
  if (ZERO(f) || std::fabs(f - 1.0) < t) return 0;
  // All members are checked before any is changed, so that a failure changes nothing.
  std::vector<CRoDimArc*> members;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* c = m_list.GetNext(pos);
    if (IsLiveAngular(c)) members.push_back(static_cast<CRoDimArc*>(c));
  }
  std::vector<CRoDimArc*> copies;
  for (CRoDimArc* m : members) {
    auto* copy = static_cast<CRoDimArc*>(m->Clone());
    if (copy == nullptr || !copy->ModifyDimension(q, &f)) {
      delete copy;
      for (CRoDimArc* c : copies) delete c;
      return 0;
    }
    copies.push_back(copy);
  }
  for (CRoDimArc* c : copies) delete c;
  for (CRoDimArc* m : members) m->ModifyDimension(q, &f);
  SetKindWord(static_cast<unsigned long>(GetEntCount()));
  m_draw = q;
  SetModifiedFlag(1, 0);
  return 1;
}

// Shared extension lines ---------------------------------------------------------

int CRoDimASerial::OptimizeExtLine() {
  std::vector<CRoDimArc*> kids;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* c = m_list.GetNext(pos);
    if (IsLiveAngular(c)) kids.push_back(static_cast<CRoDimArc*>(c));
  }
  for (size_t i = 0; i < kids.size(); ++i) {
    CRoDimArc* A = kids[i];
    POSITION pp = A->GetEntHeadPosition();
    while (pp != nullptr) {
      CRoDimEntity* P = A->GetEntNext(pp);
      if (!(P->GetDimAttr() & DIMATTR_EXTLINE) || !P->IsValid(1 | 2)) continue;
      if (i == 0 && !P->IsVisible()) {
        P->SetInvisible(0);
        P->SetModifiedFlag(1, 0);
        if (m_bCircle && (P->GetDimAttr() & DIMATTR_SIDE1) && kids.size() > 1) {
          CRoDimEntity* q = kids.back()->FindExtLine(1);
          if (q != nullptr) {
            q->SetInvisible(1);
            q->SetModifiedFlag(1, 0);
          }
        }
        continue;
      }
      if (!m_bCircle && (P->GetDimAttr() & DIMATTR_SIDE2) && !P->IsVisible()) {
        P->SetInvisible(0);
        P->SetModifiedFlag(1, 0);
        if (i + 1 == kids.size()) continue;
      }
      DtLine pl{};
      P->GetLine(&pl);
      for (size_t j = i + 1; j < kids.size(); ++j) {
        POSITION qp = kids[j]->GetEntHeadPosition();
        while (qp != nullptr) {
          CRoDimEntity* Q = kids[j]->GetEntNext(qp);
          if (!(Q->GetDimAttr() & DIMATTR_EXTLINE) || !Q->IsValid(1 | 2) || !Q->IsVisible()) continue;
          DtLine ql{};
          Q->GetLine(&ql);
          if (SameLine(pl, ql)) {
            Q->SetInvisible(1);
            Q->SetModifiedFlag(1, 0);
          }
        }
      }
    }
  }
  return 1;
}

// Dimension-line tips ------------------------------------------------------------

int CRoDimASerial::OptimizeSpan(CRoDimArc* S, bool first, bool last, int joint, int st, int et, bool* pJoint,
                                POSITION next) {
  CRoDimEntity* D = S->GetEntHead(DIMATTR_DIMLINE, 1 | 2);
  if (D == nullptr) return 0;
  const bool special = st == 5 || st == 14;
  const bool specialBoth = special && et == st;
  const bool single = first && last;
  unsigned long sideMask = 0, kept = 0;
  if (single) {
    for (int side = 0; side < 2; ++side) {
      CRoDimEntity* x = S->FindExtDimensionLine(side);
      if (x == nullptr) continue;
      const unsigned long bit = side ? DIMATTR_SIDE2 : DIMATTR_SIDE1;
      sideMask |= bit;
      if (x->GetDimAttr() & DIMATTR_TEXTCARRIER) kept = bit;
    }
    if (kept == 0) sideMask = 0;
  }
  if (S->GetDimAttr() & DIMATTR_NARROW) {
    D->SetTip(0, 0);
    if (single) {
      S->SetExtDimLine(0x300000, kept, nullptr, nullptr);
      if (special) D->SetTip(st, st);
    } else if (m_bCircle || (!first && !last)) {
      S->SetExtDimLine(0, 0, nullptr, nullptr);
      if (specialBoth) {
        D->SetTipe(et);
        if (!*pJoint) D->SetTips(st);
      }
    } else if (first) {
      S->SetExtDimLine(0x100000, 0x100000, nullptr, nullptr);
      if (special) D->SetTip(st, 0);
    } else {
      S->SetExtDimLine(0x200000, 0x200000, nullptr, nullptr);
      if (special) {
        D->SetTipe(st);
        if (!*pJoint) D->SetTips(st);
      }
    }
    *pJoint = false;
    CRoDimEntity* n = nullptr;
    while (next != nullptr && n == nullptr) {
      CRoDimEntity* c = m_list.GetNext(next);
      if (IsLiveAngular(c)) n = c;
    }
    if (n != nullptr && (n->GetDimAttr() & DIMATTR_NARROW)) {
      D->SetTipe(joint);
      *pJoint = true;
    } else if (specialBoth) {
      D->SetTipe(et);
    }
  } else if (!single) {
    D->SetTip(st, et);
    S->SetExtDimLine(0, 0, nullptr, nullptr);
  } else {
    if (sideMask == 0) D->SetTip(st, et);
    S->SetExtDimLine(sideMask, kept, nullptr, nullptr);
  }
  S->UpdateTextPosition();
  return 1;
}

int CRoDimASerial::OptimizeDimLine() {
  const DimInfo* d = GetDimInfo();
  if (d == nullptr) return 0;
  int joint = 4;
  CRoTipInfoCtrl* tips = m_pFig != nullptr ? m_pFig->GetTipInfoCtrl() : nullptr;
  if ((tips != nullptr && !(tips->GetTipUsedFlag() & 0x8)) || (d->Attr & 0x80)) joint = 0;
  const int st = d->LineAttr.startTip, et = d->LineAttr.endTip;
  CRoDimEntity *first = nullptr, *last = nullptr;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* c = m_list.GetNext(pos);
    if (!IsAngular(c) || !c->IsValid(1 | 2)) continue;
    if (first == nullptr) first = c;
    last = c;
  }
  bool jointBefore = false;
  pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* c = m_list.GetNext(pos);
    if (!IsLiveAngular(c)) continue;
    OptimizeSpan(static_cast<CRoDimArc*>(c), c == first, c == last, joint, st, et, &jointBefore, pos);
  }
  return 1;
}

// Rebuilding with new settings ---------------------------------------------------

namespace {

// The tip arrow of one role of a child, or null.
CRoDimTipArrow* RoleArrow(CRoDimension* c, unsigned long dwRole) {
  CRoDimEntity* p = c != nullptr ? c->FindDimEntity(dwRole) : nullptr;
  return p != nullptr && p->IsKindOf(RUNTIME_CLASS(CRoDimTipArrow)) ? static_cast<CRoDimTipArrow*>(p) : nullptr;
}

int CountArrows(CRoDimension* c) {
  int n = 0;
  for (unsigned long role : {DIMATTR_DIMLINE, DIMATTR_SIDE1 | DIMATTR_EXTDIMLINE, DIMATTR_SIDE2 | DIMATTR_EXTDIMLINE})
    n += RoleArrow(c, role) != nullptr ? 1 : 0;
  return n;
}

// The new child's arrows take the old child's tips and arrow attributes, role by role.
void KeepArrows(CRoDimension* from, CRoDimension* to) {
  const bool sameCount = CountArrows(from) == CountArrows(to);
  for (unsigned long role : {DIMATTR_DIMLINE, DIMATTR_SIDE1 | DIMATTR_EXTDIMLINE, DIMATTR_SIDE2 | DIMATTR_EXTDIMLINE}) {
    CRoDimTipArrow* a = RoleArrow(from, role);
    CRoDimTipArrow* b = RoleArrow(to, role);
    if (a == nullptr || b == nullptr) continue;
    if (sameCount) {
      int s = 0, e = 0;
      a->GetTip(&s, &e);
      b->SetTip(s, e);
    }
    DimTipArrowAttr attr{};
    a->GetTipArrowAttr(&attr);
    DimTipArrowAttr own{};
    b->GetTipArrowAttr(&own);
    attr.DimAttr = own.DimAttr;
    if (attr.ScaleS == 0.0) attr.ScaleS = 1.0;
    if (attr.ScaleE == 0.0) attr.ScaleE = 1.0;
    b->SetTipArrowAttr(attr);
  }
}

}  // namespace

int CRoDimASerial::ModifyDimension(const DimInfo* pInfo, int bKeepArrows) {
  if (m_list.IsEmpty() || pInfo == nullptr || m_pVertex == nullptr) return 0;
  CRoDimASerial tmp(m_pFig);
  tmp.SetDimInfo(pInfo);
  tmp.m_elems = m_elems;
  tmp.SetPointCenter(*m_pVertex);
  // A closed chain stays closed and keeps its sense.
  tmp.m_bCircle = m_bCircle;
  tmp.m_bCW = m_bCW;
  CRoDimEntity* head = GetEntHead(DIMATTR_SUBDIM, 1 | 2);
  const unsigned long ref = IsAngular(head) ? (static_cast<CRoDimArc*>(head)->GetRefFlags() & 3) : 0;
  int built;
  if (ref != 0) {
    if (tmp.m_elems.size() == 2) tmp.m_elems.erase(tmp.m_elems.begin() + (tmp.m_elems[0].kind != ROELEM_LINE ? 0 : 1));
    built = tmp.MakeDimension(static_cast<int>(ref), m_draw, GetScale());
  } else {
    built = tmp.MakeDimension(m_draw, GetScale());
  }
  if (!built) return 0;
  tmp.SetExAttrDataToRec();
  std::vector<CRoDimension*> olds;
  POSITION pos = m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* c = m_list.GetNext(pos);
    if (IsLiveAngular(c)) olds.push_back(static_cast<CRoDimension*>(c));
  }
  if (bKeepArrows == 1)
    for (size_t i = 0; i < olds.size() && static_cast<int>(i) < tmp.GetDimensionCount(); ++i)
      KeepArrows(olds[i], tmp.FindDimension(static_cast<int>(i)));
  std::vector<std::pair<CString, CString>> texts;
  bool anyText = false;
  for (CRoDimension* c : olds) {
    CRoDimEntity* t = c->FindDimText();
    CString pre, suf;
    if (t != nullptr && t->IsKindOf(RUNTIME_CLASS(CRoDimText))) {
      pre = static_cast<CRoDimText*>(t)->GetPrefix();
      suf = static_cast<CRoDimText*>(t)->GetSuffix();
    }
    anyText = anyText || !pre.IsEmpty() || !suf.IsEmpty();
    texts.emplace_back(pre, suf);
    Retire(c);
  }
  if (m_pParent == nullptr && m_pDimInfo != nullptr) SetDimInfo(tmp.GetDimInfo());
  m_bCircle = tmp.m_bCircle;
  m_bCW = tmp.m_bCW;
  *m_pVertex = *tmp.m_pVertex;
  m_draw = tmp.m_draw;
  m_elems = tmp.m_elems;
  tmp.SetExAttrDataToRec();
  size_t i = 0;
  pos = tmp.m_list.GetHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* c = tmp.m_list.GetNext(pos);
    if (!IsAngular(c)) continue;
    if (anyText && i < texts.size()) {
      CRoDimEntity* t = static_cast<CRoDimArc*>(c)->FindDimText();
      if (t != nullptr && t->IsKindOf(RUNTIME_CLASS(CRoDimText))) {
        if (!texts[i].first.IsEmpty()) static_cast<CRoDimText*>(t)->ModifyPrefix(texts[i].first.GetString());
        if (!texts[i].second.IsEmpty()) static_cast<CRoDimText*>(t)->ModifySuffix(texts[i].second.GetString());
      }
    }
    ++i;
    CRoDimEntity* copy = c->Clone();
    if (copy != nullptr) AddEntTail(copy, 1);
  }
  SetModifiedFlag(1, 0);
  return 1;
}
