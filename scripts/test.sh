#!/usr/bin/env bash
# Sets up, builds everything (with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs every test. Benchmarks are built, not run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# Let ccache share results between clones in different folders.
export CCACHE_BASEDIR="$PWD"
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRASK_SANITIZE=ON
cmake --build build-test
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir build-test --output-on-failure -j "$(nproc)"
