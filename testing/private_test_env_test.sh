#!/bin/sh
# Starts a test program outside the runner, with a stand-in for the user's
# home and temporary folder, and fails when anything is left in either.
#   private_test_env_test.sh <test program>
exe=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/private-env-check-XXXXXX") || exit 2
mkdir "$work/home" "$work/tmp"
env -u BRASK_TEST_ENV -u BRASK_REGISTRY_DIR -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME \
  -u XDG_RUNTIME_DIR HOME="$work/home" TMPDIR="$work/tmp" \
  "$exe" --gtest_filter='PrivateTestEnv.*'
rc=$?
left=$(cd "$work" && find home tmp -mindepth 1)
rm -rf "$work"
if [ -n "$left" ]; then
  echo "The test program left these in the home and temporary folder it was given:" >&2
  echo "$left" | sed 's/^/  /' >&2
  exit 1
fi
exit "$rc"
