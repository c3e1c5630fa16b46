#include "figure/RoVersionModify.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <thread>
#include <typeinfo>
#include <utility>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "base/KernelInit.h"
#include "base/RoLocalResource.h"
#include "base/RoSyncUI.h"
#include "database/RoArrangeExAttr.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "database/RoUndoCtrl.h"
#include "figure/RoCharStyle.h"
#include "figure/RoExtraData.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoTip.h"
#include "win/winsys.h"

IMPLEMENT_DYNCREATE(CRoVersionModify, CObject)

namespace RoVersionModify_detail {

constexpr const char* kLayerExInfo = "CRoLayerCtrl::ExInfo";
constexpr const char* kDtbExInfo = "CRoDtbCtrl::ExInfo";
constexpr UINT IDS_RECORD_LEFT_OUT = 6030;
constexpr size_t kOldHeadSize = 128;
constexpr size_t kOldPlacementSize = 84;
// Node levels are one byte: deeper nesting cannot be written back.
constexpr int kMaxNodeDepth = 255;
constexpr int kMaxSubProcs = 64;

thread_local CRoSyncUI* t_pLog = nullptr;

template <class T>
T Get(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
void Put(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

void LogLeftOut(const CRoDtb* pDtb, DWORD dwAddress, int nError) {
  char trace[160];
  std::snprintf(trace, sizeof trace, "<CRoVersionModify> record %u of \"%s\" left out (%d)\n",
                static_cast<unsigned>(dwAddress), pDtb->GetName(), nError);
  OutputDebugStringA(trace);
  CRoSyncUI* log = t_pLog;
  if (log == nullptr) return;
  CString format;
  CRoLocalResource::LoadString(HalcorDLL, IDS_RECORD_LEFT_OUT, format);
  CString line;
  line.Format(format.GetString(), pDtb->GetName(), static_cast<unsigned>(dwAddress));
  log->OutputLog(0, line);
}

// ---------------------------------------------------------------------------
// Old attribute blocks in named extra data

struct OldAttr {
  CString name;
  std::vector<BYTE> data;
};

void ReadHead(CArchive& ar, const char* lpszClass) {
  BYTE head[kOldHeadSize];
  if (ar.Read(head, sizeof head) != sizeof head) AfxThrowArchiveException(CArchiveException::endOfFile, lpszClass);
}

// One list of old attribute entries: a count, then that many entries.
// What was read before a failure stays in out.
void ReadOldAttrs(CArchive& ar, std::vector<OldAttr>& out) {
  DWORD count = 0;
  ar >> count;
  for (DWORD i = 0; i < count; ++i) {
    DWORD marker = 0;
    ar >> marker;
    ReadHead(ar, "COldAttr");
    OldAttr a;
    ar >> a.name;
    DWORD size = 0;
    ar >> size;
    ar.CheckAvailable(size);
    a.data.resize(size);
    if (size != 0 && ar.Read(a.data.data(), size) != size)
      AfxThrowArchiveException(CArchiveException::endOfFile, "COldAttr");
    out.push_back(std::move(a));
  }
}

template <class Target>
void SetOldAttrs(Target* target, const std::vector<OldAttr>& attrs) {
  target->RemoveAttr(nullptr);
  for (const OldAttr& a : attrs)
    target->SetAttr(a.name, a.data.empty() ? nullptr : a.data.data(), static_cast<DWORD>(a.data.size()));
}

// Reads the named block through reader (an archive over its bytes); a
// failure is absorbed. The block is deleted in any case. 1 when it existed.
template <class Reader>
int ReadExInfo(CRoExtraDataCtrl* pExtra, const char* lpszName, Reader reader) {
  if (pExtra == nullptr) return 0;
  const int index = pExtra->GetIndex(lpszName);
  if (index < 0) return 0;
  CRoExtraData& block = (*pExtra)[index];
  BYTE* base = static_cast<BYTE*>(block.GetBasePtr());
  if (base != nullptr && block.GetSize() > 0) {
    CMemFile mem(base + block.GetOffsetPos(), block.GetSize(), 0);
    CArchive ar(&mem, CArchive::load, 4096);
    try {
      reader(ar);
    } catch (CException* e) {
      e->Delete();
    }
  }
  pExtra->Remove(index);
  return 1;
}

// ---------------------------------------------------------------------------
// Record stores

bool IsPlacementProc(const CRoEntityProc* proc) {
  if (proc == nullptr) return false;
  for (const CRuntimeClass* c = proc->GetRuntimeClass(); c != nullptr; c = c->GetBaseClass())
    if (std::strcmp(c->m_lpszClassName, ARRANGE_PROC_NAME) == 0) return true;
  return false;
}

// The placement record of a named placed-part node, null for any other record.
_ArrangeExAttr* PlacementOf(CRoDtbRecord& rec) {
  const DtbRecord* r = rec.GetDtbRecordPtr();
  if (!rec.IsNodeType() || r->kind.node.name == nullptr || r->kind.node.name[0] == 0) return nullptr;
  if (!IsPlacementProc(rec.GetSiEntityProc(0))) return nullptr;
  if (r->exAttr.data == nullptr || r->exAttr.length < sizeof(_ArrangeExAttr)) return nullptr;
  return reinterpret_cast<_ArrangeExAttr*>(r->exAttr.data);
}

// 1 when the record names an entity procedure or a sub-procedure.
bool NamesProcedures(const DtbRecord* r) {
  if ((r->condition & DTB_COND_PROCEDURE) != 0 && r->exAttrName[0] != 0) return true;
  if (r->subExAttr.data == nullptr || r->subExAttr.length < sizeof(SubExAttrHead)) return false;
  SubExAttrHead head;
  std::memcpy(&head, r->subExAttr.data, sizeof head);
  return (head.flags & 0x80000000u) != 0;
}

// The cells of a store as the older writer left them, read while the same
// store is rewritten in place: a cell that the rewrite is about to overwrite
// is kept aside first unless the record it belongs to has been read
// already. The rewrite so takes no second store the size of the drawing and
// copies little: records are rewritten in the order they were stored.
class COldCells : public CRoDtb {
 public:
  explicit COldCells(CRoDtb& live)
      : CRoDtb(live.GetName()),
        m_live(live),
        m_count(static_cast<DWORD>(live.GetRecordCount())),
        m_consumed(static_cast<size_t>(m_count) + 1, false),
        m_kept(static_cast<size_t>(m_count) + 1, 0) {}

  int GetRecordCount() const override { return static_cast<int>(m_count); }
  CellRecord* GetPtr(DWORD a) override { return const_cast<CellRecord*>(Cell(a)); }
  const CellRecord* GetCPtr(DWORD a) const override { return Cell(a); }

  // Marks the cells of the record read at the address as read: its head, the
  // chain of its kind data and its ex-attribute chain.
  void Consumed(DWORD dwHead) {
    const CellRecord* head = Cell(dwHead);
    if (head == nullptr) return;
    m_consumed[dwHead] = true;
    for (DWORD first : {head->head.next, head->head.exAttr}) {
      DWORD a = first;
      for (DWORD steps = 0; a != 0 && a <= m_count && steps <= m_count && !m_consumed[a]; ++steps) {
        const CellRecord* c = Cell(a);
        if (c == nullptr || (c->head.flags & DTB_CELL_CONTINUATION) == 0) break;
        m_consumed[a] = true;
        a = c->cont.next;
      }
    }
  }
  // Keeps aside every unread cell that a record of that many cells written
  // next may overwrite.
  void BeforeWrite(DWORD dwCells) {
    const DWORD from = static_cast<DWORD>(m_live.GetRecordCount()) + 1;
    if (dwCells == 0) return;
    const DWORD to = static_cast<DWORD>(std::min<uint64_t>(m_count, uint64_t{from} + dwCells - 1));
    for (DWORD a = from; a <= to; ++a) {
      if (m_consumed[a] || m_kept[a] != 0) continue;
      const CellRecord* c = m_live.GetCPtr(a);
      if (c == nullptr) continue;
      m_keep.push_back(*c);
      m_kept[a] = static_cast<uint32_t>(m_keep.size());
    }
  }

 private:
  const CellRecord* Cell(DWORD a) const {
    if (a == 0 || a > m_count) return nullptr;
    if (m_kept[a] != 0) return &m_keep[m_kept[a] - 1];
    // Overwritten without being kept: its record was read already.
    if (a <= static_cast<DWORD>(m_live.GetRecordCount())) return nullptr;
    return m_live.GetCPtr(a);
  }

  CRoDtb& m_live;
  DWORD m_count;
  std::vector<bool> m_consumed;
  std::vector<uint32_t> m_kept;  // index + 1 into m_keep, 0 when not kept
  std::deque<CellRecord> m_keep;
};

// The cells that the store gives a new record (at least; never fewer).
DWORD CellsNeeded(const DtbRecord* r) {
  auto pieces = [](uint64_t bytes, uint64_t inFirst) -> uint64_t {
    return bytes > inFirst ? (bytes - inFirst + DTB_CELL_PAYLOAD - 1) / DTB_CELL_PAYLOAD : 0;
  };
  uint64_t n = 1;
  switch (r->etype) {
    case DTB_ETYPE_POLYLINE: n += (uint64_t{r->pointBuffer.count} + DTB_POLY_CELL_POINTS - 1) / DTB_POLY_CELL_POINTS; break;
    case DTB_ETYPE_CHAR: n += 1 + pieces(r->string.length, 52); break;
    case DTB_ETYPE_ATTR: n += pieces(r->string.length, DTB_HEAD_ATTR_DATA); break;
    case DTB_ETYPE_NODE: n += pieces(r->string.length, DTB_HEAD_NODE_NAME); break;
    default: break;
  }
  if (r->exAttrName[0] != 0 && r->exAttr.length > 0) n += 1 + pieces(r->exAttr.length, 56);
  if (r->subExAttr.length > 0) n += 1 + pieces(r->subExAttr.length, 88);
  return static_cast<DWORD>(std::min<uint64_t>(n, 0xFFFFFFFFu));
}

// Plain records: a point, line, arc or ellipse at the top level without an
// ex-attribute takes one head cell in either layout, and its current cell
// depends on nothing but its old one. Before a store is rewritten in place,
// these cells take the current layout where they lie, on several threads;
// the rewrite then only moves them to their new address.
std::atomic<int> g_plainThreads{0};
constexpr DWORD kPlainCellsPerThread = 32768;
constexpr DWORD kPlainCellsPerStep = 4096;

bool IsPlainOldHead(const CellRecord& c) {
  return (c.head.flags & (DTB_CELL_CONTINUATION | DTB_CELL_DELETED)) == 0 && c.head.level == 0 &&
         c.head.next == 0 && c.head.exAttr == 0 && c.head.nextLink == 0 && CRoDtb::FixedHeadEnd(c.head.etype) != 0;
}

template <class Old, class New>
void TranslateAttrAt(DWORD dwVersion, uint8_t* at) {
  Old o;
  New n{};
  std::memcpy(&o, at, sizeof o);
  if (CRoVersionModify::Translate(dwVersion, &o, &n) != 0) std::memcpy(at, &n, sizeof n);
}

// The plain record's head cell in the current layout as the rewrite writes
// it at the top level, but for its segment map.
void ConvertPlainCell(CellRecord& c, DWORD dwVersion) {
  const DWORD end = CRoDtb::FixedHeadEnd(c.head.etype);
  std::memset(c.raw, 0, 16);
  c.head.father = 0;
  std::memmove(c.raw + 40, c.raw + 36, end - 40);
  std::memset(c.raw + 36, 0, 4);
  std::memset(c.raw + end, 0, DTB_CELL_SIZE - end);
  if (c.head.etype == DTB_ETYPE_POINT)
    TranslateAttrAt<OldPntAttr, PntAttr>(dwVersion, c.raw + 40);
  else
    TranslateAttrAt<OldLinAttr, LinAttr>(dwVersion, c.raw + 40);
}

// Converts the plain head cells of the store (count cells, still in the
// older layout) in place; by address, 1 for a converted cell.
std::vector<uint8_t> ConvertPlainCells(CRoDtbCtrl* pSet, CRoDtb& live, DWORD count, DWORD dwVersion) {
  std::vector<uint8_t> plain{};
  int threads = g_plainThreads.load();
  if (threads < 0 || count == 0 || live.GetCPtr(count) == nullptr) return plain;
  if (threads == 0) {
    threads = static_cast<int>(std::thread::hardware_concurrency());
    threads = static_cast<int>(std::min<DWORD>(static_cast<DWORD>(std::max(threads, 1)),
                                               (count + kPlainCellsPerThread - 1) / kPlainCellsPerThread));
  }
  plain.assign(static_cast<size_t>(count) + 1, 0);
  // The cells lie back to back. Threads take stretches of cells in turn.
  // Taken writable: the store counts the change.
  CellRecord* cells = live.GetPtr(1) - 1;
  std::atomic<DWORD> next{1};
  auto convert = [&]() {
    CRoDtbRecord work;
    DtbRecord* r = work.GetDtbRecordPtr();
    for (;;) {
      const DWORD from = next.fetch_add(kPlainCellsPerStep);
      if (from > count) return;
      const DWORD to = std::min<DWORD>(count, from + kPlainCellsPerStep - 1);
      for (DWORD a = from; a <= to; ++a) {
        CellRecord& c = cells[a];
        if (!IsPlainOldHead(c)) continue;
        ConvertPlainCell(c, dwVersion);
        std::memcpy(r, c.raw, CRoDtb::FixedHeadEnd(c.head.etype));
        c.head.segment = pSet->SegmapSet(r, &live);
        plain[a] = 1;
      }
    }
  };
  std::vector<std::thread> workers;
  for (int i = 1; i < threads; ++i) workers.emplace_back(convert);
  convert();
  for (std::thread& t : workers) t.join();
  return plain;
}

struct CellCopy {
  CRoDtbCtrl* set;
  CRoDtb* from;
  CRoDtb* to;
  std::vector<bool> seen;                           // head cells already taken: a chain that loops ends
  std::vector<std::unique_ptr<CRoDtbRecord>> work;  // one record per node depth
  // New addresses of the top-level records that a procedure may translate.
  std::vector<DWORD>* procTops = nullptr;
  // The older cells when the store is rewritten in place.
  COldCells* inPlace = nullptr;
  // By old address: the plain cells already in the current layout.
  std::vector<uint8_t> plain{};
  bool placedPlain = false;

  bool IsPlain(DWORD a) const { return a < plain.size() && plain[a] != 0; }

  CRoDtbRecord& Work(int depth) {
    while (static_cast<int>(work.size()) <= depth) {
      work.push_back(std::make_unique<CRoDtbRecord>());
      work.back()->SetFig(set->GetFig());
    }
    return *work[static_cast<size_t>(depth)];
  }
};

int CopyChains(CellCopy& c, DWORD dwChild, DWORD dwAttr, int depth);

// Places a converted plain cell at the top level: what writing its record
// leaves, with no record read or written.
int PlacePlain(CellCopy& c, DWORD dwAddress) {
  const CellRecord* old = c.from->GetCPtr(dwAddress);
  if (old == nullptr) {
    LogLeftOut(c.from, dwAddress, -2);
    return -1;
  }
  const CellRecord cell = *old;
  if (c.inPlace != nullptr) {
    c.inPlace->Consumed(dwAddress);
    c.inPlace->BeforeWrite(1);
  }
  const DWORD at = c.to->AppendHeadCell(cell);
  if (at == 0) {
    LogLeftOut(c.from, dwAddress, -2);
    return 0;
  }
  c.placedPlain = true;
  return static_cast<int>(at);
}

// Writes the old record at the address into the target, with everything
// under a node; the new address, 0 when it was left out.
int CopyOne(CellCopy& c, DWORD dwAddress, int depth, DWORD* pNext) {
  if (pNext != nullptr) *pNext = 0;
  if (dwAddress == 0 || dwAddress >= c.seen.size() || c.seen[dwAddress]) {
    if (dwAddress != 0) LogLeftOut(c.from, dwAddress, -2);
    return -1;
  }
  c.seen[dwAddress] = true;
  const bool plain = c.IsPlain(dwAddress);
  if (plain && depth == 0) return PlacePlain(c, dwAddress);
  CRoDtbRecord& rec = c.Work(depth);
  // A converted cell that a chain reaches reads in the current layout.
  const int r = plain ? c.from->GetRecord(dwAddress, rec.GetDtbRecordPtr())
                      : CRoVersionModify::GetRecord30(c.from, dwAddress, rec.GetDtbRecordPtr());
  if (r < 0) {
    LogLeftOut(c.from, dwAddress, r);
    return -1;
  }
  if (c.inPlace != nullptr) c.inPlace->Consumed(dwAddress);
  if (pNext != nullptr) *pNext = rec.GetDtbRecordPtr()->next;
  if ((r & 1) != 0) return 0;
  // The record's own attributes and name take their current form before it
  // is written; its procedures are asked afterwards.
  if (!plain) CRoVersionModify::TranslateRecord(&rec);
  if (c.inPlace != nullptr) c.inPlace->BeforeWrite(CellsNeeded(rec.GetDtbRecordPtr()));
  const int at = c.set->WriteRecord(c.to, rec, 0);
  if (at < 1) {
    LogLeftOut(c.from, dwAddress, at);
    return 0;
  }
  if (depth == 0 && c.procTops != nullptr && (rec.IsNodeType() || NamesProcedures(rec.GetDtbRecordPtr())))
    c.procTops->push_back(static_cast<DWORD>(at));
  if (!rec.IsNodeType()) return at;
  if (depth >= kMaxNodeDepth) {
    LogLeftOut(c.from, rec.GetDtbRecordPtr()->kind.node.child, -2);
    return at;
  }
  const int open = c.to->BeginNode(static_cast<DWORD>(at));
  if (open < 1) return at;
  CopyChains(c, rec.GetDtbRecordPtr()->kind.node.child, rec.GetDtbRecordPtr()->kind.node.attribute, depth + 1);
  c.to->EndNode(open);
  return at;
}

// The run of converted plain cells from the address when the rewrite has
// reached it in place (the store's next address is the address): they stay
// where they lie. The cells of the run, 0 when there is none.
DWORD KeepPlainRun(CellCopy& c, DWORD dwAddress) {
  if (c.inPlace == nullptr || static_cast<DWORD>(c.to->GetRecordCount()) + 1 != dwAddress) return 0;
  DWORD end = dwAddress;
  while (c.IsPlain(end) && !c.seen[end]) ++end;
  const DWORD n = end - dwAddress;
  if (n == 0 || c.to->KeepNextCells(n) == 0) return 0;
  for (DWORD a = dwAddress; a < end; ++a) {
    c.seen[a] = true;
    c.inPlace->Consumed(a);
  }
  c.placedPlain = true;
  return n;
}

int CopyChains(CellCopy& c, DWORD dwChild, DWORD dwAttr, int depth) {
  int n = 0;
  for (DWORD first : {dwChild, dwAttr}) {
    DWORD a = first;
    while (a != 0) {
      DWORD next = 0;
      const int at = CopyOne(c, a, depth, &next);
      if (at < 0) break;  // an unreadable record ends its chain
      if (at > 0) ++n;
      a = next;
    }
  }
  return n;
}

struct RecordPass {
  CRoDtbCtrl* set;
  CRoEntityProc* base;
  int changes;
};

int TranslateFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData);

void TranslateOne(RecordPass& pass, CRoDtbRecord* pRec) {
  int changed = 0;
  CRoEntityProc* proc = pRec->GetSiEntityProc(0);
  if (proc == nullptr) proc = pass.base;
  if (proc != nullptr && proc->TranslateRecord(pRec) != 0) changed = 1;
  CRoSubEntityProc* subs[kMaxSubProcs];
  const int nSubs = pRec->GetSubEntityProcs(subs, kMaxSubProcs);
  for (int i = 0; i < nSubs; ++i)
    if (subs[i]->TranslateRecord(pRec) != 0) changed = 1;
  if (changed != 0 && pass.set->UpdateRecord(*pRec, 0, 1) != 0) ++pass.changes;
  if (pRec->IsNodeType()) pRec->LoopChildLink(0, TranslateFunc, reinterpret_cast<LONG_PTR>(&pass));
}

int TranslateFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  TranslateOne(*reinterpret_cast<RecordPass*>(lData), pRec);
  return 0;
}

struct RelinkCollect {
  const CRoArrangePackList* list;
  std::vector<std::pair<int, DWORD>> found;
};

const _ArrangeDtbPackInfo* FindPack(const CRoArrangePackList& list, DWORD oldNo) {
  auto it = std::lower_bound(list.entries.begin(), list.entries.end(), oldNo,
                             [](const _ArrangeDtbPackInfo& e, DWORD v) { return e.oldNo < v; });
  return it != list.entries.end() && it->oldNo == oldNo ? &*it : nullptr;
}

int RelinkCollectFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  auto* d = reinterpret_cast<RelinkCollect*>(lData);
  const _ArrangeExAttr* e = PlacementOf(*pRec);
  if (e == nullptr || e->Link == 0) return 0;
  const _ArrangeDtbPackInfo* p = FindPack(*d->list, e->Link);
  // A definition that could not be rewritten has no new address: its
  // placements lose their link rather than keep an address that now holds
  // another record.
  if (p == nullptr || p->newNo == e->Link) return 0;
  if (std::strcmp(p->name, pRec->GetDtNode()) != 0) return 0;
  d->found.emplace_back(pRec->GetDtbNo(), pRec->GetElemNo());
  return 0;
}

