// The undo record of showing, hiding and switching partial drawings.
#pragma once

#include <cstdint>

#include "database/RoUndoRec.h"

class CViewerUndo : public CRoUndoRec {
  DECLARE_SERIAL(CViewerUndo)

 public:
  enum Kind : int32_t { KIND_SHOWN = 0, KIND_HIDDEN = 1, KIND_ACTIVATED = 2 };
  // Marks a record as this class's, at its start and its end.
  static constexpr int32_t kGuard = 0x56555744;

#pragma pack(push, 1)
  struct Data {
    int32_t guard;
    int32_t kind;
    int32_t store;
    int32_t previous;
    int32_t guardEnd;
  };
#pragma pack(pop)

  CViewerUndo();
  explicit CViewerUndo(CRoFig* pFig);
  // Sets the record: kind, store and the store active before.
  void SetData(int nKind, int nDtbNo, int nPrevDtbNo);
  // 1 when applied; 0 without a drawing or a record, or with a record not of this class.
  int DoUndo() override;
  int DoRedo() override;

 private:
  int Apply(bool bRedo);
};
static_assert(sizeof(CViewerUndo::Data) == 20, "five 32-bit words");
