// CRoDtbRecord: links, walks over chains, node release and level repair.
#include <cstring>

#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"

namespace RoDtbLink_detail {

constexpr int kMaxDepth = 256;
constexpr DWORD kReleaseFlags = 0x400;

struct ReleasePair {
  CRoDtbRecord* pNode;
  int nMode;
};

// The most records a chain of the store can hold: a longer walk runs in a
// ring of a damaged store.
DWORD ChainLimit(const CRoDtb* pDtb) {
  const int n = pDtb != nullptr ? const_cast<CRoDtb*>(pDtb)->GetRecordCount() : 0;
  return n > 0 ? static_cast<DWORD>(n) + 1 : 1;
}

void SetHeadChild(CellRecord* c, DWORD v) { std::memcpy(c->head.kind + 0, &v, 4); }
void SetHeadAttr(CellRecord* c, DWORD v) { std::memcpy(c->head.kind + 4, &v, 4); }

CellRecord* LiveHead(CRoDtb* pDtb, DWORD dwAddress) {
  if (pDtb == nullptr || dwAddress == 0 || dwAddress > static_cast<DWORD>(pDtb->GetRecordCount())) return nullptr;
  CellRecord* c = pDtb->GetPtr(dwAddress);
  if (c == nullptr || (c->head.flags & DTB_CELL_CONTINUATION)) return nullptr;
  return c;
}

// The record's changes go through its drawing's store set, which tells the
// procedures, records undo and redraws. Only the level repair also serves a
// record of a store that belongs to no store set (a stand-alone store).

// The store set that holds the store, null for none.
CRoDtbCtrl* SetOf(const CRoDtbRecord* pRec, const CRoDtb* pDtb) {
  CRoDtbCtrl* set = pRec != nullptr ? pRec->GetDtbCtrl() : nullptr;
  if (set == nullptr || pDtb == nullptr || set->GetPtr(pDtb->GetDtbNo()) != pDtb) return nullptr;
  return set;
}

int StoreUpdateRecord(CRoDtbRecord* pRec) {
  CRoDtbCtrl* set = SetOf(pRec, pRec->GetDtb());
  return set != nullptr && pRec->GetElemNo() != 0 ? set->UpdateRecord(*pRec, 1, 1) : 0;
}

// Writes the record's level, father, next and node links into its head cell.
int StoreUpdateLinkRecord(CRoDtbRecord* pRec) {
  if (CRoDtbCtrl* set = SetOf(pRec, pRec->GetDtb())) return set->UpdateLinkRecord(*pRec, 1);
  CellRecord* c = LiveHead(pRec->GetDtb(), pRec->GetElemNo());
  if (c == nullptr) return 0;
  const DtbRecord* r = pRec->GetDtbRecordPtr();
  c->head.level = r->level;
  c->head.father = r->father;
  c->head.nextLink = r->next;
  if (r->etype & DTB_ETYPE_NODE) {
    SetHeadChild(c, r->kind.node.child);
    SetHeadAttr(c, r->kind.node.attribute);
  }
  return 1;
}

int StoreDelete(const CRoDtbRecord* pRec, CRoDtb* pDtb, DWORD dwAddress) {
  CRoDtbCtrl* set = SetOf(pRec, pDtb);
  return set != nullptr ? set->Delete(pDtb->GetDtbNo(), dwAddress) : 0;
}

// Takes the record out of its father's chain and appends it to the chain of
// the store's innermost open node (the top level when none is open).
int StoreUpdateLink(const CRoDtbRecord* pRec, CRoDtb* pDtb, DWORD dwAddress) {
  CRoDtbCtrl* set = SetOf(pRec, pDtb);
  if (set == nullptr) return 0;
  CRoDtbRecord r;
  if (set->Read(pDtb->GetDtbNo(), dwAddress, &r) < 0) return 0;
  if (r.GetLinkFather() != 0) set->LinkNextCut(&r);
  return set->UpdateLink(pDtb->GetDtbNo(), dwAddress);
}

int WalkChain(const CRoDtbRecord& owner, CRoDtb* pDtb, DWORD dwFlags, DWORD dwStart, RoDtbRecordLoopProc pProc,
              LONG_PTR lParam, int nDepth);

}  // namespace RoDtbLink_detail

