#!/usr/bin/env bash
# Seeds of nuaf_reader_fuzz: headers with one, two and eight channels.
# $1 is the folder to fill.
set -euo pipefail
seeds=$1
command -v python3 >/dev/null || exit 0
python3 - "$seeds" <<'PY'
import os, struct, sys
out = sys.argv[1]
def nuaf(rate, channels, frames, peak, samples):
    header = b"NAF1" + bytes(32) + struct.pack("<iiif", rate, channels, frames, peak) + bytes(8)
    return header + struct.pack("<%di" % len(samples), *samples)
def write(name, data):
    open(os.path.join(out, name), "wb").write(data)
write("example.nuaf", nuaf(48000, 2, 3, 0.5, [2147483647, 0, -2147483647, 1073741824, 0, 0]))
write("mono.nuaf", nuaf(44100, 1, 4, 1.0, [1, -1, 2**30, -2**30]))
write("eight.nuaf", nuaf(8000, 8, 2, 0.25, list(range(16))))
PY
