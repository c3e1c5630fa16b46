// The control's event application "OcxApp": an application like every
// other to the command manager, which turns the application notifications
// (commands starting and ending, status texts, documents, drawing, keys,
// context menus) into events of the control whose frame is active.
#pragma once

#include "command/RoApp.h"

class CBraskViewCtrl;

class COcxEventApp : public CRoApp {
  DECLARE_DYNAMIC(COcxEventApp)

 public:
  // The one instance, registered with the command manager when the control
  // module loads.
  static COcxEventApp& GetEventApp();

  // The sub-menu ids reserved for the application at start.
  static constexpr int kSubMenuReserve = 32;

  int OnInitInstance() override;
  int OnExitInstance() override;
  void OnActivate(int nState) override;
  void OnLaunchCmd(CRoCommand* pCommand) override;
  void OnTerminateCmd(CRoCommand* pCommand) override;
  void OnNotifyUIControl(int nKind, int nCode, long lValue) override;
  void OnOutputStatusString(LPCSTR lpszText, int nMode) override;
  void OnOutputInfoString(LPCSTR lpszText, long lMode) override;
  int OnAppendContextMenu(CMenu* pMenu, int& nPos) override;
  void OnUpdateUISubMenu(CCmdUI* pCmdUI) override;
  void OnSelectSubMenu(UINT nID) override;
  int OnContextMenu(CWnd* pWnd, CWnd* pFocus, CPoint pt) override;
  void OnHelp(UINT nID) override;
  int OnPreSaveDocument(CDocument* pDoc) override;
  int OnSaveDocument(CDocument* pDoc, LPCSTR lpszPath) override;
  int OnLoadDocument(CDocument* pDoc, LPCSTR lpszPath) override;
  int OnNewDocument() override;
  int OnCloseDocument(CDocument* pDoc) override;
  int OnChangedDocument(CDocument* pDoc) override;
  void OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) override;
  void OnPrint(CWnd* pWnd, CDC* pDC, DrawOrder order) override;
  int OnKeyDown(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) override;
  int OnChar(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) override;
  int OnKeyUp(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) override;

  // The help file beside the control module: its name with ".chm", without
  // a trailing "OCX" of a control module's name when that file is missing.
  static CString HelpFilePath(LPCSTR lpszModulePath, BOOL bControlModule);

 private:
  COcxEventApp();
};
