#include "elements/RoElemArray.h"

#include <algorithm>

#include <climits>
#include <cstdint>
#include <cstring>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxstr.h"
#include "elements/RoElem.h"

IMPLEMENT_SERIAL(CRoElemArray, CObject, 1)

namespace RoElemArray_detail {

constexpr const char* kTag = "@RoElemArray@";
constexpr const char* kClassName = "CRoElemArray";
constexpr UINT kVersion = 1;
constexpr DRect kEmptyRect{1.7e308, 1.7e308, -1.7e308, -1.7e308};
// Slots read per step, so that one read never asks for more than 4 GiB.
constexpr unsigned long kReadStep = 1u << 20;

[[noreturn]] void Damaged() { AfxThrowArchiveException(CArchiveException::genericException, kClassName); }

// Points of the polyline whose head is slot i that the chain can hold from
// there: a head that claims more is cut to them.
int PolyCount(const DtElem* slots, int i, int size) {
  const uint64_t room = static_cast<uint64_t>(size - i) * 4 - 1;
  const uint64_t n = slots[i].first.count;
  return static_cast<int>(n < room ? n : room);
}

}  // namespace RoElemArray_detail

CRoElemArray::CRoElemArray()
    : m_nClose(0),
      m_nOutline(-1),
      m_nHoleCount(0),
      m_nSource(-1),
      m_rcMax(RoElemArray_detail::kEmptyRect),
      m_dLength(0),
      m_nDir(0) {}

CRoElemArray::CRoElemArray(const CRoElemArray& other) : CRoElemArray() { *this = other; }

CRoElemArray::~CRoElemArray() = default;

CRoElemArray& CRoElemArray::operator=(const CRoElemArray& other) {
  if (this == &other) return *this;
  m_arType.Copy(other.m_arType);
  m_arParam.Copy(other.m_arParam);
  m_arElem.Copy(other.m_arElem);
  m_nClose = other.m_nClose;
  m_nOutline = other.m_nOutline;
  m_nHoleCount = other.m_nHoleCount;
  m_nSource = other.m_nSource;
  m_rcMax = other.m_rcMax;
  m_dLength = other.m_dLength;
  m_nDir = other.m_nDir;
  return *this;
}

void CRoElemArray::Construct() {
  m_nClose = 0;
  m_nOutline = -1;
  m_nHoleCount = 0;
  m_nSource = -1;
  ResetCaches();
}

void CRoElemArray::ResetCaches() {
  m_rcMax = RoElemArray_detail::kEmptyRect;
  m_dLength = 0;
  m_nDir = 0;
}

void CRoElemArray::SetSize(unsigned long n) {
  if (n > static_cast<unsigned long>(INT_MAX)) AfxThrowInvalidArgException();
  m_nClose = 0;
  const INT_PTR size = static_cast<INT_PTR>(n);
  m_arType.SetSize(size);
  m_arParam.SetSize(size);
  m_arElem.SetSize(size);
  if (n == 0) ResetCaches();
}

// ---------------------------------------------------------------------------
// Reading elements

int CRoElemArray::GetElem(int i, DtElem* out, LONG* param) const {
  if (i < 0 || i >= GetCount()) return -1;
  if (param) *param = m_arParam[i];
  const int kind = m_arType[i];
  const DtElem* slots = m_arElem.GetData();
  if (kind == ROELEM_POLYLINE_HEAD) {
    std::memset(out, 0, sizeof *out);
    out->polyline.count = RoElemArray_detail::PolyCount(slots, i, GetCount());
    out->polyline.points = const_cast<DPoint*>(reinterpret_cast<const DPoint*>(slots[i].bytes + 16));
    out->polyline.flags = slots[i].first.flags;
    return ROELEM_POLYLINE;
  }
  std::memcpy(out, &slots[i], sizeof *out);
  return kind;
}

