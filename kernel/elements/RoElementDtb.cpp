#include "elements/RoElementDtb.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "elements/RoElem.h"
#include "geometry/DtPolyLine.h"

IMPLEMENT_DYNCREATE(CRoElementDtb, CRoVariableDtb)

namespace RoElementDtb_detail {

// Polyline record: u32 count, u32 zero, u16 flags, then the points.
constexpr unsigned long kPolyHead = 10;
constexpr unsigned long kMaxRecord = 0xFFFF;

// Points that a polyline record of that size has room for.
unsigned long PolyRoom(unsigned long size) { return size < kPolyHead ? 0 : (size - kPolyHead) / sizeof(DPoint); }

uint32_t PolyCount(const unsigned char* record) {
  uint32_t n = 0;
  std::memcpy(&n, record, sizeof n);
  return n;
}

void PutPolyHead(unsigned char* record, uint32_t n, uint16_t flags) {
  const uint32_t zero = 0;
  std::memcpy(record, &n, 4);
  std::memcpy(record + 4, &zero, 4);
  std::memcpy(record + 8, &flags, 2);
}

}  // namespace RoElementDtb_detail

// Data grows by 4096 bytes, the index by 64 rows (512 bytes).
CRoElementDtb::CRoElementDtb() : CRoVariableDtb(4096, 64) {}

CRoElementDtb::CRoElementDtb(const CRoElementDtb& other) : CRoElementDtb() { *this = other; }

CRoElementDtb::~CRoElementDtb() = default;

CRoElementDtb& CRoElementDtb::operator=(const CRoElementDtb& other) {
  if (this == &other) return *this;
  m_IndexDtb = other.m_IndexDtb;
  m_DataDtb = other.m_DataDtb;
  m_dwCount = other.m_dwCount;
  m_dwDataLength = other.m_dwDataLength;
  return *this;
}

// ---------------------------------------------------------------------------
// Writing

int CRoElementDtb::WriteFixed(int kind, const void* data, unsigned long size) {
  return Add(kind, data, static_cast<DWORD>(size)) ? 1 : 0;
}

int CRoElementDtb::Write(const DPoint* p) { return WriteFixed(ROELEM_POINT, p, sizeof *p); }
int CRoElementDtb::Write(const DtLine* l) { return WriteFixed(ROELEM_LINE, l, sizeof *l); }
int CRoElementDtb::Write(const DtArc* a) { return WriteFixed(ROELEM_ARC, a, sizeof *a); }
int CRoElementDtb::Write(const DRect* r) { return WriteFixed(ROELEM_RECT, r, sizeof *r); }
int CRoElementDtb::Write(const DtEllipse* e) { return WriteFixed(ROELEM_ELLIPSE, e, sizeof *e); }

int CRoElementDtb::Write(CDtPolyLine pl) {
  using namespace RoElementDtb_detail;
  const int n = pl.GetCount();
  if (n < 0 || static_cast<unsigned long>(n) > (kMaxRecord - kPolyHead) / sizeof(DPoint)) return 0;
  const unsigned long size = kPolyHead + static_cast<unsigned long>(n) * sizeof(DPoint);
  std::vector<unsigned char> record(size);
  PutPolyHead(record.data(), static_cast<uint32_t>(n), static_cast<uint16_t>(pl.GetCondition()));
  if (n > 0) std::memcpy(record.data() + kPolyHead, static_cast<const DPoint*>(pl), n * sizeof(DPoint));
  return WriteFixed(ROELEM_POLYLINE, record.data(), size);
}

int CRoElementDtb::Write(const CRoElem& e) {
  switch (e.GetType()) {
    case ROELEM_POINT: return Write(static_cast<const DPoint*>(&e.m_Point));
    case ROELEM_LINE: return Write(static_cast<const DtLine*>(&e.m_Line));
    case ROELEM_ARC: return Write(static_cast<const DtArc*>(&e.m_Arc));
    case ROELEM_RECT: return Write(static_cast<const DRect*>(&e.m_Rect));
    case ROELEM_ELLIPSE: return Write(static_cast<const DtEllipse*>(&e.m_Ellipse));
    case ROELEM_POLYLINE: return Write(e.m_PolyLine);
    default: return 1;  // an empty element writes nothing
  }
}

// ---------------------------------------------------------------------------
// Reading

void CRoElementDtb::ReadPolyLine(unsigned char* record, CDtPolyLine* pl) {
  using namespace RoElementDtb_detail;
  const uint32_t n = PolyCount(record);
  uint16_t flags = 0;
  std::memcpy(&flags, record + 8, sizeof flags);
  std::vector<DPoint> points(n);
  if (n > 0) std::memcpy(points.data(), record + kPolyHead, n * sizeof(DPoint));
  pl->SetDt(points.data(), static_cast<int>(n), flags & DTPOLY_CLOSED);
}

int CRoElementDtb::ReadFixed(unsigned long no, int kind, void* out, unsigned long size) {
  if (no > static_cast<unsigned long>(INT_MAX)) return 0;
  int k = -1;
  DWORD have = 0;
  const void* p = GetDt(static_cast<DWORD>(no), &k, &have);
  if (p == nullptr || k != kind || have < size) return 0;
  std::memcpy(out, p, size);
  return 1;
}

int CRoElementDtb::Read(unsigned long no, DPoint* p) { return ReadFixed(no, ROELEM_POINT, p, sizeof *p); }
int CRoElementDtb::Read(unsigned long no, DtLine* l) { return ReadFixed(no, ROELEM_LINE, l, sizeof *l); }
int CRoElementDtb::Read(unsigned long no, DtArc* a) { return ReadFixed(no, ROELEM_ARC, a, sizeof *a); }
int CRoElementDtb::Read(unsigned long no, DRect* r) { return ReadFixed(no, ROELEM_RECT, r, sizeof *r); }
int CRoElementDtb::Read(unsigned long no, DtEllipse* e) { return ReadFixed(no, ROELEM_ELLIPSE, e, sizeof *e); }

