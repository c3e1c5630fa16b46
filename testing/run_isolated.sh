#!/bin/sh
# Runs one test entry in a private environment:
#   run_isolated.sh <folder> <command> [arguments...]
# <folder> is made afresh and holds the entry's HOME, XDG_* folders and
# TMPDIR, so that a test never reaches the user's home, settings or /tmp.
# Files the test leaves in its TMPDIR fail the entry and are listed. The
# folder is removed afterwards.
root=$1
shift
if [ -z "$root" ] || [ $# -eq 0 ]; then
  echo "usage: run_isolated.sh <folder> <command> [arguments...]" >&2
  exit 2
fi

remove_root() {
  if [ -e "$root" ]; then
    # Tests may leave folders without write or search permission behind.
    chmod -R u+rwx "$root" 2>/dev/null
    rm -rf -- "$root"
  fi
}

remove_root
if ! mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/tmp" ||
   ! mkdir -m 700 "$root/run"; then
  echo "run_isolated.sh: cannot make the test's folders under $root" >&2
  exit 2
fi

HOME=$root/home
XDG_CONFIG_HOME=$root/config
XDG_DATA_HOME=$root/data
XDG_CACHE_HOME=$root/cache
XDG_RUNTIME_DIR=$root/run
TMPDIR=$root/tmp
# Test programs started outside this runner make such folders themselves.
BRASK_TEST_ENV=$root
export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR TMPDIR BRASK_TEST_ENV
# The leak checker of a sanitizer build follows no dynamic thread-local
# blocks: after libraries with such blocks were unloaded it would read their
# stale addresses at exit and crash.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0
export ASAN_OPTIONS

"$@"
rc=$?

left=$(cd "$root/tmp" && find . -mindepth 1 -maxdepth 2 | sed 's|^\./||' | sort)
if [ -n "$left" ]; then
  echo "The test left these files in its temporary folder ($TMPDIR):" >&2
  echo "$left" | sed 's/^/  /' >&2
  [ "$rc" -eq 0 ] && rc=1
fi
remove_root
exit "$rc"
