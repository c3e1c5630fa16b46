#include "AutApplication.h"

#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Aut/AutRoCommandManager.h"
#include "Aut/AutRoSupport.h"
#include "Aut/AutRoSystemEnv.h"
#include "Aut/AutRoUserProperty.h"
#include "AutDocument.h"
#include "AutGuids.h"
#include "DunmoreModule.h"
#include "afx/afxexcept.h"
#include "automation/AutRoCalc.h"
#include "automation/AutRoFigManager.h"
#include "base/RoFileVersion.h"
#include "base/RoLocalResource.h"
#include "command/RoCommand.h"
#include "command/RoCommandManager.h"
#include "figure/RoFigManager.h"
#include "ole/oledriver.h"
#include "settings/RoSystemEnv.h"
#include "settings/roSettingsUtil.h"
#include "win/winfile.h"
#include "win/winmodule.h"
#include "win/winversion.h"

using brask::aut::HandOut;
using brask::aut::HandOutOr503;
using brask::aut::TryNew;

IMPLEMENT_DYNCREATE(CAutApplication, CCmdTarget)
IMPLEMENT_DYNCREATE(CAutRegisterApplication, CAutApplication)
IMPLEMENT_DYNAMIC(CAutApplicationFactory, COleObjectFactory)

CAutApplication* CAutApplication::m_pActiveObject = nullptr;
CRuntimeClass* CAutApplicationFactory::m_pRuntimeAutApplication = nullptr;
CRuntimeClass* CAutApplicationFactory::m_pRuntimeAutDocument = nullptr;

std::vector<brask::DispEntry> CAutApplication::ApplicationEntries() {
  using ThisClass = CAutApplication;
  return {
      DISP_PROPERTY_RO("Application", GetApplication, VT_DISPATCH)
      DISP_PROPERTY_RO("FullName", GetFullName, VT_BSTR)
      DISP_PROPERTY_RO("Name", GetName, VT_BSTR)
      DISP_PROPERTY_RO("Parent", GetParent, VT_DISPATCH)
      DISP_PROPERTY("Visible", GetVisible, SetVisible, VT_BOOL)
      DISP_PROPERTY_RO("ActiveDocument", GetActiveDocument, VT_DISPATCH)
      DISP_PROPERTY_RO("ObjTypeName", GetObjTypeName, VT_BSTR)
      DISP_PROPERTY_RO("roCalc", GetRoCalc, VT_DISPATCH)
      DISP_PROPERTY_RO("roSupport", GetRoSupport, VT_DISPATCH)
      DISP_PROPERTY_RO("roSystemEnv", GetRoSystemEnv, VT_DISPATCH)
      DISP_PROPERTY_RO("roCommandManager", GetRoCommandManager, VT_DISPATCH)
      DISP_PROPERTY_RO("roUserProperty", GetRoUserProperty, VT_DISPATCH)
      DISP_PROPERTY_RO("roFigManager", GetRoFigManager, VT_DISPATCH)
      DISP_FUNCTION("Quit", Quit, VT_EMPTY, VTS())
      DISP_FUNCTION_OPT("DisplayMaximize", DisplayMaximize, VT_EMPTY, VTS(VT_VARIANT), 1)
      DISP_FUNCTION("Activate", Activate, VT_EMPTY, VTS())
      DISP_FUNCTION("DisplayForeground", DisplayForeground, VT_EMPTY, VTS())
      DISP_FUNCTION_OPT("DisplayMinimize", DisplayMinimize, VT_EMPTY, VTS(VT_VARIANT), 1)
      DISP_FUNCTION_OPT("RunCommand", RunCommand, VT_I4, VTS(VT_VARIANT), 1)
      DISP_FUNCTION("GetCommandManager", GetCommandManager, VT_DISPATCH, VTS())
      DISP_FUNCTION("GetVersionNo", GetVersionNo, VT_I4, VTS())
      DISP_FUNCTION("SendMessage", SendMessage, VT_I4, VTS(VT_I4, VT_I4, VT_I4))
      DISP_FUNCTION("PostMessage", PostMessage, VT_EMPTY, VTS(VT_I4, VT_I4, VT_I4))
      brask::dunmore::OptionalItemProperty<&ThisClass::GetDocuments>("Documents"),
      DISP_DEFVALUE("ObjTypeName")
  };
}

