// Procedure of surface finish mark nodes: versions and the single-precision upgrade of the block, the
// record transforms, the name and the node hit test.
#include <cstring>

#include "database/roCalRecord.h"
#include "dimension/RoDimExAttrDetail.h"
#include "dimension/RoDimFinish.h"

IMPLEMENT_DYNCREATE(CRoDimFinishProc, CRoDimKindProc)

const DimKindLayout& CRoDimFinishProc::KindLayout() const {
  static const DimKindLayout l{102, 30, 0, DIMKIND_OLD_10, 20, 78, 84};
  return l;
}

CRoDimEntity* CRoDimFinishProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimFinish>(*this, pRec);
}

void CRoDimFinishProc::ConvertOld(const uint8_t* p, uint32_t version, uint8_t* out) const {
  CRoDimKindProc::ConvertOld(p, version, out);
  std::memcpy(out + 86, p + 86, 16);  // finish size, type code, count
}

void CRoDimFinishProc::ConvertFloat(const uint8_t* p, unsigned long size, uint8_t* out) const {
  CRoDimKindProc::ConvertFloat(p, size, out);
  std::memcpy(out + 86, p + 62, 16);  // finish size (already a double), type code, count
}

void CRoDimFinishProc::CheckAttr(CRoDtbRecord* pRec) {
  DimFinishAttr a;
  if (!GetExAttr(pRec, &a)) SetInvalidAttr(pRec, 1);
}

int CRoDimFinishProc::PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) {
  if (pRec == nullptr || pOffset == nullptr) return 1;
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  CRoDimEntityProc::GetExAttr(pRec);
  roPrllDtbRecord(pOffset, pRec->GetDtbRecordPtr());
  CheckAttr(pRec);
  return 1;
}

int CRoDimFinishProc::RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) {
  if (pRec == nullptr) return CRoEntityProc::RoteRecord(pRec, pCenter, dAngle);
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  const int r = CRoEntityProc::RoteRecord(pRec, pCenter, dAngle);
  CheckAttr(pRec);
  return r;
}

int CRoDimFinishProc::MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) {
  if (pRec == nullptr) return CRoEntityProc::MirrRecord(pRec, pAxis, dwFlags);
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  const int r = CRoEntityProc::MirrRecord(pRec, pAxis, dwFlags);
  CheckAttr(pRec);
  return r;
}

int CRoDimFinishProc::DistCheckPoint(const DPoint*, CRoDtbRecord* pRec, const DPoint*, CRoSch* pSch, double* pDist,
                                     int* pHit) {
  return NodeDistCheckPoint(pRec, pSch, pDist, pHit);
}
