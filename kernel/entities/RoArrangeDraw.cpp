// Bounds, hit tests and drawing of placed parts: the definition's records
// seen through the placed part's composed transform, within its frame.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/RoDPointArray.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "base/roCalBase.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoOcfArrange.h"
#include "database/roCalRecord.h"
#include "elements/RoAreaElemArray.h"
#include "elements/RoElem.h"
#include "entities/RoArrangeProc.h"
#include "entities/roArrangeUtil.h"
#include "database/ElemMask.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"
#include "search/RoElemMask.h"
#include "search/roCharFrame.h"
#include "view/RoViewCtrl.h"

using namespace roArrangeUtil;

namespace RoArrangeDraw_detail {

struct BoundsContext {
  const ArrangeParam* param;
  int level;
  CRoElemMask* mask;
  DRect* rect;
  int any;
};

int BoundsFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR l);

// The bounds of a node's children under the transform; 1 when any record
// gave an extent.
// Seam: the record's own GetMaxRectChildElem belongs to the record edits,
// which are not built; placed parts measure their content through this.
int ChildBounds(const CRoDtbRecord& node, const ArrangeParam& t, int level, CRoElemMask* mask, DRect* rect) {
  BoundsContext c{&t, level, mask, rect, 0};
  node.LoopChildLink(0, BoundsFunc, reinterpret_cast<LONG_PTR>(&c));
  return c.any;
}

int BoundsFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR l) {
  auto* c = reinterpret_cast<BoundsContext*>(l);
  const DtbRecord* r = pRec->GetDtbRecordPtr();
  if ((r->condition & DTB_COND_NODISP) || pRec->IsAttrType()) return 0;
  if (c->mask != nullptr && !pRec->IsNodeType() && !c->mask->Test(r)) return 0;
  DRect e{1, 1, -1, -1};
  if (r->condition & DTB_COND_PROCEDURE) {
    CRoEntityProc* proc = pRec->GetSiEntityProc(0);
    if (proc != nullptr && proc->IsKindOf(RUNTIME_CLASS(CRoArrangeProc))) {
      if (proc->GetMaxRect(pRec, c->param, c->level, c->mask, &e) && e.minX <= e.maxX) {
        ArrWidenRect(c->rect, e);
        c->any = 1;
      }
      return 0;
    }
  }
  if (pRec->IsNodeType()) {
    if (ChildBounds(*pRec, *c->param, c->level, c->mask, &e)) {
      ArrWidenRect(c->rect, e);
      c->any = 1;
    }
    return 0;
  }
  CRoDtbRecord copy(*pRec);
  ArrMapRecord(copy, *c->param);
  if (ArrRecordExtent(copy, &e)) {
    ArrWidenRect(c->rect, e);
    c->any = 1;
  }
  return 0;
}

// The bounding box of the frame's outline mapped by the transform.
DRect FrameBox(const CRoAreaElemArray& frame, const ArrangeParam& t) {
  DRect box{1, 1, -1, -1};
  frame.GetMaxRect(&box);
  if (box.minX > box.maxX) return box;
  const CRoArrangeParam p(t);
  DPoint c[4] = {{box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY}, {box.minX, box.maxY}};
  DRect out{1, 1, -1, -1};
  for (DPoint& q : c) {
    p.Translate(&q, nullptr, 0);
    ArrWidenRect(&out, DRect{q.x, q.y, q.x, q.y});
  }
  return out;
}

}  // namespace RoArrangeDraw_detail

using namespace RoArrangeDraw_detail;

