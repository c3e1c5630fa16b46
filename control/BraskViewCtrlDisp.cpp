// The control's dispatch interface: access to the running drawing and to the
// running event command's objects, the event channel's properties, documents,
// the user command mode, bars, saved bar layouts, late-bound calls and the
// registry import.
#include <dlfcn.h>

#include <cstring>
#include <vector>

#include "Aut/AutRoCommandManager.h"
#include "Aut/AutRoFile.h"
#include "Aut/AutRoNavi.h"
#include "Aut/AutRoPrinterInfo.h"
#include "Aut/AutRoProperty.h"
#include "Aut/AutRoServer.h"
#include "Aut/AutRoSupport.h"
#include "BraskViewCtrl.h"
#include "OcxApplication.h"
#include "OcxEventApp.h"
#include "OcxEventCommand.h"
#include "OcxMainFrame.h"
#include "OcxRegistryImport.h"
#include "ViewerDoc.h"
#include "ViewerOCXApp.h"
#include "automation/AutRoCollection.h"
#include "automation/AutRoDtChar.h"
#include "automation/AutRoFig.h"
#include "automation/AutRoFigManager.h"
#include "automation/AutRoRubber.h"
#include "automation/AutRoWorkDtb.h"
#include "automation/RoCmdTarget.h"
#include "command/RoApp.h"
#include "command/RoCadCommand.h"
#include "command/RoCommandManager.h"
#include "command/RoNavi.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "gdi/wingdi.h"
#include "printer/RoPrinterInfo.h"
#include "search/RoDrag.h"
#include "settings/RoRegistry.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"
#include "ui/uidock.h"
#include "ui/uiwnd.h"
#include "view/RoRubber.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "win/winfile.h"
#include "win/winversion.h"

using brask::aut::HandOut;
using brask::aut::HandOutOr503;
using brask::aut::TryNew;

namespace {

// Command ids the frame is sent.
constexpr UINT kPrintDirect = 44939;
constexpr UINT kPrintSetup = 44940;
constexpr UINT kPrintOut = 44942;
constexpr UINT kPlotOut = 44947;
constexpr UINT kPlotSetup = 44948;
constexpr UINT kAppAbout = 57664;
constexpr UINT kMdiTabsShow = 58914;
// The standard id of the about box method.
constexpr DISPID kDispidAboutBox = -552;

// The bits of the operation word a host may set.
constexpr LONG kOperationMask = 0x7070;
// Longest texts taken from a host for names of settings keys and bars.
constexpr size_t kKeyNameLimit = 255;
// The profile's value that names the version of the control that saved its bar layout.
constexpr char kStateVersionValue[] = "StateVersionNo";

// The running event command: the active command, or the launcher of the
// active command server; only the control's event command counts.
COcxEventCommand* RunningEventCommand() {
  CRoCommandManager* manager = roGetCommandManager();
  CRoCommand* command = manager != nullptr ? manager->GetActiveCommand() : nullptr;
  if (command != nullptr && !command->IsKindOf(RUNTIME_CLASS(COcxEventCommand)) &&
      command->GetCommandClient() != nullptr)
    command = command->GetCommandClient();
  if (command == nullptr || !command->IsKindOf(RUNTIME_CLASS(COcxEventCommand))) return nullptr;
  return static_cast<COcxEventCommand*>(command);
}

// The event application whose sub-menu ids the host reserves.
CRoApp* EventApp() { return &COcxEventApp::GetEventApp(); }

// A new wrapper of W over an object of the event command, entered in the live map; null without the object.
template <class W, class T, class... A>
IDispatch* WrapPart(T* part, A... args) {
  return part != nullptr ? HandOut(TryNew<W>(part, args...)) : nullptr;
}

// Operation flags that follow the navigation's snap target.
LONG TargetFlags(unsigned short target) {
  static const struct {
    unsigned short bits;
    LONG flag;
  } kTargetFlags[] = {{0x1, 0x1}, {0x2, 0x2}, {0x4, 0x4}, {0x11, 0x101}, {0x9, 0x201}, {0x20, 0x400}};
  LONG flags = 0;
  for (const auto& t : kTargetFlags)
    if ((target & t.bits) == t.bits) flags |= t.flag;
  return flags;
}

// The wrapper behind a dispatch only when it is one the live map holds:
// handed out by this process's wrappers, not merely an object of ours.
CCmdTarget* IssuedWrapper(IDispatch* pDispatch) {
  CCmdTarget* target = CAutRoCollection::Find(pDispatch, nullptr);
  return target != nullptr && CAutRoCollection::Find(target) == pDispatch ? target : nullptr;
}

// Classes a restricted control does not create: files, the support object
// and objects that write settings or files.
bool RestrictedClass(const CCmdTarget* target) {
  CRuntimeClass* const kRefused[] = {
      RUNTIME_CLASS(CAutComFileDialog),  RUNTIME_CLASS(CAutRoArchive),      RUNTIME_CLASS(CAutRoFileBrowser),
      RUNTIME_CLASS(CAutRoVirtualFile),  RUNTIME_CLASS(CAutRoSupport),      RUNTIME_CLASS(CAutRoPrinterInfo),
      RUNTIME_CLASS(CAutRoPlotterInfo),  RUNTIME_CLASS(CAutRoPlotterDevice), RUNTIME_CLASS(CAutRoPaperInfo),
      RUNTIME_CLASS(CAutRoFig),          RUNTIME_CLASS(CAutRoFigManager),   RUNTIME_CLASS(CAutRoConverter),
      RUNTIME_CLASS(CAutRoDtPicture),
  };
  for (CRuntimeClass* cls : kRefused)
    if (target->IsKindOf(cls)) return true;
  return false;
}

// The company and the product of the settings key "software\<company>\<product>\".
void RegistryNames(CString* company, CString* product) {
  CString root = roGetRegistryRoot();
  const int start = root.Find('\\') + 1;
  root = root.Mid(start);
  const int split = root.Find('\\');
  *company = split >= 0 ? root.Left(split) : root;
  *product = split >= 0 ? root.Mid(split + 1) : CString();
  if (!product->IsEmpty() && product->Right(1) == "\\") *product = product->Left(product->GetLength() - 1);
}

// A name for a settings key given by a host: bounded, no control character.
bool AcceptableKeyText(const char* text) {
  const size_t length = std::strlen(text);
  if (length > kKeyNameLimit) return false;
  for (size_t i = 0; i < length; ++i)
    if (static_cast<unsigned char>(text[i]) < 0x20) return false;
  return true;
}

// The control module's file version as major * 100 + minor * 10 + the third
// number; 0 when the module has no version record.
LONG OcxStateVersion() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&OcxStateVersion), &info) == 0 || info.dli_fname == nullptr) return 0;
  const std::string file = brask::ApiPath(info.dli_fname);
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(file.c_str(), &handle);
  if (size == 0) return 0;
  std::vector<BYTE> block(size);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfoA(file.c_str(), handle, size, block.data()) ||
      !VerQueryValueA(block.data(), "\\", reinterpret_cast<LPVOID*>(&fixed), &length) || fixed == nullptr)
    return 0;
  return LONG(HIWORD(fixed->dwFileVersionMS) * 100 + LOWORD(fixed->dwFileVersionMS) * 10 +
              HIWORD(fixed->dwFileVersionLS));
}

