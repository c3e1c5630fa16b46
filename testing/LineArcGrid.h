// A drawing for benchmarks: n records in the standard store, two lines to
// every arc, laid out on a grid of 1000 columns.
#pragma once

#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"

namespace brask_testing {

// A line from (x1, y1) to (x2, y2) appended to the named store, made when
// the drawing has none of that name.
inline void AddLineToStore(CRoFig* fig, const char* store, double x1, double y1, double x2, double y2) {
  CRoDtbCtrl* ctrl = fig->GetDtbCtrl();
  int no = ctrl->FindName(store);
  if (no < 0) no = ctrl->Create(store);
  CRoDtb* dtb = ctrl->GetPtr(no);
  DtbRecord r;
  roDtbRecordInit(0, &r);
  roDtbRecordClear(&r);
  r.etype = DTB_ETYPE_LINE;
  r.kind.line.line = DtLine{{x1, y1}, {x2, y2}};
  dtb->SetRecord(DWORD(dtb->GetRecordCount() + 1), &r);
  roDtbRecordTerm(&r);
}

// False when the store is missing or a record could not be written.
inline bool FillLineArcGrid(CRoFig& fig, int n) {
  CRoDtb* dtb = fig.GetDtbCtrl()->GetPtr(DTBCTRL_STANDARD_NAME);
  if (dtb == nullptr) return false;
  DtbRecord rec;
  roDtbRecordInit(DTB_INIT_NOSTRING | DTB_INIT_NOEXATTR, &rec);
  bool ok = true;
  for (int i = 1; i <= n && ok; ++i) {
    const double x = (i % 1000) * 2.5;
    const double y = (i / 1000) * 2.5;
    roDtbRecordClear(&rec);
    rec.layer = 1;
    if (i % 3 == 0) {
      rec.etype = DTB_ETYPE_ARC;
      rec.kind.arc.attr = LinAttr{1, 3, 0, 0, 0, 0};
      DtArc arc{};
      arc.center = DPoint{x, y};
      arc.radius = 1.0 + (i % 7) * 0.25;
      arc.start = 0.25;
      arc.end = 2.5;
      rec.kind.arc.arc = arc;
    } else {
      rec.etype = DTB_ETYPE_LINE;
      rec.kind.line.attr = LinAttr{1, 7, 0, 0, 0, 0};
      rec.kind.line.line = DtLine{{x, y}, {x + 2.0, y + 1.0}};
    }
    ok = dtb->SetRecord(static_cast<DWORD>(i), &rec) == 1;
  }
  roDtbRecordTerm(&rec);
  return ok;
}

// The grid of FillLineArcGrid on its own referenced layer 1 ("grid", made
// active), with the drawing's area around it and segment maps; false as there.
inline bool MakeLineArcGridFig(CRoFig& fig, int n) {
  const DRect all{-5, -5, 2505, (n / 1000 + 1) * 2.5 + 5};
  fig.GetFigInt()->SetArea(&all, 1);
  CRoLayer layer;
  layer.SetName("grid");
  fig.GetLayerCtrl()->Add(layer, 1);
  fig.GetLayerCtrl()->GetLayer(1)->SetCondition(2);
  fig.GetLayerCtrl()->SetActive(1);
  if (!FillLineArcGrid(fig, n)) return false;
  fig.GetDtbCtrl()->ResetSegmap();
  return true;
}

}  // namespace brask_testing
