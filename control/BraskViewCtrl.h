// The viewer control: one object per control a host embeds. It owns a hidden
// MDI frame (COcxMainFrame) made as a child of its window, opens the drawing
// named by "SRC"/"URL", keeps its persistent properties, routes keys into its
// frame and draws a preview or a placeholder while it has no frame. All
// instances share the process's singletons and the control module's
// application object. Its window is an OstrelWidget (OstrelWidget.h), which
// hands it the window messages below.
#pragma once

#include <cstdint>
#include <vector>

#include "afx/afxgeom.h"
#include "afx/afxstr.h"
#include "ole/olectl.h"
#include "ui/uiframe.h"

class COcxMainFrame;
class CViewerDoc;
class CDC;
class CRoFig;
struct SchPoint;
class CDtPoint;
class CMenu;
struct DPoint;

// Window messages the control's window hands to WindowProc.
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ERASEBKGND 0x0014
#define WM_MOUSEACTIVATE 0x0021
#define WM_WINDOWPOSCHANGED 0x0047

// "ControlOptions" bits.
enum : DWORD {
  kOcxOptFloatBars = 0x1,         // toolbars may float
  kOcxOptKeepBars = 0x2,          // the bars stay shown at window creation
  kOcxOptPrivateTemp = 0x10,      // a temporary folder of the product's own
  kOcxOptPreviewFlag8 = 0x1000,   // frameless preview keeps only display flag 0x8
  kOcxOptPreviewMono = 0x2000,    // frameless preview black on white
};

// The idle tick's timer and period.
constexpr UINT_PTR kOcxIdleTimer = 500;
constexpr UINT kOcxIdlePeriod = 500;
// The persistent properties' version (1.0).
constexpr DWORD kOcxPropVersion = 0x00010000;

extern const CLSID CLSID_Ostrel;
extern const IID LIBID_OstrelLib;
extern const IID IID_DOstrel;
extern const IID IID_DOstrelEvents;

class CBraskViewCtrl : public COleControl {
  DECLARE_DYNAMIC(CBraskViewCtrl)
 public:
  CBraskViewCtrl();
  ~CBraskViewCtrl() override;

  // ---- class-level constants
  static constexpr DWORD kMiscStatus = 0x30191;
  static constexpr UINT kUserTypeNameId = 1;
  HRESULT GetClassID(CLSID* pClsid) override;
  DWORD GetMiscStatus() const { return kMiscStatus; }
  UINT GetUserTypeNameID() const { return kUserTypeNameId; }

  // ---- overrides
  BOOL PreTranslateMessage(MSG* pMsg);
  // The control's window procedure; the window hands it every message.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  void DoPropExchange(CPropExchange* pPX) override;
  void OnDraw(CDC* pdc, const CRect& rcBounds, const CRect& rcInvalid) override;
  void OnSetClientSite() override;
  void OnFreezeEvents(BOOL bFreeze) override;
  void OnShowToolBars();

  // ---- window messages
  int OnCreate();
  int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  // FALSE (the window stays) when a modified drawing was not let go.
  BOOL OnDestroy();
  // Whether the control's window may go: every modified drawing is asked
  // about (with the user in control) or keeps it. FALSE refuses.
  BOOL QueryClose();
  // Lets go of a frame the control's window could not close (its window
  // then stands on its own); null without one.
  COcxMainFrame* DetachFrame();
  void OnSize(UINT nType, int cx, int cy);
  BOOL OnEraseBkgnd(CDC* pDC);

  // ---- operations used by the control's other parts
  CViewerDoc* GetDocument();
  // Opens a drawing by name; the setter of "URL".
  void OpenSrc(LPCSTR lpszName);
  // The setter of "ControlOptions".
  void SetControlOptions(LONG nNewValue);
  // Makes a control's frame the one the command manager serves: the given
  // object is a COcxMainFrame, a CBraskViewCtrl, or a window in such a frame.
  static int ActivateFrame(CObject* pWnd, int bChangeDoc);

