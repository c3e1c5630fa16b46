// Bounds, hit tests and drawing of placed parts: the definition's records
// seen through the placed part's composed transform, within its frame.
#include <algorithm>
#include <cmath>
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
#include "database/RoElemMask.h"
#include "search/RoSch.h"
#include "geometry/DtRect.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "search/roCharFrame.h"
#include "view/RoViewCtrl.h"

using namespace roArrangeUtil;

namespace RoArrangeDraw_detail {

// The bounding box of the frame, as a closed outline, brought into the
// coordinates of the store where part P lies.
DRect FrameBox(const CRoAreaElemArray& frame, const ArrangeParam& t, CRoDtbRecord* P, const _ArrangeExAttr& e) {
  DRect box{1, 1, -1, -1};
  frame.GetMaxRect(&box);
  if (box.minX > box.maxX) return box;
  CRoAreaElemArray outline;
  const DPoint c[5] = {{box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY}, {box.minX, box.maxY},
                       {box.minX, box.minY}};
  for (int i = 0; i < 4; ++i) {
    const DtLine l{c[i], c[i + 1]};
    outline.AddDt(&l);
  }
  outline.SetClose(1);
  ArrFrameToStore(&outline, t, P, e);
  DRect out{1, 1, -1, -1};
  outline.GetMaxRect(&out);
  return out;
}

// What a style changes while a placed part is drawn.
struct ArrDrawStyle {
  bool colour = false;  // the style colour, all colours admitted
  bool width = false;   // the style pen's width, all pens admitted
};

// A drawing is drawn in one colour when its palette is: the monochrome
// passes (prints and plots without colour, black-and-white previews and
// images) blacken every palette entry but the paper's for their time.
bool ArrIsMonochrome(const CRoFigInt& fi) {
  ColorInfo colours{};
  fi.GetColorInfo(&colours);
  COLORREF other = 0;
  for (const COLORREF c : colours.palette) {
    const COLORREF rgb = c & 0xFFFFFF;
    if (rgb == 0) continue;
    if (other == 0) other = rgb;
    else if (rgb != other) return false;
  }
  return true;
}

// A style gives its colour unless the drawing is drawn in one colour: a
// colour handed in by the caller, a colour already locked, or a monochrome
// drawing; its pen gives the width unless a width is already locked.
ArrDrawStyle ArrStyleDrawing(const CRoViewCtrl& view, const CRoFigInt& fi, const ArrangeParam& t, int colour) {
  ArrDrawStyle s;
  const unsigned int lock = view.DrawGetLock();
  const bool monochrome = ArrIsMonochrome(fi);
  const bool forcedColour = colour >= 0 || (lock & CRoViewCtrl::LOCK_COLOR) != 0 || monochrome;
  s.colour = !forcedColour && (t.ColorNo > 0 || t.PenNo >= 0);
  s.width = (lock & CRoViewCtrl::LOCK_WIDTH) == 0 && t.PenNo >= 0;
  return s;
}

}  // namespace RoArrangeDraw_detail

using namespace RoArrangeDraw_detail;

int CRoArrangeProc::GetMaxRect(CRoDtbRecord* pRec, const ArrangeParam* pParam, int nLevel, CRoElemMask* pMask,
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
    pRec->GetMaxRectChildElem(&box, nLevel, 0, pMask, &t);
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
  // A layer other than the active one counts up to its condition (0 hidden,
  // 1 shown, 2 editable) as the level asked for.
  const int layer = pRec->GetLayNo() != 0xFFFF ? pRec->GetLayNo() : T.LayNo;
  if (pRec->GetLayNo() != 0xFFFF) T.LayNo = static_cast<uint16_t>(layer);
  if (const CRoLayerCtrl* layers = pRec->GetFig() != nullptr ? pRec->GetFig()->GetLayerCtrl() : nullptr) {
    const CRoLayer* l = layer != layers->GetActive() ? layers->GetLayer(layer) : nullptr;
    if (l != nullptr && nLevel > l->GetCondition()) return 0;
  }
  CRoAreaElemArray frame;
  if (GetAreaElemArray(pRec, &frame)) {
    const DRect fb = FrameBox(frame, t, pRec, *e);
    if (frame.IsVisible()) {
      *pRect = fb;
      return 1;
    }
    if (!D.GetMaxRectChildElem(&box, nLevel, 1, pMask, &T)) return 0;
    box = DRect{std::max(box.minX, fb.minX), std::max(box.minY, fb.minY), std::min(box.maxX, fb.maxX),
                std::min(box.maxY, fb.maxY)};
    *pRect = box;
    return 1;
  }
  if (!D.GetMaxRectChildElem(&box, nLevel, 1, pMask, &T)) return 0;
  *pRect = box;
  return 1;
}

