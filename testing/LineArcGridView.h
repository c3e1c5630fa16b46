// A view on a drawing of LineArcGrid.h for benchmarks that show the grid.
#pragma once

#include "LineArcGrid.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace brask_testing {

// Adds view 0, showing 200 x 150 units from the grid's origin on width x
// height pixels, with the drawing's area as its home area.
inline void AddLineArcGridView(CRoFig& fig, int width, int height) {
  DRect all{};
  fig.GetFigInt()->GetArea(&all);
  CRoViewCtrl* vc = fig.GetViewCtrl();
  vc->Add(nullptr, 0);
  const DRect area{0, 0, 200, 150};
  const RECT rc{0, 0, width, height};
  vc->GetView(0)->SetArea(&rc, &area, &all, 0);
}

}  // namespace brask_testing
