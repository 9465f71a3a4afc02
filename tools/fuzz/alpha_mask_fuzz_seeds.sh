#!/usr/bin/env bash
# Seeds of alpha_mask_fuzz: a 20 x 5 mask with two blocks, an 11 x 50 mask
# with a uniform sector, an empty mask. $1 is the folder to fill.
set -euo pipefail
seeds=$1
command -v python3 >/dev/null || exit 0
python3 - "$seeds" <<'PY'
import os, struct, sys
out = sys.argv[1]
def mask(width, height, blocks):
    data = struct.pack("<IIHHII", width, height, (width + 15) // 16, (height + 15) // 16, 0, 0)
    for block in blocks:
        if block:
            data += struct.pack("<I", 1) + bytes((i * 7) & 255 for i in range(256))
        else:
            data += struct.pack("<II", 0, 0)
    return data + b"MASK"
def write(name, data):
    open(os.path.join(out, name), "wb").write(data)
write("two_blocks.mask", mask(20, 5, [True, True]))
write("uniform.mask", mask(11, 50, [True, True, True, False]))
write("empty.mask", mask(0, 0, []))
PY
