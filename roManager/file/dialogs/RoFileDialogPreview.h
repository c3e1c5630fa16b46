// The summary text that the custom file dialog shows beside the preview of
// the selected file, and the placeholder pictures of its preview pane.
#pragma once

#include <cstddef>

#include "afx/afxstr.h"
#include "gdi/wingdi.h"
#include "win/wintypes.h"

// What a native drawing's header gives the summary, read from its first bytes.
enum : int {
  FIGHEAD_OK = 0,
  FIGHEAD_SHORT = 1,   // fewer bytes than the fields take
  FIGHEAD_NUMBER = 2,  // an extent or a scale that is no finite number
};
// The bytes the summary's fields take from the start of the file.
constexpr size_t kFigHeadSummarySize = 504;

// The summary of a native drawing from its header: the template with the
// extent, unit and scale, the drawing's name, number and author and five
// remarks. Texts end at their first zero byte or their field's end. FIGHEAD_OK,
// or an error code and *pText unchanged.
int roFigHeadSummary(const void* pHead, size_t nSize, CString* pText);

// The summary for a file of a detected type (roGetFileTypeEx), with its
// information text and its first nSize bytes.
CString roFileDialogSummary(const char* lpszPath, int nType, const char* lpszInfo, const void* pHead, size_t nSize);

// Detects the file's type and makes its summary; the type (-1: not readable) in *pType.
CString roFileDialogSummaryOf(const char* lpszPath, int* pType);
