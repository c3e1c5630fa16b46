// Module initialiser of the manager library.
#include "ManagerInit.h"

#include "Aut/AutRoManagerClasses.h"
#include "Aut/CmdVBSForm.h"
#include "base/KernelInit.h"
#include "base/RoLocalResource.h"
#include "command/RoCadsvRegister.h"
#include "command/RoManagerModule.h"
#include "file/dialogs/RoFileTypeFilter.h"

extern "C" int _roManager_InitInstance() {
  _roKernel_SetManagerInstance(MerrowDLL.hModule);
  // The chain entry lives until the module record ends.
  new CDynLinkLibrary(MerrowDLL, FALSE);
  CRoLocalResource::LoadLangResource(MerrowDLL, 0);
  roAddCadServerRuntimes();
  roAddManagerAutRuntimes();
  roAddScriptCommandRuntime();
  // The native drawing type has its name and icon in every file list.
  CRoFileTypeFilter::EnsureNativeType();
  return 0;
}

extern "C" HINSTANCE _roManager_GetInstance() { return MerrowDLL.hModule; }
