#include "ViewerAutApplication.h"

#include <strings.h>
#include <string_view>

#include "ProgramTexts.h"
#include "ViewerEXEDoc.h"
#include "command/RoCommandManager.h"
#include "figure/RoFigManager.h"
#include "win/codepage.h"

const GUID IID_IViewerAutApplication = {0xE67FF2C7, 0x20B4, 0x4260, {0x9A, 0x0E, 0xBC, 0xA3, 0x36, 0xE7, 0x17, 0x3D}};
const GUID CLSID_ViewerAutApplication = {0x7B0A1B49, 0xA524, 0x4CBC, {0xB7, 0xF8, 0xDB, 0x8F, 0xE6, 0x30, 0x0A, 0x30}};
const GUID IID_IViewerAutDocument = {0x92BF9B91, 0xF0EF, 0x48CA, {0xB5, 0x8E, 0x92, 0x9A, 0x09, 0x17, 0x65, 0xC3}};

IMPLEMENT_DYNCREATE(CViewerAutApplication, CAutApplication)
IMPLEMENT_DYNCREATE(CViewerAutDocument, CAutDocument)

// The members and DISPIDs of the automation library's application object.
const brask::DispMap* CViewerAutApplication::GetDispatchMap() const { return &CViewerAutApplication::DispatchMap(); }
const brask::DispMap& CViewerAutApplication::DispatchMap() {
  static const brask::DispMap map(&CCmdTarget::DispatchMap(), CAutApplication::ApplicationEntries());
  return map;
}

BOOL CViewerAutApplication::GetDispatchIID(IID* pIID) {
  *pIID = IID_IViewerAutApplication;
  return TRUE;
}

BEGIN_DISPATCH_MAP(CViewerAutDocument, CCmdTarget)
  DISP_PROPERTY_RO("Application", GetApplication, VT_DISPATCH)
  DISP_PROPERTY_RO("FullName", GetFullName, VT_BSTR)
  DISP_PROPERTY_RO("Name", GetName, VT_BSTR)
  DISP_PROPERTY_RO("Parent", GetParent, VT_DISPATCH)
  DISP_PROPERTY_RO("Path", GetPath, VT_BSTR)
  DISP_PROPERTY_RO("Saved", GetSaved, VT_BOOL)
  DISP_PROPERTY("Visible", GetVisible, SetVisible, VT_BOOL)
  DISP_PROPERTY_RO("DocumentKind", GetDocumentKind, VT_BSTR)
  DISP_PROPERTY_RO("roFig", GetRoFig, VT_DISPATCH)
  DISP_PROPERTY_RO("ObjTypeName", GetObjTypeName, VT_BSTR)
  DISP_FUNCTION("Activate", ActivateDocument, VT_EMPTY, VTS())
  DISP_FUNCTION_OPT("Close", CloseDocument, VT_EMPTY, VTS(VT_VARIANT, VT_VARIANT), 2)
  DISP_FUNCTION("PrintDirect", PrintDirect, VT_EMPTY, VTS())
  DISP_FUNCTION("Save", Save, VT_BOOL, VTS())
  DISP_FUNCTION("SaveAs", SaveAs, VT_BOOL, VTS(VT_BSTR, VT_VARIANT))
  DISP_FUNCTION("PlotDirect", PlotDirect, VT_EMPTY, VTS())
  DISP_FUNCTION("Open", mOpenDocument, VT_BOOL, VTS(VT_VARIANT))
  brask::dunmore::OptionalItemProperty<&ThisClass::GetFrames>("Frames"),
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

BOOL CViewerAutDocument::GetDispatchIID(IID* pIID) {
  *pIID = IID_IViewerAutDocument;
  return TRUE;
}

BSTR CViewerAutDocument::GetObjTypeName() { return brask::aut::TypeName("ViewerAutDocument"); }

void CViewerAutDocument::PrintDirect() {
  if (m_pDocument == nullptr) return;
  ActivateDocument();
  roGetCommandManager()->Launch(ID_CMD_PRINTER_DIRECT, 0);
}

BOOL CViewerAutDocument::Save() { return SaveDocument(); }

BOOL CViewerAutDocument::SaveAs(const char* lpszFileType, const VARIANT& fileName) {
  auto* doc = dynamic_cast<CViewerEXEDoc*>(m_pDocument);
  if (doc == nullptr) return FALSE;
  VARIANT text;
  VariantInit(&text);
  const HRESULT hr = VariantChangeType(&text, &fileName, 0, VT_BSTR);
  if (FAILED(hr)) AfxThrowOleException(hr);
  // Characters code page 932 lacks travel escaped, so the name keeps them.
  const std::string path =
      text.bstrVal != nullptr ? brask::Utf16ToCp932Path(std::u16string_view(text.bstrVal, SysStringLen(text.bstrVal)))
                              : std::string();
  VariantClear(&text);
  if (path.empty() || !CanSaveAs(lpszFileType, path.c_str())) return FALSE;
  // The drawing's own format, or the writer of the type asked for.
  const bool native = lpszFileType == nullptr || *lpszFileType == '\0' || strcasecmp(lpszFileType, "ZPW") == 0;
  CRoConverter* conv = native ? nullptr : roGetFigManager()->FindConverter(CRoFigManager::CONV_SAVE, path.c_str());
  return doc->SaveFigure(path.c_str(), conv, native);
}

void CViewerAutDocument::PlotDirect() {
  if (m_pDocument == nullptr) return;
  ActivateDocument();
  mPlotOut();
}

namespace dravelin {

namespace {
CAutApplicationFactory& Factory() {
  static CAutApplicationFactory factory;
  return factory;
}
}  // namespace

int StartAutomation() {
  CAutApplicationFactory::SetApplicationRuntime(RUNTIME_CLASS(CViewerAutApplication));
  CAutApplicationFactory::SetDocumentRuntime(RUNTIME_CLASS(CViewerAutDocument));
  Factory().ConnectApplication(CLSID_ViewerAutApplication);
  Factory().Register();
  CAutApplication* app = CAutApplication::CreateApplication();
  return app != nullptr && CAutApplication::UpdateRunningObjectTable(app, CLSID_ViewerAutApplication) ? 1 : 0;
}

void EndAutomation() {
  CAutApplication::UpdateRunningObjectTable(nullptr, CLSID_ViewerAutApplication);
  Factory().Revoke();
}

void RegisterAutomationServer() {
  Factory().UpdateRegistry(CLSID_ViewerAutApplication, "Dravelin.Application", "Dravelin", "Dravelin Application");
}

}  // namespace dravelin
