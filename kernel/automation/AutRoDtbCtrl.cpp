#include "automation/AutRoDtbCtrl.h"

#include <cstring>
#include <string>

#include "automation/AutRoDtChar.h"
#include "automation/AutRoDtPolyline.h"
#include "automation/AutRoDtbRecord.h"
#include "automation/AutRoHatching.h"
#include "automation/AutRoGeometry.h"
#include "base/roCalBase.h"
#include "base/roVariant.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUndoCtrl.h"
#include "dimension/RoDimension.h"
#include "dimension/RoDimensionProc.h"
#include "entities/RoArrangeCtrl.h"
#include "entities/RoHatching.h"
#include "entities/RoPicture.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoProcCtrl.h"
#include "database/RoDtbRemovals.h"
#include "database/RoElemMask.h"

// ---------------------------------------------------------------------------
// Drawing link

bool CAutFigLink::IsOpen(const CRoFig* pFig) { return brask::aut::FigOpen(pFig); }

void CAutFigLink::Bind(CRoDtbCtrl* pCtrl) {
  m_pCtrl = pCtrl;
  CRoFig* fig = pCtrl != nullptr ? pCtrl->GetFig() : nullptr;
  m_bFollowed = IsOpen(fig);
  m_fig.Set(m_bFollowed ? fig : nullptr);
  m_bOpen = false;
}

CRoDtbCtrl* CAutFigLink::Get() const {
  if (!m_bFollowed) return m_pCtrl;
  const unsigned removals = roDtbRemovalCount();
  if (m_bOpen && m_nOpenAt == removals) return m_pCtrl;
  CRoFig* fig = m_fig.Get();
  m_bOpen = fig != nullptr && fig->GetDtbCtrl() == m_pCtrl;
  m_nOpenAt = removals;
  return m_bOpen ? m_pCtrl : nullptr;
}

// ---------------------------------------------------------------------------
// Shared helpers

namespace brask::aut {

IDispatch* NewRecordObject(const CRoDtbRecord& rec) { return HandOut(TryNew<CAutRoDtbRecord>(rec)); }

CRoDtbRecord* RecordArg(IDispatch* pDispatch) {
  auto* r = Arg<CAutRoDtbRecord>(pDispatch);
  return r != nullptr ? r->GetData() : nullptr;
}

CRoFig* FigArg(IDispatch* pDispatch) {
  auto* f = Arg<CAutRoFig>(pDispatch);
  return f != nullptr ? f->pGetData() : nullptr;
}

bool ReadOne(const CRoDtbCtrl* pCtrl, int nDtbNo, LONG nElemNo, CRoDtbRecord* pRec) {
  return nElemNo >= 1 && pCtrl->Read(nDtbNo, DWORD(nElemNo), pRec) >= 0;
}

int StoreNo(const CRoDtbCtrl* pCtrl, LONG nDtbNo) {
  if (pCtrl == nullptr) return -1;
  const int no = nDtbNo < 0 ? pCtrl->GetActiveDtbNo() : int(nDtbNo);
  return pCtrl->GetPtr(no) != nullptr ? no : -1;
}

}  // namespace brask::aut

using brask::aut::ReadOne;
using brask::aut::StoreNo;

namespace {

constexpr size_t kNodePathMax = 511;

// The ReadRec option as a whole number; 0 when it is missing or no number.
LONG OptionValue(const VARIANT& option) {
  const VARIANT* v = &option;
  if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal != nullptr) v = v->pvarVal;
  VARIANT n;
  VariantInit(&n);
  if (FAILED(VariantChangeType(&n, const_cast<VARIANT*>(v), 0, VT_I4))) return 0;
  return n.lVal;
}

// The node path of WriteNode; empty when it would be too long.
std::string NodePath(const char* lpszName) {
  const std::string name = lpszName != nullptr ? lpszName : "";
  int seps = 0;
  for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 2)) ++seps;
  std::string path = seps == 0 ? "BaseModule::Group::" + name : seps == 1 ? "BaseModule::" + name : name;
  return path.size() <= kNodePathMax ? path : std::string();
}

struct TipScale {
  LONG bInc;
  double dScale;
};