// ---------------------------------------------------------------------------
// Hit tests

namespace RoArrangeDraw_detail {

// 1 when some word of the set admits less than everything.
bool ArrMaskRestricts(const uint32_t* words, int n) {
  for (int i = 0; i < n; ++i)
    if (words[i] != 0xFFFFFFFFu) return true;
  return false;
}

// The part is hit at its frame: the larger search distance, and the whole
// part when the search is not inside an excluded node.
void ArrHitAtFrame(CRoSch* sch, double* pDist, int* pHit) {
  const DPoint d = sch->GetDist();
  if (pDist != nullptr) *pDist = std::max(d.x, d.y);
  if (pHit != nullptr) *pHit = (sch->GetSchCond() & 1) ? 0 : 0x1000;
}

// The relation of one frame element to an area: 1 inside, 2 outside, 3
// crossing, 0 unknown.
enum ArrRelation { ARR_REL_UNKNOWN = 0, ARR_REL_IN = 1, ARR_REL_OUT = 2, ARR_REL_CROSS = 3 };

// Walks the frame's elements against an area with the relation rules of the
// area searches; 1 when the part is hit, with *pHit holding the result of a
// miss otherwise. unknownEnds: an element whose relation cannot be told
// ends the walk without a hit.
template <class RelFn>
int ArrFrameAreaCheck(const CRoAreaElemArray& frame, DWORD mode, int* pHit, bool unknownEnds, RelFn rel) {
  const bool wantIn = (mode & SCHMODE_INSIDE) != 0, wantOut = (mode & SCHMODE_OUTSIDE) != 0,
             wantCross = (mode & SCHMODE_CROSS) != 0;
  *pHit = wantIn ? 0x200 : 0x100;
  bool found = false;
  for (int i = 0; i < frame.GetCount(); ++i) {
    CRoElem el;
    if (!frame.GetElem(i, &el)) continue;
    const int r = rel(el);
    if (r == ARR_REL_IN) {
      if (!wantIn && !wantCross) return 0;
      if (!wantOut) found = true;
    } else if (r == ARR_REL_OUT) {
      if (!wantOut && !wantCross) return 0;
      if (wantOut) found = true;
    } else if (r == ARR_REL_CROSS) {
      if (!wantCross) {
        *pHit = 0x400;
        return 0;
      }
      found = true;
    } else if (unknownEnds) {
      return 0;
    }
    if (wantCross && found) break;
  }
  return found ? 1 : 0;
}

// The relation of an element to the area of a closed chain.
int ArrChainRelation(const CRoElemArray& area, const CRoElem& el) {
  switch (area.CheckInseideArea(el)) {
    case 0:
      return ARR_REL_OUT;
    case 1:
      return ARR_REL_IN;
    case 2:
      return ARR_REL_CROSS;
    default:
      return ARR_REL_UNKNOWN;
  }
}

// The part's clipping frame where the search sees it. The frame lies in the
// coordinates of the part's store; a part nested in a definition is searched
// under the placement of the parts enclosing it, which the frame goes
// through as it does when the part is drawn or resolved.
int ArrSearchFrame(CRoDtbRecord* pRec, CRoSch* sch, CRoAreaElemArray* frame) {
  if (!CRoArrangeProc::GetAreaElemArray(pRec, frame)) return 0;
  const _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(pRec);
  if (sch != nullptr && e != nullptr) {
    CRoArrangeParam t;
    sch->GetArrangeParam(&t);
    ArrFrameToStore(frame, t, pRec, *e);
  }
  return 1;
}

// Keeps a part's clipping frame in force on the search while its content
// is searched, so that snap points the frame cuts away are not offered.
struct ArrClipFrameScope {
  CRoSch* sch;
  int previous;
  ArrClipFrameScope(CRoSch* s, const CRoAreaElemArray& frame) : sch(s), previous(s->BeginClipFrame(frame)) {}
  ~ArrClipFrameScope() { sch->EndClipFrame(previous); }
  ArrClipFrameScope(const ArrClipFrameScope&) = delete;
  ArrClipFrameScope& operator=(const ArrClipFrameScope&) = delete;
};

}  // namespace RoArrangeDraw_detail

