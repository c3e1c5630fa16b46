// The command plug-in's module: its resources, its version keys and its
// registrations, made while the host loads the library from Pellis's command
// folder so that the loader binds them to this library.
#include "TandleTable.h"
#include "base/RoLocalResource.h"
#include "command/RoCommandManager.h"
#include "view/CadDrawLayerStatus.h"
#include "gdi/wingdi.h"
#include "win/winattach.h"
#include "win/winmodule.h"
#include "win/winres.h"
#include "win/winversion.h"

// The loader judges command libraries by the manager library's major and minor version.
BRASK_VERSION_RECORD(VFT_DLL, (5, 1, 3, 0), (5, 1, 3, 0), {"ProductName", "Tandle"}, {"FileVersion", "5, 1, 3, 0"},
                     {"ProductVersion", "5, 1, 3, 0"}, {"QoCommandVersion", "5, 1, 3, 0"});

namespace {

AFX_EXTENSION_MODULE TandleDLL = {};

__attribute__((constructor)) void TandleAttach() {
  HINSTANCE self = brask::ModuleFromAddress(reinterpret_cast<const void*>(&TandleAttach));
  if (!AfxInitExtensionModule(TandleDLL, self)) {
    brask::FailModuleLoad("<TandleAttach> Tandle: extension module registration failed");
    return;
  }
  roTandleAddRegistrations();
  // A drawing opened may take the layer states saved last.
  roAddLoadDocumentHook(&roLayerStatusOnLoadDocument);
}

__attribute__((destructor)) void TandleDetach() {
  roRemoveLoadDocumentHook(&roLayerStatusOnLoadDocument);
  AfxTermExtensionModule(TandleDLL);
}

}  // namespace

HCURSOR roTandleLoadCursor(int nID) {
  return static_cast<HCURSOR>(CRoLocalResource::LoadImage(TandleDLL, MAKEINTRESOURCE(nID), IMAGE_CURSOR, 32, 32, 0));
}

// The language-resource library becomes the module's resource handle.
extern "C" __attribute__((visibility("default"))) int AddResourceChain(HINSTANCE hResource) {
  if (hResource) TandleDLL.hResource = hResource;
  return 0;
}
