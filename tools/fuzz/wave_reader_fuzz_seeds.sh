#!/usr/bin/env bash
# Seeds of wave_reader_fuzz: PCM of 8, 16, 24 and 32 bits, 32-bit float,
# an 18-byte format chunk, an odd-length chunk before the data.
# $1 is the folder to fill.
set -euo pipefail
seeds=$1
command -v python3 >/dev/null || exit 0
python3 - "$seeds" <<'PY'
import os, struct, sys
out = sys.argv[1]
def wave(tag, channels, bits, data, fmt_extra=b"", extra_chunk=b""):
    align = channels * bits // 8
    fmt = struct.pack("<HHIIHH", tag, channels, 44100, 44100 * align, align, bits) + fmt_extra
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + extra_chunk
    body += b"data" + struct.pack("<I", len(data)) + data + (b"\x00" if len(data) % 2 else b"")
    return b"RIFF" + struct.pack("<I", len(body)) + body
def write(name, data):
    open(os.path.join(out, name), "wb").write(data)
write("pcm8.wav", wave(1, 1, 8, bytes([0, 127, 128, 254, 255])))
write("pcm16.wav", wave(1, 2, 16, struct.pack("<8h", 0, 1, -1, 32767, -32768, 100, -100, 7)))
write("pcm24.wav", wave(1, 5, 24, bytes(range(45))))
write("pcm32.wav", wave(1, 1, 32, struct.pack("<3i", 2**31 - 1, -2**31, 0), b"\x00\x00"))
write("float.wav", wave(3, 2, 32, struct.pack("<4f", 1.0, -1.0, 1e-40, 0.5), b"", b"junk\x03\x00\x00\x00abc\x00"))
PY
