#include "BraskViewCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "OcxMainFrame.h"
#include "ViewerDoc.h"
#include "ViewerOCXApp.h"
#include "ViewerOcxBase.h"
#include "base/RoTempFile.h"
#include "gdi/wingdi.h"
#include "gdi/winownerdraw.h"
#include "afx/afxexcept.h"
#include "command/RoCommandManager.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "settings/RoSystemEnv.h"
#include "ui/uidock.h"
#include "ui/uiole.h"
#include "ui/uimetrics.h"
#include "ui/uiwnd.h"
#include "win/winreg.h"
#include "win/winfile.h"

// {6F3A1C52-8B4D-4E27-A1D9-3C5E7B20F401}
const CLSID CLSID_Ostrel = {0x6F3A1C52, 0x8B4D, 0x4E27, {0xA1, 0xD9, 0x3C, 0x5E, 0x7B, 0x20, 0xF4, 0x01}};
const IID LIBID_OstrelLib = {0x6F3A1C52, 0x8B4D, 0x4E27, {0xA1, 0xD9, 0x3C, 0x5E, 0x7B, 0x20, 0xF4, 0x02}};
const IID IID_DOstrel = {0x6F3A1C52, 0x8B4D, 0x4E27, {0xA1, 0xD9, 0x3C, 0x5E, 0x7B, 0x20, 0xF4, 0x03}};
const IID IID_DOstrelEvents = {0x6F3A1C52, 0x8B4D, 0x4E27, {0xA1, 0xD9, 0x3C, 0x5E, 0x7B, 0x20, 0xF4, 0x04}};

namespace brask_ctrl {

struct OcxProcessState {
  std::vector<CBraskViewCtrl*> instances;
  CBraskViewCtrl* candidate = nullptr;
  int firstInstance = 1;
};

OcxProcessState& Process() {
  static OcxProcessState state;
  return state;
}

// The product part of the settings key ("software\company\product\").
CString SettingsKeyPart(int index) {
  const CString root = roGetRegistryRoot();
  int start = 0;
  for (int i = 0; i < index; ++i) {
    const int next = root.Find('\\', start);
    if (next < 0) return CString();
    start = next + 1;
  }
  const int end = root.Find('\\', start);
  return end < 0 ? root.Mid(start) : root.Mid(start, end - start);
}


}  // namespace brask_ctrl

using namespace brask_ctrl;

IMPLEMENT_DYNAMIC(CBraskViewCtrl, COleControl)

CBraskViewCtrl::CBraskViewCtrl() {
  VariantInit(&m_varEventParam);
  InitializeIIDs(&IID_DOstrel, &IID_DOstrelEvents);
  Process().instances.push_back(this);
}

CBraskViewCtrl::~CBraskViewCtrl() {
  auto& list = Process().instances;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (Process().candidate == this) Process().candidate = nullptr;
  if (m_hWnd != nullptr) AfxOleRevokeControl(m_hWnd);
  VariantClear(&m_varEventParam);
}

HRESULT CBraskViewCtrl::GetClassID(CLSID* pClsid) {
  if (pClsid == nullptr) return E_POINTER;
  *pClsid = CLSID_Ostrel;
  return S_OK;
}

const std::vector<CBraskViewCtrl*>& CBraskViewCtrl::Instances() { return Process().instances; }
CBraskViewCtrl* CBraskViewCtrl::SavedPropertiesCandidate() { return Process().candidate; }
BOOL CBraskViewCtrl::IsFirstInstancePending() { return Process().firstInstance != 0; }


// ---- persistent properties

