// The union procedure.
#include "database/RoUnionProc.h"

#include "base/KernelInit.h"
#include "base/RoLocalResource.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtbRecordObj.h"

IMPLEMENT_DYNCREATE(CRoUnionProc, CRoEntityProc)

namespace RoUnionProc_detail {
constexpr uint32_t kLayerGiven = 0x4000;
}  // namespace RoUnionProc_detail

_UnionExAttr* CRoUnionProc::GetExAttr(CRoDtbRecord* pRec) {
  if (pRec == nullptr) return nullptr;
  CRoEntityProc* pProc = CRoDtbRecord::GetSiEntityProc(pRec->GetDtbRecordPtr());
  if (pProc == nullptr || !pProc->IsKindOf(RUNTIME_CLASS(CRoUnionProc))) return nullptr;
  DtbRecord* r = pRec->GetDtbRecordPtr();
  if (r->exAttr.data == nullptr || r->exAttr.length < sizeof(_UnionExAttr)) return nullptr;
  return reinterpret_cast<_UnionExAttr*>(r->exAttr.data);
}

int CRoUnionProc::PrllRecord(CRoDtbRecord*, const DPoint*) { return 0; }

int CRoUnionProc::SetLineAttrRecord(CRoDtbRecord* pRec, const LinAttr* pAttr) {
  _UnionExAttr* u = GetExAttr(pRec);
  if (u == nullptr || pAttr == nullptr) return 0;
  u->pen = pAttr->pen;
  u->color = pAttr->color;
  u->lineStyle = pAttr->style;
  return 1;
}

// SetUseStyle reads the style tables and is defined beside them
// (figure/RoUnionProcStyle.cpp).

const char* CRoUnionProc::GetName(CRoDtbRecord*) const { return CRoLocalResource::ToString(HalcorDLL, 5036); }

int CRoUnionProc::CanParm(CRoDtbRecord*) { return 1; }

// MaskTest reads the element mask and is defined beside it
// (search/RoUnionMaskTest.cpp).

// DistCheck searches the children under the union's conditions and is
// defined beside the search (search/RoUnionDistCheck.cpp).

int CRoUnionProc::DistCheckPoint(const DPoint* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                                 double* pDist, int* pHit) {
  return DistCheck(pShape, pRec, pRef, pSch, pDist, pHit);
}

int CRoUnionProc::DistCheckRect(const DRect* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                                double* pDist, int* pHit) {
  return DistCheck(pShape, pRec, pRef, pSch, pDist, pHit);
}

int CRoUnionProc::DistCheckPolyLine(const DtPolyLine* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                                    double* pDist, int* pHit) {
  return DistCheck(pShape, pRec, pRef, pSch, pDist, pHit);
}

int CRoUnionProc::DistCheckAll(CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist, int* pHit) {
  return DistCheck(nullptr, pRec, pRef, pSch, pDist, pHit);
}

// DrawElem draws the children under the union's attributes and is defined
// beside the view control (view/RoUnionDraw.cpp).

int CRoUnionProc::TemplateCheck(CRoDtbRecord* pRec, unsigned long*, ArrangeParam* pCond) {
  const _UnionExAttr* u = GetExAttr(pRec);
  if (u == nullptr || pCond == nullptr) return 0;
  const int nLayer = pRec->GetLayNo();
  if (nLayer < 0xFFFF && (pCond->Cond & RoUnionProc_detail::kLayerGiven) == 0) {
    pCond->Cond |= RoUnionProc_detail::kLayerGiven;
    pCond->LayNo = static_cast<uint16_t>(nLayer);
  }
  const int32_t pen = u->pen;
  const int32_t color = u->color;
  if (pCond->PenNo < 0 && pen >= 0) pCond->PenNo = pen;
  if (pCond->ColorNo < 0 && color >= 0) pCond->ColorNo = color;
  return 0;
}
