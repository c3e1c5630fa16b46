#include "figure/RoFigBase.h"

IMPLEMENT_DYNCREATE(CRoFigBase, CObject)
IMPLEMENT_DYNCREATE(CRoFigEntity, CRoFigBase)
IMPLEMENT_DYNCREATE(CRoFigObject, CRoFigBase)

// Seam: the figure (CRoFig) with its number, path and parts is not built
// yet. Until it is, no CRoFig object exists, so every getter answers as for
// an object without a figure; the figure's issue replaces these bodies.

int CRoFigBase::GetFigNo() const { return -1; }
CString CRoFigBase::GetFigName() const { return CString(); }
CRoFigInt* CRoFigBase::GetFigInt() const { return nullptr; }
CRoDtbCtrl* CRoFigBase::GetDtbCtrl() const { return nullptr; }
CRoViewCtrl* CRoFigBase::GetViewCtrl() const { return nullptr; }
CRoLayerCtrl* CRoFigBase::GetLayerCtrl() const { return nullptr; }
CRoLineStyleCtrl* CRoFigBase::GetLineStyleCtrl() const { return nullptr; }
CRoCharStyleCtrl* CRoFigBase::GetCharStyleCtrl() const { return nullptr; }
CRoFontStyleCtrl* CRoFigBase::GetFontStyleCtrl() const { return nullptr; }
CRoUserLogCtrl* CRoFigBase::GetUserLogCtrl() const { return nullptr; }
CRoExtraDataCtrl* CRoFigBase::GetExtraDataCtrl() const { return nullptr; }
CRoUndoCtrl* CRoFigBase::GetUndoCtrl() const { return nullptr; }
CRoTipInfoCtrl* CRoFigBase::GetTipInfoCtrl() const { return nullptr; }

const CString& CRoFigBase::GetClassString() {
  if (m_strClassName.IsEmpty()) m_strClassName = GetRuntimeClass()->m_lpszClassName;
  return m_strClassName;
}

// Seam: the figure's modified count lives in the figure.
void CRoFigEntity::SetModifiedFlag(int) {}
int CRoFigEntity::IsModified() const { return 0; }

int CRoFigObject::FigClose(CRoFig* pClosing) {
  if (m_pFig == nullptr || m_pFig != pClosing) return 0;
  m_pFig = nullptr;
  return 1;
}
