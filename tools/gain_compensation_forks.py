#!/usr/bin/env python3
"""Whether any gain compensation could meet its onset bounds, given only
what it has heard.

Input: the "[ fork ]" lines of the bands sweep run several times with
NU_GAIN_COMPENSATION_FORK=<ms>:<k> for k = 1, 2, ..., each line prefixed
with k and a space. In every run a case's noise is the same up to <ms>
after its onset and another from there on, so every window before that
holds the same twin output, and any compensation (which hears nothing
ahead) plays the same gain in it, while the settled gain differs.

For each window from the sound's first output sample whose twin is the
same in every run, the bounds of the onset sweep over all runs give a
range of gains (dB):
  from 10 ms no more than 6 dB below any run's settled gain, from 25 ms no
  more than 3 dB below;
  at no time an output more than 3 dB above its settled level beyond the
  twin's own overshoot: gain <= settled + 3 + max(0, settled twin - twin).
A case where some window's range is empty cannot be met by any estimator;
its margin is how far the range is from opening. The compensation's own
gain in those windows is set against the same range.

Usage: python3 tools/gain_compensation_forks.py forks.txt [--list N]
"""

import collections
import re
import sys


def load(path):
    cases = collections.defaultdict(list)
    line_re = re.compile(r"(\d+) \[ fork \] (\S+) \| (\S+) (\S+) \|(.*)")
    with open(path) as f:
        for line in f:
            m = line_re.match(line)
            if not m:
                continue
            _, name, settled, twin, rest = m.groups()
            windows = {}
            for item in rest.split():
                ms, bare, gain = item.split(":")
                windows[float(ms)] = (float(bare), float(gain))
            cases[name].append((float(settled), float(twin), windows))
    return cases


def judge(runs):
    settled = [r[0] for r in runs]
    first = runs[0][2]
    same = [t for t in first
            if all(t in r[2] and abs(r[2][t][0] - first[t][0]) < 1e-3 for r in runs)]
    worst, at, missed = float("-inf"), None, 0.0
    for t in same:
        twin, played = first[t]
        low = float("-inf")
        if t >= 25.0 - 1e-9:
            low = max(s - 3.0 for s in settled)
        elif t >= 10.0 - 1e-9:
            low = max(s - 6.0 for s in settled)
        high = min(r[0] + 3.0 + max(0.0, r[1] - twin) for r in runs)
        if low - high > worst:
            worst, at = low - high, t
        # How far the compensation's own gain lies outside the range.
        missed = max(missed, played - high, low - played)
    return worst, at, max(settled) - min(settled), len(same), missed


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    listed = int(sys.argv[sys.argv.index("--list") + 1]) if "--list" in sys.argv else 10
    cases = load(sys.argv[1])
    if not cases:
        sys.exit("no [ fork ] lines in " + sys.argv[1])
    rows = sorted(((*judge(runs), name, len(runs)) for name, runs in cases.items()), reverse=True)
    spreads = sorted(r[2] for r in rows)
    unmet = sum(1 for r in rows if r[0] > 0.0)
    missed = [r[4] for r in rows if r[4] > 0.0]
    print(f"{len(rows)} cases; settled gains over the runs spread by {spreads[len(spreads) // 2]:.2f} dB "
          f"(median), {spreads[-1]:.2f} dB at most; no gain meets the bounds in {unmet}; "
          f"the compensation's own lies outside them in {len(missed)}"
          + (f" (by up to {max(missed):.2f} dB)" if missed else ""))
    for margin, at, spread, windows, miss, name, count in rows[:listed]:
        if at is None:
            # Every window already hears the noise after the fork (a
            # linear-phase path looks ahead by its latency).
            print(f"  no window the same in every run, spread {spread:.2f} dB, {count} runs  {name}")
            continue
        print(f"  margin {margin:+.2f} dB at {at:.0f} ms, spread {spread:.2f} dB, "
              f"{windows} windows, {count} runs, the compensation {max(miss, 0.0):.2f} dB out  {name}")


if __name__ == "__main__":
    main()
