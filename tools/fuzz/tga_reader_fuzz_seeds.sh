#!/usr/bin/env bash
# Seeds of tga_reader_fuzz: raw 24-bit bottom-up, run-length 32-bit top-down,
# 16-bit, grey, and a run-length colour-mapped image. $1 is the folder to fill.
set -euo pipefail
seeds=$1
command -v python3 >/dev/null || exit 0
python3 - "$seeds" <<'PY'
import os, struct, sys
out = sys.argv[1]
def header(map_type, image_type, map_length, map_bits, width, height, depth, descriptor, id_length=0):
    return struct.pack("<BBBHHBHHhhBB", id_length, map_type, image_type, 0, map_length, map_bits,
                       0, 0, width, height, depth, descriptor) + b"\xee" * id_length
def write(name, data):
    open(os.path.join(out, name), "wb").write(data)
write("raw24.tga", header(0, 2, 0, 0, 2, 2, 24, 0, 2) + bytes(range(12)))
write("rle32.tga", header(0, 10, 0, 0, 4, 2, 32, 32) + b"\x83\x01\x02\x03\x04" + b"\x03" + bytes(range(16)))
write("raw16.tga", header(0, 2, 0, 0, 2, 1, 16, 32) + b"\xff\xff\x00\x7c")
write("grey.tga", header(0, 3, 0, 0, 3, 1, 8, 0) + b"\x01\x02\x03")
write("mapped.tga", header(1, 9, 2, 24, 3, 1, 8, 32) + bytes(range(6)) + b"\x81\x01\x00\x00")
PY
