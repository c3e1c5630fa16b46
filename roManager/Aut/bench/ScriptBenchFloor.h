// Helpers for script_bridge_bench.cpp: the engine's own floor, native
// functions that the script calls through QJSEngine's QObject binding.
#pragma once

#include <QObject>

#include <QJSValue>
#include <QVariant>

class ScriptBenchFloor : public QObject {
  Q_OBJECT
 public:
  int calls = 0;
  Q_INVOKABLE void f() { ++calls; }
  // The bridge's own form: an object's value and a member number in, a value out.
  Q_INVOKABLE QJSValue g(const QVariant&, int) { return QJSValue(++calls); }
};
