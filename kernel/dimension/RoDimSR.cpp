// Cumulative dimension: construction, its block, reading it back from its parts (also from the older
// arrangement without a marked origin) and transforms.
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "base/roCalBase.h"
#include "dimension/RoDimGeom.h"
#include "dimension/RoDimSR.h"
#include "dimension/RoDimText.h"
#include "figure/RoFig.h"

IMPLEMENT_DYNCREATE(CRoDimSR, CRoDimension)

namespace RoDimSR_detail {

const DimKindLayout kSRLayout{86, 30, 0, DIMKIND_OLD_10, 20, 62, 84};

}  // namespace RoDimSR_detail

using namespace RoDimSR_detail;

// Construction -------------------------------------------------------------------

CRoDimSR::CRoDimSR() { Defaults(); }

CRoDimSR::CRoDimSR(CRoFig* pFig) : CRoDimension(pFig) { Defaults(); }

CRoDimSR::CRoDimSR(const CRoDimSR& other) : CRoDimension(other) {
  m_base = other.m_base;
  m_draw = other.m_draw;
  m_dDimAngle = other.m_dDimAngle;
  m_dExtAngle = other.m_dExtAngle;
  m_nUnderline = other.m_nUnderline;
  m_points = other.m_points;
}

CRoDimSR& CRoDimSR::operator=(const CRoDimSR& other) {
  if (this != &other) {
    CRoDimension::operator=(other);
    m_base = other.m_base;
    m_draw = other.m_draw;
    m_dDimAngle = other.m_dDimAngle;
    m_dExtAngle = other.m_dExtAngle;
    m_nUnderline = other.m_nUnderline;
    m_points = other.m_points;
  }
  return *this;
}

void CRoDimSR::Defaults() {
  NameNode("SR");
  m_dwDimAttr = DIMSR_ATTR;
  m_bModified = 1;
  m_base = m_draw = DPoint{0.0, 0.0};
  m_dDimAngle = 0.0;
  m_dExtAngle = 90.0;
  m_nUnderline = 0;
  m_points.RemoveAll();
}

CRoDimEntity* CRoDimSR::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimSR(*this);
}

void CRoDimSR::Init(CRoFig* pFig) {
  CRoDimension::Init(pFig);
  Defaults();
}

void CRoDimSR::SetDimAngle(double a, int bNormalize) {
  CRoDimSRPart p;
  p.SetDimAngle(a, bNormalize);
  m_dDimAngle = p.GetDimAngle();
}

int CRoDimSR::GetPoint(CDPointArray* pOut) const {
  if (pOut != nullptr && m_points.GetSize() > 0) *pOut = m_points;
  return GetPointCount();
}

// Block --------------------------------------------------------------------------

int CRoDimSR::GetSRAttr(DimSRAttr* pOut) {
  if (pOut == nullptr) return 0;
  std::memset(pOut, 0, sizeof *pOut);
  dimkind::FillHead(*this, kSRLayout, reinterpret_cast<uint8_t*>(pOut));
  return 1;
}

int CRoDimSR::SetSRAttr(const DimSRAttr& a) {
  const auto* block = reinterpret_cast<const uint8_t*>(&a);
  dimkind::TakeAttrWord(*this, block);
  DimInfo di;
  if (dimkind::HeadSettings(*this, kSRLayout, block, &di)) SetDimInfo(&di);
  return 1;
}

int CRoDimSR::GetExAttrDataFromRec() {
  CRoDimEntityProc* proc = EnsureProc(RUNTIME_CLASS(CRoDimSRProc));
  return dimkind::ReadKindBlock<CRoDimSRProc, DimSRAttr>(proc, m_pRec,
                                                         [this](const DimSRAttr& a) { return SetSRAttr(a); });
}

int CRoDimSR::SetExAttrDataToRec() {
  CRoDimEntityProc* proc = EnsureProc(RUNTIME_CLASS(CRoDimSRProc));
  return dimkind::WriteKindBlock<DimSRAttr>(proc, m_pRec, ProcName(), [this](DimSRAttr* a) { GetSRAttr(a); });
}

// Parts --------------------------------------------------------------------------

CRoDimSRPart* CRoDimSR::NewPart() {
  auto* p = new CRoDimSRPart(m_pFig);
  p->SetParent(this);
  p->SetDimAngle(m_dDimAngle, 1);
  p->SetExtAngle(m_dExtAngle);
  p->SetUnderline(m_nUnderline);
  return p;
}

CRoDimSRPart* CRoDimSR::OriginPart(bool bLast) {
  CRoDimEntity* p = bLast ? GetEntTail(DIMSR_PART | DIMSR_ORIGIN, 0) : GetEntHead(DIMSR_PART | DIMSR_ORIGIN, 1 | 2);
  return dynamic_cast<CRoDimSRPart*>(p);
}