const brask::DispMap* CAutApplication::GetDispatchMap() const { return &CAutApplication::DispatchMap(); }
const brask::DispMap& CAutApplication::DispatchMap() {
  static const brask::DispMap map(&CCmdTarget::DispatchMap(), ApplicationEntries());
  return map;
}

CAutApplication::CAutApplication() {
  EnableAutomation();
  AfxOleLockApp();
  m_bLocked = true;
}

CAutApplication::~CAutApplication() {
  CAutRoCollection::Remove(this);
  if (m_pActiveObject == this) m_pActiveObject = nullptr;
  // The lock is given back once, and only while it is still held.
  if (!AfxOleCanExitApp()) UnlockApp();
}

void CAutApplication::UnlockApp() {
  if (!m_bLocked) return;
  m_bLocked = false;
  AfxOleUnlockApp();
}

void CAutApplication::OnFinalRelease() {
  CAutRoCollection::Remove(this);
  CCmdTarget::OnFinalRelease();
}

BOOL CAutApplication::GetDispatchIID(IID* pIID) {
  *pIID = IID_IAutApplication;
  return TRUE;
}

IDispatch* CAutApplication::GetApplication() { return GetIDispatch(TRUE); }
BSTR CAutApplication::GetFullName() { return brask::dunmore::ModuleFullName(true); }
BSTR CAutApplication::GetName() { return brask::dunmore::ApplicationName(); }
IDispatch* CAutApplication::GetParent() { return GetIDispatch(TRUE); }

BOOL CAutApplication::GetVisible() {
  CWnd* main = AfxGetMainWnd();
  return main != nullptr && ::IsWindowVisible(main->m_hWnd);
}

void CAutApplication::SetVisible(BOOL bVisible) {
  if (CWnd* main = AfxGetMainWnd()) {
    if (bVisible) {
      if (auto* frame = dynamic_cast<CFrameWnd*>(main))
        frame->ActivateFrame(-1);
      else
        ::ShowWindow(main->m_hWnd, SW_SHOW);
    } else {
      ::ShowWindow(main->m_hWnd, SW_HIDE);
    }
  }
  AfxOleSetUserCtrl(bVisible);
}

IDispatch* CAutApplication::GetActiveDocument() {
  CFrameWnd* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (main == nullptr) return nullptr;
  CFrameWnd* active = main->GetActiveFrame();
  CDocument* doc = active != nullptr ? active->GetActiveDocument() : nullptr;
  if (doc == nullptr) return nullptr;
  return HandOutOr503(CAutDocument::CreateAutDocument(doc, 0));
}

BSTR CAutApplication::GetObjTypeName() { return brask::aut::TypeName(GetTypeNameText()); }
IDispatch* CAutApplication::GetRoCalc() { return brask::dunmore::NewRoCalc(); }
IDispatch* CAutApplication::GetRoSupport() { return brask::dunmore::NewRoSupport(); }
IDispatch* CAutApplication::GetRoSystemEnv() { return brask::dunmore::NewRoSystemEnv(); }
IDispatch* CAutApplication::GetRoCommandManager() { return brask::dunmore::NewRoCommandManager(); }
IDispatch* CAutApplication::GetRoUserProperty() { return brask::dunmore::NewRoUserProperty(); }
IDispatch* CAutApplication::GetRoFigManager() { return brask::dunmore::NewRoFigManager(); }
IDispatch* CAutApplication::GetCommandManager() { return brask::dunmore::NewRoCommandManager(); }
LONG CAutApplication::GetVersionNo() { return brask::dunmore::VersionNumber(); }
VARIANT CAutApplication::GetDocuments(const VARIANT& Item) { return brask::dunmore::DocumentsOf(Item); }

