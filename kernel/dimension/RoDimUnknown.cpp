// Unknown dimension kinds.
#include "dimension/RoDimUnknown.h"

#include <cstring>
#include <new>

#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoArrangeParam.h"
#include "dimension/RoDimEntityProc.h"
#include "dimension/RoDimTextKinds.h"
#include "dimension/RoDimTipArrow.h"
#include "figure/RoFig.h"

IMPLEMENT_DYNCREATE(CRoDimUnknown, CRoDimension)

CRoDimUnknown::CRoDimUnknown() { NameUnknown(); }

CRoDimUnknown::CRoDimUnknown(CRoFig* pFig) : CRoDimension(pFig) { NameUnknown(); }

CRoDimUnknown::CRoDimUnknown(const CRoDimUnknown& other) : CRoDimension(other) {
  m_bSkip = other.m_bSkip;
  m_bSecond = other.m_bSecond;
}

CRoDimUnknown& CRoDimUnknown::operator=(const CRoDimUnknown& other) {
  if (this == &other) return *this;
  CRoDimension::operator=(other);
  m_bSkip = other.m_bSkip;
  m_bSecond = other.m_bSecond;
  return *this;
}

CRoDimEntity* CRoDimUnknown::Clone() {
  SetExAttrDataToRec();
  return new (std::nothrow) CRoDimUnknown(*this);
}

void CRoDimUnknown::NameUnknown() {
  CString name;
  name.Format("%s%s%s", DIM_NODE_BASE, DIM_NODE_DIM, DIM_NODE_UNKNOWN);
  m_pRec->SetDtNode(name.GetString());
}

void CRoDimUnknown::Init(CRoFig* pFig) {
  CRoDimension::Init(pFig);
  m_bSkip = 0;
  m_bSecond = 0;
  NameUnknown();
}

void CRoDimUnknown::DeleteEntityProc() {
  if (m_pRec->GetCondition() & DIM_COND_PROCEDURE) {
    char name[33] = {};
    std::memcpy(name, m_pRec->GetDtbRecordPtr()->exAttrName, 32);
    m_pRec->DelEntityProc(name);
  } else if (!m_pRec->IsExAttrEmpty()) {
    m_pRec->ClearExAttr();
  }
  delete m_pProc;
  m_pProc = nullptr;
  m_pRec->ConditionOFF(DIM_COND_KINDBITS);
  SetModifiedFlag(1, 0);
}

int CRoDimUnknown::GetExAttrDataFromRec() {
  m_pRec->ConditionOFF(DIM_COND_KINDBITS);
  return 1;
}

int CRoDimUnknown::SetExAttrDataToRec() {
  DeleteEntityProc();
  if (m_pRec->IsNodeType()) NameUnknown();
  return 1;
}

// Conversion ------------------------------------------------------------------

// Rewrites the outermost dimension that holds the record as an unknown
// dimension; bReopen writes it back inside the record's father node.
int CRoDimUnknown::ChangeToUnknown(CRoDtbRecord* pRec, int bReopen) {
  if (pRec == nullptr || pRec->GetFig() == nullptr || pRec->GetDtb() == nullptr) return 0;
  CRoDtbCtrl* pCtrl = pRec->GetFig()->GetDtbCtrl();
  const int no = pRec->GetDtbNo();
  if (roGetTopLevelDimNode(pCtrl, no, pRec->GetElemNo()) != pRec->GetElemNo()) return 0;
  CRoDimUnknown dim(pRec->GetFig());
  dim.SetSkipflag(1);
  dim.SetSecondWrite(1);
  // Every child reads as an unknown part, whatever procedure it names.
  if (dim.Read(pCtrl, no, pRec->GetElemNo()) < 0) return 0;
  const int nLayNo = pRec->GetLayNo();
  const DWORD father = pRec->GetLinkFather();
  CRoDtb* pDtb = pCtrl->GetPtr(no);
  if (pDtb == nullptr) return 0;
  // The unknown dimension is written before the old one is deleted, so that
  // a store that can take no more records keeps the dimension as it was.
  const DWORD before = static_cast<DWORD>(pDtb->GetRecordCount());
  dim.RefDtbRecord()->SetElemNo(0);
  int depth = 0;
  if (bReopen && father != 0) depth = pCtrl->NodeBegin(no, father);
  const int r = dim.Write(pCtrl, no, nLayNo);
  if (depth > 0) pCtrl->NodeEnd(no, depth);
  if (r > 0 && pCtrl->Delete(no, pRec->GetElemNo()) > 0) return 1;
  // Takes back what was written.
  for (DWORD a = static_cast<DWORD>(pDtb->GetRecordCount()); a > before; --a) {
    CRoDtbRecord rec;
    if (pCtrl->Read(no, a, &rec) >= 0 && !rec.IsDelete()) pCtrl->Delete(no, a);
  }
  return 0;
}