// Reading ------------------------------------------------------------------------

int CRoDimSR::Read(CRoDtbCtrl* pCtrl, int nDtbNo, unsigned long dwElemNo) {
  const int r = CRoDimension::Read(pCtrl, nDtbNo, dwElemNo);
  if (r < 0) return r;
  // The node name is compared by its kind prefix.
  if (!dimkind::IsKindNode(*m_pRec, "SR")) {
    m_pRec->Clear();
    return -1;
  }
  return r;
}

void CRoDimSR::TakeOriginSettings(CRoDimSRPart* O, CRoDimSRLeader* L, bool bOldStyle) {
  DimInfo di;
  std::memset(&di, 0, sizeof di);
  GetDimInfo(&di);
  if (bOldStyle) {
    di.ELExtension = static_cast<float>(L->GetExtension());
    di.ELOffset = static_cast<float>(L->GetOffset());
  } else {
    di.ELExtension = O->m_dExtension;
    di.ELOffset = O->m_dOffset;
    LinAttr la{};
    L->RefDtbRecord()->GetLineAttr(&la);
    di.LineAttr.pen = la.pen;
    di.LineAttr.color = la.color;
    di.LineAttr.style = la.style;
  }
  SetDimInfo(&di);
  auto* T = dynamic_cast<CRoDimText*>(O->GetEntText());
  if (T == nullptr || !T->RefDtbRecord()->IsCharType()) return;
  DimTextAttr ta;
  T->GetTextAttr(&ta);
  di.Fpunder = ta.Fpunder;
  di.DigitsZero = ta.DigitsZero;
  ChrInfo info{};
  T->RefDtbRecord()->GetDtChar(nullptr, &info, nullptr);
  // The text's slope, bases and line spacing follow its placement, not the settings.
  info.Slope = di.CharInfo.Slope;
  info.LineSpace = di.CharInfo.LineSpace;
  info.Attr.Hbase = di.CharInfo.Attr.Hbase;
  info.Attr.Vbase = di.CharInfo.Attr.Vbase;
  di.CharInfo = info;
  di.reserved56 = T->RefDtbRecord()->GetDtbRecordPtr()->charStyle;
  if (!(ta.TextAttr & 1)) di.Attr &= ~1u;
  SetDimInfo(&di);
}

int CRoDimSR::OrderParts(bool bOldStyle) {
  if (GetEntCount() <= 1) return 1;
  int ok = 1;
  std::vector<CRoDimSRPart*> order;
  for (int i = 0; i + 1 < GetPointCount(); ++i) {
    const DPoint p = m_points.GetAt(i);
    CRoDimSRPart* found = nullptr;
    POSITION pos = GetEntTailPosition();
    while (pos != nullptr && found == nullptr) {
      auto* part = dynamic_cast<CRoDimSRPart*>(GetEntPrev(pos));
      if (part != nullptr && part->IsValid(1 | 2) && dimgeom::Same(part->GetSpecPoint(), p)) found = part;
    }
    if (found == nullptr) {
      ok = 0;
      continue;
    }
    order.push_back(found);
    if (bOldStyle && !(found->GetDimAttr() & DIMSR_ORIGIN)) {
      found->m_base = m_base;
      CRoDimSRLeader* L = found->GetEntLeader();
      if (L != nullptr)
        L->SetAttrPoints(L->GetSide(), L->GetTargetPoint(), L->GetExtEndPoint(), m_draw, L->GetDrawPoint());
    }
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    POSITION at = FindEnt(*it);
    if (at == nullptr) continue;
    m_list.RemoveAt(at);
    AddEntHead(*it, 1);
  }
  return ok;
}

int CRoDimSR::AfterReadProc() {
  if (CRoDimension::AfterReadProc() < 0) return -1;
  m_points.RemoveAll();
  CRoDimSRPart* O = dynamic_cast<CRoDimSRPart*>(FindDimEntity(DIMSR_PART | DIMSR_ORIGIN));
  if (O == nullptr) {
    if (m_dwDimAttr & DIMSR_OLDSTYLE) return AfterReadProc2();
    SetDimAttr(m_dwDimAttr | DIMATTR_INVALID);
  }
  const int before = GetEntCount();
  CDPointArray found;
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr) {
    auto* part = dynamic_cast<CRoDimSRPart*>(GetEntNext(pos));
    if (part == nullptr) continue;
    if (!part->IsValid(1))
      SetDimAttr(m_dwDimAttr | DIMATTR_INVALID);
    else
      found.Add(part->GetSpecPoint());
  }
  if (O != nullptr) {
    m_base = O->GetSpecPoint();
    m_draw = O->GetDrawPoint();
    m_dDimAngle = O->GetDimAngle();
    m_dExtAngle = O->GetExtAngle();
    m_nUnderline = O->GetUnderline();
    CRoDimSRLeader* L = O->GetEntLeader();
    if (L != nullptr) TakeOriginSettings(O, L, false);
  }
  if (found.GetSize() > 0) roSortPoint(m_dDimAngle, m_dExtAngle, &found, &m_points);
  if (!OrderParts(false)) SetDimAttr(m_dwDimAttr | DIMATTR_INVALID);
  if (GetEntCount() != before) SetDimAttr(m_dwDimAttr | DIMATTR_INVALID);
  return 0;
}

