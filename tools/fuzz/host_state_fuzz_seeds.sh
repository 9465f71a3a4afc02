#!/usr/bin/env bash
# Seeds for host_state_fuzz: plain and compressed "settings" documents, a
# cut zlib stream and a document with another root. $1: the corpus folder.
set -euo pipefail
out=$1
mkdir -p "$out"
doc='<?xml version="1.0" encoding="utf-8"?><settings Gain="0.25" Steps="0.5" Mode="1" Switch="0"/>'
printf '%s' "$doc" >"$out/plain.xml"
command -v python3 >/dev/null && printf "%s" "$doc" | python3 -c 'import sys,zlib; sys.stdout.buffer.write(zlib.compress(sys.stdin.buffer.read(), 9))' >"$out/compressed.bin"
if [ -f "$out/compressed.bin" ]; then head -c 20 "$out/compressed.bin" >"$out/cut.bin"; fi
printf '%s' '<?xml version="1.0"?><preset Gain="0.9"/>' >"$out/other_root.xml"
printf '%s' '<SETTINGS><child a="1"><grandchild/></child></SETTINGS>' >"$out/nested.xml"
