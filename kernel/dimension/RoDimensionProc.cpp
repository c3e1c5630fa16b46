// Dimension node procedure.
#include "dimension/RoDimensionProc.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "base/roCalBase.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "dimension/RoDimExAttrDetail.h"
#include "dimension/RoDimUnknown.h"
#include "dimension/RoDimension.h"
#include "figure/RoFig.h"
#include "search/RoSch.h"

IMPLEMENT_DYNCREATE(CRoDimensionProc, CRoDimEntityProc)

namespace {

constexpr const char* kNodeProcs[] = {
    "CRoDimensionProc",   "CRoDimALSerialProc", "CRoDimArcLenProc",     "CRoDimArcProc",    "CRoDimASerialProc",
    "CRoDimDiameterProc", "CRoDimFinishProc",   "CRoDimGToleranceProc", "CRoDimLeaderProc", "CRoDimLineProc",
    "CRoDimLSerialProc",  "CRoDimRadiusProc",   "CRoDimSRPartProc",     "CRoDimSRProc",
};
constexpr const char* kPartProcs[] = {
    "CRoDimEntityProc", "CRoDimArcMarkEntProc", "CRoDimExtLineProc", "CRoDimSRLeaderProc",
    "CRoDimTextProc",   "CRoDimTipArrowProc",   "CRoDimMarkEntProc", "CRoDimMarkTextProc",
};

int InList(const char* pszName, const char* const* list, size_t n) {
  if (pszName == nullptr) return 0;
  for (size_t i = 0; i < n; ++i)
    if (std::strncmp(pszName, list[i], 32) == 0) return 1;
  return 0;
}

// The stored procedure name of a record (bit 31 set), else null.
const char* StoredProcName(const CRoDtbRecord* pRec, char* buf) {
  if ((pRec->GetCondition() & DIM_COND_PROCEDURE) == 0) return nullptr;
  std::memset(buf, 0, 33);
  std::memcpy(buf, pRec->GetDtbRecordPtr()->exAttrName, 32);
  return buf[0] != 0 ? buf : nullptr;
}

struct ResolveContext {
  const ArrangeParam* pParam;
  CRoDtbCtrl* pDst;
  int nDstNo;
  int bFailed;
};

int ResolveChildProc(DWORD, CRoDtbRecord* pRec, LONG_PTR lParam) {
  auto* ctx = reinterpret_cast<ResolveContext*>(lParam);
  CRoDtbRecord rec(*pRec);
  if (rec.Resolve(ctx->pDst, ctx->nDstNo, ctx->pParam) <= 0) ctx->bFailed = 1;
  return 0;
}

}  // namespace

int CRoDimensionProc::IsNodeProcName(const char* pszName) { return InList(pszName, kNodeProcs, std::size(kNodeProcs)); }

int CRoDimensionProc::IsPartProcName(const char* pszName) { return InList(pszName, kPartProcs, std::size(kPartProcs)); }

// Objects and blocks -------------------------------------------------------------

CRoDimEntity* CRoDimensionProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimension>(*this, pRec);
}

const void* CRoDimensionProc::GetExAttr(CRoDtbRecord* pRec) {
  const void* p = CRoDimEntityProc::GetExAttr(pRec);
  if (pRec != nullptr && pRec->IsNodeType() && !(GetDimAttr(pRec) & DIMATTR_STANDALONE) && p != nullptr)
    pRec->ConditionON(DIM_COND_COMPONENT);
  return p;
}

int CRoDimensionProc::GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) {
  const int r = CRoDimEntityProc::GetExAttr(pRec, pOut, dwOutSize);
  if (pRec != nullptr && pRec->IsNodeType() && IsOwnRecord(pRec) && !(GetDimAttr(pRec) & DIMATTR_STANDALONE))
    pRec->ConditionON(DIM_COND_COMPONENT);
  return r;
}

// Validity -----------------------------------------------------------------------

int CRoDimensionProc::CheckChildProc(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
  if (lData == 0) return -1;
  // A node counts by its children, whatever the node itself. The data is the
  // depth: levels are one byte, so a deeper walk follows links that loop.
  if (pRec->IsNodeType()) {
    if (pRec->GetLinkChild() == 0 || lData > 256) return 0;
    const int r = pRec->LoopChildLink(0x400, CheckChildProc, lData + 1);
    return r < 0 ? r : 0;
  }
  if (pRec->IsDelete() || pRec->IsNoDisp()) return 0;
  return -100;
}

