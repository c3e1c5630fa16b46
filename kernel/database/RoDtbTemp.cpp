// CRoDtbTemp: slot and base-link tables over a record store.
#include "database/RoDtbTemp.h"

#include <algorithm>

#include "afx/afxexcept.h"
#include "database/RoDtbCtrl.h"

IMPLEMENT_DYNCREATE(CRoDtbTemp, CRoDtb)

namespace RoDtbTemp_detail {

constexpr uint16_t kDeleted = 0x4000;
constexpr uint16_t kCont = 0x8000;

bool IsLiveHead(const CellRecord* c) {
  return c != nullptr && (c->head.flags & (kDeleted | kCont)) == 0 && c->head.etype != 0;
}

}  // namespace RoDtbTemp_detail

using namespace RoDtbTemp_detail;

void roDtbCopyContent(CRoDtb* pDst, const CRoDtb* pSrc) {
  if (pDst == nullptr || pSrc == nullptr || pDst == pSrc) return;
  struct Access : CRoDtb {
    static auto Rename() { return &Access::SetName; }
    static auto Renumber() { return &Access::SetDtbNo; }
  };
  const CString name = pDst->GetName();
  const int no = pDst->GetDtbNo();
  const DWORD cond = pDst->GetCondition();
  *pDst = *pSrc;
  (pDst->*Access::Rename())(name);
  (pDst->*Access::Renumber())(no);
  pDst->SetCondition(cond);
}

CRoDtbTemp::CRoDtbTemp() : CRoDtbTemp(nullptr) {}

CRoDtbTemp::CRoDtbTemp(const char* lpszName) : CRoDtb(lpszName) {
  m_slots.reserve(1000);
  m_links.reserve(1000);
  m_slots.push_back(TempElem{0, 0});
  m_links.push_back(TempBaseLink{0, 0, 0, 0});
}

CRoDtbTemp::~CRoDtbTemp() = default;

CRoDtbTemp& CRoDtbTemp::operator=(const CRoDtbTemp& other) {
  if (this == &other) return *this;
  RemoveAll();
  CRoDtb::operator=(other);
  CopyTables(other);
  return *this;
}

void CRoDtbTemp::Grow(std::vector<TempElem>& v, size_t needed) {
  if (needed > v.capacity()) v.reserve(needed + std::max<size_t>(needed / 4, 1000));
}

void CRoDtbTemp::Grow(std::vector<TempBaseLink>& v, size_t needed) {
  if (needed > v.capacity()) v.reserve(needed + std::max<size_t>(needed / 4, 1000));
}

int CRoDtbTemp::Sleep() { return CRoDtb::Sleep(); }

int CRoDtbTemp::RemoveAll() {
  m_slots.assign(1, TempElem{0, 0});
  m_links.assign(1, TempBaseLink{0, 0, 0, 0});
  return CRoDtb::RemoveAll();
}

const TempBaseLink* CRoDtbTemp::LinkOf(int nSlot) const {
  if (!ValidSlot(nSlot)) return nullptr;
  const int index = m_slots[size_t(nSlot)].link;
  if (index <= 0) return nullptr;
  if (size_t(index) >= m_links.size()) AfxThrowInvalidArgException();
  return &m_links[size_t(index)];
}

CRoDtb* CRoDtbTemp::LinkedStore(int nDtb) const {
  return m_pDtbCtrl != nullptr && nDtb >= 0 ? m_pDtbCtrl->GetPtr(nDtb) : nullptr;
}

CellRecord* CRoDtbTemp::GetPtr(DWORD dwSlot) {
  if (dwSlot >= DWORD(GetSlotLimit()) || dwSlot == 0) return CRoDtb::GetPtr(dwSlot);
  const TempElem& e = m_slots[dwSlot];
  if (e.local != 0) return CRoDtb::GetPtr(e.local);
  const TempBaseLink* link = LinkOf(int(dwSlot));
  // An address that is no slot (a continuation cell of a record of this
  // store) is this store's own cell.
  if (link == nullptr) return CRoDtb::GetPtr(dwSlot);
  CRoDtb* p = LinkedStore(link->dtb);
  return p != nullptr ? p->GetPtr(DWORD(link->address)) : nullptr;
}

const CellRecord* CRoDtbTemp::GetCPtr(DWORD dwSlot) const {
  if (dwSlot >= DWORD(GetSlotLimit()) || dwSlot == 0) return CRoDtb::GetCPtr(dwSlot);
  const TempElem& e = m_slots[dwSlot];
  const TempBaseLink* link = LinkOf(int(dwSlot));
  if (link == nullptr) return e.local == 0 ? CRoDtb::GetCPtr(dwSlot) : nullptr;
  if (e.local != 0) return CRoDtb::GetCPtr(e.local);
  const CRoDtb* p = LinkedStore(link->dtb);
  if (p == nullptr) return nullptr;
  return p->GetCPtr(link->address != 0 ? DWORD(link->address) : dwSlot);
}