void CAutApplication::Quit() {
  std::vector<CDocument*> docs;
  if (CDocTemplate* t = brask::dunmore::FirstTemplate())
    for (int i = 0; i < t->GetDocumentCount(); ++i) docs.push_back(t->GetDocument(i));
  // Modified drawings are never dropped unasked: nothing closes unless all may.
  brask::dunmore::ConfirmClose(docs);
  for (CDocument* doc : docs) brask::dunmore::CloseDocument(doc);
  AfxOleSetLockCount(0);
  CWinApp* app = AfxGetApp();
  if (app != nullptr && app->m_pMainWnd != nullptr) {
    ::ShowWindow(app->m_pMainWnd->m_hWnd, SW_HIDE);
    ::SendMessageA(app->m_pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
  }
}

namespace brask::dunmore {

void SendSysCommand(HWND hWnd, const VARIANT& arg, UINT command) {
  if (hWnd == nullptr) return;
  UINT sc = command;
  if (!brask::dunmore::IsOmitted(arg)) {
    VARIANT b;
    VariantInit(&b);
    const HRESULT hr = VariantChangeType(&b, &arg, 0, VT_BOOL);
    if (FAILED(hr)) AfxThrowOleException(hr);
    if (b.boolVal == VARIANT_FALSE) sc = SC_RESTORE;
  }
  ::SendMessageA(hWnd, WM_SYSCOMMAND, sc, 0);
}

}  // namespace brask::dunmore

namespace {

using brask::dunmore::SendSysCommand;

HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main != nullptr ? main->m_hWnd : nullptr;
}

// The main window the display calls act on: none while the program is hidden
// and no user has it (only Visible shows a hidden program).
HWND ShownMainWindow() {
  HWND h = MainWindow();
  return h != nullptr && (AfxOleGetUserCtrl() || ::IsWindowVisible(h)) ? h : nullptr;
}

}  // namespace

void CAutApplication::DisplayMaximize(const VARIANT& maximize) {
  SendSysCommand(ShownMainWindow(), maximize, SC_MAXIMIZE);
}
void CAutApplication::DisplayMinimize(const VARIANT& minimize) {
  SendSysCommand(ShownMainWindow(), minimize, SC_MINIMIZE);
}

void CAutApplication::Activate() {
  if (HWND h = ShownMainWindow()) ::SetForegroundWindow(h);
}

