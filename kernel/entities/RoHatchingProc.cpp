// The hatching procedure: edits, bounds, masks, hit tests, drawing,
// resolving and the upkeep of the work cells of hatching nodes.
#include "entities/RoHatchingProc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/KernelInit.h"
#include "base/RoDPointArray.h"
#include "base/RoLocalResource.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "entities/RoHatching.h"
#include "figure/RoFig.h"
#include "figure/RoLayerCtrl.h"
#include "search/RoElemMask.h"
#include "search/RoSch.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CRoHatchingProc, CRoEntityProc)

namespace RoHatchingProc_detail {

_HatchAttr Attr(const _HatchAttr& packed) {
  _HatchAttr a;
  std::memcpy(&a, &packed, sizeof a);
  return a;
}

bool AttrPasses(const CRoElemMask& mask, const _HatchAttr& a, bool withStyle) {
  if (!mask.TestPen(a.Pen, 0) || !mask.TestColorNo(a.ColorNo, 0)) return false;
  return !withStyle || mask.TestLineStyle(a.LineStyle, 0);
}

// The search's placement with the hatching's layer settled.
CRoArrangeParam SearchPlacement(CRoSch* sch, CRoDtbRecord* rec) {
  CRoArrangeParam t;
  if (sch != nullptr) {
    ArrangeParam a;
    sch->GetArrangeParam(&a);
    t = a;
  } else {
    t.Init(rec->GetFig(), nullptr, nullptr);
  }
  return t;
}

void Answer(double* pDist, int* pHit, double d, int flags) {
  if (pDist != nullptr) *pDist = d;
  if (pHit != nullptr) *pHit = flags;
}

}  // namespace RoHatchingProc_detail

using namespace RoHatchingProc_detail;

int CRoHatchingProc::FillVisible(const CRoHatching& h) {
  const _HatchInfo* info = h.GetInfo();
  const _HatchParam& p = info->Param();
  if (p.Kind != 0 && p.Kind != 5) return 1;
  if (!(p.Fill.Option & 1)) return 1;
  if (p.Kind == 5 && CRoHatching::GetACFrameForceColor() > -1) return 1;
  for (int l = 0; l < info->LoopCount(); ++l)
    if (info->Loops[l].Flags & 1) return 1;
  return 0;
}

// ---- Edits --------------------------------------------------------------------------

int CRoHatchingProc::PrllRecord(CRoDtbRecord* pRec, const DPoint* pOffset) {
  CRoHatching h;
  if (h.Attach(pRec, 1)) h.Move(pOffset);
  return 1;
}

int CRoHatchingProc::RoteRecord(CRoDtbRecord* pRec, const DPoint* pCenter, double dAngle) {
  CRoHatching h;
  if (h.Attach(pRec, 1)) h.Rotate(pCenter, dAngle);
  return 1;
}

int CRoHatchingProc::ZoomRecord(CRoDtbRecord* pRec, const DPoint* pBase, const DPoint* pFactors, unsigned long) {
  CRoHatching h;
  if (h.Attach(pRec, 1)) h.Zoom(pBase, pFactors);
  return 1;
}

int CRoHatchingProc::MirrRecord(CRoDtbRecord* pRec, const DtLine* pAxis, unsigned long) {
  CRoHatching h;
  if (h.Attach(pRec, 1)) h.Mirror(pAxis);
  return 1;
}

int CRoHatchingProc::ParmRecord(CRoDtbRecord* pRec, const DPoint* pOffset, const DRect* pWindow, int nEnd,
                                unsigned long) {
  CRoHatching h;
  if (h.Attach(pRec, 1)) h.MoveEx(pOffset, pWindow, nEnd);
  return 1;
}

// ---- Upkeep ---------------------------------------------------------------------------

int CRoHatchingProc::DtbWrite(CRoDtbRecord* pRec) {
  CRoHatching h;
  if (h.Attach(pRec, 0)) h.RebuildWorkLoop();
  return 1;
}

int CRoHatchingProc::DtbUpdate(CRoDtbRecord* pRec) {
  CRoHatching h;
  if (!h.Attach(pRec, 0)) return 0;
  h.RebuildWorkLoop();
  CRoFig* fig = pRec->GetFig();
  CRoDtbCtrl* set = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
  if (set == nullptr || h.GetInfo()->Head == nullptr) return 1;
  DWORD next = pRec->GetLinkChild();
  for (int guard = 0; next != 0 && guard < 1 << 20; ++guard) {
    CRoDtbRecord child;
    if (set->Read(pRec->GetDtbNo(), next, &child) < 0) break;
    if (CRoHatching::UpdateAttr(&child, h.GetInfo())) break;
    next = child.GetLinkNext();
  }
  return 1;
}