// The drawing whose records the store upgrade has already given their
// current attributes while asking their procedures: a procedure that calls
// TranslateRecord then gets no second conversion.
thread_local const CRoFig* g_convertedFig = nullptr;

class ConvertedRecords {
 public:
  explicit ConvertedRecords(const CRoFig* fig) : m_saved(g_convertedFig) { g_convertedFig = fig; }
  ~ConvertedRecords() { g_convertedFig = m_saved; }
  ConvertedRecords(const ConvertedRecords&) = delete;
  ConvertedRecords& operator=(const ConvertedRecords&) = delete;

 private:
  const CRoFig* m_saved;
};

}  // namespace RoVersionModify_detail

using namespace RoVersionModify_detail;

// ---------------------------------------------------------------------------
// Log scope

CRoVersionModifyLog::CRoVersionModifyLog(CRoSyncUI* pSync) : m_pPrevious(t_pLog) { t_pLog = pSync; }
CRoVersionModifyLog::~CRoVersionModifyLog() { t_pLog = m_pPrevious; }
CRoSyncUI* CRoVersionModifyLog::Current() { return t_pLog; }

// ---------------------------------------------------------------------------
// Single conversions

int CRoVersionModify::Translate(DWORD dwVersion, const OldPntAttr* pOld, PntAttr* pNew) {
  if (dwVersion >= VERMOD_VERSION_ATTR || pOld == nullptr || pNew == nullptr) return 0;
  const OldPntAttr o = *pOld;
  *pNew = PntAttr{o.pen, o.color, o.style};
  return 1;
}

