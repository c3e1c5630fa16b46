#include "database/RoDtbObject.h"

#include "database/RoDtb.h"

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

// Seam: the store set (CRoDtbCtrl) with its figure and numbered stores is not
// built yet; no store set exists, so binding through one binds no figure and
// no store. The store set's issue replaces these bodies.
void CRoDtbObject::SetDtbCtrl(CRoDtbCtrl* pCtrl) {
  if (pCtrl == nullptr) SetFig(nullptr);
}

void CRoDtbObject::SetDtbNo(CRoDtbCtrl* pCtrl, int n) {
  SetDtbCtrl(pCtrl);
  SetDtbNo(n);
}

void CRoDtbObject::SetDtbNo(int) { SetDtb(nullptr); }

int CRoDtbObject::GetDtbNo() const { return m_pDtb != nullptr ? m_pDtb->GetDtbNo() : -1; }

int CRoDtbObject::GetRecordCount() const { return m_pDtb != nullptr ? m_pDtb->GetRecordCount() : 0; }

CRoDtbObject& CRoDtbObject::operator=(const CRoDtbObject& other) {
  CRoFigObject::operator=(other);
  m_pDtb = other.m_pDtb;
  return *this;
}
