// Base class of every command: its link to its registration, its projection,
// its status and cursor texts, id, level, sleep level and keep-alive flag, a
// running command server with its client link, and the argument string with
// the parameter map through which callers set named values.
#pragma once

#include "afx/afxgeom.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "base/RoLocalResource.h"
#include "ole/oleauto.h"
#include "ui/uiframe.h"
#include "ui/uimenu.h"

class CRoApp;
class CRoGroup;
class CRoCommand;
class CRoCommandRuntime;
class CRoFig;
struct TouchParam;

// The pass of a view's drawing that a drawing call belongs to (1: the final pass on the screen).
typedef int DrawOrder;

// The projection through which the manager routes input to a command: the
// command answers, or the projection of the command server running on it.
// Drawing commands get CCadCommandProj (RoCadCommand.h).
class CRoCommandProj : public CObject {
  DECLARE_DYNCREATE(CRoCommandProj)
 public:
  CRoCommandProj() = default;
  virtual int Initialize() { return 1; }
  virtual void OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order);
  virtual void OnBeginDrawing(CWnd* pWnd, CDC* pDC);
  virtual void OnEndDrawing(CWnd* pWnd, CDC* pDC);
  virtual void OnBeginDrawingFigure(CWnd* pWnd, CDC* pDC);
  virtual void OnEndDrawingFigure(CWnd* pWnd, CDC* pDC);
  virtual void OnPrint(CWnd* pWnd, CDC* pDC, DrawOrder order);
  virtual void OnBeginPrinting(CWnd* pWnd, CDC* pDC);
  virtual void OnEndPrinting(CWnd* pWnd, CDC* pDC);
  virtual void OnBeginPrintingFigure(CRoFig* pFig, CDC* pDC);
  virtual void OnBeginPrintingFigure(CWnd* pWnd, CDC* pDC);
  virtual void OnEndPrintingFigure(CRoFig* pFig, CDC* pDC);
  virtual void OnEndPrintingFigure(CWnd* pWnd, CDC* pDC);
  virtual int PreTranslateMessage(MSG* pMsg);
  virtual int OnKeyDown(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual int OnChar(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual int OnKeyUp(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual int OnLButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt);
  virtual int OnLButtonUp(CWnd* pWnd, UINT nFlags, CPoint pt);
  virtual int OnMouseMove(CWnd* pWnd, UINT nFlags, CPoint pt);
  virtual int OnLButtonDblClk(CWnd* pWnd, UINT nFlags, CPoint pt);
  virtual int OnMButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt);
  virtual int OnMButtonUp(CWnd* pWnd, UINT nFlags, CPoint pt);
  virtual int OnMButtonDblClk(CWnd* pWnd, UINT nFlags, CPoint pt);
  virtual int OnRButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt);
  virtual int OnRButtonUp(CWnd* pWnd, UINT nFlags, CPoint pt);
  virtual int OnRButtonDblClk(CWnd* pWnd, UINT nFlags, CPoint pt);
  virtual int OnMouseOver(CWnd* pWnd, UINT nFlags, CPoint pt);
  virtual int OnContextMenu(CWnd* pWnd, CWnd* pFocus, CPoint pt);
  virtual int OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  virtual int OnSize(CWnd* pWnd, UINT nType, int cx, int cy);
  virtual int OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  virtual int OnWM_USER(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam);
  virtual int OnIdle(long lCount);
  virtual int OnAppendContextMenu(CMenu* pMenu, int& nPos);
  virtual void OnEraseTemporary(CWnd* pWnd);
  virtual void OnKillFocus(CWnd* pWnd, CWnd* pNewWnd);
  virtual void OnUpdateUISubMenu(CCmdUI* pCmdUI);
  virtual void OnSelectSubMenu(UINT nID);
  virtual int OnTimer(CWnd* pWnd, UINT_PTR nIDEvent);
  virtual int OnPreChangeDocument(CDocument* pDoc);
  virtual int OnChangedDocument(CDocument* pDoc);
  virtual int OnCloseDocument(CDocument* pDoc);
  virtual int OnTouchEvent(CWnd* pWnd, TouchParam* pParam);
  CRoCommand* GetCommand() const { return m_pCommand; }
  void SetCommand(CRoCommand* pCommand) { m_pCommand = pCommand; }

 protected:
  CRoCommand* m_pCommand = nullptr;
};

