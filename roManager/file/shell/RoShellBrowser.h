// The shell browser's settings shared by every browser of the process: the
// record "BrowserGeneral" "Settings" below the user settings' registry path.
#pragma once

#include <cstdint>

#include "win/wintypes.h"

// Twelve little-endian 32-bit fields, version 7.
struct tagBrowserCommonAttr {
  int32_t nVersion;
  int32_t nPreviewCx;
  int32_t nPreviewCy;
  int32_t nListCx;
  int32_t nListCy;
  int32_t bHiddenFiles;
  int32_t bShellThumbnail;
  int32_t nTooltipMode;
  int32_t bNoColumnPlugins;
  int32_t nMaxFileHistory;
  int32_t nMaxSearchName;
  int32_t nMaxSearchPlace;
};
static_assert(sizeof(tagBrowserCommonAttr) == 48);

// Seam: the browser itself (set-up, list, tree, dialogs) waits for its own
// issue; only the process-wide settings record is read here.
class CRoShellBrowser {
 public:
  // Reads the stored record into the process-wide one; returns 0.
  static int ReadCommonAttr();
  // The preview and list image sizes (either pointer may be null); returns 1.
  static int GetCommonImageSize(SIZE* pPreview, SIZE* pList);
  // The process-wide record.
  static tagBrowserCommonAttr& CommonAttr();
};
