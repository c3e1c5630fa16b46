#include "automation/AutRoProcCtrl.h"

#include <vector>

#include "automation/AutRoDtbCtrl.h"
#include "automation/AutRoGeometry.h"
#include "automation/AutRoSch.h"
#include "automation/AutRoWorkDtb.h"
#include "base/roVariant.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoWorkDtb.h"
#include "figure/RoFig.h"
#include "figure/RoLayerCtrl.h"

namespace {

// A point argument: false when one is given that is no point object; a null
// argument leaves the default.
bool PointOr(IDispatch* pDispatch, DPoint* pOut) {
  if (pDispatch == nullptr) return true;
  auto* p = brask::aut::Arg<CAutRoDtPoint>(pDispatch);
  if (p == nullptr) return false;
  *pOut = *p->Current();
  return true;
}

}  // namespace

IMPLEMENT_DYNCREATE(CAutRoProcCtrl, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoProcCtrl, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("LayerMode", GetLayerMode, SetLayerMode, VT_I4)
  DISP_FUNCTION("SetData", mSetData, VT_BOOL, VTS(VT_DISPATCH, VT_I4))
  DISP_FUNCTION("SetPrll", mSetPrll, VT_BOOL, VTS(VT_DISPATCH, VT_DISPATCH))
  DISP_FUNCTION("SetZoom", mSetZoom, VT_BOOL, VTS(VT_DISPATCH, VT_DISPATCH, VT_I4))
  DISP_FUNCTION("SetMirr", mSetMirr, VT_BOOL, VTS(VT_DISPATCH))
  DISP_FUNCTION("SetRote", mSetRote, VT_BOOL, VTS(VT_DISPATCH, VT_R8))
  DISP_FUNCTION("Copy", mCopy, VT_I4, VTS(VT_DISPATCH, VT_I4, VT_I4))
  DISP_FUNCTION("Move", mMove, VT_I4, VTS(VT_DISPATCH, VT_I4))
  DISP_FUNCTION_OPT("SetDataDbNo", mSetDataDbNo, VT_BOOL, VTS(VT_DISPATCH, VT_I4, VT_VARIANT), 1)
  DISP_DEFVALUE("ObjTypeName")
  // The type library numbers SetDataDbNo 11: answered there as well.
  brask::DispAtId(11, brask::DispMethod<&ThisClass::mSetDataDbNo>("SetDataDbNo", VT_BOOL,
                                                                 VTS(VT_DISPATCH, VT_I4, VT_VARIANT), 1)),
END_DISPATCH_MAP()

CAutRoProcCtrl::CAutRoProcCtrl() : m_pProc(std::make_unique<CRoProcCtrl>()) { EnableAutomation(); }

CAutRoProcCtrl::~CAutRoProcCtrl() {
  CAutRoCollection::Remove(this);
  m_pProc.reset();
  HoldSearch(nullptr);
}

BSTR CAutRoProcCtrl::GetTypeName() { return brask::aut::TypeName("AutRoProcCtrl"); }

LONG CAutRoProcCtrl::GetLayerMode() { return m_nLayerMode; }
void CAutRoProcCtrl::SetLayerMode(LONG v) {
  if (m_pProc != nullptr) m_nLayerMode = v;
}

BOOL CAutRoProcCtrl::mSetData(IDispatch* roWorkDtb, LONG bBaseLink) {
  if (m_pProc == nullptr) return FALSE;
  if (auto* w = brask::aut::Arg<CAutRoWorkDtb>(roWorkDtb)) {
    CRoWorkDtb* work = w->pGetData();
    if (work == nullptr || m_pProc->SetData(*work, int(bBaseLink)) == 0) return FALSE;
    HoldSearch(nullptr);
    m_pDataFig = work->GetFig();
    m_pDataDtb = work->GetDtbTemp();
    return TRUE;
  }
  if (auto* s = brask::aut::Arg<CAutRoSch>(roWorkDtb)) {
    if (s->pGetData() == nullptr || m_pProc->SetData(s->pGetData()) == 0) return FALSE;
    // The search lives in its object, kept alive while it is the data.
    HoldSearch(s);
    m_pDataFig = m_pProc->GetFigSrc();
    m_pDataDtb = nullptr;
    return TRUE;
  }
  return FALSE;
}

void CAutRoProcCtrl::HoldSearch(CCmdTarget* pSearch) {
  if (pSearch != nullptr) pSearch->ExternalAddRef();
  if (m_pSearch != nullptr) m_pSearch->ExternalRelease();
  m_pSearch = pSearch;
}

BOOL CAutRoProcCtrl::mSetPrll(IDispatch* pSrc, IDispatch* pDir) {
  DPoint from{0.0, 0.0}, to{0.0, 0.0};
  if (m_pProc == nullptr || !PointOr(pSrc, &from) || !PointOr(pDir, &to)) return FALSE;
  return m_pProc->SetPrll(&from, &to) != 0 ? TRUE : FALSE;
}

BOOL CAutRoProcCtrl::mSetZoom(IDispatch* pBase, IDispatch* pFact, LONG dwChar) {
  DPoint base{0.0, 0.0}, fact{1.0, 1.0};
  if (m_pProc == nullptr || !PointOr(pBase, &base) || !PointOr(pFact, &fact)) return FALSE;
  return m_pProc->SetZoom(&base, &fact, DWORD(dwChar)) != 0 ? TRUE : FALSE;
}

BOOL CAutRoProcCtrl::mSetMirr(IDispatch* pLine) {
  auto* l = brask::aut::Arg<CAutRoDtLine>(pLine);
  if (m_pProc == nullptr || l == nullptr) return FALSE;
  const DtLine axis = *l->pGetData();
  return m_pProc->SetMirr(&axis, 0) != 0 ? TRUE : FALSE;
}

BOOL CAutRoProcCtrl::mSetRote(IDispatch* pPoint, double dAngle) {
  DPoint center{0.0, 0.0};
  if (m_pProc == nullptr || !PointOr(pPoint, &center)) return FALSE;
  return m_pProc->SetRote(&center, dAngle) != 0 ? TRUE : FALSE;
}

bool CAutRoProcCtrl::Target(IDispatch* roFig, LONG nDbNo, CRoFig** ppFig, CRoDtb** ppDtb) {
  CRoFig* fig = brask::aut::FigArg(roFig);
  CRoDtbCtrl* ctrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
  const int no = brask::aut::StoreNo(ctrl, nDbNo);
  if (no < 0) return false;
  *ppFig = fig;
  *ppDtb = ctrl->GetPtr(no);
  return true;
}

bool CAutRoProcCtrl::DataAlive() const {
  if (m_pDataFig == nullptr) return false;
  if (!CAutFigLink::IsOpen(m_pDataFig)) return false;
  const CRoDtbCtrl* ctrl = m_pDataFig->GetDtbCtrl();
  if (ctrl == nullptr) return false;
  if (m_pDataDtb == nullptr) return true;
  for (int no = ctrl->GetNextDtbNo(-1); no >= 0; no = ctrl->GetNextDtbNo(no))
    if (ctrl->GetPtr(no) == m_pDataDtb) return true;
  return false;
}

LONG CAutRoProcCtrl::PrepareTarget(CRoFig* pFig) {
  int layer = -1;
  if (m_nLayerMode != 0) {
    CRoLayerCtrl* layers = pFig->GetLayerCtrl();
    layer = layers != nullptr ? layers->GetActive() : -1;
  }
  m_pProc->SetEchgLayer(layer, 65535);
  return 0;
}

LONG CAutRoProcCtrl::mCopy(IDispatch* roFig, LONG iDbNo, LONG nCount) {
  CRoFig* fig = nullptr;
  CRoDtb* dtb = nullptr;
  if (m_pProc == nullptr || !Target(roFig, iDbNo, &fig, &dtb) || !DataAlive()) return -1;
  PrepareTarget(fig);
  return m_pProc->Copy(fig, dtb, int(nCount));
}

LONG CAutRoProcCtrl::mMove(IDispatch* roFig, LONG iDbNo) {
  CRoFig* fig = nullptr;
  CRoDtb* dtb = nullptr;
  if (m_pProc == nullptr || !Target(roFig, iDbNo, &fig, &dtb) || !DataAlive()) return -1;
  PrepareTarget(fig);
  return m_pProc->Move(fig, dtb);
}

BOOL CAutRoProcCtrl::mSetDataDbNo(IDispatch* roFig, LONG nDbNo, const VARIANT& elemTbl) {
  CRoFig* fig = nullptr;
  CRoDtb* dtb = nullptr;
  if (m_pProc == nullptr || !Target(roFig, nDbNo, &fig, &dtb)) return FALSE;
  const VARIANT* v = &elemTbl;
  if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal != nullptr) v = v->pvarVal;
  int count = 0;
  CRoVtIntArray numbers;
  if (v->vt & VT_ARRAY) count = vtGetArrayValue(const_cast<VARIANT*>(v), VTARRAY_INT, &numbers);
  std::vector<int> list;
  for (int i = 0; i < count; ++i) list.push_back(numbers.GetAt(i));
  const int ok = list.empty() ? m_pProc->SetData(fig, dtb, nullptr, count < 0 ? count : 0, 0)
                              : m_pProc->SetData(fig, dtb, list.data(), int(list.size()), 0);
  if (ok == 0) return FALSE;
  HoldSearch(nullptr);
  m_pDataFig = fig;
  m_pDataDtb = dtb;
  return TRUE;
}
