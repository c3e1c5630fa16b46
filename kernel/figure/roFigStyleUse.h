// The usage scan of the style tables: every live record of the figure's
// stores (work stores aside), at every level and read in full, counts the
// styles it needs in a table through CRoDtbRecord::SetUseStyle.
#pragma once

#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"

template <class Table>
int roFigCountStyleUse(CRoFig* pFig, Table* pTable) {
  CRoDtbCtrl* set = pFig != nullptr ? pFig->GetDtbCtrl() : nullptr;
  if (set == nullptr || pTable == nullptr) return 0;
  struct Visit {
    // A procedure's negative answer stops the walk.
    static int Record(DWORD, CRoDtbRecord* pRec, LONG_PTR lData) {
      const int r = pRec->SetUseStyle(reinterpret_cast<Table*>(lData));
      return r < 0 ? r : 0;
    }
  };
  return set->DtbLoopRead(DTBCTRL_DTB_HIDDEN | DTBCTRL_DTB_NORECOG, DTB_LOOP_FULL, &Visit::Record,
                          reinterpret_cast<LONG_PTR>(pTable));
}
