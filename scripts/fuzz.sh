#!/usr/bin/env bash
# Fuzzes a reader with libFuzzer for the given seconds (default 600): the
# drawing loader unless BRASK_FUZZ_TARGET names another target.
# Builds the target with clang (address and undefined-behaviour sanitizers)
# in build-fuzz and runs it over a working corpus grown from its seeds.
# Inputs that crash, leak or hang are written to
# build-fuzz/fuzz/crashes/. Not run by CI.
#   BRASK_FUZZ_BUILD  build folder (build-fuzz)
#   BRASK_FUZZ_JOBS   fuzzing processes run side by side (1)
#   BRASK_FUZZ_TARGET fuzz_figload (the drawing loader, seeds in kernel/fuzz/corpus),
#                     fuzz_rasterload (the BMP and DIP readers, kernel/fuzz/corpus-raster)
#                     fuzz_vfdread (the stroke font reader, kernel/fuzz/corpus-vfd)
#                     fuzz_dimrecords (dimension part records, kernel/fuzz/corpus-dim)
#                     or fuzz_hatchinfo (hatching blocks and curve attributes, kernel/fuzz/corpus-hatch)
# The seeds of our own making are rewritten by
#   BRASK_FIG_SEED_DIR=$PWD/kernel/fuzz/corpus <build>/tests/kernel_figure_tests \
#     --gtest_filter=FigLoadCorpus.SeedDrawingsReadBackToTheSameBytes
# The last lines give the executions run (stat::number_of_executed_units, or
# the "#<n>" count of fork mode).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
build=${BRASK_FUZZ_BUILD:-build-fuzz}
jobs=${BRASK_FUZZ_JOBS:-1}
target=${BRASK_FUZZ_TARGET:-fuzz_figload}
case "$target" in
  fuzz_figload) corpus=corpus ;;
  fuzz_rasterload) corpus=corpus-raster ;;
  fuzz_vfdread) corpus=corpus-vfd ;;
  fuzz_dimrecords) corpus=corpus-dim ;;
  fuzz_hatchinfo) corpus=corpus-hatch ;;
  *) echo "unknown fuzz target $target" >&2; exit 2 ;;
esac

export CCACHE_BASEDIR="$PWD"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRASK_FUZZ=ON >/dev/null
cmake --build "$build" --target "$target" -j 4

seeds="$PWD/kernel/fuzz/$corpus"
out="$(cd "$build" && pwd)/fuzz"
work="$out/$corpus"
crashes="$out/crashes"
mkdir -p "$work" "$crashes"

# The sanitizer runtimes are shared libraries of clang's.
runtime=$(dirname "$(clang++ -print-file-name=libclang_rt.asan-x86_64.so)")
export LD_LIBRARY_PATH="$runtime${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
# libFuzzer brings the C++ library in ahead of the shared address sanitizer
# runtime, which still interposes the allocator and the C library first.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:verify_asan_link_order=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -malloc_limit_mb=1024
      -print_final_stats=1 -artifact_prefix="$crashes/")
if [ "$jobs" -gt 1 ]; then
  # Fork mode goes on after a timeout or an out-of-memory input (both are
  # still written to the crash folder) and stops at the first crash.
  args+=(-fork="$jobs")
fi
cd "$out"
exec "./$target" "${args[@]}" "$work" "$seeds"
