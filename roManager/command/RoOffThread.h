// Work on the drawings done on a drawing thread of the program, which takes
// turns at the kernel with the UI thread as the views' drawings do. The
// program installs the runner; without one (tools, tests of the panes) work
// is never started and callers do it themselves.
#pragma once

#include <cstdint>
#include <functional>

struct RoOffThreadWork {
  // Runs on the drawing thread while it holds the kernel. It calls pass()
  // often (between records): pass() lends the kernel to the UI thread when
  // it asks, calling onTurn(false) before and onTurn(true) after, and
  // answers true once the work is abandoned. It answers whether it finished.
  std::function<bool(const std::function<bool()>& pass)> run;
  // On the UI thread once the thread ended: whether run finished. Input that
  // may edit a drawing abandons the work first (finished(false)).
  std::function<void(bool bFinished)> finished;
  std::function<void(bool bHeld)> onTurn;
};

class RoOffThread {
 public:
  using Runner = uint64_t (*)(RoOffThreadWork work);
  using Stopper = void (*)(uint64_t id);
  // Without run no work starts; stop still ends work started before.
  static void SetRunner(Runner run, Stopper stop);
  static bool IsAvailable();
  // The work's id (nonzero), or 0 when no runner is installed.
  static uint64_t Start(RoOffThreadWork work);
  // Abandons the work and waits for its thread; finished is not called.
  static void Stop(uint64_t id);
};
