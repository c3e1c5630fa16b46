// Dimension part record procedure.
#include "dimension/RoDimEntityProc.h"

#include <cmath>
#include <cstring>
#include <new>

#include "base/roCalBase.h"
#include "geometry/DtRect.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoEntityRegistry.h"
#include "dimension/RoDimEntity.h"
#include "dimension/RoDimExAttrDetail.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimUnknown.h"
#include "dimension/RoDimension.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayerCtrl.h"
#include "search/RoSch.h"

IMPLEMENT_DYNCREATE(CRoDimEntityProc, CRoEntityProc)

namespace {

constexpr DWORD kArrangeAdjustOnly = 0x80;
constexpr DWORD kArrangePaperSize = 0x100;
constexpr DWORD kArrangeStyle = 0x200;
constexpr DWORD kArrangeActiveLayer = 0x4000;

uint32_t FirstWord(const void* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

// The context of a stretch of a dimension line over its siblings.
struct ParmContext {
  int nEnd;
  DPoint offset;
  int bOffset;
  DtLine line;             // the stretched line, or the leader's last segment
  unsigned long lineAttr;  // its attribute word
  unsigned long flags;
  int bLeader;
};

// The text of a stretched dimension: its value follows the stretch, and a
// text kept centred moves by half the stretch.
void ParmText(CRoDtbRecord* pRec, CRoDimEntityProc* pProc, const ParmContext* ctx) {
  CRoDimEntity* obj = pProc->CreateDimObject(pRec);
  if (obj == nullptr || !obj->IsKindOf(RUNTIME_CLASS(CRoDimText))) {
    delete obj;
    return;
  }
  auto* t = static_cast<CRoDimText*>(obj);
  const DPoint d = ctx->offset;
  bool changed = false;
  if (ctx->bLeader) {
    DtLine seg = ctx->line;
    DPoint& moving = ctx->nEnd ? seg.end : seg.start;
    moving = DPoint{moving.x + d.x, moving.y + d.y};
    int flipped = 0;
    const int mode = (t->GetTextAttrWord() & 0x2000) ? 1 : 0;
    const double a =
        CRoDimEntity::GetTextAngle(mode, atan2d(seg.end.y - seg.start.y, seg.end.x - seg.start.x), &flipped);
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    t->RefDtbRecord()->GetDtChar(&base, &info, &style);
    info.Slope = a;
    if (!flipped && info.Attr.Hbase == 0)
      info.Attr.Hbase = 2;
    else if (flipped && info.Attr.Hbase == 2)
      info.Attr.Hbase = 0;
    else if (info.Attr.Hline == 2)
      info.Attr.Hline = 0;
    if (ctx->nEnd) base = seg.end;
    t->RefDtbRecord()->SetDtChar(&base, &info, style);
    t->SetModifiedFlag(1, 0);
    changed = true;
  } else {
    DimTextAttr b{};
    t->GetTextAttr(&b);
    if ((ctx->flags & 0x2) && (t->GetTextAttrWord() & 0x1) && t->GetValueKind() == 1) {
      double vx, vy;
      if (t->GetDimAttr() & DIMATTR_OWNSCALE) {
        const double sign = ctx->nEnd ? 1.0 : -1.0;
        vx = b.ValueX + sign * d.x;
        vy = b.ValueY + sign * d.y;
      } else {
        const double sign = ctx->nEnd ? 1.0 : -1.0;
        vx = std::fabs(ctx->line.end.x - ctx->line.start.x + sign * d.x);
        vy = std::fabs(ctx->line.end.y - ctx->line.start.y + sign * d.y);
      }
      t->ModifyDimString(vx, vy, t->GetPrefix().GetString(), t->GetSuffix().GetString());
      changed = true;
    }
    if ((ctx->lineAttr & DIMATTR_TEXTCARRIER) && !(t->GetDimAttr() & DIMATTR_OWNSCALE)) {
      DRect ext{1e300, 1e300, -1e300, -1e300};
      CRoDtbRecord copy(*pRec);
      copy.GetMaxRect(&ext, 0, 0, nullptr, nullptr);
      const char* store = pRec->GetDtb() != nullptr ? pRec->GetDtb()->GetName() : "";
      if (std::strcmp(store, DTBCTRL_STANDARD_NAME) != 0 && std::strcmp(store, DTBCTRL_ARRANGE_NAME) != 0) {
        ArrangeParam ap;
        if (pRec->GetDtb()->GetArrangeParam(&ap) && ap.Zoom.x != 0 && ap.Zoom.y != 0) {
          ext.minX /= ap.Zoom.x;
          ext.maxX /= ap.Zoom.x;
          ext.minY /= ap.Zoom.y;
          ext.maxY /= ap.Zoom.y;
        }
      }
      CDtRect r(ext.minX, ext.minY, ext.maxX, ext.maxY);
      const double sign = r.Check(&ctx->line) == 1 ? -0.5 : 0.5;
      DPoint base{};
      t->GetText(&base, nullptr, nullptr, nullptr);
      t->SetTextBasePoint(DPoint{base.x + sign * d.x, base.y + sign * d.y});
      changed = true;
    }
  }
  CRoFig* pFig = pRec->GetFig();
  if (changed && pFig != nullptr) t->Update(pFig->GetDtbCtrl());
  delete obj;
}

int ParmChildProc(DWORD, CRoDtbRecord* pRec, LONG_PTR lParam) {
  const auto* ctx = reinterpret_cast<const ParmContext*>(lParam);
  if (!ctx->bOffset) return 0;
  CRoDimEntityProc* pProc = CRoDimEntityProc::GetRecordProc(pRec);
  if (pProc == nullptr) return 0;
  if (pRec->IsCharType()) {
    ParmText(pRec, pProc, ctx);
    return 0;
  }
  if (ctx->bLeader || !pRec->IsLineType() || !pRec->IsNoDisp()) return 0;
  const unsigned long attr = pProc->GetDimAttr(pRec);
  if (pProc->GetExAttrSize(pRec) < 8 || (attr & DIMATTR_INVALID) || !(attr & DIMATTR_CONSTRUCTED)) return 0;
  if (!(attr & (ctx->nEnd ? DIMATTR_SIDE2 : DIMATTR_SIDE1))) return 0;
  CRoDtbRecord rec(*pRec);
  CRoFig* pFig = rec.GetFig();
  if (pProc->PrllRecord(&rec, &ctx->offset) && pFig != nullptr) pFig->GetDtbCtrl()->UpdateRecord(rec, 1, 1);
  return 0;
}

}  // namespace

// Lookups ------------------------------------------------------------------------

int CRoDimEntityProc::IsOwnRecord(const CRoDtbRecord* pRec) const {
  if (pRec == nullptr) return 0;
  return std::strncmp(pRec->GetDtbRecordPtr()->exAttrName, GetProcName(), 32) == 0 ? 1 : 0;
}

CRoDimEntityProc* CRoDimEntityProc::GetRecordProc(const CRoDtbRecord* pRec) {
  if (pRec == nullptr || (pRec->GetCondition() & DIM_COND_PROCEDURE) == 0) return nullptr;
  char name[33] = {};
  std::memcpy(name, pRec->GetDtbRecordPtr()->exAttrName, 32);
  CRoFigManager* pMgr = roGetFigManager();
  CRoEntityProc* p = pMgr != nullptr ? pMgr->GetEntityProc(name) : CRoEntityProcRegistry::Get().GetEntityProc(name);
  if (p == nullptr || !p->IsKindOf(RUNTIME_CLASS(CRoDimEntityProc))) return nullptr;
  return static_cast<CRoDimEntityProc*>(p);
}

CRoDimEntityProc::LayerPlacement CRoDimEntityProc::PlaceOnLayer(CRoFig* pFig, int recLayer, const ArrangeParam& ap) {
  LayerPlacement p;
  p.layer = ((ap.Cond & kArrangeActiveLayer) || recLayer == 0xFFFF) ? ap.LayNo : recLayer;
  p.scale = SafeLayerScale(pFig, p.layer);
  p.param = ap;
  if (p.param.LayNo >= 0xFFFF && recLayer < 0xFFFF) {
    p.param.Pos.x /= p.scale.x;
    p.param.Pos.y /= p.scale.y;
  }
  return p;
}

DPoint CRoDimEntityProc::SafeLayerScale(CRoFig* pFig, int nLayNo) {
  DPoint s{1.0, 1.0};
  CRoLayerCtrl* pLayers = pFig != nullptr ? pFig->GetLayerCtrl() : nullptr;
  if (pLayers != nullptr && nLayNo >= 0 && nLayNo < 0xFFFF) s = pLayers->GetScale(nLayNo);
  // A zero layer scale would divide by zero: it counts as no scale.
  if (!std::isfinite(s.x) || std::fabs(s.x) < roCalErrDistGet()) s.x = 1.0;
  if (!std::isfinite(s.y) || std::fabs(s.y) < roCalErrDistGet()) s.y = 1.0;
  return s;
}

// Ex-attribute -------------------------------------------------------------------

int CRoDimEntityProc::ReadExAttr(CRoDtbRecord* pRec) {
  if (pRec != nullptr && (pRec->GetCondition() & DIM_COND_PROCEDURE)) {
    char name[33] = {};
    std::memcpy(name, pRec->GetDtbRecordPtr()->exAttrName, 32);
    pRec->DelEntityProc(name);
  }
  return 0;
}

void CRoDimEntityProc::RepairExAttr(CRoDtbRecord* pRec) {
  if (pRec != nullptr && pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
}

const void* CRoDimEntityProc::GetExAttr(CRoDtbRecord* pRec) {
  if (pRec == nullptr) return nullptr;
  if (!pRec->IsNodeType() && !pRec->IsCharType()) pRec->ConditionON(DIM_COND_COMPONENT);
  return PlainExAttr(pRec);
}

int CRoDimEntityProc::GetExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) {
  if (pRec == nullptr) return 0;
  if (!pRec->IsNodeType() && !pRec->IsCharType()) pRec->ConditionON(DIM_COND_COMPONENT);
  return PlainExAttr(pRec, pOut, dwOutSize);
}

const void* CRoDimEntityProc::PlainExAttr(CRoDtbRecord* pRec) {
  if (pRec == nullptr || !IsOwnRecord(pRec)) return nullptr;
  DWORD size = 0;
  return pRec->GetExAttr(GetProcName(), &size);
}

int CRoDimEntityProc::PlainExAttr(CRoDtbRecord* pRec, void* pOut, unsigned long dwOutSize) {
  if (pRec == nullptr || pOut == nullptr || !IsOwnRecord(pRec)) return 0;
  DWORD size = 0;
  const void* p = pRec->GetExAttr(GetProcName(), &size);
  // A block larger than the caller's buffer is not copied.
  if (p == nullptr || size > dwOutSize) return 0;
  std::memcpy(pOut, p, size);
  return 1;
}

unsigned long CRoDimEntityProc::GetExAttrSize(CRoDtbRecord* pRec) {
  if (pRec == nullptr || !IsOwnRecord(pRec)) return 0;
  return pRec->GetExAttrSize();
}

unsigned long CRoDimEntityProc::GetDimAttr(CRoDtbRecord* pRec) {
  if (pRec == nullptr || !IsOwnRecord(pRec)) return 0;
  DWORD size = 0;
  const void* p = pRec->GetExAttr(GetProcName(), &size);
  return (p != nullptr && size >= 4) ? FirstWord(p) : 0;
}

int CRoDimEntityProc::SetExAttr(CRoDtbRecord* pRec, const void* pData, unsigned long dwSize) {
  if (pRec == nullptr) return 0;
  const int r = pRec->SetExAttr(GetProcName(), pData, static_cast<DWORD>(dwSize));
  if (r != 0) pRec->ConditionON(DIM_COND_PROCEDURE);
  return r;
}

int CRoDimEntityProc::SetInvalidAttr(CRoDtbRecord* pRec, int bInvalid) {
  if (GetExAttr(pRec) == nullptr) return 0;
  DtbBuffer& b = pRec->GetDtbRecordPtr()->exAttr;
  if (b.length < 4) return 0;  // no attribute word to mark
  uint32_t w = FirstWord(b.data);
  w = bInvalid ? (w | DIMATTR_INVALID) : (w & ~static_cast<uint32_t>(DIMATTR_INVALID));
  std::memcpy(b.data, &w, 4);
  return 1;
}

// Parent -------------------------------------------------------------------------

int CRoDimEntityProc::GetParentRecord(CRoDtbRecord* pRec, CRoDtbRecord* pOut) {
  if (pRec == nullptr || pOut == nullptr || pRec->GetLinkFather() == 0) return 0;
  CRoFig* pFig = pRec->GetFig();
  if (pFig == nullptr || pFig->GetDtbCtrl() == nullptr || pRec->GetDtb() == nullptr) return 0;
  if (pFig->GetDtbCtrl()->Read(pRec->GetDtbNo(), pRec->GetLinkFather(), pOut) < 0) return 0;
  // A father not above the record is a link of a damaged file that may loop.
  if (pRec->GetLevel() != 0 && pOut->GetLevel() < pRec->GetLevel()) return 1;
  pOut->Clear();
  return 0;
}

CString CRoDimEntityProc::GetParentNodeName(CRoDtbRecord* pRec) {
  CRoDtbRecord father;
  if (!GetParentRecord(pRec, &father) || !father.IsNodeType()) return CString();
  const char* n = father.GetDtNode();
  return n != nullptr ? CString(n) : CString();
}

CRoDimEntityProc* CRoDimEntityProc::GetParentProc(CRoDtbRecord* pRec, CRoDtbRecord* pOut) {
  CRoDtbRecord father;
  if (!GetParentRecord(pRec, &father)) return nullptr;
  CRoDimEntityProc* p = GetRecordProc(&father);
  if (p != nullptr && pOut != nullptr) *pOut = father;
  return p;
}

int CRoDimEntityProc::GetZoomScale(CRoDtbRecord* pRec, DPoint* pScale) {
  CRoDtbRecord father;
  CRoDimEntityProc* p = GetParentProc(pRec, &father);
  return p != nullptr ? p->GetZoomScale(&father, pScale) : 1;
}

// Part objects -------------------------------------------------------------------

CRoDimEntity* CRoDimEntityProc::CreateDimObject(CRoDtbRecord* pRec) {
  return dimexattr::NewPartObject<CRoDimEntity>(*this, pRec);
}

// Record operations --------------------------------------------------------------

int CRoDimEntityProc::PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) {
  RepairExAttr(pRec);
  return CRoEntityProc::PrllRecord(pRec, pOffset);
}

