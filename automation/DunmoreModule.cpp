#include "DunmoreModule.h"

#include <cstring>

#include "AutApplication.h"
#include "OcxApplication.h"
#include "afx/afxexcept.h"
#include "automation/AutRoCollection.h"
#include "base/RoLocalResource.h"
#include "win/winattach.h"
#include "win/winmodule.h"

AFX_EXTENSION_MODULE DunmoreDLL = {};

namespace DunmoreModule_detail {

__attribute__((constructor)) void DunmoreAttach() {
  std::memset(&DunmoreDLL, 0, sizeof DunmoreDLL);
  HINSTANCE self = brask::ModuleFromAddress(reinterpret_cast<const void*>(&DunmoreAttach));
  if (!AfxInitExtensionModule(DunmoreDLL, self)) {
    // The automation library cannot serve without its module record: the load fails.
    brask::FailModuleLoad("<DunmoreAttach> Dunmore: extension module registration failed");
    return;
  }
  // The script names of the library's creatable objects.
  CAutRoCollection::AddAutRuntime(RUNTIME_CLASS(CAutApplication), "AutApplication");
  CAutRoCollection::AddAutRuntime(RUNTIME_CLASS(COcxApplication), "OcxApplication");
}

__attribute__((destructor)) void DunmoreDetach() { AfxTermExtensionModule(DunmoreDLL); }

}  // namespace DunmoreModule_detail

CString roOleString(unsigned nID) {
  CString s;
  CRoLocalResource::LoadString(DunmoreDLL, nID, s);
  return s;
}

namespace brask::dunmore {

void Throw503() {
  AfxThrowOleDispatchException(WORD(IDS_DUNMORE_NOMEMORY), CRoLocalResource::ToString(DunmoreDLL, IDS_DUNMORE_NOMEMORY),
                               IDS_DUNMORE_NOMEMORY);
}

}  // namespace brask::dunmore
