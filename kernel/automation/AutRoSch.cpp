#include "automation/AutRoSch.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "automation/AutRoDtPolyline.h"
#include "automation/AutRoDtbRecord.h"
#include "automation/AutRoGeometry.h"
#include "automation/AutRoHatching.h"
#include "base/roStrHelper.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbTemp.h"
#include "elements/RoElemArray.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "win/codepage.h"

using brask::aut::HandOut;
using brask::aut::NewDetached;
using brask::aut::TryNew;

namespace {

std::atomic<CAutRoSch*> g_running{nullptr};

constexpr DWORD kInitialMode = 0x120010;
constexpr LONG kNoStore = -7;
constexpr LONG kBadIndex = -8;

// A store's number, -1 without a store.
LONG StoreNo(const CRoDtb* pDtb) { return pDtb != nullptr ? pDtb->GetDtbNo() : -1; }

// A whole record read from its store, freed at the end.
struct WholeRecord {
  DtbRecord rec;
  bool ok;
  WholeRecord(const CRoDtb* pDtb, DWORD dwElemNo) {
    roDtbRecordInit(0, &rec);
    ok = pDtb != nullptr && pDtb->GetRecord(dwElemNo, &rec) >= 0;
  }
  ~WholeRecord() { roDtbRecordTerm(&rec); }
  WholeRecord(const WholeRecord&) = delete;
  WholeRecord& operator=(const WholeRecord&) = delete;
};

// A buffer's text up to its first NUL, never past its length.
std::string BufferText(const DtbBuffer& b) {
  if (b.data == nullptr || b.length == 0) return std::string();
  const auto* p = reinterpret_cast<const char*>(b.data);
  return std::string(p, strnlen(p, b.length));
}

// Whether one of the record's sub-extended-attribute entries has a name
// (cut to 31 characters) that passes the test; entries that run past the
// list's end are not read.
bool AnySubAttrPasses(const DtbRecord& r, const char* lpszSearch, LONG nMode) {
  const uint8_t* p = r.subExAttr.data;
  const size_t n = p != nullptr ? r.subExAttr.length : 0;
  for (size_t at = 0; at + sizeof(SubExAttrHead) <= n;) {
    SubExAttrHead head;
    std::memcpy(&head, p + at, sizeof head);
    char name[32];
    std::memcpy(name, head.name, 31);
    name[31] = '\0';
    if (CAutRoSch::StringTest(name, lpszSearch, nMode)) return true;
    if (head.size > n - at - sizeof head) break;
    at += sizeof head + head.size;
  }
  return false;
}

// Stops the walk (-1) at the record whose number lParam points to.
int StopAtElemNo(DWORD, CRoDtbRecord* pRec, LONG_PTR lParam) {
  return pRec->GetElemNo() == *reinterpret_cast<const DWORD*>(lParam) ? -1 : 0;
}

// A search near a record: a node along the elements of its children, the
// hits on the node's own records (earlier hits included) removed; another
// record by itself.
int SearchNearRecord(CRoSch& sch, int lay, CRoDtbRecord* rec, double dDist, DWORD max) {
  if (!rec->IsNodeType()) return sch.SchElem(lay, rec->GetDtbRecordPtr(), dDist, max);
  CRoElemArray chain;
  if (!rec->GetChildElem(&chain, 1, nullptr, nullptr)) return 0;
  const int r = sch.SchElem(lay, &chain, dDist, max);
  const auto* temp = dynamic_cast<const CRoDtbTemp*>(rec->GetDtb());
  for (int i = sch.GetSchElemCount() - 1; i >= 0; --i) {
    SchElemRec hit{};
    if (!sch.GetSchElem(i, &hit)) continue;
    bool own;
    if (temp != nullptr)
      own = temp->FindBaseLinkToElemNo(int(StoreNo(hit.pDtb)), int(hit.dwElemNo)) > 0;
    else
      own = rec->LoopChildLink(DTBREC_LOOP_CHILD, &StopAtElemNo, reinterpret_cast<LONG_PTR>(&hit.dwElemNo)) == -1;
    if (own) sch.DeleteSchElem(i, 1);
  }
  return sch.GetSchElemCount() > 0 ? r : 0;
}

}  // namespace

// CAutRoElemMask

