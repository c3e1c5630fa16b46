// The parametric controller: operations, stored forms and building a part.
#include "entities/RoParamOpCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "entities/RoParamArchive.h"
#include "entities/RoPrmArgEntitySubProc.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoProcCtrl.h"
#include "win/winsys.h"

IMPLEMENT_SERIAL(CRoParamOpCtrl, CObject, 0)

namespace RoParamOpCtrl_detail {

constexpr const char* kCtrlTag = "@RoParamOpCtrl@";
constexpr const char* kArrangeTag = "@ParamArrangeData@";
constexpr const char* kCtrlClass = "CRoParamOpCtrl";
constexpr UINT kCtrlVersion = 2;
constexpr UINT kArrangeVersion = 1;
constexpr DWORD kLoopTopFull = 0x500;
constexpr const char* kSrcDtbName = "RoParamOpCtrl::SrcDtb";

// Stamps of the live controllers: a new stamp is the tick count's lower half,
// moved on past any stamp a live controller holds, so that the marks of two
// controllers of a drawing never share an identifier.
std::multiset<WORD>& LiveStamps() {
  static std::multiset<WORD> s_live;
  return s_live;
}

WORD NewStamp() {
  WORD w = static_cast<WORD>(GetTickCount() & 0xFFFF);
  for (int i = 0; i < 0x10000 && LiveStamps().count(w) != 0; ++i) ++w;
  return w;
}

template <class F>
bool Store(F write, std::vector<uint8_t>* pOut) {
  CMemFile file(1024);
  {
    CArchive ar(&file, CArchive::store, 4096);
    write(ar);
    ar.Close();
  }
  const auto n = static_cast<size_t>(file.GetLength());
  pOut->resize(n);
  file.SeekToBegin();
  return n > 0 && file.Read(pOut->data(), static_cast<UINT>(n)) == n;
}

template <class F>
bool Load(const void* pData, DWORD dwSize, F read) {
  if (pData == nullptr || dwSize == 0) return false;
  std::vector<uint8_t> copy(static_cast<const uint8_t*>(pData), static_cast<const uint8_t*>(pData) + dwSize);
  CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
  try {
    CArchive ar(&file, CArchive::load, 4096);
    read(ar);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return true;
}

// Removes the parametric marks of a record (and its children).
struct StripContext {
  CRoDtbCtrl* set;
  const char* keepPrefix;  // a record carrying a name with this prefix is left alone; null: none
  bool ctrlToo;
  DPoint* pBase;
  bool* pHaveBase;
};

bool StartsWith(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

int StripProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* c = reinterpret_cast<StripContext*>(lData);
  if (pRec == nullptr) return 0;
  if (c->pBase != nullptr && !*c->pHaveBase && pRec->IsPointType()) {
    DWORD size = 0;
    if (pRec->GetSubExAttr(PRM_CTRL_BASEPNT, &size) != nullptr && size > 0 && pRec->GetDtPoint(c->pBase))
      *c->pHaveBase = true;
  }
  if (!pRec->IsSubExAttrEmpty()) {
    CStringArray names;
    pRec->GetSubEntityProcName(&names, 1);
    bool keep = false;
    if (c->keepPrefix != nullptr)
      for (INT_PTR i = 0; i < names.GetSize(); ++i)
        if (StartsWith(names[i].GetString(), c->keepPrefix)) keep = true;
    if (!keep) {
      bool changed = false;
      for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        const char* n = names[i].GetString();
        if (StartsWith(n, PRM_REC_PREFIX) || (c->ctrlToo && StartsWith(n, PRM_CTRL_PREFIX)))
          changed = pRec->DeleteSubExAttr(n) != 0 || changed;
      }
      if (changed) c->set->UpdateRecord(*pRec, 1, 1);
    }
  }
  if (pRec->IsNodeType()) pRec->LoopChildLink(dwFlags, StripProc, lData);
  return 0;
}

int CollectProc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  if (pRec != nullptr) reinterpret_cast<std::vector<DWORD>*>(lData)->push_back(pRec->GetElemNo());
  return 0;
}

