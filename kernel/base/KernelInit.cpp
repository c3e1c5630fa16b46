// The kernel library's entry: registration as an extension module when the
// library is loaded, the initialiser the host calls, and the handles the rest
// of the system keeps here.
#include "base/KernelInit.h"

#include <atomic>
#include <cstring>

#include "base/RoLocaleHelper.h"
#include "base/RoLocalResource.h"
#include "gdi/winfont.h"
#include "win/codepage.h"
#include "win/winattach.h"
#include "win/winmodule.h"

AFX_EXTENSION_MODULE HalcorDLL = {};

namespace KernelInit_detail {

#define KERNEL_DLL_PROCESS_DETACH 0
#define KERNEL_DLL_PROCESS_ATTACH 1

std::atomic<HINSTANCE> g_managerInstance{nullptr};

// Library entry: registers the extension module on attach, ends the
// registration on detach; other reasons do nothing.
BOOL KernelDllMain(HINSTANCE hInstance, DWORD dwReason) {
  if (dwReason == KERNEL_DLL_PROCESS_ATTACH) {
    std::memset(&HalcorDLL, 0, sizeof HalcorDLL);
    return AfxInitExtensionModule(HalcorDLL, hInstance);
  }
  if (dwReason == KERNEL_DLL_PROCESS_DETACH) AfxTermExtensionModule(HalcorDLL);
  return TRUE;
}

void KernelAttachModule(HINSTANCE hInstance) {
  // A failed registration fails the load: the kernel cannot serve without it.
  if (!KernelDllMain(hInstance, KERNEL_DLL_PROCESS_ATTACH))
    brask::FailModuleLoad("<KernelDllMain> Halcor: extension module registration failed");
}

__attribute__((constructor)) void KernelAttach() {
  KernelAttachModule(brask::ModuleFromAddress(reinterpret_cast<const void*>(&KernelAttach)));
}

__attribute__((destructor)) void KernelDetach() { KernelDllMain(HalcorDLL.hModule, KERNEL_DLL_PROCESS_DETACH); }

#undef KERNEL_DLL_PROCESS_DETACH
#undef KERNEL_DLL_PROCESS_ATTACH

// Whether the screen has a font of the face in the character set.
BOOL KernelFaceExists(const char* faceName, BYTE charSet) {
  return brask::FindFontFace(faceName, charSet, nullptr) ? TRUE : FALSE;
}

}  // namespace KernelInit_detail

extern "C" int _roKernel_InitInstance() {
  // The chain entry lives until the registration ends.
  new CDynLinkLibrary(HalcorDLL, FALSE);
  CRoLocalResource::LoadLangResource(HalcorDLL, 0);
  CRoLocaleHelper::SetFaceExistsProc(KernelInit_detail::KernelFaceExists);
  return 0;
}

extern "C" HINSTANCE _roKernel_GetModuleHandle() { return HalcorDLL.hModule; }

extern "C" HINSTANCE _roKernel_SetManagerInstance(HINSTANCE hInstance) {
  KernelInit_detail::g_managerInstance.store(hInstance);
  return hInstance;
}

extern "C" HINSTANCE _roKernel_GetManagerInstance() { return KernelInit_detail::g_managerInstance.load(); }
