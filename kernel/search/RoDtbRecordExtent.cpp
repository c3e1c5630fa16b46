// CRoDtbRecord queries that need the element mask, the view's vector font
// and the inclusion tests of drawing records: the mask test through the
// record's procedure, the extent of a record as placed, and its inclusion in
// a rectangle.
#include "base/roCalBase.h"
#include "base/roCalTangent.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "database/roCalRecord.h"
#include "figure/RoFig.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLine.h"
#include "geometry/DtPolyLine.h"
#include "database/RoElemMask.h"
#include "search/roCalCheckRecord.h"
#include "view/RoRecVFont.h"
#include "view/RoViewCtrl.h"

namespace RoDtbRecordExtent_detail {

constexpr int kNoLayer = 0xFFFF;

DPoint LayerScale(const CRoLayerCtrl* layers, int layer) {
  return layers != nullptr ? layers->GetScale(layer) : DPoint{1.0, 1.0};
}

void ScaleRect(DRect* rect, const DPoint& s) {
  rect->minX *= s.x;
  rect->maxX *= s.x;
  rect->minY *= s.y;
  rect->maxY *= s.y;
}

// Inverted (minimum above maximum) by more than the tolerance.
bool Inverted(const DRect* rect) {
  return rect->minX > rect->maxX && !ZERO(rect->minX - rect->maxX);
}

// Nodes nest far less deeply than this; a deeper walk follows child links of
// a damaged store that lead back up to an enclosing node.
constexpr int kMaxNodeDepth = 256;
thread_local int t_nodeDepth = 0;

struct NodeDepth {
  NodeDepth() { ++t_nodeDepth; }
  ~NodeDepth() { --t_nodeDepth; }
  NodeDepth(const NodeDepth&) = delete;
  NodeDepth& operator=(const NodeDepth&) = delete;
};

struct ChildExtent {
  DRect* rect;
  int level;
  CRoElemMask* mask;
  const ArrangeParam* p;
};

int ChildExtentFunc(DWORD, CRoDtbRecord* pRec, LONG_PTR lParam) {
  auto* ctx = reinterpret_cast<ChildExtent*>(lParam);
  DRect child{1.0, 1.0, -1.0, -1.0};
  if (pRec->GetMaxRect(&child, ctx->level, 1, ctx->mask, ctx->p) != 0) {
    const DPoint lo{child.minX, child.minY};
    const DPoint hi{child.maxX, child.maxY};
    roComPmnx(ctx->rect, &lo);
    roComPmnx(ctx->rect, &hi);
  }
  return 0;
}

}  // namespace RoDtbRecordExtent_detail

using namespace RoDtbRecordExtent_detail;

int CRoDtbRecord::MaskTest(const CRoElemMask& mask) {
  if (CRoEntityProc* proc = GetSiEntityProc(1)) {
    int pass = 0;
    if (proc->MaskTest(this, mask, &pass) != 0) return pass;
  }
  return mask.Test(m_pRec);
}

int CRoDtbRecord::CheckRect(const DRect* pRect) const {
  if (pRect == nullptr) return -1;
  DRect rect = *pRect;
  if (!IsCharType()) return roCalRectCheck(&rect, nullptr, m_pRec);
  // Without a drawing the text is tested at its stored size.
  CRoFig* fig = GetFig();
  const DPoint scale = LayerScale(fig != nullptr ? fig->GetLayerCtrl() : nullptr, GetLayNo());
  return roCalRectCheck(&rect, &scale, m_pRec);
}

