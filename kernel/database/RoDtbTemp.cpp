// CRoDtbTemp: slot and base-link tables over a record store.
#include "database/RoDtbTemp.h"

#include <algorithm>

#include "afx/afxexcept.h"
#include "base/RoTempFile.h"
#include "database/RoDtbCtrl.h"

IMPLEMENT_DYNCREATE(CRoDtbTemp, CRoDtb)

namespace RoDtbTemp_detail {

constexpr uint16_t kDeleted = 0x4000;
constexpr uint16_t kCont = 0x8000;
// A store colour with this bit draws with an exclusive-or pen.
constexpr int kXorColor = 0x20000;

bool IsLiveHead(const CellRecord* c) {
  return c != nullptr && (c->head.flags & (kDeleted | kCont)) == 0 && c->head.etype != 0;
}

// Store number, then record address, both signed.
int CompareLinkKey(const void* key, const void* element) {
  const auto* a = static_cast<const TempBaseLink*>(key);
  const auto* b = static_cast<const TempBaseLink*>(element);
  if (a->dtb != b->dtb) return a->dtb < b->dtb ? -1 : 1;
  if (a->address != b->address) return a->address < b->address ? -1 : 1;
  return 0;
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

bool CRoDtbTemp::InSet() const { return m_pDtbCtrl != nullptr && m_pDtbCtrl->GetPtr(GetDtbNo()) == this; }

CRoDtb* CRoDtbTemp::LinkedStore(int nDtb) const {
  return m_pDtbCtrl != nullptr && nDtb >= 0 ? m_pDtbCtrl->GetPtr(nDtb) : nullptr;
}

CellRecord* CRoDtbTemp::GetPtr(DWORD dwSlot) {
  if (m_bOwnCells || dwSlot >= DWORD(GetSlotLimit()) || dwSlot == 0) return CRoDtb::GetPtr(dwSlot);
  const TempElem& e = m_slots[dwSlot];
  if (e.local != 0) return CRoDtb::GetPtr(e.local);
  const TempBaseLink* link = LinkOf(int(dwSlot));
  // An address that is no slot (a continuation cell of a record of this
  // store) is this store's own cell; a slot that lost its link has none.
  if (link == nullptr) return e.isSlot ? nullptr : CRoDtb::GetPtr(dwSlot);
  CRoDtb* p = LinkedStore(link->dtb);
  return p != nullptr ? p->GetPtr(DWORD(link->address)) : nullptr;
}

const CellRecord* CRoDtbTemp::GetCPtr(DWORD dwSlot) const {
  if (m_bOwnCells || dwSlot >= DWORD(GetSlotLimit()) || dwSlot == 0) return CRoDtb::GetCPtr(dwSlot);
  const TempElem& e = m_slots[dwSlot];
  const TempBaseLink* link = LinkOf(int(dwSlot));
  if (link == nullptr) return e.local == 0 && !e.isSlot ? CRoDtb::GetCPtr(dwSlot) : nullptr;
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

int CRoDtbTemp::SetRecord(DWORD dwAddress, const DtbRecord* pRec) {
  // Writes this store's own cells only: a slot's address must never reach
  // through to the linked store.
  struct Own {
    bool& flag;
    explicit Own(bool& f) : flag(f) { flag = true; }
    ~Own() { flag = false; }
  } own(m_bOwnCells);
  return CRoDtb::SetRecord(dwAddress, pRec);
}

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
  const unsigned n = unsigned(m_links.size() - 1);
  size_t at = 1 + roBSearchInsert(pLink, m_links.data() + 1, n, sizeof(TempBaseLink), CompareLinkKey);
  // Behind the links of its own key, as the batch's one sort places it, so
  // that links set one by one and in a batch make the same table.
  while (at < m_links.size() && CompareLinkKey(pLink, &m_links[at]) == 0) ++at;
  return int(at);
}

int CRoDtbTemp::InsertLink(const TempBaseLink& link) {
  // In a batch (or past the last key) the link is appended; a batch sorts once at its end.
  const bool last = m_links.size() <= 1 || !Less(link, m_links.back());
  const int at = m_nLinkBatch > 0 || last ? int(m_links.size()) : FindIndexBaseLinkInsert(&link);
  Grow(m_links, m_links.size() + 1);
  m_links.insert(m_links.begin() + at, link);
  // Only the links behind the new one move: their slots follow them.
  for (size_t i = size_t(at) + 1; i < m_links.size(); ++i) ++m_slots[size_t(m_links[i].slot)].link;
  return at;
}

void CRoDtbTemp::RemoveLinkAt(int nIndex) {
  if (nIndex <= 0 || size_t(nIndex) >= m_links.size()) AfxThrowInvalidArgException();
  m_links.erase(m_links.begin() + nIndex);
  for (size_t i = size_t(nIndex); i < m_links.size(); ++i) --m_slots[size_t(m_links[i].slot)].link;
}

bool CRoDtbTemp::StaysAt(int nIndex, const TempBaseLink& link) const {
  if (nIndex <= 0 || size_t(nIndex) >= m_links.size()) return false;
  const size_t i = size_t(nIndex);
  const bool atEnd = i + 1 == m_links.size();
  // In a batch the link goes to the end.
  if (m_nLinkBatch > 0) return atEnd;
  // Otherwise behind the links of keys up to its own, before the greater ones.
  return (i == 1 || !Less(link, m_links[i - 1])) && (atEnd || Less(link, m_links[i + 1]));
}

void CRoDtbTemp::BeginLinkBatch() { ++m_nLinkBatch; }

void CRoDtbTemp::EndLinkBatch() {
  if (m_nLinkBatch <= 0 || --m_nLinkBatch > 0) return;
  ResortLinks();
}

void CRoDtbTemp::ResortLinks() {
  // Stable: links with equal keys keep the order they were added in, as one by one.
  std::stable_sort(m_links.begin() + 1, m_links.end(), Less);
  for (size_t i = 1; i < m_links.size(); ++i) m_slots[size_t(m_links[i].slot)].link = int32_t(i);
}

int CRoDtbTemp::SetBaseLink(int nSlot, DWORD dwLocal, int nDtb, int nAddress, int nMark) {
  NoteChange();
  if (nSlot < 1) nSlot = GetRecordCount() + 1;
  if (nSlot >= GetSlotLimit()) {
    Grow(m_slots, size_t(nSlot) + 1);
    m_slots.resize(size_t(nSlot) + 1, TempElem{0, 0});
    m_slots[size_t(nSlot)] = TempElem{dwLocal, 0, true};
    m_slots[size_t(nSlot)].link = InsertLink(TempBaseLink{nSlot, nDtb, nAddress, nMark});
    return 1;
  }
  TempElem& e = m_slots[size_t(nSlot)];
  const TempBaseLink link{nSlot, nDtb, nAddress, nMark};
  if (e.link > 0) {
    const int old = e.link;
    if (StaysAt(old, link)) {
      m_links[size_t(old)] = link;
      return 1;
    }
    e.link = 0;
    RemoveLinkAt(old);
  }
  const int at = InsertLink(link);
  m_slots[size_t(nSlot)].link = at;
  return 1;
}

void CRoDtbTemp::SetBaseLinks(const std::vector<TempBaseLink>& links) {
  NoteChange();
  // One by one, a slot's new link goes behind the links of the same key
  // already there: the links kept come first, then the new ones in order.
  std::vector<char> reset(m_slots.size(), 0);
  std::vector<TempBaseLink> added;
  for (auto it = links.rbegin(); it != links.rend(); ++it) {
    if (!ValidSlot(it->slot) || reset[size_t(it->slot)] != 0) continue;
    reset[size_t(it->slot)] = 1;
    added.push_back(*it);
  }
  if (added.empty()) return;
  std::reverse(added.begin(), added.end());
  std::vector<TempBaseLink> table;
  table.reserve(m_links.size() + added.size());
  table.push_back(m_links[0]);
  for (size_t i = 1; i < m_links.size(); ++i)
    if (reset[size_t(m_links[i].slot)] == 0) table.push_back(m_links[i]);
  table.insert(table.end(), added.begin(), added.end());
  m_links = std::move(table);
  ResortLinks();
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
  NoteChange();
  if (!ValidSlot(nSlot)) return 0;
  TempElem& e = m_slots[size_t(nSlot)];
  if (e.link > 0) {
    const int old = e.link;
    e.link = 0;
    RemoveLinkAt(old);
  }
  return 1;
}

void CRoDtbTemp::RemapLinks(int nDtb, const std::function<DWORD(DWORD)>& map) {
  NoteChange();
  bool changed = false;
  for (size_t i = 1; i < m_links.size(); ++i) {
    TempBaseLink& link = m_links[i];
    if (link.dtb != nDtb || link.address < 1) continue;
    const auto to = int32_t(map(DWORD(link.address)));
    if (to != link.address) {
      link.address = to;
      changed = true;
    }
  }
  if (changed) ResortLinks();
}

void CRoDtbTemp::DelBaseLinkAll() {
  NoteChange();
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
  if (m_pDtbCtrl == nullptr) return -1;
  const int slot = GetRecordCount() + 1;
  const size_t oldLimit = m_slots.size();
  SetBaseLink(slot, DWORD(slot), nDtb, nAddress, nMark);
  const int address = m_pDtbCtrl->WriteRecord(this, rec, 1);
  if (address < 1) {
    // Nothing was written: the slot is given back.
    DelBaseLink(slot);
    if (oldLimit <= size_t(slot)) m_slots.resize(oldLimit);
    return address;
  }
  m_pDtbCtrl->DrawElem(GetDtbNo(), DWORD(address), 1);
  Draw(address);
  return address;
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
  if (m_pDtbCtrl == nullptr || LinkOf(slot) == nullptr || rec.GetDtbRecordPtr() == nullptr) return 0;
  const DWORD local = m_slots[size_t(slot)].local;
  if (local == 0) {
    // A link-only slot takes the record as its own. The last slot writes it
    // at its own address; any other one at the end of the store, since its
    // address reads through to the linked store and must never be written.
    const int count = GetRecordCount();
    if (slot == count) SetCellCount(slot - 1);
    const int address = m_pDtbCtrl->WriteRecord(this, rec, 1);
    if (address < 1) {
      if (slot == count) SetCellCount(count);
      return 0;
    }
    m_slots[size_t(slot)].local = DWORD(address);
    m_pDtbCtrl->DrawElem(GetDtbNo(), DWORD(address), 1);
  } else {
    struct Bind {
      CRoDtbRecord& r;
      CRoDtb* dtb;
      DWORD no;
      ~Bind() {
        r.SetDtb(dtb);
        r.SetElemNo(no);
      }
    } keep{rec, rec.GetDtb(), rec.GetElemNo()};
    rec.SetDtbCtrl(m_pDtbCtrl);
    rec.SetDtb(this);
    rec.SetElemNo(local);
    if (m_pDtbCtrl->UpdateRecord(rec, 1, 1) == 0) return 0;
  }
  const TempBaseLink* link = LinkOf(slot);
  const int dtb = pDtb != nullptr ? *pDtb : link->dtb;
  const int address = pAddress != nullptr ? *pAddress : link->address;
  if (address > 0 && IsDisplay() > 0) m_pDtbCtrl->DrawElem(dtb, DWORD(address), 1);
  return Update(slot, pDtb, pAddress, pMark);
}

int CRoDtbTemp::Delete(int nSlot) {
  const TempBaseLink* link = LinkOf(nSlot);
  if (link == nullptr) return 0;
  const DWORD local = m_slots[size_t(nSlot)].local;
  const int dtb = link->dtb;
  const int address = link->address;
  if (local != 0) {
    if (InSet())
      m_pDtbCtrl->Delete(GetDtbNo(), local);
    else
      CRoDtb::DelRecord(local);
    if (address > 0 && dtb >= 0 && IsDisplay() > 0 && m_pDtbCtrl != nullptr && m_pDtbCtrl->IsDisplay(dtb))
      DrawView(dtb, address, -1);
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

// ---------------------------------------------------------------------------
// Copies

namespace RoDtbTemp_detail {

// Where the records of a copy come from and which link each copy gets.
struct CopySource {
  enum Kind { Temp, StoreLocal, StoreLinked } kind;
  const CRoDtbTemp* temp;  // Temp
  CRoDtbCtrl* ctrl;        // the other two
  int no;
};

// Reads the record at address from the source with the link its copy gets:
// the read result (negative: unreadable; bit 0: deleted).
int ReadForCopy(const CopySource& src, DWORD address, CRoDtbRecord* rec, int* dtb, int* linked, int* mark) {
  if (src.kind == CopySource::Temp) return src.temp->Read(int(address), rec, nullptr, dtb, linked, mark);
  *dtb = src.kind == CopySource::StoreLocal ? -1 : src.no;
  *linked = src.kind == CopySource::StoreLocal ? 0 : int(address);
  *mark = 0;
  return src.ctrl->Read(src.no, address, rec);
}

// Copies the child chain and then the attribute chain of node, written at
// newAddress of to, into that node; 1 when both chains were copied.
int CopyTree(CRoDtbTemp* to, const CRoDtbRecord& node, int newAddress, const CopySource& src) {
  if (!node.IsNodeType() || newAddress < 1) return 0;
  if (to->BeginNode(DWORD(newAddress)) <= 0) return 0;
  int ok = 1;
  // Bounds the walk of a damaged chain that loops.
  const int limit =
      (src.kind == CopySource::Temp ? src.temp->GetRecordCount() : src.ctrl->GetRecordCount(src.no)) + 1;
  for (const DWORD first : {node.GetLinkChild(), node.GetLinkAttr()}) {
    int guard = 0;
    for (DWORD at = first; at != 0 && ok && guard <= limit; ++guard) {
      CRoDtbRecord rec(DTB_LOOP_FULL);
      int dtb = 0, linked = 0, mark = 0;
      const int r = ReadForCopy(src, at, &rec, &dtb, &linked, &mark);
      if (r < 0) {
        ok = 0;
        break;
      }
      if (r & 1) {
        at = rec.GetLinkNext();
        continue;
      }
      const int written = to->Write(rec, dtb, linked, mark);
      if (written < 1) {
        ok = 0;
        break;
      }
      if (rec.IsNodeType() && !CopyTree(to, rec, written, src)) ok = 0;
      at = rec.GetLinkNext();
    }
  }
  to->EndNode(-1);
  return ok;
}

struct StoreCopy {
  CRoDtbTemp* to;
  CopySource src;
  int failed;
};

int CopyStoreRecord(CRoDtbRecord* pRec, StoreCopy* copy) {
  const int no = copy->src.no;
  const DWORD address = pRec->GetElemNo();
  const int dtb = copy->src.kind == CopySource::StoreLocal ? -1 : no;
  const int linked = copy->src.kind == CopySource::StoreLocal ? 0 : int(address);
  const int written = copy->to->Write(*pRec, dtb, linked, 0);
  if (written < 1 || (pRec->IsNodeType() && !CopyTree(copy->to, *pRec, written, copy->src))) {
    copy->failed = 1;
    return -1;
  }
  return 0;
}

}  // namespace RoDtbTemp_detail

int CRoDtbTemp::Add(CRoDtbTemp& other) {
  const CopySource src{CopySource::Temp, &other, nullptr, -1};
  for (int slot = 1; slot <= other.GetRecordCount(); ++slot) {
    DWORD local = 0;
    int dtb = 0, address = 0, mark = 0;
    if (!other.GetBaseLink(slot, &local, &dtb, &address, &mark)) continue;
    if (local == 0) {
      if (SetBaseLink(GetRecordCount() + 1, 0, dtb, address, mark)) {
        SetCellCount(GetRecordCount() + 1);
        Draw(GetRecordCount());
      }
      continue;
    }
    CRoDtbRecord rec(DTB_LOOP_FULL);
    const int r = other.Read(slot, &rec, nullptr, nullptr, nullptr, nullptr);
    if (r < 0 || (r & 1) || rec.GetDtbRecordPtr()->level > 0) continue;
    const int written = Write(rec, dtb, address, mark);
    if (written >= 1 && rec.IsNodeType()) CopyTree(this, rec, written, src);
  }
  return 1;
}

int CRoDtbTemp::CopyChild(CRoDtbRecord& node, int nNewAddress, CRoDtbTemp* pTo, CRoDtbTemp* pFrom) {
  if (pTo == nullptr || pFrom == nullptr) return 0;
  return CopyTree(pTo, node, nNewAddress, CopySource{CopySource::Temp, pFrom, nullptr, -1});
}

int CRoDtbTemp::ElemCopyFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* to = reinterpret_cast<CRoDtbTemp*>(lData);
  if (to == nullptr || pRec == nullptr || pRec->GetDtb() == nullptr || to->m_pDtbCtrl == nullptr) return -1;
  StoreCopy copy{to, CopySource{CopySource::StoreLinked, nullptr, to->m_pDtbCtrl, pRec->GetDtb()->GetDtbNo()}, 0};
  return CopyStoreRecord(pRec, &copy);
}

int CRoDtbTemp::AddDtbFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  return CopyStoreRecord(pRec, reinterpret_cast<StoreCopy*>(lData));
}

int CRoDtbTemp::pCopyProc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData) {
  return ElemCopyFunc(dwFlags, pRec, lData);
}

int CRoDtbTemp::AddDtb(CRoDtb& store, CRoFig* pFig) {
  CRoDtbCtrl* ctrl = pFig != nullptr ? CRoFigBase(pFig).GetDtbCtrl() : m_pDtbCtrl;
  if (ctrl == nullptr || m_pDtbCtrl == nullptr) return 0;
  const int no = store.GetDtbNo();
  if (ctrl->GetPtr(no) != &store) return 0;
  StoreCopy copy{this, CopySource{CopySource::StoreLocal, nullptr, ctrl, no}, 0};
  const int r = ctrl->LoopRead(no, DTBCTRL_LOOP_TOP | DTBCTRL_LOOP_FULL, AddDtbFunc, reinterpret_cast<LONG_PTR>(&copy));
  return r >= 0 && copy.failed == 0 ? 1 : 0;
}

int CRoDtbTemp::ResetSegmap() {
  if (m_pDtbCtrl == nullptr) return 0;
  for (size_t slot = 1; slot < m_slots.size(); ++slot) {
    const DWORD local = m_slots[slot].local;
    if (local == 0) continue;
    CRoDtbRecord rec(DTB_LOOP_FULL);
    const int r = CRoDtb::GetRecord(local, rec.GetDtbRecordPtr());
    if (r < 0) return 0;
    if (r & 1) continue;
    m_pDtbCtrl->SegmapSet(rec.GetDtbRecordPtr(), this);
    if (!CRoDtb::SetRecord(local, rec.GetDtbRecordPtr())) return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Drawing through the views of the store set's figure, in this store's colour.

CRoDtbCtrlParts* CRoDtbTemp::View() const {
  CRoDtbCtrlParts* parts = m_pDtbCtrl != nullptr ? m_pDtbCtrl->GetParts() : nullptr;
  return parts != nullptr && parts->HasViews() ? parts : nullptr;
}

int CRoDtbTemp::DrawView(int nDtb, int nAddress, int nColor) const {
  CRoDtbCtrlParts* view = View();
  if (view == nullptr) return 0;
  view->Draw(nDtb, nAddress, nColor);
  return 1;
}

int CRoDtbTemp::DrawSlot(int nSlot) const {
  const TempBaseLink* link = LinkOf(nSlot);
  if (link == nullptr) return 0;
  const DWORD local = m_slots[size_t(nSlot)].local;
  if (local != 0) return DrawView(GetDtbNo(), int(local), GetColorNo());
  if (link->dtb >= 0 && link->address >= 1) return DrawView(link->dtb, link->address, GetColorNo());
  return 0;
}

int CRoDtbTemp::Draw(int nSlot) {
  if (m_pDtbCtrl == nullptr || IsDisplay() <= 0) return 0;
  if (nSlot >= 1) return DrawSlot(nSlot);
  int drawn = 0;
  for (int slot = 1; slot <= GetRecordCount() && slot < GetSlotLimit(); ++slot) drawn |= DrawSlot(slot);
  return drawn;
}

int CRoDtbTemp::Draw() {
  if (m_links.size() > 1 && m_links[1].dtb >= 0 && m_pDtbCtrl != nullptr) {
    const CRoDtb* first = m_pDtbCtrl->GetPtr(m_links[1].dtb);
    if (first != nullptr && first->IsDisplay() <= 0) return 0;
  }
  return Draw(-1);
}

int CRoDtbTemp::DrawLink(int nDtb, int nAddress, int bChildren) {
  if (m_pDtbCtrl == nullptr || IsDisplay() <= 0) return 0;
  auto drawAll = [this](int dtb, int address) {
    int drawn = 0;
    const int first = GetBaseLinkMiniIndex(dtb, address);
    if (first < 0) return 0;
    for (size_t i = size_t(first); i < m_links.size() && m_links[i].dtb == dtb && m_links[i].address == address; ++i)
      drawn |= DrawSlot(m_links[i].slot);
    return drawn;
  };
  if (nDtb < 0 || nAddress < 1) return drawAll(nDtb, nAddress);
  if (GetBaseLinkMiniIndex(nDtb, nAddress) >= 0) return drawAll(nDtb, nAddress);
  // The nearest father that has a slot stands for the record.
  CRoDtbRecord rec;
  if (m_pDtbCtrl->Read(nDtb, DWORD(nAddress), &rec) < 0) return 0;
  int level = rec.GetLevel();
  for (DWORD father = rec.GetLinkFather(); father != 0;) {
    CRoDtbRecord up;
    if (m_pDtbCtrl->Read(nDtb, father, &up) < 0 || up.GetLevel() > level) break;
    if (GetBaseLinkMiniIndex(nDtb, int(father)) >= 0) return drawAll(nDtb, int(father));
    level = up.GetLevel();
    father = up.GetLinkFather();
  }
  if (bChildren == 0 || !rec.IsNodeType()) return 0;
  // Every slot whose record lies below the node.
  int drawn = 0;
  for (size_t i = 1; i < m_links.size(); ++i) {
    if (m_links[i].dtb != nDtb || m_links[i].address < 1) continue;
    CRoDtbRecord below;
    if (m_pDtbCtrl->Read(nDtb, DWORD(m_links[i].address), &below) < 0) continue;
    for (DWORD father = below.GetLinkFather(); father != 0;) {
      if (father == DWORD(nAddress)) {
        drawn |= DrawSlot(m_links[i].slot);
        break;
      }
      CRoDtbRecord up;
      if (m_pDtbCtrl->Read(nDtb, father, &up) < 0 || up.GetLevel() >= below.GetLevel()) break;
      father = up.GetLinkFather();
    }
  }
  return drawn;
}

int CRoDtbTemp::Erase(DWORD dwLocal, int nDtb, int nAddress) {
  if (m_pDtbCtrl == nullptr) return 0;
  if (IsDisplay() <= 0) return 1;
  CRoDtbCtrlParts* view = View();
  if (view == nullptr) return 1;
  view->DrawSetModal(static_cast<unsigned int>(-1), -2, -1, -1, -1, -1);
  const int eraseColor = (GetColorNo() & kXorColor) != 0 ? GetColorNo() : 0x10000;
  if (dwLocal >= 1) view->Draw(GetDtbNo(), int(dwLocal), eraseColor);
  if (nAddress >= 1 && nDtb >= 0 && m_pDtbCtrl->IsDisplay(nDtb)) {
    if (dwLocal == 0 && IsHilite() > 0) view->Draw(nDtb, nAddress, 0x50000);
    view->Draw(nDtb, nAddress, -1);
  }
  return 1;
}

int CRoDtbTemp::Erase(int nSlot) {
  if (nSlot < 1) return Erase();
  const TempBaseLink* link = LinkOf(nSlot);
  if (m_pDtbCtrl == nullptr) return 0;
  if (link == nullptr) return 1;
  return Erase(m_slots[size_t(nSlot)].local, link->dtb, link->address);
}

int CRoDtbTemp::Erase() {
  if (m_pDtbCtrl == nullptr) return 0;
  CRoDtbCtrlParts* view = View();
  if (view == nullptr || IsDisplay() <= 0) return 1;
  view->DrawSetModal(static_cast<unsigned int>(-1), -2, -1, -1, -1, -1);
  const int eraseColor = (GetColorNo() & kXorColor) != 0 ? GetColorNo() : 0x10000;
  for (size_t slot = 1; slot < m_slots.size(); ++slot)
    if (m_slots[slot].local != 0 && m_slots[slot].link > 0) view->Draw(GetDtbNo(), int(m_slots[slot].local), eraseColor);
  // A highlighted link-only slot was drawn wider than its record: the
  // fringe goes with the background first, as for a single slot.
  const bool hilite = IsHilite() > 0;
  for (size_t i = 1; i < m_links.size(); ++i) {
    const TempBaseLink& link = m_links[i];
    if (link.dtb < 0 || link.address < 1 || !m_pDtbCtrl->IsDisplay(link.dtb)) continue;
    if (hilite && link.slot >= 1 && size_t(link.slot) < m_slots.size() && m_slots[size_t(link.slot)].local == 0) {
      view->DrawSetModal(static_cast<unsigned int>(-1), -2, -1, -1, -1, -1);
      view->Draw(link.dtb, link.address, 0x50000);
    }
    m_pDtbCtrl->DrawElem(link.dtb, DWORD(link.address), 0);
  }
  return 1;
}
