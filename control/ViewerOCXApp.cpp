#include "ViewerOCXApp.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <memory>
#include <vector>

#include "BraskRecentFileList.h"
#include "OcxApplication.h"
#include "OcxChildFrame.h"
#include "OcxMainFrame.h"
#include "OcxView.h"
#include "ProgramTexts.h"
#include "ViewerAutApplication.h"
#include "ViewerCommandProj.h"
#include "ViewerDoc.h"
#include "base/RoPathString.h"
#include "base/RoTempFile.h"
#include "command/RoCommandManager.h"
#include "command/RoOverlapFrame.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoUserLog.h"
#include "file/dialogs/RoFileTerm.h"
#include "settings/RoRegistry.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"
#include "ui/uidock.h"
#include "ui/uiqt.h"
#include "view/RoViewCtrl.h"
#include "win/winfile.h"
#include "win/winreg.h"

IMPLEMENT_DYNAMIC(COcxDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CViewerOCXApp, CViewerOcxBase)
IMPLEMENT_DYNCREATE(CBraskViewPropPage, CObject)

namespace {

constexpr UINT kIdDocTemplate = 129;

OCXMESSAGEFILTER g_pfnMessageFilter = nullptr;
int g_nFilterDepth = 0;
CViewerOCXApp* g_pStartedApp = nullptr;  // the module object StartOcxModule made

// The control file's full path (an API name); empty when it cannot be found.
CString ControlFilePath() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&GetOcxApp), &info) == 0 || info.dli_fname == nullptr) return CString();
  char full[4096];
  return CString(brask::ApiPath(::realpath(info.dli_fname, full) != nullptr ? full : info.dli_fname).c_str());
}

CString FormatProgID(LPCSTR lpszFormat) {
  CString id;
  id.Format(lpszFormat, dravelin::TextProductName(), dravelin::TextProductName());
  return id;
}

// The message filter with its re-entry guard: a nested call answers 0.
LRESULT RunMessageFilter(const MSG& msg) {
  if (g_pfnMessageFilter == nullptr || g_nFilterDepth > 0) return 0;
  ++g_nFilterDepth;
  const LRESULT answer = g_pfnMessageFilter(msg.hwnd, msg.message, msg.wParam, msg.lParam);
  --g_nFilterDepth;
  return answer;
}

// Resets the drawing area of every view of the figure and marks them for drawing.
void ResetViews(CRoFig* pFig) {
  if (CRoViewCtrl* views = pFig->GetViewCtrl()) {
    views->ResetArea(-2, nullptr, 1);
    views->Modify(-2);
  }
}

CString FileNameOf(const CString& path) {
  const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  return slash < 0 ? path : path.Mid(slash + 1);
}

}  // namespace

CViewerOCXApp* GetOcxApp() { return dynamic_cast<CViewerOCXApp*>(AfxGetApp()); }

CViewerOCXApp* StartOcxModule() {
  if (CViewerOCXApp* app = GetOcxApp()) return app;
  auto app = std::make_unique<CViewerOCXApp>();
  if (!app->InitInstance()) return nullptr;
  g_pStartedApp = app.release();
  return g_pStartedApp;
}

void EndOcxModule() {
  if (g_pStartedApp == nullptr) return;
  g_pStartedApp->ExitInstance();
  delete g_pStartedApp;
  g_pStartedApp = nullptr;
}

CBraskViewCtrl* GetActiveViewCtrl() {
  auto* frame = dynamic_cast<COcxMainFrame*>(roGetCommandManager()->GetActiveFrame(0));
  return frame != nullptr ? frame->m_pCtrl : nullptr;
}

int SetOcxMessageFilter(OCXMESSAGEFILTER pfnFilter) {
  g_pfnMessageFilter = pfnFilter;
  return 0;
}

OCXMESSAGEFILTER GetOcxMessageFilter() { return g_pfnMessageFilter; }

CString CBraskViewPropPage::GetCaption() { return "全般"; }

// ---------------------------------------------------------------------------
// Start-up and exit

CViewerOCXApp::CViewerOCXApp() = default;

CViewerOCXApp::~CViewerOCXApp() {
  ExitInstance();
  if (g_pStartedApp == this) g_pStartedApp = nullptr;
}

CString CViewerOCXApp::GetControlProgID() { return FormatProgID("%sOcx.%sOcxCtrl.1"); }

