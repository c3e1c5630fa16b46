#include "OcxEventApp.h"

#include "BraskViewCtrl.h"
#include "ViewerDoc.h"
#include "ViewerOCXApp.h"
#include "ViewerOcxBase.h"
#include "base/RoWinUtil.h"
#include "command/RoCommand.h"
#include "figure/RoFigManager.h"
#include "win/winfile.h"

IMPLEMENT_DYNAMIC(COcxEventApp, CRoApp)

namespace {

// The control whose frame the command manager serves; null when the active
// frame is not a control's.
CBraskViewCtrl* EventCtrl() { return ::GetActiveViewCtrl(); }

// The same, for a notification about a document: only the control's own,
// which is also the one its own open is loading.
CBraskViewCtrl* EventCtrlOfDocument(CDocument* pDoc) {
  CBraskViewCtrl* ctrl = EventCtrl();
  if (ctrl == nullptr || pDoc == nullptr) return nullptr;
  return ctrl->m_nOpening > 0 || static_cast<CDocument*>(ctrl->GetDocument()) == pDoc ? ctrl : nullptr;
}

bool HelpFileExists(const CString& path) { return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Registered as the control module loads.
[[maybe_unused]] const bool kEventAppRegistered = (COcxEventApp::GetEventApp(), true);

}  // namespace

COcxEventApp::COcxEventApp() : CRoApp("OcxApp", 0x30, 0) { SetSubMenuReserveCount(kSubMenuReserve); }

COcxEventApp& COcxEventApp::GetEventApp() {
  static COcxEventApp app;
  return app;
}

int COcxEventApp::OnInitInstance() { return CRoApp::OnInitInstance(); }
int COcxEventApp::OnExitInstance() { return CRoApp::OnExitInstance(); }
void COcxEventApp::OnActivate(int nState) { CRoApp::OnActivate(nState); }

void COcxEventApp::OnLaunchCmd(CRoCommand* pCommand) {
  // The platform's pop-up menus are modal: none is open while a command
  // launches, so there is none to close here.
  if (CBraskViewCtrl* ctrl = EventCtrl())
    ctrl->FireOnAppLaunchCommand(pCommand != nullptr ? LONG(pCommand->GetMenuID()) : -1);
}

void COcxEventApp::OnTerminateCmd(CRoCommand* pCommand) {
  if (CBraskViewCtrl* ctrl = EventCtrl())
    ctrl->FireOnAppTerminateCommand(pCommand != nullptr ? LONG(pCommand->GetMenuID()) : -1);
}

void COcxEventApp::OnNotifyUIControl(int nKind, int nCode, long lValue) {
  if (CBraskViewCtrl* ctrl = EventCtrl()) ctrl->FireOnAppNotifyUIControl(nKind, nCode, LONG(lValue));
}

void COcxEventApp::OnOutputStatusString(LPCSTR lpszText, int nMode) {
  if (CBraskViewCtrl* ctrl = EventCtrl()) ctrl->FireOnAppOutputStatusString(lpszText, nMode);
}

void COcxEventApp::OnOutputInfoString(LPCSTR lpszText, long lMode) {
  if (CBraskViewCtrl* ctrl = EventCtrl()) ctrl->FireOnAppOutputInfoString(lpszText, LONG(lMode));
}

int COcxEventApp::OnAppendContextMenu(CMenu* pMenu, int& nPos) {
  CBraskViewCtrl* ctrl = EventCtrl();
  return ctrl != nullptr ? ctrl->FireOnAppAppendContextMenu(pMenu, nPos) : 0;
}

void COcxEventApp::OnUpdateUISubMenu(CCmdUI* pCmdUI) {
  if (CBraskViewCtrl* ctrl = EventCtrl()) ctrl->FireOnAppUpdateUISubMenu(pCmdUI);
}

void COcxEventApp::OnSelectSubMenu(UINT nID) {
  if (CBraskViewCtrl* ctrl = EventCtrl()) ctrl->FireOnAppSelectSubMenu(LONG(nID));
}

int COcxEventApp::OnContextMenu(CWnd* pWnd, CWnd*, CPoint pt) {
  CBraskViewCtrl* ctrl = EventCtrl();
  return ctrl != nullptr ? ctrl->FireOnAppContextMenu(pWnd, pt) : 1;
}

CString COcxEventApp::HelpFilePath(LPCSTR lpszModulePath, BOOL bControlModule) {
  CString base = lpszModulePath != nullptr ? lpszModulePath : "";
  const int slash = base.ReverseFind('/');
  const int dot = base.ReverseFind('.');
  if (dot > slash) base = base.Left(dot);
  CString path = base + ".chm";
  if (!bControlModule || HelpFileExists(path)) return path;
  const CString name = base.Mid(slash + 1);
  if (name.GetLength() >= 5 && name.Right(3).CompareNoCase("OCX") == 0) path = base.Left(base.GetLength() - 3) + ".chm";
  return path;
}

void COcxEventApp::OnHelp(UINT nID) {
  auto* app = dynamic_cast<CViewerOcxBase*>(AfxGetApp());
  if (app == nullptr) return;
  // The event application lives only in the control module.
  const CString help = HelpFilePath(app->m_strModulePath, TRUE);
  if (!HelpFileExists(help)) return;
  // 0 shows the file's default topic; 15 opens the topic of a help context.
  const UINT command = nID == 0 || nID > 0xFFFF ? 0 : 15;
  ::roHtmlHelp(nullptr, help, command, nID);
}

int COcxEventApp::OnPreSaveDocument(CDocument* pDoc) {
  if (CBraskViewCtrl* ctrl = EventCtrlOfDocument(pDoc)) ctrl->FireOnAppPreSaveDocument();
  return 1;
}

int COcxEventApp::OnSaveDocument(CDocument* pDoc, LPCSTR lpszPath) {
  if (CBraskViewCtrl* ctrl = EventCtrlOfDocument(pDoc)) ctrl->FireOnAppSaveDocument(lpszPath);
  return 1;
}

int COcxEventApp::OnLoadDocument(CDocument* pDoc, LPCSTR lpszPath) {
  if (CBraskViewCtrl* ctrl = EventCtrlOfDocument(pDoc)) ctrl->FireOnAppLoadDocument(lpszPath);
  return 1;
}

int COcxEventApp::OnNewDocument() {
  // The framework names no document here: the control's current one is new.
  CBraskViewCtrl* ctrl = EventCtrl();
  if (ctrl != nullptr && ctrl->m_pDocument != nullptr) ctrl->FireOnAppNewDocument();
  return 1;
}

int COcxEventApp::OnCloseDocument(CDocument* pDoc) {
  if (CBraskViewCtrl* ctrl = EventCtrlOfDocument(pDoc)) ctrl->FireOnAppCloseDocument();
  return 1;
}

int COcxEventApp::OnChangedDocument(CDocument* pDoc) {
  if (CBraskViewCtrl* ctrl = EventCtrlOfDocument(pDoc)) {
    ::ReleaseCapture();
    ctrl->FireOnAppChangedDocument(roGetFigManager()->GetFig(pDoc));
  }
  return 1;
}

void COcxEventApp::OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) {
  if (CBraskViewCtrl* ctrl = EventCtrl()) ctrl->FireOnAppDraw(pWnd, pDC, order);
}

void COcxEventApp::OnPrint(CWnd* pWnd, CDC* pDC, DrawOrder order) {
  if (CBraskViewCtrl* ctrl = EventCtrl()) ctrl->FireOnAppPrint(pWnd, pDC, order);
}

int COcxEventApp::OnKeyDown(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {
  CBraskViewCtrl* ctrl = EventCtrl();
  return ctrl != nullptr ? ctrl->FireOnAppKeyDown(pWnd, nChar, nRepCnt, nFlags) : 1;
}

int COcxEventApp::OnChar(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {
  CBraskViewCtrl* ctrl = EventCtrl();
  return ctrl != nullptr ? ctrl->FireOnAppChar(pWnd, nChar, nRepCnt, nFlags) : 1;
}

int COcxEventApp::OnKeyUp(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {
  CBraskViewCtrl* ctrl = EventCtrl();
  return ctrl != nullptr ? ctrl->FireOnAppKeyUp(pWnd, nChar, nRepCnt, nFlags) : 1;
}
