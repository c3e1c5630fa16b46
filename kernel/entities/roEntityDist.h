// What the area records' procedures (hatchings, pictures) share in their
// distance operations: the answer, the layer scale and the bodies that both
// procedures use unchanged.
#pragma once

#include "database/RoArrangeParam.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "entities/roArrangeUtil.h"
#include "figure/RoFig.h"
#include "search/RoSch.h"

namespace roEntityDist {

inline void Answer(double* pDist, int* pHit, double d, int flags) {
  if (pDist != nullptr) *pDist = d;
  if (pHit != nullptr) *pHit = flags;
}

// The scale of a layer; (1, 1) for none or a zero factor.
inline DPoint LayerScale(CRoFig* fig, int layer) { return roArrangeUtil::ArrLayerScale(fig, layer); }

// Arcs and ellipses are no search shapes of area records: far, flag 16.
inline int FarCurve(double* pDist, int* pHit) {
  Answer(pDist, pHit, SCH_FAR, 16);
  return 1;
}

// The whole record is always taken.
inline int All(double* pDist, int* pHit) {
  Answer(pDist, pHit, 0, 0x1000);
  return 1;
}

// Resolves the record into plain records of its own store, under the
// placements of its parents.
inline int ChangeEasyNode(CRoEntityProc* proc, CRoDtbRecord* pRec) {
  if (pRec == nullptr) return 1;
  CRoArrangeParam t;
  CRoDtbRecord::GetArrangeParamFather(pRec, &t);
  CRoFig* fig = pRec->GetFig();
  proc->Resolve(pRec, &t, fig != nullptr ? fig->GetDtbCtrl() : nullptr, pRec->GetDtbNo());
  return 1;
}

}  // namespace roEntityDist
