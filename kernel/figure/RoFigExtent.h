// The extent that fitting a view shows, kept between fits while nothing it
// depends on changes.
#pragma once

#include "base/roDValue.h"
#include "win/wintypes.h"

class CRoFig;

// The extent that a fit shows: the store's top-level records that pass the
// drawing's display mask, with layer scales, leaving out layers shown below
// level 1 (CRoDtbCtrl::GetMaxRect). A store of plain shapes keeps its last
// measured extent while its records, the drawing's tables, the mask and the
// active layer stay as they were. pStop is asked between records: nonzero
// ends the walk. 1 found, 0 no records, -1 stopped.
int roFitExtent(CRoFig* pFig, int nStore, DRect* pRect, int (*pStop)(LONG_PTR) = nullptr, LONG_PTR lStop = 0);
// Whether roFitExtent knows the store's extent without a walk.
bool roFitExtentKnown(CRoFig* pFig, int nStore);