int CRoVersionModify::Translate(DWORD dwVersion, const OldLinAttr* pOld, LinAttr* pNew) {
  if (dwVersion >= VERMOD_VERSION_ATTR || pOld == nullptr || pNew == nullptr) return 0;
  const OldLinAttr o = *pOld;
  *pNew = LinAttr{o.pen, o.color, o.style, o.startTip, o.endTip, 0};
  return 1;
}

int CRoVersionModify::Translate(DWORD dwVersion, const OldChrAttr* pOld, ChrAttr* pNew) {
  if (dwVersion >= VERMOD_VERSION_ATTR || pOld == nullptr || pNew == nullptr) return 0;
  const OldChrAttr o = *pOld;
  *pNew = ChrAttr{o.pen, o.color, o.Vbase, o.Hbase, o.Hline, o.FontNo, o.Option};
  return 1;
}

int CRoVersionModify::Translate(DWORD dwVersion, const ChrInfo* pOld, ChrInfo* pNew) {
  if (dwVersion >= VERMOD_VERSION_ATTR || pOld == nullptr || pNew == nullptr) return 0;
  const ChrInfo o = *pOld;
  *pNew = o;
  return Translate(dwVersion, reinterpret_cast<const OldChrAttr*>(&o.Attr), &pNew->Attr);
}

