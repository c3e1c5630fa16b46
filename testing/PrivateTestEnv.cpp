// Linked into every test program: a test program started outside the test
// runner (by hand, from a debugger, by another tool) gives itself a private
// HOME, XDG_* folders and TMPDIR first, in one folder of the temporary folder
// that it removes when it ends, so that it never reaches the user's home,
// settings or the shared temporary folder. Under the runner (which sets
// BRASK_TEST_ENV) and in the processes it starts, nothing changes. A program
// that died before its end (a signal, a sanitizer's abort) cannot remove its
// folder: the folder names its process, and the next program removes the
// folders of processes that are gone.
#include <dirent.h>
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "ScratchDir.h"

namespace {

class PrivateTestEnv {
 public:
  PrivateTestEnv() {
    if (std::getenv("BRASK_TEST_ENV") != nullptr) return;
    RemoveFoldersOfEndedPrograms();
    root_ = brask_test::MakeTempDir(kTag);
    if (root_.empty()) return;
    std::ofstream(root_ + "/pid") << ::getpid() << "\n";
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
  static constexpr const char* kTag = "brask-test-env";
  std::string root_;

  // The folders of this kind whose program no longer runs.
  static void RemoveFoldersOfEndedPrograms() {
    const std::string root = brask_test::TempRoot();
    DIR* dir = root.empty() ? nullptr : ::opendir(root.c_str());
    if (dir == nullptr) return;
    const std::string prefix = std::string(kTag) + "-";
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string folder = root + "/" + name;
      long pid = 0;
      if (!(std::ifstream(folder + "/pid") >> pid) || pid <= 0) continue;
      if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) brask_test::RemoveTree(folder);
    }
    ::closedir(dir);
  }
};

// Made before, and removed after, every other static object of the program.
__attribute__((init_priority(101))) PrivateTestEnv gPrivateTestEnv;

}  // namespace
