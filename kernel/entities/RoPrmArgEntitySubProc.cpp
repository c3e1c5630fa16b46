// The placed parametric part's base point through moves.
#include "entities/RoPrmArgEntitySubProc.h"

#include <cmath>
#include <cstring>

#include "base/roCalBase.h"
#include "database/RoDtbRecordObj.h"

IMPLEMENT_DYNCREATE(CRoPrmArgEntitySubProc, CRoSubEntityProc)

namespace RoPrmArgEntitySubProc_detail {
constexpr const char* kName = "CRoPrmArgEntitySubProc";
}  // namespace RoPrmArgEntitySubProc_detail
using namespace RoPrmArgEntitySubProc_detail;

int CRoPrmArgEntitySubProc::ReadData(const CRoDtbRecord* pRec, PrmArgSubProcData* pData) {
  const uint32_t first = pData->reserved0;
  std::memset(pData, 0, sizeof *pData);
  if (pRec != nullptr) {
    DWORD size = 0;
    const void* p = pRec->GetSubExAttr(kName, &size);
    if (p != nullptr && size >= sizeof *pData) {
      PrmArgSubProcData d;
      std::memcpy(&d, p, sizeof d);
      if (d.valid == 1) {
        *pData = d;
        return 1;
      }
    }
  }
  pData->reserved0 = first;
  return 0;
}

int CRoPrmArgEntitySubProc::WriteData(CRoDtbRecord* pRec, PrmArgSubProcData* pData) {
  if (pRec == nullptr || pData == nullptr) return 0;
  if (pData->valid == 0) pData->valid = 1;
  return pRec->SetSubEntityProc(kName, pData, sizeof *pData);
}

int CRoPrmArgEntitySubProc::DeleteSubEntityProc(CRoDtbRecord* pRec) {
  return pRec != nullptr ? pRec->DelSubEntityProc(kName) : 0;
}

int CRoPrmArgEntitySubProc::PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) {
  PrmArgSubProcData d{};
  if (!ReadData(pRec, &d)) {
    DeleteSubEntityProc(pRec);
    return 0;
  }
  if (pOffset == nullptr || (ZERO(pOffset->x) && ZERO(pOffset->y))) return 1;
  d.baseX += pOffset->x;
  d.baseY += pOffset->y;
  return WriteData(pRec, &d);
}

int CRoPrmArgEntitySubProc::RoteRecord(CRoDtbRecord* pRec, const DPoint*, double dAngle) {
  if (!ZERO(dAngle)) DeleteSubEntityProc(pRec);
  return 1;
}

int CRoPrmArgEntitySubProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint*, const DPoint* pFactors, unsigned long) {
  if (pFactors == nullptr || !ZERO(pFactors->x - 1.0) || !ZERO(pFactors->y - 1.0)) DeleteSubEntityProc(pRec);
  return 1;
}

int CRoPrmArgEntitySubProc::MirrRecord(CRoDtbRecord* pRec, const DtLine*, unsigned long) {
  DeleteSubEntityProc(pRec);
  return 1;
}

int CRoPrmArgEntitySubProc::ParmRecord(CRoDtbRecord* pRec, const DPoint*, const DRect*, int, unsigned long) {
  DeleteSubEntityProc(pRec);
  return 1;
}
