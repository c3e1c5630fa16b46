#!/usr/bin/env bash
# Sets up, builds everything (with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs every test. Benchmarks are built, not run.
#   --check-leftovers  also fails when the test run added entries to the real
#                      home's settings or to the temporary folder (CI)
set -euo pipefail
cd "$(dirname "$0")/.."
check_leftovers=0
for arg in "$@"; do
  case "$arg" in
    --check-leftovers) check_leftovers=1 ;;
    *) echo "usage: scripts/test.sh [--check-leftovers]" >&2; exit 2 ;;
  esac
done
t0=$SECONDS
bash scripts/deps.sh
t_deps=$((SECONDS - t0))
# Let ccache share results between clones in different folders.
export CCACHE_BASEDIR="$PWD"
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRASK_SANITIZE=ON
cmake --build build-test
t_build=$((SECONDS - t0 - t_deps))
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1
# The listings bracket the test run alone: the installer and the compiler make
# and remove temporary files of their own.
if [ "$check_leftovers" = 1 ]; then
  bash scripts/leftovers.sh list build-test/leftovers-before.txt
fi
rc=0
ctest --test-dir build-test --output-on-failure -j "$(nproc)" || rc=$?
if [ "$check_leftovers" = 1 ]; then
  bash scripts/leftovers.sh compare build-test/leftovers-before.txt build-test/leftovers-after.txt || rc=1
fi
echo "times: set-up ${t_deps} s, configure and build $t_build s, tests $((SECONDS - t0 - t_deps - t_build)) s ($(nproc) cores)"
exit "$rc"
