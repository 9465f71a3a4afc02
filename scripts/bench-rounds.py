#!/usr/bin/env python3
"""Times the equalizer of several trees side by side in one run.

    scripts/bench-rounds.py [--rounds 5] [--cpu 14] [--save FILE] <tree>...

Each round runs, tree after tree for every measurement, on one pinned core:
the timing host (tools/vst2timer, from this tree's build/linux) against
each tree's build/linux VST 2.4 libraries at 64 and 512 samples, and each
tree's Release bench programs (build/bench). A tree is a checkout whose
build/linux and build/bench are configured (scripts/build.sh, or
scripts/bench.sh for the bench tree); the programs needed are built first.
Per measurement it prints each tree's least and median over the rounds and
the last tree's ratios to the others ("–" where a tree lacks the benchmark).
"""

import argparse
import json
import os
import re
import resource
import shlex
import statistics
import subprocess
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The timing host's editions and modes (the linear-phase edition keeps its
# mode in its state).
TIMED = [("Tonalign", None), ("TonalignLinearPhase", "Normal"), ("TonalignLinearPhase", "Linear-phase")]
# Bench programs and the benchmarks of each.
BENCHES = [
    ("plugin_host_path_bench", "BM_Vst2ProductCallback/"),
    ("equalizer_bench", "BM_BandFormOnly/.*/moves:[013]/|BM_EqualizerStereo/|BM_JumpEveryBlock/"),
]
# Benchmarks timed once per play (one iteration) show their counters (but
# the section count) instead of the time.
COUNTED = {"BM_JumpEveryBlock"}
GBENCH_FIELDS = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
                 "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
                 "aggregate_name", "aggregate_unit", "label", "error_occurred", "error_message"}