int CRoDimEntityProc::RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) {
  RepairExAttr(pRec);
  return CRoEntityProc::RoteRecord(pRec, pCenter, dAngle);
}

int CRoDimEntityProc::MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long dwFlags) {
  RepairExAttr(pRec);
  return CRoEntityProc::MirrRecord(pRec, pAxis, dwFlags);
}

int CRoDimEntityProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors,
                                 unsigned long dwFlags) {
  if (pRec == nullptr || pFactors == nullptr) return CRoEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  int bKeepRadius = 0;
  double dRadius = 0.0;
  if (pRec->IsArcType() && (dwFlags & 1) == 0 && (GetDimAttr(pRec) & DIMATTR_BALLOON)) {
    DtArc a{};
    pRec->GetDtArc(&a);
    bKeepRadius = 1;
    dRadius = a.radius;
  }
  const double sx = pFactors->x, sy = pFactors->y;
  const bool uniform = (sx != 0.0 && sy != 0.0) ? std::fabs(1.0 - sx / sy) < 1e-6 : sx == sy;
  if (!uniform) {
    DPoint s = *pFactors;
    if (GetZoomScale(pRec, &s) == 0) SetInvalidAttr(pRec, 1);
  }
  const int r = CRoEntityProc::ZoomRecord(pRec, pBase, pFactors, dwFlags);
  if (r && bKeepRadius) {
    // A balloon circle keeps its size, also where the zoom made it an ellipse.
    DtArc a{};
    DtEllipse e{};
    if (pRec->GetDtArc(&a)) {
      a.radius = dRadius;
      pRec->SetDtArc(&a);
    } else if (pRec->GetDtEllipse(&e)) {
      a.center = e.center;
      a.radius = dRadius;
      a.start = 0.0;
      a.end = 360.0;
      a.flags = 2;
      pRec->SetDtArc(&a);
    }
  }
  return r;
}

