// Procedures of radius and diameter dimension nodes: their versions, uniform zoom only, the node hit test.
#include <cmath>

#include "base/roCalBase.h"
#include "dimension/RoDimExAttrDetail.h"
#include "dimension/RoDimRadial.h"

IMPLEMENT_DYNCREATE(CRoDimRadiusProc, CRoDimKindProc)
IMPLEMENT_DYNCREATE(CRoDimDiameterProc, CRoDimRadiusProc)

const DimKindLayout& CRoDimRadiusProc::KindLayout() const {
  static const DimKindLayout l{86, 30, DIMRADIUS_VERSION_LEADER3, 1, 20, 62, 84};
  return l;
}

const DimKindLayout& CRoDimDiameterProc::KindLayout() const {
  static const DimKindLayout l{86, 30, 0, 1, 20, 62, 84};
  return l;
}

CRoDimEntity* CRoDimRadiusProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimRadius>(*this, pRec);
}

CRoDimEntity* CRoDimDiameterProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimDiameter>(*this, pRec);
}

int CRoDimRadiusProc::GetZoomScale(CRoDtbRecord*, DPoint* pScale) {
  if (pScale == nullptr) return 0;
  const int same = EQSCALE(pScale->x, pScale->y) ? 1 : 0;
  pScale->x = pScale->y = std::fmin(pScale->x, pScale->y);
  return same;
}

int CRoDimRadiusProc::ZoomKindAttr(uint8_t* block, const DPoint& scale) const {
  ZoomHeadChars(block, scale);
  return 1;
}

int CRoDimRadiusProc::DistCheckPoint(const DPoint*, CRoDtbRecord* pRec, const DPoint*, CRoSch* pSch, double* pDist,
                                     int* pHit) {
  return NodeDistCheckPoint(pRec, pSch, pDist, pHit);
}