// While a SaveState or LoadState runs, the profile name is the key given.
class ProfileOverride {
 public:
  explicit ProfileOverride(const char* key) {
    RegistryNames(&m_company, &m_product);
    m_bActive = key != nullptr && *key != 0;
    if (m_bActive) roSetRegistryProfile(m_company, key);
  }
  ~ProfileOverride() {
    if (m_bActive) roSetRegistryProfile(m_company, m_product);
  }
  ProfileOverride(const ProfileOverride&) = delete;
  ProfileOverride& operator=(const ProfileOverride&) = delete;

 private:
  CString m_company, m_product;
  bool m_bActive = false;
};

// The names hosts give the status bar and the menu bar (its title "Menu Bar"
// up to the first blank).
constexpr char kStatusBarName[] = "ステータス";
constexpr char kMenuBarName[] = "Menu";

// A bar's name as hosts know it: its caption, with the standard bars' names
// in Japanese, cut before the first space.
CString BarName(const CRoControlBar* bar) {
  CString name = bar->GetCaption();
  if (name == "Standard") name = "標準";
  const int space = name.Find(' ');
  return space >= 0 ? name.Left(space) : name;
}

// A position argument: present when neither empty nor the error value and a 4-byte integer.
bool PositionArg(const VARIANT& v, LONG* out) {
  const VARIANT* p = &v;
  if (p->vt == (VT_BYREF | VT_VARIANT) && p->pvarVal != nullptr) p = p->pvarVal;
  if (p->vt == VT_EMPTY || p->vt == VT_ERROR) return false;
  VARIANT number;
  VariantInit(&number);
  const bool ok = SUCCEEDED(VariantChangeType(&number, p, 0, VT_I4));
  if (ok) *out = number.lVal;
  VariantClear(&number);
  return ok;
}

// The dock bar a side word names; 0 for none.
int DockBarOfSide(const CString& side) {
  if (side.CompareNoCase("Top") == 0) return AFX_IDW_DOCKBAR_TOP;
  if (side.CompareNoCase("Bottom") == 0) return AFX_IDW_DOCKBAR_BOTTOM;
  if (side.CompareNoCase("Right") == 0) return AFX_IDW_DOCKBAR_RIGHT;
  if (side.CompareNoCase("Left") == 0) return AFX_IDW_DOCKBAR_LEFT;
  return 0;
}

// Whether the system writes drawings of the name's type: a converter that
// saves that name, or the native format (".zpw").
bool HasWriterFor(const char* name) {
  CRoFigManager* figures = roGetFigManager();
  if (figures != nullptr && figures->IsFigFile(name, CRoFigManager::CONV_SAVE, nullptr)) return true;
  const CString path(name);
  const int dot = path.ReverseFind('.');
  return dot > path.ReverseFind('/') && dot > path.ReverseFind('\\') && path.Mid(dot).CompareNoCase(".zpw") == 0;
}

bool IsCheck(const CString& status) { return status.CompareNoCase("Check") == 0 || status.CompareNoCase("Test") == 0; }

// Whether the frame ticks one of its own commands.
BOOL FrameCommandChecked(COcxMainFrame* frame, UINT nID) {
  CCmdUI state;
  state.m_nID = nID;
  frame->OnUpdateCommand(&state);
  return state.m_nCheck == 1;
}

}  // namespace