CString CViewerOCXApp::GetPropPageProgID() { return FormatProgID("%sOcx.%sOcxPropPage.1"); }

BOOL CViewerOCXApp::InitInstance() {
  // The base runs the shared start-up; the module's own steps replace the
  // main frame (each control window makes its own) and the document template.
  // The control file's folder becomes the current folder.
  const CString self = ControlFilePath();
  const CString folder = self.Left(self.ReverseFind('/') + 1);
  if (!folder.IsEmpty()) ::chdir(brask::OsPath(static_cast<LPCSTR>(folder)).c_str());
  // Application, document, frame and view objects inside the control answer
  // the control's application class.
  CAutApplicationFactory::SetApplicationRuntime(RUNTIME_CLASS(COcxApplication));
  CAutApplicationFactory::SetDocumentRuntime(RUNTIME_CLASS(CViewerAutDocument));
  if (!CViewerOcxBase::InitInstance()) return FALSE;
  // Libraries beside the control are found first.
  if (!folder.IsEmpty()) roAttachEnvPath(folder);
  // Every drawing command of the control works through the viewer's projection.
  roGetCommandManager()->ReplaceCommandProj(RUNTIME_CLASS(CCadCommand), RUNTIME_CLASS(CViewerCommandProj), 0);
  return TRUE;
}

int CViewerOCXApp::InitWindowSystem() {
  if (!CViewerOcxBase::InitWindowSystem()) return 0;
  // The module's message filter sees every message before the command manager.
  m_pWindowSystem->SetPreTranslate([](MSG& msg) {
    if (RunMessageFilter(msg) != 0) return true;
    CRoCommandManager* manager = roGetCommandManager();
    return manager->PreTranslateMessage(&msg, manager->IsEnableAccelerator()) == 0;
  });
  return 1;
}

void CViewerOCXApp::UseControlFileFolder() {
  const CString self = ControlFilePath();
  if (self.IsEmpty()) return;
  m_strModulePath = self;
  m_strModuleFolder = self.Left(self.ReverseFind('/') + 1);
}

int CViewerOCXApp::LoadPlugins() {
  // Converters, applications and plug-ins are found beside the control file.
  UseControlFileFolder();
  return CViewerOcxBase::LoadPlugins();
}

int CViewerOCXApp::InstallDocTemplate() {
  auto* pTemplate = new COcxDocTemplate(kIdDocTemplate, RUNTIME_CLASS(CViewerDoc), RUNTIME_CLASS(COcxChildFrame),
                                        RUNTIME_CLASS(COcxView));
  pTemplate->SetDocStrings(dravelin::TextDocStrings());
  AddDocTemplate(pTemplate);
  m_pDocTemplate = pTemplate;
  // The recent lists live in memory only: the control writes no settings.
  const CRoUserProperty* user = roGetUserProperty();
  m_pRecentFileList = std::make_unique<CBraskRecentFileList>("Recent File List", "Recent Folder List",
                                                             user->GetFileHistryCount(), user->GetFolderHistryCount());
  m_pRecentFileList->ReadList();
  return 1;
}

int CViewerOCXApp::CreateMainFrame() { return 1; }

int CViewerOCXApp::InitApplications() { return 1; }

int CViewerOCXApp::InitApplicationsOnce() {
  if (m_bApplicationsStarted) return 0;
  m_bApplicationsStarted = 1;
  return CViewerOcxBase::InitApplications();
}

int CViewerOCXApp::ExitInstance() {
  if (!m_bStarted || m_bExited) return 0;
  m_bExited = true;
  // No command is ended and no setting, recent list or fixed-id map is
  // written: the host may hold other controls' work.
  m_pIdleHook.reset();
  SetOcxMessageFilter(nullptr);
  m_pMainWnd = nullptr;
  m_pMainFrame = nullptr;
  ReleaseHosts();
  return 0;
}

BOOL CViewerOCXApp::OnIdle(LONG lCount) {
  CViewerOcxBase::OnIdle(lCount);
  if (m_pDocTemplate != nullptr)
    for (int i = 0; i < m_pDocTemplate->GetDocumentCount(); ++i)
      if (auto* doc = dynamic_cast<CViewerDoc*>(m_pDocTemplate->GetDocument(i))) doc->OnIdle();
  if (COcxMainFrame* frame = GetOcxMainFrame()) frame->OnIdleUpdateCmdUI();
  return FALSE;
}

