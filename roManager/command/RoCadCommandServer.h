// CCadCommandServer: the base of the drawing commands that another drawing
// command (the launcher) starts on top of itself to obtain one input: a
// reference point or value, a yes/no answer, the next navigation candidate,
// a measure, a group of elements or a loop. The server runs while its launcher
// sleeps, passes the user's operation events (back, fixed, restart, cancel,
// pointer moves, context-menu items) on to the launcher's OnServerEvent and
// wakes the launcher again when it ends.
#pragma once

#include "command/RoCadCommand.h"

class CRoInputCoord;

// Server event codes beyond the CAD events that a server sends its launcher.
enum : int {
  serverEventAppendMenu = 6000,
  serverEventUpdateMenu = 6001,
};

// What goes with eventMouseMove (5000) from a server: the view and the
// server's coordinate input, from which the launcher reads the points.
struct CadsvMouseMove {
  int nView;
  CRoInputCoord* pInputCoord;
};

// What goes with serverEventUpdateMenu (6001) is the CCmdUI.
// What goes with serverEventAppendMenu (6000): the launcher inserts its own
// items at *pPos (moving it on) with command ids from nFirstID up.
struct CadsvAppendMenu {
  CMenu* pMenu;
  int* pPos;
  int nFirstID;
};

// The token kinds of the records above, as the launcher's lValue carries them.
constexpr const char* kTokenKindSvMouseMove = "CadsvMouseMove";
constexpr const char* kTokenKindSvAppendMenu = "CadsvAppendMenu";
constexpr const char* kTokenKindSvCmdUI = "CCmdUI";

// The command id of every server's registration; it keeps servers out of the history.
constexpr int kCadServerCommandID = 45000;
// The first command id of a server's context-menu items.
constexpr int kCadServerFirstMenuID = 47000;

class CCadCommandServer : public CCadCommand {
  DECLARE_DYNCREATE(CCadCommandServer)

 public:
  // A server starts with no attribute style of its own; the launch copies the launcher's.
  CCadCommandServer() { SetAttrStyleSilently(0); }

  int OnPreRun() override;
  int OnRun() override;
  int DoExit() override;
  int Terminate() override;
  int OnAppendContextMenu(CMenu* pMenu, int& nPos) override;
  void OnUpdateUISubMenu(CCmdUI* pCmdUI) override;
  void OnSelectSubMenu(UINT nID) override;
  int OnCadEvent(CadEvent event, long lValue) override;

  // What the server does with the operation events; each answers 0 without a launcher.
  virtual int OnCadEventOperationFixed();
  virtual int OnCadEventOperationBack();
  virtual int OnCadEventOperationRestart();
  virtual int OnCadEventOperationCancel();
  virtual int OnCadEventMouseMove(int nView, DPoint point);
  virtual int OnCadEventChangedFigure();
  virtual int OnCadEventPreChangeFigure(CRoFig* pFig);
  virtual int OnCadEventChangedLayer(int nLayer);
  virtual int OnCadEventCloseFigure(CRoFig* pFig);

  // The launching command when it is a drawing command, else null.
  CCadCommand* GetCadLauncher() const;

 protected:
  // Inserts a separator and the launcher's items; the number of items added.
  int OnAppendContextMenu(CMenu* pMenu, int& nPos, int nFirstID);
  // The launcher's OnServerEvent; 0 without a drawing-command launcher.
  int SendServerEvent(ServerEvent event, long lValue);
  // The active layer of the server's figure, -1 without one.
  int ActiveLayer() const;
};