int CRoHatchingProc::OnPreFigLoad(CRoFig*, const char*) { return 1; }

void CRoHatchingProc::OnFigLoad(CRoDtbRecord* pRec, const char*) {
  CRoHatching h;
  if (!h.Attach(pRec, 1) || !h.RebuildWorkLoop()) return;
  CRoFig* fig = pRec->GetFig();
  if (fig != nullptr && fig->GetDtbCtrl() != nullptr) fig->GetDtbCtrl()->UpdateRecord(*pRec, 0, 0);
}

int CRoHatchingProc::TranslateRecord(CRoDtbRecord* pRec) { return CRoHatching::TranslateRecord(pRec); }

// ---- Names and validity ------------------------------------------------------------

const char* CRoHatchingProc::GetName(CRoDtbRecord* pRec) const {
  _HatchInfo info;
  if (pRec != nullptr && CRoHatching::GetInfo(pRec, 1, &info)) return CRoLocalResource::ToString(HalcorDLL, 5033);
  return CRoEntityProc::GetName(pRec);
}

int CRoHatchingProc::IsValid(CRoDtbRecord* pRec) {
  CRoHatching h;
  return h.Attach(pRec, 1);
}

// ---- Resolving ----------------------------------------------------------------------

int CRoHatchingProc::ChangeEasyNode(CRoDtbRecord* pRec) {
  if (pRec == nullptr) return 1;
  CRoArrangeParam t;
  CRoDtbRecord::GetArrangeParamFather(pRec, &t);
  CRoFig* fig = pRec->GetFig();
  Resolve(pRec, &t, fig != nullptr ? fig->GetDtbCtrl() : nullptr, pRec->GetDtbNo());
  return 1;
}

int CRoHatchingProc::Resolve(CRoDtbRecord* pRec, const ArrangeParam* pParam, CRoDtbCtrl* pDst, int nDstNo) {
  CRoHatching h;
  if (!h.Attach(pRec, 1)) return 1;
  if (pParam != nullptr && (pParam->Cond & SMBCOND_RESOLVECHILD)) {
    // Inside a part being resolved: drawing lengths follow its zoom and angle.
    _HatchParam& p = h.GetInfo()->Param();
    if (!(p.Flags & 1)) return 0;
    const double z = pParam->Zoom.x, a = pParam->Angle;
    auto scale = [](double* v, double f) {
      double d;
      std::memcpy(&d, v, sizeof d);
      d *= f;
      std::memcpy(v, &d, sizeof d);
    };
    auto turn = [](double* v, double f) {
      double d;
      std::memcpy(&d, v, sizeof d);
      d += f;
      std::memcpy(v, &d, sizeof d);
    };
    switch (p.Kind) {
      case 1:
        for (int i = 0; i < 4; ++i) {
          scale(&p.Line.Pitch[i], z);
          turn(&p.Line.Angle[i], a);
        }
        break;
      case 2:
      case 4:
        scale(&p.Pattern.Zoom.x, z);
        scale(&p.Pattern.Zoom.y, z);
        turn(&p.Pattern.Angle, a);
        turn(&p.Pattern.Pitch[0].Angle, a);
        turn(&p.Pattern.Pitch[1].Angle, a);
        break;
      case 3:
        for (int i = 0; i < 4; ++i) {
          scale(&p.Sxf.Set[i].Pitch, z);
          turn(&p.Sxf.Set[i].Angle, a);
        }
        break;
      default: break;
    }
    return 0;
  }
  CRoFig* fig = pRec->GetFig();
  CRoDtbCtrl* own = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
  CRoDtbCtrl* dst = pDst != nullptr ? pDst : own;
  const int dstNo = nDstNo >= 0 ? nDstNo : pRec->GetDtbNo();
  if (dst == nullptr) return 1;
  const bool inPlace = dst == own && dstNo == pRec->GetDtbNo();
  const int node = h.Resolve(dst, dstNo, pParam, 0);
  if (node < 1) return 1;
  if (inPlace) {
    CRoViewCtrl* vc = fig->GetViewCtrl();
    if (vc != nullptr) vc->PutUndoRec(0, dstNo, static_cast<int>(pRec->GetElemNo()), -1);
    dst->InsertLink(dstNo, pRec->GetLinkFather(), pRec->GetElemNo(), static_cast<DWORD>(node));
    dst->Delete(*pRec);
    if (vc != nullptr) vc->PutUndoRec(1, dstNo, node, -1);
  }
  dst->DrawElem(dstNo, static_cast<DWORD>(node), 0);
  return 1;
}