int CRoDimEntityProc::Extend(CRoDtbRecord* pRec, const DPoint* p1, const DPoint* p2) {
  RepairExAttr(pRec);
  if (pRec == nullptr || (pRec->GetCondition() & DIM_COND_COMPONENT)) return 0;
  return pRec->SetTipPoint(p1, p2);
}

int CRoDimEntityProc::ParmRecord(CRoDtbRecord* pRec, const DPoint* pOffset, const DRect* pWindow, int nEnd,
                                 unsigned long dwFlags) {
  if (pRec != nullptr && pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  const unsigned long attr = pRec != nullptr ? GetDimAttr(pRec) : 0;
  const bool dimLine = pRec != nullptr && pRec->IsLineType() && (attr & DIMATTR_DIMLINE);
  const bool leader = pRec != nullptr && pRec->IsPolyLineType() && (attr & DIMATTR_TEXTCARRIER);
  if (dimLine || leader) {
    CRoDtbRecord father;
    GetParentRecord(pRec, &father);
    const char* fatherProc = father.GetEntityProcName();
    if (father.IsNodeType() && fatherProc != nullptr && std::strncmp(fatherProc, "CRoDimLineProc", 32) == 0) {
      ParmContext ctx{
          nEnd, pOffset != nullptr ? *pOffset : DPoint{0, 0}, pOffset != nullptr ? 1 : 0, DtLine{}, attr, dwFlags, 0};
      bool visit = dimLine;
      if (dimLine) {
        pRec->GetDtLine(&ctx.line);
      } else {
        // The leader's last segment, when the window holds its moving end.
        DtLine seg{};
        const int n = pRec->GetPolyLineCount();
        if (n >= 2 && pRec->GetDtPolyLine(n - 2, &seg) && pWindow != nullptr) {
          CDtRect win(pWindow->minX, pWindow->minY, pWindow->maxX, pWindow->maxY);
          const int code = win.Check(&seg);
          if (code == 2) {
            ctx.nEnd = 0;
            visit = true;
          } else if (code == 3) {
            ctx.nEnd = 1;
            visit = true;
          }
          ctx.line = seg;
          ctx.flags = 2;
          ctx.bLeader = 1;
        }
      }
      if (visit && father.GetLinkChild() != 0)
        father.LoopChildLink(0x400, ParmChildProc, reinterpret_cast<LONG_PTR>(&ctx));
    }
  }
  return CRoEntityProc::ParmRecord(pRec, pOffset, pWindow, nEnd, dwFlags);
}

int CRoDimEntityProc::AskModifyType(CRoDtbRecord*, int) { return 0; }

// Store hooks --------------------------------------------------------------------

int CRoDimEntityProc::DtbWrite(CRoDtbRecord* pRec) {
  if (pRec == nullptr) return 1;
  if (pRec->GetDtb() != nullptr && !pRec->IsNodeType()) {
    // A part written at the top level, into another node of the system's own
    // ("BaseModule::" but no dimension) or into an unknown dimension becomes a
    // plain element.
    const CString base(DIM_NODE_BASE);
    const CString dim = base + DIM_NODE_DIM;
    const CString unknown = dim + DIM_NODE_UNKNOWN;
    NodeInfo ni;
    int bPlain = 1;
    if (pRec->GetDtb()->GetNodeInfo(-1, &ni) > 0) {
      const CString& name = ni.name;
      auto begins = [&](const CString& head) {
        return name.GetLength() >= head.GetLength() && std::strncmp(name.GetString(), head.GetString(), head.GetLength()) == 0;
      };
      bPlain = name == unknown || (begins(base) && !begins(dim)) ? 1 : 0;
    }
    if (bPlain) {
      ReadExAttr(pRec);
      return 1;
    }
  }
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  if (IsOwnRecord(pRec) && !(GetDimAttr(pRec) & DIMATTR_INVALID)) {
    CRoDtbRecord father;
    CRoDimEntityProc* p = GetParentProc(pRec, &father);
    if (p != nullptr && (p->GetDimAttr(&father) & DIMATTR_INVALID)) SetInvalidAttr(pRec, 1);
  }
  return 1;
}

int CRoDimEntityProc::DtbUpdate(CRoDtbRecord* pRec) {
  if (pRec == nullptr) return 1;
  if (pRec->GetExAttrSize() < 1) ReadExAttr(pRec);
  if (!IsOwnRecord(pRec)) return 1;
  if (!(GetDimAttr(pRec) & DIMATTR_INVALID)) {
    CRoDtbRecord father;
    CRoDimEntityProc* p = GetParentProc(pRec, &father);
    if (p != nullptr && (p->GetDimAttr(&father) & DIMATTR_INVALID)) SetInvalidAttr(pRec, 1);
  }
  if ((GetDimAttr(pRec) & DIMATTR_INVALID) && GetExAttrSize(pRec) > 8) {
    DWORD size = 0;
    const void* p = pRec->GetExAttr(GetProcName(), &size);
    uint32_t head[2] = {FirstWord(p), 0};
    std::memcpy(&head[1], static_cast<const uint8_t*>(p) + 4, 4);
    SetExAttr(pRec, head, sizeof head);
  }
  return 1;
}

int CRoDimEntityProc::ChangeEasyNode(CRoDtbRecord* pRec) {
  RepairExAttr(pRec);
  CRoDimUnknown::ChangeToUnknown(pRec, 1);
  return 1;
}

// Explode ------------------------------------------------------------------------

int CRoDimEntityProc::Resolve(CRoDtbRecord* pRec, const ArrangeParam* pParam, CRoDtbCtrl* pDst, int nDstNo) {
  if (pRec == nullptr || pParam == nullptr) return 0;
  RepairExAttr(pRec);
  if (pParam->Cond & kArrangeAdjustOnly) return 0;
  bool same = false;
  const int target = dimexattr::ResolveTarget(pRec, &pDst, &nDstNo, &same);
  if (target <= 0) return target < 0 ? 1 : 0;
  const int recLayer = pRec->GetLayNo();
  LayerPlacement lp = PlaceOnLayer(pDst->GetFig(), recLayer, *pParam);
  ArrangeParam& ap = lp.param;
  const DPoint s = lp.scale;
  const bool takeLayer = (pParam->Cond & kArrangeActiveLayer) || (recLayer == 0xFFFF && !pRec->IsNodeType());
  if (pParam->Cond & kArrangePaperSize) {
    if (takeLayer) pRec->SetLayNo(pParam->LayNo);
    ap.LayNo = 0xFFFF;
    CRoDtbRecord::ArrangeRecord(pRec, &ap, this);
    const DPoint back{1.0 / s.x, 1.0 / s.y};
    const DPoint origin{0.0, 0.0};
    ZoomRecord(pRec, &origin, &back, 0);
  } else {
    if (takeLayer) {
      lp.TakeLayerUnits(recLayer);
      pRec->SetLayNo(lp.layer);
    }
    CRoDtbRecord::ArrangeRecord(pRec, &ap, this);
  }
  pRec->ClearExAttr();
  pRec->ConditionOFF(DIM_COND_KINDBITS);
  if (pParam->Cond & kArrangeStyle) {
    if (pParam->PenNo >= 0) pRec->SetPen(pParam->PenNo);
    if (pParam->ColorNo >= 0) pRec->SetColorNo(pParam->ColorNo);
  }
  if (same) {
    pDst->UpdateRecord(*pRec, 1, 1);
  } else {
    CRoDtbRecord out(*pRec);
    out.SetElemNo(0);
    if (pDst->Write(nDstNo, out) > 0) out.Draw(0);
  }
  return 1;
}

int CRoDimEntityProc::DistCheckRect(const DRect*, CRoDtbRecord* pRec, const DPoint*, CRoSch* pSch, double* pDist,
                                    int* pHit) {
  RepairExAttr(pRec);
  if (pRec == nullptr || pSch == nullptr || !pRec->IsNoDisp()) return 0;
  if ((pSch->GetMode() & 0x10000) == 0) return 0;
  if (pHit != nullptr) *pHit = 0;
  if (pDist != nullptr) *pDist = 0.0;
  return 1;
}
