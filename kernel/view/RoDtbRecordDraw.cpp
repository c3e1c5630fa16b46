// CRoDtbRecord::Draw with a draw mode goes to the drawing's view control,
// so it lives beside the view control.
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"
#include "view/RoViewCtrl.h"

int CRoDtbRecord::Draw(int nMode) {
  CRoFig* fig = GetFig();
  CRoViewCtrl* view = fig != nullptr ? fig->GetViewCtrl() : nullptr;
  return view != nullptr ? view->Draw(this, nMode) : 0;
}
