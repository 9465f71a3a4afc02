#!/usr/bin/env bash
# The layer check passes on a copy of the tree and fails, naming the file,
# the line and the include, once that copy includes upward.
set -euo pipefail
top=$1
check=$top/scripts/check-layers.py
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
for folder in $(cd "$top" && ls -d primitives core io presets audio ui plugin equalizer effect midi editions); do
  cp -r "$top/$folder" "$copy/$folder"
done

python3 "$check" "$copy" >"$copy/out.txt" || { cat "$copy/out.txt"; echo "FAIL: the copy of the tree should pass"; exit 1; }

# The bitmap layer reaching up into the control tree.
line=$(($(wc -l <"$copy/ui/graphics/geometry.h") + 1))
echo '#include "ui/window/control.h"' >>"$copy/ui/graphics/geometry.h"
# A folder the order does not know.
mkdir -p "$copy/ui/unplaced"
echo '#pragma once' >"$copy/ui/unplaced/thing.h"
if python3 "$check" "$copy" >"$copy/out.txt"; then
  cat "$copy/out.txt"; echo "FAIL: an upward include passed"; exit 1
fi
grep -qF "ui/graphics/geometry.h:$line: includes \"ui/window/control.h\": ui/window lies above ui/graphics" "$copy/out.txt" ||
  { cat "$copy/out.txt"; echo "FAIL: the upward include is not named"; exit 1; }
grep -qF "ui/unplaced/thing.h: in no layer" "$copy/out.txt" ||
  { cat "$copy/out.txt"; echo "FAIL: the unplaced folder is not named"; exit 1; }
[ "$(grep -c 'lies above\|in no layer' "$copy/out.txt")" = 2 ] ||
  { cat "$copy/out.txt"; echo "FAIL: more than the two faults reported"; exit 1; }
echo "check-layers test: passed"
