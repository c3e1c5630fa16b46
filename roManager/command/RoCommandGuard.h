// Guards of calls into commands and applications.
#pragma once

#include "afx/afxexcept.h"
#include "ui/uiframe.h"

namespace ro_command {

// Runs a call; false when it threw (the exception is released).
template <class F>
bool Guarded(F&& f) {
  try {
    f();
    return true;
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  return false;
}

// The application object's idle processing with count 0, so that menus and toolbars update at once.
inline void AppIdle() {
  if (CWinApp* app = AfxGetApp()) Guarded([&] { app->OnIdle(0); });
}

}  // namespace ro_command