int FindNodeProc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  if (pRec == nullptr || !pRec->IsNodeType()) return 0;
  const char* name = pRec->GetDtNode();
  if (name != nullptr && StartsWith(name, PRM_GROUP_NODE_NAME)) {
    *reinterpret_cast<DWORD*>(lData) = pRec->GetElemNo();
    return -100;
  }
  return 0;
}

}  // namespace RoParamOpCtrl_detail

using namespace RoParamOpCtrl_detail;

// State -------------------------------------------------------------------------

CRoParamOpCtrl::CRoParamOpCtrl() : m_wStamp(NewStamp()) { LiveStamps().insert(m_wStamp); }

CRoParamOpCtrl::CRoParamOpCtrl(const CRoParamOpCtrl& other) : CObject(), m_wStamp(NewStamp()) {
  LiveStamps().insert(m_wStamp);
  *this = other;
}

void CRoParamOpCtrl::SetStamp(WORD wStamp) {
  auto& live = LiveStamps();
  auto it = live.find(m_wStamp);
  if (it != live.end()) live.erase(it);
  m_wStamp = wStamp;
  live.insert(m_wStamp);
}

CRoParamOpCtrl& CRoParamOpCtrl::operator=(const CRoParamOpCtrl& other) {
  if (this == &other) return *this;
  Init();
  m_strPath = other.m_strPath;
  m_strName = other.m_strName;
  SetStamp(other.m_wStamp);
  m_dwCounter = other.m_dwCounter;
  for (INT_PTR i = 0; i < other.m_ops.GetSize(); ++i) {
    auto* op = new CRoParamOpRec;
    *op = *other.m_ops[i];
    m_ops.Add(op);
  }
  for (INT_PTR i = 0; i < other.m_user.GetSize(); ++i)
    if (other.m_user[i] != nullptr) m_user.Add(new CRoParamPropItem(*other.m_user[i]));
  m_nArrangeFlag = other.m_nArrangeFlag;
  m_base = other.m_base;
  for (INT_PTR i = 0; i < other.m_arrangeItems.GetSize(); ++i)
    if (other.m_arrangeItems[i] != nullptr) m_arrangeItems.Add(new CRoParamPropItem(*other.m_arrangeItems[i]));
  return *this;
}

CRoParamOpCtrl::~CRoParamOpCtrl() {
  auto it = LiveStamps().find(m_wStamp);
  if (it != LiveStamps().end()) LiveStamps().erase(it);
  FreeOps();
  FreeUser();
  FreeArrangeItems();
  m_keywords.RemoveAll();
}

void CRoParamOpCtrl::FreeOps() {
  for (INT_PTR i = 0; i < m_ops.GetSize(); ++i) delete m_ops[i];
  m_ops.RemoveAll();
}

void CRoParamOpCtrl::FreeUser() {
  for (INT_PTR i = 0; i < m_user.GetSize(); ++i) delete m_user[i];
  m_user.RemoveAll();
}

void CRoParamOpCtrl::FreeArrangeItems() {
  for (INT_PTR i = 0; i < m_arrangeItems.GetSize(); ++i) delete m_arrangeItems[i];
  m_arrangeItems.RemoveAll();
}

void CRoParamOpCtrl::Clear() {
  m_strPath.Empty();
  m_strName.Empty();
  SetStamp(0);
  SetStamp(NewStamp());
  m_dwCounter = 1;
  FreeOps();
  FreeUser();
  m_collected.RemoveAll();
  RemoveArrangeData();
}

void CRoParamOpCtrl::Init() { Clear(); }

void CRoParamOpCtrl::RemoveArrangeData() {
  m_base = {0, 0};
  m_nArrangeFlag = 0;
  FreeArrangeItems();
}

// Operations ----------------------------------------------------------------------

DWORD CRoParamOpCtrl::NextParamNo() {
  const DWORD no = (static_cast<DWORD>(m_wStamp) << 16) | (m_dwCounter & 0xFFFF);
  ++m_dwCounter;
  return no;
}

