#include "database/RoArrangeParam.h"

#include <cstring>

void CRoArrangeParam::SetIdentity(ArrangeParam* p) {
  std::memset(p, 0, sizeof(ArrangeParam));
  p->layer = 0xFFFF;
  p->zoomX = 1.0;
  p->zoomY = 1.0;
  p->scale = 1.0;
  p->pen = -1;
  p->color = -1;
}

void CRoArrangeParam::SetIdentity() { SetIdentity(this); }

void CRoArrangeParam::Init(CRoFig*, CRoDtb*, const DPoint*) { SetIdentity(); }

int CRoArrangeParam::operator==(const ArrangeParam& other) const {
  // The node-name list and the reserved tail are not part of the placement.
  return std::memcmp(static_cast<const ArrangeParam*>(this), &other, offsetof(ArrangeParam, nodeNames)) == 0 ? 1 : 0;
}

int CRoArrangeParam::IsValid() const {
  CRoArrangeParam identity;
  return (*this == identity) ? 0 : 1;
}
