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
#include "entities/roEntityDist.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "figure/RoFig.h"
#include "figure/RoFigAttrConv.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "database/RoElemMask.h"
#include "search/RoSch.h"
#include "search/roCalCheckRecord.h"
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

using roEntityDist::Answer;
using roEntityDist::LayerScale;

int ActiveLayer(CRoFig* fig) {
  const CRoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
  return layers != nullptr ? layers->GetActive() : -1;
}

// The hatching's layer (its information's layer field).
int LayerOf(const CRoHatching& h) { return static_cast<int>(h.GetInfo()->Param().LayNo); }
void SetLayerOf(const CRoHatching& h, int layer) { h.GetInfo()->Param().LayNo = static_cast<uint32_t>(layer); }

// Inside a part seen without a layer of its own, the placement's position
// counts in the units of the hatching's layer.
void AdjustPos(CRoArrangeParam& t, CRoFig* fig, int layer) {
  if (t.LayNo != 0xFFFF || t.Level == 0) return;
  const DPoint s = LayerScale(fig, layer);
  t.Pos.x /= s.x;
  t.Pos.y /= s.y;
}

// The layer rule of the area searches.
void RuleD(CRoArrangeParam& t, const CRoHatching& h, CRoFig* fig) {
  if (t.LayNo < 0xFFFF)
    SetLayerOf(h, t.LayNo);
  else if (t.Level > 0)
    AdjustPos(t, fig, LayerOf(h));
  else if (LayerOf(h) == 0xFFFF)
    SetLayerOf(h, ActiveLayer(fig));
}