// Reading linked records --------------------------------------------------------

int CRoDtbRecord::ReadLinked(DWORD dwAddress, DtbRecord* pOut) const {
  // The record's own store answers, as the store set's Read would.
  if (m_pDtb == nullptr || pOut == nullptr) return -2;
  return m_pDtb->GetRecord(dwAddress, pOut);
}

// Direct links ------------------------------------------------------------------

DWORD CRoDtbRecord::GetLinkChild() const { return IsNodeType() ? m_pRec->kind.node.child : 0; }

DWORD CRoDtbRecord::GetLinkAttr() const { return IsNodeType() ? m_pRec->kind.node.attribute : 0; }

int CRoDtbRecord::CutLinkChild() {
  if (!IsNodeType()) return 0;
  m_pRec->kind.node.child = 0;
  return 1;
}

int CRoDtbRecord::CutLinkAttr() {
  if (!IsNodeType()) return 0;
  m_pRec->kind.node.attribute = 0;
  return 1;
}

// Navigation --------------------------------------------------------------------

DWORD CRoDtbRecord::GetLinkFirst() const {
  if (m_pDtb == nullptr || m_pRec->father == 0) return 0;
  CRoDtbRecord father(DTB_INIT_NOSTRING | DTB_INIT_NOEXATTR);
  if (ReadLinked(m_pRec->father, father.m_pRec) < 0) return 0;
  return father.GetLinkChild();
}

DWORD CRoDtbRecord::GetLinkLast() const {
  if (m_pRec->next == 0) return m_dwElemNo;
  if (m_pDtb == nullptr) return 0;
  CRoDtbRecord work(DTB_INIT_NOSTRING | DTB_INIT_NOEXATTR);
  DWORD dwAddress = m_pRec->next;
  const DWORD dwLimit = RoDtbLink_detail::ChainLimit(m_pDtb);
  for (DWORD n = 0; n < dwLimit; ++n) {
    if (ReadLinked(dwAddress, work.m_pRec) < 0) return 0;
    if (work.m_pRec->next == 0) return dwAddress;
    dwAddress = work.m_pRec->next;
  }
  return 0;
}

DWORD CRoDtbRecord::GetLinkPrevious() const {
  if (m_pDtb == nullptr || m_pRec->father == 0) return 0;
  CRoDtbRecord work(DTB_INIT_NOSTRING | DTB_INIT_NOEXATTR);
  if (ReadLinked(m_pRec->father, work.m_pRec) < 0 || !work.IsNodeType()) return 0;
  DWORD dwAddress = work.GetLinkChild();
  if (dwAddress == 0 || dwAddress == m_dwElemNo) return 0;
  const DWORD dwLimit = RoDtbLink_detail::ChainLimit(m_pDtb);
  for (DWORD n = 0; dwAddress != 0 && n < dwLimit; ++n) {
    if (ReadLinked(dwAddress, work.m_pRec) < 0) return 0;
    if (work.m_pRec->next == m_dwElemNo) return dwAddress;
    dwAddress = work.m_pRec->next;
  }
  return 0;
}

DWORD CRoDtbRecord::GetLinkFatherTop() const {
  if (m_pRec->father == 0 || m_pDtb == nullptr) return 0;
  CRoDtbRecord work(DTB_INIT_NOSTRING | DTB_INIT_NOEXATTR);
  DWORD dwAddress = m_pRec->father;
  const DWORD dwLimit = RoDtbLink_detail::ChainLimit(m_pDtb);
  for (DWORD n = 0; n < dwLimit; ++n) {
    if (ReadLinked(dwAddress, work.m_pRec) < 0) return 0;
    if (work.m_pRec->father == 0) return dwAddress;
    dwAddress = work.m_pRec->father;
  }
  return 0;
}

DWORD CRoDtbRecord::GetLinkChildLast() const {
  if (!IsNodeType() || m_pDtb == nullptr) return 0;
  return m_pDtb->GetLastChildLink(m_pRec);
}

