// The search of a union's children: the union lends them its layer, pen and
// colour for the time of the search, so it lives beside the search.
#include <algorithm>
#include <iterator>

#include "database/ElemMask.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUnionProc.h"
#include "search/RoSch.h"

// The children are searched as any node's children, under the union's layer
// (unless one is given) and its pen and colour (unless overridden); a lent
// pen or colour opens both masks' pen or colour sets, since the children are
// then seen in the union's. Conditions and masks are put back afterwards.
int CRoUnionProc::DistCheck(const void*, CRoDtbRecord* pRec, const DPoint*, CRoSch* pSch, double* pDist,
                            int* pHit) {
  const _UnionExAttr* u = GetExAttr(pRec);
  if (u == nullptr || pSch == nullptr) return 0;
  CRoDtb* dtb = pRec->GetDtb();
  if (dtb == nullptr) return 0;
  // The record may be the search's own buffer, which the children reuse:
  // everything needed of it is taken first.
  const int pen = u->pen, colour = u->color;
  const int layer = pRec->GetLayNo();
  const DtbRecord node = *pRec->GetDtbRecordPtr();
  const DWORD elemNo = pRec->GetElemNo();

  ArrangeParam saved;
  pSch->GetArrangeParam(&saved);
  ElemMask drawSaved{}, elemSaved{};
  pSch->GetDrawMask(&drawSaved);
  pSch->GetElemMask(&elemSaved);

  ArrangeParam cond = saved;
  if (layer < 0xFFFF && (cond.Cond & SMBCOND_ACTIVELAYER) == 0) {
    cond.Cond |= SMBCOND_ACTIVELAYER;
    cond.LayNo = static_cast<uint16_t>(layer);
  }
  ElemMask drawOpen = drawSaved, elemOpen = elemSaved;
  bool opened = false;
  if (cond.PenNo < 0 && pen >= 0) {
    std::fill(std::begin(drawOpen.pen), std::end(drawOpen.pen), 0xFFFFFFFFu);
    std::fill(std::begin(elemOpen.pen), std::end(elemOpen.pen), 0xFFFFFFFFu);
    cond.PenNo = pen;
    opened = true;
  }
  if (cond.ColorNo < 0 && colour >= 0) {
    std::fill(std::begin(drawOpen.colorNo), std::end(drawOpen.colorNo), 0xFFFFFFFFu);
    std::fill(std::begin(elemOpen.colorNo), std::end(elemOpen.colorNo), 0xFFFFFFFFu);
    cond.ColorNo = colour;
    opened = true;
  }
  pSch->SetArrangeParam(&cond);
  if (opened) {
    pSch->SetDrawMask(&drawOpen);
    pSch->SetElemMask(&elemOpen);
  }
  double least = SCH_FAR;
  int flags = 0;
  const DWORD loopFlags = pSch->GetSchElemEntryCheckFunc() != nullptr ? DTB_LOOP_FULL : 0;
  CRoSch::NodeChildCheck(loopFlags, dtb, elemNo, &node, pSch, &least, &flags);
  if (opened) {
    pSch->SetDrawMask(&drawSaved);
    pSch->SetElemMask(&elemSaved);
  }
  pSch->SetArrangeParam(&saved);
  if (pDist != nullptr) *pDist = least;
  if (pHit != nullptr) *pHit = flags;
  return 1;
}
