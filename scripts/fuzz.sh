#!/usr/bin/env bash
# Fuzzes readers of outside bytes with libFuzzer for the given seconds each
# (default 600): the drawing loader unless BRASK_FUZZ_TARGET names other
# targets ("all": every target, one after another).
# Installs what it needs (scripts/deps.sh: clang and its libFuzzer runtime
# too), builds the targets with clang (address and undefined-behaviour
# sanitizers) in build-fuzz and runs each over a working corpus grown from its
# seeds. Inputs that crash, leak or hang are written to
# build-fuzz/fuzz/crashes/<target>-*. CI (scripts/test.sh) builds every target
# and runs each for a few seconds.
#   BRASK_FUZZ_BUILD  build folder (build-fuzz)
#   BRASK_FUZZ_BUILD_JOBS  compile jobs of the build (4)
#   BRASK_FUZZ_QUICK  1: the build without optimisation, a third shorter (its
#                     sources compile three times faster), fuzzing slower
#                     (CI's short runs)
#   BRASK_FUZZ_JOBS   fuzzing processes run side by side per target (1)
#   BRASK_FUZZ_RUNS   stop a target after this many executions (no limit)
#   BRASK_FUZZ_TARGET one target, several separated by spaces, or "all":
#     target               reader                                 seeds
#     fuzz_figload         the drawing loader                     kernel/fuzz/corpus
#     fuzz_rasterload      the BMP and DIP readers                kernel/fuzz/corpus-raster
#     fuzz_vfdread         the stroke font reader                 kernel/fuzz/corpus-vfd
#     fuzz_thumbblock      a drawing's thumbnail block            kernel/fuzz/corpus-thumbblock
#     fuzz_thumbcat        "FigThumb.db" and "OtherThumb.db"      kernel/fuzz/corpus-thumbcat
#     fuzz_extradata       a drawing's extra-data blocks          kernel/fuzz/corpus-extradata
#     fuzz_versionrecord   converter and plug-in version records  kernel/fuzz/corpus-version
#     fuzz_keymenu         key (.kmf) and menu (.tmf) files       roManager/command/fuzz/corpus-keymenu
#     fuzz_settings        .UPF, .SLF and registry settings       roManager/settings/fuzz/corpus-settings
#     fuzz_archive         LHA, ZIP, 7z, CAB and RAR archives     roManager/file/archive/fuzz/corpus-archive
#     fuzz_openpath        names to open (members, addresses)     roManager/file/archive/fuzz/corpus-openpath
#     fuzz_regimport       REGEDIT files imported                 platform/win/fuzz/corpus-regimport
#     fuzz_dimrecords      dimension part records                 kernel/fuzz/corpus-dim
#     fuzz_hatchinfo       hatching blocks and curve attributes   kernel/fuzz/corpus-hatch
#     fuzz_paramarchive    parametric items, operations,          kernel/fuzz/corpus-param
#                          controllers and placement data
#     fuzz_picture         picture blocks and image entries       kernel/fuzz/corpus-picture
#     fuzz_metafile        EMF and WMF records played             kernel/fuzz/corpus-metafile
#     fuzz_http            access list, HTTP headers, URL cache   roManager/file/archive/fuzz/corpus-http
#                          index, upload replies
#     fuzz_search          saved search-condition blocks (.sch)   roManager/file/shell/fuzz/corpus-search
#     fuzz_figinfo         a catalog's drawing summary block      roManager/file/shell/fuzz/corpus-figinfo
#     fuzz_fighead         drawing heads the file dialog shows    roManager/file/dialogs/fuzz/corpus-fighead
#     fuzz_rastrace        raster filters and tracers             (none: grown from nothing)
#     fuzz_aut_record      packed records of the record objects   kernel/fuzz/corpus-autrecord
#     fuzz_proptext        saved control property texts           platform/ole/fuzz/corpus-proptext
#     fuzz_dbuswire        D-Bus call arguments (wire trees)      platform/ole/dbus/fuzz/corpus-dbuswire
#     fuzz_printerinfo     the stored printer record              roManager/printer/fuzz/corpus-printerinfo
#     fuzz_plotter         plotter devices and plot settings      roManager/printer/fuzz/corpus-plotter
#     fuzz_property_item   stored property rows                   roManager/property/fuzz/corpus-property-item
#     fuzz_property_record a drawing record's property set       roManager/property/fuzz/corpus-property-record
#     fuzz_script_text     script files and their includes        roManager/Aut/fuzz/corpus-script-text
#     fuzz_format          script format strings and arguments    roManager/Aut/fuzz/corpus-format
#     fuzz_ocxreroot       registry files the control imports     control/fuzz/corpus-reroot
# Each target's module test program replays its seeds. The seeds of our own
# making are rewritten by
#   BRASK_WRITE_SEEDS=1 ctest --test-dir build-test -R 'Corpus'
# (the drawing loader's by
#   BRASK_FIG_SEED_DIR=$PWD/kernel/fuzz/corpus <build>/tests/kernel_figure_tests \
#     --gtest_filter=FigLoadCorpus.SeedDrawingsReadBackToTheSameBytes).
# The last lines of each run give the executions run
# (stat::number_of_executed_units, or the "#<n>" count of fork mode).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
build=${BRASK_FUZZ_BUILD:-build-fuzz}
jobs=${BRASK_FUZZ_JOBS:-1}
runs=${BRASK_FUZZ_RUNS:-}
all_targets="fuzz_figload fuzz_rasterload fuzz_vfdread fuzz_thumbblock fuzz_thumbcat fuzz_extradata
             fuzz_versionrecord fuzz_keymenu fuzz_settings fuzz_regimport fuzz_archive fuzz_openpath fuzz_http
             fuzz_dimrecords fuzz_hatchinfo fuzz_paramarchive fuzz_picture fuzz_metafile fuzz_search
             fuzz_figinfo fuzz_fighead fuzz_rastrace fuzz_aut_record fuzz_proptext fuzz_dbuswire
             fuzz_printerinfo fuzz_plotter fuzz_property_item fuzz_property_record fuzz_script_text
             fuzz_format fuzz_ocxreroot"
