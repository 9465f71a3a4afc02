#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined sanitizers)
# in build/fuzz and runs each one listed in tools/fuzz/targets.txt for its
# bounded time. Exits non-zero when a fuzzer finds a crash, a leak, a timeout
# or runs out of memory; the input that caused it is left in
# build/fuzz/artifacts/<target>.
#
#   NU_FUZZ_SECONDS  run time of every target, overriding targets.txt
#   NU_FUZZ_TARGETS  space-separated subset of the targets to run
#   NU_FUZZ_MAX_LEN  largest input in bytes (default 65536)
#   NU_FUZZ_RSS_MB   memory ceiling (default 2048)
#   NU_FUZZ_TIMEOUT  seconds one input may take (default 10)
#   NU_FUZZ_JOBS     parallel fuzzing processes of one target (default 1)
#   NU_FUZZ_PARALLEL targets fuzzed at the same time (default: half the
#                    processors); each one's output is printed when it ends
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build/fuzz
fuzzdir=$top/tools/fuzz
max_len=${NU_FUZZ_MAX_LEN:-65536}
rss_mb=${NU_FUZZ_RSS_MB:-2048}
timeout=${NU_FUZZ_TIMEOUT:-10}
jobs=${NU_FUZZ_JOBS:-1}
parallel=${NU_FUZZ_PARALLEL:-$(( $(nproc) / 2 ))}
[ "$parallel" -ge 1 ] || parallel=1

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DNU_FUZZ=ON -DNU_BUILD_TESTS=OFF -DNU_BUILD_BENCH=OFF -DNU_SANITIZE=address,undefined >/dev/null

declare -a names secs
while read -r name seconds _; do
  case "$name" in ''|'#'*) continue ;; esac
  if [ -n "${NU_FUZZ_TARGETS:-}" ] && [[ " $NU_FUZZ_TARGETS " != *" $name "* ]]; then
    continue
  fi
  names+=("$name")
  secs+=("${NU_FUZZ_SECONDS:-$seconds}")
done <"$fuzzdir/targets.txt"
[ "${#names[@]}" -gt 0 ] || { echo "fuzz: no target selected"; exit 1; }
cmake --build "$build" --target "${names[@]}"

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
  (cd "$build" && "$build/tools/fuzz/$name" "${args[@]}" "$corpus" "$seeds")
}

# The targets run side by side, at most $parallel at a time; each log is
# printed whole once its target ends, and every failed target is named at
# the end.
declare -A running=()
failed=()
# Waits for whichever target ends first and prints its log.
finish_one() {
  local pid="" status=0
  wait -n -p pid || status=$?
  local name=${running[$pid]}
  [ "$status" -eq 0 ] || failed+=("$name")
  cat "$logs/$name.log"
  unset "running[$pid]"
}
for i in "${!names[@]}"; do
  while [ "${#running[@]}" -ge "$parallel" ]; do finish_one; done
  fuzz_one "$i" >"$logs/${names[$i]}.log" 2>&1 &
  running[$!]=${names[$i]}
done
while [ "${#running[@]}" -gt 0 ]; do finish_one; done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "=== fuzz: failed: ${failed[*]} (inputs in $build/artifacts/<target>)"
  exit 1
fi
