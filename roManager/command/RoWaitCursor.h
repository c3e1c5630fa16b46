// The hourglass cursor for a scope: the application's wait count raised while
// a long search runs (the program counts as busy meanwhile).
#pragma once

#include "ui/uiframe.h"

class CRoWaitCursor {
 public:
  CRoWaitCursor() {
    if (CWinApp* app = AfxGetApp()) ++app->m_nWaitCursorCount;
  }
  ~CRoWaitCursor() {
    if (CWinApp* app = AfxGetApp()) --app->m_nWaitCursorCount;
  }
  CRoWaitCursor(const CRoWaitCursor&) = delete;
  CRoWaitCursor& operator=(const CRoWaitCursor&) = delete;
};
