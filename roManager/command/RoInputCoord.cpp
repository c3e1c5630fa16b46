#include "command/RoInputCoord.h"

#include "command/RoCadCommand.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "search/RoDrag.h"
#include "settings/RoUserProperty.h"
#include "view/RoRubber.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace {

// The layer's scale; (1, 1) for no layer, one the figure does not have or a zero scale.
DPoint ScaleOfLayer(CRoFig* pFig, int nLayer) {
  CRoLayerCtrl* layers = pFig->GetLayerCtrl();
  if (nLayer == -2 && layers != nullptr) nLayer = layers->GetActive();
  if (nLayer < 0 || layers == nullptr) return DPoint{1, 1};
  const DPoint s = layers->GetScale(nLayer);
  if (s.x == 0 || s.y == 0) return DPoint{1, 1};
  return s;
}

// The placement of a store; false for no store or one without a placement.
bool Placement(CRoFig* pFig, int nDtb, const DPoint& scale, CRoArrangeParam* pOut) {
  CRoDtbCtrl* set = pFig->GetDtbCtrl();
  if (set == nullptr) return false;
  if (nDtb == -2) nDtb = set->GetActiveDtbNo();
  if (nDtb < 0) return false;
  CRoDtb* dtb = set->GetPtr(nDtb);
  if (dtb == nullptr) return false;
  ArrangeParam ap{};
  if (!dtb->GetArrangeParam(&ap)) return false;
  CRoArrangeParam param(ap);
  if (!param.IsValid()) return false;
  (void)scale;
  *pOut = param;
  return true;
}

}  // namespace

CRoFig* CRoInputCoord::Fig() const { return m_pOwner != nullptr ? m_pOwner->GetCadFig() : nullptr; }

DPoint CRoInputCoord::ToSheet(CRoFig* pFig, const DPoint& p, int nLayer, int nDtb) {
  if (pFig == nullptr) return p;
  const DPoint scale = ScaleOfLayer(pFig, nLayer);
  DPoint out = p;
  CRoArrangeParam place;
  if (Placement(pFig, nDtb, scale, &place)) {
    place.Translate(&out, &scale, 0);
    return out;
  }
  return DPoint{out.x * scale.x, out.y * scale.y};
}

DPoint CRoInputCoord::FromSheet(CRoFig* pFig, const DPoint& p, int nLayer, int nDtb) {
  if (pFig == nullptr) return p;
  const DPoint scale = ScaleOfLayer(pFig, nLayer);
  DPoint out = p;
  CRoArrangeParam place;
  if (Placement(pFig, nDtb, scale, &place)) {
    place.Translate(&out, &scale, 1);
    return out;
  }
  return DPoint{out.x / scale.x, out.y / scale.y};
}

int CRoInputCoord::SetPoint(int nType, const DPoint* pPoint, int nLayer, int nDtb) {
  CRoFig* fig = Fig();
  if (fig == nullptr || pPoint == nullptr) return 0;
  const DPoint sheet = ToSheet(fig, *pPoint, nLayer, nDtb);
  switch (nType) {
    case POINT_INPUT: m_input = sheet; break;
    case POINT_CURSOR: m_cursor = sheet; break;
    case POINT_FIXED:
      Draw();
      fig->GetFigInt()->SetFixedPoint(&sheet, -1);
      Draw();
      break;
    default: return 0;
  }
  return 1;
}

int CRoInputCoord::GetPoint(int nType, DPoint* pPoint, int nLayer, int nDtb) const {
  CRoFig* fig = Fig();
  if (fig == nullptr || pPoint == nullptr) return 0;
  DPoint sheet{0, 0};
  switch (nType) {
    case POINT_INPUT: sheet = m_input; break;
    case POINT_CURSOR: sheet = m_cursor; break;
    case POINT_FIXED: fig->GetFigInt()->GetFixedPoint(&sheet, -1); break;
    default: return 0;
  }
  *pPoint = FromSheet(fig, sheet, nLayer, nDtb);
  return 1;
}

DPoint CRoInputCoord::GetPoint(int nType, int nLayer, int nDtb) const {
  DPoint p{0, 0};
  GetPoint(nType, &p, nLayer, nDtb);
  return p;
}

