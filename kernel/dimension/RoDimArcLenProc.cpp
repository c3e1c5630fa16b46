// The procedure of arc-length dimension node records: the stored block with
// its versions and the measured arc that follows record transforms.
#include <cstring>

#include "base/roCalBase.h"
#include "base/roCalOffset.h"
#include "database/roCalRecord.h"
#include "dimension/RoDimArcLen.h"
#include "dimension/RoDimExAttrDetail.h"

IMPLEMENT_DYNCREATE(CRoDimArcLenProc, CRoDimensionProc)

namespace {

DtArc LenArcOf(const DimArcLenAttr& a) { return DtArc{{a.CenterX, a.CenterY}, a.Radius, a.Start, a.End, a.Flags}; }

void LenPutArc(DimArcLenAttr* a, const DtArc& arc) {
  a->CenterX = arc.center.x;
  a->CenterY = arc.center.y;
  a->Radius = arc.radius;
  a->Start = arc.start;
  a->End = arc.end;
  a->Flags = arc.flags;
}

bool LenCurrent(uint32_t v) { return v == DIMARCLEN_VERSION || v == DIMARCLEN_VERSION_CIRCLE; }

}  // namespace

CRoDimEntity* CRoDimArcLenProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimArcLen>(*this, pRec);
}

// Unlike the composite's forms these mark nothing on the record; the copy
// form refuses a block larger than the caller's buffer.
const void* CRoDimArcLenProc::GetExAttr(CRoDtbRecord* pRec) { return PlainExAttr(pRec); }

int CRoDimArcLenProc::GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) {
  return PlainExAttr(pRec, pOut, dwOutSize);
}

int CRoDimArcLenProc::GetExAttr(CRoDtbRecord* pRec, DimArcLenAttr* pOut) {
  if (pOut == nullptr) return 0;
  std::memset(pOut, 0, sizeof *pOut);
  if (pRec == nullptr || !IsOwnRecord(pRec)) return 0;
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(GetProcName(), &size));
  if (p == nullptr || size < 4) return 0;
  std::memcpy(&pOut->DimAttr, p, 4);
  if (pOut->DimAttr & DIMATTR_INVALID) return 1;
  const uint32_t v = dimexattr::WordAt(p, size, 8);
  pOut->Version = v;
  if (v >= 1 && v <= 9) {
    pOut->Version = 0;
    return 0;
  }
  // A current version is read only from a block that holds the whole layout.
  if (!LenCurrent(v) || size < sizeof *pOut) return 0;
  std::memcpy(pOut, p, sizeof *pOut);
  return 1;
}

int CRoDimArcLenProc::SetExAttr(CRoDtbRecord* pRec, const DimArcLenAttr* pAttr) {
  if (pRec == nullptr || !IsOwnRecord(pRec)) return 0;
  if (CRoDimEntityProc::GetExAttr(pRec) == nullptr) return 0;
  DtbBuffer& b = pRec->GetDtbRecordPtr()->exAttr;
  uint32_t word = 0;
  if (b.length >= 4) std::memcpy(&word, b.data, 4);
  if (!(word & DIMATTR_STANDALONE)) pRec->ConditionON(DIM_COND_COMPONENT);
  if (pAttr == nullptr) return 0;
  uint32_t v = 0;
  const dimexattr::Stored s = dimexattr::InspectStored(b, 8, &v);
  if (s == dimexattr::Stored::kMissing) return 0;
  if (s == dimexattr::Stored::kMarkedInvalid) return 1;
  // The block is overwritten in place only where it holds the whole layout.
  if (LenCurrent(v) && b.length >= sizeof *pAttr)
    std::memcpy(b.data, pAttr, sizeof *pAttr);
  else
    SetInvalidAttr(pRec, 1);
  return 1;
}

int CRoDimArcLenProc::GetZoomScale(CRoDtbRecord*, DPoint* pScale) {
  if (pScale == nullptr) return 0;
  const int same = EQSCALE(pScale->x, pScale->y);
  const double m = pScale->x <= pScale->y ? pScale->x : pScale->y;
  pScale->x = pScale->y = m;
  return same ? 1 : 0;
}

int CRoDimArcLenProc::ReadForTransform(CRoDtbRecord* pRec, DimArcLenAttr* pAttr) {
  const int read = GetExAttr(pRec, pAttr);
  return dimexattr::UsableForChange(*this, pRec, read, pAttr->DimAttr);
}

int CRoDimArcLenProc::PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) {
  if (pRec == nullptr || pOffset == nullptr) return 1;
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  roPrllDtbRecord(pOffset, pRec->GetDtbRecordPtr());
  DimArcLenAttr a;
  if (ReadForTransform(pRec, &a)) {
    a.CenterX += pOffset->x;
    a.CenterY += pOffset->y;
    SetExAttr(pRec, &a);
  }
  return 1;
}

int CRoDimArcLenProc::RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) {
  if (pRec == nullptr) return 0;
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  const int r = CRoEntityProc::RoteRecord(pRec, pCenter, dAngle);
  DimArcLenAttr a;
  if (ReadForTransform(pRec, &a)) {
    const DPoint c = pCenter != nullptr ? *pCenter : DPoint{0, 0};
    DtArc arc = LenArcOf(a);
    roRoteDtArc(&c, dAngle, &arc);
    LenPutArc(&a, arc);
    SetExAttr(pRec, &a);
  }
  return r;
}

int CRoDimArcLenProc::MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) {
  if (pRec == nullptr) return 0;
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  const int r = CRoEntityProc::MirrRecord(pRec, pAxis, dwFlags);
  DimArcLenAttr a;
  if (pAxis != nullptr && ReadForTransform(pRec, &a)) {
    DtArc arc = LenArcOf(a);
    roMirrDtArc(pAxis, &arc);
    LenPutArc(&a, arc);
    SetExAttr(pRec, &a);
  }
  return r;
}

int CRoDimArcLenProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors,
                                 unsigned long dwFlags) {
  if (pRec == nullptr) return 0;
  const int r = CRoDimEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
  DimArcLenAttr a;
  if (pFactors != nullptr && ReadForTransform(pRec, &a)) {
    DPoint z = *pFactors;
    if (GetZoomScale(pRec, &z) == 0) {
      SetInvalidAttr(pRec, 1);
      return r;
    }
    const DPoint c = pBase != nullptr ? *pBase : DPoint{0, 0};
    DtArc arc = LenArcOf(a);
    roZoomDtArc(&c, &z, &arc);
    LenPutArc(&a, arc);
    SetExAttr(pRec, &a);
  }
  return r;
}