int CRoElemArray::GetElem(int i, CRoElem* out, LONG* param) const {
  DtElem dt;
  const int kind = GetElem(i, &dt, param);
  if (kind < ROELEM_POINT || kind > ROELEM_POLYLINE) {
    out->Empty();
    return 0;
  }
  out->SetDt(kind, &dt);
  return 1;
}

// ---------------------------------------------------------------------------
// Building slots

namespace RoElemArray_detail {

// A zeroed slot with the record's bytes, alive to the end of the statement.
struct SlotHolder {
  DtElem dt;
  SlotHolder(const void* record, size_t size) {
    std::memset(&dt, 0, sizeof dt);
    std::memcpy(&dt, record, size);
  }
  operator const DtElem*() const { return &dt; }  // NOLINT(google-explicit-constructor)
};

}  // namespace RoElemArray_detail

DtElem CRoElemArray::MakeSlot(const void* record, size_t size) {
  DtElem dt;
  std::memset(&dt, 0, sizeof dt);
  std::memcpy(&dt, record, size);
  return dt;
}

void CRoElemArray::MakePolySlots(const DPoint* points, unsigned long n, unsigned short flags, float spline,
                                 CArray<DtElem, const DtElem&>& out) {
  if (points == nullptr) n = 0;
  if (n > static_cast<unsigned long>(INT_MAX) - 4) AfxThrowInvalidArgException();
  const INT_PTR slots = static_cast<INT_PTR>(roElemPolySlots(n));
  out.SetSize(slots);  // zero-filled
  DtElem* s = out.GetData();
  s[0].first.count = static_cast<uint32_t>(n);
  s[0].first.slotCount = static_cast<uint32_t>(slots);
  s[0].first.flags = flags;
  s[0].first.spline = (flags & DTPOLY_CURVE) ? spline : 0.0f;
  // The points run on from byte 16 of the head across the following slots.
  if (n > 0) std::memcpy(s[0].bytes + 16, points, static_cast<size_t>(n) * sizeof(DPoint));
}

int CRoElemArray::SlotOf(const CRoElem& e, DtElem* out) {
  switch (e.GetType()) {
    case ROELEM_POINT: *out = MakeSlot(static_cast<const DPoint*>(&e.m_Point), sizeof(DPoint)); break;
    case ROELEM_LINE: *out = MakeSlot(static_cast<const DtLine*>(&e.m_Line), sizeof(DtLine)); break;
    case ROELEM_ARC: *out = MakeSlot(static_cast<const DtArc*>(&e.m_Arc), sizeof(DtArc)); break;
    case ROELEM_RECT: *out = MakeSlot(static_cast<const DRect*>(&e.m_Rect), sizeof(DRect)); break;
    case ROELEM_ELLIPSE: *out = MakeSlot(static_cast<const DtEllipse*>(&e.m_Ellipse), sizeof(DtEllipse)); break;
    default: return -1;
  }
  return e.GetType();
}

int CRoElemArray::AddSlot(int kind, const DtElem& dt, LONG param) {
  InsertSlot(-1, kind, dt, param);
  return GetCount() - 1;
}

void CRoElemArray::InsertSlot(int i, int kind, const DtElem& dt, LONG param) {
  if (i < 0 || i >= GetCount()) i = GetCount();
  const INT_PTR before = GetCount();
  // Slots added one at a time grow the arrays by half their size, not by
  // at most 1024 slots a step (which copies a long chain over and over).
  const INT_PTR step = std::max<INT_PTR>(4, before / 2);
  m_arType.SetSize(before, step);
  m_arParam.SetSize(before, step);
  m_arElem.SetSize(before, step);
  try {
    m_arType.InsertAt(i, static_cast<short>(kind));
    m_arParam.InsertAt(i, param);
    m_arElem.InsertAt(i, dt);
  } catch (...) {
    UndoInsert(before, i, 1);
    throw;
  }
}

