#!/usr/bin/env bash
# compile.sh IN.ink OUT.json: compiles with the pinned inkjs compiler and fails on any
# error or warning, so a story never ships with a problem the compiler saw.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
in="$1"; out="$2"
mkdir -p "$(dirname "$out")"
log="$(mktemp)"
trap 'rm -f "$log" "$out.tmp"' EXIT
# -c counts visits of every knot and stitch: the game asks for visit counts of knots
# the story itself never reads (resume, the map, leaving the planet).
if ! "$here/node_modules/.bin/inkjs-compiler" -c -o "$out.tmp" "$in" >"$log" 2>&1; then
  cat "$log" >&2; echo "ink compile failed: $in" >&2; exit 1
fi
if grep -qiE 'error|warning' "$log"; then
  cat "$log" >&2; echo "ink compile reported problems: $in" >&2; exit 1
fi
[ -s "$out.tmp" ] || { cat "$log" >&2; echo "ink compile produced no output: $in" >&2; exit 1; }
mv "$out.tmp" "$out"
