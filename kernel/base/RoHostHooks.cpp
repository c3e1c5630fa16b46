#include "RoHostHooks.h"

namespace {
RoHostHooks& Installed() {
  static RoHostHooks hooks;
  return hooks;
}
}  // namespace

void RoSetHostHooks(const RoHostHooks& hooks) { Installed() = hooks; }
const RoHostHooks& RoGetHostHooks() { return Installed(); }
