#!/usr/bin/env bash
# Builds the benchmarks in a tree of their own with the product's
# optimisation (Release), then runs the named programs (all without names).
# Extra Google Benchmark options go after "--".
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${NU_JOBS:-$(nproc)}
tree="$top/build/bench"

programs=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do programs+=("$1"); shift; done
[ "${1:-}" = "--" ] && shift

cmake -S "$top" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNU_BUILD_TESTS=OFF
if [ ${#programs[@]} -eq 0 ]; then
  cmake --build "$tree" -j "$jobs"
  mapfile -t programs < <(cd "$top/bench" && ls *_bench.cpp | sed 's/\.cpp$//')
else
  cmake --build "$tree" -j "$jobs" --target "${programs[@]}"
fi
for p in "${programs[@]}"; do
  [ -x "$tree/bench/$p" ] || continue
  echo "=== $p"
  "$tree/bench/$p" "$@"
done
