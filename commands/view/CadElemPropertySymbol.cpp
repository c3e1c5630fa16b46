// CCadElemProperty: the placed-part flow (modes 31 to 34). The part is moved
// by its position marker, or its rectangular area is resized by dragging one
// corner while the opposite corner stays.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "database/RoArrangeExAttr.h"
#include "elements/RoAreaElemArray.h"
#include "elements/RoElem.h"
#include "entities/RoArrangeProc.h"
#include "figure/RoFig.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtPolyLine.h"
#include "property/RoProperties.h"
#include "search/RoDrag.h"
#include "view/CadElemProperty.h"
#include "view/RoRubber.h"

// The marker helpers of the point and line flows.
namespace CadElemPropertyFlow_detail {
SchPoint MarkerPoint(const CRoDtbRecord& record);
SchPoint& Place(SchPoint& p, int kind, const DPoint& at, int place);
}  // namespace CadElemPropertyFlow_detail

namespace CadElemPropertySymbol_detail {

// The position marker: an end point at place 3. The area's corner markers
// are copies of it of another kind.
constexpr int kSymbolKindTip = 0x80, kSymbolPlacePosition = 3;
enum { modeSymbolMove = 32, modeSymbolCorner = 34 };
// Placement flags: the part has an area; the longer form; the position is
// not layer-scaled.
constexpr uint32_t kCondArea = 0x800, kCondLong = 0x200, kCondUnscaled = 0x4000;

// The corners of the area's first element when it is a polyline of at least
// four points, in drawing units; 0 otherwise.
int AreaCorners(CRoDtbRecord* record, const DPoint& scale, DPoint corners[4]) {
  CRoAreaElemArray area;
  CRoElem first;
  if (!CRoArrangeProc::GetAreaElemArray(record, &area) || !area.GetElem(0, &first) || !first.IsPolyLine()) return 0;
  const DtPolyLine* body = first;
  if (body == nullptr) return 0;
  CDtPolyLine poly(*body);
  if (poly.GetCount() < 4) return 0;
  for (int i = 0; i < 4; ++i) {
    DPoint p{0, 0};
    poly.GetPoint(i, &p);
    corners[i] = DPoint{p.x / scale.x, p.y / scale.y};
  }
  return 1;
}

}  // namespace CadElemPropertySymbol_detail

using namespace CadElemPropertySymbol_detail;
using CadElemPropertyFlow_detail::MarkerPoint;
using CadElemPropertyFlow_detail::Place;

size_t CCadElemProperty::ArrangeAttrSize(CRoDtbRecord* pRecord) {
  const _ArrangeExAttr* attr = CRoArrangeProc::GetArrangeExAttr(pRecord);
  if (attr == nullptr) return 0;
  // A damaged record may carry the flag of the longer form without its bytes.
  const bool longer = (attr->Cond & kCondLong) != 0 && pRecord->GetDtbRecordPtr()->exAttr.length >= sizeof(_ArrangeExAttr2);
  return longer ? sizeof(_ArrangeExAttr2) : sizeof(_ArrangeExAttr);
}

DPoint CCadElemProperty::ActiveScale() const {
  CRoFig* fig = const_cast<CCadElemProperty*>(this)->GetCadFig();
  DPoint s = fig != nullptr ? fig->GetLayerCtrl()->GetScale(fig->GetLayerCtrl()->GetActive()) : DPoint{1, 1};
  // A layer without a scale of its own draws at 1.
  if (s.x == 0) s.x = 1;
  if (s.y == 0) s.y = 1;
  return s;
}

void CCadElemProperty::InitSymbolChoose() {
  InitChoose(modeSymbolChoose);
  const _ArrangeExAttr* attr = CRoArrangeProc::GetArrangeExAttr(&m_edit);
  if (attr == nullptr) return;
  CRoAreaElemArray area;
  m_bSymbolArea = CRoArrangeProc::GetAreaElemArray(&m_edit, &area) ? 1 : 0;
  const DPoint scale = ActiveScale();
  DPoint at = attr->Pos;
  if ((attr->Cond & kCondUnscaled) == 0) at = DPoint{at.x / scale.x, at.y / scale.y};
  SchPoint p = MarkerPoint(m_edit);
  CRoFig* fig = GetCadFig();
  if (fig != nullptr) p.nLayNo = fig->GetLayerCtrl()->GetActive();
  AddPointMarker(&Place(p, kSymbolKindTip, at, kSymbolPlacePosition));
  if (m_bSymbolArea) AddSymbolArea(area, &p);
}

int CCadElemProperty::OnSymbolChoose(int nDtb, DWORD dwRecord) {
  m_symbolOutline.Close();
  int place = 0, kind = 0;
  DPoint at{0, 0};
  if (!ReadMarker(nDtb, dwRecord, &place, &at, &kind)) return 0;
  ClearMarkers();
  // The area's outline is shown while the part is moved or its area resized,
  // unless the area shows its outline itself.
  CRoAreaElemArray area;
  if (m_bSymbolArea && CRoArrangeProc::GetAreaElemArray(&m_edit, &area) && area.IsVisible() == 0)
    WriteSymbolOutline(area);
  m_base = at;
  InitOperation(kind == kSymbolKindTip ? modeSymbolMove : modeSymbolCorner);
  return 0;
}