  // How a drawing name resolves against the page the control sits on:
  // pageUrl is the container's page URL, baseUrl the page's folder kept at
  // window creation (replaces the page's folder when set), rootUrl the
  // folder the host lets names reach (empty: the page's folder). Local files
  // and climbing names are refused (FALSE) outside that root; without a root
  // only a trusted host may name local files.
  static BOOL ResolveSrcName(CString& strName, const CString& pageUrl, const CString& baseUrl,
                             const CString& rootUrl, BOOL bRestricted);
  // The folder part of a page URL (before its last "\", else "/").
  static CString CutUrlFolder(const CString& url);

  // ---- process-wide state
  static const std::vector<CBraskViewCtrl*>& Instances();
  static CBraskViewCtrl* SavedPropertiesCandidate();
  static BOOL IsFirstInstancePending();
  // The docking toolkit's switch: toolbars may not float (option 0x1 clear).
  static BOOL IsFloatingForbidden();

  // ---- dispatch members
  DECLARE_DISPATCH_MAP()
 public:
  BSTR GetObjTypeName();
  IDispatch* GetroFig();
  IDispatch* GetroNavi();
  IDispatch* GetroDrag();
  IDispatch* GetroRubber();
  IDispatch* GetroFigInt();
  IDispatch* GetroInputDtb();
  IDispatch* GetroRecogDtb();
  IDispatch* GetroProperty();
  IDispatch* GetroCommandManager();
  LONG GetOperation();
  void SetOperation(LONG nNewValue);
  LONG GetEnableEvents();
  void SetEnableEvents(LONG nNewValue);
  LONG GetEventResult();
  void SetEventResult(LONG nNewValue);
  LONG GetMouseCursor();
  void SetMouseCursor(LONG nNewValue);
  BOOL GetMouseCapture();
  void SetMouseCapture(BOOL bNewValue);
  IDispatch* GetroApplication();
  BSTR GetProfile();
  void SetProfile(LPCSTR lpszNewValue);
  BSTR GetURL();  // set: OpenSrc
  BOOL DoExit();
  void SetStatusString(LPCSTR strStatusString);
  void OutputInfoString(LPCSTR strMessage, LONG nMode);
  void RedrawUI(LONG nType);
  IDispatch* CreateSvCommand(LPCSTR svCommandName);
  BOOL LaunchServer(LONG pID, IDispatch* SvCommand);
  LONG GetOperationIndex();
  LONG SetOperationIndex(LONG nOpIndex);
  // A restricted control creates no file, support or settings-writing object.
  IDispatch* CreateElement(LPCSTR lpszAutName);
  BOOL LoadDocument(LPCSTR lpszFileName);
  // Ends every running command; it makes no drawing.
  BOOL NewDocument(LONG bTemplate);
  BOOL SaveDocument();
  // The name's extension chooses the writer; a name no writer takes is refused.
  BOOL SaveAsDocument(LPCSTR lpszFileName);
  BOOL DrawDocument(LONG hTarget, LONG xSize, LONG ySize, LONG Dummy);
  BOOL PrintDocument(LONG nMode);
  BOOL PlotDocument(LONG nMode);
  IDispatch* SelectDocument(IDispatch* pRoFig);
  LONG SetUserCommandMode();
  void SetFocusToView();
  BOOL ShowControlBar(LPCSTR szBarName, LPCSTR szStatus, const VARIANT& x, const VARIANT& y);
  BOOL SaveState(LPCSTR strKind, LPCSTR strKey);
  BOOL LoadState(LPCSTR strKind, LPCSTR strKey);
  BSTR GetParentURL();
  LONG GetControlOptions();  // set: SetControlOptions
  LONG GetAppSubMenuReserveCount();
  void SetAppSubMenuReserveCount(LONG nNewValue);
  LONG GetAppSubMenuRangeFirst();
  LONG GetAppSubMenuRangeLast();
  BOOL TemplateCheck(LONG nRuleElemType, LONG Pen, LONG ColorNo, LONG LineStyle, LONG bMsgDisp);
  void SetCommandName(LPCSTR szCommandName);
  LONG GetElemAttrStyle();
  void SetElemAttrStyle(LONG nNewValue);
  // Late-bound calls and releases reach only objects the live wrapper map
  // holds (mInvoke also the control itself, named by 0); mRelease answers -1
  // for any other.
  VARIANT mInvoke(const VARIANT& lpDispatch, LPCSTR strMethodName, const VARIANT& Var1, const VARIANT& Var2,
                  const VARIANT& Var3, const VARIANT& Var4, const VARIANT& Var5, const VARIANT& Var6);
  LONG mRelease(IDispatch* lpDispatch);
  BOOL LoadRegistryFromFile(LPCSTR strRegfile, LPCSTR strKey);
  BOOL SetPathName(LPCSTR strFileName);
  LONG GetAcceleratorHandle();
  void SetAcceleratorHandle(LONG nNewValue);
  IDispatch* GetIDispatchMember();  // "GetIDispatch"
  // A restricted control hands out no window object.
  IDispatch* GetFrameWnd();
  IDispatch* GetWnd();
  BOOL ResetMenu();
  VARIANT GetEventParam();
  void SetEventParam(const VARIANT& newValue);
  void AboutBox();
  // Band and drag objects handed out answer neutrally once the event
  // command's end releases them here.
  void ReleaseCommandTokens();

