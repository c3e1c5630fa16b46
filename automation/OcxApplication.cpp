#include "OcxApplication.h"

#include "Aut/AutRoCommandManager.h"
#include "AutApplication.h"
#include "AutGuids.h"
#include "command/RoCommandManager.h"
#include "ui/uiole.h"

IMPLEMENT_DYNCREATE(COcxApplication, CCmdTarget)
BEGIN_DISPATCH_MAP(COcxApplication, CCmdTarget)
  DISP_PROPERTY_RO("ObjTypeName", rGetObjTypeName, VT_BSTR)
  DISP_PROPERTY_RO("FullName", rGetFullName, VT_BSTR)
  DISP_PROPERTY_RO("Name", rGetName, VT_BSTR)
  DISP_PROPERTY_RO("roSupport", rGetRoSupport, VT_DISPATCH)
  DISP_PROPERTY_RO("roCommandManager", rGetRoCommandManager, VT_DISPATCH)
  DISP_PROPERTY_RO("roCalc", rGetRoCalc, VT_DISPATCH)
  DISP_PROPERTY_RO("roSystemEnv", rGetRoSystemEnv, VT_DISPATCH)
  DISP_PROPERTY_RO("roUserProperty", rGetRoUserProperty, VT_DISPATCH)
  DISP_PROPERTY_RO("roFigManager", rGetRoFigManager, VT_DISPATCH)
  DISP_FUNCTION("GetActiveControl", mGetActiveControl, VT_DISPATCH, VTS())
  DISP_FUNCTION("GetVersionNo", mGetVersionNo, VT_I4, VTS())
  DISP_FUNCTION("SendMessage", mSendMessage, VT_I4, VTS(VT_I4, VT_I4, VT_I4))
  DISP_FUNCTION("PostMessage", mPostMessage, VT_EMPTY, VTS(VT_I4, VT_I4, VT_I4))
  brask::dunmore::OptionalItemProperty<&ThisClass::GetDocuments>("Documents"),
  DISP_FUNCTION("CreateElement", mCreateElement, VT_DISPATCH, VTS(VT_BSTR))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

void COcxApplication::OnFinalRelease() {
  CAutRoCollection::Remove(this);
  CCmdTarget::OnFinalRelease();
}

BOOL COcxApplication::GetDispatchIID(IID* pIID) {
  *pIID = IID_IOcxApplication;
  return TRUE;
}

BSTR COcxApplication::rGetObjTypeName() { return brask::aut::TypeName("OcxApplication"); }
BSTR COcxApplication::rGetFullName() { return brask::dunmore::ModuleFullName(false); }
BSTR COcxApplication::rGetName() { return brask::dunmore::ApplicationName(); }
IDispatch* COcxApplication::rGetRoSupport() { return brask::dunmore::NewRoSupport(); }
IDispatch* COcxApplication::rGetRoCommandManager() { return brask::dunmore::NewRoCommandManager(); }
IDispatch* COcxApplication::rGetRoCalc() { return brask::dunmore::NewRoCalc(); }
IDispatch* COcxApplication::rGetRoSystemEnv() { return brask::dunmore::NewRoSystemEnv(); }
IDispatch* COcxApplication::rGetRoUserProperty() { return brask::dunmore::NewRoUserProperty(); }
IDispatch* COcxApplication::rGetRoFigManager() { return brask::dunmore::NewRoFigManager(); }
LONG COcxApplication::mGetVersionNo() { return brask::dunmore::VersionNumber(); }
VARIANT COcxApplication::GetDocuments(const VARIANT& Item) { return brask::dunmore::DocumentsOf(Item); }

CWnd* COcxApplication::ActiveFrame() {
  CRoCommandManager* manager = roGetCommandManager();
  return manager != nullptr ? manager->GetActiveFrame(0) : nullptr;
}

// A control enters its window while it lives, its frame as a child of it.
IDispatch* COcxApplication::mGetActiveControl() {
  CWnd* frame = ActiveFrame();
  if (frame == nullptr) return nullptr;
  HWND parent = frame->m_pParentFrame != nullptr ? frame->m_pParentFrame->m_hWnd : AfxOleGetParentWindow(frame->m_hWnd);
  CCmdTarget* control = parent != nullptr ? AfxOleControlFromHandle(parent) : nullptr;
  return control != nullptr ? control->GetIDispatch(TRUE) : nullptr;
}

LONG COcxApplication::mSendMessage(LONG uMessage, LONG wParam, LONG lParam) {
  brask::aut::CheckWindowMessage(static_cast<UINT>(uMessage));
  CWnd* frame = ActiveFrame();
  if (frame == nullptr) return 0;
  return static_cast<LONG>(::SendMessageA(frame->m_hWnd, static_cast<UINT>(uMessage),
                                          static_cast<WPARAM>(static_cast<ULONG>(wParam)), lParam));
}

void COcxApplication::mPostMessage(LONG uMessage, LONG wParam, LONG lParam) {
  brask::aut::CheckWindowMessage(static_cast<UINT>(uMessage));
  if (CWnd* frame = ActiveFrame())
    ::PostMessageA(frame->m_hWnd, static_cast<UINT>(uMessage), static_cast<WPARAM>(static_cast<ULONG>(wParam)), lParam);
}

IDispatch* COcxApplication::mCreateElement(const char* lpszName) {
  return brask::aut::HandOut(CAutRoCollection::CreateAutObject(lpszName));
}