int CRoParamOpCtrl::Add(const CRoParamOpRec& op) {
  auto* copy = new CRoParamOpRec;
  *copy = op;
  copy->SetParamNo(NextParamNo());
  const int i = static_cast<int>(m_ops.Add(copy));
  const CRoParamPropArray& items = copy->GetItems();
  for (INT_PTR k = 0; k < items.GetSize(); ++k)
    if (items[k] != nullptr && items[k]->IsInputItem()) m_collected.Add(items[k]);
  return i;
}

int CRoParamOpCtrl::Add(DWORD dwKind) {
  CRoParamOpRec op;
  const DPoint zero{0, 0};
  switch (dwKind) {
    case PRMOP_PRLL: op.SetPrll(&zero, &zero); break;
    case PRMOP_ZOOM: op.SetZoom(&zero, 1.0, 1); break;
    case PRMOP_PARM: op.SetParm(&zero, nullptr, 2); break;
    default: op.SetKind(dwKind <= 9 ? static_cast<int>(dwKind) : 0); break;
  }
  return Add(op);
}

CRoParamOpRec* CRoParamOpCtrl::GetOpRec(int i) const {
  if (i < 0 || i >= m_ops.GetSize()) AfxThrowInvalidArgException();
  return m_ops[i];
}

void CRoParamOpCtrl::RemoveAt(int i) {
  if (i < 0 || i >= m_ops.GetSize()) AfxThrowInvalidArgException();
  CRoParamOpRec* op = m_ops[i];
  for (INT_PTR k = m_collected.GetSize() - 1; k >= 0; --k)
    if (m_collected[k] != nullptr && m_collected[k]->m_dwOpNo == op->GetParamNo()) m_collected.RemoveAt(k);
  m_ops.RemoveAt(i);
  delete op;
}

CRoParamOpRec* CRoParamOpCtrl::FindOpRec(DWORD dwNo) const {
  for (INT_PTR i = 0; i < m_ops.GetSize(); ++i)
    if (m_ops[i]->GetParamNo() == dwNo) return m_ops[i];
  return nullptr;
}

CRoParamOpRec* CRoParamOpCtrl::FindOpRec(CRoParamPropItem* pItem) const {
  if (pItem == nullptr) return nullptr;
  if (pItem->m_dwOpNo != 0) {
    CRoParamOpRec* op = FindOpRec(pItem->m_dwOpNo);
    if (op != nullptr && op->FindParamItem(pItem->m_strName.GetString()) == pItem) return op;
  }
  for (INT_PTR i = 0; i < m_ops.GetSize(); ++i)
    if (m_ops[i]->FindParamItem(pItem->m_strName.GetString()) != nullptr) return m_ops[i];
  return nullptr;
}

int CRoParamOpCtrl::CollectParamItem(DWORD dwMask, CRoParamPropArray* pOut) {
  CRoParamPropArray& out = pOut != nullptr ? *pOut : m_collected;
  out.RemoveAll();
  for (INT_PTR i = 0; i < m_ops.GetSize(); ++i) {
    const CRoParamPropArray& items = m_ops[i]->GetItems();
    for (INT_PTR k = 0; k < items.GetSize(); ++k) {
      CRoParamPropItem* item = items[k];
      if (item == nullptr) continue;
      if (item->m_dwOpNo == 0) item->m_dwOpNo = m_ops[i]->GetParamNo();
      if (dwMask == 0 || ((item->m_dwFlags & dwMask) != 0 && (item->m_dwFlags & ~dwMask) == 0)) out.Add(item);
    }
  }
  for (INT_PTR i = 0; i < m_user.GetSize(); ++i) {
    CRoParamPropItem* item = m_user[i];
    if (item != nullptr && (dwMask == 0 || (item->m_dwFlags & dwMask) != 0)) out.Add(item);
  }
  return static_cast<int>(out.GetSize());
}

int CRoParamOpCtrl::FindParamItem(const char* pszName) const { return m_collected.Find(pszName); }

// Stored forms --------------------------------------------------------------------

