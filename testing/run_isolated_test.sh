#!/bin/sh
# Checks testing/run_isolated.sh: run_isolated_test.sh <run_isolated.sh>
# Runs it on small commands in a folder below $TMPDIR and fails, naming the
# case, when an entry's environment, exit status, leftover report or clean-up
# is wrong.
runner=$1
base=${TMPDIR:?}/runner-check
failures=0
fail() {
  echo "FAILED: $1" >&2
  failures=$((failures + 1))
}

# A clean command sees its own folders, a private runtime folder, and its
# arguments as given; the folder goes afterwards.
out=$(sh "$runner" "$base/a" sh -c 'for v in HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR TMPDIR; do
    eval "d=\$$v"; case "$d" in "$0"/*) [ -d "$d" ] || echo "$v missing";; *) echo "$v outside: $d";; esac
  done
  [ "$(stat -c %a "$XDG_RUNTIME_DIR")" = 700 ] || echo "runtime mode $(stat -c %a "$XDG_RUNTIME_DIR")"
  [ "$1" = "two words" ] || echo "argument: $1"' "$base/a" "two words" 2>&1)
rc=$?
[ "$rc" -eq 0 ] || fail "a clean command ended with $rc: $out"
[ -z "$out" ] || fail "the environment of a command: $out"
[ -e "$base/a" ] && fail "the folder of a clean command was kept"

# A command's own failure is its entry's result.
sh "$runner" "$base/b" sh -c 'exit 3' 2>/dev/null
rc=$?
[ "$rc" -eq 3 ] || fail "a failing command's status became $rc"

# Files left in TMPDIR fail a passing command and are named; a folder left
# without permissions is removed all the same.
out=$(sh "$runner" "$base/c" sh -c 'touch "$TMPDIR/left.txt"; mkdir -p "$TMPDIR/locked/in"; chmod 000 "$TMPDIR/locked"' 2>&1)
rc=$?
[ "$rc" -ne 0 ] || fail "leftovers did not fail the entry"
case "$out" in *left.txt*) ;; *) fail "the leftover file was not named: $out" ;; esac
case "$out" in *locked*) ;; *) fail "the leftover folder was not named: $out" ;; esac
[ -e "$base/c" ] && fail "the folder of an entry with leftovers was kept"

# Files a test keeps in its home or settings are not leftovers.
sh "$runner" "$base/d" sh -c 'mkdir -p "$XDG_CONFIG_HOME/Brask" && touch "$XDG_CONFIG_HOME/Brask/x.db" "$HOME/.y"' 2>/dev/null
rc=$?
[ "$rc" -eq 0 ] || fail "settings of the entry's own failed it ($rc)"

rm -rf "$base"
[ "$failures" -eq 0 ] || exit 1
echo "run_isolated.sh: all cases passed"
