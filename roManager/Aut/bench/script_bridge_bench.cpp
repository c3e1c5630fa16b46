// The script host's call cost: a script calling a trivial member 10^6 times,
// once as a native function of QJSEngine (the engine's floor) and once as an
// IDispatch method through the script host's bridge; the engine's floors of
// the bridge's other steps; and a script asking a line object for its
// length 10^6 times, beside the same loop in C++.
#include <benchmark/benchmark.h>

#include <QJSEngine>

#include "../tests/ScriptTestObject.h"
#include "Aut/ScriptEngineJs.h"
#include "automation/AutRoCollection.h"
#include "automation/AutRoGeometry.h"
#include "BenchQtApp.h"
#include "ScriptBenchFloor.h"

namespace {

constexpr const char* kLoop = "(function () { for (var i = 0; i < 1000000; ++i) N.f(); })";

void BM_NativeFloor(benchmark::State& state) {
  EnsureBenchQtApp();
  QJSEngine engine;
  ScriptBenchFloor floor;
  engine.globalObject().setProperty("N", engine.newQObject(&floor));
  QJSEngine::setObjectOwnership(&floor, QJSEngine::CppOwnership);
  QJSValue loop = engine.evaluate(kLoop);
  for (auto _ : state) loop.call();
  state.counters["calls"] = floor.calls;
}
BENCHMARK(BM_NativeFloor)->Unit(benchmark::kMillisecond);

// The floors of what a script reading records costs the bridge, in the
// engine alone, 10^6 times each: a call with the bridge's arguments through
// a function read once; an object value of a type of our own with a
// prototype (each object the script is handed); a new object given a
// function bound to it as a hidden property (each method read).
void BM_BridgeCallFloor(benchmark::State& state) {
  EnsureBenchQtApp();
  QJSEngine engine;
  ScriptBenchFloor floor;
  engine.globalObject().setProperty("N", engine.newQObject(&floor));
  engine.globalObject().setProperty("H", engine.toScriptValue(CScriptDispRef()));
  QJSEngine::setObjectOwnership(&floor, QJSEngine::CppOwnership);
  QJSValue loop =
      engine.evaluate("(function () { const g = N.g, h = H; for (var i = 0; i < 1000000; ++i) g(h, 1); })");
  for (auto _ : state) loop.call();
  state.counters["calls"] = floor.calls;
}
BENCHMARK(BM_BridgeCallFloor)->Unit(benchmark::kMillisecond);

void BM_ObjectValueFloor(benchmark::State& state) {
  EnsureBenchQtApp();
  QJSEngine engine;
  const QJSValue proto = engine.newObject();
  for (auto _ : state) {
    for (int i = 0; i < 1000000; ++i) {
      QJSValue v = engine.toScriptValue(CScriptDispRef());
      v.setPrototype(proto);
    }
  }
}
BENCHMARK(BM_ObjectValueFloor)->Unit(benchmark::kMillisecond);

void BM_BoundMethodFloor(benchmark::State& state) {
  EnsureBenchQtApp();
  QJSEngine engine;
  QJSValue loop = engine.evaluate(
      "(function () { const p = {}, d = { value: undefined, configurable: true }; var s = 0;"
      " for (var i = 0; i < 1000000; ++i) { const o = Object.create(p); const f = (...a) => a.length;"
      " d.value = f; Object.defineProperty(o, 'm', d); s += o.m(); } return s; })");
  for (auto _ : state) loop.call();
}
BENCHMARK(BM_BoundMethodFloor)->Unit(benchmark::kMillisecond);

// Runs a script function by name once per iteration.
void RunScriptLoop(benchmark::State& state, script_test::TestHost& host, const char* function) {
  IDispatch* script = host.GetScriptDispatch(nullptr);
  BSTR name = brask::BstrFromMultiByte(function);
  DISPID id = 0;
  script->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
  SysFreeString(name);
  for (auto _ : state)
    if (FAILED(CScriptEngine::InvokeEvent(script, id, nullptr, 0))) {
      state.SkipWithError("the script failed");
      break;
    }
  script->Release();
}

void BM_DispatchBridge(benchmark::State& state) {
  EnsureBenchQtApp();
  script_test::TestHost host;
  auto* obj = new script_test::TestObject;
  host.Name("Obj", obj);
  host.Parse("function loop() { for (var i = 0; i < 1000000; ++i) Obj.Touch(); }");
  host.Run();
  RunScriptLoop(state, host, "loop");
  state.counters["calls"] = obj->touches;
  obj->Release();
}
BENCHMARK(BM_DispatchBridge)->Unit(benchmark::kMillisecond);

void BM_ScriptLineGetLength(benchmark::State& state) {
  EnsureBenchQtApp();
  script_test::TestHost host;
  CCmdTarget* line = CAutRoCollection::CreateAutObject("AutRoDtLine");
  if (line == nullptr) {
    state.SkipWithError("AutRoDtLine is not registered");
    return;
  }
  host.Name("L", line->GetIDispatch(FALSE));
  host.Parse("function loop() { var s = 0; for (var i = 0; i < 1000000; ++i) s += L.GetLength(); return s; }");
  host.Run();
  RunScriptLoop(state, host, "loop");
  line->GetIDispatch(FALSE)->Release();
}
BENCHMARK(BM_ScriptLineGetLength)->Unit(benchmark::kMillisecond);

void BM_CppLineGetLength(benchmark::State& state) {
  CCmdTarget* target = CAutRoCollection::CreateAutObject("AutRoDtLine");
  auto* line = dynamic_cast<CAutRoDtLine*>(target);
  if (line == nullptr) {
    state.SkipWithError("AutRoDtLine is not registered");
    return;
  }
  for (auto _ : state) {
    double s = 0;
    for (int i = 0; i < 1000000; ++i) {
      s += line->mGetLength();
      benchmark::DoNotOptimize(s);
    }
  }
  target->GetIDispatch(FALSE)->Release();
}
BENCHMARK(BM_CppLineGetLength)->Unit(benchmark::kMillisecond);

}  // namespace
