#include "database/RoDtb.h"

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <typeinfo>
#include <vector>

#include "win/winsys.h"

IMPLEMENT_DYNCREATE(CRoDtb, CRoVirtualMem)

namespace RoDtb_detail {

constexpr DWORD kMaxAddress = 0x80000000u;

// A diagnostic line to the debugger output.
void Trace(const char* fmt, ...) {
  char line[256];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof(line), fmt, ap);
  va_end(ap);
  OutputDebugStringA(line);
}

uint32_t Get32(const void* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void Put32(void* p, uint32_t v) { std::memcpy(p, &v, 4); }
uint16_t Get16(const void* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
void Put16(void* p, uint16_t v) { std::memcpy(p, &v, 2); }

bool IsCont(const CellRecord* c) { return (c->head.flags & DTB_CELL_CONTINUATION) != 0; }
bool IsDeleted(const CellRecord* c) { return (c->head.flags & DTB_CELL_DELETED) != 0; }

bool KnownType(uint16_t etype) {
  switch (etype) {
    case DTB_ETYPE_POINT:
    case DTB_ETYPE_LINE:
    case DTB_ETYPE_ARC:
    case DTB_ETYPE_CHAR:
    case DTB_ETYPE_ELLIPSE:
    case DTB_ETYPE_POLYLINE:
    case DTB_ETYPE_ATTR:
    case DTB_ETYPE_NODE:
      return true;
    default:
      return false;
  }
}

// Bytes of the record image that a head cell of a fixed-size kind holds.
DWORD FixedKindEnd(uint16_t etype) {
  switch (etype) {
    case DTB_ETYPE_POINT:
      return 60;
    case DTB_ETYPE_LINE:
      return 80;
    case DTB_ETYPE_ARC:
      return 90;
    case DTB_ETYPE_ELLIPSE:
      return 106;
    default:
      return 0;
  }
}

bool IsVariable(uint16_t etype) {
  return etype == DTB_ETYPE_CHAR || etype == DTB_ETYPE_POLYLINE || etype == DTB_ETYPE_ATTR ||
         etype == DTB_ETYPE_NODE;
}

// Grows an owned buffer to hold need bytes (freeing the old memory); -4 on failure.
int Ensure(DtbBuffer& b, uint64_t need) {
  if ((b.flags & DTB_BUFFER_OWNED) == 0 || b.capacity >= need) return 0;
  std::free(b.data);
  b.data = nullptr;
  b.capacity = 0;
  if (need > 0xFFFFFFF0u) return -4;
  b.data = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(need), 1));
  if (b.data == nullptr) return -4;
  b.capacity = static_cast<uint32_t>(need);
  return 0;
}

// Memory offset of the polyline flags word (behind the native view pointer).
constexpr size_t kPolyFlagsMem = 84 + sizeof(DPoint*);

const char kEmptyName[1] = {0};

}  // namespace RoDtb_detail

using RoDtb_detail::Get16;
using RoDtb_detail::Get32;
using RoDtb_detail::Put16;
using RoDtb_detail::Put32;

CRoDtb::CRoDtb() : CRoDtb(nullptr) {}

CRoDtb::CRoDtb(const char* lpszName)
    : CRoVirtualMem(DTB_CELL_SIZE, DTB_GROW_CELLS),
      m_bSleep(0),
      m_dwSavedCondition(0),
      m_strName(lpszName != nullptr ? lpszName : ""),
      m_nDtbNo(-1),
      m_nCellCount(0),
      m_nColorNo(DTB_COLOR_NONE),
      m_dwCondition(0),
      m_nOrder(0),
      m_reserved{},
      m_bLogElmNo(0) {
  // Each store counts its changes from a base of its own, so that no two
  // stores (one made where another was) ever share a count.
  static std::atomic<uint64_t> bases{0};
  m_nChanges = bases.fetch_add(1, std::memory_order_relaxed) << 32;
}

CRoDtb::~CRoDtb() = default;

void CRoDtb::AssertValid() const { CRoVirtualMem::AssertValid(); }
void CRoDtb::Dump(CDumpContext& dc) const { CRoVirtualMem::Dump(dc); }

int CRoDtb::SetName(const char* lpszName) {
  m_strName = lpszName != nullptr ? lpszName : "";
  return 1;
}

void CRoDtb::SetColorNo(int nColorNo) {
  m_nColorNo = nColorNo;
  if (nColorNo == DTB_COLOR_HIDDEN) {
    m_dwCondition |= DTB_STORE_HIDDEN;
  } else if (nColorNo != DTB_COLOR_NONE && (nColorNo & DTB_COLOR_HILITE_BIT) != 0) {
    m_dwCondition |= DTB_STORE_HILITE;
  }
}

int CRoDtb::SetOrder(int nOrder) {
  if (nOrder < 0 || nOrder > 7) return 0;
  m_nOrder = nOrder;
  return 1;
}

int CRoDtb::IsDisplay() const {
  if (m_nColorNo == DTB_COLOR_HIDDEN) return 0;
  return (m_dwCondition & (DTB_STORE_HIDDEN | DTB_STORE_HIDDEN2)) == 0 ? 1 : 0;
}

int CRoDtb::IsRecog() const { return IsDisplay() && (m_dwCondition & DTB_STORE_NORECOG) == 0 ? 1 : 0; }

int CRoDtb::IsWorkDtb() const { return (m_dwCondition & DTB_STORE_WORK) != 0 ? 1 : 0; }

int CRoDtb::IsHilite() const {
  if (m_nColorNo == DTB_COLOR_NONE || m_nColorNo == DTB_COLOR_HIDDEN) return 0;
  if ((m_nColorNo & DTB_COLOR_HILITE_BIT) != 0) return 1;
  return (m_dwCondition & DTB_STORE_HILITE) != 0 ? 1 : 0;
}

int CRoDtb::Sleep() {
  if (m_bSleep == 1) return 0;
  m_dwSavedCondition = m_dwCondition;
  m_bSleep = 1;
  m_dwCondition |= DTB_STORE_NORECOG | DTB_STORE_HIDDEN;
  return 1;
}

int CRoDtb::Resume() {
  if (m_bSleep != 1) return 0;
  m_dwCondition = m_dwSavedCondition;
  m_bSleep = 0;
  return 1;
}

int CRoDtb::GetRecordCount() const { return m_nCellCount; }

int CRoDtb::RemoveAll() {
  if (m_nCellCount == 0) return 1;
  if (GetPtr(1) == nullptr) return 0;
  m_arNode.clear();
  m_nCellCount = 0;
  m_pIndex.reset();
  NoteChange();
  return 1;
}

CellRecord* CRoDtb::GetPtr(DWORD dwAddress) {
  if (dwAddress == 0 || dwAddress > RoDtb_detail::kMaxAddress || dwAddress > DTB_MAX_CELLS) return nullptr;
  if (m_pIndex) m_pIndex->Touch(dwAddress);
  NoteChange();
  return static_cast<CellRecord*>(CRoVirtualMem::GetPtr(static_cast<int>(dwAddress - 1)));
}

const CellRecord* CRoDtb::GetCPtr(DWORD dwAddress) const {
  if (dwAddress == 0 || dwAddress > RoDtb_detail::kMaxAddress || dwAddress > DTB_MAX_CELLS) return nullptr;
  return static_cast<const CellRecord*>(CRoVirtualMem::GetCPtr(static_cast<int>(dwAddress - 1)));
}

// ---------------------------------------------------------------------------
// Reading

