#!/usr/bin/env bash
# Lists what a test run may not leave behind: the entries of the real home's
# settings ($HOME/.config, recursively, each with its modification time, so
# that a write into a settings file already there counts too) and of the
# temporary folder (/tmp, and $TMPDIR when it is another folder).
#   leftovers.sh list <file>              writes the listing to <file>
#   leftovers.sh compare <before> <after> writes the listing to <after> and
#                                         fails, naming them, when entries
#                                         were added or settings changed
#                                         since <before>
set -euo pipefail

listing() {
  {
    if [ -d "$HOME/.config" ]; then find "$HOME/.config" -mindepth 1 -printf '%p (changed %TY-%Tm-%Td %TT)\n' 2>/dev/null || true; fi
    for dir in /tmp ${TMPDIR:+"$TMPDIR"}; do
      if [ -d "$dir" ]; then find "$dir" -mindepth 1 -maxdepth 1 2>/dev/null || true; fi
    done
  } | LC_ALL=C sort -u
}

case "${1:-}" in
  list)
    [ $# -eq 2 ] || { echo "usage: leftovers.sh list <file>" >&2; exit 2; }
    listing >"$2"
    ;;
  compare)
    [ $# -eq 3 ] || { echo "usage: leftovers.sh compare <before> <after>" >&2; exit 2; }
    listing >"$3"
    added=$(LC_ALL=C comm -13 "$2" "$3")
    if [ -n "$added" ]; then
      echo "The tests left or changed these entries in the home's settings or the temporary folder:" >&2
      printf '%s\n' "$added" | sed 's/^/  /' >&2
      exit 1
    fi
    ;;
  *)
    echo "usage: leftovers.sh list <file> | compare <before> <after>" >&2
    exit 2
    ;;
esac
