// The script host's call cost: a script calling a trivial member 10^6 times,
// once as a native function of QJSEngine (the engine's floor) and once as an
// IDispatch method through the script host's bridge.
#include <benchmark/benchmark.h>

#include <QJSEngine>

#include "../tests/ScriptTestObject.h"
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

void BM_DispatchBridge(benchmark::State& state) {
  EnsureBenchQtApp();
  script_test::TestHost host;
  auto* obj = new script_test::TestObject;
  host.Name("Obj", obj);
  host.Parse("function loop() { for (var i = 0; i < 1000000; ++i) Obj.Touch(); }");
  host.Run();
  IDispatch* script = host.GetScriptDispatch(nullptr);
  BSTR name = brask::BstrFromMultiByte("loop");
  DISPID id = 0;
  script->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
  SysFreeString(name);
  for (auto _ : state) CScriptEngine::InvokeEvent(script, id, nullptr, 0);
  state.counters["calls"] = obj->touches;
  script->Release();
  obj->Release();
}
BENCHMARK(BM_DispatchBridge)->Unit(benchmark::kMillisecond);

}  // namespace