IMPLEMENT_DYNCREATE(CAutRoElemMask, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoElemMask, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("bInitMode", GetbInitMode, SetbInitMode, VT_BOOL)
  DISP_FUNCTION("SetBitAllOn", mSetBitAllOn, VT_EMPTY, VTS())
  DISP_FUNCTION("SetEtype", mSetEtype, VT_EMPTY, VTS(VT_I4))
  DISP_FUNCTION("SetEtypeOn", mSetEtypeOn, VT_EMPTY, VTS(VT_I4))
  DISP_FUNCTION("SetEtypeOFF", mSetEtypeOFF, VT_EMPTY, VTS(VT_I4))
  DISP_FUNCTION("SetEtcStyle", mSetEtcStyle, VT_EMPTY, VTS(VT_I4))
  DISP_FUNCTION("SetEtcStyleOn", mSetEtcStyleOn, VT_EMPTY, VTS(VT_I4))
  DISP_FUNCTION("SetEtcStyleOff", mSetEtcStyleOff, VT_EMPTY, VTS(VT_I4))
  DISP_FUNCTION("SetPenOn", mSetPenOn, VT_EMPTY, VTS(VT_I4))
  DISP_FUNCTION("SetPenOff", mSetPenOff, VT_EMPTY, VTS(VT_I4))
  DISP_FUNCTION("SetColorNoOn", mSetColorNoOn, VT_EMPTY, VTS(VT_I4))
  DISP_FUNCTION("SetColorNoOff", mSetColorNoOff, VT_EMPTY, VTS(VT_I4))
  DISP_FUNCTION("SetLineStyleOn", mSetLineStyleOn, VT_EMPTY, VTS(VT_I4))
  DISP_FUNCTION("SetLineStyleOff", mSetLineStyleOff, VT_EMPTY, VTS(VT_I4))
  DISP_FUNCTION("SetCondition", mSetCondition, VT_EMPTY, VTS(VT_I4))
  DISP_FUNCTION("SetConditionOn", mSetConditionOn, VT_EMPTY, VTS(VT_I4))
  DISP_FUNCTION("SetConditionOff", mSetConditionOff, VT_EMPTY, VTS(VT_I4))
  DISP_FUNCTION("SetCommonOn", mSetCommonOn, VT_EMPTY, VTS())
  DISP_FUNCTION("SetCommonOff", mSetCommonOff, VT_EMPTY, VTS())
  DISP_FUNCTION("SetNodeGrpOn", mSetNodeGrpOn, VT_EMPTY, VTS())
  DISP_FUNCTION("SetNodeGrpOff", mSetNodeGrpOff, VT_EMPTY, VTS())
  DISP_FUNCTION("SetNodeSymOn", mSetNodeSymOn, VT_EMPTY, VTS())
  DISP_FUNCTION("SetNodeSymOff", mSetNodeSymOff, VT_EMPTY, VTS())
  DISP_FUNCTION("SetNodeDimOn", mSetNodeDimOn, VT_EMPTY, VTS())
  DISP_FUNCTION("SetNodeDimOff", mSetNodeDimOff, VT_EMPTY, VTS())
  DISP_FUNCTION("SetNodeHatOn", mSetNodeHatOn, VT_EMPTY, VTS())
  DISP_FUNCTION("SetNodeHatOff", mSetNodeHatOff, VT_EMPTY, VTS())
  DISP_FUNCTION("SetNodePicOn", mSetNodePicOn, VT_EMPTY, VTS())
  DISP_FUNCTION("SetNodePicOff", mSetNodePicOff, VT_EMPTY, VTS())
  DISP_FUNCTION("SetNodeFigOn", mSetNodeFigOn, VT_EMPTY, VTS())
  DISP_FUNCTION("SetNodeFigOff", mSetNodeFigOff, VT_EMPTY, VTS())
  DISP_FUNCTION("SetNodeUniOn", mSetNodeUniOn, VT_EMPTY, VTS())
  DISP_FUNCTION("SetNodeUniOff", mSetNodeUniOff, VT_EMPTY, VTS())
  DISP_FUNCTION("Copy", mCopy, VT_BOOL, VTS(VT_DISPATCH, VT_I4))
  // The word tests give the masked bits themselves.
  DISP_FUNCTION("IsEtype", mIsEtype, VT_I4, VTS(VT_I4))
  DISP_FUNCTION("IsEtcStyle", mIsEtcStyle, VT_I4, VTS(VT_I4))
  DISP_FUNCTION("IsPen", mIsPen, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("IsColorNo", mIsColorNo, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("IsLineStyle", mIsLineStyle, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("IsCondition", mIsCondition, VT_I4, VTS(VT_I4))
  DISP_FUNCTION("IsCommon", mIsCommon, VT_BOOL, VTS())
  DISP_FUNCTION("IsNodeGrp", mIsNodeGrp, VT_BOOL, VTS())
  DISP_FUNCTION("IsNodeSym", mIsNodeSym, VT_BOOL, VTS())
  DISP_FUNCTION("IsNodeDim", mIsNodeDim, VT_BOOL, VTS())
  DISP_FUNCTION("IsNodeHat", mIsNodeHat, VT_BOOL, VTS())
  DISP_FUNCTION("IsNodePic", mIsNodePic, VT_BOOL, VTS())
  DISP_FUNCTION("IsNodeFig", mIsNodeFig, VT_BOOL, VTS())
  DISP_FUNCTION("IsNodeUni", mIsNodeUni, VT_BOOL, VTS())
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoElemMask::CAutRoElemMask() {
  EnableAutomation();
  // Everything passes: both records open (a new kernel mask starts closed,
  // so opening the current record alone would still keep out most kinds).
  m_mask.SetBitAllOn(1);
}

CAutRoElemMask::CAutRoElemMask(CRoElemMask* pMask, CCmdTarget* pOwner) : m_pBound(pMask), m_pOwner(pOwner) {
  EnableAutomation();
  if (m_pOwner != nullptr) m_pOwner->ExternalAddRef();
}

CAutRoElemMask::CAutRoElemMask(const CRoElemMask& mask) : m_mask(mask) { EnableAutomation(); }

CAutRoElemMask::CAutRoElemMask(CCmdTarget* pOwner, Resolver resolve) : m_pOwner(pOwner), m_resolve(resolve) {
  EnableAutomation();
  if (m_pOwner != nullptr) m_pOwner->ExternalAddRef();
}

CRoElemMask& CAutRoElemMask::GetData() {
  if (m_resolve != nullptr) {
    if (CRoElemMask* p = m_resolve(m_pOwner)) return *p;
    // Gone: the own mask, unused while bound, serves as an empty scratch.
    m_mask = CRoElemMask();
    return m_mask;
  }
  return m_pBound != nullptr ? *m_pBound : m_mask;
}

CAutRoElemMask::~CAutRoElemMask() {
  CAutRoCollection::Remove(this);
  if (m_pOwner != nullptr) m_pOwner->ExternalRelease();
}

BSTR CAutRoElemMask::GetTypeName() { return brask::aut::TypeName("AutRoElemMask"); }
BOOL CAutRoElemMask::GetbInitMode() { return m_bInitMode; }
void CAutRoElemMask::SetbInitMode(BOOL v) { m_bInitMode = v; }
void CAutRoElemMask::mSetBitAllOn() { GetData().SetBitAllOn(1); }

void CAutRoElemMask::mSetEtype(LONG v) { GetData().SetEtype(DWORD(v), Init()); }
void CAutRoElemMask::mSetEtypeOn(LONG v) { GetData().SetEtypeON(DWORD(v), Init()); }
void CAutRoElemMask::mSetEtypeOFF(LONG v) { GetData().SetEtypeOFF(DWORD(v), Init()); }
void CAutRoElemMask::mSetEtcStyle(LONG v) { GetData().SetEtcStyle(DWORD(v), Init()); }
void CAutRoElemMask::mSetEtcStyleOn(LONG v) { GetData().SetEtcStyleON(DWORD(v), Init()); }
void CAutRoElemMask::mSetEtcStyleOff(LONG v) { GetData().SetEtcStyleOFF(DWORD(v), Init()); }
void CAutRoElemMask::mSetCondition(LONG v) { GetData().SetCondition(DWORD(v), Init()); }
void CAutRoElemMask::mSetConditionOn(LONG v) { GetData().SetConditionON(DWORD(v), Init()); }
void CAutRoElemMask::mSetConditionOff(LONG v) { GetData().SetConditionOFF(DWORD(v), Init()); }

template <void (CRoElemMask::*One)(int, int), void (CRoElemMask::*All)(const DWORD*, int)>
void CAutRoElemMask::SetTable(LONG n, bool on) {
  if (n > 255) return;
  if (n >= 0) {
    (GetData().*One)(int(n), Init());
    return;
  }
  DWORD words[8];
  std::memset(words, on ? 0xFF : 0, sizeof words);
  (GetData().*All)(words, Init());
}

void CAutRoElemMask::mSetPenOn(LONG n) { SetTable<&CRoElemMask::SetPenON, &CRoElemMask::SetPen>(n, true); }
void CAutRoElemMask::mSetPenOff(LONG n) { SetTable<&CRoElemMask::SetPenOFF, &CRoElemMask::SetPen>(n, false); }
void CAutRoElemMask::mSetColorNoOn(LONG n) {
  SetTable<&CRoElemMask::SetColorNoON, &CRoElemMask::SetColorNo>(n, true);
}
void CAutRoElemMask::mSetColorNoOff(LONG n) {
  SetTable<&CRoElemMask::SetColorNoOFF, &CRoElemMask::SetColorNo>(n, false);
}
void CAutRoElemMask::mSetLineStyleOn(LONG n) {
  SetTable<&CRoElemMask::SetLineStyleON, &CRoElemMask::SetLineStyle>(n, true);
}
void CAutRoElemMask::mSetLineStyleOff(LONG n) {
  SetTable<&CRoElemMask::SetLineStyleOFF, &CRoElemMask::SetLineStyle>(n, false);
}

void CAutRoElemMask::mSetCommonOn() { GetData().SetCommonON(Init()); }
void CAutRoElemMask::mSetCommonOff() { GetData().SetCommonOFF(Init()); }
void CAutRoElemMask::mSetNodeGrpOn() { GetData().SetNodeGrpON(Init()); }
void CAutRoElemMask::mSetNodeGrpOff() { GetData().SetNodeGrpOFF(Init()); }
void CAutRoElemMask::mSetNodeSymOn() { GetData().SetNodeSymON(Init()); }
void CAutRoElemMask::mSetNodeSymOff() { GetData().SetNodeSymOFF(Init()); }
void CAutRoElemMask::mSetNodeDimOn() { GetData().SetNodeDimON(Init()); }
void CAutRoElemMask::mSetNodeDimOff() { GetData().SetNodeDimOFF(Init()); }
void CAutRoElemMask::mSetNodeHatOn() { GetData().SetNodeHatON(Init()); }
void CAutRoElemMask::mSetNodeHatOff() { GetData().SetNodeHatOFF(Init()); }
void CAutRoElemMask::mSetNodePicOn() { GetData().SetNodePicON(Init()); }
void CAutRoElemMask::mSetNodePicOff() { GetData().SetNodePicOFF(Init()); }
void CAutRoElemMask::mSetNodeFigOn() { GetData().SetNodeFigON(Init()); }
void CAutRoElemMask::mSetNodeFigOff() { GetData().SetNodeFigOFF(Init()); }
void CAutRoElemMask::mSetNodeUniOn() { GetData().SetNodeUniON(Init()); }
void CAutRoElemMask::mSetNodeUniOff() { GetData().SetNodeUniOFF(Init()); }

BOOL CAutRoElemMask::mCopy(IDispatch* dspElemMask, LONG) {
  CAutRoElemMask* other = brask::aut::Arg<CAutRoElemMask>(dspElemMask);
  if (other == nullptr || IsGone() || other->IsGone()) return FALSE;
  if (&other->GetData() != &GetData()) GetData() = other->GetData();
  return TRUE;
}

LONG CAutRoElemMask::mIsEtype(LONG v) { return LONG(GetData().TestEtype(DWORD(v), Init())); }
LONG CAutRoElemMask::mIsEtcStyle(LONG v) { return LONG(GetData().TestEtcStyle(DWORD(v), Init())); }
LONG CAutRoElemMask::mIsCondition(LONG v) { return LONG(GetData().TestCondition(DWORD(v), Init())); }
BOOL CAutRoElemMask::mIsPen(LONG n) { return n >= 0 && n <= 255 && GetData().TestPen(int(n), Init()) ? 1 : 0; }
BOOL CAutRoElemMask::mIsColorNo(LONG n) {
  return n >= 0 && n <= 255 && GetData().TestColorNo(int(n), Init()) ? 1 : 0;
}
BOOL CAutRoElemMask::mIsLineStyle(LONG n) {
  return n >= 0 && n <= 255 && GetData().TestLineStyle(int(n), Init()) ? 1 : 0;
}
BOOL CAutRoElemMask::mIsCommon() { return GetData().TestCommon(Init()) ? 1 : 0; }
BOOL CAutRoElemMask::mIsNodeGrp() { return GetData().TestNodeGrp(Init()); }
BOOL CAutRoElemMask::mIsNodeSym() { return GetData().TestNodeSym(Init()); }
BOOL CAutRoElemMask::mIsNodeDim() { return GetData().TestNodeDim(Init()); }
BOOL CAutRoElemMask::mIsNodeHat() { return GetData().TestNodeHat(Init()); }
BOOL CAutRoElemMask::mIsNodePic() { return GetData().TestNodePic(Init()); }
BOOL CAutRoElemMask::mIsNodeFig() { return GetData().TestNodeFig(Init()); }
BOOL CAutRoElemMask::mIsNodeUni() { return GetData().TestNodeUni(Init()); }

// CAutRoSchElem

IMPLEMENT_DYNCREATE(CAutRoSchElem, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoSchElem, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("Dist", GetDist, VT_R8)
  DISP_PROPERTY_RO("DtbNo", GetDtbNo, VT_I4)
  DISP_PROPERTY_RO("ElemNo", GetElemNo, VT_I4)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoSchElem::CAutRoSchElem(LONG nDtbNo, LONG nElemNo, double dDist)
    : m_nDtbNo(nDtbNo), m_nElemNo(nElemNo), m_dDist(dDist) {
  EnableAutomation();
}
BSTR CAutRoSchElem::GetTypeName() { return brask::aut::TypeName("AutRoSchElem"); }

// CAutRoSchPoint

IMPLEMENT_DYNCREATE(CAutRoSchPoint, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoSchPoint, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("Kind", GetKind, VT_I4)
  DISP_PROPERTY_RO("LayNo", GetLayNo, VT_I4)
  DISP_PROPERTY_RO("Point", GetPoint, VT_DISPATCH)
  DISP_PROPERTY_PARAM_RO("Dist", GetDist, VT_R8, VTS(VT_I4))
  DISP_PROPERTY_PARAM_RO("DtbNo", GetDtbNo, VT_I4, VTS(VT_I4))
  DISP_PROPERTY_PARAM_RO("ElemNo", GetElemNo, VT_I4, VTS(VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoSchPoint::CAutRoSchPoint() { EnableAutomation(); }

CAutRoSchPoint::CAutRoSchPoint(const SchPoint& point) : m_point(point) {
  EnableAutomation();
  // Only the stores' numbers are kept; a store goes with its drawing.
  m_nDtbNo[0] = m_point.elem1.pDtb != nullptr ? m_point.elem1.pDtb->GetDtbNo() : kNoStore;
  m_nDtbNo[1] = m_point.elem2.pDtb != nullptr ? m_point.elem2.pDtb->GetDtbNo() : kNoStore;
  m_point.elem1.pDtb = nullptr;
  m_point.elem2.pDtb = nullptr;
}

BSTR CAutRoSchPoint::GetTypeName() { return brask::aut::TypeName("AutRoSchPoint"); }
IDispatch* CAutRoSchPoint::GetPoint() { return HandOut(TryNew<CAutRoDtPoint>(m_point.pt)); }
double CAutRoSchPoint::GetDist(LONG nIndex) {
  switch (ULONG(nIndex)) {
    case 0: return m_point.elem1.dDist;
    case 1: return m_point.elem2.dDist;
    default: return double(kBadIndex);
  }
}
LONG CAutRoSchPoint::GetDtbNo(LONG nIndex) { return ULONG(nIndex) < 2 ? m_nDtbNo[nIndex] : kBadIndex; }
LONG CAutRoSchPoint::GetElemNo(LONG nIndex) {
  switch (ULONG(nIndex)) {
    case 0: return LONG(m_point.elem1.dwElemNo);
    case 1: return LONG(m_point.elem2.dwElemNo);
    default: return kBadIndex;
  }
}

// CAutRoSch

IMPLEMENT_DYNCREATE(CAutRoSch, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoSch, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Mode", GetMode, SetMode, VT_I4)
  DISP_PROPERTY("Condition", GetCondition, SetCondition, VT_I4)
  DISP_PROPERTY("CmdType", GetCmdType, SetCmdType, VT_I4)
  DISP_FUNCTION("ResetSchElem", mResetSchElem, VT_BOOL, VTS())
  DISP_FUNCTION("SchElem", mSchElem, VT_BOOL, VTS(VT_I4, VT_DISPATCH, VT_R8, VT_I4))
  DISP_FUNCTION("SchElemAll", mSchElemAll, VT_BOOL, VTS(VT_I4))
  DISP_METHOD("GetSchElemCount", mGetSchElemCount, VT_I4)
  DISP_METHOD("GetSchElem", mGetSchElem, VT_DISPATCH)
  DISP_METHOD("SetElemMask", mSetElemMask, VT_EMPTY)
  DISP_METHOD("GetElemMask", mGetElemMask, VT_DISPATCH)
  DISP_FUNCTION("SetFig", mSetFig, VT_BOOL, VTS(VT_DISPATCH, VT_I4))
  DISP_METHOD("GetSchElemArray", mGetSchElemArray, VT_VARIANT)
  DISP_METHOD("SetStringTest", mSetStringTest, VT_EMPTY)
  DISP_METHOD("SetExAttrTest", mSetExAttrTest, VT_EMPTY)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoSch::CAutRoSch() : m_pSch(new CRoSch) {
  EnableAutomation();
  m_pSch->SetCmdType(0);
  m_pSch->SetSchCond(0);
  m_pSch->SetMode(kInitialMode);
}

CAutRoSch::~CAutRoSch() {
  CAutRoCollection::Remove(this);
  CAutRoSch* self = this;
  g_running.compare_exchange_strong(self, nullptr);
}

CAutRoSch* CAutRoSch::GetRunning() { return g_running.load(); }

BSTR CAutRoSch::GetTypeName() { return brask::aut::TypeName("AutRoSch"); }
LONG CAutRoSch::GetMode() { return LONG(m_pSch->GetMode()); }
void CAutRoSch::SetMode(LONG v) { m_pSch->SetMode(DWORD(v)); }
LONG CAutRoSch::GetCondition() { return LONG(m_pSch->GetSchCond()); }
void CAutRoSch::SetCondition(LONG v) { m_pSch->SetSchCond(DWORD(v)); }
LONG CAutRoSch::GetCmdType() { return LONG(m_pSch->GetCmdType()); }
void CAutRoSch::SetCmdType(LONG v) { m_pSch->SetCmdType(DWORD(v)); }

BOOL CAutRoSch::mResetSchElem() {
  m_pSch->ResetSchElem();
  return TRUE;
}

template <class F>
int CAutRoSch::Run(LONG LayNo, F search) {
  CAutRoSch* idle = nullptr;
  if (!g_running.compare_exchange_strong(idle, this)) return 0;  // one search at a time
  // The test and the running search are taken back on every way out.
  struct Running {
    CRoSch* sch;
    ~Running() {
      sch->SetSchElemEntryCheckFunc(nullptr);
      g_running.store(nullptr);
    }
  } running{m_pSch.get()};
  m_nLayNo = LayNo;
  m_pSch->SetSchElemEntryCheckFunc(&CAutRoSch::EntryCheck);
  return search();
}

CRoFig* CAutRoSch::OpenFig() {
  if (m_pSch->GetFig() == nullptr) return nullptr;
  if (CRoFig* fig = m_fig.Get()) return fig;
  m_pSch->ResetSchElem();
  return nullptr;
}

BOOL CAutRoSch::mSchElem(LONG LayNo, IDispatch* dspRect, double dDist, LONG dwMaxCount) {
  if (OpenFig() == nullptr) return FALSE;
  CCmdTarget* shape = nullptr;
  if (dspRect != nullptr) {
    shape = CAutRoCollection::Find(dspRect, nullptr);
    if (shape == nullptr) return FALSE;
  }
  const int lay = int(LayNo);
  const DWORD max = DWORD(dwMaxCount);
  CRoSch& sch = *m_pSch;
  const int r = Run(LayNo, [&]() -> int {
    if (shape == nullptr) return sch.SchElem(lay);
    if (shape->IsKindOf(RUNTIME_CLASS(CAutRoDRect))) {
      const DRect rc = *static_cast<CAutRoDRect*>(shape)->pGetData();
      return sch.SchElem(lay, &rc, dDist, max);
    }
    if (shape->IsKindOf(RUNTIME_CLASS(CAutRoDtPoint))) {
      const DPoint p = *static_cast<CAutRoDtPoint*>(shape)->Current();
      return sch.SchElem(lay, &p, dDist, max);
    }
    if (shape->IsKindOf(RUNTIME_CLASS(CAutRoDtLine))) {
      const DtLine l = *static_cast<CAutRoDtLine*>(shape)->pGetData();
      return sch.SchElem(lay, &l, dDist, max);
    }
    if (shape->IsKindOf(RUNTIME_CLASS(CAutRoDtArc))) {
      const DtArc a = *static_cast<CAutRoDtArc*>(shape)->pGetData();
      return sch.SchElem(lay, &a, dDist, max);
    }
    if (shape->IsKindOf(RUNTIME_CLASS(CAutRoDtEllipse))) {
      const DtEllipse e = *static_cast<CAutRoDtEllipse*>(shape)->pGetData();
      return sch.SchElem(lay, &e, dDist, max);
    }
    if (shape->IsKindOf(RUNTIME_CLASS(CAutRoDtPolyline))) {
      std::vector<DPoint> pts;
      const DtPolyLine poly = AutPolylineInEffect(static_cast<CAutRoDtPolyline*>(shape), &pts);
      return sch.SchElem(lay, &poly, dDist, max);
    }
    if (shape->IsKindOf(RUNTIME_CLASS(CAutRoDtbRecord)))
      return SearchNearRecord(sch, lay, static_cast<CAutRoDtbRecord*>(shape)->GetData(), dDist, max);
    return 0;
  });
  return r != 0 ? TRUE : FALSE;
}

BOOL CAutRoSch::mSchElemAll(LONG LayNo) {
  if (OpenFig() == nullptr) return FALSE;
  CRoSch& sch = *m_pSch;
  return Run(LayNo, [&]() { return sch.SchElem(int(LayNo)); }) != 0 ? TRUE : FALSE;
}

LONG CAutRoSch::mGetSchElemCount() {
  OpenFig();
  return m_pSch->GetSchElemCount();
}

IDispatch* CAutRoSch::mGetSchElem(LONG iIndex) {
  OpenFig();
  SchElemRec hit{};
  if (iIndex < 0 || iIndex >= m_pSch->GetSchElemCount() || !m_pSch->GetSchElem(int(iIndex), &hit)) return nullptr;
  auto* w = TryNew<CAutRoSchElem>(StoreNo(hit.pDtb), LONG(hit.dwElemNo), hit.dDist);
  return w != nullptr ? w->GetIDispatch(FALSE) : nullptr;
}

void CAutRoSch::mSetElemMask(IDispatch* dspElemMask) {
  if (CAutRoElemMask* m = brask::aut::Arg<CAutRoElemMask>(dspElemMask)) m_pSch->GetElemMask() = m->GetData();
}

IDispatch* CAutRoSch::mGetElemMask() {
  auto* w = TryNew<CAutRoElemMask>(m_pSch->GetElemMask());
  return w != nullptr ? w->GetIDispatch(FALSE) : nullptr;
}

BOOL CAutRoSch::mSetFig(IDispatch* dspFig, LONG iDtbNo) {
  const CAutRoFig* figObj = brask::aut::Arg<CAutRoFig>(dspFig);
  return figObj != nullptr ? BindFig(figObj->pGetData(), iDtbNo) : FALSE;
}

BOOL CAutRoSch::BindFig(CRoFig* pFig, LONG iDtbNo) {
  if (pFig == nullptr) return FALSE;
  m_fig.Set(pFig);
  m_pSch->SetFig(pFig);
  m_pSch->SetDtbNo(iDtbNo == -1 ? pFig->GetDtbCtrl()->GetActiveDtbNo() : int(iDtbNo));
  return TRUE;
}

VARIANT CAutRoSch::mGetSchElemArray(LONG iVarType, LONG iDtbNo) {
  VARIANT result;
  VariantInit(&result);
  CRoFig* fig = OpenFig();
  if (iDtbNo == -1 && fig != nullptr) iDtbNo = fig->GetDtbCtrl()->GetActiveDtbNo();
  std::vector<LONG> numbers;
  for (int i = 0; i < m_pSch->GetSchElemCount(); ++i) {
    SchElemRec hit{};
    if (!m_pSch->GetSchElem(i, &hit)) continue;
    if (iDtbNo < 0 || hit.pDtb == nullptr || StoreNo(hit.pDtb) == iDtbNo) numbers.push_back(LONG(hit.dwElemNo));
  }
  if (numbers.empty()) return result;
  const VARTYPE vt = iVarType == VT_I4 ? VT_I4 : VT_VARIANT;
  SAFEARRAY* sa = SafeArrayCreateVector(vt, 0, ULONG(numbers.size()));
  if (sa == nullptr) return result;
  for (LONG i = 0; i < LONG(numbers.size()); ++i) {
    if (vt == VT_I4) {
      SafeArrayPutElement(sa, &i, &numbers[size_t(i)]);
    } else {
      VARIANT item;
      VariantInit(&item);
      item.vt = VT_I4;
      item.lVal = numbers[size_t(i)];
      SafeArrayPutElement(sa, &i, &item);
    }
  }
  result.vt = VARTYPE(VT_ARRAY | vt);
  result.parray = sa;
  return result;
}

void CAutRoSch::mSetStringTest(LONG nMode, const char* strFind) {
  m_nStringMode = nMode;
  m_strFind = nMode >= 0 && strFind != nullptr ? strFind : "";
}

void CAutRoSch::mSetExAttrTest(LONG nMode, const char* strExAttr, const char* strSubAttr) {
  m_nExAttrMode = nMode;
  m_strExAttr = strExAttr != nullptr ? strExAttr : "";
  m_strSubAttr = strSubAttr != nullptr ? strSubAttr : "";
}

bool CAutRoSch::StringTest(const char* lpszRecord, const char* lpszSearch, LONG nMode) {
  if (lpszRecord == nullptr || lpszSearch == nullptr) return false;
  const auto* rec = reinterpret_cast<const unsigned char*>(lpszRecord);
  const auto* search = reinterpret_cast<const unsigned char*>(lpszSearch);
  switch (nMode) {
    case 0: return *rec == '\0' || _mbsstr(search, rec) != nullptr;
    case 1: return !(*rec == '\0' || _mbsstr(search, rec) != nullptr);
    case 2: return roStrCompWildcard(lpszSearch, lpszRecord) == 0;
    default: return true;
  }
}

int CAutRoSch::EntryCheck(CRoSch*, CRoDtb* pDtb, DWORD dwElemNo, const DtbRecord* pRec) {
  const CAutRoSch* running = g_running.load();
  return running == nullptr ? 1 : running->Accepts(pDtb, dwElemNo, pRec);
}

int CAutRoSch::Accepts(CRoDtb* pDtb, DWORD dwElemNo, const DtbRecord* pRec) const {
  if (pRec == nullptr) return 0;
  std::unique_ptr<WholeRecord> whole;
  if (!m_strFind.empty() || !m_strSubAttr.empty()) {
    whole = std::make_unique<WholeRecord>(pDtb, dwElemNo);
    if (!whole->ok) return 0;
    pRec = &whole->rec;
  }
  const bool node = (pRec->etype & DTB_ETYPE_NODE) != 0;
  if (m_nLayNo >= 0 && m_nLayNo != 0xFFFF && pRec->layer != 0xFFFF && !node && pRec->layer != m_nLayNo) return 0;
  if (pRec->etype == DTB_ETYPE_CHAR && m_nStringMode >= 0 && !m_strFind.empty() &&
      !StringTest(BufferText(pRec->string).c_str(), m_strFind.c_str(), m_nStringMode))
    return 0;
  bool verdict = true;
  if (m_nExAttrMode >= 0 && !m_strExAttr.empty()) {
    char name[DTB_EXATTR_NAME_SIZE + 1] = {};
    std::memcpy(name, pRec->exAttrName, DTB_EXATTR_NAME_SIZE);
    verdict = StringTest(name, m_strExAttr.c_str(), m_nExAttrMode);
  }
  if (verdict && m_nExAttrMode >= 0 && !m_strSubAttr.empty())
    verdict = AnySubAttrPasses(*pRec, m_strSubAttr.c_str(), m_nExAttrMode);
  return verdict ? 1 : 0;
}