namespace RoDtb_detail {

// Reads a chain's payload: the first piece from the first cell at offset
// firstAt (firstMax bytes at most), then 92 bytes per further cell. Copies n
// bytes into dst (dst may be null when n is 0) but walks the cells that
// `stored` bytes occupy, so that the chain's last cell is known. -2 when the
// chain ends or breaks before the stored length; else the last cell.
struct ChainReader {
  const CRoDtb* dtb;
  DWORD count;
  const CellRecord* Cell(DWORD a) const {
    if (a == 0 || a > count) return nullptr;
    const CellRecord* c = dtb->GetCPtr(a);
    return c != nullptr && IsCont(c) ? c : nullptr;
  }
  // first must be a continuation cell already checked by the caller.
  int Read(DWORD firstAddr, size_t firstAt, DWORD firstMax, uint8_t* dst, uint64_t n, uint64_t stored,
           DWORD* pLast) const {
    DWORD addr = firstAddr;
    const CellRecord* c = Cell(addr);
    if (c == nullptr) return -2;
    uint64_t piece = stored < firstMax ? stored : firstMax;
    uint64_t take = n < piece ? n : piece;
    if (take != 0) std::memcpy(dst, c->raw + firstAt, static_cast<size_t>(take));
    uint64_t done = piece;
    uint64_t copied = take;
    while (done < stored) {
      addr = c->cont.next;
      c = Cell(addr);
      if (c == nullptr) return -2;
      piece = stored - done < DTB_CELL_PAYLOAD ? stored - done : DTB_CELL_PAYLOAD;
      if (copied < n) {
        take = n - copied < piece ? n - copied : piece;
        std::memcpy(dst + copied, c->cont.payload, static_cast<size_t>(take));
        copied += take;
      }
      done += piece;
    }
    if (pLast != nullptr) *pLast = addr;
    return 0;
  }
};

// Gathers len bytes: inHead from the head cell at headAt, the rest 92 bytes
// per continuation cell from first. At most n bytes land in dst. -2 when the
// chain breaks before len.
int GatherHeadAndChain(const ChainReader& chain, const CellRecord* pHead, size_t headAt, DWORD inHeadMax,
                       DWORD first, uint8_t* dst, uint64_t n, uint64_t len) {
  const uint64_t inHead = len < inHeadMax ? len : inHeadMax;
  const uint64_t takeHead = n < inHead ? n : inHead;
  if (takeHead != 0) std::memcpy(dst, pHead->raw + headAt, static_cast<size_t>(takeHead));
  if (len <= inHeadMax) return 0;
  const uint64_t restN = n > inHeadMax ? n - inHeadMax : 0;
  return chain.Read(first, 16, DTB_CELL_PAYLOAD, dst + inHeadMax, restN, len - inHeadMax, nullptr) < 0 ? -2 : 0;
}

// A node's name of len bytes, inHeadMax of them in the head cell at nameAt.
int ReadNodeName(const ChainReader& chain, const CellRecord* pHead, size_t nameAt, DWORD inHeadMax, uint32_t len,
                 uint64_t maxBytes, DtbRecord* pRec) {
  if (len > maxBytes) return -2;
  if (Ensure(pRec->string, static_cast<uint64_t>(len) + 1) < 0) return -4;
  if (pRec->string.data == nullptr || pRec->string.capacity == 0) {
    pRec->kind.node.name = const_cast<char*>(kEmptyName);
    return 0;
  }
  char* name = reinterpret_cast<char*>(pRec->string.data);
  pRec->kind.node.name = name;
  const uint64_t n = len < pRec->string.capacity - 1 ? len : pRec->string.capacity - 1;
  if (GatherHeadAndChain(chain, pHead, nameAt, inHeadMax, pHead->head.next, pRec->string.data, n, len) < 0) return -2;
  name[n] = 0;
  pRec->string.length = static_cast<uint32_t>(std::strlen(name) + 1);
  return 0;
}

}  // namespace RoDtb_detail

int CRoDtb::ReadKind(const CellRecord* pHead, DWORD dwAddress, DtbRecord* pRec) const {
  using namespace RoDtb_detail;
  uint8_t* mem = reinterpret_cast<uint8_t*>(pRec);
  const uint16_t etype = pHead->head.etype;
  const DWORD count = static_cast<DWORD>(GetRecordCount());
  const uint64_t maxBytes = static_cast<uint64_t>(count) * DTB_CELL_PAYLOAD + 128;
  ChainReader chain{this, count};
  const DWORD firstCont = pHead->head.next;
  switch (etype) {
    case DTB_ETYPE_POINT:
    case DTB_ETYPE_LINE:
    case DTB_ETYPE_ARC:
    case DTB_ETYPE_ELLIPSE:
      std::memcpy(mem + 40, pHead->raw + 40, FixedKindEnd(etype) - 40);
      return 0;
    case DTB_ETYPE_POLYLINE: {
      std::memcpy(mem + 40, pHead->raw + 40, 40);
      const uint32_t nPoints = Get32(pHead->raw + DTB_HEAD_POLY_COUNT);
      pRec->kind.poly.poly.count = static_cast<int32_t>(nPoints);
      Put16(mem + kPolyFlagsMem, Get16(pHead->raw + DTB_HEAD_POLY_FLAGS));
      if (static_cast<uint64_t>(nPoints) > static_cast<uint64_t>(count) * DTB_POLY_CELL_POINTS) return -2;
      DtbPointBuffer& pb = pRec->pointBuffer;
      if (pb.capacity < nPoints || (nPoints != 0 && pb.points == nullptr)) {
        delete[] pb.points;
        pb.points = nullptr;
        pb.capacity = 0;
        pb.points = new (std::nothrow) DPoint[nPoints];
        if (pb.points == nullptr) return -4;
        pb.capacity = nPoints;
      }
      pRec->kind.poly.poly.points = pb.points;
      uint32_t got = 0;
      DWORD a = firstCont;
      while (got < nPoints) {
        const CellRecord* c = chain.Cell(a);
        if (c == nullptr) {
          pb.count = got;
          return -2;
        }
        const uint32_t take = nPoints - got < DTB_POLY_CELL_POINTS ? nPoints - got : DTB_POLY_CELL_POINTS;
        std::memcpy(static_cast<void*>(pb.points + got), c->cont.payload, take * sizeof(DPoint));
        got += take;
        a = c->cont.next;
      }
      pb.count = got;
      return 0;
    }
    case DTB_ETYPE_CHAR: {
      std::memcpy(mem + 56, pHead->raw + DTB_HEAD_CHAR_INFO, 56);
      pRec->charStyle = Get16(pHead->raw + DTB_HEAD_CHAR_STYLE);
      const uint32_t len = Get32(pHead->raw + DTB_HEAD_CHAR_LENGTH);
      if (len > maxBytes) return -2;
      if (Ensure(pRec->string, static_cast<uint64_t>(len) + 1) < 0) return -4;
      if (pRec->string.data == nullptr || pRec->string.capacity == 0) return 0;
      const CellRecord* c = chain.Cell(firstCont);
      if (c == nullptr) return -2;
      std::memcpy(mem + 40, c->cont.payload, 16);
      const uint64_t n = len < pRec->string.capacity - 1 ? len : pRec->string.capacity - 1;
      // The text starts at payload byte 16 of the first cell (52 bytes there).
      if (chain.Read(firstCont, 32, DTB_CHAR_FIRST_TEXT, pRec->string.data, n, len, nullptr) < 0) return -2;
      pRec->string.data[n] = 0;
      pRec->string.length = static_cast<uint32_t>(n + 1);
      return 0;
    }
    case DTB_ETYPE_ATTR: {
      const uint32_t len = Get32(pHead->raw + DTB_HEAD_ATTR_LENGTH);
      if (len > maxBytes) return -2;
      if (Ensure(pRec->string, len) < 0) return -4;
      const uint64_t n = pRec->string.data != nullptr ? (len < pRec->string.capacity ? len : uint32_t{pRec->string.capacity}) : 0;
      const uint32_t inHead = len < DTB_HEAD_ATTR_DATA ? len : DTB_HEAD_ATTR_DATA;
      const uint32_t takeHead = n < inHead ? static_cast<uint32_t>(n) : inHead;
      if (takeHead != 0) std::memcpy(pRec->string.data, pHead->raw + DTB_HEAD_ATTR_DATA_AT, takeHead);
      if (len > DTB_HEAD_ATTR_DATA) {
        // The rest: 92 bytes per continuation cell. Read through a helper
        // whose first cell is the first continuation cell.
        const uint64_t rest = len - DTB_HEAD_ATTR_DATA;
        const uint64_t restN = n > DTB_HEAD_ATTR_DATA ? n - DTB_HEAD_ATTR_DATA : 0;
        if (chain.Read(firstCont, 16, DTB_CELL_PAYLOAD, pRec->string.data + DTB_HEAD_ATTR_DATA, restN, rest,
                       nullptr) < 0)
          return -2;
      }
      pRec->string.length = static_cast<uint32_t>(n);
      return 0;
    }
    case DTB_ETYPE_NODE: {
      pRec->kind.node.child = Get32(pHead->raw + DTB_HEAD_NODE_CHILD);
      pRec->kind.node.attribute = Get32(pHead->raw + DTB_HEAD_NODE_ATTR);
      const uint32_t len = firstCont == 0 ? DTB_HEAD_NODE_NAME : Get32(pHead->raw + DTB_HEAD_NODE_LENGTH);
      return ReadNodeName(chain, pHead, DTB_HEAD_NODE_NAME_AT, DTB_HEAD_NODE_NAME, len, maxBytes, pRec);
    }
    default:
      (void)dwAddress;
      return -3;
  }
}