int CRoDtbRecord::GetMaxRect(DRect* pRect, int nLevel, int nMode, CRoElemMask* pMask, const ArrangeParam* p) {
  if (pRect == nullptr) return 0;
  CRoFig* fig = GetFig();
  CRoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
  CRoArrangeParam a;
  if (p != nullptr)
    a = *p;
  else if (!GetArrangeParamFather(this, &a))
    a.Init(fig, nullptr, nullptr);  // flags 0, no layer, zoom 1, the drawing's scale
  CRoEntityProc* proc = GetSiEntityProc(0);

  if (proc != nullptr) {
    if (pMask != nullptr) {
      int pass = 0;
      if (proc->MaskTest(this, *pMask, &pass) != 0) {
        if (pass == 0) return 0;
      } else if (!pMask->Test(m_pRec)) {
        return 0;
      }
    }
    if (IsNodeType() && proc->GetMaxRect(this, &a, nLevel, pMask, pRect) != 0) {
      if (nMode != 0 && (a.Cond & SMBCOND_ACTIVELAYER) == 0) {
        const int layer = GetLayNo() == kNoLayer && (a.Cond & SMBCOND_PAPERSIZE) == 0 ? a.LayNo : GetLayNo();
        ScaleRect(pRect, LayerScale(layers, layer));
      }
      return Inverted(pRect) ? 0 : 1;
    }
  } else if (pMask != nullptr && !pMask->Test(m_pRec)) {
    return 0;
  }

  const int chosen = PlaceRecord(a, layers);
  if (layers != nullptr && chosen != layers->GetActive()) {
    const CRoLayer* l = layers->GetLayer(chosen);
    if (l != nullptr && nLevel > l->GetCondition()) return 0;
  }

  if (proc != nullptr && proc->GetMaxRect(this, &a, nLevel, pMask, pRect) != 0) {
    if (nMode != 0) {
      int layer = chosen;
      if ((a.Cond & SMBCOND_ACTIVELAYER) != 0 || (chosen == kNoLayer && (a.Cond & SMBCOND_PAPERSIZE) == 0))
        layer = a.LayNo;
      ScaleRect(pRect, LayerScale(layers, layer));
    }
    return Inverted(pRect) ? 0 : 1;
  }

  if (nMode != 0) {
    const DPoint origin{0.0, 0.0};
    const DPoint s = LayerScale(layers, chosen);
    roZoomDtbRecord(&origin, &s, static_cast<int>(a.Cond & SMBCOND_CHARZOOM), m_pRec);
  }
  switch (GetEtype()) {
    case DTB_ETYPE_POINT: {
      DPoint pt{};
      GetDtPoint(&pt);
      roComPmnx(pRect, &pt);
      return 1;
    }
    case DTB_ETYPE_LINE: {
      DtLine l{};
      GetDtLine(&l);
      return CDtLine(l).GetMaxRect(pRect);
    }
    case DTB_ETYPE_ARC: {
      DtArc arc{};
      GetDtArc(&arc);
      roComAmnx(pRect, &arc);
      return 1;
    }
    case DTB_ETYPE_ELLIPSE: {
      DtEllipse e{};
      GetDtEllipse(&e);
      return CDtEllipse(e).GetMaxRect(pRect);
    }
    case DTB_ETYPE_POLYLINE: {
      CDtPolyLine poly;
      if (!GetDtPolyLine(&poly, nullptr)) return 0;
      return poly.GetMaxRect(pRect);
    }
    case DTB_ETYPE_CHAR: {
      DPoint at{};
      ChrInfo info{};
      GetDtChar(&at, &info, nullptr);
      CString source;
      GetDtCharString(&source);
      CString text;
      CRoViewCtrl::ReplaceKeyword(source, &text, fig, 1, 0.0);
      CRoRecVFont font(fig != nullptr ? fig->GetFontStyleCtrl() : nullptr);
      if (font.MakeData(&at, &info, text, 0.0, 1, 0) == 0) return 0;
      DPoint c[4];
      if (font.GetArea(&c[0], &c[1], &c[2], &c[3]) == 0) return 0;
      for (const DPoint& q : c) roComPmnx(pRect, &q);
      return 1;
    }
    case DTB_ETYPE_NODE: {
      const int level = IsNodeTypeUni() && chosen != kNoLayer ? 0 : nLevel;
      return GetMaxRectChildElem(pRect, level, nMode, pMask, p);
    }
    default:
      return 0;
  }
}

int CRoDtbRecord::GetMaxRectChildElem(DRect* pRect, int nLevel, int nMode, CRoElemMask* pMask,
                                      const ArrangeParam* p) {
  if (pRect == nullptr || !IsNodeType()) return 0;
  const NodeDepth depth;
  if (t_nodeDepth > kMaxNodeDepth) return 0;
  DRect all{1.0, 1.0, -1.0, -1.0};
  ChildExtent ctx{&all, nLevel, pMask, p};
  if (LoopChildLink(DTB_LOOP_FULL, ChildExtentFunc, reinterpret_cast<LONG_PTR>(&ctx)) < 0) return 0;
  if (all.minX > all.maxX && !ZERO(all.minX - all.maxX)) return 0;
  if (nMode == 0) {
    CRoFig* fig = GetFig();
    const DPoint s = LayerScale(fig != nullptr ? fig->GetLayerCtrl() : nullptr, GetLayNo());
    ScaleRect(&all, DPoint{1.0 / s.x, 1.0 / s.y});
  }
  const DPoint lo{all.minX, all.minY};
  const DPoint hi{all.maxX, all.maxY};
  roComPmnx(pRect, &lo);
  roComPmnx(pRect, &hi);
  return 1;
}