int CRoDtbTemp::GetRecord(DWORD dwSlot, DtbRecord* pRec) const {
  if (dwSlot >= DWORD(GetSlotLimit()) || dwSlot == 0) return CRoDtb::GetRecord(dwSlot, pRec);
  const TempElem& e = m_slots[dwSlot];
  if (e.local != 0) return CRoDtb::GetRecord(e.local, pRec);
  const TempBaseLink* link = LinkOf(int(dwSlot));
  const CRoDtb* p = link != nullptr ? LinkedStore(link->dtb) : nullptr;
  if (p == nullptr) return -2;
  return p->GetRecord(DWORD(link->address), pRec);
}

int CRoDtbTemp::SetRecord(DWORD dwAddress, const DtbRecord* pRec) { return CRoDtb::SetRecord(dwAddress, pRec); }

int CRoDtbTemp::DelRecord(DWORD dwSlot) {
  if (dwSlot >= DWORD(GetSlotLimit()) || dwSlot == 0) return CRoDtb::DelRecord(dwSlot);
  const TempElem& e = m_slots[dwSlot];
  if (e.local != 0) return CRoDtb::DelRecord(e.local);
  DelBaseLink(int(dwSlot));
  return 1;
}

// ---------------------------------------------------------------------------
// Base links

int CRoDtbTemp::FindIndexBaseLinkInsert(const TempBaseLink* pLink) const {
  if (pLink == nullptr) return 1;
  auto it = std::upper_bound(m_links.begin() + 1, m_links.end(), *pLink, Less);
  return int(it - m_links.begin());
}

int CRoDtbTemp::InsertLink(const TempBaseLink& link) {
  const int at = FindIndexBaseLinkInsert(&link);
  Grow(m_links, m_links.size() + 1);
  m_links.insert(m_links.begin() + at, link);
  for (size_t s = 1; s < m_slots.size(); ++s)
    if (m_slots[s].link >= at) ++m_slots[s].link;
  return at;
}

void CRoDtbTemp::RemoveLinkAt(int nIndex) {
  if (nIndex <= 0 || size_t(nIndex) >= m_links.size()) AfxThrowInvalidArgException();
  m_links.erase(m_links.begin() + nIndex);
  for (size_t s = 1; s < m_slots.size(); ++s)
    if (m_slots[s].link > nIndex) --m_slots[s].link;
}

int CRoDtbTemp::SetBaseLink(int nSlot, DWORD dwLocal, int nDtb, int nAddress, int nMark) {
  if (nSlot < 1) nSlot = GetRecordCount() + 1;
  if (nSlot >= GetSlotLimit()) {
    Grow(m_slots, size_t(nSlot) + 1);
    m_slots.resize(size_t(nSlot) + 1, TempElem{0, 0});
    m_slots[size_t(nSlot)] = TempElem{dwLocal, 0};
    m_slots[size_t(nSlot)].link = InsertLink(TempBaseLink{nSlot, nDtb, nAddress, nMark});
    return 1;
  }
  TempElem& e = m_slots[size_t(nSlot)];
  if (e.link > 0) {
    const int old = e.link;
    e.link = 0;
    RemoveLinkAt(old);
  }
  const int at = InsertLink(TempBaseLink{nSlot, nDtb, nAddress, nMark});
  m_slots[size_t(nSlot)].link = at;
  return 1;
}

int CRoDtbTemp::GetBaseLink(int nSlot, DWORD* pLocal, int* pDtb, int* pAddress, int* pMark) const {
  const TempBaseLink* link = LinkOf(nSlot);
  if (link == nullptr) return 0;
  if (pLocal != nullptr) *pLocal = m_slots[size_t(nSlot)].local;
  if (pDtb != nullptr) *pDtb = link->dtb;
  if (pAddress != nullptr) *pAddress = link->address;
  if (pMark != nullptr) *pMark = link->mark;
  return 1;
}

int CRoDtbTemp::GetBaseLink2(int nIndex, int* pDtb, int* pAddress, int* pMark) const {
  if (nIndex < 1 || size_t(nIndex) >= m_links.size()) return 0;
  const TempBaseLink& link = m_links[size_t(nIndex)];
  if (pDtb != nullptr) *pDtb = link.dtb;
  if (pAddress != nullptr) *pAddress = link.address;
  if (pMark != nullptr) *pMark = link.mark;
  return link.slot;
}

