// Helpers for script_bridge_bench.cpp: the engine's own floor, a native
// function that the script calls through QJSEngine's QObject binding.
#pragma once

#include <QObject>

class ScriptBenchFloor : public QObject {
  Q_OBJECT
 public:
  int calls = 0;
  Q_INVOKABLE void f() { ++calls; }
};
