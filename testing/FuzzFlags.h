// Defaults a fuzz program gives libFuzzer for itself from LLVMFuzzerInitialize:
// they go in front of the command line's flags, which come later and win.
// Wide entries, whose every input runs through thousands of branches, turn
// the entropic schedule off: its per-feature bookkeeping would take most of
// each execution.
#pragma once

#include <initializer_list>
#include <vector>

namespace brask_fuzz {

inline void DefaultFlags(int* argc, char*** argv, std::initializer_list<const char*> flags) {
  if (argc == nullptr || argv == nullptr || *argc < 1) return;
  static std::vector<char*> args;
  args.assign(*argv, *argv + 1);
  for (const char* f : flags) args.push_back(const_cast<char*>(f));
  args.insert(args.end(), *argv + 1, *argv + *argc);
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size()) - 1;
  *argv = args.data();
}

}  // namespace brask_fuzz