// Reading ------------------------------------------------------------------------

int CRoDimUnknown::ReadUnknownChildProc(DWORD, CRoDtbRecord* pRec, LONG_PTR lParam) {
  auto* pDim = reinterpret_cast<CRoDimension*>(lParam);
  if (pDim == nullptr || !pDim->IsKindOf(RUNTIME_CLASS(CRoDimUnknown))) return -1;
  auto* self = static_cast<CRoDimUnknown*>(pDim);
  if (IsAncestorNode(self, *pRec)) return -1;
  CRoDimEntityProc* pProc = CRoDimEntityProc::GetRecordProc(pRec);
  const bool arcText = pRec->IsCharType() && pProc != nullptr && pProc->IsKindOf(RUNTIME_CLASS(CRoDimArcTextProc));
  if (arcText || (pProc != nullptr && pProc->IsKindOf(RUNTIME_CLASS(CRoDimTipArrowProc)))) {
    CRoDimEntity* pPart = pProc->CreateDimObject(pRec);
    if (pPart == nullptr) return -1;
    pPart->SetParent(self);
    self->AddEntTail(pPart, 1);
    return 0;
  }
  auto* pEnt = new (std::nothrow) CRoDimUnknown;
  if (pEnt == nullptr) return -1;
  pEnt->Init(self->GetFig());
  pEnt->SetParent(self);
  pEnt->m_bSecond = self->m_bSecond;
  pEnt->SetDtbRecord(*pRec);
  if (pEnt->GetElemNo() == 0) pEnt->ApplyDimInfo();
  self->AddEntTail(pEnt, 0);
  if (pEnt->RefDtbRecord()->IsNodeType()) {
    const int r = pEnt->ReadChild();
    if (r < 0) return r;
  }
  return 0;
}

int CRoDimUnknown::ReadChild() {
  if (!m_pRec->IsNodeType()) return -1;
  if (m_pRec->GetLinkChild() != 0) {
    const int r = m_pRec->LoopChildLink(0x400, ReadUnknownChildProc, reinterpret_cast<LONG_PTR>(this));
    if (r < 0) return r;
  }
  return AfterReadProc();
}

int CRoDimUnknown::AfterReadProc() {
  if (GetParent() == nullptr) SetModifiedFlag(1, 1);
  return 0;
}

// Writing ------------------------------------------------------------------------

int CRoDimUnknown::Write(CRoDtbCtrl* pCtrl, int nDtbNo, int nLayNo) {
  if (pCtrl == nullptr || IsDeleteNext()) return 0;
  const bool outer = GetParent() == nullptr;
  if (outer && m_bSkip && m_bSecond) {
    m_bSkip = 0;
    POSITION pos = GetEntHeadPosition();
    while (pos != nullptr) {
      CRoDimEntity* p = GetEntNext(pos);
      if (p != nullptr && p->RefDtbRecord()->IsNodeType()) m_bSkip = 1;
    }
  }
  const bool isNode = m_pRec->IsNodeType() != 0;
  bool writeOwn = true;
  if (isNode) writeOwn = outer ? m_bSkip == 0 : m_bSecond != 0;
  int r = 1;
  int depth = 0;
  if (writeOwn) {
    m_pRec->SetElemNo(0);
    r = CRoDimEntity::Write(pCtrl, nDtbNo, nLayNo);
    if (r <= 0) return r;
    if (isNode) depth = pCtrl->NodeBegin(nDtbNo, static_cast<DWORD>(r));
  }
  const int own = r;
  for (int pass = 0; pass < (isNode ? 2 : 1) && r >= 1; ++pass) {
    POSITION pos = GetEntHeadPosition();
    while (pos != nullptr && r >= 1) {
      POSITION here = pos;
      CRoDimEntity* p = GetEntNext(pos);
      if (p == nullptr) continue;
      const bool text = p->RefDtbRecord()->IsCharType() != 0;
      if (pass == 0 && (p->IsDeleteNext() || !p->IsVisible())) {
        m_list.RemoveAt(here);
        delete p;
        continue;
      }
      if (isNode && (pass == 0) == text) continue;
      if (p->IsKindOf(RUNTIME_CLASS(CRoDimTipArrow))) {
        r = WriteTipArrow(static_cast<CRoDimTipArrow*>(p), pCtrl, nDtbNo, nLayNo);
        continue;
      }
      if (p->IsKindOf(RUNTIME_CLASS(CRoDimArcText))) {
        // The text and its arc symbol as plain records in the open node.
        CRoDtbRecord rec(*p->RefDtbRecord());
        rec.SetElemNo(0);
        rec.GetDtbRecordPtr()->layer = static_cast<uint16_t>(nLayNo);
        rec.SetFig(pCtrl->GetFig());
        CRoArrangeParam ap;
        ap.Init(rec.GetFig(), nullptr, nullptr);
        CRoDimArcTextProc proc;
        r = proc.Resolve(&rec, &ap, pCtrl, nDtbNo) > 0 ? 1 : 0;
        continue;
      }
      p->RefDtbRecord()->SetElemNo(0);
      r = p->Write(pCtrl, nDtbNo, nLayNo);
    }
  }
  if (depth > 0) pCtrl->NodeEnd(nDtbNo, depth);
  if (r >= 1 && writeOwn && isNode && outer && m_bSkip == 0) {
    RemoveAllEnt();
    const int rr = Read(pCtrl, nDtbNo, static_cast<unsigned long>(own));
    (void)rr;
    return own;
  }
  return r >= 1 ? own : r;
}