targets=${BRASK_FUZZ_TARGET:-fuzz_figload}
[ "$targets" = all ] && targets=$all_targets

seeds_of() {
  case "$1" in
    fuzz_figload) echo kernel/fuzz/corpus ;;
    fuzz_rasterload) echo kernel/fuzz/corpus-raster ;;
    fuzz_vfdread) echo kernel/fuzz/corpus-vfd ;;
    fuzz_thumbblock) echo kernel/fuzz/corpus-thumbblock ;;
    fuzz_thumbcat) echo kernel/fuzz/corpus-thumbcat ;;
    fuzz_extradata) echo kernel/fuzz/corpus-extradata ;;
    fuzz_versionrecord) echo kernel/fuzz/corpus-version ;;
    fuzz_keymenu) echo roManager/command/fuzz/corpus-keymenu ;;
    fuzz_settings) echo roManager/settings/fuzz/corpus-settings ;;
    fuzz_regimport) echo platform/win/fuzz/corpus-regimport ;;
    fuzz_archive) echo roManager/file/archive/fuzz/corpus-archive ;;
    fuzz_openpath) echo roManager/file/archive/fuzz/corpus-openpath ;;
    fuzz_dimrecords) echo kernel/fuzz/corpus-dim ;;
    fuzz_hatchinfo) echo kernel/fuzz/corpus-hatch ;;
    fuzz_paramarchive) echo kernel/fuzz/corpus-param ;;
    fuzz_picture) echo kernel/fuzz/corpus-picture ;;
    fuzz_metafile) echo kernel/fuzz/corpus-metafile ;;
    fuzz_http) echo roManager/file/archive/fuzz/corpus-http ;;
    fuzz_search) echo roManager/file/shell/fuzz/corpus-search ;;
    fuzz_figinfo) echo roManager/file/shell/fuzz/corpus-figinfo ;;
    fuzz_fighead) echo roManager/file/dialogs/fuzz/corpus-fighead ;;
    fuzz_rastrace) echo "" ;;
    fuzz_aut_record) echo kernel/fuzz/corpus-autrecord ;;
    fuzz_proptext) echo platform/ole/fuzz/corpus-proptext ;;
    fuzz_dbuswire) echo platform/ole/dbus/fuzz/corpus-dbuswire ;;
    fuzz_printerinfo) echo roManager/printer/fuzz/corpus-printerinfo ;;
    fuzz_plotter) echo roManager/printer/fuzz/corpus-plotter ;;
    fuzz_property_item) echo roManager/property/fuzz/corpus-property-item ;;
    fuzz_property_record) echo roManager/property/fuzz/corpus-property-record ;;
    fuzz_script_text) echo roManager/Aut/fuzz/corpus-script-text ;;
    fuzz_format) echo roManager/Aut/fuzz/corpus-format ;;
    fuzz_ocxreroot) echo control/fuzz/corpus-reroot ;;
    *) return 1 ;;
  esac
}
for t in $targets; do
  seeds_of "$t" >/dev/null || { echo "unknown fuzz target $t" >&2; exit 2; }
done

bash scripts/deps.sh
export CCACHE_BASEDIR="$PWD"
quick=OFF
[ "${BRASK_FUZZ_QUICK:-0}" = 1 ] && quick=ON
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRASK_FUZZ=ON \
  -DBRASK_FUZZ_QUICK="$quick" >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" --target $targets -j "${BRASK_FUZZ_BUILD_JOBS:-4}"

out="$(cd "$build" && pwd)/fuzz"
crashes="$out/crashes"
mkdir -p "$crashes"

# The sanitizer runtimes are shared libraries of clang's.
runtime=$(dirname "$(clang++ -print-file-name=libclang_rt.asan-x86_64.so)")
export LD_LIBRARY_PATH="$runtime${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
# libFuzzer brings the C++ library in ahead of the shared address sanitizer
# runtime, which still interposes the allocator and the C library first.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:verify_asan_link_order=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The fuzz programs run on a home, settings and temporary folder of their own,
# removed when the runs end: fuzzed settings never reach the user's.
private=$(mktemp -d "$out/home.XXXXXX")
trap 'rm -rf "$private"' EXIT
export HOME="$private" XDG_CONFIG_HOME="$private/.config" XDG_DATA_HOME="$private/.local/share" \
  XDG_CACHE_HOME="$private/.cache" XDG_STATE_HOME="$private/.local/state" TMPDIR="$private/tmp"
mkdir -p "$TMPDIR"

failed=()
for t in $targets; do
  seeds=$(seeds_of "$t")
  work="$out/corpus-$t"
  mkdir -p "$work"
  dirs=("$work")
  [ -n "$seeds" ] && dirs+=("$PWD/$seeds")
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -malloc_limit_mb=1024
        -print_final_stats=1 -artifact_prefix="$crashes/$t-")
  [ -n "$runs" ] && args+=(-runs="$runs")
  if [ "$jobs" -gt 1 ]; then
    # Fork mode goes on after a timeout or an out-of-memory input (both are
    # still written to the crash folder) and stops at the first crash.
    args+=(-fork="$jobs")
  fi
  echo "== $t: $seconds s over ${seeds:-no seeds}" >&2
  if ! (cd "$out" && "./$t" "${args[@]}" "${dirs[@]}"); then
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that found faults: ${failed[*]}" >&2
  exit 1
fi
