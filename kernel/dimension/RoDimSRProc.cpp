// Procedures of cumulative dimension nodes and of their value parts: block access, upgrade, name, zoom,
// hits, and what deleting a value does to its dimension.
#include <cstring>
#include <memory>

#include "database/RoDtbCtrl.h"
#include "dimension/RoDimExAttrDetail.h"
#include "dimension/RoDimSR.h"
#include "figure/RoFig.h"

IMPLEMENT_DYNCREATE(CRoDimSRPartProc, CRoDimensionProc)
IMPLEMENT_DYNCREATE(CRoDimSRProc, CRoDimKindProc)

namespace RoDimSRProc_detail {

const DimKindLayout kSR{86, 30, 0, DIMKIND_OLD_10, 20, 62, 84};

struct PartCount {
  int children = 0;
  int parts = 0;
  int hidden = 0;
};

}  // namespace RoDimSRProc_detail

using namespace RoDimSRProc_detail;

// Cumulative dimension ------------------------------------------------------------

const DimKindLayout& CRoDimSRProc::KindLayout() const { return kSR; }

CRoDimEntity* CRoDimSRProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimSR>(*this, pRec);
}

void CRoDimSRProc::ConvertOld(const uint8_t* p, uint32_t version, uint8_t* out) const {
  CRoDimKindProc::ConvertOld(p, version, out);
  std::memcpy(out + 8, &kSR.current, 4);
}

int CRoDimSRProc::ZoomKindAttr(uint8_t* block, const DPoint& scale) const {
  ZoomHeadChars(block, scale);
  return 1;
}

int CRoDimSRProc::DistCheckPoint(const DPoint* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                                 double* pDist, int* pHit) {
  return SerialDistCheckPoint(pRec, pSch, pDist, pHit);
}

// Value parts ---------------------------------------------------------------------

CRoDimEntity* CRoDimSRPartProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimSRPart>(*this, pRec);
}

int CRoDimSRPartProc::GetZoomScale(CRoDtbRecord*, DPoint*) { return 1; }

const void* CRoDimSRPartProc::GetExAttr(CRoDtbRecord* pRec) { return PlainExAttr(pRec); }

int CRoDimSRPartProc::GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) {
  return PlainExAttr(pRec, pOut, dwOutSize);
}

int CRoDimSRPartProc::GetExAttr(CRoDtbRecord* pRec, DimSRPartAttr* pOut) const {
  if (pOut == nullptr) return 0;
  std::memset(pOut, 0, sizeof *pOut);
  if (!IsOwnRecord(pRec)) return 0;
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(pRec->GetExAttr(GetProcName(), &size));
  if (p == nullptr || size < 4) return 0;
  const uint32_t word = dimexattr::WordAt(p, size, 0);
  if (!(word & DIMATTR_STANDALONE)) pRec->ConditionON(DIM_COND_COMPONENT);
  pOut->DimAttr = word;
  if (word & DIMATTR_INVALID) return 1;
  const uint32_t version = dimexattr::WordAt(p, size, 8);
  if (version >= 1 && version < DIMSRPART_VERSION) return 0;
  pOut->Version = version;
  if (version != DIMSRPART_VERSION || size < sizeof *pOut) return 0;
  std::memcpy(pOut, p, sizeof *pOut);
  return 1;
}

int CRoDimSRPartProc::SetExAttr(CRoDtbRecord* pRec, const DimSRPartAttr* pAttr) {
  if (IsOwnRecord(pRec)) {
    const DtbBuffer& b = pRec->GetDtbRecordPtr()->exAttr;
    if (b.data != nullptr && b.length >= 4 && !(dimexattr::WordAt(b.data, b.length, 0) & DIMATTR_STANDALONE))
      pRec->ConditionON(DIM_COND_COMPONENT);
  }
  return dimexattr::WriteCurrentInPlace(*this, pRec, pAttr, 8, DIMSRPART_VERSION);
}