void CAutApplication::DisplayForeground() {
  HWND h = ShownMainWindow();
  if (h == nullptr) return;
  if (::IsIconic(h)) ::SendMessageA(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  ::SetForegroundWindow(h);
}

LONG CAutApplication::RunCommand(const VARIANT& vtCommand) {
  VARIANT arg = brask::dunmore::ItemArgument(vtCommand);
  CRoCommandManager* manager = roGetCommandManager();
  CRoCommand* command = nullptr;
  if (arg.vt == VT_BSTR || arg.vt == (VT_BSTR | VT_BYREF)) {
    const std::string name = brask::MultiByteFromBstr(arg.vt == VT_BSTR ? arg.bstrVal : *arg.pbstrVal);
    command = manager->CreateCommand(name.c_str());
  } else if (!brask::dunmore::IsOmitted(arg)) {
    VARIANT id;
    VariantInit(&id);
    const HRESULT hr = VariantChangeType(&id, &arg, 0, VT_I4);
    if (FAILED(hr)) {
      VariantClear(&arg);
      AfxThrowOleException(hr);
    }
    command = manager->CreateCommand(static_cast<int>(id.lVal));
  }
  VariantClear(&arg);
  if (command == nullptr) {
    manager->TerminateAll();
    return 0;
  }
  return manager->Launch(command, 0);
}

LONG CAutApplication::SendMessage(LONG uMessage, LONG wParam, LONG lParam) {
  brask::aut::CheckWindowMessage(static_cast<UINT>(uMessage));
  CWinApp* app = AfxGetApp();
  if (app == nullptr || app->m_pMainWnd == nullptr) return 0;
  return static_cast<LONG>(::SendMessageA(app->m_pMainWnd->m_hWnd, static_cast<UINT>(uMessage),
                                          static_cast<WPARAM>(static_cast<ULONG>(wParam)), lParam));
}

void CAutApplication::PostMessage(LONG uMessage, LONG wParam, LONG lParam) {
  brask::aut::CheckWindowMessage(static_cast<UINT>(uMessage));
  CWinApp* app = AfxGetApp();
  if (app == nullptr || app->m_pMainWnd == nullptr) return;
  ::PostMessageA(app->m_pMainWnd->m_hWnd, static_cast<UINT>(uMessage), static_cast<WPARAM>(static_cast<ULONG>(wParam)),
                 lParam);
}

namespace {

// A new object of the registered application class, which need not be a
// CAutApplication (the control's is not); null when it cannot be made.
CCmdTarget* CreateApplicationObject() {
  CRuntimeClass* cls = CAutApplicationFactory::m_pRuntimeAutApplication != nullptr
                           ? CAutApplicationFactory::m_pRuntimeAutApplication
                           : RUNTIME_CLASS(CAutApplication);
  if (brask::aut::SimulatedOutOfMemory()) return nullptr;
  CObject* obj = cls->CreateObject();
  auto* target = dynamic_cast<CCmdTarget*>(obj);
  if (target == nullptr) delete obj;
  return target;
}

}  // namespace

CAutApplication* CAutApplication::CreateApplication() {
  CCmdTarget* target = CreateApplicationObject();
  auto* app = dynamic_cast<CAutApplication*>(target);
  if (app == nullptr) delete target;
  return app;
}

BOOL CAutApplication::RegisterActiveObject(const GUID& clsid, DWORD* pdwCookie) {
  // The lock goes back with the user in control, so that this cannot end the program.
  const BOOL userCtrl = AfxOleGetUserCtrl();
  AfxOleSetUserCtrl(TRUE);
  UnlockApp();
  AfxOleSetUserCtrl(userCtrl);
  IUnknown* unknown = GetIDispatch(FALSE);
  // The in-process table holds the object's external lock: one reference until revoked.
  if (unknown == nullptr || FAILED(::RegisterActiveObject(unknown, clsid, 0, pdwCookie))) {
    *pdwCookie = 0;
    return FALSE;
  }
  return TRUE;
}

BOOL CAutApplication::RevokeActiveObject(DWORD* pdwCookie) {
  if (*pdwCookie == 0) return FALSE;
  const DWORD cookie = *pdwCookie;
  *pdwCookie = 0;
  return SUCCEEDED(::RevokeActiveObject(cookie, nullptr));
}

BOOL CAutApplication::RegisterActiveObject(const GUID& clsid) { return RegisterActiveObject(clsid, &m_dwCookie); }
BOOL CAutApplication::RevokeActiveObject() { return RevokeActiveObject(&m_dwCookie); }

BOOL CAutApplication::UpdateRunningObjectTable(CAutApplication* app, const GUID& clsid) {
  if (app != nullptr) {
    m_pActiveObject = app;
    if (!app->RegisterActiveObject(clsid)) {
      m_pActiveObject = nullptr;
      app->ExternalRelease();
      return FALSE;
    }
    return TRUE;
  }
  if (CAutApplication* active = m_pActiveObject) {
    active->ExternalAddRef();  // the object outlives its revoke until released below
    active->RevokeActiveObject();
    m_pActiveObject = nullptr;
    active->ExternalRelease();
    active->ExternalRelease();
  }
  return TRUE;
}

// ---------------------------------------------------------------------------
// CAutRegisterApplication

BEGIN_DISPATCH_MAP(CAutRegisterApplication, CAutApplication)
END_DISPATCH_MAP()

void CAutRegisterApplication::OnFinalRelease() {
  AfxOleLockApp();
  CAutRoCollection::Remove(this);
  CCmdTarget::OnFinalRelease();
}

BOOL CAutRegisterApplication::RegisterActiveObject(const GUID& clsid) {
  return CAutApplication::RegisterActiveObject(clsid, &m_dwCookie);
}
BOOL CAutRegisterApplication::RevokeActiveObject() { return CAutApplication::RevokeActiveObject(&m_dwCookie); }

// ---------------------------------------------------------------------------
// CAutApplicationFactory

CAutApplicationFactory::CAutApplicationFactory()
    : COleObjectFactory(IID_NULL, RUNTIME_CLASS(CAutApplication), FALSE, nullptr) {}

void CAutApplicationFactory::ConnectApplication(const GUID& clsid) {
  m_clsid = clsid;
  m_bMultiInstance = FALSE;
}

CCmdTarget* CAutApplicationFactory::OnCreateObject() { return CAutApplication::CreateApplication(); }
BOOL CAutApplicationFactory::Register() { return COleObjectFactory::Register(); }
BOOL CAutApplicationFactory::IsRegistered() const { return COleObjectFactory::IsRegistered(); }

void CAutApplicationFactory::UpdateRegistry(const GUID& clsid, UINT nIDResource) {
  const LPCSTR found = CRoLocalResource::ToString(reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(nIDResource)));
  const CString text = found != nullptr ? found : "";
  if (text.IsEmpty()) return;
  CString parts[3];
  int start = 0;
  for (int i = 0; i < 3; ++i) {
    const int end = text.Find('\n', start);
    if (start > text.GetLength()) break;
    parts[i] = end < 0 ? text.Mid(start) : text.Mid(start, end - start);
    if (end < 0) break;
    start = end + 1;
  }
  UpdateRegistry(clsid, parts[0], parts[1], parts[2]);
}

