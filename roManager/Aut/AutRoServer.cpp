#include "AutRoServer.h"

#include <algorithm>
#include <cstring>

#include "AutRoNavi.h"
#include "automation/AutRoDtbCtrl.h"
#include "automation/AutRoDtbRecord.h"
#include "automation/AutRoFig.h"
#include "automation/AutRoGeometry.h"
#include "automation/AutRoSch.h"
#include "automation/AutRoStyle.h"
#include "automation/AutRoWorkDtb.h"
#include "command/RoCadCommand.h"
#include "command/RoCommand.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "elements/RoElem.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "win/winhandle.h"

using brask::aut::HandOut;
using brask::aut::HandOutOr503;
using brask::aut::TryNew;

namespace {

BSTR Text(const CString& s) { return brask::aut::TypeName(s); }

// Keeps a copy of the text and points the block's slot at it (null for an empty text).
void KeepText(CString* pCopy, const char** ppSlot, const char* text) {
  *pCopy = text != nullptr ? text : "";
  *ppSlot = pCopy->IsEmpty() ? nullptr : static_cast<const char*>(*pCopy);
}

// A view of a store inside a parameter object; it keeps the object alive.
class CAutRoHeldWorkDtb : public CAutRoWorkDtb {
  DECLARE_DYNAMIC(CAutRoHeldWorkDtb)
 public:
  CAutRoHeldWorkDtb(CRoWorkDtb* pWork, CCmdTarget* pOwner) : CAutRoWorkDtb(pWork, FALSE), m_pOwner(pOwner) {
    m_pOwner->ExternalAddRef();
  }
  ~CAutRoHeldWorkDtb() override { m_pOwner->ExternalRelease(); }

 private:
  CCmdTarget* m_pOwner;
};
IMPLEMENT_DYNAMIC(CAutRoHeldWorkDtb, CAutRoWorkDtb)

IDispatch* StoreView(CRoWorkDtb* pWork, CCmdTarget* pOwner) {
  return HandOutOr503(TryNew<CAutRoHeldWorkDtb>(pWork, pOwner));
}

IDispatch* MaskView(CRoElemMask* pMask, CCmdTarget* pOwner) {
  return HandOutOr503(TryNew<CAutRoElemMask>(pMask, pOwner));
}

int ChildElemProc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  CRoElem elem;
  if (pRec->GetElem(&elem)) reinterpret_cast<CRoElemArray*>(lData)->AddElem(elem);
  return 0;
}
// The child elements of a node, closed when the node is a closed loop's.
int ChildElems(const CRoDtbRecord& node, CRoElemArray* pOut) {
  pOut->SetSize(0);
  node.LoopChildLink(0, ChildElemProc, reinterpret_cast<LONG_PTR>(pOut));
  unsigned long flags = 0;
  CRoSchLoop::GetNodeInfoEx(&node, nullptr, &flags, nullptr, nullptr, nullptr);
  pOut->SetClose((flags & CRoSchLoop::kNodeClosed) != 0 ? 1 : 0);
  return pOut->GetCount();
}

VARIANT DispatchVariant(IDispatch* p) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = p;
  return v;
}

IDispatch* NewPoint(const DPoint& p) { return HandOutOr503(TryNew<CAutRoDtPoint>(p)); }

}  // namespace

// CAutRoSvGroup

