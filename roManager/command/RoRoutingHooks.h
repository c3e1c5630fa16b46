// What the event routing asks of the drawing-command base and of the views.
// The drawing-command base answers by default (its class test, its event
// handler, its attribute style, the active layer's rules and its cursor
// colour); a test may put its own answers in their place. The mark of a
// synchronised view is drawn by the view itself.
#pragma once

#include "ui/uiframe.h"

class CRoCommand;
class CRoFig;

// The drawing-command base's answers (RoCadCommand.cpp).
int roCadIsCadCommand(CRoCommand* pCommand);
int roCadOnCadEvent(CRoCommand* pCommand, int nEvent, long lValue);
DWORD roCadGetAttrStyle(CRoCommand* pCommand);
COLORREF roCadGetCursorColor(CRoFig* pFig, COLORREF color);
DWORD roCadTemplateModifyStyle(CRoFig* pFig, int nMode);

struct RoCadCommandHooks {
  int (*pfnIsCadCommand)(CRoCommand* pCommand) = &roCadIsCadCommand;
  int (*pfnOnCadEvent)(CRoCommand* pCommand, int nEvent, long lValue) = &roCadOnCadEvent;
  DWORD (*pfnGetAttrStyle)(CRoCommand* pCommand) = &roCadGetAttrStyle;
  DWORD (*pfnTemplateModifyStyle)(CRoFig* pFig, int nMode) = &roCadTemplateModifyStyle;
  COLORREF (*pfnGetCursorColor)(CRoFig* pFig, COLORREF color) = &roCadGetCursorColor;
};
RoCadCommandHooks& roCadCommandHooks();
// 1 when the command is a drawing command: the installed answer, else its class by name.
int roIsCadCommand(CRoCommand* pCommand);

// Draws the frame of the window's view when it is synchronised; 0 when the
// window has no view or nothing was drawn.
int roDrawSyncView(HWND hWnd, CDC* pDC, COLORREF color);
struct RoViewHooks {
  // The drawing of a synchronised view's mark (tests put their own in).
  int (*pfnDrawSyncView)(HWND hWnd, CDC* pDC, COLORREF color) = &roDrawSyncView;
};
RoViewHooks& roViewHooks();
