// Seam: what the event routing asks of the drawing-command base, until it
// lands. The drawing-command base installs its answers (its class test, its
// event handler, its attribute style, the template style of a figure and its
// cursor colour); without an installed answer no command counts as a drawing
// command. The mark of a synchronised view is drawn by the view itself.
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

// Draws the frame of the window's view when it is synchronised; 0 when the
// window has no view or nothing was drawn.
int roDrawSyncView(HWND hWnd, CDC* pDC, COLORREF color);
struct RoViewSeam {
  // The drawing of a synchronised view's mark (tests put their own in).
  int (*pfnDrawSyncView)(HWND hWnd, CDC* pDC, COLORREF color) = &roDrawSyncView;
};
RoViewSeam& roViewSeam();
