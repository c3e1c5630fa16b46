#include "ViewerOcxBase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "BraskRecentFileList.h"
#include "DlgCustomize.h"
#include "MainFrm.h"
#include "ManagerInit.h"
#include "OleInit.h"
#include "ViewerAutApplication.h"
#include "ProgramQt.h"
#include "ProgramSettingsHost.h"
#include "ProgramTexts.h"
#include "ProgramToolBars.h"
#include "ViewerEXEDoc.h"
#include "ViewerEXEView.h"
#include "base/KernelInit.h"
#include "base/RoSyncUI.h"
#include "base/RoVirtualMem.h"
#include "command/RoApp.h"
#include "command/RoCommandManager.h"
#include "command/RoViewInput.h"
#include "figure/RoFig.h"
#include "file/dialogs/RoUserPath.h"
#include "figure/RoFigManager.h"
#include "figure/RoFileInfoCache.h"
#include "file/archive/RoArchive.h"
#include "file/archive/RoDlgArcExtract.h"
#include "ProgramAutomation.h"
#include "base/RoHostHooks.h"
#include "entities/RoPicture.h"
#include "file/dialogs/RoFileBrowser.h"
#include "base/RoTempFile.h"
#include "file/dialogs/RoFileTerm.h"
#include "search/RoSch.h"
#include "settings/RoRegistry.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"
#include "settings/roSettingsUtil.h"
#include "ui/uibars.h"
#include "ui/uiclipboard.h"
#include "ui/uiole.h"
#include "view/RoImageStretch.h"
#include "view/RoMakeImage.h"
#include "ui/uimenu.h"
#include "ui/uiqt.h"
#include "view/RoVFont.h"
#include "view/RoViewCtrl.h"
#include "win/codepage.h"
#include "win/winfile.h"
#include "win/winmodule.h"

IMPLEMENT_DYNAMIC(CViewerOcxBase, CWinApp)
IMPLEMENT_DYNAMIC(CPellisBase, CViewerOcxBase)

namespace {

// The figure manager's view of the program's documents and windows.
class CViewerFigHost : public CRoFigManagerHost {
 public:
  explicit CViewerFigHost(CViewerOcxBase* pApp) : m_pApp(pApp) {}
  void GetDocuments(std::vector<CDocument*>& out) override {
    out.clear();
    if (CDocTemplate* t = m_pApp->GetViewerDocTemplate())
      for (int i = 0; i < t->GetDocumentCount(); ++i) out.push_back(t->GetDocument(i));
  }
  void GetViewWindows(CDocument* pDoc, std::vector<HWND>& out) override {
    out.clear();
    if (pDoc == nullptr) return;
    for (int i = 0; i < pDoc->GetViewCount(); ++i)
      if (CView* v = pDoc->GetView(i)) out.push_back(v->m_hWnd);
  }
  CString GetDocumentPath(CDocument* pDoc) override { return pDoc ? pDoc->GetPathName() : CString(); }
  BOOL CanCloseDocument(CDocument* pDoc) override {
    auto* doc = dynamic_cast<CViewerEXEDoc*>(pDoc);
    return doc == nullptr || doc->CanFreeFig();
  }
  CRoFig* GetFigOfWindow(HWND hWnd) override {
    CDocTemplate* t = m_pApp->GetViewerDocTemplate();
    if (t == nullptr || hWnd == nullptr) return nullptr;
    for (int i = 0; i < t->GetDocumentCount(); ++i) {
      auto* doc = dynamic_cast<CViewerEXEDoc*>(t->GetDocument(i));
      if (doc == nullptr) continue;
      for (int v = 0; v < doc->GetViewCount(); ++v)
        if (doc->GetView(v)->m_hWnd == hWnd) return doc->GetFig();
    }
    return nullptr;
  }
  HWND GetWindowHandle(CWnd* pWnd) override { return pWnd ? pWnd->m_hWnd : nullptr; }
  void CloseDocument(CDocument* pDoc) override {
    // Closing the windows of its views closes the document with the last one.
    std::vector<CChildFrame*> frames;
    for (int i = 0; pDoc != nullptr && i < pDoc->GetViewCount(); ++i)
      if (auto* view = dynamic_cast<CViewerEXEView*>(pDoc->GetView(i)))
        if (CChildFrame* frame = view->GetParentFrame()) frames.push_back(frame);
    for (CChildFrame* frame : frames)
      if (auto* main = dynamic_cast<CMainFrame*>(frame->m_pParentFrame)) main->CloseChild(frame);
  }