int CRoVersionModify::Translate(DWORD dwVersion, const tagDtGrid* pOld, tagDtGrid* pNew) {
  if (dwVersion >= VERMOD_VERSION_GRID || pOld == nullptr || pNew == nullptr) return 0;
  std::memmove(pNew, pOld, sizeof(tagDtGrid));
  // The u16 at offset 6: both separators 5.
  const uint16_t separators = 1285;
  std::memcpy(pNew->separators, &separators, sizeof separators);
  return 1;
}

int CRoVersionModify::Translate(FigCtrl* pCtrl) {
  if (pCtrl == nullptr) return 0;
  uint8_t* b = reinterpret_cast<uint8_t*>(pCtrl);
  const DWORD v = pCtrl->dataVersion;
  int applied = 0;
  if (v == 0) {
    Put<float>(b + 2448, Get<float>(b + 2440) / 2.0f);
    applied = 1;
  }
  if (v < VERMOD_VERSION_ATTR) {
    pCtrl->makerUsed = 63;
    applied = 1;
  }
  if (v < VERMOD_VERSION_UNIT) pCtrl->info.unit = 1.0;
  if (v < VERMOD_VERSION_ATTR) {
    Translate(v, reinterpret_cast<const OldPntAttr*>(&pCtrl->pntAttr), &pCtrl->pntAttr);
    Translate(v, reinterpret_cast<const OldLinAttr*>(&pCtrl->linAttr), &pCtrl->linAttr);
    Translate(v, &pCtrl->chrInfo, &pCtrl->chrInfo);
    Translate(v, reinterpret_cast<const OldLinAttr*>(&pCtrl->dimInfo.LineAttr), &pCtrl->dimInfo.LineAttr);
    Translate(v, &pCtrl->dimInfo.CharInfo, &pCtrl->dimInfo.CharInfo);
  }
  if (Translate(v, &pCtrl->grid, &pCtrl->grid) != 0) applied = 1;
  if (pCtrl->makerUsed == 0) {
    pCtrl->makerUsed = 63;
    applied = 1;
  }
  return applied;
}

