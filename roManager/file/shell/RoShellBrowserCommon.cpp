#include <cstring>

#include "file/shell/RoShellBrowser.h"
#include "settings/RoRegistry.h"
#include "settings/RoUserProperty.h"

tagBrowserCommonAttr& CRoShellBrowser::CommonAttr() {
  static tagBrowserCommonAttr attr{};
  return attr;
}

int CRoShellBrowser::ReadCommonAttr() {
  CRoRegistry reg(nullptr, KEY_READ);
  if (!reg.Open(CRoUserProperty::GetRegistryPath("BrowserGeneral"))) return 0;
  tagBrowserCommonAttr stored{};
  DWORD read = 0;
  // A record of version 7 is taken when it holds at most 48 bytes (a longer
  // value is refused by the read); what a shorter one lacks is zero.
  if (!reg.Read("Settings", &stored, sizeof stored, &read) || read < sizeof stored.nVersion || stored.nVersion != 7)
    return 0;
  CommonAttr() = stored;
  return 0;
}

int CRoShellBrowser::GetCommonImageSize(SIZE* pPreview, SIZE* pList) {
  tagBrowserCommonAttr& a = CommonAttr();
  if (a.nPreviewCx == 0 || a.nPreviewCy == 0 || a.nListCx == 0 || a.nListCy == 0) ReadCommonAttr();
  if (pPreview != nullptr) *pPreview = SIZE{a.nPreviewCx, a.nPreviewCy};
  if (pList != nullptr) *pList = SIZE{a.nListCx, a.nListCy};
  return 1;
}