void CRoElemArray::UndoInsert(INT_PTR before, int i, INT_PTR m) {
  // An array that grew takes the inserted slots out again, so that a failed
  // insertion leaves the three arrays as they were.
  if (m_arType.GetSize() > before) m_arType.RemoveAt(i, m);
  if (m_arParam.GetSize() > before) m_arParam.RemoveAt(i, m);
  if (m_arElem.GetSize() > before) m_arElem.RemoveAt(i, m);
}

void CRoElemArray::InsertPoly(int i, const DPoint* points, unsigned long n, unsigned short flags, float spline,
                              LONG param, int headParamForAll) {
  m_nClose = 0;
  CArray<DtElem, const DtElem&> slots;
  MakePolySlots(points, n, flags, spline, slots);
  const INT_PTR m = slots.GetSize();
  const LONG next = headParamForAll ? param : 0;
  if (i < 0 || i >= GetCount()) i = GetCount();
  const INT_PTR before = GetCount();
  try {
    m_arType.InsertAt(i, static_cast<short>(ROELEM_POLYLINE_NEXT), m);
    m_arType[i] = static_cast<short>(ROELEM_POLYLINE_HEAD);
    m_arParam.InsertAt(i, next, m);
    m_arParam[i] = param;
    m_arElem.InsertAt(i, &slots);
  } catch (...) {
    UndoInsert(before, i, m);
    throw;
  }
}

// ---------------------------------------------------------------------------
// Replacing

void CRoElemArray::SetElem(int i, int kind, const DtElem* dt, LONG param) {
  m_nClose = 0;
  if (i < 0 || i >= GetCount()) {
    AddSlot(kind, *dt, param == -1 ? 0 : param);
    return;
  }
  m_arType[i] = static_cast<short>(kind);
  m_arElem[i] = *dt;
  if (param != -1) m_arParam[i] = param;
}

void CRoElemArray::SetElem(int i, const CRoElem& e, LONG param) {
  if (e.IsEmpty()) return;
  DtElem dt;
  if (SlotOf(e, &dt) >= 0) {
    SetElem(i, e.GetType(), &dt, param);
    return;
  }
  // A polyline: its head at i, its continuation slots over the continuation
  // slots that follow, inserted where none is left. Continuation slots of a
  // longer polyline that stood here stay behind the new ones.
  m_nClose = 0;
  CRoElem copy(e);
  const DtPolyLine view = *static_cast<const DtPolyLine*>(copy);
  CArray<DtElem, const DtElem&> slots;
  MakePolySlots(view.points, view.count < 0 ? 0 : static_cast<unsigned long>(view.count), view.flags, 0.0f, slots);
  if (i < 0 || i >= GetCount()) {
    InsertPoly(-1, view.points, view.count < 0 ? 0 : static_cast<unsigned long>(view.count), view.flags, 0.0f,
               param == -1 ? 0 : param, 0);
    return;
  }
  m_arType[i] = static_cast<short>(ROELEM_POLYLINE_HEAD);
  m_arElem[i] = slots[0];
  if (param != -1) m_arParam[i] = param;
  for (INT_PTR k = 1; k < slots.GetSize(); ++k) {
    const int pos = i + static_cast<int>(k);
    if (pos < GetCount() && m_arType[pos] == ROELEM_POLYLINE_NEXT) {
      m_arElem[pos] = slots[k];
      m_arParam[pos] = 0;
    } else {
      InsertSlot(pos, ROELEM_POLYLINE_NEXT, slots[k], 0);
    }
  }
}

