// The interactive drawing command a host starts with SetUserCommandMode.
// While it runs it hands the command notifications (run, end, sleep, CAD,
// server and property-panel events, navigation marks and tips) and the
// view's keyboard and mouse input to the control that launched it as
// events; for the answerable ones the host's answer decides whether the
// command's own handling follows.
#pragma once

#include <memory>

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
  // Asks the host through fire (with the control); true when the host's
  // handling stands in for the command's: it answered 0, or it ended the
  // command while it answered (the command may be gone then).
  template <class Fire>
  bool HostHandled(Fire fire) {
    if (m_pCtrl == nullptr) return false;
    const std::shared_ptr<bool> alive = m_pAlive;
    return fire(m_pCtrl) == 0 || !*alive || m_pCtrl == nullptr;
  }
  // The control while the command is bound to it, asked for again after
  // every event; null once the command has ended or is gone.
  auto Bound() {
    return [this, alive = m_pAlive] { return *alive ? m_pCtrl : nullptr; };
  }

  CBraskViewCtrl* m_pCtrl = nullptr;
  CString m_strCommandName;
  // False once the command is deleted; shared with the handlers that run
  // while a host's event handler may end it.
  std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};
