// Helpers for registry_test.cpp, settings_util_test.cpp, system_env_test.cpp, user_property_test.cpp.
// A test fixture whose registry and configuration live in a scratch folder.
#pragma once

#include "ScratchDir.h"

namespace settings_test {

class RegistryTest : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    UseScratchSettings();
  }
};

}  // namespace settings_test
