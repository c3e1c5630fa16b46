// The panes plug-in's module: its resources, its version keys and the one
// application object, which registers itself with the command manager while
// the host loads the plug-in from "App/".
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PellisRes.h"
#include "RoPellis.h"
#include "base/RoLocalResource.h"
#include "win/winmodule.h"
#include "win/winversion.h"

// The loader judges application libraries by the manager library's major and minor version.
BRASK_VERSION_RECORD(VFT_DLL, (5, 1, 3, 0), (5, 1, 3, 0), {"ProductName", "Pellis"}, {"FileVersion", "5, 1, 3, 0"},
                     {"ProductVersion", "5, 1, 3, 0"}, {"QoAppVersion", "5, 1, 3, 0"},
                     {"QoGroupVersion", "5, 1, 3, 0"});

namespace {

AFX_EXTENSION_MODULE PellisDLL = {};

__attribute__((constructor)) void PellisAttach() {
  HINSTANCE self = brask::ModuleFromAddress(reinterpret_cast<const void*>(&PellisAttach));
  if (!AfxInitExtensionModule(PellisDLL, self)) {
    std::fputs("<PellisAttach> Pellis: extension module registration failed\n", stderr);
    std::abort();
  }
}

__attribute__((destructor)) void PellisDetach() { AfxTermExtensionModule(PellisDLL); }

CRoPellis& TheApp() {
  static CRoPellis app;
  return app;
}

// Built while the library loads, so that the loader binds it to this library.
[[maybe_unused]] CRoPellis& g_app = TheApp();

}  // namespace

CString roPellisString(UINT nID) {
  CString s;
  CRoLocalResource::LoadString(PellisDLL, nID, s);
  return s;
}

// The language-resource library becomes the module's resource handle.
extern "C" __attribute__((visibility("default"))) int AddResourceChain(HINSTANCE hResource) {
  if (hResource) PellisDLL.hResource = hResource;
  return 0;
}
