// The automation library's module record, its texts and the error every
// object of the model raises when it cannot make an object it must return.
#pragma once

#include "afx/afxres.h"
#include "afx/afxstr.h"

extern AFX_EXTENSION_MODULE DunmoreDLL;

// String ids of the library.
enum : unsigned {
  IDS_DUNMORE_NOMEMORY = 503,
  IDS_DUNMORE_FAILED_TO_AUTO_REGISTER = 0xF18A,
  IDS_DUNMORE_ASK_TO_SAVE = 0xF18B,
  IDS_DUNMORE_MODIFIED_OPEN = 0xF18C,
  IDS_DUNMORE_CLOSE_CANCELLED = 0xF18D,
  IDS_DUNMORE_NOT_CLOSED = 0xF18E,
  IDS_DUNMORE_NOT_SAVED = 0xF18F,       // "%s" the drawing, "%s" the reason
  IDS_DUNMORE_NO_FILE_NAME = 0xF190,
  IDS_DUNMORE_NOT_WRITTEN = 0xF191,     // "%s" the path
  IDS_DUNMORE_NOT_OPENED = 0xF192,      // "%s" the path
};

// A text of the library's own string table; empty when it has none.
CString roOleString(unsigned nID);

namespace brask::dunmore {
// The dispatch exception 503 with the library's own text.
[[noreturn]] void Throw503();
}  // namespace brask::dunmore