// Scales the arrow tips of one dimension node.
int ScaleDimTips(CRoDtbRecord* pRec, const TipScale& p) {
  CString procName;
  pRec->GetEntityProcName(&procName);
  CRoFigManager* mgr = roGetFigManager();
  auto* proc = mgr != nullptr ? dynamic_cast<CRoDimensionProc*>(mgr->GetEntityProc(procName)) : nullptr;
  if (proc == nullptr) return 0;
  CRoDimEntity* obj = proc->CreateDimObject(pRec);
  auto* dim = dynamic_cast<CRoDimension*>(obj);
  CRoDtbCtrl* ctrl = pRec->GetDtbCtrl();
  if (dim != nullptr && ctrl != nullptr && dim->Read(ctrl, pRec->GetDtbNo(), pRec->GetElemNo()) >= 0) {
    dim->SetScaleTipAll(p.dScale, p.bInc == 0 ? 1 : 0);
    dim->Update(ctrl);
  }
  delete obj;
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// CAutRoDtbCtrl

IMPLEMENT_DYNCREATE(CAutRoDtbCtrl, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoDtbCtrl, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_FUNCTION("IsExist", mIsExist, VT_I4, VTS(VT_BSTR))
  DISP_FUNCTION("StartUndoBlock", mStartUndoBlock, VT_BOOL, VTS(VT_BSTR))
  DISP_METHOD("EndUndoBlock", mEndUndoBlock, VT_BOOL)
  DISP_FUNCTION_OPT("ReadRec", mReadRec, VT_DISPATCH, VTS(VT_I4, VT_I4, VT_VARIANT), 1)
  DISP_FUNCTION("CreateNewRec", mCreateNewRec, VT_DISPATCH, VTS(VT_BSTR))
  DISP_FUNCTION("GetRecordCount", mGetRecordCount, VT_I4, VTS(VT_I4))
  DISP_FUNCTION("Write", mWriteRecord, VT_I4, VTS(VT_I4, VT_DISPATCH))
  DISP_FUNCTION("Update", mUpdateRecord, VT_I4, VTS(VT_I4, VT_I4, VT_DISPATCH))
  DISP_FUNCTION("CreateWork", mCreateWork, VT_I4, VTS(VT_I4, VT_I4, VT_BSTR))
  DISP_FUNCTION("Destroy", mDestroy, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("InsertLink", mInsertLink, VT_BOOL, VTS(VT_I4, VT_I4, VT_I4, VT_I4))
  DISP_FUNCTION("WriteNode", mWriteNode, VT_I4, VTS(VT_I4, VT_BSTR, VT_I4))
  DISP_FUNCTION("NodeBegin", mNodeBegin, VT_I4, VTS(VT_I4, VT_I4))
  DISP_FUNCTION("NodeEnd", mNodeEnd, VT_BOOL, VTS(VT_I4, VT_I4))
  DISP_FUNCTION("RemoveAll", mRemoveAll, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("RecordRect", mGetRecordRect, VT_DISPATCH, VTS(VT_I4, VT_I4, VT_BOOL, VT_I4))
  DISP_FUNCTION("ReadRecord", mReadRecord, VT_DISPATCH, VTS(VT_I4, VT_I4))
  DISP_FUNCTION("WriteRecord", mWriteRecord, VT_I4, VTS(VT_I4, VT_DISPATCH))
  DISP_FUNCTION("DeleteRecord", mDeleteRecord, VT_BOOL, VTS(VT_I4, VT_I4))
  DISP_FUNCTION("UpdateRecord", mUpdateRecord, VT_I4, VTS(VT_I4, VT_I4, VT_DISPATCH))
  DISP_FUNCTION("GetRecordRect", mGetRecordRect, VT_DISPATCH, VTS(VT_I4, VT_I4, VT_I4, VT_I4))
  DISP_FUNCTION("GetDtbNo", mGetDtbNo, VT_I4, VTS(VT_BSTR))
  DISP_FUNCTION("GetFatherUnionInfo", mGetFatherUnionInfo, VT_VARIANT, VTS(VT_I4, VT_I4))
  DISP_FUNCTION("ResolveRecord", mResolveRecord, VT_BOOL, VTS(VT_I4, VT_I4))
  DISP_METHOD("Pack", mPack, VT_BOOL)
  DISP_FUNCTION("ReleaseRecord", mReleaseRecord, VT_BOOL, VTS(VT_I4, VT_I4))
  DISP_FUNCTION("StopDisplay", mStopDisplay, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("StartDisplay", mStartDisplay, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("SetDimTipScale", mSetDimTipScale, VT_EMPTY, VTS(VT_I4, VT_I4, VT_R8, VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoDtbCtrl::CAutRoDtbCtrl(CRoDtbCtrl* pCtrl, CCmdTarget* pOwner) : m_link(pCtrl), m_pOwner(pOwner) {
  EnableAutomation();
  if (m_pOwner != nullptr) m_pOwner->ExternalAddRef();
}

CAutRoDtbCtrl::~CAutRoDtbCtrl() {
  CAutRoCollection::Remove(this);
  if (m_pOwner != nullptr) m_pOwner->ExternalRelease();
}

BSTR CAutRoDtbCtrl::GetTypeName() { return brask::aut::TypeName("AutRoDtbCtrl"); }

LONG CAutRoDtbCtrl::mIsExist(const char* lpszName) {
  CRoDtbCtrl* c = pGetData();
  return c != nullptr ? c->FindName(lpszName) : -1;
}

BOOL CAutRoDtbCtrl::mStartUndoBlock(const char* lpszBlockName) {
  CRoDtbCtrl* c = pGetData();
  if (c == nullptr) return FALSE;
  if (CRoUndoCtrl* undo = c->GetUndoCtrl(); undo != nullptr && undo->IsEnable())
    undo->StartBlock(lpszBlockName != nullptr ? lpszBlockName : "");
  return TRUE;
}

BOOL CAutRoDtbCtrl::mEndUndoBlock() {
  CRoDtbCtrl* c = pGetData();
  if (c == nullptr) return FALSE;
  if (CRoUndoCtrl* undo = c->GetUndoCtrl(); undo != nullptr && undo->IsEnable()) undo->EndBlock(nullptr);
  return TRUE;
}

IDispatch* CAutRoDtbCtrl::mReadRec(LONG nDbNo, LONG nElemNo, const VARIANT& option) {
  return ReadObject(nDbNo, nElemNo, true, OptionValue(option));
}

IDispatch* CAutRoDtbCtrl::mCreateNewRec(const char* lpszTypeName) {
  CCmdTarget* t = CAutRoCollection::CreateAutObject(lpszTypeName);
  if (t == nullptr) return nullptr;
  IDispatch* d = t->GetIDispatch(FALSE);
  if (CAutRoCollection::Find(t) == nullptr) CAutRoCollection::Add(t, d);
  return d;
}

LONG CAutRoDtbCtrl::mGetRecordCount(LONG nDbNo) {
  CRoDtbCtrl* c = pGetData();
  const int no = StoreNo(c, nDbNo);
  return no >= 0 ? c->GetPtr(no)->GetRecordCount() : -1;
}

LONG CAutRoDtbCtrl::mCreateWork(LONG nDrwColor, LONG nCondition, const char* lpszName) {
  CRoDtbCtrl* c = pGetData();
  if (c == nullptr) return -1;
  CString name(lpszName != nullptr ? lpszName : "");
  return c->CreateWork(int(nDrwColor), unsigned(nCondition), name.IsEmpty() ? nullptr : &name);
}

BOOL CAutRoDtbCtrl::mDestroy(LONG iDbNo) {
  CRoDtbCtrl* c = pGetData();
  const int no = StoreNo(c, iDbNo);
  return no >= 0 && c->Destroy(no) != 0 ? TRUE : FALSE;
}

BOOL CAutRoDtbCtrl::mInsertLink(LONG nDtbNo, LONG nFatherNo, LONG nFrontElemNo, LONG nInsertElemNo) {
  CRoDtbCtrl* c = pGetData();
  const int no = StoreNo(c, nDtbNo);
  if (no < 0) return FALSE;
  return c->InsertLink(no, DWORD(nFatherNo), DWORD(nFrontElemNo), DWORD(nInsertElemNo)) != 0 ? TRUE : FALSE;
}

LONG CAutRoDtbCtrl::mWriteNode(LONG nDtbNo, const char* lpszName, LONG nCondition) {
  CRoDtbCtrl* c = pGetData();
  if (c == nullptr) return -1;
  const int no = StoreNo(c, nDtbNo);
  if (no < 0) return -1;
  const std::string path = NodePath(lpszName);
  if (path.empty()) return -1;
  CRoDtbRecord rec;
  rec.SetFig(nullptr);
  rec.SetElemNo(0);
  rec.SetCondition(DWORD(nCondition));
  rec.GetDtbRecordPtr()->layer = 0xFFFF;
  rec.SetDtNode(path.c_str());
  const int n = c->WriteRecord(c->GetPtr(no), rec, 1);
  if (n > 0) c->DrawElem(no, DWORD(n), 1);
  return n;
}

LONG CAutRoDtbCtrl::mNodeBegin(LONG nDtbNo, LONG nNodeNo) {
  CRoDtbCtrl* c = pGetData();
  const int no = StoreNo(c, nDtbNo);
  return no >= 0 ? c->NodeBegin(no, DWORD(nNodeNo)) : -1;
}

BOOL CAutRoDtbCtrl::mNodeEnd(LONG nDtbNo, LONG nLevel) {
  CRoDtbCtrl* c = pGetData();
  const int no = StoreNo(c, nDtbNo);
  return no >= 0 && c->NodeEnd(no, int(nLevel)) != 0 ? TRUE : FALSE;
}

BOOL CAutRoDtbCtrl::mRemoveAll(LONG nDtbNo) {
  CRoDtbCtrl* c = pGetData();
  if (c == nullptr) return FALSE;
  return c->RemoveAll(int(nDtbNo)) != 0 ? TRUE : FALSE;
}

IDispatch* CAutRoDtbCtrl::mReadRecord(LONG nDbNo, LONG nElemNo) { return ReadObject(nDbNo, nElemNo, false, 0); }

IDispatch* CAutRoDtbCtrl::ReadObject(LONG nDbNo, LONG nElemNo, bool bFilter, LONG nOption) {
  CRoDtbCtrl* c = pGetData();
  const int no = StoreNo(c, nDbNo);
  if (no < 0 || nElemNo < 1) return nullptr;
  // Read straight into the new record object's own record.
  auto* obj = brask::aut::TryNew<CAutRoDtbRecord>();
  if (obj == nullptr) return nullptr;
  CRoDtbRecord* rec = obj->GetData();
  bool refused = c->Read(no, DWORD(nElemNo), rec) < 0;
  if (!refused && bFilter) {
    if (rec->IsDelete() && (nOption & 1) == 0) refused = true;
    if (rec->IsNoDisp() && (nOption & 2) == 0) refused = true;
  }
  if (refused) {
    delete obj;
    return nullptr;
  }
  obj->NoteJustRead();
  return brask::aut::HandOut(obj);
}

LONG CAutRoDtbCtrl::mWriteRecord(LONG nDbNo, IDispatch* lpDtbRecord) {
  CRoDtbCtrl* c = pGetData();
  if (c == nullptr) return -1;
  CCmdTarget* t = CAutRoCollection::Find(lpDtbRecord, nullptr);
  if (t == nullptr || t->IsKindOf(RUNTIME_CLASS(CAutRoDtSpline))) return -1;
  // A number outside the store set writes nowhere.
  const int no = StoreNo(c, nDbNo);
  if (CRoDtbRecord* rec = brask::aut::RecordArg(lpDtbRecord)) return no >= 0 ? c->Write(no, *rec) : -1;
  if (t->IsKindOf(RUNTIME_CLASS(CAutRoDtPicture))) {
    // A picture object holding neither an image nor a file holds no picture.
    CRoPicture* picture = static_cast<CAutRoDtPicture*>(t)->GetPicture();
    const char* file = picture != nullptr ? picture->GetFileName() : nullptr;
    if (picture == nullptr || (picture->GetData() == nullptr && (file == nullptr || *file == '\0'))) return -9;
    // The store number alone: the picture's mode bits above it are not the
    // script's to set.
    return no >= 0 ? picture->Write(c, no, 1) : -1;
  }
  // The hatching object writes itself: it lets go of a pattern drawing that
  // has closed first.
  if (t->IsKindOf(RUNTIME_CLASS(CAutRoDtHatching)))
    return no >= 0 ? static_cast<CAutRoDtHatching*>(t)->Build(c, no) : -1;
  return -1;
}

BOOL CAutRoDtbCtrl::mDeleteRecord(LONG nDbNo, LONG nElemNo) {
  CRoDtbCtrl* c = pGetData();
  const int no = StoreNo(c, nDbNo);
  if (no < 0 || nElemNo < 1) return FALSE;
  return c->Delete(no, DWORD(nElemNo)) > 0 ? TRUE : FALSE;
}

LONG CAutRoDtbCtrl::mUpdateRecord(LONG nDbNo, LONG nElemNo, IDispatch* lpDtbRecord) {
  CRoDtbCtrl* c = pGetData();
  if (c == nullptr) return -1;
  if (CRoDtbRecord* rec = brask::aut::RecordArg(lpDtbRecord)) {
    const int no = StoreNo(c, nDbNo);
    if (no < 0) return -1;
    CRoDtbRecord old;
    if (!ReadOne(c, no, nElemNo, &old)) return -1;
    return c->Update(no, DWORD(nElemNo), *rec);
  }
  // A hatching object: its own record, in the drawing it belongs to while
  // that drawing is open.
  if (auto* h = brask::aut::Arg<CAutRoDtHatching>(lpDtbRecord)) return h->Update();
  return -1;
}

IDispatch* CAutRoDtbCtrl::mGetRecordRect(LONG nDtbNo, LONG nLayCondition, BOOL bNoLayScale, LONG uEtypeMask) {
  CRoDtbCtrl* c = pGetData();
  const int no = StoreNo(c, nDtbNo);
  if (no < 0) return nullptr;
  CRoElemMask mask;
  mask.SetBitAllOn(1);
  mask.SetEtype(DWORD(uEtypeMask), 1);
  mask.SetEtype(DWORD(uEtypeMask), 0);
  if ((DWORD(uEtypeMask) & DTB_ETYPE_NODE) == 0) {
    mask.SetNodeGrpOFF(1);
    mask.SetNodeSymOFF(1);
    mask.SetNodeHatOFF(1);
    mask.SetNodeDimOFF(1);
  }
  // The store set measures its top-level records; the flag goes on as the
  // mode (0 leaves the layer scale out, 1 takes it).
  DRect rect{1.0, 1.0, -1.0, -1.0};
  if (c->GetMaxRect(no, &rect, int(nLayCondition), int(bNoLayScale), &mask, nullptr) == 0) return nullptr;
  return brask::aut::NewDetached<CAutRoDRect>(rect);
}

LONG CAutRoDtbCtrl::mGetDtbNo(const char* lpszName) {
  CRoDtbCtrl* c = pGetData();
  if (c == nullptr) return -1;
  const bool empty = lpszName == nullptr || *lpszName == '\0';
  return c->FindName(empty ? DTBCTRL_STANDARD_NAME : lpszName);
}

VARIANT CAutRoDtbCtrl::mGetFatherUnionInfo(LONG nDbNo, LONG nElemNo) {
  VARIANT result;
  VariantInit(&result);
  CRoDtbCtrl* c = pGetData();
  const int no = StoreNo(c, nDbNo);
  if (no < 0 || nElemNo < 1) return result;
  int v[4] = {65535, -1, -1, -1};
  if (c->GetFatherUnionInfo(no, DWORD(nElemNo), &v[0], &v[1], &v[2], &v[3]) == 0) return result;
  CRoVtIntArray values;
  for (int x : v) values.Add(x);
  vtSetArrayValue(&result, VTARRAY_INT | VTARRAY_OF_VARIANTS, &values);
  return result;
}

BOOL CAutRoDtbCtrl::mResolveRecord(LONG nDbNo, LONG nElemNo) {
  CRoDtbCtrl* c = pGetData();
  const int no = StoreNo(c, nDbNo);
  if (no < 0) return FALSE;
  CRoDtbRecord rec;
  if (nElemNo >= 0) return ReadOne(c, no, nElemNo, &rec) && rec.Resolve(nullptr, -1, nullptr) != 0 ? TRUE : FALSE;
  CRoFig* fig = m_link.Fig();
  ArrangeParam a{};
  a.Zoom = DPoint{1.0, 1.0};
  a.Unit = fig != nullptr && fig->GetFigInt() != nullptr ? fig->GetFigInt()->GetUnit() : 1.0;
  CRoProcCtrl proc;
  proc.SetData(fig, c->GetPtr(no));
  proc.Resolve(&a, fig, c->GetPtr(no));
  return TRUE;
}

BOOL CAutRoDtbCtrl::mPack() {
  CRoDtbCtrl* c = pGetData();
  if (c == nullptr || c->Pack(-1, nullptr) == 0) return FALSE;
  if (CRoFig* fig = m_link.Fig()) {
    CRoArrangeCtrl(fig).Pack();
    if (CRoLayerCtrl* layers = fig->GetLayerCtrl()) layers->Modify(-1);
    if (CRoUndoCtrl* undo = fig->GetUndoCtrl()) undo->Reset();
  }
  return TRUE;
}

int CAutRoDtbCtrl::LinkReleaseFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR) {
  pRec->LinkRelease(0);
  return 0;
}

BOOL CAutRoDtbCtrl::mReleaseRecord(LONG nDbNo, LONG nElemNo) {
  CRoDtbCtrl* c = pGetData();
  const int no = StoreNo(c, nDbNo);
  if (no < 0) return FALSE;
  CRoDtbRecord rec;
  if (nElemNo >= 0) return ReadOne(c, no, nElemNo, &rec) && rec.LinkRelease(0) != 0 ? TRUE : FALSE;
  // Every record at every level.
  c->LoopRead(no, 0, &LinkReleaseFunc, 0, 1);
  return TRUE;
}

BOOL CAutRoDtbCtrl::mStopDisplay(LONG nDtbNo) {
  CRoDtbCtrl* c = pGetData();
  const int no = StoreNo(c, nDtbNo);
  return no >= 0 && c->StopDisplay(no) != 0 ? TRUE : FALSE;
}

BOOL CAutRoDtbCtrl::mStartDisplay(LONG nDtbNo) {
  CRoDtbCtrl* c = pGetData();
  const int no = StoreNo(c, nDtbNo);
  return no >= 0 && c->StartDisplay(no) != 0 ? TRUE : FALSE;
}

int CAutRoDtbCtrl::LoopRecordFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  if (lData == 0) return -1;
  if (!pRec->IsNodeType()) return 0;
  const auto& p = *reinterpret_cast<const TipScale*>(lData);
  if (pRec->IsNodeTypeDim()) return ScaleDimTips(pRec, p);
  return pRec->LoopChildLink(0x400, &LoopRecordFunc, lData);
}

void CAutRoDtbCtrl::mSetDimTipScale(LONG nDtbNo, LONG nElemNo, double dScale, LONG bInc) {
  CRoDtbCtrl* c = pGetData();
  const int no = StoreNo(c, nDtbNo);
  if (no < 0 || ZERO(dScale) || dScale < 0.0) return;
  const TipScale p{bInc, dScale};
  if (nElemNo <= 0) {
    // Top-level records only: a node's members are reached through its child
    // chain, so a dimension inside a group is scaled once.
    c->LoopRead(no, DTBCTRL_LOOP_FULL | DTBCTRL_LOOP_TOP, &LoopRecordFunc, reinterpret_cast<LONG_PTR>(&p), 1);
    return;
  }
  const unsigned long top = roGetTopLevelDimNode(c, no, DWORD(nElemNo));
  CRoDtbRecord rec;
  if (top == 0 || c->Read(no, DWORD(top), &rec) < 0) return;
  ScaleDimTips(&rec, p);
}