int CRoDimSR::AfterReadProc2() {
  const int before = GetEntCount();
  CDPointArray found;
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr) {
    auto* part = dynamic_cast<CRoDimSRPart*>(GetEntNext(pos));
    if (part == nullptr) continue;
    if (!part->IsValid(1)) {
      SetDimAttr(m_dwDimAttr | DIMATTR_INVALID);
      continue;
    }
    found.Add(part->GetSpecPoint());
    m_dDimAngle = part->GetDimAngle();
    m_dExtAngle = part->GetExtAngle();
  }
  if (found.GetSize() > 0) roSortPoint(m_dDimAngle, m_dExtAngle, &found, &m_points);
  CRoDimSRPart* O = nullptr;
  if (GetPointCount() > 0) {
    pos = GetEntTailPosition();
    while (pos != nullptr && O == nullptr) {
      auto* part = dynamic_cast<CRoDimSRPart*>(GetEntPrev(pos));
      if (part != nullptr && dimgeom::Same(part->GetSpecPoint(), m_points.GetAt(0))) O = part;
    }
  }
  if (O == nullptr) O = dynamic_cast<CRoDimSRPart*>(GetEntHead());
  CRoDimSRLeader* L = O != nullptr ? O->GetEntLeader() : nullptr;
  if (L == nullptr) {
    SetDimAttr(m_dwDimAttr | DIMATTR_INVALID);
    return 0;
  }
  O->SetDimAttr(O->GetDimAttr() | DIMSR_ORIGIN);
  O->SetModifiedFlag(1, 0);
  const DPoint base = L->GetExtEndPoint();
  L->SetAttrPoints(0, L->GetTargetPoint(), L->GetExtEndPoint(), base, dimgeom::Along(base, m_dDimAngle, 10.0));
  L->SetModifiedFlag(1, 0);
  m_base = L->GetTargetPoint();
  m_draw = base;
  m_nUnderline = L->GetUnderline();
  O->m_base = O->m_draw = base;
  TakeOriginSettings(O, L, true);
  CRoDimEntity* A = O->FindDimensionLine();
  if (A != nullptr && A->IsValid(1)) {
    DPoint p1{}, p2{};
    if (A->GetLine(&p1, &p2)) A->SetLine(p2, p2, 0);
  }
  if (!OrderParts(true)) SetDimAttr(m_dwDimAttr | DIMATTR_INVALID);
  if (GetEntCount() != before) SetDimAttr(m_dwDimAttr | DIMATTR_INVALID);
  return 0;
}

// Transforms: the parts move through their procedures; the members follow the origin and the parts.

void CRoDimSR::RefreshFromParts() {
  CRoDimSRPart* O = OriginPart(false);
  if (O == nullptr) return;
  m_base = O->GetSpecPoint();
  m_draw = O->GetDrawPoint();
  m_dDimAngle = O->GetDimAngle();
  m_dExtAngle = O->GetExtAngle();
  m_points.RemoveAll();
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr) {
    auto* part = dynamic_cast<CRoDimSRPart*>(GetEntNext(pos));
    if (part != nullptr && part->IsValid(1 | 2)) m_points.Add(part->GetSpecPoint());
  }
}

int CRoDimSR::Move(double dx, double dy) {
  const int r = CRoDimension::Move(dx, dy);
  RefreshFromParts();
  return r;
}

int CRoDimSR::Rotate(const DPoint& center, double dDegrees) {
  const int r = CRoDimension::Rotate(center, dDegrees);
  RefreshFromParts();
  return r;
}

int CRoDimSR::Mirror(const DPoint& p1, const DPoint& p2) {
  const int r = CRoDimension::Mirror(p1, p2);
  RefreshFromParts();
  return r;
}

int CRoDimSR::Zoom(const DPoint& center, double sx, double sy) {
  const int r = CRoDimension::Zoom(center, sx, sy);
  RefreshFromParts();
  return r;
}
