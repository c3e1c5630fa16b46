// CRoDtbRecord: geometric transforms routed through the record's entity
// procedure (or the plain record transforms without one) and then through
// the sub-procedures that the record names.
#include "base/roCalBase.h"
#include "database/roCalRecord.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"

namespace RoDtbRecordEdit_detail {

// The main change by the procedure or the plain transform; then the same
// change offered to every sub-procedure. Only a condition bit refuses the
// transform; the procedure's answer is the result and does not keep the
// hooks from hearing of it.
template <class ByProc, class Plain, class ByHook>
int Transform(CRoDtbRecord& rec, DWORD forbidden, ByProc byProc, Plain plain, ByHook byHook) {
  if ((rec.GetCondition() & forbidden) != 0) return 0;
  CRoEntityProc* proc = rec.GetSiEntityProc(1);
  const int result = proc != nullptr ? byProc(proc) : (plain(), 1);
  CRoSubEntityProc* subs[64];
  const int n = rec.GetSubEntityProcs(subs, 64);
  for (int i = 0; i < n; ++i) byHook(subs[i]);
  return result;
}

}  // namespace RoDtbRecordEdit_detail

using RoDtbRecordEdit_detail::Transform;

int CRoDtbRecord::MovePrll(const DPoint* pOffset) {
  if (pOffset == nullptr) return 0;
  return Transform(
      *this, DTB_COND_NOPRLL, [&](CRoEntityProc* p) { return p->PrllRecord(this, pOffset); },
      [&] { roPrllDtbRecord(pOffset, m_pRec); }, [&](CRoSubEntityProc* s) { s->PrllRecord(this, pOffset); });
}

int CRoDtbRecord::MoveRote(const DPoint* pCenter, double dAngle) {
  if (pCenter == nullptr) return 0;
  return Transform(
      *this, DTB_COND_NOROTE, [&](CRoEntityProc* p) { return p->RoteRecord(this, pCenter, dAngle); },
      [&] {
        if (!CharStyleRote(pCenter, dAngle)) roRoteDtbRecord(pCenter, dAngle, m_pRec);
      },
      [&](CRoSubEntityProc* s) { s->RoteRecord(this, pCenter, dAngle); });
}

int CRoDtbRecord::MoveZoom(const DPoint* pCenter, const DPoint* pFactors, int nMode) {
  if (pFactors == nullptr) return 0;
  const DPoint origin{0.0, 0.0};
  const DPoint* c = pCenter != nullptr ? pCenter : &origin;
  const auto mode = static_cast<unsigned long>(nMode);
  return Transform(
      *this, DTB_COND_NOZOOM, [&](CRoEntityProc* p) { return p->ZoomRecord(this, c, pFactors, mode); },
      [&] {
        if (!CharStyleZoom(c, pFactors, nMode)) roZoomDtbRecord(c, pFactors, nMode & 1, m_pRec);
      },
      [&](CRoSubEntityProc* s) { s->ZoomRecord(this, c, pFactors, mode); });
}

int CRoDtbRecord::MoveMirr(const DtLine* pAxis, int nMode) {
  if (pAxis == nullptr) return 0;
  const auto mode = static_cast<unsigned long>(nMode);
  return Transform(
      *this, DTB_COND_NOMIRR, [&](CRoEntityProc* p) { return p->MirrRecord(this, pAxis, mode); },
      [&] {
        if (!CharStyleMirr(pAxis, nMode)) roMirrDtbRecord(pAxis, m_pRec, nMode);
      },
      [&](CRoSubEntityProc* s) { s->MirrRecord(this, pAxis, mode); });
}

int CRoDtbRecord::MoveParm(const DPoint* pOffset, const DRect* pWindow, int nEnd, int nMode) {
  if (pOffset == nullptr) return 0;
  const auto mode = static_cast<unsigned long>(nMode);
  // Without even the plain procedure nothing changes.
  return Transform(
      *this, DTB_COND_NOPARM, [&](CRoEntityProc* p) { return p->ParmRecord(this, pOffset, pWindow, nEnd, mode); },
      [] {}, [&](CRoSubEntityProc* s) { s->ParmRecord(this, pOffset, pWindow, nEnd, mode); });
}

int CRoDtbRecord::CanParm() {
  if ((GetCondition() & DTB_COND_NOPARM) != 0) return 0;
  CRoEntityProc* proc = GetSiEntityProc(1);
  return proc != nullptr ? proc->CanParm(this) : 0;
}

CRoDtbRecord& CRoDtbRecord::operator+=(const DPoint& p) {
  MovePrll(&p);
  return *this;
}

