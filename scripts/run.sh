#!/usr/bin/env bash
# Sets up, builds and runs the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export CCACHE_BASEDIR="$PWD"
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# A miss compiles at once, without running the preprocessor first.
export CCACHE_DEPEND=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target Dravelin
# Without names, the sample drawing installed beside the program.
if [ $# -eq 0 ]; then set -- build/bin/sample.zpw; fi
exec build/bin/Dravelin "$@"