int CRoVersionModify::TranslateRecord(CRoDtbRecord* pRec) {
  if (pRec == nullptr) return 0;
  CRoFig* fig = pRec->GetFig();
  const CRoFigInt* figInt = fig != nullptr ? fig->GetFigInt() : nullptr;
  if (figInt == nullptr) return 0;
  DtbRecord* r = pRec->GetDtbRecordPtr();
  // Attributes converted while the store was rewritten are current already.
  const DWORD v = fig == g_convertedFig && r->etype != DTB_ETYPE_NODE ? VERMOD_VERSION_CURRENT : figInt->GetDataVersion();
  switch (r->etype) {
    case DTB_ETYPE_CHAR: return Translate(v, &r->kind.chr.info, &r->kind.chr.info);
    case DTB_ETYPE_POINT:
      return Translate(v, reinterpret_cast<const OldPntAttr*>(&r->kind.point.attr), &r->kind.point.attr);
    case DTB_ETYPE_LINE:
    case DTB_ETYPE_ARC:
    case DTB_ETYPE_ELLIPSE:
    case DTB_ETYPE_POLYLINE:
      // The line attribute leads every one of these kinds.
      return Translate(v, reinterpret_cast<const OldLinAttr*>(&r->kind.line.attr), &r->kind.line.attr);
    case DTB_ETYPE_NODE: {
      const char* name = pRec->GetDtNode();
      if (name == nullptr || std::strstr(name, "::::") == nullptr) return 0;
      CString fixed = name;
      fixed.Replace("::::", "::");
      pRec->SetDtNode(fixed);
      return 1;
    }
    default: return 0;
  }
}