int CRoArrangeProc::DistCheck(const void*, CRoDtbRecord* pRec, const DPoint*, CRoSch* pSch, double* pDist,
                              int* pHit) {
  if (pRec == nullptr || pSch == nullptr) return 0;
  _ArrangeExAttr* own = GetArrangeExAttr(pRec);
  if (own == nullptr || own->Link == 0) return 0;
  CRoFig* fig = pRec->GetFig();
  CRoDtbCtrl* set = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
  const int no = ArrDtbNo(fig);
  CRoDtb* defDtb = set != nullptr && no >= 0 ? set->GetPtr(no) : nullptr;
  if (defDtb == nullptr) {
    ArrTrace("CRoArrangeProc::DistCheck  リンクエラー\n");
    return 0;
  }
  CRoArrangeParam saved;
  pSch->GetArrangeParam(&saved);
  // The record may be the search's own buffer, which the children reuse.
  CRoDtbRecord P(*pRec);
  _ArrangeExAttr* e = GetArrangeExAttr(&P);
  CRoArrangeParam T;
  CRoDtbRecord D;
  if (!ComposeArrange(&P, e, &saved, &T, &D)) {
    ArrTrace("CRoArrangeProc::DistCheck  リンクエラー\n");
    return 0;
  }
  // A style admits every pen (colour) for the time of the search.
  ElemMask drawSaved{}, elemSaved{};
  pSch->GetDrawMask(&drawSaved);
  pSch->GetElemMask(&elemSaved);
  ElemMask drawOpen = drawSaved, elemOpen = elemSaved;
  bool opened = false;
  if (T.PenNo >= 0 && ArrMaskRestricts(elemSaved.pen, 8)) {
    std::fill(std::begin(drawOpen.pen), std::end(drawOpen.pen), 0xFFFFFFFFu);
    std::fill(std::begin(elemOpen.pen), std::end(elemOpen.pen), 0xFFFFFFFFu);
    opened = true;
  }
  if (T.ColorNo >= 0 && ArrMaskRestricts(elemSaved.colorNo, 8)) {
    std::fill(std::begin(drawOpen.colorNo), std::end(drawOpen.colorNo), 0xFFFFFFFFu);
    std::fill(std::begin(elemOpen.colorNo), std::end(elemOpen.colorNo), 0xFFFFFFFFu);
    opened = true;
  }
  pSch->SetArrangeParam(&T);
  const bool setCond = (pSch->GetSchCond() & 1) == 0;
  if (setCond) pSch->SetSchCond(pSch->GetSchCond() | 1);
  if (opened) {
    pSch->SetDrawMask(&drawOpen);
    pSch->SetElemMask(&elemOpen);
  }
  double least = 1.7e308;
  int flags = 0;
  const DWORD loopFlags = pSch->GetSchElemEntryCheckFunc() != nullptr ? DTB_LOOP_FULL : 0;
  CRoSch::NodeChildCheck(loopFlags, defDtb, D.GetElemNo(), D.GetDtbRecordPtr(), pSch, &least, &flags);
  if (opened) {
    pSch->SetDrawMask(&drawSaved);
    pSch->SetElemMask(&elemSaved);
  }
  if (pDist != nullptr) *pDist = least;
  if (pHit != nullptr) *pHit = flags;
  if (setCond) {
    pSch->SetSchCond(pSch->GetSchCond() & ~1u);
    if (pHit != nullptr) *pHit |= 0x1000;
  }
  pSch->SetArrangeParam(&saved);
  return 1;
}

int CRoArrangeProc::DistCheckPoint(const DPoint* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                                   double* pDist, int* pHit) {
  CRoAreaElemArray frame;
  if (!ArrSearchFrame(pRec, pSch, &frame)) return DistCheck(pShape, pRec, pRef, pSch, pDist, pHit);
  if (pSch == nullptr || pShape == nullptr) return 0;
  if (pHit != nullptr) *pHit = 16;
  CRoElemArray area(frame);
  area.SetClose(1);
  if (!area.IsInSide(pShape)) return 1;
  if (frame.IsVisible()) {
    ArrHitAtFrame(pSch, pDist, pHit);
    return 1;
  }
  const ArrClipFrameScope clip(pSch, frame);
  return DistCheck(pShape, pRec, pRef, pSch, pDist, pHit);
}

