// Module entry and exports of the kernel library.
#pragma once

#include "afx/afxres.h"
#include "win/wintypes.h"

// The kernel's extension-module record: its module handle and its resource
// handle (the language-resource library once loaded, else the module).
extern AFX_EXTENSION_MODULE HalcorDLL;

// Joins the resource chain, loads the kernel's language resources and installs
// the installed-font test of the locale helper. The host calls it once at
// start-up, before the manager's initialiser. Returns 0.
extern "C" int _roKernel_InitInstance();
// The kernel library's module handle.
extern "C" HINSTANCE _roKernel_GetModuleHandle();
// Stores the manager library's module handle and returns it.
extern "C" HINSTANCE _roKernel_SetManagerInstance(HINSTANCE hInstance);
// The stored manager module handle; null until set.
extern "C" HINSTANCE _roKernel_GetManagerInstance();

namespace KernelInit_detail {
// The load-time registration of the kernel's extension module under hInstance.
// A failure fails the load (brask::FailModuleLoad): a LoadLibrary call that
// loads the kernel answers null, and the process goes on.
void KernelAttachModule(HINSTANCE hInstance);
}  // namespace KernelInit_detail
