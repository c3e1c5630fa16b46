// Base class of applications: library-level objects that group commands and
// take part in every event of the host. A static instance registers itself
// with the command manager while its library loads.
#pragma once

#include "afx/afxcoll.h"
#include "afx/afxgeom.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "base/RoLocalResource.h"
#include "ui/uiframe.h"
#include "ui/uimenu.h"

class IDispatch;

class CRoCommand;
class CRoFig;
class CRoGroup;
typedef int DrawOrder;

// Application flags.
#define ROAPP_ACTIVATABLE 0x1u
#define ROAPP_RESIDENT 0x10u
#define ROAPP_DRAW_INACTIVE 0x20u

// Installed once by the host; told about frames and activation of every application.
class CRoAppToolBarHelper {
 public:
  virtual ~CRoAppToolBarHelper() = default;
  virtual void OnCreateFrame(class CRoApp* pApp, CFrameWnd* pFrame, CWnd* pWnd, int nReserved) = 0;
  virtual void OnDestroyFrame(CRoApp* pApp, CFrameWnd* pFrame) = 0;
  virtual void OnResetControlBars(CRoApp* pApp, CFrameWnd* pFrame, int nMode) = 0;
  virtual void OnActivate(CRoApp* pApp, CFrameWnd* pActiveFrame, int nState) = 0;
  // The host's visual-style background: alternate list rows, the ten-key pad.
  virtual COLORREF GetBackColor() = 0;
};

// Installed once by the host: document services for the applications.
class CRoAppDocumentHelper {
 public:
  virtual ~CRoAppDocumentHelper() = default;
  virtual int IsEnable(DWORD dwFlags) { return (void)dwFlags, 1; }
  // Reserved for the host; the framework does not call them.
  virtual int Reserved0() { return 0; }
  virtual int Reserved1(DWORD dwValue) { return (void)dwValue, 0; }
  virtual int Reserved2(DWORD dwValue) { return (void)dwValue, 0; }
  virtual int Reserved3(DWORD dwValue) { return (void)dwValue, 0; }
  virtual int Reserved4(DWORD dwValue) { return (void)dwValue, 0; }
  // Splits a multi-layout figure into one figure per record store (the figure manager's split).
  virtual int DivideFigPerDtb(CRoFig* pFig, CObArray& arResult);
};

class CRoApp : public CObject {
  DECLARE_DYNAMIC(CRoApp)
 public:
  // Registers nothing.
  CRoApp();
  CRoApp(int nResID, UINT nFlags, int nOrder);
  CRoApp(LPCSTR lpszText, UINT nFlags, int nOrder);
  ~CRoApp() override;
  CRoApp(const CRoApp&) = delete;
  CRoApp& operator=(const CRoApp&) = delete;

