// CCadElemProperty: the markers of hatching loops and of a placed part's
// rectangular area, and the stores that show a placed part being edited.
#include "database/RoDtbCtrl.h"
#include "elements/RoAreaElemArray.h"
#include "elements/RoElem.h"
#include "entities/RoArrangeProc.h"
#include "entities/RoHatching.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtPolyLine.h"
#include "view/CadElemProperty.h"

namespace CadElemPropertyMarker_detail {

// Element kinds of a loop that become member records.
bool IsMemberKind(const CRoElem& e) { return e.IsLine() || e.IsArc() || e.IsEllipse() || e.IsPolyLine(); }

// The polyline of an element; 0 for another kind.
int PolyLineOf(const CRoElem& e, CDtPolyLine* out) {
  const DtPolyLine* p = e;
  if (p == nullptr) return 0;
  *out = *p;
  return 1;
}

int StoreOf(const SchPoint* p) { return p->elem1.pDtb != nullptr ? p->elem1.pDtb->GetDtbNo() : -1; }

uint16_t SystemColor(CRoFig* fig, int value) {
  const int color = fig != nullptr ? fig->GetFigInt()->GetSystemColor(value) : 0;
  return uint16_t(color > 0 ? color : 0);
}

}  // namespace CadElemPropertyMarker_detail

using namespace CadElemPropertyMarker_detail;

int CCadElemProperty::AddHatchingLoopMarkers(const CRoHatching& hatching, int nLoop, SchPoint* pPoint) {
  CRoFig* fig = m_marker.GetFig();
  if (fig == nullptr) return 0;
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  const int store = m_marker.GetDtbNo();
  const LinAttr member{0, SystemColor(fig, 0x10006), 0, 0, 0, 0};
  const int count = hatching.GetLoopCount();
  int first = 0;
  for (int i = nLoop < 0 ? 0 : nLoop; i < (nLoop < 0 ? count : nLoop + 1) && i < count; ++i) {
    SchPoint copy = *pPoint;
    copy.dDist = i;
    CRoDtbRecord node;
    node.SetDtNode("BaseModule::Group::HatchingLoop");
    node.SetLayNo(copy.nLayNo);
    node.SetExAttr(kMarkerName, &copy, sizeof copy);
    const int r = m_marker.Write(node, StoreOf(&copy), int(copy.elem1.dwElemNo), 0);
    if (r < 1) continue;
    set->NodeBegin(store, DWORD(r));
    if (first == 0) first = r;
    CRoElemArray chain;
    hatching.GetLoopElem(i, chain);
    for (int k = 0; k < chain.GetCount(); ++k) {
      CRoElem elem;
      if (!chain.GetElem(k, &elem) || !IsMemberKind(elem)) continue;
      CRoDtbRecord rec;
      rec.SetLayNo(copy.nLayNo);
      if (!rec.SetElem(elem)) continue;
      rec.SetLineAttr(&member);
      m_marker.Write(rec, StoreOf(&copy), int(copy.elem1.dwElemNo), 0);
    }
    set->NodeEnd(store, -1);
  }
  return first;
}

int CCadElemProperty::AddSymbolArea(CRoAreaElemArray& area, SchPoint* pPoint) {
  CRoDtbRecord copy(m_edit);
  _ArrangeExAttr* attr = CRoArrangeProc::GetArrangeExAttr(&copy);
  if (attr == nullptr) return 0;
  m_copy.Close();
  if (m_copy.Open(m_edit.GetFig()) < 0) return 0;
  int last = m_copy.Write(copy, -1, 0, 1);

  CRoFig* fig = GetCadFig();
  m_symbolCopy.Close();
  m_symbolCopy.Open(fig, 5, 0x10002, 1);
  attr = CRoArrangeProc::GetArrangeExAttr(&copy);
  if (attr != nullptr) attr->Cond &= ~0x800u;
  m_symbolCopy.Write(copy, -1, 0, 1);

  if (!area.IsKindOf(RUNTIME_CLASS(CRoAreaElemArray)) || fig == nullptr) return last;
  m_symbolOutline.Close();
  m_symbolOutline.Open(fig, 5, 0x10002, 1);

  int readable = 0, polylines = 0;
  for (int i = 0; i < area.GetCount(); ++i) {
    CRoElem elem;
    if (!area.GetElem(i, &elem)) continue;
    ++readable;
    if (elem.IsPolyLine()) ++polylines;
  }
  bool rect = readable == 0;
  if (readable == 1 && polylines == 1) {
    CRoElem elem;
    CDtPolyLine poly;
    area.GetElem(0, &elem);
    rect = PolyLineOf(elem, &poly) && IsRectPolyLine(poly);
  }

  const int layer = fig->GetLayerCtrl()->GetActive();
  SchPoint corner = *pPoint;
  corner.nKind = 0x800;
  const int kindIndex = roSchKindIndexGet(pPoint->nKind);
  const PntAttr cornerAttr{0, SystemColor(fig, 0x10006),
                           uint8_t(m_markerStyles[kindIndex >= 0 && kindIndex < 12 ? kindIndex : 0] & 0xFF)};
  const LinAttr& own = area.GetLinAttr();
  const LinAttr outlineAttr{own.pen, own.color, 0, 0, 0, 0};
  const DPoint scale = fig->GetLayerCtrl()->GetScale(layer);
  const bool scaled = scale.x != 1 || scale.y != 1;
  const DPoint factors{scaled ? 1 / scale.x : 1, scaled ? 1 / scale.y : 1};
  const DPoint origin{0, 0};

  for (int i = 0; i < area.GetCount(); ++i) {
    CRoElem elem;
    if (!area.GetElem(i, &elem)) continue;
    CRoDtbRecord outline;
    outline.SetLayNo(layer);
    if (!outline.SetElem(elem)) continue;
    outline.SetLineAttr(&outlineAttr);
    outline.SetExAttr(kMarkerName, pPoint, sizeof(SchPoint));
    if (scaled) outline.MoveZoom(&origin, &factors, 1);
    if (area.IsVisible() == 0) {
      const int r = m_symbolOutline.Write(outline, -1, 0, 1);
      if (r >= 1) last = r;
    }
    CDtPolyLine poly;
    if (!rect || !PolyLineOf(elem, &poly)) continue;
    for (int k = 0; k < 4 && k < poly.GetCount(); ++k) {
      DPoint at{0, 0};
      poly.GetPoint(k, &at);
      if (scaled) at = DPoint{at.x * factors.x, at.y * factors.y};
      corner.pt = at;
      CRoDtbRecord marker;
      marker.SetLayNo(layer);
      marker.SetDtPoint(&corner.pt);
      marker.SetPointAttr(&cornerAttr);
      marker.SetExAttr(kMarkerName, &corner, sizeof corner);
      m_marker.Write(marker, -1, 0, 1);
    }
  }
  return last;
}