def run(command, cpu):
    """Runs a program on the core; answers its output and its involuntary switches."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_nivcsw
    result = subprocess.run(["taskset", "-c", str(cpu)] + command, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(command), result.stderr[-2000:]))
    return result.stdout, resource.getrusage(resource.RUSAGE_CHILDREN).ru_nivcsw - before


def label(tree):
    head = subprocess.run(["git", "-C", tree, "rev-parse", "--short", "HEAD"], stdout=subprocess.PIPE,
                          text=True).stdout.strip()
    changed = subprocess.run(["git", "-C", tree, "status", "--porcelain", "--untracked-files=no"],
                             stdout=subprocess.PIPE, text=True).stdout.strip()
    return head + ("+" if changed else "")


def build(trees, host, jobs):
    for tree in trees:
        for folder, targets in (("linux", ["Tonalign", "TonalignLinearPhase"]),
                                ("bench", [program for program, _ in BENCHES])):
            if not os.path.exists(os.path.join(tree, "build", folder, "build.ninja")):
                sys.exit("%s/build/%s is not configured (scripts/build.sh configures both)" % (tree, folder))
            subprocess.run(["ninja", "-C", os.path.join(tree, "build", folder), "-j", str(jobs)] + targets,
                           check=True, stdout=subprocess.DEVNULL)
    if host == default_host():
        subprocess.run(["ninja", "-C", os.path.join(TOP, "build", "linux"), "-j", str(jobs), "vst2timer"],
                       check=True, stdout=subprocess.DEVNULL)


def default_host():
    return os.path.join(TOP, "build", "linux", "tools", "vst2timer", "vst2timer")


def timed(tree, host, edition, mode, cpu, options):
    library = os.path.join(tree, "build", "linux", "editions", edition + ".so")
    command = [host, library, "--blocks", "64,512"] + (["--mode", mode] if mode else []) + options
    output, switches = run(command, cpu)
    figures = {}
    name = "vst2timer %s%s" % (edition, " mode " + mode if mode else "")
    for line in output.splitlines():
        fields = dict(field.split("=", 1) for field in line.split())
        key = "%s block %s" % (name, fields["block"])
        for metric in ("mean_us", "median_us"):
            figures[(key, metric)] = float(fields[metric])
    return figures, switches


def benched(tree, program, pattern, cpu, options):
    path = os.path.join(tree, "build", "bench", "bench", program)
    output, switches = run([path, "--benchmark_filter=" + pattern, "--benchmark_format=json"] + options, cpu)
    figures = {}
    for b in json.loads(output)["benchmarks"]:
        key = re.sub(r"/(manual_time|iterations:\d+)$", "", b["name"])
        if key.split("/")[0] not in COUNTED:
            figures[(key, "time_" + b["time_unit"])] = b["real_time"]
            continue
        for counter, value in b.items():
            # A counter in microseconds beside the same as a share is left out.
            if counter in GBENCH_FIELDS or counter == "sections" or not isinstance(value, (int, float)) or \
                    (counter.endswith("_us") and counter[:-3] in b):
                continue
            figures[(key, counter)] = value
    return figures, switches


def ratio(a, b):
    return "%.3f" % (a / b) if a is not None and b not in (None, 0) else "–"


def figure(value):
    return "–" if value is None else ("%.4g" % value)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("trees", nargs="+")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--cpu", type=int, default=14)
    parser.add_argument("--host", default=default_host(), help="the timing host")
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("NU_JOBS", "4")))
    parser.add_argument("--no-build", action="store_true")
    parser.add_argument("--timer-options", default="", help='passed to the timing host ("--timer-options=--seconds 5")')
    parser.add_argument("--bench-options", default="",
                        help='passed to the bench programs ("--bench-options=--benchmark_min_time=0.1")')
    parser.add_argument("--save", help="every round's figures as JSON")
    args = parser.parse_args()
    trees = [os.path.abspath(t) for t in args.trees]
    if not args.no_build:
        build(trees, args.host, args.jobs)
    names = [label(t) for t in trees]
    timer_options = shlex.split(args.timer_options)
    bench_options = shlex.split(args.bench_options)
    last = len(trees) - 1

    values = {}  # (key, metric) -> tree index -> figures over the rounds
    order = []  # the last tree's rows first, in its order
    switches = [0] * len(trees)
    loads = []
    for r in range(args.rounds):
        with open("/proc/loadavg") as f:
            loads.append(float(f.read().split()[0]))
        print("round %d of %d, load %.2f" % (r + 1, args.rounds, loads[-1]), file=sys.stderr, flush=True)
        measurements = [lambda t, e=e, m=m: timed(t, args.host, e, m, args.cpu, timer_options) for e, m in TIMED]
        measurements += [lambda t, p=p, f=f: benched(t, p, f, args.cpu, bench_options) for p, f in BENCHES]
        for measure in measurements:
            for i, tree in enumerate(trees):
                figures, count = measure(tree)
                switches[i] += count
                for k, v in figures.items():
                    values.setdefault(k, {}).setdefault(i, []).append(v)
                    if i == last and k not in order:
                        order.append(k)

    order += [k for k in values if k not in order]
    print("Trees: " + ", ".join("%s (%s)" % (n, t) for n, t in zip(names, trees)))
    print("%d rounds on core %d; load average %.2f to %.2f; involuntary switches per tree: %s" %
          (args.rounds, args.cpu, min(loads), max(loads), ", ".join(map(str, switches))))
    head = ["benchmark", "figure"] + ["%s least / median" % n for n in names]
    head += ["%s/%s least / median" % (names[last], names[i]) for i in range(last)]
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
    for key, metric in order:
        per_tree = values[(key, metric)]
        least = [min(per_tree[i]) if i in per_tree else None for i in range(len(trees))]
        median = [statistics.median(per_tree[i]) if i in per_tree else None for i in range(len(trees))]
        row = [key, metric] + ["%s / %s" % (figure(least[i]), figure(median[i])) for i in range(len(trees))]
        row += ["%s / %s" % (ratio(least[last], least[i]), ratio(median[last], median[i])) for i in range(last)]
        print("| " + " | ".join(row) + " |")
    if args.save:
        with open(args.save, "w") as f:
            json.dump({"trees": trees, "labels": names, "loads": loads, "switches": switches,
                       "figures": [{"benchmark": k, "figure": m, "rounds": {names[i]: v for i, v in t.items()}}
                                   for (k, m), t in values.items()]}, f, indent=1)


if __name__ == "__main__":
    main()
