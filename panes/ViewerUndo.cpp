// The undo record of showing, hiding and switching partial drawings.
#include "ViewerUndo.h"

#include <cstring>

#include "RoPellis.h"

IMPLEMENT_SERIAL(CViewerUndo, CRoUndoRec, 1)

CViewerUndo::CViewerUndo() { SetStatus(3); }

CViewerUndo::CViewerUndo(CRoFig* pFig) : CRoUndoRec(pFig) { SetStatus(3); }

void CViewerUndo::SetData(int nKind, int nDtbNo, int nPrevDtbNo) {
  const Data data{kGuard, nKind, nDtbNo, nPrevDtbNo, kGuard};
  SetRecNew(&data, sizeof data);
}

int CViewerUndo::DoUndo() { return Apply(false); }

int CViewerUndo::DoRedo() { return Apply(true); }

int CViewerUndo::Apply(bool bRedo) {
  CRoFig* fig = GetFig();
  const BYTE* bytes = GetRecNew(0);
  CRoPellis* app = roGetPellis();
  if (fig == nullptr || bytes == nullptr || GetRecNewSize() < sizeof(Data) || app == nullptr) return 0;
  Data data;
  std::memcpy(&data, bytes, sizeof data);
  if (data.guard != kGuard || data.guardEnd != kGuard) return 0;
  // A store that is gone (or no longer a partial drawing) is not applied.
  switch (data.kind) {
    case KIND_SHOWN: return app->ShowPartialDrawing(data.store, fig, bRedo ? 0 : 1);
    case KIND_HIDDEN: return app->ShowPartialDrawing(data.store, fig, bRedo ? 1 : 0);
    case KIND_ACTIVATED: {
      const int target = bRedo ? data.store : data.previous;
      return target >= 0 ? app->ActivatePartialDrawing(fig, target, 1) : 1;
    }
    default:
      return 0;
  }
}