void CBraskViewCtrl::DoPropExchange(CPropExchange* pPX) {
  DWORD version = kOcxPropVersion;
  pPX->ExchangeVersion(version, kOcxPropVersion);
  COleControl::DoPropExchange(pPX);
  // Saving writes these initial values, not what the control shows: the
  // host's own settings name the drawing and the options.
  CString src, url, profile;
  ULONG options = 0;
  PX_String(pPX, "SRC", src, "");
  PX_String(pPX, "URL", url, "");
  PX_String(pPX, "Profile", profile, "");
  PX_ULong(pPX, "ControlOptions", options, 0);
  OcxProcessState& state = Process();
  if (!pPX->IsLoading()) {
    state.candidate = this;
    return;
  }
  if (!profile.IsEmpty()) SetProfile(profile);
  auto& list = state.instances;
  if (state.candidate != nullptr && std::find(list.begin(), list.end(), state.candidate) == list.end())
    state.candidate = nullptr;
  if (state.candidate != nullptr && state.candidate->m_strSrc == src) {
    // That control shows the drawing already.
    m_strSrc = src;
  } else {
    m_strSrc = src;
    if (m_hWnd == nullptr) m_strPendingSrc = src;
  }
  SetControlOptions(LONG(options));
  state.candidate = nullptr;
}

// ---- opening by name

