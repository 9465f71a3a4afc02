#!/usr/bin/env bash
# Runs each libFuzzer target listed in tools/fuzz/targets.txt for its bounded
# time. The targets are built with clang in the address and undefined
# sanitizer tree (build/asan, NU_FUZZ=ON), against that tree's libraries.
# Each target's output goes to build/fuzz/logs/<target>.log; this prints one
# line a target (its runs, new units and result) and the whole log of a
# target that failed. Exits non-zero when a fuzzer finds a crash, a leak, a
# timeout or runs out of memory; the input that caused it is left in
# build/fuzz/artifacts/<target>.
#
#   NU_FUZZ_SECONDS  run time of every target, overriding targets.txt
#   NU_FUZZ_TARGETS  space-separated subset of the targets to run
#   NU_FUZZ_MAX_LEN  largest input in bytes (default 65536)
#   NU_FUZZ_RSS_MB   memory ceiling (default 2048)
#   NU_FUZZ_TIMEOUT  seconds one input may take (default 10)
#   NU_FUZZ_JOBS     parallel fuzzing processes of one target (default 1)
#   NU_FUZZ_PARALLEL targets fuzzed at the same time (default: one a processor)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/common.sh"
tree=$top/build/asan
build=$top/build/fuzz
fuzzdir=$top/tools/fuzz
max_len=${NU_FUZZ_MAX_LEN:-65536}
rss_mb=${NU_FUZZ_RSS_MB:-2048}
timeout=${NU_FUZZ_TIMEOUT:-10}
jobs=${NU_FUZZ_JOBS:-1}
parallel=${NU_FUZZ_PARALLEL:-$(nproc)}
[ "$parallel" -ge 1 ] || parallel=1

# Leaves the tree as scripts/build.sh configures it, so nothing is rebuilt.
cmake -S "$top" -B "$tree" -G Ninja "${nu_asan_options[@]}" >/dev/null

# Longest first, so the short ones fill the gaps at the end.
declare -a names secs
while read -r name seconds _; do
  case "$name" in ''|'#'*) continue ;; esac
  if [ -n "${NU_FUZZ_TARGETS:-}" ] && [[ " $NU_FUZZ_TARGETS " != *" $name "* ]]; then
    continue
  fi
  names+=("$name")
  secs+=("${NU_FUZZ_SECONDS:-$seconds}")
done < <(grep -v '^#' "$fuzzdir/targets.txt" | sort -k2,2nr -s)
[ "${#names[@]}" -gt 0 ] || { echo "fuzz: no target selected"; exit 1; }
mkdir -p "$build"
cmake --build "$tree" --target "${names[@]}" >"$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
logs=$build/logs
rm -rf "$logs"
mkdir -p "$logs"

# One target: seeds, corpus and its run; the output goes to its log.
fuzz_one() {
  local i=$1 name=${names[$1]}
  local seeds=$build/seeds/$name corpus=$build/corpus/$name artifacts=$build/artifacts/$name
  rm -rf "$seeds"
  mkdir -p "$seeds" "$corpus" "$artifacts"
  if [ -x "$fuzzdir/${name}_seeds.sh" ]; then
    "$fuzzdir/${name}_seeds.sh" "$seeds"
  fi
  local args=(-max_total_time="${secs[$i]}" -max_len="$max_len" -rss_limit_mb="$rss_mb" -malloc_limit_mb="$rss_mb"
    -timeout="$timeout" -artifact_prefix="$artifacts/" -print_final_stats=1)
  if [ -f "$fuzzdir/${name}.dict" ]; then
    args+=(-dict="$fuzzdir/${name}.dict")
  fi
  if [ "$jobs" -gt 1 ]; then
    args+=(-jobs="$jobs" -workers="$jobs")
  fi
  echo "=== fuzz: $name for ${secs[$i]}s"
  (cd "$build" && "$tree/tools/fuzz/$name" "${args[@]}" "$corpus" "$seeds")
}

# One line of a finished target from libFuzzer's final statistics.
summary() {
  local name=${names[$1]} result=$2 log=$logs/${names[$1]}.log
  local runs units
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  units=$(sed -n 's/^stat::new_units_added: *//p' "$log" | tail -n 1)
  echo "fuzz: $name (${secs[$1]}s): ${runs:-?} runs, ${units:-?} new units, $result"
}

# The targets run side by side, at most $parallel at a time; every failed
# target is named at the end.
declare -A running=()
failed=()
# Waits for whichever target ends first and reports it.
finish_one() {
  local pid="" status=0
  wait -n -p pid || status=$?
  local i=${running[$pid]} name=${names[${running[$pid]}]}
  if [ "$status" -eq 0 ]; then
    summary "$i" ok
  else
    failed+=("$name")
    summary "$i" "FAILED (exit $status), its log:"
    cat "$logs/$name.log"
  fi
  unset "running[$pid]"
}
for i in "${!names[@]}"; do
  while [ "${#running[@]}" -ge "$parallel" ]; do finish_one; done
  fuzz_one "$i" >"$logs/${names[$i]}.log" 2>&1 &
  running[$!]=$i
done
while [ "${#running[@]}" -gt 0 ]; do finish_one; done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "=== fuzz: failed: ${failed[*]} (inputs in $build/artifacts/<target>, logs in $logs)"
  exit 1
fi
