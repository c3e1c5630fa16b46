// Drawing of unions: the children drawn under the union's layer, pen and
// colour through the view control, so it lives beside it.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "database/ElemMask.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUnionProc.h"
#include "figure/RoFigInt.h"
#include "view/RoViewCtrl.h"

namespace RoUnionDraw_detail {

constexpr int kHilite = CRoViewCtrl::COLOR_HILITE;

// The pen table entry of a pen; false outside the table.
bool UnionPen(const CRoFigInt* fi, int pen, ColorPen* pOut) {
  if (fi == nullptr || !CRoFigInt::IsPen(pen)) return false;
  *pOut = fi->GetFigCtrlBlock().colors.pen[pen];
  return true;
}

}  // namespace RoUnionDraw_detail

// A union lends its layer (unless the view gives one), its pen and its colour
// (unless the view overrides them) to its children. Drawing in the records'
// own colours (mode < 0), the lent colour is fixed for the children and the
// mask's colour set opened; a pen override fixes the line width at the pen's
// and opens the mask's pen set. The view's conditions, locks and the mask are
// put back afterwards.
int CRoUnionProc::DrawElem(CRoDtbRecord* pRec, CRoViewCtrl* pView, int nMode) {
  using namespace RoUnionDraw_detail;
  if (pRec == nullptr) return 0;
  if (pRec->IsDelete() || pRec->IsNoDisp()) return 1;
  const _UnionExAttr* u = GetExAttr(pRec);
  if (u == nullptr || pView == nullptr) return 0;

  CRoArrangeParam saved;
  pView->GetArrangeParam(&saved);
  CRoArrangeParam cond = saved;
  const int layer = pRec->GetLayNo();
  if (layer < 0xFFFF && (cond.Cond & SMBCOND_ACTIVELAYER) == 0) {
    cond.Cond |= SMBCOND_ACTIVELAYER;
    cond.LayNo = static_cast<uint16_t>(layer);
  }
  if (cond.PenNo < 0 && u->pen >= 0) cond.PenNo = u->pen;
  if (cond.ColorNo < 0 && u->color >= 0)
    cond.ColorNo = u->color | (nMode >= 1 && (nMode & kHilite) ? kHilite : 0);
  pView->SetArrangeParam(&cond);

  CRoFigInt* fi = pView->GetFigInt();
  ElemMask savedMask{};
  if (fi != nullptr) std::memcpy(&savedMask, fi->GetDrawMask(), sizeof savedMask);
  ElemMask mask = savedMask;
  const unsigned int lock = pView->DrawGetLock();
  unsigned int noted = 0;

  if (nMode < 0 && !(lock & CRoViewCtrl::LOCK_COLOR) && pView->GetTypeDrawMode() != 1) {
    int index = -1;
    if (cond.ColorNo >= 1) {
      index = cond.ColorNo - 1;
    } else if (ColorPen p{}; UnionPen(fi, cond.PenNo, &p) && p.color != 0xFFFF) {
      index = p.color;
    }
    if (index >= 0) {
      pView->DrawSetModal(0xFFFFFFFF, -1, -1, pView->ToReverseColor(pView->ToFigColor(index)), -1, -1);
      noted |= CRoViewCtrl::LOCK_COLOR;
      std::fill(std::begin(mask.colorNo), std::end(mask.colorNo), 0xFFFFFFFFu);
    }
  }
  if (nMode >= 0 && (nMode & kHilite) && !(lock & CRoViewCtrl::LOCK_HILITE)) {
    // Only the widening of the highlight: the colour stays as it is.
    const unsigned int before = pView->DrawSetLock(1, CRoViewCtrl::LOCK_COLOR);
    pView->DrawSetModal(0xFFFFFFFF, -1, -1, kHilite, -1, -1);
    pView->DrawSetLock(before);
    noted |= CRoViewCtrl::LOCK_HILITE;
  }
  if (cond.PenNo >= 0 && !(lock & CRoViewCtrl::LOCK_WIDTH)) {
    ColorPen p{};
    pView->DrawSetWidth(UnionPen(fi, cond.PenNo, &p) ? static_cast<double>(p.width) : 0.0, 1, 1, 1);
    noted |= CRoViewCtrl::LOCK_WIDTH;
    std::fill(std::begin(mask.pen), std::end(mask.pen), 0xFFFFFFFFu);
  }

  if (fi != nullptr) fi->SetDrawMask(reinterpret_cast<const BYTE*>(&mask));
  pView->DrawSetLock(1, noted);
  pView->DrawChildElem(pRec, nMode);
  pView->DrawSetLock(lock);
  if (fi != nullptr) fi->SetDrawMask(reinterpret_cast<const BYTE*>(&savedMask));
  pView->SetArrangeParam(&saved);
  return 1;
}