namespace brask_ctrl {

bool StartsNoCase(const CString& s, const char* prefix) {
  const int n = int(std::strlen(prefix));
  return s.GetLength() >= n && s.Left(n).CompareNoCase(prefix) == 0;
}

bool IsDriveForm(const CString& s) {
  return s.GetLength() >= 2 && s[1] == ':' &&
         ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

// A name the open routine reads from the local disk.
bool IsLocalPath(const CString& s) {
  return s.GetLength() > 0 && (s[0] == '/' || s[0] == '\\' || IsDriveForm(s));
}

// The folder text of a "file:" URL as a local path: "file:" and the slashes
// after it go; one "/" stays in front of a POSIX path.
CString LocalFromFileUrl(const CString& url) {
  CString s = url.Mid(5);
  int i = 0;
  while (i < s.GetLength() && (s[i] == '/' || s[i] == '\\')) ++i;
  s = s.Mid(i);
  return IsDriveForm(s) ? s : CString("/") + s;
}

// A path or URL with its "." and ".." parts resolved and "\" read as "/";
// FALSE when ".." climbs above the root (the server, the drive or "/").
BOOL NormalizeLocation(CString& s) {
  CString t = s;
  t.Replace('\\', '/');
  CString root;
  int start = 0;
  const int scheme = t.Find("://");
  if (scheme > 0) {
    const int slash = t.Find('/', scheme + 3);
    root = slash < 0 ? t : t.Left(slash);
    start = slash < 0 ? t.GetLength() : slash + 1;
  } else if (IsDriveForm(t)) {
    root = t.Left(2);
    start = 2;
  } else if (t.GetLength() > 0 && t[0] == '/') {
    start = 1;
  }
  std::vector<CString> parts;
  while (start <= t.GetLength()) {
    int end = t.Find('/', start);
    if (end < 0) end = t.GetLength();
    const CString part = t.Mid(start, end - start);
    if (part == "..") {
      if (parts.empty()) return FALSE;
      parts.pop_back();
    } else if (!part.IsEmpty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  CString out = root;
  const bool absolute = scheme > 0 || !root.IsEmpty() || (t.GetLength() > 0 && t[0] == '/');
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0 || absolute) out += "/";
    out += parts[i];
  }
  if (out.IsEmpty() && absolute) out = root.IsEmpty() ? CString("/") : root + "/";
  s = out;
  return TRUE;
}

// Whether a resolved location lies in the root folder (itself or below it).
bool IsInside(const CString& location, const CString& rootFolder) {
  CString root = rootFolder;
  while (root.GetLength() > 1 && root[root.GetLength() - 1] == '/') root = root.Left(root.GetLength() - 1);
  if (root == "/") return location.GetLength() > 0 && location[0] == '/';
  if (location.GetLength() < root.GetLength() || location.Left(root.GetLength()).CompareNoCase(root) != 0)
    return false;
  return location.GetLength() == root.GetLength() || location[root.GetLength()] == '/';
}

// The root a name may reach: the host's base when it gives one, else the
// server of a web page, or the folder of a local page; as a normalized
// location (file folders as local paths).
bool RootLocation(const CString& hostRoot, const CString& pageFolder, CString* out) {
  CString root = !hostRoot.IsEmpty() ? hostRoot : pageFolder;
  if (root.IsEmpty()) return false;
  if (StartsNoCase(root, "file:")) {
    root = LocalFromFileUrl(root);
  } else if (hostRoot.IsEmpty()) {
    const int scheme = root.Find("://");
    const int slash = scheme > 0 ? root.Find('/', scheme + 3) : -1;
    if (slash > 0) root = root.Left(slash);
  }
  if (!NormalizeLocation(root)) return false;
  *out = root;
  return true;
}

}  // namespace brask_ctrl

CString CBraskViewCtrl::CutUrlFolder(const CString& url) {
  int cut = url.ReverseFind('\\');
  if (cut < 0) cut = url.ReverseFind('/');
  return cut > 0 ? url.Left(cut) : url;
}

BOOL CBraskViewCtrl::ResolveSrcName(CString& strName, const CString& pageUrl, const CString& baseUrl,
                                    const CString& rootUrl, BOOL bRestricted) {
  CString name = strName;
  const CString pageFolder = !baseUrl.IsEmpty() ? baseUrl : (pageUrl.IsEmpty() ? CString() : CutUrlFolder(pageUrl));
  CString root;
  const bool hasRoot = RootLocation(rootUrl, pageFolder, &root);
  if (StartsNoCase(name, "file://")) {
    // A file URL names a local file.
    name = LocalFromFileUrl(name);
  }
  if (name.IsEmpty() || name.Find(':') >= 0 || name[0] == '\\' || name[0] == '/') {
    name.Replace("%20", " ");
    if (!IsLocalPath(name)) {
      // A web address or another scheme: the open routine decides.
      strName = name;
      return TRUE;
    }
    // A local file: inside the host's root, or anywhere for a trusted host
    // that gave none.
    CString location = name;
    if (!NormalizeLocation(location)) return FALSE;
    if (hasRoot ? !IsInside(location, root) : bRestricted) return FALSE;
    strName = name;
    return TRUE;
  }
  // A relative name: against the page's folder.
  CString folder = pageFolder;
  while (!folder.IsEmpty() && (folder[folder.GetLength() - 1] == '\\' || folder[folder.GetLength() - 1] == '/'))
    folder = folder.Left(folder.GetLength() - 1);
  const bool fileFolder = folder.GetLength() > 5 && folder.Left(5) == "file:";
  while (name.GetLength() >= 4 && name.Left(3) == "../") {
    int cut = folder.ReverseFind('\\');
    if (cut < 0) cut = folder.ReverseFind('/');
    if (cut < 0) break;
    folder = folder.Left(cut);
    name = name.Mid(3);
  }
  if (fileFolder) name.Replace("%20", " ");
  if (folder.Find(':') <= 0) {
    // No page to resolve against: a relative name stays relative, for a
    // trusted host only, and never climbs.
    CString location = name;
    if (bRestricted || !NormalizeLocation(location) || location.Left(3) == "../" || location == "..") return FALSE;
    strName = name;
    return TRUE;
  }
  CString joined = fileFolder ? LocalFromFileUrl(folder) + "/" + name : folder + "/" + name;
  CString location = joined;
  if (!NormalizeLocation(location) || !hasRoot || !IsInside(location, root)) return FALSE;
  strName = fileFolder ? location : joined;
  return TRUE;
}

// ---- options

namespace brask_ctrl {

// The user's local application data folder, with its closing separator.
CString LocalAppDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  CString folder;
  if (data != nullptr && *data == '/') {
    folder = data;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home != '/') return CString();
    folder = CString(home) + "/.local/share";
  }
  if (folder[folder.GetLength() - 1] != '/') folder += "/";
  return folder;
}

// Creates a folder and its parents; TRUE when it exists afterwards.
BOOL MakeFolderPath(const CString& folder) {
  for (int i = 1; i <= folder.GetLength(); ++i) {
    if (i < folder.GetLength() && folder[i] != '/') continue;
    const CString part = folder.Left(i);
    const DWORD attrib = GetFileAttributesA(part);
    if (attrib != INVALID_FILE_ATTRIBUTES && (attrib & FILE_ATTRIBUTE_DIRECTORY)) continue;
    if (!CreateDirectoryA(part, nullptr)) return FALSE;
  }
  const DWORD attrib = GetFileAttributesA(folder);
  return attrib != INVALID_FILE_ATTRIBUTES && (attrib & FILE_ATTRIBUTE_DIRECTORY);
}

