#include "RoSettingsHost.h"

#include <atomic>

namespace {
RoSettingsHost g_default;
std::atomic<RoSettingsHost*> g_host{nullptr};
}  // namespace

RoSettingsHost& RoSettingsHost::Get() {
  RoSettingsHost* h = g_host.load();
  return h != nullptr ? *h : g_default;
}

void RoSettingsHost::Install(RoSettingsHost* host) { g_host.store(host); }