void CRoParamOpCtrl::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << CString(kCtrlTag) << kCtrlVersion << m_strName << static_cast<UINT>(m_dwCounter);
    m_ops.Serialize(ar);
    m_user.Serialize(ar);
    m_dispOrder.Serialize(ar);
    ar << m_wStamp;
    return;
  }
  CString tag;
  ar >> tag;
  if (tag != kCtrlTag) AfxThrowArchiveException(CArchiveException::badIndex, kCtrlClass);
  UINT version = 0;
  ar >> version;
  if (version > kCtrlVersion) AfxThrowArchiveException(CArchiveException::badSchema, kCtrlClass);
  CString name;
  UINT counter = 0;
  ar >> name >> counter;
  CObArray ops, user;
  CStringArray order;
  WORD stamp = 0;
  try {
    RoParamReadObjects(ar, RUNTIME_CLASS(CRoParamOpRec), kCtrlClass, ops);
    RoParamReadObjects(ar, RUNTIME_CLASS(CRoParamPropItem), kCtrlClass, user);
    order.Serialize(ar);
    if (version >= 2) ar >> stamp;
  } catch (...) {
    for (INT_PTR i = 0; i < ops.GetSize(); ++i) delete ops[i];
    for (INT_PTR i = 0; i < user.GetSize(); ++i) delete user[i];
    throw;
  }
  // Reading replaces the stored arrays.
  FreeOps();
  FreeUser();
  m_collected.RemoveAll();
  m_strName = name;
  m_dwCounter = counter;
  SetStamp(stamp);
  for (INT_PTR i = 0; i < ops.GetSize(); ++i)
    if (ops[i] != nullptr) m_ops.Add(static_cast<CRoParamOpRec*>(ops[i]));
  for (INT_PTR i = 0; i < user.GetSize(); ++i)
    if (user[i] != nullptr) m_user.Add(static_cast<CRoParamPropItem*>(user[i]));
  m_dispOrder.Copy(order);
  UpdateKeywordMap(nullptr);
  ApplyDispOrder(nullptr);
}

void CRoParamOpCtrl::SerializeArrangeData(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << CString(kArrangeTag) << kArrangeVersion << m_strPath << m_strName << m_base.x << m_base.y;
    m_arrangeItems.Serialize(ar);
    return;
  }
  RemoveArrangeData();
  CString tag;
  ar >> tag;
  if (tag != kArrangeTag) AfxThrowArchiveException(CArchiveException::badIndex, kCtrlClass);
  UINT version = 0;
  ar >> version;
  if (version > kArrangeVersion) AfxThrowArchiveException(CArchiveException::badSchema, kCtrlClass);
  CString path, name;
  DPoint base{};
  ar >> path >> name >> base.x >> base.y;
  CObArray items;
  RoParamReadObjects(ar, RUNTIME_CLASS(CRoParamPropItem), kCtrlClass, items);
  m_strPath = path;
  m_strName = name;
  m_base = base;
  for (INT_PTR i = 0; i < items.GetSize(); ++i)
    if (items[i] != nullptr) m_arrangeItems.Add(static_cast<CRoParamPropItem*>(items[i]));
}

int CRoParamOpCtrl::SetRecordSubExAttr(CRoDtbRecord* pRec) {
  if (pRec == nullptr) return 0;
  std::vector<uint8_t> bytes;
  if (!Store([this](CArchive& ar) { Serialize(ar); }, &bytes)) return 0;
  return pRec->SetSubExAttr(kCtrlClass, bytes.data(), static_cast<DWORD>(bytes.size()));
}

int CRoParamOpCtrl::GetRecordSubExAttr(CRoDtbRecord* pRec) {
  Init();
  if (pRec == nullptr || pRec->IsSubExAttrEmpty()) return 0;
  DWORD size = 0;
  const void* p = pRec->GetSubExAttr(kCtrlClass, &size);
  return Load(p, size, [this](CArchive& ar) { Serialize(ar); }) ? 1 : 0;
}

int CRoParamOpCtrl::HasSubExAttr(CRoDtbRecord* pRec) {
  DWORD size = 0;
  return pRec != nullptr && pRec->GetSubExAttr(kCtrlClass, &size) != nullptr && size > 0 ? 1 : 0;
}

