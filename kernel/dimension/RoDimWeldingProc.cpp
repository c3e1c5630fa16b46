// The procedure of welding symbol nodes: the block's versions, the upgrade of the single-precision block,
// the transforms that keep the weld size, the node hit test and the name.
#include <cstring>

#include "base/KernelInit.h"
#include "base/RoLocalResource.h"
#include "database/roCalRecord.h"
#include "dimension/RoDimExAttrDetail.h"
#include "dimension/RoDimWelding.h"

IMPLEMENT_DYNCREATE(CRoDimWeldingProc, CRoDimKindProc)

namespace RoDimWeldingProc_detail {

// Offsets of the block's own fields; a version-20 block holds everything up to the welding type.
constexpr size_t kWeldSizeAt = 86, kTypeAt = 94, kNoExtSize = 98;

uint32_t Word(const uint8_t* p, size_t at) {
  uint32_t w;
  std::memcpy(&w, p + at, 4);
  return w;
}

// 1 when the stored block is a readable version-20 block.
bool IsNoExtBlock(const uint8_t* p, size_t size) {
  if (p == nullptr || size < kNoExtSize) return false;
  return !(Word(p, 0) & DIMATTR_INVALID) && Word(p, 8) == DIMWELD_VERSION_NOEXT;
}

}  // namespace RoDimWeldingProc_detail

namespace weldp = RoDimWeldingProc_detail;

const DimKindLayout& CRoDimWeldingProc::KindLayout() const { return DIMWELD_LAYOUT; }

CRoDimEntity* CRoDimWeldingProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimWelding>(*this, pRec);
}

int CRoDimWeldingProc::GetExAttr(CRoDtbRecord* pRec, DimWeldAttr* pAttr) const {
  if (pAttr == nullptr) return 0;
  std::memset(pAttr, 0, sizeof *pAttr);
  if (!IsOwnRecord(pRec)) return 0;
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(GetProcName(), &size));
  if (!weldp::IsNoExtBlock(p, size)) return ReadKindAttr(pRec, pAttr);
  if (!(weldp::Word(p, 0) & DIMATTR_STANDALONE)) pRec->ConditionON(DIM_COND_COMPONENT);
  std::memcpy(pAttr, p, weldp::kNoExtSize);
  pAttr->WeldExtension = 0.0;
  return 1;
}

int CRoDimWeldingProc::SetExAttr(CRoDtbRecord* pRec, const DimWeldAttr* pAttr) {
  if (!IsOwnRecord(pRec)) return 0;
  const DtbBuffer& b = pRec->GetDtbRecordPtr()->exAttr;
  if (!weldp::IsNoExtBlock(b.data, b.length)) return WriteKindAttr(pRec, pAttr);
  if (!(weldp::Word(b.data, 0) & DIMATTR_STANDALONE)) pRec->ConditionON(DIM_COND_COMPONENT);
  if (pAttr == nullptr) return 0;
  DimWeldAttr a = *pAttr;
  a.Version = DIMKIND_VERSION;
  if (!CRoDimEntityProc::SetExAttr(pRec, &a, sizeof a)) SetInvalidAttr(pRec, 1);
  return 1;
}

const char* CRoDimWeldingProc::GetName(CRoDtbRecord* pRec) const {
  DimWeldAttr a;
  if (!GetExAttr(pRec, &a)) return CRoEntityProc::GetName(pRec);
  return CRoLocalResource::ToString(HalcorDLL, KindNameId(reinterpret_cast<const uint8_t*>(&a)));
}

void CRoDimWeldingProc::ConvertFloat(const uint8_t* p, unsigned long size, uint8_t* out) const {
  CRoDimKindProc::ConvertFloat(p, size, out);
  float f;
  std::memcpy(&f, p + 62, 4);
  const double d = f;
  std::memcpy(out + weldp::kWeldSizeAt, &d, 8);
  std::memcpy(out + weldp::kTypeAt, p + 66, 4);
}

// Transforms ---------------------------------------------------------------------------

int CRoDimWeldingProc::CheckTransformed(CRoDtbRecord* pRec) {
  DimWeldAttr a;
  if (!GetExAttr(pRec, &a)) SetInvalidAttr(pRec, 1);
  return 1;
}

int CRoDimWeldingProc::PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) {
  if (pRec == nullptr) return 0;
  if (pRec->GetDtbRecordPtr()->exAttr.length == 0) ReadExAttr(pRec);
  CRoDimensionProc::GetExAttr(pRec);
  if (pOffset != nullptr) roPrllDtbRecord(pOffset, pRec->GetDtbRecordPtr());
  CheckTransformed(pRec);
  return 1;
}

int CRoDimWeldingProc::RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) {
  if (pRec == nullptr) return 0;
  if (pRec->GetDtbRecordPtr()->exAttr.length == 0) ReadExAttr(pRec);
  const int r = CRoEntityProc::RoteRecord(pRec, pCenter, dAngle);
  CheckTransformed(pRec);
  return r;
}

int CRoDimWeldingProc::MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) {
  if (pRec == nullptr) return 0;
  if (pRec->GetDtbRecordPtr()->exAttr.length == 0) ReadExAttr(pRec);
  const int r = CRoEntityProc::MirrRecord(pRec, pAxis, dwFlags);
  CheckTransformed(pRec);
  return r;
}

// The weld size never follows a zoom: only the scale test is made.
int CRoDimWeldingProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors,
                                  unsigned long dwFlags) {
  const int r = CRoDimEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
  if (pRec == nullptr || pFactors == nullptr) return r;
  DimWeldAttr a;
  if (!GetExAttr(pRec, &a)) {
    SetInvalidAttr(pRec, 1);
    return r;
  }
  if ((a.DimAttr & DIMATTR_INVALID) || !(dwFlags & 1u)) return r;
  DPoint s = *pFactors;
  if (!GetZoomScale(pRec, &s)) SetInvalidAttr(pRec, 1);
  return r;
}

int CRoDimWeldingProc::DistCheckPoint(const DPoint*, CRoDtbRecord* pRec, const DPoint*, CRoSch* pSch, double* pDist,
                                      int* pHit) {
  return NodeDistCheckPoint(pRec, pSch, pDist, pHit);
}