int CRoDtb::ReadExAttr(DWORD dwAddress, DWORD dwFirst, DtbRecord* pRec) const {
  using namespace RoDtb_detail;
  const DWORD count = static_cast<DWORD>(GetRecordCount());
  const uint64_t maxBytes = static_cast<uint64_t>(count) * DTB_CELL_PAYLOAD + 128;
  ChainReader chain{this, count};
  const CellRecord* c = chain.Cell(dwFirst);
  if (c == nullptr) return -2;
  DWORD subAddr = dwFirst;
  if ((c->cont.flags & DTB_CELL_SUBEXATTR) == 0) {
    std::memcpy(pRec->exAttrName, c->raw + 16, DTB_EXATTR_NAME_SIZE);
    const uint32_t len = Get32(c->raw + 48);
    if (len > maxBytes) return -2;
    if (Ensure(pRec->exAttr, len) < 0) return -4;
    const uint64_t n = pRec->exAttr.data != nullptr ? (len < pRec->exAttr.capacity ? len : uint32_t{pRec->exAttr.capacity}) : 0;
    DWORD last = dwFirst;
    if (chain.Read(dwFirst, 52, DTB_EXATTR_FIRST_DATA, pRec->exAttr.data, n, len, &last) < 0) return -2;
    pRec->exAttr.length = static_cast<uint32_t>(n);
    const CellRecord* lc = GetCPtr(last);
    subAddr = lc->cont.next;
    if (subAddr == 0) return 0;
    if (subAddr > count) {
      // A link beyond the store: cut it.
      const_cast<CellRecord*>(lc)->cont.next = 0;
      Trace("<CRoDtb::GetRecord> cut link %u of cell %u, record %u\n", subAddr, last, dwAddress);
      return 0;
    }
    c = chain.Cell(subAddr);
    if (c == nullptr) return -2;
  }
  if ((c->cont.flags & DTB_CELL_SUBEXATTR) == 0) return 0;
  const uint32_t len = Get32(c->raw + 16);
  if (len > maxBytes) return -2;
  if (Ensure(pRec->subExAttr, len) < 0) return -4;
  const uint64_t n =
      pRec->subExAttr.data != nullptr ? (len < pRec->subExAttr.capacity ? len : uint32_t{pRec->subExAttr.capacity}) : 0;
  if (chain.Read(subAddr, 20, DTB_SUBEXATTR_FIRST_DATA, pRec->subExAttr.data, n, len, nullptr) < 0) return -2;
  pRec->subExAttr.length = static_cast<uint32_t>(n);
  return 0;
}

int CRoDtb::GetRecord(DWORD dwAddress, DtbRecord* pRec) const { return ReadRecord(dwAddress, pRec, false); }

int CRoDtb::GetRecordOldLayout(DWORD dwAddress, DtbRecord* pRec) const { return ReadRecord(dwAddress, pRec, true); }

int CRoDtb::ReadRecord(DWORD dwAddress, DtbRecord* pRec, bool bOldLayout) const {
  using namespace RoDtb_detail;
  if (pRec == nullptr) return -2;
  pRec->string.length = 0;
  pRec->pointBuffer.count = 0;
  pRec->exAttrName[0] = 0;
  pRec->exAttr.length = 0;
  pRec->subExAttr.length = 0;
  if (dwAddress == 0 || dwAddress > static_cast<DWORD>(GetRecordCount())) return -2;
  const CellRecord* head = GetCPtr(dwAddress);
  if (head == nullptr) return -2;
  std::memcpy(pRec, head->raw, 16);
  if (IsCont(head)) return -3;
  const int deleted = IsDeleted(head) ? 1 : 0;
  // The older layout has no bytes 36-39: its kind data begin there.
  std::memcpy(reinterpret_cast<uint8_t*>(pRec) + 16, head->raw + 16, bOldLayout ? 20 : 24);
  if (bOldLayout) pRec->reserved2 = 0;
  if (!KnownType(head->head.etype)) return -3;
  int r = bOldLayout ? ReadKindOld(head, dwAddress, pRec) : ReadKind(head, dwAddress, pRec);
  if (r < 0) {
    Trace("<CRoDtb::GetRecord> error %d, record %u\n", r, dwAddress);
    return r;
  }
  if (head->head.exAttr == 0) return deleted;
  r = ReadExAttr(dwAddress, head->head.exAttr, pRec);
  if (r < 0) {
    Trace("<CRoDtb::GetRecord> ex-attribute error %d, record %u\n", r, dwAddress);
    return r;
  }
  return deleted | 2;
}

// ---------------------------------------------------------------------------
// Writing

namespace RoDtb_detail {

// Cells taken by one write.
struct CellWriter {
  CRoDtb* dtb;
  DWORD owner;
  DWORD oldCount;
  DWORD newCells;