int CRoDtbRecord::sGetNextLinkLastNo(DWORD, CRoDtbRecord* pRec, LONG_PTR lParam) {
  *reinterpret_cast<DWORD*>(lParam) = pRec->GetElemNo();
  return 0;
}

long CRoDtbRecord::GetNextLinkLastNo() const {
  if (!IsNodeType()) return -1;
  DWORD dwLast = 0;
  const int r = LoopNextLink(DTBREC_LOOP_DELETED, GetLinkChild(), sGetNextLinkLastNo,
                             reinterpret_cast<LONG_PTR>(&dwLast));
  if (r < 0) return -1;
  return static_cast<long>(dwLast);
}

// Walks ---------------------------------------------------------------------------

int RoDtbLink_detail::WalkChain(const CRoDtbRecord& owner, CRoDtb* pDtb, DWORD dwFlags, DWORD dwStart,
                                RoDtbRecordLoopProc pProc, LONG_PTR lParam, int nDepth) {
  if (pDtb == nullptr || pProc == nullptr || nDepth > kMaxDepth) return 0;
  CRoDtbRecord work(owner.GetCopyFlags());
  work.SetFig(owner.GetFig());
  int nResult = 0;
  DWORD dwAddress = dwStart;
  const DWORD dwLimit = ChainLimit(pDtb);
  for (DWORD n = 0; dwAddress > 0 && n < dwLimit; ++n) {
    if (pDtb->GetRecord(dwAddress, work.GetDtbRecordPtr()) < 0) break;
    work.SetDtb(pDtb);
    work.SetElemNo(dwAddress);
    const DWORD dwNext = work.GetLinkNext();
    if (!work.IsDelete() || (dwFlags & DTBREC_LOOP_DELETED)) {
      const int r = pProc(dwFlags, &work, lParam);
      if (r != 0) nResult = r;
      if (r < 0) return r;
      if ((dwFlags & DTBREC_LOOP_CHILD) && work.IsNodeType()) {
        const int rc = WalkChain(owner, pDtb, dwFlags, work.GetLinkChild(), pProc, lParam, nDepth + 1);
        if (rc != 0) nResult = rc;
        if (rc < 0) return rc;
      }
    }
    dwAddress = dwNext;
  }
  return nResult;
}

int CRoDtbRecord::LoopNextLink(DWORD dwFlags, DWORD dwStart, RoDtbRecordLoopProc pProc, LONG_PTR lParam) const {
  return RoDtbLink_detail::WalkChain(*this, m_pDtb, dwFlags, dwStart, pProc, lParam, 0);
}

int CRoDtbRecord::LoopChildLink(DWORD dwFlags, RoDtbRecordLoopProc pProc, LONG_PTR lParam) const {
  if (!IsNodeType()) return -1;
  return LoopNextLink(dwFlags, GetLinkChild(), pProc, lParam);
}

int CRoDtbRecord::LoopAttrLink(DWORD dwFlags, RoDtbRecordLoopProc pProc, LONG_PTR lParam) const {
  if (!IsNodeType()) return -1;
  return LoopNextLink(dwFlags, GetLinkAttr(), pProc, lParam);
}

// Release -------------------------------------------------------------------------

int CRoDtbRecord::pLinkReleaseProc(DWORD, CRoDtbRecord* pRec, LONG_PTR lParam) {
  const auto* pair = reinterpret_cast<const RoDtbLink_detail::ReleasePair*>(lParam);
  return pRec->LinkReleaseProc(pair->pNode, pair->nMode);
}

