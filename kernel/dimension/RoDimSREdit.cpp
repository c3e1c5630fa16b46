// Cumulative dimension: a new layout with given settings, merged into the existing parts so that every
// stored record keeps its identity.
#include <cstring>
#include <vector>

#include "base/roCalBase.h"
#include "dimension/RoDimGeom.h"
#include "dimension/RoDimSR.h"
#include "dimension/RoDimText.h"
#include "geometry/DtPolyLine.h"

namespace RoDimSREdit_detail {

void TakeRecordLook(CRoDimEntity* dst, const CRoDimEntity* src) {
  LinAttr la{};
  src->RefDtbRecord()->GetLineAttr(&la);
  dst->RefDtbRecord()->SetLineAttr(&la);
  dst->RefDtbRecord()->GetDtbRecordPtr()->condition = src->RefDtbRecord()->GetDtbRecordPtr()->condition;
}

void MergeLeader(CRoDimSRPart* P, CRoDimSRPart* TP, int bApplyAttr) {
  CRoDimEntity* L = P->FindLeader();
  CRoDimEntity* TL = TP->FindLeader();
  if (L == nullptr || TL == nullptr) return;
  CDtPolyLine pl;
  if (!TL->GetPolyLine(&pl)) return;
  L->SetPolyLine(pl, TL->GetDimAttr());
  L->SetModifiedFlag(1, 0);
  if (bApplyAttr) TakeRecordLook(L, TL);
  auto* sl = dynamic_cast<CRoDimSRLeader*>(L);
  auto* tl = dynamic_cast<CRoDimSRLeader*>(TL);
  if (sl != nullptr && tl != nullptr) CRoDimSRPart::CopyLeader(sl, tl, false);
}

void MergeArrow(CRoDimSRPart* P, CRoDimSRPart* TP, int bApplyAttr) {
  CRoDimEntity* A = P->FindDimensionLine();
  CRoDimEntity* TA = TP->FindDimensionLine();
  if (A == nullptr || TA == nullptr || !TA->RefDtbRecord()->IsLineType()) return;
  DtLine l{};
  TA->GetLine(&l);
  A->SetLine(&l, 0);
  if (bApplyAttr) TakeRecordLook(A, TA);
}

}  // namespace RoDimSREdit_detail

using namespace RoDimSREdit_detail;

int CRoDimSR::MergeFrom(CRoDimSR& T, const DimInfo& info, int bApplyAttr) {
  DimInfo old;
  std::memset(&old, 0, sizeof old);
  GetDimInfo(&old);
  POSITION tp = T.GetEntHeadPosition();
  while (tp != nullptr) {
    auto* TP = dynamic_cast<CRoDimSRPart*>(T.GetEntNext(tp));
    if (TP == nullptr) continue;
    POSITION pos = GetEntHeadPosition();
    while (pos != nullptr) {
      auto* P = dynamic_cast<CRoDimSRPart*>(GetEntNext(pos));
      if (P == nullptr || !dimgeom::Same(P->GetSpecPoint(), TP->GetSpecPoint())) continue;
      MergeLeader(P, TP, bApplyAttr);
      MergeArrow(P, TP, bApplyAttr);
      auto* t = dynamic_cast<CRoDimText*>(P->FindDimText());
      auto* tt = dynamic_cast<CRoDimText*>(TP->FindDimText());
      if (t != nullptr && tt != nullptr && t->RefDtbRecord()->IsCharType() && tt->RefDtbRecord()->IsCharType()) {
        if (!bApplyAttr) {
          DPoint at{};
          unsigned char hb = 0, vb = 0;
          double angle = 0.0;
          tt->GetText(&at, &hb, &vb, &angle);
          t->SetTextBasePoint(at);
          t->SetTextBase(hb, vb);
          t->RefDtbRecord()->RefDtbRecChar()->info.Slope = angle;
          t->SetModifiedFlag(1, 0);
        } else {
          const bool prefixFromNew = ((old.Attr ^ info.Attr) & 0x40) != 0;
          const CString prefix = prefixFromNew ? tt->GetPrefix() : t->GetPrefix();
          CRoDimTextProc proc;
          proc.SetFakeString(t->RefDtbRecord(), tt->GetDimString(1).GetString(), prefix.GetString(),
                             t->GetSuffix().GetString());
          DimTextAttr a, ta;
          t->GetTextAttr(&a);
          tt->GetTextAttr(&ta);
          a.Fpunder = ta.Fpunder;
          a.DigitsZero = ta.DigitsZero;
          t->SetTextAttr(a);
          if (P->GetDimAttr() & DIMSR_ORIGIN) {
            if (((old.Attr ^ info.Attr) & 0x20) && !(info.Attr & 0x20)) {
              if (DimInfo* ti = T.GetDimInfo()) ti->Attr &= ~0x800u;
              t->SetInvisible(0);
            } else if ((info.Attr & 0x20) && ((old.Attr ^ info.Attr) & 0x800)) {
              t->SetInvisible((info.Attr & 0x800) ? 1 : 0);
            }
          }
        }
      }
      P->m_base = TP->m_base;
      P->m_draw = TP->m_draw;
      P->m_dDimAngle = TP->m_dDimAngle;
      P->m_dExtAngle = TP->m_dExtAngle;
      P->m_nUnderline = TP->m_nUnderline;
      if (!P->IsVisible()) {
        POSITION c = P->GetEntHeadPosition();
        while (c != nullptr) {
          CRoDimEntity* e = P->GetEntNext(c);
          if (e != nullptr) e->SetInvisible(1);
        }
      }
      P->SetModifiedFlag(1, 1);
    }
  }
  return 1;
}

