#include "RoHostHooks.h"

namespace {
RoHostHooks& Installed() {
  static RoHostHooks hooks;
  return hooks;
}
RoProfileIntReader g_profileReader = nullptr;
}  // namespace

void RoSetHostHooks(const RoHostHooks& hooks) { Installed() = hooks; }
const RoHostHooks& RoGetHostHooks() { return Installed(); }

void roSetProfileIntReader(RoProfileIntReader reader) { g_profileReader = reader; }

int roGetProfileInt(const char* section, const char* key, int def) {
  return g_profileReader ? g_profileReader(section, key, def) : def;
}