  // The cell after `from` through its link at linkOffset (4 next, 8 exAttr).
  DWORD Take(DWORD from, size_t linkOffset) {
    CellRecord* cur = dtb->GetPtr(from);
    if (cur == nullptr) return 0;
    const DWORD link = Get32(cur->raw + linkOffset);
    if (link >= 1 && link <= oldCount && link != owner) {
      const CellRecord* c = dtb->GetPtr(link);
      if (c != nullptr && IsCont(c) && c->cont.owner == owner) return link;
    }
    const DWORD addr = oldCount + newCells + 1;
    CellRecord* c = dtb->GetPtr(addr);
    if (c == nullptr) return 0;
    std::memset(c->raw, 0, DTB_CELL_SIZE);
    c->cont.flags = DTB_CELL_CONTINUATION;
    c->cont.owner = owner;
    ++newCells;
    cur = dtb->GetPtr(from);
    Put32(cur->raw + linkOffset, addr);
    return addr;
  }
  // Is `link` a spare cell of this record?
  bool Owned(DWORD link) {
    if (link < 1 || link > oldCount || link == owner) return false;
    const CellRecord* c = dtb->GetPtr(link);
    return c != nullptr && IsCont(c) && c->cont.owner == owner;
  }
  // Writes `len` bytes: first piece into cell `first` at firstAt (firstMax
  // bytes at most), the rest 92 bytes per further cell (bit 1 cleared).
  // `bounded` copies with strncpy semantics (zero-filled behind the text).
  // The chain's last cell, 0 on failure.
  DWORD Write(DWORD first, size_t firstAt, DWORD firstMax, const uint8_t* src, uint64_t len, bool bounded) {
    auto put = [&](uint8_t* dst, uint64_t off, uint64_t piece, uint64_t room) {
      if (bounded) {
        const char* s = reinterpret_cast<const char*>(src + off);
        const size_t sl = strnlen(s, static_cast<size_t>(piece));
        std::memcpy(dst, s, sl);
        std::memset(dst + sl, 0, static_cast<size_t>(room - sl));
      } else if (piece != 0) {
        std::memcpy(dst, src + off, static_cast<size_t>(piece));
      }
    };
    CellRecord* c = dtb->GetPtr(first);
    if (c == nullptr) return 0;
    uint64_t piece = len < firstMax ? len : firstMax;
    put(c->raw + firstAt, 0, piece, bounded ? firstMax : piece);
    uint64_t done = piece;
    DWORD addr = first;
    while (done < len) {
      addr = Take(addr, 4);
      if (addr == 0) return 0;
      c = dtb->GetPtr(addr);
      c->cont.flags = DTB_CELL_CONTINUATION;
      piece = len - done < DTB_CELL_PAYLOAD ? len - done : DTB_CELL_PAYLOAD;
      put(c->cont.payload, done, piece, bounded ? DTB_CELL_PAYLOAD : piece);
      done += piece;
    }
    return addr;
  }
};

uint64_t Cells92(uint64_t len) { return len / DTB_CELL_PAYLOAD; }

// What a record holds beyond its head, measured before any cell is touched.
struct RecordParts {
  uint64_t textLen = 0;
  const char* nodeName = nullptr;
  const DPoint* points = nullptr;
  uint32_t nPoints = 0;
  bool hasEx = false;
  bool hasSub = false;
  uint64_t exLen = 0;
  uint64_t subLen = 0;
};

// The record's lengths; false when it cannot be written.
bool MeasureRecord(const DtbRecord* pRec, RecordParts& parts) {
  switch (pRec->etype) {
    case DTB_ETYPE_POLYLINE:
      parts.points = pRec->kind.poly.poly.points;
      if (parts.points == nullptr || pRec->kind.poly.poly.count < 0) return false;
      parts.nPoints = static_cast<uint32_t>(pRec->kind.poly.poly.count);
      if (parts.points == pRec->pointBuffer.points && parts.nPoints > pRec->pointBuffer.capacity) return false;
      break;
    case DTB_ETYPE_CHAR:
      if (pRec->string.data == nullptr) return false;
      parts.textLen = strnlen(reinterpret_cast<const char*>(pRec->string.data), pRec->string.length);
      break;
    case DTB_ETYPE_ATTR:
      if (pRec->string.data == nullptr) return false;
      parts.textLen = pRec->string.length;
      break;
    case DTB_ETYPE_NODE:
      if (pRec->string.data != nullptr) {
        parts.nodeName = reinterpret_cast<const char*>(pRec->string.data);
        parts.textLen = strnlen(parts.nodeName, pRec->string.length);
      } else {
        parts.nodeName = pRec->kind.node.name != nullptr ? pRec->kind.node.name : kEmptyName;
        parts.textLen = strnlen(parts.nodeName, DTB_HEAD_NODE_NAME);
      }
      break;
    default:
      break;
  }
  parts.hasEx = pRec->exAttr.data != nullptr && pRec->exAttrName[0] != 0;
  parts.hasSub = pRec->subExAttr.data != nullptr && pRec->subExAttr.length > 0;
  parts.exLen = parts.hasEx ? pRec->exAttr.length : 0;
  parts.subLen = parts.hasSub ? pRec->subExAttr.length : 0;
  return true;
}

// Every cell the record may need.
uint64_t CellsToReserve(const DtbRecord* pRec, const RecordParts& parts) {
  uint64_t need = 1;
  switch (pRec->etype) {
    case DTB_ETYPE_CHAR:
      need = Cells92(parts.textLen) + 3;
      break;
    case DTB_ETYPE_POLYLINE:
      need = parts.nPoints / DTB_POLY_CELL_POINTS + 2;
      break;
    case DTB_ETYPE_ATTR:
      need = Cells92(parts.textLen) + 2;
      break;
    case DTB_ETYPE_NODE:
      need = parts.textLen <= DTB_HEAD_NODE_NAME ? 1 : (parts.textLen - DTB_HEAD_NODE_NAME) / DTB_CELL_PAYLOAD + 2;
      break;
    default:
      break;
  }
  if (pRec->exAttr.data != nullptr) need += Cells92(pRec->exAttr.length) + 2;
  if (pRec->subExAttr.data != nullptr) need += Cells92(pRec->subExAttr.length) + 2;
  return need;
}

// A polyline's points, five per continuation cell.
bool WritePolyPoints(CellWriter& w, DWORD dwAddress, const RecordParts& parts) {
  DWORD at = dwAddress;
  for (uint32_t done = 0; done < parts.nPoints;) {
    at = w.Take(at, 4);
    if (at == 0) return false;
    CellRecord* c = w.dtb->GetPtr(at);
    c->cont.flags = DTB_CELL_CONTINUATION;
    const uint32_t take = parts.nPoints - done < DTB_POLY_CELL_POINTS ? parts.nPoints - done : DTB_POLY_CELL_POINTS;
    std::memcpy(c->cont.payload, static_cast<const void*>(parts.points + done), take * sizeof(DPoint));
    done += take;
  }
  return true;
}

// A text: settings in the head, position and text from the first
// continuation cell on.
bool WriteCharKind(CellWriter& w, CellRecord* head, DWORD dwAddress, const DtbRecord* pRec,
                   const RecordParts& parts) {
  const uint8_t* mem = reinterpret_cast<const uint8_t*>(pRec);
  std::memcpy(head->raw + DTB_HEAD_CHAR_INFO, mem + 56, 56);
  Put16(head->raw + DTB_HEAD_CHAR_STYLE, pRec->charStyle);
  Put32(head->raw + DTB_HEAD_CHAR_LENGTH, static_cast<uint32_t>(parts.textLen));
  const DWORD first = w.Take(dwAddress, 4);
  if (first == 0) return false;
  CellRecord* c = w.dtb->GetPtr(first);
  c->cont.flags = DTB_CELL_CONTINUATION;
  std::memcpy(c->cont.payload, mem + 40, 16);
  return w.Write(first, 32, DTB_CHAR_FIRST_TEXT, pRec->string.data, parts.textLen, false) != 0;
}

// An attribute record's data: the first bytes in the head, the rest behind.
bool WriteAttrKind(CellWriter& w, CellRecord* head, DWORD dwAddress, const DtbRecord* pRec,
                   const RecordParts& parts) {
  const uint64_t textLen = parts.textLen;
  head->head.segment = 0;
  Put32(head->raw + DTB_HEAD_ATTR_LENGTH, static_cast<uint32_t>(textLen));
  const uint32_t inHead = textLen < DTB_HEAD_ATTR_DATA ? static_cast<uint32_t>(textLen) : DTB_HEAD_ATTR_DATA;
  std::memcpy(head->raw + DTB_HEAD_ATTR_DATA_AT, pRec->string.data, inHead);
  if (textLen <= DTB_HEAD_ATTR_DATA) return true;
  const DWORD first = w.Take(dwAddress, 4);
  const bool ok = first != 0 && w.Write(first, 16, DTB_CELL_PAYLOAD, pRec->string.data + DTB_HEAD_ATTR_DATA,
                                        textLen - DTB_HEAD_ATTR_DATA, false) != 0;
  if (ok) w.dtb->GetPtr(first)->cont.flags = DTB_CELL_CONTINUATION;
  return ok;
}

// A node: its links and the start of its name in the head, a longer own
// name behind.
bool WriteNodeKind(CellWriter& w, CellRecord* head, DWORD dwAddress, const DtbRecord* pRec,
                   const RecordParts& parts) {
  const uint64_t textLen = parts.textLen;
  const char* nodeName = parts.nodeName;
  head->head.segment = 0;
  Put32(head->raw + DTB_HEAD_NODE_CHILD, pRec->kind.node.child);
  Put32(head->raw + DTB_HEAD_NODE_ATTR, pRec->kind.node.attribute);
  const bool own = pRec->string.data != nullptr;
  Put32(head->raw + DTB_HEAD_NODE_LENGTH, own ? static_cast<uint32_t>(textLen) : DTB_HEAD_NODE_NAME);
  const size_t sl = strnlen(nodeName, textLen < DTB_HEAD_NODE_NAME ? static_cast<size_t>(textLen) : 56);
  std::memcpy(head->raw + DTB_HEAD_NODE_NAME_AT, nodeName, sl);
  std::memset(head->raw + DTB_HEAD_NODE_NAME_AT + sl, 0, DTB_HEAD_NODE_NAME - sl);
  if (!own || textLen <= DTB_HEAD_NODE_NAME) return true;
  const DWORD first = w.Take(dwAddress, 4);
  const bool ok = first != 0 && w.Write(first, 16, DTB_CELL_PAYLOAD,
                                        reinterpret_cast<const uint8_t*>(nodeName) + DTB_HEAD_NODE_NAME,
                                        textLen - DTB_HEAD_NODE_NAME, true) != 0;
  if (ok) w.dtb->GetPtr(first)->cont.flags = DTB_CELL_CONTINUATION;
  return ok;
}

// The kind data of the record; false when a cell cannot be taken.
bool WriteKind(CellWriter& w, CellRecord* head, DWORD dwAddress, const DtbRecord* pRec, const RecordParts& parts) {
  const uint8_t* mem = reinterpret_cast<const uint8_t*>(pRec);
  switch (pRec->etype) {
    case DTB_ETYPE_POINT:
    case DTB_ETYPE_LINE:
    case DTB_ETYPE_ARC:
    case DTB_ETYPE_ELLIPSE:
      std::memcpy(head->raw + 40, mem + 40, FixedKindEnd(pRec->etype) - 40);
      return true;
    case DTB_ETYPE_POLYLINE:
      std::memcpy(head->raw + 40, mem + 40, 40);
      Put32(head->raw + DTB_HEAD_POLY_COUNT, parts.nPoints);
      Put16(head->raw + DTB_HEAD_POLY_FLAGS, Get16(mem + kPolyFlagsMem));
      return WritePolyPoints(w, dwAddress, parts);
    case DTB_ETYPE_CHAR: return WriteCharKind(w, head, dwAddress, pRec, parts);
    case DTB_ETYPE_ATTR: return WriteAttrKind(w, head, dwAddress, pRec, parts);
    case DTB_ETYPE_NODE: return WriteNodeKind(w, head, dwAddress, pRec, parts);
    default: return true;
  }
}

// The ex-attribute part and the sub-ex-attribute part behind it; false when
// a cell cannot be taken. A named ex-attribute is written even without data:
// the name alone may carry meaning (an entity procedure, a marker) and must
// read back.
bool WriteExAttrParts(CellWriter& w, DWORD dwAddress, const DtbRecord* pRec, const RecordParts& parts) {
  CRoDtb* dtb = w.dtb;
  DWORD exLast = 0;
  if (parts.hasEx) {
    const DWORD first = w.Take(dwAddress, 8);
    if (first == 0) {
      dtb->GetPtr(dwAddress)->head.exAttr = 0;
      return false;
    }
    CellRecord* c = dtb->GetPtr(first);
    c->cont.flags = DTB_CELL_CONTINUATION;
    std::memcpy(c->raw + 16, pRec->exAttrName, DTB_EXATTR_NAME_SIZE);
    Put32(c->raw + 48, static_cast<uint32_t>(parts.exLen));
    exLast = w.Write(first, 52, DTB_EXATTR_FIRST_DATA, pRec->exAttr.data, parts.exLen, false);
    if (exLast == 0) return false;
  }
  bool subWritten = false;
  if (parts.hasSub) {
    const DWORD first = exLast != 0 ? w.Take(exLast, 4) : w.Take(dwAddress, 8);
    if (first == 0) {
      if (exLast == 0) dtb->GetPtr(dwAddress)->head.exAttr = 0;
      return false;
    }
    CellRecord* c = dtb->GetPtr(first);
    c->cont.flags = DTB_CELL_CONTINUATION | DTB_CELL_SUBEXATTR;
    Put32(c->raw + 16, static_cast<uint32_t>(parts.subLen));
    const DWORD last = w.Write(first, 20, DTB_SUBEXATTR_FIRST_DATA, pRec->subExAttr.data, parts.subLen, false);
    if (last == 0) return false;
    subWritten = true;
  }
  if (exLast == 0 && !subWritten) {
    dtb->GetPtr(dwAddress)->head.exAttr = 0;
  } else if (exLast != 0 && !subWritten) {
    // A spare cell behind the ex-attribute part reads as an empty sub part;
    // a link to anything else is dropped.
    CellRecord* lc = dtb->GetPtr(exLast);
    const DWORD spare = lc->cont.next;
    if (w.Owned(spare)) {
      CellRecord* s = dtb->GetPtr(spare);
      s->cont.flags = DTB_CELL_CONTINUATION | DTB_CELL_SUBEXATTR;
      Put32(s->raw + 16, 0);
    } else if (spare != 0) {
      dtb->GetPtr(exLast)->cont.next = 0;
    }
  }
  return true;
}

}  // namespace RoDtb_detail