int CRoVersionModify::SetPlainCellThreads(int nThreads) { return g_plainThreads.exchange(nThreads); }

int CRoVersionModify::GetRecord30(const CRoDtb* pDtb, DWORD dwAddress, DtbRecord* pRec) {
  if (pDtb == nullptr) return -2;
  return pDtb->GetRecordOldLayout(dwAddress, pRec);
}

// ---------------------------------------------------------------------------
// Tables

int CRoVersionModify::Translate(CRoLayerCtrl* pLayers) {
  if (pLayers == nullptr || pLayers->GetFig() == nullptr) return 0;
  return ReadExInfo(pLayers->GetFig()->GetExtraDataCtrl(), kLayerExInfo, [pLayers](CArchive& ar) {
    DWORD marker = 0;
    ar >> marker;
    ReadHead(ar, "CLayAttr");
    DWORD count = 0;
    ar >> count;
    for (DWORD i = 0; i < count; ++i) {
      CString name;
      ar >> name;
      ReadHead(ar, "CLayAttr");
      std::vector<OldAttr> attrs;
      try {
        ReadOldAttrs(ar, attrs);
      } catch (CException*) {
        if (CRoLayer* layer = pLayers->GetLayer(name.GetString())) SetOldAttrs(layer, attrs);
        throw;
      }
      if (CRoLayer* layer = pLayers->GetLayer(name.GetString())) SetOldAttrs(layer, attrs);
    }
  });
}

int CRoVersionModify::Translate(CRoTipInfoCtrl* pTips) {
  if (pTips == nullptr || pTips->GetFig() == nullptr) return 0;
  CRoFigInt* figInt = pTips->GetFig()->GetFigInt();
  if (figInt == nullptr || figInt->GetDataVersion() >= VERMOD_VERSION_ATTR) return 0;
  FigCtrl* ctrl = figInt->GetFigCtrlBlock();
  uint8_t* b = reinterpret_cast<uint8_t*>(ctrl);
  TipInfoBlock block{};
  std::memcpy(&block, b + 2440, sizeof block);
  const double length = Get<float>(b + 2440);
  const double angle = 15.0 * 3.14159265358979323846 / 180.0;
  block.tipUsed = Get<uint32_t>(b + 2444);
  block.arrow[0] = static_cast<float>(length * std::cos(angle));
  block.arrow[1] = static_cast<float>(length * 2.0 * std::sin(angle));
  block.circle = Get<float>(b + 2448);
  pTips->m_block = block;
  std::memset(b + 2472, 0, 2520 - 2472);
  return 1;
}

int CRoVersionModify::Translate(CRoCharStyleCtrl* pStyles) {
  if (pStyles == nullptr || pStyles->GetFig() == nullptr) return 0;
  const CRoFigInt* figInt = pStyles->GetFig()->GetFigInt();
  if (figInt == nullptr || figInt->GetDataVersion() >= VERMOD_VERSION_ATTR) return 0;
  const DWORD v = figInt->GetDataVersion();
  int n = 0;
  for (int i = 0; i < pStyles->GetCount(); ++i) {
    CRoCharStyle* style = pStyles->GetAt(i);
    if (style == nullptr) continue;
    ChrInfo* info = *style;
    n += Translate(v, info, info);
  }
  return n;
}

// ---------------------------------------------------------------------------
// Record stores

int CRoVersionModify::CopyRecord(CRoDtb* pTarget, const CRoDtb* pSource) {
  if (pTarget == nullptr || pSource == nullptr) return 0;
  return pTarget->CopyCellsFrom(*pSource);
}

