#include "AutRoCommandManager.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "CmdVBSForm.h"
#include "automation/AutRoFigManager.h"
#include "base/RoPathString.h"
#include "command/RoApp.h"
#include "command/RoCommand.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "command/RoManagerModule.h"
#include "figure/RoFigManager.h"
#include "gdi/wingdi.h"
#include "win/winhandle.h"

using brask::aut::Arg;
using brask::aut::HandOut;
using brask::aut::HandOutOr503;
using brask::aut::TryNew;
using brask::aut::TypeName;

namespace {

constexpr LONG kUnbound = -9;
constexpr UINT kClosePopupsID = 0xFFFF;
constexpr UINT kShowWindowFlag = 0x0040;  // SWP_SHOWWINDOW

BSTR Text(const char* s) { return TypeName(s != nullptr ? s : ""); }

// A part of a menu string, copied through a buffer of 512 bytes as the menu
// string's readers expect.
CString Part(const char* s) {
  char buf[512] = {};
  if (s != nullptr) std::strncpy(buf, s, sizeof buf - 1);
  return buf;
}

// A string, a reference to one, or a reference to a variant holding one.
bool StringOf(const VARIANT& v, CString* out) {
  const VARIANT* p = &v;
  if (p->vt == (VT_BYREF | VT_VARIANT) && p->pvarVal != nullptr) p = p->pvarVal;
  if (p->vt == VT_BSTR) {
    *out = brask::MultiByteFromBstr(p->bstrVal).c_str();
    return true;
  }
  if (p->vt == (VT_BYREF | VT_BSTR) && p->pbstrVal != nullptr) {
    *out = brask::MultiByteFromBstr(*p->pbstrVal).c_str();
    return true;
  }
  return false;
}

// The update request of the command-state probe: Enable records the flag,
// the other state calls do nothing.
class CProbeCmdUI : public CCmdUI {
 public:
  void SetCheck(int) override {}
  void SetText(LPCSTR) override {}
};

// Whether the command id counts as enabled: the request must be answered and
// leave the flag set. The host's application object answers command ids
// through the command manager.
BOOL ProbeEnabled(CRoCommandManager* manager, LONG nID) {
  if (AfxGetApp() == nullptr || manager == nullptr) return FALSE;
  CProbeCmdUI ui;
  ui.m_nID = static_cast<UINT>(nID);
  ui.m_bEnabled = TRUE;
  manager->OnUpdateUI(&ui);
  return ui.m_bEnableChanged && ui.m_bEnabled ? TRUE : FALSE;
}

CRoCommandManager* ProbeManager(CRoCommandManager* bound) { return bound != nullptr ? bound : roGetCommandManager(); }

}  // namespace

// CAutRoCommandManager