COcxMainFrame* CViewerOCXApp::GetOcxMainFrame() const { return dynamic_cast<COcxMainFrame*>(m_pMainFrame); }

void CViewerOCXApp::SetMainFrame(COcxMainFrame* pFrame) {
  m_pMainFrame = pFrame;
  m_pMainWnd = pFrame;
}

COcxDocTemplate* CViewerOCXApp::GetOcxDocTemplate() const { return dynamic_cast<COcxDocTemplate*>(m_pDocTemplate); }

// ---------------------------------------------------------------------------
// The workspace

namespace {

// Below the profile's key: the bar layout, and each bar's shown state by its
// stable name.
constexpr char kWorkspaceSection[] = "BCGWorkspace";
constexpr char kWorkspaceLayoutValue[] = "Layout";
constexpr char kWorkspaceShownSection[] = "BCGWorkspace\\BarsShown";
constexpr char kWorkspaceStatusBar[] = "StatusBar";
constexpr char kWorkspaceMenuBar[] = "MenuBar";
// The largest bar layout read back.
constexpr size_t kWorkspaceLayoutLimit = 1u << 20;

// The bars whose shown state is kept: every named bar but the tabbed groups.
std::vector<CRoControlBar*> KeptBars(CRoDockManager* manager) {
  std::vector<CRoControlBar*> bars;
  for (int i = 0; i < manager->GetBarCount(); ++i) {
    CRoControlBar* bar = manager->GetBar(i);
    if (bar != nullptr && bar->GetKind() != CRoControlBar::kTabbedGroup && !bar->GetName().IsEmpty())
      bars.push_back(bar);
  }
  return bars;
}

}  // namespace

BOOL CViewerOCXApp::SaveWorkspaceState(COcxMainFrame* pFrame) {
  CRoDockManager* manager = pFrame != nullptr ? roGetDockManager(pFrame) : nullptr;
  if (manager == nullptr) return FALSE;
  const CString root = roGetRegistryRoot();
  if ((m_dwWorkspaceOptions & kWorkspaceBarLayout) != 0) {
    const std::vector<BYTE> state = manager->SaveState();
    CRoRegistry reg;
    if (!reg.Create(root + kWorkspaceSection) ||
        !reg.Write(kWorkspaceLayoutValue, state.data(), static_cast<DWORD>(state.size())))
      return FALSE;
  }
  if ((m_dwWorkspaceOptions & kWorkspaceBarsShown) != 0) {
    CRoRegistry reg;
    if (!reg.Create(root + kWorkspaceShownSection)) return FALSE;
    for (CRoControlBar* bar : KeptBars(manager))
      if (!reg.Write(bar->GetName(), DWORD(bar->IsVisible() ? 1 : 0))) return FALSE;
    if (!reg.Write(kWorkspaceStatusBar, DWORD(pFrame->IsStatusBarShown() ? 1 : 0)) ||
        !reg.Write(kWorkspaceMenuBar, DWORD(pFrame->IsMenuBarShown() ? 1 : 0)))
      return FALSE;
  }
  return TRUE;
}

BOOL CViewerOCXApp::LoadWorkspaceState(COcxMainFrame* pFrame) {
  CRoDockManager* manager = pFrame != nullptr ? roGetDockManager(pFrame) : nullptr;
  if (manager == nullptr) return FALSE;
  const CString root = roGetRegistryRoot();
  if ((m_dwWorkspaceOptions & kWorkspaceBarLayout) != 0) {
    CRoRegistry reg;
    DWORD type = 0;
    std::string bytes;
    if (reg.Open(root + kWorkspaceSection) && reg.QueryValue(kWorkspaceLayoutValue, &type, &bytes)) {
      if (type != REG_BINARY || bytes.size() > kWorkspaceLayoutLimit) return FALSE;
      // The places come back; which bars are shown stays unless that part is loaded too.
      std::vector<std::pair<CRoControlBar*, BOOL>> shown;
      for (CRoControlBar* bar : KeptBars(manager)) shown.emplace_back(bar, bar->IsVisible());
      if (!manager->LoadState(std::vector<BYTE>(bytes.begin(), bytes.end()))) return FALSE;
      if ((m_dwWorkspaceOptions & kWorkspaceBarsShown) == 0)
        for (const auto& [bar, visible] : shown)
          if (bar->IsVisible() != visible) bar->ShowControlBar(visible);
    }
  }
  if ((m_dwWorkspaceOptions & kWorkspaceBarsShown) != 0) {
    CRoRegistry reg;
    if (reg.Open(root + kWorkspaceShownSection)) {
      for (CRoControlBar* bar : KeptBars(manager)) {
        DWORD visible = 0;
        if (reg.Read(bar->GetName(), visible) && bar->IsVisible() != (visible != 0 ? TRUE : FALSE))
          bar->ShowControlBar(visible != 0 ? TRUE : FALSE);
      }
      DWORD status = 0;
      if (reg.Read(kWorkspaceStatusBar, status)) pFrame->ShowStatusBar(status != 0 ? TRUE : FALSE);
      DWORD menu = 0;
      if (reg.Read(kWorkspaceMenuBar, menu)) pFrame->ShowMenuBar(menu != 0 ? TRUE : FALSE);
    }
  }
  return TRUE;
}