const TempBaseLink* CRoDtbTemp::GetBaseLink(int* pCount) const {
  if (pCount != nullptr) *pCount = int(m_links.size());
  return m_links.data();
}

int CRoDtbTemp::GetBaseLinkMiniIndex(int nDtb, int nAddress) const {
  const TempBaseLink key{0, nDtb, nAddress, 0};
  auto it = std::lower_bound(m_links.begin() + 1, m_links.end(), key, Less);
  if (it == m_links.end() || Less(key, *it)) return -1;
  return int(it - m_links.begin());
}

int CRoDtbTemp::FindBaseLinkToElemNo(int nDtb, int nAddress) const {
  const int i = GetBaseLinkMiniIndex(nDtb, nAddress);
  return i < 0 ? 0 : m_links[size_t(i)].slot;
}

int CRoDtbTemp::DelBaseLink(int nSlot) {
  if (!ValidSlot(nSlot)) return 0;
  TempElem& e = m_slots[size_t(nSlot)];
  if (e.link > 0) {
    const int old = e.link;
    e.link = 0;
    RemoveLinkAt(old);
  }
  return 1;
}

void CRoDtbTemp::DelBaseLinkAll() {
  m_links.assign(1, TempBaseLink{0, 0, 0, 0});
  for (TempElem& e : m_slots) e.link = 0;
}

