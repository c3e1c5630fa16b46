// The script command: runs a JavaScript file as an interactive drawing
// command. It makes a script command object bound to itself, gives it to the
// script as "Command", forwards its input and notifications to the object's
// events and lets the script's answers decide whether its own handling
// follows. Registered under the class name "CCmdVBSForm" and the fixed id
// 44958; launched with the script file's path as a token of kind
// "ScriptPath" (CAutRoCommandManager::LaunchScriptCommand).
#pragma once

#include <memory>

#include "Aut/ComCommandScript.h"
#include "command/RoCadCommand.h"

class CComCommandEvent;

class CCmdVBSForm : public CCadCommand {
  DECLARE_DYNCREATE(CCmdVBSForm)

 public:
  CCmdVBSForm();
  ~CCmdVBSForm() override;

  CComCommandEvent* GetCommandEvent() const { return m_pEvent; }
  // The command belongs to no application: it is enabled while a drawing is
  // open and its registration is enabled.
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
  // How many runs of scripts' global code were stopped as not responding.
  static unsigned StoppedRuns();

  HCURSOR GetCursor() override;
  int Initialize(long lArg) override;
  int OnRun() override;
  int Terminate() override;
  int Sleep(DWORD dwLevel) override;
  int Resume(DWORD dwLevel) override;
  int OnIdle(long lCount) override;
  int OnAppendContextMenu(CMenu* pMenu, int& nPos) override;
  int OnKeyDown(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) override;
  int OnChar(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) override;
  int OnKeyUp(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) override;
  int OnLButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnLButtonUp(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnLButtonDblClk(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnMButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnMButtonUp(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnMButtonDblClk(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnRButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnRButtonUp(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnRButtonDblClk(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnMouseMove(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
  void OnUpdateUISubMenu(CCmdUI* pCmdUI) override;
  void OnSelectSubMenu(UINT nID) override;
  int InitOperation(int nIndex) override;
  int OnCadEvent(CadEvent event, long lValue) override;
  int OnServerEvent(ServerEvent event, long lValue) override;
  int OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) override;
  int OnNaviDisp(int nView, SchPoint* pPoint, int bShow, int nFlag) override;
  int OnNaviGetTipText(SchPoint* pPoint, CString* pText) override;
  int OnNaviGetTipText(double dAngle, double dDistance, CString* pText) override;
  using CCadCommand::OnNaviGetTipText;

 private:
  // The script's end: the engine closed and the object let go.
  void EndScript();

  CComCommandEvent* m_pEvent = nullptr;
  CComCommandScript m_script;
};

// Registers "CCmdVBSForm" under the id 44958 with the command manager (made
// when it does not exist) unless it holds the registration already; 1 when
// it was added. Called when the manager library loads.
int roAddScriptCommandRuntime();
