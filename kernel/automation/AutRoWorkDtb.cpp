#include "automation/AutRoWorkDtb.h"

#include "automation/AutRoDtbCtrl.h"
#include "automation/AutRoGeometry.h"
#include "base/roVariant.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoDtbTemp.h"
#include "figure/RoFig.h"
#include "figure/RoLayerCtrl.h"

namespace {

constexpr LONG kUnboundWrite = -9;
constexpr LONG kNoPoint = -8;

// Whether the store set holds the store (compared as pointers only: the
// store may be gone).
bool HoldsStore(const CRoDtbCtrl* pCtrl, const CRoDtb* pDtb) {
  if (pCtrl == nullptr) return false;
  for (int no = pCtrl->GetNextDtbNo(-1); no >= 0; no = pCtrl->GetNextDtbNo(no))
    if (pCtrl->GetPtr(no) == pDtb) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// CAutRoWorkDtb

IMPLEMENT_DYNCREATE(CAutRoWorkDtb, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoWorkDtb, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Condition", GetCondition, SetCondition, VT_I4)
  DISP_PROPERTY("ColorNo", GetColorNo, SetColorNo, VT_I4)
  DISP_PROPERTY("Order", GetOrder, SetOrder, VT_I4)
  DISP_METHOD("Close", mClose, VT_BOOL)
  DISP_FUNCTION("Open", mOpen, VT_I4, VTS(VT_DISPATCH, VT_I4, VT_I4, VT_I4))
  DISP_METHOD("GetCount", mGetCount, VT_I4)
  DISP_FUNCTION("Read", mRead, VT_DISPATCH, VTS(VT_I4))
  DISP_FUNCTION("GetBaseLink", mGetBaseLink, VT_VARIANT, VTS(VT_I4))
  DISP_METHOD("GetDtbNo", mGetDtbNo, VT_I4)
  DISP_FUNCTION("RemoveAll", mRemoveAll, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("Write", mWrite, VT_I4, VTS(VT_DISPATCH, VT_I4, VT_I4, VT_I4))
  DISP_FUNCTION("Draw", mDraw, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("Erase", mErase, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("Back", mBack, VT_BOOL, VTS(VT_I4))
  DISP_METHOD("Pack", mPack, VT_BOOL)
  DISP_METHOD("Sleep", mSleep, VT_BOOL)
  DISP_METHOD("Resume", mResume, VT_BOOL)
  DISP_FUNCTION("Delete", mDelete, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("SetBaseLink", mSetBaseLink, VT_BOOL, VTS(VT_I4, VT_I4, VT_I4, VT_I4))
  DISP_FUNCTION("FindBaseLink", mFindBaseLink, VT_I4, VTS(VT_I4, VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoWorkDtb::CAutRoWorkDtb() : m_pWork(new CRoWorkDtb(6, 0x10002, 1)), m_bOwn(TRUE) { EnableAutomation(); }

CAutRoWorkDtb::CAutRoWorkDtb(CRoWorkDtb* pWork, BOOL bOwn) : m_pWork(pWork), m_bOwn(bOwn) { EnableAutomation(); }

CAutRoWorkDtb::~CAutRoWorkDtb() {
  CAutRoCollection::Remove(this);
  if (m_bOwn && m_pWork != nullptr) delete Checked(m_pWork);
}

CRoWorkDtb* CAutRoWorkDtb::Checked(CRoWorkDtb* pWork) {
  if (pWork == nullptr) return nullptr;
  CRoFig* fig = pWork->GetFig();
  if (fig == nullptr || pWork->GetDtbTemp() == nullptr) return pWork;
  // A drawing kept out of the list of open drawings cannot be followed.
  if (CRoFig::m_bNotUseLstFig != 0 && !CAutFigLink::IsOpen(fig)) return pWork;
  if (!CAutFigLink::IsOpen(fig) || !HoldsStore(fig->GetDtbCtrl(), pWork->GetDtbTemp())) pWork->SetFig(nullptr);
  return pWork;
}

CRoWorkDtb* CAutRoWorkDtb::pGetData() { return Checked(m_pWork); }

CRoDtbTemp* CAutRoWorkDtb::OpenStore() {
  CRoWorkDtb* w = pGetData();
  return w != nullptr ? w->GetDtbTemp() : nullptr;
}

BSTR CAutRoWorkDtb::GetTypeName() { return brask::aut::TypeName("AutRoWorkDtb"); }

LONG CAutRoWorkDtb::GetCondition() {
  CRoWorkDtb* w = pGetData();
  return w != nullptr ? LONG(w->GetCondition()) : 0;
}
void CAutRoWorkDtb::SetCondition(LONG v) {
  if (CRoWorkDtb* w = pGetData()) w->SetCondition(DWORD(v));
}
LONG CAutRoWorkDtb::GetColorNo() {
  CRoWorkDtb* w = pGetData();
  return w != nullptr ? w->GetColorNo() : 0;
}
void CAutRoWorkDtb::SetColorNo(LONG v) {
  if (CRoWorkDtb* w = pGetData()) w->SetColorNo(int(v));
}
LONG CAutRoWorkDtb::GetOrder() {
  CRoWorkDtb* w = pGetData();
  return w != nullptr ? w->GetOrder() : 0;
}
void CAutRoWorkDtb::SetOrder(LONG v) {
  if (CRoWorkDtb* w = pGetData()) w->SetOrder(int(v));
}

BOOL CAutRoWorkDtb::mClose() {
  CRoWorkDtb* w = pGetData();
  if (w == nullptr) return FALSE;
  w->Close();
  return TRUE;
}

LONG CAutRoWorkDtb::mOpen(IDispatch* roFig, LONG nOrder, LONG nDrawColor, LONG nCondition) {
  CRoWorkDtb* w = pGetData();
  if (w == nullptr) return -1;
  CRoFig* fig = brask::aut::FigArg(roFig);
  if (fig == nullptr) return -1;
  return w->Open(fig, int(nOrder), int(nDrawColor), DWORD(nCondition));
}

LONG CAutRoWorkDtb::mGetCount() {
  CRoWorkDtb* w = pGetData();
  return w != nullptr ? w->GetCount() : -1;
}

IDispatch* CAutRoWorkDtb::mRead(LONG nElemNo) {
  CRoWorkDtb* w = pGetData();
  if (w == nullptr || w->GetDtbTemp() == nullptr || nElemNo < 1) return nullptr;
  CRoDtbRecord rec;
  if (w->Read(int(nElemNo), &rec, nullptr, nullptr, nullptr, nullptr) < 0) return nullptr;
  return brask::aut::NewRecordObject(rec);
}

VARIANT CAutRoWorkDtb::mGetBaseLink(LONG nElemNo) {
  VARIANT result;
  VariantInit(&result);
  CRoDtbTemp* t = OpenStore();
  int v[3] = {0, 0, 0};
  if (t == nullptr || t->GetBaseLink(int(nElemNo), nullptr, &v[0], &v[1], &v[2]) != 1) return result;
  CRoVtIntArray values;
  for (int x : v) values.Add(x);
  vtSetArrayValue(&result, VTARRAY_INT | VTARRAY_OF_VARIANTS, &values);
  return result;
}

LONG CAutRoWorkDtb::mGetDtbNo() {
  CRoWorkDtb* w = pGetData();
  return w != nullptr && w->GetDtbTemp() != nullptr ? w->GetDtbNo() : -1;
}

BOOL CAutRoWorkDtb::mRemoveAll(LONG bErase) {
  CRoWorkDtb* w = pGetData();
  if (w == nullptr) return FALSE;
  if (bErase != 0)
    w->DeleteAll();
  else if (CRoDtbTemp* t = w->GetDtbTemp())
    t->RemoveAll();
  return TRUE;
}

LONG CAutRoWorkDtb::mWrite(IDispatch* dtbRec, LONG nBaseDtbNo, LONG nBaseElemNo, LONG bOpDiv) {
  CRoWorkDtb* w = pGetData();
  if (w == nullptr) return kUnboundWrite;
  if (dtbRec == nullptr) {
    // Only a record that is there is copied (linked): a missing one would
    // leave a slot reading through to nothing.
    CRoDtbCtrl* ctrl = w->GetDtbTemp() != nullptr ? w->GetDtbCtrl() : nullptr;
    CRoDtbRecord base;
    if (ctrl == nullptr || nBaseDtbNo < 0 || !brask::aut::ReadOne(ctrl, int(nBaseDtbNo), nBaseElemNo, &base)) return -1;
    return w->Write(int(nBaseDtbNo), int(nBaseElemNo), int(bOpDiv));
  }
  CRoDtbRecord* rec = brask::aut::RecordArg(dtbRec);
  if (rec == nullptr) return -1;
  return w->Write(*rec, int(nBaseDtbNo), int(nBaseElemNo), int(bOpDiv));
}

BOOL CAutRoWorkDtb::mDraw(LONG nElemNo) {
  CRoWorkDtb* w = pGetData();
  return w != nullptr ? w->Draw(int(nElemNo)) : FALSE;
}
BOOL CAutRoWorkDtb::mErase(LONG nElemNo) {
  CRoWorkDtb* w = pGetData();
  return w != nullptr ? w->Erase(int(nElemNo)) : FALSE;
}
BOOL CAutRoWorkDtb::mBack(LONG nOpNum) {
  CRoWorkDtb* w = pGetData();
  return w != nullptr ? w->Back(int(nOpNum)) : FALSE;
}
BOOL CAutRoWorkDtb::mPack() {
  CRoWorkDtb* w = pGetData();
  return w != nullptr ? w->Pack() : FALSE;
}
BOOL CAutRoWorkDtb::mSleep() {
  CRoWorkDtb* w = pGetData();
  return w != nullptr ? w->Sleep() : FALSE;
}
BOOL CAutRoWorkDtb::mResume() {
  CRoWorkDtb* w = pGetData();
  return w != nullptr ? w->Resume() : FALSE;
}
BOOL CAutRoWorkDtb::mDelete(LONG nElemNo) {
  CRoWorkDtb* w = pGetData();
  return w != nullptr ? w->Delete(int(nElemNo)) : FALSE;
}

BOOL CAutRoWorkDtb::mSetBaseLink(LONG nElemNo, LONG nBaseDtbNo, LONG nBaseElemNo, LONG bOpDiv) {
  CRoDtbTemp* t = OpenStore();
  if (t == nullptr) return FALSE;
  return t->SetBaseLink(int(nElemNo), 0, int(nBaseDtbNo), int(nBaseElemNo), int(bOpDiv));
}

LONG CAutRoWorkDtb::mFindBaseLink(LONG nBaseDtbNo, LONG nBaseElemNo) {
  CRoWorkDtb* w = pGetData();
  if (w == nullptr) return -1;
  CRoDtbTemp* t = w->GetDtbTemp();
  return t != nullptr ? t->FindBaseLinkToElemNo(int(nBaseDtbNo), int(nBaseElemNo)) : 0;
}

// ---------------------------------------------------------------------------
// CAutRoInputDtb

IMPLEMENT_DYNCREATE(CAutRoInputDtb, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoInputDtb, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("roWorkDtb", GetroWorkDtb, VT_DISPATCH)
  DISP_FUNCTION("Add", mAdd, VT_I4, VTS(VT_DISPATCH, VT_I4, VT_BOOL))
  DISP_FUNCTION_OPT("Delete", mDelete, VT_BOOL, VTS(VT_VARIANT, VT_I4), 2)
  DISP_METHOD("DeletePointAll", mDeletePointAll, VT_BOOL)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoInputDtb::~CAutRoInputDtb() { CAutRoCollection::Remove(this); }

BSTR CAutRoInputDtb::GetTypeName() { return brask::aut::TypeName("AutRoInputDtb"); }

IDispatch* CAutRoInputDtb::GetroWorkDtb() {
  CRoInputDtb* in = Input();
  if (in == nullptr) return nullptr;
  return brask::aut::HandOut(brask::aut::TryNew<CAutRoWorkDtb>(in, FALSE));
}

LONG CAutRoInputDtb::mAdd(IDispatch* point, LONG nLayerNo, BOOL bOpDiv) {
  CRoInputDtb* in = Input();
  if (in == nullptr) return kUnboundWrite;
  auto* p = brask::aut::Arg<CAutRoDtPoint>(point);
  if (p == nullptr) return kNoPoint;
  int layer = int(nLayerNo);
  if (layer < 0) {
    CRoFig* fig = in->GetFig();
    CRoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
    layer = layers != nullptr ? layers->GetActive() : 0;
  }
  const DPoint pt = *p->Current();
  return in->Add(&pt, layer, bOpDiv != 0 ? 1 : 0);
}

BOOL CAutRoInputDtb::mDelete(const VARIANT& point, LONG nLayerNo) {
  CRoInputDtb* in = Input();
  if (in == nullptr) return FALSE;
  const VARIANT* v = &point;
  if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal != nullptr) v = v->pvarVal;
  switch (v->vt) {
    case VT_EMPTY:
    case VT_ERROR:
      in->DeletePointAll();
      return FALSE;
    case VT_I2:
      return in->Delete(v->iVal) > 0 ? TRUE : FALSE;
    case VT_I4:
      return in->Delete(int(v->lVal)) > 0 ? TRUE : FALSE;
    case VT_DISPATCH: {
      auto* p = brask::aut::Arg<CAutRoDtPoint>(v->pdispVal);
      if (p == nullptr) return FALSE;
      const DPoint pt = *p->Current();
      return in->DeletePoint(&pt, nLayerNo < 0 ? -1 : int(nLayerNo)) > 0 ? TRUE : FALSE;
    }
    default:
      return FALSE;
  }
}

BOOL CAutRoInputDtb::mDeletePointAll() {
  CRoInputDtb* in = Input();
  if (in == nullptr) return FALSE;
  in->DeletePointAll();
  return TRUE;
}
