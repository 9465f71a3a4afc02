#!/usr/bin/env bash
# Runs the libFuzzer targets listed in tools/fuzz/targets.txt. The targets are
# built with clang in the address and undefined sanitizer tree (build/asan,
# NU_FUZZ=ON), against that tree's libraries. Every target starts from its
# seeds (<target>_seeds.sh) and every input a fuzzer ever found
# (tools/fuzz/found/<target>/), so each of those is replayed first.
#
# Two modes:
# - Repeatable (the default, the CI's): each target runs the fixed number of
#   inputs targets.txt gives it, from a seed derived from the commit and the
#   target's name, over fresh seeds and its found inputs in an order of their
#   names, one process a target, without address randomisation. Neither the
#   file system, the folder, the environment nor the time of day steers a run
#   (the targets keep addresses out of what libFuzzer learns,
#   tools/fuzz/compare_hooks.cpp, stop the clock before the libraries start,
#   tools/fuzz/fixed_draws.cpp, keep the framework's and the product's
#   threads from running beside them, give the framework thread numbers
#   of the process's own rather than the kernel's, which the machine's other
#   processes move, tools/fuzz/fixed_thread_ids.cpp, and leave the
#   allocations of libFuzzer's own memory watch thread out of its leak
#   count, tools/fuzz/own_allocations.cpp), so the same commit gives the same list
#   of runs and results on any machine; a new commit explores new inputs. Where the system refuses to
#   turn randomisation off (a container's default system-call filter does),
#   the targets run with it, after a line saying so: the same inputs, counts
#   and checks, but coverage figures that may differ from another machine's.
# - Timed (NU_FUZZ_SECONDS set): each target runs that long from NU_FUZZ_SEED
#   (random when unset), its corpus kept in build/fuzz/corpus/<target>
#   between runs. For changes that touch a parser.
#
# Each target's output goes to build/fuzz/logs/<target>.log; this prints one
# line a target (its inputs, seed, the coverage, features and corpus of its
# last status line, and result), sorted by name, and the whole log of a
# target that failed. Exits non-zero when a fuzzer finds a crash, a leak, a
# timeout or an allocation above the ceiling; the input that caused it is
# left in build/fuzz/artifacts/<target>. Keep it, once mended, in
# tools/fuzz/found/<target>/.
#
#   NU_FUZZ_RUNS     inputs of every target, overriding targets.txt
#   NU_FUZZ_SECONDS  run time of every target: the timed mode
#   NU_FUZZ_SEED     the seed of the timed mode (default random)
#   NU_FUZZ_TARGETS  space-separated subset of the targets to run
#   NU_FUZZ_MAX_LEN  largest input in bytes (default 65536)
#   NU_FUZZ_RSS_MB   ceiling of one allocation and of the process (default 256)
#   NU_FUZZ_TIMEOUT  seconds one input may take (default 10)
#   NU_FUZZ_JOBS     parallel fuzzing processes of one target, timed mode only (default 1)
#   NU_FUZZ_PARALLEL targets fuzzed at the same time (default: one a processor)
#   NU_FUZZ_DIR      the working folder of seeds, corpora, logs and artifacts
#                    (default build/fuzz)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/common.sh"
tree=$top/build/asan
build=${NU_FUZZ_DIR:-$top/build/fuzz}
fuzzdir=$top/tools/fuzz
max_len=${NU_FUZZ_MAX_LEN:-65536}
rss_mb=${NU_FUZZ_RSS_MB:-256}
timeout=${NU_FUZZ_TIMEOUT:-10}
jobs=${NU_FUZZ_JOBS:-1}
parallel=${NU_FUZZ_PARALLEL:-$(nproc)}
[ "$parallel" -ge 1 ] || parallel=1
timed=${NU_FUZZ_SECONDS:-}

# What the system refuses is told before anything is built.
. "$top/scripts/no-randomisation.sh"
if [ -z "$timed" ]; then
  nu_norandom_check
  if [ -n "$nu_norandom_refused" ]; then
    echo "fuzz: this system refuses to turn off address randomisation ($nu_norandom_refused), so the targets run with it: the same inputs and checks, but coverage figures that may differ from another machine's"
  fi
fi
# write_refusal <folder>: nothing where a folder and a file of the largest
# input can be made in <folder>; else "made" or "written", a space and the
# system's reason.
write_refusal() {
  local made error
  if ! made=$(mktemp -d "$1/nu-fuzz-XXXXXX" 2>&1); then
    echo "made ${made##*: }"
  elif ! error=$(dd if=/dev/zero of="$made/probe" bs="$max_len" count=1 status=none 2>&1); then
    echo "written ${error##*: }"
  fi
  [[ "$made" != "$1"/nu-fuzz-* ]] || rm -rf "$made"
}
if ! error=$(mkdir -p "$build" 2>&1); then
  why="made ${error##*: }"