int CRoArrangeProc::GetMaxRect(CRoDtbRecord* pRec, const ArrangeParam* pParam, int nMode, CRoElemMask* pMask,
                               DRect* pRect) {
  if (pRec == nullptr || pRect == nullptr) return 0;
  if (pMask != nullptr) {
    int pass = 1;
    if (MaskTest(pRec, *pMask, &pass) && !pass) {
      pRect->minX = 1.0;
      pRect->maxX = -1.0;
      return 1;
    }
  }
  CRoArrangeParam t;
  if (pParam != nullptr) t = *pParam;
  else t.Init(pRec->GetFig(), nullptr, nullptr);
  _ArrangeExAttr* own = GetArrangeExAttr(pRec);
  DRect box{1, 1, -1, -1};
  if (own == nullptr || own->Link == 0) {
    ChildBounds(*pRec, t, nMode, pMask, &box);
    *pRect = box;
    return 1;
  }
  // Work on a copy: the bounds change nothing in the record.
  CRoDtbRecord P(*pRec);
  _ArrangeExAttr* e = GetArrangeExAttr(&P);
  e->Cond &= ~SMBCOND_STYLE;
  CRoArrangeParam T;
  CRoDtbRecord D;
  if (!ComposeArrange(&P, e, &t, &T, &D)) {
    ArrTrace("CRoArrangeProc::GetMaxRect  リンクエラー\n");
    return 0;
  }
  // Seam: the display level of layers (whether a layer other than the
  // active one is shown at a nesting level) belongs to the layer table,
  // which does not keep it yet.
  CRoAreaElemArray frame;
  if (GetAreaElemArray(pRec, &frame)) {
    const DRect fb = FrameBox(frame, t);
    if (frame.IsVisible()) {
      *pRect = fb;
      return 1;
    }
    if (!ChildBounds(D, T, nMode, pMask, &box)) return 0;
    box = DRect{std::max(box.minX, fb.minX), std::max(box.minY, fb.minY), std::min(box.maxX, fb.maxX),
                std::min(box.maxY, fb.maxY)};
    *pRect = box;
    return 1;
  }
  if (!ChildBounds(D, T, nMode, pMask, &box)) return 0;
  *pRect = box;
  return 1;
}

// ---------------------------------------------------------------------------
// Hit tests
//
// Seam: the search object (its transform, masks, mode and search distances,
// and its search of a node's children) is built with the element search,
// which has not landed; the placed part answers 0 so that the search passes
// it by.

int CRoArrangeProc::DistCheck(const void*, CRoDtbRecord*, const DPoint*, CRoSch*, double*, int*) { return 0; }

int CRoArrangeProc::DistCheckPoint(const DPoint* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                                   double* pDist, int* pHit) {
  return DistCheck(pShape, pRec, pRef, pSch, pDist, pHit);
}

int CRoArrangeProc::DistCheckRect(const DRect* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                                  double* pDist, int* pHit) {
  return DistCheck(pShape, pRec, pRef, pSch, pDist, pHit);
}

int CRoArrangeProc::DistCheckLine(const DtLine* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                                  double* pDist, int* pHit) {
  return DistCheck(pShape, pRec, pRef, pSch, pDist, pHit);
}

int CRoArrangeProc::DistCheckCir(const DtArc* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                                 double* pDist, int* pHit) {
  return DistCheck(pShape, pRec, pRef, pSch, pDist, pHit);
}

int CRoArrangeProc::DistCheckPolyLine(const DtPolyLine* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                                      double* pDist, int* pHit) {
  return DistCheck(pShape, pRec, pRef, pSch, pDist, pHit);
}

int CRoArrangeProc::DistCheckAll(CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch, double* pDist, int* pHit) {
  return DistCheck(nullptr, pRec, pRef, pSch, pDist, pHit);
}

// ---------------------------------------------------------------------------
// Drawing