int CRoVersionModify::TranslateCell40(CRoDtbCtrl* pSet, CRoDtb* pOld, CRoDtb* pTarget,
                                      std::vector<std::pair<DWORD, DWORD>>* pTopMoves,
                                      std::vector<DWORD>* pProcTops) {
  if (pSet == nullptr || pOld == nullptr || pTarget == nullptr) return 0;
  const DWORD count = static_cast<DWORD>(pOld->GetRecordCount());
  CellCopy c{pSet, pOld, pTarget, std::vector<bool>(static_cast<size_t>(count) + 1, false), {}, pProcTops,
             dynamic_cast<COldCells*>(pOld)};
  // Plain cells are converted where they lie when the store is rewritten in
  // place as a plain store (not the definition store, whose records the
  // pack list reads in the older layout).
  const CRoFigInt* figInt = pSet->GetFig() != nullptr ? pSet->GetFig()->GetFigInt() : nullptr;
  if (c.inPlace != nullptr && figInt != nullptr && typeid(*pTarget) == typeid(CRoDtb) &&
      pTarget->GetDtbNo() != pSet->GetArrangeDtb())
    c.plain = ConvertPlainCells(pSet, *pTarget, count, figInt->GetDataVersion());
  int n = 0;
  for (DWORD a = 1; a <= count; ++a) {
    if (const DWORD run = KeepPlainRun(c, a); run != 0) {
      n += static_cast<int>(run);
      if (pTopMoves != nullptr)
        for (DWORD k = a; k < a + run; ++k) pTopMoves->emplace_back(k, k);
      a += run - 1;
      continue;
    }
    const CellRecord* cell = pOld->GetCPtr(a);
    if (cell == nullptr || (cell->head.flags & (DTB_CELL_CONTINUATION | DTB_CELL_DELETED)) != 0 ||
        cell->head.level != 0 || c.seen[a])
      continue;
    const int at = CopyOne(c, a, 0, nullptr);
    if (at <= 0) continue;
    ++n;
    if (pTopMoves != nullptr) pTopMoves->emplace_back(a, static_cast<DWORD>(at));
  }
  if (c.placedPlain) pSet->SetModifiedFlag(1);
  return n;
}

int CRoVersionModify::TranslateCell40Child(CRoDtbCtrl* pSet, CRoDtb* pOld, CRoDtb* pTarget, DWORD dwChild,
                                           DWORD dwAttr) {
  if (pSet == nullptr || pOld == nullptr || pTarget == nullptr) return 0;
  CellCopy c{pSet, pOld, pTarget, std::vector<bool>(static_cast<size_t>(pOld->GetRecordCount()) + 1, false), {}};
  return CopyChains(c, dwChild, dwAttr, 1);
}

int CRoVersionModify::BuildPacInfo(CRoDtbCtrl* pSet, CRoArrangePackList& list) {
  list.clear();
  if (pSet == nullptr) return 0;
  CRoDtb* dtb = pSet->GetPtr(pSet->GetArrangeDtb());
  if (dtb == nullptr) return 0;
  const DWORD count = static_cast<DWORD>(dtb->GetRecordCount());
  for (DWORD a = 1; a <= count; ++a) {
    const CellRecord* cell = dtb->GetCPtr(a);
    if (cell == nullptr || (cell->head.flags & (DTB_CELL_CONTINUATION | DTB_CELL_DELETED)) != 0 ||
        cell->head.level != 0)
      continue;
    CRoDtbRecord rec;
    if (GetRecord30(dtb, a, rec.GetDtbRecordPtr()) < 0) continue;
    _ArrangeExAttr* e = PlacementOf(rec);
    if (e == nullptr) {
      OutputDebugStringA("CRoArrangeCtrl::Pack() Warning ! → ArrangeDTB TopLevelに異常なデータが存在する\n");
      continue;
    }
    list.names.emplace_back(rec.GetDtNode());
    list.entries.push_back(_ArrangeDtbPackInfo{list.names.back().GetString(), 0, 0, a, 0});
    list.clearLink.push_back(e->Link != 0);
    if (e->Link != 0) {
      char line[200];
      std::snprintf(line, sizeof line,
                    "CRoArrangeCtrl::Pack() Warning ! → ArrangeDTB TopLevelにリンクが付いている pExAttr->Link=%d  ",
                    static_cast<int>(e->Link));
      // The store still has the older cells: the link is cleared once the
      // definition has been rewritten.
      OutputDebugStringA(line);
    }
  }
  return static_cast<int>(list.size());
}

int CRoVersionModify::SetNewNoPacInfo(CRoDtbCtrl* pSet, CRoArrangePackList& list,
                                      const std::vector<std::pair<DWORD, DWORD>>& moves) {
  const int arrange = pSet != nullptr ? pSet->GetArrangeDtb() : -1;
  int n = 0;
  for (size_t i = 0; i < list.entries.size(); ++i) {
    _ArrangeDtbPackInfo& info = list.entries[i];
    auto it = std::lower_bound(moves.begin(), moves.end(), std::make_pair(info.oldNo, DWORD{0}));
    info.newNo = it != moves.end() && it->first == info.oldNo ? it->second : 0;
    if (info.newNo == 0) continue;
    ++n;
    if (!list.clearLink[i] || arrange < 0) continue;
    CRoDtbRecord rec;
    if (pSet->Read(arrange, info.newNo, &rec) < 0) continue;
    if (_ArrangeExAttr* e = PlacementOf(rec)) {
      e->Link = 0;
      pSet->UpdateRecord(rec, 0, 1);
    }
  }
  return n;
}