else
  why=$(write_refusal "$build")
fi
if [ -n "$why" ]; then
  echo "fuzz: the working folder $build cannot take the stage's files: ${why#* }"
  exit 1
fi
# The targets keep files in a folder on /dev/shm, or on /tmp where none can
# be made there (tools/fuzz/scratch_folder.h).
why=$(write_refusal /dev/shm)
if [[ "$why" == made* ]]; then
  other=$(write_refusal /tmp)
  why=${other:+/dev/shm: ${why#* }, /tmp: ${other#* }}
elif [ -n "$why" ]; then
  why="/dev/shm: ${why#* }"
fi
if [ -n "$why" ]; then
  echo "fuzz: the targets cannot keep their scratch files ($why)"
  exit 1
fi

# Leaves the tree as scripts/build.sh configures it, so nothing is rebuilt.
cmake -S "$top" -B "$tree" -G Ninja "${nu_asan_options[@]}" >/dev/null

# In the list's order: the longest first.
declare -a names amounts
while read -r name runs _; do
  case "$name" in ''|'#'*) continue ;; esac
  if [ -n "${NU_FUZZ_TARGETS:-}" ] && [[ " $NU_FUZZ_TARGETS " != *" $name "* ]]; then
    continue
  fi
  names+=("$name")
  amounts+=("${timed:-${NU_FUZZ_RUNS:-$runs}}")
done < <(grep -v '^#' "$fuzzdir/targets.txt")
[ "${#names[@]}" -gt 0 ] || { echo "fuzz: no target selected"; exit 1; }
cmake --build "$tree" --target "${names[@]}" >"$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }

# The commit's seed: its first 7 hex digits, or without git a checksum of
# the sources, so a tree gives one answer wherever it runs.
if id=$(git -C "$top" rev-parse HEAD 2>/dev/null); then
  base=$((16#${id:0:7}))
else
  base=$(cd "$top" && find . \( -path ./build -o -path ./.git \) -prune -o -type f -print | LC_ALL=C sort |
    xargs cat | cksum | cut -d' ' -f1)
fi
# One seed a target: the commit's, moved by a checksum of the target's name.
target_seed() {
  local moved
  moved=$(printf '%s' "$1" | cksum | cut -d' ' -f1)
  echo $(((base + moved) % 2147483646 + 1))
}
# A small quarantine keeps a long run's memory below the ceiling.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1:quarantine_size_mb=32}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

# The undefined-behaviour sanitizer's check of dynamic types hashes vtable
# addresses into values it caches and compares, so with address
# randomisation on, one seed may take another path from run to run. The
# repeatable mode runs without it where the system allows (checked above).
norandom=()
[ -n "$timed" ] || norandom=("${nu_norandom[@]}")
# The environment lies on the stack below the program's first frame, so its
# size moves every stack buffer, and with it the alignment the vector paths
# branch on: the targets run with only the variables they need, padded to
# one size.
symbolizer=$(command -v llvm-symbolizer || ls /usr/bin/llvm-symbolizer-* 2>/dev/null | LC_ALL=C sort | tail -n 1 || true)
environment=(ASAN_OPTIONS="$ASAN_OPTIONS" UBSAN_OPTIONS="$UBSAN_OPTIONS" ASAN_SYMBOLIZER_PATH="$symbolizer" LC_ALL=C)
used=0
for variable in "${environment[@]}"; do used=$((used + ${#variable} + 1)); done
if [ "$used" -gt 3800 ]; then
  echo "fuzz: the targets' environment is longer than the 4000 bytes it is padded to"
  exit 1
fi
environment+=(NU_FUZZ_PADDING="$(printf '%*s' $((4000 - used - 17)) '' | tr ' ' x)")
logs=$build/logs
rm -rf "$logs"
mkdir -p "$logs"
# The targets by a path inside the working folder (see fuzz_one).
ln -sfn "$tree/tools/fuzz" "$build/targets"

# One target: seeds, found inputs, corpus and its run; the output goes to
# its log.
fuzz_one() {
  local i=$1 name=${names[$1]}
  local seeds=$build/seeds/$name found=$build/found/$name corpus=$build/corpus/$name
  rm -rf "$seeds" "$found" "$build/seeds/$name".*
  [ -n "$timed" ] || rm -rf "$corpus"
  mkdir -p "$seeds" "$found" "$corpus" "$build/artifacts/$name"
  if [ -x "$fuzzdir/${name}_seeds.sh" ]; then
    "$fuzzdir/${name}_seeds.sh" "$seeds"
  fi
  if [ -d "$fuzzdir/found/$name" ]; then
    find "$fuzzdir/found/$name" -maxdepth 1 -type f -exec cp {} "$found"/ \;
  fi
  # libFuzzer shuffles its first inputs from the seed, then sorts them by
  # size, ties kept in the order it read them; read from a folder, that is
  # the order the file system lists it in. A list sorted by name decides it
  # instead: the seeds, then the found inputs, one line each in <name>.list
  # and joined by commas (no newline after the last) in <name>.inputs, which
  # libFuzzer reads.
  local list=$build/seeds/$name.list
  (cd "$build" && for folder in "seeds/$name" "found/$name"; do
    find "$folder" -maxdepth 1 -type f | LC_ALL=C sort
  done) >"$list"
  if grep -q , "$list"; then
    echo "fuzz: $name: an input's name holds a comma, which libFuzzer's list cannot carry:"
    grep , "$list"
    return 1
  fi
  # Every path the fuzzer is handed lies in the working folder, named alike
  # in every tree: its own copies of them go to the heap it fuzzes in, and
  # paths of other lengths would move the buffers of the code under test
  # (and with them the alignment its vector paths branch on).
  local args=(-max_len="$max_len" -rss_limit_mb="$rss_mb" -malloc_limit_mb="$rss_mb"
    -timeout="$timeout" -artifact_prefix="artifacts/$name/" -print_final_stats=1)
  if [ -s "$list" ]; then
    printf '%s' "$(paste -sd, "$list")" >"$build/seeds/$name.inputs"
    args+=(-seed_inputs="@seeds/$name.inputs")
  fi
  if [ -f "$fuzzdir/${name}.dict" ]; then
    cp "$fuzzdir/${name}.dict" "$build/seeds/$name.dict"
    args+=(-dict="seeds/$name.dict")
  fi
  if [ -n "$timed" ]; then
    args+=(-max_total_time="${amounts[$i]}")
    [ -z "${NU_FUZZ_SEED:-}" ] || args+=(-seed="$NU_FUZZ_SEED")
    if [ "$jobs" -gt 1 ]; then
      args+=(-jobs="$jobs" -workers="$jobs")
    fi
    echo "=== fuzz: $name for ${amounts[$i]}s"
  else
    # No reload: the corpus changes only by this run's own finds. No purge
    # of the allocator's caches: libFuzzer purges by the clock once the
    # memory passes half the ceiling, which moves later buffers (and the
    # alignment their vector paths branch on) at moments no seed decides.
    args+=(-runs="${amounts[$i]}" -seed="$(target_seed "$name")" -reload=0 -purge_allocator_interval=-1)
    echo "=== fuzz: $name, ${amounts[$i]} inputs"
  fi
  if [ -n "$timed" ]; then
    (cd "$build" && "targets/$name" "${args[@]}" "corpus/$name")
  else
    (cd "$build" && "${norandom[@]}" env -i "${environment[@]}" "targets/$name" "${args[@]}" "corpus/$name")
  fi
}

# One line of a finished target from libFuzzer's final statistics.
summary() {
  local i=$1 name=${names[$1]} result=$2 log=$logs/${names[$1]}.log
  local runs seed reached
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  seed=$(sed -n 's/^INFO: Seed: *//p' "$log" | head -n 1)
  # What the last status line says was reached, without its speed and memory.
  reached=$(grep -aE '^#[0-9]+[[:space:]]' "$log" | tail -n 1 |
    sed -E 's/^#[0-9]+[[:space:]]+[A-Z]+[[:space:]]+//; s/[[:space:]]*exec\/s:.*//')
  echo "fuzz: $name: ${runs:-?} inputs from seed ${seed:-?}, ${reached:-no status}, $result"
}

# The targets run side by side, at most $parallel at a time; the lines come
# sorted at the end, then the logs of the failed targets.
declare -A running=()
failed=()
lines=()
finish_one() {
  local pid="" status=0
  wait -n -p pid || status=$?
  local i=${running[$pid]} name=${names[${running[$pid]}]}
  if [ "$status" -eq 0 ]; then
    lines+=("$(summary "$i" ok)")
  else
    failed+=("$name")
    lines+=("$(summary "$i" "FAILED (exit $status)")")
  fi
  unset "running[$pid]"
}
for i in "${!names[@]}"; do
  while [ "${#running[@]}" -ge "$parallel" ]; do finish_one; done
  fuzz_one "$i" >"$logs/${names[$i]}.log" 2>&1 &
  running[$!]=$i
done
while [ "${#running[@]}" -gt 0 ]; do finish_one; done
printf '%s\n' "${lines[@]}" | LC_ALL=C sort
if [ "${#failed[@]}" -gt 0 ]; then
  for name in $(printf '%s\n' "${failed[@]}" | LC_ALL=C sort); do
    echo "=== fuzz: $name failed, its log:"
    cat "$logs/$name.log"
  done
  echo "=== fuzz: failed: ${failed[*]} (inputs in $build/artifacts/<target>, logs in $logs)"
  exit 1
fi
