// The procedure of serial angular dimension node records: the stored settings
// block in every version, zooming it, converting older blocks and hit tests.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "base/RoLocalResource.h"
#include "base/KernelInit.h"
#include "base/roCalBase.h"
#include "database/RoDtbCtrl.h"
#include "database/roCalRecord.h"
#include "dimension/RoDimASerial.h"
#include "dimension/RoDimExAttrDetail.h"
#include "figure/RoFig.h"
#include "search/RoSch.h"

IMPLEMENT_DYNCREATE(CRoDimASerialProc, CRoDimensionProc)

const char* CRoDimASerialProc::GetName(CRoDtbRecord* pRec) const {
  DimASerialAttr a;
  if (GetExAttr(pRec, &a)) return CRoLocalResource::ToString(HalcorDLL, 5101);
  return CRoEntityProc::GetName(pRec);
}

CRoDimEntity* CRoDimASerialProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimASerial>(*this, pRec);
}

int CRoDimASerialProc::GetZoomScale(CRoDtbRecord*, DPoint* pScale) {
  if (pScale == nullptr) return 0;
  const int same = EQSCALE(pScale->x, pScale->y);
  const double m = pScale->x <= pScale->y ? pScale->x : pScale->y;
  pScale->x = pScale->y = m;
  return same ? 1 : 0;
}

// Unlike the composite's forms these mark nothing on the record.
const void* CRoDimASerialProc::GetExAttr(CRoDtbRecord* pRec) { return PlainExAttr(pRec); }

int CRoDimASerialProc::GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) {
  return PlainExAttr(pRec, pOut, dwOutSize);
}

int CRoDimASerialProc::GetExAttr(CRoDtbRecord* pRec, DimASerialAttr* pOut) const {
  if (pOut == nullptr) return 0;
  std::memset(pOut, 0, sizeof *pOut);
  if (pRec == nullptr || !IsOwnRecord(pRec)) return 0;
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(GetProcName(), &size));
  if (p == nullptr || size < 4) return 0;
  std::memcpy(&pOut->DimAttr, p, 4);
  if (pOut->DimAttr & DIMATTR_INVALID) return 1;
  if (size < DIMASERIAL_HEAD) return 0;
  const uint32_t v = dimexattr::WordAt(p, size, 8);
  pOut->Version = v;
  const bool top = (pOut->DimAttr & DIMATTR_STANDALONE) != 0;
  if (v == DIMASERIAL_VERSION) {
    if (!top) {
      std::memcpy(pOut, p, DIMASERIAL_HEAD);
      return 1;
    }
    if (size < sizeof *pOut) return 0;
    std::memcpy(pOut, p, sizeof *pOut);
    return 1;
  }
  if (dimexattr::IsOldSerialVersion(v)) {
    std::memcpy(&pOut->Reserved, p + 4, 4);
    if (!top) return 1;
    if (size < sizeof *pOut) return 0;
    dimexattr::SerialFromOld(p, v, reinterpret_cast<uint8_t*>(pOut));
    return 1;
  }
  pOut->Version = (v >= 3 && v <= 29) ? 0 : v;
  return 0;
}

int CRoDimASerialProc::SetExAttr(CRoDtbRecord* pRec, const DimASerialAttr* pAttr) {
  if (pRec == nullptr || pAttr == nullptr || !IsOwnRecord(pRec)) return 0;
  DtbBuffer& b = pRec->GetDtbRecordPtr()->exAttr;
  uint32_t v = 0;
  const dimexattr::Stored s = dimexattr::InspectStored(b, 8, &v);
  if (s == dimexattr::Stored::kMissing) return 0;
  if (s == dimexattr::Stored::kMarkedInvalid) return 1;
  const bool top = (dimexattr::WordAt(b.data, b.length, 0) & DIMATTR_STANDALONE) != 0;
  if (dimexattr::IsOldSerialVersion(v)) {
    DimASerialAttr a = *pAttr;
    a.Version = DIMASERIAL_VERSION;
    if (CRoDimEntityProc::SetExAttr(pRec, &a, top ? sizeof a : DIMASERIAL_HEAD)) return 1;
  } else if (v == DIMASERIAL_VERSION) {
    const size_t n = top ? sizeof *pAttr : 8;
    // The stored block must hold what is written over it.
    if (b.length >= n) {
      std::memcpy(b.data, pAttr, n);
      return 1;
    }
  }
  SetInvalidAttr(pRec, 1);
  return 1;
}

int CRoDimASerialProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors,
                                  unsigned long dwFlags) {
  if (pFactors != nullptr && std::fabs(pFactors->x - 1.0) < roCalErrDistGet() &&
      std::fabs(pFactors->y - 1.0) < roCalErrDistGet())
    return 1;
  const int r = CRoDimEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
  if (pRec == nullptr) return r;
  DimASerialAttr a;
  if (!GetExAttr(pRec, &a)) {
    SetInvalidAttr(pRec, 1);
    return r;
  }
  if ((a.DimAttr & DIMATTR_INVALID) || !(dwFlags & 1) || pFactors == nullptr) return r;
  DPoint s = *pFactors;
  if (GetZoomScale(pRec, &s) == 0) {
    SetInvalidAttr(pRec, 1);
    return r;
  }
  ChrInfo ci{};
  std::memcpy(&ci, a.Chr, sizeof a.Chr + sizeof a.ChrAttrBytes);
  roZoomCharInfo(&s, &ci);
  std::memcpy(a.Chr, &ci, sizeof a.Chr + sizeof a.ChrAttrBytes);
  a.TextGapL *= s.y;
  a.ELExtension *= s.y;
  a.ELOffset *= s.y;
  a.DLOffset *= s.y;
  a.DLExtension *= s.x;
  a.StyleNo = 0;
  SetExAttr(pRec, &a);
  return r;
}

int CRoDimASerialProc::TranslateRecord(CRoDtbRecord* pRec) {
  if (pRec == nullptr || !IsOwnRecord(pRec)) return 1;
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(GetProcName(), &size));
  if (p == nullptr) return 1;
  uint8_t a[dimexattr::kSerialSize];
  size_t n = 0;
  if (!dimexattr::UpgradeSerialBlock(p, size, a, &n)) return 1;
  if (pRec->SetExAttr(GetProcName(), a, static_cast<DWORD>(n))) pRec->ConditionON(DIM_COND_PROCEDURE);
  return 1;
}

int CRoDimASerialProc::DistCheckPoint(const DPoint*, CRoDtbRecord* pRec, const DPoint*, CRoSch* pSch, double* pDist,
                                      int* pHit) {
  return SerialDistCheckPoint(pRec, pSch, pDist, pHit);
}

int CRoDimASerialProc::DistCheckRect(const DRect* pShape, CRoDtbRecord* pRec, const DPoint*, CRoSch* pSch,
                                     double* pDist, int* pHit) {
  if (pShape == nullptr || pRec == nullptr || pSch == nullptr) return 0;
  if (pSch->GetCmdType() != 0x2000000) return 0;
  DRect R{DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
  if (!pRec->GetMaxRect(&R, 0, 0, nullptr, nullptr)) return 0;
  const DRect& S = *pShape;
  const double t = roCalErrDistGet();
  const bool inverted = S.maxX < S.minX - t || S.maxY < S.minY - t;
  const bool empty = R.minX > R.maxX || R.minY > R.maxY;
  const bool thin = ZERO(S.maxX - S.minX) || ZERO(S.maxY - S.minY) || ZERO(R.maxX - R.minX) || ZERO(R.maxY - R.minY);
  const bool outside = S.minX > R.minX || S.minY > R.minY || S.maxX < R.maxX || S.maxY < R.maxY;
  if (inverted || empty || thin || outside) return 1;
  if (pDist != nullptr) *pDist = 0.0;
  if (pHit != nullptr) *pHit |= 0x1000;
  return 1;
}
