// The QApplication of a test program, made once under the offscreen platform
// (unless the environment chose another). Include Qt headers before platform ones.
#pragma once

#include <QApplication>
#include <QSettings>

#include <stdlib.h>

namespace brask_test {

inline QApplication& QtTestApp() {
  static int argc = 1;
  static char name[] = "brask_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    auto* made = new QApplication(argc, argv);
    // Qt settles the folder of its own settings (written at exit) at the first
    // QSettings: settle it on the program's configuration folder now, not on
    // the scratch folder of a test that points XDG_CONFIG_HOME there for a while.
    QSettings(QSettings::UserScope, QStringLiteral("QtProject"));
    return made;
  }();
  return *app;
}

}  // namespace brask_test
