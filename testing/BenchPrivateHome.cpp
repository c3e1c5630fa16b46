// Linked into every benchmark: before main, the process gets a home, XDG
// folders and a registry folder of its own, removed when it ends, so that a
// benchmark run by hand never reads or writes the user's settings.
#include <stdlib.h>

#include <string>

#include "ScratchFolder.h"

namespace {

struct PrivateHome {
  brask_test::ScratchDir home{"brask-bench-home"};
  PrivateHome() {
    if (!home.ok()) return;
    const std::string root = home.path();
    for (const char* sub : {"/.config", "/.local/share", "/.local/state", "/.cache", "/reg"})
      std::filesystem::create_directories(root + sub);
    ::setenv("HOME", root.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/.config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/.local/share").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (root + "/.local/state").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root + "/.cache").c_str(), 1);
    ::setenv("BRASK_REGISTRY_DIR", (root + "/reg").c_str(), 1);
  }
};

// Constructed before the benchmarks' own statics of later translation units
// may run; those that set a scratch configuration folder of their own keep it
// private either way.
const PrivateHome g_privateHome __attribute__((init_priority(101)));

}  // namespace
