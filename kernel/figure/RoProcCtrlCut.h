// The cut-delete, link and resolve steps of the editing control: trimming
// base records by the pieces a work store collected, appending a work
// store's base records to a node, and resolving records with an entity
// procedure into plain records. The editing control's operations of these
// names forward here.
#pragma once

#include "win/wintypes.h"

class CRoDtb;
class CRoDtbRecord;
class CRoFig;
class CRoWorkDtb;
struct ArrangeParam;

class CRoProcCtrlCut {
 public:
  // Trims each base record by the pieces linked to it (consecutive pieces of
  // one base record one after the other); a dimension node becomes a plain
  // "UnKnown" dimension node, a symbol, hatching, picture or linked-drawing
  // node is deleted. 0 after the walk, -1 without a figure.
  static int CutDelete(const CRoWorkDtb& work);
  // A dimension node loses its procedure: name "BaseModule::Dimension::UnKnown",
  // condition 0, its parts plain (hidden parts deleted). 1 after the update,
  // 1 for a record without procedure, 0 when deleted or the update failed.
  static int CutDeleteDimUnknown(CRoDtbRecord& node);
  static int CutDeleteDimUnknownFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lParam);
  // Links the base records of the work store that lie in the node's store
  // behind the node's last child. 1 done, 0 failed.
  static int LinkAppend(CRoFig* pFig, CRoDtbRecord& node, CRoWorkDtb& work);
  // Resolves the records at the addresses of the store (every top-level
  // record when addresses is null) in place under the placement (null: the
  // one each record lies under). 1 when records were added and no record
  // walk failed, else 0; pFailed gets the number of records not resolved.
  static int Resolve(const ArrangeParam* p, CRoFig* pFig, CRoDtb* pDtb, const int* addresses, int count,
                     int* pFailed);
  // Resolves every record of the store that has an entity procedure.
  static int ResolveDtb(const ArrangeParam* p, CRoFig* pFig, CRoDtb* pDtb);
};
