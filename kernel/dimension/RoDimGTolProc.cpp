// Procedure of geometric tolerance nodes: block versions and upgrades, the name by type, the transforms of
// the stored node and the node hit test.
#include <cstring>

#include "base/KernelInit.h"
#include "base/RoLocalResource.h"
#include "database/RoEntityProc.h"
#include "database/roCalRecord.h"
#include "dimension/RoDimExAttrDetail.h"
#include "dimension/RoDimGTol.h"

IMPLEMENT_DYNCREATE(CRoDimGToleranceProc, CRoDimKindProc)

namespace RoDimGTolProc_detail {

const DimKindLayout kGTolLayout{90, 30, 0, DIMKIND_OLD_10, 20, 66, 84};

int32_t TypeOf(const uint8_t* block) {
  int32_t t;
  std::memcpy(&t, block + 86, 4);
  return t;
}

}  // namespace RoDimGTolProc_detail

using namespace RoDimGTolProc_detail;

const DimKindLayout& CRoDimGToleranceProc::KindLayout() const { return kGTolLayout; }

CRoDimEntity* CRoDimGToleranceProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimGTolerance>(*this, pRec);
}

unsigned CRoDimGToleranceProc::KindNameId(const uint8_t* block) const {
  return static_cast<uint32_t>(TypeOf(block)) <= 13u ? 5110 : 5111;
}

int CRoDimGToleranceProc::GetExAttr(CRoDtbRecord* pRec, DimGTolAttr* pAttr) const {
  return ReadKindAttr(pRec, pAttr);
}

int CRoDimGToleranceProc::SetExAttr(CRoDtbRecord* pRec, const DimGTolAttr* pAttr) {
  return WriteKindAttr(pRec, pAttr);
}

int CRoDimGToleranceProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors,
                                     unsigned long dwFlags) {
  const int r = CRoDimKindProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
  DimGTolAttr a;
  if (pRec != nullptr && pFactors != nullptr && !GetExAttr(pRec, &a)) SetInvalidAttr(pRec, 1);
  return r;
}

const char* CRoDimGToleranceProc::GetName(CRoDtbRecord* pRec) const {
  DimGTolAttr a;
  if (!GetExAttr(pRec, &a) || static_cast<uint32_t>(a.Type) > 15u) return CRoEntityProc::GetName(pRec);
  return CRoLocalResource::ToString(HalcorDLL, KindNameId(reinterpret_cast<const uint8_t*>(&a)));
}

void CRoDimGToleranceProc::ConvertOld(const uint8_t* p, uint32_t version, uint8_t* out) const {
  CRoDimKindProc::ConvertOld(p, version, out);
  std::memcpy(out + 86, p + 86, 4);
}

void CRoDimGToleranceProc::ConvertFloat(const uint8_t* p, unsigned long size, uint8_t* out) const {
  CRoDimKindProc::ConvertFloat(p, size, out);
  std::memcpy(out + 86, p + 62, 4);
}

int CRoDimGToleranceProc::PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) {
  if (pRec == nullptr || pOffset == nullptr) return CRoDimKindProc::PrllRecord(pRec, pOffset);
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  CRoDimKindProc::GetExAttr(pRec);  // refreshes the record's part mark
  roPrllDtbRecord(pOffset, pRec->GetDtbRecordPtr());
  DimGTolAttr a;
  if (!GetExAttr(pRec, &a)) SetInvalidAttr(pRec, 1);
  return 1;
}

int CRoDimGToleranceProc::RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) {
  if (pRec != nullptr && pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  const int r = CRoEntityProc::RoteRecord(pRec, pCenter, dAngle);
  DimGTolAttr a;
  if (pRec != nullptr && !GetExAttr(pRec, &a)) SetInvalidAttr(pRec, 1);
  return r;
}

int CRoDimGToleranceProc::MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) {
  if (pRec != nullptr && pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  const int r = CRoEntityProc::MirrRecord(pRec, pAxis, dwFlags);
  DimGTolAttr a;
  if (pRec != nullptr && !GetExAttr(pRec, &a)) SetInvalidAttr(pRec, 1);
  return r;
}

int CRoDimGToleranceProc::DistCheckPoint(const DPoint*, CRoDtbRecord* pRec, const DPoint*, CRoSch* pSch, double* pDist,
                                         int* pHit) {
  return NodeDistCheckPoint(pRec, pSch, pDist, pHit);
}
