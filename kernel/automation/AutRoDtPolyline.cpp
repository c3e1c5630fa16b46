#include "automation/AutRoDtPolyline.h"

#include <algorithm>
#include <cstring>

#include "automation/AutRoGeometry.h"
#include "database/RoDtbRecordObj.h"

using brask::aut::HandOut;
using brask::aut::NewDetached;
using brask::aut::TryNew;

namespace {

constexpr char kCurveProc[] = "CRoCurveProc";

template <class W>
DPoint* PointOf(CCmdTarget* owner, LONG i) {
  return static_cast<W*>(owner)->PointAt(i);
}

// Point i as a new point wrapper: a view looked up in the owner on every
// access, or a detached copy.
template <class W>
IDispatch* PointWrapper(W* owner, LONG i, LONG bRefer) {
  DPoint* p = owner->PointAt(i);
  if (p == nullptr) return nullptr;
  if (bRefer == 0) return NewDetached<CAutRoDtPoint>(*p);
  return brask::aut::HandOutOr503(TryNew<CAutRoDtPoint>(owner, &PointOf<W>, i));
}

void Hold(CCmdTarget* p) {
  if (p != nullptr) p->ExternalAddRef();
}
void Drop(CCmdTarget* p) {
  if (p != nullptr) p->ExternalRelease();
}

}  // namespace

// CAutRoDtPolyline

