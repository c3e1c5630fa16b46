// The drawing pass of the view controller and its record draw loop.
#include <cmath>

#include "base/roCalBase.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

DWORD CRoViewCtrl::CalSegmentMap(HDC hDC, const CRoView* pView) const {
  CRoFigInt* pInt = GetFigInt();
  if (pInt == nullptr || pView == nullptr) return 0;
  DRect area{};
  pView->GetArea(nullptr, &area, nullptr, 0);
  const double tol = roCalErrDistGet();
  if (area.maxX - area.minX < tol || area.maxY - area.minY < tol) return 0;
  if (hDC != nullptr) {
    RECT box{};
    const int kind = GetClipBox(hDC, &box);
    if (kind == SIMPLEREGION || kind == COMPLEXREGION) {
      DPoint a{}, b{};
      const POINT pa{box.left, box.bottom}, pb{box.right, box.top};
      pView->Translate(&pa, &a);
      pView->Translate(&pb, &b);
      area = DRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
  }
  const DPoint corners[4] = {{area.minX, area.minY}, {area.maxX, area.minY}, {area.maxX, area.maxY},
                             {area.minX, area.maxY}};
  for (const DPoint& c : corners)
    if (pInt->GetSegmap(&c, -1) == 0) return 0;
  return pInt->GetSegmap(&area, -1) & 0xFFFF;
}
