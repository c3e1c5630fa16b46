// The viewer's procedure around loads and saves of a drawing: converted
// drawings take the user's colours, pens and line styles, the layer table as
// loaded is kept aside, and the drawing written leaves out the partial
// drawings (the active one, when it is not the standard store, is written as
// the drawing itself).
#pragma once

#include "database/RoEntityProc.h"

class CRoVwFigSubEntProc : public CRoSubEntityProc {
  DECLARE_DYNCREATE(CRoVwFigSubEntProc)

 public:
  CRoVwFigSubEntProc() = default;
  ~CRoVwFigSubEntProc() override = default;

  void OnLoadBegin(CRoFig* pFig, CRoConverter* pConv, const char* pszPath) override;
  void OnLoadEnd(CRoFig* pFig, CRoConverter* pConv, const char* pszPath) override;
  void OnSaveBegin(CRoFig* pFig, CRoConverter* pConv, const char* pszPath) override;
  void OnSaveEnd(CRoFig* pFig, CRoConverter* pConv, const char* pszPath) override;

  // The drawing's layer table as loaded, kept with the drawing but never saved.
  static constexpr const char* kLayerSnapshot = "Dravelin::CRoLayerCtrl";
  // Serialises the layer table into the snapshot; 1 when done.
  static int SaveLayerSnapshot(CRoFig* pFig);
  // Puts the states (conditions) of the layers in a non-empty snapshot back
  // on the layers of the same number; 1 when done.
  static int RestoreLayerSnapshot(CRoFig* pFig);
  // Writes the active partial drawing as the drawing: 1 when one was active.
  static int MakeActivePartialTheDrawing(CRoFig* pFig);
};