int CRoDtb::SetRecord(DWORD dwAddress, const DtbRecord* pRec) {
  using namespace RoDtb_detail;
  if (pRec == nullptr || !KnownType(pRec->etype)) return 0;
  const DWORD oldCount = static_cast<DWORD>(GetRecordCount());
  if (dwAddress == 0 || dwAddress > oldCount + 1) return 0;

  // Lengths and refusals before anything is touched.
  RecordParts parts;
  if (!MeasureRecord(pRec, parts)) return 0;
  // Reserve every cell the record may need in one step.
  const uint64_t need = CellsToReserve(pRec, parts);
  if (oldCount + need > DTB_MAX_CELLS || GetPtr(static_cast<DWORD>(oldCount + need)) == nullptr) {
    Trace("<CRoDtb::SetRecord> cannot map %u cells, record %u\n", static_cast<DWORD>(oldCount + need), dwAddress);
    return 0;
  }

  CellWriter w{this, dwAddress, oldCount, 0};
  CellRecord* head = GetPtr(dwAddress);
  if (head == nullptr) return 0;
  if (dwAddress > oldCount) {
    std::memset(head->raw, 0, DTB_CELL_SIZE);
    w.newCells = 1;
  } else if (IsCont(head)) {
    return 0;
  }
  std::memcpy(head->raw + 16, reinterpret_cast<const uint8_t*>(pRec) + 16, 24);
  if (!WriteKind(w, head, dwAddress, pRec, parts)) {
    Trace("<CRoDtb::SetRecord> cannot write record %u\n", dwAddress);
    return 0;
  }
  if (!WriteExAttrParts(w, dwAddress, pRec, parts)) return 0;
  m_nCellCount = static_cast<int>(oldCount + w.newCells);
  return 1;
}

DWORD CRoDtb::AppendHeadCell(const CellRecord& cell) {
  const DWORD address = static_cast<DWORD>(GetRecordCount()) + 1;
  if (address > DTB_MAX_CELLS) return 0;
  CellRecord* head = GetPtr(address);
  if (head == nullptr) return 0;
  *head = cell;
  m_nCellCount = static_cast<int>(address);
  return address;
}

int CRoDtb::SetNextLink(DWORD dwAddress, DWORD dwNext) {
  using namespace RoDtb_detail;
  if (dwAddress == 0 || dwAddress > static_cast<DWORD>(GetRecordCount())) return 0;
  CellRecord* own = CRoDtb::GetPtr(dwAddress);
  if (own == nullptr || GetCPtr(dwAddress) != own || IsCont(own) || !KnownType(own->head.etype)) return 0;
  own->head.nextLink = dwNext;
  return 1;
}

DWORD CRoDtb::KeepNextCells(DWORD n) {
  const uint64_t count = static_cast<uint64_t>(GetRecordCount()) + n;
  if (count > DTB_MAX_CELLS || GetPtr(static_cast<DWORD>(count)) == nullptr) return 0;
  m_nCellCount = static_cast<int>(count);
  return static_cast<DWORD>(count);
}

DWORD CRoDtb::FixedHeadEnd(uint16_t etype) { return RoDtb_detail::FixedKindEnd(etype); }

// ---------------------------------------------------------------------------
// Deleting and checking

DWORD CRoDtb::DtbDeleteCell(CellRecord* pCell) {
  pCell->head.flags |= DTB_CELL_DELETED;
  return pCell->head.nextLink;
}

int CRoDtb::DtbDeleteElem(DWORD dwAddress) {
  if (dwAddress == 0 || dwAddress > static_cast<DWORD>(GetRecordCount())) return -2;
  CellRecord* c = GetPtr(dwAddress);
  if (c == nullptr) return -2;
  if (RoDtb_detail::IsCont(c)) return -3;
  if (!RoDtb_detail::IsDeleted(c) && m_bLogElmNo) m_arLogElmNo.push_back(dwAddress);
  if (c->head.etype == DTB_ETYPE_NODE) return DtbDeleteNode(c);
  return static_cast<int>(DtbDeleteCell(c) & 0x7FFFFFFF);
}

int CRoDtb::DtbDeleteNode(CellRecord* pCell) {
  const DWORD next = pCell->head.nextLink & 0x7FFFFFFF;
  if (RoDtb_detail::IsDeleted(pCell)) return static_cast<int>(next);
  pCell->head.flags |= DTB_CELL_DELETED;
  const DWORD chains[2] = {Get32(pCell->raw + DTB_HEAD_NODE_CHILD), Get32(pCell->raw + DTB_HEAD_NODE_ATTR)};
  const int limit = GetRecordCount();
  for (DWORD a : chains) {
    // A chain never has more records than the store has cells.
    for (int steps = 0; a > 0; ++steps) {
      if (steps > limit) return -2;
      const int r = DtbDeleteElem(a);
      if (r < 0) return r;
      a = static_cast<DWORD>(r);
    }
  }
  return static_cast<int>(next);
}

int CRoDtb::DtbDeleteNext(DWORD dwAddress) {
  const int limit = GetRecordCount();
  for (int steps = 0; dwAddress > 0; ++steps) {
    if (steps > limit) return -2;
    const int r = DtbDeleteElem(dwAddress);
    if (r < 0) return r;
    dwAddress = static_cast<DWORD>(r);
  }
  return 0;
}

int CRoDtb::DelRecord(DWORD dwAddress) { return DtbDeleteElem(dwAddress) >= 0 ? 1 : 0; }

int CRoDtb::DtbCheckCell(const CellRecord* pCell) {
  if (!RoDtb_detail::IsDeleted(pCell)) return -1;
  return static_cast<int>(pCell->head.nextLink);
}

int CRoDtb::DtbCheckElem(DWORD dwAddress) const {
  if (dwAddress == 0 || dwAddress > static_cast<DWORD>(GetRecordCount())) return 0;
  const CellRecord* c = GetCPtr(dwAddress);
  if (c == nullptr || RoDtb_detail::IsCont(c)) return 0;
  if (c->head.etype == DTB_ETYPE_NODE) return DtbCheckNode(c);
  return DtbCheckCell(c);
}

int CRoDtb::DtbCheckNode(const CellRecord* pCell) const {
  if (!RoDtb_detail::IsDeleted(pCell)) return -1;
  const int next = static_cast<int>(pCell->head.nextLink);
  if (next < 0) return next;
  DWORD a = Get32(pCell->raw + DTB_HEAD_NODE_CHILD);
  const int limit = GetRecordCount();
  for (int steps = 0; a > 0 && steps <= limit; ++steps) {
    const int r = DtbCheckElem(a);
    if (r == -1) return -1;
    if (r <= 0) break;
    a = static_cast<DWORD>(r);
  }
  return next;
}