// ---- Bounds and masks ---------------------------------------------------------------

int CRoHatchingProc::GetMaxRect(CRoDtbRecord* pRec, const ArrangeParam* pParam, int nLevel, CRoElemMask* pMask,
                                DRect* pRect) {
  if (pRec == nullptr || pRect == nullptr) return 0;
  if (pMask != nullptr) {
    int pass = 0;
    MaskTest(pRec, *pMask, &pass);
    if (!pass) {
      pRect->minX = 1;
      pRect->maxX = -1;
      return 1;
    }
  }
  CRoDtbRecord copy(*pRec);
  CRoHatching h;
  if (!h.Attach(&copy, 1)) return 1;
  const int layer = copy.GetLayNo();
  if (CRoFig* fig = pRec->GetFig()) {
    if (const CRoLayerCtrl* layers = fig->GetLayerCtrl()) {
      if (layer != 0xFFFF && layer != layers->GetActive()) {
        const CRoLayer* l = layers->GetLayer(layer);
        if (l != nullptr && nLevel > l->GetCondition()) return 0;
      }
    }
  }
  h.Arrange(pParam);
  DRect r;
  if (h.GetLoopArea(-1, &r)) {
    if (pRect->minX > pRect->maxX) {
      *pRect = r;
    } else {
      pRect->minX = std::min(pRect->minX, r.minX);
      pRect->minY = std::min(pRect->minY, r.minY);
      pRect->maxX = std::max(pRect->maxX, r.maxX);
      pRect->maxY = std::max(pRect->maxY, r.maxY);
    }
  }
  return 1;
}

int CRoHatchingProc::MaskTest(CRoDtbRecord* pRec, const CRoElemMask& mask, int* pPass) {
  if (pPass != nullptr) *pPass = 0;
  if (!mask.FindNodeStr("BaseModule::Hatching::*", 0) || !(mask.GetEtcStyle(0) & ELEMMASK_ETC_FILL)) return 1;
  _HatchInfo info;
  if (pRec == nullptr || !CRoHatching::GetInfo(pRec, 1, &info)) return 1;
  const _HatchParam& p = info.Param();
  bool own = false;
  switch (p.Kind) {
    case 0:
    case 5: own = AttrPasses(mask, Attr(p.Fill.Attr), false); break;
    case 2:
    case 4: own = AttrPasses(mask, Attr(p.Pattern.Attr), false); break;
    case 1: own = AttrPasses(mask, Attr(p.Line.Attr), true); break;
    case 3:
      for (int i = 0; i < std::clamp(static_cast<int>(p.Sxf.Count), 0, 4) && !own; ++i)
        own = AttrPasses(mask, Attr(p.Sxf.Set[i].Attr), true);
      break;
    default: break;
  }
  for (int l = 0; l < info.LoopCount() && !own; ++l) {
    _HatchLoopNum loop;
    std::memcpy(&loop, &info.Loops[l], sizeof loop);
    if ((loop.Flags & 1) && AttrPasses(mask, loop.Attr, true)) own = true;
  }
  if (own && pPass != nullptr) *pPass = 1;
  return 1;
}

// ---- Hit tests ----------------------------------------------------------------------

int CRoHatchingProc::DistCheckPoint(const DPoint* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                                    double* pDist, int* pHit) {
  Answer(pDist, pHit, SCH_FAR, 16);
  if (pShape == nullptr || pRec == nullptr || pSch == nullptr) return 1;
  CRoDtbRecord copy(*pRec);
  CRoHatching h;
  if (!h.Attach(&copy, 1) || !FillVisible(h)) return 1;
  CRoArrangeParam t = SearchPlacement(pSch, pRec);
  DPoint p = *pShape;
  if (!(t.Cond & SMBCOND_PAPERSIZE) && pRef != nullptr) {
    if (pRef->x != 0) p.x /= pRef->x;
    if (pRef->y != 0) p.y /= pRef->y;
  }
  h.Arrange(&t);
  if (h.PtInArea(&p, 0) == 1) {
    const DPoint d = pSch->GetDist();
    Answer(pDist, pHit, std::max(d.x, d.y), (pSch->GetSchCond() & 0x1) ? 0 : 0x1000);
  }
  return 1;
}

