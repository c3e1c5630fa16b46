// Members of the undo control and of the figure's internal side that ask the
// view control, which sits above them, to refresh, refit and redraw views.
#include "database/RoUndoCtrl.h"
#include "figure/RoFigInt.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

void CRoUndoCtrl::AfterProcViews() {
  CRoViewCtrl* views = GetViewCtrl();
  if (views == nullptr) return;
  // The drawing-tools request stays set for the next undo or redo.
  if (m_dwCondition & UNDO_REQ_UPDATEGDI) views->UpdateGdi(static_cast<unsigned int>(-1), -2);
  if (m_dwCondition & UNDO_REQ_VIEWAREA) {
    views->ResetArea(-2, nullptr, 1);
    m_dwCondition &= ~UNDO_REQ_VIEWAREA;
  }
  if (m_dwCondition & UNDO_REQ_REDRAW) {
    for (int i = 0; i < views->GetCount(); ++i)
      if (CRoView* v = views->GetAt(i)) v->Redraw(0, 1);
    m_dwCondition &= ~UNDO_REQ_REDRAW;
  }
}

void CRoFigInt::ResetViews(int bRedraw) {
  CRoViewCtrl* views = GetViewCtrl();
  if (views == nullptr) return;
  views->ResetArea(-2, nullptr, bRedraw);
  for (int i = 0; i < views->GetCount(); ++i)
    if (CRoView* v = views->GetAt(i)) v->Redraw(0, 1);
}
