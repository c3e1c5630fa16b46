// Base class of every command: its link to its registration, its projection,
// its status and cursor texts, id, level, sleep level and keep-alive flag, a
// running command server with its client link, and the argument string with
// the parameter map through which callers set named values.
#pragma once

#include "afx/afxgeom.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "ole/oleauto.h"
#include "ui/uiframe.h"
#include "ui/uimenu.h"

class CRoApp;
class CRoGroup;
class CRoCommand;
class CRoCommandRuntime;

// Seam: the projection through which the manager routes input to a command.
// Until the projections are built it is the standard one only: it hands the
// input it is given to its command.
class CRoCommandProj : public CObject {
  DECLARE_DYNCREATE(CRoCommandProj)
 public:
  CRoCommandProj() = default;
  virtual int Initialize() { return 1; }
  // The standard projection hands input to its command.
  virtual int PreTranslateMessage(MSG* pMsg);
  virtual int OnKeyDown(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual int OnChar(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual int OnKeyUp(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual int OnLButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt);
  virtual int OnLButtonUp(CWnd* pWnd, UINT nFlags, CPoint pt);
  virtual int OnMouseMove(CWnd* pWnd, UINT nFlags, CPoint pt);
  virtual int OnIdle(long lCount);
  virtual int OnAppendContextMenu(CMenu* pMenu, int& nPos);
  virtual void OnUpdateUISubMenu(CCmdUI* pCmdUI);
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
  virtual int OnTouchEvent(CWnd* pWnd, TouchParam* pParam);
  virtual void OnUpdateUISubMenu(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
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
class CRoCommandResource;