// The search works on a layer of its own whose scale differs from the
// hatching's: such hatchings are not hit.
bool ScaleDiffers(CRoSch* sch, CRoFig* fig, int layer) {
  if (sch == nullptr || sch->GetLayNo() < 0 || sch->GetLayNo() == layer) return false;
  const DPoint a = LayerScale(sch->GetFig(), sch->GetLayNo()), b = LayerScale(fig, layer);
  const double tol = roCalErrDistGet();
  return std::fabs(a.x - b.x) >= tol || std::fabs(a.y - b.y) >= tol;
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

int CRoHatchingProc::ChangeEasyNode(CRoDtbRecord* pRec) { return roEntityDist::ChangeEasyNode(this, pRec); }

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
  CRoArrangeParam t;
  if (pParam != nullptr) t = *pParam;
  SetLayerOf(h, static_cast<int>(roEntityDist::ArrangeForResolve(h, LayerOf(h), t, fig, dst->GetFig())));
  const bool inPlace = dst == own && dstNo == pRec->GetDtbNo();
  const int node = h.Resolve(dst, dstNo, &t, 0);
  if (node < 1) return 1;
  if (inPlace) {
    CRoViewCtrl* vc = fig->GetViewCtrl();
    if (vc != nullptr) vc->PutUndoRec(0, dstNo, static_cast<int>(pRec->GetElemNo()), -1);
    roEntityDist::TakePlace(dst, dstNo, pRec, node, vc);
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
  CRoArrangeParam t;
  if (pParam != nullptr)
    t = *pParam;
  else
    t.Init(pRec->GetFig(), nullptr, nullptr);
  if (t.Cond & SMBCOND_ACTIVELAYER) SetLayerOf(h, t.LayNo);
  AdjustPos(t, pRec->GetFig(), LayerOf(h));
  const int layer = LayerOf(h);
  if (CRoFig* fig = pRec->GetFig()) {
    if (const CRoLayerCtrl* layers = fig->GetLayerCtrl()) {
      if (layer >= 0 && layer != 0xFFFF && layer != layers->GetActive()) {
        const CRoLayer* l = layers->GetLayer(layer);
        if (l != nullptr && nLevel > l->GetCondition()) return 0;
      }
    }
  }
  h.Arrange(&t);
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
  CRoFig* fig = pRec->GetFig();
  const int ownLayer = LayerOf(h);
  if ((t.Cond & SMBCOND_ACTIVELAYER) || ownLayer == 0xFFFF)
    SetLayerOf(h, t.LayNo);
  else
    AdjustPos(t, fig, ownLayer);
  DPoint p = *pShape;
  if (!(t.Cond & SMBCOND_PAPERSIZE) && pRef != nullptr) {
    if (pRef->x != 0) p.x /= pRef->x;
    if (pRef->y != 0) p.y /= pRef->y;
  }
  if (ScaleDiffers(pSch, fig, LayerOf(h))) {
    Answer(pDist, pHit, SCH_FAR, 32);
    return 1;
  }
  h.Arrange(&t);
  const DPoint d = pSch->GetDist();
  if (h.PtInArea(&p, 0) == 1) Answer(pDist, pHit, std::max(d.x, d.y), (pSch->GetSchCond() & 0x1) ? 0 : 0x1000);
  // End points: the nearest boundary vertex as a snap point.
  CRoDtb* dtb = pRec->GetDtb();
  DPoint vertex{};
  double vd = 0;
  if ((pSch->GetMode() & 128) && dtb != nullptr && dtb->IsDisplay() && h.PtDistLoop(&p, &d, &vertex, &vd)) {
    t.Translate(&vertex, nullptr, 1);
    SchPoint sp{};
    sp.nKind = 128;
    sp.nLayNo = ownLayer;
    sp.pt = vertex;
    sp.dDist = vd;
    sp.elem1 = SchElem{dtb, pRec->GetElemNo(), 0};
    SchPointEntryCheckFunc check = pSch->GetSchPointEntryCheckFunc();
    if (check == nullptr || check(pSch, &sp) != 0) pSch->AddSchPoint(&sp);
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
  RuleD(t, h, pRec->GetFig());
  DRect r = *pShape;
  if (!(t.Cond & SMBCOND_PAPERSIZE) && pRef != nullptr && pRef->x != 0 && pRef->y != 0) {
    r.minX /= pRef->x;
    r.maxX /= pRef->x;
    r.minY /= pRef->y;
    r.maxY /= pRef->y;
  }
  const DRect s{std::min(r.minX, r.maxX), std::min(r.minY, r.maxY), std::max(r.minX, r.maxX), std::max(r.minY, r.maxY)};
  if (ScaleDiffers(pSch, pRec->GetFig(), LayerOf(h))) {
    Answer(pDist, pHit, SCH_FAR, 32);
    return 1;
  }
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
      // Asked for crossing, a side lying in the area counts too.
      h.GetCrossPoint(&side, &pts, &in);
      if (pts.GetSize() > 0 || (crossMode && in)) crossing = true;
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
  if (flags == 0) {
    const DPoint d = pSch->GetDist();
    dist = std::max(d.x, d.y);
  }
  Answer(pDist, pHit, dist, flags);
  return 1;
}

int CRoHatchingProc::DistCheckLine(const DtLine* pShape, CRoDtbRecord* pRec, const DPoint*, CRoSch* pSch, double* pDist,
                                   int* pHit) {
  Answer(pDist, pHit, SCH_FAR, 16);
  if (pShape == nullptr || pRec == nullptr) return 1;
  CRoDtbRecord copy(*pRec);
  CRoHatching h;
  if (!h.Attach(&copy, 1) || !FillVisible(h)) return 1;
  CRoArrangeParam t = SearchPlacement(pSch, pRec);
  RuleD(t, h, pRec->GetFig());
  if (ScaleDiffers(pSch, pRec->GetFig(), LayerOf(h))) {
    Answer(pDist, pHit, SCH_FAR, 32);
    return 1;
  }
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
  return roEntityDist::FarCurve(pDist, pHit);
}

int CRoHatchingProc::DistCheckEllipse(const DtEllipse*, CRoDtbRecord*, const DPoint*, CRoSch*, double* pDist,
                                      int* pHit) {
  return roEntityDist::FarCurve(pDist, pHit);
}

int CRoHatchingProc::DistCheckAll(CRoDtbRecord*, const DPoint*, CRoSch*, double* pDist, int* pHit) {
  return roEntityDist::All(pDist, pHit);
}

// ---- Drawing ------------------------------------------------------------------------

int CRoHatchingProc::DrawElem(CRoDtbRecord* pRec, CRoViewCtrl* pView, int nMode) {
  if (pRec == nullptr || pView == nullptr || pRec->IsDelete() || pRec->IsNoDisp()) return 1;
  CRoHatching h;
  if (h.Attach(pRec, 1)) h.Draw(pView, nMode);
  return 1;
}

// ---- Circle and polygon searches -------------------------------------------------

int CRoHatchingProc::DistCheckCir(const DtArc* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                                  double* pDist, int* pHit) {
  return DistCheckArea(pShape, nullptr, pRec, pRef, pSch, pDist, pHit);
}

int CRoHatchingProc::DistCheckPolyLine(const DtPolyLine* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                                       double* pDist, int* pHit) {
  if (pSch == nullptr || !pSch->IsPolygonAreaCheck()) {
    Answer(pDist, pHit, SCH_FAR, 16);
    return 1;
  }
  return DistCheckArea(nullptr, pShape, pRec, pRef, pSch, pDist, pHit);
}

int CRoHatchingProc::DistCheckArea(const DtArc* pCircle, const DtPolyLine* pPolygon, CRoDtbRecord* pRec,
                                   const DPoint* pRef, CRoSch* pSch, double* pDist, int* pHit) {
  const DWORD mode = pSch != nullptr ? pSch->GetMode() : 0;
  const bool wantOutside = (mode & 0x200000) != 0, wantInside = (mode & 0x100000) != 0;
  const bool crossMode = (mode & 0x400000) != 0;
  int flags = wantInside ? 0x200 : 0x100;
  Answer(pDist, pHit, SCH_FAR, flags);
  if ((pCircle == nullptr && pPolygon == nullptr) || pRec == nullptr || pSch == nullptr) return 1;
  CRoDtbRecord copy(*pRec);
  CRoHatching h;
  if (!h.Attach(&copy, 1) || !FillVisible(h)) return 1;
  CRoArrangeParam t = SearchPlacement(pSch, pRec);
  RuleD(t, h, pRec->GetFig());
  const bool scaled = !(t.Cond & SMBCOND_PAPERSIZE) && pRef != nullptr && pRef->x != 0 && pRef->y != 0;
  DtArc circle{};
  CRoElemArray polygon;
  if (pCircle != nullptr) {
    circle = DtArc{pCircle->center, pCircle->radius, 0, 360, 2};
    if (scaled) {
      circle.center.x /= pRef->x;
      circle.center.y /= pRef->y;
      circle.radius /= std::min(pRef->x, pRef->y);
    }
  } else {
    std::vector<DPoint> pts(static_cast<size_t>(std::max(pPolygon->count, 0)));
    for (size_t i = 0; i < pts.size(); ++i) std::memcpy(&pts[i], &pPolygon->points[i], sizeof(DPoint));
    if (scaled)
      for (DPoint& q : pts) q = DPoint{q.x / pRef->x, q.y / pRef->y};
    const DtPolyLine pl{static_cast<int32_t>(pts.size()), pts.data(), pPolygon->flags};
    polygon.AddDt(&pl);
  }
  if (ScaleDiffers(pSch, pRec->GetFig(), LayerOf(h))) {
    Answer(pDist, pHit, SCH_FAR, 32);
    return 1;
  }
  h.Arrange(&t);
  if (pPolygon != nullptr && !polygon.CheckClose(0)) return 1;

  const DPoint unit{1, 1};
  bool inside = false, outside = false, crossing = false;
  const _HatchInfo* info = h.GetInfo();
  for (int l = 0; l < info->LoopCount(); ++l) {
    int count = 0;
    // Cell by cell over the boundary as stored: a curve is tested by its
    // stored points, under any placement.
    const DtElement* cells = info->StoredLoopCells(l, &count);
    for (int i = 0; i < count; ++i) {
      if (cells[i].kind == ROELEM_POLYLINE_NEXT) continue;
      CRoDtbRecord cell;
      const DtElem b = HatchCellBody(cells[i]);
      std::vector<DPoint> pts;
      switch (cells[i].kind) {
        case ROELEM_LINE: cell.SetDtLine(&b.line); break;
        case ROELEM_ARC: cell.SetDtArc(&b.arc); break;
        case ROELEM_ELLIPSE: cell.SetDtEllipse(&b.ellipse); break;
        case ROELEM_POLYLINE_HEAD: {
          // The stored points, not the curve they may generate.
          if (CRoHatching::ChainPoints(cells + i, count - i, &pts) < 1) continue;
          const DtPolyLine pl{static_cast<int32_t>(pts.size()), pts.data(),
                              static_cast<uint16_t>(b.first.flags & DTPOLY_CLOSED)};
          cell.SetDtPolyLine(&pl);
          break;
        }
        default: continue;
      }
      int relation = -1;  // 0 inside, 1 outside, 2 crossing
      if (pCircle != nullptr) {
        const int r = roCalCirCheck(&circle, &unit, cell.GetDtbRecordPtr());
        relation = r == 0 ? 0 : r == 1 ? 1 : (r >= 2 && r <= 4) ? 2 : -1;
      } else {
        CRoElem e;
        if (cell.GetElem(&e)) {
          const int r = polygon.CheckInseideArea(e, 0);
          relation = r == 1 ? 0 : r == 0 ? 1 : r == 2 ? 2 : -1;
        }
      }
      if (relation < 0) return 1;
      if (relation == 0 && !wantInside && !crossMode) return 1;
      if (relation == 1 && !wantOutside && !crossMode) return 1;
      if (relation == 2 && !crossMode) {
        Answer(pDist, pHit, SCH_FAR, 0x400);
        return 1;
      }
      inside |= relation == 0;
      outside |= relation == 1;
      crossing |= relation == 2;
      if (crossMode && ((wantOutside && (outside || crossing)) || (!wantOutside && (inside || crossing)))) break;
    }
    if (crossMode && ((wantOutside && (outside || crossing)) || (!wantOutside && (inside || crossing)))) break;
  }
  const bool wanted = (wantOutside ? outside : inside) || (crossMode && crossing);
  if (wanted) {
    const DPoint d = pSch->GetDist();
    Answer(pDist, pHit, std::max(d.x, d.y), (pSch->GetSchCond() & 0x1) ? 0 : 0x1000);
  }
  return 1;
}

// ---- Layer rules, styles and attribute conversion -------------------------------

namespace RoHatchingProc_detail {

// Every attribute the hatching draws with: its own part, then the loops'
// outlines (with their outline flag).
std::vector<_HatchAttr> OwnAttrs(const _HatchParam& p) {
  std::vector<_HatchAttr> out;
  switch (p.Kind) {
    case 0:
    case 5: out.push_back(Attr(p.Fill.Attr)); break;
    case 1: out.push_back(Attr(p.Line.Attr)); break;
    case 2:
    case 4: out.push_back(Attr(p.Pattern.Attr)); break;
    case 3:
      for (int i = 0; i < std::clamp(static_cast<int>(p.Sxf.Count), 0, 4); ++i) out.push_back(Attr(p.Sxf.Set[i].Attr));
      break;
    default: break;
  }
  return out;
}

}  // namespace RoHatchingProc_detail

int CRoHatchingProc::TemplateCheck(CRoDtbRecord* pRec, unsigned long* pResult, ArrangeParam* pCond) {
  if (pResult != nullptr) *pResult = 0;
  _HatchInfo info;
  if (pRec == nullptr || !CRoHatching::GetInfo(pRec, 1, &info)) return 0;
  const _HatchParam& p = info.Param();
  const int layer = pCond != nullptr && pCond->LayNo < 0xFFFF ? pCond->LayNo : static_cast<int>(p.LayNo);
  CRoFig* fig = pRec->GetFig();
  const CRoLayer* l = fig != nullptr && fig->GetLayerCtrl() != nullptr && layer >= 0 && layer < 0xFFFF
                          ? fig->GetLayerCtrl()->GetLayer(layer)
                          : nullptr;
  if (l == nullptr) return 0;
  unsigned long result = 0;
  if (l->GetRuleElemType() != 0 && (l->GetRuleElemType() & 0x40000) == 0) result |= 1;
  const uint32_t rules = l->GetRuleAttr();
  const bool styled = p.Kind != 0 && p.Kind != 5;
  auto compare = [&](const _HatchAttr& a, bool withStyle) {
    if ((rules & LAYER_RULE_PEN) && a.Pen != l->GetRulePen()) result |= 16;
    if ((rules & LAYER_RULE_COLOR) && a.ColorNo != l->GetRuleColorNo()) result |= 32;
    if (withStyle && (rules & LAYER_RULE_LINESTYLE) && a.LineStyle != l->GetRuleLineStyleNo()) result |= 64;
  };
  for (const _HatchAttr& a : OwnAttrs(p)) compare(a, styled);
  for (int i = 0; i < info.LoopCount(); ++i) {
    _HatchLoopNum loop;
    std::memcpy(&loop, &info.Loops[i], sizeof loop);
    compare(loop.Attr, true);
  }
  if (pResult != nullptr) *pResult = result;
  return 1;
}

int CRoHatchingProc::SetUseStyle(CRoDtbRecord* pRec, CRoLineStyleCtrl* pCtrl) {
  _HatchInfo info;
  if (pRec == nullptr || !CRoHatching::GetInfo(pRec, 1, &info) || info.Param().Kind > 5) return 0;
  if (pCtrl == nullptr) return 1;
  const _HatchParam& p = info.Param();
  auto mark = [&](int number) {
    if (CRoLineStyle* style = pCtrl->GetStyle(number)) style->SetUsed(1);
  };
  switch (p.Kind) {
    case 1: mark(Attr(p.Line.Attr).LineStyle); break;
    case 2:
    case 4:
      if (p.Pattern.Option & 1) mark(Attr(p.Pattern.Attr).LineStyle);
      break;
    case 3:
      for (const _HatchAttr& a : OwnAttrs(p)) mark(a.LineStyle);
      break;
    default: break;
  }
  for (int i = 0; i < info.LoopCount(); ++i) {
    _HatchLoopNum loop;
    std::memcpy(&loop, &info.Loops[i], sizeof loop);
    mark(loop.Attr.LineStyle);
  }
  return 1;
}

int CRoHatchingProc::CopyFigRecord(CRoDtbRecord* pRec, CRoFigAttrConv* pConv) {
  _HatchInfo info;
  if (pRec == nullptr || pConv == nullptr || !CRoHatching::GetInfo(pRec, 1, &info)) return 0;
  _HatchParam& p = info.Param();
  auto convert = [&](_HatchAttr* packed) {
    _HatchAttr a = Attr(*packed);
    a.ColorNo = static_cast<uint16_t>(pConv->GetColorDir(a.ColorNo));
    a.LineStyle = static_cast<uint8_t>(pConv->GetLineStyleDir(a.LineStyle));
    std::memcpy(packed, &a, sizeof a);
  };
  switch (p.Kind) {
    case 0:
    case 5: convert(&p.Fill.Attr); break;
    case 1: convert(&p.Line.Attr); break;
    case 2:
    case 4: convert(&p.Pattern.Attr); break;
    case 3:
      for (int i = 0; i < std::clamp(static_cast<int>(p.Sxf.Count), 0, 4); ++i) convert(&p.Sxf.Set[i].Attr);
      break;
    default: break;
  }
  for (int i = 0; i < info.LoopCount(); ++i) {
    _HatchLoopNum loop;
    std::memcpy(&loop, &info.Loops[i], sizeof loop);
    convert(&loop.Attr);
    std::memcpy(&info.Loops[i], &loop, sizeof loop);
  }
  return 0;
}
