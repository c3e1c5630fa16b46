// CCadGridInfo: edits the active drawing's grid settings in the grid dialog,
// stores the display style as the user's default, lets the user pick the base
// point in the drawing when the dialog asks for it, and shows the grid.
// CCadGridOff: hides the grid.
#pragma once

#include "view/CadViewCommand.h"

class CCmdUI;

class CCadGridInfo : public CCadViewCommand {
  DECLARE_DYNCREATE(CCadGridInfo)

 public:
  int OnRun() override;
  int InitOperation(int nIndex) override;
  int Terminate() override;
  int OnCadEvent(CadEvent event, long lValue) override;

  // Stores the picked base point (scaled by the active layer), shows the grid
  // as the dialog left it and ends.
  int SetBasePoint(double x, double y);
  // Shows or hides the drawing's grid and closes the open undo block.
  void ShowGrid(int bOn);
  int GetShowSwitch() const { return m_bShow; }

 private:
  int RunDialog();

  int m_bShow = 0;
};

class CCadGridOff : public CCadCommand {
  DECLARE_DYNCREATE(CCadGridOff)

 public:
  int OnRun() override;
  // Checked while it runs; enabled while it runs or while the active drawing shows its grid.
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
};

// The drawing's grid display bit; whether it changed.
int roSetGridShown(CRoFig* pFig, int bOn);