int CRoParamOpCtrl::SetFigExtraData(CRoFig* pFig) {
  if (pFig == nullptr || (m_ops.GetSize() == 0 && m_user.GetSize() == 0)) return 0;
  CRoExtraDataCtrl* extra = pFig->GetExtraDataCtrl();
  if (extra == nullptr) return 0;
  std::vector<uint8_t> bytes;
  if (!Store([this](CArchive& ar) { Serialize(ar); }, &bytes)) return 0;
  CRoExtraData* entry = extra->GetDataEx(PRM_CTRL_EXTRA_NAME);
  if (entry == nullptr || !entry->SetSize(static_cast<DWORD>(bytes.size()))) return 0;
  void* base = entry->GetBasePtr();
  if (base == nullptr) return 0;
  std::memcpy(base, bytes.data(), bytes.size());
  return 1;
}

int CRoParamOpCtrl::GetFigExtraData(CRoFig* pFig) {
  if (pFig == nullptr || pFig->GetExtraDataCtrl() == nullptr) return 0;
  CRoExtraData* entry = pFig->GetExtraDataCtrl()->GetData(PRM_CTRL_EXTRA_NAME);
  if (entry == nullptr || entry->GetSize() == 0) return 0;
  if (!Load(entry->GetBasePtr(), entry->GetSize(), [this](CArchive& ar) { Serialize(ar); })) return 0;
  m_strPath = pFig->GetPathName();
  CRoDtbCtrl* set = pFig->GetDtbCtrl();
  if (set != nullptr) {
    char keep[40];
    std::snprintf(keep, sizeof keep, "%sID=0x%04hx", PRM_REC_PREFIX, m_wStamp);
    StripContext c{set, keep, false, nullptr, nullptr};
    set->LoopRead(set->GetActiveDtbNo(), kLoopTopFull, StripProc, reinterpret_cast<LONG_PTR>(&c));
  }
  return 1;
}

int CRoParamOpCtrl::SetSubExAttrArgData(CRoDtbRecord* pRec) {
  if (pRec == nullptr) return 0;
  if (m_arrangeItems.GetSize() == 0)
    for (INT_PTR i = 0; i < m_collected.GetSize(); ++i)
      if (m_collected[i] != nullptr) m_arrangeItems.Add(new CRoParamPropItem(*m_collected[i]));
  std::vector<uint8_t> bytes;
  if (!Store([this](CArchive& ar) { SerializeArrangeData(ar); }, &bytes)) return 0;
  int r = pRec->SetSubExAttr(PRM_CTRL_ARRANGE_DATA, bytes.data(), static_cast<DWORD>(bytes.size()));
  if (r > 0) {
    PrmArgSubProcData d{};
    d.baseX = m_base.x;
    d.baseY = m_base.y;
    r = CRoPrmArgEntitySubProc::WriteData(pRec, &d);
  }
  return r;
}

int CRoParamOpCtrl::GetSubExAttrArgData(CRoDtbRecord* pRec) {
  RemoveArrangeData();
  if (pRec == nullptr || pRec->IsSubExAttrEmpty()) return 0;
  DWORD size = 0;
  const void* p = pRec->GetSubExAttr(PRM_CTRL_ARRANGE_DATA, &size);
  if (!Load(p, size, [this](CArchive& ar) { SerializeArrangeData(ar); })) return 0;
  PrmArgSubProcData d{};
  if (!CRoPrmArgEntitySubProc::ReadData(pRec, &d)) return 0;
  m_base = {d.baseX, d.baseY};
  return 1;
}

// Building ------------------------------------------------------------------------

int CRoParamOpCtrl::ParamBuildProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lCtrl) {
  auto* ctrl = reinterpret_cast<CRoParamOpCtrl*>(lCtrl);
  if (pRec == nullptr || ctrl == nullptr) return 0;
  if (!pRec->IsSubExAttrEmpty())
    for (INT_PTR i = 0; i < ctrl->m_ops.GetSize(); ++i) ctrl->m_ops[i]->GetRecordSubExAttr(pRec);
  if (pRec->IsNodeType()) {
    const int r = pRec->LoopChildLink(dwFlags, ParamBuildProc, lCtrl);
    if (r != 0 && r != -1) return r;
  }
  return 0;
}