int CRoArrangeProc::DistCheckRect(const DRect* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                                  double* pDist, int* pHit) {
  CRoAreaElemArray frame;
  if (!ArrSearchFrame(pRec, pSch, &frame)) return DistCheck(pShape, pRec, pRef, pSch, pDist, pHit);
  if (pSch == nullptr || pShape == nullptr || pHit == nullptr) return 0;
  const int entry = *pHit;
  const DWORD mode = pSch->GetMode();
  DRect box{1, 1, -1, -1};
  frame.GetMaxRect(&box);
  const int rel = CDtRect(*pShape).Check(&box);
  if (rel == 1) {
    *pHit = (mode & SCHMODE_INSIDE) ? 0 : 0x100;
  } else if (rel == 0) {
    *pHit = (mode & SCHMODE_OUTSIDE) ? 0 : 0x200;
  } else if (mode & SCHMODE_CROSS) {
    *pHit = 0;
    if (pDist != nullptr) *pDist = 3.0;
    if (!(pSch->GetSchCond() & 1)) *pHit |= 0x1000;
  } else {
    *pHit = 0x400;
  }
  if (*pHit != 0) return 1;
  if (frame.IsVisible()) {
    ArrHitAtFrame(pSch, pDist, pHit);
    return 1;
  }
  *pHit = entry;
  const ArrClipFrameScope clip(pSch, frame);
  return DistCheck(pShape, pRec, pRef, pSch, pDist, pHit);
}

int CRoArrangeProc::DistCheckLine(const DtLine* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                                  double* pDist, int* pHit) {
  CRoAreaElemArray frame;
  if (!ArrSearchFrame(pRec, pSch, &frame)) return DistCheck(pShape, pRec, pRef, pSch, pDist, pHit);
  if (pSch == nullptr || pShape == nullptr || pRec == nullptr) return 0;
  if (pHit != nullptr) *pHit = 16;
  CRoFig* fig = pRec->GetFig();
  CRoArrangeParam t;
  pSch->GetArrangeParam(&t);
  int layer;
  if (t.LayNo != 0xFFFF) layer = t.LayNo;
  else if (t.Level > 0 || pRec->GetLayNo() != 0xFFFF) layer = pRec->GetLayNo();
  else layer = fig != nullptr && fig->GetLayerCtrl() != nullptr ? fig->GetLayerCtrl()->GetActive() : 0xFFFF;
  DtLine seg = *pShape;
  const DPoint schScale = pSch->GetLayScale();
  if (!(t.Cond & SMBCOND_PAPERSIZE)) {
    seg.start = DPoint{seg.start.x * schScale.x, seg.start.y * schScale.y};
    seg.end = DPoint{seg.end.x * schScale.x, seg.end.y * schScale.y};
  }
  if (pSch->GetLayNo() >= 0 && pSch->GetLayNo() != layer) {
    const DPoint partScale = ArrLayerScale(fig, layer);
    if (std::fabs(schScale.x - partScale.x) >= roCalErrDistGet() || !ZERO(schScale.y - partScale.y)) {
      if (pHit != nullptr) *pHit = 32;
      return 1;
    }
  }
  CDPointArray pts;
  CRoElem el;
  el.SetDt(&seg);
  for (int i = 0; i < frame.GetCount(); ++i) {
    CRoElem fe;
    if (frame.GetElem(i, &fe)) fe.GetCrossPoint(el, &pts);
  }
  if (const DtLine* close = frame.GetCloseLine()) {
    CRoElem ce;
    ce.SetDt(close);
    ce.GetCrossPoint(el, &pts);
  }
  if (pts.GetSize() == 0) {
    CRoElemArray area(frame);
    area.SetClose(1);
    const DPoint mid{(seg.start.x + seg.end.x) / 2, (seg.start.y + seg.end.y) / 2};
    if (!area.IsInSide(&mid)) return 1;
    pts.Add(seg.start);
  }
  if (frame.IsVisible()) {
    // The first crossing along the segment's direction.
    const DPoint dir{seg.end.x - seg.start.x, seg.end.y - seg.start.y};
    double best = 1.7e308;
    DPoint first = pts[0];
    for (int i = 0; i < pts.GetSize(); ++i) {
      const double along = (pts[i].x - seg.start.x) * dir.x + (pts[i].y - seg.start.y) * dir.y;
      if (along < best) best = along, first = pts[i];
    }
    if (pDist != nullptr) *pDist = std::hypot(first.x - seg.start.x, first.y - seg.start.y);
    if (pHit != nullptr) *pHit = 0;
    return 1;
  }
  const ArrClipFrameScope clip(pSch, frame);
  return DistCheck(pShape, pRec, pRef, pSch, pDist, pHit);
}

