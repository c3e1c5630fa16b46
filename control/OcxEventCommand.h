// The interactive drawing command a host starts with SetUserCommandMode.
// While it runs it hands the command notifications (run, end, sleep, CAD,
// server and property-panel events, navigation marks and tips) and the
// view's keyboard and mouse input to the control that launched it as
// events; for the answerable ones the host's answer decides whether the
// command's own handling follows.
#pragma once

#include "command/RoCadCommand.h"

class CBraskViewCtrl;
class CRoCommandRuntime;

class COcxEventCommand : public CCadCommand {
  DECLARE_DYNCREATE(COcxEventCommand)

 public:
  COcxEventCommand();
  ~COcxEventCommand() override;

  // The command's registration: made on first use, never entered in the
  // command manager's list.
  static CRoCommandRuntime* GetRuntime();

  void SetControl(CBraskViewCtrl* pCtrl) { m_pCtrl = pCtrl; }
  CBraskViewCtrl* GetControl() const { return m_pCtrl; }
  void SetCommandName(LPCSTR lpszName) { m_strCommandName = lpszName != nullptr ? lpszName : ""; }

  LPCSTR GetCommandName() override;
  HCURSOR GetCursor() override;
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
  // The navigation asks for a value tip with two values; the first goes to
  // the host as the angle.
  int OnNaviGetTipText(double dAngle, double dDistance, CString* pText) override;
  using CCadCommand::OnNaviGetTipText;
  // A tip of a single value: the host's text, else the two-value tip with
  // no second value.
  virtual int OnNaviGetTipText(double dAngle, CString* pText);

  // The second value of a single-value tip: none.
  static constexpr double kNoValue = 1.7e308;

 private:
  void KeepLayerStyle(CRoFig* pNext);

  CBraskViewCtrl* m_pCtrl = nullptr;
  CString m_strCommandName;
};