int CRoArrangeProc::DrawElem(CRoDtbRecord* pRec, CRoViewCtrl* pView, int nMode) {
  if (pRec == nullptr || pView == nullptr) return 0;
  if (pRec->IsDelete() || pRec->IsNoDisp()) return 1;
  _ArrangeExAttr* own = GetArrangeExAttr(pRec);
  if (own == nullptr) return 0;
  if (own->Link == 0) return 0;  // a definition draws as a plain node
  CRoArrangeParam V;
  pView->GetArrangeParam(&V);
  CRoAreaElemArray frame;
  const bool clip = GetAreaElemArray(pRec, &frame) != 0;
  CRoDtbRecord P(*pRec);
  _ArrangeExAttr* e = GetArrangeExAttr(&P);
  CRoArrangeParam T;
  CRoDtbRecord D;
  if (!ComposeArrange(&P, e, &V, &T, &D)) {
    ArrTrace("CRoArrangeProc::DrawElem  リンクエラー\n");
    return 1;
  }
  int clipped = 0;
  if (clip) {
    // The frame in the enclosing view transform becomes the clip path.
    pView->SavePath();
    pView->BeginPath(1);
    pView->Draw(frame, 0, frame.GetCount(), 0, 0, 0);
    if (const DtLine* close = frame.GetCloseLine()) pView->Draw(close, 0, 0, 0);
    pView->EndPath(1);
    clipped = pView->SelectClipPath(1, 1, 1);
  }
  const unsigned int lock = pView->DrawGetLock();
  // A style draws the whole part in its colour: the draw mask's pen and
  // colour sets admit every record for the time of the part.
  CRoFigInt* fi = pRec->GetFig() != nullptr ? pRec->GetFig()->GetFigInt() : nullptr;
  ElemMask savedMask{};
  const bool opened = fi != nullptr && (T.ColorNo >= 0 || T.PenNo >= 0);
  if (opened) {
    std::memcpy(&savedMask, fi->GetDrawMask(), sizeof savedMask);
    ElemMask open = savedMask;
    if (T.PenNo >= 0) std::fill(std::begin(open.pen), std::end(open.pen), 0xFFFFFFFFu);
    if (T.ColorNo >= 0) std::fill(std::begin(open.colorNo), std::end(open.colorNo), 0xFFFFFFFFu);
    fi->SetDrawMask(reinterpret_cast<const BYTE*>(&open));
    // The part in its style's colour: colour ColorNo - 1, or the style pen's
    // colour for 0.
    const int pen = T.PenNo >= 0 ? T.PenNo : 0;
    const int colour = pView->ToRecColor(static_cast<uint8_t>(pen), static_cast<uint16_t>(T.ColorNo > 0 ? T.ColorNo : 0));
    pView->DrawSetModal(0xFFFFFFFF, -1, -1, colour, -1, -1);
    pView->DrawSetLock(1, CRoViewCtrl::LOCK_COLOR);
  }
  // With the placement stack in use, the part's own placement is pushed so
  // that nested parts whose transforms do not fold into one are mapped level
  // by level.
  CRoOcfArrange* ocf = CRoViewCtrl::m_bUseOcfArrange != 0 ? pView->GetOcfArrange() : nullptr;
  if (ocf != nullptr) {
    double unitZoom = 1.0;
    if (const _ArrangeExAttr* de = GetArrangeExAttr(&D))
      if ((de->Cond & SMBCOND_UNIT) && V.Unit != 0 && de->Zoom.x > 0 && !ZERO(1.0 - V.Unit / de->Zoom.x))
        unitZoom = de->Zoom.x / V.Unit;
    const DPoint s = ArrLayerScale(pRec->GetFig(), pRec->GetLayNo());
    ocf->AddTransform(&V, pRec->GetLayNo(), e, unitZoom, pRec->GetDtNode(), &s);
  }
  pView->SetArrangeParam(&T);
  pView->DrawChildElem(&D, nMode);
  pView->SetArrangeParam(&V);
  if (ocf != nullptr) ocf->RemoveTransform(&V);
  pView->DrawSetLock(lock);
  if (opened) fi->SetDrawMask(reinterpret_cast<const BYTE*>(&savedMask));
  if (clip) {
    // What is still queued for the device is drawn under the clip first.
    pView->DrawFlush();
    if (clipped) pView->SelectClipPath(0, 1, 1);
    pView->AbortPath(1);
    pView->RestorePath();
    if (frame.IsVisible()) {
      const LinAttr a = frame.GetLinAttr();
      const int colour = pView->ToRecColor(a.pen, a.color);
      pView->Draw(frame, 0, frame.GetCount(), colour, a.style, -1);
      if (const DtLine* close = frame.GetCloseLine()) pView->Draw(close, colour, a.style, -1);
    }
  }
  return 1;
}
