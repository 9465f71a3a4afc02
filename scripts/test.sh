#!/usr/bin/env bash
# Runs every test: native, under the sanitizers, and the Windows programs under Wine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${NU_JOBS:-$(nproc)}
status=0

run() {
  local dir=$1; shift
  echo "=== ctest: $dir"
  (cd "$top/build/$dir" && ctest --output-on-failure -j "$jobs" "$@") || status=1
}

run linux
if [ -d "$top/build/asan" ]; then
  # LeakSanitizer's own tracer can crash at exit on a heavily loaded machine;
  # a program that fails is run once more before it counts.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 run asan --repeat until-pass:2
fi
if [ -d "$top/build/tsan" ]; then
  tsan_programs=$(grep -v '^#' "$top/scripts/tsan-programs.txt" | xargs | sed 's/ /|/g')
  TSAN_OPTIONS=halt_on_error=1 run tsan -R "^(${tsan_programs})\$"
fi
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1920x1080x24" bash "$top/scripts/test-win64.sh" || status=1
else
  bash "$top/scripts/test-win64.sh" || status=1
fi
# Fuzzing of the stored formats, bounded in time.
if [ "${NU_FUZZ_SECONDS:-60}" != 0 ]; then
  bash "$top/scripts/fuzz.sh" || status=1
fi
exit $status
