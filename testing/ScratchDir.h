// A fresh folder for one test in the temporary folder, removed with
// everything in it at the end, and the fixture that owns one.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ScratchFolder.h"

namespace brask_test {

// A test fixture that owns a scratch folder.
class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scratch_.ok()) << "cannot create a scratch folder"; }
  std::string Path(const std::string& name) const { return scratch_.Path(name); }
  // Points the registry stand-in (BRASK_REGISTRY_DIR, "reg") and the
  // configuration folder (XDG_CONFIG_HOME, "config") into the scratch folder
  // until the test ends.
  void UseScratchSettings() {
    scratchEnv_.Set("BRASK_REGISTRY_DIR", Path("reg"));
    scratchEnv_.Set("XDG_CONFIG_HOME", Path("config"));
  }
  ScratchDir scratch_;
  // Variables the test sets, restored before the folder goes.
  ScopedEnv scratchEnv_;
};

}  // namespace brask_test
