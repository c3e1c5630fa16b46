#include "ui/uiole.h"

#include <map>

#include "ole/olecall.h"
#include "ole/oledriver.h"

IMPLEMENT_DYNAMIC(COleObjectFactory, CCmdTarget)
IMPLEMENT_DYNAMIC(COleTemplateServer, COleObjectFactory)

namespace {
struct OleAppState {
  LONG locks = 0;
  BOOL userCtrl = TRUE;
};
// The user-interface thread's state: automation calls run on it alone.
OleAppState& OleAppLocks() {
  static OleAppState state;
  return state;
}
}  // namespace

void AfxOleLockApp() { ++OleAppLocks().locks; }

void AfxOleUnlockApp() {
  OleAppState& s = OleAppLocks();
  if (s.locks <= 0) return;
  if (--s.locks == 0 && !s.userCtrl) AfxOleOnReleaseAllObjects();
}

BOOL AfxOleCanExitApp() { return OleAppLocks().locks == 0; }
LONG AfxOleGetLockCount() { return OleAppLocks().locks; }
void AfxOleSetLockCount(LONG nCount) { OleAppLocks().locks = nCount < 0 ? 0 : nCount; }
void AfxOleSetUserCtrl(BOOL bUserCtrl) { OleAppLocks().userCtrl = bUserCtrl ? TRUE : FALSE; }
BOOL AfxOleGetUserCtrl() { return OleAppLocks().userCtrl; }

BOOL AfxIsUserPresent() {
  CWnd* main = AfxGetMainWnd();
  if (main == nullptr || main->m_hWnd == nullptr || !::IsWindowVisible(main->m_hWnd)) return FALSE;
  return brask::CurrentClientCall() == nullptr || OleAppLocks().userCtrl;
}

void AfxOleOnReleaseAllObjects() {
  if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->m_hWnd != nullptr)
    ::PostMessageA(main->m_hWnd, WM_CLOSE, 0, 0);
}

COleObjectFactory::COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance,
                                     LPCSTR lpszProgID)
    : m_clsid(clsid), m_pRuntimeClass(pRuntimeClass), m_bMultiInstance(bMultiInstance),
      m_strProgID(lpszProgID != nullptr ? lpszProgID : "") {}

COleObjectFactory::~COleObjectFactory() { Revoke(); }

BOOL COleObjectFactory::Register() {
  if (m_dwRegister != 0) return TRUE;
  if (!m_strProgID.IsEmpty()) brask::RegisterProgID(m_strProgID, m_clsid);
  static DWORD next = 0;
  m_dwRegister = ++next;
  return TRUE;
}

void COleObjectFactory::Revoke() {
  if (m_dwRegister == 0) return;
  if (!m_strProgID.IsEmpty()) brask::RevokeProgID(m_strProgID);
  m_dwRegister = 0;
}

CCmdTarget* COleObjectFactory::CreateInstance() { return OnCreateObject(); }

CCmdTarget* COleObjectFactory::OnCreateObject() {
  if (m_pRuntimeClass == nullptr) return nullptr;
  CObject* obj = m_pRuntimeClass->CreateObject();
  auto* target = dynamic_cast<CCmdTarget*>(obj);
  if (target == nullptr) delete obj;
  return target;
}

COleTemplateServer::COleTemplateServer() : COleObjectFactory(IID_NULL, nullptr, FALSE, nullptr) {}

void COleTemplateServer::ConnectTemplate(REFCLSID clsid, CDocTemplate* pDocTemplate, BOOL bMultiInstance) {
  m_clsid = clsid;
  m_pDocTemplate = pDocTemplate;
  m_bMultiInstance = bMultiInstance;
}

CCmdTarget* COleTemplateServer::OnCreateObject() {
  if (m_pDocTemplate == nullptr) return nullptr;
  CDocument* doc = m_pDocTemplate->OpenDocumentFile(nullptr, FALSE, AfxOleGetUserCtrl());
  return dynamic_cast<CCmdTarget*>(doc);
}

namespace {
std::map<HWND, CCmdTarget*>& OleControlMap() {
  static std::map<HWND, CCmdTarget*> controls;
  return controls;
}
// Windows placed inside a control's window, by the control's window.
std::map<HWND, HWND>& OleChildMap() {
  static std::map<HWND, HWND> children;
  return children;
}
}  // namespace

BOOL AfxOleIsControlModule() { return dynamic_cast<COleControlModule*>(AfxGetApp()) != nullptr; }

void AfxOleRegisterControl(HWND hWnd, CCmdTarget* pControl) {
  if (hWnd != nullptr && pControl != nullptr) OleControlMap()[hWnd] = pControl;
}

void AfxOleRevokeControl(HWND hWnd) {
  OleControlMap().erase(hWnd);
  std::erase_if(OleChildMap(), [hWnd](const auto& entry) { return entry.second == hWnd; });
}

void AfxOleSetParentWindow(HWND hWndChild, HWND hWndParent) {
  if (hWndChild == nullptr) return;
  if (hWndParent == nullptr)
    OleChildMap().erase(hWndChild);
  else
    OleChildMap()[hWndChild] = hWndParent;
}

HWND AfxOleGetParentWindow(HWND hWndChild) {
  const auto it = OleChildMap().find(hWndChild);
  return it != OleChildMap().end() ? it->second : nullptr;
}

CCmdTarget* AfxOleControlFromHandle(HWND hWnd) {
  const auto it = OleControlMap().find(hWnd);
  return it != OleControlMap().end() ? it->second : nullptr;
}