 private:
  long m_lRubberToken = 0;
  long m_lDragToken = 0;

 public:
  // ---- end of dispatch members

  // ---- events
  // _DOstrelEvents: the DISPIDs of the events, in the order of the event table.
  enum {
    eventidOnCadEventInputCoord = 1,
    eventidOnRun,
    eventidOnCadEventInputElement,
    eventidOnTerminate,
    eventidOnCadEventChangedFigure,
    eventidOnCadEventOperationRestart,
    eventidOnCadEventOperationBack,
    eventidOnCadEventOperationCancel,
    eventidOnCadEventExitYes,
    eventidOnCadEventExitNo,
    eventidOnCadEventFixed,
    eventidOnCadEventChangedAttributes,
    eventidOnSleep,
    eventidOnResume,
    eventidOnInitOperation,
    eventidOnSelectSubMenu,
    eventidOnAppendContextMenu,
    eventidOnUpdateUISubMenu,
    eventidOnCadEventCloseFigure,
    eventidOnPropertyEventUpdateValue,
    eventidOnPropertyEventClickCheck,
    eventidOnPropertyEventClickButton,
    eventidOnKeyDown,
    eventidOnChar,
    eventidOnKeyUp,
    eventidOnLButtonDown,
    eventidOnLButtonUp,
    eventidOnLButtonDblClk,
    eventidOnMButtonDown,
    eventidOnMButtonUp,
    eventidOnMButtonDblClk,
    eventidOnRButtonDown,
    eventidOnRButtonUp,
    eventidOnRButtonDblClk,
    eventidOnMouseMove,
    eventidOnMouseWheel,
    eventidOnCadEventMouseMove,
    eventidOnAppLaunchCommand,
    eventidOnAppTerminateCommand,
    eventidOnAppOutputStatusString,
    eventidOnAppOutputInfoString,
    eventidOnAppNotifyUIControl,
    eventidOnAppSaveDocument,
    eventidOnAppLoadDocument,
    eventidOnAppNewDocument,
    eventidOnAppCloseDocument,
    eventidOnAppChangedDocument,
    eventidOnAppInitInstance,
    eventidOnAppExitInstance,
    eventidOnAppPreSaveDocument,
    eventidOnAppDropFile,
    eventidOnAppAppendContextMenu,
    eventidOnAppUpdateUISubMenu,
    eventidOnAppSelectSubMenu,
    eventidOnAppContextMenu,
    eventidOnAppDraw,
    eventidOnAppPrint,
    eventidOnAppKeyDown,
    eventidOnAppChar,
    eventidOnAppKeyUp,
    eventidOnAppSize,
    eventidOnAppInitMenuPopup,
    eventidOnCadEventRubberDisp,
    eventidOnCadEventNaviDisp,
    eventidOnCadEventNaviSchText,
    eventidOnCadEventNaviAngleText,
  };
  static constexpr int kEventCount = 66;
  // Bits of EnableEvents.
  enum : LONG { kEnableKeyEvents = 0x1, kEnableMouseEvents = 0x2 };

