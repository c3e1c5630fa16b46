#pragma once
// What a test needs that a machine may lack: a tool, a service, a locale, a
// golden file, the source folder. Under CI (CI=true) the lack fails the test;
// elsewhere the test is skipped with the reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace brask_test {

inline bool UnderCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

// A program on the PATH.
inline bool HaveTool(const std::string& tool) {
  return std::system(("command -v '" + tool + "' >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace brask_test

// BRASK_NEEDS(have, why): in a test body (or a void SetUp), fails under CI and
// skips elsewhere when `have` is false.
#define BRASK_NEEDS(have, why)               \
  if (have) {                                \
  } else if (::brask_test::UnderCi()) {      \
    GTEST_FAIL() << why;                     \
  } else                                     \
    GTEST_SKIP() << why
