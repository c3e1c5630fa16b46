// The procedure of serial arc-length dimension node records: its name, a
// point hit that keeps the spans out of node searches and its objects.
#include <cstring>

#include "base/KernelInit.h"
#include "base/RoLocalResource.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "dimension/RoDimALSerial.h"
#include "dimension/RoDimExAttrDetail.h"
#include "figure/RoFig.h"
#include "search/RoSch.h"

IMPLEMENT_DYNCREATE(CRoDimALSerialProc, CRoDimASerialProc)

const char* CRoDimALSerialProc::GetName(CRoDtbRecord* pRec) const {
  DimASerialAttr a;
  if (GetExAttr(pRec, &a)) return CRoLocalResource::ToString(HalcorDLL, 5102);
  return CRoEntityProc::GetName(pRec);
}

CRoDimEntity* CRoDimALSerialProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimALSerial>(*this, pRec);
}

int CRoDimALSerialProc::DistCheckPoint(const DPoint* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                                       double* pDist, int* pHit) {
  const int r = CRoDimASerialProc::DistCheckPoint(pShape, pRec, pRef, pSch, pDist, pHit);
  if (pSch == nullptr || pHit == nullptr || pDist == nullptr) return r;
  if (pSch->GetCmdType() != 0x100000 || *pHit != 0x1000 || *pDist == 1.7e308) return r;
  CRoFig* pFig = pSch->GetFig();
  CRoDtbCtrl* pCtrl = pFig != nullptr ? pFig->GetDtbCtrl() : nullptr;
  if (pCtrl == nullptr) return r;
  // The spans' own hits go; the element after a removed one moves down and is looked at too.
  int i = 0;
  while (i < pSch->GetSchElemCount()) {
    const SchElemRec& e = pSch->GetDataSchElem()[i];
    CRoDtbRecord rec;
    const int no = e.pDtb != nullptr ? e.pDtb->GetDtbNo() : -1;
    const char* proc = nullptr;
    if (no >= 0 && pCtrl->Read(no, e.dwElemNo, &rec) >= 0 && rec.IsNodeTypeDim()) proc = rec.GetEntityProcName();
    if (proc != nullptr && std::strncmp(proc, "CRoDimArcLenProc", 32) == 0) {
      pSch->DeleteSchElem(i, 1);
      continue;
    }
    ++i;
  }
  return r;
}
