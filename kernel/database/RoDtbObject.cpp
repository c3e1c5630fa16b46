#include "database/RoDtbObject.h"

#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"

IMPLEMENT_DYNCREATE(CRoDtbObject, CRoFigObject)

void CRoDtbObject::SetFig(CRoFig* pFig) {
  if (pFig == m_pFig) return;
  SetDtb(nullptr);
  CRoFigObject::SetFig(pFig);
}

int CRoDtbObject::FigClose(CRoFig* pClosing) {
  if (m_pFig == nullptr || m_pFig != pClosing) return 0;
  SetDtb(nullptr);
  m_pFig = nullptr;
  return 1;
}

int CRoDtbObject::DtbClose(CRoDtb* pDtb) {
  if (m_pDtb == nullptr || m_pDtb != pDtb) return 0;
  SetDtb(nullptr);
  return 1;
}

void CRoDtbObject::SetDtbCtrl(CRoDtbCtrl* pCtrl) { SetFig(pCtrl != nullptr ? pCtrl->GetFig() : nullptr); }

void CRoDtbObject::SetDtbNo(CRoDtbCtrl* pCtrl, int n) {
  SetDtbCtrl(pCtrl);
  SetDtb(pCtrl != nullptr ? pCtrl->GetPtr(n) : nullptr);
}

// The figure's own store set answers once the figure class exists (until then
// GetDtbCtrl gives none and the object is left without a store).
void CRoDtbObject::SetDtbNo(int n) {
  CRoDtbCtrl* pCtrl = GetDtbCtrl();
  SetDtb(pCtrl != nullptr ? pCtrl->GetPtr(n) : nullptr);
}

int CRoDtbObject::GetDtbNo() const { return m_pDtb != nullptr ? m_pDtb->GetDtbNo() : -1; }

int CRoDtbObject::GetRecordCount() const { return m_pDtb != nullptr ? m_pDtb->GetRecordCount() : 0; }

CRoDtbObject& CRoDtbObject::operator=(const CRoDtbObject& other) {
  CRoFigObject::operator=(other);
  m_pDtb = other.m_pDtb;
  return *this;
}
