// Dravelin: the main program. Runs the start-up sequence of the modules and
// reports each step; the window, documents and plug-in loading come later.
#include <cstdio>

#include "OleInit.h"
#include "ManagerInit.h"
#include "base/KernelInit.h"

namespace {

struct InitStep {
  const char* name;
  int (*fn)();
};

}  // namespace

int main(int argc, char** argv) {
  // The module initialisers, in the order the libraries depend on each other.
  // The docking toolkit's initialiser has no counterpart: the platform's user
  // interface layer takes its place.
  const InitStep steps[] = {
      {"_roKernel_InitInstance", &_roKernel_InitInstance},
      {"_roManager_InitInstance", &_roManager_InitInstance},
      {"_roOle_InitInstance", &_roOle_InitInstance},
  };
  int failed = 0;
  for (const InitStep& s : steps) {
    const int rc = s.fn();
    std::printf("Dravelin start-up: %s -> %d\n", s.name, rc);
    if (rc != 0) ++failed;
  }
  std::printf("Dravelin start-up %s\n", failed ? "failed" : "complete");
  return failed ? 1 : 0;
}
