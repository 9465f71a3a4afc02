#!/usr/bin/env bash
# Seeds of aiff_reader_fuzz: 8, 16, 24 and 32-bit files with NAME, ANNO
# and MARK chunks and an SSND offset; an AIFC form. $1 is the folder to fill.
set -euo pipefail
seeds=$1
command -v python3 >/dev/null || exit 0
python3 - "$seeds" <<'PY'
import os, struct, sys
out = sys.argv[1]
def extended(rate):
    # 80-bit extended: sign and exponent, then a 64-bit mantissa with the integer bit.
    import math
    m, e = math.frexp(rate)
    return struct.pack(">HQ", e + 16382, int(m * 2**64))
def aiff(channels, bits, rate, samples, form=b"AIFF", offset=0):
    frames = len(samples) // (channels * bits // 8)
    comm = struct.pack(">hIh", channels, frames, bits) + extended(rate)
    body = form + b"COMM" + struct.pack(">I", len(comm)) + comm
    body += b"NAME" + struct.pack(">I", 3) + b"abc\x00"
    body += b"ANNO" + struct.pack(">I", 4) + b"note"
    body += b"MARK" + struct.pack(">I", 2) + b"\x00\x00"
    ssnd = struct.pack(">II", offset, 0) + bytes(offset) + samples
    body += b"SSND" + struct.pack(">I", len(ssnd)) + ssnd
    return b"FORM" + struct.pack(">I", len(body)) + body
def write(name, data):
    open(os.path.join(out, name), "wb").write(data)
write("s8.aiff", aiff(1, 8, 22050.5, bytes([0, 127, 128, 255])))
write("s16.aiff", aiff(2, 16, 44100.0, struct.pack(">6h", 0, 1, -1, 32767, -32768, 5), offset=4))
write("s24.aiff", aiff(3, 24, 48000.0, bytes(range(27))))
write("s32.aiff", aiff(1, 32, 96000.0, struct.pack(">2i", 2**31 - 1, -2**31)))
write("c16.aifc", aiff(1, 16, 44100.0, bytes(8), form=b"AIFC"))
PY