// Positions in the table are the DISPIDs; 42 stays unused.
BEGIN_DISPATCH_MAP(CBraskViewCtrl, COleControl)
  DISP_PROPERTY_RO("ObjTypeName", GetObjTypeName, VT_BSTR)
  DISP_PROPERTY_RO("roFig", GetroFig, VT_DISPATCH)
  DISP_PROPERTY_RO("roNavi", GetroNavi, VT_DISPATCH)
  DISP_PROPERTY_RO("roDrag", GetroDrag, VT_DISPATCH)
  DISP_PROPERTY_RO("roRubber", GetroRubber, VT_DISPATCH)
  DISP_PROPERTY_RO("roFigInt", GetroFigInt, VT_DISPATCH)
  DISP_PROPERTY_RO("roInputDtb", GetroInputDtb, VT_DISPATCH)
  DISP_PROPERTY_RO("roRecogDtb", GetroRecogDtb, VT_DISPATCH)
  DISP_PROPERTY_RO("roProperty", GetroProperty, VT_DISPATCH)
  DISP_PROPERTY_RO("roCommandManager", GetroCommandManager, VT_DISPATCH)
  DISP_PROPERTY("Operation", GetOperation, SetOperation, VT_I4)
  DISP_PROPERTY("EnableEvents", GetEnableEvents, SetEnableEvents, VT_I4)
  DISP_PROPERTY("EventResult", GetEventResult, SetEventResult, VT_I4)
  DISP_PROPERTY("MouseCursor", GetMouseCursor, SetMouseCursor, VT_I4)
  DISP_PROPERTY("MouseCapture", GetMouseCapture, SetMouseCapture, VT_BOOL)
  DISP_PROPERTY_RO("roApplication", GetroApplication, VT_DISPATCH)
  DISP_PROPERTY("Profile", GetProfile, SetProfile, VT_BSTR)
  DISP_PROPERTY("URL", GetURL, OpenSrc, VT_BSTR)
  DISP_FUNCTION("DoExit", DoExit, VT_BOOL, VTS())
  DISP_FUNCTION("SetStatusString", SetStatusString, VT_EMPTY, VTS(VT_BSTR))
  DISP_FUNCTION("OutputInfoString", OutputInfoString, VT_EMPTY, VTS(VT_BSTR, VT_I4))
  DISP_FUNCTION("RedrawUI", RedrawUI, VT_EMPTY, VTS(VT_I4))
  DISP_FUNCTION("CreateSvCommand", CreateSvCommand, VT_DISPATCH, VTS(VT_BSTR))
  DISP_FUNCTION("LaunchServer", LaunchServer, VT_BOOL, VTS(VT_I4, VT_DISPATCH))
  DISP_FUNCTION("GetOperationIndex", GetOperationIndex, VT_I4, VTS())
  DISP_FUNCTION("SetOperationIndex", SetOperationIndex, VT_I4, VTS(VT_I4))
  DISP_FUNCTION("CreateElement", CreateElement, VT_DISPATCH, VTS(VT_BSTR))
  DISP_FUNCTION("LoadDocument", LoadDocument, VT_BOOL, VTS(VT_BSTR))
  DISP_FUNCTION("NewDocument", NewDocument, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("SaveDocument", SaveDocument, VT_BOOL, VTS())
  DISP_FUNCTION("SaveAsDocument", SaveAsDocument, VT_BOOL, VTS(VT_BSTR))
  DISP_FUNCTION("DrawDocument", DrawDocument, VT_BOOL, VTS(VT_I4, VT_I4, VT_I4, VT_I4))
  DISP_FUNCTION("PrintDocument", PrintDocument, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("PlotDocument", PlotDocument, VT_BOOL, VTS(VT_I4))
  DISP_FUNCTION("SelectDocument", SelectDocument, VT_DISPATCH, VTS(VT_DISPATCH))
  DISP_FUNCTION("SetUserCommandMode", SetUserCommandMode, VT_I4, VTS())
  DISP_FUNCTION("SetFocusToView", SetFocusToView, VT_EMPTY, VTS())
  DISP_FUNCTION_OPT("ShowControlBar", ShowControlBar, VT_BOOL, VTS(VT_BSTR, VT_BSTR, VT_VARIANT, VT_VARIANT), 2)
  DISP_FUNCTION("SaveState", SaveState, VT_BOOL, VTS(VT_BSTR, VT_BSTR))
  DISP_FUNCTION("LoadState", LoadState, VT_BOOL, VTS(VT_BSTR, VT_BSTR))
  DISP_FUNCTION("GetParentURL", GetParentURL, VT_BSTR, VTS())
  DISP_DEFVALUE("ObjTypeName")
  DISP_PROPERTY("ControlOptions", GetControlOptions, SetControlOptions, VT_I4)
  DISP_PROPERTY("AppSubMenuReserveCount", GetAppSubMenuReserveCount, SetAppSubMenuReserveCount, VT_I4)
  DISP_PROPERTY_RO("AppSubMenuRangeFirst", GetAppSubMenuRangeFirst, VT_I4)
  DISP_PROPERTY_RO("AppSubMenuRangeLast", GetAppSubMenuRangeLast, VT_I4)
  DISP_FUNCTION("TemplateCheck", TemplateCheck, VT_BOOL, VTS(VT_I4, VT_I4, VT_I4, VT_I4, VT_I4))
  DISP_FUNCTION("SetCommandName", SetCommandName, VT_EMPTY, VTS(VT_BSTR))
  DISP_PROPERTY("ElemAttrStyle", GetElemAttrStyle, SetElemAttrStyle, VT_I4)
  DISP_FUNCTION_OPT("mInvoke", mInvoke, VT_VARIANT,
                    VTS(VT_VARIANT, VT_BSTR, VT_VARIANT, VT_VARIANT, VT_VARIANT, VT_VARIANT, VT_VARIANT, VT_VARIANT), 6)
  DISP_FUNCTION("mRelease", mRelease, VT_I4, VTS(VT_DISPATCH))
  DISP_FUNCTION("LoadRegistryFromFile", LoadRegistryFromFile, VT_BOOL, VTS(VT_BSTR, VT_BSTR))
  DISP_FUNCTION("SetPathName", SetPathName, VT_BOOL, VTS(VT_BSTR))
  DISP_PROPERTY("AcceleratorHandle", GetAcceleratorHandle, SetAcceleratorHandle, VT_I4)
  DISP_FUNCTION("GetIDispatch", GetIDispatchMember, VT_DISPATCH, VTS())
  DISP_FUNCTION("GetFrameWnd", GetFrameWnd, VT_DISPATCH, VTS())
  DISP_FUNCTION("GetWnd", GetWnd, VT_DISPATCH, VTS())
  DISP_FUNCTION("ResetMenu", ResetMenu, VT_BOOL, VTS())
  DISP_PROPERTY("EventParam", GetEventParam, SetEventParam, VT_VARIANT)
  [] {
    brask::DispEntry about = brask::DispMethod<&ThisClass::AboutBox>("AboutBox", VT_EMPTY, VTS());
    about.id = kDispidAboutBox;
    return about;
  }(),
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

// ---------------------------------------------------------------------------
// Objects of the drawing, the event command and the manager

BSTR CBraskViewCtrl::GetObjTypeName() { return brask::aut::TypeName("DravelinCtrl"); }

IDispatch* CBraskViewCtrl::GetroFig() {
  CViewerDoc* doc = GetDocument();
  CRoFig* fig = doc != nullptr ? doc->GetFig() : nullptr;
  return fig != nullptr ? HandOutOr503(TryNew<CAutRoFig>(fig, 0)) : nullptr;
}

IDispatch* CBraskViewCtrl::GetroNavi() {
  CCadCommand* command = RunningEventCommand();
  return command != nullptr ? WrapPart<CAutRoNavi>(command->GetNavi(), static_cast<CCadCommand*>(command)) : nullptr;
}

IDispatch* CBraskViewCtrl::GetroDrag() {
  CCadCommand* command = RunningEventCommand();
  CRoDrag* drag = command != nullptr ? command->GetDrag() : nullptr;
  if (drag == nullptr) return nullptr;
  return HandOut(TryNew<CAutRoDrag>(brask::aut::RenewToken(&m_lDragToken, drag, CAutRoDrag::kTokenKind)));
}

IDispatch* CBraskViewCtrl::GetroRubber() {
  CCadCommand* command = RunningEventCommand();
  CRoRubber* rubber = command != nullptr ? command->GetRubber() : nullptr;
  if (rubber == nullptr) return nullptr;
  return HandOut(TryNew<CAutRoRubber>(brask::aut::RenewToken(&m_lRubberToken, rubber, CAutRoRubber::kTokenKind)));
}

IDispatch* CBraskViewCtrl::GetroFigInt() {
  CCadCommand* command = RunningEventCommand();
  CRoFig* fig = command != nullptr ? command->GetFig(nullptr) : nullptr;
  return WrapPart<CAutRoFigInt>(fig != nullptr ? fig->GetFigInt() : nullptr);
}

IDispatch* CBraskViewCtrl::GetroInputDtb() {
  CCadCommand* command = RunningEventCommand();
  return WrapPart<CAutRoInputDtb>(command != nullptr ? command->GetInputDtb() : nullptr);
}

IDispatch* CBraskViewCtrl::GetroRecogDtb() {
  CCadCommand* command = RunningEventCommand();
  return WrapPart<CAutRoWorkDtb>(command != nullptr ? command->GetWorkDtb() : nullptr, FALSE);
}

IDispatch* CBraskViewCtrl::GetroProperty() {
  CCadCommand* command = RunningEventCommand();
  return WrapPart<CAutRoProperty>(command != nullptr ? command->GetProperties() : nullptr);
}

IDispatch* CBraskViewCtrl::GetroCommandManager() {
  // Not entered in the live map: its one reference goes to the caller.
  CAutRoCommandManager* wrapper = TryNew<CAutRoCommandManager>(roGetCommandManager());
  if (wrapper == nullptr) brask::aut::Throw503();
  return wrapper->GetIDispatch(FALSE);
}

IDispatch* CBraskViewCtrl::GetroApplication() {
  // A new application object on every read, aiming at this control's frame.
  CViewerOCXApp* app = GetOcxApp();
  if (app != nullptr && m_pMainFrame != nullptr) app->SetMainFrame(m_pMainFrame);
  return brask::aut::HandOutOr503(brask::aut::TryNew<COcxApplication>());
}

void CBraskViewCtrl::ReleaseCommandTokens() { brask::aut::ReleaseTokens({&m_lRubberToken, &m_lDragToken}); }

// ---------------------------------------------------------------------------
// The event command's operation and the event channel

LONG CBraskViewCtrl::GetOperation() {
  CCadCommand* command = RunningEventCommand();
  if (command == nullptr) return 0;
  int flags = 0;
  command->GetOperation(&flags, nullptr, nullptr);
  return LONG(flags) & kOperationMask;
}

void CBraskViewCtrl::SetOperation(LONG nNewValue) {
  CCadCommand* command = RunningEventCommand();
  if (command == nullptr) return;
  CRoNavi* navi = command->GetNavi();
  unsigned long kinds = 0, level = 0;
  const unsigned short target = navi != nullptr ? navi->GetTarget(&kinds, &level) : 0;
  const int maskWasOn = navi != nullptr ? navi->IsElemMaskEnable() : 0;
  command->SetOperation(int((nNewValue & kOperationMask) | TargetFlags(target)), int(kinds), int(level));
  if (maskWasOn && navi != nullptr) navi->ElemMaskEnable(maskWasOn);
  SetModifiedFlag();
}

LONG CBraskViewCtrl::GetEnableEvents() { return m_nEnableEvents; }
void CBraskViewCtrl::SetEnableEvents(LONG nNewValue) { m_nEnableEvents = nNewValue; }
LONG CBraskViewCtrl::GetEventResult() { return m_nEventResult; }
void CBraskViewCtrl::SetEventResult(LONG nNewValue) { m_nEventResult = nNewValue; }

LONG CBraskViewCtrl::GetMouseCursor() { return LONG(reinterpret_cast<UINT_PTR>(m_hMouseCursor)); }

void CBraskViewCtrl::SetMouseCursor(LONG nNewValue) {
  m_hMouseCursor = reinterpret_cast<HCURSOR>(UINT_PTR(ULONG(nNewValue)));
  if (m_hMouseCursor != nullptr) ::SetCursor(m_hMouseCursor);
}

BOOL CBraskViewCtrl::GetMouseCapture() {
  CView* view = m_pMainFrame != nullptr ? m_pMainFrame->GetActiveView() : nullptr;
  const HWND capture = ::GetCapture();
  return view != nullptr && capture != nullptr && capture == view->GetSafeHwnd();
}

void CBraskViewCtrl::SetMouseCapture(BOOL bNewValue) {
  CView* view = m_pMainFrame != nullptr ? m_pMainFrame->GetActiveView() : nullptr;
  if (bNewValue && view != nullptr && view->GetSafeHwnd() != nullptr && RunningEventCommand() != nullptr)
    ::SetCapture(view->GetSafeHwnd());
  else
    ::ReleaseCapture();
}

VARIANT CBraskViewCtrl::GetEventParam() {
  VARIANT copy;
  VariantInit(&copy);
  VariantCopy(&copy, &m_varEventParam);
  return copy;
}

void CBraskViewCtrl::SetEventParam(const VARIANT& newValue) {
  VariantClear(&m_varEventParam);
  VariantCopy(&m_varEventParam, &newValue);
}

// ---------------------------------------------------------------------------
// Settings, source and options

BSTR CBraskViewCtrl::GetProfile() {
  CString company, product;
  if (GetOcxApp() != nullptr) RegistryNames(&company, &product);
  return brask::aut::TypeName(product);
}

void CBraskViewCtrl::SetProfile(const char* lpszNewValue) {
  if (GetOcxApp() == nullptr || lpszNewValue == nullptr || *lpszNewValue == 0) return;
  if (!AcceptableKeyText(lpszNewValue)) return;
  CString company, product;
  RegistryNames(&company, &product);
  roSetRegistryProfile(company, lpszNewValue);
  SetModifiedFlag();
}

BSTR CBraskViewCtrl::GetURL() { return brask::aut::TypeName(m_strSrc); }

LONG CBraskViewCtrl::GetControlOptions() { return LONG(m_dwControlOptions); }

LONG CBraskViewCtrl::GetAppSubMenuReserveCount() {
  CRoApp* app = EventApp();
  return app != nullptr ? app->GetSubMenuReserveCount(nullptr, nullptr) : 0;
}

void CBraskViewCtrl::SetAppSubMenuReserveCount(LONG nNewValue) {
  if (CRoApp* app = EventApp()) app->SetSubMenuReserveCount(int(nNewValue));
}

LONG CBraskViewCtrl::GetAppSubMenuRangeFirst() {
  int first = -1, last = -1;
  if (CRoApp* app = EventApp()) app->GetSubMenuReserveCount(&first, &last);
  return first;
}

LONG CBraskViewCtrl::GetAppSubMenuRangeLast() {
  int first = -1, last = -1;
  if (CRoApp* app = EventApp()) app->GetSubMenuReserveCount(&first, &last);
  return last;
}

LONG CBraskViewCtrl::GetAcceleratorHandle() {
  return m_pMainFrame != nullptr ? LONG(reinterpret_cast<UINT_PTR>(m_pMainFrame->m_hAccelTable)) : 0;
}

void CBraskViewCtrl::SetAcceleratorHandle(LONG nNewValue) {
  if (m_pMainFrame != nullptr) m_pMainFrame->m_hAccelTable = reinterpret_cast<HACCEL>(UINT_PTR(ULONG(nNewValue)));
}

LONG CBraskViewCtrl::GetElemAttrStyle() {
  CCadCommand* command = RunningEventCommand();
  return command != nullptr ? LONG(command->GetAttrStyle()) : 0;
}

void CBraskViewCtrl::SetElemAttrStyle(LONG nNewValue) {
  if (CCadCommand* command = RunningEventCommand()) command->SetAttrStyle(DWORD(nNewValue));
}

// ---------------------------------------------------------------------------
// The event command

BOOL CBraskViewCtrl::DoExit() {
  CCadCommand* command = RunningEventCommand();
  return command != nullptr ? command->DoExit() : 0;
}

void CBraskViewCtrl::SetStatusString(const char* strStatusString) {
  if (CCadCommand* command = RunningEventCommand())
    command->SetStatusString(strStatusString);
  else if (CRoCommandManager* manager = roGetCommandManager())
    manager->OnOutputStatusString(strStatusString, 0);
}

void CBraskViewCtrl::OutputInfoString(const char* strMessage, LONG nMode) {
  if (CCadCommand* command = RunningEventCommand())
    command->OutputInfoString(strMessage, nMode);
  else if (CRoCommandManager* manager = roGetCommandManager())
    manager->OnOutputInfoString(strMessage, 0);
}

void CBraskViewCtrl::RedrawUI(LONG nType) {
  if (nType < 0)
    for (CBraskViewCtrl* ctrl : Instances()) ctrl->InvalidateControl(nullptr, TRUE);
  if (CRoCommandManager* manager = roGetCommandManager()) manager->OnNotifyUIControl(int(nType), 1, 0);
}

IDispatch* CBraskViewCtrl::CreateSvCommand(const char* svCommandName) {
  CCadCommand* command = RunningEventCommand();
  if (command == nullptr) return nullptr;
  const CString name(svCommandName);
  CCmdTarget* made = nullptr;
  if (name.CompareNoCase("AutRoSvGroup") == 0) {
    made = TryNew<CAutRoSvGroup>();
  } else if (name.CompareNoCase("AutRoSvYesNo") == 0) {
    made = TryNew<CAutRoSvYesNo>();
  } else if (name.CompareNoCase("AutRoSvSchLoop") == 0) {
    CAutRoSvSchLoop* loop = TryNew<CAutRoSvSchLoop>();
    CRoFig* fig = command->GetFig(nullptr);
    if (loop != nullptr && fig != nullptr && fig->GetFigInt() != nullptr)
      loop->SetErrDist(fig->GetFigInt()->GetErrorDist());
    made = loop;
  }
  return HandOut(made);
}

BOOL CBraskViewCtrl::LaunchServer(LONG pID, IDispatch* SvCommand) {
  CCadCommand* command = RunningEventCommand();
  CCmdTarget* wrapper = IssuedWrapper(SvCommand);
  if (command == nullptr || wrapper == nullptr) return 0;
  if (!wrapper->IsKindOf(RUNTIME_CLASS(CAutRoSvGroup)) && !wrapper->IsKindOf(RUNTIME_CLASS(CAutRoSvSchLoop)) &&
      !wrapper->IsKindOf(RUNTIME_CLASS(CAutRoSvYesNo)))
    return 0;
  brask::aut::LaunchSvCommand(command, int(pID), SvCommand);
  return 1;
}

LONG CBraskViewCtrl::GetOperationIndex() {
  CCadCommand* command = RunningEventCommand();
  return command != nullptr ? command->GetOpIndex() : 0;
}

LONG CBraskViewCtrl::SetOperationIndex(LONG nOpIndex) {
  CCadCommand* command = RunningEventCommand();
  return command != nullptr ? command->InitOperation(int(nOpIndex)) : 0;
}

IDispatch* CBraskViewCtrl::CreateElement(const char* lpszAutName) {
  CCmdTarget* made = CAutRoCollection::CreateAutObject(lpszAutName);
  if (made != nullptr && IsRestricted() && RestrictedClass(made)) {
    made->ExternalRelease();
    return nullptr;
  }
  return HandOut(made);
}

LONG CBraskViewCtrl::SetUserCommandMode() {
  m_nEventResult = 1;
  CRoCommandManager* manager = roGetCommandManager();
  CRoCommand* made = manager != nullptr ? manager->CreateCommand(COcxEventCommand::GetRuntime()) : nullptr;
  if (made == nullptr || !made->IsKindOf(RUNTIME_CLASS(COcxEventCommand))) {
    delete made;
    return -9;
  }
  static_cast<COcxEventCommand*>(made)->SetControl(this);
  manager->Launch(made, 0);
  return 0;
}

BOOL CBraskViewCtrl::TemplateCheck(LONG nRuleElemType, LONG Pen, LONG ColorNo, LONG LineStyle, LONG bMsgDisp) {
  CCadCommand* command = RunningEventCommand();
  if (command == nullptr) return 0;
  return command->TemplateCheck(int(nRuleElemType), int(Pen), int(ColorNo), int(LineStyle), 0, bMsgDisp) != 0;
}

void CBraskViewCtrl::SetCommandName(const char* szCommandName) {
  if (szCommandName == nullptr || std::strncmp(szCommandName, "@TEST", 5) == 0) return;
  if (COcxEventCommand* command = RunningEventCommand()) command->SetCommandName(szCommandName);
}

// ---------------------------------------------------------------------------
// Documents

BOOL CBraskViewCtrl::LoadDocument(const char* lpszFileName) {
  std::string name;
  if (!ostrel::DecodeOcxFileName(lpszFileName, &name)) return 0;
  if (m_pMainFrame != nullptr) m_pMainFrame->MakeActive(FALSE);
  if (CRoCommandManager* manager = roGetCommandManager()) manager->TerminateAll();
  CViewerOCXApp* app = GetOcxApp();
  if (app == nullptr) return 0;
  app->SetMainFrame(m_pMainFrame);
  if (!name.empty() || m_pMainFrame == nullptr) {
    ++m_nOpening;
    CDocument* doc = app->OpenDocumentFile(name.c_str());
    --m_nOpening;
    m_pDocument = dynamic_cast<CViewerDoc*>(doc);
  } else {
    m_pMainFrame->OnFileOpen();
  }
  return 1;
}

BOOL CBraskViewCtrl::NewDocument(LONG bTemplate) {
  (void)bTemplate;
  if (CRoCommandManager* manager = roGetCommandManager()) manager->TerminateAll();
  return 1;
}

BOOL CBraskViewCtrl::SaveDocument() {
  CViewerDoc* doc = GetDocument();
  CRoFig* fig = doc != nullptr ? doc->GetFig() : nullptr;
  if (fig == nullptr) return 0;
  const CString path = fig->GetPathName();
  return SaveAsDocument(path);
}

BOOL CBraskViewCtrl::SaveAsDocument(const char* lpszFileName) {
  if (CRoCommandManager* manager = roGetCommandManager()) manager->TerminateAll();
  if (m_pMainFrame == nullptr) return 0;
  std::string name;
  if (!ostrel::DecodeOcxFileName(lpszFileName, &name)) return 0;
  CViewerDoc* doc = GetDocument();
  if (doc == nullptr) return 0;
  if (name.empty()) {
    doc->OnFileSaveAs();
    return 1;
  }
  // The name's extension chooses the format: a name no writer takes is refused.
  if (!HasWriterFor(name.c_str())) return 0;
  return doc->OnSaveDocument(name.c_str());
}

BOOL CBraskViewCtrl::DrawDocument(LONG hTarget, LONG xSize, LONG ySize, LONG Dummy) {
  (void)hTarget, (void)xSize, (void)ySize, (void)Dummy;
  return 0;
}

BOOL CBraskViewCtrl::PrintDocument(LONG nMode) {
  const UINT commands[] = {kPrintDirect, kPrintOut, kPrintSetup};
  if (nMode >= 0 && nMode <= 2) {
    if (m_pMainFrame == nullptr) return 0;
    m_pMainFrame->OnCommand(commands[nMode]);
    return 1;
  }
  const HDC hdc = reinterpret_cast<HDC>(UINT_PTR(ULONG(nMode)));
  const int type = ::GetObjectType(hdc);
  if (type != OBJ_DC && type != OBJ_METADC && type != OBJ_ENHMETADC) return 0;
  CView* view = m_pMainFrame != nullptr ? m_pMainFrame->GetActiveView() : nullptr;
  auto* doc = view != nullptr ? dynamic_cast<CViewerEXEDoc*>(view->GetDocument()) : nullptr;
  CRoFig* fig = doc != nullptr ? doc->GetFig() : nullptr;
  CRoViewCtrl* views = fig != nullptr ? fig->GetViewCtrl() : nullptr;
  if (views == nullptr || views->GetView(view->GetSafeHwnd()) == nullptr) return 0;
  PrinterInfo user{};
  roGetUserProperty()->GetPrinterInfo(&user);
  const CRoPrinterInfo printer(user);
  CDC dc(hdc, TRUE);
  printer.DoPrintPage(&dc, fig, nullptr, nullptr, 0);
  return 1;
}

BOOL CBraskViewCtrl::PlotDocument(LONG nMode) {
  if (nMode == 0) {
    CRoCommandManager* manager = roGetCommandManager();
    CRoCommand* command = manager != nullptr ? manager->CreateCommand("CCadPlotterOut") : nullptr;
    if (command == nullptr) return 0;
    command->SetArgumentString("AutoRun=1");
    manager->Launch(command, 0);
    return 1;
  }
  if (nMode != 1 && nMode != 2) return 0;
  if (m_pMainFrame == nullptr) return 0;
  m_pMainFrame->OnCommand(nMode == 1 ? kPlotOut : kPlotSetup);
  return 1;
}

IDispatch* CBraskViewCtrl::SelectDocument(IDispatch* pRoFig) {
  (void)pRoFig;
  return nullptr;
}

BOOL CBraskViewCtrl::SetPathName(const char* strFileName) {
  CViewerDoc* doc = GetDocument();
  if (doc == nullptr) return 0;
  const char* path = strFileName != nullptr ? strFileName : "";
  doc->SetPathName(path, FALSE);
  if (CRoFig* fig = doc->GetFig()) fig->SetPathName(path);
  return 1;
}

// ---------------------------------------------------------------------------
// Windows, bars and layouts

void CBraskViewCtrl::SetFocusToView() {
  if (m_pMainFrame == nullptr) return;
  if (CViewerOCXApp* app = GetOcxApp()) app->SetMainFrame(m_pMainFrame);
  m_pMainFrame->MakeActive(FALSE);
  if (CView* view = m_pMainFrame->GetActiveView()) ::SetFocus(view->GetSafeHwnd());
}

BOOL CBraskViewCtrl::ShowControlBar(const char* szBarName, const char* szStatus, const VARIANT& x, const VARIANT& y) {
  CRoDockManager* manager = m_pMainFrame != nullptr ? roGetDockManager(m_pMainFrame) : nullptr;
  if (manager == nullptr) return 0;
  const CString bar(szBarName), status(szStatus);
  if (bar.GetLength() > int(kKeyNameLimit) || status.GetLength() > int(kKeyNameLimit)) return 0;
  const bool check = IsCheck(status);
  if (bar.CompareNoCase("Caption") == 0 || bar == "タイトル") {
    if (check) return m_bCaptionVisible;
    m_bCaptionVisible = status.CompareNoCase("Hide") == 0 ? 0 : 1;
    InvalidateControl(nullptr, TRUE);
    m_pMainFrame->RefreshMenuBar();
    return 1;
  }
  if (bar.CompareNoCase("MDITAB") == 0) {
    const BOOL shown = FrameCommandChecked(m_pMainFrame, kMdiTabsShow);
    if (check) return shown;
    const bool show = status.CompareNoCase("Show") == 0;
    if (!show && status.CompareNoCase("Hide") != 0) return 0;
    if (shown != (show ? TRUE : FALSE)) m_pMainFrame->OnCommand(kMdiTabsShow);
    return 1;
  }
  if (bar.CompareNoCase("DBTAB") == 0) {
    // The record-store tab bar of each drawing window; checked on the first
    // window that has one.
    const int first = m_pMainFrame->IsFirstStoreTabBarVisible();
    if (check && first >= 0) return first;
    const bool show = status.CompareNoCase("Show") == 0;
    if (!check && (show || status.CompareNoCase("Hide") == 0)) m_pMainFrame->ShowStoreTabBars(show ? TRUE : FALSE);
    return 1;
  }
  LONG px = 0, py = 0;
  const bool hasPoint = PositionArg(x, &px) && PositionArg(y, &py);
  BOOL changed = FALSE;
  // The frame's menu bar comes first among its bars; it is shown, hidden
  // and checked, and never floats or docks.
  if (bar.IsEmpty() || bar == kMenuBarName) {
    if (check) return m_pMainFrame->IsMenuBarShown();
    const bool show = status.CompareNoCase("Show") == 0;
    if (show || status.CompareNoCase("Hide") == 0) {
      m_pMainFrame->ShowMenuBar(show ? TRUE : FALSE);
      changed = TRUE;
    }
  }
  for (int i = 0; i < manager->GetBarCount(); ++i) {
    CRoControlBar* pBar = manager->GetBar(i);
    if (pBar == nullptr || pBar->GetKind() == CRoControlBar::kTabbedGroup ||
        (pBar->GetSafeHwnd() != nullptr && !pBar->IsWindowEnabled()))
      continue;
    if (!bar.IsEmpty() && BarName(pBar) != bar) continue;
    if (check) return pBar->IsVisible();
    if (status.CompareNoCase("Float") == 0) {
      if (!hasPoint) return 0;
      RECT now{};
      ::GetWindowRect(pBar->GetSafeHwnd(), &now);
      manager->FloatControlBar(pBar, CRect(px, py, px + (now.right - now.left), py + (now.bottom - now.top)));
      roShowControlBar(pBar, TRUE, FALSE, FALSE);
      return 1;
    }
    const bool relative = status.Left(5).CompareNoCase("rDock") == 0;
    if (relative || status.Left(4).CompareNoCase("Dock") == 0) {
      // The side follows the word: after five characters when it begins with a lower-case "r".
      CString side = status.Mid(status[0] == 'r' ? 5 : 4);
      if (side.Left(1) == "#") side = side.Mid(1);
      const int dockBar = DockBarOfSide(side);
      CRect at;
      if (hasPoint) {
        RECT frame{};
        ::GetWindowRect(m_pMainFrame->GetSafeHwnd(), &frame);
        LONG fx = px, fy = py;
        if (relative && dockBar == AFX_IDW_DOCKBAR_RIGHT) fx += frame.right - frame.left;
        if (relative && dockBar == AFX_IDW_DOCKBAR_BOTTOM) fy += frame.bottom - frame.top;
        at = CRect(frame.left + fx, frame.top + fy, frame.left + fx + 1, frame.top + fy + 1);
        manager->FloatControlBar(pBar, at);
      }
      if (dockBar != 0) manager->DockControlBar(pBar, dockBar, hasPoint ? &at : nullptr);
      return 1;
    }
    const bool show = status.CompareNoCase("Show") == 0;
    if (show || status.CompareNoCase("Hide") == 0) {
      roShowControlBar(pBar, show ? TRUE : FALSE, TRUE, FALSE);
      changed = TRUE;
    }
  }
  // The frame's status bar is a control bar named "ステータス" too; it is
  // shown, hidden and checked, and never floats or docks.
  if (bar.IsEmpty() || bar == kStatusBarName) {
    if (check) return m_pMainFrame->IsStatusBarShown();
    const bool show = status.CompareNoCase("Show") == 0;
    if (show || status.CompareNoCase("Hide") == 0) {
      m_pMainFrame->ShowStatusBar(show ? TRUE : FALSE);
      changed = TRUE;
    }
  }
  if (changed) m_pMainFrame->RecalcLayout();
  return changed;
}

namespace {

// The workspace options for one save or load, put back afterwards.
class WorkspaceOptions {
 public:
  WorkspaceOptions(CViewerOCXApp* app, DWORD dwOptions) : m_pApp(app), m_dwSaved(app->GetWorkspaceOptions()) {
    app->SetWorkspaceOptions(dwOptions);
  }
  ~WorkspaceOptions() { m_pApp->SetWorkspaceOptions(m_dwSaved); }
  WorkspaceOptions(const WorkspaceOptions&) = delete;
  WorkspaceOptions& operator=(const WorkspaceOptions&) = delete;

 private:
  CViewerOCXApp* m_pApp;
  DWORD m_dwSaved;
};

bool IsCustomKind(const char* kind) { return kind != nullptr && CString(kind).CompareNoCase("Custom") == 0; }

// Every part of the workspace but 0x8000.
constexpr DWORD kWorkspaceAllParts = 0xFFFF7FFFu;

}  // namespace

BOOL CBraskViewCtrl::SaveState(const char* strKind, const char* strKey) {
  CViewerOCXApp* app = GetOcxApp();
  if (app == nullptr || m_pMainFrame == nullptr || !AcceptableKeyText(strKey != nullptr ? strKey : "")) return 0;
  const ProfileOverride profile(strKey);
  CRoRegistry root;
  if (!root.Create(roGetRegistryRoot()) || !root.Write(kStateVersionValue, DWORD(OcxStateVersion()))) return 0;
  // "Custom" leaves every part as an earlier save wrote it.
  const WorkspaceOptions options(app, IsCustomKind(strKind) ? 0 : kWorkspaceAllParts);
  return app->SaveWorkspaceState(m_pMainFrame) ? 1 : 0;
}

BOOL CBraskViewCtrl::LoadState(const char* strKind, const char* strKey) {
  CViewerOCXApp* app = GetOcxApp();
  if (app == nullptr || m_pMainFrame == nullptr || !AcceptableKeyText(strKey != nullptr ? strKey : "")) return 0;
  const ProfileOverride profile(strKey);
  CRoRegistry root;
  DWORD version = 0;
  if (!root.Open(roGetRegistryRoot()) || !root.Read(kStateVersionValue, version)) version = 0;
  if (LONG(version) != OcxStateVersion()) return 0;
  BOOL loaded = FALSE;
  {
    // "Custom" brings back only which bars are shown.
    const WorkspaceOptions options(app, IsCustomKind(strKind) ? CViewerOCXApp::kWorkspaceBarsShown
                                                              : kWorkspaceAllParts);
    loaded = app->LoadWorkspaceState(m_pMainFrame);
  }
  if (!loaded) return 0;
  m_pMainFrame->RecalcLayout();
  return 1;
}

BSTR CBraskViewCtrl::GetParentURL() {
  CString url;
  GetContainerUrl(url);
  return brask::aut::TypeName(url);
}

IDispatch* CBraskViewCtrl::GetIDispatchMember() { return GetIDispatch(TRUE); }

IDispatch* CBraskViewCtrl::GetFrameWnd() {
  if (IsRestricted() || m_pMainFrame == nullptr || m_pMainFrame->GetSafeHwnd() == nullptr) return nullptr;
  return HandOut(TryNew<CAutRoWnd>(m_pMainFrame->GetSafeHwnd()));
}

IDispatch* CBraskViewCtrl::GetWnd() {
  if (IsRestricted() || GetSafeHwnd() == nullptr) return nullptr;
  return HandOut(TryNew<CAutRoWnd>(GetSafeHwnd()));
}

BOOL CBraskViewCtrl::ResetMenu() {
  // The frame's toolbar reset, asked for resource id 0, leaves every toolbar as it is.
  if (m_pMainFrame != nullptr) m_pMainFrame->OnToolbarReset(0);
  return 1;
}

void CBraskViewCtrl::AboutBox() {
  if (m_pMainFrame != nullptr) m_pMainFrame->OnCommand(kAppAbout);
}

// ---------------------------------------------------------------------------
// Utilities

VARIANT CBraskViewCtrl::mInvoke(const VARIANT& lpDispatch, const char* strMethodName, const VARIANT& Var1,
                                const VARIANT& Var2, const VARIANT& Var3, const VARIANT& Var4, const VARIANT& Var5,
                                const VARIANT& Var6) {
  VARIANT result;
  VariantInit(&result);
  const VARIANT* target = &lpDispatch;
  if (target->vt == (VT_BYREF | VT_VARIANT) && target->pvarVal != nullptr) target = target->pvarVal;
  CCmdTarget* object = nullptr;
  if (target->vt == VT_DISPATCH)
    object = IssuedWrapper(target->pdispVal);
  else if ((target->vt == VT_I2 && target->iVal == 0) || (target->vt == VT_I4 && target->lVal == 0))
    object = this;
  if (object == nullptr || strMethodName == nullptr) return result;
  const VARIANT* const args[] = {&Var1, &Var2, &Var3, &Var4, &Var5, &Var6};
  return CRoCmdTarget::sInvoke(object, strMethodName, 6, args);
}

LONG CBraskViewCtrl::mRelease(IDispatch* lpDispatch) {
  CCmdTarget* object = IssuedWrapper(lpDispatch);
  return object != nullptr ? LONG(object->ExternalRelease()) : -1;
}

BOOL CBraskViewCtrl::LoadRegistryFromFile(const char* strRegfile, const char* strKey) {
  std::string file;
  if (GetOcxApp() == nullptr || !ostrel::DecodeOcxFileName(strRegfile, &file)) return 0;
  CString company, product;
  RegistryNames(&company, &product);
  const char* key = strKey != nullptr && *strKey != 0 ? strKey : static_cast<const char*>(product);
  return ostrel::ImportRegistryFile(file.c_str(), company, key) == ostrel::kRegReRooted ? 1 : 0;
}