  virtual int OnInitInstance() { return 1; }
  virtual int OnExitInstance() { return 1; }
  // Tells the toolbar helper, then takes the state as the active flag.
  virtual void OnActivate(int nState);
  virtual int CanDeactivate() { return 1; }
  virtual void OnLaunchCmd(CRoCommand* pCommand) { (void)pCommand; }
  virtual void OnTerminateCmd(CRoCommand* pCommand) { (void)pCommand; }
  virtual void OnChangedApp(CRoApp* pApp) { (void)pApp; }
  virtual void OnCreateFrame(CFrameWnd* pFrame, CWnd* pWnd);
  virtual void OnDestroyFrame(CFrameWnd* pFrame);
  virtual void OnCreateViewFrame(CFrameWnd* pFrame, CWnd* pWnd) { (void)pFrame, (void)pWnd; }
  virtual void OnDestroyViewFrame(CFrameWnd* pFrame) { (void)pFrame; }
  virtual void OnResetControlBars(CFrameWnd* pFrame, int nMode);
  virtual void OnNotifyUIControl(int nKind, int nCode, long lValue) { (void)nKind, (void)nCode, (void)lValue; }
  virtual void OnOutputStatusString(LPCSTR lpszText, int nMode) { (void)lpszText, (void)nMode; }
  virtual void OnOutputInfoString(LPCSTR lpszText, long lMode) { (void)lpszText, (void)lMode; }
  // Inserts the application's popup with its menu caption; the number of items added.
  virtual int OnAppendMenu(CMenu* pMenu, int& nPos);
  virtual int OnAppendPopupMenu(CMenu* pMenu, int& nPos);
  virtual int OnAppendContextMenu(CMenu* pMenu, int& nPos) { return (void)pMenu, (void)nPos, 0; }
  virtual void OnUpdateUISubMenu(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
  virtual void OnSelectSubMenu(UINT nID) { (void)nID; }
  virtual int PreTranslateMessage(MSG* pMsg) {
    (void)pMsg;
    return 1;
  }
  virtual int OnIdle(long lCount) {
    (void)lCount;
    return 1;
  }
  virtual void OnHelp(UINT nID) { (void)nID; }
  virtual int OnKeyDown(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {
    return (void)pWnd, (void)nChar, (void)nRepCnt, (void)nFlags, 1;
  }
  virtual int OnChar(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {
    return (void)pWnd, (void)nChar, (void)nRepCnt, (void)nFlags, 1;
  }
  virtual int OnKeyUp(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {
    return (void)pWnd, (void)nChar, (void)nRepCnt, (void)nFlags, 1;
  }
  virtual int OnNewDocument() { return 1; }
  virtual int OnCloseDocument(CDocument* pDoc) {
    (void)pDoc;
    return 1;
  }
  virtual int OnPreChangeDocument(CDocument* pDoc) {
    (void)pDoc;
    return 1;
  }
  virtual int OnChangedDocument(CDocument* pDoc) {
    (void)pDoc;
    return 1;
  }
  virtual int OnContextMenu(CWnd* pWnd, CWnd* pFocus, CPoint pt) { return (void)pWnd, (void)pFocus, (void)pt, 1; }
  virtual int OnNotify(CWnd* pWnd, UINT nID, long lParam, LRESULT* pResult) {
    return (void)pWnd, (void)nID, (void)lParam, (void)pResult, 0;
  }
  virtual int OnPreSaveDocument(CDocument* pDoc) { return (void)pDoc, 1; }
  virtual int OnSaveDocument(CDocument* pDoc, LPCSTR lpszPath) { return (void)pDoc, (void)lpszPath, 1; }
  virtual int OnLoadDocument(CDocument* pDoc, LPCSTR lpszPath) { return (void)pDoc, (void)lpszPath, 1; }
  virtual int DeleteContents(CDocument* pDoc) { return (void)pDoc, 1; }
  // The drawing's extent the application wants shown; nonzero when it gave one.
  virtual int CalcFittingRect(CDocument* pDoc, double& dMinX, double& dMinY, double& dMaxX, double& dMaxY) {
    return (void)pDoc, (void)dMinX, (void)dMinY, (void)dMaxX, (void)dMaxY, 0;
  }
  virtual int LoadAppData(CDocument* pDoc, LPCSTR lpszPath, int nMode) {
    return (void)pDoc, (void)lpszPath, (void)nMode, 0;
  }
  // The application's data file for a document: whether it has one, whether
  // it has changed, its path (null: none), and saving it beside the drawing's
  // path (0 when saved; the data file's path is left in lpszPath).
  virtual int HaveAppData(CDocument* pDoc) { return (void)pDoc, 0; }
  virtual int IsModified(CDocument* pDoc) { return (void)pDoc, 0; }
  // The application's automation object (a reference added when bAddRef),
  // or null for an application without one.
  virtual IDispatch* GetAutomationDispatch(BOOL bAddRef) { return (void)bAddRef, nullptr; }
  virtual LPCSTR GetAppDataPath(CDocument* pDoc) { return (void)pDoc, nullptr; }
  virtual int SaveModified(CDocument* pDoc, CString& strPath, int nFlags) {
    return (void)pDoc, (void)strPath, (void)nFlags, -1;
  }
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
  virtual int OnCreateView(CWnd* pWnd) { return (void)pWnd, 1; }
  virtual int OnDestroyView(CWnd* pWnd) { return (void)pWnd, 1; }
  virtual int OnUpdateView(CWnd* pWnd, CWnd* pSender, long lHint, CObject* pHint) {
    return (void)pWnd, (void)pSender, (void)lHint, (void)pHint, 1;
  }
  virtual int OnActivateView(int bActivate, CWnd* pActivateView, CWnd* pDeactiveView) {
    return (void)bActivate, (void)pActivateView, (void)pDeactiveView, 1;
  }
  virtual int OnTimer(CWnd* pWnd, UINT_PTR nIDEvent) { return (void)pWnd, (void)nIDEvent, 1; }
  // The application's own data of the document for the clipboard: nonzero
  // with its format and handle; the base gives none.
  virtual int GetClipData(CDocument* pDoc, const POINT* pPoint, const RECT* pRect, UINT* pFormat, HANDLE* pData) {
    return (void)pDoc, (void)pPoint, (void)pRect, (void)pFormat, (void)pData, 0;
  }
  // The partial-drawing tab of a drawing window: selects a store's tab (0
  // without tabs) and tells the selected store (-1 without tabs).
  virtual int SelectTabDtbNo(CFrameWnd* pFrame, CRoFig* pFig, int nDtbNo, int bSelect) {
    return (void)pFrame, (void)pFig, (void)nDtbNo, (void)bSelect, 0;
  }
  virtual int GetTabDtbNo(CFrameWnd* pFrame, CRoFig* pFig) { return (void)pFrame, (void)pFig, -1; }

  // Line n of the application's string (name, menu caption, description);
  // a too large n gives the last line.
  LPCSTR GetString(UINT nIndex);
  HINSTANCE GetInstance() const { return m_hModule; }
  HINSTANCE GetResourceHandle() const { return m_hResource ? m_hResource : m_hModule; }
  int GetResID() const { return m_nResID; }
  // The application's image, owned by the caller: null when the resource id is
  // not positive; a copy of the run-time bitmap when set; else its bitmap resource.
  HBITMAP GetBitmap();
  // An icon from that image: the colour of its top-left pixel shows through. Null without image.
  HICON GetIcon();
  UINT GetAttrib() const { return m_nFlags; }
  int GetID() const { return m_nID; }
  int GetOrder() const { return m_nOrder; }
  int IsActive() const { return m_bActive; }

  // Groups of this application (every parent, or the given parent).
  int GetGroupArray(CObArray& arGroups, DWORD dwMask);
  int GetGroupArray(CObArray& arGroups, CRoGroup* pParent, DWORD dwMask);
  // Commands of this application without command servers.
  int GetCommandArray(CUIntArray& arIDs, CRoGroup* pGroup, DWORD dwMask);
  int GetCommandArray(CObArray& arRuntimes, CRoGroup* pGroup, DWORD dwMask);
  int GetBarID(LPCSTR lpszName);
  CFrameWnd* GetActiveFrame(int bExact);

  // Appends the group's commands and child groups of one menu kind (0-2; others: all kinds).
  int AppendGroupMenu(CMenu* pMenu, int& nPos, CRoGroup* pGroup, int nKind);

  // The reserved sub-menu id range within 48000-48999.
  int GetSubMenuReserveCount(int* pFirst, int* pLast) const;
  int SetSubMenuReserveCount(int nCount);
  int IsSubMenuRange(UINT nID) const { return m_nSubMenuFirst >= 0 && (int)nID >= m_nSubMenuFirst && (int)nID <= m_nSubMenuLast; }

  static int SetToolBarHelper(CRoAppToolBarHelper* pHelper);
  static CRoAppToolBarHelper* GetToolBarHelper();
  // Installs the helper when none is installed or it is the one installed (1); else 0.
  static int SetDocumentHelper(CRoAppDocumentHelper* pHelper);
  static CRoAppDocumentHelper* GetDocumentHelper();

 protected:
  friend class CRoCommandManager;

  int m_nResID = -1;
  UINT m_nFlags = 0;
  int m_nID = -1;
  HINSTANCE m_hModule = nullptr;
  HINSTANCE m_hResource = nullptr;
  int m_bActive = 0;
  CString m_strText;
  HBITMAP m_hBitmap = nullptr;  // image given at run time; deleted with the application
  int m_nOrder = 0;
  CString m_strBuffer;
  int m_nSubMenuFirst = -1;
  int m_nSubMenuLast = -1;

 private:
  bool m_bRegistered = false;
};

// Makes an application's resources current while it exists.
class CRoAppResource : public CRoLocalResource {
 public:
  explicit CRoAppResource(CRoApp* pApp);
  // A copy attaches the same resources on its own, so that either may end first.
  CRoAppResource(const CRoAppResource& other);
  CRoAppResource& operator=(const CRoAppResource& other);
  static int LoadStringA(CRoApp* pApp, UINT nID, CString& str);
  static int LoadStringA(CRoApp* pApp, UINT nID, LPSTR lpszBuffer, int nBufferMax);
};