int CRoDimensionProc::IsValid(CRoDtbRecord* pRec) {
  if (CRoDimEntityProc::IsValid(pRec) == 0) return 0;
  CRoDtbRecord father;
  if (GetParentRecord(pRec, &father) && father.IsNodeType() && father.IsNodeTypeDim()) return 1;
  if (!pRec->IsNodeType()) return 0;
  if (pRec->GetLinkChild() == 0) return 0;
  return pRec->LoopChildLink(0x400, CheckChildProc, 1) == -100 ? 1 : 0;
}

// Unknown dimensions -------------------------------------------------------------

int CRoDimensionProc::ChangeEasyNode(CRoDtbRecord* pRec) {
  CRoDimUnknown::ChangeToUnknown(pRec, 1);
  return 1;
}

int CRoDimensionProc::AskModifyType(CRoDtbRecord* pRec, int nType) {
  if (nType == 0) CRoDimUnknown::ChangeToUnknown(pRec, 0);
  return 0;
}

// Explode ------------------------------------------------------------------------

int CRoDimensionProc::ResolveDimChild(CRoDtbRecord* pRec, const ArrangeParam* pParam, CRoDtbCtrl* pDst, int nDstNo,
                                      int bWithAttr) {
  if (pRec == nullptr || !pRec->IsNodeType()) return 0;
  ResolveContext ctx{pParam, pDst, nDstNo, 0};
  int ok = 1;
  if (pRec->GetLinkChild() != 0 && pRec->LoopChildLink(0x400, ResolveChildProc, reinterpret_cast<LONG_PTR>(&ctx)) < 0)
    ok = 0;
  if (bWithAttr && pRec->GetLinkAttr() != 0 &&
      pRec->LoopAttrLink(0x400, ResolveChildProc, reinterpret_cast<LONG_PTR>(&ctx)) < 0)
    ok = 0;
  return ok && !ctx.bFailed ? 1 : 0;
}

int CRoDimensionProc::Resolve(CRoDtbRecord* pRec, const ArrangeParam* pParam, CRoDtbCtrl* pDst, int nDstNo) {
  if (pRec == nullptr || pParam == nullptr) return 0;
  if (pParam->Cond & 0x80) return 0;
  CRoDtbCtrl* pSrc = pRec->GetFig() != nullptr ? pRec->GetFig()->GetDtbCtrl() : nullptr;
  if (pDst == nullptr) pDst = pSrc;
  if (pDst == nullptr) return 0;
  if (nDstNo < 0) nDstNo = pRec->GetDtbNo();
  const bool same = pDst == pSrc && nDstNo == pRec->GetDtbNo();
  if (!same) {
    CRoDtbRecord node(*pRec);
    node.ClearExAttr();
    node.ConditionOFF(DIM_COND_KINDBITS);
    node.GetDtbRecordPtr()->layer = 0xFFFF;
    node.SetElemNo(0);
    node.GetDtbRecordPtr()->kind.node.child = 0;
    node.GetDtbRecordPtr()->kind.node.attribute = 0;
    const int no = pDst->Write(nDstNo, node);
    if (no <= 0) return 0;
    node.Draw(0);
    const int depth = pDst->NodeBegin(nDstNo, static_cast<DWORD>(no));
    const int r = ResolveDimChild(pRec, pParam, pDst, nDstNo, 1);
    if (depth > 0) pDst->NodeEnd(nDstNo, depth);
    return r;
  }
  const int depth = pDst->NodeBegin(nDstNo, pRec->GetElemNo());
  const int r = ResolveDimChild(pRec, pParam, pDst, nDstNo, 1);
  if (depth > 0) pDst->NodeEnd(nDstNo, depth);
  CRoDtbRecord node;
  if (pDst->Read(nDstNo, pRec->GetElemNo(), &node) >= 0) {
    node.ClearExAttr();
    node.ConditionOFF(DIM_COND_KINDBITS);
    node.GetDtbRecordPtr()->layer = 0xFFFF;
    pDst->UpdateRecord(node, 0, 1);
    *pRec = node;
  }
  return r;
}

