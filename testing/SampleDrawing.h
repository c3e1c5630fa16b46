// The program's default drawing for tests: bin/sample.zpw of the build tree,
// else its source program/res/sample.zpw (CTest sets both folders).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace brask_test {

// Empty when neither is there.
inline std::string SampleDrawingPath() {
  for (const auto& [env, sub] : {std::pair<const char*, const char*>{"BRASK_BIN_DIR", "/sample.zpw"},
                                 std::pair<const char*, const char*>{"BRASK_SOURCE_DIR", "/program/res/sample.zpw"}}) {
    const char* dir = std::getenv(env);
    if (dir == nullptr) continue;
    const std::string path = std::string(dir) + sub;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return path;
  }
  return std::string();
}

}  // namespace brask_test
