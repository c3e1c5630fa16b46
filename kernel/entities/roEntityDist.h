// What the area records' procedures (hatchings, pictures) share in their
// distance operations: the answer, the layer scale and the bodies that both
// procedures use unchanged.
#pragma once

#include "database/RoArrangeParam.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "entities/roArrangeUtil.h"
#include "database/RoDtb.h"
#include "figure/RoFig.h"
#include "figure/RoLayerCtrl.h"
#include "search/RoSch.h"
#include "view/RoViewCtrl.h"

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

// An area record (hatching, picture) made ready to be resolved under a
// placement: the placement's position in the units of the record's layer
// when it has no layer of its own inside a part, the record arranged, its
// layer settled on the destination drawing and, for paper sizes, the record
// zoomed about the position by the inverse of that layer's scale. Returns
// the settled layer.
template <class Area>
uint32_t ArrangeForResolve(Area& area, uint32_t layer, const ArrangeParam& param, CRoFig* fig, CRoFig* dstFig) {
  CRoArrangeParam place;
  place = param;
  if (place.LayNo == 0xFFFF && place.Level > 0) {
    const DPoint s = LayerScale(fig, static_cast<int>(layer));
    place.Pos = DPoint{place.Pos.x / s.x, place.Pos.y / s.y};
  }
  area.Arrange(&place);
  if ((param.Cond & SMBCOND_ACTIVELAYER) && param.LayNo < 0xFFFF) {
    layer = param.LayNo;
  } else if (layer == 0xFFFF) {
    const CRoLayerCtrl* layers = dstFig != nullptr ? dstFig->GetLayerCtrl() : nullptr;
    layer = static_cast<uint32_t>(layers != nullptr ? layers->GetActive() : -1);
  }
  if (param.Cond & SMBCOND_PAPERSIZE) {
    const DPoint s = LayerScale(dstFig, static_cast<int>(layer));
    const DPoint f{1 / s.x, 1 / s.y};
    area.Zoom(&param.Pos, &f);
  }
  return layer;
}

// The resolved node takes the place of record pRec in its father's chain:
// linked after it, the record deleted, the store's innermost open node
// opened again when it is that father (so later writes go into it), and an
// undo record of the node's insertion.
inline void TakePlace(CRoDtbCtrl* dst, int dstNo, CRoDtbRecord* pRec, int node, CRoViewCtrl* vc) {
  const DWORD father = pRec->GetLinkFather();
  dst->InsertLink(dstNo, father, pRec->GetElemNo(), static_cast<DWORD>(node));
  dst->Delete(*pRec);
  CRoDtb* dtb = dst->GetPtr(dstNo);
  if (dtb != nullptr && father != 0 && dtb->GetNodeBeginLevel() > 0 && dtb->GetNodeInfoLinkFather(-1) == father) {
    dtb->EndNode(-1);
    dtb->BeginNode(father);
  }
  if (vc != nullptr) vc->PutUndoRec(1, dstNo, node, -1);
}

}  // namespace roEntityDist
