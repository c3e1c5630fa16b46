// The placement transform's set-up reads the drawing's unit, so it lives
// beside the figure rather than with the record stores.
#include "base/roCalBase.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"

void CRoArrangeParam::Init(CRoFig* pFig, CRoDtb* pDtb, const DPoint* pLayerScale) {
  SetIdentity();
  if (pFig != nullptr) {
    if (const CRoFigInt* fi = pFig->GetFigInt()) Unit = fi->GetUnit();
  }
  if (pDtb != nullptr) {
    ArrangeParam own{};
    if (pDtb->GetArrangeParam(&own) && CRoArrangeParam(own) != CRoArrangeParam()) *this = own;
  }
  if (pLayerScale != nullptr && !(Cond & SMBCOND_PAPERSIZE)) {
    if (!ZERO(1.0 - pLayerScale->x)) {
      Pos.x /= pLayerScale->x;
      Base.x /= pLayerScale->x;
    }
    if (!ZERO(1.0 - pLayerScale->y)) {
      Pos.y /= pLayerScale->y;
      Base.y /= pLayerScale->y;
    }
  }
}
