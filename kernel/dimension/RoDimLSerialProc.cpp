// Procedure of serial linear dimension records: the settings block in its
// current and older layouts, the display name and zooming the settings.
#include <cmath>
#include <cstring>

#include "base/KernelInit.h"
#include "base/RoLocalResource.h"
#include "base/roCalBase.h"
#include "database/roCalRecord.h"
#include "dimension/RoDimExAttrDetail.h"
#include "dimension/RoDimGeom.h"
#include "dimension/RoDimLSerial.h"

IMPLEMENT_DYNCREATE(CRoDimLSerialProc, CRoDimensionProc)

namespace RoDimLSerialProc_detail {

constexpr UINT kIdsSerial = 5100;
constexpr UINT kIdsOneSide = 5112;

}  // namespace RoDimLSerialProc_detail

using namespace RoDimLSerialProc_detail;

const void* CRoDimLSerialProc::GetExAttr(CRoDtbRecord* pRec) { return PlainExAttr(pRec); }

int CRoDimLSerialProc::GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) {
  return PlainExAttr(pRec, pOut, dwOutSize);
}

int CRoDimLSerialProc::GetExAttr(CRoDtbRecord* pRec, DimLSerialAttr* pOut) const {
  if (pOut == nullptr) return 0;
  std::memset(pOut, 0, sizeof *pOut);
  if (!IsOwnRecord(pRec)) return 0;
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(GetProcName(), &size));
  if (p == nullptr || size < 4) return 0;
  std::memcpy(&pOut->DimAttr, p, 4);
  if (pOut->DimAttr & DIMATTR_INVALID) return 1;
  if (size < DIMLSERIAL_HEAD_SIZE) return 0;
  std::memcpy(&pOut->Reserved, p + 4, 4);
  std::memcpy(&pOut->Version, p + 8, 4);
  const uint32_t version = pOut->Version;
  const bool whole = (pOut->DimAttr & DIMATTR_STANDALONE) != 0;
  // A block holding settings must hold all of them.
  if ((version == DIMLSERIAL_VERSION || dimexattr::IsOldSerialVersion(version)) && whole &&
      size < sizeof(DimLSerialAttr))
    return 0;
  if (version == DIMLSERIAL_VERSION) {
    if (whole) std::memcpy(pOut, p, sizeof *pOut);
    return 1;
  }
  if (dimexattr::IsOldSerialVersion(version)) {
    if (whole) dimexattr::SerialFromOld(p, version, reinterpret_cast<uint8_t*>(pOut));
    return 1;
  }
  if (version != 0 && version <= DIMLSERIAL_VERSION) pOut->Version = 0;
  return 0;
}

int CRoDimLSerialProc::SetExAttr(CRoDtbRecord* pRec, const DimLSerialAttr* pAttr) {
  if (pAttr == nullptr || !IsOwnRecord(pRec)) return 0;
  DtbBuffer& b = pRec->GetDtbRecordPtr()->exAttr;
  if (b.data == nullptr || b.length < 4) return 0;
  const uint32_t word = dimexattr::WordAt(b.data, b.length, 0);
  if (word & DIMATTR_INVALID) return 1;
  const uint32_t version = dimexattr::WordAt(b.data, b.length, 8);
  const bool whole = (word & DIMATTR_STANDALONE) != 0;
  const size_t need = whole ? sizeof(DimLSerialAttr) : DIMLSERIAL_HEAD_SIZE;
  if (dimexattr::IsOldSerialVersion(version)) {
    DimLSerialAttr a = *pAttr;
    a.Version = DIMLSERIAL_VERSION;
    if (CRoDimEntityProc::SetExAttr(pRec, &a, need)) return 1;
  } else if (version == DIMLSERIAL_VERSION && b.length >= need) {
    std::memcpy(b.data, pAttr, whole ? sizeof *pAttr : 8);
    return 1;
  }
  SetInvalidAttr(pRec, 1);
  return 1;
}

int CRoDimLSerialProc::TranslateRecord(CRoDtbRecord* pRec) {
  if (!IsOwnRecord(pRec)) return 1;
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(GetProcName(), &size));
  if (p == nullptr) return 1;
  uint8_t a[dimexattr::kSerialSize];
  size_t n = 0;
  if (!dimexattr::UpgradeSerialBlock(p, size, a, &n)) return 1;
  if (pRec->SetExAttr(GetProcName(), a, static_cast<DWORD>(n))) pRec->ConditionON(DIM_COND_PROCEDURE);
  return 1;
}

const char* CRoDimLSerialProc::GetName(CRoDtbRecord* pRec) const {
  DimLSerialAttr a;
  if (!GetExAttr(pRec, &a)) return CRoEntityProc::GetName(pRec);
  return CRoLocalResource::ToString(HalcorDLL, (a.DimAttr & DIMATTR_ONESIDE) ? kIdsOneSide : kIdsSerial);
}

int CRoDimLSerialProc::DistCheckPoint(const DPoint*, CRoDtbRecord* pRec, const DPoint*, CRoSch* pSch, double* pDist,
                                      int* pHit) {
  return SerialDistCheckPoint(pRec, pSch, pDist, pHit);
}

CRoDimEntity* CRoDimLSerialProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimLSerial>(*this, pRec);
}

int CRoDimLSerialProc::GetZoomScale(CRoDtbRecord* pRec, DPoint* pScale) {
  DimLSerialAttr a;
  if (pScale == nullptr || !GetExAttr(pRec, &a)) return 0;
  if ((a.DimAttr & DIMATTR_ONESIDE) && !EQSCALE(pScale->x, pScale->y)) {
    pScale->x = pScale->y = std::fmin(pScale->x, pScale->y);
    return 0;
  }
  return 1;
}

int CRoDimLSerialProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors,
                                  unsigned long dwFlags) {
  const double t = dimgeom::Tol();
  if (pFactors != nullptr && std::fabs(pFactors->x - 1.0) < t && std::fabs(pFactors->y - 1.0) < t) return 1;
  const int r = CRoDimEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
  if (pRec == nullptr || pFactors == nullptr) return r;
  DimLSerialAttr a;
  if (!GetExAttr(pRec, &a)) {
    SetInvalidAttr(pRec, 1);
    return r;
  }
  if ((CRoSubEntityProc::m_dwFlags & 1u) || (a.DimAttr & DIMATTR_INVALID) || !(dwFlags & 1u)) return r;
  DPoint s = *pFactors;
  if (!GetZoomScale(pRec, &s)) SetInvalidAttr(pRec, 1);
  ChrInfo info;
  std::memcpy(&info, a.CharInfo, sizeof info);
  const double h0 = info.Height, w0 = info.Width;
  roZoomCharInfo(&s, &info);
  std::memcpy(a.CharInfo, &info, sizeof info);
  a.Word68 = 0;
  if (std::fabs(h0) >= t && std::fabs(w0) >= t && std::fabs(info.Height) >= t && std::fabs(info.Width) >= t) {
    const double hr = info.Height / h0, wr = info.Width / w0;
    a.TextGapL *= hr;
    a.ELExtension *= hr;
    a.ELOffset *= hr;
    a.DLOffset *= hr;
    a.DLExtension *= wr;
  }
  SetExAttr(pRec, &a);
  return r;
}
