// Seam: what the event routing asks of the drawing-command base and of the
// views, until those land. The drawing-command base installs its answers
// (its class test, its event handler, its attribute style, the template
// style of a figure and its cursor colour); the view control installs the
// drawing of a synchronised view's mark. Without an installed answer no
// command counts as a drawing command and no mark is drawn.
#pragma once

#include "ui/uiframe.h"

class CRoCommand;
class CRoFig;

struct RoCadCommandSeam {
  int (*pfnIsCadCommand)(CRoCommand* pCommand) = nullptr;
  int (*pfnOnCadEvent)(CRoCommand* pCommand, int nEvent, long lValue) = nullptr;
  DWORD (*pfnGetAttrStyle)(CRoCommand* pCommand) = nullptr;
  DWORD (*pfnTemplateModifyStyle)(CRoFig* pFig, int nMode) = nullptr;
  COLORREF (*pfnGetCursorColor)(CRoFig* pFig, COLORREF color) = nullptr;
};
RoCadCommandSeam& roCadCommandSeam();
// 1 when the command is a drawing command: the installed answer, else its class by name.
int roIsCadCommand(CRoCommand* pCommand);

struct RoViewSeam {
  // Draws the mark of the view synchronised with the window's view; 0 when it has none.
  int (*pfnDrawSyncView)(HWND hWnd, CDC* pDC, COLORREF color) = nullptr;
};
RoViewSeam& roViewSeam();
