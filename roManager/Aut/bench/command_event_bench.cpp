// The script command object's event cost: a mouse-move event, with the point
// object the command hands out for it, fired to a script whose handler is
// empty. Counters: events per second and the 99th-percentile latency of one
// event in microseconds (goal: under 1000).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "Aut/ComCommandEvent.h"
#include "Aut/ComCommandScript.h"
#include "automation/AutRoGeometry.h"
#include "BenchQtApp.h"

namespace {


// The script file, removed at the end.
class ScriptFile {
 public:
  explicit ScriptFile(const char* text) : m_dir("command_event_bench"), m_path(m_dir.Path("script.txt")) {
    std::ofstream(m_path, std::ios::binary) << text;
  }
  const char* Path() const { return m_path.c_str(); }

 private:
  brask_test::ScratchDir m_dir;
  std::string m_path;
};

void BM_MouseMoveToEmptyHandler(benchmark::State& state) {
  EnsureBenchQtApp();
  ScriptFile file("Command.EnableEvents = 2;\nfunction Command_OnMouseMove(view, flags, pt) {}\n");
  auto* event = new CComCommandEvent;
  std::vector<double> micros;
  {
    CComCommandScript script;
    if (!script.Open(event, file.Path(), nullptr) || !script.Run()) {
      state.SkipWithError("the script did not start");
    } else {
      LONG x = 0;
      for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        IDispatch* point = brask::aut::NewDetached<CAutPoint>(POINT{x++ & 1023, 17});
        event->FireOnMouseMove(0, MK_LBUTTON, point);
        point->Release();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
      }
    }
  }
  event->KillMe();
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["events/s"] = benchmark::Counter(double(micros.size()), benchmark::Counter::kIsRate);
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}
BENCHMARK(BM_MouseMoveToEmptyHandler)->Unit(benchmark::kMicrosecond);

}  // namespace