// The temporary folder becomes company/product/ below the local application
// data folder; unchanged when that cannot be made.
void UsePrivateTempFolder() {
  const CString base = LocalAppDataFolder();
  const CString company = SettingsKeyPart(1);
  const CString product = SettingsKeyPart(2);
  if (base.IsEmpty() || company.IsEmpty() || product.IsEmpty()) return;
  const CString folder = base + company + "/" + product + "/";
  if (!MakeFolderPath(folder)) return;
  CRoSystemEnv* env = roGetSystemEnv();
  if (env == nullptr || !env->SetTempFolder(folder)) return;
  roSetTempPath(env->GetTempFolder());
}

}  // namespace brask_ctrl

void CBraskViewCtrl::SetControlOptions(LONG nNewValue) {
  const DWORD value = DWORD(nNewValue);
  if ((value & kOcxOptPrivateTemp) != 0 && (m_dwControlOptions & kOcxOptPrivateTemp) == 0) UsePrivateTempFolder();
  m_dwControlOptions = value;
  CRoDockManager::SetFloatingToolBarsForbidden((value & kOcxOptFloatBars) == 0);
}

BOOL CBraskViewCtrl::IsFloatingForbidden() { return CRoDockManager::IsFloatingToolBarsForbidden(); }

// ---- drawing

void CBraskViewCtrl::OnDraw(CDC* pdc, const CRect& rcBounds, const CRect& rcInvalid) {
  (void)rcInvalid;
  if (pdc == nullptr || pdc->GetSafeHdc() == nullptr) return;
  const HDC hdc = pdc->GetSafeHdc();
  if (m_pMainFrame != nullptr) {
    PlaceFrame(hdc, rcBounds);
    return;
  }
  if (DrawPreview(hdc, rcBounds)) return;
  // Nothing to show: a placeholder.
  const HPEN pen = CreatePen(PS_SOLID, 1, COLORREF(0xFF0000));
  const HGDIOBJ old = SelectObject(hdc, pen);
  Rectangle(hdc, rcBounds.left, rcBounds.top, rcBounds.right - 1, rcBounds.bottom - 1);
  Ellipse(hdc, rcBounds.left, rcBounds.top, rcBounds.right - 1, rcBounds.bottom - 1);
  SelectObject(hdc, old);
  DeleteObject(pen);
}

BOOL CBraskViewCtrl::OnEraseBkgnd(CDC* pDC) {
  if (pDC == nullptr) return TRUE;
  const int type = GetObjectType(pDC->GetSafeHdc());
  if (type == OBJ_METADC || type == OBJ_ENHMETADC || pDC->IsPrinting()) return TRUE;
  return FALSE;
}

// ---- events of the container

void CBraskViewCtrl::OnSetClientSite() {
  if (GetClientSite() != nullptr && Process().firstInstance) FirstInstanceStartUp();
  COleControl::OnSetClientSite();
}

void CBraskViewCtrl::OnFreezeEvents(BOOL bFreeze) {
  COleControl::OnFreezeEvents(bFreeze);
  if (!bFreeze && !AreEventsFrozen()) FireInitOnce();
}

void CBraskViewCtrl::FireInitOnce() {
  if (m_bInitEventFired || GetEventSinkCount() <= 0 || AreEventsFrozen()) return;
  m_bInitEventFired = 1;
  FireOnAppInitInstance();
}

// ---- the window procedure

LRESULT CBraskViewCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kOcxIdleTimer) {
        OnIdleTick();
        return 0;
      }
      break;
    case WM_CREATE: return OnCreate();
    case WM_DESTROY: return OnDestroy() ? 0 : 1;
    case WM_SIZE: OnSize(UINT(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_MOUSEACTIVATE: return OnMouseActivate(nullptr, LOWORD(lParam), HIWORD(lParam));
    default: break;
  }
  return 0;
}

