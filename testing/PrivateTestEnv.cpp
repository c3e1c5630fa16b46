// Linked into every test program: a test program started outside the test
// runner (by hand, from a debugger, by another tool) gives itself a private
// HOME, XDG_* folders and TMPDIR first, in one folder of the temporary folder
// that it removes when it ends, so that it never reaches the user's home,
// settings or the shared temporary folder. Under the runner (which sets
// BRASK_TEST_ENV) and in the processes it starts, nothing changes.
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "ScratchDir.h"

namespace {

class PrivateTestEnv {
 public:
  PrivateTestEnv() {
    if (std::getenv("BRASK_TEST_ENV") != nullptr) return;
    root_ = brask_test::MakeTempDir("brask-test-env");
    if (root_.empty()) return;
    const std::pair<const char*, const char*> folders[] = {
        {"HOME", "home"},           {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
        {"XDG_CACHE_HOME", "cache"}, {"XDG_RUNTIME_DIR", "run"},    {"TMPDIR", "tmp"}};
    for (const auto& [name, folder] : folders) {
      const std::string path = root_ + "/" + folder;
      ::mkdir(path.c_str(), 0700);
      ::setenv(name, path.c_str(), 1);
    }
    ::setenv("BRASK_TEST_ENV", root_.c_str(), 1);
  }
  ~PrivateTestEnv() { brask_test::RemoveTree(root_); }
  PrivateTestEnv(const PrivateTestEnv&) = delete;
  PrivateTestEnv& operator=(const PrivateTestEnv&) = delete;

 private:
  std::string root_;
};

// Made before, and removed after, every other static object of the program.
__attribute__((init_priority(101))) PrivateTestEnv gPrivateTestEnv;

}  // namespace