// One touch event handed to OnTouchEvent.
struct TouchParam {
  int nType;  // 1 start, 2 end, 3 move
  CPoint pt1;
  CPoint pt2;
};

#define ROCMD_KEEPALIVE_BIT 0x10000

class CRoCommand : public CObject {
  DECLARE_DYNCREATE(CRoCommand)
 public:
  // One entry of a parameter map; the map ends with an entry whose name is null.
  struct _tagROAUT_PARAM {
    LPCSTR lpszName;
    int nType;            // 3 int, 5 double, 30 CString
    UINT_PTR nPlace;      // below 65536: offset in the command object; else the variable's address
  };

  CRoCommand();
  ~CRoCommand() override;
  CRoCommand(const CRoCommand&) = delete;
  CRoCommand& operator=(const CRoCommand&) = delete;

  virtual CRoCommandProj* CreateCommandProj();
  virtual CDocument* GetDocument();
  virtual CRoApp* GetApp();
  virtual CRoGroup* GetGroup();
  virtual LPCSTR GetAppName();
  virtual LPCSTR GetCommandName();
  virtual void SetStatusString(LPCSTR lpszTextOrID);
  virtual LPCSTR GetStatusString();
  virtual void SetCursorString(LPCSTR lpszTextOrID, int nMode = 0);
  virtual LPCSTR GetCursorString(int* pMode = nullptr);
  virtual void SetCursorColor(DWORD dwColor) { m_dwCursorColor = dwColor; }
  virtual DWORD GetCursorColor() { return m_dwCursorColor; }
  virtual void OutputInfoString(LPCSTR lpszTextOrID, long lMode);
  virtual HCURSOR GetCursor();
  virtual int OnPreRun() { return 1; }
  virtual int OnRun() { return 0; }
  virtual int DoExit();
  virtual int CanDoExit() { return 1; }
  virtual int Initialize(long lArg) {
    (void)lArg;
    return 1;
  }
  virtual int Reset() { return 1; }
  virtual int Terminate();
  virtual int Sleep(DWORD dwLevel);
  virtual int Resume(DWORD dwLevel);
  virtual void OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) { (void)pWnd, (void)pDC, (void)order; }
  virtual void OnBeginDrawing(CWnd* pWnd, CDC* pDC) { (void)pWnd, (void)pDC; }
  virtual void OnEndDrawing(CWnd* pWnd, CDC* pDC) { (void)pWnd, (void)pDC; }
  virtual void OnBeginDrawingFigure(CWnd* pWnd, CDC* pDC) { (void)pWnd, (void)pDC; }
  virtual void OnEndDrawingFigure(CWnd* pWnd, CDC* pDC) { (void)pWnd, (void)pDC; }
  virtual void OnPrint(CWnd* pWnd, CDC* pDC, DrawOrder order) { (void)pWnd, (void)pDC, (void)order; }
  virtual void OnBeginPrinting(CWnd* pWnd, CDC* pDC) { (void)pWnd, (void)pDC; }
  virtual void OnEndPrinting(CWnd* pWnd, CDC* pDC) { (void)pWnd, (void)pDC; }
  virtual void OnBeginPrintingFigure(CRoFig* pFig, CDC* pDC) { (void)pFig, (void)pDC; }
  virtual void OnBeginPrintingFigure(CWnd* pWnd, CDC* pDC) { (void)pWnd, (void)pDC; }
  virtual void OnEndPrintingFigure(CRoFig* pFig, CDC* pDC) { (void)pFig, (void)pDC; }
  virtual void OnEndPrintingFigure(CWnd* pWnd, CDC* pDC) { (void)pWnd, (void)pDC; }
  virtual int PreTranslateMessage(MSG* pMsg) {
    (void)pMsg;
    return 1;
  }
  virtual int OnIdle(long lCount) {
    (void)lCount;
    return 0;
  }
  virtual int OnAppendContextMenu(CMenu* pMenu, int& nPos) { return (void)pMenu, (void)nPos, 0; }
  virtual int OnKeyDown(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {
    return (void)pWnd, (void)nChar, (void)nRepCnt, (void)nFlags, 1;
  }
  virtual int OnChar(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {
    return (void)pWnd, (void)nChar, (void)nRepCnt, (void)nFlags, 1;
  }
  virtual int OnKeyUp(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {
    return (void)pWnd, (void)nChar, (void)nRepCnt, (void)nFlags, 1;
  }
  virtual int OnLButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) { return (void)pWnd, (void)nFlags, (void)pt, 1; }
  virtual int OnLButtonUp(CWnd* pWnd, UINT nFlags, CPoint pt) { return (void)pWnd, (void)nFlags, (void)pt, 1; }
  virtual int OnMouseMove(CWnd* pWnd, UINT nFlags, CPoint pt) { return (void)pWnd, (void)nFlags, (void)pt, 1; }
  virtual int OnLButtonDblClk(CWnd* pWnd, UINT nFlags, CPoint pt) { return (void)pWnd, (void)nFlags, (void)pt, 1; }
  virtual int OnMButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) { return (void)pWnd, (void)nFlags, (void)pt, 1; }
  virtual int OnMButtonUp(CWnd* pWnd, UINT nFlags, CPoint pt) { return (void)pWnd, (void)nFlags, (void)pt, 1; }
  virtual int OnMButtonDblClk(CWnd* pWnd, UINT nFlags, CPoint pt) { return (void)pWnd, (void)nFlags, (void)pt, 1; }
  virtual int OnRButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) { return (void)pWnd, (void)nFlags, (void)pt, 1; }
  virtual int OnRButtonUp(CWnd* pWnd, UINT nFlags, CPoint pt) { return (void)pWnd, (void)nFlags, (void)pt, 1; }
  virtual int OnRButtonDblClk(CWnd* pWnd, UINT nFlags, CPoint pt) { return (void)pWnd, (void)nFlags, (void)pt, 1; }
  virtual int OnMouseOver(CWnd* pWnd, UINT nFlags, CPoint pt) { return (void)pWnd, (void)nFlags, (void)pt, 1; }
  virtual int OnContextMenu(CWnd* pWnd, CWnd* pFocus, CPoint pt) { return (void)pWnd, (void)pFocus, (void)pt, 1; }
  virtual int OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) { return (void)nFlags, (void)zDelta, (void)pt, 1; }
  virtual int OnSize(CWnd* pWnd, UINT nType, int cx, int cy) { return (void)pWnd, (void)nType, (void)cx, (void)cy, 1; }
  virtual int OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    return (void)pWnd, (void)nHitTest, (void)message, 1;
  }
  virtual int OnTouchEvent(CWnd* pWnd, TouchParam* pParam);
  virtual int OnWM_USER(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return (void)pWnd, (void)message, (void)wParam, (void)lParam, 1;
  }
  virtual void OnEraseTemporary(CWnd* pWnd) { (void)pWnd; }
  virtual void OnKillFocus(CWnd* pWnd, CWnd* pNewWnd) { (void)pWnd, (void)pNewWnd; }
  virtual void OnUpdateUISubMenu(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
  virtual void OnSelectSubMenu(UINT nID) { (void)nID; }
  virtual int OnTimer(CWnd* pWnd, UINT_PTR nIDEvent) { return (void)pWnd, (void)nIDEvent, 1; }
  virtual int OnPreChangeDocument(CDocument* pDoc) { return (void)pDoc, 1; }
  virtual int OnChangedDocument(CDocument* pDoc) { return (void)pDoc, 1; }
  virtual int OnCloseDocument(CDocument* pDoc) { return (void)pDoc, 1; }
  virtual const _tagROAUT_PARAM* GetAutParamMap() { return nullptr; }
  virtual int AnalyzeArgument();
  virtual int SetParam(LPCSTR lpszName, VARIANT value);
  virtual VARIANT GetParam(LPCSTR lpszName);
  virtual int OnBeforeSetparam(LPCSTR lpszName, const VARIANT& value) { return (void)lpszName, (void)value, 0; }
  virtual int OnAfterSetparam(LPCSTR lpszName, const VARIANT& value) { return (void)lpszName, (void)value, 0; }
  virtual VARIANT OnBeforeGetparam(LPCSTR lpszName);

  // Takes the id and level from the registration.
  void SetCommandRuntime(CRoCommandRuntime* pRuntime);
  CRoCommandRuntime* GetCommandRuntime() const { return m_pRuntime; }
  CRoCommandProj* GetCommandProj() const { return m_pProj; }
  void SetCommandProj(CRoCommandProj* pProj) { m_pProj = pProj; }
  int GetMenuID() const { return m_nID; }
  // Sets the whole value, so the keep-alive flag is cleared.
  void SetMenuID(int nID) { m_nID = nID; }
  int GetMenuLevel() const { return m_nLevel; }
  void SetMenuLevel(int nLevel) { m_nLevel = nLevel; }
  void SetKeepAlive(int bKeep) { m_nID = bKeep ? (m_nID | ROCMD_KEEPALIVE_BIT) : (m_nID & ~ROCMD_KEEPALIVE_BIT); }
  int IsKeepAlive() const { return (m_nID & ROCMD_KEEPALIVE_BIT) != 0; }
  DWORD GetSleepLevel() const { return m_dwSleepLevel; }
  int IsSleeping(DWORD dwLevel) const { return m_dwSleepLevel >= dwLevel; }
  int IsCmdServerRanning() const { return m_pServer != nullptr; }
  CRoCommand* GetCommandServer() const { return m_pServer; }
  CRoCommand* GetCommandClient() const { return m_pClient; }
  int GetServerID() const { return m_nServerID; }
  int GetUndoNotifyIndex() const { return m_nUndoNotifyIndex; }
  LPCSTR GetArgumentString() const { return m_strArgument; }
  void SetArgumentString(LPCSTR lpszText) { m_strArgument = lpszText; }
  // The running command just older than this one.
  CRoCommand* GetParent();

  // Starts a command server of that class name inside this command; nonzero when it runs.
  int LaunchServer(int nServerID, LPCSTR lpszClassName, long lArg);
  void RemoveServer();
  void RemoveZombi();

  // Standard callbacks that registrations pass.
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
  static void OnHelpStatic(CRoCommandRuntime* pRuntime);

 protected:
  CRoCommandRuntime* m_pRuntime = nullptr;
  CRoCommandProj* m_pProj = nullptr;
  CString m_strStatus;
  CString m_strCursor;
  int m_nCursorMode = 0;
  DWORD m_dwCursorColor = 0xFFFFFFFFu;
  DWORD m_dwSleepLevel = 0;
  CString m_strArgument;
  int m_nTouchMove = -1;
  int m_nUndoNotifyIndex = -1;
  int m_nID = ~ROCMD_KEEPALIVE_BIT;
  int m_nLevel = 0;
  CRoCommand* m_pServer = nullptr;
  CRoCommand* m_pClient = nullptr;
  CRoCommand* m_pEndedServer = nullptr;
  int m_nServerID = -1;

 private:
  LPCSTR LoadText(LPCSTR lpszTextOrID, CString& out);
  void* ParamPlace(const _tagROAUT_PARAM& entry);
};

// Makes a command's registration resources current while it exists.
class CRoCommandResource : public CRoLocalResource {
 public:
  explicit CRoCommandResource(CRoCommand* pCommand);
  CRoCommandResource(const CRoCommandResource& other);
  CRoCommandResource& operator=(const CRoCommandResource& other);
  // A string of the command's registration resources; 0 without command or registration.
  static int LoadStringA(CRoCommand* pCommand, UINT nID, CString& str);
  static int LoadStringA(CRoCommand* pCommand, UINT nID, LPSTR lpszBuffer, int nBufferMax);
};