  // Firing functions, one per event, with the event's parameter types.
  // Those that return int are answerable: they set EventResult to 1, fire,
  // and return what the host left there (0: the host has handled it).
  void FireOnCadEventInputCoord(LONG iView, IDispatch* dspPoint);
  void FireOnRun();
  void FireOnCadEventInputElement(LONG iView, IDispatch* dspPoint, LONG DtbNo, LONG ElemNo);
  void FireOnTerminate();
  void FireOnCadEventChangedFigure();
  void FireOnCadEventOperationRestart(LONG nID);
  void FireOnCadEventOperationBack(LONG pID);
  void FireOnCadEventOperationCancel(LONG pID);
  void FireOnCadEventExitYes(LONG pID);
  void FireOnCadEventExitNo(LONG pID);
  void FireOnCadEventFixed(LONG nID);
  void FireOnCadEventChangedAttributes(LONG nKindAttr);
  void FireOnSleep(LONG Reason);
  void FireOnResume(LONG Reason);
  void FireOnInitOperation(LONG OpIndex);
  void FireOnSelectSubMenu(LONG nMenuID);
  void FireOnAppendContextMenu(IDispatch* dspMenu, LONG InsertPos);
  void FireOnUpdateUISubMenu(IDispatch* dspCmdUI);
  void FireOnCadEventCloseFigure(IDispatch* roFig);
  void FireOnPropertyEventUpdateValue(LONG nItem);
  void FireOnPropertyEventClickCheck(LONG nItem);
  void FireOnPropertyEventClickButton(LONG nItem);
  int FireOnKeyDown(LONG iView, LONG nChar, LONG nRepCnt, LONG nFlags);
  int FireOnChar(LONG iView, LONG nChar, LONG nRepCnt, LONG nFlags);
  int FireOnKeyUp(LONG iView, LONG nChar, LONG nRepCnt, LONG nFlags);
  int FireOnLButtonDown(LONG iView, LONG nFlags, IDispatch* dspPoint);
  int FireOnLButtonUp(LONG iView, LONG nFlags, IDispatch* dspPoint);
  int FireOnLButtonDblClk(LONG iView, LONG nFlags, IDispatch* dspPoint);
  int FireOnMButtonDown(LONG iView, LONG nFlags, IDispatch* dspPoint);
  int FireOnMButtonUp(LONG iView, LONG nFlags, IDispatch* dspPoint);
  int FireOnMButtonDblClk(LONG iView, LONG nFlags, IDispatch* dspPoint);
  int FireOnRButtonDown(LONG iView, LONG nFlags, IDispatch* dspPoint);
  int FireOnRButtonUp(LONG iView, LONG nFlags, IDispatch* dspPoint);
  int FireOnRButtonDblClk(LONG iView, LONG nFlags, IDispatch* dspPoint);
  int FireOnMouseMove(LONG iView, LONG nFlags, IDispatch* dspPoint);
  int FireOnMouseWheel(LONG iView, LONG nFlags, LONG zDelta, IDispatch* dspPoint);
  int FireOnCadEventMouseMove(LONG iView, IDispatch* dspPoint);
  void FireOnAppLaunchCommand(LONG nCommandID);
  void FireOnAppTerminateCommand(LONG nCommandID);
  void FireOnAppOutputStatusString(LPCSTR szString, LONG nPaneIndex);
  void FireOnAppOutputInfoString(LPCSTR szString, LONG Dummy);
  void FireOnAppNotifyUIControl(LONG nType, LONG Dummy1, LONG Dummy2);
  void FireOnAppSaveDocument(LPCSTR szFileName);
  void FireOnAppLoadDocument(LPCSTR szFileName);
  void FireOnAppNewDocument();
  void FireOnAppCloseDocument();
  void FireOnAppChangedDocument(IDispatch* dspFig);
  void FireOnAppInitInstance();
  void FireOnAppExitInstance();
  void FireOnAppPreSaveDocument();
  int FireOnAppDropFile(LPCSTR szFileName);
  void FireOnAppAppendContextMenu(IDispatch* dspMenu, LONG InsertPos);
  void FireOnAppUpdateUISubMenu(IDispatch* dspCmdUI);
  void FireOnAppSelectSubMenu(LONG nMenuID);
  int FireOnAppContextMenu(LONG iView, IDispatch* dspPoint);
  void FireOnAppDraw(LONG iView, LONG hTarget, LONG nOrder);
  void FireOnAppPrint(LONG iView, LONG hTarget, LONG nOrder);
  int FireOnAppKeyDown(LONG iView, LONG nChar, LONG nRepCnt, LONG nFlags);
  int FireOnAppChar(LONG iView, LONG nChar, LONG nRepCnt, LONG nFlags);
  int FireOnAppKeyUp(LONG iView, LONG nChar, LONG nRepCnt, LONG nFlags);
  void FireOnAppSize();
  void FireOnAppInitMenuPopup(IDispatch* dspMenu, LONG nIndex, LONG bSysMenu);
  int FireOnCadEventRubberDisp(IDispatch* roFig, LONG iView, LONG LayNo, IDispatch* dspPoint, LONG bDisp);
  int FireOnCadEventNaviDisp(int ViewNo, IDispatch* dspSchPoint, LONG bDisp, LONG bRefMode);
  int FireOnCadEventNaviSchText(IDispatch* dspSchPoint);
  int FireOnCadEventNaviAngleText(double dAngle);