int CRoHatchingProc::DistCheckRect(const DRect* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                                   double* pDist, int* pHit) {
  const DWORD mode = pSch != nullptr ? pSch->GetMode() : 0;
  int flags = (mode & 0x100000) ? 0x200 : 0x100;
  Answer(pDist, pHit, SCH_FAR, flags);
  if (pShape == nullptr || pRec == nullptr || pSch == nullptr) return 1;
  CRoDtbRecord copy(*pRec);
  CRoHatching h;
  if (!h.Attach(&copy, 1) || !FillVisible(h)) return 1;
  CRoArrangeParam t = SearchPlacement(pSch, pRec);
  DRect r = *pShape;
  if (!(t.Cond & SMBCOND_PAPERSIZE) && pRef != nullptr && pRef->x != 0 && pRef->y != 0) {
    r.minX /= pRef->x;
    r.maxX /= pRef->x;
    r.minY /= pRef->y;
    r.maxY /= pRef->y;
  }
  const DRect s{std::min(r.minX, r.maxX), std::min(r.minY, r.maxY), std::max(r.minX, r.maxX),
                std::max(r.minY, r.maxY)};
  h.Arrange(&t);
  DRect ext;
  if (!h.GetLoopArea(-1, &ext)) return 1;
  const bool inside = ext.minX >= s.minX && ext.maxX <= s.maxX && ext.minY >= s.minY && ext.maxY <= s.maxY;
  const bool crossMode = (mode & 0x400000) != 0;
  double dist = SCH_FAR;
  if (inside) {
    flags = (mode & 0x100000) ? 0 : 0x100;
  } else {
    const DPoint c[5] = {{s.minX, s.minY}, {s.maxX, s.minY}, {s.maxX, s.maxY}, {s.minX, s.maxY}, {s.minX, s.minY}};
    bool crossing = false;
    for (int i = 0; i < 4 && !crossing; ++i) {
      const DtLine side{c[i], c[i + 1]};
      CDPointArray pts;
      int in = 0;
      if (h.GetCrossPoint(&side, &pts, &in) > 0) crossing = true;
    }
    if (!crossing) {
      flags = (mode & 0x200000) ? 0 : 0x200;
    } else if (!crossMode) {
      flags = 0x400;
    } else {
      dist = 3.0;
      flags = (pSch->GetSchCond() & 0x1) ? 0 : 0x1000;
    }
  }
  if (flags == 0 && dist == SCH_FAR) {
    const DPoint d = pSch->GetDist();
    dist = std::max(d.x, d.y);
  }
  Answer(pDist, pHit, dist, flags);
  return 1;
}

int CRoHatchingProc::DistCheckLine(const DtLine* pShape, CRoDtbRecord* pRec, const DPoint*, CRoSch* pSch,
                                   double* pDist, int* pHit) {
  Answer(pDist, pHit, SCH_FAR, 16);
  if (pShape == nullptr || pRec == nullptr) return 1;
  CRoDtbRecord copy(*pRec);
  CRoHatching h;
  if (!h.Attach(&copy, 1) || !FillVisible(h)) return 1;
  CRoArrangeParam t = SearchPlacement(pSch, pRec);
  h.Arrange(&t);
  CDPointArray pts;
  int in = 0;
  if (h.GetCrossPoint(pShape, &pts, &in) < 1 || pts.GetSize() < 3) return 1;
  // The cut points include the segment's ends: the nearest inner one counts.
  double best = SCH_FAR;
  for (INT_PTR i = 1; i + 1 < pts.GetSize(); ++i)
    best = std::min(best, std::hypot(pts[i].x - pShape->start.x, pts[i].y - pShape->start.y));
  Answer(pDist, pHit, best, 0);
  return 1;
}

int CRoHatchingProc::DistCheckArc(const DtArc*, CRoDtbRecord*, const DPoint*, CRoSch*, double* pDist, int* pHit) {
  Answer(pDist, pHit, SCH_FAR, 16);
  return 1;
}

int CRoHatchingProc::DistCheckEllipse(const DtEllipse*, CRoDtbRecord*, const DPoint*, CRoSch*, double* pDist,
                                      int* pHit) {
  Answer(pDist, pHit, SCH_FAR, 16);
  return 1;
}

int CRoHatchingProc::DistCheckAll(CRoDtbRecord*, const DPoint*, CRoSch*, double* pDist, int* pHit) {
  Answer(pDist, pHit, 0, 0x1000);
  return 1;
}

// ---- Drawing ------------------------------------------------------------------------

int CRoHatchingProc::DrawElem(CRoDtbRecord* pRec, CRoViewCtrl* pView, int nMode) {
  if (pRec == nullptr || pView == nullptr || pRec->IsDelete() || pRec->IsNoDisp()) return 1;
  CRoHatching h;
  if (h.Attach(pRec, 1)) h.Draw(pView, nMode);
  return 1;
}