void CCadElemProperty::WriteSymbolOutline(const CRoAreaElemArray& area) {
  CRoFig* fig = GetCadFig();
  if (fig == nullptr) return;
  m_symbolOutline.Open(fig, 5, 0x10002, 1);
  const int layer = fig->GetLayerCtrl()->GetActive();
  const LinAttr attr = area.GetLinAttr();
  const DPoint scale = fig->GetLayerCtrl()->GetScale(layer);
  const bool scaled = scale.x != 1 || scale.y != 1;
  const DPoint factors{scaled ? 1 / scale.x : 1, scaled ? 1 / scale.y : 1};
  const DPoint origin{0, 0};
  for (int i = 0; i < area.GetCount(); ++i) {
    CRoElem elem;
    CRoDtbRecord outline;
    if (!area.GetElem(i, &elem) || !outline.SetElem(elem)) continue;
    outline.SetLayNo(layer);
    outline.SetLineAttr(&attr);
    if (scaled) outline.MoveZoom(&origin, &factors, 1);
    m_symbolOutline.Write(outline, -1, 0, 1);
  }
}

void CCadElemProperty::InitSymbolMove() {
  InitPointInput("移動点を指定して下さい。", 1, 1);
  CRoDtbRecord* current = GetCurrentRecord();
  if (current != nullptr && CRoArrangeProc::GetArrangeExAttr(current) != nullptr) {
    const DPoint scale = ActiveScale();
    const DPoint p{m_base.x * scale.x, m_base.y * scale.y};
    CRoDrag* drag = GetDrag();
    drag->SetPrll(nullptr, &p, 0, 0.0, 0.0);
    drag->SetElem(m_symbolCopy.GetDtbTemp() != nullptr ? m_symbolCopy
                  : m_copy.GetDtbTemp() != nullptr     ? m_copy
                                                       : *GetWorkDtb(),
                  0);
  }
  GetWorkDtb()->Draw(-1);
}

void CCadElemProperty::InitSymbolCorner() {
  GetRubber()->Reset(1);
  InitPointInput("対角点２を指定して下さい。", 1, 1);
  CRoDtbRecord* current = GetCurrentRecord();
  DPoint corners[4];
  if (current != nullptr && CRoArrangeProc::GetArrangeExAttr(current) != nullptr && m_bSymbolArea &&
      AreaCorners(&m_edit, ActiveScale(), corners)) {
    // The corner on neither side of the picked one: of a rectangle, the one
    // farthest from it.
    int opposite = 0;
    double best = -1;
    for (int i = 0; i < 4; ++i) {
      const double d = std::hypot(corners[i].x - m_base.x, corners[i].y - m_base.y);
      if (d > best) best = d, opposite = i;
    }
    const double angle = std::atan2(corners[1].y - corners[0].y, corners[1].x - corners[0].x) * 180 / std::numbers::pi;
    GetRubber()->SetRect(GetCadFig(), &corners[opposite], angle, 0.0, 0.0, 0);
    return;
  }
  InitOperation(modeSymbolChoose);
}

void CCadElemProperty::OnSymbolCoord(const DPoint& point) {
  CRoDtbRecord* current = GetCurrentRecord();
  const _ArrangeExAttr* shown = current != nullptr ? CRoArrangeProc::GetArrangeExAttr(current) : nullptr;
  _ArrangeExAttr* own = CRoArrangeProc::GetArrangeExAttr(&m_edit);
  if (shown == nullptr || own == nullptr) return;
  // Only the bytes both records hold are copied.
  const size_t size = std::min(ArrangeAttrSize(current), ArrangeAttrSize(&m_edit));
  _ArrangeExAttr2 attr{};
  std::memcpy(&attr, shown, size);
  const DPoint scale = ActiveScale();
  if (GetOpIndex() == modeSymbolMove) {
    const bool scaled = (attr.ExAttr.Cond & kCondUnscaled) == 0;
    attr.ExAttr.Pos.x += (point.x - m_base.x) * (scaled ? scale.x : 1);
    attr.ExAttr.Pos.y += (point.y - m_base.y) * (scaled ? scale.y : 1);
    std::memcpy(own, &attr, size);
    if (m_bSymbolArea) own->Cond |= kCondArea;
    Apply(modeSymbolChoose);
    return;
  }
  // The rectangle the rubber band shows; none while the point gives it no
  // extent, and the mode waits for another point.
  DPoint corners[4];
  if (!GetRubber()->GetDispData(corners)) return;
  GetRubber()->Reset(1);
  std::memcpy(own, &attr, size);
  if (m_bSymbolArea) own->Cond |= kCondArea;
  for (DPoint& corner : corners) corner = DPoint{corner.x * scale.x, corner.y * scale.y};
  CDtPolyLine poly(corners, 4, 1);
  CRoAreaElemArray area;
  CRoArrangeProc::GetAreaElemArray(&m_edit, &area);
  area.Remove(-1, 1);
  area.AddDt(&poly.GetDtPolyLine());
  area.EndArea();
  CRoArrangeProc::SetAreaElemArray(&m_edit, area);
  m_bEdited = 1;
  GetProperties()->Modify();
  GetWorkDtb()->Draw(-1);
  InitOperation(modeSymbolChoose);
}