IMPLEMENT_DYNCREATE(CAutRoCommandManager, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoCommandManager, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("roFigManager", GetroFigManager, VT_DISPATCH)
  DISP_FUNCTION("GetActiveCommandID", mGetActiveCommandID, VT_I4, VTS())
  DISP_FUNCTION("GetCommandIDFromName", mGetCommandIDFromName, VT_I4, VTS(VT_BSTR))
  DISP_FUNCTION("GetCommandNameFromID", mGetCommandNameFromID, VT_BSTR, VTS(VT_I4))
  DISP_FUNCTION("LaunchCommand", mLaunchCommand, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("RedrawUI", mRedrawUI, VT_EMPTY, VTS(VT_I4))
  DISP_FUNCTION("SetStatusString", mSetStatusString, VT_EMPTY, VTS(VT_BSTR))
  DISP_FUNCTION("OutputInfoString", mOutputInfoString, VT_EMPTY, VTS(VT_BSTR, VT_I4))
  DISP_FUNCTION("GetSubApp", mGetSubApp, VT_DISPATCH, VTS(VT_BSTR))
  DISP_FUNCTION_OPT("LaunchScriptCommand", mLaunchScriptCommand, VT_BOOL, VTS(VT_BSTR, VT_VARIANT), 1)
  DISP_FUNCTION_OPT("LaunchCommandEx", mLaunchCommandEx, VT_I4, VTS(VT_VARIANT, VT_VARIANT, VT_VARIANT), 2)
  DISP_FUNCTION("IsEnableCommand", mIsEnableCommand, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("SetEnableCommand", mSetEnableCommand, VT_BOOL, VTS(VT_I4, VT_BOOL))
  DISP_FUNCTION("TerminateCommand", mTerminateCommand, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("IsBusy", mIsBusy, VT_BOOL, VTS())
  DISP_FUNCTION("ChangeSubApp", mChangeSubApp, VT_BOOL, VTS(VT_BSTR, VT_BOOL))
  DISP_FUNCTION("RemoveCommand", mRemoveCommand, VT_BOOL, VTS(VT_BSTR))
  DISP_FUNCTION("GetCommandIDFromMenuString", mGetCommandIDFromMenuString, VT_I4, VTS(VT_BSTR))
  DISP_FUNCTION("GetMenuStringFromID", mGetMenuStringFromID, VT_BSTR, VTS(VT_I4))
  DISP_FUNCTION("SendCommandParam", mSendCommandParam, VT_BOOL, VTS(VT_BSTR, VT_VARIANT))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoCommandManager::CAutRoCommandManager(CRoCommandManager* pManager) : m_pManager(pManager) {
  EnableAutomation();
}
CAutRoCommandManager::~CAutRoCommandManager() { CAutRoCollection::Remove(this); }

BSTR CAutRoCommandManager::GetTypeName() { return TypeName("AutRoCommandManager"); }

IDispatch* CAutRoCommandManager::GetroFigManager() {
  if (m_pManager == nullptr) return nullptr;
  return HandOut(TryNew<CAutRoFigManager>(roGetFigManager()));
}

LONG CAutRoCommandManager::mGetActiveCommandID() {
  if (m_pManager == nullptr) return kUnbound;
  CRoCommand* cmd = m_pManager->GetActiveCommand();
  return cmd != nullptr ? cmd->GetMenuID() : -1;
}

LONG CAutRoCommandManager::mGetCommandIDFromName(const char* strCommandName) {
  if (m_pManager == nullptr) return kUnbound;
  if (strCommandName == nullptr || *strCommandName == '\0') return -1;
  CRoCommandRuntime* r = m_pManager->GetRuntime(strCommandName);
  return r != nullptr ? r->GetMenuID() : -1;
}

BSTR CAutRoCommandManager::mGetCommandNameFromID(LONG nCommandID) {
  CRoCommandRuntime* r = m_pManager != nullptr ? m_pManager->GetRuntime(int(nCommandID)) : nullptr;
  return Text(r != nullptr ? r->GetClassNameA() : nullptr);
}

void CAutRoCommandManager::ClosePopupMenus() {
  CWnd* frame = roGetCommandManager()->GetActiveFrame(TRUE);
  if (frame != nullptr && ::IsWindow(frame->m_hWnd)) ::SendMessageA(frame->m_hWnd, WM_COMMAND, kClosePopupsID, 0);
}

BOOL CAutRoCommandManager::mLaunchCommand(LONG nCommandID) {
  if (m_pManager == nullptr) return FALSE;
  ClosePopupMenus();
  if (!ProbeEnabled(m_pManager, nCommandID) || m_pManager->IsBusy() || m_pManager->GetRuntime(int(nCommandID)) == nullptr)
    return FALSE;
  return m_pManager->Launch(int(nCommandID), 0) ? TRUE : FALSE;
}

void CAutRoCommandManager::mRedrawUI(LONG nType) {
  if (m_pManager != nullptr) m_pManager->OnNotifyUIControl(int(nType), 1, 0);
}

void CAutRoCommandManager::mSetStatusString(const char* lpStatusString) {
  if (m_pManager != nullptr) m_pManager->OnOutputStatusString(lpStatusString != nullptr ? lpStatusString : "", 0);
}

void CAutRoCommandManager::mOutputInfoString(const char* strMessage, LONG nMode) {
  if (m_pManager != nullptr) m_pManager->OnOutputInfoString(strMessage != nullptr ? strMessage : "", nMode);
}

IDispatch* CAutRoCommandManager::mGetSubApp(const char* strAppName) {
  if (m_pManager == nullptr || strAppName == nullptr) return nullptr;
  CRoApp* app = m_pManager->GetApp(strAppName);
  if (app == nullptr) return nullptr;
  IDispatch* disp = app->GetAutomationDispatch(FALSE);
  if (disp != nullptr) disp->AddRef();  // the caller's reference
  return disp;
}

BOOL CAutRoCommandManager::mLaunchScriptCommand(const char* strScriptFile, const VARIANT& strArgument) {
  ClosePopupMenus();
  LONG scriptID = kUnbound;
  if (m_pManager != nullptr) {
    CRoCommandRuntime* r = m_pManager->GetRuntime("CCmdVBSForm");
    scriptID = r != nullptr ? r->GetMenuID() : -1;
  }
  if (!ProbeEnabled(ProbeManager(m_pManager), scriptID) || roOverlapRunning()) return FALSE;
  if (m_pManager == nullptr || m_pManager->IsBusy()) return FALSE;
  CRoPathString path(strScriptFile != nullptr ? strScriptFile : "");
  if (path.IsEmpty() || !path.IsFileExist()) return FALSE;

  CString file(strScriptFile);
  const int dot = file.ReverseFind('.');
  const int slash = std::max(file.ReverseFind('/'), file.ReverseFind('\\'));
  const CString ext = dot > slash ? file.Mid(dot) : CString();
  const char* cls = "CCmdVBSForm";
  CString arg;
  if (ext.CompareNoCase(".hfm") == 0) {
    cls = "CCmdHTMLForm";
    arg = file;
  } else if (ext.CompareNoCase(".cmd") == 0) {
    cls = "CCmdMacro";
    arg = file;
  } else if (!StringOf(strArgument, &arg)) {
    arg.Empty();
  }
  CRuntimeClass* rc = CRuntimeClass::FromName(cls);
  // A registered class is made from its registration; either way the command
  // gets its projection, through which the views' input reaches it.
  CRoCommandRuntime* registered = m_pManager->GetRuntime(cls);
  CRoCommand* cmd = nullptr;
  if (registered != nullptr && rc != nullptr && registered->GetCommandRuntime() == rc) {
    cmd = m_pManager->CreateCommand(registered);
  } else {
    CObject* obj = rc != nullptr && rc->IsDerivedFrom(RUNTIME_CLASS(CRoCommand)) ? rc->CreateObject() : nullptr;
    cmd = static_cast<CRoCommand*>(obj);
    if (cmd == nullptr) delete obj;
    if (cmd != nullptr) cmd->SetCommandProj(cmd->CreateCommandProj());
  }
  if (cmd == nullptr) return FALSE;
  cmd->SetArgumentString(arg);
  cmd->SetMenuID(kScriptCommandID);
  cmd->SetMenuLevel(0);
  // The file's path goes to the command as a token of its text, valid while it launches.
  const long token = brask::RegisterToken(&file, kScriptPathTokenKind);
  const unsigned stoppedBefore = CCmdVBSForm::StoppedRuns();
  const int launched = m_pManager->Launch(cmd, token);
  brask::ReleaseToken(token);
  // A script stopped as not responding (by the user or without one) did not run.
  return launched && CCmdVBSForm::StoppedRuns() == stoppedBefore ? TRUE : FALSE;
}

LONG CAutRoCommandManager::mLaunchCommandEx(const VARIANT& vtCommand, const VARIANT& vtArg, const VARIANT&) {
  if (m_pManager == nullptr) return kUnbound;
  ClosePopupMenus();
  if (m_pManager->IsBusy()) return 0;
  const VARIANT* v = &vtCommand;
  if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal != nullptr) v = v->pvarVal;
  LONG id = -1;
  CString name;
  switch (v->vt) {
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8: {
      // A number that no long can hold names no command.
      VARIANT number;
      VariantInit(&number);
      if (SUCCEEDED(VariantChangeType(&number, v, 0, VT_I4))) id = number.lVal;
      break;
    }
    default:
      if (StringOf(*v, &name)) id = mGetCommandIDFromMenuString(name);
      break;
  }
  if (id <= 0 || !ProbeEnabled(m_pManager, id)) return kUnbound;
  CRoCommand* cmd = m_pManager->CreateCommand(int(id));
  if (cmd == nullptr) return kUnbound;
  CString arg;
  if (!StringOf(vtArg, &arg)) arg.Empty();
  cmd->SetArgumentString(arg);
  if (cmd->GetMenuID() <= 0) cmd->SetMenuID(kScriptCommandID);
  (void)m_pManager->Launch(cmd, 0);
  return 0;
}

BOOL CAutRoCommandManager::mIsEnableCommand(LONG nCommandID) {
  return ProbeEnabled(ProbeManager(m_pManager), nCommandID);
}

BOOL CAutRoCommandManager::mSetEnableCommand(LONG nCommandID, BOOL bEnable) {
  if (m_pManager == nullptr) return FALSE;
  m_pManager->SetEnableCommand(int(nCommandID), bEnable ? TRUE : FALSE);
  return TRUE;
}

BOOL CAutRoCommandManager::mTerminateCommand(LONG nCommandID) {
  if (m_pManager == nullptr) return FALSE;
  const int r = nCommandID < 0 ? m_pManager->TerminateAll() : m_pManager->Terminate(int(nCommandID), 1);
  return r ? TRUE : FALSE;
}

BOOL CAutRoCommandManager::mIsBusy() { return m_pManager == nullptr || m_pManager->IsBusy() ? TRUE : FALSE; }

BOOL CAutRoCommandManager::mChangeSubApp(const char* strAppName, BOOL bForceCall) {
  if (m_pManager == nullptr || strAppName == nullptr) return FALSE;
  CRoApp* app = m_pManager->GetApp(strAppName);
  if (app == nullptr) return FALSE;
  return m_pManager->ChangeApp(app->GetID(), bForceCall) ? TRUE : FALSE;
}

BOOL CAutRoCommandManager::mRemoveCommand(const char* strCommandName) {
  if (m_pManager == nullptr) return FALSE;
  CRoCommandRuntime* r = strCommandName != nullptr && *strCommandName ? m_pManager->GetRuntime(strCommandName) : nullptr;
  return m_pManager->RemoveCommand(r) ? TRUE : FALSE;
}

LONG CAutRoCommandManager::mGetCommandIDFromMenuString(const char* strMenuString) {
  return mGetCommandIDFromName(strMenuString);
}

BSTR CAutRoCommandManager::mGetMenuStringFromID(LONG nCommandID) {
  CRoCommandRuntime* r = m_pManager != nullptr ? m_pManager->GetRuntime(int(nCommandID)) : nullptr;
  if (r == nullptr) return Text("");
  const CString command = Part(r->GetString(1));
  if (command.IsEmpty()) return Text("");
  CRoGroup* group = r->GetGroup();
  CRoApp* app = r->GetApp();
  const CString groupName = Part(group != nullptr ? group->GetString(0) : nullptr);
  const CString appName = Part(app != nullptr ? app->GetString(0) : nullptr);
  CString text;
  text.Format("%s::%s::%s", static_cast<LPCSTR>(appName), static_cast<LPCSTR>(groupName),
              static_cast<LPCSTR>(command));
  return Text(text);
}

BOOL CAutRoCommandManager::mSendCommandParam(const char* strName, const VARIANT& vtArg) {
  CRoCommand* cmd = m_pManager != nullptr ? m_pManager->GetActiveCommand() : nullptr;
  if (cmd == nullptr) return FALSE;
  VARIANT copy;
  VariantInit(&copy);
  if (FAILED(VariantCopy(&copy, &vtArg))) return FALSE;
  const int r = cmd->SetParam(strName != nullptr ? strName : "", copy);
  VariantClear(&copy);
  return r >= 0 ? TRUE : FALSE;
}

// CAutRoCmdUI

IMPLEMENT_DYNCREATE(CAutRoCmdUI, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoCmdUI, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_FUNCTION("GetMenuID", mGetMenuID, VT_I4, VTS())
  DISP_FUNCTION("SetCheck", mSetCheck, VT_EMPTY, VTS(VT_I4))
  DISP_FUNCTION("Enable", mEnable, VT_EMPTY, VTS(VT_BOOL))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoCmdUI::CAutRoCmdUI(CCmdUI* pCmdUI) : m_pCmdUI(pCmdUI) { EnableAutomation(); }
CAutRoCmdUI::~CAutRoCmdUI() { CAutRoCollection::Remove(this); }

BSTR CAutRoCmdUI::GetTypeName() { return TypeName("AutRoCmdUI"); }
LONG CAutRoCmdUI::mGetMenuID() { return m_pCmdUI != nullptr ? LONG(m_pCmdUI->m_nID) : kUnbound; }
void CAutRoCmdUI::mSetCheck(LONG nCheck) {
  if (m_pCmdUI != nullptr) m_pCmdUI->SetCheck(int(nCheck));
}
void CAutRoCmdUI::mEnable(BOOL bEnable) {
  if (m_pCmdUI != nullptr) m_pCmdUI->Enable(bEnable ? TRUE : FALSE);
}

// The wrapper's first reference is the scope's, so that it can detach the wrapper at the end.
CAutRoCmdUIScope::CAutRoCmdUIScope(CCmdUI* pCmdUI) : m_pWrapper(TryNew<CAutRoCmdUI>(pCmdUI)) {}
CAutRoCmdUIScope::~CAutRoCmdUIScope() {
  if (m_pWrapper == nullptr) return;
  m_pWrapper->Detach();
  m_pWrapper->ExternalRelease();
}
IDispatch* CAutRoCmdUIScope::HandOut() {
  if (m_pWrapper == nullptr) return nullptr;
  if (IDispatch* d = CAutRoCollection::Find(m_pWrapper)) {
    d->AddRef();
    return d;
  }
  m_pWrapper->ExternalAddRef();
  return brask::aut::HandOut(m_pWrapper);
}

// CAutRoMenu

IMPLEMENT_DYNCREATE(CAutRoMenu, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoMenu, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_FUNCTION("GetMenuItemCount", mGetMenuItemCount, VT_I4, VTS())
  DISP_FUNCTION("GetMenuItemID", mGetMenuItemID, VT_I4, VTS(VT_I4))
  DISP_FUNCTION("GetMenuItemString", mGetMenuItemString, VT_BSTR, VTS(VT_I4))
  DISP_FUNCTION("RemoveMenu", mRemoveMenu, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("InsertMenu", mInsertMenu, VT_BOOL, VTS(VT_I4, VT_I4, VT_BSTR))
  DISP_FUNCTION("CreateMenu", mCreateMenu, VT_BOOL, VTS())
  DISP_FUNCTION("CreatePopupMenu", mCreatePopupMenu, VT_BOOL, VTS())
  DISP_FUNCTION("InsertPopupMenu", mInsertPopupMenu, VT_BOOL, VTS(VT_I4, VT_DISPATCH, VT_BSTR))
  DISP_FUNCTION("GetHandle", mGetHandle, VT_I4, VTS())
  DISP_FUNCTION("GetSubMenu", mGetSubMenu, VT_DISPATCH, VTS(VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoMenu::CAutRoMenu(HMENU hMenu) : m_hMenu(hMenu) { EnableAutomation(); }
CAutRoMenu::~CAutRoMenu() {
  if (m_bOwner && m_hMenu != nullptr) ::DestroyMenu(m_hMenu);
  CAutRoCollection::Remove(this);
}

BSTR CAutRoMenu::GetTypeName() { return TypeName("AutRoMenu"); }
LONG CAutRoMenu::mGetMenuItemCount() { return ::GetMenuItemCount(m_hMenu); }

// Positions below 0 name no item and are refused before they reach the menu.
LONG CAutRoMenu::mGetMenuItemID(LONG nPosition) {
  return nPosition < 0 ? -1 : LONG(::GetMenuItemID(m_hMenu, int(nPosition)));
}

BSTR CAutRoMenu::mGetMenuItemString(LONG nPosition) {
  char buf[127] = {};
  if (nPosition >= 0) ::GetMenuStringA(m_hMenu, UINT(nPosition), buf, sizeof buf, MF_BYPOSITION);
  return Text(buf);
}

BOOL CAutRoMenu::mRemoveMenu(LONG nPosition) {
  return nPosition >= 0 && ::RemoveMenu(m_hMenu, UINT(nPosition), MF_BYPOSITION) ? TRUE : FALSE;
}

// A position past the last item (also a negative one) appends, as the menu function does.
BOOL CAutRoMenu::mInsertMenu(LONG nPosition, LONG MenuID, const char* String) {
  if (MenuID <= 0) return ::InsertMenuA(m_hMenu, UINT(nPosition), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr) ? TRUE : FALSE;
  return ::InsertMenuA(m_hMenu, UINT(nPosition), MF_BYPOSITION | MF_STRING, UINT_PTR(MenuID), String != nullptr ? String : "")
             ? TRUE
             : FALSE;
}

BOOL CAutRoMenu::Create(HMENU (*make)()) {
  if (m_hMenu != nullptr && !m_bOwner) return FALSE;
  if (m_hMenu != nullptr) ::DestroyMenu(m_hMenu);
  m_hMenu = nullptr;
  m_bOwner = FALSE;
  HMENU h = make();
  if (h == nullptr) return FALSE;
  m_hMenu = h;
  m_bOwner = TRUE;
  return TRUE;
}
BOOL CAutRoMenu::mCreateMenu() { return Create(&::CreateMenu); }
BOOL CAutRoMenu::mCreatePopupMenu() { return Create(&::CreatePopupMenu); }

BOOL CAutRoMenu::mInsertPopupMenu(LONG nPosition, IDispatch* dspPopupMenu, const char* String) {
  CAutRoMenu* popup = Arg<CAutRoMenu>(dspPopupMenu);
  if (popup == nullptr) return FALSE;
  if (popup->m_hMenu == nullptr || popup->m_hMenu == m_hMenu || !popup->m_bOwner) return FALSE;
  if (!::InsertMenuA(m_hMenu, UINT(nPosition), MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup->m_hMenu),
                     String != nullptr ? String : ""))
    return FALSE;
  popup->m_hMenu = nullptr;
  popup->m_bOwner = FALSE;
  return TRUE;
}

LONG CAutRoMenu::mGetHandle() { return LONG(reinterpret_cast<UINT_PTR>(m_hMenu)); }

IDispatch* CAutRoMenu::mGetSubMenu(LONG nPos) {
  HMENU sub = nPos >= 0 ? ::GetSubMenu(m_hMenu, int(nPos)) : nullptr;
  if (sub == nullptr) return nullptr;
  return HandOut(TryNew<CAutRoMenu>(sub));
}

// CAutRoWnd

IMPLEMENT_DYNCREATE(CAutRoWnd, CCmdTarget)
BEGIN_DISPATCH_MAP(CAutRoWnd, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("Caption", GetCaption, SetCaption, VT_BSTR)
  DISP_FUNCTION("MoveWindow", mMoveWindow, VT_BOOL, VTS(VT_I4, VT_I4, VT_I4, VT_I4))
  DISP_FUNCTION("ShowWindow", mShowWindow, VT_BOOL, VTS(VT_BSTR))
  DISP_FUNCTION("SendMessage", mSendMessage, VT_I4, VTS(VT_I4, VT_I4, VT_I4))
  DISP_FUNCTION("PostMessage", mPostMessage, VT_EMPTY, VTS(VT_I4, VT_I4, VT_I4))
  DISP_FUNCTION("GetMenu", mGetMenu, VT_DISPATCH, VTS())
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CAutRoWnd::CAutRoWnd(HWND hWnd) : m_hWnd(hWnd) { EnableAutomation(); }
CAutRoWnd::~CAutRoWnd() { CAutRoCollection::Remove(this); }

BSTR CAutRoWnd::GetTypeName() { return TypeName("AutRoWnd"); }

// The window's text, at most 511 bytes; "" without a window.
BSTR CAutRoWnd::GetCaption() {
  char buf[512] = {};
  if (m_hWnd != nullptr) ::GetWindowTextA(m_hWnd, buf, sizeof buf);
  return Text(buf);
}
void CAutRoWnd::SetCaption(const char* lpszCaption) {
  if (m_hWnd != nullptr) ::SetWindowTextA(m_hWnd, lpszCaption != nullptr ? lpszCaption : "");
}

BOOL CAutRoWnd::mMoveWindow(LONG x, LONG y, LONG cx, LONG cy) {
  if (m_hWnd == nullptr) return FALSE;
  UINT flags = SWP_NOZORDER | kShowWindowFlag;
  if (cx <= 0 || cy <= 0) flags |= SWP_NOSIZE;
  if (x < -9999 || y < -9999) flags |= SWP_NOMOVE;
  return ::SetWindowPos(m_hWnd, nullptr, int(x), int(y), int(cx), int(cy), flags);
}

BOOL CAutRoWnd::mShowWindow(const char* strStatus) {
  if (m_hWnd == nullptr) return FALSE;
  static const struct {
    const char* name;
    int cmd;
  } kCommands[] = {{"Hide", 0},          {"Minimize", 6},        {"Show", 5},
                   {"Restore", 9},       {"ShowMaximized", 3},   {"ShowMinimized", 2},
                   {"ShowMinNoActive", 7}, {"ShowNa", 8},        {"ShowNoActivate", 4},
                   {"ShowNormal", 1}};
  for (const auto& c : kCommands) {
    if (strStatus == nullptr || ::strcasecmp(strStatus, c.name) != 0) continue;
    if (c.cmd == 0 || c.cmd == 2 || c.cmd == 6) {
      // The whole window, frame included, is cleared to the window colour first.
      RECT rc = {};
      if (HDC dc = ::GetWindowDC(m_hWnd)) {
        if (::GetWindowRect(m_hWnd, &rc)) {
          RECT local = {0, 0, rc.right - rc.left, rc.bottom - rc.top};
          HBRUSH brush = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
          ::FillRect(dc, &local, brush);
          ::DeleteObject(brush);
        }
        ::ReleaseDC(m_hWnd, dc);
      }
    }
    ::ShowWindow(m_hWnd, c.cmd);
    break;
  }
  return TRUE;
}

namespace brask::aut {

bool IsPlainWindowMessage(UINT uMessage) {
  switch (uMessage) {
    case 0x0000:  // WM_NULL
    case 0x000F:  // WM_PAINT
    case 0x0010:  // WM_CLOSE
    case WM_COMMAND:  // an id and a notification; a control's window is a handle
    case WM_SYSCOMMAND:
      return true;
    default:
      // Keys (WM_KEYDOWN ... WM_SYSDEADCHAR) and the mouse (WM_MOUSEMOVE ... WM_MOUSEHWHEEL).
      return (uMessage >= 0x0100 && uMessage <= 0x0107) || (uMessage >= 0x0200 && uMessage <= 0x020E);
  }
}

void CheckWindowMessage(UINT uMessage) {
  if (!IsPlainWindowMessage(uMessage))
    AfxThrowOleDispatchException(0, "このメッセージは送れません。引数にアドレスを含むことがあります。", 0);
}

}  // namespace brask::aut

LONG CAutRoWnd::mSendMessage(LONG uMessage, LONG wParam, LONG lParam) {
  brask::aut::CheckWindowMessage(UINT(uMessage));
  return LONG(::SendMessageA(m_hWnd, UINT(uMessage), WPARAM(ULONG(wParam)), LPARAM(lParam)));
}

void CAutRoWnd::mPostMessage(LONG uMessage, LONG wParam, LONG lParam) {
  brask::aut::CheckWindowMessage(UINT(uMessage));
  ::PostMessageA(m_hWnd, UINT(uMessage), WPARAM(ULONG(wParam)), LPARAM(lParam));
}

IDispatch* CAutRoWnd::mGetMenu() {
  // The window's own menu: the frames the framework knows carry it.
  HMENU menu = nullptr;
  CWnd* candidates[] = {roGetCommandManager()->GetActiveFrame(TRUE), AfxGetMainWnd()};
  for (CWnd* w : candidates)
    if (w != nullptr && m_hWnd != nullptr && w->m_hWnd == m_hWnd && w->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
      menu = static_cast<CFrameWnd*>(w)->GetMenu();
      break;
    }
  if (menu == nullptr) return nullptr;
  return HandOutOr503(TryNew<CAutRoMenu>(menu));
}
