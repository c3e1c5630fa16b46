// The application's wait count raised for a scope, as the hourglass cursor
// raises it; the program is busy while the count is above zero.
#pragma once

#include "ui/uiframe.h"

class CadWaitCursor {
 public:
  CadWaitCursor() {
    if (CWinApp* app = AfxGetApp()) ++app->m_nWaitCursorCount;
  }
  ~CadWaitCursor() {
    if (CWinApp* app = AfxGetApp()) --app->m_nWaitCursorCount;
  }
  CadWaitCursor(const CadWaitCursor&) = delete;
  CadWaitCursor& operator=(const CadWaitCursor&) = delete;
};