int CRoDtb::DtbCheckNext(DWORD dwAddress) const {
  const int limit = GetRecordCount();
  for (int steps = 0; dwAddress > 0 && steps <= limit; ++steps) {
    const int r = DtbCheckElem(dwAddress);
    if (r == -1) return -1;
    if (r <= 0) break;
    dwAddress = static_cast<DWORD>(r);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Walks

namespace RoDtb_detail {

// Work records kept per thread between walks, so that a walk allocates no
// buffers. A record taken again is as roDtbRecordInit leaves it.
class WorkRecordPool {
 public:
  WorkRecordPool() = default;
  WorkRecordPool(const WorkRecordPool&) = delete;
  WorkRecordPool& operator=(const WorkRecordPool&) = delete;
  ~WorkRecordPool() {
    for (auto& list : m_free)
      for (DtbRecord* r : list) Drop(r);
  }
  DtbRecord* Take(bool full) {
    std::vector<DtbRecord*>& list = m_free[full ? 1 : 0];
    if (list.empty()) {
      auto* r = new DtbRecord;
      roDtbRecordInit(full ? 0 : DTB_INIT_NOEXATTR, r);
      return r;
    }
    DtbRecord* r = list.back();
    list.pop_back();
    Renew(r);
    return r;
  }
  void Give(DtbRecord* r, bool full) {
    std::vector<DtbRecord*>& list = m_free[full ? 1 : 0];
    if (list.size() >= kKeep || !Intact(*r, full)) {
      Drop(r);
      return;
    }
    list.push_back(r);
  }

 private:
  static constexpr size_t kKeep = 8;
  static bool OwnedWithData(const DtbBuffer& b) { return (b.flags & DTB_BUFFER_OWNED) != 0 && b.data != nullptr; }
  static bool Intact(const DtbRecord& r, bool full) {
    if (!OwnedWithData(r.string)) return false;
    if (full) return OwnedWithData(r.exAttr) && OwnedWithData(r.subExAttr);
    return r.exAttr.data == nullptr && r.subExAttr.data == nullptr;
  }
  static void Drop(DtbRecord* r) {
    roDtbRecordTerm(r);
    delete r;
  }
  // Zero-filled as after roDtbRecordInit, keeping the owned buffers.
  static void Renew(DtbRecord* r) {
    DtbBuffer keep[3] = {r->string, r->exAttr, r->subExAttr};
    delete[] r->pointBuffer.points;
    std::memset(static_cast<void*>(r), 0, sizeof(DtbRecord));
    for (DtbBuffer& b : keep) {
      if (b.data != nullptr) std::memset(b.data, 0, b.capacity);
      b.length = 0;
    }
    r->string = keep[0];
    r->exAttr = keep[1];
    r->subExAttr = keep[2];
  }
  std::vector<DtbRecord*> m_free[2];
};

// The work record of one walk: a text buffer, ex-attribute buffers only when
// records are read completely.
struct WorkRecord {
  DtbRecord& rec;
  bool full;
  explicit WorkRecord(DWORD flags) : rec(*Pool().Take((flags & DTB_LOOP_FULL) != 0)), full((flags & DTB_LOOP_FULL) != 0) {}
  ~WorkRecord() { Pool().Give(&rec, full); }
  WorkRecord(const WorkRecord&) = delete;
  WorkRecord& operator=(const WorkRecord&) = delete;
  static WorkRecordPool& Pool() {
    thread_local WorkRecordPool pool;
    return pool;
  }
};

constexpr int kMaxDepth = 256;

}  // namespace RoDtb_detail

// Inline: every walk of this file visits its records through it.
inline int CRoDtb::VisitRecord(DWORD dwFlags, DWORD dwAddress, const CellRecord* pCell, RoDtbLoopProc pProc,
                               LONG_PTR lData, DtbRecord* pWork, bool bFullOnlyWithExAttr) {
  const bool full = (dwFlags & DTB_LOOP_FULL) != 0 && (!bFullOnlyWithExAttr || pCell->head.exAttr != 0);
  if (full || RoDtb_detail::IsVariable(pCell->head.etype)) {
    const int r = GetRecord(dwAddress, pWork);
    if (r < 0) return r;
    return pProc(dwFlags, this, dwAddress, pWork, lData);
  }
  return pProc(dwFlags, this, dwAddress, reinterpret_cast<const DtbRecord*>(pCell), lData);
}

int CRoDtb::LoopPtr(DWORD dwFlags, WORD wTypeMask, RoDtbLoopProc pProc, LONG_PTR lData, DWORD dwFirst) {
  return LoopPtrInSegments(dwFlags, wTypeMask, 0, pProc, lData, dwFirst);
}

int CRoDtb::LoopPtrInSegments(DWORD dwFlags, WORD wTypeMask, DWORD dwSegmap, RoDtbLoopProc pProc, LONG_PTR lData,
                              DWORD dwFirst) {
  return LoopPtrInSegments(dwFlags, wTypeMask, dwSegmap, nullptr, pProc, lData, dwFirst);
}

bool CRoDtb::WalkSkips(DWORD dwFlags, WORD wTypeMask, DWORD dwSegmap, RoDtbCellTest pVisitAnyway,
                       const CellRecord* c) const {
  if (c == nullptr || RoDtb_detail::IsCont(c)) return true;
  if (RoDtb_detail::IsDeleted(c) && (dwFlags & DTB_LOOP_DELETED) == 0) return true;
  if ((dwFlags & DTB_LOOP_TOP) != 0 && c->head.level != 0) return true;
  if ((c->head.etype & wTypeMask) == 0) return true;
  return dwSegmap != 0 && c->head.etype != DTB_ETYPE_NODE && c->head.segment != 0 &&
         (c->head.segment & dwSegmap) == 0 && (pVisitAnyway == nullptr || !pVisitAnyway(c));
}

namespace RoDtb_detail {
int g_bSpatialIndex = 1;
}  // namespace RoDtb_detail

int CRoDtb::SetSpatialIndex(int bOn) {
  const int was = RoDtb_detail::g_bSpatialIndex;
  RoDtb_detail::g_bSpatialIndex = bOn != 0 ? 1 : 0;
  return was;
}

bool CRoDtb::UsesIndex(DWORD dwFlags) const {
  return RoDtb_detail::g_bSpatialIndex && (dwFlags & DTB_LOOP_TOP) != 0 && (dwFlags & DTB_LOOP_DELETED) == 0 &&
         typeid(*this) == typeid(CRoDtb);
}

int CRoDtb::VisitListed(DWORD dwFlags, WORD wTypeMask, const std::vector<DWORD>& addresses, DWORD dwSegmap,
                        RoDtbCellTest pVisitAnyway, RoDtbLoopProc pProc, LONG_PTR lData) {
  RoDtb_detail::WorkRecord work(dwFlags);
  int result = 0;
  // The listed cells lie scattered over the store: each is asked of memory
  // a few visits before it is read.
  constexpr size_t kAhead = 8;
  const size_t n = addresses.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n)
      if (const CellRecord* ahead = GetCPtr(addresses[i + kAhead])) {
        // A cell spans up to three cache lines.
        const char* p = reinterpret_cast<const char*>(ahead);
        __builtin_prefetch(p);
        __builtin_prefetch(p + 64);
        __builtin_prefetch(p + sizeof(CellRecord) - 1);
      }
    const DWORD a = addresses[i];
    const CellRecord* c = GetCPtr(a);
    if (WalkSkips(dwFlags, wTypeMask, dwSegmap, pVisitAnyway, c)) continue;
    const int r = VisitRecord(dwFlags, a, c, pProc, lData, &work.rec, false);
    if (r != 0) {
      result = r;
      if (r < 0) return r;
    }
  }
  return result;
}

int CRoDtb::LoopPtrInBox(DWORD dwFlags, WORD wTypeMask, const DRect& box, const DtbLayerScales& scales, DWORD dwSegmap,
                         RoDtbCellTest pVisitAnyway, RoDtbLoopProc pProc, LONG_PTR lData, DWORD dwFirst) {
  if (!UsesIndex(dwFlags)) return LoopPtrInSegments(dwFlags, wTypeMask, dwSegmap, pVisitAnyway, pProc, lData, dwFirst);
  if (pProc == nullptr) return 0;
  if (!m_pIndex) m_pIndex = std::make_unique<CRoDtbIndex>();
  // The candidates are taken before any visit: records that a visitor
  // writes lie behind the walk's end, as in the full walk.
  std::vector<DWORD> near;
  m_pIndex->Collect(*this, scales, box, dwFirst, &near);
  return VisitListed(dwFlags, wTypeMask, near, dwSegmap, pVisitAnyway, pProc, lData);
}

int CRoDtb::LoopPtrFiltered(DWORD dwFlags, WORD wTypeMask, const DRect* pBox, const DtbLayerScales& scales,
                            const DtbWalkFilter& filter, DWORD dwSegmap, RoDtbCellTest pVisitAnyway,
                            RoDtbLoopProc pProc, LONG_PTR lData, DWORD dwFirst) {
  if (!UsesIndex(dwFlags)) return LoopPtrInSegments(dwFlags, wTypeMask, dwSegmap, pVisitAnyway, pProc, lData, dwFirst);
  if (pProc == nullptr) return 0;
  if (!m_pIndex) m_pIndex = std::make_unique<CRoDtbIndex>();
  // The list of a whole store is kept by the thread for its next walk (a
  // list made anew each time costs its pages again); a walk within a
  // visit has its own.
  thread_local std::vector<DWORD> t_listed;
  thread_local bool t_busy = false;
  std::vector<DWORD> own;
  std::vector<DWORD>& listed = t_busy ? own : t_listed;
  struct Hold {
    bool& busy;
    bool was;
    ~Hold() { busy = was; }
  } hold{t_busy, t_busy};
  t_busy = true;
  if (pBox != nullptr)
    m_pIndex->Collect(*this, scales, *pBox, dwFirst, &listed, &filter);
  else
    m_pIndex->CollectFiltered(*this, filter, dwFirst, &listed);
  return VisitListed(dwFlags, wTypeMask, listed, dwSegmap, pVisitAnyway, pProc, lData);
}