void CBraskViewCtrl::OnIdleTick() {
  CViewerOCXApp* app = GetOcxApp();
  if (app == nullptr) return;
  if (!m_strPendingSrc.IsEmpty() && m_hWnd != nullptr) {
    const CString name = m_strPendingSrc;
    m_strPendingSrc.Empty();
    OpenSrc(name);
  }
  app->OnIdle(0);
}

void CBraskViewCtrl::OnSize(UINT nType, int cx, int cy) {
  (void)nType;
  (void)cx;
  (void)cy;
  FireOnAppSize();
}

// ---- start-up

void CBraskViewCtrl::FirstInstanceStartUp() {
  OcxProcessState& state = Process();
  if (!state.firstInstance) return;
  if (CViewerOCXApp* app = GetOcxApp()) {
    // Tool bars take each command's image from its registration when they are
    // built, and context menus are built when they open: the first start
    // starts the applications and checks the working folder.
    app->InitApplicationsOnce();
    app->CheckWorkFolder(1);
  }
  state.firstInstance = 0;
}

void CBraskViewCtrl::ReadBaseUrl() {
  CString url;
  if (!GetContainerUrl(url)) return;
  m_strBaseUrl = CutUrlFolder(url);
}

int CBraskViewCtrl::OnCreate() {
  if (Process().firstInstance) FirstInstanceStartUp();
  // Automation finds the control from its window and from its frame's.
  AfxOleRegisterControl(m_hWnd, this);
  CViewerOCXApp* app = GetOcxApp();
  if (app != nullptr && m_pMainFrame == nullptr) {
    // The bar layout a previous run saved is not restored.
    CString key;
    key.Format("Software\\%s\\%s\\BCGWorkspace", static_cast<LPCSTR>(SettingsKeyPart(1)),
               static_cast<LPCSTR>(SettingsKeyPart(2)));
    RegDeleteTreeA(HKEY_CURRENT_USER, key);
    auto* frame = new COcxMainFrame;
    frame->m_pCtrl = this;
    m_pMainFrame = frame;
    if (!frame->LoadFrame(128, 0x50008000, &m_wndSelf)) {
      m_pMainFrame = nullptr;
      frame->m_pCtrl = nullptr;
      delete frame;
    }
  }
  if (m_pMainFrame != nullptr) AfxOleSetParentWindow(m_pMainFrame->m_hWnd, m_hWnd);
  ReadBaseUrl();
  if (m_pMainFrame != nullptr && (m_dwControlOptions & kOcxOptKeepBars) == 0) {
    m_pMainFrame->RecalcLayout();
    if (CRoDockManager* dock = roGetDockManager(m_pMainFrame))
      for (int i = 0; i < dock->GetBarCount(); ++i) dock->GetBar(i)->ShowControlBar(FALSE);
    // The menu bar and the status bar are bars of the frame too.
    m_pMainFrame->ShowMenuBar(FALSE);
    m_pMainFrame->ShowStatusBar(FALSE);
    m_pMainFrame->RecalcLayout();
  }
  if (m_hWnd != nullptr) {
    PostMessageA(m_hWnd, WM_USER + 100, 0, 0);
    SetTimer(m_hWnd, kOcxIdleTimer, kOcxIdlePeriod, nullptr);
  }
  if (app != nullptr) {
    if (m_pMainFrame != nullptr) app->SetMainFrame(m_pMainFrame);
    app->OnIdle(0);
    app->OnIdle(1);
  }
  FireInitOnce();
  return 0;
}

BOOL CBraskViewCtrl::QueryClose() { return m_pMainFrame == nullptr || m_pMainFrame->CanCloseDocuments(); }

