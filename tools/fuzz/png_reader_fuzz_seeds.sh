#!/usr/bin/env bash
# Seeds of png_reader_fuzz: RGB, RGBA, 2-bit grey, a palette with
# transparency, 16-bit and interlaced images. $1 is the folder to fill.
set -euo pipefail
seeds=$1
command -v python3 >/dev/null || exit 0
python3 - "$seeds" <<'PY'
import os, struct, sys, zlib
out = sys.argv[1]
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
def png(width, height, depth, color, rows, interlace=0, extra=b""):
    ihdr = struct.pack(">IIBBBBB", width, height, depth, color, 0, 0, interlace)
    raw = b"".join(b"\x00" + row for row in rows)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
def write(name, data):
    open(os.path.join(out, name), "wb").write(data)
write("rgb.png", png(2, 2, 8, 2, [bytes(range(6)), bytes(range(6, 12))]))
write("rgba.png", png(2, 1, 8, 6, [bytes(range(8))]))
write("grey2.png", png(4, 1, 2, 0, [b"\x1b"]))
write("palette.png", png(4, 1, 2, 3, [b"\xe4"], 0, chunk(b"PLTE", bytes(range(12))) + chunk(b"tRNS", b"\x0a\x14")))
write("rgb16.png", png(1, 1, 16, 2, [bytes(range(6))]))
write("laced.png", png(3, 3, 8, 4, [bytes(range(6))] * 3, 1))
PY