int CRoArrangeProc::DistCheckCir(const DtArc* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                                 double* pDist, int* pHit) {
  CRoAreaElemArray frame;
  if (!ArrSearchFrame(pRec, pSch, &frame)) return DistCheck(pShape, pRec, pRef, pSch, pDist, pHit);
  if (pSch == nullptr || pShape == nullptr || pHit == nullptr) return 0;
  DtArc full = *pShape;
  full.flags |= DTARC_FULL;
  CRoElemArray circle;
  circle.AddDt(&full);
  circle.SetClose(1);
  const auto rel = [&circle](const CRoElem& el) { return ArrChainRelation(circle, el); };
  if (ArrFrameAreaCheck(frame, pSch->GetMode(), pHit, false, rel)) ArrHitAtFrame(pSch, pDist, pHit);
  return 1;
}

int CRoArrangeProc::DistCheckPolyLine(const DtPolyLine* pShape, CRoDtbRecord* pRec, const DPoint* pRef, CRoSch* pSch,
                                      double* pDist, int* pHit) {
  if (pSch == nullptr || !pSch->IsPolygonAreaCheck()) return 1;
  CRoAreaElemArray frame;
  if (!ArrSearchFrame(pRec, pSch, &frame)) return DistCheck(pShape, pRec, pRef, pSch, pDist, pHit);
  if (pShape == nullptr || pHit == nullptr) return 0;
  *pHit = (pSch->GetMode() & SCHMODE_INSIDE) ? 0x200 : 0x100;
  if (!(pShape->flags & DTPOLY_CLOSED)) return 1;
  CRoElemArray polygon;
  polygon.AddDt(pShape);
  polygon.SetClose(1);
  const auto rel = [&polygon](const CRoElem& el) { return ArrChainRelation(polygon, el); };
  if (!ArrFrameAreaCheck(frame, pSch->GetMode(), pHit, true, rel)) return 1;
  *pHit = 0;
  if (frame.IsVisible()) ArrHitAtFrame(pSch, pDist, pHit);
  const ArrClipFrameScope clip(pSch, frame);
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
  CRoFigInt* fi = pRec->GetFig() != nullptr ? pRec->GetFig()->GetFigInt() : nullptr;
  ElemMask savedMask{};
  const bool styled = fi != nullptr && (T.Cond & SMBCOND_STYLE) != 0;
  const ArrDrawStyle style = styled ? ArrStyleDrawing(*pView, *fi, T, nMode) : ArrDrawStyle{};
  if (style.colour || style.width) {
    std::memcpy(&savedMask, fi->GetDrawMask(), sizeof savedMask);
    ElemMask open = savedMask;
    if (style.colour) std::fill(std::begin(open.colorNo), std::end(open.colorNo), 0xFFFFFFFFu);
    if (style.width) std::fill(std::begin(open.pen), std::end(open.pen), 0xFFFFFFFFu);
    fi->SetDrawMask(reinterpret_cast<const BYTE*>(&open));
  }
  if (style.colour) {
    // The part in its style's colour: colour ColorNo - 1, or the style pen's
    // colour for 0 (and for a style without a colour).
    const int colour = T.ColorNo > 0 ? pView->ToRecColor(0, static_cast<uint16_t>(T.ColorNo))
                                     : pView->ToRecColor(static_cast<uint8_t>(T.PenNo), 0);
    pView->DrawSetModal(0xFFFFFFFF, -1, -1, colour, -1, -1);
    pView->DrawSetLock(1, CRoViewCtrl::LOCK_COLOR);
  }
  if (style.width) {
    // The style pen's width from the drawing's pen table, for every record.
    const double width = CRoFigInt::IsPen(T.PenNo) ? fi->GetFigCtrlBlock()->colors.pen[T.PenNo].width : 0.0;
    pView->DrawSetWidth(width, 1, 1, 1);
    pView->DrawSetLock(1, CRoViewCtrl::LOCK_WIDTH);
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
    ocf->AddTransform(&V, pRec, e, unitZoom, pRec->GetDtNode());
  }
  pView->SetArrangeParam(&T);
  pView->DrawChildElem(&D, nMode);
  pView->SetArrangeParam(&V);
  if (ocf != nullptr) ocf->RemoveTransform(&V);
  pView->DrawSetLock(lock);
  if (style.colour || style.width) fi->SetDrawMask(reinterpret_cast<const BYTE*>(&savedMask));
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