  // Entry points of the event command: the objects the events carry are
  // made here and released when the event returns. Key and mouse input
  // fires only while EnableEvents allows it and the window is a view of the
  // command's drawing (pFig); an event that does not fire answers 1.
  void FireOnCadEventInputCoord(int iView, const DPoint& pt);
  void FireOnCadEventInputElement(int iView, const DPoint& pt, int DtbNo, DWORD ElemNo);
  void FireOnAppendContextMenu(CMenu* pMenu, int nPos);
  void FireOnUpdateUISubMenu(CCmdUI* pCmdUI);
  void FireOnCadEventCloseFigure(CRoFig* pFig);
  int FireOnKeyDown(CRoFig* pFig, CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags);
  int FireOnChar(CRoFig* pFig, CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags);
  int FireOnKeyUp(CRoFig* pFig, CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags);
  int FireOnLButtonDown(CRoFig* pFig, CWnd* pWnd, UINT nFlags, CPoint point);
  int FireOnLButtonUp(CRoFig* pFig, CWnd* pWnd, UINT nFlags, CPoint point);
  int FireOnLButtonDblClk(CRoFig* pFig, CWnd* pWnd, UINT nFlags, CPoint point);
  int FireOnMButtonDown(CRoFig* pFig, CWnd* pWnd, UINT nFlags, CPoint point);
  int FireOnMButtonUp(CRoFig* pFig, CWnd* pWnd, UINT nFlags, CPoint point);
  int FireOnMButtonDblClk(CRoFig* pFig, CWnd* pWnd, UINT nFlags, CPoint point);
  int FireOnRButtonDown(CRoFig* pFig, CWnd* pWnd, UINT nFlags, CPoint point);
  int FireOnRButtonUp(CRoFig* pFig, CWnd* pWnd, UINT nFlags, CPoint point);
  int FireOnRButtonDblClk(CRoFig* pFig, CWnd* pWnd, UINT nFlags, CPoint point);
  int FireOnMouseMove(CRoFig* pFig, CWnd* pWnd, UINT nFlags, CPoint point);
  // The wheel: the screen point in the client coordinates of the drawing's active view.
  int FireOnMouseWheel(CRoFig* pFig, UINT nFlags, short zDelta, CPoint ptScreen);
  int FireOnCadEventMouseMove(int iView, const DPoint& pt);
  int FireOnCadEventRubberDisp(CRoFig* pFig, int iView, int LayNo, const DPoint& pt, int bDisp);
  int FireOnCadEventNaviDisp(int ViewNo, const SchPoint* pPoint, int bDisp, int bRefMode);
  // Tip texts: the text goes to the host in EventParam; 0 when the host
  // replaced it (then in *pText), else 1.
  int FireOnCadEventNaviSchText(const SchPoint* pPoint, CString* pText);
  int FireOnCadEventNaviAngleText(double dAngle, CString* pText);