void CRoInputCoord::EndEdit() {
  if (!m_bEditing) return;
  Draw();
  CRoUserProperty* user = roGetUserProperty();
  if (m_nEditMode != -1 && user != nullptr && user->GetInputMode() == m_nEditMode) {
    user->SetInputMode(m_nSavedMode);
    user->SetModified(1);
  }
  m_bEditing = 0;
  m_nSavedMode = m_nEditMode = -1;
}

void CRoInputCoord::Draw() {
  CRoFig* fig = Fig();
  if (!m_bEditing || fig == nullptr) return;
  CRoUserProperty* user = roGetUserProperty();
  if (user == nullptr) return;
  DPoint at{0, 0};
  int style = user->GetOrgStyle();
  switch (user->GetInputMode()) {
    case 0: break;
    case 1: fig->GetFigInt()->GetOrgPoint(&at, fig->GetLayerCtrl() ? fig->GetLayerCtrl()->GetActive() : -1); break;
    case 2:
      fig->GetFigInt()->GetFixedPoint(&at, -1);
      style = user->GetCurPointStyle();
      break;
    default: return;
  }
  CRoViewCtrl* vc = fig->GetViewCtrl();
  for (int i = 0; i < vc->GetCount(); ++i) {
    const int view = vc->GetAt(i)->GetNo();
    if (vc->DrawBegin(view, nullptr, 0) != 1) continue;
    vc->Draw(&at, user->GetSerchMarkerDot(), 0x30006, style);
    vc->DrawEnd();
  }
}

int CRoInputCoord::MovePoint(const DPoint* pPoint) {
  CRoFig* fig = Fig();
  if (fig == nullptr || pPoint == nullptr) return 0;
  CRoViewCtrl* vc = fig->GetViewCtrl();
  int view = vc->GetActive();
  if (vc->GetView(view) == nullptr) view = m_nViewNo;
  const int layer = fig->GetLayerCtrl() ? fig->GetLayerCtrl()->GetActive() : -1;
  const int dtb = fig->GetDtbCtrl()->GetActiveDtbNo();
  m_pOwner->GetDrag()->Erase();
  m_pOwner->SendRubberDisp(0);
  m_pOwner->GetRubber()->Erase();
  const DPoint sheet = ToSheet(fig, *pPoint, layer, dtb);
  RECT rc{};
  DRect area{}, full{};
  if (vc->GetArea(view, &rc, &area, &full, 0) > 0 &&
      (sheet.x < area.minX || sheet.x > area.maxX || sheet.y < area.minY || sheet.y > area.maxY)) {
    const double mx = (area.maxX - area.minX) / 10, my = (area.maxY - area.minY) / 10;
    const DRect inner{area.minX + mx, area.minY + my, area.maxX - mx, area.maxY - my};
    double dx = 0, dy = 0;
    if (sheet.x < inner.minX) dx = sheet.x - inner.minX;
    if (sheet.x > inner.maxX) dx = sheet.x - inner.maxX;
    if (sheet.y < inner.minY) dy = sheet.y - inner.minY;
    if (sheet.y > inner.maxY) dy = sheet.y - inner.maxY;
    const DRect moved{area.minX + dx, area.minY + dy, area.maxX + dx, area.maxY + dy};
    vc->SetArea(view, &rc, &moved, &full, 0);
    vc->Redraw(view, 0, 1);
  }
  m_nViewNo = view;
  const DPoint* p = &sheet;
  SetPoint(POINT_CURSOR, p, -1, -1);
  SetPoint(POINT_INPUT, p, -1, -1);
  SetPoint(POINT_FIXED, p, -1, -1);
  m_pOwner->SendTrapped(eventMouseMove, 0, "eventMouseMove");
  DPoint at = sheet;
  m_pOwner->GetRubber()->SetSchDist(0);
  m_pOwner->GetRubber()->Disp(fig, view, -1, &at);
  m_pOwner->RefRubberDisp().nState = 1;
  m_pOwner->SendTrapped(eventRubberDisp, 0, "eventRubberDisp");
  m_pOwner->GetDrag()->Disp(fig, view, -1, &at, 0);
  return 1;
}