int CRoElemArray::IsOrphanSlot(int i) const {
  if (i < 0 || i >= GetCount() || m_arType[i] != ROELEM_POLYLINE_NEXT) return 0;
  int head = i - 1;
  while (head >= 0 && m_arType[head] == ROELEM_POLYLINE_NEXT) --head;
  if (head < 0 || m_arType[head] != ROELEM_POLYLINE_HEAD) return 1;
  return static_cast<uint64_t>(i - head) < roElemPolySlots(m_arElem[head].first.count) ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Adding and inserting

int CRoElemArray::AddElem(int kind, const DtElem* dt, LONG param) {
  m_nClose = 0;
  return AddSlot(kind, *dt, param);
}

int CRoElemArray::AddElem(const CRoElem& e, LONG param) {
  switch (e.GetType()) {
    case ROELEM_POINT: return AddDt(static_cast<const DPoint*>(&e.m_Point), param);
    case ROELEM_LINE: return AddDt(static_cast<const DtLine*>(&e.m_Line), param);
    case ROELEM_ARC: return AddDt(static_cast<const DtArc*>(&e.m_Arc), param);
    case ROELEM_RECT: return AddDt(static_cast<const DRect*>(&e.m_Rect), param);
    case ROELEM_ELLIPSE: return AddDt(static_cast<const DtEllipse*>(&e.m_Ellipse), param);
    case ROELEM_POLYLINE: {
      CRoElem copy(e);
      return AddDt(static_cast<const DtPolyLine*>(copy), param);
    }
    default: return -1;
  }
}

void CRoElemArray::InsertElem(int i, int kind, const DtElem* dt, LONG param) {
  m_nClose = 0;
  InsertSlot(i, kind, *dt, param);
}

void CRoElemArray::InsertElem(int i, const CRoElem& e, LONG param) {
  if (e.IsEmpty()) return;  // as adding and replacing do
  DtElem dt;
  if (SlotOf(e, &dt) >= 0) {
    InsertElem(i, e.GetType(), &dt, param);
    return;
  }
  CRoElem copy(e);
  InsertDt(i, static_cast<const DtPolyLine*>(copy), param);
}

int CRoElemArray::AddDt(const DPoint* p, LONG param) { return AddElem(ROELEM_POINT, RoElemArray_detail::SlotHolder(p, sizeof *p), param); }
int CRoElemArray::AddDt(const DtLine* l, LONG param) { return AddElem(ROELEM_LINE, RoElemArray_detail::SlotHolder(l, sizeof *l), param); }
int CRoElemArray::AddDt(const DtArc* a, LONG param) { return AddElem(ROELEM_ARC, RoElemArray_detail::SlotHolder(a, sizeof *a), param); }
int CRoElemArray::AddDt(const DRect* r, LONG param) { return AddElem(ROELEM_RECT, RoElemArray_detail::SlotHolder(r, sizeof *r), param); }
int CRoElemArray::AddDt(const DtEllipse* e, LONG param) {
  return AddElem(ROELEM_ELLIPSE, RoElemArray_detail::SlotHolder(e, sizeof *e), param);
}

int CRoElemArray::AddDt(const DPoint* points, unsigned long n, unsigned short flags, float spline, LONG param) {
  InsertPoly(-1, points, n, flags, spline, param, 0);
  return static_cast<int>(GetCount() - roElemPolySlots(points ? n : 0));
}

int CRoElemArray::AddDt(const DtPolyLine* pl, LONG param) {
  const DtPolyLine v = *pl;
  return AddDt(v.points, v.count < 0 ? 0 : static_cast<unsigned long>(v.count), v.flags, 0.0f, param);
}

void CRoElemArray::InsertDt(int i, const DPoint* p, LONG param) { InsertElem(i, ROELEM_POINT, RoElemArray_detail::SlotHolder(p, sizeof *p), param); }
void CRoElemArray::InsertDt(int i, const DtLine* l, LONG param) { InsertElem(i, ROELEM_LINE, RoElemArray_detail::SlotHolder(l, sizeof *l), param); }
void CRoElemArray::InsertDt(int i, const DtArc* a, LONG param) { InsertElem(i, ROELEM_ARC, RoElemArray_detail::SlotHolder(a, sizeof *a), param); }
void CRoElemArray::InsertDt(int i, const DRect* r, LONG param) { InsertElem(i, ROELEM_RECT, RoElemArray_detail::SlotHolder(r, sizeof *r), param); }
void CRoElemArray::InsertDt(int i, const DtEllipse* e, LONG param) {
  InsertElem(i, ROELEM_ELLIPSE, RoElemArray_detail::SlotHolder(e, sizeof *e), param);
}

void CRoElemArray::InsertDt(int i, const DPoint* points, unsigned long n, unsigned short flags, float spline,
                            LONG param) {
  InsertPoly(i, points, n, flags, spline, param, 1);
}

void CRoElemArray::InsertDt(int i, const DtPolyLine* pl, LONG param) {
  const DtPolyLine v = *pl;
  InsertDt(i, v.points, v.count < 0 ? 0 : static_cast<unsigned long>(v.count), v.flags, 0.0f, param);
}

// ---------------------------------------------------------------------------
// Removing

void CRoElemArray::Remove(int start, int count) {
  if (start < 0) {
    m_arType.RemoveAll();
    m_arParam.RemoveAll();
    m_arElem.RemoveAll();
    m_nClose = 0;
    ResetCaches();
    return;
  }
  if (count < 0 || static_cast<int64_t>(start) + count > GetCount()) AfxThrowInvalidArgException();
  if (count == 0) return;
  m_nClose = 0;
  m_arType.RemoveAt(start, count);
  m_arParam.RemoveAt(start, count);
  m_arElem.RemoveAt(start, count);
}

// ---------------------------------------------------------------------------
// Archive form

void CRoElemArray::Serialize(CArchive& ar) {
  using namespace RoElemArray_detail;
  if (ar.IsStoring()) {
    const UINT n = static_cast<UINT>(GetCount());
    ar << CString(kTag);
    ar << kVersion;
    ar << n;
    if (n != 0) {
      const DtElem* slots = m_arElem.GetData();
      for (UINT done = 0; done < n;) {
        const UINT step = n - done < kReadStep ? n - done : kReadStep;
        ar.Write(slots + done, step * static_cast<UINT>(sizeof(DtElem)));
        done += step;
      }
      ar.Write(m_arType.GetData(), n * static_cast<UINT>(sizeof(short)));
    }
    return;
  }

  CString tag;
  ar >> tag;
  if (tag != kTag) AfxThrowArchiveException(CArchiveException::badIndex, kClassName);
  UINT version = 0;
  ar >> version;
  if (version > kVersion) AfxThrowArchiveException(CArchiveException::badSchema, kClassName);
  UINT n = 0;
  ar >> n;
  // A chain whose reading fails is left empty; a count that the data cannot
  // hold is refused before anything is allocated.
  Remove(-1, 0);
  if (n == 0) return;
  try {
    if (n > static_cast<UINT>(INT_MAX)) Damaged();
    ar.CheckAvailable(static_cast<ULONGLONG>(n) * (sizeof(DtElem) + sizeof(short)));
    SetSize(n);
    DtElem* slots = m_arElem.GetData();
    for (UINT done = 0; done < n;) {
      const UINT step = n - done < kReadStep ? n - done : kReadStep;
      ar.EnsureRead(slots + done, step * static_cast<UINT>(sizeof(DtElem)));
      done += step;
    }
    ar.EnsureRead(m_arType.GetData(), n * static_cast<UINT>(sizeof(short)));
    // Kinds must be known, and every polyline head must hold its points in
    // the continuation slots that follow it.
    const short* kinds = m_arType.GetData();
    for (UINT i = 0; i < n; ++i) {
      const int kind = kinds[i];
      if (kind == ROELEM_POLYLINE_HEAD) {
        const uint64_t count = slots[i].first.count;
        const uint64_t need = roElemPolySlots(count);
        if (count > static_cast<uint64_t>(INT32_MAX) || slots[i].first.slotCount != need || i + need > n) Damaged();
        for (uint64_t k = 1; k < need; ++k)
          if (kinds[i + k] != ROELEM_POLYLINE_NEXT) Damaged();
      } else if (kind < ROELEM_POINT || kind == ROELEM_POLYLINE || kind > ROELEM_POLYLINE_NEXT) {
        Damaged();
      }
    }
  } catch (CException*) {
    Remove(-1, 0);
    throw;
  }
  m_nClose = 0;
}