BOOL CBraskViewCtrl::OnDestroy() {
  if (m_hWnd != nullptr) {
    KillTimer(m_hWnd, kOcxIdleTimer);
    AfxOleRevokeControl(m_hWnd);
  }
  try {
    if (CRoCommandManager* manager = roGetCommandManager()) manager->TerminateAll();
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  // The frame's drawings close only once every modified one was let go
  // (asked about while the user has control); otherwise the frame stays.
  BOOL closed = TRUE;
  if (m_pMainFrame != nullptr) closed = m_pMainFrame->OnClose();
  FireOnAppExitInstance();
  if (m_pMainFrame != nullptr && closed) {
    COcxMainFrame* frame = m_pMainFrame;
    m_pMainFrame = nullptr;
    frame->m_pCtrl = nullptr;
    delete frame;
  }
  return closed;
}

COcxMainFrame* CBraskViewCtrl::DetachFrame() {
  COcxMainFrame* frame = m_pMainFrame;
  m_pMainFrame = nullptr;
  if (frame != nullptr) frame->m_pCtrl = nullptr;
  return frame;
}

int CBraskViewCtrl::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  (void)pDesktopWnd;
  (void)nHitTest;
  (void)message;
  if (m_pMainFrame != nullptr) ActivateFrame(m_pMainFrame, 0);
  return 0;
}

int CBraskViewCtrl::ActivateFrame(CObject* pWnd, int bChangeDoc) {
  COcxMainFrame* frame = nullptr;
  if (auto* f = dynamic_cast<COcxMainFrame*>(pWnd))
    frame = f;
  else if (auto* c = dynamic_cast<CBraskViewCtrl*>(pWnd))
    frame = c->m_pMainFrame;
  else if (auto* w = dynamic_cast<CWnd*>(pWnd))
    frame = dynamic_cast<COcxMainFrame*>(w->GetTopLevelFrame());
  if (frame == nullptr) return 0;
  return frame->MakeActive(bChangeDoc, dynamic_cast<CView*>(pWnd) != nullptr);
}

CViewerDoc* CBraskViewCtrl::GetDocument() {
  if (m_pMainFrame != nullptr && m_hWnd != nullptr) return m_pMainFrame->GetActiveDocument();
  return m_pDocument;
}