int CRoVersionModify::ModifyPacInfo(CRoDtbCtrl* pSet, const CRoArrangePackList& list) {
  if (pSet == nullptr || list.empty()) return 0;
  RelinkCollect d{&list, {}};
  pSet->DtbLoopRead(0x301, DTBCTRL_LOOP_FULL, RelinkCollectFunc, reinterpret_cast<LONG_PTR>(&d));
  int n = 0;
  for (const auto& [no, address] : d.found) {
    CRoDtbRecord rec;
    if (pSet->Read(no, address, &rec) < 0) continue;
    _ArrangeExAttr* e = PlacementOf(rec);
    if (e == nullptr) continue;
    const _ArrangeDtbPackInfo* p = FindPack(list, e->Link);
    if (p == nullptr) continue;
    e->Link = p->newNo;
    if (pSet->UpdateRecord(rec, 1, 1) != 0) ++n;
  }
  return n;
}

int CRoVersionModify::Translate(CRoDtbCtrl* pSet) {
  if (pSet == nullptr || pSet->GetFig() == nullptr) return 0;
  CRoFig* fig = pSet->GetFig();
  const CRoFigInt* figInt = fig->GetFigInt();
  if (figInt == nullptr || figInt->GetDataVersion() >= VERMOD_VERSION_CURRENT) return 0;
  CRoUndoDisable off(fig);

  // Store attributes and placements kept in named extra data.
  ReadExInfo(fig->GetExtraDataCtrl(), kDtbExInfo, [pSet](CArchive& ar) {
    DWORD marker = 0;
    ar >> marker;
    ReadHead(ar, "CDtbAttr");
    CString active;
    ar >> active;
    DWORD count = 0;
    ar >> count;
    for (DWORD i = 0; i < count; ++i) {
      CString name;
      ar >> name;
      ReadHead(ar, "CDtbAttr");
      BYTE placement[kOldPlacementSize];
      if (ar.Read(placement, sizeof placement) != sizeof placement)
        AfxThrowArchiveException(CArchiveException::endOfFile, "CDtbAttr");
      CRoDtb* dtb = pSet->GetPtr(name.GetString());
      if (dtb != nullptr) std::memcpy(dtb->GetArrangeParam(), placement, sizeof placement);
      std::vector<OldAttr> attrs;
      try {
        ReadOldAttrs(ar, attrs);
      } catch (CException*) {
        if (dtb != nullptr) SetOldAttrs(dtb, attrs);
        throw;
      }
      if (dtb != nullptr) SetOldAttrs(dtb, attrs);
    }
    const int no = pSet->FindName(active.GetString());
    if (no >= 0) pSet->SetActiveDtbNo(no);
  });

  CRoFigManager* manager = roGetFigManager();
  RecordPass pass{pSet, manager != nullptr ? manager->GetEntityProc("CRoEntityProc") : nullptr, 0};
  // Records that name no procedure meet the plain procedure, which leaves
  // them as they are, unless another procedure stands in for it: then every
  // record is handed over.
  const bool everyRecord = (manager != nullptr && manager->GetSuperEntityProc() != nullptr) ||
                           (pass.base != nullptr && typeid(*pass.base) != typeid(CRoEntityProc));

  CRoArrangePackList pack;
  BuildPacInfo(pSet, pack);
  std::vector<std::pair<DWORD, DWORD>> arrangeMoves;
  for (int no = pSet->GetNextDtbNo(-1); no >= 0; no = pSet->GetNextDtbNo(no)) {
    CRoDtb* dtb = pSet->GetPtr(no);
    if (dtb == nullptr || dtb->IsWorkDtb()) continue;
    COldCells old(*dtb);
    const DWORD condition = dtb->GetCondition();
    dtb->SetCondition(condition | DTB_STORE_HIDDEN);
    dtb->RemoveAll();
    std::vector<DWORD> procTops;
    TranslateCell40(pSet, &old, dtb, no == pSet->GetArrangeDtb() ? &arrangeMoves : nullptr,
                    everyRecord ? nullptr : &procTops);
    ConvertedRecords converted(pSet->GetFig());
    if (everyRecord) {
      pSet->LoopRead(no, DTBCTRL_LOOP_TOP | DTBCTRL_LOOP_FULL, TranslateFunc, reinterpret_cast<LONG_PTR>(&pass));
    } else {
      CRoDtbRecord rec;
      for (DWORD a : procTops) {
        const int r = pSet->Read(no, a, &rec);
        if (r >= 0 && (r & 1) == 0) TranslateOne(pass, &rec);
      }
    }
    dtb->SetCondition(condition);
  }
  SetNewNoPacInfo(pSet, pack, arrangeMoves);
  ModifyPacInfo(pSet, pack);
  return 1;
}

int CRoVersionModify::Translate(CRoFig* pFig) {
  if (pFig == nullptr) return 0;
  CRoFigInt* figInt = pFig->GetFigInt();
  if (figInt == nullptr || figInt->GetDataVersion() >= VERMOD_VERSION_CURRENT) return 1;
  const DWORD v = figInt->GetDataVersion();
  FigCtrl* ctrl = figInt->GetFigCtrlBlock();
  FigCtrl upgraded = *ctrl;
  Translate(&upgraded);
  *ctrl = upgraded;
  Translate(pFig->GetLayerCtrl());
  if (v < VERMOD_VERSION_ATTR) {
    Translate(pFig->GetTipInfoCtrl());
    Translate(pFig->GetCharStyleCtrl());
  }
  Translate(pFig->GetDtbCtrl());
  figInt->GetFigCtrlBlock()->dataVersion = VERMOD_VERSION_CURRENT;
  return 1;
}
