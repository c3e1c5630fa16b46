#include "database/RoFigBase.h"

#include "figure/RoFig.h"

IMPLEMENT_DYNCREATE(CRoFigBase, CObject)
IMPLEMENT_DYNCREATE(CRoFigEntity, CRoFigBase)
IMPLEMENT_DYNCREATE(CRoFigObject, CRoFigBase)

int CRoFigBase::GetFigNo() const { return m_pFig != nullptr ? m_pFig->GetNo() : -1; }
CString CRoFigBase::GetFigName() const { return m_pFig != nullptr ? m_pFig->GetPathName() : CString(); }
CRoFigInt* CRoFigBase::GetFigInt() const { return m_pFig != nullptr ? m_pFig->GetFigInt() : nullptr; }
CRoDtbCtrl* CRoFigBase::GetDtbCtrl() const { return m_pFig != nullptr ? m_pFig->GetDtbCtrl() : nullptr; }
CRoViewCtrl* CRoFigBase::GetViewCtrl() const { return m_pFig != nullptr ? m_pFig->GetViewCtrl() : nullptr; }
CRoLayerCtrl* CRoFigBase::GetLayerCtrl() const { return m_pFig != nullptr ? m_pFig->GetLayerCtrl() : nullptr; }
CRoLineStyleCtrl* CRoFigBase::GetLineStyleCtrl() const {
  return m_pFig != nullptr ? m_pFig->GetLineStyleCtrl() : nullptr;
}
CRoCharStyleCtrl* CRoFigBase::GetCharStyleCtrl() const {
  return m_pFig != nullptr ? m_pFig->GetCharStyleCtrl() : nullptr;
}
CRoFontStyleCtrl* CRoFigBase::GetFontStyleCtrl() const {
  return m_pFig != nullptr ? m_pFig->GetFontStyleCtrl() : nullptr;
}
CRoUserLogCtrl* CRoFigBase::GetUserLogCtrl() const { return m_pFig != nullptr ? m_pFig->GetUserLogCtrl() : nullptr; }
CRoExtraDataCtrl* CRoFigBase::GetExtraDataCtrl() const {
  return m_pFig != nullptr ? m_pFig->GetExtraDataCtrl() : nullptr;
}
CRoUndoCtrl* CRoFigBase::GetUndoCtrl() const { return m_pFig != nullptr ? m_pFig->GetUndoCtrl() : nullptr; }
CRoTipInfoCtrl* CRoFigBase::GetTipInfoCtrl() const { return m_pFig != nullptr ? m_pFig->GetTipInfoCtrl() : nullptr; }

DWORD CRoFigBase::GetFigModifiedCount() const { return m_pFig != nullptr ? m_pFig->GetModifiedCount() : 0; }
void CRoFigBase::SetFigModifiedCount(DWORD dwCount) const {
  if (m_pFig != nullptr) m_pFig->SetModifiedCount(dwCount);
}

const CString& CRoFigBase::GetClassString() {
  if (m_strClassName.IsEmpty()) m_strClassName = GetRuntimeClass()->m_lpszClassName;
  return m_strClassName;
}

void CRoFigEntity::SetModifiedFlag(int bOn) {
  if (m_pFig != nullptr) m_pFig->SetModifiedFlag(bOn);
}
int CRoFigEntity::IsModified() const { return m_pFig != nullptr ? m_pFig->IsModified() : 0; }

int CRoFigObject::FigClose(CRoFig* pClosing) {
  if (m_pFig == nullptr || m_pFig != pClosing) return 0;
  m_pFig = nullptr;
  return 1;
}
