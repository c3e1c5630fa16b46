// A file list's window for tests that list: a list without a window lists
// nothing. The list deletes the window with itself.
#pragma once

#include "QtTestApp.h"
#include "file/shell/RoShellListCtrl.h"
#include "ui/uilistview.h"

namespace shell_test {

inline CRoShellListCtrl& Windowed(CRoShellListCtrl& list) {
  brask_test::QtTestApp();
  list.Create(nullptr, LVS_REPORT, 10011);
  return list;
}

}  // namespace shell_test
