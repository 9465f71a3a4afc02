#!/usr/bin/env bash
# Seeds of sample_analysis_fuzz: frame count, rate, settings, then one
# period of a tone that the target repeats. $1 is the folder to fill.
set -euo pipefail
seeds=$1
python3 - "$seeds" <<'PY'
import math, struct, sys
out = sys.argv[1]
def settings(ratio=1.0, position=0.2, noise=0.0):
    return struct.pack('<4dQ7d2B', 0.5, -0.5, 0.5, 0.75, 12345, ratio, position, 0.0, noise, 0.0, 0.0, 0.0, 32, 0)
def seed(name, frames, rate, samples, **kw):
    body = b''.join(struct.pack('<f', s) for s in samples)
    open(out + '/' + name, 'wb').write(struct.pack('<Id', frames, rate) + settings(**kw) + body)
tone = [0.8 * math.sin(2 * math.pi * i / 441 + 0.1) for i in range(441)]
seed('tone-100hz', 44100, 44100.0, tone)
seed('tone-short', 12000, 44100.0, tone, ratio=0.5, noise=0.3)
seed('silence', 20000, 48000.0, [0.0])
seed('nan', 16384, 44100.0, [float('nan'), 1.0])
seed('one-frame', 1, 44100.0, [0.5])
seed('odd-rate', 70000, 7.5, tone, position=0.9)
# Found by the fuzzer: a sample ratio of -6.3e37 weighed the phases past
# what the table holds.
open(out + '/huge-ratio', 'wb').write(bytes.fromhex(
    '204e0000000000000070e740000000000000e03f000000000000e0bf000000000000e03f000000000000e8c7c7c7c7c7c7c7'
    'c7c7c7c7c7c7c7c7c7c7c7c7c7c7c7c7c7c7c7c7c7c7c7c7c7c7c7c7c7c7ffffffffffff00f43f3930000000000000000000'
    '090000f03f9a9999999999c93f00000000000000000000000000000001000000000000000000000000000000000000000000'
    '000000200000000000'
))
PY
