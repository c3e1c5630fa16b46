#!/usr/bin/env bash
# Sets up, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-test, benchmarks included: they are built, not run) and runs every
# test, then builds the fuzz programs with clang (build-fuzz-quick,
# scripts/fuzz.sh) and runs each for a few seconds, then builds an optimised
# tree (build-rel, Release, benchmarks included) and runs every test there too:
# some faults show only under -O2. Fails when any of them fails.
#   --check-leftovers  also fails when a test run added entries to the real
#                      home's settings or to the temporary folder (CI)
#   --release          the optimised tree also on fewer than four processors
#   --no-release       the sanitizer tree alone
# On fewer than four processors the optimised tree is left out unless asked
# for: it would double a two-processor run, which the sanitizer tree alone
# keeps within half an hour.
set -euo pipefail
cd "$(dirname "$0")/.."
check_leftovers=0
release=auto
for arg in "$@"; do
  case "$arg" in
    --check-leftovers) check_leftovers=1 ;;
    --release) release=1 ;;
    --no-release) release=0 ;;
    *) echo "usage: scripts/test.sh [--check-leftovers] [--release|--no-release]" >&2; exit 2 ;;
  esac
done
if [ "$release" = auto ]; then
  if [ "$(nproc)" -ge 4 ]; then release=1; else release=0; fi
fi
t0=$SECONDS
bash scripts/deps.sh
t_deps=$((SECONDS - t0))
# Let ccache share results between clones in different folders. In depend
# mode a miss compiles at once, without running the preprocessor first: a
# clean clone's build, where every file misses, is a tenth shorter.
export CCACHE_BASEDIR="$PWD"
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_DEPEND=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1
rc=0
times=()
fuzz_seconds=2

# Configures and builds the tree $1 with the options that follow, then runs its
# tests; a tree that does not build fails the script and leaves its tests out.
# The listings bracket the test run alone (the installer and the compiler make
# and remove temporary files of their own).
run_tree() {
  local tree=$1 start=$SECONDS built tree_rc=0
  shift
  if ! { cmake -S . -B "$tree" -G Ninja "$@" && cmake --build "$tree"; }; then
    times+=("$tree: configure and build failed after $((SECONDS - start)) s")
    rc=1
    return
  fi
  built=$((SECONDS - start))
  if [ "$check_leftovers" = 1 ]; then
    bash scripts/leftovers.sh list "$tree/leftovers-before.txt"
  fi
  # Twice as many entries as processors: many wait on the programs, daemons
  # and servers they start, and each spends a good part starting up.
  ctest --test-dir "$tree" --output-on-failure -j "$((2 * $(nproc)))" || tree_rc=$?
  if [ "$check_leftovers" = 1 ]; then
    bash scripts/leftovers.sh compare "$tree/leftovers-before.txt" "$tree/leftovers-after.txt" || tree_rc=1
  fi
  times+=("$tree: configure and build $built s, tests $((SECONDS - start - built)) s")
  [ "$tree_rc" = 0 ] || rc=1
}

run_tree build-test -DCMAKE_BUILD_TYPE=Debug -DBRASK_SANITIZE=ON -DBRASK_BENCH=ON
# Every fuzz program built with clang, without optimisation (a tree of its own
# beside scripts/fuzz.sh's build-fuzz), and run for a few seconds over its seeds.
# The fuzzers' progress lines go to a log; a failure shows its errors and end.
start=$SECONDS
mkdir -p build-fuzz-quick
fuzz_log=build-fuzz-quick/fuzz-run.log
if BRASK_FUZZ_TARGET=all BRASK_FUZZ_BUILD=build-fuzz-quick BRASK_FUZZ_QUICK=1 BRASK_FUZZ_BUILD_JOBS="$(nproc)" \
   bash scripts/fuzz.sh "$fuzz_seconds" >"$fuzz_log" 2>&1; then
  times+=("build-fuzz-quick: configure, build and ${fuzz_seconds} s of each target $((SECONDS - start)) s")
else
  grep -E -A30 'FAILED:|error:|==[0-9]+==ERROR|runtime error:' "$fuzz_log" | head -200 || true
  tail -n 30 "$fuzz_log"
  times+=("build-fuzz-quick: failed after $((SECONDS - start)) s ($fuzz_log; build-fuzz-quick/fuzz/crashes holds what a target found)")
  rc=1
fi
if [ "$release" = 1 ]; then
  run_tree build-rel -DCMAKE_BUILD_TYPE=Release -DBRASK_BENCH=ON
else
  times+=("build-rel: left out on $(nproc) processors (--release builds and tests it)")
fi
echo "times ($(nproc) cores): set-up ${t_deps} s"
for t in "${times[@]}"; do echo "  $t"; done
echo "  total $((SECONDS - t0)) s"
exit "$rc"