int CRoDtbRecord::LinkReleaseProc(CRoDtbRecord* pNode, int nMode) {
  CRoDtb* pDtb = GetDtb();
  if (nMode == 0) {
    if (!IsNodeType()) {
      if (m_pRec->exAttr.length > 0) {
        ClearExAttr();
        m_pRec->condition = 0;
        RoDtbLink_detail::StoreUpdateRecord(this);
      }
      RoDtbLink_detail::StoreUpdateLink(this, pDtb, m_dwElemNo);
      return 0;
    }
    RoDtbLink_detail::ReleasePair pair{pNode, nMode};
    const int r = LoopChildLink(RoDtbLink_detail::kReleaseFlags, pLinkReleaseProc, reinterpret_cast<LONG_PTR>(&pair));
    m_pRec->kind.node.child = 0;
    ClearExAttr();
    RoDtbLink_detail::StoreUpdateRecord(this);
    RoDtbLink_detail::StoreDelete(this, pDtb, m_dwElemNo);
    return r;
  }
  if (nMode == 1) {
    RoDtbLink_detail::StoreUpdateLink(this, pDtb, m_dwElemNo);
    if (IsNodeType()) {
      // The relinked node's own level is in the store now.
      DtbRecord* r = m_pRec;
      NodeInfo info;
      const int nLevel = pDtb->GetNodeInfo(-1, &info) != 0 ? info.level : 0;
      r->level = static_cast<uint8_t>(nLevel > 255 ? 255 : nLevel);
      LinkCheckChildLevel();
    }
    return 0;
  }
  return -1;
}

int CRoDtbRecord::LinkRelease(int nMode) {
  // Releasing changes links, records and undo through the drawing's store
  // set: a record of a store that no store set holds is left alone.
  if (RoDtbLink_detail::SetOf(this, m_pDtb) == nullptr || !IsNodeType()) return 0;
  bool bOpened = false;
  if (nMode == 1) {
    if (m_pRec->condition & DTB_COND_NORELEASE) return 0;
    CRoEntityProc* pProc = GetSiEntityProc(m_pRec);
    if (pProc != nullptr && pProc->AskModifyType(this, 0) == 0) return 0;
    bOpened = m_pRec->father != 0 && m_pDtb->BeginNode(m_pRec->father) > 0;
  } else if (nMode == 2) {
    CRoEntityProc* pProc = GetSiEntityProc(m_pRec);
    if (pProc == nullptr || pProc->ChangeEasyNode(this) == 0) return 0;
    CRoSubEntityProc* subs[64];
    const int n = GetSubEntityProcs(subs, 64);
    for (int i = 0; i < n; ++i) subs[i]->ChangeEasyNode(this);
    return 0;
  }
  RoDtbLink_detail::ReleasePair pair{this, nMode};
  const int nResult =
      LoopChildLink(RoDtbLink_detail::kReleaseFlags, pLinkReleaseProc, reinterpret_cast<LONG_PTR>(&pair));
  if (bOpened) m_pDtb->EndNode(-1);
  if (IsNodeType()) {
    m_pRec->kind.node.child = 0;
    ClearExAttr();
    RoDtbLink_detail::StoreUpdateRecord(this);
    RoDtbLink_detail::StoreDelete(this, m_pDtb, m_dwElemNo);
  }
  return nResult;
}

// Level repair ----------------------------------------------------------------------

int CRoDtbRecord::sChildLevelUpdate(DWORD, CRoDtbRecord* pRec, LONG_PTR lLevel) {
  pRec->m_pRec->level = static_cast<uint8_t>(lLevel > 255 ? 255 : lLevel);
  RoDtbLink_detail::StoreUpdateLinkRecord(pRec);
  if (pRec->IsNodeType()) {
    const LONG_PTR lChild = static_cast<LONG_PTR>(pRec->m_pRec->level) + 1;
    pRec->LoopChildLink(DTBREC_LOOP_DELETED, sChildLevelUpdate, lChild);
    pRec->LoopAttrLink(DTBREC_LOOP_DELETED, sChildLevelUpdate, lChild);
  }
  return 0;
}

int CRoDtbRecord::LinkCheckChildLevel() {
  if (!IsNodeType()) return 0;
  // The store's display is stopped for the duration, so that the rewritten
  // records are not drawn one by one.
  CRoDtbCtrl* set = GetDtbCtrl();
  const int no = set != nullptr ? GetDtbNo() : -1;
  const int stopped = no >= 0 ? set->StopDisplay(no) : 0;
  const LONG_PTR lLevel = static_cast<LONG_PTR>(m_pRec->level) + 1;
  LoopChildLink(DTBREC_LOOP_DELETED, sChildLevelUpdate, lLevel);
  LoopAttrLink(DTBREC_LOOP_DELETED, sChildLevelUpdate, lLevel);
  if (stopped) set->StartDisplay(no);
  return 1;
}
