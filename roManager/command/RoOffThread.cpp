#include "command/RoOffThread.h"

#include <utility>

namespace {
RoOffThread::Runner g_run = nullptr;
RoOffThread::Stopper g_stop = nullptr;
}  // namespace

void RoOffThread::SetRunner(Runner run, Stopper stop) {
  g_run = run;
  g_stop = stop;
}

bool RoOffThread::IsAvailable() { return g_run != nullptr; }

uint64_t RoOffThread::Start(RoOffThreadWork work) { return g_run != nullptr ? g_run(std::move(work)) : 0; }

void RoOffThread::Stop(uint64_t id) {
  if (g_stop != nullptr && id != 0) g_stop(id);
}