int CRoDimUnknown::WriteTipArrow(CRoDimTipArrow* pArrow, CRoDtbCtrl* pCtrl, int nDtbNo, int nLayNo) {
  CRoDtbRecord rec(*pArrow->RefDtbRecord());
  rec.SetElemNo(0);
  rec.GetDtbRecordPtr()->layer = static_cast<uint16_t>(rec.IsAttrType() ? 0xFFFF : nLayNo);
  int s = 0, e = 0;
  rec.GetTip(&s, &e);
  CRoDimTipArrowProc* pProc = CRoDimTipArrowProc::GetTipArrowProc();
  DimTipArrowAttr a;
  const bool scaled = (s != 0 || e != 0) && pProc != nullptr && pProc->GetExAttr(&rec, &a) &&
                      !(a.DimAttr & DIMATTR_INVALID) &&
                      (a.ScaleS != 1.0 || a.ScaleE != 1.0 || a.DirectS == 2 || a.DirectE == 2);
  if (scaled) {
    // Scaled or reversed tips become plain shapes in the open node; the
    // record is in the store's own coordinates already.
    CRoArrangeParam ap;
    ap.Init(rec.GetFig(), nullptr, nullptr);
    rec.SetFig(pCtrl->GetFig());
    return pProc->Resolve(&rec, &ap, pCtrl, nDtbNo) > 0 ? 1 : 0;
  }
  rec.ClearExAttr();
  rec.ConditionOFF(DIM_COND_KINDBITS);
  rec.SetFig(pCtrl->GetFig());
  return pCtrl->Write(nDtbNo, rec);
}

int CRoDimUnknown::Update(CRoDtbCtrl* pCtrl) {
  if (IsDeleteNext()) return Delete(pCtrl, 1);
  if (pCtrl == nullptr) return 0;
  DeleteEntityProc();
  if (CRoDimEntity::Update(pCtrl) == 0) return 0;
  int r = 1;
  POSITION pos = GetEntHeadPosition();
  while (pos != nullptr) {
    POSITION here = pos;
    CRoDimEntity* p = GetEntNext(pos);
    if (p == nullptr || p->GetElemNo() == 0) continue;
    if (p->IsDeleteNext()) {
      p->Delete(pCtrl, 1);
      m_list.RemoveAt(here);
      delete p;
      continue;
    }
    if (p->IsKindOf(RUNTIME_CLASS(CRoDimTipArrow)) || p->IsKindOf(RUNTIME_CLASS(CRoDimArcText))) {
      // Exploded in place under its father's placement.
      CRoDtbRecord rec(*p->RefDtbRecord());
      CRoDimEntityProc* proc = CRoDimEntityProc::GetRecordProc(&rec);
      CRoArrangeParam ap;
      if (!CRoDtbRecord::GetArrangeParamFather(&rec, &ap)) ap.Init(rec.GetFig(), nullptr, nullptr);
      if (proc != nullptr) r = proc->Resolve(&rec, &ap, pCtrl, rec.GetDtbNo()) > 0 ? 1 : 0;
      continue;
    }
    r = p->Update(pCtrl);
    if (r == 0) break;
  }
  if (GetParent() == nullptr && m_bSkip == 0 && m_pRec->IsNodeType()) Read(pCtrl, GetDtbNo(), GetElemNo());
  return r;
}
