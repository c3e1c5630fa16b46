#pragma once
// Sets one entry of the kernel's host hooks for a test, keeping the others.
#include <type_traits>

#include "base/RoHostHooks.h"

namespace brask_test {

template <class F>
void SetHostHook(F RoHostHooks::*entry, std::type_identity_t<F> value) {
  RoHostHooks hooks = RoGetHostHooks();
  hooks.*entry = value;
  RoSetHostHooks(hooks);
}

}  // namespace brask_test