// ---------------------------------------------------------------------------
// Opening drawings

CDocument* CViewerOCXApp::OpenDocumentFile(LPCSTR lpszPathName) {
  const CString path = lpszPathName != nullptr ? lpszPathName : "";
  COcxMainFrame* main = GetOcxMainFrame();
  // Nothing opens while the frame shows a print preview.
  if (main != nullptr && CRoOverlapFrame::GetCurrentOverlap() != nullptr) return nullptr;
  if (!path.IsEmpty()) {
    // An open drawing of that path is brought forward.
    for (int t = 0; t < GetDocTemplateCount(); ++t) {
      CDocTemplate* pTemplate = GetDocTemplate(t);
      for (int i = 0; i < pTemplate->GetDocumentCount(); ++i) {
        CDocument* doc = pTemplate->GetDocument(i);
        if (!CRoPathString::CompareUNC(doc->GetPathName(), path)) continue;
        auto* view = dynamic_cast<CViewerEXEView*>(doc->GetView(0));
        if (main != nullptr && view != nullptr && view->GetParentFrame() != nullptr)
          main->ActivateChild(view->GetParentFrame());
        return doc;
      }
    }
  }
  if (path.IsEmpty()) return CreateEmptyDocument(nullptr);

  // The load reads an archive member or a web address from its local copy
  // (a downloaded archive offers its members); it keeps the name given.
  auto loaded = std::make_unique<CRoFig>();
  CRoFileTerm term(main);
  term.SetUIEnable(1);
  if (term.DoLoad(path, loaded.get(), nullptr, 1) == 0) return nullptr;
  CRoFigManager* figs = roGetFigManager();
  // The same drawing is open already (a second download of one address).
  if (!loaded->GetPathName().IsEmpty() && figs->GetFig(loaded->GetPathName()) != nullptr) return nullptr;
  roGetUserProperty()->InitFig(loaded.get(), -1);

  // One figure per further record store; the loaded one comes first.
  std::vector<std::unique_ptr<CRoFig>> held;
  CObArray parts;
  figs->DivideFigPerDtb(loaded.get(), parts);
  held.push_back(std::move(loaded));
  for (INT_PTR i = 0; i < parts.GetSize(); ++i) held.emplace_back(static_cast<CRoFig*>(parts[i]));
  const bool several = held.size() > 1;

  CViewerDoc* answer = nullptr;
  for (size_t i = 0; i < held.size(); ++i) {
    CRoFig* fig = held[i].get();
    const CString figPath = fig->GetPathName();
    if (!figPath.IsEmpty() && figs->GetFig(figPath) != nullptr) continue;  // deleted with its holder
    CViewerDoc* doc = CreateDocumentForFig(held[i].release());
    if (doc == nullptr) continue;
    if (i == 0) answer = doc;
    if (figPath.IsEmpty()) {
      doc->SetTitle("");
    } else {
      CString title = figPath;
      if (several) {
        const char* name = fig->GetFigInt() ? fig->GetFigInt()->GetFigInfoString("Name") : nullptr;
        title.Format("%s: %s", figPath.GetString(), name ? name : "");
      }
      doc->SetPathName(figPath, !m_bOpening);
      doc->SetTitle(title);
    }
    OnIdle(0);
    if (CRoDtbCtrl* stores = fig->GetDtbCtrl()) stores->ResetUndo();
    ResetViews(fig);
  }
  m_strLastOpenPath = path;
  if (answer != nullptr && main != nullptr) main->RefreshMenuBar();
  if (answer != nullptr) m_pLastOpenDoc = answer;
  return answer;
}