// Hit tests ----------------------------------------------------------------------

int CRoDimensionProc::DistCheckPoint(const DPoint*, CRoDtbRecord* pRec, const DPoint*, CRoSch* pSch, double* pDist,
                                     int* pHit) {
  if (pRec == nullptr || pSch == nullptr || pDist == nullptr || pHit == nullptr) return 0;
  int bSet = 0;
  if ((pSch->GetCmdType() & 0x100000) && (GetDimAttr(pRec) & DIMATTR_STANDALONE) && !(pSch->GetSchCond() & 1)) {
    pSch->SetSchCond(pSch->GetSchCond() | 1);
    bSet = 1;
  }
  CRoSch::NodeChildCheck(0, pRec->GetDtb(), pRec->GetElemNo(), pRec->GetDtbRecordPtr(), pSch, pDist, pHit);
  if (bSet) {
    pSch->SetSchCond(pSch->GetSchCond() & ~1u);
    *pHit |= 0x1000;
  }
  return 1;
}

int CRoDimensionProc::DistCheckRect(const DRect* pShape, CRoDtbRecord* pRec, const DPoint*, CRoSch* pSch, double* pDist,
                                    int* pHit) {
  if (pShape == nullptr || pRec == nullptr || pSch == nullptr) return 0;
  if (pSch->GetCmdType() != 0x2000000) return 0;
  if (!(GetDimAttr(pRec) & DIMATTR_STANDALONE)) return 0;
  DRect ext{DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
  if (!pRec->GetMaxRect(&ext, 0, 0, nullptr, nullptr)) return 0;
  DRect s{std::fmin(pShape->minX, pShape->maxX), std::fmin(pShape->minY, pShape->maxY),
          std::fmax(pShape->minX, pShape->maxX), std::fmax(pShape->minY, pShape->maxY)};
  if (ext.minX > ext.maxX || ext.minY > ext.maxY) return 0;
  if (ZERO(s.maxX - s.minX) || ZERO(s.maxY - s.minY) || ZERO(ext.maxX - ext.minX) || ZERO(ext.maxY - ext.minY))
    return 0;
  if (ext.minX >= s.minX && ext.maxX <= s.maxX && ext.minY >= s.minY && ext.maxY <= s.maxY) {
    if (pDist != nullptr) *pDist = 0.0;
    if (pHit != nullptr) *pHit |= 0x1000;
    return 1;
  }
  return 0;
}

// Cleaning before a save ---------------------------------------------------------

int CRoDimensionProc::SerialDistCheckPoint(CRoDtbRecord* pRec, CRoSch* pSch, double* pDist, int* pHit) {
  if (pRec == nullptr || pSch == nullptr || pDist == nullptr || pHit == nullptr) return 0;
  CRoSch::NodeChildCheck(0, pRec->GetDtb(), pRec->GetElemNo(), pRec->GetDtbRecordPtr(), pSch, pDist, pHit);
  if (!(pSch->GetCmdType() & 0x100000)) return 1;
  // The node-child check reports "nothing near" with bit 4 of the result.
  if (*pHit & 16) {
    if (pRec->GetCondition() & 0x7FFF0000 & pSch->GetCmdType()) *pHit = 0x1000;
    return 1;
  }
  if (pSch->GetSchCond() & 1) return 1;
  CRoFig* pFig = pRec->GetFig();
  CRoDtbRecord again;
  if (pFig == nullptr || pFig->GetDtbCtrl() == nullptr ||
      pFig->GetDtbCtrl()->Read(pRec->GetDtbNo(), pRec->GetElemNo(), &again) < 0)
    return 1;
  pSch->SetSchCond(pSch->GetSchCond() | 1);
  *pHit = 0;
  CRoSch::NodeChildCheck(0, again.GetDtb(), again.GetElemNo(), again.GetDtbRecordPtr(), pSch, pDist, pHit);
  pSch->SetSchCond(pSch->GetSchCond() & ~1u);
  *pHit |= 0x1000;
  return 1;
}

int CRoDimensionProc::PreFigSaveProc(DWORD, CRoDtbRecord* pRec, LONG_PTR lFig) {
  auto* pFig = reinterpret_cast<CRoFig*>(lFig);
  if (pRec == nullptr || pRec->IsDelete()) return 0;
  CRoDtbCtrl* pCtrl = pFig != nullptr ? pFig->GetDtbCtrl() : nullptr;
  if (pCtrl == nullptr) return 0;
  char buf[33];
  const char* name = StoredProcName(pRec, buf);
  CRoDimEntityProc* pProc = GetRecordProc(pRec);
  if (!pRec->IsNodeType()) {
    if (pProc != nullptr) {
      CRoDtbRecord father;
      CRoDimEntityProc* pFatherProc = pProc->GetParentProc(pRec, &father);
      const bool inDim =
          pFatherProc != nullptr && father.IsNodeTypeDim() && pFatherProc->IsKindOf(RUNTIME_CLASS(CRoDimensionProc));
      if (!inDim) {
        pRec->DelEntityProc(name);
        pCtrl->UpdateRecord(*pRec, 1, 1);
      }
    } else if (IsPartProcName(name)) {
      pRec->ClearExAttr();
      pCtrl->UpdateRecord(*pRec, 1, 1);
    }
    return 0;
  }
  if (pRec->IsNodeTypeGrp()) {
    // Levels are one byte: a deeper walk follows links that loop.
    thread_local int depth = 0;
    if (pRec->GetLinkChild() == 0 || depth > 256) return 0;
    struct Nested {
      int& d;
      explicit Nested(int& v) : d(++v) {}
      ~Nested() { --d; }
    } nested(depth);
    pRec->LoopChildLink(0x400, PreFigSaveProc, lFig);
    return 0;
  }
  if (!pRec->IsNodeTypeDim()) return 0;
  if (pProc != nullptr && pProc->IsKindOf(RUNTIME_CLASS(CRoDimensionProc))) {
    CRoDimEntity* pObj = pProc->CreateDimObject(pRec);
    int bad = 1;
    if (pObj != nullptr && pObj->IsKindOf(RUNTIME_CLASS(CRoDimension))) {
      pObj->Init(pFig);
      bad = pObj->Read(pCtrl, pRec->GetDtbNo(), pRec->GetElemNo()) < 0 || (pObj->GetDimAttr() & DIMATTR_INVALID);
    }
    delete pObj;
    if (bad) pProc->ChangeEasyNode(pRec);
  } else if (pProc == nullptr && IsNodeProcName(name)) {
    pRec->ClearExAttr();
    pCtrl->UpdateRecord(*pRec, 1, 1);
  }
  return 0;
}

namespace {

struct SaveContext {
  CRoFig* pFig;
  CRoDtbCtrl* pCtrl;
};

int PreFigSaveStore(CRoDtb* pDtb, LONG_PTR lData) {
  auto* ctx = reinterpret_cast<SaveContext*>(lData);
  // The top-level records first, collected: the visitor rewrites the store.
  std::vector<DWORD> top;
  for (DWORD a = 1; a <= static_cast<DWORD>(pDtb->GetRecordCount()); ++a) {
    CRoDtbRecord rec;
    if (ctx->pCtrl->Read(pDtb->GetDtbNo(), a, &rec) < 0) continue;
    if (rec.IsDelete() || rec.GetLevel() != 0 || rec.IsAttrType()) continue;
    top.push_back(a);
  }
  for (DWORD a : top) {
    CRoDtbRecord rec;
    if (ctx->pCtrl->Read(pDtb->GetDtbNo(), a, &rec) < 0 || rec.IsDelete()) continue;
    CRoDimensionProc::PreFigSaveProc(0x500, &rec, reinterpret_cast<LONG_PTR>(ctx->pFig));
  }
  return 0;
}

}  // namespace

int CRoDimensionProc::OnPreFigSave(CRoFig* pFig, const char*) {
  if (std::strcmp(GetRuntimeClass()->m_lpszClassName, "CRoDimensionProc") != 0) return 0;
  if (pFig == nullptr || pFig->GetDtbCtrl() == nullptr) return 0;
  SaveContext ctx{pFig, pFig->GetDtbCtrl()};
  pFig->GetDtbCtrl()->DtbLoop(0x201, PreFigSaveStore, reinterpret_cast<LONG_PTR>(&ctx));
  return 0;
}
