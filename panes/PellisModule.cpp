// The panes plug-in's module: its resources, its version keys and the one
// application object, which registers itself with the command manager while
// the host loads the plug-in from "App/".
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PellisRes.h"
#include "RoPellis.h"
#include "base/RoLocalResource.h"
#include "gdi/wingdi.h"
#include "ui/uiimagelist.h"
#include "win/winattach.h"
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
  if (!AfxInitExtensionModule(PellisDLL, self))
    brask::FailModuleLoad("<PellisAttach> Pellis: extension module registration failed");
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

HICON roPellisLoadIcon(UINT nID, int cx, int cy) {
  return static_cast<HICON>(LoadImageA(PellisDLL.hResource, MAKEINTRESOURCE(nID), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR));
}

int roPellisLoadImages(CImageList& list, LPCSTR lpszName, int cx, int cy) {
  list.DeleteImageList();
  const auto fail = [&](const char* why) {
    if (IS_INTRESOURCE(lpszName))
      std::fprintf(stderr, "Pellis: bitmap %u %s\n", static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(lpszName)), why);
    else
      std::fprintf(stderr, "Pellis: bitmap \"%s\" %s\n", lpszName != nullptr ? lpszName : "", why);
    return -1;
  };
  if (lpszName == nullptr) return fail("has no name");
  if (cx <= 0 || cy <= 0) return fail("asked with an empty image size");
  auto bitmap = static_cast<HBITMAP>(
      CRoLocalResource::LoadImage(PellisDLL, lpszName, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  if (bitmap == nullptr) return fail("is missing or damaged");
  BITMAP info{};
  GetObjectA(bitmap, sizeof info, &info);
  int count = -1;
  if (info.bmHeight != cy || info.bmWidth < cx || info.bmWidth % cx != 0) {
    fail("is not a strip of whole images");
  } else if (!list.Create(cx, cy, ILC_COLOR24 | ILC_MASK, info.bmWidth / cx, 1) ||
             list.Add(bitmap, PELLIS_IMAGE_MASK) < 0) {
    list.DeleteImageList();
    fail("cannot be made into an image list");
  } else {
    count = list.GetImageCount();
  }
  DeleteObject(bitmap);
  return count;
}

// The language-resource library becomes the module's resource handle.
extern "C" __attribute__((visibility("default"))) int AddResourceChain(HINSTANCE hResource) {
  if (hResource) PellisDLL.hResource = hResource;
  return 0;
}