CViewerDoc* CViewerOCXApp::CreateDocumentForFig(CRoFig* pFig) {
  std::unique_ptr<CRoFig> held(pFig);
  if (m_pDocTemplate == nullptr || pFig == nullptr) return nullptr;
  const int saved = m_bOpening;
  m_bOpening = 1;
  // A figure that already has a document stays that document's: the new
  // document gets a drawing of its own.
  if (!CViewerDoc::SetPendingFig(pFig)) held.release();
  auto* doc = dynamic_cast<CViewerDoc*>(m_pDocTemplate->CreateNewDocument());
  CViewerDoc::SetPendingFig(nullptr);
  if (doc != nullptr && doc->GetFig() == pFig) held.release();  // the document's from here on
  BOOL made = doc != nullptr && doc->GetFig() != nullptr && doc->OnNewDocument();
  if (made && GetOcxMainFrame() != nullptr) made = GetOcxMainFrame()->CreateOcxChild(doc) != nullptr;
  m_bOpening = saved;
  if (made) return doc;
  if (doc != nullptr) {
    m_pDocTemplate->RemoveDocument(doc);
    delete doc;
  }
  return nullptr;
}

CViewerDoc* CViewerOCXApp::CreateEmptyDocument(LPCSTR lpszTemplateName) {
  if (m_pDocTemplate == nullptr) return nullptr;
  const CString templateName = lpszTemplateName != nullptr ? lpszTemplateName : "";
  m_bOpening = 1;
  auto* doc = dynamic_cast<CViewerDoc*>(m_pDocTemplate->CreateNewDocument());
  BOOL made = doc != nullptr && doc->GetFig() != nullptr &&
              (templateName.IsEmpty() ? doc->OnNewDocument() : doc->OnOpenDocument(templateName));
  if (made && GetOcxMainFrame() != nullptr) made = GetOcxMainFrame()->CreateOcxChild(doc) != nullptr;
  m_bOpening = 0;
  if (!made) {
    if (doc != nullptr) {
      m_pDocTemplate->RemoveDocument(doc);
      delete doc;
    }
    return nullptr;
  }
  CRoFig* fig = doc->GetFig();
  if (CRoFigInt* info = fig->GetFigInt()) {
    info->SetTemplateName(FileNameOf(templateName));
    for (const char* key : {"Name", "Number", "Designer", "Note[1]", "Note[2]", "Note[3]", "Note[4]", "Note[5]"})
      info->SetFigInfoString(key, "");
    FileAccessLog current{};
    CRoUserLog().GetAccessLog(&current);
    const FileAccessLog none{};
    info->SetAccessLog(0, &current);
    info->SetAccessLog(1, &none);
  }
  if (CRoDtbCtrl* stores = fig->GetDtbCtrl()) stores->ResetUndo();
  ResetViews(fig);
  fig->SetPathName("");
  doc->SetPathName(nullptr, TRUE);
  doc->SetTitle("");
  fig->SetModifiedFlag(0);
  return doc;
}

// ---------------------------------------------------------------------------
// Registration