int CRoDtbTemp::BuildBaseLink() {
  if (m_slots.size() > 1 || m_links.size() > 1) return 0;
  const DWORD count = DWORD(GetRecordCount());
  for (DWORD a = 1; a <= count; ++a) {
    if (!IsLiveHead(CRoDtb::GetCPtr(a))) continue;
    if (!SetBaseLink(int(a), a, -1, 0, 0)) return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Records

int CRoDtbTemp::Read(int nSlot, CRoDtbRecord* pRec, DWORD* pLocal, int* pDtb, int* pAddress, int* pMark) const {
  const TempBaseLink* link = LinkOf(nSlot);
  if (link == nullptr || pRec == nullptr) return -2;
  GetBaseLink(nSlot, pLocal, pDtb, pAddress, pMark);
  const DWORD local = m_slots[size_t(nSlot)].local;
  int result = 0;
  if (local != 0) {
    result = CRoDtb::GetRecord(local, pRec->GetDtbRecordPtr());
  } else {
    const CRoDtb* p = LinkedStore(link->dtb);
    if (p == nullptr) return -2;
    result = p->GetRecord(DWORD(link->address), pRec->GetDtbRecordPtr());
  }
  // The record looks like one of this store.
  if (m_pDtbCtrl != nullptr) pRec->SetFig(m_pDtbCtrl->GetFig());
  pRec->SetDtb(const_cast<CRoDtbTemp*>(this));
  pRec->SetElemNo(DWORD(nSlot));
  return result;
}

int CRoDtbTemp::Write(CRoDtbRecord& rec, int nDtb, int nAddress, int nMark) {
  const int slot = GetRecordCount() + 1;
  // Seam: the store set's record writing (with undo and the entity
  // procedures' events) is not built; the record goes into this store's cells.
  const DtbRecord* pRec = rec.GetDtbRecordPtr();
  if (pRec == nullptr || !CRoDtb::SetRecord(DWORD(slot), pRec)) return 0;
  SetBaseLink(slot, DWORD(slot), nDtb, nAddress, nMark);
  Draw(slot);
  return slot;
}

int CRoDtbTemp::Write(int nDtb, int nAddress, int nMark) {
  const int slot = GetRecordCount() + 1;
  if (!SetBaseLink(slot, 0, nDtb, nAddress, nMark)) return 0;
  SetCellCount(slot);
  Draw(slot);
  return slot;
}

int CRoDtbTemp::Update(int nSlot, int* pDtb, int* pAddress, int* pMark) {
  const TempBaseLink* link = LinkOf(nSlot);
  if (link == nullptr) return 0;
  const int dtb = pDtb != nullptr ? *pDtb : link->dtb;
  const int address = pAddress != nullptr ? *pAddress : link->address;
  const int mark = pMark != nullptr ? *pMark : link->mark;
  return SetBaseLink(nSlot, m_slots[size_t(nSlot)].local, dtb, address, mark);
}

int CRoDtbTemp::Update(CRoDtbRecord& rec, int* pDtb, int* pAddress, int* pMark) {
  const int slot = int(rec.GetElemNo());
  if (LinkOf(slot) == nullptr) return 0;
  const DtbRecord* pRec = rec.GetDtbRecordPtr();
  if (pRec == nullptr) return 0;
  TempElem& e = m_slots[size_t(slot)];
  if (e.local == 0 && slot == GetRecordCount()) {
    // The last slot without a record of its own takes the record at its address.
    SetCellCount(slot - 1);
    if (!CRoDtb::SetRecord(DWORD(slot), pRec)) {
      SetCellCount(slot);
      return 0;
    }
    m_slots[size_t(slot)].local = DWORD(slot);
  } else {
    // Seam: updating through the store set is not built; a record of this
    // store is rewritten in place when it fits its cells.
    if (e.local == 0 || !CRoDtb::SetRecord(e.local, pRec)) return 0;
  }
  return Update(slot, pDtb, pAddress, pMark);
}

int CRoDtbTemp::Delete(int nSlot) {
  const TempBaseLink* link = LinkOf(nSlot);
  if (link == nullptr) return 0;
  const DWORD local = m_slots[size_t(nSlot)].local;
  if (local != 0) {
    CRoDtb::DelRecord(local);
  } else {
    Erase(nSlot);
  }
  DelBaseLink(nSlot);
  return 1;
}

int CRoDtbTemp::Back(int n) {
  if (GetNodeBeginLevel() > 0) return 0;
  int counted = 0;
  for (int slot = GetRecordCount(); slot >= 1; --slot) {
    const TempBaseLink* link = LinkOf(slot);
    if (link == nullptr) continue;
    const int mark = link->mark;
    Delete(slot);
    if (mark != 0) ++counted;
    if (n >= 0 && counted >= n) break;
  }
  return 1;
}

int CRoDtbTemp::LoopBaseLinkRead(DWORD dwFlags, RoDtbRecordLoopProc pProc, LONG_PTR lData, int nFirst) {
  if (pProc == nullptr) return 0;
  int result = 0;
  for (int slot = std::max(nFirst, 1); slot <= GetRecordCount(); ++slot) {
    const TempBaseLink* link = LinkOf(slot);
    if (link == nullptr) continue;
    CRoDtb* p = link->dtb >= 0 ? LinkedStore(link->dtb) : this;
    if (p == nullptr) return -1;
    const DWORD address = link->dtb >= 0 ? DWORD(link->address) : m_slots[size_t(slot)].local;
    CRoDtbRecord rec(dwFlags & DTB_LOOP_FULL);
    if (m_pDtbCtrl != nullptr) rec.SetFig(m_pDtbCtrl->GetFig());
    rec.SetDtb(p);
    rec.SetElemNo(address);
    const int r = p == this ? CRoDtb::GetRecord(address, rec.GetDtbRecordPtr())
                            : p->GetRecord(address, rec.GetDtbRecordPtr());
    if (r == -3) continue;
    if (r < 0) return -1;
    if ((r & 1) && !(dwFlags & DTB_LOOP_DELETED)) continue;
    if ((dwFlags & DTB_LOOP_TOP) && rec.GetDtbRecordPtr()->level > 0) continue;
    const int v = pProc(dwFlags, &rec, lData);
    if (v < 0) return v;
    if (v > 0) result = v;
  }
  return result;
}

int CRoDtbTemp::Add(CRoDtbTemp& other) {
  for (int slot = 1; slot <= other.GetRecordCount(); ++slot) {
    DWORD local = 0;
    int dtb = 0, address = 0, mark = 0;
    if (!other.GetBaseLink(slot, &local, &dtb, &address, &mark)) continue;
    if (local == 0) {
      Write(dtb, address, mark);
      continue;
    }
    CRoDtbRecord rec;
    const int r = other.CRoDtb::GetRecord(local, rec.GetDtbRecordPtr());
    if (r < 0 || (r & 1) || rec.GetDtbRecordPtr()->level > 0) continue;
    // Seam: a node's child and attribute chains are copied with it once the
    // store set's record writing lands; until then nodes copy as their head.
    Write(rec, dtb, address, mark);
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Drawing. Seam: the views do not draw records in a store's colour yet; these
// draw nothing and answer 0 (nothing drawn).

int CRoDtbTemp::Draw(int) { return 0; }
int CRoDtbTemp::Draw() { return Draw(-1); }
int CRoDtbTemp::Erase(DWORD, int, int) { return m_pDtbCtrl != nullptr ? 1 : 0; }
int CRoDtbTemp::Erase(int nSlot) {
  if (nSlot < 1) return Erase();
  return m_pDtbCtrl != nullptr && ValidSlot(nSlot) ? 1 : 0;
}
int CRoDtbTemp::Erase() { return m_pDtbCtrl != nullptr ? 1 : 0; }