int CRoElementDtb::Read(unsigned long no, CDtPolyLine* pl) {
  using namespace RoElementDtb_detail;
  if (no > static_cast<unsigned long>(INT_MAX)) return 0;
  int k = -1;
  DWORD size = 0;
  unsigned char* p = static_cast<unsigned char*>(GetDt(static_cast<DWORD>(no), &k, &size));
  // A record too short for the count it claims is refused.
  if (p == nullptr || k != ROELEM_POLYLINE || size < kPolyHead || PolyCount(p) > PolyRoom(size)) return 0;
  ReadPolyLine(p, pl);
  return 1;
}

int CRoElementDtb::Read(unsigned long no, CRoElem* e) {
  if (no > static_cast<unsigned long>(INT_MAX)) return 0;
  int k = -1;
  DWORD size = 0;
  if (GetDt(static_cast<DWORD>(no), &k, &size) == nullptr) return 0;
  int ok = 1;
  switch (k) {
    case ROELEM_POINT: ok = Read(no, static_cast<DPoint*>(&e->m_Point)); break;
    case ROELEM_LINE: ok = Read(no, static_cast<DtLine*>(&e->m_Line)); break;
    case ROELEM_ARC: {
      DtArc a{};
      ok = Read(no, &a);
      if (ok) e->m_Arc = a;
      break;
    }
    case ROELEM_RECT: ok = Read(no, static_cast<DRect*>(&e->m_Rect)); break;
    case ROELEM_ELLIPSE: {
      DtEllipse el{};
      ok = Read(no, &el);
      if (ok) e->m_Ellipse = el;
      break;
    }
    case ROELEM_POLYLINE: ok = Read(no, &e->m_PolyLine); break;
    default:
      e->Empty();
      return 1;
  }
  if (!ok) return 0;
  e->m_nType = k;
  return 1;
}

// ---------------------------------------------------------------------------
// Updating and deleting

int CRoElementDtb::UpdateFixed(unsigned long no, int kind, const void* data, unsigned long size) {
  if (no > static_cast<unsigned long>(INT_MAX)) return 0;
  int k = -1;
  DWORD have = 0;
  void* p = GetDt(static_cast<DWORD>(no), &k, &have);
  if (p == nullptr || k != kind || have != size) return 0;
  std::memcpy(p, data, size);
  return 1;
}

int CRoElementDtb::Update(unsigned long no, const DPoint* p) { return UpdateFixed(no, ROELEM_POINT, p, sizeof *p); }
int CRoElementDtb::Update(unsigned long no, const DtLine* l) { return UpdateFixed(no, ROELEM_LINE, l, sizeof *l); }
int CRoElementDtb::Update(unsigned long no, const DtArc* a) { return UpdateFixed(no, ROELEM_ARC, a, sizeof *a); }
int CRoElementDtb::Update(unsigned long no, const DRect* r) { return UpdateFixed(no, ROELEM_RECT, r, sizeof *r); }
int CRoElementDtb::Update(unsigned long no, const DtEllipse* e) {
  return UpdateFixed(no, ROELEM_ELLIPSE, e, sizeof *e);
}

int CRoElementDtb::Update(unsigned long no, const CDtPolyLine& pl) {
  using namespace RoElementDtb_detail;
  if (no > static_cast<unsigned long>(INT_MAX)) return 0;
  int k = -1;
  DWORD size = 0;
  unsigned char* p = static_cast<unsigned char*>(GetDt(static_cast<DWORD>(no), &k, &size));
  const int n = pl.GetCount();
  if (p == nullptr || k != ROELEM_POLYLINE || n < 0 || static_cast<unsigned long>(n) > PolyRoom(size)) return 0;
  // The record keeps its size: bytes behind fewer new points stay as they were.
  PutPolyHead(p, static_cast<uint32_t>(n), static_cast<uint16_t>(pl.GetCondition()));
  if (n > 0) std::memcpy(p + kPolyHead, static_cast<const DPoint*>(pl), n * sizeof(DPoint));
  return 1;
}

int CRoElementDtb::Update(unsigned long no, const CRoElem& e) {
  switch (e.GetType()) {
    case ROELEM_POINT: return Update(no, static_cast<const DPoint*>(&e.m_Point));
    case ROELEM_LINE: return Update(no, static_cast<const DtLine*>(&e.m_Line));
    case ROELEM_ARC: return Update(no, static_cast<const DtArc*>(&e.m_Arc));
    case ROELEM_RECT: return Update(no, static_cast<const DRect*>(&e.m_Rect));
    case ROELEM_ELLIPSE: return Update(no, static_cast<const DtEllipse*>(&e.m_Ellipse));
    case ROELEM_POLYLINE: return Update(no, e.m_PolyLine);
    default: return 0;
  }
}

int CRoElementDtb::Delete(unsigned long no, int remove) {
  if (no >= GetCount() || no > static_cast<unsigned long>(INT_MAX)) return 0;
  const int i = static_cast<int>(no);
  return (remove ? RemoveAt(i) : Remove(i)) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Walking

int CRoElementDtb::LoopRead(LoopProc proc, long param, int start) {
  const unsigned long end = GetCount();
  int result = 0;
  CRoElem elem;
  for (unsigned long no = start < 0 ? 0 : static_cast<unsigned long>(start); no < end; ++no) {
    if (!Read(no, &elem)) continue;
    const int r = proc(no, &elem, param);
    if (r == 0) continue;
    result = r;
    if (r < 0) break;
  }
  return result;
}
