// Helpers for script_bridge_bench.cpp and command_event_bench.cpp.
// The script engine needs the program's Qt application object.
#pragma once

#include <QCoreApplication>

inline void EnsureBenchQtApp() {
  static int argc = 1;
  static char name[] = "aut_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  (void)app;
}