 private:
  CViewerOcxBase* m_pApp;
};

CString ProgramFullPath(LPCSTR lpszPath) {
  char buffer[4096];
  const DWORD n = GetFullPathNameA(lpszPath, sizeof(buffer), buffer, nullptr);
  return n == 0 || n >= sizeof(buffer) ? CString(lpszPath) : CString(buffer);
}

CString ProgramFormat(LPCSTR lpszFormat, LPCSTR a, LPCSTR b = "") {
  CString text;
  text.Format(lpszFormat, a, b);
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Start-up

CViewerOcxBase::CViewerOcxBase() = default;

CViewerOcxBase::~CViewerOcxBase() {
  ExitInstance();
  if (m_pWindowSystem != nullptr) {
    brask::ui::Install(m_pPreviousSystem);
    delete m_pWindowSystem;
    m_pWindowSystem = nullptr;
  }
}

BOOL CViewerOcxBase::InitInstance() {
  m_bStarted = true;
  char self[4096];
  const DWORD n = GetModuleFileNameA(nullptr, self, sizeof(self));
  if (n > 0 && n < sizeof(self)) {
    m_strModulePath = CString(self, static_cast<int>(n));
    m_strModuleFolder = m_strModulePath.Left(m_strModulePath.ReverseFind('/') + 1);
  }
  if (!InitWindowSystem()) return FALSE;
  if (!InitModules()) return FALSE;
  if (!InitSettings()) return FALSE;
  PinCommandIds();
  LoadPlugins();
  ReadViewOptions();
  CleanThumbnailCatalogs();
  if (!CheckWorkFolder(1)) return FALSE;
  if (!InstallDocTemplate()) return FALSE;
  if (!CreateMainFrame()) return FALSE;
  InitApplications();
  return TRUE;
}

brask::ui::QtWindowSystem* CViewerOcxBase::CreateWindowSystem() { return new brask::ui::QtWindowSystem(); }

int CViewerOcxBase::InitWindowSystem() {
  if (m_pWindowSystem == nullptr) {
    m_pWindowSystem = CreateWindowSystem();
    if (m_pWindowSystem == nullptr) return 0;
    m_pPreviousSystem = brask::ui::Install(m_pWindowSystem);
  }
  // Every key, mouse and wheel message goes to the command manager first.
  m_pWindowSystem->SetPreTranslate([](MSG& msg) {
    CRoCommandManager* manager = roGetCommandManager();
    return manager->PreTranslateMessage(&msg, manager->IsEnableAccelerator()) == 0;
  });
  m_pWindowSystem->SetDispatch([this](const MSG& msg) { DispatchPosted(msg); });
  m_pIdleHook = dravelin::InstallIdleHook([this] { OnIdle(0); });
  return 1;
}

// What the kernel asks of the window side: the pointer's position (searches
// break off when the mouse moves), pasted pictures from the clipboard
// (bitmaps, and metafiles offered as "image/x-wmf" and "image/x-emf"), and
// images a script makes without a file name put on the clipboard, and the
// application's wait count while the kernel keeps the user waiting. The frame
// adds whether a drawing window is maximised.
void CViewerOcxBase::InstallHostHooks() {
  RoHostHooks hooks = RoGetHostHooks();
  hooks.pfnGetCursorPos = [](POINT* pt) -> int { return ::GetCursorPos(pt) ? 1 : 0; };
  hooks.pfnGetClipboardData = [](UINT format) -> HGDIOBJ {
    switch (format) {
      case 2: return brask::ui::GetClipboardBitmap();
      case 3: return brask::ui::GetClipboardMetaFile();
      case 14: return brask::ui::GetClipboardEnhMetaFile();
      default: return nullptr;
    }
  };
  hooks.pfnSetClipboardImage = [](UINT format, HANDLE image, int, int, int empty) -> int {
    if (!::OpenClipboard(nullptr)) return 0;
    if (empty) ::EmptyClipboard();
    const int placed = ::SetClipboardData(format, image) != nullptr ? 1 : 0;
    ::CloseClipboard();
    return placed;
  };
  // The kernel's waits count as the application's, as its command's do.
  hooks.pfnWaitCursor = [](int begin) {
    if (CWinApp* app = AfxGetApp()) app->m_nWaitCursorCount += begin != 0 ? 1 : -1;
  };
  RoSetHostHooks(hooks);
}

int CViewerOcxBase::InitModules() {
  // The docking toolkit's initialiser has no counterpart: the platform's user
  // interface layer takes its place.
  if (_roKernel_InitInstance() != 0) return 0;
  if (_roManager_InitInstance() != 0) return 0;
  if (_roOle_InitInstance() != 0) return 0;
  InstallHostHooks();
  // The kernel's picture settings are values of the program's own profile.
  roSetProfileIntReader([](const char* section, const char* key, int def) -> int {
    CRoRegistry reg;
    int value = def;
    if (section == nullptr || key == nullptr || !reg.Open(roGetRegistryRoot() + section)) return def;
    return reg.Read(key, value) ? value : def;
  });
  return 1;
}

int CViewerOcxBase::InitSettings() {
  roGetFigManager();
  roGetSystemEnv();
  roGetUserProperty();
  CRoCommandManager* manager = roGetCommandManager();
  manager->InitInstance();
  // The managers find the program's documents and windows through these.
  m_pFigHost = std::make_unique<CViewerFigHost>(this);
  CRoFigManager::SetHost(m_pFigHost.get());
  // The user settings reach the drawings, the main frame and the cursors through this.
  m_pSettingsHost = std::make_unique<CProgramSettingsHost>([this](const CRoUserProperty&) {
    if (m_pMainFrame == nullptr) return;
    for (int i = 0; i < m_pMainFrame->GetChildCount(); ++i) m_pMainFrame->GetChild(i)->GetView()->UpdateFrameTitle();
  }, [this] { return GetRecentFileList(); });
  RoSettingsHost::Install(m_pSettingsHost.get());
  CProgramSettingsHost::ApplyDisplay(*roGetUserProperty());
  return 1;
}

int CViewerOcxBase::PinCommandIds() {
  int count = 0;
  const dravelin::FixedCommand* table = dravelin::FixedCommands(&count);
  CRoCommandManager* manager = roGetCommandManager();
  for (int i = 0; i < count; ++i) manager->SetCmdID(table[i].className, table[i].id);
  return 1;
}

int CViewerOcxBase::LoadPlugins() {
  CRoFigManager* figs = roGetFigManager();
  figs->LoadConverter(m_strModuleFolder + "Convert", 0, nullptr);
  CRoCommandManager* manager = roGetCommandManager();
  CString report;
  manager->LoadApp(m_strModuleFolder + "App", &report);
  // Libraries refused for their version are named to the user.
  if (!report.IsEmpty()) {
    const CString text = ProgramFormat(dravelin::TextLibrariesRefused(), report);
    std::fprintf(stderr, "%s\n", brask::Cp932ToUtf8(text.GetString()).c_str());
    MessageBoxA(nullptr, text, dravelin::TextCaption(), MB_OK | MB_ICONEXCLAMATION);
  }
  manager->LoadPlugin(m_strModuleFolder + "Plugin");
  figs->InitConvItemCtrl();
  // The converters keep the order and the switches the user gave them.
  roApplyConverterLists(*roGetSystemEnv());
  return 1;
}

void CViewerOcxBase::ReadViewOptions() {
  int arrange = 0, hatching = 0;
  CRoRegistry reg;
  if (reg.Open(CRoUserProperty::GetRegistryPath())) {
    reg.Read("OcfArrange", arrange);
    reg.Read("OcfHatchingMode", hatching);
  }
  CRoViewCtrl::SetUseOcfArrange(arrange);
  CRoViewCtrl::SetOcfHatchingMode(hatching);
}

void CViewerOcxBase::CleanThumbnailCatalogs() {
  for (int kind = 0; kind < 2; ++kind) {
    // A catalog that is not there is not made.
    const CString path = CRoFileInfoCache::CatalogPath(kind);
    if (path.IsEmpty() || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) continue;
    CRoFileInfoCache catalog;
    if (catalog.Open(1, kind) != 0) continue;
    // Entries of files that are gone or were written since go.
    for (int at = catalog.FindFileEntry(""); at > 0; at = catalog.FindFileEntry(nullptr))
      if (std::strncmp(catalog.pGetFileLink()->tag, "Fil", 4) == 0 && catalog.IsUpdated(1) == 1)
        catalog.DeleteFileEntry();
    catalog.Close();
    catalog.Condense(kind);
  }
}

int CViewerOcxBase::CheckWorkFolder(int bFlag) {
  const CString folder = roGetSystemEnv()->GetTempFolder();
  const DWORD attrib = folder.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(folder);
  if (attrib == INVALID_FILE_ATTRIBUTES || !(attrib & FILE_ATTRIBUTE_DIRECTORY)) {
    if (bFlag) MessageBoxA(nullptr, ProgramFormat(dravelin::TextWorkFolderMissing(), folder), dravelin::TextCaption(),
                           MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  // What a run that ended without closing its drawings left there goes first.
  roRemoveStaleTempFiles();
  // The first block of a record store beyond the heap block lives in a mapped
  // temporary file of the working folder.
  CRoVirtualMem store(108, 100);
  const int beyondHeap = static_cast<int>(CRoVirtualMem::HEAP_BLOCK_SIZE / 108) + 1;
  if (store.GetPtr(beyondHeap) == nullptr) {
    if (bFlag)
      MessageBoxA(nullptr, dravelin::TextRecordStoreFailed(), dravelin::TextCaption(), MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  return 1;
}

int CViewerOcxBase::InstallDocTemplate() {
  m_pDocTemplate = new CDocTemplate(RUNTIME_CLASS(CViewerEXEDoc));
  m_pDocTemplate->SetDocStrings(dravelin::TextDocStrings());
  AddDocTemplate(m_pDocTemplate);
  // The lists keep as many entries as the user settings ask, so that none is lost at the next write.
  const CRoUserProperty* user = roGetUserProperty();
  m_pRecentFileList = std::make_unique<CBraskRecentFileList>("Recent File List", "Recent Folder List",
                                                             user->GetFileHistryCount(), user->GetFolderHistryCount());
  m_pRecentFileList->ReadList();
  return 1;
}

namespace {

// The bars' large icons, kept with the main frame's layout.
constexpr LPCSTR kLargeIconsSection = "Workspace";
constexpr LPCSTR kLargeIconsValue = "LargeIcons";

void ReadLargeIcons() {
  CRoRegistry reg;
  int on = 0;
  if (reg.Open(roGetRegistryRoot() + kLargeIconsSection) && reg.Read(kLargeIconsValue, on)) RoSetLargeIcons(on);
}

void WriteLargeIcons(int on) {
  RoSetLargeIcons(on);
  CRoRegistry reg;
  if (reg.Create(roGetRegistryRoot() + kLargeIconsSection)) reg.Write(kLargeIconsValue, RoGetLargeIcons());
}

}  // namespace

int CViewerOcxBase::CreateMainFrame() {
  ReadLargeIcons();  // before the bars are made
  auto frame = std::make_unique<CMainFrame>();
  if (!frame->Create(m_pWindowSystem)) return 0;
  m_pMainFrame = frame.release();
  m_pMainWnd = m_pMainFrame;
  // Notes that ask for no answer (a client's call refused, a box a client's
  // call turned into its error) show in the status line.
  brask::ui::SetNoteSink([this](LPCSTR text) {
    if (m_pMainFrame != nullptr) m_pMainFrame->SetMessageText(text);
  });
  m_pMainFrame->m_hAccelTable = BuildAcceleratorTable();
  SetMenuCommandKeys(m_pMainFrame->m_hAccelTable);  // menus show the keys beside their items
  CRoApp::SetToolBarHelper(&dravelin::ToolBars());
  CRoCommandManager* manager = roGetCommandManager();
  manager->AddFrame(m_pMainFrame);
  manager->OnCreateFrame(m_pMainFrame, m_pMainFrame);
  // The first application becomes the active one: its commands are enabled.
  // The first id may belong to an application no longer loaded (its id is
  // kept from an earlier run); then the manager's choice is activated.
  CRoApp* first = manager->GetApp(ROID_APP_FIRST);
  if (first == nullptr) first = manager->GetActiveApp();
  manager->ChangeApp(first != nullptr ? first->GetID() : ROID_APP_FIRST, 1);
  m_pMainFrame->RestoreLayout();  // the panes as the user left them
  return 1;
}

int CViewerOcxBase::InitApplications() { return roGetCommandManager()->OnInitInstance(); }

HACCEL CViewerOcxBase::BuildAcceleratorTable() {
  CRoCommandManager* manager = roGetCommandManager();
  const CString keyFile = CString(roGetSystemEnv()->GetSystemFolder()) + "Default.kmf";
  if (roGetSystemEnv()->GetSystemFolder()[0] != '\0' && GetFileAttributesA(keyFile) != INVALID_FILE_ATTRIBUTES) {
    CString error;
    if (HACCEL loaded = manager->LoadCommandAccel(keyFile, nullptr, &error)) return loaded;
  }
  std::vector<ACCEL> entries = {
      {FVIRTKEY | FCONTROL, VK_F1 + 3, ID_FILE_CLOSE},  // Ctrl+F4
  };
  if (HACCEL commands = manager->GetCommandAccel()) {
    const int n = CopyAcceleratorTableA(commands, nullptr, 0);
    if (n > 0) {
      const size_t own = entries.size();
      entries.resize(own + static_cast<size_t>(n));
      CopyAcceleratorTableA(commands, entries.data() + own, n);
    }
    DestroyAcceleratorTable(commands);
  }
  return CreateAcceleratorTableA(entries.data(), static_cast<int>(entries.size()));
}

// ---------------------------------------------------------------------------
// Messages and idle time

void CViewerOcxBase::DispatchPosted(const MSG& msg) {
  if (m_pMainFrame == nullptr) return;
  CViewerEXEView* view = nullptr;
  for (int i = 0; view == nullptr && i < m_pMainFrame->GetChildCount(); ++i)
    if (CViewerEXEView* v = m_pMainFrame->GetChild(i)->GetView(); v && v->m_hWnd == msg.hwnd) view = v;
  if (msg.message == WM_TIMER) {
    // A view's timer reaches the active command through the command manager.
    if (view != nullptr) roGetCommandManager()->OnTimer(view, msg.wParam);
    return;
  }
  if (msg.message == WM_SETCURSOR) {
    // Posted after the button handlers (the hit test and message in the low
    // and high words): answered while the pointer is still over the view.
    POINT at{0, 0};
    if (view != nullptr && ::GetCursorPos(&at) && ::WindowFromPoint(at) == view->m_hWnd)
      view->OnSetCursor(LOWORD(msg.lParam), HIWORD(msg.lParam));
    return;
  }
  if (msg.message != WM_COMMAND) return;
  // Commands posted to the main frame, its child frames or their views.
  bool ours = msg.hwnd == nullptr || msg.hwnd == m_pMainFrame->m_hWnd;
  for (int i = 0; !ours && i < m_pMainFrame->GetChildCount(); ++i) {
    CChildFrame* child = m_pMainFrame->GetChild(i);
    ours = child->m_hWnd == msg.hwnd || (child->GetView() && child->GetView()->m_hWnd == msg.hwnd);
  }
  if (ours) m_pMainFrame->OnCommand(LOWORD(msg.wParam));
}

BOOL CViewerOcxBase::OnCommand(UINT nID) {
  CRoCommandManager* manager = roGetCommandManager();
  switch (nID) {
    case ID_CMD_CUSTOMIZE:
      manager->TerminateAll();
      OnCustomize();
      return TRUE;
    case ID_APP_ABOUT:
      OnAppAbout();
      return TRUE;
    case ID_FILE_OPEN:
      OnFileOpen();
      return TRUE;
    default:
      break;
  }
  if (OnRecentCommand(
          nID,
          [this](LPCSTR path) {
            CStringArray names;
            names.Add(path);
            return OpenFiles(names, m_pMainFrame);
          },
          [this](LPCSTR folder) { return OnFileOpen(folder); }))
    return TRUE;
  // Commands, applications and the items of the command framework's menus.
  return CRoViewInput::OnMenuCommand(nID);
}

void CViewerOcxBase::UpdateRecentMenus(CMenu* pMenu) const {
  if (m_pRecentFileList == nullptr) return;
  const CRoUserProperty* user = roGetUserProperty();
  m_pRecentFileList->UpdateMenu(pMenu, user != nullptr && user->IsHistoryFullPath());
}

BOOL CViewerOcxBase::OnUpdateRecent(CCmdUI* pCmdUI) const {
  const UINT nID = pCmdUI->m_nID;
  if (!(nID >= ID_FILE_MRU_FILE1 && nID < ID_FILE_MRU_FILE1 + ID_FILE_MRU_FILE_COUNT) &&
      !(nID >= ID_FILE_MRU_FOLDER1 && nID < ID_FILE_MRU_FOLDER1 + ID_FILE_MRU_FOLDER_COUNT))
    return FALSE;
  pCmdUI->Enable(m_pRecentFileList != nullptr && !m_pRecentFileList->GetMenuPath(nID).IsEmpty());
  return TRUE;
}

BOOL CViewerOcxBase::OnRecentCommand(UINT nID, const std::function<int(LPCSTR)>& open,
                                     const std::function<int(LPCSTR)>& browse) {
  const bool file = nID >= ID_FILE_MRU_FILE1 && nID < ID_FILE_MRU_FILE1 + ID_FILE_MRU_FILE_COUNT;
  const bool folder = nID >= ID_FILE_MRU_FOLDER1 && nID < ID_FILE_MRU_FOLDER1 + ID_FILE_MRU_FOLDER_COUNT;
  if (!file && !folder) return FALSE;
  const CString path = m_pRecentFileList != nullptr ? m_pRecentFileList->GetMenuPath(nID) : CString();
  if (path.IsEmpty()) return TRUE;
  if (folder) {
    browse(path);
  } else if (open(path) == 0 && m_pRecentFileList != nullptr) {
    // The list may have changed while the file was tried.
    for (int i = m_pRecentFileList->GetCount(); i-- > 0;)
      if ((*m_pRecentFileList)[i] == path) m_pRecentFileList->Remove(i);
  }
  return TRUE;
}

void CViewerOcxBase::OnAppAbout() { dravelin::ShowAboutBox(m_pMainFrame); }

void CViewerOcxBase::OnCustomize() {
  // The running commands have been ended; the keys and the user's tool bar are
  // saved to the files that the next start loads; the main frame takes the keys at once.
  if (m_pMainFrame == nullptr) return;
  CDlgCustomize dlg(m_pMainFrame->m_hAccelTable, roCustomizeFile(".kmf"), roCustomizeFile(".tmf"));
  if (dlg.DoModal() != IDOK) return;
  // The bars take the large icons at their next update.
  WriteLargeIcons(dlg.GetLargeIcons());
  if (HACCEL table = dlg.TakeAccel()) {
    if (m_pMainFrame->m_hAccelTable) DestroyAcceleratorTable(m_pMainFrame->m_hAccelTable);
    m_pMainFrame->m_hAccelTable = table;
    SetMenuCommandKeys(table);
  }
}

BOOL CViewerOcxBase::OnIdle(LONG lCount) {
  CRoCommandManager* manager = roGetCommandManager();
  manager->RemoveZombis();
  manager->OnIdle(lCount);
  // A drawing changed by a command or an outside client shows its mark.
  for (int i = 0; m_pMainFrame != nullptr && i < m_pMainFrame->GetChildCount(); ++i)
    if (CViewerEXEView* view = m_pMainFrame->GetChild(i)->GetView()) view->UpdateFrameTitle();
  dravelin::ToolBars().UpdateButtons();
  ReportMissingStrokeFont();
  return FALSE;
}

int CViewerOcxBase::ReportMissingStrokeFont() {
  if (m_bFontReported || m_pMainFrame == nullptr) return 0;
  const CString path = CRoVFont::GetMissingFontFilePath();
  if (path.IsEmpty()) return 0;
  m_bFontReported = true;
  const CString text = ProgramFormat(dravelin::TextStrokeFontMissing(), path);
  m_pMainFrame->SetMessageText(text);
  std::fprintf(stderr, "%s\n", brask::Cp932ToUtf8(text.GetString()).c_str());
  return 1;
}

void CViewerOcxBase::OnMainFrameClosed() {
  if (m_pMainFrame == nullptr) return;
  roGetCommandManager()->RemoveFrame(m_pMainFrame);
  dravelin::ToolBars().ForgetFrame(m_pMainFrame);
  if (m_pMainFrame->m_hAccelTable) DestroyAcceleratorTable(m_pMainFrame->m_hAccelTable);
  m_pMainFrame->m_hAccelTable = nullptr;
  if (m_pMainWnd == m_pMainFrame) m_pMainWnd = nullptr;
  delete m_pMainFrame;
  m_pMainFrame = nullptr;
}

// ---------------------------------------------------------------------------
// Opening

int CViewerOcxBase::OpenFiles(const CStringArray& names, CWnd*) {
  const int saved = m_bOpening;
  m_bOpening = 1;
  int opened = 0;
  auto open = [&](LPCSTR name) {
    if (CDocument* doc = OpenDocumentFile(name)) {
      m_pLastOpenDoc = doc;
      ++opened;
    }
  };
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    CString name = names[i];
    CString target;
    if (name.Find("://") < 0 && roGetShortcutTarget(name, &target)) name = target;
    // An archive by its extension and its content: its members are chosen.
    if (name.Find("://") < 0 && name.Find('|') < 0 && CRoArchive::CanHandle(name) != nullptr &&
        CRoArchive::CheckArchiveType(name) > 0) {
      CStringArray members;
      if (ChooseArchiveMembers(ProgramFullPath(name), members))
        for (INT_PTR k = 0; k < members.GetSize(); ++k) open(ProgramFullPath(name) + "|" + members[k]);
      continue;
    }
    open(name);
  }
  m_bOpening = saved;
  return opened;
}

int CViewerOcxBase::OnFileOpen(LPCSTR lpszFolder) {
  // The user's file dialog picks drawings; archives give their members. It
  // offers the system settings' data, symbol and pattern folders and starts
  // where it chooses (the first of them) unless a folder is given.
  CRoFileBrowser browser(m_pMainFrame);
  browser.ModifyBrowsCondition(0, RO_BROWS_OPEN_DRAWINGS);
  if (CRoSystemEnv* env = roGetSystemEnv()) {
    CRoMultiFolder folders = env->GetFileFolders();
    browser.SetFolderList(&folders, -1);
  }
  browser.SetPluginMask(1);
  browser.SetRegistryKey("FigOpenSave", 1);
  browser.SetFilterString(nullptr, m_nOpenFilter);
  if (lpszFolder != nullptr) browser.SetFolder(lpszFolder);
  if (browser.DoModal() != IDOK) return 0;
  m_nOpenFilter = browser.GetFilterIndex();
  CStringArray names;
  for (int i = 0; i < browser.GetFileCount(); ++i)
    if (const char* path = browser.GetFilePath(i)) names.Add(path);
  return OpenFiles(names, m_pMainFrame);
}

int CViewerOcxBase::ChooseArchiveMembers(LPCSTR lpszArchive, CStringArray& members) {
  CRoDlgArcExtract dlg(m_pMainFrame);
  dlg.SetArchiveFile(lpszArchive);
  if (dlg.DoModal() != IDOK) return 0;
  for (int i = 0; i < dlg.GetSelectedCount(); ++i) members.Add(dlg.GetSelectedPath(i));
  return 1;
}

int CViewerOcxBase::ReportLoadFailure(LPCSTR lpszPathName, const CString& reason) {
  const CString text =
      ProgramFormat(dravelin::TextLoadFailed(), lpszPathName,
                    reason.IsEmpty() ? dravelin::TextLoadFailedReason(lpszPathName) : reason.GetString());
  return MessageBoxA(m_pMainFrame ? m_pMainFrame->m_hWnd : nullptr, text, dravelin::TextCaption(),
                     MB_OK | MB_ICONEXCLAMATION);
}

CDocument* CViewerOcxBase::OpenDocumentFile(LPCSTR lpszPathName) {
  if (lpszPathName == nullptr || m_pDocTemplate == nullptr || m_pMainFrame == nullptr) return nullptr;
  // An empty name opens nothing, and says so as every name that does not open.
  if (*lpszPathName == '\0') {
    ReportLoadFailure(lpszPathName, CString());
    return nullptr;
  }
  const CString name = lpszPathName;
  const CString path = name.Find("://") >= 0 ? name : ProgramFullPath(lpszPathName);
  // A path already open counts as opened.
  if (CDocument* open = roGetFigManager()->GetOpenDocument(path)) {
    for (int i = 0; i < m_pMainFrame->GetChildCount(); ++i)
      if (m_pMainFrame->GetChild(i)->GetView()->GetDocument() == open) m_pMainFrame->ActivateChild(m_pMainFrame->GetChild(i));
    return open;
  }
  // The load resolves an address or an archive member itself (a downloaded
  // archive offers its members); the document keeps the name given, read-only.
  return OpenLoadedDocument(path);
}

CDocument* CViewerOcxBase::OpenLoadedDocument(LPCSTR lpszPath) {
  const CString shown = lpszPath;
  auto fig = std::make_unique<CRoFig>();
  // Every load runs under the progress window, which a user may stop.
  CRoFileTerm term(m_pMainFrame);
  term.SetUIEnable(1);
  if (term.DoLoad(lpszPath, fig.get(), nullptr, 1) == 0) {
    // A name that could not be fetched has said why already.
    if (!term.IsUserCancel() && !term.IsResolveFailed()) ReportLoadFailure(shown, term.GetLog());
    return nullptr;
  }
  // The drawing shows with the user's display settings.
  roGetUserProperty()->InitFig(fig.get(), -1);
  const CString loadedPath = fig->GetPathName().IsEmpty() ? shown : fig->GetPathName();
  // A drawing that its converter read with several layouts opens one more
  // window per layout (those drawings have no file of their own).
  CObArray layouts;
  roGetFigManager()->DivideFigPerDtb(fig.get(), layouts);
  CDocument* doc = ShowFigDocument(fig.release(), loadedPath);
  for (INT_PTR i = 0; i < layouts.GetSize(); ++i) {
    auto* layout = static_cast<CRoFig*>(layouts[i]);
    if (doc == nullptr) {
      delete layout;
      continue;
    }
    roGetUserProperty()->InitFig(layout, -1);
    ShowFigDocument(layout, "");
  }
  if (doc == nullptr) return nullptr;
  for (int i = 0; i < m_pMainFrame->GetChildCount(); ++i)
    if (m_pMainFrame->GetChild(i)->GetView()->GetDocument() == doc) m_pMainFrame->ActivateChild(m_pMainFrame->GetChild(i));
  if (m_pRecentFileList) m_pRecentFileList->Add(loadedPath);
  m_strLastOpenPath = loadedPath;
  m_pLastOpenDoc = doc;
  return doc;
}

CDocument* CViewerOcxBase::ShowFigDocument(CRoFig* pFig, LPCSTR lpszPath) {
  CViewerEXEDoc::SetPendingFig(pFig);
  auto* doc = dynamic_cast<CViewerEXEDoc*>(m_pDocTemplate->CreateNewDocument());
  if (doc == nullptr || !doc->OnOpenDocument(lpszPath)) {
    delete CViewerEXEDoc::TakePendingFig();
    if (doc != nullptr) {
      m_pDocTemplate->RemoveDocument(doc);
      delete doc;
    }
    return nullptr;
  }
  CChildFrame* child = m_pMainFrame->CreateChild(doc);
  if (child == nullptr) {
    m_pDocTemplate->RemoveDocument(doc);
    delete doc;
    return nullptr;
  }
  child->GetView()->OnInitialUpdate();
  m_pMainFrame->ActivateChild(child);
  return doc;
}

// ---------------------------------------------------------------------------
// Exit

int CViewerOcxBase::ExitInstance() {
  if (!m_bStarted || m_bExited) return 0;
  m_bExited = true;
  m_pIdleHook.reset();
  if (m_pMainFrame != nullptr) {
    m_pMainFrame->OnClose();
    OnMainFrameClosed();
  }
  if (m_pRecentFileList) m_pRecentFileList->WriteList();
  ExitCommands();
  ExitApplications();
  ExitCommandManager();
  ExitUserSettings();
  ExitSystemSettings();
  // A load the user gave up may still be reading: give it a moment before the managers go.
  CRoFileTerm::WaitForGivenUpRuns(2000);
  ExitFigManager();
  ReleaseHosts();
  return 0;
}

void CViewerOcxBase::ReleaseHosts() {
  brask::ui::SetNoteSink(nullptr);
  if (CRoFigManager::GetHost() == m_pFigHost.get()) CRoFigManager::SetHost(nullptr);
  if (&RoSettingsHost::Get() == m_pSettingsHost.get()) RoSettingsHost::Install(nullptr);
  RoSetHostHooks(RoHostHooks{});
  roSetProfileIntReader(nullptr);
}

void CViewerOcxBase::ExitCommands() { roGetCommandManager()->TerminateAll(); }

void CViewerOcxBase::ExitApplications() { roGetCommandManager()->OnExitInstance(); }

void CViewerOcxBase::ExitCommandManager() { roGetCommandManager()->ExitInstance(); }

void CViewerOcxBase::ExitUserSettings() {
  CRoUserProperty* user = roGetUserProperty();
  if (user->IsModified() && user->Save(nullptr)) user->SetModified(FALSE);
}

void CViewerOcxBase::ExitSystemSettings() {
  // Written back to the registry, as the user settings are.
  if (CRoSystemEnv* env = roGetSystemEnv()) env->WriteFile(nullptr);
}

void CViewerOcxBase::ExitFigManager() { roGetFigManager()->ExitInstance(); }

// ---------------------------------------------------------------------------
// The main program

CPellisBase::CPellisBase() = default;
CPellisBase::~CPellisBase() = default;

void CPellisBase::ParseCommandLine(int argc, char** argv) {
  m_files.RemoveAll();
  m_refused.clear();
  m_bAutomation = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg == nullptr || *arg == '\0') continue;
    if (dravelin::IsAutomationSwitch(arg)) m_bAutomation = true;
    // Switches of the class library ("/dde", "/Automation") and the program's
    // own ("Regserver", "InitUser") start with "-" or "/"; a name with a
    // further "/" or naming an existing file is a path.
    if ((arg[0] == '-' || arg[0] == '/') && strcasecmp(arg + 1 + (arg[1] == '-'), "Regserver") == 0) m_bRegServer = true;
    bool lossy = false;
    const std::string api = brask::ApiPath(arg, &lossy);
    if (lossy) {
      m_refused.push_back(arg);
      continue;
    }
    const bool exists = GetFileAttributesA(api.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (arg[0] == '-' || (arg[0] == '/' && std::strchr(arg + 1, '/') == nullptr && !exists)) continue;
    m_files.Add(CString(api.c_str()));
  }
}

BOOL CPellisBase::InitInstance() {
  m_pszAppName = dravelin::TextProductName();
  if (!CViewerOcxBase::InitInstance()) return FALSE;
  dravelin::StartAutomation();
  if (m_bRegServer) {
    dravelin::RegisterAutomationServer();
    m_bRegistered = true;
    return FALSE;
  }
  // Started by a client, the main frame stays hidden until a client shows it.
  if (m_bAutomation)
    AfxOleSetUserCtrl(FALSE);
  else
    dravelin::ShowMainWindow(m_pMainFrame);
  for (const std::string& name : m_refused)
    roUserApiPath(name, nullptr, m_pMainFrame != nullptr ? m_pMainFrame->GetSafeHwnd() : nullptr);
  // A new user's first start, with nothing named and nothing opened before,
  // shows the sample drawing beside the program.
  if (m_files.GetSize() == 0 && m_refused.empty() && !m_bAutomation && m_pRecentFileList != nullptr &&
      m_pRecentFileList->GetCount() == 0) {
    const CString sample = m_strModuleFolder + "sample.zpw";
    if (!m_strModuleFolder.IsEmpty() && GetFileAttributesA(sample) != INVALID_FILE_ATTRIBUTES) m_files.Add(sample);
  }
  OpenFiles(m_files, m_pMainFrame);
  m_pAutomation = std::make_unique<dravelin::CProgramAutomation>();
  m_pAutomation->Publish();
  return TRUE;
}

int CPellisBase::ExitInstance() {
  if (m_pAutomation) m_pAutomation->Withdraw();
  m_pAutomation.reset();
  dravelin::EndAutomation();
  return CViewerOcxBase::ExitInstance();
}