DWORD CRoParamOpCtrl::FindParamNode(CRoDtbCtrl* pCtrl, int nDtb) {
  if (pCtrl == nullptr) return 0;
  DWORD found = 0;
  pCtrl->LoopRead(nDtb, kLoopTopFull, FindNodeProc, reinterpret_cast<LONG_PTR>(&found));
  return found;
}

int CRoParamOpCtrl::DoParamProc(CRoFig* pSrcFig, CRoDtb* pSrcDtb, CRoFig* pDstFig, CRoDtb* pDstDtb) {
  if (pSrcFig == nullptr || pSrcDtb == nullptr || pDstFig == nullptr || pDstDtb == nullptr) return 0;
  CRoDtbCtrl* set = pSrcFig->GetDtbCtrl();
  if (set == nullptr) return 0;
  // The part is built in a store of its own; the destination changes only
  // once the build has run.
  const int work = set->Create(kSrcDtbName);
  if (work < 0) return 0;
  CRoDtb* pWork = set->GetPtr(work);
  if (pWork == nullptr) {
    set->Destroy(work);
    return 0;
  }
  pWork->SetCondition(pWork->GetCondition() | 0x206);
  const DPoint zero{0, 0};
  {
    CRoProcCtrl copy;
    copy.SetData(pSrcFig, pSrcDtb);
    copy.SetPrll(&zero, &zero);
    if (copy.Copy(pSrcFig, pWork, 1) < 0) {
      set->Destroy(work);
      return 0;
    }
  }
  UpdateKeywordMap(nullptr);
  for (INT_PTR i = 0; i < m_ops.GetSize(); ++i) m_ops[i]->ClearTargets();
  set->LoopRead(work, kLoopTopFull, ParamBuildProc, reinterpret_cast<LONG_PTR>(this));
  for (int i = GetCount() - 1; i >= 0; --i)
    if (m_ops[i]->GetTargets().GetSize() == 0) RemoveAt(i);
  RemoveArrangeData();
  for (INT_PTR i = 0; i < m_collected.GetSize(); ++i)
    if (m_collected[i] != nullptr) m_arrangeItems.Add(new CRoParamPropItem(*m_collected[i]));
  for (INT_PTR i = 0; i < m_ops.GetSize(); ++i) {
    ReplaceOpKeyword(set, work);
    m_ops[i]->DoParamProc(pSrcFig, pWork, this);
  }
  DPoint base{0, 0};
  bool haveBase = false;
  if (pSrcFig->GetFigInt() != nullptr) pSrcFig->GetFigInt()->GetOrgPoint(&base, -1);
  StripContext c{set, nullptr, true, &base, &haveBase};
  set->LoopRead(work, kLoopTopFull, StripProc, reinterpret_cast<LONG_PTR>(&c));
  m_base = base;
  // The destination's old records go only once the new ones are in.
  CRoDtbCtrl* dstSet = pDstFig->GetDtbCtrl();
  const int dstNo = pDstDtb->GetDtbNo();
  std::vector<DWORD> before;
  if (dstSet != nullptr) dstSet->LoopRead(dstNo, 0x100, CollectProc, reinterpret_cast<LONG_PTR>(&before));
  int copied = -1;
  {
    CRoProcCtrl copy;
    copy.SetData(pSrcFig, pWork);
    const DPoint from = base;
    copy.SetPrll(&from, &zero);
    copied = copy.Copy(pDstFig, pDstDtb, 1);
  }
  set->Destroy(work);
  if (dstSet == nullptr) return copied >= 0 ? 1 : 0;
  if (copied < 0) {
    std::vector<DWORD> after;
    dstSet->LoopRead(dstNo, 0x100, CollectProc, reinterpret_cast<LONG_PTR>(&after));
    for (DWORD a : after)
      if (std::find(before.begin(), before.end(), a) == before.end()) dstSet->Delete(dstNo, a);
    return 0;
  }
  if (pSrcDtb == pDstDtb)
    for (DWORD a : before) dstSet->Delete(dstNo, a);
  return 1;
}