namespace {

constexpr LPCSTR kTypeLibGuid = "{5E0B7C1A-3D2F-4A61-9C84-0F6B2D7E1A31}";
constexpr LPCSTR kPropPageClsid = "{5E0B7C1B-3D2F-4A61-9C84-0F6B2D7E1A31}";

LSTATUS SetKeyText(LPCSTR lpszKey, LPCSTR lpszName, LPCSTR lpszText) {
  HKEY key = nullptr;
  LSTATUS rc = ::RegCreateKeyExA(HKEY_CLASSES_ROOT, lpszKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                                 &key, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  rc = ::RegSetValueExA(key, lpszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszText),
                        static_cast<DWORD>(std::strlen(lpszText) + 1));
  ::RegCloseKey(key);
  return rc;
}

CString TypeLibKey() { return CString("TypeLib\\") + kTypeLibGuid; }
CString PropPageKey() { return CString("CLSID\\") + kPropPageClsid; }

// The control's class id in registry form.
CString ControlClsid() {
  const CLSID& c = CLSID_Ostrel;
  CString text;
  text.Format("{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned long>(c.Data1),
              unsigned(c.Data2), unsigned(c.Data3), unsigned(c.Data4[0]), unsigned(c.Data4[1]), unsigned(c.Data4[2]),
              unsigned(c.Data4[3]), unsigned(c.Data4[4]), unsigned(c.Data4[5]), unsigned(c.Data4[6]),
              unsigned(c.Data4[7]));
  return text;
}
CString ControlKey() { return "CLSID\\" + ControlClsid(); }

// The control class: type name, server, ProgID, control and insertable
// marks, toolbox bitmap 1, miscellaneous status 0x30191, type library 1.0,
// and the categories safe for scripting and for initialising.
bool RegisterControlClass() {
  const CString key = ControlKey();
  const CString path = ControlFilePath();
  const CString progID = CViewerOCXApp::GetControlProgID();
  CString status;
  status.Format("%lu", 0x30191ul);
  const std::pair<CString, CString> keys[] = {
      {key, "Dravelin　 コントロール"},
      {key + "\\InprocServer32", path},
      {key + "\\ProgID", progID},
      {key + "\\Control", ""},
      {key + "\\Insertable", ""},
      {key + "\\ToolboxBitmap32", path + ", 1"},
      {key + "\\MiscStatus", "0"},
      {key + "\\MiscStatus\\1", status},
      {key + "\\TypeLib", kTypeLibGuid},
      {key + "\\Version", "1.0"},
      {key + "\\Implemented Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}", ""},
      {key + "\\Implemented Categories\\{7DD95802-9882-11CF-9FA9-00AA006C42C4}", ""},
      {progID, "Dravelin　 コントロール"},
      {progID + "\\CLSID", ControlClsid()},
      {progID + "\\Insertable", ""},
  };
  for (const auto& [name, text] : keys)
    if (SetKeyText(name, "", text) != ERROR_SUCCESS) return false;
  return SetKeyText(key + "\\InprocServer32", "ThreadingModel", "single") == ERROR_SUCCESS;
}

// The keys of a class or library that may be missing: deleting them is no failure.
bool RemoveTree(LPCSTR lpszKey) {
  const LSTATUS rc = ::RegDeleteTreeA(HKEY_CLASSES_ROOT, lpszKey);
  if (rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND) {
    ::RegDeleteKeyA(HKEY_CLASSES_ROOT, lpszKey);
    return true;
  }
  return false;
}

}  // namespace

extern "C" HRESULT DllRegisterServer() {
  // The type library: registered anew, with the product's display name.
  if (!RemoveTree(TypeLibKey())) return SELFREG_E_TYPELIB;
  CString display;
  display.Format("%s ActiveX ｺﾝﾄﾛｰﾙ ﾓｼﾞｭｰﾙ", dravelin::TextProductName());
  if (SetKeyText(TypeLibKey() + "\\1.0", "", display) != ERROR_SUCCESS ||
      SetKeyText(TypeLibKey() + "\\1.0\\0\\linux", "", ControlFilePath()) != ERROR_SUCCESS)
    return SELFREG_E_TYPELIB;
  // The property page class and its ProgID.
  const CString progID = CViewerOCXApp::GetPropPageProgID();
  if (SetKeyText(PropPageKey(), "", "Dravelin　 プロパティ ページ") != ERROR_SUCCESS ||
      SetKeyText(PropPageKey() + "\\InprocServer32", "", ControlFilePath()) != ERROR_SUCCESS ||
      SetKeyText(PropPageKey() + "\\ProgID", "", progID) != ERROR_SUCCESS ||
      SetKeyText(progID + "\\CLSID", "", kPropPageClsid) != ERROR_SUCCESS)
    return SELFREG_E_CLASS;
  if (!RegisterControlClass()) return SELFREG_E_CLASS;
  return S_OK;
}

extern "C" HRESULT DllUnregisterServer() {
  HKEY key = nullptr;
  if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
    CWnd* main = AfxGetMainWnd();
    ::MessageBoxA(main ? main->m_hWnd : nullptr,
                  "レジストリへのアクセス権限がありません。\n管理者権限で再実行してください。\n",
                  dravelin::TextCaption(), MB_ICONHAND | MB_SETFOREGROUND);
    return E_ACCESSDENIED;
  }
  ::RegCloseKey(key);
  if (!RemoveTree(TypeLibKey())) return SELFREG_E_TYPELIB;
  if (!RemoveTree(ControlKey()) || !RemoveTree(CViewerOCXApp::GetControlProgID()) || !RemoveTree(PropPageKey()) ||
      !RemoveTree(CViewerOCXApp::GetPropPageProgID()))
    return SELFREG_E_CLASS;
  return S_OK;
}