int CRoDtb::LoopPtrInSegments(DWORD dwFlags, WORD wTypeMask, DWORD dwSegmap, RoDtbCellTest pVisitAnyway,
                              RoDtbLoopProc pProc, LONG_PTR lData, DWORD dwFirst) {
  if (pProc == nullptr) return 0;
  RoDtb_detail::WorkRecord work(dwFlags);
  const DWORD end = static_cast<DWORD>(GetRecordCount());
  const DWORD first = dwFirst == 0 ? 1 : dwFirst;
  // The cells of a plain store lie in one block: the walk steps through it
  // directly as long as the block holds the rest of the cells. A visitor may
  // grow and so move the store: after a visit the block is taken up again
  // only when the visited cell no longer lies where it was.
  const bool plain = typeid(*this) == typeid(CRoDtb);
  DWORD flatEnd = 0;
  const CellRecord* c = nullptr;
  auto flatFrom = [&](DWORD a) {
    const CellRecord* p = GetCPtr(a);
    const CellRecord* q = a <= end ? GetCPtr(end) : nullptr;
    flatEnd = (plain && p != nullptr && q == p + (end - a)) ? end : 0;
    return p;
  };
  int result = 0;
  for (DWORD a = first; a <= end; ++a) {
    c = (c != nullptr && a <= flatEnd) ? c + 1 : flatFrom(a);
    if (WalkSkips(dwFlags, wTypeMask, dwSegmap, pVisitAnyway, c)) continue;
    const CellRecord* visited = c;
    const int r = VisitRecord(dwFlags, a, c, pProc, lData, &work.rec, false);
    c = flatEnd != 0 && GetCPtr(a) == visited ? visited : nullptr;
    if (r != 0) {
      result = r;
      if (r < 0) return r;
    }
  }
  return result;
}

int CRoDtb::LoopPtr(DWORD dwFlags, const int* pAddresses, int nCount, RoDtbLoopProc pProc, LONG_PTR lData) {
  if (pAddresses == nullptr || nCount <= 0) return LoopPtr(dwFlags, 0xFFFF, pProc, lData, 1);
  if (pProc == nullptr) return 0;
  RoDtb_detail::WorkRecord work(dwFlags);
  int result = 0;
  for (int i = 0; i < nCount; ++i) {
    const DWORD a = static_cast<DWORD>(pAddresses[i]);
    if (pAddresses[i] <= 0 || a > static_cast<DWORD>(GetRecordCount())) return -1;
    const CellRecord* c = GetCPtr(a);
    if (c == nullptr) return -1;
    if (RoDtb_detail::IsCont(c)) continue;
    if (RoDtb_detail::IsDeleted(c) && (dwFlags & DTB_LOOP_DELETED) == 0) continue;
    if ((dwFlags & DTB_LOOP_TOP) != 0 && c->head.level != 0) continue;
    const int r = VisitRecord(dwFlags, a, c, pProc, lData, &work.rec, true);
    if (r != 0) {
      result = r;
      if (r < 0) return r;
    }
  }
  return result;
}

int CRoDtb::LoopChain(DWORD dwFlags, WORD wTypeMask, DWORD dwFirst, RoDtbLoopProc pProc, LONG_PTR lData,
                      DtbRecord* pWork, int nDepth) {
  if (nDepth > RoDtb_detail::kMaxDepth) return -2;
  const int limit = GetRecordCount();
  int result = 0;
  DWORD a = dwFirst;
  for (int steps = 0; a > 0; ++steps) {
    if (steps > limit) return -2;  // a chain that runs in a circle
    if (a > static_cast<DWORD>(GetRecordCount())) return -1;
    const CellRecord* c = GetCPtr(a);
    if (c == nullptr) return -1;
    if (RoDtb_detail::IsCont(c)) return -2;
    const DWORD next = c->head.nextLink;
    if (RoDtb_detail::IsDeleted(c) && (dwFlags & DTB_LOOP_DELETED) == 0) {
      a = next;
      continue;
    }
    int r = 0;
    if ((c->head.etype & wTypeMask) != 0) {
      r = VisitRecord(dwFlags, a, c, pProc, lData, pWork, true);
    } else if (c->head.etype == DTB_ETYPE_NODE && (dwFlags & DTB_LOOP_NODE) != 0) {
      r = LoopChain(dwFlags, wTypeMask, Get32(c->raw + DTB_HEAD_NODE_CHILD), pProc, lData, pWork, nDepth + 1);
    }
    if (r != 0) {
      result = r;
      if (r < 0) return r;
    }
    a = next;
  }
  return result;
}

int CRoDtb::LoopPtrNextLink(DWORD dwFlags, WORD wTypeMask, DWORD dwFirst, RoDtbLoopProc pProc, LONG_PTR lData) {
  if (pProc == nullptr) return 0;
  RoDtb_detail::WorkRecord work(dwFlags);
  return LoopChain(dwFlags, wTypeMask, dwFirst, pProc, lData, &work.rec, 0);
}

int CRoDtb::LoopPtrChildLink(DWORD dwFlags, WORD wTypeMask, const DtbRecord* pNode, RoDtbLoopProc pProc,
                             LONG_PTR lData) {
  if (pNode == nullptr || pNode->etype != DTB_ETYPE_NODE) return -1;
  return LoopPtrNextLink(dwFlags, wTypeMask, pNode->kind.node.child, pProc, lData);
}

int CRoDtb::LoopPtrAttrLink(DWORD dwFlags, const DtbRecord* pNode, RoDtbLoopProc pProc, LONG_PTR lData) {
  if (pNode == nullptr || pNode->etype != DTB_ETYPE_NODE) return -1;
  return LoopPtrNextLink(dwFlags, DTB_ETYPE_ATTR, pNode->kind.node.attribute, pProc, lData);
}

namespace RoDtb_detail {

// The last record of a chain, deleted records included; 0 for none.
DWORD LastInChain(const CRoDtb* dtb, DWORD first) {
  const int limit = dtb->GetRecordCount();
  DWORD last = 0;
  for (int steps = 0; first > 0 && steps <= limit; ++steps) {
    if (first > static_cast<DWORD>(limit)) break;
    const CellRecord* c = dtb->GetCPtr(first);
    if (c == nullptr || IsCont(c)) break;
    last = first;
    first = c->head.nextLink;
  }
  return last;
}

}  // namespace RoDtb_detail

DWORD CRoDtb::GetLastChildLink(const DtbRecord* pNode) const {
  if (pNode == nullptr || pNode->etype != DTB_ETYPE_NODE) return 0;
  return RoDtb_detail::LastInChain(this, pNode->kind.node.child);
}

DWORD CRoDtb::GetLastAttrLink(const DtbRecord* pNode) const {
  if (pNode == nullptr || pNode->etype != DTB_ETYPE_NODE) return 0;
  return RoDtb_detail::LastInChain(this, pNode->kind.node.attribute);
}

// ---------------------------------------------------------------------------
// Node stack

int CRoDtb::BeginNode(DWORD dwAddress) {
  if (dwAddress == 0 || dwAddress > static_cast<DWORD>(GetRecordCount())) return 0;
  const CellRecord* c = GetPtr(dwAddress);
  if (c == nullptr || RoDtb_detail::IsCont(c) || RoDtb_detail::IsDeleted(c) || c->head.etype != DTB_ETYPE_NODE)
    return 0;
  NodeInfo info;
  info.level = c->head.level + 1;
  info.condition = c->head.condition;
  info.address = dwAddress;
  info.lastChild = RoDtb_detail::LastInChain(this, Get32(c->raw + DTB_HEAD_NODE_CHILD));
  info.lastAttr = RoDtb_detail::LastInChain(this, Get32(c->raw + DTB_HEAD_NODE_ATTR));
  const char* name = reinterpret_cast<const char*>(c->raw + DTB_HEAD_NODE_NAME_AT);
  info.name = CString(name, static_cast<int>(strnlen(name, DTB_HEAD_NODE_NAME)));
  m_arNode.push_back(info);
  return static_cast<int>(m_arNode.size());
}

int CRoDtb::EndNode(int nDepth) {
  const int depth = static_cast<int>(m_arNode.size());
  if (nDepth == -1) {
    if (depth == 0) return 0;
    m_arNode.pop_back();
    return 1;
  }
  if (nDepth == -2) {
    m_arNode.clear();
    return 1;
  }
  if (nDepth >= 1 && nDepth <= depth) {
    m_arNode.resize(static_cast<size_t>(nDepth - 1));
    return 1;
  }
  return 0;
}

int CRoDtb::GetNodeInfo(int n, NodeInfo* pOut) const {
  const int depth = static_cast<int>(m_arNode.size());
  if (n == -1) n = depth;
  if (n < 1 || n > depth || pOut == nullptr) return 0;
  *pOut = m_arNode[static_cast<size_t>(n - 1)];
  return n;
}

int CRoDtb::SetNodeInfo(int n, const NodeInfo* pInfo) {
  if (pInfo == nullptr) return 0;
  const int depth = static_cast<int>(m_arNode.size());
  if (n == -1 || n == depth + 1) {
    m_arNode.push_back(*pInfo);
    return depth + 1;
  }
  if (n >= 1 && n <= depth) {
    m_arNode[static_cast<size_t>(n - 1)] = *pInfo;
    return n;
  }
  return 0;
}