IMPLEMENT_DYNCREATE(CAutRoSvGroup, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoSvGroup, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("roElemMask", GetroElemMask, VT_DISPATCH)
  DISP_PROPERTY("Operation", GetOperation, SetOperation, VT_I4)
  DISP_PROPERTY("ProcType", GetProcType, SetProcType, VT_I4)
  DISP_PROPERTY("SchLevel", GetSchLevel, SetSchLevel, VT_I4)
  DISP_PROPERTY("bCutEnable", GetbCutEnable, SetbCutEnable, VT_BOOL)
  DISP_PROPERTY_RO("bCutResult", GetbCutResult, VT_BOOL)
  DISP_PROPERTY_RO("roGroupDtb", GetroGroupDtb, VT_DISPATCH)
  DISP_PROPERTY_PARAM("Msg", GetMsg, SetMsg, VT_BSTR, VTS(VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoSvGroup::CAutRoSvGroup() {
  EnableAutomation();
  m_mask.SetBitAllOn(1);
  m_param.roGroupDtb = &m_dtb;
  m_param.Operation = 0x103;
  m_param.ProcType = 0x200000;
  m_param.SchLevel = 0;
  m_param.ElemFilter = &m_mask;
}

CAutRoSvGroup::~CAutRoSvGroup() {
  CAutRoCollection::Remove(this);
  m_param.roGroupDtb = nullptr;
  m_param.ElemFilter = nullptr;
  m_param.CutResult = nullptr;
}

BSTR CAutRoSvGroup::GetTypeName() { return brask::aut::TypeName("AutRoSvGroup"); }
IDispatch* CAutRoSvGroup::GetroElemMask() { return MaskView(&m_mask, this); }
BOOL CAutRoSvGroup::GetbCutEnable() { return m_param.CutResult == &m_nCutResult ? TRUE : FALSE; }
void CAutRoSvGroup::SetbCutEnable(BOOL v) { m_param.CutResult = v ? &m_nCutResult : nullptr; }
BOOL CAutRoSvGroup::GetbCutResult() { return GetbCutEnable() ? m_nCutResult : FALSE; }
IDispatch* CAutRoSvGroup::GetroGroupDtb() { return StoreView(&m_dtb, this); }

BSTR CAutRoSvGroup::GetMsg(LONG id) { return Text(id >= 0 && id < kMsgCount ? m_msg[id] : CString()); }
void CAutRoSvGroup::SetMsg(LONG id, const char* text) {
  if (id >= 0 && id < kMsgCount) KeepText(&m_msg[id], &m_param.Msg[id], text);
}

// CAutRoSvSchLoop

IMPLEMENT_DYNCREATE(CAutRoSvSchLoop, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoSvSchLoop, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("roElemMask", GetroElemMask, VT_DISPATCH)
  DISP_PROPERTY("Operation", GetOperation, SetOperation, VT_I4)
  DISP_PROPERTY("Condition", GetCondition, SetCondition, VT_I4)
  DISP_PROPERTY("ErrDist", GetErrDist, SetErrDist, VT_R8)
  DISP_PROPERTY("OpMode", GetOpMode, SetOpMode, VT_I4)
  DISP_METHOD("Reset", mReset, VT_BOOL)
  DISP_FUNCTION("IsClosed", mIsClosed, VT_BOOL, VTS(VT_I4))
  DISP_METHOD("GetDtbNoFixedLoop", mGetDtbNoFixedLoop, VT_I4)
  DISP_METHOD("GetCountFixedLoop", mGetCountFixedLoop, VT_I4)
  DISP_FUNCTION("GetNodeFixedLoop", mGetNodeFixedLoop, VT_DISPATCH, VTS(VT_I4))
  DISP_FUNCTION("GetNodeInfo", mGetNodeInfo, VT_VARIANT, VTS(VT_DISPATCH))
  DISP_METHOD("GetLoopDtbFixed", mGetLoopDtbFixed, VT_DISPATCH)
  DISP_PROPERTY_PARAM("Msg", GetMsg, SetMsg, VT_BSTR, VTS(VT_I4))
  DISP_FUNCTION("AreaSch", mAreaSch, VT_BOOL, VTS(VT_DISPATCH, VT_I4, VT_I4, VT_DISPATCH, VT_BOOL))
  DISP_FUNCTION("SortFixedLoop", mSortFixedLoop, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("OffsetFixedLoop", mOffsetFixedLoop, VT_I4, VTS(VT_I4, VT_R8, VT_I4, VT_I4))
  DISP_FUNCTION("GetOffsetData", mGetOffsetData, VT_DISPATCH, VTS(VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoSvSchLoop::CAutRoSvSchLoop() {
  EnableAutomation();
  m_mask.SetBitAllOn(1);
  for (int init : {1, 0}) {
    m_mask.SetEtype(0x36, init);
    m_mask.SetNodeSymOFF(init);
    m_mask.SetNodeHatOFF(init);
    m_mask.SetNodePicOFF(init);
    m_mask.SetNodeFigOFF(init);
  }
  m_mask.SetNodeDimOFF(0);
  m_param.SchLoop = &m_loop;
  m_param.Condition = 0x33;
  m_param.ElemFilter = &m_mask;
}

CAutRoSvSchLoop::~CAutRoSvSchLoop() {
  CAutRoCollection::Remove(this);
  m_param.SchLoop = nullptr;
  m_param.ElemFilter = nullptr;
  // The stores close while the drawing still knows them, and the loop search
  // lets go of the search before it goes.
  m_loop.SetFig(nullptr);
  m_loop.Reset();
}

BSTR CAutRoSvSchLoop::GetTypeName() { return brask::aut::TypeName("AutRoSvSchLoop"); }
IDispatch* CAutRoSvSchLoop::GetroElemMask() { return MaskView(&m_mask, this); }

BOOL CAutRoSvSchLoop::mReset() {
  m_sorted.RemoveAll();
  m_sortedElemNo.clear();
  m_order.clear();
  return m_loop.Reset() ? TRUE : FALSE;
}

const CRoElemArray* CAutRoSvSchLoop::SortedAt(LONG nLoopIdx) const {
  if (nLoopIdx < 0 || nLoopIdx >= LONG(m_order.size())) return nullptr;
  return m_sorted.GetDt(m_order[size_t(nLoopIdx)]);
}

int CAutRoSvSchLoop::FixedIndexAt(LONG nLoopIdx) const {
  if (m_sorted.GetCount() == 0) return nLoopIdx >= 0 ? int(nLoopIdx) : -1;
  const CRoElemArray* pLoop = SortedAt(nLoopIdx);
  return pLoop != nullptr ? pLoop->m_nSource : -1;
}

// Unsorted, the index goes to the loop search as it is (a negative one asks
// about the loop being traced). A position outside the sorted loops answers
// FALSE rather than what the loop being traced is.
BOOL CAutRoSvSchLoop::mIsClosed(LONG nLoopIdx) {
  if (m_sorted.GetCount() == 0) return m_loop.IsClosed(int(nLoopIdx)) ? TRUE : FALSE;
  const int index = FixedIndexAt(nLoopIdx);
  return index >= 0 && m_loop.IsClosed(index) ? TRUE : FALSE;
}

LONG CAutRoSvSchLoop::mGetDtbNoFixedLoop() { return m_loop.GetDtbNoFixedLoop(); }
LONG CAutRoSvSchLoop::mGetCountFixedLoop() { return m_loop.GetCountFixedLoop(); }

IDispatch* CAutRoSvSchLoop::mGetNodeFixedLoop(LONG nLoopIdx) {
  const int index = FixedIndexAt(nLoopIdx);
  CRoDtbRecord node;
  if (index < 0 || !m_loop.GetNodeFixedLoop(index, &node)) return nullptr;
  return brask::aut::NewRecordObject(node);
}

VARIANT CAutRoSvSchLoop::mGetNodeInfo(IDispatch* NodeRec) {
  VARIANT empty;
  VariantInit(&empty);
  const CRoDtbRecord* pRec = brask::aut::RecordArg(NodeRec);
  if (pRec == nullptr) return empty;
  CRoElemArray own;
  const CRoElemArray* pLoop = nullptr;
  for (int i = 0; i < m_sorted.GetCount() && pLoop == nullptr; ++i)
    if (m_sortedElemNo[size_t(i)] == pRec->GetElemNo()) pLoop = m_sorted.GetDt(i);
  if (pLoop == nullptr) {
    ChildElems(*pRec, &own);
    pLoop = &own;
  }
  double length = 0, area = 0, product = 0;
  DPoint centroid{0, 0}, moment{0, 0};
  if (!pLoop->Analize(&length, &area, &centroid, &moment, &product)) return empty;
  DRect rect{0, 0, 0, 0};
  pLoop->GetMaxRect(&rect);
  DPoint tip1{0, 0}, tip2{0, 0};
  pLoop->GetTipPoint(&tip1, &tip2);
  VARIANT closed;
  VariantInit(&closed);
  closed.vt = VT_BOOL;
  closed.boolVal = VARIANT_BOOL(pLoop->IsClose() ? 1 : 0);
  // The array holds copies: the objects' own references go with the list.
  brask::aut::CVariantList items(10);
  items.Add(brask::aut::LongVariant(pLoop->GetDir()));
  items.Add(closed);
  items.Add(DispatchVariant(HandOutOr503(TryNew<CAutRoDRect>(rect))));
  items.Add(brask::aut::DoubleVariant(length));
  items.Add(brask::aut::DoubleVariant(area));
  items.Add(DispatchVariant(NewPoint(centroid)));
  items.Add(DispatchVariant(NewPoint(moment)));
  items.Add(brask::aut::DoubleVariant(product));
  items.Add(DispatchVariant(NewPoint(tip1)));
  items.Add(DispatchVariant(NewPoint(tip2)));
  return items.Array();
}

IDispatch* CAutRoSvSchLoop::mGetLoopDtbFixed() { return StoreView(m_loop.GetFixedDtb(), this); }

BSTR CAutRoSvSchLoop::GetMsg(LONG id) { return Text(id >= 0 && id < kMsgCount ? m_msg[id] : CString()); }
void CAutRoSvSchLoop::SetMsg(LONG id, const char* text) {
  if (id >= 0 && id < kMsgCount) KeepText(&m_msg[id], &m_param.Msg[id], text);
}

BOOL CAutRoSvSchLoop::mAreaSch(IDispatch* dspFig, LONG nDtbNo, LONG nLayNo, IDispatch* dspPoint, BOOL bDisplay) {
  CRoFig* pFig = brask::aut::FigArg(dspFig);
  if (pFig == nullptr || pFig->GetDtbCtrl() == nullptr) return FALSE;
  const int dtbNo = nDtbNo < 0 ? brask::aut::StoreNo(pFig->GetDtbCtrl(), -1) : int(nDtbNo);
  const int layNo = nLayNo < 0 && pFig->GetLayerCtrl() != nullptr ? pFig->GetLayerCtrl()->GetActive() : int(nLayNo);
  // The search is attached on the first search, and again for another drawing.
  if (m_loop.GetSch() == nullptr || m_sch.GetFig() != pFig) {
    m_sch.SetFig(pFig);
    m_sch.SetElemMask(m_mask);
    if (pFig->GetFigInt() != nullptr) {
      ElemMask draw{};
      std::memcpy(&draw, pFig->GetFigInt()->GetDrawMask(), sizeof draw);
      m_sch.SetDrawMask(&draw);
    }
    m_loop.Init(&m_sch, 0, 0.0);
  }
  m_sch.ResetSchElem();
  m_loop.SetFig(pFig);
  for (CRoWorkDtb* pStore : {static_cast<CRoWorkDtb*>(m_loop.GetFixedDtb()),
                             static_cast<CRoWorkDtb*>(m_loop.GetSchLoopDtb())})
    bDisplay ? pStore->StartDisplay() : pStore->StopDisplay();
  if (!SearchRest(pFig, dtbNo, layNo, dspPoint)) return FALSE;
  SortFixedLoop();
  return TRUE;
}

int CAutRoSvSchLoop::SearchRest(CRoFig* pFig, int nDtbNo, int nLayNo, IDispatch* dspPoint) {
  if (CAutRoDtPoint* pPoint = brask::aut::Arg<CAutRoDtPoint>(dspPoint)) {
    const DPoint pt = *pPoint->pGetData();
    if (m_param.Condition & 0x8) return m_loop.AreaSch2(pFig, nDtbNo, nLayNo, &pt, 0x80001) == 2;
    return m_loop.AreaSch(pFig, nDtbNo, nLayNo, &pt) == 2 && m_loop.OperationFixed(1, 1, 0x80001) == 0;
  }
  const int before = m_loop.GetCountFixedLoop();
  if (CAutRoDRect* pRect = brask::aut::Arg<CAutRoDRect>(dspPoint)) {
    // The outlines of the elements inside the rectangle, found in a store of their copies.
    const DRect rect = *pRect->pGetData();
    if (!SearchAndCopy(pFig, nLayNo, &rect, false, [&](CRoWorkDtb* pTemp) {
          return m_loop.OutLineSch(pFig, pTemp->GetDtbNo(), nLayNo, 0x80001, 0) == 2;
        }))
      return 0;
  } else if (m_loop.OutLineSch(pFig, nDtbNo, nLayNo, 0x80001, 0) != 2) {
    return 0;
  }
  // The loops inside the ones found: the outlines of the elements along them
  // that no fixed loop holds yet.
  const int after = m_loop.GetCountFixedLoop();
  for (int i = before; i < after && (m_param.Condition & 0x8); ++i) {
    CRoDtbRecord node;
    CRoElemArray contour;
    if (!m_loop.GetNodeFixedLoop(i, &node) || ChildElems(node, &contour) == 0) continue;
    SearchAndCopy(pFig, nLayNo, &contour, true, [&](CRoWorkDtb* pTemp) {
      m_loop.OutLineSch(pFig, pTemp->GetDtbNo(), nLayNo, 0x80001, 0);
      return true;
    });
  }
  return 1;
}

template <class Shape, class Then>
bool CAutRoSvSchLoop::SearchAndCopy(CRoFig* pFig, int nLayNo, Shape* pShape, bool bSkipFixed, Then then) {
  const DWORD mode = m_sch.GetMode();
  m_sch.ResetSchElem();
  m_sch.SetMode((mode & ~DWORD(0x01050000)) | 0x120010);
  m_sch.SchElem(nLayNo, pShape, 0.0, 0xFFFFFFFF);
  m_sch.SetMode(mode);
  CRoWorkDtb temp;
  if (m_sch.GetSchElemCount() == 0 || !temp.Open(pFig, 5, 0x10002, 512)) return false;
  int copied = 0;
  for (int i = 0; i < m_sch.GetSchElemCount(); ++i) {
    SchElem hit{};
    if (!m_sch.GetSchElem(i, &hit) || hit.pDtb == nullptr) continue;
    const int dtbNo = hit.pDtb->GetDtbNo();
    if (bSkipFixed && m_loop.GetFixedDtb()->FindBaseLinkToElemNo(dtbNo, int(hit.dwElemNo)) != 0) continue;
    if (temp.Write(dtbNo, int(hit.dwElemNo), 0) > 0) ++copied;
  }
  const bool ok = copied > 0 && then(&temp);
  temp.Close();
  return ok;
}

BOOL CAutRoSvSchLoop::mSortFixedLoop(LONG) { return SortFixedLoop() > 0 ? TRUE : FALSE; }

int CAutRoSvSchLoop::SortFixedLoop() {
  m_sorted.RemoveAll();
  m_sortedElemNo.clear();
  m_order.clear();
  const int count = m_loop.GetCountFixedLoop();
  for (int i = 0; i < count; ++i) {
    CRoDtbRecord node;
    CRoElemArray contour;
    if (!m_loop.GetNodeFixedLoop(i, &node) || ChildElems(node, &contour) == 0) break;
    contour.ResetInfo(7);
    contour.m_nSource = i;
    m_sorted.AddDt(contour);
    m_sortedElemNo.push_back(node.GetElemNo());
  }
  const int n = m_sorted.GetCount();
  if (n == 0) return 0;
  m_sorted.CheckPosition(0);
  m_sorted.CheckDir(0, 1);
  // Outlines in order, each followed by the loops directly inside it.
  for (int i = 0; i < n; ++i) {
    if (m_sorted.GetDt(i)->m_nOutline >= 0) continue;
    m_order.push_back(i);
    for (int j = 0; j < n; ++j)
      if (m_sorted.GetDt(j)->m_nOutline == i) m_order.push_back(j);
  }
  return n;
}

LONG CAutRoSvSchLoop::mOffsetFixedLoop(LONG nLoopIdx, double dOffset, LONG nDir, LONG nOptions) {
  CRoElemArray source;
  if (nOptions & 0x40000000) {
    source = m_offset;
  } else {
    m_offset.SetSize(0);
    if (m_sorted.GetCount() > 0) {
      const CRoElemArray* pLoop = SortedAt(nLoopIdx);
      if (pLoop == nullptr) return 0;
      source = *pLoop;
    } else {
      CRoDtbRecord node;
      if (nLoopIdx < 0 || !m_loop.GetNodeFixedLoop(int(nLoopIdx), &node) || ChildElems(node, &source) == 0) return 0;
    }
  }
  CRoElemArray result;
  if (result.Offset(source, dOffset, int(nDir), int(nOptions & 0xFFFF)) <= 0) return 0;
  if (nOptions < 0) result.Turn();
  m_offset = result;
  return m_offset.GetCount();
}

IDispatch* CAutRoSvSchLoop::mGetOffsetData(LONG nOffsetIndex) {
  if (nOffsetIndex < 0 || nOffsetIndex >= m_offset.GetCount()) return nullptr;
  DtElem dt{};
  switch (m_offset.GetElem(int(nOffsetIndex), &dt)) {
    case ROELEM_LINE:
      return HandOutOr503(TryNew<CAutRoDtLine>(dt.line));
    case ROELEM_ARC:
      return HandOutOr503(TryNew<CAutRoDtArc>(dt.arc));
    case ROELEM_ELLIPSE:
      return HandOutOr503(TryNew<CAutRoDtEllipse>(dt.ellipse));
    default:
      return nullptr;
  }
}

// CAutRoSvYesNo

IMPLEMENT_DYNCREATE(CAutRoSvYesNo, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoSvYesNo, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Msg", GetMsg, SetMsg, VT_BSTR)
  DISP_PROPERTY("ReturnCode", GetReturnCode, SetReturnCode, VT_BSTR)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoSvYesNo::CAutRoSvYesNo() { EnableAutomation(); }
CAutRoSvYesNo::~CAutRoSvYesNo() { CAutRoCollection::Remove(this); }

BSTR CAutRoSvYesNo::GetTypeName() { return brask::aut::TypeName("AutRoSvYesNo"); }
BSTR CAutRoSvYesNo::GetMsg() { return Text(m_msg); }
void CAutRoSvYesNo::SetMsg(const char* text) { KeepText(&m_msg, &m_param.lpszQuestion, text); }
BSTR CAutRoSvYesNo::GetReturnCode() { return Text(m_returnCode); }
void CAutRoSvYesNo::SetReturnCode(const char* text) { KeepText(&m_returnCode, &m_param.lpszKeys, text); }

// Starting servers

namespace {

// A parameter object whose server runs: its reference and the token of its block.
struct SvHold {
  CRoCommand* pLauncher;
  CRoCommand* pServer;
  CCmdTarget* pParam;
  long lToken;
};

std::vector<SvHold>& Holds() {
  static std::vector<SvHold> holds;
  return holds;
}

template <class Pred>
void ReleaseIf(Pred pred) {
  std::vector<SvHold> gone;
  auto& holds = Holds();
  for (auto it = holds.begin(); it != holds.end();) {
    if (pred(*it)) {
      gone.push_back(*it);
      it = holds.erase(it);
    } else {
      ++it;
    }
  }
  // Released last: a parameter object may go with its last reference.
  for (const SvHold& h : gone) {
    brask::ReleaseToken(h.lToken);
    h.pParam->ExternalRelease();
  }
}

// The drawing of a drawing launcher; null for other commands.
CRoFig* LauncherFig(CRoCommand* pLauncher) {
  if (!CCadCommand::IsCadCommand(pLauncher)) return nullptr;
  return static_cast<CCadCommand*>(pLauncher)->GetFig(nullptr);
}

}  // namespace

namespace brask::aut {

int LaunchSvCommand(CRoCommand* pLauncher, int nServerID, IDispatch* dspParam) {
  if (pLauncher == nullptr) return 0;
  CCmdTarget* pParam = nullptr;
  void* pBlock = nullptr;
  const char* kind = nullptr;
  const char* server = nullptr;
  CRoFig* pFig = LauncherFig(pLauncher);
  if (auto* g = Arg<CAutRoSvGroup>(dspParam)) {
    // The picks go into the result store, which must be open on a drawing.
    if (g->rGetGroupDtb().GetFig() == nullptr && pFig != nullptr) g->rGetGroupDtb().Open(pFig);
    pParam = g, pBlock = &g->rGetGroupParam(), kind = kTokenKindGroupParam, server = "CCadsvGroup";
  } else if (auto* l = Arg<CAutRoSvSchLoop>(dspParam)) {
    if (l->rGetSchLoop().GetFig() == nullptr && pFig != nullptr) l->rGetSchLoop().SetFig(pFig);
    pParam = l, pBlock = &l->rGetSchLoopParam(), kind = kTokenKindSchLoopParam, server = "CCadsvSchLoop";
  } else if (auto* y = Arg<CAutRoSvYesNo>(dspParam)) {
    pParam = y, pBlock = &y->rGetParam(), kind = kTokenKindYesNoParam, server = "CCadsvYesNo";
  } else {
    return 0;
  }
  const long token = RegisterToken(pBlock, kind);
  const int result = pLauncher->LaunchServer(nServerID, server, token);
  // A server that ended at once (or stopped an earlier one) lets go of its object here.
  ReleaseEndedSvCommands(pLauncher);
  CRoCommand* pRunning = pLauncher->GetCommandServer();
  if (result != 0 && pRunning != nullptr) {
    pParam->ExternalAddRef();
    Holds().push_back(SvHold{pLauncher, pRunning, pParam, token});
  } else {
    ReleaseToken(token);
  }
  return result;
}

// Objects held for launchers that have ended go too.
void ReleaseEndedSvCommands(CRoCommand* pLauncher) {
  CRoCommand* pRunning = pLauncher != nullptr ? pLauncher->GetCommandServer() : nullptr;
  ReleaseIf([&](const SvHold& h) {
    return h.pLauncher == pLauncher ? h.pServer != pRunning : !IsRunningCommand(h.pLauncher);
  });
}

void ReleaseSvCommands(CRoCommand* pLauncher) {
  ReleaseIf([&](const SvHold& h) { return h.pLauncher == pLauncher; });
}

size_t HeldSvCommandCount() { return Holds().size(); }

}  // namespace brask::aut
