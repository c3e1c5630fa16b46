// The editing control's drawing in the views. The view control sits above
// the figure, so these members of the control are defined beside it.
#include "figure/RoFig.h"
#include "figure/RoProcCtrl.h"
#include "view/RoViewCtrl.h"

int CRoProcCtrl::ViewDraw(CRoFig* pFig, int nDtbNo, int nAddress, int nColor) {
  CRoViewCtrl* views = pFig != nullptr ? pFig->GetViewCtrl() : nullptr;
  return views != nullptr ? views->Draw(nDtbNo, nAddress, nColor) : 0;
}

int CRoProcCtrl::ViewPutUndo(CRoFig* pFig, int bNew, int nDtbNo, int nAddress, int nColor) {
  CRoViewCtrl* views = pFig != nullptr ? pFig->GetViewCtrl() : nullptr;
  return views != nullptr ? views->PutUndoRec(bNew, nDtbNo, nAddress, nColor) : 0;
}