namespace brask_ctrl {

// The frame's caption: its window text on one line in the caption colours,
// in the caption font.
void DrawFrameCaption(HDC hdc, HWND frame, const CRect& strip) {
  const HBRUSH fill = CreateSolidBrush(GetSysColor(COLOR_ACTIVECAPTION));
  FillRect(hdc, &strip, fill);
  DeleteObject(fill);
  char text[512] = {};
  if (frame != nullptr) GetWindowTextA(frame, text, sizeof text);
  if (text[0] == '\0') return;
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  const HFONT font =
      SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) ? CreateFontIndirectA(&metrics.lfCaptionFont) : nullptr;
  const HGDIOBJ oldFont = font != nullptr ? SelectObject(hdc, font) : nullptr;
  SetBkMode(hdc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(hdc, GetSysColor(COLOR_CAPTIONTEXT));
  RECT r = strip;
  r.left += 4;
  DrawTextA(hdc, text, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  SetTextColor(hdc, oldColour);
  if (font != nullptr) {
    SelectObject(hdc, oldFont);
    DeleteObject(font);
  }
}

}  // namespace brask_ctrl

void CBraskViewCtrl::PlaceFrame(HDC hdc, const CRect& rcBounds) {
  if (m_hWnd == nullptr) {
    FillRect(hdc, &rcBounds, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return;
  }
  CRect place(0, 0, rcBounds.Width(), rcBounds.Height());
  if (m_bOwnerDrawCaption && !m_bCaptionVisible) place.top -= GetSystemMetrics(SM_CYCAPTION);
  // A frame inside the control's window has no title bar of its own: its
  // caption, when shown, is drawn above it and the frame sits below.
  const int caption = !m_bOwnerDrawCaption && m_bCaptionVisible ? GetSystemMetrics(SM_CYCAPTION) : 0;
  if (caption > 0) {
    place.top += caption;
    DrawFrameCaption(hdc, m_pMainFrame->m_hWnd,
                     CRect(rcBounds.left, rcBounds.top, rcBounds.right, rcBounds.top + caption));
  }
  if (m_pMainFrame->m_hWnd != nullptr)
    SetWindowPos(m_pMainFrame->m_hWnd, nullptr, place.left, place.top, place.Width(), place.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  if (m_pMainFrame->m_hWnd == nullptr || !IsWindowVisible(m_pMainFrame->m_hWnd))
    FillRect(hdc, &rcBounds, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

BOOL CBraskViewCtrl::DrawPreview(HDC hdc, const CRect& rcBounds) {
  CRoFig* fig = m_pDocument != nullptr ? m_pDocument->GetFig() : nullptr;
  CRoFigInt* figInt = fig != nullptr ? fig->GetFigInt() : nullptr;
  CRoViewCtrl* vc = fig != nullptr ? fig->GetViewCtrl() : nullptr;
  if (figInt == nullptr || vc == nullptr) return FALSE;
  // The active view shows its own area over the bounds; without one a new
  // view shows the whole drawing.
  CRoView* view = vc->GetView(vc->GetActive());
  DRect area{};
  if (view == nullptr) {
    int number = 0;
    while (vc->GetView(number) != nullptr) ++number;
    const int pos = vc->Add(nullptr, number);
    view = pos >= 0 ? vc->GetAt(pos) : nullptr;
    if (view == nullptr) return FALSE;
    figInt->GetArea(&area);
  } else {
    view->GetArea(nullptr, &area, nullptr, 0);
  }
  const RECT bounds = rcBounds;
  view->SetArea(&bounds, &area, nullptr, 0);
  vc->SetActive(view);

  ColorInfo colours{};
  figInt->GetColorInfo(&colours);
  const int textLimit = CRoView::GetTextDrawLimit();
  const COLORREF paper = CRoViewCtrl::GetPaperColor();
  CRoView::SetTextDrawLimit(0);
  if ((m_dwControlOptions & kOcxOptPreviewMono) != 0) {
    ColorInfo mono = colours;
    const int white = mono.systemPen[0].color;
    for (int i = 0; i < 256; ++i) mono.palette[i] = i == white ? 0x00FFFFFF : 0;
    figInt->SetColorInfo(&mono);
  }
  DrawInfo shown{};
  figInt->GetDrawInfo(&shown);
  DrawInfo preview = shown;
  preview.flags &= ~DRAWINFO_GRID;
  if ((m_dwControlOptions & kOcxOptPreviewFlag8) != 0) preview.flags &= DRAWINFO_BACK;
  figInt->SetDrawInfo(&preview);

  fig->Preview(hdc, &bounds, int(0xA5A5000Fu), nullptr);

  figInt->SetDrawInfo(&shown);
  figInt->SetColorInfo(&colours);
  CRoViewCtrl::SetPaperColor(paper);
  CRoView::SetTextDrawLimit(textLimit);
  return TRUE;
}

void CBraskViewCtrl::OpenSrc(LPCSTR lpszName) {
  CString name = lpszName != nullptr ? lpszName : "";
  CString page;
  GetContainerUrl(page);
  const CString root = GetClientSite() != nullptr ? GetClientSite()->GetRootUrl() : CString();
  CViewerOCXApp* app = GetOcxApp();
  if (ResolveSrcName(name, page, m_strBaseUrl, root, IsRestricted()) && !name.IsEmpty() && app != nullptr) {
    CStringArray names;
    names.Add(name);
    ++m_nOpening;
    const int opened = app->OpenFiles(names, m_pMainFrame);
    --m_nOpening;
    if (opened > 0) {
      m_strSrc = name;
      m_pDocument = dynamic_cast<CViewerDoc*>(app->GetLastOpenDocument());
    }
  }
  Process().candidate = nullptr;
  SetModifiedFlag();
}

// ---- keyboard and bars

BOOL CBraskViewCtrl::PreTranslateMessage(MSG* pMsg) {
  if (pMsg == nullptr || m_pMainFrame == nullptr || pMsg->message < WM_KEYDOWN || pMsg->message > 0x0109)
    return FALSE;
  // A key goes to the window that has the focus.
  if (HWND focus = GetFocus()) pMsg->hwnd = focus;
  if (pMsg->hwnd == m_hWnd) return FALSE;
  // The window system has already offered the key to the module's message
  // filter and the command manager (the frame's accelerators and the
  // commands' keys) before it reached here: it goes on to its window.
  return FALSE;
}

void CBraskViewCtrl::OnShowToolBars() {
  if (m_pMainFrame != nullptr) m_pMainFrame->RefreshMenuBar();
}
