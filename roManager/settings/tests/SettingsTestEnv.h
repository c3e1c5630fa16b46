// Helpers for registry_test.cpp, settings_util_test.cpp, system_env_test.cpp, user_property_test.cpp.
// A test fixture whose registry and configuration live in a scratch folder.
#pragma once

#include <stdlib.h>

#include "ScratchDir.h"

namespace settings_test {

class RegistryTest : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    ::setenv("BRASK_REGISTRY_DIR", Path("reg").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
  }
  void TearDown() override { ::unsetenv("BRASK_REGISTRY_DIR"); }
};

}  // namespace settings_test