CString CAutApplicationFactory::GetServiceFilePath() {
  std::string base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home != nullptr ? home : "") + "/.local/share";
  }
  return CString((base + "/dbus-1/services/org.brask.Dravelin.service").c_str());
}

namespace {

// Creates each missing folder of the path's parent.
bool MakeParentFolders(const std::string& file) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  return !ec;
}

// The program's path in the file: quoted when it holds a space or a quote.
std::string ExecArgument(const std::string& path) {
  if (path.find_first_of(" \t\"\\") == std::string::npos) return path;
  std::string q = "\"";
  for (char c : path) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + '"';
}

}  // namespace

void CAutApplicationFactory::UpdateRegistry(const GUID& clsid, LPCSTR lpszProgID, LPCSTR lpszShortName,
                                            LPCSTR lpszLongName) {
  (void)lpszShortName, (void)lpszLongName;
  if (IsEqualGUID(m_clsid, IID_NULL)) m_clsid = clsid;
  if (lpszProgID != nullptr && *lpszProgID != '\0') brask::RegisterProgID(lpszProgID, m_clsid);
  char module[1024] = {};
  const DWORD n = ::GetModuleFileNameA(nullptr, module, sizeof module);
  const std::string file = static_cast<LPCSTR>(GetServiceFilePath());
  // The file is written whole each time, so the switch appears once.
  bool ok = n > 0 && n < sizeof module && MakeParentFolders(file);
  if (ok) {
    const std::string temp = file + ".tmp";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out << "[D-BUS Service]\nName=org.brask.Dravelin\nExec=" << ExecArgument(brask::OsPath(module))
          << " --automation\n";
      ok = static_cast<bool>(out.flush());
    }
    ok = ok && std::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
  }
  if (!ok) {
    CWnd* main = AfxGetMainWnd();
    ::MessageBoxA(main != nullptr ? main->m_hWnd : nullptr, roOleString(IDS_DUNMORE_FAILED_TO_AUTO_REGISTER), nullptr,
                  MB_OK);
  }
}

BOOL CAutApplicationFactory::Unregister() {
  std::remove(static_cast<LPCSTR>(GetServiceFilePath()));
  return TRUE;
}

// ---------------------------------------------------------------------------
// Shared members of the application objects