DWORD CRoDtb::GetNodeInfoLinkFather(int n) const {
  const int depth = static_cast<int>(m_arNode.size());
  if (n == -1) n = depth;
  if (n < 1 || n > depth) return 0;
  return m_arNode[static_cast<size_t>(n - 1)].address;
}

// ---------------------------------------------------------------------------
// Placement and attributes

int CRoDtb::GetArrangeParam(ArrangeParam* pOut) const {
  if (pOut == nullptr) return 0;
  *pOut = m_arrange;
  return 1;
}

ArrangeParam* CRoDtb::GetArrangeParam() { return &m_arrange; }

bool CRoDtb::MayHoldExAttr() const {
  // A derived store may show other stores' records as its own: only the
  // plain store's cells are all its records.
  if (GetRuntimeClass() != RUNTIME_CLASS(CRoDtb)) return true;
  if (m_nNoExAttrAt == m_nChanges) return false;
  const int n = m_nCellCount;
  if (n <= 0) return false;
  const BYTE* cells = reinterpret_cast<const BYTE*>(GetCPtr(1));
  if (cells == nullptr || GetCPtr(n) == nullptr) return true;  // cannot tell: walk
  uint32_t any = 0;
  const BYTE* p = cells + offsetof(CellHead, exAttr);
  for (int i = 0; i < n; ++i, p += sizeof(CellRecord)) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    any |= v;
    if ((i & 4095) == 4095 && any != 0) return true;
  }
  if (any != 0) return true;
  m_nNoExAttrAt = m_nChanges;
  return false;
}

int CRoDtb::SetArrangeParam(const ArrangeParam* p) {
  if (p == nullptr) {
    m_arrange.SetIdentity();
    return 1;
  }
  static_cast<ArrangeParam&>(m_arrange) = *p;
  if (m_pIndex) m_pIndex->Invalidate();
  if (m_arrange.IsValid()) {
    const DWORD end = static_cast<DWORD>(GetRecordCount());
    for (DWORD a = 1; a <= end; ++a) {
      CellRecord* c = GetPtr(a);
      if (c != nullptr && c->head.flags == 0) c->head.segment = 0;
    }
  }
  return 1;
}

const void* CRoDtb::GetAttr(const char* lpszName, DWORD* pdwSize) const {
  if (lpszName == nullptr) return nullptr;
  return m_attr.GetAt(lpszName, pdwSize);
}

int CRoDtb::SetAttr(const char* lpszName, const void* pData, DWORD dwSize) {
  return m_attr.SetAt(lpszName, pData, dwSize);
}

int CRoDtb::RemoveAttr(const char* lpszName) {
  if (lpszName == nullptr) {
    m_attr.RemoveAll();
    return 1;
  }
  return m_attr.RemoveAt(lpszName);
}

CRoDtb& CRoDtb::operator=(const CRoDtb& other) {
  if (this == &other) return *this;
  CRoVirtualMem::operator=(other);
  m_strName = other.m_strName;
  m_nDtbNo = other.m_nDtbNo;
  m_nCellCount = other.m_nCellCount;
  m_pIndex.reset();
  NoteChange();
  m_nColorNo = other.m_nColorNo;
  m_dwCondition = other.m_dwCondition;
  m_nOrder = other.m_nOrder;
  m_arNode = other.m_arNode;
  m_bLogElmNo = other.m_bLogElmNo;
  m_arLogElmNo = other.m_arLogElmNo;
  m_bSleep = other.m_bSleep;
  m_dwSavedCondition = other.m_dwSavedCondition;
  m_arrange = other.m_arrange;
  m_attr.RemoveAll();
  m_attr = other.m_attr;
  return *this;
}

int CRoDtb::CopyCellsFrom(const CRoDtb& other) {
  if (this == &other) return 1;
  const DWORD count = static_cast<DWORD>(other.GetRecordCount());
  m_arNode.clear();
  SetCellCount(0);
  m_pIndex.reset();
  if (count == 0) return 1;
  if (GetPtr(count) == nullptr) return 0;
  for (DWORD a = 1; a <= count; ++a) {
    const CellRecord* from = other.GetCPtr(a);
    CellRecord* to = GetPtr(a);
    if (from == nullptr || to == nullptr) return 0;
    std::memcpy(to->raw, from->raw, DTB_CELL_SIZE);
  }
  SetCellCount(static_cast<int>(count));
  return 1;
}

// ---------------------------------------------------------------------------
// Older head cells: the kind data start at byte 36.
//   point      36 attribute (older form), 40 point
//   line       36 attribute, 44 segment
//   arc        36 attribute, 44 arc, 84 flags
//   ellipse    36 attribute, 44 elliptic arc, 100 flags
//   polyline   36 attribute, 44 bounds, 76 point count, 80 flags; points in
//              continuation cells as now
//   character  36 position, 52 six floats, 76 attribute, 84 style number,
//              86 text length, 90 first 18 text bytes, then 92 per cell
//   attribute  36 data length, 40 first 28 data bytes, then 92 per cell
//   node       36 child, 40 attribute chain, 44 first 60 name bytes, 104 name
//              length (only with continuation cells), then 92 per cell
// The attributes stay in their older form; the caller converts them.

namespace RoDtb_detail {

constexpr DWORD kOldCharHeadText = 18;
constexpr DWORD kOldAttrHeadData = 28;
constexpr DWORD kOldNodeHeadName = 60;

}  // namespace RoDtb_detail

int CRoDtb::ReadKindOld(const CellRecord* pHead, DWORD dwAddress, DtbRecord* pRec) const {
  using namespace RoDtb_detail;
  const uint16_t etype = pHead->head.etype;
  if (FixedKindEnd(etype) != 0 || etype == DTB_ETYPE_POLYLINE) {
    // The same bytes four places on: read through a head of the current layout.
    CellRecord moved = *pHead;
    const DWORD end = etype == DTB_ETYPE_POLYLINE ? DTB_HEAD_POLY_FLAGS + 2 : FixedKindEnd(etype);
    std::memmove(moved.raw + 40, pHead->raw + 36, end - 40);
    return ReadKind(&moved, dwAddress, pRec);
  }
  uint8_t* mem = reinterpret_cast<uint8_t*>(pRec);
  const DWORD cells = static_cast<DWORD>(GetRecordCount());
  const uint64_t maxBytes = static_cast<uint64_t>(cells) * DTB_CELL_PAYLOAD + 128;
  const ChainReader chain{this, cells};
  const DWORD first = pHead->head.next;
  switch (etype) {
    case DTB_ETYPE_CHAR: {
      std::memcpy(mem + 40, pHead->raw + 36, 16);
      ChrInfo& info = pRec->kind.chr.info;
      double* lengths[6] = {&info.Height, &info.Width, &info.Space, &info.Slope, &info.Slant, &info.LineSpace};
      for (int i = 0; i < 6; ++i) {
        float f;
        std::memcpy(&f, pHead->raw + 52 + 4 * i, 4);
        const double d = f;
        std::memcpy(lengths[i], &d, 8);
      }
      std::memcpy(&info.Attr, pHead->raw + 76, sizeof(ChrAttr));
      pRec->charStyle = Get16(pHead->raw + 84);
      const uint32_t len = Get32(pHead->raw + 86);
      if (len > maxBytes) return -2;
      if (Ensure(pRec->string, static_cast<uint64_t>(len) + 1) < 0) return -4;
      if (pRec->string.data == nullptr || pRec->string.capacity == 0) return 0;
      const uint64_t n = len < pRec->string.capacity - 1 ? len : pRec->string.capacity - 1;
      if (GatherHeadAndChain(chain, pHead, 90, kOldCharHeadText, first, pRec->string.data, n, len) < 0) return -2;
      pRec->string.data[n] = 0;
      pRec->string.length = static_cast<uint32_t>(n + 1);
      return 0;
    }
    case DTB_ETYPE_ATTR: {
      const uint32_t len = Get32(pHead->raw + 36);
      if (len > maxBytes) return -2;
      if (Ensure(pRec->string, len) < 0) return -4;
      const uint64_t n =
          pRec->string.data != nullptr ? (len < pRec->string.capacity ? len : uint32_t{pRec->string.capacity}) : 0;
      if (GatherHeadAndChain(chain, pHead, 40, kOldAttrHeadData, first, pRec->string.data, n, len) < 0) return -2;
      pRec->string.length = static_cast<uint32_t>(n);
      return 0;
    }
    case DTB_ETYPE_NODE: {
      pRec->kind.node.child = Get32(pHead->raw + 36);
      pRec->kind.node.attribute = Get32(pHead->raw + 40);
      const uint32_t len = first == 0 ? kOldNodeHeadName : Get32(pHead->raw + 104);
      return ReadNodeName(chain, pHead, 44, kOldNodeHeadName, len, maxBytes, pRec);
    }
    default:
      return -3;
  }
}
