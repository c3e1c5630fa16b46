// The manager library's module: its extension-module record, its strings and
// the registered window message that asks frames for their control-bar ids.
#pragma once

#include "afx/afxres.h"
#include "afx/afxstr.h"

extern AFX_EXTENSION_MODULE MerrowDLL;

// Number of the registered message "ROMANAGER_INQUIRETOOLBARINFO".
extern "C" UINT ROMANAGER_INQUIRETOOLBARINFO;

// The manager library's string of that id (language library first); empty when missing.
CString roManagerString(UINT nID);

// Whether a full-frame overlap (print, plot or PDF preview) runs.
bool roOverlapRunning();