namespace brask::dunmore {

BSTR ModuleFullName(bool bLongForm) {
  CWinApp* app = AfxGetApp();
  char path[260] = {};
  const DWORD n = ::GetModuleFileNameA(app != nullptr ? app->m_hInstance : nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return brask::aut::TypeName("");
  if (bLongForm) {
    char longPath[260] = {};
    if (roGetLongPathName(path, longPath, sizeof longPath) > 0) return brask::aut::TypeName(longPath);
  }
  return brask::aut::TypeName(path);
}

BSTR ApplicationName() {
  CWinApp* app = AfxGetApp();
  return brask::aut::TypeName(app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : "");
}

IDispatch* NewRoCalc() { return HandOut(new CAutRoCalc()); }

IDispatch* NewRoSupport() { return HandOutOr503(TryNew<CAutRoSupport>()); }

IDispatch* NewRoSystemEnv() {
  CRoSystemEnv* env = roGetSystemEnv();
  return env != nullptr ? HandOut(new CAutRoSystemEnv(env)) : nullptr;
}

IDispatch* NewRoCommandManager() {
  CRoCommandManager* manager = roGetCommandManager();
  return manager != nullptr ? HandOutOr503(TryNew<CAutRoCommandManager>(manager)) : nullptr;
}

IDispatch* NewRoUserProperty() { return HandOut(new CAutRoUserProperty()); }

IDispatch* NewRoFigManager() {
  CRoFigManager* manager = roGetFigManager();
  return manager != nullptr ? HandOutOr503(TryNew<CAutRoFigManager>(manager)) : nullptr;
}

LONG VersionNumber() {
  CWinApp* app = AfxGetApp();
  char path[260] = {};
  const DWORD n = ::GetModuleFileNameA(app != nullptr ? app->m_hInstance : nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return 0;
  CRoFileVersionInfo info;
  VS_FIXEDFILEINFO fixed{};
  // A module without version information answers 0.
  if (!info.Attach(path) || !info.GetFixedInfo(&fixed)) return 0;
  const DWORD a = HIWORD(fixed.dwFileVersionMS), b = LOWORD(fixed.dwFileVersionMS), c = HIWORD(fixed.dwFileVersionLS);
  return static_cast<LONG>(a * 100u + b * 10u + c);
}

VARIANT DocumentsOf(const VARIANT& Item) {
  return CollectionOrElement(
      TryNew<CAutDocuments>(FirstTemplate()), Item, [&](CAutDocuments* c) { return c->GetDocument(Item); },
      [](CDocument* doc) { return HandOutOr503(CAutDocument::CreateAutDocument(doc, 0)); });
}

IDispatch* NewApplication() { return HandOut(CreateApplicationObject()); }

CDocTemplate* FirstTemplate() {
  CWinApp* app = AfxGetApp();
  return app != nullptr ? app->GetDocTemplate(0) : nullptr;
}

VARIANT ItemArgument(const VARIANT& item) {
  VARIANT v;
  VariantInit(&v);
  if (item.vt == (VT_BYREF | VT_VARIANT) && item.pvarVal != nullptr)
    VariantCopy(&v, item.pvarVal);
  else
    VariantCopy(&v, &item);
  return v;
}

bool IsOmitted(const VARIANT& v) { return v.vt == VT_EMPTY || v.vt == VT_ERROR; }

namespace {

[[noreturn]] void ThrowCloseError(unsigned nID) { AfxThrowOleDispatchException(WORD(nID), roOleString(nID), nID); }

bool IsOpen(CDocument* pDoc) {
  CDocTemplate* t = FirstTemplate();
  for (int i = 0; t != nullptr && i < t->GetDocumentCount(); ++i)
    if (t->GetDocument(i) == pDoc) return true;
  return false;
}

}  // namespace

void CloseDocument(CDocument* pDoc) {
  if (pDoc == nullptr) return;
  CRoFigManagerHost* host = CRoFigManager::GetHost();
  if (host == nullptr) return;
  host->CloseDocument(pDoc);
  if (IsOpen(pDoc)) ThrowCloseError(IDS_DUNMORE_NOT_CLOSED);
}

void ConfirmClose(const std::vector<CDocument*>& docs) {
  if (CRoFigManagerHost* host = CRoFigManager::GetHost())
    for (CDocument* doc : docs)
      if (doc != nullptr && !host->CanCloseDocument(doc)) ThrowCloseError(IDS_DUNMORE_NOT_CLOSED);
  for (CDocument* doc : docs) {
    if (doc == nullptr || !doc->IsModified()) continue;
    if (!AfxOleGetUserCtrl()) ThrowCloseError(IDS_DUNMORE_MODIFIED_OPEN);
    CString prompt;
    const CString name = doc->GetTitle().IsEmpty() ? doc->GetPathName() : doc->GetTitle();
    prompt.Format(roOleString(IDS_DUNMORE_ASK_TO_SAVE), static_cast<LPCSTR>(name));
    CWnd* main = AfxGetMainWnd();
    switch (::MessageBoxA(main != nullptr ? main->m_hWnd : nullptr, prompt, nullptr, MB_YESNOCANCEL | MB_ICONQUESTION)) {
      case IDYES:
        if (!doc->DoSave(doc->GetPathName(), TRUE)) ThrowCloseError(IDS_DUNMORE_NOT_CLOSED);
        break;
      case IDNO:
        doc->SetModifiedFlag(FALSE);
        break;
      default:
        ThrowCloseError(IDS_DUNMORE_CLOSE_CANCELLED);
    }
  }
}

}  // namespace brask::dunmore
