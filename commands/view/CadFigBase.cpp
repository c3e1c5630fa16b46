#include "view/CadFigBase.h"

#include "base/RoNumString.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "database/RoUndoCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigUndoRec.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemEx.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CCadFigBase, CCadViewCommand)

namespace CadFigBase_detail {
constexpr int kVisibleColumn = 16;
constexpr const char* kPrompt = "原点位置を指定して下さい。";

CRoPropertyItemEx* CoordRow(const char* title) {
  auto* row = new CRoPropertyItemEx(PIT_DOUBLE, 0, title, nullptr);
  row->SetValue("");
  row->SetVisibleColumn(kVisibleColumn);
  return row;
}
}  // namespace CadFigBase_detail

int CCadFigBase::OnRun() {
  CRoProperties* props = GetProperties();
  m_nApply = props->Add(new CRoPropertyItemEx(PIT_BUTTON, 0, "適用", "相対原点位置を変更します。"));
  props->SetItemDisable(m_nApply, 1, 0);
  m_nX = props->Add(CadFigBase_detail::CoordRow("X 座標"));
  m_nY = props->Add(CadFigBase_detail::CoordRow("Y 座標"));
  props->Modify();
  StartPick();
  return 1;
}

void CCadFigBase::StartPick() {
  if (SetOpIndex(0) != 0) return;
  Reset();
  SetOperation(opPoint, 0, 0);
  SetStatusString(CadFigBase_detail::kPrompt);
}

void CCadFigBase::SetOrigin(const DPoint& pt) {
  CRoFig* fig = GetCadFig();
  if (fig == nullptr) return;
  CRoUndoCtrl* undo = fig->GetUndoCtrl();
  DPoint before{0, 0};
  fig->GetFigInt()->GetOrgPoint(&before, -1);
  {
    // The header's snapshot records the change, so that undo gives the old origin back.
    CRoUndoFigCtrlRec step(fig);
    fig->GetFigInt()->SetOrgPoint(&pt, -1);
  }
  if (undo != nullptr && undo->IsStarted()) undo->EndBlock(GetCommandName());
  // The origin is saved with the drawing: closing it asks to save the change.
  if (before.x != pt.x || before.y != pt.y) fig->SetModifiedFlag(1);
}

int CCadFigBase::OnCadEvent(CadEvent event, long lValue) {
  switch (event) {
    case eventInputCoord: {
      if (GetOpIndex() != 0) break;
      const DPoint pt = GetInputCoord()->GetPoint(CRoInputCoord::POINT_FIXED, -1, -2);
      CRoFig* fig = GetCadFig();
      SetOrigin(pt);
      if (fig != nullptr && fig->GetViewCtrl() != nullptr) {
        fig->GetViewCtrl()->ResetImage(-2);
        fig->GetViewCtrl()->Redraw(-2, 0, 1);
      }
      DoExit();
      break;
    }
    case eventOperationBack:
      GetNavi()->Reset();
      StartPick();
      break;
    case eventOperationRestart:
    case eventChangedLayer:
      GetNavi()->Reset();
      InitOperation(0);
      break;
    case eventChangedFigure: InitOperation(0); break;
    default: CommonCadEvent(event, lValue); break;
  }
  return 1;
}

int CCadFigBase::BothRowsHoldText() const {
  CString x, y;
  GetProperties()->GetValue(m_nX, &x);
  GetProperties()->GetValue(m_nY, &y);
  return !x.IsEmpty() && !y.IsEmpty();
}

void CCadFigBase::Apply() {
  CRoFig* fig = GetCadFig();
  if (!BothRowsHoldText() || fig == nullptr) return;
  CString x, y;
  GetProperties()->GetValue(m_nX, &x);
  GetProperties()->GetValue(m_nY, &y);
  CRoNumString nx(3, -1, 0), ny(3, -1, 0);
  nx = x;
  ny = y;
  DPoint origin{0, 0};
  fig->GetFigInt()->GetOrgPoint(&origin, -1);
  SetOrigin(DPoint{nx.GetDouble() + origin.x, ny.GetDouble() + origin.y});
  if (fig->GetViewCtrl() != nullptr) fig->GetViewCtrl()->Redraw(-2, 0, 1);
  DoExit();
}

int CCadFigBase::OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) {
  CRoProperties* props = GetProperties();
  const int index = pEvent != nullptr ? pEvent->index : -1;
  switch (event) {
    case PE_UPDATEVALUE:
      props->OnPropertyEventUpdateValue(pEvent);
      if (index == m_nX || index == m_nY) {
        // Emptying a row later leaves the button enabled; Apply checks again.
        if (BothRowsHoldText()) {
          props->SetItemDisable(m_nApply, 0, 0);
          props->Update(m_nApply);
        }
      } else {
        props->OnPropertyEventUpdateInitOperation(pEvent);
      }
      break;
    case PE_CLICKBUTTON:
      props->OnPropertyEventClickButton(pEvent);
      if (index == m_nApply) Apply();
      break;
    default: CommonPropertyEvent(event, pEvent); break;
  }
  return 1;
}
