#include "RoManagerModule.h"

#include <cstring>

#include "RoCommandManager.h"
#include "RoOverlapFrame.h"
#include "base/KernelInit.h"
#include "base/RoLocalResource.h"
#include "win/winattach.h"
#include "win/winmodule.h"

AFX_EXTENSION_MODULE MerrowDLL = {};
UINT ROMANAGER_INQUIRETOOLBARINFO = 0;

namespace RoManagerModule_detail {

__attribute__((constructor)) void ManagerAttach() {
  std::memset(&MerrowDLL, 0, sizeof MerrowDLL);
  HINSTANCE self = brask::ModuleFromAddress(reinterpret_cast<const void*>(&ManagerAttach));
  if (!AfxInitExtensionModule(MerrowDLL, self)) {
    // The manager cannot serve without its module record: the load fails.
    brask::FailModuleLoad("<ManagerAttach> Merrow: extension module registration failed");
    return;
  }
  ROMANAGER_INQUIRETOOLBARINFO = CRoCommandManager::GetInquireToolbarInfoMessage();
}

__attribute__((destructor)) void ManagerDetach() {
  roDeleteCommandManager();
  AfxTermExtensionModule(MerrowDLL);
}

}  // namespace RoManagerModule_detail

CString roManagerString(UINT nID) {
  CString s;
  CRoLocalResource::LoadString(MerrowDLL, nID, s);
  return s;
}

bool roOverlapRunning() { return CRoOverlapFrame::GetCurrentOverlap() != nullptr; }
