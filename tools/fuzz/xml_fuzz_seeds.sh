#!/usr/bin/env bash
# Seeds of xml_fuzz: a few small documents, plain and compressed, and
# compressed values. $1 is the folder to fill.
set -euo pipefail
seeds=$1
decl='<?xml version="1.0" encoding="utf-8"?>'
printf '%s\n<settings/>\n' "$decl" >"$seeds/empty.xml"
printf '%s\n<a x="1" y=\x27q\x27>one <b/> two &amp; &#10;<![CDATA[ <x> ]]><!-- c -- c --></a>\n' "$decl" >"$seeds/mixed.xml"
printf '%s\n<solution><resources><resource id="logo" offset="0" size="8"/><resourceEq id="e" offset="4" size="4" compressed="1"/><xresource id="s" filename="s.nurf"/></resources></solution>\n' "$decl" >"$seeds/resources.xml"
printf '<?xml version="1.0" encoding="windows-1252"?>\n<t n="\xe9">\xe9\xe8</t>\n' >"$seeds/codepage.xml"
printf '78DA030000000001' >"$seeds/empty.value"
# Nesting just inside and just past the reader's depth limit.
{ printf '%s\n' "$decl"; for _ in $(seq 255); do printf '<d>'; done; for _ in $(seq 255); do printf '</d>'; done; } >"$seeds/deep.xml"
{ printf '%s\n' "$decl"; for _ in $(seq 300); do printf '<d x="1">'; done; } >"$seeds/deeper.xml"
printf '616263' >"$seeds/plain.value"
if command -v python3 >/dev/null; then
  python3 - "$seeds" <<'PY'
import sys, zlib, os
out = sys.argv[1]
doc = b'<?xml version="1.0" encoding="utf-8"?>\n<settings a="1"><p n="x">text</p>\n</settings>\n'
open(os.path.join(out, "compressed.xml"), "wb").write(zlib.compress(doc, 9))
open(os.path.join(out, "compressed.value"), "wb").write(zlib.compress(bytes(range(256)) * 4, 9).hex().upper().encode())
PY
fi