  // Entry points of the event application and the frame. The view number is
  // that of the window in its own drawing; none suppresses the event.
  // The context menu: the host may add items and move the insert position,
  // which stays inside the menu; the number of items the host added.
  int FireOnAppAppendContextMenu(CMenu* pMenu, int& nPos);
  void FireOnAppUpdateUISubMenu(CCmdUI* pCmdUI);
  int FireOnAppContextMenu(CWnd* pWnd, CPoint pt);
  void FireOnAppChangedDocument(CRoFig* pFig);
  void FireOnAppDraw(CWnd* pWnd, CDC* pDC, int nOrder);
  void FireOnAppPrint(CWnd* pWnd, CDC* pDC, int nOrder);
  int FireOnAppKeyDown(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags);
  int FireOnAppChar(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags);
  int FireOnAppKeyUp(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags);
  void FireOnAppInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu);

  // The event table of _DOstrelEvents.
  DECLARE_EVENT_MAP()
  int AnswerFired(DISPID dispid, const char* params, ...);
  int KeyAnswer(int (CBraskViewCtrl::*fire)(LONG, LONG, LONG, LONG), int iView, UINT nChar, UINT nRepCnt,
                UINT nFlags);
  int MouseAnswer(int (CBraskViewCtrl::*fire)(LONG, LONG, IDispatch*), int iView, UINT nFlags, CPoint point);
  template <class Fire>
  int TipAnswer(CString* pText, Fire fire);
 public:
  // ---- end of events

  // ---- data
  COcxMainFrame* m_pMainFrame = nullptr;
  CString m_strPendingSrc;
  CString m_strSrc;
  DWORD m_dwControlOptions = 0;
  CString m_strBaseUrl;
  int m_bInitEventFired = 0;
  CViewerDoc* m_pDocument = nullptr;
  // Nonzero while the control's own open runs: a document loaded then is the control's.
  int m_nOpening = 0;
  int32_t m_nEnableEvents = 0;
  int32_t m_nEventResult = 1;
  VARIANT m_varEventParam;
  HCURSOR m_hMouseCursor = nullptr;
  int m_bOwnerDrawCaption = 0;
  int m_bCaptionVisible = 0;

  // The window the control's frame and drawing live in (set by OstrelWidget).
  CWnd m_wndSelf;

 private:
  void FirstInstanceStartUp();
  void ReadBaseUrl();
  void OnIdleTick();
  void FireInitOnce();
  void PlaceFrame(HDC hdc, const CRect& rcBounds);
  BOOL DrawPreview(HDC hdc, const CRect& rcBounds);
};