int CRoDimSR::ModifyDimension(const DimInfo& info, int bApplyAttr) {
  if (GetEntCount() < 1) return 0;
  CRoDimSR T(m_pFig);
  T.SetDimInfo(&info);
  T.m_dDimAngle = m_dDimAngle;
  T.m_dExtAngle = m_dExtAngle;
  T.m_nUnderline = m_nUnderline;
  CDPointArray L;
  L.Add(m_base);
  const double tol = dimgeom::Tol();
  for (INT_PTR i = 0; i < m_points.GetSize(); ++i) {
    const DPoint p = m_points.GetAt(i);
    if (std::fabs(p.x - m_base.x) >= tol || std::fabs(p.y - m_base.y) >= tol) L.Add(p);
  }
  DPoint D{};
  if (CheckDrawPoint(m_draw, &D) == 0) return 0;
  CRoDimSRPart* O = OriginPart(true);
  CRoDimEntity* ot = O != nullptr ? O->FindDimText() : nullptr;
  if (O != nullptr && (!O->IsVisible() || (ot != nullptr && !ot->IsVisible()))) {
    std::vector<DPoint> sorted;
    for (INT_PTR i = 0; i < L.GetSize(); ++i) sorted.push_back(L.GetAt(i));
    if (sorted.size() > 1 && !CDPointArray::SortArray(sorted.data(), static_cast<int>(sorted.size()), m_dDimAngle))
      return 0;
    int k = -1;
    for (size_t i = 0; i < sorted.size() && k < 0; ++i)
      if (sorted[i].x == m_base.x && sorted[i].y == m_base.y) k = static_cast<int>(i);
    if (k < 0 || !T.MakeDimension(m_base, D, &m_scale)) return 0;
    if (auto* first = dynamic_cast<CRoDimSRPart*>(T.GetEntHead())) {
      first->SetInvisible(1);
      first->SetModifiedFlag(1, 0);
    }
    for (size_t i = size_t(k) + 1; i < sorted.size(); ++i) T.AddDimension(sorted[i]);
    for (int i = k - 1; i >= 0; --i) T.AddDimension(sorted[size_t(i)]);
  } else if (!T.MakeDimension(L, D, &m_scale)) {
    return 0;
  }
  MergeFrom(T, info, bApplyAttr);
  m_dDimAngle = T.m_dDimAngle;
  m_dExtAngle = T.m_dExtAngle;
  m_base = T.m_base;
  m_draw = T.m_draw;
  m_nUnderline = T.m_nUnderline;
  if (DimInfo* ti = T.GetDimInfo()) SetDimInfo(ti);
  SetModifiedFlag(1, 0);
  return 1;
}