IMPLEMENT_DYNCREATE(CAutRoDtPolyline, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoDtPolyline, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("Count", GetCount, VT_I4)
  DISP_PROPERTY("Condition", GetCondition, SetCondition, VT_I4)
  DISP_METHOD("Add", mAdd, VT_I4)
  DISP_METHOD("GetAt", mGetAt, VT_DISPATCH)
  DISP_METHOD("SetAt", mSetAt, VT_I4)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_FUNCTION("RemoveAll", mRemoveAll, VT_BOOL, VTS())
  DISP_METHOD("GetLength", mGetLength, VT_R8)
  DISP_METHOD("GetArea", mGetArea, VT_R8)
  DISP_FUNCTION("Offset", mOffset, VT_BOOL, VTS(VT_R8, VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoDtPolyline::CAutRoDtPolyline() { EnableAutomation(); }

CAutRoDtPolyline::CAutRoDtPolyline(const DtPolyLine& poly) {
  EnableAutomation();
  m_poly.SetDt(poly.points, poly.count, 0);
  m_poly.SetCondition(poly.flags & (DTPOLY_CLOSED | DTPOLY_AREA | DTPOLY_APPROX));
}

CAutRoDtPolyline::CAutRoDtPolyline(CRoDtbRecord* pRecord, CCmdTarget* pOwner) : m_pRecord(pRecord), m_pOwner(pOwner) {
  EnableAutomation();
  Hold(m_pOwner);
}

CAutRoDtPolyline::~CAutRoDtPolyline() {
  CAutRoCollection::Remove(this);
  Drop(m_pOwner);
}

DtPolyLine* CAutRoDtPolyline::PolyInEffect() {
  if (m_pRecord != nullptr) return m_pRecord->RefDtPolyLine();
  return &m_poly;
}

DPoint* CAutRoDtPolyline::PointAt(LONG i) {
  DtPolyLine* p = PolyInEffect();
  if (p == nullptr || i < 0 || i >= p->count) return nullptr;
  if (p == &m_poly) return const_cast<DPoint*>(static_cast<const DPoint*>(m_poly)) + i;
  return p->points + i;
}

BSTR CAutRoDtPolyline::GetTypeName() { return brask::aut::TypeName("AutRoDtPolyline"); }

LONG CAutRoDtPolyline::GetCount() {
  const DtPolyLine* p = PolyInEffect();
  return p != nullptr ? p->count : 0;
}

LONG CAutRoDtPolyline::GetCondition() {
  const DtPolyLine* p = PolyInEffect();
  return p != nullptr ? LONG(p->flags) : 0;
}

void CAutRoDtPolyline::SetCondition(LONG v) {
  if (DtPolyLine* p = PolyInEffect()) p->flags = uint16_t(v & 0xFFFF);
}

LONG CAutRoDtPolyline::mAdd(double x, double y) {
  const DPoint pt{x, y};
  if (m_pRecord == nullptr) {
    m_poly.AddPoint(&pt);
    return m_poly.GetCount();
  }
  m_pRecord->DtPolyLinePointAdd(&pt);
  return GetCount();
}

IDispatch* CAutRoDtPolyline::mGetAt(LONG nIndex, LONG bRefer) { return PointWrapper(this, nIndex, bRefer); }

LONG CAutRoDtPolyline::mSetAt(LONG nIndex, double x, double y) {
  const DPoint pt{x, y};
  if (DPoint* p = PointAt(nIndex)) {
    *p = pt;
  } else if (m_pRecord == nullptr) {
    m_poly.AddPoint(&pt);  // outside the points: appended
  } else {
    m_pRecord->DtPolyLinePointAdd(&pt);
  }
  return nIndex;
}

IDispatch* CAutRoDtPolyline::mDuplicate() {
  const DtPolyLine* p = PolyInEffect();
  if (p == nullptr) return HandOut(TryNew<CAutRoDtPolyline>());
  CDtPolyLine copy(*p);
  return HandOut(TryNew<CAutRoDtPolyline>(copy.GetDtPolyLine()));
}

BOOL CAutRoDtPolyline::mRemoveAll() {
  if (m_pRecord == nullptr)
    m_poly.SetCount(0);
  else
    m_pRecord->SetPolyLineCount(0);
  return TRUE;
}

double CAutRoDtPolyline::mGetLength() {
  const DtPolyLine* p = PolyInEffect();
  return p != nullptr ? CDtPolyLine(*p).GetLength() : 0.0;
}

double CAutRoDtPolyline::mGetArea() {
  const DtPolyLine* p = PolyInEffect();
  return p != nullptr ? CDtPolyLine(*p).GetArea() : 0.0;
}

BOOL CAutRoDtPolyline::mOffset(double dDist, LONG nSide) {
  if (m_pRecord == nullptr) return m_poly.Offset(dDist, int(nSide)) ? TRUE : FALSE;
  const DtPolyLine* p = PolyInEffect();
  if (p == nullptr) return FALSE;
  CDtPolyLine work(*p);
  if (!work.Offset(dDist, int(nSide))) return FALSE;
  m_pRecord->SetDtPolyLine(work);  // element type, count, flags, points and bounds
  return TRUE;
}

// CAutRoDtSpline

IMPLEMENT_DYNCREATE(CAutRoDtSpline, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoDtSpline, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("Count", GetCount, VT_I4)
  DISP_PROPERTY("CurveType", GetCurveType, SetCurveType, VT_I4)
  DISP_PROPERTY("bClose", GetbClose, SetbClose, VT_BOOL)
  DISP_PROPERTY("bSmooth", GetbSmooth, SetbSmooth, VT_BOOL)
  DISP_PROPERTY("Pitch", GetPitch, SetPitch, VT_R8)
  DISP_METHOD("Duplicate", mDuplicate, VT_DISPATCH)
  DISP_METHOD("GetDtPolyline", mGetDtPolyline, VT_DISPATCH)
  DISP_METHOD("Add", mAdd, VT_I4)
  DISP_FUNCTION("RemoveAll", mRemoveAll, VT_BOOL, VTS())
  DISP_METHOD("GetAt", mGetAt, VT_DISPATCH)
  DISP_METHOD("SetAt", mSetAt, VT_I4)
  DISP_METHOD("MakePolyline", mMakePolyline, VT_I4)
  DISP_METHOD("RemoveAt", mRemoveAt, VT_I4)
  DISP_METHOD("InsertAt", mInsertAt, VT_I4)
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoDtSpline::CAutRoDtSpline() { EnableAutomation(); }

CAutRoDtSpline::CAutRoDtSpline(CRoDtbRecord* pRecord, CCmdTarget* pOwner) : m_pRecord(pRecord), m_pOwner(pOwner) {
  EnableAutomation();
  Hold(m_pOwner);
  if (const CurveAttr* c = RecordCurve()) {
    DWORD size = 0;
    m_pRecord->GetExAttr(kCurveProc, &size);
    std::memcpy(&m_head, c, std::min<size_t>(size, sizeof m_head));
    const size_t n = std::min<size_t>(c->PointCount, (size - CRoCurveRec::kHeadSize) / sizeof(DPoint));
    for (size_t i = 0; i < n; ++i) {
      DPoint p;
      std::memcpy(&p, reinterpret_cast<const BYTE*>(c) + CRoCurveRec::kHeadSize + i * sizeof(DPoint), sizeof p);
      m_points.Add(p);
    }
  }
}

CAutRoDtSpline::~CAutRoDtSpline() {
  CAutRoCollection::Remove(this);
  Drop(m_pOwner);
}

const CAutRoDtSpline::CurveAttr* CAutRoDtSpline::RecordCurve() const {
  if (m_pRecord == nullptr) return nullptr;
  const char* proc = m_pRecord->GetEntityProcName();
  if (proc == nullptr || std::strncmp(proc, kCurveProc, 32) != 0) return nullptr;
  DWORD size = 0;
  const void* data = m_pRecord->GetExAttr(kCurveProc, &size);
  if (data == nullptr || size < CRoCurveRec::kHeadSize) return nullptr;
  return static_cast<const CurveAttr*>(data);
}

const CAutRoDtSpline::CurveAttr& CAutRoDtSpline::Settings() const {
  const CurveAttr* c = RecordCurve();
  return c != nullptr ? *c : m_head;
}

template <class F>
void CAutRoDtSpline::EditSettings(F edit) {
  if (m_pRecord == nullptr || RecordCurve() == nullptr) {
    edit(m_head);
    return;
  }
  DWORD size = 0;
  const void* data = m_pRecord->GetExAttr(kCurveProc, &size);
  std::vector<BYTE> copy(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
  CurveAttr head{};
  std::memcpy(&head, copy.data(), CRoCurveRec::kHeadSize);
  edit(head);
  std::memcpy(copy.data(), &head, CRoCurveRec::kHeadSize);
  // Writing the attribute drops the procedure mark; the record stays a curve.
  const DWORD condition = m_pRecord->GetCondition();
  if (m_pRecord->SetExAttr(kCurveProc, copy.data(), size) != 0) m_pRecord->SetCondition(condition);
}

BSTR CAutRoDtSpline::GetTypeName() { return brask::aut::TypeName("AutRoDtSpline"); }

LONG CAutRoDtSpline::GetCount() {
  if (const CurveAttr* c = RecordCurve()) return LONG(c->PointCount);
  return LONG(m_points.GetSize());
}

LONG CAutRoDtSpline::GetCurveType() { return LONG(Settings().CurveType); }
void CAutRoDtSpline::SetCurveType(LONG v) {
  if (v == 0 || v == 1) EditSettings([v](CurveAttr& h) { h.CurveType = uint32_t(v); });
}
BOOL CAutRoDtSpline::GetbClose() { return (Settings().Flags & 1) ? TRUE : FALSE; }
void CAutRoDtSpline::SetbClose(BOOL v) {
  EditSettings([v](CurveAttr& h) { h.Flags = v ? (h.Flags | 1u) : (h.Flags & ~1u); });
}
BOOL CAutRoDtSpline::GetbSmooth() { return (Settings().Flags & 2) ? TRUE : FALSE; }
void CAutRoDtSpline::SetbSmooth(BOOL v) {
  EditSettings([v](CurveAttr& h) { h.Flags = v ? (h.Flags | 2u) : (h.Flags & ~2u); });
}
double CAutRoDtSpline::GetPitch() { return Settings().Step; }
void CAutRoDtSpline::SetPitch(double v) {
  EditSettings([v](CurveAttr& h) { h.Step = v; });
}

DPoint* CAutRoDtSpline::PointAt(LONG i) {
  if (i < 0 || i >= LONG(m_points.GetSize())) return nullptr;
  return &m_points.ElementAt(i);
}

IDispatch* CAutRoDtSpline::mDuplicate() {
  auto* copy = TryNew<CAutRoDtSpline>();
  if (copy != nullptr) {
    copy->m_head = m_head;
    copy->m_points.Copy(m_points);
    copy->m_poly = m_poly;
  }
  return HandOut(copy);
}

IDispatch* CAutRoDtSpline::mGetDtPolyline() {
  CDtPolyLine control(static_cast<const DPoint*>(m_points), int(m_points.GetSize()), 0);
  control.SetCondition((m_head.Flags & 1) ? 1 : 0);
  return HandOut(TryNew<CAutRoDtPolyline>(control.GetDtPolyLine()));
}

LONG CAutRoDtSpline::mAdd(double x, double y) {
  m_points.Add(DPoint{x, y});
  return LONG(m_points.GetSize());
}

BOOL CAutRoDtSpline::mRemoveAll() {
  m_points.RemoveAll();
  return TRUE;
}

IDispatch* CAutRoDtSpline::mGetAt(LONG nIndex, LONG bRefer) { return PointWrapper(this, nIndex, bRefer); }

LONG CAutRoDtSpline::mSetAt(LONG nIndex, double x, double y) {
  DPoint* p = PointAt(nIndex);
  if (p == nullptr) AfxThrowInvalidArgException();
  *p = DPoint{x, y};
  return nIndex;
}

LONG CAutRoDtSpline::mMakePolyline() {
  m_poly.GenerateSpline(m_points, m_head.Flags, m_head.Step, int(m_head.CurveType));
  return m_poly.GetCount();
}

LONG CAutRoDtSpline::mRemoveAt(LONG nIndex) {
  if (nIndex < 0 || nIndex >= LONG(m_points.GetSize())) return -1;
  m_points.RemoveAt(nIndex);
  return LONG(m_points.GetSize());
}

LONG CAutRoDtSpline::mInsertAt(LONG nIndex, double x, double y) {
  if (nIndex < 0 || nIndex >= LONG(m_points.GetSize())) return -1;
  m_points.InsertAt(nIndex, DPoint{x, y});
  return LONG(m_points.GetSize());
}

const BYTE* CAutRoDtSpline::BuildCurveBlock(DWORD* pSize) {
  const size_t n = size_t(m_points.GetSize());
  m_block.assign(CRoCurveRec::kHeadSize + n * sizeof(DPoint), 0);
  CurveAttr head = m_head;
  head.PointCount = uint32_t(n);
  std::memcpy(m_block.data(), &head, CRoCurveRec::kHeadSize);
  if (n > 0) std::memcpy(m_block.data() + CRoCurveRec::kHeadSize, static_cast<const DPoint*>(m_points), n * sizeof(DPoint));
  if (pSize != nullptr) *pSize = DWORD(m_block.size());
  return m_block.data();
}
