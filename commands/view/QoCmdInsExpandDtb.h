// CQoCmdInsExpandDtb: the user picks a placed symbol or part figure; its
// definition is copied into a record store of the same drawing named
// "Pellis::" and the definition's node name, which the application plug-in
// shows as a partial drawing with its tab. An existing one is only shown.
#pragma once

#include "view/CadViewCommand.h"
#include "search/RoSch.h"

class CRoDtbRecord;

class CQoCmdInsExpandDtb : public CCadViewCommand {
  DECLARE_DYNCREATE(CQoCmdInsExpandDtb)

 public:
  CQoCmdInsExpandDtb();
  ~CQoCmdInsExpandDtb() override;

  int OnRun() override;
  int Sleep(DWORD dwLevel) override;
  int Resume(DWORD dwLevel) override;
  int InitOperation(int nIndex) override;
  int OnCadEvent(CadEvent event, long lValue) override;
  int OnServerEvent(ServerEvent event, long lValue) override;
  int OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) override;

  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
  // Accepts the nodes of placed symbols and part figures.
  static int SchElemEntryCheckFunc(CRoSch* pSch, CRoDtb* pDtb, DWORD dwElemNo, const DtbRecord* pRec);
  // Opens the placement's definition as a partial drawing of the drawing and
  // asks the application plug-in to show it; 1 when a store was made.
  static int OpenDefinition(CRoFig* pFig, CRoDtbRecord* pPlacement, CRoDtbRecord* pDefinition);

 private:
  void OnInputElement();
};
