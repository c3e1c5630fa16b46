// What a drawing view's window does with the input that the command framework
// takes beyond the command manager's handlers, as a window of the class
// library gets it: the pointer shape asked for with WM_SETCURSOR, the view's
// context menu of WM_CONTEXTMENU and the characters that a key press produces
// (WM_CHAR after WM_KEYDOWN). The program's and the control's views call it;
// it reaches windows only through the window system.
#pragma once

#include "afx/afxgeom.h"
#include "afx/afxstr.h"
#include "ui/uiframe.h"
#include "ui/uimenu.h"

class CRoViewInput {
 public:
  // Launch-history items of the view's context menu.
  static constexpr int kHistoryItems = 10;

  // WM_SETCURSOR (hit test, message) of a view: for a view of the active
  // drawing the command manager sets the pointer shape; otherwise, and when it
  // sets none, the window shows its own arrow. Nonzero when the command
  // manager set it.
  static int OnSetCursor(CWnd* pView, UINT nHitTest, UINT message, BOOL bActiveDrawing);

  // A key press that pre-translation left to the view: OnKeyDown with the
  // virtual key (none for 0), then OnChar with each code page 932 byte of the
  // text the key produced, one byte a call as a multibyte program receives
  // WM_CHAR. Nonzero when no handler took the key: it goes on.
  static int OnKeyPress(CWnd* pView, UINT nVirtKey, LPCWSTR pText, int nLength, UINT nRepCnt, UINT nFlags);
  // The code page 932 bytes of a text; characters without a code page 932 form are left out.
  static CString CharBytes(LPCWSTR pText, int nLength);

  // WM_CONTEXTMENU at a screen point ((-1, -1) from the keyboard: the middle of
  // the view): when the command manager lets the view show its menu, the
  // view's context menu pops up 4 pixels up and left of the point and the
  // chosen item's command is posted to the view window. Nonzero when a menu
  // was shown.
  static int OnContextMenu(CWnd* pView, CPoint ptScreen);
  // The view's context menu, its items' states updated through the command
  // manager; null when it would be empty. The caller destroys it. With a
  // running command: the steering commands (fix, step back, start again, end)
  // and the items that the command and the applications add; without one: the
  // newest launch-history entries and the customise menu's popups.
  static HMENU BuildContextMenu();

  // A command chosen from a menu of the command framework: a command id is
  // launched, an application id makes that application the active one, ids
  // of the context-menu and sub-menu ranges go to the command manager's
  // OnSelectSubMenu. 0 for other ids and for a command or application that
  // could not be launched or made active.
  static int OnMenuCommand(UINT nID);
};
