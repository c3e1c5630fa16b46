// The QApplication of a test program, made once under the offscreen platform
// (unless the environment chose another). Include Qt headers before platform ones.
#pragma once

#include <QApplication>

#include <stdlib.h>

namespace brask_test {

inline QApplication& QtTestApp() {
  static int argc = 1;
  static char name[] = "brask_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(argc, argv);
  }();
  return *app;
}

}  // namespace brask_test
