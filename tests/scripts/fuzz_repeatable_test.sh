#!/usr/bin/env bash
# A fuzz target run from one seed, without address randomisation as
# scripts/fuzz.sh runs it, takes the same path in folders of other lengths
# and beside environments of other sizes: the status lines of two runs
# (without their speed and memory) are the same. Each row stands for one
# way a run came to depend on the machine.
#
#   fuzz_repeatable_test.sh <folder of the fuzz targets> <stopped clock library> <beside thread library>
#
# Where the system refuses to turn randomisation off, the test says so and
# exits with 4, which ctest counts as skipped (SKIP_RETURN_CODE): 77, the
# usual code, is also libFuzzer's for a finding.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/scripts/no-randomisation.sh"
nu_norandom_check
if [ -n "$nu_norandom_refused" ]; then
  echo "skipped: this system refuses to turn off address randomisation ($nu_norandom_refused), which the compared runs need"
  exit 4
fi
norandom=("${nu_norandom[@]}")
targets=$(cd "$1" && pwd)
# Preloaded from inside each run's folder: by its full path.
clock=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
[ -f "$clock" ] || { echo "FAIL: no stopped clock library at $2"; exit 1; }
beside=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
[ -f "$beside" ] || { echo "FAIL: no beside thread library at $3"; exit 1; }
work=$(mktemp -d)
trap "rm -rf \"$work\"" EXIT

# target  inputs  what the second run changes  what it would show
#   layout: the environment's size and the length of an argument, which
#   move the stack and the heap (as other libraries, auxiliary vectors and
#   paths do on other machines);
#   folder: only the folder, beside the same environment, as scripts/fuzz.sh
#   runs every target (the stack's alignment stays);
#   seeded: as folder, both runs starting from the target's seeds
#   (<target>_seeds.sh), as scripts/fuzz.sh starts them;
#   clock: as folder, the two runs starting at other seconds of a minute on
#   a stopped wall clock (tools/stopped_clock), as runs started one after
#   the other do;
#   thread: as folder, the kernel numbering the two runs' threads 2 and 7,
#   each run in a PID namespace of its own (unshare), as the
#   machine's other processes move the numbers it gives out; libFuzzer's
#   value profile makes any compared thread number a feature at once;
#   beside: as folder, a thread beside the fuzzing thread (tools/beside_thread)
#   allocating and freeing within one input in the first run, across two
#   inputs in the second, as libFuzzer's own memory watch thread does in
#   whichever inputs the kernel starts it in: libFuzzer runs an input again
#   when it saw more allocations than frees, which counts one input more.
table=(
  "aiff_reader_fuzz 100000 layout addresses in the compared values"
  "layout_fuzz 6000 folder the window system's timer threads"
  "preset_window_fuzz 40 seeded random presets drawn from a state the clock seeded"
  "raster_fills_fuzz 300 clock comparisons on the clock's reading at start-up"
  "window_messages_fuzz 100 thread comparisons on the kernel's thread numbers"
  "online_replies_fuzz 400 beside allocations of a thread beside the fuzzing thread"
)
sources=$top/tools/fuzz

padding=$(printf 'x%.0s' $(seq 1 700))
environment=(ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1:quarantine_size_mb=32}")

# run <folder> <target> <inputs> <artifact prefix> <launcher...>: the run's
# status lines with the count of runs at their start, less the pulses,
# which come by the clock.
run() {
  local folder=$1 target=$2 inputs=$3 artifacts=$4
  shift 4
  mkdir -p "$folder/corpus" "$folder/$artifacts"
  ln -sfn "$targets" "$folder/targets"
  local seeds=()
  if [ -n "${seeded:-}" ]; then
    # In an order of their names, as scripts/fuzz.sh hands them over.
    mkdir -p "$folder/seeds"
    "$sources/${target}_seeds.sh" "$folder/seeds" >/dev/null
    (cd "$folder" && find seeds -maxdepth 1 -type f | LC_ALL=C sort | paste -sd, | tr -d '\n') >"$folder/seeds.list"
    seeds=(-seed_inputs=@seeds.list)
  fi
  (cd "$folder" && "$@" "targets/$target" "${seeds[@]}" "${extra[@]}" -runs="$inputs" -seed=7 -reload=0 -max_len=4096 \
    -rss_limit_mb=512 -purge_allocator_interval=-1 -artifact_prefix="$artifacts" -print_final_stats=1 corpus) \
    >"$folder/log" 2>&1 ||
    { cat "$folder/log" >&2; echo "FAIL: $target did not finish" >&2; exit 1; }
  grep -E '^#[0-9]+[[:space:]]' "$folder/log" | grep -v '[[:space:]]pulse[[:space:]]' |
    sed -E -e 's/[[:space:]]*exec\/s: [0-9]+ rss: [0-9]+Mb//'
}

# With a number n after it: a launcher whose command runs as process (and
# main thread) n of a PID namespace of its own.
numbered=(unshare --user --map-root-user --pid --fork --mount-proc sh -c
  'echo $(($0 - 1)) >/proc/sys/kernel/ns_last_pid && "$@"')
if unshare --user --map-root-user --pid --fork --mount-proc true 2>/dev/null; then
  numbering=
else
  numbering="this system refuses a PID namespace of a user namespace (unshare)"
fi

failed=0
for row in "${table[@]}"; do
  read -r target inputs changed what <<<"$row"
  other=$work/$target-in-a-folder-of-another-length-$padding
  first=(env -i "${environment[@]}")
  second=(env -i "${environment[@]}")
  before_first=()
  before_second=()
  extra=()
  if [ "$changed" = thread ]; then
    if [ -n "$numbering" ]; then
      echo "skipped: $target ($what): $numbering"
      continue
    fi
    before_first=("${numbered[@]}" 2)
    before_second=("${numbered[@]}" 7)
    extra=(-use_value_profile=1 -len_control=0)
  fi
  if [ "$changed" = clock ]; then
    # 2024-03-05 07:08:20 and 07:08:33.
    first+=(LD_PRELOAD="$clock" NU_STOPPED_CLOCK=1709622500)
    second+=(LD_PRELOAD="$clock" NU_STOPPED_CLOCK=1709622513)
  fi
  if [ "$changed" = beside ]; then
    first+=(LD_PRELOAD="$beside" NU_BESIDE_THREAD=within)
    second+=(LD_PRELOAD="$beside" NU_BESIDE_THREAD=across)
  fi
  prefix=artifacts/
  seeded=
  [ "$changed" != seeded ] || seeded=1
  if [ "$changed" = layout ]; then
    second+=(NU_FUZZ_TEST_PADDING="$padding")
    prefix=artifacts/${padding:0:200}/
  fi
  run "$work/$target" "$target" "$inputs" artifacts/ "${before_first[@]}" "${norandom[@]}" "${first[@]}" >"$work/one.txt"
  run "${other:0:200}" "$target" "$inputs" "$prefix" "${before_second[@]}" "${norandom[@]}" "${second[@]}" \
    >"$work/other.txt"
  if ! diff "$work/one.txt" "$work/other.txt" >"$work/diff.txt"; then
    echo "FAIL: $target took another path ($what); first differences:"
    head -n 6 "$work/diff.txt"
    failed=1
  fi
done
[ $failed = 0 ] || exit 1
echo "fuzz repeatable test: passed"