CRoDtbRecord& CRoDtbRecord::operator-=(const DPoint& p) {
  const DPoint n{-p.x, -p.y};
  MovePrll(&n);
  return *this;
}

CRoDtbRecord& CRoDtbRecord::operator*=(const DPoint& p) {
  const DPoint origin{0.0, 0.0};
  MoveZoom(&origin, &p, 1);
  return *this;
}

CRoDtbRecord& CRoDtbRecord::operator/=(const DPoint& p) {
  const DPoint origin{0.0, 0.0};
  const DPoint f{ZERO(p.x) ? 1.0 : 1.0 / p.x, ZERO(p.y) ? 1.0 : 1.0 / p.y};
  MoveZoom(&origin, &f, 1);
  return *this;
}

// ---------------------------------------------------------------------------
// Layer and attribute changes: the record's own procedure changes the record
// and the sub-procedures hear of it afterwards; without a procedure the
// sub-procedures hear of it first and the record changes plainly.

namespace RoDtbRecordEdit_detail {

template <class ByProc, class Plain, class ByHook>
int Change(CRoDtbRecord& rec, ByProc byProc, Plain plain, ByHook byHook) {
  CRoSubEntityProc* subs[64];
  const int n = rec.GetSubEntityProcs(subs, 64);
  if (CRoEntityProc* proc = rec.GetSiEntityProc(0)) {
    const int result = byProc(proc);
    for (int i = 0; i < n; ++i) byHook(subs[i]);
    return result;
  }
  for (int i = 0; i < n; ++i) byHook(subs[i]);
  plain();
  return 1;
}

bool HasLineAttr(int etype) {
  return etype == DTB_ETYPE_LINE || etype == DTB_ETYPE_ARC || etype == DTB_ETYPE_ELLIPSE ||
         etype == DTB_ETYPE_POLYLINE;
}

}  // namespace RoDtbRecordEdit_detail

using RoDtbRecordEdit_detail::Change;

int CRoDtbRecord::MoveLayer(int nLayer) {
  return Change(
      *this, [&](CRoEntityProc* p) { return p->SetLayNoRecord(this, nLayer); }, [&] { SetLayNo(nLayer); },
      [&](CRoSubEntityProc* s) { s->SetLayNoRecord(this, nLayer); });
}

int CRoDtbRecord::ChangePointAttr(const PntAttr* pAttr) {
  if (pAttr == nullptr) return 0;
  return Change(
      *this, [&](CRoEntityProc* p) { return p->SetPointAttrRecord(this, pAttr); },
      [&] {
        if (GetEtype() == DTB_ETYPE_POINT) SetPointAttr(pAttr);
      },
      [&](CRoSubEntityProc* s) { s->SetPointAttrRecord(this, pAttr); });
}

int CRoDtbRecord::ChangeLineAttr(const LinAttr* pAttr) {
  if (pAttr == nullptr) return 0;
  return Change(
      *this, [&](CRoEntityProc* p) { return p->SetLineAttrRecord(this, pAttr); },
      [&] {
        if (RoDtbRecordEdit_detail::HasLineAttr(GetEtype())) SetLineAttr(pAttr);
      },
      [&](CRoSubEntityProc* s) { s->SetLineAttrRecord(this, pAttr); });
}

int CRoDtbRecord::ChangeCharStyle(int nStyle, const ChrInfo* pInfo) {
  return Change(
      *this, [&](CRoEntityProc* p) { return p->SetCharStyleRecord(this, nStyle, pInfo); },
      [&] {
        m_pRec->etype = DTB_ETYPE_CHAR;
        if (pInfo != nullptr) {
          DPoint at{};
          GetDtChar(&at, nullptr, nullptr);
          SetDtChar(&at, pInfo, nStyle);
        }
        m_pRec->charStyle = static_cast<uint16_t>(nStyle);
      },
      [&](CRoSubEntityProc* s) { s->SetCharStyleRecord(this, nStyle, pInfo); });
}

int CRoDtbRecord::Extend(const DPoint* pStart, const DPoint* pEnd) {
  // The sub-procedures hear of it first in both cases.
  CRoSubEntityProc* subs[64];
  const int n = GetSubEntityProcs(subs, 64);
  for (int i = 0; i < n; ++i) subs[i]->Extend(this, pStart, pEnd);
  if (CRoEntityProc* proc = GetSiEntityProc(0)) return proc->Extend(this, pStart, pEnd);
  return SetTipPoint(pStart, pEnd);
}