int CRoDimSRPartProc::DtbDeleteFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lParam) {
  auto* c = reinterpret_cast<PartCount*>(lParam);
  if (pRec == nullptr || c == nullptr) return -1;
  ++c->children;
  if (!pRec->IsNodeType()) return 0;
  CRoDimEntityProc* p = GetRecordProc(pRec);
  if (p == nullptr || !p->IsKindOf(RUNTIME_CLASS(CRoDimSRPartProc))) return 0;
  ++c->parts;
  if (pRec->IsNoDisp()) ++c->hidden;
  return 0;
}

int CRoDimSRPartProc::DtbDeleteFunc2(DWORD, CRoDtbRecord* pRec, LONG_PTR lParam) {
  auto* pCtrl = reinterpret_cast<CRoDtbCtrl*>(lParam);
  if (pRec == nullptr || pCtrl == nullptr) return -1;
  CRoDtbRecord copy(*pRec);
  copy.ConditionON(DTB_COND_NODISP);
  pCtrl->UpdateRecord(copy, 1, 1);
  if (pRec->IsNodeType()) pRec->LoopChildLink(0, DtbDeleteFunc2, lParam);
  return 0;
}

void CRoDimSRPartProc::RebuildParent(CRoDtbCtrl* pCtrl, int nDtbNo, DWORD dwNode) {
  CRoDtbRecord node;
  if (pCtrl->Read(nDtbNo, dwNode, &node) < 0 || node.IsDelete()) return;
  CRoDimEntityProc* proc = GetRecordProc(&node);
  if (proc == nullptr) return;
  std::unique_ptr<CRoDimEntity> obj(proc->CreateDimObject(&node));
  auto* sr = dynamic_cast<CRoDimSR*>(obj.get());
  if (sr == nullptr || sr->Read(pCtrl, nDtbNo, dwNode) < 0) return;
  DimInfo di;
  if (!sr->GetDimInfo(&di)) return;
  if (sr->ModifyDimension(di, 0)) sr->Update(pCtrl);
}

int CRoDimSRPartProc::DtbDelete(CRoDtbRecord* pRec) {
  if (pRec == nullptr) return 1;
  CRoFig* pFig = pRec->GetFig();
  CRoDtbCtrl* pCtrl = pFig != nullptr ? pFig->GetDtbCtrl() : nullptr;
  if (pCtrl == nullptr) return 1;
  CRoDtbRecord parent;
  if (!GetParentRecord(pRec, &parent) || !parent.IsNodeType()) return 1;
  CRoDimEntityProc* pp = GetRecordProc(&parent);
  if (pp == nullptr || !pp->IsKindOf(RUNTIME_CLASS(CRoDimSRProc))) return 1;
  const int no = pRec->GetDtbNo();
  const DWORD node = parent.GetElemNo();
  PartCount c;
  parent.LoopChildLink(1024, DtbDeleteFunc, reinterpret_cast<LONG_PTR>(&c));
  // Counted with the record still among the children. A dimension of this one part goes with it, so that
  // no dimension node without parts stays behind.
  if (c.parts <= 1 || c.parts - c.hidden <= 1) {
    // A cumulative dimension with fewer than two visible values disappears whole.
    pRec->DelEntityProc(GetProcName());
    CRoDtbRecord self(*pRec);
    pCtrl->Delete(self);
    pCtrl->Delete(parent);
    return 1;
  }
  DimSRPartAttr own;
  DimSRAttr top;
  auto* srProc = static_cast<CRoDimSRProc*>(pp);
  const bool origin = GetExAttr(pRec, &own) && (own.DimAttr & DIMSR_ORIGIN);
  if (origin && srProc->GetExAttr(&parent, &top) && !(top.DimAttr & DIMSR_OLDSTYLE)) {
    // The origin stays as the hidden station of value 0.
    CRoDtbRecord copy(*pRec);
    copy.ConditionON(DTB_COND_NODISP);
    pCtrl->UpdateRecord(copy, 1, 1);
    copy.LoopChildLink(0, DtbDeleteFunc2, reinterpret_cast<LONG_PTR>(pCtrl));
    RebuildParent(pCtrl, no, node);
    return 0;
  }
  CRoDtbRecord copy(*pRec);
  copy.DelEntityProc(GetProcName());
  pCtrl->Delete(copy);
  RebuildParent(pCtrl, no, node);
  return 1;
}
